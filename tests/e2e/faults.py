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
from xsession import (FIELD, NOT_BALL, PAUSE, TITLE, WAIT, Sight, ball_red, changed,  # noqa: E402
                      play_released, run_script, wait_for)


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
                               timeout=WAIT)
        except subprocess.TimeoutExpired:
            run.check(False, f"with {what} the program ends", f"an end within {WAIT:.0f} s",
                      "still running")
            continue
        err = p.stderr.decode(errors="replace").strip()
        run.check(p.returncode != 0, f"with {what} the status is non-zero", "non-zero", p.returncode)
        run.check("display" in err.lower(), f"with {what} standard error says so",
                  "a message naming the display", repr(err[:200]))


# Pixels of the ball's red that differ between two shots: a ball that moved (in its 40 to 80 red
# pixels, by its spin) and one that stood still, when nothing else in the field is of its red.
MOVED, STILL = 40, 15


def star(r, g, b):
    return min(r, g, b) >= 140


def moved(a, b):
    """Pixels of the field in the ball's red in one shot and not in the other: where the ball
    moved."""
    return changed(a, b, FIELD, ball_red, NOT_BALL)


def in_play(run, game, match, prefix):
    """Two shots of the ball in play, the second once it has moved on from the first."""
    a = run.shoot(f"{prefix}-play-a", play_released(match), game=game)

    def test(shot):
        n = moved(a, shot)
        return n > MOVED, n
    moves = Sight("the ball moves", f"> {MOVED} of its red pixels moved", test)
    return a, run.shoot(f"{prefix}-play-b", moves, game=game)


def paused(run, game, prefix):
    """Escape, then shots of the pause menu until two in a row show the stars moved on (frames
    came) and the ball's red where it was: a wave burst from before the pause plays on in it, and
    dies away. Answers that pair."""
    names = [f"{prefix}-pause-a", f"{prefix}-pause-b"]
    pair = [run.press("Escape", names[0], PAUSE, game=game)]

    def look():
        run.alive(game, "the ball to stand still")
        shot = run.shot(names[len(pair) % 2])
        stars, red = changed(pair[-1], shot, FIELD, star), moved(pair[-1], shot)
        if stars > 20:
            pair.append(shot)
        return stars > 20 and red < STILL, \
            f"{stars} star pixels and {red} of the ball's red changed [{shot.path}]"
    wait_for(look, "paused, the ball stands still while the stars move on: expected > 20 star "
                   f"pixels and < {STILL} red changed between two shots")
    return pair[-2], pair[-1]


def no_audio(run):
    env = dict(run.env, SDL_AUDIODRIVER="no-such-driver")
    game = run.start_game(env)
    intro, menu, match = run.to_match(game, "noaudio-")
    a, b = in_play(run, game, match, "noaudio")
    p1, p2 = paused(run, game, "noaudio")
    run.press("space", "noaudio-menu-again", TITLE, game=game)  # back to the main menu
    run.exit_by_menu(game, "noaudio-")
    run.expect_end(game, "without audio the game still ends by Exit with status 0")
    err = game.stderr.read().decode(errors="replace") if game.stderr else ""
    run.check_intro_and_title(intro, menu, "without audio ")
    moving, still = moved(a, b), moved(p1, p2)
    run.check(moving > MOVED and still < STILL, "without audio the ball is in play",
              f"> {MOVED} of its red pixels moved in play, < {STILL} paused while the stars "
              "moved on", f"{moving} in play, {still} paused", p2)
    run.check("Assertion" not in err and "runtime error" not in err, "without audio nothing is reported",
              "a quiet standard error", repr(err[:200]))


def window_close(run):
    env = dict(run.env, SDL_AUDIODRIVER="dummy")
    game = run.start_game(env)
    a, b = in_play(run, game, run.to_match(game, "close-")[2], "close")
    t_close = time.monotonic()
    r = subprocess.run(["wmctrl", "-c", "Quillon"], env=run.env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=WAIT)
    run.check(r.returncode == 0, "wmctrl finds the game's window", "status 0", r.returncode)
    moving = moved(a, b)
    run.check(moving > MOVED, "the match was in play before the close",
              f"> {MOVED} of the ball's red pixels moved", moving, b)
    ended = run.expect_end(game, "a window close ends the program with status 0")
    if ended is not None:
        # Later by at most how late the game's frames came just before.
        took, most = ended - t_close, 2.0 + run.lag
        run.check(took < most, "it ends promptly",
                  f"< {most:.2f} s after the close (2 s, and {run.lag:.2f} s its last key took "
                  "to show)", f"{took:.2f} s")


def main():
    return run_script(__doc__, "faults", [no_display, no_audio, window_close], "wmctrl")


if __name__ == "__main__":
    sys.exit(main())
