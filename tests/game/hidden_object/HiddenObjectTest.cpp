// Hidden-object runs in one scene, frame by frame with 1/64 s steps: the
// item deal, finds and miss-taps, the punishment, the finish and leaving,
// the order of runs, resets and the passed condition.
#include "../../project/ProfileTestSupport.h"
#include "../../support/LogCapture.h"
#include "../../support/RecordingProgress.h"
#include "FixedFont.h"
#include "support/FileSystem.h"
#include "support/TextServices.h"
#include "support/TempDir.h"
#include "../actions/ActionTestSupport.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "game/achievements/AchievementContainer.h"
#include "game/achievements/FinishAchievements.h"
#include "game/actions/ActivationActions.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HoMinigame.h"
#include "objects/HierarchySwitcher.h"
#include "game/hidden_object/HOItemFindGenetic.h"
#include "game/hidden_object/HOItemFindLogic.h"
#include "game/hidden_object/HOLogic.h"
#include "game/hidden_object/HOSwitcher.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "game/services/HiddenObjectService.h"
#include "game/services/InventoryService.h"
#include "game/services/MinigameService.h"
#include "input/Cursor.h"
#include "input/RecordingCursorDevice.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "kernel/ProfilerDetails.h"
#include "minigames/core/BaseMinigame.h"
#include "kernel/Random.h"
#include "kernel/Threads.h"
#include "objects/HitMap.h"
#include "objects/HintSearch.h"
#include "project/Profile.h"
#include "project/Project.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene2d/Scene2DGameState.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace Tarvo
{
// A board a run hosts in its scene, running or put aside as told.
class CTestHostedBoard : public CWidget, public IMinigame
{
    TARVO_DECLARE_CLASS(CTestHostedBoard, CWidget)

public:
    void LaunchGame() override {}
    void FinishGame() override {}
    bool IsMinigameActive() const override { return active; }
    bool IsMinigameBusy() const override { return false; }
    void SetPaused(bool value) override { paused = value; }
    bool IsPausedOrWon() const override { return paused; }
    void OnHoItemsFound() override {}
    void OnHoInstanceStopped() override {}
    bool IsHoMinigame() const override { return true; }
    bool CanFinishHoInstance() const override { return true; }
    void EndWithHoRun() override { ++ended; }

    bool active = true;
    bool paused = false;
    int ended = 0;
};

TARVO_IMPLEMENT_CLASS(CTestHostedBoard, 0)

bool CTestHostedBoard::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A board of the minigames' own kind in a run's scene, noting its pauses.
class CTestSceneMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CTestSceneMinigame, CBaseMinigame)

public:
    void SetPaused(bool value) override { paused = value; }

    bool paused = false;
};

TARVO_IMPLEMENT_CLASS(CTestSceneMinigame, 0)

bool CTestSceneMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// Busy until the scene fast-forwards it, which runs its call once.
class CTestFastForwardCall : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestFastForwardCall, CHierarchyObject)

public:
    bool IsBusy() const override { return !done; }
    using CHierarchyObject::IsBusy;
    void FastForward() override
    {
        done = true;
        if (call)
            call();
    }

    std::function<void()> call;
    bool done = false;
};

TARVO_IMPLEMENT_CLASS(CTestFastForwardCall, 0)

bool CTestFastForwardCall::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}
} // namespace Tarvo

namespace
{
constexpr float kFrame = 1.0f / 64.0f;

class HiddenObjectTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_home = std::make_unique<ProfileHome>();
        CProfileManager::CreateInstance();
        m_manager = CProfileManager::GetManager();
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetCompanyFolder("Co");
        m_manager->SetGameFolder("Game");
        m_manager->SetProject(m_home->Project());
        m_manager->LoadProfiles();
        m_player = m_manager->CreateNewProfile("Ann");
        ASSERT_NE(m_player, nullptr);
        m_manager->SetCurrentProfile(m_player);
        m_player->SetDifficulty(1);
    }
    void TearDown() override
    {
        m_player.reset();
        m_manager.reset();
        CProfileManager::ReleaseInstance();
        m_home.reset();
        ActionFixture::TearDown();
    }

    static void Set(CRttiClass& object, const std::string& field, const std::string& group, const std::string& text)
    {
        const auto property = object.FindProperty(field, group);
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(text)) << field;
    }
    std::shared_ptr<CHOItem> Item(const std::string& name, int difficulty,
                                  const std::shared_ptr<IHierarchyObject>& parent)
    {
        auto item = Make<CHOItem>(name, "CHOItem", parent);
        if (item)
        {
            item->SetDifficulty(difficulty);
            item->SetWidth(20.0f);
            item->SetHeight(20.0f);
        }
        return item;
    }
    // The fixture's study: Vase, Coin x 2, Cup, Lamp (1), Book (2), Mask (7);
    // I1 asks for 3 names and requires the Vase and the first Coin.
    void BuildStudy()
    {
        m_scene->EnterLocation();
        m_study = Make<CWidget>("Study", "CWidget");
        m_vase = Item("Vase", 0, m_study);
        m_coin1 = Item("Coin", 0, m_study);
        const auto shelf = Make<CWidget>("Shelf", "CWidget", m_study);
        m_coin2 = Item("Coin", 0, shelf);
        m_cup = Item("Cup", 0, m_study);
        m_lamp = Item("Lamp", 1, m_study);
        m_book = Item("Book", 2, m_study);
        m_mask = Item("Mask", 7, m_study);
        m_wall = Make<CWidget>("Wall", "CWidget", m_study);
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        Set(*m_inventory, "Click count to punish", "Advanced mode", "3");
        Set(*m_inventory, "Click time to punish", "Advanced mode", "1");
        Set(*m_inventory, "Punishment Time", "", "2");
        m_i1 = Instance("I1", 3, 1);
        Refer(*m_i1, "Required item 1", m_vase);
        Refer(*m_i1, "Required item 2", m_coin1);
        m_i1->LinkItems();
    }
    std::shared_ptr<CHOInstance> Instance(const std::string& name, int count, int order)
    {
        auto instance = Make<CHOInstance>(name, "CHOInstance");
        Refer(*instance, "HO Scene Root", m_study);
        instance->SetRequiredItemsCount(count);
        Set(*instance, "Order Number", "", std::to_string(order));
        return instance;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_inventory->Update(kFrame);
    }
    void Miss()
    {
        m_inventory->GlobalInputOnObjectClick(m_wall, vec2(1.0f, 1.0f), 1, 0);
    }
    std::vector<std::string> LabelTexts()
    {
        std::vector<std::string> texts;
        for (const SHOLabelRow& row : m_inventory->GetEffects()->GetRows())
            texts.push_back(row.text);
        return texts;
    }
    // Saves the scene, drops the study's objects, reads the scene back and
    // finds the instance and the inventory again.
    void SaveAndReloadStudy()
    {
        const KELM_GUID instanceGuid = m_i1->GetGUID(), inventoryGuid = m_inventory->GetGUID();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        for (auto* item : {&m_vase, &m_coin1, &m_coin2, &m_cup, &m_lamp, &m_book, &m_mask})
            item->reset();
        m_i1.reset();
        m_inventory.reset();
        m_study.reset();
        m_wall.reset();
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "study"), true));
        m_scene->EnterLocation();
        m_i1 = std::dynamic_pointer_cast<CHOInstance>(Reflection::FindRegisteredObject(instanceGuid));
        m_inventory = std::dynamic_pointer_cast<CHOInventory>(Reflection::FindRegisteredObject(inventoryGuid));
        ASSERT_TRUE(m_i1 && m_inventory);
    }
    std::vector<std::string> Dealt()
    {
        std::vector<std::string> names;
        for (const auto& entry : m_inventory->GetInventoryItems())
            if (const auto item = entry.lock())
                names.push_back(item->GetFullName());
        return names;
    }

    std::unique_ptr<ProfileHome> m_home;
    std::shared_ptr<IProfileManager> m_manager;
    std::shared_ptr<IProfile> m_player;
    std::shared_ptr<CWidget> m_study, m_wall;
    std::shared_ptr<CHOItem> m_vase, m_coin1, m_coin2, m_cup, m_lamp, m_book, m_mask;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CHOInstance> m_i1;
};

// Started, the run is dealt its own items, the second Coin along with the
// first, and one medium item for the 20 % quota; the labels list the names.
TEST_F(HiddenObjectTest, AStartDealsTheRequiredItemsTheirNamesakesAndTheMediumQuota)
{
    BuildStudy();
    const auto start = Recorder("OnHOStart_Record", m_i1);
    LogCapture log;
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_TRUE(log.Contains("Starting Ho Instance: "));
    EXPECT_EQ(start->firings, 1);
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);
    const std::vector<std::string> dealt = Dealt();
    ASSERT_EQ(dealt.size(), 4u);
    EXPECT_EQ(m_inventory->GetInventoryItems()[0].lock(), m_vase);
    EXPECT_EQ(m_inventory->GetInventoryItems()[1].lock(), m_coin1);
    EXPECT_EQ(m_inventory->GetInventoryItems()[2].lock(), m_coin2);
    EXPECT_EQ(m_inventory->GetInventoryItems()[3].lock(), m_lamp);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 0/2", "Lamp"}));
    EXPECT_EQ(CHOInventory::GetActiveInventory(), m_inventory);
    EXPECT_FALSE(GetScene2DGameState().IsHiddenObjectHoldingInput())
        << "a run without a playing minigame leaves the scene's drag and pinch to the player";
    EXPECT_FALSE(m_cup->GetInstanceOwner()) << "not dealt";
    m_i1->StartHoGame();
    EXPECT_EQ(start->firings, 1) << "a running instance does not start again";
}

// Preparing the items of the scene gives every dealt item its input back, and
// leaves the items not dealt as they are.
TEST_F(HiddenObjectTest, StartingTheItemsForTheSceneGivesTheDealtItemsTheirInput)
{
    BuildStudy();
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    for (const auto& item : {m_vase, m_coin2, m_cup})
        item->SetNoInput(true);
    m_inventory->StartItemsForScene();
    EXPECT_FALSE(m_vase->GetNoInput());
    EXPECT_FALSE(m_coin2->GetNoInput());
    EXPECT_TRUE(m_cup->GetNoInput()) << "not dealt";
}

// A start hides the image hint's panel, which content may have left shown.
TEST_F(HiddenObjectTest, AStartHidesTheImageHintPanel)
{
    BuildStudy();
    const auto sonar = Make<CPanel>("Sonar", "CPanel");
    ASSERT_NE(sonar, nullptr);
    Refer(*m_inventory, "Image Hint Panel", sonar);
    ASSERT_TRUE(sonar->GetVisibleFlag());
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_FALSE(sonar->GetVisibleFlag());
}

// A find counts and relabels; a right click and an inactive item find
// nothing; the last item wins the run.
TEST_F(HiddenObjectTest, ARunPlaysInTheInventoryOfItsOwnSceneWhenSeveralAreLoaded)
{
    // Another hidden-object scene, loaded first, holds an inventory of its own.
    const std::shared_ptr<CHierarchy> other = CreateHierarchy(false);
    ASSERT_NE(other, nullptr);
    const auto foreign = std::dynamic_pointer_cast<CHOInventory>(other->CreateObject("Tray", "CHOInventory", nullptr));
    ASSERT_NE(foreign, nullptr);
    BuildStudy();
    ASSERT_EQ(CHOInventory::FindInventory(false, false), foreign) << "without a preference the first one answers";
    EXPECT_EQ(m_i1->GetInventory(), m_inventory);
    EXPECT_TRUE(m_i1->IsReadyToStart());
    m_i1->StartHoGame();
    EXPECT_TRUE(m_i1->IsRunning());
    EXPECT_EQ(m_inventory->GetCurrentHoInstance(), m_i1);
    EXPECT_EQ(foreign->GetCurrentHoInstance(), nullptr);
    other->Finalize();
}

TEST_F(HiddenObjectTest, FindsCountAndTheLastOneWinsTheRun)
{
    BuildStudy();
    const auto found = Recorder("OnHoItemFound_Record", m_inventory);
    const auto finished = Recorder("OnHoFinished_Record", m_inventory);
    const auto onFinished = Recorder("OnFinished_Record", m_i1);
    m_i1->StartHoGame();
    m_vase->Click(ClickRight, vec2());
    EXPECT_FALSE(m_vase->IsFound());
    m_vase->Click(ClickLeft, vec2());
    EXPECT_TRUE(m_vase->IsInInventory());
    EXPECT_FALSE(m_vase->IsVisible());
    EXPECT_EQ(found->firings, 1);
    EXPECT_EQ(m_i1->GetFoundItems(), 1);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 0/2", "Lamp"}));
    m_coin1->Click(ClickTouch, vec2());
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 1/2", "Lamp"}));
    m_lamp->DeactivateItem();
    m_lamp->Click(ClickLeft, vec2());
    EXPECT_FALSE(m_lamp->IsFound()) << "inactive";
    m_lamp->ActivateItem();
    m_cup->PickItem();
    EXPECT_FALSE(m_cup->IsFound()) << "not an item of the run";
    m_coin2->Click(ClickLeft, vec2());
    EXPECT_TRUE(m_i1->IsRunning());
    m_lamp->Click(ClickLeft, vec2());
    EXPECT_FALSE(m_i1->IsRunning());
    EXPECT_TRUE(m_i1->IsFinished(false));
    EXPECT_EQ(finished->firings, 1);
    EXPECT_FALSE(m_inventory->IsVisible());
    EXPECT_FALSE(m_inventory->GetCurrentHoInstance());
    EXPECT_TRUE(m_i1->IsCallOnFinishedEvents());
    EXPECT_EQ(onFinished->firings, 0) << "waits until the location is left";
    m_i1->LeaveLocation();
    EXPECT_EQ(onFinished->firings, 1);
    m_i1->LeaveLocation();
    EXPECT_EQ(onFinished->firings, 1) << "once";
    m_i1->StartHoGame();
    EXPECT_FALSE(m_i1->IsRunning()) << "a finished run never starts again";
}

