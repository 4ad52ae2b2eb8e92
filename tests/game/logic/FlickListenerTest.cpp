// Flick listeners in a running game, flicks delivered at the gesture layer:
// the widgets input manager called as the flick recognizer calls it (a touch
// sequence begins, a flick is recognized with its velocity). Five listeners
// over the whole screen, one per direction, note their "OnFlick"; a button
// that takes flicks sits in the top left corner.
#include "game/actions/ActionTestSupport.h"

#include "core/Gestures.h"
#include "game/logic/FlickListener.h"
#include "input/GestureEvents.h"
#include "input/WidgetsInput.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "scene/Hierarchy.h"
#include "support/WindowedProject.h"
#include "widgets/Button.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

namespace Tarvo
{
// A button that takes flicks itself (as a swipeable control would).
class CFlickTakingButton : public CButton
{
    TARVO_DECLARE_CLASS(CFlickTakingButton, CButton)

public:
    void GetExpectedGestures(std::set<int>& kinds) override
    {
        // The base call keeps whatever gestures a plain button expects; the flick is added on top.
        // As the kinds are a set, adding one that is already there changes nothing.
        CButton::GetExpectedGestures(kinds);
        kinds.insert(EGestureType::Flick);
    }
};

TARVO_IMPLEMENT_CLASS(CFlickTakingButton, 0)

bool CFlickTakingButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // The class adds no properties of its own. The "Width" and "Height" the map sets on the knob
    // therefore come from its base classes.
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// The id the input manager must hand out for the simulated touch. Flick asserts it on every call,
// then uses it to deliver the gesture and to release the sequence.
constexpr int32_t kTouch = 123;

const char* const kFlickListenerProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="flicks" CLASSNAME="CProject" GUID="4840:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4840:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4840:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="map" CLASSNAME="CProject_Location" GUID="4840:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">map.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// Builds the scene as text: the knob, five full-screen listeners "Swipe0" to "Swipe4", then
// "Right". Each listener's "OnFlick" holds a recorder whose name appears in the journal, so
// "Swipe2" firing reads "fire 2".
std::string Map()
{
    int next = 0;
    // Each call gives a new GUID, starting at number 1. Which object gets which number does not
    // matter, since nothing refers to these GUIDs; they only have to differ.
    const auto guid = [&] { return "4840:1:0:0:0:0:0:0:0:" + std::to_string(++next) + ":0"; };
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n<OBJECT NAME=\"Map\" "
                       "CLASSNAME=\"CHierarchyRoot\" GUID=\"" + guid() + "\">\n";
    // Without a position the knob stays in the top left corner, covering 0 to 100 both ways.
    // Flicks meant for the listeners must begin outside that square.
    text += "<OBJECT NAME=\"Knob\" CLASSNAME=\"CFlickTakingButton\" GUID=\"" + guid() +
            "\"><SCHEMA><PROPERTY NAME=\"Width\">100</PROPERTY><PROPERTY NAME=\"Height\">100</PROPERTY>"
            "</SCHEMA></OBJECT>\n";
    // Directions as the tests expect them: 0 is negative x, 1 positive x, 2 negative y, 3 positive
    // y and 4 any. Only number 4 gets "Blocked By Dialogs" 0, which the dialog test relies on.
    for (int direction = 0; direction <= 4; ++direction)
    {
        const std::string name = "Swipe" + std::to_string(direction);
        text += "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"CFlickListener\" GUID=\"" + guid() +
                "\"><SCHEMA><PROPERTY NAME=\"Width\">1024</PROPERTY><PROPERTY NAME=\"Height\">768</PROPERTY>"
                "<PROPERTY NAME=\"No Input\">1</PROPERTY><PROPERTY NAME=\"Direction\">" +
                std::to_string(direction) + "</PROPERTY><PROPERTY NAME=\"Blocked By Dialogs\">" +
                (direction == 4 ? "0" : "1") +
                "</PROPERTY></SCHEMA><OBJECT NAME=\"OnFlick\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid() +
                "\"><OBJECT NAME=\"" + std::to_string(direction) + "\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" +
                guid() + "\"/></OBJECT></OBJECT>\n";
    }
    // A listener over the right half only.
    text += "<OBJECT NAME=\"Right\" CLASSNAME=\"CFlickListener\" GUID=\"" + guid() +
            "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">512:0</PROPERTY>"
            "<PROPERTY NAME=\"Width\">512</PROPERTY><PROPERTY NAME=\"Height\">768</PROPERTY>"
            "<PROPERTY NAME=\"No Input\">1</PROPERTY></SCHEMA>"
            "<OBJECT NAME=\"OnFlick\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid() +
            "\"><OBJECT NAME=\"right half\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" + guid() +
            "\"/></OBJECT></OBJECT>\n";
    return text + "</OBJECT>\n</HIERARCHY>\n";
}

class FlickListenerTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        // The map names this class only by a string, so its type info is requested before the
        // project starts and loads the map.
        ASSERT_NE(CFlickTakingButton::GetStaticTypeInfo(), nullptr);
        Write("Game/flicks.kelmproject", kFlickListenerProject);
        Write("Game/map.kelmmap", Map());
        // The first update registers the listeners.
        StartWindowedProject("flicks.kelmproject", "map", 1);
        // Drops anything recorded while the project started, so the tests can compare the whole
        // journal exactly.
        FlowJournal().clear();
    }
    void TearDown() override
    {
        WindowedProjectTest::TearDown();
        // The journal is not a member of the fixture and outlives it. Clearing it after the base
        // teardown also removes what closing the game may have recorded.
        FlowJournal().clear();
    }
    // A touch from start to end, recognized as a flick of that velocity.
    void Flick(const vec2& start, const vec2& end, const vec2& velocity)
    {
        const std::shared_ptr<IWidgetsInputManager> manager = Input()->GetWidgetsInputManager();
        ASSERT_NE(manager, nullptr);
        // A failed assertion here leaves only this helper; the calling test runs on and then fails
        // on its journal as well.
        ASSERT_EQ(manager->BeginTouchSequence(start, false), kTouch);
        SFlickGestureEventInfo flick;
        flick.state = EGestureState::Recognized;
        // The gesture carries the end point, while the start was given to BeginTouchSequence. A
        // listener's area is checked against the end.
        flick.position = end;
        flick.velocity = velocity;
        manager->OnGestureRecognized(kTouch, flick);
        manager->ReleaseSequence(kTouch);
    }
    std::shared_ptr<CFlickListener> Listener(const std::string& name) const
    {
        return std::dynamic_pointer_cast<CFlickListener>(m_scene->FindObjectByPath(name));
    }
};

