/*
 * Reads and writes the binary form of 2D particle effects, edits their emitter lists and simulates
 * them. Emitter descriptions belong to the instance, while the live particles sit in an
 * SEffectRunState that the caller passes in, so one effect can drive several runs. A run begins
 * with StartRunState, then Advance cuts the elapsed time into short steps. Step works out how many
 * particles each emitter owes, EmitParticles appends them and UpdateParticles ages, moves and
 * removes them. Most edits raise m_version, which tells Advance that a run state no longer matches
 * the emitters.
 */
#include "effects/EffectInstance.h"

#include "effects/Curve.h"
#include "effects/ParticleClasses.h"
#include "io/IHierarchy.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Tarvo
{
namespace
{
// The loader is a function-local static, built on the first call, so it exists even if another
// file sets it during static initialisation.
ParticleGenMapLoader& GenMapLoader()
{
    static ParticleGenMapLoader loader;
    return loader;
}

// Offsets in the emitter record's fixed block.
namespace Fixed
{
// These offsets are the file format, used by both reader and writer. A random float parameter
// fills a 16-byte slot, so kDirection is 0 + 16 and kPerAxis is 88 + 16. A one-byte flag still
// takes four bytes: kWorldSpace is 44 and the next field starts at 48.
constexpr uint32_t kSpeed = 0;
constexpr uint32_t kDirection = 16;
constexpr uint32_t kPosition = 32;
constexpr uint32_t kRotation = 40;
constexpr uint32_t kWorldSpace = 44;
constexpr uint32_t kBlendMode = 48;
constexpr uint32_t kDirectionType = 52;
constexpr uint32_t kShape = 56;
constexpr uint32_t kMaxParticles = 60;
constexpr uint32_t kFrequency = 64;
constexpr uint32_t kStartOffset = 68;
constexpr uint32_t kDuration = 72;
constexpr uint32_t kEmitOnEdge = 76;
constexpr uint32_t kFieldSize = 80;
constexpr uint32_t kLifeTime = 88;
constexpr uint32_t kPerAxis = 104;
} // namespace Fixed

// Copying bytes avoids alignment and aliasing trouble when a value is taken out of a byte array.
// Nothing checks the range: the caller must keep at + sizeof(T) inside the block. Bytes are taken
// in the machine's own order.
template <class T> T Get(const uint8_t* block, uint32_t at)
{
    T value;
    std::memcpy(&value, block + at, sizeof(T));
    return value;
}

// T comes from the argument, so the type of the field passed in decides how many bytes are
// written. Changing a descriptor field from float to double would overwrite the next four bytes.
template <class T> void Put(uint8_t* block, uint32_t at, const T& value)
{
    std::memcpy(block + at, &value, sizeof(T));
}

// Three floats, then two flag bytes at +12 and +13, where any non-zero byte counts as true. The
// last two bytes of the 16-byte slot are ignored.
SFloatParam GetFloatParam(const uint8_t* block, uint32_t at)
{
    SFloatParam p;
    p.value = Get<float>(block, at);
    p.min = Get<float>(block, at + 4);
    p.max = Get<float>(block, at + 8);
    p.useRandom = block[at + 12] != 0;
    p.proportionalRandom = block[at + 13] != 0;
    return p;
}

// Leaves bytes +14 and +15 untouched, so the caller has to hand in a zeroed block to get defined
// output.
void PutFloatParam(uint8_t* block, uint32_t at, const SFloatParam& p)
{
    Put(block, at, p.value);
    Put(block, at + 4, p.min);
    Put(block, at + 8, p.max);
    block[at + 12] = p.useRandom ? 1 : 0;
    block[at + 13] = p.proportionalRandom ? 1 : 0;
}

// Reads a compiled file; every failure is logged once by the caller's message.
class CEffectReader
{
public:
    // Both arguments must be the same stream: the reference serves the plain reads, the shared
    // pointer is what the curve manager is given. The sample budget is a fixed allowance plus a
    // share per byte of file, computed in 64 bits so that a large file cannot wrap it.
    explicit CEffectReader(IStreamReader& reader, const std::shared_ptr<IStreamReader>& shared)
        : m_reader(reader), m_shared(shared),
          m_sampleBudget(uint64_t(CCurve::kMaxStoredSampleCount) +
                         CCurveManager::kSamplesPerPackageByte * uint64_t(reader.GetSize()))
    {
    }

    // The remaining size is tested first, so a short file fails without a partial read. A read
    // that returns fewer bytes than asked is the same failure.
    bool Bytes(void* out, uint32_t count)
    {
        if (m_reader.GetRemaining() < count || m_reader.Read(out, count) != int(count))
            return Fail("the file ends early");
        return true;
    }
    bool U32(uint32_t& value) { return Bytes(&value, 4); }
    bool Float(float& value) { return Bytes(&value, 4); }
    // A 32-bit length followed by that many bytes, with no terminator.
    bool String(std::string& value)
    {
        uint32_t length = 0;
        if (!U32(length))
            return false;
        // Tested before the resize, so a damaged length such as 0xFFFFFFFF is refused instead of
        // allocating 4 GB.
        if (length > m_reader.GetRemaining())
            return Fail("a text is longer than the file");
        value.resize(length);
        return length == 0 || Bytes(value.data(), length);
    }

    // The raw values of a parameter record (count bytes), then the mask and its curves.
    bool Curves(CurvePtr* curves, uint32_t components)
    {
        uint32_t mask = 0;
        if (!U32(mask))
            return false;
        // Bits at or above the component count must be clear. With 2 components masks 0 to 3 pass,
        // while 4 >> 2 leaves 1 and fails.
        if ((mask >> components) != 0)
            return Fail("a curve mask names curves the parameter does not have");
        for (uint32_t i = 0; i < components; ++i)
        {
            // A slot whose bit is clear must end up empty, since CurveAt reads an empty slot as a
            // factor of 1.
            curves[i].reset();
            if ((mask & (1u << i)) == 0)
                continue;
            // The manager is fetched at the first curve, so a file without curves does not ask for
            // it.
            if (!m_curves)
                m_curves = CCurveManager::GetInstance();
            // The kind is only peeked at. The position goes back to the start of the record
            // because CreateCurveFromObject reads the record from its beginning, and the kind is
            // needed later to tell a skipped record from a damaged one.
            const uint32_t start = m_reader.GetPosition();
            int32_t kind = 0;
            if (m_reader.GetRemaining() < 8 || m_reader.ReadS32(kind) != 4)
                return Fail("a curve record is missing");
            m_reader.Seek(start);
            curves[i] = m_curves->CreateCurveFromObject(m_shared, std::string());
            if (!curves[i])
            {
                // A record of another kind is skipped by its size and gives no
                // curve; a kind-1 record that cannot be read is damage.
                if (kind == kCurveCatmullRom || m_reader.GetPosition() <= start)
                    return Fail("a curve record cannot be read");
                continue;
            }
            // The total runs over all curves of the file, not per parameter, so many small curves
            // are limited as well as one huge curve.
            m_samples += curves[i]->GetSampleCount();
            if (m_samples > m_sampleBudget)
                return Fail("its curves ask for more samples than a file of this size may");
        }
        return true;
    }

    bool Vec2Param(SVec2CurveParam& p)
    {
        // Six floats take 24 bytes, then come three flag bytes and one unused byte.
        uint8_t raw[28];
        if (!Bytes(raw, sizeof raw))
            return false;
        p.value = vec2(Get<float>(raw, 0), Get<float>(raw, 4));
        p.min = vec2(Get<float>(raw, 8), Get<float>(raw, 12));
        p.max = vec2(Get<float>(raw, 16), Get<float>(raw, 20));
        p.useCurve = raw[24] != 0;
        p.useRandom = raw[25] != 0;
        p.proportionalRandom = raw[26] != 0;
        return Curves(p.curves.data(), 2);
    }
    bool FloatParam(SFloatCurveParam& p)
    {
        // Three floats take 12 bytes, then come three flag bytes and one unused byte.
        uint8_t raw[16];
        if (!Bytes(raw, sizeof raw))
            return false;
        p.value = Get<float>(raw, 0);
        p.min = Get<float>(raw, 4);
        p.max = Get<float>(raw, 8);
        p.useCurve = raw[12] != 0;
        p.useRandom = raw[13] != 0;
        p.proportionalRandom = raw[14] != 0;
        return Curves(p.curves.data(), 1);
    }
    bool ColorParam(SColorCurveParam& p)
    {
        // Three colours of 16 bytes and a 4-byte flag group. Part i starts at 16 * i, so the blue
        // of max is at 32 + 8 = 40.
        uint8_t raw[52];
        if (!Bytes(raw, sizeof raw))
            return false;
        color* parts[3] = {&p.value, &p.min, &p.max};
        for (uint32_t i = 0; i < 3; ++i)
            *parts[i] = color(Get<float>(raw, 16 * i), Get<float>(raw, 16 * i + 4), Get<float>(raw, 16 * i + 8),
                              Get<float>(raw, 16 * i + 12));
        p.useCurve = raw[48] != 0;
        p.useRandom = raw[49] != 0;
        p.proportionalRandom = raw[50] != 0;
        return Curves(p.curves.data(), 4);
    }

    // Reads the texture name, the fixed block and then five curve parameters, in the order
    // CEffectWriter::Emitter writes them. The records carry no tags, so a change of order or size
    // on one side makes everything after it misread. The && chain stops at the first failure.
    bool Emitter(SEmitterDescriptor& e)
    {
        if (!String(e.texture))
            return false;
        uint8_t b[CEffectInstance2D::kFixedBlockBytes];
        if (!Bytes(b, sizeof b))
            return false;
        e.initialSpeed = GetFloatParam(b, Fixed::kSpeed);
        e.initialDirection = GetFloatParam(b, Fixed::kDirection);
        e.position = vec2(Get<float>(b, Fixed::kPosition), Get<float>(b, Fixed::kPosition + 4));
        e.rotation = Get<float>(b, Fixed::kRotation);
        e.worldSpace = b[Fixed::kWorldSpace] != 0;
        e.alphaBlendMode = Get<int32_t>(b, Fixed::kBlendMode);
        e.initialDirectionType = Get<int32_t>(b, Fixed::kDirectionType);
        e.shape = Get<int32_t>(b, Fixed::kShape);
        e.maxParticles = Get<int32_t>(b, Fixed::kMaxParticles);
        e.particleFrequency = Get<float>(b, Fixed::kFrequency);
        e.startOffset = Get<float>(b, Fixed::kStartOffset);
        e.duration = Get<float>(b, Fixed::kDuration);
        e.emitOnEdge = b[Fixed::kEmitOnEdge] != 0;
        e.fieldSize = vec2(Get<float>(b, Fixed::kFieldSize), Get<float>(b, Fixed::kFieldSize + 4));
        e.lifeTime = GetFloatParam(b, Fixed::kLifeTime);
        e.perAxis = b[Fixed::kPerAxis] != 0;
        return Vec2Param(e.size) && Vec2Param(e.gravity) && Vec2Param(e.dumpForce) && FloatParam(e.rotationSpeed) &&
               ColorParam(e.color);
    }

    // Keeps the first reason, which is closest to the cause, and returns false so that callers can
    // return its result directly. Only the pointer is stored, so the text must outlive the reader,
    // as a string literal does.
    bool Fail(const char* why)
    {
        if (m_why == nullptr)
            m_why = why;
        return false;
    }
    const char* Why() const { return m_why != nullptr ? m_why : "it is damaged"; }

private:
    IStreamReader& m_reader;
    std::shared_ptr<IStreamReader> m_shared;
    std::shared_ptr<ICurveManager> m_curves;
    uint64_t m_sampleBudget;
    uint64_t m_samples = 0;
    const char* m_why = nullptr;
};

// Mirrors CEffectReader record by record. Errors are not returned by the single calls but gathered
// in m_ok, which Ok reports at the end.
class CEffectWriter
{
public:
    explicit CEffectWriter(const std::shared_ptr<IStreamWriter>& writer) : m_writer(writer) {}

    // After one failed write the && skips all later ones, so nothing is written behind a gap.
    void Bytes(const void* data, uint32_t count) { m_ok = m_ok && m_writer->Write(data, count) == int(count); }
    void U32(uint32_t value) { Bytes(&value, 4); }
    void Float(float value) { Bytes(&value, 4); }
    void String(const std::string& text)
    {
        U32(uint32_t(text.size()));
        if (!text.empty())
            Bytes(text.data(), uint32_t(text.size()));
    }
    // The fourth byte is a zero filler that brings the group to the 4 bytes the reader expects
    // after the values.
    void Flags(bool useCurve, bool useRandom, bool proportional)
    {
        const uint8_t flags[4] = {uint8_t(useCurve ? 1 : 0), uint8_t(useRandom ? 1 : 0),
                                  uint8_t(proportional ? 1 : 0), 0};
        Bytes(flags, 4);
    }
    // The mask precedes the curves, and these follow in rising slot order with nothing stored for
    // an empty slot. Curves in slots 0 and 3 give mask 1 + 8 = 9 and two records.
    void Curves(const CurvePtr* curves, uint32_t components)
    {
        uint32_t mask = 0;
        for (uint32_t i = 0; i < components; ++i)
            if (curves[i])
                mask |= 1u << i;
        U32(mask);
        for (uint32_t i = 0; i < components; ++i)
            if (curves[i])
                m_ok = m_ok && curves[i]->Save(m_writer);
    }
    void Vec2Param(const SVec2CurveParam& p)
    {
        for (const vec2* v : {&p.value, &p.min, &p.max})
        {
            Float(v->x);
            Float(v->y);
        }
        Flags(p.useCurve, p.useRandom, p.proportionalRandom);
        Curves(p.curves.data(), 2);
    }
    void FloatParam(const SFloatCurveParam& p)
    {
        Float(p.value);
        Float(p.min);
        Float(p.max);
        Flags(p.useCurve, p.useRandom, p.proportionalRandom);
        Curves(p.curves.data(), 1);
    }
    void ColorParam(const SColorCurveParam& p)
    {
        for (const color* c : {&p.value, &p.min, &p.max})
        {
            Float(c->r);
            Float(c->g);
            Float(c->b);
            Float(c->a);
        }
        Flags(p.useCurve, p.useRandom, p.proportionalRandom);
        Curves(p.curves.data(), 4);
    }
    void Emitter(const SEmitterDescriptor& e)
    {
        String(e.texture);
        // Zeroed so that the gaps between the fields have fixed content and equal emitters give
        // equal bytes.
        uint8_t b[CEffectInstance2D::kFixedBlockBytes] = {};
        PutFloatParam(b, Fixed::kSpeed, e.initialSpeed);
        PutFloatParam(b, Fixed::kDirection, e.initialDirection);
        Put(b, Fixed::kPosition, e.position.x);
        Put(b, Fixed::kPosition + 4, e.position.y);
        Put(b, Fixed::kRotation, e.rotation);
        b[Fixed::kWorldSpace] = e.worldSpace ? 1 : 0;
        Put(b, Fixed::kBlendMode, e.alphaBlendMode);
        Put(b, Fixed::kDirectionType, e.initialDirectionType);
        Put(b, Fixed::kShape, e.shape);
        Put(b, Fixed::kMaxParticles, e.maxParticles);
        Put(b, Fixed::kFrequency, e.particleFrequency);
        Put(b, Fixed::kStartOffset, e.startOffset);
        Put(b, Fixed::kDuration, e.duration);
        b[Fixed::kEmitOnEdge] = e.emitOnEdge ? 1 : 0;
        Put(b, Fixed::kFieldSize, e.fieldSize.x);
        Put(b, Fixed::kFieldSize + 4, e.fieldSize.y);
        PutFloatParam(b, Fixed::kLifeTime, e.lifeTime);
        b[Fixed::kPerAxis] = e.perAxis ? 1 : 0;
        Bytes(b, sizeof b);
        Vec2Param(e.size);
        Vec2Param(e.gravity);
        Vec2Param(e.dumpForce);
        FloatParam(e.rotationSpeed);
        ColorParam(e.color);
    }
    bool Ok() const { return m_ok; }

private:
    std::shared_ptr<IStreamWriter> m_writer;
    bool m_ok = true;
};

// ---- Simulation helpers

// The next random number in [0, 0.9999] in steps of 0.0001.
float Random01()
{
    return float(NextRandom() % 10000u) / 10000.0f;
}

// The upper end is not quite reached: 0 to 10 yields at most 9.999. With a above b the range
// simply runs downwards.
float RandomBetween(float a, float b)
{
    return a + (b - a) * Random01();
}

// proportionalRandom has no effect here, as a single number has no second component to keep in
// step with.
float RandomValue(const SFloatParam& p)
{
    return p.useRandom ? RandomBetween(p.min, p.max) : p.value;
}

float RandomValue(const SFloatCurveParam& p)
{
    return p.useRandom ? RandomBetween(p.min, p.max) : p.value;
}

vec2 RandomValue(const SVec2CurveParam& p)
{
    if (!p.useRandom)
        return p.value;
    // One draw serves both axes, so the result lies on the straight line from min to max. With min
    // (10, 20), max (20, 40) and r = 0.5 it is (15, 30), keeping the 1:2 shape.
    if (p.proportionalRandom)
    {
        const float r = Random01();
        return vec2(p.min.x + (p.max.x - p.min.x) * r, p.min.y + (p.max.y - p.min.y) * r);
    }
    // Drawn in separate statements because C++ does not fix the order in which function arguments
    // are evaluated; inside the vec2 call, x and y could swap their random numbers between
    // compilers.
    const float x = RandomBetween(p.min.x, p.max.x);
    const float y = RandomBetween(p.min.y, p.max.y);
    return vec2(x, y);
}

color RandomValue(const SColorCurveParam& p)
{
    if (!p.useRandom)
        return p.value;
    // A shared draw blends all four channels by the same amount, giving a tint between the two
    // colours. Separate draws can give hues found in neither.
    if (p.proportionalRandom)
    {
        const float r = Random01();
        return color(p.min.r + (p.max.r - p.min.r) * r, p.min.g + (p.max.g - p.min.g) * r,
                     p.min.b + (p.max.b - p.min.b) * r, p.min.a + (p.max.a - p.min.a) * r);
    }
    const float cr = RandomBetween(p.min.r, p.max.r);
    const float cg = RandomBetween(p.min.g, p.max.g);
    const float cb = RandomBetween(p.min.b, p.max.b);
    const float ca = RandomBetween(p.min.a, p.max.a);
    return color(cr, cg, cb, ca);
}

// A curve's factor at t; 1 where the slot has no curve.
inline float CurveAt(const CurvePtr& curve, float t)
{
    return curve ? curve->SampleFast(t) : 1.0f;
}

// A NaN fails both comparisons and is returned unchanged.
inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The linear part of a transform applied to a vector (row vector times matrix).
inline vec2 Linear(const matrix4& m, float x, float y)
{
    return vec2(m.m[0][0] * x + m.m[1][0] * y, m.m[0][1] * x + m.m[1][1] * y);
}

// A vector of the parent frame in the frame of the transform: the inverse of
// the 2x2 linear part; zero when the part cannot be inverted.
vec2 ToLocal(const matrix4& m, const vec2& v)
{
    // With a uniform scale of 2, a and d are 2 and det is 4, so a parent vector (4, 0) becomes (4
    // * 2 / 4, 0) = (2, 0).
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det))
        return vec2();
    // v = (x, y) * [a b; c d]  =>  (x, y) = v * inverse
    return vec2((v.x * d - v.y * c) / det, (v.y * a - v.x * b) / det);
}

