#pragma once
// The drawing state in force (blend, alpha, scale), read whole so that a test of what a draw
// leaves behind compares it in one expectation and a failure shows all of it.
#include <ostream>

#include "platform/platform.h"

namespace quillon::testing {

struct DrawState {
  int blend = platform::ALPHABLEND;
  float alpha = 1;
  float scaleX = 1, scaleY = 1;

  bool operator==(const DrawState&) const = default;
};

inline DrawState CurrentDrawState() {
  DrawState s;
  s.blend = platform::GetBlend();
  s.alpha = platform::GetAlpha();
  platform::GetScale(s.scaleX, s.scaleY);
  return s;
}

inline void PrintTo(const DrawState& s, std::ostream* os) {
  const auto precision = os->precision(9);
  *os << "{blend " << s.blend << " alpha " << s.alpha << " scale (" << s.scaleX << ", "
      << s.scaleY << ")}";
  os->precision(precision);
}

}  // namespace quillon::testing
