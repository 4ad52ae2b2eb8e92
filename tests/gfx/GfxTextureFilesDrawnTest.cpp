// Every good texture file of the texture tests (PNG, the engine's container
// raw, with LZ4 and of each kind, DDS with pixels and DXT blocks, PKM, PVR of
// several codes) drawn as an image drawable through the front end on the
// Direct3D 9 back end, each at its own size over a black window, and the
// screenshot compared with a picture composed from the texels worked out by
// hand, blended by the fixed-function oracle. An image is measured by its
// container, PVR, PKM or picture header, not by a DDS header: DDS files
// reach images as the containers the front end's converter makes of them,
// and so they are drawn here.
#include "GfxPictureSupport.h"
#include "gfx/GfxImage2D.h"
#include "render/TextureGoodFixtures.h"
#include "render/textures/TtexConverters.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
Bytes EncodeFixturePng(const Bytes& rgba, int width, int height)
{
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    Bytes out(png, png + length);
    STBIW_FREE(png);
    return out;
}

// Where the n-th fixture is drawn: a row of cells 16 pixels apart.
std::pair<int, int> Cell(size_t n)
{
    return {40 + int(n % 8) * 16, 40 + int(n / 8) * 16};
}

// The fixture's texels as a picture of red, green, blue, alpha.
SPicture HandPicture(const GoodFixture& f)
{
    SPicture picture(int(f.width), int(f.height), Rgba8{0, 0, 0, 0});
    const std::vector<HandRgba> texels = HandTexels(f);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const HandRgba& t = texels[size_t(y) * f.width + size_t(x)];
            picture.At(x, y) = Rgba8{uint8_t(t[0]), uint8_t(t[1]), uint8_t(t[2]), uint8_t(t[3])};
        }
    return picture;
}

using D3d9TextureFilesTest = D3d9FrontEndTest;
} // namespace

TEST_F(D3d9TextureFilesTest, EveryTextureFileDrawnAsAnImageMatchesItsHandWorkedTexels)
{
    std::vector<GoodFixture> fixtures = GoodFixtures(&EncodeFixturePng);
    for (GoodFixture& f : fixtures)
    {
        if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".dds") == 0)
        {
            Bytes container;
            ASSERT_TRUE(ConvertToTtex(std::make_shared<CGfxStream>(f.file.data(), uint32_t(f.file.size())), true,
                                      container))
                << f.name;
            f.name.replace(f.name.size() - 4, 4, "_dds.ttex");
            f.file = container;
        }
        Write(f.name, f.file);
    }
    ASSERT_TRUE(StartD3d9());

    auto scene = m_renderer->CreateScene2D();
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        auto image = m_renderer->CreateImage2D();
        image->SetTextureName(f.name);
        image->SetSize(float(f.width), float(f.height));
        const auto [x, y] = Cell(i);
        image->SetTransform(Translation(float(x), float(y)));
        image->SetColor(white);
        Keep(*scene, image);
    }
    const SFrameFigures figures = RenderWithScreenshot(*m_renderer, scene);
    EXPECT_EQ(figures.drawCalls, uint32_t(fixtures.size()));

    const SPicture drawn = Screenshot();
    ASSERT_FALSE(drawn.Empty());
    SPicture expected(drawn.width, drawn.height, Rgba8{0, 0, 0, 255}); // the viewport's clear colour
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const auto [x, y] = Cell(i);
        ComposeImage(expected, HandPicture(fixtures[i]), x, y, white);
    }
    KeepPicturesForViewing("texture_files", drawn, expected);
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        const auto [x, y] = Cell(i);
        // The cell with a border of one pixel: nothing may spill out of it.
        const SPictureDifference d =
            ComparePictures(drawn, expected, x - 1, y - 1, int(f.width) + 2, int(f.height) + 2, 2);
        EXPECT_EQ(d.beyond, 0) << f.name << ": " << d.beyond << " of " << d.pixels << " pixels differ, by up to "
                               << d.largest << ", first at (" << d.firstX << ", " << d.firstY << ")";
    }
    const SPictureDifference whole = ComparePictures(drawn, expected, 0, 0, drawn.width, drawn.height, 2);
    EXPECT_EQ(whole.beyond, 0) << "first at (" << whole.firstX << ", " << whole.firstY << ")";
}
