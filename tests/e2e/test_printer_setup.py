"""Printer setup after a print to a PDF file: it asks nothing about the file
the print wrote, and once it closes the keys reach the main window again
without a click."""
import os
import unittest

import harness
from harness import Session, wait_until
from editing_support import start_with_picture

EXIT_BOX = r"^Zolleta$"
SETUP = r"^Printer Setup$"


class PrinterSetup(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.program, self.window, _ = start_with_picture(self.session)

    def test_setup_after_printing_to_a_file_asks_nothing_and_leaves_the_keys_to_the_window(self):
        # Without a printer the page goes to a PDF file, by default in the
        # home folder.
        printed = os.path.join(self.session.home, "print.pdf")
        self.session.key(self.window, "p")
        dialog, _ = self.session.wait_window(r"^Print$", timeout=30)
        self.session.key(dialog, "Return")
        wait_until(lambda: os.path.exists(printed) and os.path.getsize(printed) > 0, 60,
                   message="the printed file")

        for closing in ("Return", "Escape"):
            self.session.key(self.window, "s")
            setup, _ = self.session.wait_window(SETUP, timeout=30)
            self.session.key(setup, closing)
            # A question about the file would keep the set-up open.
            wait_until(lambda: not self.session.windows(SETUP), 10,
                       message=f"{closing} to close the set-up")
            # Typed without activating anything: Escape on the page asks to exit.
            self.session.run(["xdotool", "key", "Escape"])
            box, _ = self.session.wait_window(EXIT_BOX)
            self.session.key(box, "Escape")
            wait_until(lambda: not self.session.windows(EXIT_BOX), 10, message="the exit box to close")
        self.assertIsNone(self.program.poll())


if __name__ == "__main__":
    harness.main()