vec2 Normalised(const vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated test so that a NaN length gives the zero vector too, as a length of
    // zero does.
    if (!(length > 0.0f))
        return vec2();
    return vec2(v.x / length, v.y / length);
}
} // namespace

void SetParticleGenMapLoader(ParticleGenMapLoader loader)
{
    // Step looks a map up again only when the name changes, so a run state that has already looked
    // its map up keeps that result after the loader is replaced.
    GenMapLoader() = std::move(loader);
}

std::shared_ptr<const IParticleGenMap> FindParticleGenMap(const std::string& name)
{
    const ParticleGenMapLoader& loader = GenMapLoader();
    // Without a loader the answer is null, which Step and EmitParticles accept: they then emit
    // over the plain map rectangle.
    return loader ? loader(name) : nullptr;
}

// Value, min and max start out equal, so switching useRandom on changes nothing until the range is
// edited.
SEmitterDescriptor::SEmitterDescriptor()
{
    initialSpeed.value = initialSpeed.min = initialSpeed.max = 1.0f;
    lifeTime.value = lifeTime.min = lifeTime.max = 1.0f;
    size.value = size.min = size.max = vec2(10.0f, 10.0f);
    // The member named color hides the type inside this class, hence the qualified name.
    color.value = color.min = color.max = Tarvo::color(1.0f, 1.0f, 1.0f, 1.0f);
}

