// Scenarios: registration, the track list, starting, pausing, the end of a
// run with its events (loop, automatic deletion, forced time), seeking, fast
// forward, the busy test, automatic start, restart after load and the fader
// scenario's registration with the project. The tracks here are probes whose
// length the test sets; key playback is in TimelineTest.cpp.
#include "ScenarioTestSupport.h"

#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "scene/PropertyGroups.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using Calls = std::vector<std::string>;

// Gives each test one scenario whose run lasts 1 s. Frames are 1/64 s and the expected times are
// multiples of that, which a float holds exactly, so the clock can be compared with EXPECT_EQ.
class ScenarioTest : public ScenarioFixture
{
protected:
    // A scenario with two probe tracks (0.5 s and 1 s) and one noting action
    // per event, named after the event ("OnEnd_a" and so on).
    void SetUp() override
    {
        // The base set-up goes first, as the scenario is made in the scene that the fixture
        // provides.
        ScenarioFixture::SetUp();
        scenario = MakeScenario();
        ASSERT_NE(scenario, nullptr);
        shortTrack = AddProbe(scenario, 0.5f, "Short");
        longTrack = AddProbe(scenario, 1.0f, "Long");
        for (const char* event : {"OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"})
            AddAction(scenario, std::string(event) + "_a");
        // The "trigger ..." lines of the journal come from this listener. A scenario that is not
        // listened to journals just its actions, as "Exempt" does in the last test.
        ListenTo(scenario);
    }
    // Reads a property with an empty group name. A missing property is recorded as a failure and
    // returned as -1; EXPECT is used because ASSERT cannot leave a function that returns a value.
    static float Float(CRttiClass& object, const char* name)
    {
        float value = -1.0f;
        const auto property = object.FindProperty(name, "");
        EXPECT_NE(property, nullptr) << name;
        if (property)
            property->GetValue(value);
        return value;
    }
    // A missing property reads as false, so the EXPECT_NE is what tells it from a flag that is
    // really clear.
    static bool Flag(CRttiClass& object, const char* name)
    {
        bool value = false;
        const auto property = object.FindProperty(name, "");
        EXPECT_NE(property, nullptr) << name;
        if (property)
            property->GetValue(value);
        return value;
    }

    // These references keep the objects alive beyond their removal from the scene. A test that
    // expects them to be destroyed has to reset all three first.
    std::shared_ptr<CScenario> scenario;
    std::shared_ptr<CProbeTrack> shortTrack;
    std::shared_ptr<CProbeTrack> longTrack;
};

// Hears the fader registrations.
class FaderProject final : public IHierarchyProject
{
public:
    // The interface requires this method, but the fader tests do not look at deferred destruction,
    // so the call is dropped.
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    void RegisterFader(const std::shared_ptr<IHierarchyObject>& fader) override
    {
        calls.push_back("register " + fader->GetName());
    }
    void UnregisterFader(const std::shared_ptr<IHierarchyObject>& fader) override
    {
        calls.push_back("unregister " + fader->GetName());
    }
    // Holds the calls in order of arrival until a test clears it, unlike the journal, which is
    // emptied by being taken.
    std::vector<std::string> calls;
};

// The writer fills the local vector through a reference and is released at the end of the
// statement, before the bytes are returned.
std::vector<uint8_t> SaveScene(CHierarchy& scene)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(scene.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    return bytes;
}

// Copies the characters without a terminating zero. The readers take a pointer to the vector, so
// callers must keep the result in a variable for as long as the load runs.
std::vector<uint8_t> FileBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

