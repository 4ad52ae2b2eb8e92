// The memory gate (tests/fixtures/minigames/memo_gate.kelmmap) through the
// rig: the deal and "GemsReady", the release, drops on the gems' own and on
// foreign sockets, "check", commands lost while a script runs, a save after
// the release, and its row of the standard table.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "input/GestureEvents.h"
#include "minigames/memo_gate/MemoGate.h"
#include "reflection/Property.h"
#include "reflection/ValueImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include "../../widgets/RecordingSoundManager.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace MemoGateTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kGate = "Screen.Gate";
const std::string kSockets = "Screen.Gate.Sockets.";
const std::string kFinished = "Minigame finished Gate";

// The frame of the first journal entry with the kind and text; -1 when none.
int FirstFrameOf(const MinigameRig& rig, const std::string& kind, const std::string& text)
{
    for (const SRigEntry& entry : rig.Journal())
        if (entry.kind == kind && entry.text == text)
            return entry.frame;
    return -1;
}

std::shared_ptr<CMemoGateMinigame> GateOf(const MinigameRig& rig)
{
    return rig.Find<CMemoGateMinigame>(kGate);
}

// The gem is dragged from where it lies onto the socket.
void DragGemOnto(MinigameRig& rig, int gem, const std::shared_ptr<CWidget>& socket)
{
    const auto gate = GateOf(rig);
    ASSERT_NE(gate, nullptr);
    const std::vector<std::shared_ptr<CMemoGem>> gems = gate->GetGems();
    ASSERT_LT(static_cast<size_t>(gem), gems.size());
    ASSERT_NE(socket, nullptr);
    const vec2 from = rig.ScreenCentreOf(gems[gem]);
    const vec2 to = rig.ScreenCentreOf(socket);
    rig.Drag(kSockets + gems[gem]->GetName(), vec2(to.x - from.x, to.y - from.y), 8);
}

void DragGemHome(MinigameRig& rig, int gem)
{
    const auto gate = GateOf(rig);
    ASSERT_NE(gate, nullptr);
    ASSERT_LT(static_cast<size_t>(gem), gate->GetGems().size());
    DragGemOnto(rig, gem, gate->GetGems()[gem]->GetHomeSocket());
}

void Release(MinigameRig& rig)
{
    // A show script still queued (a deal after a load) would drop the value.
    rig.Frames(1);
    ASSERT_TRUE(rig.Send(kGate, "release"));
    // The gems fall and come to rest on the bottom edge.
    rig.Seconds(4.0f);
}

class MemoGateTest : public MinigameRig
{
protected:
    void Launch(uint32_t seed = 5)
    {
        Boot("memo_gate.kelmmap", seed);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Gate"), 1) << testing::PrintToString(Journal());
        Frames(1);
    }
    std::shared_ptr<CMemoGateMinigame> Gate() const { return GateOf(*this); }
};

// Three sockets and "Num Of Gems" 5: three gems, each on its own socket (a
// different one each), without input or physics until the release; the
// sockets count no gem; "GemsReady" fires once, in the update after the start.
TEST_F(MemoGateTest, TheDealPutsOneGemOnEachSocketAndTellsTheContent)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    EXPECT_EQ(Gate()->GetSlots().size(), 3u);
    std::set<std::shared_ptr<CWidget>> targets;
    for (const auto& gem : gems)
    {
        const auto slot = gem->GetHomeSocket();
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(Gate()->IsGemSlot(gem));
        EXPECT_TRUE(Gate()->IsGemSlot(slot));
        EXPECT_NEAR(gem->GetGlobalPosition().x, slot->GetGlobalPosition().x, 1e-3);
        EXPECT_NEAR(gem->GetGlobalPosition().y, slot->GetGlobalPosition().y, 1e-3);
        EXPECT_FLOAT_EQ(gem->GetWidth(), 60.0f);
        EXPECT_FALSE(gem->AcceptsInput());
        EXPECT_FALSE(gem->IsPhysicsActive());
        targets.insert(slot);
    }
    EXPECT_EQ(targets.size(), 3u);
    EXPECT_EQ(Count("tag", "gems ready"), 1);
    const int started = FirstFrameOf(*this, "trigger", "Minigame started Gate");
    const int ready = FirstFrameOf(*this, "tag", "gems ready");
    EXPECT_GE(ready, started);
    EXPECT_LE(ready, started + 1);
}

