#pragma once
// The recipes of the game's eight recordings. Each returns its channels at its own rate, in
// full-scale units (1.0 is the largest 16-bit sample).
#include "sounds_dsp.h"

namespace assetgen::sounds {

struct Recording {
  int rate = 44100;
  std::vector<dsp::Signal> channels;
};

Recording PaddleHit();    // ping and pong: one recording for both paddles
Recording WallKnock();    // rebote
Recording GoalWhoop();    // gol
Recording MenuBell();     // menu
Recording ConfirmBlip();  // enter
Recording NeonHum();      // neon
Recording ReadyBeep();    // bonus3

}  // namespace assetgen::sounds
