// Pieces that the framework's moves fly (an exchanged head walking to its
// place, the pieces a skip flies home) saved while they fly: after the load
// every piece shows where its flight ends, as in the same play left to end
// without a save, and the board goes on to its finish.
#include "minigames/support/MinigameRig.h"

#include <functional>
#include <string>

Tarvo::Test::SMinigameRow ChapelRow();
Tarvo::Test::SMinigameRow ShapesFitRow();
Tarvo::Test::SMinigameRow BookCaseRow();
Tarvo::Test::SMinigameRow InvitationRow();
Tarvo::Test::SMinigameRow JigsawRow();

namespace CutFlightsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SCutFlight
{
    const char* name;
    SMinigameRow (*board)();
    // From the launched board: the input that starts the flights.
    std::function<void(MinigameRig&, const SMinigameRow&)> start;
    // Frames played after it, so that the save falls into the flights.
    int frames;
    bool xml;
    // Finishes after the load: the exchange leaves every head in place (the
    // carried one goes home); a skip that finishes at its start has finished,
    // one that finishes as its flights end is skipped again, unless the load
    // ends it as the flights would have (the invitation's gears).
    int finishes;
    // Pieces the load puts back by the board's own rule (the head carried
    // at the save goes home), left out of the comparison.
    std::vector<std::string> ignore = {};
};

// The row's first two moves after its launch (the chapel: pick A, press B).
void TwoMoves(MinigameRig& rig, const SMinigameRow& row)
{
    row.solve[1](rig);
    row.solve[2](rig);
}

void SkipNow(MinigameRig& rig, const SMinigameRow&)
{
    rig.Skip();
}

class CutFlightsTest : public MinigameRig, public testing::WithParamInterface<SCutFlight>
{
protected:
    // The row launched and its flights started, played into them.
    void LaunchAndStartFlights(const SCutFlight& c, const SMinigameRow& row)
    {
        BootAndLaunchRow(row);
        if (HasFatalFailure())
            return;
        c.start(*this, row);
        Frames(c.frames);
    }
};

TEST_P(CutFlightsTest, AFlightCutByASaveLandsAtTheLoad)
{
    const SCutFlight& c = GetParam();
    const SMinigameRow row = c.board();

    // The same play without a save: where the flights end.
    LaunchAndStartFlights(c, row);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<SPieceLook> inFlight = Looks(row.minigame);
    Seconds(kSettleSeconds);
    const std::vector<SPieceLook> landed = Looks(row.minigame);
    ASSERT_FALSE(LookDifferences(inFlight, landed).empty()) << "the pieces fly at that frame";
    Shutdown();

    LaunchAndStartFlights(c, row);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(LookDifferences(inFlight, Looks(row.minigame)).empty()) << "the play repeats";
    SaveAndReload(c.xml);
    ASSERT_FALSE(HasFatalFailure());
    Seconds(kSettleSeconds);
    EXPECT_EQ(LookDifferences(landed, Looks(row.minigame), c.ignore), std::vector<std::string>{})
        << "every piece rests where its flight ends";
    EXPECT_EQ(Count("trigger", FinishedTrigger(row)), c.finishes);
    if (c.finishes == 0)
    {
        // Not finished at the save: a skip still finishes it.
        Skip();
        Seconds(kSettleSeconds);
        EXPECT_EQ(Count("trigger", FinishedTrigger(row)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, CutFlightsTest,
                         testing::Values(SCutFlight{"ChapelExchangeBinary", ChapelRow, TwoMoves, 4, false, 1, {"B#0"}},
                                         SCutFlight{"ChapelExchangeXml", ChapelRow, TwoMoves, 4, true, 1, {"B#0"}},
                                         SCutFlight{"ChapelSkip", ChapelRow, SkipNow, 6, false, 1},
                                         SCutFlight{"ShapesFitSkip", ShapesFitRow, SkipNow, 6, true, 0},
                                         SCutFlight{"BookCaseSkip", BookCaseRow, SkipNow, 6, false, 1},
                                         SCutFlight{"InvitationSkip", InvitationRow, SkipNow, 6, false, 1},
                                         SCutFlight{"InvitationSkipXml", InvitationRow, SkipNow, 6, true, 1},
                                         SCutFlight{"JigsawSkip", JigsawRow, SkipNow, 6, false, 1}),
                         [](const testing::TestParamInfo<SCutFlight>& info) { return std::string(info.param.name); });
} // namespace CutFlightsTests
