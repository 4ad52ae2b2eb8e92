#!/usr/bin/env python3
"""Writes the pictures of the locations' ways out (demo/Game/door.png,
demo/Game/back.png) and of the faders (demo/Game/fade.png): an opaque wooden
door of 120 x 200 with a frame, planks and a brass knob; an opaque 64 x 64
tile with a pale arrow pointing left; a black 4 x 4 field that the faders
stretch over the screen. The doors of the hall and of the gallery's alcoves
are that door with a round cream plate on it whose sign shows what lies
behind (door_<what>.png, see EMBLEMS), so that a player tells them apart.
Needs only the standard library.
"""
import math
import os

from pngfile import encode_png


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 2, rows)


FRAME = (70, 40, 20)
PLANKS = ((150, 90, 45), (135, 80, 40), (160, 98, 52))
GAP = (90, 52, 25)
KNOB = (220, 180, 60)


def door(x, y):
    if x < 8 or x >= 112 or y < 8:
        return FRAME
    if (x - 98) ** 2 + (y - 110) ** 2 <= 36:
        return KNOB
    plank = (x - 8) // 26
    if (x - 8) % 26 == 0:
        return GAP
    if y in (40, 41, 160, 161):  # cross battens
        return GAP
    return PLANKS[plank % len(PLANKS)]


# The plate on a signed door: its middle and radius, its colours.
PLATE_X, PLATE_Y, PLATE_R = 54, 96, 38
PLATE, RIM = (238, 226, 192), (176, 132, 52)
INK, RED, YELLOW, BLUE, GREEN = (46, 30, 20), (190, 50, 40), (250, 200, 60), (50, 100, 190), (60, 140, 70)
WHITE = (252, 250, 242)


