#!/usr/bin/env python3
"""The game as a player meets it: the demo's optimised build, its scenes
played from their compiled twins as the release build plays them, run under an X
server of its own with Mesa's software OpenGL at 1024 x 768, walks every
place of the demo by clicks and opens a puzzle in each, while a frame clock
loaded into it (frame_clock.c, LD_PRELOAD) notes the moment every frame is
shown. The figures are the 99th percentile of the frame times and the longest
frame, both over the frames after the first second (the first place switch,
from the hall through its first door, comes after it), against 16.7 ms (a
60 Hz frame) and 33 ms (two of them). Every round is a first play: a fresh
profile and an empty shader cache (Mesa keeps compiled shaders in the user's
cache folder; a second play of the same machine would find them there).

The walk is planned from the demo's own files, as a player would walk it:
from the hall, each door (a visible location switcher, or a button that goes
through a hidden one) leads into a place not walked yet; there its own doors
are walked the same way, then a puzzle of the place is opened (the first
visible object whose click starts a minigame, or else its close-up; a place
whose puzzle is on the screen from its entry, as the memory wing's pairs
table and the mahjong wing's board, is played where it stands), and the
place's back arrow leads back. The run is a developer run with a fixed frame
step of 1/64 s (unpaced: a frame takes what its work takes), clicks posted
after given frames (-click_frames); the log must show every switch of the
plan, or the measure is void.

Writes a result file in the form of the benchmark programs' JSON, which
scripts/bench's table reads (budgets p99 and longest, in microseconds).

Usage: bench/play/play.py [--rounds 3] [--game build/bench/src/tarvo_game]
       [--compiler build/bench/tools/tarvo_scene_compiler]
       [--clock build/bench/bench/libbench_frame_clock.so] [--out FILE.json]
       [--worst 8] [--wrap "perf record -g -o /tmp/play.data"]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import time

# The X server is shared with the other display benchmark (bench/xvfb_server.py).
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xvfb_server import Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(ROOT, "demo")
GAME_DATA = os.path.join(DEMO, "Game")
OUT = os.path.join(ROOT, "build", "bench", "play")
START = "hall.kelmmap"
FIRST_CLICK = 100  # frames before the first click (the start's own frames)
WIDTH, HEIGHT = 1024, 768
LEG = 100  # frames from a click to the next: fade out, switch, fade in and a little more
P99_BUDGET_MS = 16.7
LONGEST_BUDGET_MS = 33.0

# ---- the plan

TOKEN = re.compile(r'<OBJECT NAME="([^"]*)" CLASSNAME="([^"]*)" GUID="([^"]*)"\s*(/?)>|</OBJECT>|'
                   r'<PROPERTY NAME="([^"]*)">([^<]*)</PROPERTY>')


class Node:
    def __init__(self, name="", class_name="", guid=""):
        self.name, self.class_name, self.guid = name, class_name, guid
        self.fields, self.children = {}, []
        self.x = self.y = 0.0

    def field(self, key, otherwise=""):
        return self.fields.get(key, otherwise)


def read_tree(text):
    root = Node()
    open_nodes = [root]
    for m in TOKEN.finditer(text):
        if m.group(1) is not None:
            node = Node(m.group(1), m.group(2), m.group(3))
            open_nodes[-1].children.append(node)
            if not m.group(4):
                open_nodes.append(node)
        elif m.group(5) is not None:
            open_nodes[-1].fields[m.group(5)] = m.group(6)
        elif len(open_nodes) > 1:
            open_nodes.pop()
    return root


def place_nodes(node, x, y):
    at = node.field("Transformation.Position")
    if ":" in at:
        dx, dy = at.split(":", 1)
        x, y = x + float(dx), y + float(dy)
    node.x, node.y = x, y
    for child in node.children:
        place_nodes(child, x, y)


def collect(node, out, in_close_up=False):
    """The objects of the room itself (close-ups and puzzles hold no doors)."""
    in_close_up = in_close_up or node.class_name == "CZoomScene"
    if not in_close_up:
        out.append(node)
    for child in node.children:
        collect(child, out, in_close_up)


def find(node, wanted):
    """The first node of the tree (depth first) that is wanted."""
    if wanted(node):
        return node
    for child in node.children:
        found = find(child, wanted)
        if found is not None:
            return found
    return None


def shown(node):
    return node.field("Visible", "1") != "0" and node.field("No Input", "0") != "1"


def is_back_arrow(node):
    return node.class_name == "CBackSwitcher" or (
        node.class_name == "CLocationSwitcher" and node.field("Texture Name") == "back.png")


def centre(node):
    return (int(node.x + float(node.field("Width", "0")) / 2), int(node.y + float(node.field("Height", "0")) / 2))


def starts_minigame(node):
    return any(child.name == "OnClick" and any(action.class_name == "CStartMGAction" for action in child.children)
               for child in node.children)


class Demo:
    def __init__(self):
        with open(os.path.join(GAME_DATA, "demo.kelmproject")) as f:
            project = f.read()
        node = re.compile(r'CLASSNAME="CProject_(?:Location|HOGame)" GUID="([^"]+)">\s*<SCHEMA>[\s\S]*?'
                          r'<PROPERTY NAME="Filename">([^<]+)<')
        self.files = {m.group(1): m.group(2) for m in node.finditer(project)}
        # The cheat word of each place that has one, in the project's order.
        # (any other property may stand between the two, as "Force No Back")
        schema = re.compile(r'CLASSNAME="CProject_(?:Location|HOGame)" GUID="[^"]+">\s*<SCHEMA>([\s\S]*?)</SCHEMA>')
        field = re.compile(r'<PROPERTY NAME="(Filename|Cheat)">([^<]+)<')
        self.cheats = []
        for m in schema.finditer(project):
            fields = dict(field.findall(m.group(1)))
            if "Filename" in fields and "Cheat" in fields:
                self.cheats.append((fields["Filename"], fields["Cheat"]))
        self.places = {}

    def load(self, file):
        if file not in self.places:
            with open(os.path.join(GAME_DATA, file)) as f:
                tree = read_tree(f.read())
            place_nodes(tree, 0.0, 0.0)
            objects = []
            collect(tree, objects)
            self.places[file] = (tree, objects, {o.guid: o for o in objects})
        return self.places[file]

    def doors(self, file):
        """(name, x, y, file behind it) of the place's doors in the order of its file."""
        _, objects, by_guid = self.load(file)
        doors = []
        for o in objects:
            if not shown(o) or is_back_arrow(o):
                continue
            target = ""
            if o.class_name in ("CLocationSwitcher", "CHOSwitcher"):
                target = o.field("Target")
            elif o.class_name == "CButton":
                for child in o.children:
                    switcher = by_guid.get(child.field("Target")) if child.class_name == "CSwitchAction" else None
                    if switcher is not None and switcher.class_name == "CLocationSwitcher":
                        target = switcher.field("Target")
            x, y = centre(o)
            # A door off the screen (in a scrolled part of a wide place) is left for the console.
            if target in self.files and 0 <= x < WIDTH and 0 <= y < HEIGHT:
                doors.append((o.name, x, y, self.files[target]))
        return doors

    def back(self, file):
        return next((o for o in self.load(file)[1] if is_back_arrow(o) and shown(o)), None)

    def close_box(self, file, opener):
        """The close box of the close-up a close-up switcher opens."""
        if opener.class_name != "CZoomSwitcher":
            return None
        content = find(self.load(file)[0], lambda o: o.guid == opener.field("Target"))
        return None if content is None else find(
            content, lambda o: o.class_name == "CButton" and o.field("Texture Name (up)") == "close_box.png")

    def shows_puzzle(self, file):
        """Whether a minigame of the place is on the screen when it is entered."""
        return any(o.class_name.endswith("Minigame") and o.field("Visible", "1") != "0" for o in self.load(file)[1])

    def puzzle(self, file):
        """The object whose click opens a puzzle of the place: the first that
        starts a minigame, else the first close-up switcher."""
        objects = [o for o in self.load(file)[1] if shown(o)]
        return next((o for o in objects if starts_minigame(o)),
                    next((o for o in objects if o.class_name == "CZoomSwitcher"), None))


