// The move-tokens puzzle through the rig (tests/fixtures/minigames/
// move_tokens.kelmmap): "Tokens" has slots A, B, C at x 300, 400, 500 linked
// A-B-C, B asking for [1] and C for [2], T1 [1] on A and T2 [2] on B; "Fork"
// has P linked to Q (right of it) and R (below it), token T on P; Q asks
// for T's attributes.
#include "minigames/support/MinigameRig.h"

#include "../../widgets/RecordingSoundManager.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/move_tokens/MoveTokens.h"
#include "scene/Hierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <set>

namespace MoveTokensTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTokens = "Screen.Tokens";
const std::string kFork = "Screen.Fork";

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

void ClickT2AndWait(MinigameRig& rig)
{
    rig.Click(kTokens + ".T2");
    rig.Seconds(0.5f);
}

void DragT1(MinigameRig& rig, float by)
{
    rig.Drag(kTokens + ".T1", vec2(by, 0.0f), 10);
    rig.Seconds(0.5f);
}

class MoveTokensTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("move_tokens.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Tokens"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CMoveTokensMGSlot> Slot(const std::string& name) const
    {
        return Find<CMoveTokensMGSlot>(kTokens + "." + name);
    }
    std::shared_ptr<CMoveTokensMGToken> Token(const std::string& name) const
    {
        return Find<CMoveTokensMGToken>(kTokens + "." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Tokens"); }
    // The frame of the first journal entry with the text (-1: none).
    int FrameOf(const std::string& text) const
    {
        for (const SRigEntry& entry : Journal())
            if (entry.text == text)
                return entry.frame;
        return -1;
    }
    static std::set<int> Gestures(const std::shared_ptr<CMoveTokensMGToken>& token)
    {
        std::set<int> kinds;
        token->GetExpectedGestures(kinds);
        return kinds;
    }
    void ExpectOn(const std::string& token, const std::string& slot)
    {
        EXPECT_EQ(Slot(slot)->GetToken(), Token(token)) << slot << " holds " << token;
        EXPECT_EQ(Token(token)->GetCurrentSlot(), Slot(slot)) << token << " stands on " << slot;
        EXPECT_TRUE(Token(token)->GetGlobalPosition().Equals(Slot(slot)->GetGlobalPosition(), 0.01f))
            << token << " at the place of " << slot;
        EXPECT_FALSE(Token(token)->IsUnderWay()) << token;
    }
};

TEST_F(MoveTokensTest, EnteringPutsEveryTokenOnItsSlot)
{
    ExpectOn("T1", "A");
    ExpectOn("T2", "B");
    EXPECT_EQ(Slot("C")->GetToken(), nullptr);
    EXPECT_FLOAT_EQ(Slot("A")->GetGlobalPosition().x + 100.0f, Slot("B")->GetGlobalPosition().x);
    EXPECT_EQ(Find<CMoveTokensMinigame>(kTokens)->GetSlots().size(), 3u) << "Fork's slots are not Tokens' slots";
    EXPECT_TRUE(Find<CMoveTokensMGSlot>(kFork + ".P")->IsLocked()) << "Fork is not launched";
}

// Only the left button moves a token; a right click fires nothing.
TEST_F(MoveTokensTest, ARightClickMovesNothing)
{
    const size_t before = Journal().size();
    RightClick(kTokens + ".T2");
    Seconds(0.5f);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    ExpectOn("T2", "B");
}

// T1's only link leads to B, which T2 holds: no gesture, and a click moves
// nothing and fires nothing.
TEST_F(MoveTokensTest, ATokenWithoutAFreeLinkTakesNoGestureAndIgnoresAClick)
{
    EXPECT_TRUE(Gestures(Token("T1")).empty());
    EXPECT_EQ(Gestures(Token("T2")), (std::set<int>{CMoveTokensMGToken::kTapGesture, CMoveTokensMGToken::kDragGesture}));
    const size_t before = Journal().size();
    Click(kTokens + ".T1");
    Seconds(0.5f);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    ExpectOn("T1", "A");
    ExpectOn("T2", "B");
}

// At 400 units a second T2 covers the 100 units to C in 16 frames (0.25 s)
// after the click that starts it; B's leaving events, then C's and the
// minigame's placing events.
TEST_F(MoveTokensTest, AClickMovesTheTokenToItsOnlyFreeLinkAtTheSpeed)
{
    const size_t before = Journal().size();
    Click(kTokens + ".T2");
    ASSERT_EQ(Slot("C")->GetToken(), Token("T2")) << "the move is committed at the click";
    EXPECT_EQ(Slot("B")->GetToken(), nullptr);
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"B OnTokenMoved", "B OnBadTokenMoved"}));
    Seconds(0.5f);
    EXPECT_EQ(TagsFrom(before),
              (std::vector<std::string>{"B OnTokenMoved", "B OnBadTokenMoved", "C OnTokenPlaced", "C OnGoodTokenPlaced",
                                        "game OnTokenPlaced", "game OnGoodTokenPlaced"}));
    // 16 steps of 1/64 s, the first in the update of the click's own frame,
    // bring it onto the slot; the update after the last step is the arrival.
    EXPECT_EQ(FrameOf("C OnTokenPlaced") - FrameOf("B OnTokenMoved"), 16) << "0.25 s of 1/64 s frames and one more update";
    ExpectOn("T2", "C");
    EXPECT_EQ(Finishes(), 0);
}

