#pragma once
// The two paddles: one type; the side a paddle stands on decides where it starts and who moves it.
#include "platform/platform.h"

namespace quillon {

struct Tball;

constexpr int NplayersUnJugador = 1;
constexpr int NplayersDosJugadores = 2;

enum class Side { Left, Right };

struct TRaqueta {
  float y = 0;
  float x = 0;
  platform::Image img;
  platform::Image glow;
  Side side = Side::Left;

  TRaqueta(Side side, const platform::Image& img, const platform::Image& glow);
  void iniciar();
  void inteligencia(const Tball& ball);  // the computer player
  // One frame of movement: a player's keys or joystick, or (the right paddle against the
  // computer) the computer player, which follows the ball.
  void update(int Nplayers, const Tball& ball);
  void render() const;
};

using TRaqueta1 = TRaqueta;  // raqueta1, on the left: nraqueta1 and ggraqueta1
using TRaqueta2 = TRaqueta;  // raqueta2, on the right: nraqueta2 and ggraqueta2

}  // namespace quillon
