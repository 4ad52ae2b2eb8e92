#!/usr/bin/env python3
"""Writes the pictures of the demo's achievement banner: the banner's ground,
a dark plate with a gold edge (demo/Game/achievement_banner.png, 400 x 88),
and the icon of the "Finished" achievement, a gold star on a blue disc
(demo/Game/achievement_finished.png, 64 x 64, on a transparent ground), and
the gate's trophy board, the same star on a wooden plaque with a gold edge
(demo/Game/trophy_board.png, 80 x 80).
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import math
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
GOLD = (250, 200, 60, 255)


def banner(x, y):
    # A plate with rounded corners (radius 12), a 3-pixel gold edge.
    width, height, radius = 400, 88, 12
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    distance = math.hypot(x - cx, y - cy)
    if distance > radius:
        return CLEAR
    edge = min(x, y, width - 1 - x, height - 1 - y)
    if distance > radius - 3 or edge < 3:
        return GOLD
    return (28, 30, 44, 235)


def star_points():
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = 24 if i % 2 == 0 else 10
        points.append((32 + r * math.cos(angle), 33 + r * math.sin(angle)))
    return points


STAR = star_points()


def inside(px, py, polygon):
    # Even-odd rule.
    result = False
    j = len(polygon) - 1
    for i, (xi, yi) in enumerate(polygon):
        xj, yj = polygon[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def icon(x, y):
    if inside(x + 0.5, y + 0.5, STAR):
        return GOLD
    if (x - 31.5) ** 2 + (y - 31.5) ** 2 < 31 ** 2:
        return (40, 70, 140, 255)
    return CLEAR


def board(x, y):
    # A plaque with rounded corners (radius 10), a 3-pixel gold edge, the star
    # in the middle (the icon's star moved by 8 pixels).
    size, radius = 80, 10
    cx = min(max(x, radius), size - 1 - radius)
    cy = min(max(y, radius), size - 1 - radius)
    distance = math.hypot(x - cx, y - cy)
    if distance > radius:
        return CLEAR
    edge = min(x, y, size - 1 - x, size - 1 - y)
    if distance > radius - 3 or edge < 3:
        return GOLD
    if inside(x - 8 + 0.5, y - 8 + 0.5, STAR):
        return GOLD
    return (120, 72, 36, 255)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("achievement_banner.png", 400, 88, banner),
                                       ("achievement_finished.png", 64, 64, icon),
                                       ("trophy_board.png", 80, 80, board)):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