TEST_F(ScenarioTest, ANewScenarioHasItsDefaultsAndVocabulary)
{
    EXPECT_TRUE(scenario->IsForwardDirection());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_TRUE(Flag(*scenario, "Autostart Once"));
    EXPECT_TRUE(Flag(*scenario, "Forward direction"));
    EXPECT_FALSE(Flag(*scenario, "Playing"));
    EXPECT_EQ(Float(*scenario, "Forced scenario time"), 10.0f);
    EXPECT_EQ(Float(*scenario, "Time indicator"), 0.0f);
    EXPECT_TRUE(scenario->StoresKeysCompactly());

    // The flags are the bits of the object-flags word.
    const struct
    {
        const char* name;
        uint32_t bit;
    } flags[] = {{"Auto delete", 0x80000},
                 {"Auto loop", 0x80},
                 {"Force scenario time", 0x100000},
                 {"Forward direction", 0x200000},
                 {"Autostart", 0x100},
                 {"Autostart Once", 0x40},
                 {"Playing", 0x4000}};
    for (const auto& flag : flags)
    {
        const uint32_t before = scenario->GetObjectFlags();
        const bool was = (before & flag.bit) != 0;
        ASSERT_TRUE(SetPropertyValue(*scenario, flag.name, !was)) << flag.name;
        // The XOR demands that writing the property flips its own bit and leaves the rest of the
        // word as it was. For a clear "Auto loop" the word may grow by 0x80 and by nothing else.
        EXPECT_EQ(scenario->GetObjectFlags(), before ^ flag.bit) << flag.name;
        // Puts the flag back, so each row starts from the default word and "Playing" does not stay
        // set.
        ASSERT_TRUE(SetPropertyValue(*scenario, flag.name, was));
    }

    const auto& type = *CScenario::GetStaticTypeInfo();
    std::vector<std::string> own;
    for (const auto& field : type.GetOwnFields())
        own.push_back(field->GetName());
    // Checks the order of the fields as well as their names, so a new field needs its place in
    // this list.
    EXPECT_THAT(own, ElementsAre("Time indicator", "Forced scenario time", "Auto delete", "Auto loop",
                                 "Force scenario time", "Forward direction", "Autostart", "Autostart Once",
                                 "Playing", "OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"));
    // The read-only flag describes the field; it does not stop SetPropertyValue, which wrote
    // "Playing" in the loop above.
    EXPECT_TRUE(type.FindField("Playing", "")->HasFlags(kFieldReadOnly));
    EXPECT_EQ(type.FindField("Auto loop", "")->GetDescription(),
              "When selected, the scenario will be played in a loop.");
    for (const char* event : {"OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"})
    {
        const auto field = type.FindField(event, kEventsPrefix);
        ASSERT_NE(field, nullptr) << event;
        EXPECT_EQ(field->GetGroup(), "Events");
    }
    // Just the two end events have a trigger. This is why a start appears in the journal as
    // "OnPlay_a" alone, while an end appears as "trigger OnEnd" followed by "OnEnd_a".
    EXPECT_NE(type.FindTriggerDef("OnEnd"), nullptr);
    EXPECT_NE(type.FindTriggerDef("OnLoop"), nullptr);
    EXPECT_EQ(type.FindTriggerDef("OnPlay"), nullptr);
    EXPECT_EQ(type.FindTriggerDef("OnPlayBackward"), nullptr);

    std::vector<std::string> functions;
    for (size_t i = 0; i < type.GetFunctionCount(); ++i)
        functions.push_back(type.GetFunction(i)->GetName());
    const std::vector<std::string> expected{"Play",  "PlayBackward", "PlayForward", "ChangeDirection",
                                            "Pause", "Unpause",      "Rewind",      "Stop",
                                            "Replay"};
    // The list may begin with functions of base classes, so just its tail is compared. The size
    // test must be fatal, because with fewer functions the subtraction below would step before the
    // start of the vector.
    ASSERT_GE(functions.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(functions.end() - expected.size(), functions.end()), expected);

    const auto fader = CFaderScenario::GetStaticTypeInfo();
    for (const char* name : {"Direction", "Type"})
    {
        const auto field = fader->FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->GetIntOption(), 64u);
    }
    // The Ex class is the exception: the plain scenario and the fader both store their keys
    // compactly.
    EXPECT_FALSE(MakeScenario("Ex", "CScenarioEx")->StoresKeysCompactly());
    EXPECT_TRUE(MakeScenario("Fader", "CFaderScenario")->StoresKeysCompactly());
}

TEST_F(ScenarioTest, TheTrackListFollowsTheTrackChildren)
{
    ASSERT_EQ(scenario->GetTrackCount(), 2u);
    EXPECT_EQ(scenario->GetTrack(0), shortTrack);
    EXPECT_EQ(scenario->GetTrack(1), longTrack);
    // An index equal to the count is answered with null, so callers can probe past the end.
    EXPECT_EQ(scenario->GetTrack(2), nullptr);
    // The actions under the scenario are no tracks.
    EXPECT_EQ(scenario->GetChildCount(), 6);

    const auto third = AddProbe(scenario, 2.0f, "Third");
    ASSERT_EQ(scenario->GetTrackCount(), 3u);
    // Destroying the first track closes the gap: "Long" moves from index 1 to 0 and "Third" from 2
    // to 1. An index kept across a removal may therefore name another track.
    scene->DestroyObject(shortTrack->GetGUID());
    ASSERT_EQ(scenario->GetTrackCount(), 2u);
    EXPECT_EQ(scenario->GetTrack(0), longTrack);
    EXPECT_EQ(scenario->GetTrack(1), third);
    // The duration comes from the longest track still in the list, here the 2 s of "Third".
    EXPECT_EQ(scenario->CalculateDuration(), 2.0f);
}

