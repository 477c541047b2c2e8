// The benchmarks' floor: the least an SDL2 program on the game's renderer path (SDL's OpenGL
// renderer, draw batching on, a 640 x 480 full-screen-desktop window) does to put the same work
// on the screen. It prints "bench KEY VALUE" lines for the bench that runs it.
//
//   bench_floor first-frame          presents one black frame (the game's first) and ends
//   bench_floor quads N FRAMES       FRAMES frames of N full-screen textured blended quads
//   bench_floor idle                 one frame of six quads, then idle for a memory reading
//   bench_floor paced N WARMUP FRAMES
//                                    the game's pacing done plainly: each frame N blended quads
//                                    into a 640 x 480 target, copied letterboxed onto the window,
//                                    rendered (glFinish), a sleep to 0.4 ms before its 60 Hz
//                                    deadline, a spin, the present; reports when each of FRAMES
//                                    frames after WARMUP was rendered, and when its present was
//                                    entered and returned
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long long Clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Report(const char* key, double value) { std::printf("bench %s %.6f\n", key, value); }

long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  void (*glFinish)() = nullptr;
};

bool Open(Screen& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  s.window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!s.window) return false;
  int gl = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) gl = i;
  }
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  s.renderer = SDL_CreateRenderer(s.window, gl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!s.renderer) return false;
  SDL_RenderSetLogicalSize(s.renderer, 640, 480);
  s.glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  return true;
}

// A full-screen picture with an alpha ramp, so every pixel is blended.
SDL_Texture* Layer(SDL_Renderer* r) {
  std::vector<Uint8> px(640 * 480 * 4);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      Uint8* p = &px[(static_cast<std::size_t>(y) * 640 + x) * 4];
      p[0] = static_cast<Uint8>(x);
      p[1] = static_cast<Uint8>(y);
      p[2] = 200;
      p[3] = static_cast<Uint8>((x + y) % 256);
    }
  }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 640, 480);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), 640 * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void Frame(Screen& s, SDL_Texture* layer, int quads) {
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  for (int i = 0; i < quads; ++i) SDL_RenderCopy(s.renderer, layer, nullptr, nullptr);
  SDL_RenderFlush(s.renderer);
  if (s.glFinish) s.glFinish();
  SDL_RenderPresent(s.renderer);
}

// One paced frame as the game's Flip does it, but with nothing else around the present.
struct Paced {
  SDL_Texture* target = nullptr;
  double period = 1e9 / 60, deadline = 0;
  bool started = false;
};

// Sleeps to this much before the deadline and spins the rest, as the game does.
constexpr long long kSpinNs = 400000;

void PacedFrame(Screen& s, SDL_Texture* layer, int quads, Paced& p, long long& ready,
                long long& entered, long long& returned) {
  SDL_SetRenderTarget(s.renderer, p.target);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  for (int i = 0; i < quads; ++i) SDL_RenderCopy(s.renderer, layer, nullptr, nullptr);
  SDL_SetRenderTarget(s.renderer, nullptr);
  SDL_RenderClear(s.renderer);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
  const float scale = std::min(outW / 640.0f, outH / 480.0f);
  const SDL_FRect dst{(outW - 640 * scale) / 2, (outH - 480 * scale) / 2, 640 * scale, 480 * scale};
  SDL_RenderCopyF(s.renderer, p.target, nullptr, &dst);
  SDL_RenderFlush(s.renderer);
  if (s.glFinish) s.glFinish();
  // The deadlines lie on a 60 Hz grid; a frame later than a whole period starts it again.
  ready = Clock(CLOCK_MONOTONIC);
  const auto now = static_cast<double>(ready);
  p.deadline = p.started ? p.deadline + p.period : now;
  p.started = true;
  if (p.deadline + p.period < now) p.deadline = now;
  const auto deadline = static_cast<long long>(p.deadline);
  const long long wake = deadline - kSpinNs;
  if (wake > Clock(CLOCK_MONOTONIC)) {
    const timespec at{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
  }
  while (Clock(CLOCK_MONOTONIC) < deadline) {
  }
  entered = Clock(CLOCK_MONOTONIC);
  SDL_RenderPresent(s.renderer);
  returned = Clock(CLOCK_MONOTONIC);
  // Any window's events must be read, or the window manager takes it for hung.
  SDL_PumpEvents();
}

void ReportTimes(const char* key, const std::vector<long long>& ns) {
  std::printf("bench %s", key);
  for (long long t : ns) std::printf(" %lld", t);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  Screen s;
  if (mode != "first-frame" && mode != "quads" && mode != "idle" && mode != "paced") {
    std::fprintf(stderr, "usage: bench_floor first-frame | quads N FRAMES | idle | paced N WARMUP FRAMES\n");
    return 2;
  }
  if (!Open(s)) {
    std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
    return 1;
  }
  if (mode == "first-frame") {
    Frame(s, nullptr, 0);
    Report("first_frame", static_cast<double>(Clock(CLOCK_MONOTONIC)));
  } else if (mode == "quads") {
    const int quads = argc > 2 ? std::atoi(argv[2]) : 6;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
    SDL_Texture* layer = Layer(s.renderer);
    if (!layer) return 1;
    for (int i = 0; i < 30; ++i) Frame(s, layer, quads);  // warm-up
    std::vector<double> cpu, wall;
    for (int i = 0; i < frames; ++i) {
      const long long c0 = Clock(CLOCK_PROCESS_CPUTIME_ID), w0 = Clock(CLOCK_MONOTONIC);
      Frame(s, layer, quads);
      cpu.push_back(static_cast<double>(Clock(CLOCK_PROCESS_CPUTIME_ID) - c0) / 1e6);
      wall.push_back(static_cast<double>(Clock(CLOCK_MONOTONIC) - w0) / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    Report("frame_cpu_ms", cpu[cpu.size() / 2]);
    Report("frame_wall_ms", wall[wall.size() / 2]);
  } else if (mode == "paced") {
    const int quads = argc > 2 ? std::atoi(argv[2]) : 6;
    const int warmup = argc > 3 ? std::atoi(argv[3]) : 180;
    const int frames = argc > 4 ? std::atoi(argv[4]) : 601;
    SDL_Texture* layer = Layer(s.renderer);
    Paced p;
    p.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 640, 480);
    if (!layer || !p.target) return 1;
    SDL_SetTextureScaleMode(p.target, SDL_ScaleModeLinear);
    const auto n = static_cast<std::size_t>(frames);
    std::vector<long long> ready(n), entered(n), returned(n);
    long long at = 0, in = 0, out = 0;
    for (int i = 0; i < warmup; ++i) PacedFrame(s, layer, quads, p, at, in, out);
    for (std::size_t i = 0; i < n; ++i) PacedFrame(s, layer, quads, p, ready[i], entered[i], returned[i]);
    ReportTimes("ready", ready);
    ReportTimes("entered", entered);
    ReportTimes("returned", returned);
  } else {
    SDL_Texture* layer = Layer(s.renderer);
    if (!layer) return 1;
    Frame(s, layer, 6);
    usleep(300000);
    Report("rss_mib", static_cast<double>(ResidentKiB()) / 1024.0);
  }
  std::fflush(stdout);
  SDL_DestroyRenderer(s.renderer);
  SDL_DestroyWindow(s.window);
  SDL_Quit();
  return 0;
}
