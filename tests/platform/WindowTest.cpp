#include "platform/win32/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tarvo::Os
{
namespace
{
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_window.Create("Game \xC3\xA9t\xC3\xA9", 640, 480, &error)) << error;
        Message message;
        while (m_window.PeekMessage(message))
        {
        } // whatever the driver announced about the new window
    }
    SDL_Window* Sdl() { return static_cast<SDL_Window*>(m_window.GetHandle()); }

    Window m_window;
};

void PushWindowEvent(SDL_Window* window, Uint8 kind)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}
} // namespace

TEST(WindowCentring, CentresTheFramedWindowOnTheUsableBoundsIncludingTheirOrigin)
{
    const struct
    {
        WindowRect usable;
        int width, height, left, top, right, bottom;
        int x, y;
    } cases[] = {
        {{0, 0, 1920, 1080}, 800, 600, 0, 0, 0, 0, 560, 240},
        // A panel at the top or left moves the usable bounds' origin.
        {{0, 32, 1920, 1048}, 800, 600, 0, 0, 0, 0, 560, 256},
        {{64, 0, 1856, 1080}, 800, 600, 0, 0, 0, 0, 592, 240},
        // A second display to the right.
        {{1920, 0, 1280, 1024}, 800, 600, 0, 0, 0, 0, 2160, 212},
        // The frame is part of what is centred; the drawing area sits inside it.
        {{0, 0, 1920, 1080}, 800, 600, 4, 30, 4, 4, 560, 253},
        // Larger than the bounds: halves truncate toward zero.
        {{0, 0, 1000, 700}, 1203, 801, 0, 0, 0, 0, -101, -50},
    };
    for (const auto& c : cases)
    {
        int x = 0, y = 0;
        CentreWindow(c.usable, c.width, c.height, c.left, c.top, c.right, c.bottom, x, y);
        EXPECT_EQ(x, c.x) << c.usable.x << "," << c.usable.y;
        EXPECT_EQ(y, c.y) << c.usable.x << "," << c.usable.y;
    }
}

TEST_F(WindowTest, StartsHiddenWithItsUtf8TitleAndDrawingSize)
{
    EXPECT_TRUE(m_window.IsAlive());
    EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(Sdl()), "Game \xC3\xA9t\xC3\xA9");
    int width = 0, height = 0;
    ASSERT_TRUE(m_window.GetClientSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    m_window.SetTitle("Other (Slow Machine Emulation Mode: 20 FPS)");
    EXPECT_STREQ(SDL_GetWindowTitle(Sdl()), "Other (Slow Machine Emulation Mode: 20 FPS)");
    m_window.Show();
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_HIDDEN, 0u);

    m_window.SetClientSize(800, 600, true);
    ASSERT_TRUE(m_window.GetClientSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

// Shown, the window tells its client size as a restored window's, as the
// system's own windows do, so that the game's input keeps it (it answers
// with it after the window is gone, at the exit save).
TEST_F(WindowTest, ShowingTheWindowTellsItsSizeAsARestoredOne)
{
    m_window.Show();
    Message message;
    bool told = false;
    while (m_window.PeekMessage(message))
        if (message.id == uint32_t(MsgSize))
        {
            told = true;
            EXPECT_EQ(message.wParam, uint64_t(SizeRestored));
            EXPECT_EQ(PointParamX(message.lParam), 640);
            EXPECT_EQ(PointParamY(message.lParam), 480);
        }
    EXPECT_TRUE(told) << "no size message after the window was shown";
}

TEST_F(WindowTest, FullScreenCoversTheDisplayAndWindowedModeRestoresThePlacement)
{
    SDL_SetWindowPosition(Sdl(), 30, 40);
    int x = 0, y = 0;
    SDL_GetWindowPosition(Sdl(), &x, &y);
    m_window.SetFullscreen(true, 1024, 768);
    EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    m_window.SetFullscreen(false, 0, 0);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0, height = 0;
    m_window.GetClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    int x2 = 0, y2 = 0;
    SDL_GetWindowPosition(Sdl(), &x2, &y2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
}

TEST_F(WindowTest, PumpTranslatesEventsAfterPostedRecords)
{
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_CLOSE);
    Message posted;
    posted.id = MsgUser + 1;
    m_window.PostMessage(posted);

    Message message;
    ASSERT_TRUE(m_window.PeekMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgUser + 1));
    ASSERT_TRUE(m_window.PeekMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgClose));
    EXPECT_FALSE(m_window.PeekMessage(message));
}

TEST_F(WindowTest, DestroyIsReportedFirstAndTheQuitComesLast)
{
    Message posted;
    posted.id = MsgUser;
    m_window.PostMessage(posted);
    m_window.PostQuit(3);
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_EXPOSED);
    m_window.Destroy();
    EXPECT_FALSE(m_window.IsAlive());
    EXPECT_EQ(m_window.GetHandle(), nullptr);
    m_window.Destroy(); // gone already: nothing more

    Message message;
    ASSERT_TRUE(m_window.WaitMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgDestroy));
    ASSERT_TRUE(m_window.WaitMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgUser));
    ASSERT_TRUE(m_window.WaitMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgPaint));
    // The quit does not wait for events that never come.
    ASSERT_TRUE(m_window.WaitMessage(message));
    EXPECT_EQ(message.id, uint32_t(MsgQuit));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(m_window.PeekMessage(message)) << "one quit per PostQuit";

    // Operations on a destroyed window are harmless.
    m_window.SetTitle("gone");
    m_window.Show();
    m_window.SetFullscreen(true, 10, 10);
    int width = 1, height = 1;
    EXPECT_FALSE(m_window.GetClientSize(width, height));
}

