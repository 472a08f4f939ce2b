"""A logout, `systemctl stop`, `kill` or Ctrl+C ends the program by a signal:
it closes as the window manager's close does, with the settings written,
the placed pictures' store gone and exit code 0, even with a question open."""
import os
import signal
import unittest

import harness
from editing_support import write_png
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta Image 1"
EXIT_BOX = r"^Zolleta$"


class Termination(unittest.TestCase):
    def start_with_a_picture(self, session):
        picture = write_png(os.path.join(session.root, "picture.png"), 60, 40)
        program = session.start(picture)
        window, _ = session.wait_window(MAIN_TITLE)
        self.assertEqual(len(session.stored_run_folders()), 1)
        return program, window

    def test_each_signal_closes_the_window_tidily(self):
        for caught in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=caught.name), Session() as session:
                program, window = self.start_with_a_picture(session)
                program.send_signal(caught)
                self.assertEqual(program.wait(timeout=10), 0)
                self.assertTrue(os.path.exists(session.settings_file()))
                self.assertEqual(session.stored_run_folders(), [])

    def test_an_open_question_is_answered_no_and_the_window_closes(self):
        with Session() as session:
            program, window = self.start_with_a_picture(session)
            session.key(window, "Escape")
            session.wait_window(EXIT_BOX)
            program.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait(timeout=10), 0)
            self.assertTrue(os.path.exists(session.settings_file()))
            self.assertEqual(session.stored_run_folders(), [])


if __name__ == "__main__":
    harness.main()
