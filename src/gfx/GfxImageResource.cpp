#include "gfx/GfxImageResource.h"

#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/PlainImage.h"
#include "render/RendererCommon.h"
#include "render/textures/PvrReader.h"
#include "render/textures/Ttex.h"
#include "resources/KelmAtlasManager.h"
#include "values/TextUtils.h"

#include <cctype>

namespace Tarvo
{
namespace
{
CGfxImage::AtlasLookup& AtlasLookupFunction()
{
    static CGfxImage::AtlasLookup lookup;
    return lookup;
}

// The renderer's atlas manager's entry for an image, when the build packed it
// into an atlas (the default when no lookup function is installed).
bool LookUpAtlasManager(const std::string& name, SGfxAtlasEntry& entry)
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    const std::shared_ptr<IKelmAtlasManager> atlases = renderer ? renderer->GetAtlasManager() : nullptr;
    if (!atlases)
        return false;
    std::string key = name;
    Util::ToLowerAscii(key);
    SAtlasRect rect;
    bool flipped = false;
    int32_t width = 0, height = 0, uniWidth = 0, uniHeight = 0;
    if (!atlases->GetEntry(key, entry.textureFile, rect, flipped, width, height, uniWidth, uniHeight) ||
        width <= 0 || height <= 0)
        return false;
    entry.left = rect.left;
    entry.top = rect.top;
    entry.right = rect.right;
    entry.bottom = rect.bottom;
    entry.rotated = flipped;
    entry.width = uint32_t(width);
    entry.height = uint32_t(height);
    entry.sourceWidth = uint32_t(uniWidth > 0 ? uniWidth : width);
    entry.sourceHeight = uint32_t(uniHeight > 0 ? uniHeight : height);
    return true;
}

struct SProbes
{
    CGfxImage::SizeProbe ttex;
    CGfxImage::SizeProbe pvr;
    CGfxImage::SizeProbe pkm;
};

// The texture-container readers of the device layer, when the build has them.
SProbes DefaultProbes()
{
    SProbes made;
    made.ttex = [](const std::shared_ptr<CGfxStream>& s, int* w, int* h) { return ProbeTtexSize(s, w, h); };
    made.pvr = [](const std::shared_ptr<CGfxStream>& s, int* w, int* h) { return ProbePvrSize(s, w, h); };
    made.pkm = [](const std::shared_ptr<CGfxStream>& s, int* w, int* h) { return ProbePkmSize(s, w, h); };
    return made;
}

SProbes& Probes()
{
    static SProbes probes = DefaultProbes();
    return probes;
}

bool FileExists(const std::string& name)
{
    const std::shared_ptr<CGfxFileSystem> files = CGfxFileSystem::GetInstance();
    return files && files->FileExists(name);
}

using GfxInternal::Device;

// A side divided by a texture side; 1 for a texture without size (never NaN).
float Fraction(uint32_t side, uint32_t textureSide)
{
    return textureSide == 0 ? 1.0f : float(side) / float(textureSide);
}

std::string LowerAscii(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
} // namespace

void CGfxImage::PrefetchTextures(const std::vector<std::string>& imageNames)
{
    cRendererCommon* const device = GetCurrentRenderer();
    if (device == nullptr)
        return;
    std::vector<std::string> files;
    files.reserve(imageNames.size());
    for (const std::string& name : imageNames)
    {
        if (name.empty())
            continue;
        SGfxAtlasEntry entry;
        if (AtlasLookupFunction() ? AtlasLookupFunction()(name, entry) : LookUpAtlasManager(name, entry))
            files.push_back(entry.textureFile);
        else
            files.push_back(name);
    }
    device->PrefetchPlainImages(files);
}

void CGfxImage::ClearPrefetchedTextures()
{
    if (cRendererCommon* const device = GetCurrentRenderer())
        device->ClearPrefetchedImages();
}

IGfxImage::~IGfxImage() = default;
CGfxImage::~CGfxImage() = default;

bool CGfxImage::Init(const std::string& name)
{
    if (name.empty())
        return false;
    m_textureFile = name;

    SGfxAtlasEntry entry;
    if (AtlasLookupFunction() ? AtlasLookupFunction()(name, entry) : LookUpAtlasManager(name, entry))
    {
        m_textureFile = entry.textureFile;
        m_left = entry.left;
        m_top = entry.top;
        m_right = entry.right;
        m_bottom = entry.bottom;
        m_rotated = entry.rotated;
        m_sourceWidth = entry.sourceWidth;
        m_sourceHeight = entry.sourceHeight;
        m_width = entry.width;
        m_height = entry.height;
        m_atlas = true;
        m_alphaMask = FileExists(GetAlphaMaskName());
        return true;
    }

    if (!FileExists(name))
    {
        TARVO_RENDERER_LOG(3, "File '%s' does not exists!", name.c_str());
        return false;
    }
    m_atlas = false;
    m_width = m_height = m_sourceWidth = m_sourceHeight = 0;

    std::string reason;
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, true);
    if (stream && stream->IsValid())
    {
        const SProbes& probes = Probes();
        int width = 0;
        int height = 0;
        const auto probe = [&](const SizeProbe& function)
        {
            if (!function)
                return false;
            stream->Seek(0);
            width = height = 0;
            return function(stream, &width, &height) && width > 0 && height > 0;
        };
        const auto take = [&]
        {
            m_width = m_sourceWidth = uint32_t(width);
            m_height = m_sourceHeight = uint32_t(height);
        };
        if (probe(probes.ttex))
        {
            take();
            m_alphaMask = FileExists(GetAlphaMaskName());
        }
        else if (probe(probes.pvr))
            take();
        else if (probe(probes.pkm))
        {
            take();
            m_alphaMask = FileExists(GetAlphaMaskName());
        }
        else if (stream->GetData() != nullptr &&
                 ReadPlainImageSize(stream->GetData(), stream->GetSize(), width, height) && width > 0 &&
                 height > 0)
            take();
        else
            reason = "unknown image format";
    }

