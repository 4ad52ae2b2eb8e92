#!/usr/bin/env python3
"""Writes the demo's "Use" cursor (demo/Game/cursors/use.png, 24 x 24): a
pale hand with a raised forefinger and a dark outline on a transparent
ground; its hot spot is the fingertip (top centre). And the "Nav Back" cursor
(cursors/nav_back.png, 24 x 24; the back arrow itself is back.png), shown
over the back arrow: the same colours in a bent arrow pointing left, its hot
spot the middle of the picture. Needs only the standard library; run it
again after changing a colour.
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


def inside_back(x, y):
    """The arrow: a head pointing left (columns 2-9, rows 3-17, narrowing to the
    left) on a shaft (rows 8-12) that bends down at the right (columns 17-21)."""
    head = 2 <= x <= 9 and abs(y - 10) <= (x - 2) + 0
    shaft = 9 <= x <= 21 and 8 <= y <= 12
    bend = 17 <= x <= 21 and 12 <= y <= 21
    return head or shaft or bend


def outlined(shape):
    def pixel(x, y):
        if not shape(x, y):
            return CLEAR
        edge = any(not shape(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return OUTLINE if edge else SKIN
    return pixel


def main():
    cursors = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game", "cursors")
    for name, shape in (("use.png", inside), ("nav_back.png", inside_back)):
        with open(os.path.join(cursors, name), "wb") as f:
            f.write(png(24, 24, outlined(shape)))


if __name__ == "__main__":
    main()
