#!/usr/bin/env python3
"""Writes the pictures of the toggle wing, the room of switch puzzles entered
from the hall (demo/Game/tw_*.png): the room's wall and its six stands (one
picture each, 140 x 140), the close-up board (600 x 400), the symbol wheels'
three symbols, the lights-out lamp off and on, the six faces of a die and
the sum plate (bad and good, showing 9 pips), the switchboard's wiring, switch and
lever and its gauge at 0, 1 and 2 connections, the lamps board's grid, lit
tile, stone, niche (holding its lantern) and lantern, and the ladder with its nails.
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import math
import os

from pngfile import encode_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
CLEAR = (0, 0, 0, 0)


def png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(encode_png(width, height, 6, rows))


def disc(cx, cy, r):
    return lambda x, y: (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def frame(width, height, edge, inner, border, depth=4):
    def pixel(x, y):
        if x < depth or y < depth or x >= width - depth or y >= height - depth:
            return edge
        return inner(x, y) if callable(inner) else inner
    return pixel


WOOD = (122, 78, 44, 255)
WOOD_DARK = (70, 44, 24, 255)
GOLD = (236, 190, 80, 255)
STONE = (96, 96, 104, 255)


def wood(x, y):
    grain = int(10 * math.sin(y * 0.35 + math.sin(x * 0.02) * 3))
    return (122 + grain, 78 + grain // 2, 44, 255)


# The room: a dark blue wall over a wooden floor.
png("tw_wing.png", 1024, 768, lambda x, y: (34, 40 + y // 40, 70, 255) if y < 560 else wood(x, y))
png("tw_board.png", 600, 400, frame(600, 400, WOOD_DARK, wood, None, 8))


def star(cx, cy, r_out, r_in):
    def inside(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        angle = math.atan2(dy, dx) + math.pi / 2
        distance = math.hypot(dx, dy)
        sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = r_in + (r_out - r_in) * abs(1 - 2 * sector)
        return distance <= edge
    return inside


# Symbols of the wheels, 60 x 60 on a light plate.
def symbol(name, inside, colour):
    png(name, 60, 60, frame(60, 60, WOOD_DARK, lambda x, y: colour if inside(x, y) else (230, 222, 200, 255), None, 3))


symbol("tw_sym_sun.png", disc(30, 30, 18), (240, 170, 30, 255))
symbol("tw_sym_moon.png", lambda x, y: disc(30, 30, 20)(x, y) and not disc(38, 24, 17)(x, y), (90, 110, 200, 255))
symbol("tw_sym_star.png", star(30, 31, 24, 10), (200, 60, 60, 255))
# The rune lit when a wheel shows its symbol.
png("tw_rune_lit.png", 40, 40, lambda x, y: (255, 230, 120, 255) if disc(20, 20, 16)(x, y) else CLEAR)

# Lights-out lamps, 70 x 70.
png("tw_light_off.png", 70, 70, frame(70, 70, WOOD_DARK, lambda x, y: (60, 60, 70, 255) if disc(35, 35, 26)(x, y) else (150, 140, 120, 255), None))
png("tw_light_on.png", 70, 70, frame(70, 70, WOOD_DARK, lambda x, y: (255, 226, 90, 255) if disc(35, 35, 26)(x, y) else (150, 140, 120, 255), None))
png("tw_light_over.png", 70, 70, frame(70, 70, GOLD, lambda x, y: (90, 90, 100, 255) if disc(35, 35, 26)(x, y) else (170, 160, 140, 255), None))

# Dice faces, 80 x 80: pips of face n at these places (thirds of the face).
PIPS = {1: [(1, 1)], 2: [(0, 0), (2, 2)], 3: [(0, 0), (1, 1), (2, 2)], 4: [(0, 0), (2, 0), (0, 2), (2, 2)],
        5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)], 6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)]}
for n, pips in PIPS.items():
    spots = [disc(16 + 24 * px, 16 + 24 * py, 7) for px, py in pips]
    png("tw_die_%d.png" % n, 80, 80,
        frame(80, 80, (40, 40, 40, 255), lambda x, y, s=spots: (30, 30, 30, 255) if any(f(x, y) for f in s) else (245, 245, 238, 255), None, 3))

# The sum plate, 140 x 50: nine pips in a row of three by three, red or green.
nine = [disc(46 + 24 * px, 9 + 16 * py, 5) for px in range(3) for py in range(3)]
for name, ground in (("tw_plate_bad.png", (150, 40, 40, 255)), ("tw_plate_good.png", (50, 140, 60, 255))):
    png(name, 140, 50, frame(140, 50, GOLD, lambda x, y, g=ground: (250, 250, 240, 255) if any(f(x, y) for f in nine) else g, None, 3))

# Switchboard: a switch plate (60 x 80) and its lever up (the check mark).
png("tw_switch.png", 60, 80, frame(60, 80, (30, 30, 30, 255), (90, 90, 96, 255), None))
png("tw_switch_on.png", 60, 80, lambda x, y: (250, 210, 60, 255) if 24 <= x < 36 and 10 <= y < 44 or disc(30, 12, 9)(x, y) else CLEAR)
png("tw_switch_off.png", 60, 80, lambda x, y: (200, 200, 200, 255) if 24 <= x < 36 and 36 <= y < 70 or disc(30, 68, 9)(x, y) else CLEAR)


def gauge(count):
    angle = math.pi * (1 - count / 2.0)  # 0 left, 1 up, 2 right
    tip = (50 + 38 * math.cos(angle), 56 - 38 * math.sin(angle))

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # The needle: points near the segment from the centre to the tip.
        vx, vy = tip[0] - 50, tip[1] - 56
        t = max(0.0, min(1.0, ((px - 50) * vx + (py - 56) * vy) / (vx * vx + vy * vy)))
        if math.hypot(px - 50 - t * vx, py - 56 - t * vy) < 2.5:
            return (200, 30, 30, 255) if count == 2 else (20, 20, 20, 255)
        if count == 1 and 44 <= px < 56 and 80 <= py < 92:
            return (60, 200, 60, 255)  # the satisfied light
        if disc(50, 56, 44)(x, y):
            return (235, 230, 210, 255)
        return (60, 60, 66, 255)
    png("tw_gauge_%d.png" % count, 100, 100, pixel)


for count in range(3):
    gauge(count)


def wiring(x, y):
    """Copper wires from the switches' tops to the gauges' feet (close-up frame)."""
    for (ax, ay), (bx, by) in (((180, 230), (200, 150)), ((300, 230), (200, 150)), ((300, 230), (400, 150)),
                               ((420, 230), (400, 150))):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        if math.hypot(x - ax - t * vx, y - ay - t * vy) < 3:
            return (200, 120, 50, 255)
    return CLEAR


png("tw_wiring.png", 600, 400, wiring)
png("tw_spark.png", 40, 40, lambda x, y: (255, 250, 180, 255) if star(20, 20, 19, 6)(x, y) else CLEAR)

# Lamps board: the grid (192 x 192), a lit tile, the stone tile, a niche and a lantern (64 x 64).
png("tw_lamps_grid.png", 192, 192, lambda x, y: (20, 20, 30, 255) if x % 64 in (0, 63) or y % 64 in (0, 63) else (50, 50, 64, 255))
png("tw_tile_lit.png", 64, 64, lambda x, y: (255, 230, 120, 150) if 2 <= x < 62 and 2 <= y < 62 else CLEAR)
png("tw_tile_stone.png", 64, 64, frame(64, 64, (60, 60, 64, 255), STONE, None))
def lantern(x, y):
    if 26 <= x < 38 and 4 <= y < 12:
        return (40, 40, 40, 255)
    if 16 <= x < 48 and 12 <= y < 54:
        return (255, 220, 90, 255) if 22 <= x < 42 and 18 <= y < 48 else (50, 50, 50, 255)
    if 12 <= x < 52 and 54 <= y < 60:
        return (40, 40, 40, 255)
    return CLEAR


png("tw_lantern.png", 64, 64, lantern)
# A niche with its lantern: the niche is hidden while its lantern is out.
png("tw_niche.png", 64, 64, frame(64, 64, WOOD_DARK, lambda x, y: lantern(x, y) if lantern(x, y) != CLEAR else (40, 28, 18, 255), None))

# The ladder (200 x 360) and a nail (24 x 24), in and pulled out (its dark hole).
png("tw_ladder.png", 200, 360, lambda x, y: WOOD_DARK if x < 20 or x >= 180 or (y % 60) < 12 else CLEAR)
png("tw_nail.png", 24, 24, lambda x, y: (180, 180, 190, 255) if disc(12, 12, 10)(x, y) else CLEAR)
png("tw_nail_out.png", 24, 24, lambda x, y: (30, 20, 12, 255) if disc(12, 12, 5)(x, y) else (90, 60, 36, 255) if disc(12, 12, 8)(x, y) else CLEAR)


# The stands, 140 x 140: each a plaque with a small picture of its puzzle.
def stand(name, inner):
    png(name, 140, 140, frame(140, 140, GOLD, lambda x, y: inner(x, y) or (WOOD[0], WOOD[1], WOOD[2], 255), None, 5))


stand("tw_stand_wheels.png", lambda x, y: (240, 170, 30, 255) if disc(45, 70, 20)(x, y) else (200, 60, 60, 255) if star(95, 70, 24, 10)(x, y) else None)
stand("tw_stand_lights.png", lambda x, y: (255, 226, 90, 255) if (x - 20) % 36 < 28 and (y - 20) % 36 < 28 and 20 <= x < 120 and 20 <= y < 120 and ((x - 20) // 36 + (y - 20) // 36) % 2 == 0 else (60, 60, 70, 255) if (x - 20) % 36 < 28 and (y - 20) % 36 < 28 and 20 <= x < 120 and 20 <= y < 120 else None)
stand("tw_stand_dice.png", lambda x, y: (245, 245, 238, 255) if (20 <= x < 64 or 76 <= x < 120) and 48 <= y < 92 else None)
stand("tw_stand_wires.png", lambda x, y: (235, 230, 210, 255) if disc(70, 70, 40)(x, y) and not (abs(x - 70) < 3 and 30 < y < 70) else (20, 20, 20, 255) if disc(70, 70, 40)(x, y) else None)
stand("tw_stand_lamps.png", lambda x, y: lantern(x - 38, y - 38) if 38 <= x < 102 and 38 <= y < 102 and lantern(x - 38, y - 38) != CLEAR else None)
stand("tw_stand_ladder.png", lambda x, y: WOOD_DARK if 30 <= x < 110 and (x < 40 or x >= 100 or (y % 30) < 6) and 15 <= y < 125 else None)
