#!/usr/bin/env python3
"""Writes the pictures of the grid wing (demo/Game/grid_wing.kelmmap): its
walls of teal tiles (grid_wing.png, 1024 x 768), the sliding box's tray of
five by three cells with its two fixed cells and the two cells to cover
marked, and the stone's own cell outlined in copper (grid_tray.png, 500 x 300), its blocks: the copper stone (grid_stone.png,
100 x 100), the long brass bar standing up (grid_bar.png, 100 x 200) and the
lying slate slab (grid_slab.png, 200 x 100), and the plaque that starts a
puzzle (grid_plaque.png, 120 x 40).
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import os

from pngfile import RGB, RGBA, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

CLEAR = (0, 0, 0, 0)


def save(name, width, height, pixel, colour_type=RGBA):
    write_png(os.path.join(GAME, name), width, height, pixel, colour_type)


def walls(x, y):
    # Teal tiles of 64 pixels with thin dark joints, a darker band at the floor.
    if x % 64 < 2 or y % 64 < 2:
        return (18, 48, 52)
    shade = 8 if (x // 64 + y // 64) % 2 else 0
    if y > 620:
        return (30 + shade, 70 + shade, 72 + shade)
    return (44 + shade, 112 + shade, 116 + shade)


def tray(x, y):
    cx, cy = x // 100, y // 100
    if x % 100 < 3 or y % 100 < 3 or x > 496 or y > 296:
        return (40, 30, 24, 255)
    if cx == 3 and cy > 0:
        # Fixed cells: cross-hatched dark wood.
        return (60, 44, 30, 255) if (x + y) % 12 < 6 else (84, 62, 42, 255)
    if cx == 4 and cy > 0:
        # Cells to cover: a gold ring on the felt.
        dx, dy = x % 100 - 50, y % 100 - 50
        if 900 < dx * dx + dy * dy < 1300:
            return (220, 180, 60, 255)
    if cx == 2 and cy == 2:
        # The stone's place: a copper square outline.
        dx, dy = abs(x % 100 - 50), abs(y % 100 - 50)
        if 30 <= max(dx, dy) < 35:
            return (196, 110, 60, 255)
    return (150, 118, 82, 255)


def block(colour, width, height):
    def pixel(x, y):
        if x < 6 or y < 6 or x >= width - 6 or y >= height - 6:
            return CLEAR
        if x < 12 or y < 12:
            return tuple(min(255, c + 50) for c in colour) + (255,)
        if x >= width - 12 or y >= height - 12:
            return tuple(max(0, c - 50) for c in colour) + (255,)
        return colour + (255,)
    return pixel


def plaque(x, y):
    if x < 2 or y < 2 or x >= 118 or y >= 38:
        return (20, 50, 54, 255)
    if 50 <= x < 70 and 10 <= y < 30 and ((x - 50) // 5 + (y - 10) // 5) % 2 == 0:
        return (230, 210, 120, 255)
    return (60, 140, 146, 255)


def main():
    save("grid_wing.png", 1024, 768, walls, RGB)
    save("grid_tray.png", 500, 300, tray)
    save("grid_stone.png", 100, 100, block((196, 110, 60), 100, 100))
    save("grid_bar.png", 100, 200, block((200, 170, 70), 100, 200))
    save("grid_slab.png", 200, 100, block((90, 100, 120), 200, 100))
    save("grid_plaque.png", 120, 40, plaque)


if __name__ == "__main__":
    main()
