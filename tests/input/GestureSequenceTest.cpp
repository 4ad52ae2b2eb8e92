// Gesture sequences: recorded traces through the recognizers that a sequence
// makes for the expected kinds, the relations that decide which waiting
// recognizer begins, waits or fails, and the registry of game-defined kinds.
#include "GestureTestSupport.h"
#include "input/GestureRecognizers.h"
#include "input/GestureSequence.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;
using State = EGestureState;
using Kind = EGestureType;

namespace
{
class GestureSequenceTest : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingGestureManager> m_manager = std::make_shared<RecordingGestureManager>();
};

// A recognizer of a game-defined kind whose state and relations the test sets.
class ScriptedRecognizer : public IGestureRecognizer
{
public:
    ScriptedRecognizer(int kind, int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager, Strings& log)
        : IGestureRecognizer(sequenceId, std::move(manager)), m_log(log)
    {
        m_kind = kind;
    }
    GestureKindSet GetRequiredFailures() const override { return required; }
    GestureKindSet GetExcludingGestures() const override { return excluding; }
    GestureKindSet GetExcludedGestures() const override { return excluded; }
    GestureKindSet GetSimultaneousGestures() const override { return simultaneous; }
    void OnTouch(const STouchInfo&) override {}
    void OnTime(uint32_t) override {}
    void Reset() override { m_state = State::Possible; }
    void Begin() override
    {
        m_state = State::Began;
        m_log.push_back("begin " + std::to_string(m_kind));
    }
    void Cancel() override
    {
        if (!IsRunning())
            return;
        m_state = State::Cancelled;
        m_log.push_back("cancel " + std::to_string(m_kind));
    }
    void SetState(int state) { m_state = state; }

    GestureKindSet required = 0;
    GestureKindSet excluding = 0;
    GestureKindSet excluded = 0;
    GestureKindSet simultaneous = 0;

private:
    Strings& m_log;
};

// Registers scripted creators for kinds 11 and 12 for the test's lifetime.
class ScriptedKinds
{
public:
    ScriptedKinds()
    {
        for (int kind : {11, 12})
            RegisterGestureRecognizerCreator(kind, [this, kind](int32_t id, const std::shared_ptr<IWidgetsInputManager>& m) {
                auto made = std::make_shared<ScriptedRecognizer>(kind, id, m, log);
                made->required = setUp[kind].required;
                made->excluding = setUp[kind].excluding;
                made->excluded = setUp[kind].excluded;
                made->simultaneous = setUp[kind].simultaneous;
                return made;
            });
    }
    ~ScriptedKinds()
    {
        for (int kind : {11, 12})
            RegisterGestureRecognizerCreator(kind, nullptr);
    }
    struct SRelations
    {
        GestureKindSet required = 0, excluding = 0, excluded = 0, simultaneous = 0;
    };
    std::map<int, SRelations> setUp;
    Strings log;
};

ScriptedRecognizer& Scripted(CGestureSequence& sequence, int kind)
{
    return static_cast<ScriptedRecognizer&>(*sequence.FindRecognizer(kind));
}
} // namespace

