"""The private CUPS server of cups_fixture.sh for one test: started in its
own folder, stopped and removed when the test ends."""
import os
import struct
import shutil
import subprocess
import tempfile
import unittest

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cups_fixture.sh")


def start_cups(test):
    """Starts the server for test (a unittest.TestCase) and returns what the
    fixture printed (CUPS_SERVER, PRINTER, PDF_FOLDER, PHOTO_PRINTER, ...)
    and its FOLDER;
    skips the test where no CUPS server can run."""
    folder = tempfile.mkdtemp(prefix="zolleta-cups-")
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    started = subprocess.run(["bash", FIXTURE, "start", folder], capture_output=True,
                             text=True, timeout=180)
    test.addCleanup(subprocess.run, ["bash", FIXTURE, "stop", folder], capture_output=True,
                    timeout=60)
    if started.returncode == 77:
        raise unittest.SkipTest(started.stderr.strip())
    test.assertEqual(started.returncode, 0, started.stderr)
    found = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
    found["FOLDER"] = folder
    return found


def cupsd_pid(found):
    """The process id of the server start_cups started, to freeze it."""
    with open(os.path.join(found["FOLDER"], "cupsd.pid")) as pid:
        return int(pid.read().strip())


class RasterPage:
    """The first page of a CUPS raster file as the print queue's filters
    made it: width, height, resolution, and its pixels as RGB bytes (a grey
    page's bytes are spread to RGB)."""

    def __init__(self, width, height, dpi, rgb):
        self.width, self.height, self.dpi, self.rgb = width, height, dpi, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])


def read_raster(path):
    """Reads a CUPS raster file of 8-bit RGB or grey pages, compressed
    (version 2) or not (version 3), in either byte order."""
    with open(path, "rb") as file:
        data = file.read()
    sync = data[:4]
    if sync in (b"RaS2", b"RaS3"):
        order, version = ">", sync[3:4]
    elif sync in (b"2SaR", b"3SaR"):
        order, version = "<", sync[0:1]
    else:
        raise ValueError(f"{path}: not a CUPS raster file of version 2 or 3")
    header = data[4:4 + 1796]

    def number(offset):
        return struct.unpack(order + "I", header[offset:offset + 4])[0]

    dpi, width, height = number(276), number(372), number(376)
    bits_per_colour, bits_per_pixel, bytes_per_line = number(384), number(388), number(392)
    if bits_per_colour != 8 or bits_per_pixel not in (8, 24):
        raise ValueError(f"{path}: {bits_per_pixel} bits per pixel is not read here")
    pixel_bytes = bits_per_pixel // 8
    at = 4 + 1796
    lines = []
    if version == b"3":
        for _ in range(height):
            lines.append(data[at:at + bytes_per_line])
            at += bytes_per_line
    else:
        # Each line: how many times it repeats (less one), then runs of
        # pixels: n < 128 repeats the next pixel n + 1 times, n > 128 copies
        # 257 - n pixels, and 128 fills the rest of the line white.
        while len(lines) < height:
            repeat = data[at] + 1
            at += 1
            line = bytearray()
            while len(line) < bytes_per_line:
                count = data[at]
                at += 1
                if count == 128:
                    line += b"\xff" * (bytes_per_line - len(line))
                elif count < 128:
                    line += data[at:at + pixel_bytes] * (count + 1)
                    at += pixel_bytes
                else:
                    size = (257 - count) * pixel_bytes
                    line += data[at:at + size]
                    at += size
            lines.extend([bytes(line[:bytes_per_line])] * repeat)
        lines = lines[:height]
    rgb = b"".join(lines) if pixel_bytes == 3 else bytes(v for byte in b"".join(lines) for v in (byte,) * 3)
    return RasterPage(width, height, dpi, rgb)
