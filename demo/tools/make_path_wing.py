"""Draws the path wing's pictures: the wall (a map room of ink-blue
panelling with two parchment boards), the knot board's knot and its two
threads (copper while crossing, teal when free), the arrow maze's floor,
its sixteen hedge groups, arrow, key, walker, finish flag and GO button, the stepping
map (its chart, pin, footprint and move tile), the treasure map's chart with its paths, the grog cauldron (its pot,
the two symbols' outlines and lit pieces, the ladle) and the plaques. Run from the repository root: python3 demo/tools/make_path_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")

INK = (34, 52, 88, 255)
PARCHMENT = (226, 212, 176, 255)
COPPER = (196, 98, 44, 255)
TEAL = (48, 150, 140, 255)
HEDGE = (58, 104, 62, 255)
HEDGE_DARK = (36, 70, 40, 255)
GOLD = (232, 190, 60, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, width, height, background=CLEAR):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            if colour[3] == 255:
                self.pixels[y][x] = colour
            else:
                under = self.pixels[y][x]
                a = colour[3] / 255.0
                self.pixels[y][x] = tuple(int(colour[i] * a + under[i] * (1 - a)) for i in range(3)) + (
                    max(under[3], colour[3]),)

    def fill(self, inside, colour, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: True, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, colour, width):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                  (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2))

    def ring(self, cx, cy, r, width, colour):
        self.fill(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                  (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2))

    def line(self, ax, ay, bx, by, width, colour):
        def near(x, y):
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            px, py = ax + t * dx, ay + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
        self.fill(near, colour, (int(min(ax, bx) - width), int(min(ay, by) - width),
                                 int(max(ax, bx) + width) + 1, int(max(ay, by) + width) + 1))

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.fill(inside, colour)

    def save(self, name):
        write_png(os.path.join(OUT, name), self.width, self.height, lambda x, y: self.pixels[y][x])


def wall():
    canvas = Canvas(1024, 768, (40, 58, 92, 255))
    for x in range(0, 1024, 128):
        canvas.frame(x + 6, 10, x + 122, 758, (70, 92, 130, 255), 3)
    for x0, y0, x1, y1 in ((40, 70, 500, 560), (540, 70, 1000, 560)):
        canvas.rect(x0, y0, x1, y1, PARCHMENT)
        for i in range(12, x1 - x0, 24):
            canvas.rect(x0 + i, y0 + 6, x0 + i + 1, y1 - 6, (214, 198, 160, 255))
        canvas.frame(x0, y0, x1, y1, (120, 90, 50, 255), 6)
    cx, cy = 512, 36
    for k in range(8):
        angle = k * math.pi / 4
        r = 26 if k % 2 == 0 else 14
        canvas.line(cx, cy, cx + r * math.cos(angle), cy + r * math.sin(angle), 3, PARCHMENT)
    canvas.disc(cx, cy, 5, COPPER)
    canvas.save("pw_wall.png")


def discs(size, layers, name):
    """A picture of discs laid one over the other: (x, y, radius, colour)."""
    canvas = Canvas(size, size)
    for x, y, r, colour in layers:
        canvas.disc(x, y, r, colour)
    canvas.save(name)


def knot():
    discs(32, [(16, 16, 14, INK), (16, 16, 11, (110, 72, 40, 255)), (16, 16, 5, (236, 200, 120, 255))],
          "pw_knot.png")


def thread(colour, name):
    canvas = Canvas(8, 32)
    canvas.rect(1, 0, 7, 32, colour)
    dark = tuple(int(c * 0.7) for c in colour[:3]) + (255,)
    for y in range(0, 32, 8):
        canvas.line(1, y, 7, y + 4, 1.5, dark)
    canvas.save(name)


def maze_groups():
    # A picture covers a 2 x 2 group of cells and half a cell more to the
    # right and below (40 pixels a cell). The hedge blocks stand a quarter of
    # a cell in, so that each sits round the point where the walker and the
    # arrows of its cell stand (three quarters of a cell from the cell's
    # corner); each casts a shadow below and to the right.
    cell = 40
    inset = cell // 4
    corners = [(inset, inset, 8), (inset + cell, inset, 4), (inset, inset + cell, 2),
               (inset + cell, inset + cell, 1)]
    for pattern in range(16):
        canvas = Canvas(cell * 5 // 2, cell * 5 // 2)
        for x, y, bit in corners:
            if pattern & bit:
                canvas.rect(x + 6, y + 6, x + cell + 6, y + cell + 6, (0, 0, 0, 70))
        for x, y, bit in corners:
            if pattern & bit:
                canvas.rect(x, y, x + cell, y + cell, HEDGE_DARK)
                canvas.rect(x + 2, y + 2, x + cell - 2, y + cell - 2, HEDGE)
                for k in range(4):
                    canvas.disc(x + 8 + k * 8, y + 12 + (k % 2) * 14, 3, (86, 140, 80, 255))
        canvas.save("pw_maze_%d.png" % pattern)


def maze_floor():
    canvas = Canvas(400, 400, (196, 176, 128, 255))
    for i in range(0, 400, 50):
        canvas.rect(i, 0, i + 1, 400, (180, 160, 112, 255))
        canvas.rect(0, i, 400, i + 1, (180, 160, 112, 255))
    canvas.save("pw_maze_floor.png")


def arrow():
    canvas = Canvas(40, 40)
    canvas.polygon([(5, 15), (22, 15), (22, 6), (37, 20), (22, 34), (22, 25), (5, 25)], INK)
    canvas.polygon([(8, 17), (24, 17), (24, 11), (33, 20), (24, 29), (24, 23), (8, 23)], COPPER)
    canvas.save("pw_arrow.png")


def key():
    canvas = Canvas(36, 36)
    canvas.ring(11, 18, 8, 3.5, GOLD)
    canvas.rect(18, 16, 33, 20, GOLD)
    canvas.rect(26, 20, 29, 26, GOLD)
    canvas.rect(31, 20, 33, 24, GOLD)
    canvas.save("pw_key.png")


def walker():
    canvas = Canvas(36, 36)
    canvas.disc(18, 18, 14, INK)
    canvas.disc(18, 18, 12, (70, 110, 190, 255))
    canvas.disc(13, 14, 3, (255, 255, 255, 255))
    canvas.disc(23, 14, 3, (255, 255, 255, 255))
    canvas.line(12, 24, 24, 24, 2, (255, 255, 255, 255))
    canvas.save("pw_walker.png")


def plaque(name, colour, symbol):
    canvas = Canvas(120, 48)
    canvas.fill(lambda x, y: min(x, 120 - x, y, 48 - y) > 1, INK)
    canvas.fill(lambda x, y: min(x, 120 - x, y, 48 - y) > 4, colour)
    symbol(canvas)
    canvas.save(name)


def knots_symbol(canvas):
    canvas.line(40, 12, 80, 36, 4, COPPER)
    canvas.line(40, 36, 80, 12, 4, COPPER)
    for x, y in ((40, 12), (80, 36), (40, 36), (80, 12)):
        canvas.disc(x, y, 5, PARCHMENT)


def maze_symbol(canvas):
    canvas.frame(36, 8, 84, 40, HEDGE, 5)
    canvas.polygon([(48, 20), (62, 20), (62, 14), (74, 24), (62, 34), (62, 28), (48, 28)], COPPER)


def go_symbol(canvas):
    canvas.polygon([(48, 10), (76, 24), (48, 38)], (255, 255, 255, 255))


def chart():
    # Five by three fields of 52 x 60 with the two marks at (2, 0) and (4, 2).
    canvas = Canvas(260, 180, PARCHMENT)
    for x in range(0, 261, 52):
        canvas.rect(min(x, 258), 0, min(x, 258) + 2, 180, (150, 120, 80, 255))
    for y in range(0, 181, 60):
        canvas.rect(0, min(y, 178), 260, min(y, 178) + 2, (150, 120, 80, 255))
    for fx, fy in ((2, 0), (4, 2)):
        cx, cy = fx * 52 + 26, fy * 60 + 30
        canvas.line(cx - 12, cy - 12, cx + 12, cy + 12, 5, COPPER)
        canvas.line(cx - 12, cy + 12, cx + 12, cy - 12, 5, COPPER)
    canvas.frame(0, 0, 260, 180, INK, 3)
    canvas.save("pw_chart.png")


def treasure_map():
    # The treasure map's chart (172 x 92): the paths a drag follows, drawn
    # between the path points of path_wing.kelmmap (from the start at the
    # lower left to the crossing and the dead end, from the crossing to the
    # bend and the cliff, from the bend to the treasure).
    canvas = Canvas(172, 92, PARCHMENT)
    points = {"start": (14, 78), "crossing": (86, 46), "bend": (120, 16), "dead end": (40, 14),
              "cliff": (130, 84), "treasure": (160, 70)}
    for a, b in (("start", "crossing"), ("start", "dead end"), ("crossing", "bend"), ("crossing", "cliff"),
                 ("bend", "treasure")):
        (ax, ay), (bx, by) = points[a], points[b]
        canvas.line(ax, ay, bx, by, 6, (150, 120, 80, 255))
        canvas.line(ax, ay, bx, by, 3, INK)
    canvas.disc(*points["start"], 5, (60, 140, 70, 255))
    for end in ("dead end", "cliff"):
        canvas.disc(*points[end], 4, INK)
    cx, cy = points["treasure"]
    canvas.line(cx - 7, cy - 7, cx + 7, cy + 7, 4, COPPER)
    canvas.line(cx - 7, cy + 7, cx + 7, cy - 7, 4, COPPER)
    canvas.frame(0, 0, 172, 92, INK, 2)
    canvas.save("pw_treasure_map.png")


def pin():
    discs(28, [(14, 14, 12, INK), (14, 14, 9, (200, 60, 60, 255)), (11, 11, 3, (255, 220, 220, 255))],
          "pw_pin.png")


def footprint():
    # Points up: the angle of a step up is 0.
    canvas = Canvas(32, 32)
    canvas.fill(lambda x, y: ((x - 16) / 5.0) ** 2 + ((y - 14) / 8.0) ** 2 <= 1.0, (110, 80, 50, 200))
    canvas.disc(12, 5, 2.2, (110, 80, 50, 200))
    canvas.disc(16, 4, 2.2, (110, 80, 50, 200))
    canvas.disc(20, 5, 2.2, (110, 80, 50, 200))
    canvas.save("pw_foot.png")


def move_tile():
    canvas = Canvas(32, 32)
    canvas.ring(16, 16, 14, 3, (48, 150, 140, 220))
    canvas.disc(16, 16, 4, (48, 150, 140, 160))
    canvas.save("pw_step.png")


def flag():
    canvas = Canvas(36, 36)
    canvas.rect(9, 4, 12, 33, INK)
    canvas.polygon([(12, 5), (31, 11), (12, 18)], (200, 60, 60, 255))
    canvas.rect(5, 31, 17, 34, INK)
    canvas.save("pw_flag.png")


def map_symbol(canvas):
    canvas.rect(38, 10, 82, 38, PARCHMENT)
    canvas.line(46, 32, 60, 18, 3, INK)
    canvas.line(60, 18, 74, 30, 3, INK)
    canvas.disc(74, 30, 4, COPPER)


GROG = (120, 200, 90, 255)
GLOW = (250, 226, 120, 255)

# The grog symbols in the cauldron's frame (116 x 106): each piece's box
# (each overlapping the next by two pixels, so that no seam lies between);
# the wave runs to the right, the drop runs down. Each mask covers just its
# row of pieces, so that the ladle can come to the first piece from anywhere.
GROG_SYMBOLS = {
    "wave": [(20, 42, 26, 24), (44, 42, 26, 24), (68, 42, 26, 24)],
    "drop": [(47, 14, 22, 24), (47, 36, 22, 24), (47, 58, 22, 24)],
}


def cauldron():
    canvas = Canvas(116, 106)
    canvas.fill(lambda x, y: ((x - 58) / 57.0) ** 2 + ((y - 55) / 50.0) ** 2 <= 1.0, (30, 30, 34, 255))
    canvas.fill(lambda x, y: ((x - 58) / 52.0) ** 2 + ((y - 51) / 43.0) ** 2 <= 1.0, (46, 90, 40, 255))
    canvas.fill(lambda x, y: ((x - 58) / 48.0) ** 2 + ((y - 50) / 39.0) ** 2 <= 1.0, GROG)
    for cx, cy, r in ((26, 80, 3), (90, 24, 2.5), (92, 78, 3.5), (20, 30, 2.5)):
        canvas.ring(cx, cy, r, 1.2, (170, 230, 140, 255))
    canvas.save("pw_cauldron.png")


def grog_stroke(canvas, box, x0, y0, width, colour):
    x, y, w, h = box
    if w >= h:
        canvas.line(x - x0, y + h / 2.0 - y0, x + w - x0, y + h / 2.0 - y0, width, colour)
    else:
        canvas.line(x + w / 2.0 - x0, y - y0, x + w / 2.0 - x0, y + h - y0, width, colour)


def grog_mask(name, pieces):
    # The outline the player follows: a faint stroke with a bright start.
    x0 = min(b[0] for b in pieces)
    y0 = min(b[1] for b in pieces)
    x1 = max(b[0] + b[2] for b in pieces)
    y1 = max(b[1] + b[3] for b in pieces)
    canvas = Canvas(x1 - x0, y1 - y0)
    canvas.fill(lambda x, y: True, (40, 80, 36, 70))
    for box in pieces:
        grog_stroke(canvas, box, x0, y0, 8, (230, 240, 200, 120))
    first = pieces[0]
    if first[2] >= first[3]:
        canvas.disc(first[0] + 5 - x0, first[1] + first[3] / 2.0 - y0, 5, (250, 240, 220, 230))
    else:
        canvas.disc(first[0] + first[2] / 2.0 - x0, first[1] + 5 - y0, 5, (250, 240, 220, 230))
    canvas.save("pw_grog_%s_mask.png" % name)


def grog_piece(name, w, h):
    canvas = Canvas(w, h)
    grog_stroke(canvas, (0, 0, w, h), 0, 0, 12, (250, 200, 80, 150))
    grog_stroke(canvas, (0, 0, w, h), 0, 0, 7, GLOW)
    canvas.save(name)


def ladle():
    # The bowl at the top-left corner: the point that traces.
    canvas = Canvas(20, 50)
    canvas.line(7, 9, 16, 48, 4, (120, 80, 44, 255))
    canvas.disc(7, 7, 7, (90, 90, 96, 255))
    canvas.disc(7, 7, 4.5, (150, 150, 160, 255))
    canvas.save("pw_ladle.png")


def grog_symbol(canvas):
    canvas.fill(lambda x, y: ((x - 60) / 22.0) ** 2 + ((y - 26) / 14.0) ** 2 <= 1.0, (30, 30, 34, 255))
    canvas.fill(lambda x, y: ((x - 60) / 18.0) ** 2 + ((y - 24) / 9.0) ** 2 <= 1.0, GROG)
    canvas.line(72, 8, 64, 26, 3, PARCHMENT)


if __name__ == "__main__":
    wall()
    knot()
    thread(COPPER, "pw_thread_crossed.png")
    thread(TEAL, "pw_thread_free.png")
    maze_groups()
    maze_floor()
    arrow()
    key()
    walker()
    plaque("pw_plaque_knots.png", (120, 80, 50, 255), knots_symbol)
    plaque("pw_plaque_maze.png", (120, 80, 50, 255), maze_symbol)
    plaque("pw_go.png", (60, 140, 70, 255), go_symbol)
    chart()
    treasure_map()
    pin()
    footprint()
    move_tile()
    flag()
    plaque("pw_plaque_map.png", (120, 80, 50, 255), map_symbol)
    cauldron()
    for symbol, boxes in GROG_SYMBOLS.items():
        grog_mask(symbol, boxes)
    grog_piece("pw_grog_tile.png", 26, 24)
    grog_piece("pw_grog_tile_down.png", 22, 24)
    ladle()
    plaque("pw_plaque_grog.png", (120, 80, 50, 255), grog_symbol)
