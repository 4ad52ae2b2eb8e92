// The game's dialogs in a running game: a small project written to a
// temporary folder (one location, and a dialogs document holding the in-game
// menu, the back-to-menu question, the help dialog, an information dialog,
// one without an OK widget, a question and a playing-mode dialog) on a whole engine
// core with the null renderer. Keys and clicks are SDL events pushed into a
// window whose records go through the real input source and the widgets
// input manager; one UpdateProject of 1/64 s per frame. The dialogs' events
// log "<dialog> <event>" through log actions, so the log tells what fired and
// in which order.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/dialogs/InGameMenuDialog.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "platform/win32/Window.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/WindowedProject.h"
#include "support/TempDir.h"
#include "widgets/Dialog.h"
#include "widgets/RecordingSoundManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
// A fade of 0.125 s has ended after this many frames.
constexpr int kFadeFrames = 10;
constexpr const char* kMarker = "event ";

const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="menus" CLASSNAME="CProject" GUID="4700:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4700:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Dialogs" CLASSNAME="CProject_Dialogs" GUID="4700:0:0:0:0:0:0:0:0:4:0">
      <SCHEMA>
        <PROPERTY NAME="Filename">dialogs.kelmmap</PROPERTY>
        <PROPERTY NAME="Content Type">0</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4700:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4700:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

int g_guid = 100;
// The second number of the GUIDs being written (one per dialogs document).
int g_document = 2;

std::string Guid()
{
    return "4700:" + std::to_string(g_document) + ":0:0:0:0:0:0:0:" + std::to_string(g_guid++) + ":0";
}

// A log action under the anchor noting "event <text>".
std::string Log(const std::string& anchor, const std::string& text)
{
    return R"(
        <OBJECT NAME=")" + anchor + R"(_log" CLASSNAME="CLogDebugInfoAction" GUID=")" + Guid() + R"(">
          <SCHEMA><PROPERTY NAME="Log text">)" +
           kMarker + text + R"(</PROPERTY></SCHEMA>
        </OBJECT>)";
}

// A button 100 x 40 at the place inside its dialog.
struct SButton
{
    std::string field;
    std::string name;
    int x;
    int y;
};

// A hidden dialog of the class at (x, y), 300 x 300, whose buttons its fields
// name, logging its "OnAccept" and "OnCancel" events.
std::string DialogXml(const std::string& name, const std::string& className, int x, int y,
                      const std::vector<SButton>& buttons)
{
    std::vector<std::string> guids;
    for (size_t i = 0; i < buttons.size(); ++i)
        guids.push_back(Guid());
    std::string xml = R"(
      <OBJECT NAME=")" + name + R"(" CLASSNAME=")" + className + R"(" GUID=")" + Guid() + R"(">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">)" +
                      std::to_string(x) + ":" + std::to_string(y) + R"(</PROPERTY>
          <PROPERTY NAME="Width">300</PROPERTY>
          <PROPERTY NAME="Height">300</PROPERTY>
          <PROPERTY NAME="Visible">0</PROPERTY>)";
    for (size_t i = 0; i < buttons.size(); ++i)
        xml += "\n          <PROPERTY NAME=\"" + buttons[i].field + "\">" + guids[i] + "</PROPERTY>";
    xml += "\n        </SCHEMA>";
    for (size_t i = 0; i < buttons.size(); ++i)
        xml += R"(
        <OBJECT NAME=")" + buttons[i].name + R"(" CLASSNAME="CWidget" GUID=")" + guids[i] + R"(">
          <SCHEMA>
            <PROPERTY NAME="Transformation.Position">)" +
               std::to_string(buttons[i].x) + ":" + std::to_string(buttons[i].y) + R"(</PROPERTY>
            <PROPERTY NAME="Width">100</PROPERTY>
            <PROPERTY NAME="Height">40</PROPERTY>
            <PROPERTY NAME="No Input">0</PROPERTY>
          </SCHEMA>
        </OBJECT>)";
    xml += Log("OnAccept", name + " OnAccept") + Log("OnCancel", name + " OnCancel");
    return xml + "\n      </OBJECT>";
}

// Where each dialog sits on the screen; a button's window point is its
// dialog's place plus its own plus the middle of its 100 x 40.
constexpr int kMenuX = 100, kMenuY = 100;
constexpr int kSideX = 600, kSideY = 100;

