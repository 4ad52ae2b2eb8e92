#!/usr/bin/env python3
"""Writes the pictures of the tower's cabinet and its close-up
(demo/Game/cabinet.png, shelves.png, letter_small.png, letter.png,
close_box.png): a dark wooden cabinet of 140 x 180 with two doors, as the hot
spot in the tower; a 600 x 400 view of its open shelves (three boards, a few
jars and books) for the close-up; a folded letter of 60 x 40 lying on a shelf
and the same letter open, 400 x 260, with lines of writing, for the pop-up; a
32 x 32 box with a cross that closes the close-up; and the "Close Up"
cursor (demo/Game/cursors/close_up.png, 24 x 24), a magnifying glass whose hot
spot is the middle of its lens. Needs only the standard library.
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


DARK = (60, 34, 18)
WOOD = (110, 64, 32)
WOOD_LIGHT = (128, 76, 40)
BRASS = (210, 170, 70)


def cabinet(x, y):
    if x < 8 or x >= 132 or y < 10 or y >= 172:
        return DARK
    if 68 <= x < 72:  # the gap between the doors
        return DARK
    if (x - 60) ** 2 + (y - 95) ** 2 <= 16 or (x - 80) ** 2 + (y - 95) ** 2 <= 16:
        return BRASS
    inner = 18 <= x < 60 or 80 <= x < 122
    if inner and 22 <= y < 160:
        return WOOD_LIGHT
    return WOOD


BACK = (74, 46, 26)
BOARD = (140, 90, 48)
JARS = ((90, 130, 110), (150, 120, 70), (120, 80, 110))
BOOKS = ((140, 40, 40), (50, 70, 130), (60, 110, 60), (150, 130, 60))


def shelves(x, y):
    if x < 12 or x >= 588 or y < 12 or y >= 388:
        return DARK
    for board in (130, 250, 370):
        if board <= y < board + 12:
            return BOARD
    # Jars on the top shelf, books on the middle one.
    if 60 <= y < 130:
        for i, cx in enumerate((110, 200, 300)):
            if abs(x - cx) <= 28 and y >= 70 + (i * 7) % 20:
                return JARS[i]
    if 160 <= y < 250:
        if 330 <= x < 530:
            book = (x - 330) // 25
            if y >= 170 + (book * 13) % 30:
                return BOOKS[book % len(BOOKS)]
    return BACK


PAPER = (236, 226, 196)
EDGE = (180, 165, 130)
INK = (60, 50, 80)


def letter_small(x, y):
    if x == 0 or y == 0 or x == 59 or y == 39:
        return EDGE
    if abs(y - 20 - (x - 30) * 0.0) < 1 and 6 <= x < 54:
        return EDGE  # the fold
    return PAPER


def letter(x, y):
    if x < 3 or y < 3 or x >= 397 or y >= 257:
        return EDGE
    line = (y - 40) // 28
    if 0 <= line < 7 and (y - 40) % 28 in (0, 1, 2) and 40 <= x < 360 - (line * 37) % 90:
        # Words: ink with gaps.
        return INK if (x // 18 + line) % 5 else PAPER
    return PAPER


def close_box(x, y):
    if x < 2 or y < 2 or x >= 30 or y >= 30:
        return (30, 30, 30, 255)
    if abs(x - y) <= 1 or abs(x + y - 31) <= 1:
        if 7 <= x < 25:
            return (240, 230, 210, 255)
    return (90, 60, 40, 255)


def close_up(x, y):
    cx, cy = x + 0.5, y + 0.5
    r = ((cx - 10) ** 2 + (cy - 10) ** 2) ** 0.5
    if r <= 6:
        return (200, 225, 240, 110)  # the lens
    if r <= 8:
        return (40, 40, 50, 255)  # its rim
    if 15 <= cx <= 22 and 15 <= cy <= 22 and abs(cx - cy) <= 2:
        return (120, 80, 40, 255)  # the handle
    return (0, 0, 0, 0)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel, kind in (
            ("cabinet.png", 140, 180, cabinet, RGB), ("shelves.png", 600, 400, shelves, RGB),
            ("letter_small.png", 60, 40, letter_small, RGB), ("letter.png", 400, 260, letter, RGB),
            ("close_box.png", 32, 32, close_box, RGBA), ("cursors/close_up.png", 24, 24, close_up, RGBA)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel, kind))


if __name__ == "__main__":
    main()
