#!/usr/bin/env python3
"""Writes the pictures of the gallery's memory wing (demo/Game/memory_*.png):
the wing's background (memory_wing.png, 1024 x 768, opaque), a green baize
table on a panelled wall; the back of a card (memory_card_back.png, 96 x 96,
opaque), a dark blue pattern with a gold rim; and four card faces
(memory_card_sun.png, _moon, _star, _leaf; 96 x 96, opaque), a pale card
with a plain coloured sign; and the nonogram panel (memory_nonogram.png,
300 x 264, opaque), dark wood with a 4 x 4 grid of pale cells, 44 px with a
pitch of 48 from (90, 64); and the gem home in a socket of the gem gate
(memory_gate_gem_home.png, 80 x 80, transparent around it), a cut gem alight
in the socket's hollow, which the solved gate shows in every socket. Needs
only the standard library.
"""
import math
import os

from pngfile import RGBA, png

WIDTH, HEIGHT = 1024, 768


def wing(x, y):
    # The baize table: 560 x 300 from (232, 250).
    if 232 <= x < 792 and 250 <= y < 550:
        if x < 244 or y < 262 or x >= 780 or y >= 538:
            return (96, 62, 34)  # the table's wooden rim
        return (40, 110, 60) if (x + y) % 6 else (36, 102, 56)
    if y >= 620:
        return (120, 92, 66) if ((x // 80) + (y // 40)) % 2 else (108, 82, 58)
    # Panelled wall: 128 wide panels with a darker frame.
    if x % 128 < 6 or y % 200 < 6:
        return (120, 96, 80)
    return (168, 140, 118)


def rim(x, y):
    return x < 4 or y < 4 or x >= 92 or y >= 92


def back(x, y):
    if rim(x, y):
        return (200, 160, 60)
    return (40, 50, 110) if ((x // 8) + (y // 8)) % 2 else (30, 38, 90)


def face(sign):
    def pixel(x, y):
        if rim(x, y):
            return (200, 160, 60)
        if sign(x - 48, y - 48):
            return {"sun": (230, 170, 30), "moon": (90, 110, 200), "star": (200, 50, 60),
                    "leaf": (40, 150, 60)}[pixel.name]
        return (244, 238, 224)
    return pixel


def sun(dx, dy):
    return dx * dx + dy * dy < 26 * 26


def moon(dx, dy):
    return dx * dx + dy * dy < 28 * 28 and (dx - 12) ** 2 + (dy + 6) ** 2 > 24 * 24


def star(dx, dy):
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    return r < 16 + 14 * abs(math.cos(2.5 * angle))


def leaf(dx, dy):
    return (dx / 18.0) ** 2 + (dy / 32.0) ** 2 < 1.0 or (abs(dx) < 2 and 0 < dy < 40)


def nonogram(x, y):
    cx, cy = x - 90, y - 64
    if 0 <= cx < 192 and 0 <= cy < 192:
        if cx % 48 < 44 and cy % 48 < 44:
            return (226, 214, 186)
        return (70, 46, 28)
    if x < 4 or y < 4 or x >= 296 or y >= 260:
        return (150, 110, 50)
    return (84, 56, 34)


def gem_home(x, y):
    # A round cut gem of radius 24 at the middle: a light table, a ring of
    # facets, a gold rim, a faint glow around it.
    cx, cy = x + 0.5 - 40, y + 0.5 - 40
    r = math.hypot(cx, cy)
    if r <= 10:
        return (255, 246, 214, 255)
    if r <= 22:
        facet = int((math.atan2(cy, cx) + math.pi) / (math.pi / 4)) % 2
        return (246, 206, 110, 255) if facet else (214, 160, 62, 255)
    if r <= 24:
        return (150, 100, 36, 255)
    if r <= 30:
        return (255, 220, 140, int(120 * (30 - r) / 6))
    return (0, 0, 0, 0)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    pictures = [("memory_wing.png", WIDTH, HEIGHT, wing), ("memory_card_back.png", 96, 96, back)]
    pictures.append(("memory_nonogram.png", 300, 264, nonogram))
    for name, sign in [("sun", sun), ("moon", moon), ("star", star), ("leaf", leaf)]:
        pixel = face(sign)
        pixel.name = name
        pictures.append(("memory_card_%s.png" % name, 96, 96, pixel))
    for name, width, height, pixel in pictures:
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))
    with open(os.path.join(game, "memory_gate_gem_home.png"), "wb") as out:
        out.write(png(80, 80, gem_home, RGBA))


if __name__ == "__main__":
    main()
