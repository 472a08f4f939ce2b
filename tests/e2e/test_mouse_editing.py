"""Editing a placed picture with the mouse and the keyboard, watched from
outside: the title reports the current picture's size and place, and the
screen shows where the picture is."""
import time
import unittest

import harness
from harness import Session, wait_until
from editing_support import Screen, start_with_picture, status

MAIN_TITLE = r"^\.Zolleta"


class MouseEditing(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.program, self.window, title = start_with_picture(self.session)
        self.assertEqual(status(title)[1:5], (150, 100, 30, 30), title)
        self.rect = wait_until(lambda: Screen(self.session).picture_rect(), 10,
                               message="the picture on the screen")

    def status(self):
        return status(self.session.title_of(self.window))

    def wait_status(self, condition, message):
        return wait_until(lambda: (lambda s: s if s and condition(s) else None)(self.status()),
                          10, message=message)

    def test_drag_moves_the_picture_by_the_pointers_travel(self):
        left, top, width, height = self.rect
        before = self.status()
        self.session.drag(left + width // 2, top + height // 2, 40, 20)
        after = self.wait_status(lambda s: (s.x, s.y) != (before.x, before.y), "the picture to move")
        self.assertEqual((after.x - before.x, after.y - before.y), (40, 20))
        self.assertEqual((after.width, after.height), (before.width, before.height))
        moved = Screen(self.session).picture_rect()
        self.assertEqual((moved[0] - left, moved[1] - top), (40, 20))

    def test_drag_in_the_resize_zone_keeps_the_proportions_and_hides_the_picture_meanwhile(self):
        left, top, width, height = self.rect
        before = self.status()
        x, y = left + width - 4, top + height - 4
        self.session.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"])
        for step in range(1, 9):
            self.session.run(["xdotool", "mousemove", "--sync", str(x + 60 * step // 8),
                              str(y + 20 * step // 8)])
            time.sleep(0.02)
        during = self.wait_status(lambda s: s.width != before.width, "the frame to grow")
        time.sleep(0.2)
        self.assertIsNone(Screen(self.session).picture_rect(),
                          "only the frame is drawn while the resize runs")
        self.session.run(["xdotool", "mouseup", "1"])

        after = self.status()
        self.assertEqual(after, during)
        self.assertEqual((after.x, after.y), (before.x, before.y), "it grows from its top-left corner")
        self.assertGreater(after.width, before.width)
        self.assertLessEqual(abs(after.width - after.height * 1.5), 1.5, after)
        shown = wait_until(lambda: Screen(self.session).picture_rect(), 10,
                           message="the picture shown again")
        self.assertLessEqual(abs(shown[2] - after.width), 1, shown)
        self.assertLessEqual(abs(shown[3] - after.height), 1, shown)

    def test_arrow_keys_nudge_by_one_preview_pixel(self):
        before = self.status()
        self.session.key(self.window, "Right")
        self.wait_status(lambda s: s.x == before.x + 1, "one pixel right")
        self.session.key(self.window, "Down", "Down")
        self.wait_status(lambda s: s.y == before.y + 2, "two pixels down")
        self.session.key(self.window, "Left", "Up", "Up")
        after = self.wait_status(lambda s: (s.x, s.y) == (before.x, before.y), "back again")
        self.assertEqual((after.width, after.height), (before.width, before.height))

    # Under X11 a picture's menu opens on the press, and the release goes to
    # the menu: the picture must end its gesture itself before the menu runs.
    def test_context_menu_ends_the_gesture_it_was_opened_with(self):
        # The right-button press selects the picture and opens its menu.
        # Afterwards the pointer must not carry the picture along.
        left, top, width, height = self.rect
        before = self.status()
        self.session.click(left + width // 2, top + height // 2, button=3)
        time.sleep(0.5)
        self.session.run(["xdotool", "key", "Escape"])
        time.sleep(0.3)
        for step in range(1, 6):
            self.session.run(["xdotool", "mousemove", "--sync", str(left + width // 2 - 6 * step),
                              str(top + height // 2 - 3 * step)])
            time.sleep(0.02)
        time.sleep(0.3)
        self.assertEqual(self.status(), before)


if __name__ == "__main__":
    harness.main()
