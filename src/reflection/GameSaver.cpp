/*
 * Writes a block of objects to a stream: a 12-byte header, nested chunks, then a table that ties
 * the running ids used in the chunks to names. Begin comes first, chunks are opened and closed in
 * pairs with values written between them, and Finish patches the header and writes the table.
 * Writing a reference also marks its item, and those marks decide what the table lists. For a
 * plain memory stream, small writes gather in a stage buffer that must be flushed before anything
 * reaches the stream directly. Failures collect in m_failed, which Finish reports.
 */
#include "reflection/GameSerialize.h"

#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace Tarvo
{
namespace
{
using GameSerializeInternal::kSerializeSource;

// The tables grow as ids are marked (most of a program's ids are not used
// by one save), at least doubling.
template <class T> void MarkUsed(std::vector<const T*>& table, int id, const T* item)
{
    // Id 0 stands for no item, as in ClassIdOf, so slot 0 stays null and is not written to the
    // table.
    if (id <= 0)
        return;
    // With an empty table, id 10 gives size 11; id 11 then gives max(12, 22) = 22. The cap limits
    // only the doubling: a higher id still gets its slot.
    if (size_t(id) >= table.size())
        table.resize(std::max(size_t(id) + 1, std::min(2 * table.size(), size_t(kMaxTypeTableIdRange))),
                     nullptr);
    // The table holds a plain pointer that WriteTable dereferences, so a marked item must stay
    // alive until Finish.
    table[size_t(id)] = item;
}

uint32_t ClassIdOf(const CTypeInfo* type)
{
    return type ? uint32_t(type->GetRunningId()) : 0u;
}
} // namespace

// ---- CGameSaver

CGameSaver::CGameSaver() = default;

CGameSaver::~CGameSaver()
{
    // A saver given up before Finish leaves what it wrote in the stream, as
    // one that writes through would.
    FlushStage();
}

// Adds the bytes really written to the block's total and to the innermost open chunk; a negative
// result adds nothing. Enclosing chunks are left alone, since EndChunkThrough hands them the whole
// size of the inner chunk. Only the first failure is logged, but m_failed stays set until the next
// Begin.
bool CGameSaver::Count(int written, int expected)
{
    if (written != expected)
    {
        if (!m_failed)
            TARVO_LOG_ERROR(0, "Write of %d bytes came up short (%d)", expected, written);
        m_failed = true;
    }
    const uint32_t bytes = written > 0 ? uint32_t(written) : 0u;
    m_total += bytes;
    if (!m_stack.empty())
        m_stack.back().size += bytes;
    return written == expected;
}

bool CGameSaver::FlushStage()
{
    if (m_staged == 0)
        return true;
    const uint32_t count = m_staged;
    // Emptied before the write, so bytes that fail to go out are not tried again by a later flush
    // or by the destructor.
    m_staged = 0;
    std::vector<uint8_t>* bytes = m_memory != nullptr ? m_memory->AppendTarget(count) : nullptr;
    if (bytes != nullptr)
    {
        bytes->insert(bytes->end(), m_stage, m_stage + count);
        return true;
    }
    // Counted already: only the failure is left to report.
    const int written = m_writer ? m_writer->Write(m_stage, count) : 0;
    if (written == int(count))
        return true;
    if (!m_failed)
        TARVO_LOG_ERROR(0, "Write of %d bytes came up short (%d)", int(count), written);
    m_failed = true;
    return false;
}

// Appends straight to the memory stream's bytes, after the staged ones so that the order holds. It
// counts nothing: the caller calls Added on success, or falls back to an ordinary counted write on
// false.
bool CGameSaver::AppendInMemory(const void* data, uint32_t count)
{
    if (m_memory == nullptr || !FlushStage())
        return false;
    std::vector<uint8_t>* bytes = m_memory->AppendTarget(count);
    if (bytes == nullptr)
        return false;
    const auto* from = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + count);
    return true;
}

