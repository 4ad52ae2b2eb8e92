// Content filters decide whether the objects below them count as visible.
// In a scene of a project: the game.json filters against values written by
// the test (a table of values and flags), the debug filter's flag and the
// cheat filter's developer switch, the own "Visible" flag, no project. In a
// running game (a project of three contents, SDL events through the real
// input): the game-content filter on the entry of each location, the cheat
// filter following the current player at once, and a click on a filtered-out
// widget reaching the one under it.
#include "game/actions/ActionTestSupport.h"

#include "game/logic/ContentFilters.h"
#include "gfx/GfxObject.h"
#include "io/Json.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"
#include "support/WindowedProject.h"

#include <gmock/gmock.h>

#include <fstream>

namespace ContentFiltersTests
{

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
class ContentFiltersTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_project = std::make_shared<CProject>();
        m_scene->SetProject(m_project);
    }
    void TearDown() override
    {
        CKelm::GetServiceSlots().jsonManager.reset();
        ActionFixture::TearDown();
        m_project.reset();
    }
    void UseGameJson(const std::string& text)
    {
        const std::string file = (m_dir.Path() / "game.json").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const auto json = CJSONManager::CreateEmpty();
        json->LoadFile(file);
        ASSERT_EQ(json->GetDocumentCount(), 1u);
        CKelm::GetServiceSlots().jsonManager = json;
    }
    // A filter of the class with a widget "<name>Child" below it.
    std::shared_ptr<CWidget> Filtered(const std::string& name, const std::string& className,
                                      const std::vector<std::pair<const char*, std::string>>& fields)
    {
        const auto filter = Make<CHierarchyObject>(name, className);
        for (const auto& [field, text] : fields)
            SetText(*filter, field, text);
        return Make<CWidget>(name + "Child", "CWidget", filter);
    }

    TempDir m_dir;
    std::shared_ptr<CProject> m_project;
};

