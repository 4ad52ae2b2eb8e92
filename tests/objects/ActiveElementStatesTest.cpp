// Active element states and item use: SetState switches texture and size by
// name (the first state of a name wins, an unknown name changes nothing, the
// default size survives a visit to another state), the states survive a
// binary save, a state image is measured on its element; the picked item
// fires "OnUseItem" or "OnUseStaticItem" by its kind, a wrong item triggers
// the HUD's bad-use action and the wrong-use sound, a dry run only asks.
#include "SwitcherTestSupport.h"

#include "core/Kelm.h"
#include "game/actions/ActionClasses.h"
#include "game/services/CustomAction.h"
#include "game/hud/HUD.h"
#include "game/hud/HUDClasses.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/logic/ActiveElement.h"
#include "game/logic/ActiveElementState.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxPictureSupport.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tarvo::Test
{
// A note action whose game-play answer the test sets (true unless told).
class CElementNoteAction : public CNoteAction
{
    TARVO_DECLARE_CLASS(CElementNoteAction, CNoteAction)

public:
    bool IsGamePlayAction() override { return gamePlay; }
    bool gamePlay = true;
};

TARVO_IMPLEMENT_CLASS(CElementNoteAction, 0)

bool CElementNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
using Strings = std::vector<std::string>;

class ElementFixture : public SwitcherFixture
{
protected:
    void SetUp() override
    {
        SwitcherFixture::SetUp();
        static const bool registered = []
        {
            RegisterActionClasses();
            RegisterHUDClasses();
            CElementNoteAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        SwitcherFixture::TearDown();
    }

    // An element on the stage at (100, 100), 200 x 100, showing "door.png".
    std::shared_ptr<CActiveElement> MakeElement(const std::string& name = "Door")
    {
        auto element = Make<CActiveElement>("CActiveElement", name, stage);
        EXPECT_NE(element, nullptr);
        if (!element)
            return nullptr;
        element->SetPosition(vec2(100.0f, 100.0f));
        element->SetWidth(200.0f);
        element->SetHeight(100.0f);
        EXPECT_TRUE(SetPropertyValue(*element, "Texture Name", std::string("door.png")));
        EXPECT_TRUE(SetPropertyValue(*element, "Default Texture", std::string("door.png")));
        // The default look's size, as content stores it.
        EXPECT_TRUE(SetPropertyValue(*element, "Def Tex Width", 200.0f));
        EXPECT_TRUE(SetPropertyValue(*element, "Def Tex Height", 100.0f));
        return element;
    }
    std::shared_ptr<CActiveElementState> AddState(const std::shared_ptr<IHierarchyObject>& parent,
                                                  const std::string& objectName, const std::string& stateName,
                                                  const std::string& image, float width, float height,
                                                  bool sizeOk)
    {
        auto state = Make<CActiveElementState>("CActiveElementState", objectName, parent);
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        EXPECT_TRUE(SetPropertyValue(*state, "State Name", stateName));
        // No image loads in this fixture: the measurement fails, and the size
        // fields are then written as content stores them.
        EXPECT_TRUE(SetPropertyValue(*state, "State Image", image));
        EXPECT_FALSE(state->IsSizeOk());
        EXPECT_TRUE(SetPropertyValue(*state, "m_Width", width));
        EXPECT_TRUE(SetPropertyValue(*state, "m_Height", height));
        EXPECT_TRUE(SetPropertyValue(*state, "SizeOk", sizeOk));
        return state;
    }
    static std::string Dump(CHierarchy& hierarchy)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(hierarchy.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        return std::string(bytes.begin(), bytes.end());
    }
    static Strings Fired()
    {
        Strings names;
        for (const std::string& entry : TakeJournal())
            names.push_back(entry.substr(0, entry.find('@')));
        return names;
    }
};

// ---- States

// Door with the states, in group order: "Open" (folder "States"), "Ajar"
// (size not known), a second "Open" (direct child "States_more"), and a
// note action in the group that is no state.
class ActiveElementStates : public ElementFixture
{
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        door = MakeElement();
        ASSERT_NE(door, nullptr);
        auto folder = Make<CHierarchyObject>("CHierarchyObject", "States", door);
        ASSERT_NE(folder, nullptr);
        AddState(folder, "OpenState", "Open", "door_open.png", 37.0f, 21.0f, true);
        AddState(folder, "AjarState", "Ajar", "door_ajar.png", 99.0f, 77.0f, false);
        AddNote(folder, "NotAState");
        AddState(door, "States_more", "Open", "door_open_too.png", 5.0f, 6.0f, true);
    }
    void AddNote(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name)
    {
        EXPECT_NE(scene->CreateObject(name, "CElementNoteAction", parent), nullptr);
    }
    struct SLook
    {
        std::string state;
        std::string texture;
        float width;
        float height;
    };
    SLook Look() const
    {
        return {door->GetCurrentState(), door->GetTextureName(), door->GetWidth(), door->GetHeight()};
    }
    std::shared_ptr<CActiveElement> door;
};

struct SStateCase
{
    const char* name;
    std::vector<std::pair<std::string, bool>> switches; // (name, resize), in order
    std::vector<bool> answers;
    const char* state;
    const char* texture;
    float width;
    float height;
};

class ActiveElementStateTable : public ActiveElementStates, public testing::WithParamInterface<SStateCase>
{
};

TEST_P(ActiveElementStateTable, SetStateSwitchesTextureAndSizeByName)
{
    const SStateCase& c = GetParam();
    std::vector<bool> answers;
    for (const auto& [name, resize] : c.switches)
        answers.push_back(door->SetState(name, resize));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(door->GetCurrentState(), c.state);
    EXPECT_EQ(door->GetTextureName(), c.texture);
    EXPECT_EQ(door->GetWidth(), c.width);
    EXPECT_EQ(door->GetHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ActiveElementStateTable,
    testing::Values(
        SStateCase{"SizedStateResized", {{"Open", true}}, {true}, "Open", "door_open.png", 37.0f, 21.0f},
        SStateCase{"SizedStateKeepsSize", {{"Open", false}}, {true}, "Open", "door_open.png", 200.0f, 100.0f},
        // A state whose size is not known takes the default size.
        SStateCase{"UnknownSizeTakesDefault", {{"Open", true}, {"Ajar", true}}, {true, true}, "Ajar",
                   "door_ajar.png", 200.0f, 100.0f},
        // Names compare exactly; an unknown one changes nothing.
        SStateCase{"UnknownName", {{"Open", true}, {"Shut", true}}, {true, false}, "Open", "door_open.png",
                   37.0f, 21.0f},
        SStateCase{"LetterCase", {{"open", true}}, {false}, "Default", "door.png", 200.0f, 100.0f},
        SStateCase{"NotAStateObject", {{"NotAState", true}}, {false}, "Default", "door.png", 200.0f, 100.0f},
        // Visiting a state leaves the default look intact.
        SStateCase{"BackToDefault", {{"Open", true}, {"Default", true}}, {true, true}, "Default", "door.png",
                   200.0f, 100.0f}),
    [](const testing::TestParamInfo<SStateCase>& info) { return std::string(info.param.name); });

TEST_F(ActiveElementStates, TheNamesListDefaultThenTheStatesInGroupOrder)
{
    Strings names;
    door->GetStateNames(names);
    EXPECT_EQ(names, (Strings{"Default", "Open", "Ajar", "Open"}));
    // The first "Open" wins.
    const std::shared_ptr<CActiveElementState> open = door->FindState("Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetName(), "OpenState");
    EXPECT_EQ(door->FindState("Default"), nullptr);
    EXPECT_EQ(open->GetOwnerElement(), door);
}

// A "Default" of 0 x 0 sets the default texture and leaves the size alone.
TEST_F(ActiveElementStates, AZeroDefaultSizeIsNeverApplied)
{
    ASSERT_TRUE(door->SetState("Open", true));
    ASSERT_TRUE(SetPropertyValue(*door, "Def Tex Width", 0.0f));
    ASSERT_TRUE(SetPropertyValue(*door, "Def Tex Height", 0.0f));
    EXPECT_TRUE(door->SetState("Default", true));
    EXPECT_EQ(door->GetTextureName(), "door.png");
    EXPECT_EQ(door->GetWidth(), 37.0f);
    EXPECT_EQ(door->GetHeight(), 21.0f);
}

// A size given while the default look shows is the default size.
TEST_F(ActiveElementStates, ResizingTheDefaultLookChangesTheDefaultSize)
{
    door->SetWidth(64.0f);
    ASSERT_TRUE(door->SetState("Open", true));
    door->SetHeight(50.0f); // the open door only
    ASSERT_TRUE(door->SetState("Default", true));
    EXPECT_EQ(door->GetWidth(), 64.0f);
    EXPECT_EQ(door->GetHeight(), 100.0f);
}

// While the default look shows, an edit of the texture in an editing
// document is the default texture; a state's look never is, and a running
// game never copies.
TEST_F(ActiveElementStates, InTheEditorATextureEditOfTheDefaultLookBecomesTheDefaultTexture)
{
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    auto element = std::dynamic_pointer_cast<CActiveElement>(editor->CreateObject("Door", "CActiveElement", nullptr));
    ASSERT_NE(element, nullptr);
    auto state = std::dynamic_pointer_cast<CActiveElementState>(
        editor->CreateObject("States_open", "CActiveElementState", element));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(SetPropertyValue(*state, "State Name", std::string("Open")));
    ASSERT_TRUE(SetPropertyValue(*state, "State Image", std::string("door_open.png")));

    ASSERT_TRUE(SetPropertyValue(*element, "Texture Name", std::string("door.png")));
    EXPECT_EQ(element->GetDefaultTexture(), "door.png");
    ASSERT_TRUE(element->SetState("Open", false));
    EXPECT_EQ(element->GetDefaultTexture(), "door.png");
    ASSERT_TRUE(SetPropertyValue(*element, "Texture Name", std::string("door_painted.png")));
    EXPECT_EQ(element->GetDefaultTexture(), "door.png");
    ASSERT_TRUE(element->SetState("Default", false));
    EXPECT_EQ(element->GetTextureName(), "door.png");
    editor->Finalize();

    ASSERT_TRUE(SetPropertyValue(*door, "Texture Name", std::string("door_painted.png")));
    EXPECT_EQ(door->GetDefaultTexture(), "door.png");
}

// The current state, texture, size and every state's fields come back from
// a binary save; nothing re-applies a state on load.
TEST_F(ActiveElementStates, StatesSurviveABinarySaveAndReload)
{
    ASSERT_TRUE(door->SetState("Open", true));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));

    const std::shared_ptr<CHierarchy> copy = CreateHierarchy(false);
    ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    auto loaded = std::dynamic_pointer_cast<CActiveElement>(copy->FindObjectByPath("Scene.Stage.Door"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCurrentState(), "Open");
    EXPECT_EQ(loaded->GetTextureName(), "door_open.png");
    EXPECT_EQ(loaded->GetWidth(), 37.0f);
    EXPECT_EQ(loaded->GetHeight(), 21.0f);
    EXPECT_EQ(loaded->GetDefaultTexture(), "door.png");
    Strings names;
    loaded->GetStateNames(names);
    EXPECT_EQ(names, (Strings{"Default", "Open", "Ajar", "Open"}));
    const std::shared_ptr<CActiveElementState> ajar = loaded->FindState("Ajar");
    ASSERT_NE(ajar, nullptr);
    EXPECT_EQ(ajar->GetStateImage(), "door_ajar.png");
    EXPECT_EQ(ajar->GetWidth(), 99.0f);
    EXPECT_FALSE(ajar->IsSizeOk());
    // The reloaded element switches like the original.
    EXPECT_TRUE(loaded->SetState("Default", true));
    EXPECT_EQ(loaded->GetWidth(), 200.0f);
    EXPECT_EQ(loaded->GetTextureName(), "door.png");
    copy->Finalize();
}

// Measuring needs the element's image: a renderer over a folder holding a
// 37 x 21 picture.
class ActiveElementStateImage : public ElementFixture
{
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        SPicture picture(37, 21, Rgba8{200, 180, 40, 255});
        ASSERT_TRUE(WritePngPicture(m_dir.Path() / "lamp_lit.png", picture));
        m_fileSystem = MakeFileSystem(m_dir.Path().string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        lamp = MakeElement("Lamp");
        ASSERT_NE(lamp, nullptr);
        lamp->LoadResources();
        state = Make<CActiveElementState>("CActiveElementState", "States_lit", lamp);
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(SetPropertyValue(*state, "State Name", std::string("Lit")));
    }
    void TearDown() override
    {
        state.reset();
        lamp.reset();
        if (scene && scene->IsAlive())
            scene->Finalize();
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        ElementFixture::TearDown();
    }

    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<CActiveElement> lamp;
    std::shared_ptr<CActiveElementState> state;
};

TEST_F(ActiveElementStateImage, AStateImageIsMeasuredOnItsElement)
{
    ASSERT_TRUE(SetPropertyValue(*state, "State Image", std::string("lamp_lit.png")));
    EXPECT_TRUE(state->IsSizeOk());
    EXPECT_EQ(state->GetWidth(), 37.0f);
    EXPECT_EQ(state->GetHeight(), 21.0f);
    // The element shows what it showed before.
    EXPECT_EQ(lamp->GetTextureName(), "door.png");
    EXPECT_EQ(lamp->GetWidth(), 200.0f);

    // An image that does not load keeps the measured size, and the element
    // then applies its default size for the state.
    ASSERT_TRUE(SetPropertyValue(*state, "State Image", std::string("missing.png")));
    EXPECT_FALSE(state->IsSizeOk());
    EXPECT_EQ(state->GetWidth(), 37.0f);
    EXPECT_EQ(state->GetHeight(), 21.0f);
    EXPECT_TRUE(lamp->SetState("Lit", true));
    EXPECT_EQ(lamp->GetTextureName(), "missing.png");
    EXPECT_EQ(lamp->GetWidth(), 200.0f);
    EXPECT_EQ(lamp->GetHeight(), 100.0f);
}

TEST_F(ActiveElementStateImage, AStateOutsideAnElementMeasuresNothing)
{
    auto loose = Make<CActiveElementState>("CActiveElementState", "Loose", stage);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetOwnerElement(), nullptr);
    ASSERT_TRUE(SetPropertyValue(*loose, "State Image", std::string("lamp_lit.png")));
    EXPECT_TRUE(loose->IsSizeOk());
    EXPECT_EQ(loose->GetWidth(), 10.0f);
    EXPECT_EQ(loose->GetHeight(), 10.0f);
}

// ---- Item use

// The inventory, the HUD with its bad-use action (noting "OnTrigger_note")
// and a held item; an element whose item events hold actions as the case says.
struct SUseCase
{
    const char* name;
    bool collectable;
    // Per event: "" no action, "ok" an action that fires, "fails" an action
    // whose condition fails, "plain" an object that is not an action.
    const char* onUseItem;
    const char* onUseStaticItem;
    Strings fired;
    Strings gameSounds;
};

class ItemUseFixture : public ElementFixture
{
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        inventory = Make<CInventory>("CInventory", "Inventory", stage);
        ASSERT_NE(inventory, nullptr);
        ASSERT_EQ(CInventory::GetInstance(), inventory);
        item = Make<CItem>("CItem", "Key", stage);
        ASSERT_NE(item, nullptr);
        badUse = Make<CCustomAction>("CCustomAction", "BadUse", stage);
        ASSERT_NE(badUse, nullptr);
        EXPECT_NE(scene->CreateObject("OnTrigger_note", "CElementNoteAction", badUse), nullptr);
        hudObject = Make<CHUD>("CHUD", "HUD", stage);
        ASSERT_NE(hudObject, nullptr);
        Refer(*hudObject, "Bad Use Item Action", badUse);
        hudObject->OnLoad();
        ASSERT_EQ(CHUD::GetInstance(), hudObject);
        door = MakeElement();
        ASSERT_NE(door, nullptr);
    }
    void TearDown() override
    {
        door.reset();
        hudObject.reset();
        badUse.reset();
        item.reset();
        inventory.reset();
        ElementFixture::TearDown();
    }

    void Hold(bool collectable)
    {
        // The inventory hands only static items to the cursor; a collectable
        // one is made so once held.
        item->SetCollectable(false);
        ASSERT_TRUE(inventory->HoldSceneItem(item));
        item->SetCollectable(collectable);
    }
    void AddHandler(const std::string& event, const std::string& kind)
    {
        if (kind.empty())
            return;
        if (kind == "plain")
        {
            ASSERT_NE(scene->CreateObject(event + "_plain", "CHierarchyObject", door), nullptr);
            return;
        }
        auto action = scene->CreateObject(event + "_note", "CElementNoteAction", door);
        ASSERT_NE(action, nullptr);
        if (kind == "fails")
        {
            auto condition = std::dynamic_pointer_cast<CSwitchTestCondition>(
                scene->CreateObject("Conditions_1", "CSwitchTestCondition", action));
            ASSERT_NE(condition, nullptr);
            condition->answer = false;
        }
    }
    bool DryRunHits()
    {
        CActionLogic::SetDryRunMode(true);
        CActionLogic::ResetDryRun();
        door->DryRunUseOnObject();
        const bool hit = CActionLogic::WasDryRunHit();
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        return hit;
    }

    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> item;
    std::shared_ptr<CCustomAction> badUse;
    std::shared_ptr<CHUD> hudObject;
    std::shared_ptr<CActiveElement> door;
};

