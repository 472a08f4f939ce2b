"""Helpers for the end-to-end tests of editing the layout: pictures written
and read as PNG with the standard library, the screen as the user sees it,
and the status the main window's title reports."""
import json
import os
import re
import struct
import subprocess
import zipfile
import zlib
from collections import namedtuple

import harness

# Four quadrants in colours that the program's own controls do not use.
QUADRANTS = ((235, 20, 140), (20, 190, 180), (130, 70, 10), (95, 15, 205))


def quadrant_rgb(width, height, colours=QUADRANTS):
    """Rows of RGB bytes: top left, top right, bottom left, bottom right."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes(colours[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)])
        rows.append(bytes(row))
    return rows


def png_bytes(width, height, colours=QUADRANTS):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in quadrant_rgb(width, height, colours))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_png(path, width, height, colours=QUADRANTS):
    with open(path, "wb") as file:
        file.write(png_bytes(width, height, colours))
    return path


def write_layout(path, picture, settings):
    """A layout file with its one picture at 1.25, 2.0 inches, 2.5 x 1.25
    inches, named by its path, as the layout files saved so far are."""
    description = {
        "format": "zolleta-layout", "version": 1, "settings": settings,
        "pictures": [{"slot": 0, "x": 1.25, "y": 2.0, "width": 2.5, "height": 1.25, "quarterTurns": 0,
                      "path": picture, "relativePath": os.path.basename(picture)}],
    }
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("layout.json", json.dumps(description))
    return path


def start_with_picture(session):
    """Starts the program with a 3:2 picture, which it places as a 150 x 100
    frame at 30, 30; returns the program, its window and the first title."""
    picture = write_png(os.path.join(session.root, "picture.png"), 120, 80)
    program = session.start(picture)
    window, title = session.wait_window(r"^\.Zolleta Image 1: ")
    return program, window, title


Picture = namedtuple("Picture", "width height pixel")


def read_png(data):
    """Decodes an 8-bit, non-interlaced PNG (grey, RGB, grey+alpha, RGBA)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or interlace or colour_type not in (0, 2, 4, 6):
        raise ValueError(f"unsupported PNG: depth {depth}, type {colour_type}")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line

    def pixel(x, y):
        value = rows[y][x * channels:(x + 1) * channels]
        return tuple(value[:3]) if channels >= 3 else (value[0],) * 3
    return Picture(width, height, pixel)


def near(actual, expected, tolerance=8):
    """Whether two RGB colours differ by at most tolerance in each channel."""
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Screen:
    """The whole screen, or one window, as an RGB picture, taken with
    ImageMagick's import."""

    def __init__(self, session, window="root"):
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                             env=session.env, capture_output=True, check=True, timeout=30).stdout
        self.width, self.height, self.data = harness.parse_ppm(ppm)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at:at + 3])

    def picture_rect(self, colours=QUADRANTS, tolerance=8, least=10):
        """(left, top, width, height) of the area in the picture's colours:
        the rows and columns holding at least `least` such pixels. None when
        the picture is not on the screen."""
        wanted = [bytes(c) for c in colours]
        rows, columns = {}, {}
        for y in range(self.height):
            line = self.data[3 * y * self.width:3 * (y + 1) * self.width]
            for colour in wanted:
                start = 0
                while True:
                    at = line.find(colour, start)
                    if at < 0:
                        break
                    if at % 3 == 0:
                        x = at // 3
                        rows[y] = rows.get(y, 0) + 1
                        columns[x] = columns.get(x, 0) + 1
                    start = at + 1
        rows = [y for y, count in rows.items() if count >= least]
        columns = [x for x, count in columns.items() if count >= least]
        if not rows or not columns:
            return None
        return (min(columns), min(rows), max(columns) - min(columns) + 1, max(rows) - min(rows) + 1)


Status = namedtuple("Status", "number width height x y unit")

TITLE = re.compile(r"Image (\d+): (-?[\d.]+) x (-?[\d.]+)  \(x=(-?[\d.]+)  y=(-?[\d.]+)\) (mm|Inches)")


def status(title):
    """The current picture's number, size and place in preview pixels from
    the main window's title; None when no picture is current."""
    found = TITLE.search(title)
    if not found:
        return None
    unit = found.group(6)
    per_pixel = 0.5 if unit == "mm" else 0.025
    width, height, x, y = (round(float(found.group(i)) / per_pixel) for i in range(2, 6))
    return Status(int(found.group(1)), width, height, x, y, unit)


# Micrometres of paper per preview pixel in each unit: 0.025 in and 0.5 mm.
MICROMETRES_PER_PREVIEW_PIXEL = {"inches": 635, "millimetres": 500}


def kept_frame(picture, unit):
    """A picture's frame of the recovery copy's page.json, which keeps it on
    paper in micrometres, as (x, y, width, height) in the preview pixels of
    unit, each the nearest (halves up) as the program shows it."""
    step = MICROMETRES_PER_PREVIEW_PIXEL[unit]
    return tuple(int((picture[key] + step // 2) // step) for key in ("x", "y", "width", "height"))
