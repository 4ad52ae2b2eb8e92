// The toggle puzzles in the rig's standard table, each played through the
// window's real clicks and drags on its own small location
// (tests/fixtures/minigames/toggle_*.kelmmap); and the ladder, which no
// number of presses finishes but a skip does.
#include "minigames/support/MinigameRig.h"

#include "core/KelmEnums.h"
#include "minigames/crossed_wires/CrossedWiresMinigame.h"
#include "minigames/dice/DiceMinigame.h"
#include "minigames/ladder/LadderMinigame.h"
#include "minigames/lamps/LampsMinigame.h"
#include "widgets/Button.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ToggleStandardRowsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

RigStep ClickStep(const std::string& path, float wait = 0.0f)
{
    return [path, wait](MinigameRig& rig)
    {
        rig.Click(path);
        rig.Seconds(wait);
    };
}

RigStep Launch(float wait = 0.0f)
{
    return ClickStep("Screen.Plaque", wait);
}

// Lights-out, all nine off: the four corners and then the centre light them
// all. The wrong last move is the top edge's middle.
const SMinigameRow kButtonsRow = []
{
    SMinigameRow row;
    row.name = "Buttons";
    row.scene = "toggle_buttons.kelmmap";
    row.solve = {Launch(),
                 ClickStep("Screen.Lights.B00"),
                 ClickStep("Screen.Lights.B02"),
                 ClickStep("Screen.Lights.B20"),
                 ClickStep("Screen.Lights.B22"),
                 ClickStep("Screen.Lights.B11")};
    row.wrongMove = ClickStep("Screen.Lights.B01");
    row.saveIndex = 3;
    row.minigame = "Screen.Lights";
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"B00", "B01", "B02", "B10", "B11", "B12", "B20", "B21", "B22"})
        {
            const auto button = rig.Find<CToggleButton>(std::string("Screen.Lights.") + name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->IsToggled()) << name << " is on after the skip";
        }
    };
    return row;
}();

// Two symbol wheels: F1 twice (to its valid symbol 2) and F2 once (to its
// valid 1); each placement takes 0.5 s. The wrong last move turns F1 past
// its symbol instead of turning F2.
const SMinigameRow kCheckConditionsRow = []
{
    SMinigameRow row;
    row.name = "CheckConditions";
    row.scene = "toggle_check.kelmmap";
    row.solve = {Launch(0.7f), ClickStep("Screen.Wheels.F1", 0.6f), ClickStep("Screen.Wheels.F1", 0.6f),
                 ClickStep("Screen.Wheels.F2", 0.6f)};
    row.wrongMove = ClickStep("Screen.Wheels.F1", 0.6f);
    row.saveIndex = 3;
    row.minigame = "Screen.Wheels";
    return row;
}();

// Dice A and B on side 0, the link's sum 3: A once, B twice. The wrong last
// move is a right click on B, which turns nothing.
const SMinigameRow kDiceRow = []
{
    SMinigameRow row;
    row.name = "Dice";
    row.scene = "toggle_dice.kelmmap";
    row.solve = {Launch(), ClickStep("Screen.Dice.A"), ClickStep("Screen.Dice.B"), ClickStep("Screen.Dice.B")};
    row.wrongMove = [](MinigameRig& rig) { rig.RightClick("Screen.Dice.B"); };
    row.saveIndex = 2;
    row.minigame = "Screen.Dice";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto a = rig.Find<CDiceObject>("Screen.Dice.A");
        const auto b = rig.Find<CDiceObject>("Screen.Dice.B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetValue(), 1u);
        EXPECT_EQ(b->GetValue(), 2u);
        EXPECT_EQ(a->GetTextureName(), "d1.png") << "A shows its skip side";
        EXPECT_EQ(b->GetTextureName(), "d2.png") << "B shows its skip side";
    };
    return row;
}();

