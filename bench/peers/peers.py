#!/usr/bin/env python3
"""The peer comparison: one workload drawn by our engine, by Godot 3 and by
LOVE 11, run in interleaved rounds under one X server of its own with Mesa's
software OpenGL, and one table of CPU per frame, frames per second, start-up
and peak memory with our ratios to each peer.

The workload: a 1024 x 768 background, N alpha-blended 64 x 64 sprites of one
picture, each moving one pixel to the right every frame and back every 128
frames, and one label. Ours is a start-up scene written in the engine's XML
form and played from its compiled twin, as the demo's release build plays its
scenes (the sprites as panels, one scenario of keyframe tracks moving them, run
with a fixed frame step of 1/64 s so that every position is a whole pixel); Godot's is
a .tscn of Sprite nodes with a GDScript mover on its GLES2 renderer; LOVE's a
main.lua drawing the sprites each frame. Each engine counts its frames and
quits after the number it is given.

Figures, medians of the rounds:
  - CPU per frame: the difference of the process's CPU time (user and system,
    from wait4) between a long run and a short one, over the difference of
    their frames, so that start-up and shutdown cancel out;
  - frames per second: the same difference in wall time;
  - start-up: from the start to the end of the first frame drawn (our first
    screenshot's file, read back from the drawn frame; a file each peer
    writes as its second frame begins, after the first was shown);
  - peak memory: the largest resident size of the long run.
The pictures of one frame of each engine are compared outside the label.

Usage: bench/peers/peers.py [--sizes 200,2000,10000] [--rounds 3]
       [--frames 60,360] [--tarvo PATH] [--compiler PATH]
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time
import zlib

# The X server is shared with the other display benchmark (bench/xvfb_server.py).
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xvfb_server import Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "build", "peers")
WIDTH, HEIGHT, SPRITE = 1024, 768, 64
PERIOD = 128  # frames of one back-and-forth of the sprites
LABEL = (16, 16, 320, 40)  # left, top, width, height: left out of the comparison


def write_text(path, text):
    with open(path, "w") as f:
        f.write(text)


# ---- pictures


def write_png(path, width, height, rows):
    """rows: one bytes object of RGBA pixels per row."""
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def make_pictures(folder):
    os.makedirs(folder, exist_ok=True)
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            check = 40 if ((x >> 5) + (y >> 5)) & 1 else 0
            row += bytes((x * 200 // WIDTH + check, y * 200 // HEIGHT + check, 120 + check, 255))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "background.png"), WIDTH, HEIGHT, rows)
    rows = []
    for y in range(SPRITE):
        row = bytearray()
        for x in range(SPRITE):
            dx, dy = x - 31.5, y - 31.5
            d = (dx * dx + dy * dy) ** 0.5
            alpha = max(0, min(255, int((32 - d) * 24)))
            row += bytes((250, 190 - y, 40 + x * 3, alpha * 3 // 4))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "sprite.png"), SPRITE, SPRITE, rows)


def origins(n):
    """Where each sprite starts (whole pixels, inside the window all the way)."""
    span_x = WIDTH - SPRITE - PERIOD
    span_y = HEIGHT - SPRITE
    return [((i * 37) % span_x, (i * 53 + (i // span_y) * 7) % span_y) for i in range(n)]


# ---- the three workloads


def guid(kind, index):
    """A GUID of its own for each kind and index (the parts are bytes)."""
    return "4400:%d:0:0:0:0:0:%d:%d:%d:0" % (kind, (index >> 16) & 255, (index >> 8) & 255, index & 255)


def make_ours(folder, n, compiler):
    fixture = os.path.join(ROOT, "tests", "fixtures", "startup")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(fixture, folder)
    game = os.path.join(folder, "Game")
    make_pictures(game)
    for font in ("DejaVuSans.ttf", "DejaVuSansMono.ttf"):
        shutil.copy(os.path.join(ROOT, "demo", "Game", font), game)
    write_text(os.path.join(game, "kelm.kelmfont"), '<?xml version="1.0" encoding="utf-8"?>\n<fontscript>\n'
                '\t<font name="Label" source="DejaVuSans.ttf" size="18" dynamic="true"/>\n'
                '\t<font name="Default" source="DejaVuSansMono.ttf" size="14" dynamic="true"/>\n'
                '</fontscript>\n')
    write_text(os.path.join(folder, "tarvo_game.kelm"), '<?xml version="1.0" encoding="utf-8"?>\n<Config>\n'
                '\t<OPTION NAME="FileSystem">\n\t\t<OPTION NAME="RootPaths">Game</OPTION>\n'
                '\t\t<OPTION NAME="NoPacks">1</OPTION>\n\t</OPTION>\n'
                '\t<OPTION NAME="STARTUP_PROJECT">startup.kelmproject</OPTION>\n'
                '\t<OPTION NAME="NO_SOUND">1</OPTION>\n\t<OPTION NAME="NO_MUSIC">1</OPTION>\n'
                '\t<OPTION NAME="UseAtlas">0</OPTION>\n\t<OPTION NAME="PROFILES_IN_GAME_DIR">1</OPTION>\n'
                '\t<OPTION NAME="DISABLE_FULLSCREEN">1</OPTION>\n</Config>\n')
    out = ['<?xml version="1.0" encoding="utf-8"?>\n<HIERARCHY>\n',
           '<OBJECT NAME="StartScene" CLASSNAME="CHierarchyRoot" GUID="%s">\n' % guid(1, 1),
           '<OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="%s">\n' % guid(1, 2),
           '<OBJECT NAME="Background" CLASSNAME="CPanel" GUID="%s"><SCHEMA>'
           '<PROPERTY NAME="Texture Name">background.png</PROPERTY><PROPERTY NAME="Width">1024</PROPERTY>'
           '<PROPERTY NAME="Height">768</PROPERTY><PROPERTY NAME="No Input">1</PROPERTY></SCHEMA></OBJECT>\n'
           % guid(1, 3)]
    places = origins(n)
    for i, (x, y) in enumerate(places):
        out.append('<OBJECT NAME="S%d" CLASSNAME="CPanel" GUID="%s"><SCHEMA>'
                   '<PROPERTY NAME="Texture Name">sprite.png</PROPERTY><PROPERTY NAME="Width">64</PROPERTY>'
                   '<PROPERTY NAME="Height">64</PROPERTY><PROPERTY NAME="Alpha Blend Mode">1</PROPERTY>'
                   '<PROPERTY NAME="Transformation.Position">%d:%d</PROPERTY>'
                   '<PROPERTY NAME="No Input">1</PROPERTY></SCHEMA></OBJECT>\n' % (i, guid(2, i), x, y))
    out.append('<OBJECT NAME="Label" CLASSNAME="CLabel" GUID="%s"><SCHEMA>'
               '<PROPERTY NAME="Transformation.Position">%d:%d</PROPERTY><PROPERTY NAME="Width">%d</PROPERTY>'
               '<PROPERTY NAME="Height">%d</PROPERTY><PROPERTY NAME="Font Name">Label</PROPERTY>'
               '<PROPERTY NAME="Caption">Sprites: %d</PROPERTY><PROPERTY NAME="No Input">1</PROPERTY>'
               '</SCHEMA></OBJECT>\n' % (guid(1, 4), LABEL[0], LABEL[1], LABEL[2], LABEL[3], n))
    out.append('</OBJECT>\n')
    # One scenario: a track per sprite, from its place to PERIOD pixels right
    # in PERIOD / 64 seconds, looping.
    out.append('<OBJECT NAME="Move" CLASSNAME="CScenario" GUID="%s"><SCHEMA>'
               '<PROPERTY NAME="Autostart">1</PROPERTY><PROPERTY NAME="Auto loop">1</PROPERTY></SCHEMA>\n'
               % guid(1, 5))
    seconds = PERIOD / 64
    for i, (x, y) in enumerate(places):
        out.append('<OBJECT NAME="T%d" CLASSNAME="CTrack" GUID="%s"><SCHEMA>'
                   '<PROPERTY NAME="Object">%s</PROPERTY><PROPERTY NAME="Property">Transformation.Position</PROPERTY>'
                   '</SCHEMA>' % (i, guid(3, i), guid(2, i)))
        for k, (t, px) in enumerate(((0, x), (seconds, x + PERIOD))):
            out.append('<OBJECT NAME="K%d" CLASSNAME="CKeyVec2" GUID="%s"><SCHEMA>'
                       '<PROPERTY NAME="Time Offset">%g</PROPERTY><PROPERTY NAME="Blend Mode">1</PROPERTY>'
                       '<PROPERTY NAME="Position">%d:%d</PROPERTY></SCHEMA></OBJECT>'
                       % (k, guid(4 + k, i), t, px, y))
        out.append('</OBJECT>\n')
    out.append('</OBJECT>\n</OBJECT>\n</HIERARCHY>\n')
    write_text(os.path.join(game, "start.kelmmap"), "".join(out))
    subprocess.run([compiler, "--quiet", game], check=True)


GODOT_MOVER = """extends Node2D
# Moves the sprites one pixel right a frame, back every %(period)d frames;
# saves frame PEER_SHOT to PEER_SHOT_FILE and quits after PEER_FRAMES frames.
var frames = 0
var limit = 0
var shot = -1
var sprites = []
var places = []

