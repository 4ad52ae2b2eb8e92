// The strategy guide in a running game with the demo's text font: a guide
// with a table of contents whose template page's content label holds
// exactly three one-line steps (its height is measured before the location
// is written) and two picture slots that share one pop-up; chapters A (7
// steps), B (2) and one of empty steps. A second guide without a table of
// contents lays out the picture steps "map", "well" and "tower", whose
// pictures and thumbnails exist as files.
#include "core/Gestures.h"
#include "core/Kelm.h"
#include "game/diary/StrategyGuide.h"
#include "game/zoom/ZoomContent.h"
#include "core/FontRegistry.h"
#include "input/GestureEvents.h"
#include "input/WidgetsInput.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "support/WindowedProject.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace StrategyGuideTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const char* const kGuideProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="guides" CLASSNAME="CProject" GUID="4854:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4854:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4854:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="library" CLASSNAME="CProject_Location" GUID="4854:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">library.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

std::string GuideGuid(int n)
{
    return "4854:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string GuideProp(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

std::string GuideObject(const std::string& name, const std::string& cls, int id, const std::string& schema,
                        const std::string& children = "")
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + cls + "\" GUID=\"" + GuideGuid(id) + "\"><SCHEMA>" +
           schema + "</SCHEMA>" + children + "</OBJECT>";
}

struct SGuideLayout
{
    float contentHeight = 0.0f;
    std::string contentAlign = "1";
};

// A guide at ids base..base+29: table of contents +5 (when withContents),
// back widget +4 (named by both guides),
// template +6 with its title +7, content +8 and slots +9, +10 (both opening
// the pop-up 90), then page label base+1 and widgets +2..+4.
std::string Guide(const std::string& name, int base, bool withContents, const SGuideLayout& layout,
                  const std::string& chapters)
{
    const auto id = [base](int n) { return GuideGuid(base + n); };
    const std::string label = GuideProp("Font Name", "Text24") + GuideProp("Width", "600");
    std::string schema = GuideProp("Width", "800") + GuideProp("Height", "600") +
                         GuideProp("Page Number Label", id(1)) + GuideProp("Prev Page Widget", id(2)) +
                         GuideProp("Next Page Widget", id(3)) + GuideProp("Template Page", id(6)) +
                         GuideProp("Back To Table Of Content Widget", id(4));
    if (withContents)
        schema += GuideProp("Table Of Contents Page", id(5));
    std::string children;
    if (withContents)
        children += GuideObject("Contents", "CStrategyGuidePage", base + 5, "");
    const auto slot = [&](const char* slotName, int n, const char* x)
    {
        return GuideObject(slotName, "CStrategyGuidePopupSwitcher", base + n,
                           GuideProp("Transformation.Position", std::string(x) + ":450") + GuideProp("Width", "100") +
                               GuideProp("Height", "100") + GuideProp("Target", GuideGuid(90)) +
                               GuideProp("Fade On Pick", "0"));
    };
    children += GuideObject(
        "Template", "CStrategyGuidePage", base + 6,
        GuideProp("Width", "800") + GuideProp("Height", "600") + GuideProp("Title Label", id(7)) +
            GuideProp("Content Label", id(8)) + GuideProp("Image Popup Switchers", id(9) + "|" + id(10)),
        GuideObject("Title", "CDynamicLabel", base + 7, label + GuideProp("Height", "40")) +
            GuideObject("Content", "CDynamicLabel", base + 8,
                        label + GuideProp("Height", std::to_string(layout.contentHeight)) +
                            GuideProp("Vertical Align", layout.contentAlign)) +
            slot("Slot0", 9, "0") + slot("Slot1", 10, "200"));
    // The page number and the navigation after the pages: above them.
    children += GuideObject("Number", "CDynamicLabel", base + 1, label + GuideProp("Height", "40"));
    children += GuideObject("Prev", "CWidget", base + 2, GuideProp("Visible", "0"));
    children += GuideObject("Next", "CWidget", base + 3, GuideProp("Visible", "0"));
    children += GuideObject("Back", "CWidget", base + 4, GuideProp("Visible", "0"));
    return GuideObject(name, "CStrategyGuide", base, schema, children + chapters);
}

