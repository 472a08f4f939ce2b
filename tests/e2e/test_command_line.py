"""The command line as a person types it: --help, --version and mistakes
answer without a desktop session; a start without a display says so in one
line; "--" lets a picture whose name begins with "-" reach the page, in the
first start and in one that hands over to it."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import Session

NEEDS_DESKTOP = "Zolleta needs a desktop session (X11 or Wayland)."


def project_version():
    """The version the top-level CMakeLists.txt gives the project."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(top) as file:
        return re.search(r"project\(Zolleta VERSION ([0-9.]+)", file.read()).group(1)


def unused_x_display():
    """A display number no X server listens on here."""
    number = 4700
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


class WithoutDesktop(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zolleta-command-line-")
        self.addCleanup(shutil.rmtree, self.root, True)
        # No display of any kind, and folders of its own in case a start
        # gets as far as writing something.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TEMP"):
            self.env[name] = os.path.join(self.root, name.lower())
            os.makedirs(self.env[name], mode=0o700)
        self.env.update(LC_ALL="C.UTF-8", LANG="C.UTF-8")

    def run_program(self, *arguments, **variables):
        return subprocess.run([harness.PROGRAM, *arguments], env={**self.env, **variables},
                              capture_output=True, text=True, timeout=30)

    def test_each_command_line_answers_with_its_status_and_first_line(self):
        version = project_version()
        cases = [
            # arguments, extra environment, status, stream, its lines (the first ones)
            (["--help"], {}, 0, "stdout", ["Usage: zolleta [OPTION]... [PICTURE]...",
                                           "Lays out up to 64 pictures on one printed page."]),
            (["-h", "picture.png"], {}, 0, "stdout", ["Usage: zolleta [OPTION]... [PICTURE]..."]),
            (["--version"], {}, 0, "stdout", [f"zolleta {version}"]),
            (["picture.png", "-v"], {}, 0, "stdout", [f"zolleta {version}"]),
            (["-x"], {}, 2, "stderr", ["zolleta: unknown option '-x'",
                                       "Try 'zolleta --help' for more information."]),
            (["-x.jpg"], {}, 2, "stderr", ["zolleta: unknown option '-x.jpg'"]),
            (["--package"], {}, 2, "stderr", ["zolleta: option '--package' needs a value (NAME)"]),
            ([], {}, 1, "stderr", ["zolleta: cannot open the display (DISPLAY and WAYLAND_DISPLAY are empty): "
                                   + NEEDS_DESKTOP]),
            (["--", "-x.jpg"], {"QT_QPA_PLATFORM": "xcb"}, 1, "stderr",
             ["zolleta: cannot open the display (DISPLAY and WAYLAND_DISPLAY are empty): " + NEEDS_DESKTOP]),
        ]
        for arguments, variables, status, stream, lines in cases:
            with self.subTest(arguments=arguments, variables=variables):
                result = self.run_program(*arguments, **variables)
                self.assertEqual(result.returncode, status, result.stderr)
                written = getattr(result, stream).splitlines()
                self.assertEqual(written[:len(lines)], lines)
                other = result.stderr if stream == "stdout" else result.stdout
                self.assertEqual(other, "")
        self.assertEqual(self.run_program("--version").stdout, f"zolleta {version}\n")

    def test_a_display_that_cannot_be_opened_is_one_line_not_an_abort(self):
        display = unused_x_display()
        result = self.run_program("picture.png", DISPLAY=display)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"zolleta: cannot open the display '{display}': {NEEDS_DESKTOP}\n")

    def test_the_offscreen_platform_needs_no_display(self):
        process = subprocess.Popen([harness.PROGRAM], env={**self.env, "QT_QPA_PLATFORM": "offscreen"},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            with self.assertRaises(subprocess.TimeoutExpired):
                process.wait(timeout=3)
        finally:
            process.terminate()
            _, errors = process.communicate(timeout=15)
        self.assertEqual(process.returncode, 0, errors)
        self.assertNotIn("cannot open the display", errors)


class PictureNamedLikeAnOption(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        sample = os.path.join(harness.DATA, "corpus", "libvips", "sample.jpg")
        for name in ("-x.jpg", "-y.jpg"):
            shutil.copy(sample, os.path.join(self.session.root, name))

    def start_in_root(self, *arguments):
        log = open(os.path.join(self.session.root, f"program-{len(self.session.processes)}.log"), "w")
        process = subprocess.Popen([harness.PROGRAM, *arguments], env=self.session.env, cwd=self.session.root,
                                   stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.session.processes.append(process)
        return process

    def test_after_a_double_dash_it_is_placed_and_handed_over(self):
        first = self.start_in_root("--", "-x.jpg")
        window, _ = self.session.wait_window(r"^\.Zolleta Image 1: ", timeout=30)
        second = self.start_in_root("--", "-y.jpg")
        self.assertEqual(second.wait(timeout=15), 0)
        self.session.wait_title(window, r"Image 2: ", timeout=15)
        self.assertIsNone(first.poll())
        # "--" itself was no picture: no message lists it as a file that
        # could not be placed.
        self.assertEqual([w for w, _ in self.session.windows(r".")], [window])


if __name__ == "__main__":
    harness.main()
