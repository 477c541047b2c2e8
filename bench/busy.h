#pragma once
// The busy match frame the frame and pacing benchmarks hold the game in.
#include <string>

#include "game/flow/Quillon.h"

namespace bench {

// Lights the busy state for the coming frame k: five live waves, a full trail, both star layers,
// the READY card (unless `without` is "card"; no waves if it is "waves") and the clock.
void HoldBusy(quillon::Quillon& g, int k, const std::string& without);
// Presses Space through the intro and the two menus (1 player, 7 points), one press every other
// frame, until the match runs; called from the frame hook.
void SteerToMatch(quillon::Quillon& g, int frame, bool& down);

}  // namespace bench