std::string Chapter(const std::string& name, int id, const std::string& title, const std::string& steps)
{
    return GuideObject(name, "CStrategyGuideChapter", id,
                       GuideProp("Chapter Title", title) + GuideProp("Chapter Steps", steps));
}

std::string Library(const SGuideLayout& layout)
{
    const std::string chapters = Chapter("A", 50, "TA", "A1|A2|A3|A4|A5|A6|A7") +
                                 Chapter("Empty", 51, "TE", "BLANK1|BLANK2") + Chapter("B", 52, "TB", "B1|B2");
    const std::string show = GuideObject("ShowB", "CShowStrategyGuideChapterAction", 60,
                                         GuideProp("Target", GuideGuid(100)) + GuideProp("Chapter", GuideGuid(52)));
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Library" CLASSNAME="CHierarchyRoot" GUID=")" +
           GuideGuid(1) + R"(">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID=")" +
           GuideGuid(2) + "\">" + Guide("Guide", 100, true, layout, chapters) +
           Guide("Pictures", 200, false, layout, Chapter("P", 250, "TP", "map|well|tower")) +
           GuideObject("PopUp", "CZoomContent", 90, GuideProp("Visible", "0")) + show + R"(
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

class StrategyGuideTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path demo = fs::path(TARVO_DEMO_DIR) / "Game";
        const fs::path game = m_dir.Path() / "Game";
        fs::create_directories(game);
        fs::copy_file(demo / "DejaVuSans.ttf", game / "DejaVuSans.ttf");
        for (const char* picture : {"map", "well", "tower"})
            for (const char* suffix : {".png", "_thumb.png"})
                fs::copy_file(demo / "bell.png", game / (std::string(picture) + suffix));
        Write("Game/guides.kelmproject", kGuideProject);
    }
    // The location is written before the start (the file system lists the
    // files it finds then); once the font is there the content labels are
    // made exactly three lines high and both guides are entered again.
    void Start(const std::string& align = "1")
    {
        Write("Game/library.kelmmap", Library({400.0f, align}));
        StartWindowedProject("guides.kelmproject", "library", 1);
        ASSERT_NE(m_scene, nullptr);
        SetDictionary(false);
        const auto probe = std::dynamic_pointer_cast<CDynamicLabel>(m_scene->CreateObject("Probe", "CDynamicLabel", nullptr));
        ASSERT_NE(probe, nullptr);
        probe->SetFontName("Text24");
        probe->SetWidth(600.0f);
        probe->SetVerticalAlign(1);
        probe->SetText("Step one\\nStep two\\nStep three");
        ASSERT_EQ(probe->GetLineCount(), 3u);
        const float threeLines = probe->GetLineBottom(2);
        for (const char* guide : {"Guide", "Pictures"})
        {
            At<CDynamicLabel>(std::string(guide) + ".Template.Content")->SetHeight(threeLines);
            At<CStrategyGuide>(guide)->LeaveLocation();
            At<CStrategyGuide>(guide)->EnterLocation();
        }
        Frames(1);
    }
    // The font, known to the core before the project loads.
    void BeforeProjectLoads(IKelm* core) override
    {
        SFontDesc font;
        font.source = "DejaVuSans.ttf";
        font.size = 24;
        font.genSize = 24;
        font.dynamic = true;
        ASSERT_TRUE(core->AddFont("Text24", font));
    }
    static void SetDictionary(bool second)
    {
        LocaleDictionary words = {{"TA", "Alpha"}, {"TB", "Beta"}, {"TE", "Nothing"}, {"BLANK1", ""}, {"BLANK2", ""}};
        for (int i = 1; i <= 7; ++i)
            words["A" + std::to_string(i)] = second ? "Two\\nlines" : "Step a" + std::to_string(i);
        words["B1"] = "Step b1";
        words["B2"] = "Step b2";
        CKelm::Kelm()->GetLocaleSystem()->GetLocaleEditor()->SetDictionary(words);
    }
    template <class T> std::shared_ptr<T> At(const std::string& path) const
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    std::shared_ptr<CStrategyGuide> TheGuide() const { return At<CStrategyGuide>("Guide"); }
    std::string Number() const { return At<CDynamicLabel>("Guide.Number")->GetText(); }
    // A touch recognized as a flick of that velocity at the point.
    void Flick(const vec2& at, const vec2& velocity)
    {
        const std::shared_ptr<IWidgetsInputManager> manager = Input()->GetWidgetsInputManager();
        ASSERT_NE(manager, nullptr);
        const int32_t touch = manager->BeginTouchSequence(at, false);
        SFlickGestureEventInfo flick;
        flick.state = EGestureState::Recognized;
        flick.position = at;
        flick.velocity = velocity;
        manager->OnGestureRecognized(touch, flick);
        manager->ReleaseSequence(touch);
    }

};

