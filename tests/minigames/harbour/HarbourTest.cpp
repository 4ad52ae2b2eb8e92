// The harbour puzzle through the rig (tests/fixtures/minigames/
// harbour.kelmmap): H1, H2, H3 at x 300, 400, 500 linked in a line; S1 on H1
// belongs on H2, S2 on H2 belongs on H3, H1 ends empty.
#include "minigames/support/MinigameRig.h"

#include "minigames/harbour/Harbour.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"

#include <set>

namespace HarbourTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPort = "Screen.Port";

void LaunchPort(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

void Sail(MinigameRig& rig, const std::string& ship)
{
    rig.Click(kPort + "." + ship);
    rig.Seconds(0.5f);
}

class HarbourTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("harbour.kelmmap", 1);
    }
    std::shared_ptr<CHarbor> Harbour(const std::string& name) const { return Find<CHarbor>(kPort + "." + name); }
    std::shared_ptr<CHarborMGShip> Ship(const std::string& name) const
    {
        return Find<CHarborMGShip>(kPort + "." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Port"); }
    static std::set<int> Gestures(const std::shared_ptr<CHarborMGShip>& ship)
    {
        std::set<int> kinds;
        ship->GetExpectedGestures(kinds);
        return kinds;
    }
    void ExpectDocked(const std::string& ship, const std::string& harbour)
    {
        EXPECT_EQ(Harbour(harbour)->GetCurShip(), Ship(ship)) << harbour << " holds " << ship;
        EXPECT_EQ(Ship(ship)->GetCurrentHarbor(), Harbour(harbour)) << ship << " belongs to " << harbour;
        EXPECT_TRUE(Ship(ship)->GetGlobalPosition().Equals(Harbour(harbour)->GetGlobalPosition(), 0.01f))
            << ship << " at " << harbour;
        EXPECT_FALSE(Ship(ship)->IsUnderWay()) << ship;
    }
};

// Harbours stay locked until the launch: no ship offers a gesture; after it
// only a ship with a free neighbour does.
TEST_F(HarbourTest, ALockedHarboursShipOffersNoGesture)
{
    EXPECT_TRUE(Gestures(Ship("S2")).empty());
    Click(kPort + ".S2");
    Seconds(0.5f);
    ExpectDocked("S2", "H2");
    LaunchPort(*this);
    EXPECT_EQ(Gestures(Ship("S2")), (std::set<int>{CHarborMGShip::kTapGesture, CHarborMGShip::kDragGesture}));
    EXPECT_TRUE(Gestures(Ship("S1")).empty()) << "H1's only neighbour holds S2";
}

// Only the left button sends a ship; a right click fires nothing.
TEST_F(HarbourTest, ARightClickSendsNoShip)
{
    LaunchPort(*this);
    const size_t before = Journal().size();
    RightClick(kPort + ".S2");
    Seconds(0.5f);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    ExpectDocked("S2", "H2");
}

// S2 sails to H3 (H1, first in its links, is taken), then S1 to H2: each
// leaving and docking named good or bad by the harbours' own ships.
TEST_F(HarbourTest, ClicksSailToTheFirstFreeNeighbourAndSolve)
{
    LaunchPort(*this);
    size_t before = Journal().size();
    Sail(*this, "S2");
    ExpectDocked("S2", "H3");
    EXPECT_EQ(TagsFrom(before),
              (std::vector<std::string>{"H2 OnShipLeave", "H2 OnBadShipLeave", "H3 OnShipDocked", "H3 OnGoodShipDocked",
                                        "game OnShipDocked", "game OnGoodShipDocked"}));
    EXPECT_EQ(Finishes(), 0);
    before = Journal().size();
    Sail(*this, "S1");
    ExpectDocked("S1", "H2");
    EXPECT_EQ(Harbour("H1")->GetCurShip(), nullptr);
    EXPECT_EQ(TagsFrom(before),
              (std::vector<std::string>{"H1 OnShipLeave", "H1 OnBadShipLeave", "H2 OnShipDocked", "H2 OnGoodShipDocked",
                                        "game OnShipDocked", "game OnGoodShipDocked", "port finished"}));
    EXPECT_EQ(Finishes(), 1);
    for (const char* harbour : {"H1", "H2", "H3"})
        EXPECT_TRUE(Harbour(harbour)->IsLocked()) << harbour;
}

// A ship that returns to its own harbour docks there again, badly when it
// is not that harbour's ship.
TEST_F(HarbourTest, ADragReleasedBeforeHalfWayTurnsBackAndDocksAgain)
{
    LaunchPort(*this);
    const size_t before = Journal().size();
    Drag(kPort + ".S2", vec2(49.0f, 0.0f), 10);
    Seconds(0.5f);
    ExpectDocked("S2", "H2");
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"H2 OnShipDocked", "H2 OnBadShipDocked", "game OnShipDocked",
                                                          "game OnBadShipDocked"}));
    Drag(kPort + ".S2", vec2(50.0f, 0.0f), 10);
    Seconds(0.5f);
    ExpectDocked("S2", "H3");
}

