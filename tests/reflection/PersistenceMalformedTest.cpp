// Damaged, truncated and older stored data: every load fails cleanly (or, for
// data of an older set of classes, loads what still fits).
#include "PersistenceClasses.h"
#include "PersistenceTestUtil.h"

#include "io/MemoryStream.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/GameSerialize.h"
#include "reflection/StoredTriggers.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Tarvo::Test
{
namespace
{
// The values matter beyond this helper: tests below find their place in the saved bytes by
// searching for "hello", "OnFire" and the list 1, 2, so changing one of them here means changing
// those searches too.
std::shared_ptr<CPersistObject> MakeSmallObject()
{
    KELM_GUID guid;
    guid.data1 = 77;
    const auto object = MakePersistObject(guid);
    object->m_title = "hello";
    object->m_numbers = {1, 2};
    object->custom = {9, 8, 7};
    object->GetOrCreateTrigger("OnFire")->AddEmptyConnection();
    return object;
}

// Saves one class record to a stream of its own, with no block header and no type table around it.
// The record therefore starts at byte 0, and its 32-bit size sits at byte 2, where some tests
// overwrite it.
std::vector<uint8_t> StreamRecord(CPersistObject& object)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    uint32_t bytes = 0;
    object.SaveToStream(writer, bytes);
    return writer->GetBytes();
}

// Unlike a stream record, the result opens with a 12-byte header whose bytes 4 to 7 hold the
// offset of the type table. The object record lies between the header and that table. The bytes
// are taken only after Finish, so that the table is part of them.
std::vector<uint8_t> ChunkBlock(CPersistObject& object)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    saver.Begin(writer);
    object.SaveToChunks(saver);
    saver.Finish();
    return writer->GetBytes();
}

// Loads into a fresh object that is then dropped, so this answers only whether the load succeeded.
// Tests that care about the loaded members or the consumed byte count call Load themselves.
bool LoadStream(const std::vector<uint8_t>& bytes)
{
    const auto object = MakePersistObject(KELM_GUID());
    uint32_t consumed = 0;
    return object->Load(ReaderOf(bytes), nullptr, consumed);
}

// False covers two stages, the loader refusing the block as a whole and the object refusing its
// record. A test that must know which one refused has to use CGameLoader directly.
bool LoadBlock(const std::vector<uint8_t>& bytes)
{
    CGameLoader loader;
    if (!loader.InitLoader(ReaderOf(bytes)))
        return false;
    const auto object = MakePersistObject(KELM_GUID());
    return object->Load(loader, nullptr);
}

// A stream that is no memory stream: class records are read through it
// value by value, not from memory in place.
class CPersistenceMalformedPlainReader final : public IStreamReader
{
public:
    explicit CPersistenceMalformedPlainReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* buffer, uint32_t count) override
    {
        // Read, Skip and Seek all keep m_position at or below the size, which is why this
        // subtraction cannot wrap. Asking for 8 bytes with 3 left copies 3 and returns 3; at the
        // end it returns 0.
        const uint32_t n = std::min<uint32_t>(count, uint32_t(m_bytes.size()) - m_position);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t count) override
    {
        // The sum is formed in 64 bits so that a negative skip or a very large one is clamped
        // instead of wrapping: at position 10, a skip of -20 ends at 0.
        m_position = uint32_t(std::clamp<int64_t>(int64_t(m_position) + count, 0, int64_t(m_bytes.size())));
    }
    void Seek(uint32_t position) override { m_position = std::min<uint32_t>(position, GetSize()); }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position >= GetSize(); }
    uint32_t GetSize() override { return uint32_t(m_bytes.size()); }
    const std::string& GetName() override { return m_name; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_position = 0;
    std::string m_name = "plain";
};

// What a load of the stream record through reader gave: its result, where
// it left the reader, and the loaded object saved again.
struct SStreamLoad
{
    bool ok = false;
    // Taken from the reader after the load whatever its result, so failed loads can be compared by
    // where they stopped.
    uint32_t position = 0;
    // Filled after a failed load as well, when the object may be partly loaded;
    // ExpectDamageLoadsAlike compares it only when both loads succeeded.
    std::vector<uint8_t> saved;
    bool operator==(const SStreamLoad&) const = default;
};

// Saving the loaded object again turns all its stored state into bytes, so two loads can be
// compared without naming each member.
SStreamLoad LoadStreamThrough(const std::shared_ptr<IStreamReader>& reader)
{
    const auto object = MakePersistObject(KELM_GUID());
    uint32_t consumed = 0;
    SStreamLoad result;
    result.ok = object->Load(reader, nullptr, consumed);
    result.position = reader->GetPosition();
    result.saved = StreamRecord(*object);
    return result;
}