CEffectInstance2D::CEffectInstance2D(const std::string& name) : m_name(name) {}

CEffectInstance2D::~CEffectInstance2D()
{
    // The editable tree holds itself until finalized; it goes with the instance.
    if (m_editorHierarchy && m_editorHierarchy->IsAlive())
        m_editorHierarchy->Finalize();
}

void CEffectInstance2D::Clear()
{
    m_effect = SEffectDescriptor();
    m_emitters.clear();
    // The raised version makes the next Advance of every run state drop the states of the removed
    // emitters.
    ++m_version;
}

// Everything is read into locals and moved into the members at the end, so no half-read effect
// becomes visible. A failed load does not keep the previous effect: it clears the instance.
bool CEffectInstance2D::LoadFromStream(const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return false;
    CEffectReader in(*reader, reader);
    SEffectDescriptor effect;
    std::vector<SEmitterDescriptor> emitters;
    uint32_t first = 0;
    uint32_t count = 0;
    bool ok = in.U32(first);
    // The two masks together compare the whole word with kMarker. If it differs, the file has the
    // shorter header: those four bytes are already the start time, so their bits are copied into
    // the float, and the map size and name keep their defaults.
    if (ok && (first & 0xFFFFFF00u) == (kMarker & 0xFFFFFF00u) && (first & 0xFFu) == (kMarker & 0xFFu))
        ok = in.Float(effect.offsetStartTime) && in.Float(effect.genMapSize.x) && in.Float(effect.genMapSize.y) &&
             in.String(effect.genMapName);
    else if (ok)
        std::memcpy(&effect.offsetStartTime, &first, 4);
    ok = ok && in.U32(count);
    // Checked before the resize, so that a damaged count cannot ask for a huge array. The product
    // is taken in 64 bits because count * size could wrap in 32 bits and pass.
    if (ok && uint64_t(count) * kMinEmitterRecordBytes > reader->GetRemaining())
        ok = in.Fail("the emitter count is larger than the file can hold");
    if (ok)
    {
        emitters.resize(count);
        for (SEmitterDescriptor& e : emitters)
            if (!(ok = in.Emitter(e)))
                break;
    }
    if (!ok)
    {
        TARVO_LOG_ERROR(1, "Effect file %s cannot be loaded: %s (at byte %u)", reader->GetName().c_str(), in.Why(),
                        reader->GetPosition());
        Clear();
        return false;
    }
    // More live particles than an emitter can draw are capped when it runs:
    // one line says so for the whole file.
    uint32_t overCap = 0;
    int32_t most = 0;
    for (const SEmitterDescriptor& e : emitters)
        if (e.maxParticles > kMaxLiveParticles)
        {
            ++overCap;
            most = std::max(most, e.maxParticles);
        }
    if (overCap > 0)
        TARVO_LOG_WARNING(1, "Effect file %s: %u of its %u emitters ask for up to %d particles; each is capped at %d",
                          reader->GetName().c_str(), overCap, uint32_t(emitters.size()), most, kMaxLiveParticles);
    m_effect = std::move(effect);
    m_emitters = std::move(emitters);
    ++m_version;
    return true;
}

