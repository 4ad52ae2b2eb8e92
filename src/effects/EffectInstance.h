#pragma once
// The effect instance: the plain, shared description of one particle effect
// file (one effect descriptor and one emitter descriptor per emitter), and the
// simulation that runs the particles of one playing effect (a run state) on
// those descriptors. Every scene object that plays the same file shares one
// instance (the effect manager hands them out); each keeps its own run state.
//
// Compiled effect file (".tarvoeffect"; little-endian, float = IEEE single,
// string = uint32 byte count and the bytes):
//   uint32 marker 0xFFFF3701 (version 1 in the low byte), float offset start
//   time, 2 floats gen-map size, string gen-map name, uint32 emitter count,
//   then the emitter records. A file whose first uint32 is not the marker has
//   the older header: those four bytes are the offset start time and the
//   emitter count follows at once.
// Emitter record: string texture; a fixed block of 108 bytes (see
//   EffectInstance.cpp for the offsets; pad bytes are written as 0 and ignored
//   on reading); then the parameter records size, gravity, dump force (vec2),
//   rotation speed (float), color: the raw values, three flag bytes and a pad
//   byte, an int32 curve mask and one curve record (Curve.h) per set bit,
//   lowest bit first.
//
// A damaged file is refused as a whole: every count and string length is
// checked against the bytes left, a short read or a curve record that cannot
// be read stops the load, and the instance is left without emitters (logged;
// the load answers false). Baked curve tables of one file are bounded by its
// size, as in curve packages.
//
// Main thread only; no locks.
#include "gfx/GfxParticleEmitter2D.h"
#include "values/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class ICurve;
class IHierarchy;
class IStreamReader;
class IStreamWriter;

using CurvePtr = std::shared_ptr<ICurve>;

// A value fixed or random between Min and Max.
struct SFloatParam
{
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    bool useRandom = false;
    bool proportionalRandom = false;
};

// The same, scaled over a particle's life by one curve when Use Curve is set.
struct SFloatCurveParam
{
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    bool useCurve = false;
    bool useRandom = false;
    bool proportionalRandom = false;
    std::array<CurvePtr, 1> curves;
};

struct SVec2CurveParam
{
    vec2 value;
    vec2 min;
    vec2 max;
    bool useCurve = false;
    bool useRandom = false;
    bool proportionalRandom = false;
    std::array<CurvePtr, 2> curves; // x, y
};

struct SColorCurveParam
{
    color value;
    color min;
    color max;
    bool useCurve = false;
    bool useRandom = false;
    bool proportionalRandom = false;
    std::array<CurvePtr, 4> curves; // R, G, B, A
};

// Emitter shapes, direction types.
enum EEmitterShape : int32_t
{
    kShapePoint = 0,
    kShapeLine = 1,
    kShapeCircle = 2,
    kShapeElipse = 3,
    kShapeRectangle = 4,
    kShapeFromHitmap = 5,
};
enum EDirectionType : int32_t
{
    kDirectionOutside = 0,
    kDirectionInside = 1,
    kDirectionCustom = 2,
};

struct SEffectDescriptor
{
    float offsetStartTime = 0.0f;
    vec2 genMapSize;
    std::string genMapName;
};

struct SEmitterDescriptor
{
    SEmitterDescriptor();

    std::string texture;
    SFloatParam initialSpeed;
    SFloatParam initialDirection; // radians
    vec2 position;
    float rotation = 0.0f; // radians
    bool worldSpace = false;
    int32_t alphaBlendMode = 1;
    int32_t initialDirectionType = kDirectionOutside;
    int32_t shape = kShapePoint;
    int32_t maxParticles = 100;
    float particleFrequency = 10.0f;
    float startOffset = 0.0f;
    float duration = 1.0f;
    bool emitOnEdge = true;
    vec2 fieldSize{20.0f, 20.0f};
    SFloatParam lifeTime;
    bool perAxis = true;
    SVec2CurveParam size;
    SVec2CurveParam gravity;
    SVec2CurveParam dumpForce;
    SFloatCurveParam rotationSpeed;
    SColorCurveParam color;
};

// What the drawable draws: fourteen floats per particle.
using SParticleVertex = SGfxParticle2D;

struct SParticleState
{
    float lifeTime = 0.0f;
    float baseWidth = 0.0f, baseHeight = 0.0f;
    float baseR = 0.0f, baseG = 0.0f, baseB = 0.0f, baseA = 0.0f;
    float rotationSpeed = 0.0f;
    float gravityX = 0.0f, gravityY = 0.0f;
    float dumpX = 0.0f, dumpY = 0.0f;
    float age = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
};

struct SEmitterRunState
{
    float remainder = 0.0f;
    std::vector<SParticleVertex> vertices; // parallel to states, in creation order
    std::vector<SParticleState> states;
};

class IParticleGenMap;

struct SEffectRunState
{
    bool stopping = false;
    bool active = false;
    float time = 0.0f;
    vec2 lastPosition;
    int32_t version = 0;
    vec2 genMapSizeOverride;
    std::string genMapNameOverride;
    std::vector<SEmitterRunState> emitters;
    // The gen map found for genMapLookedUp: looked up once per name, so a
    // missing or broken file is not asked for again at every step.
    bool genMapLookedUpDone = false;
    std::string genMapLookedUp;
    std::shared_ptr<const IParticleGenMap> genMap;
};

