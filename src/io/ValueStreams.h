#pragma once
// The stream operations through which reflected fields and values carry their
// binary payloads: raw bytes, strings, lists of strings and GUIDs (20 bytes,
// see KELM_GUID::ToBytes). Each returns the number of bytes the stream moved;
// callers add these up into chunk sizes.
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
struct KELM_GUID;

int ReadBytes(IStreamReader& reader, void* buffer, uint32_t count);
// The 32-bit length, then the bytes (see IStreamReader::ReadString).
int ReadString(IStreamReader& reader, std::string& value);
// Reads the 20-byte binary form into guid; a short read changes only the
// bytes it delivered.
int ReadGuidBytes(IStreamReader& reader, KELM_GUID& guid);
// The 32-bit count, then that many strings; the list is resized to the strings
// actually read. A count that cannot fit in the bytes left (each string takes
// at least 4) or exceeds kMaxStringListCount is an error (logged) and is cut
// down; a string cut short by the end of the stream ends the list.
int ReadStrings(IStreamReader& reader, std::vector<std::string>& values);

constexpr uint32_t kMaxStringListCount = 1u << 20;

int WriteBytes(IStreamWriter& writer, const void* data, uint32_t count);
int WriteString(IStreamWriter& writer, const std::string& value);
int WriteGuidBytes(IStreamWriter& writer, const KELM_GUID& guid);
// The 32-bit count, then each string; the sum of all byte counts.
int WriteStrings(IStreamWriter& writer, const std::vector<std::string>& values);
} // namespace Tarvo
