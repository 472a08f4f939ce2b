"""The keyboard alone: the exact-coordinates editor keeps the keys typed in
it, and the menu bar opens with F10 and with Alt and a caption's letter.
The title reports the current picture's size and place; the open menus are
the program's visible popup-menu windows."""
import unittest

import harness
from harness import Session, wait_until
from editing_support import start_with_picture, status

MAIN_TITLE = r"^\.Zolleta"
EXIT_BOX = r"^Zolleta$"


class KeyboardSession:
    """Keys typed into whatever has the keyboard, without activating a
    window first (an activation could hide a focus that went astray)."""

    def __init__(self, session, program, window):
        self.session, self.program, self.window = session, program, window
        # Qt keeps an unframed window of its own even with no menu open.
        self.unframed = set(self.open_menus())

    def type(self, *keys):
        self.session.run(["xdotool", "key", "--clearmodifiers", *keys])

    def status(self):
        return status(self.session.title_of(self.window))

    def wait_status(self, condition, message):
        return wait_until(lambda: (lambda s: s if s and condition(s) else None)(self.status()),
                          10, message=message)

    def open_menus(self):
        """The program's visible menus: the windows that the window manager
        does not frame."""
        found = self.session.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.program.pid), ""], check=False).stdout.split()
        return [window for window in found
                if window not in getattr(self, "unframed", ())
                and "Override Redirect State: yes" in
                self.session.run(["xwininfo", "-id", window], check=False).stdout]

    def wait_menu_open(self, message="a menu to open"):
        return wait_until(self.open_menus, 10, message=message)

    def wait_menus_closed(self, message="the menus to close"):
        wait_until(lambda: not self.open_menus(), 10, message=message)


class EditorKeys(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        program, self.window, _ = start_with_picture(self.session)
        self.keys = KeyboardSession(self.session, program, self.window)
        self.session.activate(self.window)

    def open_editor(self):
        # T is the menu's key for the editor; nothing on screen tells that it
        # is open, the keys typed next show it.
        self.keys.type("t")

    def test_typed_digits_go_to_the_first_field_and_return_or_enter_applies(self):
        before = self.keys.status()
        for typed, enter, inches in (("2", "Return", 2), ("1", "KP_Enter", 1)):
            self.open_editor()
            self.keys.type(typed, enter)
            after = self.keys.wait_status(lambda s: s.y == inches * 40, f"the top at {inches} inch")
            self.assertEqual((after.x, after.width, after.height),
                             (before.x, before.width, before.height), enter)

        # The page has the keys again.
        self.keys.type("Right")
        self.keys.wait_status(lambda s: s.x == before.x + 1, "the picture one pixel right")

    def test_escape_closes_the_editor_without_asking_to_exit(self):
        before = self.keys.status()
        self.open_editor()
        self.keys.type("3", "Escape")
        # Had Escape asked to exit, the box would take the arrow.
        self.keys.type("Right")
        after = self.keys.wait_status(lambda s: s.x == before.x + 1, "the picture one pixel right")
        self.assertEqual(after.y, before.y, "Escape applies nothing")
        self.assertFalse(self.session.windows(EXIT_BOX))

    def test_keys_of_the_page_typed_in_the_editor_stay_in_it(self):
        # Off the grid, so that aligning it would move it.
        self.keys.type("Right", "Right", "Right")
        before = self.keys.wait_status(lambda s: s.x == 33, "the picture at 33")
        self.open_editor()
        # Ctrl+A aligns every picture, minus narrows the current one, Delete
        # asks to remove it, the arrows move it: on the page, not here.
        self.keys.type("ctrl+a", "minus", "Delete", "Left", "Up", "equal", "Escape", "Right")
        after = self.keys.wait_status(lambda s: s.x == before.x + 1, "the picture one pixel right")
        self.assertEqual((after.y, after.width, after.height), (before.y, before.width, before.height))
        self.assertFalse(self.session.windows(EXIT_BOX))


class MenuKeys(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def start(self, with_picture):
        if with_picture:
            program, window, _ = start_with_picture(self.session)
        else:
            program = self.session.start()
            window, _ = self.session.wait_window(MAIN_TITLE)
        self.session.activate(window)
        self.window = window
        self.keys = KeyboardSession(self.session, program, window)

    def test_f10_opens_the_first_menu_and_f10_or_escape_closes_it(self):
        self.start(with_picture=True)
        before = self.keys.status()
        for closing in ("F10", "Escape"):
            self.keys.type("F10")
            self.keys.wait_menu_open()
            self.keys.type(closing)
            self.keys.wait_menus_closed(f"{closing} to close the menu")
        # The keys are the page's again.
        self.keys.type("Right")
        self.keys.wait_status(lambda s: s.x == before.x + 1, "the picture one pixel right")

    def test_alt_and_a_letter_open_a_menu_whose_items_have_letters_too(self):
        self.start(with_picture=True)
        self.keys.type("alt+c")
        self.keys.wait_menu_open("the Current Image menu")
        self.keys.type("Escape")
        self.keys.wait_menus_closed()
        self.keys.type("alt+f", "a")
        self.session.wait_window(r"^About $")

    def test_the_arrows_pass_disabled_menus_and_help(self):
        # Without pictures the Current Image and All Images menus are
        # disabled: right of Brushwick comes Help, which opens nothing, and
        # then File again.
        self.start(with_picture=False)
        self.keys.type("F10")
        self.keys.wait_menu_open("the File menu")
        self.keys.type("Right")
        first = self.keys.wait_menu_open("the Brushwick menu")
        self.keys.type("Right")
        self.keys.wait_menus_closed("Help, which opens nothing")
        self.keys.type("Right")
        self.keys.wait_menu_open("the File menu again")
        self.assertNotEqual(first, self.keys.open_menus())
        self.keys.type("Escape")
        self.keys.wait_menus_closed()
        # Escape on the page asks to exit again.
        self.keys.type("Escape")
        self.session.wait_window(EXIT_BOX)


if __name__ == "__main__":
    harness.main()
