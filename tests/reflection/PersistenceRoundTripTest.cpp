// Objects saved in the XML form, the stream form and the chunk form, loaded
// into fresh objects and saved again.
#include "PersistenceClasses.h"
#include "PersistenceTestUtil.h"

#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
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
using ObjectSet = std::vector<std::shared_ptr<CPersistObject>>;

// GuidOf(2) has data1 0x1002, which is 4098 in decimal, and a last byte of 2. The scope is not set
// here, so a scope of 1 seen after a load came from the loading side.
KELM_GUID GuidOf(uint32_t n)
{
    KELM_GUID guid;
    guid.data1 = 0x1000 + n;
    guid.data2 = 0x22;
    guid.data3 = 0x33;
    guid.data4[7] = uint8_t(n);
    return guid;
}

// Three objects: one with every field kind set, events and custom data; a
// receiver; one whose indirect record is missing.
ObjectSet MakeOriginals()
{
    // The object at index i has the GUID GuidOf(i + 1). The loaders pair objects with saved
    // records by this order, not by GUID.
    ObjectSet set = {MakePersistObject(GuidOf(1)), MakePersistObject(GuidOf(2)), MakePersistObject(GuidOf(3))};
    CPersistObject& a = *set[0];
    a.SetObjectFlags(0x1 | 0x10);
    a.m_count = -42;
    a.m_mask = 0xFFFFFFFFu;
    // The floats that go through the XML text are exact binary fractions, so they can be compared
    // for equality after a reload. The 0.6 and 0.8 of the rotation are not, but only the binary
    // forms carry them.
    a.m_ratio = 0.25f;
    a.m_active = true;
    // The four escaped bytes are one UTF-8 character. The space after them ends the last escape: a
    // "d" directly behind \x80 would be read as one more hex digit.
    a.m_title = "Zpráva \xF0\x9F\x98\x80 done";
    a.m_position = vec2(1.5f, -2.0f);
    a.m_offset = vec3(1.0f, 2.0f, 3.0f);
    a.m_tint = color(0.5f, 0.25f, 0.125f, 1.0f);
    a.m_rotation = quaternion(0.0f, 0.6f, 0.0f, 0.8f);
    a.m_target.SetGuid(GuidOf(2));
    a.m_numbers = {1, -2, 3};
    a.m_words = {"alpha", "čaj"};
    a.m_links.resize(2);
    a.m_links[0].SetGuid(GuidOf(2));
    a.m_links[1].SetGuid(GuidOf(3));
    a.m_record->size = vec2(7.0f, 8.0f);
    a.m_record->steps = {4, 5};
    a.custom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(a.ConnectTriggerTo("OnFire", set[1], "Receive"));
    // OnFire now has two connections, the one to Receive at index 0 and one without a function,
    // which Describe gives as "empty". OnMove is connected after it and so stands in front of it
    // in the trigger list.
    a.GetOrCreateTrigger("OnFire")->AddEmptyConnection();
    EXPECT_TRUE(a.ConnectTriggerTo("OnMove", set[1], "MoveTo"));

    CPersistObject& b = *set[1];
    b.m_title = "receiver";
    EXPECT_TRUE(b.ConnectTriggerTo("OnIdle", set[0], "Receive"));

    CPersistObject& c = *set[2];
    c.m_record = nullptr;
    c.m_count = 9;
    return set;
}

// Makes unloaded partners with the same GUIDs in the same order. An original without an indirect
// record gets a partner without one, because ExpectEqualObjects demands a null record on both
// sides.
ObjectSet MakeFresh(const ObjectSet& originals)
{
    ObjectSet set;
    for (const auto& original : originals)
    {
        set.push_back(MakePersistObject(original->GetGUID()));
        if (!original->m_record)
            set.back()->m_record = nullptr;
    }
    return set;
}

// A writer that is not a memory stream: savers and objects write to it the
// general way, one call per value.
class CForwardingWriter final : public IStreamWriter
{
public:
    int Write(const void* data, uint32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        written.insert(written.end(), bytes, bytes + count);
        return int(count);
    }
    uint32_t GetPosition() override { return uint32_t(written.size()); }
    // Overwrites bytes already written and never grows the buffer. With 10 bytes written, 4 bytes
    // at position 6 fit exactly, while at position 7 nothing is copied and 0 is returned.
    // GetPosition stays at the end either way.
    int WriteAt(const void* data, uint32_t count, uint32_t position) override
    {
        // The sum is formed in size_t, so that a position near the 32-bit limit does not wrap
        // round to a small number and pass the test.
        if (size_t(position) + count > written.size())
            return 0;
        std::memcpy(written.data() + position, data, count);
        return int(count);
    }
    bool Close() override { return true; }
    std::vector<uint8_t> written;
};

