#!/usr/bin/env python3
"""The real quillon binary in a real X window, driven only as a player would drive it.

Xvfb with openbox, keys through xdotool, screenshots of the X screen through ImageMagick's
`import`, sound captured by SDL's disk audio driver. One run: intro skipped with Space, main menu,
one player, 7 points, READY / START, play with the left paddle held Up and Down, Escape, the pause
menu, back to the main menu, Exit; the process must end with status 0 a little over 800 ms after
the confirm. Each key waits for the screen (or the sound) of the one before.

usage: e2e.py QUILLON_BINARY OUTPUT_DIR
"""
import array
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (BOTTOM_WALL, INTRO, LENGTH, ONE_PLAYER, PAUSE, READY, TITLE,  # noqa: E402
                      TOP_WALL, Session, ball, paddle_y, run_script, wait_for)

RATE = 48000  # the mixer's device format: 48 kHz, stereo, 32-bit float
WINDOW = 0.01  # the sound envelope's step, in seconds
QUIET, LOUD = 0.01, 0.05  # envelope levels: below QUIET is quiet, a rise above LOUD a sound
# The hum's recording opens with 0.66 s of silence: the tube is heard from a little after that
# (counted from where the capture was when the intro showed) until the skip.
HUM_FROM = 0.8


class Capture:
    """What SDL's disk driver writes: the mixer's output from the audio device's opening. Times
    are seconds into it: the capture's clock, which lags the wall clock on a busy machine, so a
    key is placed in it by where the capture stood when the key went out."""

    def __init__(self, path):
        self.path = path
        if os.path.exists(path):
            os.remove(path)

    def position(self):
        try:
            return os.path.getsize(self.path) / (RATE * 8)
        except FileNotFoundError:
            return 0.0

    def samples(self, t0):
        with open(self.path, "rb") as f:
            f.seek(int(t0 * RATE) * 8)
            raw = f.read()
        data = array.array("f")
        data.frombytes(raw[: len(raw) // 8 * 8])
        return data

    def rms(self, t0, t1):
        data = self.samples(t0)[: max(0, int((t1 - t0) * RATE) * 2)]
        return (sum(v * v for v in data) / len(data)) ** 0.5 if data else 0.0

    def envelope(self, t0):
        """The RMS of each 10 ms from t0."""
        data, step = self.samples(t0), int(WINDOW * RATE) * 2
        return [(sum(v * v for v in data[i:i + step]) / step) ** 0.5
                for i in range(0, len(data) - step + 1, step)]

    def onsets(self, t0=0.0):
        """Where a sound rises out of quiet after t0: loud now, quiet for the 100 ms before the
        last two windows (the rise itself may straddle a window edge)."""
        start = max(0.0, t0 - 0.15)
        env, found = self.envelope(start), []
        for k, v in enumerate(env):
            t = start + k * WINDOW
            before = env[max(0, k - 12):max(0, k - 2)]
            if v > LOUD and before and max(before) < QUIET and t >= t0 and \
                    (not found or t - found[-1] > 0.1):
                found.append(t)
        return found


class Run(Session):
    def play(self):
        """Drives the game; answers the capture, the keys whose sound is looked for (each with
        where the capture was when it went out and when the screen showed it) and the shots."""
        capture = Capture(os.path.join(self.out, "audio.raw"))
        env = dict(self.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture.path)
        shots, sounded, marks = {}, [], {}

        def sounding(what, act):
            """Does act() (a key and the screen it leads to) and keeps where the capture stood
            before and after; then waits until the capture is quiet again, so that the next
            sound rises out of quiet."""
            sent = capture.position()
            shot = act()
            seen = capture.position()
            sounded.append((what, sent, seen))

            def quiet():
                tail = capture.envelope(max(0.0, capture.position() - 0.12))
                return capture.position() > seen + 0.05 and max(tail, default=1) < QUIET, \
                    f"{max(tail, default=0):.2g} RMS at {capture.position():.2f} s"
            wait_for(quiet, "quiet after " + what)
            return shot

        game = self.start_game(env)
        shots["intro"] = self.shoot("01-intro", INTRO, game=game)
        marks["hum"] = capture.position() + HUM_FROM

        def hum():
            now = capture.position()
            level = capture.rms(marks["hum"], now)
            return now > marks["hum"] + 0.4 and level > 3e-4, f"RMS {level:.2g} until {now:.2f} s"
        wait_for(hum, "the intro's hum in the capture")
        marks["skip"] = capture.position()
        shots["menu"] = self.press("space", "02-menu", TITLE, ONE_PLAYER, game=game)
        sounding("the first move", lambda: self.move_to(game, 1, "Right", "02-menu-move"))
        sounding("the second move", lambda: self.move_to(game, 0, "Left", "02-menu-move"))
        shots["length"] = sounding("the one-player confirm",
                                   lambda: self.press("space", "03-length", LENGTH, game=game))
        match = self.press("space", "04-match", TOP_WALL, BOTTOM_WALL, game=game)  # 7 points
        shots["ready"] = self.shoot("04-ready", READY, game=game)
        shots["before"], shots["up"], shots["down"] = self.paddle_follows(game, match, "05-")
        shots["pause"] = self.press("Escape", "08-pause", PAUSE, game=game)
        # The pause menu's first option: back to the main menu.
        shots["menu2"] = self.press("space", "09-menu-again", TITLE, game=game)
        sent = self.exit_by_menu(game, "09-")
        ended = self.expect_end(game, "the game ends after Exit with status 0")
        if ended is not None:
            # However slow the machine, no sooner than the wait; later by at most how late the
            # game's frames came just before.
            took, most = ended - sent, 2.0 + self.lag
            self.check(0.8 <= took <= most, "it ends a little over 800 ms after the confirm",
                       f"0.8 to {most:.2f} s (2 s, and {self.lag:.2f} s its last move took to "
                       "show)", f"{took:.2f} s")
        return capture, sounded, marks, shots

    def look(self, shots):
        menu = shots["menu"]
        self.check_intro_and_title(shots["intro"], menu)
        self.judge(menu, ONE_PLAYER)
        self.judge(shots["length"], LENGTH)
        for sight in (READY, TOP_WALL, BOTTOM_WALL):
            self.judge(shots["ready"], sight)
        ax, ay, an = ball(shots["up"])
        bx, by, bn = ball(shots["down"])
        self.check(an > 20 and bn > 20, "the ball is drawn", "> 20 red ball pixels in each shot",
                   (an, bn), shots["down"])
        if an > 20 and bn > 20:
            d = abs(ax - bx) + abs(ay - by)
            self.check(d > 6, "the ball moves between two screenshots", "moved > 6 px",
                       f"({ax:.0f},{ay:.0f}) -> ({bx:.0f},{by:.0f})", shots["down"])
        # Each shot was taken once the paddle showed (the waits for them fail otherwise).
        y0, y1, y2 = (paddle_y(shots[k]) for k in ("before", "up", "down"))
        self.check(y1 < y0 - 20 and y2 > y1 + 20, "the left paddle follows Up, then Down",
                   "up by > 20 px, then down by > 20 px", f"y {y0:.0f} -> {y1:.0f} -> {y2:.0f}",
                   shots["down"])
        self.judge(shots["pause"], PAUSE)
        self.judge(shots["menu2"], TITLE, "back in the main menu: ")

    def listen(self, capture, sounded, marks):
        if not os.path.exists(capture.path):
            self.check(False, "sound was captured", capture.path, "no file")
            return
        first = capture.rms(0.0, 0.4)
        self.check(first < 1e-4, "silence at the start", "RMS < 1e-4 over 0..0.4 s", f"{first:.2g}")
        hum = capture.rms(marks["hum"], marks["skip"])
        self.check(hum > 3e-4, "then the intro's hum",
                   f"RMS > 3e-4 from {marks['hum']:.2f} s until the skip at {marks['skip']:.2f} s",
                   f"{hum:.2g}")
        # Each sound starts in the frame that shows its key's effect, so it lies between where
        # the capture stood when the key went out and where it stood once the screen showed it
        # (and the mixer's next buffer).
        onsets = capture.onsets()
        for what, sent, seen in sounded:
            found = [t for t in onsets if sent <= t <= seen + 0.1]
            self.check(bool(found), f"a sound answers {what}",
                       f"a rise out of quiet between {sent:.2f} and {seen + 0.1:.2f} s",
                       ", ".join(f"{t:.2f}" for t in onsets) or "none")


def whole_run(run):
    capture, sounded, marks, shots = run.play()
    run.close()  # the screen is no longer needed: the shots and the sound are looked at after
    run.look(shots)
    run.listen(capture, sounded, marks)


def main():
    return run_script(__doc__, "e2e", [whole_run], session=Run)


if __name__ == "__main__":
    sys.exit(main())