// "release": every gem takes input, runs its physics and falls off its
// socket; a second release pushes again and still finishes nothing.
TEST_F(MemoGateTest, ReleasedGemsTakeInputAndFall)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    std::vector<vec2> before;
    for (const auto& gem : Gate()->GetGems())
        before.push_back(gem->GetGlobalPosition());
    ASSERT_TRUE(Send(kGate, "release"));
    Seconds(0.25f);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), before.size());
    for (size_t i = 0; i < gems.size(); ++i)
    {
        EXPECT_TRUE(gems[i]->AcceptsInput());
        EXPECT_TRUE(gems[i]->IsPhysicsActive());
        EXPECT_GT(gems[i]->GetGlobalPosition().y, before[i].y + 20.0f) << i;
    }
    Seconds(4.0f);
    for (const auto& gem : gems)
        EXPECT_LE(gem->GetGlobalPosition().y, 640.0f);
    EXPECT_EQ(Count("trigger", kFinished), 0);
}

// A falling gem sounds its "Hit Sound" at a bounce, never twice within 0.3 s,
// and none once it lies at rest.
TEST_F(MemoGateTest, AFallingGemSoundsItsHitsAtMostEveryThirdOfASecond)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    // The recorder stands in for the game's sound manager from here on.
    const ScopedRecordingSounds recording;
    const std::shared_ptr<RecordingSoundManager>& sounds = recording.recorder;
    const auto gems = Gate()->GetGems();
    ASSERT_FALSE(gems.empty());
    for (size_t i = 0; i < gems.size(); ++i)
        ASSERT_TRUE(SetPropertyValue(*gems[i], "Hit Sound", "hit" + std::to_string(i) + ".ogg"));
    int frame = 0;
    std::map<std::string, std::vector<int>> hits;
    sounds->onPlay = [&](const std::string& name) { hits[name].push_back(frame); };
    Frames(1);
    ASSERT_TRUE(Send(kGate, "release"));
    constexpr int kFramesToRest = 320; // 5 s
    for (frame = 0; frame < kFramesToRest; ++frame)
        Frames(1);
    const double frameSeconds = double(kFrameNanoseconds) * 1e-9;
    for (size_t i = 0; i < gems.size(); ++i)
    {
        const std::vector<int>& of = hits["hit" + std::to_string(i) + ".ogg"];
        SCOPED_TRACE(gems[i]->GetName());
        EXPECT_GE(of.size(), 2u) << "a dropped gem bounces audibly more than once";
        for (size_t k = 1; k < of.size(); ++k)
            EXPECT_GT((of[k] - of[k - 1]) * frameSeconds, 0.29) << "hits " << k - 1 << " and " << k;
    }
    std::map<std::string, size_t> atRest;
    for (const auto& [name, frames] : hits)
        atRest[name] = frames.size();
    for (int more = 0; more < 64; ++more, ++frame)
        Frames(1);
    for (const auto& [name, frames] : hits)
        EXPECT_EQ(frames.size(), atRest[name]) << name << " sounded at rest";
}

// Every gem dragged onto its own socket: the win script finishes the game
// 0.5 s ("Appear Effect Time") after the last drop, within a frame.
TEST_F(MemoGateTest, AllGemsHomeFinishHalfASecondAfterTheLastDrop)
{
    Launch();
    Release(*this);
    DragGemHome(*this, 0);
    DragGemHome(*this, 1);
    EXPECT_EQ(Count("trigger", kFinished), 0);
    DragGemHome(*this, 2);
    // The drag's release was taken in the frame before the one it ends with.
    const int lastDrop = Frame() - 1;
    ASSERT_TRUE(Gate()->GetGems()[2]->IsHome());
    Seconds(1.0f);
    ASSERT_EQ(Count("trigger", kFinished), 1) << testing::PrintToString(Journal());
    EXPECT_NEAR(FirstFrameOf(*this, "trigger", kFinished) - lastDrop, 32, 1);
    EXPECT_EQ(Count("tag", "gate finished"), 1);
}

