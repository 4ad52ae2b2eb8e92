#!/usr/bin/env python3
"""Writes the demo's "Use" cursor (demo/Game/cursors/use.png, 24 x 24): a
pale hand with a raised forefinger and a dark outline on a transparent
ground; its hot spot is the fingertip (top centre). Needs only the standard
library; run it again after changing a colour.
"""
import os

from pngfile import encode_png


def png(width, height, pixel):
    """An 8-bit RGBA picture; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 6, rows)


CLEAR = (0, 0, 0, 0)
SKIN = (250, 226, 190, 255)
OUTLINE = (60, 40, 30, 255)


def inside(x, y):
    """The hand: a forefinger (columns 10-13, rows 1-11) above a palm (columns 6-17, rows 10-22)."""
    finger = 10 <= x <= 13 and 1 <= y <= 11
    palm = 6 <= x <= 17 and 10 <= y <= 22
    return finger or palm


def pixel(x, y):
    if not inside(x, y):
        return CLEAR
    edge = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    return OUTLINE if edge else SKIN


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game", "cursors", "use.png")
    with open(out, "wb") as f:
        f.write(png(24, 24, pixel))


if __name__ == "__main__":
    main()
