#!/usr/bin/env python3
"""Writes the hall's window (demo/Game/window.png, 200 x 150, opaque): a
night sky with a moon and a few stars behind four panes in a wooden frame.
Needs only the standard library; run it again after changing a colour.
"""
import os

from pngfile import encode_png

WIDTH, HEIGHT = 200, 150
FRAME = 10  # the outer frame
BAR = 6  # the cross bars between the panes
STARS = ((30, 30), (70, 55), (150, 25), (165, 100), (40, 110), (120, 120), (95, 35))


def png(width, height, pixel):
    """An 8-bit RGBA picture; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 6, rows)


def window(x, y):
    on_frame = x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME
    on_bar = abs(x - WIDTH // 2) < BAR // 2 or abs(y - HEIGHT // 2) < BAR // 2
    if on_frame or on_bar:
        shade = 0.8 + 0.2 * ((x + y) % 7) / 6.0
        return (int(120 * shade), int(80 * shade), int(45 * shade), 255)
    if (x - 140) ** 2 + (y - 45) ** 2 <= 18 ** 2:  # the moon
        return (235, 230, 190, 255)
    for sx, sy in STARS:
        if abs(x - sx) + abs(y - sy) <= 1:
            return (220, 220, 240, 255)
    depth = y / HEIGHT  # the sky lightens towards the horizon
    return (int(20 + 30 * depth), int(30 + 40 * depth), int(70 + 60 * depth), 255)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    with open(os.path.join(game, "window.png"), "wb") as out:
        out.write(png(WIDTH, HEIGHT, window))


if __name__ == "__main__":
    main()
