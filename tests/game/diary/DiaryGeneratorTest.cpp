// The diary's page generator in a played scene, with a real font so that
// labels measure their text: objectives fill the page areas top to bottom,
// area after area, page after page; completing one restyles its entry; a
// click on a title opens the objective's page; the entries survive a binary
// reload (also at scope 1) in a chunk of their own, and a damaged chunk is
// skipped with an error line while the rest loads.
#include "game/actions/ActionTestSupport.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "game/diary/Diary.h"
#include "game/diary/DiaryClasses.h"
#include "game/diary/DiaryMapButton.h"
#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryObjectiveActions.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryPageGenerator.h"
#include "game/diary/DiaryTab.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/SceneXml.h"
#include "support/TempDir.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
std::string GenGuid(int n)
{
    return "5200:0:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string GenObj(const std::string& name, const std::string& className, int guid, const std::string& schema,
                   const std::string& children = "")
{
    return XmlObject(name, className, GenGuid(guid), schema, children);
}

std::string GenNumber(float value)
{
    return std::to_string(value);
}

// The diary with tab J (one page P with a content) and tab T, whose page
// generator G has two areas 5h high side by side, four styles, the two
// notice labels, the notes control N and objectives O1-O5 (one-line title
// and description each), O6 too big for any area; O1 belongs to page P.
std::string GeneratorScene(float h)
{
    auto style = [](const std::string& name, int guid, const std::string& colour)
    { return GenObj(name, "CDiaryObjectiveStyle", guid, XmlProperty("Font Name", "Text24") + XmlProperty("Color", colour)); };
    std::string objectives;
    for (int i = 1; i <= 5; ++i)
        objectives += GenObj("O" + std::to_string(i), "CDiaryObjective", 40 + i,
                             XmlProperty("Title", "T" + std::to_string(i)) +
                                 XmlProperty("Description", "D" + std::to_string(i)) +
                                 (i == 1 ? XmlProperty("Associated page", GenGuid(21)) : ""));
    objectives += GenObj("O6", "CDiaryObjective", 46, XmlProperty("Title", "T6") + XmlProperty("Description", "TALL"));
    const std::string area0 = GenObj("A0", "CDiaryPageGenerationArea", 31,
                                     XmlProperty("Width", "300") + XmlProperty("Height", GenNumber(5 * h)));
    const std::string area1 = GenObj("A1", "CDiaryPageGenerationArea", 32,
                                     XmlProperty("Width", "300") + XmlProperty("Height", GenNumber(5 * h)) +
                                         XmlProperty("Transformation.Position", "400:0"));
    const std::string generator = GenObj(
        "G", "CDiaryPageGenerator", 30,
        XmlProperty("Active title font style", GenGuid(50)) + XmlProperty("Inactive title font style", GenGuid(51)) +
            XmlProperty("Active desc font style", GenGuid(52)) + XmlProperty("Inactive desc font style", GenGuid(53)) +
            XmlProperty("Completed objective label", GenGuid(55)) +
            XmlProperty("Completed objective label prefix", "DONE") + XmlProperty("Added objective label", GenGuid(54)) +
            XmlProperty("Added objective label prefix", "NEW") + XmlProperty("Change to notes control", GenGuid(56)) +
            XmlProperty("Objective not accomplished image", "open.png") +
            XmlProperty("Objective accomplished image", "done.png"),
        area0 + area1 + objectives + GenObj("OnObjectiveAdded_G", "CFlowRecordingAction", 60, "") +
            GenObj("OnObjectiveCompleted_G", "CFlowRecordingAction", 61, ""));
    std::string tEvents;
    int n = 70;
    for (const char* event : {"OnFirstPageReached", "OnLastPageReached", "OnFirstPageLeaved", "OnLastPageLeaved"})
        tEvents += GenObj(std::string(event) + "_T", "CFlowRecordingAction", n++, "");
    const std::string spread = GenObj("Spread", "CDiaryPageNumber", 14,
                                      XmlProperty("Page number type", "2") + XmlProperty("Display Page Count", "1"));
    const std::string t = GenObj("T", "CDiaryTab", 11, "", generator + spread + tEvents);
    const std::string j = GenObj(
        "J", "CDiaryTab", 10, XmlProperty("Active page widget", GenGuid(12)) + XmlProperty("All pages widget", GenGuid(13)),
        GenObj("Active", "CWidget", 12, "") +
            GenObj("All", "CWidget", 13, "",
                   GenObj("P", "CDiaryPage", 21, "", GenObj("C", "CDiaryPageContent", 22, "")) +
                       GenObj("P2", "CDiaryPage", 23, "", GenObj("C2", "CDiaryPageContent", 24, ""))));
    const std::string styles = style("ActiveTitle", 50, "1:0:0:1") + style("InactiveTitle", 51, "0.5:0.5:0.5:1") +
                               style("ActiveDesc", 52, "0:0:1:1") + style("InactiveDesc", 53, "0.25:0.25:0.25:1");
    const std::string notices = GenObj("Added", "CLabel", 54, "") + GenObj("Completed", "CLabel", 55, "") +
                                GenObj("N", "CWidget", 56, "", GenObj("OnClick_N", "CFlowRecordingAction", 62, ""));
    const std::string mapButton =
        GenObj("MapButton", "CQuorvaneMapButton", 57,
               XmlProperty("Width", "64") + XmlProperty("Height", "72") + XmlProperty("Fade time", "0.3") +
                   XmlProperty("Scale (over)", "1.2") + XmlProperty("Texture Name (up)", "open.png") +
                   XmlProperty("Texture Name (over)", "open.png"));
    // Tab T2: a first area too low for a two-line entry, a second one high enough.
    const std::string t2 = GenObj(
        "T2", "CDiaryTab", 90, "",
        GenObj("G2", "CDiaryPageGenerator", 91, XmlProperty("Active title font style", GenGuid(50)) +
                                                     XmlProperty("Active desc font style", GenGuid(52)),
               GenObj("Low", "CDiaryPageGenerationArea", 92,
                      XmlProperty("Width", "300") + XmlProperty("Height", GenNumber(1.5f * h))) +
                   GenObj("High", "CDiaryPageGenerationArea", 93,
                          XmlProperty("Width", "300") + XmlProperty("Height", GenNumber(5 * h))) +
                   GenObj("Q", "CDiaryObjective", 94, XmlProperty("Title", "TQ") + XmlProperty("Description", "DQ"))));
    const std::string diary = GenObj("Diary", "CDiary", 2, "", j + t + t2 + styles + notices);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" + GenObj("Root", "CHierarchyRoot", 1, "", diary + mapButton) +
           "</HIERARCHY>\n";
}

class DiaryGeneratorTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterDiaryClasses();
        namespace fs = std::filesystem;
        const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!fs::exists(fontPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        const fs::path game = m_dir.Path() / "Game";
        fs::create_directories(game);
        fs::copy_file(fontPath, game / "DejaVuSans.ttf");
        // The state icons: two pictures of known size.
        fs::copy_file(fs::path(TARVO_DEMO_DIR) / "Game" / "bell.png", game / "open.png");
        fs::copy_file(fs::path(TARVO_DEMO_DIR) / "Game" / "chest_small.png", game / "done.png");
        m_fileSystem = MakeFileSystem(game.string(), std::make_shared<CConfig>(std::shared_ptr<IXMLNode>()));
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        SFontDesc font;
        font.source = "DejaVuSans.ttf";
        font.size = 24;
        font.genSize = 24;
        font.dynamic = true;
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont("Text24", font));
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        const std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(SLocaleServices{});
        ASSERT_NE(locale, nullptr);
        locale->GetLocaleEditor()->SetDictionary(
            {{"NEW", "New task: "}, {"DONE", "Done: "}, {"T5", "Fifth"}, {"T1", "First"}, {"TALL", "1\\n2\\n3\\n4\\n5\\n6"}});
        CKelm::GetServiceSlots().localeSystem = locale;

        // h: a plain label's one-line height in the style font.
        auto probe = Make<CLabel>("Probe", "CLabel");
        ASSERT_NE(probe, nullptr);
        probe->SetFontName("Text24");
        probe->SetText("Tg");
        m_h = probe->GetHeight();
        ASSERT_GT(m_h, 10.0f);
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        Load(GeneratorScene(m_h));
        TakeFlowJournal();
    }
    void TearDown() override
    {
        ActionFixture::TearDown();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        m_fileSystem.reset();
    }
    void Load(const std::string& xml)
    {
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "generator"), true));
    }

    template <class T = CHierarchyObject> std::shared_ptr<T> At(const std::string& path) const
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    std::shared_ptr<CDiaryPageGenerator> G() const { return At<CDiaryPageGenerator>("Diary.T.G"); }
    std::shared_ptr<CDiaryObjective> O(int i) const { return At<CDiaryObjective>("Diary.T.G.O" + std::to_string(i)); }
    // The title label of objective i, wherever it was put.
    std::shared_ptr<CLabel> Title(int i) const
    {
        for (const auto& entry : G()->GetEntries())
            if (entry->Represents(O(i)))
                return entry->GetTitleLabel();
        return nullptr;
    }
    std::shared_ptr<CLabel> Description(int i) const
    {
        for (const auto& entry : G()->GetEntries())
            if (entry->Represents(O(i)))
                return entry->GetDescriptionLabel();
        return nullptr;
    }
    bool Unlock(int i)
    {
        auto action = Make<CUnlockDiaryObjectiveAction>("Unlock" + std::to_string(m_made++), "CUnlockDiaryObjectiveAction");
        Refer(*action, "Target", O(i));
        return action->DoFireAction();
    }
    bool Complete(int i)
    {
        auto action =
            Make<CCompleteDiaryObjectiveAction>("Complete" + std::to_string(m_made++), "CCompleteDiaryObjectiveAction");
        Refer(*action, "Target", O(i));
        return action->DoFireAction();
    }
    // The saved custom data of the generator.
    std::vector<uint8_t> CustomData() const
    {
        std::vector<uint8_t> bytes;
        G()->SaveCustomData(std::make_shared<CMemoryStreamWriter>(bytes));
        return bytes;
    }

    TempDir m_dir;
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
    float m_h = 0.0f;
    int m_made = 0;
};

