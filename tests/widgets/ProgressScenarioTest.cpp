// The scenario progress display: its value seeks its target's timeline to a
// moment (value times the freshly measured length), after load, on a new
// target and on every value change, so that the timeline's clock and its end
// follow the value; a target that is missing or no timeline shows nothing.
#include "widgets/ProgressBar.h"
#include "widgets/WidgetSupport.h"

#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ScenarioTimeline.h"

#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace Tarvo::Test
{
// A timeline of a set length that notes what is asked of it.
class CFakeTimeline : public CHierarchyObject, public IScenarioTimeline
{
    TARVO_DECLARE_CLASS(CFakeTimeline, CHierarchyObject)

public:
    // Each call is counted and copies length into duration, so a test that changes length sees the
    // new value take effect once the timeline is measured again.
    float CalculateDuration() override
    {
        ++measured;
        duration = length;
        return duration;
    }
    float GetDuration() const override { return duration; }
    float GetTime() const override { return 0.0f; }
    // ApplyTime and SetTime write to separate lists, which lets a test check that both were asked
    // for the same moments in the same order.
    void ApplyTime(float time) override { shown.push_back(time); }
    void SetTime(float time) override { seeks.push_back(time); }

    float length = 4.0f;
    float duration = 0.0f;
    int measured = 0;
    std::vector<float> shown;
    std::vector<float> seeks;
};

TARVO_IMPLEMENT_CLASS(CFakeTimeline, 0)

bool CFakeTimeline::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo::Test

namespace
{
class ProgressScenarioTest : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before anything is built on the fixture.
        if (IsSkipped())
            return;
        // The static initialiser runs once per process; later tests reuse its result instead of
        // registering the fake class again.
        static const bool registered = []
        {
            CFakeTimeline::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        timeline = Make<CFakeTimeline>("CFakeTimeline", "Timeline");
        progress = Make<CProgressScenario>("CProgressScenario", "Progress");
        ASSERT_TRUE(timeline && progress);
    }
    bool Target(const std::shared_ptr<IHierarchyObject>& object)
    {
        // False means that the property was not found or refused the value. A null object writes a
        // default KELM_GUID, which clears the target.
        const auto property = progress->FindProperty("Target Scenario", "");
        return property && property->SetValue(object ? object->GetGUID() : KELM_GUID());
    }

    std::shared_ptr<CFakeTimeline> timeline;
    std::shared_ptr<CProgressScenario> progress;
};
} // namespace

TEST_F(ProgressScenarioTest, TheValueShowsItsShareOfTheMeasuredLength)
{
    progress->SetValue(0.5f);
    EXPECT_THAT(timeline->seeks, IsEmpty()) << "no target yet";

    ASSERT_TRUE(Target(timeline));
    EXPECT_THAT(timeline->seeks, ElementsAre(2.0f)) << "a new target is sought at once: 0.5 of 4 s";
    timeline->seeks.clear();
    timeline->shown.clear();

    // With the length now 3, 0.25 seeks 0.75, 1.7 is clamped to 1 and seeks 3, and -0.2 is clamped
    // to 0 and seeks 0.
    timeline->length = 3.0f;
    progress->SetValue(0.25f);
    progress->SetValue(1.7f);
    ASSERT_TRUE(SetPropertyValue(*progress, "Value", -0.2f));
    EXPECT_THAT(timeline->seeks, ElementsAre(0.75f, 3.0f, 0.0f)) << "measured anew each time; values clamped";
    // One measurement for the new target and one for each of the three values; the value set
    // before there was a target measured nothing here.
    EXPECT_EQ(timeline->measured, 4);
    EXPECT_EQ(timeline->shown, timeline->seeks) << "its tracks show the moment sought";

    timeline->seeks.clear();
    progress->OnLoad();
    EXPECT_THAT(timeline->seeks, ElementsAre(0.0f)) << "a loaded display seeks to its value";
}

TEST_F(ProgressScenarioTest, WithoutATimelineNothingIsShown)
{
    const auto plain = Make<CHierarchyObject>("CHierarchyObject", "Plain");
    ASSERT_NE(plain, nullptr);
    // The plain object is accepted as a target although it is no timeline; the display has to cope
    // with it when the value changes.
    ASSERT_TRUE(Target(plain));
    progress->SetValue(0.5f);
    ASSERT_TRUE(Target(nullptr));
    progress->SetValue(0.75f);
    ASSERT_TRUE(Target(timeline));
    // 0.75 of 4 s. The single entry also shows that the earlier 0.5 was not kept back and sought
    // later.
    EXPECT_THAT(timeline->seeks, ElementsAre(3.0f));
    // The fixture's own pointer keeps the fake alive after the scene drops it, so its list can
    // still be read to show that no further seek arrives.
    m_scene->DestroyObject(timeline->GetGUID());
    progress->SetValue(0.25f);
    EXPECT_THAT(timeline->seeks, ElementsAre(3.0f));
}
