#!/usr/bin/env python3
"""Writes the pictures of the HUD's travel map: the board (demo/Game/
map_board.png, 640 x 440, parchment in a dark frame), the spots' discs
(map_spot_normal.png green: visited; map_spot_grey.png grey: reachable, not
yet visited; map_spot_locked.png brown: out of reach; 96 x 96 each), the
spot's hover ring (map_spot_over.png), the you-are-here pin (map_here.png,
32 x 32), the something-left-to-do star (map_todo.png, 24 x 24), the two
roads as dashes from spot to spot over the whole board (map_road_gate_hall.png
and map_road_hall_tower.png, 640 x 440, clear elsewhere; the spots' centres
below) and the HUD's map button (map_button.png, 72 x 72, a folded map on a
disc). Needs only the standard library; run it
again after changing a colour.
"""
import math
import os

from pngfile import RGBA, png

CLEAR = (0, 0, 0, 0)
FRAME = (90, 60, 30, 255)
ROAD = (120, 80, 40, 255)
PIN = (200, 30, 30, 255)
PIN_EYE = (255, 255, 255, 255)
STAR = (250, 210, 40, 255)
FOLD_LIGHT = (200, 180, 120, 255)
FOLD_DARK = (170, 150, 95, 255)
PARCHMENT = (222, 200, 150, 255)


def board(x, y):
    if min(x, y, 639 - x, 439 - y) < 6:
        return FRAME
    grain = (math.sin(x * 0.05) + math.sin(y * 0.07) + math.sin((x + y) * 0.03)) * 6
    return tuple(int(c + grain) for c in PARCHMENT[:3]) + (255,)


def disc(fill, rim):
    def pixel(x, y):
        d = math.hypot(x - 47.5, y - 47.5)
        if d > 46:
            return CLEAR
        return rim if d > 40 else fill
    return pixel


def over(x, y):
    d = math.hypot(x - 47.5, y - 47.5)
    alpha = max(0.0, 1.0 - abs(d - 43) / 6.0)
    return (255, 240, 160, int(255 * alpha))


def here(x, y):
    d = math.hypot(x - 15.5, y - 11)
    if d <= 10:
        return PIN if d > 4 else PIN_EYE
    if 11 < y < 31 and abs(x - 15.5) <= (31 - y) * 0.5:
        return PIN
    return CLEAR


def todo(x, y):
    angle = math.atan2(y - 11.5, x - 11.5)
    return STAR if math.hypot(x - 11.5, y - 11.5) <= 6 + 5 * abs(math.cos(angle * 2.5)) else CLEAR


# The centres of the spots on the board (the map's spots are 96 x 96).
GATE = (128, 298)
HALL = (320, 138)
TOWER = (518, 278)


def road(start, end):
    (x0, y0), (x1, y1) = start, end
    length = math.hypot(x1 - x0, y1 - y0)

    def pixel(x, y):
        # Along the line from start to end and how far off it.
        along = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length
        off = abs((x - x0) * (y1 - y0) - (y - y0) * (x1 - x0)) / length
        if off > 3 or along < 0 or along > length:
            return CLEAR
        return ROAD if int(along // 12) % 2 == 0 else CLEAR
    return pixel


def button(x, y):
    d = math.hypot(x - 35.5, y - 35.5)
    if d > 35:
        return CLEAR
    if d > 31:
        return FRAME
    if 18 <= y <= 52 and 16 <= x <= 56:
        return FOLD_DARK if (x - 16) // 13 == 1 else FOLD_LIGHT
    return PARCHMENT


def main():
    here_dir = os.path.dirname(os.path.abspath(__file__))
    game = os.path.join(here_dir, "..", "Game")
    for name, width, height, pixel in (
        ("map_board.png", 640, 440, board),
        ("map_spot_normal.png", 96, 96, disc((70, 140, 60, 255), (40, 70, 30, 255))),
        ("map_spot_grey.png", 96, 96, disc((150, 150, 150, 255), (90, 90, 90, 255))),
        ("map_spot_locked.png", 96, 96, disc((90, 70, 60, 255), (50, 40, 30, 255))),
        ("map_spot_over.png", 96, 96, over),
        ("map_here.png", 32, 32, here),
        ("map_todo.png", 24, 24, todo),
        ("map_road_gate_hall.png", 640, 440, road(GATE, HALL)),
        ("map_road_hall_tower.png", 640, 440, road(HALL, TOWER)),
        ("map_button.png", 72, 72, button),
    ):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel, RGBA))


if __name__ == "__main__":
    main()
