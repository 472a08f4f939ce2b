"""A picture named on the command line is placed at start: at 30, 30, in its
proportions, upright, in every format the graphics library reads."""
import os
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
LANDSCAPE_TITLE = ".Zolleta Image 1: 3.750 x 2.500  (x=0.750  y=0.750) Inches"
PORTRAIT_TITLE = ".Zolleta Image 1: 2.500 x 3.750  (x=0.750  y=0.750) Inches"

# Four quadrants in colours no format confuses; the fourth is white.
RED, GREEN, BLUE = (220, 30, 30), (30, 200, 60), (30, 60, 220)
WIDTH, HEIGHT = 600, 400


def quadrant_ppm(path):
    """A 600 x 400 picture: red | green over blue | white, as a binary PPM."""
    rows = []
    for y in range(HEIGHT):
        top = y < HEIGHT // 2
        left = bytes(RED if top else BLUE) * (WIDTH // 2)
        right = bytes(GREEN if top else (255, 255, 255)) * (WIDTH // 2)
        rows.append(left + right)
    with open(path, "wb") as file:
        file.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + b"".join(rows))


def quadrant_svg(path):
    colour = lambda c: "rgb(%d,%d,%d)" % c
    with open(path, "w") as file:
        file.write(
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}">'
            f'<rect x="0" y="0" width="300" height="200" fill="{colour(RED)}"/>'
            f'<rect x="300" y="0" width="300" height="200" fill="{colour(GREEN)}"/>'
            f'<rect x="0" y="200" width="300" height="200" fill="{colour(BLUE)}"/>'
            f'<rect x="300" y="200" width="300" height="200" fill="white"/></svg>')


def made(command):
    return subprocess.run(command, capture_output=True).returncode == 0


