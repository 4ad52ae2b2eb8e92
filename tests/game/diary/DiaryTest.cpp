// The diary in a played scene: pages join their tab's reading order in the
// order their contents are unlocked and keep it across a reload; a turn
// plays the page-flip scenario, whose end switches the pages; the
// page-number labels count spreads; the diary shows the tab and page that
// gained content, tracks unread content and closes through its button; the
// button walks its states in 0.05 s steps; the diary actions refuse an
// unresolved target.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"
#include "core/Kelm.h"
#include "game/diary/Diary.h"
#include "game/diary/DiaryActions.h"
#include "game/diary/DiaryButton.h"
#include "game/diary/DiaryClasses.h"
#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryObjectiveActions.h"
#include "game/diary/DiaryPageGenerator.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryPageNumber.h"
#include "game/diary/DiaryTab.h"
#include "game/services/HintService.h"
#include "game/services/InventoryService.h"
#include "widgets/Panel.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "project/BackKeyChain.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene2d/Scene2DGameState.h"
#include "support/LogCapture.h"
#include "support/ScenarioXml.h"
#include "support/SceneXml.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr float kFrame = 1.0f / 64.0f;

std::string Guid(int n)
{
    return "5100:0:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Obj(const std::string& name, const std::string& className, int guid, const std::string& schema,
                const std::string& children = "")
{
    return XmlObject(name, className, Guid(guid), schema, children);
}

std::string Recorder(const std::string& name, int guid)
{
    return Obj(name, "CFlowRecordingAction", guid, "");
}

std::string Label(const std::string& name, int guid, int type, bool count)
{
    return Obj(name, "CDiaryPageNumber", guid,
               XmlProperty("Page number type", std::to_string(type)) + XmlProperty("Display Page Count", count ? "1" : "0"));
}

// The diary D (with recorders of its events), the button B, tab J with
// pages P1-P3 (a content each), the 0.25 s page-flip scenario "Flip" whose
// end switches J's pages, and three number labels; tab T has no pages and
// three labels too.
std::string DiaryScene()
{
    std::string pages;
    for (int i = 1; i <= 3; ++i)
        pages += Obj("P" + std::to_string(i), "CDiaryPage", 20 + i, "",
                     Obj("C" + std::to_string(i), "CDiaryPageContent", 30 + i, ""));
    std::string jEvents;
    int n = 40;
    for (const char* event :
         {"OnContentChanged", "OnFirstPageReached", "OnLastPageReached", "OnFirstPageLeaved", "OnLastPageLeaved"})
        jEvents += Recorder(std::string(event) + "_J", n++);
    const std::string j =
        Obj("J", "CDiaryTab", 10,
            XmlProperty("Switch page scenario", Guid(60)) + XmlProperty("Active page widget", Guid(11)) +
                XmlProperty("All pages widget", Guid(12)),
            Obj("Active", "CWidget", 11, "") + Obj("All", "CWidget", 12, "", pages) + Label("Left", 13, 0, true) +
                Label("Right", 14, 1, true) + Label("Spread", 15, 2, true) + jEvents);
    const std::string t = Obj("T", "CDiaryTab", 16, "",
                              Label("Left", 17, 0, true) + Label("Right", 18, 1, true) + Label("Spread", 19, 2, true));
    const std::string diary = Obj("Diary", "CDiary", 2, XmlProperty("Diary button", Guid(3)),
                                  j + t + Recorder("OnContentRead_D", 50));
    const std::string button =
        Obj("Button", "CDiaryButton", 3, "", Recorder("OnDiaryShow_B", 51) + Recorder("OnDiaryHide_B", 52));
    std::string flip = SlidingScenarioXml("Flip", Guid, 60, 70, 0.25f);
    flip.insert(flip.rfind("</OBJECT>"), Obj("OnEnd_Switch", "CSwitchDiaryPageAction", 65, XmlProperty("Diary tab", Guid(10))));
    // Two 0.25 s scenarios no object names yet: "Unlit" and "Changed" (its
    // end recorded).
    std::string changed = SlidingScenarioXml("Changed", Guid, 85, 70, 0.25f);
    changed.insert(changed.rfind("</OBJECT>"), Recorder("OnEnd_Changed", 89));
    const std::string spare = SlidingScenarioXml("Unlit", Guid, 80, 70, 0.25f) + changed;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           Obj("Root", "CHierarchyRoot", 1, "", diary + button + flip + spare + Obj("Slider", "CWidget", 70, "")) +
           "</HIERARCHY>\n";
}

class DiaryTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterDiaryClasses();
        const std::string xml = DiaryScene();
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "diary"), true));
        TakeFlowJournal();
    }
    void TearDown() override
    {
        SetHintService(nullptr);
        SetInventoryService(nullptr);
        ActionFixture::TearDown();
    }

    template <class T = CHierarchyObject> std::shared_ptr<T> At(const std::string& path) const
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    std::shared_ptr<CDiary> Diary() const { return At<CDiary>("Diary"); }
    std::shared_ptr<CDiaryTab> J() const { return At<CDiaryTab>("Diary.J"); }
    std::shared_ptr<CDiaryButton> Button() const { return At<CDiaryButton>("Button"); }
    std::shared_ptr<CDiaryPage> Page(int i) const
    {
        // A page lives under either widget of its tab.
        for (const char* parent : {"Diary.J.All.P", "Diary.J.Active.P"})
            if (auto page = std::dynamic_pointer_cast<CDiaryPage>(
                    m_scene->FindObjectByPath(parent + std::to_string(i))))
                return page;
        ADD_FAILURE() << "no page P" << i;
        return nullptr;
    }
    std::shared_ptr<CDiaryPageContent> Content(int i) const
    {
        const std::shared_ptr<CDiaryPage> page = Page(i);
        return page ? std::dynamic_pointer_cast<CDiaryPageContent>(page->FindChildByName("C" + std::to_string(i)))
                    : nullptr;
    }
    // The names of the pages under J's active page widget.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const auto& child : At("Diary.J.Active")->GetChildren())
            names.push_back(child->GetName());
        return names;
    }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (const auto& page : J()->GetReadingOrder())
            names.push_back(page->GetName());
        return names;
    }
    std::string LabelText(const std::string& path) const
    {
        const auto label = At<CDiaryPageNumber>(path);
        return label ? label->GetText() : "<none>";
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_scene->Update(kFrame);
    }
};