// Writes the header with the marker in every case, so an effect loaded from the shorter header
// gains the map fields when saved. On false the stream may already hold part of the data.
bool CEffectInstance2D::SaveToStream(const std::shared_ptr<IStreamWriter>& writer) const
{
    if (!writer)
        return false;
    CEffectWriter out(writer);
    out.U32(kMarker);
    out.Float(m_effect.offsetStartTime);
    out.Float(m_effect.genMapSize.x);
    out.Float(m_effect.genMapSize.y);
    out.String(m_effect.genMapName);
    out.U32(uint32_t(m_emitters.size()));
    for (const SEmitterDescriptor& e : m_emitters)
        out.Emitter(e);
    return out.Ok();
}

// Returns the index of the new emitter, which is the last one. Growing the vector can move the
// emitters, so references to them do not survive this call.
uint32_t CEffectInstance2D::AddEmitter()
{
    m_emitters.emplace_back();
    ++m_version;
    return uint32_t(m_emitters.size() - 1);
}

// An index out of range is ignored and leaves the version alone. Emitters behind the removed one
// move down by one index.
void CEffectInstance2D::RemoveEmitter(uint32_t index)
{
    if (index >= m_emitters.size())
        return;
    m_emitters.erase(m_emitters.begin() + index);
    ++m_version;
}

