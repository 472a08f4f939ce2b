#!/usr/bin/env python3
"""Takes the user guide's screenshots from the real program.

Starts the built program in a private X server (the end-to-end tests'
harness), lays out three pictures, opens the picture menu, the page-picture
dialog, the about box and the coordinates editor, and writes each view as a
PNG into resources/guide/, where the build makes ZolletaGuide.pdf from them.

    scripts/guide-screenshots.py [--program build/zolleta]
"""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402
from editing_support import Screen, png_bytes, write_png  # noqa: E402
from harness import Session, wait_until  # noqa: E402

GUIDE = os.path.join(ROOT, "resources", "guide")
SKY = ((120, 170, 230), (150, 195, 240), (60, 130, 70), (90, 150, 80))
SEA = ((250, 210, 120), (240, 170, 90), (40, 110, 170), (30, 90, 150))
ROSE = ((200, 60, 90), (230, 120, 140), (240, 200, 210), (170, 40, 70))


def capture(session, region, name):
    """Saves the screen area (x, y, width, height) as resources/guide/<name>."""
    x, y, width, height = region
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    os.path.join(GUIDE, name)], env=session.env, check=True, timeout=30)
    print("wrote", name)


def framed(session, window):
    """The window's area on the screen with its title bar."""
    x, y, width, height = session.geometry(window)
    extents = session.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False).stdout
    numbers = [int(n) for n in extents.split("=")[-1].split(",")] if "=" in extents else [0, 0, 0, 0]
    left, right, top, bottom = numbers
    return x - left, y - top, width + left + right, height + top + bottom


def centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def paste(session, window, width, height, colours):
    offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"],
                             env=session.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.processes.append(offer)
    offer.stdin.write(png_bytes(width, height, colours))
    offer.stdin.close()
    time.sleep(0.5)
    session.key(window, "ctrl+v")


def move_picture(session, colours, dx, dy):
    rect = Screen(session).picture_rect(colours)
    x, y = centre(rect)
    session.drag(x, y, dx, dy)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "zolleta"))
    harness.PROGRAM = os.path.abspath(parser.parse_args().program)
    os.makedirs(GUIDE, exist_ok=True)

    with Session(screen="800x700x24") as session:
        first = write_png(os.path.join(session.root, "landscape.png"), 300, 200, SKY)
        session.start(first)
        window, _ = session.wait_window(r"^\.Zolleta Image 1: ")
        paste(session, window, 200, 300, SEA)
        session.wait_title(window, r"Image 2: ")
        move_picture(session, SEA, 150, 0)
        paste(session, window, 240, 240, ROSE)
        session.wait_title(window, r"Image 3: ")
        move_picture(session, ROSE, 40, 170)
        time.sleep(0.5)
        area = framed(session, window)
        capture(session, area, "main-window.png")

        # The picture menu, opened near the left edge of the first picture
        # so that it stays within the window.
        left, top, _, height = Screen(session).picture_rect(SKY)
        session.click(left + 10, top + height // 2, button=3)
        time.sleep(0.8)
        capture(session, area, "picture-menu.png")
        session.run(["xdotool", "key", "Escape"])
        time.sleep(0.5)

        # The size and colour of the page picture (File > Save current page
        # as Bitmap).
        session.key(window, "ctrl+s")
        dialog, _ = session.wait_window(r"Brushwick as Image|Bitmap")
        time.sleep(0.5)
        capture(session, framed(session, dialog), "send-page.png")
        dx, dy, dw, dh = session.geometry(dialog)
        session.click(dx + dw - 45, dy + dh - 20)  # Cancel
        wait_until(lambda: not session.is_viewable(dialog), 5, message="the dialog to close")

        # The about box on its "DLLs" page with a description shown:
        # File > About is the last item but one of the File menu.
        session.activate(window)
        wx, wy, _, _ = session.geometry(window)
        session.click(wx + 14, wy + 10)
        time.sleep(0.5)
        session.run(["xdotool", "key", "Up", "Up", "Return"])
        about, _ = session.wait_window(r"^About $")
        session.key(about, "ctrl+Tab", "ctrl+Tab")
        ax, ay, _, _ = session.geometry(about)
        session.click(ax + 60, ay + 24 + 48 + 10 + 15 * 4)
        time.sleep(0.5)
        capture(session, framed(session, about), "about-dlls.png")
        session.key(about, "Escape")
        wait_until(lambda: not session.is_viewable(about), 5, message="the about box to close")

        # The coordinates editor for the current picture.
        session.key(window, "t")
        time.sleep(0.8)
        capture(session, area, "exact-coordinates.png")


if __name__ == "__main__":
    main()
