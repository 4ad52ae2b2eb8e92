// Paged panels stepped in frames of 1/64 s: a container loaded from content
// with three pages, a common page, buttons and a page-number label; the fade
// of the buttons at either end; requests that name no page or the current
// page; the set-up that runs once and never in an editing document; the
// label's text rules and the page actions' search for their container.
#include "core/Kelm.h"
#include "game/ClassTables.h"
#include "game/dialogs/PageActions.h"
#include "game/dialogs/PageContainer.h"
#include "game/dialogs/PageNumberLabel.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/VisibleObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
// Notes "new page" in the journal when the container's "OnShowNewPage"
// reaches its function "NoteNewPage".
class CPageTestWatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CPageTestWatcher, CHierarchyObject)

public:
    void NoteNewPage();
};

// Notes "action <name>" when fired; true.
class CPageTestRecordAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPageTestRecordAction, CActionLogic)

public:
    bool DoFireAction() override;
};
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> g_journal;
int g_frame = 0;

void Note(const std::string& what)
{
    g_journal.push_back(what + "@" + std::to_string(g_frame));
}
} // namespace
} // namespace Tarvo::Test

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPageTestWatcher, 0)
TARVO_IMPLEMENT_CLASS(CPageTestRecordAction, 0)

bool CPageTestWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteNewPage", &CPageTestWatcher::NoteNewPage, 0));
    return true;
}

void CPageTestWatcher::NoteNewPage()
{
    Test::Note("new page");
}

bool CPageTestRecordAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CPageTestRecordAction::DoFireAction()
{
    Test::Note("action " + GetName());
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
constexpr float kPageContainerStep = 1.0f / 64.0f;

// The frames in which the journal noted exactly what.
std::vector<int> FramesOf(const std::string& what)
{
    std::vector<int> frames;
    for (const std::string& entry : g_journal)
    {
        const size_t at = entry.rfind('@');
        if (at == what.size() && entry.compare(0, at, what) == 0)
            frames.push_back(std::stoi(entry.substr(at + 1)));
    }
    return frames;
}

class PageContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CPageTestWatcher::GetStaticTypeInfo();
            CPageTestRecordAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        g_journal.clear();
        g_frame = 0;
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : {m_scene, m_editor})
            if (scene && scene->IsAlive())
                scene->Finalize();
        m_scene.reset();
        m_editor.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ++g_frame;
            m_scene->Update(kPageContainerStep);
        }
    }

    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                            const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>((scene ? scene : m_scene)->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    static void Refer(CRttiClass& object, const std::string& field, const IHierarchyObject& target)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(target.GetGUID())) << field;
    }

    // A container of that many pages (CPage), optionally a common page, with
    // next and previous buttons outside it and a watcher of its new pages;
    // not yet set up.
    struct Paged
    {
        std::shared_ptr<CPageContainer> container;
        std::vector<std::shared_ptr<CWidget>> pages;
        std::shared_ptr<CWidget> common, next, prev;
    };
    Paged MakePaged(int pageCount, bool commonPage, const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        Paged paged;
        paged.container = Make<CPageContainer>("Pages", "CPageContainer", nullptr, scene);
        if (!paged.container)
            return paged;
        for (int i = 1; i <= pageCount; ++i)
            paged.pages.push_back(Make<CWidget>("P" + std::to_string(i), "CPage", paged.container, scene));
        if (commonPage)
        {
            paged.common = Make<CWidget>("Common", "CPanel", paged.container, scene);
            EXPECT_TRUE(paged.container->FindProperty("Has Common Page", "")->SetValue(true));
        }
        paged.next = Make<CWidget>("Next", "CWidget", nullptr, scene);
        paged.prev = Make<CWidget>("Prev", "CWidget", nullptr, scene);
        Refer(*paged.container, "Next Page Button", *paged.next);
        Refer(*paged.container, "Prev Page Button", *paged.prev);
        auto watcher = Make("Watcher", "CPageTestWatcher", nullptr, scene);
        EXPECT_TRUE(paged.container->ConnectTriggerTo("OnShowNewPage", watcher, "NoteNewPage"));
        return paged;
    }

    // The visibility of the pages, in order.
    static std::vector<bool> Visibility(const Paged& paged)
    {
        std::vector<bool> visible;
        for (const std::shared_ptr<CWidget>& page : paged.pages)
            visible.push_back(page->GetVisibleFlag());
        return visible;
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHierarchy> m_editor;
};

