#pragma once
// Binary payloads of reflected field values (little-endian, as the streams
// write them): bool 1 byte; int32, uint32 and float 4 bytes; a string its
// 32-bit byte count and the bytes; vec2, vec3, colour and quaternion their
// float components in order; a reference the 20 bytes of its GUID, scope word
// included. Readers report false when the stream delivered fewer bytes than
// the value needs, or (strings) a length that does not fit in what is left.
#include <cstdint>
#include <string>
#include <type_traits>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
class base_reference_ptr;
struct vec2;
struct vec3;
struct color;
struct quaternion;

namespace FieldBinary
{
// Longest string a field value may hold in binary form.
constexpr uint32_t kMaxStringBytes = 64u * 1024u * 1024u;

int Write(IStreamWriter& writer, bool value);
int Write(IStreamWriter& writer, int value);
int Write(IStreamWriter& writer, unsigned int value);
int Write(IStreamWriter& writer, float value);
int Write(IStreamWriter& writer, const std::string& value);
int Write(IStreamWriter& writer, const vec2& value);
int Write(IStreamWriter& writer, const vec3& value);
int Write(IStreamWriter& writer, const color& value);
int Write(IStreamWriter& writer, const quaternion& value);
int Write(IStreamWriter& writer, const base_reference_ptr& value);

// scope: the scope word every read GUID takes (below 0: the stored one).
bool Read(IStreamReader& reader, bool& value, int scope);
bool Read(IStreamReader& reader, int& value, int scope);
bool Read(IStreamReader& reader, unsigned int& value, int scope);
bool Read(IStreamReader& reader, float& value, int scope);
bool Read(IStreamReader& reader, std::string& value, int scope);
bool Read(IStreamReader& reader, vec2& value, int scope);
bool Read(IStreamReader& reader, vec3& value, int scope);
bool Read(IStreamReader& reader, color& value, int scope);
bool Read(IStreamReader& reader, quaternion& value, int scope);
bool Read(IStreamReader& reader, base_reference_ptr& value, int scope);

// The smallest number of bytes one value of the type takes.
template <class T> constexpr uint32_t MinSize()
{
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_same_v<T, vec2>)
        return 8;
    else if constexpr (std::is_same_v<T, vec3>)
        return 12;
    else if constexpr (std::is_same_v<T, color> || std::is_same_v<T, quaternion>)
        return 16;
    else if constexpr (std::is_base_of_v<base_reference_ptr, T>)
        return 20;
    else
        return 4;
}

// Bytes left in the reader (a list's element count is checked against them).
uint32_t Remaining(IStreamReader& reader);
} // namespace FieldBinary
} // namespace Tarvo
