"""A real X screen for the end-to-end tests: Xvfb with openbox, keys through xdotool, screenshots
of the root window through ImageMagick's `import`, the processes started on it, the steps and
checks the scripts share, and their common main (run_script).

Every step waits for what it looks at (the window, a frame, a lit option, the end) with a
deadline long enough for a busy machine, never for a fixed time: beside twice as many busy jobs as
cores the game's start and its frames come seconds late."""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

W, H = 640, 480

# The longest wait for anything awaited. On a quiet machine each wait ends as soon as what it
# waits for is there.
WAIT = 30.0
# A tap of a menu direction: the cursor follows a held key, so a tap lasts a few frames, and stays
# under the menus' 250 ms repeat, so that one tap moves the cursor once.
TAP = 0.12
# A tap that has not moved the cursor this long after it fell between two slow frames: tap again.
TAP_MISSED = 2.0


class Failure(Exception):
    pass


def wait_for(look, what, seconds=WAIT):
    """Asks look() until it answers (True, seen), and answers that seen. While it answers
    (False, seen) it is asked again a moment later; after `seconds` a Failure says what was
    awaited and what look saw last. look may raise Failure itself to give up early."""
    end = time.monotonic() + seconds
    while True:
        done, seen = look()
        if done:
            return seen
        if time.monotonic() > end:
            raise Failure(f"{what} within {seconds:.0f} s; saw {seen}")
        time.sleep(0.05)


