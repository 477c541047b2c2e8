#include "game/match/TRaqueta.h"

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

namespace {

constexpr float kPlayerStep = 12;
constexpr float kComputerStep = 7;
constexpr float kTopBound = 40;
constexpr float kBottomBound = 373;

float Step(float y, double d) { return static_cast<float>(static_cast<double>(y) + d); }

// One frame under a player: down before up, each once; the key is asked first and the axis is
// read only while the key is up, and only a full deflection counts.
float PlayerMove(float y, int downKey, int upKey, int port) {
  if (KeyDown(downKey) || JoyY(port) == 1.0f) y = Step(y, kPlayerStep);
  if (KeyDown(upKey) || JoyY(port) == -1.0f) y = Step(y, -kPlayerStep);
  return y;
}

float Clamp(float y) {
  if (y <= kTopBound) y = kTopBound;
  if (y >= kBottomBound) y = kBottomBound;
  return y;
}

void Draw(const Image& body, const Image& glow, float x, float y) {
  SetBlend(ALPHABLEND);
  DrawImage(body, x, y, 0);
  SetBlend(LIGHTBLEND);
  DrawImage(glow, x, y, 0);
  SetBlend(ALPHABLEND);
}

}  // namespace

TRaqueta1::TRaqueta1(Quillon& g) : y(240), x(16), img(g.nraqueta1), glow(g.ggraqueta1) {}

void TRaqueta1::iniciar(Quillon&) {
  y = 240;
  x = 16;
}

void TRaqueta1::update(Quillon& g) {
  if (g.Nplayers == NplayersUnJugador) y = PlayerMove(y, KEY_DOWN, KEY_UP, 0);
  if (g.Nplayers == NplayersDosJugadores) y = PlayerMove(y, KEY_A, KEY_Q, 0);
  y = Clamp(y);
}

void TRaqueta1::render(Quillon&) { Draw(img, glow, x, y); }

TRaqueta2::TRaqueta2(Quillon& g) : y(240), x(590), img2(g.nraqueta2), glow(g.ggraqueta2) {}

void TRaqueta2::iniciar(Quillon&) {
  y = 240;
  x = 590;
}

void TRaqueta2::inteligencia(Quillon& g) {
  // Follows the ball's top edge once the ball is past x 350; resting while that edge lies level
  // with the paddle's top or less than one step below it.
  const Tball& ball = Deref(g.pelota);
  if (ball.by > y && ball.bx > 350) y = Step(y, kComputerStep);
  if (ball.by < y && ball.bx > 350) y = Step(y, -kComputerStep);
}

void TRaqueta2::update(Quillon& g) {
  if (g.Nplayers == NplayersDosJugadores) y = PlayerMove(y, KEY_DOWN, KEY_UP, 1);
  if (g.Nplayers == NplayersUnJugador) inteligencia(g);
  y = Clamp(y);
}

void TRaqueta2::render(Quillon&) { Draw(img2, glow, x, y); }

}  // namespace quillon
