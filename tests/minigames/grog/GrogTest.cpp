// The grog puzzle in process: the minigame "Puzzle.Lock" (600 x 400) whose
// "Symbols parent" holds two symbols, "Star" and "Moon", each a mask
// (50, 50, 400 x 100) under a row of pieces P0, P1, ... of 52 x 50, 50 apart
// from (100, 75) (listed last piece first), "Switch delay" 1 and "Fade
// time" 1. The pointer is driven through the pieces' and the minigame's own
// gesture entries, as the input system calls them; a point that falls on no
// piece, mask or the minigame stands for the background.
#include "../PuzzleSceneXml.h"

#include "input/GestureEvents.h"
#include "minigames/grog/Grog.h"
#include "minigames/support/MinigameRig.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "support/ReleasedKeysInput.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace GrogTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr int kStarGuid = 110;
constexpr int kMoonGuid = 130;
constexpr int kLadleGuid = 160;

// Where a path of the tests puts the pointer: a piece by its number, the
// mask, or the background.
constexpr int kOnMask = -1;
constexpr int kOffAll = -2;

vec2 PieceCentre(int order)
{
    return vec2(125.0f + 50.0f * float(order), 100.0f);
}

// A symbol's container starts hidden, as content lays it out: the puzzle
// shows the symbol it puts in play.
std::string GrogSymbol(const char* name, int guid, int pieces, bool hidden = true)
{
    std::string children = PuzzleObject("Mask", "CGrogFocusObject", guid + 1,
                                        {{"Transformation.Position", "50:50"}, {"Width", "400"}, {"Height", "100"}});
    for (int order = pieces - 1; order >= 0; --order)
        children += PuzzleObject("P" + std::to_string(order), "CGrogFocusObject", guid + 2 + order,
                                 {{"Transformation.Position", At(100.0f + 50.0f * float(order), 75.0f)},
                                  {"Width", "52"},
                                  {"Height", "50"},
                                  {"Type", "1"},
                                  {"Order number", std::to_string(order)}});
    return PuzzleObject(name, "CPanel", guid, hidden ? PuzzleProperties{{"Visible", "0"}} : PuzzleProperties{},
                        children);
}

struct SGrogSetup
{
    int pieces = 3;
    int symbolsToGenerate = 2;
    bool ladle = false;
    bool oneSymbol = false;
    bool symbolsHidden = true;
};

std::string GrogBoard(const SGrogSetup& setup)
{
    std::string symbols = GrogSymbol("Star", kStarGuid, setup.pieces, setup.symbolsHidden);
    if (!setup.oneSymbol)
        symbols += GrogSymbol("Moon", kMoonGuid, setup.pieces, setup.symbolsHidden);
    std::string pieces =
        PuzzleObject("Symbols", "CWidget", 100, {}, symbols) +
        PuzzleObject("Highlight", "CScenario", 150, {}, PuzzleObject("Glow", "CTrack", 151, {{"Property", "Tag"}})) +
        NoteEvent("OnFirstSymbolSet", 170, "first") + NoteEvent("OnSymbolComplete", 172, "complete") +
        NoteEvent("OnFinished", 174, "finished");
    if (setup.ladle)
        pieces += PuzzleObject("Ladle", "CGrogLadleObject", kLadleGuid,
                               {{"Transformation.Position", "500:300"}, {"Width", "40"}, {"Height", "40"}},
                               NoteEvent("OnLadleTaken", 180, "taken") + NoteEvent("OnLadlePutDown", 182, "put down"));
    const std::string toGenerate = std::to_string(setup.symbolsToGenerate);
    const std::string ladle = setup.ladle ? MinigameGuid(kLadleGuid) : "";
    return PuzzleScene("CGrogMinigame",
                       {{"Width", "600"},
                        {"Height", "400"},
                        {"Symbols parent", MinigameGuid(100)},
                        {"Symbols to generate", toGenerate},
                        {"Switch delay", "1"},
                        {"Fade time", "1"},
                        {"Highlight scenario", MinigameGuid(150)},
                        {"Ladle", ladle}},
                       pieces);
}

