// The display, 2D drawing, frame pacing, and the draw-call record and read-back for tests.
//
// Every frame is drawn into a target texture of the logical size and copied, letterboxed and
// linearly scaled, onto the window when it is presented. The target is what ReadPixels reads, so
// a test sees exactly the logical pixels whatever the size of the screen.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/image.h"
#include "platform/internal.h"

namespace platform {
namespace {

struct DrawState {
  int blend = ALPHABLEND;
  float alpha = 1;
  float scaleX = 1, scaleY = 1;
};

struct Pacer {
  bool useVsync = false;
  double period = 0;    // performance-counter ticks per frame
  double deadline = 0;  // when the next frame is due
  bool started = false;
  // While vsync is on, the first frames are timed: a display that claims 60 Hz but presents at
  // another rate (Xvfb runs near 63 Hz) falls back to the timer.
  int checkedFrames = 0;
  Uint64 checkStart = 0;
};

struct Display {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;  // the frame being drawn
  SDL_Texture* shown = nullptr;  // a copy of the frame last presented (when recording)
  int width = 0, height = 0;
  int generation = 0;
  Pacer pacer;
};

struct DisplayState {
  Display display;
  int generations = 0;
  DrawState draw;
  bool mouseHidden = false;
  std::string videoDriver;  // the driver SDL's video subsystem was started with
  int frameCount = 0;
  std::function<void(int)> frameHook;
  std::vector<testing::DrawCall> current, last;
};

DisplayState& D() {
  static DisplayState state;
  return state;
}

bool Recording() { return detail::CurrentConfig().recordDrawCalls; }

[[noreturn]] void DisplayFailure(int width, int height, const char* what) {
  std::fprintf(stderr, "Quillon: cannot open a %d x %d display (%s): %s\n", width, height, what,
               SDL_GetError());
  std::fflush(stderr);
  Shutdown();
  std::exit(1);
}

// Starts SDL's video subsystem on the driver the configuration asks for.
bool StartVideo() {
  DisplayState& s = D();
  const bool offscreen = detail::CurrentConfig().video == testing::Video::Offscreen;
  const std::string wanted = offscreen ? "offscreen" : "";
  if (SDL_WasInit(SDL_INIT_VIDEO) && s.videoDriver != wanted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    detail::ForgetSubsystem(SDL_INIT_VIDEO);
  }
  if (offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  s.videoDriver = wanted;
  const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!detail::InitSubsystem(SDL_INIT_VIDEO)) return false;
  // Keep the OpenGL library loaded while video is up, so that a new display does not load and
  // unload the GL driver each time.
  if (!wasUp) SDL_GL_LoadLibrary(nullptr);
  return true;
}

int OpenGlRendererIndex() {
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengl") return i;
  }
  return -1;
}

SDL_BlendMode SdlBlend(int blend) {
  switch (blend) {
    case SOLIDBLEND: return SDL_BLENDMODE_NONE;
    case LIGHTBLEND: return SDL_BLENDMODE_ADD;
    case SHADEBLEND: return SDL_BLENDMODE_MOD;
    default: return SDL_BLENDMODE_BLEND;  // ALPHABLEND, and MASKBLEND's nearest match
  }
}

// With no window system to be found SDL falls back on its offscreen (or dummy) driver, where a
// window is never seen. A player's display is one only where the driver shows it, or where the
// player named that driver in SDL_VIDEODRIVER.
bool VisibleDriver() {
  if (detail::CurrentConfig().video == testing::Video::Offscreen) return true;
  const char* current = SDL_GetCurrentVideoDriver();
  if (!current) return false;
  std::string name = current;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string wanted = asked ? asked : "";
  std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (wanted.find(name) != std::string::npos) return true;
  SDL_SetError("no display found (only SDL's %s driver started; is DISPLAY set?)", current);
  return false;
}

void DestroyDisplay() {
  Display& d = D().display;
  if (d.renderer) SDL_DestroyRenderer(d.renderer);  // frees every texture made on it
  if (d.window) SDL_DestroyWindow(d.window);
  d = Display{};
}

void ClearTarget(SDL_Renderer* r) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
}

void WaitUntil(double deadline) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    const double remainingMs = (deadline - now) * 1000.0 / freq;
    if (remainingMs <= 0) return;
    // Sleep while the scheduler's slack cannot make us late, then spin the last stretch.
    if (remainingMs > 2.0) SDL_Delay(static_cast<Uint32>(remainingMs - 1.5));
  }
}

