#!/usr/bin/env python3
"""Writes the pictures of the word wing (demo/Game/ww_*.png), behind its door
at the back of the cipher wing:

- ww_wall.png (1024 x 768, opaque): a dusk-violet wall with a stone frame
  round the carved door's place and a clue slab on the right;
- ww_door_shut.png, ww_door_open.png (300 x 420): the carved door, shut
  (oak planks) and open (a dark way through);
- ww_symbol_0..3.png (100 x 100): pale carvings on slate: a ring, a
  triangle, a square and a cross;
- ww_plaque.png (120 x 40): the brass plaque that starts the bell row;
- ww_trinket_0..6.png (60 x 60, RGBA): seven trinkets, a carving's shape
  in a colour of its own on a round token (the table shows one twice);
- ww_frame.png (60 x 60, RGBA): the gold ring round a chosen trinket;
- ww_clue.png (260 x 90): the four carvings small, in the order that opens
  the door (triangle, ring, cross, square);
- ww_tile.png (56 x 64): a slate tile with a brass rim, under each letter of
  the riddle plate.
Needs only the standard library.
"""
import os

from pngfile import png, rgba_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")

SLATE = (62, 66, 82)
CARVE = (214, 206, 170)


def shape_hit(kind, x, y, size):
    """True where the carving of the kind covers (x, y) of a size x size cell."""
    c = size / 2.0
    dx, dy = x - c, y - c
    r = size * 0.34
    w = max(2.0, size * 0.08)
    if kind == 0:  # ring
        d = (dx * dx + dy * dy) ** 0.5
        return abs(d - r) <= w
    if kind == 1:  # triangle outline
        top, bottom = c - r, c + r * 0.8
        if y < top or y > bottom:
            return False
        half = (y - top) / (bottom - top) * r
        return abs(abs(dx) - half) <= w or (bottom - w <= y <= bottom and abs(dx) <= half)
    if kind == 2:  # square outline
        return max(abs(dx), abs(dy)) <= r and max(abs(dx), abs(dy)) >= r - 2 * w
    return (abs(dx) <= w or abs(dy) <= w) and max(abs(dx), abs(dy)) <= r  # cross


def write(name, width, height, pixel):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(png(width, height, pixel))


def write_rgba(name, width, height, pixel):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(rgba_png(width, height, pixel))


def wall(x, y):
    if 90 <= x < 430 and 150 <= y < 610:
        return (104, 98, 92) if not (110 <= x < 410 and 170 <= y < 590) else (40, 34, 44)
    if 620 <= x < 900 and 150 <= y < 260:
        return (88, 84, 96)
    shade = 70 + ((x // 64 + y // 48) % 2) * 6
    return (shade, 52, shade + 14)


def door(open_):
    def pixel(x, y):
        if open_:
            return (18, 14, 22) if 20 <= x < 280 and 20 <= y < 420 else (104, 98, 92)
        plank = (x // 60) % 2
        grain = 8 if (y + x * 3) % 37 < 3 else 0
        return (120 + plank * 12 - grain, 82 + plank * 8 - grain, 46)
    return pixel


def symbol(kind):
    def pixel(x, y):
        if x < 3 or y < 3 or x >= 97 or y >= 97:
            return (36, 38, 48)
        return CARVE if shape_hit(kind, x, y, 100) else SLATE
    return pixel


CLUE_ORDER = (1, 0, 3, 2)


def clue(x, y):
    cell = x // 65
    lx = x - cell * 65
    if cell < 4 and 5 <= lx < 60 and 17 <= y < 72 and shape_hit(CLUE_ORDER[cell], lx - 5, y - 17, 55):
        return (60, 44, 30)
    return (196, 180, 140)


def plaque(x, y):
    edge = x < 3 or y < 3 or x >= 117 or y >= 37
    return (120, 92, 40) if edge else (196, 160, 72)


TRINKETS = ((0, (200, 60, 50)), (1, (60, 150, 70)), (2, (70, 90, 200)), (3, (210, 170, 40)),
            (0, (150, 70, 170)), (1, (40, 160, 170)), (2, (200, 110, 40)))


def trinket(kind, colour):
    def pixel(x, y):
        d = ((x - 29.5) ** 2 + (y - 29.5) ** 2) ** 0.5
        if d > 28:
            return (0, 0, 0, 0)
        if shape_hit(kind, x, y, 60):
            return colour + (255,)
        return (226, 214, 186, 255) if d < 26 else (120, 100, 70, 255)
    return pixel


def frame(x, y):
    d = ((x - 29.5) ** 2 + (y - 29.5) ** 2) ** 0.5
    return (250, 210, 60, 255) if 26 <= d <= 30 else (0, 0, 0, 0)


def tile(x, y):
    if x < 3 or y < 3 or x >= 53 or y >= 61:
        return (150, 118, 56)
    return (48, 50, 64) if (x + y) % 23 else (56, 58, 72)


def main():
    write("ww_wall.png", 1024, 768, wall)
    write("ww_door_shut.png", 300, 420, door(False))
    write("ww_door_open.png", 300, 420, door(True))
    for kind in range(4):
        write("ww_symbol_%d.png" % kind, 100, 100, symbol(kind))
    write("ww_clue.png", 260, 90, clue)
    write("ww_plaque.png", 120, 40, plaque)
    for index, (kind, colour) in enumerate(TRINKETS):
        write_rgba("ww_trinket_%d.png" % index, 60, 60, trinket(kind, colour))
    write_rgba("ww_frame.png", 60, 60, frame)
    write("ww_tile.png", 56, 64, tile)


if __name__ == "__main__":
    main()