class GrogTest : public PuzzleSceneTest
{
protected:
    void Start(const SGrogSetup& setup = {})
    {
        Load(GrogBoard(setup));
        m_base->LaunchGame();
        Step(1);
    }
    std::shared_ptr<CGrogMinigame> Grog() const { return Find<CGrogMinigame>("Puzzle.Lock"); }
    // The name of the symbol in play ("Star" or "Moon"), empty for none.
    std::string ActiveName() const
    {
        const int active = Grog()->GetActiveSymbol();
        if (active < 0)
            return "";
        return Grog()->GetSymbols()[size_t(active)].front().lock()->GetParentObject()->GetName();
    }
    std::shared_ptr<CGrogFocusObject> Focus(const std::string& symbol, const std::string& name) const
    {
        return Find<CGrogFocusObject>("Puzzle.Lock.Symbols." + symbol + "." + name);
    }
    std::shared_ptr<CGrogFocusObject> Piece(int order) const
    {
        return Focus(ActiveName(), "P" + std::to_string(order));
    }
    // '1' for each lit piece of the symbol in play, in order.
    std::string Lit(int pieces) const
    {
        std::string lit;
        for (int order = 0; order < pieces; ++order)
            lit += Piece(order)->IsPieceActive() ? '1' : '0';
        return lit;
    }
    std::string HighlightTarget() const
    {
        const std::shared_ptr<IHierarchyObject> target = Find<CTrack>("Puzzle.Lock.Highlight.Glow")->GetTarget();
        return target ? target->GetName() : "";
    }
    vec2 PointOf(int where) const
    {
        if (where == kOnMask)
            return vec2(75.0f, 100.0f);
        if (where == kOffAll)
            return vec2(300.0f, 300.0f);
        return PieceCentre(where);
    }
    // A drag pressed on the first stop, through the others (a frame each),
    // released at the last one when asked.
    void Trace(const std::vector<int>& stops, bool release = true)
    {
        const std::shared_ptr<CWidget> pressed =
            stops.front() >= 0 ? std::static_pointer_cast<CWidget>(Piece(stops.front())) : Grog();
        SDragGestureEventInfo drag;
        drag.position = PointOf(stops.front());
        drag.state = 3;
        pressed->HandleDragStart(&drag);
        for (const int stop : stops)
        {
            drag.state = 4;
            drag.position = PointOf(stop);
            pressed->HandleDragUpdate(&drag);
            Step(1);
        }
        if (!release)
            return;
        drag.state = 5;
        pressed->HandleDragEnd(&drag);
        Step(1);
    }
};

TEST_F(GrogTest, EachChildOfTheParentIsASymbolSortedByOrderNumber)
{
    Start({.pieces = 4});
    ASSERT_EQ(Grog()->GetSymbols().size(), 2u);
    for (const CGrogMinigame::Symbol& symbol : Grog()->GetSymbols())
    {
        std::vector<std::string> names;
        for (const std::weak_ptr<CGrogFocusObject>& entry : symbol)
            names.push_back(entry.lock()->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"Mask", "P0", "P1", "P2", "P3"}));
    }
    // Loaded again (as a restored game is), the list is rebuilt, not doubled.
    Grog()->OnLoad();
    EXPECT_EQ(Grog()->GetSymbols().size(), 2u);
    EXPECT_EQ(Grog()->GetSymbols().front().size(), 5u);
}

// The start shows the container of the symbol it puts in play, at alpha 0
// (a container tints no piece unless it forces its colour), and leaves the
// other symbols' containers as the content set them.
TEST_F(GrogTest, AFreshStartShowsTheSymbolInPlayWithEveryPieceDark)
{
    for (const bool hidden : {true, false})
    {
        SCOPED_TRACE(hidden ? "symbols laid out hidden" : "symbols laid out shown");
        SGrogSetup setup;
        setup.symbolsHidden = hidden;
        Start(setup);
        const std::string active = ActiveName();
        ASSERT_FALSE(active.empty());
        const std::string other = active == "Star" ? "Moon" : "Star";
        EXPECT_TRUE(Find<CWidget>("Puzzle.Lock.Symbols." + active)->IsVisible());
        EXPECT_EQ(Find<CWidget>("Puzzle.Lock.Symbols." + other)->IsVisible(), !hidden);
        EXPECT_FLOAT_EQ(Find<CWidget>("Puzzle.Lock.Symbols." + active)->GetColor().a, 0.0f);
        EXPECT_EQ(Lit(3), "000");
        EXPECT_TRUE(Piece(0)->IsVisible());
        EXPECT_FLOAT_EQ(Piece(0)->GetColor().a, 0.0f);
        EXPECT_FLOAT_EQ(Focus(active, "Mask")->GetGlobalColor().a, 1.0f);
        EXPECT_EQ(HighlightTarget(), "P0");
    }
}

