// The project's keys on a whole engine core: a game folder written into a
// temporary directory (a main menu, a dialogs scene, a game content with two
// locations and a cut scene), keys and text pushed as SDL events into a
// window whose records go through the real input source, the input state and
// the widgets input manager to the project, one UpdateProject per frame.
// The in-game menu, the question and the main menu's quit question are the
// game's own dialog classes; a dialog that refuses the back key and one that
// stops the world are small classes of this test. Time is the step given to
// UpdateProject; nothing sleeps.
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputDebugOverlay.h"
#include "input/InputPositionsTransformer.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "kernel/Console.h"
#include "objects/CutscenePlayer.h"
#include "objects/DebugConsole.h"
#include "objects/GameServices.h"
#include "objects/Timer.h"
#include "platform/win32/Window.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"
#include "widgets/Dialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
namespace
{
// What the test's dialogs and the project's events did, in order.
std::vector<std::string> g_journal;

// A dialog of this test; its events are noted by the recorder below.
class CKeysDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CKeysDialog, CDialog)
};
TARVO_IMPLEMENT_CLASS(CKeysDialog, 0)
bool CKeysDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A dialog that the back key does not close.
class CKeysStickyDialog : public CKeysDialog
{
    TARVO_DECLARE_CLASS(CKeysStickyDialog, CKeysDialog)

public:
    bool CanCancelByKey() const override { return false; }
};
TARVO_IMPLEMENT_CLASS(CKeysStickyDialog, 0)
bool CKeysStickyDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A dialog that stops the world while it is open.
class CKeysPausingDialog : public CKeysDialog
{
    TARVO_DECLARE_CLASS(CKeysPausingDialog, CKeysDialog)

public:
    bool PausesGame() const override { return true; }
};
TARVO_IMPLEMENT_CLASS(CKeysPausingDialog, 0)
bool CKeysPausingDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A dialog that asks the project's frame pass for its time; adds up the time it gets.
class CKeysProjectTimedDialog : public CKeysDialog
{
    TARVO_DECLARE_CLASS(CKeysProjectTimedDialog, CKeysDialog)

public:
    bool IsUpdatedByProject() const override { return true; }
    void Update(float timeStep) override
    {
        CKeysDialog::Update(timeStep);
        time += timeStep;
    }
    float time = 0.0f;
};
TARVO_IMPLEMENT_CLASS(CKeysProjectTimedDialog, 0)
bool CKeysProjectTimedDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A cutscene as the project's keys see it.
class CKeysCutscene : public CHierarchyObject, public ICutscenePlayer
{
    TARVO_DECLARE_CLASS(CKeysCutscene, CHierarchyObject)

public:
    bool IsCutsceneRunning() const override { return running; }
    bool IsCutsceneSkipAllowed() const override { return skipAllowed; }
    void SkipRunningCutscene() override
    {
        ++skips;
        running = false;
    }
    bool running = true;
    bool skipAllowed = false;
    int skips = 0;
};
TARVO_IMPLEMENT_CLASS(CKeysCutscene, 0)
bool CKeysCutscene::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// Writes down the project's dialog events.
class CKeysEventRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CKeysEventRecorder, CHierarchyObject)

public:
    void NoteOpen() { g_journal.push_back("Project OnOpenDialog"); }
    void NoteShow() { g_journal.push_back("Project OnShowDialog"); }
    void NoteHide() { g_journal.push_back("Project OnHideDialog"); }
    void NoteAccept(const SEventCallInfo& info) { Note(info, " OnAccept"); }
    void NoteCancel(const SEventCallInfo& info) { Note(info, " OnCancel"); }

private:
    static void Note(const SEventCallInfo& info, const char* event)
    {
        const auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
        g_journal.push_back((sender ? sender->GetName() : std::string("?")) + event);
    }
};
TARVO_IMPLEMENT_CLASS(CKeysEventRecorder, 0)
bool CKeysEventRecorder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteOpen", &CKeysEventRecorder::NoteOpen, 0));
    type->AddFunction(CreateFunctionDef("NoteShow", &CKeysEventRecorder::NoteShow, 0));
    type->AddFunction(CreateFunctionDef("NoteHide", &CKeysEventRecorder::NoteHide, 0));
    type->AddFunction(CreateFunctionDef("NoteAccept", &CKeysEventRecorder::NoteAccept, 0));
    type->AddFunction(CreateFunctionDef("NoteCancel", &CKeysEventRecorder::NoteCancel, 0));
    return true;
}

// The process's console window, as the developer key sees it.
class CFakeConsoleWindow final : public IConsoleSink
{
public:
    void Write(const char*, int, const char*, int, int, const char*) override {}
    void SetVisible(bool visible) override { shown = visible; }
    bool IsVisible() const override { return shown; }
    bool shown = false;
};

uint32_t g_clockNow = 0;
uint32_t TestClock()
{
    return g_clockNow;
}

constexpr float kStep = 1.0f / 64.0f;
// Frames until a fade of 0.125 s has ended.
constexpr int kFadeFrames = 10;

const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="keys" CLASSNAME="CProject" GUID="4500:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4500:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="start" CLASSNAME="CProject_StartupMap" GUID="4500:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">start.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="MainMenu" CLASSNAME="CProject_Hierarchy" GUID="4500:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA>
        <PROPERTY NAME="Filename">menu.kelmmap</PROPERTY>
        <PROPERTY NAME="Is Main Menu">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Dialogs" CLASSNAME="CProject_Dialogs" GUID="4500:0:0:0:0:0:0:0:0:4:0">
      <SCHEMA>
        <PROPERTY NAME="Filename">dialogs.kelmmap</PROPERTY>
        <PROPERTY NAME="Content Type">0</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4500:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room1" CLASSNAME="CProject_Location" GUID="4500:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room1.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="room2" CLASSNAME="CProject_Location" GUID="4500:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA>
          <PROPERTY NAME="Filename">room2.kelmmap</PROPERTY>
          <PROPERTY NAME="Cheat">second</PROPERTY>
          <PROPERTY NAME="Disable InGameMenu">1</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="bare" CLASSNAME="CProject_Location" GUID="4500:0:0:0:0:0:0:0:0:14:0">
        <SCHEMA><PROPERTY NAME="Filename">bare.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="story" CLASSNAME="CProject_CutScene" GUID="4500:0:0:0:0:0:0:0:0:13:0">
        <SCHEMA><PROPERTY NAME="Filename">story.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

std::string Map(const std::string& name, int number, const std::string& children = "", bool withScene = true)
{
    const std::string prefix = "4500:" + std::to_string(number) + ":0:0:0:0:0:0:0:";
    // Every document has a 2D scene, which the dialogs opened over it move
    // into; below a plain object, so that no cursor object is made there.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" + name + R"(" CLASSNAME="CHierarchyRoot" GUID=")" + prefix + R"(1:0">)" +
           (withScene ? R"(
    <OBJECT NAME="Layer" CLASSNAME="CHierarchyObject" GUID=")" + prefix + R"(89:0">
      <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID=")" + prefix + R"(90:0"/>
    </OBJECT>)"
                       : "") +
           children + R"(
  </OBJECT>
