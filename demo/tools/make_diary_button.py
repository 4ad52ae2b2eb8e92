#!/usr/bin/env python3
"""Writes the HUD diary button's pictures (demo/Game/): diary_up.png,
diary_over.png and diary_down.png, 120 x 48 RGBA: a rounded leather strip
with a dark rim, an open notebook with lines of writing on both pages and a
red ribbon. Over is lighter; down is darker and pressed one pixel down.
Needs only the standard library; run it again after changing it.
"""
import os

from pngfile import rgba_png

WIDTH, HEIGHT = 120, 48
LEATHER = (120, 72, 40)
RIM = (60, 34, 18, 255)
LEFT_PAGE, RIGHT_PAGE = (236, 224, 196, 255), (244, 234, 208, 255)
WRITING, SPINE, RIBBON = (150, 130, 110, 255), (90, 60, 40, 255), (180, 30, 40, 255)
# state: (light, shift down)
STATES = {"up": (1.0, 0), "over": (1.3, 0), "down": (0.75, 1)}


def inside_rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel_of(light, shift):
    def pixel(x, y):
        fx, fy = x + 0.5, y + 0.5
        if not inside_rounded(fx, fy, 1, 1, WIDTH - 1, HEIGHT - 1, 10):
            return (0, 0, 0, 0)
        if not inside_rounded(fx, fy, 3, 3, WIDTH - 3, HEIGHT - 3, 8):
            return RIM
        yy = y - shift
        # The ribbon hangs over the right page and ends in a notch.
        if 80 <= x <= 84 and 8 <= yy <= 44 and not (yy > 40 and abs(x - 82) < yy - 40):
            return RIBBON
        if 59 <= x <= 60 and 9 <= yy <= 39:
            return SPINE
        if 22 <= x <= 98:
            bend = 1 - abs(x - 60) / 38.0
            top = 10 + int(3 * bend)
            if top <= yy <= 38 - int(2 * bend):
                if (yy - top) % 6 == 4 and (26 <= x <= 55 or 65 <= x <= 94):
                    return WRITING
                return LEFT_PAGE if x < 60 else RIGHT_PAGE
        shade = (1.0 - 0.25 * y / HEIGHT) * light
        return tuple(min(255, int(c * shade)) for c in LEATHER) + (255,)

    return pixel


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for state, (light, shift) in STATES.items():
        with open(os.path.join(game, f"diary_{state}.png"), "wb") as out:
            out.write(rgba_png(WIDTH, HEIGHT, pixel_of(light, shift)))


if __name__ == "__main__":
    main()
