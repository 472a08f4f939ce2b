"""The system clipboard between the program and another one (xclip)."""
import os
import subprocess
import time
import unittest

import harness
from harness import Session, wait_until
from editing_support import QUADRANTS, near, png_bytes, read_png, status, write_png


class Clipboard(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def offer(self, data, target=None):
        """Puts data on the clipboard as another program would, through xclip,
        which keeps offering it until the test ends."""
        offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", *(["-t", target] if target else []),
                                  "-i"], env=self.session.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(offer)
        offer.stdin.write(data)
        offer.stdin.close()

    def clipboard_targets(self):
        result = self.session.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
                                  check=False)
        return result.stdout.split()

    def test_copy_gives_another_program_the_picture_as_png(self):
        picture = write_png(os.path.join(self.session.root, "picture.png"), 120, 80)
        self.session.start(picture)
        window, _ = self.session.wait_window(r"^\.Zolleta Image 1: ")
        self.session.key(window, "ctrl+c")
        wait_until(lambda: "image/png" in self.clipboard_targets(), 10,
                   message="a picture on the clipboard")
        data = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "image/png"],
                              env=self.session.env, capture_output=True, check=True, timeout=30).stdout
        copied = read_png(data)
        self.assertEqual((copied.width, copied.height), (120, 80), "the full-resolution picture")
        corners = [copied.pixel(20, 20), copied.pixel(100, 20), copied.pixel(20, 60), copied.pixel(100, 60)]
        for corner, expected in zip(corners, QUADRANTS):
            self.assertTrue(near(corner, expected), (corner, expected))

    def test_png_from_another_program_is_pasted_with_ctrl_v(self):
        self.session.start()
        window, _ = self.session.wait_window(r"^\.Zolleta : ")
        self.offer(png_bytes(60, 90), "image/png")
        wait_until(lambda: "image/png" in self.clipboard_targets(), 10, message="xclip's offer")

        self.session.key(window, "ctrl+v")
        self.session.wait_title(window, r"Image 1: ")
        # The picture is placed where new pictures go and then moved to where
        # pasted ones go; the title can show the first place for a moment.
        expected = (100, 150, 34, 34)
        try:
            wait_until(lambda: (status(self.session.title_of(window)) or ())[1:5] == expected, 5,
                       message="the pasted picture at its place")
        except AssertionError:
            pass
        title = self.session.title_of(window)
        pasted = status(title)
        # Placed 150 high in the picture's proportions, 4 right of and below
        # where the first pasted picture goes.
        self.assertEqual(pasted[1:5], expected, title)

    def test_a_square_from_another_program_pasted_after_a_copy_stays_square(self):
        picture = write_png(os.path.join(self.session.root, "picture.png"), 120, 80)
        self.session.start(picture)
        window, _ = self.session.wait_window(r"^\.Zolleta Image 1: ")
        # The copy makes the next paste go beside its 150 x 100 frame.
        self.session.key(window, "ctrl+c")
        wait_until(lambda: "image/png" in self.clipboard_targets(), 10, message="the copied picture")
        self.offer(png_bytes(90, 90), "image/png")
        # xclip offers PNG alone; the program's own copy offered more.
        wait_until(lambda: set(self.clipboard_targets()) == {"TARGETS", "image/png"}, 10,
                   message="xclip's offer")

        self.session.key(window, "ctrl+v")
        self.session.wait_title(window, r"Image 2: ")
        # The copied frame's place, 4 further, and its width; the height is
        # the square's own, not the copied frame's.
        expected = (150, 150, 34, 34)
        wait_until(lambda: (status(self.session.title_of(window)) or ())[1:5] == expected, 10,
                   message="the pasted square at the copied frame's place, square")

    def test_ctrl_v_without_a_picture_says_so_and_goes_on(self):
        program = self.session.start()
        window, _ = self.session.wait_window(r"^\.Zolleta : ")
        self.offer(b"only words")
        wait_until(lambda: "UTF8_STRING" in self.clipboard_targets() or "STRING" in self.clipboard_targets(),
                   10, message="xclip's offer")
        # Ctrl+Shift+V pastes without the menu's check for a picture.
        self.session.key(window, "ctrl+shift+v")
        box, _ = self.session.wait_window(r"^Zolleta$")
        self.session.key(box, "Return")
        wait_until(lambda: not self.session.windows(r"^Zolleta$"), 5, message="the box to close")
        time.sleep(0.3)
        self.assertIsNone(program.poll(), "the program goes on")
        self.assertRegex(self.session.title_of(window), r"^\.Zolleta : ")


if __name__ == "__main__":
    harness.main()