// Misses in frames 0, 32 and 64 punish until frame 191; meanwhile finds are
// refused and leave the item unfound. Misses 64 frames apart, or at
// difficulty 0, never punish.
TEST_F(HiddenObjectTest, ThreeMissesWithinASecondEachPunishForTwoSeconds)
{
    BuildStudy();
    const auto punish = Recorder("OnHoPunish_Record", m_inventory);
    const auto punishEnd = Recorder("OnHoPunishEnd_Record", m_inventory);
    m_i1->StartHoGame();
    punishEnd->firings = 0;
    int endFrame = -1;
    for (int frame = 0; frame < 260; ++frame)
    {
        if (frame == 0 || frame == 32 || frame == 64)
            Miss();
        if (frame == 70)
        {
            EXPECT_TRUE(m_inventory->IsPunishLimitReached());
            m_lamp->PickItem();
            EXPECT_FALSE(m_lamp->IsFound()) << "a refused find leaves the item unfound";
            EXPECT_EQ(m_i1->GetPendingItems(), 0);
        }
        m_inventory->Update(kFrame);
        if (endFrame < 0 && punishEnd->firings > 0)
            endFrame = frame;
    }
    EXPECT_EQ(punish->firings, 1);
    EXPECT_EQ(endFrame, 191);
    EXPECT_FALSE(m_inventory->IsPunishLimitReached());
    m_lamp->PickItem();
    EXPECT_TRUE(m_lamp->IsFound()) << "after the punishment a find counts again";

    for (int frame = 0; frame < 200; ++frame)
    {
        if (frame % 64 == 0)
            Miss();
        m_inventory->Update(kFrame);
    }
    EXPECT_EQ(punish->firings, 1) << "misses a second apart do not add up";

    m_player->SetDifficulty(0);
    for (int frame = 0; frame < 10; ++frame)
    {
        Miss();
        m_inventory->Update(kFrame);
    }
    EXPECT_EQ(punish->firings, 1) << "difficulty 0 is never punished";
}

// The pair of the player's difficulty counts the misses: "Advanced mode" at
// 1, "Expert mode" at 2 and 3 only (a stored level beyond them, or below 0,
// keeps the "Advanced mode" pair and is still punished). A find while misses are being counted sets the
// count back to 0 without "OnHoPunishEnd"; a "Punishment Time" of 0 punishes
// and ends the punishment in one update.
TEST_F(HiddenObjectTest, TheDifficultysPairCountsTheMissesAndAFindClearsThem)
{
    BuildStudy();
    Set(*m_inventory, "Click count to punish", "Expert mode", "2");
    Set(*m_inventory, "Click time to punish", "Expert mode", "1");
    const auto punish = Recorder("OnHoPunish_Record", m_inventory);
    const auto punishEnd = Recorder("OnHoPunishEnd_Record", m_inventory);
    m_i1->StartHoGame();
    struct SRow
    {
        int difficulty;
        int missesToPunish;
    };
    for (const SRow row : {SRow{1, 3}, SRow{2, 2}, SRow{3, 2}, SRow{4, 3}, SRow{-2, 3}})
    {
        SCOPED_TRACE(row.difficulty);
        m_player->SetDifficulty(row.difficulty);
        m_inventory->EndPunishment();
        punish->firings = 0;
        for (int miss = 1; miss <= row.missesToPunish; ++miss)
        {
            Miss();
            m_inventory->Update(kFrame);
            EXPECT_EQ(punish->firings, miss == row.missesToPunish ? 1 : 0) << "miss " << miss;
            EXPECT_EQ(m_inventory->IsPunishLimitReached(), miss == row.missesToPunish) << "miss " << miss;
        }
    }

    m_player->SetDifficulty(1);
    m_inventory->EndPunishment();
    punishEnd->firings = 0;
    for (int miss = 0; miss < 2; ++miss)
    {
        Miss();
        m_inventory->Update(kFrame);
    }
    ASSERT_EQ(m_inventory->GetSuccessiveMissTaps(), 2);
    m_vase->PickItem();
    EXPECT_EQ(m_i1->GetPendingItems() + m_i1->GetFoundItems(), 1) << "the find counts";
    EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), 0);
    EXPECT_EQ(punishEnd->firings, 0) << "the count was below the limit";

    Set(*m_inventory, "Punishment Time", "", "0");
    punish->firings = 0;
    for (int miss = 0; miss < 3; ++miss)
    {
        Miss();
        m_inventory->Update(kFrame);
    }
    EXPECT_EQ(punish->firings, 1);
    EXPECT_EQ(punishEnd->firings, 1) << "ended in the update that began it";
    EXPECT_FALSE(m_inventory->IsPunishLimitReached());
}

// A punishment count below 1 would hold every tap over the limit, so that no
// find would ever count: the load says so and the count is taken as 1 (the
// first miss punishes) while the stored value stays.
TEST_F(HiddenObjectTest, APunishmentCountBelowOneIsTakenAsOneWithAnError)
{
    for (const int count : {0, -3})
        for (const int difficulty : {1, 3})
        {
            SCOPED_TRACE(testing::Message() << "count " << count << ", difficulty " << difficulty);
            BuildStudy();
            for (const char* group : {"Advanced mode", "Expert mode"})
                Set(*m_inventory, "Click count to punish", group, std::to_string(count));
            const KELM_GUID wall = m_wall->GetGUID();
            LogCapture log;
            SaveAndReloadStudy();
            m_wall = std::dynamic_pointer_cast<CWidget>(Reflection::FindRegisteredObject(wall));
            ASSERT_NE(m_wall, nullptr);
            const std::string name = m_inventory->GetFullName();
            for (const char* group : {"Advanced mode", "Expert mode"})
                EXPECT_TRUE(log.Contains(name + ": \"" + group + ".Click count to punish\" is " +
                                         std::to_string(count) + ", below 1; 1 is used"))
                    << group;
            EXPECT_EQ(m_inventory->FindProperty("Click count to punish", "Advanced mode")->GetValueAsString(),
                      std::to_string(count))
                << "the stored value stays";

            m_player->SetDifficulty(difficulty);
            m_i1->StartHoGame();
            ASSERT_FALSE(m_inventory->GetInventoryItems().empty());
            EXPECT_FALSE(m_inventory->IsPunishLimitReached());
            const auto item = m_inventory->GetInventoryItems()[0].lock();
            ASSERT_NE(item, nullptr);
            item->PickItem();
            EXPECT_EQ(m_i1->GetPendingItems() + m_i1->GetFoundItems(), 1) << "the find counts";
            Miss();
            m_inventory->Update(kFrame);
            EXPECT_TRUE(m_inventory->IsPunishLimitReached()) << "the first miss punishes";

            m_i1.reset();
            m_inventory.reset();
            m_wall.reset();
            m_scene->Finalize();
            m_scene = CreateHierarchy(false);
            ASSERT_NE(m_scene, nullptr);
        }
}

// A random find asked of an inventory that plays no run answers nothing and
// finds nothing; while the run plays each one finds an item, until the run
// is won and the inventory plays nothing again.
TEST_F(HiddenObjectTest, ARandomFindNeedsARunningRun)
{
    BuildStudy();
    const std::vector<std::shared_ptr<CHOItem>> items{m_vase, m_coin1, m_coin2, m_cup, m_lamp, m_book, m_mask};
    const auto foundCount = [&]
    { return std::count_if(items.begin(), items.end(), [](const auto& item) { return item->IsFound(); }); };
    EXPECT_EQ(m_inventory->PickRandomItemToFind(), nullptr);
    EXPECT_EQ(foundCount(), 0);

    m_i1->StartHoGame();
    const int wanted = m_i1->GetItemsToFindCount();
    ASSERT_GE(wanted, 3) << "three names, one of them on two coins";
    int picks = 0;
    while (const std::shared_ptr<CHOItemBase> item = m_inventory->PickRandomItemToFind())
    {
        EXPECT_TRUE(item->IsFound());
        ASSERT_LT(++picks, 8);
    }
    EXPECT_EQ(picks, wanted);
    EXPECT_EQ(foundCount(), wanted);
    EXPECT_TRUE(m_i1->IsFinished(false));
    EXPECT_EQ(m_inventory->PickRandomItemToFind(), nullptr);
    EXPECT_EQ(foundCount(), wanted);
}

// The main inventory as the hidden-object game meets it: one item carried
// on the pointer until it is given back.
class CarriedItemInventory final : public IInventoryService
{
public:
    bool HasInventory() override { return true; }
    bool DropSelected(bool instant) override
    {
        drops.push_back(instant);
        return std::exchange(carrying, false);
    }
    bool carrying = true;
    std::vector<bool> drops;
};

// The particle effects under the parent but the pattern.
std::vector<std::shared_ptr<CParticleEffect2D>> EffectsUnder(const CHierarchyObject& parent,
                                                             const std::shared_ptr<CParticleEffect2D>& pattern)
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    for (const auto& child : parent.GetChildren())
        if (const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(child); effect && effect != pattern)
            effects.push_back(effect);
    return effects;
}

// Entering the punishment gives the carried item back (not instantly) and
// plays a copy of "Punishment FX" at the tap (beside the inventory, which is
// in no 2D scene here), which goes when it stops; the
// punishment is logged only when that copy shows. Without the effect the
// punishment holds just the same, with nothing shown and nothing logged.
TEST_F(HiddenObjectTest, APunishmentDropsTheCarriedItemAndPlaysItsEffectAtTheTap)
{
    BuildStudy();
    const auto carried = std::make_shared<CarriedItemInventory>();
    SetInventoryService(carried);
    const auto source = Make<CParticleEffect2D>("Sparks", "CParticleEffect2D");
    m_i1->StartHoGame();
    const vec2 tap(40.0f, 30.0f);
    for (const bool withEffect : {false, true})
    {
        SCOPED_TRACE(withEffect ? "with an effect" : "without an effect");
        if (withEffect)
        {
            Refer(*m_inventory, "Punishment FX", source);
            ASSERT_EQ(m_inventory->GetPunishmentFX(), source);
        }
        carried->carrying = true;
        carried->drops.clear();
        LogCapture log;
        for (int miss = 0; miss < 3; ++miss)
        {
            EXPECT_TRUE(carried->drops.empty()) << "nothing is given back before the punishment";
            m_inventory->GlobalInputOnObjectClick(m_wall, tap, 1, 0);
            m_inventory->Update(kFrame);
        }
        EXPECT_TRUE(m_inventory->IsPunishLimitReached()) << "the punishment holds either way";
        EXPECT_EQ(carried->drops, std::vector<bool>{false});
        EXPECT_FALSE(carried->carrying);
        EXPECT_EQ(log.Count("Player is punished!"), withEffect ? 1u : 0u);
        const auto shown = EffectsUnder(*m_inventory->GetParentObject(), source);
        ASSERT_EQ(shown.size(), withEffect ? 1u : 0u);
        if (withEffect)
        {
            const std::shared_ptr<CParticleEffect2D> effect = shown.front();
            EXPECT_TRUE(effect->IsPlaying());
            EXPECT_FALSE(source->IsPlaying()) << "the content's effect is only the pattern";
            EXPECT_FLOAT_EQ(effect->GetGlobalPosition().x, tap.x);
            EXPECT_FLOAT_EQ(effect->GetGlobalPosition().y, tap.y);
            effect->Stop();
            EXPECT_TRUE(EffectsUnder(*m_inventory->GetParentObject(), source).empty()) << "a stopped copy is destroyed";
        }
        m_inventory->EndPunishment();
    }
    SetInventoryService(nullptr);
}

// A tap on an item while punished is a miss: it finds nothing, punishes
// again (a second "OnHoPunish", a second effect at this tap) and the
// punishment then ends "Punishment Time" after this tap, not after the
// misses that began it.
TEST_F(HiddenObjectTest, ATapOnAnItemWhilePunishedPunishesAgainFromThatTap)
{
    BuildStudy();
    const auto punish = Recorder("OnHoPunish_Record", m_inventory);
    const auto punishEnd = Recorder("OnHoPunishEnd_Record", m_inventory);
    const auto source = Make<CParticleEffect2D>("Sparks", "CParticleEffect2D");
    Refer(*m_inventory, "Punishment FX", source);
    m_i1->StartHoGame();
    punishEnd->firings = 0;
    LogCapture log;
    // Frames 0, 1 and 2: three misses punish.
    for (int miss = 0; miss < 3; ++miss)
    {
        Miss();
        m_inventory->Update(kFrame);
    }
    ASSERT_EQ(punish->firings, 1);
    Frames(60);
    ASSERT_TRUE(m_inventory->IsPunishLimitReached());
    ASSERT_EQ(punishEnd->firings, 0);
    // Frame 63: the tap on the lamp.
    const vec2 tap(55.0f, 45.0f);
    m_inventory->GlobalInputOnObjectClick(m_lamp, tap, 1, 0);
    int endFrame = -1;
    for (int frame = 63; frame < 260 && endFrame < 0; ++frame)
    {
        m_inventory->Update(kFrame);
        if (frame == 63)
        {
            EXPECT_EQ(punish->firings, 2) << "the tap punishes again";
            EXPECT_EQ(log.Count("Player is punished!"), 2u);
            bool atTap = false;
            for (const auto& effect : EffectsUnder(*m_inventory->GetParentObject(), source))
                atTap = atTap || effect->GetGlobalPosition() == tap;
            EXPECT_TRUE(atTap) << "the second effect plays at the tap";
        }
        if (punishEnd->firings > 0)
            endFrame = frame;
    }
    EXPECT_FALSE(m_lamp->IsFound());
    EXPECT_EQ(punishEnd->firings, 1);
    // Two seconds are 128 frames counted from the tap's own (the misses'
    // punishment alone would have ended at frame 129).
    EXPECT_EQ(endFrame, 63 + 127);
}

// "Speed of Ho Item" is read from the content (500 unless set).
TEST_F(HiddenObjectTest, TheItemSpeedIsReadFromTheContent)
{
    BuildStudy();
    EXPECT_FLOAT_EQ(m_inventory->GetItemSpeed(), 500.0f);
    Set(*m_inventory, "Speed of Ho Item", "", "320");
    EXPECT_FLOAT_EQ(m_inventory->GetItemSpeed(), 320.0f);
}

