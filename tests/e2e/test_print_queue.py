"""Printing a page through a real print queue: a private CUPS server with a
PDF printer takes the page the program prints after its print dialog, and
poppler turns the printed file back into pixels to see where each picture
stands."""
import os
import re
import subprocess
import unittest

import harness
from harness import Session, wait_until
from editing_support import Screen, status, write_png
from cups_support import start_cups

RED, BLUE = (230, 0, 0), (0, 0, 230)
PREVIEW_SCALE = 40  # preview pixels per inch of paper, in inches
# The page is the driver's imageable area: the PDF printer's is the whole
# sheet, so it has no margins.
DRIVER_MARGIN_POINTS = 0
OVERVIEW_DPI = 50


def near(colour, expected, tolerance=60):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def pdf_pixels(pdf, dpi, left=0, top=0, width=0, height=0):
    """(width, height, RGB bytes) of the first page at dpi; only the part
    (in pixels at that resolution) given by left, top, width, height."""
    command = ["pdftoppm", "-r", str(dpi), "-singlefile", "-f", "1", "-l", "1"]
    if width and height:
        command += ["-x", str(left), "-y", str(top), "-W", str(width), "-H", str(height)]
    ppm = subprocess.run(command + [pdf], capture_output=True, check=True, timeout=120).stdout
    return harness.parse_ppm(ppm)


