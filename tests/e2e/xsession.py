"""A real X screen for the end-to-end tests: Xvfb with openbox, keys through xdotool, screenshots
of the root window through ImageMagick's `import`, the processes started on it, the steps and
checks the scripts share, and their common main (run_script)."""
import os
import shutil
import signal
import subprocess
import sys
import time

W, H = 640, 480


class Failure(Exception):
    pass


def missing_tools(*extra):
    """The tools a session needs that are not installed."""
    return [t for t in ("Xvfb", "openbox", "xdotool", "import", "convert", *extra)
            if shutil.which(t) is None]


def tools_status(*extra):
    """None when every tool is there; else the exit status, having said which are missing: in CI
    a failure, so that a run without them cannot pass unseen; elsewhere a skip (77)."""
    missing = missing_tools(*extra)
    if not missing:
        return None
    word = "FAIL" if os.environ.get("CI") else "SKIP"
    print(f"{word} not installed: {', '.join(missing)} (tools/setup-debian test installs them)")
    return 1 if os.environ.get("CI") else 77


class Screen:
    """A screenshot as rows of (r, g, b)."""

    def __init__(self, path, env):
        # Only the capture happens now; pixels are read after the run, so that looking at a
        # screenshot never delays the next key.
        subprocess.run(["import", "-window", "root", path], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.path = path
        self._raw = None

    @property
    def raw(self):
        if self._raw is None:
            raw = subprocess.run(["convert", self.path, "-depth", "8", "rgb:-"], check=True,
                                 stdout=subprocess.PIPE).stdout
            if len(raw) != W * H * 3:
                raise Failure(f"{self.path}: expected a {W}x{H} screen, got {len(raw)} bytes")
            self._raw = raw
        return self._raw

    def px(self, x, y):
        i = (y * W + x) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]

    def count(self, x0, y0, x1, y1, pred):
        n = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                if pred(*self.px(x, y)):
                    n += 1
        return n

    def centroid(self, x0, y0, x1, y1, pred, skip=None):
        sx = sy = n = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                if skip and skip[0] <= x < skip[2] and skip[1] <= y < skip[3]:
                    continue
                if pred(*self.px(x, y)):
                    sx += x
                    sy += y
                    n += 1
        return (sx / n, sy / n, n) if n else (None, None, 0)


def bright(r, g, b):
    return max(r, g, b) >= 150


def red(r, g, b):
    return r > 150 and g < 110 and b < 110


def lit_main_option(shot):
    """The main menu's lit option (0 one player, 1 two players, 2 Exit), or None."""
    counts = [shot.count(x0, 325, x0 + 150, 395, red) for x0 in (75, 235, 400)]
    best = max(range(3), key=lambda i: counts[i])
    return best if counts[best] > 300 else None


def run_script(doc, name, steps, *extra_tools, session=None):
    """The main of an end-to-end script, called with QUILLON_BINARY OUTPUT_DIR: one X screen, each
    step(run) in turn (a Failure fails that step and the next one still runs, on the same screen
    with no game left over), then a summary line. Answers the exit status: 0 only when checks were
    made and all passed; 77 (or 1 in CI) when a tool is missing."""
    if len(sys.argv) != 3:
        print(doc)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    status = tools_status(*extra_tools)
    if status is not None:
        return status
    os.makedirs(out, exist_ok=True)
    run = (session or Session)(binary, out)
    try:
        run.start_x()
        for step in steps:
            try:
                step(run)
            except Failure as e:
                print(f"FAIL {e}")
                run.checks.append(False)
            finally:
                run.end_games()
    except Failure as e:
        print(f"FAIL {e}")
        run.checks.append(False)
    finally:
        run.close()
    failed = run.checks.count(False)
    print(f"{name}: {len(run.checks) - failed} passed, {failed} failed")
    return 1 if failed or not run.checks else 0


