// The HUD's modes on a loaded HUD scene: the skip group ("SkipParent" holding
// the button "Skip"), the progress bar "Bar" (1 s long until the skip time
// sets its length), the show-skip scenario "ShowSkip" (0.5 s), a help
// scenario, the black bars "Bars" holding a label, and the game's
// inventory. Frames of 1/64 s update the scene. The same type calls no
// manager; unknown types are refused; minigame mode runs the skip timer
// (restored when asked, never closer than half a second to its end) and the
// leave hides the buttons in the call or at the end of the backward run;
// inventory mode reverts the inventory's full hide.
#include "game/hud/HUD.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "io/MemoryStream.h"
#include "objects/Scenario.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/ScenarioXml.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace HUDModesTests
{

using namespace Tarvo;

namespace
{
constexpr float kStep = 1.0f / 64.0f;

std::string Guid(int n)
{
    return "4400:91:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// A scenario moving the skip group from x 0 to x 10 over the seconds.
std::string Scenario(const std::string& name, int guid, float seconds)
{
    return Tarvo::Test::SlidingScenarioXml(name, Guid, guid, 3, seconds);
}

// The scenario as above, with an "OnPlay" action that logs the note.
std::string NotingScenario(const std::string& name, int guid, float seconds, const std::string& note)
{
    std::string xml = Scenario(name, guid, seconds);
    const std::string end = "      </OBJECT>\n";
    xml.insert(xml.size() - end.size(),
               "        <OBJECT NAME=\"OnPlay_Note\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + Guid(guid + 4) +
                   "\">\n          <SCHEMA><PROPERTY NAME=\"Log level\">0</PROPERTY><PROPERTY NAME=\"Log "
                   "text\">" + note + "</PROPERTY></SCHEMA>\n        </OBJECT>\n");
    return xml;
}

// What a scene may hold besides the HUD: the inventory's full-hide and
// revert scenarios, a slot inventory of an interactive search in the HUD's
// scene.
struct SSceneExtras
{
    bool inventoryHideScenarios = false;
    bool searchInventory = false;
    bool noInventory = false;
    // "Show Help Scenario" (also the "Note write scenario") and the "Bad Use
    // Item Action" named.
    bool helpAndNotes = false;
};

std::string HUDScene(bool restoreSkipTime, bool withShowSkip, bool barScenarios = false, bool withHints = false,
                     bool withGuidelines = false, SSceneExtras extras = {})
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" << Guid(1) << "\">\n"
        << "    <OBJECT NAME=\"HUD\" CLASSNAME=\"CHUD\" GUID=\"" << Guid(2) << "\">\n"
        << "      <SCHEMA>\n"
        << "        <PROPERTY NAME=\"MG Skip parent\">" << Guid(3) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"MG Skip button\">" << Guid(4) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"MG Progress Bar Scenario\">" << Guid(10) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Restore Skip Time\">" << (restoreSkipTime ? 1 : 0) << "</PROPERTY>\n";
    if (withShowSkip)
        xml << "        <PROPERTY NAME=\"Show Skip Scenario\">" << Guid(20) << "</PROPERTY>\n";
    if (withGuidelines)
        xml << "        <PROPERTY NAME=\"MG guidelines button\">" << Guid(90) << "</PROPERTY>\n";
    if (extras.helpAndNotes)
        xml << "        <PROPERTY NAME=\"Show Help Scenario\">" << Guid(30) << "</PROPERTY>\n"
            << "        <PROPERTY NAME=\"Note write scenario\">" << Guid(30) << "</PROPERTY>\n"
            << "        <PROPERTY NAME=\"Bad Use Item Action\">" << Guid(60) << "</PROPERTY>\n";
    xml << "        <PROPERTY NAME=\"Blackbars widget\">" << Guid(40) << "</PROPERTY>\n"
        << "      </SCHEMA>\n"
        << "      <OBJECT NAME=\"SkipParent\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(3) << "\">\n"
        << "        <SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>\n"
        << "        <OBJECT NAME=\"Skip\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(4) << "\"/>\n"
        << "      </OBJECT>\n"
        << Scenario("Bar", 10, 1.0f) << Scenario("ShowSkip", 20, 0.5f)
        << (extras.helpAndNotes ? Scenario("Help", 30, 0.5f) : std::string())
        << "      <OBJECT NAME=\"Bars\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(40) << "\">\n"
        << "        <OBJECT NAME=\"Line\" CLASSNAME=\"CLabel\" GUID=\"" << Guid(41) << "\">\n"
        << "          <SCHEMA><PROPERTY NAME=\"Caption\">Years later</PROPERTY></SCHEMA>\n"
        << "        </OBJECT>\n"
        << (barScenarios ? NotingScenario("ShowScenario", 70, 1.0f, "show bars played") +
                               NotingScenario("HideScenario", 80, 1.0f, "hide bars played")
                         : std::string())
        << "      </OBJECT>\n";
    if (withGuidelines)
        xml << "      <OBJECT NAME=\"Guidelines\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(90) << "\">\n"
            << "        <SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>\n"
            << "      </OBJECT>\n";
    if (withHints)
        xml << "      <OBJECT NAME=\"HintButton\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(91) << "\"/>\n"
            << "      <OBJECT NAME=\"Hints\" CLASSNAME=\"CHintSystem\" GUID=\"" << Guid(92) << "\">\n"
            << "        <SCHEMA><PROPERTY NAME=\"Hint button\">" << Guid(91) << "</PROPERTY></SCHEMA>\n"
            << "      </OBJECT>\n";
    if (extras.searchInventory)
        xml << "      <OBJECT NAME=\"Slots\" CLASSNAME=\"CIHOSInventory\" GUID=\"" << Guid(95) << "\"/>\n";
    xml << "    </OBJECT>\n";
    if (extras.inventoryHideScenarios)
        xml << "    <OBJECT NAME=\"Inventory\" CLASSNAME=\"CInventory\" GUID=\"" << Guid(50) << "\">\n"
            << "      <SCHEMA>\n"
            << "        <PROPERTY NAME=\"Full Hide effect scenario\">" << Guid(100) << "</PROPERTY>\n"
            << "        <PROPERTY NAME=\"Revert Full Hide effect scenario\">" << Guid(110) << "</PROPERTY>\n"
            << "      </SCHEMA>\n"
            << "    </OBJECT>\n"
            << Scenario("FullHide", 100, 0.5f) << Scenario("RevertHide", 110, 0.5f);
    else if (!extras.noInventory)
        xml << "    <OBJECT NAME=\"Inventory\" CLASSNAME=\"CInventory\" GUID=\"" << Guid(50) << "\"/>\n";
    xml << "    <OBJECT NAME=\"Puzzle\" CLASSNAME=\"CHierarchyObject\" GUID=\"" << Guid(60) << "\"/>\n"
        << "  </OBJECT>\n</HIERARCHY>\n";
    return xml.str();
}

class HUDModesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
    }
    void TearDown() override
    {
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    void Load(bool restoreSkipTime = true, bool withShowSkip = true, bool barScenarios = false,
              bool withHints = false, bool withGuidelines = false, SSceneExtras extras = {})
    {
        m_scene = CHierarchy::Create(false);
        const std::string xml =
            HUDScene(restoreSkipTime, withShowSkip, barScenarios, withHints, withGuidelines, extras);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "hud"), true));
        m_hud = std::dynamic_pointer_cast<CHUD>(m_scene->FindObjectByPath("HUD"));
        ASSERT_NE(m_hud, nullptr);
        m_inventory = std::dynamic_pointer_cast<CInventory>(m_scene->FindObjectByPath("Inventory"));
        ASSERT_EQ(m_inventory == nullptr, extras.noInventory);
        ASSERT_EQ(CInventory::GetInstance(), m_inventory);
    }
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
    }
    bool SkipGroupShown() const { return Find<CWidget>("HUD.SkipParent")->GetVisibleFlag(); }
    bool SkipTakesInput() const { return Find<CWidget>("HUD.SkipParent.Skip")->AcceptsInput(); }
    float BarTime() const { return Find<CScenario>("HUD.Bar")->GetTime(); }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kStep);
    }
    void Attach(float skipTime, float restored)
    {
        m_hud->AttachMinigame(skipTime, Find<CHierarchyObject>("Puzzle"), restored);
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CInventory> m_inventory;
};