// A left click that comes while T2 is dragged (not yet travelling) toward
// C, its only free link, commits that move as any click does; the drag's
// end then finds the token travelling and changes nothing.
TEST_F(MoveTokensTest, AClickDuringADragCommitsTheMoveToTheOnlyFreeLink)
{
    const std::shared_ptr<CMoveTokensMGToken> t2 = Token("T2");
    SDragGestureEventInfo drag;
    drag.position = t2->GetGlobalPosition();
    t2->DragStart(&drag);
    ASSERT_EQ(t2->GetTargetPlace(), Slot("C"));
    ASSERT_FALSE(t2->IsMoving());
    t2->Click(ClickLeft, t2->GetGlobalPosition());
    EXPECT_TRUE(t2->IsMoving());
    EXPECT_EQ(Slot("C")->GetToken(), t2);
    EXPECT_EQ(Slot("B")->GetToken(), nullptr);
    t2->DragEnd(&drag);
    Seconds(0.5f);
    ExpectOn("T2", "C");
    EXPECT_EQ(Count("tag", "C OnTokenPlaced"), 1);
}

// The slot the token belongs to, set without moving the token.
TEST_F(MoveTokensTest, SetCurrentSlotNamesTheSlotWithoutMovingTheToken)
{
    const std::shared_ptr<CMoveTokensMGToken> t2 = Token("T2");
    const vec2 at = t2->GetGlobalPosition();
    t2->SetCurrentSlot(Slot("B"));
    EXPECT_EQ(t2->GetCurrentSlot(), Slot("B"));
    t2->SetCurrentSlot(Slot("C"));
    EXPECT_EQ(t2->GetCurrentSlot(), Slot("C"));
    EXPECT_TRUE(t2->GetGlobalPosition().Equals(at, 0.01f));
    EXPECT_FALSE(t2->IsUnderWay());
}

struct SReleaseCase
{
    const char* name;
    float by;
    bool completes;
};

class MoveTokensReleaseTest : public MoveTokensTest, public testing::WithParamInterface<SReleaseCase>
{
};

