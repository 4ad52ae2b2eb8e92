#!/usr/bin/env python3
"""Writes the hall's curtain and hanging sign pictures (demo/Game/curtain.png,
demo/Game/sign.png, demo/Game/hook.png): a red curtain with shaded folds and a
gold hem, a wooden board with a dark frame and a ring, and a small iron
hook. Needs only the standard library; run it again after changing a colour.
"""
import math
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


def curtain(x, y):
    if y < 14:  # the gold hem at the top
        shade = 200 + int(40 * math.sin(x / 3.0))
        return (shade, int(shade * 0.8), 40, 255)
    fold = 0.5 + 0.5 * math.cos(x / 240.0 * 2 * math.pi * 6)  # six folds
    light = 0.55 + 0.45 * fold
    red = int(190 * light) + 30
    return (min(red, 255), int(20 * light), int(35 * light), 255)


def sign(x, y):
    width, height = 200, 80
    if x < 5 or y < 5 or x >= width - 5 or y >= height - 5:
        return (60, 35, 20, 255)  # frame
    if (x - 100) ** 2 + (y - 10) ** 2 <= 25:  # the ring the spring holds
        return (90, 90, 100, 255)
    grain = 0.85 + 0.15 * math.sin(y * 0.9 + math.sin(x * 0.05) * 3)
    return (int(170 * grain), int(110 * grain), int(60 * grain), 255)


def hook(x, y):
    inside = (x - 12) ** 2 + (y - 12) ** 2
    if 49 <= inside <= 121 or (10 <= x <= 14 and y <= 6):
        return (70, 70, 80, 255)
    return (0, 0, 0, 0)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("curtain.png", 240, 400, curtain), ("sign.png", 200, 80, sign),
                                       ("hook.png", 24, 24, hook)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
