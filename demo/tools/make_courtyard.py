#!/usr/bin/env python3
"""Writes the pictures of the courtyard, the wide place the player drags to
look round (demo/Game/courtyard.png), of its cat (demo/Game/cat_idle.png,
cat_left.png, cat_right.png) and of the hall's arch that leads there
(demo/Game/arch.png):
  - the courtyard: 2048 x 768, twice the screen's width: a dusk sky, a stone
    wall with pillars every 256 pixels, cobbles below, and a dark gate at the
    far right end;
  - the cat: 64 x 48 with transparency, sitting, and walking to the left and
    (mirrored) to the right;
  - the arch: an opaque 64 x 64 tile with a stone arch and a glimpse of sky.
Needs only the standard library.
"""
import os

from pngfile import png, rgba_png

WIDTH, HEIGHT = 2048, 768
WALL_TOP, GROUND_TOP = 230, 470


def courtyard(x, y):
    # The gate at the far right: a dark arch in the wall.
    gx, gw = 1820, 150
    if gx <= x < gx + gw and 260 <= y < GROUND_TOP:
        cx = gx + gw / 2
        if y >= 320 or (x - cx) ** 2 + (y - 320) ** 2 < (gw / 2) ** 2:
            return (25, 20, 30) if (x - gx) % 30 > 2 else (60, 45, 30)
    if y < WALL_TOP:
        t = y / WALL_TOP
        return (int(40 + 120 * t), int(50 + 70 * t), int(110 + 40 * t))
    if y < GROUND_TOP:
        if x % 256 < 28:
            return (150, 140, 125) if x % 256 > 2 else (90, 85, 75)
        row = (y - WALL_TOP) // 24
        brick = ((x + (row % 2) * 32) // 64 + row) % 3
        if (y - WALL_TOP) % 24 < 2 or (x + (row % 2) * 32) % 64 < 2:
            return (80, 75, 70)
        return ((125, 115, 100), (115, 108, 95), (132, 120, 104))[brick]
    depth = (y - GROUND_TOP) / (HEIGHT - GROUND_TOP)
    size = int(18 + 30 * depth)
    row = (y - GROUND_TOP) // size
    stone = ((x + (row % 2) * size // 2) // size + row) % 4
    if (y - GROUND_TOP) % size < 2 or (x + (row % 2) * size // 2) % size < 2:
        return (70, 66, 60)
    shade = (100, 96, 90), (110, 104, 96), (94, 90, 86), (106, 100, 90)
    r, g, b = shade[stone]
    k = 0.75 + 0.25 * depth
    return (int(r * k), int(g * k), int(b * k))


FUR = (60, 55, 52, 255)
EYE = (230, 210, 60, 255)
NONE = (0, 0, 0, 0)


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def cat_sitting(x, y):
    if inside_ellipse(x, y, 32, 22, 5, 3) and (x - 28) ** 2 + (y - 21) ** 2 < 3 or (x - 36) ** 2 + (y - 21) ** 2 < 3:
        return EYE
    if inside_ellipse(x, y, 32, 22, 11, 9):  # head
        return FUR
    if y < 16 and (abs(x - 24) + (y - 8) < 7 or abs(x - 40) + (y - 8) < 7) and y >= 8:  # ears
        return FUR
    if inside_ellipse(x, y, 32, 38, 14, 10):  # body
        return FUR
    if 44 <= x < 56 and 40 <= y < 45:  # tail
        return FUR
    return NONE


def cat_walking_left(x, y):
    if (x - 13) ** 2 + (y - 17) ** 2 < 4:
        return EYE
    if inside_ellipse(x, y, 15, 19, 9, 8):  # head
        return FUR
    if 8 <= x < 22 and 7 <= y < 13 and abs(x - 11) + abs(y - 12) < 5 or abs(x - 19) + abs(y - 12) < 5 and y < 13:
        return FUR
    if inside_ellipse(x, y, 34, 28, 18, 8):  # body
        return FUR
    if y >= 34 and y < 46 and any(lx <= x < lx + 4 for lx in (20, 28, 40, 47)):  # legs
        return FUR
    if 50 <= x < 62 and 16 <= y < 22:  # tail
        return FUR
    return NONE


def arch(x, y):
    # Stone round an opening whose top is a half circle; dusk sky through it.
    inside = 14 <= x < 50 and (y >= 30 or (x - 32) ** 2 + (y - 30) ** 2 < 18 ** 2) and y >= 12
    if inside:
        t = y / 64
        return (int(60 + 110 * t), int(55 + 60 * t), int(115 + 30 * t))
    return (150, 140, 125) if (x // 16 + y // 12) % 2 else (128, 118, 104)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    pictures = {
        "courtyard.png": png(WIDTH, HEIGHT, courtyard),
        "cat_idle.png": rgba_png(64, 48, cat_sitting),
        "cat_left.png": rgba_png(64, 48, cat_walking_left),
        "cat_right.png": rgba_png(64, 48, lambda x, y: cat_walking_left(63 - x, y)),
        "arch.png": png(64, 64, arch),
    }
    for name, data in pictures.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
