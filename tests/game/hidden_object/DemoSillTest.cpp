// The demo's hidden-object content, read from its own scene files. The
// tower's window sill: the window's switcher is due while the sill's picture
// search is, opens the close-up, whose run starts on its show; the three
// pieces complete both pictures, and the last one ends the run and closes the
// close-up. The study: a found thing's copy flies to its name, and one saved
// on its way has arrived when the run goes on after the load.
#include "core/Kelm.h"
#include "game/hidden_object/HOFrog.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOSwitcher.h"
#include "support/DemoScene.h"
#include "support/LogCapture.h"
#include "reflection/Reference.h"
#include "scene/ObjectCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
namespace
{
class DemoSillTest : public DemoSceneFixture
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_scene->Update(1.0f / 64.0f);
    }
};

TEST_F(DemoSillTest, TheSillsPiecesMakeBothPicturesWholeAndTheLastClosesTheCloseUp)
{
    Load("tower.kelmmap");
    const std::string sill = "Close-ups.Shelf View.Content Node.Window Sill.";
    const auto window = Find<CHOSwitcher>("Window");
    const auto zoom = Find<CWidget>("Close-ups.Shelf View.Content Node.Window Sill");
    const auto run = Find<CHOInstance>(sill + "Broken Pictures");
    const auto gem = Find<CFrogElement>(sill + "Pictures.Gem Picture");
    const auto bell = Find<CFrogElement>(sill + "Pictures.Bell Picture");
    ASSERT_TRUE(window && zoom && run && gem && bell);
    EXPECT_EQ(m_log->Count("Unable to ling FrogItem"), 0u);
    Frames(1);
    EXPECT_TRUE(window->AcceptsInput()) << "the sill's search is due";
    EXPECT_FALSE(gem->IsVisible()) << "the pictures wait for their pieces";

    window->Click(ClickLeft, vec2(500.0f, 200.0f));
    Frames(64);
    ASSERT_TRUE(zoom->IsVisible());
    ASSERT_TRUE(run->IsRunning()) << "the run starts with the close-up";
    EXPECT_TRUE(gem->IsVisible());
    EXPECT_EQ(gem->GetFrogItems().size(), 2u);
    for (const char* piece : {"Gem Piece Left", "Gem Piece Right", "Bell Piece"})
    {
        const auto item = Find<CFrogItem>(sill + "Sill." + piece);
        ASSERT_NE(item, nullptr) << piece;
        item->PickItem();
        EXPECT_TRUE(item->IsInInventory()) << piece;
        Frames(100);
    }
    EXPECT_TRUE(gem->IsCompleted());
    EXPECT_TRUE(bell->IsCompleted());
    EXPECT_TRUE(run->IsFinished(false));
    EXPECT_FALSE(run->IsRunning());
    Frames(64);
    EXPECT_FALSE(zoom->IsVisible()) << "the last find closes the close-up";
    Frames(1);
    EXPECT_FALSE(window->AcceptsInput()) << "nothing left behind the window";
}
TEST_F(DemoSillTest, TheStudysFoundThingsFlyToTheirNames)
{
    Load("study.kelmmap");
    const auto inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Screen.Find List"));
    const auto run = std::dynamic_pointer_cast<CHOInstance>(m_scene->FindObjectByPath("Find Three"));
    ASSERT_TRUE(inventory && run);
    run->StartHoGame();
    ASSERT_TRUE(run->IsRunning());
    std::shared_ptr<CHOItemBase> first;
    for (const auto& entry : inventory->GetInventoryItems())
        if ((first = entry.lock()))
            break;
    ASSERT_NE(first, nullptr);
    first->PickItem();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(run->GetFoundItems(), 0) << "on its way";
    const auto flights = std::dynamic_pointer_cast<CHierarchyObject>(inventory->FindChildByName("FoundItemsParent"));
    ASSERT_NE(flights, nullptr);
    EXPECT_EQ(flights->GetChildren().size(), 1u);
    Frames(20);
    EXPECT_EQ(run->GetFoundItems(), 1) << "arrived after a quarter second";
    EXPECT_TRUE(flights->GetChildren().empty()) << "the copy is gone";
}
// Each of the study's things stores a plain difficulty, 0, 1 or 2: the
// search weighs any other value as easy, so a thing meant as hard but stored
// as another value changes which names the study's runs list, and the
// demo's roads through them.
TEST_F(DemoSillTest, TheStudysThingsStoreAnEasyMediumOrHardDifficulty)
{
    Load("study.kelmmap");
    const auto finds = Find<CHierarchyObject>("Finds");
    ASSERT_NE(finds, nullptr);
    const auto items = finds->FindObjectsOfType(CHOItem::GetStaticTypeInfo());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->GetCount(), 8);
    for (int i = 0; i < items->GetCount(); ++i)
    {
        const auto item = std::dynamic_pointer_cast<CHOItem>(items->GetObject(i));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->GetDifficulty() >= 0 && item->GetDifficulty() <= 2)
            << item->GetName() << " stores " << item->GetDifficulty();
    }
}
// A find saved while its copy flies to its name: when the run goes on after
// the load (as its location's entry starts it again) the thing has arrived
// (counted once, hidden), no copy is left, and the other finds end the run.
TEST_F(DemoSillTest, AFindSavedWhileItsCopyFliesHasArrivedAfterTheLoad)
{
    Load("study.kelmmap");
    auto inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Screen.Find List"));
    auto run = std::dynamic_pointer_cast<CHOInstance>(m_scene->FindObjectByPath("Find Three"));
    ASSERT_TRUE(inventory && run);
    run->StartHoGame();
    std::vector<KELM_GUID> items;
    for (const auto& entry : inventory->GetInventoryItems())
        if (const auto item = entry.lock())
            items.push_back(item->GetGUID());
    ASSERT_GE(items.size(), 2u);
    const auto item = [&](size_t index)
    { return std::dynamic_pointer_cast<CHOItemBase>(Reflection::FindRegisteredObject(items[index])); };
    item(0)->PickItem();
    Frames(5);
    ASSERT_EQ(run->GetFoundItems(), 0) << "on its way at the save";
    ASSERT_EQ(run->GetItemsLeftToFind(), int(items.size()) - 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    inventory.reset();
    run.reset();
    m_scene->Finalize();
    m_scene = CHierarchy::Create(false);
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "study"), true));
    m_scene->EnterLocation();
    inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Screen.Find List"));
    run = std::dynamic_pointer_cast<CHOInstance>(m_scene->FindObjectByPath("Find Three"));
    ASSERT_TRUE(inventory && run);
    run->StartHoGame();
    EXPECT_EQ(run->GetItemsLeftToFind(), int(items.size()) - 1) << "the flying find is not asked for again";
    Frames(64);
    EXPECT_EQ(run->GetFoundItems(), 1) << "the find has arrived";
    ASSERT_NE(item(0), nullptr);
    EXPECT_TRUE(item(0)->IsInInventory());
    EXPECT_FALSE(item(0)->IsVisible());
    const auto flights = std::dynamic_pointer_cast<CHierarchyObject>(inventory->FindChildByName("FoundItemsParent"));
    ASSERT_NE(flights, nullptr);
    EXPECT_TRUE(flights->GetChildren().empty()) << "no copy is left";
    for (size_t index = 1; index < items.size(); ++index)
    {
        ASSERT_NE(item(index), nullptr);
        item(index)->PickItem();
        Frames(64);
    }
    EXPECT_EQ(run->GetFoundItems(), int(items.size())) << "each find counted once";
    EXPECT_EQ(run->GetPendingItems(), 0);
    EXPECT_EQ(run->GetItemsLeftToFind(), 0);
    EXPECT_TRUE(run->IsFinished(false));
    EXPECT_FALSE(run->IsRunning()) << "the run has ended";
}
} // namespace
} // namespace Tarvo::Test
#endif
