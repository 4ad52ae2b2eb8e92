#pragma once
// The wide image drawable: a picture too wide for one atlas texture, stored
// as three atlas images ("_left", "_center", "_right" inserted before the
// name's extension), or an ordinary single image. Each piece is one quad in
// pixel coordinates of the reassembled picture; the whole is scaled to the
// drawable's width and height. Neighbouring pieces overlap by two pixels and
// the centre, drawn last, covers both seams: with piece widths L, C, R and the
// centre's height H, the left piece spans 0..L, the centre L-2..L-2+C, the
// right L+C-4..L+C-4+R, and the picture is (L + C + R - 4) x H. The atlas
// gives the pieces' names and this layout; when it cannot (a piece missing
// from it) an error is logged and the drawable keeps what it had.
//
// Piece order everywhere: 0 left, 1 right, 2 centre. A picture whose totals
// are 0 (no image found) draws nothing, so there is never a division by a
// zero size. Main thread only; nothing is locked.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CGfxImage;

class IGfxWideImage2D : public virtual IGfxObject2D
{
public:
    ~IGfxWideImage2D() override;
    virtual const std::string& GetTextureName() = 0;
    // Stores the name and, when loaded, takes the pieces again; answers false.
    virtual bool SetTextureName(const std::string& name) = 0;
    // The reassembled picture's size in pixels.
    virtual float GetTextureWidth() = 0;
    virtual float GetTextureHeight() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // The drawn size; true.
    virtual bool SetSize(float width, float height) = 0;
};

class CGfxWideImage2D : public CGfxObject2D, public IGfxWideImage2D
{
public:
    struct SRect
    {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };

    CGfxWideImage2D() = default;
    ~CGfxWideImage2D() override;

    const std::string& GetTextureName() override { return m_textureName; }
    bool SetTextureName(const std::string& name) override;
    float GetTextureWidth() override { return float(m_totalWidth); }
    float GetTextureHeight() override { return float(m_totalHeight); }
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    bool SetSize(float width, float height) override;

    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    bool ReloadBuffers() override;

    bool HasThreePieces() const { return m_threePieces; }
    const SRect& GetPieceRect(int piece) const { return m_rects[piece]; }
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }

protected:
    bool DoSetColor(const color& value) override;
    void UpdateResources();
    void UpdateVB();

private:
    int PieceCount() const { return m_threePieces ? 3 : 1; }

    bool m_threePieces = false;
    std::string m_textureName;
    float m_width = 100.0f;
    float m_height = 100.0f;
    uint32_t m_totalWidth = 0;
    uint32_t m_totalHeight = 0;
    SRect m_rects[3];
    std::shared_ptr<CGfxImage> m_images[3]; // user handles
    SGfxVertexRange m_vertices;
};
} // namespace Tarvo
