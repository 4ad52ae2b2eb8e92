#pragma once
// Fonts as texts use them: a named font (CGfxFont behind IGfxFont) is a
// font instance (gfx/GfxFontInstance.h) scaled from its generation size to
// the font's display size, with the font's shadow. The font manager
// (CGfxFontManager) makes fonts by the names of the engine core's font
// script and shares one instance among every font with the same file and
// generation size (the font key, e.g. "ARIAL_TTF_24").
//
// Instances are read from prepared data ("<key>.desc" and a texture) when the
// core has no editor and the render flag ForceGenerateFonts is clear;
// otherwise, or when a dynamic font's prepared data is missing, they are
// generated from the font file through FreeType. An instance that failed
// stays in the table, so later fonts of the key fail at once.
//
// A font's page textures exist while a user handle of the font lives
// (OnCapture takes the instance's texture handle, OnRelease drops it).
// Measures (scaled) decode UTF-8 with the checked decoder of
// gfx/GfxFontMeasure.h. Main thread only; nothing is locked.
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxResource.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
class CGfxFontInstance;
class IRenderer;
class ITexture;
struct SFontDesc;
struct SGlyph;

class IGfxFont
{
public:
    virtual ~IGfxFont();
    virtual int GetSize() = 0;
    virtual int GetGenSize() = 0;
    // Scaled metrics (whole pixels of the display size).
    virtual int GetAscender() = 0;
    virtual int GetDescender() = 0;
    virtual int GetLineHeight() = 0;
    // Ascender - descender.
    virtual int GetCellHeight() = 0;
    virtual int GetMaxTop() = 0;
    virtual int GetMinBottom() = 0;
    // Max top - min bottom.
    virtual int GetGlyphSpan() = 0;
    virtual bool HasShadow() = 0;
    virtual vec2 GetShadowOffset() = 0;
    virtual color GetShadowColor() = 0;
    // Per-character scaled advances and pen positions of the first count
    // characters of a UTF-8 text (either output may be null).
    virtual void GetAdvances(const std::string& text, uint32_t count, float* positions, float* advances) = 0;
    // Scaled width, highest top and lowest bottom of the whole text.
    virtual float MeasureText(const std::string& text, float* top, float* bottom) = 0;
    // The same for the first count characters.
    virtual float MeasureChars(uint32_t count, const std::string& text, float* top, float* bottom) = 0;
    // Makes the font again from its current description.
    virtual bool Rebuild() = 0;
};

class CGfxFontManager;

class CGfxFont : public CGfxResource, public IGfxFont
{
public:
    CGfxFont(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance, const SFontDesc& desc);
    ~CGfxFont() override;

    // CGfxResource
    void OnCapture() override;
    void OnRelease() override;
    // Rebuild when the description changed.
    void OnRefresh() override;

    // IGfxFont
    int GetSize() override { return m_metrics.size; }
    int GetGenSize() override { return m_metrics.genSize; }
    int GetAscender() override { return m_metrics.ascender; }
    int GetDescender() override { return m_metrics.descender; }
    int GetLineHeight() override { return m_metrics.lineHeight; }
    int GetCellHeight() override { return m_metrics.GetCellHeight(); }
    int GetMaxTop() override { return m_metrics.maxTop; }
    int GetMinBottom() override { return m_metrics.minBottom; }
    int GetGlyphSpan() override { return m_metrics.GetGlyphSpan(); }
    bool HasShadow() override { return m_hasShadow; }
    vec2 GetShadowOffset() override { return m_shadowOffset; }
    color GetShadowColor() override { return m_shadowColor; }
    void GetAdvances(const std::string& text, uint32_t count, float* positions, float* advances) override;
    float MeasureText(const std::string& text, float* top, float* bottom) override;
    float MeasureChars(uint32_t count, const std::string& text, float* top, float* bottom) override;
    // MeasureText with each space's advance times spaceWidth.
    float MeasureSpacedText(const std::string& text, float spaceWidth, float* top, float* bottom);
    bool Rebuild() override;

    // Refreshes the metrics from the font's current description (nothing
    // when it has none).
    virtual void UpdateMetrics();
    // The description differs in size, generation size, font file, shadow
    // colour or shadow offset; false when it cannot be found.
    bool HasDescriptionChanged();

    const SGlyph& GetGlyph(uint32_t code) const;
    // The page's texture; the renderer's placeholder texture past the pages.
    std::shared_ptr<ITexture> GetPageTexture(size_t page) const;
    // The shadow colour with its alpha times the given colour's, packed ARGB.
    uint32_t GetShadowColorARGB(const color& tint) const;
    const std::shared_ptr<CGfxFontInstance>& GetInstance() const { return m_instance; }
    const std::string& GetName() const { return m_name; }
    bool HoldsTextures() const { return m_textureHandle != nullptr; }

    // The manager that made the font (for Rebuild); may be empty.
    void SetManager(const std::weak_ptr<CGfxFontManager>& manager) { m_manager = manager; }

private:
    void ApplyDesc(const SFontDesc& desc);

    std::shared_ptr<CGfxFontInstance> m_instance;
    std::shared_ptr<CGfxFontInstance> m_textureHandle;
    SGfxFontMetrics m_metrics;
    bool m_hasShadow = false;
    vec2 m_shadowOffset;
    color m_shadowColor;
    std::string m_name;
    std::weak_ptr<CGfxFontManager> m_manager;
};

// Makes a font of an instance with its owning pointer set.
std::shared_ptr<CGfxFont> CreateGfxFont(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance,
                                        const SFontDesc& desc);

class CGfxFontManager : public CResourceManager<CGfxFont>, public std::enable_shared_from_this<CGfxFontManager>
{
public:
    // What the manager asks its surroundings; each defaults to the live
    // renderer (CGfxRenderer::GetInstance) and its engine core.
    struct SSources
    {
        std::function<bool(const std::string& name, SFontDesc& out)> getDesc;
        std::function<bool(const std::string& file, int genSize, std::set<int>& out)> getCharacters;
        // Prepared data is used (no editor, ForceGenerateFonts clear).
        std::function<bool()> useFixedData;
        std::function<std::shared_ptr<IRenderer>()> getDevice;
        std::function<std::shared_ptr<ITexture>()> getNoTexture;
    };

    CGfxFontManager();
    explicit CGfxFontManager(SSources sources);
    ~CGfxFontManager() override;

    // The font of a name of the font script, sharing the instance of its key;
    // empty when the name has no description or its instance is not ready
    // ("Failed to load fixed data for static font %s." / "Failed to load data
    // for font %s (%s)." when it was made now).
    std::shared_ptr<CGfxFont> Create(const std::string& name) override;
    // Lowers the instance's use count; at 0 the key leaves the table (fonts
    // holding the instance keep it).
    void ReleaseInstance(const std::string& key);
    std::shared_ptr<CGfxFontInstance> FindInstance(const std::string& key) const;
    bool GetDesc(const std::string& name, SFontDesc& out) const;
    std::shared_ptr<IRenderer> GetDevice() const;
    std::shared_ptr<ITexture> GetNoTexture() const;

private:
    SSources m_sources;
    std::map<std::string, std::shared_ptr<CGfxFontInstance>> m_instances;
};
} // namespace Tarvo