// A focus object's own data and its guarded enter: a mask laid out without
// "Order number" or "Type" keeps -1 and "MASK"; lighting or darkening a piece
// content hid shows it; a piece entered twice while it is lit would start the
// attempt over, so a second SetFocused(true) must fire nothing.
TEST_F(GrogTest, AFocusObjectsDataAndItsGuardedEnter)
{
    Start();
    const std::shared_ptr<CGrogFocusObject> mask = Focus(ActiveName(), "Mask");
    EXPECT_EQ(mask->GetOrderNumber(), -1);
    EXPECT_EQ(mask->GetFocusType(), 0);
    EXPECT_FALSE(mask->IsPieceActive());
    EXPECT_FALSE(mask->IsFocused());

    const std::shared_ptr<CGrogFocusObject> last = Piece(2);
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active ? "lit" : "dark");
        last->SetVisible(false);
        last->SetPieceActive(active);
        EXPECT_TRUE(last->IsVisible());
        EXPECT_FLOAT_EQ(last->GetColor().a, active ? 1.0f : 0.0f);
        EXPECT_EQ(last->IsPieceActive(), active);
    }
    last->SetPieceActive(false);

    Piece(0)->SetFocused(true);
    Piece(1)->SetFocused(true);
    ASSERT_EQ(Lit(3), "110");
    Piece(1)->SetFocused(true);
    EXPECT_EQ(Lit(3), "110") << "the second enter was fired";
    Piece(1)->SetFocused(false);
    Piece(1)->SetFocused(true);
    EXPECT_EQ(Lit(3), "000") << "entering a lit piece again starts over";
}

// Two symbols, "Switch delay" 1 and "Fade time" 1: the phases come strictly
// after 1 s, 2 s and 3 s, counted from the last piece.
TEST_F(GrogTest, TracingOneSymbolWaitsFadesAndBringsTheOtherThenTheSecondFinishes)
{
    const LogCapture log;
    Start();
    const std::string first = ActiveName();
    Trace({0, 1, 2}, false);
    EXPECT_EQ(Lit(3), "111");
    EXPECT_EQ(log.Count("note: first"), 1u);
    ASSERT_EQ(Grog()->GetState(), EGrogState::SymbolCompleted);
    const struct
    {
        int frames; // from the completion on, in 1/64 s
        EGrogState state;
    } phases[] = {{64, EGrogState::SymbolCompleted}, {65, EGrogState::FadingOut}, {128, EGrogState::FadingOut},
                  {129, EGrogState::FadingIn},       {192, EGrogState::FadingIn}, {193, EGrogState::Tracing}};
    int played = 1; // the trace's last frame
    for (const auto& phase : phases)
    {
        Step(phase.frames - played);
        played = phase.frames;
        EXPECT_EQ(Grog()->GetState(), phase.state) << "after " << phase.frames << " frames";
        const bool switched = phase.frames >= 129;
        EXPECT_EQ(log.Count("note: complete"), switched ? 1u : 0u) << "after " << phase.frames << " frames";
        EXPECT_EQ(ActiveName() != first, switched) << "after " << phase.frames << " frames";
    }
    EXPECT_EQ(Grog()->GetCompleted(), 1);
    EXPECT_FALSE(Focus(first, "Mask")->IsVisible()) << "the traced symbol faded out";
    EXPECT_FLOAT_EQ(Focus(ActiveName(), "Mask")->GetColor().a, 1.0f) << "the next symbol faded in";
    Trace({0, 1, 2}, false);
    EXPECT_EQ(Grog()->GetState(), EGrogState::SymbolCompleted);
    Step(127);
    EXPECT_FALSE(m_base->IsFinished()) << "not before the end of the fade-out";
    Step(1);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("note: complete"), 1u) << "the last symbol ends in the finish";
    EXPECT_EQ(log.Count("note: finished"), 1u);
    EXPECT_EQ(Grog()->GetActiveSymbol(), -1);
    Step(1);
    EXPECT_EQ(FinishReports(*m_project, false), 1) << "a game finished by play is reported solved";
}