// Three pages and a common page holding both buttons, the label and a next
// action (whose container field is empty); page 2 runs a recording action
// when it has faded in.
const char* const kHelpContent = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4200:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Help" CLASSNAME="CPageContainer" GUID="4200:1:1:1:1:1:1:1:1:1:2">
      <SCHEMA>
        <PROPERTY NAME="Next Page Button">4200:1:1:1:1:1:1:1:1:1:7</PROPERTY>
        <PROPERTY NAME="Prev Page Button">4200:1:1:1:1:1:1:1:1:1:8</PROPERTY>
        <PROPERTY NAME="Has Common Page">1</PROPERTY>
      </SCHEMA>
      <OBJECT NAME="P1" CLASSNAME="CPage" GUID="4200:1:1:1:1:1:1:1:1:1:3"/>
      <OBJECT NAME="P2" CLASSNAME="CPage" GUID="4200:1:1:1:1:1:1:1:1:1:4">
        <OBJECT NAME="OnShow_Record" CLASSNAME="CPageTestRecordAction" GUID="4200:1:1:1:1:1:1:1:1:1:5"/>
      </OBJECT>
      <OBJECT NAME="P3" CLASSNAME="CPage" GUID="4200:1:1:1:1:1:1:1:1:1:6"/>
      <OBJECT NAME="Common" CLASSNAME="CPanel" GUID="4200:1:1:1:1:1:1:1:1:1:9">
        <OBJECT NAME="Next" CLASSNAME="CWidget" GUID="4200:1:1:1:1:1:1:1:1:1:7"/>
        <OBJECT NAME="Prev" CLASSNAME="CWidget" GUID="4200:1:1:1:1:1:1:1:1:1:8"/>
        <OBJECT NAME="Label" CLASSNAME="CPageNumberLabel" GUID="4200:1:1:1:1:1:1:1:1:1:10">
          <SCHEMA>
            <PROPERTY NAME="Display Page Count">1</PROPERTY>
          </SCHEMA>
        </OBJECT>
        <OBJECT NAME="GoNext" CLASSNAME="CShowNextPageAction" GUID="4200:1:1:1:1:1:1:1:1:1:11"/>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Watcher" CLASSNAME="CPageTestWatcher" GUID="4200:1:1:1:1:1:1:1:1:1:12"/>
  </OBJECT>
</HIERARCHY>)xml";

TEST_F(PageContainerTest, EachClassRegistersItsFieldsInOrder)
{
    ExpectOwnFieldKeys("CPageContainer", {"Next Page Button", "Prev Page Button", "Has Common Page"});
    ExpectOwnFieldKeys("CPageNumberLabel", {"Page Container", "Display Page Count", "Divider string"});
    ExpectOwnFieldKeys("CPageContainerAction", {"Page Container"});
    ExpectOwnFieldKeys("CShowPageAction", {"Page Numebr"});
}