// Gives the offset of the first match. A miss is recorded as a test failure but does not stop the
// test; the result is then the size of the bytes, one past the last valid index.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& text)
{
    const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(it, bytes.end()) << text;
    return size_t(it - bytes.begin());
}

// Loads every cut and every changed byte of the record from memory and
// through a plain stream, expecting the same from both.
void ExpectDamageLoadsAlike(const std::vector<uint8_t>& record)
{
    // The order of this table gives the case numbers in the messages their meaning. For a record
    // of 100 bytes, cases 0 to 99 are the cuts to that length and three cases per byte follow:
    // case 107 is 7 past the cuts, so byte 2 with the second value, 0x07.
    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut = 0; cut < record.size(); ++cut)
        damaged.emplace_back(record.begin(), record.begin() + long(cut));
    for (size_t at = 0; at < record.size(); ++at)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x07), uint8_t(0xFF)})
        {
            // Each change starts from the intact record, so exactly one byte is touched per case.
            // Where the byte already had the chosen value, the copy equals the original.
            std::vector<uint8_t> changed = record;
            changed[at] = value;
            damaged.push_back(std::move(changed));
        }
    size_t failed = 0;
    for (const std::vector<uint8_t>& bytes : damaged)
    {
        const SStreamLoad memory = LoadStreamThrough(ReaderOf(bytes));
        const SStreamLoad plain =
            LoadStreamThrough(std::make_shared<CPersistenceMalformedPlainReader>(bytes));
        EXPECT_EQ(memory.ok, plain.ok) << "case " << (&bytes - damaged.data());
        // Compared for failed loads too: both ways of decoding must give up at the same stream
        // position, not merely both give up.
        EXPECT_EQ(memory.position, plain.position) << "case " << (&bytes - damaged.data());
        if (memory.ok && plain.ok)
        {
            EXPECT_EQ(memory.saved, plain.saved) << "case " << (&bytes - damaged.data());
        }
        failed += memory.ok ? 0 : 1;
    }
    // The table holds both loads that fail and loads that succeed.
    EXPECT_GT(failed, record.size());
    // With N record bytes the table has 4N cases, N of them cuts. More than N failures means that
    // some changed byte made a load fail, and fewer than 4N means that some case still loaded, so
    // the comparison of saved bytes above was reached.
    EXPECT_LT(failed, damaged.size());
}
} // namespace

class PersistenceMalformed : public ::testing::Test
{
protected:
    void SetUp() override { StartPersistence(); }
    // Being a member, it exists before SetUp runs and gathers messages over the whole test. Tests
    // that loop over cases create their own LogCapture inside the loop, so that each count belongs
    // to one case.
    LogCapture capture;
};

// The counterpart of the damage tests: as the untouched bytes load through the same helpers, a
// false result there comes from the damage and not from the helpers.
TEST_F(PersistenceMalformed, IntactDataLoads)
{
    const auto object = MakeSmallObject();
    EXPECT_TRUE(LoadStream(StreamRecord(*object)));
    EXPECT_TRUE(LoadBlock(ChunkBlock(*object)));
}

TEST_F(PersistenceMalformed, StreamRecordTruncatedAtEveryOffsetFails)
{
    // The cuts run from an empty stream to a record that lacks only its last byte, so no part at
    // the end of the record may be optional to the reader.
    const std::vector<uint8_t> record = StreamRecord(*MakeSmallObject());
    for (size_t cut = 0; cut < record.size(); ++cut)
    {
        const std::vector<uint8_t> part(record.begin(), record.begin() + long(cut));
        EXPECT_FALSE(LoadStream(part)) << "cut at " << cut;
    }
}

// Records read from a memory stream are decoded from its bytes in place,
// others value by value: both ways give the same result for every damage, of
// a record without and with object flags (a longer head).
TEST_F(PersistenceMalformed, StreamRecordDamageLoadsAlikeFromMemoryAndOtherStreams)
{
    for (const uint32_t flags : {0u, 0x10u})
    {
        const auto object = MakeSmallObject();
        object->SetObjectFlags(flags);
        const std::vector<uint8_t> record = StreamRecord(*object);
        ExpectDamageLoadsAlike(record);
    }
}

