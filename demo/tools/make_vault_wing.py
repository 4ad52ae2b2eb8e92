"""Draws the vault wing's pictures: the wall of dark green marble with brass
bands, the trap door and the door lock's plates, the sickle blade and its
grip ring, the two dial faces with their mark, the safe doors (shut and
open), the plaques, the code note, the second safe's note and the frosted
glass that hides it. Run from the repository root: python3 demo/tools/make_vault_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cipher_wing import FONT, glyph_on  # noqa: E402
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")

# The vault's letters: the cipher wing's 5 x 7 style, with an R added.
FONT.setdefault("R", ["11110", "10001", "10001", "11110", "10100", "10010", "10001"])

BRASS = (196, 160, 74)
DARK_BRASS = (120, 92, 36)


def text_width(text, cell):
    return len(text) * 6 * cell - cell


def wall(x, y):
    # Green marble veined by slow sines, crossed by brass bands.
    if 236 <= y < 244 or 520 <= y < 528:
        return BRASS if (x // 4) % 6 else DARK_BRASS
    vein = math.sin(x * 0.021 + math.sin(y * 0.013) * 3.0) + math.sin(y * 0.017 + x * 0.004)
    light = 36 + int(10 * vein)
    if abs(vein) < 0.08:
        light += 30
    return (light // 2, light + 8, light // 2 + 14)


def plate(width, height, wood):
    """A plate with a brass rim; wood gives planks, else riveted iron."""
    def pixel(x, y):
        if x < 6 or y < 6 or x >= width - 6 or y >= height - 6:
            return BRASS + (255,)
        if wood:
            plank = (x // 80) % 2
            grain = int(12 * math.sin(y * 0.2 + x * 0.01 + plank))
            return (104 + grain + 10 * plank, 70 + grain, 40, 255)
        rivet = (x % 60 - 30) ** 2 + (y % 60 - 30) ** 2 < 16
        return (150, 150, 156, 255) if rivet else (70, 74, 82, 255)
    return rgba_png(width, height, pixel)


def blade(size, clockwise=False):
    """A crescent blade pointing up from the centre, a brass hub at the centre.
    Its point shows the way the sickle turns: to the upper left for a sickle
    that turns anticlockwise, mirrored to the upper right for one that turns
    clockwise."""
    c = size / 2.0

    def pixel(x, y):
        u, v = x + 0.5 - c, y + 0.5 - c
        if clockwise:
            u = -u
        if u * u + v * v <= 64:
            return BRASS + (255,)
        outer = (u + 10) ** 2 + (v + 4) ** 2 <= 42 ** 2
        inner = (u + 24) ** 2 + (v + 2) ** 2 <= 36 ** 2
        if outer and not inner and v < 4 and u > -20:
            edge = (u + 10) ** 2 + (v + 4) ** 2 >= 38 ** 2
            return (230, 232, 240, 255) if edge else (168, 172, 186, 255)
        if abs(u) <= 4 and 0 <= v <= c - 4:
            return (92, 56, 30, 255)
        return (0, 0, 0, 0)
    return rgba_png(size, size, pixel)


def grip(size):
    """A faint ring where the pointer circles a sickle."""
    c = size / 2.0

    def pixel(x, y):
        r = math.hypot(x + 0.5 - c, y + 0.5 - c)
        if abs(r - (c - 14)) < 2.5:
            return (240, 220, 150, 110)
        return (0, 0, 0, 0)
    return rgba_png(size, size, pixel)


def dial(size, face, rim):
    """A dial of ten digits, digit d at 36 d degrees clockwise from the top."""
    c = size / 2.0

    def pixel(x, y):
        u, v = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(u, v)
        if r > c - 1:
            return (0, 0, 0, 0)
        if r > c - 10:
            return rim + (255,)
        for d in range(10):
            a = math.radians(36 * d)
            gx, gy = c + math.sin(a) * (c - 26), c - math.cos(a) * (c - 26)
            if glyph_on(str(d), 3, int(gx - 7), int(gy - 10), x, y):
                return (30, 24, 18, 255)
        if r < 18:
            return rim + (255,)
        shade = int(14 * math.cos(math.atan2(v, u) * 10))
        return (face[0] + shade, face[1] + shade, face[2] + shade, 255)
    return rgba_png(size, size, pixel)


def mark(width, height):
    def pixel(x, y):
        inside = abs(x + 0.5 - width / 2.0) <= (height - y) * width / (2.0 * height)
        return (220, 40, 40, 255) if inside else (0, 0, 0, 0)
    return rgba_png(width, height, pixel)


def safe_door(width, height, open_):
    def pixel(x, y):
        if x < 8 or y < 8 or x >= width - 8 or y >= height - 8:
            return (58, 60, 66)
        if open_:
            # The dark inside with a gold bar on the shelf.
            if height - 60 <= y < height - 36 and 40 <= x < width - 40:
                return BRASS
            return (18, 16, 20)
        return (96, 100, 110) if (x // 10 + y // 10) % 7 else (86, 90, 100)
    return png(width, height, pixel)


def card(width, height, lines, cell, paper, ink):
    def pixel(x, y):
        if x < 3 or y < 3 or x >= width - 3 or y >= height - 3:
            return (120, 96, 60)
        for i, line in enumerate(lines):
            ox = (width - text_width(line, cell)) // 2
            oy = 14 + i * 9 * cell
            if glyph_on(line, cell, ox, oy, x, y):
                return ink
        return paper
    return png(width, height, pixel)


def frost(width, height):
    def pixel(x, y):
        n = (x * 7 + y * 13 + (x * y) % 11) % 23
        return (170 + n, 196 + n, 204 + n)
    return png(width, height, pixel)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("vw_wall.png", png(1024, 768, wall))
    write("vw_trapdoor.png", plate(440, 260, True))
    write("vw_lockplate.png", plate(400, 140, False))
    write("vw_blade.png", blade(100))
    write("vw_blade_cw.png", blade(100, clockwise=True))
    write("vw_grip.png", grip(120))
    write("vw_dial.png", dial(160, (176, 150, 96), DARK_BRASS))
    write("vw_dial_steel.png", dial(160, (150, 160, 172), (60, 64, 72)))
    write("vw_mark.png", mark(20, 16))
    write("vw_safe_shut.png", safe_door(160, 120, False))
    write("vw_safe_open.png", safe_door(160, 120, True))
    write("vw_plaque.png", card(140, 40, [], 1, (180, 150, 90), (0, 0, 0)))
    write("vw_note.png", card(200, 60, ["R3 L5 R2", "L6 R5"], 2, (236, 226, 196), (60, 30, 20)))
    write("vw_note2.png", card(200, 60, ["<3 7> <1", "5> <8"], 2, (226, 236, 214), (20, 50, 30)))
    write("vw_frost.png", frost(200, 60))


if __name__ == "__main__":
    main()