def book(u, v):
    """An open book: two white pages with lines of writing and a dark spine."""
    if abs(u) <= 1 and -18 <= v <= 16:
        return INK
    page = 2 <= abs(u) <= 28 and -16 + abs(u) // 6 <= v <= 16 + abs(u) // 10
    if not page:
        return None
    if abs(u) in (2, 28) or v in (-16 + abs(u) // 6, 16 + abs(u) // 10):
        return INK
    if 6 <= abs(u) <= 24 and (v + 10) % 6 == 0 and v <= 10:
        return INK
    return WHITE


def tower(u, v):
    """A lighthouse with its lamp lit and two rays."""
    if -30 <= v < -24 and abs(u) <= (v + 30) * 1.4:
        return INK  # the cap
    if -24 <= v < -14 and abs(u) <= 7:
        return YELLOW  # the lamp room, lit
    if -14 <= v <= 28 and abs(u) <= 6 + (v + 14) * 0.14:
        return RED if ((v + 14) // 8) % 2 == 1 else WHITE
    if 10 <= abs(u) <= 30 and abs(v + 19 + (abs(u) - 10) * 0.0) <= 1 + (abs(u) - 10) * 0.15:
        return YELLOW  # the rays
    return None


def picture(u, v):
    """A framed picture of a green hill under a blue sky."""
    if not (-28 <= u <= 28 and -22 <= v <= 22):
        return None
    if u <= -24 or u >= 24 or v <= -18 or v >= 18:
        return RIM if (u + v) % 7 else INK
    if v > 6 - (20 - abs(u + 4)) * 0.5:
        return GREEN
    return BLUE if v < -2 else (130, 170, 220)


def gate(u, v):
    """A wrought-iron gate: two posts, an arch and bars."""
    if 22 <= abs(u) <= 27 and -12 <= v <= 26:
        return INK
    if v < -8 and 19 <= math.hypot(u, v + 8) <= 24 and v >= -33:
        return INK
    if abs(u) < 22 and -8 - math.sqrt(max(0, 19 * 19 - u * u)) <= v <= 26 and (u + 22) % 8 < 2:
        return INK
    if abs(u) < 22 and 8 <= v <= 10:
        return INK
    return None


def toggle(u, v):
    """A lights-out panel: three rows of three lamps, some lit."""
    lit = ((1, 0, 1), (0, 1, 0), (1, 1, 0))
    for row in range(3):
        for column in range(3):
            left, top = -24 + column * 17, -24 + row * 17
            if left <= u < left + 14 and top <= v < top + 14:
                if u in (left, left + 13) or v in (top, top + 13):
                    return INK
                return YELLOW if lit[row][column] else (70, 70, 84)
    return None


def memory(u, v):
    """Two cards: one face down (blue, a lattice), one face up with a star."""
    if -28 <= u <= -4 and -18 <= v <= 18:
        if u in (-28, -4) or v in (-18, 18):
            return INK
        return WHITE if (u + v) % 6 == 0 or (u - v) % 6 == 0 else BLUE
    if 4 <= u <= 28 and -18 <= v <= 18:
        if u in (4, 28) or v in (-18, 18):
            return INK
        # A five-pointed star round (16, 0).
        du, dv = u - 16, v
        angle = math.atan2(dv, du) + math.pi / 2
        reach = 5 + 5 * (0.5 + 0.5 * math.cos(5 * angle))
        return YELLOW if math.hypot(du, dv) <= reach else WHITE
    return None


def rotation(u, v):
    """A ring arrow turning clockwise: a ring with a gap and an arrow head."""
    r = math.hypot(u, v)
    angle = math.degrees(math.atan2(v, u)) % 360  # 0 at the right, growing downward
    if 15 <= r <= 23 and not (240 <= angle <= 300):
        return INK
    # The head at the gap's start (the ring's end at 240 degrees), pointing on.
    hx, hy = 19 * math.cos(math.radians(240)), 19 * math.sin(math.radians(240))
    du, dv = u - hx, v - hy
    if 0 <= du <= 14 and abs(dv) <= 14 - du:
        return RED
    return None


def flow(u, v):
    """A pipe coming in from the left, turning down, and a blue drop below it."""
    if -30 <= u <= 6 and -18 <= v <= -6:
        return INK if v in (-18, -6) or u == 6 and v > -6 else (150, 150, 160)
    if -6 <= u <= 6 and -18 <= v <= 8:
        return INK if u in (-6, 6) or v == 8 else (150, 150, 160)
    du, dv = u, v - 20
    if dv >= -10 and math.hypot(du, max(0, dv)) <= 7 and abs(du) <= 7 * min(1, (dv + 10) / 10):
        return BLUE
    return None


def padlock(u, v):
    """A padlock: its shackle, its body and a keyhole."""
    if v < -2 and 11 <= math.hypot(u, v + 2) <= 17 and v >= -20:
        return INK
    if -20 <= u <= 20 and -4 <= v <= 26:
        if (math.hypot(u, v - 8) <= 4) or (abs(u) <= 2 and 8 <= v <= 18):
            return INK
        return RIM if u not in (-20, 20) and v not in (-4, 26) else INK
    return None


# What lies behind each signed door: its file and its sign.
EMBLEMS = {
    "door_study.png": book,  # the hall: the study, a search among books
    "door_tower.png": tower,  # the hall: the way up into the lighthouse
    "door_gallery.png": picture,  # the hall: the puzzle gallery
    "door_gate.png": gate,  # the hall: back out to the gate
    "door_toggle.png": toggle,  # the gallery: the toggle wing, switch puzzles
    "door_memory.png": memory,  # the gallery: the memory wing, card puzzles
    "door_rotation.png": rotation,  # the gallery: the rotation wing, turning puzzles
    "door_flow.png": flow,  # the gallery: the flow wing, pipes and currents
    "door_cipher.png": padlock,  # the gallery: the cipher wing, locks and codes
}


def signed(emblem):
    def pixel(x, y):
        r = math.hypot(x - PLATE_X, y - PLATE_Y)
        if r > PLATE_R:
            return door(x, y)
        if r > PLATE_R - 3:
            return RIM
        return emblem(x - PLATE_X, y - PLATE_Y) or PLATE
    return pixel


TILE = (40, 50, 70)
ARROW = (235, 235, 220)


def back(x, y):
    # A head (a triangle pointing left from x = 12 to 32) and a shaft.
    cx, cy = x + 0.5, y + 0.5
    head = 12 <= cx <= 32 and abs(cy - 32) <= (cx - 12) * 0.9
    shaft = 30 <= cx <= 52 and abs(cy - 32) <= 6
    return ARROW if head or shaft else TILE


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in (("door.png", 120, 200, door), ("back.png", 64, 64, back),
                                       ("fade.png", 4, 4, lambda x, y: (0, 0, 0))):
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))
    for name, emblem in EMBLEMS.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(120, 200, signed(emblem)))


if __name__ == "__main__":
    main()