TEST_F(PersistenceMalformed, ChunkRecordTruncatedAtEveryOffsetFails)
{
    const std::vector<uint8_t> block = ChunkBlock(*MakeSmallObject());
    uint32_t tableOffset = 0;
    // Puts the little-endian table offset together from bytes 4 to 7 of the header: bytes 2C 01 00
    // 00 give 0x2C + 0x100, which is 300.
    for (int i = 0; i < 4; ++i)
        tableOffset |= uint32_t(block[4 + size_t(i)]) << (8 * i);
    const std::vector<uint8_t> table(block.begin() + tableOffset, block.end());
    // The first cut is at 12, right after the header, which leaves no object bytes at all; the
    // last one lacks a single byte of the record.
    for (size_t cut = 12; cut < tableOffset; ++cut)
    {
        // The object record cut short, the type table intact behind it.
        std::vector<uint8_t> damaged(block.begin(), block.begin() + long(cut));
        damaged.insert(damaged.end(), table.begin(), table.end());
        // The table has moved forward to the cut, so the header must point there. With the old
        // offset the loader would look for the table in the wrong place, and the test would no
        // longer be about the short object record.
        SetU32(damaged, 4, uint32_t(cut));
        EXPECT_FALSE(LoadBlock(damaged)) << "cut at " << cut;
    }
    // The whole block cut anywhere never loads as success either.
    for (size_t cut = 0; cut < block.size(); ++cut)
        EXPECT_FALSE(LoadBlock(std::vector<uint8_t>(block.begin(), block.begin() + long(cut)))) << cut;
}

TEST_F(PersistenceMalformed, HugeStringLengthsFail)
{
    const auto object = MakeSmallObject();
    std::vector<uint8_t> record = StreamRecord(*object);
    // The key of the first field record.
    const size_t key = Find(record, "Text.Title") - 4;
    // A string is stored as a 32-bit length followed by its characters, so the length to overwrite
    // is four bytes before the text that was found. 0x7FFFFFFF is the largest value that is still
    // positive as a signed 32-bit number.
    SetU32(record, key, 0x7FFFFFFF);
    EXPECT_FALSE(LoadStream(record));

    std::vector<uint8_t> block = ChunkBlock(*object);
    // Each damage gets its own copy of the block, so neither failure can be caused by the other
    // change.
    std::vector<uint8_t> value = block;
    SetU32(value, Find(value, "hello") - 4, 0x7FFFFFFF);
    EXPECT_FALSE(LoadBlock(value));
    std::vector<uint8_t> className = block;
    SetU32(className, Find(className, "CPersistObject") - 4, 0x7FFFFFFF);
    EXPECT_FALSE(LoadBlock(className));
}

// Lengths and counts that fit in the block but reach past their own field
// record (into the next record or the type table) fail the load: a value is
// never decoded from bytes outside its record.
TEST_F(PersistenceMalformed, ValuesReachingPastTheirFieldRecordFail)
{
    const std::vector<uint8_t> block = ChunkBlock(*MakeSmallObject());
    const size_t title = Find(block, "hello") - 4;
    // The list 1, 2 as stored: the count 2, then each element, all as 32-bit little-endian
    // numbers. A match therefore gives the offset of the count, which the cases below overwrite.
    const std::vector<uint8_t> numbers = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    const size_t list = size_t(std::search(block.begin(), block.end(), numbers.begin(), numbers.end()) - block.begin());
    ASSERT_LT(list, block.size());
    struct SCase
    {
        size_t at;
        uint32_t value;
    };
    // "hello" has 5 characters, so the lengths 6, 11 and 45 reach 1, 6 and 40 bytes too far. The
    // list holds 2 elements in 8 bytes; counts of 3, 4 and 12 would need 12, 16 and 48.
    for (const SCase& c : {SCase{title, 6}, SCase{title, 5 + 6}, SCase{title, 5 + 40}, SCase{list, 3},
                           SCase{list, 2 + 2}, SCase{list, 2 + 10}})
    {
        std::vector<uint8_t> damaged = block;
        SetU32(damaged, c.at, c.value);
        // Keeps each number below the block's size, so that comparing it with the size of the
        // whole block would not be enough to refuse it.
        ASSERT_LT(c.value, damaged.size());
        EXPECT_FALSE(LoadBlock(damaged)) << "at " << c.at << " value " << c.value;
    }
    // The cases changed copies only, so this loads the original bytes and shows that the failures
    // above came from the changed numbers.
    EXPECT_TRUE(LoadBlock(block));
}