// Three one-line steps to a page: TOC, A (3), A (3), A (1), B (2); the
// empty chapter gets no page and points at B's first page. Turning to 1, 2
// and 3 uses the copy, the template, the copy; the show-chapter action for
// B shows page 4 with the back widget fading in; a second entry lays out
// the same pages again.
TEST_F(StrategyGuideTest, StepsArePackedWhileTheyFitAndPagesAlternateBetweenTwoInstances)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = TheGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(m_log->Count("SG generated 5 pages"), 1u);
    const std::vector<SStrategyGuidePage>& pages = guide->GetPages();
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_FALSE(pages[0].contentPage);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Alpha", "Step a1\\nStep a2\\nStep a3"},
        {"Alpha", "Step a4\\nStep a5\\nStep a6"},
        {"Alpha", "Step a7"},
        {"Beta", "Step b1\\nStep b2"}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(pages[i + 1].title, expected[i].first) << i;
        EXPECT_EQ(pages[i + 1].text, expected[i].second) << i;
    }
    EXPECT_EQ(guide->GetChapterFirstPages(), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(Number(), "1 / 5");
    EXPECT_TRUE(At<CStrategyGuidePage>("Guide.Contents")->GetVisibleFlag());
    EXPECT_TRUE(At<CWidget>("Guide.Next")->GetVisibleFlag());
    EXPECT_FALSE(At<CWidget>("Guide.Back")->GetVisibleFlag());
    EXPECT_EQ(At<CDynamicLabel>("Guide.Template.Content")->GetText(), "") << "emptied after measuring";

    const std::shared_ptr<CStrategyGuidePage> templatePage = guide->GetInstance(0);
    const std::shared_ptr<CStrategyGuidePage> copy = guide->GetInstance(1);
    ASSERT_TRUE(templatePage && copy && templatePage != copy);
    for (const auto& [page, instance] : {std::pair{1, copy}, std::pair{2, templatePage}, std::pair{3, copy}})
    {
        ASSERT_TRUE(guide->ShowNextPage());
        EXPECT_EQ(guide->GetCurrentPage(), page);
        EXPECT_EQ(guide->GetCurrentPageInstance(), instance) << page;
    }
    EXPECT_EQ(Number(), "4 / 5");
    Frames(16);
    EXPECT_FALSE(templatePage->GetVisibleFlag()) << "faded out";
    EXPECT_TRUE(copy->GetVisibleFlag());

    At<CActionLogic>("ShowB")->FireAction();
    EXPECT_EQ(guide->GetCurrentPage(), 4);
    EXPECT_EQ(Number(), "5 / 5");
    Frames(16);
    EXPECT_TRUE(At<CWidget>("Guide.Back")->GetVisibleFlag());
    EXPECT_FALSE(At<CWidget>("Guide.Next")->GetVisibleFlag()) << "the last page";
    EXPECT_FALSE(guide->ShowNextPage());

    guide->LeaveLocation();
    guide->EnterLocation();
    EXPECT_EQ(m_log->Count("SG generated 5 pages"), 2u);
    EXPECT_EQ(guide->GetChapterFirstPages(), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(guide->GetCurrentPage(), 4) << "the same page again";
    EXPECT_EQ(guide->GetInstance(1), copy) << "one copy per guide";
}

// The navigation widgets come after the pages in the author's tree; the page
// copy the guide makes must not end up above them, or a click on "Next"
// over a page shown by the copy would land on the page.
TEST_F(StrategyGuideTest, TheNavigationStaysAboveBothPageInstancesForClicks)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = TheGuide();
    const std::shared_ptr<CWidget> next = At<CWidget>("Guide.Next");
    ASSERT_TRUE(guide && next);
    At<CWidget>("Pictures")->SetVisible(false); // the second guide lies over the first
    next->SetPosition(vec2(650.0f, 520.0f));
    next->SetWidth(100.0f);
    next->SetHeight(50.0f);
    const vec2 onNext(700.0f, 545.0f);
    for (const std::shared_ptr<CStrategyGuidePage>& instance : {guide->GetInstance(1), guide->GetInstance(0)})
    {
        ASSERT_TRUE(guide->ShowNextPage());
        Frames(16);
        ASSERT_EQ(guide->GetCurrentPageInstance(), instance);
        ASSERT_TRUE(instance->GetVisibleFlag());
        const std::shared_ptr<IHierarchyObject> picked = m_scene->PickObjectAtPoint(onNext, false);
        EXPECT_EQ(picked, next) << "page " << guide->GetCurrentPage() << ": "
                                << (picked ? picked->GetFullName() : std::string("nothing"));
    }
}

