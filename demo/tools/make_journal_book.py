#!/usr/bin/env python3
"""Writes the pictures of the tower's journal and of the strategy guide.

The journal (demo/Game/journal_*.png): a desk of 160 x 90 with the closed
journal on it, the hot spot in the tower; the eight pages of the book, each
250 x 330: the leather front cover with a gold frame and clasp (0), six
parchment pages (1 to 6) with a heading stroke, lines of writing and a small
sketch each (the tower, the clock, the gem, the key, the bell, the chest),
page 6 with the red seal of the required last entry, and the plain leather
back cover (7); the two arrows ("Next" and "Previous", 48 x 48) beside the
book; the close-up's backdrop, a desk top of 600 x 500.

The guide (demo/Game/guide_*.png): its page, 700 x 520, parchment with a
rule under the title; the three navigation buttons (60 x 40: back, next,
contents); the castle map, 480 x 360 (the gate, the hall and the tower
joined by paths), and its thumbnail, 120 x 90, named after the guide's
picture step "guide_map".

Needs only the standard library.
"""
import os

from pngfile import RGBA, encode_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

CLEAR = (0, 0, 0, 0)
LEATHER = (92, 40, 26, 255)
LEATHER_DARK = (60, 24, 14, 255)
GOLD = (214, 176, 84, 255)
PARCHMENT = (236, 222, 186, 255)
PARCHMENT_EDGE = (196, 172, 126, 255)
INK = (58, 40, 28, 255)
INK_LIGHT = (120, 96, 70, 255)
SEAL = (170, 30, 30, 255)
WOOD = (110, 64, 32, 255)
WOOD_DARK = (70, 40, 20, 255)


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, colour):
        x, y = int(x), int(y)
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, width, colour):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        half = width / 2.0
        for i in range(steps + 1):
            t = i / float(steps)
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            self.rect(x - half, y - half, x + half + 0.5, y + half + 0.5, colour)

    def ellipse(self, cx, cy, rx, ry, colour, ring=0):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            for x in range(int(cx - rx), int(cx + rx) + 1):
                d = ((x - cx) / float(rx)) ** 2 + ((y - cy) / float(ry)) ** 2
                inner = ((x - cx) / float(max(rx - ring, 1))) ** 2 + ((y - cy) / float(max(ry - ring, 1))) ** 2
                if d <= 1.0 and (ring == 0 or inner >= 1.0):
                    self.put(x, y, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            crossings = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= y < yb) or (yb <= y < ya):
                    crossings.append(xa + (y - ya) * (xb - xa) / float(yb - ya))
            crossings.sort()
            for a, b in zip(crossings[0::2], crossings[1::2]):
                for x in range(int(a), int(b) + 1):
                    self.put(x, y, colour)

    def save(self, name):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.pixels[y * self.width + x])
        with open(os.path.join(GAME, name), "wb") as out:
            out.write(encode_png(self.width, self.height, RGBA, rows))


PAGE_W, PAGE_H = 250, 330


def cover(front):
    c = Canvas(PAGE_W, PAGE_H, LEATHER)
    c.frame(0, 0, PAGE_W, PAGE_H, 6, LEATHER_DARK)
    if front:
        c.frame(18, 18, PAGE_W - 18, PAGE_H - 18, 3, GOLD)
        c.ellipse(125, 150, 40, 40, GOLD, ring=4)
        c.polygon([(125, 122), (145, 150), (125, 178), (105, 150)], GOLD)
        c.rect(PAGE_W - 20, 150, PAGE_W, 180, GOLD)  # the clasp
    return c


def writing(c, rows):
    for i, length in enumerate(rows):
        y = 70 + 16 * i
        c.line(22, y, 22 + length, y, 2, INK_LIGHT)


def sketch_tower(c):
    c.frame(95, 190, 155, 290, 3, INK)
    c.line(88, 190, 125, 150, 3, INK)
    c.line(125, 150, 162, 190, 3, INK)


def sketch_clock(c):
    c.ellipse(125, 230, 45, 45, INK, ring=3)
    c.line(125, 230, 125, 200, 3, INK)
    c.line(125, 230, 150, 240, 3, INK)


def sketch_gem(c):
    c.line(125, 180, 165, 220, 3, INK)
    c.line(165, 220, 125, 285, 3, INK)
    c.line(125, 285, 85, 220, 3, INK)
    c.line(85, 220, 125, 180, 3, INK)
    c.line(85, 220, 165, 220, 2, INK)


def sketch_key(c):
    c.ellipse(90, 230, 20, 20, INK, ring=4)
    c.line(110, 230, 190, 230, 4, INK)
    c.line(172, 230, 172, 250, 4, INK)