TEST_F(ContentFiltersTest, AVarFilterComparesItsGameJsonValueWithItsFlag)
{
    UseGameJson(R"({ "shown": "TRUE", "zero": "0", "no": "no" })");
    // The child's visibility with the flag set, then cleared.
    const std::pair<const char*, const char*> rows[] = {
        {"shown", "VH"}, {"zero", "HV"}, {"no", "HV"}, {"absent", "HV"}, {"", "HV"}};
    for (const auto& [var, expected] : rows)
    {
        SCOPED_TRACE(std::string("\"") + var + "\"");
        std::string got;
        for (const char* flag : {"1", "0"})
        {
            const auto child =
                Filtered(std::string("Var") + var + flag, "CVarFilter",
                         {{"Var name", var}, {"Show children if var is true", flag}});
            got += child->IsVisible() ? "V" : "H";
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(ContentFiltersTest, TheExternalLinksFilterHidesItsChildrenWhileLinksAreNotAllowed)
{
    UseGameJson(R"({ "other": "1" })");
    const auto byDefault = Filtered("Links", "CExternalLinksFilter", {});
    const auto inverted = Filtered("NoLinks", "CExternalLinksFilter", {{"Show children if external links allowed", "0"}});
    EXPECT_FALSE(byDefault->IsVisible()) << "a missing value is false";
    EXPECT_TRUE(inverted->IsVisible());

    UseGameJson(R"({ "allow_external_links": "true" })");
    EXPECT_TRUE(byDefault->IsVisible()) << "asked again each time";
    EXPECT_FALSE(inverted->IsVisible());
}

// The debug filter's flag alone decides; the cheat filter without "Only Cheat
// Profile" follows the developer switch.
TEST_F(ContentFiltersTest, TheDebugFilterFollowsItsFlagAndTheCheatFilterTheDeveloperSwitch)
{
    struct Row
    {
        const char* className;
        const char* field;
        const char* flag;
        const char* expected; // visibility with the switch off, then on
    };
    const Row rows[] = {
        {"CDebugFilter", "Show children if debug is enabled", "1", "VV"},
        {"CDebugFilter", "Show children if debug is enabled", "0", "HH"},
        {"CCheatProfileFilter", "Only Cheat Profile", "0", "HV"},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.className) + " " + row.flag);
        const auto child = Filtered("Filter" + std::to_string(n++), row.className, {{row.field, row.flag}});
        std::string got;
        for (const bool on : {false, true})
        {
            m_project->SetCheatsEnabled(on);
            got += child->IsVisible() ? "V" : "H";
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST_F(ContentFiltersTest, TheOwnFlagHidesWhateverTheConditionAndNoProjectShowsEverything)
{
    UseGameJson(R"({ "shown": "1" })");
    const auto child = Filtered("Var", "CVarFilter", {{"Var name", "shown"}});
    const auto grandChild = Make<CWidget>("Deeper", "CWidget", child);
    ASSERT_TRUE(grandChild->IsVisible());
    const auto filter = std::dynamic_pointer_cast<CHierarchyObject2D>(m_scene->GetRoot()->FindChildByName("Var"));
    ASSERT_NE(filter, nullptr);
    filter->Hide();
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandChild->IsVisible());
    filter->Show();

    const auto hidden = Filtered("Absent", "CVarFilter", {{"Var name", "absent"}});
    const auto debug = Filtered("Debug", "CDebugFilter", {});
    const auto cheat = Filtered("Cheat", "CCheatProfileFilter", {});
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(debug->IsVisible()) << "its own flag, on by default, alone decides";
    EXPECT_FALSE(cheat->IsVisible());
    m_scene->SetProject(nullptr);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_TRUE(debug->IsVisible());
    EXPECT_TRUE(cheat->IsVisible());
}

// ---- In a running game

const std::string kProject = ThreeContentsProject("filters", 4820, false);

// A scene holding, in this order: a widget "Under" over the middle of the
// screen; a var filter (its value missing: hidden) with a widget "Over" at
// the same place; a game-content filter for the extras, inverted, with a
// widget "Shown"; a cheat filter with a group holding a button "Secret".
// The widgets note their clicks.
std::string Scene(int id, const std::string& root)
{
    int next = 0;
    const auto guid = [&] { return "4820:" + std::to_string(id) + ":0:0:0:0:0:0:0:" + std::to_string(++next) + ":0"; };
    const auto widget = [&](const std::string& name, const std::string& className)
    {
        return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + guid() +
               "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">412:284</PROPERTY>"
               "<PROPERTY NAME=\"Width\">200</PROPERTY><PROPERTY NAME=\"Height\">200</PROPERTY></SCHEMA>"
               "<OBJECT NAME=\"OnClick\" CLASSNAME=\"CHierarchyObject\" GUID=\"" +
               guid() + "\"><OBJECT NAME=\"" + name + " clicked\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" +
               guid() + "\"/></OBJECT></OBJECT>\n";
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n<OBJECT NAME=\"" + root +
                       "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + guid() + "\">\n";
    text += widget("Under", "CWidget");
    text += "<OBJECT NAME=\"Gate\" CLASSNAME=\"CVarFilter\" GUID=\"" + guid() +
            "\"><SCHEMA><PROPERTY NAME=\"Var name\">show_secret</PROPERTY></SCHEMA>\n" + widget("Over", "CWidget") +
            "</OBJECT>\n";
    text += "<OBJECT NAME=\"NotExtras\" CLASSNAME=\"CGameContentFilter\" GUID=\"" + guid() +
            "\"><SCHEMA><PROPERTY NAME=\"Content Type\">2</PROPERTY><PROPERTY NAME=\"Invert function\">1</PROPERTY>"
            "</SCHEMA>\n<OBJECT NAME=\"Shown\" CLASSNAME=\"CWidget\" GUID=\"" +
            guid() + "\"/></OBJECT>\n";
    text += "<OBJECT NAME=\"Cheats\" CLASSNAME=\"CCheatProfileFilter\" GUID=\"" + guid() +
            "\">\n<OBJECT NAME=\"Group\" CLASSNAME=\"CWidget\" GUID=\"" + guid() +
            "\">\n<OBJECT NAME=\"Secret\" CLASSNAME=\"CButton\" GUID=\"" + guid() +
            "\"><SCHEMA><PROPERTY NAME=\"Caption\">Secret</PROPERTY></SCHEMA></OBJECT>\n</OBJECT>\n</OBJECT>\n";
    return text + "</OBJECT>\n</HIERARCHY>\n";
}

class ContentFilterGameTest : public WindowedProjectTest
{
protected:
    void Start(const std::string& node)
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        FlowJournal().clear();
        m_extraSettings = "  <OPTION NAME=\"Cheats\"><OPTION NAME=\"ProfileNames\">Tester;Other</OPTION></OPTION>\n";
        Write("Game/filters.kelmproject", kProject);
        Write("Game/title.kelmmap", Scene(1, "Title"));
        Write("Game/room.kelmmap", Scene(2, "Room"));
        Write("Game/bonus1.kelmmap", Scene(3, "Bonus"));
        Write("Game/gallery.kelmmap", Scene(4, "Gallery"));
        StartWindowedProject("filters.kelmproject", node, 1);
    }
    std::shared_ptr<CWidget> Widget(const std::string& path) const
    {
        return std::dynamic_pointer_cast<CWidget>(m_scene->FindObjectByPath(path));
    }
    static std::shared_ptr<IProfileManager> Profiles() { return CProfileManager::GetInstance(); }
    void Become(const std::string& name)
    {
        std::shared_ptr<IProfile> profile = Profiles()->FindProfile(name);
        if (!profile)
            profile = Profiles()->CreateNewProfile(name);
        ASSERT_NE(profile, nullptr) << name;
        Profiles()->SetCurrentProfile(profile);
    }
};

class ContentFilterEntryTest : public ContentFilterGameTest,
                               public testing::WithParamInterface<std::pair<const char*, bool>>
{
};

// Content type 2 inverted: hidden in the extras, visible in the standard
// game, the bonus content and where no game content runs (the title).
TEST_P(ContentFilterEntryTest, TheGameContentFilterSetsItsFlagOnEntry)
{
    const auto [node, shown] = GetParam();
    Start(node);
    const auto filter = Widget("NotExtras");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetVisibleFlag(), shown);
    EXPECT_EQ(Widget("NotExtras.Shown")->IsVisible(), shown);
}

INSTANTIATE_TEST_SUITE_P(Locations, ContentFilterEntryTest,
                         testing::Values(std::make_pair("title", true), std::make_pair("room", true),
                                         std::make_pair("bonus1", true), std::make_pair("gallery", false)));

TEST_F(ContentFilterGameTest, TheCheatProfileShowsTheCheatFiltersChildrenAtOnce)
{
    Start("room");
    ASSERT_NE(Profiles(), nullptr);
    const auto filter = std::dynamic_pointer_cast<CCheatProfileFilter>(m_scene->FindObjectByPath("Cheats"));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->HasProfileMonitor());
    const auto secret = Widget("Cheats.Group.Secret");
    ASSERT_NE(secret, nullptr);
    ASSERT_GT(secret->GetGfxCount(), 0u);
    const auto drawn = [&] { return secret->GetGfx(0)->IsVisible(); };

    Become("Anna");
    EXPECT_FALSE(secret->IsVisible());
    EXPECT_FALSE(drawn());
    Become("tester"); // the names of the setting, in any case
    EXPECT_TRUE(secret->IsVisible());
    EXPECT_TRUE(drawn()) << "the drawables below follow without a location change";
    Become("Anna");
    EXPECT_FALSE(secret->IsVisible());
    EXPECT_FALSE(drawn());
}

TEST_F(ContentFilterGameTest, AClickOnAFilteredOutWidgetReachesTheWidgetUnderIt)
{
    Start("room");
    ASSERT_FALSE(Widget("Gate.Over")->IsVisible());
    Click(512, 384);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Under clicked"));

    // Turned round, the filter shows its widget, which takes the click.
    const auto gate = m_scene->FindObjectByPath("Gate");
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->FindProperty("Show children if var is true", "")->SetFromString("0"));
    ASSERT_TRUE(Widget("Gate.Over")->IsVisible());
    Click(512, 384);
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Over clicked"));
}
} // namespace
} // namespace ContentFiltersTests