TEST_F(PageContainerTest, ALoadedHelpPanelCrossFadesToPage2AndItsLabelFollowsAfterTheFade)
{
    const std::string content = kHelpContent;
    std::vector<uint8_t> bytes(content.begin(), content.end());
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "content"), true));
    const auto find = [&](const std::string& path)
    { return std::dynamic_pointer_cast<CWidget>(m_scene->FindObjectByPath(path)); };
    auto help = std::dynamic_pointer_cast<CPageContainer>(m_scene->FindObjectByPath("Scene.Help"));
    auto label = std::dynamic_pointer_cast<CPageNumberLabel>(m_scene->FindObjectByPath("Scene.Help.Common.Label"));
    auto goNext = std::dynamic_pointer_cast<CActionLogic>(m_scene->FindObjectByPath("Scene.Help.Common.GoNext"));
    auto p1 = find("Scene.Help.P1"), p2 = find("Scene.Help.P2"), p3 = find("Scene.Help.P3");
    auto common = find("Scene.Help.Common"), next = find("Scene.Help.Common.Next"),
         prev = find("Scene.Help.Common.Prev");
    auto watcher = m_scene->FindObjectByPath("Scene.Watcher");
    ASSERT_TRUE(help && label && goNext && p1 && p2 && p3 && common && next && prev && watcher);
    ASSERT_TRUE(help->ConnectTriggerTo("OnShowNewPage", watcher, "NoteNewPage"));

    EXPECT_TRUE(help->IsSetUp());
    EXPECT_EQ(help->GetPageCount(), 3u) << "the common page is no page";
    EXPECT_EQ(help->GetCurrentPage(), 1u);
    EXPECT_EQ(label->GetText(), "1 / 3");
    EXPECT_TRUE(p1->GetVisibleFlag() && p1->IsEnabled());
    EXPECT_FALSE(p2->GetVisibleFlag() || p3->GetVisibleFlag());
    EXPECT_TRUE(common->GetVisibleFlag());
    EXPECT_TRUE(next->GetVisibleFlag());
    EXPECT_FALSE(prev->GetVisibleFlag());

    EXPECT_TRUE(goNext->FireAction()) << "the action finds the container it is inside";
    EXPECT_TRUE(p1->IsFading() && p2->IsFading() && prev->IsFading());
    EXPECT_FALSE(next->IsFading()) << "a visible next button is left alone on a middle page";
    Step(7);
    EXPECT_EQ(help->GetCurrentPage(), 1u) << "the old page counts until it has faded out";
    EXPECT_EQ(label->GetText(), "1 / 3");
    EXPECT_GT(p2->GetColor().a, 0.8f);
    EXPECT_LT(p2->GetColor().a, 1.0f) << "page 2 fades in from transparent";
    EXPECT_THAT(g_journal, IsEmpty());
    Step(1);
    EXPECT_EQ(help->GetCurrentPage(), 2u);
    EXPECT_EQ(label->GetText(), "2 / 3");
    EXPECT_THAT(FramesOf("new page"), ElementsAre(8, 8)) << "old page faded out, new page faded in";
    EXPECT_THAT(FramesOf("action OnShow_Record"), ElementsAre(8)) << "page 2's OnShow after its fade";
    EXPECT_FALSE(p1->GetVisibleFlag());
    EXPECT_TRUE(p2->GetVisibleFlag() && common->GetVisibleFlag() && prev->GetVisibleFlag() &&
                next->GetVisibleFlag());
    EXPECT_EQ(p2->GetColor().a, 1.0f);
    Step(32);
    EXPECT_EQ(g_journal.size(), 3u) << "nothing fires once the switch is over";

    // Back to page 1: the lower page is current at once; its fade-in reaches
    // the container again (connected at the first switch), page 2's OnShow
    // does not run.
    help->ShowPrevPage();
    EXPECT_EQ(help->GetCurrentPage(), 1u);
    Step(8);
    EXPECT_EQ(label->GetText(), "1 / 3");
    EXPECT_THAT(FramesOf("new page"), ElementsAre(8, 8, 48, 48));
    EXPECT_THAT(FramesOf("action OnShow_Record"), ElementsAre(8));
    EXPECT_FALSE(prev->GetVisibleFlag());
}

