#pragma once
// What the front end's picture tests share: the renderer on the Direct3D 9
// back end over the test window (an X server of the test program's own),
// pictures read from PNG files (libpng, the test-only reference reader) and
// from the screenshots the renderer saves as BMP, a reference canvas the
// tests compose pixel by pixel with the fixed-function oracle, and the
// comparison of a screenshot with that canvas.
//
// When TARVO_TEST_PICTURE_DIR names a folder, every comparison writes the
// screenshot and the composed picture there as PNG ("<name>_drawn.png",
// "<name>_expected.png") for a person to look at.
#include "GfxFontTestSupport.h"
#include "GfxTestSupport.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "render/D3d9TestWindow.h"
#include "resources/LibpngReference.h"
#include "support/FixedFunctionReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A picture of 8-bit red, green, blue, alpha pixels, rows from the top.
struct SPicture
{
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;

    SPicture() = default;
    SPicture(int w, int h, Rgba8 fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Rgba8& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba8& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Empty() const { return pixels.empty(); }
};

// The PNG file as libpng reads it; empty when it cannot be read.
SPicture ReadPngPicture(const std::filesystem::path& path);
// A 24-bit BMP as the renderer's screenshots store it (alpha 255); empty
// when the file is not such a BMP.
SPicture ReadBmpPicture(const std::filesystem::path& path);
bool WritePngPicture(const std::filesystem::path& path, const SPicture& picture);

// A translation by (x, y), or a rectangle: the unit square scaled to
// width x height and placed at (x, y).
matrix4 Translation(float x, float y);
matrix4 RectTransform(float x, float y, float width, float height);

// A drawable colour as the vertices carry it (each channel times 255,
// truncated), as the oracle's floating-point colour.
RgbaF VertexColour(const color& value);

// Blends one fragment into the canvas at (x, y) by the fixed-function
// oracle, with what the canvas holds as the destination; pixels outside the
// canvas are left out.
void BlendInto(SPicture& canvas, int x, int y, PixelInputs inputs);

// Stage 0 modulating a texel with the diffuse colour (the device's standing
// stage), and the standing alpha blend (source alpha, inverse source alpha).
StageSetup TextureStage(Rgba8 texel);
PixelInputs AlphaBlended(const RgbaF& diffuse, std::vector<StageSetup> stages);

// An image drawable at (x, y) drawn at the image's size: stage 0 modulates
// the texel with the vertex colour and the result is alpha blended; a mask
// on stage 1 keeps the colour and multiplies the alpha by the mask's alpha.
void ComposeImage(SPicture& canvas, const SPicture& image, int x, int y, const color& tint,
                  const SPicture* mask = nullptr);
// An untextured rectangle in one colour, alpha blended.
void ComposeRect(SPicture& canvas, int left, int top, int width, int height, const color& tint);

// How the drawn picture differs from the expected one inside a rectangle.
struct SPictureDifference
{
    int pixels = 0;  // compared
    int beyond = 0;  // with a channel (red, green or blue) off by more than the tolerance
    int largest = 0; // the largest channel difference seen
    int firstX = -1; // the first pixel beyond, row by row
    int firstY = -1;
};
SPictureDifference ComparePictures(const SPicture& drawn, const SPicture& expected, int left, int top,
                                   int width, int height, int tolerance);

// Writes both pictures to TARVO_TEST_PICTURE_DIR when it is set.
void KeepPicturesForViewing(const std::string& name, const SPicture& drawn, const SPicture& expected);

// The renderer on the Direct3D 9 back end over the test window; empty (with
// a failure added) when the window or the device cannot be had. Screenshots
// go to the given folder.
std::shared_ptr<CGfxRenderer> MakeD3d9Renderer(WindowHost& host, const std::filesystem::path& screenshots);

// What one frame cost, as every device counts it.
struct SFrameFigures
{
    uint32_t drawCalls = 0;
    uint32_t primitives = 0;
    uint32_t texturesUsed = 0;
    uint32_t textureBytes = 0;
    uint32_t vertexBuffersUsed = 0;
    bool operator==(const SFrameFigures&) const = default;
};
// Draws the scene into the default window through the main viewport with a
// screenshot requested, and reads the device's figures of that frame.
SFrameFigures RenderWithScreenshot(CGfxRenderer& renderer, const std::shared_ptr<IGfxScene>& scene);

// The front end over the test's game folder with the renderer on the
// Direct3D 9 back end; its screenshots go to a folder of the test's own.
class D3d9FrontEndTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_window = D3d9TestWindow::Get();
        ASSERT_NE(m_window, nullptr) << D3d9TestWindow::Error();
        m_host = std::make_unique<WindowHost>(m_window);
    }
    void TearDown() override
    {
        m_kept.clear();
        FrontEndTest::TearDown();
    }

    // Copies DejaVu Sans into the game folder; false when it is not installed.
    bool CopyDejaVuSans()
    {
        if (!std::filesystem::exists(kDejaVuSansPath))
            return false;
        std::filesystem::copy_file(kDejaVuSansPath, m_dir.Path() / "Game" / kFontFile);
        return true;
    }
    // Mounts the files written so far (unless a renderer did already) and
    // replaces the renderer with one on the Direct3D 9 back end.
    bool StartD3d9()
    {
        if (!m_renderer)
            Start();
        m_renderer->Finalize();
        m_renderer = MakeD3d9Renderer(*m_host, m_shots.Path());
        return m_renderer != nullptr;
    }
    // Loads the drawable, adds it to the scene and keeps it for the test.
    template <class T> std::shared_ptr<T> Keep(IGfxScene2D& scene, std::shared_ptr<T> drawable)
    {
        drawable->LoadResources();
        scene.AddObject(std::dynamic_pointer_cast<CGfxObject>(drawable));
        m_kept.push_back(std::dynamic_pointer_cast<CGfxObject>(drawable));
        return drawable;
    }
    // The n-th screenshot the renderer saved.
    SPicture Screenshot(int n = 0) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Screenshot%03d.bmp", n);
        return ReadBmpPicture(m_shots.Path() / name);
    }

    void* m_window = nullptr;
    std::unique_ptr<WindowHost> m_host;
    TempDir m_shots;
    std::vector<std::shared_ptr<CGfxObject>> m_kept;
};
} // namespace Tarvo::Test
