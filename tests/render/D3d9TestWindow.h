#pragma once
// The Direct3D 9 device tests' window: one virtual X server of the test
// program's own (software OpenGL, a 1920x1080 screen for the full-screen
// tests) and one OpenGL window on it, made on first use and kept for the
// whole program; and a fixture that makes a Direct3D 9
// device renderer on that window, with the stand-in's test controls reset.
#include "platform/d3d9/D3d9TestControl.h"
#include "render/d3d9/D3d9Renderer.h"
#include "support/LogCapture.h"
#include "support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class D3d9TestWindow
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // The window (an SDL_Window*), or null with the reason in Error().
    static void* Get()
    {
        static D3d9TestWindow instance;
        return instance.m_window;
    }
    static const std::string& Error() { return s_error; }

private:
    D3d9TestWindow()
    {
        if (m_server.Name().empty())
        {
            s_error = "Xvfb did not start (scripts/install-deps installs it)";
            return;
        }
        setenv("DISPLAY", m_server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            s_error = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        m_window = SDL_CreateWindow("D3D9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (m_window == nullptr)
            s_error = std::string("SDL window: ") + SDL_GetError();
    }

    // The leak check runs at exit, as in every test program. The OpenGL
    // driver's threads keep dynamically loaded thread storage; the test
    // environment turns off the runtime's guess at its ranges, which made the
    // check crash now and then (cmake/TarvoTestEnvironment.cmake).
    // SDL video stays up until the process ends: shutting it down would unload
    // the X and OpenGL libraries before the leak check could name their frames.
    ~D3d9TestWindow()
    {
        if (m_window != nullptr)
            SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    }

    VirtualDisplay m_server{"1920x1080x24"};
    void* m_window = nullptr;
    static inline std::string s_error;
};

// A Direct3D 9 device renderer made by each test on the test window (not
// initialised: Start() does that, after the test set its controls).
class D3d9RendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        D3d9::TestControl::Reset();
        m_window = D3d9TestWindow::Get();
        ASSERT_NE(m_window, nullptr) << D3d9TestWindow::Error();
        m_renderer = std::dynamic_pointer_cast<cD3D9Renderer>(CreateD3D9Renderer());
        ASSERT_NE(m_renderer, nullptr);
    }
    void TearDown() override
    {
        if (m_renderer)
            m_renderer->Shutdown();
        m_renderer.reset();
        D3d9::TestControl::Reset();
    }
    // Init on the test window at its size.
    bool Start()
    {
        const OsWinData window(m_window);
        return m_renderer->Init(&window, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight);
    }
    D3d9::IDirect3DDevice9* Device() { return m_renderer->GetDevice(); }

    void* m_window = nullptr;
    std::shared_ptr<cD3D9Renderer> m_renderer;
};

// The pixel at (x, y) of a read-back target: 0xRRGGBB.
inline uint32_t PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

// The target's pixels (IRenderTarget::ReadPixels); empty when they cannot be read.
inline std::vector<uint8_t> ReadBack(IRenderTarget& target)
{
    std::vector<uint8_t> pixels(size_t(target.GetWidth()) * target.GetHeight() * 4);
    if (!target.ReadPixels(pixels.data(), uint32_t(pixels.size())))
        pixels.clear();
    return pixels;
}
} // namespace Tarvo::Test