// The switchboard: S1 on and off again (each change waits out its 0.5 s
// fade), then S2 alone solves it. The wrong last move is S3.
const SMinigameRow kCrossedWiresRow = []
{
    SMinigameRow row;
    row.name = "CrossedWires";
    row.scene = "toggle_wires.kelmmap";
    row.solve = {Launch(), ClickStep("Screen.Board.S1", 0.6f), ClickStep("Screen.Board.S1", 0.6f),
                 ClickStep("Screen.Board.S2", 0.6f)};
    row.wrongMove = ClickStep("Screen.Board.S3", 0.6f);
    row.saveIndex = 3;
    row.minigame = "Screen.Board";
    row.skipSeconds = 0.6f;
    row.afterSkip = [](MinigameRig& rig)
    {
        const struct
        {
            const char* name;
            bool checked;
        } switches[] = {{"S1", false}, {"S2", true}, {"S3", false}};
        for (const auto& entry : switches)
        {
            const auto button = rig.Find<CCrossedWiresMGButton>(std::string("Screen.Board.") + entry.name);
            ASSERT_NE(button, nullptr) << entry.name;
            EXPECT_EQ(button->IsChecked(), entry.checked) << entry.name << " as required for the solution";
        }
        for (const char* name : {"E1", "E2"})
        {
            const auto element = rig.Find<CCrossedWiresMGElement>(std::string("Screen.Board.") + name);
            ASSERT_NE(element, nullptr) << name;
            EXPECT_TRUE(element->IsSatisfied()) << name;
        }
    };
    return row;
}();

constexpr const char* kLantern0 = "Screen.Lamps.Lanterns.LanternA0";
constexpr const char* kLantern1 = "Screen.Lamps.Lanterns.LanternA1";

// A lantern carried by a real drag from where it is to the tile's centre.
RigStep CarryStep(const char* lantern, const char* tile)
{
    return [lantern, tile](MinigameRig& rig)
    {
        const vec2 to = rig.ScreenCentre(std::string("Screen.Lamps.Tiles.") + tile);
        const vec2 from = rig.ScreenCentre(lantern);
        rig.Drag(lantern, vec2(to.x - from.x, to.y - from.y), 8);
    };
}

// The lamps board: lanterns on (0, 0) and (2, 2) light every enabled tile.
// The wrong last move puts the second lantern on (2, 1), which leaves (1, 2)
// dark.
const SMinigameRow kLampsRow = []
{
    SMinigameRow row;
    row.name = "Lamps";
    row.scene = "toggle_lamps.kelmmap";
    row.solve = {Launch(), CarryStep(kLantern0, "T00"), CarryStep(kLantern1, "T22")};
    row.wrongMove = CarryStep(kLantern1, "T21");
    row.saveIndex = 2;
    row.minigame = "Screen.Lamps";
    row.skipSeconds = 2.0f;
    row.afterSkip = [](MinigameRig& rig)
    {
        std::vector<std::string> places;
        for (const char* name : {kLantern0, kLantern1})
        {
            const auto lantern = rig.Find<CLampsLantern>(name);
            ASSERT_NE(lantern, nullptr) << name;
            const vec2 at = lantern->GetGlobalPosition();
            for (const char* tile : {"T00", "T22"})
            {
                const vec2 place = rig.Find<CLampsTile>(std::string("Screen.Lamps.Tiles.") + tile)->GetGlobalPosition();
                if (std::fabs(at.x - place.x) < 0.5f && std::fabs(at.y - place.y) < 0.5f)
                    places.push_back(tile);
            }
        }
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, (std::vector<std::string>{"T00", "T22"})) << "the lanterns stand on the solution tiles";
    };
    return row;
}();

class ToggleStandardRowsTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};

TEST_P(ToggleStandardRowsTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, ToggleStandardRowsTest,
                         testing::Values(kButtonsRow, kCheckConditionsRow, kDiceRow, kCrossedWiresRow, kLampsRow),
                         [](const testing::TestParamInfo<SMinigameRow>& info) { return std::string(info.param.name); });

class LadderRowTest : public MinigameRig
{
protected:
    std::string Flags() const
    {
        std::string flags;
        if (const auto ladder = Find<CLadderMinigame>("Screen.Ladder"))
            for (const std::shared_ptr<NailHolder>& nail : ladder->GetNails())
                flags += nail->on ? '1' : '0';
        return flags;
    }
};

