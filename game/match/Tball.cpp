#include "game/match/Tball.h"

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

namespace {

// Every real below is a 32-bit float: the expression is formed in double from the stored floats
// and rounded once, when it is stored. These helpers keep that visible at each step.
float Sum(float a, double b) { return static_cast<float>(static_cast<double>(a) + b); }
float Product(float a, double b) { return static_cast<float>(static_cast<double>(a) * b); }

constexpr float kIncrementStep = 0.02f;
constexpr float kIncrementCap = 5.0f;
constexpr float kFlatReturnSy = 3.3f;
constexpr float kSteepFactor = 2.4f;

// A drift component: a draw in [2, 7) over 7, in double, stored as a float (at most 1).
float DrawDrift() { return static_cast<float>(Rnd(2.0, 7.0) / 7.0); }

// Moves v further from zero by d, keeping its sign; the second test sees the first's result.
float AwayFromZero(float v, float d) {
  if (v > 0) v = Sum(v, d);
  if (v < 0) v = Sum(v, -static_cast<double>(d));
  return v;
}

// The per-contact raise of the increment and, when a centre-band hit armed it, the flat return.
void IncrementAndFlatReturn(Quillon& g, Tball& b) {
  b.incremento = Sum(b.incremento, kIncrementStep);
  if (b.incremento > kIncrementCap) b.incremento = kIncrementCap;
  if (g.mdireccion.horizontal != 0) {
    b.sy = kFlatReturnSy;
    b.sx = AwayFromZero(b.sx, 2.0f);
    g.mdireccion.daleangulo = 1;
    g.mdireccion.horizontal = 0;
  }
}

// The steep boost (at most once a run: the fourth contact frame), then the count of this frame.
void SteepBoostAndCount(Quillon& g, Tball& b) {
  if (g.mdireccion.daleangulo != 0) {
    if (g.mdireccion.acambiar == 3) {
      b.sy = Product(b.sy, kSteepFactor);
      g.mdireccion.daleangulo = 0;
    }
  }
  // Only grows; wraps like the 32-bit integer it is rather than overflowing.
  g.mdireccion.acambiar = static_cast<int>(static_cast<unsigned>(g.mdireccion.acambiar) + 1u);
}

// Band edge or split line of a paddle: its y plus an integer offset from the image's half height.
float PaddleLine(float paddleY, const Image& body, int offset) {
  return Sum(paddleY, static_cast<float>(ImageHeight(body) / 2 + offset));
}

}  // namespace

Tball::Tball(Quillon& g)
    : img(g.superpelota), glow(g.gsuperpelota), timeframe(MilliSecs() + 25) {}

void Tball::iniciar(Quillon&) {
  bx = 300;
  by = 240;
  sx = -4;
  sy = 4;
  incremento = 0;
}

void Tball::update(Quillon& g) {
  spinAndMove(g);
  leftPaddleBlock(g);
  rightPaddleBlock(g);
  wallsGoalsServe(g);
}

void Tball::spinAndMove(Quillon&) {
  // One step per call however late the call comes; the new period starts from this reading.
  if (timeframe < MilliSecs()) {
    timeframe = MilliSecs() + 25;
    ballframe += dirframe;
  }
  if (ballframe < 0) ballframe = 7;
  if (ballframe > 7) ballframe = 0;

  bx = Sum(bx, static_cast<double>(sx) + azarx);
  by = Sum(by, static_cast<double>(sy) + azary);
}

void Tball::leftPaddleBlock(Quillon& g) {
  TRaqueta1& paddle = Deref(g.raqueta1);
  // Always cell 0 of the ball, whatever cell the spin shows.
  if (!ImagesCollide(img, static_cast<int>(bx), static_cast<int>(by), 0, paddle.img,
                     static_cast<int>(paddle.x), static_cast<int>(paddle.y), 0)) {
    return;
  }
  IncrementAndFlatReturn(g, *this);

  sx = Product(sx, -1.0);
  // Contact height two rows below the ball's middle row, against a band of 3 either side of the
  // paddle's middle row; exactly on an edge counts as neither zone nor band.
  if (Sum(by, 14.0f) < PaddleLine(paddle.y, paddle.img, -3)) {
    if (sy > 0) sy = Product(sy, -1.0);
  }
  if (Sum(by, 14.0f) > PaddleLine(paddle.y, paddle.img, 3)) {
    if (sy < 0) sy = Product(sy, -1.0);
  }
  if (Sum(by, 14.0f) > PaddleLine(paddle.y, paddle.img, -3)) {
    if (Sum(by, 14.0f) < PaddleLine(paddle.y, paddle.img, 3)) g.mdireccion.horizontal = 1;
  }
  bx = Sum(bx, 4.0f);
  azarx = DrawDrift();
  azary = DrawDrift();
  sx = AwayFromZero(sx, incremento);
  sy = AwayFromZero(sy, incremento);

  PlaySound(g.sonido.ping);
  dirframe = 1;
  ActivarOnda(g);
  g.twaveF.PelotazoX = bx;
  g.twaveF.PelotazoY = Sum(by, 12.0f);
  g.twaveF.PelotazoC = ColorOndaRoja;
  SteepBoostAndCount(g, *this);
}