</HIERARCHY>
)";
}

class ProjectKeysTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override
    {
        for (const auto& type :
             {CKeysDialog::GetStaticTypeInfo(), CKeysStickyDialog::GetStaticTypeInfo(),
              CKeysPausingDialog::GetStaticTypeInfo(), CKeysProjectTimedDialog::GetStaticTypeInfo(),
              CKeysCutscene::GetStaticTypeInfo(),
              CKeysEventRecorder::GetStaticTypeInfo()})
            ASSERT_NE(type, nullptr);
        g_journal.clear();
        CProject::SetDebugOverlay(false);
        m_previousConsole = ExchangeConsoleImpl(m_consoleWindow);
        std::filesystem::create_directories(m_dir.Path() / "Game");
    }

    void TearDown() override
    {
        if (const std::shared_ptr<CNewInput> input = Input())
            input->SetLowLevelInputSource(nullptr);
        m_source.reset();
        m_window.Destroy();
        if (m_project)
        {
            m_project->Close(0);
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
        }
        m_project.reset();
        m_scene.reset();
        m_dialogNotes.reset();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
        CConsole::ReleaseInstance();
        CProject::SetDebugOverlay(false);
        CProject_GameContent::SetClock(nullptr);
        ExchangeConsoleImpl(m_previousConsole);
        SDL_SetModState(KMOD_NONE);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Starts the core on the game folder, enters the node and routes the
    // window's records into the core's input.
    void Start(const std::string& node, bool cheats)
    {
        Write("settings.kelm", std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">keys.kelmproject</OPTION>
)") + (cheats ? "  <OPTION NAME=\"Cheats.Enabled\">1</OPTION>\n" : "") + "</Config>\n");
        Write("Game/keys.kelmproject", kProject);
        Write("Game/start.kelmmap", Map("Start", 1));
        Write("Game/menu.kelmmap", Map("Menu", 2));
        Write("Game/dialogs.kelmmap", Map("DialogsScene", 3, R"(
    <OBJECT NAME="Menu" CLASSNAME="CInGameMenuDialog" GUID="4500:3:0:0:0:0:0:0:0:2:0"/>
    <OBJECT NAME="Question" CLASSNAME="CQuestionDialog" GUID="4500:3:0:0:0:0:0:0:0:3:0"/>
    <OBJECT NAME="Sticky" CLASSNAME="CKeysStickyDialog" GUID="4500:3:0:0:0:0:0:0:0:4:0"/>
    <OBJECT NAME="Pausing" CLASSNAME="CKeysPausingDialog" GUID="4500:3:0:0:0:0:0:0:0:5:0"/>
    <OBJECT NAME="Quit" CLASSNAME="CQuestionQuitDialog" GUID="4500:3:0:0:0:0:0:0:0:6:0"/>
    <OBJECT NAME="Timed" CLASSNAME="CKeysProjectTimedDialog" GUID="4500:3:0:0:0:0:0:0:0:7:0"/>)"));
        Write("Game/room1.kelmmap", Map("Room1", 4, R"(
    <OBJECT NAME="Timer" CLASSNAME="CTimer" GUID="4500:4:0:0:0:0:0:0:0:2:0"/>)"));
        Write("Game/room2.kelmmap", Map("Room2", 5));
        Write("Game/story.kelmmap", Map("Story", 6));
        Write("Game/bare.kelmmap", Map("Bare", 7, "", false));
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "keys.kelmproject");
        ASSERT_NE(m_project, nullptr);
        ASSERT_EQ(m_project->AreCheatsEnabled(), cheats);
        ASSERT_TRUE(m_project->SetStartUpHierarchy(node));
        m_scene = std::dynamic_pointer_cast<CHierarchy>(m_project->LoadStartUpHierarchy());
        ASSERT_NE(m_scene, nullptr);
        // Every dialog's closing events are noted.
        m_dialogNotes = std::dynamic_pointer_cast<CKeysEventRecorder>(
            m_project->GetHierarchy()->CreateObject("DialogNotes", "CKeysEventRecorder", m_project));
        ASSERT_NE(m_dialogNotes, nullptr);
        for (const char* name : {"CInGameMenuDialog", "CQuestionDialog", "CKeysStickyDialog", "CKeysPausingDialog",
                                 "CQuestionQuitDialog"})
        {
            const std::shared_ptr<CDialog> dialog = Dialog(name);
            ASSERT_NE(dialog, nullptr) << name;
            ASSERT_TRUE(dialog->ConnectTriggerTo("OnAccept", m_dialogNotes, "NoteAccept"));
            ASSERT_TRUE(dialog->ConnectTriggerTo("OnCancel", m_dialogNotes, "NoteCancel"));
        }

        std::string error;
        ASSERT_TRUE(m_window.Create("keys", 640, 480, &error)) << error;
        Os::Message message;
        while (m_window.PeekMessage(message))
        {
        } // whatever the driver announced about the new window
        m_source = CreateWin32LowLevelInputSource(&m_window);
        ASSERT_NE(m_source, nullptr);
        ASSERT_NE(Input(), nullptr);
        Input()->SetLowLevelInputSource(m_source);
        Frames(1);
    }

    std::shared_ptr<CNewInput> Input()
    {
        IKelm* const kelm = CKelm::Kelm();
        return kelm != nullptr ? std::dynamic_pointer_cast<CNewInput>(kelm->GetInput()) : nullptr;
    }

    // ---- Input as the window system delivers it
    uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetHandle())); }
    void PushKey(bool down, SDL_Keycode key, Uint16 mods)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mods;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // One key pressed in a frame and let go in the next, with the modifier
    // keys held around it.
    void Key(SDL_Keycode key, Uint16 mods = KMOD_NONE)
    {
        SDL_SetModState(SDL_Keymod(mods));
        PushKey(true, key, mods);
        Frames(1);
        PushKey(false, key, mods);
        Frames(1);
        if (mods != KMOD_NONE)
        {
            // The modifier keys are let go too.
            SDL_SetModState(KMOD_NONE);
            PushKey(false, SDLK_LSHIFT, KMOD_NONE);
            Frames(1);
        }
    }
    void Type(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Frames(1);
    }
    // The device's Back key has no desktop key: it enters at the low-level input.
    void Back()
    {
        Input()->GetLowLevelInput()->OnKeyDown(132, 0);
        Frames(1);
        Input()->GetLowLevelInput()->OnKeyUp(132, 0);
        Frames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Os::Message message;
            while (m_window.PeekMessage(message))
                m_source->HandleMessage(message);
            m_project->UpdateProject(kStep);
        }
    }

    // ---- Dialogs
    std::shared_ptr<CDialog> Dialog(const std::string& className) { return m_project->FindDialog(className); }
    std::string TopDialog()
    {
        const std::shared_ptr<CHierarchyObject> top = m_scene->GetTopDialog();
        return top ? top->GetName() : "";
    }

    Tarvo::Test::TempDir m_dir;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CKeysEventRecorder> m_dialogNotes;
    Os::Window m_window;
    std::shared_ptr<Win32LowLevelInputSource> m_source;
    std::shared_ptr<CFakeConsoleWindow> m_consoleWindow = std::make_shared<CFakeConsoleWindow>();
    std::shared_ptr<IConsoleSink> m_previousConsole;
};

