#pragma once
// The picture makers of the shapes part; each writes its files below the output folder.
#include <string>

namespace assetgen::shapes {

void MakeStar(const std::string& outDir);
void MakeDigits(const std::string& outDir);
void MakeColon(const std::string& outDir);
void MakeWaves(const std::string& outDir);
void MakeTrailSphere(const std::string& outDir);
void MakeReadyGlow(const std::string& outDir);
void MakeField(const std::string& outDir);
void MakePaddles(const std::string& outDir);
void MakeBall(const std::string& outDir);

}  // namespace assetgen::shapes