TEST_F(ScenarioTest, PlayStartsEveryTrackAndTheRunEndsJustPastTheLongestTrack)
{
    scenario->Play();
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_EQ(scenario->GetDuration(), 1.0f);
    // The probe notes each call as text, here the start time and the direction. Both tracks start
    // at 0 whatever their lengths.
    EXPECT_THAT(shortTrack->calls, ElementsAre("Start 0 forward"));
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward"));
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@0"));

    // 1 s is 64 frames; the end test is strict, so frame 65 ends the run.
    Step(64);
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_EQ(scenario->GetTime(), 1.0f);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    Step(1);
    EXPECT_FALSE(scenario->IsPlaying());
    // The trigger is raised before the actions of the event run, and the action carries the number
    // of the frame in which the run ended.
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@65"));
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SetPaused on")) << "Stop pauses the tracks";
    Step(10);
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "the end fires once";
}

TEST_F(ScenarioTest, StartingAPlayingScenarioOnlyWarns)
{
    scenario->Play();
    Step(3);
    // Throws away the "OnPlay_a" entry of the first start, so the journal can show that the
    // refused starts fire nothing.
    TakeJournal();
    LogCapture log;
    scenario->Play();
    scenario->PlayForward();
    scenario->PlayBackward();
    EXPECT_EQ(log.Count("Scenario is already playing: Scene.Scenario"), 3u);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_EQ(scenario->GetTime(), 3 * kFrame);
    // The refused PlayBackward must leave the direction as it was, not just the clock.
    EXPECT_TRUE(scenario->IsForwardDirection());
    EXPECT_EQ(longTrack->calls.size(), 1u);
}

TEST_F(ScenarioTest, BackwardStartsTakeTheDurationOrWithPlayBackwardTheForcedTime)
{
    ASSERT_TRUE(SetPropertyValue(*scenario, "Force scenario time", true));
    ASSERT_TRUE(SetPropertyValue(*scenario, "Forced scenario time", 3.0f));
    scenario->SetForwardDirection(false);
    scenario->Play();
    EXPECT_EQ(scenario->GetTime(), 1.0f) << "Play ignores the forced time";
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 1 backward"));
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlayBackward_a@0"));
    // A stop by hand fires no end event: the next look at the journal finds just the new backward
    // start.
    scenario->Stop();

    longTrack->calls.clear();
    scenario->PlayBackward();
    // PlayBackward does use the forced time, so this run begins at 3 s, well past the 1 s of the
    // longest track.
    EXPECT_EQ(scenario->GetTime(), 3.0f);
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 3 backward"));
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlayBackward_a@0"));
    // Backwards the end is at 0: 3 s is 192 frames.
    Step(191);
    EXPECT_TRUE(scenario->IsPlaying());
    // Frame 192 brings the clock to exactly 0, and that already ends a backward run. A forward run
    // that exactly reaches its end goes on for one more frame.
    Step(1);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@192"));

    scenario->PlayForward();
    EXPECT_TRUE(scenario->IsForwardDirection());
    // PlayForward turns the direction and starts at 0 even though the forced time is still
    // switched on.
    EXPECT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@192"));
}

