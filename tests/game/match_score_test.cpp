// The score display: digit positions on both sides, blending, and the scratch image left behind.
#include <string>
#include <vector>

#include "module_fixture.h"

namespace module_test {
namespace {

// Loads the ten digit images into puntuacion's slots in order 0 to 9, and keeps copies in digits,
// so digits[i] is the image for digit i.
class MatchScore : public ModuleFixture {
 protected:
  std::vector<platform::Image> digits;

  void SetUp() override {
    ModuleFixture::SetUp();
    LoadMatch();
    auto& p = g->puntuacion;
    platform::Image* slots[] = {&p.cero, &p.uno,  &p.dos,  &p.tres, &p.cuatro,
                                &p.cinco, &p.seis, &p.siete, &p.ocho, &p.nueve};
    const char* names[] = {"cero", "uno", "dos", "tres", "cuatro",
                           "cinco", "seis", "siete", "ocho", "nueve"};
    for (int i = 0; i < 10; ++i) {
      *slots[i] = platform::LoadImage(std::string("incbin::gfx2/") + names[i] + ".png");
      ASSERT_TRUE(*slots[i]);
      digits.push_back(*slots[i]);
    }
  }
};

// All digits are drawn at y 45 and are 30 apart. The right score always starts at 340. The left
// score starts at 263, minus 32 for each digit after the first: for 10 that is 263 - 32 = 231,
// then 261; for ten digits it is 263 - 288 = -25.
TEST_F(MatchScore, DigitPositionsOnBothSides) {
  struct Case {
    int p1, p2;
    std::vector<float> leftX, rightX;
  };
  const Case cases[] = {
      {0, 0, {263}, {340}},
      {10, 9, {231, 261}, {340}},
      {7, 15, {263}, {340, 370}},
      {100, 100, {199, 229, 259}, {340, 370, 400}},
      {1234567890, 2147483647,
       {-25, 5, 35, 65, 95, 125, 155, 185, 215, 245},
       {340, 370, 400, 430, 460, 490, 520, 550, 580, 610}},
  };
  for (const Case& c : cases) {
    g->ScorePlayer1 = c.p1;
    g->ScorePlayer2 = c.p2;
    platform::Cls();
    // SOLIDBLEND is set first to show that the digits are drawn with LIGHTBLEND and ALPHABLEND is
    // left afterwards, whatever blend was in force before.
    platform::SetBlend(platform::SOLIDBLEND);
    quillon::DibujarPuntuacion(g->puntuacion, g->ScorePlayer1, g->ScorePlayer2);
    // Joining both scores' decimal text gives one character per expected draw, in draw order,
    // matched one to one against xs.
    const std::string text = std::to_string(c.p1) + std::to_string(c.p2);
    std::vector<float> xs = c.leftX;
    xs.insert(xs.end(), c.rightX.begin(), c.rightX.end());
    ASSERT_EQ(xs.size(), text.size());
    std::vector<pt::DrawCall> want;
    for (size_t i = 0; i < text.size(); ++i)
      want.push_back({platform::ImageName(digits[text[i] - '0']), 0, xs[i], 45, 0, 0, 1, 1,
                      platform::LIGHTBLEND, 1});
    EXPECT_EQ(pt::CurrentDrawCalls(), want) << c.p1 << " " << c.p2;
    EXPECT_EQ(CurrentDrawState(), (DrawState{platform::ALPHABLEND, 1, 1, 1}));
    // TempImage is left holding the last digit drawn, which is the right score's last digit.
    EXPECT_EQ(g->puntuacion.TempImage, digits[text.back() - '0']);
  }
}

// Calls the two side functions directly with explicit x positions. "3" and "12" make three draws;
// each draw carries the alpha of 3 and the scale in force, and the alpha is still 3 afterwards.
TEST_F(MatchScore, UsesAndKeepsTheScaleAndAlphaInForce) {
  platform::SetScale(1, 1);
  platform::SetAlpha(3);
  g->ScorePlayer1 = 3;
  g->ScorePlayer2 = 12;
  quillon::Puntuacion1(g->puntuacion, 3, 265);
  quillon::Puntuacion2(g->puntuacion, 12, 310);
  const auto& calls = pt::CurrentDrawCalls();
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& c : calls) {
    EXPECT_EQ(c.alpha, 3);
    EXPECT_EQ(c.scaleX, 1);
    EXPECT_EQ(c.scaleY, 1);
  }
  EXPECT_EQ(platform::GetAlpha(), 3);
  // The last digit drawn is the 2 of 12, so that is what TempImage holds.
  EXPECT_EQ(g->puntuacion.TempImage, g->puntuacion.dos);
}

}  // namespace
}  // namespace module_test