bool CGameSaver::Begin(const std::shared_ptr<IStreamWriter>& writer)
{
    // A saver serves one writer at a time; Finish releases it, after which Begin may be called
    // again.
    if (!writer || m_writer)
        return false;
    m_writer = writer;
    // A class derived from the memory stream may give its writes a meaning of
    // its own: only the exact class is written to directly.
    const auto& writerObject = *writer;
    m_memory = typeid(writerObject) == typeid(CMemoryStreamWriter) ? static_cast<CMemoryStreamWriter*>(writer.get())
                                                                   : nullptr;
    m_memoryBytes = m_memory != nullptr ? &m_memory->GetBytes() : nullptr;
    m_staged = 0;
    m_stack.clear();
    m_stack.reserve(size_t(kMaxChunkDepth));
    m_failed = false;
    m_chunksBegun = 0;
    // Each table's id range covers the ids given out so far (and any higher
    // id marked later).
    m_ranges[0] = uint32_t(CurrentTypeRunningId()) + 1;
    m_ranges[1] = uint32_t(CurrentTriggerRunningId()) + 1;
    m_ranges[2] = uint32_t(CurrentFieldRunningId()) + 1;
    m_ranges[3] = uint32_t(CurrentFunctionRunningId()) + 1;
    m_classes.clear();
    m_lastMarkedClass = nullptr;
    m_triggers.clear();
    m_fields.clear();
    m_functions.clear();
    // The block need not start at the beginning of the stream, so Finish patches relative to this
    // position.
    m_headerPosition = m_writer->GetPosition();
    m_total = 0;
    Count(m_writer->WriteU32(kGameBlockMagic), 4);
    // Placeholders for the table's position (header + 4) and the block's total size (header + 8);
    // neither is known until Finish.
    Count(m_writer->WriteU32(0), 4);
    Count(m_writer->WriteU32(0), 4);
    m_total = 12;
    return !m_failed;
}

// Writes a chunk's head of six bytes, tag, version and a four-byte size left at zero, and pushes
// the entry whose size EndChunkThrough later patches in.
bool CGameSaver::BeginChunkThrough(uint8_t tag, uint8_t version)
{
    if (!m_writer)
        return false;
    if (m_stack.size() >= size_t(kMaxChunkDepth))
    {
        TARVO_LOG_ERROR(0, "Too many nested chunks (%d) - chunk %d,%d not written", kMaxChunkDepth, tag,
                        version);
        m_failed = true;
        return false;
    }
    // The header counts into the chunk (its entry's size), not into the
    // enclosing one: that one takes the whole chunk at its end.
    const uint32_t start = GetPosition();
    int written = 6;
    if (m_memory != nullptr && (kStageSize - m_staged >= 6 || FlushStage()))
    {
        uint8_t* head = m_stage + m_staged;
        head[0] = tag;
        head[1] = version;
        std::memset(head + 2, 0, 4);
        m_staged += 6;
    }
    else
    {
        written = m_writer->WriteU8(tag);
        written += m_writer->WriteU8(version);
        written += m_writer->WriteU32(0);
    }
    if (written != 6)
        m_failed = true;
    m_total += 6;
    Entry& entry = m_stack.emplace_back();
    entry.tag = tag;
    entry.version = version;
    entry.size = 6;
    entry.start = start;
    ++m_chunksBegun;
    return written == 6;
}

// Overwrites bytes already written, wherever they now are, without changing any size. With 100
// bytes in the stream and 20 staged, four bytes at 104 are changed in the stage at offset 4, and
// four at 50 in the stream. Four at 98 straddle the two, so the stage is flushed first.
bool CGameSaver::PatchBytes(const uint8_t* bytes, uint32_t count, uint32_t position)
{
    if (m_memory != nullptr)
    {
        const uint32_t flushed = uint32_t(std::min<uint64_t>(m_memory->GetBytes().size(), UINT32_MAX));
        if (position >= flushed && uint64_t(position - flushed) + count <= m_staged)
        {
            std::memcpy(m_stage + (position - flushed), bytes, count);
            return true;
        }
        if (uint64_t(position) + count > flushed)
            FlushStage();
        return m_memory->CMemoryStreamWriter::WriteAt(bytes, count, position) == int(count);
    }
    return m_writer->WriteAt(bytes, count, position) == int(count);
}

bool CGameSaver::EndChunkThrough()
{
    if (!m_writer || m_stack.empty())
        return false;
    const Entry entry = m_stack.back();
    m_stack.pop_back();
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(entry.size >> (8 * i));
    if (!PatchBytes(bytes, 4, entry.start + 2))
        m_failed = true;
    // The enclosing chunk takes the inner one whole, head included: a parent at 6 bytes that
    // closes a child of 10 stands at 16. The block's total had these bytes as they were written.
    if (!m_stack.empty())
        m_stack.back().size += entry.size;
    return true;
}