TEST_F(HUDModesTest, TheSameTypeCallsNoManagerAndUnknownTypesAreRefused)
{
    Load();
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_FALSE(m_inventory->IsFullyHidden());
    EXPECT_TRUE(m_inventory->GetVisibleFlag());

    Attach(60.0f, 0.0f);
    ASSERT_EQ(m_hud->GetHUDMode(), 1);
    Step(32);
    const float time = BarTime();
    EXPECT_NEAR(time, 0.5f, 1e-4f);
    EXPECT_TRUE(m_hud->SetHUDMode(1, false)) << "the current type";
    EXPECT_FLOAT_EQ(BarTime(), time) << "the timer is not restarted";

    for (int type : {4, -1})
    {
        const Tarvo::Test::LogCapture log;
        EXPECT_FALSE(m_hud->SetHUDMode(type, false));
        EXPECT_EQ(log.Count("Can't select HUD mode manager for " + std::to_string(type) + " HUD type"), 1u);
        EXPECT_EQ(m_hud->GetHUDMode(), 1);
    }
    EXPECT_TRUE(m_hud->SetHUDMode(2, false));
    EXPECT_EQ(m_hud->GetHUDMode(), 2);
}

struct SSkipCase
{
    const char* name;
    bool restore;
    float restored;
    float barAt;
};

