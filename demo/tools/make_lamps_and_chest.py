#!/usr/bin/env python3
"""Writes the pictures of the things the player uses in the demo's game:
the hall's lamp, off and on (demo/Game/lamp.png, lamp_lit.png, 64 x 128) and
the glow that fades in around a lamp that is on (lamp_glow.png, 64 x 128),
and the tower's chest, shut and open (demo/Game/chest.png, chest_open.png,
160 x 88, opaque). Flat shapes, the lamps on a transparent ground; needs only the standard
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
IRON = (40, 40, 48, 255)


def lamp(lit):
    glass = (255, 214, 90, 255) if lit else (90, 96, 110, 255)

    def pixel(x, y):
        # A post with a foot, carrying a glass box under a small roof.
        if 104 <= y < 128 and 16 <= x < 48:
            return IRON
        if 56 <= y < 104 and 28 <= x < 36:
            return IRON
        if 8 <= y < 16 and 12 <= x < 52:
            return IRON
        if 16 <= y < 56 and 16 <= x < 48:
            if x < 20 or x >= 44 or y >= 52:
                return IRON
            return glass
        return CLEAR

    return pixel


def glow(x, y):
    # A soft disc of light around the glass box; clear over the lamp itself,
    # which the lamp's own picture shows.
    if lamp(True)(x, y) != CLEAR:
        return CLEAR
    if 0 <= y < 64 and (x - 32) ** 2 + (y - 34) ** 2 < 30 ** 2:
        return (255, 230, 140, 110)
    return CLEAR


def chest(open_):
    # Opaque all over: the box with its lid shut, or the lid raised a little
    # over a heap of coins.
    wood, band, gold, dark = (120, 70, 30, 255), (60, 40, 20, 255), (250, 200, 60, 255), (40, 24, 12, 255)

    def pixel(x, y):
        if y < 32:
            if open_:
                return band if y < 6 else (dark if y < 16 else gold)
            return band if y < 6 or y >= 26 or x < 6 or x >= 154 else wood
        if 50 <= y < 70 and 72 <= x < 88:
            return gold
        return band if y < 38 or y >= 82 or x < 6 or x >= 154 else wood

    return pixel


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("lamp.png", 64, 128, lamp(False)), ("lamp_lit.png", 64, 128, lamp(True)),
                                       ("lamp_glow.png", 64, 128, glow),
                                       ("chest.png", 160, 88, chest(False)),
                                       ("chest_open.png", 160, 88, chest(True))):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
