// The miss-tap indicator of the held item: a held item let go on a touch
// device without a right use plays the project's "OnMissTap" tap indicator
// where the item was let go (the finger plus the device's drag offset for a
// drag, the finger for a grab), when the project's tap settings show miss taps
// in the game. The game is a project on the null core whose location is the
// held-item fixture's (HeldItemTestSupport.h), with tap settings and a
// templates document holding "OnMissTap" and "OnTap" indicators; the
// gestures are handed to the slot as its proxy hands them. Frames are 1/64 s.
#include "HeldItemTestSupport.h"

#include "core/PortingManager.h"
#include "input/GestureEvents.h"
#include "objects/TapIndicator.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kMissTapStep = 1.0f / 64.0f;

// A tap indicator that lives half a second: it starts its timer when played
// and the timer's run-out ends it.
std::string MissTapIndicator(const std::string& name, const std::string& life, int id)
{
    const std::string guid = "4703:5:0:0:0:0:0:0:0:";
    const std::string self = guid + std::to_string(id) + ":0";
    const std::string timer = guid + std::to_string(id + 1) + ":0";
    return "    <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CTapIndicator\" GUID=\"" + self +
           "\">\n"
           "      <SCHEMA><PROPERTY NAME=\"End event source\">" +
           timer +
           "</PROPERTY></SCHEMA>\n"
           "      <OBJECT NAME=\"" +
           life + "\" CLASSNAME=\"CTimer\" GUID=\"" + timer +
           "\">\n"
           "        <SCHEMA><PROPERTY NAME=\"Timer\">0.5</PROPERTY></SCHEMA>\n"
           "        <OBJECT NAME=\"OnTimer_Stop\" CLASSNAME=\"CStopTimerAction\" GUID=\"" +
           guid + std::to_string(id + 2) +
           ":0\">\n"
           "          <SCHEMA><PROPERTY NAME=\"Target Timer\">" +
           timer +
           "</PROPERTY></SCHEMA>\n"
           "        </OBJECT>\n"
           "      </OBJECT>\n"
           "      <OBJECT NAME=\"OnPlay_Start\" CLASSNAME=\"CStartTimerAction\" GUID=\"" +
           guid + std::to_string(id + 3) +
           ":0\">\n"
           "        <SCHEMA>\n"
           "          <PROPERTY NAME=\"Target Timer\">" +
           timer +
           "</PROPERTY>\n"
           "          <PROPERTY NAME=\"Force Reset Timer\">1</PROPERTY>\n"
           "        </SCHEMA>\n"
           "      </OBJECT>\n"
           "    </OBJECT>\n";
}

const char* const kMissTapProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="held" CLASSNAME="CProject" GUID="4703:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4703:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Templates" CLASSNAME="CProject_Templates" GUID="4703:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA><PROPERTY NAME="Filename">templates.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Taps" CLASSNAME="CProject_TapSettings" GUID="4703:0:0:0:0:0:0:0:0:5:0">
      <SCHEMA><PROPERTY NAME="Miss Tap In Game">1</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4703:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4703:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

class HeldItemMissTapTest : public ::testing::Test, public InventoryScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterHeldItemTestClasses());
        CInventorySlot::ResetDockParticleNumber();
        const std::filesystem::path game = m_dir.Path() / "Game";
        std::filesystem::create_directories(game);
        WriteHeldItemPictures(game);
        Write("settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">held.kelmproject</OPTION>
  <OPTION NAME="NO_SOUND">1</OPTION>
  <OPTION NAME="NO_MUSIC">1</OPTION>
</Config>
)");
        Write("Game/held.kelmproject", kMissTapProject);
        Write("Game/room.kelmmap", HeldItemRoom());
        Write("Game/templates.kelmmap", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                                        "  <OBJECT NAME=\"TemplatesRoot\" CLASSNAME=\"CHierarchyRoot\" "
                                        "GUID=\"4703:5:0:0:0:0:0:0:0:1:0\">\n" +
                                            MissTapIndicator("OnTap", "TapLife", 10) +
                                            MissTapIndicator("OnMissTap", "MissLife", 20) +
                                            "  </OBJECT>\n</HIERARCHY>\n");
        m_settings = (m_dir.Path() / "settings").string();
        m_root = game.string();
        m_project = StartNullCoreWithProject(m_record, m_settings, m_root, "held.kelmproject");
        ASSERT_NE(m_project, nullptr);
        scene = std::dynamic_pointer_cast<CHierarchy>(m_project->LoadStartUpHierarchy());
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(Inventory(), nullptr);
        ASSERT_NE(m_project->GetTapSettings(), nullptr);
        // A device whose porting drag offset is (-70, -70).
        CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo("iphone4"));
        ASSERT_EQ(CKelm::GetCurrent()->GetPortingManager()->GetDragOffset(), vec2(-70.0f, -70.0f));
        Frames(1);
    }

    void TearDown() override
    {
        scene.reset();
        CloseProjectAndCore(m_project);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir.Path() / name, std::ios::binary) << text;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_project->UpdateProject(kMissTapStep);
    }

    vec2 SlotCentre() const { return Slot(0)->GetGlobalPosition() + vec2(32.0f, 32.0f); }

    // The tap indicators of the location.
    std::vector<std::shared_ptr<CTapIndicator>> Indicators() const
    {
        std::vector<std::shared_ptr<CTapIndicator>> out;
        const std::shared_ptr<IHierarchyObjectCollection> found =
            scene->FindObjectsOfType(CTapIndicator::GetStaticTypeInfo());
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto indicator = std::dynamic_pointer_cast<CTapIndicator>(found->GetObject(i)))
                out.push_back(indicator);
        return out;
    }

    TempDir m_dir;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
};

