"""Draws the ball table's pictures: the billiard-room wall, the table of 5 x 5
felt cells in its wooden frame, a wooden block, a red and a blue ball, the
red and the blue pocket, the four arrows, the plaque, and the door in the
mosaic wing that leads to the table.
Run from the repository root: python3 demo/tools/make_ball_table.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
CELL = 72
RED = (214, 44, 36)
BLUE = (40, 92, 220)


def wall(x, y):
    # Dark red panelling lit by a lamp above the table, a parquet floor.
    if y >= 610:
        plank = (x // 96 + (y // 24) % 2 * 48 // 96) % 2
        return (82 + 10 * plank, 52 + 6 * plank, 30)
    glow = max(0.0, 1.0 - math.hypot(x - 512, (y - 120) * 1.4) / 620.0)
    panel = 10 if (x % 128 < 6 or y % 150 < 6) else 0
    return (int(70 + 70 * glow) - panel, int(20 + 30 * glow) - panel // 2, int(22 + 20 * glow) - panel // 2)


def table(x, y):
    # A wooden frame 20 pixels wide around 5 x 5 green felt cells.
    size = 5 * CELL + 40
    edge = min(x, y, size - 1 - x, size - 1 - y)
    if edge < 20:
        grain = int(12 * math.sin((x + y) * 0.35 + math.sin(x * 0.05) * 3))
        rim = 30 if edge in (0, 19) else 0
        return (120 + grain - rim, 72 + grain // 2 - rim, 34 - rim // 2)
    u, v = x - 20, y - 20
    line = u % CELL in (0, CELL - 1) or v % CELL in (0, CELL - 1)
    shade = 6 if (u // CELL + v // CELL) % 2 else 0
    if line:
        return (18, 72, 40)
    return (28 + shade, 116 + shade, 62 + shade)


def block(x, y):
    # A square wooden block with a brass cap.
    edge = min(x, y, CELL - 1 - x, CELL - 1 - y)
    if edge < 3:
        return CLEAR
    if edge < 7:
        return (70, 40, 20, 255)
    r = math.hypot(x - 35.5, y - 35.5)
    if r < 14:
        light = 1.0 - r / 14.0
        return (int(170 + 70 * light), int(130 + 60 * light), int(40 + 40 * light), 255)
    grain = int(10 * math.sin(y * 0.6 + math.sin(x * 0.2)))
    return (128 + grain, 80 + grain, 42, 255)


def ball(colour):
    # A glossy sphere lit from the top left, with a soft shadow edge.
    def pixel(x, y):
        r = math.hypot(x - 35.5, y - 35.5)
        if r > 28:
            return CLEAR
        light = max(0.0, 1.0 - math.hypot(x - 26, y - 25) / 40.0)
        glint = 1.0 if math.hypot(x - 25, y - 24) < 5 else 0.0
        shade = 0.45 + 0.75 * light
        rgb = [min(255, int(c * shade + 255 * glint * 0.8)) for c in colour]
        return tuple(rgb) + (255,)
    return pixel


def pocket(colour):
    # A dark pocket in the felt ringed with the colour of the ball it wants.
    def pixel(x, y):
        r = math.hypot(x - 35.5, y - 35.5)
        if r > 30:
            return CLEAR
        if r > 22:
            return colour + (255,)
        return (12, 30, 18, 255)
    return pixel


def arrow(direction):
    # A brown arrow pointing up, down, left or right on a pale ringed disc.
    def pixel(x, y):
        u, v = x - 35.5, y - 35.5
        if direction == "down":
            v = -v
        elif direction == "left":
            u, v = v, u
        elif direction == "right":
            u, v = v, -u
        r = math.hypot(u, v)
        if r > 30:
            return CLEAR
        head = -22 <= v <= -2 and abs(u) <= (v + 22) * 0.9
        shaft = -2 < v <= 18 and abs(u) <= 6
        if head or shaft:
            return (110, 60, 18, 255)
        if r > 27:
            return (110, 60, 18, 200)
        return (250, 240, 200, 150)
    return pixel


def plaque(x, y):
    # A brass plaque with a red ball rolling toward a pocket.
    if x < 3 or y < 3 or x >= 157 or y >= 47:
        return (90, 60, 24)
    if math.hypot(x - 48, y - 25) < 12:
        return RED
    if 12 < math.hypot(x - 116, y - 25) < 15:
        return RED
    if math.hypot(x - 116, y - 25) <= 12:
        return (20, 30, 20)
    if 66 < x < 96 and abs(y - 25) <= 1 and x % 8 < 5:
        return (110, 76, 30)
    return (196, 160, 84)


def door(x, y):
    # A dark wooden door with a green felt panel holding a red ball.
    if x < 4 or y < 4 or x >= 96 or y >= 156:
        return (60, 34, 18, 255)
    if 16 <= x < 84 and 24 <= y < 132:
        r = math.hypot(x - 50, y - 78)
        if r < 18:
            light = max(0.0, 1.0 - math.hypot(x - 44, y - 72) / 26.0)
            return tuple(min(255, int(c * (0.5 + 0.6 * light))) for c in RED) + (255,)
        return (30, 112, 60, 255)
    grain = int(8 * math.sin(y * 0.3 + x * 0.05))
    return (112 + grain, 66 + grain, 32, 255)


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("bt_wall.png", 1024, 768, wall, alpha=False)
    save("bt_table.png", 5 * CELL + 40, 5 * CELL + 40, table, alpha=False)
    save("bt_block.png", CELL, CELL, block)
    save("bt_ball_red.png", CELL, CELL, ball(RED))
    save("bt_ball_blue.png", CELL, CELL, ball(BLUE))
    save("bt_pocket_red.png", CELL, CELL, pocket(RED))
    save("bt_pocket_blue.png", CELL, CELL, pocket(BLUE))
    for direction in ("up", "down", "left", "right"):
        save("bt_arrow_%s.png" % direction, CELL, CELL, arrow(direction))
    save("bt_plaque.png", 160, 50, plaque, alpha=False)
    save("bt_door.png", 100, 160, door)


if __name__ == "__main__":
    main()