// Two gems swapped: no finish; "check" then only shows effects and queues
// nothing. Put right, "check" finishes 0.5 s later without hiding the gems.
TEST_F(MemoGateTest, CheckFinishesOnlyWithEveryGemHome)
{
    Launch();
    Release(*this);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    const auto home0 = gems[0]->GetHomeSocket();
    const auto home1 = gems[1]->GetHomeSocket();
    DragGemOnto(*this, 0, home1);
    DragGemOnto(*this, 1, home0);
    DragGemHome(*this, 2);
    EXPECT_FALSE(gems[0]->IsHome());
    EXPECT_TRUE(gems[2]->IsHome());
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", kFinished), 0);
    ASSERT_TRUE(Send(kGate, "check"));
    EXPECT_EQ(Gate()->GetQueuedCommandCount(), 0u);
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", kFinished), 0);

    // Onto a foreign socket and back home by the player: the drops alone
    // would finish, so the game is judged by "check" with no gem moved.
    DragGemHome(*this, 0);
    EXPECT_EQ(Count("trigger", kFinished), 0);
    DragGemHome(*this, 1);
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

// A script is queued: "release", "reset" and "check" are dropped, not kept
// for later.
TEST_F(MemoGateTest, ACommandSentWhileAScriptIsQueuedIsLost)
{
    Launch();
    Release(*this);
    DragGemHome(*this, 0);
    DragGemHome(*this, 1);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    // The last gem dropped: the win script waits on its "hide".
    DragGemHome(*this, 2);
    ASSERT_GT(Gate()->GetQueuedCommandCount(), 0u);
    const size_t queued = Gate()->GetQueuedCommandCount();
    const vec2 velocity = gems[0]->GetVelocity();
    ASSERT_TRUE(Send(kGate, "release"));
    ASSERT_TRUE(Send(kGate, "reset"));
    EXPECT_LE(Gate()->GetQueuedCommandCount(), queued);
    EXPECT_EQ(gems[0]->GetVelocity().x, velocity.x);
    EXPECT_EQ(gems[0]->GetVelocity().y, velocity.y);
    Seconds(2.0f);
    EXPECT_EQ(Count("trigger", kFinished), 1);
    EXPECT_EQ(Count("tag", "gems ready"), 1);
    EXPECT_EQ(Gate()->GetQueuedCommandCount(), 0u);
}

// Saved after the release and read back: the saved gems are taken back
// (three, not six) and dealt again; the game plays on to its finish.
TEST_F(MemoGateTest, ASaveAfterTheReleaseComesBackWithTheSameThreeGems)
{
    Launch();
    ASSERT_TRUE(Send(kGate, "release"));
    Seconds(0.5f);
    SaveAndReload();
    Frames(2);
    ASSERT_NE(Gate(), nullptr);
    ASSERT_EQ(Gate()->GetGems().size(), 3u);
    const auto root = Find<CHierarchyObject>("Screen.Gate.Sockets");
    ASSERT_NE(root, nullptr);
    int gemChildren = 0;
    for (const auto& child : root->GetChildren())
        gemChildren += std::dynamic_pointer_cast<CMemoGem>(child) ? 1 : 0;
    EXPECT_EQ(gemChildren, 3);
    EXPECT_EQ(Gate()->GetSlots().size(), 3u);
    Release(*this);
    for (int gem = 0; gem < 3; ++gem)
        DragGemHome(*this, gem);
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

// What the player memorises: each gem's picture and the socket it sits on,
// by gem name.
std::map<std::string, std::pair<std::string, std::string>> Deal(const MinigameRig& rig)
{
    std::map<std::string, std::pair<std::string, std::string>> deal;
    if (const auto gate = GateOf(rig))
        for (const auto& gem : gate->GetGems())
        {
            const auto slot = gem->GetHomeSocket();
            deal[gem->GetName()] = {gem->GetTextureName(), slot ? slot->GetName() : "none"};
        }
    return deal;
}

// The dealt gems come back as they were, over the same sockets, after a save
// and read (taken in the middle of the deal's show, before the release, in
// the frame after the lever's release, while the gems fly, once they rest,
// while one is held on the pointer) and when the location is left and
// entered again; each gem lies on its own socket again.
struct SDealRoad
{
    const char* name;
    // From the launch on, up to the save (or the leave).
    std::function<void(MinigameRig&)> play;
    bool leave = false;
    // A gem is on the pointer at the save: the button is let go after the load.
    bool held = false;
};

class MemoGateDealRoadTest : public MemoGateTest, public testing::WithParamInterface<SDealRoad>
{
};

TEST_P(MemoGateDealRoadTest, TheDealIsKept)
{
    const SDealRoad& road = GetParam();
    Launch(road.leave ? 9 : 5);
    ASSERT_FALSE(HasFatalFailure());
    const auto before = Deal(*this);
    ASSERT_EQ(before.size(), 3u);
    road.play(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Deal(*this), before) << "the play itself deals nothing";
    if (road.leave)
    {
        m_scene->LeaveLocation();
        Frames(1);
        m_scene->EnterLocation();
    }
    else
        SaveAndReload();
    if (road.held)
        LetGo();
    Seconds(1.0f);
    EXPECT_EQ(Deal(*this), before);
    ASSERT_NE(Gate(), nullptr);
    for (const auto& gem : Gate()->GetGems())
    {
        const auto slot = gem->GetHomeSocket();
        ASSERT_NE(slot, nullptr) << gem->GetName();
        EXPECT_FALSE(gem->IsHeld()) << gem->GetName();
        EXPECT_NEAR(gem->GetGlobalPosition().x, slot->GetGlobalPosition().x, 1e-3) << gem->GetName();
        EXPECT_NEAR(gem->GetGlobalPosition().y, slot->GetGlobalPosition().y, 1e-3) << gem->GetName();
    }
    // The kept deal plays on: released and dragged home, it opens the gate.
    Release(*this);
    for (int gem = 0; gem < 3; ++gem)
        DragGemHome(*this, gem);
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MemoGateDealRoadTest,
    testing::Values(SDealRoad{"InTheDealsShow", [](MinigameRig&) {}},
                    SDealRoad{"BeforeTheRelease", [](MinigameRig& rig) { rig.Seconds(1.0f); }},
                    SDealRoad{"LeftAndEntered", [](MinigameRig& rig) { rig.Seconds(1.0f); }, true},
                    SDealRoad{"RightAfterTheRelease",
                              [](MinigameRig& rig)
                              {
                                  rig.Frames(1);
                                  ASSERT_TRUE(rig.Send(kGate, "release"));
                              }},
                    SDealRoad{"WhileTheGemsFly",
                              [](MinigameRig& rig)
                              {
                                  rig.Frames(1);
                                  ASSERT_TRUE(rig.Send(kGate, "release"));
                                  rig.Seconds(0.25f);
                              }},
                    SDealRoad{"OnceTheGemsRest", [](MinigameRig& rig) { Release(rig); }},
                    SDealRoad{"WhileAGemIsHeld",
                              [](MinigameRig& rig)
                              {
                                  Release(rig);
                                  const auto gem = GateOf(rig)->GetGems()[0];
                                  rig.HoldAt(rig.ScreenCentreOf(gem), vec2(-60.0f, -120.0f), 6);
                                  ASSERT_TRUE(gem->IsHeld());
                              },
                              false, true}),
    [](const testing::TestParamInfo<SDealRoad>& info) { return std::string(info.param.name); });

// A reference gem that the author keeps under "Objects Root" is no socket and
// no saved gem: three copies of it are dealt over the three sockets, and a
// save and read gives back those three and the reference, none made twice.
TEST_F(MemoGateTest, AReferenceGemUnderTheRootIsCopiedAndNeverTakenForASavedGem)
{
    Boot("memo_gate.kelmmap", 5);
    ASSERT_FALSE(HasFatalFailure());
    const auto root = Find<CHierarchyObject>("Screen.Gate.Sockets");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Gate(), nullptr);
    const auto reference =
        std::dynamic_pointer_cast<CMemoGem>(Gate()->GetHierarchy()->CreateObject("Model", "CMemoGem", root));
    ASSERT_NE(reference, nullptr);
    std::string guid;
    ValueTexts::WriteText(reference->GetGUID(), guid);
    ASSERT_TRUE(SetPropertyValue(*Gate(), "Reference Gem", guid));
    Click("Screen.Plaque");
    Frames(1);
    const auto gemChildren = [&]
    {
        int count = 0;
        for (const auto& child : Find<CHierarchyObject>("Screen.Gate.Sockets")->GetChildren())
            count += std::dynamic_pointer_cast<CMemoGem>(child) ? 1 : 0;
        return count;
    };
    for (const char* when : {"dealt", "saved and read"})
    {
        SCOPED_TRACE(when);
        ASSERT_NE(Gate(), nullptr);
        const auto gems = Gate()->GetGems();
        ASSERT_EQ(gems.size(), 3u);
        std::set<std::shared_ptr<CWidget>> targets;
        for (const auto& gem : gems)
        {
            EXPECT_NE(gem->GetName(), "Model");
            targets.insert(gem->GetHomeSocket());
        }
        EXPECT_EQ(targets.size(), 3u);
        EXPECT_EQ(targets.count(nullptr), 0u);
        EXPECT_EQ(Gate()->GetSlots().size(), 3u);
        EXPECT_EQ(gemChildren(), 4);
        if (std::string(when) == "dealt")
        {
            SaveAndReload();
            Frames(2);
        }
    }
}

// The automatic play-through's fast forward wipes the gems and tells the
// content; the next start makes a new set over the same three sockets (no
// socket counted twice).
TEST_F(MemoGateTest, AStartAfterAPlayThroughFastForwardMakesOneNewSetOverTheSameSockets)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    constexpr int kPlayThrough = 8;
    m_scene->FastForward(kPlayThrough);
    Frames(1);
    EXPECT_TRUE(Gate()->GetGems().empty());
    EXPECT_EQ(Count("tag", "in code reset"), 1);
    Gate()->StartGame();
    Frames(1);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    EXPECT_EQ(Gate()->GetSlots().size(), 3u);
    std::set<std::shared_ptr<CWidget>> targets;
    for (const auto& gem : gems)
        targets.insert(gem->GetHomeSocket());
    EXPECT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets.count(nullptr), 0u);
    EXPECT_EQ(Count("tag", "gems ready"), 2);
}