bool CGameSaver::WriteU8Through(uint8_t value)
{
    return m_writer && Count(m_writer->WriteU8(value), 1);
}
bool CGameSaver::WriteU16Through(uint16_t value)
{
    return m_writer && Count(m_writer->WriteU16(value), 2);
}
bool CGameSaver::WriteU32Through(uint32_t value)
{
    return m_writer && Count(m_writer->WriteU32(value), 4);
}
// Stores a four-byte little-endian length and then the text without a terminator, so five
// characters take nine bytes. This is the form CGameLoader::ReadString expects.
bool CGameSaver::WriteString(const std::string& value)
{
    if (!m_writer)
        return false;
    const uint32_t size = uint32_t(std::min<size_t>(value.size(), UINT32_MAX));
    const uint8_t head[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    // The first test makes sure that length and text fit an empty stage, so that one flush is
    // enough to make room.
    if (value.size() <= kStageSize - 4 && m_memory != nullptr &&
        (kStageSize - m_staged >= 4 + value.size() || FlushStage()))
    {
        Stage(head, 4);
        Stage(value.data(), uint32_t(value.size()));
        return true;
    }
    // A long text: length and text appended at once; a text too long for one
    // write goes the general way, which reports it.
    constexpr size_t kMostInMemory = size_t(1) << 30;
    if (m_memory != nullptr && value.size() <= kMostInMemory && FlushStage())
        if (std::vector<uint8_t>* bytes = m_memory->AppendTarget(4 + uint64_t(value.size())))
        {
            bytes->insert(bytes->end(), head, head + 4);
            bytes->insert(bytes->end(), value.begin(), value.end());
            Added(4 + size);
            return true;
        }
    return Count(m_writer->WriteString(value), int(4 + value.size()));
}
bool CGameSaver::WriteGuid(const KELM_GUID& guid)
{
    if (!m_writer)
        return false;
    uint8_t bytes[16];
    PutStoredGuid(bytes, guid);
    return Stage(bytes, 16) || Count(m_writer->Write(bytes, 16), 16);
}
bool CGameSaver::WriteBytesThrough(const void* data, uint32_t count)
{
    if (!m_writer)
        return false;
    if (count == 0)
        return true;
    if (Stage(data, count))
        return true;
    if (AppendInMemory(data, count))
    {
        Added(count);
        return true;
    }
    return Count(m_writer->Write(data, count), int(count));
}
// Takes chunks that are already complete, heads and sizes included, so no entry is pushed and
// their bytes count into the enclosing chunk. They would sit one level below it, hence the same
// depth limit as for a chunk begun here; being refused does not set m_failed.
bool CGameSaver::WriteWholeChunks(const void* data, uint32_t count, uint32_t chunks)
{
    if (!m_writer || m_stack.size() >= size_t(kMaxChunkDepth))
        return false;
    m_chunksBegun += chunks;
    WriteBytes(data, count);
    return true;
}
bool CGameSaver::WriteFieldValue(const CClassField& field, const CRttiClass& object)
{
    if (!m_writer)
        return false;
    // The field writes to the stream itself: what was gathered goes first.
    FlushStage();
    const int written = field.WriteBinary(&object, *m_writer);
    return Count(written, written);
}

void CGameSaver::MarkClass(const CTypeInfo* type)
{
    if (type)
        MarkUsed(m_classes, type->GetRunningId(), type);
}

void CGameSaver::MarkClassRefThrough(const CClassTypeInfo& type)
{
    MarkClass(&type);
    m_lastMarkedClass = &type;
}

// Marks without writing an id. The owner is marked too, because the field's table entry names its
// class by id and the loader finds the field through that class.
void CGameSaver::MarkFieldRef(const CClassField& field, const CTypeInfo* owner)
{
    MarkUsed(m_fields, field.GetRunningId(), &field);
    MarkClass(owner);
}

bool CGameSaver::WriteFieldRef(const CClassField& field)
{
    MarkUsed(m_fields, field.GetRunningId(), &field);
    const std::shared_ptr<CClassTypeInfo> owner = field.GetOwner();
    MarkClass(owner.get());
    // Field ids take four bytes, while trigger, function and class ids take two. The loader's
    // matching reads use the same widths, so both sides must change together.
    return WriteU32(uint32_t(field.GetRunningId()));
}
bool CGameSaver::WriteTriggerDefRef(const CTriggerDef& definition)
{
    MarkUsed(m_triggers, definition.GetId(), &definition);
    MarkClass(definition.GetOwnerClassRaw());
    return WriteU16(uint16_t(definition.GetId()));
}
bool CGameSaver::WriteFunctionDefRef(const CFunctionDef& definition)
{
    MarkUsed(m_functions, definition.GetId(), &definition);
    const std::shared_ptr<CTypeInfo> owner = definition.GetScopeClass();
    MarkClass(owner.get());
    return WriteU16(uint16_t(definition.GetId()));
}
bool CGameSaver::WriteClassRef(const CClassTypeInfo& type)
{
    MarkClass(&type);
    return WriteU16(uint16_t(type.GetRunningId()));
}

// Staged bytes count as written, so a position taken here stays valid after a flush.
uint32_t CGameSaver::GetPositionThrough() const
{
    if (m_memory != nullptr)
        return uint32_t(std::min<uint64_t>(m_memory->GetBytes().size(), UINT32_MAX)) + m_staged;
    return m_writer ? m_writer->GetPosition() : 0u;
}

bool CGameSaver::PatchU16At(uint16_t value, uint32_t position)
{
    // Only the contents of the innermost open chunk may be patched: for a chunk starting at 100
    // the lowest position is 106, which keeps its head and everything before it out of reach.
    if (!m_writer || m_stack.empty() || position < m_stack.back().start + 6)
        return false;
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return PatchBytes(bytes, 2, position);
}

// Writes the tables of classes, triggers, fields and functions in the order ReadTable reads them.
// Classes come first because the other entries refer to their owner by class id. It writes to the
// stream directly, so the stage must be empty by now.
bool CGameSaver::WriteTable()
{
    IStreamWriter& writer = *m_writer;
    auto patch = [&](uint32_t value, uint32_t position)
    {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
        if (writer.WriteAt(bytes, 4, position) != 4)
            m_failed = true;
    };
    auto table = [&](auto& entries, uint32_t range, auto&& writeEntry)
    {
        // The range given out at Begin, or up to the highest id marked.
        size_t used = entries.size();
        while (used > 0 && !entries[used - 1])
            --used;
        // The number of entries is known only after the null slots have been passed over, so it is
        // patched in afterwards. The patch is not counted, as its four bytes already were.
        const uint32_t countPosition = writer.GetPosition();
        Count(writer.WriteU32(0), 4);
        Count(writer.WriteU32(std::max(range, uint32_t(used))), 4);
        uint32_t count = 0;
        for (size_t id = 0; id < used; ++id)
        {
            if (!entries[id])
                continue;
            Count(writer.WriteU32(uint32_t(id)), 4);
            writeEntry(*entries[id]);
            ++count;
        }
        patch(count, countPosition);
    };
    auto writeString = [&](const std::string& text) { Count(writer.WriteString(text), int(4 + text.size())); };

    table(m_classes, m_ranges[0], [&](const CTypeInfo& type) { writeString(type.GetName()); });
    table(m_triggers, m_ranges[1],
          [&](const CTriggerDef& definition)
          {
              Count(writer.WriteU32(ClassIdOf(definition.GetOwnerClassRaw())), 4);
              writeString(definition.GetName());
          });
    table(m_fields, m_ranges[2],
          [&](const CClassField& field)
          {
              // An entry takes at least 14 bytes (id, class id, text length, value type), the
              // minimum ReadTable checks the count against. The loader looks the field up by its
              // key and drops it when the stored value type differs from the current one.
              const std::shared_ptr<CClassTypeInfo> owner = field.GetOwner();
              Count(writer.WriteU32(ClassIdOf(owner.get())), 4);
              writeString(field.GetKey());
              Count(writer.WriteU16(uint16_t(field.GetValueTypeId())), 2);
          });
    table(m_functions, m_ranges[3],
          [&](const CFunctionDef& definition)
          {
              const std::shared_ptr<CTypeInfo> owner = definition.GetScopeClass();
              Count(writer.WriteU32(ClassIdOf(owner.get())), 4);
              writeString(definition.GetSignature());
          });
    return !m_failed;
}

bool CGameSaver::Finish()
{
    // With a chunk still open nothing is written and the writer is kept, so the caller can close
    // the chunk and call again.
    if (!m_writer || !m_stack.empty())
        return false;
    // Must come before the position is taken, as the writer's own position does not include staged
    // bytes.
    if (!FlushStage())
        m_failed = true;
    const uint32_t tablePosition = m_writer->GetPosition();
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(tablePosition >> (8 * i));
    if (m_writer->WriteAt(bytes, 4, m_headerPosition + 4) != 4)
        m_failed = true;
    WriteTable();
    // Patched only now because WriteTable adds to the total. A block at position 0 with 100 bytes
    // of chunks has its table at 112; if the table takes 50 bytes, the total is 162.
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(m_total >> (8 * i));
    if (m_writer->WriteAt(bytes, 4, m_headerPosition + 8) != 4)
        m_failed = true;
    m_writer.reset();
    m_memory = nullptr;
    m_memoryBytes = nullptr;
    m_classes.clear();
    m_lastMarkedClass = nullptr;
    m_triggers.clear();
    m_fields.clear();
    m_functions.clear();
    return !m_failed;
}
} // namespace Tarvo
