"""Opening a layout over a page of pictures on landscape paper, then undo and
redo, on the real program: the page comes back with every frame on the very
preview pixels, its pictures, its unit and its orientation, and the window
its size; redo brings the layout back as exactly. The page is read from
outside as the recovery copy keeps it, the current picture from the title."""
import json
import os
import time
import unittest

import harness
from editing_support import kept_frame, status, write_layout, write_png
from harness import Session, wait_until

# A second picture in colours of its own.
OTHER_COLOURS = ((250, 190, 0), (0, 90, 250), (200, 0, 0), (0, 120, 60))


class LayoutUndo(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def kept_page(self):
        """The page as the recovery copy keeps it: settings and, in slot
        order, each picture's slot, frame in preview pixels and source."""
        path = os.path.join(self.session.home, ".local", "state", "zolleta", "recovery", "page.json")
        try:
            with open(path) as file:
                page = json.load(file)
        except (OSError, ValueError):
            return None
        unit = page["settings"]["unit"]
        pictures = sorted((p["slot"], *kept_frame(p, unit), p.get("source")) for p in page["pictures"])
        return page["settings"], pictures

    def look(self, window):
        """The kept page once it stays the same, the window's size and the
        current picture's status."""
        page = wait_until(self.kept_page, 10, message="a kept page")
        while True:
            time.sleep(1.5)  # the copy is kept within about a second
            again = self.kept_page()
            if again == page:
                break
            page = again
        _, _, width, height = self.session.geometry(window)
        return page, (width, height), status(self.session.title_of(window))

    def write_layout(self, picture):
        """A layout on portrait paper in millimetres without the grid, its one
        picture named by its path, as the layout files saved so far are."""
        return write_layout(os.path.join(self.session.root, "album.zolleta"), picture,
                            {"unit": "millimetres", "grid": False, "orientation": "portrait"})

    def test_undo_brings_the_replaced_page_back_exactly_and_redo_the_layout(self):
        session = self.session
        with open(session.settings_file(), "w") as settings:
            settings.write("[ZolletaBrush]\nMetric=0\nGrid=1\nPrinterOrient=1\n")
        first = write_png(os.path.join(session.root, "first.png"), 120, 80)
        second = write_png(os.path.join(session.root, "second.png"), 90, 60, OTHER_COLOURS)
        layout = self.write_layout(write_png(os.path.join(session.root, "layout.png"), 100, 50))

        # One picture a start, so that each goes where a single picture goes.
        program = session.start(first)
        window, _ = session.wait_window(r"^\.Zolleta Image 1: ")
        self.assertEqual(session.start(second).wait(timeout=15), 0)
        session.wait_title(window, r"Image 2: ")
        # The second picture moved off the first, by keys.
        session.key(window, *["Right"] * 5, *["Down"] * 3)
        wait_until(lambda: (lambda s: s and (s.x, s.y) == (35, 33))(status(session.title_of(window))), 10,
                   message="the second picture moved")
        page = self.look(window)
        settings, pictures = page[0]
        self.assertEqual(settings, {"unit": "inches", "grid": True, "orientation": "landscape"})
        self.assertEqual([p[1:5] for p in pictures], [(30, 30, 150, 100), (35, 33, 150, 100)])
        self.assertGreater(page[1][0], page[1][1], "the window shows the page on its side")

        session.key(window, "ctrl+o")
        dialog, _ = session.wait_window(r"^Open layout$")
        session.activate(dialog)
        session.run(["xdotool", "type", "--delay", "5", layout])
        session.run(["xdotool", "key", "Return"])
        wait_until(lambda: (lambda kept: kept and kept[0]["unit"] == "millimetres")(self.kept_page()), 15,
                   message="the layout opened")
        opened = self.look(window)
        self.assertEqual(opened[0][0], {"unit": "millimetres", "grid": False, "orientation": "portrait"})
        # 1.25, 2, 2.5 and 1.25 inches at 50.8 preview pixels an inch.
        self.assertEqual([p[1:5] for p in opened[0][1]], [(64, 102, 127, 64)])
        self.assertLess(opened[1][0], opened[1][1], "the window shows the page upright")

        session.key(window, "ctrl+z")
        self.assertEqual(self.look(window), page)
        session.key(window, "ctrl+y")
        self.assertEqual(self.look(window), opened)
        session.key(window, "ctrl+z")
        self.assertEqual(self.look(window), page, "the second time over too")
        self.assertIsNone(program.poll(), "the program goes on")


if __name__ == "__main__":
    harness.main()
