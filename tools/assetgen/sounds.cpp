#include "common.h"

namespace assetgen {

void MakeSounds(const std::string& /*outDir*/) {}

}  // namespace assetgen
