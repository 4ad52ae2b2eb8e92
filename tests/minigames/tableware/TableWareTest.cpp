// The tableware puzzle through the rig (tests/fixtures/minigames/tableware.kelmmap):
// two places (plate and bowl of set 1 and of set 2), piles of two, the
// wrong fork of position 1 showing, fork 3 switched on by the active
// element "Lamp". Every click is a real mouse click at a piece's centre.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/tableware/TableWare.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/WidgetSupport.h"

#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "scene/Hierarchy.h"

#include <cctype>
#include <functional>
#include <map>

namespace TableWareTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTable = "Screen.Table";

std::string TablePath(const std::string& name)
{
    static const std::map<std::string, std::string> kGroups = {
        {"Plate", "Plates."},       {"Bowl", "Bowls."},          {"PlatePile", "PlatesPile."},
        {"BowlPile", "BowlsPile."}, {"ForkWrong", "WrongCutlery."}, {"ForkGood", "GoodCutlery."},
    };
    std::string stem = name;
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
        stem.pop_back();
    const auto group = kGroups.find(stem);
    return kTable + "." + (group == kGroups.end() || stem == name ? "" : group->second) + name;
}

void ClickTablePiece(MinigameRig& rig, const std::string& name)
{
    rig.Click(TablePath(name));
}

// The table laid up to its last move (the wrong fork of position 1).
const std::vector<std::string> kLaying = {"PlatesPileButton", "Plate1", "PlatesPileButton", "Plate2",
                                          "BowlsPileButton",  "Bowl1",  "BowlsPileButton",  "Bowl2"};

class TableWareTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("tableware.kelmmap", 1); }
    std::shared_ptr<CTableWareMinigame> Table() const { return Find<CTableWareMinigame>(kTable); }
    std::shared_ptr<CMinigameObject> Piece(const std::string& name) const
    {
        return Find<CMinigameObject>(TablePath(name));
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Table"), 1) << testing::PrintToString(Journal());
    }
    int Tags(const std::string& tag) const { return Count("tag", tag); }
};

// Laying both places and turning the wrong fork finishes; the set event of a
// place fires once its plate, bowl and good fork show; "OnPlateInserted"
// fires at the four placements only.
TEST_F(TableWareTest, LayingTheTableFiresTheSetEventsAndFinishes)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Frames(1);
    // Sets 3 (fork 3 got its image), 4 and 5 (no pieces) are complete at once.
    EXPECT_EQ(Tags("set 4"), 1);
    EXPECT_FALSE(Piece("ForkGood3")->HasNoImage());
    for (size_t step = 0; step < kLaying.size(); ++step)
    {
        ClickTablePiece(*this, kLaying[step]);
        // A pile click takes, a place click puts down.
        EXPECT_EQ(Table()->IsPlateHeld() || Table()->IsBowlHeld(), step % 2 == 0) << kLaying[step];
        EXPECT_EQ(Tags("plate inserted"), int(step + 1) / 2) << kLaying[step];
    }
    for (const char* place : {"Plate1", "Plate2", "Bowl1", "Bowl2"})
        EXPECT_TRUE(Piece(place)->HasVisibleTexture()) << place;
    EXPECT_FALSE(Piece("PlatePile1")->IsVisible());
    EXPECT_FALSE(Piece("BowlPile2")->IsVisible());
    Frames(2);
    EXPECT_EQ(Tags("set 2"), 1);
    EXPECT_EQ(Tags("set 1"), 0);
    EXPECT_EQ(Tags("finished"), 0);
    ClickTablePiece(*this, "ForkWrong1");
    Frames(2);
    EXPECT_TRUE(Piece("ForkGood1")->IsVisible());
    EXPECT_FALSE(Piece("ForkWrong1")->IsVisible());
    EXPECT_EQ(Tags("set 1"), 1);
    EXPECT_EQ(Tags("finished"), 1);
    EXPECT_EQ(Tags("plate inserted"), 4);
}

struct SPlaceCase
{
    const char* name;
    std::vector<std::string> clicks;
    // Afterwards: "P" plate held, "B" bowl held, "-" nothing.
    char held;
    // Plate1 and Bowl1 show their images ("10": the plate only).
    const char* shown;
    int inserted;
};

class TableWarePlaceTest : public TableWareTest, public testing::WithParamInterface<SPlaceCase>
{
};