// What the developer keys act on, read in one go.
struct SDeveloperState
{
    bool overlay = false;
    bool inputOverlay = false;
    float timeScale = 1.0f;
    bool consoleActive = false;
    std::string consoleLine;
    bool consoleWindow = false;
    bool commandRequested = false;
    std::string scene;
    bool fastForward = false;

    bool operator==(const SDeveloperState&) const = default;
};

} // namespace

// With the switch off (the players' setting) no developer key, console key or
// typed text changes anything, and the frames log exactly what frames without
// those keys log.
// A key held when the project closes is held no more.
TEST_F(ProjectKeysTest, CloseLetsGoOfTheKeysHeld)
{
    Start("room1", false);
    Input()->GetLowLevelInput()->OnKeyDown(19, 0);
    Frames(1);
    ASSERT_TRUE(Input()->IsKeyDown(19));
    m_project->Close(0);
    EXPECT_FALSE(Input()->IsKeyDown(19));
}

TEST_F(ProjectKeysTest, DeveloperKeysAndTypingChangeNothingWhileTheSwitchIsOff)
{
    Start("room1", false);
    const auto state = [&]
    {
        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        return SDeveloperState{CProject::GetDebugOverlay(),
                               InputDebugEnabled,
                               m_project->GetTimeScale(),
                               console->IsActive(),
                               console->GetInputLine(),
                               m_consoleWindow->IsVisible(),
                               m_project->IsConsoleCommandRequested(),
                               m_project->GetCurrentNode() ? m_project->GetCurrentNode()->GetName() : "",
                               m_project->IsFastForwarding()};
    };
    const SDeveloperState before = state();
    ASSERT_EQ(before.scene, "room1");

    // The same number of frames without keys, for the log to compare with.
    std::vector<std::string> quiet;
    {
        Tarvo::Test::LogCapture log;
        Frames(32);
        quiet = log.Lines();
    }
    Tarvo::Test::LogCapture log;
    int frames = 0;
    const auto counted = [&](const std::function<void()>& step)
    {
        const int updates = m_project->GetUpdateCount();
        step();
        frames += m_project->GetUpdateCount() - updates;
    };
    counted([&] { Key(SDLK_TAB); });
    counted([&] { Key(SDLK_d, KMOD_LCTRL | KMOD_LALT); });
    counted([&] { Key(SDLK_c, KMOD_LCTRL | KMOD_LALT); });
    counted([&] { Key(SDLK_F12, KMOD_LSHIFT); });
    counted([&] { Key(SDLK_m, KMOD_LCTRL); });
    counted([&] { Key(SDLK_BACKQUOTE); });
    counted([&] { Type("hall"); });
    counted([&] { Key(SDLK_RETURN); });
    counted([&] { Key(SDLK_f, KMOD_LSHIFT); });
    counted([&] { Key(SDLK_n, KMOD_LSHIFT); });
    counted([&] { Key(SDLK_s, KMOD_LCTRL); });
    ASSERT_LE(frames, 32);
    Frames(32 - frames);

    EXPECT_EQ(state(), before);
    EXPECT_EQ(log.Lines(), quiet);
}

// With the switch on each developer key acts: the overlay flag (one flag for
// the project and the input overlay), the console window, the time scale,
// the console's state, its input line, history and scrolling.
TEST_F(ProjectKeysTest, DeveloperKeysActWhileTheSwitchIsOn)
{
    Start("room1", true);
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();

    Key(SDLK_TAB);
    EXPECT_TRUE(CProject::GetDebugOverlay());
    EXPECT_TRUE(InputDebugEnabled);
    Key(SDLK_d, KMOD_LCTRL | KMOD_LALT);
    EXPECT_FALSE(CProject::GetDebugOverlay());
    EXPECT_FALSE(InputDebugEnabled);
    Key(SDLK_d, KMOD_LCTRL); // not exactly CONTROL+ALT
    EXPECT_FALSE(CProject::GetDebugOverlay());

    Key(SDLK_c, KMOD_LCTRL | KMOD_LALT);
    EXPECT_TRUE(m_consoleWindow->IsVisible());
    Key(SDLK_c, KMOD_LCTRL | KMOD_LALT);
    EXPECT_FALSE(m_consoleWindow->IsVisible());

    const struct
    {
        SDL_Keycode key;
        float scale;
    } scales[] = {{SDLK_F12, 0.0f}, {SDLK_F8, 2.0f}, {SDLK_F11, 0.005f}, {SDLK_F10, 0.1f}, {SDLK_F9, 1.0f}};
    for (const auto& c : scales)
    {
        Key(c.key, KMOD_LSHIFT);
        EXPECT_EQ(m_project->GetTimeScale(), c.scale);
    }
    Key(SDLK_F12); // without SHIFT
    EXPECT_EQ(m_project->GetTimeScale(), 1.0f);

    // Typing reaches the line only while the console is open; the console
    // key's own character does not.
    Type("no");
    EXPECT_EQ(console->GetInputLine(), "");
    Key(SDLK_BACKQUOTE);
    ASSERT_TRUE(console->IsActive());
    Type("`");
    Type("cd Room\t1");
    EXPECT_EQ(console->GetInputLine(), "cd Room1");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(console->GetInputLine(), "cd Room");
    EXPECT_FALSE(m_project->IsConsoleCommandRequested());

    console->SetInputLine("");
    console->PrintLine("first", color(1, 1, 1, 1), true);
    console->PrintLine("second", color(1, 1, 1, 1), true);
    Key(SDLK_UP);
    EXPECT_EQ(console->GetInputLine(), "second");
    Key(SDLK_UP);
    EXPECT_EQ(console->GetInputLine(), "first");
    Key(SDLK_DOWN);
    EXPECT_EQ(console->GetInputLine(), "second");

    for (int i = 0; i < 30; ++i)
        console->PrintLine("line " + std::to_string(i), color(1, 1, 1, 1), false);
    Key(SDLK_PAGEUP);
    Key(SDLK_PAGEUP);
    EXPECT_EQ(console->GetScroll(), 20);
    Key(SDLK_PAGEDOWN);
    EXPECT_EQ(console->GetScroll(), 10);
    Key(SDLK_END);
    EXPECT_EQ(console->GetScroll(), 0);

    Key(SDLK_BACKQUOTE);
    EXPECT_FALSE(console->IsActive());

    const std::shared_ptr<IGfxRenderer> renderer = CKelm::Kelm()->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    const bool darkening = renderer->HasRenderFlags(RenderFlags::LayerDarkening);
    Key(SDLK_o, KMOD_LSHIFT);
    EXPECT_NE(renderer->HasRenderFlags(RenderFlags::LayerDarkening), darkening);
    const bool tint = renderer->HasRenderFlags(RenderFlags::TintSnapping);
    Key(SDLK_p, KMOD_LSHIFT);
    EXPECT_NE(renderer->HasRenderFlags(RenderFlags::TintSnapping), tint);
}