// Released with more than half of the 100 units left T1 goes back to A (and
// A notes the placing, bad: A asks for nothing and T1 carries [1]); with
// half or less it goes on to B, which solves the board.
TEST_P(MoveTokensReleaseTest, ADragGoesOnFromHalfWayAndBackBeforeIt)
{
    const SReleaseCase& test = GetParam();
    ClickT2AndWait(*this);
    const size_t before = Journal().size();
    DragT1(*this, test.by);
    if (test.completes)
    {
        ExpectOn("T1", "B");
        EXPECT_EQ(Slot("A")->GetToken(), nullptr);
        EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
        for (const char* slot : {"A", "B", "C"})
            EXPECT_TRUE(Slot(slot)->IsLocked()) << slot;
        EXPECT_TRUE(Gestures(Token("T2")).empty());
    }
    else
    {
        ExpectOn("T1", "A");
        EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"A OnTokenPlaced", "A OnBadTokenPlaced",
                                                              "game OnTokenPlaced", "game OnBadTokenPlaced"}));
        EXPECT_EQ(Finishes(), 0);
        EXPECT_FALSE(Slot("A")->IsLocked());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTokensReleaseTest,
                         testing::Values(SReleaseCase{"FortyNineUnitsGoBack", 49.0f, false},
                                         SReleaseCase{"FiftyUnitsGoOn", 50.0f, true},
                                         SReleaseCase{"BeyondTheTargetStaysOnIt", 180.0f, true},
                                         SReleaseCase{"BackwardsStaysOnItsSlot", -80.0f, false}),
                         [](const testing::TestParamInfo<SReleaseCase>& info) { return std::string(info.param.name); });

class MoveTokensForkTest : public MoveTokensTest
{
protected:
    void SetUp() override
    {
        Boot("move_tokens.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.ForkPlaque");
        ASSERT_EQ(Count("trigger", "Minigame started Fork"), 1) << testing::PrintToString(Journal());
    }
};

// P's links are Q (right) and R (below), both free: a click moves nothing;
// a drag heads for Q, so one toward R slides nowhere and lands back on P.
TEST_F(MoveTokensForkTest, TwoFreeLinksIgnoreAClickAndADragHeadsForTheFirst)
{
    const auto p = Find<CMoveTokensMGSlot>(kFork + ".P");
    const auto q = Find<CMoveTokensMGSlot>(kFork + ".Q");
    const auto t = Find<CMoveTokensMGToken>(kFork + ".T");
    Click(kFork + ".T");
    Seconds(0.5f);
    EXPECT_EQ(p->GetToken(), t);
    EXPECT_TRUE(t->GetGlobalPosition().Equals(p->GetGlobalPosition(), 0.01f));
    Drag(kFork + ".T", vec2(0.0f, 100.0f), 10);
    Seconds(0.5f);
    EXPECT_EQ(p->GetToken(), t) << "toward R the token has no way to slide";
    EXPECT_TRUE(t->GetGlobalPosition().Equals(p->GetGlobalPosition(), 0.01f));
    Drag(kFork + ".T", vec2(100.0f, 0.0f), 10);
    Seconds(0.5f);
    EXPECT_EQ(q->GetToken(), t);
    EXPECT_EQ(p->GetToken(), nullptr);
    EXPECT_TRUE(t->GetGlobalPosition().Equals(q->GetGlobalPosition(), 0.01f));
}

// A speed that is not above 0 would leave the move under way for ever: the
// move arrives in the next frame, and one error names the minigame.
TEST_F(MoveTokensTest, ASpeedOfZeroArrivesAtOnceWithOneError)
{
    const auto minigame = Find<CMoveTokensMinigame>(kTokens);
    ASSERT_TRUE(SetPropertyValue(*minigame, "Token Speed", 0.0f));
    LogCapture log;
    Click(kTokens + ".T2");
    Frames(1);
    EXPECT_EQ(Count("tag", "C OnTokenPlaced"), 1);
    ExpectOn("T2", "C");
    DragT1(*this, 60.0f);
    ExpectOn("T1", "B");
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(log.Count("\"Token Speed\" is 0"), 1u) << testing::PrintToString(log.Lines());
    for (const std::string& line : log.Lines())
    {
        if (line.find("Token Speed") != std::string::npos)
        {
            EXPECT_NE(line.find("Tokens"), std::string::npos) << "the error names the minigame: " << line;
        }
    }
}

