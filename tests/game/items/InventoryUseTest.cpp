// The inventory and the objects a held item meets: the check whether a use
// would be right (a dry run that never performs anything, reported to the
// achievements as a good or a wrong use), the automatic play-through's item
// use through the object's published "UseOnObject", the answers the
// inventory gives the layers below, and the cheat that collects an item by
// its name.
#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemFlight.h"
#include "game/items/ItemServices.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
// An action that counts its real firings; whether it is a game-play action
// is set by the test.
class CItemUseProbeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CItemUseProbeAction, CActionLogic)

public:
    bool IsGamePlayAction() override { return gamePlay; }
    bool DoFireAction() override
    {
        ++performed;
        return true;
    }
    bool gamePlay = true;
    int performed = 0;
};
TARVO_IMPLEMENT_CLASS(CItemUseProbeAction, 0)
bool CItemUseProbeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A game object that may accept the held item outright, whose item use fires
// its action, and that publishes "UseOnObject" as the game's objects do. It
// notes its dry runs (with the dry-run mode seen) and the uses it gets (with
// the item the inventory holds meanwhile).
class CItemUseProbeTarget : public CGameObject
{
    TARVO_DECLARE_CLASS(CItemUseProbeTarget, CGameObject)

public:
    bool AcceptsPickedItem() override { return accepts; }
    void DryRunUseOnObject() override
    {
        dryRuns.push_back(CActionLogic::IsDryRunMode());
        if (action)
            action->FireAction();
    }
    void UseOnObject(const std::shared_ptr<CItem>& item) override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        const std::shared_ptr<CItem> held = inventory ? inventory->GetPickedItem() : nullptr;
        uses.push_back((item ? item->GetName() : std::string("nothing")) + " holding " +
                       (held ? held->GetName() + " state " + std::to_string(held->GetObjectState())
                             : std::string("nothing")));
    }
    bool accepts = false;
    std::shared_ptr<CItemUseProbeAction> action;
    std::vector<bool> dryRuns;
    std::vector<std::string> uses;
};
TARVO_IMPLEMENT_CLASS(CItemUseProbeTarget, 0)
bool CItemUseProbeTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("UseOnObject", &CLogicObject::UseOnObject, 0));
    return true;
}
} // namespace Tarvo

namespace
{
using namespace Tarvo;
using Strings = std::vector<std::string>;

class RecordingProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float time) override
    {
        events.push_back(std::to_string(event) + "/" + std::to_string(attribute) + "/" +
                         std::to_string(category) + " " + (object ? object->GetName() : std::string("-")) +
                         (time < 0.0f ? "" : " timed"));
    }
    Strings events;
};

class CountingServices final : public IGameObjectServices
{
public:
    void HideAllComments() override { ++commentsHidden; }
    void FastForwardUseItem(const std::shared_ptr<CItem>&, const std::shared_ptr<CHierarchyObject>&) override
    {
        ++fastForwards;
    }
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return zoom; }
    bool CloseShownZoomContent() override
    {
        ++zoomCloses;
        return std::exchange(zoom, nullptr) != nullptr;
    }
    int commentsHidden = 0;
    int fastForwards = 0;
    std::shared_ptr<CHierarchyObject> zoom;
    int zoomCloses = 0;
};

class InventoryUseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CItemUseProbeAction::GetStaticTypeInfo();
            CItemUseProbeTarget::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        saved = GetInstalledGameObjectServices();
        below = std::make_shared<CountingServices>();
        SetGameObjectServices(below);
        InstallItemServices();
        scene = CreateHierarchy(false);
        project = std::make_shared<RecordingProject>();
        scene->SetProject(project);
        inventory = Make<CInventory>("Inventory", "CInventory");
        key = Make<CItem>("Key", "CItem");
        coin = Make<CItem>("Coin", "CItem");
        ASSERT_NE(inventory, nullptr);
        ASSERT_NE(key, nullptr);
        ASSERT_NE(coin, nullptr);
        // The key is a static item the cursor can hold; the coin is kept in the inventory.
        key->SetCollectable(false);
        coin->SetCollectable(true);
    }
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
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

    // The item flights under the HUD-less inventory (their root without one).
    int FlightCount() const
    {
        int flights = 0;
        for (int i = 0; i < inventory->GetChildCount(); ++i)
            if (std::dynamic_pointer_cast<CItemFlight>(inventory->GetChild(i)))
                ++flights;
        return flights;
    }

    std::shared_ptr<IGameObjectServices> saved;
    std::shared_ptr<CountingServices> below;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<RecordingProject> project;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> key;
    std::shared_ptr<CItem> coin;
};

