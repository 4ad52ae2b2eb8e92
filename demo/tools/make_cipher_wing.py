#!/usr/bin/env python3
"""Writes the pictures of the gallery's cipher wing (demo/Game/cipher_*.png and
safe_*.png), drawn in a blocky 5 x 7 letter style of their own on night-blue
stone with brass and verdigris:

- cipher_wing.png (1024 x 768, opaque): the wing's wall, a cipher cabinet on
  the left (its clue "7 E" and an up arrow painted above it) and the basement
  safe's iron door on the right (its clue "DHFA" chalked beside it);
- cipher_digit_0..9.png (100 x 100): amber digits, the slide field's strip;
- cipher_sigil_0..9.png (100 x 100): verdigris letters A..J, the wheel's strip;
- cipher_arrow_0..3.png (100 x 100): a brass arrow up, right, down, left, the
  rotate field's symbols;
- cipher_drawer_shut.png, cipher_drawer_open.png (300 x 80): the drawer;
- cipher_plaque.png, safe_plaque.png (120 x 40): the plaques that start them;
- safe_wheel.png (200 x 200, RGBA): the letter wheel with twelve notches and a
  red marker at the top;
- safe_letter_0..11.png (70 x 70): chalk letters A..L, the safe's fields;
- safe_turn_3r.png ... safe_turn_7l.png (54 x 54): the eight turn buttons,
  the number of letters with an arrow to the right or the left;
- safe_open.png (300 x 200): the opened safe, a gold bar inside.
Needs only the standard library.
"""
import math
import os

from pngfile import png, rgba_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")

# A 5 x 7 letter style: each glyph is seven rows of five bits.
FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11100", "10010", "10001", "10001", "10001", "10010", "11100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "<": ["00010", "00100", "01000", "10000", "01000", "00100", "00010"],
    ">": ["01000", "00100", "00010", "00001", "00010", "00100", "01000"],
    "^": ["00100", "01110", "10101", "00100", "00100", "00100", "00100"],
}