// The editor shows the inventory's fields in the order of their registration:
// the mechanics, the find effects, the label layout, the image hint, the
// punishment, the flight to the bar and the events, "Use old logic" last.
TEST_F(HiddenObjectTest, TheInventoryRegistersItsFieldsInTheEditorsOrder)
{
    std::vector<std::string> names;
    for (const std::shared_ptr<CClassField>& field : CHOInventory::GetStaticTypeInfo()->GetOwnFields())
        names.push_back(field->GetPrefix().empty() ? field->GetName() : field->GetPrefix() + "." + field->GetName());
    const std::vector<std::string> expected = {"Mini Inventory",
                                               "Frog Inventory",
                                               "Particles generated on hitmap",
                                               "Item found scenario",
                                               "Inv Item found scenario",
                                               "Frog element completed scenario",
                                               "Frog item fly scenario on frog completed",
                                               "Max label columns count",
                                               "Center horizontal labels",
                                               "Item name spacing",
                                               "Min line spacing",
                                               "Max line spacing",
                                               "Speed of Ho Item",
                                               "Font",
                                               "Not found items color",
                                               "Change found item label color",
                                               "Found items color",
                                               "Label height",
                                               "Flying item particle",
                                               "Inv Item found FX",
                                               "Labels area",
                                               "Item Deactivated label scenario",
                                               "Image Hint Panel",
                                               "Image Hint Show Time",
                                               "Image Hint Panel Size",
                                               "Image Hint Panel Color",
                                               "Image Hint Label Background",
                                               "Advanced mode.Click count to punish",
                                               "Advanced mode.Click time to punish",
                                               "Expert mode.Click count to punish",
                                               "Expert mode.Click time to punish",
                                               "Punishment FX",
                                               "Punishment Time",
                                               "Item fly to inventory",
                                               "Item to inventory flight scenario",
                                               "Use Curved HoItem Flight",
                                               "Open Behavior",
                                               "ShowVisualsOnHoItemFound",
                                               "Events.OnHoItemFound",
                                               "Events.OnHoPunish",
                                               "Events.OnHoPunishEnd",
                                               "Events.OnHoEnter",
                                               "Events.OnHoLeave",
                                               "Events.OnHoFinished",
                                               "Use old logic"};
    EXPECT_EQ(names, expected);
}

// The activation actions' table switches an item by its own activation: a
// deactivated item cannot be found, and its input flag is left alone.
TEST_F(HiddenObjectTest, TheActivationActionsSwitchAnItemsActivation)
{
    BuildStudy();
    m_i1->StartHoGame();
    SetObjectActivation(m_lamp, false);
    EXPECT_FALSE(m_lamp->IsItemActive());
    EXPECT_TRUE(m_lamp->AcceptsInput()) << "its input flag is not the switch";
    m_lamp->Click(ClickLeft, vec2());
    EXPECT_FALSE(m_lamp->IsFound());
    SetObjectActivation(m_lamp, true);
    EXPECT_TRUE(m_lamp->IsItemActive());
    m_lamp->Click(ClickLeft, vec2());
    EXPECT_TRUE(m_lamp->IsFound());
}

// A tap on an item of the run is not a miss, nor a tap outside the scene root.
TEST_F(HiddenObjectTest, OnlyTapsOnNonItemsOfTheRunningSceneAreMisses)
{
    BuildStudy();
    const auto outside = Make<CWidget>("Hud", "CWidget");
    m_i1->StartHoGame();
    m_inventory->GlobalInputOnObjectClick(m_cup, vec2(), 1, 0);
    m_inventory->Update(kFrame);
    EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), 0);
    m_inventory->GlobalInputOnObjectClick(outside, vec2(), 1, 0);
    m_inventory->Update(kFrame);
    EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), 0);
    m_inventory->GlobalInputOnObjectClick(m_wall, vec2(), 3, 0);
    m_inventory->Update(kFrame);
    EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), 0) << "not the left button";
    m_inventory->GlobalInputOnTap(m_wall, vec2());
    m_inventory->Update(kFrame);
    EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), 1);
}

// A click counts only where it lies on the logical screen (1024 x 768 here,
// edges included); one outside it leaves the object touched before in the
// frame as it was.
TEST_F(HiddenObjectTest, AClickOutsideTheScreenTouchesNothing)
{
    BuildStudy();
    m_i1->StartHoGame();
    const struct
    {
        vec2 at;
        bool tappedBefore;
        int misses;
    } cases[] = {
        {vec2(1.0f, 1.0f), false, 1},       {vec2(1024.0f, 768.0f), false, 1}, {vec2(0.0f, 0.0f), false, 1},
        {vec2(1500.0f, 10.0f), false, 0},   {vec2(-1.0f, 10.0f), false, 0},    {vec2(10.0f, 769.0f), false, 0},
        {vec2(10.0f, -0.5f), false, 0},     {vec2(1500.0f, 10.0f), true, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << (c.tappedBefore ? " after a tap" : ""));
        m_inventory->EndPunishment();
        if (c.tappedBefore)
            m_inventory->GlobalInputOnTap(m_wall, vec2(5.0f, 5.0f));
        m_inventory->GlobalInputOnObjectClick(m_wall, c.at, 1, 0);
        m_inventory->Update(kFrame);
        EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), c.misses);
    }
}

// Outside a project the settings' default screen bounds the clicks: 1280
// wide when they say widescreen, 1024 otherwise.
TEST_F(HiddenObjectTest, WithoutAProjectTheSettingsGiveTheScreenOfTheClicks)
{
    BuildStudy();
    ASSERT_EQ(m_inventory->GetProject(), nullptr);
    const auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().config = config;
    m_i1->StartHoGame();
    for (const int widescreen : {1, 0})
    {
        SCOPED_TRACE(widescreen);
        config->SetInt("WIDESCREEN", widescreen);
        CConfig::ResetCachedFlags();
        m_inventory->EndPunishment();
        m_inventory->GlobalInputOnObjectClick(m_wall, vec2(1200.0f, 10.0f), 1, 0);
        m_inventory->Update(kFrame);
        EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), widescreen ? 1 : 0);
    }
    CConfig::ResetCachedFlags();
}

// A tap on a piece of a board the run hosts in its scene is the board's, no
// miss, while the board plays; put aside, or done, a tap there is a miss
// again.
bool RegisterTestHostedBoard()
{
    static const bool registered = []
    {
        CTestHostedBoard::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    return registered;
}

TEST_F(HiddenObjectTest, ATapOnAPieceOfTheBoardInPlayInTheSceneIsNoMiss)
{
    ASSERT_TRUE(RegisterTestHostedBoard());
    BuildStudy();
    const auto board = Make<CTestHostedBoard>("Board", "CTestHostedBoard", m_study);
    ASSERT_NE(board, nullptr);
    const auto gem = Make<CWidget>("Gem", "CWidget", board);
    m_i1->StartHoGame();
    const struct
    {
        bool active;
        bool paused;
        int misses;
    } cases[] = {{true, false, 0}, {true, true, 1}, {false, false, 2}};
    for (const auto& c : cases)
    {
        board->active = c.active;
        board->paused = c.paused;
        m_inventory->GlobalInputOnObjectClick(gem, vec2(), 1, 0);
        m_inventory->Update(kFrame);
        EXPECT_EQ(m_inventory->GetSuccessiveMissTaps(), c.misses) << "active " << c.active << ", paused " << c.paused;
    }
}

// A hidden-object board placed beside the scene root (no run hosts it) plays
// for the scene's runs that host none: it ends with the last of them that is
// won, not with the first, and once.
TEST_F(HiddenObjectTest, ABoardNoRunHostsEndsWithTheLastRunThatPlaysIt)
{
    ASSERT_TRUE(RegisterTestHostedBoard());
    BuildStudy();
    m_i1->SetRequiredItemsCount(1);
    const auto i2 = Instance("I2", 1, 2);
    Refer(*i2, "Required item 1", m_cup);
    i2->LinkItems();
    const auto board = Make<CTestHostedBoard>("Board", "CTestHostedBoard");
    ASSERT_NE(board, nullptr);
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(m_i1->IsRunning());
    m_vase->PickItem();
    m_coin1->PickItem();
    ASSERT_TRUE(m_i1->IsFinished(false));
    EXPECT_EQ(board->ended, 0) << "the scene's next run plays it too";
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(i2->IsRunning());
    m_cup->PickItem();
    ASSERT_TRUE(i2->IsFinished(false));
    EXPECT_EQ(board->ended, 1);
    i2->LeaveLocation();
    i2->EnterLocation();
    EXPECT_EQ(board->ended, 1);
}

// Read from a save (its OnLoad), a run ends the boards it played once it was
// started and is over (a save written before the win ended them holds them
// active): a run not started and a run whose scene still has another run to
// win that plays the board end nothing; the last of them, won, ends it.
TEST_F(HiddenObjectTest, AWonRunEndsTheBoardItPlayedWhenItIsRead)
{
    ASSERT_TRUE(RegisterTestHostedBoard());
    BuildStudy();
    m_i1->SetRequiredItemsCount(1);
    const auto i2 = Instance("I2", 1, 2);
    Refer(*i2, "Required item 1", m_cup);
    i2->LinkItems();
    const auto board = Make<CTestHostedBoard>("Board", "CTestHostedBoard");
    ASSERT_NE(board, nullptr);
    m_i1->OnLoad();
    i2->OnLoad();
    EXPECT_EQ(board->ended, 0) << "no run was started";
    GetHiddenObjectService().CheckAutoStartAll();
    m_vase->PickItem();
    m_coin1->PickItem();
    ASSERT_TRUE(m_i1->IsOver(false));
    m_i1->OnLoad();
    EXPECT_EQ(board->ended, 0) << "the scene's next run plays it too";
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(i2->IsRunning());
    m_cup->PickItem();
    ASSERT_TRUE(i2->IsOver(false));
    ASSERT_EQ(board->ended, 1) << "the win ends it";
    i2->OnLoad();
    EXPECT_EQ(board->ended, 2) << "read won, the run ends it again (a board that has ended stays so)";
}

// Put aside or played on by its button, the run's board leaves the labels
// laid out anew: a name changed meanwhile shows at once.
TEST_F(HiddenObjectTest, TogglingTheHostedBoardLaysTheLabelsOutAgain)
{
    static const bool registered = []
    {
        CTestSceneMinigame::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    BuildStudy();
    const auto board = Make<CTestSceneMinigame>("Board", "CTestSceneMinigame", m_study);
    ASSERT_NE(board, nullptr);
    m_i1->StartHoGame();
    ASSERT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 0/2", "Lamp"}));
    const std::string names[] = {"Lantern", "Torch"};
    for (const bool run : {false, true})
    {
        m_lamp->SetNameKey(names[run]);
        m_lamp->InitializeLocalizedItemName();
        m_i1->SetMinigameRunning(run);
        EXPECT_EQ(board->paused, !run);
        EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 0/2", names[run]})) << "run " << run;
    }
}

// Entering the scene is measured as a section of its own.
TEST_F(HiddenObjectTest, EnteringTheSceneIsAProfiledSection)
{
    BuildStudy();
    const ProfilerDetails::ProfilerImpl& profiler = ProfilerDetails::GetProfiler();
    const auto hits = [&]
    {
        const ProfilerDetails::SampleNode* node = profiler.FindNode(Thread::GetCurrentId(), {"HOInstance::EnterLocation"});
        return node ? node->hits : 0u;
    };
    const uint32_t before = hits();
    m_i1->EnterLocation();
    EXPECT_EQ(hits(), before + 1);
}

// Stored counts at the ends of the int range leave as many items to find as
// they say, within the int range, and never finish the run by overflowing.
struct SFarCountCase
{
    int real, pending, found;
    int left;
};

class HiddenObjectFarCountTest : public HiddenObjectTest, public testing::WithParamInterface<SFarCountCase>
{
};

TEST_P(HiddenObjectFarCountTest, CountsAtTheEndsOfTheIntRangeLeaveTheirDifferenceWithinTheRange)
{
    const SFarCountCase& c = GetParam();
    const auto run = Make<CHOInstance>("Run", "CHOInstance");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(SetPropertyValue(*run, "RealHoItemsToFound", c.real));
    ASSERT_TRUE(SetPropertyValue(*run, "PendingItems", c.pending));
    ASSERT_TRUE(SetPropertyValue(*run, "FoundItems", c.found));
    EXPECT_EQ(run->GetItemsLeftToFind(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HiddenObjectFarCountTest,
    testing::Values(SFarCountCase{5, 1, 2, 2},
                    SFarCountCase{std::numeric_limits<int>::max(), -1, 0, std::numeric_limits<int>::max()},
                    SFarCountCase{std::numeric_limits<int>::min(), 1, 0, std::numeric_limits<int>::min()},
                    SFarCountCase{0, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()},
                    SFarCountCase{-1, std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::min()}));

// Left mid-run, the run pauses and resumes on the next enter with its finds.
// A new run's defaults; a find in flight finishes it only when flights
// count, and is no longer left to find; a run takes only items of its kind;
// the cursor of layer 1 goes, also from a run without a cursor of its own.
TEST_F(HiddenObjectTest, AFreshRunCountsFlyingFindsAndTakesItemsOfItsKind)
{
    const auto fresh = Make<CHOInstance>("Fresh", "CHOInstance");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetOrderNumber(), 1);
    EXPECT_EQ(fresh->GetRequiredItemsCount(), 100);
    EXPECT_EQ(fresh->GetFoundItems(), 0);
    EXPECT_EQ(fresh->GetPendingItems(), 0);
    EXPECT_FALSE(fresh->WasStartedBefore());
    EXPECT_TRUE(fresh->GetShowHoItemEffectsOnCollect());
    EXPECT_FALSE(fresh->IsFinished(true)) << "no count assigned yet";

    fresh->SetItemsToFindCount(1);
    fresh->AddPendingItem();
    EXPECT_TRUE(fresh->IsFinished(true));
    EXPECT_FALSE(fresh->IsFinished(false));
    EXPECT_EQ(fresh->GetItemsLeftToFind(), 0);

    const std::shared_ptr<CHOItem> plate = Item("Plate", 0, nullptr);
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(fresh->AcceptsItem(plate));
    EXPECT_FALSE(fresh->AcceptsItem(nullptr));
    Set(*fresh, "FROG Instance", "", "true");
    EXPECT_FALSE(fresh->AcceptsItem(plate)) << "a FROG run takes no plain item";

    const auto cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
    CKelm::GetServiceSlots().cursor = cursor;
    struct SCursorBack
    {
        ~SCursorBack() { CKelm::GetServiceSlots().cursor.reset(); }
    } cursorBack;
    cursor->SetLayerCursor(1, "before.png");
    fresh->SetHoCursor(false);
    EXPECT_EQ(cursor->GetLayerCursor(1).layer, -1);
    Set(*fresh, "Ho game cursor", "", "magnifier.png");
    fresh->SetHoCursor(true);
    EXPECT_EQ(cursor->GetLayerCursor(1).name, "magnifier.png");
    fresh->SetHoCursor(false);
    EXPECT_EQ(cursor->GetLayerCursor(1).layer, -1);
}

TEST_F(HiddenObjectTest, LeavingPausesTheRunAndEnteringResumesIt)
{
    BuildStudy();
    const auto stop = Recorder("OnHOStop_Record", m_i1);
    const auto resume = Recorder("OnHOResume_Record", m_i1);
    const auto started = Recorder("OnStarted_Record", m_i1);
    const auto start = Recorder("OnHOStart_Record", m_i1);
    m_i1->StartHoGame();
    m_vase->PickItem();
    LogCapture log;
    m_i1->LeaveLocation();
    EXPECT_TRUE(log.Contains("Stopping HoInstance on Leave Location"));
    EXPECT_EQ(stop->firings, 1);
    EXPECT_FALSE(m_i1->IsRunning());
    EXPECT_TRUE(m_i1->IsLaunchOnEnter());
    EXPECT_FALSE(m_inventory->IsVisible());
    EXPECT_FALSE(CHOInventory::GetActiveInventory());
    m_i1->EnterLocation();
    EXPECT_TRUE(log.Contains("Start Ho Instance on Enter Location"));
    EXPECT_TRUE(m_i1->IsRunning());
    EXPECT_EQ(start->firings, 1);
    EXPECT_EQ(resume->firings, 1);
    EXPECT_EQ(started->firings, 1);
    EXPECT_EQ(m_i1->GetFoundItems(), 1);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 0/2", "Lamp"}));
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4) << "the same deal again";
}

// The platform hears of the run's first start, not of a resume, and of its
// finish only when the finished events fire (here on leaving the location),
// as "<hierarchy>.<instance>".
TEST_F(HiddenObjectTest, ThePlatformHearsOfTheFirstStartAndOfTheFinishedEvents)
{
    BuildStudy();
    m_scene->SetName("study");
    ScopedProgressPlatform platform;
    m_i1->StartHoGame();
    EXPECT_EQ(platform.Take(), (std::vector<std::string>{"HoStarted study.I1"}));
    m_i1->LeaveLocation();
    m_i1->EnterLocation();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_TRUE(platform.Take().empty()) << "a resume is not reported";
    for (const auto& item : {m_vase, m_coin1, m_coin2, m_lamp})
        item->Click(ClickLeft, vec2());
    ASSERT_TRUE(m_i1->IsFinished(false));
    EXPECT_TRUE(platform.Take().empty()) << "the finished events wait for the leave";
    m_i1->LeaveLocation();
    m_i1->LeaveLocation();
    EXPECT_EQ(platform.Take(), (std::vector<std::string>{"HoFinished study.I1"}));
}

// Saved mid-run and loaded again, the run goes on with its finds, its deal,
// its labels and counts, and resumes rather than starting afresh.
TEST_F(HiddenObjectTest, ASavedRunLoadsWithItsFindsAndResumes)
{
    BuildStudy();
    m_i1->StartHoGame();
    m_vase->PickItem();
    m_coin1->PickItem();
    ASSERT_EQ(m_i1->GetFoundItems(), 2);
    const KELM_GUID vaseGuid = m_vase->GetGUID(), lampGuid = m_lamp->GetGUID(), cupGuid = m_cup->GetGUID();
    ASSERT_NO_FATAL_FAILURE(SaveAndReloadStudy());
    const auto vase = std::dynamic_pointer_cast<CHOItem>(Reflection::FindRegisteredObject(vaseGuid));
    const auto lamp = std::dynamic_pointer_cast<CHOItem>(Reflection::FindRegisteredObject(lampGuid));
    const auto cup = std::dynamic_pointer_cast<CHOItem>(Reflection::FindRegisteredObject(cupGuid));
    ASSERT_TRUE(m_i1 && m_inventory && vase && lamp && cup);
    EXPECT_TRUE(vase->IsInInventory());
    EXPECT_FALSE(vase->IsVisible());
    EXPECT_EQ(m_i1->GetFoundItems(), 2);
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);
    EXPECT_TRUE(m_i1->WasStartedBefore());
    EXPECT_EQ(lamp->GetInstanceOwner(), m_i1) << "the deal is kept";
    EXPECT_FALSE(cup->GetInstanceOwner());

    const auto start = Recorder("OnHOStart_Again", m_i1);
    const auto resume = Recorder("OnHOResume_Record", m_i1);
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_EQ(resume->firings, 1);
    EXPECT_EQ(start->firings, 0) << "not fired as a first start";
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Vase", "Coin 1/2", "Lamp"}));
    EXPECT_TRUE(lamp->AcceptsInput()) << "prepared for the game again";
}

// The random deal comes back after a save: the drawn items keep the run as
// their owner, so the start after the load deals the same items again (now
// all the run's own, in scene order) and draws nothing new; the finds stay.
TEST_F(HiddenObjectTest, AReloadedRandomDealDealsTheSameItemsAgain)
{
    BuildStudy();
    // The drawn Lamp stands first in the scene, before the run's own items.
    for (int i = 0; i < 16 && m_study->GetChildObject(0) != m_lamp; ++i)
        m_lamp->MoveUp();
    ASSERT_EQ(m_study->GetChildObject(0), m_lamp);
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    std::vector<std::string> dealt = Dealt();
    ASSERT_EQ(dealt.size(), 4u);
    ASSERT_EQ(m_inventory->GetInventoryItems()[3].lock(), m_lamp) << "the draw comes after the own items";
    const std::vector<std::string> labels = LabelTexts();
    ASSERT_EQ(labels, (std::vector<std::string>{"Vase", "Coin 0/2", "Lamp"}));
    m_coin1->PickItem();

    ASSERT_NO_FATAL_FAILURE(SaveAndReloadStudy());
    SeedRandom(99);
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(m_i1->IsRunning());
    std::vector<std::string> again = Dealt();
    std::sort(dealt.begin(), dealt.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, dealt) << "the same items";
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Lamp", "Vase", "Coin 1/2"})) << "in scene order";
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);
    EXPECT_EQ(m_i1->GetFoundItems(), 1);
}

