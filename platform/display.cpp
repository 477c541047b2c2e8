// The display, 2D drawing, frame pacing, and the draw-call record and read-back for tests.
//
// A frame is drawn into a target texture of the logical size and copied, letterboxed and linearly
// scaled, onto the window when it is presented. The target is what ReadPixels reads, so a test
// sees exactly the logical pixels whatever the size of the screen. Where the window's output is
// exactly the logical size and nothing reads the frame back, the frame is drawn straight into the
// back buffer instead: the copy would change no pixel.
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
  detail::FrameGrid grid;  // in performance-counter ticks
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
  bool direct = false;           // this frame is drawn into the back buffer, not into `frame`
  void (*glFinish)() = nullptr;  // the GL renderer's, to finish a frame before the wait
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
  bool glLoaded = false;    // SDL's OpenGL library, loaded while video is up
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

// Starts SDL's video subsystem on the driver the configuration asks for; with `gl`, also loads the
// OpenGL library.
bool StartVideo(bool gl) {
  DisplayState& s = D();
  const bool offscreen = detail::CurrentConfig().video == testing::Video::Offscreen;
  const std::string wanted = offscreen ? "offscreen" : "";
  if (!SDL_WasInit(SDL_INIT_VIDEO)) s.glLoaded = false;
  if (SDL_WasInit(SDL_INIT_VIDEO) && s.videoDriver != wanted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    detail::ForgetSubsystem(SDL_INIT_VIDEO);
    s.glLoaded = false;
  }
  if (offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  s.videoDriver = wanted;
  if (!detail::InitSubsystem(SDL_INIT_VIDEO)) return false;
  // Keep the OpenGL library loaded while video is up, so that a new display does not load and
  // unload the GL driver each time.
  if (gl && !s.glLoaded) {
    SDL_GL_LoadLibrary(nullptr);
    s.glLoaded = true;
  }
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
    default: return SDL_BLENDMODE_BLEND;  // ALPHABLEND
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

// Free heap the process keeps rather than returning it to the system (glibc's default is 128 KiB).
constexpr int kKeptFrameHeapBytes = 32 << 20;

// The scheduler may wake a sleeper this much late; the rest of the wait is spun.
constexpr double kSpinMs = 0.4;

void WaitUntil(double deadline) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    const double remainingMs = (deadline - now) * 1000.0 / freq;
    if (remainingMs <= 0) return;
    if (remainingMs > kSpinMs) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(remainingMs - kSpinMs));
    }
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
  WaitUntil(p.grid.Next(static_cast<double>(now)));
}

// Where the coming frame is drawn: straight into the back buffer when presenting it needs no
// scaling and nothing reads it back (every frame of the game begins with Cls, so the back
// buffer's contents left by the last present do not show).
void ChooseTarget(Display& d) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(d.renderer, &outW, &outH);
  d.direct = !d.shown && outW == d.width && outH == d.height;
  SDL_SetRenderTarget(d.renderer, d.direct ? nullptr : d.frame);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Display