def sketch_bell(c):
    c.ellipse(125, 220, 35, 40, INK, ring=3)
    c.rect(90, 220, 161, 265, PARCHMENT)
    c.line(90, 220, 90, 262, 3, INK)
    c.line(160, 220, 160, 262, 3, INK)
    c.line(84, 262, 166, 262, 3, INK)


def sketch_chest(c):
    c.frame(75, 205, 175, 275, 3, INK)
    c.line(75, 230, 175, 230, 3, INK)
    c.rect(118, 236, 132, 250, GOLD)


def page(number, rows, sketch, sealed):
    c = Canvas(PAGE_W, PAGE_H, PARCHMENT)
    c.frame(0, 0, PAGE_W, PAGE_H, 3, PARCHMENT_EDGE)
    c.line(22, 36, 22 + 60 + 10 * number, 36, 5, INK)  # the heading
    writing(c, rows)
    sketch(c)
    if sealed:
        c.ellipse(195, 290, 24, 24, SEAL)
        c.ellipse(195, 290, 14, 14, GOLD, ring=3)
    for i in range(number):  # the page number as ticks
        c.rect(110 + 8 * i, PAGE_H - 18, 114 + 8 * i, PAGE_H - 8, INK)
    return c


def journal():
    cover(True).save("journal_page0.png")
    entries = [
        ([180, 150], sketch_tower),
        ([170, 190, 120], sketch_clock),
        ([200, 140], sketch_gem),
        ([160, 180, 90], sketch_key),
        ([190, 170], sketch_bell),
        ([200, 190, 180, 120, 160, 100], sketch_chest),
    ]
    for i, (rows, sketch) in enumerate(entries, start=1):
        page(i, rows, sketch, sealed=(i == 6)).save("journal_page%d.png" % i)
    cover(False).save("journal_page7.png")

    desk = Canvas(160, 90, CLEAR)
    desk.rect(0, 40, 160, 56, WOOD)
    desk.frame(0, 40, 160, 56, 2, WOOD_DARK)
    desk.rect(10, 56, 22, 90, WOOD_DARK)
    desk.rect(138, 56, 150, 90, WOOD_DARK)
    desk.rect(50, 22, 110, 40, LEATHER)
    desk.frame(50, 22, 110, 40, 2, GOLD)
    desk.save("journal_desk.png")

    for name, points in (("journal_next.png", [(8, 8), (40, 24), (8, 40)]),
                         ("journal_previous.png", [(40, 8), (8, 24), (40, 40)])):
        arrow = Canvas(48, 48, CLEAR)
        arrow.polygon(points, GOLD)
        arrow.save(name)

    backdrop = Canvas(600, 500, WOOD)
    for y in range(0, 500, 25):
        backdrop.rect(0, y, 600, y + 2, WOOD_DARK)
    backdrop.frame(0, 0, 600, 500, 6, WOOD_DARK)
    backdrop.save("journal_backdrop.png")


def castle_map(width, height):
    c = Canvas(width, height, PARCHMENT)
    sx, sy = width / 480.0, height / 360.0
    w = max(1, int(round(3 * sx)))
    c.line(100 * sx, 240 * sy, 250 * sx, 200 * sy, w, INK_LIGHT)
    c.line(320 * sx, 200 * sy, 400 * sx, 160 * sy, w, INK_LIGHT)
    rooms = [((40, 240, 160, 320), (200, 80, 60, 255)),    # the gate
             ((180, 140, 320, 260), (60, 100, 160, 255)),  # the hall
             ((360, 40, 440, 200), (90, 140, 70, 255))]    # the tower
    for (x0, y0, x1, y1), colour in rooms:
        c.rect(x0 * sx, y0 * sy, x1 * sx, y1 * sy, colour)
        c.frame(x0 * sx, y0 * sy, x1 * sx, y1 * sy, w, INK)
    c.frame(0, 0, width, height, max(1, int(round(6 * sx))), PARCHMENT_EDGE)
    return c


def guide():
    sheet = Canvas(700, 520, PARCHMENT)
    sheet.frame(0, 0, 700, 520, 6, PARCHMENT_EDGE)
    sheet.rect(40, 84, 660, 87, PARCHMENT_EDGE)
    sheet.save("guide_page.png")
    shapes = {
        "guide_back.png": [(40, 8), (18, 20), (40, 32)],
        "guide_next.png": [(20, 8), (42, 20), (20, 32)],
    }
    for name in ("guide_back.png", "guide_next.png", "guide_contents.png"):
        button = Canvas(60, 40, LEATHER)
        button.frame(0, 0, 60, 40, 2, GOLD)
        if name in shapes:
            button.polygon(shapes[name], GOLD)
        else:
            for y in (12, 19, 26):
                button.rect(18, y, 42, y + 3, GOLD)
        button.save(name)
    castle_map(480, 360).save("guide_map.png")
    castle_map(120, 90).save("guide_map_thumb.png")


if __name__ == "__main__":
    journal()
    guide()