TEST_F(GestureSequenceTest, RecordedTracesBeginFailOrWaitByTheRelationsBetweenKinds)
{
    const struct
    {
        const char* name;
        std::set<int> kinds;
        std::vector<STraceStep> trace;
        Strings reports;
        bool finished;
    } cases[] = {
        {"tap: the drag fails at the release",
         {Kind::Tap, Kind::Drag},
         {Down(100, 100, 0), Up(103, 100, 100)},
         {"tap 100:100"},
         true},
        {"drag after the tap fails",
         {Kind::Tap, Kind::Drag},
         {Down(100, 100, 0), Move(105, 100, 100), Move(120, 100, 200), Move(138, 100, 300), Up(138, 100, 400)},
         {"began Drag 100:100 delta 0:0 velocity 0:0", "updated Drag 120:100 delta 20:0 velocity 0:0",
          "updated Drag 138:100 delta 18:0 velocity 0:0", "ended Drag 138:100 delta 0:0 velocity 0:0"},
         true},
        {"long press after the tap times out",
         {Kind::Tap, Kind::Drag, Kind::LongPress},
         {Down(100, 100, 0), Tick(350), Tick(650), Up(100, 100, 700)},
         {"began LongPress 100:100", "ended LongPress 100:100"},
         true},
        {"long press held back while the tap can still happen",
         {Kind::Tap, Kind::LongPress},
         {Down(100, 100, 0), Tick(350), Up(100, 100, 400)},
         {"tap 100:100"},
         true},
        {"drag waits while the press runs and begins when it is cancelled",
         {Kind::Drag, Kind::Press},
         {Down(100, 100, 0), Move(110, 100, 50), Move(120, 100, 100), Up(120, 100, 150)},
         {"began Press 100:100", "cancelled Press 100:100", "began Drag 100:100 delta 0:0 velocity 0:0",
          "updated Drag 120:100 delta 20:0 velocity 0:0", "ended Drag 120:100 delta 0:0 velocity 0:0"},
         true},
        {"pinch and rotation begin together; the simple touch is cancelled by the second finger",
         {Kind::Pinch, Kind::Rotation, Kind::SimpleTouch},
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(200, 60, 20, 2), Up(200, 60, 30, 2)},
         {"began SimpleTouch 100:100", "cancelled SimpleTouch 100:100", "began Pinch 150:80 scale 1 change 1",
          "began Rotation 150:80", "ended Pinch 150:80 scale 1 change 1", "ended Rotation 150:80"},
         true},
        {"flick once the tap has failed",
         {Kind::Tap, Kind::Flick},
         {Down(100, 100, 0), Move(110, 100, 20), Move(160, 100, 60), Up(160, 100, 120)},
         {"recognized Flick 100:100 velocity 500:0"},
         true},
        {"four-finger tap",
         {Kind::Tap, Kind::FourTap},
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Down(300, 100, 20, 3), Down(400, 100, 30, 4),
          Up(100, 100, 100, 1)},
         {"recognized FourTap 100:100"},
         true},
        {"first touch at touch-down, then the tap",
         {Kind::Tap, Kind::FirstTouch},
         {Down(100, 100, 0), Up(100, 100, 50)},
         {"recognized FirstTouch 100:100", "tap 100:100"},
         true},
        {"simple touch runs beside a drag",
         {Kind::Tap, Kind::Drag, Kind::SimpleTouch},
         {Down(100, 100, 0), Move(120, 100, 50), Up(120, 100, 100)},
         {"began SimpleTouch 100:100", "updated SimpleTouch 120:100", "began Drag 100:100 delta 0:0 velocity 0:0",
          "updated Drag 120:100 delta 20:0 velocity 0:0", "ended Drag 120:100 delta 0:0 velocity 0:0",
          "ended SimpleTouch 120:100"},
         true},
        {"a beginning long press cancels the running press",
         {Kind::LongPress, Kind::Press},
         {Down(100, 100, 0), Tick(350), Up(100, 100, 400)},
         {"began Press 100:100", "cancelled Press 100:100", "began LongPress 100:100", "ended LongPress 100:100"},
         true},
        {"a waiting grab makes the tap fail",
         {Kind::Tap, Kind::Grab},
         {Down(100, 100, 0), Up(100, 100, 100)},
         {"began Grab 100:100 phase 0"},
         false},
    };
    for (const auto& c : cases)
    {
        m_manager->kinds = c.kinds;
        {
            CGestureSequence sequence(123, m_manager);
            ASSERT_EQ(sequence.GetRecognizers().size(), c.kinds.size()) << c.name;
            Replay(sequence, c.trace);
            EXPECT_EQ(m_manager->TakeReports(), c.reports) << c.name;
            EXPECT_EQ(sequence.IsFinished(), c.finished) << c.name;
        }
        EXPECT_EQ(m_manager->calls.back(), "release 123") << c.name;
        m_manager->calls.clear();
    }
    EXPECT_EQ(m_manager->stateMismatches, 0);
}

