"""Draws the playground's pictures: the fairground tent with its shooting booth
and the grooves of the block table, the cowboy figure, the booth's sight
frame, a cartridge, the counter's digits 0 to 9, the scroll arrow and the
reload ring, the turntable with its opening, the two blocks with their
arrows, the finish lamps, the plaques and the striped door in the gallery.
Run from the repository root: python3 demo/tools/make_playground.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_token_wing import Canvas, opaque  # noqa: E402

CREAM = opaque((236, 222, 188))
RED = opaque((178, 44, 48))
WOOD = opaque((122, 80, 46))
DARK_WOOD = opaque((74, 46, 26))
NIGHT = opaque((34, 38, 58))
BRASS = opaque((212, 170, 70))
INK = opaque((40, 28, 20))
# Where the playground's objects stand (playground.kelmmap).
BOOTH = (40, 120, 560, 600)
TABLE_CENTRE = (780, 380)
GROOVES = [((650, 300), (780, 300)), ((780, 460), (910, 460))]

# A 3 x 5 pixel font of the ten digits, one string of rows per digit.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001010010", "111101111101111", "111101111001111"]


def wall():
    c = Canvas(1024, 768, CREAM)
    for stripe in range(0, 1024, 64):
        c.rect(stripe, 0, stripe + 31, 560, RED)
    # The scalloped edge of the tent's roof.
    for x in range(0, 1024, 64):
        c.ellipse(x + 32, 40, 34, 26, RED)
    c.rect(0, 560, 1024, 768, WOOD)
    for y in range(580, 768, 40):
        c.rect(0, y, 1024, y + 3, DARK_WOOD)
    # The booth: a night sky behind a wooden frame, a counter in front.
    x0, y0, x1, y1 = BOOTH
    c.rect(x0 - 14, y0 - 14, x1 + 14, y1 + 14, DARK_WOOD)
    c.rect(x0, y0, x1, y1, NIGHT)
    for star in range(14):
        sx = x0 + 20 + (star * 137) % (x1 - x0 - 40)
        sy = y0 + 10 + (star * 53) % 40
        c.ellipse(sx, sy, 2, 2, opaque((240, 230, 160)))
    c.rect(x0 - 14, y1, x1 + 14, y1 + 40, WOOD)
    # The block table: a round plinth under the turntable and two grooves.
    tx, ty = TABLE_CENTRE
    c.rounded(600, 220, 960, 540, 30, DARK_WOOD)
    c.rounded(608, 228, 952, 532, 26, opaque((150, 112, 70)))
    for a, b in GROOVES:
        c.line(a, b, 18, DARK_WOOD)
        for end in (a, b):
            c.ellipse(end[0], end[1], 14, 14, DARK_WOOD)
    c.ellipse(tx, ty, 96, 96, DARK_WOOD)
    c.save("pg_wall.png")


def cowboy():
    c = Canvas(50, 70)
    c.rect(8, 10, 42, 14, DARK_WOOD)          # hat brim
    c.rounded(15, 0, 35, 12, 4, DARK_WOOD)    # hat crown
    c.ellipse(25, 21, 9, 8, opaque((232, 186, 140)))
    c.rect(18, 20, 32, 22, INK)               # bandana-shadowed eyes
    c.rounded(12, 29, 38, 52, 5, RED)         # shirt
    c.rect(23, 29, 27, 52, opaque((240, 220, 120)))  # the star row of buttons
    c.rect(14, 52, 23, 70, opaque((52, 64, 120)))
    c.rect(27, 52, 36, 70, opaque((52, 64, 120)))
    c.save("pg_cowboy.png")


def sight():
    c = Canvas(180, 420)
    gold = opaque((240, 200, 80))
    for inset in range(0, 5):
        c.rect(inset, inset, 179 - inset, inset + 1, gold)
        c.rect(inset, 418 - inset, 179 - inset, 419 - inset, gold)
        c.rect(inset, inset, inset + 1, 419 - inset, gold)
        c.rect(178 - inset, inset, 179 - inset, 419 - inset, gold)
    c.save("pg_sight.png")


def cartridge():
    c = Canvas(16, 36)
    c.ellipse(8, 8, 6, 8, opaque((170, 120, 80)))
    c.rect(2, 8, 14, 34, BRASS)
    c.rect(1, 31, 15, 35, opaque((170, 130, 50)))
    c.save("pg_bullet.png")


def digits():
    for value, rows in enumerate(DIGITS):
        c = Canvas(48, 48)
        c.rounded(0, 0, 47, 47, 8, INK)
        for i, bit in enumerate(rows):
            if bit == "1":
                col, row = i % 3, i // 3
                c.rect(12 + col * 8, 4 + row * 8, 19 + col * 8, 11 + row * 8, BRASS)
        c.save("pg_count_%d.png" % value)


def buttons():
    c = Canvas(48, 48)
    c.rounded(0, 0, 47, 47, 10, DARK_WOOD)
    c.polygon([(8, 24), (26, 8), (26, 17), (40, 17), (40, 31), (26, 31), (26, 40)], CREAM)
    c.save("pg_scroll.png")
    c = Canvas(48, 48)
    c.rounded(0, 0, 47, 47, 10, DARK_WOOD)
    c.shape(lambda x, y: 9 <= math.hypot(x - 24, y - 24) <= 15 and not (x > 24 and y < 24), BRASS)
    c.polygon([(24, 3), (36, 10), (24, 17)], BRASS)
    c.save("pg_reload.png")


def turntable():
    c = Canvas(160, 160)
    c.ellipse(80, 80, 79, 79, opaque((96, 62, 36)))
    c.ellipse(80, 80, 70, 70, opaque((168, 124, 78)))
    c.ellipse(80, 80, 16, 16, DARK_WOOD)
    # The opening faces the top at rest: a groove from the rim to the hub.
    c.rect(70, 0, 90, 66, DARK_WOOD)
    c.polygon([(80, 20), (92, 40), (68, 40)], BRASS)
    c.save("pg_turntable.png")


def block(name, colour):
    c = Canvas(60, 60)
    c.rounded(0, 0, 59, 59, 8, opaque([v // 2 for v in colour]))
    c.rounded(4, 4, 55, 55, 6, opaque(colour))
    c.polygon([(30, 8), (48, 30), (36, 30), (36, 52), (24, 52), (24, 30), (12, 30)], CREAM)
    c.save(name)


def lamps():
    for name, colour in (("pg_lamp_off.png", (70, 60, 50)), ("pg_lamp_on.png", (250, 220, 90))):
        c = Canvas(28, 28)
        c.ellipse(14, 14, 13, 13, DARK_WOOD)
        c.ellipse(14, 14, 10, 10, opaque(colour))
        c.save(name)


def plaque(name, glyph):
    c = Canvas(160, 50)
    c.rounded(0, 0, 159, 49, 10, DARK_WOOD)
    c.rounded(4, 4, 155, 45, 8, BRASS)
    if glyph == "target":
        for radius, colour in ((18, RED), (12, CREAM), (6, RED)):
            c.ellipse(80, 25, radius, radius, colour)
    else:
        c.ellipse(80, 25, 19, 19, opaque((96, 62, 36)))
        c.rect(58, 19, 70, 31, opaque((70, 110, 200)))
        c.rect(90, 19, 102, 31, RED)
    c.save(name)


def curtain(name, width, fold_right, frame=0):
    """Velvet that hides the rows outside the booth's window; its folds
    gather towards the window's side. A left curtain reaching past the booth
    carries the tent's stripe and the booth's post on its first pixels."""
    c = Canvas(width, 440)
    for x in range(width - frame):
        edge = x if fold_right else width - frame - 1 - x
        shade = 120 + int(50 * math.sin(edge / (6.0 + edge / 12.0)))
        c.rect(frame + x, 0, frame + x + 1, 440, opaque((shade, 24, 36)))
    c.rect(frame, 0, width, 10, BRASS)
    if frame:
        c.rect(0, 0, frame - 14, 440, RED)
        c.rect(frame - 14, 0, frame, 440, DARK_WOOD)
    c.save(name)


def door():
    c = Canvas(140, 100)
    c.rect(0, 18, 139, 99, DARK_WOOD)
    c.rect(10, 26, 129, 99, NIGHT)
    for x in range(0, 140, 28):
        c.rect(x, 0, x + 13, 26, RED)
        c.rect(x + 14, 0, x + 27, 26, CREAM)
    for x in range(0, 140, 14):
        c.ellipse(x + 7, 26, 7, 6, RED if (x // 14) % 2 == 0 else CREAM)
    c.save("pg_door.png")


def main():
    wall()
    cowboy()
    sight()
    cartridge()
    digits()
    buttons()
    turntable()
    block("pg_block_blue.png", (70, 110, 200))
    block("pg_block_red.png", (200, 60, 60))
    lamps()
    plaque("pg_plaque_range.png", "target")
    plaque("pg_plaque_blocks.png", "blocks")
    curtain("pg_curtain_left.png", 224, True, frame=40)
    curtain("pg_curtain_right.png", 146, False)
    door()


if __name__ == "__main__":
    main()
