#!/usr/bin/env python3
"""The real quillon binary when the machine lets it down.

- No display: with DISPLAY unset, and with a video driver that does not exist, the program says
  so on standard error and ends with a non-zero status instead of running blind.
- No audio device (an audio driver that does not exist), in a real X window (Xvfb + openbox): the
  game runs silent and plays on: intro, menu, a match with the ball moving, Exit, status 0.
- A window close (wmctrl asks the window manager to close the window) in the middle of a match
  ends the program with status 0.

usage: faults.py QUILLON_BINARY OUTPUT_DIR
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import run_script  # noqa: E402


def no_display(run):
    """Both ways of having no display: the process must end by itself, non-zero, and say why."""
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    base["SDL_AUDIODRIVER"] = "dummy"
    cases = [("DISPLAY unset", dict(base)),
             ("a video driver that does not exist", dict(base, DISPLAY=run.env["DISPLAY"],
                                                         SDL_VIDEODRIVER="no-such-driver"))]
    for what, env in cases:
        try:
            p = subprocess.run([run.binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=20)
        except subprocess.TimeoutExpired:
            run.check(False, f"with {what} the program ends", "an end within 20 s", "still running")
            continue
        err = p.stderr.decode(errors="replace").strip()
        run.check(p.returncode != 0, f"with {what} the status is non-zero", "non-zero", p.returncode)
        run.check("display" in err.lower(), f"with {what} standard error says so",
                  "a message naming the display", repr(err[:200]))


def to_match(run, prefix):
    """From the intro to the start of a one-player, 7-point match."""
    time.sleep(0.3)
    run.key("space")  # skip the intro
    time.sleep(1.3)
    menu = run.shot(f"{prefix}-menu")
    run.key("space")  # one player
    time.sleep(0.6)
    run.key("space")  # 7 points
    return menu, time.monotonic()


def changed(a, b):
    """Coloured pixels of the field that differ between two shots: the ball and its trail move,
    the white stars are left out, and so are the paddles and the score and clock above."""
    n = 0
    for y in range(100, 430):
        for x in range(60, 580):
            pa, pb = a.px(x, y), b.px(x, y)
            if sum(abs(i - j) for i, j in zip(pa, pb)) > 150 and \
                    (max(pa) - min(pa) > 80 or max(pb) - min(pb) > 80):
                n += 1
    return n


def no_audio(run):
    env = dict(run.env, SDL_AUDIODRIVER="no-such-driver")
    game = run.start_game(env)
    intro = run.shot("noaudio-intro")
    menu, t_match = to_match(run, "noaudio")
    time.sleep(max(0.0, t_match + 4.0 - time.monotonic()))  # play is released about 3.5 s in
    a = run.shot("noaudio-play-a")
    time.sleep(0.3)
    b = run.shot("noaudio-play-b")
    run.key("Escape")
    time.sleep(0.5)
    p1 = run.shot("noaudio-pause-a")
    time.sleep(0.3)
    p2 = run.shot("noaudio-pause-b")
    run.key("space")  # back to the main menu
    time.sleep(0.6)
    run.exit_from_main_menu()
    run.expect_end(game, "without audio the game still ends by Exit with status 0", 10)
    err = game.stderr.read().decode(errors="replace") if game.stderr else ""
    run.check_intro_and_title(intro, menu, "without audio ")
    moving, still = changed(a, b), changed(p1, p2)
    run.check(moving > 300 and still < moving / 4, "without audio the ball is in play",
              "> 300 coloured pixels changed in 0.3 s of play, a quarter of that paused",
              f"{moving} in play, {still} paused", b)
    run.check("Assertion" not in err and "runtime error" not in err, "without audio nothing is reported",
              "a quiet standard error", repr(err[:200]))


def window_close(run):
    env = dict(run.env, SDL_AUDIODRIVER="dummy")
    game = run.start_game(env)
    _, t_match = to_match(run, "close")
    time.sleep(max(0.0, t_match + 4.5 - time.monotonic()))
    a = run.shot("close-in-play-a")
    time.sleep(0.3)
    b = run.shot("close-in-play-b")
    t_close = time.monotonic()
    r = subprocess.run(["wmctrl", "-c", "Quillon"], env=run.env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=5)
    run.check(r.returncode == 0, "wmctrl finds the game's window", "status 0", r.returncode)
    moving = changed(a, b)
    run.check(moving > 300, "the match was in play before the close",
              "> 300 coloured pixels changed in 0.3 s", moving, b)
    ended = run.expect_end(game, "a window close ends the program with status 0", 5)
    if ended is not None:
        took = ended - t_close
        run.check(took < 2.0, "it ends promptly", "< 2 s after the close", f"{took:.2f} s")


def main():
    return run_script(__doc__, "faults", [no_display, no_audio, window_close], "wmctrl")


if __name__ == "__main__":
    sys.exit(main())