// A departure takes the target harbour at once, so no other ship can be sent
// there; the ship keeps its own harbour until it docks and offers no gesture
// in flight. H1 is emptied first, so that S2 sails there and H2 keeps a free
// neighbour (H3): a click (any button) or a drag reaching the ship in flight
// still changes nothing.
TEST_F(HarbourTest, AShipInFlightHoldsItsTargetAndIgnoresClicksAndDrags)
{
    Harbour("H1")->ClearPiece();
    LaunchPort(*this);
    Click(kPort + ".S2");
    Frames(4);
    const auto s2 = Ship("S2");
    ASSERT_TRUE(s2->IsMoving());
    EXPECT_EQ(Harbour("H1")->GetCurShip(), s2);
    EXPECT_EQ(Harbour("H2")->GetCurShip(), nullptr);
    EXPECT_EQ(s2->GetCurrentHarbor(), Harbour("H2"));
    ASSERT_EQ(Harbour("H2")->GetFreeNeighbour(), Harbour("H3"));
    EXPECT_TRUE(Gestures(s2).empty());
    const size_t before = Journal().size();
    const vec2 at = s2->GetGlobalPosition();
    for (int button : {0, 1})
        s2->Click(button, at);
    SDragGestureEventInfo drag;
    drag.position = at + vec2(80.0f, 0.0f);
    s2->DragStart(&drag);
    s2->DragUpdate(&drag);
    s2->DragEnd(&drag);
    EXPECT_EQ(s2->GetTargetPlace(), Harbour("H1"));
    EXPECT_EQ(Harbour("H3")->GetCurShip(), nullptr);
    EXPECT_TRUE(s2->GetGlobalPosition().Equals(at, 0.01f));
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    Seconds(0.5f);
    ExpectDocked("S2", "H1");
}

// Saved while the winning ship sails: it comes back docked where it was
// going, with no docking event, and the game finishes.
TEST_F(HarbourTest, AGameSavedWhileTheWinningShipSailsFinishesAfterTheLoad)
{
    LaunchPort(*this);
    Sail(*this, "S2");
    Click(kPort + ".S1");
    Frames(4);
    ASSERT_TRUE(Ship("S1")->IsMoving());
    const size_t before = Journal().size();
    SaveAndReload();
    Frames(2);
    ExpectDocked("S1", "H2");
    for (const std::string& tag : TagsFrom(before))
        EXPECT_EQ(tag.find("Docked"), std::string::npos) << tag;
    EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
}

// A skip while S2 sails ends the voyage: no docking follows the finish,
// every harbour holds its own ship and H1 is empty, also after the
// location is left and entered again.
TEST_F(HarbourTest, ASkipDuringAVoyageEndsItAndDocksTheSolution)
{
    LaunchPort(*this);
    Click(kPort + ".S2");
    Frames(4);
    ASSERT_TRUE(Ship("S2")->IsMoving());
    Skip();
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "H3 OnShipDocked"), 0) << testing::PrintToString(Journal());
    ExpectDocked("S1", "H2");
    ExpectDocked("S2", "H3");
    EXPECT_EQ(Harbour("H1")->GetCurShip(), nullptr);
    SaveAndReload();
    Frames(2);
    ExpectDocked("S1", "H2");
    ExpectDocked("S2", "H3");
    EXPECT_EQ(Harbour("H1")->GetCurShip(), nullptr);
}

