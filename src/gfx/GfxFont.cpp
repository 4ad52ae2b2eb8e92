#include "gfx/GfxFont.h"

#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"

namespace Tarvo
{
IGfxFont::~IGfxFont() = default;

CGfxFont::CGfxFont(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance, const SFontDesc& desc)
    : m_instance(instance), m_name(name)
{
    ApplyDesc(desc);
}

CGfxFont::~CGfxFont()
{
    m_textureHandle.reset();
}

void CGfxFont::ApplyDesc(const SFontDesc& desc)
{
    if (m_instance)
        m_metrics = SGfxFontMetrics::Compute(desc, *m_instance);
    m_hasShadow = desc.hasShadow;
    m_shadowOffset = desc.shadowOffset;
    m_shadowColor = desc.shadowColor;
}

void CGfxFont::OnCapture()
{
    std::shared_ptr<CGfxFontManager> manager = m_manager.lock();
    if (m_instance)
        m_textureHandle = m_instance->GetTextureHandle(manager ? manager->GetDevice() : nullptr);
}

void CGfxFont::OnRelease()
{
    m_textureHandle.reset();
}

void CGfxFont::OnRefresh()
{
    if (HasDescriptionChanged())
        Rebuild();
}

void CGfxFont::GetAdvances(const std::string& text, uint32_t count, float* positions, float* advances)
{
    if (m_instance)
        GetTextAdvances(*m_instance, m_metrics.scale, text, count, positions, advances);
}

float CGfxFont::MeasureText(const std::string& text, float* top, float* bottom)
{
    return MeasureChars(CountUtf8(text), text, top, bottom);
}

float CGfxFont::MeasureSpacedText(const std::string& text, float spaceWidth, float* top, float* bottom)
{
    if (!m_instance)
        return MeasureChars(0, text, top, bottom);
    return MeasureTextChars(*m_instance, m_metrics.scale, UINT32_MAX, text, top, bottom, spaceWidth);
}

float CGfxFont::MeasureChars(uint32_t count, const std::string& text, float* top, float* bottom)
{
    if (!m_instance)
    {
        if (top)
            *top = 0.0f;
        if (bottom)
            *bottom = 0.0f;
        return 0.0f;
    }
    return MeasureTextChars(*m_instance, m_metrics.scale, count, text, top, bottom);
}

bool CGfxFont::Rebuild()
{
    m_textureHandle.reset();
    std::shared_ptr<CGfxFontManager> manager = m_manager.lock();
    if (!manager)
        return false;
    if (m_instance)
        manager->ReleaseInstance(m_instance->GetKey());
    UpdateMetrics();
    std::shared_ptr<CGfxFont> fresh = manager->Create(m_name);
    if (!fresh || !fresh->m_instance)
        return false;
    m_instance = fresh->m_instance;
    m_textureHandle = m_instance->GetTextureHandle(manager->GetDevice());
    UpdateMetrics();
    return true;
}

void CGfxFont::UpdateMetrics()
{
    std::shared_ptr<CGfxFontManager> manager = m_manager.lock();
    SFontDesc desc;
    if (manager && manager->GetDesc(m_name, desc))
        ApplyDesc(desc);
}

bool CGfxFont::HasDescriptionChanged()
{
    std::shared_ptr<CGfxFontManager> manager = m_manager.lock();
    SFontDesc desc;
    if (!manager || !manager->GetDesc(m_name, desc))
        return false;
    // A prepared instance's source is its texture, not the font file: its
    // key (file and generation size) tells whether the file changed.
    bool sourceChanged = false;
    if (m_instance)
        sourceChanged = m_instance->IsFixed() ? CFontRegistry::MakeFontKey(desc) != m_instance->GetKey()
                                              : desc.source != m_instance->GetSource();
    return desc.size != m_metrics.size || desc.genSize != m_metrics.genSize || sourceChanged ||
           desc.shadowColor.r != m_shadowColor.r || desc.shadowColor.g != m_shadowColor.g ||
           desc.shadowColor.b != m_shadowColor.b || desc.shadowColor.a != m_shadowColor.a ||
           desc.shadowOffset.x != m_shadowOffset.x || desc.shadowOffset.y != m_shadowOffset.y;
}

const SGlyph& CGfxFont::GetGlyph(uint32_t code) const
{
    return m_instance->GetGlyph(code);
}

std::shared_ptr<ITexture> CGfxFont::GetPageTexture(size_t page) const
{
    if (m_instance && page < m_instance->GetPageCount())
        return m_instance->GetPageTexture(page);
    std::shared_ptr<CGfxFontManager> manager = m_manager.lock();
    return manager ? manager->GetNoTexture() : nullptr;
}

uint32_t CGfxFont::GetShadowColorARGB(const color& tint) const
{
    color shadow = m_shadowColor;
    shadow.a *= tint.a;
    return ToARGB(shadow);
}

std::shared_ptr<CGfxFont> CreateGfxFont(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance,
                                        const SFontDesc& desc)
{
    auto font = std::make_shared<CGfxFont>(name, instance, desc);
    font->SetSelf(font);
    return font;
}

namespace
{
CGfxFontManager::SSources RendererSources()
{
    CGfxFontManager::SSources sources;
    sources.getDesc = [](const std::string& name, SFontDesc& out)
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        return renderer && renderer->GetFontDesc(name, out);
    };
    sources.getCharacters = [](const std::string& file, int genSize, std::set<int>& out)
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        IKelm* core = renderer ? renderer->GetEngineCore() : nullptr;
        return core != nullptr && core->GetFontCharacters(file, genSize, out);
    };
    sources.useFixedData = []
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        IKelm* core = renderer ? renderer->GetEngineCore() : nullptr;
        const bool editor = core != nullptr && core->HasEditor();
        const bool force = renderer && renderer->HasRenderFlags(RenderFlags::ForceGenerateFonts);
        return !editor && !force;
    };
    sources.getDevice = []() -> std::shared_ptr<IRenderer>
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        return renderer ? renderer->GetDeviceRenderer() : nullptr;
    };
    sources.getNoTexture = []() -> std::shared_ptr<ITexture>
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        return renderer ? renderer->GetNoTexture() : nullptr;
    };
    return sources;
}
} // namespace