// While the console is open it holds the keyboard as a focused edit box does:
// a key typed into it reaches no key binding (the hint key H, the skip keys,
// TAB's overlay, a cheat key), only the console's own editing keys act, and
// its characters reach the line. Closed, the same keys are the game's again.
TEST_F(ProjectKeysTest, KeysTypedIntoTheOpenConsoleReachNoKeyBinding)
{
    Start("room1", true);
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    const std::shared_ptr<CNewInput> input = Input();
    // Engine codes: H, S, F1, F4.
    const struct
    {
        SDL_Keycode key;
        int code;
    } bindings[] = {{SDLK_h, 43}, {SDLK_s, 54}, {SDLK_F1, 82}, {SDLK_F4, 85}};
    // Each key pressed and let go; whether a key query saw it go down or up.
    const auto seen = [&](SDL_Keycode key, int code)
    {
        PushKey(true, key, KMOD_NONE);
        Frames(1);
        const bool pressed = input->WasKeyPressed(code) || input->IsKeyDown(code);
        PushKey(false, key, KMOD_NONE);
        Frames(1);
        return pressed || input->WasKeyReleased(code);
    };
    for (const auto& binding : bindings)
        EXPECT_TRUE(seen(binding.key, binding.code)) << "closed: key " << binding.code << " is the game's";

    Key(SDLK_BACKQUOTE);
    ASSERT_TRUE(console->IsActive());
    for (const auto& binding : bindings)
        EXPECT_FALSE(seen(binding.key, binding.code)) << "open: key " << binding.code << " is typed";
    Key(SDLK_TAB);
    EXPECT_FALSE(CProject::GetDebugOverlay()) << "TAB typed into the console";
    Type("cd hh");
    EXPECT_EQ(console->GetInputLine(), "cd hh");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(console->GetInputLine(), "cd h");
    Key(SDLK_RETURN);
    EXPECT_EQ(console->GetInputLine(), "") << "Enter ran the line";
    Key(SDLK_BACKQUOTE);
    EXPECT_FALSE(console->IsActive()) << "the console key closes it";
    for (const auto& binding : bindings)
        EXPECT_TRUE(seen(binding.key, binding.code)) << "closed again: key " << binding.code;
}

// The fast-forward, sound and localisation keys, with the switch on.
TEST_F(ProjectKeysTest, FastForwardSoundAndLocaleKeys)
{
    Start("room1", true);
    {
        Tarvo::Test::LogCapture log;
        Key(SDLK_f, KMOD_LSHIFT);
        EXPECT_EQ(log.Count("Try to restore last fast forward"), 1u);
    }
    EXPECT_TRUE(m_project->IsFastForwarding());
    Key(SDLK_s);
    EXPECT_FALSE(m_project->IsFastForwarding()) << "S stops it";
    {
        Tarvo::Test::LogCapture log;
        Key(SDLK_n, KMOD_LSHIFT);
        EXPECT_EQ(log.Count("Next fast forward step"), 1u);
    }
    EXPECT_TRUE(m_project->IsFastForwarding());
    Key(SDLK_s, KMOD_LSHIFT);
    EXPECT_FALSE(m_project->IsFastForwarding()) << "while it runs S stops it whatever the modifiers";

    // SHIFT+S switches the sound manager's logging, CONTROL+S shows it.
    for (const char* expected : {"m_LogPlayingSounds = 1", "m_LogPlayingSounds = 0"})
    {
        Key(SDLK_s, KMOD_LSHIFT);
        Tarvo::Test::LogCapture log;
        Key(SDLK_s, KMOD_LCTRL);
        EXPECT_TRUE(log.Contains(expected)) << expected;
    }

    // CONTROL+T shows the texts' keys; with ALT it reloads the dictionaries instead.
    const std::shared_ptr<ILocaleSystem> locale = CKelm::Kelm()->GetLocaleSystem();
    ASSERT_NE(locale, nullptr);
    const bool keys = locale->GetFlag();
    Key(SDLK_t, KMOD_LCTRL);
    EXPECT_NE(locale->GetFlag(), keys);
    Key(SDLK_t, KMOD_LCTRL | KMOD_LALT);
    EXPECT_NE(locale->GetFlag(), keys);
    Key(SDLK_t, KMOD_LCTRL);
    EXPECT_EQ(locale->GetFlag(), keys);
}

// Enter, or any key once the console line holds 100 characters, asks for the
// line to be run; only with the switch on.
TEST_F(ProjectKeysTest, EnterOrAFullConsoleLineRequestsTheCommand)
{
    for (const bool cheats : {false, true})
    {
        SCOPED_TRACE(cheats ? "switch on" : "switch off");
        Start("room1", cheats);
        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        m_project->GlobalInputOnKeyDown(19, 0);
        EXPECT_EQ(m_project->IsConsoleCommandRequested(), cheats);

        TearDown();
        SetUp();
        Start("room1", cheats);
        CConsole::GetInstance()->SetInputLine(std::string(99, 'x'));
        m_project->GlobalInputOnKeyDown(36, 0);
        EXPECT_FALSE(m_project->IsConsoleCommandRequested()) << "99 characters";
        CConsole::GetInstance()->SetInputLine(std::string(100, 'x'));
        m_project->GlobalInputOnKeyDown(36, 0);
        EXPECT_EQ(m_project->IsConsoleCommandRequested(), cheats) << "100 characters";
        EXPECT_EQ(CConsole::GetInstance()->GetInputLine().size(), 100u) << "the key itself is not typed";
        TearDown();
        SetUp();
    }
}

// The whole road of a cheat word: the console key opens the console, the
// typed word and Enter reach the project's cheats in the next update, and the
// switch that follows ends in the word's node. With the switch off the same
// keys leave the player where they are.
TEST_F(ProjectKeysTest, ATypedCheatWordAndEnterSwitchToItsNode)
{
    for (const bool cheats : {true, false})
    {
        SCOPED_TRACE(cheats ? "switch on" : "switch off");
        Start("room1", cheats);
        Tarvo::Test::LogCapture log;
        Key(SDLK_BACKQUOTE);
        EXPECT_EQ(CConsole::GetInstance()->IsActive(), cheats);
        Type("second");
        Key(SDLK_RETURN);
        Frames(8);
        EXPECT_EQ(log.Contains("Cheat in game content!!!"), cheats);
        EXPECT_EQ(log.Contains("Switch done!"), cheats);
        ASSERT_NE(m_project->GetCurrentNode(), nullptr);
        EXPECT_EQ(m_project->GetCurrentNode()->GetName(), cheats ? "room2" : "room1");
        EXPECT_EQ(CConsole::GetInstance()->GetInputLine(), "") << "the line is taken (or never typed)";
        CConsole::GetInstance()->SetActive(false);
        TearDown();
        SetUp();
    }
}

