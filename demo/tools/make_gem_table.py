#!/usr/bin/env python3
"""Writes the pictures of the gem table in the tea room of the mahjong wing
(demo/Game/gt_*.png): the felt of the table (460 x 372), four gems of 44 x 44
(a red ruby rhombus, a green emerald octagon, a blue sapphire disc, a yellow
topaz triangle), the black powder keg that blows up its row and column, the
grey rock that cracks at the first hit and breaks at the second (two
pictures), the golden seeker whose loss wins one of the table's things, and
the two things to find (a brass lantern and a sealed scroll, 56 x 56), and
the power-up bars beside the table (168 x 28: an empty slot, a ruby-red and a
sapphire-blue filling, and for each a golden frame with its gem at the left
end, drawn over them). Flat
shapes on clear ground; needs only the standard library; run it again after
changing a colour.
"""
import math
import os

from pngfile import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
CLEAR = (0, 0, 0, 0)
FELT = (24, 78, 52, 255)
FELT_DARK = (14, 52, 34, 255)
WOOD = (110, 66, 34, 255)
SIZE = 44


def write(name, width, height, pixel):
    write_png(os.path.join(OUT, name), width, height, pixel)


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour[:3]) + (255,)


def felt(x, y):
    if x < 8 or y < 8 or x >= 452 or y >= 364:
        return WOOD
    if (x // 44 + y // 44) % 2 == 0 and 10 <= x and 10 <= y:
        return FELT
    return FELT_DARK


def gem(inside, colour):
    """A gem: the shape inside(u, v) (u, v from -1 to 1), lit from the top left."""
    def pixel(x, y):
        u = (x + 0.5) / SIZE * 2.0 - 1.0
        v = (y + 0.5) / SIZE * 2.0 - 1.0
        if not inside(u, v):
            return CLEAR
        # Facets: lighter toward the top left, a small white glint.
        if (u + 0.35) ** 2 + (v + 0.4) ** 2 < 0.02:
            return (255, 255, 255, 255)
        return shade(colour, int(-50 * (u + v) / 2.0))
    return pixel


def rhombus(u, v):
    return abs(u) + abs(v) * 0.9 <= 0.82


def octagon(u, v):
    return abs(u) <= 0.78 and abs(v) <= 0.78 and abs(u) + abs(v) <= 1.1


def disc(u, v):
    return u * u + v * v <= 0.68


def triangle(u, v):
    return v <= 0.7 and v >= -0.8 and abs(u) <= (v + 0.8) * 0.55


def keg(x, y):
    u = (x + 0.5) / SIZE * 2.0 - 1.0
    v = (y + 0.5) / SIZE * 2.0 - 1.0
    # The fuse and its spark at the top right.
    if 0.3 <= u <= 0.42 and -0.95 <= v <= -0.55:
        return (200, 190, 150, 255)
    if (u - 0.36) ** 2 + (v + 0.9) ** 2 < 0.02:
        return (255, 170, 30, 255)
    if u * u + (v * 1.1 - 0.1) ** 2 > 0.62:
        return CLEAR
    if abs(v - 0.05) < 0.06 or abs(v + 0.45) < 0.05 or abs(v - 0.55) < 0.05:
        return (140, 120, 90, 255)
    return shade((40, 36, 34), int(-30 * (u + v)))


def rock(cracked):
    def pixel(x, y):
        u = (x + 0.5) / SIZE * 2.0 - 1.0
        v = (y + 0.5) / SIZE * 2.0 - 1.0
        radius = 0.78 + 0.1 * math.sin(5.0 * math.atan2(v, u))
        if u * u + v * v > radius * radius:
            return CLEAR
        if cracked and (abs(u - v * 0.4) < 0.06 or abs(v + u * 0.8 - 0.2) < 0.05 and u > 0):
            return (30, 30, 30, 255)
        return shade((128, 126, 120), int(-40 * (u + v)))
    return pixel


def seeker(x, y):
    u = (x + 0.5) / SIZE * 2.0 - 1.0
    v = (y + 0.5) / SIZE * 2.0 - 1.0
    # A golden lens with a handle to the bottom right.
    r2 = (u + 0.15) ** 2 + (v + 0.15) ** 2
    if 0.3 <= r2 <= 0.45:
        return (232, 186, 70, 255)
    if r2 < 0.3:
        return (200, 230, 250, 255) if (u + 0.35) ** 2 + (v + 0.35) ** 2 > 0.03 else (255, 255, 255, 255)
    if 0.3 < u < 0.85 and 0.3 < v < 0.85 and abs(u - v) < 0.14:
        return (150, 100, 40, 255)
    return CLEAR


def lantern(x, y):
    u = (x + 0.5) / 56 * 2.0 - 1.0
    v = (y + 0.5) / 56 * 2.0 - 1.0
    if abs(u) < 0.15 and -0.95 < v < -0.7:
        return (150, 110, 40, 255)
    if abs(u) < 0.55 and -0.7 <= v <= 0.75:
        if abs(u) < 0.38 and -0.5 < v < 0.55:
            return (255, 214, 110, 255)
        return (180, 130, 50, 255)
    if abs(u) < 0.65 and 0.75 < v < 0.9:
        return (120, 80, 30, 255)
    return CLEAR


def scroll(x, y):
    u = (x + 0.5) / 56 * 2.0 - 1.0
    v = (y + 0.5) / 56 * 2.0 - 1.0
    if abs(v) < 0.45 and abs(u) < 0.7:
        if (u - 0.2) ** 2 + (v - 0.1) ** 2 < 0.03:
            return (170, 20, 30, 255)
        return (236, 222, 180, 255) if int((v + 1) * 12) % 3 else (200, 184, 140, 255)
    if abs(v) < 0.55 and 0.7 <= abs(u) < 0.85:
        return (150, 110, 60, 255)
    return CLEAR


BAR_WIDTH = 168
BAR_HEIGHT = 28
BAR_ICON = 24
GOLD = (214, 170, 60, 255)


def bar_slot(x, y):
    return (30, 22, 18, 255)


def bar_fill(colour):
    """The filling: the colour, lighter along the top edge."""
    def pixel(x, y):
        return shade(colour, int(40 - 80 * y / BAR_HEIGHT))
    return pixel


def bar_frame(icon):
    """The golden frame, with the gem picture icon(x, y) (44 x 44) shrunk into
    the left end, where the filling does not reach."""
    def pixel(x, y):
        edge = min(x, y, BAR_WIDTH - 1 - x, BAR_HEIGHT - 1 - y)
        if edge < 2 or x == BAR_ICON + 4 or x == BAR_ICON + 5:
            return GOLD
        if 2 <= x < 2 + BAR_ICON and 2 <= y < 2 + BAR_ICON:
            return icon((x - 2) * SIZE // BAR_ICON, (y - 2) * SIZE // BAR_ICON)
        return CLEAR
    return pixel


def main():
    write("gt_felt.png", 460, 372, felt)
    write("gt_ruby.png", SIZE, SIZE, gem(rhombus, (200, 30, 50)))
    write("gt_emerald.png", SIZE, SIZE, gem(octagon, (30, 170, 80)))
    write("gt_sapphire.png", SIZE, SIZE, gem(disc, (40, 80, 210)))
    write("gt_topaz.png", SIZE, SIZE, gem(triangle, (240, 190, 30)))
    write("gt_keg.png", SIZE, SIZE, keg)
    write("gt_rock.png", SIZE, SIZE, rock(False))
    write("gt_rock_cracked.png", SIZE, SIZE, rock(True))
    write("gt_seeker.png", SIZE, SIZE, seeker)
    write("gt_lantern.png", 56, 56, lantern)
    write("gt_scroll.png", 56, 56, scroll)
    write("gt_power_slot.png", BAR_WIDTH, BAR_HEIGHT, bar_slot)
    write("gt_power_ruby.png", BAR_WIDTH, BAR_HEIGHT, bar_fill((200, 30, 50)))
    write("gt_power_sapphire.png", BAR_WIDTH, BAR_HEIGHT, bar_fill((40, 80, 210)))
    write("gt_power_ruby_frame.png", BAR_WIDTH, BAR_HEIGHT, bar_frame(gem(rhombus, (200, 30, 50))))
    write("gt_power_sapphire_frame.png", BAR_WIDTH, BAR_HEIGHT, bar_frame(gem(disc, (40, 80, 210))))


if __name__ == "__main__":
    main()
