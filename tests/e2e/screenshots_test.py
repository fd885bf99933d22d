#!/usr/bin/env python3
"""scripts/screenshots makes the README's pictures, each a whole PNG: four of the editor's
window at the size its settings give it, two of its dialogs.

Usage: screenshots_test.py EDITOR
The script starts its own X server and session bus; the pictures go to a scratch folder.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "screenshots")
PICTURES = ["screenshot.png", "screenshot-notice.png", "screenshot-15pt.png",
            "screenshot-200-percent.png"]
DIALOG_PICTURES = ["screenshot-open-dialog-15pt.png", "screenshot-restore.png"]
DESIGNED = (632, 426)  # the window at 100 % with the system's font
SCREEN = (1600, 1200)  # the script's display
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # PNG colour type: samples per pixel


class Failure(Exception):
    pass


def png_size(path):
    """Width and height of a whole PNG: every chunk's checksum holds, the picture data
    inflates to the size the header gives, and the file ends with its end chunk."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        raise Failure(f"{path} is no PNG")
    offset, chunks, pixels = 8, [], b""
    while offset < len(data):
        if offset + 12 > len(data):
            raise Failure(f"{path}: a chunk cut short at byte {offset}")
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        crc, = struct.unpack(">I", data[offset + 8 + length:offset + 12 + length] or b"\0" * 4)
        if len(body) != length or zlib.crc32(kind + body) != crc:
            raise Failure(f"{path}: chunk {kind!r} at byte {offset} is damaged")
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            pixels += body
        offset += 12 + length
    if chunks[0] != b"IHDR" or chunks[-1] != b"IEND" or b"IDAT" not in chunks:
        raise Failure(f"{path}: chunks {chunks}")
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        raise Failure(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    row = 1 + width * CHANNELS[colour]  # a filter byte, then the samples
    if len(zlib.decompress(pixels)) != height * row:
        raise Failure(f"{path}: the picture data does not fill {width} x {height}")
    return width, height


def colours(path):
    """How many colours the picture holds: a window that drew nothing has one."""
    return int(subprocess.run(["identify", "-format", "%k", path], capture_output=True,
                              text=True, check=True, timeout=60).stdout)


def drawn_picture(pictures, name):
    """The size of a whole PNG with something drawn in it."""
    path = os.path.join(pictures, name)
    if not os.path.isfile(path):
        raise Failure(f"no {name}")
    size = png_size(path)
    if colours(path) < 16:
        raise Failure(f"{name} holds {colours(path)} colours: an empty window")
    return size


def check(pictures):
    sizes = {}
    for name in PICTURES:
        sizes[name] = drawn_picture(pictures, name)
        width, height = sizes[name]
        if not (DESIGNED[0] <= width <= SCREEN[0] and DESIGNED[1] - 4 <= height <= SCREEN[1]):
            raise Failure(f"{name} is {width} x {height}: not a picture of the window")
    width, height = sizes["screenshot.png"]
    if sizes["screenshot-notice.png"] != (width, height):
        raise Failure(f"the notice's picture is {sizes['screenshot-notice.png']}, "
                      f"the window's {width, height}")
    big_width, big_height = sizes["screenshot-15pt.png"]
    if not (big_width > width and big_height >= height):
        raise Failure(f"at 15 pt the window is {big_width} x {big_height}, at the system's "
                      f"font {width} x {height}: the style sheet was not applied")
    double_width, double_height = sizes["screenshot-200-percent.png"]
    if not (double_width >= 2 * width - 4 and double_height >= 2 * height - 8):
        raise Failure(f"at 200 % the window is {double_width} x {double_height}, at 100 % "
                      f"{width} x {height}")
    for name in DIALOG_PICTURES:
        sizes[name] = drawn_picture(pictures, name)
    print("pictures: " + ", ".join(f"{name} {w} x {h}" for name, (w, h) in sizes.items()))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="tovek-screenshots-test-") as pictures:
        made = subprocess.run([sys.executable, SCRIPT, sys.argv[1], pictures], timeout=280)
        if made.returncode != 0:
            print(f"FAIL: scripts/screenshots ended with {made.returncode}", file=sys.stderr)
            return 1
        try:
            check(pictures)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
