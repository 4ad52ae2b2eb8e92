// Zoom and pop-up switchers outside the frame loop: when a switcher counts
// as active, what opening does and does not fire, the pop-up switcher's
// opening parameters, and the picture pop-up's texture name.
#include "../actions/ActionTestSupport.h"
#include "core/Kelm.h"
#include "game/diary/StrategyGuide.h"
#include "game/items/Item.h"
#include "game/items/ItemCalls.h"
#include "game/items2/ItemDef.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomShowParams.h"
#include "game/zoom/ZoomSwitcher.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "values/ValueText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
namespace
{
class ZoomSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        m_scene->EnterLocation();
        m_zooms = Make<CZoomScene>("Zooms", "CZoomScene");
        m_node = Make<CWidget>("Node", "CWidget", m_zooms);
        ASSERT_TRUE(m_zooms->FindProperty("Content Node", "")->SetValue(m_node->GetGUID()));
        m_zooms->OnLoad();
        m_zoom = Make<CZoomContent>("Zoom", "CZoomContent", m_node);
        m_zoom->SetVisible(false);
    }
    void TearDown() override
    {
        m_zoom.reset();
        m_node.reset();
        m_zooms.reset();
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    template <class T = CZoomSwitcher> std::shared_ptr<T> Switcher(const std::string& className)
    {
        auto switcher = Make<T>(className, className);
        if (switcher)
        {
            EXPECT_TRUE(switcher->FindProperty("Target", "")->SetValue(m_zoom->GetGUID()));
            switcher->SetWidth(100.0f);
            switcher->SetHeight(50.0f);
        }
        return switcher;
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CZoomScene> m_zooms;
    std::shared_ptr<CWidget> m_node;
    std::shared_ptr<CZoomContent> m_zoom;
};

// Active: a live, unexpired target and every condition holding (objects of
// other classes in the group do not count); a right click opens nothing.
TEST_F(ZoomSwitcherTest, ASwitcherIsActiveWithALiveUnexpiredTargetAndItsConditions)
{
    const auto switcher = Switcher("CZoomSwitcher");
    ASSERT_NE(switcher, nullptr);
    EXPECT_TRUE(switcher->IsActive()) << "an empty group holds";
    Make("Conditions_Not A Condition", "CHierarchyObject", switcher);
    EXPECT_TRUE(switcher->IsActive());
    auto condition = Make<CFlowTestCondition>("Conditions_Test", "CFlowTestCondition", switcher);
    condition->answer = false;
    EXPECT_FALSE(switcher->IsActive());
    condition->answer = true;
    EXPECT_TRUE(switcher->IsActive());

    switcher->Click(ClickRight, vec2(10.0f, 10.0f));
    EXPECT_FALSE(m_zoom->IsVisible());
    switcher->Click(ClickLeft, vec2(10.0f, 10.0f));
    EXPECT_TRUE(m_zoom->IsVisible());
    m_zooms->AfterShow();
    m_zoom->Hide();
    m_zooms->AfterHide();

    ASSERT_TRUE(m_zoom->FindProperty("Expired Counter", "")->SetValue(0));
    EXPECT_FALSE(switcher->IsActive());
    switcher->Update(1.0f / 64.0f);
    EXPECT_FALSE(switcher->AcceptsInput()) << "deactivated";
    ASSERT_TRUE(m_zoom->FindProperty("Expired Counter", "")->SetValue(-1));
    switcher->FindProperty("Target", "")->SetValue(KELM_GUID());
    EXPECT_FALSE(switcher->IsActive());
}

// Only a left click and a touch tap open the close-up; a right or a middle
// click opens nothing.
TEST_F(ZoomSwitcherTest, OnlyALeftClickOrATouchTapOpensTheCloseUp)
{
    const auto switcher = Switcher("CZoomSwitcher");
    ASSERT_NE(switcher, nullptr);
    const struct
    {
        int button;
        bool opens;
    } rows[] = {{ClickLeft, true}, {ClickRight, false}, {ClickMiddle, false}, {ClickTouch, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.button);
        switcher->Click(row.button, vec2(10.0f, 10.0f));
        EXPECT_EQ(m_zoom->IsVisible(), row.opens);
        if (!m_zoom->IsVisible())
            continue;
        m_zooms->AfterShow();
        m_zoom->Hide();
        m_zooms->AfterHide();
        ASSERT_FALSE(m_zoom->IsVisible());
    }
}

// A switcher that reports the type of its base, which declares no
// "Conditions" field: it has no group to gather.
class CFieldlessZoomSwitcher : public CZoomSwitcher
{
public:
    const std::shared_ptr<CClassTypeInfo>& GetClassTypeInfo() const override { return Base::GetStaticTypeInfo(); }
};

// Every switcher class finds its group through the inherited field, so an
// empty group holds without a word; a switcher whose class lacks the field
// says so and stays shut.
TEST_F(ZoomSwitcherTest, ASwitcherWithoutAConditionsFieldIsNeverSatisfied)
{
    for (const char* className : {"CZoomSwitcher", "CPopupSwitcher", "CSGPopupSwitcher", "CStrategyGuidePopupSwitcher"})
    {
        const auto switcher = Switcher(className);
        ASSERT_NE(switcher, nullptr) << className;
        const LogCapture log;
        EXPECT_TRUE(switcher->CheckConditions()) << className;
        EXPECT_TRUE(switcher->IsActive()) << className;
        EXPECT_EQ(log.Count("Failed to get Conditions list"), 0u) << className;
    }

    const auto bare = std::make_shared<CFieldlessZoomSwitcher>();
    bare->SetName("Bare");
    ASSERT_TRUE(bare->FindProperty("Target", "") == nullptr) << "the class reports no zoom switcher fields";
    const LogCapture log;
    EXPECT_FALSE(bare->CheckConditions());
    EXPECT_EQ(log.Count(":E:2: Failed to get Conditions list: " + bare->GetFullName()), 1u)
        << testing::PrintToString(log.Lines());
    EXPECT_FALSE(bare->IsActive());
}

// A zoom switcher whose target is already open changes nothing, "OnCloseUp"
// included; a pop-up switcher fires "OnCloseUp" all the same and fades out.
TEST_F(ZoomSwitcherTest, OpeningAnOpenTargetFiresNothingExceptForAPopUpSwitcher)
{
    const auto zoomSwitcher = Switcher("CZoomSwitcher");
    const auto popUpSwitcher = Switcher("CPopupSwitcher");
    ASSERT_TRUE(zoomSwitcher && popUpSwitcher);
    auto zoomCloseUp = Make<CFlowRecordingAction>("OnCloseUp_Record", "CFlowRecordingAction", zoomSwitcher);
    auto popUpCloseUp = Make<CFlowRecordingAction>("OnCloseUp_Record", "CFlowRecordingAction", popUpSwitcher);
    zoomSwitcher->OpenZoom();
    EXPECT_EQ(zoomCloseUp->firings, 1);
    EXPECT_TRUE(m_zoom->IsVisible());
    zoomSwitcher->OpenZoom();
    EXPECT_EQ(zoomCloseUp->firings, 1);
    EXPECT_FALSE(popUpSwitcher->IsFading());
    popUpSwitcher->OpenZoom();
    EXPECT_EQ(popUpCloseUp->firings, 1);
    EXPECT_TRUE(popUpSwitcher->IsFading());
}

// Content operates a close-up switcher through a switch action as it
// operates a hierarchy switcher: the close-up opens and the action succeeds.
TEST_F(ZoomSwitcherTest, ASwitchActionOpensTheCloseUpOfAZoomSwitcher)
{
    const auto switcher = Switcher("CZoomSwitcher");
    const auto closeUp = Make<CFlowRecordingAction>("OnCloseUp_Record", "CFlowRecordingAction", switcher);
    const auto action = Make<CActionLogic>("Go", "CSwitchAction");
    ASSERT_TRUE(switcher && closeUp && action);
    ASSERT_TRUE(action->FindProperty("Target", "")->SetValue(switcher->GetGUID()));
    EXPECT_TRUE(action->FireAction());
    EXPECT_TRUE(m_zoom->IsVisible());
    EXPECT_EQ(closeUp->firings, 1);
}

// The pop-up switcher's part of the opening: the way back to "Hide Target",
// its own size or the custom one, the start rotation and the particles.
TEST_F(ZoomSwitcherTest, APopUpSwitcherFillsTheFlightOfItsPopUp)
{
    const auto popUpSwitcher = Switcher<CPopupSwitcher>("CPopupSwitcher");
    auto tray = Make<CWidget>("Tray", "CWidget");
    tray->SetPosition(vec2(900.0f, 700.0f));
    ASSERT_TRUE(popUpSwitcher->FindProperty("Hide Target", "")->SetValue(tray->GetGUID()));
    ASSERT_TRUE(popUpSwitcher->FindProperty("Start Rotation", "")->SetValue(0.25f));
    ASSERT_TRUE(popUpSwitcher->FindProperty("Start Width", "")->SetValue(40.0f));
    ASSERT_TRUE(popUpSwitcher->FindProperty("Start Height", "")->SetValue(30.0f));
    for (const bool custom : {true, false})
    {
        SCOPED_TRACE(custom);
        ASSERT_TRUE(popUpSwitcher->FindProperty("Use Custom Size", "")->SetValue(custom));
        SZoomShowParams params;
        params.hideSource = true;
        popUpSwitcher->PrepareZoomShow(&params);
        EXPECT_TRUE(params.hasTargetPosition);
        EXPECT_EQ(params.targetPosition, vec2(900.0f, 700.0f));
        EXPECT_FALSE(params.hideSource);
        EXPECT_TRUE(params.scaleFromSource);
        EXPECT_TRUE(params.shrinkToSource);
        EXPECT_EQ(params.hasStartSize, custom);
        EXPECT_EQ(params.startSize, custom ? vec2(40.0f, 30.0f) : vec2(0.0f, 0.0f));
        EXPECT_TRUE(params.hasStartRotation);
        EXPECT_FLOAT_EQ(params.startRotation, 0.25f);
        EXPECT_TRUE(params.showParticles);
    }
    EXPECT_EQ(popUpSwitcher->GetCursorType(), 7);
    EXPECT_TRUE((popUpSwitcher->GetObjectFlags() & CZoomSwitcher::kGlimmerOffAfterVisitFlag) != 0)
        << "a pop-up switcher placed new turns its glimmer off after a visit";
    EXPECT_EQ(Switcher("CZoomSwitcher")->GetObjectFlags() & CZoomSwitcher::kGlimmerOffAfterVisitFlag, 0u);
}

// The picture pop-up's texture: its own texture name without the last "_thumb".
TEST_F(ZoomSwitcherTest, APicturePopUpTakesItsThumbnailsNameWithoutTheLastThumbSuffix)
{
    struct Case
    {
        const char* texture;
        const char* popUp;
    };
    for (const Case& c : {Case{"map_thumb_thumb.png", "map_thumb.png"}, Case{"map_thumb.png", "map.png"},
                          Case{"plain.png", "plain.png"}, Case{"", ""}})
        EXPECT_EQ(CSGPopupSwitcher::PopupTextureFromThumbnail(c.texture), c.popUp) << c.texture;
    const auto picture = Switcher<CSGPopupSwitcher>("CSGPopupSwitcher");
    picture->SetTextureName("view_thumb.png");
    picture->OnLoad();
    EXPECT_EQ(picture->GetPopupTextureName(), "view.png");
    picture->OpenZoom();
    EXPECT_EQ(m_zoom->GetTextureName(), "view.png");
}

// A guide's picture slot puts the picture the guide gave it into its pop-up
// just before the pop-up opens: a slot never filled puts an empty name, two
// slots sharing the pop-up each show their own picture, a slot hidden by the
// next page fill keeps its pictures, and a slot without a target sets
// nothing, shows nothing and fades out only with "Fade On Pick".
TEST_F(ZoomSwitcherTest, AGuidePictureSlotPutsItsOwnPictureIntoThePopUpJustBeforeItOpens)
{
    const auto first = Switcher<CStrategyGuidePopupSwitcher>("CStrategyGuidePopupSwitcher");
    const auto second = Make<CStrategyGuidePopupSwitcher>("Second", "CStrategyGuidePopupSwitcher");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(second->FindProperty("Target", "")->SetValue(m_zoom->GetGUID()));
    const auto openAndShow = [&](CStrategyGuidePopupSwitcher& slot)
    {
        slot.OpenZoom();
        EXPECT_TRUE(m_zoom->IsVisible()) << slot.GetName();
        const std::string shown = m_zoom->GetTextureName();
        m_zooms->AfterShow();
        m_zoom->Hide();
        m_zooms->AfterHide();
        return shown;
    };
    m_zoom->SetTextureName("authored.png");
    EXPECT_EQ(openAndShow(*first), "") << "never filled: the empty name is set all the same";

    first->SetImages("map_thumb.png", "map.png");
    second->SetImages("well_thumb.png", "well.png");
    EXPECT_EQ(first->GetTextureName(), "map_thumb.png");
    EXPECT_EQ(second->GetTextureName(), "well_thumb.png");
    EXPECT_EQ(openAndShow(*second), "well.png");
    EXPECT_EQ(openAndShow(*first), "map.png");

    const auto page = Make<CStrategyGuidePage>("Page", "CStrategyGuidePage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->FindProperty("Image Popup Switchers", "")->SetFromString(GuidToString(second->GetGUID())));
    ASSERT_EQ(page->GetImagePopupCount(), 1u);
    EXPECT_TRUE(page->SetImagePopup(0, "", "tower.png"));
    EXPECT_FALSE(second->GetVisibleFlag());
    EXPECT_EQ(second->GetPopupTextureName(), "well.png") << "hiding keeps the old picture";
    EXPECT_EQ(second->GetTextureName(), "well_thumb.png");
    EXPECT_FALSE(page->SetImagePopup(1, "tower_thumb.png", "tower.png")) << "no second slot";

    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        const auto lost = Make<CStrategyGuidePopupSwitcher>(fade ? "Fading" : "Staying", "CStrategyGuidePopupSwitcher");
        ASSERT_NE(lost, nullptr);
        ASSERT_TRUE(lost->FindProperty("Fade On Pick", "")->SetValue(fade));
        lost->SetImages("lost_thumb.png", "lost.png");
        const LogCapture log;
        lost->OpenZoom();
        EXPECT_EQ(m_zoom->GetTextureName(), "map.png") << "no target: no texture set";
        EXPECT_FALSE(m_zoom->IsVisible());
        EXPECT_EQ(lost->IsFading(), fade);
        EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
    }
}
// Every switcher kind publishes "UseOnObject" taking an item, the function
// through which content and the inventory use an item on an object: an item
// opens the close-up under the click's checks, no item opens nothing, and
// the item itself stays where it was.
TEST_F(ZoomSwitcherTest, UsingAnItemOnAnySwitcherKindOpensItsCloseUp)
{
    const auto key = Make<CItem>("Key", "CItem");
    ASSERT_NE(key, nullptr);
    const int keyState = key->GetObjectState();
    for (const char* className : {"CZoomSwitcher", "CPopupSwitcher", "CSGPopupSwitcher"})
    {
        SCOPED_TRACE(className);
        const auto switcher = Switcher(className);
        ASSERT_NE(switcher, nullptr);
        auto closeUp = Make<CFlowRecordingAction>("OnCloseUp_Record", "CFlowRecordingAction", switcher);
        auto condition = Make<CFlowTestCondition>("Conditions_Test", "CFlowTestCondition", switcher);

        EXPECT_TRUE(CallItemFunction(*switcher, "UseOnObject", nullptr, nullptr)) << "published";
        EXPECT_FALSE(m_zoom->IsVisible()) << "no item, no close-up";
        condition->answer = false;
        EXPECT_TRUE(CallItemFunction(*switcher, "UseOnObject", key, nullptr));
        EXPECT_FALSE(m_zoom->IsVisible()) << "a condition fails";
        EXPECT_EQ(closeUp->firings, 0);

        condition->answer = true;
        EXPECT_TRUE(CallItemFunction(*switcher, "UseOnObject", key, nullptr));
        EXPECT_TRUE(m_zoom->IsVisible());
        EXPECT_EQ(m_zooms->GetCurrentContent(), m_zoom);
        EXPECT_EQ(closeUp->firings, 1);
        EXPECT_EQ(key->GetObjectState(), keyState) << "the item plays no part";

        m_zooms->AfterShow();
        m_zoom->Hide();
        m_zooms->AfterHide();
        ASSERT_FALSE(m_zoom->IsVisible());
    }
}

// An instance of the second item system used on a switcher (dropped on it)
// takes the switcher's own item-use path: the close-up opens under the same
// checks and the item stays where it is, with its definition's count.
TEST_F(ZoomSwitcherTest, AnItemInstanceUsedOnASwitcherOpensItsCloseUpAndStays)
{
    const auto coin = Make<CItemV2Def>("Coin", "CItemV2Def");
    ASSERT_NE(coin, nullptr);
    const std::shared_ptr<CItemV2Instance> item = coin->CreateInstance();
    ASSERT_NE(item, nullptr);
    const auto switcher = Switcher("CZoomSwitcher");
    ASSERT_NE(switcher, nullptr);
    auto condition = Make<CFlowTestCondition>("Conditions_Test", "CFlowTestCondition", switcher);
    condition->answer = false;
    EXPECT_FALSE(switcher->UseItem(item));
    EXPECT_FALSE(m_zoom->IsVisible());
    condition->answer = true;
    EXPECT_FALSE(switcher->UseItem(nullptr));
    EXPECT_FALSE(m_zoom->IsVisible());
    EXPECT_TRUE(switcher->UseItem(item));
    EXPECT_TRUE(m_zoom->IsVisible());
    EXPECT_EQ(item->GetParentObject(), coin) << "the item is not consumed";
    EXPECT_EQ(coin->GetCreatedInstances(), 1);
}

// A switcher on the location behind an open close-up opens nothing when an
// item is used on it, as with a click.
TEST_F(ZoomSwitcherTest, AnItemUsedOnASwitcherBehindAnOpenCloseUpOpensNothing)
{
    const auto key = Make<CItem>("Key", "CItem");
    const auto opener = Switcher("CZoomSwitcher");
    ASSERT_TRUE(key && opener);
    opener->OpenZoom();
    m_zooms->AfterShow();
    ASSERT_TRUE(CZoomScene::IsZoomShown());

    auto other = Make<CZoomContent>("Other", "CZoomContent", m_node);
    other->SetVisible(false);
    const auto behind = Make<CZoomSwitcher>("Behind", "CZoomSwitcher");
    ASSERT_TRUE(other && behind);
    ASSERT_TRUE(behind->FindProperty("Target", "")->SetValue(other->GetGUID()));
    EXPECT_TRUE(CallItemFunction(*behind, "UseOnObject", key, nullptr));
    EXPECT_FALSE(other->IsVisible());
    EXPECT_EQ(m_zooms->GetCurrentContent(), m_zoom);
}
} // namespace
} // namespace Tarvo::Test
