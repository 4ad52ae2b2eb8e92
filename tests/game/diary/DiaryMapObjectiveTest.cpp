// The diary map's markers in a running game of two locations, "hall"
// (entered) and "yard": a map page of the hall holds a marker for each. The
// hints are a stand-in that knows which scene holds a hint and counts the
// questions; the scene's own frames update the markers.
#include "game/diary/DiaryMapObjective.h"
#include "game/services/HintService.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "project/ProfileTestSupport.h"
#include "support/ProjectTree.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

namespace DiaryMapObjectiveTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const char* const kMapProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="places" CLASSNAME="CProject" GUID="4851:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4851:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4851:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="hall" CLASSNAME="CProject_Location" GUID="4851:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">hall.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="yard" CLASSNAME="CProject_Location" GUID="4851:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA><PROPERTY NAME="Filename">yard.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// Both markers store their scene under the older name "Hierarchy"; "Hall"
// starts shown, "Yard" hidden, "None" (no scene) hidden.
const char* const kMapHall = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Hall" CLASSNAME="CHierarchyRoot" GUID="4851:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Map" CLASSNAME="CWidget" GUID="4851:1:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Visible">0</PROPERTY></SCHEMA>
      <OBJECT NAME="Hall" CLASSNAME="CDiaryMapObjective" GUID="4851:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA><PROPERTY NAME="Hierarchy">4851:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="Yard" CLASSNAME="CDiaryMapObjective" GUID="4851:1:0:0:0:0:0:0:0:4:0">
        <SCHEMA>
          <PROPERTY NAME="Visible">0</PROPERTY>
          <PROPERTY NAME="Hierarchy">4851:0:0:0:0:0:0:0:0:12:0</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="None" CLASSNAME="CDiaryMapObjective" GUID="4851:1:0:0:0:0:0:0:0:5:0">
        <SCHEMA><PROPERTY NAME="Visible">0</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

const char* const kMapYard = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Yard" CLASSNAME="CHierarchyRoot" GUID="4851:2:0:0:0:0:0:0:0:1:0"/>
</HIERARCHY>
)";

// Only the scene set as "with hint" holds something to do; every question
// is counted.
class MapHintStandIn final : public IHintService
{
public:
    bool HasHintSystem() override { return true; }
    bool HasHintIn(const std::shared_ptr<IHierarchy>& scene) override
    {
        ++questions;
        return scene && scene == withHint.lock();
    }
    std::weak_ptr<IHierarchy> withHint;
    int questions = 0;
};

class DiaryMapObjectiveTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/places.kelmproject", kMapProject);
        Write("Game/hall.kelmmap", kMapHall);
        Write("Game/yard.kelmmap", kMapYard);
        StartWindowedProject("places.kelmproject", "hall", 1);
        m_hints = std::make_shared<MapHintStandIn>();
        SetHintService(m_hints);
    }
    void TearDown() override
    {
        SetHintService(nullptr);
        WindowedProjectTest::TearDown();
    }
    std::shared_ptr<CWidget> Widget(const std::string& path) const
    {
        return std::dynamic_pointer_cast<CWidget>(m_scene->FindObjectByPath(path));
    }
    bool Shown(const std::string& name) const { return Widget("Map." + name)->GetVisibleFlag(); }
    std::shared_ptr<IHierarchy> Scene(const std::string& node) const
    {
        return m_project->GetHierarchy(FindNamedBelow<CProject_Hierarchy>(m_project, node));
    }
    std::shared_ptr<MapHintStandIn> m_hints;
};

