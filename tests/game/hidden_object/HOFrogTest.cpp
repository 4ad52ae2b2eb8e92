// Piece-collecting hidden-object scenes: the pictures in a row of the
// inventory, a piece's arrival, a picture's completion, the end of the run,
// and finds that no animation carries.
#include "../../support/LogCapture.h"
#include "../actions/ActionTestSupport.h"
#include "game/hidden_object/HOFrog.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "objects/TweenAction.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kFrogFrame = 1.0f / 64.0f;

class HOFrogTest : public ActionFixture
{
protected:
    std::shared_ptr<CFrogElement> Element(const std::string& name, int pieces, bool completedImage)
    {
        auto element = Make<CFrogElement>(name, "CFrogElement", m_shelf);
        element->SetWidth(100.0f);
        element->SetHeight(40.0f);
        if (completedImage)
        {
            const auto whole = Make<CPanel>(name + " whole", "CPanel", element);
            whole->SetPosition(vec2(10.0f, 5.0f));
            Refer(*element, "Completed image", whole);
        }
        // The second piece's image sits one level deeper.
        const auto frame = Make<CWidget>(name + " frame", "CWidget", element);
        for (int i = 0; i < pieces; ++i)
        {
            const auto image = Make<CPanel>(name + " part " + std::to_string(i), "CPanel", i == 0 ? element : frame);
            image->SetPosition(vec2(20.0f * float(i), 0.0f));
            auto piece = Make<CFrogItem>(name + " piece " + std::to_string(i), "CFrogItem", m_room);
            Refer(*piece, "Frog element image", image);
            m_pieces.push_back(piece);
        }
        element->OnLoad();
        return element;
    }
    // Gem (2 pieces), Bell (1) and Key (2, no completed image) on a shelf of
    // the room; a run dealt all five pieces; the inventory's labels area is
    // 1000 x 100.
    void Build()
    {
        m_scene->EnterLocation();
        m_room = Make<CWidget>("Room", "CWidget");
        m_shelf = Make<CWidget>("Shelf", "CWidget", m_room);
        m_gem = Element("Gem", 2, true);
        m_bell = Element("Bell", 1, true);
        m_key = Element("Key", 2, false);
        for (const auto& piece : m_pieces)
            piece->OnLoad();
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        SetText(*m_inventory, "Frog Inventory", "true");
        m_inventory->CreateMechanics();
        m_area = Make<CWidget>("Area", "CWidget", m_inventory);
        m_area->SetWidth(1000.0f);
        m_area->SetHeight(100.0f);
        Refer(*m_inventory, "Labels area", m_area);
        SetText(*m_inventory, "Item name spacing", "0.5");
        m_arrive = Make<CScenario>("Arrive", "CScenario");
        SetText(*m_arrive, "Force scenario time", "1");
        SetText(*m_arrive, "Forced scenario time", "1");
        Refer(*m_inventory, "Inv Item found scenario", m_arrive);
        m_run = Make<CHOInstance>("Run", "CHOInstance");
        Refer(*m_run, "HO Scene Root", m_room);
        SetText(*m_run, "FROG Instance", "true");
        SetText(*m_run, "ItemsAssigned", "true");
        std::vector<std::shared_ptr<CHOItemBase>> dealt(m_pieces.begin(), m_pieces.end());
        m_run->SetItemsToCollect(dealt);
        m_run->SetItemsToFindCount(int(dealt.size()));
        for (const auto& piece : m_pieces)
            piece->SetInstanceOwner(m_run);
    }
    std::vector<std::shared_ptr<CScenario>> Copies() const
    {
        std::vector<std::shared_ptr<CScenario>> copies;
        const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(m_inventory->FindChildByName("TempObjectsParent"));
        for (const auto& child : parent ? parent->GetChildren() : std::vector<std::shared_ptr<CHierarchyObject>>{})
            if (auto copy = std::dynamic_pointer_cast<CScenario>(child))
                copies.push_back(std::move(copy));
        return copies;
    }

