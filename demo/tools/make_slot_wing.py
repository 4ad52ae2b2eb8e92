"""Draws the slot wing's pictures: the wall, the chest lid and its three
blocks, the statue's plinth and its four parts (plain and set), the floor's
tiles and stones, and the three plaques. Run from the repository root:
python3 demo/tools/make_slot_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CELL = 50
CLEAR = (0, 0, 0, 0)


def wall(x, y):
    # Plum plaster with a frieze of small lozenges and a slate floor.
    if y >= 600:
        shade = 10 if ((x // 96) + (y // 48)) % 2 else 0
        return (58 + shade, 62 + shade, 70 + shade)
    if 80 <= y < 104:
        u, v = (x % 32) - 16, y - 92
        return (196, 168, 110) if abs(u) + abs(v) * 1.4 <= 10 else (92, 56, 84)
    grain = int(6 * math.sin(x * 0.05) * math.cos(y * 0.07))
    return (108 + grain, 70 + grain, 98 + grain)


def lid(x, y):
    # A dark chest lid with a brass rim and four by two sunken cells.
    if x < 6 or y < 6 or x >= 194 or y >= 94:
        return (178, 140, 64)
    cx, cy = (x - 0) % CELL, (y - 0) % CELL
    if cx < 3 or cy < 3 or cx >= CELL - 3 or cy >= CELL - 3:
        return (52, 32, 22)
    return (86, 54, 34)


def block(cells, colour):
    """A block of the cells (column, row) of 50 pixels, bevelled, clear elsewhere."""
    def pixel(x, y):
        if (x // CELL, y // CELL) not in cells:
            return CLEAR
        cx, cy = x % CELL, y % CELL
        edge = min(cx, cy, CELL - 1 - cx, CELL - 1 - cy)
        light = 40 if edge < 4 and (cx < 4 or cy < 4) else (-40 if edge < 4 else 0)
        return tuple(max(0, min(255, c + light)) for c in colour) + (255,)
    return pixel


# The plinth's sockets (centre, size), as the slot wing places them.
SOCKETS = [(150, 60), (150, 170), (55, 170), (245, 170)]


def plinth(x, y):
    # A grey stone plinth with four carved sockets; the tray shelf at its foot.
    if y >= 330:
        return (124, 96, 70) if y < 350 or y >= 410 else (92, 70, 52)
    if abs(x - 150) > 145 - y * 0.05:
        return (70, 44, 64)
    for cx, cy in SOCKETS:
        d = max(abs(x - cx), abs(y - cy))
        if d <= 44:
            return (200, 170, 96) if d >= 41 else (104, 104, 116)
    vein = int(8 * math.sin((x + y) * 0.09))
    return (150 + vein, 150 + vein, 160 + vein)


def part(kind, glow):
    size = 90

    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        if kind == "head":
            inside = u * u + (v * 1.1) ** 2 <= 0.7
        elif kind == "body":
            inside = abs(u) <= 0.75 - v * 0.15 and abs(v) <= 0.85
        elif kind == "left":
            inside = abs(u + v * 0.5) <= 0.25 and abs(v) <= 0.85
        else:
            inside = abs(u - v * 0.5) <= 0.25 and abs(v) <= 0.85
        if inside:
            shade = int(30 * (1 - v))
            return (200 + shade // 2, 196 + shade // 2, 186, 255)
        if glow and u * u + v * v <= 1.0:
            return (250, 210, 90, int(160 * (1 - math.sqrt(u * u + v * v))))
        return CLEAR
    return rgba_png(size, size, pixel)


def tile(on):
    def pixel(x, y):
        edge = min(x, y, 79 - x, 79 - y)
        if edge < 4:
            return (40, 40, 48)
        if on:
            return (90, 150, 120) if (x + y) % 20 < 18 else (110, 176, 140)
        return (70, 66, 80)
    return pixel


def stone(x, y):
    u, v = (x - 39.5) / 34, (y - 39.5) / 34
    d = u * u + v * v
    if d > 1.0:
        return CLEAR
    light = int(60 * (1 - d))
    return (180 + light // 3, 120 + light // 2, 60, 255)


def plaque(symbol):
    def pixel(x, y):
        if x < 4 or y < 4 or x >= 156 or y >= 46:
            return (150, 120, 60)
        u, v = x - 80, y - 25
        if symbol == "lid" and abs(v) <= 10 and abs(u) <= 22 and (abs(u) > 18 or abs(v) > 6 or u % 11 == 0):
            return (230, 200, 120)
        if symbol == "statue" and ((u * u + (v + 8) ** 2 <= 36) or (abs(u) <= 8 and 0 <= v <= 14)):
            return (230, 200, 120)
        if symbol == "floor" and abs(u) <= 24 and abs(v) <= 14 and (u % 16 == 0 or v % 14 == 0):
            return (230, 200, 120)
        return (70, 48, 40)
    return pixel


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("sl_wall.png", png(1024, 768, wall))
    write("sl_lid.png", png(200, 100, lid))
    write("sl_block_a.png", rgba_png(100, 100, block({(0, 0), (1, 0), (0, 1)}, (64, 130, 196))))
    write("sl_block_b.png", rgba_png(100, 100, block({(1, 0), (0, 1), (1, 1)}, (196, 84, 70))))
    write("sl_block_c.png", rgba_png(50, 100, block({(0, 0), (0, 1)}, (90, 170, 90))))
    write("sl_plinth.png", png(300, 420, plinth))
    for kind in ("head", "body", "left", "right"):
        write("sl_%s.png" % kind, part(kind, False))
        write("sl_%s_set.png" % kind, part(kind, True))
    write("sl_tile_off.png", png(80, 80, tile(False)))
    write("sl_tile_on.png", png(80, 80, tile(True)))
    write("sl_stone.png", rgba_png(80, 80, stone))
    for symbol in ("lid", "statue", "floor"):
        write("sl_plaque_%s.png" % symbol, png(160, 50, plaque(symbol)))


if __name__ == "__main__":
    main()
