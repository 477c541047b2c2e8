#pragma once
// The start-up: registers the embedded files, then gives every source file's variables their
// initial values in the fixed order, ending with the joystick discovery. Opens no display.
namespace quillon {

struct Quillon;

// Registers the catalogue's 71 embedded files in catalogue order.
void RegistrarArchivos();
// Everything after the registration (the platform's set-up through the joystick discovery).
void IniciarVariables(Quillon& g);
// Both, in order: the whole start-up.
void Startup(Quillon& g);

}  // namespace quillon
