"""Draws the pictures of the gear wing's pin-gears wall: the slate pegboard
with its tray, the steel pins, the blued motor, five loose gears of three
sizes, the two finish wheels (dull, and lit once they turn is left to the
lamp), the lamp unlit and lit, the close button, the dim veil over the wing
and the plaque that opens the wall.
Run from the repository root: python3 demo/tools/make_pin_gears.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
SLATE = (58, 72, 86)
STEEL = (176, 186, 196)

# The pegboard is 640 x 480; its tray runs along the bottom (y 375 to 475).
BOARD_W, BOARD_H = 640, 480
TRAY_TOP, TRAY_BOTTOM = 375, 475


def board(x, y):
    if x < 6 or y < 6 or x >= BOARD_W - 6 or y >= BOARD_H - 6:
        return (30, 36, 44)
    if TRAY_TOP <= y < TRAY_BOTTOM and 18 <= x < BOARD_W - 18:
        grain = 6 if (x // 24 + y // 12) % 2 else 0
        return (74 + grain, 52 + grain, 34)
    # Peg holes every 20 pixels on the slate.
    if (x % 20 - 10) ** 2 + (y % 20 - 10) ** 2 < 3:
        return (34, 42, 50)
    shade = int(6 * math.sin(x * 0.03) * math.cos(y * 0.02))
    return (SLATE[0] + shade, SLATE[1] + shade, SLATE[2] + shade)


def pin(x, y):
    r = math.hypot(x - 9.5, y - 9.5)
    if r > 9.5:
        return CLEAR
    if r > 7:
        return (70, 76, 84, 255)
    light = int(40 * (1 - r / 7))
    return (STEEL[0] + light // 2, STEEL[1] + light // 2, STEEL[2] + light // 2, 255)


def gear(size, teeth, body, hub):
    # A toothed wheel filling the square picture: teeth in the outer eighth
    # of the radius, four round windows, a dark hub and one white mark so the
    # turning shows.
    radius = size / 2.0

    def pixel(x, y):
        u, v = x + 0.5 - radius, y + 0.5 - radius
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        tooth = math.cos(a * teeth) > 0.0
        outer = radius * (1.0 if tooth else 0.86)
        if r > outer:
            return CLEAR
        if r < radius * 0.16:
            return hub + (255,)
        if abs(v) < radius * 0.05 and u > radius * 0.18 and u < radius * 0.7:
            return (240, 240, 232, 255)
        for k in range(4):
            wx = math.cos(k * math.pi / 2 + math.pi / 4) * radius * 0.48
            wy = math.sin(k * math.pi / 2 + math.pi / 4) * radius * 0.48
            if math.hypot(u - wx, v - wy) < radius * 0.17:
                return CLEAR
        edge = 1.0 - 0.25 * (r / radius)
        return (int(body[0] * edge), int(body[1] * edge), int(body[2] * edge), 255)
    return pixel


def lamp(lit):
    def pixel(x, y):
        r = math.hypot(x - 23.5, y - 23.5)
        if r > 23.5:
            return CLEAR
        if r > 20:
            return (40, 44, 50, 255)
        if lit:
            glow = int(60 * (1 - r / 20))
            return (160 + glow, 230, 120 + glow, 255)
        return (60, 80, 64, 255)
    return pixel


def close_button(x, y):
    r = math.hypot(x - 19.5, y - 19.5)
    if r > 19.5:
        return CLEAR
    if r > 17:
        return (30, 36, 44, 255)
    u, v = x - 19.5, y - 19.5
    if abs(u - v) < 3 or abs(u + v) < 3:
        if abs(u) < 10 and abs(v) < 10:
            return (236, 236, 228, 255)
    return (150, 60, 50, 255)


def veil(x, y):
    return (10, 12, 16, 190)


def plaque(x, y):
    if x < 3 or y < 3 or x >= 157 or y >= 47:
        return (40, 50, 62)
    # Three small wheels in a row on a blued plate.
    for cx, rr in ((56, 11), (80, 8), (101, 11)):
        r = math.hypot(x - cx, y - 25)
        if r < rr and (r > rr - 4 or r < 2 or math.cos(math.atan2(y - 25, x - cx) * 6) > 0.5 and r > rr - 6):
            return (220, 210, 170)
    return (88, 112, 140)


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("pgw_board.png", BOARD_W, BOARD_H, board, alpha=False)
    save("pgw_pin.png", 20, 20, pin)
    save("pgw_motor.png", 120, 120, gear(120, 14, (70, 96, 150), (30, 30, 36)))
    save("pgw_gear_100.png", 100, 100, gear(100, 12, (196, 150, 64), (70, 50, 30)))
    save("pgw_gear_80.png", 80, 80, gear(80, 10, (186, 120, 70), (70, 40, 30)))
    save("pgw_gear_70.png", 70, 70, gear(70, 9, (200, 176, 96), (70, 56, 30)))
    save("pgw_gear_60.png", 60, 60, gear(60, 8, (170, 176, 184), (50, 54, 60)))
    save("pgw_finish.png", 80, 80, gear(80, 10, (120, 160, 110), (30, 50, 30)))
    save("pgw_lamp_off.png", 48, 48, lamp(False))
    save("pgw_lamp_on.png", 48, 48, lamp(True))
    save("pgw_close.png", 40, 40, close_button)
    save("pgw_veil.png", 8, 8, veil)
    save("pgw_plaque.png", 160, 50, plaque, alpha=False)


if __name__ == "__main__":
    main()