// Before its launch the minigame is not active: the skip, the finish and
// the reset change nothing, and nothing is logged.
TEST_F(HarbourTest, AnInactiveMinigameIgnoresTheSkipTheFinishAndTheReset)
{
    const auto port = Find<CHarborMinigame>(kPort);
    ASSERT_FALSE(port->IsActive());
    LogCapture log;
    port->AutoSolve();
    port->FinishGame();
    port->ResetGame();
    Frames(2);
    EXPECT_FALSE(port->IsFinished());
    EXPECT_EQ(Finishes(), 0);
    ExpectDocked("S1", "H1");
    ExpectDocked("S2", "H2");
    EXPECT_EQ(Harbour("H3")->GetCurShip(), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
    LaunchPort(*this);
    Sail(*this, "S2");
    ExpectDocked("S2", "H3");
}

TEST_F(HarbourTest, AShipSpeedOfZeroDocksAtOnceWithOneError)
{
    LaunchPort(*this);
    Find<CHarborMinigame>(kPort)->SetShipSpeed(-5.0f);
    LogCapture log;
    Click(kPort + ".S2");
    Frames(1);
    ExpectDocked("S2", "H3");
    Click(kPort + ".S1");
    Frames(1);
    ExpectDocked("S1", "H2");
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(log.Count("\"Ship Speed\" is -5"), 1u) << testing::PrintToString(log.Lines());
}

// An edit of H1's links drops the link to itself and the repeat; H3 gains
// a link back, H2 keeps its single one.
TEST_F(HarbourTest, EditedLinksStayTwoWayAndWithoutRepeats)
{
    const auto h1 = Harbour("H1");
    const auto h2 = Harbour("H2");
    const auto h3 = Harbour("H3");
    using Link = reference_ptr<CHarbor>;
    h1->GetLinks() = {Link(h2->GetGUID()), Link(h1->GetGUID()), Link(h3->GetGUID()), Link(h2->GetGUID())};
    h1->OnPropertyChange(CHarbor::GetStaticTypeInfo()->FindField("Links", ""));
    const auto guids = [](std::vector<Link>& links)
    {
        std::vector<KELM_GUID> out;
        for (const Link& link : links)
            out.push_back(link.GetGuid());
        return out;
    };
    EXPECT_EQ(guids(h1->GetLinks()), (std::vector<KELM_GUID>{h2->GetGUID(), h3->GetGUID()}));
    EXPECT_EQ(guids(h2->GetLinks()), (std::vector<KELM_GUID>{h1->GetGUID(), h3->GetGUID()}));
    EXPECT_EQ(guids(h3->GetLinks()), (std::vector<KELM_GUID>{h2->GetGUID(), h1->GetGUID()}));
}

// A ship that counts the changes of "Current Harbor" it is told of.
class CCountingHarborShip : public CHarborMGShip
{
    TARVO_DECLARE_CLASS(CCountingHarborShip, CHarborMGShip)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        CHarborMGShip::OnPropertyChange(field);
        if (field && field->GetName() == "Current Harbor")
            ++harbourChanges;
    }
    int harbourChanges = 0;
};
TARVO_IMPLEMENT_CLASS(CCountingHarborShip, 0)
bool CCountingHarborShip::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// S1 is a counting ship: the fixture gives it no "Current Harbor".
class HarbourShipReportTest : public HarbourTest
{
protected:
    void SetUp() override
    {
        CCountingHarborShip::GetStaticTypeInfo();
        EditFixture(
            [](std::string& text)
            {
                const std::string plain = "NAME=\"S1\" CLASSNAME=\"CHarborMGShip\"";
                const size_t at = text.find(plain);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, plain.size(), "NAME=\"S1\" CLASSNAME=\"CCountingHarborShip\"");
            });
        HarbourTest::SetUp();
    }
    int Reports() const { return std::dynamic_pointer_cast<CCountingHarborShip>(Ship("S1"))->harbourChanges; }
};

// Entering the location gives the ship the harbour that holds it and reports
// that change of "Current Harbor"; a docking sets it without a report, and an
// entry where the ship already belongs reports nothing.
TEST_F(HarbourShipReportTest, TheEntryReportsANewCurrentHarbourAndTheDockingDoesNot)
{
    ASSERT_NE(std::dynamic_pointer_cast<CCountingHarborShip>(Ship("S1")), nullptr);
    ExpectDocked("S1", "H1");
    EXPECT_EQ(Reports(), 1);
    LaunchPort(*this);
    Sail(*this, "S2");
    Sail(*this, "S1");
    ExpectDocked("S1", "H2");
    EXPECT_EQ(Reports(), 1) << "the docking assigns the harbour without a report";
    Harbour("H2")->EnterLocation();
    EXPECT_EQ(Reports(), 1) << "already its harbour";
}
} // namespace HarbourTests

Tarvo::Test::SMinigameRow HarbourRow()
{
    using namespace HarbourTests;
    SMinigameRow row;
    row.name = "Harbour";
    row.scene = "harbour.kelmmap";
    row.solve = {LaunchPort, [](MinigameRig& rig) { Sail(rig, "S2"); }, [](MinigameRig& rig) { Sail(rig, "S1"); }};
    // S2 sails back from H3 to H2.
    row.wrongMove = [](MinigameRig& rig) { Sail(rig, "S2"); };
    row.saveIndex = 2;
    row.minigame = kPort;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto harbour = [&](const char* name) { return rig.Find<CHarbor>(kPort + "." + name); };
        EXPECT_EQ(harbour("H1")->GetCurShip(), nullptr);
        EXPECT_EQ(harbour("H2")->GetCurShip(), rig.Find<CHarborMGShip>(kPort + ".S1"));
        EXPECT_EQ(harbour("H3")->GetCurShip(), rig.Find<CHarborMGShip>(kPort + ".S2"));
    };
    return row;
}
