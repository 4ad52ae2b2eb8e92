"""Draws the slide wing's bookcase: the case with its two shelves, the four
book spines (red to green, the order the card shows), the gold key book, the
colour card and the arrow that shows where a press sends a book.
Run from the repository root: python3 demo/tools/make_bookcase.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")

BOOK_W, BOOK_H = 64, 72
# The books in their home order, row by row; the key book stands first.
SPINES = [(214, 64, 52), (236, 150, 40), (240, 214, 60), (70, 176, 88)]
GOLD = (226, 182, 64)


def case(x, y):
    w, h = 3 * BOOK_W + 24, 2 * BOOK_H + 36
    # Dark wood with a lighter frame and two shelf boards.
    if x < 10 or x >= w - 10 or y < 10 or y >= h - 10:
        return (120, 78, 44)
    if BOOK_H + 12 <= y < BOOK_H + 26 or y >= h - 12:
        return (138, 92, 52)
    grain = 6 if (x * 7 + y // 3) % 23 < 3 else 0
    return (58 + grain, 36 + grain, 22 + grain)


def book(colour, key):
    def pixel(x, y):
        if x < 4 or x >= BOOK_W - 4 or y < 2:
            return (0, 0, 0, 0)
        edge = x < 7 or x >= BOOK_W - 7 or y < 5 or y >= BOOK_H - 3
        base = tuple(max(0, c - 60) for c in colour) if edge else colour
        # Two bands across the spine, and on the key book a key.
        if 14 <= y < 18 or BOOK_H - 20 <= y < BOOK_H - 16:
            base = (236, 220, 170)
        if key:
            u, v = x - BOOK_W / 2, y - 34
            ring = 36 <= u * u + (v + 8) * (v + 8) <= 64
            shaft = abs(u) <= 1.5 and -2 <= v <= 14
            bit = 0 <= u <= 6 and 8 <= v <= 11
            if ring or shaft or bit:
                base = (90, 60, 20)
        return base + (255,)
    return rgba_png(BOOK_W, BOOK_H, pixel)


def card(x, y):
    w, h = 160, 36
    if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
        return (120, 78, 44)
    colours = [GOLD] + SPINES
    slot = (x - 5) // 30
    if 0 <= slot < len(colours) and 4 <= (x - 5) % 30 < 26 and 9 <= y < 27:
        return colours[slot]
    return (232, 222, 196)


def arrow(x, y):
    # A right-pointing arrow; the bookcase turns it towards the move.
    u, v = x - 16, y - 16
    head = u >= 2 and abs(v) <= (14 - u) * 0.9
    shaft = -12 <= u < 2 and abs(v) <= 3
    if head or shaft:
        return (255, 246, 200, 255)
    glow = max(0.0, 1.0 - math.sqrt(u * u + v * v) / 16.0)
    return (255, 230, 150, int(80 * glow))


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("bc_case.png", png(3 * BOOK_W + 24, 2 * BOOK_H + 36, case))
    write("bc_key.png", book(GOLD, True))
    for index, colour in enumerate(SPINES):
        write("bc_book%d.png" % index, book(colour, False))
    write("bc_card.png", png(160, 36, card))
    write("bc_arrow.png", rgba_png(32, 32, arrow))


if __name__ == "__main__":
    main()
