#pragma once
// The chunk writer and reader of binary blocks of objects (saved hierarchies,
// save games) and the block's type table.
//
// A block: U32 magic 0x12345678, U32 offset of the type table, U32 bytes
// written (not read back), the objects' chunks, then the type table: four
// tables (classes, trigger definitions, fields, function definitions), each
// U32 entry count, U32 id range (one more than the highest running id of that
// kind in the writing process) and its entries in ascending id:
//   classes:    U32 id, string name
//   triggers:   U32 id, U32 owner class id, string name
//   fields:     U32 id, U32 owner class id, string full key, U16 value type id
//   functions:  U32 id, U32 owner class id, string signature text
// Object data names a field by its U32 running id and trigger definitions,
// functions and classes by U16 running ids; the loader maps them to the
// running program's descriptors by name, so data written by an older set of
// classes still loads (unknown names and fields whose value type changed
// resolve to nothing and are skipped).
//
// Chunks: U8 tag, U8 version, U32 size of the whole chunk (header included);
// at most kMaxChunkDepth open at once. The loader checks every size and count
// against what is left of the enclosing chunk and the stream; a truncated or
// damaged chunk sets a failure that stays until the next InitLoader.
//
// The loader decodes every value from the stream's bytes (from its position to
// its end) in memory: a memory stream (CMemoryStreamReader) is read in place,
// and the loader keeps it alive until it is done (its bytes must not change
// meanwhile); any other stream is read once, in InitLoader, into a copy whose
// buffer is kept for the next loader of the same thread (up to 16 MiB). The
// given reader is left at the first object chunk and not moved by the loads.
#include "values/Guid.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
class CClassField;
class CClassTypeInfo;
class CTriggerDef;
class CFunctionDef;
class CRttiClass;
class CTypeInfo;
class CBlockReader;
class CMemoryStreamWriter;

constexpr uint32_t kGameBlockMagic = 0x12345678;
constexpr int kMaxChunkDepth = 100;
// Largest id range a loader accepts for one table.
constexpr uint32_t kMaxTypeTableIdRange = 1u << 18;

// The 16 bytes a GUID is stored as (its binary form without the scope word).
inline void PutStoredGuid(uint8_t* out, const KELM_GUID& guid)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        // The four parts lie in memory as their little-endian forms: one copy.
        static_assert(offsetof(KELM_GUID, data2) == 4 && offsetof(KELM_GUID, data3) == 6 &&
                      offsetof(KELM_GUID, data4) == 8);
        std::memcpy(out, reinterpret_cast<const unsigned char*>(&guid), 16);
    }
    else
    {
        uint8_t bytes[KELM_GUID::kBinarySize];
        guid.ToBytes(bytes);
        std::memcpy(out, bytes, 16);
    }
}

// The highest running ids given out so far (0 before the first).
int CurrentTypeRunningId();
int CurrentFieldRunningId();
int CurrentTriggerRunningId();
int CurrentFunctionRunningId();

class CGameSaver
{
public:
    CGameSaver();
    ~CGameSaver();
    CGameSaver(const CGameSaver&) = delete;
    CGameSaver& operator=(const CGameSaver&) = delete;

    // Attaches the writer and writes the header; false for a missing writer or
    // when one is attached already.
    bool Begin(const std::shared_ptr<IStreamWriter>& writer);
    // Writes the type table and detaches the writer; false when none is
    // attached, a chunk is still open, or a write failed.
    bool Finish();