// Escape in a game opens the in-game menu over the location and stops the
// world: the location's timer keeps its time while the menu fades in and
// stays; the project announces the first dialog and lets the input filter
// through. Escape again closes it, cancelled; once it has faded out (with
// real time, while the world still stands) the timer
// runs on and the filter's menu level is gone. A second round works alike.
TEST_F(ProjectKeysTest, EscapeOpensTheMenuThatStopsTheWorldAndEscapeClosesIt)
{
    Start("room1", false);
    const auto timer = std::dynamic_pointer_cast<CTimer>(m_scene->FindObjectByPath("Timer"));
    ASSERT_NE(timer, nullptr);
    timer->SetInterval(10.0f);
    ASSERT_TRUE(timer->StartTimer());
    auto recorder = std::dynamic_pointer_cast<CKeysEventRecorder>(
        m_project->GetHierarchy()->CreateObject("Recorder", "CKeysEventRecorder", m_project));
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(m_project->ConnectTriggerTo("OnOpenDialog", recorder, "NoteOpen"));
    ASSERT_TRUE(m_project->ConnectTriggerTo("OnShowDialog", recorder, "NoteShow"));
    ASSERT_TRUE(m_project->ConnectTriggerTo("OnHideDialog", recorder, "NoteHide"));
    IActiveWidgetsFilter* const filter = Input()->GetActiveWidgetsFilter();
    ASSERT_NE(filter, nullptr);
    // A level that refuses plain objects: only the filter's dialog mode lets them through.
    filter->AddBlockedClass("CHierarchyObject", CUTSCENE);
    filter->AddAllowedClass("CTimer", CUTSCENE);
    const std::shared_ptr<CDialog> menu = Dialog("CInGameMenuDialog");
    ASSERT_NE(menu, nullptr);
    // Any dialog puts the filter in dialog mode while it is open.
    ASSERT_FALSE(filter->IsWidgetAllowed(recorder));
    m_scene->ShowDialog(Dialog("CQuestionDialog"), 0.0f);
    EXPECT_TRUE(filter->IsWidgetAllowed(recorder));
    Dialog("CQuestionDialog")->HideDialog(true, 0.0f);
    EXPECT_FALSE(filter->IsWidgetAllowed(recorder));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        g_journal.clear();
        Frames(8);
        const float running = timer->GetTimeLeft();
        EXPECT_LT(running, 10.0f);
        {
            Tarvo::Test::LogCapture log;
            Key(SDLK_ESCAPE);
            EXPECT_TRUE(log.Contains("ShowInGameMenu"));
            EXPECT_TRUE(log.Contains("noFade 0"));
        }
        EXPECT_EQ(TopDialog(), "Menu");
        EXPECT_TRUE(m_project->IsInGameMenuActive());
        EXPECT_EQ(filter->GetDescription(), "INGAMEDIALOG");
        Frames(kFadeFrames);
        EXPECT_EQ(timer->GetTimeLeft(), running) << "the world stopped with the key's frame";

        Key(SDLK_ESCAPE);
        EXPECT_EQ(g_journal, (std::vector<std::string>{"Project OnOpenDialog", "Menu OnCancel"}));
        EXPECT_EQ(TopDialog(), "Menu") << "fading out";
        EXPECT_TRUE(m_project->IsInGameMenuActive());
        // The menu fades out with real time while the world stands still.
        Frames(kFadeFrames);
        EXPECT_EQ(TopDialog(), "");
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_FALSE(m_project->IsInGameMenuActive());
        EXPECT_EQ(g_journal,
                  (std::vector<std::string>{"Project OnOpenDialog", "Menu OnCancel", "Project OnHideDialog"}));
        EXPECT_FALSE(filter->IsWidgetAllowed(recorder)) << "dialog mode is off again";
        EXPECT_EQ(filter->GetDescription(), "CUTSCENE") << "the menu's level is cleared";
        Frames(1);
        EXPECT_LT(timer->GetTimeLeft(), running);
    }
    // "OnHide" was connected once per opening and let go at each close.
    const std::shared_ptr<CTrigger> onHide = menu->FindTrigger("OnHide");
    EXPECT_TRUE(!onHide || onHide->GetConnectionCount() == 0);
    filter->ClearAll();
}

// The project's own dialogs (the in-game menu on Escape in play, the quit
// question on Escape in the main menu, a permanent dialog restored in the
// foreground) leave the dialogs document for the current document's 2D scene,
// open on its stack with their subtree at draw priority 13 and go home, under
// their old parent with their old place, once they have closed.
TEST_F(ProjectKeysTest, TheProjectsDialogsOpenInTheCurrentScene)
{
    const struct
    {
        const char* node;
        const char* dialogClass;
        const char* name;
        bool restore;
    } cases[] = {
        {"room1", "CInGameMenuDialog", "Menu", false},
        {"MainMenu", "CQuestionQuitDialog", "Quit", false},
        {"room1", "CQuestionDialog", "Question", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(c.node, false);
        const std::shared_ptr<CDialog> dialog = Dialog(c.dialogClass);
        ASSERT_NE(dialog, nullptr);
        const std::shared_ptr<IHierarchy> home = dialog->GetHierarchy();
        const std::shared_ptr<IHierarchyObject> homeParent = dialog->GetParent();
        ASSERT_NE(home, m_scene);
        dialog->SetPosition(vec2(30.0f, 40.0f));
        const auto child = std::dynamic_pointer_cast<CHierarchyObject2D>(
            home->CreateObject("Inner", "CHierarchyObject2D", dialog));
        ASSERT_NE(child, nullptr);
        if (c.restore)
        {
            m_project->SetPermanentDialogs({dialog});
            m_project->EnterForeground(false);
        }
        else
        {
            Key(SDLK_ESCAPE);
            Frames(kFadeFrames);
        }
        EXPECT_EQ(TopDialog(), c.name);
        EXPECT_EQ(dialog->GetHierarchy(), m_scene);
        const std::shared_ptr<CBaseScene2D> scene = dialog->GetParentScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetName(), "Screen");
        EXPECT_EQ(dialog->GetDrawPriority(), CDialog::kDialogDrawPriority);
        EXPECT_EQ(child->GetDrawPriority(), CDialog::kDialogDrawPriority);
        EXPECT_TRUE(dialog->IsShownAway());

        Key(SDLK_ESCAPE);
        Frames(kFadeFrames);
        EXPECT_EQ(TopDialog(), "");
        EXPECT_EQ(dialog->GetHierarchy(), home);
        EXPECT_EQ(dialog->GetParent(), homeParent);
        EXPECT_EQ(dialog->GetPosition(), vec2(30.0f, 40.0f));
        EXPECT_FALSE(dialog->IsShownAway());
        TearDown();
        SetUp();
    }
}

// A location without a 2D scene cannot show the menu: the dialog logs that it
// found no scene, the menu is put back at once (home, hidden, on no stack) and
// the world goes on; the next Escape tries again the same way.
TEST_F(ProjectKeysTest, InALocationWithoutASceneTheMenuIsPutBack)
{
    Start("bare", false);
    const std::shared_ptr<CDialog> menu = Dialog("CInGameMenuDialog");
    ASSERT_NE(menu, nullptr);
    const std::shared_ptr<IHierarchy> home = menu->GetHierarchy();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Tarvo::Test::LogCapture log;
        Key(SDLK_ESCAPE);
        EXPECT_TRUE(log.Contains("ShowInGameMenu"));
        EXPECT_EQ(log.Count("Can't find scene in destinaion hierarchy!"), 1u);
        EXPECT_FALSE(log.Contains("Dialog already shown"));
        EXPECT_EQ(TopDialog(), "");
        EXPECT_FALSE(m_project->IsInGameMenuActive());
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_FALSE(menu->IsShownAway());
        EXPECT_EQ(menu->GetHierarchy(), home);
        const auto homeScene = std::dynamic_pointer_cast<CHierarchy>(home);
        ASSERT_NE(homeScene, nullptr);
        EXPECT_EQ(homeScene->GetDialogCount(), 0u);
    }
}

