// The current-location notifier in a running game of two locations, "hall"
// (entered) and "yard": a panel of the hall holds notifiers for the hall and
// the yard. The scene's own frames update them; the decision follows the
// rising edge of the panel's visibility only.
#include "game/logic/CurrentLocationNotifier.h"
#include "project/ProjectNodes.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

namespace CurrentLocationNotifierTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="places" CLASSNAME="CProject" GUID="4850:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4850:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4850:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="hall" CLASSNAME="CProject_Location" GUID="4850:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">hall.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="yard" CLASSNAME="CProject_Location" GUID="4850:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA><PROPERTY NAME="Filename">yard.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Bonus" CLASSNAME="CProject_GameContent" GUID="4850:0:0:0:0:0:0:0:0:20:0">
      <SCHEMA><PROPERTY NAME="Content Type">1</PROPERTY></SCHEMA>
      <OBJECT NAME="cellar" CLASSNAME="CProject_Location" GUID="4850:0:0:0:0:0:0:0:0:2:0">
        <SCHEMA><PROPERTY NAME="Filename">cellar.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// "HereHall" starts hidden, "HereYard", "HereCellar" and "Unset" start shown.
const char* const kHall = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Hall" CLASSNAME="CHierarchyRoot" GUID="4850:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Panel" CLASSNAME="CWidget" GUID="4850:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="HereHall" CLASSNAME="CCurrentLocationNotifier" GUID="4850:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA>
          <PROPERTY NAME="Visible">0</PROPERTY>
          <PROPERTY NAME="Hierarchy">4850:0:0:0:0:0:0:0:0:11:0</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="HereYard" CLASSNAME="CCurrentLocationNotifier" GUID="4850:1:0:0:0:0:0:0:0:4:0">
        <SCHEMA><PROPERTY NAME="Hierarchy">4850:0:0:0:0:0:0:0:0:12:0</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="HereCellar" CLASSNAME="CCurrentLocationNotifier" GUID="4850:1:0:0:0:0:0:0:0:6:0">
        <SCHEMA><PROPERTY NAME="Hierarchy">4850:0:0:0:0:0:0:0:0:2:0</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="Unset" CLASSNAME="CCurrentLocationNotifier" GUID="4850:1:0:0:0:0:0:0:0:5:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

const char* const kYard = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Yard" CLASSNAME="CHierarchyRoot" GUID="4850:2:0:0:0:0:0:0:0:1:0"/>
</HIERARCHY>
)";

const char* const kCellar = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Cellar" CLASSNAME="CHierarchyRoot" GUID="4850:3:0:0:0:0:0:0:0:1:0"/>
</HIERARCHY>
)";

class CurrentLocationNotifierTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/places.kelmproject", kProject);
        Write("Game/hall.kelmmap", kHall);
        Write("Game/yard.kelmmap", kYard);
        Write("Game/cellar.kelmmap", kCellar);
        StartWindowedProject("places.kelmproject", "hall", 1);
    }
    std::shared_ptr<CWidget> Widget(const std::string& path) const
    {
        return std::dynamic_pointer_cast<CWidget>(m_scene->FindObjectByPath(path));
    }
    bool Flag(const std::string& name) const { return Widget("Panel." + name)->GetVisibleFlag(); }
};

TEST_F(CurrentLocationNotifierTest, ItDecidesOnTheRisingEdgeOfItsParentsVisibilityOnly)
{
    ASSERT_NE(Widget("Panel.HereHall"), nullptr);
    EXPECT_TRUE(Flag("HereHall")) << "the first update under a visible parent decides: its own scene";
    EXPECT_TRUE(Flag("Unset")) << "no node: unchanged";

    // While the panel stays visible nothing is decided again.
    Widget("Panel.HereHall")->SetVisible(false);
    Frames(3);
    EXPECT_FALSE(Flag("HereHall"));

    // Hidden and shown again: decided again at the next update.
    Widget("Panel")->SetVisible(false);
    Frames(1);
    EXPECT_FALSE(Flag("HereHall"));
    Widget("Panel")->SetVisible(true);
    Frames(1);
    EXPECT_TRUE(Flag("HereHall"));
    EXPECT_TRUE(Flag("Unset"));
}

// The content's maps are loaded together, so the yard's scene is there (and
// is not the hall's); the maps of another content are not loaded.
TEST_F(CurrentLocationNotifierTest, ANodeOfAnotherSceneHidesItAndANodeWithoutALoadedSceneLeavesIt)
{
    ASSERT_NE(m_project->GetHierarchy(FindNamedBelow<CProject_Hierarchy>(m_project, "yard")), nullptr);
    ASSERT_EQ(m_project->GetHierarchy(FindNamedBelow<CProject_Hierarchy>(m_project, "cellar")), nullptr);
    EXPECT_FALSE(Flag("HereYard"));
    EXPECT_TRUE(Flag("HereCellar"));
}
} // namespace
} // namespace CurrentLocationNotifierTests