class HUDSkipTimer : public HUDModesTest, public testing::WithParamInterface<SSkipCase>
{
};

TEST_P(HUDSkipTimer, MinigameModeRunsTheSkipTimer)
{
    const SSkipCase& c = GetParam();
    Load(c.restore);
    Attach(60.0f, c.restored);
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_EQ(m_hud->GetAttachedMinigame(), Find<CHierarchyObject>("Puzzle"));
    EXPECT_TRUE(Find<CScenario>("HUD.Bar")->IsPlaying());
    EXPECT_FLOAT_EQ(BarTime(), c.barAt);
    EXPECT_FLOAT_EQ(m_hud->GetSkipProgress(), c.barAt);
    EXPECT_TRUE(SkipGroupShown());
    EXPECT_FALSE(SkipTakesInput()) << "not before the bar is full";
    EXPECT_FALSE(m_inventory->IsFullyHidden()) << "without a full-hide scenario the bar is only closed";
    EXPECT_TRUE(m_inventory->GetVisibleFlag());
}

INSTANTIATE_TEST_SUITE_P(
    Restores, HUDSkipTimer,
    testing::Values(SSkipCase{"HalfASecondRemains", true, 80.0f, 59.5f},
                    SSkipCase{"RestoredWhereItStopped", true, 20.0f, 20.0f},
                    SSkipCase{"NoProgressStartsAtTheBeginning", true, 0.0f, 0.0f},
                    SSkipCase{"WithoutRestoreTheProgressIsIgnored", false, 20.0f, 0.0f}),
    [](const testing::TestParamInfo<SSkipCase>& info) { return std::string(info.param.name); });

// Leaving inventory mode hides the bar fully through its full-hide scenario
// and marks it hidden; without that scenario the bar is only closed (shown,
// not marked). Coming back plays the revert scenario and clears the mark.
TEST_F(HUDModesTest, LeavingInventoryModeHidesTheBarFullyOnlyThroughItsScenario)
{
    for (const bool scenarios : {true, false})
    {
        SCOPED_TRACE(scenarios ? "with the scenarios" : "without them");
        TearDown();
        SetUp();
        Load(true, true, false, false, false, SSceneExtras{scenarios, false});
        ASSERT_EQ(m_hud->GetHUDMode(), 0);
        ASSERT_TRUE(m_hud->SetHUDMode(2, false));
        EXPECT_EQ(m_inventory->IsFullyHidden(), scenarios);
        EXPECT_TRUE(m_inventory->GetVisibleFlag()) << "the mode never hides the bar itself";
        if (scenarios)
        {
            EXPECT_TRUE(Find<CScenario>("FullHide")->IsPlaying());
        }
        ASSERT_TRUE(m_hud->SetHUDMode(0, false));
        EXPECT_FALSE(m_inventory->IsFullyHidden());
        if (scenarios)
        {
            EXPECT_TRUE(Find<CScenario>("RevertHide")->IsPlaying());
        }
    }
}

