"""Draws the token wing's star map pictures: the night sky with the links
between its stars, a plain star, the
gold gate star, the glow of a visited star, the comet token, the two trail
strips (walked and closed) and the plaque. Run from the repository root:
python3 demo/tools/make_star_map.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")


def in_star(cx, cy, r, x, y, points=5):
    """Inside a five-pointed star of radius r round (cx, cy), a point up."""
    d = math.hypot(x - cx, y - cy)
    a = math.atan2(y - cy, x - cx)
    k = (math.cos(points * (a + math.pi / 2)) + 1) / 2
    return d <= r * (0.45 + 0.55 * k ** 3)


def star(colour):
    return lambda x, y: (*colour, 255) if in_star(31.5, 31.5, 28, x, y) else (0, 0, 0, 0)


def glow(x, y):
    return (255, 240, 150, int(max(0.0, 1 - math.hypot(x - 31.5, y - 31.5) / 32) * 220))


def comet(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    if d < 14:
        return (255, 250, 220, 255)
    return (255, 200, 80, 140) if d < 19 else (0, 0, 0, 0)


def plaque(x, y):
    if x < 3 or y < 3 or x > 156 or y > 46:
        return (210, 190, 120, 255)
    return (240, 220, 140, 255) if in_star(80, 25, 18, x, y) else (40, 40, 80, 255)


# The stars' places on the night sky (token_wing.kelmmap: each star's
# position, its middle, in the star map at the sky's corner) and the links
# between them that the comet may fly along.
STARS = {"1": (30, 100), "2": (30, 30), "3": (130, 20), "4": (230, 30), "5": (130, 75), "gate": (230, 100)}
LINKS = [("1", "2"), ("1", "5"), ("2", "3"), ("2", "5"), ("3", "4"), ("4", "5"), ("4", "gate"), ("5", "gate")]


def near_link(x, y, width):
    for a, b in LINKS:
        (ax, ay), (bx, by) = STARS[a], STARS[b]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
        if math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2.0:
            return True
    return False


def night(x, y):
    # The sky with the links drawn as pale dotted lines.
    px, py = x + 0.5, y + 0.5
    if near_link(px, py, 3.0) and (int(px) // 4 + int(py) // 4) % 2 == 0:
        return (120, 130, 190, 255)
    if near_link(px, py, 1.5):
        return (80, 88, 150, 245)
    return (18, 20, 48, 235)


def main():
    pictures = [
        ("tk_star.png", 64, 64, star((200, 200, 230))),
        ("tk_star_gate.png", 64, 64, star((230, 170, 60))),
        ("tk_star_lit.png", 64, 64, glow),
        ("tk_comet.png", 40, 40, comet),
        ("tk_trail.png", 16, 8, lambda x, y: (250, 220, 110, 230)),
        ("tk_trail_closed.png", 16, 8, lambda x, y: (90, 60, 80, 200)),
        ("tk_night.png", 260, 130, night),
        ("tk_plaque_stars.png", 160, 50, plaque),
    ]
    for name, width, height, pixel in pictures:
        write_png(os.path.join(OUT, name), width, height, pixel)


if __name__ == "__main__":
    main()
