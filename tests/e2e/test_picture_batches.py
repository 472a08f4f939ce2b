"""Pictures given together are laid out across the page: twelve named on the
command line, and several chosen at once in the open dialog, each take a cell
of a grid in the order given, in their own proportions, none over another."""
import json
import os
import unittest

import harness
from editing_support import kept_frame, write_png
from harness import Session, wait_until

# Landscape, portrait and square pictures in turn.
SHAPES = ((120, 80), (80, 120), (90, 90))


class PictureBatches(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def pictures(self, count):
        return [write_png(os.path.join(self.session.root, f"picture-{number:02d}.png"), *SHAPES[number % 3])
                for number in range(count)]

    def kept_page(self):
        """The pictures of the page as the program keeps it for recovery, in
        slot order: (source file, x, y, width, height) in preview pixels."""
        try:
            with open(os.path.join(self.session.home, ".local", "state", "zolleta", "recovery",
                                   "page.json")) as file:
                page = json.load(file)
        except (OSError, ValueError):
            return []
        return [(p.get("source"), *kept_frame(p, page["settings"]["unit"]))
                for p in sorted(page["pictures"], key=lambda p: p["slot"])]

    def wait_for_page(self, count):
        return wait_until(lambda: (lambda page: page if len(page) == count else None)(self.kept_page()),
                          60, message=f"{count} pictures on the kept page")

    def assert_laid_out(self, page, sources):
        self.assertEqual([source for source, *_ in page], sources, "in the order given")
        frames = [frame for _, *frame in page]
        for number, (x, y, width, height) in enumerate(frames):
            shape = SHAPES[int(os.path.basename(sources[number])[8:10]) % 3]
            self.assertAlmostEqual(width / height, shape[0] / shape[1], delta=0.05,
                                   msg=f"picture {number} keeps its proportions")
            for other, (ox, oy, ow, oh) in enumerate(frames[:number]):
                overlap = x < ox + ow and ox < x + width and y < oy + oh and oy < y + height
                self.assertFalse(overlap, f"pictures {other} and {number} overlap: {frames}")
        # Reading order: each centre right of the one before on its row, or
        # on a lower row.
        centres = [(x + width / 2, y + height / 2) for x, y, width, height in frames]
        for before, after in zip(centres, centres[1:]):
            same_row = abs(after[1] - before[1]) <= 2
            self.assertTrue((same_row and after[0] > before[0]) or after[1] > before[1] + 2,
                            f"{after} does not follow {before}: {frames}")

    def test_twelve_pictures_on_the_command_line_are_laid_out_in_order(self):
        sources = self.pictures(12)
        self.session.start(*sources)
        window, _ = self.session.wait_window(r"^\.Zolleta Image 12: ", timeout=60)
        page = self.wait_for_page(12)
        self.assert_laid_out(page, sources)
        rows = sorted({round(y + height / 2) for _, _, y, _, height in page})
        self.assertGreater(len(rows), 1, "laid out across the page, not along one line")

    def test_several_files_chosen_in_the_open_dialog_are_placed_together(self):
        sources = self.pictures(4)
        os.makedirs(os.path.dirname(self.session.settings_file()), exist_ok=True)
        with open(self.session.settings_file(), "w") as settings:
            settings.write(f"[ZolletaBrush]\nDirectory={self.session.root}/\n")
        self.session.start()
        window, _ = self.session.wait_window(r"^\.Zolleta : ")
        self.session.key(window, "o")
        dialog, _ = self.session.wait_window(r"^Open$")
        self.session.activate(dialog)
        # Typed as a file manager's user would: the names in quotes, one
        # after another.
        chosen = [sources[2], sources[0], sources[3]]
        names = " ".join(f'"{os.path.basename(path)}"' for path in chosen)
        self.session.run(["xdotool", "type", "--delay", "5", names])
        self.session.run(["xdotool", "key", "Return"])
        page = self.wait_for_page(3)
        self.assertEqual(sorted(source for source, *_ in page), sorted(chosen))
        self.assert_laid_out(page, [source for source, *_ in page])


if __name__ == "__main__":
    harness.main()
