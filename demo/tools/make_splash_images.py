#!/usr/bin/env python3
"""Writes the demo's opening pictures (demo/Game/splash_*.png), which game.json
lists under "splashscreen": opaque 1024 x 768 pictures of flat rectangles, so
that they compress to little and a screenshot can be compared with them pixel
for pixel. Needs only the standard library; run it again after changing one.
"""
import os

from pngfile import encode_png

WIDTH, HEIGHT = 1024, 768

# name: (field colour, [(left, top, width, height, colour), ...] drawn in order)
PICTURES = {
    "splash_studio.png": ((24, 40, 64), [
        (384, 160, 256, 256, (240, 140, 40)),   # the mark
        (448, 224, 128, 128, (24, 40, 64)),     # its hollow
        (256, 496, 512, 32, (230, 230, 240)),   # the name
        (352, 560, 320, 16, (120, 150, 200)),   # the line under it
    ]),
    "splash_notice.png": ((245, 240, 225), [
        (160, 200, 704, 24, (60, 60, 70)),
        (160, 256, 640, 24, (60, 60, 70)),
        (160, 312, 688, 24, (60, 60, 70)),
        (160, 368, 480, 24, (60, 60, 70)),
        (160, 464, 704, 8, (180, 40, 40)),
        (160, 520, 560, 24, (60, 60, 70)),
    ]),
}


def png(field, rectangles):
    pixels = [bytearray(bytes(field) * WIDTH) for _ in range(HEIGHT)]
    for left, top, width, height, colour in rectangles:
        for y in range(top, top + height):
            pixels[y][left * 3:(left + width) * 3] = bytes(colour) * width
    rows = b"".join(b"\x00" + bytes(row) for row in pixels)  # no filter
    return encode_png(WIDTH, HEIGHT, 2, rows)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, (field, rectangles) in PICTURES.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(field, rectangles))


if __name__ == "__main__":
    main()
