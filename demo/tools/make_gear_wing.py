"""Draws the gear wing's pictures: the workshop wall, the labyrinth board with
its two grooved tracks, the gear with its cross groove, the bronze and the
silver handle, the gate bar, the lamp unlit and lit, the gear path's board
with its ball and its two turn buttons, the story gears (free, locked, under
the pointer), their lock buttons, the four pictures of the story reels, the
plaques and the door into the
wing. Run from the repository root: python3 demo/tools/make_gear_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
BRASS = (196, 150, 64)
COPPER = (170, 96, 56)

# The labyrinth board lies at (20, 100), the gear path's at (580, 100); the
# tracks in screen coordinates.
BOARD_X, BOARD_Y = 20, 100
TRACK_LOW = [(60, 420), (500, 420)]
TRACK_HIGH = [(60, 220), (200, 220), (500, 220)]
DEAD_END = [(200, 220), (280, 140)]
PATH_X, PATH_Y = 580, 100
PATH = [(620, 480), (800, 480), (800, 160)]
PATH_SIDE = [(800, 480), (960, 480)]


def wall(x, y):
    # Warm copper plates with rivets along their seams, a dark plank floor.
    if y >= 620:
        return (52, 36, 26) if (x // 96) % 2 else (60, 42, 30)
    u, v = x % 128, y % 96
    if u < 2 or v < 2:
        return (70, 40, 26)
    if (u in range(8, 12) or u in range(116, 120)) and v % 24 in range(10, 14):
        return (210, 160, 110)
    shade = int(12 * math.sin(x * 0.05) * math.sin(y * 0.04))
    return (120 + shade, 70 + shade, 44 + shade)


def distance_to(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def near_track(sx, sy, track, width):
    return any(distance_to(sx, sy, track[i], track[i + 1]) < width for i in range(len(track) - 1))


def board(x, y):
    # Dark oak with a brass rim; the tracks are grooves with a lighter edge.
    if x < 6 or y < 6 or x >= 514 or y >= 434:
        return BRASS
    sx, sy = x + BOARD_X, y + BOARD_Y
    for track in (TRACK_LOW, TRACK_HIGH, DEAD_END):
        if near_track(sx, sy, track, 7):
            return (24, 16, 10)
        if near_track(sx, sy, track, 10):
            return (150, 116, 60)
    grain = int(8 * math.sin(y * 0.3 + math.sin(x * 0.02) * 4))
    return (70 + grain, 46 + grain, 28 + grain)


def gear(x, y):
    # A copper gear of twelve teeth (160 pixels) with a cross groove through its hub.
    u, v = x - 79.5, y - 79.5
    r = math.hypot(u, v)
    angle = math.atan2(v, u)
    tooth = math.cos(angle * 12) > 0.2
    outer = 78 if tooth else 68
    if r > outer:
        return CLEAR
    if abs(u) < 8 or abs(v) < 8:
        return (24, 16, 10, 255)
    if abs(u) < 11 or abs(v) < 11:
        return (150, 116, 60, 255)
    if 40 < r < 47:
        return (120, 64, 36, 255)
    light = 1.0 - 0.35 * (r / 78.0)
    return tuple(int(c * light) for c in COPPER) + (255,)


def path_gear(x, y):
    # A steel gear (120 pixels) with a groove from its hub to its rim: the way
    # through it is open when the groove points up.
    u, v = x - 59.5, y - 59.5
    r = math.hypot(u, v)
    tooth = math.cos(math.atan2(v, u) * 10) > 0.2
    if r > (58 if tooth else 50):
        return CLEAR
    if abs(u) < 8 and v < -10:
        return (24, 16, 10, 255)
    if r < 10:
        return (220, 60, 40, 255)
    light = 1.0 - 0.3 * (r / 58.0)
    return (int(150 * light), int(160 * light), int(176 * light), 255)


def path_board(x, y):
    # Blue-grey slate with a brass rim and the grooves of the ball's path.
    if x < 6 or y < 6 or x >= 414 or y >= 434:
        return BRASS
    sx, sy = x + PATH_X, y + PATH_Y
    for track in (PATH, PATH_SIDE):
        if near_track(sx, sy, track, 9):
            return (18, 20, 28)
        if near_track(sx, sy, track, 12):
            return (140, 150, 170)
    shade = int(6 * math.sin(x * 0.1) * math.cos(y * 0.07))
    return (48 + shade, 56 + shade, 70 + shade)


def ball(x, y):
    # A steel ball with a highlight.
    r = math.hypot(x - 11.5, y - 11.5)
    if r > 11:
        return CLEAR
    spot = max(0.0, 1.0 - math.hypot(x - 8, y - 8) / 8.0)
    return (min(255, int(150 + 100 * spot)), min(255, int(156 + 96 * spot)), min(255, int(170 + 80 * spot)), 255)


def turn_button(clockwise):
    # A round brass button with a curved arrow; the other way is its mirror.
    def right(x, y):
        u, v = x - 29.5, y - 29.5
        r = math.hypot(u, v)
        if r > 29:
            return CLEAR
        angle = math.degrees(math.atan2(v, u)) % 360
        if 14 < r < 20 and not 240 < angle < 300:
            return (60, 36, 20, 255)
        # The arrow head at the top right, pointing down the way of the turn.
        if -22 < v < -4 and 0 < u - 6 < 12 - abs(v + 13):
            return (60, 36, 20, 255)
        return (214, 170, 84, 255) if r < 27 else (120, 80, 36, 255)
    return right if clockwise else (lambda x, y: right(59 - x, y))


def knob(colour):
    # A round handle with a light spot at its top left.
    def pixel(x, y):
        r = math.hypot(x - 19.5, y - 19.5)
        if r > 18:
            return CLEAR
        if r > 16:
            return (30, 24, 20, 255)
        spot = max(0.0, 1.0 - math.hypot(x - 13, y - 13) / 12.0)
        return tuple(min(255, int(c * 0.75 + 90 * spot)) for c in colour) + (255,)
    return pixel


def bar(x, y):
    # An iron gate bar with black and yellow bands.
    if x < 2 or x >= 14:
        return (40, 40, 44, 255)
    return (220, 190, 40, 255) if (y // 10) % 2 else (30, 30, 30, 255)


def lamp(lit):
    # A glass lamp in a brass cage; lit, it glows yellow.
    def pixel(x, y):
        r = math.hypot(x - 31.5, y - 31.5)
        if r > 30:
            return CLEAR
        if r > 26 or abs(x - 31.5) < 2:
            return BRASS + (255,)
        if lit:
            glow = 1.0 - r / 26.0
            return (255, int(200 + 55 * glow), int(60 + 150 * glow), 255)
        return (70, 70, 64, 255)
    return pixel


def plaque(glyph):
    # A brass plaque with a small gear ("gear") or a ball on a groove ("ball").
    def pixel(x, y):
        if x < 3 or y < 3 or x >= 157 or y >= 47:
            return (120, 80, 36)
        u, v = x - 80, y - 25
        r = math.hypot(u, v)
        if glyph == "gear" and r < 16 and (r > 10 or r < 3 or math.cos(math.atan2(v, u) * 8) > 0.6 and r > 8):
            return (90, 50, 28)
        if glyph == "sun" and (r < 8 or (abs(v) < 2 and abs(u) < 16) or (abs(u) < 2 and abs(v) < 16)):
            return (150, 40, 20)
        if glyph == "ball" and (r < 7 or (abs(v) < 2 and abs(u) < 40)):
            return (60, 66, 80)
        return (206, 160, 78)
    return pixel


def story_gear(body):
    # A small gear of ten teeth (64 pixels) with a dark hub and one spoke mark.
    def pixel(x, y):
        u, v = x - 31.5, y - 31.5
        r = math.hypot(u, v)
        tooth = math.cos(math.atan2(v, u) * 10) > 0.1
        if r > (31 if tooth else 26):
            return CLEAR
        if r < 6 or (abs(v) < 3 and 6 <= u < 22):
            return (30, 20, 12, 255)
        light = 1.0 - 0.3 * (r / 31.0)
        return tuple(int(c * light) for c in body) + (255,)
    return pixel


def lock_button(x, y):
    # A round iron button with a padlock shape.
    r = math.hypot(x - 15.5, y - 15.5)
    if r > 15:
        return CLEAR
    if 9 <= y < 22 and 9 <= x < 23:
        return (230, 210, 120, 255)
    if 4 <= y < 9 and 11 <= x < 21 and not (13 <= x < 19 and y >= 6):
        return (230, 210, 120, 255)
    return (70, 72, 80, 255) if r < 13 else (30, 30, 34, 255)


def story_picture(hour):
    # The day's story: night (0), the sun rising (1), at noon (2), setting (3).
    sky = [(20, 24, 60), (240, 150, 90), (110, 170, 240), (200, 90, 70)][hour]
    sun = [None, (20, 50), (42, 16), (64, 50)][hour]

    def pixel(x, y):
        if x < 2 or y < 2 or x >= 82 or y >= 62:
            return (120, 80, 36)
        if y >= 48:
            return (40, 90, 40) if hour else (16, 30, 16)
        if sun and math.hypot(x - sun[0], y - sun[1]) < 9:
            return (255, 230, 90)
        if hour == 0 and (x * 7 + y * 13) % 97 == 0:
            return (240, 240, 255)
        return sky
    return pixel


def door(x, y):
    # A copper door with a brass frame and a gear emblem.
    if x < 8 or x >= 112 or y < 8:
        return (196, 150, 64)
    u, v = x - 60, y - 80
    r = math.hypot(u, v)
    if r < 30 and (r > 20 or r < 6 or math.cos(math.atan2(v, u) * 10) > 0.5 and r > 16):
        return (230, 190, 100)
    if x in (10, 109) or y == 10:
        return (90, 50, 28)
    plank = 8 if (x // 26) % 2 else 0
    return (126 + plank, 70 + plank, 42 + plank)


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("gw_wall.png", 1024, 768, wall, alpha=False)
    save("gw_board.png", 520, 440, board, alpha=False)
    save("gw_gear.png", 160, 160, gear)
    save("gw_path_gear.png", 120, 120, path_gear)
    save("gw_path_board.png", 420, 440, path_board, alpha=False)
    save("gw_ball.png", 24, 24, ball)
    save("gw_turn_right.png", 60, 60, turn_button(True))
    save("gw_turn_left.png", 60, 60, turn_button(False))
    save("gw_handle_bronze.png", 40, 40, knob((200, 130, 60)))
    save("gw_handle_silver.png", 40, 40, knob((200, 206, 220)))
    save("gw_bar.png", 16, 60, bar)
    save("gw_lamp_off.png", 64, 64, lamp(False))
    save("gw_lamp_on.png", 64, 64, lamp(True))
    save("gw_plaque.png", 160, 50, plaque("gear"), alpha=False)
    save("gw_plaque_path.png", 160, 50, plaque("ball"), alpha=False)
    save("gw_door.png", 120, 200, door, alpha=False)
    save("gw_story_gear.png", 64, 64, story_gear(BRASS))
    save("gw_story_gear_over.png", 64, 64, story_gear((236, 200, 110)))
    save("gw_story_gear_locked.png", 64, 64, story_gear((110, 110, 116)))
    save("gw_story_lock.png", 32, 32, lock_button)
    for hour in range(4):
        save("gw_story_%d.png" % hour, 84, 64, story_picture(hour), alpha=False)
    save("gw_plaque_story.png", 160, 50, plaque("sun"), alpha=False)


if __name__ == "__main__":
    main()
