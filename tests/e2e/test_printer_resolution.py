"""The printer's own resolution in the window title: a private CUPS server
with a photo printer whose driver declares 600 dpi by default (and offers
300 and 720) makes the title say 600x600 dpi, not Qt's 1200; a resolution
chosen for that printer comes back at the next start and is kept on exit."""
import re
import unittest

import harness
from harness import Session
from cups_support import start_cups

MAIN_TITLE = r"^\.Zolleta"


class PrinterResolution(unittest.TestCase):
    def setUp(self):
        found = start_cups(self)
        self.printer = found["PHOTO_PRINTER"]

        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.env["CUPS_SERVER"] = found["CUPS_SERVER"]

    def run_once(self, settings):
        """Starts the program with these settings, returns its title, and
        leaves it the way the close box does."""
        with open(self.session.settings_file(), "w") as file:
            file.write(f"[ZolletaBrush]\nPrinterName={self.printer}\n" + settings)
        program = self.session.start()
        window, _ = self.session.wait_window(MAIN_TITLE, timeout=30)
        title = self.session.title_of(window)
        self.session.key(window, "alt+F4")
        self.assertEqual(program.wait(timeout=20), 0)
        return title

    def test_the_title_shows_the_drivers_resolution_and_a_chosen_one_comes_back(self):
        self.assertEqual(self.run_once("").strip(), ".Zolleta : 600x600 dpi")

        title = self.run_once(f"PrinterResolution\\{self.printer}=720\nOutputSharpening=3\n")
        self.assertEqual(title.strip(), ".Zolleta : 720x720 dpi")
        with open(self.session.settings_file()) as file:
            kept = file.read()
        self.assertRegex(kept, rf"(?m)^PrinterResolution\\{re.escape(self.printer)}=720$")
        self.assertRegex(kept, r"(?m)^OutputSharpening=3$")

        # A resolution the driver does not offer falls back to its default.
        self.assertEqual(self.run_once(f"PrinterResolution\\{self.printer}=1200\n").strip(),
                         ".Zolleta : 600x600 dpi")


if __name__ == "__main__":
    harness.main()
