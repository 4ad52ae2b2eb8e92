// Ten seconds of every place of the demo (headless, a fixed step, a click now
// and then across the screen): no line of a run's log comes back more than a
// few times. A line written every frame (a state logged while it holds rather
// than when it changes) drowns the lines a person reads.
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// A line's text without its source, function and time prefix.
std::string Text(const std::string& line)
{
    static const std::regex prefix(R"(^.*\]:[A-Z]:[0-9]+: )");
    return std::regex_replace(line, prefix, "");
}

// The places a run can start in: the project's locations, hidden-object
// scenes, the strategy guide and its own scenes (menu, ending, trophies).
std::vector<std::string> DemoPlaces()
{
    const std::string project =
        Tarvo::Test::ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / "demo.kelmproject");
    static const std::regex node(
        R"re(<OBJECT NAME="([^"]+)" CLASSNAME="(CProject_Location|CProject_HOGame|CProject_StrategyGuide|CProject_Hierarchy)")re");
    std::vector<std::string> places;
    for (std::sregex_iterator it(project.begin(), project.end(), node), end; it != end; ++it)
        places.push_back((*it)[1]);
    return places;
}

// The most a line may repeat in one run: the start-up's own few repeats
// (one line for each renderer step) stay below it.
constexpr size_t kMostRepeats = 10;
// Runs at the same time.
constexpr size_t kParallelRuns = 4;
} // namespace

TEST(DemoLogRepeat, TenSecondsOfEveryPlaceRepeatNoLineMoreThanAFewTimes)
{
    const std::vector<std::string> places = DemoPlaces();
    ASSERT_GE(places.size(), 30u) << "the demo's places were not found in its project";
    const std::string clicks = "64@512,384;128@300,300;192@700,300;256@300,500;320@700,500;384@512,600;448@512,200";
    std::vector<std::unique_ptr<GameFolder>> folders;
    for (size_t i = 0; i < kParallelRuns; ++i)
        folders.push_back(std::make_unique<GameFolder>(GameFolder::Setup::DemoWithPlayer));
    for (size_t first = 0; first < places.size(); first += kParallelRuns)
    {
        std::vector<std::pair<std::string, std::unique_ptr<GameProcess>>> runs;
        for (size_t i = first; i < std::min(places.size(), first + kParallelRuns); ++i)
            runs.emplace_back(places[i], std::make_unique<GameProcess>(
                                             *folders[i - first],
                                             std::vector<std::string>{"-renderer", "Null", "-resolution", "1024",
                                                                      "768", "-location", places[i], "-fixed_step",
                                                                      "1/64", "-frame_limit", "640",
                                                                      "-click_frames", clicks}));
        for (auto& [place, game] : runs)
        {
            SCOPED_TRACE(place);
            ASSERT_TRUE(Tarvo::Test::EndsCleanly(*game));
            std::map<std::string, size_t> counts;
            std::istringstream lines(game->LogText());
            for (std::string line; std::getline(lines, line);)
                ++counts[Text(line)];
            for (const auto& [text, count] : counts)
                EXPECT_LE(count, kMostRepeats) << place << ": \"" << text << "\" " << count << " times";
        }
    }
}
