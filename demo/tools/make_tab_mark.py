#!/usr/bin/env python3
"""Writes the diary's shown-tab mark (demo/Game/tab_shown.png), 128 x 52: a
4 pixel frame in the light gold of the page buttons' bright rims, clear
inside. Each diary tab holds one around its tab button (4 pixels beyond the
button's 120 x 44 on every side), so the shown tab's button is framed
whether the mark is drawn below or above the button. Needs only the
standard library; run it again after changing it.
"""
import os

from pngfile import write_png

WIDTH, HEIGHT, FRAME = 128, 52, 4
GOLD = (250, 225, 140, 255)
CLEAR = (0, 0, 0, 0)


def pixel(x, y):
    on_frame = x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME
    return GOLD if on_frame else CLEAR


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    write_png(os.path.join(game, "tab_shown.png"), WIDTH, HEIGHT, pixel)


if __name__ == "__main__":
    main()