// Runs of one root start in order, each while its conditions hold; a reset
// of a running instance waits until it is left.
TEST_F(HiddenObjectTest, RunsOfOneRootStartInOrderAndAResetWaitsForTheLeave)
{
    BuildStudy();
    m_i1->SetRequiredItemsCount(1);
    const auto i2 = Instance("I2", 1, 2);
    Refer(*i2, "Required item 1", m_cup);
    i2->LinkItems();
    const auto gate = Condition("Conditions_Gate", i2, false);
    GetHiddenObjectService().CheckAutoStartAll();
    EXPECT_TRUE(m_i1->IsRunning());
    EXPECT_FALSE(i2->IsRunning());
    m_vase->PickItem();
    EXPECT_FALSE(m_i1->IsFinished(false)) << "both required items belong to the run";
    m_coin1->PickItem();
    EXPECT_TRUE(m_i1->IsFinished(false));
    GetHiddenObjectService().CheckAutoStartAll();
    EXPECT_FALSE(i2->IsRunning()) << "its condition fails";
    gate->answer = true;
    GetHiddenObjectService().CheckAutoStartAll();
    EXPECT_TRUE(i2->IsRunning());

    const auto reset = Make<CResetHoInstancesAction>("Reset", "CResetHoInstancesAction");
    EXPECT_TRUE(reset->DoFireAction());
    EXPECT_TRUE(i2->IsResetPending());
    EXPECT_TRUE(i2->IsRunning()) << "pending until left";
    i2->LeaveLocation();
    EXPECT_FALSE(i2->IsLaunchOnEnter());
    EXPECT_FALSE(i2->WasStartedBefore());
    EXPECT_EQ(i2->GetFoundItems(), 0);
    m_i1->LeaveLocation();
    EXPECT_FALSE(m_i1->WasStartedBefore()) << "reset once its finished events fired";
    EXPECT_FALSE(m_vase->IsFound());
    EXPECT_TRUE(m_vase->IsVisible());
}

// A reset of the hidden-object instances of a scene that holds none finds
// nothing and answers false, also while another scene holds one; once the
// scene holds one it answers true.
TEST_F(HiddenObjectTest, AResetOfTheInstancesOfASceneWithoutAnyAnswersFalse)
{
    const auto other = CreateHierarchy(false);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->CreateObject("Elsewhere", "CHOInstance", nullptr), nullptr);
    const auto reset = Make<CResetHoInstancesAction>("Reset", "CResetHoInstancesAction");
    EXPECT_FALSE(reset->DoFireAction()) << "the other scene's instance is not this scene's";
    BuildStudy();
    EXPECT_TRUE(reset->DoFireAction());
    other->Finalize();
}

// Passed: true after the run, false while it plays, undecided without one.
TEST_F(HiddenObjectTest, ThePassedConditionFollowsTheRun)
{
    BuildStudy();
    m_i1->SetRequiredItemsCount(1);
    const auto passed = Make<CHOPassedCondition>("Passed", "CHOPassedCondition");
    {
        LogCapture log;
        EXPECT_FALSE(passed->CheckCondition());
        EXPECT_TRUE(log.Contains("Target not set in HOPassedCondition!"));
    }
    Refer(*passed, "Ho instance", m_i1);
    EXPECT_FALSE(passed->CheckCondition()) << "nothing assigned yet";
    m_i1->StartHoGame();
    EXPECT_FALSE(passed->CheckCondition());
    m_vase->PickItem();
    m_coin1->PickItem();
    EXPECT_TRUE(passed->CheckCondition());
}

// The switcher takes input while one of its runs is due: the run's
// conditions hold, it is asked to start while the player is elsewhere, and
// waits for its scene; the particle follows, except at difficulty 3.
TEST_F(HiddenObjectTest, TheSwitcherIsOnWhileARunIsDueWithItsParticle)
{
    // The study is loaded but not entered; the switcher is in the hall.
    const auto study = CreateHierarchy(false);
    ASSERT_NE(study, nullptr);
    const auto root = std::dynamic_pointer_cast<CWidget>(study->CreateObject("Study", "CWidget", nullptr));
    const auto vase = std::dynamic_pointer_cast<CHOItem>(study->CreateObject("Vase", "CHOItem", root));
    const auto inventory = std::dynamic_pointer_cast<CHOInventory>(study->CreateObject("Inventory", "CHOInventory", nullptr));
    const auto instance = std::dynamic_pointer_cast<CHOInstance>(study->CreateObject("I1", "CHOInstance", nullptr));
    ASSERT_TRUE(root && vase && inventory && instance);
    Refer(*instance, "HO Scene Root", root);
    Refer(*instance, "Required item 1", vase);
    instance->SetRequiredItemsCount(1);
    instance->LinkItems();
    const auto flag = std::dynamic_pointer_cast<CFlowTestCondition>(
        study->CreateObject("Conditions_Flag", "CFlowTestCondition", instance));
    ASSERT_NE(flag, nullptr);
    flag->answer = false;

    m_scene->EnterLocation();
    const auto switcher = Make<CHOSwitcher>("ToStudy", "CHOSwitcher");
    const auto particle = Make<CParticleEffect2D>("Sparkle", "CParticleEffect2D");
    Refer(*switcher, "Particle", particle);
    switcher->AddHoInstance(instance);

    GetHiddenObjectService().CheckAutoStartAll();
    switcher->Update(kFrame);
    EXPECT_FALSE(switcher->AcceptsInput());
    EXPECT_FALSE(particle->IsPlaying());

    flag->answer = true;
    {
        LogCapture log;
        GetHiddenObjectService().CheckAutoStartAll();
        EXPECT_TRUE(log.Contains("Ho Instance ready to start: "));
    }
    EXPECT_FALSE(instance->IsRunning()) << "not while the player is elsewhere";
    EXPECT_TRUE(instance->IsLaunchOnEnter());
    switcher->Update(kFrame);
    EXPECT_TRUE(switcher->AcceptsInput());
    EXPECT_TRUE(particle->IsPlaying());

    m_player->SetDifficulty(3);
    switcher->Update(kFrame);
    EXPECT_TRUE(switcher->AcceptsInput());
    EXPECT_FALSE(particle->IsEmitting()) << "no particle at difficulty 3";

    study->EnterLocation();
    EXPECT_TRUE(instance->IsRunning()) << "entering the study starts the run";
    if (study->IsAlive())
        study->Finalize();
}

// A switcher with a close-up beside the location gathers the close-up's runs
// (no target scene needed) and opens the close-up on any click, also a right
// one; an object that is no close-up opens nothing and is named in a warning.
TEST_F(HiddenObjectTest, TheSwitchersMiniZoomGathersItsRunsAndOpensOnAnyClick)
{
    m_scene->EnterLocation();
    const auto zooms = Make<CWidget>("Zooms", "CZoomScene");
    const auto node = Make<CWidget>("Node", "CWidget", zooms);
    Refer(*zooms, "Content Node", node);
    zooms->OnLoad();
    const auto zoom = Make<CWidget>("Desk", "CZoomContent", node);
    zoom->SetVisible(false);
    const auto drawer = Make<CWidget>("Drawer", "CWidget", zoom);
    const auto key = Item("Key", 0, drawer);
    const auto mini = Make<CHOInstance>("Mini", "CHOInstance", zoom);
    Refer(*mini, "HO Scene Root", drawer);
    Set(*mini, "Mini HO Instance", "", "true");
    Set(*mini, "LaunchOnEnter", "Launch on enter location", "true");
    const auto outside = Make<CHOInstance>("Elsewhere", "CHOInstance");

    const auto switcher = Make<CHOSwitcher>("ToDesk", "CHOSwitcher");
    Refer(*switcher, "Mini Ho Zoom", zoom);
    switcher->Update(kFrame);
    EXPECT_EQ(switcher->GetInstanceCount(), 1u) << "only the close-up's run";
    EXPECT_TRUE(switcher->AcceptsInput()) << "its run is due";
    switcher->Click(ClickRight, vec2());
    EXPECT_TRUE(zoom->IsVisible()) << "any click opens the close-up";

    const auto other = Make<CHOSwitcher>("ToNothing", "CHOSwitcher");
    Refer(*other, "Mini Ho Zoom", outside);
    LogCapture log;
    other->ShowMiniHoZoom();
    EXPECT_TRUE(log.Contains("\"Mini Ho Zoom\" is no close-up"));
}

