"""A run killed with SIGKILL after placing and moving pictures: the next
start offers its page back, and Yes brings every picture back at its frame;
after a normal close nothing is offered."""
import json
import os
import signal
import unittest

import harness
from editing_support import Screen, kept_frame, status, write_png
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
QUESTION = r"^Zolleta$"
# A second picture in colours of its own, told apart from the first on screen.
OTHER_COLOURS = ((250, 190, 0), (0, 90, 250), (200, 0, 0), (0, 120, 60))


class Recovery(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def page_file(self):
        return os.path.join(self.session.home, ".local", "state", "zolleta", "recovery", "page.json")

    def kept_frames(self):
        """The frames of the page kept for recovery, as (x, y, width, height)."""
        try:
            with open(self.page_file()) as file:
                page = json.load(file)
        except (OSError, ValueError):
            return None
        return sorted(kept_frame(p, page["settings"]["unit"]) for p in page["pictures"])

    def rects_in_window(self, window):
        """Where each picture is drawn, from the window's inside corner."""
        left, top, _, _ = self.session.geometry(window)
        screen = Screen(self.session)
        rects = []
        for colours in (None, OTHER_COLOURS):
            rect = screen.picture_rect(colours) if colours else screen.picture_rect()
            self.assertIsNotNone(rect)
            rects.append((rect[0] - left, rect[1] - top, rect[2], rect[3]))
        return rects

    def wait_status(self, window, condition, message):
        return wait_until(lambda: (lambda s: s if s and condition(s) else None)(
            status(self.session.title_of(window))), 10, message=message)

    def test_a_killed_runs_page_comes_back_at_its_frames(self):
        session = self.session
        first = write_png(os.path.join(session.root, "first.png"), 120, 80)
        second = write_png(os.path.join(session.root, "second.png"), 90, 60, OTHER_COLOURS)
        program = session.start(first)
        window, _ = session.wait_window(r"^\.Zolleta Image 1: ")
        left, top, width, height = wait_until(lambda: Screen(session).picture_rect(), 10,
                                              message="the first picture on the screen")
        session.drag(left + width // 2, top + height // 2, 40, 20)
        self.wait_status(window, lambda s: (s.x, s.y) == (70, 50), "the first picture moved")

        # A second start hands its picture to the running copy.
        session.start(second)
        self.wait_status(window, lambda s: s.number == 2, "the second picture")
        left, top, width, height = wait_until(lambda: Screen(session).picture_rect(OTHER_COLOURS), 10,
                                              message="the second picture on the screen")
        session.drag(left + width // 2, top + height // 2, 0, 200)
        self.wait_status(window, lambda s: (s.number, s.x, s.y) == (2, 30, 230), "the second picture moved")

        expected = [(30, 230, 150, 100), (70, 50, 150, 100)]
        wait_until(lambda: self.kept_frames() == expected, 10, message="the page kept as it is now")
        before = self.rects_in_window(window)
        program.send_signal(signal.SIGKILL)
        program.wait(timeout=10)

        restarted = session.start()
        question, _ = session.wait_window(QUESTION)
        session.key(question, "Return")
        window, title = session.wait_window(MAIN_TITLE)
        wait_until(lambda: Screen(session).picture_rect(OTHER_COLOURS), 10, message="the pictures back")
        self.assertEqual(self.rects_in_window(window), before)
        # The first picture, where it was moved, reported by the title.
        left, top, _, _ = session.geometry(window)
        session.click(left + before[0][0] + 60, top + before[0][1] + 10)
        self.wait_status(window, lambda s: (s.number, s.x, s.y, s.width, s.height) == (1, 70, 50, 150, 100),
                         "the first picture current at its place")
        self.assertIsNone(restarted.poll())

    def test_after_a_normal_close_nothing_is_offered(self):
        session = self.session
        picture = write_png(os.path.join(session.root, "picture.png"), 120, 80)
        program = session.start(picture)
        session.wait_window(r"^\.Zolleta Image 1: ")
        wait_until(lambda: self.kept_frames() == [(30, 30, 150, 100)], 10, message="the page kept")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(self.page_file()))
        # Nor its folder: its pictures folder and lock go too.
        self.assertFalse(os.path.exists(os.path.dirname(self.page_file())))

        session.start()
        window, title = session.wait_window(MAIN_TITLE)
        self.assertRegex(title, r"^\.Zolleta : ")
        self.assertEqual(session.windows(QUESTION), [])


if __name__ == "__main__":
    harness.main()