// Records the hint cancels and the inventory's locks.
class RecordingHints : public IHintService
{
public:
    void CancelHint() override { ++cancels; }
    int cancels = 0;
};

class RecordingInventory : public IInventoryService
{
public:
    bool HasInventory() override { return true; }
    std::shared_ptr<CHierarchyObject> GetPickedItem() override { return picked; }
    void LockInventory(const std::shared_ptr<CHierarchyObject>& holder) override
    {
        if (std::find(holders.begin(), holders.end(), holder) == holders.end())
            holders.push_back(holder);
        calls.push_back("lock " + holder->GetName());
    }
    void UnlockInventory(const std::shared_ptr<CHierarchyObject>& holder) override
    {
        holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
        calls.push_back("unlock " + holder->GetName());
    }
    void RefreshHiddenState() override { calls.push_back("refresh"); }
    std::shared_ptr<CHierarchyObject> picked;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<CHierarchyObject>> holders;
};
} // namespace

// A new game: the diary hides itself once; every page and content starts
// hidden; the tabs have no current page.
TEST_F(DiaryTest, ANewGameStartsWithTheDiaryAndItsLockedPagesHidden)
{
    EXPECT_EQ(CDiary::GetInstance(), Diary());
    EXPECT_FALSE(Diary()->GetVisibleFlag());
    EXPECT_EQ(Text(*Diary(), "GameInitialized"), "1");
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_FALSE(Page(i)->GetVisibleFlag()) << i;
        EXPECT_FALSE(Content(i)->GetVisibleFlag()) << i;
    }
    EXPECT_EQ(J()->GetCurrentPage(), -1);
    EXPECT_TRUE(Order().empty());
    EXPECT_EQ(Diary()->GetDiaryButton(), Button());
}

// Unlocking P3's, P1's and P2's contents: the reading order is the unlock
// order, each new page is shown in J, "OnContentChanged" fires each time,
// the diary holds unread content; a second unlock of a known page adds
// nothing to the order but still reaches the diary.
TEST_F(DiaryTest, UnlockingContentsBuildsTheReadingOrderAndShowsEachNewPage)
{
    for (const int i : {3, 1, 2})
    {
        SCOPED_TRACE(i);
        Content(i)->Unlock();
        EXPECT_TRUE(Content(i)->GetVisibleFlag());
        EXPECT_TRUE(Page(i)->IsUnlocked());
        EXPECT_TRUE(Page(i)->GetVisibleFlag());
        EXPECT_EQ(Shown(), std::vector<std::string>{"P" + std::to_string(i)});
        const std::vector<std::string> journal = TakeFlowJournal();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "fire OnContentChanged_J"), 1);
    }
    EXPECT_EQ(Order(), (std::vector<std::string>{"P3", "P1", "P2"}));
    EXPECT_EQ(Page(3)->GetPageNumber(), 0);
    EXPECT_EQ(Page(1)->GetPageNumber(), 1);
    EXPECT_EQ(Page(2)->GetPageNumber(), 2);
    EXPECT_EQ(J()->GetCurrentPage(), 2);
    EXPECT_TRUE(Diary()->HasUnreadContent());
    EXPECT_TRUE(J()->GetVisibleFlag());
    EXPECT_FALSE(At<CDiaryTab>("Diary.T")->GetVisibleFlag()) << "the diary shows the tab that gained content";

    Content(1)->Unlock();
    EXPECT_EQ(Order(), (std::vector<std::string>{"P3", "P1", "P2"}));
    const std::vector<std::string> journal = TakeFlowJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "fire OnContentChanged_J"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"P1"}) << "the diary still shows the page that gained content";
}

// Made visible, the diary marks its content read and fires "OnContentRead"
// once; shown again, nothing.
TEST_F(DiaryTest, ShowingTheDiaryReadsItsContentOnce)
{
    Content(2)->Unlock();
    TakeFlowJournal();
    Diary()->SetVisible(true);
    EXPECT_FALSE(Diary()->HasUnreadContent());
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnContentRead_D"});
    Diary()->SetVisible(false);
    Diary()->SetVisible(true);
    EXPECT_TRUE(TakeFlowJournal().empty());
}

// A binary reload keeps the reading order, the pages' visibility and the
// diary's "GameInitialized" (it does not hide itself again).
TEST_F(DiaryTest, AReloadKeepsTheReadingOrderVisibilityAndTheInitialisedDiary)
{
    for (const int i : {3, 1})
        Content(i)->Unlock();
    Diary()->SetVisible(true);
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary" : "xml");
        ReloadScene(binary);
        EXPECT_EQ(Order(), (std::vector<std::string>{"P3", "P1"}));
        EXPECT_TRUE(Page(3)->GetVisibleFlag());
        EXPECT_TRUE(Page(1)->GetVisibleFlag());
        EXPECT_FALSE(Page(2)->GetVisibleFlag());
        EXPECT_FALSE(Content(2)->GetVisibleFlag());
        EXPECT_TRUE(Diary()->GetVisibleFlag()) << "a loaded diary keeps its saved visibility";
        EXPECT_EQ(CDiary::GetInstance(), Diary());
    }
}