std::string DialogsMap(int document)
{
    g_guid = 100;
    g_document = document;
    const std::vector<SButton> okCancel = {{"OK Widget", "OK", 20, 200}, {"Cancel Widget", "Cancel", 160, 200}};
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Dialogs" CLASSNAME="CHierarchyRoot" GUID=")") + Guid() + R"(">)" +
           DialogXml("Menu", "CInGameMenuDialog", kMenuX, kMenuY,
                     {{"Continue Widget", "Continue", 20, 20},
                      {"Options Widget", "Options", 20, 80},
                      {"Help Widget", "Help", 20, 140},
                      {"Back To Menu Widget Widget", "Quit", 20, 200}}) +
           DialogXml("BackToMenu", "CQuestionBackToMenuDialog", kSideX, kSideY, okCancel) +
           DialogXml("Help", "CHelpDialog", kSideX, kSideY, {}) +
           DialogXml("Info", "CInfoDialog", kSideX, kSideY, {{"OK Widget", "OK", 20, 200}}) +
           DialogXml("Bare", "CInfoDialog", kSideX, kSideY, {}) +
           DialogXml("Question", "CQuestionDialog", kSideX, kSideY, okCancel) +
           DialogXml("Mode", "CPlayingModeDialog", kSideX, kSideY, okCancel) + R"(
  </OBJECT>
</HIERARCHY>
)";
}

const char* const kRoom = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4700:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4700:1:0:0:0:0:0:0:0:2:0"/>
  </OBJECT>
</HIERARCHY>
)";

class GameDialogsFrameLoop : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/menus.kelmproject", kProject);
        Write("Game/dialogs.kelmmap", DialogsMap(2));
        Write("Game/edited.kelmmap", DialogsMap(3));
        Write("Game/room.kelmmap", kRoom);
        StartWindowedProject("menus.kelmproject", "", 2);
        // Looked up while all are at home: an open dialog lives in the
        // location meanwhile, where the project's lookup does not see it.
        for (const char* className : {"CInGameMenuDialog", "CQuestionBackToMenuDialog", "CHelpDialog"})
            m_byClass[className] = m_project->FindDialog(className);
        const std::shared_ptr<CDialog> menu = m_byClass["CInGameMenuDialog"];
        ASSERT_NE(menu, nullptr);
        const auto root = std::dynamic_pointer_cast<CHierarchyObject>(menu->GetHierarchy()->GetRoot());
        for (const char* name : {"Menu", "BackToMenu", "Help", "Info", "Bare", "Question", "Mode"})
            m_byName[name] = Tarvo::Test::FindNamedBelow<CDialog>(root, name);
    }
    void TearDown() override
    {
        m_byClass.clear();
        m_byName.clear();
        WindowedProjectTest::TearDown();
    }

    // ---- Input as the window system delivers it
    void Key(SDL_Keycode key)
    {
        for (const bool down : {true, false})
        {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = WindowId();
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            Push(event);
            Frames(1);
        }
    }
    // A click on the middle of a button of the menu or of a side dialog.
    void ClickMenu(int x, int y) { Click(kMenuX + x + 50, kMenuY + y + 20); }
    void ClickSide(int x, int y) { Click(kSideX + x + 50, kSideY + y + 20); }
    void ClickOK() { ClickSide(20, 200); }
    void ClickCancel() { ClickSide(160, 200); }

    // The logged events since the last call, in order.
    Strings Events()
    {
        Strings events;
        for (const std::string& line : m_log->Lines())
            if (const size_t at = line.find(kMarker); at != std::string::npos)
                events.push_back(line.substr(at + std::string(kMarker).size()));
        m_log->Clear();
        return events;
    }
    // The open dialogs from the bottom up.
    Strings Stack()
    {
        std::vector<std::shared_ptr<CHierarchyObject>> open;
        m_scene->GetDialogsFrom("CDialog", false, open);
        Strings names;
        for (const std::shared_ptr<CHierarchyObject>& dialog : open)
            names.push_back(dialog->GetName());
        return names;
    }
    // The dialog the project found by its class name (the first of that
    // class or a class derived from it) before any opened.
    std::shared_ptr<CDialog> Dialog(const std::string& className) { return m_byClass[className]; }
    // The dialog of that name in the dialogs document.
    std::shared_ptr<CDialog> Named(const std::string& name) { return m_byName[name]; }
    std::map<std::string, std::shared_ptr<CDialog>> m_byClass;
    std::map<std::string, std::shared_ptr<CDialog>> m_byName;
    // Opens the dialog of that name over the location and lets it fade in.
    void Open(const std::string& name)
    {
        const std::shared_ptr<CDialog> dialog = Named(name);
        ASSERT_NE(dialog, nullptr) << name;
        m_scene->ShowDialog(dialog, 0.125f);
        Frames(kFadeFrames);
        ASSERT_FALSE(dialog->IsFading());
    }
    // Escape in play opens the in-game menu; it fades in.
    void OpenMenu()
    {
        Key(SDLK_ESCAPE);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), Strings{"Menu"});
        ASSERT_TRUE(m_project->IsInGameMenuActive());
        Events();
    }
};

