#!/usr/bin/env python3
"""Moving pictures between Zolleta and a real GIMP: how long the get-buffer
bridge takes to write GIMP's image, how long the program takes from the
fetch command to the placed picture (the poll looks once a second), and
how long the set-buffer bridge takes to open a picture in GIMP. A small
picture and a 12-megapixel one, each measured three times; the median and
the slowest run are printed. Not a test: nothing here passes or fails.

    benchmarks/gimp_exchange.py [build-folder]      (default: build)
"""
import os
import statistics
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))

import harness  # noqa: E402
from editing_support import status  # noqa: E402
from gimp_support import DEFINITIONS, Gimp, start_private_bus  # noqa: E402

RUNS = 3


def summary(name, seconds):
    print(f"{name:44s} median {statistics.median(seconds):6.2f} s   slowest {max(seconds):6.2f} s", flush=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    harness.PROGRAM = os.path.join(build, "zolleta")
    session = harness.Session()
    try:
        start_private_bus(session)
        gimp = Gimp(session)
        zolleta = session.start()
        window, _ = session.wait_window(r"^\.Zolleta")
        started = time.monotonic()
        gimp.wait_ready()
        print(f"GIMP ready for scripts after {time.monotonic() - started:.1f} s (fresh profile)")
        gimp.define(DEFINITIONS)
        folder = os.path.join(session.root, "exchange")
        os.makedirs(folder)

        for width, height in ((640, 480), (4000, 3000)):
            label = f"{width} x {height}"
            gimp.eval(f"(zt-quadrant-image {width} {height} (list '(200 0 0) '(0 200 0) '(0 0 200) '(90 90 90)))")

            bridge = []
            for _ in range(RUNS):
                begin = time.monotonic()
                subprocess.run([os.path.join(build, "orvimg_getbuffer")], cwd=folder, env=session.env,
                               check=True, timeout=120)
                bridge.append(time.monotonic() - begin)
            summary(f"get-buffer bridge, {label}", bridge)

            fetch = []
            for run in range(RUNS):
                count = (status(session.title_of(window)) or (0,))[0]
                begin = time.monotonic()
                session.key(window, "l")
                harness.wait_until(lambda: (status(session.title_of(window)) or (0,))[0] > count, 120,
                                   interval=0.02, message="the fetched picture")
                fetch.append(time.monotonic() - begin)
            summary(f"fetch to placed picture, {label}", fetch)

            send = []
            for _ in range(RUNS):
                images = gimp.image_count()
                begin = time.monotonic()
                subprocess.run([os.path.join(build, "orvimg_setbuffer")], cwd=folder, env=session.env,
                               check=True, timeout=120)
                send.append(time.monotonic() - begin)
                harness.wait_until(lambda: gimp.image_count() == images + 1, 60, message="the opened picture")
            summary(f"set-buffer bridge, {label}", send)
        zolleta.kill()
        gimp.quit()
    finally:
        session.close()


if __name__ == "__main__":
    main()
