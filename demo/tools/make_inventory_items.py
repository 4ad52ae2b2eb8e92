#!/usr/bin/env python3
"""Writes the pictures of the demo's items: the hall's key (demo/Game/key.png,
48 x 48), one part of the three-part gem (gem_part.png, 40 x 40) and the gem
made whole (gem_whole.png, 56 x 56). Flat shapes on a transparent ground;
needs only the standard library; run it again after changing a colour.
"""
import os

from pngfile import encode_png


def png(width, height, pixel):
    """An 8-bit RGBA picture; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 6, rows)


CLEAR = (0, 0, 0, 0)
BRASS = (214, 170, 70, 255)
DARK_BRASS = (150, 112, 40, 255)


def key(x, y):
    # A ring bow, a shaft and two bits.
    cx, cy = 14, 24
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if 36 <= d2 < 110:
        return BRASS
    if 22 <= x < 44 and 21 <= y < 27:
        return BRASS
    if (34 <= x < 37 or 40 <= x < 43) and 27 <= y < 34:
        return DARK_BRASS
    return CLEAR


def gem_part(x, y):
    # A triangular shard, lighter towards its point.
    if y >= 4 and abs(x - 20) * 36 <= (y - 4) * 18 and y < 36:
        shade = 120 + (36 - y) * 3
        return (60, shade, 220, 255)
    return CLEAR


def gem_whole(x, y):
    # A diamond made of three shards.
    if abs(x - 28) + abs(y - 28) < 26:
        third = 0 if x < 20 else (1 if x < 36 else 2)
        return [(70, 170, 240, 255), (110, 210, 255, 255), (50, 130, 210, 255)][third]
    return CLEAR


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, size, pixel in (("key.png", (48, 48), key), ("gem_part.png", (40, 40), gem_part),
                              ("gem_whole.png", (56, 56), gem_whole)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(size[0], size[1], pixel))


if __name__ == "__main__":
    main()
