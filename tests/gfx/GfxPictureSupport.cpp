/*
 * Reads pictures from PNG and BMP files, composes expected pictures on a canvas in memory, and
 * measures how far a drawn picture is from the expected one. The compose functions turn each pixel
 * into stage and blend inputs and pass them to BlendInto, which evaluates them over what the
 * canvas already holds, so shapes must be composed in the order the renderer draws them. The last
 * two functions supply the drawn side: one creates the renderer and sets its screenshot folder,
 * the other renders a frame that saves a screenshot and returns its figures. Readers report
 * failure as an empty picture, not by throwing.
 */
#include "GfxPictureSupport.h"

#include "render/IRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace Tarvo::Test
{
namespace
{
// A file that cannot be opened yields an empty vector, which both readers turn into an empty
// picture.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
} // namespace

SPicture ReadPngPicture(const std::filesystem::path& path)
{
    const std::vector<uint8_t> file = ReadBytes(path);
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    uint32_t width = 0, height = 0;
    if (file.empty() || !LibpngDecode(file, rgba, rows, width, height))
        return {};
    SPicture picture(int(width), int(height), Rgba8{});
    // The loop runs over the picture's pixels, so the decoder must deliver four bytes per pixel
    // with no padding between rows.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = Rgba8{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    return picture;
}

SPicture ReadBmpPicture(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bmp = ReadBytes(path);
    // The two headers take 14 + 40 bytes; this size check must come first because the reads below
    // index up to byte 29.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return {};
    // Little-endian. The top byte is widened to unsigned before the shift, so a set high bit does
    // not land in a signed int's sign.
    const auto u32 = [&](size_t at)
    { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24); };
    const int width = int(u32(18));
    const int height = int(u32(22));
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and occupies
    // 16.
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    // The sign checks come before the size check, which would be meaningless for a negative width
    // or height. A negative height, BMP's mark for rows stored from the top, is refused.
    if (width <= 0 || height <= 0 || (bmp[28] | bmp[29] << 8) != 24 || bmp.size() < 54 + row * size_t(height))
        return {};
    SPicture picture(width, height, Rgba8{});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are stored from the bottom and pixels as blue, green, red. With height 10, y =
            // 0 reads stored row 9.
            const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
            picture.At(x, y) = Rgba8{bmp[at + 2], bmp[at + 1], bmp[at], 255};
        }
    return picture;
}

bool WritePngPicture(const std::filesystem::path& path, const SPicture& picture)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(picture.pixels.size() * 4);
    for (const Rgba8& p : picture.pixels)
        rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    return stbi_write_png(path.string().c_str(), picture.width, picture.height, 4, rgba.data(),
                          picture.width * 4) != 0;
}

matrix4 Translation(float x, float y)
{
    matrix4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// Scale and offset occupy different entries, so no multiplication is needed: corner (1, 1) of the
// unit square lands at (x + width, y + height).
matrix4 RectTransform(float x, float y, float width, float height)
{
    matrix4 m = Translation(x, y);
    m.m[0][0] = width;
    m.m[1][1] = height;
    return m;
}

RgbaF VertexColour(const color& value)
{
    // The truncation is visible in results: 0.5 becomes 127 / 255, about 0.498. Nothing is clamped
    // here, so channels are expected between 0 and 1.
    const auto channel = [](float v) { return float(uint32_t(v * 255.0f)) / 255.0f; };
    return RgbaF{channel(value.r), channel(value.g), channel(value.b), channel(value.a)};
}

// The inputs are taken by value because the destination is overwritten here.
void BlendInto(SPicture& canvas, int x, int y, PixelInputs inputs)
{
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    inputs.destination = canvas.At(x, y);
    canvas.At(x, y) = EvaluatePixel(inputs);
}

StageSetup TextureStage(Rgba8 texel)
{
    StageSetup stage;
    stage.texel = ToFloat(texel);
    return stage;
}

PixelInputs AlphaBlended(const RgbaF& diffuse, std::vector<StageSetup> stages)
{
    PixelInputs in;
    in.diffuse = diffuse;
    in.stages = std::move(stages);
    in.blending = true;
    in.srcBlend = BlendFactor::SrcAlpha;
    in.dstBlend = BlendFactor::InvSrcAlpha;
    return in;
}

// The mask is read at the image's own row and column without a bounds check, so it must be at
// least as large as the image.
void ComposeImage(SPicture& canvas, const SPicture& image, int x, int y, const color& tint,
                  const SPicture* mask)
{
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
        {
            std::vector<StageSetup> stages = {TextureStage(image.At(column, row))};
            if (mask != nullptr)
            {
                StageSetup stage1 = TextureStage(mask->At(column, row));
                // Selecting the current colour discards the mask's own colour. The alpha operation
                // is left at its default.
                stage1.colorOp = StageOp::SelectArg1;
                stage1.colorArg1 = StageArg::Current;
                stages.push_back(stage1);
            }
            BlendInto(canvas, x + column, y + row, AlphaBlended(VertexColour(tint), stages));
        }
}

void ComposeRect(SPicture& canvas, int left, int top, int width, int height, const color& tint)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            BlendInto(canvas, x, y, AlphaBlended(VertexColour(tint), {StageSetup{}}));
}

