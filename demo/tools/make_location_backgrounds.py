#!/usr/bin/env python3
"""Writes the backgrounds of the two small locations beside the hall
(demo/Game/gate.png, demo/Game/tower.png): 1024 x 768 opaque pictures of
flat shapes. The gate is a panelled wall with a window and a bookcase, the
tower a sky over a lawn with a sun, a path and a tree. Needs only the
standard library; run it again after changing a colour.
"""
import os
import struct
import zlib

WIDTH, HEIGHT = 1024, 768


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixel):
    """An 8-bit RGB picture; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def inside(x, y, left, top, width, height):
    return left <= x < left + width and top <= y < top + height


BOOK_COLOURS = [(150, 40, 40), (40, 90, 140), (200, 160, 60), (60, 120, 70), (110, 60, 130)]


def gate(x, y):
    # Window: a pale sky behind a dark frame and a cross bar.
    if inside(x, y, 120, 140, 260, 300):
        if not inside(x, y, 132, 152, 236, 276) or abs(x - 250) < 6 or abs(y - 290) < 6:
            return (60, 38, 22)
        return (170, 200, 230)
    # Bookcase: a dark case with three shelves of books.
    if inside(x, y, 560, 120, 360, 480):
        shelf = (y - 120) // 160
        book_top = 120 + shelf * 160 + 40
        if inside(x, y, 580, book_top, 320, 108):
            return BOOK_COLOURS[((x - 580) // 32 + shelf) % len(BOOK_COLOURS)]
        return (70, 44, 26)
    # Floor boards below the skirting.
    if y >= 640:
        return (120, 80, 45) if (x // 128 + (y - 640) // 32) % 2 else (105, 70, 40)
    if y >= 620:
        return (60, 38, 22)
    # Panelled wall.
    return (150, 110, 70) if (x // 128) % 2 else (140, 102, 64)


def tower(x, y):
    # Sun.
    if (x - 820) ** 2 + (y - 130) ** 2 < 60 ** 2:
        return (250, 220, 90)
    # Tree: a round crown on a trunk.
    if (x - 240) ** 2 + (y - 300) ** 2 < 120 ** 2:
        return (40, 110, 50)
    if inside(x, y, 225, 400, 30, 160):
        return (100, 65, 35)
    if y >= 480:
        # A gravel path narrowing towards the horizon across the lawn.
        half = 40 + (y - 480) * 200 // 288
        if abs(x - 620) < half:
            return (200, 190, 160)
        return (90, 170, 70) if ((y - 480) // 48) % 2 else (80, 160, 64)
    # Sky, lighter towards the horizon.
    return (110 + y // 8, 170 + y // 12, 235)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, pixel in (("gate.png", gate), ("tower.png", tower)):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(pixel))


if __name__ == "__main__":
    main()
