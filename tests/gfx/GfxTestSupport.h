#pragma once
// Shared pieces of the front-end tests: a core whose file system maps a
// temporary "Game" folder and counts the files it opens, a renderer on the
// null device, a textured quad drawable that records what it does, and the
// host that hands a renderer a test window at the back-buffer size.
#include "core/Kelm.h"
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "kernel/HostInterface.h"
#include "render/IRenderer.h"
#include "support/FileSystem.h"
#include "support/RendererWindowHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Records the sections the renderer's profiler hook hears opened ("+name")
// and closed ("-name"), in order.
struct SRecordingProfilerHook : IGfxProfilerHook
{
    void BeginSection(const char* name) override { events.push_back(std::string("+") + name); }
    void EndSection(const char* name) override { events.push_back(std::string("-") + name); }
    std::vector<std::string> events;
};

// Counts the files opened through the engine's file system, by name.
class CountingFileSystem final : public CFileSystem
{
public:
    std::shared_ptr<IStreamReader> ReadStreamEx(const std::string& name, bool inMemory) override
    {
        ++opens[name];
        return CFileSystem::ReadStreamEx(name, inMemory);
    }
    std::map<std::string, int> opens;
};

// A PNG of one colour (bytes red, green, blue, alpha).
std::vector<unsigned char> SolidPng(int width, int height, uint32_t rgba = 0xFF8040C0u);

// A core over a temporary game folder and a renderer on the null device.
class FrontEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "Game");
        ASSERT_NE(CKelm::CreateCore(), nullptr);
    }
    void TearDown() override
    {
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    void Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(m_dir / ("Game/" + name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Mounts the folder (what was written so far) and makes the renderer.
    CGfxRenderer& Start()
    {
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", m_dir / "Game");
        m_files = std::make_shared<CountingFileSystem>();
        m_files->SetServices({config, nullptr, nullptr});
        EXPECT_TRUE(m_files->Initialize(false, false));
        CKelm::GetServiceSlots().fileSystem = m_files;
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
        EXPECT_NE(m_renderer, nullptr);
        return *m_renderer;
    }
    int Opens(const std::string& name) const
    {
        const auto found = m_files->opens.find(name);
        return found == m_files->opens.end() ? 0 : found->second;
    }
    IRenderer& Device() { return *m_renderer->GetDeviceRenderer(); }

    TempDir m_dir;
    std::shared_ptr<CountingFileSystem> m_files;
    std::shared_ptr<CGfxRenderer> m_renderer;
};

// A textured quad of six vertices (format 21) in the vertex pool, drawn with
// its image; it records its rebuilds and draws.
class TestQuad final : public CGfxObject2D
{
public:
    explicit TestQuad(std::string texture = std::string(), std::vector<TestQuad*>* drawLog = nullptr)
        : m_texture(std::move(texture)), m_drawLog(drawLog)
    {
    }

    bool OnLoadResources() override
    {
        CGfxObject2D::OnLoadResources();
        m_range.Alloc(VertexFormat::PosColorTex, 6);
        if (!m_texture.empty())
            if (const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
                m_image = renderer->GetImage(m_texture);
        return true;
    }
    bool OnUnloadResources() override
    {
        CGfxObject2D::OnUnloadResources();
        m_range.Free();
        m_image.reset();
        return true;
    }
    void ReleaseDeviceResources() override { m_range.Free(); }
    void RestoreDeviceResources() override { m_range.Alloc(VertexFormat::PosColorTex, 6); }
    bool ReloadBuffers() override
    {
        m_range.SetDirty();
        return true;
    }

    bool PreRender(const std::shared_ptr<IRenderer>& device) override
    {
        CGfxObject2D::PreRender(device);
        if (!m_range.IsAllocated() || !m_range.IsDirty())
            return true;
        struct Vertex
        {
            float x, y, z;
            uint32_t argb;
            float u, v;
        };
        const uint32_t argb = ToARGB(GetColor());
        const Vertex quad[6] = {{0, 0, 0, argb, 0, 0}, {1, 0, 0, argb, 1, 0}, {0, 1, 0, argb, 0, 1},
                                {1, 0, 0, argb, 1, 0}, {1, 1, 0, argb, 1, 1}, {0, 1, 0, argb, 0, 1}};
        m_range.Write(0, 6, quad);
        m_range.ClearDirty();
        ++rebuilds;
        return true;
    }
    bool Render(const std::shared_ptr<IRenderer>& device) override
    {
        if (!device || !m_range.IsAllocated())
            return false;
        if (m_range.IsDirty())
            ++drawsWithStaleData;
        if (device->IsLayerDarkeningEnabled())
            ++drawsDarkened;
        ++draws;
        if (m_drawLog != nullptr)
            m_drawLog->push_back(this);
        const int src = device->GetSrcBlend();
        const int dst = device->GetDstBlend();
        device->SetWorldTransform(*GetGlobalTransform());
        ApplyBlendMode(*device, GetBlendMode(), GetColor());
        device->SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
        device->SetVertexBuffer(m_range.GetBuffer());
        device->Render(PrimitiveType::TriangleList, m_range.GetStart(), 2);
        device->SetSrcBlend(src);
        device->SetDstBlend(dst);
        return true;
    }

    void MarkDirty() { m_range.SetDirty(); }
    const SGfxVertexRange& Range() const { return m_range; }

    int rebuilds = 0;
    int draws = 0;
    int drawsWithStaleData = 0;
    int drawsDarkened = 0;

private:
    std::string m_texture;
    std::vector<TestQuad*>* m_drawLog;
    SGfxVertexRange m_range;
    std::shared_ptr<CGfxImage> m_image;
};
} // namespace Tarvo::Test
