"""The program on a Wayland compositor, Debian's weston, without a screen
(its headless back-end drawing with pixman): it starts natively (the
session has no XWayland), shows its window, places a picture named on its
command line, takes the picture of a second start, and ends with status 0.
With a seat (weston's X11 back-end inside Xvfb) the clipboard works both
ways: a PNG put there by wl-copy is pasted in, and a copied picture is
offered as image/png to wl-paste. The window is watched through AT-SPI,
which needs no X server."""
import json
import os
import shutil
import signal
import subprocess
import time
import unittest

import atspi_support
import harness
from editing_support import Screen, png_bytes, write_png
from harness import wait_until

WESTON = shutil.which("weston")


class WaylandSession:
    """A weston of the test's own with its own runtime, home and temp
    folders; with x11=True it runs as a window in an Xvfb, which gives it a
    seat."""

    def __init__(self, x11=False):
        self.x = harness.Session(window_manager=False) if x11 else None
        self.root = self.x.root if x11 else __import__("tempfile").mkdtemp(prefix="zolleta-wayland-")
        self.processes = []
        folders = {name: os.path.join(self.root, "w-" + name) for name in ("home", "config", "runtime", "temp")}
        for folder in folders.values():
            os.makedirs(folder, mode=0o700)
        self.home = folders["home"]
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                            "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                            "TMP", "TMPDIR", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(HOME=self.home, XDG_CONFIG_HOME=folders["config"], XDG_RUNTIME_DIR=folders["runtime"],
                   TEMP=folders["temp"], LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.env = env
        weston_env = dict(env)
        backend = ["--backend=headless-backend.so"]
        if x11:
            weston_env["DISPLAY"] = self.x.display
            backend = ["--backend=x11-backend.so", "--width=1024", "--height=768"]
        self.weston = subprocess.Popen(
            [WESTON, *backend, "--use-pixman", "--socket=wayland-zolleta", "--idle-time=0", "--no-config"],
            env=weston_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(folders["runtime"], "wayland-zolleta")
        wait_until(lambda: os.path.exists(socket), 15, message="weston's socket")
        self.env["WAYLAND_DISPLAY"] = "wayland-zolleta"
        self.env["XDG_SESSION_TYPE"] = "wayland"
        atspi_support.start_accessibility(self)

    def start(self, *arguments):
        self.starts = getattr(self, "starts", 0) + 1
        log = open(os.path.join(self.root, f"program-{self.starts}.log"), "w")
        process = subprocess.Popen([harness.PROGRAM, *map(str, arguments)], env=self.env,
                                   stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.processes.append(process)
        return process

    def kept_page(self):
        path = os.path.join(self.home, ".local", "state", "zolleta", "recovery", "page.json")
        try:
            with open(path) as file:
                return [p.get("source") for p in sorted(json.load(file)["pictures"], key=lambda p: p["slot"])]
        except (OSError, ValueError, KeyError):
            return []

    def main_window(self):
        """The title of the program's main window as AT-SPI tells it, once
        it shows."""
        def shown():
            frames = [o for o in atspi_support.query(self, "tree") or []
                      if o["role"] == "frame" and o["showing"] and o["name"].startswith(".Zolleta")]
            return frames[0]["name"] if frames else None
        return wait_until(shown, 30, interval=0.5, message="the main window on the Wayland session")

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        self.weston.terminate()
        try:
            self.weston.wait(5)
        except subprocess.TimeoutExpired:
            self.weston.kill()
            self.weston.wait()
        if self.x:
            self.x.close()
        else:
            shutil.rmtree(self.root, ignore_errors=True)


@unittest.skipUnless(WESTON, "weston is not installed")
class WaylandSmoke(unittest.TestCase):
    def test_starts_places_takes_a_second_start_and_ends_with_status_0(self):
        session = WaylandSession()
        self.addCleanup(session.close)
        first = write_png(os.path.join(session.root, "first.png"), 120, 80)
        second = write_png(os.path.join(session.root, "second.png"), 80, 120)
        began = time.monotonic()
        program = session.start(first)
        title = session.main_window()
        wait_until(lambda: session.kept_page() == [first], 30, message="the command line's picture placed")
        self.assertRegex(session.main_window(), r"^\.Zolleta Image 1: ", title)
        handing = session.start(second)
        self.assertEqual(handing.wait(30), 0, "the second start hands over and ends")
        wait_until(lambda: session.kept_page() == [first, second], 30, message="the handed picture placed")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(30), 0)
        print(f"\nWayland smoke test: {time.monotonic() - began:.1f} s from start to exit", flush=True)
        with open(os.path.join(session.root, "program-1.log")) as log:
            self.assertNotIn("xcb", log.read(), "ran natively on Wayland")


@unittest.skipUnless(WESTON and shutil.which("wl-copy"), "weston or wl-clipboard is not installed")
class WaylandClipboard(unittest.TestCase):
    def type_on_seat(self, session, keys):
        # weston names its window in _NET_WM_NAME alone, which a search by
        # name does not read.
        weston = wait_until(lambda: [w for w in session.x.run(["xdotool", "search", "--name", ""],
                                                              check=False).stdout.split()
                                     if session.x.title_of(w).startswith("Weston")], 10,
                            message="weston's window")
        session.x.run(["xdotool", "windowfocus", "--sync", weston[0]], check=False)
        # weston places a window where it likes: the page, the one large
        # white area on its screen, is clicked to give it the keyboard.
        page = Screen(session.x, weston[0]).picture_rect(colours=((255, 255, 255),), tolerance=0, least=150)
        self.assertIsNotNone(page, "the page on weston's screen")
        # weston follows the pointer's motion, not where it is put: it is
        # moved there in steps.
        target = (page[0] + page[2] // 2, page[1] + page[3] // 2)
        for step in range(1, 11):
            session.x.run(["xdotool", "mousemove", "--sync", str(target[0] * step // 10),
                           str(target[1] * step // 10)], check=False)
        session.x.run(["xdotool", "click", "1"])
        time.sleep(0.3)
        session.x.run(["xdotool", "key", "--clearmodifiers", keys])

    def test_the_clipboard_works_both_ways_where_a_seat_exists(self):
        session = WaylandSession(x11=True)
        self.addCleanup(session.close)
        program = session.start()
        session.main_window()
        copier = subprocess.Popen(["wl-copy", "--type", "image/png"], env=session.env, stdin=subprocess.PIPE)
        session.processes.append(copier)
        copier.stdin.write(png_bytes(90, 60))
        copier.stdin.close()
        time.sleep(0.5)
        # The keys go to weston's window on the X server, and from weston to
        # the program's window, which has the seat's keyboard.
        self.type_on_seat(session, "ctrl+v")
        wait_until(lambda: len(session.kept_page()) == 1, 30, message="the pasted picture placed")
        self.type_on_seat(session, "ctrl+c")
        offered = wait_until(lambda: (lambda r: r.stdout.split() if "image/png" in r.stdout else None)(
            subprocess.run(["wl-paste", "--list-types"], env=session.env, capture_output=True, text=True,
                           timeout=10)), 10, message="a picture on the clipboard")
        self.assertIn("image/png", offered)
        pasted = subprocess.run(["wl-paste", "--type", "image/png"], env=session.env, capture_output=True,
                                timeout=20).stdout
        self.assertEqual(pasted[:8], b"\x89PNG\r\n\x1a\n")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(30), 0)


if __name__ == "__main__":
    harness.main()
