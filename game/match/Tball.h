#pragma once
// The ball.
#include "game/effects/TwaveF.h"
#include "game/match/Mdireccion.h"
#include "game/match/TRaqueta.h"
#include "game/match/sonido.h"
#include "platform/platform.h"

namespace quillon {

struct Tball {
  float bx = 300;
  float by = 240;
  float sx = -4;
  float sy = 4;
  platform::Image img;   // superpelota
  platform::Image glow;  // gsuperpelota
  float azarx = 0;
  float azary = 0;
  float incremento = 0;
  int ballframe = 4;
  int timeframe = 0;
  int dirframe = -1;

  Tball(const platform::Image& superpelota, const platform::Image& gsuperpelota);
  void iniciar();
  // One frame: the ball reads the paddles, keeps the direction flags, requests wave bursts,
  // plays its sounds and counts the goals.
  void update(const TRaqueta1& raqueta1, const TRaqueta2& raqueta2, Mdireccion& mdireccion,
              TwaveF& twaveF, const Sonido& sonido, int& ScorePlayer1, int& ScorePlayer2);
  void render() const;

  // The sections of update, in the order it runs them (the paddle contact once per paddle, left
  // first).
  void SpinAndMove();  // spin cell on its 25 ms timer, then velocity plus drift
  // Contact test with one paddle and the whole response, which depends on the paddle's side.
  void PaddleContact(const TRaqueta& paddle, Mdireccion& mdireccion, TwaveF& twaveF,
                     const Sonido& sonido);
  // Top and bottom walls, then goals and the serve.
  void WallsGoalsServe(TwaveF& twaveF, const Sonido& sonido, int& ScorePlayer1,
                       int& ScorePlayer2);
};

}  // namespace quillon
