"""Pictures are read beside the window: started with many photos the window
shows first and the pictures arrive one by one; a second start meanwhile adds
its own; a signal meanwhile closes tidily; Cancel ends a large picture's
worker at once and leaves nothing behind."""
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

import harness
from harness import Session, wait_until

ANY_TITLE = r"^\.Zolleta"
IMAGE_TITLE = re.compile(r"^\.Zolleta Image (\d+):")


def make_photo(path, width, height):
    """A JPEG of noise, so that reading it takes the decoder real work."""
    subprocess.run(["vips", "gaussnoise", f"{path}[Q=90]", str(width), str(height), "--sigma", "60"],
                   check=True, capture_output=True, timeout=120)
    return path


def photos(session, count, width=3000, height=2000):
    first = make_photo(os.path.join(session.root, "photo-01.jpg"), width, height)
    paths = [first]
    for number in range(2, count + 1):
        path = os.path.join(session.root, f"photo-{number:02d}.jpg")
        shutil.copyfile(first, path)
        paths.append(path)
    return paths


def image_number(session, window):
    found = IMAGE_TITLE.match(session.title_of(window))
    return int(found.group(1)) if found else 0


def workers_of(session):
    """The picture workers reading this session's files."""
    # The picture's path follows what the worker is asked to do with it.
    found = subprocess.run(["pgrep", "-f", f"orvimg_worker (-[a-z-]+ )?{session.root}"], capture_output=True,
                           text=True)
    return found.stdout.split()


def files_in_store(session):
    """What the picture store holds besides each run's lock: pictures, half
    written or whole, and the workers' temporary folders."""
    left = []
    for folder, folders, files in os.walk(session.picture_store()):
        left += [os.path.join(folder, name) for name in folders if name.startswith("orvimg-worker-")]
        left += [os.path.join(folder, name) for name in files if name != ".run.lock"]
    return left


class PictureJobs(unittest.TestCase):
    def test_the_window_shows_first_and_the_pictures_arrive_one_by_one(self):
        with Session() as session:
            paths = photos(session, 64)
            session.start(*paths)
            window, title = session.wait_window(ANY_TITLE, timeout=30)
            # Up while most pictures are still to come.
            self.assertLess(image_number(session, window), 32, title)
            seen = set()

            def all_arrived():
                seen.add(image_number(session, window))
                return image_number(session, window) == 64

            wait_until(all_arrived, timeout=240, interval=0.1, message="the 64th picture")
            # Several numbers were shown on the way: they came one by one
            # (with workers that start in milliseconds, 64 pictures come
            # within a few of the samples).
            self.assertGreater(len(seen - {0, 64}), 2, sorted(seen))

    def test_a_second_start_during_the_load_adds_its_pictures(self):
        with Session() as session:
            paths = photos(session, 30)
            session.start(*paths)
            window, _ = session.wait_window(ANY_TITLE, timeout=30)
            wait_until(lambda: image_number(session, window) >= 1, timeout=60, message="the first picture")
            self.assertLess(image_number(session, window), 30)
            extra = [make_photo(os.path.join(session.root, f"extra-{n}.jpg"), 600, 400) for n in (1, 2, 3)]
            second = session.start(*extra)
            self.assertEqual(second.wait(timeout=30), 0)
            # Every picture of both starts is on the page, the second start's last.
            wait_until(lambda: image_number(session, window) == 33, timeout=240, interval=0.2,
                       message="picture 33")

    def test_a_signal_during_the_load_closes_tidily(self):
        with Session() as session:
            paths = photos(session, 40)
            program = session.start(*paths)
            window, _ = session.wait_window(ANY_TITLE, timeout=30)
            wait_until(lambda: image_number(session, window) >= 2, timeout=60, message="the second picture")
            self.assertLess(image_number(session, window), 40)
            program.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait(timeout=30), 0)
            self.assertTrue(os.path.exists(session.settings_file()))
            self.assertFalse(os.path.exists(session.scratch_folder()))
            self.assertEqual(session.stored_run_folders(), [])
            self.assertEqual(workers_of(session), [])

    def test_cancel_ends_a_large_pictures_worker_and_leaves_nothing(self):
        with Session() as session:
            # Large enough to take its worker well over a second.
            large = make_photo(os.path.join(session.root, "large.jpg"), 16000, 12000)
            program = session.start(large)
            window, _ = session.wait_window(ANY_TITLE, timeout=30)
            wait_until(lambda: workers_of(session), timeout=30, message="the worker to start")
            # The strip stands in the status line; with one job its Cancel is
            # the last button on the right.
            x, y, width, height = session.geometry(window)
            # The strip shows a quarter of a second after the job starts.
            time.sleep(0.3)
            session.activate(window)
            session.click(x + width - 20, y + height - 8)
            wait_until(lambda: not workers_of(session), timeout=5, message="the worker to end")
            wait_until(lambda: not files_in_store(session), timeout=5, message="nothing left in the store")
            self.assertEqual(image_number(session, window), 0)
            self.assertIsNone(program.poll())


if __name__ == "__main__":
    harness.main()
