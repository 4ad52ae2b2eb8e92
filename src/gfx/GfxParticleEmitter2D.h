#pragma once
// The particle emitter drawable: shows the particles one particle definition
// hands over each frame (position, angle, size, colour, texture rectangle)
// as rotated, coloured, textured quads in one pooled vertex range and one
// pooled index range, drawn with one indexed call in the drawable's blend
// mode. It simulates nothing.
//
// The ranges hold capacity quads: the smallest multiple of 30 above the
// particle count (so they are not reallocated while the count moves within a
// step), at most kMaxParticleQuads. Particles beyond what 16-bit indices
// address are not drawn (logged once per change of the list), never wrapped
// onto the first quads. A failed rebuild keeps its range dirty and is
// retried at the next PreRender.
//
// Main thread only; nothing is locked.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxImage;

// One particle as the particle system delivers it: fourteen floats.
struct SGfxParticle2D
{
    float x = 0.0f, y = 0.0f;
    float third = 0.0f; // carried for the particle system; not drawn
    float angle = 0.0f; // radians
    float width = 0.0f, height = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f; // in the image's unit square
};
static_assert(sizeof(SGfxParticle2D) == 14 * 4, "a particle is fourteen floats");

// Quads of one range step, and the most quads a range holds (a multiple of
// the step whose last vertex, 4 x quads - 1, is a 16-bit index).
constexpr uint32_t kParticleQuadStep = 30;
constexpr uint32_t kMaxParticleQuads = 16380;

// The capacity for a particle count: (count / 30 + 1) x 30, at most kMaxParticleQuads.
uint32_t GetParticleCapacity(size_t count);

class IGfxParticleEmitter2D : public virtual IGfxObject2D
{
public:
    ~IGfxParticleEmitter2D() override;
    virtual const std::string& GetTextureName() = 0;
    // Looks the image up at once when loaded; true.
    virtual bool SetTextureName(const std::string& name) = 0;
    // Copies the particles; true.
    virtual bool SetParticles(const std::vector<SGfxParticle2D>& particles) = 0;
};

class CGfxParticleEmitter2D : public CGfxObject2D, public IGfxParticleEmitter2D
{
public:
    CGfxParticleEmitter2D() = default;
    ~CGfxParticleEmitter2D() override;

    // IGfxParticleEmitter2D
    const std::string& GetTextureName() override { return m_textureName; }
    bool SetTextureName(const std::string& name) override;
    bool SetParticles(const std::vector<SGfxParticle2D>& particles) override;

    // CGfxObject
    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    bool ReloadBuffers() override;

    // Particles drawn: the list, cut to the largest capacity.
    uint32_t GetDrawnCount() const;
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const SGfxIndexRange& GetIndexRange() const { return m_indices; }
    const std::shared_ptr<CGfxImage>& GetImage() const { return m_image; }

protected:
    bool DoSetColor(const color& value) override;
    // The vertex and the index rebuilds of PreRender. (Named without a
    // leading underscore: an underscore and a capital begin the names the
    // language keeps for the compiler and its library.)
    bool UpdateVB();
    bool UpdateIB();

private:
    void LookUpImage();

    std::string m_textureName;
    std::vector<SGfxParticle2D> m_particles;
    std::shared_ptr<CGfxImage> m_image; // a user handle
    SGfxVertexRange m_vertices;
    SGfxIndexRange m_indices;
    bool m_cutLogged = false;
};
} // namespace Tarvo
