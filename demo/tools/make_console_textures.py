#!/usr/bin/env python3
"""Writes the two plain textures the developer console draws with
(demo/Game/D_blacktex.png behind its lines, A_whitetex.png behind its input
line): opaque 8 x 8 fields of black and of white; the console tints them with
its own colours and stretches them. Needs only the standard library.
"""
import os

from pngfile import encode_png

SIZE = 8
TEXTURES = {"D_blacktex.png": (0, 0, 0), "A_whitetex.png": (255, 255, 255)}


def png(colour):
    rows = bytearray()
    for _ in range(SIZE):
        rows.append(0)  # no filter
        rows.extend(bytes(colour) * SIZE)
    return encode_png(SIZE, SIZE, 2, rows)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, colour in TEXTURES.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(colour))


if __name__ == "__main__":
    main()
