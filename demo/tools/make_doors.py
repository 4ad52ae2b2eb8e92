#!/usr/bin/env python3
"""Writes the pictures of the locations' ways out (demo/Game/door.png,
demo/Game/back.png) and of the faders (demo/Game/fade.png): an opaque wooden
door of 120 x 200 with a frame, planks and a brass knob; an opaque 64 x 64
tile with a pale arrow pointing left; a black 4 x 4 field that the faders
stretch over the screen. Needs only the standard library.
"""
import os

from pngfile import encode_png


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 2, rows)


FRAME = (70, 40, 20)
PLANKS = ((150, 90, 45), (135, 80, 40), (160, 98, 52))
GAP = (90, 52, 25)
KNOB = (220, 180, 60)


def door(x, y):
    if x < 8 or x >= 112 or y < 8:
        return FRAME
    if (x - 98) ** 2 + (y - 110) ** 2 <= 36:
        return KNOB
    plank = (x - 8) // 26
    if (x - 8) % 26 == 0:
        return GAP
    if y in (40, 41, 160, 161):  # cross battens
        return GAP
    return PLANKS[plank % len(PLANKS)]


TILE = (40, 50, 70)
ARROW = (235, 235, 220)


def back(x, y):
    # A head (a triangle pointing left from x = 12 to 32) and a shaft.
    cx, cy = x + 0.5, y + 0.5
    head = 12 <= cx <= 32 and abs(cy - 32) <= (cx - 12) * 0.9
    shaft = 30 <= cx <= 52 and abs(cy - 32) <= 6
    return ARROW if head or shaft else TILE


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("door.png", 120, 200, door), ("back.png", 64, 64, back),
                                       ("fade.png", 4, 4, lambda x, y: (0, 0, 0))):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
