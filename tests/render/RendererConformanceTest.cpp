// The conformance scene on the Direct3D 9 device renderer, drawn for real by
// the OpenGL stand-in under an X server of the test's own and read back with
// ReadPixels: two viewports cleared to their colours, a vertex-coloured
// triangle, a checker drawn texel for texel, a render texture sampled without
// a flip, and a grid of blend modes and stage set-ups each compared with the
// fixed-function reference (2 per channel at most). The same scene on the null
// device keeps the same books and counts; a device that needs power-of-two
// sizes pads a 100x60 texture; the per-frame statistics match the hand counts.
#include "ConformanceScene.h"
#include "D3d9TestWindow.h"
#include "RenderTestSupport.h"
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"
#include "support/FixedFunctionReference.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tarvo;
using Tarvo::Test::ConformanceScene;
using Tarvo::Test::D3d9RendererTest;
using Tarvo::Test::D3d9TestWindow;
namespace Ref = Tarvo::Test;

namespace
{
constexpr int kTolerance = 2;
using Scene = ConformanceScene;

// The read-back frame: 32-bit texels, bytes blue, green, red, unused.
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    Ref::Rgba8 At(int x, int y) const
    {
        const uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[2], p[1], p[0], 0xFF};
    }
    // Writes the frame as a PNG (for a person to look at).
    void Save(const std::string& path) const
    {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const Ref::Rgba8 c = At(x, y);
                uint8_t* out = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
            }
        stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    }
};

Frame ReadBack(IRenderTarget& target)
{
    Frame frame;
    frame.width = target.GetWidth();
    frame.height = target.GetHeight();
    frame.bytes.resize(size_t(frame.width) * size_t(frame.height) * 4);
    if (!target.ReadPixels(frame.bytes.data(), uint32_t(frame.bytes.size())))
        frame.bytes.clear();
    return frame;
}

Ref::Rgba8 Bytes(const color& c)
{
    // The device packs clear colours by truncation.
    return {uint8_t(int(c.r * 255.0f)), uint8_t(int(c.g * 255.0f)), uint8_t(int(c.b * 255.0f)), 0xFF};
}

Ref::RgbaF Float(const color& c)
{
    return {c.r, c.g, c.b, c.a};
}

