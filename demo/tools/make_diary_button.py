#!/usr/bin/env python3
"""Writes the HUD diary button's pictures (demo/Game/): diary_up.png,
diary_over.png and diary_down.png, 120 x 48, opaque: a leather field with
a dark 3 pixel frame, an open notebook with lines of writing on both pages and a
red ribbon. Over is lighter; down is darker and pressed one pixel down.
Flat shapes without smoothing (the leather darkens row by row), so that a
screenshot can be compared with them pixel for pixel. Needs only the
standard library; run it again after changing it.
"""
import os

from pngfile import png

WIDTH, HEIGHT = 120, 48
LEATHER = (120, 72, 40)
RIM = (60, 34, 18)
FRAME = 3
LEFT_PAGE, RIGHT_PAGE = (236, 224, 196), (244, 234, 208)
WRITING, SPINE, RIBBON = (150, 130, 110), (90, 60, 40), (180, 30, 40)
# state: (light, shift down)
STATES = {"up": (1.0, 0), "over": (1.3, 0), "down": (0.75, 1)}


def pixel_of(light, shift):
    def pixel(x, y):
        if x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME:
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
        return tuple(min(255, int(c * shade)) for c in LEATHER)

    return pixel


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for state, (light, shift) in STATES.items():
        with open(os.path.join(game, f"diary_{state}.png"), "wb") as out:
            out.write(png(WIDTH, HEIGHT, pixel_of(light, shift)))


if __name__ == "__main__":
    main()
