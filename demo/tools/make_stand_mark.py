#!/usr/bin/env python3
"""The mark a stand or plaque shows once its puzzle is done (solved or
skipped): stand_done.png, 24 x 24, a gold disc with a dark rim and a white
tick. Each stand of the demo holds it hidden at its top right corner; its
puzzle's "OnFinished" shows it."""
import math
import os

from pngfile import RGBA, png


def pixel(x, y):
    cx, cy = x + 0.5 - 12, y + 0.5 - 12
    r = math.hypot(cx, cy)
    if r > 11.5:
        return (0, 0, 0, 0)
    if r > 10:
        return (70, 45, 10, 255)
    # The tick: two strokes, from (6, 12) down to (10, 16), then up to (18, 7).
    def near(ax, ay, bx, by):
        px, py = x + 0.5, y + 0.5
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) <= 1.7
    if near(6, 12, 10, 16) or near(10, 16, 18, 7):
        return (255, 255, 255, 255)
    return (214, 164, 40, 255)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game", "stand_done.png")
    with open(out, "wb") as f:
        f.write(png(24, 24, pixel, RGBA))


if __name__ == "__main__":
    main()
