#!/usr/bin/env python3
"""Writes the flow wing (demo/Game/flow_wing.kelmmap) and its pictures: the
copper-and-slate walls (flow_wing.png, 1024 x 768), the pipe tiles drawn in
their designed orientation (flow_pipe_straight.png open left and right,
flow_pipe_corner.png open left and down, flow_pipe_source.png and
flow_pipe_drain.png open right; 64 x 64), the adder's number tiles with dots
on their sides (flow_adder_a.png, flow_adder_b.png, 80 x 80) and the sum
plates (flow_sum_3.png, flow_sum_1.png, flow_sum_4.png, 48 x 32), the
padlock's dial with its mark at the top (flow_dial.png, 160 x 160), its lamps
(flow_lamp_off.png, flow_lamp_on.png, 24 x 24) and arrows
(flow_arrow_left.png, flow_arrow_right.png, 60 x 40), the four icons in
colour and in grey (flow_icon_<shape>_good.png and _bad.png, 56 x 56), the
icons' turn button (flow_turn.png, 48 x 48), the dial's three rings with their
notches at the top (flow_ring_1.png .. 3, 180, 126 and 72 wide) and their
rims shown while held (flow_ring_glow_1.png .. 3), the plaque
that starts a puzzle (flow_plaque.png, 120 x 40) and the circuit panel's
pieces: its connectors in their designed orientation (flow_wire_straight.png
open left and right, flow_wire_tee.png open left, right and down, 40 x 40),
its battery (flow_battery.png), joints (flow_joint.png) and bulbs dark and lit
(flow_bulb_off.png, flow_bulb_on.png; 30 x 30).
Flat shapes; needs only the standard library. Run it again after changing a
colour or the layout.
"""
import math
import os

from pngfile import RGB, RGBA, png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

CLEAR = (0, 0, 0, 0)
COPPER = (196, 118, 62)
PIPE = (120, 170, 190)
QUARTER = 1.5707964


def save(name, width, height, pixel, colour_type=RGBA):
    with open(os.path.join(GAME, name), "wb") as out:
        out.write(png(width, height, pixel, colour_type))


# ---- Pictures

