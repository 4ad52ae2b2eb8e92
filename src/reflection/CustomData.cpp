// Custom data of reflectable objects: bytes a class keeps beyond its fields,
// carried as an opaque block at the end of the object's binary record.
#include "reflection/CustomData.h"

#include "io/MemoryStream.h"
#include "kernel/Log.h"
#include "reflection/BoundedRead.h"
#include "reflection/GameSerialize.h"
#include "reflection/RttiClass.h"

#include <optional>
#include <vector>

namespace Tarvo
{
bool CRttiClass::SaveCustomData(const std::shared_ptr<IStreamWriter>&)
{
    return true;
}

bool CRttiClass::LoadCustomData(const std::shared_ptr<IStreamReader>&, CGuidReplacer*)
{
    return true;
}

bool CRttiClass::WriteCustomDataBlock(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    bytes = 0;
    if (!writer)
        return true;
    // The class writes into a stream of this call (no allocation for the
    // many objects that keep nothing); the pointer handed over owns nothing.
    std::vector<uint8_t> data;
    CMemoryStreamWriter memory(data);
    SaveCustomData(std::shared_ptr<IStreamWriter>(std::shared_ptr<IStreamWriter>(), &memory));
    if (data.empty())
    {
        bytes = uint32_t(writer->WriteU32(0));
        return true;
    }
    int written = writer->WriteU32(uint32_t(data.size()));
    written += writer->Write(data.data(), uint32_t(data.size()));
    bytes = written > 0 ? uint32_t(written) : 0u;
    return true;
}

bool CRttiClass::ReadCustomDataBlock(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer,
                                     uint32_t end, uint32_t& bytes)
{
    bytes = 0;
    if (!reader)
        return false;
    SBoundedRead in(*reader, end);
    uint32_t length = 0;
    if (!in.U32(length))
        return false;
    bytes = 4;
    if (length == 0)
        return true;
    // A length past the record's end is a damaged record: reading it would
    // take the next object's bytes, and answering true would report the
    // damage as a good load.
    if (length > in.Left())
    {
        TARVO_LOG_ERROR(0, "Custom data of %u bytes does not fit in the %u bytes left of %s", length, in.Left(),
                        reader->GetName().c_str());
        return false;
    }
    std::vector<uint8_t> data(length);
    if (!in.Raw(data.data(), length))
        return false;
    bytes += length;
    LoadCustomData(std::make_shared<CMemoryStreamReader>(&data, "custom data"), replacer);
    return true;
}

namespace
{
// The stream the custom data of a saved object is written into, and the
// pointer to it that is handed over (it owns nothing), kept on this thread
// while the objects they were handed to wrote nothing and left the stream as
// good as new: most objects keep nothing, and they need no stream of their
// own each.
struct SCustomDataScratch
{
    std::vector<uint8_t> data;
    std::optional<CMemoryStreamWriter> memory;
    std::shared_ptr<IStreamWriter> stream;
    bool busy = false;

    void Make()
    {
        memory.emplace(data);
        stream = std::shared_ptr<IStreamWriter>(std::shared_ptr<IStreamWriter>(), &*memory);
    }
    // After a use: a stream that took bytes, was closed or failed is made anew.
    void Settle()
    {
        if (!data.empty() || !memory->IsGood())
        {
            data.clear();
            if (data.capacity() > kKeptBytes)
                std::vector<uint8_t>().swap(data);
            Make();
        }
    }
    // The most memory of a stream made anew that is kept for the next.
    static constexpr size_t kKeptBytes = 4096;
};
thread_local SCustomDataScratch t_customDataScratch;

// Writes the custom data string of the bytes (none: the flag 0 alone).
void WriteCustomDataBytes(CGameSaver& saver, const std::vector<uint8_t>& data)
{
    if (data.empty())
    {
        saver.WriteU8(0);
        return;
    }
    saver.WriteU8(1);
    saver.WriteString(std::string(data.begin(), data.end()));
}
} // namespace

bool CRttiClass::WriteCustomDataString(CGameSaver& saver)
{
    SCustomDataScratch& scratch = t_customDataScratch;
    if (scratch.busy)
    {
        // Written while another object's custom data is: a stream of this
        // call, no allocation for the many objects that keep nothing.
        std::vector<uint8_t> data;
        CMemoryStreamWriter memory(data);
        SaveCustomData(std::shared_ptr<IStreamWriter>(std::shared_ptr<IStreamWriter>(), &memory));
        WriteCustomDataBytes(saver, data);
        return true;
    }
    if (!scratch.memory)
        scratch.Make();
    struct SInUse
    {
        SCustomDataScratch& scratch;
        ~SInUse()
        {
            scratch.busy = false;
            scratch.Settle();
        }
    };
    scratch.busy = true;
    const SInUse inUse{scratch};
    SaveCustomData(scratch.stream);
    WriteCustomDataBytes(saver, scratch.data);
    return true;
}

bool CRttiClass::ReadCustomDataString(CGameLoader& loader, CGuidReplacer* replacer)
{
    uint8_t flag = 0;
    if (!loader.ReadU8(flag) || flag != 1)
        return true;
    std::string text;
    if (!loader.ReadString(text))
        return true;
    std::vector<uint8_t> data(text.begin(), text.end());
    LoadCustomData(std::make_shared<CMemoryStreamReader>(&data, "custom data"), replacer);
    return true;
}

uint32_t WriteChunkBegin(uint32_t tag, const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return 0;
    const uint32_t start = writer->GetPosition();
    writer->WriteU32(0);
    writer->WriteU32(tag);
    return start;
}

bool WriteChunkEnd(uint32_t start, uint32_t size, const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(size >> (8 * i));
    return writer->WriteAt(bytes, 4, start) > 0;
}

uint32_t ReadChunkBegin(uint32_t tag, const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return 0;
    const uint32_t start = reader->GetPosition();
    uint8_t header[8];
    if (reader->Read(header, 8) == 8)
    {
        const uint32_t size = uint32_t(header[0]) | (uint32_t(header[1]) << 8) | (uint32_t(header[2]) << 16) |
                              (uint32_t(header[3]) << 24);
        const uint32_t readTag = uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) |
                                 (uint32_t(header[7]) << 24);
        if (readTag == tag)
            return size;
    }
    reader->Seek(start);
    return 0;
}
} // namespace Tarvo
