// A scene file of controls (tests/fixtures/widgets/controls.kelmmap) driven
// the way a player drives the game: SDL events through the game window, the
// input source, the frame's input processing and the widgets input manager.
// The ordered log of fired events and action lists, the radio group's single
// selection, the edit box's text, the typing label's lines over time and the
// progress bar's value and drawn width.
#include "gfx/GfxImage2D.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/MemoryStream.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "support/Files.h"
#include "io/XmlNode.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/GameSoundTable.h"
#include "scene/PropertyGroups.h"
#include "widgets/Label.h"
#include "widgets/ToolBox.h"
#include "widgets/WidgetsInputManager.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <cstdlib>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
// Drives a loaded scene with synthetic SDL events on a clock the tests own. The input helpers push
// events for m_window and then run Frame(), which hands the window's messages to m_source,
// advances m_now and lets m_input process the scene. What the widgets fire lands in the shared
// WidgetEventLog(), which TakeLog() reads and empties, so an expectation covers the entries since
// the previous clearing. Scene time is separate: objects advance when a test calls UpdateScene().
class ControlsSceneTest : public FontFixture
{
protected:
    // The last argument 0 keeps a driver already set in the environment. Both variables must be in
    // place before SDL starts its video and audio, hence the suite-level setup, which runs ahead
    // of every SetUp().
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override
    {
        FontFixture::SetUp();
        // A skip raised in the base SetUp() returns from that function alone, so without this
        // check the rest of the setup would still run. TearDown() is called even then, with the
        // members below still null.
        if (IsSkipped())
            return;
        // The input reads its time from m_now through the lambda, so a test advances time by whole
        // frames and does not depend on the wall clock. The lambda captures this, so the input
        // must not ask for the time once the fixture is gone.
        m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        m_manager = InstallWidgetsInputManager(m_input);
        CKelm::GetServiceSlots().input = m_input;
        std::string error;
        ASSERT_TRUE(m_window.Create("controls", 800, 600, &error)) << error;
        Os::Message message;
        // Creating the window may leave messages in its queue. They are thrown away before the
        // source exists, so the first Frame() delivers just what a test pushed.
        while (m_window.PeekMessage(message))
        {
        }
        m_source = CreateWin32LowLevelInputSource(&m_window);
        ASSERT_NE(m_source, nullptr);
        // m_source is also kept by the fixture, because Frame() feeds it messages directly while
        // m_input reads from it.
        m_input->SetLowLevelInputSource(m_source);

        m_scene = MakeHierarchy();
        std::string text = ReadFile(std::string(TARVO_TEST_FIXTURES) + "/widgets/controls.kelmmap");
        // The reader is given the vector's address, so the vector has to stay alive until the load
        // has returned.
        std::vector<uint8_t> bytes(text.begin(), text.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "controls"), true));
        // The manager's root and the hierarchy that Frame() passes to ProcessInput() must be the
        // same scene.
        m_manager->SetRoot(m_scene);
        m_recorder = std::dynamic_pointer_cast<CEventRecorder>(
            m_scene->CreateObject("log", "CEventRecorder", nullptr));
        ASSERT_NE(m_recorder, nullptr);
        // Paths are relative to Controls, while log entries carry the object's own name:
        // Level.Easy is logged as Easy. Level itself is not in this list, yet its action list
        // shows up in the log.
        for (const char* name : {"Ok", "Level.Easy", "Level.Hard", "Music", "Sound", "Profile.Name", "Progress"})
        {
            const auto object = std::dynamic_pointer_cast<CRttiClass>(Find(name));
            ASSERT_NE(object, nullptr) << name;
            m_recorder->Listen(object);
        }
        // The log outlives a single test, so entries left by loading or by an earlier test are
        // dropped here.
        WidgetEventLog().clear();
    }

    void TearDown() override
    {
        // After a skipped setup there is no input to detach. Otherwise the input lets go of the
        // source before the fixture releases it, and the input itself is kept until the base
        // teardown is done.
        if (m_input)
            m_input->SetLowLevelInputSource(nullptr);
        m_source.reset();
        m_manager.reset();
        FontFixture::TearDown();
        m_input.reset();
    }

    // The prefix is added to every path, so objects a test loads later under the scene's root are
    // found the same way: Tools becomes Controls.Tools.
    std::shared_ptr<IHierarchyObject> Find(const std::string& path) { return m_scene->FindObjectByPath("Controls." + path); }
    // Yields null both for a path that leads nowhere and for an object of another class, so
    // callers assert the result before using it.
    template <class T> std::shared_ptr<T> Get(const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(Find(path));
    }

    uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetHandle())); }
    // SDL_PushEvent copies the event into its queue and returns 1 on success, 0 when a filter
    // dropped it and a negative number on an error. A failing ASSERT leaves this helper alone; the
    // calling helper goes on to its Frame().
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    void Move(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
        Frame();
    }
    // Press and release are separate calls with a frame of their own, so the input sees the button
    // held across a frame boundary. The button is always the left one.
    void Button(bool down, int x, int y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        Push(event);
        Frame();
    }
    // The pointer is moved first, so the widget under it has been entered before the press
    // arrives. A click therefore takes three frames and moves m_now by 48.
    void Click(int x, int y)
    {
        Move(x, y);
        Button(true, x, y);
        Button(false, x, y);
    }
    void Text(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        // The event holds its text in a fixed array. The copy is bounded by that array's size and
        // is always terminated, so a longer string would be cut.
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        Push(event);
        Frame();
    }
    // Unlike Button(), the press and the release are both queued before a single Frame(), so one
    // round of input processing receives the whole keystroke.
    void Key(SDL_Keycode key, SDL_Scancode scancode)
    {
        for (bool down : {true, false})
        {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = WindowId();
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = scancode;
            Push(event);
        }
        Frame();
    }
    // One frame: the window's messages to the input source, then the frame's input.
    void Frame()
    {
        Os::Message message;
        // The messages go to the source before the input is processed, so an event pushed just
        // before Frame() takes effect within that same frame.
        while (m_window.PeekMessage(message))
            m_source->HandleMessage(message);
        // The clock moves ahead of the processing, so the first frame runs at 1016 and no two
        // frames share a time.
        m_now += 16;
        m_input->ProcessInput(m_scene);
    }
    // Takes its own time step and leaves m_now alone: input frames do not advance typing or bars,
    // and this does not process input.
    void UpdateScene(float seconds) { std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->Update(seconds); }
    // The log without the pointer's comings and goings.
    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> kept;
        // The filter matches substrings anywhere in an entry. OnMouseClick, OnButtonToggled and a
        // played Button_Over sound contain none of the five patterns, so they are kept.
        for (const std::string& entry : WidgetEventLog())
            if (entry.find("OnMouseEnter") == std::string::npos && entry.find("OnMouseLeave") == std::string::npos &&
                entry.find("OnMouseButton") == std::string::npos && entry.find("ButtonDown") == std::string::npos &&
                entry.find("ButtonUp") == std::string::npos)
                kept.push_back(entry);
        WidgetEventLog().clear();
        return kept;
    }

    uint32_t m_now = 1000;
    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<IWidgetsInputManager> m_manager;
    // The source is given this window's address. Members are destroyed in reverse order, so
    // m_source, declared further down, drops its reference before the window goes.
    Os::Window m_window;
    std::shared_ptr<Win32LowLevelInputSource> m_source;
    std::shared_ptr<CEventRecorder> m_recorder;
};

