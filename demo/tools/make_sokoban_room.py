#!/usr/bin/env python3
"""Writes the pictures of the grid wing's stone yard (demo/Game/grid_wing.kelmmap):
the yard of five by five flagstones with its three wall stones in the second
row and the crate's gold square in the fourth (sokoban_yard.png, 500 x 500),
the figure seen from above with its nose pointing up (sokoban_figure.png,
100 x 100), the crate (sokoban_crate.png, 100 x 100) and the yard's plaque
(sokoban_plaque.png, 120 x 40).
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import os

from pngfile import RGBA, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

CLEAR = (0, 0, 0, 0)


def save(name, width, height, pixel):
    write_png(os.path.join(GAME, name), width, height, pixel, RGBA)


def yard(x, y):
    cx, cy = x // 100, y // 100
    if x % 100 < 3 or y % 100 < 3 or x > 496 or y > 496:
        return (52, 48, 44, 255)
    if cy == 1 and 1 <= cx <= 3:
        # Wall stones: dark, with a raised rim.
        rim = x % 100 < 10 or y % 100 < 10 or x % 100 > 90 or y % 100 > 90
        return (96, 88, 80, 255) if rim else (70, 64, 58, 255)
    if cx == 2 and cy == 3:
        dx, dy = abs(x % 100 - 50), abs(y % 100 - 50)
        if 34 <= max(dx, dy) < 40:
            return (230, 190, 70, 255)
    shade = 10 if (cx + cy) % 2 else 0
    return (168 + shade, 158 + shade, 140 + shade, 255)


def figure(x, y):
    dx, dy = x - 50, y - 50
    if dx * dx + dy * dy < 30 * 30:
        # A nose at the top shows where the figure faces.
        if abs(dx) < 8 and dy < -14:
            return (250, 230, 200, 255)
        return (50, 90, 170, 255)
    return CLEAR


def crate(x, y):
    if x < 10 or y < 10 or x >= 90 or y >= 90:
        return CLEAR
    if x < 18 or y < 18 or x >= 82 or y >= 82 or abs(x - y) < 5 or abs(x + y - 100) < 5:
        return (110, 70, 30, 255)
    return (176, 124, 64, 255)


def plaque(x, y):
    if x < 2 or y < 2 or x >= 118 or y >= 38:
        return (40, 36, 30, 255)
    if 52 <= x < 68 and 12 <= y < 28:
        return (176, 124, 64, 255)
    return (150, 140, 120, 255)


def main():
    save("sokoban_yard.png", 500, 500, yard)
    save("sokoban_figure.png", 100, 100, figure)
    save("sokoban_crate.png", 100, 100, crate)
    save("sokoban_plaque.png", 120, 40, plaque)


if __name__ == "__main__":
    main()