    // False (logged, nothing written) at kMaxChunkDepth open chunks.
    bool BeginChunk(uint8_t tag, uint8_t version)
    {
        // Into memory with room in the stage, here; anything else the long way.
        if (m_memoryBytes == nullptr || m_stack.size() >= size_t(kMaxChunkDepth) || kStageSize - m_staged < 6)
            return BeginChunkThrough(tag, version);
        const uint32_t start = GetPosition();
        uint8_t* head = m_stage + m_staged;
        head[0] = tag;
        head[1] = version;
        std::memset(head + 2, 0, 4);
        m_staged += 6;
        m_total += 6;
        m_stack.push_back(Entry{tag, version, 6, start});
        ++m_chunksBegun;
        return true;
    }
    // BeginChunk followed by count bytes of the chunk's body, in memory with
    // room for them: where the caller puts those bytes (all of them, before
    // anything else is written). Null, nothing done, for a saver that writes
    // through, a chunk more that could not be opened, or bytes that did not
    // fit: write them the usual way then.
    uint8_t* BeginChunkStaged(uint8_t tag, uint8_t version, uint32_t count)
    {
        if (m_memoryBytes == nullptr || m_stack.size() >= size_t(kMaxChunkDepth) || count > kStageSize - 6 ||
            (kStageSize - m_staged < 6 + count && !FlushStage()))
            return nullptr;
        const uint32_t start = GetPosition();
        uint8_t* head = m_stage + m_staged;
        head[0] = tag;
        head[1] = version;
        std::memset(head + 2, 0, 4);
        m_staged += 6 + count;
        m_total += 6 + count;
        m_stack.push_back(Entry{tag, version, 6 + count, start});
        ++m_chunksBegun;
        return head + 6;
    }
    // False when no chunk is open.
    bool EndChunk()
    {
        if (m_memoryBytes == nullptr || m_stack.empty())
            return EndChunkThrough();
        const Entry entry = m_stack.back();
        m_stack.pop_back();
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(entry.size >> (8 * i));
        if (!PatchStaged(bytes, 4, entry.start + 2) && !PatchBytes(bytes, 4, entry.start + 2))
            m_failed = true;
        if (!m_stack.empty())
            m_stack.back().size += entry.size;
        return true;
    }
    int GetDepth() const { return int(m_stack.size()); }

    bool WriteU8(uint8_t value) { return Stage(&value, 1) || WriteU8Through(value); }
    bool WriteU16(uint16_t value)
    {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        return Stage(bytes, 2) || WriteU16Through(value);
    }
    bool WriteU32(uint32_t value)
    {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        return Stage(bytes, 4) || WriteU32Through(value);
    }
    bool WriteString(const std::string& value);
    // The first 16 bytes (the scope word is not stored).
    bool WriteGuid(const KELM_GUID& guid);
    bool WriteFieldValue(const CClassField& field, const CRttiClass& object);
    // Bytes of the innermost open chunk's body written as they are, counted
    // like the writes above.
    bool WriteBytes(const void* data, uint32_t count)
    {
        // Into memory with room in the stage, here; anything else the long way.
        if (m_memoryBytes == nullptr || count == 0 || count > kStageSize - m_staged)
            return WriteBytesThrough(data, count);
        std::memcpy(m_stage + m_staged, data, count);
        m_staged += count;
        Added(count);
        return true;
    }
    // Whole chunks written in one piece: data holds chunks complete records
    // (each header's size already set) of count bytes together, which belong
    // to the innermost open chunk. False (nothing written) when a chunk more
    // could not be opened there (kMaxChunkDepth); write them one by one then.
    bool WriteWholeChunks(const void* data, uint32_t count, uint32_t chunks);
    // Marks a field and the class it was stored for as used, as WriteFieldRef
    // does, without writing its reference.
    void MarkFieldRef(const CClassField& field, const CTypeInfo* owner);
    // Marks a class as used, as WriteClassRef does, without writing its
    // reference (its U16 running id).
    void MarkClassRef(const CClassTypeInfo& type)
    {
        // Records of one class follow each other: the last class marked is
        // known to be marked.
        if (static_cast<const void*>(&type) != m_lastMarkedClass)
            MarkClassRefThrough(type);
    }
    // True when the writer is exactly a memory stream. The saver then
    // gathers what is written in memory of its own and appends it to the
    // stream in pieces (all of it by Finish, or when the saver ends), and
    // callers may gather records to hand over through WriteBytes and
    // WriteWholeChunks.
    bool IsInMemory() const { return m_memory != nullptr; }
    // References, each marking the descriptor and its owner class as used.
    bool WriteFieldRef(const CClassField& field);
    bool WriteTriggerDefRef(const CTriggerDef& definition);
    bool WriteFunctionDefRef(const CFunctionDef& definition);
    bool WriteClassRef(const CClassTypeInfo& type);

