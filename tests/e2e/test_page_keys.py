"""The page from the keyboard alone and through a screen reader: Tab and
Shift+Tab go from picture to picture in slot order, Shift+F10 opens the
current picture's context menu (the page's when none is current), and an
AT-SPI walk finds a name for every control and every picture and selects a
picture."""
import os
import time
import unittest

import atspi_support
import harness
from editing_support import write_png
from harness import Session, wait_until
from test_keyboard_access import KeyboardSession

# The roles of what a user acts on; each must carry a name.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "text", "spin button",
                 "combo box", "menu item", "check menu item", "menu", "image", "page tab", "slider"}


class PageKeys(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def start_with_three(self, accessible=False):
        if accessible:
            atspi_support.start_accessibility(self.session)
        pictures = [write_png(os.path.join(self.session.root, f"p{n}.png"), 120, 80) for n in range(3)]
        program = self.session.start(*pictures)
        self.window, _ = self.session.wait_window(r"^\.Zolleta Image 3: ", timeout=30)
        self.session.activate(self.window)
        self.keys = KeyboardSession(self.session, program, self.window)
        return program

    def current(self):
        title = self.session.title_of(self.window)
        return int(title.split("Image ")[1].split(":")[0]) if " Image " in title else None

    def test_tab_and_shift_tab_go_round_the_pictures_in_slot_order(self):
        self.start_with_three()
        seen = []
        for _ in range(4):
            self.keys.type("Tab")
            seen.append(wait_until(lambda: (lambda n: n if n not in (None, *seen[-1:]) else None)(
                self.current()), 10, message="another picture"))
        self.assertEqual(seen, [1, 2, 3, 1], "after the last comes the first")
        for expected in (3, 2):
            self.keys.type("shift+Tab")
            wait_until(lambda: self.current() == expected, 10, message=f"picture {expected}")

    def test_shift_f10_opens_the_current_pictures_menu_and_the_pages_without_one(self):
        self.start_with_three()
        self.keys.type("shift+F10")
        self.keys.wait_menu_open("the picture's menu")
        # Escape closes the menu; the picture's menu acts on it: its Delete
        # asks about picture 3.
        self.keys.type("Escape")
        self.keys.wait_menus_closed()
        self.keys.type("shift+F10", "Up", "Return")
        question, _ = self.session.wait_window(r"^Zolt$")
        self.session.key(question, "n")
        self.keys.wait_status(lambda s: s.number == 3, "picture 3 still current")
        # With none current, the page's menu: its last item opens a window
        # (the exit question, or the picture packages below it).
        self.keys.wait_menus_closed()
        self.session.activate(self.window)
        self.session.click(*self.page_corner())
        wait_until(lambda: self.current() is None, 10, message="no current picture")
        self.keys.type("shift+F10")
        self.keys.wait_menu_open("the page's menu")
        time.sleep(0.3)
        self.keys.type("Up")
        time.sleep(0.3)
        self.keys.type("Return")
        question, _ = self.session.wait_window(r"^(Zolleta|Picture package)$")
        self.session.key(question, "Escape")

    def page_corner(self):
        x, y, width, height = self.session.geometry(self.window)
        # A click on the status line deselects, as one beside the pictures
        # does; the batch's pictures cover most of the page.
        return x + width // 2, y + height - 8

    def test_a_screen_reader_finds_every_name_and_selects_a_picture(self):
        self.start_with_three(accessible=True)
        objects = atspi_support.tree(self.session)
        wait_until(lambda: len([o for o in atspi_support.tree(self.session) if o["role"] == "image"]) == 3,
                   30, message="three pictures on the bus")
        objects = atspi_support.tree(self.session)
        unnamed = [o for o in objects if o["showing"] and o["role"] in CONTROL_ROLES and not o["name"].strip()]
        self.assertEqual(unnamed, [], "controls without a name")
        pictures = sorted(o["name"] for o in objects if o["role"] == "image")
        self.assertEqual([name.split(":")[0] for name in pictures], ["Image 1", "Image 2", "Image 3"])
        self.assertRegex(pictures[0], r"^Image 1: \d+\.\d+ x \d+\.\d+ ")
        toolbar = {o["name"] for o in objects if o["role"] in ("push button", "toggle button", "check box")}
        self.assertTrue({"Load Image", "Grid on/off", "Inches/MM", "Type in Dimensions"} <= toolbar, toolbar)
        self.assertTrue(atspi_support.query(self.session, "select", "Image 1:"))
        wait_until(lambda: self.current() == 1, 10, message="picture 1 selected by the screen reader")
        selected = [o["name"] for o in atspi_support.tree(self.session) if o["role"] == "image" and o["selected"]]
        self.assertEqual([name.split(":")[0] for name in selected], ["Image 1"])
        # The status line now tells picture 1's size and place.
        self.assertRegex(atspi_support.status_line(self.session) or "", r" x .*\(x=")


if __name__ == "__main__":
    harness.main()