enum class EMissGesture
{
    TouchDrag, // a finger drags the item out of its slot and lets go
    TouchGrab, // a finger picks the item up and puts it down with a second tap
    MouseGrab, // the mouse picks the item up and clicks with it
};
} // namespace

// Where the item is let go decides: over nothing or over an object it is
// wrong for, the "OnMissTap" indicator plays at the item (a drag shows the
// item at the finger plus the drag offset, a grab at the finger); a right use
// plays none; the mouse plays none; the indicator goes when its life ends.
TEST_F(HeldItemMissTapTest, ATouchLetGoWithoutARightUsePlaysTheMissTapIndicatorAtTheItem)
{
    struct Case
    {
        const char* what;
        EMissGesture gesture;
        const char* target; // "" for nothing
        vec2 position;      // of the finger when it lets go
        bool shown;
        vec2 at;
    };
    const Case cases[] = {
        {"a drag over nothing", EMissGesture::TouchDrag, "", vec2(400.0f, 300.0f), true,
         vec2(330.0f, 230.0f)},
        {"a drag onto the shelf", EMissGesture::TouchDrag, "Screen.Shelf", vec2(750.0f, 350.0f), true,
         vec2(680.0f, 280.0f)},
        {"a grab put down over nothing", EMissGesture::TouchGrab, "", vec2(500.0f, 500.0f), true,
         vec2(500.0f, 500.0f)},
        {"a grab put down on the shelf", EMissGesture::TouchGrab, "Screen.Shelf", vec2(750.0f, 350.0f), true,
         vec2(750.0f, 350.0f)},
        {"a mouse click over nothing", EMissGesture::MouseGrab, "", vec2(500.0f, 500.0f), false, vec2()},
        // Last: the door uses the key up.
        {"a drag onto the door", EMissGesture::TouchDrag, "Screen.Door", vec2(750.0f, 150.0f), false, vec2()},
    };
    CollectNow("Key");
    Frames(80);
    const std::shared_ptr<CInventorySlot> slot = Slot(0);
    ASSERT_EQ(SlotItem(0), "Key");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Indicators().empty());
        const std::shared_ptr<IHierarchyObject> target =
            *c.target ? std::dynamic_pointer_cast<IHierarchyObject>(scene->FindObjectByPath(c.target))
                      : nullptr;
        if (*c.target)
        {
            ASSERT_NE(target, nullptr);
        }
        if (c.gesture == EMissGesture::TouchDrag)
        {
            SDragGestureEventInfo drag;
            drag.device = GestureDeviceTouch;
            drag.state = EGestureState::Began;
            drag.position = SlotCentre();
            slot->HandleDragStart(&drag);
            ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
            drag.state = EGestureState::Ended;
            drag.position = c.position;
            drag.dropTarget = target;
            slot->HandleDragEnd(&drag);
        }
        else
        {
            SGrabGestureEventInfo grab;
            grab.device = c.gesture == EMissGesture::MouseGrab ? GestureDeviceMouse : GestureDeviceTouch;
            grab.button = 0;
            grab.state = EGestureState::Began;
            grab.position = SlotCentre();
            slot->HandleGrabStart(&grab);
            ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
            grab.state = EGestureState::Ended;
            grab.position = c.position;
            grab.dropTarget = target;
            slot->HandleGrabEnd(&grab);
        }
        const std::vector<std::shared_ptr<CTapIndicator>> shown = Indicators();
        if (c.shown)
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0]->FindChildByName("MissLife"), nullptr) << "made from OnMissTap";
            EXPECT_NEAR(shown[0]->GetGlobalPosition().x, c.at.x, 0.01f);
            EXPECT_NEAR(shown[0]->GetGlobalPosition().y, c.at.y, 0.01f);
        }
        else
            EXPECT_TRUE(shown.empty());
        Inventory()->DropSelectedInstantly();
        // The indicator's timer runs out in the 32nd frame.
        Frames(30);
        EXPECT_EQ(Indicators().size(), c.shown ? 1u : 0u);
        Frames(10);
        EXPECT_TRUE(Indicators().empty());
    }
    EXPECT_EQ(Item("Key")->GetObjectState(), -1) << "used up at the door";
}

// Without "Miss Tap In Game" a miss plays nothing.
TEST_F(HeldItemMissTapTest, MissTapsOffInTheGamePlayNothing)
{
    const std::shared_ptr<CProject_TapSettings> taps = m_project->GetTapSettings();
    ASSERT_TRUE(SetPropertyValue(*taps, "Miss Tap In Game", false));
    ASSERT_FALSE(taps->IsMissTapInGame());
    CollectNow("Key");
    Frames(80);
    SDragGestureEventInfo drag;
    drag.device = GestureDeviceTouch;
    drag.state = EGestureState::Began;
    drag.position = SlotCentre();
    Slot(0)->HandleDragStart(&drag);
    ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
    drag.state = EGestureState::Ended;
    drag.position = vec2(400.0f, 300.0f);
    Slot(0)->HandleDragEnd(&drag);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_TRUE(Indicators().empty());
}