// Puts the records of the objects back to back in one stream, with nothing between them. Each
// record has to tell its own length, which the tests below use to walk from one to the next.
std::vector<uint8_t> SaveStream(const ObjectSet& set)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    for (const auto& object : set)
    {
        uint32_t bytes = 0;
        EXPECT_TRUE(object->SaveToStream(writer, bytes));
    }
    return writer->GetBytes();
}

// Loads in the order of the set, which must be the order of saving. The end-of-stream check at the
// end catches a load that took too few bytes of the last record.
void LoadStream(const ObjectSet& set, const std::vector<uint8_t>& bytes)
{
    const auto reader = ReaderOf(bytes);
    for (const auto& object : set)
    {
        uint32_t consumed = 0;
        EXPECT_TRUE(object->Load(reader, nullptr, consumed));
    }
    EXPECT_TRUE(reader->IsEOF());
}

// The saver needs Begin before the first object and Finish after the last, and the bytes are
// fetched only after Finish.
std::vector<uint8_t> SaveChunks(const ObjectSet& set)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    EXPECT_TRUE(saver.Begin(writer));
    for (const auto& object : set)
        EXPECT_TRUE(object->SaveToChunks(saver));
    EXPECT_TRUE(saver.Finish());
    return writer->GetBytes();
}

void LoadChunks(const ObjectSet& set, const std::vector<uint8_t>& bytes)
{
    CGameLoader loader;
    // A failed ASSERT leaves only this helper, which is why it returns void. The calling test goes
    // on with objects that were not loaded and fails in its comparisons.
    ASSERT_TRUE(loader.InitLoader(ReaderOf(bytes)));
    for (const auto& object : set)
        EXPECT_TRUE(object->Load(loader, nullptr));
    EXPECT_TRUE(loader.IsGood());
}

// Writes one OBJECT element per object under a common root, in set order, and gives the document
// back as a string so that tests can search it and compare it whole.
std::string SaveXml(const ObjectSet& set)
{
    const std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("OBJECTS");
    for (const auto& object : set)
    {
        const std::shared_ptr<IXMLNode> element = root->AddChild();
        element->SetName("OBJECT");
        EXPECT_TRUE(object->SaveToNode(element));
    }
    auto writer = std::make_shared<CMemoryStreamWriter>();
    EXPECT_TRUE(root->SaveToStream(writer));
    // The two iterators come from separate GetBytes calls. They form a range only as long as
    // GetBytes returns a reference to the writer's own buffer and not a copy.
    return std::string(writer->GetBytes().begin(), writer->GetBytes().end());
}

