#include "io/Stream.h"

#include "kernel/Log.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace Tarvo
{
namespace
{
// Little-endian transfer of an integer of width bytes through a byte buffer,
// so that a short read changes only the low-order bytes it delivered.
template <typename T> int ReadLittleEndian(IStreamReader& reader, T& value)
{
    using U = std::make_unsigned_t<T>;
    uint8_t bytes[sizeof(T)];
    U bits = U(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    const int read = reader.Read(bytes, sizeof(T));
    bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = U(bits | (U(bytes[i]) << (8 * i)));
    value = T(bits);
    return read;
}

template <typename T> int WriteLittleEndian(IStreamWriter& writer, T value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = U(value);
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    return writer.Write(bytes, sizeof(T));
}
} // namespace

// ---- IStreamReader

IStreamReader::~IStreamReader() = default;

int IStreamReader::ReadU32(uint32_t& value)
{
    return ReadLittleEndian(*this, value);
}

int IStreamReader::ReadU16(uint16_t& value)
{
    return ReadLittleEndian(*this, value);
}

int IStreamReader::ReadU8(uint8_t& value)
{
    return Read(&value, 1);
}

int IStreamReader::ReadS8(int8_t& value)
{
    return Read(&value, 1);
}

int IStreamReader::ReadS32(int32_t& value)
{
    return ReadLittleEndian(*this, value);
}

int IStreamReader::ReadFloat(float& value)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "32-bit floats expected");
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const int read = ReadU32(bits);
    std::memcpy(&value, &bits, sizeof(bits));
    return read;
}

int IStreamReader::ReadDouble(double& value)
{
    static_assert(sizeof(double) == sizeof(uint64_t), "64-bit doubles expected");
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const int read = ReadLittleEndian(*this, bits);
    std::memcpy(&value, &bits, sizeof(bits));
    return read;
}

int IStreamReader::ReadBool(bool& value)
{
    uint8_t byte = 0;
    const int read = Read(&byte, 1);
    if (read == 1)
        value = byte != 0;
    return read;
}

int IStreamReader::ReadString(std::string& value)
{
    uint32_t count = 0;
    const int countBytes = ReadU32(count);
    if (countBytes != 4)
    {
        if (countBytes > 0)
            TARVO_LOG_ERROR(0, "String length cut short by the end of %s", GetName().c_str());
        value.clear();
        return countBytes < 0 ? 0 : countBytes;
    }
    if (count == 0)
    {
        value.clear();
        return 4;
    }
    // Only the bytes present are taken: a damaged count made a string of up
    // to 4 GiB, most of it bytes that were never read.
    const uint32_t remaining = GetRemaining();
    if (count > remaining)
    {
        TARVO_LOG_ERROR(0, "String of %u bytes at position %u runs past the end of %s (%u bytes left)", count,
                        GetPosition() - 4, GetName().c_str(), remaining);
        count = remaining;
    }
    value.resize(count);
    const int read = count > 0 ? Read(value.data(), count) : 0;
    value.resize(read > 0 ? size_t(read) : 0);
    return 4 + (read > 0 ? read : 0);
}

uint32_t IStreamReader::GetRemaining()
{
    const uint32_t size = GetSize();
    const uint32_t position = GetPosition();
    return position < size ? size - position : 0;
}

// ---- IStreamWriter

IStreamWriter::~IStreamWriter() = default;

void IStreamWriter::Discard()
{
    Close();
}

int IStreamWriter::WriteString(const std::string& value)
{
    if (value.size() > std::numeric_limits<uint32_t>::max())
    {
        TARVO_LOG_ERROR(0, "A string of %zu bytes is too long for a stream", value.size());
        return 0;
    }
    const int countBytes = WriteU32(uint32_t(value.size()));
    if (countBytes != 4 || value.empty())
        return countBytes;
    const int written = Write(value.data(), uint32_t(value.size()));
    return written < 0 ? countBytes : countBytes + written;
}

int IStreamWriter::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteLittleEndian(*this, bits);
}

int IStreamWriter::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteLittleEndian(*this, bits);
}

int IStreamWriter::WriteU8(uint8_t value)
{
    return Write(&value, 1);
}

int IStreamWriter::WriteU16(uint16_t value)
{
    return WriteLittleEndian(*this, value);
}

int IStreamWriter::WriteU32(uint32_t value)
{
    return WriteLittleEndian(*this, value);
}

int IStreamWriter::WriteS32(int32_t value)
{
    return WriteLittleEndian(*this, value);
}

int IStreamWriter::WriteBool(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    return Write(&byte, 1);
}

int IStreamWriter::WriteText(const char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    if (length > std::numeric_limits<uint32_t>::max())
        return 0;
    return length == 0 ? 0 : Write(text, uint32_t(length));
}

int IStreamWriter::WriteText(const std::string& text)
{
    if (text.size() > std::numeric_limits<uint32_t>::max())
    {
        TARVO_LOG_ERROR(0, "A text of %zu bytes is too long for a stream", text.size());
        return 0;
    }
    return text.empty() ? 0 : Write(text.data(), uint32_t(text.size()));
}
} // namespace Tarvo