    std::shared_ptr<CWidget> m_room, m_shelf, m_area;
    std::shared_ptr<CFrogElement> m_gem, m_bell, m_key;
    std::vector<std::shared_ptr<CFrogItem>> m_pieces;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CScenario> m_arrive;
    std::shared_ptr<CHOInstance> m_run;
};

// Pieces belong to the nearest element above their image and share its
// name; elements load hidden with their completed picture.
TEST_F(HOFrogTest, PiecesBelongToTheElementAboveTheirImage)
{
    Build();
    EXPECT_EQ(m_pieces[0]->GetFrogElement(), m_gem);
    EXPECT_EQ(m_pieces[1]->GetFrogElement(), m_gem) << "an image nested deeper";
    EXPECT_EQ(m_pieces[0]->GetItemName(), m_gem->GetFullName());
    EXPECT_EQ(m_pieces[1]->GetItemName(), m_pieces[0]->GetItemName());
    EXPECT_EQ(m_gem->GetFrogItems().size(), 2u);
    EXPECT_FALSE(m_gem->IsVisible());
    EXPECT_FALSE(m_gem->GetCompletedImage()->IsVisible());
    EXPECT_FALSE(m_gem->IsCompleted());
    EXPECT_EQ(m_pieces[0]->GetLabel(), std::dynamic_pointer_cast<CWidget>(m_pieces[0]->GetElementImage()));
    const auto stray = Make<CFrogItem>("Stray", "CFrogItem", m_room);
    stray->OnLoad();
    EXPECT_FALSE(stray->GetFrogElement());
    EXPECT_EQ(stray->GetItemName(), stray->GetFullName()) << "no element: its own name";
    EXPECT_EQ(stray->GetPositionInInventory(), stray->GetGlobalPosition());
    const auto empty = Make<CFrogElement>("Empty", "CFrogElement", m_shelf);
    EXPECT_TRUE(empty->IsCompleted()) << "no pieces";
}

// A piece's start shows its own element only, whether or not the other
// pieces of that element have started.
TEST_F(HOFrogTest, StartingOnePieceShowsItsElement)
{
    Build();
    m_pieces[1]->PrepareForHoGame(false);
    EXPECT_TRUE(m_gem->IsVisible()) << "its first piece has not started";
    EXPECT_FALSE(m_bell->IsVisible());
    EXPECT_FALSE(m_key->IsVisible());
    EXPECT_FALSE(m_gem->GetCompletedImage()->IsVisible()) << "the start shows the element, not its whole picture";
}

// A hierarchy read to list resources (made as an editor hierarchy) loads an
// element as it is: neither it nor its completed image is hidden.
TEST_F(HOFrogTest, AResourceScanHidesNoElement)
{
    const std::shared_ptr<CHierarchy> scan = CreateHierarchy(true);
    const auto element = std::dynamic_pointer_cast<CFrogElement>(scan->CreateObject("Gem", "CFrogElement", nullptr));
    ASSERT_NE(element, nullptr);
    const auto whole = std::dynamic_pointer_cast<CPanel>(scan->CreateObject("Gem whole", "CPanel", element));
    ASSERT_NE(whole, nullptr);
    Refer(*element, "Completed image", whole);
    ASSERT_EQ(element->GetCompletedImage(), whole);
    element->OnLoad();
    EXPECT_TRUE(element->IsVisible());
    EXPECT_TRUE(whole->IsVisible());
    scan->Finalize();
}

