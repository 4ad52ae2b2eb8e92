// Minigames whose pieces may lie anywhere in their scene: each looks for its
// pieces below itself, and takes those of the whole scene only when it holds
// none below it. The rows play the rig's fixtures with the pieces moved out
// of the minigame to stand beside it, and the fixture as written, where two
// puzzles in one scene each keep their own pieces.
#include "minigames/support/MinigameRig.h"

#include "io/MemoryStream.h"
#include "minigames/padlock/Padlock.h"
#include "minigames/place_and_toggle/PlaceAndToggle.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace FoundInTheSceneTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The start of the line that holds the first `marker` from `from` on.
size_t LineOf(const std::string& text, const std::string& marker, size_t from = 0)
{
    const size_t found = text.find(marker, from);
    if (found == std::string::npos)
        return std::string::npos;
    const size_t newline = text.rfind('\n', found);
    return newline == std::string::npos ? 0 : newline + 1;
}

// The minigame's children from the line of `first` up to the line of `until`
// moved out of it, to follow it as children of its parent. The fixtures
// write a scene's objects (the minigames) at six spaces, their children
// deeper.
void MoveBeside(std::string& text, const std::string& first, const std::string& until)
{
    const size_t begin = LineOf(text, first);
    const size_t end = begin == std::string::npos ? begin : LineOf(text, until, begin);
    ASSERT_NE(end, std::string::npos) << first << " .. " << until;
    const std::string block = text.substr(begin, end - begin);
    text.erase(begin, end - begin);
    const std::string close = "\n      </OBJECT>\n";
    const size_t closed = text.find(close, begin - 1);
    ASSERT_NE(closed, std::string::npos);
    text.insert(closed + close.size(), block);
}

// The scene object of the name, with everything below it, taken out.
void Erase(std::string& text, const std::string& name)
{
    const size_t begin = LineOf(text, "      <OBJECT NAME=\"" + name + "\"");
    ASSERT_NE(begin, std::string::npos) << name;
    const std::string close = "\n      </OBJECT>\n";
    const size_t closed = text.find(close, begin);
    ASSERT_NE(closed, std::string::npos) << name;
    text.erase(begin, closed + close.size() - begin);
}

struct SBesideRow
{
    const char* name;
    std::string scene;
    uint32_t seed = 1;
    // The fixture's edit (none: the fixture as written).
    std::function<void(std::string&)> edit;
    // Launches the puzzle and plays it; the checks of the row.
    std::function<void(MinigameRig&, const LogCapture&)> play;
};

void PrintTo(const SBesideRow& row, std::ostream* out)
{
    *out << row.name;
}

int Finishes(const MinigameRig& rig, const std::string& name)
{
    return rig.Count("trigger", "Minigame finished " + name);
}

void ClickAndWait(MinigameRig& rig, const std::string& path, float seconds)
{
    rig.Click(path);
    rig.Seconds(seconds);
}

const char* const kWholeScene = "holds no pieces below it: its pieces are looked for in the whole scene";

