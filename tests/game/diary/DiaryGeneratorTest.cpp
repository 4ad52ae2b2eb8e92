// The diary's page generator in a played scene, with a real font so that
// labels measure their text: objectives fill the page areas top to bottom,
// area after area, page after page; completing one restyles its entry; a
// click on a title opens the objective's page; the entries survive a binary
// reload (also at scope 1) in a chunk of their own, and a damaged chunk is
// skipped with an error line while the rest loads. Then the entries and
// their placement on their own, without a font.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"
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
#include "game/hud/HUDClasses.h"
#include "game/services/HUDService.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/RecordingCursorDevice.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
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

// The unlock action reports the objective's texts in the fonts of the
// styles its generator sets, in the generator's order and only for those
// set; an objective outside every generator is refused by both objective
// actions on every firing and reports no texts.
TEST_F(DiaryGeneratorTest, TheUnlockActionReportsTheFontsOfTheSetStylesOnly)
{
    auto unlock = Make<CUnlockDiaryObjectiveAction>("FontsQ", "CUnlockDiaryObjectiveAction");
    Refer(*unlock, "Target", At<CDiaryObjective>("Diary.T2.G2.Q"));
    std::vector<std::pair<std::string, std::string>> pairs;
    unlock->GatherFontTexts(pairs);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pairs, (Pairs{{"Text24", "TQ"}, {"Text24", "DQ"}}));

    auto full = Make<CUnlockDiaryObjectiveAction>("Fonts2", "CUnlockDiaryObjectiveAction");
    Refer(*full, "Target", O(2));
    pairs.assign({{"earlier", "kept"}});
    full->GatherFontTexts(pairs);
    const std::string added = At<CLabel>("Diary.Added")->GetFontName();
    EXPECT_EQ(pairs, (Pairs{{"earlier", "kept"},
                            {"Text24", "T2"},
                            {"Text24", "T2"},
                            {added, "T2"},
                            {"Text24", "D2"},
                            {"Text24", "D2"}}));

    const auto stray = Make<CDiaryObjective>("Stray", "CDiaryObjective");
    auto unlockStray = Make<CUnlockDiaryObjectiveAction>("UnlockStray", "CUnlockDiaryObjectiveAction");
    auto completeStray = Make<CCompleteDiaryObjectiveAction>("CompleteStray", "CCompleteDiaryObjectiveAction");
    Refer(*unlockStray, "Target", stray);
    Refer(*completeStray, "Target", stray);
    for (int firing = 0; firing < 2; ++firing)
    {
        EXPECT_FALSE(unlockStray->DoFireAction());
        EXPECT_FALSE(completeStray->DoFireAction());
    }
    pairs.clear();
    unlockStray->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(stray->GetState(), kObjectiveInactive);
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