void LoadXml(const ObjectSet& set, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bool ok = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(ReaderOf(bytes), 0, &ok);
    ASSERT_TRUE(ok);
    // Elements are paired with objects by index, so the counts must agree before GetChild is
    // called with an index taken from the set.
    ASSERT_EQ(root->GetChildCount(), set.size());
    for (size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(set[i]->Load(root->GetChild(uint32_t(i)), nullptr));
}

// Turns a connection into comparable text: the function's signature, the target's data1 in decimal
// and its scope. A target of GuidOf(2) with scope 0 ends in "@4098/0", so a changed scope shows up
// as a difference too.
std::string Describe(CConnection& connection)
{
    CallerBase* caller = connection.GetCaller(false);
    if (!caller || !caller->GetFunctionDef())
        return "empty";
    return caller->GetFunctionDef()->GetSignature() + "@" + std::to_string(caller->GetTargetGuid().data1) + "/" +
           std::to_string(caller->GetTargetGuid().scope);
}

// The connections of every trigger, by trigger name.
std::vector<std::string> Connections(CPersistObject& object)
{
    std::vector<std::string> out;
    for (int i = 0; i < object.GetTriggersList().GetCount(); ++i)
    {
        const std::shared_ptr<CTrigger> trigger = object.GetTriggersList().GetAt(i);
        for (unsigned j = 0; j < trigger->GetConnectionCount(); ++j)
            out.push_back(trigger->GetName() + ":" + Describe(*trigger->GetTypedConnection(j)));
    }
    // Sorting takes the trigger order out of the comparison, since one binary reload reverses the
    // list. Duplicates stay, so a lost or doubled connection is still noticed, but a trigger
    // without connections leaves no trace here.
    std::sort(out.begin(), out.end());
    return out;
}

// The XML form carries neither quaternions, nor the object flags word as such
// (only the bits of flag fields), nor custom data.
void ExpectEqualObjects(const ObjectSet& expected, const ObjectSet& actual, bool binary)
{
    const std::shared_ptr<CClassTypeInfo>& type = CPersistObject::GetStaticTypeInfo();
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("object " + std::to_string(i));
        CPersistObject& a = *expected[i];
        CPersistObject& b = *actual[i];
        if (binary)
        {
            EXPECT_EQ(a.GetObjectFlags(), b.GetObjectFlags());
        }
        // Goes through the fields registered with the class, so a field added to CPersistObject is
        // compared without a change here.
        for (const std::shared_ptr<CClassField>& field : type->GetFields())
        {
            if (field->HasFlags(kFieldNotSaved) || field->GetFlags() == (kFieldNotLoaded | kFieldNotSaved))
                continue;
            if (!binary && field->GetName() == "Rotation")
                continue;
            // Fields with the prefix "Record" live in the indirect record. Without one there is
            // nothing to compare them with, so the loaded object must have none either.
            if (field->GetPrefix() == "Record" && !a.m_record)
            {
                EXPECT_EQ(b.m_record, nullptr);
                continue;
            }
            EXPECT_TRUE(field->EqualsMember(&a, field.get(), &b)) << field->GetKey();
        }
        if (binary)
        {
            EXPECT_EQ(a.custom, b.custom);
        }
        EXPECT_EQ(Connections(a), Connections(b));
    }
}
} // namespace

// SetUp runs before each test of the fixture, so StartPersistence has to bear being called many
// times in one process.
class PersistenceRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override { StartPersistence(); }
};