// Enter closes the top dialog when it accepts Enter (accepted), never the
// menu; Escape does not close a dialog that refuses the back key, and opens
// no menu over it; a dialog that pauses the game stops the world like the menu.
TEST_F(ProjectKeysTest, EnterAndEscapeOverOtherDialogs)
{
    Start("room1", false);
    m_scene->ShowDialog(Dialog("CQuestionDialog"), 0.0f);
    ASSERT_EQ(TopDialog(), "Question");
    Key(SDLK_RETURN);
    EXPECT_EQ(g_journal, std::vector<std::string>{"Question OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(TopDialog(), "");

    g_journal.clear();
    Key(SDLK_ESCAPE);
    ASSERT_EQ(TopDialog(), "Menu");
    Frames(kFadeFrames);
    Key(SDLK_RETURN);
    EXPECT_TRUE(g_journal.empty());
    EXPECT_EQ(TopDialog(), "Menu");
    m_project->HideInGameMenuDialog();
    EXPECT_EQ(TopDialog(), "");
    EXPECT_EQ(g_journal, std::vector<std::string>{"Menu OnCancel"});

    g_journal.clear();
    m_scene->ShowDialog(Dialog("CKeysStickyDialog"), 0.0f);
    Key(SDLK_ESCAPE);
    Key(SDLK_RETURN);
    EXPECT_TRUE(g_journal.empty());
    EXPECT_EQ(TopDialog(), "Sticky");
    EXPECT_FALSE(m_project->IsInGameMenuActive()) << "a plain dialog does not stop the world";
    m_scene->ShowDialog(Dialog("CKeysPausingDialog"), 0.0f);
    Frames(1);
    EXPECT_TRUE(m_project->IsInGameMenuActive());
    Key(SDLK_ESCAPE);
    Frames(kFadeFrames);
    EXPECT_EQ(TopDialog(), "Sticky");
    EXPECT_FALSE(m_project->IsInGameMenuActive());
}

// A dialog that asks the project for its time gets it from the project's
// frame pass while a pausing dialog over it stops the world.
TEST_F(ProjectKeysTest, ADialogThatAsksTheProjectForItsTimeRunsUnderAPausingDialog)
{
    Start("room1", false);
    const auto timed = std::dynamic_pointer_cast<CKeysProjectTimedDialog>(Dialog("CKeysProjectTimedDialog"));
    ASSERT_NE(timed, nullptr);
    m_scene->ShowDialog(timed, 0.0f);
    m_scene->ShowDialog(Dialog("CKeysPausingDialog"), 0.0f);
    Frames(1);
    ASSERT_TRUE(m_project->IsInGameMenuActive()) << "the world stands";
    timed->time = 0.0f;
    Frames(4);
    EXPECT_FLOAT_EQ(timed->time, 4 * kStep);
}

// Where the menu cannot open, Escape does nothing: a location with "Disable
// InGameMenu", a start-up scene outside the game, a missing menu class (an
// error, and the game goes on). In the main menu it asks the quit question.
TEST_F(ProjectKeysTest, EscapeWhereNoMenuOpens)
{
    const struct
    {
        const char* node;
        const char* menuClass;
        const char* logged;
        const char* top;
    } cases[] = {
        {"room2", "CInGameMenuDialog", nullptr, ""},
        {"start", "CInGameMenuDialog", nullptr, ""},
        {"room1", "CNoSuchMenuDialog", "InGameMenuDialog not found!", ""},
        {"MainMenu", "CInGameMenuDialog", nullptr, "Quit"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.node);
        Start(c.node, false);
        m_project->FindProperty("In Game Menu Class Name", "")->SetValue(std::string(c.menuClass));
        Tarvo::Test::LogCapture log;
        Key(SDLK_ESCAPE);
        EXPECT_EQ(TopDialog(), c.top);
        EXPECT_FALSE(m_project->IsInGameMenuActive());
        EXPECT_EQ(log.Contains("ShowInGameMenu"), c.logged != nullptr);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        TearDown();
        SetUp();
    }
}

// A platform whose own back-key handling notes each key it is offered and
// takes it or not.
class CBackKeyPlatform final : public IPlatformServices
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
    bool HandleBackKey(int32_t key) override
    {
        offered.push_back(key);
        return takes;
    }
    bool takes = false;
    std::vector<int32_t> offered;
};

// Outside a game the platform is offered Escape and the device's Back key
// before the quit question: when it takes the key the question stays closed,
// when it declines the question opens in the main menu (and nothing opens in
// the start-up scene). In a game the platform is never asked: the in-game
// menu opens.
TEST_F(ProjectKeysTest, OutsideAGameThePlatformIsOfferedTheBackKeyBeforeTheQuitQuestion)
{
    const struct
    {
        const char* node;
        bool back;
        bool takes;
        std::vector<int32_t> offered;
        const char* top;
    } cases[] = {
        {"MainMenu", false, true, {23}, ""},
        {"MainMenu", true, true, {132}, ""},
        {"MainMenu", false, false, {23}, "Quit"},
        {"MainMenu", true, false, {132}, "Quit"},
        {"start", false, false, {23}, ""},
        {"room1", false, true, {}, "Menu"},
        {"room1", true, true, {}, "Menu"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.node) + (c.back ? " Back" : " Escape") + (c.takes ? " taken" : " declined"));
        Start(c.node, false);
        const auto platform = std::make_shared<CBackKeyPlatform>();
        platform->takes = c.takes;
        CKelm::GetCurrent()->SetPlatformServices(platform);
        c.back ? Back() : Key(SDLK_ESCAPE);
        EXPECT_EQ(platform->offered, c.offered);
        EXPECT_EQ(TopDialog(), c.top);
        CKelm::GetCurrent()->SetPlatformServices(nullptr);
        TearDown();
        SetUp();
    }
}

// The game's answers to what the back key closes, as a player would see
// them: an open inventory bar and a shown close-up, each closed by the call.
class CBackKeyAnswers final : public IGameObjectServices
{
public:
    bool CloseOpenInventory() override
    {
        asked.push_back("inventory");
        return std::exchange(inventoryOpen, false);
    }
    bool CloseShownZoomContent() override
    {
        asked.push_back("zoom");
        return std::exchange(zoomShown, false);
    }
    bool inventoryOpen = true;
    bool zoomShown = true;
    std::vector<std::string> asked;
};

