#pragma once
// Reads of the stream forms of objects that never pass a given end position
// (the end of the enclosing record, or of the stream). The first read that
// does not fit sets ok to false; later reads then fail at once.
#include "values/Guid.h"
#include "io/Stream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <string>

namespace Tarvo
{
struct SBoundedRead
{
    IStreamReader& reader;
    uint32_t end;
    bool ok = true;

    SBoundedRead(IStreamReader& r, uint32_t limit) : reader(r), end(limit)
    {
        const uint32_t size = r.GetSize();
        if (end > size)
            end = size;
    }

    uint32_t Left() const
    {
        const uint32_t position = reader.GetPosition();
        return position < end ? end - position : 0u;
    }
    bool Raw(void* buffer, uint32_t count)
    {
        if (!ok)
            return false;
        if (count > Left() || reader.Read(buffer, count) != int(count))
        {
            TARVO_LOG_ERROR(0, "Record in %s is cut short (%u bytes wanted, %u left)", reader.GetName().c_str(),
                            count, Left());
            ok = false;
        }
        return ok;
    }
    bool U8(uint8_t& value) { return Raw(&value, 1); }
    bool U16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Raw(b, 2))
            return false;
        value = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Raw(b, 4))
            return false;
        value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }
    bool String(std::string& value)
    {
        uint32_t length = 0;
        if (!U32(length))
            return false;
        if (length > Left())
        {
            TARVO_LOG_ERROR(0, "String of %u bytes does not fit in the %u bytes left of %s", length, Left(),
                            reader.GetName().c_str());
            ok = false;
            return false;
        }
        value.resize(length);
        return length == 0 || Raw(value.data(), length);
    }
    // The 20-byte GUID; its scope word becomes scope.
    bool Guid(KELM_GUID& guid, uint8_t scope)
    {
        uint8_t bytes[KELM_GUID::kBinarySize];
        if (!Raw(bytes, sizeof(bytes)))
            return false;
        guid = KELM_GUID::FromBytes(bytes);
        guid.scope = scope;
        return true;
    }
    // Reads a chunk head (tag, version, size) and checks that the chunk fits
    // before end; start receives its position.
    bool Head(uint8_t& tag, uint8_t& version, uint32_t& size, uint32_t& start)
    {
        start = reader.GetPosition();
        if (!U8(tag) || !U8(version) || !U32(size))
            return false;
        if (size < 6 || size > end - start)
        {
            TARVO_LOG_ERROR(0, "Record %d,%d of %u bytes does not fit in %s", tag, version, size,
                            reader.GetName().c_str());
            ok = false;
            return false;
        }
        return true;
    }
};
} // namespace Tarvo
