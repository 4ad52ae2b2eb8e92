// Image buttons in a running game: the mouse as SDL events through the real
// input, touch at the gesture layer (the widgets input manager called as the
// recognizers call it), one frame of 1/64 s per update. The mechanics sounds
// are noted by a game-sound table the test installs, in one journal with the
// button's actions.
#include "game/actions/ActionTestSupport.h"

#include "core/Gestures.h"
#include "game/logic/ImageButton.h"
#include "input/GestureEvents.h"
#include "input/WidgetsInput.h"
#include "scene/GameSoundTable.h"
#include "support/WindowedProject.h"

#include <gmock/gmock.h>

namespace ImageButtonTests
{

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// The sequence id the tests expect BeginTouchSequence to hand out. The tap test gets it twice, the
// second time after the first sequence was released.
constexpr int32_t kTouch = 123;

// Writes played sounds into the same journal the recording actions use, so a single ElementsAre
// can check the order between a sound and an event.
class RecordingSoundTable final : public IGameSoundTable
{
public:
    // Kept apart from the journal, so registering a name never turns up among the expected
    // entries.
    void RegisterSoundName(const std::string& name) override { registered.push_back(name); }
    // The "sound " prefix tells these entries from the "fire " entries of the actions.
    bool PlaySoundName(const std::string& name) override
    {
        FlowJournal().push_back("sound " + name);
        return true;
    }
    std::vector<std::string> registered;
};

// The start-up hierarchy names the GUID of the "menu" location, ending in 11:0, and that location
// names menu.kelmmap. SetUp must write the scene under exactly this file name.
const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="buttons" CLASSNAME="CProject" GUID="4830:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4830:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4830:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="menu" CLASSNAME="CProject_Location" GUID="4830:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">menu.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// "Play" (200 x 200 around the middle of the screen, mechanics sounds on)
// with its three images and its events; "Half" (top left) with "Out" and
// "Press" only and a child that is no widget named "Over".
std::string Menu()
{
    int next = 0;
    // Only uniqueness counts here. Inner objects are built as arguments before the outer call
    // takes its own number, so a parent's number is higher than those of its children.
    const auto guid = [&] { return "4830:1:0:0:0:0:0:0:0:" + std::to_string(++next) + ":0"; };
    // The inner text is pasted in unescaped: the schema, if there is one, followed by the
    // children.
    const auto object = [&](const std::string& name, const std::string& className, const std::string& inner)
    { return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + guid() + "\">" + inner + "</OBJECT>\n"; };
    // An event is a plain child object carrying the event's name, and the action below it is what
    // fires. The action's name is what the journal shows, as in "fire Entered" for OnEnter.
    const auto group = [&](const std::string& event, const std::string& action)
    { return object(event, "CHierarchyObject", object(action, "CFlowRecordingAction", "")); };
    // The schema is left open on purpose: each button appends its position and closes it. "Play"
    // at 412:284 then spans x 412 to 612 and y 284 to 484, with its centre at 512, 384; "Half"
    // spans 0 to 200 both ways.
    const std::string box = "<SCHEMA><PROPERTY NAME=\"Width\">200</PROPERTY><PROPERTY NAME=\"Height\">200</PROPERTY>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           object("Menu", "CHierarchyRoot",
                  object("Play", "CImageButton",
                         box + "<PROPERTY NAME=\"Transformation.Position\">412:284</PROPERTY>"
                               "<PROPERTY NAME=\"Plays mechanics sounds\">1</PROPERTY></SCHEMA>" +
                             object("Out", "CWidget", "") + object("Over", "CWidget", "") +
                             object("Press", "CWidget", "") + group("OnEnter", "Entered") +
                             group("OnLeave", "Left") + group("OnClick", "Clicked")) +
                      object("Half", "CImageButton",
                             box + "<PROPERTY NAME=\"Transformation.Position\">0:0</PROPERTY></SCHEMA>" +
                                 object("Out", "CWidget", "") + object("Over", "CHierarchyObject", "") +
                                 object("Press", "CWidget", ""))) +
           "</HIERARCHY>\n";
}

class ImageButtonTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        // The scene names CFlowRecordingAction, so the class has to be registered before the
        // project loads.
        ASSERT_TRUE(RegisterFlowTestClasses());
        Write("Game/buttons.kelmproject", kProject);
        Write("Game/menu.kelmmap", Menu());
        StartWindowedProject("buttons.kelmproject", "menu", 1);
        GameSoundTable::Install(m_sounds);
        // Cleared last, so that nothing noted while the project started counts in a test.
        FlowJournal().clear();
    }
    void TearDown() override
    {
        // The table is taken out while the project still runs. The journal outlives the fixture
        // and is cleared after the base has shut down, so late entries do not reach the next test.
        GameSoundTable::Install({});
        WindowedProjectTest::TearDown();
        FlowJournal().clear();
    }
    // Null if the object is no CImageButton. Shown uses the result unchecked, so it needs a name
    // that Menu() creates.
    std::shared_ptr<CImageButton> Button(const std::string& name) const
    {
        return std::dynamic_pointer_cast<CImageButton>(m_scene->FindObjectByPath(name));
    }
    // The names of the button's children whose "Visible" flag is set.
    std::string Shown(const std::string& name) const
    {
        // Several visible children are joined, as in "Out+Over", so a comparison with "Over" also
        // proves that the other state images are hidden. Children that are no widgets, such as the
        // event groups, are skipped.
        std::string shown;
        for (const auto& child : Button(name)->GetChildren())
            if (const auto widget = std::dynamic_pointer_cast<CWidget>(child); widget && widget->GetVisibleFlag())
                shown += (shown.empty() ? "" : "+") + widget->GetName();
        return shown;
    }
    void MoveTo(int x, int y)
    {
        PushMove(x, y);
        Frames(1);
    }
    // Like MoveTo, this runs the one frame in which the pushed event is handled.
    void Press(bool down, Uint8 button, int x, int y)
    {
        PushButton(down, button, x, y);
        Frames(1);
    }
    // Touch tests call the manager directly, so their effects show at once, without a frame in
    // between.
    static std::shared_ptr<IWidgetsInputManager> Manager() { return Input()->GetWidgetsInputManager(); }

    std::shared_ptr<RecordingSoundTable> m_sounds = std::make_shared<RecordingSoundTable>();
};

TEST_F(ImageButtonTest, TheMouseShowsOutOverAndPressAndClicksWithItsSounds)
{
    ASSERT_NE(Button("Play"), nullptr);
    EXPECT_EQ(Shown("Play"), "Out") << "after loading";
    for (const auto& child : Button("Play")->GetChildren())
    {
        if (const auto widget = std::dynamic_pointer_cast<CWidget>(child))
        {
            EXPECT_TRUE(widget->GetNoInput()) << widget->GetName() << " takes no input of its own";
        }
    }

    MoveTo(512, 384);
    EXPECT_EQ(Shown("Play"), "Over");
    // On entering, the sound comes before the action; on a click further down, the action comes
    // before the sound.
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("sound Button_Over", "fire Entered"));
    Press(true, SDL_BUTTON_LEFT, 512, 384);
    EXPECT_EQ(Shown("Play"), "Press");
    Press(false, SDL_BUTTON_LEFT, 512, 384);
    Frames(1);
    EXPECT_EQ(Shown("Play"), "Over");
    // Just these two entries since the hover: neither the press nor the return to "Over" plays the
    // over sound or fires OnEnter again.
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Clicked", "sound Button_Click"));

    Press(true, SDL_BUTTON_RIGHT, 512, 384);
    Press(false, SDL_BUTTON_RIGHT, 512, 384);
    Frames(1);
    EXPECT_EQ(Shown("Play"), "Over") << "the right button changes nothing";
    EXPECT_THAT(TakeFlowJournal(), IsEmpty()) << "a right click plays no click sound";

    // 900, 700 lies outside the button's 412 to 612 by 284 to 484. Leaving fires its action but
    // plays no sound.
    MoveTo(900, 700);
    EXPECT_EQ(Shown("Play"), "Out");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Left"));
}