// A reload turns the trigger list round (each loaded trigger goes to the
// front), so the second reload gives the first bytes back.
TEST_F(PersistenceRoundTrip, StreamFormIsByteIdenticalAfterTwoReloads)
{
    const ObjectSet originals = MakeOriginals();
    const std::vector<uint8_t> first = SaveStream(originals);
    // Object 0 starts with the list OnMove, OnFire. The first reload makes it OnFire, OnMove and
    // the second OnMove, OnFire again. The stream in between holds the same records in another
    // order, hence equal size but not equal bytes.
    const ObjectSet turned = MakeFresh(originals);
    LoadStream(turned, first);
    const std::vector<uint8_t> between = SaveStream(turned);
    EXPECT_EQ(between.size(), first.size());
    const ObjectSet loaded = MakeFresh(originals);
    LoadStream(loaded, between);
    const std::vector<uint8_t> second = SaveStream(loaded);
    EXPECT_EQ(second, first);
    // gtest shortens long vectors in its message, so this loop reports the offset of the first
    // differing byte. It stops at the shorter length, and a mere difference in length is left to
    // the comparison above.
    for (size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        if (first[i] != second[i])
        {
            ADD_FAILURE() << "first difference at " << i << " of " << first.size();
            break;
        }
    ExpectEqualObjects(originals, loaded, true);
    EXPECT_TRUE(loaded[0]->customLoaded);
    // Object 1 never had its rotation set, so its loaded partner must still hold the default one.
    EXPECT_EQ(loaded[1]->m_rotation, quaternion());
    EXPECT_EQ(loaded[0]->m_rotation, quaternion(0.0f, 0.6f, 0.0f, 0.8f));
}

// Both binary forms write the connected triggers in list order (newest
// first), so the reloaded list, each trigger made anew at its front, is the
// saved one turned round; an unconnected trigger is not written.
TEST_F(PersistenceRoundTrip, BinaryFormsWriteConnectedTriggersInListOrder)
{
    const auto names = [](CPersistObject& object)
    {
        std::vector<std::string> out;
        for (int i = 0; i < object.GetTriggersList().GetCount(); ++i)
            out.push_back(object.GetTriggersList().GetAt(i)->GetName());
        return out;
    };
    using Reload = void (*)(const ObjectSet&, ObjectSet&);
    // The lambdas capture nothing and therefore convert to the plain function pointer type Reload,
    // which lets one array hold both forms.
    const std::pair<const char*, Reload> forms[] = {
        {"stream", [](const ObjectSet& from, ObjectSet& to) { LoadStream(to, SaveStream(from)); }},
        {"chunks", [](const ObjectSet& from, ObjectSet& to) { LoadChunks(to, SaveChunks(from)); }},
    };
    for (const auto& [form, reload] : forms)
    {
        SCOPED_TRACE(form);
        const ObjectSet originals = MakeOriginals();
        // This trigger gets no connection. It goes to the front of the list in memory and must be
        // gone after the reload.
        originals[0]->GetOrCreateTrigger("OnIdle");
        ASSERT_EQ(names(*originals[0]), (std::vector<std::string>{"OnIdle", "OnMove", "OnFire"}));
        ObjectSet loaded = MakeFresh(originals);
        reload(originals, loaded);
        // OnMove is written first and OnFire second. Each goes to the front when loaded, so OnFire
        // ends up ahead.
        EXPECT_EQ(names(*loaded[0]), (std::vector<std::string>{"OnFire", "OnMove"}));
    }
    // In the stream form the names show the order.
    const std::vector<uint8_t> bytes = SaveStream({MakeOriginals()[0]});
    const std::string text(bytes.begin(), bytes.end());
    // A missing name is found at npos, the largest size_t. Without this check a missing OnFire
    // would let the next comparison pass, while a missing OnMove makes it fail by itself.
    ASSERT_NE(text.find("OnFire"), std::string::npos);
    EXPECT_LT(text.find("OnMove"), text.find("OnFire"));
}

// A field record whose stored key hash is not its key's hash (another
// writer's hash, a damaged one) still loads into the field its key names.
TEST_F(PersistenceRoundTrip, StreamFieldsAreFoundByKeyWhateverTheirStoredHash)
{
    const ObjectSet originals = MakeOriginals();
    std::vector<uint8_t> bytes = SaveStream(originals);
    // Each byte is widened to uint32_t before the shift, as shifting a promoted int by 24 would
    // overflow for a top byte of 0x80 or more.
    const auto le32 = [&](size_t at)
    { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24; };
    // Class records: tag, version, size, field count, word (bit 15: flags
    // follow), [flags], then the field records: tag, version, size, key hash.
    size_t changed = 0;
    // The size at offset 2 counts the whole record with its header, so adding it to the start
    // gives the next record.
    for (size_t record = 0; record < bytes.size(); record += le32(record + 2))
    {
        ASSERT_LE(record + 10, bytes.size());
        const unsigned fields = unsigned(bytes[record + 6]) | unsigned(bytes[record + 7]) << 8;
        // The word lies at offsets 8 and 9, low byte first, so its bit 15 is the top bit of byte
        // 9. The fields start at offset 14 when the four bytes of flags are there and at 10 when
        // they are not.
        const bool flags = (bytes[record + 9] & 0x80) != 0;
        size_t field = record + (flags ? 14 : 10);
        for (unsigned i = 0; i < fields; ++i)
        {
            ASSERT_LE(field + 10, bytes.size());
            ASSERT_EQ(bytes[field], 1u) << "field record " << i;
            // Inverting all bits makes the hash differ from the stored one whatever its value.
            // Sizes are untouched, so the walk can go on over the changed bytes.
            for (size_t k = 6; k < 10; ++k)
                bytes[field + k] = uint8_t(~bytes[field + k]);
            ++changed;
            field += le32(field + 2);
        }
    }
    // Keeps the test from passing on nothing: with three objects at least ten field records must
    // have been changed.
    ASSERT_GT(changed, 3u * originals.size());
    const ObjectSet loaded = MakeFresh(originals);
    LoadStream(loaded, bytes);
    ExpectEqualObjects(originals, loaded, true);
}

// Saves into memory append plain members by a plan of their class; any other
// stream gets every field through its writes. Both give the same bytes, for
// every field kind, fields left at their defaults, and objects of two classes
// in turn.
TEST_F(PersistenceRoundTrip, StreamFormInMemoryMatchesTheFormOfOtherStreams)
{
    const ObjectSet originals = MakeOriginals();
    originals[2]->m_title = std::string(300, 'x');
    originals[2]->m_active = true;
    // The cast gives null if the type info creates nothing or an object of another class, which
    // the next line catches.
    const auto other = std::dynamic_pointer_cast<CPersistCompat>(
        CPersistCompat::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
    ASSERT_TRUE(other);
    other->m_count = 7;
    other->m_label = "other class";
    // The object of the second class stands between the others twice, so the saver has to change
    // class at every step and come back to classes it has already seen.
    const std::vector<std::shared_ptr<CRttiClass>> objects = {originals[0], other, originals[1], other, originals[2]};

    const auto memory = std::make_shared<CMemoryStreamWriter>();
    const auto forwarding = std::make_shared<CForwardingWriter>();
    for (const auto& object : objects)
    {
        uint32_t inMemory = 0;
        uint32_t elsewhere = 0;
        // Each object goes into both streams before the next one, so the byte counts can be
        // compared object by object and a difference is tied to the object that causes it.
        EXPECT_TRUE(object->SaveToStream(memory, inMemory));
        EXPECT_TRUE(object->SaveToStream(forwarding, elsewhere));
        EXPECT_EQ(inMemory, elsewhere);
    }
    ASSERT_EQ(memory->GetBytes().size(), forwarding->written.size());
    // Comparing inside EXPECT_TRUE keeps the contents of both buffers out of the failure message.
    EXPECT_TRUE(memory->GetBytes() == forwarding->written);

    // And the in-memory form loads back into equal objects.
    const ObjectSet loaded = MakeFresh(originals);
    const auto reader = ReaderOf(memory->GetBytes());
    uint32_t consumed = 0;
    // The loads must follow the order of saving: object 0, other, object 1, other, object 2. The
    // second record of the other class goes into the same otherLoaded, whose values were checked
    // after the first.
    EXPECT_TRUE(loaded[0]->Load(reader, nullptr, consumed));
    const auto otherLoaded = std::dynamic_pointer_cast<CPersistCompat>(
        CPersistCompat::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
    EXPECT_TRUE(otherLoaded->Load(reader, nullptr, consumed));
    EXPECT_EQ(otherLoaded->m_count, 7);
    EXPECT_EQ(otherLoaded->m_label, "other class");
    EXPECT_TRUE(loaded[1]->Load(reader, nullptr, consumed));
    EXPECT_TRUE(otherLoaded->Load(reader, nullptr, consumed));
    EXPECT_TRUE(loaded[2]->Load(reader, nullptr, consumed));
    EXPECT_TRUE(reader->IsEOF());
    ExpectEqualObjects(originals, loaded, true);
}

// A saver into memory gathers the records of plain members by a plan of
// their class and appends the rest directly; into any other stream it writes
// value by value. Both give the same block, type table included, for every
// field kind, long texts, fields left at their defaults, objects of two
// classes in turn, and records opened at the deepest levels the chunks allow
// (one more level and the field records cannot open, the same way in both).
TEST_F(PersistenceRoundTrip, ChunkFormInMemoryMatchesTheFormOfOtherStreams)
{
    const ObjectSet originals = MakeOriginals();
    originals[2]->m_title = std::string(300, 'x');
    originals[2]->m_active = true;
    originals[1]->m_title = std::string(96, 'y');
    const auto other = std::dynamic_pointer_cast<CPersistCompat>(
        CPersistCompat::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), std::string()));
    ASSERT_TRUE(other);
    other->m_count = 7;
    other->m_label = "other class";
    const std::vector<std::shared_ptr<CRttiClass>> objects = {originals[0], other, originals[1], other, originals[2]};

    // Chunks open around the objects; a connection record lies three levels
    // below its object's class record.
    const struct
    {
        int open;
        bool good;
    } cases[] = {{0, true}, {kMaxChunkDepth - 3, true}, {kMaxChunkDepth - 1, false}};
    for (const auto& [open, good] : cases)
    {
        SCOPED_TRACE(open);
        LogCapture log;
        // Runs the same saves into whichever writer it is given and returns whether the saver was
        // still good after the objects. Both writers must agree on that answer and on the bytes,
        // even in the case that fails.
        auto save = [&](const std::shared_ptr<IStreamWriter>& writer)
        {
            CGameSaver saver;
            EXPECT_TRUE(saver.Begin(writer));
            for (int i = 0; i < open; ++i)
                saver.BeginChunk(9, 1);
            // The single results are not checked, because in the last case they are expected to
            // fail. The verdict comes from IsGood.
            for (const auto& object : objects)
                object->SaveToChunks(saver);
            // Read before the chunks are closed and the block finished, so the answer covers the
            // opening of the chunks and the saving of the objects only.
            const bool wrote = saver.IsGood();
            // Closes by the saver's own depth instead of counting down from open, so chunks left
            // open by a failed save are closed too before Finish.
            while (saver.GetDepth() > 0)
                saver.EndChunk();
            saver.Finish();
            return wrote;
        };
        const auto memory = std::make_shared<CMemoryStreamWriter>();
        const auto forwarding = std::make_shared<CForwardingWriter>();
        const bool inMemory = save(memory);
        EXPECT_EQ(save(forwarding), inMemory);
        EXPECT_EQ(inMemory, good);
        ASSERT_EQ(memory->GetBytes().size(), forwarding->written.size());
        EXPECT_TRUE(memory->GetBytes() == forwarding->written);
    }

    // And the block from memory loads back into equal objects.
    const std::vector<uint8_t> bytes = SaveChunks(originals);
    const ObjectSet loaded = MakeFresh(originals);
    LoadChunks(loaded, bytes);
    ExpectEqualObjects(originals, loaded, true);
    EXPECT_EQ(loaded[2]->m_title, std::string(300, 'x'));
    EXPECT_EQ(loaded[1]->m_title, std::string(96, 'y'));
}

TEST_F(PersistenceRoundTrip, ChunkFormIsByteIdenticalAfterTwoReloads)
{
    const ObjectSet originals = MakeOriginals();
    const std::vector<uint8_t> first = SaveChunks(originals);
    // As in the stream form, the first reload reverses the trigger lists, so only the save of the
    // second generation is compared with the first bytes.
    const ObjectSet turned = MakeFresh(originals);
    LoadChunks(turned, first);
    const ObjectSet loaded = MakeFresh(originals);
    LoadChunks(loaded, SaveChunks(turned));
    EXPECT_EQ(SaveChunks(loaded), first);
    ExpectEqualObjects(originals, loaded, true);
    EXPECT_EQ(loaded[0]->m_rotation, quaternion(0.0f, 0.6f, 0.0f, 0.8f));
}

TEST_F(PersistenceRoundTrip, XmlFormIsByteIdenticalAfterReloadAndWritesQuaternionsEmpty)
{
    const ObjectSet originals = MakeOriginals();
    const std::string first = SaveXml(originals);
    // The accented text must appear as the same bytes as in the source literal, not as character
    // references.
    EXPECT_NE(first.find("Zpráva"), std::string::npos);
    // A quaternion has no text form: its property is there, with no value.
    std::vector<uint8_t> bytes(first.begin(), first.end());
    bool parsed = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(ReaderOf(bytes), 0, &parsed);
    ASSERT_TRUE(parsed);
    std::vector<size_t> rotations;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> object = root->GetChild(i);
        for (uint32_t j = 0; j < object->GetChildCount(); ++j)
        {
            const std::shared_ptr<IXMLNode> property = object->GetChild(j);
            if (property->IsName("PROPERTY") && std::string(property->GetAttribute("NAME")) == "Rotation")
            {
                rotations.push_back(i);
                // EXPECT_STREQ tells a null pointer from an empty string, so the value has to be
                // there and be empty.
                EXPECT_STREQ(property->GetValue(), "");
            }
        }
    }
    // The braces make a vector with the one element 0, not an empty one. Only object 0 has a
    // rotation other than the default, so the objects with default rotations must write no such
    // property.
    EXPECT_EQ(rotations, std::vector<size_t>{0});
    const ObjectSet loaded = MakeFresh(originals);
    LoadXml(loaded, first);
    ExpectEqualObjects(originals, loaded, false);
    // The empty property reads as nothing: the member keeps its value.
    EXPECT_EQ(loaded[0]->m_rotation, quaternion());
    // The rotation is put back by hand because the XML did not carry it. Left at its default, it
    // would write no property and the text would differ. Unlike the binary forms, one reload is
    // enough here to get the same text.
    loaded[0]->m_rotation = originals[0]->m_rotation;
    EXPECT_EQ(SaveXml(loaded), first);
}

