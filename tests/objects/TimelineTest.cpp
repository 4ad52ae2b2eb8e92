// The whole timeline on a panel (fixture objects/timeline.kelmmap): a 2 s
// scenario whose key track moves the panel with Linear, Smooth and Step keys,
// whose tween fades its colour over the first second and whose fire-actions
// key fires an action at 1.5 s. Stepped at 1/64 s, the panel's values at
// 0.5, 1.25 and 2 s match a table computed here from the keys; the action
// runs once, in frame 96; "OnEnd" fires once; playing backwards brings the
// panel back. A progress scenario shows the same scenario at its value
// without playing it. Then the editing operations on real keys: rescaling,
// shifting and the retargeted copy.
#include "ScenarioTestSupport.h"

#include "io/MemoryStream.h"
#include "reflection/Property.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"
#include "widgets/WidgetSupport.h"

#include <fstream>
#include <sstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kTolerance = 1e-4f;

struct SRow
{
    int frame;
    vec2 position;
    color tint;
};

// Catmull-Rom through p0..p3 at t, with the spline's weights.
vec2 CatmullRomPoint(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = (-t3 + 2.0f * t2 - t) / 2.0f;
    const float w1 = (3.0f * t3 - 5.0f * t2 + 2.0f) / 2.0f;
    const float w2 = (-3.0f * t3 + 4.0f * t2 + t) / 2.0f;
    const float w3 = (t3 - t2) / 2.0f;
    return vec2(p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3, p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3);
}

// The keys of "Move" and the tween of "Fade", as the fixture gives them.
const vec2 kStart(0.0f, 0.0f);
const vec2 kMiddle(100.0f, 50.0f);
const vec2 kEnd(40.0f, 200.0f);
const color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const color kTarget(0.2f, 0.4f, 0.6f, 0.8f);

// The values at 0.5 s (frame 32), 1.25 s (frame 80) and 2 s (frame 128).
std::vector<SRow> Table()
{
    // 0.5 s: the Linear key half-way to the next; the tween half-way.
    const vec2 linear(kStart.x + (kMiddle.x - kStart.x) * 0.5f, kStart.y + (kMiddle.y - kStart.y) * 0.5f);
    const color half(0.6f, 0.7f, 0.8f, 0.9f);
    // 1.25 s: the Smooth key a quarter of the way; its neighbours are the
    // key itself before (none earlier is used as p0 = previous key) and the
    // last key twice after.
    const vec2 smooth = CatmullRomPoint(kStart, kMiddle, kEnd, kEnd, 0.25f);
    return {{32, linear, half}, {80, smooth, kTarget}, {128, kEnd, kTarget}};
}

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVO_TEST_FIXTURES) + "/objects/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string bytes = text.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ExpectPosition(const vec2& actual, const vec2& expected, const std::string& where)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << where;
}

void ExpectColor(const color& actual, const color& expected, const std::string& where)
{
    EXPECT_NEAR(actual.r, expected.r, kTolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, kTolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, kTolerance) << where;
    EXPECT_NEAR(actual.a, expected.a, kTolerance) << where;
}

class TimelineTest : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        std::vector<uint8_t> bytes = ReadFixture("timeline.kelmmap");
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "timeline"), true));
        ASSERT_NO_FATAL_FAILURE(BindObjects());
    }
    void BindObjects()
    {
        panel = std::dynamic_pointer_cast<CPanel>(Find("Panel"));
        show = std::dynamic_pointer_cast<CScenario>(Find("Show"));
        progress = std::dynamic_pointer_cast<CProgressScenario>(Find("Progress"));
        shot = std::dynamic_pointer_cast<CNoteAction>(Find("Show.Fire.Shot.OnFire_note"));
        end = std::dynamic_pointer_cast<CNoteAction>(Find("Show.OnEnd_note"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(show, nullptr);
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(end, nullptr);
        ASSERT_EQ(show->GetTrackCount(), 3u);
    }
    // The loaded root takes the document's name.
    std::shared_ptr<IHierarchyObject> Find(const std::string& path)
    {
        return scene->FindObjectByPath(scene->GetRoot()->GetName() + "." + path);
    }
    std::shared_ptr<CTrack> Track(const std::string& name)
    {
        return std::dynamic_pointer_cast<CTrack>(Find("Show." + name));
    }
    // Plays the scenario forwards (checking the table, the action and the
    // end) and then backwards.
    void RunTheTable();
    std::vector<float> KeyTimes(const std::string& name)
    {
        std::vector<float> times;
        const auto track = Track(name);
        for (unsigned k = 0; track && k < track->GetKeyCount(); ++k)
        {
            float time = -1.0f;
            EXPECT_TRUE(track->GetKeyTimeOffset(k, time));
            times.push_back(time);
        }
        return times;
    }

    std::shared_ptr<CPanel> panel;
    std::shared_ptr<CScenario> show;
    std::shared_ptr<CProgressScenario> progress;
    std::shared_ptr<CNoteAction> shot;
    std::shared_ptr<CNoteAction> end;
};
} // namespace

