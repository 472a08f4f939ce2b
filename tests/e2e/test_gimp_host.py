"""The exchange with a real GIMP: fetch, replace and send from the program,
GIMP's "Send to Zolleta", and the bridges on the kinds of image people
paint. GIMP runs with a private profile on the test's X server and a session
bus of the test's own."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from harness import Session, wait_until
from editing_support import QUADRANTS, Screen, near, status
from gimp_support import DEFINITIONS, GIMP_CALL, Gimp, read_bmp, scheme_colours, start_private_bus

MAIN_TITLE = r"^\.Zolleta"
WHITE = (255, 255, 255)


def private_program_copy(session):
    """The program with its library and bridges in a folder of the test's
    own: the exchange file lies beside the program, and other tests write
    theirs beside the built program."""
    built = os.path.dirname(harness.PROGRAM)
    folder = os.path.join(session.root, "program")
    os.makedirs(folder)
    for name in ("zolleta", "orvimg_getbuffer", "orvimg_setbuffer", "orvimg_worker"):
        shutil.copy2(os.path.join(built, name), folder)
    for name in os.listdir(built):
        if name.startswith("liborvimg.so"):
            shutil.copy2(os.path.join(built, name), folder, follow_symlinks=False)
    return os.path.join(folder, "zolleta")


def sent_picture_files(session, timeout=10):
    """The per-send files of "Send to Zolleta" left in the user's cache, once
    there are none or timeout seconds have passed: the program removes each
    right after its picture is placed or refused."""
    sent = os.path.join(session.env["XDG_CACHE_HOME"], "zolleta")

    def left():
        return sorted(name for name in os.listdir(sent) if name.startswith("from-gimp"))
    deadline = time.monotonic() + timeout
    while left() and time.monotonic() < deadline:
        time.sleep(0.05)
    for name in left():
        assert re.fullmatch(r"from-gimp-[A-Za-z0-9]{6}\.bmp", name), f"a file of its own: {name}"
    return left()


class WithoutGimp(unittest.TestCase):
    def test_fetch_with_gimp_not_running_says_so_once_the_bridge_has_told_why(self):
        """The bridge finds no GIMP on the bus and leaves its reason: the
        program's message comes at its next look, not after ten, and the
        reason is taken, not left beside the program."""
        session = Session()
        self.addCleanup(session.close)
        start_private_bus(session)
        program = private_program_copy(session)
        process = session.start(program=program)
        window, _ = session.wait_window(MAIN_TITLE)

        session.key(window, "l")
        asked = time.monotonic()
        box, _ = session.wait_window(r"^OrvZolt$", timeout=20)
        print(f"the message came {time.monotonic() - asked:.1f} s after the fetch", flush=True)
        self.assertEqual([name for name in os.listdir(os.path.dirname(program)) if name.endswith(".failed")], [],
                         "the bridge's reason is taken as it is told")
        session.key(box, "Return")
        wait_until(lambda: not session.windows(r"^OrvZolt$"), 5, message="the box to close")
        time.sleep(1.5)
        self.assertEqual(session.windows(r"^OrvZolt$"), [], "the message comes once")
        self.assertIsNone(process.poll())
        self.assertIsNone(status(session.title_of(window)), "nothing placed")
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(program), "orvimg.bmp")))


    def test_sent_pictures_go_once_placed_or_refused_and_no_other_file_does(self):
        """The way "Send to Zolleta" hands a picture over: it writes a file of
        its own into the user's cache and starts the program with it, which
        either starts with it or hands it to the running program. That file
        goes once its picture is placed or refused; a file of the same kind
        of name anywhere else is the user's and stays."""
        session = Session()
        self.addCleanup(session.close)
        session.env["XDG_CACHE_HOME"] = os.path.join(session.home, ".cache")
        sent = os.path.join(session.env["XDG_CACHE_HOME"], "zolleta")
        own = os.path.join(session.home, "photos")
        os.makedirs(sent, mode=0o700)
        os.makedirs(own)

        def picture(path):
            subprocess.run(["convert", "-size", "60x40", "xc:#c83c28", "BMP3:" + path], check=True)
            return path

        def damaged(path):
            with open(path, "wb") as file:
                file.write(b"BM this is not a picture")
            return path

        first = picture(os.path.join(sent, "from-gimp-Aa11Bb.bmp"))
        session.start(first)
        window, _ = session.wait_window(r"^\.Zolleta Image 1: ", timeout=30)
        self.assertEqual(sent_picture_files(session), [], "placed at the start: its file goes")

        # Handed to the running program in this order, which is the order
        # they are taken in: once picture 2 is placed, all three are done.
        refused = damaged(os.path.join(sent, "from-gimp-Cc22Dd.bmp"))
        users_refused = damaged(os.path.join(own, "from-gimp-Ee33Ff.bmp"))
        users_placed = picture(os.path.join(own, "from-gimp-Gg44Hh.bmp"))
        session.start(refused, users_refused, users_placed)
        session.wait_title(window, r"^\.Zolleta Image 2: ", timeout=30)
        self.assertEqual(sent_picture_files(session), [], "refused: its file goes too")
        self.assertTrue(os.path.exists(users_refused), "the user's own file stays, refused")
        self.assertTrue(os.path.exists(users_placed), "the user's own file stays, placed")

    def test_send_with_gimp_not_running_starts_gimp_with_the_picture(self):
        """The set-buffer bridge starts GIMP with the picture when none runs,
        and says so clearly when GIMP is not installed."""
        session = Session(window_manager=False)
        self.addCleanup(session.close)
        start_private_bus(session)
        program = private_program_copy(session)
        folder = os.path.dirname(program)
        shutil.copy(__file__, os.path.join(folder, "orvimg.bmp"))
        fake = os.path.join(session.root, "fake-bin")
        os.makedirs(fake)
        started = os.path.join(session.root, "gimp-started")
        with open(os.path.join(fake, "gimp"), "w") as script:
            script.write(f"#!/bin/sh\necho \"$@\" > '{started}'\n")
        os.chmod(os.path.join(fake, "gimp"), 0o755)
        bridge = os.path.join(folder, "orvimg_setbuffer")

        result = subprocess.run([bridge], cwd=folder, env=dict(session.env, PATH=fake + ":/usr/bin:/bin"),
                                capture_output=True, text=True, timeout=90)
        self.assertEqual(result.returncode, 0, result.stderr)
        wait_until(lambda: os.path.exists(started), 10, message="GIMP to be started")
        with open(started) as file:
            self.assertEqual(file.read().strip(), os.path.join(folder, "orvimg.bmp"))

        empty = os.path.join(session.root, "empty-bin")
        os.makedirs(empty)
        result = subprocess.run([bridge], cwd=folder, env=dict(session.env, PATH=empty),
                                capture_output=True, text=True, timeout=90)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("orvimg_setbuffer: GIMP is not running and not installed", result.stderr)


