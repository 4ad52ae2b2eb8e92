"""Writes the swap wing (demo/Game/swap_wing.kelmmap) and its pictures: a
plum-and-brass wall, the wing's door and plaques, the carved door of the
relief, the mosaic and the picture of the two tile boards, and the faces of
the snow dome's three texture sets. Run from the repository root:
python3 demo/tools/make_swap_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import encode_png, RGBA  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
AREA = 305


class Canvas:
    """A small RGBA canvas: filled and outlined shapes, crops, PNG output."""

    def __init__(self, size, colour):
        width, height = size
        self.width, self.height = width, height
        fill = tuple(colour) + ((255,) if len(colour) == 3 else ())
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            colour = tuple(colour) + ((255,) if len(colour) == 3 else ())
            self.pixels[y][x] = colour

    def fill_where(self, box, inside, colour):
        x0, y0, x1, y1 = (int(v) for v in box)
        for y in range(max(y0, 0), min(y1 + 1, self.height)):
            for x in range(max(x0, 0), min(x1 + 1, self.width)):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def shape(self, box, inside, fill=None, outline=None, width=1):
        if fill is not None:
            self.fill_where(box, inside, fill)
        if outline is not None:
            x0, y0, x1, y1 = box
            near = lambda x, y: inside(x, y) and not all(
                inside(x + dx, y + dy) for dx in (-width, 0, width) for dy in (-width, 0, width))
            self.fill_where((x0 - 1, y0 - 1, x1 + 1, y1 + 1), near, outline)

    def rectangle(self, box, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box
        self.shape(box, lambda x, y: x0 <= x <= x1 + 1 and y0 <= y <= y1 + 1, fill, outline, width)

    def rounded_rectangle(self, box, radius, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box

        def inside(x, y):
            if not (x0 <= x <= x1 + 1 and y0 <= y <= y1 + 1):
                return False
            cx = min(max(x, x0 + radius), x1 + 1 - radius)
            cy = min(max(y, y0 + radius), y1 + 1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(box, inside, fill, outline, width)

    def ellipse(self, box, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1 + 1) / 2, (y0 + y1 + 1) / 2, max((x1 + 1 - x0) / 2, 0.5), max((y1 + 1 - y0) / 2, 0.5)
        self.shape(box, lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, fill, outline, width)

    def polygon(self, points, fill=None, outline=None, width=1):
        xs, ys = [p[0] for p in points], [p[1] for p in points]

        def inside(x, y):
            hit = False
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[i - 1]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    hit = not hit
            return hit
        self.shape((min(xs), min(ys), max(xs), max(ys)), inside, fill, outline, width)

    def line(self, points, fill, width=1):
        (ax, ay), (bx, by) = (points[0], points[1]), (points[2], points[3])
        half = max(width / 2.0, 0.7)

        def inside(x, y):
            dx, dy = bx - ax, by - ay
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half
        self.fill_where((min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width),
                        inside, fill)

    def arc(self, box, start, end, fill, width=1):
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

        def inside(x, y):
            angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
            if not (start <= angle <= end or start <= angle + 360 <= end):
                return False
            r = math.hypot((x - cx) / rx, (y - cy) / ry)
            return abs(r - 1.0) * min(rx, ry) <= width / 2.0
        self.fill_where(box, inside, fill)

    def crop(self, box):
        x0, y0, x1, y1 = box
        out = Canvas((x1 - x0, y1 - y0), (0, 0, 0, 0))
        out.pixels = [row[x0:x1] for row in self.pixels[y0:y1]]
        return out

    def save(self, path):
        rows = bytearray()
        for row in self.pixels:
            rows.append(0)
            for pixel in row:
                rows.extend(pixel)
        with open(path, "wb") as out:
            out.write(encode_png(self.width, self.height, RGBA, rows))


def guid(a, b):
    return "4096:%d:0:0:0:0:0:0:%d:%d:0" % (AREA, a, b)


def save(image, name):
    image.save(os.path.join(OUT, name))


# ---- Pictures

def wall():
    image = Canvas((1024, 768), (58, 30, 52))
    draw = image
    for y in range(0, 768, 64):
        for x in range(0, 1024, 64):
            if (x // 64 + y // 64) % 2:
                draw.rectangle([x, y, x + 63, y + 63], fill=(66, 36, 60))
    for x in range(0, 1024, 256):
        draw.line([x, 0, x, 767], fill=(176, 138, 70), width=3)
    draw.rectangle([0, 700, 1023, 767], fill=(40, 22, 36))
    save(image, "swp_wall.png")


def door():
    image = Canvas((90, 150), (0, 0, 0, 0))
    draw = image
    draw.rounded_rectangle([2, 2, 87, 147], radius=30, fill=(120, 70, 110), outline=(200, 160, 80), width=4)
    for i in range(4):
        draw.rectangle([14 + (i % 2) * 34, 30 + (i // 2) * 56, 40 + (i % 2) * 34, 76 + (i // 2) * 56],
                       outline=(200, 160, 80), width=2)
    draw.ellipse([70, 78, 80, 88], fill=(230, 200, 110))
    save(image, "swp_door.png")


def plaque():
    image = Canvas((140, 40), (0, 0, 0, 0))
    draw = image
    draw.rounded_rectangle([1, 1, 138, 38], radius=10, fill=(176, 138, 70), outline=(90, 60, 30), width=3)
    draw.polygon([(62, 10), (62, 30), (80, 20)], fill=(90, 60, 30))
    save(image, "swp_plaque.png")


def carved_door():
    """The relief: a carved wooden door, 400 x 300, easy to tell apart piece by piece."""
    image = Canvas((400, 300), (110, 70, 40))
    draw = image
    for y in range(300):
        shade = int(12 * math.sin(y / 7.0))
        draw.line([0, y, 399, y], fill=(110 + shade, 70 + shade, 40 + shade // 2))
    draw.rounded_rectangle([40, 20, 360, 290], radius=60, outline=(60, 34, 18), width=10)
    draw.arc([120, 40, 280, 200], 180, 360, fill=(220, 180, 90), width=8)
    draw.line([200, 40, 200, 290], fill=(60, 34, 18), width=6)
    for x, y in ((90, 90), (310, 90), (90, 220), (310, 220)):
        draw.ellipse([x - 22, y - 22, x + 22, y + 22], fill=(200, 150, 70), outline=(60, 34, 18), width=3)
    draw.ellipse([230, 160, 250, 180], fill=(240, 210, 120))
    draw.rectangle([150, 240, 250, 270], fill=(150, 100, 50), outline=(60, 34, 18), width=3)
    save(image, "swp_relief.png")


def select_frame():
    image = Canvas((100, 75), (0, 0, 0, 0))
    image.rectangle([1, 1, 98, 73], outline=(255, 230, 120, 255), width=4)
    save(image, "swp_select.png")


MOSAIC_COLOURS = [(200, 70, 60), (60, 130, 200), (230, 190, 60)]


def mosaic_tiles():
    """Nine 60 x 60 tiles of a mosaic: a sun in a sky over a sea; each tile's
    column and row are its two features (tiles of one column or one row may
    swap)."""
    big = Canvas((180, 180), (60, 130, 200))
    draw = big
    draw.rectangle([0, 120, 179, 179], fill=(30, 80, 150))
    draw.ellipse([50, 20, 130, 100], fill=(240, 200, 70))
    for i in range(6):
        draw.line([0, 130 + i * 8, 179, 126 + i * 8], fill=(90, 160, 220), width=2)
    for index in range(9):
        c, r = index % 3, index // 3
        tile = big.crop((c * 60, r * 60, c * 60 + 60, r * 60 + 60))
        edge = tile
        edge.rectangle([0, 0, 59, 59], outline=MOSAIC_COLOURS[c], width=4)
        save(tile, "swp_mosaic_%d.png" % index)


def picture_tiles():
    """Nine 60 x 60 tiles of a picture: a house under a tree."""
    big = Canvas((180, 180), (170, 210, 150))
    draw = big
    draw.rectangle([0, 140, 179, 179], fill=(90, 140, 60))
    draw.rectangle([30, 80, 110, 150], fill=(210, 180, 140), outline=(80, 50, 30), width=3)
    draw.polygon([(20, 82), (70, 35), (120, 82)], fill=(170, 60, 50))
    draw.rectangle([60, 110, 80, 150], fill=(110, 70, 40))
    draw.rectangle([140, 90, 152, 150], fill=(110, 70, 40))
    draw.ellipse([115, 40, 178, 105], fill=(60, 130, 60))
    for index in range(9):
        c, r = index % 3, index // 3
        tile = big.crop((c * 60, r * 60, c * 60 + 60, r * 60 + 60))
        tile.rectangle([0, 0, 59, 59], outline=(60, 40, 30), width=2)
        save(tile, "swp_picture_%d.png" % index)


# The snow dome: faces of a row of four cubes (a top, a right and a left face
# each); three texture sets of the colours of frost (the top's solution),
# dusk (the right's) and pine (the left's).
SETS = [("frost", (225, 240, 255)), ("dusk", (150, 110, 200)), ("pine", (50, 120, 80))]
KINDS = ["top", "right", "left"]
# Face sizes: a top is a flat diamond over the two sides of its cube.
FACE_SIZE = {"top": (80, 40), "left": (40, 60), "right": (40, 60)}


def face(kind, colour):
    w, h = FACE_SIZE[kind]
    image = Canvas((w, h), (0, 0, 0, 0))
    draw = image
    if kind == "top":
        shape = [(w // 2, 1), (w - 2, h // 2), (w // 2, h - 2), (1, h // 2)]
        light = 1.0
    elif kind == "right":
        shape = [(1, h // 3), (w - 2, 1), (w - 2, h - 1 - h // 3), (1, h - 2)]
        light = 0.8
    else:
        shape = [(1, 1), (w - 2, h // 3), (w - 2, h - 2), (1, h - 1 - h // 3)]
        light = 0.62
    fill = tuple(int(c * light) for c in colour) + (255,)
    draw.polygon(shape, fill=fill, outline=(30, 20, 40, 255))
    for i in range(2):
        x = w // 2 - 10 + i * 14
        draw.ellipse([x, h // 2 - 3, x + 6, h // 2 + 3], fill=(255, 255, 255, 210))
    return image


def dome_faces():
    for name, colour in SETS:
        for kind in KINDS:
            save(face(kind, colour), "swp_dome_%s_%s.png" % (name, kind))
    glass = Canvas((420, 260), (0, 0, 0, 0))
    glass.ellipse([0, 0, 419, 259], outline=(220, 230, 255, 160), width=6)
    save(glass, "swp_dome_glass.png")


# ---- The location

def prop(name, value):
    return '          <PROPERTY NAME="%s">%s</PROPERTY>\n' % (name, value)


def schema(props, indent="        "):
    return indent + "<SCHEMA>\n" + "".join(indent + p[8:] for p in props) + indent + "</SCHEMA>\n"


def panel(name, cls, g, props, children="", indent="      "):
    text = indent + '<OBJECT NAME="%s" CLASSNAME="%s" GUID="%s">\n' % (name, cls, g)
    text += schema([prop(k, v) for k, v in props], indent + "  ")
    text += children
    return text + indent + "</OBJECT>\n"


def plaque_object(name, number, at, minigame):
    start = ('        <OBJECT NAME="OnClick" CLASSNAME="CHierarchyObject" GUID="%s">\n'
             '          <OBJECT NAME="Start" CLASSNAME="CStartMGAction" GUID="%s">\n'
             '            <SCHEMA>\n'
             '              <PROPERTY NAME="Minigame">%s</PROPERTY>\n'
             '            </SCHEMA>\n'
             '          </OBJECT>\n'
             '        </OBJECT>\n') % (guid(number, 51), guid(number, 52), minigame)
    return panel(name, "CLogicObject", guid(number, 50),
                 [("Transformation.Position", "%d:%d" % at), ("Width", 140), ("Height", 40),
                  ("Texture Name", "swp_plaque.png"), ("Alpha Blend Mode", 1)], start)


TIMES = [("Minigame Time", 20), ("Minigame Advanced Time", 30), ("Minigame Expert Time", 40)]


def tiles(prefix, cls, number, textures, extra):
    out = ""
    for index in range(9):
        c, r = index % 3, index // 3
        props = [("Transformation.Position", "%d:%d" % (30 + 60 * c, 30 + 60 * r)), ("Width", 60), ("Height", 60),
                 ("Pivot In Center", 1), ("Transformation.Pivot", "30:30"), ("Texture Name", textures % index)] + extra(index)
        out += panel("%s %d" % (prefix, index), cls, guid(number, 10 + index), props, indent="        ")
    return out


def snow_dome(number):
    """Four cubes in a row: each a top face above a left and a right face;
    path points on the faces link each face to the faces of its cube and the
    same faces of the neighbouring cubes."""
    out = ""
    points = []
    kinds = {"top": 0, "right": 1, "left": 2}
    # The start: a fixed scramble (each set moved to faces of another kind).
    start = {("top", 0): "dusk", ("top", 1): "frost", ("top", 2): "pine", ("top", 3): "frost",
             ("right", 0): "frost", ("right", 1): "dusk", ("right", 2): "dusk", ("right", 3): "pine",
             ("left", 0): "pine", ("left", 1): "dusk", ("left", 2): "pine", ("left", 3): "frost"}
    index = 0
    places = {}
    for cube in range(4):
        x = 10 + cube * 96
        places[("top", cube)] = (x, 20)
        places[("left", cube)] = (x, 60)
        places[("right", cube)] = (x + 40, 60)
    # Each set's faces of the other kinds must return home: the faces of one
    # cube are neighbours, and each face is a neighbour of the same face of
    # the cubes beside it.
    for (kind, cube), at in sorted(places.items(), key=lambda item: (item[0][1], item[0][0])):
        out += panel("Face %s %d" % (kind, cube), "CSnowdomeElement", guid(number, 10 + index),
                     [("Transformation.Position", "%d:%d" % at), ("Width", FACE_SIZE[kind][0]),
                      ("Height", FACE_SIZE[kind][1]),
                      ("Texture Name", "swp_dome_%s_%s.png" % (start[(kind, cube)], kind)),
                      ("Alpha Blend Mode", 1), ("Part type", kinds[kind])], indent="        ")
        points.append(((kind, cube), index))
        index += 1
    number_of = {key: i for key, i in points}
    for (kind, cube), i in points:
        links = []
        if kind == "top":
            links += [number_of[("left", cube)], number_of[("right", cube)]]
        if kind == "left":
            links += [number_of[("right", cube)]]
        if cube < 3:
            links.append(number_of[(kind, cube + 1)])
        at = places[(kind, cube)]
        props = [("Transformation.Position", "%d:%d" % at), ("Width", 10), ("Height", 10)]
        if links:
            props.append(("Next pathpoints", "|".join(guid(number, 100 + j) for j in links)))
        out += panel("Point %s %d" % (kind, cube), "CPathpoint", guid(number, 100 + i), props, indent="        ")
    for s, (name, _) in enumerate(SETS):
        out += panel("Set %s" % name, "CSnowdomeTextureSet", guid(number, 70 + s),
                     [("Top texture", "swp_dome_%s_top.png" % name), ("Right texture", "swp_dome_%s_right.png" % name),
                      ("Left texture", "swp_dome_%s_left.png" % name), ("Solution for", s)], indent="        ")
    return out


def location():
    text = ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- The swap wing, behind the door at the back of the flow wing: four\n'
            '     puzzles that restore a picture by exchanging pieces, each started by\n'
            '     the plaque below it and skippable through the HUD: the carved door\n'
            '     (a relief: tap two pieces, or drag one onto another), the mosaic (tiles\n'
            '     of one column or row swap), the house picture (neighbouring tiles swap)\n'
            '     and the snow dome (click a face, then a green neighbour). Written by\n'
            '     demo/tools/make_swap_wing.py; the automatic play-through passes it by. -->\n'
            '<HIERARCHY>\n'
            '  <OBJECT NAME="Swap Wing" CLASSNAME="CHierarchyRoot" GUID="%s">\n' % guid(0, 1))
    text += panel("Location", "CLocation", guid(0, 2), [("No Input", 1)], indent="    ")
    body = panel("Walls", "CPanel", guid(0, 4), [("Texture Name", "swp_wall.png"), ("Width", 1024), ("Height", 768),
                                                 ("No Input", 1)])
    body += panel("Back", "CLocationSwitcher", guid(0, 5), [("Transformation.Position", "24:690"), ("Width", 64),
                                                        ("Height", 64), ("Texture Name", "back.png"),
                                                        ("Target", "4096:0:0:0:0:0:0:0:0:131:0")])
    relief, similar, neighbours, dome = guid(10, 1), guid(20, 1), guid(30, 1), guid(40, 1)
    body += plaque_object("Relief Plaque", 10, (170, 380), relief)
    body += plaque_object("Mosaic Plaque", 20, (560, 300), similar)
    body += plaque_object("Picture Plaque", 30, (800, 300), neighbours)
    body += plaque_object("Dome Plaque", 40, (580, 634), dome)
    body += panel("Relief", "CReliefMinigame", relief,
                  [("Transformation.Position", "40:60"), ("Width", 400), ("Height", 300),
                   ("Relief Image", "swp_relief.png"), ("Select Image", "swp_select.png"),
                   ("Horizontal Pieces", 4), ("Vertical Pieces", 3), ("Space", 2),
                   ("Select Color", "1:0.85:0.6:1"), ("Swap Sound", "click.snd")] + TIMES)
    body += panel("Mosaic", "CSwapSimilarMinigame", similar,
                  [("Transformation.Position", "530:90"), ("Width", 180), ("Height", 180), ("No Input", 1),
                   ("Element Tile Size", "60:60"), ("Shuffle steps", 30), ("Element features", 2), ("Max Dist to Neighbour", 3),
                   ("Move Speed", 240), ("Swap Sound", "click.snd")] + TIMES,
                  tiles("Mosaic", "CSwapSimilarMGElement", 20, "swp_mosaic_%d.png",
                        lambda i: [("Features", "%d|%d" % (i % 3, i // 3))]))
    body += panel("Picture", "CSwapNeighboursMinigame", neighbours,
                  [("Transformation.Position", "790:90"), ("Width", 180), ("Height", 180), ("No Input", 1),
                   ("Element Size", "60:60"), ("Number of shuffle steps", 12), ("Move Speed", 240),
                   ("Swap Sound", "click.snd")] + TIMES,
                  tiles("Picture", "CSwapNeighboursMGElement", 30, "swp_picture_%d.png", lambda i: []))
    body += panel("Dome Glass", "CPanel", guid(40, 90),
                  [("Transformation.Position", "470:400"), ("Width", 420), ("Height", 260),
                   ("Texture Name", "swp_dome_glass.png"), ("Alpha Blend Mode", 1), ("No Input", 1)])
    body += panel("Snow Dome", "CSnowdomeMinigame", dome,
                  [("Transformation.Position", "500:460"), ("Width", 400), ("Height", 170), ("No Input", 1),
                   ("FirstTimeInitialized", 0), ("Switch elements sound", "click.snd")] + TIMES,
                  snow_dome(40))
    text += ('    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="%s">\n' % guid(0, 3)) + body
    text += "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n"
    with open(os.path.join(OUT, "swap_wing.kelmmap"), "w") as out:
        out.write(text)


if __name__ == "__main__":
    wall()
    door()
    plaque()
    carved_door()
    select_frame()
    mosaic_tiles()
    picture_tiles()
    dome_faces()
    location()