// A turn back from index 2: the index drops at once and "OnLastPageLeaved"
// fires; the page-flip scenario plays and only its end shows P1; a turn
// meanwhile is ignored.
TEST_F(DiaryTest, ATurnChangesTheIndexAtOnceAndTheScenarioEndSwitchesThePages)
{
    for (const int i : {1, 2, 3})
        Content(i)->Unlock();
    ASSERT_EQ(J()->GetCurrentPage(), 2);
    TakeFlowJournal();

    J()->ShowPreviousPage();
    EXPECT_EQ(J()->GetCurrentPage(), 1);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnLastPageLeaved_J"});
    EXPECT_EQ(Shown(), std::vector<std::string>{"P3"}) << "the swap waits for the scenario";
    EXPECT_EQ(LabelText("Diary.J.Left"), "5 / 6");

    J()->ShowPreviousPage();
    EXPECT_EQ(J()->GetCurrentPage(), 1) << "a turn while the scenario plays is ignored";
    Frames(17); // 0.25 s and a frame
    EXPECT_EQ(Shown(), std::vector<std::string>{"P2"});
    EXPECT_EQ(LabelText("Diary.J.Left"), "3 / 6");
    EXPECT_EQ(LabelText("Diary.J.Right"), "4 / 6");
    EXPECT_EQ(LabelText("Diary.J.Spread"), "2 / 3");
    EXPECT_TRUE(TakeFlowJournal().empty()) << "index 1 of 3 reaches no end";

    J()->ShowPreviousPage();
    Frames(17);
    EXPECT_EQ(Shown(), std::vector<std::string>{"P1"});
    const std::vector<std::string> journal = TakeFlowJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "fire OnFirstPageReached_J"), journal.end());
    EXPECT_FALSE(J()->CanShowPreviousPage());
    EXPECT_TRUE(J()->CanShowNextPage());
}

// A stored current page at the top of the int range is no page a turn leads
// on from, and the labels number it whole.
struct SFarPageCase
{
    int page;
    const char* left;
    const char* right;
    const char* spread;
};

class DiaryFarPageTest : public DiaryTest, public testing::WithParamInterface<SFarPageCase>
{
};

TEST_P(DiaryFarPageTest, AStoredPageAtTheTopOfTheIntRangeHasNoNextPageAndIsNumberedWhole)
{
    const SFarPageCase& c = GetParam();
    for (const int i : {1, 2, 3})
        Content(i)->Unlock();
    ASSERT_TRUE(SetPropertyValue(*J(), "current_page", c.page));
    ASSERT_EQ(J()->GetCurrentPage(), c.page);
    EXPECT_FALSE(J()->CanShowNextPage());
    Diary()->RefreshPageNumbers();
    EXPECT_EQ(LabelText("Diary.J.Left"), c.left);
    EXPECT_EQ(LabelText("Diary.J.Right"), c.right);
    EXPECT_EQ(LabelText("Diary.J.Spread"), c.spread);
}

INSTANTIATE_TEST_SUITE_P(Ends, DiaryFarPageTest,
                         testing::Values(SFarPageCase{2, "5 / 6", "6 / 6", "3 / 3"},
                                         SFarPageCase{1 << 30, "2147483649 / 6", "2147483650 / 6", "1073741825 / 3"},
                                         SFarPageCase{std::numeric_limits<int>::max(), "4294967295 / 6",
                                                      "4294967296 / 6", "2147483648 / 3"}));

// The labels of a tab without pages count one spread.
TEST_F(DiaryTest, AnEmptyTabsLabelsCountOneSpread)
{
    Diary()->RefreshPageNumbers();
    EXPECT_EQ(LabelText("Diary.T.Left"), "1 / 2");
    EXPECT_EQ(LabelText("Diary.T.Right"), "2 / 2");
    EXPECT_EQ(LabelText("Diary.T.Spread"), "1 / 1");
    const auto tab = At<CDiaryTab>("Diary.T");
    EXPECT_FALSE(tab->ShowPageAt(-1));
    EXPECT_FALSE(tab->ShowPageAt(0));
    EXPECT_FALSE(tab->ShowPage(Page(1))) << "a page of another tab";
}

// The label's fields as content names them, with their defaults: the type is
// picked from a named list and stored as its number.
TEST_F(DiaryTest, ThePageNumberLabelsFieldsAndDefaults)
{
    ExpectRegistered({{"CDiaryPageNumber",
                       "CLabel",
                       0,
                       {{"Page number type", "int32", kFieldEnumerated, "0"},
                        {"Display Page Count", "bool", 0, "0"},
                        {"Divider String", "string", 0, " / "}}}},
                     [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    const std::shared_ptr<CClassTypeInfo> type = CDiaryPageNumber::GetStaticTypeInfo();
    const std::shared_ptr<CClassField> kind = type->FindField("Page number type", "");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetIntOption(), 0u);
    EXPECT_EQ(kind->GetDescription(), "Select a the type of the page number.");
    const std::shared_ptr<CClassField> count = type->FindField("Display Page Count", "");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetDescription(), "If set to true, label will add page count to displayed information. "
                                       "\nFormat: PageNumber / PageCount");
    const std::shared_ptr<CClassField> divider = type->FindField("Divider String", "");
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->GetDescription(), "Custom divider string used when displaying PageCount.\n Default: ' / '  ");
}

struct SLabelTextCase
{
    const char* type;
    const char* count;
    const char* divider;
    const char* left;
    const char* right;
    const char* spread;
};

class DiaryLabelTextTest : public DiaryTest, public testing::WithParamInterface<SLabelTextCase>
{
};

