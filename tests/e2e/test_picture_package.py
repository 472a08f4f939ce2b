"""A picture package on a real print queue: one photo, the ID-photo
template on 4 x 6 in paper, printed with cut marks through a private CUPS
server whose photo printer's filters make CUPS raster. The job's page image
holds six pictures of 35 x 45 mm, each within one printer pixel, with marks
outside their corners, whether the preview shows millimetres or inches;
then one picture is dragged elsewhere and undo brings back the template's
page, and the page before it. Two equal pictures of a contact sheet print
at one size."""
import glob
import os
import sys
import time
import unittest
from collections import deque

import harness
from harness import Session, wait_until
from cups_support import read_raster, start_cups
from editing_support import QUADRANTS, Screen, status, write_png

MM_PER_INCH = 25.4
# The cut marks start this far from a picture's corner and run this long.
MARK_GAP_MM, MARK_REACH_MM = 1.0, 4.0


def coloured(pixel):
    """A pixel of a picture: neither paper nor a mark. The picture's
    quadrants blend into greyer colours along their borders."""
    return min(pixel) < 225 and not dark(pixel)


def dark(pixel):
    return max(pixel) < 90


def pictures_in(page, step=6):
    """The pictures on a page image as (left, top, right, bottom), right and
    bottom outside: regions of coloured pixels found on a coarse grid, then
    measured exactly along their middle row and column."""
    columns, rows = page.width // step, page.height // step
    grid = [[coloured(page.pixel(x * step, y * step)) for x in range(columns)] for y in range(rows)]
    seen = [[False] * columns for _ in range(rows)]
    found = []
    for y in range(rows):
        for x in range(columns):
            if not grid[y][x] or seen[y][x]:
                continue
            cells, queue = [], deque([(x, y)])
            seen[y][x] = True
            while queue:
                cx, cy = queue.popleft()
                cells.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < columns and 0 <= ny < rows and grid[ny][nx] and not seen[ny][nx]:
                        seen[ny][nx] = True
                        queue.append((nx, ny))
            if len(cells) < 20:
                continue
            middle_x = step * (min(c[0] for c in cells) + max(c[0] for c in cells)) // 2
            middle_y = step * (min(c[1] for c in cells) + max(c[1] for c in cells)) // 2
            left = right = middle_x
            while left > 0 and coloured(page.pixel(left - 1, middle_y)):
                left -= 1
            while right < page.width and coloured(page.pixel(right, middle_y)):
                right += 1
            top = bottom = middle_y
            while top > 0 and coloured(page.pixel(middle_x, top - 1)):
                top -= 1
            while bottom < page.height and coloured(page.pixel(middle_x, bottom)):
                bottom += 1
            found.append((left, top, right, bottom))
    return sorted(found, key=lambda rect: (rect[1], rect[0]))


def marks_missing(page, picture, millimetre):
    """The corners' edge lines (8 of them) along which no dark pixel lies
    between the mark's gap and its reach outside the picture."""
    left, top, right, bottom = picture
    near, far = int(MARK_GAP_MM * millimetre * 0.5), int((MARK_GAP_MM + MARK_REACH_MM) * millimetre)
    missing = []
    for name, (x, y), (dx, dy) in (
            ("top-left across", (left, top), (-1, 0)), ("top-left down", (left, top), (0, -1)),
            ("top-right across", (right - 1, top), (1, 0)), ("top-right down", (right - 1, top), (0, -1)),
            ("bottom-left across", (left, bottom - 1), (-1, 0)), ("bottom-left down", (left, bottom - 1), (0, 1)),
            ("bottom-right across", (right - 1, bottom - 1), (1, 0)),
            ("bottom-right down", (right - 1, bottom - 1), (0, 1))):
        hits = False
        for distance in range(near, far):
            px, py = x + dx * distance, y + dy * distance
            # The mark is thin: look a pixel either side of the edge's line.
            for side in (-1, 0, 1):
                sx, sy = (px, py + side) if dy == 0 else (px + side, py)
                if 0 <= sx < page.width and 0 <= sy < page.height and dark(page.pixel(sx, sy)):
                    hits = True
        if not hits:
            missing.append(name)
    return missing


