#!/usr/bin/env python3
"""The real-window tests' own X screen: a screen that cannot start says why, with what Xvfb and
openbox printed and how each ended, and a real one starts and closes. Stand-ins for Xvfb or
openbox come first on PATH to make a start fail."""
import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from xsession import Failure, Session  # noqa: E402


class ScreenStart(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="xsession-test-")
        self.path = os.environ["PATH"]

    def tearDown(self):
        os.environ["PATH"] = self.path
        self.dir.cleanup()

    def stand_in(self, name, script):
        """Puts a shell script named `name` first on PATH."""
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        os.environ["PATH"] = self.dir.name + os.pathsep + self.path

    def start(self):
        """Starts a screen; answers the Failure's text, or None when it started."""
        s = Session(None, self.dir.name)
        try:
            s.start_x()
            return None
        except Failure as e:
            return str(e)
        finally:
            s.close()

    def test_failed_starts_say_why(self):
        cases = [
            ("openbox", "echo 'openbox: no display (stand-in)' >&2\nexit 1\n",
             ["openbox did not manage the screen: openbox ended first", "Xvfb is running",
              "openbox ended with status 1, printed 'openbox: no display (stand-in)'"]),
            ("openbox", "kill -PIPE $$\n",
             ["openbox was killed by SIGPIPE, printed nothing"]),
            ("Xvfb", "echo 'Fatal server error (stand-in)'\nkill -SEGV $$\n",
             ["Xvfb gave no display number",
              "Xvfb was killed by SIGSEGV, printed 'Fatal server error (stand-in)'"]),
        ]
        for name, script, says in cases:
            with self.subTest(name=name, script=script):
                self.stand_in(name, script)
                failure = self.start()
                self.assertIsNotNone(failure, "the start did not fail")
                for said in says:
                    self.assertIn(said, failure)

    def test_a_real_screen_starts_and_closes(self):
        s = Session(None, self.dir.name)
        try:
            s.start_x()
            self.assertTrue(all(p.poll() is None for p in s.procs), "Xvfb and openbox run")
        finally:
            s.close()
        self.assertTrue(all(p.poll() is not None for p in s.procs), "both ended with the close")


if __name__ == "__main__":
    status = xsession.tools_status()
    if status is not None:
        sys.exit(status)
    unittest.main()
