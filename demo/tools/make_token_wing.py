"""Draws the token wing's pictures: the slate wall, the token board with its
ring of grooves, the sockets (one plain, three with a coloured rim), the three
gem tokens, the harbour's sea with its ring of channels, the piers (one plain,
three with a coloured flag), the three ships, the hex field's stones (free,
locked, the hare), its selection ring and escape flash, and the plaques. Run
from the repository root: python3 demo/tools/make_token_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")

COLOURS = {"red": (208, 62, 58), "green": (66, 170, 92), "blue": (64, 112, 214)}
# The corners of both rings, in the pictures' own pixels (board and sea are
# 360 x 360; the pieces stand 100 px in from each side).
CORNERS = [(100, 100), (260, 100), (260, 260), (100, 260)]


class Canvas:
    """RGBA pixels with a few filled shapes, each tested per pixel centre."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [fill] * (width * height)

    def shape(self, inside, colour, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, int(y0)), min(self.height, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.width, int(x1) + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y * self.width + x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.shape(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour, (x0, y0, x1, y1))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour,
                   (cx - rx, cy - ry, cx + rx, cy + ry))

    def line(self, a, b, width, colour):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= (width / 2.0) ** 2
        pad = width
        self.shape(inside, colour, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            for i, (ax, ay) in enumerate(points):
                bx, by = points[i - 1]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    result = not result
            return result
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def rounded(self, x0, y0, x1, y1, radius, colour):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(inside, colour, (x0, y0, x1, y1))

    def save(self, name):
        write_png(os.path.join(OUT, name), self.width, self.height,
                  lambda x, y: self.pixels[y * self.width + x])


def opaque(rgb):
    return tuple(rgb) + (255,)


def wall():
    canvas = Canvas(1024, 768, (44, 48, 58, 255))
    for row, y in enumerate(range(0, 600, 48)):
        offset = 0 if row % 2 == 0 else 64
        for x in range(-64 + offset, 1024, 128):
            shade = 6 * ((x // 128 * 7 + row * 3) % 4)
            canvas.rect(x + 2, y + 2, x + 125, y + 45, (52 + shade, 56 + shade, 68 + shade, 255))
    canvas.rect(0, 600, 1024, 768, (36, 30, 28, 255))
    canvas.rect(0, 598, 1024, 602, (120, 96, 60, 255))
    canvas.save("tk_wall.png")


def ring_picture(name, ground, groove, rim):
    canvas = Canvas(360, 360)
    canvas.rounded(0, 0, 360, 360, 28, opaque(rim))
    canvas.rounded(8, 8, 352, 352, 22, opaque(ground))
    for i, a in enumerate(CORNERS):
        canvas.line(a, CORNERS[(i + 1) % len(CORNERS)], 18, opaque(groove))
    canvas.save(name)


def socket(name, rim):
    canvas = Canvas(64, 64)
    canvas.ellipse(32, 32, 30, 30, opaque(rim))
    canvas.ellipse(32, 32, 24, 24, (40, 28, 20, 255))
    canvas.ellipse(32, 32, 17, 17, (24, 16, 12, 255))
    canvas.save(name)


def gem(name, colour):
    canvas = Canvas(48, 48)
    hexagon = [(24 + 22 * math.cos(math.pi / 3 * k + math.pi / 6), 24 + 22 * math.sin(math.pi / 3 * k + math.pi / 6))
               for k in range(6)]
    canvas.polygon(hexagon, (250, 240, 210, 255))
    inner = [(24 + 19 * math.cos(math.pi / 3 * k + math.pi / 6), 24 + 19 * math.sin(math.pi / 3 * k + math.pi / 6))
             for k in range(6)]
    canvas.polygon(inner, opaque(colour))
    canvas.polygon([(24, 8), (36, 18), (24, 24), (12, 18)], opaque(min(255, c + 70) for c in colour))
    canvas.save(name)


def pier(name, flag):
    canvas = Canvas(64, 64)
    canvas.rect(6, 14, 57, 57, (84, 58, 34, 255))
    canvas.rect(9, 17, 54, 54, (128, 92, 56, 255))
    for x in (20, 32, 44):
        canvas.rect(x - 1, 17, x + 1, 54, (96, 68, 40, 255))
    canvas.rect(52, 2, 55, 20, (230, 230, 230, 255))
    canvas.polygon([(53, 2), (38, 7), (53, 12)], opaque(flag))
    canvas.save(name)


def ship(name, colour):
    canvas = Canvas(48, 48)
    canvas.polygon([(3, 30), (45, 30), (36, 43), (12, 43)], (92, 60, 36, 255))
    canvas.rect(23, 5, 25, 30, (60, 40, 24, 255))
    canvas.polygon([(26, 6), (43, 27), (26, 27)], opaque(colour))
    canvas.polygon([(22, 10), (7, 27), (22, 27)], (240, 236, 222, 255))
    canvas.save(name)


def hexagon(cx, cy, radius):
    return [(cx + radius * math.cos(math.pi / 3 * k + math.pi / 6), cy + radius * math.sin(math.pi / 3 * k + math.pi / 6))
            for k in range(6)]


def stone(name, kind):
    canvas = Canvas(48, 48)
    canvas.polygon(hexagon(24, 24, 24), (70, 84, 60, 255))
    canvas.polygon(hexagon(24, 24, 20), (150, 176, 110, 255) if kind != "locked" else (96, 82, 74, 255))
    if kind == "locked":
        canvas.line((14, 14), (34, 34), 5, (60, 44, 36, 255))
        canvas.line((34, 14), (14, 34), 5, (60, 44, 36, 255))
    if kind == "hare":
        canvas.ellipse(24, 29, 9, 8, (236, 232, 222, 255))
        canvas.ellipse(19, 14, 3, 8, (236, 232, 222, 255))
        canvas.ellipse(29, 14, 3, 8, (236, 232, 222, 255))
        canvas.ellipse(21, 27, 1.5, 1.5, (40, 30, 30, 255))
        canvas.ellipse(27, 27, 1.5, 1.5, (40, 30, 30, 255))
    canvas.save(name)


def ring(name):
    canvas = Canvas(48, 48)
    canvas.polygon(hexagon(24, 24, 24), (255, 224, 96, 220))
    canvas.polygon(hexagon(24, 24, 18), (0, 0, 0, 0))
    canvas.save(name)


def flash(name):
    canvas = Canvas(64, 64, (200, 40, 40, 110))
    canvas.save(name)


def plaque(name, mark):
    canvas = Canvas(160, 50)
    canvas.rounded(0, 0, 160, 50, 10, (90, 66, 36, 255))
    canvas.rounded(4, 4, 156, 46, 7, (150, 120, 70, 255))
    for k, colour in enumerate(COLOURS.values()):
        x = 50 + 30 * k
        if mark == "gems":
            canvas.ellipse(x, 25, 10, 10, opaque(colour))
        elif mark == "hex":
            canvas.polygon(hexagon(x, 25, 11), (236, 232, 222, 255) if k == 1 else (96, 82, 74, 255))
        else:
            canvas.polygon([(x - 12, 28), (x + 12, 28), (x + 7, 37), (x - 7, 37)], (70, 46, 28, 255))
            canvas.polygon([(x, 11), (x + 10, 27), (x, 27)], opaque(colour))
    canvas.save(name)


def main():
    wall()
    ring_picture("tk_board.png", (120, 82, 50), (70, 46, 28), (176, 140, 80))
    ring_picture("tk_sea.png", (40, 96, 140), (70, 140, 186), (210, 196, 150))
    socket("tk_socket.png", (110, 100, 90))
    pier("tk_pier.png", (200, 200, 200))
    for colour, rgb in COLOURS.items():
        socket("tk_socket_%s.png" % colour, rgb)
        gem("tk_gem_%s.png" % colour, rgb)
        pier("tk_pier_%s.png" % colour, rgb)
        ship("tk_ship_%s.png" % colour, rgb)
    for kind in ("free", "locked", "hare"):
        stone("tk_hex_%s.png" % kind, kind)
    ring("tk_hex_ring.png")
    flash("tk_hex_flash.png")
    plaque("tk_plaque_hex.png", "hex")
    plaque("tk_plaque_gems.png", "gems")
    plaque("tk_plaque_ships.png", "ships")


if __name__ == "__main__":
    main()
