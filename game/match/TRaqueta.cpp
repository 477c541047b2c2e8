#include "game/match/TRaqueta.h"

#include "game/match/Tball.h"

namespace quillon {

using namespace platform;

namespace {

constexpr float kPlayerStep = 12;
constexpr float kComputerStep = 7;
constexpr float kTopBound = 40;
constexpr float kBottomBound = 373;

// Who moves a paddle in a match of one or of two players.
struct Controls {
  bool computer = false;
  int downKey = 0;
  int upKey = 0;
};

struct SideRules {
  float startX;
  int port;  // the joystick whose y axis moves it
  Controls onePlayer;
  Controls twoPlayers;
};

constexpr SideRules kLeftRules = {16, 0, {false, KEY_DOWN, KEY_UP}, {false, KEY_A, KEY_Q}};
constexpr SideRules kRightRules = {590, 1, {true}, {false, KEY_DOWN, KEY_UP}};

const SideRules& Rules(Side side) { return side == Side::Left ? kLeftRules : kRightRules; }

// One frame under a player: down before up, each once; the key is asked first and the axis is
// read only while the key is up, and only a full deflection counts.
float PlayerMove(float y, int downKey, int upKey, int port) {
  if (KeyDown(downKey) || JoyY(port) == 1.0f) y = y + kPlayerStep;
  if (KeyDown(upKey) || JoyY(port) == -1.0f) y = y - kPlayerStep;
  return y;
}

float Clamp(float y) {
  if (y <= kTopBound) y = kTopBound;
  if (y >= kBottomBound) y = kBottomBound;
  return y;
}

}  // namespace

TRaqueta::TRaqueta(Side side, const Image& img, const Image& glow)
    : y(240), x(Rules(side).startX), img(img), glow(glow), side(side) {}

void TRaqueta::iniciar() {
  y = 240;
  x = Rules(side).startX;
}

void TRaqueta::inteligencia(const Tball& ball) {
  // Follows the ball's top edge once the ball is past x 350; resting while that edge lies level
  // with the paddle's top or less than one step below it.
  if (ball.by > y && ball.bx > 350) y = y + kComputerStep;
  if (ball.by < y && ball.bx > 350) y = y - kComputerStep;
}

void TRaqueta::update(int Nplayers, const Tball& ball) {
  const SideRules& rules = Rules(side);
  const Controls* controls = nullptr;
  if (Nplayers == NplayersUnJugador) controls = &rules.onePlayer;
  if (Nplayers == NplayersDosJugadores) controls = &rules.twoPlayers;
  if (controls != nullptr) {
    if (controls->computer) {
      inteligencia(ball);
    } else {
      y = PlayerMove(y, controls->downKey, controls->upKey, rules.port);
    }
  }
  y = Clamp(y);
}

void TRaqueta::render() const {
  SetBlend(ALPHABLEND);
  DrawImage(img, x, y, 0);
  SetBlend(LIGHTBLEND);
  DrawImage(glow, x, y, 0);
  SetBlend(ALPHABLEND);
}

}  // namespace quillon