// The buttons after a switch from one page to another, as the rules say:
// last page first, then page 1, then a middle page shows what is hidden.
TEST_F(PageContainerTest, ButtonsFadeOutAtTheEndsAndInOnTheWayBack)
{
    struct Case
    {
        int pages;
        int from; // 0: every page hidden before the switch
        int to;
        bool nextVisible;
        bool prevVisible;
    };
    const Case cases[] = {
        {3, 1, 3, false, true}, {3, 3, 1, true, false}, {3, 1, 2, true, true}, {3, 3, 2, true, true},
        {3, 0, 1, true, false}, {1, 0, 1, false, true}, // a single page takes the last-page rule
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("pages " + std::to_string(c.pages) + ", " + std::to_string(c.from) + " -> " +
                     std::to_string(c.to));
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        Paged paged = MakePaged(c.pages, false);
        ASSERT_TRUE(paged.container);
        paged.container->OnLoad();
        if (c.from == 0)
            for (const auto& page : paged.pages)
                page->SetVisible(false);
        else if (c.from != 1)
        {
            paged.container->ShowPage(c.from);
            Step(16);
        }
        ASSERT_EQ(paged.container->GetCurrentPage(), static_cast<uint32_t>(c.from));
        g_journal.clear();
        paged.container->ShowPage(c.to);
        Step(16);
        EXPECT_EQ(paged.container->GetCurrentPage(), static_cast<uint32_t>(c.to));
        EXPECT_EQ(paged.next->GetVisibleFlag(), c.nextVisible);
        EXPECT_EQ(paged.prev->GetVisibleFlag(), c.prevVisible);
        EXPECT_EQ(FramesOf("new page").size(), c.from == 0 ? 1u : 2u);
    }
}

// Numbers that name no page, the current page, and the ends for next and
// previous: no fade starts, no event fires, nothing becomes visible. 4 is
// the child index of the common page; 5 is past every child.
TEST_F(PageContainerTest, RequestsThatNameNoOtherPageChangeNothing)
{
    Paged paged = MakePaged(3, true);
    ASSERT_TRUE(paged.container);
    paged.container->OnLoad();
    const std::vector<bool> before = Visibility(paged);
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"ShowPage 5", [&] { paged.container->ShowPage(5); }},
        {"ShowPage 4", [&] { paged.container->ShowPage(4); }},
        {"ShowPage 0", [&] { paged.container->ShowPage(0); }},
        {"ShowPage -1", [&] { paged.container->ShowPage(-1); }},
        {"ShowPage current", [&] { paged.container->ShowPage(1); }},
        {"ShowFirstPage", [&] { paged.container->ShowFirstPage(); }},
        {"ShowPrevPage on page 1", [&] { paged.container->ShowPrevPage(); }},
    };
    for (const auto& [name, request] : requests)
    {
        SCOPED_TRACE(name);
        request();
        for (const auto& widget : {paged.pages[0], paged.pages[1], paged.pages[2], paged.common, paged.next, paged.prev})
            EXPECT_FALSE(widget->IsFading()) << widget->GetName();
        Step(16);
        EXPECT_EQ(Visibility(paged), before);
        EXPECT_TRUE(paged.common->GetVisibleFlag());
        EXPECT_TRUE(paged.next->GetVisibleFlag());
        EXPECT_FALSE(paged.prev->GetVisibleFlag());
        EXPECT_THAT(g_journal, IsEmpty());
    }
    paged.container->ShowLastPage();
    Step(16);
    ASSERT_EQ(paged.container->GetCurrentPage(), 3u);
    g_journal.clear();
    paged.container->ShowNextPage();
    EXPECT_FALSE(paged.pages[2]->IsFading()) << "no wrap-around";
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 3u);
    EXPECT_THAT(g_journal, IsEmpty());
}

