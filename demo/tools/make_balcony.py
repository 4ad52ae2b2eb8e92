"""Draws the balcony's pictures: the night wall with its railing, the sea
panorama seen through the telescope (2048 x 1024), the telescope's round
eyepiece mask, the ship and the buoy in the panorama, the claw machine's
glass floor, its claw, prize and drop chute, the joystick's well, knob and stick,
the drop button, the door onto the balcony and the two plaques. Run from the repository root:
python3 demo/tools/make_balcony.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import RGB, RGBA, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)


def wall(x, y):
    # A starry indigo night over a wrought-iron railing and a tiled floor.
    if y >= 600:
        shade = 10 if ((x // 64) + (y // 32)) % 2 else 0
        return (70 + shade, 48 + shade, 40 + shade)
    if 560 <= y < 600 or (y >= 440 and x % 48 < 6):
        return (24, 22, 30)
    star = (((x * 73856093) ^ (y * 19349663)) & 0xFFFFFF) % 1499 == 0
    if star:
        return (230, 230, 200)
    glow = int(40 * (1 - y / 600.0))
    return (18 + glow // 3, 20 + glow // 2, 58 + glow)


def panorama(x, y):
    # Dusk over the sea: a warm sky fading upward, a horizon at 560, waves.
    # A dark headland with a lighthouse on the left.
    hill = 560 - 90 * math.exp(-((x - 420) / 260.0) ** 2)
    if hill <= y < 560:
        return (28, 26, 36)
    if 380 <= y < 480 and 404 <= x < 424:
        return (230, 230, 220) if (y // 20) % 2 else (200, 40, 40)
    if 360 <= y < 380 and 398 <= x < 430:
        return (250, 230, 140)
    if y < 560:
        t = y / 560.0
        return (int(60 + 170 * t), int(50 + 90 * t), int(110 - 30 * t))
    wave = int(12 * math.sin(x * 0.05 + y * 0.3) * math.sin(y * 0.11))
    depth = (y - 560) / 464.0
    return (20 + wave, int(70 - 30 * depth) + wave, int(120 - 40 * depth) + wave)


def mask(x, y):
    # Black all round, a round eyepiece of radius 300 in the middle with a brass rim.
    d = math.hypot(x - 511.5, y - 383.5)
    if d < 296:
        return CLEAR
    if d < 306:
        return (180, 140, 60, 255)
    return (8, 8, 12, 255)


def ship(x, y):
    # A small sailing ship: a brown hull, a mast and a white sail.
    if 22 <= y < 32 and 4 + (y - 22) <= x < 44 - (y - 22):
        return (110, 60, 30, 255)
    if 2 <= y < 22 and 23 <= x < 25:
        return (60, 40, 20, 255)
    if 4 <= y < 20 and 25 <= x < 25 + (y - 2):
        return (240, 236, 220, 255)
    return CLEAR


def buoy(x, y):
    d = math.hypot(x - 11.5, y - 11.5)
    if d > 11:
        return CLEAR
    return (220, 40, 40, 255) if (y // 6) % 2 == 0 else (240, 240, 240, 255)


def floor(x, y):
    # The machine's glass box in perspective: the floor narrows towards the
    # back (edges leaning by 0.25 radians) and is cut into 4 x 3 cells; the
    # claw stops in the middle of each cell.
    height, width, lean = 300.0, 400.0, math.tan(0.25)
    left = (height - y) * lean
    right = width - (height - y) * lean
    if x < left - 3 or x > right + 3 or y < 2 or y > 297:
        return CLEAR
    if x < left or x > right or y < 4 or y > 295:
        return (200, 170, 60, 255)
    t = (x - left) / (right - left)
    if y % 100 < 2 or min(abs(t * 4 - round(t * 4)) * (right - left) / 4, 99) < 1.2:
        return (120, 160, 190, 255)
    return (50, 80 + y // 10, 110 + y // 12, 255)


def claw(x, y):
    # Three metal prongs under a hub.
    if y < 14 and 12 <= x < 28:
        return (170, 170, 190, 255)
    for centre in (6, 20, 34):
        if 14 <= y < 40 and abs(x - centre - (y - 14) * (0.2 if centre < 20 else -0.2 if centre > 20 else 0)) < 2.5:
            return (140, 140, 160, 255)
    return CLEAR


def prize(x, y):
    # A round teddy face.
    d = math.hypot(x - 15.5, y - 17.5)
    ears = math.hypot(x - 6, y - 6) < 5 or math.hypot(x - 25, y - 6) < 5
    if d < 12 or ears:
        eye = math.hypot(x - 11, y - 15) < 2 or math.hypot(x - 20, y - 15) < 2
        return (30, 20, 10, 255) if eye else (200, 140, 80, 255)
    return CLEAR


def chute(x, y):
    edge = min(x, y, 59 - x, 59 - y)
    return (30, 30, 40, 255) if edge > 4 else (200, 170, 60, 255)


def knob(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    if d > 19.5:
        return CLEAR
    light = int(60 * (1 - math.hypot(x - 13, y - 13) / 28.0))
    return (190 + light // 2, 30 + light, 30 + light, 255)


def joystick_base(x, y):
    # A round brass-rimmed well the knob moves in.
    d = math.hypot(x - 49.5, y - 49.5)
    if d > 49.5:
        return CLEAR
    if d > 45:
        return (180, 140, 60, 255)
    return (40, 36, 50, 255)


def stick(x, y):
    return (120, 120, 130, 255) if 4 <= x < 12 else CLEAR


def lever(x, y):
    # A round red push button on a brass plate.
    d = math.hypot(x - 31.5, y - 31.5)
    if d < 20:
        return (210, 40, 40, 255)
    if d < 30:
        return (180, 150, 70, 255)
    return CLEAR


def door(x, y):
    # A dark blue door with a round window on the starry sky and a brass knob.
    d = math.hypot(x - 31.5, y - 30)
    if d < 18:
        return (230, 230, 200, 255) if (x * 7 + y * 13) % 37 == 0 else (30, 36, 90, 255)
    if d < 21:
        return (180, 140, 60, 255)
    if math.hypot(x - 50, y - 66) < 4:
        return (210, 170, 70, 255)
    edge = min(x, y, 63 - x, 109 - y)
    return (40, 50, 80, 255) if edge > 3 else (20, 24, 40, 255)


def plaque(kind):
    def pixel(x, y):
        edge = min(x, y, 159 - x, 49 - y)
        if edge < 3:
            return (200, 170, 60)
        if kind == "scope":
            # An eyepiece: a ring with a dot.
            d = math.hypot(x - 80, y - 25)
            if 12 < d < 17 or d < 4:
                return (240, 220, 150)
        else:
            # A claw: a hub with three prongs.
            if (18 <= y < 24 and 70 <= x < 90) or (24 <= y < 40 and x in (70, 71, 79, 80, 88, 89)):
                return (240, 220, 150)
        return (60, 40, 70)
    return pixel


def save(name, width, height, pixel, alpha=True):
    write_png(os.path.join(OUT, name), width, height, pixel, RGBA if alpha else RGB)


def main():
    save("bal_wall.png", 1024, 768, wall, alpha=False)
    save("bal_panorama.png", 2048, 1024, panorama, alpha=False)
    save("bal_mask.png", 1024, 768, mask)
    save("bal_ship.png", 48, 32, ship)
    save("bal_buoy.png", 24, 24, buoy)
    save("bal_floor.png", 400, 300, floor)
    save("bal_claw.png", 40, 40, claw)
    save("bal_prize.png", 32, 32, prize)
    save("bal_chute.png", 60, 60, chute)
    save("bal_knob.png", 40, 40, knob)
    save("bal_stick.png", 16, 64, stick)
    save("bal_joystick_base.png", 100, 100, joystick_base)
    save("bal_lever.png", 64, 64, lever)
    save("bal_door.png", 64, 110, door)
    save("bal_plaque_scope.png", 160, 50, plaque("scope"), alpha=False)
    save("bal_plaque_claw.png", 160, 50, plaque("claw"), alpha=False)


if __name__ == "__main__":
    main()
