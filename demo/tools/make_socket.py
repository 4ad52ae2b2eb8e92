#!/usr/bin/env python3
"""Writes the pictures of the tower's gem socket (demo/Game/socket.png,
niche_closed.png, niche_open.png): a 96 x 96 stone plate with a round hollow
that takes the gem, and a niche in the wall beside it, 100 x 130, first
walled up with bricks, then open with a warm light inside. Needs only the
standard library.
"""
import os

from pngfile import RGB, RGBA, encode_png


def png(width, height, pixel, colour_type=RGB):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, colour_type, rows)


STONE = (120, 116, 108)
STONE_DARK = (84, 80, 74)
STONE_LIGHT = (150, 146, 136)
HOLLOW = (36, 30, 28)
MORTAR = (70, 66, 60)
BRICK = (132, 84, 62)
GLOW = (250, 210, 120)
GLOW_EDGE = (170, 110, 50)


def socket(x, y):
    if x < 4 or x >= 92 or y < 4 or y >= 92:
        return STONE_DARK + (255,)
    d2 = (x - 48) ** 2 + (y - 48) ** 2
    if d2 <= 26 ** 2:
        return HOLLOW + (255,)
    if d2 <= 30 ** 2:
        return STONE_DARK + (255,)
    if x < 8 or y < 8:
        return STONE_LIGHT + (255,)
    return STONE + (255,)


def arch(x, y):
    """Inside the niche's arch (a rectangle under a half circle)."""
    if y >= 50:
        return 10 <= x < 90 and y < 124
    return (x - 50) ** 2 + (y - 50) ** 2 <= 40 ** 2


def niche_closed(x, y):
    if not arch(x, y):
        return STONE + (255,)
    row = y // 12
    shift = 12 if row % 2 else 0
    if y % 12 < 2 or (x + shift) % 24 < 2:
        return MORTAR + (255,)
    return BRICK + (255,)


def niche_open(x, y):
    if not arch(x, y):
        return STONE + (255,)
    d = ((x - 50) ** 2 + (y - 80) ** 2) ** 0.5
    t = min(1.0, d / 60.0)
    return tuple(int(GLOW[i] * (1 - t) + GLOW_EDGE[i] * t) for i in range(3)) + (255,)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("socket.png", 96, 96, socket),
                                       ("niche_closed.png", 100, 130, niche_closed),
                                       ("niche_open.png", 100, 130, niche_open)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel, RGBA))


if __name__ == "__main__":
    main()
