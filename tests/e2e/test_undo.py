"""Undo and redo by keys on the real program, watched from outside: after each
undo and redo the title reports the same picture, size and place as the
page had then, and the picture shows on the same screen pixels."""
import time
import unittest

import harness
from harness import Session, wait_until
from editing_support import Screen, start_with_picture, status


class Undo(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.program, self.window, _ = start_with_picture(self.session)

    def look(self):
        """What the user sees once the window has settled: the status of the
        current picture (None without one) and where the picture shows."""
        time.sleep(0.3)
        return status(self.session.title_of(self.window)), Screen(self.session).picture_rect()

    def press(self, *keys):
        before = self.session.title_of(self.window)
        self.session.key(self.window, *keys)
        wait_until(lambda: self.session.title_of(self.window) != before, 10,
                   message=f"the page to change after {keys}")
        return self.look()

    def answer_yes(self):
        box, _ = self.session.wait_window(r"^Zolt$")
        self.session.key(box, "Return")
        wait_until(lambda: not self.session.windows(r"^Zolt$"), 5, message="the question to close")

    def test_keys_walk_the_changes_back_and_forth_to_identical_frames(self):
        states = [self.look()]
        self.assertEqual(states[0][0][1:5], (150, 100, 30, 30))
        self.assertIsNotNone(states[0][1])

        # A run of arrow keys is one step.
        states.append(self.press("Right", "Right", "Down", "Right"))
        self.assertEqual(states[-1][0][1:5], (150, 100, 33, 31))
        states.append(self.press("m"))  # zoom to the page
        states.append(self.press("c"))  # centre on the page
        self.session.key(self.window, "Delete")
        self.answer_yes()
        wait_until(lambda: status(self.session.title_of(self.window)) is None, 10,
                   message="the picture removed")
        states.append(self.look())
        self.assertIsNone(states[-1][1], "no picture on the page")

        # Placing the picture named on the command line was the first step.
        states.insert(0, (None, None))
        for state in reversed(states[:-1]):
            self.assertEqual(self.press("ctrl+z"), state)
        # Nothing more to undo: the key changes nothing.
        self.session.key(self.window, "ctrl+z")
        self.assertEqual(self.look(), states[0])

        for number, state in enumerate(states[1:]):
            self.assertEqual(self.press("ctrl+shift+z" if number % 2 else "ctrl+y"), state)
        self.assertIsNone(self.program.poll(), "the program goes on")

    def test_pictures_removed_all_at_once_come_back_with_their_pixels(self):
        self.session.key(self.window, "m")
        before = wait_until(lambda: (lambda s: s if s and s.x == 0 else None)(
            status(self.session.title_of(self.window))), 10, message="the zoomed picture")
        shown = self.look()
        pixels = Screen(self.session)
        left, top, width, height = shown[1]
        corners = [(left + width // 4, top + height // 4), (left + 3 * width // 4, top + height // 4),
                   (left + width // 4, top + 3 * height // 4), (left + 3 * width // 4, top + 3 * height // 4)]
        colours = [pixels.pixel(x, y) for x, y in corners]

        self.session.key(self.window, "ctrl+Delete")
        self.answer_yes()
        wait_until(lambda: status(self.session.title_of(self.window)) is None, 10,
                   message="the page cleared")
        self.assertIsNone(self.look()[1])

        self.session.key(self.window, "ctrl+z")
        wait_until(lambda: status(self.session.title_of(self.window)) == before, 10,
                   message="the picture back")
        self.assertEqual(self.look(), shown)
        back = Screen(self.session)
        self.assertEqual([back.pixel(x, y) for x, y in corners], colours)


if __name__ == "__main__":
    harness.main()
