#include "game/match/Tball.h"

namespace quillon {

using namespace platform;

namespace {

// Every real below is a 32-bit float. A sum or product of two floats rounds the same in float as
// formed in double and rounded once when stored; only longer expressions are written in double.

constexpr float kIncrementStep = 0.02f;
constexpr float kIncrementCap = 5.0f;
constexpr float kFlatReturnSy = 3.3f;
constexpr float kSteepFactor = 2.4f;

// A drift component: a draw in [2, 7) over 7, in double, stored as a float (at most 1).
float DrawDrift() { return static_cast<float>(Rnd(2.0, 7.0) / 7.0); }

// Moves v further from zero by d, keeping its sign; the second test sees the first's result.
float AwayFromZero(float v, float d) {
  if (v > 0) v = v + d;
  if (v < 0) v = v - d;
  return v;
}

// The per-contact raise of the increment and, when a centre-band hit armed it, the flat return.
void IncrementAndFlatReturn(Mdireccion& d, Tball& b) {
  b.incremento = b.incremento + kIncrementStep;
  if (b.incremento > kIncrementCap) b.incremento = kIncrementCap;
  if (d.horizontal != 0) {
    b.sy = kFlatReturnSy;
    b.sx = AwayFromZero(b.sx, 2.0f);
    d.daleangulo = 1;
    d.horizontal = 0;
  }
}

// The steep boost (at most once a run: the fourth contact frame), then the count of this frame.
void SteepBoostAndCount(Mdireccion& d, Tball& b) {
  if (d.daleangulo != 0) {
    if (d.acambiar == 3) {
      b.sy = b.sy * kSteepFactor;
      d.daleangulo = 0;
    }
  }
  // Only grows; wraps like the 32-bit integer it is rather than overflowing.
  d.acambiar = static_cast<int>(static_cast<unsigned>(d.acambiar) + 1u);
}

// Band edge or split line of a paddle: its y plus an integer offset from the image's half height.
float PaddleLine(float paddleY, const Image& body, int offset) {
  return paddleY + static_cast<float>(ImageHeight(body) / 2 + offset);
}

// What differs between the responses to the two paddles.
struct ContactRules {
  // The contact height turns a downward ball above the line at this offset and an upward ball
  // below the line at the other; the left paddle leaves the band's 7 rows between them alone.
  int turnUpAbove;
  int turnDownBelow;
  float pushX;  // out of the paddle, away from its goal
  platform::Sound Sonido::*sound;
  int dirframe;  // the spin turns with the ball
  float waveX;   // the burst's point, from the ball's corner after the push
  float waveY;
  int waveColour;
};

constexpr ContactRules kLeftContact = {-3, 3, 4.0f, &Sonido::ping, 1, 0.0f, 12.0f, ColorOndaRoja};
constexpr ContactRules kRightContact = {0, 0, -4.0f, &Sonido::pong, -1, 25.0f, 25.0f,
                                        ColorOndaMorada};

}  // namespace

Tball::Tball(const Image& superpelota, const Image& gsuperpelota)
    : img(superpelota), glow(gsuperpelota), timeframe(MilliSecs() + 25) {}

void Tball::iniciar() {
  bx = 300;
  by = 240;
  sx = -4;
  sy = 4;
  incremento = 0;
}

void Tball::update(const TRaqueta1& raqueta1, const TRaqueta2& raqueta2, Mdireccion& mdireccion,
                   TwaveF& twaveF, const Sonido& sonido, int& ScorePlayer1, int& ScorePlayer2) {
  SpinAndMove();
  PaddleContact(raqueta1, mdireccion, twaveF, sonido);
  PaddleContact(raqueta2, mdireccion, twaveF, sonido);
  WallsGoalsServe(twaveF, sonido, ScorePlayer1, ScorePlayer2);
}

void Tball::SpinAndMove() {
  // One step per call however late the call comes; the new period starts from this reading.
  if (timeframe < MilliSecs()) {
    timeframe = MilliSecs() + 25;
    ballframe += dirframe;
  }
  if (ballframe < 0) ballframe = 7;
  if (ballframe > 7) ballframe = 0;

  // Velocity and drift are added in double and the position rounded once.
  bx = static_cast<float>(static_cast<double>(bx) + (static_cast<double>(sx) + azarx));
  by = static_cast<float>(static_cast<double>(by) + (static_cast<double>(sy) + azary));
}

void Tball::PaddleContact(const TRaqueta& paddle, Mdireccion& mdireccion, TwaveF& twaveF,
                          const Sonido& sonido) {
  const ContactRules& rules = paddle.side == Side::Left ? kLeftContact : kRightContact;
  // Always cell 0 of the ball, whatever cell the spin shows.
  if (!ImagesCollide(img, static_cast<int>(bx), static_cast<int>(by), 0, paddle.img,
                     static_cast<int>(paddle.x), static_cast<int>(paddle.y), 0)) {
    return;
  }
  IncrementAndFlatReturn(mdireccion, *this);

  sx = -sx;
  // Contact height two rows below the ball's middle row, against a band of 3 either side of the
  // paddle's middle row; exactly on an edge counts as neither zone nor band.
  const float contact = by + 14.0f;
  if (contact < PaddleLine(paddle.y, paddle.img, rules.turnUpAbove)) {
    if (sy > 0) sy = -sy;
  }
  if (contact > PaddleLine(paddle.y, paddle.img, rules.turnDownBelow)) {
    if (sy < 0) sy = -sy;
  }
  if (contact > PaddleLine(paddle.y, paddle.img, -3)) {
    if (contact < PaddleLine(paddle.y, paddle.img, 3)) mdireccion.horizontal = 1;
  }
  bx = bx + rules.pushX;
  azarx = DrawDrift();
  azary = DrawDrift();
  sx = AwayFromZero(sx, incremento);
  sy = AwayFromZero(sy, incremento);

  PlaySound(sonido.*rules.sound);
  dirframe = rules.dirframe;
  ActivarOnda(twaveF, bx + rules.waveX, by + rules.waveY, rules.waveColour);
  SteepBoostAndCount(mdireccion, *this);
}

void Tball::WallsGoalsServe(TwaveF& twaveF, const Sonido& sonido, int& ScorePlayer1,
                            int& ScorePlayer2) {
  // The walls do not look at the sign of sy: a ball still beyond a line is turned again.
  if (by < 40) {
    sy = -sy;
    by = by + 4.0f;
    ActivarOnda(twaveF, bx + 12.0f, by + 25.0f, ColorOndaAzul);
    PlaySound(sonido.rebote);
  }
  if (by > 420) {
    sy = -sy;
    by = by - 4.0f;
    ActivarOnda(twaveF, bx + 21.0f, by, ColorOndaRoja);
    PlaySound(sonido.rebote);
  }

  if (bx < 0) ScorePlayer2 += 1;
  if (bx > 640) ScorePlayer1 += 1;
  if (bx < 0 || bx > 640) {
    const int miposx = bx < 0 ? 1 : 2;
    SeedRnd(MilliSecs());
    const int Aleatorio = static_cast<int>(Rnd(1.0, 3.0));
    bx = 300;
    by = 240;
    sx = miposx == 1 ? 4.0f : -4.0f;
    sy = Aleatorio == 1 ? 4.0f : -4.0f;
    incremento = 0;
    PlaySound(sonido.gol);
  }
}

void Tball::render() const {
  SetBlend(ALPHABLEND);
  DrawImage(img, bx, by, ballframe);
  SetBlend(LIGHTBLEND);
  DrawImage(glow, bx, by, ballframe);
  SetBlend(ALPHABLEND);
}

}  // namespace quillon