// Spread 2 of 3: the number, then the divider and the total when the count
// is shown; a type without a name shows the spread index and the spread count.
TEST_P(DiaryLabelTextTest, TheTextFollowsTheTypeTheCountAndTheDivider)
{
    const SLabelTextCase& c = GetParam();
    for (const int i : {1, 2, 3})
        Content(i)->Unlock();
    ASSERT_TRUE(SetPropertyValue(*J(), "current_page", 2));
    for (const char* name : {"Left", "Right", "Spread"})
    {
        const auto label = At<CDiaryPageNumber>(std::string("Diary.J.") + name);
        ASSERT_NE(label, nullptr);
        SetText(*label, "Display Page Count", c.count);
        SetText(*label, "Divider String", c.divider);
        if (c.type[0] != '\0')
            SetText(*label, "Page number type", c.type);
    }
    Diary()->RefreshPageNumbers();
    EXPECT_EQ(LabelText("Diary.J.Left"), c.left);
    EXPECT_EQ(LabelText("Diary.J.Right"), c.right);
    EXPECT_EQ(LabelText("Diary.J.Spread"), c.spread);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiaryLabelTextTest,
                         testing::Values(SLabelTextCase{"", "1", " / ", "5 / 6", "6 / 6", "3 / 3"},
                                         SLabelTextCase{"", "0", " / ", "5", "6", "3"},
                                         SLabelTextCase{"", "1", "", "56", "66", "33"},
                                         SLabelTextCase{"", "1", " of ", "5 of 6", "6 of 6", "3 of 3"},
                                         SLabelTextCase{"3", "1", "-", "2-3", "2-3", "2-3"},
                                         SLabelTextCase{"-1", "0", " / ", "2", "2", "2"}));

// A label that no tab holds keeps its text, also after it is asked to update.
TEST_F(DiaryTest, ALabelOutsideAnyTabKeepsItsText)
{
    const auto loose = Make<CDiaryPageNumber>("Loose", "CDiaryPageNumber", Diary());
    ASSERT_NE(loose, nullptr);
    loose->SetText("kept");
    loose->UpdateText();
    EXPECT_EQ(loose->GetText(), "kept");
    Diary()->RefreshPageNumbers();
    EXPECT_EQ(loose->GetText(), "kept");
}

// The glyphs a label can show are preloaded: the digits, blank and slash, and
// its own divider, after what the label itself gathers.
TEST_F(DiaryTest, ALabelPreloadsTheDigitsAndItsDivider)
{
    const auto label = At<CDiaryPageNumber>("Diary.J.Left");
    ASSERT_NE(label, nullptr);
    SetText(*label, "Divider String", " of ");
    std::vector<std::pair<std::string, std::string>> own;
    label->CLabel::GatherFontTexts(own);
    std::vector<std::pair<std::string, std::string>> pairs;
    label->GatherFontTexts(pairs);
    ASSERT_EQ(pairs.size(), own.size() + 2);
    EXPECT_TRUE(std::equal(own.begin(), own.end(), pairs.begin()));
    EXPECT_EQ(pairs[own.size()], std::make_pair(label->GetFontName(), std::string("0123456789 /")));
    EXPECT_EQ(pairs[own.size() + 1], std::make_pair(label->GetFontName(), std::string(" of ")));
}

// The button: a click opens the diary (its "OnDiaryShow" actions, the
// inventory locked by the button, the hint cancelled); with an item on the
// pointer nothing; showing the diary then reads its content; a left click on
// the diary's background closes it through the button, a right click not.
TEST_F(DiaryTest, TheButtonOpensTheDiaryAndItsBackgroundClosesIt)
{
    auto hints = std::make_shared<RecordingHints>();
    auto inventory = std::make_shared<RecordingInventory>();
    SetHintService(hints);
    SetInventoryService(inventory);
    Content(1)->Unlock();
    TakeFlowJournal();

    inventory->picked = At("Slider");
    Button()->Click(0, vec2{});
    EXPECT_TRUE(TakeFlowJournal().empty()) << "a held item keeps the diary closed";
    inventory->picked.reset();

    Button()->Click(0, vec2{});
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnDiaryShow_B"});
    EXPECT_EQ(inventory->holders, std::vector<std::shared_ptr<CHierarchyObject>>{Button()});
    // Locked, the bar looks again whether it must go down (at once).
    EXPECT_EQ(inventory->calls, (std::vector<std::string>{"lock " + Button()->GetName(), "refresh"}));
    EXPECT_EQ(hints->cancels, 1);

    // Content's "OnDiaryShow" actions would fade it in.
    Diary()->SetVisible(true);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnContentRead_D"});
    EXPECT_TRUE(GetScene2DGameState().IsDiaryCatchingInput()) << "a shown diary refuses pinch and drag";

    Diary()->Click(1, vec2{});
    EXPECT_TRUE(TakeFlowJournal().empty()) << "a right click does not close";
    Diary()->Click(0, vec2{});
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnDiaryHide_B"});
    EXPECT_TRUE(inventory->holders.empty());
    // The close of a fully shown diary releases the lock; once the diary is
    // hidden it releases it (again) and the bar looks again.
    Diary()->SetVisible(false);
    const std::string button = Button()->GetName();
    EXPECT_EQ(inventory->calls, (std::vector<std::string>{"lock " + button, "refresh", "unlock " + button,
                                                          "unlock " + button, "refresh"}));
}

// The device's Back key closes a shown diary through its button and leaves a
// hidden or transparent one alone; Escape leaves even a shown one open.
TEST_F(DiaryTest, TheBackKeyClosesOnlyAShownDiary)
{
    EXPECT_FALSE(CloseShownDiary(true));
    Diary()->SetVisible(true);
    Diary()->SetAlpha(0.01f);
    EXPECT_FALSE(Diary()->IsShown()) << "alpha 0.01 is not shown";
    EXPECT_FALSE(CloseShownDiary(true));
    Diary()->SetAlpha(1.0f);
    EXPECT_TRUE(Diary()->IsFullyShown());
    TakeFlowJournal();
    EXPECT_FALSE(RunBackKeySteps(false)) << "Escape leaves the diary to the in-game menu";
    EXPECT_TRUE(TakeFlowJournal().empty());
    EXPECT_TRUE(RunBackKeySteps(true)) << "the device's Back key reaches the diary through the back key's chain";
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnDiaryHide_B"});
}