    uint32_t GetPosition() const
    {
        if (m_memoryBytes != nullptr)
            return uint32_t(std::min<uint64_t>(m_memoryBytes->size(), UINT32_MAX)) + m_staged;
        return GetPositionThrough();
    }
    // Overwrite bytes of the open chunk's body; false when no chunk is open or
    // the position lies before its body. Sizes are not changed.
    bool PatchU16At(uint16_t value, uint32_t position);
    bool PatchU32At(uint32_t value, uint32_t position)
    {
        if (!m_writer || m_stack.empty() || position < m_stack.back().start + 6)
            return false;
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
        return PatchStaged(bytes, 4, position) || PatchBytes(bytes, 4, position);
    }
    uint32_t GetTotal() const { return m_total; }
    // False once a write came up short.
    bool IsGood() const { return !m_failed; }

private:
    struct Entry
    {
        uint8_t tag;
        uint8_t version;
        uint32_t size;
        uint32_t start;
    };
    bool Count(int written, int expected);
    // Counts bytes written in memory.
    void Added(uint32_t count)
    {
        m_total += count;
        if (!m_stack.empty())
            m_stack.back().size += count;
    }
    // Gathers count bytes for the memory stream, counted; false (nothing
    // gathered) for another writer or when they could not be made room for
    // (the caller writes them through the writer, which reports a failure).
    bool Stage(const void* data, uint32_t count)
    {
        if (m_memory == nullptr || count > kStageSize || (kStageSize - m_staged < count && !FlushStage()))
            return false;
        std::memcpy(m_stage + m_staged, data, count);
        m_staged += count;
        Added(count);
        return true;
    }
    // Appends the gathered bytes to the memory stream; false (logged, the
    // save failed) when it did not take them.
    bool FlushStage();
    // Appends count bytes of a buffer that is not the stream's own, in
    // memory, after the gathered ones; false when the writer is another
    // stream or they do not fit (the general write then reports it).
    bool AppendInMemory(const void* data, uint32_t count);
    // The writes through the writer.
    bool WriteU8Through(uint8_t value);
    bool WriteU16Through(uint16_t value);
    bool WriteU32Through(uint32_t value);
    // Overwrites bytes already written (gathered or in the writer).
    bool PatchBytes(const uint8_t* bytes, uint32_t count, uint32_t position);
    // The same for bytes that are all still gathered; false (nothing done)
    // for any others.
    bool PatchStaged(const uint8_t* bytes, uint32_t count, uint32_t position)
    {
        if (m_memoryBytes == nullptr)
            return false;
        const uint32_t flushed = uint32_t(std::min<uint64_t>(m_memoryBytes->size(), UINT32_MAX));
        if (position < flushed || uint64_t(position - flushed) + count > m_staged)
            return false;
        std::memcpy(m_stage + (position - flushed), bytes, count);
        return true;
    }
    // The general forms of the calls above.
    bool BeginChunkThrough(uint8_t tag, uint8_t version);
    bool EndChunkThrough();
    bool WriteBytesThrough(const void* data, uint32_t count);
    uint32_t GetPositionThrough() const;
    void MarkClass(const CTypeInfo* type);
    void MarkClassRefThrough(const CClassTypeInfo& type);
    bool WriteTable();

    std::shared_ptr<IStreamWriter> m_writer;
    // m_writer when it is exactly a memory stream, and the bytes gathered
    // for it that it does not hold yet.
    CMemoryStreamWriter* m_memory = nullptr;
    // Its bytes (the stream's vector, which stays the same object).
    const std::vector<uint8_t>* m_memoryBytes = nullptr;
    static constexpr uint32_t kStageSize = 4096;
    uint32_t m_staged = 0;
    uint8_t m_stage[kStageSize];
    std::vector<Entry> m_stack;
    uint32_t m_headerPosition = 0;
    uint32_t m_total = 0;
    uint32_t m_chunksBegun = 0;
    bool m_failed = false;
    // The id ranges of the four tables as Begin found them.
    uint32_t m_ranges[4] = {};
    std::vector<const CTypeInfo*> m_classes;
    // The class MarkClassRef marked last (compared by address only).
    const void* m_lastMarkedClass = nullptr;
    std::vector<const CTriggerDef*> m_triggers;
    std::vector<const CClassField*> m_fields;
    std::vector<const CFunctionDef*> m_functions;
};