TEST_F(GestureSequenceTest, RecognizersAreMadeInAscendingKindAndUnknownKindsAreSkipped)
{
    m_manager->kinds = {Kind::SimpleTouch, 15, Kind::Tap, 99, Kind::Drag, -1};
    CGestureSequence sequence(999, m_manager);
    std::vector<int> kinds;
    for (const auto& recognizer : sequence.GetRecognizers())
    {
        kinds.push_back(recognizer->GetKind());
        EXPECT_EQ(recognizer->GetSequenceId(), 999);
        EXPECT_EQ(recognizer->GetManager(), m_manager);
    }
    EXPECT_EQ(kinds, (std::vector<int>{Kind::Tap, Kind::Drag, Kind::SimpleTouch}));
    EXPECT_EQ(sequence.FindRecognizer(Kind::Drag)->GetKind(), Kind::Drag);
    EXPECT_EQ(sequence.FindRecognizer(Kind::Pinch), nullptr);
    EXPECT_FALSE(sequence.IsFinished());
}

TEST_F(GestureSequenceTest, ASequenceWithoutRecognizersIsFinishedAtOnce)
{
    for (const bool withManager : {true, false})
    {
        CGestureSequence sequence(123, withManager ? m_manager : nullptr);
        EXPECT_TRUE(sequence.GetRecognizers().empty());
        EXPECT_TRUE(sequence.IsFinished());
        Replay(sequence, {Down(1, 1, 0), Tick(10)});
    }
}

TEST_F(GestureSequenceTest, RelationsDecideWhetherAWaitingRecognizerBeginsWaitsOrFails)
{
    const int A = 11, B = 12;
    const struct
    {
        const char* name;
        ScriptedKinds::SRelations a, b;
        int bState;
        int aAfter;
        int bAfter;
        Strings log;
    } cases[] = {
        {"required kind still possible: wait", {GestureKindBit(B)}, {}, State::Possible, State::Waiting,
         State::Possible, {}},
        {"required kind running: wait", {GestureKindBit(B)}, {}, State::Began, State::Waiting, State::Began, {}},
        {"required kind failed: begin", {GestureKindBit(B)}, {}, State::Failed, State::Began, State::Failed,
         {"begin 11"}},
        {"required kind cancelled: begin", {GestureKindBit(B)}, {}, State::Cancelled, State::Began,
         State::Cancelled, {"begin 11"}},
        {"required kind recognized: fail", {GestureKindBit(B)}, {}, State::Recognized, State::Failed,
         State::Recognized, {}},
        {"required kind ended: fail", {GestureKindBit(B)}, {}, State::Ended, State::Failed, State::Ended, {}},
        // The excluding one waits too and begins in the same resolution.
        {"excluded by a waiting kind: fail", {}, {0, 0, GestureKindBit(A)}, State::Waiting, State::Failed,
         State::Began, {"begin 12"}},
        {"excluded by an ended kind: fail", {}, {0, 0, GestureKindBit(A)}, State::Ended, State::Failed,
         State::Ended, {}},
        {"excluded by a failed kind: begin", {}, {0, 0, GestureKindBit(A)}, State::Failed, State::Began,
         State::Failed, {"begin 11"}},
        {"excluding kind recognized: fail", {0, GestureKindBit(B)}, {}, State::Recognized, State::Failed,
         State::Recognized, {}},
        {"excluding kind possible: begin", {0, GestureKindBit(B)}, {}, State::Possible, State::Began,
         State::Possible, {"begin 11"}},
        {"running kind not simultaneous: cancelled", {}, {}, State::Updated, State::Began, State::Cancelled,
         {"cancel 12", "begin 11"}},
        {"running kind simultaneous with the beginner", {0, 0, 0, GestureKindBit(B)}, {}, State::Updated,
         State::Began, State::Updated, {"begin 11"}},
        {"beginner simultaneous with the running kind", {}, {0, 0, 0, GestureKindBit(A)}, State::Began,
         State::Began, State::Began, {"begin 11"}},
    };
    for (const auto& c : cases)
    {
        ScriptedKinds scripted;
        scripted.setUp[A] = c.a;
        scripted.setUp[B] = c.b;
        m_manager->kinds = {A, B};
        CGestureSequence sequence(123, m_manager);
        ASSERT_EQ(sequence.GetRecognizers().size(), 2u);
        Scripted(sequence, A).SetState(State::Waiting);
        Scripted(sequence, B).SetState(c.bState);
        sequence.OnTime(0);
        EXPECT_EQ(Scripted(sequence, A).GetState(), c.aAfter) << c.name;
        EXPECT_EQ(Scripted(sequence, B).GetState(), c.bAfter) << c.name;
        EXPECT_EQ(scripted.log, c.log) << c.name;
    }
}

