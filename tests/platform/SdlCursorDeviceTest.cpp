// The cursor device over SDL, once with a real X server of the test's own:
// a colour cursor is built from pixels, shown and freed; the system cursors
// exist. (Under the dummy video driver SDL builds no colour cursors, which the
// cursor manager's tests cover with a recording device.)
#include "platform/win32/CursorDevice.h"
#include "platform/win32/Window.h"
#include "support/VirtualDisplay.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Tarvo::Os
{
TEST(SdlCursorDeviceTest, BuildsShowsAndFreesAColourCursorUnderX)
{
    Tarvo::Test::VirtualDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "no Xvfb";
    // The other tests of this process keep their own driver and display.
    struct ScopedEnv
    {
        ScopedEnv(const char* name, const std::string& value) : name(name)
        {
            if (const char* old = std::getenv(name))
                previous = old, had = true;
            setenv(name, value.c_str(), 1);
        }
        ~ScopedEnv()
        {
            if (had)
                setenv(name, previous.c_str(), 1);
            else
                unsetenv(name);
        }
        const char* name;
        std::string previous;
        bool had = false;
    };
    // The window loads the OpenGL driver and unloads it when the video ends;
    // kept loaded to the end, what it keeps is named in the leak check's
    // report and left out as the program's suppressions say (beside the D3d9
    // tests, which pin it too, the test passed; alone its leak had no name).
    for (const char* driver : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    const ScopedEnv displayName("DISPLAY", display.Name());
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    {
        Window window;
        std::string error;
        ASSERT_TRUE(window.Create("cursor", 320, 240, &error)) << error;
        const std::shared_ptr<ICursorDevice> device = CreateSdlCursorDevice();
        EXPECT_EQ(device->GetMaxCursorWidth(), 32);
        std::vector<uint32_t> pixels(32 * 32, 0xFF0000FFu); // opaque red
        const CursorHandle handle = device->CreateColorCursor(pixels.data(), 32, 32, 15, 15);
        ASSERT_NE(handle, 0u) << SDL_GetError();
        device->InstallCursor(handle);
        EXPECT_EQ(reinterpret_cast<CursorHandle>(SDL_GetCursor()), handle);
        const CursorHandle arrow = device->GetSystemCursor(SystemCursor::Arrow);
        ASSERT_NE(arrow, 0u);
        device->InstallCursor(arrow);
        EXPECT_EQ(reinterpret_cast<CursorHandle>(SDL_GetCursor()), arrow);
        device->FreeCursor(handle);
        EXPECT_EQ(device->CreateColorCursor(nullptr, 32, 32, 0, 0), 0u);
        EXPECT_EQ(device->CreateColorCursor(pixels.data(), 0, 32, 0, 0), 0u);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace Tarvo::Os