TEST_F(ScenarioTest, AScenarioWithoutTracksEndsOnItsFirstUpdate)
{
    const auto empty = MakeScenario("Empty");
    AddAction(empty, "OnPlay_e");
    AddAction(empty, "OnEnd_e");
    AddAction(empty, "OnLoop_e");
    ListenTo(empty);
    empty->Play();
    EXPECT_EQ(empty->GetDuration(), 0.0f);
    // A frame of no length still counts in the frame number, which is why the end below is noted
    // at frame 2.
    Step(1, 0.0f);
    EXPECT_TRUE(empty->IsPlaying()) << "no time passed";
    Step(1);
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_e@0", "trigger OnEnd", "OnEnd_e@2"));

    // Looping, it starts again and loops on every frame.
    empty->SetAutoLoop(true);
    empty->Play();
    Step(2);
    EXPECT_TRUE(empty->IsPlaying());
    // The restart comes before the loop event: within one frame "OnPlay" fires first, then the
    // trigger and the actions of "OnLoop". "OnEnd" does not fire for a looping scenario.
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_e@2", "OnPlay_e@3", "trigger OnLoop", "OnLoop_e@3",
                                           "OnPlay_e@4", "trigger OnLoop", "OnLoop_e@4"));
    empty->Stop();
    empty->SetAutoLoop(false);

    // Backwards it ends even without time passing.
    empty->PlayBackward();
    // The clock starts at 0 and a backward run ends on reaching 0, so a frame without time is
    // enough. Forwards the clock would have to pass 0.
    Step(1, 0.0f);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(ScenarioTest, AForcedTimeEndsTheRunShorterOrLater)
{
    // 0.25 s is 16 frames and 2 s is 128. The clock has to pass the forced time, so the runs end
    // at frames 17 and 129, before and after the 1 s of the longest track.
    const struct
    {
        float forced;
        int endFrame;
    } cases[] = {{0.25f, 17}, {2.0f, 129}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.forced);
        ASSERT_TRUE(SetPropertyValue(*scenario, "Force scenario time", true));
        ASSERT_TRUE(SetPropertyValue(*scenario, "Forced scenario time", c.forced));
        // The frame counter goes back to 0 for each case, so the number in the end entry equals
        // the length of the run in frames.
        ScenarioFrame() = 0;
        longTrack->calls.clear();
        TakeJournal();
        scenario->Play();
        Step(c.endFrame - 1);
        EXPECT_TRUE(scenario->IsPlaying());
        Step(1);
        EXPECT_FALSE(scenario->IsPlaying());
        EXPECT_THAT(TakeJournal(),
                    ElementsAre("OnPlay_a@0", "trigger OnEnd", "OnEnd_a@" + std::to_string(c.endFrame)));
        // The tracks stop where they are: nothing finishes them.
        EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SetPaused on"));
    }
}

TEST_F(ScenarioTest, AutoLoopRestartsAndFiresOnLoop)
{
    scenario->SetAutoLoop(true);
    scenario->Play();
    TakeJournal();
    // 65 frames are 1/64 s more than the duration, the first moment at which the run counts as
    // over.
    Step(65);
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_EQ(scenario->GetTime(), 0.0f) << "the overshoot is dropped";
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@65", "trigger OnLoop", "OnLoop_a@65"));
    // A loop goes through a stop and a new start, so each track is paused and then started from 0
    // again.
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SetPaused on", "Start 0 forward"));
}

TEST_F(ScenarioTest, AutoDeleteDestroysTheScenarioAfterItsFirstRunEvenWhenLooping)
{
    scenario->SetAutoLoop(true);
    scenario->SetAutoDelete(true);
    // The id is kept because the test gives up its pointer below and still has to look the object
    // up afterwards.
    const KELM_GUID guid = scenario->GetGUID();
    scenario->Play();
    TakeJournal();
    std::weak_ptr<CScenario> watch = scenario;
    // With the test's own references gone, the weak pointer expires as soon as the scene and the
    // run let go of the scenario.
    scenario.reset();
    shortTrack.reset();
    longTrack.reset();
    Step(65);
    EXPECT_EQ(scene->FindObjectById(guid), nullptr);
    EXPECT_TRUE(watch.expired());
    // Automatic deletion wins over the loop: the run ends with "OnEnd" and there is no "OnLoop"
    // and no second "OnPlay".
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@65"));
    // Two more frames run without the scenario. Nothing is expected of them except that updating
    // the scene still works after an object was destroyed during an update.
    Step(2);
}