// The run shows its pictures in one centred row; a piece's arrival plays on
// its image and counts at the animation's end; a picture's last piece fades
// the images out and the completed image in, whose end counts it; finds no
// animation carries count at once; the end of the run hides the pictures and
// puts them back on the shelf.
TEST_F(HOFrogTest, PiecesArriveInTheirPicturesAndTheLastEndsTheRun)
{
    Build();
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    const float lefts[] = {116.67f, 450.0f, 783.33f};
    const std::shared_ptr<CFrogElement> row[] = {m_gem, m_bell, m_key};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(row[i]->GetParent(), m_area);
        EXPECT_NEAR(row[i]->GetPosition().x, lefts[i], 0.01f);
        EXPECT_FLOAT_EQ(row[i]->GetPosition().y, 30.0f);
        EXPECT_TRUE(row[i]->IsVisible()) << "shown with its pieces' start";
    }

    m_pieces[0]->PickItem();
    ASSERT_TRUE(m_pieces[0]->IsInInventory());
    EXPECT_EQ(m_run->GetFoundItems(), 0) << "counted when its image's animation ends";
    std::vector<std::shared_ptr<CScenario>> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->IsPlaying());
    copies[0]->Rewind();
    EXPECT_EQ(m_run->GetFoundItems(), 1);

    // The gem's last piece: the images fade out, the completed image fades
    // in over 1.5 s, and its end counts the find.
    m_pieces[1]->PickItem();
    const auto whole = m_gem->GetCompletedImage();
    EXPECT_TRUE(whole->IsVisible());
    EXPECT_EQ(m_run->GetFoundItems(), 1);
    for (int frame = 0; frame < 95; ++frame)
        whole->Update(kFrogFrame);
    EXPECT_EQ(m_run->GetFoundItems(), 1) << "still fading";
    for (int frame = 0; frame < 2; ++frame)
        whole->Update(kFrogFrame);
    EXPECT_EQ(m_run->GetFoundItems(), 2);
    EXPECT_TRUE(m_gem->IsCompleted());
    m_inventory->RefreshInventoryElements();
    for (int frame = 0; frame < 200; ++frame)
        whole->Update(kFrogFrame);
    EXPECT_EQ(m_run->GetFoundItems(), 2) << "a later layout counts nothing again";

    // Without an arrival scenario and (the key) without a completed image
    // nothing carries the finds: they count at once.
    Refer(*m_inventory, "Inv Item found scenario", nullptr);
    m_pieces[3]->PickItem();
    EXPECT_EQ(m_run->GetFoundItems(), 3);
    m_pieces[4]->PickItem();
    EXPECT_EQ(m_run->GetFoundItems(), 4);
    m_pieces[2]->PickItem();
    const auto bellWhole = m_bell->GetCompletedImage();
    for (int frame = 0; frame < 97; ++frame)
        bellWhole->Update(kFrogFrame);
    EXPECT_EQ(m_run->GetFoundItems(), 5);
    EXPECT_FALSE(m_run->IsRunning()) << "the last find ends the run";
    for (const auto& element : row)
    {
        EXPECT_FALSE(element->IsVisible());
        EXPECT_EQ(element->GetParent(), m_shelf) << "back on the shelf";
    }
}

