// Interactive hidden-object searches in one scene, frame by frame with 1/64 s
// steps: the pantry of the fixture has a slot inventory 600 x 100 (its slot
// template an 80 x 80 frame), a search of two slots ending with the Key, the
// listed definitions Apple, Bread and Key and the unlisted Fig (each with a
// help picture for state 3), pickups under the search in the order Apple,
// Fig, Bread, Key (one item each, shown), a basket whose "OnUseItem" destroys
// the item in use, and a back switcher. The HUD lives in a scene of its own.
#include "../actions/ActionTestSupport.h"
#include "ItemV2TestSupport.h"
#include "game/ClassTables.h"
#include "core/Kelm.h"
#include "game/hidden_object/HOInstanceWrapper.h"
#include "game/hud/HUD.h"
#include "game/hud/HUDClasses.h"
#include "game/items2/IHOS.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemV2Classes.h"
#include "game/items2/ItemWidget.h"
#include "game/services/HintSources.h"
#include "game/services/InteractiveSceneService.h"
#include "io/MemoryStream.h"
#include "objects/HierarchySwitcher.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"
#include "support/SceneXml.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

namespace Tarvo
{
// Notes, at each refresh of its arrangement, what its first slot waits for.
class CRefreshNotingLayout : public CIHOSSlotsLayout
{
    TARVO_DECLARE_CLASS(CRefreshNotingLayout, CIHOSSlotsLayout)

public:
    void RefreshSlots() override
    {
        const auto slot =
            GetSlots().empty() ? nullptr : std::dynamic_pointer_cast<CIHOSItemSlot>(ResolveReference(GetSlots()[0]));
        const std::shared_ptr<CItemV2Def> waits = slot ? slot->GetSlotDefinition() : nullptr;
        refreshes.push_back(waits ? waits->GetName() : "-");
    }
    std::vector<std::string> refreshes;
};
// Lends the test the inventory's own way of attaching a layout.
struct CLayoutAttacher : CIHOSInventory
{
    static void Attach(CIHOSInventory& inventory, const std::shared_ptr<CItemInvSlotsLayout>& layout)
    {
        (inventory.*(&CLayoutAttacher::SetSlotsLayout))(layout);
    }
};
// The same for the plain inventory, which never attaches one itself.
struct CPlainLayoutAttacher : CItemV2Inventory
{
    static void Attach(CItemV2Inventory& inventory, const std::shared_ptr<CItemInvSlotsLayout>& layout)
    {
        (inventory.*(&CPlainLayoutAttacher::SetSlotsLayout))(layout);
    }
};
TARVO_IMPLEMENT_CLASS(CRefreshNotingLayout, 0)
bool CRefreshNotingLayout::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;

// The scene's project as far as the searches need one: the queue of objects
// to destroy, emptied as a project's update does.
class CQueueProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object) override { queued.push_back(object); }
    void DestroyQueued(IHierarchy& hierarchy)
    {
        const std::vector<std::weak_ptr<IHierarchyObject>> list = std::move(queued);
        queued.clear();
        for (const std::weak_ptr<IHierarchyObject>& entry : list)
            if (const std::shared_ptr<IHierarchyObject> object = entry.lock())
                hierarchy.DestroyObject(object);
    }
    std::vector<std::weak_ptr<IHierarchyObject>> queued;
};

class IHOSTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterItemV2Classes();
        RegisterHUDClasses();
        m_hudScene = CreateHierarchy(false);
        ASSERT_NE(m_hudScene, nullptr);
        const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
)" + XmlObject("HUDRoot", "CHierarchyRoot", "4870:1:0:0:0:0:0:0:0:1:0", "",
                                         XmlObject("HUD", "CHUD", "4870:1:0:0:0:0:0:0:0:2:0",
                                                   XmlProperty("Cursor context label", "4870:1:0:0:0:0:0:0:0:3:0"),
                                                   XmlObject("Context", "CLabel", "4870:1:0:0:0:0:0:0:0:3:0",
                                                             XmlProperty("Caption", "")))) +
                                "</HIERARCHY>\n";
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_hudScene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "hud"), true));
        m_hud = CHUD::GetInstance();
        ASSERT_NE(m_hud, nullptr);
    }
    void TearDown() override
    {
        CItemV2Instance::SetDraggedItem(nullptr);
        m_hud.reset();
        if (m_hudScene && m_hudScene->IsAlive())
            m_hudScene->Finalize();
        m_hudScene.reset();
        ActionFixture::TearDown();
    }

    std::shared_ptr<CIHOSItemDef> Def(const std::string& name, bool listed)
    {
        auto def = Make<CIHOSItemDef>(name, "CIHOSItemDef");
        def->SetItemName(name);
        def->SetListed(listed);
        const auto group = Make<CHierarchyObject>("Appearances", "CHierarchyObject", def);
        const auto preset = Make<CItemAppearancePreset>("Darken", "CItemAppearancePreset", group);
        SetText(*preset, "AppearanceState", "3");
        SetText(*preset, "TextureName", name + "_help.png");
        return def;
    }
    std::shared_ptr<CItemV2Pickup> Pickup(const std::string& name, const std::shared_ptr<CIHOSItemDef>& def, float x)
    {
        auto pickup = Make<CItemV2Pickup>(name, "CItemV2Pickup", m_instance);
        Refer(*pickup, "Definition", def);
        SetText(*pickup, "Pickups Count", "1");
        SetText(*pickup, "Show Item", "1");
        pickup->SetWidth(60.0f);
        pickup->SetHeight(60.0f);
        pickup->SetPosition(vec2(x, 300.0f));
        return pickup;
    }
    // The pantry, entered.
    void BuildPantry(int width = 600, int count = 2, bool centredTemplate = true, bool centredInventory = false)
    {
        m_inventory = Make<CIHOSInventory>("Inventory", "CIHOSInventory");
        m_inventory->SetWidth(float(width));
        m_inventory->SetHeight(100.0f);
        m_inventory->SetCenterPivot(centredInventory);
        const auto frame = Make<CPanel>("SlotFrame", "CPanel");
        frame->SetWidth(80.0f);
        frame->SetHeight(80.0f);
        frame->SetCenterPivot(centredTemplate);
        Refer(*m_inventory, "Slot Template", frame);
        m_apple = Def("Apple", true);
        m_bread = Def("Bread", true);
        m_key = Def("Key", true);
        m_fig = Def("Fig", false);
        m_instance = Make<CIHOSInstance>("Search", "CIHOSInstance");
        SetText(*m_instance, "Items Count", std::to_string(count));
        Refer(*m_instance, "Final Item", m_key);
        m_applePickup = Pickup("PApple", m_apple, 100.0f);
        m_figPickup = Pickup("PFig", m_fig, 200.0f);
        m_breadPickup = Pickup("PBread", m_bread, 300.0f);
        m_keyPickup = Pickup("PKey", m_key, 400.0f);
        m_basket = Make<CGameObject>("Basket", "CActiveElement");
        Make<CHierarchyObject>("OnUseItem_destroy", "CDestroyItemV2Action", m_basket);
        m_finished = Recorder("OnFinished_note", m_instance);
        m_back = Make<CBackSwitcher>("ToHall", "CBackSwitcher");
        m_log = std::make_unique<LogCapture>();
        m_scene->SetProject(m_project);
        m_scene->EnterLocation();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_scene->Update(kFrame);
            m_hudScene->Update(kFrame);
            m_project->DestroyQueued(*m_scene);
        }
    }
    // Clicks the pickup's item and lets its flight end.
    void Take(const std::shared_ptr<CItemV2Pickup>& pickup)
    {
        const std::shared_ptr<CItemV2Widget> widget = pickup->GetItemWidget();
        ASSERT_NE(widget, nullptr);
        pickup->OnWidgetClicked(widget);
        Frames(120);
    }
    std::shared_ptr<CIHOSItemSlot> Slot(int i) const
    {
        const std::shared_ptr<CItemInvSlotsLayout> layout = m_inventory->GetSlotsLayout();
        if (!layout || size_t(i) >= layout->GetSlots().size())
            return nullptr;
        return std::dynamic_pointer_cast<CIHOSItemSlot>(ResolveReference(layout->GetSlots()[size_t(i)]));
    }
    std::shared_ptr<CItemV2Def> Waits(int i) const
    {
        const auto slot = Slot(i);
        return slot ? std::static_pointer_cast<CItemV2Def>(slot->GetSlotDefinition()) : nullptr;
    }
    std::string Held(int i) const
    {
        const auto slot = Slot(i);
        const std::shared_ptr<CItemV2Instance> item = slot ? slot->GetItemInstance() : nullptr;
        return item ? item->GetItemName() : "";
    }
    // The inventory's children whose names begin with the prefix.
    std::vector<std::shared_ptr<CHierarchyObject2D>> Children(const std::string& prefix) const
    {
        std::vector<std::shared_ptr<CHierarchyObject2D>> found;
        for (const std::shared_ptr<CHierarchyObject>& child : m_inventory->GetChildren())
            if (child->GetName().rfind(prefix, 0) == 0)
                found.push_back(std::dynamic_pointer_cast<CHierarchyObject2D>(child));
        return found;
    }
    // The middle of the object's rectangle, from the inventory's upper left corner.
    vec2 Middle(const CHierarchyObject2D& object) const
    {
        vec2 corners[4];
        object.GetGlobalCorners(corners);
        vec2 origin[4];
        m_inventory->GetGlobalCorners(origin);
        return 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]) - origin[0];
    }
    static bool Picks(const std::shared_ptr<CItemV2Pickup>& pickup) { return pickup->IsInteractive(); }
    // The pantry's objects again after a reload.
    template <class T> static std::shared_ptr<T> Again(const std::shared_ptr<T>& object)
    {
        return std::dynamic_pointer_cast<T>(Reflection::FindRegisteredObject(object->GetGUID()));
    }

    std::shared_ptr<CQueueProject> m_project = std::make_shared<CQueueProject>();
    std::shared_ptr<CHierarchy> m_hudScene;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CIHOSInventory> m_inventory;
    std::shared_ptr<CIHOSItemDef> m_apple, m_bread, m_key, m_fig;
    std::shared_ptr<CIHOSInstance> m_instance;
    std::shared_ptr<CItemV2Pickup> m_applePickup, m_figPickup, m_breadPickup, m_keyPickup;
    std::shared_ptr<CGameObject> m_basket;
    std::shared_ptr<CFlowRecordingAction> m_finished;
    std::shared_ptr<CBackSwitcher> m_back;
    std::unique_ptr<LogCapture> m_log;
};

