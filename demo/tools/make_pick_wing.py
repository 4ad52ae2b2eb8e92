"""Draws the pick wing's pictures: the wall (a warm ochre chapel), the
statue bodies and the four saints' heads, the empty niche and the carved
head, the magic square's board, number pieces and line lamps, the jigsaw's
six pieces of a sunset picture, its frame, the closed area's altar, and the
three plaques. Run from the repository root: python3 demo/tools/make_pick_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
HEAD_COLOURS = [(214, 160, 120), (190, 140, 96), (230, 186, 150), (170, 120, 84)]
ROBE_COLOURS = [(120, 40, 40), (40, 70, 130), (60, 110, 60), (110, 80, 140)]

# Five by seven dot glyphs of the digits 1 to 9 (rows top down, bits left to right).
DIGITS = {
    1: ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    2: ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    3: ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    4: ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    5: ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    6: ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    7: ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    8: ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    9: ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}

# Three by five letters for the plaques.
LETTERS = {
    "C": ["111", "100", "100", "100", "111"], "H": ["101", "101", "111", "101", "101"],
    "A": ["010", "101", "111", "101", "101"], "P": ["110", "101", "110", "100", "100"],
    "E": ["111", "100", "110", "100", "111"], "L": ["100", "100", "100", "100", "111"],
    "S": ["011", "100", "010", "001", "110"], "Q": ["010", "101", "101", "110", "011"],
    "U": ["101", "101", "101", "101", "111"], "R": ["110", "101", "110", "101", "101"],
    "J": ["001", "001", "001", "101", "010"], "I": ["111", "010", "010", "010", "111"],
    "G": ["011", "100", "101", "101", "011"], "W": ["101", "101", "111", "111", "101"],
    " ": ["000", "000", "000", "000", "000"],
}


def wall(x, y):
    # Ochre plaster with arched bays and a tiled floor.
    if y >= 640:
        shade = 10 if ((x // 64) + (y // 32)) % 2 else 0
        return (96 + shade, 70 + shade, 46 + shade)
    bay = (x % 256) - 128
    arch = 140 + int(math.sqrt(max(0, 128 * 128 - bay * bay)) * 0.5)
    inside = abs(bay) < 110 and y > 260 - (arch - 140)
    base = (168, 128, 78) if not inside else (140, 104, 64)
    grain = int(6 * math.sin(x * 0.05) * math.sin(y * 0.037))
    return tuple(c + grain for c in base)


def statue(index):
    robe = ROBE_COLOURS[index]

    def pixel(x, y):
        # A robed body on a plinth, 100 x 200: the neck at the top centre.
        if y >= 170:
            return (120, 112, 100, 255) if 4 <= x < 96 else CLEAR
        half = 18 + (y * 30) // 170
        if abs(x - 50) <= half:
            fold = 18 if (x + y // 3) % 14 < 2 else 0
            return (robe[0] + fold, robe[1] + fold, robe[2] + fold, 255)
        return CLEAR
    return pixel


def head(index):
    skin = HEAD_COLOURS[index]
    halo = (240, 210, 90)

    def pixel(x, y):
        # A saint's head of 80 pixels with a golden halo and a mark of its own.
        dx, dy = x - 40, y - 42
        r = math.sqrt(dx * dx + dy * dy)
        if r <= 24:
            if (index == 0 and abs(dx) < 10 and dy == 10) or (index == 1 and dy > 8 and abs(dx) < 14) or (
                    index == 2 and dy < -14) or (index == 3 and abs(dx) < 3 and dy > 10):
                return (60, 40, 30, 255)
            if abs(dy + 4) < 3 and abs(abs(dx) - 9) < 3:
                return (40, 30, 30, 255)
            return (*skin, 255)
        if 30 <= r <= 36:
            return (*halo, 255)
        return CLEAR
    return pixel


def niche(x, y):
    # A dark hollow where a head is missing.
    dx, dy = x - 40, y - 42
    if dx * dx + dy * dy <= 26 * 26:
        return (40, 30, 24, 230)
    return CLEAR


def carved_head(x, y):
    # The loose carved head lying on the floor: grey stone.
    dx, dy = x - 32, y - 32
    r = math.sqrt(dx * dx + dy * dy)
    if r <= 22:
        shade = 20 if (x + y) % 9 == 0 else 0
        return (150 + shade, 146 + shade, 140 + shade, 255)
    return CLEAR


def square_board(x, y):
    # 3 x 3 cells of 90 pixels in a walnut frame.
    if x < 4 or y < 4 or x >= 266 or y >= 266:
        return (70, 44, 26)
    if x % 90 < 2 or y % 90 < 2 or x % 90 > 87 or y % 90 > 87:
        return (90, 60, 36)
    return (210, 190, 150)


def number(value, movable):
    glyph = DIGITS[value]

    def pixel(x, y):
        # A tile of 80 pixels with its digit drawn in 8-pixel dots.
        gx, gy = (x - 20) // 8, (y - 12) // 8
        if 0 <= gx < 5 and 0 <= gy < 7 and glyph[gy][gx] == "1":
            return (30, 30, 70, 255) if movable else (80, 40, 20, 255)
        edge = min(x, y, 79 - x, 79 - y)
        if edge < 3:
            return (60, 60, 110, 255) if movable else (0, 0, 0, 0)
        return (236, 226, 200, 255) if movable else (0, 0, 0, 0)
    return pixel


def lamp(lit):
    def pixel(x, y):
        dx, dy = x - 12, y - 12
        if dx * dx + dy * dy <= 10 * 10:
            return (255, 214, 60, 255) if lit else (80, 70, 50, 255)
        return CLEAR
    return pixel


def sunset(x, y):
    # The jigsaw's picture, 240 x 160: a sunset over the sea.
    if y < 100:
        t = y / 100.0
        sky = (int(250 - 60 * t), int(170 - 110 * t), int(90 + 40 * t))
        dx, dy = x - 120, y - 95
        if dx * dx + dy * dy < 30 * 30:
            return (255, 220, 120)
        return sky
    wave = 10 if (x + (y * 3)) % 23 < 3 else 0
    return (30 + wave, 60 + wave, 110 + wave)


def piece(column, row):
    def pixel(x, y):
        # One 80 x 80 piece of the picture with a thin dark seam and a mark in
        # its top left corner that shows which way is up.
        if x < 2 or y < 2 or x >= 78 or y >= 78:
            return (40, 30, 30, 255)
        if x < 12 and y < 12:
            return (255, 255, 255, 255)
        return (*sunset(column * 80 + x, row * 80 + y), 255)
    return pixel


def frame(x, y):
    # The jigsaw's frame of 260 x 180 with a faint outline of the picture.
    if x < 10 or y < 10 or x >= 250 or y >= 170:
        return (92, 60, 34, 255)
    return (50, 40, 36, 120)


def altar(x, y):
    # The closed area: a stone altar of 160 x 120 no piece may be laid on.
    if y < 20:
        return (200, 196, 186, 255)
    if x < 16 or x >= 144:
        return (150, 146, 136, 255)
    return (120, 116, 108, 255)


def plaque(text):
    def pixel(x, y):
        # 160 x 50, the word in 4-pixel dots.
        cx = (160 - len(text) * 16) // 2
        gx, gy = (x - cx) // 4, (y - 15) // 4
        if 0 <= gy < 5 and gx >= 0 and gx // 4 < len(text) and gx % 4 < 3:
            if LETTERS[text[gx // 4]][gy][gx % 4] == "1":
                return (250, 236, 190)
        if min(x, y, 159 - x, 49 - y) < 3:
            return (120, 90, 40)
        return (70, 50, 30)
    return pixel


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("pk_wall.png", 1024, 768, wall, alpha=False)
    for i in range(4):
        save("pk_statue%d.png" % i, 100, 200, statue(i))
        save("pk_head%d.png" % i, 80, 80, head(i))
    save("pk_niche.png", 80, 80, niche)
    save("pk_carved_head.png", 64, 64, carved_head)
    save("pk_square.png", 270, 270, square_board, alpha=False)
    for value in range(1, 10):
        save("pk_num%d.png" % value, 80, 80, number(value, True))
        save("pk_fixed%d.png" % value, 80, 80, number(value, False))
    save("pk_lamp_off.png", 24, 24, lamp(False))
    save("pk_lamp_on.png", 24, 24, lamp(True))
    for row in range(2):
        for column in range(3):
            save("pk_jigsaw%d%d.png" % (column, row), 80, 80, piece(column, row))
    save("pk_frame.png", 260, 180, frame)
    save("pk_altar.png", 160, 120, altar)
    save("pk_plaque_chapel.png", 160, 50, plaque("CHAPEL"), alpha=False)
    save("pk_plaque_square.png", 160, 50, plaque("SQUARE"), alpha=False)
    save("pk_plaque_jigsaw.png", 160, 50, plaque("JIGSAW"), alpha=False)


if __name__ == "__main__":
    main()
