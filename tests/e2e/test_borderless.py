"""Borderless paper on a real print queue: a private CUPS server with a
printer whose driver starts on borderless 4 x 6 in. The program starts
with the page as the whole sheet, a plain 4 x 6 in chosen for that printer
earlier comes back with the driver's margins (a smaller page, so a
shorter window), and the paper and the overspray are kept on exit."""
import re
import unittest

import harness
from harness import Session
from cups_support import start_cups

MAIN_TITLE = r"^\.Zolleta"


class BorderlessPaper(unittest.TestCase):
    def setUp(self):
        found = start_cups(self)
        self.printer = found["BORDERLESS_PRINTER"]

        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.env["CUPS_SERVER"] = found["CUPS_SERVER"]

    def run_once(self, settings):
        """Starts the program with these settings, returns its window's
        size, and leaves it the way the close box does."""
        with open(self.session.settings_file(), "w") as file:
            file.write(f"[ZolletaBrush]\nPrinterName={self.printer}\n" + settings)
        program = self.session.start()
        window, _ = self.session.wait_window(MAIN_TITLE, timeout=30)
        size = self.session.geometry(window)[2:]
        self.session.key(window, "alt+F4")
        self.assertEqual(program.wait(timeout=20), 0)
        with open(self.session.settings_file()) as file:
            return size, file.read()

    def test_the_borderless_default_is_the_whole_sheet_and_a_chosen_paper_comes_back(self):
        whole, kept = self.run_once("")
        self.assertRegex(kept, r"(?m)^Overspray=0.5$")

        plain, kept = self.run_once(f"PrinterPaper\\{self.printer}=4x6\nOverspray=1.2\n")
        self.assertRegex(kept, rf"(?m)^PrinterPaper\\{re.escape(self.printer)}=4x6$")
        self.assertRegex(kept, r"(?m)^Overspray=1.2$")
        # The driver's margins of 1/8 inch on each side make the page, and
        # the window around it, shorter (a window this narrow keeps its
        # least width).
        self.assertLessEqual(plain[0], whole[0])
        self.assertLess(plain[1], whole[1])


if __name__ == "__main__":
    harness.main()