// Options in a project without an options dialog: the failure is logged and
// the menu stays open on top, still answering its other buttons.
TEST_F(GameDialogsFrameLoop, OptionsWithoutAnOptionsDialogLogsAndTheMenuStays)
{
    OpenMenu();
    ClickMenu(20, 80);
    EXPECT_TRUE(m_log->Contains("Failed to find dialog: COptionsDialog!"));
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"Menu"});
    EXPECT_TRUE(Dialog("CInGameMenuDialog")->IsVisible());
    EXPECT_EQ(Events(), Strings{});
    // Continue still closes it, accepted, and the world runs again.
    ClickMenu(20, 20);
    EXPECT_EQ(Events(), Strings{"Menu OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_FALSE(m_project->IsInGameMenuActive());
}

// Help opens the help dialog above the menu; it fades in while the world
// stands still, only it takes the pointer, and Escape closes it alone.
TEST_F(GameDialogsFrameLoop, HelpOpensTheHelpDialogAboveTheMenu)
{
    OpenMenu();
    ClickMenu(20, 140);
    EXPECT_EQ(Stack(), (Strings{"Menu", "Help"}));
    const std::shared_ptr<CDialog> help = Dialog("CHelpDialog");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsVisible());
    Frames(kFadeFrames);
    EXPECT_FALSE(help->IsFading()) << "the help dialog gets time above the standing world";
    EXPECT_FLOAT_EQ(help->GetColor().a, 1.0f);
    // The menu's Continue is under the pointer but below the help dialog.
    ClickMenu(20, 20);
    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(Stack(), (Strings{"Menu", "Help"}));

    Key(SDLK_ESCAPE);
    EXPECT_EQ(Events(), Strings{"Help OnCancel"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"Menu"});
    EXPECT_TRUE(m_project->IsInGameMenuActive());
}

// Content that connects a dialog's "OnDialogHide" to the menu's "OnChildHide"
// gets the menu back over the scene where that dialog was open once it
// closes, faded or at once; the connection is used up.
TEST_F(GameDialogsFrameLoop, AChildsHideOpensTheMenuAgainOverTheChildsScene)
{
    const std::shared_ptr<CDialog> menu = Dialog("CInGameMenuDialog");
    const std::shared_ptr<CDialog> help = Dialog("CHelpDialog");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(help, nullptr);
    const struct
    {
        const char* how;
        float fade;
    } cases[] = {{"faded out", 0.125f}, {"at once", 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        Open("Help");
        ASSERT_TRUE(help->ConnectTriggerTo("OnDialogHide", menu, "OnChildHide"));
        help->HideDialog(true, c.fade);
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{"Menu"});
        EXPECT_EQ(menu->GetStackScene(), m_scene);
        EXPECT_TRUE(menu->IsVisible());
        const std::shared_ptr<CTrigger> onHide = help->FindTrigger("OnDialogHide");
        EXPECT_TRUE(!onHide || onHide->FindConnection(menu, "OnChildHide") < 0);

        menu->HideDialog(true, 0.0f);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), Strings{});
        Events();
    }
}

