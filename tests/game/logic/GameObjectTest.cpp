// Logic and game objects among the game's close-ups and hints: an object is
// in the active zoom only inside the content shown at the front while that
// content is active (its own activity does not count); the zoom hooks and the
// use hooks of a plain object do nothing; an item use without an item is
// refused before anything happens; cancelling a hint reaches the hint system
// through the installed services; a game object fades over its fade time.
#include "core/Kelm.h"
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
    void HideAllComments() override { ++commentsHidden; }
    void CancelHint() override { ++hintsCancelled; }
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