// Two picture slots: "map" and "well" share the first page, "tower" opens
// the next; each slot opens the shared pop-up with its own picture; the
// resource list names each thumbnail, then its picture.
TEST_F(StrategyGuideTest, PictureStepsFillTheSlotsAndEachSlotOpensItsOwnPicture)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = At<CStrategyGuide>("Pictures");
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->GetPages().size(), 2u);
    EXPECT_EQ(guide->GetPictures(), (std::vector<std::string>{"map.png", "well.png", "tower.png"}));
    EXPECT_EQ(guide->GetPages()[0].firstPicture, 0);
    EXPECT_EQ(guide->GetPages()[0].endPicture, 2);
    EXPECT_EQ(guide->GetPages()[1].firstPicture, 2);
    EXPECT_EQ(guide->GetPages()[1].endPicture, 3);

    const std::shared_ptr<CStrategyGuidePage> shown = guide->GetCurrentPageInstance();
    ASSERT_NE(shown, nullptr);
    const auto slot = [&](int i)
    {
        for (const std::shared_ptr<CHierarchyObject>& child : shown->GetChildren())
            if (child->GetName() == "Slot" + std::to_string(i))
                return std::dynamic_pointer_cast<CStrategyGuidePopupSwitcher>(child);
        return std::shared_ptr<CStrategyGuidePopupSwitcher>();
    };
    ASSERT_TRUE(slot(0) && slot(1));
    EXPECT_EQ(slot(0)->GetTextureName(), "map_thumb.png");
    EXPECT_EQ(slot(1)->GetTextureName(), "well_thumb.png");
    EXPECT_TRUE(slot(1)->GetVisibleFlag());
    const std::shared_ptr<CZoomContent> popUp = At<CZoomContent>("PopUp");
    slot(1)->OpenZoom();
    EXPECT_EQ(popUp->GetTextureName(), "well.png");
    slot(0)->OpenZoom();
    EXPECT_EQ(popUp->GetTextureName(), "map.png");

    ASSERT_TRUE(guide->ShowNextPage());
    const std::shared_ptr<CStrategyGuidePage> second = guide->GetCurrentPageInstance();
    ASSERT_NE(second, shown);
    for (const std::shared_ptr<CHierarchyObject>& child : second->GetChildren())
    {
        const auto switcher = std::dynamic_pointer_cast<CStrategyGuidePopupSwitcher>(child);
        if (switcher && child->GetName() == "Slot0")
        {
            EXPECT_EQ(switcher->GetPopupTextureName(), "tower.png");
        }
        if (switcher && child->GetName() == "Slot1")
        {
            EXPECT_FALSE(switcher->GetVisibleFlag()) << "no third picture for it";
        }
    }

    std::vector<std::string> strings;
    guide->CollectStrings(strings);
    EXPECT_EQ(strings, (std::vector<std::string>{"map_thumb.png", "map.png", "well_thumb.png", "well.png",
                                                 "tower_thumb.png", "tower.png"}));
    std::string thumbnail;
    ASSERT_TRUE(CStrategyGuide::GetThumbnailName("map.png", thumbnail));
    EXPECT_EQ(CSGPopupSwitcher::PopupTextureFromThumbnail(thumbnail), "map.png");
    EXPECT_FALSE(CStrategyGuide::GetThumbnailName("", thumbnail));
}