std::string Describe(Ref::Rgba8 c)
{
    char text[32];
    std::snprintf(text, sizeof(text), "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

#define EXPECT_PIXEL_NEAR(actual, expected, what)                                                              \
    EXPECT_LE(Ref::ChannelDistance((actual), (expected)), kTolerance)                                          \
        << (what) << ": drawn " << Describe(actual) << ", expected " << Describe(expected)

Ref::StageArg RefArg(int argument)
{
    switch (argument)
    {
    case StageArg::Current:
        return Ref::StageArg::Current;
    case StageArg::Constant:
        return Ref::StageArg::Constant;
    case StageArg::Diffuse:
        return Ref::StageArg::Diffuse;
    default:
        return Ref::StageArg::Texture;
    }
}

Ref::StageOp RefOp(int operation)
{
    static const Ref::StageOp kOps[] = {Ref::StageOp::Modulate, Ref::StageOp::Add, Ref::StageOp::Subtract,
                                        Ref::StageOp::SelectArg1, Ref::StageOp::SelectArg2};
    return kOps[operation];
}

// The texel a cell's uniform texture gives at any point.
Ref::RgbaF TexelOf(Scene::TextureId id)
{
    return Ref::ToFloat(Ref::FromArgb(Scene::Texel(id, 1, 1)));
}

// What the reference says the centre of a grid cell holds.
Ref::Rgba8 ExpectedCell(const Scene::Cell& cell, float layerFactor)
{
    Ref::PixelInputs in;
    in.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Ref::StageSetup stage0;
    stage0.colorArg1 = RefArg(cell.colorArg0);
    stage0.constant = Float(cell.constColor0);
    stage0.texel = TexelOf(cell.texture0);
    in.stages.push_back(stage0);
    if (cell.stage1)
    {
        Ref::StageSetup stage1;
        stage1.colorOp = RefOp(cell.colorOp1);
        stage1.alphaOp = RefOp(cell.alphaOp1);
        stage1.texel = TexelOf(cell.texture1);
        in.stages.push_back(stage1);
    }
    in.alphaTest = cell.alphaTest;
    in.alphaFunc = Ref::CompareFunc(cell.alphaCmp);
    in.alphaReference = 0;
    in.blending = true;
    in.srcBlend = Ref::BlendFactor(cell.srcBlend);
    in.dstBlend = Ref::BlendFactor(cell.dstBlend);
    in.blendOp = Ref::BlendOp(cell.blendOp);
    if (cell.layerDarkening)
    {
        in.lighting = true;
        in.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
        in.srcBlend = Ref::BlendFactor::InvBlendFactor;
        in.dstBlend = Ref::BlendFactor::BlendFactor;
        in.blendFactor = {layerFactor, layerFactor, layerFactor, layerFactor};
    }
    in.destination = Bytes(cell.background);
    return Ref::EvaluatePixel(in);
}

// The triangle's colour at a pixel centre (barycentric over its corners).
Ref::Rgba8 ExpectedTriangle(float x, float y)
{
    const auto& p = Scene::kTriangle;
    const float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
    const float w1 = ((x - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (y - p[0][1])) / area;
    const float w2 = ((p[1][0] - p[0][0]) * (y - p[0][1]) - (x - p[0][0]) * (p[1][1] - p[0][1])) / area;
    const float w0 = 1.0f - w1 - w2;
    Ref::RgbaF sum{};
    const float weights[3] = {w0, w1, w2};
    for (int i = 0; i < 3; ++i)
    {
        const Ref::RgbaF c = Ref::ToFloat(Ref::FromArgb(Scene::kTriangleColors[i]));
        sum.r += weights[i] * c.r;
        sum.g += weights[i] * c.g;
        sum.b += weights[i] * c.b;
    }
    sum.a = 1.0f;
    return Ref::ToBytes(sum);
}

void ExpectCounters(const SFrameCounters& actual, const SFrameCounters& expected, const char* pass)
{
    EXPECT_EQ(actual.drawCalls, expected.drawCalls) << pass;
    EXPECT_EQ(actual.primitives, expected.primitives) << pass;
    EXPECT_EQ(actual.stateChanges, expected.stateChanges) << pass;
    EXPECT_EQ(actual.clears, expected.clears) << pass;
}

struct SceneRun
{
    Scene::Books created;
    SFrameCounters targetPass;
    SFrameCounters mainPass;
    SRendererStats mainUsage;
    Frame frame;
    bool ok = false;
};

// Creates and draws the scene on an initialised renderer.
SceneRun RunScene(IRenderer& renderer)
{
    SceneRun run;
    const Scene::Books before = Scene::ReadBooks(renderer);
    Scene scene(renderer);
    if (!scene.Create())
        return run;
    const Scene::Books after = Scene::ReadBooks(renderer);
    run.created.vertexBuffers = after.vertexBuffers - before.vertexBuffers;
    run.created.indexBuffers = after.indexBuffers - before.indexBuffers;
    run.created.textures = after.textures - before.textures;
    run.created.renderTextures = after.renderTextures - before.renderTextures;
    run.created.vertexDefs = after.vertexDefs - before.vertexDefs;
    run.created.vertexBufferBytes = after.vertexBufferBytes - before.vertexBufferBytes;
    run.created.indexBufferBytes = after.indexBufferBytes - before.indexBufferBytes;
    run.created.textureBytes = after.textureBytes - before.textureBytes;
    if (!scene.DrawRenderTexturePass())
        return run;
    run.targetPass = renderer.GetFrameCounters();
    const std::shared_ptr<IRenderTarget> window = renderer.GetDefaultRenderTarget();
    if (!scene.DrawMainPass([&] { run.frame = ReadBack(*window); }))
        return run;
    run.mainPass = renderer.GetFrameCounters();
    run.mainUsage = renderer.GetStats();
    scene.Destroy();
    run.ok = true;
    return run;
}

class RendererConformanceTest : public D3d9RendererTest
{
};
} // namespace

TEST_F(RendererConformanceTest, TheSceneDrawsAsTheReferenceSays)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    static_assert(Scene::kWidth == D3d9TestWindow::kWidth && Scene::kHeight == D3d9TestWindow::kHeight);
    const SceneRun run = RunScene(*m_renderer);
    ASSERT_TRUE(run.ok);
    const Frame& frame = run.frame;
    ASSERT_EQ(frame.bytes.size(), size_t(Scene::kWidth * Scene::kHeight * 4)) << "the frame was not read back";
    frame.Save((std::filesystem::temp_directory_path() / "tarvo-conformance-d3d9.png").string());

    // Two viewports, each cleared to its own colour (away from every drawing).
    EXPECT_PIXEL_NEAR(frame.At(150, 60), Bytes(Scene::kLeftClear), "left viewport");
    EXPECT_PIXEL_NEAR(frame.At(1, 230), Bytes(Scene::kLeftClear), "left viewport corner");
    EXPECT_PIXEL_NEAR(frame.At(161, 1), Bytes(Scene::kRightClear), "right viewport");
    EXPECT_PIXEL_NEAR(frame.At(318, 120), Bytes(Scene::kRightClear), "right viewport edge");

    // The triangle interpolates its corner colours (pixel centres half a pixel
    // in from the corners the vertices name).
    for (const auto& [x, y] : {std::pair{42, 102}, {96, 102}, {42, 154}, {55, 115}, {70, 104}, {45, 130}})
    {
        const Ref::Rgba8 expected = ExpectedTriangle(float(x) + 0.5f, float(y) + 0.5f);
        EXPECT_PIXEL_NEAR(frame.At(x, y), expected, "triangle at " + std::to_string(x) + "," + std::to_string(y));
    }
    EXPECT_PIXEL_NEAR(frame.At(90, 150), Bytes(Scene::kLeftClear), "outside the triangle");

    // The checker, texel for texel: one pixel per texel, no blur between them.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_PIXEL_NEAR(frame.At(Scene::kCheckerX + x, Scene::kCheckerY + y),
                              Ref::FromArgb(Scene::Texel(Scene::Checker, x, y)),
                              "checker texel " + std::to_string(x) + "," + std::to_string(y));

    // The render texture: its clear colour with the green quad over its left half.
    const Ref::Rgba8 green = Ref::FromArgb(Scene::kTargetQuadColor);
    const Ref::Rgba8 blue = Bytes(Scene::kTargetClear);
    for (int y : {1, Scene::kTargetSize / 2, Scene::kTargetSize - 2})
    {
        EXPECT_PIXEL_NEAR(frame.At(Scene::kTargetX + 2, Scene::kTargetY + y), green, "render texture, left");
        EXPECT_PIXEL_NEAR(frame.At(Scene::kTargetX + Scene::kTargetSize - 3, Scene::kTargetY + y), blue,
                          "render texture, right");
    }

    // Every grid cell against the reference.
    for (const Scene::Cell& cell : Scene::Cells())
    {
        const Ref::Rgba8 expected = ExpectedCell(cell, m_renderer->GetLayerFactor());
        const int cx = cell.x + Scene::kCellSize / 2;
        const int cy = cell.y + Scene::kCellSize / 2;
        EXPECT_PIXEL_NEAR(frame.At(cx, cy), expected, cell.name);
        EXPECT_PIXEL_NEAR(frame.At(cell.x + 1, cell.y + 1), expected, std::string(cell.name) + " (corner)");
    }

    // Statistics of each frame match the hand counts.
    ExpectCounters(run.targetPass, Scene::ExpectedRenderTexturePass(), "render texture pass");
    ExpectCounters(run.mainPass, Scene::ExpectedMainPass(), "main pass");
    const SRendererStats usage = Scene::ExpectedMainPassUsage();
    EXPECT_EQ(run.mainUsage.texturesUsed, usage.texturesUsed);
    EXPECT_EQ(run.mainUsage.textureBytesUsed, usage.textureBytesUsed);
    EXPECT_EQ(run.mainUsage.vertexBuffersUsed, usage.vertexBuffersUsed);
    EXPECT_EQ(run.mainUsage.vertexBufferBytesUsed, usage.vertexBufferBytesUsed);
    EXPECT_EQ(run.mainUsage.indexBuffersUsed, usage.indexBuffersUsed);
    EXPECT_EQ(run.mainUsage.indexBufferBytesUsed, usage.indexBufferBytesUsed);
}

