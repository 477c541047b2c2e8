#include "game/flow/menus.h"

#include <utility>

namespace quillon {

using namespace platform;

OptionMenu::OptionMenu(std::vector<MenuOption> options)
    : pausa(MilliSecs() + kMenuDelayAtCreation), options(std::move(options)) {}

void OptionMenu::Update(const Sound& menus) {
  const int count = static_cast<int>(options.size());
  // The key is asked first; the axis (which also samples the joystick port) only when it is up.
  if (KeyDown(KEY_RIGHT) || JoyX(0) == 1.0f) {
    if (pausa < MilliSecs()) {
      pausa = MilliSecs() + kMenuRepeat;
      opcion += 1;
      PlaySound(menus);
    }
    if (opcion > count) opcion = 1;
  }
  // Both directions share the deadline, so with both held only the increase moves; with two
  // options every move, either way, lands on the other one.
  if (KeyDown(KEY_LEFT) || JoyX(0) == -1.0f) {
    if (pausa < MilliSecs()) {
      pausa = MilliSecs() + kMenuRepeat;
      opcion -= 1;
      PlaySound(menus);
    }
    if (opcion < 1) opcion = count;
  }
}

void OptionMenu::DrawOptions() const {
  for (const MenuOption& o : options) DrawImage(o.off, o.x, o.y, 0);
}

void OptionMenu::DrawHighlight(const Logotitulo& banners) const {
  if (opcion < 1 || opcion > static_cast<int>(options.size())) return;
  const MenuOption& o = options[static_cast<std::size_t>(opcion - 1)];
  DrawImage(o.on, o.x, o.y, 0);
  if (o.caption != nullptr) o.caption(banners);
}

bool OptionMenu::Confirmed() const {
  // A Space pressed together with a button press stays counted for the next screen.
  if (JoyHit(0, 0) != 0) return true;
  return KeyHit(KEY_SPACE) != 0;
}

}  // namespace quillon
