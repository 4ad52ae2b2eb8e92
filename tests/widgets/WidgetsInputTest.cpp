// The road of input from SDL events to widgets: SDL events are pushed, the
// game window translates them into window messages, the input source turns
// those into queued input events, and each frame's ProcessInput delivers them
// through the input state to the widgets input manager, which hit-tests the
// scene and calls the widgets. The input clock is injected; nothing sleeps.
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/Win32LowLevelInputSource.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "widgets/WidgetsInputManager.h"

#include "WidgetTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
class WidgetsInputTest : public WidgetFixture
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override
    {
        WidgetFixture::SetUp();
        std::string error;
        ASSERT_TRUE(m_window.Create("input", 800, 600, &error)) << error;
        Os::Message message;
        while (m_window.PeekMessage(message))
        {
        } // whatever the driver announced about the new window
        m_source = CreateWin32LowLevelInputSource(&m_window);
        ASSERT_NE(m_source, nullptr);
        m_input->SetLowLevelInputSource(m_source);
        m_manager->SetRoot(m_scene);
    }

    void TearDown() override
    {
        m_input->SetLowLevelInputSource(nullptr);
        m_source.reset();
        WidgetFixture::TearDown();
    }

    uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetHandle())); }

    void PushButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushMove(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushKey(bool down, SDL_Keycode key, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushText(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushWheel(int notches)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId();
        event.wheel.y = notches;
        event.wheel.preciseY = float(notches);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushFocus(bool gained)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The window procedure's share: every record goes to the input source
    // first; activation records tell it about the focus.
    void Pump()
    {
        Os::Message message;
        while (m_window.PeekMessage(message))
        {
            m_source->HandleMessage(message);
            if (message.id == Os::MsgActivateApp)
            {
                if (message.wParam != 0)
                    m_source->NotifyFocusGained();
                else
                    m_source->NotifyFocusLost();
            }
        }
    }
    // One frame: the messages, then the frame's input processing.
    void Frame()
    {
        Pump();
        m_now += 16;
        m_input->ProcessInput(m_scene);
    }
    void Click(int x, int y, uint8_t button = SDL_BUTTON_LEFT)
    {
        PushButton(true, x, y, button);
        Frame();
        PushButton(false, x, y, button);
        Frame();
    }

    Os::Window m_window;
    std::shared_ptr<Win32LowLevelInputSource> m_source;
};

// Entries of the widget without its hover lines.
Strings Without(const Strings& entries, const std::string& prefix)
{
    Strings kept;
    for (const std::string& entry : entries)
        if (entry.compare(0, prefix.size(), prefix) != 0)
            kept.push_back(entry);
    return kept;
}

Strings ClickEntries(const Strings& entries)
{
    Strings clicks;
    for (const std::string& entry : entries)
        if (entry.find("Click") != std::string::npos || entry.rfind("actions", 0) == 0)
            clicks.push_back(entry);
    return clicks;
}
} // namespace

TEST_F(WidgetsInputTest, APressAndReleaseClickOnceAtTheTransformedPositionInOrder)
{
    MakeWidget("button", 100, 100, 200, 100);
    // A letterbox: the picture starts 80 pixels right of the window's edge, at scale 1.25.
    IInputPositionsTransformer& transformer = *m_input->GetPositionsTransformer();
    transformer.SetOffset(vec2(80, 0));
    transformer.SetScale(vec2(1.25f, 1.25f));
    transformer.SetValidRect(vec2(0, 0), vec2(1024, 768));

    // Window (240, 120) is screen ((240 - 80) * 1.25, 120 * 1.25) = (200, 150): on the button.
    Click(240, 120);
    EXPECT_EQ(ClickEntries(Of("button")),
              (Strings{"OnMouseClick", "OnMouseLeftClick", "OnClick(200,150)", "actions OnClick"}));
    EXPECT_EQ(Without(Of("button"), "enter"),
              (Strings{"OnMouseEnter", "OnMouseMoveOver", "OnMouseButtonDown", "OnMouseLeftButtonDown",
                       "OnMouseMoveOver", "OnMouseMoveOver", "OnMouseButtonUp", "OnMouseLeftButtonUp",
                       "OnMouseClick", "OnMouseLeftClick", "OnClick(200,150)", "actions OnClick"}));

    // Window (100, 100) without the transform would hit the button; with it, it
    // is screen (25, 125), left of the button: no second click.
    CTestWidget::journal.clear();
    Click(100, 100);
    EXPECT_TRUE(ClickEntries(Of("button")).empty());
}

TEST_F(WidgetsInputTest, PressOnOneWidgetAndReleaseOnAnotherClicksNeither)
{
    MakeWidget("a", 10, 10, 100, 100);
    MakeWidget("b", 200, 10, 100, 100);
    auto listener = MakeWidget("listener", 500, 500, 10, 10);
    m_manager->AddGlobalInputListener(listener, {});

    PushButton(true, 50, 50);
    Frame();
    PushMove(250, 50);
    Frame();
    PushButton(false, 250, 50);
    Frame();
    EXPECT_TRUE(ClickEntries(Of("a")).empty());
    EXPECT_TRUE(ClickEntries(Of("b")).empty());
    // b got nothing while the button was held on a.
    EXPECT_TRUE(Of("b").empty());
    const Strings heard = Of("listener");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "global up a 1"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "global click none 1"), heard.end());

    // Moving off and back before the release still clicks.
    CTestWidget::journal.clear();
    PushButton(true, 50, 50);
    Frame();
    PushMove(250, 50);
    Frame();
    PushMove(60, 60);
    Frame();
    PushButton(false, 60, 60);
    Frame();
    EXPECT_EQ(ClickEntries(Of("a")), (Strings{"OnMouseClick", "OnMouseLeftClick", "OnClick(60,60)",
                                              "actions OnClick"}));
    const Strings heardAgain = Of("listener");
    EXPECT_NE(std::find(heardAgain.begin(), heardAgain.end(), "global click a 1"), heardAgain.end());
}

