// Key triggers in a scene of a project, keys sent the way the widgets input
// manager sends them (every receiver of the tree, depth first): the release
// of the key fires "OnKeyPressed" once; a press, another key or an unset
// "Character" nothing; a hidden trigger fires; two triggers fire in tree
// order; "Debug mode only" changes nothing, with the developer switch on or
// off.
#include "game/actions/ActionTestSupport.h"

#include "game/logic/KeyTrigger.h"
#include "project/Project.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
constexpr int kF5 = 0x74;

class KeyTriggerTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_project = std::make_shared<CProject>();
        m_scene->SetProject(m_project);
    }
    void TearDown() override
    {
        ActionFixture::TearDown();
        m_project.reset();
    }
    std::shared_ptr<CKeyTrigger> Trigger(const std::string& name, const std::string& key, bool debugOnly,
                                         const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto trigger = Make<CKeyTrigger>(name, "CKeyTrigger", parent);
        if (!key.empty())
            SetText(*trigger, "Character", key);
        SetText(*trigger, "Debug mode only", debugOnly ? "1" : "0");
        Recorder(name + "Action", Make("OnKeyPressed", "CHierarchyObject", trigger));
        return trigger;
    }

    std::shared_ptr<CProject> m_project;
};

TEST_F(KeyTriggerTest, TheReleaseOfItsKeyFiresOnce)
{
    const auto trigger = Trigger("Log", std::to_string(kF5), false);
    EXPECT_EQ(Text(*Make<CKeyTrigger>("Fresh", "CKeyTrigger"), "Character"), "-1");
    m_scene->SendKeyToWidgets(kF5, true);
    EXPECT_THAT(TakeFlowJournal(), IsEmpty()) << "a press does nothing";
    m_scene->SendKeyToWidgets(kF5 + 1, false);
    EXPECT_THAT(TakeFlowJournal(), IsEmpty()) << "another key";
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire LogAction"));

    trigger->SetVisible(false);
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire LogAction")) << "hidden triggers fire too";
}

TEST_F(KeyTriggerTest, AnUnsetTriggerNeverFires)
{
    Trigger("Unset", "", false);
    for (int key : {-1, 0, kF5})
        m_scene->SendKeyToWidgets(key, false);
    EXPECT_THAT(TakeFlowJournal(), IsEmpty());
}

TEST_F(KeyTriggerTest, TwoTriggersFireInTreeOrder)
{
    const auto group = Make("Group", "CWidget");
    Trigger("Inner", std::to_string(kF5), false, group);
    Trigger("Outer", std::to_string(kF5), false);
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire InnerAction", "fire OuterAction"));
}

TEST_F(KeyTriggerTest, DebugOnlyTriggersFireLikeAnyOtherWhateverTheDeveloperSwitch)
{
    Trigger("Debug", std::to_string(kF5), true);
    Trigger("Plain", std::to_string(kF5), false);
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire DebugAction", "fire PlainAction")) << "the switch is off";
    m_project->SetCheatsEnabled(true);
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire DebugAction", "fire PlainAction")) << "the switch is on";
    m_scene->SetProject(nullptr);
    m_scene->SendKeyToWidgets(kF5, false);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire DebugAction", "fire PlainAction")) << "no project";
}
} // namespace