// A gem thrown upwards and let go away from the sockets: with "Add Mouse
// Speed" it flies on with the pointer's speed, without it it only falls (the
// gravity of two frames: the one that took the release and the next).
TEST_F(MemoGateTest, ALetGoGemKeepsThePointersSpeedOnlyWithAddMouseSpeed)
{
    for (const bool addSpeed : {true, false})
    {
        SCOPED_TRACE(addSpeed ? "with the pointer's speed" : "without");
        Launch();
        Release(*this);
        const auto gem = Gate()->GetGems()[0];
        ASSERT_TRUE(SetPropertyValue(*gem, "Add Mouse Speed", addSpeed));
        Drag(kSockets + gem->GetName(), vec2(0.0f, -150.0f), 8);
        EXPECT_FALSE(gem->IsHeld());
        EXPECT_FALSE(gem->IsHome());
        if (addSpeed)
            EXPECT_LT(gem->GetVelocity().y, -500.0f);
        else
        {
            EXPECT_FLOAT_EQ(gem->GetVelocity().x, 0.0f);
            EXPECT_NEAR(gem->GetVelocity().y, 2.0f * 2000.0f / 64.0f, 1e-3);
        }
        Shutdown();
    }
}

// A pick-up takes the gem out of its home: it is held and no longer home. It
// leaves the free flag as it was (a loose gem stays free), and a held gem
// stays where the hand holds it: gravity does not pull it away.
TEST_F(MemoGateTest, APickUpClearsHomeKeepsTheFreeFlagAndTheHeldGemDoesNotFall)
{
    Launch();
    Release(*this);
    DragGemHome(*this, 0);
    const auto gems = Gate()->GetGems();
    ASSERT_TRUE(gems[0]->IsHome());
    ASSERT_TRUE(gems[1]->IsFree());
    for (const auto& gem : {gems[0], gems[1]})
    {
        SCOPED_TRACE(gem->GetName());
        const bool free = gem->IsFree();
        SGrabGestureEventInfo grab;
        grab.position = gem->GetGlobalPosition();
        grab.offset = vec2(5.0f, 5.0f);
        gem->GrabStart(&grab);
        EXPECT_EQ(grab.offset, vec2(0.0f, 0.0f));
        EXPECT_FALSE(gem->IsHome());
        EXPECT_TRUE(gem->IsHeld());
        EXPECT_EQ(gem->IsFree(), free);
        EXPECT_TRUE(gem->IsPhysicsActive());
        const vec2 held = gem->GetGlobalPosition();
        Frames(10);
        EXPECT_EQ(gem->GetGlobalPosition(), held);
        gem->GrabCancel(&grab);
        EXPECT_FALSE(gem->IsHeld());
        EXPECT_TRUE(gem->IsFree());
    }
}

