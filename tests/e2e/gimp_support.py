"""A real GIMP for the end-to-end tests: a private session bus, GIMP with a
private profile on the test's X server, and Script-Fu run through GIMP's own
bus interface, each script writing its answer to a file."""
import os
import shutil
import struct
import subprocess
import tempfile

import harness
from harness import wait_until

GIMP_CALL = ["gdbus", "call", "--session", "--dest", "org.gimp.GIMP.UI",
             "--object-path", "/org/gimp/GIMP/UI", "--method", "org.gimp.GIMP.UI.BatchRun",
             "plug-in-script-fu-eval"]


def start_private_bus(session):
    """Starts a session bus of the test's own and puts its address into the
    session's environment, so that the program and GIMP meet on it."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=session.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    session.processes.append(bus)
    session.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    bus.stdout.close()


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Gimp:
    def __init__(self, session, plug_in=None):
        self.session = session
        self.answers = tempfile.mkdtemp(prefix="answers-", dir=session.root)
        self.calls = 0
        self.definitions = ""
        if plug_in:
            folder = os.path.join(session.config, "GIMP", "2.10", "plug-ins", "send-to-zolleta")
            os.makedirs(folder)
            shutil.copy(plug_in, folder)
        session.env.setdefault("XDG_CACHE_HOME", os.path.join(session.home, ".cache"))
        self.log = open(os.path.join(session.root, "gimp.log"), "w")
        self.process = subprocess.Popen(["gimp", "--no-splash", "-n", "-c", "-d", "-f"], env=session.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        session.processes.append(self.process)

    def wait_ready(self, timeout=100):
        """GIMP owns its bus name before it runs scripts: wait for a script's answer."""
        wait_until(lambda: self.bus_name_owned(), timeout, interval=0.5, message="GIMP on the session bus")
        return self.eval("1", timeout=timeout)

    def bus_name_owned(self):
        result = self.session.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                   "--object-path", "/org/freedesktop/DBus",
                                   "--method", "org.freedesktop.DBus.NameHasOwner", "org.gimp.GIMP.UI"],
                                  check=False)
        return "true" in result.stdout

    def eval(self, expression, timeout=60):
        """Runs a Script-Fu expression in GIMP; returns what it printed, or
        raises when the expression failed."""
        self.calls += 1
        answer = os.path.join(self.answers, f"{self.calls}.txt")
        script = (self.definitions + f"(let ((port (open-output-file {scheme_string(answer)})))"
                  f" (write (catch 'zolleta-test-failed {expression}) port)"
                  f" (newline port) (close-output-port port))")
        self.session.run(GIMP_CALL + [script])

        def answered():
            if os.path.exists(answer):
                with open(answer) as file:
                    text = file.read()
                return text if text.endswith("\n") else None
            return None
        text = wait_until(answered, timeout, interval=0.1, message=f"GIMP's answer to {expression[:60]}").strip()
        if text == "zolleta-test-failed":
            self.log.flush()
            with open(self.log.name) as log:
                said = log.read()[-2000:]
            raise AssertionError(f"GIMP could not run {expression}; GIMP said:\n{said}")
        return text

    def define(self, definitions):
        """Definitions for the scripts that follow. Each call starts Script-Fu
        afresh, so every script carries them."""
        self.definitions = definitions

    def number(self, expression):
        return int(self.eval(expression))

    def image_count(self):
        return self.number("(car (gimp-image-list))")

    def newest_image(self):
        return self.number("(vector-ref (cadr (gimp-image-list)) 0)")

    def quit(self):
        if self.process.poll() is None:
            self.session.run(GIMP_CALL + ["(gimp-quit 1)"], check=False)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.log.close()


# Script-Fu that makes the test's pictures in GIMP.
DEFINITIONS = """
(define (zt-fill image layer x y w h colour)
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h)
  (gimp-context-push)
  (gimp-context-set-foreground colour)
  (gimp-drawable-edit-fill layer FILL-FOREGROUND)
  (gimp-context-pop)
  (gimp-selection-none image))
(define (zt-new-layer image w h type name)
  (let ((layer (car (gimp-layer-new image w h type name 100 LAYER-MODE-NORMAL))))
    (gimp-image-insert-layer image layer 0 -1)
    layer))
(define (zt-quadrants image layer w h colours)
  (let ((half-w (quotient w 2)) (half-h (quotient h 2)))
    (zt-fill image layer 0 0 half-w half-h (list-ref colours 0))
    (zt-fill image layer half-w 0 (- w half-w) half-h (list-ref colours 1))
    (zt-fill image layer 0 half-h half-w (- h half-h) (list-ref colours 2))
    (zt-fill image layer half-w half-h (- w half-w) (- h half-h) (list-ref colours 3))))
(define (zt-show image)
  (gimp-display-new image)
  (gimp-displays-flush)
  (gimp-image-clean-all image)
  image)
(define (zt-quadrant-image w h colours)
  (let* ((image (car (gimp-image-new w h RGB)))
         (layer (zt-new-layer image w h RGB-IMAGE "quadrants")))
    (zt-quadrants image layer w h colours)
    (zt-show image)))
"""


def scheme_colours(colours):
    return "(list " + " ".join(f"'({r} {g} {b})" for r, g, b in colours) + ")"


def read_bmp(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of a 24-bit Windows bitmap,
    with either header size GIMP writes."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:2] == b"BM", "not a bitmap"
    offset = struct.unpack_from("<I", data, 10)[0]
    header = struct.unpack_from("<I", data, 14)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert header in (40, 108, 124), header
    assert bits == 24, f"{bits} bits a pixel"
    stride = (width * 3 + 3) // 4 * 4
    bottom_up = height > 0
    height = abs(height)

    def pixel(x, y):
        row = height - 1 - y if bottom_up else y
        at = offset + row * stride + 3 * x
        b, g, r = data[at:at + 3]
        return (r, g, b)
    return width, height, pixel