// Next twice within one cross-fade (a double click): the second request
// finds the switch to page 2 under way and changes nothing, so the fades run
// their full 8 frames and page 2's "OnShow" runs once. Next after the fade
// goes on to page 3.
TEST_F(PageContainerTest, ASecondNextDuringTheCrossFadeIsIgnored)
{
    Paged paged = MakePaged(3, false);
    ASSERT_TRUE(paged.container);
    ASSERT_NE(Make("OnShow_Record", "CPageTestRecordAction", paged.pages[1]), nullptr);
    paged.container->OnLoad();
    paged.container->ShowNextPage();
    Step(3);
    paged.container->ShowNextPage();
    EXPECT_TRUE(paged.pages[0]->GetVisibleFlag()) << "the old page is not cut short";
    Step(4);
    EXPECT_LT(paged.pages[1]->GetColor().a, 1.0f);
    EXPECT_THAT(g_journal, IsEmpty());
    Step(1);
    EXPECT_THAT(FramesOf("action OnShow_Record"), ElementsAre(8));
    EXPECT_THAT(FramesOf("new page"), ElementsAre(8, 8));
    paged.container->ShowNextPage();
    Step(8);
    EXPECT_EQ(paged.container->GetCurrentPage(), 3u);
    EXPECT_EQ(Visibility(paged), (std::vector<bool>{false, false, true}));
    EXPECT_THAT(FramesOf("action OnShow_Record"), ElementsAre(8));
}

// With every page hidden the current page is 0: previous does nothing, next
// shows page 1 with one new-page event (there was no old page to fade out).
TEST_F(PageContainerTest, FromNoVisiblePageNextShowsPage1AndPreviousNothing)
{
    Paged paged = MakePaged(2, false);
    ASSERT_TRUE(paged.container);
    for (const auto& page : paged.pages)
        page->SetVisible(false);
    EXPECT_EQ(paged.container->GetCurrentPage(), 0u);
    paged.container->ShowPrevPage();
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 0u);
    EXPECT_THAT(g_journal, IsEmpty());
    paged.container->ShowNextPage();
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 1u);
    EXPECT_THAT(FramesOf("new page"), ElementsAre(24));
}

// Children that are no widgets still count as pages: a visible object is
// hidden by the set-up but never faded, an object without "Visible" counts
// as a hidden page and is never written; the buttons follow every switch.
TEST_F(PageContainerTest, PagesThatAreNoWidgetsAreNeitherFadedNorShownButCount)
{
    auto container = Make<CPageContainer>("Pages", "CPageContainer");
    ASSERT_TRUE(container);
    auto first = Make<CWidget>("P1", "CPage", container);
    auto plain = Make<CVisibleObject>("P2", "CVisibleObject", container);
    auto bare = Make("P3", "CHierarchyObject", container);
    auto next = Make<CWidget>("Next", "CWidget");
    auto prev = Make<CWidget>("Prev", "CWidget");
    ASSERT_TRUE(first && plain && bare && next && prev);
    ASSERT_EQ(bare->FindProperty("Visible", ""), nullptr);
    Refer(*container, "Next Page Button", *next);
    Refer(*container, "Prev Page Button", *prev);
    container->OnLoad();
    EXPECT_EQ(container->GetPageCount(), 3u);
    EXPECT_FALSE(plain->GetVisibleFlag());
    EXPECT_EQ(container->GetCurrentPage(), 1u);

    container->ShowPage(2);
    Step(16);
    EXPECT_FALSE(plain->GetVisibleFlag()) << "only widgets are faded in";
    EXPECT_EQ(container->GetCurrentPage(), 0u);
    EXPECT_TRUE(prev->GetVisibleFlag() && next->GetVisibleFlag());
    container->ShowPage(3);
    Step(16);
    EXPECT_EQ(container->GetCurrentPage(), 0u);
    EXPECT_FALSE(next->GetVisibleFlag()) << "the last page's rule";
    EXPECT_TRUE(prev->GetVisibleFlag());
}