// The same program on the null device: the same books and counts, no pixels.
TEST_F(RendererConformanceTest, TheNullDeviceKeepsTheSameBooksAndDrawsNothing)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const SceneRun device = RunScene(*m_renderer);
    ASSERT_TRUE(device.ok);
    m_renderer->Shutdown();

    cNullRenderer null;
    ASSERT_TRUE(null.Init(nullptr, Scene::kWidth, Scene::kHeight));
    const SceneRun books = RunScene(null);
    ASSERT_TRUE(books.ok);
    EXPECT_TRUE(books.frame.bytes.empty()) << "the null device read pixels back";

    const Scene::Books expected = Scene::ExpectedCreated();
    for (const SceneRun* run : {&device, &books})
    {
        SCOPED_TRACE(run == &device ? "Direct3D 9" : "null");
        EXPECT_EQ(run->created.vertexBuffers, expected.vertexBuffers);
        EXPECT_EQ(run->created.indexBuffers, expected.indexBuffers);
        EXPECT_EQ(run->created.textures, expected.textures);
        EXPECT_EQ(run->created.renderTextures, expected.renderTextures);
        EXPECT_EQ(run->created.vertexDefs, expected.vertexDefs);
        EXPECT_EQ(run->created.vertexBufferBytes, expected.vertexBufferBytes);
        EXPECT_EQ(run->created.indexBufferBytes, expected.indexBufferBytes);
        EXPECT_EQ(run->created.textureBytes, expected.textureBytes);
        ExpectCounters(run->targetPass, Scene::ExpectedRenderTexturePass(), "render texture pass");
        ExpectCounters(run->mainPass, Scene::ExpectedMainPass(), "main pass");
        EXPECT_EQ(run->mainUsage.textureBytesUsed, Scene::ExpectedMainPassUsage().textureBytesUsed);
    }
    null.Shutdown();
}