def run_of(pixels, colour):
    """First and last index of a line of RGB pixels near colour, or None."""
    hits = [i for i in range(len(pixels) // 3) if near(pixels[3 * i:3 * i + 3], colour)]
    return (hits[0], hits[-1]) if hits else None


class PrintQueue(unittest.TestCase):
    def setUp(self):
        found = start_cups(self)
        self.printer, self.pdf_folder = found["PRINTER"], found["PDF_FOLDER"]

        self.session = Session()
        self.addCleanup(self.session.close)
        # Qt's print support asks the private server for its printers.
        self.session.env["CUPS_SERVER"] = found["CUPS_SERVER"]
        with open(self.session.settings_file(), "w") as settings:
            settings.write(f"[ZolletaBrush]\nPrinterName={self.printer}\n")

    def pdf_files(self):
        return set(os.listdir(self.pdf_folder)) if os.path.isdir(self.pdf_folder) else set()

    def finished_pdf(self, before):
        """A file the queue wrote since `before` was taken, once complete."""
        if self.session.windows(r"^Zolleta$"):
            self.fail("the program reported an error instead of printing")
        for name in sorted(self.pdf_files() - before):
            path = os.path.join(self.pdf_folder, name)
            info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
            if info.returncode == 0 and re.search(r"^Pages:\s+1$", info.stdout, re.M):
                return path, info.stdout
        return None

    def offer_on_clipboard(self, png):
        offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"],
                                 env=self.session.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(offer)
        with open(png, "rb") as picture:
            offer.stdin.write(picture.read())
        offer.stdin.close()
        wait_until(lambda: "image/png" in self.session.run(
            ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False).stdout.split(),
            10, message="xclip's offer")

    def test_two_pictures_are_printed_where_the_page_shows_them(self):
        red = write_png(os.path.join(self.session.root, "red.png"), 300, 200, (RED,) * 4)
        blue = write_png(os.path.join(self.session.root, "blue.png"), 200, 300, (BLUE,) * 4)
        program = self.session.start(red)
        window, title = self.session.wait_window(r"^\.Zolleta Image 1: ", timeout=30)
        red_frame = status(title)

        # A click on the status label deselects: the title shows the
        # printer's resolution.
        left, top, width, height = self.session.geometry(window)
        self.session.click(left + width // 2, top + height - 8)
        title = self.session.wait_title(window, r"^\.Zolleta : \d+x\d+ dpi $")
        dpi_x, dpi_y = map(int, re.search(r"(\d+)x(\d+) dpi", title).groups())

        # The second picture comes from the clipboard, on top of the first,
        # and is dragged clear of it.
        self.offer_on_clipboard(blue)
        self.session.key(window, "ctrl+v")
        pasted = status(self.session.wait_title(window, r"Image 2: "))
        shown = wait_until(lambda: Screen(self.session).picture_rect(colours=(BLUE,)), 10,
                           message="the pasted picture on the screen")
        self.session.drag(shown[0] + shown[2] // 2, shown[1] + shown[3] // 2, 170, 150)
        blue_frame = wait_until(
            lambda: (lambda s: s if s and s.number == 2 and (s.x, s.y) != (pasted.x, pasted.y) else None)(
                status(self.session.title_of(window))), 10, message="the pasted picture to move")
        self.assertTrue(blue_frame.x >= red_frame.x + red_frame.width or
                        blue_frame.y >= red_frame.y + red_frame.height,
                        f"the pictures overlap: {red_frame} {blue_frame}")

        before = self.pdf_files()
        self.session.key(window, "p")
        dialog, _ = self.session.wait_window(r"^Print$", timeout=30)
        self.session.key(dialog, "Return")
        pdf, info = wait_until(lambda: self.finished_pdf(before), 120, interval=0.5,
                               message=f"the printed page in {self.pdf_folder}")
        self.addCleanup(os.remove, pdf)

        # The printable area in printer pixels, as Qt reckons it from the
        # sheet in whole points.
        sheet = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
        sheet_points = (round(float(sheet.group(1))), round(float(sheet.group(2))))
        margin = [round(DRIVER_MARGIN_POINTS * dpi / 72) for dpi in (dpi_x, dpi_y)]
        printable = [round(points * dpi / 72) - 2 * edge
                     for points, dpi, edge in zip(sheet_points, (dpi_x, dpi_y), margin)]
        # A print maps frames at the preview's own scale: over the page's
        # size in preview pixels, not cut to whole pixels.
        extent = [pixels / dpi * PREVIEW_SCALE for pixels, dpi in zip(printable, (dpi_x, dpi_y))]

        expected_rects = []
        for frame, colour in ((red_frame, RED), (blue_frame, BLUE)):
            # Each term scaled on its own and truncated, as the printed page
            # maps the preview; then moved by the margins onto the sheet.
            x0 = int(frame.x * printable[0] / extent[0]) + margin[0]
            y0 = int(frame.y * printable[1] / extent[1]) + margin[1]
            x1 = x0 + int(frame.width * printable[0] / extent[0])
            y1 = y0 + int(frame.height * printable[1] / extent[1])
            expected_rects.append((x0, y0, x1, y1))
            # A row and a column through the picture's middle, at the
            # printer's resolution, with room around it.
            room = 40
            middle_y, middle_x = (y0 + y1) // 2, (x0 + x1) // 2
            _, _, row = pdf_pixels(pdf, dpi_x, x0 - room, middle_y, x1 - x0 + 2 * room, 1)
            _, _, column = pdf_pixels(pdf, dpi_y, middle_x, y0 - room, 1, y1 - y0 + 2 * room)
            across, down = run_of(row, colour), run_of(column, colour)
            self.assertIsNotNone(across, f"{colour} not printed near {expected_rects[-1]}")
            self.assertIsNotNone(down, f"{colour} not printed near {expected_rects[-1]}")
            found = (x0 - room + across[0], y0 - room + down[0],
                     x0 - room + across[1] + 1, y0 - room + down[1] + 1)
            for edge, (got, want) in zip(("left", "top", "right", "bottom"), zip(found, expected_rects[-1])):
                self.assertLessEqual(abs(got - want), 3, f"{colour} {edge}: printed {found}, "
                                     f"expected {expected_rects[-1]}")

        # The whole sheet, coarser: each picture fills its place, and nothing
        # else is printed.
        width, height, page = pdf_pixels(pdf, OVERVIEW_DPI)
        scaled = [tuple(v * OVERVIEW_DPI // dpi_x if i % 2 == 0 else v * OVERVIEW_DPI // dpi_y
                        for i, v in enumerate(rect)) for rect in expected_rects]
        stray = []
        for y in range(height):
            line = page[3 * width * y:3 * width * (y + 1)]
            for x in range(width):
                pixel = line[3 * x:3 * x + 3]
                inside = [(x0 + 2 <= x < x1 - 2 and y0 + 2 <= y < y1 - 2, x0 - 2 <= x < x1 + 2 and y0 - 2 <= y < y1 + 2)
                          for x0, y0, x1, y1 in scaled]
                for (within, _), colour in zip(inside, (RED, BLUE)):
                    if within and not near(pixel, colour):
                        stray.append((x, y, tuple(pixel)))
                if not any(around for _, around in inside) and min(pixel) < 250:
                    stray.append((x, y, tuple(pixel)))
        self.assertFalse(stray, f"{len(stray)} pixels at {OVERVIEW_DPI} dpi differ, first {stray[:5]}")

        # The program printed on the queue it lists, and keeps it.
        self.session.key(window, "alt+F4")
        self.assertEqual(program.wait(timeout=30), 0)
        with open(self.session.settings_file()) as settings:
            self.assertIn(f"PrinterName={self.printer}\n", settings.read())


if __name__ == "__main__":
    harness.main()