    if (m_sourceWidth != 0 && m_sourceHeight != 0)
        return true;
    if (!reason.empty())
        TARVO_RENDERER_LOG(3, "Error loading image descriptor for %s with error: %s", name.c_str(),
                           reason.c_str());
    else
        TARVO_RENDERER_LOG(3, "Error loading image descriptor for %s", name.c_str());
    return false;
}

void CGfxImage::Release()
{
    m_texture.reset();
    m_alphaTexture.reset();
}

void CGfxImage::OnCapture()
{
    if (m_pinned || m_textureFile.empty())
        return;
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return;
    m_texture = device->GetTexture(m_textureFile);
    if (!m_texture)
    {
        if (m_atlas)
            TARVO_RENDERER_LOG(3, "Error loading image from atlas %s", m_textureFile.c_str());
        else
            TARVO_RENDERER_LOG(3, "Error loading %s", m_textureFile.c_str());
        return;
    }
    if (m_alphaMask)
        m_alphaTexture = device->GetTexture(GetAlphaMaskName());
    if (!m_atlas)
    {
        m_left = m_top = 0.0f;
        m_right = Fraction(m_sourceWidth, m_texture->GetWidth());
        m_bottom = Fraction(m_sourceHeight, m_texture->GetHeight());
    }
}

void CGfxImage::OnRelease()
{
    if (m_pinned)
        return;
    m_texture.reset();
    m_alphaTexture.reset();
}

vec2 CGfxImage::MapUV(const vec2& point) const
{
    const float width = m_right - m_left;
    const float height = m_bottom - m_top;
    if (m_rotated)
        return vec2(m_left + (1.0f - point.y) * width, m_top + height * point.x);
    return vec2(m_left + width * point.x, m_top + height * point.y);
}

std::shared_ptr<ITexture> CGfxImage::GetTexture() const
{
    if (m_texture)
        return m_texture;
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetNoTexture() : nullptr;
}

std::string CGfxImage::GetAlphaMaskName() const
{
    const size_t dot = m_textureFile.rfind('.');
    if (dot == std::string::npos)
        return m_textureFile + "_alpha";
    return m_textureFile.substr(0, dot) + "_alpha" + m_textureFile.substr(dot);
}

void CGfxImage::GetUVRect(float& left, float& top, float& right, float& bottom) const
{
    left = m_left;
    top = m_top;
    right = m_right;
    bottom = m_bottom;
}

bool CGfxImage::SetTexture(const std::shared_ptr<ITexture>& texture, uint32_t width, uint32_t height)
{
    m_width = m_sourceWidth = width;
    m_height = m_sourceHeight = height;
    if (!texture)
        return false;
    m_pinned = true;
    m_atlas = false;
    m_texture = texture;
    SetContent(true);
    m_left = m_top = 0.0f;
    m_right = Fraction(m_sourceWidth, texture->GetWidth());
    m_bottom = Fraction(m_sourceHeight, texture->GetHeight());
    return true;
}