// Flicks at the gesture layer: to the left the next page, to the right the
// previous one, vertically nothing. A second dictionary gives its own
// pagination at the next entry.
TEST_F(StrategyGuideTest, FlicksTurnPagesAndANewLanguageLaysOutAgainOnEntry)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = TheGuide();
    EXPECT_TRUE(guide->IsFlickListenerRegistered());
    const vec2 middle(400.0f, 300.0f);
    Flick(middle, vec2(-900.0f, 40.0f));
    EXPECT_EQ(guide->GetCurrentPage(), 1);
    Flick(middle, vec2(0.0f, 900.0f));
    EXPECT_EQ(guide->GetCurrentPage(), 1) << "vertical";
    Flick(middle, vec2(900.0f, -40.0f));
    EXPECT_EQ(guide->GetCurrentPage(), 0);

    SetDictionary(true);
    guide->LeaveLocation();
    EXPECT_FALSE(guide->IsFlickListenerRegistered());
    guide->EnterLocation();
    Frames(1);
    EXPECT_TRUE(guide->IsFlickListenerRegistered());
    // Two-line steps: one to a page.
    ASSERT_EQ(guide->GetPages().size(), 1u + 7u + 1u);
    EXPECT_EQ(guide->GetPages()[1].text, "Two\\nlines");
    EXPECT_EQ(guide->GetChapterFirstPages(), (std::vector<int>{1, 8, 8}));
}

// A flick turns a page only for the guide itself: with input, visible and
// enabled, a flick concerning no object, over the guide, and mainly
// horizontal.
TEST_F(StrategyGuideTest, OnlyAHorizontalFlickOverTheGuideItselfTurnsAPage)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = TheGuide();
    ASSERT_NE(guide, nullptr);
    const std::shared_ptr<CHierarchyObject> next = At<CWidget>("Guide.Next");
    const vec2 middle(400.0f, 300.0f);
    const struct
    {
        const char* what;
        std::shared_ptr<CHierarchyObject> object;
        int32_t kind;
        vec2 position, flick;
        bool noInput, disabled, hidden;
        int page;
    } cases[] = {
        {"to the left", nullptr, EGestureType::Flick, middle, vec2(-900.0f, 40.0f), false, false, false, 3},
        {"to the right", nullptr, EGestureType::Flick, middle, vec2(900.0f, 40.0f), false, false, false, 1},
        {"zero", nullptr, EGestureType::Flick, middle, vec2(0.0f, 0.0f), false, false, false, 2},
        {"upwards", nullptr, EGestureType::Flick, middle, vec2(40.0f, -900.0f), false, false, false, 2},
        {"on a widget", next, EGestureType::Flick, middle, vec2(-900.0f, 0.0f), false, false, false, 2},
        {"a drag", nullptr, EGestureType::Drag, middle, vec2(-900.0f, 0.0f), false, false, false, 2},
        {"beside the guide", nullptr, EGestureType::Flick, vec2(900.0f, 300.0f), vec2(-900.0f, 0.0f), false, false,
         false, 2},
        {"no input", nullptr, EGestureType::Flick, middle, vec2(-900.0f, 0.0f), true, false, false, 2},
        {"disabled", nullptr, EGestureType::Flick, middle, vec2(-900.0f, 0.0f), false, true, false, 2},
        {"hidden", nullptr, EGestureType::Flick, middle, vec2(-900.0f, 0.0f), false, false, true, 2},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(guide->ShowPage(2, true)) << c.what;
        guide->SetNoInput(c.noInput);
        guide->SetEnabled(!c.disabled);
        guide->SetVisible(!c.hidden);
        SGestureInfo gesture;
        gesture.kind = c.kind;
        gesture.position = c.position;
        gesture.flick = c.flick;
        guide->GlobalInputOnGesture(c.object, gesture);
        EXPECT_EQ(guide->GetCurrentPage(), c.page) << c.what;
        guide->SetNoInput(false);
        guide->SetEnabled(true);
        guide->SetVisible(true);
    }
}

