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
#include "GfxTestSupport.h"
#include "gfx/GfxRenderer.h"
#include "kernel/HostInterface.h"
#include "render/D3d9TestWindow.h"
#include "resources/LibpngReference.h"
#include "support/FixedFunctionReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The host the renderer asks for its window: the test window at the back-buffer size.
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
    int pixels = 0;   // compared
    int beyond = 0;   // with a channel (red, green or blue) off by more than the tolerance
    int largest = 0;  // the largest channel difference seen
    int firstX = -1;  // the first pixel beyond, row by row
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
} // namespace Tarvo::Test