// The first 16 bytes of the GUID text "5200:...:n:0" of the scene.
std::vector<uint8_t> SceneIdentity(int n)
{
    return {0x50, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(n), 0};
}
} // namespace

// Five two-line objectives: two per area at y 0 and 2h, area 0 then area 1;
// the fifth starts page 2, which shows while page 1 hides. Each is Active
// once added; the notice is the translated prefix and title run together.
TEST_F(DiaryGeneratorTest, ObjectivesFillTheAreasInOrderAndTheFifthStartsAPage)
{
    EXPECT_EQ(O(1)->GetState(), kObjectiveInactive);
    for (int i = 1; i <= 5; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Unlock(i));
        EXPECT_EQ(O(i)->GetState(), kObjectiveActive);
        const std::vector<std::string> journal = TakeFlowJournal();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "fire OnObjectiveAdded_G"), 1);
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), "fire OnObjectiveAdded_G") << "after the tab heard of the new page";
    }
    struct Place
    {
        int objective;
        const char* area;
        float y; // in h
    };
    for (const Place& p : std::vector<Place>{{1, "A0", 0}, {2, "A0", 2}, {3, "A1", 0}, {4, "A1", 2}, {5, "A0", 0}})
    {
        SCOPED_TRACE(p.objective);
        const auto title = Title(p.objective);
        const auto description = Description(p.objective);
        ASSERT_TRUE(title && description);
        EXPECT_EQ(title->GetParent()->GetName(), p.area);
        EXPECT_EQ(description->GetParent()->GetName(), p.area);
        EXPECT_NEAR(title->GetPosition().y, p.y * m_h, 0.01f);
        EXPECT_NEAR(description->GetPosition().y, (p.y + 1) * m_h, 0.01f);
        EXPECT_FLOAT_EQ(title->GetWidth(), 300.0f);
        const bool onShownPage = p.objective == 5;
        EXPECT_EQ(title->GetVisibleFlag(), onShownPage);
        EXPECT_EQ(description->GetVisibleFlag(), onShownPage);
    }
    EXPECT_EQ(G()->GetPageCount(), 2);
    EXPECT_EQ(At<CDiaryTab>("Diary.T")->GetCurrentPage(), 1);
    EXPECT_EQ(At<CDiaryTab>("Diary.T")->GetPageCount(), 2);
    EXPECT_EQ(At<CLabel>("Diary.Added")->GetText(), "New task: Fifth");
    EXPECT_EQ(Title(5)->GetText(), "T5");
    EXPECT_EQ(Title(5)->GetFontName(), "Text24");

    // A repeated unlock adds nothing.
    ASSERT_TRUE(Unlock(2));
    EXPECT_EQ(G()->GetEntries().size(), 5u);
    EXPECT_TRUE(TakeFlowJournal().empty());
    EXPECT_EQ(At<CLabel>("Diary.Added")->GetText(), "New task: Fifth");
}