void Pace() {
  Pacer& p = D().display.pacer;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (p.useVsync) {
    if (p.checkedFrames == 0) p.checkStart = now;
    if (++p.checkedFrames == 121) {
      const double ms = static_cast<double>(now - p.checkStart) * 1000.0 /
                        static_cast<double>(SDL_GetPerformanceFrequency()) / 120.0;
      if (ms < 16.0 || ms > 17.4) {
        SDL_RenderSetVSync(D().display.renderer, 0);
        p.useVsync = false;
      }
    }
    return;
  }
  if (!p.started) {
    // The first frame goes out at once; pacing counts from it.
    p.deadline = static_cast<double>(now) - p.period;
    p.started = true;
  }
  p.deadline += p.period;
  // Behind by more than a frame: start again from now rather than hurry to catch up.
  if (p.deadline + p.period < static_cast<double>(now)) p.deadline = static_cast<double>(now);
  WaitUntil(p.deadline);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Display

void Graphics(int width, int height, int depth, int hertz, int flags) {
  (void)flags;
  EndGraphics();
  DisplayState& s = D();
  if (width <= 0 || height <= 0) {
    SDL_SetError("bad size");
    DisplayFailure(width, height, "size");
  }
  if (!detail::CurrentConfig().render) {
    s.display.width = width;
    s.display.height = height;
    s.display.generation = ++s.generations;
    return;
  }
  if (!StartVideo() || !VisibleDriver()) DisplayFailure(width, height, "video");

  const bool fullscreen = depth != 0;
  Uint32 windowFlags = SDL_WINDOW_OPENGL;
  if (fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  Display& d = s.display;
  d.window = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, windowFlags);
  if (!d.window) DisplayFailure(width, height, "window");

  // Vsync paces the game only where the display refreshes at the rate asked for.
  const int rate = hertz > 0 ? hertz : 60;
  const bool realClock = detail::CurrentConfig().clock == testing::Clock::Real;
  SDL_DisplayMode mode;
  bool vsync = false;
  if (realClock && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(d.window), &mode) == 0) {
    vsync = mode.refresh_rate >= rate - 1 && mode.refresh_rate <= rate + 1;
  }
  const Uint32 rendererFlags =
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  const int gl = OpenGlRendererIndex();
  // Naming a renderer turns SDL's draw batching off; without it every sprite goes to the driver
  // on its own.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (gl >= 0) d.renderer = SDL_CreateRenderer(d.window, gl, rendererFlags);
  // Without OpenGL any renderer that can draw into a texture will do.
  if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!d.renderer) {
    DestroyDisplay();
    DisplayFailure(width, height, "renderer");
  }
  d.frame = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                              height);
  if (d.frame && Recording()) {
    d.shown = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                width, height);
  }
  if (!d.frame || (Recording() && !d.shown)) {
    DestroyDisplay();
    DisplayFailure(width, height, "frame texture");
  }
  SDL_SetTextureScaleMode(d.frame, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(d.frame, SDL_BLENDMODE_NONE);
  d.width = width;
  d.height = height;
  d.generation = ++s.generations;
  d.pacer.useVsync = vsync;
  d.pacer.period = static_cast<double>(SDL_GetPerformanceFrequency()) / rate;
  if (s.mouseHidden) SDL_ShowCursor(SDL_DISABLE);

  if (d.shown) {
    SDL_SetRenderTarget(d.renderer, d.shown);
    ClearTarget(d.renderer);
  }
  SDL_SetRenderTarget(d.renderer, d.frame);
  ClearTarget(d.renderer);
}

void EndGraphics() { DestroyDisplay(); }