// A drag carries the gem at the device's drag offset from the pointer,
// wherever it was picked (the input system's offset to the picked point is
// replaced): on the desktop under the pointer, on a touch screen beside it.
TEST_F(MemoGateTest, ADraggedGemGoesAtTheDevicesDragOffsetFromThePointer)
{
    Launch();
    Release(*this);
    const auto gem = Gate()->GetGems()[0];
    const std::shared_ptr<IDeviceTypeInfo> desktop = CKelm::GetCurrent()->GetDeviceTypeInfo();
    for (const char* device : {"", "iphone4"})
    {
        if (*device)
            CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo(device));
        const vec2 offset = CKelm::GetCurrent()->GetPortingManager()->GetDragOffset();
        EXPECT_EQ(offset == vec2(0.0f, 0.0f), !*device) << device;
        SDragGestureEventInfo drag;
        drag.position = gem->GetGlobalPosition() + vec2(12.0f, 9.0f);
        drag.offset = vec2(-12.0f, -9.0f);
        gem->DragStart(&drag);
        EXPECT_EQ(drag.offset, offset) << device;
        drag.position = vec2(500.0f, 300.0f);
        gem->DragUpdate(&drag);
        EXPECT_TRUE(gem->GetGlobalPosition().Equals(vec2(500.0f, 300.0f) + offset, 1e-3f))
            << device << ": " << gem->GetGlobalPosition().x << ", " << gem->GetGlobalPosition().y;
        gem->DragEnd(&drag);
        Frames(1);
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(desktop);
}

