#!/usr/bin/env python3
"""Writes the pictures of the rotation wing's crossing rings
(demo/Game/rotation_wing.kelmmap): the table they lie on
(crossing_table.png, 600 x 400, dark wood with a brass rim), the track of one
ring (crossing_track.png, 212 x 212, a groove of radius 90 round the centre)
and its two kinds of piece (crossing_yellow.png, crossing_blue.png, 32 x 32
discs; drawn added to what lies below, so their ground is black).
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import math
import os

from pngfile import RGBA, png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")


def save(name, width, height, pixel):
    with open(os.path.join(GAME, name), "wb") as out:
        out.write(png(width, height, pixel, RGBA))


def table(x, y):
    if x < 6 or y < 6 or x >= 594 or y >= 394:
        return (170, 130, 60, 255)
    grain = 30 + int(6 * math.sin(y / 7.0 + math.sin(x / 40.0)))
    return (grain + 14, grain, grain - 8, 255)


def track(x, y):
    r = math.hypot(x - 106, y - 106)
    if abs(r - 90) < 17:
        edge = abs(r - 90) > 15
        return (120, 100, 60, 255) if edge else (22, 18, 14, 200)
    return (0, 0, 0, 0)


def disc(colour):
    def pixel(x, y):
        r = math.hypot(x - 15.5, y - 15.5)
        if r > 15:
            return (0, 0, 0, 255)
        light = 1.0 - 0.5 * (r / 15.0)
        return tuple(int(c * light) for c in colour) + (255,)
    return pixel


save("crossing_table.png", 600, 400, table)
save("crossing_track.png", 212, 212, track)
save("crossing_yellow.png", 32, 32, disc((250, 210, 40)))
save("crossing_blue.png", 32, 32, disc((60, 130, 250)))
