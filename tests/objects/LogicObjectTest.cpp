// Logic objects in a scene that is entered and left: the location events
// fire in their fixed order (the first-time ones over the object's first
// stay only), the scene is marked visited by the first entry or by loading an
// object that has had its first stay; game objects are active while visible,
// taking input and enabled.
#include "SwitcherTestSupport.h"

#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"
#include "support/ScopedGameObjectServices.h"

#include <gtest/gtest.h>

#include <optional>

namespace Tarvo::Test
{
// Notes "<name> visited=<0|1> fresh=<0|1>": whether its scene reads as
// visited and its parent's FirstEnterLeave is still set when it fires.
class CVisitProbeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CVisitProbeAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        const auto owner = std::dynamic_pointer_cast<CLogicObject>(GetParent());
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        ScenarioJournal().push_back(GetName() +
                                    " visited=" + (hierarchy && hierarchy->IsVisited() ? "1" : "0") +
                                    " fresh=" + (owner && owner->IsFirstEnterLeave() ? "1" : "0"));
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CVisitProbeAction, 0)

bool CVisitProbeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
using Strings = std::vector<std::string>;

class LogicObjectTest : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        static const bool registered = []
        {
            CVisitProbeAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        services = std::make_shared<RecordingGameServices>();
        installed.emplace(services);
    }
    void TearDown() override
    {
        installed.reset();
        for (const std::shared_ptr<CHierarchy>& other : others)
            if (other->IsAlive())
                other->Finalize();
        others.clear();
        ScenarioFixture::TearDown();
    }

    // A logic object with a probe on each of its four location events.
    std::shared_ptr<CLogicObject> MakeWatched(const std::shared_ptr<CHierarchy>& in, const std::string& name,
                                              const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<CLogicObject>(in->CreateObject(name, "CLogicObject", parent));
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        for (const char* event : {"OnEnter", "OnFirstEnter", "OnLeave", "OnFirstLeave"})
            EXPECT_NE(in->CreateObject(std::string(event) + "_probe", "CVisitProbeAction", object), nullptr);
        return object;
    }
    std::shared_ptr<CHierarchy> MakeScene(const std::string& name)
    {
        others.push_back(CreateHierarchy(false));
        others.back()->SetName(name);
        return others.back();
    }

    std::shared_ptr<RecordingGameServices> services;
    std::optional<Tarvo::Test::ScopedGameObjectServices> installed;
    std::vector<std::shared_ptr<CHierarchy>> others;
};

TEST_F(LogicObjectTest, LocationEventsFollowTheFirstStayThenRepeat)
{
    auto object = MakeWatched(scene, "Door");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsFirstEnterLeave());
    EXPECT_FALSE(scene->IsVisited()) << "loaded but never entered";

    scene->EnterLocation();
    scene->LeaveLocation();
    scene->EnterLocation();
    scene->LeaveLocation();

    EXPECT_EQ(TakeJournal(), (Strings{
                                 "OnFirstEnter_probe visited=1 fresh=1",
                                 "OnEnter_probe visited=1 fresh=1",
                                 "OnFirstLeave_probe visited=1 fresh=1",
                                 "OnLeave_probe visited=1 fresh=0",
                                 "OnEnter_probe visited=1 fresh=0",
                                 "OnLeave_probe visited=1 fresh=0",
                             }));
    EXPECT_FALSE(object->IsFirstEnterLeave());
    EXPECT_TRUE(scene->IsVisited());
}

// Loading an object whose first stay is over marks its scene visited at
// once, and it never fires the first-time events; a fresh one marks nothing.
TEST_F(LogicObjectTest, LoadingAnObjectAfterItsFirstStayMarksTheSceneVisited)
{
    for (const bool fresh : {true, false})
    {
        SCOPED_TRACE(fresh ? "fresh" : "after its first stay");
        auto source = MakeWatched(scene, fresh ? "Fresh" : "Visited");
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(SetPropertyValue(*source, "FirstEnterLeave", fresh));
        const std::shared_ptr<CHierarchy> loaded = MakeScene(fresh ? "A" : "B");
        const auto root = loaded->CreateObject("Root", "CPanel", nullptr);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(loaded->IsVisited());

        const auto copy = std::dynamic_pointer_cast<CLogicObject>(
            loaded->CloneObject(std::static_pointer_cast<IHierarchyObject>(source), root));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->IsFirstEnterLeave(), fresh);
        EXPECT_EQ(loaded->IsVisited(), !fresh);

        TakeJournal();
        loaded->EnterLocation();
        loaded->LeaveLocation();
        const Strings expected =
            fresh ? Strings{"OnFirstEnter_probe visited=1 fresh=1", "OnEnter_probe visited=1 fresh=1",
                            "OnFirstLeave_probe visited=1 fresh=1", "OnLeave_probe visited=1 fresh=0"}
                  : Strings{"OnEnter_probe visited=1 fresh=0", "OnLeave_probe visited=1 fresh=0"};
        EXPECT_EQ(TakeJournal(), expected);
    }
}

// The first-time events belong to each object: one created in a scene after
// the scene's first visit still has its own first stay.
TEST_F(LogicObjectTest, ObjectCreatedLaterHasItsOwnFirstStay)
{
    auto first = MakeWatched(scene, "First");
    ASSERT_NE(first, nullptr);
    scene->EnterLocation();
    scene->LeaveLocation();
    auto later = MakeWatched(scene, "Later");
    ASSERT_NE(later, nullptr);
    TakeJournal();

    scene->EnterLocation();
    EXPECT_EQ(TakeJournal(),
              (Strings{"OnEnter_probe visited=1 fresh=0", "OnFirstEnter_probe visited=1 fresh=1",
                       "OnEnter_probe visited=1 fresh=1"}));
}

TEST_F(LogicObjectTest, PlainLogicObjectIsNeitherActiveNorCatchingInput)
{
    auto object = MakeWatched(scene, "Plain");
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsActive());
    EXPECT_FALSE(object->IsCatchingInput());
    EXPECT_FALSE(object->IsInActiveZoom()) << "outside any zoom content";
    TakeJournal();
    object->UseObject(false);
    EXPECT_TRUE(TakeJournal().empty());
}

// Active: visible, taking input and enabled; glimmering also needs "No
// glimmering" clear, which SetGlimmering(false) sets.
TEST_F(LogicObjectTest, GameObjectActivityAndGlimmer)
{
    struct Case
    {
        const char* what;
        bool visible;
        bool deactivated;
        bool glimmering;
        bool noGlimmeringField;
        bool active;
        bool canGlimmer;
    };
    const Case cases[] = {
        {"visible and taking input", true, false, true, false, true, true},
        {"deactivated", true, true, true, false, false, false},
        {"hidden", false, false, true, false, false, false},
        {"glimmering switched off", true, false, false, false, true, false},
        {"\"No glimmering\" set in its field", true, false, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto object = Make<CGameObject>("CGameObject", std::string("Thing_") + c.what);
        ASSERT_NE(object, nullptr);
        object->SetVisible(c.visible);
        object->SetActive(!c.deactivated);
        object->SetGlimmering(c.glimmering);
        if (c.noGlimmeringField)
        {
            ASSERT_TRUE(SetPropertyValue(*object, "No glimmering", true));
        }
        EXPECT_EQ(object->IsActive(), c.active);
        EXPECT_EQ(object->CanGlimmer(), c.canGlimmer);
        object->Activate();
        EXPECT_EQ(object->IsActive(), c.visible);
    }
}

} // namespace
} // namespace Tarvo::Test
