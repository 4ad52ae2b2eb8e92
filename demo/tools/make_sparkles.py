#!/usr/bin/env python3
"""Writes the hall's sparkles: the particle picture (demo/Game/sparkle.png, a
16 x 16 white star whose alpha falls off from the centre), the hall's
background (demo/Game/hall.png, 1024 x 768 of one dark colour) and the
compiled effect (demo/Game/sparkles.tarvoeffect), and the swap wing's tile
sparkles (demo/Game/tile_sparkles.tarvoeffect: the same star over a tile's
TILE_FIELD, fewer a second, the marks of a pick on its tile boards). Needs
only the standard library; run it again after changing a value.

The effect has one emitter: a filled rectangle of FIELD units around the
effect object's origin, additive, FREQUENCY particles a second for ever, each
living 0.6 to 1.2 s, drifting outwards at SPEED at most, 6 to 14 units wide
and fading in and out by an alpha curve. A particle therefore never leaves
the rectangle grown by SPEED x 1.2 + 7 units on every side.

Compiled effect layout (little-endian; string = uint32 count and bytes):
marker 0xFFFF3701, offset start time, gen-map size (2 floats), gen-map name,
emitter count, then per emitter the texture, a 108-byte fixed block and the
parameter records size, gravity, dump force, rotation speed, colour (values,
three flags and a pad byte, a curve mask and one curve record per set bit).
"""
import math
import os
import struct

from pngfile import encode_png

FIELD = (240.0, 140.0)
FREQUENCY = 40.0
TILE_FIELD = (48.0, 48.0)
TILE_FREQUENCY = 16.0
SPEED = 4.0
BACKGROUND = (18, 22, 44)
GOLD = (1.0, 0.85, 0.45, 1.0)


def png(width, height, colour_type, rows):
    return encode_png(width, height, colour_type, rows)


def sparkle():
    size = 16
    rows = bytearray()
    centre = (size - 1) / 2.0
    for y in range(size):
        rows.append(0)
        for x in range(size):
            dx, dy = abs(x - centre), abs(y - centre)
            glow = max(0.0, 1.0 - math.hypot(dx, dy) / centre)
            ray = max(0.0, 1.0 - min(dx, dy) / 1.2) * max(0.0, 1.0 - max(dx, dy) / (centre + 0.5))
            alpha = min(1.0, glow * glow + ray)
            rows.extend((255, 255, 255, int(round(alpha * 255))))
    return png(size, size, 6, rows)


def background():
    width, height = 1024, 768
    row = bytes([0]) + bytes(BACKGROUND) * width
    return png(width, height, 2, row * height)


def text(value):
    data = value.encode()
    return struct.pack("<I", len(data)) + data


def curve(name, samples, knots):
    ys = [k[1] for k in knots]
    body = text(name) + struct.pack("<i4fi", samples, knots[0][0], knots[-1][0], min(ys), max(ys), len(knots))
    body += b"".join(struct.pack("<2f", *k) for k in knots)
    return struct.pack("<ii", 1, len(body)) + body


def flags(use_curve, use_random, proportional):
    return bytes([int(use_curve), int(use_random), int(proportional), 0])


def effect(field=FIELD, frequency=FREQUENCY):
    fixed = struct.pack("<3f", SPEED / 2, 0.0, SPEED) + bytes([1, 0, 0, 0])  # initial speed, random
    fixed += struct.pack("<3f", 0.0, 0.0, 0.0) + bytes([0, 0, 0, 0])  # initial direction
    fixed += struct.pack("<3f", 0.0, 0.0, 0.0) + bytes([0, 0, 0, 0])  # position, rotation, world space
    fixed += struct.pack("<4i", 2, 0, 4, 200)  # additive, outside, rectangle, max particles
    fixed += struct.pack("<3f", frequency, 0.0, 0.0) + bytes([0, 0, 0, 0])  # for ever, filled
    fixed += struct.pack("<2f", *field)
    fixed += struct.pack("<3f", 0.9, 0.6, 1.2) + bytes([1, 0, 0, 0])  # life time, random
    fixed += bytes([1, 0, 0, 0])  # per axis
    assert len(fixed) == 108
    record = text("sparkle.png") + fixed
    # Size: 6 to 14, one random factor for both sides, pulsing by a curve on both axes.
    pulse = curve("Sparkle pulse", 10, [(0.0, 0.4), (0.5, 1.0), (1.0, 0.3)])
    record += struct.pack("<6f", 10, 10, 6, 6, 14, 14) + flags(1, 1, 1) + struct.pack("<i", 3) + pulse + pulse
    record += struct.pack("<6f", 0, 0, 0, 0, 0, 0) + flags(0, 0, 0) + struct.pack("<i", 0)  # gravity
    record += struct.pack("<6f", 0, 0, 0, 0, 0, 0) + flags(0, 0, 0) + struct.pack("<i", 0)  # dump force
    record += struct.pack("<3f", 0, -2, 2) + flags(0, 1, 0) + struct.pack("<i", 0)  # rotation speed
    fade = curve("Sparkle fade", 10, [(0.0, 0.0), (0.25, 1.0), (1.0, 0.0)])
    record += struct.pack("<12f", *(GOLD * 3)) + flags(1, 0, 0) + struct.pack("<i", 8) + fade
    header = struct.pack("<If2f", 0xFFFF3701, 0.0, 0.0, 0.0) + text("") + struct.pack("<I", 1)
    return header + record


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, data in (("sparkle.png", sparkle()), ("hall.png", background()), ("sparkles.tarvoeffect", effect()),
                       ("tile_sparkles.tarvoeffect", effect(TILE_FIELD, TILE_FREQUENCY))):
        with open(os.path.join(game, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