def missing_tools(*extra):
    """The tools a session needs that are not installed."""
    return [t for t in ("Xvfb", "openbox", "xdotool", "xprop", "import", "convert", *extra)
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
        subprocess.run(["import", "-window", "root", path], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.path = path
        self.taken = time.monotonic()  # no earlier than what it shows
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

    def rows(self, x0, y0, x1, y1):
        """The rows of a region, each as (y, its pixels (r, g, b) from x0 on)."""
        for y in range(y0, y1):
            it = iter(self.raw[(y * W + x0) * 3:(y * W + x1) * 3])
            yield y, zip(it, it, it)

    def count(self, x0, y0, x1, y1, pred):
        return sum(1 for _, row in self.rows(x0, y0, x1, y1) for p in row if pred(*p))

    def centroid(self, x0, y0, x1, y1, pred, skip=()):
        """The centre and the number of the pixels of a kind in a region, but in the regions
        `skip`."""
        sx = sy = n = 0
        for y, row in self.rows(x0, y0, x1, y1):
            for x, p in enumerate(row, x0):
                if pred(*p) and not inside(x, y, skip):
                    sx += x
                    sy += y
                    n += 1
        return (sx / n, sy / n, n) if n else (None, None, 0)


def how_ended(p):
    """How a process stands: running, ended with its status, or killed by its signal."""
    if p.returncode is None:
        return "is running"
    if p.returncode < 0:
        try:
            return f"was killed by {signal.Signals(-p.returncode).name}"
        except ValueError:
            return f"was killed by signal {-p.returncode}"
    return f"ended with status {p.returncode}"


def inside(x, y, regions):
    return any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in regions)


def bright(r, g, b):
    return max(r, g, b) >= 150


def red(r, g, b):
    return r > 150 and g < 110 and b < 110


def green(r, g, b):
    return g > 150 and r < 120 and b < 120


def orange(r, g, b):
    return r >= 150 and b < 100


def ball_red(r, g, b):
    return r >= 150 and g <= 90 and b <= 110


def paddle_green(r, g, b):
    return g >= 140 and r <= 150 and b <= 120


FIELD = (60, 50, 580, 430)
# The field's other red: the orange score digits and the foot of the centre line.
NOT_BALL = ((225, 40, 380, 95), (308, 380, 332, 430))
LEFT_PADDLE = (14, 40, 56, 440)
CLOCK = (250, 4, 390, 32)


def lit_main_option(shot):
    """The main menu's lit option (0 one player, 1 two players, 2 Exit), or None."""
    counts = [shot.count(x0, 325, x0 + 150, 395, red) for x0 in (75, 235, 400)]
    best = max(range(3), key=lambda i: counts[i])
    return best if counts[best] > 300 else None


def ball(shot):
    """The ball's centre in the field and how many of its pixels show."""
    return shot.centroid(*FIELD, ball_red, NOT_BALL)


def paddle_y(shot):
    """The left paddle's height on the screen, or None when it is not drawn."""
    return shot.centroid(*LEFT_PADDLE, paddle_green)[1]


class Sight:
    """What a screen should show: its name, what is expected in words, and the test of a shot,
    which answers (ok, what it saw)."""

    def __init__(self, what, expected, test):
        self.what, self.expected, self.test = what, expected, test


def pixels(region, kind, least):
    """The test of more than `least` pixels of a kind in a region (x0, y0, x1, y1)."""
    def test(shot):
        n = shot.count(*region, kind)
        return n > least, n
    return test


INTRO = Sight("the intro shows the maker's logo", "> 2000 bright pixels",
              pixels((0, 0, W, H), bright, 2000))
TITLE = Sight("the title stands in the main menu", "> 3000 bright pixels in 170..470 x 35..135",
              pixels((170, 35, 470, 135), bright, 3000))
ONE_PLAYER = Sight("the one-player option is lit red", "> 300 red pixels",
                   pixels((75, 325, 225, 395), red, 300))
LENGTH = Sight("the match-length menu shows 7 lit green", "> 200 green pixels",
               pixels((150, 195, 220, 265), green, 200))
TOP_WALL = Sight("the field's top wall is blue", "> 300 blue pixels in 100..300 x 25..50",
                 pixels((100, 25, 300, 50), lambda r, g, b: b > r + 60 and b > 120, 300))
BOTTOM_WALL = Sight("the field's bottom wall is red", "> 200 red pixels in 100..180 x 428..452",
                    pixels((100, 428, 180, 452), lambda r, g, b: r > b + 60 and r > 120, 200))
READY = Sight("a READY card stands at the centre", "> 800 bright pixels in 210..430 x 215..265",
              pixels((210, 215, 430, 265), bright, 800))


def changed(a, b, region, kind, skip=()):
    """Pixels of a region (but the regions `skip`) of a kind in one shot and not in the other."""
    n = 0
    for (y, row_a), (_, row_b) in zip(a.rows(*region), b.rows(*region)):
        for x, (pa, pb) in enumerate(zip(row_a, row_b), region[0]):
            if kind(*pa) != kind(*pb) and not inside(x, y, skip):
                n += 1
    return n


def play_released(first):
    """The sight of play released: the match clock, which counts only in play, has moved on from
    `first`, a shot of the match's first frames. (A ball found by its colour alone may be a
    READY / START card, in the same red.)"""
    def test(shot):
        n = changed(first, shot, CLOCK, orange)  # its digits, not the stars passing
        return n > 20, f"{n} pixels of the clock changed"
    return Sight("play is released: the match clock counts", "> 20 of its pixels changed", test)


def pause_labels(shot):
    n = (shot.count(64, 240, 224, 264, bright), shot.count(384, 240, 544, 264, bright))
    return min(n) > 150, n


PAUSE = Sight("the pause menu shows its two labels", "> 150 bright pixels in each label",
              pause_labels)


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
                print(f"FAIL {e}", flush=True)
                run.checks.append(False)
            finally:
                run.end_games()
    except Failure as e:
        print(f"FAIL {e}", flush=True)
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
        self.env = None
        # The screen's processes as (name, process, the file of what it prints).
        self._x = []
        # How long the game took to show the last key awaited on the screen: how late its frames
        # come on this machine now.
        self.lag = 0.0

    def check(self, ok, what, expected, seen, shot=None):
        line = f"{'ok  ' if ok else 'FAIL'} {what}: expected {expected}; saw {seen}"
        if shot is not None:
            line += f" [{shot.path}]"
        print(line, flush=True)
        self.checks.append(ok)

    def judge(self, shot, sight, when=""):
        ok, seen = sight.test(shot)
        self.check(ok, when + sight.what, sight.expected, seen, shot)

    def start_x(self):
        """Starts Xvfb, then openbox, and waits until openbox manages the screen. A screen that
        does not start raises a Failure with what both printed and how each ended."""
        # Xvfb picks a free display number itself, so that sessions started side by side (here or
        # by another test on the machine) never share one. -noreset: by default the server resets
        # when its last client leaves, and the first look below could be that client while
        # openbox's own connection is still being made; the reset closes it and openbox dies of
        # the broken pipe, saying nothing.
        r, w = os.pipe()
        xvfb_log = tempfile.TemporaryFile()  # what it prints, read back should the start fail
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-noreset", "-screen", "0",
                                 f"{W}x{H}x24", "-nolisten", "tcp"], pass_fds=(w,),
                                stdout=xvfb_log, stderr=subprocess.STDOUT)
        os.close(w)
        self.procs.append(xvfb)
        self._x = [("Xvfb", xvfb, xvfb_log)]
        with os.fdopen(r) as f:
            ready, _, _ = select.select([f], [], [], WAIT)
            number = f.readline().strip() if ready else ""
        if not number:
            if not ready:
                raise Failure(f"Xvfb gave no display number within {WAIT:.0f} s; "
                              f"{self.x_report()}")
            try:  # it closed the pipe unwritten: it is ending
                xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            raise Failure(f"Xvfb gave no display number; {self.x_report()}")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": f":{number}"})
        for k in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY"):
            self.env.pop(k, None)
        wm_log = tempfile.TemporaryFile()
        wm = subprocess.Popen(["openbox"], env=self.env, stdout=wm_log,
                              stderr=subprocess.STDOUT)
        self.procs.append(wm)
        self._x.append(("openbox", wm, wm_log))

        def managed():
            for name, p, _ in self._x:
                if p.poll() is not None:
                    raise Failure(f"openbox did not manage the screen: {name} ended first")
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            return "window id" in r.stdout, r.stdout.strip()
        try:
            wait_for(managed, "openbox manages the screen")
        except Failure as e:
            raise Failure(f"{e}; {self.x_report()}") from None

    def x_report(self):
        """How the screen's processes stand and what each printed, for a failure."""
        parts = []
        for name, p, log in self._x:
            p.poll()
            log.seek(0)
            text = log.read().decode(errors="replace").strip()
            if len(text) > 1500:
                text = "..." + text[-1500:]
            said = f"printed {text!r}" if text else "printed nothing"
            parts.append(f"{name} {how_ended(p)}, {said}")
        return "; ".join(parts)

    def alive(self, game, what):
        if game is not None and game.poll() is not None:
            raise Failure(f"the game ended waiting for {what}, status {game.returncode}")

    def windows_of(self, pid):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return r.stdout.split()

    def window_up(self, game, seconds=WAIT):
        """True once the game's window shows, False if the game ends first, None when neither
        happens within `seconds`."""
        def look():
            if game.poll() is not None:
                return True, False
            return bool(self.windows_of(game.pid)), True
        try:
            return wait_for(look, "the game's window", seconds)
        except Failure:
            return None

    def start_game(self, env):
        """Starts the game on this screen, waits for its window and gives it the focus."""
        game = subprocess.Popen([self.binary], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.procs.append(game)
        self.t0 = time.monotonic()
        up = self.window_up(game)
        if up is None:
            raise Failure(f"the game's window did not show within {WAIT:.0f} s")
        if not up:
            raise Failure(f"the game ended before its window showed, status {game.returncode}: "
                          f"{game.stdout.read().decode(errors='replace')}"
                          f"{game.stderr.read().decode(errors='replace')}")
        self.focus_game(game)
        return game

    def focus_game(self, game):
        """openbox focuses a new window; the game's own is activated to be sure, and the first
        key waits until it has the focus."""
        def look():
            self.alive(game, "the focus")
            wins = self.windows_of(game.pid)
            active = subprocess.run(["xdotool", "getactivewindow"], env=self.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True).stdout.strip()
            if active in wins:
                return True, active
            for win in wins:
                subprocess.run(["xdotool", "windowactivate", win], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return False, f"window {active or 'none'} active, the game's {wins}"
        wait_for(look, "the game's window has the focus")

    def shoot(self, name, *sights, game=None, seconds=WAIT):
        """Shoots the screen as `name` until it shows every sight, and answers that shot, which
        stays at its path. Fails when the game ends first, or after `seconds` naming the last."""
        what = " and ".join(f"{s.what}: expected {s.expected}" for s in sights)

        def look():
            self.alive(game, sights[0].what)
            shot = self.shot(name)
            seen = [s.test(shot) for s in sights]
            if all(ok for ok, _ in seen):
                return True, shot
            return False, f"{', '.join(str(n) for _, n in seen)} [{shot.path}]"
        return wait_for(look, what, seconds)

    def press(self, key, name, *sights, game=None):
        """Presses a key and waits for the screen it leads to; keeps how long that took."""
        sent = time.monotonic()
        self.key(key)
        shot = self.shoot(name, *sights, game=game)
        self.lag = shot.taken - sent
        return shot

    def tap(self, key):
        """A direction held for a few frames, in one xdotool call so that the hold keeps its
        length however slow the machine."""
        self.say(f"tap {key}")
        subprocess.run(["xdotool", "keydown", key, "sleep", str(TAP), "keyup", key],
                       env=self.env, check=True)

    def move_to(self, game, target, key="Right", name="menu-move"):
        """Moves the main menu's highlight to option `target` (0 one player, 1 two players,
        2 Exit), one tap of `key` at a time, looking at the screen after each: the menu may not
        be up yet, and a tap can fall between two slow frames (no move, so it is tapped again)."""
        last = {"lit": None, "tap": None}

        def look():
            self.alive(game, f"option {target} lit")
            shot = self.shot(name)
            lit = lit_main_option(shot)
            if lit == target:
                if last["tap"] is not None:
                    self.lag = shot.taken - last["tap"]
                return True, shot
            moved = lit != last["lit"]
            last["lit"] = lit
            if lit is not None and (moved or last["tap"] is None
                                    or time.monotonic() - last["tap"] > TAP_MISSED):
                last["tap"] = time.monotonic()
                self.tap(key)
            return False, f"option {lit} lit [{shot.path}]"
        return wait_for(look, f"option {target} lit in the main menu")

    def skip_intro(self, game, prefix="", look=True):
        """Skips the intro with Space and waits for the main menu with one player lit; with
        `look`, first waits for the intro to show. Answers the intro shot (or None) and the menu
        shot. A Space from the moment the window has the focus skips the intro, kept until the
        intro asks; only one after the intro has ended by itself would confirm in the menu."""
        intro = self.shoot(prefix + "intro", INTRO, game=game) if look else None
        menu = self.press("space", prefix + "menu", TITLE, ONE_PLAYER, game=game)
        return intro, menu

    def to_match(self, game, prefix="", look=True):
        """From the intro to the first frames of a one-player, 7-point match. Answers the intro
        shot (or None), the main menu shot and the match's first."""
        intro, menu = self.skip_intro(game, prefix, look)
        self.press("space", prefix + "length", LENGTH, game=game)  # one player
        match = self.press("space", prefix + "match", TOP_WALL, BOTTOM_WALL, game=game)  # 7 points
        return intro, menu, match

    def exit_by_menu(self, game, prefix=""):
        """From the main menu: the highlight to Exit, then Space. Answers the time just before
        the confirm."""
        self.move_to(game, 2, name=prefix + "exit-move")
        sent = time.monotonic()
        self.key("space")
        return sent

    def hold_until(self, key, name, sight, game):
        """Holds `key` down until the screen shows the sight; answers that shot."""
        self.keydown(key)
        try:
            return self.shoot(name, sight, game=game)
        finally:
            self.keyup(key)

    def paddle_follows(self, game, match, prefix=""):
        """Once play is released in the match whose first frames `match` shows, holds Up until the
        left paddle has risen 20 px, then Down until it has come 20 px down. Answers the three
        shots: in play, risen, come down."""
        before = self.shoot(prefix + "play-a", play_released(match), game=game)
        y0 = paddle_y(before)
        if y0 is None:
            raise Failure(f"the left paddle is not drawn [{before.path}]")

        def moved(key, sign, y_from):
            def test(shot):
                y = paddle_y(shot)
                return y is not None and (y - y_from) * sign > 20, f"y {y_from:.0f} -> {y}"
            return Sight(f"the left paddle follows {key}", "a move of > 20 px", test)
        up = self.hold_until("Up", prefix + "play-b", moved("Up", -1, y0), game)
        down = self.hold_until("Down", prefix + "play-c", moved("Down", 1, paddle_y(up)), game)
        return before, up, down

    def expect_end(self, game, what, within=WAIT):
        """Checks that the game ends by itself within `within` seconds with status 0. Answers
        the time it ended, or None when it is still running."""
        try:
            status = game.wait(timeout=within)
        except subprocess.TimeoutExpired:
            self.check(False, what, f"an end within {within:.0f} s", "still running")
            return None
        ended = time.monotonic()
        self.check(status == 0, what, "status 0", status)
        return ended

    def check_intro_and_title(self, intro, menu, when=""):
        """The maker's logo bright in an intro shot, and the title in a main menu shot."""
        self.judge(intro, INTRO, when)
        self.judge(menu, TITLE, when)

    def say(self, what):
        """A step on the log, with its screen and the time since the game started."""
        print(f"  {self.env['DISPLAY']} {time.monotonic() - self.t0:6.2f} s: {what}", flush=True)

    def key(self, *keys):
        self.say(f"key {' '.join(keys)}")
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True)

    def keydown(self, key):
        subprocess.run(["xdotool", "keydown", key], env=self.env, check=True)

    def keyup(self, key):
        subprocess.run(["xdotool", "keyup", key], env=self.env, check=True)

    def shot(self, name):
        return Screen(os.path.join(self.out, name + ".png"), self.env)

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
                    p.wait()
        for _, _, log in self._x:
            log.close()