// A device that takes only power-of-two sizes: a 100x60 texture, from pixels
// or from a picture file, becomes 128x64 with the picture in its top left; the
// picture path counts the picture's bytes, the pixel path its rows at the
// padded height. Padding is no failure: nothing is logged.
TEST_F(RendererConformanceTest, APowerOfTwoDevicePadsA100x60Texture)
{
    D3d9::TestControl::SetPowerOfTwoOnly(true);
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    ASSERT_FALSE(m_renderer->SupportsNonPow2Textures());

    Tarvo::Test::TempDir dir;
    const auto fileSystem = Tarvo::Test::MakeFileSystem((dir.Path() / "Game").string());
    std::filesystem::create_directories(dir.Path() / "Game");
    const auto pixel = [](int x, int y) -> uint32_t { return (uint32_t(x) << 24) | (uint32_t(y) << 16) | 0x80FF; };
    Tarvo::Test::WriteBytes(dir.Path() / "Game" / "picture.png", Tarvo::Test::EncodePng(100, 60, pixel));
    fileSystem->RefreshFileMap(nullptr);
    auto gfxFiles = std::make_shared<CGfxFileSystem>([fileSystem] { return fileSystem; });
    CGfxFileSystem::SetInstance(gfxFiles);

    std::vector<uint32_t> pixels(100 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            pixels[size_t(y) * 100 + size_t(x)] = 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8);

    Tarvo::Test::LogCapture log;
    const uint32_t bytesBefore = m_renderer->GetStats().liveTextureBytes;
    const std::shared_ptr<ITexture> fromPixels = m_renderer->CreateTexture(100, 60, pixels.data());
    const std::shared_ptr<ITexture> fromFile = m_renderer->GetTexture("picture.png");
    ASSERT_NE(fromPixels, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(log.Count("Renderer:"), 0u) << "padding logged something";

    for (const auto& texture : {fromPixels, fromFile})
    {
        EXPECT_EQ(texture->GetWidth(), 128);
        EXPECT_EQ(texture->GetHeight(), 64);
    }
    EXPECT_EQ(fromPixels->GetMemorySize(), 100 * 4 * 64);
    EXPECT_EQ(fromFile->GetMemorySize(), 100 * 60 * 4);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes - bytesBefore, uint32_t(100 * 4 * 64 + 100 * 60 * 4));

    // The pictures sit in the top left of the level.
    uint16_t pitch = 0;
    const auto* bits = static_cast<const uint8_t*>(fromPixels->Lock(pitch));
    ASSERT_NE(bits, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 59}, {99, 59}, {37, 21}})
    {
        uint32_t texel = 0;
        std::memcpy(&texel, bits + size_t(y) * pitch + size_t(x) * 4, 4);
        EXPECT_EQ(texel, pixels[size_t(y) * 100 + size_t(x)]) << x << "," << y;
    }
    fromPixels->Unlock();
    bits = static_cast<const uint8_t*>(fromFile->Lock(pitch));
    ASSERT_NE(bits, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 59}, {99, 59}, {37, 21}})
    {
        // Blue, green, red, alpha in memory.
        const uint8_t* texel = bits + size_t(y) * pitch + size_t(x) * 4;
        EXPECT_EQ(texel[2], uint8_t(x)) << x << "," << y;
        EXPECT_EQ(texel[1], uint8_t(y)) << x << "," << y;
        EXPECT_EQ(texel[0], 0x80) << x << "," << y;
        EXPECT_EQ(texel[3], 0xFF) << x << "," << y;
    }
    fromFile->Unlock();

    // A render texture of that size is padded the same way.
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(100, 60, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 128);
    EXPECT_EQ(target->GetHeight(), 64);
    CGfxFileSystem::SetInstance(nullptr);
}

