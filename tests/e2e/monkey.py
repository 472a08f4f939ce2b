"""A monkey for the real program: random but valid user actions under Xvfb.

Clicks and drags on the pictures and the page, the arrow, plus and minus
keys, menu commands by their shortcuts, pictures of random sizes pasted from
another X client, the grid and unit buttons, and removal answered both ways.
After each step it checks from outside that the program is alive and that
its title is well formed, naming at most 64 pictures.

The seed is printed first; the same seed replays the same actions (the
program's timing may still differ). `scripts/monkey.sh [seconds] [seed]`
runs it for as long as asked.
"""
import os
import random
import re
import subprocess
import sys
import time

import harness
from editing_support import Screen, png_bytes
from harness import Session, wait_until

MAIN_TITLE = r"^\.Zolleta"
# The two forms of the main window's title: the page, or the current picture.
PAGE_TITLE = re.compile(r"^\.Zolleta : \d+x\d+ dpi .*$")
IMAGE_TITLE = re.compile(r"^\.Zolleta Image (\d+): -?[\d.]+ x -?[\d.]+  \(x=-?[\d.]+  y=-?[\d.]+\) (mm|Inches)$")
SLOTS = 64
TOOLBAR_BUTTON = 28            # each toolbar button's width
GRID_BUTTON, UNIT_BUTTON = 9, 10  # their places in the toolbar, from 0
FIRST_PICTURE_PLACE = 30       # preview pixels from the page's corner
# Commands by their shortcuts that work on the page without a dialog of
# their own (a question is answered by the step that asks it).
SHORTCUTS = ["ctrl+c", "ctrl+x", "ctrl+v", "f", "z", "a", "m", "c", "ctrl+a", "t"]


class MonkeyFailure(AssertionError):
    pass