// The tab pages through the generated pages: a turn only moves the
// generator's request, the swap applies it clamped and fires the tab's
// first/last-page events; the number label counts generated pages.
TEST_F(DiaryGeneratorTest, TheTabTurnsTheGeneratedPages)
{
    const auto t = At<CDiaryTab>("Diary.T");
    EXPECT_EQ(t->GetCurrentPage(), -1) << "no page shown yet";
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(Unlock(i));
    TakeFlowJournal();
    EXPECT_TRUE(t->CanShowPreviousPage());
    EXPECT_FALSE(t->CanShowNextPage());
    EXPECT_FALSE(t->ShowPage(At<CDiaryPage>("Diary.J.All.P"))) << "a generator tab has no pages of its own";

    t->ShowPreviousPage();
    EXPECT_EQ(G()->GetRequestedPage(), 0);
    EXPECT_EQ(t->GetCurrentPage(), 1) << "the swap waits for the scenario";
    EXPECT_TRUE(Title(5)->GetVisibleFlag());
    t->SwitchPages();
    EXPECT_EQ(t->GetCurrentPage(), 0);
    EXPECT_TRUE(Title(1)->GetVisibleFlag());
    EXPECT_FALSE(Title(5)->GetVisibleFlag());
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnLastPageLeaved_T", "fire OnFirstPageReached_T"}));
    EXPECT_EQ(At<CLabel>("Diary.T.Spread")->GetText(), "1 / 2");

    // A request past either end is clamped: nothing changes, nothing fires.
    for (int i = 0; i < 3; ++i)
        t->ShowPreviousPage();
    t->SwitchPages();
    EXPECT_EQ(t->GetCurrentPage(), 0);
    EXPECT_EQ(G()->GetRequestedPage(), 0);
    EXPECT_TRUE(TakeFlowJournal().empty());
    for (int i = 0; i < 4; ++i)
        t->ShowNextPage();
    t->SwitchPages();
    EXPECT_EQ(t->GetCurrentPage(), 1);
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnFirstPageLeaved_T", "fire OnLastPageReached_T"}));
    EXPECT_EQ(At<CLabel>("Diary.T.Spread")->GetText(), "2 / 2");
}

