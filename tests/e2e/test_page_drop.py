"""Pictures dropped on the page from another program, as from a file manager:
a small window of the tests' own starts a real drag of file URLs, which the
pointer carries onto the page and lets go. One picture lands where it was
dropped, three are laid out as a batch, a dropped layout opens after the
question, and a text file is refused with its reason in the status line."""
import json
import os
import time
import unittest

import atspi_support
import harness
from editing_support import Screen, kept_frame, start_with_picture, status, write_layout, write_png
from harness import Session, wait_until

DRAG_SOURCE = os.environ.get("ZOLLETA_DRAG_SOURCE")
# The outlines that show where dropped pictures will land.
LANDING_BLUE = (30, 110, 220)


@unittest.skipUnless(DRAG_SOURCE, "the tests' drag source is not built")
class PageDrop(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def start(self):
        """The program with a picture at 30, 30 of the page, by which the
        page is found on the screen."""
        program, self.window, _ = start_with_picture(self.session)
        rect = wait_until(lambda: Screen(self.session).picture_rect(), 10, message="the first picture shown")
        self.page = (rect[0] - 30, rect[1] - 30)
        return program

    def kept_page(self):
        path = os.path.join(self.session.home, ".local", "state", "zolleta", "recovery", "page.json")
        try:
            with open(path) as file:
                page = json.load(file)
        except (OSError, ValueError):
            return []
        return [(p.get("source"), *kept_frame(p, page["settings"]["unit"]))
                for p in sorted(page["pictures"], key=lambda p: p["slot"])]

    def wait_for_page(self, condition, message):
        return wait_until(lambda: (lambda page: page if condition(page) else None)(self.kept_page()),
                          30, message=message)

    def drop(self, *items, at=(220, 200)):
        """Drags the items from the drag source and lets go at a point of
        the page."""
        source = self.session.start(*items, program=DRAG_SOURCE)
        self.addCleanup(source.kill)
        window, _ = self.session.wait_window(r"^Drag source$")
        x, y, width, height = self.session.geometry(window)
        time.sleep(0.3)
        self.session.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                          "mousedown", "1"])
        target = (self.page[0] + at[0], self.page[1] + at[1])
        start = (x + width // 2, y + height // 2)
        # The source starts its drag on the press; the pointer leaves it
        # once the drag holds the pointer.
        time.sleep(0.3)
        for step in range(1, 21):
            self.session.run(["xdotool", "mousemove", "--sync",
                              str(start[0] + (target[0] - start[0]) * step // 20),
                              str(start[1] + (target[1] - start[1]) * step // 20)])
            time.sleep(0.03)
        # Moves on the spot until the page shows where the pictures will
        # land (its blue outlines): the drop then goes where the last move
        # was, whatever the load on the machine.
        def landing_shown():
            for wiggle in (1, -1, 0):
                self.session.run(["xdotool", "mousemove", "--sync", str(target[0] + wiggle), str(target[1])])
                time.sleep(0.05)
            return Screen(self.session).data.count(bytes(LANDING_BLUE)) >= 20
        wait_until(landing_shown, 15, interval=0.2, message="the page to show where the pictures land")
        self.session.run(["xdotool", "mouseup", "1"])

    def test_one_picture_lands_where_it_is_dropped(self):
        self.start()
        dropped = write_png(os.path.join(self.session.root, "dropped.png"), 120, 60)
        self.drop(dropped, at=(220, 200))
        title = self.session.wait_title(self.window, r"Image 2: ", timeout=30)
        picture = status(title)
        self.assertEqual((picture.width, picture.height), (150, 75), "the size a placed picture takes")
        self.assertLessEqual(abs(picture.x + picture.width / 2 - 220), 2, title)
        self.assertLessEqual(abs(picture.y + picture.height / 2 - 200), 2, title)

    def test_a_browsers_picture_is_read_from_its_bytes_and_its_address_is_not_fetched(self):
        self.start()
        picture = write_png(os.path.join(self.session.root, "from-the-web.png"), 60, 120)
        # An address no one can reach: were it fetched, nothing would come.
        self.drop("--picture", picture, "https://pictures.invalid/cat.png", at=(160, 240))
        title = self.session.wait_title(self.window, r"Image 2: ", timeout=30)
        dropped = status(title)
        self.assertEqual((dropped.width, dropped.height), (75, 150))
        self.assertLessEqual(abs(dropped.x + dropped.width / 2 - 160), 2, title)
        self.assertLessEqual(abs(dropped.y + dropped.height / 2 - 240), 2, title)

    def test_three_pictures_are_laid_out_as_a_batch(self):
        self.start()
        files = [write_png(os.path.join(self.session.root, f"batch-{n}.png"), 90, 90) for n in range(3)]
        self.drop(*files)
        page = self.wait_for_page(lambda page: len(page) == 4, "four pictures on the page")
        batch = page[1:]
        self.assertEqual([source for source, *_ in batch], files, "in the order dragged")
        frames = [frame for _, *frame in batch]
        for number, (x, y, width, height) in enumerate(frames):
            self.assertEqual(width, height, "square pictures stay square")
            for ox, oy, ow, oh in frames[:number]:
                self.assertFalse(x < ox + ow and ox < x + width and y < oy + oh and oy < y + height,
                                 f"batch pictures overlap: {frames}")
        self.assertNotEqual(len({(x, y) for x, y, _, _ in frames}), 1, "laid out, not stacked")

    def test_a_dropped_layout_opens_after_the_question(self):
        self.start()
        picture = write_png(os.path.join(self.session.root, "in-layout.png"), 100, 50)
        layout = write_layout(os.path.join(self.session.root, "album.zolleta"), picture,
                              {"unit": "inches", "grid": False, "orientation": "portrait"})
        self.drop(layout)
        question, _ = self.session.wait_window(r"^Zolleta$")
        self.session.key(question, "y")
        page = self.wait_for_page(lambda page: [p[0] for p in page] == [picture], "the layout's page")
        self.assertEqual(page[0][1:], (50, 80, 100, 50), "the layout's frame in preview pixels")

    def test_a_text_file_is_refused_with_its_reason(self):
        atspi_support.start_accessibility(self.session)
        program = self.start()
        # The screen reader's view is up before the drop: the notice lasts
        # a few seconds only.
        self.assertRegex(atspi_support.status_line(self.session) or "", r" x ")
        text = os.path.join(self.session.root, "notes.txt")
        with open(text, "w") as file:
            file.write("not a picture\n")
        self.drop(text)
        line = wait_until(lambda: (lambda s: s if s and "notes.txt" in s else None)(
            atspi_support.status_line(self.session)), 30, message="the refusal in the status line")
        self.assertRegex(line, r"notes\.txt")
        time.sleep(1)
        self.assertEqual(len(self.kept_page()), 1, "nothing placed")
        self.assertIsNone(program.poll())


if __name__ == "__main__":
    harness.main()