// Without scenarios the button reaches its wanted states in 0.05 s steps:
// open within 4 updates of 1/64 s; new content waits while highlighted;
// fast forward while open starts the close.
TEST_F(DiaryTest, WithoutScenariosTheButtonReachesItsStatesStepByStep)
{
    Button()->OpenDiary();
    Frames(3);
    EXPECT_FALSE(Button()->IsOpenShown());
    Frames(1);
    EXPECT_TRUE(Button()->IsOpenShown()) << "the fourth update of 1/64 s runs a step";

    Button()->FastForward();
    EXPECT_FALSE(Button()->IsOpenShown()) << "fast forward closes an open button at once";

    Button()->EnableHighlight();
    Frames(4);
    EXPECT_TRUE(Button()->IsHighlightShown());
    Content(1)->Unlock();
    Frames(16);
    EXPECT_TRUE(Button()->IsNewContentWanted());
    EXPECT_FALSE(Button()->IsNewContentShown()) << "the notice waits while the button is highlighted";
    Button()->DisableHighlight();
    Frames(16);
    EXPECT_FALSE(Button()->IsHighlightShown());
    EXPECT_TRUE(Button()->IsNewContentShown());
}

// New content while the button is highlighted (or shows its notice): the
// highlight's disable scenario plays first, then the tab's content-changed
// scenario, which is not dropped; the notice follows once the highlight is gone.
TEST_F(DiaryTest, ContentArrivingWhileHighlightedPlaysItsScenarioAfterTheHighlightIsRemoved)
{
    const auto refer = [](CHierarchyObject& object, const std::string& field, const std::shared_ptr<CHierarchyObject>& to) {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        property->SetValue(to->GetGUID());
    };
    refer(*J(), "Content changed scenario", At("Changed"));
    refer(*Button(), "Highlight disable scenario", At("Unlit"));
    Button()->EnableHighlight();
    Frames(4);
    ASSERT_TRUE(Button()->IsHighlightShown());
    TakeFlowJournal();
    Content(1)->Unlock();
    // 0.25 s of the highlight's removal, 0.25 s of the content-changed
    // scenario, steps of 0.05 s between them.
    Frames(48);
    const std::vector<std::string> journal = TakeFlowJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "fire OnEnd_Changed"), 1) << testing::PrintToString(journal);
    // The pointer leaves: the highlight goes (0.25 s), then the notice shows.
    Button()->DisableHighlight();
    Frames(32);
    EXPECT_FALSE(Button()->IsHighlightShown());
    EXPECT_TRUE(Button()->IsNewContentShown());
}

// The actions: an unresolved target fails and changes nothing; a page (not a
// content) is refused by the unlock; a resolved one does its work.
TEST_F(DiaryTest, TheDiaryActionsRefuseUnresolvedTargets)
{
    struct Case
    {
        const char* className;
        const char* field;
        std::string target;
        bool result;
    };
    const std::vector<Case> cases = {
        {"CUnlockDiaryEntryAction", "Target", "", false},
        {"CUnlockDiaryEntryAction", "Target", "Diary.J.All.P1", false},
        {"CUnlockDiaryEntryAction", "Target", "Diary.J.All.P2.C2", true},
        {"COpenCloseDiaryAction", "Diary button", "", false},
        {"COpenCloseDiaryAction", "Diary button", "Button", true},
        {"CShowDiaryTabAction", "Target", "", false},
        {"CShowDiaryTabAction", "Target", "Diary.T", true},
        {"CSwitchDiaryPageAction", "Diary tab", "", false},
        {"CSwitchDiaryPageAction", "Diary tab", "Diary.J", true},
        {"CChangeDiaryPageAction", "Diary tab", "", false},
        {"CChangeDiaryPageAction", "Diary tab", "Diary.T", true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " -> " + c.target);
        auto action = Make<CActionLogic>("A" + std::to_string(n++), c.className);
        ASSERT_NE(action, nullptr);
        Refer(*action, c.field, c.target.empty() ? nullptr : m_scene->FindObjectByPath(c.target));
        EXPECT_EQ(action->DoFireAction(), c.result);
    }
    EXPECT_FALSE(Page(1)->IsUnlocked()) << "the unlock aimed at a page changed nothing";
    EXPECT_TRUE(Page(2)->IsUnlocked());
    EXPECT_TRUE(At<CDiaryTab>("Diary.T")->GetVisibleFlag());
    EXPECT_FALSE(J()->GetVisibleFlag());

    // Outside any diary's scene the activate action finds none and warns.
    LogCapture log;
    const std::shared_ptr<CHierarchy> other = CHierarchy::Create(false);
    auto lone = std::dynamic_pointer_cast<CActivateDiaryButtonAction>(
        other->CreateObject("Lone", "CActivateDiaryButtonAction", nullptr));
    ASSERT_NE(lone, nullptr);
    EXPECT_FALSE(lone->DoFireAction());
    EXPECT_TRUE(log.Contains("CActivateDiaryButtonAction could not find diary!"));
    other->Finalize();

    auto activate = Make<CActivateDiaryButtonAction>("Activate", "CActivateDiaryButtonAction");
    SetText(*activate, "Activate", "0");
    EXPECT_TRUE(activate->DoFireAction());
    EXPECT_FALSE(Button()->AcceptsInput());
}