// "GemsReady" sends "release": the value comes while the show script's last
// command still stands in the queue and is dropped, so the gems stay on their
// sockets without input or physics until the content sends it again.
TEST_F(MemoGateTest, AValueSentByTheGemsReadyActionsIsLost)
{
    EditFixture(
        [](std::string& text)
        {
            const std::string note = "<PROPERTY NAME=\"Tag\">gems ready</PROPERTY>";
            const size_t at = text.find(note);
            ASSERT_NE(at, std::string::npos);
            const size_t end = text.find("</OBJECT>", at) + std::string("</OBJECT>").size();
            text.insert(end, "<OBJECT NAME=\"Send\" CLASSNAME=\"CSendValueAction\" "
                             "GUID=\"4910:98:0:0:0:0:0:0:0:90:0\"><SCHEMA>"
                             "<PROPERTY NAME=\"Target\">4910:98:0:0:0:0:0:0:0:10:0</PROPERTY>"
                             "<PROPERTY NAME=\"Value\">release</PROPERTY></SCHEMA></OBJECT>");
        });
    Launch();
    ASSERT_NE(Gate(), nullptr);
    Frames(2);
    ASSERT_EQ(Count("tag", "gems ready"), 1);
    EXPECT_EQ(Gate()->GetQueuedCommandCount(), 0u);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    for (const auto& gem : gems)
    {
        EXPECT_FALSE(gem->AcceptsInput());
        EXPECT_FALSE(gem->IsPhysicsActive());
        EXPECT_EQ(gem->GetVelocity().x, 0.0f);
        EXPECT_EQ(gem->GetVelocity().y, 0.0f);
    }
    ASSERT_TRUE(Send(kGate, "release"));
    for (const auto& gem : gems)
        EXPECT_TRUE(gem->IsPhysicsActive());
}

