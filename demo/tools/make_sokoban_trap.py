#!/usr/bin/env python3
"""Writes the picture of the stone yard's trap (demo/Game/grid_wing.kelmmap):
a spiked stone seen from above (sokoban_trap.png, 100 x 100) with red marks
on the four sides it watches.
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import math
import os

from pngfile import RGBA, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")


def trap(x, y):
    u, v = x - 50, y - 50
    r = math.sqrt(u * u + v * v)
    # Four red marks at the edges towards the watched cells.
    if (abs(u) < 8 and abs(v) > 40) or (abs(v) < 8 and abs(u) > 40):
        return (200, 40, 36, 255)
    # An eight-pointed star of spikes on a dark round stone.
    angle = math.atan2(v, u)
    spike = 30 + 10 * abs(math.cos(4 * angle))
    if r < 16:
        return (150, 30, 28, 255)
    if r < spike:
        return (60, 56, 62, 255) if r < 26 else (120, 116, 124, 255)
    return (0, 0, 0, 0)


def main():
    write_png(os.path.join(GAME, "sokoban_trap.png"), 100, 100, trap, RGBA)


if __name__ == "__main__":
    main()
