#!/usr/bin/env python3
"""The real quillon binary in a real X window, driven only as a player would drive it.

Xvfb with openbox, keys through xdotool, screenshots of the X screen through ImageMagick's
`import`, sound captured by SDL's disk audio driver. One run: intro skipped with Space, main menu,
one player, 7 points, READY / START, play with the left paddle held Up and Down, Escape, the pause
menu, back to the main menu, Exit; the process must end with status 0 a little over 800 ms after
the confirm.

usage: e2e.py QUILLON_BINARY OUTPUT_DIR
"""
import array
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Session, bright, run_script  # noqa: E402

RATE = 48000  # the mixer's device format: 48 kHz, stereo, 32-bit float


def ball_red(r, g, b):
    return r >= 150 and g <= 90 and b <= 110


SCORES = (225, 40, 380, 95)  # the orange score digits share the ball's red


def paddle_green(r, g, b):
    return g >= 140 and r <= 150 and b <= 120


class Run(Session):
    def play(self):
        """Drives the game; returns the captured audio file and the screenshots by name."""
        audio = os.path.join(self.out, "audio.raw")
        if os.path.exists(audio):
            os.remove(audio)
        env = dict(self.env)
        env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio})
        shots = {}
        game = self.start_game(env)
        shots["intro"] = self.shot("01-intro")
        time.sleep(0.5)
        self.key("space", mark="skip")
        time.sleep(1.3)  # the slide-out, then the main menu
        shots["menu"] = self.shot("02-menu")
        self.key("Right", mark="move1")
        time.sleep(0.6)
        self.key("Left", mark="move2")
        time.sleep(0.6)
        self.key("space", mark="confirm1")  # one player
        time.sleep(0.6)
        shots["length"] = self.shot("03-length")
        self.key("space", mark="confirm7")  # 7 points
        t_match = time.monotonic()
        time.sleep(1.25)
        shots["ready"] = self.shot("04-ready")
        # Play is released about 3.5 s after the match starts.
        time.sleep(max(0.0, t_match + 3.75 - time.monotonic()))
        shots["before"] = self.shot("05-play-a")
        self.keydown("Up")
        time.sleep(0.3)
        shots["up"] = self.shot("06-play-b")
        self.keyup("Up")
        self.keydown("Down")
        time.sleep(0.3)
        shots["down"] = self.shot("07-play-c")
        self.keyup("Down")
        self.key("Escape")
        time.sleep(0.5)
        shots["pause"] = self.shot("08-pause")
        self.key("space")  # the pause menu's first option: back to the main menu
        time.sleep(0.6)
        shots["menu2"] = self.shot("09-menu-again")
        t_exit = self.exit_from_main_menu()
        ended = self.expect_end(game, "the game ends after Exit with status 0", 10)
        if ended is not None:
            took = ended - t_exit
            self.check(0.8 <= took <= 2.0, "it ends a little over 800 ms after the confirm",
                       "0.8 to 2.0 s", f"{took:.2f} s")
        return audio, shots

    def look(self, shots):
        menu = shots["menu"]
        self.check_intro_and_title(shots["intro"], menu)
        red = menu.count(75, 325, 225, 395, lambda r, g, b: r > 150 and g < 110 and b < 110)
        self.check(red > 300, "the one-player option is lit red", "> 300 red pixels", red, menu)
        length = shots["length"]
        green = length.count(150, 195, 220, 265, lambda r, g, b: g > 150 and r < 120 and b < 120)
        self.check(green > 200, "the match-length menu shows 7 lit green", "> 200 green pixels",
                   green, length)
        ready = shots["ready"]
        n = ready.count(210, 215, 430, 265, bright)
        self.check(n > 800, "a READY card stands at the centre",
                   "> 800 bright pixels in 210..430 x 215..265", n, ready)
        blue = ready.count(100, 25, 300, 50, lambda r, g, b: b > r + 60 and b > 120)
        self.check(blue > 300, "the field's top wall is blue", "> 300 blue pixels in 100..300 x 25..50",
                   blue, ready)
        redw = ready.count(100, 428, 180, 452, lambda r, g, b: r > b + 60 and r > 120)
        self.check(redw > 200, "the field's bottom wall is red", "> 200 red pixels in 100..180 x 428..452",
                   redw, ready)
        field = (60, 50, 580, 430)
        ax, ay, an = shots["up"].centroid(*field, ball_red, SCORES)
        bx, by, bn = shots["down"].centroid(*field, ball_red, SCORES)
        self.check(an > 40 and bn > 40, "the ball is drawn", "> 40 red ball pixels in each shot",
                   (an, bn), shots["down"])
        if an > 40 and bn > 40:
            d = abs(ax - bx) + abs(ay - by)
            self.check(d > 6, "the ball moves between two screenshots", "moved > 6 px",
                       f"({ax:.0f},{ay:.0f}) -> ({bx:.0f},{by:.0f})", shots["down"])
        paddle = (14, 40, 56, 440)
        _, y0, n0 = shots["before"].centroid(*paddle, paddle_green)
        _, y1, n1 = shots["up"].centroid(*paddle, paddle_green)
        _, y2, n2 = shots["down"].centroid(*paddle, paddle_green)
        if n0 and n1 and n2:
            self.check(y1 < y0 - 20 and y2 > y1 + 20, "the left paddle follows Up, then Down",
                       "up by > 20 px, then down by > 20 px", f"y {y0:.0f} -> {y1:.0f} -> {y2:.0f}",
                       shots["down"])
        else:
            self.check(False, "the left paddle is drawn", "green paddle pixels", (n0, n1, n2),
                       shots["down"])
        pause = shots["pause"]
        back = pause.count(64, 240, 224, 264, bright)
        cont = pause.count(384, 240, 544, 264, bright)
        self.check(back > 150 and cont > 150, "the pause menu shows its two labels",
                   "> 150 bright pixels in each label", (back, cont), pause)
        menu2 = shots["menu2"]
        n = menu2.count(170, 35, 470, 135, bright)
        self.check(n > 3000, "back in the main menu", "the title: > 3000 bright pixels", n, menu2)

    def listen(self, audio):
        if not os.path.exists(audio):
            self.check(False, "sound was captured", audio, "no file")
            return
        data = array.array("f")
        with open(audio, "rb") as f:
            data.frombytes(f.read()[: (os.path.getsize(audio) // 8) * 8])

        def rms(t0, t1):
            i0, i1 = max(0, int(t0 * RATE) * 2), min(len(data), int(t1 * RATE) * 2)
            if i1 <= i0:
                return 0.0
            s = sum(v * v for v in data[i0:i1])
            return (s / (i1 - i0)) ** 0.5

        # The capture starts with the audio device, at the start-up, about when the process does.
        first = rms(0.0, 0.4)
        self.check(first < 1e-4, "silence at the start", "RMS < 1e-4 over 0..0.4 s", f"{first:.2g}")
        hum = rms(0.9, self.marks["skip"])
        self.check(hum > 3e-4, "then the intro's hum", "RMS > 3e-4 until the skip", f"{hum:.2g}")
        # The capture's clock can lag the wall clock on a busy machine, so the moves are found
        # as sound onsets (a rise out of quiet) in order, not at exact times.
        step = int(0.01 * RATE)
        env = [rms(i / RATE, (i + step) / RATE) for i in range(0, len(data) // 2, step)]
        onsets = []
        for k, v in enumerate(env):
            # Loud now, quiet for the 100 ms before the last two windows (the rise itself may
            # straddle a window edge).
            before = env[max(0, k - 12):max(0, k - 2)]
            if v > 0.05 and before and max(before) < 0.01 and (not onsets or k * 0.01 - onsets[-1] > 0.1):
                onsets.append(k * 0.01)
        t0, t1 = self.marks["skip"], self.marks["confirm1"] + 0.8
        seen = [t for t in onsets if t0 < t < t1]
        self.check(len(seen) >= 3, "a menu sound after each move, then the confirm sound",
                   f"3 onsets out of quiet between {t0:.2f} and {t1:.2f} s",
                   ", ".join(f"{t:.2f}" for t in seen) or "none")
        if len(seen) >= 2:
            gap, want = seen[1] - seen[0], self.marks["move2"] - self.marks["move1"]
            self.check(abs(gap - want) < 0.25, "the two menu sounds follow the two moves",
                       f"{want:.2f} s apart", f"{gap:.2f} s")


def whole_run(run):
    audio, shots = run.play()
    run.close()  # the screen is no longer needed: the shots and the sound are looked at after
    run.look(shots)
    run.listen(audio)


def main():
    return run_script(__doc__, "e2e", [whole_run], session=Run)


if __name__ == "__main__":
    sys.exit(main())