// A stored "completed" of the largest int: the next traced symbol finishes
// the game at the end of its fade-out, and the count stays there.
TEST_F(GrogTest, ASymbolTracedWithAStoredCountOfTheLargestIntFinishes)
{
    Start();
    ASSERT_TRUE(SetPropertyValue(*Grog(), "completed", std::numeric_limits<int>::max()));
    Trace({0, 1, 2}, false);
    ASSERT_EQ(Grog()->GetState(), EGrogState::SymbolCompleted);
    Step(128);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Grog()->GetCompleted(), std::numeric_limits<int>::max());
}

TEST_F(GrogTest, PiecesEnteredWhileACompletedSymbolWaitsAreIgnored)
{
    Start({.pieces = 3, .symbolsToGenerate = 2, .ladle = false, .oneSymbol = true});
    Trace({0, 1, 2}, false);
    Trace({0});
    EXPECT_EQ(Lit(3), "111");
    Step(64 * 3 + 8);
    EXPECT_EQ(ActiveName(), "Star") << "one symbol comes back after itself";
    EXPECT_EQ(Lit(3), "000");
}

struct SResetCase
{
    const char* name;
    std::vector<int> stops;
    const char* lit;
    const char* highlight;
    size_t firsts;
};

class GrogResetTest : public GrogTest, public testing::WithParamInterface<SResetCase>
{
};

TEST_P(GrogResetTest, AnAttemptOutOfOrderStartsOverFromPieceZero)
{
    const LogCapture log;
    Start({.pieces = 4});
    Trace(GetParam().stops, false);
    EXPECT_EQ(Lit(4), GetParam().lit);
    EXPECT_EQ(HighlightTarget(), GetParam().highlight);
    EXPECT_EQ(log.Count("note: first"), GetParam().firsts);
    EXPECT_EQ(Grog()->GetState(), EGrogState::Tracing);
}

INSTANTIATE_TEST_SUITE_P(Paths, GrogResetTest,
                         testing::Values(SResetCase{"InOrder", {0, 1, 2}, "1110", "P3", 1},
                                         SResetCase{"ZeroThenTwo", {0, 2}, "0000", "P0", 1},
                                         SResetCase{"OneFirst", {1}, "0000", "P0", 0},
                                         SResetCase{"StepBackFromTwoToOne", {0, 1, 2, 1}, "0000", "P0", 1},
                                         SResetCase{"DetourOverTheMask", {0, 1, kOnMask, 2}, "0000", "P0", 1},
                                         SResetCase{"OffEveryFocusObject", {0, 1, kOffAll}, "0000", "P0", 1},
                                         SResetCase{"ZeroAgainRelightsIt", {0, 1, kOffAll, 0}, "1000", "P1", 2}),
                         [](const testing::TestParamInfo<SResetCase>& info) { return info.param.name; });

TEST_F(GrogTest, TheEndOfAPointerDragResetsTheAttempt)
{
    Start({.pieces = 4});
    Trace({0, 1});
    EXPECT_EQ(Lit(4), "0000");
    EXPECT_EQ(HighlightTarget(), "P0");
}

// P1 renumbered 5: piece 2's predecessor number has no piece.
TEST_F(GrogTest, APredecessorNumberWithoutAPieceCountsAsDark)
{
    Start({.pieces = 4});
    ASSERT_TRUE(SetPropertyValue(*Piece(1), "Order number", 5));
    Grog()->BuildSymbols();
    Trace({0}, false);
    ASSERT_TRUE(Piece(0)->IsPieceActive());
    Trace({2}, false);
    EXPECT_FALSE(Piece(2)->IsPieceActive());
    EXPECT_FALSE(Piece(0)->IsPieceActive()) << "the attempt starts over";
    EXPECT_EQ(HighlightTarget(), "P0");
}

struct SGenerateCase
{
    const char* name;
    int symbolsToGenerate;
    size_t errors;
};

class GrogGenerateTest : public GrogTest, public testing::WithParamInterface<SGenerateCase>
{
};

