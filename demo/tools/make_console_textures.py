#!/usr/bin/env python3
"""Writes the two plain textures the developer console draws with
(demo/Game/D_blacktex.png behind its lines, A_whitetex.png behind its input
line): opaque 8 x 8 fields of black and of white; the console tints them with
its own colours and stretches them. Needs only the standard library.
"""
import os
import struct
import zlib

SIZE = 8
TEXTURES = {"D_blacktex.png": (0, 0, 0), "A_whitetex.png": (255, 255, 255)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(colour):
    rows = bytearray()
    for _ in range(SIZE):
        rows.append(0)  # no filter
        rows.extend(bytes(colour) * SIZE)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, colour in TEXTURES.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(colour))


if __name__ == "__main__":
    main()