// A container marked as having a common page but without any child has no
// pages (not 2^32 - 1 of them): every request is ignored.
TEST_F(PageContainerTest, ACommonPageContainerWithoutChildrenHasNoPages)
{
    Paged paged = MakePaged(0, false);
    ASSERT_TRUE(paged.container);
    ASSERT_TRUE(paged.container->FindProperty("Has Common Page", "")->SetValue(true));
    paged.container->OnLoad();
    EXPECT_EQ(paged.container->GetPageCount(), 0u);
    paged.container->ShowNextPage();
    paged.container->ShowLastPage();
    paged.container->ShowPage(1);
    EXPECT_FALSE(paged.next->IsFading() || paged.prev->IsFading());
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 0u);
    EXPECT_TRUE(paged.next->GetVisibleFlag());
    EXPECT_THAT(g_journal, IsEmpty());
}

// The set-up runs once: a second load leaves the page shown since; in an
// editing document it never runs, and the label there stays unconnected.
TEST_F(PageContainerTest, SetUpRunsOnceAndNeverInAnEditingDocument)
{
    Paged paged = MakePaged(3, false);
    ASSERT_TRUE(paged.container);
    paged.container->OnLoad();
    paged.container->ShowPage(3);
    Step(16);
    paged.container->OnLoad();
    EXPECT_EQ(Visibility(paged), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(paged.prev->GetVisibleFlag());
    EXPECT_FALSE(paged.next->GetVisibleFlag());

    m_editor = CreateHierarchy(true);
    Paged edited = MakePaged(3, false, m_editor);
    ASSERT_TRUE(edited.container);
    auto label = Make<CPageNumberLabel>("Label", "CPageNumberLabel", edited.container, m_editor);
    ASSERT_TRUE(label);
    label->SetText("as written");
    edited.container->OnLoad();
    label->OnLoad();
    EXPECT_FALSE(edited.container->IsSetUp());
    EXPECT_EQ(Visibility(edited), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(edited.prev->GetVisibleFlag());
    EXPECT_EQ(label->GetText(), "as written");
}

// The label's text: the page alone, or page, divider and count; a label
// whose reference is set but names nothing keeps its text even inside a
// container (no search); entering the location rewrites the text.
TEST_F(PageContainerTest, LabelTextFollowsItsContainerByTheSearchRule)
{
    Paged paged = MakePaged(5, false);
    ASSERT_TRUE(paged.container);
    paged.container->OnLoad();
    struct Case
    {
        const char* name;
        bool showCount;
        const char* divider; // nullptr: the default
        bool deadReference;
        const char* expected;
    };
    const Case cases[] = {
        {"PageOnly", false, nullptr, false, "3"},
        {"DefaultDivider", true, nullptr, false, "3 / 5"},
        {"Hyphen", true, "-", false, "3-5"},
        {"Dead", true, nullptr, true, "as written"},
    };
    std::vector<std::shared_ptr<CPageNumberLabel>> labels;
    for (const Case& c : cases)
    {
        // Below a page: the nearest container is two levels up.
        auto label = Make<CPageNumberLabel>(c.name, "CPageNumberLabel", paged.pages[4]);
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->FindProperty("Display Page Count", "")->SetValue(c.showCount));
        if (c.divider)
        {
            ASSERT_TRUE(label->FindProperty("Divider string", "")->SetValue(std::string(c.divider)));
        }
        if (c.deadReference)
        {
            auto gone = Make("Gone", "CPageContainer");
            Refer(*label, "Page Container", *gone);
            m_scene->DestroyObject(gone);
        }
        label->SetText("as written");
        label->OnLoad();
        labels.push_back(label);
    }
    paged.container->ShowPage(3);
    Step(16);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->GetText(), cases[i].expected) << cases[i].name;

    // Changed behind the label's back: only entering the location shows it.
    paged.pages[2]->SetVisible(false);
    paged.pages[1]->SetVisible(true);
    EXPECT_EQ(labels[1]->GetText(), "3 / 5");
    labels[1]->EnterLocation();
    EXPECT_EQ(labels[1]->GetText(), "2 / 5");
    // No page visible: page 0.
    paged.pages[1]->SetVisible(false);
    ASSERT_EQ(paged.container->GetCurrentPage(), 0u);
    labels[0]->EnterLocation();
    labels[1]->EnterLocation();
    EXPECT_EQ(labels[0]->GetText(), "0");
    EXPECT_EQ(labels[1]->GetText(), "0 / 5");

    std::vector<std::pair<std::string, std::string>> texts;
    labels[2]->GatherFontTexts(texts);
    const std::string font = labels[2]->GetFontName();
    EXPECT_THAT(texts, testing::IsSupersetOf({std::make_pair(font, std::string("0123456789 /")),
                                              std::make_pair(font, std::string("-"))}));
}

