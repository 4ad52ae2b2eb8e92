"""Draws the beam wing's pictures: the wall, the mirror box's cells, its two
mirrors and a straight pane, the emitters and targets (red and blue), the
laser strip, the beam board with its source, plank mirrors and target, the
two plaques. Run from the repository root: python3 demo/tools/make_beam_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
RED = (220, 52, 40)
BLUE = (48, 96, 230)


def wall(x, y):
    # Dark slate with faint rays from the top corners and a stone floor.
    if y >= 620:
        shade = 8 if ((x // 80) + (y // 40)) % 2 else 0
        return (50 + shade, 52 + shade, 60 + shade)
    ray = int(10 * (1 + math.sin((x + y) * 0.03)) * (1 + math.sin((x - y) * 0.021)))
    return (30 + ray, 34 + ray, 52 + ray)


def cell(x, y):
    # A sunken stone cell of 80 pixels with a bevelled rim.
    edge = min(x, y, 79 - x, 79 - y)
    if edge < 3:
        return (28, 30, 40, 255)
    if edge < 6:
        return (96, 98, 116, 255)
    return (62, 64, 80, 255)


def mirror(diagonal):
    """A silver pane across the cell: "down" from the top left to the bottom
    right, "up" from the bottom left to the top right, "vertical" upright."""
    def pixel(x, y):
        u, v = x - 31.5, y - 31.5
        if diagonal == "down":
            d = abs(u - v) / math.sqrt(2)
        elif diagonal == "up":
            d = abs(u + v) / math.sqrt(2)
        else:
            d = abs(u)
        if max(abs(u), abs(v)) > 28 or d > 5:
            return CLEAR
        glint = 60 if d < 1.5 else 0
        return (min(255, 170 + glint), min(255, 190 + glint), min(255, 210 + glint), 255)
    return pixel


def lamp(colour, ring):
    # A round lamp (emitter) or a ringed socket (target) of the colour.
    def pixel(x, y):
        r = math.hypot(x - 31.5, y - 31.5)
        if r > 28:
            return CLEAR
        if ring and 12 < r < 20:
            return (30, 30, 36, 255)
        light = max(0.0, 1.0 - r / 28.0)
        return tuple(int(c * (0.55 + 0.45 * light)) for c in colour) + (255,)
    return pixel


def laser(x, y):
    # A white horizontal strip, bright in its middle (the game tints it).
    a = int(255 * max(0.0, 1.0 - abs(y - 3.5) / 4.0))
    return (255, 255, 255, a)


def board(x, y):
    # A dark panel with a faint grid of 30 pixels.
    if x < 4 or y < 4 or x >= 416 or y >= 416:
        return (120, 104, 72)
    if x % 30 == 0 or y % 30 == 0:
        return (36, 38, 52)
    return (20, 22, 32)


def plank(x, y):
    # A long silver mirror plank with a dark back edge.
    return (70, 74, 90, 255) if y < 3 else (200, 214, 230, 255)


def source(x, y):
    r = math.hypot(x - 9.5, y - 9.5)
    return (230, 60, 230, 255) if r <= 9 else CLEAR


def target(x, y):
    r = math.hypot(x - 14.5, y - 14.5)
    if r > 14:
        return CLEAR
    return (230, 60, 230, 255) if r < 6 or r > 11 else (40, 30, 44, 255)


def plaque(glyph):
    # A brass plaque with a pane ("mirrors") or a ray ("beams") drawn on it.
    def pixel(x, y):
        if x < 3 or y < 3 or x >= 157 or y >= 47:
            return (120, 90, 40)
        u, v = x - 80, y - 25
        if glyph == "mirrors" and abs(u - v) < 3 and abs(u) < 18:
            return (230, 236, 246)
        if glyph == "beams" and abs(v) < 2 and -40 < u < 40:
            return (230, 80, 230)
        return (186, 150, 78)
    return pixel


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("bw_wall.png", 1024, 768, wall, alpha=False)
    save("bw_cell.png", 80, 80, cell)
    save("bw_mirror_down.png", 64, 64, mirror("down"))
    save("bw_mirror_up.png", 64, 64, mirror("up"))
    save("bw_mirror_pass.png", 64, 64, mirror("vertical"))
    save("bw_emitter_red.png", 64, 64, lamp(RED, False))
    save("bw_emitter_blue.png", 64, 64, lamp(BLUE, False))
    save("bw_target_red.png", 64, 64, lamp(RED, True))
    save("bw_target_blue.png", 64, 64, lamp(BLUE, True))
    save("bw_laser.png", 16, 8, laser)
    save("bw_board.png", 420, 420, board, alpha=False)
    save("bw_plank.png", 56, 12, plank)
    save("bw_source.png", 20, 20, source)
    save("bw_target.png", 30, 30, target)
    save("bw_plaque_mirrors.png", 160, 50, plaque("mirrors"), alpha=False)
    save("bw_plaque_beams.png", 160, 50, plaque("beams"), alpha=False)


if __name__ == "__main__":
    main()