class ActiveElementItemUse : public ItemUseFixture, public testing::WithParamInterface<SUseCase>
{
};

class ActiveElementItemUses : public ItemUseFixture
{
};

TEST_P(ActiveElementItemUse, ThePickedItemFiresTheEventOfItsKind)
{
    const SUseCase& c = GetParam();
    AddHandler("OnUseItem", c.onUseItem);
    AddHandler("OnUseStaticItem", c.onUseStaticItem);
    Hold(c.collectable);

    // The item handed in is not consulted: the picked one is used.
    door->UseOnObject(nullptr);

    EXPECT_EQ(Fired(), c.fired);
    EXPECT_EQ(project->gameSounds, c.gameSounds);
    EXPECT_EQ(services->commentsHidden, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActiveElementItemUse,
    testing::Values(
        SUseCase{"CollectableFiresOnUseItemOnly", true, "ok", "ok", {"OnUseItem_note"}, {}},
        SUseCase{"StaticFiresOnUseStaticItemOnly", false, "ok", "ok", {"OnUseStaticItem_note"}, {}},
        // Handlers exist but refuse the item: the wrong-use feedback.
        SUseCase{"CollectableRefused", true, "fails", "ok", {"OnTrigger_note"}, {"Item_Wrong_Use"}},
        SUseCase{"StaticRefused", false, "ok", "fails", {"OnTrigger_note"}, {"Item_Wrong_Use"}},
        // No handler for this kind of item: no feedback at all.
        SUseCase{"CollectableWithoutHandlers", true, "", "ok", {}, {}},
        SUseCase{"StaticWithoutHandlers", false, "fails", "", {}, {}},
        // An object grouped under the event that is not an action is no handler.
        SUseCase{"StaticWithOnlyAPlainObject", false, "ok", "plain", {}, {}},
        SUseCase{"CollectableWithOnlyAPlainObject", true, "plain", "fails", {}, {}}),
    [](const testing::TestParamInfo<SUseCase>& info) { return std::string(info.param.name); });

TEST_F(ActiveElementItemUses, WithoutAPickedItemNothingHappens)
{
    AddHandler("OnUseItem", "fails");
    AddHandler("OnUseStaticItem", "fails");
    door->UseOnObject(nullptr);
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds, Strings{});
}