TEST_F(ControlsSceneTest, APlayerWorksTheControls)
{
    // The push button.
    Click(50, 30);
    // One left click produces the general click, the left click, OnClick with the pointer's
    // position and finally the action list, in that order.
    EXPECT_THAT(TakeLog(), ElementsAre("Ok OnMouseClick", "Ok OnMouseLeftClick", "Ok OnClick(50,30)",
                                       "Ok actions OnClick"));

    // The radio group: Easy was loaded toggled; choosing Hard releases it.
    auto easy = Get<CToggleButton>("Level.Easy");
    auto hard = Get<CToggleButton>("Level.Hard");
    ASSERT_TRUE(easy && hard);
    EXPECT_TRUE(easy->IsToggled());
    Click(150, 110);
    // The toggling is complete before the click events: Easy is released with its own events and
    // action list, then Hard is pressed, then the group reports the change, and Hard's
    // OnMouseClick follows after that.
    EXPECT_THAT(TakeLog(), ElementsAre("Easy OnButtonToggled", "Easy OnCheckboxToggled(false)",
                                       "Easy actions OnPressedOut", "Hard OnButtonToggled",
                                       "Hard OnCheckboxToggled(true)", "Hard actions OnPressedIn",
                                       "Level actions OnSelectionChanged", "Hard OnMouseClick",
                                       "Hard OnMouseLeftClick", "Hard OnClick(150,110)", "Hard actions OnClick"));
    // Clicks the chosen button again and then the other one. The log of both clicks is discarded,
    // as the end state is what counts here.
    Click(150, 110);
    Click(20, 110);
    TakeLog();
    EXPECT_TRUE(easy->IsToggled());
    EXPECT_FALSE(hard->IsToggled()) << "exactly one member stays toggled";

    // Check boxes toggle on a left click.
    Click(20, 210);
    Click(70, 210);
    // Here the click events come first and the change of state last, the reverse of the radio
    // group. Music was loaded unchecked and Sound checked, so the same click checks one and
    // unchecks the other.
    EXPECT_THAT(TakeLog(),
                ElementsAre("Music OnMouseClick", "Music OnMouseLeftClick", "Music OnClick(20,210)",
                            "Music actions OnClick", "Music actions OnCheck", "Music OnCheck",
                            "Music OnCheckboxToggled(true)", "Sound OnMouseClick", "Sound OnMouseLeftClick",
                            "Sound OnClick(70,210)", "Sound actions OnClick", "Sound actions OnUncheck",
                            "Sound OnUncheck", "Sound OnCheckboxToggled(false)"));

    // The edit box in the dialog.
    auto name = Get<CEditBox>("Profile.Name");
    ASSERT_NE(name, nullptr);
    // No click on the box comes first; the typed text reaches it all the same.
    Text("Player");
    EXPECT_EQ(name->GetText(), "Player");
    // These two bytes encode one character. Player has 6 characters, so this makes 7 in 8 bytes:
    // the limit counts characters and not bytes.
    Text("\xc3\xa9");
    EXPECT_EQ(name->GetText(), "Player\xc3\xa9") << "a multi-byte character is taken whole";
    Text("s");
    EXPECT_EQ(name->GetText(), "Player\xc3\xa9") << "no character past the limit of 7";
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    // Typing left no entry of its own, so accepting the text accounts for the whole log since the
    // check boxes.
    EXPECT_THAT(TakeLog(), ElementsAre("Name OnAccept", "Name actions OnAccept"));
}