def read_ppm(data):
    """(width, height, pixels) of a binary PPM as ImageMagick writes it."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[at + 1:]


def colour_box(shot, colour, tolerance=40, least=20):
    """Bounding box (left, top, right, bottom) of the rows and columns that
    hold at least `least` pixels near colour; thin lines such as the grid's
    do not count."""
    width, height, pixels = shot
    rows, columns = [0] * height, [0] * width
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = line[3 * x], line[3 * x + 1], line[3 * x + 2]
            if abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance \
                    and abs(b - colour[2]) <= tolerance:
                rows[y] += 1
                columns[x] += 1
    ys = [y for y, count in enumerate(rows) if count >= least]
    xs = [x for x, count in enumerate(columns) if count >= least]
    if not xs or not ys:
        return None
    return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1


class PlacePictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = tempfile.mkdtemp(prefix="zolleta-pictures-")
        cls.source = os.path.join(cls.pictures, "source.ppm")
        quadrant_ppm(cls.source)
        cls.session = Session()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        shutil.rmtree(cls.pictures, ignore_errors=True)

    def picture(self, name):
        return os.path.join(self.pictures, name)

    def start_with(self, path, title_pattern=MAIN_TITLE):
        process = self.session.start(*([path] if path else []))
        self.addCleanup(self.end, process)
        window, title = self.session.wait_window(title_pattern, timeout=30)
        return process, window, title

    def end(self, process):
        if process.poll() is None:
            windows = self.session.windows(MAIN_TITLE)
            if windows:
                self.session.key(windows[0][0], "alt+F4")
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def screenshot(self, window):
        data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.session.env,
                              capture_output=True, check=True, timeout=30).stdout
        return read_ppm(data)

    def assert_quadrants(self, window, top_left, top_right, bottom_left, width, height):
        """The picture shows as a frame of width x height whose quadrants have
        the given colours (white, the fourth, is the page's colour too)."""
        shot = self.screenshot(window)
        boxes = {name: colour_box(shot, colour) for name, colour in
                 (("top left", top_left), ("top right", top_right), ("bottom left", bottom_left))}
        for name, box in boxes.items():
            self.assertIsNotNone(box, f"no {name} quadrant on screen")
        left, top, middle_x, middle_y = boxes["top left"]
        self.assertAlmostEqual(middle_x - left, width / 2, delta=2)
        self.assertAlmostEqual(middle_y - top, height / 2, delta=2)
        self.assertAlmostEqual(boxes["top right"][0], middle_x, delta=2)
        self.assertAlmostEqual(boxes["top right"][2] - left, width, delta=2)
        self.assertAlmostEqual(boxes["bottom left"][1], middle_y, delta=2)
        self.assertAlmostEqual(boxes["bottom left"][3] - top, height, delta=2)

    def test_a_landscape_photo_is_placed_at_30_30_in_its_proportions(self):
        photo = self.picture("photo.jpg")
        self.assertTrue(made(["vips", "jpegsave", self.source, photo, "--Q", "95"]))
        process, window, title = self.start_with(photo, r"^\.Zolleta Image")
        self.assertEqual(title, LANDSCAPE_TITLE)
        wait_until(lambda: colour_box(self.screenshot(window), GREEN), 10,
                   message="the picture to be drawn")
        self.assert_quadrants(window, RED, GREEN, BLUE, 150, 100)
        self.assertIsNone(process.poll())

    def test_every_format_of_the_library_is_placed_the_same_way(self):
        makers = {
            "png": ["vips", "copy", self.source, self.picture("photo.png")],
            "tif": ["vips", "copy", self.source, self.picture("photo.tif")],
            "webp": ["vips", "webpsave", self.source, self.picture("photo.webp"), "--lossless"],
            "gif": ["vips", "copy", self.source, self.picture("photo.gif")],
            "bmp": ["convert", self.source, "BMP3:" + self.picture("photo.bmp")],
            "heic": ["vips", "heifsave", self.source, self.picture("photo.heic"), "--Q", "90"],
            "jxl": ["vips", "jxlsave", self.source, self.picture("photo.jxl"), "--lossless"],
            "svg": None,
        }
        for suffix, maker in makers.items():
            with self.subTest(format=suffix):
                path = self.picture("photo." + suffix)
                if maker is None:
                    quadrant_svg(path)
                elif not made(maker):
                    self.skipTest(f"this machine cannot write {suffix}")
                process, window, title = self.start_with(path, r"^\.Zolleta Image")
                self.assertEqual(title, LANDSCAPE_TITLE)
                wait_until(lambda: colour_box(self.screenshot(window), GREEN), 10,
                           message="the picture to be drawn")
                self.assert_quadrants(window, RED, GREEN, BLUE, 150, 100)
                self.end(process)

    def test_a_phone_photo_with_an_orientation_tag_stands_upright(self):
        stored = self.picture("stored.jpg")
        self.assertTrue(made(["vips", "jpegsave", self.source, stored, "--Q", "95"]))
        # Stored landscape, tagged "turn a quarter clockwise to view" (6).
        phone = self.picture("phone.jpg")
        if not made(["convert", stored, "-orient", "RightTop", phone]):
            self.skipTest("ImageMagick cannot tag the photo")
        header = subprocess.run(["vipsheader", "-f", "orientation", phone],
                                capture_output=True, text=True)
        self.assertEqual(header.stdout.strip(), "6")

        process, window, title = self.start_with(phone, r"^\.Zolleta Image")
        self.assertEqual(title, PORTRAIT_TITLE)
        wait_until(lambda: colour_box(self.screenshot(window), GREEN), 10,
                   message="the picture to be drawn")
        # Turned a quarter clockwise: the stored bottom left (blue) is now
        # top left, red top right, green bottom right; each 50 x 75.
        shot = self.screenshot(window)
        blue, red, green = (colour_box(shot, c) for c in (BLUE, RED, GREEN))
        for name, box in (("blue", blue), ("red", red), ("green", green)):
            self.assertIsNotNone(box, f"no {name} quadrant on screen")
        for box in (blue, red, green):
            self.assertAlmostEqual(box[2] - box[0], 50, delta=2)
            self.assertAlmostEqual(box[3] - box[1], 75, delta=2)
        self.assertAlmostEqual(red[0], blue[2], delta=2)
        self.assertAlmostEqual(red[1], blue[1], delta=2)
        self.assertAlmostEqual(green[0], red[0], delta=2)
        self.assertAlmostEqual(green[1], red[3], delta=2)

    def kept_on_top(self):
        window, _ = self.session.wait_window(MAIN_TITLE)
        state = self.session.run(["xprop", "-id", window, "_NET_WM_STATE"]).stdout
        return "_NET_WM_STATE_ABOVE" in state

    def test_the_open_dialog_places_the_chosen_file_and_remembers_its_folder(self):
        photo = self.picture("chosen.png")
        self.assertTrue(made(["vips", "copy", self.source, photo]))
        process, window, title = self.start_with(None)
        self.assertTrue(self.kept_on_top())

        # Cancelled: nothing placed, and the window is on top again.
        self.session.key(window, "o")
        dialog, _ = self.session.wait_window(r"^Open$")
        self.assertFalse(self.kept_on_top(), "the dialog must not hide behind the window")
        self.session.key(dialog, "Escape")
        wait_until(lambda: not self.session.windows(r"^Open$"), 10, message="the dialog to close")
        wait_until(self.kept_on_top, 10, message="the window back on top")
        same_window, title = self.session.wait_window(MAIN_TITLE)
        self.assertEqual(same_window, window, "switching the style must keep the window")
        self.assertRegex(title, r"^\.Zolleta : \d+x\d+ dpi $")

        # A file typed into the dialog is placed.
        self.session.key(window, "o")
        dialog, _ = self.session.wait_window(r"^Open$")
        self.session.activate(dialog)
        self.session.run(["xdotool", "type", "--delay", "5", photo])
        self.session.run(["xdotool", "key", "Return"])
        window, title = self.session.wait_window(r"^\.Zolleta Image")
        self.assertEqual(title, LANDSCAPE_TITLE)
        wait_until(self.kept_on_top, 10, message="the window back on top")

        # Its folder is the dialog's next starting folder, kept at close.
        self.session.key(window, "alt+F4")
        self.assertEqual(process.wait(timeout=10), 0)
        with open(self.session.settings_file()) as settings:
            self.assertIn("Directory=" + self.pictures + "/\n", settings.read())

    def test_a_file_that_is_no_picture_leaves_the_page_empty(self):
        letter = self.picture("letter.jpg")
        with open(letter, "w") as file:
            file.write("Dear printer,\nthis is no picture.\n")
        process, window, title = self.start_with(letter)
        self.assertRegex(title, r"^\.Zolleta : \d+x\d+ dpi $")
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    harness.main()