// Right when the object accepts the held item outright (then no dry run is
// needed) or when its dry-run item use reaches a game-play action; wrong for
// an action that is not one, for no action and for a plain game object. The
// check performs nothing and leaves the dry-run mode off.
TEST_F(InventoryUseTest, CheckItemUseIsADryRunReportedAsGoodOrWrong)
{
    struct Case
    {
        const char* what;
        const char* className;
        bool accepts;
        bool withAction;
        bool gamePlay;
        bool right;
        size_t dryRuns;
    };
    const Case cases[] = {
        {"accepts the held item outright", "CItemUseProbeTarget", true, true, true, true, 0},
        {"its use reaches a game-play action", "CItemUseProbeTarget", false, true, true, true, 1},
        {"its use reaches only a cosmetic action", "CItemUseProbeTarget", false, true, false, false, 1},
        {"its use fires nothing", "CItemUseProbeTarget", false, false, false, false, 1},
        {"a plain game object", "CGameObject", false, false, false, false, 0},
    };
    ASSERT_TRUE(inventory->HoldSceneItem(key));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        project->events.clear();
        auto target = Make<CGameObject>(std::string("Target ") + c.what, c.className);
        ASSERT_NE(target, nullptr);
        auto probe = std::dynamic_pointer_cast<CItemUseProbeTarget>(target);
        if (probe)
        {
            probe->accepts = c.accepts;
            if (c.withAction)
            {
                probe->action = Make<CItemUseProbeAction>("Act", "CItemUseProbeAction", probe);
                ASSERT_NE(probe->action, nullptr);
                probe->action->gamePlay = c.gamePlay;
            }
        }

        EXPECT_EQ(inventory->CheckItemUse(target), c.right);

        EXPECT_EQ(project->events, (Strings{c.right ? "6/1024/7 Key" : "6/1280/7 Key"}))
            << "a use of the held item, good or wrong, of the category Item";
        EXPECT_FALSE(CActionLogic::IsDryRunMode());
        if (probe)
        {
            EXPECT_EQ(probe->dryRuns, std::vector<bool>(c.dryRuns, true)) << "dry runs, each in dry-run mode";
            if (probe->action)
            {
                EXPECT_EQ(probe->action->performed, 0) << "nothing is performed";
            }
        }
    }
    EXPECT_EQ(inventory->GetPickedItem(), key) << "the check leaves the item held";
}

// A check inside a search that already runs in dry-run mode leaves that mode
// on; a check without a target answers false and reports nothing.
TEST_F(InventoryUseTest, CheckItemUseKeepsAnOuterDryRunAndRefusesNoTarget)
{
    ASSERT_TRUE(inventory->HoldSceneItem(key));
    auto target = Make<CItemUseProbeTarget>("Door", "CItemUseProbeTarget");
    ASSERT_NE(target, nullptr);
    target->action = Make<CItemUseProbeAction>("Open", "CItemUseProbeAction", target);
    ASSERT_NE(target->action, nullptr);

    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(inventory->CheckItemUse(target));
    EXPECT_TRUE(CActionLogic::IsDryRunMode());
    CActionLogic::SetDryRunMode(false);

    project->events.clear();
    EXPECT_FALSE(inventory->CheckItemUse(nullptr));
    EXPECT_TRUE(project->events.empty());
    EXPECT_EQ(target->action->performed, 0);
}

// The play-through uses an item on an object as the player would: the item
// is the held one (object state 2) while the object's published
// "UseOnObject" runs with it; what was held before comes back afterwards.
// A game object reaches this through ExecuteFastForwardAction.
TEST_F(InventoryUseTest, FastForwardUseHoldsTheItemWhileTheObjectUsesIt)
{
    auto target = Make<CItemUseProbeTarget>("Chest", "CItemUseProbeTarget");
    ASSERT_NE(target, nullptr);

    EXPECT_TRUE(inventory->FastForwardUseItem(key, target));
    EXPECT_EQ(target->uses, (Strings{"Key holding Key state 2"}));
    EXPECT_EQ(inventory->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 0);

    ASSERT_TRUE(inventory->HoldSceneItem(key));
    target->uses.clear();
    target->ExecuteFastForwardAction(coin);
    EXPECT_EQ(target->uses, (Strings{"Coin holding Coin state 2"}));
    EXPECT_EQ(inventory->GetPickedItem(), key) << "the item held before is held again";
    EXPECT_EQ(key->GetObjectState(), 2);
    EXPECT_EQ(coin->GetObjectState(), 0);
    EXPECT_EQ(below->fastForwards, 0) << "the inventory answers, not the services below";
}

// An object that publishes no "UseOnObject" gets nothing: false, a logged
// error, no item left held; no item or no object is refused the same way.
TEST_F(InventoryUseTest, FastForwardUseRefusesWhatCannotBeUsed)
{
    auto plain = Make<CGameObject>("Wall", "CGameObject");
    ASSERT_NE(plain, nullptr);
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(inventory->FastForwardUseItem(key, plain));
    EXPECT_TRUE(log.Contains("has no UseOnObject")) << "named in the log";
    EXPECT_FALSE(inventory->FastForwardUseItem(nullptr, plain));
    EXPECT_FALSE(inventory->FastForwardUseItem(key, nullptr));
    EXPECT_EQ(log.Count("FastForward"), 3u);
    EXPECT_EQ(inventory->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 0);
}

