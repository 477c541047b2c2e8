#!/usr/bin/env python3
"""The sanitizer build of quillon in a real window, ended as a player ends it.

Meant for the AddressSanitizer + UndefinedBehaviorSanitizer build: on a real X screen (Xvfb +
openbox) the game starts with the sound it finds (no driver forced, so SDL loads its sound and
desktop libraries as on a player's machine), a one-player match is played a little, and the game
is ended, once by the pause menu and the main menu's Exit, once by SIGTERM. Both ways run twice:
with the machine as it is (on CI no sound server and no session bus), then with a PulseAudio
server of the test's own on a null sink, whose stream the game must have open in play. Each run
must end by itself with status 0 and no sanitizer report: a leak the sanitizer finds at the end
turns the status into 1 and writes its report to standard error.

usage: sanitized_exits.py QUILLON_BINARY OUTPUT_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import W, H, Failure, bright, lit_main_option, run_script  # noqa: E402

REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error")
# The instrumented game is slow to start and its frames come late on a busy machine, so every key
# waits for the screen it is meant for, and a menu move is repeated until the option is lit.
WAIT = 20.0


def intro(shot):
    return shot.count(0, 0, W, H, bright) > 2000


def main_menu(shot):
    return shot.count(170, 35, 470, 135, bright) > 3000


def length_menu(shot):
    return shot.count(150, 195, 220, 265, lambda r, g, b: g > 150 and r < 120 and b < 120) > 200


def pause_menu(shot):
    return shot.count(64, 240, 224, 264, bright) > 150 and shot.count(384, 240, 544, 264, bright) > 150


def wait_for(s, game, what, test):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if game.poll() is not None:
            raise Failure(f"the game ended waiting for {what}, status {game.returncode}")
        shot = s.shot("now")
        if test(shot):
            return shot
        time.sleep(0.3)
    shot = s.shot(f"no-{what.replace(' ', '-')}")
    raise Failure(f"no {what} within {WAIT:.0f} s [{shot.path}]")


def play_a_little(s, game):
    """Skips the intro, starts a one-player match of 7 points and moves the paddle in play."""
    wait_for(s, game, "intro", intro)
    s.focus_game(game.pid)  # the window may have come after start_game looked for it
    s.key("space")  # skip the intro
    wait_for(s, game, "main menu", lambda shot: main_menu(shot) and lit_main_option(shot) == 0)
    s.key("space")  # one player
    wait_for(s, game, "match length menu", length_menu)
    s.key("space")  # 7 points
    time.sleep(5.0)  # READY / START, then play is released
    s.keydown("Up")
    time.sleep(0.5)
    s.keyup("Up")
    s.keydown("Down")
    time.sleep(0.5)
    s.keyup("Down")
    if game.poll() is not None:
        raise Failure(f"the game ended during the match, status {game.returncode}")


def by_menu(s, game):
    s.key("Escape")
    wait_for(s, game, "pause menu", pause_menu)
    s.key("space")  # the pause menu's first option: back to the main menu
    wait_for(s, game, "main menu", main_menu)
    s.move_to_exit(game)
    s.key("space")


def by_sigterm(s, game):
    game.send_signal(signal.SIGTERM)


class SoundServer:
    """A PulseAudio server on a null sink, private to this test (its own runtime and home folders)."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="quillon-pulse-")
        self.env = {"XDG_RUNTIME_DIR": os.path.join(self.dir, "run"),
                    "HOME": os.path.join(self.dir, "home")}
        for d in self.env.values():
            os.makedirs(d, mode=0o700)
        env = dict(os.environ, **self.env)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=quiet"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.1)
        self.close()
        raise Failure("the PulseAudio server did not start")

    def streams(self):
        r = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=dict(os.environ, **self.env),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=10)
        return len(r.stdout.splitlines())

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def one_run(s, way, end, log, server=None):
    env = dict(s.env)
    if server:
        env.update(server.env)
    game = s.start_game(env, wait=1.0)
    play_a_little(s, game)
    if server:
        n = server.streams()
        s.check(n > 0, f"{way}: the game plays through the sound server", "an open stream",
                f"{n} streams")
    end(s, game)
    try:
        out, err = game.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        shot = s.shot(f"{os.path.splitext(os.path.basename(log))[0]}-still-running")
        s.check(False, f"{way}: the game ends", "an end within 30 s", "still running", shot)
        return
    text = out.decode(errors="replace") + err.decode(errors="replace")
    with open(log, "w") as f:
        f.write(text)
    found = [line for line in text.splitlines() if any(r in line for r in REPORTS)]
    s.check(game.returncode == 0, f"{way}: the game ends with status 0", 0, game.returncode)
    s.check(not found, f"{way}: no sanitizer report", "none",
            f"{len(found)} in {log}; " + "; ".join(found[:3]) if found else "none")
    if found:
        print(text[:12000], flush=True)


def main():
    servers = []  # the sound server, started for the runs that play through one

    def run(way, end, name, pulse):
        def step(s):
            if pulse and not servers:
                servers.append(SoundServer())
            server = servers[0] if pulse else None
            label = f"{way}, sound {'PulseAudio' if pulse else 'as found'}"
            log = os.path.join(s.out, f"{name}-{'pulse' if pulse else 'found'}.log")
            try:
                one_run(s, label, end, log, server)
            except subprocess.SubprocessError as e:
                raise Failure(f"{label}: {e}")
        return step

    steps = [run(way, end, name, pulse) for pulse in (False, True)
             for way, end, name in (("menu Exit", by_menu, "exit"), ("SIGTERM", by_sigterm, "sigterm"))]
    try:
        return run_script(__doc__, "sanitized exits", steps, "pulseaudio", "pactl")
    finally:
        for server in servers:
            server.close()


if __name__ == "__main__":
    sys.exit(main())
