#pragma once
// Two starts of the demo on one player folder, for the tests of what a
// Continue brings back (headless, null renderer, fixed 1/64 s frames, clicks,
// keys and drags at chosen frames). The first start is a new game: the
// title, New game, the story skipped; at the gate the console's cheat word
// of a place (the developer switch is on), whose own inputs are given from
// its entry on. Its end saves the game into the player's save, which the
// second start's Continue loads (a start at a "-location" saves apart).
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo::Test::NewGame
{
// The title's menu button, New game, the story's skip button; at the gate
// the console key, the place's word and Enter from kCheatFrame on. The
// place's own inputs are moved by kPlaceFrame.
constexpr const char* kNewGame = "170@636,704;240@512,248;300@940,48";
constexpr int kCheatFrame = 420;
constexpr int kPlaceFrame = 440;
// menu.kelmmap: the title's menu button, then the main menu's Continue.
constexpr const char* kContinue = "170@636,704;250@512,316";

inline std::filesystem::path ProfileFolder(const GameFolder& folder)
{
    return folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
}

inline std::filesystem::path PlayerSave(const GameFolder& folder)
{
    return ProfileFolder(folder) / "Save_01.kls";
}

// The keys of the console's cheat word.
inline std::string CheatKeys(const std::string& word)
{
    int frame = kCheatFrame;
    std::string keys = std::to_string(frame) + "@`";
    frame += 2;
    for (const char letter : word)
        keys += ";" + std::to_string(frame++) + "@" + std::string(1, letter);
    return keys + ";" + std::to_string(frame + 3) + "@Return";
}

// Inputs "frame@x,y;..." (or drags "frame@x,y>x,y...@end;...") with their
// frames moved by `by`.
inline std::string Shifted(const std::string& inputs, int by)
{
    std::string shifted;
    size_t begin = 0;
    while (begin < inputs.size())
    {
        size_t end = inputs.find(';', begin);
        if (end == std::string::npos)
            end = inputs.size();
        const std::string input = inputs.substr(begin, end - begin);
        const size_t at = input.find('@');
        const size_t last = input.rfind('@');
        std::string moved = std::to_string(std::stoi(input.substr(0, at)) + by);
        if (last != at)
            moved += input.substr(at, last - at) + "@" + std::to_string(std::stoi(input.substr(last + 1)) + by);
        else
            moved += input.substr(at);
        shifted += (shifted.empty() ? "" : ";") + moved;
        begin = end + 1;
    }
    return shifted;
}

// The own fields of the done mark of a stand in a scene dump, or empty.
inline std::string DoneMarkIn(const std::string& scene, const std::string& stand)
{
    const size_t standAt = scene.find("NAME=\"" + stand + "\"");
    const size_t at = standAt == std::string::npos ? standAt : scene.find("NAME=\"Done Mark\"", standAt);
    if (at == std::string::npos)
        return {};
    return scene.substr(at, scene.find("</SCHEMA>", at) - at);
}

// A headless run to its frame limit that ends cleanly; its log.
inline std::string RunHeadless(GameFolder& folder, int frames, const std::vector<std::string>& more)
{
    std::vector<std::string> arguments = {"-resolution", "1024", "768",          "-renderer",           "Null",
                                          "-fixed_step", "1/64", "-frame_limit", std::to_string(frames)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
    return log;
}

// The first start's arguments: the new game, the cheat word into the place,
// then the place's inputs (moved by kPlaceFrame) and extra keys (not moved).
inline std::vector<std::string> IntoPlace(const std::string& word, const std::string& clicks,
                                          const std::string& drags = "", const std::string& keys = "")
{
    std::vector<std::string> arguments = {
        "-click_frames", std::string(kNewGame) + (clicks.empty() ? "" : ";" + Shifted(clicks, kPlaceFrame)),
        "-key_frames", CheatKeys(word) + (keys.empty() ? "" : ";" + keys)};
    if (!drags.empty())
        arguments.insert(arguments.end(), {"-drag_frames", Shifted(drags, kPlaceFrame)});
    return arguments;
}
} // namespace Tarvo::Test::NewGame