// The objective-state condition through the generator: 0 before the
// objective is added, 1 from just before "OnObjectiveAdded" fires, and
// still 1 while "OnObjectiveCompleted" runs (the objective is marked
// completed after it), 2 from then on. Each event's action carries a
// condition on state 1, so it fires only when it sees that state.
TEST_F(DiaryGeneratorTest, TheObjectiveStateChangesAroundTheGeneratorsEvents)
{
    const auto state = [&](int asked, const std::shared_ptr<IHierarchyObject>& parent, const std::string& name)
    {
        auto condition = Make<CCondition>(name, "CObjectiveStateCondition", parent);
        Refer(*condition, "Target", O(1));
        SetText(*condition, "Objective state", std::to_string(asked));
        return condition;
    };
    state(1, At("Diary.T.G.OnObjectiveAdded_G"), "Conditions_Added");
    state(1, At("Diary.T.G.OnObjectiveCompleted_G"), "Conditions_Completed");
    // The plain answers for the states 0, 1 and 2.
    const auto answers = [&]
    {
        std::string text;
        for (int asked = 0; asked < 3; ++asked)
        {
            const auto condition = state(asked, nullptr, "Ask" + std::to_string(m_made++));
            text += condition->Evaluate() ? "T" : "F";
            m_scene->DestroyObject(condition);
        }
        return text;
    };
    EXPECT_EQ(answers(), "TFF") << "not in the diary yet";
    ASSERT_TRUE(Unlock(1));
    const auto fired = [](const std::string& entry)
    {
        const std::vector<std::string> journal = TakeFlowJournal();
        return std::count(journal.begin(), journal.end(), "fire " + entry);
    };
    EXPECT_EQ(fired("OnObjectiveAdded_G"), 1) << "the event sees state 1";
    EXPECT_EQ(answers(), "FTF");
    ASSERT_TRUE(Complete(1));
    EXPECT_EQ(fired("OnObjectiveCompleted_G"), 1) << "the event still sees state 1";
    EXPECT_EQ(answers(), "FFT");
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
// Without entries there is no page: a load, and any page asked for, fire the
// tab's first-page and last-page events and leave the page index at -1 (so
// there is a previous page and no next one). With pages, an index past the
// last does nothing and the shown page asked for again fires its event again.
TEST_F(DiaryGeneratorTest, WithoutPagesTheTabHearsBothEndsAndAnIndexPastTheLastDoesNothing)
{
    const std::vector<std::string> bothEnds = {"fire OnFirstPageReached_T", "fire OnLastPageReached_T"};
    G()->OnLoad();
    EXPECT_EQ(TakeFlowJournal(), bothEnds);
    EXPECT_EQ(G()->GetCurrentPage(), -1);
    EXPECT_TRUE(G()->HasPreviousPage());
    EXPECT_FALSE(G()->HasNextPage());
    G()->ShowPage(5);
    EXPECT_EQ(TakeFlowJournal(), bothEnds);
    EXPECT_EQ(G()->GetCurrentPage(), -1);

    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(Unlock(i));
    ASSERT_EQ(G()->GetPageCount(), 2);
    TakeFlowJournal();
    for (const int index : {2, 5, -1})
    {
        G()->ShowPage(index);
        EXPECT_TRUE(TakeFlowJournal().empty()) << index;
        EXPECT_EQ(G()->GetCurrentPage(), 1) << index;
    }
    G()->ShowPage(1);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire OnLastPageReached_T"});
}

// The font hooks of the two notice prefixes read their labels' fonts; a
// generator whose notice labels are unset says so and answers false. Other
// fields go to the panel.
TEST_F(DiaryGeneratorTest, TheNoticePrefixesTakeTheirLabelsFontsOrSayTheLabelIsMissing)
{
    At<CLabel>("Diary.Completed")->SetFontName("Text24");
    At<CLabel>("Diary.Added")->SetFontName("Text24");
    const auto g2 = At<CDiaryPageGenerator>("Diary.T2.G2");
    ASSERT_NE(g2, nullptr);
    for (const char* field : {"Completed objective label prefix", "Added objective label prefix"})
    {
        SCOPED_TRACE(field);
        std::vector<std::string> fonts;
        std::string characters;
        EXPECT_TRUE(G()->GetTextFontName(field, 0, fonts, characters));
        EXPECT_EQ(fonts, std::vector<std::string>{"Text24"});
        fonts.clear();
        LogCapture log;
        EXPECT_FALSE(g2->GetTextFontName(field, 0, fonts, characters));
        EXPECT_TRUE(fonts.empty());
        EXPECT_EQ(log.Count("[GetFont] Unable to lock label in " + g2->GetFullName() + " to check font name!"), 1u);
    }

    std::vector<std::pair<std::string, std::string>> pairs;
    G()->GatherFontTexts(pairs);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), Pair{"Text24", "DONE"}), pairs.end());
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), Pair{"Text24", "NEW"}), pairs.end());
    pairs.clear();
    LogCapture log;
    g2->GatherFontTexts(pairs);
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to lock label in " + g2->GetFullName() + " to check font name!"), 2u);
}

// The old hint background field is read with a warning that names its
// successor and the generator; its value is not used.
TEST_F(DiaryGeneratorTest, TheOldHintBackgroundFieldIsReportedAsDeprecated)
{
    LogCapture log;
    G()->LoadMissingField("Objective title hint background object", "", "back.png");
    EXPECT_EQ(log.Count("\"Objective title hint background object\" in DiaryPageGenerator is deprecated! Use "
                        "\"Objective title hint background texture\" instead! Object " +
                        G()->GetFullName()),
              1u);
    std::string background = "unread";
    ASSERT_TRUE(G()->FindProperty("Objective title hint background texture", "")->GetValue(background));
    EXPECT_EQ(background, "");
}

