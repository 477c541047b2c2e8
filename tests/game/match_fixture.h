/*
 * Builds a gtest fixture that creates a Quillon match, loads the paddle, ball and sound files
 * through the platform's test layer, then constructs both paddles and the ball from the loaded
 * images. Each paddle gets its side, a body image and a glow image; the ball gets its two images.
 * The contact, wall/goal/serve and update helpers all work on the one ball and pass it the same
 * match fields, so state one step leaves is what the next step reads. Plays reads only the
 * platform's audio log and keeps the play events.
 */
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
#include "support/draw_state.h"

namespace match_test {

namespace pt = platform::testing;
using quillon::testing::CurrentDrawState;
using quillon::testing::DrawState;

class MatchFixture : public ::testing::Test {
 protected:
  std::unique_ptr<quillon::Quillon> q;
  quillon::Quillon& g() { return *q; }
  quillon::Tball& ball() { return *q->pelota; }
  quillon::TRaqueta1& left() { return *q->raqueta1; }
  quillon::TRaqueta2& right() { return *q->raqueta2; }

  void SetUp() override {
    // The platform test layer is reset before anything loads, so the audio log that Plays reads
    // starts empty for each test.
    pt::Reset({});
    quillon::RegisterFiles();
    q = std::make_unique<quillon::Quillon>();
    for (const char* file :
         {"gfx2/raqueta1.png", "gfx2/graqueta1.png", "gfx2/raqueta2.png", "gfx2/graqueta2.png",
          "gfx2/superpelota.png", "gfx2/gsuperpelota.png", "sfx2/ping.wav", "sfx2/pong.wav",
          "sfx2/gol.wav", "sfx2/rebote.wav"})
      quillon::LoadAsset(*q, file);
    // An ASSERT in SetUp ends the test here; the constructors below take these handles, so a
    // failed load would otherwise pass empty images on. The glow images are not checked.
    ASSERT_TRUE(q->nraqueta1 && q->nraqueta2 && q->superpelota && q->gsuperpelota);
    q->raqueta1 = std::make_unique<quillon::TRaqueta1>(quillon::Side::Left, q->nraqueta1, q->ggraqueta1);
    q->raqueta2 = std::make_unique<quillon::TRaqueta2>(quillon::Side::Right, q->nraqueta2, q->ggraqueta2);
    q->pelota = std::make_unique<quillon::Tball>(q->superpelota, q->gsuperpelota);
  }

  // The ball's sections over this match's paddles, flags, waves, sounds and scores.
  void LeftContact() { ball().PaddleContact(left(), q->mdireccion, q->twaveF, q->sonido); }
  void RightContact() { ball().PaddleContact(right(), q->mdireccion, q->twaveF, q->sonido); }
  void WallsGoalsServe() { ball().WallsGoalsServe(q->twaveF, q->sonido, q->ScorePlayer1, q->ScorePlayer2); }
  // update takes both paddles plus every match field the two section helpers use between them.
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
  // Static because it reads the platform log and not the fixture; entries are kept in log order,
  // with only the play entries and their sound, channel and allocated flag.
  static std::vector<Play> Plays() {
    std::vector<Play> out;
    for (const auto& e : pt::AudioLog())
      if (e.what == "play") out.push_back({e.sound, e.channel, e.allocated});
    return out;
  }
  std::string Name(const platform::Sound& s) { return platform::SoundName(s); }
};

}  // namespace match_test
