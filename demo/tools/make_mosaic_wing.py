"""Draws the mosaic wing's pictures: the tiled wall, the mosaic's four glazed
tiles, the hall's small door to
the wing, the portal wall's five glyph stones (each two-sided: plain on the
left, set in gold on the right), its four lever buttons and the goal card,
the frog pond's pads and its green and red frogs, and the plaques.
Run from the repository root: python3 demo/tools/make_mosaic_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")


class Canvas:
    """An RGBA picture with the few filled shapes these pictures need."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [list(colour) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            if len(colour) == 4 and colour[3] < 255:
                a = colour[3] / 255.0
                old = self.pixels[y * self.width + x]
                self.pixels[y * self.width + x] = [int(old[k] * (1 - a) + colour[k] * a) for k in range(3)] + [
                    max(old[3], colour[3])]
            else:
                self.pixels[y * self.width + x] = list(colour[:3]) + [255]

    def fill(self, box, inside, colour):
        x0, y0, x1, y1 = [int(round(v)) for v in box]
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def rectangle(self, box, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box
        if fill:
            self.fill(box, lambda x, y: True, fill)
        if outline:
            self.fill(box, lambda x, y: x < x0 + width or x > x1 + 1 - width or y < y0 + width or
                      y > y1 + 1 - width, outline)

    def rounded_rectangle(self, box, radius, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box
        x1 += 1
        y1 += 1

        def distance(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return radius - math.hypot(x - cx, y - cy)

        if fill:
            self.fill(box, lambda x, y: distance(x, y) >= 0, fill)
        if outline:
            self.fill(box, lambda x, y: 0 <= distance(x, y) < width, outline)

    def ellipse(self, box, fill):
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        self.fill(box, lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, fill)

    def polygon(self, points, fill):
        def inside(x, y):
            hit = False
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[i - 1]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    hit = not hit
            return hit

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill([min(xs), min(ys), max(xs), max(ys)], inside, fill)

    def line(self, points, fill, width):
        if len(points) == 4 and not isinstance(points[0], tuple):
            points = [(points[0], points[1]), (points[2], points[3])]
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            def near(x, y, ax=ax, ay=ay, bx=bx, by=by):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / max(dx * dx + dy * dy, 1e-9)))
                return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
            self.fill([min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width], near, fill)

STONE = 96
GLYPHS = ["sun", "moon", "star", "wave", "eye"]
INK = [(232, 178, 48), (150, 170, 230), (240, 236, 200), (70, 170, 200), (200, 90, 160)]


def save(image, name):
    write_png(os.path.join(OUT, name), image.width, image.height,
              lambda x, y: tuple(image.pixels[y * image.width + x]))


def wall():
    image = draw = Canvas(1024, 768, (34, 52, 58, 255))
    # Small irregular tesserae in teal and ochre.
    seed = 7
    for y in range(0, 768, 24):
        for x in range(-12 if (y // 24) % 2 else 0, 1024, 24):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            shade = seed % 40
            ochre = (seed >> 8) % 9 == 0
            colour = (150 + shade, 110 + shade // 2, 50, 255) if ochre else (40 + shade // 2, 76 + shade, 84 + shade, 255)
            draw.rectangle([x + 1, y + 1, x + 22, y + 22], fill=colour)
    # A darker band behind each puzzle.
    draw.rectangle([40, 60, 470, 560], fill=(20, 30, 34, 235))
    draw.rectangle([520, 430, 990, 600], fill=(20, 40, 30, 235))
    # The mosaic's band begins below the HUD's rules and skip buttons (16 to 64).
    draw.rectangle([525, 73, 1015, 400], fill=(40, 28, 22, 235))
    save(image, "mw_wall.png")


def door():
    image = draw = Canvas(64, 96, (0, 0, 0, 0))
    draw.rounded_rectangle([2, 2, 61, 95], radius=26, fill=(40, 90, 100, 255), outline=(220, 180, 70, 255), width=3)
    for k in range(4):
        for j in range(3):
            colour = INK[(k + j) % len(INK)]
            draw.rectangle([14 + j * 13, 34 + k * 13, 23 + j * 13, 43 + k * 13], fill=colour + (255,))
    save(image, "mw_door.png")


def glyph(draw, kind, colour, cx, cy, r, ground=(58, 58, 66, 255)):
    if kind == "sun":
        draw.ellipse([cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5], fill=colour)
        for k in range(8):
            a = k * math.pi / 4
            draw.line([cx + math.cos(a) * r * 0.65, cy + math.sin(a) * r * 0.65,
                       cx + math.cos(a) * r * 0.95, cy + math.sin(a) * r * 0.95], fill=colour, width=5)
    elif kind == "moon":
        draw.ellipse([cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8], fill=colour)
        draw.ellipse([cx - r * 0.4, cy - r * 0.95, cx + r * 1.0, cy + r * 0.55], fill=ground)
    elif kind == "star":
        points = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r * (0.9 if k % 2 == 0 else 0.38)
            points.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        draw.polygon(points, fill=colour)
    elif kind == "wave":
        for row in range(3):
            y0 = cy - r * 0.5 + row * r * 0.5
            points = [(cx - r * 0.85 + t * r * 1.7 / 20, y0 + math.sin(t / 20 * 2 * math.pi) * r * 0.18) for t in range(21)]
            draw.line(points, fill=colour, width=6)
    else:
        draw.ellipse([cx - r * 0.9, cy - r * 0.5, cx + r * 0.9, cy + r * 0.5], fill=colour)
        draw.ellipse([cx - r * 0.32, cy - r * 0.32, cx + r * 0.32, cy + r * 0.32], fill=(30, 20, 40, 255))


def stones():
    for index, (kind, colour) in enumerate(zip(GLYPHS, INK)):
        image = draw = Canvas(STONE * 2, STONE, (0, 0, 0, 0))
        for side in range(2):
            x0 = side * STONE
            draw.rectangle([x0, 0, x0 + STONE - 1, STONE - 1], fill=(58, 58, 66, 255))
            if side:
                draw.rectangle([x0 + 2, 2, x0 + STONE - 3, STONE - 3], outline=(236, 196, 80, 255), width=6)
            else:
                draw.rectangle([x0 + 2, 2, x0 + STONE - 3, STONE - 3], outline=(90, 92, 104, 255), width=3)
            glyph(draw, kind, colour + (255,), x0 + STONE / 2, STONE / 2, STONE * 0.34)
        save(image, "mw_stone_%d.png" % index)


def arrow(direction):
    image = draw = Canvas(48, 48, (0, 0, 0, 0))
    draw.ellipse([1, 1, 46, 46], fill=(236, 196, 80, 255))
    draw.ellipse([4, 4, 43, 43], fill=(120, 70, 30, 255))
    tip = {"right": [(34, 24), (16, 12), (16, 36)], "down": [(24, 34), (12, 16), (36, 16)]}[direction]
    draw.polygon(tip, fill=(250, 230, 170, 255))
    save(image, "mw_lever_%s.png" % direction)


def goal_card():
    # The goal: the top row of the wall reads sun, moon, star.
    image = draw = Canvas(180, 70, (0, 0, 0, 0))
    draw.rounded_rectangle([0, 0, 179, 69], radius=10, fill=(236, 222, 180, 255), outline=(120, 70, 30, 255), width=3)
    for k in range(3):
        glyph(draw, GLYPHS[k], INK[k] + (255,), 35 + k * 55, 35, 22, (236, 222, 180, 255))
    save(image, "mw_goal.png")


def pond():
    image = draw = Canvas(340, 76, (0, 0, 0, 0))
    draw.rounded_rectangle([0, 0, 339, 75], radius=30, fill=(40, 90, 130, 255))
    for k in range(5):
        x = 8 + k * 68
        draw.ellipse([x, 8, x + 60, 68], fill=(70, 140, 60, 255))
    save(image, "mw_pond.png")


def frog(name, body):
    image = draw = Canvas(60, 60, (0, 0, 0, 0))
    draw.ellipse([8, 14, 52, 54], fill=body)
    dark = tuple(int(c * 0.6) for c in body[:3]) + (255,)
    draw.ellipse([4, 40, 20, 56], fill=dark)
    draw.ellipse([40, 40, 56, 56], fill=dark)
    for x in (14, 34):
        draw.ellipse([x, 6, x + 12, 18], fill=(250, 250, 240, 255))
        draw.ellipse([x + 4, 9, x + 9, 14], fill=(20, 20, 20, 255))
    draw.line([(20, 34), (30, 40), (40, 34)], fill=(30, 30, 30, 255), width=2)
    save(image, name)


TILES = [(230, 182, 60), (56, 150, 160), (190, 86, 50), (130, 90, 180)]


def tile(index):
    # A glazed tile: the colour with a lighter inner square and a dark rim.
    colour = TILES[index]
    image = draw = Canvas(64, 64, (30, 30, 34, 255))
    draw.rectangle([2, 2, 61, 61], fill=colour + (255,))
    light = tuple(min(255, c + 50) for c in colour) + (255,)
    draw.rectangle([16, 16, 47, 47], fill=light)
    draw.polygon([(32, 20), (44, 32), (32, 44), (20, 32)], fill=colour + (255,))
    save(image, "mw_tile_%d.png" % index)


def plaque(name, colour):
    image = draw = Canvas(160, 50, (0, 0, 0, 0))
    draw.rounded_rectangle([0, 0, 159, 49], radius=12, fill=colour, outline=(236, 196, 80, 255), width=3)
    draw.polygon([(70, 14), (70, 36), (92, 25)], fill=(250, 240, 200, 255))
    save(image, name)


if __name__ == "__main__":
    wall()
    door()
    stones()
    arrow("right")
    arrow("down")
    goal_card()
    pond()
    frog("mw_frog_green.png", (90, 180, 70, 255))
    frog("mw_frog_red.png", (210, 80, 60, 255))
    plaque("mw_plaque.png", (60, 100, 110, 255))
    for index in range(len(TILES)):
        tile(index)