// The target index is the emitter's final place, counted after its removal: moving 0 to 2 in A B C
// D gives B C A D. Moving to the last index inserts at the end of the shortened list, which is
// still a valid position.
void CEffectInstance2D::MoveEmitter(uint32_t from, uint32_t to)
{
    if (from == to || from >= m_emitters.size() || to >= m_emitters.size())
        return;
    ++m_version;
    SEmitterDescriptor moved = m_emitters[from];
    m_emitters.erase(m_emitters.begin() + from);
    m_emitters.insert(m_emitters.begin() + to, std::move(moved));
}

std::shared_ptr<IHierarchy> CEffectInstance2D::GetEditorHierarchy()
{
    // The tree is built on the first request and the same one is handed out afterwards.
    if (!m_editorHierarchy)
        BuildEditorHierarchy();
    return m_editorHierarchy;
}

void CEffectInstance2D::TruncateEmitters(uint32_t count)
{
    if (count < m_emitters.size())
        m_emitters.resize(count);
}

// ---- Run states

void CEffectInstance2D::ResetRunState(SEffectRunState& state, const matrix4& transform) const
{
    // Cleared before the resize, because resize alone would keep the old states and their live
    // particles.
    state.emitters.clear();
    state.emitters.resize(m_emitters.size());
    state.version = 0;
    state.time = 0.0f;
    const vec3& t = transform.GetTranslation();
    // Starting from the current place makes the first Advance see no movement from wherever the
    // effect was before.
    state.lastPosition = vec2(t.x, t.y);
}

void CEffectInstance2D::StartRunState(SEffectRunState& state, const matrix4& transform) const
{
    ResetRunState(state, transform);
    state.stopping = false;
    state.active = true;
}

void CEffectInstance2D::ClearRunState(SEffectRunState& state) const
{
    // With active false, Step returns at once, so the state stays empty until StartRunState is
    // called.
    ResetRunState(state, matrix4());
    state.stopping = false;
    state.active = false;
}

// Runs the effect forward to its start time so that it appears already under way. Time already
// simulated is subtracted, and Advance limits a single call to kMaxAdvance.
void CEffectInstance2D::PreSimulate(SEffectRunState& state, const matrix4& transform) const
{
    const float ahead = m_effect.offsetStartTime - state.time;
    if (ahead > 0.0f)
        Advance(state, transform, ahead);
}

// Returns whether the run state had to be matched to a changed emitter list, not whether any
// particle moved.
bool CEffectInstance2D::Advance(SEffectRunState& state, const matrix4& transform, float dt) const
{
    bool changed = false;
    // The size is compared as well because TruncateEmitters shortens the list without raising
    // m_version. The resize works by index: states at lower indexes keep their particles and added
    // ones start empty.
    if (state.version != m_version || state.emitters.size() != m_emitters.size())
    {
        state.emitters.resize(m_emitters.size());
        state.version = m_version;
        changed = true;
    }
    const vec3& t = transform.GetTranslation();
    const vec2 move(t.x - state.lastPosition.x, t.y - state.lastPosition.y);
    // Particles are placed in the emitter's own frame first, so the movement is brought into that
    // frame as well.
    const vec2 localMove = ToLocal(transform, move);
    // Updated before the dt test, so movement during a call with no elapsed time is not carried
    // into the next one.
    state.lastPosition = vec2(t.x, t.y);
    // The negated comparison also turns away a NaN dt.
    if (!(dt > 0.0f))
        return changed;
    // A longer dt is taken as kMaxAdvance: the sub-steps stay countable (a
    // huge float minus 0.05 is itself, and would never count down).
    if (!(dt <= kMaxAdvance))
        dt = kMaxAdvance;
    // With a step of 0.05, a dt of 0.12 runs as 0.05, 0.05 and a rest of about 0.02. Short steps
    // keep emission and motion similar at different frame rates.
    while (dt > kMaxStep)
    {
        Step(state, localMove, transform, kMaxStep);
        dt -= kMaxStep;
    }
    if (dt > 0.0f)
        Step(state, localMove, transform, dt);
    return changed;
}

