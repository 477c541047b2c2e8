// The benchmarks' floor: the least an SDL2 program on the game's renderer path (SDL's OpenGL
// renderer, draw batching on, a 640 x 480 full-screen-desktop window) does to put the same work
// on the screen. It prints "bench KEY VALUE" lines for the bench that runs it.
//
//   bench_floor first-frame          presents one black frame (the game's first) and ends
//   bench_floor quads N FRAMES       FRAMES frames of N full-screen textured blended quads
//   bench_floor idle                 one frame of six quads, then idle for a memory reading
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  Screen s;
  if (mode != "first-frame" && mode != "quads" && mode != "idle") {
    std::fprintf(stderr, "usage: bench_floor first-frame | quads N FRAMES | idle\n");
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