class CGameLoader
{
public:
    CGameLoader();
    ~CGameLoader();
    CGameLoader(const CGameLoader&) = delete;
    CGameLoader& operator=(const CGameLoader&) = delete;

    // Reads the header and the type table and leaves the reader at the first
    // object chunk. False (logged) for a missing reader, a loader that has one,
    // a wrong magic or a damaged table; the reader is then dropped.
    bool InitLoader(const std::shared_ptr<IStreamReader>& reader);
    // The scope word every GUID read through this loader takes (0 or 1).
    void SetScope(uint8_t scope) { m_scope = scope; }
    uint8_t GetScope() const { return m_scope; }

    // Opens a chunk of the expected tag. Another tag: the chunk is skipped
    // whole and the answer is false. A header that is cut short, a size that
    // does not fit in the enclosing chunk, or kMaxChunkDepth open chunks fail
    // the load (false; IsGood becomes false).
    bool BeginChunk(uint8_t tag, uint8_t& version);
    // Skips what is left of the innermost chunk and closes it; false when none
    // is open. A chunk read beyond its end fails the load.
    bool EndChunk();
    int GetDepth() const { return int(m_stack.size()); }

    // Each read is checked against the innermost chunk's end and the stream's
    // end; a short read fails the load and leaves the value unchanged.
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadString(std::string& value);
    // The next count bytes in one piece, consumed; null when they do not fit
    // (the load failed, as for the reads above).
    const uint8_t* ReadBytes(uint32_t count);
    // 16 bytes; the scope word becomes the loader's scope.
    bool ReadGuid(KELM_GUID& guid);
    // Reads a field value of the object (null object: read and dropped). The
    // value may not reach beyond the innermost chunk.
    bool ReadFieldValue(CClassField& field, CRttiClass* object);

    // Reads count field records into the object, as a loop of BeginChunk(tag),
    // for version 2 ReadFieldRef and (when the field was stored for the
    // object's class or one of its bases) ReadFieldValue, then EndChunk would:
    // records of another tag or version, unknown fields and fields of other
    // classes are skipped. Stops early once the load failed; false then.
    bool ReadFieldRecords(unsigned count, uint8_t tag, CRttiClass* object, const CClassTypeInfo* type);

    // References: the current descriptor, or empty for an id outside the
    // table or one that did not resolve. A short read fails the load.
    const std::shared_ptr<CClassField>& ReadFieldRef();
    // Also gives the class the field was stored for (its current descriptor).
    const std::shared_ptr<CClassField>& ReadFieldRef(const CClassTypeInfo*& owner);
    const std::shared_ptr<CTriggerDef>& ReadTriggerDefRef();
    const std::shared_ptr<CFunctionDef>& ReadFunctionDefRef();
    const std::shared_ptr<CTypeInfo>& ReadClass();
    // The name the type table gives the class of the last ReadClass (also
    // for a class this build does not know); empty when the reference was bad.
    const std::string& GetLastClassName() const { return m_lastClassName; }
    const CClassTypeInfo* GetFieldOwner(uint32_t id) const;