// For each emitter, finds whether its time window is open, turns frequency into a whole number of
// particles, emits them and updates the live ones. The map is looked up at most once per step, and
// just when a hitmap emitter needs it.
void CEffectInstance2D::Step(SEffectRunState& state, const vec2& localMove, const matrix4& transform, float dt) const
{
    if (!state.active)
        return;
    const bool useOverride = !state.genMapNameOverride.empty();
    const std::string& genMapName = useOverride ? state.genMapNameOverride : m_effect.genMapName;
    const vec2 genMapSize = useOverride ? state.genMapSizeOverride : m_effect.genMapSize;
    const IParticleGenMap* genMap = nullptr;
    bool genMapFetched = false;

    const float t0 = state.time;
    const float t1 = state.time + dt;
    bool any = false;
    const size_t count = std::min(m_emitters.size(), state.emitters.size());
    for (size_t i = 0; i < count; ++i)
    {
        const SEmitterDescriptor& e = m_emitters[i];
        SEmitterRunState& r = state.emitters[i];
        const float start = e.startOffset;
        // A duration of zero or less means the emitter has no end.
        const float end = e.duration > 0.0f ? start + e.duration : std::numeric_limits<float>::max();
        // The start is exclusive here but inclusive for isInside. An emitter with offset 0
        // therefore counts as just opening in its first step (t0 = 0, t1 = 0.05), which triggers
        // the guaranteed particle below.
        const bool wasInside = t0 > start && t0 <= end;
        const bool isInside = t1 >= start && t1 <= end;
        const bool notExpired = t1 < end;

        double amount = double(e.particleFrequency) * double(dt);
        if (e.shape == kShapeFromHitmap && !genMapName.empty())
        {
            if (!genMapFetched)
            {
                genMapFetched = true;
                // The result is kept in the run state under its name, null included, so a map that
                // cannot be found is not requested again each step.
                if (!state.genMapLookedUpDone || state.genMapLookedUp != genMapName)
                {
                    state.genMapLookedUpDone = true;
                    state.genMapLookedUp = genMapName;
                    state.genMap = FindParticleGenMap(genMapName);
                }
                genMap = state.genMap.get();
            }
            if (genMap)
            {
                const double area = double(genMap->GetWidth()) * double(genMap->GetHeight());
                // Scales by the share of set pixels, so density stays even: a 100 x 100 map with
                // 2500 set pixels emits a quarter of the frequency. A map without area leaves the
                // amount as it is.
                amount *= area > 0.0 ? double(genMap->GetSetPixelCount()) / area : 1.0;
                const double ownArea = double(m_effect.genMapSize.x) * double(m_effect.genMapSize.y);
                // An override size scales the amount by the ratio of areas. An own size of 100 x
                // 100 overridden by 200 x 100 doubles it.
                if (ownArea > 0.0)
                    amount *= double(genMapSize.x) * double(genMapSize.y) / ownArea;
            }
        }
        int32_t n = 0;
        if (isInside)
        {
            // Fractions carry over between steps. At 0.3 per step the sum reaches 1.2 on the
            // fourth step, which emits one particle and keeps 0.2.
            r.remainder += float(amount);
            const float whole = std::floor(r.remainder);
            if (whole >= 1.0f)
            {
                r.remainder -= whole;
                // The limit is applied while the value is still a float, since converting one
                // beyond the int range is undefined.
                n = whole >= float(kMaxLiveParticles) ? kMaxLiveParticles : int32_t(whole);
            }
            // Infinity minus infinity is NaN, and a NaN remainder would stop the emitter for good,
            // so it starts again from 0.
            if (!std::isfinite(r.remainder) || r.remainder < 0.0f)
                r.remainder = 0.0f;
        }
        // A negative maximum from a file counts as 0.
        const int32_t cap = std::clamp(e.maxParticles, 0, kMaxLiveParticles);
        const int32_t live = int32_t(r.states.size());
        const int32_t room = std::max(0, cap - live);
        // Particles that find no room are dropped, not postponed, as the remainder has already
        // been reduced by them.
        n = std::min(n, room);
        // The step that opens the window emits one particle at least (bounded
        // by the drawable's limit, so no "Max Particles" can grow it without end).
        if (isInside && !wasInside && n < 1 && live < kMaxLiveParticles)
            n = 1;
        if (!state.stopping && n > 0)
            EmitParticles(e, r, n, localMove, transform, genMap, genMapSize);
        // Particles emitted just now are updated too, so they leave this step with age dt, or are
        // removed at once if their life is no longer than that.
        UpdateParticles(e, r, dt);
        // The effect stays active while a particle lives or an emitter's window has not ended. One
        // without an end therefore keeps it running until stopping is set and its last particle
        // dies.
        any = any || !r.states.empty() || (notExpired && !state.stopping);
    }
    state.time = t1;
    state.active = any;
}