// The page-turn action at either end of its tab turns nothing and still
// answers true; between them it turns the way "Show next page" says.
TEST_F(DiaryTest, ThePageTurnActionAtEitherEndTurnsNothingAndAnswersTrue)
{
    for (const int i : {1, 2, 3})
        Content(i)->Unlock();
    ASSERT_EQ(J()->GetCurrentPage(), 2);
    auto turn = Make<CActionLogic>("Turn", "CChangeDiaryPageAction");
    ASSERT_NE(turn, nullptr);
    Refer(*turn, "Diary tab", J());
    SetText(*turn, "Show next page", "1");
    EXPECT_TRUE(turn->DoFireAction());
    EXPECT_EQ(J()->GetCurrentPage(), 2) << "already at the last page";

    SetText(*turn, "Show next page", "0");
    for (const int expected : {1, 0, 0})
    {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(turn->DoFireAction());
        EXPECT_EQ(J()->GetCurrentPage(), expected);
        Frames(17); // the page-flip scenario's 0.25 s and a frame
    }
}

// With two diaries in the scene the activate action warns once, takes the
// first one found and keeps it for later firings without a new search; once
// that diary is gone it searches again, and the other diary, without a
// button, gives it nothing to switch.
TEST_F(DiaryTest, TheActivateActionKeepsTheFirstOfTwoDiariesWhileItLives)
{
    const char* const twice = "CActivateDiaryButtonAction found more than one diary! Selecting first found...";
    const auto second = Make<CDiary>("Second", "CDiary", m_scene->GetRoot());
    ASSERT_NE(second, nullptr);
    auto activate = Make<CActivateDiaryButtonAction>("Activate", "CActivateDiaryButtonAction");
    ASSERT_NE(activate, nullptr);
    LogCapture log;
    SetText(*activate, "Activate", "0");
    EXPECT_TRUE(activate->DoFireAction());
    EXPECT_FALSE(Button()->AcceptsInput()) << "the first diary's button";
    EXPECT_EQ(log.Count(twice), 1u);
    SetText(*activate, "Activate", "1");
    EXPECT_TRUE(activate->DoFireAction());
    EXPECT_TRUE(Button()->AcceptsInput());
    EXPECT_EQ(log.Count(twice), 1u) << "the kept diary needs no new search";

    m_scene->DestroyObject(Diary());
    ASSERT_EQ(m_scene->FindObjectByPath("Diary"), nullptr);
    EXPECT_FALSE(activate->DoFireAction());
    EXPECT_EQ(log.Count(twice), 1u) << "one diary left";
    EXPECT_FALSE(log.Contains("CActivateDiaryButtonAction could not find diary!"));
}

// Loaded for editing, the diary keeps its stored visibility and stays
// uninitialised; still, being the diary loaded last, it is the one
// registered. A diary's "Diary button" edited to a button makes that button
// work this diary; hidden, a diary releases its button's lock, and without a
// button no lock.
TEST_F(DiaryTest, AnEditedDiaryIsLeftAsStoredIsRegisteredLastAndTellsAnEditedButton)
{
    auto inventory = std::make_shared<RecordingInventory>();
    SetInventoryService(inventory);
    const std::string xml = DiaryScene();
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto diary = std::dynamic_pointer_cast<CDiary>(editor->FindObjectByPath("Diary"));
    const auto button = std::dynamic_pointer_cast<CDiaryButton>(editor->FindObjectByPath("Button"));
    ASSERT_TRUE(diary && button);
    EXPECT_TRUE(diary->GetVisibleFlag());
    EXPECT_EQ(Text(*diary, "GameInitialized"), "0");
    EXPECT_EQ(CDiary::GetInstance(), diary) << "the diary loaded last";

    // A search of the scene would find "Diary" first.
    const auto second = std::dynamic_pointer_cast<CDiary>(editor->CreateObject("Second", "CDiary", editor->GetRoot()));
    const auto other =
        std::dynamic_pointer_cast<CDiaryButton>(editor->CreateObject("Other", "CDiaryButton", editor->GetRoot()));
    ASSERT_TRUE(second && other);
    second->SetVisible(false);
    EXPECT_TRUE(inventory->calls.empty()) << "no button, no lock to release";
    second->SetVisible(true);
    ASSERT_TRUE(second->FindProperty("Diary button", "")->SetValue(other->GetGUID()));
    EXPECT_EQ(second->GetDiaryButton(), other);
    EXPECT_EQ(other->GetDiary(), second);
    second->SetVisible(false);
    EXPECT_EQ(inventory->calls, (std::vector<std::string>{"unlock Other", "refresh"}));
}

// A tab keeps the diary it first found among its parents: moved under
// another diary it answers the first one while that lives, and none once it
// is gone (it does not seek again among its new parents).
TEST_F(DiaryTest, ATabThatOutlivesItsDiaryAnswersNoDiary)
{
    const std::shared_ptr<CDiaryTab> tab = J();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->GetDiary(), Diary());
    const auto other = std::dynamic_pointer_cast<CDiary>(m_scene->CreateObject("Other", "CDiary", m_scene->GetRoot()));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(m_scene->MoveObject(tab, other));
    EXPECT_EQ(tab->GetDiary(), Diary()) << "the diary found first, while it lives";
    m_scene->DestroyObject(Diary());
    ASSERT_EQ(m_scene->FindObjectByPath("Diary"), nullptr);
    EXPECT_EQ(tab->GetDiary(), nullptr);
}