class Session:
    """One X screen with its window manager, the checks made on it, and every process started."""

    def __init__(self, binary, out):
        self.binary = binary
        self.out = out
        self.procs = []
        self.checks = []
        self.t0 = time.monotonic()
        self.marks = {}
        self.env = None

    def check(self, ok, what, expected, seen, shot=None):
        line = f"{'ok  ' if ok else 'FAIL'} {what}: expected {expected}; saw {seen}"
        if shot is not None:
            line += f" [{shot.path}]"
        print(line, flush=True)
        self.checks.append(ok)

    def start_x(self):
        # Xvfb picks a free display number itself, so that sessions started side by side (here or
        # by another test on the machine) never share one.
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{W}x{H}x24",
                                 "-nolisten", "tcp"], pass_fds=(w,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": f":{number}"})
        for k in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY"):
            self.env.pop(k, None)
        wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        time.sleep(0.7)

    def start_game(self, env, wait=1.0):
        """Starts the game on this screen and gives its window the focus."""
        game = subprocess.Popen([self.binary], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.procs.append(game)
        self.t0 = time.monotonic()
        time.sleep(wait)
        self.focus_game(game.pid)
        if game.poll() is not None:
            raise Failure(f"the game ended during its intro, status {game.returncode}: "
                          f"{game.stdout.read().decode(errors='replace')}"
                          f"{game.stderr.read().decode(errors='replace')}")
        return game

    def exit_from_main_menu(self):
        """From the main menu's first option Right twice reaches Exit, and Space confirms it.
        Answers the time of the confirm."""
        self.key("Right")
        time.sleep(0.5)
        self.key("Right")
        time.sleep(0.5)
        t = time.monotonic()
        self.key("space")
        return t

    def move_to_exit(self, game, seconds=20):
        """Moves the main menu's highlight to Exit, looking at the screen before each move: the
        cursor follows a held key, so each move is held for a few frames, and on a slow machine a
        frame can outlast the hold (no move) or the menu may not be up yet."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if game.poll() is not None:
                raise Failure(f"the game ended before Exit was lit, status {game.returncode}")
            # Named by screen: sessions side by side may share one folder.
            lit = lit_main_option(self.shot("exit-move" + self.env["DISPLAY"].replace(":", "-")))
            if lit == 2:
                return
            if lit is None:  # still the intro, or the menu not drawn yet
                time.sleep(0.3)
                continue
            self.keydown("Right")
            time.sleep(0.12)
            self.keyup("Right")
            time.sleep(0.5)
        raise Failure(f"Exit was not lit within {seconds} s")

    def expect_end(self, game, what, within):
        """Checks that the game ends by itself within `within` seconds with status 0. Answers
        the time it ended, or None when it is still running."""
        try:
            status = game.wait(timeout=within)
        except subprocess.TimeoutExpired:
            self.check(False, what, f"an end within {within} s", "still running")
            return None
        ended = time.monotonic()
        self.check(status == 0, what, "status 0", status)
        return ended

    def check_intro_and_title(self, intro, menu, when=""):
        """The maker's logo bright in an intro shot, and the title in a main menu shot."""
        n = intro.count(0, 0, W, H, bright)
        self.check(n > 2000, f"{when}the intro shows the maker's logo", "> 2000 bright pixels", n,
                   intro)
        n = menu.count(170, 35, 470, 135, bright)
        self.check(n > 3000, f"{when}the title stands in the main menu",
                   "> 3000 bright pixels in 170..470 x 35..135", n, menu)

    def key(self, *keys, mark=None):
        if mark:
            self.marks[mark] = time.monotonic() - self.t0
        print(f"  {time.monotonic() - self.t0:6.2f} s: key {' '.join(keys)}", flush=True)
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True)

    def keydown(self, key):
        subprocess.run(["xdotool", "keydown", key], env=self.env, check=True)

    def keyup(self, key):
        subprocess.run(["xdotool", "keyup", key], env=self.env, check=True)

    def shot(self, name):
        return Screen(os.path.join(self.out, name + ".png"), self.env)

    def focus_game(self, pid):
        # openbox focuses a new window; activate the game's own to be sure before the first key.
        r = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=self.env, timeout=5,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for win in r.stdout.split():
            subprocess.run(["xdotool", "windowactivate", win], env=self.env, timeout=5,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def end_games(self):
        """Kills whatever game process is still running; the X server and openbox stay."""
        for p in self.procs[2:]:
            if p.poll() is None:
                p.kill()
                p.wait()
        del self.procs[2:]

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    p.kill()