TEST_F(StrategyGuideTest, AGuideWithoutFlicksRegistersNoListener)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = At<CStrategyGuide>("Pictures");
    guide->FindProperty("Use Flick Gesture", "")->SetValue(false);
    guide->LeaveLocation();
    guide->EnterLocation();
    Frames(2);
    EXPECT_FALSE(guide->IsFlickListenerRegistered());
}

// Instant page changes hide and show the pages and set the navigation at
// once, no frame passing: with a table of contents page 0 shows only "Next",
// every content page shows "Back", the last page no "Next"; "Prev" on page 0
// and "Next" on the last page change nothing. Pages 1, 2, 3 and back to 2
// alternate the two instances whatever the direction.
TEST_F(StrategyGuideTest, InstantPagesSetTheNavigationAtOncePageByPage)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = TheGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->GetPages().size(), 5u);
    const std::shared_ptr<CWidget> prev = At<CWidget>("Guide.Prev");
    const std::shared_ptr<CWidget> next = At<CWidget>("Guide.Next");
    const std::shared_ptr<CWidget> back = At<CWidget>("Guide.Back");
    ASSERT_TRUE(prev && next && back);
    EXPECT_TRUE(next->FindTrigger("OnClick") && next->FindTrigger("OnClick")->IsConnectedTo(guide, "OnNextWidgetClick"));
    EXPECT_TRUE(prev->FindTrigger("OnClick") && prev->FindTrigger("OnClick")->IsConnectedTo(guide, "OnPrevWidgetClick"));
    EXPECT_TRUE(back->FindTrigger("OnClick") &&
                back->FindTrigger("OnClick")->IsConnectedTo(guide, "OnBackToTableWidgetClick"));
    const struct
    {
        unsigned page;
        bool prev, next, back;
        const char* number;
    } rows[] = {{3, true, true, true, "4 / 5"},
                {0, false, true, false, "1 / 5"},
                {1, true, true, true, "2 / 5"},
                {4, true, false, true, "5 / 5"},
                {2, true, true, true, "3 / 5"}};
    // From the freshly built guide on its table of contents: the copy, the
    // template, the copy, and back on page 2 the template again.
    ASSERT_EQ(guide->GetCurrentPage(), 0);
    const std::shared_ptr<CStrategyGuidePage> templatePage = guide->GetInstance(0);
    const std::shared_ptr<CStrategyGuidePage> copy = guide->GetInstance(1);
    std::vector<std::shared_ptr<CStrategyGuidePage>> used;
    for (const unsigned page : {1u, 2u, 3u, 2u})
    {
        ASSERT_TRUE(guide->ShowPage(page, false));
        used.push_back(guide->GetCurrentPageInstance());
    }
    EXPECT_EQ(used, (std::vector<std::shared_ptr<CStrategyGuidePage>>{copy, templatePage, copy, templatePage}));
    std::shared_ptr<CStrategyGuidePage> before = guide->GetCurrentPageInstance();
    for (const auto& row : rows)
    {
        ASSERT_TRUE(guide->ShowPage(row.page, true)) << row.page;
        const std::shared_ptr<CStrategyGuidePage> shown = guide->GetCurrentPageInstance();
        ASSERT_NE(shown, nullptr) << row.page;
        EXPECT_TRUE(shown->GetVisibleFlag()) << row.page;
        if (before && before != shown)
        {
            EXPECT_FALSE(before->GetVisibleFlag()) << row.page;
        }
        EXPECT_EQ(prev->GetVisibleFlag(), row.prev) << row.page;
        EXPECT_EQ(next->GetVisibleFlag(), row.next) << row.page;
        EXPECT_EQ(back->GetVisibleFlag(), row.back) << row.page;
        EXPECT_EQ(Number(), row.number) << row.page;
        before = shown;
    }
    EXPECT_FALSE(guide->ShowPage(5, true));
    EXPECT_EQ(guide->GetCurrentPage(), 2) << "an index past the pages changes nothing";

    ASSERT_TRUE(guide->ShowTableOfContents(true));
    EXPECT_EQ(guide->GetCurrentPageInstance(), At<CStrategyGuidePage>("Guide.Contents"));
    EXPECT_FALSE(guide->ShowPrevPage());
    EXPECT_EQ(guide->GetCurrentPage(), 0);
    ASSERT_TRUE(guide->ShowPage(4, true));
    EXPECT_FALSE(guide->ShowNextPage());
    EXPECT_EQ(guide->GetCurrentPage(), 4);
    EXPECT_FALSE(guide->ShowChapter(3, true)) << "three chapters";

}

