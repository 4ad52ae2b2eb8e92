/*
 * Stores the keys of one track as a list of values of a single type beside a list of time and
 * blend-mode records, and turns that form into bytes and back. Key objects enter through
 * CreateTrackDataFromKeys and saved payloads through ReadTrackData; both pick the class for a
 * numeric type code and fill it key by key. WriteTo puts out the layout that ReadTrackData
 * expects: code, count, the values, then the records. The sizes in a payload are checked before
 * values are taken from it, because the cursor that reads them does no checking itself.
 */
#include "objects/TrackData.h"

#include "io/Stream.h"
#include "kernel/Log.h"
#include "objects/Key.h"
#include "objects/KeyBlend.h"
#include "reflection/Property.h"
#include "reflection/TypeInfo.h"
#include "values/MathTypes.h"

#include <cstring>
#include <type_traits>

namespace Tarvo
{
// One counter serves the track data of every value type. CTrack keeps the count it saw when it
// copied a span out of track data.
std::atomic<uint32_t> CTrackData::s_revision{0};

CTrackData::~CTrackData() = default;

namespace
{
// ---- Little-endian bytes

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifting the value instead of copying its memory gives the same bytes on any machine:
    // 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    // Copies the bit pattern, not the number, so a float survives a save and load exactly: 1.0f is
    // 0x3F800000 and is stored as 00 00 80 3F. A cast between pointer types would break the
    // aliasing rules.
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// A cursor over a payload that was checked to hold what it reads.
struct SCursor
{
    // Not owned: the payload buffer must outlive the cursor.
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    // Holds only while position does not exceed size; beyond it the unsigned subtraction would
    // wrap to a huge number and size checks built on it would pass.
    size_t Left() const { return size - position; }
    uint32_t U32()
    {
        const uint8_t* p = data + position;
        position += 4;
        // The bytes are widened to unsigned first, since a top byte of 0x80 or more shifted by 24
        // would not fit in a signed int.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    float Float()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    uint8_t U8() { return data[position++]; }
};

// ---- Per value type: the stored form

template <class T> struct SValueForm;
// In each of these forms kSize must equal the bytes that Put appends and Get consumes, because
// ReadFixed derives the expected payload size from it. A change to one of the three needs the
// other two changed as well.
template <> struct SValueForm<float>
{
    static constexpr size_t kSize = 4;
    static void Put(std::vector<uint8_t>& out, float v) { PutFloat(out, v); }
    static float Get(SCursor& in) { return in.Float(); }
};
template <> struct SValueForm<bool>
{
    static constexpr size_t kSize = 1;
    static void Put(std::vector<uint8_t>& out, bool v) { out.push_back(v ? 1 : 0); }
    static bool Get(SCursor& in) { return in.U8() != 0; }
};
template <> struct SValueForm<vec2>
{
    static constexpr size_t kSize = 8;
    static void Put(std::vector<uint8_t>& out, const vec2& v)
    {
        PutFloat(out, v.x);
        PutFloat(out, v.y);
    }
    static vec2 Get(SCursor& in)
    {
        // The first component is read in a statement of its own because C++ does not fix the order
        // in which call arguments are evaluated; two reads in one call could swap x and y. The
        // larger types below do the same.
        const float x = in.Float();
        return vec2(x, in.Float());
    }
};
template <> struct SValueForm<vec3>
{
    static constexpr size_t kSize = 12;
    static void Put(std::vector<uint8_t>& out, const vec3& v)
    {
        PutFloat(out, v.x);
        PutFloat(out, v.y);
        PutFloat(out, v.z);
    }
    static vec3 Get(SCursor& in)
    {
        const float x = in.Float();
        const float y = in.Float();
        return vec3(x, y, in.Float());
    }
};
template <> struct SValueForm<color>
{
    static constexpr size_t kSize = 16;
    static void Put(std::vector<uint8_t>& out, const color& v)
    {
        PutFloat(out, v.r);
        PutFloat(out, v.g);
        PutFloat(out, v.b);
        PutFloat(out, v.a);
    }
    static color Get(SCursor& in)
    {
        const float r = in.Float();
        const float g = in.Float();
        const float b = in.Float();
        return color(r, g, b, in.Float());
    }
};
// There is no Get here: a string's length has to be checked against the rest of the payload before
// its text is taken, which ReadStrings does.
template <> struct SValueForm<std::string>
{
    // The smallest stored string: its length word.
    static constexpr size_t kSize = 4;
    static void Put(std::vector<uint8_t>& out, const std::string& v)
    {
        PutU32(out, uint32_t(v.size()));
        out.insert(out.end(), v.begin(), v.end());
    }
};

// Code is written at the head of the payload and decides which class reads it back, so a pair of T
// and Code must match the case labels in ReadTrackData. Key number i is m_values[i] together with
// m_records[i].
template <class T, int Code> class track_data final : public CTrackData
{
public:
    using Values = std::vector<T>; // std::vector<bool> keeps one bit per value

    uint32_t WriteTo(const std::shared_ptr<IStreamWriter>& writer) const override
    {
        if (!writer)
            return 0;
        std::vector<uint8_t> bytes;
        // 8 bytes of code and count, then per key the value and an 8-byte record. For strings this
        // is only a lower bound, and the buffer grows with the text.
        bytes.reserve(8 + m_records.size() * (SValueForm<T>::kSize + 8));
        PutU32(bytes, uint32_t(Code));
        PutU32(bytes, uint32_t(m_records.size()));
        if (!m_records.empty())
        {
            // Every value goes out before the first record, the order in which the readers take
            // them.
            for (size_t i = 0; i < m_values.size(); ++i)
                SValueForm<T>::Put(bytes, m_values[i]);
            for (const STrackDataRecord& record : m_records)
            {
                PutFloat(bytes, record.timeOffset);
                PutU32(bytes, uint32_t(record.blendMode));
            }
        }
        const int written = writer->Write(bytes.data(), uint32_t(bytes.size()));
        // A failed or empty write counts as 0 bytes. CTrack::SaveCustomData hands this number to
        // WriteChunkEnd as the size of the chunk.
        return written > 0 ? uint32_t(written) : 0u;
    }
    unsigned GetCount() const override { return unsigned(m_records.size()); }
    int GetCode() const override { return Code; }

    bool GetValue(unsigned index, std::string& out) const override { return Get(index, out); }
    bool GetValue(unsigned index, vec3& out) const override { return Get(index, out); }
    bool GetValue(unsigned index, vec2& out) const override { return Get(index, out); }
    bool GetValue(unsigned index, color& out) const override { return Get(index, out); }
    bool GetValue(unsigned index, bool& out) const override { return Get(index, out); }
    bool GetValue(unsigned index, float& out) const override { return Get(index, out); }
    bool SetValue(unsigned index, const std::string& value) override { return Set(index, value); }
    bool SetValue(unsigned index, const vec3& value) override { return Set(index, value); }
    bool SetValue(unsigned index, const vec2& value) override { return Set(index, value); }
    bool SetValue(unsigned index, const color& value) override { return Set(index, value); }
    bool SetValue(unsigned index, bool value) override { return Set(index, value); }
    bool SetValue(unsigned index, float value) override { return Set(index, value); }
    bool GetBlendMode(unsigned index, int& out) const override
    {
        if (index >= m_records.size())
            return false;
        out = m_records[index].blendMode;
        return true;
    }
    bool SetBlendMode(unsigned index, int mode) override
    {
        if (index >= m_records.size())
            return false;
        m_records[index].blendMode = mode;
        Changed();
        return true;
    }
    bool GetTimeOffset(unsigned index, float& out) const override
    {
        if (index >= m_records.size())
            return false;
        out = m_records[index].timeOffset;
        return true;
    }
    // The pointer is good only until the next Append, which may move the records, and must not be
    // read through when GetCount is 0.
    const STrackDataRecord* GetRecords() const override { return m_records.data(); }
    bool SetTimeOffset(unsigned index, float time) override
    {
        if (index >= m_records.size())
            return false;
        // The record stays at its index even if the new time passes a neighbour's; nothing here
        // sorts the keys again.
        m_records[index].timeOffset = time;
        Changed();
        return true;
    }
    bool HasSameValue(unsigned first, unsigned second) const override
    {
        // The conversion to T matters for bool, where the vector may hand out a proxy object
        // instead of a value.
        return first < m_records.size() && second < m_records.size() && T(m_values[first]) == T(m_values[second]);
    }
    bool ApplyToProperty(const std::shared_ptr<IProperty>& property, unsigned index, float fraction) const override
    {
        if (!property || index >= m_records.size())
            return false;
        T result{};
        // Returns a copy because a vector of bool has no bool elements to refer to. BlendAt gets
        // the key count as well, since a blend may need keys beside the one at index.
        const auto value = [this](unsigned k) -> T { return m_values[k]; };
        if (!KeyBlend::BlendAt<T>(value, unsigned(m_records.size()), index, m_records[index].blendMode, fraction,
                                  result))
            return false;
        // Reached only when the blend produced a value, so a false answer leaves the property as
        // it was.
        property->SetValue(result);
        return true;
    }

    void Reserve(size_t count)
    {
        m_values.reserve(count);
        m_records.reserve(count);
    }
    // Keys are kept in the order they are appended, without sorting; ConvertKeysToTrackData
    // therefore sorts the track before it builds the data.
    void Append(const T& value, float time, int mode)
    {
        m_values.push_back(value);
        m_records.push_back({time, mode});
        Changed();
    }

private:
    template <class U> bool Get(unsigned index, U& out) const
    {
        // Only the exact value type is served: asking float data for a vec2 answers false and
        // leaves out untouched. The test is made at compile time because the assignment below
        // would not compile for unrelated types.
        if constexpr (std::is_same_v<U, T>)
        {
            if (index >= m_records.size())
                return false;
            out = m_values[index];
            return true;
        }
        else
        {
            (void)index;
            (void)out;
            return false;
        }
    }
    template <class U> bool Set(unsigned index, const U& value)
    {
        if constexpr (std::is_same_v<U, T>)
        {
            if (index >= m_records.size())
                return false;
            m_values[index] = value;
            // Must follow every write to the data, so that copies taken earlier can be recognised
            // as outdated.
            Changed();
            return true;
        }
        else
        {
            (void)index;
            (void)value;
            return false;
        }
    }

    // Append grows both vectors together and nothing shrinks them, so a bounds check against
    // m_records covers m_values too.
    Values m_values;
    std::vector<STrackDataRecord> m_records;
};

using float_track_data = track_data<float, kTrackDataFloat>;
using bool_track_data = track_data<bool, kTrackDataBool>;
using string_track_data = track_data<std::string, kTrackDataString>;
using vec2_track_data = track_data<vec2, kTrackDataVec2>;
using vec3_track_data = track_data<vec3, kTrackDataVec3>;
using color_track_data = track_data<color, kTrackDataColor>;

// ---- Building from keys

template <class Data, class T> std::shared_ptr<CTrackData> FromKeys(const std::vector<std::shared_ptr<CKey>>& keys)
{
    auto data = std::make_shared<Data>();
    data->Reserve(keys.size());
    for (const std::shared_ptr<CKey>& key : keys)
    {
        T value{};
        // A null key, or one that does not give a T, is left out, so the data can hold fewer keys
        // than the list and later keys move down: if the second of three fails, the third gets
        // index 1.
        if (key && key->TryGetValue(value))
            data->Append(value, key->GetTimeOffset(), key->GetBlendMode());
    }
    return data;
}

// ---- Reading

// Fills the member from a payload whose size was checked against the count.
template <class Data, class T> std::shared_ptr<CTrackData> ReadChecked(SCursor& in, uint32_t count)
{
    auto data = std::make_shared<Data>();
    data->Reserve(count);
    std::vector<T> values;
    values.reserve(count);
    // The values come first in the payload but Append wants value and record together, so they
    // wait in a list until the records are reached.
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(SValueForm<T>::Get(in));
    for (uint32_t i = 0; i < count; ++i)
    {
        const float time = in.Float();
        data->Append(values[i], time, int32_t(in.U32()));
    }
    return data;
}

// The fixed-size members: the payload after code and count holds exactly
// count values and count records.
template <class Data, class T>
std::shared_ptr<CTrackData> ReadFixed(SCursor& in, uint32_t count, std::string& error)
{
    // Computed in 64 bits because count comes from the file. With 12 bytes per float key, a count
    // of 357913942 needs 4294967304 bytes, which in 32 bits would wrap to 8 and match a tiny
    // payload. The check also relies on sizeof(STrackDataRecord) being the 8 bytes that WriteTo
    // stores per record.
    const uint64_t needed = uint64_t(count) * (SValueForm<T>::kSize + sizeof(STrackDataRecord));
    if (needed != in.Left())
    {
        error = "a count of " + std::to_string(count) + " needs " + std::to_string(needed) + " bytes, the payload holds " +
                std::to_string(in.Left());
        return nullptr;
    }
    return ReadChecked<Data, T>(in, count);
}

std::shared_ptr<CTrackData> ReadStrings(SCursor& in, uint32_t count, std::string& error)
{
    const uint64_t records = uint64_t(count) * sizeof(STrackDataRecord);
    // Even empty strings need a length word each, so this bounds the count before memory is
    // reserved for it.
    if (uint64_t(count) * 4 + records > in.Left())
    {
        error = "a count of " + std::to_string(count) + " does not fit in a payload of " + std::to_string(in.Left()) +
                " bytes";
        return nullptr;
    }
    std::vector<std::string> values;
    values.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // What is left must still hold this length word, the later ones and
        // every record.
        const uint64_t reserved = uint64_t(count - i - 1) * 4 + records;
        const uint32_t length = in.U32();
        // Example with the two strings "ab" and "" in 26 bytes: the records take 16. After the
        // first length word 22 bytes are left, and 2 + 4 + 16 just fits. After the second, 16 are
        // left for 0 + 16, which leaves exactly the records.
        if (uint64_t(length) + reserved > in.Left())
        {
            error = "string " + std::to_string(i) + " of " + std::to_string(length) + " bytes runs past the payload";
            return nullptr;
        }
        values.emplace_back(reinterpret_cast<const char*>(in.data + in.position), length);
        in.position += length;
    }
    if (records != in.Left())
    {
        error = "the records take " + std::to_string(records) + " bytes, " + std::to_string(in.Left()) + " are left";
        return nullptr;
    }
    auto data = std::make_shared<string_track_data>();
    data->Reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float time = in.Float();
        data->Append(values[i], time, int32_t(in.U32()));
    }
    return data;
}
} // namespace

