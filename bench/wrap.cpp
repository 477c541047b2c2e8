// Link-time seams. bench/CMakeLists.txt links the bench with --wrap=SYMBOL for the operations
// below, so the calls the game's own code makes to them land here first; __real_SYMBOL is the
// platform's definition. The game and the platform are timed as they are, without a change.
#include <memory>
#include <string>

#include "bench/bench.h"
#include "platform/platform.h"

namespace bench {
Probes& P() {
  static Probes probes;
  return probes;
}
}  // namespace bench

namespace {

struct Timer {
  std::int64_t& total;
  std::int64_t start = bench::WallNs();
  explicit Timer(std::int64_t& t) : total(t) {}
  ~Timer() { total += bench::WallNs() - start; }
};

}  // namespace

// The wrappers must carry the platform's mangled names, so they are declared extern "C" though some
// return C++ types; the calling convention is the same.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// platform::Flip(int)
void __real__ZN8platform4FlipEi(int sync);
void __wrap__ZN8platform4FlipEi(int sync) {
  bench::Probes& p = bench::P();
  if (p.flips++ == 0) p.firstFlipEnterNs = bench::WallNs();
  if (p.beforeFlip) p.beforeFlip();
  __real__ZN8platform4FlipEi(sync);
  if (p.afterFlip) p.afterFlip();
}

// platform::Graphics(int, int, int, int, int)
void __real__ZN8platform8GraphicsEiiiii(int w, int h, int depth, int hertz, int flags);
void __wrap__ZN8platform8GraphicsEiiiii(int w, int h, int depth, int hertz, int flags) {
  Timer t(bench::P().graphicsNs);
  __real__ZN8platform8GraphicsEiiiii(w, h, depth, hertz, flags);
}

// platform::LoadImage(std::string const&, int)
platform::Image __real__ZN8platform9LoadImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& url, int flags);
platform::Image __wrap__ZN8platform9LoadImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& url, int flags) {
  bench::P().images++;
  Timer t(bench::P().imageNs);
  return __real__ZN8platform9LoadImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(url, flags);
}

// platform::LoadAnimImage(std::string const&, int, int, int, int, int)
platform::Image
__real__ZN8platform13LoadAnimImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiiiii(
    const std::string& url, int w, int h, int first, int count, int flags);
platform::Image
__wrap__ZN8platform13LoadAnimImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiiiii(
    const std::string& url, int w, int h, int first, int count, int flags) {
  bench::P().images++;
  Timer t(bench::P().imageNs);
  return __real__ZN8platform13LoadAnimImageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiiiii(
      url, w, h, first, count, flags);
}

// platform::LoadSound(std::string const&, int)
platform::Sound __real__ZN8platform9LoadSoundERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& url, int flags);
platform::Sound __wrap__ZN8platform9LoadSoundERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& url, int flags) {
  bench::Probes& p = bench::P();
  const std::int64_t start = bench::WallNs();
  platform::Sound s =
      __real__ZN8platform9LoadSoundERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(url, flags);
  const std::int64_t took = bench::WallNs() - start;
  if (p.sounds++ == 0) p.firstSoundNs = took;
  p.soundNs += took;
  return s;
}

// platform::JoyCount()
int __real__ZN8platform8JoyCountEv();
int __wrap__ZN8platform8JoyCountEv() {
  Timer t(bench::P().joyCountNs);
  return __real__ZN8platform8JoyCountEv();
}

}  // extern "C"
