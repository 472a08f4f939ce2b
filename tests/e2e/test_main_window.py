"""The main window on a real X server: the first start's title and size, and
the display unit kept across runs."""
import configparser
import unittest

import harness
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
# Without an installed printer the page is the PDF file's A4 at 300 dpi
# with Qt's 10 point margins: about 2395 x 3424 printer pixels.
PAGE_INCHES = (319, 456)
PAGE_MILLIMETRES = (405, 579)
# Rulers 20 each side, toolbar 25, status label in the bottom margin.
CLIENT_EXTRA = (40, 65)
UNIT_BUTTON = 280 + 14  # x of the unit button's middle in the toolbar


def read_settings(session):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(session.settings_file())
    return parser["ZolletaBrush"]


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def start(self):
        self.program = self.session.start()
        self.window, title = self.session.wait_window(MAIN_TITLE)
        return title

    def close(self):
        self.session.key(self.window, "alt+F4")
        self.assertEqual(self.program.wait(timeout=10), 0)

    def menu_bar_height(self, inside_height, page_height):
        return inside_height - page_height - CLIENT_EXTRA[1]

    def test_first_start_then_millimetres_kept_for_the_next_run(self):
        title = self.start()
        self.assertEqual(title, ".Zolleta : 300x300 dpi ")
        x, y, width, height = self.session.geometry(self.window)
        self.assertEqual(width, PAGE_INCHES[0] + CLIENT_EXTRA[0])
        menu = self.menu_bar_height(height, PAGE_INCHES[1])
        self.assertGreater(menu, 10)
        self.assertLess(menu, 40)

        # The unit button sits in the toolbar under the menu bar.
        self.session.activate(self.window)
        self.session.click(x + UNIT_BUTTON, y + menu + 12)
        wait_until(lambda: self.session.geometry(self.window)[2] == PAGE_MILLIMETRES[0] + CLIENT_EXTRA[0],
                   5, message="the page in millimetres")
        self.close()
        settings = read_settings(self.session)
        self.assertEqual(settings["Metric"], "1")
        self.assertEqual(settings["Grid"], "1")
        self.assertEqual(settings["PrinterName"], "Print to File (PDF)")
        self.assertTrue(settings["Program"].endswith("zolleta"))

        self.start()
        _, _, width, height = self.session.geometry(self.window)
        self.assertEqual(width, PAGE_MILLIMETRES[0] + CLIENT_EXTRA[0])
        self.assertEqual(self.menu_bar_height(height, PAGE_MILLIMETRES[1]), menu)
        self.close()
        self.assertEqual(read_settings(self.session)["Metric"], "1")

    def test_stored_values_rewritten_in_their_own_form(self):
        with open(self.session.settings_file(), "w") as file:
            file.write("[ZolletaBrush]\nMetric=5\nGrid=0\nWindowLeft=0x40\nWindowTop=60\n")
        self.start()
        _, _, width, _ = self.session.geometry(self.window)
        self.assertEqual(width, PAGE_MILLIMETRES[0] + CLIENT_EXTRA[0])
        self.close()
        settings = read_settings(self.session)
        self.assertEqual(settings["Metric"], "1")
        self.assertEqual(settings["Grid"], "0")
        self.assertEqual(settings["WindowLeft"], "64")
        self.assertEqual(settings["WindowTop"], "60")


if __name__ == "__main__":
    harness.main()