def glyph_on(text, cell, ox, oy, x, y):
    """Whether (x, y) lies on the text drawn from (ox, oy) with square cells."""
    if y < oy or y >= oy + 7 * cell or x < ox:
        return False
    index = (x - ox) // (6 * cell)
    if index >= len(text):
        return False
    gx = ((x - ox) % (6 * cell)) // cell
    if gx >= 5:
        return False
    rows = FONT.get(text[index])
    return bool(rows) and rows[(y - oy) // cell][gx] == "1"


def tile(text, size, cell, ink, ground, rim):
    width = len(text) * 6 * cell - cell
    ox = (size - width) // 2
    oy = (size - 7 * cell) // 2

    def pixel(x, y):
        if x < 3 or y < 3 or x >= size - 3 or y >= size - 3:
            return rim
        if glyph_on(text, cell, ox, oy, x, y):
            return ink
        shade = 8 if (x // 4 + y // 4) % 2 else 0
        return (ground[0] + shade, ground[1] + shade, ground[2] + shade)

    return png(size, size, pixel)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def wall(x, y):
    # Night-blue stone blocks, 96 x 48, offset every other row.
    row = y // 48
    bx = (x + (48 if row % 2 else 0)) % 96
    if bx < 3 or y % 48 < 3:
        base = (22, 26, 44)
    else:
        base = (44, 52, 84) if (row + (x + (48 if row % 2 else 0)) // 96) % 3 else (50, 58, 92)
    # The cipher cabinet: dark wood from (96, 140) to (500, 660), right of
    # the HUD's map button (16, 600 to 88, 672).
    if 96 <= x < 500 and 140 <= y < 660:
        if x < 108 or y < 152 or x >= 488 or y >= 648:
            return (150, 110, 40)  # brass edge
        return (70, 44, 30) if (x // 6) % 2 else (64, 40, 28)
    # The safe's iron door: (540, 140) to (860, 660), left of the HUD's corner.
    if 540 <= x < 860 and 140 <= y < 660:
        if x < 552 or y < 152 or x >= 848 or y >= 648:
            return (120, 124, 130)
        rivet = (x - 552) % 40 < 6 and (y - 152) % 40 < 6
        return (96, 100, 108) if rivet else (66, 70, 78)
    # The clues: "7 E ^" above the cabinet, "DHFA" chalked above the safe.
    if glyph_on("7 E ^", 4, 160, 104, x, y):
        return (230, 180, 70)
    if glyph_on("DHFA", 4, 872, 104, x, y):
        return (228, 228, 220)
    return base


def main():
    write("cipher_wing.png", png(1024, 768, wall))
    for k in range(10):
        write("cipher_digit_%d.png" % k, tile(str(k), 100, 10, (250, 180, 60), (40, 24, 18), (120, 80, 30)))
        write("cipher_sigil_%d.png" % k, tile("ABCDEFGHIJ"[k], 100, 10, (110, 220, 190), (18, 40, 44), (60, 120, 110)))
    # The arrows: "^" turned a quarter at a time.
    up = FONT["^"]
    for k in range(4):
        def arrow(x, y, k=k):
            if x < 3 or y < 3 or x >= 97 or y >= 97:
                return (150, 110, 40)
            # Turn (x, y) back by k quarters into the upright arrow's frame.
            u, v = x, y
            for _ in range(k):
                u, v = v, 99 - u
            gx, gy = (u - 25) // 10, (v - 15) // 10
            if 0 <= gx < 5 and 0 <= gy < 7 and up[gy][gx] == "1":
                return (240, 200, 90)
            return (52, 34, 24)
        write("cipher_arrow_%d.png" % k, png(100, 100, arrow))

    def drawer(open_):
        def pixel(x, y):
            if x < 4 or y < 4 or x >= 296 or y >= 76:
                return (150, 110, 40)
            if open_ and 20 <= x < 280 and 12 <= y < 68:
                # The open drawer: a brass key on velvet.
                if 40 <= y < 48 and 90 <= x < 200 or (200 <= x < 230 and 30 <= y < 58):
                    return (230, 190, 70)
                return (90, 20, 40)
            if 130 <= x < 170 and 34 <= y < 46:
                return (200, 160, 60)  # the handle
            return (84, 54, 36)
        return png(300, 80, pixel)

    write("cipher_drawer_shut.png", drawer(False))
    write("cipher_drawer_open.png", drawer(True))

    def plaque(text):
        def pixel(x, y):
            if x < 3 or y < 3 or x >= 117 or y >= 37:
                return (110, 80, 30)
            if glyph_on(text, 3, 60 - (len(text) * 18 - 3) // 2, 10, x, y):
                return (40, 26, 10)
            return (200, 160, 70)
        return png(120, 40, pixel)

    write("cipher_plaque.png", plaque("7E^"))
    write("safe_plaque.png", plaque("ABC"))

    def wheel(x, y):
        dx, dy = x - 99.5, y - 99.5
        r = math.hypot(dx, dy)
        if r > 98:
            return (0, 0, 0, 0)
        angle = (math.degrees(math.atan2(dx, -dy)) + 360.0) % 360.0
        if r > 84:
            notch = (angle % 30.0) < 4.0 or (angle % 30.0) > 26.0
            return (40, 40, 44, 255) if notch else (150, 154, 160, 255)
        if r < 20:
            return (60, 62, 70, 255)
        if abs(dx) < 6 and -82 < dy < -40:
            return (200, 40, 40, 255)  # the marker
        return (100, 104, 112, 255) if int(r) % 12 < 10 else (86, 90, 98, 255)

    write("safe_wheel.png", rgba_png(200, 200, wheel))
    for k in range(12):
        write("safe_letter_%d.png" % k, tile("ABCDEFGHIJKL"[k], 70, 7, (236, 236, 228), (30, 34, 30), (90, 96, 90)))
    for steps in (2, 3, 4, 7):
        for side, text in (("r", "%d>" % steps), ("l", "<%d" % steps)):
            write("safe_turn_%d%s.png" % (steps, side), tile(text, 54, 3, (30, 20, 10), (190, 150, 60), (110, 80, 30)))

    def opened(x, y):
        if x < 8 or y < 8 or x >= 292 or y >= 192:
            return (120, 124, 130)
        if 90 <= x < 210 and 120 <= y < 160:
            return (240, 200, 60) if (x + y) % 9 else (250, 230, 120)
        return (20, 20, 24)

    write("safe_open.png", png(300, 200, opened))


if __name__ == "__main__":
    main()