// A render texture is sampled the way it was drawn: its row 0 at the top of
// the picture (no flip), both when drawn into the window and when read back.
TEST_F(RendererConformanceTest, ARenderTextureIsSampledWithoutAFlip)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    IRenderer& r = *m_renderer;
    const std::shared_ptr<IRenderTarget> target = r.CreateRenderTexture(16, 16, "unflipped");
    const std::shared_ptr<IVertexBuffer> quads = r.CreateVertexBuffer(VertexFormat::PosColorTex, 12);
    ASSERT_TRUE(target && quads);
    struct Vertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    // Two triangles per quad: red over the target's top half, then the target
    // at (100, 20) in the window.
    const auto quad = [](float x0, float y0, float x1, float y1, uint32_t diffuse, Vertex* out)
    {
        const Vertex corners[4] = {{x0, y0, 0.5f, diffuse, 0.0f, 0.0f},
                                   {x1, y0, 0.5f, diffuse, 1.0f, 0.0f},
                                   {x0, y1, 0.5f, diffuse, 0.0f, 1.0f},
                                   {x1, y1, 0.5f, diffuse, 1.0f, 1.0f}};
        const int order[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < 6; ++i)
            out[i] = corners[order[i]];
    };
    Vertex vertices[12];
    quad(0.0f, 0.0f, 16.0f, 8.0f, 0xFFFF0000, vertices);
    quad(100.0f, 20.0f, 116.0f, 36.0f, 0xFFFFFFFF, vertices + 6);
    ASSERT_TRUE(quads->Write(0, 12, vertices));
    r.SetHalfPixelOffset(true);
    r.SetViewTransform(matrix4());
    r.SetVertexBuffer(quads);

    r.SetRenderTarget(target);
    ASSERT_TRUE(r.BeginScene());
    r.SetViewport(0, 0, 16, 16);
    r.SetProjTransform(Scene::Ortho(16, 16));
    r.SetClearColor(color(0.0f, 0.0f, 1.0f, 1.0f));
    r.Clear(true, false);
    r.SetColorOp(0, StageOp::SelectArg2);
    r.SetAlphaOp(0, StageOp::SelectArg2);
    r.Render(PrimitiveType::TriangleList, 0, 2);
    ASSERT_TRUE(r.EndScene());
    const Frame texture = ReadBack(*target);
    ASSERT_FALSE(texture.bytes.empty());
    EXPECT_PIXEL_NEAR(texture.At(3, 1), Ref::FromArgb(0xFFFF0000), "target row 1");
    EXPECT_PIXEL_NEAR(texture.At(3, 14), Ref::FromArgb(0xFF0000FF), "target row 14");

    r.SetRenderTarget(nullptr);
    ASSERT_TRUE(r.BeginScene());
    r.SetViewport(0, 0, Scene::kWidth, Scene::kHeight);
    r.SetProjTransform(Scene::Ortho(Scene::kWidth, Scene::kHeight));
    r.SetClearColor(color(0.0f, 0.0f, 0.0f, 1.0f));
    r.Clear(true, false);
    r.SetColorOp(0, StageOp::Modulate);
    r.SetAlphaOp(0, StageOp::Modulate);
    r.SetTexture(0, target->GetTexture());
    r.Render(PrimitiveType::TriangleList, 6, 2);
    const Frame window = ReadBack(*r.GetDefaultRenderTarget());
    ASSERT_TRUE(r.EndScene());
    ASSERT_FALSE(window.bytes.empty());
    EXPECT_PIXEL_NEAR(window.At(104, 22), Ref::FromArgb(0xFFFF0000), "top of the drawn target");
    EXPECT_PIXEL_NEAR(window.At(104, 33), Ref::FromArgb(0xFF0000FF), "bottom of the drawn target");
    r.SetTexture(0, nullptr);
}