// A block need not start at the beginning of its stream: the loader starts at
// the reader's position and the block's offsets count from the stream's start.
TEST_F(PersistenceMalformed, BlockBehindOtherBytesOfTheStreamLoads)
{
    const auto original = MakeSmallObject();
    auto writer = std::make_shared<CMemoryStreamWriter>();
    const uint8_t before[7] = {1, 2, 3, 4, 5, 6, 7};
    writer->Write(before, sizeof(before));
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(writer));
    ASSERT_TRUE(original->SaveToChunks(saver));
    ASSERT_TRUE(saver.Finish());
    const std::vector<uint8_t> bytes = writer->GetBytes();

    const auto reader = ReaderOf(bytes);
    // The loader takes the reader's current position as the block's start, so the seek past the
    // seven leading bytes must come before InitLoader.
    reader->Seek(sizeof(before));
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(reader));
    EXPECT_EQ(reader->GetPosition(), sizeof(before) + 12) << "the given reader is left at the first object";
    const auto loaded = MakePersistObject(KELM_GUID());
    ASSERT_TRUE(loaded->Load(loader, nullptr));
    EXPECT_EQ(loaded->m_title, "hello");
    EXPECT_EQ(loaded->m_numbers, original->m_numbers);
    EXPECT_EQ(loaded->custom, original->custom);
    uint32_t tableOffset = 0;
    for (int i = 0; i < 4; ++i)
        tableOffset |= uint32_t(bytes[sizeof(before) + 4 + size_t(i)]) << (8 * i);
    // The header is found 7 bytes into the stream, but the offset stored in it already counts from
    // the stream's start. It is compared with the reader's position as it is, without adding the
    // 7.
    EXPECT_EQ(loader.GetReader()->GetPosition(), tableOffset) << "the record ends where the type table begins";
}

TEST_F(PersistenceMalformed, HugeConnectionCountFails)
{
    std::vector<uint8_t> record = StreamRecord(*MakeSmallObject());
    // Trigger name, then the trigger record head (6 bytes), then the count.
    const size_t count = Find(record, "OnFire") + 6 + 6;
    // Find gives the start of "OnFire"; 6 characters and a 6-byte head lead to the count. This
    // checks that the head's first byte is where the sum puts it, so a changed layout stops the
    // test here instead of damaging some other value.
    ASSERT_EQ(record[count - 6], 6);
    SetU32(record, count, 0xFFFFFFFF);
    EXPECT_FALSE(LoadStream(record));

    const auto object = MakePersistObject(KELM_GUID());
    const std::shared_ptr<CTrigger> trigger = object->GetOrCreateTrigger("OnFire");
    // The trigger's record alone, from its head on without the name before it, is given to the
    // trigger directly. This shows that the trigger itself refuses the count and keeps no
    // connections, whatever the object around it does.
    std::vector<uint8_t> alone(record.begin() + long(count - 6), record.end());
    const auto reader = ReaderOf(alone);
    int bytes = 0;
    EXPECT_FALSE(trigger->Load(*reader, 0, reader->GetSize(), bytes));
    EXPECT_EQ(trigger->GetConnectionCount(), 0u);
}

