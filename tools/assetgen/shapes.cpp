#include "common.h"

namespace assetgen {

void MakeShapes(const std::string& /*outDir*/) {}

}  // namespace assetgen
