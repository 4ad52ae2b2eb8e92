#!/usr/bin/env python3
"""Writes the pictures of the gate's sky and wall: the crow that flies across
the sky (demo/Game/crow.png, 48 x 24), the bell on the wall (bell.png,
64 x 72) and its rope (rope.png, 12 x 200). Flat shapes; every pixel is
either fully opaque or fully clear, so the pictures lie over the wall and
the sky without any blending in between. Needs only the standard library;
run it again after changing a colour.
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
FEATHER = (28, 26, 34, 255)
BEAK = (230, 170, 40, 255)
BRONZE = (184, 130, 48, 255)
BRONZE_DARK = (120, 80, 28, 255)
IRON = (40, 40, 48, 255)
HEMP = (170, 130, 80, 255)
HEMP_DARK = (120, 88, 50, 255)


def crow(x, y):
    # Flying to the right: a body, a head with a beak in front, a tail behind
    # and two wings raised in a wide V.
    if (x - 24) ** 2 / 11.0 ** 2 + (y - 16) ** 2 / 4.0 ** 2 <= 1.0:
        return FEATHER
    if (x - 37) ** 2 + (y - 13) ** 2 <= 4 ** 2:
        return FEATHER
    if 41 <= x < 47 and 12 <= y < 15 and y - 12 <= (47 - x) // 2:
        return BEAK
    if 4 <= x < 14 and abs(y - 16) <= (x - 4) // 3:
        return FEATHER
    # The wings: thick lines from the back up and out to both tips.
    for (x0, y0, x1, y1) in ((22, 14, 10, 2), (26, 14, 36, 1)):
        length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2
        t = max(0.0, min(1.0, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length2))
        px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
        if (x - px) ** 2 + (y - py) ** 2 <= (3.0 - 1.5 * t) ** 2:
            return FEATHER
    return CLEAR


def bell(x, y):
    # A ring to hang from at the top, a crown, a flared body, a lip and the
    # clapper below it.
    cx = 31.5
    if y < 10:
        return IRON if 6 <= (x - cx) ** 2 + (y - 6) ** 2 <= 25 else CLEAR
    if y < 16:
        return BRONZE_DARK if abs(x - cx) <= 10 else CLEAR
    if y < 56:
        half = 12 + (y - 16) * (y - 16) / 110.0
        if abs(x - cx) > half:
            return CLEAR
        return BRONZE_DARK if abs(x - cx) > half - 3 else BRONZE
    if y < 62:
        return BRONZE_DARK if abs(x - cx) <= 31 else CLEAR
    return IRON if (x - cx) ** 2 + (y - 64) ** 2 <= 6 ** 2 else CLEAR


def rope(x, y):
    # A twisted rope: light strands with dark seams slanting down.
    return HEMP_DARK if (x + y) % 8 < 2 else HEMP


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("crow.png", 48, 24, crow), ("bell.png", 64, 72, bell),
                                       ("rope.png", 12, 200, rope)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