// Opened for editing: a place-and-toggle tray of 2 x 3 cells beside its
// minigame "Floor", and a minigame "Wall" holding its own tray of 1 x 2.
const char* const kEditedTrays = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4931:36:0:0:0:0:0:0:7:1:0">
<OBJECT NAME="Floor" CLASSNAME="CPlaceAndToggleMinigame" GUID="4931:36:0:0:0:0:0:0:7:2:0"><SCHEMA>
<PROPERTY NAME="Width">150</PROPERTY><PROPERTY NAME="Height">100</PROPERTY><PROPERTY NAME="Board Size">3:2</PROPERTY>
<PROPERTY NAME="Field Size">50:50</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="Tray" CLASSNAME="CPlaceAndToggleMinigameElContainer" GUID="4931:36:0:0:0:0:0:0:7:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">400:500</PROPERTY><PROPERTY NAME="Width">150</PROPERTY>
<PROPERTY NAME="Height">100</PROPERTY><PROPERTY NAME="Rows">2</PROPERTY><PROPERTY NAME="Columns">3</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="Wall" CLASSNAME="CPlaceAndToggleMinigame" GUID="4931:36:0:0:0:0:0:0:7:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">600:0</PROPERTY><PROPERTY NAME="Width">40</PROPERTY><PROPERTY NAME="Height">20</PROPERTY>
<PROPERTY NAME="Board Size">2:1</PROPERTY><PROPERTY NAME="Field Size">20:20</PROPERTY></SCHEMA>
<OBJECT NAME="Tray" CLASSNAME="CPlaceAndToggleMinigameElContainer" GUID="4931:36:0:0:0:0:0:0:7:5:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">0:100</PROPERTY><PROPERTY NAME="Width">40</PROPERTY>
<PROPERTY NAME="Height">20</PROPERTY><PROPERTY NAME="Rows">1</PROPERTY><PROPERTY NAME="Columns">2</PROPERTY></SCHEMA></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";

