#!/usr/bin/env python3
"""Writes the pictures of the tower's locked cupboard (demo/Game/cupboard.png
and cupboard_open.png): a small painted cupboard of 100 x 120 on the wall with
one door and a brass keyhole, and the same cupboard with its door swung open
on a dark inside with a shelf, where the last part of the gem lies. Needs only
the standard library.
"""
import os

from pngfile import RGB, encode_png


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, RGB, rows)


FRAME = (40, 52, 70)
PAINT = (70, 96, 128)
PAINT_LIGHT = (86, 116, 150)
BRASS = (214, 176, 72)
INSIDE = (22, 18, 16)
SHELF = (120, 84, 50)


def keyhole(x, y):
    # A round hole over a short slot, right of the door's middle.
    return (x - 78) ** 2 + (y - 58) ** 2 <= 9 or (77 <= x <= 79 and 58 <= y <= 66)


def cupboard(x, y):
    if x < 6 or x >= 94 or y < 6 or y >= 114:
        return FRAME
    if (x - 78) ** 2 + (y - 61) ** 2 <= 49 and not keyhole(x, y):
        return BRASS  # the escutcheon
    if keyhole(x, y):
        return INSIDE
    if 16 <= x < 84 and 16 <= y < 104:
        return PAINT_LIGHT  # the door's panel
    return PAINT


def cupboard_open(x, y):
    if x < 6 or x >= 94 or y < 6 or y >= 114:
        return FRAME
    if x < 20:
        return PAINT  # the door, swung open towards the viewer
    if 74 <= y < 80:
        return SHELF
    return INSIDE


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, pixel in (("cupboard.png", cupboard), ("cupboard_open.png", cupboard_open)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(100, 120, pixel))


if __name__ == "__main__":
    main()