TEST_F(TimelineTest, ThePanelFollowsTheTableAndTheEventsFireOnce)
{
    RunTheTable();
}

TEST_F(TimelineTest, AnExtendedScenarioPlaysTheSame)
{
    show = std::dynamic_pointer_cast<CScenario>(scene->ChangeObjectClass(show, "CScenarioEx"));
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(show->GetClassName(), "CScenarioEx");
    ASSERT_EQ(show->GetTrackCount(), 3u);
    RunTheTable();
}

TEST_F(TimelineTest, TheTimelineSavedInBinaryFormPlaysTheSame)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    scene->Finalize();
    scene = CreateHierarchy(false);
    scene->SetName("Scene");
    ASSERT_TRUE(scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "timeline"), true));
    ASSERT_NO_FATAL_FAILURE(BindObjects());
    const auto move = Track("Move");
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->HasTrackData());
    EXPECT_EQ(move->GetChildCount(), 0) << "the keys travel as track data";
    EXPECT_EQ(move->GetKeyCount(), 3u);
    RunTheTable();
}

void TimelineTest::RunTheTable()
{
    EXPECT_EQ(show->CalculateDuration(), 2.0f);
    show->Play();
    const std::vector<SRow> table = Table();
    size_t row = 0;
    while (show->IsPlaying() && ScenarioFrame() < 200)
    {
        Step(1);
        if (row < table.size() && ScenarioFrame() == table[row].frame)
        {
            const std::string where = "frame " + std::to_string(table[row].frame);
            ExpectPosition(panel->GetPosition(), table[row].position, where);
            ExpectColor(panel->GetColor(), table[row].tint, where);
            ++row;
        }
    }
    EXPECT_EQ(row, table.size());
    EXPECT_EQ(ScenarioFrame(), 129) << "the end test is strict: 2 s passes in frame 129";
    EXPECT_EQ(shot->firings, 1);
    EXPECT_EQ(shot->lastFrame, 96);
    EXPECT_EQ(end->firings, 1);
    EXPECT_EQ(end->lastFrame, 129);
    Step(64);
    EXPECT_EQ(shot->firings, 1);
    EXPECT_EQ(end->firings, 1);
    ExpectPosition(panel->GetPosition(), kEnd, "after the end");

    // Backwards the key track returns the panel to its start.
    show->PlayBackward();
    EXPECT_EQ(show->GetTime(), 2.0f);
    const int start = ScenarioFrame();
    while (show->IsPlaying() && ScenarioFrame() < start + 200)
        Step(1);
    EXPECT_EQ(ScenarioFrame() - start, 128) << "backwards the run ends when the clock reaches 0";
    ExpectPosition(panel->GetPosition(), kStart, "after the backward run");
    // A tween has no backward form: started again, it fades once more from
    // the colour it took on its first run to its target.
    ExpectColor(panel->GetColor(), kTarget, "after the backward run");
    EXPECT_EQ(end->firings, 2);
}