// Below 1 the game would never finish by play; it counts as 1.
TEST_P(GrogGenerateTest, SymbolsToGenerateBelowOneCountsAsOne)
{
    const LogCapture log;
    Start({.pieces = 3, .symbolsToGenerate = GetParam().symbolsToGenerate});
    size_t errors = 0;
    for (const std::string& line : log.Lines())
        if (line.find(":E:") != std::string::npos && line.find("Symbols to generate") != std::string::npos &&
            line.find("Lock") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, GetParam().errors);
    EXPECT_EQ(Grog()->GetSymbolsToGenerate(), 1);
    Trace({0, 1, 2}, false);
    Step(129);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("note: complete"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Counts, GrogGenerateTest,
                         testing::Values(SGenerateCase{"One", 1, 0}, SGenerateCase{"Zero", 0, 1},
                                         SGenerateCase{"Negative", -3, 1}),
                         [](const testing::TestParamInfo<SGenerateCase>& info) { return info.param.name; });

TEST_F(GrogTest, ASaveMidSymbolKeepsTheLitPiecesAndTheTraceGoesOn)
{
    Start({.pieces = 4});
    Trace({0, 1, 2}, false);
    const std::string active = ActiveName();
    SaveAndReload();
    ASSERT_NE(Grog(), nullptr);
    EXPECT_EQ(ActiveName(), active);
    EXPECT_EQ(Lit(4), "1110");
    Trace({3}, false);
    EXPECT_EQ(Lit(4), "1111");
    EXPECT_EQ(Grog()->GetState(), EGrogState::SymbolCompleted);
}

TEST_F(GrogTest, ASkipHidesTheSymbolInPlayAndKeepsTheCount)
{
    const LogCapture log;
    Start();
    const std::string active = ActiveName();
    m_base->InvokeSkip();
    Step(1);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Grog()->GetActiveSymbol(), -1);
    EXPECT_EQ(Grog()->GetCompleted(), 0);
    EXPECT_FALSE(Find<CWidget>("Puzzle.Lock.Symbols." + active)->IsVisible());
    EXPECT_EQ(log.Count("note: finished"), 1u);
    EXPECT_EQ(FinishReports(*m_project, true), 1);
}

// The automatic play-through's steps (reason 8) finish an active game with
// no solved game for the achievements; other reasons leave it to play.
TEST_F(GrogTest, ThePlayThroughsFastForwardFinishesWithoutAnAchievement)
{
    Start();
    m_scene->FastForward(1);
    EXPECT_FALSE(m_base->IsFinished());
    m_scene->FastForward(8);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Grog()->GetActiveSymbol(), -1);
    Step(1);
    EXPECT_EQ(FinishReports(*m_project, false) + FinishReports(*m_project, true), 0);
}

// ---- The ladle

class GrogLadleTest : public GrogTest
{
protected:
    std::shared_ptr<CGrogLadleObject> Ladle() const { return Find<CGrogLadleObject>("Puzzle.Lock.Ladle"); }
    // The ladle dragged over the stops, each reported as the object under it
    // (as the input system reports it), then released there.
    void Carry(const std::vector<int>& stops, bool release = true)
    {
        const std::shared_ptr<CGrogLadleObject> ladle = Ladle();
        SDragGestureEventInfo drag;
        drag.position = ladle->GetGlobalPosition();
        drag.state = 3;
        ladle->HandleDragStart(&drag);
        for (const int stop : stops)
        {
            drag.state = 4;
            drag.position = PointOf(stop);
            drag.overTarget = stop >= 0         ? std::static_pointer_cast<CWidget>(Piece(stop))
                              : stop == kOnMask ? std::static_pointer_cast<CWidget>(Focus(ActiveName(), "Mask"))
                                                : nullptr;
            ladle->HandleDragUpdate(&drag);
            Step(1);
        }
        if (!release)
            return;
        drag.state = 5;
        ladle->HandleDragEnd(&drag);
    }
};

TEST_F(GrogLadleTest, AClickTakesTheLadleAndADragOfItTracesThePieces)
{
    const LogCapture log;
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    std::set<int> kinds;
    Grog()->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds.count(EGestureType::Drag), 0u) << "with a ladle the minigame takes no drag";
    EXPECT_FALSE(Ladle()->IsDragEnabled());
    Ladle()->Click(ClickLeft, Ladle()->GetGlobalPosition());
    EXPECT_TRUE(Ladle()->IsTaken());
    EXPECT_TRUE(Ladle()->IsDragEnabled());
    Carry({0, 1, 2}, false);
    EXPECT_EQ(Lit(4), "1110");
    EXPECT_EQ(log.Count("note: first"), 1u);
}

