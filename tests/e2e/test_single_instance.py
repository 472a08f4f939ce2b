"""One copy per user: a second start hands over to the running copy."""
import os
import signal
import time
import unittest

import harness
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"


class SingleInstance(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def start_first_copy(self):
        process = self.session.start()
        window, _ = self.session.wait_window(MAIN_TITLE)
        return process, window

    def test_second_start_hands_over_and_brings_the_running_copy_forward(self):
        first, window = self.start_first_copy()
        self.session.run(["xdotool", "windowminimize", "--sync", window])
        wait_until(lambda: not self.session.is_viewable(window), 5, message="minimised window")

        started = time.monotonic()
        second = self.session.start(os.path.join(self.session.temp, "ignored.png"))
        self.assertEqual(second.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - started, 2.0)

        wait_until(lambda: self.session.is_viewable(window), 5, message="the window restored")
        wait_until(lambda: self.session.active_window() == window, 5,
                   message="the running copy to come to the front")
        self.assertEqual(len(self.session.windows(MAIN_TITLE)), 1)
        self.assertIsNone(first.poll())

    def test_a_copy_that_died_does_not_stop_the_next_start(self):
        crashed, _ = self.start_first_copy()
        crashed.send_signal(signal.SIGKILL)
        crashed.wait()
        leftovers = os.listdir(self.session.runtime)
        self.assertTrue(any(name.endswith(".socket") for name in leftovers), leftovers)

        replacement, window = self.start_first_copy()
        self.assertIsNone(replacement.poll())
        third = self.session.start()
        self.assertEqual(third.wait(timeout=5), 0)
        self.assertEqual([w for w, _ in self.session.windows(MAIN_TITLE)], [window])

    def test_two_starts_at_the_same_moment_leave_one_copy(self):
        copies = [self.session.start(), self.session.start()]
        self.session.wait_window(MAIN_TITLE)
        ended = wait_until(lambda: [p for p in copies if p.poll() is not None], 10,
                           message="one of the two starts to end")
        self.assertEqual(len(ended), 1)
        self.assertEqual(ended[0].returncode, 0)
        time.sleep(0.5)
        self.assertEqual(len(self.session.windows(MAIN_TITLE)), 1)


if __name__ == "__main__":
    harness.main()