// An entry that the first area of a page refuses goes into the next area of
// the same page: it is on a page, and no empty page is left before it.
TEST_F(DiaryGeneratorTest, AnEntryTheFirstAreaRefusesTakesTheNextAreaOfThePage)
{
    const auto g2 = At<CDiaryPageGenerator>("Diary.T2.G2");
    auto action = Make<CUnlockDiaryObjectiveAction>("UnlockQ", "CUnlockDiaryObjectiveAction");
    Refer(*action, "Target", At<CDiaryObjective>("Diary.T2.G2.Q"));
    ASSERT_TRUE(action->DoFireAction());
    ASSERT_EQ(g2->GetEntries().size(), 1u);
    EXPECT_EQ(g2->GetPageCount(), 1);
    EXPECT_EQ(g2->GetCurrentPage(), 0);
    const auto title = g2->GetEntries()[0]->GetTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetParent()->GetName(), "High");
    EXPECT_TRUE(title->GetVisibleFlag());
}

// Too big for every area: the warning, no entry, no labels left, state 0.
TEST_F(DiaryGeneratorTest, AnObjectiveTooBigForEveryAreaIsRefusedAndLeavesNoLabels)
{
    LogCapture log;
    ASSERT_TRUE(Unlock(6));
    EXPECT_TRUE(log.Contains("Diary objective O6 is too big to fit any page area!"));
    EXPECT_TRUE(G()->GetEntries().empty());
    EXPECT_EQ(O(6)->GetState(), kObjectiveInactive);
    EXPECT_TRUE(TakeFlowJournal().empty());
    EXPECT_EQ(m_scene->FindObjectByPath("Diary.T.G.title_O6"), nullptr);
    EXPECT_EQ(m_scene->FindObjectByPath("Diary.T.G.desc_O6"), nullptr);
}

