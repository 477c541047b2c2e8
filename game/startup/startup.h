#pragma once
// The start-up: registers the embedded files, then fills each module's state in a fixed order
// (its files first, then its lists, channels and arrays), ending with the joystick discovery.
// Opens no display.
#include <string_view>

namespace quillon {

struct Quillon;
struct Asset;

// Registers every file of the asset table in catalogue order.
void RegisterFiles();
// Everything after the registration, through the joystick discovery.
void InitialiseVariables(Quillon& g);
// Both, in order: the whole start-up.
void Startup(Quillon& g);

// One row's load into its variable; by file name for the tests that load only what they need.
void LoadAsset(Quillon& g, const Asset& asset);
void LoadAsset(Quillon& g, std::string_view file);

}  // namespace quillon
