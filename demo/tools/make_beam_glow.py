#!/usr/bin/env python3
"""Writes the glow along the beam board's rays: the compiled effect
(demo/Game/bw_beam_glow.tarvoeffect) and its generation map
(demo/Game/bw_beam_glow.bmp, every pixel set). The effect has one emitter
that spreads its particles over its generation map, FREQUENCY a second for
ever, each living 0.4 to 0.8 s with a little drift and the sparkle picture
in a pale violet; each beam segment stretches the map to its own length and
thickness, so the glow follows the ray. Needs only the standard library;
run it again after changing a value.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_sparkles import curve, flags, text  # noqa: E402
from make_study import hitmap_bmp  # noqa: E402

FREQUENCY = 40.0
SPEED = 3.0
VIOLET = (0.85, 0.7, 1.0, 1.0)
MAP = (32, 4)


def effect():
    fixed = struct.pack("<3f", SPEED / 2, 0.0, SPEED) + bytes([1, 0, 0, 0])  # initial speed, random
    fixed += struct.pack("<3f", 0.0, 0.0, 0.0) + bytes([0, 0, 0, 0])  # initial direction
    fixed += struct.pack("<3f", 0.0, 0.0, 0.0) + bytes([0, 0, 0, 0])  # position, rotation, local
    fixed += struct.pack("<4i", 2, 0, 5, 200)  # additive, outside, from the generation map, max particles
    fixed += struct.pack("<3f", FREQUENCY, 0.0, 0.0) + bytes([0, 0, 0, 0])  # for ever, filled
    fixed += struct.pack("<2f", 0.0, 0.0)
    fixed += struct.pack("<3f", 0.6, 0.4, 0.8) + bytes([1, 0, 0, 0])  # life time, random
    fixed += bytes([1, 0, 0, 0])  # per axis
    assert len(fixed) == 108
    record = text("sparkle.png") + fixed
    record += struct.pack("<6f", 8, 8, 5, 5, 10, 10) + flags(0, 1, 1) + struct.pack("<i", 0)  # size 5 to 10
    record += struct.pack("<6f", 0, 0, 0, 0, 0, 0) + flags(0, 0, 0) + struct.pack("<i", 0)  # gravity
    record += struct.pack("<6f", 0, 0, 0, 0, 0, 0) + flags(0, 0, 0) + struct.pack("<i", 0)  # dump force
    record += struct.pack("<3f", 0, -2, 2) + flags(0, 1, 0) + struct.pack("<i", 0)  # rotation speed
    fade = curve("Glow fade", 10, [(0.0, 0.0), (0.3, 1.0), (1.0, 0.0)])
    record += struct.pack("<12f", *(VIOLET * 3)) + flags(1, 0, 0) + struct.pack("<i", 8) + fade
    header = struct.pack("<If2f", 0xFFFF3701, 0.0, float(MAP[0]), float(MAP[1])) + text("") + struct.pack("<I", 1)
    return header + record


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    with open(os.path.join(game, "bw_beam_glow.tarvoeffect"), "wb") as out:
        out.write(effect())
    with open(os.path.join(game, "bw_beam_glow.bmp"), "wb") as out:
        out.write(hitmap_bmp(MAP[0], MAP[1], lambda x, y: True))


if __name__ == "__main__":
    main()