// The HUD as the objective hint sees it: one HUD object, and the calls that
// show and hide the cursor-context text.
class CHintRecordingHUD : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHUD() override { return hud; }
    void ShowCursorContextText(const std::string& textKey, const color& colour, const std::string& background) override
    {
        calls.push_back("show " + textKey + " " + std::to_string(colour.g) + " " + background);
    }
    void HideCursorContextText() override { calls.push_back("hide"); }
    std::shared_ptr<CHierarchyObject> hud;
    std::vector<std::string> calls;
};

// Over a title the hint shows in the HUD's cursor-context label with its
// colour and background, and the cursor kind goes on cursor layer 3; leaving
// hides the text and clears the layer. An empty hint and cursor kind 0 touch
// neither, and without a HUD no text is shown.
TEST_F(DiaryGeneratorTest, TheObjectiveHintShowsAtTheCursorAndTheCursorKindTakesLayerThree)
{
    const auto hud = std::make_shared<CHintRecordingHUD>();
    hud->hud = Make<CHierarchyObject>("HUD", "CHierarchyObject");
    SetHUDService(hud);
    const auto cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
    CKelm::GetServiceSlots().cursor = cursor;
    struct SBack
    {
        ~SBack()
        {
            CKelm::GetServiceSlots().cursor.reset();
            RegisterHUDClasses();
        }
    } back;
    ASSERT_TRUE(G()->FindProperty("Objective title hint", "")->SetValue(std::string("HINT")));
    ASSERT_TRUE(G()->FindProperty("Objective title hint color", "")->SetValue(color(1.0f, 0.5f, 1.0f, 1.0f)));
    ASSERT_TRUE(G()->FindProperty("Objective title hint background texture", "")->SetValue(std::string("back.png")));
    ASSERT_TRUE(G()->FindProperty("Objective title cursor", "")->SetValue(2));

    G()->OnHintShow();
    EXPECT_EQ(hud->calls, std::vector<std::string>{"show HINT 0.500000 back.png"});
    EXPECT_EQ(cursor->GetLayerCursor(3).name, CursorTypeToString(2));
    G()->OnHintHide();
    EXPECT_EQ(hud->calls.back(), "hide");
    EXPECT_EQ(cursor->GetLayerCursor(3).layer, -1);

    hud->calls.clear();
    ASSERT_TRUE(G()->FindProperty("Objective title hint", "")->SetValue(std::string()));
    ASSERT_TRUE(G()->FindProperty("Objective title cursor", "")->SetValue(0));
    cursor->SetLayerCursor(3, "other.png");
    G()->OnHintShow();
    G()->OnHintHide();
    EXPECT_TRUE(hud->calls.empty());
    EXPECT_EQ(cursor->GetLayerCursor(3).name, "other.png");

    ASSERT_TRUE(G()->FindProperty("Objective title hint", "")->SetValue(std::string("HINT")));
    hud->hud.reset();
    G()->OnHintShow();
    G()->OnHintHide();
    EXPECT_TRUE(hud->calls.empty()) << "no HUD";
}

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
// ---- Entries and their placement, without a font: each entry's labels are
// given their heights by hand, so the lengths are exact. An area takes
// entries top to bottom while their heights fit; a page tries its last
// opened area, then opens the next; an entry stands for its objective by
// identity and saves five identities.
namespace
{
using EntryFill = CDiaryPageGenerator::area_fill;
using EntryPage = CDiaryPageGenerator::single_page;

class DiaryEntryLayoutTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterDiaryClasses();
        m_generator = Make<CDiaryPageGenerator>("G", "CDiaryPageGenerator");
        ASSERT_NE(m_generator, nullptr);
    }
    std::shared_ptr<CDiaryPageGenerationArea> Area(const std::string& name, float width, float height)
    {
        auto area = Make<CDiaryPageGenerationArea>(name, "CDiaryPageGenerationArea", m_generator);
        area->SetWidth(width);
        area->SetHeight(height);
        m_areas.push_back(area);
        return area;
    }
    std::shared_ptr<CDiaryObjective> Objective(const std::string& name)
    {
        auto objective = Make<CDiaryObjective>(name, "CDiaryObjective", m_generator);
        SetText(*objective, "Title", "T_" + name);
        SetText(*objective, "Description", "D_" + name);
        return objective;
    }
    // An entry of the generator whose title and description are that high.
    std::shared_ptr<CObjective> Entry(const std::string& name, float titleHeight, float descriptionHeight,
                                      bool icon = false)
    {
        auto entry = std::make_shared<CObjective>(Objective(name), m_generator, icon);
        EXPECT_TRUE(entry->GetTitleLabel() && entry->GetDescriptionLabel()) << name;
        if (entry->GetTitleLabel() && entry->GetDescriptionLabel())
        {
            entry->GetTitleLabel()->SetHeight(titleHeight);
            entry->GetDescriptionLabel()->SetHeight(descriptionHeight);
        }
        return entry;
    }
    static std::string ParentName(const std::shared_ptr<CLabel>& label)
    {
        return label && label->GetParent() ? label->GetParent()->GetName() : "<none>";
    }

    std::shared_ptr<CDiaryPageGenerator> m_generator;
    std::vector<std::weak_ptr<CDiaryPageGenerationArea>> m_areas;
};

