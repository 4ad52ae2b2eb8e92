#pragma once
// CTrackData: the compact form of a track's keys, two flat vectors in key
// order instead of one scene object per key: the values and the records
// {time offset, blend mode}. track_data<T, code> implements it for the value
// types float (3), bool (5, packed one bit each), string (6), vec2 (8), vec3
// (9) and color (11); the codes are those of the stored form.
//
// Stored form (the payload of a custom-data chunk with tag 3), little-endian:
//   U32 code, U32 count N, then (when N > 0) N values (float: 4 bytes; bool: 1
//   byte, not 0 is true; string: U32 length and the bytes; vec2, vec3, color:
//   2, 3, 4 floats) and N records (float time offset, I32 blend mode).
// The reader checks the count against the payload before it sizes anything.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CKey;
class IProperty;
class IStreamReader;
class IStreamWriter;
struct color;
struct vec2;
struct vec3;

// The codes of the value types that have compact keys (and 10, quaternion
// keys, which stay key objects).
enum ETrackDataCode : int
{
    kTrackDataNone = 0,
    kTrackDataFloat = 3,
    kTrackDataBool = 5,
    kTrackDataString = 6,
    kTrackDataVec2 = 8,
    kTrackDataVec3 = 9,
    kTrackDataQuaternion = 10,
    kTrackDataColor = 11,
};

// The chunk tag of track data among a track's custom data.
constexpr uint32_t kTrackDataChunkTag = 3;

struct STrackDataRecord
{
    float timeOffset = 0.0f;
    int32_t blendMode = 0;
};

class CTrackData
{
public:
    virtual ~CTrackData();

    // Writes the payload; the bytes written (8 plus both blocks).
    virtual uint32_t WriteTo(const std::shared_ptr<IStreamWriter>& writer) const = 0;
    virtual unsigned GetCount() const = 0;
    virtual int GetCode() const = 0;

    // The typed accessors answer false for another type or an index at or
    // beyond the count.
    virtual bool GetValue(unsigned /*index*/, std::string& /*out*/) const { return false; }
    virtual bool GetValue(unsigned /*index*/, vec3& /*out*/) const { return false; }
    virtual bool GetValue(unsigned /*index*/, vec2& /*out*/) const { return false; }
    virtual bool GetValue(unsigned /*index*/, color& /*out*/) const { return false; }
    virtual bool GetValue(unsigned /*index*/, bool& /*out*/) const { return false; }
    virtual bool GetValue(unsigned /*index*/, float& /*out*/) const { return false; }
    virtual bool SetValue(unsigned /*index*/, const std::string& /*value*/) { return false; }
    virtual bool SetValue(unsigned /*index*/, const vec3& /*value*/) { return false; }
    virtual bool SetValue(unsigned /*index*/, const vec2& /*value*/) { return false; }
    virtual bool SetValue(unsigned /*index*/, const color& /*value*/) { return false; }
    virtual bool SetValue(unsigned /*index*/, bool /*value*/) { return false; }
    virtual bool SetValue(unsigned /*index*/, float /*value*/) { return false; }

    virtual bool GetBlendMode(unsigned index, int& out) const = 0;
    virtual bool SetBlendMode(unsigned index, int mode) = 0;
    virtual bool GetTimeOffset(unsigned index, float& out) const = 0;
    // The records (time and blend mode) of all GetCount() keys, in order;
    // valid until the data is changed or destroyed.
    virtual const STrackDataRecord* GetRecords() const = 0;
    virtual bool SetTimeOffset(unsigned index, float time) = 0;
    // Both values exist and are equal (exactly, component by component).
    virtual bool HasSameValue(unsigned first, unsigned second) const = 0;
    // Writes the value of key index blended towards the next key by the
    // fraction (the blend rules of tracks); false for an index beyond the
    // count, a blend mode outside 0 to 4, or a fraction other than 0 at the
    // last key.
    virtual bool ApplyToProperty(const std::shared_ptr<IProperty>& property, unsigned index, float fraction) const = 0;

    // Counts the changes of values, times, blend modes and keys of all track
    // data, and every track data made: a copy of some keys taken at one count
    // is current while the count is the same and the data the same object.
    // One count for all, so that a reader compares it without touching the
    // data. Any thread.
    static uint32_t GetRevision() { return s_revision.load(std::memory_order_relaxed); }

protected:
    CTrackData() { Changed(); }
    static void Changed() { s_revision.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::atomic<uint32_t> s_revision;
};

// Empty for a code without a member.
std::shared_ptr<CTrackData> CreateTrackData(int code);
// The member of the code filled from the keys in order: every key whose
// value reads as the member's type gives a value and a record; the others
// are left out. Empty for a code without a member.
std::shared_ptr<CTrackData> CreateTrackDataFromKeys(int code, const std::vector<std::shared_ptr<CKey>>& keys);
// Reads a payload of payloadSize bytes at the reader's position. The code
// and the count are checked against the payload (and the stream's end)
// before anything is sized; damaged or unknown data gives an empty result
// and a log line naming owner (asked only then). Either way the reader ends at the payload's
// end (or the stream's end when the payload claims more).
std::shared_ptr<CTrackData> ReadTrackData(IStreamReader& reader, uint32_t payloadSize,
                                          const std::function<std::string()>& owner);
// The value type name of a code ("FLOAT", "VEC2", ...; "NONE" for 0 and
// codes without a value type).
std::string TrackDataTypeName(int code);
} // namespace Tarvo