// The objective-state condition reads the state of a real objective; a
// target that is gone or no objective leaves it undecided.
TEST_F(DiaryTest, TheObjectiveConditionReadsARealObjectivesState)
{
    auto objective = Make<CDiaryObjective>("Task", "CDiaryObjective");
    auto condition = Make<CObjectiveStateCondition>("Is", "CObjectiveStateCondition");
    ASSERT_TRUE(objective && condition);
    Refer(*condition, "Target", objective);
    for (const int state : {0, 1, 2})
        for (const int asked : {0, 1, 2})
        {
            SCOPED_TRACE(std::to_string(state) + " asked " + std::to_string(asked));
            objective->SetState(state);
            SetText(*condition, "Objective state", std::to_string(asked));
            EXPECT_EQ(condition->CheckCondition(), state == asked);
        }
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(objective->GetTextFontName("Title", 1, fonts, characters));
    EXPECT_EQ(fonts, (std::vector<std::string>{"DiaryObjectiveTitleActive_CE", "DiaryObjectiveTitleInactive_CE"}));

    SetText(*condition, "Objective state", "0");
    for (const std::shared_ptr<IHierarchyObject>& target : {std::shared_ptr<IHierarchyObject>(), m_scene->FindObjectByPath("Diary")})
        for (const bool reversed : {false, true})
        {
            SCOPED_TRACE(reversed ? "reversed" : "plain");
            Refer(*condition, "Target", target);
            condition->SetReversed(reversed);
            EXPECT_EQ(condition->CheckCondition(), reversed) << "undecided";
        }
}
} // namespace Tarvo::Test

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
namespace
{
// The demo's HUD and hall as the game loads them.
class DemoDiaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        // A null renderer, so that the widgets make their drawables.
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_log = std::make_unique<LogCapture>();
        for (const char* file : {"hud.kelmmap", "hall.kelmmap"})
        {
            std::ifstream in(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(bytes.empty()) << file;
            std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
            ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, file), true)) << file;
            m_scenes.push_back(scene);
        }
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        m_log.reset();
        if (const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    template <class T> static std::shared_ptr<T> ByGuid(const std::string& guid)
    {
        auto object = MakeReferenceFromGuid<T>(guid).lock();
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::unique_ptr<LogCapture> m_log;
};
} // namespace

// The hall's lamps and the whole gem write their pages into the Journal; the
// button's spark waits for the player; a click on the button shows the
// diary (read), the Close button hides it again.
TEST_F(DemoDiaryTest, TheLampsAndTheGemWriteTheJournalAndTheButtonOpensIt)
{
    const auto diary = ByGuid<CDiary>("4096:4:0:0:0:0:0:0:91:20:0");
    const auto journal = ByGuid<CDiaryTab>("4096:4:0:0:0:0:0:0:91:30:0");
    const auto button = ByGuid<CDiaryButton>("4096:4:0:0:0:0:0:0:91:1:0");
    ASSERT_TRUE(diary && journal && button);
    EXPECT_EQ(CDiary::GetInstance(), diary);
    EXPECT_FALSE(diary->GetVisibleFlag()) << "a new game starts with the diary closed";
    EXPECT_EQ(button->GetDiary(), diary);

    for (const char* write : {"4096:2:0:0:0:0:0:0:91:1:0", "4096:4:0:0:0:0:0:0:91:80:0"})
        ASSERT_TRUE(ByGuid<CActionLogic>(write)->DoFireAction()) << write;
    std::vector<std::string> order;
    for (const auto& page : journal->GetReadingOrder())
        order.push_back(page->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"Lamps Page", "Gem Page"}));
    EXPECT_TRUE(diary->HasUnreadContent());
    EXPECT_TRUE(button->IsNewContentWanted());

    button->Click(0, vec2{});
    EXPECT_TRUE(diary->IsFullyShown());
    EXPECT_FALSE(diary->HasUnreadContent());
    EXPECT_FALSE(button->IsNewContentWanted());
    ASSERT_TRUE(ByGuid<CActionLogic>("4096:4:0:0:0:0:0:0:91:58:0")->DoFireAction());
    EXPECT_FALSE(diary->IsShown());
    for (const std::string& line : m_log->Lines())
    {
        if (line.find(":E:") != std::string::npos || line.find(":W:") != std::string::npos)
        {
            EXPECT_EQ(line.find("iary"), std::string::npos) << line;
        }
    }
}
// The hall hands the diary its two tasks (once, however often it is
// entered); the lit lamps tick theirs off, which turns its title grey.
TEST_F(DemoDiaryTest, TheHallWritesTheTasksAndTheLampsTickTheirsOff)
{
    const auto tasks = ByGuid<CDiaryTab>("4096:4:0:0:0:0:0:0:91:100:0");
    const auto list = ByGuid<CDiaryPageGenerator>("4096:4:0:0:0:0:0:0:91:102:0");
    const auto lamps = ByGuid<CDiaryObjective>("4096:4:0:0:0:0:0:0:91:105:0");
    const auto chest = ByGuid<CDiaryObjective>("4096:4:0:0:0:0:0:0:91:106:0");
    ASSERT_TRUE(tasks && list && lamps && chest);
    EXPECT_EQ(tasks->GetPageGenerator(), list);
    for (int round = 0; round < 2; ++round)
        for (const char* unlock : {"4096:2:0:0:0:0:0:0:194:2:0", "4096:2:0:0:0:0:0:0:194:3:0"})
            ASSERT_TRUE(ByGuid<CActionLogic>(unlock)->DoFireAction()) << unlock;
    ASSERT_EQ(list->GetEntries().size(), 2u);
    EXPECT_EQ(lamps->GetState(), kObjectiveActive);
    EXPECT_EQ(chest->GetState(), kObjectiveActive);
    EXPECT_EQ(list->GetEntries()[0]->GetTitleText(), "DEMO_TASK_LAMPS");
    EXPECT_EQ(list->GetEntries()[1]->GetTitleText(), "DEMO_TASK_CHEST");
    const color open = list->GetEntries()[0]->GetTitleLabel()->GetColor();

    ASSERT_TRUE(ByGuid<CActionLogic>("4096:2:0:0:0:0:0:0:194:4:0")->DoFireAction());
    EXPECT_EQ(lamps->GetState(), kObjectiveCompleted);
    EXPECT_EQ(chest->GetState(), kObjectiveActive);
    const color done = list->GetEntries()[0]->GetTitleLabel()->GetColor();
    EXPECT_NE(done.r, open.r) << "the done style";
    EXPECT_EQ(list->GetEntries()[1]->GetTitleLabel()->GetColor().r, open.r);
    for (const std::string& line : m_log->Lines())
    {
        if (line.find(":E:") != std::string::npos || line.find(":W:") != std::string::npos)
        {
            EXPECT_EQ(line.find("iary"), std::string::npos) << line;
        }
    }
}