// "Only Once" lets the bad-use action react to the first wrong use only; the
// sound comes with every wrong use; while fast-forwarding it is silent.
TEST_F(ActiveElementItemUses, TheBadUseActionRunsOnceWhenMarkedSoAndTheSoundEveryTime)
{
    ASSERT_TRUE(SetPropertyValue(*badUse, "Only Once", true));
    AddHandler("OnUseStaticItem", "fails");
    Hold(false);

    door->UseOnObject(nullptr);
    door->UseOnObject(nullptr);
    project->fastForwarding = true;
    door->UseOnObject(nullptr);

    EXPECT_EQ(Fired(), Strings{"OnTrigger_note"});
    EXPECT_EQ(project->gameSounds, (Strings{"Item_Wrong_Use", "Item_Wrong_Use"}));
    EXPECT_TRUE(badUse->WasExecuted());
}

// Without the HUD's bad-use action (unset, or no HUD at all) a wrong item is silent.
TEST_F(ActiveElementItemUses, WithoutTheBadUseActionAWrongItemIsSilent)
{
    AddHandler("OnUseStaticItem", "fails");
    Hold(false);
    const std::shared_ptr<IProperty> property = hudObject->FindProperty("Bad Use Item Action", "");
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(property->SetValue(KELM_GUID()));
    door->UseOnObject(nullptr);
    hudObject->Destroy();
    ASSERT_EQ(CHUD::GetInstance(), nullptr);
    door->UseOnObject(nullptr);
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds, Strings{});
}