TEST_F(ControlsSceneTest, TheLabelTypesItsTextAndTheBarShowsItsValue)
{
    auto story = Get<CLabel>("Story");
    ASSERT_NE(story, nullptr);
    // The 16 code points are spread over 1 second, so 0.25 s shows 4 of them and 0.5 s shows 8,
    // the space included.
    story->StartTypingEffect("Once upon a time", 1.0f, 0.0f); // 16 code points
    UpdateScene(0.25f);
    EXPECT_EQ(story->GetLineText(0), "Once");
    UpdateScene(0.25f);
    EXPECT_EQ(story->GetLineText(0), "Once upo");

    auto bar = Get<CProgressBar>("Progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 0.25f);
    // A step of zero seconds runs the update without letting time pass. The image's width follows
    // the value: 0.25 * 200 = 50.
    UpdateScene(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 50.0f) << "a quarter of the 200 pixels inside the margins";
    bar->SetValue(1.0f);
    UpdateScene(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 200.0f);
    // Reaching 1 runs the action list once. The update at 0.25 contributed nothing.
    EXPECT_THAT(TakeLog(), ElementsAre("Progress actions OnDone"));
}

// A button whose "OnClick" group holds a show action (in the "OnClick" child)
// and a hide action (the direct child "OnClick_2"), each for its own tool box,
// loaded under the scene's root.
constexpr const char* kToolButtons = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Go" CLASSNAME="CButton" GUID="2101:1:1:1:1:1:1:1:1:1:1">
    <SCHEMA>
      <PROPERTY NAME="Transformation.Position">600:20</PROPERTY>
      <PROPERTY NAME="Width">100</PROPERTY>
      <PROPERTY NAME="Height">40</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="OnClick" CLASSNAME="CHierarchyObject" GUID="2102:1:1:1:1:1:1:1:1:1:1">
      <OBJECT NAME="Open" CLASSNAME="CShowToolBoxAction" GUID="2103:1:1:1:1:1:1:1:1:1:1">
        <SCHEMA>
          <PROPERTY NAME="Target ToolBox">2110:1:1:1:1:1:1:1:1:1:1</PROPERTY>
          <PROPERTY NAME="Instant">1</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="OnClick_2" CLASSNAME="CHideToolBoxAction" GUID="2104:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">2111:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
  <OBJECT NAME="Tools" CLASSNAME="CToolBox" GUID="2110:1:1:1:1:1:1:1:1:1:1">
    <SCHEMA>
      <PROPERTY NAME="Transformation.Position">450:300</PROPERTY>
      <PROPERTY NAME="Width">100</PROPERTY>
      <PROPERTY NAME="Height">50</PROPERTY>
      <PROPERTY NAME="ShowRatio">1</PROPERTY>
    </SCHEMA>
  </OBJECT>
  <OBJECT NAME="Colors" CLASSNAME="CToolBox" GUID="2111:1:1:1:1:1:1:1:1:1:1">
    <SCHEMA>
      <PROPERTY NAME="Transformation.Position">600:300</PROPERTY>
      <PROPERTY NAME="Width">100</PROPERTY>
      <PROPERTY NAME="Height">50</PROPERTY>
      <PROPERTY NAME="ShowRatio">1</PROPERTY>
    </SCHEMA>
  </OBJECT>
</HIERARCHY>)xml";