// A picture's last piece plays no arrival of its own: every piece image
// flies onto the completed image (a fly template whose track moves by an
// action goes to the completed image's place in each image's parent), and
// the completed image's scenario, played from its start, counts the find.
TEST_F(HOFrogTest, ThePiecesOfACompletedPictureFlyOntoItsCompletedImage)
{
    Build();
    const auto fly = Make<CScenario>("Fly", "CScenario");
    const auto move = std::dynamic_pointer_cast<CTrack>(Make<CHierarchyObject>("Move", "CTrack", fly));
    ASSERT_NE(move, nullptr);
    const auto go = std::dynamic_pointer_cast<CActionVec2>(Make<CHierarchyObject>("Go", "CActionVec2", move));
    ASSERT_NE(go, nullptr);
    go->SetTargetValue(vec2(7.0f, 7.0f));
    Refer(*m_inventory, "Frog item fly scenario on frog completed", fly);
    const auto done = Make<CScenario>("Done", "CScenario");
    SetText(*done, "Force scenario time", "1");
    SetText(*done, "Forced scenario time", "1");
    ASSERT_NE(Make<CHierarchyObject>("Show", "CTrack", done), nullptr);
    Refer(*m_inventory, "Frog element completed scenario", done);
    m_run->StartHoGame();
    m_pieces[0]->PickItem();
    ASSERT_EQ(Copies().size(), 1u);
    Copies()[0]->Rewind();
    ASSERT_EQ(m_run->GetFoundItems(), 1);

    m_pieces[1]->PickItem();
    const auto whole = m_gem->GetCompletedImage();
    EXPECT_TRUE(whole->IsVisible());
    std::vector<std::shared_ptr<IHierarchyObject>> flown;
    std::shared_ptr<CScenario> shown;
    for (const auto& copy : Copies())
    {
        const std::shared_ptr<CTrack> track = copy->GetTrack(0);
        ASSERT_NE(track, nullptr);
        if (track->GetTarget() == std::static_pointer_cast<IHierarchyObject>(whole))
        {
            shown = copy;
            continue;
        }
        flown.push_back(track->GetTarget());
        const auto action = std::dynamic_pointer_cast<CActionVec2>(track->GetAction(0));
        ASSERT_NE(action, nullptr);
        // The completed image stands at (10, 5) in the gem; both images'
        // parents (the gem, its frame) stand at the gem's origin.
        EXPECT_EQ(action->GetTargetValue(), vec2(10.0f, 5.0f)) << track->GetTarget()->GetFullName();
    }
    ASSERT_EQ(flown.size(), 2u) << "one flight per piece, no arrival scenario";
    EXPECT_NE(std::find(flown.begin(), flown.end(),
                        std::static_pointer_cast<IHierarchyObject>(m_pieces[0]->GetElementImage())),
              flown.end());
    EXPECT_NE(std::find(flown.begin(), flown.end(),
                        std::static_pointer_cast<IHierarchyObject>(m_pieces[1]->GetElementImage())),
              flown.end());
    ASSERT_NE(shown, nullptr) << "the completed image plays its scenario";
    EXPECT_TRUE(shown->IsPlaying()) << "from its start";
    EXPECT_EQ(m_run->GetFoundItems(), 1);
    shown->Rewind();
    EXPECT_EQ(m_run->GetFoundItems(), 2) << "its end counts the find";
}

// A deactivated piece not yet found shows "Item Deactivated label scenario"
// on its image at its end.
TEST_F(HOFrogTest, ADeactivatedPieceShowsItsScenarioAtItsEnd)
{
    Build();
    const auto off = Make<CScenario>("Off", "CScenario");
    SetText(*off, "Force scenario time", "1");
    SetText(*off, "Forced scenario time", "1");
    ASSERT_NE(Make<CHierarchyObject>("Grey", "CTrack", off), nullptr);
    Refer(*m_inventory, "Item Deactivated label scenario", off);
    m_run->StartHoGame();
    m_pieces[3]->DeactivateItem();
    ASSERT_FALSE(m_pieces[3]->IsItemActive());
    m_inventory->RefreshInventoryElements();
    const std::vector<std::shared_ptr<CScenario>> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetTrack(0) ? copies[0]->GetTrack(0)->GetTarget() : nullptr,
              std::static_pointer_cast<IHierarchyObject>(m_pieces[3]->GetElementImage()));
    EXPECT_FALSE(copies[0]->IsPlaying()) << "at its end";
}

// Leaving a run mid-game puts the pictures back under their parents.
TEST_F(HOFrogTest, LeavingARunPutsThePicturesBack)
{
    Build();
    m_run->StartHoGame();
    ASSERT_EQ(m_gem->GetParent(), m_area);
    m_run->PauseHoGame();
    EXPECT_EQ(m_gem->GetParent(), m_shelf);
    EXPECT_EQ(m_key->GetParent(), m_shelf);
}
} // namespace