// The take-and-place rules of one place.
TEST_P(TableWarePlaceTest, FollowsTheTakeAndPlaceRules)
{
    const SPlaceCase& use = GetParam();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& click : use.clicks)
        ClickTablePiece(*this, click);
    const char held = Table()->IsPlateHeld() ? 'P' : Table()->IsBowlHeld() ? 'B' : '-';
    EXPECT_EQ(held, use.held);
    std::string shown;
    for (const char* place : {"Plate1", "Bowl1"})
        shown += Piece(place)->HasVisibleTexture() ? "1" : "0";
    EXPECT_EQ(shown, use.shown);
    EXPECT_EQ(Tags("plate inserted"), use.inserted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableWarePlaceTest,
    testing::Values(
        // A bowl goes on an empty place and stays clickable: taken again.
        SPlaceCase{"BowlOnEmptyPlaceCanBeTakenAgain", {"BowlsPileButton", "Bowl1", "Bowl1"}, 'B', "00", 2},
        // A plate cannot go under a bowl.
        SPlaceCase{"NoPlateUnderABowl", {"BowlsPileButton", "Bowl1", "PlatesPileButton", "Plate1"}, 'P', "01", 1},
        // Nothing held: a click on a place with its plate takes the plate.
        SPlaceCase{"ThePlateIsTakenBack", {"PlatesPileButton", "Plate1", "Plate1"}, 'P', "00", 2},
        // A held plate back to its pile: nothing held.
        SPlaceCase{"APlateGoesBackToItsPile", {"PlatesPileButton", "PlatesPileButton"}, '-', "00", 0},
        // While a bowl is held the plate pile does nothing.
        SPlaceCase{"ThePlatePileIgnoresAHeldBowl", {"BowlsPileButton", "PlatesPileButton"}, 'B', "00", 0},
        // A bowl on its plate is final: clicks reach neither.
        SPlaceCase{"ABowlOnItsPlateIsFinal",
                   {"PlatesPileButton", "Plate1", "BowlsPileButton", "Plate1", "Bowl1", "Plate1"},
                   '-',
                   "11",
                   2}),
    [](const testing::TestParamInfo<SPlaceCase>& info) { return info.param.name; });

// With every pile image shown a held plate cannot go back and stays held.
TEST_F(TableWareTest, AHeldPlateStaysHeldWhenThePileIsFull)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ClickTablePiece(*this, "PlatesPileButton");
    ASSERT_TRUE(Table()->IsPlateHeld());
    // The taken image shows again by hand: the pile is full.
    Piece("PlatePile2")->Show();
    ClickTablePiece(*this, "PlatesPileButton");
    EXPECT_TRUE(Table()->IsPlateHeld());
    EXPECT_TRUE(Piece("PlatePile1")->IsVisible());
    EXPECT_TRUE(Piece("PlatePile2")->IsVisible());
}

// A right click gives the held plate back to its pile.
TEST_F(TableWareTest, ARightClickPutsTheHeldPlateBackOnItsPile)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ClickTablePiece(*this, "PlatesPileButton");
    ASSERT_TRUE(Table()->IsPlateHeld());
    ASSERT_FALSE(Piece("PlatePile2")->GetVisibleFlag());
    RightClick(TablePath("Plate1"));
    EXPECT_FALSE(Table()->IsPlateHeld());
    EXPECT_TRUE(Piece("PlatePile2")->GetVisibleFlag());
    EXPECT_TRUE(Piece("Plate1")->HasNoImage());
    EXPECT_EQ(Tags("plate inserted"), 0);
}

struct SHeldAtEndCase
{
    const char* name;
    std::function<void(MinigameRig&, CTableWareMinigame&)> end;
};