// A particle whose emission stopped while the switcher stays on (the player
// left difficulty 3) is left to fade: it plays again once its run has ended,
// not in the middle of the fade.
TEST_F(HiddenObjectTest, TheSwitchersFadingParticlePlaysAgainOnlyAfterItsRunEnds)
{
    m_scene->EnterLocation();
    const auto run = Make<CHOInstance>("Due", "CHOInstance");
    Set(*run, "LaunchOnEnter", "Launch on enter location", "true");
    const auto switcher = Make<CHOSwitcher>("ToStudy", "CHOSwitcher");
    const auto particle = Make<CParticleEffect2D>("Sparkle", "CParticleEffect2D");
    Refer(*switcher, "Particle", particle);
    switcher->AddHoInstance(run);
    switcher->Update(kFrame);
    ASSERT_TRUE(switcher->AcceptsInput());
    ASSERT_TRUE(particle->IsEmitting());

    m_player->SetDifficulty(3);
    switcher->Update(kFrame);
    ASSERT_FALSE(particle->IsEmitting());
    ASSERT_TRUE(particle->IsPlaying()) << "its last particles fade";

    m_player->SetDifficulty(1);
    switcher->Update(kFrame);
    EXPECT_TRUE(switcher->AcceptsInput());
    EXPECT_FALSE(particle->IsEmitting()) << "the fading run is left alone";
    particle->Stop(); // the fade is over
    switcher->Update(kFrame);
    EXPECT_TRUE(particle->IsEmitting()) << "a new run once the old one has ended";
}

// A "Mini Ho Zoom" that is no close-up leads nowhere: the runs under it are
// not gathered, and the switcher names it in a warning.
TEST_F(HiddenObjectTest, ASwitchersMiniZoomOfAnotherKindGathersNoRuns)
{
    m_scene->EnterLocation();
    const auto panel = Make<CWidget>("Panel", "CWidget");
    const auto drawer = Make<CWidget>("Drawer", "CWidget", panel);
    Item("Key", 0, drawer);
    const auto mini = Make<CHOInstance>("Mini", "CHOInstance", panel);
    Refer(*mini, "HO Scene Root", drawer);
    Set(*mini, "Mini HO Instance", "", "true");
    const auto switcher = Make<CHOSwitcher>("ToPanel", "CHOSwitcher");
    Refer(*switcher, "Mini Ho Zoom", panel);
    LogCapture log;
    switcher->Update(kFrame);
    EXPECT_EQ(switcher->GetInstanceCount(), 0u);
    EXPECT_TRUE(log.Contains("ToPanel: \"Mini Ho Zoom\" is no close-up: "));
}

// The run's auto-launch flag "LaunchOnEnter" is stored under the prefix
// "Launch on enter location", without a description. A file that holds it
// under the plain key "LaunchOnEnter" loads into the same flag; the scene is
// written under the prefixed key only and keeps the flag through its XML and
// binary forms.
TEST_F(HiddenObjectTest, TheLaunchOnEnterFlagIsStoredUnderItsPrefix)
{
    const auto probe = Make<CHOInstance>("Probe", "CHOInstance");
    ASSERT_NE(probe, nullptr);
    const std::shared_ptr<IProperty> own = probe->FindProperty("LaunchOnEnter", "Launch on enter location");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDescription(), "");
    for (const std::string key : {"LaunchOnEnter", "Launch on enter location.LaunchOnEnter"})
    {
        SCOPED_TRACE(key);
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                                 "  <OBJECT NAME=\"Study\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4096:9:0:0:0:0:0:0:0:1:0\">\n"
                                 "    <OBJECT NAME=\"Run\" CLASSNAME=\"CHOInstance\" GUID=\"4096:9:0:0:0:0:0:0:0:2:0\">\n"
                                 "      <SCHEMA>\n"
                                 "        <PROPERTY NAME=\"" + key + "\">1</PROPERTY>\n"
                                 "      </SCHEMA>\n    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
        std::vector<uint8_t> bytes(text.begin(), text.end());
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "stored"), true));
        const auto run = [&] { return std::dynamic_pointer_cast<CHOInstance>(m_scene->FindObjectByPath("Study.Run")); };
        ASSERT_NE(run(), nullptr);
        EXPECT_TRUE(run()->IsLaunchOnEnter());
        const std::string written = SceneXml();
        EXPECT_NE(written.find("<PROPERTY NAME=\"Launch on enter location.LaunchOnEnter\">"), std::string::npos)
            << written;
        EXPECT_EQ(written.find("<PROPERTY NAME=\"LaunchOnEnter\">"), std::string::npos) << written;
        for (const bool binary : {true, false})
        {
            ReloadScene(binary);
            ASSERT_NE(run(), nullptr) << (binary ? "binary" : "XML");
            EXPECT_TRUE(run()->IsLaunchOnEnter()) << (binary ? "binary" : "XML");
        }
    }
}

// A fast-forward hidden-object step finds the next item of the run, or the
// named item; with every item found it reports that nothing is left.
TEST_F(HiddenObjectTest, AFastForwardStepFindsTheNextItem)
{
    BuildStudy();
    m_i1->SetRequiredItemsCount(1);
    const HoHintPlayer play = GetHoHintPlayer();
    ASSERT_NE(play, nullptr);
    SHintData hint;
    hint.Type = int32_t(EHintType::HoInstance);
    hint.HoInstance = m_i1;
    EXPECT_TRUE(play(hint)) << "a step enters the run first";
    EXPECT_TRUE(m_i1->IsRunning());
    EXPECT_TRUE(play(hint));
    EXPECT_TRUE(m_vase->IsFound());
    EXPECT_FALSE(m_coin1->IsFound());
    hint.HoItem = m_coin1;
    EXPECT_TRUE(play(hint));
    EXPECT_TRUE(m_coin1->IsFound());
    EXPECT_TRUE(m_i1->IsFinished(false));
    hint.HoItem.reset();
    EXPECT_FALSE(play(hint)) << "nothing left";
}

// A punishment count or time stored without its prefix (files from before
// the two pairs) loads into the expert pair; the advanced pair keeps its default.
TEST_F(HiddenObjectTest, AStoredPunishmentWithoutPrefixLoadsIntoTheExpertPair)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                             "  <OBJECT NAME=\"Study\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4096:9:0:0:0:0:0:0:0:1:0\">\n"
                             "    <OBJECT NAME=\"List\" CLASSNAME=\"CHOInventory\" GUID=\"4096:9:0:0:0:0:0:0:0:2:0\">\n"
                             "      <SCHEMA>\n"
                             "        <PROPERTY NAME=\"Click count to punish\">4</PROPERTY>\n"
                             "        <PROPERTY NAME=\"Click time to punish\">2.5</PROPERTY>\n"
                             "      </SCHEMA>\n    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "legacy"), true));
    const auto inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Study.List"));
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->FindProperty("Click count to punish", "Expert mode")->GetValueAsInt(), 4);
    EXPECT_EQ(inventory->FindProperty("Click count to punish", "Advanced mode")->GetValueAsInt(), 20);
    float time = 0.0f;
    ASSERT_TRUE(inventory->FindProperty("Click time to punish", "Expert mode")->GetValue(time));
    EXPECT_FLOAT_EQ(time, 2.5f);
    ASSERT_TRUE(inventory->FindProperty("Click time to punish", "Advanced mode")->GetValue(time));
    EXPECT_FLOAT_EQ(time, 0.0f);
}

struct DealRow
{
    const char* name;
    int easy, medium, hard, wanted;
    int dealtEasy, dealtMedium, dealtHard;
};

// An inventory that names no font lays its labels out in the font named
// "Default", so that they have a width and a text.
TEST_F(HiddenObjectTest, AnInventoryWithoutAFontUsesTheDefaultFont)
{
    const auto inventory = Make<CHOInventory>("Plain", "CHOInventory");
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->GetFont(), "Default");
    EXPECT_EQ(Text(*inventory, "Font"), "Default");
}

// The quotas: about 20 % medium and 10 % hard, the easy shortfall handed on.
TEST_F(HiddenObjectTest, TheRandomDealMixesDifficultiesByQuota)
{
    const DealRow rows[] = {
        {"10 of 5/5/5", 5, 5, 5, 10, 5, 3, 2},
        {"10 of 10/5/5", 10, 5, 5, 10, 7, 2, 1},
        {"4 of 0/2/2", 0, 2, 2, 4, 0, 2, 2},
    };
    m_study = Make<CWidget>("Study", "CWidget");
    m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    const auto spent = Instance("Spent", 0, 9);
    int serial = 0;
    for (const DealRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto root = Make<CWidget>(std::string("Root") + std::to_string(serial), "CWidget", m_study);
        const int counts[] = {row.easy, row.medium, row.hard};
        std::vector<std::shared_ptr<CHOItem>> made;
        for (int difficulty = 0; difficulty < 3; ++difficulty)
            for (int i = 0; i < counts[difficulty]; ++i)
                made.push_back(
                    Item("Item" + std::to_string(serial++), difficulty == 2 && i == 0 ? 7 : difficulty, root));
        const auto instance = Instance("Deal" + std::to_string(serial), row.wanted, 1);
        Refer(*instance, "HO Scene Root", root);
        std::vector<std::weak_ptr<CHOItemBase>> dealt;
        m_inventory->GetItemFindLogic()->AssignRandomItems(instance, dealt);
        int byClass[3] = {0, 0, 0};
        for (const auto& entry : dealt)
            ++byClass[entry.lock()->GetDifficultyClass()];
        EXPECT_EQ(byClass[0], row.dealtEasy);
        EXPECT_EQ(byClass[1], row.dealtMedium);
        EXPECT_EQ(byClass[2], row.dealtHard);
        // The next row deals from its own items only.
        for (const auto& item : made)
            item->SetInstanceOwner(spent);
    }
}

// A required item whose stored difficulty is none of the three counts
// toward neither quota: the hard quota of ten names stays one.
TEST_F(HiddenObjectTest, ARequiredItemOfAnUnknownDifficultyTakesNoQuota)
{
    m_study = Make<CWidget>("Study", "CWidget");
    m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    const int counts[] = {10, 5, 5};
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (int i = 0; i < counts[difficulty]; ++i)
            Item("Q" + std::to_string(difficulty) + "_" + std::to_string(i), difficulty, m_study);
    const auto odd = Item("Odd", 7, m_study);
    const auto instance = Instance("Deal", 10, 1);
    Refer(*instance, "Required item 1", odd);
    instance->LinkItems();
    ASSERT_EQ(odd->GetInstanceOwner(), instance);
    std::vector<std::weak_ptr<CHOItemBase>> dealt;
    m_inventory->GetItemFindLogic()->AssignRandomItems(instance, dealt);
    int byDifficulty[3] = {0, 0, 0};
    for (const auto& entry : dealt)
        if (const auto item = entry.lock();
            item && item != odd && item->GetDifficulty() >= 0 && item->GetDifficulty() < 3)
            ++byDifficulty[item->GetDifficulty()];
    EXPECT_EQ(dealt.size(), 10u);
    EXPECT_EQ(byDifficulty[0], 6);
    EXPECT_EQ(byDifficulty[1], 2);
    EXPECT_EQ(byDifficulty[2], 1);
}

// One seed deals one set, the one the test's own replay of the draws gives.
TEST_F(HiddenObjectTest, OneSeedRepeatsTheDeal)
{
    m_study = Make<CWidget>("Study", "CWidget");
    m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    std::vector<std::shared_ptr<CHOItem>> byClass[3];
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (int i = 0; i < 5; ++i)
            byClass[difficulty].push_back(Item("D" + std::to_string(difficulty) + "_" + std::to_string(i),
                                               difficulty, m_study));
    const auto instance = Instance("Deal", 10, 1);
    const auto deal = [&]
    {
        SeedRandom(7);
        std::vector<std::weak_ptr<CHOItemBase>> dealt;
        m_inventory->GetItemFindLogic()->AssignRandomItems(instance, dealt);
        std::vector<std::string> names;
        for (const auto& entry : dealt)
        {
            names.push_back(entry.lock()->GetName());
            entry.lock()->SetInstanceOwner(nullptr);
        }
        return names;
    };
    const std::vector<std::string> first = deal();
    EXPECT_EQ(deal(), first);
    // The replay: 5 easy, then 3 medium, then 2 hard, each at (r mod 10000) / 10000 of its list.
    SeedRandom(7);
    std::vector<std::string> replay;
    const int quota[3] = {5, 3, 2};
    for (int difficulty = 0; difficulty < 3; ++difficulty)
    {
        std::vector<std::shared_ptr<CHOItem>> list = byClass[difficulty];
        for (int i = 0; i < quota[difficulty]; ++i)
        {
            const float r = static_cast<float>(NextRandom() % 10000u) / 10000.0f;
            const auto index = static_cast<size_t>(r * static_cast<float>(list.size()));
            replay.push_back(list[index]->GetName());
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    EXPECT_EQ(first, replay);
}

TEST_F(HiddenObjectTest, TooFewItemsAreLoggedAndAllAreDealt)
{
    m_study = Make<CWidget>("Study", "CWidget");
    m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    for (int i = 0; i < 3; ++i)
        Item("Few" + std::to_string(i), 0, m_study);
    const auto instance = Instance("Deal", 5, 1);
    LogCapture log;
    std::vector<std::weak_ptr<CHOItemBase>> dealt;
    m_inventory->GetItemFindLogic()->AssignRandomItems(instance, dealt);
    EXPECT_TRUE(log.Contains("Required HO objects in HO scene: 5, objects available: 3"));
    EXPECT_EQ(dealt.size(), 3u);
    EXPECT_EQ(instance->GetItemsToFindCount(), 3);
}

// A run's own items lower its number of names to draw by their distinct
// names: when they give the whole number, nothing is drawn (no other item is
// listed or owned, not even a free namesake of an own item); one name short,
// one name is drawn.
TEST_F(HiddenObjectTest, ARunDrawsOnlyTheNamesItsOwnItemsLack)
{
    struct Row
    {
        const char* name;
        int required;
        bool secondCoinOwned;
        size_t drawn;
    };
    // The rows run in turn on one study: each but the last draws nothing.
    const Row rows[] = {
        {"two own names of two", 2, false, 0},
        {"three own items of two names, two asked", 2, true, 0},
        {"three own items of two names, three asked", 3, true, 1},
    };
    BuildStudy();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_i1->SetRequiredItemsCount(row.required);
        if (row.secondCoinOwned)
            m_coin2->SetInstanceOwner(m_i1);
        std::vector<std::weak_ptr<CHOItemBase>> dealt;
        m_inventory->GetItemFindLogic()->AssignRandomItems(m_i1, dealt);
        std::vector<std::string> names;
        for (const auto& entry : dealt)
            names.push_back(entry.lock()->GetItemName());
        std::vector<std::string> own{"Vase", "Coin"};
        if (row.secondCoinOwned)
            own.push_back("Coin");
        ASSERT_EQ(names.size(), own.size() + row.drawn);
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(own.size())),
                  own);
        EXPECT_EQ(m_i1->GetItemsToFindCount(), static_cast<int>(names.size()));
        size_t owned = 0;
        for (const auto& item : {m_cup, m_lamp, m_book, m_mask})
            owned += item->GetInstanceOwner() == m_i1 ? 1u : 0u;
        EXPECT_EQ(owned, row.drawn);
        EXPECT_EQ(m_coin2->GetInstanceOwner() != nullptr, row.secondCoinOwned);
    }
}