TEST_F(ScenarioTest, RewindFinishesOnlyAPlayingScenarioThatDoesNotLoop)
{
    // Stopped: nothing.
    scenario->Rewind();
    EXPECT_THAT(longTrack->calls, IsEmpty());
    EXPECT_THAT(TakeJournal(), IsEmpty());

    // Looping: not busy, so nothing.
    scenario->SetAutoLoop(true);
    scenario->Play();
    TakeJournal();
    scenario->Rewind();
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_THAT(TakeJournal(), IsEmpty());
    // The looping run has to be stopped by hand, since Rewind left it playing and the next Play
    // would be refused.
    scenario->Stop();
    scenario->SetAutoLoop(false);

    // Playing forwards: every track shows its last key, "OnEnd" fires.
    longTrack->calls.clear();
    scenario->Play();
    Step(10);
    TakeJournal();
    // The registered function does the same.
    ASSERT_NE(scenario->FindFunction("Rewind"), nullptr);
    EXPECT_TRUE(scenario->IsBusy(nullptr));
    scenario->Rewind();
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_EQ(scenario->GetTime(), 10 * kFrame) << "the clock keeps its value";
    // The probe notes the time and the mode, here the duration and mode 1 for the last key. There
    // is no "SetPaused on", which a run that ends by itself does add.
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SkipTo 1 mode 1"));
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@10"));

    // Backwards: the first key; with a forced time: the value at that time.
    longTrack->calls.clear();
    scenario->PlayBackward();
    scenario->FastForward();
    // Backwards the mode changes to 0, but the time passed along is still the duration of 1 s. The
    // mode, not the time, selects the first key.
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 1 backward", "SkipTo 1 mode 0"));
    longTrack->calls.clear();
    ASSERT_TRUE(SetPropertyValue(*scenario, "Force scenario time", true));
    ASSERT_TRUE(SetPropertyValue(*scenario, "Forced scenario time", 0.75f));
    scenario->PlayForward();
    scenario->FastForward();
    // With the forced time on, the skip goes to 0.75 s, short of the last key, so mode 2 asks for
    // the value at that time.
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SkipTo 0.75 mode 2"));
}

TEST_F(ScenarioTest, SeekingMovesTheTracksAndEndsTheRunAtAnEnd)
{
    scenario->Play();
    TakeJournal();
    longTrack->calls.clear();
    scenario->SetTime(0.25f);
    EXPECT_EQ(scenario->GetTime(), 0.25f);
    // A seek within the run passes the new time on with a single call; the tracks are not started
    // again.
    EXPECT_THAT(longTrack->calls, ElementsAre("SetTime 0.25"));
    EXPECT_TRUE(scenario->IsPlaying());

    // A negative time seeks a forward scenario to 0.
    scenario->SetTime(-3.0f);
    EXPECT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_TRUE(scenario->IsPlaying());
    scenario->SetTime(0.5f);
    scenario->SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(scenario->GetTime(), 0.0f) << "a time that is not a number seeks to 0";
    EXPECT_TRUE(scenario->IsPlaying());

    // The end finishes the tracks, stops and fires "OnEnd" (never deletes).
    scenario->SetAutoDelete(true);
    longTrack->calls.clear();
    scenario->SetTime(5.0f);
    // 5 s is cut back to the duration of 1 s.
    EXPECT_EQ(scenario->GetTime(), 1.0f);
    // Reaching the end by a seek uses SkipToEdge with the clipped time, not the SkipTo of Rewind,
    // and the tracks get no SetTime call.
    EXPECT_THAT(longTrack->calls, ElementsAre("SkipToEdge 1"));
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@0"));
    EXPECT_NE(scene->FindObjectById(scenario->GetGUID()), nullptr);

    // Backwards a negative time reaches the start: the end events fire even
    // for a stopped scenario, "OnLoop" when it loops.
    scenario->SetForwardDirection(false);
    scenario->SetAutoLoop(true);
    longTrack->calls.clear();
    scenario->SetTime(-1.0f);
    EXPECT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_THAT(longTrack->calls, ElementsAre("SkipToEdge 0"));
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnLoop", "OnLoop_a@0"));
    // "OnLoop" fires, but the seek does not start the scenario again, unlike the end of a looping
    // run.
    EXPECT_FALSE(scenario->IsPlaying());
}

TEST_F(ScenarioTest, PauseWarnsOnMisuseAndOtherwisePausesEveryTrack)
{
    LogCapture log;
    scenario->Pause();
    EXPECT_EQ(log.Count("Can't pause scenario, because it isn't playing"), 1u);
    EXPECT_FALSE(scenario->IsPaused());
    EXPECT_THAT(longTrack->calls, IsEmpty());

    scenario->Play();
    scenario->Unpause();
    EXPECT_EQ(log.Count("Scenario isn't paused"), 1u);
    scenario->Pause();
    EXPECT_TRUE(scenario->IsPaused());
    // Passing true changes nothing for a scenario that is already paused: it warns as well, and
    // the tracks see one pause call, not two.
    scenario->Pause(true);
    EXPECT_EQ(log.Count("Scenario is already paused"), 1u);
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SetPaused on"));

    // A paused clock stands still; the run is still busy.
    Step(100);
    EXPECT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_TRUE(scenario->IsPlaying());
    float remaining = -1.0f;
    EXPECT_TRUE(scenario->IsBusy(&remaining));
    // The whole second is left because the clock has not moved since the start.
    EXPECT_EQ(remaining, 1.0f);

    scenario->Unpause();
    EXPECT_FALSE(scenario->IsPaused());
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SetPaused on", "SetPaused off"));
    Step(16);
    // 16 frames after the pause the clock shows 0.25 s, so none of the 100 paused frames is made
    // up for.
    EXPECT_EQ(scenario->GetTime(), 0.25f);
}