// Released anywhere, it flies back to where the drag began in 0.33 s and the
// attempt starts over.
TEST_F(GrogLadleTest, TheReleaseFliesTheLadleHomeAndResets)
{
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    const vec2 home = Ladle()->GetPosition();
    Ladle()->Click(ClickLeft, Ladle()->GetGlobalPosition());
    Carry({0, 1});
    EXPECT_EQ(Lit(4), "0000");
    EXPECT_EQ(HighlightTarget(), "P0");
    EXPECT_NE(Ladle()->GetPosition(), home);
    Step(21); // 0.328 s
    EXPECT_TRUE(Ladle()->IsFlying());
    Step(1); // 0.344 s
    EXPECT_FALSE(Ladle()->IsFlying());
    EXPECT_EQ(Ladle()->GetPosition(), home);
    EXPECT_TRUE(Ladle()->IsTaken()) << "a release does not put the ladle down";
}

TEST_F(GrogLadleTest, ASecondClickPutsTheLadleDownAndResets)
{
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    Ladle()->Click(ClickLeft, Ladle()->GetGlobalPosition());
    Carry({0, 1}, false);
    ASSERT_EQ(Lit(4), "1100");
    Ladle()->Click(ClickRight, Ladle()->GetGlobalPosition());
    EXPECT_TRUE(Ladle()->IsTaken()) << "only the left button or a tap";
    Ladle()->Click(ClickLeft, Ladle()->GetGlobalPosition());
    EXPECT_FALSE(Ladle()->IsTaken());
    EXPECT_FALSE(Ladle()->IsDragEnabled());
    EXPECT_EQ(Lit(4), "0000");
}

TEST_F(GrogLadleTest, LeavingEveryFocusObjectResetsAndAGrabRefusesThePutDown)
{
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    Ladle()->TakeUp();
    Carry({0, 1, kOffAll}, false);
    EXPECT_EQ(Lit(4), "0000");
    SGrabGestureEventInfo grab;
    Ladle()->HandleGrabStart(&grab);
    Ladle()->PutDown();
    EXPECT_TRUE(Ladle()->IsTaken());
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_TRUE(Ladle()->IsTaken()) << "a skip during a grab leaves the ladle taken";
}

TEST_F(GrogLadleTest, ASkipPutsATakenLadleDown)
{
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    Ladle()->TakeUp();
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(Ladle()->IsTaken());
}

// What a taken ladle meets while the player has traced two pieces with it
// (the drag still held): the right button released, the location left, or
// the ladle carried off every focus object.
enum class ELadleMeets
{
    RightButtonReleased,
    LocationLeft,
    CarriedOffEveryFocusObject,
};

struct SLadleCase
{
    const char* name;
    ELadleMeets meets;
    bool overrideClick;
    bool cancelOutOfBounds;
    bool staysTaken;
    const char* lit;
};

class GrogLadleMeetsTest : public GrogLadleTest, public testing::WithParamInterface<SLadleCase>
{
};