// Quit, Cancel, Quit, OK: each Quit opens the back-to-menu question; the
// first answer closes only the question; asking again adds no second
// connection; yes closes the question and then the menu, accepted, once, and
// leaves nothing connected.
TEST_F(GameDialogsFrameLoop, QuitCancelQuitOkClosesTheMenuOnceAndLeavesNoConnection)
{
    const std::shared_ptr<CDialog> menu = Dialog("CInGameMenuDialog");
    const std::shared_ptr<CDialog> question = Dialog("CQuestionBackToMenuDialog");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(question, nullptr);
    const auto connections = [&]
    {
        const std::shared_ptr<CTrigger> onAccept = question->FindTrigger("OnAccept");
        return onAccept ? onAccept->GetConnectionCount() : 0u;
    };
    OpenMenu();

    ClickMenu(20, 200);
    EXPECT_EQ(Stack(), (Strings{"Menu", "BackToMenu"}));
    EXPECT_EQ(connections(), 1u);
    Frames(kFadeFrames);
    ClickCancel();
    EXPECT_EQ(Events(), Strings{"BackToMenu OnCancel"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"Menu"});
    EXPECT_TRUE(menu->IsVisible());

    ClickMenu(20, 200);
    EXPECT_EQ(Stack(), (Strings{"Menu", "BackToMenu"}));
    EXPECT_EQ(connections(), 1u) << "asking again connects nothing more";
    Frames(kFadeFrames);
    ClickOK();
    // The question's "OnAccept" trigger closes the menu before the question's
    // own "OnAccept" actions run.
    EXPECT_EQ(Events(), (Strings{"Menu OnAccept", "BackToMenu OnAccept"}));
    EXPECT_EQ(connections(), 0u);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(question->IsVisible());
    EXPECT_FALSE(m_project->IsInGameMenuActive());
    EXPECT_EQ(Events(), Strings{}) << "nothing fires later";
}

