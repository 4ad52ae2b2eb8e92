// Logic and game objects among the game's close-ups and hints: an object is
// in the active zoom only inside the content shown at the front while that
// content is active (its own activity does not count); the zoom hooks and the
// use hooks of a plain object do nothing; an item use without an item is
// refused before anything happens; cancelling a hint reaches the hint system
// through the installed services; a game object fades over its fade time.
#include "core/Kelm.h"
#include "game/items2/ItemDef.h"
#include "game/zoom/ZoomContent.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// Counts its firings.
class CGameObjectTestAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CGameObjectTestAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        ++fired;
        return true;
    }
    int fired = 0;
};
TARVO_IMPLEMENT_CLASS(CGameObjectTestAction, 0)
bool CGameObjectTestAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace
{
using namespace Tarvo;

// Shows the content the test names; counts hidden comments and cancelled hints.
class ShowingServices final : public IGameObjectServices
{
public:
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return shown.lock(); }
    void HideAllComments() override
    {
        ++commentsHidden;
        journal.push_back("comments hidden");
    }
    void SelectItemInstance(const std::shared_ptr<CItemV2Instance>& item) override
    {
        journal.push_back(item ? "selected " + item->GetName() : std::string("none selected"));
    }
    void CancelHint() override { ++hintsCancelled; }
    std::vector<std::string> journal;
    std::weak_ptr<CHierarchyObject> shown;
    int commentsHidden = 0;
    int hintsCancelled = 0;
};

class GameObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CGameObjectTestAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        saved = GetInstalledGameObjectServices();
        services = std::make_shared<ShowingServices>();
        SetGameObjectServices(services);
        scene = CreateHierarchy(false);
    }
    void TearDown() override
    {
        if (scene && scene->IsAlive())
            scene->Finalize();
        scene.reset();
        SetGameObjectServices(saved);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    std::shared_ptr<IGameObjectServices> saved;
    std::shared_ptr<ShowingServices> services;
    std::shared_ptr<CHierarchy> scene;
};

