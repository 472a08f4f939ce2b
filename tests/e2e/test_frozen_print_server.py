"""A print server that stops answering in the middle of a job (its cupsd
frozen with SIGSTOP): Cancel ends the job at once, and SIGTERM ends the
program tidily with status 0, while the server stays frozen."""
import os
import signal
import time
import unittest

import harness
from harness import Session, wait_until
from editing_support import Screen
from test_picture_jobs import make_photo
from cups_support import cupsd_pid, start_cups

MAIN_TITLE = r"^\.Zolleta Image 1"
# What the tests allow the program, with the figures they hold it to.
CANCEL_SECONDS = 2
SIGTERM_SECONDS = 5


class FrozenPrintServer(unittest.TestCase):
    def setUp(self):
        found = start_cups(self)
        self.server = cupsd_pid(found)
        # Woken after each test, so that the fixture can stop it.
        self.addCleanup(os.kill, self.server, signal.SIGCONT)
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.env["CUPS_SERVER"] = found["CUPS_SERVER"]
        with open(self.session.settings_file(), "w") as settings:
            settings.write(f"[ZolletaBrush]\nPrinterName={found['PHOTO_PRINTER']}\n")

    def strip(self, window):
        """The bottom of the window, where the job's strip stands."""
        left, top, width, height = self.session.geometry(window)
        screen = Screen(self.session)
        return b"".join(screen.data[3 * (y * screen.width + left):3 * (y * screen.width + left + width)]
                     for y in range(top + height - 20, top + height))

    def print_to_a_frozen_server(self):
        """Starts a print whose job the frozen server leaves unanswered; the
        program and its window."""
        picture = make_photo(os.path.join(self.session.root, "photo.jpg"), 4000, 3000)
        program = self.session.start(picture)
        # On one core the page takes long enough to send for the server to
        # be frozen in the middle of it: on every core it is made and
        # compressed in a fraction of a second, and may be sent whole before
        # the job's strip has even been seen.
        os.sched_setaffinity(program.pid, {min(os.sched_getaffinity(0))})
        window, _ = self.session.wait_window(MAIN_TITLE, timeout=30)
        idle = self.strip(window)
        self.session.key(window, "p")
        dialog, _ = self.session.wait_window(r"^Print$", timeout=30)
        self.session.key(dialog, "Return")
        # The job's strip shows once the job has run a moment; the window
        # has then done its own asking of the server (Qt's printer list),
        # and the job's exchanges come: the page is made and sent band by
        # band.
        wait_until(lambda: self.strip(window) != idle, 30, interval=0.1, message="the job's strip")
        os.kill(self.server, signal.SIGSTOP)
        # Once the server's socket is full the job waits: its strip stands
        # still.
        def standing():
            before = self.strip(window)
            time.sleep(1)
            after = self.strip(window)
            return after if after == before else None
        running = wait_until(standing, 30, interval=0, message="the job to wait on the server")
        self.assertNotEqual(running, idle, "the job ended before the server froze")
        self.assertIsNone(program.poll())
        return program, window, running

    def test_cancel_ends_the_job_at_once(self):
        program, window, running = self.print_to_a_frozen_server()
        # With one job the strip's Cancel is the last button on the right.
        left, top, width, height = self.session.geometry(window)
        self.session.click(left + width - 20, top + height - 8)
        wait_until(lambda: self.strip(window) != running, CANCEL_SECONDS, interval=0.1,
                   message=f"the job to end within {CANCEL_SECONDS} s of Cancel")
        self.assertIsNone(program.poll())
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=SIGTERM_SECONDS), 0)

    def test_sigterm_ends_the_program_during_the_job(self):
        program, _, _ = self.print_to_a_frozen_server()
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=SIGTERM_SECONDS), 0)
        self.assertTrue(os.path.exists(self.session.settings_file()))
        self.assertEqual(self.session.stored_run_folders(), [])


if __name__ == "__main__":
    harness.main()