// Entering the pantry starts the search: the HUD's mode 3, the layout and two
// slot containers at the centres of their halves, each slot waiting for the
// first listed items in search order with its own help picture; the Fig
// (unlisted) and the Key (no free slot) cannot be picked.
TEST_F(IHOSTest, EnteringStartsTheSearchWithTwoSlotsWaitingForTheFirstListedItems)
{
    BuildPantry();
    EXPECT_EQ(m_hud->GetHUDMode(), 3);
    EXPECT_TRUE(m_instance->IsRunning());
    EXPECT_TRUE(m_instance->IsStartRequested());
    EXPECT_TRUE(m_inventory->IsVisible());
    for (const char* line : {"Creating new instance ...", "Generating slots ...", "Found 3 active IHOS items ..."})
        EXPECT_TRUE(m_log->Contains(line)) << line;
    ASSERT_EQ(Children("__Layout").size(), 1u);
    const auto containers = Children("__Slot_");
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_EQ(containers[0]->GetName(), "__Slot_000");
    EXPECT_EQ(containers[1]->GetName(), "__Slot_001");
    EXPECT_TRUE(containers[0]->GetPosition().Equals(vec2(150.0f, 50.0f), 1e-4f));
    EXPECT_TRUE(containers[1]->GetPosition().Equals(vec2(450.0f, 50.0f), 1e-4f));
    EXPECT_TRUE(Middle(*containers[1]).Equals(vec2(450.0f, 50.0f), 1e-3f));
    for (int i = 0; i < 2; ++i)
    {
        const auto slot = Slot(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetName(), "InvItemSlot");
        EXPECT_EQ(slot->GetParent(), containers[size_t(i)]);
        EXPECT_FLOAT_EQ(slot->GetWidth(), 80.0f);
        EXPECT_FLOAT_EQ(slot->GetHeight(), 80.0f);
        EXPECT_TRUE(Covers(*slot, *containers[size_t(i)]));
        EXPECT_TRUE(Covers(*slot->GetHelpAppearance(), *slot)) << "the help picture covers its slot";
    }
    EXPECT_EQ(Waits(0), m_apple);
    EXPECT_EQ(Waits(1), m_bread);
    const auto help0 = Slot(0)->GetHelpAppearance();
    const auto help1 = Slot(1)->GetHelpAppearance();
    ASSERT_TRUE(help0 && help1);
    EXPECT_NE(help0, help1);
    EXPECT_EQ(help0->GetParent(), Slot(0));
    EXPECT_TRUE(help0->IsVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<CItemV2SimpleAppearance>(help0)->GetTextureName(), "Apple_help.png");
    EXPECT_EQ(std::dynamic_pointer_cast<CItemV2SimpleAppearance>(help1)->GetTextureName(), "Bread_help.png");
    EXPECT_TRUE(Picks(m_applePickup));
    EXPECT_TRUE(Picks(m_breadPickup));
    EXPECT_FALSE(Picks(m_figPickup)) << "unlisted";
    EXPECT_FALSE(Picks(m_keyPickup)) << "no slot waits for it";
    const std::shared_ptr<CItemV2Instance> fig = m_figPickup->GetItemInstance();
    m_figPickup->OnWidgetClicked(m_figPickup->GetItemWidget());
    Frames(10);
    EXPECT_EQ(m_figPickup->GetItemInstance(), fig) << "a click leaves it in its pickup";

    // A pick of an item no slot wants is refused before its "OnPick" runs.
    const std::shared_ptr<CFlowRecordingAction> figPicked = Recorder("OnPick_note", m_figPickup);
    const std::shared_ptr<CFlowRecordingAction> applePicked = Recorder("OnPick_note", m_applePickup);
    EXPECT_FALSE(m_figPickup->Pick());
    EXPECT_EQ(figPicked->firings, 0);
    EXPECT_EQ(m_figPickup->GetItemInstance(), fig);
    m_applePickup->Pick();
    EXPECT_EQ(applePicked->firings, 1);
}

