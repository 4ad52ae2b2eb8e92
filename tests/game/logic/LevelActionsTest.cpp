// A level's entry actions: "On level enter" on the first entry of the
// location that holds the object, or on every entry, and never for an
// object stored as already fired.
#include "../actions/ActionTestSupport.h"

#include "game/logic/LevelActions.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"

#include <gtest/gtest.h>

namespace LevelActionsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Each test counts the firings of "On level enter" through a receiver whose "Ping" is connected to
// it.
class LevelActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The reload test finds both objects again by these names.
        m_level = Make<CLevelActions>("Level", "CLevelActions");
        m_receiver = Make<CFlowValueReceiver>("Receiver", "CFlowValueReceiver");
        ASSERT_NE(m_level, nullptr);
        ASSERT_NE(m_receiver, nullptr);
        ASSERT_TRUE(m_level->ConnectTriggerTo("On level enter", m_receiver, "Ping"));
    }
    // Enters (and leaves) the location the given number of times; the firings.
    int Enter(int times)
    {
        // Returns the difference, so calls can follow one another: after Enter(3) gave 3, a silent
        // Enter(2) gives 0 although the receiver still stands at 3.
        const int before = m_receiver->pings;
        for (int i = 0; i < times; ++i)
        {
            m_scene->EnterLocation();
            // Without leaving, the next round would not be a new entry.
            m_scene->LeaveLocation();
        }
        return m_receiver->pings - before;
    }

    std::shared_ptr<CLevelActions> m_level;
    std::shared_ptr<CFlowValueReceiver> m_receiver;
};

TEST_F(LevelActionsTest, FiresOnTheFirstEntryOnly)
{
    const std::shared_ptr<CClassField> onlyOnce = m_level->GetClassTypeInfo()->FindField("On enter only once", "");
    ASSERT_NE(onlyOnce, nullptr);
    EXPECT_EQ(onlyOnce->GetDescription(), "Call on enter trigger only once");
    EXPECT_FALSE(m_level->WasInvoked());
    EXPECT_EQ(Enter(1), 1);
    EXPECT_EQ(m_receiver->lastSender, m_level) << "the object itself sends the event";
    // The mark is a field of the object, which is how it survives saving.
    EXPECT_EQ(Text(*m_level, "OnEnterAlreadyInvoked"), "1");
    EXPECT_EQ(Enter(3), 0);
}

TEST_F(LevelActionsTest, WithOnlyOnceOffFiresOnEveryEntryAndStopsWhenItIsSwitchedOn)
{
    SetText(*m_level, "On enter only once", "0");
    EXPECT_EQ(Enter(3), 3);
    EXPECT_TRUE(m_level->WasInvoked()) << "marked on the first entry as well";
    // The mark was set while the option was off, so switching it on silences the object at once,
    // with no last firing.
    SetText(*m_level, "On enter only once", "1");
    EXPECT_EQ(Enter(2), 0);
}

TEST_F(LevelActionsTest, AnObjectStoredAsFiredNeverFiresAgain)
{
    ASSERT_EQ(Enter(1), 1);
    // Saves and loads in the binary form. m_level and m_receiver still point to the old objects,
    // so the loaded ones are looked up.
    ReloadScene(true);
    const auto level = std::dynamic_pointer_cast<CLevelActions>(FindInScene("Level"));
    const auto receiver = std::dynamic_pointer_cast<CFlowValueReceiver>(FindInScene("Receiver"));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(level->WasInvoked());
    // Connected again so that the zero below is due to the stored mark and not to a missing
    // connection.
    ASSERT_TRUE(level->ConnectTriggerTo("On level enter", receiver, "Ping"));
    // Entered directly, because Enter() counts on the old receiver.
    m_scene->EnterLocation();
    EXPECT_EQ(receiver->pings, 0);
}
} // namespace LevelActionsTests