// A dry run asks the event in dry-run mode: a hit only for a game-play
// action whose conditions hold; never the bad-use action, never a sound,
// and the scene is left as it was.
struct SDryUseCase
{
    const char* name;
    bool collectable;
    const char* handler; // under the item's event: "ok" or "fails"
    bool gamePlay;
    bool hit;
};

class ActiveElementItemDryRuns : public ItemUseFixture
{
};

class ActiveElementItemDryRunTable : public ItemUseFixture, public testing::WithParamInterface<SDryUseCase>
{
};

TEST_P(ActiveElementItemDryRunTable, TheDryRunOnlyAsksTheEvent)
{
    const SDryUseCase& c = GetParam();
    const std::string event = c.collectable ? "OnUseItem" : "OnUseStaticItem";
    AddHandler(event, c.handler);
    auto action = std::dynamic_pointer_cast<CElementNoteAction>(door->FindChildByName(event + "_note"));
    ASSERT_NE(action, nullptr);
    action->gamePlay = c.gamePlay;
    ASSERT_TRUE(SetPropertyValue(*badUse, "Only Once", true));
    Hold(c.collectable);
    const std::string before = Dump(*scene);

    EXPECT_EQ(DryRunHits(), c.hit);

    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds, Strings{});
    EXPECT_EQ(services->commentsHidden, 0);
    EXPECT_FALSE(badUse->WasExecuted());
    EXPECT_EQ(Dump(*scene), before);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ActiveElementItemDryRunTable,
    testing::Values(SDryUseCase{"CollectableGamePlay", true, "ok", true, true},
                    SDryUseCase{"StaticGamePlay", false, "ok", true, true},
                    SDryUseCase{"NoGamePlay", false, "ok", false, false},
                    SDryUseCase{"CollectableNoGamePlay", true, "ok", false, false},
                    // Refused: no hit, and no wrong-use feedback in a dry run.
                    SDryUseCase{"Refused", false, "fails", true, false},
                    SDryUseCase{"CollectableRefused", true, "fails", true, false}),
    [](const testing::TestParamInfo<SDryUseCase>& info) { return std::string(info.param.name); });

TEST_F(ActiveElementItemDryRuns, TheOtherKindsEventIsNotAsked)
{
    AddHandler("OnUseStaticItem", "ok");
    Hold(true);
    EXPECT_FALSE(DryRunHits());
    EXPECT_EQ(project->gameSounds, Strings{});
}

} // namespace
} // namespace Tarvo::Test
