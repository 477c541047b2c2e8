#pragma once
// The committed pictures as the asset tests read them, each file decoded once per test program:
// many tests look at the same few pictures.
#include <map>
#include <string>

#include "assets/asset_png.h"

namespace asset_png {

inline const Image& Picture(const std::string& name) {
  static std::map<std::string, Image> cache;  // a map: references stay valid as it grows
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, Load(name)).first;
  return it->second;
}

}  // namespace asset_png