// A plate still in hand when the table ends (finished, skipped or stopped)
// goes back to its pile: its cursor leaves layer 8 and the input rules that
// held the rest of the screen go, so the player can leave.
TEST_F(TableWareTest, APlateInHandWhenTheTableEndsGoesBackAndFreesThePointer)
{
    const std::vector<SHeldAtEndCase> cases = {
        {"finished", [](MinigameRig&, CTableWareMinigame& table) { table.FinishGame(); }},
        // The HUD's skip button takes no click while a piece is in hand; the
        // skip itself (as a fast-forward item asks for it) still ends the table.
        {"skipped",
         [](MinigameRig& rig, CTableWareMinigame& table)
         {
             table.InvokeSkip();
             rig.Frames(4);
         }},
        {"stopped", [](MinigameRig&, CTableWareMinigame& table) { table.StopGame(); }},
    };
    for (const SHeldAtEndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shutdown();
        Boot("tableware.kelmmap", 1);
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
        IActiveWidgetsFilter* const filter = CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter();
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(filter, nullptr);
        const std::shared_ptr<IHierarchyObject> door = AddObject("Screen", "Door", "CHierarchySwitcher");
        ASSERT_NE(door, nullptr);
        const std::shared_ptr<IHierarchyObject> lamp = Object("Screen.Lamp"); // a game object
        ClickTablePiece(*this, "PlatesPileButton");
        ASSERT_TRUE(Table()->IsPlateHeld());
        ASSERT_EQ(cursor->GetLayerCursor(8).layer, 8);
        ASSERT_FALSE(filter->IsWidgetAllowed(door));
        ASSERT_FALSE(filter->IsWidgetAllowed(lamp));

        c.end(*this, *Table());
        EXPECT_FALSE(Table()->IsActive());
        EXPECT_FALSE(Table()->IsPlateHeld());
        EXPECT_TRUE(Piece("PlatePile2")->GetVisibleFlag()) << "back on its pile";
        EXPECT_EQ(cursor->GetLayerCursor(8).layer, -1) << "the plate's cursor is gone";
        EXPECT_FALSE(Table()->HasCustomCursor());
        EXPECT_TRUE(filter->IsWidgetAllowed(door)) << "a door takes a click again";
        EXPECT_TRUE(filter->IsWidgetAllowed(lamp)) << "so do the room's game objects";
    }
}

struct SMenuRoad
{
    const char* name;
    // With a dialog (the in-game menu) opened over the table first.
    bool dialog;
    // How the game goes on: the menu closed (none), the menu's Quit and the
    // main menu's Continue, or a window's close and a Continue.
    void (MinigameRig::*goOn)();
    // The table stopped while the menu is open.
    bool stopped;
    // Afterwards the plate is in hand again, or else back on its pile.
    bool inHand;
};