// Twenty real presses on the upper nails flip nails but leave N5 in, so they
// never finish the ladder; the skip finishes it, once, with the Skip attribute.
TEST_F(LadderRowTest, TwentyPressesThatLeaveANailInNeverFinishButTheSkipDoes)
{
    Boot("toggle_ladder.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    ASSERT_FALSE(Flags().empty()) << "the launch found the nails";
    for (int press = 0; press < 20; ++press)
    {
        const std::string before = Flags();
        Click("Screen.Ladder.N" + std::to_string(1 + press % 2));
        EXPECT_NE(Flags(), before) << "press " << press << " flipped nails";
    }
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Ladder"), 0) << testing::PrintToString(Journal());

    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Ladder"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame finished Ladder"), 1);
    const std::vector<std::string> events = AchievementEvents();
    const std::string skippedFinish =
        std::to_string(EAchievementEvent::Finish) + " " + std::to_string(EAchievementEventAttribute::Skip);
    EXPECT_EQ(std::count(events.begin(), events.end(), skippedFinish), 1) << "Finish with Skip";
}
} // namespace ToggleStandardRowsTests

namespace ToggleStandardRowsTests
{
// One press of the developer's skip key skips one minigame: lights-out
// "Lights" starts a second one, "Next" (after it in the tree, so updated
// later in the same frame), when it finishes; the press that skipped the
// first leaves the second playing, and a second press skips that one.
class SkipKeyTest : public MinigameRig
{
};

TEST_F(SkipKeyTest, OnePressSkipsOneMinigameWhenTheFinishStartsAnother)
{
    EditFixture(
        [](std::string& text)
        {
            const std::string schemaEnd = "<PROPERTY NAME=\"Height\">600</PROPERTY>\n        </SCHEMA>";
            const size_t lights = text.find(schemaEnd);
            ASSERT_NE(lights, std::string::npos);
            text.insert(lights + schemaEnd.size(),
                        R"(
        <OBJECT NAME="OnFinished" CLASSNAME="CHierarchyObject" GUID="4900:97:0:0:0:0:0:0:0:40:0">
          <OBJECT NAME="Next" CLASSNAME="CStartMGAction" GUID="4900:97:0:0:0:0:0:0:0:41:0">
            <SCHEMA>
              <PROPERTY NAME="Minigame">4900:97:0:0:0:0:0:0:0:50:0</PROPERTY>
            </SCHEMA>
          </OBJECT>
        </OBJECT>)");
            const std::string screenEnd = "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>";
            const size_t end = text.rfind(screenEnd);
            ASSERT_NE(end, std::string::npos);
            text.insert(end, R"(      <OBJECT NAME="Next" CLASSNAME="CButtonsMinigame" GUID="4900:97:0:0:0:0:0:0:0:50:0">
        <SCHEMA>
          <PROPERTY NAME="Width">1024</PROPERTY>
          <PROPERTY NAME="Height">600</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="B" CLASSNAME="CToggleButton" GUID="4900:97:0:0:0:0:0:0:0:51:0">
          <SCHEMA>
            <PROPERTY NAME="Transformation.Position">600:200</PROPERTY>
            <PROPERTY NAME="Width">40</PROPERTY>
            <PROPERTY NAME="Height">40</PROPERTY>
          </SCHEMA>
        </OBJECT>
      </OBJECT>
)");
        });
    Boot("toggle_buttons.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    Frames(2);
    Key(SDL_SCANCODE_S);
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame skipped Lights"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame started Next"), 1) << "the finish starts the next one";
    EXPECT_EQ(Count("trigger", "Minigame skipped Next"), 0) << "the same press skips no second minigame";
    EXPECT_EQ(Count("trigger", "Minigame finished Next"), 0);
    Key(SDL_SCANCODE_S);
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame skipped Next"), 1) << "the next press skips it";
}
} // namespace ToggleStandardRowsTests