TEST_F(ScenarioTest, ChangeDirectionRestartsRunningTracksButOnlyTurnsPausedOnes)
{
    scenario->Play();
    Step(16);
    longTrack->calls.clear();
    scenario->ChangeDirection();
    EXPECT_FALSE(scenario->IsForwardDirection());
    // The tracks start again from the current clock, 16 frames or 0.25 s, and not from the end of
    // the scenario.
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0.25 backward"));
    Step(8);
    // 8 frames backwards take 0.125 s off the 0.25 s at which the direction changed.
    EXPECT_EQ(scenario->GetTime(), 0.125f);

    scenario->Pause();
    longTrack->calls.clear();
    scenario->ChangeDirection();
    EXPECT_TRUE(scenario->IsForwardDirection());
    EXPECT_THAT(longTrack->calls, ElementsAre("SetForward forward")) << "they stay paused";
    EXPECT_TRUE(scenario->IsPaused());

    // SetPlayForward turns only when the direction differs.
    longTrack->calls.clear();
    scenario->SetPlayForward(true);
    EXPECT_THAT(longTrack->calls, IsEmpty());
    scenario->SetPlayForward(false);
    EXPECT_THAT(longTrack->calls, ElementsAre("SetForward backward"));
}

TEST_F(ScenarioTest, ReplayRestartsARunAndWarnsWhenNothingPlays)
{
    LogCapture log;
    scenario->Replay();
    EXPECT_EQ(log.Count("Try to replay scenario which isn't playing: Scene.Scenario"), 1u);
    EXPECT_FALSE(scenario->IsPlaying());

    scenario->Play();
    Step(20);
    // Pausing first shows that a replay lifts the pause as well as resetting the clock.
    scenario->Pause();
    TakeJournal();
    scenario->Replay();
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(scenario->IsPaused());
    EXPECT_EQ(scenario->GetTime(), 0.0f);
    // The restart fires "OnPlay" without an end event for the run it cuts short.
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@20"));
    // Replay must stop the old run before it starts the new one, otherwise Play would refuse with
    // this warning.
    EXPECT_EQ(log.Count("already playing"), 0u);
}

TEST_F(ScenarioTest, TheBusyTestReportsTheRemainingTime)
{
    float remaining = -1.0f;
    EXPECT_FALSE(scenario->IsBusy(&remaining)) << "stopped";
    scenario->Play();
    Step(16);
    EXPECT_TRUE(scenario->IsBusy(&remaining));
    // Forwards the time left is the duration less the clock: 1 - 0.25 = 0.75.
    EXPECT_EQ(remaining, 0.75f);
    // A playing scenario refuses a new start, so it is stopped before it is played the other way.
    scenario->Stop();
    scenario->PlayBackward();
    Step(16);
    EXPECT_TRUE(scenario->IsBusy(&remaining));
    // The clock fell from 1 to 0.75 in 16 frames and has to reach 0. Both directions give the same
    // number here, by different routes.
    EXPECT_EQ(remaining, 0.75f) << "backwards the time left is the clock";

    // Exempt outside a fast forward of the hierarchy, over later starts too.
    scenario->SetBusyOnlyInFastForward(true);
    EXPECT_FALSE(scenario->IsBusy(&remaining));
    scenario->Replay();
    EXPECT_FALSE(scenario->IsBusy(&remaining)) << "a start keeps the exemption";
    scenario->Stop();
    scenario->PlayBackward();
    EXPECT_FALSE(scenario->IsBusy(&remaining)) << "a backward start keeps it too";
    scenario->SetBusyOnlyInFastForward(false);
    // The run itself went on during the exemption, so it counts as busy again as soon as the flag
    // is cleared.
    EXPECT_TRUE(scenario->IsBusy(&remaining));
    scenario->SetAutoLoop(true);
    EXPECT_FALSE(scenario->IsBusy(&remaining)) << "a loop is never busy";
}