// Field records of plain members out of the ordinary among sound records, in
// the first of two records of one class, or in the second (after the same
// fields loaded from the first): a record whose size leaves less than the
// member's value, or less than the record's own head, fails the load; a
// record of another tag or version is skipped and the records around it
// still load.
TEST_F(PersistenceMalformed, PlainMemberRecordsOfWrongSizeFailAndOfAnotherTagAreSkipped)
{
    // Members set here need values other than those of a fresh object. The checks at the end tell
    // a loaded member from a skipped one only by that difference.
    const auto object = MakePersistObject(KELM_GUID());
    object->m_count = 12;
    object->m_active = true;
    object->m_title = "kept";
    object->m_position = vec2(3.0f, 4.0f);
    object->m_tint = color(0.1f, 0.2f, 0.3f, 0.4f);
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(writer));
    object->SaveToChunks(saver);
    // Saving the same object twice puts two records of one class into the block, so each case can
    // be tried both on the first record and on one read after the loader has already met the
    // class.
    object->SaveToChunks(saver);
    ASSERT_TRUE(saver.Finish());
    const std::vector<uint8_t> block = writer->GetBytes();
    auto u32At = [&](size_t at)
    { return uint32_t(block[at] | (block[at + 1] << 8) | (block[at + 2] << 16) | (block[at + 3] << 24)); };
    // Copies the value's memory as it is, so the search below works only while the stored form of
    // these types equals their form in memory.
    auto bytesOf = [](const auto& value)
    {
        std::vector<uint8_t> bytes(sizeof(value));
        std::memcpy(bytes.data(), &value, sizeof(value));
        return bytes;
    };
    // The field record of the class record at start whose value is the
    // given bytes.
    auto recordOf = [&](size_t start, const std::vector<uint8_t>& value)
    {
        // A class record has a 10-byte head, with the field count at byte 6, and the field records
        // follow it. Each of those has a 10-byte head of its own and a size at byte 2 that
        // includes the head.
        const unsigned count = block[start + 6] | (block[start + 7] << 8);
        size_t at = start + 10;
        for (unsigned i = 0; i < count && at + 10 <= block.size(); ++i)
        {
            const uint32_t size = u32At(at + 2);
            // Size and value must both match: the int 12 is a record of 14 bytes whose last four
            // are 0C 00 00 00. The first match wins.
            if (size == 10 + value.size() &&
                std::equal(value.begin(), value.end(), block.begin() + long(at) + 10))
                return at;
            at += size;
        }
        ADD_FAILURE() << "no record of " << value.size() << " value bytes";
        // The failure above does not end the test. This impossible offset does, through the
        // ASSERT_LT that follows the searches.
        return block.size();
    };
    const size_t firstClass = 12;
    // The first class record starts behind the 12-byte block header, and its size includes its own
    // head, so adding the size leads to the second record.
    const size_t secondClass = firstClass + u32At(firstClass + 2);
    for (const size_t start : {firstClass, secondClass})
    {
        const size_t count = recordOf(start, bytesOf(12));
        const size_t active = recordOf(start, {1});
        const size_t title = recordOf(start, {4, 0, 0, 0, 'k', 'e', 'p', 't'});
        const size_t position = recordOf(start, bytesOf(vec2(3.0f, 4.0f)));
        const size_t tint = recordOf(start, bytesOf(color(0.1f, 0.2f, 0.3f, 0.4f)));
        ASSERT_LT(std::max({count, active, title, position, tint}), block.size());
        struct SCase
        {
            size_t record;
            uint32_t size; // 0: the size as written
            uint8_t tag;
            uint8_t version;
            bool loads;
        };
        // A size of 10 plus n leaves n value bytes: 3 of the int's 4, none for the bool, 3 of the
        // title's 4 length bytes, 7 of the vector's 8 and 15 of the colour's 16. Sizes 9 and 5 do
        // not even cover the head. The last three cases keep the written size, which is what lets
        // the loader step over the record to the next one.
        for (const SCase& c :
             {SCase{count, 10 + 3, 1, 2, false}, SCase{active, 10, 1, 2, false},
              SCase{title, 10 + 3, 1, 2, false}, SCase{position, 10 + 7, 1, 2, false},
              SCase{tint, 10 + 15, 1, 2, false}, SCase{count, 9, 1, 2, false}, SCase{count, 5, 1, 2, false},
              SCase{count, 0, 2, 2, true}, SCase{tint, 0, 4, 2, true}, SCase{position, 0, 1, 3, true}})
        {
            std::vector<uint8_t> damaged = block;
            if (c.size != 0)
                SetU32(damaged, c.record + 2, c.size);
            damaged[c.record] = c.tag;
            damaged[c.record + 1] = c.version;
            CGameLoader loader;
            ASSERT_TRUE(loader.InitLoader(ReaderOf(damaged)));
            const auto first = MakePersistObject(KELM_GUID());
            const auto second = MakePersistObject(KELM_GUID());
            // Both objects load in turn through one loader, since the second record can be reached
            // only after the first. With the damage in the first record, the result of the second
            // load is not checked.
            const bool firstLoads = first->Load(loader, nullptr);
            const bool secondLoads = second->Load(loader, nullptr);
            if (start == firstClass)
                EXPECT_EQ(firstLoads, c.loads) << "first, record at " << c.record << " size " << c.size;
            else
            {
                // Damage in the second record must not reach back: the first object still has to
                // load.
                EXPECT_TRUE(firstLoads);
                EXPECT_EQ(secondLoads, c.loads) << "second, record at " << c.record << " size " << c.size;
            }
            // The member of the record keeps its default; after a skipped
            // record every other member is loaded.
            const auto& loaded = start == firstClass ? first : second;
            const auto fresh = MakePersistObject(KELM_GUID());
            auto expect = [&](size_t record, const auto& member, const auto& stored, const auto& initial)
            {
                // The member of the changed record must keep its initial value whether the load
                // failed or the record was skipped. The other members are checked only if the load
                // succeeds, as a failed one may stop before reaching them.
                if (record == c.record)
                {
                    EXPECT_EQ(member, initial) << "record at " << record;
                }
                else if (c.loads)
                {
                    EXPECT_EQ(member, stored) << "record at " << record;
                }
            };
            expect(count, loaded->m_count, object->m_count, fresh->m_count);
            expect(active, loaded->m_active, object->m_active, fresh->m_active);
            expect(title, loaded->m_title, object->m_title, fresh->m_title);
            expect(position, loaded->m_position, object->m_position, fresh->m_position);
            expect(tint, loaded->m_tint, object->m_tint, fresh->m_tint);
        }
    }
}

TEST_F(PersistenceMalformed, HugeIdRangeIsRejected)
{
    std::vector<uint8_t> block = ChunkBlock(*MakeSmallObject());
    uint32_t tableOffset = 0;
    for (int i = 0; i < 4; ++i)
        tableOffset |= uint32_t(block[4 + size_t(i)]) << (8 * i);
    // Overwrites the second 32-bit word of the type table. The table is read by InitLoader, so the
    // refusal comes before any object is loaded.
    SetU32(block, tableOffset + 4, 0xFFFFFFFF);
    CGameLoader loader;
    EXPECT_FALSE(loader.InitLoader(ReaderOf(block)));
    EXPECT_GE(capture.Count("Damaged type table"), 1u);
}

