#include "game/flow/menus.h"

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

void MoverCursor(Quillon& g, int& opcion, int& pausa, int count) {
  // The key is asked first; the axis (which also samples the joystick port) only when it is up.
  if (KeyDown(KEY_RIGHT) || JoyX(0) == 1.0f) {
    if (pausa < MilliSecs()) {
      pausa = MilliSecs() + MenuRepeat;
      opcion += 1;
      PlaySound(g.sonido.menus);
    }
    if (opcion > count) opcion = 1;
  }
  // Both directions share the deadline, so with both held only the increase moves.
  if (KeyDown(KEY_LEFT) || JoyX(0) == -1.0f) {
    if (pausa < MilliSecs()) {
      pausa = MilliSecs() + MenuRepeat;
      opcion -= 1;
      PlaySound(g.sonido.menus);
    }
    if (opcion < 1) opcion = count;
  }
}

bool Confirmado() {
  // A Space pressed together with a button press stays counted for the next screen.
  if (JoyHit(0, 0) != 0) return true;
  return KeyHit(KEY_SPACE) != 0;
}

// ---- Main menu

Tmenu::Tmenu() { pausa = MilliSecs() + MenuDelayAtCreation; }

void Tmenu::Update(Quillon& g) { MoverCursor(g, opcion, pausa, 3); }

void Tmenu::DibujarMenuPrincipal(Quillon& g) {
  DrawImage(g.IplayerOFF, 70, 320, 0);
  DrawImage(g.IIplayerOFF, 240, 320, 0);
  DrawImage(g.ExitOff, 410, 320, 0);
  LogoKivarLumosine(g);
}

void Tmenu::MenuSeleccionado(Quillon& g) {
  switch (opcion) {
    case OpcionMenuUnJugador:
      DrawImage(g.IplayerON, 70, 320, 0);
      dibujar1player(g);
      break;
    case OpcionMenuDosJugadores:
      DrawImage(g.IIplayerON, 240, 320, 0);
      dibujar2player(g);
      break;
    case OpcionMenuSalir:
      DrawImage(g.ExitOn, 410, 320, 0);
      dibujarAdios(g);
      break;
    default:
      break;
  }
  if (!Confirmado()) return;
  PlaySound(g.sonido.enter);
  // The set-up puts opcion back to 1; the option chosen is the one read before it.
  switch (opcion) {
    case OpcionMenuUnJugador:
      iniciarJuego(g);
      g.seleccion = SeleccionMenuNivel;
      g.Nplayers = NplayersUnJugador;
      break;
    case OpcionMenuDosJugadores:
      iniciarJuego(g);
      g.seleccion = SeleccionMenuNivel;
      g.Nplayers = NplayersDosJugadores;
      break;
    case OpcionMenuSalir:
      g.salir = 1;
      break;
    default:
      break;
  }
}

// ---- Match-length menu

Tminivel::Tminivel() { pausa = MilliSecs() + MenuDelayAtCreation; }

void Tminivel::update(Quillon& g) { MoverCursor(g, opcion, pausa, 5); }

void Tminivel::dibujarNivelPrincipal(Quillon& g) {
  DrawImage(g.M7Off, 145, 190, 0);
  DrawImage(g.M15Off, 235, 190, 0);
  DrawImage(g.M21Off, 325, 190, 0);
  DrawImage(g.infoff, 415, 190, 0);
  DrawImage(g.backoff, 240, 280, 0);
  LogoKivarLumosine(g);
}

void Tminivel::NivelSeleccionado(Quillon& g) {
  switch (opcion) {
    case OpcionNivelSiete: DrawImage(g.M7On, 145, 190, 0); break;
    case OpcionNivelQuince: DrawImage(g.M15On, 235, 190, 0); break;
    case OpcionNivelVeintiuno: DrawImage(g.M21On, 325, 190, 0); break;
    case OpcionNivelInfinito: DrawImage(g.infon, 415, 190, 0); break;
    case OpcionNivelVolver: DrawImage(g.backon, 240, 280, 0); break;
    default: break;
  }
  if (!Confirmado()) return;
  switch (opcion) {
    case OpcionNivelSiete:
      g.seleccion = SeleccionJuego;
      g.Tantos = 7;
      break;
    case OpcionNivelQuince:
      g.seleccion = SeleccionJuego;
      g.Tantos = 15;
      break;
    case OpcionNivelVeintiuno:
      g.seleccion = SeleccionJuego;
      g.Tantos = 21;
      break;
    case OpcionNivelInfinito:
      g.seleccion = SeleccionJuego;
      g.Tantos = UnlimitedTarget;
      break;
    case OpcionNivelVolver:
      g.seleccion = SeleccionMenuPrincipal;
      break;
    default:
      break;
  }
}

// ---- Pause menu

Tpausar::Tpausar() { pausa = MilliSecs() + MenuDelayAtCreation; }

// With two options every move, either way, lands on the other one.
void Tpausar::update(Quillon& g) { MoverCursor(g, opcion, pausa, 2); }

void Tpausar::dibujarNivelPrincipal(Quillon& g) {
  DrawImage(g.backoff, 64, 240, 0);
  DrawImage(g.seguirOff, 384, 240, 0);
}

void Tpausar::NivelSeleccionado(Quillon& g) {
  switch (opcion) {
    case OpcionPausaVolver: DrawImage(g.backon, 64, 240, 0); break;
    case OpcionPausaContinuar: DrawImage(g.seguirOn, 384, 240, 0); break;
    default: break;
  }
  if (!Confirmado()) return;
  switch (opcion) {
    case OpcionPausaVolver:
      // The main loop leaves the match in the next frame; both flags stay up until the next set-up.
      g.abandono = 1;
      break;
    case OpcionPausaContinuar:
      g.pausarjuego = 0;
      g.abandono = 0;
      break;
    default:
      break;
  }
}

}  // namespace quillon
