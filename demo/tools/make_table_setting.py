"""Draws the hand wing's table setting: the tablecloth, the plates and bowls of
the two places (the digit before the dot names the place they belong to),
the good and the tarnished, bent variants of the fork, the knife and the
spoon, the piles seen from the side, the cursors of a plate and a bowl in
hand, the candle that brings the spoon, the table's small picture on the
wall and its close button. Run from the repository root:
python3 demo/tools/make_table_setting.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
CLOTH = (58, 104, 84)
SILVER = (214, 218, 226)
TARNISH = (132, 112, 84)
RIMS = {1: (180, 70, 60), 2: (60, 90, 170)}


def shade(colour, amount):
    return tuple(max(0, min(255, int(c * amount))) for c in colour)


def cloth(x, y):
    # A green cloth with a woven check and a lace hem.
    if x < 8 or y < 8 or x >= 692 or y >= 432:
        return (236, 230, 214, 255) if (x + y) % 6 < 4 else (210, 202, 184, 255)
    check = 10 if (x // 20 + y // 20) % 2 else 0
    return (CLOTH[0] + check, CLOTH[1] + check, CLOTH[2] + check, 255)


def dish(size, rim, depth):
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0)
        if r > 1.0:
            return CLEAR
        if r > 0.9:
            return shade(rim, 1.0) + (255,)
        if r > 0.86:
            return (250, 248, 240, 255)
        light = 1.0 - depth * (1.0 - r) * 0.3
        return shade((246, 242, 232), light) + (255,)

    return pixel


def cutlery(kind, good):
    colour = SILVER if good else TARNISH

    def pixel(x, y):
        # 30 x 120, the handle at the bottom.
        u = x + 0.5 - 15
        bend = 0 if good else 6 * math.sin(y * 0.09)
        if y >= 56:
            return shade(colour, 0.85) + (255,) if abs(u - bend * 0.3) < 4 else CLEAR
        if kind == "fork":
            if y < 34:
                for t in (-9, -3, 3, 9):
                    if abs(u - t - (bend if t > 0 else 0)) < 1.6:
                        return colour + (255,)
                return CLEAR
            return colour + (255,) if abs(u) < 11 - (y - 34) * 0.3 else CLEAR
        if kind == "knife":
            nick = (not good) and y % 11 < 3 and u > 3
            return colour + (255,) if -5 < u < 7 - y * 0.04 and not nick else CLEAR
        # spoon: an oval bowl, dented when bad
        r = math.hypot(u / 11.0, (y - 24) / 22.0)
        dent = (not good) and math.hypot(u - 4, y - 18) < 5
        if r < 1.0:
            return shade(colour, 0.7 if dent else 1.0 - 0.2 * r) + (255,)
        return colour + (255,) if abs(u) < 3 and y > 40 else CLEAR

    return pixel


def pile(width, rim):
    def pixel(x, y):
        # A dish seen from the side: a flat ellipse with its coloured edge.
        u = (x + 0.5 - width / 2.0) / (width / 2.0)
        v = (y + 0.5 - 20) / 12.0
        r = math.hypot(u, v)
        if r > 1.0:
            return CLEAR
        return rim + (255,) if v > 0.35 else (246, 242, 232, 255)

    return pixel


def candle(x, y):
    u = x + 0.5 - 20
    if y < 20:
        flame = math.hypot(u / 6.0, (y - 12) / 9.0)
        return (255, 200 - int(60 * flame), 60, 255) if flame < 1 else CLEAR
    if y < 22:
        return (40, 30, 20, 255) if abs(u) < 1 else CLEAR
    if abs(u) < 8:
        return (240, 234, 214, 255)
    if y > 70 and abs(u) < 16:
        return (196, 150, 64, 255)
    return CLEAR


def icon(x, y):
    # The table's picture: a plate with a fork beside it on green.
    if x < 2 or y < 2 or x >= 88 or y >= 58:
        return (196, 150, 64, 255)
    r = math.hypot(x - 48, y - 30)
    if r < 20:
        return (250, 248, 240, 255) if r < 17 else (180, 70, 60, 255)
    if 16 < x < 20 and 12 < y < 50:
        return SILVER + (255,)
    return CLOTH + (255,)


def close(x, y):
    r = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
    if r > 22:
        return CLEAR
    u, v = x - 24, y - 24
    if r < 13 and (abs(u - v) < 3 or abs(u + v) < 3):
        return (250, 240, 220, 255)
    return (40, 70, 56, 255) if r < 20 else (196, 150, 64, 255)


def main():
    pictures = [("hw_tw_cloth.png", 700, 440, cloth), ("hw_tw_candle.png", 40, 90, candle),
                ("hw_tw_icon.png", 90, 60, icon), ("hw_tw_close.png", 48, 48, close),
                ("hw_tw_cursor_plate.png", 64, 64, dish(64, RIMS[1], 1.0)),
                ("hw_tw_cursor_bowl.png", 48, 48, dish(48, RIMS[2], 2.0))]
    for place, rim in RIMS.items():
        pictures.append(("hw_tw_plate%d.png" % place, 140, 140, dish(140, rim, 1.0)))
        pictures.append(("hw_tw_bowl%d.png" % place, 80, 80, dish(80, rim, 2.0)))
    pictures += [("hw_tw_pile_plate.png", 130, 40, pile(130, RIMS[1])),
                 ("hw_tw_pile_bowl.png", 90, 40, pile(90, RIMS[2]))]
    for kind, place in (("fork", 1), ("spoon", 1), ("knife", 2)):
        for good in (True, False):
            name = "hw_tw_%s_%s%d.png" % (kind, "good" if good else "wrong", place)
            pictures.append((name, 30, 120, cutlery(kind, good)))
    for name, width, height, pixel in pictures:
        write_png(os.path.join(OUT, name), width, height, pixel)


if __name__ == "__main__":
    main()