// The device's Back key in play closes the open inventory bar first, then a
// shown close-up, and only then opens the in-game menu; each press closes
// one thing. Escape asks neither: in play it opens the in-game menu over an
// open bar or close-up. Over a dialog both close the dialog and ask nothing
// else. In the main menu Back asks the inventory's bar (never a close-up)
// before the quit question opens; Escape opens the question at once.
TEST_F(ProjectKeysTest, BackClosesTheInventoryThenTheCloseUpBeforeTheMenuAndEscapeOpensTheMenu)
{
    for (const bool back : {false, true})
    {
        SCOPED_TRACE(back ? "Back" : "Escape");
        const auto press = [&] { back ? Back() : Key(SDLK_ESCAPE); };
        // The game's answers the start installed stand aside for the test's.
        Start("room1", false);
        const std::shared_ptr<IGameObjectServices> installed = GetInstalledGameObjectServices();
        const auto answers = std::make_shared<CBackKeyAnswers>();
        SetGameObjectServices(answers);

        m_scene->ShowDialog(Dialog("CQuestionDialog"), 0.0f);
        press();
        EXPECT_TRUE(answers->asked.empty()) << "the dialog takes the key";
        Frames(kFadeFrames);
        EXPECT_EQ(TopDialog(), "");

        if (back)
        {
            press();
            EXPECT_EQ(answers->asked, std::vector<std::string>{"inventory"});
            EXPECT_TRUE(answers->zoomShown);
            EXPECT_EQ(TopDialog(), "");
            press();
            EXPECT_EQ(answers->asked, (std::vector<std::string>{"inventory", "inventory", "zoom"}));
            EXPECT_FALSE(answers->zoomShown);
            EXPECT_EQ(TopDialog(), "");
            EXPECT_FALSE(m_project->IsInGameMenuActive());
            press();
            EXPECT_EQ(answers->asked.size(), 5u);
            EXPECT_EQ(TopDialog(), "Menu") << "nothing left to close: the menu opens";
        }
        else
        {
            press();
            EXPECT_TRUE(answers->asked.empty()) << "Escape closes no bar and no close-up";
            EXPECT_TRUE(answers->inventoryOpen);
            EXPECT_TRUE(answers->zoomShown);
            EXPECT_EQ(TopDialog(), "Menu") << "the menu opens over the open bar and close-up";
        }
        SetGameObjectServices(installed);
        TearDown();
        SetUp();

        Start("MainMenu", false);
        const auto menuAnswers = std::make_shared<CBackKeyAnswers>();
        menuAnswers->inventoryOpen = false;
        SetGameObjectServices(menuAnswers);
        press();
        EXPECT_EQ(menuAnswers->asked, back ? std::vector<std::string>{"inventory"} : std::vector<std::string>{});
        EXPECT_TRUE(menuAnswers->zoomShown);
        EXPECT_EQ(TopDialog(), "Quit");
        SetGameObjectServices(installed);
        TearDown();
        SetUp();
    }
}

// A running cutscene takes Escape away from the menu; Back skips it when it
// allows skipping, and always in a cut scene.
TEST_F(ProjectKeysTest, BackSkipsCutscenesAndEscapeLeavesThemPlaying)
{
    for (const char* node : {"room1", "story"})
    {
        SCOPED_TRACE(node);
        Start(node, false);
        const bool cutScene = std::string(node) == "story";
        EXPECT_EQ(m_project->GetCurrentHierarchyKind(), cutScene ? 2 : 0);
        auto cutscene = std::dynamic_pointer_cast<CKeysCutscene>(
            m_scene->CreateObject("Cutscene", "CKeysCutscene", m_scene->GetRoot()));
        ASSERT_NE(cutscene, nullptr);
        Key(SDLK_ESCAPE);
        EXPECT_EQ(cutscene->skips, 0);
        EXPECT_EQ(TopDialog(), "");
        Back();
        EXPECT_EQ(cutscene->skips, cutScene ? 1 : 0) << "not allowed to skip";
        cutscene->running = true;
        cutscene->skipAllowed = true;
        Back();
        EXPECT_EQ(cutscene->skips, cutScene ? 2 : 1);
        // Over a dialog, Back closes the dialog first.
        cutscene->running = true;
        m_scene->ShowDialog(Dialog("CQuestionDialog"), 0.0f);
        g_journal.clear();
        Back();
        EXPECT_EQ(g_journal, std::vector<std::string>{"Question OnCancel"});
        EXPECT_EQ(cutscene->skips, cutScene ? 2 : 1);
        TearDown();
        SetUp();
    }
}

// A focus loss inside a game stops the content's played time and a gain
// resumes it, asking for an input reset; outside a game only the reset.
TEST_F(ProjectKeysTest, FocusChangesStopAndResumeThePlayedTime)
{
    CProject_GameContent::SetClock(&TestClock);
    Start("room1", false);
    const std::shared_ptr<CProject_GameContent> content = m_project->GetCurrentGameContent();
    ASSERT_NE(content, nullptr);
    g_clockNow = 1000;
    content->SetTimerActive(true);
    content->SetPlayedTime(0);
    m_project->OnApplicationFocus(false);
    g_clockNow = 1500;
    content->Update(0.0f);
    EXPECT_EQ(content->GetPlayedTime(), 0u);
    m_project->OnApplicationFocus(true);
    EXPECT_TRUE(CProject::IsInputResetRequested());
    g_clockNow = 1600;
    content->Update(0.0f);
    EXPECT_EQ(content->GetPlayedTime(), 100u);
    Frames(1);
    EXPECT_FALSE(CProject::IsInputResetRequested());
    TearDown();
    SetUp();

    Start("MainMenu", false);
    EXPECT_EQ(m_project->GetCurrentGameContent(), nullptr);
    m_project->OnApplicationFocus(false);
    EXPECT_FALSE(CProject::IsInputResetRequested());
    m_project->OnApplicationFocus(true);
    EXPECT_TRUE(CProject::IsInputResetRequested());
}

// Back from the background: the recorded dialogs open again in order up to
// one that is gone (an error); without any the menu opens at once when
// asked; a dialog already open keeps the menu and the recorded ones away.
TEST_F(ProjectKeysTest, EnterForegroundRestoresThePermanentDialogs)
{
    Start("room1", false);
    // Looked up at home: an open dialog lives in the location meanwhile.
    const std::shared_ptr<CDialog> sticky = Dialog("CKeysStickyDialog");
    const std::shared_ptr<CDialog> menu = Dialog("CInGameMenuDialog");
    ASSERT_NE(sticky, nullptr);
    ASSERT_NE(menu, nullptr);
    const std::weak_ptr<CDialog> lost;
    m_project->SetPermanentDialogs({sticky, lost, Dialog("CQuestionDialog")});
    {
        Tarvo::Test::LogCapture log;
        m_project->EnterForeground(true);
        EXPECT_TRUE(log.Contains("Restoring 3 permanent dialogs"));
        EXPECT_TRUE(log.Contains("Failed to restore 1! Aborting"));
        EXPECT_FALSE(log.Contains("ShowInGameMenu"));
    }
    EXPECT_EQ(TopDialog(), "Sticky");
    EXPECT_EQ(m_scene->GetDialogCount(), 1u);
    {
        Tarvo::Test::LogCapture log;
        m_project->SetPermanentDialogs({Dialog("CQuestionDialog")});
        m_project->EnterForeground(true);
        EXPECT_TRUE(log.Contains("EnterLocation event invoked Dialog!"));
    }
    EXPECT_EQ(TopDialog(), "Sticky");
    sticky->HideDialog(true, 0.0f);
    ASSERT_EQ(TopDialog(), "");
    {
        Tarvo::Test::LogCapture log;
        m_project->EnterForeground(true);
        EXPECT_FALSE(log.Contains("Restoring")) << "the earlier list was forgotten";
        EXPECT_TRUE(log.Contains("noFade 1"));
    }
    EXPECT_EQ(TopDialog(), "Menu");
    EXPECT_EQ(menu->GetColor().a, 1.0f);

    // Going to the background draws one frame with the menu and closes it again.
    m_project->HideInGameMenuDialog();
    {
        Tarvo::Test::LogCapture log;
        const int renders = m_project->GetRenderCount();
        m_project->EnterBackground(true);
        EXPECT_TRUE(log.Contains("noFade 1"));
        EXPECT_EQ(m_project->GetRenderCount(), renders + 1);
    }
    EXPECT_EQ(TopDialog(), "");
    EXPECT_FALSE(m_project->IsInGameMenuActive());
}

