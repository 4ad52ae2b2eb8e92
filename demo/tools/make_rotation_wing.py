#!/usr/bin/env python3
"""Writes the pictures of the rotation wing (demo/Game/rotation_wing.kelmmap):
its walls (wing.png, 1024 x 768), the picture-roll cabinet's three pictures
(roll_moon.png, roll_sun.png, roll_star.png, 100 x 100), the dial's yellow
and blue hands (dial_yellow.png, dial_blue.png, 120 x 24, pointing right),
a lantern pane with its mark at the top (lantern_pane.png, 120 x 120), the
four fish rings with a fish on each at the top (fish_ring_1.png .. 4, 280,
210, 140 and 70 wide), the door's handle (door_handle.png, 80 x 14), its
corner lamp (door_lamp.png, 24 x 24) and its lever (door_lever.png, 50 x
60), three starfish whose gems sit on their arms in their own orders
(starfish_a.png, starfish_b.png, starfish_c.png, 70 x 70, gem 0 on the arm
pointing right, the next ones a fifth of a turn further each), the gems
they show at their meeting places (gem_x.png, gem_p.png, gem_q.png,
gem_y.png, gem_w.png, gem_v.png, 16 x 16) and the plaque that starts a
puzzle (wing_plaque.png, 120 x 40).
Flat shapes; needs only the standard library; run it again after changing a
colour.
"""
import math
import os

from pngfile import RGBA, png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

CLEAR = (0, 0, 0, 0)


def save(name, width, height, pixel, colour_type=RGBA):
    with open(os.path.join(GAME, name), "wb") as out:
        out.write(png(width, height, pixel, colour_type))


def walls(x, y):
    # Dark stone with a lighter frame round each quarter of the room.
    in_frame = any(abs(x - edge) < 4 for edge in (8, 508, 516, 1016)) or any(
        abs(y - edge) < 4 for edge in (8, 376, 392, 680))
    if in_frame:
        return (120, 100, 70)
    shade = 40 + ((x // 32 + y // 32) % 2) * 6
    return (shade, shade - 4, shade + 8)


def roll(ground, shape):
    def pixel(x, y):
        dx, dy = x - 50, y - 50
        if shape(dx, dy):
            return (250, 240, 200, 255)
        return ground + (255,)
    return pixel


def moon(dx, dy):
    return dx * dx + dy * dy < 30 * 30 and (dx - 12) ** 2 + (dy + 6) ** 2 > 26 * 26


def sun(dx, dy):
    r = math.hypot(dx, dy)
    ray = abs(math.sin(6 * math.atan2(dy, dx))) > 0.8 and r < 40
    return r < 22 or ray


def star(dx, dy):
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx) + math.pi / 2
    edge = 16 + 22 * abs(math.cos(2.5 * a))
    return r < edge


def hand(colour):
    def pixel(x, y):
        # A bar with a point at its right end.
        half = 12 - max(0, x - 96) * 12 / 24
        if abs(y - 11.5) <= half and x >= 4:
            return colour + (255,)
        if math.hypot(x - 8, y - 11.5) < 8:
            return (60, 60, 60, 255)
        return CLEAR
    return pixel


def pane(x, y):
    dx, dy = x - 59.5, y - 59.5
    r = math.hypot(dx, dy)
    if r > 58:
        return CLEAR
    if r > 52:
        return (150, 110, 40, 255)
    if abs(dx) < 8 and dy < -20:
        return (255, 230, 120, 255)  # the mark: up at position 0
    return (90, 60, 30, 230)


def ring(size, colour):
    outer = size / 2 - 1
    inner = outer - 34 if size > 70 else 0

    def pixel(x, y):
        dx, dy = x - (size - 1) / 2, y - (size - 1) / 2
        r = math.hypot(dx, dy)
        if r > outer or r < inner:
            return CLEAR
        # The fish: an oval with a tail at the top of the ring.
        fy = dy + outer - 17
        if (dx / 13) ** 2 + (fy / 8) ** 2 < 1 or (abs(fy) < (dx - 10) * 0.8 and 10 < dx < 22):
            return (250, 150, 60, 255)
        return colour + (255,)
    return pixel


def plaque(x, y):
    if x < 3 or y < 3 or x > 116 or y > 36:
        return (200, 170, 90, 255)
    # A small arrow: "play".
    if 52 <= x <= 68 and abs(y - 19.5) < (68 - x) * 0.6:
        return (240, 220, 150, 255)
    return (70, 50, 30, 255)


def door_handle(x, y):
    if math.hypot(x - 40, y - 6.5) < 7:
        return (90, 70, 40, 255)
    return (200, 180, 120, 255) if 4 <= y <= 9 else CLEAR


def door_lamp(x, y):
    r = math.hypot(x - 11.5, y - 11.5)
    if r < 8:
        return (255, 230, 120, 255)
    if r < 11.5:
        return (255, 200, 80, int(255 * (11.5 - r) / 3.5))
    return CLEAR


def door_lever(x, y):
    if math.hypot(x - 25, y - 12) < 10:
        return (180, 40, 30, 255)
    if 21 <= x <= 29 and y >= 12:
        return (150, 150, 160, 255)
    return CLEAR


GEMS = {"x": (220, 50, 50), "p": (60, 200, 80), "q": (60, 110, 240), "y": (240, 220, 60), "w": (240, 240, 240),
        "v": (170, 80, 220)}
STARFISH = {"a": "xpywv", "b": "pqywv", "c": "qxywv"}


def gem(colour):
    def pixel(x, y):
        r = math.hypot(x - 7.5, y - 7.5)
        return colour + (255,) if r < 7 else CLEAR
    return pixel


def starfish(order):
    def pixel(x, y):
        dx, dy = x - 34.5, y - 34.5
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        for index, name in enumerate(order):
            tip = index * 2 * math.pi / 5
            gx, gy = 24 * math.cos(tip), 24 * math.sin(tip)
            if math.hypot(dx - gx, dy - gy) < 6:
                return GEMS[name] + (255,)
        edge = 14 + 20 * abs(math.cos(2.5 * a))
        return (230, 120, 60, 255) if r < edge else CLEAR
    return pixel


def main():
    from pngfile import RGB
    save("wing.png", 1024, 768, walls, RGB)
    save("roll_moon.png", 100, 100, roll((30, 40, 90), moon))
    save("roll_sun.png", 100, 100, roll((160, 70, 30), sun))
    save("roll_star.png", 100, 100, roll((30, 80, 60), star))
    save("dial_yellow.png", 120, 24, hand((240, 200, 40)))
    save("dial_blue.png", 120, 24, hand((60, 110, 230)))
    save("lantern_pane.png", 120, 120, pane)
    for index, (size, colour) in enumerate(
            [(280, (40, 90, 120)), (210, (50, 120, 140)), (140, (60, 140, 150)), (70, (80, 160, 160))], 1):
        save("fish_ring_%d.png" % index, size, size, ring(size, colour))
    save("door_handle.png", 80, 14, door_handle)
    save("door_lamp.png", 24, 24, door_lamp)
    save("door_lever.png", 50, 60, door_lever)
    for name, colour in GEMS.items():
        save("gem_%s.png" % name, 16, 16, gem(colour))
    for name, order in STARFISH.items():
        save("starfish_%s.png" % name, 70, 70, starfish(order))
    save("wing_plaque.png", 120, 40, plaque)


if __name__ == "__main__":
    main()