class PicturePackage(unittest.TestCase):
    def setUp(self):
        found = start_cups(self)
        self.printer, self.jobs = found["PHOTO_PRINTER"], found["JOBS_FOLDER"]
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.env["CUPS_SERVER"] = found["CUPS_SERVER"]

    def use_settings(self, metric):
        """4 x 6 in paper at the driver's 600 dpi, cut marks on, the preview in
        millimetres or in inches."""
        with open(self.session.settings_file(), "w") as settings:
            settings.write(f"[ZolletaBrush]\nPrinterName={self.printer}\nMetric={1 if metric else 0}\n"
                           f"PrinterPaper\\{self.printer}=4x6\nCutMarks=1\n")

    def finished_raster(self):
        options = glob.glob(os.path.join(self.jobs, "job-*.options"))
        if self.session.windows(r"^Zolleta$"):
            self.fail("the program reported an error instead of printing")
        return options[0][:-len(".options")] + ".ras" if options else None

    def settled_title(self):
        time.sleep(0.3)
        return self.session.title_of(self.window)

    def choose_package(self, *keys):
        """All Images > Picture package…, the given keys in its dialog, then OK."""
        self.session.key(self.window, "alt+a", "p")
        dialog, _ = self.session.wait_window(r"^Picture package$", timeout=15)
        if keys:
            self.session.key(dialog, *keys)
        self.session.key(dialog, "Return")
        wait_until(lambda: not self.session.windows(r"^Picture package$"), 10, message="the dialog to close")

    def print_page(self):
        """Prints the page; the job's page image and its printer pixels per
        millimetre."""
        self.session.key(self.window, "p")
        print_dialog, _ = self.session.wait_window(r"^Print$", timeout=30)
        self.session.key(print_dialog, "Return")
        raster = wait_until(self.finished_raster, 120, interval=0.5, message=f"the printed job in {self.jobs}")
        page = read_raster(raster)
        self.assertEqual(page.dpi, 600)
        return page, page.dpi / MM_PER_INCH

    def print_id_photos(self, metric):
        self.use_settings(metric)
        photo = write_png(os.path.join(self.session.root, "portrait.png"), 300, 400, QUADRANTS)
        self.session.start(photo)
        self.window, title = self.session.wait_window(r"^\.Zolleta Image 1: ", timeout=30)
        before_package = status(title)

        # The first template, ID photos, is chosen; the current picture goes
        # into every cell. The preview shows 35 x 45 mm at its nearest
        # pixels: 70 x 90 of 0.5 mm, 55 x 71 of 0.025 in.
        self.choose_package()
        shown_size = (70, 90) if metric else (55, 71)
        packaged = wait_until(lambda: (lambda s: s if s and (s.width, s.height) == shown_size else None)(
            status(self.session.title_of(self.window))), 10, message="the page of 35 x 45 mm pictures")

        page, millimetre = self.print_page()
        # 4 x 6 in less the driver's 1/8 in margins holds 2 x 3 cells.
        pictures = pictures_in(page)
        self.assertEqual(len(pictures), 6, f"pictures printed: {pictures}")
        print(f"printed at {page.dpi} dpi, 35 x 45 mm = {35 * millimetre:.2f} x {45 * millimetre:.2f} px: "
              + ", ".join(f"{r[2] - r[0]} x {r[3] - r[1]}" for r in pictures), file=sys.stderr)
        for picture in pictures:
            width, height = picture[2] - picture[0], picture[3] - picture[1]
            # 826.77 x 1062.99 printer pixels: 827 x 1063, one either way.
            self.assertLessEqual(abs(width - 827), 1, f"{picture} is {width} px wide at {page.dpi} dpi")
            self.assertLessEqual(abs(height - 1063), 1, f"{picture} is {height} px high")
            self.assertEqual(marks_missing(page, picture, millimetre), [], f"cut marks of {picture}")
        # Cells of one size print at one size.
        self.assertEqual(len({(r[2] - r[0], r[3] - r[1]) for r in pictures}), 1, pictures)
        # 2 mm apart.
        self.assertLessEqual(abs(pictures[1][0] - pictures[0][2] - 2 * millimetre), 1.5, pictures)
        return before_package, packaged

    def test_id_photos_print_at_their_size_with_cut_marks_and_undo_brings_the_page_back(self):
        before_package, packaged = self.print_id_photos(metric=True)

        # A picture dragged elsewhere, then undone: the template's page.
        shown = wait_until(lambda: Screen(self.session).picture_rect(), 10, message="the pictures on the screen")
        self.session.drag(shown[0] + 20, shown[1] + 20, 40, 30)
        wait_until(lambda: (lambda s: s and (s.x, s.y) != (packaged.x, packaged.y))(
            status(self.session.title_of(self.window))), 10, message="the picture to move")
        self.session.key(self.window, "ctrl+z")
        self.assertEqual(status(self.settled_title()), packaged)
        self.assertEqual(Screen(self.session).picture_rect(), shown)

        # One more undo: the page before the package, in one step.
        self.session.key(self.window, "ctrl+z")
        self.assertEqual(status(self.settled_title()), before_package)

    def test_with_inches_shown_id_photos_print_at_their_size(self):
        self.print_id_photos(metric=False)

    def test_with_inches_shown_equal_pictures_of_a_contact_sheet_print_equal(self):
        self.use_settings(metric=False)
        photos = [write_png(os.path.join(self.session.root, f"IMG_000{n}.png"), 300, 200, QUADRANTS)
                  for n in (1, 2)]
        self.session.start(*photos)
        self.window, _ = self.session.wait_window(r"^\.Zolleta Image 2: ", timeout=30)
        # The first contact sheet, the placed pictures in order, each whole.
        self.choose_package("c", "alt+o", "alt+w")
        wait_until(lambda: self.session.title_of(self.window) != _ and status(self.session.title_of(self.window)),
                   10, message="the contact sheet")
        page, _millimetre = self.print_page()
        pictures = pictures_in(page)
        self.assertEqual(len(pictures), 2, f"pictures printed: {pictures}")
        sizes = [(r[2] - r[0], r[3] - r[1]) for r in pictures]
        print(f"contact sheet at {page.dpi} dpi: {sizes}", file=sys.stderr)
        self.assertEqual(sizes[0], sizes[1], pictures)


if __name__ == "__main__":
    harness.main()