void Tball::rightPaddleBlock(Quillon& g) {
  TRaqueta2& paddle = Deref(g.raqueta2);
  if (!ImagesCollide(img, static_cast<int>(bx), static_cast<int>(by), 0, paddle.img2,
                     static_cast<int>(paddle.x), static_cast<int>(paddle.y), 0)) {
    return;
  }
  IncrementAndFlatReturn(g, *this);

  sx = Product(sx, -1.0);
  // This paddle splits its zones at the middle row itself; the band still spans 3 either side.
  if (Sum(by, 14.0f) < PaddleLine(paddle.y, paddle.img2, 0)) {
    if (sy > 0) sy = Product(sy, -1.0);
  }
  if (Sum(by, 14.0f) > PaddleLine(paddle.y, paddle.img2, 0)) {
    if (sy < 0) sy = Product(sy, -1.0);
  }
  if (Sum(by, 14.0f) > PaddleLine(paddle.y, paddle.img2, -3)) {
    if (Sum(by, 14.0f) < PaddleLine(paddle.y, paddle.img2, 3)) g.mdireccion.horizontal = 1;
  }
  bx = Sum(bx, -4.0);
  azarx = DrawDrift();
  azary = DrawDrift();
  sx = AwayFromZero(sx, incremento);
  sy = AwayFromZero(sy, incremento);

  PlaySound(g.sonido.pong);
  dirframe = -1;
  ActivarOnda(g);
  g.twaveF.PelotazoX = Sum(bx, 25.0f);
  g.twaveF.PelotazoY = Sum(by, 25.0f);
  g.twaveF.PelotazoC = ColorOndaMorada;
  SteepBoostAndCount(g, *this);
}

void Tball::wallsGoalsServe(Quillon& g) {
  // The walls do not look at the sign of sy: a ball still beyond a line is turned again.
  if (by < 40) {
    sy = Product(sy, -1.0);
    by = Sum(by, 4.0f);
    ActivarOnda(g);
    g.twaveF.PelotazoX = Sum(bx, 12.0f);
    g.twaveF.PelotazoY = Sum(by, 25.0f);
    g.twaveF.PelotazoC = ColorOndaAzul;
    PlaySound(g.sonido.rebote);
  }
  if (by > 420) {
    sy = Product(sy, -1.0);
    by = Sum(by, -4.0);
    ActivarOnda(g);
    g.twaveF.PelotazoX = Sum(bx, 21.0f);
    g.twaveF.PelotazoY = by;
    g.twaveF.PelotazoC = ColorOndaRoja;
    PlaySound(g.sonido.rebote);
  }

  if (bx < 0) g.ScorePlayer2 += 1;
  if (bx > 640) g.ScorePlayer1 += 1;
  if (bx < 0 || bx > 640) {
    const int miposx = bx < 0 ? 1 : 2;
    SeedRnd(MilliSecs());
    const int Aleatorio = static_cast<int>(Rnd(1.0, 3.0));
    bx = 300;
    by = 240;
    sx = miposx == 1 ? 4.0f : -4.0f;
    sy = Aleatorio == 1 ? 4.0f : -4.0f;
    incremento = 0;
    PlaySound(g.sonido.gol);
  }
}

void Tball::render(Quillon&) {
  SetBlend(ALPHABLEND);
  DrawImage(img, bx, by, ballframe);
  SetBlend(LIGHTBLEND);
  DrawImage(glow, bx, by, ballframe);
  SetBlend(ALPHABLEND);
}

}  // namespace quillon