// The cursor's override layers: the arrow over an open dialog in a game
// (layer 17), and in full screen the arrow while the pointer is outside the
// game area (layer 18), taken away when it comes back.
TEST_F(ProjectKeysTest, TheArrowShowsOverDialogsAndOutsideTheGameAreaInFullScreen)
{
    Start("room1", false);
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    m_scene->ShowDialog(Dialog("CQuestionDialog"), 0.0f);
    EXPECT_EQ(cursor->GetLayerCursor(17).name, "Default");
    Dialog("CQuestionDialog")->HideDialog(true, 0.0f);
    EXPECT_EQ(cursor->GetLayerCursor(17).name, "");

    IInputPositionsTransformer* const transformer = Input()->GetPositionsTransformer();
    ASSERT_NE(transformer, nullptr);
    const auto pointerAt = [&](float x)
    {
        transformer->SetOffset(vec2(0.0f, 0.0f));
        transformer->SetScale(vec2(1.0f, 1.0f));
        transformer->SetValidRect(vec2(100.0f, 0.0f), vec2(500.0f, 480.0f));
        transformer->Transform(vec2(x, 10.0f));
        Frames(1);
        return cursor->GetLayerCursor(18).name;
    };
    ASSERT_EQ(pointerAt(200.0f), "");
    EXPECT_EQ(pointerAt(50.0f), "") << "windowed: no override";
    ASSERT_EQ(pointerAt(200.0f), "");
    m_project->OnModeSwitched(true);
    ASSERT_TRUE(m_project->IsFullscreen());
    EXPECT_EQ(pointerAt(50.0f), "Default");
    EXPECT_EQ(pointerAt(60.0f), "Default");
    EXPECT_EQ(pointerAt(200.0f), "");
}

// The kind of the current node.
TEST_F(ProjectKeysTest, TheCurrentHierarchyKindFollowsTheNode)
{
    const struct
    {
        const char* node;
        int kind;
    } cases[] = {{"room1", 0}, {"story", 2}, {"MainMenu", 6}, {"start", 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.node);
        Start(c.node, false);
        EXPECT_EQ(m_project->GetCurrentHierarchyKind(), c.kind);
        TearDown();
        SetUp();
    }
}
namespace
{
// Going to the background remembers the open dialogs up to the topmost
// permanent one; leaving the location closes them, and back in the
// foreground they open again at once, bottom first.
TEST_F(ProjectKeysTest, APermanentDialogComesBackFromTheBackground)
{
    struct Case
    {
        bool stickyPermanent;
        bool questionPermanent;
        std::vector<std::string> restored; // bottom first
    };
    const std::vector<Case> cases = {
        {false, false, {}},
        {true, false, {"Sticky"}},
        {false, true, {"Sticky", "Question"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stickyPermanent) + std::to_string(c.questionPermanent));
        Start("room1", false);
        const std::shared_ptr<CDialog> sticky = Dialog("CKeysStickyDialog");
        const std::shared_ptr<CDialog> question = Dialog("CQuestionDialog");
        ASSERT_NE(sticky, nullptr);
        ASSERT_NE(question, nullptr);
        sticky->SetPermanent(c.stickyPermanent);
        question->SetPermanent(c.questionPermanent);
        m_scene->ShowDialog(sticky, 0.0f);
        m_scene->ShowDialog(question, 0.0f);
        {
            Tarvo::Test::LogCapture log;
            m_project->EnterBackground(false);
            EXPECT_TRUE(log.Contains("Found 2 active dialogs, " + std::to_string(c.restored.size()) + " permanent"));
        }
        m_scene->LeaveLocation();
        ASSERT_EQ(m_scene->GetDialogCount(), 0u);
        {
            Tarvo::Test::LogCapture log;
            m_project->EnterForeground(false);
            EXPECT_EQ(log.Contains("Restoring " + std::to_string(c.restored.size()) + " permanent dialogs"),
                      !c.restored.empty());
        }
        std::vector<std::string> open;
        for (size_t i = 0; i < m_scene->GetDialogCount(); ++i)
        {
            const std::shared_ptr<CHierarchyObject> dialog = m_scene->GetDialog(i);
            ASSERT_NE(dialog, nullptr);
            open.push_back(dialog->GetName());
            EXPECT_FALSE(std::dynamic_pointer_cast<CDialog>(dialog)->IsFading()) << "shown at once";
        }
        EXPECT_EQ(open, c.restored);
        TearDown();
        SetUp();
    }
}

// Going to the background draws the frame with the in-game menu only when no
// open dialog is to come back: a permanent one keeps the frame away; the menu
// itself opens only over no dialog at all.
TEST_F(ProjectKeysTest, AnOpenPermanentDialogKeepsTheMenuFrameAwayFromTheBackground)
{
    struct Case
    {
        const char* name;
        bool open;
        bool permanent;
        int frames;
        bool menu;
    };
    for (const Case& c : {Case{"no dialog", false, false, 1, true}, Case{"an ordinary dialog", true, false, 1, false},
                          Case{"a permanent dialog", true, true, 0, false}})
    {
        SCOPED_TRACE(c.name);
        Start("room1", false);
        const std::shared_ptr<CDialog> sticky = Dialog("CKeysStickyDialog");
        ASSERT_NE(sticky, nullptr);
        sticky->SetPermanent(c.permanent);
        if (c.open)
            m_scene->ShowDialog(sticky, 0.0f);
        const int renders = m_project->GetRenderCount();
        Tarvo::Test::LogCapture log;
        m_project->EnterBackground(true);
        EXPECT_EQ(m_project->GetRenderCount(), renders + c.frames);
        EXPECT_EQ(log.Contains("noFade 1"), c.menu) << "the menu opened";
        EXPECT_TRUE(log.Contains("Save game progress."));
        EXPECT_FALSE(m_project->IsInGameMenuActive());
        TearDown();
        SetUp();
    }
}
} // namespace
} // namespace Tarvo
