// The still-image drawable's alpha mask through the Direct3D 9 back end: an
// atlas image with an "_alpha" companion of its atlas texture multiplies its
// alpha by the mask's alpha at the same texture coordinates; a plain image
// file has no mask, whatever files lie beside it. Pixels are compared with
// source-alpha blending over the black window worked out from the pictures.
// A texture rectangle wider than the texture repeats it when the image does
// not clamp its texture, and stretches the edge texels when it does.
#include "AnimatedTestSupport.h"

#include <gtest/gtest.h>

namespace GfxImageMaskTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class ImageMaskTest : public ImageD3d9Test
{
};
class ImageTilingTest : public ImageD3d9Test
{
};

constexpr std::array<double, 3> kBlack = {0, 0, 0};
constexpr std::array<double, 3> kRed = {200, 40, 40};
constexpr std::array<double, 3> kBlue = {40, 40, 200};
} // namespace

TEST_F(ImageMaskTest, AtlasMasksCutAtTheImageRectangleAndPlainFilesHaveNone)
{
    // "sheet.png" is blue on its left half and red on its right half; the atlas
    // image "gem" is its right half. The mask's left half is opaque (it shows
    // only if the mask were read at other coordinates than the picture), its
    // third quarter transparent and its last quarter half opaque.
    CGfxImage::SetAtlasLookup([](const std::string& name, SGfxAtlasEntry& entry) {
        if (name != "gem")
            return false;
        entry = SGfxAtlasEntry{"sheet.png", 0.5f, 0.0f, 1.0f, 1.0f, false, 16, 16, 16, 16};
        return true;
    });
    const auto half = [](int x, int) { return x < 16 ? 0x2828C8FFu : 0xC82828FFu; };
    Write("sheet.png", PatternPng(32, 16, half));
    Write("sheet_alpha.png",
          PatternPng(32, 16, [](int x, int) { return x < 16 ? 0xFFFFFFFFu : x < 24 ? 0xFFFFFF00u : 0xFFFFFF80u; }));
    // A plain file with a companion that would hide it all.
    Write("plain.png", PatternPng(32, 16, half));
    Write("plain_alpha.png", SolidPng(32, 16, 0xFFFFFF00u));
    if (!StartD3d9())
        return;

    const double halfAlpha = 128.0 / 255.0;
    const struct
    {
        const char* name;
        std::array<double, 3> left, right; // at the middle of the drawable's left and right halves
    } cases[] = {
        {"gem", kBlack, Over(kRed, halfAlpha, kBlack)},
        {"plain.png", kBlue, kRed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Show(c.name);
        ASSERT_TRUE(DrawAndRead(m_scene));
        EXPECT_TRUE(Shows(150, 200, c.left));
        EXPECT_TRUE(Shows(250, 200, c.right));
        EXPECT_TRUE(Shows(50, 50, kBlack)) << "outside the drawable";
    }
}
TEST_F(ImageTilingTest, ARectangleThreeTexturesWideRepeatsOnlyWithoutClamping)
{
    // Blue on the left half, red on the right; the rectangle runs from 0 to 3
    // across, so the 200 pixels wide drawable spans three widths of the texture.
    Write("tile.png", PatternPng(16, 16, [](int x, int) { return x < 8 ? 0x2828C8FFu : 0xC82828FFu; }));
    if (!StartD3d9())
        return;
    for (const bool repeat : {true, false})
    {
        SCOPED_TRACE(repeat ? "repeated" : "clamped");
        auto image = Show("tile.png");
        image->SetTextureRect(0.0f, 0.0f, 3.0f, 1.0f);
        image->SetNoTextureClamp(repeat);
        ASSERT_TRUE(DrawAndRead(m_scene));
        // A quarter and three quarters into each width of the texture.
        for (int width = 0; width < 3; ++width)
        {
            SCOPED_TRACE(width);
            const int x = 100 + int((float(width) + 0.25f) * 200.0f / 3.0f);
            EXPECT_TRUE(Shows(x, 200, repeat || width == 0 ? kBlue : kRed));
            EXPECT_TRUE(Shows(x + 33, 200, kRed));
        }
    }
}
} // namespace GfxImageMaskTests