// Completing restyles the entry, moves the icon to the done picture left of
// the title, fires the event and then marks the objective completed; an
// objective never added stays as it is.
TEST_F(DiaryGeneratorTest, CompletingAnObjectiveRestylesItsEntryInPlace)
{
    ASSERT_TRUE(Unlock(1));
    const auto title = Title(1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetColor().r, 1.0f) << "active title style";
    auto icon = std::dynamic_pointer_cast<CPanel>(title->FindChildByName("state_O1"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->GetWidth(), 64.0f) << "the open picture";
    const vec2 before = title->GetPosition();
    TakeFlowJournal();

    ASSERT_TRUE(Complete(1));
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnObjectiveCompleted_G"});
    EXPECT_EQ(O(1)->GetState(), kObjectiveCompleted);
    EXPECT_FLOAT_EQ(title->GetColor().r, 0.5f);
    EXPECT_FLOAT_EQ(Description(1)->GetColor().r, 0.25f);
    EXPECT_EQ(title->GetPosition().x, before.x);
    EXPECT_EQ(title->GetPosition().y, before.y);
    EXPECT_EQ(At<CLabel>("Diary.Completed")->GetText(), "Done: First");
    EXPECT_FLOAT_EQ(icon->GetWidth(), 112.0f) << "the done picture";
    const int h = static_cast<int>(title->GetHeight());
    EXPECT_FLOAT_EQ(icon->GetPosition().x, static_cast<float>(-(112 >> 1)));
    EXPECT_FLOAT_EQ(icon->GetPosition().y, static_cast<float>(h >> 1));

    ASSERT_TRUE(Complete(2));
    EXPECT_EQ(O(2)->GetState(), kObjectiveInactive);
    EXPECT_TRUE(TakeFlowJournal().empty());
}

// A click on a title opens the objective's page in its tab and runs the
// notes control's click; a title whose objective is gone does nothing.
TEST_F(DiaryGeneratorTest, AClickOnATitleOpensItsPage)
{
    At<CDiaryPageContent>("Diary.J.All.P.C")->Unlock();
    At<CDiaryPageContent>("Diary.J.All.P2.C2")->Unlock();
    ASSERT_TRUE(Unlock(1));
    ASSERT_TRUE(Unlock(2));
    TakeFlowJournal();
    ASSERT_NE(m_scene->FindObjectByPath("Diary.J.Active.P2"), nullptr) << "the newest page shows";

    Title(1)->Click(0, vec2{});
    EXPECT_NE(m_scene->FindObjectByPath("Diary.J.Active.P"), nullptr) << "O1's page shows in its tab";
    EXPECT_EQ(At<CDiaryTab>("Diary.J")->GetCurrentPage(), 0);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnClick_N"});

    // O2 has no page; O1 gone: neither click does anything.
    Title(2)->Click(0, vec2{});
    const auto title = Title(1);
    m_scene->DestroyObject(O(1));
    title->Click(0, vec2{});
    EXPECT_TRUE(TakeFlowJournal().empty());
}

// Two entries: a chunk of tag 2 and size 164 whose entries carry the
// objective's and the generator's identities; a binary reload keeps the
// entries, their pages and the clicks, also at scope 1.
TEST_F(DiaryGeneratorTest, TheEntriesSurviveABinaryReload)
{
    EXPECT_TRUE(CustomData().empty()) << "no entries, no chunk";
    At<CDiaryPageContent>("Diary.J.All.P.C")->Unlock();
    ASSERT_TRUE(Unlock(1));
    ASSERT_TRUE(Unlock(3));
    const std::vector<uint8_t> data = CustomData();
    ASSERT_EQ(data.size(), 8u + 164u);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 12),
              (std::vector<uint8_t>{164, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}));
    for (const auto& [entry, objective] : {std::pair{0, 41}, std::pair{1, 43}})
    {
        const size_t at = 12 + 80 * static_cast<size_t>(entry);
        EXPECT_EQ(std::vector<uint8_t>(data.begin() + at + 32, data.begin() + at + 48), SceneIdentity(objective));
        EXPECT_EQ(std::vector<uint8_t>(data.begin() + at + 48, data.begin() + at + 64), SceneIdentity(30));
        EXPECT_NE(std::vector<uint8_t>(data.begin() + at + 64, data.begin() + at + 80), std::vector<uint8_t>(16, 0))
            << "the icon";
    }

    for (const unsigned char scope : {0, 1})
    {
        SCOPED_TRACE(int(scope));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        m_scene->SetScope(scope);
        ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "reloaded"), true));
        ASSERT_EQ(G()->GetEntries().size(), 2u);
        EXPECT_EQ(G()->GetPageCount(), 1);
        ASSERT_TRUE(Title(1) && Title(3));
        EXPECT_EQ(Title(1)->GetGUID().scope, scope);
        EXPECT_EQ(Title(3)->GetParent()->GetName(), "A0");
        EXPECT_NEAR(Title(3)->GetPosition().y, 2 * m_h, 0.01f);
        EXPECT_EQ(O(1)->GetState(), kObjectiveActive);
        TakeFlowJournal();
        Title(1)->Click(0, vec2{});
        EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnClick_N"});
        ASSERT_TRUE(Unlock(1));
        EXPECT_EQ(G()->GetEntries().size(), 2u) << "the restored entry still stands for its objective";
    }
}

