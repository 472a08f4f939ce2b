"""One paper choice per printer, on real print queues: a private CUPS
server whose photo printer starts on US Letter, whose borderless printer
has borderless twins of its sizes, and whose Gutenprint printer prints
any size borderless as an option. A paper chosen in Printer setup alone
is the paper the job asks for and the sheet its PDF page is; a paper
chosen in Print alone is what Printer setup then keeps; and printing
leaves the page on its paper."""
import os
import re
import subprocess
import time
import unittest

import harness
from harness import Session, wait_until
from cups_support import start_cups

MAIN_TITLE = r"^\.Zolleta"
SETUP = r"^Printer Setup$"
PRINT = r"^Print$"


class PaperChoice(unittest.TestCase):
    def setUp(self):
        self.found = start_cups(self)
        self.jobs = self.found["JOBS_FOLDER"]
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.env["CUPS_SERVER"] = self.found["CUPS_SERVER"]

    def start_on(self, printer, settings=""):
        # A copy left running by a failed case would take the next start.
        if getattr(self, "program", None) and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        with open(self.session.settings_file(), "w") as file:
            file.write(f"[ZolletaBrush]\nPrinterName={printer}\n" + settings)
        self.program = self.session.start()
        self.window, _ = self.session.wait_window(MAIN_TITLE, timeout=30)

    def window_size(self):
        return self.session.geometry(self.window)[2:]

    def show_options(self, dialog):
        """Shows the dialog's options, which Alt+O shows and hides (the
        dialog may open with them shown): they are shown when the dialog is
        the taller of its two sizes."""
        time.sleep(0.5)
        before = self.session.geometry(dialog)[3]
        self.session.key(dialog, "alt+o")
        after = wait_until(lambda: (lambda height: height if height != before else None)(
            self.session.geometry(dialog)[3]), 5, message="Alt+O to show or hide the options")
        if after < before:
            self.session.key(dialog, "alt+o")
            wait_until(lambda: self.session.geometry(dialog)[3] > after, 5, message="the options again")

    def choose_on_quality_page(self, dialog, paper_keys, borderless=False, then=()):
        """Shows the dialog's options and its Quality page, types the start
        of the paper's name into the paper list, ticks the borderless option
        when asked, and presses the dialog's default button."""
        self.show_options(dialog)
        # Each step shows or moves to something the next key needs.
        for step in ("alt+q", "alt+a"):
            self.session.key(dialog, step)
            time.sleep(0.3)
        self.session.run(["xdotool", "type", "--delay", "40", paper_keys])
        time.sleep(0.3)
        if then:
            self.session.key(dialog, *then)
        if borderless:
            # The borderless option comes next after the paper.
            self.session.key(dialog, "Tab", "space")
        self.session.key(dialog, "Return")

    def setup(self, paper_keys=None, borderless=False, then=()):
        self.session.key(self.window, "s")
        dialog, _ = self.session.wait_window(SETUP, timeout=30)
        if paper_keys:
            self.choose_on_quality_page(dialog, paper_keys, borderless, then)
        else:
            self.session.key(dialog, "Return")
        wait_until(lambda: not self.session.windows(SETUP), 10, message="the set-up to close")

    def kept_jobs(self):
        return {name for name in os.listdir(self.jobs) if name.endswith(".options")}

    def print_page(self, paper_keys=None):
        """Prints through the Print dialog; returns the job's options and
        its PDF page's size in points."""
        before = self.kept_jobs()
        self.session.key(self.window, "p")
        dialog, _ = self.session.wait_window(PRINT, timeout=30)
        if paper_keys:
            self.choose_on_quality_page(dialog, paper_keys)
        else:
            self.session.key(dialog, "Return")
        job = wait_until(lambda: sorted(self.kept_jobs() - before), 120, interval=0.5,
                         message=f"the job in {self.jobs}")[0]
        path = os.path.join(self.jobs, job[:-len(".options")])
        with open(path + ".options") as file:
            options = file.read()
        info = subprocess.run(["pdfinfo", path + ".document"], capture_output=True, text=True, check=True).stdout
        page = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
        return options, (float(page.group(1)), float(page.group(2)))

    def media_of(self, options):
        return re.search(r"(?:^|\s)media=(\S+)", options).group(1)

    def test_a_paper_chosen_in_setup_alone_is_the_jobs_paper_and_printing_keeps_it(self):
        cases = [
            # printer, the paper it starts on (its driver's default when
            # None), the start of the paper's name typed into the paper list
            # and the keys after it, the borderless option, media, page in
            # points, and an option the job must carry (a true boolean is
            # kept by its bare name)
            ("PHOTO_PRINTER", None, "4", (), False, "4x6", (288, 432), None),
            ("BORDERLESS_PRINTER", None, "A", ("Down",), False, "A4.Borderless", (595.276, 841.89), None),
            ("BORDERLESS_PRINTER", "A4", "4", ("Down",), False, "4x6.Borderless", (288, 432), None),
        ]
        if "GUTENPRINT_PRINTER" in self.found:
            cases.append(("GUTENPRINT_PRINTER", None, "8x1", (), True, "c8x10", (576, 720), "StpFullBleed"))
        for printer, start, keys, then, borderless, media, points, carried in cases:
            with self.subTest(printer=printer, media=media):
                name = self.found[printer]
                # The Gutenprint driver's coarsest resolution keeps its job small.
                settings = f"PrinterResolution\\{name}=360x180dpi\n"
                if start:
                    settings += f"PrinterPaper\\{name}={start}\n"
                self.start_on(name, settings)
                started = self.window_size()
                self.setup(keys, borderless, then)
                # Every case's paper is another size than the one the
                # printer starts on.
                shown = wait_until(lambda: (lambda size: size if size != started else None)(self.window_size()),
                                   10, message="the page to follow the paper")
                options, page = self.print_page()
                self.assertEqual(self.media_of(options), media, options)
                self.assertAlmostEqual(page[0], points[0], delta=0.01)
                self.assertAlmostEqual(page[1], points[1], delta=0.01)
                if carried:
                    self.assertTrue({carried, carried + "=True"} & set(options.split()), options)
                # Printing changed nothing: the page keeps its paper, and so
                # does Printer setup, taken with OK as it opens.
                self.assertEqual(self.window_size(), shown)
                self.setup()
                self.assertEqual(self.window_size(), shown)
                options, page = self.print_page()
                self.assertEqual(self.media_of(options), media, options)
                self.session.key(self.window, "alt+F4")
                self.assertEqual(self.program.wait(timeout=20), 0)
                with open(self.session.settings_file()) as file:
                    self.assertRegex(file.read(), rf"(?m)^PrinterPaper\\{re.escape(self.found[printer])}={re.escape(media)}$")

    def test_a_paper_chosen_in_print_alone_is_kept_by_setup_and_the_page(self):
        photo = self.found["PHOTO_PRINTER"]
        self.start_on(photo)
        letter = self.window_size()
        options, page = self.print_page("4")
        self.assertEqual(self.media_of(options), "4x6", options)
        self.assertEqual(page, (288, 432))
        # The page follows the paper the print was made on: a 4 x 6 in page
        # is shorter than a Letter one.
        four_by_six = wait_until(lambda: (lambda size: size if size != letter else None)(self.window_size()), 10,
                                 message="the page to follow the paper")
        self.assertLess(four_by_six[1], letter[1])
        self.setup()
        self.assertEqual(self.window_size(), four_by_six)
        options, page = self.print_page()
        self.assertEqual(self.media_of(options), "4x6", options)
        self.assertEqual(page, (288, 432))

    def test_a_remembered_paper_is_the_jobs_paper(self):
        photo = self.found["PHOTO_PRINTER"]
        self.start_on(photo, f"PrinterPaper\\{photo}=A4\n")
        options, page = self.print_page()
        self.assertEqual(self.media_of(options), "A4", options)
        # A4 as it is defined, which the driver rounds to 595 x 842 pt.
        self.assertAlmostEqual(page[0], 595.276, delta=0.01)
        self.assertAlmostEqual(page[1], 841.89, delta=0.01)


if __name__ == "__main__":
    harness.main()