// A plate in hand when the menu opens is put aside: the pointer is itself
// again and the rest of the screen takes clicks, while the pile stays without
// it. Once the game goes on (also after a save and a Continue) it is in hand
// again, without an "OnPlateInserted", and the next click sets it down; so it
// is after the exit save of a window's close, which puts it aside as the
// menu's opening does. A table stopped under the menu takes it back onto its
// pile instead.
TEST_F(TableWareTest, APlateInHandWhenTheMenuOpensIsInHandAgainOnceTheGameGoesOn)
{
    const auto addMenu = [](std::string& text)
    {
        const size_t table = text.find("<OBJECT NAME=\"Table\"");
        ASSERT_NE(table, std::string::npos);
        text.insert(table, HiddenMenuDialog("4952:313:0:0:0:0:0:0:0:90:0", 300, 200));
    };
    const SMenuRoad roads[] = {
        {"the menu closed", true, nullptr, false, true},
        {"quit", true, &MinigameRig::QuitAndContinue, false, true},
        // No dialog: the exit save puts the plate aside itself.
        {"a window's close", false, &MinigameRig::CloseAndContinue, false, true},
        {"stopped under the menu", true, nullptr, true, false},
    };
    for (const SMenuRoad& road : roads)
    {
        SCOPED_TRACE(road.name);
        // A new game from the main menu, so that its Quit has a game to save.
        Shutdown();
        StartNewGame();
        // The in-game menu: a dialog of the scene.
        EditFixture(addMenu);
        Boot("tableware.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<IHierarchyObject> lamp = Object("Screen.Lamp"); // a game object
        ClickTablePiece(*this, "PlatesPileButton");
        ASSERT_TRUE(Table()->IsPlateHeld());
        ASSERT_TRUE(Table()->HasCustomCursor());
        if (road.dialog)
        {
            const std::shared_ptr<CHierarchyObject> menu = Find<CHierarchyObject>("Screen.Menu");
            ASSERT_NE(menu, nullptr);
            const auto scene = std::dynamic_pointer_cast<CHierarchy>(menu->GetHierarchy());
            ASSERT_NE(scene, nullptr);
            scene->ShowDialog(menu, 0.0f);
            Frames(30);
            ASSERT_EQ(scene->GetTopDialog(), menu) << "the menu is open";
            EXPECT_TRUE(Table()->IsPutAside()) << "not taken up again under the menu";
            EXPECT_FALSE(Table()->HasCustomCursor()) << "the pointer is itself again";
            EXPECT_TRUE(CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter()->IsWidgetAllowed(lamp));
            EXPECT_FALSE(Piece("PlatePile2")->GetVisibleFlag()) << "the pile stays without it";
            if (road.stopped)
                Table()->StopGame();
            if (!road.goOn)
                scene->HideDialog(menu, false, 0.0f);
        }
        if (road.goOn)
        {
            (this->*road.goOn)();
            ASSERT_FALSE(HasFatalFailure());
        }
        Frames(2);
        if (!road.inHand)
        {
            EXPECT_FALSE(Table()->IsPlateHeld());
            EXPECT_FALSE(Table()->IsPutAside());
            EXPECT_FALSE(Table()->HasCustomCursor());
            EXPECT_TRUE(Piece("PlatePile2")->GetVisibleFlag()) << "back on its pile";
            continue;
        }
        EXPECT_TRUE(Table()->IsPlateHeld());
        EXPECT_FALSE(Table()->IsPutAside());
        EXPECT_TRUE(Table()->HasCustomCursor()) << "the plate is the pointer again";
        EXPECT_FALSE(CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter()->IsWidgetAllowed(Object("Screen.Lamp")));
        EXPECT_FALSE(Piece("PlatePile2")->GetVisibleFlag());
        EXPECT_TRUE(Piece("PlatePile1")->GetVisibleFlag());
        EXPECT_EQ(Tags("plate inserted"), 0) << "taken up again, not taken anew";
        for (size_t step = 1; step < kLaying.size(); ++step)
            ClickTablePiece(*this, kLaying[step]);
        EXPECT_EQ(Tags("plate inserted"), 4);
        ClickTablePiece(*this, "ForkWrong1");
        Frames(2);
        EXPECT_EQ(Tags("finished"), 1);
    }
}

// Fork 3 stays without image until its active element is active; the table
// cannot be finished before.
TEST_F(TableWareTest, TheActiveElementGivesForkThreeItsImage)
{
    const auto lamp = Find<CGameObject>("Screen.Lamp");
    ASSERT_NE(lamp, nullptr);
    lamp->SetActive(false);
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& click : kLaying)
        ClickTablePiece(*this, click);
    ClickTablePiece(*this, "ForkWrong1");
    Frames(3);
    EXPECT_TRUE(Piece("ForkGood3")->HasNoImage());
    EXPECT_EQ(Tags("finished"), 0);
    lamp->SetActive(true);
    Frames(2);
    EXPECT_EQ(Piece("ForkGood3")->GetTextureName(), "fork_good3.png");
    EXPECT_FALSE(Piece("ForkGood3")->HasNoImage());
    EXPECT_EQ(Tags("finished"), 1);
}

// A piece to turn on that shows an image and has no counterpart is left as
// it is once its active element is active (a pile image here).
TEST_F(TableWareTest, APieceToTurnOnWithoutCounterpartIsSkipped)
{
    ASSERT_TRUE(SetPropertyValue(*Table(), "Cutlery AE2", std::string("4952:313:0:0:0:0:0:0:0:80:0")));
    ASSERT_TRUE(SetPropertyValue(*Table(), "Cutlery to turn on2", std::string("4952:313:0:0:0:0:0:0:0:41:0")));
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Frames(3);
    EXPECT_EQ(Piece("PlatePile1")->GetTextureName(), "pile_plate_a.png");
    EXPECT_TRUE(Piece("PlatePile1")->HasVisibleTexture());
    // The table plays on.
    ClickTablePiece(*this, "PlatesPileButton");
    EXPECT_TRUE(Table()->IsPlateHeld());
}