func texture(path):
    var image = Image.new()
    image.load(path)
    var t = ImageTexture.new()
    t.create_from_image(image, 0)
    return t

func _ready():
    limit = int(OS.get_environment("PEER_FRAMES"))
    shot = int(OS.get_environment("PEER_SHOT"))
    $Background.texture = texture(ProjectSettings.globalize_path("res://background.png"))
    var sprite = texture(ProjectSettings.globalize_path("res://sprite.png"))
    for child in get_children():
        if child is Sprite and child.name != "Background":
            child.texture = sprite
            sprites.append(child)
            places.append(child.position)

func _process(_delta):
    frames += 1
    # The first frame has been drawn and shown when the second begins.
    if frames == 2 and OS.get_environment("PEER_MARK") != "":
        var file = File.new()
        file.open(OS.get_environment("PEER_MARK"), File.WRITE)
        file.store_string("drawn")
        file.close()
    var step = Vector2(frames %% %(period)d, 0)
    for i in range(sprites.size()):
        sprites[i].position = places[i] + step
    if frames == shot + 1:
        var image = get_viewport().get_texture().get_data()
        image.flip_y()
        image.save_png(OS.get_environment("PEER_SHOT_FILE"))
    if frames >= limit:
        get_tree().quit()
"""


def make_godot(folder, n):
    shutil.rmtree(folder, ignore_errors=True)
    make_pictures(folder)
    write_text(os.path.join(folder, "project.godot"), 'config_version=4\n\n[application]\n\nconfig/name="peers"\nrun/main_scene="res://main.tscn"\n\n'
                '[display]\n\nwindow/size/width=1024\nwindow/size/height=768\nwindow/size/resizable=false\n'
                'window/vsync/use_vsync=false\n\n[rendering]\n\nquality/driver/driver_name="GLES2"\n'
                'quality/2d/use_pixel_snap=true\nenvironment/default_clear_color=Color( 0, 0, 0, 1 )\n')
    write_text(os.path.join(folder, "mover.gd"), GODOT_MOVER % {"period": PERIOD})
    out = ['[gd_scene load_steps=2 format=2]\n\n[ext_resource path="res://mover.gd" type="Script" id=1]\n\n'
           '[node name="Root" type="Node2D"]\nscript = ExtResource( 1 )\n\n'
           '[node name="Background" type="Sprite" parent="."]\ncentered = false\n\n']
    for i, (x, y) in enumerate(origins(n)):
        out.append('[node name="S%d" type="Sprite" parent="."]\ncentered = false\nposition = Vector2( %d, %d )\n\n'
                   % (i, x, y))
    out.append('[node name="Label" type="Label" parent="."]\nmargin_left = %d.0\nmargin_top = %d.0\n'
               'margin_right = %d.0\nmargin_bottom = %d.0\ntext = "Sprites: %d"\n'
               % (LABEL[0], LABEL[1], LABEL[0] + LABEL[2], LABEL[1] + LABEL[3], n))
    write_text(os.path.join(folder, "main.tscn"), "".join(out))


LOVE_MAIN = """-- Moves the sprites one pixel right a frame, back every %(period)d frames;
-- saves frame PEER_SHOT to PEER_SHOT_FILE and quits after PEER_FRAMES frames.
local places = {%(places)s}
local limit = tonumber(os.getenv("PEER_FRAMES")) or 1
local shot = tonumber(os.getenv("PEER_SHOT")) or -1
local frames = 0
local background, sprite, font