// Gives empty data for the code, or null for a code without a compact form, so the result needs a
// test.
std::shared_ptr<CTrackData> CreateTrackData(int code)
{
    switch (code)
    {
    case kTrackDataFloat:
        return std::make_shared<float_track_data>();
    case kTrackDataBool:
        return std::make_shared<bool_track_data>();
    case kTrackDataString:
        return std::make_shared<string_track_data>();
    case kTrackDataVec2:
        return std::make_shared<vec2_track_data>();
    case kTrackDataVec3:
        return std::make_shared<vec3_track_data>();
    case kTrackDataColor:
        return std::make_shared<color_track_data>();
    default:
        return nullptr;
    }
}

// On null, ConvertKeysToTrackData logs an error and keeps the key objects. Any other result, even
// one without keys, makes it remove them.
std::shared_ptr<CTrackData> CreateTrackDataFromKeys(int code, const std::vector<std::shared_ptr<CKey>>& keys)
{
    switch (code)
    {
    case kTrackDataFloat:
        return FromKeys<float_track_data, float>(keys);
    case kTrackDataBool:
        return FromKeys<bool_track_data, bool>(keys);
    case kTrackDataString:
        return FromKeys<string_track_data, std::string>(keys);
    case kTrackDataVec2:
        return FromKeys<vec2_track_data, vec2>(keys);
    case kTrackDataVec3:
        return FromKeys<vec3_track_data, vec3>(keys);
    case kTrackDataColor:
        return FromKeys<color_track_data, color>(keys);
    default:
        return nullptr;
    }
}