TEST_F(GestureSequenceTest, AWaitingRecognizerIsAskedAgainAtTheNextResolution)
{
    ScriptedKinds scripted;
    scripted.setUp[11] = {GestureKindBit(12)};
    m_manager->kinds = {11, 12};
    CGestureSequence sequence(123, m_manager);
    Scripted(sequence, 11).SetState(State::Waiting);
    sequence.OnTime(0);
    EXPECT_TRUE(scripted.log.empty());
    Scripted(sequence, 12).SetState(State::Failed);
    sequence.OnTouch(Down(0, 0, 5).touch);
    EXPECT_EQ(scripted.log, (Strings{"begin 11"}));
}

TEST(GestureRegistryTest, OnlyKindsElevenToTwentyComeFromTheRegistry)
{
    Strings log;
    const auto creator = [&log](int32_t id, const std::shared_ptr<IWidgetsInputManager>& m) {
        return std::make_shared<ScriptedRecognizer>(11, id, m, log);
    };
    for (int kind : {-1, 0, 5, 10, 21, 100})
        EXPECT_FALSE(RegisterGestureRecognizerCreator(kind, creator)) << kind;
    EXPECT_EQ(CreateGestureRecognizer(21, 1, nullptr), nullptr);
    EXPECT_EQ(CreateGestureRecognizer(-1, 1, nullptr), nullptr);
    // Built-in kinds stay built in.
    EXPECT_NE(dynamic_cast<CTapGestureRecognizer*>(CreateGestureRecognizer(0, 1, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<CTapFourGestureRecognizer*>(CreateGestureRecognizer(10, 1, nullptr).get()), nullptr);

    EXPECT_EQ(CreateGestureRecognizer(11, 1, nullptr), nullptr);
    for (int kind : {11, 20})
    {
        EXPECT_TRUE(RegisterGestureRecognizerCreator(kind, creator)) << kind;
        const std::shared_ptr<IGestureRecognizer> made = CreateGestureRecognizer(kind, 77, nullptr);
        ASSERT_NE(dynamic_cast<ScriptedRecognizer*>(made.get()), nullptr) << kind;
        EXPECT_EQ(made->GetSequenceId(), 77);
        EXPECT_TRUE(RegisterGestureRecognizerCreator(kind, nullptr));
        EXPECT_EQ(CreateGestureRecognizer(kind, 1, nullptr), nullptr) << kind;
    }
}

TEST(GestureRegistryTest, EveryBuiltInKindMakesItsRecognizer)
{
    for (int kind = 0; kind <= 10; ++kind)
    {
        const std::shared_ptr<IGestureRecognizer> made = CreateGestureRecognizer(kind, 3, nullptr);
        ASSERT_NE(made, nullptr) << kind;
        EXPECT_EQ(made->GetKind(), kind);
        EXPECT_EQ(made->GetState(), State::Possible);
        EXPECT_EQ(made->IsDiscrete(), kind == Kind::Tap || kind == Kind::FirstTouch || kind == Kind::Flick ||
                                          kind == Kind::FourTap)
            << kind;
    }
}
