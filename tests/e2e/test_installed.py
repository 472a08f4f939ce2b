"""The installed program: `cmake --install` into a staging prefix that is
then mounted read-only, the way a package lies on a user's system. The
program runs from there, places every picture named on its command line and
those a second start names, saves the page, and keeps everything it writes
in the user's own folders."""
import os
import shutil
import subprocess
import unittest

import harness
from harness import Session, wait_until
from editing_support import status, write_png

MAIN_TITLE = r"^\.Zolleta"


def read_only_runner(prefix):
    """A command prefix that runs a program in a mount namespace of its own
    where prefix is read-only; None where this machine allows no such
    namespace."""
    probe = subprocess.run(["unshare", "-m", "sh", "-c",
                            f'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0"'
                            f' && ! touch "$0/.probe" 2>/dev/null', prefix],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        return None
    return ["unshare", "-m", "sh", "-c",
            'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"',
            prefix]


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        build = os.path.dirname(harness.PROGRAM)
        cls.prefix = os.path.join(cls.session.root, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", cls.prefix], check=True,
                       capture_output=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_installed_layout(self):
        private = os.path.join(self.prefix, "lib", "zolleta")
        for name in ("zolleta", "liborvimg.so.1", "orvimg_worker", "orvimg_getbuffer", "orvimg_setbuffer",
                     "ZolletaGuide.pdf"):
            self.assertTrue(os.path.exists(os.path.join(private, name)), name)
        link = os.path.join(self.prefix, "bin", "zolleta")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.path.realpath(link), os.path.join(private, "zolleta"))
        runpath = subprocess.run(["readelf", "-d", os.path.join(private, "zolleta")],
                                 capture_output=True, text=True).stdout
        self.assertIn("[$ORIGIN]", runpath)
        plug_in = os.path.join(self.prefix, "lib", "gimp", "2.0", "plug-ins", "send-to-zolleta", "send-to-zolleta")
        self.assertTrue(os.access(plug_in, os.X_OK), plug_in)
        share = os.path.join(self.prefix, "share")
        for path in ("applications/org.orvane.Zolleta.desktop", "metainfo/org.orvane.Zolleta.metainfo.xml",
                     "icons/hicolor/scalable/apps/org.orvane.Zolleta.svg",
                     "icons/hicolor/48x48/apps/org.orvane.Zolleta.png", "doc/zolleta/copyright",
                     "man/man1/zolleta.1.gz"):
            self.assertTrue(os.path.isfile(os.path.join(share, path)), path)

    def test_runs_read_only_with_pictures_from_both_starts_and_saves_the_page(self):
        session = self.session
        runner = read_only_runner(self.prefix)
        if runner is None:
            self.skipTest("this machine allows no read-only mount namespace (unshare -m)")
        command = os.path.join(self.prefix, "bin", "zolleta")
        pictures = [write_png(os.path.join(session.root, f"picture-{i}.png"), 40 + 20 * i, 60) for i in range(4)]

        def start_installed(*arguments):
            return session.start(*runner[1:], command, *arguments, program=runner[0])

        first = start_installed(*pictures[:2])
        window, title = session.wait_window(r"^\.Zolleta Image 2: ", timeout=30)
        current = status(title)
        self.assertEqual(current.width, current.height, "the second picture, 60 x 60, is the current one")

        second = start_installed(*pictures[2:])
        self.assertEqual(second.wait(timeout=15), 0)
        session.wait_title(window, r"Image 4: ", timeout=15)
        self.assertEqual(len(session.windows(MAIN_TITLE)), 1)

        # Save the page: the options dialog's OK, then the file dialog.
        saved = os.path.join(session.home, "page.bmp")
        session.key(window, "ctrl+s")
        dialog, _ = session.wait_window(r"^Save Print page as Bitmap$")
        left, top, _, _ = session.geometry(dialog)
        session.click(left + 44, top + 116)
        wait_until(lambda: [w for w, t in session.windows(r".") if w != window and t != "Save Print page as Bitmap"],
                   10, message="the file dialog")
        session.run(["xdotool", "type", "--delay", "20", saved])
        session.run(["xdotool", "key", "Return"])
        wait_until(lambda: os.path.exists(saved), 20, message="the saved page")
        with open(saved, "rb") as file:
            self.assertEqual(file.read(2), b"BM")

        session.key(window, "alt+F4")
        self.assertEqual(first.wait(timeout=15), 0)

        # What the program wrote lies in the user's folders.
        self.assertTrue(os.path.exists(session.settings_file()))
        scratch = session.scratch_folder()
        self.assertEqual(os.listdir(scratch), ["orvimg.bmp"], "the exchange file stays; the scratch file is gone")


if __name__ == "__main__":
    harness.main()
