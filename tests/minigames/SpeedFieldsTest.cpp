// The speed-like fields of the minigames as a file may hold them: 0 and -3
// at load. The board keeps going as its rules say for such a value (raised
// to a least speed, or moves that arrive at once): each puzzle's standard
// script still solves it, with time to spare after each step, and no piece
// becomes non-finite on the way (the rig checks every frame).
#include "minigames/support/MinigameRig.h"

Tarvo::Test::SMinigameRow SokobanRow();
Tarvo::Test::SMinigameRow LanternRow();
Tarvo::Test::SMinigameRow FishRingsRow();
Tarvo::Test::SMinigameRow BasementSafeRow();
Tarvo::Test::SMinigameRow SwapSimilarRow();
Tarvo::Test::SMinigameRow SwapNeighboursRow();
Tarvo::Test::SMinigameRow MapWalkRow();
Tarvo::Test::SMinigameRow MoveTokensRow();
Tarvo::Test::SMinigameRow HarbourRow();
Tarvo::Test::SMinigameRow VisitOnceRow();
Tarvo::Test::SMinigameRow RollingBallsRow();
Tarvo::Test::SMinigameRow ReliefRow();

namespace SpeedFieldsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SSpeedCase
{
    std::string name;
    SMinigameRow (*row)();
    // The class whose objects hold the field in the fixture, and the field.
    const char* className;
    const char* field;
    const char* value;
    // Time given after each step of the script.
    float settle;
};

void PrintTo(const SSpeedCase& test, std::ostream* out)
{
    *out << test.name;
}

class SpeedFieldsTest : public MinigameRig, public testing::WithParamInterface<SSpeedCase>
{
};

TEST_P(SpeedFieldsTest, ABoardLoadedWithTheSpeedStillPlaysToItsFinish)
{
    const SSpeedCase& test = GetParam();
    const SMinigameRow row = test.row();
    int given = 0;
    EditFixture([&](std::string& text) { given = SetFixtureProperty(text, test.className, test.field, test.value); });
    Boot(row.scene, row.seed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(given, 1) << "the fixture holds a " << test.className;
    for (const RigStep& step : row.solve)
    {
        step(*this);
        Seconds(test.settle);
    }
    const bool tagged = row.finish == ERigFinish::SolvedEvent;
    const std::string finished = tagged ? row.solvedTag : FinishedTrigger(row);
    EXPECT_EQ(Count(tagged ? "tag" : "trigger", finished), 1)
        << test.field << " " << test.value << ": the script solves it\n"
        << testing::PrintToString(Journal());
}

std::vector<SSpeedCase> Cases()
{
    const struct
    {
        const char* name;
        SMinigameRow (*row)();
        const char* className;
        const char* field;
        float settle = 3.0f;
    } fields[] = {
        {"SokobanWalk", SokobanRow, "CSokobanBoard", "Walk Speed"},
        {"SokobanRotation", SokobanRow, "CSokobanBoard", "Rotation Speed"},
        {"Lantern", LanternRow, "CLanternPart", "Rotate speed"},
        {"FishRings", FishRingsRow, "CFishMinigame", "Rotation speed"},
        {"BasementSafe", BasementSafeRow, "CBasementSafeMinigame", "Wheel Speed"},
        {"SwapSimilar", SwapSimilarRow, "CSwapSimilarMinigame", "Move Speed"},
        {"SwapNeighbours", SwapNeighboursRow, "CSwapNeighboursMinigame", "Move Speed"},
        {"MapWalk", MapWalkRow, "CMapMinigame", "Move Speed"},
        {"MoveTokens", MoveTokensRow, "CMoveTokensMinigame", "Token Speed"},
        {"Harbour", HarbourRow, "CHarborMinigame", "Ship Speed"},
        {"VisitOnce", VisitOnceRow, "CVisitOnceMinigame", "Token Speed"},
        // Raised to the least speed, 1 unit a second: a roll of two cells takes 80 s.
        {"RollingBalls", RollingBallsRow, "CRollingBallsMinigame", "Ball speed", 90.0f},
        {"Relief", ReliefRow, "CReliefMinigame", "Piece Move Speed"},
    };
    std::vector<SSpeedCase> cases;
    for (const auto& field : fields)
        for (const auto& [value, label] : {std::pair{"0", "Zero"}, std::pair{"-3", "Negative"}})
            cases.push_back(
                {std::string(field.name) + label, field.row, field.className, field.field, value, field.settle});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fields, SpeedFieldsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SSpeedCase>& info) { return info.param.name; });
} // namespace SpeedFieldsTests