def plan_walk(demo):
    """Steps (frame, what, kind, place it leads to, input) from the hall:
    kind "door", "puzzle", "close" or "back" with a click (x, y), or
    "console" with a cheat word typed into the developer console; and the
    places whose puzzle is on the screen from their entry."""
    steps = []
    shown_on_entry = []
    seen = {START}
    frame = FIRST_CLICK
    words = {file: word for file, word in demo.cheats}
    where = {"now": START, "before": ""}  # the place the player is in, and the one before it

    def step(what, kind, into, at):
        nonlocal frame
        steps.append((frame, what, kind, into, at))
        frame += LEG
        if kind in ("door", "back", "console"):
            where["before"], where["now"] = where["now"], into

    def back_to(place, parent):
        """From place back to parent: its back arrow where it leads there (a
        back switcher leads to the place visited last), else the console."""
        back = demo.back(place)
        leads = where["before"] if back.class_name == "CBackSwitcher" else demo.files.get(back.field("Target"), "")
        if leads != parent and parent in words:
            step("console: " + words[parent], "console", parent, words[parent])
        else:
            step(place + ": " + back.name, "back", leads or parent, centre(back))

    def walk(file):
        for name, x, y, into in demo.doors(file):
            if into in seen or demo.back(into) is None:
                continue
            seen.add(into)
            step(file + ": " + name, "door", into, (x, y))
            visit(into)
            back_to(into, file)

    def visit(file):
        walk(file)
        puzzle = demo.puzzle(file)
        if puzzle is not None:
            step(file + ": " + puzzle.name, "puzzle", file, centre(puzzle))
            # A close-up is closed by its close box before the player goes on.
            close = demo.close_box(file, puzzle)
            if close is not None:
                step(file + ": " + close.name, "close", file, centre(close))
        elif demo.shows_puzzle(file):
            shown_on_entry.append(file)

    visit(START)
    # The places no door on the screen leads to (behind a door that opens
    # later in the story, or in a scrolled part of a wide place): the
    # developer console's cheat word goes there, and from there on by doors.
    for file, word in demo.cheats:
        if file in seen or demo.back(file) is None:
            continue
        seen.add(file)
        step("console: " + word, "console", file, word)
        visit(file)
    return steps, frame, shown_on_entry