// The table's state is its pieces' own: while the table is hidden (a
// close-up that is not open) a pile still gives a plate, and a laid table
// still counts as laid.
TEST_F(TableWareTest, AHiddenTableKeepsItsPiecesState)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Table()->SetVisible(false);
    ASSERT_FALSE(Piece("PlatePile2")->IsVisible());
    ASSERT_TRUE(Call(kTable, "PlatePilePressed"));
    EXPECT_TRUE(Table()->IsPlateHeld());
    EXPECT_FALSE(Piece("PlatePile2")->GetVisibleFlag());
    EXPECT_TRUE(Piece("PlatePile1")->GetVisibleFlag());
    ASSERT_TRUE(Call(kTable, "PlatePilePressed"));
    EXPECT_FALSE(Table()->IsPlateHeld());
    Table()->AutoSolve();
    EXPECT_TRUE(Table()->IsSolved());
    EXPECT_TRUE(Table()->IsSetComplete(0));
}

struct SLaidCase
{
    const char* name;
    // Applied to the laid table (both places, every good fork shown).
    std::function<void(TableWareTest&)> change;
    bool solved;
    bool set1; // the place setting of Plate1, Bowl1 and ForkGood1
};

void PrintTo(const SLaidCase& c, std::ostream* out)
{
    *out << c.name;
}

class TableWareLaidTest : public TableWareTest, public testing::WithParamInterface<SLaidCase>
{
protected:
    // Every place with its image, every good fork shown and every wrong one
    // hidden, set directly so that no frame finishes the table meanwhile.
    void Lay()
    {
        for (const char* name : {"Plate1", "Plate2", "Bowl1", "Bowl2", "ForkGood1", "ForkGood2", "ForkGood3"})
        {
            Piece(name)->RestoreTexture();
            Piece(name)->Show();
        }
        for (const char* name : {"ForkWrong1", "ForkWrong2", "ForkWrong3"})
            Piece(name)->Hide();
    }
};

// What the whole table and one place setting need to show: a place counts by
// its image alone, a good piece by its image and its being shown; a place
// without its plate still belongs to the setting its kept picture names.
TEST_P(TableWareLaidTest, DecidesWhetherTheTableAndItsFirstSettingAreLaid)
{
    const SLaidCase& c = GetParam();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Lay();
    c.change(*this);
    EXPECT_EQ(Table()->IsSolved(), c.solved);
    EXPECT_EQ(Table()->IsSetComplete(0), c.set1);
    EXPECT_TRUE(Table()->IsSetComplete(3)) << "a setting without pieces is complete";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TableWareLaidTest,
    testing::Values(
        SLaidCase{"Laid", [](TableWareTest&) {}, true, true},
        SLaidCase{"HiddenGoodFork", [](TableWareTest& t) { t.Find<CMinigameObject>(TablePath("ForkGood1"))->Hide(); },
                  false, false},
        SLaidCase{"GoodForkWithoutImage",
                  [](TableWareTest& t) { t.Find<CMinigameObject>(TablePath("ForkGood1"))->ClearTexture(); }, false,
                  false},
        SLaidCase{"PlateTakenAway",
                  [](TableWareTest& t) { t.Find<CMinigameObject>(TablePath("Plate1"))->ClearTexture(); }, false, false},
        // The table asks the places for their images only; the setting asks
        // whether they are shown.
        SLaidCase{"HiddenBowlWithItsImage",
                  [](TableWareTest& t) { t.Find<CMinigameObject>(TablePath("Bowl1"))->Hide(); }, true, false},
        SLaidCase{"OtherSettingBroken",
                  [](TableWareTest& t)
                  {
                      t.Find<CMinigameObject>(TablePath("ForkGood2"))->Hide();
                      t.Find<CMinigameObject>(TablePath("ForkWrong2"))->Show();
                  },
                  false, true},
        SLaidCase{"WrongForkShownBesideTheGoodOne",
                  [](TableWareTest& t) { t.Find<CMinigameObject>(TablePath("ForkWrong1"))->Show(); }, true, true}),
    [](const testing::TestParamInfo<SLaidCase>& info) { return std::string(info.param.name); });

