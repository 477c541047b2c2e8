#!/usr/bin/env python3
"""The real quillon binary started on a machine that gives it little: in a real X window (Xvfb +
openbox) with SDL's dummy audio driver, whose mixer runs on a thread of its own.

- Short of memory: under a ladder of address-space limits (ulimit -v) each run either comes up
  (its window appears; SIGTERM then ends it with status 0) or ends by itself with status 1 and a
  message; none dies of a signal, none hangs.
- No session bus (DBUS_SESSION_BUS_ADDRESS unset, so libdbus tries to launch one): the window
  appears within a few seconds, and menu Exit ends the game with status 0, several times.
- Standard streams closed: the running game has /dev/null on descriptors 0, 1 and 2, not the
  files it opened first.

usage: startup.py QUILLON_BINARY OUTPUT_DIR
"""
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import INTRO, WAIT, Failure, run_script  # noqa: E402

# In MiB. Below about 90 the libraries or the first GL context do not fit; above that the X library
# refuses the GL context (X_GLXCreateContext BadValue) and ends the process itself. In the last
# few hundred MiB below what the game needs, Mesa's llvmpipe can crash inside glXCreateContext
# when one of its own allocations fails (SIGSEGV in swrast_dri.so, or "LLVM ERROR: Unable to
# allocate section memory"), and both the need and that band grow with llvmpipe's threads, one a
# core by default: with 8 the band was 800 MiB to 1.3 GiB for a game needing 1.5 GiB. That band is
# Mesa's, not ours, so the ladder runs llvmpipe on two threads (a need of about 0.8 GiB and no
# crash band seen) on every machine, stops MESA_BAND_MIB below the need measured here, and one rung
# above the need must come up.
LIMITS_MIB = [30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 450, 600, 700, 850, 1024]
LLVMPIPE_THREADS = "2"
MESA_BAND_MIB = 100
ABOVE_NEED_MIB = 256
# Runs side by side on the one screen.
PARALLEL = 4
# Without a bus the window shows in about a second on a quiet machine; this still tells a start
# held up waiting for a bus (libdbus waits 25 s for a reply) from one that is only slow.
NO_BUS_START = 20


def terminate(game):
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
        return None
    return game.returncode


def one_limit(s, binary, mib, results):
    env = dict(s.env, SDL_AUDIODRIVER="dummy", LP_NUM_THREADS=LLVMPIPE_THREADS)
    game = subprocess.Popen(["bash", "-c", f'ulimit -v {mib * 1024}; exec "$0"', binary], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # The pipes are read on threads, so that a full pipe never holds the game up.
    out = {}
    readers = [threading.Thread(target=lambda k=k, f=f: out.__setitem__(k, f.read()))
               for k, f in (("out", game.stdout), ("err", game.stderr))]
    for t in readers:
        t.start()
    up = s.window_up(game)
    status = terminate(game) if up or up is None else game.wait()
    for t in readers:
        t.join()
    said = (out["out"] + out["err"]).decode(errors="replace").strip()
    results[mib] = (up, status, said)


def address_space_needed(s, binary):
    """The game's peak address space in MiB, once up in a window without a limit."""
    game = subprocess.Popen([binary], env=dict(s.env, SDL_AUDIODRIVER="dummy", LP_NUM_THREADS=LLVMPIPE_THREADS),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    up = s.window_up(game)
    peak = None
    if up:
        s.shoot("need-intro", INTRO, game=game)  # into the intro: every thread started
        with open(f"/proc/{game.pid}/status") as f:
            for line in f:
                if line.startswith("VmPeak:"):
                    peak = int(line.split()[1]) // 1024
    status = terminate(game) if up or up is None else game.wait()
    if not up or peak is None:
        raise Failure(f"without a limit the game did not come up (status {status})")
    return peak


def memory_ladder(s, binary):
    need = address_space_needed(s, binary)
    limits = [mib for mib in LIMITS_MIB if mib <= need - MESA_BAND_MIB] + [need + ABOVE_NEED_MIB]
    print(f"  the game needs {need} MiB of address space; rungs {limits}", flush=True)
    results = {}
    for i in range(0, len(limits), PARALLEL):
        runs = [threading.Thread(target=one_limit, args=(s, binary, mib, results))
                for mib in limits[i:i + PARALLEL]]
        for t in runs:
            t.start()
        for t in runs:
            t.join()
    for mib in limits:
        up, status, said = results[mib]
        last = said.splitlines()[-1][:120] if said else ""
        if up is None:
            s.check(False, f"under {mib} MiB the game comes up or ends",
                    f"a window or an end in {WAIT:.0f} s",
                    f"neither (SIGTERM then: {status})")
        elif up:
            s.check(status == 0, f"under {mib} MiB the game comes up; SIGTERM ends it", "status 0", status)
        else:
            s.check(status == 1 and bool(said), f"under {mib} MiB the game stops cleanly",
                    "status 1 and a message", f"status {status}, {last!r}")
    s.check(results[need + ABOVE_NEED_MIB][0] is True, f"under {need + ABOVE_NEED_MIB} MiB, above its need, the game comes up",
            "a window", results[need + ABOVE_NEED_MIB][0])


def no_session_bus(s, binary, runs=3, seconds=NO_BUS_START):
    env = {k: v for k, v in s.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    env["SDL_AUDIODRIVER"] = "dummy"
    for n in range(runs):
        game = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        s.procs.append(game)  # ended with the step should it fail
        t0 = time.monotonic()
        up = s.window_up(game, seconds)
        took = time.monotonic() - t0
        s.check(up is True, f"without a session bus, run {n + 1}: the window appears",
                f"within {seconds} s", f"after {took:.1f} s" if up else ("an end" if up is False else "no window"))
        if not up:
            if up is None:
                terminate(game)
            continue
        s.focus_game(game)
        s.skip_intro(game, "nobus-", look=False)
        s.exit_by_menu(game, "nobus-")
        try:
            game.wait(timeout=WAIT)
            s.check(game.returncode == 0, f"without a session bus, run {n + 1}: Exit ends it", 0,
                    game.returncode)
        except subprocess.TimeoutExpired:
            s.check(False, f"without a session bus, run {n + 1}: Exit ends it",
                    f"an end in {WAIT:.0f} s",
                    f"still running (SIGTERM: {terminate(game)})")


def closed_streams(s, binary):
    env = dict(s.env, SDL_AUDIODRIVER="dummy", LP_NUM_THREADS=LLVMPIPE_THREADS)
    game = subprocess.Popen(["bash", "-c", 'exec "$0" <&- >&- 2>&-', binary], env=env)
    up = s.window_up(game)
    if not up:
        s.check(False, "with closed streams the game comes up", f"a window in {WAIT:.0f} s",
                "an end" if up is False else "no window")
        if up is None:
            terminate(game)
        return
    for fd in (0, 1, 2):
        try:
            target = os.readlink(f"/proc/{game.pid}/fd/{fd}")
        except OSError as e:
            target = f"nothing ({e.strerror})"
        s.check(target == "/dev/null", f"with closed streams descriptor {fd} is", "/dev/null", target)
    s.check(terminate(game) == 0, "with closed streams SIGTERM ends the game", 0, game.returncode)


def main():
    # The binary runs through bash under a limit and from /proc checks: an absolute path.
    sys.argv[1:2] = [os.path.abspath(sys.argv[1])] if len(sys.argv) > 1 else []
    steps = [lambda s, step=step: step(s, s.binary)
             for step in (memory_ladder, no_session_bus, closed_streams)]
    return run_script(__doc__, "startup", steps)


if __name__ == "__main__":
    sys.exit(main())
