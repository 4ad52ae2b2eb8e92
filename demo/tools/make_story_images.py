#!/usr/bin/env python3
"""Writes the pictures of the intro's story, a short cutscene (demo/Game/):
story.png, the opaque 1024 x 768 night picture the story shows over the whole
screen (flat shapes: sky, sea, the lighthouse with its lamp and beam, as its
words say: "The lamp guides the ships home."), story_dark.png, the same night
with the lamp gone dark (its lamp room unlit glass, no beam) for the new
game's story ("The lamp has gone dark. Light it again."), and the
two buttons, story_*.png (the intro's button that plays the story: a play
triangle) and skip_*.png (the story's skip button: two triangles), 120 x 48
fields with a 4 pixel frame, one colour pair per state. Flat shapes without
smoothing, so that a screenshot can be compared with them pixel for pixel.
Needs only the standard library; run it again after changing one.
"""
import os

from pngfile import encode_png

WIDTH, HEIGHT = 1024, 768
BUTTON_WIDTH, BUTTON_HEIGHT, FRAME = 120, 48, 4

# state: (field, frame, mark) as RGB
STORY_STATES = {
    "up": ((30, 110, 80), (230, 240, 230), (250, 250, 250)),
    "over": ((50, 160, 110), (255, 255, 255), (255, 255, 255)),
    "down": ((200, 60, 40), (60, 20, 10), (250, 230, 200)),
}
SKIP_STATES = {
    "up": ((90, 60, 150), (235, 230, 245), (250, 250, 250)),
    "over": ((130, 100, 200), (255, 255, 255), (255, 255, 255)),
    "down": ((200, 60, 40), (60, 20, 10), (250, 230, 200)),
}


def png(width, height, pixel):
    """An 8-bit RGB picture; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 2, rows)


def in_triangle(x, y, left, top, size):
    """A triangle pointing right: its left edge from (left, top) down size
    pixels, its tip half-way down, size / 2 to the right."""
    dy = y - top
    if dy < 0 or dy >= size or x < left:
        return False
    reach = min(dy, size - 1 - dy)  # 0 at the corners, most at the middle
    return x - left <= reach


def button(states, marks):
    """marks: the left edges of the right-pointing triangles, 24 high, centred."""
    def make(field, frame, mark):
        def pixel(x, y):
            if x < FRAME or y < FRAME or x >= BUTTON_WIDTH - FRAME or y >= BUTTON_HEIGHT - FRAME:
                return frame
            if any(in_triangle(x, y, left, 12, 24) for left in marks):
                return mark
            return field
        return png(BUTTON_WIDTH, BUTTON_HEIGHT, pixel)
    return {state: make(*colours) for state, colours in states.items()}


def story(x, y, lit=True):
    sky, sea, foam = (16, 24, 56), (10, 40, 70), (200, 220, 235)
    # The lighthouse: a white tower with a red band on a dark rock, the lamp
    # room at its top, and the beam going left over the sea.
    if 560 <= x < 700 and 600 <= y < 660:
        return (40, 40, 46)  # the rock
    if 600 <= x < 660 and 300 <= y < 600:
        return (200, 50, 50) if 420 <= y < 470 else (235, 235, 228)
    if 590 <= x < 670 and 260 <= y < 300:
        if not lit:  # the dark lamp room: grey glass between black bars
            return (20, 20, 26) if x < 596 or x >= 664 or abs(x - 630) < 3 else (70, 78, 92)
        return (250, 210, 90)  # the lamp room
    if lit and 120 <= x < 590:
        # The beam narrows toward the lamp: full height at the left end.
        half = 2 + (590 - x) * 10 // 470
        if abs(y - 280) <= half:
            return (255, 240, 170)
    if y >= 600:
        return foam if (x // 48 + y // 12) % 9 == 0 and y % 12 < 2 else sea
    return sky


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    with open(os.path.join(game, "story.png"), "wb") as out:
        out.write(png(WIDTH, HEIGHT, story))
    with open(os.path.join(game, "story_dark.png"), "wb") as out:
        out.write(png(WIDTH, HEIGHT, lambda x, y: story(x, y, lit=False)))
    for name, pictures in (("story", button(STORY_STATES, [48])),
                           ("skip", button(SKIP_STATES, [38, 58]))):
        for state, data in pictures.items():
            with open(os.path.join(game, f"{name}_{state}.png"), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