// Without a table of contents page 0 is the first content page and the back
// widget never shows; without the total the label is the number alone.
TEST_F(StrategyGuideTest, WithoutContentsTheBackWidgetNeverShowsAndTheTotalCanBeLeftOut)
{
    Start();
    const std::shared_ptr<CStrategyGuide> guide = At<CStrategyGuide>("Pictures");
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->GetPages().size(), 2u);
    EXPECT_TRUE(guide->GetPages()[0].contentPage);
    EXPECT_FALSE(guide->ShowTableOfContents(true));
    ASSERT_TRUE(guide->FindProperty("Display Total Page Count", "")->SetValue(false));
    for (const unsigned page : {0u, 1u, 0u})
    {
        ASSERT_TRUE(guide->ShowPage(page, true));
        EXPECT_FALSE(At<CWidget>("Pictures.Back")->GetVisibleFlag()) << page;
        EXPECT_EQ(At<CDynamicLabel>("Pictures.Number")->GetText(), std::to_string(page + 1));
    }
}

// Loaded for editing, the guide connects none of its widgets and registers
// for no flicks, however it is shown and updated.
TEST_F(StrategyGuideTest, AGuideInADataOnlyHierarchyConnectsNothingAndListensForNoFlicks)
{
    const std::string text = Library({400.0f, "1"});
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Start();
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto guide = std::dynamic_pointer_cast<CStrategyGuide>(editor->FindObjectByPath("Screen.Guide"));
    const auto next = std::dynamic_pointer_cast<CWidget>(editor->FindObjectByPath("Screen.Guide.Next"));
    ASSERT_TRUE(guide && next);
    const std::shared_ptr<CTrigger> click = next->FindTrigger("OnClick");
    EXPECT_FALSE(click && click->IsConnectedTo(guide, "OnNextWidgetClick"));
    guide->Hide();
    guide->Show();
    guide->Update(0.1f);
    guide->UpdateVisibility();
    guide->Update(0.1f);
    EXPECT_FALSE(guide->IsFlickListenerRegistered());
    EXPECT_TRUE(TheGuide()->IsFlickListenerRegistered()) << "the played guide does";
}

// A content label without a vertical alignment cannot measure: every
// candidate is refused with an error naming the page, one step a page.
TEST_F(StrategyGuideTest, AContentLabelWithoutAlignmentGivesOneStepAPage)
{
    Start("0");
    EXPECT_TRUE(m_log->Contains("Content Label in StrategyGuidePage have unsupported Vertical Align! "));
    EXPECT_EQ(TheGuide()->GetPages().size(), 1u + 7u + 2u);
    EXPECT_TRUE(At<CStrategyGuidePage>("Guide.Template")->CheckIfTextFits(""));
}
} // namespace
} // namespace StrategyGuideTests