TEST_F(PersistenceRoundTrip, EmptyObjectRecordMatchesFixture)
{
    const std::vector<uint8_t> expected = ParseHex(ReadFixtureText("empty_record.hex"));
    // Ten bytes of class record header and four of object flags, with no field record: an object
    // at its defaults writes no fields.
    ASSERT_EQ(expected.size(), 14u);
    const auto object = MakePersistObject(GuidOf(9));
    EXPECT_EQ(SaveStream({object}), expected);

    // And it reads back with nothing changed and all 14 bytes consumed.
    const auto fresh = MakePersistObject(GuidOf(9));
    // Starts from a flag the record does not have, so that the 0 expected below shows that loading
    // replaces the flags word and does not merge into it.
    fresh->SetObjectFlags(0x10);
    const auto reader = ReaderOf(expected);
    uint32_t consumed = 0;
    EXPECT_TRUE(fresh->Load(reader, nullptr, consumed));
    EXPECT_EQ(consumed, 14u);
    EXPECT_EQ(fresh->GetObjectFlags(), 0u);
    // The record holds no field, so the count keeps the value a new object starts with.
    EXPECT_EQ(fresh->m_count, 3);
}

TEST_F(PersistenceRoundTrip, CustomDataAddsItsLengthAndBytes)
{
    const auto object = MakePersistObject(GuidOf(4));
    const size_t plainStream = SaveStream({object}).size();
    const size_t plainChunks = SaveChunks({object}).size();
    object->custom.assign(10, 0xAB);
    // In the stream form only the ten data bytes are added, so stating their length makes no
    // record longer. The chunk form needs four more bytes for the length, which gives 14.
    EXPECT_EQ(SaveStream({object}).size(), plainStream + 10);
    EXPECT_EQ(SaveChunks({object}).size(), plainChunks + 14); // flag 1, length, bytes instead of flag 0
}