TEST_F(ControlsSceneTest, OneClickRunsTheButtonsWholeOnClickGroup)
{
    std::string text = kToolButtons;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const auto node = LoadXML(std::make_shared<CMemoryStreamReader>(&bytes, "tools"));
    ASSERT_NE(node, nullptr);
    // Loading under the existing root adds the objects beside the fixture's controls, which is
    // what lets Get() find them.
    ASSERT_TRUE(m_scene->LoadFromNode(node, m_scene->GetRoot()));
    const auto tools = Get<CToolBox>("Tools");
    const auto colors = Get<CToolBox>("Colors");
    ASSERT_TRUE(tools && colors);
    // Both start hidden; the colours box is opened first.
    EXPECT_EQ(tools->GetShowRatio(), 0.0f);
    // ShowRatio is 1 in the XML for both boxes, yet Tools reads 0 after the load. Colors therefore
    // has to be opened here, or the hide action would have nothing to change.
    ASSERT_TRUE(colors->Show(true));
    EXPECT_EQ(colors->GetShowRatio(), 1.0f);

    // The middle of Go, which covers 600 to 700 across and 20 to 60 down.
    Click(650, 40);
    // Both actions are instant, so the boxes are at their ends before any
    // update: the tool box is open, the colours box closed (a box closed by
    // a touch outside it would still be sliding).
    EXPECT_EQ(tools->GetShowRatio(), 1.0f);
    EXPECT_EQ(tools->GetPosition(), tools->GetShownPosition());
    EXPECT_EQ(colors->GetShowRatio(), 0.0f);
    EXPECT_EQ(colors->GetPosition(), colors->GetHiddenPosition());

    // A click beside the button fires nothing.
    ASSERT_TRUE(colors->Show(true));
    // 750 lies beyond Go's right edge at 700. Colors was opened again for this step, so a hide
    // action that ran would bring its ratio to 0.
    Click(750, 40);
    UpdateScene(0.0f);
    EXPECT_EQ(colors->GetShowRatio(), 1.0f);
}

// A game-sound table that notes declarations and writes plays into the
// widgets' event log, so that a play stands in order among the events.
class CNotingSoundTable final : public IGameSoundTable
{
public:
    // Repeated names are kept, in the order of the calls, so a test can see how often and in which
    // order the buttons declare them.
    void RegisterSoundName(const std::string& name) override { declared.push_back(name); }
    bool PlaySoundName(const std::string& name) override
    {
        WidgetEventLog().push_back("sound " + name);
        return true;
    }
    std::vector<std::string> declared;
};

// Two buttons, one that plays the mechanics sounds (bit 0x800) and one that does not.
constexpr const char* kSoundButtons = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Loud" CLASSNAME="CLoggedButton" GUID="2121:1:1:1:1:1:1:1:1:1:1">
    <SCHEMA>
      <PROPERTY NAME="Transformation.Position">600:20</PROPERTY>
      <PROPERTY NAME="Width">100</PROPERTY>
      <PROPERTY NAME="Height">40</PROPERTY>
      <PROPERTY NAME="Plays mechanics sounds">1</PROPERTY>
    </SCHEMA>
  </OBJECT>
  <OBJECT NAME="Quiet" CLASSNAME="CLoggedButton" GUID="2122:1:1:1:1:1:1:1:1:1:1">
    <SCHEMA>
      <PROPERTY NAME="Transformation.Position">600:120</PROPERTY>
      <PROPERTY NAME="Width">100</PROPERTY>
      <PROPERTY NAME="Height">40</PROPERTY>
    </SCHEMA>
  </OBJECT>
</HIERARCHY>)xml";

