#include "gfx/GfxRenderer.h"

#include "core/Kelm.h"
#include "values/TextUtils.h" // StringLess
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "render/IRenderer.h"
#include "render/d3d9/RendererFactory.h"
#include "resources/ImageDecoders.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace Tarvo
{
namespace
{
// The render flag mask that every renderer shares.
std::atomic<uint32_t> g_renderFlags{0};

// Image headers sit at the start of the file; a JPEG may put large metadata
// blocks before its frame header, so a file that does not answer from its
// first bytes is read further, up to a limit.
constexpr uint32_t kHeaderProbeBytes = 64 * 1024;
constexpr uint32_t kMaxImageFileBytes = 64 * 1024 * 1024;

// The device's budget for released textures kept for reuse.
constexpr uint32_t kTextureCacheLimit = 0x3F00000;
// The main viewport's clear colour: opaque black.
constexpr color kMainViewportClearColor(0.0f, 0.0f, 0.0f, 1.0f);

// Reads up to count bytes from the start of the stream into bytes.
bool ReadPrefix(IStreamReader& reader, uint32_t count, std::vector<unsigned char>& bytes)
{
    reader.Seek(0);
    bytes.resize(count);
    uint32_t done = 0;
    while (done < count)
    {
        const int got = reader.Read(bytes.data() + done, count - done);
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    bytes.resize(done);
    return done == count;
}

// The pixel size from the image file's header; false when the bytes are not an
// image the decoder knows.
bool ReadImageSize(IStreamReader& reader, int& width, int& height)
{
    const uint32_t size = reader.GetSize();
    if (size == 0)
        return false;
    std::vector<unsigned char> bytes;
    const uint32_t probe = std::min(size, kHeaderProbeBytes);
    if (ReadPrefix(reader, probe, bytes) && ReadImageHeaderSize(bytes.data(), bytes.size(), width, height))
        return true;
    if (size <= probe)
        return false;
    if (size > kMaxImageFileBytes)
    {
        TARVO_LOG_ERROR(1, "Image file %s is too large (%u bytes) to read its size", reader.GetName().c_str(),
                        size);
        return false;
    }
    return ReadPrefix(reader, size, bytes) && ReadImageHeaderSize(bytes.data(), bytes.size(), width, height);
}
} // namespace

// An image of the null device: its name and its size in pixels.
class CGfxImage final : public IGfxImage
{
public:
    CGfxImage(std::string name, int width, int height) : m_name(std::move(name)), m_width(width), m_height(height)
    {
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    int m_width;
    int m_height;
};

namespace
{
class CGfxImage2D final : public IGfxImage2D
{
public:
    explicit CGfxImage2D(std::weak_ptr<CGfxRenderer> renderer) : m_renderer(std::move(renderer)) {}

    void SetImageName(const std::string& name) override
    {
        m_image.reset();
        if (name.empty())
            return;
        if (auto renderer = m_renderer.lock())
            m_image = renderer->GetOrLoadImage(name);
    }
    void Initialize() override
    {
        if (m_initialized)
            return;
        m_initialized = true;
    }
    float GetWidth() const override { return m_image ? float(m_image->GetWidth()) : 0.0f; }
    float GetHeight() const override { return m_image ? float(m_image->GetHeight()) : 0.0f; }

private:
    std::weak_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<CGfxImage> m_image;
    bool m_initialized = false;
};
} // namespace

struct CGfxRenderer::SImages
{
    std::map<std::string, std::shared_ptr<CGfxImage>, StringLess> byName;
};

IGfxImage::~IGfxImage() = default;
IGfxImage2D::~IGfxImage2D() = default;
IGfxRenderer::~IGfxRenderer() = default;

CGfxRenderer::CGfxRenderer() : m_images(std::make_unique<SImages>()) {}
CGfxRenderer::~CGfxRenderer() = default;

bool CGfxRenderer::Initialize(const std::weak_ptr<CGfxRenderer>& self, IHost* host, IKelm* core, int type)
{
    m_self = self;
    m_host = host;
    m_core = core;
    m_type = type;
    m_device = CreateDeviceRenderer(NormalizeRendererType(type));
    if (!m_device)
    {
        TARVO_LOG_ERROR(1, "RenderSystem failed to create!");
        return false;
    }
    if (InitLowLevelRenderer())
        return true;
    // The device could not start on this machine: the game runs on the null device.
    m_device = CreateDeviceRenderer(RendererType::Null);
    if (!m_device || !InitLowLevelRenderer())
    {
        TARVO_LOG_ERROR(1, "RenderSystem failed to init!");
        return false;
    }
    return true;
}

bool CGfxRenderer::InitLowLevelRenderer()
{
    if (!m_device)
        return false;
    const OsWinData window(m_host != nullptr ? m_host->GetWindowHandle() : nullptr);
    if (!m_device->Init(&window, kBackBufferWidth, kBackBufferHeight))
    {
        TARVO_LOG_ERROR(1, "RenderSystem failed to init!");
        m_device.reset();
        return false;
    }
    m_device->SetCacheLimit(kTextureCacheLimit);
    m_device->SetVSync(m_vsync);
    return true;
}

bool CGfxRenderer::Render()
{
    if (!m_device)
        return true;
    // The least frame: the main viewport over the whole window, cleared.
    const std::shared_ptr<IRenderTarget> window = m_device->GetDefaultRenderTarget();
    if (!window)
        return true;
    m_device->SetRenderTarget(window);
    if (!m_device->BeginScene())
        return true;
    m_device->SetClearColor(kMainViewportClearColor);
    m_device->SetViewport(0, 0, window->GetWidth(), window->GetHeight());
    m_device->Clear(true, true);
    m_device->EndScene();
    return true;
}

std::shared_ptr<CGfxImage> CGfxRenderer::GetOrLoadImage(const std::string& name)
{
    if (name.empty() || !m_images)
        return nullptr;
    const auto found = m_images->byName.find(name);
    if (found != m_images->byName.end())
        return found->second;

    IKelm* core = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> fileSystem = core ? core->GetFileSystem() : nullptr;
    if (!fileSystem)
        return nullptr;
    const std::shared_ptr<IStreamReader> reader = fileSystem->ReadStreamEx(name, false);
    if (!reader)
        return nullptr;
    int width = 0;
    int height = 0;
    if (!ReadImageSize(*reader, width, height))
    {
        TARVO_LOG_ERROR(1, "Failed to read the size of image %s", name.c_str());
        return nullptr;
    }
    auto image = std::make_shared<CGfxImage>(name, width, height);
    m_images->byName.emplace(name, image);
    return image;
}

void CGfxRenderer::FreeUnreferenced(bool flushCache)
{
    // Setting the budget to 0 evicts every cached texture.
    if (m_device && flushCache)
    {
        const uint32_t limit = m_device->GetCacheLimit();
        m_device->SetCacheLimit(0);
        m_device->SetCacheLimit(limit);
    }
}

void CGfxRenderer::SetRenderFlags(uint32_t mask, bool set)
{
    if (set)
        g_renderFlags.fetch_or(mask);
    else
        g_renderFlags.fetch_and(~mask);
}

uint32_t CGfxRenderer::GetRenderFlags()
{
    return g_renderFlags.load();
}

void CGfxRenderer::Finalize()
{
    TARVO_LOG_INFO(1, "Destroying Renderer internals...");
    m_images.reset();
    TARVO_LOG_INFO(1, "Shutting down RenderSystem...");
    if (m_device)
        m_device->Shutdown();
    TARVO_LOG_INFO(1, "...OK");
    TARVO_LOG_INFO(1, "Destroying RenderSystem...");
    m_device.reset();
    TARVO_LOG_INFO(1, "...OK");
    m_self.reset();
}

std::shared_ptr<IGfxImage> CGfxRenderer::FindImage(const std::string& name)
{
    if (!m_images)
        return nullptr;
    const auto found = m_images->byName.find(name);
    return found == m_images->byName.end() ? nullptr : found->second;
}

std::shared_ptr<IGfxImage2D> CGfxRenderer::CreateImage2D()
{
    return std::make_shared<CGfxImage2D>(m_self);
}

std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, IKelm* core, int type)
{
    auto renderer = std::make_shared<CGfxRenderer>();
    if (!renderer->Initialize(renderer, host, core, type))
        return nullptr;
    return renderer;
}
} // namespace Tarvo