// A plate place beyond the last bowl place has no partner, and it keeps the
// table from being laid until it holds its plate. Pieces of other lists, or
// none, pair with nothing.
TEST_F(TableWareTest, APlatePlaceBeyondTheBowlsHasNoPartner)
{
    Shutdown();
    EditFixture(
        [](std::string& text)
        {
            const std::string after = "<OBJECT NAME=\"Bowls\"";
            const size_t at = text.find(after);
            ASSERT_NE(at, std::string::npos);
            // Closes the plates' node and opens it again with a third place.
            const size_t close = text.rfind("</OBJECT>", at);
            ASSERT_NE(close, std::string::npos);
            text.insert(close, "<OBJECT NAME=\"Plate3\" CLASSNAME=\"CMinigameObject\" "
                               "GUID=\"4952:313:0:0:0:0:0:0:0:23:0\"><SCHEMA><PROPERTY "
                               "NAME=\"Transformation.Position\">150:400</PROPERTY><PROPERTY "
                               "NAME=\"Width\">120</PROPERTY><PROPERTY NAME=\"Height\">120</PROPERTY><PROPERTY "
                               "NAME=\"Texture Name\"></PROPERTY><PROPERTY NAME=\"Texture "
                               "copy\">plate3.png</PROPERTY></SCHEMA></OBJECT>\n");
        });
    Boot("tableware.kelmmap", 1);
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    const auto plate3 = Find<CMinigameObject>(kTable + ".Plates.Plate3");
    ASSERT_NE(plate3, nullptr);
    EXPECT_EQ(Table()->GetBowlForPlate(Piece("Plate1")), Piece("Bowl1"));
    EXPECT_EQ(Table()->GetBowlForPlate(Piece("Plate2")), Piece("Bowl2"));
    EXPECT_EQ(Table()->GetPlateForBowl(Piece("Bowl2")), Piece("Plate2"));
    EXPECT_EQ(Table()->GetBowlForPlate(plate3), nullptr);
    EXPECT_EQ(Table()->GetBowlForPlate(Piece("Bowl1")), nullptr) << "a bowl place is no plate place";
    EXPECT_EQ(Table()->GetPlateForBowl(Piece("Plate1")), nullptr) << "a plate place is no bowl place";
    EXPECT_EQ(Table()->GetPlateForBowl(Piece("ForkGood2")), nullptr);
    EXPECT_EQ(Table()->GetBowlForPlate(nullptr), nullptr);

    for (const std::string& click : kLaying)
        ClickTablePiece(*this, click);
    ClickTablePiece(*this, "ForkWrong1");
    Frames(2);
    EXPECT_FALSE(Table()->IsSolved());
    EXPECT_EQ(Tags("finished"), 0) << "the third place is still empty";
    plate3->RestoreTexture();
    Frames(2);
    EXPECT_EQ(Tags("finished"), 1);
}

// The finish takes the hand off the piles and the places; the cutlery keeps
// its own.
TEST_F(TableWareTest, TheFinishTakesTheOverCursorOffThePilesAndPlacesOnly)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    const char* const offAtFinish[] = {"PlatePile1", "PlatePile2", "BowlPile1", "BowlPile2",
                                       "Plate1",     "Plate2",     "Bowl1",     "Bowl2"};
    const char* const kept[] = {"ForkWrong1", "ForkWrong2", "ForkGood1", "ForkGood2"};
    for (const char* name : offAtFinish)
        ASSERT_EQ(Piece(name)->GetOverCursor(), CMinigameObject::kHandCursor) << name;
    for (const char* name : kept)
        ASSERT_EQ(Piece(name)->GetOverCursor(), CMinigameObject::kHandCursor) << name;
    Table()->FinishGame();
    EXPECT_TRUE(Table()->IsFinished());
    for (const char* name : offAtFinish)
        EXPECT_EQ(Piece(name)->GetOverCursor(), 0) << name;
    for (const char* name : kept)
        EXPECT_EQ(Piece(name)->GetOverCursor(), CMinigameObject::kHandCursor) << name;
}

// A table put out of sight while it plays (a close-up closed over it) keeps
// its laid settings: showing it again fires no setting's event a second time.
TEST_F(TableWareTest, ASettingLaidBeforeTheTableIsHiddenFiresOnce)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* click : {"PlatesPileButton", "Plate2", "BowlsPileButton", "Plate2"})
        ClickTablePiece(*this, click);
    Frames(1);
    ASSERT_EQ(Tags("set 2"), 1);
    Table()->SetVisible(false);
    Frames(2);
    ASSERT_TRUE(Table()->IsActive());
    Table()->SetVisible(true);
    Frames(2);
    EXPECT_EQ(Tags("set 2"), 1);
    EXPECT_EQ(Tags("set 4"), 1);
}