// The set pixels of a hit-map image, as "FromHitmap" emitters read them.
class IParticleGenMap
{
public:
    virtual ~IParticleGenMap() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual uint32_t GetSetPixelCount() const = 0;
    // The index-th set pixel (row by row); false past the count.
    virtual bool GetSetPixel(uint32_t index, uint32_t& x, uint32_t& y) const = 0;
};

// Finds the gen map of a name (empty when there is none). The effects layer
// cannot reach the hit-map cache, which lives beside it: the engine's set-up
// installs a loader over the cache. Without one, gen maps are never found and
// "FromHitmap" emitters spread particles over the gen-map size.
using ParticleGenMapLoader = std::function<std::shared_ptr<const IParticleGenMap>(const std::string& name)>;
void SetParticleGenMapLoader(ParticleGenMapLoader loader);
// The gen map of the name through the installed loader; empty without one.
std::shared_ptr<const IParticleGenMap> FindParticleGenMap(const std::string& name);

class CEffectInstance2D
{
public:
    static constexpr uint32_t kMarker = 0xFFFF3701u;
    static constexpr uint32_t kFixedBlockBytes = 108;
    // The smallest emitter record: an empty texture, the fixed block and the
    // five parameter records without curves.
    static constexpr uint32_t kMinEmitterRecordBytes = 4 + 108 + 3 * 32 + 20 + 56;
    // Live particles one emitter may hold whatever its "Max Particles" says
    // (what one particle drawable can draw).
    static constexpr int32_t kMaxLiveParticles = 16380;
    // The longest sub-step of the simulation.
    static constexpr float kMaxStep = 0.05f;
    // The longest time one Advance simulates (seconds).
    static constexpr float kMaxAdvance = 600.0f;

    explicit CEffectInstance2D(const std::string& name = std::string());
    ~CEffectInstance2D();

    const std::string& GetName() const { return m_name; }
    int32_t GetVersion() const { return m_version; }
    void IncrementVersion() { ++m_version; }

    // Reads a compiled body from the reader's position. On success the
    // descriptors hold the file's values (true). A damaged or short file
    // leaves the instance without emitters and the effect descriptor at its
    // defaults, logs and answers false.
    bool LoadFromStream(const std::shared_ptr<IStreamReader>& reader);
    // Writes the compiled form with the version-1 header; true when every byte was taken.
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer) const;

    uint32_t GetEmitterCount() const { return uint32_t(m_emitters.size()); }
    // The descriptor at index (index below the count).
    SEmitterDescriptor& GetEmitter(uint32_t index) { return m_emitters.at(index); }
    const SEmitterDescriptor& GetEmitter(uint32_t index) const { return m_emitters.at(index); }
    // Appends a default descriptor; its index.
    uint32_t AddEmitter();
    // Erases the descriptor at index (the rest keep their order); nothing past the count.
    void RemoveEmitter(uint32_t index);
    // Moves descriptor from to position to (curves shared); nothing when equal or out of range.
    void MoveEmitter(uint32_t from, uint32_t to);
    // Cuts the emitter list back to count entries.
    void TruncateEmitters(uint32_t count);
    SEffectDescriptor& GetEffectDescriptor() { return m_effect; }
    const SEffectDescriptor& GetEffectDescriptor() const { return m_effect; }

    // The editable tree of this instance, built on first call (BuildEditorHierarchy).
    std::shared_ptr<IHierarchy> GetEditorHierarchy();

    // ---- Run states
    // Arrays emptied and sized to the emitters, version 0, time 0, last
    // position = the translation; the flags keep their values.
    void ResetRunState(SEffectRunState& state, const matrix4& transform) const;
    // Reset, then stopping false, active true.
    void StartRunState(SEffectRunState& state, const matrix4& transform) const;
    // Reset with the identity, then stopping and active false.
    void ClearRunState(SEffectRunState& state) const;
    // Advances by the offset start time still ahead of the run's time.
    void PreSimulate(SEffectRunState& state, const matrix4& transform) const;
    // Simulates dt seconds in sub-steps of at most kMaxStep; true when the
    // per-emitter arrays were resized (the caller rebuilds its drawables).
    // Steps of zero length (and a dt that is not positive) simulate nothing,
    // so a paused effect emits nothing.
    bool Advance(SEffectRunState& state, const matrix4& transform, float dt) const;

private:
    // Makes the editable tree (a root bound to this instance, one emitter and
    // its particle object per descriptor) and keeps it as the editor
    // hierarchy; defined with the particle classes (ParticleClasses.cpp).
    void BuildEditorHierarchy();
    void Step(SEffectRunState& state, const vec2& localMove, const matrix4& transform, float dt) const;
    void EmitParticles(const SEmitterDescriptor& e, SEmitterRunState& r, int32_t n, const vec2& localMove,
                       const matrix4& transform, const IParticleGenMap* genMap, const vec2& genMapSize) const;
    static void UpdateParticles(const SEmitterDescriptor& e, SEmitterRunState& r, float dt);
    void Clear();

    SEffectDescriptor m_effect;
    std::vector<SEmitterDescriptor> m_emitters;
    std::shared_ptr<IHierarchy> m_editorHierarchy;
    std::string m_name;
    int32_t m_version = 1;
};
} // namespace Tarvo
