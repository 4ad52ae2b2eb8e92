#!/usr/bin/env python3
"""Writes the pictures of the study, the demo's hidden-object scene
(demo/Game/study.png, 1024 x 768: a panelled room with a desk and a shelf),
its eight things to find (study_<name>.png, 64 x 64, drawn on a clear
ground) with their hit maps (study_<name>_hitmap.bmp: one-bit, top row
first, a set pixel where the thing is painted, so a click beside the shape
misses), and the list plate the names are shown on (study_list.png,
240 x 120) and the cursor of a punished player (cursors/ho_punish.png, 24 x 24).
Needs only the standard library.
"""
import math
import os
import struct

from pngfile import RGBA, png

SIZE = 64


def hitmap_bmp(width, height, inside):
    """A one-bit BMP, top row first, palette black then white: white is a hit."""
    stride = ((width + 31) // 32) * 4
    data = bytearray()
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            if inside(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        data.extend(row)
    offset = 14 + 40 + 8
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    return header + info + palette + bytes(data)


WOOD = (92, 60, 38)
WOOD_DARK = (62, 40, 26)
PANEL = (120, 88, 60)
WALL = (70, 58, 64)
FLOOR = (80, 56, 40)


def room(x, y):
    if y >= 560:  # floor boards
        board = (y - 560) // 26
        if (y - 560) % 26 < 2:
            return WOOD_DARK
        return tuple(c + (board % 2) * 6 for c in FLOOR)
    if 120 <= x < 420 and 140 <= y < 520:  # shelf
        if (y - 140) % 95 < 10 or x < 132 or x >= 408:
            return WOOD_DARK
        return (48, 36, 30)
    if 560 <= x < 940 and 420 <= y < 470:  # desk top
        return WOOD
    if (600 <= x < 630 or 870 <= x < 900) and 470 <= y < 560:  # desk legs
        return WOOD_DARK
    if y % 160 < 4 or x % 200 < 4:  # wall panels
        return WALL
    return tuple(c - 30 for c in PANEL)


# The things: each a shape test on the 64 x 64 square and a colour.
def vase(x, y):
    neck = abs(x - 32) < 7 and 6 <= y < 22
    body = ((x - 32) / 20) ** 2 + ((y - 40) / 20) ** 2 <= 1
    return neck or body


def coin(x, y):
    return (x - 32) ** 2 + (y - 32) ** 2 <= 20 ** 2


def cup(x, y):
    bowl = 14 <= x < 44 and 20 <= y < 52
    handle = 20 ** 2 >= 0 and 8 ** 2 >= (x - 46) ** 2 + (y - 34) ** 2 >= 4 ** 2 and x >= 44
    return bowl or handle


def lamp(x, y):
    shade = 16 <= y < 32 and abs(x - 32) < 6 + (y - 16)
    stem = abs(x - 32) < 3 and 32 <= y < 54
    foot = abs(x - 32) < 14 and 54 <= y < 60
    return shade or stem or foot


def book(x, y):
    return 10 <= x < 54 and 14 <= y < 50


def mask(x, y):
    face = ((x - 32) / 24) ** 2 + ((y - 30) / 18) ** 2 <= 1
    eyes = ((x - 22) ** 2 + (y - 26) ** 2 <= 25) or ((x - 42) ** 2 + (y - 26) ** 2 <= 25)
    return face and not eyes


def candle(x, y):
    body = 26 <= x < 38 and 20 <= y < 58
    flame = ((x - 32) / 4) ** 2 + ((y - 12) / 7) ** 2 <= 1
    return body or flame


THINGS = {
    "vase": (vase, (70, 110, 170)),
    "coin": (coin, (220, 180, 60)),
    "cup": (cup, (230, 230, 220)),
    "lamp": (lamp, (200, 150, 60)),
    "book": (book, (140, 40, 40)),
    "mask": (mask, (210, 200, 170)),
    "candle": (candle, (240, 230, 200)),
}


def thing_pixel(shape, colour):
    def pixel(x, y):
        if not shape(x, y):
            return (0, 0, 0, 0)
        shade = 1.0 - 0.25 * (y / SIZE)
        return tuple(int(c * shade) for c in colour) + (255,)
    return pixel


def plate(x, y):
    if x < 4 or y < 4 or x >= 236 or y >= 116:
        return WOOD_DARK + (255,)
    return (52, 40, 34, 220)


def punish_cursor(x, y):
    """A red cross in a ring, 24 x 24: the things are blocked for a moment."""
    d2 = (x - 12) ** 2 + (y - 12) ** 2
    ring = 9 ** 2 <= d2 <= 11 ** 2
    cross = (abs(x - y) <= 1 or abs(x + y - 23) <= 1) and d2 <= 9 ** 2
    if ring or cross:
        return (200, 40, 40, 255)
    return (0, 0, 0, 0)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    with open(os.path.join(out, "study.png"), "wb") as f:
        f.write(png(1024, 768, room))
    for name, (shape, colour) in THINGS.items():
        with open(os.path.join(out, "study_%s.png" % name), "wb") as f:
            f.write(png(SIZE, SIZE, thing_pixel(shape, colour), RGBA))
        with open(os.path.join(out, "study_%s_hitmap.bmp" % name), "wb") as f:
            f.write(hitmap_bmp(SIZE, SIZE, shape))
    with open(os.path.join(out, "study_list.png"), "wb") as f:
        f.write(png(240, 120, plate, RGBA))
    with open(os.path.join(out, "cursors", "ho_punish.png"), "wb") as f:
        f.write(png(24, 24, punish_cursor, RGBA))


if __name__ == "__main__":
    main()