TEST_F(PersistenceRoundTrip, StreamConnectionTargetsTakeTheLoadingHierarchysScope)
{
    const ObjectSet originals = MakeOriginals();
    const std::vector<uint8_t> bytes = SaveStream(originals);
    const ObjectSet loaded = MakeFresh(originals);
    auto hierarchy = std::make_shared<CTestHierarchy>();
    hierarchy->SetScope(1);
    // The hierarchy has to be in place before LoadStream, as the scope given to the loaded
    // references comes from it.
    for (const auto& object : loaded)
        object->hierarchy = hierarchy;
    LoadStream(loaded, bytes);
    EXPECT_EQ(loaded[0]->m_target.GetGuid().scope, 1u);
    EXPECT_EQ(loaded[0]->m_links[1].GetGuid().scope, 1u);
    const std::shared_ptr<CTrigger> fire = loaded[0]->FindTrigger("OnFire");
    ASSERT_TRUE(fire);
    // The empty connection was saved and loaded too, so there are two. The one with a target is at
    // index 0.
    ASSERT_EQ(fire->GetConnectionCount(), 2u);
    EXPECT_EQ(fire->GetTypedConnection(0)->GetTargetGuid().scope, 1u);
}

TEST_F(PersistenceRoundTrip, ChunkConnectionTargetsTakeTheLoadersScope)
{
    const ObjectSet originals = MakeOriginals();
    const std::vector<uint8_t> bytes = SaveChunks(originals);
    const ObjectSet loaded = MakeFresh(originals);
    CGameLoader loader;
    // Here the scope comes from the loader and the objects are given no hierarchy. It must be set
    // before the first object is loaded.
    loader.SetScope(1);
    ASSERT_TRUE(loader.InitLoader(ReaderOf(bytes)));
    for (const auto& object : loaded)
        ASSERT_TRUE(object->Load(loader, nullptr));
    EXPECT_EQ(loaded[0]->m_target.GetGuid().scope, 1u);
    const std::shared_ptr<CTrigger> fire = loaded[0]->FindTrigger("OnFire");
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->GetTypedConnection(0)->GetTargetGuid().scope, 1u);
    // Only the scope changes; the rest of the saved GUID stays, so data1 is still 0x1002.
    EXPECT_EQ(fire->GetTypedConnection(0)->GetTargetGuid().data1, GuidOf(2).data1);
}

