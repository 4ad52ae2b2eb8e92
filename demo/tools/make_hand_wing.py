"""Draws the hand wing's pictures: the wall, the letter tiles (plain and
gilded), the letter slots, the battery cells, the rack's sockets, the chest with
its locks, masks and picklocks, the typewriter's keys and lever, and the plaques. Run from the repository root: python3 demo/tools/make_hand_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)

# 5 x 7 glyphs of the letters the board spells.
GLYPHS = {
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def wall(x, y):
    # Green baize with a walnut wainscot and a shelf along the bottom.
    if y >= 560:
        grain = int(8 * math.sin(x * 0.03 + y * 0.4))
        return (92 + grain, 60 + grain, 38 + grain) if y < 580 or y >= 600 else (64, 40, 26)
    if y < 40:
        return (70, 46, 30)
    weave = 6 if (x + y) % 4 == 0 else 0
    return (38 + weave, 84 + weave, 62 + weave)


def glyph_on(letter, size, x, y):
    """Whether the pixel lies on the letter's glyph centred in a size-square tile."""
    cell = size // 10
    left, top = (size - 5 * cell) // 2, (size - 7 * cell) // 2
    gx, gy = (x - left) // cell, (y - top) // cell
    return 0 <= gx < 5 and 0 <= gy < 7 and GLYPHS[letter][gy][gx] == "1"


def tile(letter, face, ink):
    """A rounded ivory (or gilded) tile with the letter in ink."""
    size = 56

    def pixel(x, y):
        d = max(abs(x - 27.5), abs(y - 27.5))
        if d > 27:
            return CLEAR
        if glyph_on(letter, size, x, y):
            return ink + (255,)
        shade = 24 if d > 24 else 0
        return tuple(max(0, c - shade) for c in face) + (255,)
    return pixel


def slot(rim, floor):
    """An empty slot for a tile: a sunken square with a rim."""
    def pixel(x, y):
        d = max(abs(x - 31.5), abs(y - 31.5))
        if d > 31:
            return CLEAR
        return rim + (255,) if d > 27 else floor + (255,)
    return pixel


def cell(colour, value):
    """A battery cell of the colour with its value in pips on the band."""
    def pixel(x, y):
        if 20 <= x < 36 and y < 6:
            return (200, 200, 200, 255)
        if not (8 <= x < 48 and 6 <= y < 56):
            return CLEAR
        if 26 <= y < 36:
            pip = (x - 10) // 6
            if 0 <= pip < value and (x - 10) % 6 < 4 and 28 <= y < 34:
                return (250, 250, 250, 255)
            return (30, 30, 30, 255)
        light = 30 if x < 16 else 0
        return tuple(min(255, c + light) for c in colour) + (255,)
    return pixel


def socket(x, y):
    # A brass battery cradle with two contacts.
    if not (4 <= x < 76 and 4 <= y < 76):
        return CLEAR
    if y < 10 and (24 <= x < 32 or 48 <= x < 56):
        return (230, 210, 120, 255)
    edge = min(x - 4, y - 4, 75 - x, 75 - y)
    return (176, 140, 60, 255) if edge < 5 else (62, 52, 40, 255)


def plaque(word_colour):
    def pixel(x, y):
        edge = min(x, y, 159 - x, 49 - y)
        if edge < 4:
            return (190, 160, 90)
        return word_colour if (x // 10 + y // 10) % 2 == 0 else tuple(c - 12 for c in word_colour)
    return pixel


def lock(x, y):
    # A round brass lock plate with a keyhole through which a seated pick shows.
    d = math.hypot(x - 39.5, y - 39.5)
    if d > 39:
        return CLEAR
    if (abs(x - 39.5) < 6 and 20 <= y < 66) or math.hypot(x - 39.5, y - 26) < 9:
        return CLEAR
    return (200, 160, 70, 255) if d > 34 else (170, 130, 50, 255)


def picklock(shade):
    """A thin steel pick with a hooked tip and a ring handle."""
    def pixel(x, y):
        if y < 22 and 4 <= math.hypot(x - 11.5, y - 11) < 10:
            return shade + (255,)
        if 22 <= y < 70 and 10 <= x < 14:
            return shade + (255,)
        if 66 <= y < 72 and 10 <= x < 20:
            return shade + (255,)
        return CLEAR
    return pixel


def mask(x, y):
    # The dark cover over a lock that a seated picklock wipes away.
    d = math.hypot(x - 39.5, y - 39.5)
    return (20, 30, 26, 200) if d <= 39 else CLEAR


def chest(x, y):
    # The chest's front: dark oak boards with brass corners.
    if min(x, y, 399 - x, 159 - y) < 10:
        return (190, 150, 70)
    return (96, 60, 34) if (y // 40) % 2 else (84, 52, 30)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("hw_wall.png", png(1024, 768, wall))
    for letter in "RUN":
        low = letter.lower()
        write(f"hw_letter_{low}.png", rgba_png(56, 56, tile(letter, (236, 226, 200), (40, 30, 24))))
        write(f"hw_letter_{low}_gold.png", rgba_png(56, 56, tile(letter, (226, 184, 72), (90, 50, 10))))
    write("hw_slot.png", rgba_png(64, 64, slot((120, 90, 50), (30, 54, 40))))
    write("hw_seal.png", rgba_png(64, 64, slot((220, 180, 70), (70, 54, 20))))
    write("hw_cell_3.png", rgba_png(56, 56, cell((200, 50, 40), 3)))
    write("hw_cell_4.png", rgba_png(56, 56, cell((50, 160, 70), 4)))
    write("hw_cell_2.png", rgba_png(56, 56, cell((50, 90, 200), 2)))
    write("hw_socket.png", rgba_png(80, 80, socket))
    write("hw_plaque_letters.png", png(160, 50, plaque((120, 70, 40))))
    write("hw_plaque_battery.png", png(160, 50, plaque((60, 70, 110))))
    write("hw_lock.png", rgba_png(80, 80, lock))
    write("hw_lock_mask.png", rgba_png(80, 80, mask))
    write("hw_chest.png", png(400, 160, chest))
    for n, shade in ((1, (200, 200, 210)), (2, (150, 190, 220)), (3, (220, 180, 150))):
        write(f"hw_picklock_{n}.png", rgba_png(24, 72, picklock(shade)))
    write("hw_plaque_picklock.png", png(160, 50, plaque((90, 90, 90))))
    # The typewriter: letter keys, number keys, the lever and its plaque.
    for letter in "PNH":
        write(f"hw_key_{letter.lower()}.png", rgba_png(56, 56, tile(letter, (210, 210, 200), (20, 20, 60))))
    for digit in "413":
        write(f"hw_digit_{digit}.png", rgba_png(56, 56, tile(digit, (190, 200, 220), (110, 20, 20))))
    write("hw_lever.png", rgba_png(40, 80, lambda x, y: (200, 40, 40, 255) if y < 18 and abs(x - 19.5) < 9
                                   else (160, 160, 170, 255) if abs(x - 19.5) < 4 else CLEAR))
    write("hw_plaque_symbols.png", png(160, 50, plaque((70, 90, 60))))
    write("hw_door.png", rgba_png(90, 150, lambda x, y: (70, 110, 80, 255) if min(x, y, 89 - x) > 5
                                   else (200, 170, 90, 255)))


if __name__ == "__main__":
    main()