    // Bytes left before the innermost chunk's end (or the stream's end).
    uint32_t GetRemaining() const;
    // False once any read or chunk of this load failed.
    bool IsGood() const { return !m_failed; }
    // Marks the load as failed (logged by the caller).
    void Fail() { m_failed = true; }
    // The loader's reader over the block's bytes (positions count as in the
    // given stream); null without a block.
    IStreamReader* GetReader() const;
    // Table sizes read (id ranges).
    uint32_t GetFieldRange() const { return uint32_t(m_fields.size()); }

private:
    struct Entry
    {
        uint8_t tag;
        uint8_t version;
        uint32_t size;
        uint32_t start;
    };
    bool ReadRaw(void* buffer, uint32_t count);
    // The next count bytes of the block, consumed; null (logged, the load
    // failed) when they do not fit before the innermost chunk's end.
    const uint8_t* Consume(uint32_t count);
    bool ReadTable();
    uint32_t Limit() const;

    // What a field record of one id does to objects of one class, learned at
    // the first record of that id for the class: nothing (no such field, or a
    // field of another class), a store of kind kind at the member's offset,
    // or a call of the field's own decoder.
    enum class EFieldPlan : uint8_t
    {
        Unknown,
        Skip,
        Store,
        Decode,
    };
    struct SFieldPlan
    {
        // For a store of fixed size: the first 8 bytes (tag, version, size
        // and the id's low half) of a record of this id that passed every
        // check of its head, for the plan's tag; a record that begins with
        // them passes them too. Until then, bytes no record of this id
        // begins with (another id's low byte).
        uint64_t head = 0;
        std::ptrdiff_t offset = 0;
        EFieldPlan plan = EFieldPlan::Unknown;
        uint8_t kind = 0; // a store's CClassField::EStorage; None for the other plans
        uint8_t need = 0; // the bytes a store's value takes at least
    };
    struct SClassPlan
    {
        const CClassTypeInfo* type = nullptr;
        std::vector<SFieldPlan> fields; // by slot (m_fieldSlots)
        uint8_t headTag = 0;            // the tag the steps' heads were taken for
    };
    SClassPlan& PlanFor(const CClassTypeInfo* type);
    const SFieldPlan& LearnField(SClassPlan& plan, uint32_t slot, CRttiClass* object);
    // The fields of the block's table that the running system has are
    // numbered from 0 as the table names them (its ids are the saving
    // system's running ids, spread over all of its fields): a plan holds a
    // step for each of them only.
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // The records from at on (left bytes before the enclosing chunk's end)
    // that a planned object takes as they come: the number taken, at and left
    // moved past them. Stops at the first record out of the ordinary.
    unsigned ReadPlannedRecords(unsigned count, uint8_t tag, CRttiClass* object, SClassPlan& plan,
                                const uint8_t*& at, uint32_t& left);
    // ReadFieldRecords from record i on (at position, at the bytes at): each
    // record by the general calls where it needs them.
    bool ReadOtherFieldRecords(unsigned i, unsigned count, uint8_t tag, CRttiClass* object,
                               const CClassTypeInfo* type, SClassPlan* plan, uint32_t position,
                               const uint8_t* at);

    void Drop();

    std::shared_ptr<IStreamReader> m_reader;
    std::unique_ptr<CBlockReader> m_block;
    std::vector<Entry> m_stack;
    uint8_t m_scope = 0;
    bool m_failed = false;
    uint32_t m_objectsEnd = UINT32_MAX;
    uint32_t m_size = 0;
    std::vector<std::shared_ptr<CTypeInfo>> m_classes;
    std::vector<std::string> m_classNames;
    std::string m_lastClassName;
    std::vector<std::shared_ptr<CTriggerDef>> m_triggers;
    std::vector<std::shared_ptr<CClassField>> m_fields;
    std::vector<const CClassTypeInfo*> m_fieldOwners;
    std::vector<uint32_t> m_fieldSlots; // by field id: its slot, or kNoSlot for no field
    std::vector<uint32_t> m_slotIds;    // by slot: the field id
    std::vector<std::shared_ptr<CFunctionDef>> m_functions;
    // The plans of the classes loaded so far (a block usually holds a few).
    std::vector<SClassPlan> m_plans;
    size_t m_lastPlan = 0;
};

namespace GameSerializeInternal
{
// The log source of the serializer's reading and writing sides.
inline constexpr const char* kSerializeSource = "RTTI/GameSerialize";
} // namespace GameSerializeInternal
} // namespace Tarvo