void Graphics(int width, int height, int depth, int hertz, int flags) {
  const detail::ProbeScope probe(testing::Operation::Graphics);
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
  if (!StartVideo(true) || !VisibleDriver()) DisplayFailure(width, height, "video");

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
  detail::KeepGlDriverMapped();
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
  d.pacer.grid.period = static_cast<double>(SDL_GetPerformanceFrequency()) / rate;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(d.renderer, &info) == 0 && std::string(info.name) == "opengl") {
    d.glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // A software GL builds each frame in blocks it frees once the frame is rendered, megabytes of
    // them in a busy frame. Handed back to the system every frame, they are faulted in afresh by
    // the next one, which costs it milliseconds; the heap keeps them instead.
    mallopt(M_TRIM_THRESHOLD, kKeptFrameHeapBytes);
  }
  if (s.mouseHidden) SDL_ShowCursor(SDL_DISABLE);

  if (d.shown) {
    SDL_SetRenderTarget(d.renderer, d.shown);
    ClearTarget(d.renderer);
  }
  SDL_SetRenderTarget(d.renderer, d.frame);
  ClearTarget(d.renderer);
  ChooseTarget(d);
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
  const detail::ProbeScope probe(testing::Operation::Flip);
  DisplayState& s = D();
  Display& d = s.display;
  if (d.renderer) {
    if (d.shown) {
      SDL_SetRenderTarget(d.renderer, d.shown);
      SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
    }
    if (!d.direct) {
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
    }
    // The frame is rendered before the wait, so that the present at the deadline only swaps: a
    // software GL would otherwise draw the whole queued frame inside the present, after it.
    SDL_RenderFlush(d.renderer);
    if (d.glFinish) d.glFinish();
    if (sync != 0 && detail::CurrentConfig().clock == testing::Clock::Real) {
      const detail::ProbeScope waiting(testing::Operation::Wait);
      Pace();
    }
    {
      const detail::ProbeScope presenting(testing::Operation::Present);
      SDL_RenderPresent(d.renderer);
    }
    ChooseTarget(d);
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
  const float alpha = std::isnan(ds.alpha) ? 0.0f : std::clamp(ds.alpha, 0.0f, 1.0f);
  // The handle lands on (x, y); the scale stretches the cell about it.
  const double left = x - static_cast<double>(img.handleX) * ds.scaleX;
  const double top = y - static_cast<double>(img.handleY) * ds.scaleY;
  if (static_cast<double>(img.width) * ds.scaleX == 0 || static_cast<double>(img.height) * ds.scaleY == 0) return;
  // Under alpha and light blending a transparent texel leaves the pixel below as it was, so only
  // the cell's region is drawn; the other blends change what transparent texels cover.
  const bool whole = ds.blend == SOLIDBLEND || ds.blend == SHADEBLEND;
  TImage::Region r;
  SDL_Texture* tex = detail::CellTexture(img, frame, whole, r);
  if (!tex) return;
  SDL_SetTextureBlendMode(tex, SdlBlend(ds.blend));
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(alpha * 255.0f)));
  // Where the region's texels land: texel u of the cell is at left + u * scale.
  const double rl = left + r.x * static_cast<double>(ds.scaleX);
  const double rt = top + r.y * static_cast<double>(ds.scaleY);
  const double w = static_cast<double>(r.w) * ds.scaleX;
  const double h = static_cast<double>(r.h) * ds.scaleY;
  SDL_FRect dst{static_cast<float>(w < 0 ? rl + w : rl), static_cast<float>(h < 0 ? rt + h : rt),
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
    if (!d.renderer || c.textureDisplay != d.generation) continue;
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.whole) SDL_DestroyTexture(c.whole);
  }
}

namespace detail {

TImage::Region OpaqueRegion(const std::uint8_t* rgba, int width, int height) {
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &rgba[static_cast<std::size_t>(y) * width * 4];
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {};
  x0 = std::max(x0 - 1, 0);
  y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 1, width - 1);
  y1 = std::min(y1 + 1, height - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

namespace {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const TImage& image, const TImage::Cell& cell,
                         const TImage::Region& r) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
  if (!t) return nullptr;
  const std::size_t first = (static_cast<std::size_t>(r.y) * image.width + r.x) * 4;
  SDL_UpdateTexture(t, nullptr, cell.rgba.data() + first, image.width * 4);
  SDL_SetTextureScaleMode(t, (image.flags & FILTEREDIMAGE) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

}  // namespace

SDL_Texture* CellTexture(TImage& image, int frame, bool whole, TImage::Region& holds) {
  const Display& d = D().display;
  if (!d.renderer) return nullptr;
  TImage::Cell& cell = image.cells[static_cast<std::size_t>(frame)];
  if (cell.textureDisplay != d.generation) {
    cell.texture = cell.whole = nullptr;
    cell.textureDisplay = d.generation;
  }
  if (!cell.regionFound) {
    cell.region = OpaqueRegion(cell.rgba.data(), image.width, image.height);
    cell.regionFound = true;
  }
  const TImage::Region all{0, 0, image.width, image.height};
  // A region that is the whole cell needs no texture of its own.
  const bool useWhole = whole || (cell.region.w == all.w && cell.region.h == all.h);
  holds = useWhole ? all : cell.region;
  SDL_Texture*& texture = useWhole ? cell.whole : cell.texture;
  if (!texture && holds.w > 0) {
    if (cell.rgba.empty() && !DecodeCellAgain(image, frame)) return nullptr;
    texture = MakeTexture(d.renderer, image, cell, holds);
  }
  // From here the renderer holds what is drawn of the cell (an empty region draws nothing).
  if ((texture || holds.w == 0) && !cell.rgba.empty()) LetPixelsGo(image, frame);
  return texture;
}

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

// Without the GL library, which makes a GL context of its own to load: short of memory, Mesa
// crashes in that early context where the display's own context ends in an X error (a clean
// stop), so the library waits for the display.
void StartVideoDriver() { StartVideo(false); }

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
  if (!d.renderer || d.direct) return pixels;  // a back buffer keeps nothing once presented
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