class Monkey:
    def __init__(self, session, rng, say, verbose=False):
        self.verbose = verbose
        self.session = session
        self.rng = rng
        self.say = say
        self.steps = 0
        picture = os.path.join(session.root, "first.png")
        with open(picture, "wb") as file:
            file.write(png_bytes(120, 80))
        self.process = session.start(picture)
        self.window, _ = session.wait_window(r"^\.Zolleta Image 1: ", 30)
        session.activate(self.window)
        # The page's corner on the screen, from where the first picture lies.
        left, top, _, _ = wait_until(lambda: Screen(session).picture_rect(), 10,
                                     message="the first picture on the screen")
        self.page = (left - FIRST_PICTURE_PLACE, top - FIRST_PICTURE_PLACE)
        # The toolbar lies above the page and its ruler, from the window's left.
        self.toolbar = (session.geometry(self.window)[0], self.page[1] - 20 - 13)
        self.offers = []

    # ---- actions ------------------------------------------------------------

    def page_point(self):
        x, y, width, height = self.session.geometry(self.window)
        return (self.rng.randrange(self.page[0], x + width - 4),
                self.rng.randrange(self.page[1], y + height - 20))

    def click(self):
        x, y = self.page_point()
        self.session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def drag(self):
        # Moves without waiting for each one to arrive: xdotool's --sync
        # waits for ever when the pointer is already where it is sent.
        x, y = self.page_point()
        dx, dy = self.rng.randint(-120, 120), self.rng.randint(-120, 120)
        steps = self.rng.randint(2, 8)
        self.session.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"])
        for step in range(1, steps + 1):
            self.session.run(["xdotool", "mousemove", str(max(0, x + dx * step // steps)),
                              str(max(0, y + dy * step // steps))])
            time.sleep(0.01)
        self.session.run(["xdotool", "mouseup", "1"])

    def nudge(self):
        keys = [self.rng.choice(["Left", "Right", "Up", "Down", "plus", "minus"])
                for _ in range(self.rng.randint(1, 6))]
        self.session.key(self.window, *keys)

    def shortcut(self):
        self.session.key(self.window, self.rng.choice(SHORTCUTS))

    def paste(self):
        width = self.rng.choice([1, 2, 7, 60, 120, 400, 1500])
        height = self.rng.choice([1, 3, 50, 90, 300, 1200])
        offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"],
                                 env=self.session.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(offer)
        offer.stdin.write(png_bytes(width, height))
        offer.stdin.close()
        wait_until(lambda: "image/png" in self.session.run(
            ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False).stdout,
            10, message="xclip's offer")
        self.session.key(self.window, "ctrl+v")

    def toolbar_button(self):
        place = self.rng.choice([GRID_BUTTON, UNIT_BUTTON])
        self.session.activate(self.window)
        self.session.run(["xdotool", "mousemove", str(self.toolbar[0] + place * TOOLBAR_BUTTON + TOOLBAR_BUTTON // 2),
                          str(self.toolbar[1]), "click", "1"])

    def remove(self):
        self.session.key(self.window, self.rng.choice(["Delete", "ctrl+Delete"]))
        question = self.wait_question()
        if question:
            self.session.key(question, self.rng.choice(["Return", "Escape"]))

    def ask_to_exit_and_cancel(self):
        self.session.key(self.window, "Escape")
        question = self.wait_question()
        if question:
            self.session.key(question, "Escape")

    def wait_question(self):
        try:
            return wait_until(lambda: (self.other_windows() or [None])[0], 3,
                              message="a question")
        except AssertionError:
            return None  # nothing to ask about: no picture, or none current

    ACTIONS = [(click, 6), (drag, 6), (nudge, 4), (shortcut, 5), (paste, 3),
               (toolbar_button, 1), (remove, 2), (ask_to_exit_and_cancel, 1)]

    # ---- checks -------------------------------------------------------------

    def other_windows(self):
        return [w for w, _ in self.session.windows(".") if w != self.window]

    def check(self, action):
        if self.process.poll() is not None:
            raise MonkeyFailure(f"step {self.steps} ({action}): the program ended with {self.process.returncode}")
        # Whatever a step left open (the coordinates panel, a stray box) is
        # closed as a person would: Escape, which always answers no.
        for window in self.other_windows():
            self.session.key(window, "Escape")
        title = self.session.title_of(self.window)
        image = IMAGE_TITLE.match(title)
        if not (PAGE_TITLE.match(title) or image):
            raise MonkeyFailure(f"step {self.steps} ({action}): title {title!r}")
        if image and not 1 <= int(image.group(1)) <= SLOTS:
            raise MonkeyFailure(f"step {self.steps} ({action}): picture number in {title!r}")
        if self.verbose:
            self.say(f"monkey: step {self.steps} {action}: {title}")

    def state(self):
        """What can be seen from outside: whether the program runs, and the
        titles of the visible windows."""
        running = "running" if self.process.poll() is None else f"ended with {self.process.returncode}"
        titles = [title for _, title in self.session.windows(".")]
        return f"program {running}, windows {titles}"

    def step(self):
        actions, weights = zip(*self.ACTIONS)
        action = self.rng.choices(actions, weights)[0]
        self.steps += 1
        try:
            action(self)
            time.sleep(0.02)
            self.check(action.__name__)
        except MonkeyFailure:
            raise
        except (AssertionError, subprocess.SubprocessError) as failure:
            raise MonkeyFailure(f"step {self.steps} ({action.__name__}): {failure}; {self.state()}") from failure


def run(seconds, seed, say=print, verbose=False):
    """Runs the monkey for about `seconds`; returns the number of steps."""
    say(f"monkey: seed {seed}, {seconds} s")
    rng = random.Random(seed)
    with Session() as session:
        monkey = Monkey(session, rng, say, verbose)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            monkey.step()
            if monkey.steps % 100 == 0:
                say(f"monkey: {monkey.steps} steps")
        say(f"monkey: {monkey.steps} steps, no fault")
        return monkey.steps


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--verbose", action="store_true", help="print every step and the title after it")
    options = parser.parse_args()
    harness.PROGRAM = os.path.abspath(options.program)
    seed = options.seed if options.seed is not None else random.SystemRandom().randrange(1 << 32)
    try:
        run(options.seconds, seed, lambda text: print(text, flush=True), options.verbose)
    except AssertionError as failure:
        print(f"monkey: FAILED with seed {seed}: {failure}", flush=True)
        sys.exit(1)