SPictureDifference ComparePictures(const SPicture& drawn, const SPicture& expected, int left, int top,
                                   int width, int height, int tolerance)
{
    SPictureDifference result;
    // The rectangle is cut to the area both pictures share, so pixels can be less than width *
    // height. With an empty screenshot it is 0 and so is beyond; check pixels too before taking
    // that as a match.
    for (int y = std::max(top, 0); y < std::min(top + height, std::min(drawn.height, expected.height)); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, std::min(drawn.width, expected.width));
             ++x)
        {
            const int d = ChannelDistance(drawn.At(x, y), expected.At(x, y));
            ++result.pixels;
            result.largest = std::max(result.largest, d);
            // The count rises only past the tolerance, and its old value 0 marks the first such
            // pixel. With tolerance 1, differences 1, 2, 3 give beyond 2, largest 3 and the second
            // pixel as first.
            if (d > tolerance && result.beyond++ == 0)
            {
                result.firstX = x;
                result.firstY = y;
            }
        }
    return result;
}

void KeepPicturesForViewing(const std::string& name, const SPicture& drawn, const SPicture& expected)
{
    const char* folder = std::getenv("TARVO_TEST_PICTURE_DIR");
    if (folder == nullptr || *folder == '\0')
        return;
    std::filesystem::create_directories(folder);
    WritePngPicture(std::filesystem::path(folder) / (name + "_drawn.png"), drawn);
    WritePngPicture(std::filesystem::path(folder) / (name + "_expected.png"), expected);
}

std::shared_ptr<CGfxRenderer> MakeD3d9Renderer(WindowHost& host, const std::filesystem::path& screenshots)
{
    auto renderer = std::static_pointer_cast<CGfxRenderer>(
        CreateGfxRenderer(&host, CKelm::GetCurrent(), RendererType::Direct3D9));
    if (!renderer)
    {
        ADD_FAILURE() << "no renderer";
        return nullptr;
    }
    // A renderer may come back with a different device type; its pictures would not test this back
    // end, so it is finalized and refused.
    if (renderer->GetDeviceRenderer()->GetRendererType() != RendererType::Direct3D9)
    {
        ADD_FAILURE() << "the Direct3D 9 device did not start";
        renderer->Finalize();
        return nullptr;
    }
    renderer->SetScreenshotFolder(screenshots.string());
    return renderer;
}

SFrameFigures RenderWithScreenshot(CGfxRenderer& renderer, const std::shared_ptr<IGfxScene>& scene)
{
    renderer.RenderToTarget(nullptr, nullptr, scene);
    // Requested before Render so that this frame is the one saved; the figures are read after it.
    renderer.RequestScreenshot();
    renderer.Render();
    IRenderer& device = *renderer.GetDeviceRenderer();
    const SRendererStats& stats = device.GetStats();
    const SFrameCounters& counters = device.GetFrameCounters();
    // Filled by position, and all fields are uint32_t, so reordering SFrameFigures would swap
    // values without a compile error.
    return SFrameFigures{counters.drawCalls, counters.primitives, stats.texturesUsed, stats.textureBytesUsed,
                         stats.vertexBuffersUsed};
}
} // namespace Tarvo::Test