// A skip while T2 travels ends the travel: no placing follows the finish,
// each slot holds its skip token, A is free, and leaving and entering the
// location keeps every token where the skip put it.
TEST_F(MoveTokensTest, ASkipDuringAMoveEndsItAndPlacesTheSolution)
{
    Click(kTokens + ".T2");
    Frames(4);
    ASSERT_TRUE(Token("T2")->IsMoving());
    Skip();
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "C OnTokenPlaced"), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("tag", "game OnTokenPlaced"), 0);
    ExpectOn("T1", "B");
    ExpectOn("T2", "C");
    EXPECT_EQ(Slot("A")->GetToken(), nullptr) << "no two slots hold one token";
    SaveAndReload();
    Frames(2);
    ExpectOn("T1", "B");
    ExpectOn("T2", "C");
    EXPECT_EQ(Slot("A")->GetToken(), nullptr);
}

// A slot's own skip, asked of each slot in turn: B takes its skip token T1
// (from A) at once and silently, T1 stands at B's place but still counts A
// as its slot, and A, which has no skip token, still refers to T1.
TEST_F(MoveTokensTest, ASlotsSkipTakesItsTokenSilentlyAndLeavesTheTokensSlot)
{
    const std::shared_ptr<CMoveTokensMGToken> t1 = Token("T1");
    Slot("A")->PlaceGameSkippedToken();
    EXPECT_EQ(Slot("A")->GetToken(), t1) << "no skip token: the slot keeps its token";
    Slot("B")->PlaceGameSkippedToken();
    EXPECT_EQ(Slot("B")->GetToken(), t1);
    EXPECT_TRUE(t1->GetGlobalPosition().Equals(Slot("B")->GetGlobalPosition(), 0.01f));
    EXPECT_EQ(t1->GetCurrentSlot(), Slot("A")) << "the token's own slot is not the slot's to change";
    EXPECT_FALSE(t1->IsUnderWay());
    EXPECT_EQ(Slot("A")->GetToken(), t1);
    EXPECT_EQ(Count("tag", "B OnTokenMoved"), 0) << "T2 leaves B without events";
    EXPECT_EQ(Count("tag", "B OnTokenPlaced"), 0);
}

// The moved events of a slot whose token changes, step by step on one board
// (B asks for [1]; T1 is [1], T2 [2]): only a token that leaves fires them,
// good when it matched the slot.
TEST_F(MoveTokensTest, ATokenLeavingASlotFiresTheMovedEventsByItsMatch)
{
    struct SStep
    {
        const char* slot;
        const char* token; // "" none
        std::vector<std::string> tags;
    };
    const SStep steps[] = {
        {"B", "T2", {}},
        {"C", "", {}},
        {"B", "", {"B OnTokenMoved", "B OnBadTokenMoved"}},
        {"B", "T1", {}},
        {"B", "T2", {"B OnTokenMoved", "B OnGoodTokenMoved"}},
    };
    for (const SStep& step : steps)
    {
        const size_t before = Journal().size();
        Slot(step.slot)->SetToken(*step.token ? Token(step.token) : nullptr);
        Frames(1);
        EXPECT_EQ(TagsFrom(before), step.tags) << step.slot << " given " << step.token;
        EXPECT_EQ(Slot(step.slot)->GetToken(), *step.token ? Token(step.token) : nullptr);
    }
    Slot("A")->SetToken(nullptr);
    EXPECT_TRUE(Slot("A")->IsSatisfied()) << "a slot asking nothing is satisfied empty";
    EXPECT_FALSE(Slot("C")->IsSatisfied()) << "an empty slot asking [2]";
}

