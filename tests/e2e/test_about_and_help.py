"""About and Help on the real program: the about box lists the libraries the
program has really loaded with their versions, and Help hands the user guide
to the desktop's PDF viewer."""
import os
import re
import subprocess
import time
import unittest

import harness
from editing_support import Screen
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINE = re.compile(r"^(\S+) +-   (.+)$")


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

    def start(self):
        self.program = self.session.start()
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


if __name__ == "__main__":
    harness.main()
