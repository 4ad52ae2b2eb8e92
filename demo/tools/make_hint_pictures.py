#!/usr/bin/env python3
"""Writes the pictures of the HUD's hint button and its helpers: the button
(demo/Game/hint_button.png, 72 x 72, a lantern's glass on a dark disc), its
charge bar (hint_charge.png, 72 x 8), the compass's dial (compass_face.png,
64 x 64) and arrow (compass_arrow.png, 10 x 48, tip up), and the spark that
flies to a hinted object and glimmers on objects (hint_spark.png, 32 x 32),
and the ring that pulses around the hinted object once the spark is there
(hint_ring.png, 96 x 96: a golden band between two dark rims, so that it
shows on light and on dark pictures alike).
Flat shapes, every pixel fully opaque or fully clear. Needs only the
standard library; run it again after changing a colour.
"""
import math
import os

from pngfile import RGBA, png

CLEAR = (0, 0, 0, 0)
RIM = (70, 52, 30, 255)
DISC = (34, 30, 40, 255)
GLASS = (250, 214, 96, 255)
GLASS_LIGHT = (255, 244, 190, 255)
IRON = (40, 40, 48, 255)
CHARGE = (120, 200, 110, 255)
NEEDLE = (200, 50, 40, 255)
SPARK = (255, 236, 120, 255)


def button(x, y):
    d = math.hypot(x - 35.5, y - 35.5)
    if d > 35:
        return CLEAR
    if d > 31:
        return RIM
    # The lantern: a cap, a glass with a bright core, a foot.
    if 26 <= x <= 45 and 12 <= y <= 16:
        return IRON
    if 24 <= x <= 47 and 17 <= y <= 50:
        if math.hypot(x - 35.5, y - 33) <= 6:
            return GLASS_LIGHT
        return GLASS
    if 22 <= x <= 49 and 51 <= y <= 55:
        return IRON
    return DISC


def charge(x, y):
    if y in (0, 7) or x in (0, 71):
        return RIM
    return CHARGE


def face(x, y):
    d = math.hypot(x - 31.5, y - 31.5)
    if d > 31:
        return CLEAR
    if d > 28:
        return RIM
    if d < 3:
        return IRON
    return DISC


def arrow(x, y):
    # A needle whose tip is at the top: it widens to the middle, then a tail.
    if y < 24:
        half = y * 5.0 / 24.0
        return NEEDLE if abs(x - 4.5) <= half else CLEAR
    return IRON if abs(x - 4.5) <= 1.5 else CLEAR


def spark(x, y):
    dx, dy = abs(x - 15.5), abs(y - 15.5)
    if math.hypot(dx, dy) <= 6 or (dx <= 1.5 and dy <= 15) or (dy <= 1.5 and dx <= 15):
        return SPARK
    return CLEAR


def ring(x, y):
    d = math.hypot(x - 47.5, y - 47.5)
    if d > 47 or d < 33:
        return CLEAR
    if d > 44 or d < 36:
        return IRON
    return SPARK


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    game = os.path.join(here, "..", "Game")
    for name, width, height, pixel in (
        ("hint_button.png", 72, 72, button),
        ("hint_charge.png", 72, 8, charge),
        ("compass_face.png", 64, 64, face),
        ("compass_arrow.png", 10, 48, arrow),
        ("hint_spark.png", 32, 32, spark),
        ("hint_ring.png", 96, 96, ring),
    ):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel, RGBA))


if __name__ == "__main__":
    main()