// Each time the map is shown the markers ask the hints once about their
// scenes: a scene with a hint shows its marker, one without hides it, a
// marker without a scene keeps its visibility; while the map stays shown
// nobody asks again.
TEST_F(DiaryMapObjectiveTest, MarkersAskTheHintsOnceEachTimeTheMapIsShown)
{
    const auto yard = Scene("yard");
    ASSERT_NE(yard, nullptr) << "the content's scenes are loaded together";
    ASSERT_NE(Scene("hall"), nullptr);
    m_hints->withHint = yard;
    for (const char* name : {"Hall", "Yard"})
        EXPECT_EQ(std::dynamic_pointer_cast<CDiaryMapObjective>(Widget(std::string("Map.") + name))->GetHierarchyCount(),
                  1u)
            << name << ": the older name loads into the list";

    Frames(2);
    EXPECT_EQ(m_hints->questions, 0) << "the map is hidden";
    Widget("Map")->SetVisible(true);
    Frames(1);
    EXPECT_EQ(m_hints->questions, 2);
    EXPECT_FALSE(Shown("Hall"));
    EXPECT_TRUE(Shown("Yard"));
    EXPECT_FALSE(Shown("None"));
    Frames(5);
    EXPECT_EQ(m_hints->questions, 2) << "only on the rising edge";

    // The yard's task is done; the hall gets one: the next showing follows.
    m_hints->withHint = Scene("hall");
    Widget("Map")->SetVisible(false);
    Frames(1);
    Widget("Map")->SetVisible(true);
    Frames(1);
    EXPECT_EQ(m_hints->questions, 4);
    EXPECT_TRUE(Shown("Hall"));
    EXPECT_FALSE(Shown("Yard"));
}

// A marker of two loaded scenes asks about each in list order, and the last
// one decides: hall (with a hint) then yard (without) hides it, yard then
// hall shows it.
TEST_F(DiaryMapObjectiveTest, OfTwoLoadedScenesTheLastInTheListDecides)
{
    m_hints->withHint = Scene("hall");
    struct Row
    {
        const char* first;
        const char* second;
        bool shown;
    };
    for (const Row& row : {Row{"11", "12", false}, Row{"12", "11", true}})
    {
        SCOPED_TRACE(std::string(row.first) + " then " + row.second);
        auto marker = std::dynamic_pointer_cast<CDiaryMapObjective>(
            m_scene->CreateObject(std::string("Both") + row.first, "CDiaryMapObjective", Widget("Map")));
        ASSERT_NE(marker, nullptr);
        const auto field = marker->GetClassTypeInfo()->FindField("Hierarchies", "");
        ASSERT_NE(field, nullptr);
        for (const char* id : {row.first, row.second})
            ASSERT_TRUE(field->PushBackFromString(marker.get(), std::string("4851:0:0:0:0:0:0:0:0:") + id + ":0"));
        ASSERT_EQ(marker->GetHierarchyCount(), 2u);
        marker->SetVisible(!row.shown);
        Widget("Map")->SetVisible(false);
        Frames(1);
        const int before = m_hints->questions;
        Widget("Map")->SetVisible(true);
        Frames(1);
        EXPECT_EQ(m_hints->questions - before, 2 + 2) << "the two scenes of the marker, one each of Hall and Yard";
        EXPECT_EQ(marker->GetVisibleFlag(), row.shown);
        m_scene->DestroyObject(marker);
    }
}

// A game without a hint system leaves the markers as the content shows them.
TEST_F(DiaryMapObjectiveTest, WithoutAHintSystemTheMarkersKeepTheirVisibility)
{
    SetHintService(nullptr);
    Widget("Map")->SetVisible(true);
    Frames(1);
    EXPECT_TRUE(Shown("Hall"));
    EXPECT_FALSE(Shown("Yard"));
    EXPECT_FALSE(Shown("None"));
}

// In the expert difficulties (2 and 3) a shown marker hides at the next
// update, whatever its scene holds; in 0 and 1 it follows the hints.
TEST_F(DiaryMapObjectiveTest, TheExpertDifficultiesHideTheMarkers)
{
    m_hints->withHint = Scene("yard");
    const ProfileHome home;
    const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager();
    ASSERT_NE(manager, nullptr);
    manager->SetCompanyFolder("Co");
    manager->SetGameFolder("Game");
    manager->LoadProfiles();
    const std::shared_ptr<IProfile> player =
        manager->GetCurrentProfile() ? manager->GetCurrentProfile() : manager->CreateNewProfile("Mapper");
    ASSERT_NE(player, nullptr);
    manager->SetCurrentProfile(player);
    for (const int difficulty : {0, 1, 2, 3})
    {
        SCOPED_TRACE(difficulty);
        player->SetDifficulty(difficulty);
        Widget("Map")->SetVisible(false);
        Frames(1);
        Widget("Map")->SetVisible(true);
        Frames(1);
        EXPECT_EQ(Shown("Yard"), difficulty < 2);
    }
    manager->SetCurrentProfile(nullptr);
}
} // namespace
} // namespace DiaryMapObjectiveTests