void HideMouse() {
  D().mouseHidden = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void Cls() {
  DisplayState& s = D();
  s.current.clear();
  if (s.display.renderer) ClearTarget(s.display.renderer);
}

void Flip(int sync) {
  DisplayState& s = D();
  Display& d = s.display;
  if (d.renderer) {
    if (d.shown) {
      SDL_SetRenderTarget(d.renderer, d.shown);
      SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
    }
    SDL_SetRenderTarget(d.renderer, nullptr);
    ClearTarget(d.renderer);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(d.renderer, &outW, &outH);
    // Letterbox: the largest rectangle of the frame's shape that fits, centred.
    const double scale = std::min(static_cast<double>(outW) / d.width, static_cast<double>(outH) / d.height);
    SDL_FRect dst;
    dst.w = static_cast<float>(d.width * scale);
    dst.h = static_cast<float>(d.height * scale);
    dst.x = static_cast<float>((outW - dst.w) / 2);
    dst.y = static_cast<float>((outH - dst.h) / 2);
    SDL_RenderCopyF(d.renderer, d.frame, nullptr, &dst);
    if (sync != 0 && detail::CurrentConfig().clock == testing::Clock::Real) Pace();
    SDL_RenderPresent(d.renderer);
    SDL_SetRenderTarget(d.renderer, d.frame);
  }
  const int frame = ++s.frameCount;
  detail::ClockFrame(frame);
  s.last.swap(s.current);
  s.current.clear();
  if (s.frameHook) s.frameHook(frame);
  detail::AudioHousekeeping();
  detail::PumpEvents();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SetBlend(int blend) { D().draw.blend = blend; }
void SetAlpha(float alpha) { D().draw.alpha = alpha; }
void SetScale(float scaleX, float scaleY) {
  D().draw.scaleX = scaleX;
  D().draw.scaleY = scaleY;
}
int GetBlend() { return D().draw.blend; }
float GetAlpha() { return D().draw.alpha; }
void GetScale(float& scaleX, float& scaleY) {
  scaleX = D().draw.scaleX;
  scaleY = D().draw.scaleY;
}

void DrawImage(const Image& image, float x, float y, int frame) {
  TImage& img = Deref(image);
  if (frame < 0 || frame >= static_cast<int>(img.cells.size())) {
    RuntimeError("Attempt to index array element beyond array length");
  }
  DisplayState& s = D();
  const DrawState& ds = s.draw;
  if (Recording()) {
    s.current.push_back(testing::DrawCall{img.name, frame, x, y, img.handleX, img.handleY,
                                          ds.scaleX, ds.scaleY, ds.blend, ds.alpha});
  }
  SDL_Texture* tex = detail::CellTexture(img, frame);
  if (!tex) return;
  const float alpha = std::isnan(ds.alpha) ? 0.0f : std::clamp(ds.alpha, 0.0f, 1.0f);
  SDL_SetTextureBlendMode(tex, SdlBlend(ds.blend));
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(alpha * 255.0f)));
  // The handle lands on (x, y); the scale stretches the cell about it.
  const double left = x - static_cast<double>(img.handleX) * ds.scaleX;
  const double top = y - static_cast<double>(img.handleY) * ds.scaleY;
  const double w = static_cast<double>(img.width) * ds.scaleX;
  const double h = static_cast<double>(img.height) * ds.scaleY;
  if (w == 0 || h == 0) return;
  SDL_FRect dst{static_cast<float>(w < 0 ? left + w : left), static_cast<float>(h < 0 ? top + h : top),
                static_cast<float>(std::fabs(w)), static_cast<float>(std::fabs(h))};
  if (w > 0 && h > 0) {
    SDL_RenderCopyF(s.display.renderer, tex, nullptr, &dst);
  } else {
    const int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(s.display.renderer, tex, nullptr, &dst, 0.0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

// ---------------------------------------------------------------------------------------------
// Cell textures

TImage::~TImage() {
  const Display& d = D().display;
  for (Cell& c : cells) {
    // A texture of an earlier display went with its renderer.
    if (c.texture && d.renderer && c.textureDisplay == d.generation) SDL_DestroyTexture(c.texture);
  }
}

namespace detail {

SDL_Texture* CellTexture(TImage& image, int frame) {
  const Display& d = D().display;
  if (!d.renderer) return nullptr;
  TImage::Cell& cell = image.cells[static_cast<std::size_t>(frame)];
  if (cell.texture && cell.textureDisplay == d.generation) return cell.texture;
  cell.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image.width, image.height);
  cell.textureDisplay = d.generation;
  if (!cell.texture) return nullptr;
  SDL_UpdateTexture(cell.texture, nullptr, cell.rgba.data(), image.width * 4);
  SDL_SetTextureScaleMode(cell.texture,
                          (image.flags & FILTEREDIMAGE) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return cell.texture;
}

int DisplayGeneration() { return D().display.generation; }
SDL_Renderer* CurrentRenderer() { return D().display.renderer; }

void ResetDisplay() {
  DisplayState& s = D();
  DestroyDisplay();
  if (s.mouseHidden && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
  s.mouseHidden = false;
  s.frameCount = 0;
  s.frameHook = nullptr;
  s.current.clear();
  s.last.clear();
}

void ResetDrawState() { D().draw = DrawState{}; }

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Test seams

namespace testing {

int FrameCount() { return D().frameCount; }
void SetFrameHook(std::function<void(int frame)> hook) { D().frameHook = std::move(hook); }
const std::vector<DrawCall>& LastFrameDrawCalls() { return D().last; }
const std::vector<DrawCall>& CurrentDrawCalls() { return D().current; }
bool DisplayOpen() { return D().display.renderer != nullptr; }

std::vector<std::uint8_t> ReadPixels() {
  const Display& d = D().display;
  std::vector<std::uint8_t> pixels;
  if (!d.renderer) return pixels;
  pixels.assign(static_cast<std::size_t>(d.width) * d.height * 4, 0);
  SDL_SetRenderTarget(d.renderer, d.shown ? d.shown : d.frame);
  if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), d.width * 4) != 0) {
    pixels.clear();
  }
  SDL_SetRenderTarget(d.renderer, d.frame);
  return pixels;
}

bool WriteFramePng(const std::string& path) {
  const Display& d = D().display;
  const std::vector<std::uint8_t> pixels = ReadPixels();
  if (pixels.empty()) return false;
  std::vector<unsigned char> png;
  if (!detail::EncodePng(d.width, d.height, pixels.data(), png)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace testing
}  // namespace platform