TEST_F(PersistenceMalformed, ChunkNestingIsLimitedToOneHundred)
{
    auto nested = [](int depth)
    {
        std::vector<uint8_t> bytes;
        PutU32(bytes, kGameBlockMagic);
        PutU32(bytes, 0);
        PutU32(bytes, 0);
        // A chunk head takes 6 bytes: tag, version and a 32-bit size that includes the head. As
        // each chunk holds only the next one, three levels have the sizes 18, 12 and 6, and the
        // innermost is nothing but its head.
        const uint32_t total = uint32_t(depth) * 6;
        for (int i = 0; i < depth; ++i)
        {
            bytes.push_back(3);
            bytes.push_back(2);
            PutU32(bytes, total - uint32_t(i) * 6);
        }
        // The table offset was written as 0 and can be filled in only now that the chunks are
        // complete: with 100 levels it is 12 + 600 = 612.
        SetU32(bytes, 4, uint32_t(bytes.size()));
        for (int table = 0; table < 4; ++table)
        {
            PutU32(bytes, 0);
            PutU32(bytes, 0);
        }
        return bytes;
    };
    CGameLoader loader;
    // The depths 101 and 100 are written out while the loops use kMaxChunkDepth, so they have to
    // change together with that constant. Here the data holds one valid level more than the limit,
    // so the last BeginChunk is refused for its depth and not for lack of data.
    ASSERT_TRUE(loader.InitLoader(ReaderOf(nested(101))));
    uint8_t version = 0;
    for (int i = 0; i < kMaxChunkDepth; ++i)
        ASSERT_TRUE(loader.BeginChunk(3, version)) << i;
    EXPECT_FALSE(loader.BeginChunk(3, version));
    EXPECT_FALSE(loader.IsGood());

    CGameLoader exact;
    ASSERT_TRUE(exact.InitLoader(ReaderOf(nested(100))));
    for (int i = 0; i < kMaxChunkDepth; ++i)
        ASSERT_TRUE(exact.BeginChunk(3, version));
    // Reaching the limit is not an error: all levels must close again and leave the loader good.
    for (int i = 0; i < kMaxChunkDepth; ++i)
        EXPECT_TRUE(exact.EndChunk());
    EXPECT_TRUE(exact.IsGood());

    // The saver has the same limit, so it refuses a nesting that the loader would not open.
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(std::make_shared<CMemoryStreamWriter>()));
    for (int i = 0; i < kMaxChunkDepth; ++i)
        ASSERT_TRUE(saver.BeginChunk(3, 2));
    EXPECT_FALSE(saver.BeginChunk(3, 2));
}

TEST_F(PersistenceMalformed, WrongClassRecordIsSkippedByItsSizeAndStillAnswersTrue)
{
    struct Case
    {
        uint8_t tag;
        uint8_t version;
        const char* message;
    };
    // Another kind, and the class kind in a version no reader knows.
    const Case cases[] = {{5, 2, "Wrong class chunk 5,2"}, {3, 7, "Wrong class chunk 3,7"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The odd record where a class record is expected, then a good one.
        std::vector<uint8_t> bytes = {c.tag, c.version};
        // The size is 9: the 6-byte head and the three bytes added next. It is all the reader has
        // to go by to find the good record behind.
        PutU32(bytes, 9);
        bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC});
        const std::vector<uint8_t> good = ParseHex(ReadFixtureText("empty_record.hex"));
        bytes.insert(bytes.end(), good.begin(), good.end());
        const auto reader = ReaderOf(bytes);
        const auto object = MakePersistObject(KELM_GUID());
        // Flags and title are set beforehand to show the different treatment: skipping the record
        // still clears the object flags but leaves the members alone.
        object->SetObjectFlags(0x10);
        object->m_title = "kept";
        LogCapture log;
        uint32_t consumed = 0;
        EXPECT_TRUE(object->Load(reader, nullptr, consumed));
        EXPECT_EQ(consumed, 9u);
        EXPECT_EQ(log.Count(c.message), 1u);
        EXPECT_EQ(log.Count("damaged"), 0u);
        EXPECT_EQ(object->GetObjectFlags(), 0u);
        EXPECT_EQ(object->m_title, "kept");
        // The same reader goes on from byte 9. Only an exact skip lets this load find the good
        // record and end precisely at the end of the stream.
        EXPECT_TRUE(object->Load(reader, nullptr, consumed));
        EXPECT_TRUE(reader->IsEOF());
    }
}

