#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace Tarvo::Os
{
// Tests run without a display (or on the dummy driver): the text goes to
// standard error, the platform layer logs nothing, and nothing waits for a click.
TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError)
{
    Tarvo::Test::LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        ShowMessageBox("Error", "Data corrupted. Please reinstall the application.", MessageBoxIcon::Error));
    // With video running on the headless driver (never on a real display:
    // a box there would wait for a click).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool headless = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    Window window;
    if (headless)
    {
        ASSERT_TRUE(window.Create("box owner", 320, 200));
    }
    EXPECT_FALSE(
        ShowMessageBox("Game", "Another instance of application is running!", MessageBoxIcon::Information));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error: Data corrupted. Please reinstall the application."), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Game: Another instance of application is running!"), std::string::npos) << errors;
    EXPECT_FALSE(log.Contains("Data corrupted"));
    EXPECT_FALSE(log.Contains("Another instance"));
    EXPECT_FALSE(ShowMessageBox(nullptr, nullptr, MessageBoxIcon::Error));
}
} // namespace Tarvo::Os
