#pragma once
// The demo's solutions (demo/solutions.txt) as the application tests read
// them: each puzzle's scene, its minigame, the place its run starts in and the
// player's inputs from there, and the run of one place as the game's frame
// options take it, and the player's road to the place: the title, New game,
// the story skipped, the place's word in the developer console at the gate,
// and doors from there where the place has no word of its own. Shared by the
// solve test and the Continue table.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Test::Solutions
{
// Frames between two inputs unless the solution waits longer; frames a
// drag takes unless it names its own; frames after a puzzle's last input for
// its finish to play out.
constexpr uint64_t kStep = 24;
constexpr uint64_t kDragFrames = 40;
constexpr uint64_t kAfterPuzzle = 240;

struct SSolution
{
    std::string file;   // the scene the puzzle stands in
    std::string puzzle; // its minigame's name
    std::string place;  // the console's word of the place, or its name in kWays
    std::vector<std::string> inputs;
    int line = 0;
};

inline std::vector<SSolution> ReadSolutions(std::vector<std::string>& faults)
{
    std::istringstream text(Tarvo::Test::ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "solutions.txt"));
    std::vector<SSolution> solutions;
    int number = 0;
    for (std::string line; std::getline(text, line);)
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line.erase(0, first);
        if (line.rfind("puzzle ", 0) == 0)
        {
            const std::string what = line.substr(7);
            const size_t colon = what.find(": ");
            if (colon == std::string::npos)
            {
                faults.push_back("line " + std::to_string(number) + ": \"" + line + "\" names no puzzle");
                continue;
            }
            solutions.push_back({what.substr(0, colon), what.substr(colon + 2), "", {}, number});
        }
        else if (solutions.empty())
            faults.push_back("line " + std::to_string(number) + ": an input before the first puzzle");
        else if (line.rfind("at ", 0) == 0)
            solutions.back().place = line.substr(3);
        else
            solutions.back().inputs.push_back(line);
    }
    return solutions;
}

// The run of one place: its inputs as the game's options take them, and for
// each puzzle the frames its inputs begin and end after.
struct SRun
{
    std::string clicks;
    std::string keys;
    std::string drags;
    uint64_t frame = 0;
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    std::vector<std::string> faults;

    static void Add(std::string& list, const std::string& item) { list += (list.empty() ? "" : ";") + item; }
    void Input(const std::string& input, const std::string& where)
    {
        std::istringstream words(input);
        std::string verb;
        words >> verb;
        std::string rest;
        std::getline(words, rest);
        const size_t start = rest.find_first_not_of(' ');
        rest = start == std::string::npos ? "" : rest.substr(start);
        if (verb == "click")
        {
            Add(clicks, std::to_string(frame) + "@" + rest);
            frame += kStep;
        }
        else if (verb == "key")
        {
            Add(keys, std::to_string(frame) + "@" + rest);
            frame += kStep;
        }
        else if (verb == "wait")
            frame += std::stoull(rest);
        else if (verb == "drag" || verb == "rdrag" || verb == "rclick")
        {
            // "drag x,y>x,y>... [frames]"; a right click is a right-button
            // press held still for a frame.
            std::istringstream parts(rest);
            std::string points;
            uint64_t frames = verb == "rclick" ? 2 : kDragFrames;
            parts >> points >> frames;
            Add(drags, std::string(verb == "drag" ? "" : "R") + std::to_string(frame) + "@" + points + "@" +
                           std::to_string(frame + frames));
            frame += frames + kStep;
        }
        else
            faults.push_back(where + ": \"" + input + "\" is no input");
    }
};

// menu.kelmmap: the title's menu button, then the main menu's New game; the
// story's skip button. The new game starts at the gate, where the console
// key opens the developer console for the place's word.
constexpr const char* kNewGame = "170@636,704;240@512,248;300@940,48";
constexpr uint64_t kConsoleFrame = 420;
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
    keys += ";" + std::to_string(at + 2) + "@Return";
    if (!run.keys.empty())
        keys += ";" + run.keys;
    const std::string clicks = std::string(kNewGame) + (run.clicks.empty() ? "" : ";" + run.clicks);
    arguments.insert(arguments.end(), {"-click_frames", clicks, "-key_frames", keys});
    if (!run.drags.empty())
        arguments.insert(arguments.end(), {"-drag_frames", run.drags});
    return arguments;
}

// The places of the solutions, in the order they first come.
inline std::vector<std::string> Places(const std::vector<SSolution>& solutions)
{
    std::vector<std::string> places;
    for (const SSolution& solution : solutions)
        if (std::find(places.begin(), places.end(), solution.place) == places.end())
            places.push_back(solution.place);
    return places;
}

// The places of the solutions that a test file of this folder does not play
// by a call `<call>("<place>")`, each in a TEST of its own (which CTest runs
// side by side).
inline std::vector<std::string> PlacesNotPlayed(const std::string& file, const std::string& call)
{
    const std::string source =
        Tarvo::Test::ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / ".." / "tests" / "app" / file);
    std::vector<std::string> faults;
    std::vector<std::string> missing;
    for (const std::string& place : Places(ReadSolutions(faults)))
        if (source.find(call + "(\"" + place + "\")") == std::string::npos)
            missing.push_back(place);
    return missing;
}

} // namespace Tarvo::Test::Solutions