// The page actions: the container by reference, by ancestry when the field
// is empty, none when the reference is set but dead (no search even inside a
// container) or when there is no container at all; "Page Numebr" defaults to
// page 1 and a number that names no page fires but changes nothing.
TEST_F(PageContainerTest, PageActionsFindTheirContainerAndReportWhetherTheyFoundOne)
{
    Paged paged = MakePaged(3, false);
    ASSERT_TRUE(paged.container);
    paged.container->OnLoad();
    paged.container->ShowPage(3);
    Step(16);

    auto showDefault = Make<CShowPageAction>("ShowDefault", "CShowPageAction", paged.pages[2]);
    ASSERT_TRUE(showDefault);
    EXPECT_EQ(showDefault->GetPageNumber(), 1);
    EXPECT_TRUE(showDefault->FireAction());
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 1u);

    auto outside = Make<CActionLogic>("Outside", "CShowNextPageAction");
    auto referring = Make<CActionLogic>("Referring", "CShowNextPageAction");
    auto dead = Make<CActionLogic>("Dead", "CShowPrevPageAction", paged.pages[0]);
    auto onlyBase = Make<CActionLogic>("Base", "CPageContainerAction", paged.pages[0]);
    auto beyond = Make<CActionLogic>("Beyond", "CShowPageAction", paged.pages[0]);
    ASSERT_TRUE(outside && referring && dead && onlyBase && beyond);
    Refer(*referring, "Page Container", *paged.container);
    auto gone = Make("Gone", "CPageContainer");
    Refer(*dead, "Page Container", *gone);
    m_scene->DestroyObject(gone);
    ASSERT_TRUE(beyond->FindProperty("Page Numebr", "")->SetValue(5));

    EXPECT_FALSE(outside->FireAction()) << "no container above it";
    EXPECT_FALSE(dead->FireAction()) << "a dead reference does not fall back to the ancestors";
    EXPECT_FALSE(onlyBase->FireAction()) << "the base action does nothing by itself";
    EXPECT_TRUE(beyond->FireAction()) << "a container was found";
    EXPECT_FALSE(paged.pages[0]->IsFading());
    EXPECT_TRUE(referring->FireAction());
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 2u);

    // On the last page "next" still reports true and stays there.
    paged.container->ShowPage(3);
    Step(16);
    ASSERT_EQ(paged.container->GetCurrentPage(), 3u);
    EXPECT_TRUE(referring->FireAction()) << "a container was found";
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 3u);
    paged.container->ShowPage(2);
    Step(16);
    ASSERT_EQ(paged.container->GetCurrentPage(), 2u);

    // A dry run (the hint search) changes no page and finds no progress.
    CActionLogic::ResetDryRun();
    CActionLogic::SetDryRunMode(true);
    const bool fired = referring->FireAction();
    CActionLogic::SetDryRunMode(false);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    CActionLogic::ResetDryRun();
    EXPECT_FALSE(paged.pages[1]->IsFading());
    Step(16);
    EXPECT_EQ(paged.container->GetCurrentPage(), 2u);
}
} // namespace
} // namespace Tarvo::Test
