#!/usr/bin/env python3
"""Writes the pictures of the study's relief: the painting the puzzle cuts
into six pieces (demo/Game/study_painting.png, 300 x 200: hills under a
sky with a sun and a mill, so that every piece shows something of its
own), the frame the board stands in (study_relief_frame.png, 340 x 240)
and the frame over the chosen piece (study_relief_select.png, 100 x 100,
clear inside). Needs only the standard library.
"""
import math
import os

from pngfile import RGB, RGBA, png


def painting(x, y):
    # The sun, top right.
    if (x - 235) ** 2 + (y - 45) ** 2 < 22 ** 2:
        return (250, 214, 90)
    # The mill, on the left hill: a tower and four sails.
    if 52 <= x <= 72 and 70 <= y <= 130:
        return (150, 110, 80)
    dx, dy = x - 62, y - 70
    r = math.hypot(dx, dy)
    if r < 42:
        a = math.degrees(math.atan2(dy, dx)) % 90
        if a < 12:
            return (230, 226, 210)
    # Two hills, the far one lighter.
    far = 120 + 22 * math.sin(x / 40.0 + 1.0)
    near = 150 + 30 * math.sin(x / 55.0 + 3.0)
    if y > near:
        return (56, 110 + (y - 150) // 3, 52)
    if y > far:
        return (96, 150, 84)
    # The sky, darker towards the top.
    return (110 + y // 2, 150 + y // 3, 215)


def frame(x, y):
    border = min(x, y, 339 - x, 239 - y)
    if border < 6:
        return (70, 44, 26, 255)
    if border < 20:
        shade = 150 - 4 * (border - 6)
        return (shade, int(shade * 0.72), int(shade * 0.4), 255)
    return (30, 24, 20, 255)


def select(x, y):
    border = min(x, y, 99 - x, 99 - y)
    if border < 4:
        return (255, 236, 120, 255)
    return (0, 0, 0, 0)


# Each picture: its size, its pixels and whether it has a clear ground.
PICTURES = {
    "study_painting.png": (300, 200, painting, RGB),
    "study_relief_frame.png": (340, 240, frame, RGBA),
    "study_relief_select.png": (100, 100, select, RGBA),
}


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, (width, height, pixel, kind) in PICTURES.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(png(width, height, pixel, kind))


if __name__ == "__main__":
    main()