namespace
{
// A picture the player sees: shown, and either drawn without blending (which
// shows it whatever its alpha) or not fully transparent.
bool Drawn(const std::shared_ptr<IGfxImage2D>& image)
{
    return image && image->IsVisible() && (image->GetBlendMode() == AlphaBlend::None || image->GetColor().a > 0.01f);
}

// A shown frame around the button: a visible panel with a picture, reaching 1
// to 16 pixels beyond the button on every side.
bool Framed(const CButton& button, CDiary& diary)
{
    const vec2 at = button.GetGlobalPosition();
    const std::shared_ptr<IHierarchyObjectCollection> panels = diary.FindObjectsOfType(CPanel::GetStaticTypeInfo());
    for (int i = 0; panels && i < panels->GetCount(); ++i)
    {
        const auto panel = std::dynamic_pointer_cast<CPanel>(panels->GetObject(i));
        if (!panel || !panel->IsVisible() || !(panel->GetGlobalColor().a > 0.01f) || !Drawn(panel->GetImage()))
            continue;
        const vec2 p = panel->GetGlobalPosition();
        const float margins[4] = {at.x - p.x, at.y - p.y, p.x + panel->GetWidth() - (at.x + button.GetWidth()),
                                  p.y + panel->GetHeight() - (at.y + button.GetHeight())};
        if (std::all_of(std::begin(margins), std::end(margins), [](float m) { return m >= 1.0f && m <= 16.0f; }))
            return true;
    }
    return false;
}
} // namespace

// With the pointer over none of them, every tab button shows its up picture
// alone (no over or down picture drawn) and one is framed, the shown tab's,
// however the tab came to be shown: the diary opening on its Journal, a click
// on a tab button, new content showing its tab, closing and opening again.
TEST_F(DemoDiaryTest, OnlyTheShownTabsButtonLooksHighlighted)
{
    const auto diary = ByGuid<CDiary>("4096:4:0:0:0:0:0:0:91:20:0");
    const auto opener = ByGuid<CDiaryButton>("4096:4:0:0:0:0:0:0:91:1:0");
    ASSERT_TRUE(diary && opener);
    const struct
    {
        const char* name;
        std::shared_ptr<CDiaryTab> tab;
        std::shared_ptr<CButton> button;
    } tabs[] = {{"Journal", ByGuid<CDiaryTab>("4096:4:0:0:0:0:0:0:91:30:0"),
                 ByGuid<CButton>("4096:4:0:0:0:0:0:0:91:130:0")},
                {"Tasks", ByGuid<CDiaryTab>("4096:4:0:0:0:0:0:0:91:100:0"),
                 ByGuid<CButton>("4096:4:0:0:0:0:0:0:91:133:0")},
                {"Map", ByGuid<CDiaryTab>("4096:4:0:0:0:0:0:0:91:140:0"),
                 ByGuid<CButton>("4096:4:0:0:0:0:0:0:91:136:0")}};
    for (const auto& t : tabs)
        ASSERT_TRUE(t.tab && t.button) << t.name;
    const auto click = [&](int tab)
    { return [&, tab] { tabs[tab].button->Click(0, tabs[tab].button->GetGlobalPosition()); }; };
    const struct
    {
        const char* step;
        std::function<void()> act;
        int shown;
    } steps[] = {
        {"the diary opens", [&] { opener->Click(0, vec2{}); }, 0},
        {"Tasks clicked", click(1), 1},
        {"Map clicked", click(2), 2},
        {"Journal clicked", click(0), 0},
        {"Map clicked again", click(2), 2},
        {"the gem's page is written",
         [&] { ASSERT_TRUE(ByGuid<CActionLogic>("4096:4:0:0:0:0:0:0:91:80:0")->DoFireAction()); }, 0},
        {"Tasks clicked again", click(1), 1},
        {"closed and opened", [&] { opener->CloseDiary(); opener->OpenDiary(); }, 1},
    };
    const std::shared_ptr<IHierarchyObject> root = m_scenes[0]->GetRoot();
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        step.act();
        for (int frame = 0; frame < 4; ++frame)
        {
            root->Update(kFrame);
            std::static_pointer_cast<CHierarchyObject>(root)->UpdateDrawOrder();
        }
        ASSERT_TRUE(diary->IsFullyShown());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(tabs[i].tab->IsVisible(), i == step.shown) << tabs[i].name << " shown";
            EXPECT_TRUE(Drawn(tabs[i].button->GetStateImage(CButton::kUpImage))) << tabs[i].name;
            EXPECT_FALSE(Drawn(tabs[i].button->GetStateImage(CButton::kOverImage))) << tabs[i].name;
            EXPECT_FALSE(Drawn(tabs[i].button->GetStateImage(CButton::kDownImage))) << tabs[i].name;
            EXPECT_EQ(Framed(*tabs[i].button, *diary), i == step.shown) << tabs[i].name << " framed";
        }
    }
}
} // namespace Tarvo::Test
#endif
