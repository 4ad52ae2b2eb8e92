#!/usr/bin/env python3
"""Writes the pictures of the mahjong wing, the tea room behind a door at the
back of the vault wing (demo/Game/mj_*.png): the room (1024 x 768), the
ivory tiles of the board (60 x 80: bamboo, dots, wave, cross, and the seeking
lens whose pairs find the room's things), the two things to find (a fan and
a teapot, 64 x 64), the gold frame of a selected tile, the shuffle button and
the button that brings the board forward, the list plate, and the jade door
in the vault wing (100 x 160). Flat shapes; needs only the standard library;
run it again after changing a colour.
"""
import math
import os

from pngfile import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
CLEAR = (0, 0, 0, 0)
JADE = (46, 128, 104, 255)
JADE_DARK = (22, 70, 58, 255)
LACQUER = (150, 32, 30, 255)
LACQUER_DARK = (92, 18, 18, 255)
IVORY = (240, 232, 208, 255)
IVORY_SHADE = (196, 184, 150, 255)
GOLD = (232, 186, 70, 255)
INK = (30, 30, 36, 255)


def write(name, width, height, pixel):
    write_png(os.path.join(OUT, name), width, height, pixel)


def inside_rounded(x, y, width, height, radius):
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def room(x, y):
    # Jade walls with a lattice, a lacquer table across the middle.
    if 230 <= y < 560 and 150 <= x < 874:
        edge = y < 238 or y >= 552 or x < 158 or x >= 866
        return LACQUER_DARK if edge else LACQUER
    shade = int(18 * math.sin(y / 96.0))
    base = (JADE[0] + shade, JADE[1] + shade, JADE[2] + shade, 255)
    if x % 64 < 3 or y % 64 < 3:
        return JADE_DARK
    if (x + y) % 128 < 2 or (x - y) % 128 < 2:
        return JADE_DARK
    return base


def tile(symbol):
    def pixel(x, y):
        if not inside_rounded(x, y, 60, 80, 8):
            return CLEAR
        # The tile's thickness at its right and bottom edge.
        if x >= 54 or y >= 73:
            return IVORY_SHADE
        if x < 2 or y < 2:
            return (250, 246, 232, 255)
        mark = symbol(x - 27, y - 37)
        return mark if mark else IVORY
    return pixel


def bamboo(dx, dy):
    for bar in (-12, 0, 12):
        if abs(dx - bar) <= 3 and abs(dy) <= 22 and (dy + 22) % 15 != 0:
            return (40, 130, 60, 255)
    return None


def dots(dx, dy):
    for cx, cy in ((-10, -14), (10, -14), (0, 0), (-10, 14), (10, 14)):
        if (dx - cx) ** 2 + (dy - cy) ** 2 <= 36:
            return (200, 40, 40, 255) if (cx, cy) == (0, 0) else (40, 70, 170, 255)
    return None


def wave(dx, dy):
    for row in (-14, 0, 14):
        if abs(dy - row - 5 * math.sin(dx / 4.0)) <= 2.2 and abs(dx) <= 18:
            return (30, 110, 190, 255)
    return None


def cross(dx, dy):
    if (abs(dx - dy) <= 3 or abs(dx + dy) <= 3) and abs(dx) <= 16 and abs(dy) <= 16:
        return INK
    return None


def lens(dx, dy):
    r = math.hypot(dx + 3, dy + 3)
    if 9 <= r <= 14:
        return GOLD
    if r < 9:
        return (200, 226, 236, 255)
    if abs(dx - dy) <= 3 and 8 <= dx <= 18:
        return (120, 80, 40, 255)
    return None


def fan(x, y):
    dx, dy = x - 32, y - 54
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(-dy, dx))
    if r <= 44 and 30 <= angle <= 150:
        if r >= 40:
            return (120, 20, 20, 255)
        if int((angle - 30) / 12) % 2:
            return (210, 60, 60, 255)
        return (240, 120, 110, 255)
    if r <= 5:
        return (90, 60, 30, 255)
    return CLEAR


def teapot(x, y):
    body = (x - 30) ** 2 / 400.0 + (y - 38) ** 2 / 256.0 <= 1.0
    lid = abs(x - 30) <= 8 and 18 <= y < 24
    knob = (x - 30) ** 2 + (y - 16) ** 2 <= 9
    spout = 46 <= x < 60 and abs(y - (40 - (x - 46) * 0.9)) <= 3
    handle = 4 <= x < 12 and 30 <= y < 48 and not (7 <= x < 10 and 33 <= y < 45)
    if body or lid or knob or spout or handle:
        return (60, 110, 150, 255) if not (body and abs(y - 38) <= 2) else (240, 240, 240, 255)
    return CLEAR


def select_frame(x, y):
    if not inside_rounded(x, y, 60, 80, 8):
        return CLEAR
    if inside_rounded(x - 4, y - 4, 52, 72, 5) and 4 <= x < 56 and 4 <= y < 76:
        return CLEAR
    return GOLD


def round_button(symbol):
    def pixel(x, y):
        r = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        if r > 30:
            return CLEAR
        if r > 27:
            return GOLD
        mark = symbol(x - 32, y - 32)
        return mark if mark else LACQUER
    return pixel


def arrows(dx, dy):
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx)) % 180
    if 12 <= r <= 17 and 20 <= angle <= 160:
        return IVORY
    # Arrow heads at the two ends of the arcs.
    for hx, hy in ((15, -6), (-15, 6)):
        if abs(dx - hx) + abs(dy - hy) <= 5:
            return IVORY
    return None


def small_tile(dx, dy):
    if abs(dx) <= 10 and abs(dy) <= 14:
        if abs(dx) >= 8 or abs(dy) >= 12:
            return IVORY_SHADE
        return IVORY
    return None


def plate(x, y):
    if not inside_rounded(x, y, 240, 120, 14):
        return CLEAR
    if not inside_rounded(x - 5, y - 5, 230, 110, 10) or x < 5 or y < 5 or x >= 235 or y >= 115:
        return GOLD
    return (250, 240, 214, 235)


def door(x, y):
    if not inside_rounded(x, y, 100, 160, 12):
        return CLEAR
    if x < 6 or x >= 94 or y < 6 or y >= 154:
        return JADE_DARK
    # A round plate whose sign shows the tea room behind it (a teapot), as
    # the gallery's doors show their wings.
    r = math.hypot(x + 0.5 - 50, y + 0.5 - 62)
    if r <= 30:
        if r > 27:
            return GOLD
        sign = teapot(32 + (x + 0.5 - 50) * 1.3, 32 + (y + 0.5 - 62) * 1.3)
        return sign if sign != CLEAR else IVORY
    if 80 <= x < 86 and 86 <= y < 100:
        return GOLD
    return JADE


def main():
    write("mj_room.png", 1024, 768, room)
    for name, symbol in (("bamboo", bamboo), ("dots", dots), ("wave", wave), ("cross", cross), ("seek", lens)):
        write("mj_tile_%s.png" % name, 60, 80, tile(symbol))
    write("mj_fan.png", 64, 64, fan)
    write("mj_teapot.png", 64, 64, teapot)
    write("mj_select.png", 60, 80, select_frame)
    write("mj_shuffle.png", 64, 64, round_button(arrows))
    write("mj_play.png", 64, 64, round_button(small_tile))
    write("mj_list.png", 240, 120, plate)
    write("mj_door.png", 100, 160, door)


if __name__ == "__main__":
    main()