// Each button closes its dialog the way it stands for; a second click while
// the dialog fades out fires nothing more.
TEST_F(GameDialogsFrameLoop, ButtonsCloseTheirDialogsAcceptedOrCancelled)
{
    const struct
    {
        const char* name;
        bool ok;
        const char* event;
    } cases[] = {
        {"Info", true, "Info OnAccept"},   {"Question", true, "Question OnAccept"},
        {"Question", false, "Question OnCancel"}, {"Mode", true, "Mode OnAccept"},
        {"Mode", false, "Mode OnCancel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.ok ? " OK" : " Cancel"));
        Open(c.name);
        Events();
        c.ok ? ClickOK() : ClickCancel();
        EXPECT_EQ(Events(), Strings{c.event});
        const std::shared_ptr<CDialog> dialog = Named(c.name);
        EXPECT_TRUE(dialog->IsFading());
        c.ok ? ClickOK() : ClickCancel();
        EXPECT_EQ(Events(), Strings{}) << "the fading dialog closes once";
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
        EXPECT_FALSE(dialog->IsVisible());
    }
}

// Enter accepts the information dialog (also one without an OK widget) and
// the questions, not the playing-mode dialog, the menu or a plain dialog; Escape cancels all; and
// neither acts again while the dialog fades out.
TEST_F(GameDialogsFrameLoop, EnterAndEscapeOnEachKindOfDialog)
{
    const struct
    {
        const char* name;
        bool enterAccepts;
    } cases[] = {
        {"Info", true}, {"Bare", true}, {"Question", true}, {"BackToMenu", true}, {"Mode", false}, {"Menu", false},
        {"Help", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CDialog> dialog = Named(c.name);
        ASSERT_NE(dialog, nullptr);
        m_scene->ShowDialog(dialog, 0.0f);
        Key(SDLK_RETURN);
        if (c.enterAccepts)
        {
            EXPECT_EQ(Events(), Strings{std::string(c.name) + " OnAccept"});
        }
        else
        {
            EXPECT_EQ(Events(), Strings{});
            EXPECT_EQ(Stack(), Strings{c.name});
            Key(SDLK_ESCAPE);
            EXPECT_EQ(Events(), Strings{std::string(c.name) + " OnCancel"});
        }
        EXPECT_TRUE(dialog->IsFading());
        Key(SDLK_ESCAPE);
        Key(SDLK_RETURN);
        EXPECT_EQ(Events(), Strings{}) << "no key acts during the fade-out";
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
        EXPECT_FALSE(dialog->IsVisible());

        // Escape cancels it the next time, whatever Enter does.
        m_scene->ShowDialog(dialog, 0.0f);
        Key(SDLK_ESCAPE);
        EXPECT_EQ(Events(), Strings{std::string(c.name) + " OnCancel"});
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
    }
}

// The information dialog's OK widget and Enter close it alike, accepted and
// fading out; only the widget plays the dialog's click sound.
TEST_F(GameDialogsFrameLoop, OnlyTheOKWidgetOfTheInformationDialogPlaysTheClickSound)
{
    const std::shared_ptr<CDialog> info = Named("Info");
    ASSERT_NE(info, nullptr);
    const std::shared_ptr<IProperty> sound = info->FindProperty("Widget Click Sound", "");
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->SetValue(std::string("click.snd")));
    const auto sounds = std::make_shared<Tarvo::Test::RecordingSoundManager>();
    // The recorder stands in for the sound manager until the test ends.
    struct SSlot
    {
        std::shared_ptr<ISoundManager>& slot;
        std::shared_ptr<ISoundManager> real;
        ~SSlot() { slot = real; }
    } restore{CKelm::GetServiceSlots().soundManager, CKelm::GetServiceSlots().soundManager};
    restore.slot = sounds;
    const struct
    {
        const char* how;
        bool click;
        Strings played;
    } cases[] = {{"OK widget", true, {"click.snd"}}, {"Enter", false, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        Open("Info");
        Events();
        sounds->played.clear();
        c.click ? ClickOK() : Key(SDLK_RETURN);
        EXPECT_EQ(Events(), Strings{"Info OnAccept"});
        EXPECT_TRUE(info->IsFading());
        EXPECT_EQ(sounds->played, c.played);
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
    }
}

// Loading a dialog again connects its buttons no second time.
TEST_F(GameDialogsFrameLoop, LoadingAgainConnectsEachButtonOnce)
{
    const struct
    {
        const char* dialog;
        const char* button;
        const char* function;
    } cases[] = {
        {"Menu", "Continue", "OnContinueClick"}, {"Menu", "Options", "OnOptionsClick"},
        {"Menu", "Help", "OnHelpClick"},         {"Menu", "Quit", "OnQuitClick"},
        {"Info", "OK", "OnOKClick"},             {"Question", "OK", "OnOKClick"},
        {"Question", "Cancel", "OnCancelClick"}, {"BackToMenu", "OK", "OnOKClick"},
        {"Mode", "OK", "OnOKClick"},             {"Mode", "Cancel", "OnCancelClick"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
        const std::shared_ptr<CDialog> dialog = Named(c.dialog);
        ASSERT_NE(dialog, nullptr);
        dialog->OnLoad();
        const auto button = Tarvo::Test::FindNamedBelow<CHierarchyObject>(dialog, c.button);
        ASSERT_NE(button, nullptr);
        const std::shared_ptr<CTrigger> onClick = button->FindTrigger("OnClick");
        ASSERT_NE(onClick, nullptr);
        EXPECT_EQ(onClick->GetConnectionCount(), 1u);
        EXPECT_GE(onClick->FindConnection(dialog, c.function), 0);
    }
}
// A dialogs document opened for editing wires no button.
TEST_F(GameDialogsFrameLoop, AnEditedDocumentWiresNoButton)
{
    const std::shared_ptr<CHierarchy> edited = CHierarchy::Create(true);
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(edited->Load("edited.kelmmap", true));
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(edited->GetRoot());
    int buttons = 0;
    for (const char* dialog : {"Menu", "Info", "Question", "BackToMenu", "Mode"})
        for (const char* button : {"Continue", "Options", "Help", "Quit", "OK", "Cancel"})
        {
            const auto owner = Tarvo::Test::FindNamedBelow<CDialog>(root, dialog);
            ASSERT_NE(owner, nullptr) << dialog;
            const auto widget = Tarvo::Test::FindNamedBelow<CHierarchyObject>(owner, button);
            if (!widget)
                continue;
            ++buttons;
            const std::shared_ptr<CTrigger> onClick = widget->FindTrigger("OnClick");
            EXPECT_TRUE(!onClick || onClick->GetConnectionCount() == 0) << dialog << " " << button;
        }
    EXPECT_EQ(buttons, 11);
    edited->Finalize();
}
} // namespace
} // namespace Tarvo