// Without an inventory the inventory mode's enter and leave do nothing, and
// the mode still changes both ways.
TEST_F(HUDModesTest, WithoutAnInventoryTheModeStillChanges)
{
    Load(true, true, false, false, false, SSceneExtras{false, false, true});
    ASSERT_EQ(m_hud->GetHUDMode(), 0);
    Attach(60.0f, 0.0f);
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_TRUE(SkipGroupShown());
    EXPECT_TRUE(m_hud->SetHUDMode(0, true));
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_FALSE(SkipGroupShown());
}

// Leaving the interactive search mode hides the first slot inventory of the
// HUD's scene; a slot inventory in another scene (a search's own) is left as
// it is, also when the HUD's scene holds none.
TEST_F(HUDModesTest, LeavingSearchModeHidesOnlyTheSlotInventoryOfTheHUDsScene)
{
    for (const bool inHUDScene : {true, false})
    {
        SCOPED_TRACE(inHUDScene ? "a slot inventory in the HUD's scene" : "none there");
        TearDown();
        SetUp();
        Load(true, true, false, false, false, SSceneExtras{false, inHUDScene});
        const std::shared_ptr<CHierarchy> search = CHierarchy::Create(false);
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
            "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + Guid(200) + "\">\n"
            "    <OBJECT NAME=\"Search\" CLASSNAME=\"CIHOSInstance\" GUID=\"" + Guid(201) + "\">\n"
            "      <SCHEMA><PROPERTY NAME=\"Inventory\">" + Guid(202) + "</PROPERTY></SCHEMA>\n"
            "    </OBJECT>\n"
            "    <OBJECT NAME=\"Slots\" CLASSNAME=\"CIHOSInventory\" GUID=\"" + Guid(202) + "\"/>\n"
            "  </OBJECT>\n</HIERARCHY>\n";
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(search->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "search"), true));
        const auto other = std::dynamic_pointer_cast<CWidget>(search->FindObjectByPath("Slots"));
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->GetVisibleFlag());
        ASSERT_TRUE(m_hud->SetHUDMode(3, false));
        ASSERT_TRUE(m_hud->SetHUDMode(0, false));
        EXPECT_TRUE(other->GetVisibleFlag()) << "another scene's slot inventory";
        if (inHUDScene)
        {
            EXPECT_FALSE(Find<CWidget>("HUD.Slots")->GetVisibleFlag());
        }
        search->Finalize();
    }
}

TEST_F(HUDModesTest, AFullBarLetsTheSkipButtonTakeInput)
{
    Load();
    Attach(1.0f, 0.0f);
    Step(60);
    EXPECT_FALSE(SkipTakesInput());
    Step(8);
    EXPECT_TRUE(SkipTakesInput());
}

TEST_F(HUDModesTest, LeavingWithTheFlagHidesTheButtonsInTheCall)
{
    Load();
    Attach(60.0f, 0.0f);
    Step(64);
    ASSERT_TRUE(m_hud->SetHUDMode(0, true));
    EXPECT_FALSE(SkipGroupShown());
    EXPECT_EQ(m_hud->GetAttachedMinigame(), nullptr);
    EXPECT_FALSE(Find<CScenario>("HUD.Bar")->IsPlaying());
    EXPECT_FALSE(m_inventory->IsFullyHidden());
    EXPECT_TRUE(m_inventory->GetVisibleFlag()) << "inventory mode reverts the full hide";
}

