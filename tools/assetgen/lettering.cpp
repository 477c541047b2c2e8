#include "common.h"

namespace assetgen {

void MakeLettering(const std::string& /*outDir*/) {}

}  // namespace assetgen