TEST_F(ScenarioTest, EnteringTheLocationAutostartsOnceOrEveryTime)
{
    ASSERT_TRUE(SetPropertyValue(*scenario, "Autostart", true));
    scene->EnterLocation();
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(Flag(*scenario, "Autostart")) << "Autostart Once clears it";
    scene->LeaveLocation();
    // Leaving the location does not stop the run. Without this Stop the next entry could not show
    // whether the scenario was started again.
    scenario->Stop();
    scene->EnterLocation();
    EXPECT_FALSE(scenario->IsPlaying());
    scene->LeaveLocation();

    // The first entry cleared "Autostart", so it has to be set again before the repeated start is
    // tried.
    ASSERT_TRUE(SetPropertyValue(*scenario, "Autostart", true));
    ASSERT_TRUE(SetPropertyValue(*scenario, "Autostart Once", false));
    LogCapture log;
    scene->EnterLocation();
    scene->LeaveLocation();
    scene->EnterLocation();
    EXPECT_TRUE(scenario->IsPlaying());
    // The first of these entries starts the scenario and the second finds it still playing. The
    // single warning shows that "Autostart" was kept and tried again.
    EXPECT_EQ(log.Count("Scenario is already playing"), 1u);
}

TEST_F(ScenarioTest, AScenarioSavedWhilePlayingStartsAgainWhenLoaded)
{
    scenario->Play();
    // Moves the clock away from 0, so a loaded copy that kept the saved time would be noticed.
    Step(30);
    std::vector<uint8_t> bytes = SaveScene(*scene);
    // Frame counter and journal are shared with the loaded scene. Resetting them leaves just what
    // the copy does, noted at frame 0.
    ScenarioFrame() = 0;
    TakeJournal();

    const auto loaded = CreateHierarchy(false);
    ASSERT_TRUE(loaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));
    scene->Finalize();
    const auto copy = std::dynamic_pointer_cast<CScenario>(loaded->FindObjectByPath("Scene.Scenario"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_EQ(copy->GetTime(), 0.0f) << "from the start, not from the saved time";
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@0"));
    const auto track = std::dynamic_pointer_cast<CProbeTrack>(copy->GetTrack(0));
    ASSERT_NE(track, nullptr);
    // The loaded probe is a new object with its own empty call list, so this start comes from the
    // load and not from the run before the save.
    EXPECT_THAT(track->calls, ElementsAre("Start 0 forward"));
    loaded->Finalize();
}

TEST_F(ScenarioTest, TheOldLoopFieldNameLoadsIntoAutoLoop)
{
    for (const char* className : {"CScenario", "CScenarioEx", "CFaderScenario"})
    {
        SCOPED_TRACE(className);
        // Both names must load: the first spelling occurs in stored scenes and the second is the
        // name of the field today.
        for (const char* stored : {"Auo loop", "Auto loop"})
        {
            std::vector<uint8_t> bytes =
                FileBytes(std::string("<HIERARCHY><OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\">"
                                  "<OBJECT NAME=\"Old\" CLASSNAME=\"") +
                      className + "\"><SCHEMA><PROPERTY NAME=\"" + stored +
                      "\">1</PROPERTY></SCHEMA></OBJECT></OBJECT></HIERARCHY>");
            const auto loaded = CreateHierarchy(false);
            ASSERT_TRUE(loaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "old"), true));
            const auto old = std::dynamic_pointer_cast<CScenario>(loaded->FindObjectByPath("Root.Old"));
            ASSERT_NE(old, nullptr);
            EXPECT_TRUE(old->IsAutoLoop()) << stored;
            loaded->Finalize();
        }
    }
    bool whole = false;
    EXPECT_NE(scenario->FindDynamicField("Auo loop", "", whole), nullptr);
    // The old name is matched exactly and with an empty group. Another group, or one more letter
    // as in the next line, finds nothing.
    EXPECT_EQ(scenario->FindDynamicField("Auo loop", "Events", whole), nullptr);
    EXPECT_EQ(scenario->FindDynamicField("Auo loops", "", whole), nullptr);
}

