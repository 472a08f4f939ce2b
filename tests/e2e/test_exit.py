"""Leaving the program: Escape asks first; the close sequence tidies up."""
import os
import unittest

import harness
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
EXIT_BOX = r"^Zolleta$"


class Exit(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.program = self.session.start()
        self.window, _ = self.session.wait_window(MAIN_TITLE)

    def ask_to_exit(self):
        self.session.key(self.window, "Escape")
        box, _ = self.session.wait_window(EXIT_BOX)
        return box

    def test_cancel_keeps_running_and_ok_ends_with_the_scratch_file_gone(self):
        box = self.ask_to_exit()
        self.session.key(box, "Escape")
        wait_until(lambda: not self.session.windows(EXIT_BOX), 5, message="the box to close")
        self.assertIsNone(self.program.poll())

        scratch = os.path.join(self.session.scratch_folder(), "zolt.bmp")
        with open(scratch, "wb") as file:
            file.write(b"BM")
        box = self.ask_to_exit()
        self.session.key(box, "Return")
        self.assertEqual(self.program.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(scratch))
        self.assertTrue(os.path.exists(self.session.settings_file()))

    def test_closing_the_window_skips_the_question(self):
        # The window manager's close (Alt+F4) asks the window to close.
        self.session.key(self.window, "alt+F4")
        self.assertEqual(self.program.wait(timeout=10), 0)
        self.assertFalse(self.session.windows(EXIT_BOX))
        self.assertTrue(os.path.exists(self.session.settings_file()))


if __name__ == "__main__":
    harness.main()