bool CGfxImage::BindRenderTexture(CGfxRenderTexture& target)
{
    m_pinned = true;
    m_atlas = false;
    m_width = m_sourceWidth = target.GetWidth();
    m_height = m_sourceHeight = target.GetHeight();
    const std::shared_ptr<IRenderTarget> device = target.GetDeviceTarget();
    m_texture = device ? device->GetTexture() : nullptr;
    if (!m_texture)
        return false;
    SetContent(true);
    m_left = m_top = 0.0f;
    m_right = Fraction(m_sourceWidth, m_texture->GetWidth());
    m_bottom = Fraction(m_sourceHeight, m_texture->GetHeight());
    return true;
}

bool CGfxImage::UnbindRenderTexture()
{
    m_pinned = false;
    m_atlas = false;
    m_width = m_height = m_sourceWidth = m_sourceHeight = 0;
    m_texture.reset();
    SetContent(false);
    m_left = m_top = 0.0f;
    m_right = m_bottom = 1.0f;
    return true;
}

void CGfxImage::MapTexCoords(vec2* points, int count) const
{
    for (int i = 0; points != nullptr && i < count; ++i)
        points[i] = MapUV(points[i]);
}

void CGfxImage::SetAtlasLookup(AtlasLookup lookup)
{
    AtlasLookupFunction() = std::move(lookup);
}

void CGfxImage::SetContainerProbes(SizeProbe ttex, SizeProbe pvr, SizeProbe pkm)
{
    if (!ttex && !pvr && !pkm)
        Probes() = DefaultProbes();
    else
        Probes() = SProbes{std::move(ttex), std::move(pvr), std::move(pkm)};
}

std::shared_ptr<CGfxImage> CreateImageFromTexture(const std::shared_ptr<ITexture>& texture, uint32_t width,
                                                  uint32_t height)
{
    auto image = std::make_shared<CGfxImage>();
    image->SetSelf(image);
    if (!image->SetTexture(texture, width, height))
        return nullptr;
    return image;
}

std::shared_ptr<CGfxImage> CreateImageFromRenderTexture(CGfxRenderTexture& target)
{
    auto image = std::make_shared<CGfxImage>();
    image->SetSelf(image);
    if (!image->BindRenderTexture(target))
        return nullptr;
    return image;
}

// ---- Manager

CGfxImageManager::~CGfxImageManager() = default;

std::shared_ptr<CGfxImage> CGfxImageManager::Create(const std::string& name)
{
    auto image = std::make_shared<CGfxImage>();
    image->SetSelf(image);
    return image->Init(name) ? image : nullptr;
}

std::shared_ptr<CGfxImage> CGfxImageManager::CreateEmpty()
{
    auto image = std::make_shared<CGfxImage>();
    image->SetSelf(image);
    image->SetSlot(true);
    image->SetContent(false);
    return image;
}

bool CGfxImageManager::BindRenderTexture(CGfxRenderTexture& target)
{
    const std::string name = LowerAscii(target.GetName());
    std::shared_ptr<CGfxImage> image = Find(name);
    if (!image && !IsReservedName(name) && NamesImage(name))
        image = Get(name); // an ordinary image, which keeps its name
    if (!image)
    {
        // A render texture is no file: its slot is made without looking for
        // one, and without a "does not exists" error, which every render
        // texture of a clean run would log.
        image = CreateEmpty();
        Store(name, image);
    }
    if (!image->IsSlot() || image->HasContent())
        return false;
    return image->BindRenderTexture(target);
}

bool CGfxImageManager::IsReservedName(const std::string& name)
{
    return name.size() > 4 && name.compare(0, 2, "__") == 0 && name.compare(name.size() - 2, 2, "__") == 0;
}

bool CGfxImageManager::NamesImage(const std::string& name)
{
    SGfxAtlasEntry entry;
    if (AtlasLookupFunction() ? AtlasLookupFunction()(name, entry) : LookUpAtlasManager(name, entry))
        return true;
    return FileExists(name);
}

bool CGfxImageManager::UnbindRenderTexture(const std::string& name)
{
    const std::shared_ptr<CGfxImage> image = Find(LowerAscii(name));
    if (!image || !image->IsSlot() || !image->HasContent())
        return false;
    return image->UnbindRenderTexture();
}

bool CGfxImageManager::AssignImage(const std::string& name, const std::shared_ptr<CGfxImage>& image)
{
    const std::string lower = LowerAscii(name);
    std::shared_ptr<CGfxImage> slot = Find(lower);
    if (!slot)
    {
        slot = CreateEmpty();
        Store(lower, slot);
    }
    if (!image || !slot->IsSlot() || slot->HasContent())
        return false;
    return slot->SetTexture(image->GetTexture(), image->GetWidth(), image->GetHeight());
}
} // namespace Tarvo