TEST_P(GrogLadleMeetsTest, TheTakenLadleAndTheAttempt)
{
    const SLadleCase& c = GetParam();
    Start({.pieces = 4, .symbolsToGenerate = 1, .ladle = true});
    const auto input = std::make_shared<CReleasedKeysInput>();
    CKelm::GetServiceSlots().input = input;
    ASSERT_TRUE(Ladle()->FindProperty("Override OnClick behavior", "")->SetFromString(c.overrideClick ? "1" : "0"));
    ASSERT_TRUE(Ladle()->FindProperty("Cancel when out of bounds", "")->SetFromString(c.cancelOutOfBounds ? "1" : "0"));
    if (c.meets == ELadleMeets::LocationLeft)
        m_scene->EnterLocation();
    const LogCapture log;
    Ladle()->TakeUp();
    ASSERT_EQ(log.Count("note: taken"), 1u);
    Carry({0, 1}, false);
    ASSERT_EQ(Lit(4), "1100");
    switch (c.meets)
    {
    case ELadleMeets::RightButtonReleased:
        input->released = {CBaseMinigame::kRightButton};
        Step(1);
        input->released.clear();
        break;
    case ELadleMeets::LocationLeft:
        m_scene->LeaveLocation();
        break;
    case ELadleMeets::CarriedOffEveryFocusObject:
        Carry({kOffAll}, false);
        break;
    }
    EXPECT_EQ(Ladle()->IsTaken(), c.staysTaken);
    EXPECT_EQ(log.Count("note: put down"), c.staysTaken ? 0u : 1u);
    EXPECT_EQ(Lit(4), c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrogLadleMeetsTest,
    testing::Values(SLadleCase{"TheRightButtonPutsItDown", ELadleMeets::RightButtonReleased, false, true, false,
                               "0000"},
                    SLadleCase{"NotWithClicksOverridden", ELadleMeets::RightButtonReleased, true, true, true, "1100"},
                    SLadleCase{"LeavingResetsAndKeepsItTaken", ELadleMeets::LocationLeft, false, false, true, "0000"},
                    SLadleCase{"OffThePathResets", ELadleMeets::CarriedOffEveryFocusObject, false, true, true, "0000"},
                    SLadleCase{"OffThePathKeepsThePiecesWithoutCancel", ELadleMeets::CarriedOffEveryFocusObject, false,
                               false, true, "1100"}),
    [](const testing::TestParamInfo<SLadleCase>& info) { return info.param.name; });

TEST_F(GrogLadleTest, ALadleOutsideAGrogMinigameCannotCancelAndSaysSo)
{
    Load(PuzzleScene("CGrogMinigame", {{"Width", "100"}, {"Height", "100"}}, "",
                     PuzzleObject("Stray", "CGrogLadleObject", 190, {{"Width", "20"}, {"Height", "20"}})));
    const auto stray = Find<CGrogLadleObject>("Stray");
    ASSERT_NE(stray, nullptr);
    const LogCapture log;
    stray->CancelAttempt(true);
    EXPECT_EQ(log.Count("Can't find a reference to Minigame Object!"), 1u);
    stray->CancelAttempt(false);
    EXPECT_EQ(log.Count("Can't find a reference to Minigame Object!"), 1u);
}
// ---- The ladle carried by a real mouse (the rig's input path): taken by a
// click, pressed and dragged to the right so that its top-left corner runs
// along the row of pieces, released; grog_ladle.kelmmap.
struct SCarryCase
{
    const char* name;
    float by; // how far to the right the ladle is dragged
    bool finishes;
};

class GrogLadleRigTest : public MinigameRig, public testing::WithParamInterface<SCarryCase>
{
};

TEST_P(GrogLadleRigTest, TheMouseCarriesTheLadleOverThePiecesAndItFliesHome)
{
    Boot("grog_ladle.kelmmap", 1);
    Click("Screen.Plaque");
    const auto ladle = Find<CGrogLadleObject>("Screen.Grog.Ladle");
    ASSERT_TRUE(ladle);
    Click("Screen.Grog.Ladle");
    ASSERT_TRUE(ladle->IsTaken());
    const vec2 home = ladle->GetPosition();
    Drag("Screen.Grog.Ladle", vec2(GetParam().by, 0.0f), 12);
    EXPECT_EQ(Count("tag", "first piece"), 1) << testing::PrintToString(Journal());
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Grog"), GetParam().finishes ? 1 : 0);
    EXPECT_EQ(ladle->GetPosition(), home);
    for (const char* piece : {"P0", "P1", "P2"})
    {
        const auto object = Find<CGrogFocusObject>(std::string("Screen.Grog.Symbols.Star.") + piece);
        ASSERT_TRUE(object) << piece;
        if (!GetParam().finishes)
        {
            EXPECT_FALSE(object->IsPieceActive()) << piece << ": the release starts over";
        }
    }
}

// A dialog opening over the minigame (the in-game menu) with the ladle taken:
// the ladle is put aside, the pointer itself again, so that the menu takes
// the clicks; once the game goes on (the menu closed, or its Quit and the main
// menu's Continue, or a window's close and a Continue) the player holds the
// ladle again, without a new "OnLadleTaken", and its drag finishes the symbol.
class GrogLadleDialogTest : public MinigameRig
{
};

TEST_F(GrogLadleDialogTest, ALadleTakenWhenADialogOpensIsInHandAgainOnceTheGameGoesOn)
{
    struct SRoad
    {
        const char* name;
        void (MinigameRig::*goOn)();
        bool dialog;
    };
    for (const SRoad road :
         {SRoad{"the menu closed", nullptr, true}, SRoad{"quit", &MinigameRig::QuitAndContinue, true},
          SRoad{"a window's close", &MinigameRig::CloseAndContinue, false}})
    {
        SCOPED_TRACE(road.name);
        Shutdown();
        StartNewGame();
        // The ladle shows as the pointer when taken, and its taking is noted.
        EditFixture(
            [](std::string& text)
            {
                const std::string texture = "<PROPERTY NAME=\"Texture Name\">ladle.png</PROPERTY>";
                const size_t at = text.find(texture);
                ASSERT_NE(at, std::string::npos);
                text.insert(at + texture.size(), "<PROPERTY NAME=\"Cursor texture\">ladle.png</PROPERTY>");
                const size_t schemaEnd = text.find("</SCHEMA>", at) + std::string("</SCHEMA>").size();
                text.insert(schemaEnd, "<OBJECT NAME=\"OnLadleTaken\" CLASSNAME=\"CHierarchyObject\" "
                                       "GUID=\"4900:330:0:0:0:0:0:0:1:41:0\"><OBJECT NAME=\"Note\" "
                                       "CLASSNAME=\"CRigRecordAction\" GUID=\"4900:330:0:0:0:0:0:0:1:42:0\">"
                                       "<SCHEMA><PROPERTY NAME=\"Tag\">ladle taken</PROPERTY></SCHEMA></OBJECT>"
                                       "</OBJECT>");
            });
        Boot("grog_ladle.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Click("Screen.Plaque");
        Click("Screen.Grog.Ladle");
        ASSERT_TRUE(Find<CGrogLadleObject>("Screen.Grog.Ladle")->IsTaken());
        ASSERT_TRUE(Find<CGrogMinigame>("Screen.Grog")->HasCustomCursor());
        const int taken = Count("tag", "ladle taken");
        EXPECT_EQ(taken, 1);
        if (road.dialog)
        {
            Find<CGrogMinigame>("Screen.Grog")->OnOpenDialog();
            const auto ladle = Find<CGrogLadleObject>("Screen.Grog.Ladle");
            EXPECT_FALSE(ladle->IsTaken());
            EXPECT_TRUE(ladle->IsPutAside());
            EXPECT_FALSE(ladle->IsDragEnabled());
            EXPECT_FALSE(Find<CGrogMinigame>("Screen.Grog")->HasCustomCursor()) << "the pointer is itself again";
        }
        if (road.goOn)
        {
            (this->*road.goOn)();
            ASSERT_FALSE(HasFatalFailure());
        }
        Frames(2);
        const auto ladle = Find<CGrogLadleObject>("Screen.Grog.Ladle");
        ASSERT_TRUE(ladle);
        EXPECT_TRUE(ladle->IsTaken());
        EXPECT_FALSE(ladle->IsPutAside());
        EXPECT_TRUE(ladle->IsDragEnabled());
        EXPECT_TRUE(Find<CGrogMinigame>("Screen.Grog")->HasCustomCursor()) << "the ladle is the pointer";
        EXPECT_EQ(Count("tag", "ladle taken"), taken) << "taken up again, not taken anew";
        Drag("Screen.Grog.Ladle", vec2(150.0f, 0.0f), 12);
        Seconds(0.5f);
        EXPECT_EQ(Count("trigger", "Minigame finished Grog"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Carries, GrogLadleRigTest,
                         testing::Values(SCarryCase{"OverAllThree", 150.0f, true},
                                         SCarryCase{"OneShort", 100.0f, false}),
                         [](const testing::TestParamInfo<SCarryCase>& info) { return info.param.name; });
} // namespace GrogTests

// The standard table's row: launched by the plaque, one symbol of three
// pieces traced by a real mouse drag from P0 over P1 to P2; the finish comes
// at the end of the 0.1 s fade-out after the 0.1 s wait.
Tarvo::Test::SMinigameRow GrogRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "Grog";
    row.scene = "grog.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     rig.Drag("Screen.Grog.Symbols.Star.P0", vec2(100.0f, 0.0f), 8);
                     rig.Seconds(0.5f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Drag("Screen.Grog.Symbols.Star.P0", vec2(50.0f, 0.0f), 4);
        rig.Seconds(0.5f);
    };
    row.saveIndex = 1;
    row.minigame = "Screen.Grog";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto grog = rig.Find<CGrogMinigame>("Screen.Grog");
        ASSERT_TRUE(grog);
        EXPECT_EQ(grog->GetActiveSymbol(), -1);
        EXPECT_FALSE(rig.Find<CWidget>("Screen.Grog.Symbols.Star")->IsVisible());
    };
    return row;
}
