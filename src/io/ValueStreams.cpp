#include "io/ValueStreams.h"

#include "values/Guid.h"
#include "io/Stream.h"
#include "kernel/Log.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
int ReadBytes(IStreamReader& reader, void* buffer, uint32_t count)
{
    return reader.Read(buffer, count);
}

int ReadString(IStreamReader& reader, std::string& value)
{
    return reader.ReadString(value);
}

int ReadGuidBytes(IStreamReader& reader, KELM_GUID& guid)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    const int read = reader.Read(bytes, KELM_GUID::kBinarySize);
    guid = KELM_GUID::FromBytes(bytes);
    return read;
}

int ReadStrings(IStreamReader& reader, std::vector<std::string>& values)
{
    uint32_t count = 0;
    int total = reader.ReadU32(count);
    if (total != 4)
    {
        if (total > 0)
            TARVO_LOG_ERROR(0, "String list count cut short by the end of %s", reader.GetName().c_str());
        values.clear();
        return total < 0 ? 0 : total;
    }
    const uint32_t fits = reader.GetRemaining() / 4;
    if (count > fits || count > kMaxStringListCount)
    {
        TARVO_LOG_ERROR(0, "String list of %u entries in %s cannot fit in the %u bytes left", count,
                        reader.GetName().c_str(), reader.GetRemaining());
        count = std::min(fits, kMaxStringListCount);
    }
    values.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int read = reader.ReadString(values[i]);
        if (read > 0)
            total += read;
        if (read < 4)
        {
            values.resize(i);
            break;
        }
    }
    return total;
}

int WriteBytes(IStreamWriter& writer, const void* data, uint32_t count)
{
    return writer.Write(data, count);
}

int WriteString(IStreamWriter& writer, const std::string& value)
{
    return writer.WriteString(value);
}

int WriteGuidBytes(IStreamWriter& writer, const KELM_GUID& guid)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    return writer.Write(bytes, KELM_GUID::kBinarySize);
}

int WriteStrings(IStreamWriter& writer, const std::vector<std::string>& values)
{
    if (values.size() > std::numeric_limits<uint32_t>::max())
    {
        TARVO_LOG_ERROR(0, "A list of %zu strings is too long for a stream", values.size());
        return 0;
    }
    int total = writer.WriteU32(uint32_t(values.size()));
    if (total != 4)
        return total;
    for (const std::string& value : values)
    {
        const int written = writer.WriteString(value);
        if (written > 0)
            total += written;
    }
    return total;
}
} // namespace Tarvo
