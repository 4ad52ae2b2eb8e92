// The play-test survey: an item click shows the dialog instead of finding the
// item; an answer appends one line to the survey file and finds the item.
#include "../../support/LogCapture.h"
#include "../actions/ActionTestSupport.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOSurvey.h"
#include "game/hidden_object/HOSwitcher.h"
#include "game/services/HUDService.h"
#include "project/Project.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
std::vector<std::string> SurveyLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SurveyFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ';'))
        fields.push_back(field);
    return fields;
}

// The HUD is the object the test names.
class SurveyHud final : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHUD() override { return hud; }
    std::shared_ptr<CHierarchyObject> hud;
};

class HOSurveyTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_path = ::testing::TempDir() + "survey_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
        std::remove(m_path.c_str());
        m_scene->SetProject(std::make_shared<CProject>());
        m_scene->EnterLocation();
        const auto room = Make<CWidget>("Room", "CWidget");
        m_root = Make<CWidget>("Scene", "CWidget", room);
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        m_run = Make<CHOInstance>("Run", "CHOInstance", room);
        Refer(*m_run, "HO Scene Root", m_root);
        for (const char* name : {"Vase", "Coin \"old\""})
        {
            const auto item = Make<CHOItem>(name, "CHOItem", m_root);
            item->SetWidth(200.0f);
            item->SetHeight(100.0f);
            SetText(*item, "Texture Name", "study_vase.png");
            m_items.push_back(item);
        }
        Refer(*m_run, "Required item 1", m_items[0]);
        Refer(*m_run, "Required item 2", m_items[1]);
        m_run->SetRequiredItemsCount(2);
        m_run->LinkItems();
        m_run->StartHoGame();
        ASSERT_TRUE(m_run->IsRunning());

        m_hud = std::make_shared<SurveyHud>();
        m_hud->hud = Make<CWidget>("HUD", "CWidget");
        SetHUDService(m_hud);
        m_survey = Make<CHOSurvey>("Survey", "CHOSurvey");
        const auto frame = Make<CWidget>("Frame", "CWidget", m_survey);
        frame->SetWidth(80.0f);
        frame->SetHeight(80.0f);
        m_picture = Make<CPanel>("Picture", "CPanel", frame);
        m_label = Make<CLabel>("Name", "CLabel", m_survey);
        m_button = Make<CButton>("Easy", "CButton", m_survey);
        Refer(*m_survey, "HO Image Panel", m_picture);
        Refer(*m_survey, "HO Label", m_label);
        Refer(*m_survey, "HO Dialog", m_survey);
        m_survey->OnLoad();
        m_survey->SetFileName(m_path);
        m_survey->EnterLocation();
        m_survey->Hide();
    }
    void TearDown() override
    {
        SetHUDService(nullptr);
        std::remove(m_path.c_str());
        ActionFixture::TearDown();
    }
    void Answer(const std::shared_ptr<CButton>& button)
    {
        SEventCallInfo info;
        info.sender = button;
        m_survey->LogSurvey(info);
    }

    std::string m_path;
    std::shared_ptr<SurveyHud> m_hud;
    std::shared_ptr<CWidget> m_root;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CHOInstance> m_run;
    std::vector<std::shared_ptr<CHOItem>> m_items;
    std::shared_ptr<CHOSurvey> m_survey;
    std::shared_ptr<CPanel> m_picture;
    std::shared_ptr<CLabel> m_label;
    std::shared_ptr<CButton> m_button;
};

// A click shows the dialog with the picture shrunk to fit; the answer
// appends one seven-field line and finds the item; a quote in a name is
// doubled; two answers, two lines.
TEST_F(HOSurveyTest, AnAnswerAppendsOneLineAndFindsTheItem)
{
    ASSERT_TRUE(m_survey->IsConnected());
    m_items[0]->Click(ClickLeft, vec2());
    EXPECT_FALSE(m_items[0]->IsFound()) << "the survey asks first";
    EXPECT_TRUE(m_survey->IsVisible());
    EXPECT_EQ(m_picture->GetTextureName(), "study_vase.png");
    EXPECT_FLOAT_EQ(m_picture->GetWidth(), 80.0f);
    EXPECT_FLOAT_EQ(m_picture->GetHeight(), 40.0f);
    Answer(m_button);
    EXPECT_TRUE(m_items[0]->IsFound());
    EXPECT_FALSE(m_survey->IsVisible());
    std::vector<std::string> lines = SurveyLines(m_path);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> fields = SurveyFields(lines[0]);
    ASSERT_EQ(fields.size(), 7u) << lines[0];
    EXPECT_GT(std::stoll(fields[0]), 1600000000LL) << "calendar seconds";
    EXPECT_EQ(fields[4], "\"Vase\"");
    EXPECT_EQ(fields[5], "\"Easy\"");
    EXPECT_EQ(fields[6], "0") << "one click counted from the entry, less the button's";

    m_items[1]->Click(ClickLeft, vec2());
    m_button->Click(ClickLeft, vec2()); // the button's own click answers
    lines = SurveyLines(m_path);
    ASSERT_EQ(lines.size(), 2u);
    fields = SurveyFields(lines[1]);
    ASSERT_EQ(fields.size(), 7u) << lines[1];
    EXPECT_EQ(fields[4], "\"Coin \"\"old\"\"\"") << "inner quotes doubled";
    EXPECT_EQ(fields[5], "\"Easy\"") << "the clicked button is the sender";
    EXPECT_EQ(fields[6], "-1") << "no click since the last line";
    EXPECT_TRUE(m_items[1]->IsFound());
}