function love.load()
    background = love.graphics.newImage("background.png")
    sprite = love.graphics.newImage("sprite.png")
    font = love.graphics.newFont(18)
end

function love.update(dt)
    frames = frames + 1
    -- The first frame has been drawn and shown when the second begins.
    if frames == 2 and os.getenv("PEER_MARK") ~= "" then
        local file = io.open(os.getenv("PEER_MARK"), "wb")
        file:write("drawn")
        file:close()
    end
    if frames > limit then love.event.quit() end
end

function love.draw()
    local step = frames %% %(period)d
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.draw(background, 0, 0)
    for i = 1, #places, 2 do
        love.graphics.draw(sprite, places[i] + step, places[i + 1])
    end
    love.graphics.setFont(font)
    love.graphics.print("Sprites: %(count)d", %(lx)d, %(ly)d)
    if frames == shot then
        love.graphics.captureScreenshot(function(data)
            local file = io.open(os.getenv("PEER_SHOT_FILE"), "wb")
            file:write(data:encode("png"):getString())
            file:close()
        end)
    end
end
"""


def make_love(folder, n):
    shutil.rmtree(folder, ignore_errors=True)
    make_pictures(folder)
    write_text(os.path.join(folder, "conf.lua"), 'function love.conf(t)\n    t.window.width = 1024\n    t.window.height = 768\n'
                '    t.window.vsync = 0\n    t.window.title = "peers"\n    t.modules.audio = false\n'
                '    t.modules.sound = false\n    t.modules.joystick = false\nend\n')
    places = ",".join("%d,%d" % p for p in origins(n))
    write_text(os.path.join(folder, "main.lua"), LOVE_MAIN % {"period": PERIOD, "places": places, "count": n, "lx": LABEL[0], "ly": LABEL[1]})


# ---- running


def run(command, cwd, env, timeout=600):
    """Wall seconds, CPU seconds (user and system) and peak resident MB."""
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.monotonic() > deadline:
            process.kill()
            pid, status, usage = os.wait4(process.pid, 0)
            raise RuntimeError("%s did not end in %d s" % (command[0], timeout))
        time.sleep(0.002)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s exited with %d" % (command[0], os.waitstatus_to_exitcode(status)))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


class Engine:
    def __init__(self, name, folder, command, shot_name):
        self.name, self.folder, self.command, self.shot_name = name, folder, command, shot_name

    def run(self, frames, display, shot=-1, mark=""):
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy",
                   PEER_FRAMES=str(frames), PEER_SHOT=str(shot), PEER_MARK=mark,
                   PEER_SHOT_FILE=os.path.join(self.folder, self.shot_name),
                   XDG_PICTURES_DIR=self.folder, XDG_DATA_HOME=os.path.join(self.folder, "data"),
                   HOME=os.path.join(self.folder, "home"))
        env.pop("SDL_VIDEODRIVER", None)
        os.makedirs(env["HOME"], exist_ok=True)
        return run(self.command(frames, shot), self.folder, env)

    def first_frame(self, display):
        """Seconds from the start to the end of the first frame drawn (the
        time the engine wrote its mark: our first screenshot, read back from
        the drawn frame; the peers' file, written as their second frame
        begins, after the first was shown)."""
        ours = self.name == "ours"
        mark = os.path.join(self.folder, self.shot_name if ours else "first_frame")
        if os.path.exists(mark):
            os.remove(mark)
        start = time.time_ns()
        self.run(3, display, shot=1 if ours else -1, mark="" if ours else mark)
        return (os.stat(mark).st_mtime_ns - start) / 1e9


def engines(n, tarvo, compiler):
    ours = os.path.join(OUT, "ours_%d" % n)
    godot = os.path.join(OUT, "godot_%d" % n)
    love = os.path.join(OUT, "love_%d" % n)
    make_ours(ours, n, compiler)
    shutil.copy(tarvo, ours)
    make_godot(godot, n)
    make_love(love, n)

    def ours_command(frames, shot):
        command = ["./tarvo_game", "-fixed_step", "1/64", "-frame_limit", str(frames)]
        if shot >= 0:
            command += ["-screenshot_frames", str(shot)]
        return command

    return [
        Engine("ours", ours, ours_command, "Screenshot000.bmp"),
        Engine("godot", godot, lambda frames, shot: ["godot3", "--path", ".", "--audio-driver", "Dummy",
                                                     "--video-driver", "GLES2", "--resolution", "1024x768"],
               "shot.png"),
        Engine("love", love, lambda frames, shot: ["love", "."], "shot.png"),
    ]


# ---- pictures read back


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 6
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {2: 3, 6: 4}[kind]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if filter_type == 1:
                line[i] = (line[i] + a) & 255
            elif filter_type == 2:
                line[i] = (line[i] + b) & 255
            elif filter_type == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filter_type == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack("<I", data[10:14])
    width, height = struct.unpack("<ii", data[18:26])
    bits, = struct.unpack("<H", data[28:30])
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        line = data[offset + source * stride:offset + source * stride + width * step]
        rows.append([(line[x * step + 2], line[x * step + 1], line[x * step]) for x in range(width)])
    return rows


def largest_difference(a, b):
    largest = 0
    for y in range(min(len(a), len(b), HEIGHT)):
        for x in range(min(len(a[y]), len(b[y]), WIDTH)):
            if LABEL[0] <= x < LABEL[0] + LABEL[2] and LABEL[1] <= y < LABEL[1] + LABEL[3]:
                continue
            pa, pb = a[y][x], b[y][x]
            largest = max(largest, abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2]))
    return largest


# ---- the table


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="200,2000,10000")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", default="60,360")
    parser.add_argument("--tarvo", default=os.path.join(ROOT, "build", "release", "src", "tarvo_game"))
    parser.add_argument("--compiler", default=os.path.join(ROOT, "build", "release", "tools", "tarvo_scene_compiler"),
                        help="writes the compiled twins of our scenes")
    parser.add_argument("--shot", type=int, default=40, help="the frame whose pictures are compared")
    args = parser.parse_args()
    short, long = (int(v) for v in args.frames.split(","))
    for tool in ("Xvfb", "godot3", "love"):
        if shutil.which(tool) is None:
            sys.exit("peers: %s is not installed (scripts/bench --peers --install installs the peers)" % tool)
    for program in (args.tarvo, args.compiler):
        if not os.access(program, os.X_OK):
            sys.exit("peers: no optimised build of %s" % program)
    server = Xvfb()
    if server.name == ":":
        sys.exit("peers: Xvfb did not start")
    lines = []
    try:
        for n in (int(v) for v in args.sizes.split(",")):
            runs = engines(n, args.tarvo, args.compiler)
            figures = {e.name: {"cpu": [], "fps": [], "start": [], "memory": []} for e in runs}
            for _ in range(args.rounds):
                for engine in runs:
                    start = engine.first_frame(server.name)
                    wall1, cpu1, _ = engine.run(short, server.name)
                    wall2, cpu2, memory = engine.run(long, server.name)
                    f = figures[engine.name]
                    f["cpu"].append((cpu2 - cpu1) / (long - short) * 1e3)
                    f["fps"].append((long - short) / max(wall2 - wall1, 1e-9))
                    f["start"].append(start)
                    f["memory"].append(memory)
            pictures = {}
            for engine in runs:
                path = os.path.join(engine.folder, engine.shot_name)
                if os.path.exists(path):
                    os.remove(path)
                engine.run(args.shot + 2, server.name, shot=args.shot)
                if os.path.exists(path):
                    pictures[engine.name] = read_bmp(path) if path.endswith(".bmp") else read_png(path)
            median = {e: {k: statistics.median(v) for k, v in f.items()} for e, f in figures.items()}
            ours = median["ours"]
            row = ["%6d" % n]
            for peer in ("godot", "love"):
                row.append("%.2f" % (ours["cpu"] / median[peer]["cpu"]))
            for key, form in (("cpu", "%.2f ms"), ("fps", "%.0f"), ("start", "%.2f s"), ("memory", "%.0f MB")):
                row.append(", ".join(form % median[e][key] for e in ("ours", "godot", "love")))
            for peer in ("godot", "love"):
                row.append("%d" % largest_difference(pictures["ours"], pictures[peer])
                           if "ours" in pictures and peer in pictures else "-")
            lines.append(row)
    finally:
        server.close()
    header = ["N", "cpu ours/godot", "cpu ours/love", "CPU per frame: ours, godot, love", "fps: ours, godot, love",
              "start-up: ours, godot, love", "peak memory: ours, godot, love", "picture vs godot /255",
              "picture vs love /255"]
    widths = [max(len(h), *(len(r[i]) for r in lines)) for i, h in enumerate(header)]
    for row in [header] + lines:
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)))


if __name__ == "__main__":
    main()
