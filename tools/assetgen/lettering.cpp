/*
 * Builds each group of lettering pictures in turn into outDir, then throws once if any picture
 * check failed, so every picture is written before the error.
 */
#include <stdexcept>

#include "common.h"
#include "lettering_draw.h"
#include "lettering_parts.h"

namespace assetgen {

void MakeLettering(const std::string& outDir) {
  lettering::MakeTitle(outDir);
  lettering::MakeCaptions(outDir);
  lettering::MakeIntro(outDir);
  lettering::MakeCards(outDir);
  lettering::MakeOptions(outDir);
  lettering::MakeLabels(outDir);
  if (lettering::Failures() > 0)
    throw std::runtime_error("lettering: " + std::to_string(lettering::Failures()) +
                             " picture checks failed (see above)");
}

}  // namespace assetgen