TEST_F(ScenarioTest, FakePlayFiresTheActionsOfAWholeRunWithoutPlaying)
{
    scenario->FireEventActions();
    // The actions of the start and of the end run one after the other in the same frame, and no
    // "trigger" line appears although the scenario is listened to.
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlay_a@0", "OnEnd_a@0")) << "no triggers";
    scenario->SetForwardDirection(false);
    scenario->SetAutoLoop(true);
    scenario->FireEventActions();
    // Direction and loop flag pick the pair of events: backwards "OnPlayBackward" replaces
    // "OnPlay", and looping "OnLoop" replaces "OnEnd".
    EXPECT_THAT(TakeJournal(), ElementsAre("OnPlayBackward_a@0", "OnLoop_a@0"));
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_THAT(longTrack->calls, IsEmpty());
}

TEST_F(ScenarioTest, AFaderRegistersWithTheProjectOnLoadAndByTypeOnEntry)
{
    const auto project = std::make_shared<FaderProject>();
    scene->SetProject(project);
    const auto location = MakeScenario("Location", "CFaderScenario");
    const auto cutscene = MakeScenario("Cutscene", "CFaderScenario");
    ASSERT_TRUE(location && cutscene);
    ASSERT_TRUE(SetPropertyValue(*cutscene, "Type", 1));
    ASSERT_TRUE(SetPropertyValue(*cutscene, "Direction", 1));
    EXPECT_EQ(std::dynamic_pointer_cast<CFaderScenario>(cutscene)->GetType(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<CFaderScenario>(cutscene)->GetDirection(), 1);

    // MakeScenario builds the objects in place instead of loading them, so OnLoad is called by
    // hand. ALoadedFaderRegistersItself covers the real load.
    location->OnLoad();
    cutscene->OnLoad();
    EXPECT_THAT(project->calls, ElementsAre("register Location", "register Cutscene"));
    project->calls.clear();
    scene->EnterLocation();
    EXPECT_THAT(project->calls, ElementsAre("register Cutscene")) << "type 0 registers only on load";
    project->calls.clear();
    scene->DestroyObject(location->GetGUID());
    // Destroying a fader takes it off the project's list, whatever its type; the location fader
    // has type 0.
    EXPECT_THAT(project->calls, ElementsAre("unregister Location"));

    // Without a project nothing is registered and nothing fails.
    scene->SetProject(nullptr);
    project->calls.clear();
    cutscene->OnLoad();
    cutscene->EnterLocation();
    scene->DestroyObject(cutscene->GetGUID());
    EXPECT_THAT(project->calls, IsEmpty());
}

TEST_F(ScenarioTest, ALoadedFaderRegistersItself)
{
    const auto project = std::make_shared<FaderProject>();
    std::vector<uint8_t> bytes = FileBytes("<HIERARCHY><OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\">"
                                       "<OBJECT NAME=\"FadeIn\" CLASSNAME=\"CFaderScenario\"/>"
                                       "</OBJECT></HIERARCHY>");
    const auto loaded = CreateHierarchy(false);
    // The project must be set before the load, because the fader registers while it is being
    // loaded.
    loaded->SetProject(project);
    ASSERT_TRUE(loaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "faders"), true));
    EXPECT_THAT(project->calls, ElementsAre("register FadeIn"));
    loaded->Finalize();
}

TEST_F(ScenarioTest, TheScenesFastForwardFinishesScenariosExemptOnesOnlyForItsFirstMode)
{
    const auto exempt = MakeScenario("Exempt");
    AddProbe(exempt, 2.0f, "Slow");
    AddAction(exempt, "OnEnd_x");
    scenario->Play();
    exempt->Play();
    // Set after Play, so the exemption applies to a run that is already going on.
    exempt->SetBusyOnlyInFastForward(true);
    TakeJournal();

    // Mode 2 has its lowest bit clear, so the exempt scenario does not count as busy and is passed
    // over. Mode 3 below has that bit set and finishes it.
    scene->FastForward(2);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_TRUE(exempt->IsPlaying()) << "busy only while the mode's lowest bit is set";
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger OnEnd", "OnEnd_a@0"));
    EXPECT_THAT(longTrack->calls, ElementsAre("Start 0 forward", "SkipTo 1 mode 1"));

    scene->FastForward(3);
    EXPECT_FALSE(exempt->IsPlaying());
    // The exempt scenario has no listener, so the journal shows its action without a "trigger
    // OnEnd" line before it.
    EXPECT_THAT(TakeJournal(), ElementsAre("OnEnd_x@0"));
}