// Each move plays the start sound when it starts and the end sound after the
// minigame's placing events, also a drag that goes back; empty names play
// nothing.
TEST_F(MoveTokensTest, EveryMoveStartsAndEndsWithItsSoundsAndAnEmptyNamePlaysNothing)
{
    const auto minigame = Find<CMoveTokensMinigame>(kTokens);
    ASSERT_TRUE(SetPropertyValue(*minigame, "Token Start Move Sound", std::string("token-start.wav")));
    ASSERT_TRUE(SetPropertyValue(*minigame, "Token End Move Sound", std::string("token-end.wav")));
    const ScopedRecordingSounds recording;
    std::vector<std::string> played;
    recording.recorder->onPlay = [&](const std::string& name)
    {
        if (name.rfind("token-", 0) == 0)
            played.push_back(name + " after " + std::to_string(Count("tag", "game OnTokenPlaced")) + " placings");
    };
    Click(kTokens + ".T2");
    EXPECT_EQ(played, (std::vector<std::string>{"token-start.wav after 0 placings"}));
    Seconds(0.5f);
    DragT1(*this, 30.0f);
    EXPECT_EQ(played, (std::vector<std::string>{"token-start.wav after 0 placings", "token-end.wav after 1 placings",
                                                "token-start.wav after 1 placings", "token-end.wav after 2 placings"}));
    ExpectOn("T1", "A");
    ASSERT_TRUE(SetPropertyValue(*minigame, "Token Start Move Sound", std::string()));
    ASSERT_TRUE(SetPropertyValue(*minigame, "Token End Move Sound", std::string()));
    played.clear();
    const size_t plays = recording.recorder->played.size();
    DragT1(*this, 100.0f);
    ExpectOn("T1", "B");
    EXPECT_TRUE(played.empty()) << testing::PrintToString(played);
    EXPECT_EQ(recording.recorder->played.size(), plays) << testing::PrintToString(recording.recorder->played);
}

// A board that is not launched (Fork) neither finishes, nor skips, nor
// reports a reset: its slots stay locked and its token where it stands.
TEST_F(MoveTokensTest, ABoardNotLaunchedIgnoresFinishSkipAndReset)
{
    const auto fork = Find<CMoveTokensMinigame>(kFork);
    const auto p = Find<CMoveTokensMGSlot>(kFork + ".P");
    const auto q = Find<CMoveTokensMGSlot>(kFork + ".Q");
    const auto t = Find<CMoveTokensMGToken>(kFork + ".T");
    ASSERT_FALSE(fork->IsActive());
    const size_t before = Journal().size();
    fork->FinishGame();
    fork->AutoSolve();
    fork->ResetGame();
    Frames(2);
    EXPECT_FALSE(fork->IsFinished());
    EXPECT_EQ(Count("tag", "Fork finished"), 0);
    EXPECT_EQ(p->GetToken(), t);
    EXPECT_EQ(q->GetToken(), nullptr) << "no skip token placed";
    EXPECT_TRUE(p->IsLocked());
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
}

struct SAttributeCase
{
    std::vector<int32_t> a;
    std::vector<int32_t> b;
    bool equal;
};

TEST(MoveTokensAttributes, ListsMatchInLengthValueAndOrder)
{
    for (const SAttributeCase& test : {SAttributeCase{{}, {}, true}, SAttributeCase{{1, 2}, {1, 2}, true},
                                       SAttributeCase{{1, 2}, {2, 1}, false}, SAttributeCase{{1}, {1, 1}, false},
                                       SAttributeCase{{}, {0}, false}})
        EXPECT_EQ(AttributeListsEqual(test.a, test.b), test.equal) << test.a.size() << " " << test.b.size();
}