// A found item flies into its slot; its help picture goes when it lands and
// its pickup fades out. Hovering a waiting slot names its item; nothing is
// dropped onto a slot.
TEST_F(IHOSTest, AFoundItemFliesIntoItsSlotAndHoverNamesTheItemAWaitingSlotWantsAndDropsAreRefused)
{
    BuildPantry();
    const std::shared_ptr<CItemV2Widget> widget = m_applePickup->GetItemWidget();
    m_applePickup->OnWidgetClicked(widget);
    EXPECT_TRUE(widget->IsFlying());
    EXPECT_NE(Slot(0)->GetHelpAppearance(), nullptr) << "the help picture stays while the item flies";
    EXPECT_TRUE(m_applePickup->IsFading());
    EXPECT_FALSE(m_applePickup->IsEnabled());
    Frames(30);
    EXPECT_TRUE(m_applePickup->IsFading()) << "the fade lasts 0.5 s";
    Frames(90);
    EXPECT_FALSE(widget->IsFlying());
    EXPECT_EQ(Held(0), "Apple");
    EXPECT_EQ(Slot(0)->GetHelpAppearance(), nullptr);
    EXPECT_NE(Slot(1)->GetHelpAppearance(), nullptr);
    EXPECT_FALSE(m_applePickup->IsFading());

    const auto label = std::dynamic_pointer_cast<CBaseLabel>(m_hud->GetCursorContextLabel());
    ASSERT_NE(label, nullptr);
    Slot(1)->MouseEnter(nullptr, vec2(450.0f, 50.0f));
    EXPECT_TRUE(m_hud->IsCursorContextShown());
    EXPECT_EQ(label->GetText(), "Bread");
    Slot(1)->MouseLeave(nullptr, vec2(0.0f, 0.0f));
    EXPECT_FALSE(m_hud->IsCursorContextShown());
    Slot(0)->MouseEnter(nullptr, vec2(150.0f, 50.0f));
    EXPECT_FALSE(m_hud->IsCursorContextShown()) << "a slot holding its item names nothing";
    Slot(0)->MouseLeave(nullptr, vec2(0.0f, 0.0f));

    widget->DropOn(Slot(1));
    Frames(120);
    EXPECT_EQ(Held(0), "Apple") << "dropped on the Bread's slot it flies back";
    EXPECT_EQ(Held(1), "");
    EXPECT_EQ(Waits(1), m_bread);
}

// An item used up on the basket frees its slot, which then waits for the
// next listed item (the Key); listing the Fig with no free slot changes no slot.
TEST_F(IHOSTest, UsingAFoundItemUpFreesItsSlotForTheNextListedItemAndListingNeedsAFreeSlot)
{
    BuildPantry();
    Take(m_applePickup);
    const std::shared_ptr<CItemV2Instance> apple = Slot(0)->GetItemInstance();
    ASSERT_NE(apple, nullptr);
    EXPECT_FALSE(Picks(m_keyPickup));
    Slot(0)->GetItemWidget()->DropOn(m_basket);
    Frames(2);
    EXPECT_EQ(Slot(0)->GetItemInstance(), nullptr);
    EXPECT_EQ(Waits(0), m_key);
    EXPECT_NE(Slot(0)->GetHelpAppearance(), nullptr);
    EXPECT_TRUE(Picks(m_keyPickup));
    EXPECT_FALSE(m_instance->IsFinished());

    const auto list = Make<CChangeIHOSListedStateAction>("ListFig", "CChangeIHOSListedStateAction");
    Refer(*list, "Definition", m_fig);
    m_log->Clear();
    EXPECT_TRUE(list->DoFireAction());
    EXPECT_TRUE(m_fig->IsListed());
    EXPECT_TRUE(m_log->Contains("Found 1 active IHOS items ..."));
    EXPECT_EQ(Waits(0), m_key);
    EXPECT_EQ(Waits(1), m_bread);
    EXPECT_FALSE(Picks(m_figPickup)) << "no slot is free for it";
    const auto empty = Make<CChangeIHOSListedStateAction>("ListNothing", "CChangeIHOSListedStateAction");
    EXPECT_TRUE(empty->DoFireAction());
}

// The listing action in the hint search's dry run changes no definition;
// unlisting the Bread, which a slot already waits for, leaves that slot
// waiting for it.
TEST_F(IHOSTest, ADryRunListsNothingAndUnlistingLeavesTheSlotsThatWaitAlone)
{
    BuildPantry();
    ASSERT_EQ(Waits(1), m_bread);
    const auto list = Make<CChangeIHOSListedStateAction>("ListFig", "CChangeIHOSListedStateAction");
    Refer(*list, "Definition", m_fig);
    CActionLogic::ResetDryRun();
    CActionLogic::SetDryRunMode(true);
    const bool fired = list->FireAction();
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(m_fig->IsListed()) << "a dry run changes nothing";

    const auto unlist = Make<CChangeIHOSListedStateAction>("UnlistBread", "CChangeIHOSListedStateAction");
    Refer(*unlist, "Definition", m_bread);
    SetText(*unlist, "Listed", "0");
    EXPECT_TRUE(unlist->FireAction());
    EXPECT_FALSE(m_bread->IsListed());
    EXPECT_EQ(Waits(1), m_bread) << "the refill fills only slots without a definition";
}