class WithGimp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        start_private_bus(cls.session)
        built = os.path.dirname(harness.PROGRAM)
        cls.gimp = Gimp(cls.session, plug_in=os.path.join(built, "send-to-zolleta"))
        cls.program = private_program_copy(cls.session)
        cls.zolleta = cls.session.start(program=cls.program)
        cls.window, _ = cls.session.wait_window(MAIN_TITLE)
        started = time.monotonic()
        cls.gimp.wait_ready()
        print(f"GIMP ready after {time.monotonic() - started:.1f} s", flush=True)
        cls.gimp.define(DEFINITIONS)

    @classmethod
    def tearDownClass(cls):
        cls.gimp.quit()
        cls.session.close()

    def quadrant_image(self, width, height, colours=QUADRANTS):
        return self.gimp.number(f"(zt-quadrant-image {width} {height} {scheme_colours(colours)})")

    def wait_picture_count(self, count, timeout=30):
        return wait_until(lambda: (lambda s: s if s and s.number == count else None)(
            status(self.session.title_of(self.window))), timeout, message=f"picture {count} to be placed")

    def assert_shows_quadrants(self, frame, colours=QUADRANTS):
        """The frame's place on screen shows the picture's four colours, each
        in its own quarter."""
        shot = Screen(self.session, self.window)
        rect = shot.picture_rect(colours)
        self.assertIsNotNone(rect, "the picture is on the screen")
        left, top, width, height = rect
        self.assertAlmostEqual(width, frame.width, delta=2)
        self.assertAlmostEqual(height, frame.height, delta=2)
        quarters = [(left + width // 4, top + height // 4), (left + 3 * width // 4, top + height // 4),
                    (left + width // 4, top + 3 * height // 4), (left + 3 * width // 4, top + 3 * height // 4)]
        for (x, y), colour in zip(quarters, colours):
            self.assertTrue(near(shot.pixel(x, y), colour), (x, y, shot.pixel(x, y), colour))

    def test_1_fetch_replace_send_and_send_to_zolleta(self):
        gimp, session, window = self.gimp, self.session, self.window
        gimp.eval("(gimp-context-set-background '(10 20 30))")
        image = self.quadrant_image(120, 80)

        # Fetch: GIMP's newest image becomes picture 1, as GIMP shows it,
        # and the user's image and colours stay as they were.
        session.key(window, "l")
        placed = self.wait_picture_count(1)
        self.assertEqual((placed.width, placed.height), (150, 100))
        self.assert_shows_quadrants(placed)
        self.assertEqual(gimp.eval(f"(car (gimp-image-is-dirty {image}))"), "0")
        self.assertEqual(gimp.eval("(car (gimp-context-get-background))"), "(10 20 30)")
        self.assertEqual(gimp.image_count(), 1)

        # Replace: the new picture takes the frame's place and width in its
        # own proportions.
        tall = [(200, 40, 40), (40, 200, 40), (40, 40, 200), (200, 200, 40)]
        self.quadrant_image(60, 120, tall)
        session.key(window, "r")
        replaced = wait_until(lambda: (lambda s: s if s and s.height == 300 else None)(
            status(session.title_of(window))), 30, message="the replaced picture")
        self.assertEqual((replaced.x, replaced.y, replaced.width), (placed.x, placed.y, placed.width))
        self.assert_shows_quadrants(replaced, tall)

        # Send with OK: a new image in GIMP with the sent pixels.
        before = gimp.image_count()
        session.key(window, "e")
        box, _ = session.wait_window(r"^Zolleta$")
        session.key(box, "Return")
        wait_until(lambda: gimp.image_count() == before + 1, 60, interval=0.5, message="the sent image in GIMP")
        sent = gimp.newest_image()
        self.assertEqual(gimp.eval(f"(list (car (gimp-image-width {sent})) (car (gimp-image-height {sent})))"),
                         "(60 120)")
        for (x, y), colour in zip([(15, 30), (45, 30), (15, 90), (45, 90)], tall):
            picked = gimp.eval(f"(car (gimp-image-pick-color {sent} (car (gimp-image-get-active-drawable {sent}))"
                               f" {x} {y} FALSE FALSE 0))")
            self.assertEqual(picked, "({} {} {})".format(*colour), (x, y))

        # "Send to Zolleta" in GIMP on an image that is not the newest: it
        # lands in the running program as a new picture.
        wide = [(250, 120, 0), (0, 120, 250), (120, 0, 250), (250, 250, 0)]
        chosen = self.quadrant_image(200, 50, wide)
        self.quadrant_image(30, 30)
        gimp.eval(f"(plug-in-send-to-zolleta RUN-NONINTERACTIVE {chosen}"
                  f" (car (gimp-image-get-active-drawable {chosen})))")
        arrived = self.wait_picture_count(2)
        self.assertEqual((arrived.width, arrived.height), (150, 37))
        self.assertIsNone(self.zolleta.poll())
        self.assertEqual(len(session.windows(MAIN_TITLE)), 1)
        # Each send has a file of its own, never the one name every send
        # shared, and it goes once its picture is placed.
        self.assertEqual(sent_picture_files(session), [], "the sent picture's file is removed once placed")

    def test_2_bridge_writes_what_the_user_sees(self):
        """Images with transparency, in grey, indexed, and of several layers
        arrive flattened on white, as GIMP shows them; the user's image is
        not changed. The exchange folder's name has a quote and a backslash."""
        gimp = self.gimp
        cases = {
            "transparent right half": (
                "(let* ((image (car (gimp-image-new 40 20 RGB)))"
                "       (layer (zt-new-layer image 40 20 RGBA-IMAGE \"a\")))"
                "  (gimp-drawable-fill layer FILL-TRANSPARENT)"
                "  (zt-fill image layer 0 0 20 20 '(200 30 30))"
                "  (zt-show image))",
                [((5, 5), (200, 30, 30)), ((30, 5), WHITE)]),
            "grey": (
                "(let* ((image (car (gimp-image-new 40 20 GRAY)))"
                "       (layer (zt-new-layer image 40 20 GRAY-IMAGE \"g\")))"
                "  (zt-fill image layer 0 0 20 20 '(90 90 90))"
                "  (zt-fill image layer 20 0 20 20 '(180 180 180))"
                "  (zt-show image))",
                [((5, 5), (90, 90, 90)), ((30, 5), (180, 180, 180))]),
            "indexed": (
                "(let* ((image (car (gimp-image-new 40 20 RGB)))"
                "       (layer (zt-new-layer image 40 20 RGB-IMAGE \"i\")))"
                "  (zt-fill image layer 0 0 20 20 '(255 0 0))"
                "  (zt-fill image layer 20 0 20 20 '(0 0 255))"
                "  (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 4 FALSE FALSE \"\")"
                "  (zt-show image))",
                [((5, 5), (255, 0, 0)), ((30, 5), (0, 0, 255))]),
            "layers": (
                "(let* ((image (car (gimp-image-new 40 20 RGB)))"
                "       (bottom (zt-new-layer image 40 20 RGB-IMAGE \"bottom\"))"
                "       (top (zt-new-layer image 40 20 RGBA-IMAGE \"top\"))"
                "       (hidden (zt-new-layer image 40 20 RGB-IMAGE \"hidden\")))"
                "  (zt-fill image bottom 0 0 40 20 '(0 160 0))"
                "  (gimp-drawable-fill top FILL-TRANSPARENT)"
                "  (zt-fill image top 20 0 20 20 '(250 200 0))"
                "  (zt-fill image hidden 0 0 40 20 '(0 0 0))"
                "  (gimp-item-set-visible hidden FALSE)"
                "  (gimp-image-set-active-layer image bottom)"
                "  (zt-show image))",
                [((5, 5), (0, 160, 0)), ((30, 5), (250, 200, 0))]),
        }
        folder = tempfile.mkdtemp(prefix='ex"change\\ ', dir=self.session.root)
        for name, (script, expected) in cases.items():
            with self.subTest(name):
                image = gimp.number(script)
                before = gimp.eval(f"(list (car (gimp-image-base-type {image}))"
                                   f" (car (gimp-image-get-layers {image})))")
                # What "Send to Zolleta" notes is the image the bridge takes.
                gimp.eval(f"(gimp-attach-parasite (list \"zolleta-sent-image\" 0 \"{image}\"))")
                bridge = subprocess.run([os.path.join(os.path.dirname(self.program), "orvimg_getbuffer")],
                                        cwd=folder, env=self.session.env, capture_output=True, text=True,
                                        timeout=90)
                self.assertEqual(bridge.returncode, 0, bridge.stderr)
                width, height, pixel = read_bmp(os.path.join(folder, "orvimg.bmp"))
                self.assertEqual((width, height), (40, 20))
                for (x, y), colour in expected:
                    self.assertTrue(near(pixel(x, y), colour, 2), (x, y, pixel(x, y), colour))
                self.assertEqual(sorted(os.listdir(folder)), ["orvimg.bmp"], "nothing left beside it")
                self.assertEqual(gimp.eval(f"(list (car (gimp-image-base-type {image}))"
                                           f" (car (gimp-image-get-layers {image})))"), before)
                self.assertEqual(gimp.eval(f"(car (gimp-image-is-dirty {image}))"), "0")

    def test_3_bridges_fail_clearly_without_gimp(self):
        folder = tempfile.mkdtemp(prefix="no-gimp-", dir=self.session.root)
        shutil.copy(__file__, os.path.join(folder, "orvimg.bmp"))
        env = dict(self.session.env, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        for bridge in ("orvimg_getbuffer", "orvimg_setbuffer"):
            with self.subTest(bridge):
                result = subprocess.run([os.path.join(os.path.dirname(self.program), bridge)], cwd=folder,
                                        env=env, capture_output=True, text=True, timeout=90)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(bridge + ": ", result.stderr)
                self.assertIn("session bus", result.stderr)

    def test_3a_bridge_answers_only_the_current_request_and_leaves_nothing(self):
        """The program names each fetch in the request file beside the
        exchange file: an answer to an earlier request is dropped, and a
        bridge ended while GIMP is busy leaves nothing, not even when GIMP
        runs its script afterwards."""
        gimp, session = self.gimp, self.session
        self.quadrant_image(40, 30)
        folder = tempfile.mkdtemp(prefix="requests-", dir=session.root)
        bridge = os.path.join(os.path.dirname(self.program), "orvimg_getbuffer")

        def current_request(token):
            with open(os.path.join(folder, ".orvimg-request"), "w") as file:
                file.write(token + "\n")

        def fetch(token):
            return subprocess.run([bridge, token], cwd=folder, env=session.env, capture_output=True, text=True,
                                  timeout=90)

        current_request("b2")
        late = fetch("a1")
        self.assertEqual(late.returncode, 1, late.stderr)
        self.assertIn("newer request", late.stderr)
        self.assertEqual(sorted(os.listdir(folder)), [".orvimg-request"])

        current = fetch("b2")
        self.assertEqual(current.returncode, 0, current.stderr)
        with open(os.path.join(folder, "orvimg.bmp"), "rb") as delivered:
            self.assertEqual(delivered.read(2), b"BM")
        self.assertEqual(sorted(os.listdir(folder)), [".orvimg-request", "orvimg.bmp"])

        # GIMP runs scripts one after another: a long one keeps the bridge's waiting.
        os.remove(os.path.join(folder, "orvimg.bmp"))
        session.run(GIMP_CALL + ["(let loop ((i 0)) (if (< i 3000000) (loop (+ i 1))))"])
        waiting = subprocess.Popen([bridge, "b2"], cwd=folder, env=session.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(os.path.join(folder, ".orvimg-b2.status")), 30,
                   message="the bridge to wait for GIMP")
        waiting.terminate()
        self.assertEqual(waiting.wait(10), -signal.SIGTERM, "ended while it waited")
        gimp.eval("1", timeout=120)
        self.assertEqual(sorted(os.listdir(folder)), [".orvimg-request"])

    def test_4_send_to_zolleta_starts_zolleta_with_the_picture(self):
        gimp, session = self.gimp, self.session
        session.key(self.window, "alt+F4")
        self.zolleta.wait(timeout=15)
        colours = [(10, 90, 250), (250, 90, 10), (90, 250, 10), (10, 250, 90)]
        image = self.quadrant_image(90, 120, colours)
        gimp.eval(f"(plug-in-send-to-zolleta RUN-NONINTERACTIVE {image}"
                  f" (car (gimp-image-get-active-drawable {image})))")
        window, title = session.wait_window(r"^\.Zolleta Image 1: ", timeout=30)
        placed = status(title)
        self.assertEqual((placed.width, placed.height), (112, 150))
        shot = Screen(session, window)
        self.assertIsNotNone(shot.picture_rect(colours))
        self.assertEqual(sent_picture_files(session), [], "the sent picture's file is removed once placed")
        session.key(window, "alt+F4")


if __name__ == "__main__":
    harness.main()