TEST_F(PersistenceMalformed, OddRecordWithExtraBytesDoesNotDesynchroniseTheNext)
{
    // A class record whose size counts four bytes more than its parts use.
    std::vector<uint8_t> bytes = StreamRecord(*MakeSmallObject());
    // The size is taken before the four bytes are added, so size + 4 is both the number written
    // into the head and the number the load must report as consumed.
    const uint32_t size = uint32_t(bytes.size());
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    SetU32(bytes, 2, size + 4);
    const std::vector<uint8_t> good = ParseHex(ReadFixtureText("empty_record.hex"));
    bytes.insert(bytes.end(), good.begin(), good.end());
    const auto reader = ReaderOf(bytes);
    const auto first = MakePersistObject(KELM_GUID());
    uint32_t consumed = 0;
    EXPECT_TRUE(first->Load(reader, nullptr, consumed));
    EXPECT_EQ(consumed, size + 4);
    EXPECT_EQ(first->m_title, "hello");
    const auto second = MakePersistObject(KELM_GUID());
    second->m_title = "changed";
    EXPECT_TRUE(second->Load(reader, nullptr, consumed));
    // The length of the good record alone, so the second load started right behind the four extra
    // bytes.
    EXPECT_EQ(consumed, 14u);
    EXPECT_TRUE(reader->IsEOF());
}

TEST_F(PersistenceMalformed, StreamFieldOfChangedTypeIsRefusedAndTheNextIsRead)
{
    const auto object = MakeSmallObject();
    object->m_count = 11;
    std::vector<uint8_t> record = StreamRecord(*object);
    // The type id byte follows the key "Count".
    const size_t typeId = Find(record, "Count") + 5;
    // "Count" has five letters, so the type id is five bytes after the match. Checking for the
    // expected 7 first makes a changed layout stop the test here.
    ASSERT_EQ(record[typeId], 7);
    record[typeId] = 9;
    const auto loaded = MakePersistObject(KELM_GUID());
    uint32_t consumed = 0;
    EXPECT_TRUE(loaded->Load(ReaderOf(record), nullptr, consumed));
    EXPECT_EQ(capture.Count("Incompatible type for CPersistObject::Count field - can't load"), 1u);
    // The record holds 11, but the refused field leaves the 3 of a fresh object. The title and the
    // custom data still arrive, so only this one field was passed over.
    EXPECT_EQ(loaded->m_count, 3);
    EXPECT_EQ(loaded->m_title, "hello");
    EXPECT_EQ(loaded->custom, object->custom);
}

TEST_F(PersistenceMalformed, BlockOfAnOlderClassSetLoadsWithOneWarning)
{
    const std::vector<uint8_t> block = ReadFixtureBytes("compat_block.bin");
    // The same block is kept as binary and as hex text; whoever changes one fixture must change
    // the other.
    ASSERT_EQ(block, ParseHex(ReadFixtureText("compat_block.hex")));
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(block)));
    const auto object = std::dynamic_pointer_cast<CPersistCompat>(
        CPersistCompat::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->Load(loader, nullptr));
    EXPECT_TRUE(loader.IsGood());
    EXPECT_EQ(object->m_count, 7);
    EXPECT_EQ(object->m_label, "old");
    // The refused Ratio field does not fail the load; the object keeps -1 here while count and
    // label take their stored values.
    EXPECT_EQ(object->m_ratio, -1);
    // Counting the general phrase shows that just one message of this sort was logged; the next
    // line shows that it was the one about Ratio.
    EXPECT_EQ(capture.Count("can't be loaded"), 1u);
    EXPECT_EQ(capture.Count("Field Ratio for class CPersistCompat can't be loaded - incompatible types 9!=7"), 1u);
}