TEST_F(WidgetsInputTest, HolesNoInputDisabledAndFilteredWidgetsAreNotClicked)
{
    // A hit map whose middle column band is a hole.
    SetWidgetHitmapLoader([](const std::string& name) -> std::shared_ptr<IWidgetHitmap> {
        if (name != "mask.hit")
            return nullptr;
        return std::make_shared<FunctionHitmap>([](float u, float) { return u < 0.4f || u > 0.6f; });
    });
    auto masked = MakeWidget("masked", 100, 100, 100, 100);
    masked->SetHitmapFile("mask.hit");
    Click(150, 150); // u = 0.5: the hole
    Click(110, 150); // u = 0.1: solid
    EXPECT_EQ(ClickEntries(Of("masked")).size(), 4u);

    // A "No Input" widget on top is passed over: the one below is clicked.
    auto below = MakeWidget("below", 300, 100, 100, 100);
    auto glass = MakeWidget("glass", 300, 100, 100, 100);
    glass->SetNoInput(true);
    Click(350, 150);
    EXPECT_TRUE(ClickEntries(Of("glass")).empty());
    EXPECT_EQ(ClickEntries(Of("below")).size(), 4u);

    // A disabled widget gets nothing (and swallows the press).
    auto disabled = MakeWidget("disabled", 500, 100, 100, 100);
    disabled->SetEnabled(false);
    Click(550, 150);
    EXPECT_TRUE(Of("disabled").empty());

    // Filter level 3 blocks plain widgets and lets the item class through.
    auto plain = MakeWidget("plain", 100, 300, 100, 100);
    auto item = MakeWidget("item", 300, 300, 100, 100, nullptr, "CTestItem");
    IActiveWidgetsFilter& filter = *m_input->GetActiveWidgetsFilter();
    filter.AddBlockedClass("CWidget", INV_ITEM);
    filter.AddAllowedClass("CTestItem", INV_ITEM);
    Click(150, 350);
    Click(350, 350);
    EXPECT_TRUE(ClickEntries(Of("plain")).empty());
    EXPECT_EQ(ClickEntries(Of("item")).size(), 4u);
    filter.ClearLevel(INV_ITEM);
    Click(150, 350);
    EXPECT_EQ(ClickEntries(Of("plain")).size(), 4u);
}

// The scene's key and character passes reach every widget of the tree once,
// a parent before its children and children in order, through objects that
// take no keys (a 2D object between two widgets), and follow the changes of
// the tree between passes.
TEST_F(WidgetsInputTest, KeyPassesReachTheWidgetsInTreeOrderThroughObjectsThatTakeNoKeys)
{
    auto top = MakeWidget("top", 0, 0, 10, 10);
    ASSERT_NE(top, nullptr);
    auto plain = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->CreateObject("plain", "CHierarchyObject2D", top));
    ASSERT_NE(plain, nullptr);
    auto inner = MakeWidget("inner", 0, 0, 10, 10, plain);
    auto deep = MakeWidget("deep", 0, 0, 10, 10, inner);
    auto second = MakeWidget("second", 0, 0, 10, 10, top);
    auto last = MakeWidget("last", 0, 0, 10, 10);
    ASSERT_TRUE(inner && deep && second && last);

    CTestWidget::journal.clear();
    m_scene->SendKeyToWidgets(36, true);
    m_scene->SendCharToWidgets(97);
    m_scene->SendKeyToWidgets(36, false);
    const Strings order = {"top", "inner", "deep", "second", "last"};
    Strings expected;
    for (const char* what : {"key down 36", "char 97", "key up 36"})
        for (const std::string& name : order)
            expected.push_back(name + ":" + what);
    EXPECT_EQ(CTestWidget::journal, expected);

    // The passes follow every change of the tree: a widget added, one
    // destroyed, one moved before its sibling.
    const auto downs = [&](int key)
    {
        CTestWidget::journal.clear();
        m_scene->SendKeyToWidgets(key, true);
        Strings names;
        for (const std::string& entry : CTestWidget::journal)
            names.push_back(entry.substr(0, entry.find(':')));
        return names;
    };
    EXPECT_EQ(downs(37), order) << "the same tree again";
    ASSERT_NE(MakeWidget("added", 0, 0, 10, 10, deep), nullptr);
    EXPECT_EQ(downs(38), (Strings{"top", "inner", "deep", "added", "second", "last"}));
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(inner));
    EXPECT_EQ(downs(39), (Strings{"top", "second", "last"}));
    ASSERT_TRUE(top->MoveChildUp(second));
    ASSERT_NE(MakeWidget("fresh", 0, 0, 10, 10, plain), nullptr);
    EXPECT_EQ(downs(40), (Strings{"top", "second", "fresh", "last"}));
}