CGfxFontManager::CGfxFontManager() : m_sources(RendererSources()) {}

CGfxFontManager::CGfxFontManager(SSources sources) : m_sources(std::move(sources))
{
    const SSources defaults = RendererSources();
    if (!m_sources.getDesc)
        m_sources.getDesc = defaults.getDesc;
    if (!m_sources.getCharacters)
        m_sources.getCharacters = defaults.getCharacters;
    if (!m_sources.useFixedData)
        m_sources.useFixedData = defaults.useFixedData;
    if (!m_sources.getDevice)
        m_sources.getDevice = defaults.getDevice;
    if (!m_sources.getNoTexture)
        m_sources.getNoTexture = defaults.getNoTexture;
}

CGfxFontManager::~CGfxFontManager() = default;

bool CGfxFontManager::GetDesc(const std::string& name, SFontDesc& out) const
{
    return m_sources.getDesc(name, out);
}

std::shared_ptr<IRenderer> CGfxFontManager::GetDevice() const
{
    return m_sources.getDevice();
}

std::shared_ptr<ITexture> CGfxFontManager::GetNoTexture() const
{
    return m_sources.getNoTexture();
}

std::shared_ptr<CGfxFontInstance> CGfxFontManager::FindInstance(const std::string& key) const
{
    const auto found = m_instances.find(key);
    return found == m_instances.end() ? nullptr : found->second;
}

std::shared_ptr<CGfxFont> CGfxFontManager::Create(const std::string& name)
{
    SFontDesc desc;
    if (!GetDesc(name, desc))
        return nullptr;
    const std::string key = CFontRegistry::MakeFontKey(desc);
    std::shared_ptr<CGfxFontInstance> instance = FindInstance(key);
    if (!instance)
    {
        std::set<int> characters;
        m_sources.getCharacters(desc.source, desc.genSize, characters);
        if (desc.characters)
            characters.insert(desc.characters->begin(), desc.characters->end());
        instance = std::make_shared<CGfxFontInstance>();
        const std::shared_ptr<IRenderer> device = GetDevice();
        bool generate = true;
        if (m_sources.useFixedData())
        {
            if (instance->LoadFixedData(key, device))
                generate = false;
            else if (!desc.dynamic)
            {
                TARVO_RENDERER_LOG(3, "Failed to load fixed data for static font %s.", key.c_str());
                generate = false;
            }
        }
        if (generate && !instance->Generate(desc, characters, device))
            TARVO_RENDERER_LOG(3, "Failed to load data for font %s (%s).", name.c_str(), key.c_str());
        instance->AddUse();
        instance->SetKey(key);
        m_instances[key] = instance;
    }
    if (!instance->IsReady())
        return nullptr;
    std::shared_ptr<CGfxFont> font = CreateGfxFont(name, instance, desc);
    font->SetManager(weak_from_this());
    return font;
}

void CGfxFontManager::ReleaseInstance(const std::string& key)
{
    const auto found = m_instances.find(key);
    if (found != m_instances.end() && found->second->ReleaseUse() <= 0)
        m_instances.erase(found);
}
} // namespace Tarvo