const SBesideRow kRows[] = {
    {"PadlockWithItsDialLampsAndButtonsBesideIt", "padlock.kelmmap", 4,
     [](std::string& text)
     { MoveBeside(text, "<OBJECT NAME=\"Dial\"", "      </OBJECT>\n      <OBJECT NAME=\"Bare\""); },
     [](MinigameRig& rig, const LogCapture& log)
     {
         rig.Click("Screen.Plaque");
         ASSERT_EQ(rig.Count("trigger", "Minigame started Lock"), 1) << testing::PrintToString(rig.Journal());
         EXPECT_EQ(log.Count("Minigame 'puzzle.Screen.Lock' " + std::string(kWholeScene)), 1u)
             << testing::PrintToString(log.Lines());
         ClickAndWait(rig, "Screen.Left3", 0.8f);
         EXPECT_EQ(Finishes(rig, "Lock"), 0);
         ClickAndWait(rig, "Screen.Left2", 0.5f);
         const auto dial = rig.Find<CPadlockObject>("Screen.Dial");
         ASSERT_NE(dial, nullptr);
         EXPECT_EQ(dial->GetCurrentPiece(), 5);
         EXPECT_EQ(Finishes(rig, "Lock"), 1) << "the lamps beside the minigame are its lamps";
     }},
    {"TwoPadlocksEachHoldingTheirOwnPiecesStayApart", "padlock.kelmmap", 4, nullptr,
     [](MinigameRig& rig, const LogCapture& log)
     {
         rig.Click("Screen.Plaque");
         rig.Find<CPadlockMinigame>("Screen.Bare")->LaunchGame();
         EXPECT_EQ(log.Count("Padlock 'puzzle.Screen.Bare.Dial' has no lamps"), 1u)
             << "the other lock's lamps are not this lock's: " << testing::PrintToString(log.Lines());
         ClickAndWait(rig, "Screen.Bare.Turn", 0.5f);
         EXPECT_EQ(rig.Find<CPadlockObject>("Screen.Bare.Dial")->GetCurrentPiece(), 1);
         EXPECT_EQ(rig.Find<CPadlockObject>("Screen.Lock.Dial")->GetCurrentPiece(), 0)
             << "the other lock's button turns only its own dial";
         // The lock's plaque brings it in front again (the bare lock's start put it aside).
         rig.Click("Screen.Plaque");
         ClickAndWait(rig, "Screen.Lock.Left3", 0.8f);
         ClickAndWait(rig, "Screen.Lock.Left2", 0.5f);
         EXPECT_EQ(Finishes(rig, "Lock"), 1);
         EXPECT_EQ(Finishes(rig, "Bare"), 0);
         EXPECT_EQ(log.Count(kWholeScene), 0u) << testing::PrintToString(log.Lines());
     }},
    {"RotatingIconsWithTheirStopPointsIconsAndButtonsBesideThem", "rotating_icons.kelmmap", 6,
     [](std::string& text) { MoveBeside(text, "<OBJECT NAME=\"A\"", "      </OBJECT>\n    </OBJECT>"); },
     [](MinigameRig& rig, const LogCapture& log)
     {
         rig.Click("Screen.Plaque");
         ASSERT_EQ(rig.Count("trigger", "Minigame started Icons"), 1) << testing::PrintToString(rig.Journal());
         EXPECT_GE(log.Count("Minigame 'puzzle.Screen.Icons' " + std::string(kWholeScene)), 1u)
             << testing::PrintToString(log.Lines());
         ClickAndWait(rig, "Screen.Turn", 1.1f);
         ClickAndWait(rig, "Screen.Turn", 1.1f);
         EXPECT_EQ(Finishes(rig, "Icons"), 0);
         ClickAndWait(rig, "Screen.Turn", 1.1f);
         EXPECT_EQ(Finishes(rig, "Icons"), 1) << "three turns of the button beside it solve it";
     }},
    {"SnowDomeWithItsFacesSetsAndPathPointsBesideIt", "snowdome.kelmmap", 1,
     [](std::string& text)
     {
         Erase(text, "Fresh");
         MoveBeside(text, "<OBJECT NAME=\"S0\"", "<OBJECT NAME=\"OnFinished\"");
     },
     [](MinigameRig& rig, const LogCapture& log)
     {
         rig.Click("Screen.Plaque");
         ASSERT_EQ(rig.Count("trigger", "Minigame started Dome"), 1) << testing::PrintToString(rig.Journal());
         EXPECT_GE(log.Count("Minigame 'puzzle.Screen.Dome' " + std::string(kWholeScene)), 1u)
             << testing::PrintToString(log.Lines());
         rig.Click("Screen.E0");
         EXPECT_EQ(Finishes(rig, "Dome"), 0);
         rig.Click("Screen.E1");
         EXPECT_EQ(Finishes(rig, "Dome"), 1) << "the exchange of the two faces beside it solves it";
     }},
    {"PlaceAndToggleTrayBesideItsMinigameInTheEditor", "place_and_toggle.kelmmap", 1, nullptr,
     [](MinigameRig&, const LogCapture& log)
     {
         const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
         std::vector<uint8_t> bytes(kEditedTrays, kEditedTrays + std::strlen(kEditedTrays));
         ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
         const auto beside =
             std::dynamic_pointer_cast<CPlaceAndToggleMinigameElContainer>(editor->FindObjectByPath("Screen.Tray"));
         const auto own = std::dynamic_pointer_cast<CPlaceAndToggleMinigameElContainer>(
             editor->FindObjectByPath("Screen.Wall.Tray"));
         ASSERT_NE(beside, nullptr);
         ASSERT_NE(own, nullptr);
         EXPECT_EQ(beside->GetPlaceholderCount(), 6u) << testing::PrintToString(log.Lines());
         EXPECT_EQ(own->GetPlaceholderCount(), 2u);
         EXPECT_EQ(log.Count("finds no place-and-toggle minigame"), 0u) << testing::PrintToString(log.Lines());
         editor->Finalize();
     }},
};

class FoundInTheSceneTest : public MinigameRig, public testing::WithParamInterface<SBesideRow>
{
};

TEST_P(FoundInTheSceneTest, TheMinigameSetsUpWithThePiecesOfItsScene)
{
    const SBesideRow& row = GetParam();
    const LogCapture log;
    if (row.edit)
        EditFixture(row.edit);
    Boot(row.scene, row.seed);
    ASSERT_FALSE(HasFatalFailure());
    row.play(*this, log);
}

INSTANTIATE_TEST_SUITE_P(Rows, FoundInTheSceneTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<SBesideRow>& info) { return std::string(info.param.name); });
} // namespace FoundInTheSceneTests
