#pragma once
// A match's objects on the real images and sounds, without the rest of the start-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace match_test {

namespace pt = platform::testing;

class MatchFixture : public ::testing::Test {
 protected:
  std::unique_ptr<quillon::Quillon> q;
  quillon::Quillon& g() { return *q; }
  quillon::Tball& ball() { return *q->pelota; }
  quillon::TRaqueta1& left() { return *q->raqueta1; }
  quillon::TRaqueta2& right() { return *q->raqueta2; }

  void SetUp() override {
    pt::Reset({});
    quillon::RegistrarArchivos();
    q = std::make_unique<quillon::Quillon>();
    using platform::LoadAnimImage;
    using platform::LoadImage;
    using platform::LoadSound;
    q->nraqueta1 = LoadImage("incbin::gfx2/raqueta1.png");
    q->ggraqueta1 = LoadImage("incbin::gfx2/graqueta1.png");
    q->nraqueta2 = LoadImage("incbin::gfx2/raqueta2.png");
    q->ggraqueta2 = LoadImage("incbin::gfx2/graqueta2.png");
    q->superpelota = LoadAnimImage("incbin::gfx2/superpelota.png", 25, 25, 0, 10);
    q->gsuperpelota = LoadAnimImage("incbin::gfx2/gsuperpelota.png", 25, 25, 0, 10);
    q->sonido.ping = LoadSound("incbin::sfx2/ping.wav", 0);
    q->sonido.pong = LoadSound("incbin::sfx2/pong.wav", 0);
    q->sonido.gol = LoadSound("incbin::sfx2/gol.wav", 0);
    q->sonido.rebote = LoadSound("incbin::sfx2/rebote.wav", 0);
    ASSERT_TRUE(q->nraqueta1 && q->nraqueta2 && q->superpelota && q->gsuperpelota);
    q->raqueta1 = std::make_unique<quillon::TRaqueta1>(quillon::Side::Left, q->nraqueta1, q->ggraqueta1);
    q->raqueta2 = std::make_unique<quillon::TRaqueta2>(quillon::Side::Right, q->nraqueta2, q->ggraqueta2);
    q->pelota = std::make_unique<quillon::Tball>(q->superpelota, q->gsuperpelota);
  }

  // The ball's sections over this match's paddles, flags, waves, sounds and scores.
  void LeftContact() { ball().PaddleContact(left(), q->mdireccion, q->twaveF, q->sonido); }
  void RightContact() { ball().PaddleContact(right(), q->mdireccion, q->twaveF, q->sonido); }
  void WallsGoalsServe() { ball().WallsGoalsServe(q->twaveF, q->sonido, q->ScorePlayer1, q->ScorePlayer2); }
  void UpdateBall() {
    ball().update(left(), right(), q->mdireccion, q->twaveF, q->sonido, q->ScorePlayer1,
                  q->ScorePlayer2);
  }

  // Sounds started since the fixture began, by name, with whether each took a fresh channel.
  struct Play {
    std::string sound;
    int channel;
    bool allocated;
  };
  static std::vector<Play> Plays() {
    std::vector<Play> out;
    for (const auto& e : pt::AudioLog())
      if (e.what == "play") out.push_back({e.sound, e.channel, e.allocated});
    return out;
  }
  std::string Name(const platform::Sound& s) { return platform::SoundName(s); }
};

}  // namespace match_test