// A damaged chunk (a count no chunk can hold, a size that does not match
// its count, bytes cut short) gives no entries and an error line; the reader
// ends past the chunk, so what follows still loads.
TEST_F(DiaryGeneratorTest, ADamagedObjectivesChunkIsSkippedWithAnError)
{
    ASSERT_TRUE(Unlock(1));
    ASSERT_TRUE(Unlock(2));
    const std::vector<uint8_t> good = CustomData();
    ASSERT_EQ(good.size(), 172u);
    auto put = [](std::vector<uint8_t> bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t endsAt; // where the reader stands afterwards
    };
    const std::vector<uint8_t> trailer = {7, 7, 7, 7};
    const std::vector<Case> cases = {
        {"count 0x7fffffff", put(good, 8, 0x7fffffffu), 172},
        {"size 163", put(good, 0, 163), 171},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 100), 104},
        {"size past the end", put(good, 0, 0xfffffff0u), 176},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fresh = Make<CDiaryPageGenerator>(std::string("Fresh") + std::to_string(m_made++), "CDiaryPageGenerator");
        ASSERT_NE(fresh, nullptr);
        std::vector<uint8_t> bytes = c.bytes;
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        LogCapture log;
        const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "damaged");
        EXPECT_TRUE(fresh->LoadCustomData(reader, nullptr));
        EXPECT_TRUE(fresh->GetEntries().empty());
        EXPECT_TRUE(log.Contains("The saved objectives of")) << "an error line";
        EXPECT_EQ(reader->GetPosition(), c.endsAt) << "skipped by its size, never past the data";
    }

    // The same damage inside a whole save: the scene loads, the generator
    // has no entries, every other object is there.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::vector<uint8_t> header = {164, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    const auto found = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
    ASSERT_NE(found, bytes.end());
    found[8] = 0xff;
    found[9] = 0xff;
    found[10] = 0xff;
    found[11] = 0x7f;
    m_scene->Finalize();
    m_scene = CreateHierarchy(false);
    LogCapture log;
    ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "damaged save"), true));
    EXPECT_TRUE(log.Contains("The saved objectives of"));
    EXPECT_TRUE(G()->GetEntries().empty());
    EXPECT_EQ(O(1)->GetState(), kObjectiveActive) << "the objective's own fields still load";
    EXPECT_NE(m_scene->FindObjectByPath("Diary.J.All.P"), nullptr);
}

// The map button's hover: 0.15 s over a button of "Fade time" 0.3 fades its
// over image half in and scales it half way to "Scale (over)"; the fade
// stays within 0 and 1 and goes back when the pointer leaves; a fade time of
// 0 jumps to the end.
TEST_F(DiaryGeneratorTest, TheMapButtonFadesItsOverImageAndGrows)
{
    const auto button = At<CQuorvaneMapButton>("MapButton");
    ASSERT_NE(button, nullptr);
    const std::shared_ptr<IGfxImage2D> over = button->GetStateImage(CButton::kOverImage);
    const std::shared_ptr<IGfxImage2D> up = button->GetStateImage(CButton::kUpImage);
    ASSERT_TRUE(over && up);
    button->MouseEnter(nullptr, vec2{});
    for (int i = 0; i < 3; ++i)
        button->Update(0.05f);
    EXPECT_NEAR(button->GetHoverFade(), 0.5f, 1e-5f);
    EXPECT_NEAR(over->GetColor().a, 0.5f, 1e-5f);
    EXPECT_NEAR(button->GetScale().x, 1.1f, 1e-5f);
    EXPECT_NEAR(button->GetScale().y, 1.1f, 1e-5f);
    EXPECT_TRUE(up->IsVisible() && over->IsVisible()) << "no switch of pictures";
    for (int i = 0; i < 40; ++i)
        button->Update(0.05f);
    EXPECT_FLOAT_EQ(button->GetHoverFade(), 1.0f);
    EXPECT_NEAR(button->GetScale().x, 1.2f, 1e-5f);

    button->MouseLeave(nullptr, vec2{});
    button->Update(0.1f);
    EXPECT_NEAR(button->GetHoverFade(), 2.0f / 3.0f, 1e-5f);
    for (int i = 0; i < 40; ++i)
        button->Update(0.05f);
    EXPECT_FLOAT_EQ(button->GetHoverFade(), 0.0f);
    EXPECT_FLOAT_EQ(over->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(button->GetScale().x, 1.0f);

    SetText(*button, "Fade time", "0");
    button->MouseEnter(nullptr, vec2{});
    button->Update(0.001f);
    EXPECT_FLOAT_EQ(button->GetHoverFade(), 1.0f);
}
} // namespace Tarvo::Test
