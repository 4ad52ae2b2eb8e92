#!/usr/bin/env python3
"""Writes the start scene's button pictures (demo/Game/clear_*.png): opaque
120 x 48 fields with a 4 pixel frame, one colour pair per state, and a cross
in the middle (the button clears the title away). Needs only the
standard library; run it again after changing a colour. The names avoid
"button_down.png": a button takes that default down name as "no down picture".
"""
import os

from pngfile import encode_png

WIDTH, HEIGHT, FRAME = 120, 48, 4
# state: (field, frame) as RGB
STATES = {
    "up": ((40, 90, 200), (230, 230, 240)),
    "over": ((70, 150, 240), (255, 255, 255)),
    "down": ((200, 60, 40), (60, 20, 10)),
}


def png(field, frame):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            edge = x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME
            # The cross: two strokes 3 pixels wide over a 24 x 24 square.
            dx, dy = x - 48, y - 12
            cross = 0 <= dx < 24 and 0 <= dy < 24 and (abs(dx - dy) <= 1 or abs(dx + dy - 23) <= 1)
            rows.extend(frame if edge or cross else field)
    return encode_png(WIDTH, HEIGHT, 2, rows)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for state, (field, frame) in STATES.items():
        with open(os.path.join(game, f"clear_{state}.png"), "wb") as out:
            out.write(png(field, frame))


if __name__ == "__main__":
    main()