TEST_F(HUDModesTest, LeavingWithoutTheFlagHidesTheButtonsAtTheEndOfTheBackwardRun)
{
    Load();
    Attach(60.0f, 0.0f);
    Step(10);
    EXPECT_TRUE(Find<CScenario>("HUD.ShowSkip")->IsPlaying());
    ASSERT_TRUE(m_hud->SetHUDMode(0, false));
    EXPECT_TRUE(SkipGroupShown()) << "the show-skip run went to its end and now runs back";
    EXPECT_TRUE(Find<CScenario>("HUD.ShowSkip")->IsPlaying());
    Step(20);
    EXPECT_TRUE(SkipGroupShown());
    Step(20);
    EXPECT_FALSE(SkipGroupShown());

    // A second minigame drops the connection the leave made.
    Attach(60.0f, 0.0f);
    Step(40);
    EXPECT_TRUE(SkipGroupShown()) << "the end of the forward run hides nothing";
}

TEST_F(HUDModesTest, WithoutAShowSkipScenarioTheLeaveHidesTheButtonsAtOnce)
{
    Load(true, false);
    Attach(60.0f, 0.0f);
    ASSERT_TRUE(SkipGroupShown());
    ASSERT_TRUE(m_hud->SetHUDMode(0, false));
    EXPECT_FALSE(SkipGroupShown());
}