// A reset frees the run's drawn items; its next start with the old logic
// deals again and owns every item it lists, so a later run never draws an
// item that the first one lists.
TEST_F(HiddenObjectTest, ARunStartedAfterAResetOwnsEveryItemItLists)
{
    BuildStudy();
    SeedRandom(5);
    std::vector<std::weak_ptr<CHOItemBase>> first;
    m_inventory->GetItemFindLogic()->AssignRandomItems(m_i1, first);
    ASSERT_EQ(first.size(), 4u) << "the Vase, both Coins and one draw";
    m_i1->ResetHoInstance();
    ASSERT_EQ(first[3].lock()->GetInstanceOwner(), nullptr) << "the reset freed the draw";
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    std::vector<std::shared_ptr<CHOItemBase>> listed;
    for (const auto& entry : m_inventory->GetInventoryItems())
        listed.push_back(entry.lock());
    ASSERT_EQ(listed.size(), 4u);
    for (const auto& item : listed)
        EXPECT_EQ(item->GetInstanceOwner(), m_i1) << item->GetFullName();
    const auto later = Instance("Later", 4, 2);
    std::vector<std::weak_ptr<CHOItemBase>> dealt;
    m_inventory->GetItemFindLogic()->AssignRandomItems(later, dealt);
    for (const auto& entry : dealt)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), entry.lock()), 0)
            << entry.lock()->GetFullName() << " is listed by both runs";
}

// ---- The searched assignment ("Use old logic" off)

class ItemSearchTest : public HiddenObjectTest
{
protected:
    // An inventory of the new logic whose labels go into an area of the size.
    void MakeInventory(float width, float height)
    {
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        Set(*m_inventory, "Use old logic", "", "false");
        m_area = Make<CWidget>("LabelsArea", "CWidget");
        m_area->SetWidth(width);
        m_area->SetHeight(height);
        Refer(*m_inventory, "Labels area", m_area);
    }
    // Four long names (170 pixels) and eight short ones (30 pixels), mixed
    // difficulties; two runs of four names. In a 300 x 50 area a run's four
    // labels fit in two columns of two rows only with at most two long names.
    void BuildHall(float width, float height)
    {
        m_scene->EnterLocation();
        m_study = Make<CWidget>("Study", "CWidget");
        for (int i = 0; i < 4; ++i)
            m_made.push_back(Item("Long name " + std::to_string(i) + "xxxxx", i % 3, m_study));
        for (int i = 0; i < 8; ++i)
            m_made.push_back(Item("S" + std::to_string(i) + "x", i < 6 ? 0 : i - 5, m_study));
        MakeInventory(width, height);
        m_first = Instance("First", 4, 1);
        m_second = Instance("Second", 4, 2);
    }
    std::vector<std::string> NamesOf(const std::shared_ptr<CHOInstance>& instance)
    {
        std::vector<std::weak_ptr<CHOItemBase>> items;
        instance->GetItemsToCollect(items);
        std::vector<std::string> names;
        for (const auto& entry : items)
            names.push_back(entry.lock() ? entry.lock()->GetItemName() : "<gone>");
        return names;
    }
    // The run's labels laid out in the inventory's area, as the search measures them.
    float Layout(const std::shared_ptr<CHOInstance>& instance)
    {
        std::vector<std::weak_ptr<CHOItemBase>> items;
        instance->GetItemsToCollect(items);
        std::vector<std::shared_ptr<CHOItemBase>> locked;
        for (const auto& entry : items)
            locked.push_back(entry.lock());
        return CHOItemFindInstance(m_inventory).EvaluateLayout(CHOItemFindItem::Build(locked, m_font));
    }
    void Assign()
    {
        m_inventory->GetItemFindLogic()->AssignItemsToAllInstances(m_scene, m_font);
    }
    void Unassign()
    {
        for (const auto& item : m_made)
            item->SetInstanceOwner(nullptr);
        for (const auto& instance : {m_first, m_second})
        {
            Set(*instance, "ItemsAssigned", "", "false");
            instance->SetItemsToCollect({});
        }
    }

    std::shared_ptr<IGfxFont> m_font = std::make_shared<Tarvo::Test::FixedFont>();
    std::shared_ptr<CWidget> m_area;
    std::vector<std::shared_ptr<CHOItem>> m_made;
    std::shared_ptr<CHOInstance> m_first, m_second;
};

// The grid search's slack: the first grid that fits gives its horizontal
// slack; when none fits, the overflow nearest to zero of the grids too wide.
TEST_F(ItemSearchTest, TheLayoutGivesTheSlackOfTheFirstFittingGrid)
{
    struct Row
    {
        const char* name;
        std::vector<float> widths;
        int lineHeight;
        float areaWidth, areaHeight;
        float expected;
    };
    const Row rows[] = {
        {"two columns of two fit", {100, 80, 60, 40}, 20, 300, 100, 100},
        {"too low: the overflow of four columns", {100, 80, 60, 40}, 20, 300, 30, -85},
        {"one label", {50}, 20, 300, 100, 250},
        {"no name", {}, 20, 300, 100, -1000},
        {"unmeasured labels", {0, 0}, 0, 300, 100, -1000},
        // An area width not a number (a damaged save) fits nothing.
        {"an area not a number wide", {100, 80}, 20, std::numeric_limits<float>::quiet_NaN(), 100, -1000},
    };
    MakeInventory(0.0f, 0.0f);
    m_study = Make<CWidget>("Study", "CWidget");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_area->SetWidth(row.areaWidth);
        m_area->SetHeight(row.areaHeight);
        FindOrder slice;
        for (const float width : row.widths)
            slice.push_back(std::make_shared<CHOItemFindItem>(Item("L" + std::to_string(slice.size()), 0, m_study),
                                                              width, row.lineHeight));
        EXPECT_FLOAT_EQ(CHOItemFindInstance(m_inventory).EvaluateLayout(slice), row.expected);
    }
}

// The search's difficulty mix: 1 medium, 2 hard, any other stored value
// easy, each a fraction of the slice.
TEST_F(ItemSearchTest, TheDifficultyMixCountsAnUnknownDifficultyAsEasy)
{
    MakeInventory(300.0f, 100.0f);
    m_study = Make<CWidget>("Study", "CWidget");
    FindOrder slice;
    for (const int difficulty : {0, 1, 2, 7, -1})
        slice.push_back(std::make_shared<CHOItemFindItem>(
            Item("Mix" + std::to_string(slice.size()), difficulty, m_study), 10.0f, 20));
    float easy = 0.0f, medium = 0.0f, hard = 0.0f;
    CHOItemFindInstance::GetDifficultyProportions(slice, easy, medium, hard);
    EXPECT_FLOAT_EQ(easy, 0.6f);
    EXPECT_FLOAT_EQ(medium, 0.2f);
    EXPECT_FLOAT_EQ(hard, 0.2f);
}

// The search deals both runs names whose labels fit, owns the items of every
// dealt name, and one seed gives the same lists again.
TEST_F(ItemSearchTest, TheSearchDealsEveryRunLabelsThatFitAndOneSeedRepeatsIt)
{
    BuildHall(300.0f, 50.0f);
    LogCapture log;
    SeedRandom(7);
    Assign();
    EXPECT_FALSE(log.Contains("Couldn't find good item order"));
    for (const auto& instance : {m_first, m_second})
    {
        SCOPED_TRACE(instance->GetName());
        EXPECT_TRUE(instance->AreItemsAssigned());
        EXPECT_EQ(instance->GetItemsToFindCount(), 4);
        ASSERT_EQ(NamesOf(instance).size(), 4u);
        EXPECT_GT(Layout(instance), 0.0f) << "the labels fit";
        std::vector<std::weak_ptr<CHOItemBase>> items;
        instance->GetItemsToCollect(items);
        for (const auto& entry : items)
            EXPECT_EQ(entry.lock()->GetInstanceOwner(), instance);
    }
    const std::vector<std::string> first = NamesOf(m_first), second = NamesOf(m_second);
    for (const std::string& name : first)
        EXPECT_EQ(std::count(second.begin(), second.end(), name), 0) << name << " dealt twice";

    Unassign();
    SeedRandom(7);
    Assign();
    EXPECT_EQ(NamesOf(m_first), first);
    EXPECT_EQ(NamesOf(m_second), second);
}

// A run's own items stay in its list, with every namesake, and count against
// its number of names; an assigned run is not dealt again.
TEST_F(ItemSearchTest, OwnItemsHeadTheListAndAnAssignedRunKeepsItsList)
{
    BuildHall(300.0f, 50.0f);
    const auto twin = Item("S0x", 0, Make<CWidget>("Shelf", "CWidget", m_study));
    Refer(*m_first, "Required item 1", m_made[4]);
    m_first->LinkItems();
    SeedRandom(3);
    Assign();
    const std::vector<std::string> names = NamesOf(m_first);
    ASSERT_EQ(names.size(), 5u) << "three dealt names and the own name's two items";
    EXPECT_EQ(names[0], "S0x");
    EXPECT_EQ(names[1], "S0x");
    EXPECT_EQ(twin->GetInstanceOwner(), m_first);
    const std::vector<std::string> second = NamesOf(m_second);
    EXPECT_EQ(std::count(second.begin(), second.end(), "S0x"), 0) << "an owned name is not dealt again";
    Set(*m_second, "ItemsAssigned", "", "false");
    SeedRandom(11);
    Assign();
    EXPECT_EQ(NamesOf(m_first), names) << "already assigned";
    EXPECT_EQ(NamesOf(m_second).size(), 4u);
}

// One entry per distinct name, for its first item; the label measured is the
// name with " N/N" for N items of the name, and "HO NO NAME" for an empty
// name; without a font every label is 0 wide and 0 high.
TEST_F(ItemSearchTest, ALabelIsMeasuredWithTheCountOfItsName)
{
    m_study = Make<CWidget>("Study", "CWidget");
    const auto shelf = Make<CWidget>("Shelf", "CWidget", m_study);
    const auto coin = Item("Coin", 0, m_study);
    const auto vase = Item("Vase", 0, m_study);
    const auto twin = Item("Coin", 0, shelf);
    const auto blank = Make<CHOItemBase>("Blank", "CHOItemBase", m_study);
    ASSERT_NE(blank, nullptr);
    blank->SetName("");
    ASSERT_EQ(blank->GetItemName(), "");
    const std::vector<std::shared_ptr<CHOItemBase>> items{coin, vase, twin, blank};
    struct Row
    {
        const char* name;
        std::shared_ptr<IGfxFont> font;
        std::vector<float> widths;
        int height;
    };
    // FixedFont: 10 pixels a character, lines of 20: "Coin 2/2", "Vase", "HO NO NAME".
    const Row rows[] = {
        {"in the font", m_font, {80.0f, 40.0f, 100.0f}, 20},
        {"without a font", nullptr, {0.0f, 0.0f, 0.0f}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const FindOrder built = CHOItemFindItem::Build(items, row.font);
        ASSERT_EQ(built.size(), 3u);
        EXPECT_EQ(built[0]->GetItem(), coin);
        EXPECT_EQ(built[1]->GetItem(), vase);
        EXPECT_EQ(built[2]->GetItem(), blank);
        for (size_t i = 0; i < built.size(); ++i)
        {
            EXPECT_FLOAT_EQ(built[i]->GetLabelWidth(), row.widths[i]) << i;
            EXPECT_EQ(built[i]->GetLabelHeight(), row.height) << i;
        }
    }
}

// Two own items of one name stand once each in the run's list, with every
// other item of the name, and the count of items to find counts each once.
TEST_F(ItemSearchTest, OwnItemsOfOneNameStandOnceEach)
{
    BuildHall(300.0f, 50.0f);
    const auto shelf = Make<CWidget>("Shelf", "CWidget", m_study);
    const auto twin = Item("S0x", 0, shelf);
    const auto third = Item("S0x", 0, Make<CWidget>("Drawer", "CWidget", m_study));
    ASSERT_EQ(third->GetItemName(), "S0x");
    Refer(*m_first, "Required item 1", m_made[4]);
    Refer(*m_first, "Required item 2", twin);
    m_first->LinkItems();
    ASSERT_EQ(twin->GetInstanceOwner(), m_first);
    SeedRandom(5);
    Assign();
    std::vector<std::weak_ptr<CHOItemBase>> items;
    m_first->GetItemsToCollect(items);
    for (const auto& item : {std::shared_ptr<CHOItemBase>(m_made[4]), std::shared_ptr<CHOItemBase>(twin),
                             std::shared_ptr<CHOItemBase>(third)})
    {
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [&](const auto& entry) { return entry.lock() == item; }),
                  1)
            << item->GetFullName();
        EXPECT_EQ(item->GetInstanceOwner(), m_first);
    }
    const std::vector<std::string> names = NamesOf(m_first);
    EXPECT_EQ(std::count(names.begin(), names.end(), "S0x"), 3);
    EXPECT_EQ(names.size(), 6u) << "three dealt names and the own name's three items";
    EXPECT_EQ(m_first->GetItemsToFindCount(), 6);
}