TEST_F(PersistenceRoundTrip, LegacyFunctionRecordBindsLikeTheCurrentOne)
{
    // A trigger record holding one version-1 function record.
    const std::string id = "void CPersistObject::Receive()";
    // The trigger record opens with tag 6, version 1, a size and a count of one, ten bytes in all,
    // so the function record starts at offset 10. Both sizes are put as 0 and filled in at the
    // end, when the lengths are known.
    std::vector<uint8_t> record = {6, 1};
    PutU32(record, 0);
    PutU32(record, 1);
    const size_t functionStart = record.size();
    record.push_back(5);
    record.push_back(1);
    PutU32(record, 0);
    record.push_back(0);
    PutString(record, id);
    uint8_t guid[KELM_GUID::kBinarySize];
    GuidOf(2).ToBytes(guid);
    record.insert(record.end(), guid, guid + sizeof(guid));
    // A size counts from the record's tag to its end, tag and size included. The trigger record's
    // size also covers the function record inside it.
    SetU32(record, functionStart + 2, uint32_t(record.size() - functionStart));
    SetU32(record, 2, uint32_t(record.size()));

    const auto object = MakePersistObject(GuidOf(1));
    const std::shared_ptr<CTrigger> trigger = object->GetOrCreateTrigger("OnFire");
    const auto reader = ReaderOf(record);
    int bytes = 0;
    // The 1 passed here turns up as the scope of the target, the "/1" expected at the end of the
    // text below.
    ASSERT_TRUE(trigger->Load(*reader, 1, reader->GetSize(), bytes));
    EXPECT_EQ(bytes, int(record.size()));
    ASSERT_EQ(trigger->GetConnectionCount(), 1u);
    EXPECT_EQ(Describe(*trigger->GetTypedConnection(0)),
              CPersistObject::GetStaticTypeInfo()->FindFunction("Receive")->GetSignature() + "@" +
                  std::to_string(GuidOf(2).data1) + "/1");
    // Saved again it becomes a current record.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    int written = 0;
    trigger->SaveToStream(*writer, written);
    // Byte 11 is the version of the function record: ten bytes of trigger header, then its tag at
    // 10 and its version at 11.
    EXPECT_EQ(writer->GetBytes()[11], 2);
}