TEST_F(DiaryEntryLayoutTest, TheDiaryWidgetsRegisterTheirFields)
{
    const std::vector<RegisteredClass> family = {
        {"CDiaryPageGenerationArea", "CWidget", 0, {}},
        {"CDiaryMapObjective", "CPanel", 0, {{"Hierarchies", "[-> CProject_Hierarchy]", kFieldExtended, ""}}},
        {"CQuorvaneMapButton",
         "CButton",
         0,
         {{"Fade time", "float", 0, "0.3"}, {"Scale (over)", "float", 0, "1"}}},
    };
    ExpectRegistered(family, [&](const std::string& className) { return Make<CRttiClass>("Fresh" + className, className); });
    const auto type = CRTTISystem::Get().FindType("CDiaryMapObjective");
    ASSERT_NE(type, nullptr);
    const auto field = type->FindField("Hierarchies", "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetDescription(), "A reference to Hierarchies, about which the information is provided.");
}

// An area 100 high holding entries 30 and 40 high refuses one 30.5 high and
// takes one exactly 30 high at y 70, right below the others; each entry's
// description sits below its title, and its height is the sum of both.
TEST_F(DiaryEntryLayoutTest, AnAreaTakesEntriesWhileTheirHeightFitsWhatIsLeft)
{
    const auto area = Area("A", 250.0f, 100.0f);
    area->SetPivot(vec2(5.0f, 5.0f));
    EntryFill fill{area, {}};
    const auto first = Entry("O1", 12.0f, 18.0f);
    const auto second = Entry("O2", 25.0f, 15.0f);
    const auto tooTall = Entry("O3", 15.0f, 15.5f);
    const auto last = Entry("O4", 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(second->GetHeight(), 40.0f);
    ASSERT_TRUE(fill.TryPlace(first));
    ASSERT_TRUE(fill.TryPlace(second));
    EXPECT_FALSE(fill.TryPlace(tooTall));
    EXPECT_EQ(ParentName(tooTall->GetTitleLabel()), "G") << "a refused entry is not moved";
    EXPECT_FLOAT_EQ(tooTall->GetTitleLabel()->GetWidth(), 250.0f) << "it keeps the width it was measured at";
    ASSERT_TRUE(fill.TryPlace(last));
    ASSERT_EQ(fill.objectives.size(), 3u);
    EXPECT_EQ(fill.objectives[2], last);
    EXPECT_EQ(area->GetPivot(), vec2(0.0f, 0.0f));

    struct Placed
    {
        std::shared_ptr<CObjective> entry;
        float y;
    };
    for (const Placed& p : {Placed{first, 0.0f}, Placed{second, 30.0f}, Placed{last, 70.0f}})
    {
        SCOPED_TRACE(p.y);
        const auto title = p.entry->GetTitleLabel();
        const auto description = p.entry->GetDescriptionLabel();
        EXPECT_EQ(ParentName(title), "A");
        EXPECT_EQ(ParentName(description), "A");
        EXPECT_EQ(title->GetPosition(), vec2(0.0f, p.y));
        EXPECT_EQ(description->GetPosition(), vec2(0.0f, p.y + title->GetHeight()));
        EXPECT_FLOAT_EQ(title->GetWidth(), 250.0f);
        EXPECT_FLOAT_EQ(description->GetWidth(), 250.0f);
    }
    EXPECT_FALSE(fill.TryPlace(Entry("O5", 0.5f, 0.0f))) << "nothing is left";
    EXPECT_TRUE(fill.TryPlace(Entry("O6", 0.0f, 0.0f))) << "an empty entry still fits";
}

// A page tries its last opened area and then the next one: entries go into
// area 0 until one does not fit, then into area 1; when area 1 refuses too,
// the page is full although area 0 would still take that entry.
TEST_F(DiaryEntryLayoutTest, APageFillsItsAreasInOrderAndNeverGoesBack)
{
    Area("A0", 200.0f, 100.0f);
    Area("A1", 200.0f, 100.0f);
    EntryPage page;
    const auto first = Entry("O1", 20.0f, 30.0f);
    const auto second = Entry("O2", 30.0f, 30.0f);
    const auto third = Entry("O3", 20.0f, 25.0f);
    ASSERT_TRUE(page.TryPlace(first, m_areas));
    ASSERT_TRUE(page.TryPlace(second, m_areas)) << "50 left in area 0, 60 asked";
    EXPECT_EQ(ParentName(second->GetTitleLabel()), "A1");
    EXPECT_EQ(second->GetTitleLabel()->GetPosition().y, 0.0f);
    EXPECT_FALSE(page.TryPlace(third, m_areas)) << "45 asked: 40 left in area 1";
    EXPECT_EQ(ParentName(third->GetTitleLabel()), "G");
    ASSERT_EQ(page.fills.size(), 2u);
    EXPECT_EQ(page.fills[0].objectives, std::vector<std::shared_ptr<CObjective>>{first});
    EXPECT_EQ(page.fills[1].objectives, std::vector<std::shared_ptr<CObjective>>{second});

    // Hiding the page hides every entry's labels.
    page.SetVisible(false);
    for (const auto& entry : {first, second})
    {
        EXPECT_FALSE(entry->GetTitleLabel()->GetVisibleFlag());
        EXPECT_FALSE(entry->GetDescriptionLabel()->GetVisibleFlag());
    }
    EXPECT_TRUE(third->GetTitleLabel()->GetVisibleFlag()) << "not on the page";
}

// A fresh page tries only area 0 for its first entry, and keeps that fill
// open when the entry does not fit; the next try opens area 1. A page of a
// generator without areas takes nothing, and a fill whose area is gone takes
// nothing either.
TEST_F(DiaryEntryLayoutTest, AFreshPageTriesOnlyItsFirstArea)
{
    {
        EntryPage bare;
        EXPECT_FALSE(bare.TryPlace(Entry("O0", 1.0f, 1.0f), m_areas));
        EXPECT_TRUE(bare.fills.empty());
    }
    Area("Low", 200.0f, 20.0f);
    Area("High", 200.0f, 100.0f);
    EntryPage page;
    const auto entry = Entry("O1", 25.0f, 25.0f);
    EXPECT_FALSE(page.TryPlace(entry, m_areas));
    ASSERT_EQ(page.fills.size(), 1u) << "the opened fill stays";
    EXPECT_TRUE(page.fills[0].objectives.empty());
    EXPECT_EQ(ParentName(entry->GetTitleLabel()), "G");
    EXPECT_TRUE(page.TryPlace(entry, m_areas));
    ASSERT_EQ(page.fills.size(), 2u);
    EXPECT_EQ(ParentName(entry->GetTitleLabel()), "High");

    EntryFill fill;
    {
        const auto lost = Area("Lost", 200.0f, 100.0f);
        fill.area = lost;
        m_scene->DestroyObject(lost);
    }
    ASSERT_TRUE(fill.area.expired());
    const auto another = Entry("O2", 1.0f, 1.0f);
    EXPECT_FALSE(fill.TryPlace(another));
    EXPECT_TRUE(fill.objectives.empty());
}

// The labels of an entry: "title_" and "desc_" with the objective's name in
// the generator, the icon "state_" in the title. Showing and hiding touch
// the labels only. Without both labels (no generator, or one label gone) an
// entry measures 0 and ignores width, position and visibility.
TEST_F(DiaryEntryLayoutTest, AnEntryWithoutBothLabelsIgnoresWhatNeedsThem)
{
    const auto entry = Entry("O1", 10.0f, 20.0f, true);
    const auto title = entry->GetTitleLabel();
    const auto description = entry->GetDescriptionLabel();
    const auto icon = entry->GetStatePanel();
    ASSERT_TRUE(title && description && icon);
    EXPECT_EQ(title->GetName(), "title_O1");
    EXPECT_EQ(description->GetName(), "desc_O1");
    EXPECT_EQ(ParentName(description), "G");
    EXPECT_EQ(icon->GetName(), "state_O1");
    EXPECT_EQ(icon->GetParent(), title);
    EXPECT_TRUE(entry->Represents(entry->GetObjective()));
    EXPECT_FALSE(entry->Represents(Objective("Other")));
    EXPECT_FALSE(entry->Represents(nullptr));

    icon->SetVisible(false);
    entry->Show();
    EXPECT_TRUE(title->GetVisibleFlag());
    EXPECT_FALSE(icon->GetVisibleFlag()) << "the icon is not touched";
    icon->SetVisible(true);
    entry->Hide();
    EXPECT_FALSE(title->GetVisibleFlag());
    EXPECT_FALSE(description->GetVisibleFlag());
    EXPECT_TRUE(icon->GetVisibleFlag());
    entry->Show();
    entry->SetPosition(vec2(7.0f, 9.0f));
    EXPECT_EQ(description->GetPosition(), vec2(7.0f, 19.0f));

    // The description goes: nothing that needs both labels happens.
    m_scene->DestroyObject(description);
    ASSERT_EQ(entry->GetDescriptionLabel(), nullptr);
    EXPECT_EQ(entry->GetHeight(), 0.0f);
    entry->SetWidth(123.0f);
    entry->SetPosition(vec2(50.0f, 60.0f));
    entry->Hide();
    EXPECT_NE(title->GetWidth(), 123.0f);
    EXPECT_EQ(title->GetPosition(), vec2(7.0f, 9.0f));
    EXPECT_TRUE(title->GetVisibleFlag());

    // No generator: no labels, no icon, nothing made.
    const size_t children = m_generator->GetChildren().size();
    const auto objective = Objective("O2");
    CObjective loose(objective, nullptr, true);
    EXPECT_EQ(m_generator->GetChildren().size(), children + 1) << "only the objective itself";
    EXPECT_EQ(loose.GetTitleLabel(), nullptr);
    EXPECT_EQ(loose.GetDescriptionLabel(), nullptr);
    EXPECT_EQ(loose.GetStatePanel(), nullptr);
    EXPECT_EQ(loose.GetObjective(), objective);
    EXPECT_EQ(loose.GetHeight(), 0.0f);
    EXPECT_EQ(loose.GetTitleText(), "");
    loose.SetWidth(10.0f);
    loose.SetPosition(vec2(1.0f, 1.0f));
    loose.Show();
    loose.Hide();
    loose.MoveToArea(Area("A", 10.0f, 10.0f));
}

// A style gives the label its font, the objective's key and its colour. An
// entry whose generator names no style still shows the objective's key, in
// the label's own font and colour.
TEST_F(DiaryEntryLayoutTest, AStyleGivesFontKeyAndColourAndNoStyleStillGivesTheKey)
{
    const auto style = Make<CDiaryObjectiveStyle>("Style", "CDiaryObjectiveStyle");
    ASSERT_NE(style, nullptr);
    style->SetFontName("Text24");
    style->SetColor(color(1.0f, 0.5f, 0.25f, 1.0f));
    const auto entry = Entry("O1", 10.0f, 10.0f);
    const std::string defaultFont = entry->GetDescriptionLabel()->GetFontName();
    const color defaultColour = entry->GetDescriptionLabel()->GetColor();
    ASSERT_NE(defaultFont, "Text24");

    entry->ApplyTitleStyle(style);
    entry->ApplyDescriptionStyle(nullptr);
    const auto title = entry->GetTitleLabel();
    EXPECT_EQ(title->GetFontName(), "Text24");
    EXPECT_EQ(title->GetText(), "T_O1");
    EXPECT_EQ(entry->GetTitleText(), "T_O1");
    EXPECT_FLOAT_EQ(title->GetColor().g, 0.5f);
    const auto description = entry->GetDescriptionLabel();
    EXPECT_EQ(description->GetText(), "D_O1");
    EXPECT_EQ(description->GetFontName(), defaultFont);
    EXPECT_FLOAT_EQ(description->GetColor().g, defaultColour.g);

    // A style without its objective: font and colour, the text stays.
    m_scene->DestroyObject(entry->GetObjective());
    entry->ApplyDescriptionStyle(style);
    EXPECT_EQ(description->GetFontName(), "Text24");
    EXPECT_EQ(description->GetText(), "D_O1");
    EXPECT_FLOAT_EQ(description->GetColor().b, 0.25f);
}

// The first 16 bytes of the object's identity.
std::vector<uint8_t> EntryIdentity(const KELM_GUID& guid)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    return std::vector<uint8_t>(bytes, bytes + 16);
}

// The saved form: 80 bytes, the identities of title, description,
// objective, generator and icon. A label that is gone keeps its stored
// identity; an icon that is gone gives 16 zero bytes. Read back, the entry
// finds the objects that are still there.
TEST_F(DiaryEntryLayoutTest, TheSavedFormKeepsTheStoredIdentitiesAndZeroesAGoneIcon)
{
    const auto entry = Entry("O1", 10.0f, 10.0f, true);
    const auto title = entry->GetTitleLabel();
    const auto description = entry->GetDescriptionLabel();
    const auto objective = entry->GetObjective();
    const auto icon = entry->GetStatePanel();
    ASSERT_TRUE(title && description && objective && icon);
    const std::vector<std::vector<uint8_t>> identities = {EntryIdentity(title->GetGUID()), EntryIdentity(description->GetGUID()),
                                                          EntryIdentity(objective->GetGUID()),
                                                          EntryIdentity(m_generator->GetGUID()), EntryIdentity(icon->GetGUID())};
    const auto saved = [&]
    {
        std::vector<uint8_t> bytes;
        CMemoryStreamWriter writer(bytes);
        EXPECT_EQ(entry->Save(writer), 80);
        return bytes;
    };
    const auto field = [](const std::vector<uint8_t>& bytes, size_t i)
    { return std::vector<uint8_t>(bytes.begin() + 16 * i, bytes.begin() + 16 * (i + 1)); };
    std::vector<uint8_t> bytes = saved();
    ASSERT_EQ(bytes.size(), 80u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(field(bytes, i), identities[i]) << "field " << i;

    m_scene->DestroyObject(icon);
    m_scene->DestroyObject(title);
    bytes = saved();
    ASSERT_EQ(bytes.size(), 80u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(field(bytes, i), identities[i]) << "field " << i << " keeps the stored identity";
    EXPECT_EQ(field(bytes, 4), std::vector<uint8_t>(16, 0)) << "the icon is gone";

    uint8_t record[CObjective::kSavedSize];
    std::memcpy(record, bytes.data(), sizeof record);
    const std::shared_ptr<CObjective> loaded = CObjective::Load(record, 0, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTitleLabel(), nullptr);
    EXPECT_EQ(loaded->GetDescriptionLabel(), description);
    EXPECT_EQ(loaded->GetObjective(), objective);
    EXPECT_EQ(loaded->GetStatePanel(), nullptr);
    EXPECT_TRUE(loaded->Represents(objective));
}
} // namespace
} // namespace Tarvo::Test