TEST_F(FlickListenerTest, EachListenerFiresForItsMainDirectionAndAnyForEveryFlick)
{
    ASSERT_TRUE(Listener("Swipe0")->IsRegistered());
    struct Row
    {
        vec2 velocity;
        std::vector<std::string> fired;
    };
    // The larger component decides: (-600, 100) has 600 against 100, so it is horizontal, and
    // negative x gives listener 0. With equal components there is no main direction and only
    // listener 4 fires.
    const Row rows[] = {
        {vec2(-600, 100), {"fire 0", "fire 4"}},
        {vec2(600, -100), {"fire 1", "fire 4"}},
        {vec2(50, -600), {"fire 2", "fire 4"}},
        {vec2(-50, 600), {"fire 3", "fire 4"}},
        {vec2(400, 400), {"fire 4"}},  // exactly diagonal
        {vec2(-400, 400), {"fire 4"}}, // the other diagonal
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.velocity.x) + ", " + std::to_string(row.velocity.y));
        // The end at x = 320 lies left of 512, which keeps "Right" out of every expected list.
        Flick(vec2(300, 400), vec2(320, 400), row.velocity);
        EXPECT_EQ(TakeFlowJournal(), row.fired);
    }
}

TEST_F(FlickListenerTest, AFlickOutsideTheAreaOrOnAWidgetThatTookItFiresNothing)
{
    Flick(vec2(300, 400), vec2(700, 400), vec2(600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 1", "fire 4", "fire right half")) << "ends in the right half";
    Flick(vec2(700, 400), vec2(300, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0", "fire 4")) << "ends outside the right half";
    // Both points lie within the knob's 100 x 100 square. "Swipe1" and "Swipe4" cover that spot
    // too and match the velocity, so an empty journal shows that the knob kept the flick from
    // them.
    Flick(vec2(50, 50), vec2(60, 50), vec2(600, 0));
    EXPECT_THAT(TakeFlowJournal(), IsEmpty()) << "the button took the flick";
}

TEST_F(FlickListenerTest, ADialogBlocksTheListenersThatAskForIt)
{
    // The knob merely serves as an object to push as a dialog. The flicks below start at (300,
    // 400), well outside it, so it cannot take them itself.
    const auto dialog = m_scene->FindObjectByPath("Knob");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(m_scene->PushDialog(std::dynamic_pointer_cast<CHierarchyObject>(dialog)));
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 4")) << "only the listener without the flag";
    m_scene->RemoveDialog(std::dynamic_pointer_cast<CHierarchyObject>(dialog));
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0", "fire 4"));
}

TEST_F(FlickListenerTest, AShownListenerHearsFlicksOnlyAfterItsNextUpdate)
{
    const auto any = Listener("Swipe4");
    any->Hide();
    // Hiding unregisters at once, with no frame in between; only the way back needs an update.
    EXPECT_FALSE(any->IsRegistered());
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0"));
    any->Show();
    EXPECT_TRUE(any->IsActive());
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0")) << "before the next update";
    Frames(1);
    EXPECT_TRUE(any->IsRegistered());
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0", "fire 4"));
}
// "Input Active" makes the "No Input" flag the listener's switch; without it
// the listener hears flicks whatever the flag says.
TEST_F(FlickListenerTest, WithInputActiveTheNoInputFlagSwitchesTheListener)
{
    const auto right = Listener("Right");
    struct Row
    {
        bool inputActive;
        bool noInput;
        bool fires;
    };
    // The rows share one listener and run in order. The third repeats the first to show that the
    // flag also switches off again, and the fourth leaves the flag on and clears only the option.
    const Row rows[] = {{true, true, false}, {true, false, true}, {true, true, false}, {false, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("Input Active ") + (row.inputActive ? "on" : "off") + ", No Input " +
                     (row.noInput ? "on" : "off"));
        ASSERT_TRUE(SetPropertyValue(*right, "Input Active", row.inputActive));
        right->SetNoInput(row.noInput);
        Flick(vec2(600, 400), vec2(700, 400), vec2(600, 0));
        const std::vector<std::string> fired = TakeFlowJournal();
        // Other listeners fire for the same flick, so one entry is counted instead of comparing
        // the whole journal.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "fire right half"), row.fires ? 1 : 0)
            << testing::PrintToString(fired);
        // "Swipe1" also has "No Input" set but not the option, so it must fire in every row. This
        // proves the flick was delivered even where "Right" stays silent.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "fire 1"), 1) << "the listener without the option";
    }
}
// A listener in a scene loaded for editing wants flicks when shown but never
// registers, so no flick reaches it.
TEST_F(FlickListenerTest, AListenerInAnEditedSceneNeverRegisters)
{
    const std::string text = Map();
    // The reader is given the address of this vector, so the vector has to outlive the load.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto edited = std::dynamic_pointer_cast<CFlickListener>(editor->FindObjectByPath("Swipe4"));
    ASSERT_NE(edited, nullptr);
    edited->EnterLocation();
    edited->Show();
    edited->Update(0.02f);
    // Entering, showing, updating and asking directly are all tried, so that none of these ways
    // registers the listener.
    edited->RequestRegistration(false);
    EXPECT_TRUE(edited->IsActive());
    EXPECT_FALSE(edited->IsRegistered());
    // Both scenes record into the same journal, so a registered edited listener would show up as a
    // second "fire 4".
    Flick(vec2(300, 400), vec2(320, 400), vec2(-600, 0));
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire 0", "fire 4")) << "only the played listeners";
    // This scene was created by the test, apart from the fixture's running game, so the test
    // finalizes it itself.
    editor->Finalize();
}
} // namespace
