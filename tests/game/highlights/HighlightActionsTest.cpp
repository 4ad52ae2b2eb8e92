// The highlights' own actions on wavers and sudden zooms: what each waver
// setting switches and queues; the start of a sudden zoom answers what the
// zoom answers, and a sudden zoom without a scene refuses to start.
#include "game/actions/ActionTestSupport.h"

#include "game/highlights/SuddenZoom.h"
#include "game/highlights/Waver.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace Tarvo
{
// A sudden zoom that notes its starts and answers as told.
class CTestSuddenZoom : public CSuddenZoom
{
    TARVO_DECLARE_CLASS(CTestSuddenZoom, CSuddenZoom)

public:
    bool StartSuddenZoom() override
    {
        ++starts;
        return answer;
    }
    int starts = 0;
    bool answer = true;
};
TARVO_IMPLEMENT_CLASS(CTestSuddenZoom, 0)
bool CTestSuddenZoom::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class HighlightActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        static const bool registered = []
        {
            CTestSuddenZoom::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    std::shared_ptr<CActionLogic> Action(const std::string& className)
    {
        return Make<CActionLogic>("Action" + std::to_string(++m_count), className);
    }
    int m_count = 0;
};

// What each waver setting switches and queues.
TEST_F(HighlightActionsTest, TriggerWaverSwitchesAndQueues)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool active;
        // The queue after the firing: (time, frequency, amplitude, mask, delay)
        // for a waver that held one change (0.5, 2, 3, 3, 0.25) before.
        std::vector<std::array<float, 5>> queue;
    };
    const std::vector<Case> cases = {
        {"defaults: only the switch", {}, true, {{0.5f, 2.0f, 3.0f, 3.0f, 0.25f}}},
        {"off and cleared", {{"Activate", "0"}, {"Clear waver changes", "1"}}, false, {}},
        {"frequency only",
         {{"Change Frequency", "1"}, {"Frequency", "4"}, {"Amplitude", "9"}, {"Change Time", "1.5"},
          {"Change Delay", "0.75"}},
         true,
         {{0.5f, 2.0f, 3.0f, 3.0f, 0.25f}, {1.5f, 4.0f, 0.0f, 1.0f, 0.75f}}},
        {"amplitude only, cleared first",
         {{"Change Amplitude", "1"}, {"Frequency", "4"}, {"Amplitude", "9"}, {"Clear waver changes", "1"}},
         true,
         {{0.0f, 0.0f, 9.0f, 2.0f, 0.0f}}},
        {"both",
         {{"Change Amplitude", "1"}, {"Change Frequency", "1"}, {"Frequency", "4"}, {"Amplitude", "9"}},
         true,
         {{0.5f, 2.0f, 3.0f, 3.0f, 0.25f}, {0.0f, 4.0f, 9.0f, 3.0f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto waver = Make<CWaver>("Waver" + std::to_string(m_count), "CWaver");
        const auto trigger = Action("CTriggerWaverAction");
        ASSERT_TRUE(waver && trigger);
        waver->SetActive(!c.active);
        waver->AddWaverChange(0.5f, 2.0f, 3.0f, 3, 0.25f);
        Refer(*trigger, "Waver", waver);
        for (const auto& [field, text] : c.settings)
            SetText(*trigger, field, text);
        EXPECT_TRUE(trigger->FireAction());
        EXPECT_EQ(waver->IsActive(), c.active);
        EXPECT_EQ(Text(*waver, "Active"), c.active ? "1" : "0");
        std::vector<std::array<float, 5>> queue;
        for (const SWaveChange& change : waver->GetPendingChanges())
        {
            // Values whose bit is clear carry no meaning.
            queue.push_back({change.duration, change.mask & SWaveChange::kFrequency ? change.frequency : 0.0f,
                             change.mask & SWaveChange::kAmplitude ? change.amplitude : 0.0f, float(change.mask),
                             change.delay});
        }
        EXPECT_EQ(queue, c.queue);
    }
}

// The start action answers what the sudden zoom answers.
TEST_F(HighlightActionsTest, StartSuddenZoomAnswersWhatTheZoomAnswers)
{
    const auto zoom = Make<CTestSuddenZoom>("Zoom", "CTestSuddenZoom");
    const auto start = Action("CStartSuddenZoomAction");
    ASSERT_TRUE(zoom && start);
    Refer(*start, "Target", zoom);
    EXPECT_TRUE(start->FireAction());
    zoom->answer = false;
    EXPECT_FALSE(start->FireAction());
    EXPECT_EQ(zoom->starts, 2);
    Refer(*start, "Target", nullptr);
    EXPECT_FALSE(start->FireAction());
    EXPECT_EQ(zoom->starts, 2);

    // A sudden zoom with no scene above it refuses to start.
    const auto plain = Make<CSuddenZoom>("Plain", "CSuddenZoom");
    ASSERT_NE(plain, nullptr);
    Refer(*start, "Target", plain);
    LogCapture log;
    EXPECT_FALSE(start->FireAction());
    EXPECT_EQ(log.Count("can not find scene!"), 1u);
    EXPECT_FALSE(plain->IsRunning());
}
} // namespace