TEST_F(PersistenceMalformed, ShortGuidReadFails)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, kGameBlockMagic);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    for (uint8_t i = 1; i <= 20; ++i)
        bytes.push_back(i);
    // The object data ends at 12 + 20 = 32, where the table starts. The second GUID finds 4 bytes
    // before that point, and the 32 table bytes behind it would be enough to fill the rest, so its
    // failure shows that reads stop at the table and not only at the end of the stream.
    SetU32(bytes, 4, uint32_t(bytes.size()));
    for (int table = 0; table < 4; ++table)
    {
        PutU32(bytes, 0);
        PutU32(bytes, 0);
    }
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(bytes)));
    KELM_GUID guid;
    // 20 bytes of object data: one GUID fits, the second comes up short.
    EXPECT_TRUE(loader.ReadGuid(guid));
    // The data bytes are 1, 2, 3, 4 and so on, and the first four of them read as a little-endian
    // number give this value.
    EXPECT_EQ(guid.data1, 0x04030201u);
    const KELM_GUID before = guid;
    EXPECT_FALSE(loader.ReadGuid(guid));
    // A short read must not leave a half-filled GUID behind: the caller's value stays as it was.
    EXPECT_EQ(guid, before);
    EXPECT_FALSE(loader.IsGood());
}
// A version 1 field record answers whether its value was loaded: a field the
// class does not store, or one of another kind, is refused (false) and
// skipped to the record's end; a record that says it carries no value is
// passed over (true).
TEST_F(PersistenceMalformed, LegacyFieldAnswersWhetherItsValueWasLoaded)
{
    struct Case
    {
        const char* name;
        uint8_t kindCode;
        uint8_t flags;
        bool loaded;
        int count;   // m_count afterwards (3 before)
        size_t errors; // "Incompatible type" messages
    };
    // Every record carries the value 9, so a count of 9 means loaded and 3 means untouched. Only
    // the wrong kind logs an error; an unknown or unsaved name is refused silently. The last case
    // sets flags bit 2, which marks a record without a value.
    const Case cases[] = {
        {"Count", 0, 0, true, 9, 0},    {"Count", 3, 0, false, 3, 1},   {"Nothing", 0, 0, false, 3, 0},
        {"Unsaved", 0, 0, false, 3, 0}, {"Count", 0, 4, true, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kindCode) + " flags " +
                     std::to_string(c.flags));
        std::vector<uint8_t> record = {1, 1};
        PutU32(record, 0);
        PutString(record, c.name);
        PutString(record, "");
        PutString(record, "ignored");
        record.push_back(c.kindCode);
        record.push_back(c.flags);
        PutU32(record, 9);
        // The size covers the whole record and is known only once the names, the two code bytes
        // and the value are in place, so the 0 written earlier is replaced here.
        SetU32(record, 2, uint32_t(record.size()));
        const auto reader = ReaderOf(record);
        // LoadLegacyField expects the 6-byte record head to have been read already. That is also
        // why consumed is 6 less than the record's size, while the end passed to it is a position
        // in the stream.
        reader->Seek(6);
        const auto object = MakePersistObject(KELM_GUID());
        LogCapture log;
        uint32_t consumed = 0;
        EXPECT_EQ(object->LoadLegacyField(*CPersistObject::GetStaticTypeInfo(), *reader, uint32_t(record.size()),
                                          consumed),
                  c.loaded);
        EXPECT_EQ(object->m_count, c.count);
        EXPECT_EQ(object->m_unsaved, 0);
        EXPECT_EQ(log.Count("Incompatible type for CPersistObject::Count field - can't load"), c.errors);
        EXPECT_EQ(reader->GetPosition(), record.size());
        EXPECT_EQ(consumed, record.size() - 6);
    }
}

TEST_F(PersistenceMalformed, LegacyClassRecordLoadsFieldsAndListElements)
{
    // Builds the same kind of version 1 field record as the test above, with a size that includes
    // its head, so that several can be put one after another.
    auto legacyField = [](const std::string& name, uint8_t kindCode, uint8_t flags, int32_t value)
    {
        std::vector<uint8_t> field = {1, 1};
        PutU32(field, 0);
        PutString(field, name);
        PutString(field, "");
        PutString(field, "ignored");
        field.push_back(kindCode);
        field.push_back(flags);
        PutU32(field, uint32_t(value));
        SetU32(field, 2, uint32_t(field.size()));
        return field;
    };
    std::vector<uint8_t> record = {3, 1};
    PutU32(record, 0);
    // The number of field records that follow; it must match the list below, where the two entries
    // for Numbers count separately.
    PutU16(record, 4);
    for (const auto& field : {legacyField("Count", 0, 0, 9), legacyField("Numbers", 0, 0, 4),
                              legacyField("Numbers", 0, 0, 5), legacyField("Mask", 0, 4, 77)})
        record.insert(record.end(), field.begin(), field.end());
    PutU16(record, 0);
    SetU32(record, 2, uint32_t(record.size()));

    const auto object = MakePersistObject(KELM_GUID());
    object->SetObjectFlags(0x10);
    uint32_t consumed = 0;
    EXPECT_TRUE(object->Load(ReaderOf(record), nullptr, consumed));
    EXPECT_EQ(consumed, record.size());
    EXPECT_EQ(object->m_count, 9);
    // A version 1 record stores a list as one field record per element under the same name, so the
    // second Numbers record adds to the list instead of replacing the first.
    EXPECT_EQ(object->m_numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(object->m_mask, 0u);          // flags bit 2: no loadable value
    EXPECT_EQ(object->GetObjectFlags(), 0u); // the old record carries no flags word
}

} // namespace Tarvo::Test