// A skip while the reset script runs: the reset plays out (a new deal,
// "GemsReady" again) and the skip's win script after it finishes the gate.
TEST_F(MemoGateTest, ASkipDuringAResetFinishesAfterTheResetScript)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    ASSERT_TRUE(Send(kGate, "reset"));
    ASSERT_GT(Gate()->GetQueuedCommandCount(), 0u);
    Gate()->AutoSolve();
    Seconds(2.0f);
    EXPECT_EQ(Count("tag", "gems ready"), 2) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", kFinished), 1);
    EXPECT_EQ(Gate()->GetQueuedCommandCount(), 0u);
}

// The last gem dropped home while the reset script fades the gems out: the
// win script is queued behind the reset and finishes the gate after it.
TEST_F(MemoGateTest, TheLastGemHomeDuringAResetStillWins)
{
    Launch();
    Release(*this);
    DragGemHome(*this, 0);
    DragGemHome(*this, 1);
    ASSERT_EQ(Gate()->GetQueuedCommandCount(), 0u);
    ASSERT_TRUE(Send(kGate, "reset"));
    Frames(1);
    // The fading gem still takes the drop of a drag.
    const auto gem = Gate()->GetGems()[2];
    const auto home = gem->GetHomeSocket();
    ASSERT_NE(home, nullptr);
    SDragGestureEventInfo drag;
    drag.position = gem->GetGlobalPosition();
    gem->DragStart(&drag);
    drag.offset = vec2(0.0f, 0.0f);
    drag.position = home->GetGlobalPosition();
    gem->DragUpdate(&drag);
    drag.dropTarget = home;
    gem->DragEnd(&drag);
    ASSERT_TRUE(gem->IsHome());
    ASSERT_EQ(Count("tag", "gems ready"), 1);
    Seconds(2.0f);
    EXPECT_EQ(Count("tag", "gems ready"), 2) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

// Gems that exist are kept: a generation with the root's reference gone
// still answers true and keeps the same gems.
TEST_F(MemoGateTest, AGenerationWithGemsKeepsThemWhateverTheRoot)
{
    Launch();
    ASSERT_NE(Gate(), nullptr);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    const std::shared_ptr<IProperty> root = Gate()->FindProperty("Objects Root", "");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->SetFromString(""));
    EXPECT_TRUE(Gate()->GenerateGems());
    EXPECT_EQ(Gate()->GetGems(), gems);
}

// The reset script (bad and disappear effects, "hide" after 0.5 s, then the
// deal and the show) under time steps: a step stops at a command still due
// later, a step longer than a delay carries what is left to the commands
// after it, all within one update.
struct SScriptStepCase
{
    const char* name;
    std::vector<float> steps;
    size_t left;
    int ready;
};

