#pragma once
// Ball-direction flags, kept across goals and matches.

namespace quillon {

struct Mdireccion {
  int horizontal = 0;  // a centre-band hit arms the flat return
  int daleangulo = 0;  // the flat return arms the steep boost
  int acambiar = 0;    // paddle hits of both paddles since the program started
};

}  // namespace quillon
