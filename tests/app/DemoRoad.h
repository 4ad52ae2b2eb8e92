#pragma once
// The player's road to a run's place, shared by the solve test and the
// Continue table: the title, New game, the story skipped, the place's word in
// the developer console at the gate, and doors from there where the place has
// no word of its own; and the game's options for a run on it.
#include "DemoNewGame.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo::Test::Solutions
{
// The title's menu button, New game, the story's skip button
// (DemoNewGame.h). The new game starts at the gate, where the console key
// opens the developer console for the place's word.
using NewGame::kNewGame;
constexpr uint64_t kConsoleFrame = 420;
// dialogs.kelmmap: the in-game menu's Quit (332:164 + 60:320, 240 x 48) and
// the question's yes (292:259 + 50:170, 120 x 44); menu.kelmmap: the main
// menu's Continue (392:292, 240 x 48).
inline const std::string kQuit = "512,508";
inline const std::string kYes = "402,451";
// Frames from the question's Yes to the main menu.
constexpr uint64_t kToMenu = 90;
inline const std::string kContinueButton = "512,316";
// The title's menu button and Continue at a second start.
inline const std::string kSecondStart = "170@636,704;250@512,316";
// The place has faded in by then.
constexpr uint64_t kArrival = 540;
// hud.kelmmap: the HUD's menu button (16:16, 96 x 40), by its centre.
inline const std::string kMenuButton = "64,36";
// Frames from a door's click to the next place faded in.
constexpr uint64_t kThroughDoor = 150;

// A place a run starts in that has no console word of its own, or a second
// run from a place with one (named by the place's name in the project): the
// word of a place and the doors from there, by their centres (demo.kelmproject,
// pantry.kelmmap, gallery.kelmmap, cipher_wing.kelmmap, flow_wing.kelmmap),
// each door taken a fade after the one before.
struct SWay
{
    const char* place;
    const char* word;
    std::vector<const char*> doors;
};
inline const SWay kWays[] = {
    {"Slide Wing", "pantry", {"950,531"}},
    {"Word Wing", "gallery", {"892,430", "950,380"}},
    {"Standard.Word Wing", "gallery", {"892,430", "950,380"}},
    {"Memory Wing", "gallery", {"322,430"}},
    {"Flow Wing", "gallery", {"702,430"}},
    {"Standard.Flow Wing", "gallery", {"702,430"}},
    {"Swap Wing", "gallery", {"702,430", "925,541"}},
    {"Rotation Wing", "wing", {}},
    {"Path Wing", "path", {}},
    {"Place Wing", "place", {}},
    {"Standard.Place Wing", "place", {}},
    {"Pick Wing", "pick", {}},
    {"Standard.Pick Wing", "pick", {}},
};

// Takes the run into the place after the console word: the word to type.
inline std::string Arrive(SRun& run, const std::string& place)
{
    run.frame = kArrival;
    for (const SWay& way : kWays)
        if (place == way.place)
        {
            for (const char* door : way.doors)
            {
                SRun::Add(run.clicks, std::to_string(run.frame) + "@" + door);
                run.frame += kThroughDoor;
            }
            return way.word;
        }
    return place;
}

// The game's options for a run on the road: a headless start (null
// renderer, fixed 1/64 s frames) to the frame limit, the new game and the
// console's word, then the run's own inputs.
inline std::vector<std::string> RoadArguments(const SRun& run, const std::string& word, uint64_t limit)
{
    std::vector<std::string> arguments = {"-resolution", "1024", "768",          "-renderer",          "Null",
                                          "-fixed_step", "1/64", "-frame_limit", std::to_string(limit)};
    std::string keys = std::to_string(kConsoleFrame) + "@`";
    uint64_t at = kConsoleFrame + 2;
    for (const char letter : word)
        keys += ";" + std::to_string(at++) + "@" + std::string(1, letter);
    // The word, Return, and the console key again: an open console keeps
    // the keyboard.
    keys += ";" + std::to_string(at + 2) + "@Return;" + std::to_string(at + 3) + "@`";
    if (!run.keys.empty())
        keys += ";" + run.keys;
    const std::string clicks = std::string(kNewGame) + (run.clicks.empty() ? "" : ";" + run.clicks);
    arguments.insert(arguments.end(), {"-click_frames", clicks, "-key_frames", keys});
    if (!run.drags.empty())
        arguments.insert(arguments.end(), {"-drag_frames", run.drags});
    return arguments;
}

// The solutions of the puzzles at the place, in the file's order.
inline std::vector<SSolution> AtPlace(const std::string& place)
{
    std::vector<std::string> faults;
    std::vector<SSolution> at;
    for (const SSolution& solution : ReadSolutions(faults))
        if (solution.place == place)
            at.push_back(solution);
    return at;
}

// The puzzle named for a failure: its scene, name and line in the file.
inline std::string What(const SSolution& solution)
{
    return solution.file + ": " + solution.puzzle + " (solutions.txt:" + std::to_string(solution.line) + ")";
}

// The puzzle plays in a close-up (a CZoomContent above it), which a leave of
// the place closes and whose stand opens it again. The demo's scenes are read
// once a program.
inline bool PlaysInCloseUp(const SSolution& solution)
{
    static Walk::DemoWalk walk;
    for (const auto& [guid, node] : walk.Load(solution.file).all)
        if (node->name == solution.puzzle && node->className.find("Minigame") != std::string::npos)
            for (const Walk::SNode* up = node->parent; up != nullptr; up = up->parent)
                if (up->className == "CZoomContent")
                    return true;
    return false;
}

// The scene dump the game writes at its given screenshot (Prepare's
// DumpSceneAtScreenshot setting: scene000.xml, scene001.xml ...).
inline std::filesystem::path SceneDump(const GameFolder& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "scene%03d.xml", number);
    return folder.Path() / name;
}

} // namespace Tarvo::Test::Solutions
