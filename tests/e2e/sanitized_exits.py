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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import PAUSE, TITLE, WAIT, Failure, run_script, wait_for  # noqa: E402

REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error")


def play_a_little(s, game):
    """Skips the intro, starts a one-player match of 7 points and moves the paddle in play."""
    s.paddle_follows(game, s.to_match(game, look=False)[2])


def by_menu(s, game):
    s.press("Escape", "pause", PAUSE, game=game)
    s.press("space", "main-menu", TITLE, game=game)  # the pause menu's first option
    s.exit_by_menu(game)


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

        def answers():
            if self.proc.poll() is not None:
                raise Failure(f"the PulseAudio server ended, status {self.proc.returncode}")
            r = subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            return r.returncode == 0, f"pactl status {r.returncode}"
        try:
            wait_for(answers, "the PulseAudio server answers")
        except Failure:
            self.close()
            raise

    def streams(self):
        r = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=dict(os.environ, **self.env),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                           timeout=WAIT)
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
    game = s.start_game(env)
    play_a_little(s, game)
    if server:
        n = server.streams()
        s.check(n > 0, f"{way}: the game plays through the sound server", "an open stream",
                f"{n} streams")
    end(s, game)
    try:
        out, err = game.communicate(timeout=WAIT)
    except subprocess.TimeoutExpired:
        shot = s.shot(f"{os.path.splitext(os.path.basename(log))[0]}-still-running")
        s.check(False, f"{way}: the game ends", f"an end within {WAIT:.0f} s", "still running",
                shot)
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