// While a minigame's buttons show with its guidelines button, the hint
// button fades out; it fades back in when they hide. A HUD without a
// guidelines button leaves the hint button alone.
TEST_F(HUDModesTest, TheGuidelinesButtonTakesTheHintButtonsPlaceDuringAMinigame)
{
    for (const bool guidelines : {true, false})
    {
        SCOPED_TRACE(guidelines ? "with a guidelines button" : "without one");
        TearDown();
        SetUp();
        Load(true, true, false, true, guidelines);
        const auto button = Find<CWidget>("HUD.HintButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsVisible());
        Attach(60.0f, 0.0f);
        Step(40);
        EXPECT_EQ(button->IsVisible(), !guidelines) << "during the minigame";
        ASSERT_TRUE(m_hud->SetHUDMode(0, true));
        Step(40);
        EXPECT_TRUE(button->IsVisible()) << "after the minigame";
        if (guidelines)
        {
            EXPECT_FALSE(Find<CWidget>("HUD.Guidelines")->IsVisible());
        }
    }
}

TEST_F(HUDModesTest, HidingTheBarsWithoutAHideScenarioHidesThemAndEmptiesTheirLabels)
{
    Load();
    const auto bars = Find<CWidget>("HUD.Bars");
    m_hud->ShowBlackbars();
    EXPECT_TRUE(bars->GetVisibleFlag());
    EXPECT_FALSE(m_hud->IsActive());
    EXPECT_FALSE(m_hud->HideBlackbars(Find<CHierarchyObject>("Puzzle"), "DoDeactivate"));
    EXPECT_FALSE(bars->GetVisibleFlag());
    EXPECT_EQ(Find<CLabel>("HUD.Bars.Line")->GetText(), "");
    EXPECT_TRUE(m_hud->IsActive());
}

// The help scenario plays forward for the show and backward for the hide,
// after a stop; without "Help Label" the show still plays and answers false.
// Without the scenario both answer false.
TEST_F(HUDModesTest, TheHelpScenarioPlaysAlsoWithoutAHelpLabel)
{
    for (const bool withScenario : {true, false})
    {
        SCOPED_TRACE(withScenario ? "with the scenario" : "without it");
        SSceneExtras extras;
        extras.helpAndNotes = withScenario;
        Load(true, true, false, false, false, extras);
        const auto help = Find<CScenario>("HUD.Help");
        ASSERT_EQ(help != nullptr, withScenario);
        EXPECT_FALSE(m_hud->SetMinigameHelp(true, "TXT_HELP"));
        if (help)
        {
            EXPECT_TRUE(help->IsPlaying());
            EXPECT_TRUE(help->IsForwardDirection());
            Step(8);
            EXPECT_FLOAT_EQ(help->GetTime(), 0.125f);
        }
        EXPECT_EQ(m_hud->SetMinigameHelp(false, ""), withScenario);
        if (help)
        {
            EXPECT_FALSE(help->IsForwardDirection());
        }
        m_scene->Finalize();
    }
}

// A minigame attached while minigame mode is current already replaces the
// attached one with its skip time and progress, but the mode is not entered
// again: the bar runs on.
TEST_F(HUDModesTest, AttachingInMinigameModeKeepsTheBarRunning)
{
    Load();
    Attach(60.0f, 0.0f);
    Step(32);
    const float barAt = BarTime();
    ASSERT_GT(barAt, 0.0f);
    const auto other = std::make_shared<CHierarchyObject>();
    m_hud->AttachMinigame(30.0f, other, 10.0f);
    EXPECT_EQ(m_hud->GetAttachedMinigame(), other);
    EXPECT_FLOAT_EQ(m_hud->GetSkipTime(), 30.0f);
    EXPECT_FLOAT_EQ(m_hud->GetRestoredSkipProgress(), 10.0f);
    EXPECT_FLOAT_EQ(BarTime(), barAt) << "not restarted";
    EXPECT_TRUE(Find<CScenario>("HUD.Bar")->IsPlaying());
}

// The references other parts look up resolve to their objects, and are empty
// when unset.
TEST_F(HUDModesTest, TheNoteScenarioAndTheBadUseActionAreOffered)
{
    Load();
    EXPECT_EQ(m_hud->GetNoteWriteScenario(), nullptr);
    EXPECT_EQ(m_hud->GetBadUseItemAction(), nullptr);
    m_scene->Finalize();
    SSceneExtras extras;
    extras.helpAndNotes = true;
    Load(true, true, false, false, false, extras);
    EXPECT_EQ(m_hud->GetNoteWriteScenario(), Find<CScenario>("HUD.Help"));
    EXPECT_EQ(m_hud->GetBadUseItemAction(), Find<CHierarchyObject>("Puzzle"));
}

// Content hides the bars with the HUD's function "HideBlackbars", which takes
// no arguments: here the end of a scenario calls it.
TEST_F(HUDModesTest, AScenariosEndHidesTheBarsThroughTheHUDsFunction)
{
    Load();
    const auto bars = Find<CWidget>("HUD.Bars");
    m_hud->ShowBlackbars();
    ASSERT_FALSE(m_hud->IsActive());
    const auto scenario = Find<CScenario>("HUD.ShowSkip");
    ASSERT_TRUE(scenario->ConnectUniqueTriggerTo("OnEnd", m_hud, "HideBlackbars"));
    scenario->Play();
    Step(40); // past its half second
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FALSE(bars->GetVisibleFlag());
    EXPECT_EQ(Find<CLabel>("HUD.Bars.Line")->GetText(), "");
    EXPECT_TRUE(m_hud->IsActive());
}

// The bars' scenarios play from their start with one "OnPlay" each time,
// also when the show comes again while its scenario runs.
TEST_F(HUDModesTest, TheBarsScenariosPlayFromTheirStartWithOneOnPlayEachTime)
{
    Load(true, true, true);
    const auto show = Find<CScenario>("HUD.Bars.ShowScenario");
    const auto hide = Find<CScenario>("HUD.Bars.HideScenario");
    ASSERT_TRUE(show && hide);
    Tarvo::Test::LogCapture log;
    m_hud->ShowBlackbars();
    EXPECT_EQ(log.Count("show bars played"), 1u);
    EXPECT_TRUE(show->IsPlaying());
    Step(16);
    EXPECT_FLOAT_EQ(show->GetTime(), 0.25f);
    m_hud->ShowBlackbars();
    EXPECT_EQ(log.Count("show bars played"), 2u);
    EXPECT_FLOAT_EQ(show->GetTime(), 0.0f) << "started again from its beginning";
    EXPECT_FALSE(m_hud->HideBlackbars(nullptr, ""));
    EXPECT_EQ(log.Count("hide bars played"), 1u);
    EXPECT_TRUE(hide->IsPlaying());
}
} // namespace
} // namespace HUDModesTests