TEST_F(ImageButtonTest, MissingStateChildrenAreReplacedAndANonWidgetNeverStandsForAState)
{
    // The lookup does not fall back to another type: "Half" has an "Over", but as a plain
    // CHierarchyObject.
    EXPECT_EQ(Button("Half")->FindStateChild("Over"), nullptr) << "the first child of the name is no widget";
    MoveTo(100, 100);
    EXPECT_EQ(Shown("Half"), "Out") << "hovering shows Out in place of Over";
    Press(true, SDL_BUTTON_LEFT, 100, 100);
    EXPECT_EQ(Shown("Half"), "Press");
    Press(false, SDL_BUTTON_LEFT, 100, 100);
    EXPECT_EQ(Shown("Half"), "Out");
    // State names must match exactly: "Pressed" is not "Press". The replacement by "Out" seen
    // above covers a known state without a widget, not an unknown name.
    Button("Half")->SetState("Pressed");
    EXPECT_EQ(Shown("Half"), "") << "an unknown state hides all";
}

TEST_F(ImageButtonTest, ATouchTapShowsPressForTwoUpdatesAndClicksWithBothEvents)
{
    // Parks the mouse outside "Play", so that hovering can neither show "Over" nor add journal
    // entries during the touch.
    MoveTo(900, 700);
    ASSERT_EQ(Manager()->BeginTouchSequence(vec2(512, 384), false), kTouch);
    SGestureEventInfo press(EGestureType::Press);
    press.state = EGestureState::Began;
    press.position = vec2(512, 384);
    Manager()->OnGestureBegan(kTouch, press);
    EXPECT_EQ(Shown("Play"), "Press");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("sound Button_Over", "fire Entered"));
    press.state = EGestureState::Ended;
    Manager()->OnGestureEnded(kTouch, press);
    Manager()->ReleaseSequence(kTouch);
    // Lifting the finger ends the hover first, so OnLeave fires before OnClick.
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Left", "fire Clicked", "sound Button_Click"));
    EXPECT_EQ(Shown("Play"), "Press") << "lifted in the same frame";
    // The image outlasts the touch so that a quick tap can be seen: still "Press" after the first
    // update, "Out" after the second.
    Frames(1);
    EXPECT_EQ(Shown("Play"), "Press");
    Frames(1);
    EXPECT_EQ(Shown("Play"), "Out");

    // A click of the touch kind, as a tap delivers it, does nothing.
    ASSERT_EQ(Manager()->BeginTouchSequence(vec2(512, 384), false), kTouch);
    // No press gesture came before this tap, so there is no enter, leave or click, and the image
    // stays "Out".
    Manager()->OnTap(kTouch, vec2(512, 384));
    Manager()->ReleaseSequence(kTouch);
    Frames(1);
    EXPECT_THAT(TakeFlowJournal(), IsEmpty());
    EXPECT_EQ(Shown("Play"), "Out");
}

TEST_F(ImageButtonTest, AWidgetAddedAtRunTimeTakesNoInput)
{
    const auto added = std::dynamic_pointer_cast<CWidget>(m_scene->CreateObject("Badge", "CWidget", Button("Play")));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->GetNoInput());
    // The counterpart: a widget created without the button as its parent keeps its input, so the
    // flag comes from being the button's child.
    const auto beside = std::dynamic_pointer_cast<CWidget>(m_scene->CreateObject("Beside", "CWidget", nullptr));
    ASSERT_NE(beside, nullptr);
    EXPECT_FALSE(beside->GetNoInput());
}
} // namespace
} // namespace ImageButtonTests
