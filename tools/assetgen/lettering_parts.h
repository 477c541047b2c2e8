#pragma once
// The groups of pictures the lettering makes; each writes its files below outDir.
#include <string>

namespace assetgen::lettering {

void MakeTitle(const std::string& outDir);     // gfx2/titulo.png
void MakeCaptions(const std::string& outDir);  // gfx/for1player, for2players, forescape, forsystem
void MakeIntro(const std::string& outDir);     // gfx2/kivar, lumosine, games
void MakeCards(const std::string& outDir);     // gfx2/ready, start
void MakeOptions(const std::string& outDir);   // the lit and unlit menu options
void MakeLabels(const std::string& outDir);    // winner plaque, side labels, banners

}  // namespace assetgen::lettering