// A file that cannot be written logs one error naming it; the item is found.
TEST_F(HOSurveyTest, AnUnwritableFileLogsOneErrorAndTheItemIsStillFound)
{
    const std::string bad = ::testing::TempDir() + "no-such-folder/survey.csv";
    m_survey->SetFileName(bad);
    m_items[0]->Click(ClickLeft, vec2());
    LogCapture log;
    Answer(m_button);
    EXPECT_TRUE(m_items[0]->IsFound());
    EXPECT_TRUE(log.Contains(bad));
    size_t errors = 0;
    for (const std::string& line : log.Lines())
        if (line.find(":E:") != std::string::npos && line.find(bad) != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1u) << "one error names the file";
    EXPECT_TRUE(log.Contains("Survey: the line for 'Vase' is lost"));
}

// Without a HUD an entered survey stays where it is and unconnected: an item
// click finds the item at once. The first entry with a HUD moves it under
// the HUD and connects it.
TEST_F(HOSurveyTest, TheFirstEntryWithAHudMovesTheSurveyUnderIt)
{
    EXPECT_EQ(m_survey->GetParent(), m_hud->hud) << "the fixture's survey";
    const auto other = Make<CHOSurvey>("Other survey", "CHOSurvey");
    const auto frame = Make<CWidget>("Other frame", "CWidget", other);
    Refer(*other, "HO Image Panel", Make<CPanel>("Other picture", "CPanel", frame));
    Refer(*other, "HO Label", Make<CLabel>("Other name", "CLabel", other));
    Refer(*other, "HO Dialog", other);
    other->OnLoad();
    ASSERT_EQ(CHOSurvey::GetCurrentSurvey(), other);
    SetHUDService(nullptr);
    other->EnterLocation();
    EXPECT_FALSE(other->IsConnected());
    EXPECT_NE(other->GetParent(), m_hud->hud);
    m_items[0]->Click(ClickLeft, vec2());
    EXPECT_TRUE(m_items[0]->IsFound()) << "an unconnected survey does not ask";

    SetHUDService(m_hud);
    LogCapture log;
    other->EnterLocation();
    EXPECT_TRUE(other->IsConnected());
    EXPECT_EQ(other->GetParent(), m_hud->hud);
    EXPECT_TRUE(log.Contains("-> Connected Survey to HUD"));
    m_items[1]->Click(ClickLeft, vec2());
    EXPECT_FALSE(m_items[1]->IsFound()) << "the connected survey asks";
    EXPECT_TRUE(other->IsVisible());
}

// Entering the survey's home again, a switcher whose scene holds unfound
// items but no run left to play gets a "Survey_" run for what is left, at
// most three rows of the inventory's columns; the run deals those items.
// Not on the first entry, not while a run is still to play, not for a
// scene with everything found, never twice.
TEST_F(HOSurveyTest, AtHomeASceneWithItemsLeftButNoRunGetsASurveyRun)
{
    const auto switcher = Make<CHOSwitcher>("To scene", "CHOSwitcher");
    EXPECT_TRUE(m_survey->PrepareHoSwitcher(m_scene, false, switcher)) << "the run is still to play";
    EXPECT_EQ(switcher->GetInstanceCount(), 0u);
    for (const auto& item : m_items)
    {
        item->ActivateItem();
        item->PickItem();
    }
    ASSERT_FALSE(m_run->IsRunning()) << "the fixture's run is done";
    EXPECT_FALSE(m_survey->PrepareHoSwitcher(m_scene, false, switcher)) << "everything is found";
    EXPECT_FALSE(m_survey->PrepareHoSwitcher(nullptr, false, switcher));

    std::vector<std::shared_ptr<CHOItem>> left;
    for (const char* name : {"Cup", "Lamp", "Book", "Mask"})
        left.push_back(Make<CHOItem>(name, "CHOItem", m_root));
    SetText(*m_inventory, "Max label columns count", "1");
    EXPECT_EQ(CHOSurvey::CountItems(m_scene), (std::pair<int, int>(2, 6)));
    EXPECT_TRUE(m_survey->PrepareHoSwitcher(m_scene, true, switcher));
    EXPECT_EQ(switcher->GetInstanceCount(), 0u) << "no run on the first entry";

    ASSERT_TRUE(m_survey->PrepareHoSwitcher(m_scene, false, switcher));
    ASSERT_EQ(switcher->GetInstanceCount(), 1u);
    const auto made = std::dynamic_pointer_cast<CHOInstance>(m_run->GetParent()->FindChildByName("Survey_"));
    ASSERT_NE(made, nullptr) << "beside the scene's last run";
    EXPECT_EQ(made->GetRequiredItemsCount(), 3) << "four left, three rows of one column";
    EXPECT_TRUE(made->GetNoInput());
    EXPECT_EQ(made->GetSceneRoot(), m_root);
    EXPECT_TRUE(m_survey->PrepareHoSwitcher(m_scene, false, switcher));
    EXPECT_EQ(switcher->GetInstanceCount(), 1u) << "its new run is still to play";

    made->StartHoGame();
    ASSERT_TRUE(made->IsRunning());
    int fromLeft = 0;
    for (const auto& item : made->GetHoItems())
        fromLeft += std::count(left.begin(), left.end(), item) > 0 ? 1 : 0;
    EXPECT_EQ(fromLeft, 3) << "the run deals what is left";
}

