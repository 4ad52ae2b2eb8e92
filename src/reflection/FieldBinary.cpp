/*
 * Moves single field values between memory and a stream, with one Write and one Read overload per
 * type so that generic code can call them by the value's type alone. Write passes on the byte
 * count the stream reports. Read collects the data in locals and assigns the caller's value last,
 * so a failed read leaves that value as it was. The reader is not moved back after a failure, so
 * its position can no longer be relied on as the start of a value. Both sides must keep the same
 * component order, and so must the Decode functions for memory.
 */
#include "reflection/FieldBinary.h"

#include "values/MathTypes.h"
#include "io/ValueStreams.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/Reference.h"

#include <cstring>

namespace Tarvo::FieldBinary
{
namespace
{
// Adds up what the stream reports per float; a vec3 comes to 12 when each write reports 4.
int WriteFloats(IStreamWriter& writer, const float* values, int count)
{
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += writer.WriteFloat(values[i]);
    return total;
}
// On failure the leading entries of the array may already be filled, which is why callers pass a
// local array and not the value's own members.
bool ReadFloats(IStreamReader& reader, float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (reader.ReadFloat(value) != 4)
            return false;
        values[i] = value;
    }
    return true;
}
} // namespace

// A string literal passed to Write would land here, since pointer to bool is preferred over
// building a std::string; text has to be passed as std::string.
int Write(IStreamWriter& writer, bool value)
{
    return writer.WriteU8(value ? 1 : 0);
}
int Write(IStreamWriter& writer, int value)
{
    return writer.WriteS32(value);
}
int Write(IStreamWriter& writer, unsigned int value)
{
    return writer.WriteU32(value);
}
int Write(IStreamWriter& writer, float value)
{
    return writer.WriteFloat(value);
}
int Write(IStreamWriter& writer, const std::string& value)
{
    return writer.WriteString(value);
}
int Write(IStreamWriter& writer, const vec2& value)
{
    const float values[2] = {value.x, value.y};
    return WriteFloats(writer, values, 2);
}
int Write(IStreamWriter& writer, const vec3& value)
{
    const float values[3] = {value.x, value.y, value.z};
    return WriteFloats(writer, values, 3);
}
int Write(IStreamWriter& writer, const color& value)
{
    const float values[4] = {value.r, value.g, value.b, value.a};
    return WriteFloats(writer, values, 4);
}
int Write(IStreamWriter& writer, const quaternion& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    return WriteFloats(writer, values, 4);
}
// Stores the identity of the referenced object, not its contents.
int Write(IStreamWriter& writer, const base_reference_ptr& value)
{
    return WriteGuidBytes(writer, value.GetGuid());
}

// The unnamed last parameter is the scope, which matters to references alone; every overload takes
// it so that the call looks the same for all types.
bool Read(IStreamReader& reader, bool& value, int)
{
    uint8_t byte = 0;
    if (reader.ReadU8(byte) != 1)
        return false;
    // Any non-zero byte reads as true, although Write produces just 0 and 1.
    value = byte != 0;
    return true;
}
bool Read(IStreamReader& reader, int& value, int)
{
    int32_t read = 0;
    if (reader.ReadS32(read) != 4)
        return false;
    value = read;
    return true;
}
bool Read(IStreamReader& reader, unsigned int& value, int)
{
    uint32_t read = 0;
    if (reader.ReadU32(read) != 4)
        return false;
    value = read;
    return true;
}
bool Read(IStreamReader& reader, float& value, int)
{
    float read = 0.0f;
    if (reader.ReadFloat(read) != 4)
        return false;
    value = read;
    return true;
}
bool Read(IStreamReader& reader, std::string& value, int)
{
    uint32_t length = 0;
    if (reader.ReadU32(length) != 4)
        return false;
    // Checked before the string is allocated, so a damaged length cannot ask for gigabytes. A
    // length of 10 with 6 bytes left is refused here, with the four length bytes already consumed.
    if (length > kMaxStringBytes || length > reader.GetRemaining())
    {
        TARVO_LOG_ERROR(0, "String of %u bytes does not fit in the %u bytes left", length,
                        reader.GetRemaining());
        return false;
    }
    std::string text(length, '\0');
    // An empty string is complete after its length, so no read is tried for it.
    if (length > 0 && reader.Read(text.data(), length) != int(length))
        return false;
    value = std::move(text);
    return true;
}
bool Read(IStreamReader& reader, vec2& value, int)
{
    float values[2];
    if (!ReadFloats(reader, values, 2))
        return false;
    value = vec2(values[0], values[1]);
    return true;
}
bool Read(IStreamReader& reader, vec3& value, int)
{
    float values[3];
    if (!ReadFloats(reader, values, 3))
        return false;
    value = vec3(values[0], values[1], values[2]);
    return true;
}
bool Read(IStreamReader& reader, color& value, int)
{
    float values[4];
    if (!ReadFloats(reader, values, 4))
        return false;
    value.r = values[0];
    value.g = values[1];
    value.b = values[2];
    value.a = values[3];
    return true;
}
bool Read(IStreamReader& reader, quaternion& value, int)
{
    float values[4];
    if (!ReadFloats(reader, values, 4))
        return false;
    // Same order as in Write: x, y, z, w.
    value = quaternion(values[0], values[1], values[2], values[3]);
    return true;
}
bool Read(IStreamReader& reader, base_reference_ptr& value, int scope)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    if (reader.Read(bytes, sizeof(bytes)) != int(sizeof(bytes)))
        return false;
    KELM_GUID guid = KELM_GUID::FromBytes(bytes);
    // A scope of 3 replaces the stored scope word with 3, while -1 keeps the stored one. The scope
    // bytes are read in either case, so the value takes the same room in the stream.
    if (scope >= 0)
        guid.scope = uint32_t(scope);
    value.GuidRef() = guid;
    return true;
}

// Gives templates that see IStreamReader only as a forward declaration in FieldBinary.h a way to
// ask for the bytes left.
uint32_t Remaining(IStreamReader& reader)
{
    return reader.GetRemaining();
}
} // namespace Tarvo::FieldBinary
