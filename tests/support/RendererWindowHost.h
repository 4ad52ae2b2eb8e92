#pragma once
// A host for a renderer made in a test: the given window, the back buffer's size.
#include "gfx/GfxRenderer.h"
#include "kernel/HostInterface.h"

namespace Tarvo::Test
{
class WindowHost final : public IHost
{
public:
    explicit WindowHost(void* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int GetWidth() override { return CGfxRenderer::kBackBufferWidth; }
    int GetHeight() override { return CGfxRenderer::kBackBufferHeight; }

private:
    void* m_window;
};
} // namespace Tarvo::Test