// Appends one vertex and one state per particle, so both arrays stay parallel: index i is the same
// particle in each. Position and velocity are built in the emitter's frame and converted only for
// worldSpace emitters.
void CEffectInstance2D::EmitParticles(const SEmitterDescriptor& e, SEmitterRunState& r, int32_t n,
                                      const vec2& localMove, const matrix4& transform, const IParticleGenMap* genMap,
                                      const vec2& g) const
{
    constexpr float kPi = 3.14159265358979f;
    const float w = e.fieldSize.x;
    const float h = e.fieldSize.y;
    r.vertices.reserve(r.vertices.size() + size_t(n));
    r.states.reserve(r.states.size() + size_t(n));
    for (int32_t k = 0; k < n; ++k)
    {
        vec2 offset;
        switch (e.shape)
        {
        case kShapeLine:
        {
            // s runs from -1 to 0.9998, which puts the particle on the diagonal of the field from
            // (-w/2, -h/2) to (w/2, h/2).
            const float s = float(NextRandom() % 10000u) / 5000.0f - 1.0f;
            offset = vec2(s * w / 2.0f, s * h / 2.0f);
            break;
        }
        case kShapeCircle:
        {
            // Half the diagonal, so the circle passes through the field's corners: 30 x 40 gives
            // radius 25.
            const float radius = std::sqrt(w * w + h * h) / 2.0f;
            const float a = 2.0f * kPi * Random01();
            // The square root spreads particles evenly over the area. Without it half of them
            // would land within half the radius, which is just a quarter of the disc.
            const float d = e.emitOnEdge ? radius : radius * std::sqrt(Random01());
            offset = vec2(d * Cos(a), d * Sin(a));
            break;
        }
        case kShapeElipse:
        {
            const float a = RandomBetween(0.0f, 2.0f * kPi);
            const float d = e.emitOnEdge ? 1.0f : std::sqrt(Random01());
            offset = vec2(d * w / 2.0f * Cos(a), d * h / 2.0f * Sin(a));
            break;
        }
        case kShapeRectangle:
        {
            const float r1 = Random01();
            const float r2 = Random01();
            if (!e.emitOnEdge)
                offset = vec2(w * (r1 - 0.5f), h * (r2 - 0.5f));
            else
            {
                // One draw picks a place along the outline, so each side gets particles in
                // proportion to its length. p runs from -2w up to 2h: negative values lie on the
                // horizontal sides, the others on the vertical ones, and s picks which of the two.
                // With w = 30, h = 10 and r1 = 0.5, p = -60 + 40 = -20, so x = 5 and y = 5 or -5.
                const float p = -2.0f * w + r1 * (2.0f * w + 2.0f * h);
                const float s = Sign(2.0f * r2 - 1.0f);
                offset = p >= 0.0f ? vec2(s * w / 2.0f, (p - h) / 2.0f) : vec2((p + w) / 2.0f, s * h / 2.0f);
            }
            break;
        }
        case kShapeFromHitmap:
            if (genMap != nullptr)
            {
                const uint32_t c = genMap->GetSetPixelCount();
                const uint32_t i = uint32_t(std::lround(RandomBetween(0.0f, float(c))));
                uint32_t px = 0, py = 0;
                // Pixel coordinates become fractions of the map, centred on the emitter and
                // stretched to g. In a map 64 wide, px = 0 gives -g.x / 2 and px = 32 gives 0.
                if (genMap->GetSetPixel(i, px, py) && genMap->GetWidth() > 0 && genMap->GetHeight() > 0)
                    offset = vec2((float(px) / float(genMap->GetWidth()) - 0.5f) * g.x,
                                  (float(py) / float(genMap->GetHeight()) - 0.5f) * g.y);
            }
            else
            {
                const float x = RandomBetween(-0.5f, 0.5f);
                const float y = RandomBetween(-0.5f, 0.5f);
                offset = vec2(g.x * x, g.y * y);
            }
            break;
        // The shape number comes from the file unchecked, so unknown values land here with
        // kShapePoint and emit at the emitter's origin.
        default:
            break;
        }

        const float speed = RandomValue(e.initialSpeed);
        vec2 velocity;
        // A point has no offset to derive a direction from, so it uses the angle whatever the
        // direction type says.
        if (e.initialDirectionType == kDirectionCustom || e.shape == kShapePoint)
        {
            const float a = RandomValue(e.initialDirection);
            // Angle 0 points along +y and a growing angle turns towards -x: a quarter turn gives
            // (-speed, 0).
            velocity = vec2(-speed * Sin(a), speed * Cos(a));
        }
        else
        {
            // A particle exactly at the centre has no direction and starts without velocity.
            const vec2 direction = Normalised(offset);
            const float sign = e.initialDirectionType == kDirectionInside ? -1.0f : 1.0f;
            velocity = vec2(sign * direction.x * speed, sign * direction.y * speed);
        }
        // Spreads a batch evenly over a stretch as long as the movement, so a fast emitter does
        // not leave clumps. For n = 4 the fractions are 0, 0.25, 0.5 and 0.75.
        const float along = float(k) / float(n);
        vec2 position(offset.x + along * localMove.x, offset.y + along * localMove.y);
        const color colour = RandomValue(e.color);
        vec2 size = RandomValue(e.size);
        const float spin = RandomValue(e.rotationSpeed);
        vec2 gravity = RandomValue(e.gravity);
        vec2 dump = RandomValue(e.dumpForce);
        const float life = RandomValue(e.lifeTime);
        float z = 0.0f;
        float vz = 0.0f;
        // Converted once at birth, so a later move of the effect does not drag these particles
        // along. For other emitters the values stay in the emitter's frame with z and vz at 0.
        if (e.worldSpace)
        {
            vec3 world;
            TransformPoint(world, vec3(position.x, position.y, 0.0f), transform);
            position = vec2(world.x, world.y);
            z = world.z;
            vec3 v;
            TransformVector(v, vec3(velocity.x, velocity.y, 0.0f), transform);
            velocity = vec2(v.x, v.y);
            vz = v.z;
            size = Linear(transform, size.x, size.y);
            gravity = Linear(transform, gravity.x, gravity.y);
            dump = Linear(transform, dump.x, dump.y);
        }
        SParticleVertex vertex;
        vertex.x = position.x;
        vertex.y = position.y;
        vertex.third = z;
        vertex.angle = 0.0f;
        vertex.width = size.x;
        vertex.height = size.y;
        vertex.r = colour.r;
        vertex.g = colour.g;
        vertex.b = colour.b;
        vertex.a = colour.a;
        vertex.left = 0.0f;
        vertex.top = 0.0f;
        vertex.right = 1.0f;
        vertex.bottom = 1.0f;
        r.vertices.push_back(vertex);
        SParticleState particle;
        particle.lifeTime = life;
        // The birth values are kept apart from the vertex because curves scale them anew each
        // step. Scaling the current value instead would multiply the factors step after step.
        particle.baseWidth = size.x;
        particle.baseHeight = size.y;
        particle.baseR = colour.r;
        particle.baseG = colour.g;
        particle.baseB = colour.b;
        particle.baseA = colour.a;
        particle.rotationSpeed = spin;
        particle.gravityX = gravity.x;
        particle.gravityY = gravity.y;
        particle.dumpX = dump.x;
        particle.dumpY = dump.y;
        particle.vx = velocity.x;
        particle.vy = velocity.y;
        particle.vz = vz;
        r.states.push_back(particle);
    }
}

