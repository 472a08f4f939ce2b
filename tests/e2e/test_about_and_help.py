"""About and Help on the real program: the about box lists the libraries the
program has really loaded with their versions, and Help hands the user guide
to the desktop's PDF viewer."""
import os
import re
import shutil
import subprocess
import time
import unittest

import harness
from editing_support import Screen
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINE = re.compile(r"^(\S+) +-   (.+)$")
# What the program starts or opens from its own folder while it runs, and who
# does: the graphics library's file (the program links it), the picture
# worker (the library starts it), the bridges (Fetch, Replace and Send start
# them) and the guide (Help opens it).
RUN_TIME_FILES = ("zolleta", "orvimg_worker", "orvimg_getbuffer", "orvimg_setbuffer", "ZolletaGuide.pdf")
# GIMP's "Send to Zolleta", built where GIMP's plug-in library is installed.
PLUG_IN = "send-to-zolleta"


def made_by_runtime_target(build):
    """The file names in the build folder that building the target "runtime"
    makes, as the build system itself lists them (what run.sh builds)."""
    graph = subprocess.run(["ninja", "-C", build, "-t", "graph", "runtime"], capture_output=True, text=True,
                           check=True).stdout
    return set(re.findall(r'label="([^"/]+)"', graph))


def build_version_text():
    """What the about box should show for the version in CMakeLists.txt:
    major, ".00.", then release × 65536 + build."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        found = re.search(r"project\(Zolleta VERSION (\d+)\.(\d+)\.(\d+)\.(\d+)", file.read())
    major, _, release, build = map(int, found.groups())
    return f"{major}.00.{release * 65536 + build}"


class AboutAndHelp(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        # Only the test's own folders decide which program opens a PDF.
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_DATA_DIRS", "KDE_FULL_SESSION",
                     "GNOME_DESKTOP_SESSION_ID"):
            self.session.env.pop(name, None)
        self.session.env["XDG_DATA_HOME"] = os.path.join(self.session.root, "data")
        self.session.env["XDG_DATA_DIRS"] = os.path.join(self.session.root, "no-system-data")

    def start(self, program=None):
        self.program = self.session.start(program=program)
        self.window, _ = self.session.wait_window(MAIN_TITLE)
        self.x, self.y, _, _ = self.session.geometry(self.window)

    def open_file_menu_item(self, ups):
        """Clicks "File  " in the menu bar and picks an item counted from the
        bottom of the menu."""
        self.session.activate(self.window)
        self.session.click(self.x + 14, self.y + 10)
        time.sleep(0.5)
        self.session.run(["xdotool", "key", *(["Up"] * ups), "Return"])

    def help_item(self):
        """A point on "Help", the last item of the menu bar: the rightmost
        dark (text) pixel in the menu bar's middle row."""
        _, _, width, _ = self.session.geometry(self.window)
        screen = Screen(self.session)
        for y in range(self.y + 6, self.y + 16):
            for x in range(self.x + width - 1, self.x, -1):
                if sum(screen.pixel(x, y)) < 200:
                    return x - 6, y
        self.fail("no text in the menu bar")

    def clipboard_text(self):
        result = self.session.run(["xclip", "-o", "-selection", "clipboard"], check=False)
        return result.stdout

    def module_lines(self, about):
        """Every line of the module list, read by selecting each in turn and
        copying it with Ctrl+C."""
        ax, ay, _, _ = self.session.geometry(about)
        self.session.click(ax + 60, ay + 24 + 48 + 10)
        lines = []
        self.session.key(about, "Home")
        for _ in range(9):
            self.session.run(["xdotool", "key", "ctrl+c"])
            line = wait_until(lambda: (lambda text: text if text and text not in lines else None)(
                self.clipboard_text()), 5, message="a module line on the clipboard")
            lines.append(line)
            self.session.run(["xdotool", "key", "Down"])
        return lines

    def test_about_lists_the_loaded_libraries_with_their_versions(self):
        self.start()
        self.open_file_menu_item(ups=2)  # About, above Exit
        about, _ = self.session.wait_window(r"^About $")
        _, _, width, height = self.session.geometry(about)
        self.assertEqual((width, height), (494, 324))
        self.session.key(about, "ctrl+Tab", "ctrl+Tab")  # to "DLLs"
        lines = self.module_lines(about)

        self.assertEqual(lines, sorted(lines), "the list is sorted")
        versions = {}
        for line in lines:
            found = LINE.match(line)
            self.assertIsNotNone(found, line)
            self.assertEqual(line.index(" -   "), 12, f"hyphens in one column: {line!r}")
            versions[found.group(1)] = found.group(2)
        self.assertEqual(versions["liborvimg.so"], build_version_text())
        self.assertRegex(versions["libQt6Core"], r"^6\.00\.\d+$")
        self.assertRegex(versions["libvips.so"], r"^8\.00\.\d+$")

        self.session.key(about, "Escape")
        wait_until(lambda: not self.session.is_viewable(about), 5, message="the about box to close")

    def register_stand_in_pdf_viewer(self):
        """A viewer that only writes down what it was asked to open."""
        record = os.path.join(self.session.root, "opened.txt")
        viewer = os.path.join(self.session.root, "viewer.sh")
        with open(viewer, "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s\\n" "$@" > "{record}.part" && mv "{record}.part" "{record}"\n')
        os.chmod(viewer, 0o755)
        applications = os.path.join(self.session.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "stand-in-viewer.desktop"), "w") as file:
            file.write("[Desktop Entry]\nType=Application\nName=Stand-in PDF viewer\n"
                       f"Exec={viewer} %f\nMimeType=application/pdf;\n")
        with open(os.path.join(self.session.config, "mimeapps.list"), "w") as file:
            file.write("[Default Applications]\napplication/pdf=stand-in-viewer.desktop\n")
        return record

    def test_help_opens_the_guide_in_the_pdf_viewer(self):
        record = self.register_stand_in_pdf_viewer()
        self.start()
        self.session.activate(self.window)
        self.session.click(*self.help_item())
        wait_until(lambda: os.path.exists(record), 15, message="the viewer to be started")
        with open(record) as file:
            opened = file.read().strip()
        guide = os.path.join(os.path.dirname(harness.PROGRAM), "ZolletaGuide.pdf")
        self.assertEqual(os.path.realpath(opened), os.path.realpath(guide))

        info = subprocess.run(["pdfinfo", guide], capture_output=True, text=True, check=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        self.assertGreaterEqual(pages, 4)
        images = subprocess.run(["pdfimages", "-list", guide], capture_output=True, text=True,
                                check=True).stdout.splitlines()[2:]
        self.assertGreaterEqual(len(images), 5, "the screenshots are in the guide")
        self.assertIsNone(self.program.poll(), "the program goes on")

    def test_no_page_of_the_guide_ends_with_a_heading(self):
        """A heading keeps its text: the last line above a page's number is
        never one of the guide's headings."""
        guide = os.path.join(os.path.dirname(harness.PROGRAM), "ZolletaGuide.pdf")
        source = os.path.join(harness.DATA, "..", "..", "resources", "guide", "ZolletaGuide.md")
        with open(source) as file:
            headings = {re.sub(r"[*`]", "", line.lstrip("#").strip()) for line in file if line.startswith("#")}
        info = subprocess.run(["pdfinfo", guide], capture_output=True, text=True, check=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        for page in range(1, pages + 1):
            text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), guide, "-"],
                                  capture_output=True, text=True, check=True).stdout
            lines = [line.strip() for line in text.splitlines() if line.strip()]
            if lines and lines[-1] == str(page):
                lines.pop()
            self.assertTrue(lines, f"page {page} is empty")
            self.assertNotIn(lines[-1], headings, f"page {page} ends with a heading")

    def test_help_after_a_build_made_as_run_sh_makes_it_finds_the_guide(self):
        """A program folder that holds only what the run-time target makes:
        Help opens the guide from there, and says which file is missing once
        the guide is gone."""
        made = runtime_target_graph()
        if made is None:
            self.skipTest("the build folder was not made by Ninja, whose graph this test reads")
        built = os.path.dirname(harness.PROGRAM)
        folder = os.path.join(self.session.root, "program")
        os.makedirs(folder)
        for name in made & set(RUN_TIME_FILES):
            shutil.copy2(os.path.join(built, name), folder)
        # The library's file comes with the links to it that its build makes.
        for name in os.listdir(built):
            if name.startswith("liborvimg.so"):
                shutil.copy2(os.path.join(built, name), folder, follow_symlinks=False)
        record = self.register_stand_in_pdf_viewer()
        self.start(program=os.path.join(folder, "zolleta"))
        self.session.activate(self.window)
        help_item = self.help_item()
        self.session.click(*help_item)
        wait_until(lambda: os.path.exists(record), 15, message="the viewer to be started")
        with open(record) as file:
            self.assertEqual(os.path.realpath(file.read().strip()),
                             os.path.realpath(os.path.join(folder, "ZolletaGuide.pdf")))

        os.remove(record)
        os.remove(os.path.join(folder, "ZolletaGuide.pdf"))
        self.session.activate(self.window)
        self.session.click(*help_item)
        box, _ = self.session.wait_window(r"^Zolleta$")
        self.session.key(box, "Return")
        wait_until(lambda: not self.session.windows(r"^Zolleta$"), 5, message="the box to close")
        self.assertFalse(os.path.exists(record), "no viewer for a missing guide")
        self.assertIsNone(self.program.poll(), "the program goes on")


def runtime_target_graph():
    """The file names in the build folder that building the target "runtime"
    (what run.sh builds) makes, as the build system itself lists them; None
    for a build folder that Ninja did not make."""
    built = os.path.dirname(harness.PROGRAM)
    if not os.path.exists(os.path.join(built, "build.ninja")):
        return None
    graph = subprocess.run(["ninja", "-C", built, "-t", "graph", "runtime"], capture_output=True, text=True,
                           check=True).stdout
    return set(re.findall(r'label="([^"/]+)"', graph))


class RuntimeTarget(unittest.TestCase):
    def test_makes_every_file_the_program_uses_while_it_runs(self):
        made = runtime_target_graph()
        if made is None:
            self.skipTest("the build folder was not made by Ninja, whose graph this test reads")
        for name in RUN_TIME_FILES:
            self.assertIn(name, made)
        self.assertTrue(any(re.fullmatch(r"liborvimg\.so\.[\d.]+", name) for name in made), "the graphics library")
        if os.path.exists(os.path.join(os.path.dirname(harness.PROGRAM), PLUG_IN)):
            self.assertIn(PLUG_IN, made)


if __name__ == "__main__":
    harness.main()
