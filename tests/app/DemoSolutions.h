#pragma once
// The demo's solutions (demo/solutions.txt) as the application tests read
// them: each puzzle's scene, its minigame, the place its run starts in and the
// player's inputs from there, and the run of one place as the game's frame
// options take it. Shared by the solve test and the Continue table; the road
// to a run's place is DemoRoad.h.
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
    // A board a hidden-object run plays ("run <scene file>: <its run>"): the
    // run's scene and name; its finish is the run's.
    std::string runFile;
    std::string run;
};

// The row of a list of named boards (an array or a vector of rows with a
// "puzzle" name) that names the puzzle, or none.
template <class Rows> auto RowFor(const Rows& rows, const std::string& puzzle) -> decltype(&*std::begin(rows))
{
    const auto found =
        std::find_if(std::begin(rows), std::end(rows), [&](const auto& row) { return puzzle == row.puzzle; });
    return found == std::end(rows) ? nullptr : &*found;
}

// The log's line of the puzzle's start: its stand's start action, or for a
// board a run plays, the board's Start game event.
inline std::string StartedLine(const SSolution& solution)
{
    return solution.run.empty() ? "CStartMGAction::DoFireAction - " + solution.puzzle
                                : ": Start \"" + solution.puzzle + "\" Minigame";
}

// The log's lines of the puzzle solved, any one of them: its solved line,
// or for a board a run plays, the end of the run (a Finish game event, or a
// Skip Finish where the board's win ends the run as skipped).
inline std::vector<std::string> SolvedLines(const SSolution& solution)
{
    if (solution.run.empty())
        return {"Minigame " + solution.puzzle + " is solved"};
    const std::string run = "Finish \"" + solution.run + "\" HiddenObject";
    return {": " + run, ": Skip " + run};
}

// Where the first of the lines comes in the text from a place on, or npos.
inline size_t FindFirst(const std::string& text, const std::vector<std::string>& lines, size_t from = 0)
{
    size_t first = std::string::npos;
    for (const std::string& line : lines)
        first = std::min(first, text.find(line, from));
    return first;
}

// How often the lines come in the text, together.
inline size_t CountAll(const std::string& text, const std::vector<std::string>& lines)
{
    size_t count = 0;
    for (const std::string& line : lines)
        count += Tarvo::Test::CountInLog(text, line);
    return count;
}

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
            solutions.push_back({what.substr(0, colon), what.substr(colon + 2), "", {}, number, "", ""});
        }
        else if (solutions.empty())
            faults.push_back("line " + std::to_string(number) + ": an input before the first puzzle");
        else if (line.rfind("at ", 0) == 0)
            solutions.back().place = line.substr(3);
        else if (line.rfind("run ", 0) == 0)
        {
            const std::string run = line.substr(4);
            const size_t colon = run.find(": ");
            if (colon == std::string::npos)
                faults.push_back("line " + std::to_string(number) + ": \"" + line + "\" names no run");
            else
            {
                solutions.back().runFile = run.substr(0, colon);
                solutions.back().run = run.substr(colon + 2);
            }
        }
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
    // Frames from a drag's release to the next input (a quick hand's next
    // press may come in the frame of the release).
    uint64_t afterDrag = kStep;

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
            frame += frames + afterDrag;
        }
        else
            faults.push_back(where + ": \"" + input + "\" is no input");
    }
};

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
