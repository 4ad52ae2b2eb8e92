#!/usr/bin/env python3
"""Writes the pictures of the hall's pointing tour: demo/Game/spot.png, the
highlights' spot (128 x 128: a black border band of full opacity and a soft
round hole in the middle square); demo/Game/portrait.png, a framed portrait
of 96 x 120 with a white eye; demo/Game/pupil.png, its dark pupil of 16 x 16.
Needs only the standard library.
"""
import math
import os

from pngfile import encode_png


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 6, rows)


def spot(x, y):
    # Outside the middle square (0.1 .. 0.9 of the side) the dark band; inside
    # a hole clear in its middle that darkens smoothly to the square's edge.
    u, v = (x + 0.5) / 128.0, (y + 0.5) / 128.0
    if not (0.1 <= u <= 0.9 and 0.1 <= v <= 0.9):
        return (0, 0, 0, 255)
    r = math.hypot((u - 0.5) / 0.4, (v - 0.5) / 0.4)
    alpha = 0.0 if r < 0.6 else min(1.0, (r - 0.6) / 0.4)
    return (0, 0, 0, int(round(alpha * 255)))


FRAME = (110, 75, 30, 255)
CANVAS = (70, 60, 80, 255)
FACE = (215, 180, 150, 255)
EYE = (250, 250, 245, 255)


def portrait(x, y):
    if x < 8 or x >= 88 or y < 8 or y >= 112:
        return FRAME
    if (x - 48) ** 2 / 26.0 ** 2 + (y - 58) ** 2 / 34.0 ** 2 <= 1.0:
        if (x - 48) ** 2 + (y - 48) ** 2 <= 12 ** 2:
            return EYE
        return FACE
    return CANVAS


def pupil(x, y):
    r = math.hypot(x - 7.5, y - 7.5)
    if r <= 6.0:
        return (30, 20, 20, 255)
    if r <= 7.5:
        return (30, 20, 20, int(255 * (7.5 - r) / 1.5))
    return (0, 0, 0, 0)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("spot.png", 128, 128, spot), ("portrait.png", 96, 120, portrait),
                                       ("pupil.png", 16, 16, pupil)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
