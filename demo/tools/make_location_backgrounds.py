#!/usr/bin/env python3
"""Writes the backgrounds of the two small locations beside the hall
(demo/Game/gate.png, demo/Game/tower.png): 1024 x 768 opaque pictures of
flat shapes. The gate is the keep's outer wall of stone blocks under an
evening sky, with battlements, an arch over the door and grass at its foot;
the tower is the room at its top: grey stone, a narrow arched window with a
star and a plank floor. Needs only the standard library; run it again after
changing a colour.
"""
import os

from pngfile import encode_png

WIDTH, HEIGHT = 1024, 768


def png(pixel):
    """An 8-bit RGB picture; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            rows.extend(pixel(x, y))
    return encode_png(WIDTH, HEIGHT, 2, rows)


def inside(x, y, left, top, width, height):
    return left <= x < left + width and top <= y < top + height


def stone(x, y, top, light, dark, mortar):
    """Courses of stone blocks 96 x 48 from top on, every other course shifted."""
    course = (y - top) // 48
    shift = 48 if course % 2 else 0
    if (y - top) % 48 < 4 or (x + shift) % 96 < 4:
        return mortar
    return light if ((x + shift) // 96 + course) % 2 else dark


def gate(x, y):
    # The outer wall of the keep under an evening sky, with grass at its foot;
    # the door stands in the wall's middle under a stone arch.
    if y >= 640:
        return (70, 130, 60) if ((x // 64) + (y // 32)) % 2 else (62, 120, 54)
    if y < 160:
        # Sky with battlements along the wall's top.
        if y >= 112 and (x // 64) % 2 == 0:
            return stone(x, y, 112, (150, 140, 125), (138, 128, 114), (90, 84, 76))
        return (200 - y // 4, 150 + y // 4, 190 + y // 3)
    # The arch over the door (410:420, 120 x 200).
    if (x - 470) ** 2 + (y - 420) ** 2 < 90 ** 2 and y < 420:
        return (96, 88, 80)
    return stone(x, y, 160, (150, 140, 125), (138, 128, 114), (90, 84, 76))


def tower(x, y):
    # The room at the top of the tower: grey stone all round, a narrow arched
    # window with the night sky, and a plank floor where the chest stands.
    if y >= 600:
        return (110, 78, 50) if (x // 160 + (y - 600) // 42) % 2 else (98, 70, 44)
    if y >= 588:
        return (60, 56, 52)
    # The window: a slit with a round top.
    if inside(x, y, 460, 160, 80, 200) or ((x - 500) ** 2 + (y - 160) ** 2 < 40 ** 2):
        if (x - 380) ** 2 + (y - 210) ** 2 < 150 ** 2 and (x - 520) ** 2 + (y - 190) ** 2 < 14 ** 2:
            return (240, 240, 210)  # a star
        return (24, 30, 70)
    return stone(x, y, 0, (120, 120, 128), (108, 108, 116), (70, 70, 76))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, pixel in (("gate.png", gate), ("tower.png", tower)):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(pixel))


if __name__ == "__main__":
    main()