class MemoGateScriptSteps : public MemoGateTest, public testing::WithParamInterface<SScriptStepCase>
{
};

TEST_P(MemoGateScriptSteps, RunsWhatIsDueAndCarriesTheRest)
{
    const SScriptStepCase& row = GetParam();
    Launch();
    ASSERT_NE(Gate(), nullptr);
    ASSERT_EQ(Count("tag", "gems ready"), 1);
    ASSERT_TRUE(Send(kGate, "reset"));
    // The sending frame ran the two effects due at once; "hide" waits.
    ASSERT_EQ(Gate()->GetQueuedCommandCount(), 6u);
    for (const float step : row.steps)
        Gate()->ProcessCommands(step);
    EXPECT_EQ(Gate()->GetQueuedCommandCount(), row.left);
    EXPECT_EQ(Count("tag", "gems ready"), row.ready);
}

const SScriptStepCase kScriptStepCases[] = {
    {"ANullStepRunsNothingMore", {0.0f}, 6u, 1},
    {"AShortStepWaitsOnTheHide", {0.3f}, 6u, 1},
    {"TwoShortStepsRunTheRest", {0.3f, 0.3f}, 0u, 2},
    {"OneLongStepRunsTheWholeScript", {1.0f}, 0u, 2},
};

INSTANTIATE_TEST_SUITE_P(Steps, MemoGateScriptSteps, testing::ValuesIn(kScriptStepCases),
                         [](const testing::TestParamInfo<SScriptStepCase>& info) { return std::string(info.param.name); });

// "Appear Effect Time" 0: the show only sets the gems' visible flag; they keep
// the fully transparent colour they were made with.
TEST_F(MemoGateTest, WithoutAnAppearTimeTheShownGemsStayTransparent)
{
    EditFixture(
        [](std::string& text)
        {
            const std::string field = "<PROPERTY NAME=\"Appear Effect Time\">0.5</PROPERTY>";
            const size_t at = text.find(field);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, field.size(), "<PROPERTY NAME=\"Appear Effect Time\">0</PROPERTY>");
        });
    Launch();
    ASSERT_NE(Gate(), nullptr);
    Frames(2);
    ASSERT_EQ(Count("tag", "gems ready"), 1);
    const auto gems = Gate()->GetGems();
    ASSERT_EQ(gems.size(), 3u);
    for (const auto& gem : gems)
    {
        EXPECT_TRUE(gem->IsVisible());
        EXPECT_EQ(gem->GetColor().a, 0.0f);
    }
}

const SMinigameRow kMemoGateRow = []
{
    SMinigameRow row;
    row.name = "MemoGate";
    row.scene = "memo_gate.kelmmap";
    row.seed = 5;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); rig.Frames(1); },
                 [](MinigameRig& rig) { Release(rig); },
                 [](MinigameRig& rig) { DragGemHome(rig, 0); },
                 [](MinigameRig& rig) { DragGemHome(rig, 1); },
                 [](MinigameRig& rig)
                 {
                     DragGemHome(rig, 2);
                     rig.Seconds(1.0f);
                 }};
    // The last gem onto the first one's socket.
    row.wrongMove = [](MinigameRig& rig)
    {
        const auto gate = GateOf(rig);
        ASSERT_NE(gate, nullptr);
        DragGemOnto(rig, 2, gate->GetGems()[0]->GetHomeSocket());
        rig.Seconds(1.0f);
    };
    row.saveIndex = 1;
    // A load lays the dealt gems on their sockets again, as at the start.
    row.restartsAtLoad = true;
    row.minigame = kGate;
    row.skipSeconds = 1.0f;
    return row;
}();

class MemoGateStandardTableTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};

TEST_P(MemoGateStandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, MemoGateStandardTableTest, testing::Values(kMemoGateRow),
                         [](const testing::TestParamInfo<SMinigameRow>& info) { return std::string(info.param.name); });
} // namespace MemoGateTests
