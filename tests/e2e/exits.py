#!/usr/bin/env python3
"""Every way a player ends the real quillon binary, many times over, with the sound thread running.

Each run plays on a real X screen (Xvfb + openbox, keys through xdotool) with SDL's dummy or disk
audio driver, both of which mix on a thread of their own, and ends in one of three ways:

- exit:   the intro skipped, Right to Exit, Space; the process ends after its 800 ms wait;
- close:  a one-player match started, then the window manager closes the window (wmctrl);
- sigterm: a one-player match started, then SIGTERM, which the game takes as a quit request.

Every run must end by itself, promptly, with status 0 and nothing on standard error; each key
waits for the screen of the one before. Screens run side by side to keep the whole bounded.

usage: exits.py QUILLON_BINARY OUTPUT_DIR [RUNS_PER_WAY] [SCREENS]
"""
import glob
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import WAIT, Failure, Session, tools_status  # noqa: E402

# How soon after the confirm, close or signal each way must end, on a quiet machine: the Exit path
# waits 800 ms first. The upper bound grows by how late the game's frames came just before.
PROMPT = {"exit": (0.8, 4.0), "close": (0.0, 3.0), "sigterm": (0.0, 3.0)}


def one_run(s, way, n, out):
    env = dict(s.env)
    if n % 2:
        env.update({"SDL_AUDIODRIVER": "disk",
                    "SDL_DISKAUDIOFILE": os.path.join(out, f"{way}-{n}.raw")})
    else:
        env["SDL_AUDIODRIVER"] = "dummy"
    game = s.start_game(env)
    prefix = f"{way}-{n}-"  # its shots, kept only should it fail
    if way == "exit":
        s.skip_intro(game, prefix, look=False)
        sent = s.exit_by_menu(game, prefix)
    else:
        s.to_match(game, prefix, look=False)
        sent = time.monotonic()
        if way == "close":
            subprocess.run(["wmctrl", "-c", "Quillon"], env=s.env, timeout=WAIT, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            game.send_signal(signal.SIGTERM)
    lo, hi = PROMPT[way]
    hi += s.lag
    try:
        _, err = game.communicate(timeout=WAIT)
        took = time.monotonic() - sent
    except subprocess.TimeoutExpired:
        s.check(False, f"{way} {n} ends", f"an end within {WAIT:.0f} s", "still running")
        return
    # The disk driver announces itself on standard error; anything else there is a fault.
    err = "\n".join(line for line in err.decode(errors="replace").splitlines()
                     if not line.startswith(("CRITICAL: You are using the SDL disk",
                                             "CRITICAL:  Writing to file"))).strip()
    if "SDL_DISKAUDIOFILE" in env and os.path.exists(env["SDL_DISKAUDIOFILE"]):
        os.remove(env["SDL_DISKAUDIOFILE"])
    ok = game.returncode == 0 and lo <= took <= hi and not err
    s.check(ok, f"{way} {n} ({env['SDL_AUDIODRIVER']}) ends cleanly",
            f"status 0 within {lo}..{hi:.2f} s ({s.lag:.2f} s for its last key to show), "
            "quiet standard error",
            f"status {game.returncode} after {took:.2f} s{', ' + repr(err[:300]) if err else ''}")
    if ok:
        for shot in glob.glob(os.path.join(out, glob.escape(prefix) + "*.png")):
            os.remove(shot)


def screen(binary, out, jobs, results):
    s = Session(binary, out)
    try:
        s.start_x()
        for way, n in jobs:
            try:
                one_run(s, way, n, out)
            except (Failure, subprocess.SubprocessError) as e:
                s.check(False, f"{way} {n} runs", "no failure", e)
            finally:
                s.end_games()
    except Failure as e:
        s.check(False, "the X screen starts", "Xvfb and openbox", e)
    finally:
        s.close()
    results.extend(s.checks)


def main():
    if len(sys.argv) not in (3, 4, 5):
        print(__doc__)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    # By the cores this process may use (taskset narrows them), not all the machine has.
    cores = len(os.sched_getaffinity(0))
    screens = int(sys.argv[4]) if len(sys.argv) > 4 else max(2, min(6, cores // 2))
    status = tools_status("wmctrl")
    if status is not None:
        return status
    os.makedirs(out, exist_ok=True)
    jobs = [(way, n) for n in range(runs) for way in ("exit", "close", "sigterm")]
    results = []
    start = time.monotonic()
    threads = [threading.Thread(target=screen, args=(binary, out, jobs[i::screens], results))
               for i in range(screens)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    failed = results.count(False)
    print(f"exits: {len(results) - failed} of {len(jobs)} runs ended cleanly on {screens} screens "
          f"in {time.monotonic() - start:.0f} s")
    return 1 if failed or len(results) != len(jobs) else 0


if __name__ == "__main__":
    sys.exit(main())