// A widget that a handler destroys on the way is not told: the pass holds the
// widgets weakly. The one whose handler runs is held meanwhile.
TEST_F(WidgetsInputTest, AWidgetDestroyedByAKeyHandlerOnTheWayIsNotTold)
{
    auto first = MakeWidget("first", 0, 0, 10, 10);
    ASSERT_NE(first, nullptr);
    std::weak_ptr<CTestWidget> doomed = MakeWidget("doomed", 0, 0, 10, 10);
    ASSERT_NE(MakeWidget("after", 0, 0, 10, 10), nullptr);
    ASSERT_FALSE(doomed.expired());
    m_scene->SendKeyToWidgets(35, true); // lists the receivers: the next pass is served from that list
    first->onKeyDown = [this, doomed, first = std::weak_ptr<CTestWidget>(first)](int)
    {
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(doomed.lock()));
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(first.lock()));
    };
    first.reset();
    CTestWidget::journal.clear();
    m_scene->SendKeyToWidgets(36, true);
    EXPECT_TRUE(doomed.expired());
    EXPECT_EQ(CTestWidget::journal, (Strings{"first:key down 36", "after:key down 36"}));
}

TEST_F(WidgetsInputTest, KeysAndCharactersReachEveryWidgetOnceWithoutRepeats)
{
    auto parent = MakeWidget("shown", 10, 10, 50, 50);
    auto hidden = MakeWidget("hidden", 100, 100, 50, 50, parent);
    hidden->SetVisible(false);

    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    PushKey(true, SDLK_a, SDL_SCANCODE_A, true); // auto-repeat
    PushKey(true, SDLK_a, SDL_SCANCODE_A, true);
    Frame();
    EXPECT_TRUE(m_input->WasKeyPressed(36));
    PushKey(false, SDLK_a, SDL_SCANCODE_A);
    Frame();
    EXPECT_TRUE(m_input->WasKeyReleased(36));
    EXPECT_FALSE(m_input->IsKeyDown(36));
    for (const char* name : {"shown", "hidden"})
        EXPECT_EQ(Of(name), (Strings{"key down 36", "key up 36"})) << name;

    // Control keys type their characters; text arrives as code points.
    CTestWidget::journal.clear();
    const struct
    {
        SDL_Keycode key;
        SDL_Scancode scancode;
    } controls[] = {{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
                    {SDLK_TAB, SDL_SCANCODE_TAB},
                    {SDLK_RETURN, SDL_SCANCODE_RETURN},
                    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}};
    for (const auto& control : controls)
    {
        PushKey(true, control.key, control.scancode);
        PushKey(false, control.key, control.scancode);
    }
    PushText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); // a, e acute, euro sign, an emoji
    Frame();
    Strings characters;
    for (const std::string& entry : Of("hidden"))
        if (entry.rfind("char ", 0) == 0)
            characters.push_back(entry);
    EXPECT_EQ(characters, (Strings{"char 8", "char 9", "char 13", "char 27", "char 97", "char 233", "char 8364",
                                   "char 128512"}));
}

TEST_F(WidgetsInputTest, TheWheelGoesToTheWidgetHeldEvenWhenThePointerIsElsewhere)
{
    MakeWidget("a", 10, 10, 100, 100);
    MakeWidget("b", 200, 10, 100, 100);
    PushMove(250, 50);
    PushWheel(-2);
    Frame();
    EXPECT_EQ(Of("b").back(), "wheel -144 0");
    PushButton(true, 50, 50);
    Frame();
    PushMove(250, 50);
    PushWheel(1);
    Frame();
    EXPECT_EQ(Of("a").back(), "wheel 72 0");
}