# ---- running


def lay_game(folder, game, compiler):
    """The demo laid anew in its own folder with its scenes' compiled twins,
    as scripts/play lays it."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(DEMO, folder)
    shutil.copy(game, os.path.join(folder, "tarvo_game"))
    subprocess.run([compiler, "--quiet", os.path.join(folder, "Game")], check=True)
    os.makedirs(os.path.join(folder, "out"))


def run_round(folder, display, clock, steps, frames, wrap=()):
    times_file = os.path.join(folder, "frame_times.bin")
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy",
               LD_PRELOAD=clock, FRAME_CLOCK_FILE=times_file, HOME=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_PICTURES_DIR=os.path.join(home, "pictures"),
               XDG_DOCUMENTS_DIR=os.path.join(home, "documents"))
    for own in ("SDL_VIDEODRIVER", "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"):
        env.pop(own, None)
    # A returning player's window of 1024 x 768 (a first start would go full screen).
    profile = os.path.join(env["XDG_DATA_HOME"], "Halcyon Forge", "Tarvo Demo", "CE", "profile")
    # A first play: no profile and no shader compiled before.
    for folder_of_user in (env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"]):
        if os.path.exists(folder_of_user):
            shutil.rmtree(folder_of_user)
    os.makedirs(profile)
    with open(os.path.join(profile, "GlobalProfile.prf"), "w") as f:
        f.write("<root>\n\t<Fullscreen>0</Fullscreen>\n\t<Aspect_correction>1</Aspect_correction>\n"
                "\t<First_Run>0</First_Run>\n\t<Active_profile_index>0</Active_profile_index>\n"
                "\t<Profiles_count>0</Profiles_count>\n</root>\n")
    clicks = ";".join("%d@%d,%d" % (frame, at[0], at[1]) for frame, _, kind, _, at in steps if kind != "console")
    # The console opens with its key, takes the word and Enter, and closes again.
    keys = []
    for frame, _, kind, _, word in steps:
        if kind == "console":
            typed = ["`"] + [letter.upper() for letter in word] + ["Return", "`"]
            keys += ["%d@%s" % (frame + i, key) for i, key in enumerate(typed)]
    command = list(wrap) + ["./tarvo_game", "-resolution", "1024", "768", "-location", "hall", "-fixed_step", "1/64",
               "-frame_limit", str(frames), "-click_frames", clicks]
    if keys:
        # The console's cheat words need the developer switch, which the
        # shipped settings leave off.
        command += ["-cheats", "1", "-key_frames", ";".join(keys)]
    for old in os.listdir(os.path.join(folder, "out")):
        os.remove(os.path.join(folder, "out", old))
    process = subprocess.run(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             timeout=1800)
    if process.returncode != 0:
        raise RuntimeError("the game exited with %d: %s" % (process.returncode, process.stderr.decode()[-400:]))
    with open(times_file, "rb") as f:
        data = f.read()
    stamps = struct.unpack("<%dQ" % (len(data) // 8), data[:len(data) // 8 * 8])
    logs = sorted(os.listdir(os.path.join(folder, "out")))
    log = ""
    for name in logs:
        if name.startswith("log_"):
            with open(os.path.join(folder, "out", name), errors="replace") as f:
                log += f.read()
    return stamps, log


def check_walk(log, steps):
    """The switches the log shows, against those the plan makes."""
    switched = re.findall(r"Switch to .+? \(([^)]+)\) from ", log)
    planned = [into for _, _, kind, into, _ in steps if kind not in ("puzzle", "close")]
    return switched, planned


def figures(stamps, steps):
    """Frame times (ms) after the first second, each with the frame it ended."""
    if len(stamps) < 3:
        return []
    times = []
    for i in range(1, len(stamps)):
        frame = i + 1  # the i-th swap (from 0) shows frame i + 1
        if (stamps[i] - stamps[0]) / 1e9 < 1.0 and frame <= FIRST_CLICK:
            continue
        times.append(((stamps[i] - stamps[i - 1]) / 1e6, frame))
    return times


def percentile(values, share):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    rank = max(0, min(len(ordered) - 1, int(round(share * len(ordered) + 0.5)) - 1))
    return ordered[rank]


def step_of(frame, steps):
    """The click a frame follows, and how many frames after it."""
    last = None
    for step in steps:
        if step[0] < frame:
            last = step
    return ("start", frame) if last is None else (last[1] + " (" + last[2] + ")", frame - last[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("PLAY_ROUNDS", "3")))
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "bench", "src", "tarvo_game"))
    parser.add_argument("--compiler", default=os.path.join(ROOT, "build", "bench", "tools", "tarvo_scene_compiler"))
    parser.add_argument("--clock", default=os.path.join(ROOT, "build", "bench", "bench", "libbench_frame_clock.so"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "bench", "results", "play_demo.json"))
    parser.add_argument("--worst", type=int, default=8, help="the longest frames listed")
    parser.add_argument("--wrap", default="", help="a command the game runs under, e.g. "
                        "\"perf record -g -o /tmp/play.data\" to profile the walk")
    args = parser.parse_args()

    demo = Demo()
    steps, frames, shown_on_entry = plan_walk(demo)
    frames += LEG
    places = sorted({into for _, _, kind, into, _ in steps if kind in ("door", "console")} | {START})
    with_puzzle = {into for _, _, kind, into, _ in steps if kind == "puzzle"} | set(shown_on_entry)
    wings = sorted(file for file in demo.files.values() if file.endswith("_wing.kelmmap"))
    print("play: %d places (the hall and those walked from it), %d puzzles opened, %d shown on entry (%s), "
          "%d clicks and console words, %d frames a round"
          % (len(places), len(with_puzzle) - len(shown_on_entry), len(shown_on_entry), ", ".join(shown_on_entry),
             len(steps), frames))
    entry = {"name": "BM_PlayTheDemo", "run_type": "iteration", "places": len(places), "puzzles": len(with_puzzle),
             "wings": len(wings)}
    problem = None
    # Every wing is walked and a puzzle of it opened, or the walk does not cover the demo.
    missed = [wing for wing in wings if wing not in places or wing not in with_puzzle]
    if missed:
        problem = "the walk opens no puzzle of " + ", ".join(missed)
    for tool, path in (("Xvfb", shutil.which("Xvfb")), ("the game", args.game), ("the frame clock", args.clock)):
        if not path or not os.path.exists(path):
            problem = "%s is missing (%s)" % (tool, path or "not installed")
    rounds = []
    first_door = next(s for s in steps if s[2] == "door")
    if problem is None:
        folder = os.path.join(OUT, "game")
        lay_game(folder, args.game, args.compiler)
        server = Xvfb()
        try:
            for round_index in range(args.rounds):
                started = time.monotonic()
                stamps, log = run_round(folder, server.name, os.path.abspath(args.clock), steps, frames,
                                        args.wrap.split())
                switched, planned = check_walk(log, steps)
                if switched[:len(planned)] != planned:
                    wrong = next((i for i, (a, b) in enumerate(zip(switched, planned)) if a != b),
                                 min(len(switched), len(planned)))
                    problem = ("the walk broke at switch %d: planned %s, the log shows %s"
                               % (wrong, planned[wrong] if wrong < len(planned) else "-",
                                  switched[wrong] if wrong < len(switched) else "none"))
                    break
                times = figures(stamps, steps)
                ms = [t for t, _ in times]
                switch_frames = [t for t, frame in times if first_door[0] < frame <= first_door[0] + LEG]
                rounds.append({"p99": percentile(ms, 0.99), "longest": max(ms), "median": statistics.median(ms),
                               "over": sum(t > LONGEST_BUDGET_MS for t in ms),
                               "first_switch": max(switch_frames) if switch_frames else float("nan"),
                               "frames": len(stamps), "worst": sorted(times, reverse=True)[:args.worst]})
                print("play: round %d: %d frames in %.1f s; p99 %.2f ms, longest %.2f ms, median %.2f ms, "
                      "the first switch's longest %.2f ms, %d frames over %g ms"
                      % (round_index + 1, len(stamps), time.monotonic() - started, rounds[-1]["p99"],
                         rounds[-1]["longest"], rounds[-1]["median"], rounds[-1]["first_switch"], rounds[-1]["over"],
                         LONGEST_BUDGET_MS))
        finally:
            server.close()
    if problem is None and rounds:
        def report(key, budget_ms, what):
            values = [r[key] * 1000.0 for r in rounds]
            entry[key + "_us"] = statistics.median(values)
            entry[key + "_us_min"] = min(values)
            entry[key + "_us_max"] = max(values)
            entry[key + "_budget_us"] = budget_ms * 1000.0
            entry[key + "_met"] = 1.0 if statistics.median(values) <= budget_ms * 1000.0 else 0.0
            entry[key + "_rounds"] = len(values)
            return key + ": " + what
        entry["label"] = " | ".join([
            report("p99", P99_BUDGET_MS, "99th percentile of the frame times, every place walked and a puzzle "
                   "of each opened (a 60 Hz frame)"),
            report("longest", LONGEST_BUDGET_MS, "the longest frame after the first second, the first switch "
                   "included (two 60 Hz frames)"),
            report("first_switch", LONGEST_BUDGET_MS, "the longest frame of the first switch (%s)"
                   % first_door[1]),
        ])
        entry["median_frame_ms"] = statistics.median(r["median"] for r in rounds)
        entry["frames_over_longest_budget"] = statistics.median(r["over"] for r in rounds)
        worst = max(rounds, key=lambda r: r["longest"])["worst"]
        print("play: the longest frames of the round with the longest one:")
        for ms, frame in worst:
            what, after = step_of(frame, steps)
            print("  %7.2f ms  frame %5d, %3d frames after %s" % (ms, frame, after, what))
    else:
        entry["error_occurred"] = True
        entry["error_message"] = problem or "no round ran"
        print("play: not measured: " + entry["error_message"], file=sys.stderr)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        json.dump({"benchmarks": [entry]}, f, indent=1)
    return 0 if problem is None else 1


if __name__ == "__main__":
    sys.exit(main())