// Each button declares its two sounds when it is initialised; the one with
// the sound bit plays "Button_Over" when the pointer enters it and
// "Button_Click" after the events of a left click; a right click and the
// other button stay silent.
TEST_F(ControlsSceneTest, AButtonWithTheSoundBitPlaysItsMechanicsSounds)
{
    const auto table = std::make_shared<CNotingSoundTable>();
    // The table must be installed before the buttons are loaded, since they declare their sounds
    // while they are initialised.
    GameSoundTable::Install(table);
    std::string text = kSoundButtons;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const auto node = LoadXML(std::make_shared<CMemoryStreamReader>(&bytes, "sounds"));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(m_scene->LoadFromNode(node, m_scene->GetRoot()));
    m_recorder->Listen(std::dynamic_pointer_cast<CRttiClass>(Find("Loud")));
    m_recorder->Listen(std::dynamic_pointer_cast<CRttiClass>(Find("Quiet")));
    // Quiet declares its two names as well: the sound bit decides about playing and not about
    // declaring.
    EXPECT_THAT(table->declared, ElementsAre("Button_Click", "Button_Over", "Button_Click", "Button_Over"));
    WidgetEventLog().clear();

    Move(650, 40);
    // Reads the log directly, because TakeLog() would drop the enter entries that the next check
    // compares against.
    EXPECT_THAT(WidgetEventLog(), testing::Contains("sound Button_Over"));
    EXPECT_LT(std::find(WidgetEventLog().begin(), WidgetEventLog().end(), "sound Button_Over"),
              std::find(WidgetEventLog().begin(), WidgetEventLog().end(), "Loud actions OnMouseEnter"))
        << "the sound comes before the button's own enter actions";
    WidgetEventLog().clear();
    // The pointer already rests on Loud, so the press and the release are sent without another
    // move.
    Button(true, 650, 40);
    Button(false, 650, 40);
    EXPECT_THAT(TakeLog(), ElementsAre("Loud OnMouseClick", "Loud OnMouseLeftClick", "Loud OnClick(650,40)",
                                       "Loud actions OnClick", "sound Button_Click"));

    // A right click gives the widget's events only.
    for (bool down : {true, false})
    {
        // Built by hand because Button() sends the left button.
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = SDL_BUTTON_RIGHT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 650;
        event.button.y = 40;
        Push(event);
        Frame();
    }
    const std::vector<std::string> right = TakeLog();
    // Without this check the search for sounds below would also pass on an empty log, that is, if
    // the click had missed the button.
    EXPECT_FALSE(right.empty()) << "the right click reached the button";
    EXPECT_THAT(right, testing::Not(testing::Contains(testing::HasSubstr("sound"))));

    // Moves the pointer from Loud to Quiet and clicks. TakeLog() keeps sound entries, so the exact
    // list also shows that neither entering Quiet nor clicking it played one.
    Click(650, 140);
    EXPECT_THAT(TakeLog(), ElementsAre("Quiet OnMouseClick", "Quiet OnMouseLeftClick", "Quiet OnClick(650,140)",
                                       "Quiet actions OnClick"));
    // The installed table is shared state, so it is replaced by an empty pointer for the tests
    // that follow.
    GameSoundTable::Install({});
}

// Needs no window or scene: registering the widget classes is enough to look up their fields.
TEST(WidgetActionLists, EveryEventAnchorIsDeclaredUnderEventsWithTheActionClassesToChooseFrom)
{
    StartWidgetClasses();
    struct Case
    {
        const char* className;
        const char* anchor;
    } const cases[] = {
        {"CWidget", "OnClick"},           {"CButton", "OnMouseEnter"},      {"CButton", "OnMouseLeave"},
        {"CToggleButton", "OnPressedIn"}, {"CToggleButton", "OnPressedOut"}, {"CCheckbox", "OnCheck"},
        {"CCheckbox", "OnUncheck"},       {"CRadioGroup", "OnSelectionChanged"}, {"CPanel", "OnPlay"},
        {"CPanel", "OnEnd"},              {"CPanel", "OnLoop"},             {"CSlider", "OnSliderValueChanged"},
        {"CBaseProgressBar", "OnDone"},   {"CDragWidget", "OnLightUp"},     {"CDragWidget", "OnTurnOff"},
        {"CToolBox", "OnToolBoxShow"},    {"CToolBox", "OnToolBoxHide"},    {"CEditBox", "OnAccept"},
        {"CEditBox", "OnCancel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " " + c.anchor);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(c.className);
        ASSERT_NE(type, nullptr);
        const std::shared_ptr<CClassField> field = type->FindField(c.anchor, kEventsPrefix);
        ASSERT_NE(field, nullptr);
        // Compares function addresses, so the field must use this very provider and not another
        // one with equal contents.
        EXPECT_EQ(field->GetListProvider(), &ListActionClasses);
        EXPECT_EQ(field->GetGroup(), "Events");
        // The same name without the prefix must find nothing, so an anchor can be reached through
        // its prefixed name alone.
        EXPECT_EQ(type->FindField(c.anchor, ""), nullptr);
    }
}
} // namespace
