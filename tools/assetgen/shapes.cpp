/*
 * Runs each shapes picture maker in turn; each writes its own files under outDir.
 */
#include "common.h"
#include "shapes_parts.h"

namespace assetgen {

void MakeShapes(const std::string& outDir) {
  shapes::MakeDigits(outDir);
  shapes::MakeStar(outDir);
  shapes::MakeWaves(outDir);
  shapes::MakeReadyGlow(outDir);
  shapes::MakeColon(outDir);
  shapes::MakeTrailSphere(outDir);
  shapes::MakeField(outDir);
  shapes::MakePaddles(outDir);
  shapes::MakeBall(outDir);
}

}  // namespace assetgen
