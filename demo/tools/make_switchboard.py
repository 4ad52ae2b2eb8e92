"""Draws the switchboard's pictures: the workshop wall, the switchboard panel
with its 3 x 3 sockets, nine engraved symbols, the brass plug, the braided
cord strip (pale, so that each cable's colour tints it), the card that tells
which two symbols each cable joins, the plaque and the door from the word
wing. Run from the repository
root: python3 demo/tools/make_switchboard.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
INK = (236, 222, 180, 255)
CABLES = [(214, 60, 44), (60, 170, 80), (70, 110, 220)]
# The symbols each cable joins (indices of SHAPES), in cable order.
JOINS = [(0, 1), (2, 3), (4, 5)]


def wall(x, y):
    # Warm wooden planks with dark seams, a workbench edge at the bottom.
    if y >= 640:
        return (70, 44, 26) if y < 650 else (96, 64, 38)
    seam = (x % 128) < 3
    grain = int(8 * math.sin(y * 0.09 + (x // 128) * 1.7) + 6 * math.sin(y * 0.023 + x * 0.01))
    if seam:
        return (52, 34, 20)
    return (132 + grain, 92 + grain, 58 + grain)


def board(x, y):
    # Black bakelite with a brass rim and a socket ring in each of 3 x 3 cells of 110.
    edge = min(x, y, 329 - x, 329 - y)
    if edge < 6:
        return (176, 140, 64, 255)
    if edge < 9:
        return (90, 70, 34, 255)
    cx, cy = x % 110 - 54.5, y % 110 - 54.5
    r = math.hypot(cx, cy)
    if 44 < r < 50:
        return (120, 100, 60, 255)
    return (26, 26, 30, 255) if (x // 110 + y // 110) % 2 else (34, 33, 38, 255)


def shape_distance(kind, u, v):
    """Negative inside the outline of the symbol, for u, v in [-1, 1]."""
    if kind == 0:  # ring
        return abs(math.hypot(u, v) - 0.6) - 0.14
    if kind == 1:  # triangle
        return max(v - 0.55, -0.866 * u - 0.5 * v - 0.3, 0.866 * u - 0.5 * v - 0.3)
    if kind == 2:  # square
        return max(abs(u), abs(v)) - 0.55
    if kind == 3:  # diamond
        return abs(u) + abs(v) - 0.75
    if kind == 4:  # cross
        return min(max(abs(u) - 0.18, abs(v) - 0.7), max(abs(u) - 0.7, abs(v) - 0.18))
    if kind == 5:  # star
        a = math.atan2(v, u)
        return math.hypot(u, v) - (0.45 + 0.25 * math.cos(5 * a))
    if kind == 6:  # two bars
        return max(abs(v) - 0.6, abs(abs(u) - 0.35) - 0.12)
    if kind == 7:  # crescent
        return max(math.hypot(u, v) - 0.65, -(math.hypot(u - 0.3, v - 0.1) - 0.5))
    return max(abs(u) * 0.866 + abs(v) * 0.5, abs(v)) - 0.6  # hexagon


def symbol(kind):
    def pixel(x, y):
        u, v = (x - 31.5) / 32.0, (y - 31.5) / 32.0
        d = shape_distance(kind, u, v)
        if d < -0.04:
            return INK
        if d < 0.0:
            return (INK[0], INK[1], INK[2], 140)
        return CLEAR
    return pixel


def plug(x, y):
    # A round brass plug head with a dark pin hole.
    u, v = x - 19.5, y - 19.5
    r = math.hypot(u, v)
    if r > 19:
        return CLEAR
    if r < 5:
        return (30, 24, 16, 255)
    shine = int(50 * max(0.0, 1 - math.hypot(u + 7, v + 7) / 14))
    if r > 16:
        return (120, 90, 40, 255)
    return (min(255, 200 + shine), min(255, 160 + shine), 70 + shine, 255)


def cord(x, y):
    # A pale braided strip, dark at its rims (tinted by the cable's colour).
    t = y / 15.0
    rim = min(t, 1 - t)
    if rim < 0.12:
        return (90, 90, 90, 255)
    braid = 30 if ((x + y * 2) // 4) % 2 else 0
    return (225 - braid, 225 - braid, 225 - braid, 255)


def card(x, y):
    # Three rows: a cable's colour swatch, then its two symbols.
    edge = min(x, y, 219 - x, 209 - y)
    if edge < 3:
        return (90, 70, 40, 255)
    row = (y - 10) // 64
    if 0 <= row < 3 and 10 <= (y - 10) % 64 < 58:
        ry = (y - 10) % 64 - 34
        if 12 <= x < 52 and abs(ry) < 8:
            return CABLES[row] + (255,)
        for slot, left in enumerate((70, 146)):
            if left <= x < left + 52:
                u, v = (x - left - 25.5) / 26.0, ry / 26.0
                if shape_distance(JOINS[row][slot], u, v) < 0:
                    return (40, 32, 20, 255)
        if 124 <= x < 140 and abs(ry) < 2:
            return (40, 32, 20, 255)
    return (226, 210, 170, 255)


def door(x, y):
    # A narrow workshop door of dark boards with a brass plug on a cord.
    edge = min(x, y, 79 - x, 139 - y)
    if edge < 4:
        return (60, 40, 24, 255)
    u, v = x - 40, y - 52
    if math.hypot(u, v) < 13:
        return plug(int(u + 19.5), int(v + 19.5))[:3] + (255,) if math.hypot(u, v) < 12 else (60, 40, 24, 255)
    if 38 <= x <= 42 and 10 <= y < 40:
        return CABLES[0] + (255,)
    if 58 <= x <= 64 and 70 <= y <= 82:
        return (190, 150, 70, 255)
    board_ = 10 if (x // 20) % 2 else 0
    return (104 + board_, 70 + board_, 42 + board_, 255)


def plaque(x, y):
    # A brass plate with a little plug drawn on it.
    edge = min(x, y, 159 - x, 49 - y)
    if edge < 3:
        return (110, 82, 36)
    u, v = x - 80, y - 25
    if math.hypot(u, v) < 12:
        return (40, 30, 18)
    if abs(v) < 3 and 12 <= abs(u) < 60:
        return CABLES[(x // 20) % 3]
    return (196, 158, 80)


def main():
    pictures = [
        ("sb_wall.png", 1024, 768, wall, False),
        ("sb_board.png", 330, 330, board, True),
        ("sb_plug.png", 40, 40, plug, True),
        ("sb_cord.png", 64, 16, cord, True),
        ("sb_card.png", 220, 210, card, True),
        ("sb_plaque.png", 160, 50, plaque, False),
        ("sb_door.png", 80, 140, door, True),
    ]
    pictures += [("sb_symbol_%d.png" % k, 64, 64, symbol(k), True) for k in range(9)]
    for name, width, height, pixel, alpha in pictures:
        data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
