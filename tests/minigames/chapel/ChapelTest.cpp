// The chapel puzzle played through the rig: tests/fixtures/minigames/
// chapel.kelmmap (heads A, B, C belonging at (0, 0), (100, 0), (200, 0) of
// the minigame, a saved start with A and B exchanged), chapel_missing.kelmmap
// (head D missing until its game object is used up), chapel_shuffle.kelmmap
// (a first set-up with "Can Shuffle Key Element" clear), chapel_shuffle_all.kelmmap
// (the same with it set) and chapel_item.kelmmap
// (the same chapel with an inventory bar).
#include "minigames/support/LaunchedPuzzleRig.h"
#include "minigames/support/ElementClass.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "input/Input.h"
#include "minigames/chapel/Chapel.h"
#include "minigames/core/MinigameObject.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"

#include <algorithm>

namespace ChapelTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kChapel = "Screen.Chapel";

std::string HeadPath(const std::string& name)
{
    return kChapel + "." + name;
}

class ChapelRigTest : public LaunchedPuzzleRig
{
protected:
    void Start(const std::string& scene) { BootAndLaunch(scene, "Chapel"); }
    std::shared_ptr<CChapelMinigame> Game() const { return Find<CChapelMinigame>(kChapel); }
    std::shared_ptr<CMinigameObject> Piece(const std::string& name) const
    {
        return Find<CMinigameObject>(HeadPath(name));
    }
    std::shared_ptr<CHeadElement> Head(const std::string& name) const { return Game()->FindHead(Piece(name)); }
    int Finishes() const { return Count("trigger", "Minigame finished Chapel"); }
};

