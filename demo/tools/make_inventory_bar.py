#!/usr/bin/env python3
"""Writes the HUD's inventory bar (demo/Game/inventory_bar.png, 620 x 84,
opaque): a plank of dark wood with a lit top edge and a shaded bottom edge,
bevelled brass-coloured rims, and seven sunken slot wells, one under each of
the bar's first seven slots (64 x 64 around 42:42, 132:42, ... 90 apart: the
wells are the slot frames, which stay put while a full row slides by whole
slots). The wells' fields are dark enough that the slot's light counter
("2/3"), drawn at a well's bottom right, reads over it without a patch of
its own.
Needs only the standard library; every run writes the same files.
"""
import math
import os

from pngfile import encode_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

WIDTH, HEIGHT = 620, 84
RIM = 4
SLOT, FIRST, DISTANCE, COUNT = 64, 42, 90, 7


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def wood(x, y):
    """Dark walnut: a vertical light-to-shade gradient with soft grain."""
    t = y / (HEIGHT - 1)
    base = mix((120, 78, 44), (62, 38, 20), t)
    grain = 0.5 + 0.5 * math.sin(x * 0.045 + 6.0 * math.sin(y * 0.11 + x * 0.004))
    shade = 0.86 + 0.14 * grain
    return tuple(min(255, int(c * shade)) for c in base)


def rim(x, y):
    """Brass rim: lit on the top and left, shaded on the bottom and right."""
    lit = y < RIM or x < RIM
    return (214, 176, 96) if lit else (122, 92, 44)


def well(x, y, left, top):
    """A sunken well: a dark shadow on its top and left inner edges, a lit lip
    on the bottom and right, and a deep gradient field, darkest at its rim."""
    u, v = x - left, y - top
    if u < 2 or v < 2:
        return (34, 22, 12)
    if u >= SLOT - 2 or v >= SLOT - 2:
        return (168, 128, 72)
    d = math.hypot(u - SLOT / 2, v - SLOT / 2) / (SLOT / 2)
    return mix((92, 66, 42), (48, 32, 20), min(1.0, d))


def bar_png():
    rows = bytearray()
    wells = [(FIRST + i * DISTANCE - SLOT // 2, FIRST - SLOT // 2) for i in range(COUNT)]
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            if x < RIM or y < RIM or x >= WIDTH - RIM or y >= HEIGHT - RIM:
                rows.extend(rim(x, y))
                continue
            inside = next(((l, t) for l, t in wells if l <= x < l + SLOT and t <= y < t + SLOT), None)
            rows.extend(well(x, y, *inside) if inside else wood(x, y))
    return encode_png(WIDTH, HEIGHT, 2, rows)


def main():
    with open(os.path.join(GAME, "inventory_bar.png"), "wb") as out:
        out.write(bar_png())


if __name__ == "__main__":
    main()