// In another location the connected survey attaches itself to the items
// there: their "OnClick" shows the dialog.
TEST_F(HOSurveyTest, InAnotherLocationTheItemsThereAskTheSurvey)
{
    const auto other = CreateHierarchy(false);
    ASSERT_NE(other, nullptr);
    const auto room = std::dynamic_pointer_cast<CWidget>(other->CreateObject("Other room", "CWidget", nullptr));
    const auto bell = std::dynamic_pointer_cast<CHOItem>(other->CreateObject("Bell", "CHOItem", room));
    ASSERT_TRUE(room && bell);
    SetText(*bell, "Texture Name", "bell.png");
    ASSERT_TRUE(m_scene->MoveObject(m_hud->hud, room, false));
    ASSERT_EQ(m_survey->GetHierarchy(), other) << "the survey goes along with the HUD";
    LogCapture log;
    other->EnterLocation();
    bell->ActivateItem();
    ASSERT_TRUE(bell->IsItemActive());
    bell->FireTrigger("OnClick", vec2(5.0f, 5.0f));
    EXPECT_FALSE(log.Contains("-> ERROR attaching events to HOItem"));
    EXPECT_TRUE(m_survey->IsVisible());
    EXPECT_EQ(m_picture->GetTextureName(), "bell.png");
    EXPECT_FALSE(bell->IsFound());
    if (other->IsAlive())
        other->Finalize();
}

// In another location the first line counts its seconds from the entry, not
// from the scene's start, and its clicks from the 1 the entry set; a leave
// keeps the count, the next entry sets it to 1 again.
TEST_F(HOSurveyTest, ALineCountsItsTimeFromTheEntryAndALeaveKeepsTheCount)
{
    const auto other = CreateHierarchy(false);
    ASSERT_NE(other, nullptr);
    const auto room = std::dynamic_pointer_cast<CWidget>(other->CreateObject("Other room", "CWidget", nullptr));
    const auto bell = std::dynamic_pointer_cast<CHOItem>(other->CreateObject("Bell", "CHOItem", room));
    ASSERT_TRUE(room && bell);
    ASSERT_TRUE(m_scene->MoveObject(m_hud->hud, room, false));
    ASSERT_EQ(m_survey->GetHierarchy(), other);
    other->Update(3.0f);
    other->EnterLocation();
    EXPECT_EQ(m_survey->GetClicks(), 1);
    other->Update(0.5f);
    bell->ActivateItem();
    bell->FireTrigger("OnClick", vec2(5.0f, 5.0f));
    ASSERT_TRUE(m_survey->IsVisible());
    Answer(m_button);
    const std::vector<std::string> lines = SurveyLines(m_path);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> fields = SurveyFields(lines[0]);
    ASSERT_EQ(fields.size(), 7u) << lines[0];
    EXPECT_NEAR(std::stod(fields[1]), 3.5, 1e-3) << "the scene time";
    EXPECT_NEAR(std::stod(fields[2]), 0.5, 1e-3) << "seconds since the entry";
    EXPECT_EQ(fields[4], "\"Bell\"");
    EXPECT_EQ(fields[6], "0");

    ASSERT_EQ(m_survey->GetClicks(), 0) << "the line set the count to 0";
    other->LeaveLocation();
    EXPECT_EQ(m_survey->GetClicks(), 0) << "a leave changes nothing";
    other->EnterLocation();
    EXPECT_EQ(m_survey->GetClicks(), 1);
    if (other->IsAlive())
        other->Finalize();
}

// Project names keep letters, digits, "-" and "_", at most 25 characters.
TEST(HOSurveyText, TheFileNamePartKeepsSafeCharacters)
{
    EXPECT_EQ(SurveyFilePart("My Game: \"Part/2\"_x-y"), "MyGamePart2_x-y");
    EXPECT_EQ(SurveyFilePart(std::string(30, 'a')), std::string(25, 'a'));
    EXPECT_EQ(SurveyFilePart("../../etc"), "etc");
}
} // namespace