// Breaking a complete set and completing it again fires its event again.
TEST_F(TableWareTest, ASetBrokenAndCompletedAgainFiresAgain)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* click : {"PlatesPileButton", "Plate2", "BowlsPileButton", "Plate2"})
        ClickTablePiece(*this, click);
    Frames(1);
    ASSERT_EQ(Tags("set 2"), 1);
    ClickTablePiece(*this, "ForkGood2");
    Frames(1);
    ClickTablePiece(*this, "ForkWrong2");
    Frames(1);
    EXPECT_EQ(Tags("set 2"), 2);
}

struct SKeyCase
{
    const char* texture;
    const char* key;
    int set; // -1: none
};

// Cutlery keys and set digits from texture names.
TEST(TableWareNames, KeyTheCutleryAndNameTheSet)
{
    const SKeyCase cases[] = {
        {"fork_wrong3.png", "fork_3.png", 2}, {"fork_good3.png", "fork_3.png", 2},
        {"good_wrong1.png", "good_1.png", 0}, {"spoon.png", "spoon.png", -1},
        {"plate7.png", "plate7.png", -1},     {"platea.png", "platea.png", -1},
        {"plate5", "plate5", -1},             {".5png", ".5png", -1},
        {"cup0.png", "cup0.png", -1},
    };
    for (const SKeyCase& use : cases)
    {
        CMinigameObject piece;
        piece.SetTextureName(use.texture);
        EXPECT_EQ(CTableWareMinigame::GetCutleryKey(piece), use.key) << use.texture;
        for (int set = 0; set < CTableWareMinigame::kSetCount; ++set)
            EXPECT_EQ(CTableWareMinigame::BelongsToSet(set, piece), set == use.set) << use.texture << " " << set;
    }
    EXPECT_EQ(CTableWareMinigame::MakeSolvedSetEventName(4), "OnSolvedSet_5");
}
// The editor lists the table's fields in this order: the nodes, piles and
// cursors, the eight cutlery pairs, the saved hand, then the events.
TEST(TableWareNames, TheFieldsComeInTheEditorsOrder)
{
    std::vector<std::string> expected = {"Wrong cutlery", "Good cutlery",       "Plates",     "Plates pile",
                                         "Plates pile button", "Bowls",         "Bowls pile", "Bowls pile button",
                                         "Plate Cursor tex",   "Bowl Cursor tex"};
    for (int k = 1; k <= 8; ++k)
    {
        expected.push_back("Cutlery AE" + std::to_string(k));
        expected.push_back("Cutlery to turn on" + std::to_string(k));
    }
    for (const char* name : {"Plate held", "Bowl held", "Take Up Again", "OnSolvedSet_1", "OnSolvedSet_2",
                             "OnSolvedSet_3", "OnSolvedSet_4", "OnSolvedSet_5", "OnPlateInserted"})
        expected.push_back(name);
    std::vector<std::string> names;
    for (const std::shared_ptr<CClassField>& field : CTableWareMinigame::GetStaticTypeInfo()->GetOwnFields())
        names.push_back(field->GetName());
    EXPECT_EQ(names, expected);
}
} // namespace TableWareTests

Tarvo::Test::SMinigameRow TableWareRow()
{
    using namespace TableWareTests;
    SMinigameRow row;
    row.name = "TableWare";
    row.scene = "tableware.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    for (const std::string& click : kLaying)
        row.solve.push_back([click](MinigameRig& rig) { ClickTablePiece(rig, click); });
    row.solve.push_back([](MinigameRig& rig) { ClickTablePiece(rig, "ForkWrong1"); });
    // The good fork of position 2 turned to its wrong variant instead.
    row.wrongMove = [](MinigameRig& rig) { ClickTablePiece(rig, "ForkGood2"); };
    row.saveIndex = 5;
    // The plate in hand at the Continue check's save goes back onto its pile.
    row.resetAtLoad = {"PlatesPile#0.PlatePile2#0"};
    row.minigame = kTable;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"Plate1", "Plate2", "Bowl1", "Bowl2", "ForkGood1", "ForkGood2", "ForkGood3"})
            EXPECT_TRUE(rig.Find<CMinigameObject>(TablePath(name))->HasVisibleTexture()) << name;
        for (const char* name : {"ForkWrong1", "ForkWrong2", "ForkWrong3"})
            EXPECT_FALSE(rig.Find<CMinigameObject>(TablePath(name))->IsVisible()) << name;
    };
    return row;
}
