"""Runs the real program in a private X server and watches it from outside.

Each Session has its own Xvfb (on a free display number), a small window
manager, and its own HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TEMP, so a
test never touches the user's settings or another test's running copy.

A test file is a unittest module that ends with `harness.main()`; ctest
passes --program (the zolleta binary) and --data (the test data folder).
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
DATA = None


def main():
    global PROGRAM, DATA
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", default="")
    options, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(options.program)
    DATA = options.data
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def parse_ppm(ppm):
    """(width, height, RGB bytes) of a binary PPM picture (maxval 255)."""
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def wait_until(condition, timeout=10.0, interval=0.05, message="condition"):
    """Polls condition() until it returns something truthy; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {message}")
        time.sleep(interval)


class Session:
    """A private desktop: X server, window manager, home and temp folders."""

    def __init__(self, window_manager=True, screen="1280x1024x24"):
        self.root = tempfile.mkdtemp(prefix="zolleta-e2e-")
        self.home = self._folder("home")
        self.config = self._folder("config")
        self.runtime = self._folder("runtime")
        self.temp = self._folder("temp")
        self.processes = []
        self._start_x(screen)
        self.env = self._environment()
        self.window_manager = None
        if window_manager and shutil.which("openbox"):
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(self._window_manager_ready, 10, message="the window manager")

    # ---- set-up -----------------------------------------------------------

    def _folder(self, name):
        path = os.path.join(self.root, name)
        os.makedirs(path, mode=0o700)
        return path

    def _start_x(self, screen):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def _environment(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "TMP", "TMPDIR", "QT_QPA_PLATFORM",
                            "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                            "XDG_RUNTIME_DIR", "SESSION_MANAGER")}
        env.update(DISPLAY=self.display, HOME=self.home, XDG_CONFIG_HOME=self.config,
                   XDG_RUNTIME_DIR=self.runtime, TEMP=self.temp, QT_QPA_PLATFORM="xcb",
                   LC_ALL="C.UTF-8", LANG="C.UTF-8")
        return env

    def _window_manager_ready(self):
        result = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in result.stdout

    # ---- the program --------------------------------------------------------

    def start(self, *arguments, program=None):
        # The program's output goes to a file: a pipe nobody reads could fill
        # up and stall the program.
        log = open(os.path.join(self.root, f"program-{len(self.processes)}.log"), "w")
        process = subprocess.Popen([program or PROGRAM, *map(str, arguments)], env=self.env,
                                   stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.processes.append(process)
        return process

    def settings_file(self):
        return os.path.join(self.config, "Orvane.ini")

    def scratch_folder(self):
        return os.path.join(self.temp, f"zolleta-{os.getuid()}")

    def picture_store(self):
        """Where the program keeps its placed pictures: one folder per run."""
        return os.path.join(self.home, ".cache", "zolleta", "pictures")

    def stored_run_folders(self):
        root = self.picture_store()
        return sorted(os.listdir(root)) if os.path.isdir(root) else []

    # ---- looking from outside -----------------------------------------------

    def run(self, command, check=True, **kwargs):
        return subprocess.run(command, env=self.env, text=True, capture_output=True,
                              check=check, timeout=30, **kwargs)

    def windows(self, pattern):
        """Visible top-level windows whose title matches pattern, as (id, title)."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        result = []
        for window in found.stdout.split():
            title = self.run(["xdotool", "getwindowname", window], check=False).stdout.rstrip("\n")
            if re.search(pattern, title):
                result.append((window, title))
        return result

    def wait_window(self, pattern, timeout=15):
        """Waits for one visible window whose title matches; returns (id, title)."""
        return wait_until(lambda: (self.windows(pattern) or [None])[0], timeout,
                          message=f"a window titled /{pattern}/")

    def title_of(self, window):
        return self.run(["xdotool", "getwindowname", str(window)]).stdout.rstrip("\n")

    def wait_title(self, window, pattern, timeout=10):
        return wait_until(lambda: (lambda t: t if re.search(pattern, t) else None)(self.title_of(window)),
                          timeout, message=f"title /{pattern}/")

    def active_window(self):
        return self.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def geometry(self, window):
        """(x, y, width, height) of a window's inside, in screen pixels."""
        out = self.run(["xwininfo", "-id", str(window)]).stdout
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def is_viewable(self, window):
        return "IsViewable" in self.run(["xwininfo", "-id", str(window)], check=False).stdout

    # ---- acting like a person -------------------------------------------------

    def activate(self, window):
        # On a loaded machine (GIMP starting beside the test run) the window
        # manager can miss a request: ask again before giving up.
        for attempt in range(3):
            self.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
            try:
                wait_until(lambda: self.active_window() == str(window), 5, message="the window to be active")
                return
            except AssertionError:
                if attempt == 2:
                    raise

    def key(self, window, *keys):
        """Activates the window and types the keys (xdotool names, e.g. ctrl+c)."""
        self.activate(window)
        self.run(["xdotool", "key", "--clearmodifiers", *keys])

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])

    def drag(self, x, y, dx, dy, steps=8):
        """Presses at (x, y), moves by (dx, dy) in steps, releases."""
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"])
        for step in range(1, steps + 1):
            self.run(["xdotool", "mousemove", "--sync",
                      str(x + dx * step // steps), str(y + dy * step // steps)])
            time.sleep(0.02)
        self.run(["xdotool", "mouseup", "1"])

    # ---- tidy up ------------------------------------------------------------

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        for process in (self.window_manager, self.xvfb):
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
