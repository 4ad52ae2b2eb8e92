#pragma once
// The text drawable: one run of UTF-8 text in one font, drawn as a row of
// glyph quads on one baseline (gfx/GfxTextGeometry.h), with an optional drop
// shadow under each glyph, one draw call per glyph page, and a world matrix
// snapped to the pixel grid when the text is drawn at its generation size.
// It does not break lines: owners keep one text per line.
//
// Vertices and indices live in pooled ranges sized in steps of 20 quads;
// every change of text, font or colour marks them dirty and the next
// PreRender rebuilds them (a failed rebuild is retried every frame). Texts
// longer than 16-bit indices hold are cut with a log line. Measures are
// cached until the text or font changes. Text is always alpha blended; the
// drawable's blend mode is not applied.
//
// Main thread only; nothing is locked.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxTextGeometry.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxFont;
class IGfxFont;

class IGfxText2D : public virtual IGfxObject2D
{
public:
    ~IGfxText2D() override;
    virtual const std::string& GetText() = 0;
    // Always true.
    virtual bool SetText(const std::string& text) = 0;
    virtual const std::string& GetFontName() = 0;
    // Always true.
    virtual bool SetFontName(const std::string& name) = 0;
    virtual float GetTextWidth() = 0;
    // The font's cell height (display size); 0 without a font.
    virtual float GetFontHeight() = 0;
    // Always true.
    virtual bool SetPixelSnap(bool snap) = 0;
    virtual bool GetPixelSnap() = 0;
    // The held font, else the renderer's font of the name; empty without one.
    virtual std::shared_ptr<IGfxFont> GetFont() = 0;
    virtual float GetAscender() = 0;
    virtual float GetDescender() = 0;
    virtual float GetCellHeight() = 0;
    virtual float GetLineHeight() = 0;
    virtual float GetTextTop() = 0;
    virtual float GetTextBottom() = 0;
    // Top - bottom.
    virtual float GetTextHeight() = 0;
    // The factor on the advance of each space of the text (1, the font's
    // own gap, by default; below 0 counts as 0). A drawable without spacing
    // of its own keeps 1 and answers false.
    virtual bool SetSpaceWidth(float factor)
    {
        (void)factor;
        return false;
    }
    virtual float GetSpaceWidth() { return 1.0f; }
};

class CGfxText2D : public CGfxObject2D, public IGfxText2D
{
public:
    CGfxText2D();
    ~CGfxText2D() override;

    // IGfxText2D
    const std::string& GetText() override { return m_text; }
    bool SetText(const std::string& text) override;
    const std::string& GetFontName() override { return m_fontName; }
    bool SetFontName(const std::string& name) override;
    float GetTextWidth() override;
    float GetFontHeight() override;
    bool SetPixelSnap(bool snap) override;
    bool GetPixelSnap() override { return m_pixelSnap; }
    std::shared_ptr<IGfxFont> GetFont() override;
    float GetAscender() override;
    float GetDescender() override;
    float GetCellHeight() override;
    float GetLineHeight() override;
    float GetTextTop() override;
    float GetTextBottom() override;
    float GetTextHeight() override;
    bool SetSpaceWidth(float factor) override;
    float GetSpaceWidth() override { return m_spaceWidth; }

    // CGfxObject
    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    bool ReloadBuffers() override;

    // Quads the ranges are sized for (0 without a font).
    uint32_t GetQuadCapacity();
    const std::vector<TextBatch>& GetBatches() const { return m_batches; }
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const SGfxIndexRange& GetIndexRange() const { return m_indices; }
    // What the last Render's ComputeTextTransform answered (TextSnap).
    int GetLastSnap() const { return m_lastSnap; }

protected:
    bool DoSetColor(const color& value) override;
    bool UpdateVB();
    bool UpdateIB();
    void UpdateMetrics();

private:
    void MarkDirty();
    std::shared_ptr<CGfxFont> GetGfxFont();

    std::string m_text;
    std::string m_fontName = "Default";
    float m_textWidth = 0.0f;
    float m_textTop = 0.0f;
    float m_textBottom = 0.0f;
    bool m_metricsDirty = false;
    bool m_pixelSnap = true;
    float m_spaceWidth = 1.0f;
    std::vector<TextBatch> m_batches;
    SGfxVertexRange m_vertices;
    SGfxIndexRange m_indices;
    std::shared_ptr<CGfxFont> m_font; // a user handle
    int m_lastSnap = TextSnap::NotSnapped;
};
} // namespace Tarvo
