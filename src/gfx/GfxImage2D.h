#pragma once
// The image drawable: one named image (gfx/GfxImageResource.h: possibly an
// atlas piece, possibly with an "_alpha" mask) drawn as a coloured, textured
// unit quad of two triangles, stretched to the drawable's width and height
// and placed by its global transform. Its four texture coordinates pick the
// part of the image to show (mapped through the image's place in its atlas).
//
// The quad's six vertices live in a pooled range that a change of texture
// coordinates or colour marks dirty; the next PreRender rewrites it. Size
// changes need no rewrite: the size enters the world matrix. An image with an
// alpha mask draws with stage 1 multiplying the alpha by the mask.
//
// A name that names an animation (gfx/GfxAnimatedElement.h: a ".kelmimage"
// image sequence, an ".ogv" or ".webm" movie) attaches an animated element
// instead of an image: the element then advances with Update, prepares and
// draws its own vertices inside the drawable's quad, takes the colour and the
// rectangle spanned by the texture coordinates, and answers the playback
// operations. Without an element those answer false or 0.
//
// Main thread only; nothing is locked.
#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CGfxImage;
class IGfxImage;

class IGfxImage2D : public virtual IGfxObject2D
{
public:
    ~IGfxImage2D() override;
    // Stores the name and takes the image when loaded; answers false.
    virtual bool SetTextureName(const std::string& name) = 0;
    virtual const std::string& GetTextureName() = 0;
    // Corners top-left, top-right, bottom-left, bottom-right; true.
    virtual bool SetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                                  const vec2& bottomRight) = 0;
    // The rectangle's corners as the four coordinates; true.
    virtual bool SetTextureRect(float left, float top, float right, float bottom) = 0;
    // Repeat instead of clamp while drawing; true.
    virtual bool SetNoTextureClamp(bool repeat) = 0;
    virtual bool GetNoTextureClamp() = 0;
    virtual bool Play(bool looped) = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool HasLooped() = 0;
    virtual bool HasEnded() = 0;
    virtual bool IsLooped() = 0;
    virtual bool SetLooped(bool looped) = 0;
    virtual int GetFrameCount() = 0;
    virtual int GetFrame() = 0;
    virtual bool SetFrame(int frame) = 0;
    // An image is held or found, or an animation is attached.
    virtual bool HasVisual() = 0;
    // The drawn size; true.
    virtual bool SetSize(float width, float height) = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // The image's drawing size in pixels; 0 without one.
    virtual float GetTextureWidth() = 0;
    virtual float GetTextureHeight() = 0;
    // The held image, else the renderer's image of the name.
    virtual std::shared_ptr<IGfxImage> GetImage() = 0;
    virtual float GetFrameTime(int frame) = 0;
    virtual int GetFrameAtTime(float seconds) = 0;

    // The engine core's image-size query: names the image and takes its
    // pixel size as the drawn size (0 x 0 for an image that cannot be read).
    void SetImageName(const std::string& name);
    // Nothing further to initialise: the query's size is taken by SetImageName.
    void Initialize() {}
};

class CGfxImage2D : public CGfxObject2D, public IGfxImage2D
{
public:
    CGfxImage2D() = default;
    ~CGfxImage2D() override;

    bool SetTextureName(const std::string& name) override;
    const std::string& GetTextureName() override { return m_textureName; }
    bool SetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                          const vec2& bottomRight) override;
    bool SetTextureRect(float left, float top, float right, float bottom) override;
    bool SetNoTextureClamp(bool repeat) override;
    bool GetNoTextureClamp() override { return m_noTextureClamp; }
    bool Play(bool looped) override;
    bool Stop() override;
    bool Pause() override;
    bool Resume() override;
    bool IsPlaying() override;
    bool IsPaused() override;
    bool HasLooped() override;
    bool HasEnded() override;
    bool IsLooped() override;
    bool SetLooped(bool looped) override;
    int GetFrameCount() override;
    int GetFrame() override;
    bool SetFrame(int frame) override;
    bool HasVisual() override;
    bool SetSize(float width, float height) override;
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    float GetTextureWidth() override;
    float GetTextureHeight() override;
    std::shared_ptr<IGfxImage> GetImage() override;
    float GetFrameTime(int frame) override;
    int GetFrameAtTime(float seconds) override;

    // DoUpdate's work, answered here: every object updates its images every frame.
    void Update(float step) final;
    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    bool ReloadBuffers() override;

    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const std::shared_ptr<CGfxImage>& GetHeldImage() const { return m_image; }
    // The attached animated element; empty for a still image.
    const std::shared_ptr<CGfxAnimatedElement>& GetAnimation() const { return m_animation; }
    // The four texture coordinates, in corner order.
    const vec2* GetTextureCoords() const { return m_coords; }

protected:
    bool DoSetColor(const color& value) override;
    bool DoSetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer) override;
    void DoUpdate(float step) override;
    void UpdateResources();
    void UpdateVB();
    // The rectangle spanned by the top-left and bottom-right coordinates.
    SGfxTexRect SpannedRect() const;

private:
    // First, beside the table pointer of the image interface: the per-frame
    // update and the animation questions (HasLooped, HasEnded) read it.
    std::shared_ptr<CGfxAnimatedElement> m_animation;
    std::string m_textureName;
    vec2 m_coords[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    float m_width = 100.0f;
    float m_height = 100.0f;
    std::shared_ptr<CGfxImage> m_image; // a user handle
    SGfxVertexRange m_vertices;
    bool m_noTextureClamp = false;
};
} // namespace Tarvo
