#pragma once
// Shared pieces of the animated-element tests: image-sequence descriptors and
// small PNG pictures written into the test's game folder, a front end on the
// Direct3D 9 back end (its own X server) and the read-back of its window.
#include "GfxTestSupport.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "render/D3d9TestWindow.h"

#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A PNG whose pixel (x, y) is rgba(x, y) as 0xRRGGBBAA.
inline std::vector<unsigned char> PatternPng(int width, int height, const std::function<uint32_t(int, int)>& rgba)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = rgba(x, y);
            pixels.insert(pixels.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    std::vector<unsigned char> file;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    EXPECT_NE(stbi_write_png_to_func(append, &file, width, height, 4, pixels.data(), width * 4), 0);
    return file;
}

// One frame of a descriptor: its source and the attributes written as they are.
struct SDescriptorFrame
{
    std::string source;
    std::string attributes; // e.g. left="0" right="0.5"
};

// An "animatedimage" descriptor with the root attributes given as they are.
inline std::vector<unsigned char> Descriptor(const std::string& rootAttributes,
                                             const std::vector<SDescriptorFrame>& frames)
{
    std::ostringstream xml;
    xml << "<animatedimage " << rootAttributes << ">\n";
    for (const SDescriptorFrame& f : frames)
        xml << "  <frame source=\"" << f.source << "\" " << f.attributes << "/>\n";
    xml << "</animatedimage>\n";
    const std::string text = xml.str();
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The front end on the Direct3D 9 back end; the files written so far are mounted.
class AnimatedD3d9Test : public FrontEndTest
{
protected:
    // False (with the reason logged by the test) when no device could start.
    bool StartD3d9()
    {
        void* window = D3d9TestWindow::Get();
        if (window == nullptr)
        {
            ADD_FAILURE() << D3d9TestWindow::Error();
            return false;
        }
        FrontEndTest::Start(); // mounts the files; a null renderer first
        m_renderer->Finalize();
        m_renderer.reset();
        m_host = std::make_unique<WindowHost>(window);
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(m_host.get(), CKelm::GetCurrent(), RendererType::Direct3D9));
        if (!m_renderer || m_renderer->GetDeviceRenderer()->GetRendererType() != RendererType::Direct3D9)
        {
            ADD_FAILURE() << "no Direct3D 9 device";
            return false;
        }
        return true;
    }

    // Draws one frame of the scene into the default window and reads it back
    // (bytes blue, green, red, unused per pixel).
    bool DrawAndRead(const std::shared_ptr<IGfxScene>& scene)
    {
        m_renderer->RenderToTarget(nullptr, nullptr, scene);
        m_renderer->Render();
        auto window = std::dynamic_pointer_cast<CGfxRenderTarget>(m_renderer->GetDefaultRenderWindow());
        const std::shared_ptr<IRenderTarget> target = window ? window->GetDeviceTarget() : nullptr;
        if (!target)
            return false;
        m_width = target->GetWidth();
        m_pixels.assign(size_t(target->GetWidth()) * target->GetHeight() * 4, 0);
        return target->ReadPixels(m_pixels.data(), uint32_t(m_pixels.size()));
    }
    // Red, green, blue of the window's pixel in the last read-back.
    std::array<int, 3> Pixel(int x, int y) const
    {
        const uint8_t* p = &m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
        return {p[2], p[1], p[0]};
    }

    std::unique_ptr<WindowHost> m_host;
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
};

// One image drawable in a scene of its own on the Direct3D 9 back end, checked
// pixel by pixel against colours the test works out.
class ImageD3d9Test : public AnimatedD3d9Test
{
protected:
    void TearDown() override
    {
        CGfxImage::SetAtlasLookup(nullptr);
        m_shown.reset();
        m_scene.reset();
        AnimatedD3d9Test::TearDown();
    }
    // An image drawable showing the name at (100, 100), 200 x 200. Scenes hold
    // their drawables weakly: the fixture keeps the last one shown alive.
    std::shared_ptr<CGfxImage2D> Show(const std::string& name)
    {
        auto image = std::static_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
        image->SetTextureName(name);
        matrix4 place;
        place.m[3][0] = 100.0f;
        place.m[3][1] = 100.0f;
        image->SetTransform(place);
        image->SetSize(200.0f, 200.0f);
        image->LoadResources();
        m_scene = m_renderer->CreateScene2D();
        m_scene->AddObject(image);
        m_shown = image;
        return image;
    }
    // Source-alpha blending of colour c at alpha a over what lies below.
    static std::array<double, 3> Over(const std::array<double, 3>& c, double a, const std::array<double, 3>& below)
    {
        return {c[0] * a + below[0] * (1 - a), c[1] * a + below[1] * (1 - a), c[2] * a + below[2] * (1 - a)};
    }
    // The window's pixel (x, y) of the last read-back is that colour, within 3 per channel.
    testing::AssertionResult Shows(int x, int y, const std::array<double, 3>& expected)
    {
        const auto got = Pixel(x, y);
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - expected[k]) > 3.0)
                return testing::AssertionFailure() << "at " << x << "," << y << ": " << got[0] << "," << got[1]
                                                   << "," << got[2] << " expected " << expected[0] << ","
                                                   << expected[1] << "," << expected[2];
        return testing::AssertionSuccess();
    }

    std::shared_ptr<IGfxScene2D> m_scene;
    std::shared_ptr<CGfxImage2D> m_shown;
};
} // namespace Tarvo::Test
