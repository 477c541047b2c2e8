#!/usr/bin/env python3
"""Every way a player ends the real quillon binary, many times over, with the sound thread running.

Each run plays on a real X screen (Xvfb + openbox, keys through xdotool) with SDL's dummy or disk
audio driver, both of which mix on a thread of their own, and ends in one of three ways:

- exit:   the intro skipped, Left to Exit, Space; the process ends after its 800 ms wait;
- close:  a one-player match started, then the window manager closes the window (wmctrl);
- sigterm: a one-player match started, then SIGTERM, which the game takes as a quit request.

Every run must end by itself, promptly, with status 0 and nothing on standard error. Screens run
side by side to keep the whole bounded.

usage: exits.py QUILLON_BINARY OUTPUT_DIR [RUNS_PER_WAY] [SCREENS]
"""
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Session, tools_status  # noqa: E402

# Longest wait for the end after the last key, close or signal (the Exit path waits 800 ms).
# (xdotool returns a little after the key went out, hence 0.6 s for the 800 ms wait.)
PROMPT = {"exit": (0.6, 4.0), "close": (0.0, 3.0), "sigterm": (0.0, 3.0)}


def one_run(s, way, n, out):
    env = dict(s.env)
    if n % 2:
        env.update({"SDL_AUDIODRIVER": "disk",
                    "SDL_DISKAUDIOFILE": os.path.join(out, f"{way}-{n}.raw")})
    else:
        env["SDL_AUDIODRIVER"] = "dummy"
    game = s.start_game(env)
    time.sleep(0.3)
    s.key("space")  # skip the intro
    time.sleep(1.3)
    if way == "exit":
        s.move_to_exit(game)
        s.key("space")
    else:
        s.key("space")  # one player
        time.sleep(0.6)
        s.key("space")  # 7 points
        time.sleep(1.0)
        if game.poll() is not None:
            raise Failure(f"{way} {n}: the game ended before the match, status {game.returncode}")
        if way == "close":
            subprocess.run(["wmctrl", "-c", "Quillon"], env=s.env, timeout=5, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            game.send_signal(signal.SIGTERM)
    t_end = time.monotonic()
    lo, hi = PROMPT[way]
    try:
        _, err = game.communicate(timeout=10)
        took = time.monotonic() - t_end
    except subprocess.TimeoutExpired:
        s.check(False, f"{way} {n} ends", "an end within 10 s", "still running")
        return
    # The disk driver announces itself on standard error; anything else there is a fault.
    err = "\n".join(line for line in err.decode(errors="replace").splitlines()
                     if not line.startswith(("CRITICAL: You are using the SDL disk",
                                             "CRITICAL:  Writing to file"))).strip()
    if "SDL_DISKAUDIOFILE" in env and os.path.exists(env["SDL_DISKAUDIOFILE"]):
        os.remove(env["SDL_DISKAUDIOFILE"])
    s.check(game.returncode == 0 and lo <= took <= hi and not err,
            f"{way} {n} ({env['SDL_AUDIODRIVER']}) ends cleanly",
            f"status 0 within {lo}..{hi} s, quiet standard error",
            f"status {game.returncode} after {took:.2f} s{', ' + repr(err[:300]) if err else ''}")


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
    screens = int(sys.argv[4]) if len(sys.argv) > 4 else max(2, min(6, (os.cpu_count() or 2) // 2))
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