// An edit of A's links drops a link to A itself and repeats, and gives every
// linked slot a link back once.
TEST_F(MoveTokensTest, EditedLinksStayTwoWayAndWithoutRepeats)
{
    const auto a = Slot("A");
    const auto b = Slot("B");
    const auto c = Slot("C");
    using Link = reference_ptr<CMoveTokensMGSlot>;
    a->GetLinks() = {Link(a->GetGUID()), Link(c->GetGUID()), Link(b->GetGUID()), Link(c->GetGUID()),
                     Link(a->GetGUID())};
    a->OnPropertyChange(CMoveTokensMGSlot::GetStaticTypeInfo()->FindField("Links", ""));
    const auto guids = [](std::vector<Link>& links)
    {
        std::vector<KELM_GUID> out;
        for (const Link& link : links)
            out.push_back(link.GetGuid());
        return out;
    };
    EXPECT_EQ(guids(a->GetLinks()), (std::vector<KELM_GUID>{c->GetGUID(), b->GetGUID()}));
    EXPECT_EQ(guids(b->GetLinks()), (std::vector<KELM_GUID>{a->GetGUID(), c->GetGUID()})) << "B linked A already";
    EXPECT_EQ(guids(c->GetLinks()), (std::vector<KELM_GUID>{b->GetGUID(), a->GetGUID()}));
}
// Two slots of a hierarchy opened for editing, X at (100, 100) linking Y
// at (100, 200).
const char* const kEditedSlots = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4930:305:0:0:0:0:0:0:0:1:0">
<OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:305:0:0:0:0:0:0:0:2:0">
<OBJECT NAME="Board" CLASSNAME="CMoveTokensMinigame" GUID="4930:305:0:0:0:0:0:0:0:3:0">
<OBJECT NAME="X" CLASSNAME="CMoveTokensMGSlot" GUID="4930:305:0:0:0:0:0:0:0:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">100:100</PROPERTY><PROPERTY NAME="Width">10</PROPERTY>
<PROPERTY NAME="Height">10</PROPERTY><PROPERTY NAME="Links">4930:305:0:0:0:0:0:0:0:5:0</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="Y" CLASSNAME="CMoveTokensMGSlot" GUID="4930:305:0:0:0:0:0:0:0:5:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">100:200</PROPERTY><PROPERTY NAME="Width">10</PROPERTY>
<PROPERTY NAME="Height">10</PROPERTY></SCHEMA></OBJECT>
</OBJECT></OBJECT></OBJECT></HIERARCHY>
)";

struct SLine
{
    vec2 from;
    vec2 to;
    bool green;
};

// In an editor hierarchy a link shows as an arrow: the green shaft 5 units
// to the side, the red head 15 units long; in play nothing is drawn.
TEST_F(MoveTokensTest, AnEditorHierarchyDrawsEachLinkAsAnArrow)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    Slot("B")->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "a slot in play draws no link";

    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(kEditedSlots, kEditedSlots + std::strlen(kEditedSlots));
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto x = std::dynamic_pointer_cast<CMoveTokensMGSlot>(editor->FindObjectByPath("Screen.Board.X"));
    ASSERT_NE(x, nullptr);
    renderer->ClearDebugLines();
    x->UpdateDrawOrder();
    const std::vector<SLine> expected = {{{95.0f, 100.0f}, {95.0f, 200.0f}, true},
                                         {{100.0f, 185.0f}, {95.0f, 200.0f}, false},
                                         {{90.0f, 185.0f}, {95.0f, 200.0f}, false}};
    const std::vector<CGfxRenderer::SDebugLine>& lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE(lines[i].from.Equals(expected[i].from, 1e-3f) && lines[i].to.Equals(expected[i].to, 1e-3f))
            << "line " << i << ": " << lines[i].from.x << "," << lines[i].from.y << " - " << lines[i].to.x << ","
            << lines[i].to.y;
        EXPECT_EQ(lines[i].tint.g, expected[i].green ? 1.0f : 0.0f) << "line " << i;
        EXPECT_EQ(lines[i].tint.r, expected[i].green ? 0.0f : 1.0f) << "line " << i;
    }
    editor->Finalize();
}
} // namespace MoveTokensTests

Tarvo::Test::SMinigameRow MoveTokensRow()
{
    using namespace MoveTokensTests;
    SMinigameRow row;
    row.name = "MoveTokens";
    row.scene = "move_tokens.kelmmap";
    row.solve = {Launch, ClickT2AndWait, [](MinigameRig& rig) { DragT1(rig, 100.0f); }};
    row.wrongMove = [](MinigameRig& rig) { DragT1(rig, 30.0f); };
    row.saveIndex = 2;
    row.minigame = kTokens;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto slot = [&](const char* name) { return rig.Find<CMoveTokensMGSlot>(kTokens + "." + name); };
        EXPECT_EQ(slot("B")->GetToken(), rig.Find<CMoveTokensMGToken>(kTokens + ".T1"));
        EXPECT_EQ(slot("C")->GetToken(), rig.Find<CMoveTokensMGToken>(kTokens + ".T2"));
        EXPECT_EQ(slot("A")->GetToken(), nullptr);
    };
    return row;
}
