#pragma once
// Custom mesh drawables: indexed meshes of triangles or lines that their
// owner builds vertex by vertex (CGfxCustom2D: position, colour and two
// texture coordinate sets, up to two images with alpha masks) or that an
// animation textures (CGfxAnimatedCustom2D: one coordinate set in the unit
// square of the animation's frame; the animated element of the name,
// gfx/GfxAnimatedElement.h, supplies the frame's image and rectangle, and a
// name for which no element can be made is shown as a still image). The
// animated mesh rewrites its vertices when the element shows another frame,
// and lets the element prepare its frame before drawing (a movie uploads its
// picture there) and remake its device objects after a device reset.
//
// Building (Begin ... End) starts from empty arrays and appends; updating
// (BeginUpdate ... EndUpdate) overwrites the arrays in order, for meshes that
// keep their topology. The next PreRender converts the arrays into pooled
// ranges; Render draws them with one indexed call.
//
// Safety: a mesh whose largest index reaches its vertex count is refused
// with an error ("Custom mesh index %u is past its %u vertices") and draws
// nothing until it changes; the primitive count drawn is clamped to what the
// indices hold, whatever SetPrimitiveCount said.
//
// Main thread only; the conversion scratch is process-wide and unlocked.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxAnimatedElement;
class CGfxImage;

// The arrays, modes and cursors both mesh drawables share.
struct SGfxMeshArrays
{
    int kind = 0; // PrimitiveType; 0 draws nothing
    std::vector<vec2> positions;
    std::vector<color> colors;
    std::vector<uint16_t> indices;
    std::vector<float> coords[2]; // u, v pairs per set
    int coordSets = 1;
    bool updating = false;
    bool building = false;
    bool dirty = false;
    uint32_t positionCursor = 0, indexCursor = 0, colorCursor = 0, coordCursor[2] = {0, 0};
    uint32_t primitiveCount = 0;

    bool Begin(int primitiveKind);
    // False (and the arrays emptied) when the colours do not match the positions.
    bool End();
    // Building, and the colours (when any) do not match the positions.
    bool ColorsMismatch() const;
    bool BeginUpdate();
    // Needs a device (hasDevice); false otherwise, updating stays set.
    bool EndUpdate(bool hasDevice);
    void Reserve(int primitiveKind, uint32_t vertices, uint32_t primitives);
    void ClearArrays();
    void AddVertex(const vec2& position);
    void AddColor(const color& value);
    void AddTexCoord(int set, float u, float v);
    void AddIndex(uint16_t index);
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c);
    // Fills missing colours (white) and coordinates (0, 0); false when the
    // arrays do not match the positions.
    bool Complete();
    // The primitives the indices hold for the kind.
    uint32_t GetHeldPrimitives() const;
    // False (logged) when an index reaches past the vertices.
    bool CheckIndices() const;

private:
    void RecountPrimitives();
};

class IGfxCustom2D : public virtual IGfxObject2D
{
public:
    ~IGfxCustom2D() override;
    // Sizes the arrays for n vertices and p primitives (nothing shortened); true.
    bool Reserve(int kind, uint32_t vertices, uint32_t primitives);
    virtual bool Begin(int kind) = 0;
    virtual bool End() = 0;
    virtual bool BeginUpdate() = 0;
    virtual bool EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual void AddVertex(float x, float y) = 0;
    virtual void AddVertex(const vec2& position) = 0;
    virtual void AddColor(const color& value) = 0;
    void AddTexCoord(float u, float v);
    // The second coordinate set, which belongs to the second image.
    virtual void AddTexCoord2(float u, float v) = 0;
    virtual void AddIndex(uint16_t index) = 0;
    virtual void AddTriangle(uint16_t a, uint16_t b, uint16_t c) = 0;
    virtual void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) = 0;
    uint32_t GetPrimitiveCount();
    void SetPrimitiveCount(uint32_t count);
    // Stores the first image's name (looked up at once when loaded); true.
    bool SetImage(const std::string& name);
    virtual bool SetImage2(const std::string& name) = 0;
    virtual bool IsImageEnabled() = 0;
    virtual bool EnableImage(bool enable) = 0;
    virtual bool IsImage2Enabled() = 0;
    virtual bool EnableImage2(bool enable) = 0;
    virtual int GetImage2AlphaOp() = 0;
    virtual bool SetImage2AlphaOp(int operation) = 0;
    virtual int GetImage2ColorOp() = 0;
    virtual bool SetImage2ColorOp(int operation) = 0;

protected:
    // What the non-virtual operations reach.
    virtual SGfxMeshArrays& Arrays() = 0;
    virtual void TakeImage(int which, const std::string& name) = 0;
};

class CGfxCustom2D : public CGfxObject2D, public IGfxCustom2D
{
public:
    CGfxCustom2D();
    ~CGfxCustom2D() override;

    bool Begin(int kind) override { return m_mesh.Begin(kind); }
    bool End() override;
    bool BeginUpdate() override { return m_mesh.BeginUpdate(); }
    bool EndUpdate() override;
    void Clear() override;
    // The vector form (which a derived mesh may refine).
    void AddVertex(float x, float y) override { AddVertex(vec2(x, y)); }
    void AddVertex(const vec2& position) override { m_mesh.AddVertex(position); }
    void AddColor(const color& value) override { m_mesh.AddColor(value); }
    void AddIndex(uint16_t index) override { m_mesh.AddIndex(index); }
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c) override { m_mesh.AddTriangle(a, b, c); }
    // AddTriangle(a, b, c) then AddTriangle(a, c, d).
    void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) override;
    void AddTexCoord2(float u, float v) override { m_mesh.AddTexCoord(1, u, v); }
    bool SetImage2(const std::string& name) override;
    bool IsImageEnabled() override { return m_image1Enabled; }
    bool EnableImage(bool enable) override;
    bool IsImage2Enabled() override { return m_image2Enabled; }
    bool EnableImage2(bool enable) override;
    int GetImage2AlphaOp() override { return m_image2AlphaOp; }
    bool SetImage2AlphaOp(int operation) override;
    int GetImage2ColorOp() override { return m_image2ColorOp; }
    bool SetImage2ColorOp(int operation) override;

    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool IsRenderable() override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    bool ReloadBuffers() override;

    // Converts the arrays into the ranges; see the file comment.
    virtual bool UpdateBuffers();
    const SGfxMeshArrays& GetMesh() const { return m_mesh; }
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const SGfxIndexRange& GetIndexRange() const { return m_indices; }
    // Live custom meshes (the scratch is freed with the last).
    static size_t GetLiveCount();