// Breeding: every member of every generation is an order of all the free
// names, each once; a child that is neither crossed nor mutated is its
// parent itself, and a mutation makes a new member, never changing the one
// it starts from.
TEST_F(ItemSearchTest, BreedingKeepsEveryNameOnceAndNeverChangesAMemberInPlace)
{
    BuildHall(300.0f, 50.0f);
    const std::vector<std::shared_ptr<CHOItemBase>> free =
        m_inventory->GetItemFindLogic()->CollectAvailableItems(m_first);
    ASSERT_EQ(free.size(), 12u);
    SeedRandom(7);
    // One generation a call: each call breeds from the population the last one left.
    CHOItemFindGeneticLogic search(1, 20, free, {m_first, m_second}, m_font, m_inventory);
    const FindOrder names = search.GetPopulation().front()->GetOrder();
    ASSERT_EQ(names.size(), 12u);
    const auto isPermutation = [&](const FindOrder& order)
    { return std::is_permutation(order.begin(), order.end(), names.begin(), names.end()); };
    size_t kept = 0, made = 0;
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        const std::vector<std::shared_ptr<CHOItemFindSolution>> parents = search.GetPopulation();
        ASSERT_EQ(parents.size(), 20u);
        std::vector<FindOrder> orders;
        for (const auto& member : parents)
        {
            EXPECT_TRUE(isPermutation(member->GetOrder()));
            orders.push_back(member->GetOrder());
        }
        search.FindSolution(false);
        for (const auto& member : search.GetPopulation())
            (std::count(parents.begin(), parents.end(), member) > 0 ? kept : made) += 1;
        for (size_t i = 0; i < parents.size(); ++i)
            EXPECT_TRUE(parents[i]->GetOrder() == orders[i]) << "member " << i << " changed in place";
    }
    EXPECT_GT(kept, 0u) << "children copied unchanged are their parents";
    EXPECT_GT(made, 0u) << "crossed or mutated children are new members";
}

// When no deal lets the labels fit, the search says so and uses its best.
TEST_F(ItemSearchTest, ATinyLabelsAreaIsLoggedAndTheBestDealIsUsed)
{
    BuildHall(10.0f, 10.0f);
    LogCapture log;
    Assign();
    EXPECT_TRUE(log.Contains("Couldn't find good item order"));
    EXPECT_TRUE(log.Contains("Overall result: "));
    EXPECT_EQ(m_first->GetItemsToFindCount(), 4);
    EXPECT_EQ(m_second->GetItemsToFindCount(), 4);
    EXPECT_LT(Layout(m_first), 0.0f);
}

// The search with a font of the engine (DejaVu Sans, Debian package
// fonts-dejavu-core) named "Labels".
class ItemSearchFontTest : public ItemSearchTest
{
protected:
    void SetUp() override
    {
        ItemSearchTest::SetUp();
        if (!std::filesystem::exists(Tarvo::Test::kDejaVuSansFile))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        Tarvo::Test::StartTextServices(m_dir.Path(), "Labels", 16, m_fileSystem, m_renderer);
        if (HasFatalFailure())
            return;
        ASSERT_NE(m_renderer->FindFont("Labels"), nullptr);
        ASSERT_EQ(m_renderer->FindFont("Nowhere"), nullptr);
    }
    void TearDown() override
    {
        Tarvo::Test::StopTextServices(m_fileSystem, m_renderer);
        ItemSearchTest::TearDown();
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
};

// The labels are measured in the "Font" of the inventory that lays them out
// (the one that fits the first run), whichever inventory's search deals them:
// here the hall's first inventory, not the later one whose "Font" names no
// font.
TEST_F(ItemSearchFontTest, TheLabelsAreMeasuredInTheFontOfTheInventoryThatLaysThemOut)
{
    BuildHall(1000.0f, 1000.0f);
    Set(*m_inventory, "Font", "", "Labels");
    const auto tray = Make<CHOInventory>("Tray", "CHOInventory");
    ASSERT_NE(tray, nullptr);
    Set(*tray, "Use old logic", "", "false");
    Set(*tray, "Font", "", "Nowhere");
    ASSERT_EQ(CHOInventory::FindInventory(false, false, m_first->GetHierarchy()), m_inventory);
    LogCapture log;
    SeedRandom(7);
    tray->GetItemFindLogic()->AssignItemsToAllInstances(m_scene);
    EXPECT_FALSE(log.Contains("Couldn't find good item order")) << "measured in Labels, which fit";
    EXPECT_EQ(m_first->GetItemsToFindCount(), 4);
    EXPECT_EQ(m_second->GetItemsToFindCount(), 4);
}

// Started with the new logic, the run is dealt by the search and keeps its
// list through a save and a reload; the restart uses the stored list.
TEST_F(ItemSearchTest, AStartDealsBySearchAndAReloadKeepsTheLists)
{
    BuildStudy();
    Set(*m_inventory, "Use old logic", "", "false");
    LogCapture log;
    SeedRandom(7);
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_FALSE(log.Contains("drawn at random"));
    EXPECT_TRUE(m_i1->AreItemsAssigned());
    const std::vector<std::string> dealt = Dealt();
    ASSERT_EQ(dealt.size(), 4u) << "Vase, both Coins and one dealt name";
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);
    EXPECT_EQ(NamesOf(m_i1), (std::vector<std::string>{"Vase", "Coin", "Coin", NamesOf(m_i1)[3]}));
    const std::vector<std::string> labels = LabelTexts();
    m_vase->PickItem();

    ASSERT_NO_FATAL_FAILURE(SaveAndReloadStudy());
    EXPECT_TRUE(m_i1->AreItemsAssigned());
    EXPECT_EQ(m_i1->GetItemsToFindCount(), 4);

    SeedRandom(99);
    GetHiddenObjectService().CheckAutoStartAll();
    ASSERT_TRUE(m_i1->IsRunning());
    EXPECT_EQ(Dealt(), dealt) << "the stored list, not a new search";
    EXPECT_EQ(LabelTexts(), labels);
    EXPECT_EQ(m_i1->GetFoundItems(), 1);
}
// The project hands the events of the scene's objects straight to one real
// achievement container, as the game's achievement set does.
class CContainerProject : public CProject
{
public:
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float /*time*/) override
    {
        if (const std::shared_ptr<CAchievementContainer> target = container.lock())
            target->NotifyAchievements(SAchievementEvent(
                SAchievementEvent(event, attribute, category, std::dynamic_pointer_cast<CHierarchyObject>(object)),
                1.0f));
    }
    std::weak_ptr<CAchievementContainer> container;
};

struct SCleanRunCase
{
    const char* label;
    int allowedMistakes;
    int misses; // miss-taps on the wall before the first find
    bool completed;
};

// One finish achievement in a real container that the scene's project feeds.
class FinishAchievementFixture : public HiddenObjectTest
{
protected:
    void Judge(int allowedMistakes)
    {
        m_project = std::make_shared<CContainerProject>();
        m_scene->SetProject(m_project);
        const auto container =
            Make<CAchievementContainer>("Achievements", "CAchievementContainer", m_scene->GetRoot());
        ASSERT_NE(container, nullptr);
        m_project->container = container;
        m_achievement = Make<CFinishHiddenObjectAchievement>("CleanStudy", "CFinishHiddenObjectAchievement", container);
        ASSERT_NE(m_achievement, nullptr);
        Set(*m_achievement, "Allowed Mistakes", "", std::to_string(allowedMistakes));
    }

    std::shared_ptr<CContainerProject> m_project;
    std::shared_ptr<CFinishHiddenObjectAchievement> m_achievement;
};

class FinishHiddenObjectAchievementTest : public FinishAchievementFixture,
                                          public testing::WithParamInterface<SCleanRunCase>
{
};

// A played run of I1 judged by the finish achievement: the misses the
// inventory reports count against "Allowed Mistakes" when it is above 0 and
// are ignored at 0; a run left unfinished completes nothing.
TEST_P(FinishHiddenObjectAchievementTest, APlayedRunCompletesItUnlessItHadTooManyMisses)
{
    const SCleanRunCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Judge(c.allowedMistakes));
    const auto& achievement = m_achievement;
    BuildStudy();

    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    for (int i = 0; i < c.misses; ++i)
    {
        Miss();
        Frames(64); // a second apart: no punishment blocks the finds
    }
    ASSERT_FALSE(m_inventory->IsPunishLimitReached()) << "the case's own premise";
    for (const auto& item : {m_vase, m_coin1, m_coin2})
        item->Click(ClickLeft, vec2());
    EXPECT_FALSE(achievement->IsCompleted()) << "the run is not over yet";
    m_lamp->Click(ClickLeft, vec2());
    ASSERT_TRUE(m_i1->IsFinished(false));
    EXPECT_EQ(achievement->IsCompleted(), c.completed);
    if (c.allowedMistakes > 0)
    {
        EXPECT_EQ(achievement->GetMistakeCount(), c.completed ? c.misses : 0) << "counted, or reset when too many";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, FinishHiddenObjectAchievementTest,
                         testing::Values(SCleanRunCase{"CleanRunNoLimit", 0, 0, true},
                                         SCleanRunCase{"MissesIgnoredWithoutALimit", 0, 2, true},
                                         SCleanRunCase{"CleanRunLimitOne", 1, 0, true},
                                         SCleanRunCase{"OneMissWithinTheLimit", 1, 1, true},
                                         SCleanRunCase{"TwoMissesOverTheLimit", 1, 2, false}),
                         [](const testing::TestParamInfo<SCleanRunCase>& info) { return std::string(info.param.label); });

// An HO minigame achievement without "Allow Continue" takes the start of a
// board whose run is still new and refuses it once the run has found an item;
// with "Allow Continue" it takes both.
TEST_F(FinishAchievementFixture, WithoutAllowContinueOnlyABoardOfANewRunStartsTheHoMinigameAchievement)
{
    const LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Judge(0));
    const std::shared_ptr<CAchievementContainer> container = m_project->container.lock();
    ASSERT_NE(container, nullptr);
    const auto newOnly = Make<CFinishHOMiniGameAchievement>("NewOnly", "CFinishHOMiniGameAchievement", container);
    const auto any = Make<CFinishHOMiniGameAchievement>("AnyRun", "CFinishHOMiniGameAchievement", container);
    ASSERT_NE(newOnly, nullptr);
    ASSERT_NE(any, nullptr);
    Set(*newOnly, "Allow Continue", "", "0");
    BuildStudy();
    const auto board = Make<CHoMinigameBase>("Board", "CHoMinigameBase", m_study);
    ASSERT_NE(board, nullptr);
    board->SetHoInstance(m_i1);
    const auto send = [&](int event, int attribute)
    {
        container->NotifyAchievements(
            SAchievementEvent(SAchievementEvent(event, attribute, EAchievementCategory::Minigame, board), 1.0f));
    };
    const std::string refused = "NewOnly: Only new HO instances are accepted.";

    m_i1->StartHoGame();
    send(EAchievementEvent::Start, 0);
    EXPECT_EQ(newOnly->GetLastState(), EAchievementState::Possible) << "a new run";
    EXPECT_EQ(any->GetLastState(), EAchievementState::Possible);
    send(EAchievementEvent::Finish, EAchievementEventAttribute::Cancel);
    EXPECT_EQ(newOnly->GetLastState(), EAchievementState::Pending);

    m_vase->Click(ClickLeft, vec2());
    Frames(64);
    ASSERT_NE(m_i1->GetItemsLeftToFind(), m_i1->GetItemsToFindCount()) << "the run has found an item";
    send(EAchievementEvent::Start, 0);
    EXPECT_EQ(newOnly->GetLastState(), EAchievementState::Pending);
    EXPECT_EQ(log.Count(refused), 1u);
    EXPECT_EQ(any->GetLastState(), EAchievementState::Possible);
}

