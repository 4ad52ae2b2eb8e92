#pragma once
// Shared set-up of the device-layer tests: a null renderer initialised at the
// conformance scene's size, the renderer's file access over a temporary data
// folder, and image files written by an encoder independent of the code under
// test (stb_image_write).
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The null renderer with its protected books opened for inspection.
class InspectableNullRenderer : public cNullRenderer
{
public:
    void SetNonPow2(bool supported) { m_supportsNonPow2 = supported; }
    void SetMaxTextureSize(int side) { m_maxTextureSize = side; }
    // The fixtures' textures that keep pixels decode what they load.
    void SetDecodesPlainImages(bool decodes) { m_decodesPlainImages = decodes; }
    bool DecodesPlainImages() const override { return m_decodesPlainImages; }
    bool StatesDirty() const { return m_statesDirty; }
    bool TransformsDirty() const { return m_transformsDirty; }
    const SRenderState& Applied() const { return m_applied; }
    int Flush() { return FlushPendingState(nullptr); }

private:
    bool m_decodesPlainImages = false;
};

// PNG bytes of an image whose pixel (x, y) is RGBA pixel(x, y).
std::vector<uint8_t> EncodePng(int width, int height, uint32_t (*pixel)(int x, int y));
// A PNG of uniform grey.
std::vector<uint8_t> EncodeGreyPng(int width, int height);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

class RendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "Game");
        m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(m_fileSystem, nullptr);
        auto fileSystem = m_fileSystem;
        m_gfxFileSystem = std::make_shared<CGfxFileSystem>([fileSystem] { return fileSystem; });
        CGfxFileSystem::SetInstance(m_gfxFileSystem);
        m_renderer = std::make_shared<InspectableNullRenderer>();
        ASSERT_TRUE(m_renderer->Init(nullptr, 320, 240));
    }
    void TearDown() override
    {
        m_renderer.reset();
        m_gfxFileSystem.reset();
        m_fileSystem.reset();
    }
    // Writes a data file and rescans the file system so that it is found.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes);

    TempDir m_dir;
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<CGfxFileSystem> m_gfxFileSystem;
    std::shared_ptr<InspectableNullRenderer> m_renderer;
};
} // namespace Tarvo::Test