TEST_F(TimelineTest, AProgressScenarioShowsTheScenarioAtItsValueWithoutPlayingIt)
{
    progress->SetValue(0.25f);
    ExpectPosition(panel->GetPosition(), Table()[0].position, "value 0.25");
    // Only key tracks show a moment: the tween's track is left alone.
    ExpectColor(panel->GetColor(), kWhite, "value 0.25");
    EXPECT_FALSE(show->IsPlaying());
    for (unsigned i = 0; i < show->GetTrackCount(); ++i)
        EXPECT_FALSE(show->GetTrack(i)->IsPlaying()) << i;
    Step(200);
    EXPECT_EQ(shot->firings, 0);
    EXPECT_EQ(end->firings, 0);
    ExpectPosition(panel->GetPosition(), Table()[0].position, "nothing plays on");

    progress->SetValue(0.625f);
    ExpectPosition(panel->GetPosition(), Table()[1].position, "value 0.625");
    EXPECT_FLOAT_EQ(show->GetTime(), 1.25f) << "the value seeks the scenario's clock";
    EXPECT_EQ(end->firings, 0);
    progress->SetValue(1.0f);
    ExpectPosition(panel->GetPosition(), kEnd, "value 1");
    EXPECT_FLOAT_EQ(show->GetTime(), 2.0f);
    EXPECT_EQ(end->firings, 1) << "a full bar reaches the scenario's end";

    // A new target is shown at once; without one nothing moves.
    ASSERT_TRUE(SetPropertyValue(*progress, "Value", 0.5f));
    ExpectPosition(panel->GetPosition(), kMiddle, "value 0.5");
    const auto reference = progress->FindProperty("Target Scenario", "");
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(reference->SetValue(KELM_GUID()));
    progress->SetValue(0.0f);
    ExpectPosition(panel->GetPosition(), kMiddle, "no target");
    ASSERT_TRUE(reference->SetValue(show->GetGUID()));
    ExpectPosition(panel->GetPosition(), kStart, "the target again");
}

TEST_F(TimelineTest, RescalingMovesEveryKeyAndALengthOfZeroChangesNothing)
{
    show->SetDuration(3.0f);
    EXPECT_EQ(KeyTimes("Move"), (std::vector<float>{0.0f, 1.5f, 3.0f}));
    EXPECT_EQ(KeyTimes("Fire"), (std::vector<float>{2.25f}));
    EXPECT_EQ(show->GetDuration(), 3.0f);

    // A scenario whose keys all sit at 0 has no length to scale.
    const auto flat = MakeScenario("Flat");
    const auto track = Make<CTrack>("CTrack", "Keys", flat);
    ASSERT_NE(track, nullptr);
    for (const char* name : {"A", "B"})
        ASSERT_NE(Make<CHierarchyObject>("CKeyVec2", name, track), nullptr);
    ASSERT_EQ(flat->CalculateDuration(), 0.0f);
    flat->SetDuration(5.0f);
    for (unsigned k = 0; k < track->GetKeyCount(); ++k)
    {
        float time = -1.0f;
        ASSERT_TRUE(track->GetKeyTimeOffset(k, time));
        EXPECT_EQ(time, 0.0f) << k;
    }
    EXPECT_EQ(flat->GetDuration(), 0.0f);
}

TEST_F(TimelineTest, ShiftingMovesTheItemsAfterTheTimeAndNeverTheFirstKey)
{
    show->ShiftTimes(0.5f, 1.0f);
    EXPECT_EQ(KeyTimes("Move"), (std::vector<float>{0.0f, 2.0f, 3.0f}));
    EXPECT_EQ(KeyTimes("Fire"), (std::vector<float>{1.5f})) << "a single key is the first key";
    EXPECT_EQ(show->GetDuration(), 3.0f);

    // Shifting back below 0 clamps at 0 and the keys sort again.
    show->ShiftTimes(1.0f, -2.5f);
    EXPECT_EQ(KeyTimes("Move"), (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

TEST_F(TimelineTest, ARetargetedCopyAnimatesAnotherObject)
{
    const auto other = Make<CPanel>("CPanel", "Other");
    ASSERT_NE(other, nullptr);
    const auto copy = show->CloneForTarget(scene->GetRoot(), other);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, show);
    ASSERT_EQ(copy->GetTrackCount(), 3u);
    EXPECT_EQ(copy->GetTrack(0)->GetTarget(), other);
    EXPECT_EQ(Track("Move")->GetTarget(), panel) << "the original keeps its target";
    EXPECT_EQ(show->CloneForTarget(nullptr, other), nullptr);

    copy->Play();
    Step(32);
    ExpectPosition(other->GetPosition(), Table()[0].position, "the copy moves the other panel");
    ExpectPosition(panel->GetPosition(), kStart, "the panel stays");
}