protected:
    SGfxMeshArrays& Arrays() override { return m_mesh; }
    void TakeImage(int which, const std::string& name) override;
    bool DoSetColor(const color& value) override;

private:
    SGfxVertexRange m_vertices;
    SGfxIndexRange m_indices;
    SGfxMeshArrays m_mesh;
    bool m_image1Enabled = true;
    bool m_image2Enabled = false;
    int m_image2AlphaOp = 0;
    int m_image2ColorOp = 0;
    std::shared_ptr<CGfxImage> m_image1;
    std::shared_ptr<CGfxImage> m_image2;
    std::string m_image1Name;
    std::string m_image2Name;
};

class IGfxAnimatedCustom2D : public virtual IGfxObject2D
{
public:
    ~IGfxAnimatedCustom2D() override;
    bool Reserve(int kind, uint32_t vertices, uint32_t primitives);
    virtual bool Begin(int kind) = 0;
    virtual bool End() = 0;
    virtual bool BeginUpdate() = 0;
    virtual bool EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual void AddVertex(float x, float y) = 0;
    virtual void AddVertex(const vec2& position) = 0;
    virtual void AddColor(const color& value) = 0;
    void AddTexCoord(float u, float v);
    virtual void AddIndex(uint16_t index) = 0;
    virtual void AddTriangle(uint16_t a, uint16_t b, uint16_t c) = 0;
    virtual void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) = 0;
    uint32_t GetPrimitiveCount();
    void SetPrimitiveCount(uint32_t count);
    // Stores the name and replaces the animated element with the one made for
    // it (the old one is dropped without unloading); loaded, the element's
    // resources are loaded, or without an element the image of the name is
    // taken. True.
    bool SetAnimation(const std::string& name);
    // Playback: without an animation element each answers false or 0.
    virtual bool Play(bool looped) = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsLooped() = 0;
    virtual bool SetLooped(bool looped) = 0;
    virtual uint32_t GetFrameCount() = 0;
    virtual uint32_t GetFrame() = 0;
    virtual bool SetFrame(uint32_t frame) = 0;
    virtual bool HasLooped() = 0;
    virtual bool HasFinished() = 0;
    virtual float GetFrameTime(uint32_t frame) = 0;
    virtual uint32_t GetFrameAtTime(float time) = 0;

protected:
    virtual SGfxMeshArrays& Arrays() = 0;
    virtual void TakeAnimation(const std::string& name) = 0;
};

class CGfxAnimatedCustom2D : public CGfxObject2D, public IGfxAnimatedCustom2D
{
public:
    CGfxAnimatedCustom2D();
    ~CGfxAnimatedCustom2D() override;

    bool Begin(int kind) override { return m_mesh.Begin(kind); }
    bool End() override;
    bool BeginUpdate() override { return m_mesh.BeginUpdate(); }
    bool EndUpdate() override;
    void Clear() override;
    void AddVertex(float x, float y) override { m_mesh.AddVertex(vec2(x, y)); }
    void AddVertex(const vec2& position) override { m_mesh.AddVertex(position); }
    void AddColor(const color& value) override { m_mesh.AddColor(value); }
    void AddIndex(uint16_t index) override { m_mesh.AddIndex(index); }
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c) override { m_mesh.AddTriangle(a, b, c); }
    void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) override;
    bool Play(bool looped) override;
    bool Stop() override;
    bool Pause() override;
    bool Resume() override;
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsLooped() override;
    bool SetLooped(bool looped) override;
    uint32_t GetFrameCount() override;
    uint32_t GetFrame() override;
    bool SetFrame(uint32_t frame) override;
    bool HasLooped() override;
    bool HasFinished() override;
    float GetFrameTime(uint32_t frame) override;
    uint32_t GetFrameAtTime(float time) override;

    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    bool ReloadBuffers() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;

    virtual bool UpdateBuffers();
    const SGfxMeshArrays& GetMesh() const { return m_mesh; }
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const SGfxIndexRange& GetIndexRange() const { return m_indices; }
    const std::shared_ptr<CGfxImage>& GetStillImage() const { return m_stillImage; }
    const std::shared_ptr<CGfxAnimatedElement>& GetAnimation() const { return m_animation; }
    static size_t GetLiveCount();

protected:
    SGfxMeshArrays& Arrays() override { return m_mesh; }
    void TakeAnimation(const std::string& name) override;
    bool DoSetColor(const color& value) override;
    void DoUpdate(float step) override;

private:
    // The image the mesh shows now: the element's frame image, or the still image.
    std::shared_ptr<CGfxImage> CurrentImage() const;

    SGfxVertexRange m_vertices;
    SGfxIndexRange m_indices;
    SGfxMeshArrays m_mesh;
    std::shared_ptr<CGfxImage> m_stillImage;
    std::string m_animationName;
    std::shared_ptr<CGfxAnimatedElement> m_animation;
};
} // namespace Tarvo