// Leaving the study in the middle of a run cancels the achievement's judging.
TEST_F(FinishAchievementFixture, LeavingARunUnfinishedCompletesNoFinishAchievement)
{
    ASSERT_NO_FATAL_FAILURE(Judge(0));
    const auto& achievement = m_achievement;
    BuildStudy();
    m_i1->StartHoGame();
    m_vase->Click(ClickLeft, vec2());
    m_i1->LeaveLocation();
    ASSERT_FALSE(m_i1->IsRunning());
    EXPECT_FALSE(achievement->IsCompleted());
}
// A one-bit BMP of 8 x 2 pixels whose stored rows are the given bytes (one
// byte per row, padded to four), with the usual black-white palette.
std::string OneBitBmp(uint8_t firstRow, uint8_t secondRow)
{
    std::string out;
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    put(19778, 2);
    put(14 + 40 + 8 + 8, 4);
    put(0, 4);
    put(62, 4);
    put(40, 4);
    put(8, 4);
    put(2, 4);
    put(1, 2);
    put(1, 2);
    put(0, 4);
    put(8, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    put(0xFF000000, 4);
    put(0xFFFFFFFF, 4);
    for (uint8_t row : {firstRow, secondRow})
    {
        out += char(row);
        out.append(3, '\0');
    }
    return out;
}

// The developer's hit-area display over a null renderer: the items of the
// running search lay a copy of their hit map over their hit area.
class HitAreaDisplayTest : public HiddenObjectTest
{
protected:
    void SetUp() override
    {
        HiddenObjectTest::SetUp();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        const std::string bytes = OneBitBmp(0xF0, 0x3C);
        SetWidgetHitmapLoader([bytes](const std::string& name) -> std::shared_ptr<IWidgetHitmap> {
            if (name != "vase.hit")
                return nullptr;
            return std::make_shared<CHitMap>(std::make_shared<CMemoryStreamReader>(
                reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), "vase.hit"));
        });
    }
    void TearDown() override
    {
        CProject::SetHODebugDisplay(false);
        SetWidgetHitmapLoader(nullptr);
        HiddenObjectTest::TearDown();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }
    void UpdateItems()
    {
        for (const auto& item : {m_vase, m_coin1, m_coin2, m_cup, m_lamp, m_book, m_mask})
            item->Update(kFrame);
    }
    static bool Shown(const std::shared_ptr<CHOItem>& item)
    {
        return item->GetHitAreaOverlay() && item->GetHitAreaOverlay()->IsVisible();
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
};

// Off, nothing is laid over the items; on, the dealt items of the run show
// their hit areas and the others (no input) do not; a find and switching the
// display off hide the overlay again.
TEST_F(HitAreaDisplayTest, TheDisplayShowsTheHitAreasOfTheItemsStillToFind)
{
    BuildStudy();
    m_vase->SetHitmapFile("vase.hit");
    m_vase->SetWidth(80.0f); // above the minimal tap size: no margin
    m_vase->SetHeight(40.0f);
    for (const auto& item : {m_cup, m_book, m_mask})
        item->SetNoInput(true); // as loading leaves the items no run dealt
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    UpdateItems();
    EXPECT_FALSE(m_vase->GetHitAreaOverlay()) << "display off";

    CProject::SetHODebugDisplay(true);
    UpdateItems();
    for (const auto& item : {m_vase, m_coin1, m_coin2, m_lamp})
    {
        ASSERT_TRUE(Shown(item)) << item->GetName();
        const std::shared_ptr<IGfxImage2D> overlay = item->GetHitAreaOverlay();
        EXPECT_EQ(overlay->GetTextureName(), item->GetHitAreaTextureName());
        EXPECT_TRUE(m_renderer->IsImageValid(item->GetHitAreaTextureName())) << item->GetName();
    }
    EXPECT_FLOAT_EQ(m_vase->GetHitAreaOverlay()->GetWidth(), 80.0f);
    EXPECT_FLOAT_EQ(m_vase->GetHitAreaOverlay()->GetHeight(), 40.0f);
    EXPECT_FLOAT_EQ(m_vase->GetHitAreaOverlay()->GetTransform().GetTranslation().x, 0.0f);
    // A small item is hit within a margin around it: the overlay covers the
    // margin, centred on the item, and ends where the hit test stops.
    const std::shared_ptr<IGfxImage2D> coin = m_coin1->GetHitAreaOverlay();
    const float margin = (coin->GetWidth() - 20.0f) / 2.0f;
    ASSERT_GT(margin, 1.0f);
    EXPECT_FLOAT_EQ(coin->GetHeight(), coin->GetWidth());
    EXPECT_FLOAT_EQ(coin->GetTransform().GetTranslation().x, -margin);
    EXPECT_FLOAT_EQ(coin->GetTransform().GetTranslation().y, -margin);
    vec2 inside, outside;
    m_coin1->LocalToGlobal(inside, vec2(-margin + 0.5f, 10.0f), true);
    m_coin1->LocalToGlobal(outside, vec2(-margin - 0.5f, 10.0f), true);
    EXPECT_TRUE(m_coin1->HitTest(inside.x, inside.y));
    EXPECT_FALSE(m_coin1->HitTest(outside.x, outside.y));
    EXPECT_NE(m_vase->GetHitAreaTextureName(), m_coin1->GetHitAreaTextureName()) << "one texture per item";
    for (const auto& item : {m_cup, m_book, m_mask})
        EXPECT_FALSE(Shown(item)) << item->GetName() << " takes no input";

    m_vase->Click(ClickLeft, vec2());
    ASSERT_TRUE(m_vase->IsFound());
    UpdateItems();
    EXPECT_FALSE(Shown(m_vase)) << "found";
    EXPECT_TRUE(Shown(m_lamp));
    m_lamp->DeactivateItem();
    UpdateItems();
    EXPECT_FALSE(Shown(m_lamp)) << "inactive";

    CProject::SetHODebugDisplay(false);
    UpdateItems();
    EXPECT_FALSE(Shown(m_coin1));
    EXPECT_FALSE(Shown(m_coin2));
}

// Unloading an item releases its hit-area picture and takes the overlay
// away; the next update with the display on makes both anew.
TEST_F(HitAreaDisplayTest, AnUnloadReleasesTheHitAreaPictureAndTheNextUpdateMakesItAgain)
{
    BuildStudy();
    m_vase->SetHitmapFile("vase.hit");
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    CProject::SetHODebugDisplay(true);
    UpdateItems();
    const std::string name = m_vase->GetHitAreaTextureName();
    ASSERT_TRUE(Shown(m_vase));
    ASSERT_TRUE(m_renderer->IsImageValid(name));
    m_vase->UnloadResources();
    EXPECT_FALSE(m_renderer->IsImageValid(name)) << "released at the unload";
    EXPECT_FALSE(m_vase->GetHitAreaOverlay());
    EXPECT_TRUE(m_renderer->IsImageValid(m_coin1->GetHitAreaTextureName())) << "another item's stays";
    UpdateItems();
    EXPECT_TRUE(Shown(m_vase));
    EXPECT_TRUE(m_renderer->IsImageValid(name)) << "made again";
    EXPECT_FALSE(m_renderer->UnloadImage("HOHitmapTexture_none")) << "no such picture";
}

// The overlay's pixels are set exactly where a click on the item hits it;
// an item without a hit map is covered in full.
TEST_F(HitAreaDisplayTest, TheOverlayIsSetExactlyWhereAClickHitsTheItem)
{
    BuildStudy();
    m_vase->SetHitmapFile("vase.hit");
    m_vase->SetWidth(80.0f); // above the minimal tap size: no margin
    m_vase->SetHeight(40.0f);
    m_vase->LoadHitmap();
    ASSERT_NE(m_vase->GetHitmap(), nullptr);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = MakeHitAreaOverlayPixels(m_vase->GetHitmap().get(), width, height);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 2);
    ASSERT_EQ(pixels.size(), 16u);
    int set = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t pixel = pixels[size_t(y * width + x)];
            ASSERT_TRUE(pixel == 0u || pixel == 0x7FFFFFFFu) << x << ", " << y;
            set += pixel != 0u;
            vec2 local((float(x) + 0.5f) * 80.0f / 8.0f, (float(y) + 0.5f) * 40.0f / 2.0f), global;
            m_vase->LocalToGlobal(global, local, true);
            EXPECT_EQ(pixel != 0u, m_vase->HitTest(global.x, global.y)) << "pixel " << x << ", " << y;
        }
    EXPECT_EQ(set, 8) << "four pixels of each row";

    const std::vector<uint32_t> whole = MakeHitAreaOverlayPixels(nullptr, width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(whole, std::vector<uint32_t>(16, 0x7FFFFFFFu));
}
} // namespace

namespace
{
// The finish of a full-screen run takes the scene's way back: the scene's
// next run, due at once, does not start in that visit but waits for the next
// entry. (Without a way back the next run starts at once, as above.)
TEST_F(HiddenObjectTest, TheNextRunWaitsForTheNextEntryAfterAFinishThatLeadsBack)
{
    BuildStudy();
    Make<CBackSwitcher>("Back", "CBackSwitcher");
    m_i1->SetRequiredItemsCount(1);
    const auto second = Instance("I2", 1, 2);
    m_i1->StartHoGame();
    ASSERT_TRUE(m_i1->IsRunning());
    for (const auto& item : {m_vase, m_coin1})
    {
        item->ActivateItem();
        item->PickItem();
    }
    ASSERT_FALSE(m_i1->IsRunning()) << "the first run is done";
    ASSERT_TRUE(m_inventory->IsLeadingBack());
    GetHiddenObjectService().CheckAutoStartAll();
    EXPECT_FALSE(second->IsRunning()) << "not while the player is led back";
    EXPECT_TRUE(second->IsLaunchOnEnter());
    m_scene->LeaveLocation();
    EXPECT_FALSE(m_inventory->IsLeadingBack());
    m_scene->EnterLocation();
    EXPECT_TRUE(second->IsRunning()) << "the next entry starts it";
}
} // namespace

namespace
{
// The list of names moves with its open behaviours: it loads open with each
// active behaviour applied there and moves at one over the longest duration
// per second; a second close changes nothing; a board that comes forward
// closes it and opens it again when it goes back (the hidden-object service
// the boards call), and the list stays shown all along.
TEST_F(HiddenObjectTest, TheListMovesWithItsOpenBehavioursAroundABoard)
{
    BuildStudy();
    const auto group = Make<CHierarchyObject>("Open Behavior", "CHierarchyObject", m_inventory);
    const auto slide = Make<CHierarchyObject>("Slide", "CInvOpenBehaviorMove", group);
    SetText(*slide, "Time", "2");
    SetText(*slide, "Start", "0:-100");
    SetText(*slide, "End", "0:0");
    SetText(*slide, "Linear", "1");
    const auto fade = Make<CHierarchyObject>("Open Behavior_Fade", "CInvOpenBehaviorColor", m_inventory);
    SetText(*fade, "Time", "1");
    SetText(*fade, "Start", "1:1:1:0");
    SetText(*fade, "End", "1:1:1:1");
    const auto idle = Make<CHierarchyObject>("Open Behavior_Idle", "CInvOpenBehaviorMove", m_inventory);
    SetText(*idle, "Time", "10");
    SetText(*idle, "Active", "0");
    m_inventory->SetPosition(vec2(5.0f, 5.0f));
    SaveAndReloadStudy();

    ASSERT_EQ(m_inventory->GetOpenBehaviors().size(), 2u) << "the inactive one is left out";
    EXPECT_FLOAT_EQ(m_inventory->GetOpenSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 1.0f);
    EXPECT_EQ(m_inventory->GetPosition(), vec2(0.0f, 0.0f)) << "applied open at the load";
    m_inventory->OpenInventory();
    EXPECT_FALSE(m_inventory->IsOpening()) << "already open";

    m_i1->StartHoGame();
    ASSERT_EQ(CHOInventory::GetActiveInventory(), m_inventory);
    GetHiddenObjectService().OpenHoInventory(false);
    ASSERT_TRUE(m_inventory->IsOpening());
    EXPECT_FLOAT_EQ(m_inventory->GetProgressSpeed(), -0.5f);
    m_inventory->CloseInventory();
    EXPECT_FLOAT_EQ(m_inventory->GetProgressSpeed(), -0.5f) << "the same movement";
    Frames(64);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 0.5f);
    EXPECT_EQ(m_inventory->GetPosition(), vec2(0.0f, -50.0f));
    EXPECT_FLOAT_EQ(m_inventory->GetColor().a, 0.5f);
    Frames(64);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 0.0f);
    EXPECT_FALSE(m_inventory->IsOpening());
    EXPECT_EQ(m_inventory->GetPosition(), vec2(0.0f, -100.0f));
    EXPECT_TRUE(m_inventory->IsVisible()) << "moved away, not hidden";
    EXPECT_TRUE(m_inventory->GetLabelsArea()->IsVisible());

    GetHiddenObjectService().OpenHoInventory(true);
    EXPECT_FLOAT_EQ(m_inventory->GetProgressSpeed(), 0.5f);
    Frames(200);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 1.0f) << "clamped at the end";
    EXPECT_FALSE(m_inventory->IsOpening());
    EXPECT_EQ(m_inventory->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_inventory->GetColor().a, 1.0f);
}

// Asked while the scene fast-forwards, either movement starts nothing and a
// running one stops where it is; out of it, a second close keeps the first.
TEST_F(HiddenObjectTest, AMovementAskedDuringAFastForwardStartsNothingAndStopsARunningOne)
{
    static const bool registered = []
    {
        CTestFastForwardCall::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    BuildStudy();
    m_inventory->CloseInventory();
    ASSERT_TRUE(m_inventory->IsOpening());
    m_inventory->CloseInventory();
    EXPECT_FLOAT_EQ(m_inventory->GetProgressSpeed(), -1.0f) << "one closing movement";
    Frames(32);
    ASSERT_FLOAT_EQ(m_inventory->GetOpenProgress(), 0.5f);
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open ? "open" : "close");
        m_inventory->CloseInventory();
        ASSERT_TRUE(m_inventory->IsOpening());
        const auto caller = Make<CTestFastForwardCall>(open ? "Opener" : "Closer", "CTestFastForwardCall");
        caller->call = [&, open] { open ? m_inventory->OpenInventory() : m_inventory->CloseInventory(); };
        m_scene->FastForward(1);
        ASSERT_TRUE(caller->done);
        EXPECT_FALSE(m_inventory->IsOpening());
        const float progress = m_inventory->GetOpenProgress();
        Frames(8);
        EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), progress) << "stopped";
    }
}

// The editor keeps both line spacings within [0, 1] and the minimum never
// above the maximum: raising the minimum raises the maximum, lowering the
// maximum lowers the minimum; the column margin is clamped too.
TEST_F(HiddenObjectTest, TheEditorKeepsTheMinimumLineSpacingAtOrBelowTheMaximum)
{
    BuildStudy();
    const struct
    {
        const char* field;
        const char* value;
        float minimum, maximum;
    } rows[] = {
        {"Min line spacing", "0.6", 0.6f, 0.6f}, {"Max line spacing", "0.9", 0.6f, 0.9f},
        {"Max line spacing", "0.4", 0.4f, 0.4f}, {"Min line spacing", "1.5", 1.0f, 1.0f},
        {"Max line spacing", "-2", 0.0f, 0.0f},  {"Min line spacing", "0.25", 0.25f, 0.25f},
    };
    for (const auto& row : rows)
    {
        Set(*m_inventory, row.field, "", row.value);
        EXPECT_FLOAT_EQ(m_inventory->GetMinLineSpacing(), row.minimum) << row.field << " " << row.value;
        EXPECT_FLOAT_EQ(m_inventory->GetMaxLineSpacing(), row.maximum) << row.field << " " << row.value;
    }
    Set(*m_inventory, "Item name spacing", "", "3");
    EXPECT_FLOAT_EQ(m_inventory->GetItemNameSpacing(), 1.0f);
}

// A project that plays the game content of a given type.
class ContentProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    int GetCurrentContentType() const override { return type; }
    int type = 2;
};

// A fast-forward of the Extras content leaves a hidden-object scene through
// the back switcher below its inventory, once per entry; a fast-forward of
// another content leaves nothing.
TEST_F(HiddenObjectTest, AFastForwardOfTheExtrasLeavesTheSceneThroughItsBackSwitcherOncePerEntry)
{
    BuildStudy();
    const auto project = std::make_shared<ContentProject>();
    m_scene->SetProject(project);
    const auto back = Make<CBackSwitcher>("Back", "CBackSwitcher", m_inventory);
    const auto moved = Recorder("OnMove_Record", back);
    EXPECT_TRUE(m_inventory->IsJustEntered());
    EXPECT_FALSE(m_inventory->IsBusy()) << "nothing fast-forwards";
    m_scene->FastForward(1);
    EXPECT_EQ(moved->firings, 1);
    EXPECT_FALSE(m_inventory->IsJustEntered());
    m_scene->FastForward(1);
    EXPECT_EQ(moved->firings, 1) << "once per entry";

    m_scene->LeaveLocation();
    m_scene->EnterLocation();
    project->type = 0;
    m_scene->FastForward(1);
    EXPECT_EQ(moved->firings, 1) << "the standard game stays in the scene";
    project->type = 2;
    m_scene->FastForward(1);
    EXPECT_EQ(moved->firings, 2);
    m_scene->SetProject(nullptr);
}
} // namespace