TEST_F(GameObjectTest, InTheActiveZoomOnlyInsideTheShownActiveContent)
{
    auto front = Make<CZoomContent>("Front", "CZoomContent");
    auto back = Make<CZoomContent>("Back", "CZoomContent");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // Plain logic objects: never active themselves.
    auto inFront = Make<CLogicObject>("Key hole", "CLogicObject", front);
    auto deepInFront = Make<CLogicObject>("Lock", "CLogicObject", inFront);
    auto inBack = Make<CLogicObject>("Shelf", "CLogicObject", back);
    auto outside = Make<CLogicObject>("Door", "CLogicObject");
    ASSERT_TRUE(inFront && deepInFront && inBack && outside);
    ASSERT_FALSE(inFront->IsActive());

    struct Case
    {
        const char* what;
        std::shared_ptr<CHierarchyObject> shown;
        bool frontVisible;
        bool inFront, deep, inBack, outside, content;
    };
    const Case cases[] = {
        {"front shown and active", front, true, true, true, false, false, true},
        {"front shown but hidden (not active)", front, false, false, false, false, false, false},
        {"back shown", back, true, false, false, true, false, false},
        {"nothing shown", nullptr, true, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        services->shown = c.shown;
        front->SetVisible(c.frontVisible);
        EXPECT_EQ(inFront->IsInActiveZoom(), c.inFront);
        EXPECT_EQ(deepInFront->IsInActiveZoom(), c.deep) << "the nearest content counts";
        EXPECT_EQ(inBack->IsInActiveZoom(), c.inBack);
        EXPECT_EQ(outside->IsInActiveZoom(), c.outside);
        EXPECT_EQ(front->IsInActiveZoom(), c.content) << "a content is in its own zoom";
    }
}

// The hooks a plain object keeps: zoom notices, a use and an item use change
// nothing and fire nothing, even with actions under events of those names.
TEST_F(GameObjectTest, PlainObjectsIgnoreUsesAndZoomNotices)
{
    auto object = Make<CGameObject>("Statue", "CGameObject");
    ASSERT_NE(object, nullptr);
    std::vector<std::shared_ptr<CGameObjectTestAction>> actions;
    for (const char* name : {"OnUseItem_a", "OnUse_a", "OnUseStaticItem_a"})
    {
        actions.push_back(Make<CGameObjectTestAction>(name, "CGameObjectTestAction", object));
        ASSERT_NE(actions.back(), nullptr);
    }
    object->UseObject(false);
    object->UseOnObject(nullptr);
    object->OnZoomShowed();
    object->OnZoomHidden();
    object->DryRunUseObject();
    object->DryRunUseOnObject();
    EXPECT_FALSE(object->UseItem(nullptr)) << "no item: refused";
    for (const auto& action : actions)
        EXPECT_EQ(action->fired, 0) << action->GetName();
    EXPECT_EQ(services->commentsHidden, 0) << "a refused item use hides no comments";
    EXPECT_TRUE(object->IsVisible());
    EXPECT_FALSE(object->AcceptsPickedItem());
    EXPECT_FALSE(object->OffersUseHint());
    EXPECT_EQ(object->GetGPActionHint(), "");
    EXPECT_EQ(object->GetPickUpHint(), "");
    EXPECT_EQ(object->GetHintTextOnSwitcher(), "");
    EXPECT_EQ(services->hintsCancelled, 0);
    object->CancelHint();
    EXPECT_EQ(services->hintsCancelled, 1) << "the hint system above is reached through the services";
}

// An item of the second item system used on a plain game object: the
// comments go, the item is selected while the object's "OnUseItem" would
// fire and deselected before the answer, which is false (a plain object
// declares no such event, so its child action there does not run).
TEST_F(GameObjectTest, AnItemUsedOnAPlainObjectHidesCommentsAndLeavesNothingSelected)
{
    auto object = Make<CGameObject>("Statue", "CGameObject");
    auto item = Make<CItemV2Instance>("Coin", "CItemV2Instance");
    ASSERT_TRUE(object && item);
    auto action = Make<CGameObjectTestAction>("OnUseItem_a", "CGameObjectTestAction", object);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(object->UseItem(item));
    EXPECT_EQ(services->journal, (std::vector<std::string>{"comments hidden", "selected Coin", "none selected"}));
    EXPECT_EQ(action->fired, 0);

    services->journal.clear();
    object->ExecuteFastForwardUseItem(nullptr);
    EXPECT_TRUE(services->journal.empty()) << "no item: nothing happens";
    object->ExecuteFastForwardUseItem(item);
    EXPECT_EQ(services->journal, (std::vector<std::string>{"comments hidden", "selected Coin", "none selected"}));
}

// The automatic play-through without an item clicks the object with the
// left button: its click actions run, no use does.
TEST_F(GameObjectTest, AFastForwardWithoutAnItemClicksTheObject)
{
    auto object = Make<CGameObject>("Statue", "CGameObject");
    ASSERT_NE(object, nullptr);
    auto click = Make<CGameObjectTestAction>("OnClick_a", "CGameObjectTestAction", object);
    auto use = Make<CGameObjectTestAction>("OnUse_a", "CGameObjectTestAction", object);
    ASSERT_TRUE(click && use);
    object->ExecuteFastForwardAction(nullptr);
    EXPECT_EQ(click->fired, 1);
    EXPECT_EQ(use->fired, 0);
    EXPECT_EQ(services->commentsHidden, 0);
}

// The glimmer switch is the reflected "No glimmering", the opposite of the
// value given; an object that is disabled is not active, nor glimmering.
TEST_F(GameObjectTest, TheGlimmerSwitchIsTheReflectedFlagAndADisabledObjectIsInactive)
{
    auto object = Make<CGameObject>("Lamp", "CGameObject");
    ASSERT_NE(object, nullptr);
    const auto field = object->FindProperty("No glimmering", "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetGroup(), "");
    bool noGlimmering = true;
    ASSERT_TRUE(field->GetValue(noGlimmering));
    EXPECT_FALSE(noGlimmering) << "clear by default";
    for (const bool glimmering : {false, true, false})
    {
        object->SetGlimmering(glimmering);
        ASSERT_TRUE(field->GetValue(noGlimmering));
        EXPECT_EQ(noGlimmering, !glimmering);
        EXPECT_EQ(object->CanGlimmer(), glimmering);
    }
    object->SetGlimmering(true);
    ASSERT_TRUE(object->IsActive());
    object->SetEnabled(false);
    EXPECT_FALSE(object->IsActive());
    EXPECT_FALSE(object->CanGlimmer());
}

// A fresh game object fades out over 0.35 s: still fading after 22 frames of
// 1/64 s (0.34375 s), hidden after the 23rd.
TEST_F(GameObjectTest, FadesOverItsFadeTime)
{
    auto object = Make<CGameObject>("Ghost", "CGameObject");
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->GetFadeTime(), 0.35f);
    object->StartFadeOut();
    for (int frame = 0; frame < 22; ++frame)
        object->Update(1.0f / 64.0f);
    EXPECT_TRUE(object->IsFading());
    EXPECT_TRUE(object->IsVisible());
    object->Update(1.0f / 64.0f);
    EXPECT_FALSE(object->IsFading());
    EXPECT_FALSE(object->IsVisible());
}
} // namespace