TEST_F(WidgetsInputTest, AfterAFocusLossInputWaitsForTheFrameAfterTheFocusReturns)
{
    MakeWidget("button", 100, 100, 200, 100);
    PushButton(true, 150, 150);
    Frame();
    // The focus goes while the button is held, and comes back: the release
    // and everything else before the next frame is dropped, and the press held
    // before the loss is let go (no click).
    PushFocus(false);
    Frame();
    CTestWidget::journal.clear();
    PushButton(false, 150, 150);
    PushFocus(true);
    PushKey(true, SDLK_b, SDL_SCANCODE_B);
    Frame();
    EXPECT_EQ(Of("button"), (Strings{"leave to none", "OnMouseLeave", "OnMouseButtonUp", "OnMouseLeftButtonUp"}));
    EXPECT_FALSE(m_input->IsKeyDown(37));
    EXPECT_FALSE(m_input->WasKeyReleased(1));

    // From the next frame on input counts again, and a new press is a press.
    CTestWidget::journal.clear();
    Click(150, 150);
    const Strings entries = Of("button");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "OnMouseLeftButtonDown"), entries.end());
    EXPECT_EQ(ClickEntries(entries).size(), 4u);
}

TEST_F(WidgetsInputTest, AWidgetDestroyedWhilePressedOrHoveredIsForgotten)
{
    auto doomed = MakeWidget("doomed", 100, 100, 100, 100);
    MakeWidget("other", 300, 100, 100, 100);
    PushButton(true, 150, 150);
    Frame();
    ASSERT_EQ(m_manager->GetPointerWidget(), doomed);
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(doomed));
    EXPECT_EQ(m_manager->GetPointerWidget(), nullptr);
    CTestWidget::journal.clear();
    PushButton(false, 150, 150);
    Frame();
    EXPECT_TRUE(Of("doomed").empty());

    // Hovered, then the whole scene is cleared: nothing reaches the old widget.
    auto hovered = MakeWidget("hovered", 100, 100, 100, 100);
    PushMove(150, 150);
    Frame();
    ASSERT_EQ(m_manager->GetPointerWidget(), hovered);
    m_scene->Clear();
    EXPECT_EQ(m_manager->GetPointerWidget(), nullptr);
    CTestWidget::journal.clear();
    Click(150, 150);
    EXPECT_TRUE(Of("hovered").empty());
}

TEST_F(WidgetsInputTest, EnterAndLeaveFollowThePointerAndTheHeldButton)
{
    MakeWidget("a", 10, 10, 100, 100);
    MakeWidget("b", 200, 10, 100, 100);
    PushMove(50, 50);
    Frame();
    PushMove(250, 50);
    Frame();
    EXPECT_EQ(Of("a"), (Strings{"enter from none", "OnMouseEnter", "leave to b", "OnMouseLeave"}));
    EXPECT_EQ(Of("b"), (Strings{"enter from a", "OnMouseEnter"}));

    // A press and release pushed together click in the very next frame.
    CTestWidget::journal.clear();
    PushButton(true, 250, 50);
    PushButton(false, 250, 50);
    Frame();
    EXPECT_EQ(ClickEntries(Of("b")), (Strings{"OnMouseClick", "OnMouseLeftClick", "OnClick(250,50)",
                                              "actions OnClick"}));

    // A right click fires no "OnClick" and no actions.
    CTestWidget::journal.clear();
    Click(250, 50, SDL_BUTTON_RIGHT);
    EXPECT_EQ(ClickEntries(Of("b")), (Strings{"OnMouseClick", "OnMouseRightClick"}));
}

TEST_F(WidgetsInputTest, WhileADialogIsOpenOnlyTheDialogAndItsWidgetsAreHit)
{
    auto dialog = MakeWidget("dialog", 0, 0, 400, 400);
    auto inside = MakeWidget("inside", 100, 100, 50, 50, dialog);
    // Above the dialog in the scene's order, and one beside it.
    auto above = MakeWidget("above", 300, 300, 50, 50);
    auto beside = MakeWidget("beside", 600, 100, 50, 50);
    ASSERT_TRUE(m_scene->PushDialog(dialog));

    Click(125, 125);
    Click(325, 325);
    Click(625, 125);
    EXPECT_EQ(ClickEntries(Of("inside")).size(), 4u);
    EXPECT_TRUE(Of("above").empty());
    EXPECT_TRUE(Of("beside").empty());
    EXPECT_EQ(ClickEntries(Of("dialog")).size(), 4u); // the dialog itself took the click at (325, 325)

    // Closed: the scene is hit from its root again.
    m_scene->RemoveDialog(dialog);
    Click(325, 325);
    Click(625, 125);
    EXPECT_EQ(ClickEntries(Of("above")).size(), 4u);
    EXPECT_EQ(ClickEntries(Of("beside")).size(), 4u);
}