// The owner's name comes as a function so that it is built only when an error is logged. A null
// result leaves the calling track without track data.
std::shared_ptr<CTrackData> ReadTrackData(IStreamReader& reader, uint32_t payloadSize, const std::function<std::string()>& owner)
{
    const uint32_t left = reader.GetRemaining();
    if (payloadSize > left)
    {
        TARVO_LOG_ERROR(0, "Track data of %s is damaged: its chunk claims %u bytes, %u are left in %s", owner().c_str(),
                        payloadSize, left, reader.GetName().c_str());
        // The claimed end lies outside the stream, so there is no position after the chunk to go
        // on from; the reader is left at the end.
        reader.Seek(reader.GetSize());
        return nullptr;
    }
    // The payload is in the stream, so its copy is no larger than the data.
    std::vector<uint8_t> payload(payloadSize);
    if (payloadSize > 0 && reader.Read(payload.data(), payloadSize) != int(payloadSize))
    {
        TARVO_LOG_ERROR(0, "Track data of %s could not be read from %s", owner().c_str(), reader.GetName().c_str());
        return nullptr;
    }
    // Parsing works on the copy, so the reader already stands behind the payload, whatever is
    // found wrong in it.
    SCursor in{payload.data(), payload.size()};
    if (in.Left() < 8)
    {
        TARVO_LOG_ERROR(0, "Track data of %s is damaged: a payload of %u bytes has no code and count", owner().c_str(),
                        payloadSize);
        return nullptr;
    }
    const int code = int(in.U32());
    const uint32_t count = in.U32();
    // Filled by the readers below when they return null, and logged once after the switch. An
    // unknown code logs its own message and returns at once.
    std::string error;
    std::shared_ptr<CTrackData> data;
    switch (code)
    {
    case kTrackDataFloat:
        data = ReadFixed<float_track_data, float>(in, count, error);
        break;
    case kTrackDataBool:
        data = ReadFixed<bool_track_data, bool>(in, count, error);
        break;
    case kTrackDataString:
        data = ReadStrings(in, count, error);
        break;
    case kTrackDataVec2:
        data = ReadFixed<vec2_track_data, vec2>(in, count, error);
        break;
    case kTrackDataVec3:
        data = ReadFixed<vec3_track_data, vec3>(in, count, error);
        break;
    case kTrackDataColor:
        data = ReadFixed<color_track_data, color>(in, count, error);
        break;
    default:
        TARVO_LOG_ERROR(0, "Track data of %s has the value type %d, which has no compact keys; the track has no keys",
                        owner().c_str(), code);
        return nullptr;
    }
    if (!data)
        TARVO_LOG_ERROR(0, "Track data of %s is damaged (%s); the track has no keys", owner().c_str(), error.c_str());
    return data;
}

std::string TrackDataTypeName(int code)
{
    // The name of the engine's value-type table; code 0 (no keys, or keys of
    // several kinds) has no entry there and is named as no type.
    return code == kTrackDataNone ? std::string("NONE") : ValueTypeToString(code);
}
} // namespace Tarvo