namespace
{
// The key and mouse records the window hands out, each with the modifiers
// that count as held once it is taken: "down 16 S", "char A", "ldown 10,20",
// "move 15,25 L" (the buttons the move holds), ...
std::vector<std::string> TakeInput(Window& window)
{
    std::vector<std::string> records;
    Message message;
    while (window.PeekMessage(message))
    {
        const uint32_t held = window.GetModifierState();
        std::string mods;
        if (held & ModifierShift)
            mods += "S";
        if (held & ModifierControl)
            mods += "C";
        if (held & ModifierAlt)
            mods += "A";
        const std::string at = std::to_string(PointParamX(message.lParam)) + "," +
                               std::to_string(PointParamY(message.lParam));
        switch (message.id)
        {
        case MsgKeyDown:
        case MsgSysKeyDown:
            records.push_back("down " + std::to_string(message.wParam) + " " + mods);
            break;
        case MsgKeyUp:
        case MsgSysKeyUp:
            records.push_back("up " + std::to_string(message.wParam) + " " + mods);
            break;
        case MsgChar:
            records.push_back("char " + std::string(1, char(message.wParam)));
            break;
        case MsgLButtonDown:
            records.push_back("ldown " + at);
            break;
        case MsgLButtonUp:
            records.push_back("lup " + at);
            break;
        case MsgRButtonDown:
            records.push_back("rdown " + at);
            break;
        case MsgRButtonUp:
            records.push_back("rup " + at);
            break;
        case MsgMouseMove:
            records.push_back("move " + at + " " + ((message.wParam & MouseKeyLButton) ? "L" : "") +
                              ((message.wParam & MouseKeyRButton) ? "R" : ""));
            break;
        default:
            break;
        }
    }
    return records;
}
} // namespace

// A scripted drag and held keys arrive as a player's hand makes them: the
// button held for the moves between its press and release, a held key's
// modifiers pressed before it and let go after it, a modifier held by two
// keys let go with the last of them, a modifier key held on its own.
TEST_F(WindowTest, PostedDragsAndHeldKeysArriveInOrderWithWhatTheyHold)
{
    using Strings = std::vector<std::string>;
    const int shift = Window::KeyScanCodeFromName("Left Shift");
    const int a = Window::KeyScanCodeFromName("A");
    const int b = Window::KeyScanCodeFromName("B");
    const std::string vkShift = std::to_string(Vk::Shift);
    const std::string vkControl = std::to_string(Vk::Control);
    const std::string vkA = std::to_string(Vk::KeyA);
    const std::string vkB = std::to_string(Vk::KeyA + 1);

    m_window.PostKeyChange(shift, 0, true);
    m_window.PostMouseMove(10, 20);
    m_window.PostMouseButton(0, true, 10, 20);
    m_window.PostMouseMove(15, 25);
    EXPECT_EQ(TakeInput(m_window), (Strings{"down " + vkShift + " S", "move 10,20 ", "ldown 10,20", "move 15,25 L"}));
    EXPECT_EQ(m_window.GetModifierState() & ModifierShift, ModifierShift) << "held across passes";
    m_window.PostMouseButton(0, false, 15, 25);
    m_window.PostMouseMove(16, 26);
    m_window.PostKeyChange(shift, 0, false);
    EXPECT_EQ(TakeInput(m_window), (Strings{"lup 15,25", "move 16,26 ", "up " + vkShift + " "}));

    m_window.PostMouseButton(1, true, 3, 4);
    m_window.PostMouseMove(5, 6);
    m_window.PostMouseButton(1, false, 5, 6);
    EXPECT_EQ(TakeInput(m_window), (Strings{"rdown 3,4", "move 5,6 R", "rup 5,6"}));

    // Control held with A types no character; Shift held by A and B goes up
    // with B, the last.
    m_window.PostKeyChange(a, ModifierControl, true);
    m_window.PostKeyChange(a, ModifierControl, false);
    EXPECT_EQ(TakeInput(m_window),
              (Strings{"down " + vkControl + " C", "down " + vkA + " C", "up " + vkA + " C", "up " + vkControl + " "}));
    m_window.PostKeyChange(a, ModifierShift, true);
    m_window.PostKeyChange(b, ModifierShift, true);
    m_window.PostKeyChange(a, ModifierShift, false);
    EXPECT_EQ(TakeInput(m_window), (Strings{"down " + vkShift + " S", "down " + vkA + " S", "char A",
                                            "down " + vkB + " S", "char B", "up " + vkA + " S"}));
    m_window.PostKeyChange(b, ModifierShift, false);
    EXPECT_EQ(TakeInput(m_window), (Strings{"up " + vkB + " S", "up " + vkShift + " "}));
    EXPECT_EQ(m_window.GetModifierState(), 0u);
}
} // namespace Tarvo::Os
