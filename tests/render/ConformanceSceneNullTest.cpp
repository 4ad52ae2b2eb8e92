// The conformance scene on the null back end: it draws nothing, and its books
// (resources, bytes, per-frame usage, draw calls, primitives, state changes)
// match the scene's hand counts.
#include "ConformanceScene.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using ConformanceSceneNullTest = RendererTest;

// The pass label is streamed into each check because both frames share this helper, so a failure
// names the frame it came from. EXPECT rather than ASSERT lets one run report every counter that
// differs.
void ExpectCounters(const SFrameCounters& actual, const SFrameCounters& expected, const char* pass)
{
    EXPECT_EQ(actual.drawCalls, expected.drawCalls) << pass;
    EXPECT_EQ(actual.primitives, expected.primitives) << pass;
    EXPECT_EQ(actual.stateChanges, expected.stateChanges) << pass;
    EXPECT_EQ(actual.clears, expected.clears) << pass;
}
} // namespace

TEST_F(ConformanceSceneNullTest, BooksAndCountersMatchTheHandCounts)
{
    IRenderer& renderer = *m_renderer;
    // Baseline for the differences below and for the final comparison, so anything the renderer
    // already holds cancels out.
    const auto before = ConformanceScene::ReadBooks(renderer);
    ConformanceScene scene(renderer);
    // Stops here on failure, since DrawMainPass dereferences the render texture that Create makes.
    ASSERT_TRUE(scene.Create());

    const auto after = ConformanceScene::ReadBooks(renderer);
    const auto expected = ConformanceScene::ExpectedCreated();
    EXPECT_EQ(after.vertexBuffers - before.vertexBuffers, expected.vertexBuffers);
    EXPECT_EQ(after.indexBuffers - before.indexBuffers, expected.indexBuffers);
    EXPECT_EQ(after.textures - before.textures, expected.textures);
    EXPECT_EQ(after.renderTextures - before.renderTextures, expected.renderTextures);
    EXPECT_EQ(after.vertexDefs - before.vertexDefs, expected.vertexDefs);
    EXPECT_EQ(after.vertexBufferBytes - before.vertexBufferBytes, expected.vertexBufferBytes);
    EXPECT_EQ(after.indexBufferBytes - before.indexBufferBytes, expected.indexBufferBytes);
    // 3 textures of 64 bytes plus 64 * 64 * 4 for the render texture: 16576.
    EXPECT_EQ(after.textureBytes - before.textureBytes, expected.textureBytes);

    ASSERT_TRUE(scene.DrawRenderTexturePass());
    // Compared before the next frame: the main pass expects 53 state changes on its own, not 8 +
    // 53.
    ExpectCounters(renderer.GetFrameCounters(), ConformanceScene::ExpectedRenderTexturePass(), "target pass");
    // This pass binds no texture and draws from the quad buffer alone; the triangle's buffer is
    // first drawn in the main pass.
    EXPECT_EQ(renderer.GetStats().texturesUsed, 0u);
    EXPECT_EQ(renderer.GetStats().vertexBuffersUsed, 1u);

    bool readBack = false;
    ASSERT_TRUE(scene.DrawMainPass([&] { readBack = true; }));
    EXPECT_TRUE(readBack);
    // Holds only after the target pass: the triangle's 3 state changes rely on the stage
    // operations that pass left applied.
    ExpectCounters(renderer.GetFrameCounters(), ConformanceScene::ExpectedMainPass(), "main pass");
    const SRendererStats& stats = renderer.GetStats();
    const SRendererStats usage = ConformanceScene::ExpectedMainPassUsage();
    EXPECT_EQ(stats.texturesUsed, usage.texturesUsed);
    // Mask and Second are drawn on both stages but count once, so the sum is again 16576.
    EXPECT_EQ(stats.textureBytesUsed, usage.textureBytesUsed);
    EXPECT_EQ(stats.vertexBuffersUsed, usage.vertexBuffersUsed);
    EXPECT_EQ(stats.vertexBufferBytesUsed, usage.vertexBufferBytesUsed);
    EXPECT_EQ(stats.indexBuffersUsed, usage.indexBuffersUsed);
    EXPECT_EQ(stats.indexBufferBytesUsed, usage.indexBufferBytesUsed);

    // Nothing is drawn: the window reads nothing back.
    std::vector<uint8_t> pixels(ConformanceScene::kWidth * ConformanceScene::kHeight * 4);
    // The buffer holds the full 320 * 240 * 4 = 307200 bytes, so a short buffer cannot be the
    // reason for false.
    EXPECT_FALSE(renderer.GetDefaultRenderTarget()->ReadPixels(pixels.data(), uint32_t(pixels.size())));

    // The scene gone, the books are back where they were.
    scene.Destroy();
    // The scene object is still in scope, so these figures depend on Destroy unbinding and
    // releasing, not on the destructor.
    const auto end = ConformanceScene::ReadBooks(renderer);
    EXPECT_EQ(end.vertexBuffers, before.vertexBuffers);
    EXPECT_EQ(end.indexBuffers, before.indexBuffers);
    EXPECT_EQ(end.textures, before.textures);
    EXPECT_EQ(end.textureBytes, before.textureBytes);
    EXPECT_EQ(end.renderTextures, before.renderTextures);
}