TEST_F(ChapelRigTest, APressPicksAHeadAnotherExchangesAndAnEmptyPlacePutsItDown)
{
    Start("chapel.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const size_t start = Journal().size();
    Click(HeadPath("A"));
    EXPECT_EQ(Game()->GetHeldHead(), Head("A"));
    EXPECT_TRUE(Piece("A")->HasNoImage()) << "the picked head leaves its statue";
    EXPECT_EQ(Piece("A")->GetTextureName(), "a.png") << "its image is kept for the cursor";
    EXPECT_TRUE(Game()->HasCustomCursor());
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{"pick"});

    const size_t swap = Journal().size();
    Click(HeadPath("B"));
    EXPECT_EQ(Piece("B")->GetPosition(), vec2(100.0f, 0.0f)) << "the pressed head takes the held head's place at once";
    ASSERT_TRUE(Head("A")->IsMoving());
    EXPECT_NEAR(Head("A")->GetPosition().x, 0.0f, 1e-3f) << "the held head walks to the pressed head's place";
    EXPECT_NEAR(Head("A")->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_FALSE(Piece("A")->HasNoImage());
    EXPECT_EQ(Game()->GetHeldHead(), Head("B"));
    EXPECT_TRUE(Piece("B")->HasNoImage());
    EXPECT_EQ(TagsFrom(swap), (std::vector<std::string>{"pick", "insert action"}))
        << "an exchange picks the other head without \"OnHeadInsert\"";

    const size_t put = Journal().size();
    Click(HeadPath("B"));
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    EXPECT_FALSE(Piece("B")->HasNoImage());
    EXPECT_FALSE(Game()->HasCustomCursor());
    EXPECT_EQ(TagsFrom(put), (std::vector<std::string>{"insert", "insert action"}));
    EXPECT_EQ(Finishes(), 0) << "A is still walking";
    Seconds(0.3f);
    EXPECT_NEAR(Piece("A")->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Piece("A")->GetPosition().y, 0.0f, 1e-3f);
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(ChapelRigTest, AHeadAnswersWithItsOwnRegisteredClass)
{
    Start("chapel.kelmmap");
    const std::shared_ptr<CHeadElement> head = Head("A");
    ASSERT_NE(head, nullptr);
    ExpectOwnElementClass(*head, "CHeadElement");
}

TEST_F(ChapelRigTest, APressWhileTheItemOnThePointerIsHeldDoesNothing)
{
    Start("chapel_item.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    GiveItem("Key");
    ClickAt(132.0f, 720.0f); // the first slot: the key is on the pointer
    const auto inventory = Find<CInventory>("Screen.Inventory");
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(inventory->GetPickedItem(), nullptr);
    const size_t start = Journal().size();
    Click(HeadPath("A"));
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    EXPECT_FALSE(Piece("A")->HasNoImage());
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{});
    // Without the item the same press picks the head up.
    RightClick(HeadPath("B"));
    Click(HeadPath("A"));
    EXPECT_EQ(Game()->GetHeldHead(), Head("A"));
}

TEST_F(ChapelRigTest, IdiotModeLocksAHeadPutOnItsOwnPlace)
{
    for (const bool idiot : {true, false})
    {
        SCOPED_TRACE(idiot ? "Idiot mode" : "without");
        Start("chapel.kelmmap");
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<IProperty> mode = Game()->FindProperty("Idiot mode", "");
        ASSERT_NE(mode, nullptr);
        ASSERT_TRUE(mode->SetValue(idiot ? 1.0 : 0.0));
        // A onto B's head: A walks home, and B is held.
        Click(HeadPath("A"));
        Click(HeadPath("B"));
        EXPECT_EQ(Piece("A")->GetNoInput(), idiot) << "A is put on its own place";
        // B exchanged with C: B walks to C's place, not its own, and stays movable.
        Seconds(0.4f);
        Click(HeadPath("C"));
        EXPECT_FALSE(Piece("B")->GetNoInput());
        Shutdown();
    }
}

TEST_F(ChapelRigTest, AHeadIsInPlaceStrictlyWithinFiveUnits)
{
    Start("chapel.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        vec2 offset;
        bool inPlace;
    };
    for (const SCase& row : {SCase{{4.9f, 0.0f}, true}, SCase{{5.0f, 0.0f}, false}, SCase{{0.0f, -4.9f}, true},
                             SCase{{3.0f, 4.0f}, false}, SCase{{0.0f, 0.0f}, true}})
    {
        Piece("C")->SetPosition(vec2(200.0f, 0.0f) + row.offset);
        EXPECT_EQ(Head("C")->IsInPlace(), row.inPlace) << row.offset.x << ", " << row.offset.y;
    }
}

TEST_F(ChapelRigTest, AMissingHeadBlocksTheFinishUntilItsGameObjectIsUsedUp)
{
    Start("chapel_missing.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto niche = Find<CGameObject>(HeadPath("D.Niche"));
    ASSERT_NE(niche, nullptr);
    EXPECT_TRUE(Piece("D")->HasNoImage()) << "a head with an active game object starts missing";
    EXPECT_FALSE(Head("D")->IsInPlace());
    Frames(3);
    EXPECT_EQ(Finishes(), 0) << "a missing head is never in place";

    ASSERT_TRUE(Call(kChapel, "HeadInserted"));
    EXPECT_TRUE(Piece("D")->HasNoImage()) << "the game object is still active";
    Frames(2);
    EXPECT_EQ(Finishes(), 0);

    niche->SetActive(false);
    ASSERT_TRUE(Call(kChapel, "HeadInserted"));
    EXPECT_FALSE(Piece("D")->HasNoImage());
    EXPECT_EQ(Head("D")->GetGameObject(), nullptr);
    EXPECT_TRUE(niche->GetNoInput()) << "the used-up game object takes no more input";
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(ChapelRigTest, AHeldHeadIsLeftAloneByHeadInserted)
{
    Start("chapel_missing.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Find<CGameObject>(HeadPath("D.Niche"))->SetActive(false);
    // Holding A, then the niche's game object is pressed: A goes onto D's empty place.
    Click(HeadPath("A"));
    ASSERT_EQ(Game()->GetHeldHead(), Head("A"));
    ASSERT_TRUE(Call(kChapel, "HeadInserted"));
    EXPECT_FALSE(Piece("D")->HasNoImage()) << "D is not the held head";
    EXPECT_TRUE(Piece("A")->HasNoImage()) << "the held head keeps its image on the cursor";
}

TEST_F(ChapelRigTest, ASkipFinishesWithAHeadInHandAndAHeadStillMissing)
{
    Start("chapel_missing.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Click(HeadPath("A"));
    ASSERT_EQ(Game()->GetHeldHead(), Head("A"));
    Game()->InvokeSkip();
    Frames(1);
    EXPECT_EQ(Finishes(), 1) << "neither head could ever be in place";
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    EXPECT_FALSE(Piece("A")->HasNoImage()) << "the head in hand is set back on its statue";
    EXPECT_FALSE(Game()->HasCustomCursor());
    EXPECT_TRUE(Piece("D")->HasNoImage()) << "the missing head stays missing";
    EXPECT_FALSE(Piece("A")->IsEnabled());
    EXPECT_FALSE(Piece("D")->IsEnabled());
}

TEST_F(ChapelRigTest, WithoutShufflingKeyElementsAMissingHeadKeepsItsPlace)
{
    Start("chapel_shuffle.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Piece("B")->GetPosition(), vec2(100.0f, 0.0f));
    EXPECT_EQ(Piece("B")->GetSavedPosition(), vec2(100.0f, 0.0f)) << "the authored place is recorded";
    std::vector<float> places;
    for (const char* name : {"A", "C", "E"})
    {
        const vec2 at = Piece(name)->GetPosition();
        EXPECT_EQ(at.y, 0.0f) << name;
        places.push_back(at.x);
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<float>{0.0f, 200.0f, 300.0f})) << "the others exchange places among themselves";
}

// Whatever the shuffle draws (a hundred swaps among three heads leave them
// all at home about one time in three), the chapel starts unsolved: over a
// dozen draws no first set-up has every head on its place.
class ChapelShuffleTest : public LaunchedPuzzleRig, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(ChapelShuffleTest, TheFirstSetUpNeverStartsSolved)
{
    BootAndLaunch("chapel_shuffle.kelmmap", "Chapel", GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const auto chapel = Find<CChapelMinigame>(kChapel);
    ASSERT_NE(chapel, nullptr);
    EXPECT_FALSE(chapel->IsSolved());
    int away = 0;
    for (const char* name : {"A", "C", "E"})
    {
        const auto piece = Find<CMinigameObject>(HeadPath(name));
        ASSERT_NE(piece, nullptr) << name;
        away += chapel->FindHead(piece)->IsInPlace() ? 0 : 1;
    }
    EXPECT_GE(away, 2) << "seed " << GetParam();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Chapel"), 0) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChapelShuffleTest, testing::Range(1u, 13u));

// With "Can Shuffle Key Element" set every head takes part, the missing one
// too (judged by its place alone), and the shuffle ends as soon as no head
// stands on its place: over a dozen draws every head starts away from it.
class ChapelShuffleAllTest : public LaunchedPuzzleRig, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(ChapelShuffleAllTest, TheShuffleEndsWithNoHeadOnItsPlace)
{
    BootAndLaunch("chapel_shuffle_all.kelmmap", "Chapel", GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const auto chapel = Find<CChapelMinigame>(kChapel);
    ASSERT_NE(chapel, nullptr);
    for (const char* name : {"A", "B", "C", "E"})
    {
        const auto piece = Find<CMinigameObject>(HeadPath(name));
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_NE(piece->GetPosition(), piece->GetSavedPosition()) << name << ", seed " << GetParam();
    }
    EXPECT_TRUE(Find<CMinigameObject>(HeadPath("B"))->HasNoImage()) << "B is still missing";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChapelShuffleAllTest, testing::Range(1u, 13u));

TEST_F(ChapelRigTest, AHeadHeldWhenTheGameWasSavedShowsItsImageAfterTheLoad)
{
    Start("chapel.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Click(HeadPath("A"));
    ASSERT_TRUE(Piece("A")->HasNoImage());
    SaveAndReload();
    EXPECT_FALSE(Piece("A")->HasNoImage());
    EXPECT_EQ(Piece("A")->GetTextureName(), "a.png");
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
}

// A dialog opening over the chapel (the in-game menu) with a head in hand:
// the head is put aside, off its statue (held on its own place, it would
// finish the chapel under the dialog), and once the game goes on (the menu
// closed, or its Quit and the main menu's Continue) the player holds it
// again; the next click sets it down.
TEST_F(ChapelRigTest, AHeadInHandWhenADialogOpensIsInHandAgainOnceTheGameGoesOn)
{
    for (const SGoOn road : {kMenuClosed, kQuitAndContinue})
    {
        SCOPED_TRACE(road.name);
        // A new game from the main menu, so that its Quit has a game to save.
        Shutdown();
        StartNewGame();
        Start("chapel.kelmmap");
        ASSERT_FALSE(HasFatalFailure());
        // A picked, exchanged for B: A walks home, B is in hand over its own place.
        Click(HeadPath("A"));
        Click(HeadPath("B"));
        Seconds(0.4f);
        ASSERT_EQ(Game()->GetHeldHead(), Head("B"));
        ASSERT_EQ(Piece("B")->GetPosition(), Piece("B")->GetSavedPosition());
        const int picks = Count("tag", "pick");

        Game()->OnOpenDialog();
        EXPECT_EQ(Game()->GetHeldHead(), nullptr);
        EXPECT_FALSE(Game()->HasCustomCursor());
        EXPECT_TRUE(Piece("B")->HasNoImage()) << "its statue stays empty under the dialog";
        if (road.goOn)
        {
            (this->*road.goOn)();
            ASSERT_FALSE(HasFatalFailure());
        }
        Frames(2);
        EXPECT_EQ(Finishes(), 0);
        EXPECT_EQ(Game()->GetHeldHead(), Head("B"));
        EXPECT_TRUE(Piece("B")->HasNoImage());
        EXPECT_EQ(Piece("B")->GetTextureName(), "b.png") << "its image is on the cursor";
        EXPECT_TRUE(Game()->HasCustomCursor());
        EXPECT_EQ(Count("tag", "pick"), picks) << "taken up again, not picked anew";

        Click(HeadPath("B"));
        EXPECT_EQ(Game()->GetHeldHead(), nullptr);
        EXPECT_FALSE(Piece("B")->HasNoImage());
        Frames(1);
        EXPECT_EQ(Finishes(), 1);
    }
}

TEST_F(ChapelRigTest, TheOlderEffectFieldNameLoadsIntoTheMissingHeadEffect)
{
    Start("chapel.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    bool whole = false;
    const std::shared_ptr<CClassField> field = Game()->FindDynamicField("head inserted Particle Effect", "", whole);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "Missing Head Inserted Particle Effect");
    EXPECT_EQ(Game()->FindDynamicField("head inserted Particle Effect", "x", whole), nullptr);
}

// Holding A, a press on the missing head's game object puts A onto D's empty
// place (D takes A's), shows A again and ends the pick.
TEST_F(ChapelRigTest, APressOnAMissingHeadsGameObjectPutsTheHeldHeadOnItsPlace)
{
    Start("chapel_missing.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Click(HeadPath("A"));
    ASSERT_EQ(Game()->GetHeldHead(), Head("A"));
    const size_t put = Journal().size();
    Click(HeadPath("D.Niche"));
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    EXPECT_FALSE(Game()->IsClickHeld());
    EXPECT_FALSE(Game()->HasCustomCursor());
    EXPECT_EQ(Piece("A")->GetPosition(), vec2(100.0f, 0.0f));
    EXPECT_EQ(Piece("D")->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_FALSE(Piece("A")->HasNoImage());
    EXPECT_TRUE(Piece("D")->HasNoImage()) << "D is still missing";
    EXPECT_EQ(TagsFrom(put), (std::vector<std::string>{"insert", "insert action"}));
}

// On a touch device the heads are dragged: dropped on another head, the
// dragged head takes its place at once and the other walks in 0.4 s to where
// the drag began; dropped on no head, it walks back in 0.3 s.
class ChapelTouchTest : public ChapelRigTest
{
protected:
    // The device is a touch one before the chapel first sets itself up.
    void BeforeProjectLoads(IKelm* core) override
    {
        ChapelRigTest::BeforeProjectLoads(core);
        core->GetInput()->SetEmulationMode(EmulationMode::Mobile);
    }
    void SetUp() override
    {
        Start("chapel.kelmmap");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CKelm::Kelm()->GetInput()->HasTouch());
    }
};

TEST_F(ChapelTouchTest, AHeadDroppedOnAnotherTakesItsPlaceAndTheOtherWalksToWhereTheDragBegan)
{
    const size_t start = Journal().size();
    Drag(HeadPath("A"), vec2(-100.0f, 0.0f), 4); // A (at B's place) onto B
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    EXPECT_EQ(Piece("A")->GetPosition(), vec2(0.0f, 0.0f)) << "the dragged head takes the other's place at once";
    ASSERT_TRUE(Head("B")->IsMoving());
    EXPECT_EQ(Head("B")->GetPosition(), vec2(100.0f, 0.0f)) << "the other walks to where A was taken";
    EXPECT_FALSE(Piece("A")->HasNoImage()) << "a dragged head keeps its image";
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick", "insert", "insert action"}));
    EXPECT_EQ(Game()->GetChild(Game()->GetChildCount() - 1), Piece("B")) << "the walking head is drawn on top";
    EXPECT_EQ(Finishes(), 0) << "B is still walking";
    Seconds(0.4f);
    Frames(1);
    EXPECT_EQ(Piece("B")->GetPosition(), vec2(100.0f, 0.0f));
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(ChapelTouchTest, AHeadDroppedOnNoHeadWalksBack)
{
    const size_t start = Journal().size();
    Drag(HeadPath("A"), vec2(0.0f, 150.0f), 4);
    EXPECT_EQ(Game()->GetHeldHead(), nullptr);
    ASSERT_TRUE(Head("A")->IsMoving());
    EXPECT_NEAR(Head("A")->GetPosition().x, 100.0f, 1e-3f) << "where the drag began";
    EXPECT_NEAR(Head("A")->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{"pick"});
    Seconds(0.3f);
    EXPECT_NEAR(Piece("A")->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(Piece("A")->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(Piece("B")->GetPosition(), vec2(0.0f, 0.0f));
}

// No drag starts while a head still walks: the asked piece's "Allow Drag"
// is switched off until every head stands still.
TEST_F(ChapelTouchTest, NoDragStartsWhileAHeadWalks)
{
    Drag(HeadPath("A"), vec2(100.0f, 0.0f), 4); // A onto C: C walks to (100, 0)
    ASSERT_TRUE(Head("C")->IsMoving());
    const size_t start = Journal().size();
    Drag(HeadPath("B"), vec2(0.0f, 150.0f), 4);
    EXPECT_FALSE(Piece("B")->IsDragEnabled());
    EXPECT_EQ(Piece("B")->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{});
    Seconds(0.5f);
    Drag(HeadPath("B"), vec2(0.0f, 150.0f), 4);
    EXPECT_TRUE(Piece("B")->IsDragEnabled());
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{"pick"});
}

// With "Idiot mode" a head dropped onto its own place takes no more input;
// one dropped elsewhere, or without the mode, stays movable.
TEST_F(ChapelTouchTest, IdiotModeLocksAHeadDroppedOnItsOwnPlace)
{
    struct SCase
    {
        bool idiot;
        float by; // A's drag along x: -100 onto B (A's own place), +100 onto C
        bool locked;
    };
    const SCase cases[] = {{true, -100.0f, true}, {true, 100.0f, false}, {false, -100.0f, false}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const SCase& row = cases[i];
        SCOPED_TRACE(testing::Message() << "Idiot mode " << row.idiot << ", by " << row.by);
        if (i > 0)
        {
            Shutdown();
            Start("chapel.kelmmap");
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::shared_ptr<IProperty> mode = Game()->FindProperty("Idiot mode", "");
        ASSERT_NE(mode, nullptr);
        ASSERT_TRUE(mode->SetValue(row.idiot ? 1.0 : 0.0));
        Drag(HeadPath("A"), vec2(row.by, 0.0f), 4);
        ASSERT_EQ(Piece("A")->GetPosition(), vec2(100.0f + row.by, 0.0f));
        EXPECT_EQ(Piece("A")->GetNoInput(), row.locked);
    }
}
} // namespace ChapelTests

Tarvo::Test::SMinigameRow ChapelRow()
{
    using namespace ChapelTests;
    SMinigameRow row;
    row.name = "Chapel";
    row.scene = "chapel.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Click(HeadPath("A")); },
                 [](MinigameRig& rig) { rig.Click(HeadPath("B")); },
                 [](MinigameRig& rig)
                 {
                     rig.Click(HeadPath("B"));
                     rig.Seconds(0.4f);
                 }};
    // A exchanged with C instead: A walks to C's place.
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Click(HeadPath("C"));
        rig.Seconds(0.4f);
    };
    row.saveIndex = 1;
    // The first move picks head A up (its picture goes onto the pointer): a
    // load puts the head carried at the save back home, its picture shown.
    row.resetAtLoad = {"A#0"};
    row.minigame = kChapel;
    row.skipSeconds = 1.2f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"A", "B", "C"})
        {
            const auto piece = rig.Find<CMinigameObject>(HeadPath(name));
            ASSERT_NE(piece, nullptr) << name;
            const vec2 d = piece->GetPosition() - piece->GetSavedPosition();
            EXPECT_LT(d.x * d.x + d.y * d.y, 25.0f) << name;
        }
    };
    return row;
}