// Works in place in one pass: survivors are moved down over removed particles, which keeps their
// order and needs no second array.
void CEffectInstance2D::UpdateParticles(const SEmitterDescriptor& e, SEmitterRunState& r, float dt)
{
    const bool colourCurve = e.color.useCurve;
    const bool sizeCurve = e.size.useCurve;
    const bool spinCurve = e.rotationSpeed.useCurve;
    const bool gravityCurve = e.gravity.useCurve;
    const bool dumpCurve = e.dumpForce.useCurve;
    const bool perAxis = e.perAxis;
    size_t kept = 0;
    const size_t count = r.states.size();
    SParticleState* states = r.states.data();
    SParticleVertex* vertices = r.vertices.data();
    for (size_t i = 0; i < count; ++i)
    {
        SParticleState& p = states[i];
        p.age += dt;
        // A particle that reaches its life time is removed before it moves
        // (a NaN life time counts as reached).
        if (!(p.age < p.lifeTime))
            continue;
        SParticleVertex& v = vertices[i];
        // Lies between 0 and 1, and the division cannot be by zero: the age has just grown by a
        // positive dt and is still below the life time.
        const float t = p.age / p.lifeTime;
        // Without the curve flag the vertex keeps its birth colour, which is not clamped.
        if (colourCurve)
        {
            v.r = Clamp01(p.baseR * CurveAt(e.color.curves[0], t));
            v.g = Clamp01(p.baseG * CurveAt(e.color.curves[1], t));
            v.b = Clamp01(p.baseB * CurveAt(e.color.curves[2], t));
            v.a = Clamp01(p.baseA * CurveAt(e.color.curves[3], t));
        }
        if (sizeCurve)
        {
            v.width = p.baseWidth * CurveAt(e.size.curves[0], t);
            v.height = p.baseHeight * CurveAt(e.size.curves[1], t);
        }
        const float spin = spinCurve ? p.rotationSpeed * CurveAt(e.rotationSpeed.curves[0], t) : p.rotationSpeed;
        float gx = p.gravityX, gy = p.gravityY;
        if (gravityCurve)
        {
            gx *= CurveAt(e.gravity.curves[0], t);
            gy *= CurveAt(e.gravity.curves[1], t);
        }
        float dx = p.dumpX, dy = p.dumpY;
        if (dumpCurve)
        {
            dx *= CurveAt(e.dumpForce.curves[0], t);
            dy *= CurveAt(e.dumpForce.curves[1], t);
        }
        // Velocity changes before position, so this step's gravity and damping already affect this
        // step's move.
        p.vx += gx * dt;
        p.vy += gy * dt;
        // The speed to take away in this step. A negative force is cut to 0, so damping cannot
        // accelerate a particle.
        const float px = std::max(dx * dt, 0.0f);
        const float py = std::max(dy * dt, 0.0f);
        if (px > 0.0f || py > 0.0f)
        {
            const float ux = std::fabs(p.vx), uy = std::fabs(p.vy);
            float sx, sy;
            if (perAxis)
            {
                // The minimum stops the axis at zero instead of reversing it: speed 3 with a loss
                // of 5 ends at 0.
                sx = std::min(px, ux);
                sy = std::min(py, uy);
            }
            else
            {
                // The loss is applied against the direction of travel, so the path keeps its
                // heading. Velocity (3, 4) with loss (1, 0) has lengths 5 and 1, loses (0.6, 0.8)
                // and becomes (2.4, 3.2); per axis it would become (2, 4).
                const float ul = std::sqrt(ux * ux + uy * uy);
                const float pl = std::sqrt(px * px + py * py);
                sx = ul > 0.0f ? std::min(ux / ul * pl, ux) : 0.0f;
                sy = ul > 0.0f ? std::min(uy / ul * pl, uy) : 0.0f;
            }
            p.vx -= Sign(p.vx) * sx;
            p.vy -= Sign(p.vy) * sy;
        }
        v.angle += spin * dt;
        v.x += p.vx * dt;
        v.y += p.vy * dt;
        v.third += p.vz * dt;
        // Copying starts after the first removal. If B of A B C dies, C moves from index 2 to 1
        // and kept ends at 2.
        if (kept != i)
        {
            states[kept] = p;
            vertices[kept] = v;
        }
        ++kept;
    }
    // Both arrays are cut to the same length, or the indexes of states and vertices would no
    // longer match.
    r.states.resize(kept);
    r.vertices.resize(kept);
}
} // namespace Tarvo