// Leaving suspends the search with its layout under the search; a save and
// a reload (in the XML and in the binary form) keep it, and entering again
// restores the slots without a new row.
class IHOSSaveTest : public IHOSTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IHOSSaveTest, LeavingKeepsTheSlotsThroughASaveAndEnteringAgainRestoresThem)
{
    BuildPantry();
    Take(m_applePickup);
    Slot(0)->GetItemWidget()->DropOn(m_basket);
    Frames(2);
    Take(m_breadPickup);
    ASSERT_EQ(Held(1), "Bread");
    m_scene->LeaveLocation();
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_FALSE(m_instance->IsRunning());
    EXPECT_TRUE(m_instance->IsStartRequested());
    EXPECT_TRUE(m_inventory->IsVisible()) << "the HUD's leaving of mode 3 hides only a slot inventory of its own scene";
    const std::shared_ptr<CItemInvSlotsLayout> layout = m_instance->GetSlotsLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetParent(), m_instance);
    EXPECT_FALSE(layout->IsVisible());
    EXPECT_EQ(m_finished->firings, 0);

    const KELM_GUID instanceGuid = m_instance->GetGUID();
    const KELM_GUID inventoryGuid = m_inventory->GetGUID();
    const KELM_GUID keyGuid = m_key->GetGUID();
    m_applePickup.reset();
    m_figPickup.reset();
    m_breadPickup.reset();
    m_keyPickup.reset();
    m_basket.reset();
    m_finished.reset();
    m_back.reset();
    m_apple.reset();
    m_bread.reset();
    m_fig.reset();
    m_key.reset();
    m_instance.reset();
    m_inventory.reset();
    ReloadScene(GetParam());
    m_scene->SetProject(m_project);
    m_instance = std::dynamic_pointer_cast<CIHOSInstance>(Reflection::FindRegisteredObject(instanceGuid));
    m_inventory = std::dynamic_pointer_cast<CIHOSInventory>(Reflection::FindRegisteredObject(inventoryGuid));
    const auto key = std::dynamic_pointer_cast<CItemV2Def>(Reflection::FindRegisteredObject(keyGuid));
    ASSERT_TRUE(m_instance && m_inventory && key);
    EXPECT_TRUE(m_instance->IsStartRequested());
    EXPECT_FALSE(m_instance->IsRunning());

    m_log->Clear();
    m_scene->EnterLocation();
    EXPECT_TRUE(m_log->Contains("Restoring old instance ..."));
    EXPECT_FALSE(m_log->Contains("Generating slots ..."));
    EXPECT_FALSE(m_log->Contains("Found "));
    EXPECT_TRUE(m_instance->IsRunning());
    EXPECT_EQ(m_hud->GetHUDMode(), 3);
    EXPECT_TRUE(m_inventory->IsVisible());
    EXPECT_EQ(Children("__Layout").size(), 1u);
    EXPECT_EQ(Children("__Slot_").size(), 2u);
    EXPECT_EQ(m_instance->GetSlotsLayout(), nullptr);
    EXPECT_EQ(Held(1), "Bread");
    EXPECT_EQ(Waits(0), key);
    EXPECT_EQ(Held(0), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, IHOSSaveTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

// The final item ends the search: the inventory is hidden, the HUD back in
// mode 0, the layout and its containers gone after the next update, the back
// switch started and "OnFinished" fired once when the pantry is left; a
// finished search starts no more.
TEST_F(IHOSTest, PlacingTheFinalItemEndsTheSearchAndOnFinishedFiresOnceWhenThePantryIsLeft)
{
    BuildPantry();
    Take(m_applePickup);
    Slot(0)->GetItemWidget()->DropOn(m_basket);
    Frames(2);
    Take(m_keyPickup);
    EXPECT_TRUE(m_instance->IsFinished());
    EXPECT_FALSE(m_instance->IsStartRequested());
    EXPECT_FALSE(m_instance->IsRunning());
    EXPECT_FALSE(m_instance->IsAutoStart());
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_FALSE(m_inventory->IsVisible());
    EXPECT_FALSE(m_inventory->IsActive());
    EXPECT_EQ(m_finished->firings, 0) << "not before the pantry is left";
    Frames(1);
    EXPECT_TRUE(Children("__Layout").empty());
    EXPECT_TRUE(Children("__Slot_").empty());
    m_scene->LeaveLocation();
    EXPECT_EQ(m_finished->firings, 1);
    m_scene->EnterLocation();
    m_scene->LeaveLocation();
    EXPECT_EQ(m_finished->firings, 1);

    const auto start = Make<CStartIHOSInstanceAction>("Start", "CStartIHOSInstanceAction");
    Refer(*start, "Instance", m_instance);
    EXPECT_FALSE(start->DoFireAction());
    const auto finishPanel = Make<CFinishIHOSInstanceAction>("FinishPanel", "CFinishIHOSInstanceAction");
    Refer(*finishPanel, "Instance", Make<CPanel>("Plain", "CPanel"));
    EXPECT_FALSE(finishPanel->DoFireAction());
}

// The two instance actions as content names them: one reference each.
// The search as content sees it: its fields in registration order, none in
// a group of its own nor described, its run-time state read-only, then its
// "OnFinished" group; it offers no script function of its own.
TEST_F(IHOSTest, TheSearchRegistersItsFieldsInOrderWithTheirDefaults)
{
    ExpectRegistered({{"CIHOSInstance",
                       "CHierarchyObject",
                       0,
                       {{"Items Count", "int32", 0, "4"},
                        {"Auto Start", "bool", 0, "1"},
                        {"Final Item", "-> CIHOSItemDef", 0, ""},
                        {"Additional Items Roots", "[-> CHierarchyObject]", 0x20, ""}, // 0x20: a list
                        {"Enabled", "bool", kFieldReadOnly, "0"},
                        {"Running", "bool", kFieldReadOnly, "0"},
                        {"Finished", "bool", kFieldReadOnly, "0"},
                        {"Slots Layout", "-> CItemInvSlotsLayout", kFieldReadOnly, ""},
                        {"Inventory", "-> CIHOSInventory", kFieldReadOnly, ""},
                        {"OnFinished", "", 0xA0, "", "Events", "Events"}}}},
                     [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    const auto type = CRTTISystem::Get().FindType("CIHOSInstance");
    ASSERT_NE(type, nullptr);
    for (const auto& field : type->GetOwnFields())
        EXPECT_EQ(field->GetDescription(), "") << field->GetName();
    EXPECT_EQ(type->GetFunctionCount(), CRTTISystem::Get().FindType("CHierarchyObject")->GetFunctionCount());
}

// The item classes and the layout register only their own fields (the bases'
// come from the bases), without description sentences or functions of their own.
TEST_F(IHOSTest, TheItemClassesAndTheLayoutRegisterOnlyTheirOwnFields)
{
    ExpectRegistered({{"CIHOSItemDef", "CItemV2Def", 0, {{"Listed", "bool", 0, "1"}}},
                      {"CIHOSItemInstance", "CItemV2Instance", 0, {{"Assigned To Slot", "bool", kFieldReadOnly, "0"}}},
                      {"CIHOSSlotsLayout", "CItemInvSlotsLayout", 0, {}}},
                     [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    for (const auto& [name, base] : {std::pair{"CIHOSItemDef", "CItemV2Def"},
                                     std::pair{"CIHOSItemInstance", "CItemV2Instance"},
                                     std::pair{"CIHOSSlotsLayout", "CItemInvSlotsLayout"}})
    {
        const auto type = CRTTISystem::Get().FindType(name);
        ASSERT_NE(type, nullptr) << name;
        for (const auto& field : type->GetOwnFields())
            EXPECT_EQ(field->GetDescription(), "") << field->GetName();
        EXPECT_EQ(type->GetFunctionCount(), CRTTISystem::Get().FindType(base)->GetFunctionCount()) << name;
    }
}

TEST_F(IHOSTest, TheInstanceActionsRegisterTheirReference)
{
    ExpectRegistered({{"CStartIHOSInstanceAction", "CActionLogic", 0, {{"Instance", "-> CIHOSInstance", 0, ""}}},
                      {"CFinishIHOSInstanceAction", "CActionLogic", 0, {{"Instance", "-> CRttiClass", 0, ""}}}},
                     [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
}

// Without a back switcher the end fires "OnFinished" at once, and only once.
TEST_F(IHOSTest, WithoutABackSwitcherTheEndFiresOnFinishedAtOnce)
{
    BuildPantry();
    m_scene->DestroyObject(m_back);
    m_back.reset();
    const auto finish = Make<CFinishIHOSInstanceAction>("Finish", "CFinishIHOSInstanceAction");
    Refer(*finish, "Instance", m_instance);
    EXPECT_TRUE(finish->DoFireAction());
    EXPECT_EQ(m_finished->firings, 1);
    EXPECT_TRUE(finish->DoFireAction());
    m_scene->LeaveLocation();
    EXPECT_EQ(m_finished->firings, 1);
    EXPECT_FALSE(m_inventory->IsVisible());
}

// The row of slots: the inventory's width cut into equal cells, the pivot of
// a container at the centre of each, half-way down, measured from the
// inventory's pivot; each slot's middle on its container's pivot (so it
// covers a container whose pivot is in the middle); no slots for no items; a
// layout of a plain inventory makes nothing.
TEST_F(IHOSTest, TheRowOfSlotsCutsTheWidthIntoEqualCells)
{
    struct Case
    {
        int width;
        int count;
        std::vector<float> xs;
        bool centredTemplate;
        bool centredInventory;
        vec2 middleShift; // a container's middle (from the inventory's corner) less its position
        vec2 slotShift;   // its slot's middle (from the inventory's corner) less the container's position
    };
    for (const Case& c : {Case{600, 3, {100.0f, 300.0f, 500.0f}, true, false, {0.0f, 0.0f}, {0.0f, 0.0f}},
                          Case{500, 4, {62.5f, 187.5f, 312.5f, 437.5f}, true, false, {0.0f, 0.0f}, {0.0f, 0.0f}},
                          Case{600, 3, {100.0f, 300.0f, 500.0f}, false, false, {40.0f, 40.0f}, {0.0f, 0.0f}},
                          Case{600, 3, {100.0f, 300.0f, 500.0f}, true, true, {300.0f, 50.0f}, {300.0f, 50.0f}},
                          Case{600, 0, {}, true, false, {}, {}}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " with " + std::to_string(c.count) +
                     (c.centredTemplate ? "" : ", template's pivot at its corner") +
                     (c.centredInventory ? ", inventory's pivot in its middle" : ""));
        BuildPantry(c.width, c.count, c.centredTemplate, c.centredInventory);
        EXPECT_TRUE(m_instance->IsRunning());
        const auto containers = Children("__Slot_");
        ASSERT_EQ(containers.size(), c.xs.size());
        ASSERT_EQ(m_inventory->GetSlotsLayout()->GetSlots().size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            const vec2 position(c.xs[i], 50.0f);
            EXPECT_EQ(containers[i]->GetName(), "__Slot_00" + std::to_string(i));
            EXPECT_TRUE(containers[i]->GetPosition().Equals(position, 1e-4f));
            EXPECT_TRUE(Middle(*containers[i]).Equals(position + c.middleShift, 1e-3f));
            const auto slot = Slot(int(i));
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->GetParent(), containers[i]);
            EXPECT_EQ(slot->GetPosition(), vec2(0.0f, 0.0f));
            EXPECT_EQ(slot->GetPivot(), vec2(40.0f, 40.0f));
            EXPECT_TRUE(Middle(*slot).Equals(position + c.slotShift, 1e-3f));
            EXPECT_EQ(Covers(*slot, *containers[i]), c.centredTemplate);
        }
        // Three listed items for the slots: a fourth slot stays unassigned.
        if (c.count == 4)
        {
            EXPECT_EQ(Waits(2), m_key);
            EXPECT_EQ(Waits(3), nullptr);
            EXPECT_FALSE(Slot(3)->IsActive());
            EXPECT_TRUE(Slot(2)->IsActive());
        }
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
    }
    const auto plain = Make<CItemV2Inventory>("Plain", "CItemV2Inventory");
    const auto layout = Make<CIHOSSlotsLayout>("Layout", "CIHOSSlotsLayout", plain);
    layout->SetInventory(plain);
    EXPECT_FALSE(layout->GenerateSlots());
    EXPECT_EQ(plain->GetChildCount(), 1);
    const auto unset = Make<CIHOSSlotsLayout>("Unset", "CIHOSSlotsLayout", plain);
    EXPECT_FALSE(unset->GenerateSlots()) << "no inventory";
    EXPECT_EQ(plain->GetChildCount(), 2);
    EXPECT_EQ(unset->GetChildCount(), 0);
}

// An inventory without a "Slot Template" makes its default one (a 100 x 100
// panel with its pivot in the middle, under the inventory) and the row is
// made of copies of it.
TEST_F(IHOSTest, WithoutASlotTemplateTheRowCopiesTheDefaultOne)
{
    BuildPantry();
    Refer(*m_inventory, "Slot Template", nullptr);
    const int before = m_inventory->GetChildCount();
    const auto layout = Make<CIHOSSlotsLayout>("Second", "CIHOSSlotsLayout", m_inventory);
    ASSERT_TRUE(layout->SetInventory(m_inventory));
    EXPECT_TRUE(layout->GenerateSlots());
    ASSERT_EQ(layout->GetSlots().size(), 2u);
    const std::shared_ptr<CWidget> made = m_inventory->GetSlotTemplate();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), m_inventory);
    // The layout, the default template and the two copies.
    EXPECT_EQ(m_inventory->GetChildCount(), before + 4);
    for (size_t i = 0; i < 2; ++i)
    {
        const auto slot = std::dynamic_pointer_cast<CIHOSItemSlot>(ResolveReference(layout->GetSlots()[i]));
        ASSERT_NE(slot, nullptr);
        const auto copy = std::dynamic_pointer_cast<CWidget>(slot->GetParent());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, made);
        EXPECT_EQ(copy->GetParent(), m_inventory);
        EXPECT_FLOAT_EQ(copy->GetWidth(), 100.0f);
        EXPECT_FLOAT_EQ(slot->GetWidth(), 100.0f);
        EXPECT_FLOAT_EQ(slot->GetHeight(), 100.0f);
        EXPECT_TRUE(copy->GetPosition().Equals(vec2(i == 0 ? 150.0f : 450.0f, 50.0f), 1e-4f));
        EXPECT_TRUE(Covers(*slot, *copy));
    }
}

// A layout outside any scene still copies the template once per item into
// the inventory, at the cells' middles and deaf to input, but cannot make the
// slots in them: it lists none and answers true.
TEST_F(IHOSTest, ALayoutOutsideTheSceneCopiesTheTemplateWithoutSlotsAndAnswersTrue)
{
    BuildPantry();
    const int before = m_inventory->GetChildCount();
    const auto bare = std::make_shared<CIHOSSlotsLayout>();
    ASSERT_TRUE(bare->SetInventory(m_inventory));
    EXPECT_TRUE(bare->GenerateSlots());
    EXPECT_TRUE(bare->GetSlots().empty());
    ASSERT_EQ(m_inventory->GetChildCount(), before + 2);
    const float xs[] = {150.0f, 450.0f};
    for (int i = 0; i < 2; ++i)
    {
        const auto copy = std::dynamic_pointer_cast<CWidget>(m_inventory->GetChildObject(before + i));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->GetPosition().Equals(vec2(xs[i], 50.0f), 1e-4f));
        EXPECT_TRUE(copy->GetNoInput());
        EXPECT_EQ(copy->GetChildCount(), 0) << "no slot in it";
    }
}

// An IHOS definition makes IHOS instances, named from their GUIDs and counted
// against "Max Instances". Such an instance's inventory is the first slot
// inventory of its scene in tree order at the moment it asks (plain item
// inventories skipped); without one it is empty and the item cannot be picked.
TEST_F(IHOSTest, AnIHOSItemsInventoryIsTheScenesFirstSlotInventoryWhenItAsks)
{
    const auto plum = Def("Plum", true);
    plum->SetMaxInstances(1);
    const auto item = std::dynamic_pointer_cast<CIHOSItemInstance>(plum->CreateInstance());
    ASSERT_NE(item, nullptr) << "an IHOS definition makes IHOS instances";
    EXPECT_EQ(item->GetName(), CItemV2Def::InstanceNameFor(item->GetGUID()));
    EXPECT_EQ(plum->CreateInstance(), nullptr) << "\"Max Instances\" 1";
    Make<CItemV2Inventory>("Plain", "CItemV2Inventory");
    EXPECT_EQ(item->GetInventory(), nullptr);
    EXPECT_FALSE(item->CanBePicked());
    const auto later = Make<CIHOSInventory>("Later", "CIHOSInventory");
    EXPECT_EQ(item->GetInventory(), later);
    const auto earlier = Make<CIHOSInventory>("Earlier", "CIHOSInventory");
    while (earlier->MoveUp())
    {
    }
    EXPECT_EQ(item->GetInventory(), earlier) << "now first in tree order";
    m_scene->DestroyObject(earlier);
    EXPECT_EQ(item->GetInventory(), later);
}

// "Items Count" is content: a row holds at most CIHOSSlotsLayout::kMaxSlots
// slots, and a search asking for more gets a full row and an error naming the
// search and the property.
TEST_F(IHOSTest, ARowHoldsABoundedNumberOfSlotsWhateverTheSearchAsks)
{
    const int most = CIHOSSlotsLayout::kMaxSlots;
    for (const int asked : {most, most + 1, 2000000000})
    {
        SCOPED_TRACE(asked);
        BuildPantry(600, asked);
        EXPECT_EQ(Children("__Slot_").size(), size_t(most));
        EXPECT_EQ(m_inventory->GetSlotsLayout()->GetSlots().size(), size_t(most));
        const std::string error = "Search: \"Items Count\" " + std::to_string(asked) +
                                  " is more than the " + std::to_string(most) + " slots a row holds";
        EXPECT_EQ(m_log->Contains(error), asked > most) << error;
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
    }
}

// A slot's help picture is its own copy of the definition's state-3 template,
// placed at (0, 0) in the slot's frame whatever the template's pivot, shown,
// and scaled to the slot (by 1 along an axis the template has no size in);
// the template itself stays where it is, hidden. An empty definition leaves
// the slot unassigned and without a picture.
TEST_F(IHOSTest, TheHelpPictureIsTheSlotsOwnScaledCopyAtTheOriginAndTheTemplateStays)
{
    BuildPantry();
    const std::shared_ptr<CItemV2Appearance> source = m_apple->GetAppearance(3);
    ASSERT_NE(source, nullptr);
    const std::shared_ptr<IHierarchyObject> sourceParent = source->GetParent();
    struct Case
    {
        float width, height;
        bool centred;
        vec2 pivot;
        vec2 scale;
    };
    for (const Case& c : {Case{40.0f, 20.0f, true, {}, {2.0f, 4.0f}}, Case{40.0f, 20.0f, false, {0.0f, 0.0f}, {2.0f, 4.0f}},
                          Case{0.0f, 20.0f, false, {5.0f, 5.0f}, {1.0f, 4.0f}},
                          Case{40.0f, 0.0f, false, {30.0f, 0.0f}, {2.0f, 1.0f}}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.centred ? ", centred" : ""));
        const auto slot = Slot(0);
        ASSERT_NE(slot, nullptr);
        const std::weak_ptr<CItemV2Appearance> previous = slot->GetHelpAppearance();
        source->SetCenterPivot(false);
        source->SetWidth(c.width);
        source->SetHeight(c.height);
        if (c.centred)
            source->SetCenterPivot(true);
        else
            source->SetPivot(c.pivot);
        source->SetPosition(vec2(7.0f, 9.0f));
        source->SetVisible(false);
        slot->SetDefinition(m_apple);
        const std::shared_ptr<CItemV2Appearance> help = slot->GetHelpAppearance();
        ASSERT_NE(help, nullptr);
        EXPECT_NE(help, source);
        EXPECT_EQ(help->GetParent(), slot);
        EXPECT_EQ(slot->GetChildren().back(), help);
        EXPECT_TRUE(help->IsVisible());
        EXPECT_EQ(help->GetPosition(), vec2(0.0f, 0.0f));
        EXPECT_TRUE(help->GetScale().Equals(c.scale, 1e-5f));
        EXPECT_TRUE(previous.expired() || previous.lock()->GetParent() != slot) << "the old picture is destroyed";
        EXPECT_EQ(source->GetParent(), sourceParent);
        EXPECT_FALSE(source->IsVisible());
        EXPECT_EQ(source->GetPosition(), vec2(7.0f, 9.0f));
        EXPECT_EQ(source->GetScale(), vec2(1.0f, 1.0f));
        EXPECT_EQ(Waits(0), m_apple);
    }
    const std::weak_ptr<CItemV2Appearance> last = Slot(0)->GetHelpAppearance();
    Slot(0)->SetDefinition(nullptr);
    EXPECT_EQ(Waits(0), nullptr);
    EXPECT_EQ(Slot(0)->GetHelpAppearance(), nullptr);
    EXPECT_TRUE(last.expired() || last.lock()->GetParent() != Slot(0));
    EXPECT_EQ(m_apple->GetAppearance(3), source) << "the template is never destroyed";
}

// A slot takes only an item of the definition it waits for (never a plain
// item, never a drop); once it holds one, a second of that definition only
// when its occupant is ignored. Another item's end leaves it as it is.
TEST_F(IHOSTest, ASlotAcceptsOnlyItsDefinitionAndAnotherItemsEndLeavesItAlone)
{
    BuildPantry();
    const std::shared_ptr<CIHOSItemSlot> slot = Slot(0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(Waits(0), m_apple);
    const auto plainDef = Make<CItemV2Def>("PlainDef", "CItemV2Def");
    const std::shared_ptr<CItemV2Instance> plain = plainDef->CreateInstance();
    const std::shared_ptr<CItemV2Instance> apple = m_applePickup->GetItemInstance();
    const std::shared_ptr<CItemV2Instance> bread = m_breadPickup->GetItemInstance();
    const std::shared_ptr<CItemV2Instance> secondApple = m_apple->CreateInstance();
    ASSERT_TRUE(plain && apple && bread && secondApple);
    struct Case
    {
        const char* name;
        std::shared_ptr<CItemV2Instance> item;
        bool ignoreOccupant, ignoreOwner, accepted;
    };
    const std::vector<Case> waiting = {
        {"no item", nullptr, true, true, false},
        {"a plain item", plain, true, true, false},
        {"another definition", bread, true, true, false},
        {"its definition, owned", apple, false, false, false},
        {"its definition, owner ignored", apple, false, true, true},
        {"its definition, free", secondApple, false, false, true},
    };
    for (const Case& c : waiting)
    {
        EXPECT_EQ(slot->CanAcceptItem(c.item, c.ignoreOccupant, c.ignoreOwner), c.accepted) << "waiting: " << c.name;
        EXPECT_FALSE(slot->CanDropItem(c.item)) << c.name;
    }
    Take(m_applePickup);
    ASSERT_EQ(slot->GetItemInstance(), apple);
    const std::vector<Case> holding = {
        {"a second of its definition", secondApple, false, false, false},
        {"a second, occupant ignored", secondApple, true, false, true},
        {"another definition, occupant ignored", bread, true, true, false},
    };
    for (const Case& c : holding)
        EXPECT_EQ(slot->CanAcceptItem(c.item, c.ignoreOccupant, c.ignoreOwner), c.accepted) << "holding: " << c.name;

    for (const std::shared_ptr<CItemV2Instance>& other : {std::shared_ptr<CItemV2Instance>(), bread, secondApple})
    {
        slot->OnItemDestroyed(other);
        EXPECT_EQ(slot->GetItemInstance(), apple);
        EXPECT_EQ(Waits(0), m_apple);
    }
}

// Filling the slots ends by asking the layout to arrange them anew, once the
// items are assigned (the search's own layout does nothing then).
TEST_F(IHOSTest, FillingTheSlotsRefreshesTheLayoutAfterTheAssignment)
{
    static const bool registered = []
    {
        CRefreshNotingLayout::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    BuildPantry();
    const auto layout = Make<CRefreshNotingLayout>("Noting", "CRefreshNotingLayout", m_inventory);
    ASSERT_TRUE(layout->SetInventory(m_inventory));
    ASSERT_TRUE(layout->GenerateSlots());
    ASSERT_FALSE(layout->GetSlots().empty());
    CLayoutAttacher::Attach(*m_inventory, layout);
    m_inventory->FillIHOSList();
    // Apple and Bread wait in the search's own row; the Key is the one left.
    EXPECT_EQ(layout->refreshes, (std::vector<std::string>{"Key"}));
}

// The plain slot layout: it takes the inventory's size and lets input pass
// (an empty inventory changes nothing but the link), makes no slots, and on
// clearing unlinks and hands only its live listed slots to the project,
// which destroys them in its next update.
TEST_F(IHOSTest, ThePlainLayoutLinksMakesNoSlotsAndHandsItsLiveSlotsOverOnClearing)
{
    m_scene->SetProject(m_project);
    const auto inventory = Make<CItemV2Inventory>("Plain", "CItemV2Inventory");
    const auto layout = Make<CItemInvSlotsLayout>("Layout", "CItemInvSlotsLayout");
    ASSERT_TRUE(inventory && layout);
    inventory->SetWidth(600.0f);
    inventory->SetHeight(100.0f);
    layout->SetWidth(50.0f);
    layout->SetHeight(40.0f);

    EXPECT_FALSE(layout->SetInventory(nullptr));
    EXPECT_EQ(layout->GetWidth(), 50.0f);
    EXPECT_EQ(layout->GetHeight(), 40.0f);
    EXPECT_FALSE(layout->GetNoInput());
    EXPECT_TRUE(layout->SetInventory(inventory));
    EXPECT_EQ(layout->GetInventory(), inventory);
    EXPECT_EQ(layout->GetWidth(), 600.0f);
    EXPECT_EQ(layout->GetHeight(), 100.0f);
    EXPECT_TRUE(layout->GetNoInput());
    EXPECT_FALSE(layout->GenerateSlots());
    EXPECT_TRUE(layout->GetSlots().empty());

    std::vector<std::shared_ptr<CItemV2Owner>> slots;
    for (const char* name : {"S0", "S1", "S2"})
    {
        slots.push_back(Make<CItemV2Owner>(name, "CItemV2InvSlot"));
        ASSERT_NE(slots.back(), nullptr);
        layout->GetSlots().emplace_back(slots.back()->GetGUID());
    }
    EXPECT_EQ(layout->GetSlots().size(), 3u) << "the list itself, not a copy";
    m_scene->DestroyObject(slots[1]);
    const KELM_GUID kept[] = {slots[0]->GetGUID(), slots[2]->GetGUID()};
    slots.clear();

    layout->ClearSlots();
    EXPECT_TRUE(layout->GetSlots().empty());
    EXPECT_EQ(layout->GetInventory(), nullptr);
    ASSERT_EQ(m_project->queued.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const std::shared_ptr<IHierarchyObject> queued = m_project->queued[i].lock();
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->GetGUID(), kept[i]);
        EXPECT_NE(Reflection::FindRegisteredObject(kept[i]), nullptr) << "not destroyed at once";
    }
    m_project->DestroyQueued(*m_scene);
    for (const KELM_GUID& guid : kept)
        EXPECT_EQ(Reflection::FindRegisteredObject(guid), nullptr);

    // An empty layout only drops its link.
    ASSERT_TRUE(layout->SetInventory(inventory));
    layout->ClearSlots();
    EXPECT_EQ(layout->GetInventory(), nullptr);
    EXPECT_TRUE(m_project->queued.empty());
}

// The plain inventory takes no item and always takes part. Its items are
// those of its attached layout's slots, in the slots' order after what the
// caller already holds: empty slots and slots that are gone add nothing, and
// without a layout or without an item it answers false and adds nothing.
TEST_F(IHOSTest, ThePlainInventoryListsTheItemsOfItsLayoutsSlotsAndTakesNone)
{
    const auto inventory = Make<CItemV2Inventory>("Plain", "CItemV2Inventory");
    const auto layout = Make<CItemInvSlotsLayout>("Layout", "CItemInvSlotsLayout", inventory);
    const auto a = Make<CItemV2Instance>("A", "CItemV2Instance");
    const auto b = Make<CItemV2Instance>("B", "CItemV2Instance");
    ASSERT_TRUE(inventory && layout && a && b);
    EXPECT_TRUE(inventory->IsActive());
    EXPECT_FALSE(inventory->CanAcceptItem(a));
    EXPECT_FALSE(inventory->AddItem(a, true));

    const auto earlier = Make<CItemV2Instance>("Earlier", "CItemV2Instance");
    std::vector<std::shared_ptr<CItemV2Instance>> items{earlier};
    EXPECT_FALSE(inventory->GetItems(items)) << "no layout";
    EXPECT_EQ(items, (std::vector<std::shared_ptr<CItemV2Instance>>{earlier}));

    CPlainLayoutAttacher::Attach(*inventory, layout);
    std::vector<std::shared_ptr<CItemV2Owner>> slots;
    for (const char* name : {"S0", "S1", "S2", "S3", "S4"})
    {
        slots.push_back(Make<CItemV2Owner>(name, "CItemV2InvSlot", inventory));
        ASSERT_NE(slots.back(), nullptr);
        layout->GetSlots().emplace_back(slots.back()->GetGUID());
    }
    EXPECT_FALSE(inventory->GetItems(items)) << "every slot empty";
    EXPECT_EQ(items.size(), 1u);

    Refer(*slots[1], "Item Instance", a);
    Refer(*slots[3], "Item Instance", b);
    const auto lost = Make<CItemV2Instance>("Lost", "CItemV2Instance");
    Refer(*slots[4], "Item Instance", lost);
    m_scene->DestroyObject(slots[4]);
    EXPECT_TRUE(inventory->GetItems(items));
    EXPECT_EQ(items, (std::vector<std::shared_ptr<CItemV2Instance>>{earlier, a, b}));
}

// Without a "Slot Template" the first request makes the green default one
// under the inventory, far outside the screen, and keeps it; a template set
// in content is handed out as it is.
TEST_F(IHOSTest, TheSlotTemplateIsMadeOnceUnlessContentSetsOne)
{
    const auto inventory = Make<CItemV2Inventory>("Plain", "CItemV2Inventory");
    ASSERT_NE(inventory, nullptr);
    const std::shared_ptr<CWidget> made = inventory->GetSlotTemplate();
    const auto panel = std::dynamic_pointer_cast<CPanel>(made);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "_Slot_Template");
    EXPECT_EQ(panel->GetParent(), inventory);
    EXPECT_FLOAT_EQ(panel->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 100.0f);
    EXPECT_TRUE(panel->GetPosition().Equals(vec2(-1000.0f, -1000.0f), 1e-4f));
    EXPECT_TRUE(panel->GetNoInput());
    EXPECT_EQ(panel->GetTextureName(), "_whiteTex.png");
    const color green = panel->GetColor();
    EXPECT_EQ(std::vector<float>({green.r, green.g, green.b, green.a}), std::vector<float>({0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(inventory->GetSlotTemplate(), made);
    EXPECT_EQ(inventory->GetChildCount(), 1);

    const auto other = Make<CItemV2Inventory>("Other", "CItemV2Inventory");
    const auto own = Make<CWidget>("Own", "CWidget");
    ASSERT_TRUE(other && own);
    Refer(*other, "Slot Template", own);
    EXPECT_EQ(other->GetSlotTemplate(), own);
    EXPECT_EQ(other->GetChildCount(), 0);
}

// After a finish the next search's row takes the slot names from the first:
// the finished row's containers went with their slots.
TEST_F(IHOSTest, ASecondSearchAfterAFinishHasOnlyItsOwnSlotsFromTheFirstName)
{
    BuildPantry();
    const auto fin = Make<CFinishIHOSInstanceAction>("Finish", "CFinishIHOSInstanceAction");
    Refer(*fin, "Instance", m_inventory);
    EXPECT_TRUE(fin->DoFireAction()) << "an inventory ends the search it shows";
    EXPECT_TRUE(m_instance->IsFinished());
    Frames(1);
    const auto second = Make<CIHOSInstance>("Second", "CIHOSInstance");
    SetText(*second, "Items Count", "1");
    Refer(*second, "Inventory", m_inventory);
    const auto plum = Def("Plum", true);
    const auto pickup = Make<CItemV2Pickup>("PPlum", "CItemV2Pickup", second);
    Refer(*pickup, "Definition", plum);
    pickup->Refill();
    const auto start = Make<CStartIHOSInstanceAction>("StartSecond", "CStartIHOSInstanceAction");
    Refer(*start, "Instance", second);
    EXPECT_TRUE(start->DoFireAction());
    const auto containers = Children("__Slot_");
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(containers[0]->GetName(), "__Slot_000");
    EXPECT_TRUE(Middle(*containers[0]).Equals(vec2(300.0f, 50.0f), 1e-3f));
    EXPECT_EQ(Waits(0), plum);
}

// One inventory shows one search: a second start is refused by the
// inventory, yet the start answers true (the search stays requested, the HUD
// in its mode). A refused hand-back on leaving is logged once and the run
// goes on, the same slots, when the pantry is entered again.
TEST_F(IHOSTest, ASecondSearchIsRefusedAndARefusedHandBackKeepsTheRunWhole)
{
    BuildPantry();
    const auto second = Make<CIHOSInstance>("Second", "CIHOSInstance");
    const auto start = Make<CStartIHOSInstanceAction>("StartSecond", "CStartIHOSInstanceAction");
    Refer(*start, "Instance", second);
    m_hud->SetHUDMode(1, false);
    EXPECT_TRUE(start->DoFireAction()) << "requested, though the inventory shows another search";
    EXPECT_TRUE(second->IsStartRequested());
    EXPECT_FALSE(second->IsRunning());
    EXPECT_EQ(m_hud->GetHUDMode(), 1) << "the HUD's mode is left alone";
    m_hud->SetHUDMode(3, false);
    EXPECT_EQ(m_inventory->GetCurrentInstance(), m_instance);
    EXPECT_FALSE(m_instance->StartInstance()) << "already running";

    const std::shared_ptr<CIHOSItemSlot> slot0 = Slot(0);
    Refer(*m_instance, "Slots Layout", Make<CIHOSSlotsLayout>("Stray", "CIHOSSlotsLayout"));
    m_log->Clear();
    m_scene->LeaveLocation();
    EXPECT_EQ(m_log->Count("Error during leaving IHOS instance !"), 1u);
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    m_scene->EnterLocation();
    m_scene->LeaveLocation();
    EXPECT_EQ(m_log->Count("Error during leaving IHOS instance !"), 1u) << "once";
    m_scene->EnterLocation();
    EXPECT_EQ(m_hud->GetHUDMode(), 3);
    EXPECT_TRUE(m_instance->IsRunning());
    EXPECT_EQ(Slot(0), slot0);
    EXPECT_EQ(Waits(0), m_apple);
    EXPECT_EQ(Children("__Layout").size(), 1u);
    Take(m_applePickup);
    EXPECT_EQ(Held(0), "Apple") << "the run goes on";
}

// A start answers false only when nothing can show the search: finished,
// already running, or no slot inventory in its scene; "Enabled" is set all
// the same, so the next entry tries again.
TEST_F(IHOSTest, AStartWithoutAnInventoryInItsSceneAnswersFalseAndStaysRequested)
{
    const auto lone = Make<CIHOSInstance>("Lone", "CIHOSInstance");
    SetText(*lone, "Auto Start", "0");
    EXPECT_FALSE(lone->StartInstance());
    EXPECT_TRUE(lone->IsStartRequested());
    EXPECT_FALSE(lone->IsRunning());
    const auto stranger = Make<CPanel>("NotAnInventory", "CPanel");
    Refer(*lone, "Inventory", stranger);
    EXPECT_FALSE(lone->StartInstance()) << "a reference to an object of another class finds no inventory";
    EXPECT_FALSE(lone->IsRunning());
}

// A search's own "Enabled" (a start was asked for) is no switch of the scene
// object: what lies under the search takes the pointer whether the search
// waits for its start, runs or has ended.
TEST_F(IHOSTest, WhatLiesUnderASearchTakesThePointerInEveryStateOfTheSearch)
{
    BuildPantry();
    const auto search = Make<CIHOSInstance>("Waiting", "CIHOSInstance");
    SetText(*search, "Auto Start", "0");
    const auto lid = Make<CPanel>("Lid", "CPanel", search);
    lid->SetWidth(50.0f);
    lid->SetHeight(50.0f);
    lid->SetPosition(vec2(700.0f, 500.0f));
    SetText(*lid, "No Input", "0");
    const vec2 inside(720.0f, 520.0f);
    ASSERT_FALSE(search->IsRunning());
    ASSERT_EQ(Text(*search, "Enabled"), "0");
    EXPECT_EQ(m_scene->PickObjectAtPoint(inside, false), lid) << "waiting for its start";
    m_instance->FinishInstance();
    EXPECT_TRUE(search->StartInstance());
    EXPECT_TRUE(search->IsRunning());
    EXPECT_EQ(m_scene->PickObjectAtPoint(inside, false), lid) << "running";
    search->FinishInstance();
    ASSERT_EQ(Text(*search, "Enabled"), "0");
    EXPECT_EQ(m_scene->PickObjectAtPoint(inside, false), lid) << "ended";
}

// The HO switcher's view of a search: active until it ends, then finished;
// a search that is gone is neither.
TEST_F(IHOSTest, TheSwitchersWrapperIsActiveUntilTheSearchEnds)
{
    BuildPantry();
    std::vector<std::shared_ptr<cHoInstanceWrapper>> wrappers;
    AddInteractiveSearchWrappers(m_hudScene, wrappers);
    EXPECT_TRUE(wrappers.empty()) << "no search in the HUD's scene";
    AddInteractiveSearchWrappers(m_scene, wrappers);
    ASSERT_EQ(wrappers.size(), 1u);
    EXPECT_TRUE(wrappers[0]->IsActive());
    EXPECT_FALSE(wrappers[0]->IsFinished());
    m_instance->FinishInstance();
    EXPECT_FALSE(wrappers[0]->IsActive());
    EXPECT_TRUE(wrappers[0]->IsFinished());
    m_scene->DestroyObject(m_instance);
    m_instance.reset();
    EXPECT_FALSE(wrappers[0]->IsActive());
    EXPECT_FALSE(wrappers[0]->IsFinished());
    wrappers.clear();
    AddInteractiveSearchWrappers(m_scene, wrappers);
    EXPECT_TRUE(wrappers.empty()) << "a destroyed search is no longer listed";
}

// The automatic play-through's steps reach the slots: a pick sends a waiting
// item straight into its slot, a use on the basket frees it for the Key, and
// the Key's pick ends the search.
TEST_F(IHOSTest, ThePlayThroughsPickAndUseStepsPlayTheSearchThrough)
{
    BuildPantry();
    IGameObjectServices& services = GetGameObjectServices();
    EXPECT_TRUE(services.FastForwardPickItem(m_applePickup->GetItemInstance()));
    EXPECT_EQ(Held(0), "Apple");
    EXPECT_EQ(Slot(0)->GetHelpAppearance(), nullptr) << "placed at once";
    m_basket->ExecuteFastForwardUseItem(Slot(0)->GetItemInstance());
    EXPECT_EQ(Waits(0), m_key);
    EXPECT_TRUE(services.FastForwardPickItem(m_breadPickup->GetItemInstance()));
    EXPECT_TRUE(services.FastForwardPickItem(m_keyPickup->GetItemInstance()));
    EXPECT_TRUE(m_instance->IsFinished());
}

// What the hint search reads: a search that waits for its scene to be
// entered (left unfinished) is listed, a running or finished one is not; a
// search's item is something to pick up while it lies in its pickup and
// something to use once it lies in its slot.
TEST_F(IHOSTest, TheHintSearchSeesAWaitingSearchAndTheItemsInItsSlotsAsItemsToUse)
{
    BuildPantry();
    IInteractiveSceneService& searches = GetInteractiveSceneService();
    std::vector<std::shared_ptr<CHierarchyObject>> waiting;
    searches.CollectWaitingSearches(waiting);
    EXPECT_TRUE(waiting.empty()) << "a running search is played through its pickups";
    IHintItemsV2& items = GetHintItemsV2();
    const std::shared_ptr<CItemV2Instance> apple = m_applePickup->GetItemInstance();
    ASSERT_NE(apple, nullptr);
    EXPECT_TRUE(items.IsPickupHint(*apple)) << "in its pickup";
    Take(m_applePickup);
    ASSERT_EQ(Held(0), "Apple");
    EXPECT_FALSE(items.IsPickupHint(*Slot(0)->GetItemInstance())) << "in its slot";

    m_scene->LeaveLocation();
    searches.CollectWaitingSearches(waiting);
    EXPECT_EQ(waiting, (std::vector<std::shared_ptr<CHierarchyObject>>{m_instance})) << "left unfinished";
    waiting.clear();
    m_scene->EnterLocation();
    searches.CollectWaitingSearches(waiting);
    EXPECT_TRUE(waiting.empty()) << "continued on entry";
    m_instance->FinishInstance();
    m_scene->LeaveLocation();
    searches.CollectWaitingSearches(waiting);
    EXPECT_TRUE(waiting.empty()) << "a finished search waits for nothing";
}
} // namespace