TEST_F(PersistenceRoundTrip, FunctionIdentifierTextRoundTrips)
{
    const std::shared_ptr<CFunctionDef> move = CPersistObject::GetStaticTypeInfo()->FindFunction("MoveTo");
    ASSERT_TRUE(move);
    const std::string id = MakeFunctionId(*move);
    // Each parameter type is followed by a comma, the last one included. The parser insists on it,
    // so "(vec2)" in the cases below is refused.
    EXPECT_EQ(id, "void CPersistObject::MoveTo(vec2,)");
    std::string className;
    std::string functionName;
    const std::shared_ptr<CFunctionType> type = ParseFunctionId(id, className, functionName);
    ASSERT_TRUE(type);
    EXPECT_EQ(className, "CPersistObject");
    EXPECT_EQ(functionName, "MoveTo");
    EXPECT_TRUE(type->IsSame(move->GetFunctionType()));

    struct Case
    {
        const char* text;
        bool parses;
    };
    // The class name may be missing, but not the closing comma of a parameter, the parentheses, a
    // known return type or the function's name.
    for (const Case& c : {Case{"void CPersistObject::Receive()", true}, Case{"void Receive()", true},
                          Case{"void CPersistObject::MoveTo(vec2)", false}, Case{"void CPersistObject::Receive", false},
                          Case{"nosuchtype CPersistObject::Receive()", false}, Case{"void ::()", false}})
    {
        EXPECT_EQ(ParseFunctionId(c.text, className, functionName) != nullptr, c.parses) << c.text;
    }
    STypeRef ref;
    ASSERT_NE(ParseFunctionIdType("const int32 ", ref), nullptr);
    // Masking looks at the const bit alone, so other bits in kind do not matter.
    EXPECT_EQ(ref.kind & kTypeRefConst, kTypeRefConst);
}
} // namespace Tarvo::Test