def walls(x, y):
    # Slate with copper seams between four bays.
    if any(abs(x - edge) < 3 for edge in (10, 512, 1014)) or any(abs(y - edge) < 3 for edge in (10, 384, 680)):
        return COPPER
    shade = 52 + ((x // 48) % 2) * 5 + ((y // 24) % 2) * 3
    return (shade - 10, shade, shade + 6)


def tile(openings, core=None, ground=(44, 52, 60)):
    def pixel(x, y):
        dx, dy = x - 31.5, y - 31.5
        if x < 2 or y < 2 or x > 61 or y > 61:
            return (30, 34, 40, 255)
        inside = False
        if abs(dy) < 9 and (("left" in openings and dx <= 0) or ("right" in openings and dx >= 0)):
            inside = True
        if abs(dx) < 9 and (("up" in openings and dy <= 0) or ("down" in openings and dy >= 0)):
            inside = True
        if core and math.hypot(dx, dy) < 18:
            return core + (255,)
        if inside or math.hypot(dx, dy) < 9:
            return PIPE + (255,)
        return ground + (255,)
    return pixel


def dots(count, cx, cy):
    # count dots in a short row centred on (cx, cy), 8 px apart.
    return [(cx + (i - (count - 1) / 2) * 8, cy) for i in range(count)]


def number_tile(up, right, down, left):
    marks = dots(up, 39.5, 12) + dots(down, 39.5, 67)
    # The side numbers read along their sides.
    # A quarter turn clockwise brings the left side to the top, where the
    # tile's next number ("right") must then read: it is drawn on the left.
    marks += [(12, y) for (y, _) in dots(right, 39.5, 0)] + [(67, y) for (y, _) in dots(left, 39.5, 0)]

    def pixel(x, y):
        if x < 3 or y < 3 or x > 76 or y > 76:
            return (90, 60, 30, 255)
        if any(math.hypot(x - mx, y - my) < 3.2 for mx, my in marks):
            return (250, 236, 200, 255)
        if abs(x - y) < 1.2 or abs(x + y - 79) < 1.2:
            return (120, 84, 46, 255)
        return (160, 110, 60, 255)
    return pixel


def sum_plate(count):
    marks = dots(count, 23.5, 15.5)

    def pixel(x, y):
        if x < 2 or y < 2 or x > 45 or y > 29:
            return COPPER + (255,)
        if any(math.hypot(x - mx, y - my) < 3 for mx, my in marks):
            return (255, 230, 140, 255)
        return (40, 36, 34, 255)
    return pixel


def dial(x, y):
    dx, dy = x - 79.5, y - 79.5
    r = math.hypot(dx, dy)
    if r > 78:
        return CLEAR
    if r > 70:
        return COPPER + (255,)
    if abs(dx) < 6 and dy < -30:
        return (250, 240, 220, 255)  # the mark: position 0 up
    ring = int(r) // 10 % 2
    return (70 + ring * 12, 80 + ring * 12, 96 + ring * 12, 255)


def lamp(on):
    def pixel(x, y):
        r = math.hypot(x - 11.5, y - 11.5)
        if r < 9:
            return (255, 220, 90, 255) if on else (70, 60, 50, 255)
        if r < 11.5:
            return (60, 40, 20, 255)
        return CLEAR
    return pixel


def arrow(pointing_left):
    def pixel(x, y):
        fx = 59 - x if pointing_left else x
        if x < 2 or y < 2 or x > 57 or y > 37:
            return (30, 34, 40, 255)
        if 14 <= fx <= 44 and abs(y - 19.5) < (44 - fx) * 0.55:
            return (250, 200, 120, 255)
        return (70, 90, 110, 255)
    return pixel


SHAPES = {
    "drop": ((70, 140, 230), lambda dx, dy: math.hypot(dx, dy + 4) < 16 or (dy < -4 and abs(dx) < (dy + 26) * 0.6)),
    "leaf": ((70, 180, 90), lambda dx, dy: (dx / 22) ** 2 + (dy / 12) ** 2 < 1 and abs(dx - dy) < 30),
    "sun": ((240, 190, 50), lambda dx, dy: math.hypot(dx, dy) < 13 or (
        math.hypot(dx, dy) < 22 and abs(math.sin(4 * math.atan2(dy, dx))) > 0.85)),
    "flame": ((230, 90, 50), lambda dx, dy: (dx / 14) ** 2 + ((dy - 4) / 18) ** 2 < 1 or (
        dy < -6 and abs(dx) < (dy + 24) * 0.45)),
}


def icon(shape, good):
    colour, inside = SHAPES[shape]
    grey = sum(colour) // 3

    def pixel(x, y):
        dx, dy = x - 27.5, y - 27.5
        if math.hypot(dx, dy) > 27:
            return CLEAR
        if inside(dx, dy):
            return colour + (255,) if good else (grey, grey, grey, 255)
        if math.hypot(dx, dy) > 24:
            return COPPER + (255,) if good else (90, 90, 90, 255)
        return (30, 36, 44, 255)
    return pixel


def turn_button(x, y):
    dx, dy = x - 23.5, y - 23.5
    r = math.hypot(dx, dy)
    if r > 23:
        return CLEAR
    a = math.atan2(dy, dx)
    if 10 < r < 15 and -2.6 < a < 2.2:
        return (250, 220, 160, 255)
    if 2.0 < a < 2.6 and 6 < r < 19:
        return (250, 220, 160, 255)
    return COPPER + (255,)


def ring_band(size, inner, colour):
    def pixel(x, y):
        dx, dy = x - (size - 1) / 2, y - (size - 1) / 2
        r = math.hypot(dx, dy)
        if r > size / 2 - 1 or r < inner:
            return CLEAR
        # The notch that must point up.
        if abs(dx) < 5 and dy < 0:
            return (250, 240, 220, 255)
        return colour + (255,)
    return pixel


def ring_glow(size, inner):
    # A pale rim round the ring's band, shown while the ring is held.
    def pixel(x, y):
        r = math.hypot(x - (size - 1) / 2, y - (size - 1) / 2)
        if size / 2 - 5 < r <= size / 2 - 1 or (inner > 0 and inner <= r < inner + 4):
            return (255, 245, 200, 220)
        return CLEAR
    return pixel


def wire(openings):
    # A dark square with a copper wire from the centre out to each opening.
    def pixel(x, y):
        dx, dy = x - 19.5, y - 19.5
        if x < 2 or y < 2 or x > 37 or y > 37:
            return (30, 34, 40, 255)
        on = math.hypot(dx, dy) < 5
        on = on or (abs(dy) < 3.5 and (("left" in openings and dx <= 0) or ("right" in openings and dx >= 0)))
        on = on or (abs(dx) < 3.5 and (("up" in openings and dy <= 0) or ("down" in openings and dy >= 0)))
        return COPPER + (255,) if on else (48, 56, 64, 255)
    return pixel


def node(colour, radius=13):
    # A round node with a dark rim.
    def pixel(x, y):
        r = math.hypot(x - 14.5, y - 14.5)
        if r < radius - 2:
            return colour + (255,)
        if r < radius:
            return (30, 30, 30, 255)
        return CLEAR
    return pixel


def plaque(x, y):
    if x < 3 or y < 3 or x > 116 or y > 36:
        return COPPER + (255,)
    # A drop of water: "start".
    if math.hypot(x - 59.5, y - 23) < 8 or (y < 23 and abs(x - 59.5) < (y - 6) * 0.45):
        return (120, 190, 240, 255)
    return (36, 44, 52, 255)


def pictures():
    save("flow_wing.png", 1024, 768, walls, RGB)
    save("flow_pipe_straight.png", 64, 64, tile({"left", "right"}))
    save("flow_pipe_corner.png", 64, 64, tile({"left", "down"}))
    save("flow_pipe_source.png", 64, 64, tile({"right"}, core=(210, 70, 60), ground=(60, 44, 40)))
    save("flow_pipe_drain.png", 64, 64, tile({"right"}, core=(70, 180, 90), ground=(40, 60, 44)))
    save("flow_adder_a.png", 80, 80, number_tile(*ADDER_A))
    save("flow_adder_b.png", 80, 80, number_tile(*ADDER_B))
    for count in (1, 3, 4):
        save("flow_sum_%d.png" % count, 48, 32, sum_plate(count))
    save("flow_dial.png", 160, 160, dial)
    save("flow_lamp_off.png", 24, 24, lamp(False))
    save("flow_lamp_on.png", 24, 24, lamp(True))
    save("flow_arrow_left.png", 60, 40, arrow(True))
    save("flow_arrow_right.png", 60, 40, arrow(False))
    for shape in SHAPES:
        save("flow_icon_%s_good.png" % shape, 56, 56, icon(shape, True))
        save("flow_icon_%s_bad.png" % shape, 56, 56, icon(shape, False))
    save("flow_turn.png", 48, 48, turn_button)
    for index, (size, inner, colour) in enumerate(RINGS, 1):
        save("flow_ring_%d.png" % index, size, size, ring_band(size, inner, colour))
        save("flow_ring_glow_%d.png" % index, size, size, ring_glow(size, inner))
    save("flow_plaque.png", 120, 40, plaque)
    save("flow_wire_straight.png", 40, 40, wire({"left", "right"}))
    save("flow_wire_tee.png", 40, 40, wire({"left", "right", "down"}))
    save("flow_battery.png", 30, 30, node((210, 70, 60)))
    save("flow_joint.png", 30, 30, node((170, 120, 70), 8))
    save("flow_bulb_off.png", 30, 30, node((70, 70, 60)))
    save("flow_bulb_on.png", 30, 30, node((255, 230, 120)))


# ---- The map

# The dial's rings, widest first: size, inner radius, colour.
RINGS = [(180, 63, (150, 96, 52)), (126, 36, (90, 130, 150)), (72, 0, (200, 170, 90))]

# The numbers of the adder's tiles: up, right, down, left.
ADDER_A = (1, 2, 3, 4)
ADDER_B = (2, 1, 3, 4)

GUID = "4096:131:0:0:0:0:0:0:%d:%d:0"


def props(pairs, indent):
    pad = " " * indent
    return "".join('%s  <PROPERTY NAME="%s">%s</PROPERTY>\n' % (pad, k, v) for k, v in pairs)


def obj(name, cls, guid, pairs, children="", indent=6):
    pad = " " * indent
    return ('%s<OBJECT NAME="%s" CLASSNAME="%s" GUID="%s">\n%s  <SCHEMA>\n%s%s  </SCHEMA>\n%s%s</OBJECT>\n'
            % (pad, name, cls, guid, pad, props(pairs, indent + 2), pad, children, pad))


def start_plaque(name, group, x, y, minigame):
    action = obj("Start", "CStartMGAction", GUID % (group, 52), [("Minigame", minigame)], indent=10)
    events = '        <OBJECT NAME="OnClick" CLASSNAME="CHierarchyObject" GUID="%s">\n%s        </OBJECT>\n' % (
        GUID % (group, 51), action)
    return obj(name, "CLogicObject", GUID % (group, 50),
               [("Transformation.Position", "%d:%d" % (x, y)), ("Width", "120"), ("Height", "40"),
                ("Texture Name", "flow_plaque.png")], events)


def minigame(name, cls, group, help_key, extra, children, frame=None):
    # By default a minigame covers the wing and takes no input itself.
    frame = frame or [("Width", "1024"), ("Height", "768"), ("No Input", "1")]
    return obj(name, cls, GUID % (group, 1),
               frame + [("Minigame Time", "20"),
                ("Minigame Advanced Time", "30"), ("Minigame Expert Time", "40"), ("Help Text", help_key)] + extra,
               children)


def pipe(name, index, x, y, picture, flows, state=0, initial=0.0, fixed=False, role=None):
    pairs = [("Transformation.Position", "%d:%d" % (x, y)), ("Transformation.Pivot", "32:32"), ("Width", "64"),
             ("Height", "64"), ("Texture Name", picture),
             ("Transformation.Rotation", repr(round(initial + QUARTER * state, 7)))]
    pairs += [("Flow %s" % side, "1") for side in flows]
    if role:
        pairs.append((role, "1"))
    pairs += [("loaded_from_save", "1"), ("initial_rotation", repr(initial)), ("rotation_state", str(state)),
              ("Part of solution", "1")]
    if fixed:
        pairs.append(("Is fixed", "1"))
    return obj(name, "CPipesElement", GUID % (10, 10 + index), pairs, indent=8)


def pipes():
    # Two rows: source, straight, corner (left and down); drain, straight,
    # corner (up and left: the corner picture a quarter turn on). Four clicks
    # at least: the straights once each, the corners twice and three times.
    tiles = [pipe("Source", 0, 100, 190, "flow_pipe_source.png", ["right"], fixed=True, role="Origin"),
             pipe("Upper Straight", 1, 170, 190, "flow_pipe_straight.png", ["left", "right"], state=1),
             pipe("Upper Corner", 2, 240, 190, "flow_pipe_corner.png", ["left", "down"], state=2),
             pipe("Drain", 3, 100, 260, "flow_pipe_drain.png", ["right"], fixed=True, role="Outflow"),
             pipe("Lower Straight", 4, 170, 260, "flow_pipe_straight.png", ["left", "right"], state=1),
             pipe("Lower Corner", 5, 240, 260, "flow_pipe_corner.png", ["up", "left"], state=2, initial=QUARTER)]
    return minigame("Pipe Board", "CPipesMinigame", 10, "FLOW_PIPES_HELP", [("Rotation time", "0.4"), ("Keep colors on finish", "1")],
                    "".join(tiles))


def adder():
    def number(name, index, x, numbers, solution, picture):
        up, right, down, left = numbers
        return obj(name, "CAdderElement", GUID % (20, 10 + index),
                   [("Transformation.Position", "%d:%d" % (x, 210)), ("Transformation.Pivot", "40:40"),
                    ("Width", "80"), ("Height", "80"), ("Texture Name", picture), ("Number up", up),
                    ("Number right", right), ("Number down", down), ("Number left", left),
                    ("Solution", solution)], indent=8)

    def plate(name, index, x, tiles, total):
        return obj(name, "CAdderConnector", GUID % (20, 20 + index),
                   [("Transformation.Position", "%d:%d" % (x, 270)), ("Width", "48"), ("Height", "32"),
                    ("Texture Name", "flow_sum_%d.png" % total), ("Solution number", total),
                    ("Elements list", "|".join(GUID % (20, 10 + t) for t in tiles))], indent=8)

    # A shows 1 and B shows 2 on top; turned twice and once they show 3 and 1.
    children = (number("Left Tile", 0, 640, ADDER_A, 2, "flow_adder_a.png")
                + number("Right Tile", 1, 780, ADDER_B, 1, "flow_adder_b.png")
                + plate("Left Sum", 0, 616, [0], 3) + plate("Right Sum", 1, 756, [1], 1)
                + plate("Both Sums", 2, 686, [0, 1], 4))
    connectors = "|".join(GUID % (20, 20 + i) for i in range(3))
    return minigame("Adder Plate", "CCheckSolutionMinigame", 20, "FLOW_ADDER_HELP", [("Connectors", connectors)],
                    children)


def padlock():
    lamps = ""
    for position in range(6):
        # Position p turns the dial's mark p sixths anticlockwise from the top.
        angle = -2 * math.pi * position / 6
        x = 190 + 110 * math.sin(angle) - 12
        y = 540 - 110 * math.cos(angle) - 12
        lamps += obj("Lamp %d" % position, "CPadlockPiece", GUID % (30, 20 + position),
                     [("Transformation.Position", "%d:%d" % (round(x), round(y))), ("Width", "24"),
                      ("Height", "24"), ("Alpha Blend Mode", "1"), ("Piece number", position), ("Texture - state 0", "flow_lamp_off.png"),
                      ("Texture - state 1", "flow_lamp_on.png"),
                      ("Initial state", "0" if position in (1, 5) else "1")], indent=8)
    dial_object = obj("Dial", "CPadlockObject", GUID % (30, 10),
                      [("Transformation.Position", "190:540"), ("Transformation.Pivot", "80:80"), ("Width", "160"),
                       ("Height", "160"), ("Texture Name", "flow_dial.png"), ("Alpha Blend Mode", "1"), ("Pieces count", "6"),
                       ("Piece rotation time", "0.25")], indent=8)

    def button(name, index, x, left, count, picture):
        return obj(name, "CPadlockButton", GUID % (30, 30 + index),
                   [("Transformation.Position", "%d:620" % x), ("Width", "60"), ("Height", "40"),
                    ("Texture Name (up)", picture), ("Texture Name (over)", picture),
                    ("Texture Name (down)", picture), ("Left rotation", left), ("Element count", count)], indent=8)

    # Lamps 1 and 5 are off: left by one, then right by two, lights them.
    children = dial_object + lamps + button("Left By One", 0, 330, "1", "1", "flow_arrow_left.png") + button(
        "Right By Two", 1, 400, "0", "2", "flow_arrow_right.png")
    return minigame("Padlock", "CPadlockMinigame", 30, "FLOW_PADLOCK_HELP", [], children)


def icons():
    shapes = ["drop", "leaf", "sun", "flame"]
    corners = [(640, 450), (760, 450), (760, 570), (640, 570)]
    # The stop points hold drop, leaf, sun, flame clockwise from the top
    # left; each must hold the icon two places on: two turns solve it.
    children = ""
    for index, shape in enumerate(shapes):
        children += obj(shape.capitalize(), "CRotatingIcon", GUID % (40, 10 + index),
                        [("Width", "56"), ("Height", "56"), ("Alpha Blend Mode", "1"), ("Texture Name", "flow_icon_%s_bad.png" % shape),
                         ("Good Texture", "flow_icon_%s_good.png" % shape),
                         ("Bad Texture", "flow_icon_%s_bad.png" % shape)], indent=8)
    for index, (x, y) in enumerate(corners):
        children += obj("Stop %d" % index, "CRotationStopPoint", GUID % (40, 20 + index),
                        [("Transformation.Position", "%d:%d" % (x, y)), ("Rotating Icon", GUID % (40, 10 + index)),
                         ("Correct Icon", GUID % (40, 10 + (index + 2) % 4))], indent=8)
    children += obj("Turn", "CRotateButton", GUID % (40, 30),
                    [("Transformation.Position", "704:514"), ("Width", "48"), ("Height", "48"),
                     ("Texture Name (up)", "flow_turn.png"), ("Texture Name (over)", "flow_turn.png"),
                     ("Texture Name (down)", "flow_turn.png"), ("Alpha Blend Mode", "1")]
                    + [("Stop Point %d" % i, GUID % (40, 20 + i)) for i in range(4)], indent=8)
    return minigame("Icon Panel", "CRotatingIconsMinigame", 40, "FLOW_ICONS_HELP", [], children)


def rings():
    # Three rings round (420, 280); each turn of the outer one turns the
    # middle one by half, each of the middle one the inner one back. The
    # first set-up scrambles them. A ring takes a press anywhere on its
    # square, turned with it: at 45 degrees the outer one's corners reach
    # 127 pixels from the centre, which must stay clear of the rings'
    # plaque above (its lower edge at 140), the padlock's plaque below (its
    # upper edge at 420) and the pipe board's tiles on the left.
    children = ""
    for index, (size, _, _) in enumerate(RINGS):
        children += obj("Ring %d" % (index + 1), "CMinigameObject", GUID % (50, 10 + index),
                        [("Transformation.Position", "90:90"), ("Transformation.Pivot", "%d:%d" % (size // 2, size // 2)),
                         ("Width", str(size)), ("Height", str(size)), ("Texture Name", "flow_ring_%d.png" % (index + 1)),
                         ("Alpha Blend Mode", "1"), ("Allow Drag", "1"), ("Move with drag", "0")],
                        obj("Glow", "CPanel", GUID % (50, 20 + index),
                            [("Transformation.Pivot", "%d:%d" % (size // 2, size // 2)),
                             ("Width", str(size)), ("Height", str(size)),
                             ("Texture Name", "flow_ring_glow_%d.png" % (index + 1)), ("Alpha Blend Mode", "1"),
                             ("Color", "1:1:1:0"), ("Visible", "0"), ("No Input", "1")], indent=10),
                        indent=8)
    # The dial's drags need a minigame that takes input: it covers only the
    # rings' square (330, 190, 180 x 180), and the rings lie in its frame.
    return minigame("Ring Dial", "CRingsMinigame", 50, "FLOW_RINGS_HELP",
                    [("Partners description", "1;2;0.5\\n2;3;-1"),
                     ("Highlight widgets", "|".join(GUID % (50, 20 + i) for i in range(len(RINGS)))),
                     ("Highlight fade time", "0.2"), ("Sound on rotate", "click"), ("Time to fire sound", "0.12")],
                    children,
                    frame=[("Transformation.Position", "330:190"), ("Width", "180"), ("Height", "180"),
                           ("No Input", "0")])


def circuit():
    # A battery feeds a joint through one connector; the joint feeds a second
    # joint down the column, which feeds three bulbs: one through a tee to its
    # left (with a second bulb below the tee) and one below it. The straight
    # connectors start across their wires and the tee faces away: five
    # clicks at least (the tee twice) light the three bulbs.
    def fragment(name, index, x, y, picture, source=False, lit=None):
        pairs = [("Transformation.Position", "%d:%d" % (x, y)), ("Transformation.Pivot", "15:15"),
                 ("Width", "30"), ("Height", "30"), ("Texture Name", picture), ("Alpha Blend Mode", "1"),
                 ("No Input", "1")]
        if source:
            pairs.append(("Is Power Source", "1"))
        events = ""
        if lit:
            light = GUID % (60, 40 + index)
            events = (obj("Lit", "CPanel", light,
                          [("Transformation.Position", "0:0"), ("Transformation.Pivot", "15:15"),
                           ("Width", "30"), ("Height", "30"),
                           ("Texture Name", "flow_bulb_on.png"), ("Alpha Blend Mode", "1"), ("Visible", "0"),
                           ("No Input", "1")], indent=10)
                      + '          <OBJECT NAME="OnPowerTurnedOn" CLASSNAME="CHierarchyObject" GUID="%s">\n%s'
                        '          </OBJECT>\n' % (GUID % (60, 50 + index),
                                                   obj("Light", "CShowAction", GUID % (60, 60 + index),
                                                       [("Target", light)], indent=12))
                      + '          <OBJECT NAME="OnPowerTurnedOff" CLASSNAME="CHierarchyObject" GUID="%s">\n%s'
                        '          </OBJECT>\n' % (GUID % (60, 70 + index),
                                                   obj("Dim", "CHideAction", GUID % (60, 80 + index),
                                                       [("Target", light)], indent=12)))
        return obj(name, "CCircuitFragment", GUID % (60, 10 + index), pairs, events, indent=8)

    def connector(name, index, x, y, picture, flows, sides, state, solve):
        pairs = [("Transformation.Position", "%d:%d" % (x, y)), ("Transformation.Pivot", "20:20"),
                 ("Width", "40"), ("Height", "40"), ("Texture Name", picture),
                 ("Transformation.Rotation", repr(round(QUARTER * state, 7)))]
        pairs += [("%s Side" % side, GUID % (60, 10 + f)) for side, f in sides]
        pairs += [("Flow %s" % f, "1") for f in flows]
        pairs += [("rotation_state", str(state)), ("Rotations to solve", str(solve))]
        return obj(name, "CCircuitConnector", GUID % (60, 30 + index), pairs, indent=8)

    children = (fragment("Battery", 0, 875, 170, "flow_battery.png", source=True)
                + fragment("Upper Joint", 1, 975, 170, "flow_joint.png")
                + fragment("Lower Joint", 2, 975, 270, "flow_joint.png")
                + fragment("Left Bulb", 3, 875, 270, "flow_bulb_off.png", lit=True)
                + fragment("Middle Bulb", 4, 925, 320, "flow_bulb_off.png", lit=True)
                + fragment("Low Bulb", 5, 975, 345, "flow_bulb_off.png", lit=True)
                + connector("Feed", 0, 925, 170, "flow_wire_straight.png", ["left", "right"],
                            [("Left", 0), ("Right", 1)], 1, 0)
                + connector("Drop", 1, 975, 220, "flow_wire_straight.png", ["left", "right"],
                            [("Up", 1), ("Down", 2)], 0, 1)
                + connector("Tee", 2, 925, 270, "flow_wire_tee.png", ["left", "right", "down"],
                            [("Left", 3), ("Right", 2), ("Down", 4)], 2, 0)
                + connector("Tail", 3, 975, 307, "flow_wire_straight.png", ["left", "right"],
                            [("Up", 2), ("Down", 5)], 0, 1))
    targets = [("Target %d" % (i + 1), GUID % (60, 13 + i)) for i in range(3)]
    return minigame("Circuit Panel", "CCircuitMinigame", 60, "FLOW_CIRCUIT_HELP", targets, children)


def flow_map():
    root = GUID % (0, 1)
    body = obj("Location", "CLocation", GUID % (0, 2), [("No Input", "1")], indent=4)
    screen = obj("Walls", "CPanel", GUID % (0, 4),
                 [("Texture Name", "flow_wing.png"), ("Width", "1024"), ("Height", "768"), ("No Input", "1")])
    # The back arrow in the bottom-left corner, as in every room, clear of
    # the zone where the item bar slides up and of the HUD's buttons: a
    # switcher to the gallery, the one place whose door leads here (a back
    # switcher would lead to the place visited last, the swap wing after a
    # visit there).
    screen += obj("Back", "CLocationSwitcher", GUID % (0, 5),
                  [("Transformation.Position", "24:680"), ("Width", "64"), ("Height", "64"),
                   ("Texture Name", "back.png"), ("Target", "4096:0:0:0:0:0:0:0:0:193:0")])
    # The door at the back to the swap wing (demo/tools/make_swap_wing.py),
    # below the icon panel's plaque and above the HUD's diary button.
    screen += obj("Swap Wing Door", "CLocationSwitcher", "4096:305:0:0:0:0:0:0:1:1:0",
                  [("Transformation.Position", "880:466"), ("Width", "90"), ("Height", "150"),
                   ("Texture Name", "swp_door.png"), ("Alpha Blend Mode", "1"), ("Target", "4096:0:0:0:0:0:0:0:0:305:0"),
                   ("Switch sound", "knock.snd")])
    screen += start_plaque("Pipes Plaque", 10, 110, 100, GUID % (10, 1))
    screen += start_plaque("Adder Plaque", 20, 652, 100, GUID % (20, 1))
    screen += start_plaque("Padlock Plaque", 30, 350, 420, GUID % (30, 1))
    screen += start_plaque("Icons Plaque", 40, 850, 420, GUID % (40, 1))
    screen += start_plaque("Rings Plaque", 50, 335, 100, GUID % (50, 1))
    screen += start_plaque("Circuit Plaque", 60, 870, 100, GUID % (60, 1))
    screen += pipes() + adder() + padlock() + icons() + rings()
    screen += circuit()
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- The flow wing, behind the gallery\'s fourth alcove: five puzzles, each\n'
            '     started by the plaque beside it and skippable through the HUD: the\n'
            '     pipe board and the ring dial (top left), the adder plate (top right),\n'
            '     the padlock (bottom left) and the icon panel (bottom right). Written by\n'
            '     demo/tools/make_flow_wing.py; the automatic play-through passes it by. -->\n'
            '<!-- The circuit panel, right of the adder plate, lights three bulbs. -->\n'
            '<HIERARCHY>\n'
            '  <OBJECT NAME="Flow Wing" CLASSNAME="CHierarchyRoot" GUID="%s">\n%s'
            '    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="%s">\n%s    </OBJECT>\n'
            '  </OBJECT>\n</HIERARCHY>\n') % (root, body, GUID % (0, 3), screen)


def main():
    pictures()
    with open(os.path.join(GAME, "flow_wing.kelmmap"), "w") as out:
        out.write(flow_map())


if __name__ == "__main__":
    main()