// Without an inventory the play-through's item use reaches no object: the
// question goes on to the answers below; with none installed there, the
// defaults log it as an error.
TEST_F(InventoryUseTest, WithoutAnInventoryAFastForwardItemUseGoesOnBelow)
{
    auto target = Make<CItemUseProbeTarget>("Chest", "CItemUseProbeTarget");
    ASSERT_NE(target, nullptr);
    scene->DestroyObject(inventory);
    inventory.reset();
    ASSERT_EQ(CInventory::GetInstance(), nullptr);
    target->ExecuteFastForwardAction(key);
    EXPECT_TRUE(target->uses.empty());
    EXPECT_EQ(below->fastForwards, 1);

    SetGameObjectServices(nullptr);
    InstallItemServices();
    Tarvo::Test::LogCapture log;
    target->ExecuteFastForwardAction(key);
    EXPECT_TRUE(target->uses.empty());
    EXPECT_EQ(log.Count("FastForward: there is no inventory to use an item on " + target->GetFullName()), 1u);
}

// The layers below learn from the inventory whether an item is held; the
// questions that are not the inventory's go to the answers installed
// before, once each even when the inventory's answers are installed twice.
TEST_F(InventoryUseTest, ServicesAnswerForTheInventoryAndPassTheRestOn)
{
    InstallItemServices();
    IGameObjectServices& services = GetGameObjectServices();
    EXPECT_FALSE(services.IsItemPicked());
    ASSERT_TRUE(inventory->HoldSceneItem(key));
    EXPECT_TRUE(services.IsItemPicked());
    ASSERT_TRUE(inventory->ReleaseSceneItem(key));
    EXPECT_FALSE(services.IsItemPicked());

    auto target = Make<CGameObject>("Door", "CGameObject");
    ASSERT_NE(target, nullptr);
    services.HideAllComments();
    EXPECT_EQ(below->commentsHidden, 1);
    target->CancelHint(); // no hint system: nothing to end, nothing breaks
    EXPECT_EQ(below->commentsHidden, 1);
}

// The back key: an open bar starts to close (once; a closing or closed bar
// is not closed again). With a close-up shown, the held item goes back to
// its place before the close-up below closes; without one the item stays.
TEST_F(InventoryUseTest, TheBackKeyClosesTheOpenBarAndGivesTheHeldItemBackAtACloseUp)
{
    IGameObjectServices& services = GetGameObjectServices();
    inventory->SetOpenProgress(0.0f);
    EXPECT_FALSE(services.CloseOpenInventory()) << "closed";
    inventory->SetOpenProgress(1.0f);
    EXPECT_TRUE(services.CloseOpenInventory());
    EXPECT_TRUE(inventory->IsTransitionRunning());
    EXPECT_LT(inventory->GetOpenVelocity(), 0.0f);
    EXPECT_FALSE(services.CloseOpenInventory()) << "closing already";
    inventory->SetAutoHiding(false);
    EXPECT_FALSE(services.CloseOpenInventory()) << "a bar that may not close";

    ASSERT_TRUE(inventory->HoldSceneItem(key));
    EXPECT_FALSE(services.CloseShownZoomContent());
    EXPECT_EQ(below->zoomCloses, 0) << "no close-up shown: not passed on";
    EXPECT_EQ(inventory->GetPickedItem(), key);

    below->zoom = Make<CGameObject>("CloseUp", "CGameObject");
    EXPECT_TRUE(services.CloseShownZoomContent());
    EXPECT_EQ(below->zoomCloses, 1);
    EXPECT_EQ(inventory->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 0) << "back in the scene";
}

// The cheat line naming an item collects it at once into the inventory's
// slot (it lands without a flight), whatever the case of its ASCII letters;
// any other line does not.
TEST_F(InventoryUseTest, CheatCollectsTheItemNamedInAnyCase)
{
    struct Case
    {
        const char* line;
        bool collects;
    };
    const Case cases[] = {{"Lantern", true},   {"lantern", true}, {"LANTERN", true},
                          {"Lanterns", false}, {"Lanter", false}, {"", false}};
    ASSERT_NE(Make<CInventorySlot>("Slot", "CInventorySlot", inventory), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        auto item = Make<CItem>("Lantern", "CItem");
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->GetName(), "Lantern");
        auto landed = Make<CItemUseProbeAction>("OnFlightEnd_note", "CItemUseProbeAction", item);
        ASSERT_NE(landed, nullptr);
        item->OnCheat(c.line);
        EXPECT_EQ(inventory->HasItem(item), c.collects);
        EXPECT_EQ(item->GetInstancesCollected(), c.collects ? 1 : 0);
        EXPECT_EQ(landed->performed, c.collects ? 1 : 0) << "\"OnFlightEnd\" fires as the instance lands";
        EXPECT_EQ(FlightCount(), 0) << "no flight";
        scene->DestroyObject(item);
    }
}
} // namespace
