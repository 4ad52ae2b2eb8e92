// The bytes a scene is saved as in binary form: a small scene of objects of
// several classes, with fields of every plain kind, texts long and short, a
// reference, a list, custom data, marks and object flags, written by every
// kind of stream, against the bytes as they were first written. The running
// ids of classes and fields depend on what the program registered, so the
// bytes are compared as a listing that names them.
#include "SceneTestClasses.h"

#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/GameSerialize.h"
#include "reflection/RttiSystem.h"
#include "values/MathTypes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// An object with a field of every plain kind, a list, a reference and custom
// data.
class CTestStoreItem : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestStoreItem, CHierarchyObject)

public:
    // Runs the base class first and passes its failure up. With `kept` empty and nothing written
    // by the base, the writer stays empty, and the record then says "custom 0", as it does for
    // Box.
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override
    {
        if (!CHierarchyObject::SaveCustomData(writer))
            return false;
        if (!kept.empty())
            writer->Write(kept.data(), uint32_t(kept.size()));
        // Closing comes after the write, so bytes already written belong to this object.
        // CustomDataOfAnObjectDoesNotReachTheNext uses this with `kept` empty, to close a stream
        // that has received nothing.
        if (closesStream)
            writer->Close();
        return true;
    }

    // The initial values matter to the expected listing: a field still at its default gets no
    // field record. Box leaves them all alone and lists 0 fields; Crate changes Note and Target
    // and lists 2. Changing a default here can therefore add or remove records in kSavedStore.
    int count = 1;
    unsigned int mask = 0;
    float weight = 0.5f;
    bool open = false;
    std::string note = "none";
    vec2 spot;
    vec3 axis;
    color tint{1.0f, 1.0f, 1.0f, 1.0f};
    quaternion turn;
    std::vector<int> steps;
    reference_ptr<CRttiClass> target;
    // Not registered in RegisterFields, so it has no field record or table entry; its bytes reach
    // the scene through SaveCustomData alone.
    std::string kept;
    // Closes the stream its custom data is written to.
    bool closesStream = false;
};

TARVO_IMPLEMENT_CLASS(CTestStoreItem, 0)

bool CTestStoreItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Shelf's field records in kSavedStore stand in the same order as these calls, while the table
    // entries at its end are sorted by text. Reordering or renaming a field here means a different
    // listing.
    type->AddField(CreateClassField("", "Count", &CTestStoreItem::count));
    type->AddField(CreateClassField("", "Mask", &CTestStoreItem::mask));
    type->AddField(CreateClassField("", "Weight", &CTestStoreItem::weight));
    type->AddField(CreateClassField("", "Open", &CTestStoreItem::open));
    // The first argument becomes a prefix of the stored name: the table holds "Text.Note", where
    // fields with an empty first argument appear under the bare name.
    type->AddField(CreateClassField("Text", "Note", &CTestStoreItem::note));
    type->AddField(CreateClassField("", "Spot", &CTestStoreItem::spot));
    type->AddField(CreateClassField("", "Axis", &CTestStoreItem::axis));
    type->AddField(CreateClassField("", "Tint", &CTestStoreItem::tint));
    type->AddField(CreateClassField("", "Turn", &CTestStoreItem::turn));
    // The table gives the list the type number of its element: Steps and the plain int Count both
    // show type 7. The value tells them apart, as it begins with the element count: 03000000, then
    // 4, 5 and 6.
    type->AddField(CreateClassVectorField("", "Steps", &CTestStoreItem::steps));
    type->AddField(CreateClassField("", "Target", &CTestStoreItem::target));
    return true;
}

namespace
{
// The bytes of a saved scene as text: the block's head, every chunk head,
// every class and field by its name (looked up in the block's own table),
// everything else in hexadecimal, and the table's entries by name.
class CListing
{
public:
    explicit CListing(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    // Call it once per object: the text and `ranges` are appended to, not reset. The table at the
    // end of the block is read first, because the records hold only numeric ids and need its
    // names.
    std::string Make()
    {
        // The block's head is three 32-bit words: the magic, the table's offset and the total
        // size. Anything shorter cannot be listed.
        if (m_bytes.size() < 12)
            return "short";
        const uint32_t table = U32At(4);
        m_at = table;
        std::vector<std::string> entries = Table();
        // Back to the start for the main pass. `m_good` is not reset, so after a damaged table
        // every read below yields zero or nothing and the text ends in "DAMAGED at 0".
        m_at = 0;
        // One read per statement: the reads take the bytes in order.
        const std::string magic = Hex(4);
        const uint32_t tableAt = U32();
        Line("block " + magic + " table at " + std::to_string(tableAt) + " total " + std::to_string(U32()));
        const uint32_t end = Head("hierarchy");
        const uint32_t count = U32();
        Line("guids " + std::to_string(count));
        // Testing `m_good` ends the loop at the first GUID that does not fit, so a damaged count
        // cannot keep it running for billions of rounds.
        for (uint32_t i = 0; i < count && m_good; ++i)
            Line(Hex(16));
        Line("records " + std::to_string(U32()));
        // Reads a single top record whatever the count says; bytes of a further one would be
        // reported by the end check that follows.
        Record(1);
        Expect(end, "hierarchy");
        // The hierarchy chunk must end exactly where the table starts: it begins at 12 and has
        // size 1398, which gives 1410, the table's offset.
        Expect(table, "objects");
        // Sorted by text, so the listing does not depend on the order in which the table stores
        // its entries.
        std::sort(entries.begin(), entries.end());
        for (const std::string& entry : entries)
            Line(entry);
        return m_good ? m_text : m_text + "DAMAGED at " + std::to_string(m_at);
    }

private:
    // Reads a little-endian word at a given place without moving `m_at`; U32 is the reading that
    // advances. Putting the bytes together by shifts gives the same number on a machine of either
    // byte order.
    uint32_t U32At(uint32_t at) const
    {
        if (at + 4 > m_bytes.size())
            return 0;
        return uint32_t(m_bytes[at]) | uint32_t(m_bytes[at + 1]) << 8 | uint32_t(m_bytes[at + 2]) << 16 |
               uint32_t(m_bytes[at + 3]) << 24;
    }
    bool Fits(uint32_t count)
    {
        // The sum is taken in 64 bits, so a huge count cannot wrap round and seem to fit. A
        // failure sticks: later reads return zero or an empty string and leave `m_at` where it
        // was, which is how the DAMAGED line can give the position.
        m_good = m_good && m_at + uint64_t(count) <= m_bytes.size();
        return m_good;
    }
    uint32_t U32()
    {
        if (!Fits(4))
            return 0;
        m_at += 4;
        return U32At(m_at - 4);
    }
    uint32_t U16()
    {
        if (!Fits(2))
            return 0;
        m_at += 2;
        return uint32_t(m_bytes[m_at - 2]) | uint32_t(m_bytes[m_at - 1]) << 8;
    }
    uint32_t U8() { return Fits(1) ? m_bytes[m_at++] : 0u; }
    // A run of 8 or more of one byte is written as the byte, "*" and its length.
    std::string Hex(uint32_t count)
    {
        if (!Fits(count))
            return "";
        std::string text;
        for (uint32_t i = 0; i < count;)
        {
            // Example: Turn is (0, 0, 0.5, 0.5), and 0.5 is stored as 0000003f. The two zero
            // floats give 8 zero bytes and the next float starts with 3 more, so the value prints
            // as "00*11 3f0000003f".
            uint32_t run = 1;
            while (i + run < count && m_bytes[m_at + i + run] == m_bytes[m_at + i])
                ++run;
            // A run below 8 is cut to one byte, and its remaining bytes are printed by the next
            // rounds of the loop.
            run = run >= 8 ? run : 1;
            char digits[3];
            std::snprintf(digits, sizeof(digits), "%02x", m_bytes[m_at + i]);
            text += digits;
            // The space keeps the decimal length apart from the hexadecimal digits after it; at
            // the end of the data there is none, as in "63*150".
            if (run > 1)
                text += "*" + std::to_string(run) + (i + run < count ? " " : "");
            i += run;
        }
        m_at += count;
        return text;
    }
    // A counted string: a 32-bit length, then that many bytes with no terminator. A text of 8 or
    // more equal characters is shortened like a run in Hex, so the name of 240 letters shows as
    // "n*240". Testing the size first also keeps `text[0]` from being used on an empty text.
    std::string Text()
    {
        const uint32_t length = U32();
        if (!Fits(length))
            return "";
        m_at += length;
        const std::string text(m_bytes.begin() + (m_at - length), m_bytes.begin() + m_at);
        return text.size() >= 8 && text.find_first_not_of(text[0]) == std::string::npos
                   ? std::string(1, text[0]) + "*" + std::to_string(text.size())
                   : text;
    }
    void Line(const std::string& text) { m_text += std::string(size_t(m_depth) * 2, ' ') + text + "\n"; }
    // A chunk head: its end.
    uint32_t Head(const char* what)
    {
        const uint32_t start = m_at;
        const uint32_t tag = U8();
        const uint32_t version = U8();
        const uint32_t size = U32();
        Line(std::string(what) + " " + std::to_string(tag) + "." + std::to_string(version) + " size " +
             std::to_string(size));
        // The size counts the chunk's own 6 head bytes (tag, version, 32-bit size), so the end is
        // measured from before the head. Count's field takes 14: 6 for the head, 4 for the id and
        // 4 for the value.
        return start + size;
    }
    void Expect(uint32_t end, const char* what)
    {
        // Reports the first mismatch only: clearing `m_good` silences the later checks, which
        // would merely repeat the same damage.
        if (m_good && m_at != end)
        {
            Line(std::string(what) + " ends at " + std::to_string(m_at) + ", not " + std::to_string(end));
            m_good = false;
        }
    }
    std::string Named(const std::map<uint32_t, std::string>& names, uint32_t id)
    {
        const auto found = names.find(id);
        // An id missing from the table shows up as text in the listing, so the comparison with
        // kSavedStore fails there instead of the reading stopping.
        return found != names.end() ? found->second : "unlisted " + std::to_string(id);
    }
    void Record(int level)
    {
        // The level limit bounds the recursion on damaged data; the scene here reaches level 3. A
        // deeper record would stay unread, and its parent's end check would report the leftover
        // bytes.
        if (!m_good || level > 8)
            return;
        const uint32_t end = Head("object");
        ++m_depth;
        const uint32_t classId = U16();
        Line("class " + Named(m_classes, classId));
        Line("name " + Text());
        // Read in a statement of its own, before the flags: the operands of one expression may be
        // evaluated in either order, which could swap the two reads.
        const std::string guid = Hex(16);
        Line("guid " + guid + " flags " + std::to_string(U16()));
        const uint32_t classEnd = Head("fields");
        ++m_depth;
        const uint32_t fields = U16();
        // Two things share this word: the low 15 bits count the triggers, and the top bit says
        // that 4 bytes of object flags follow. Box has no such bytes, so its fields chunk is 11
        // long; Store has them and takes 15.
        const uint32_t word = U16();
        Line(std::to_string(fields) + " fields, triggers " + std::to_string(word & 0x7FFF));
        if (word & 0x8000)
            Line("object flags " + Hex(4));
        for (uint32_t i = 0; i < fields && m_good; ++i)
        {
            const uint32_t fieldEnd = Head("field");
            const std::string name = Named(m_fields, U32());
            // A damaged size can put the field's end before the current position. The subtraction
            // would then wrap to a huge count, so "?" is printed and the check below reports the
            // mismatch.
            Line("  " + name + " = " + (fieldEnd >= m_at ? Hex(fieldEnd - m_at) : std::string("?")));
            Expect(fieldEnd, "field");
        }
        // Trigger records are not parsed here, so a record that has some is marked as damaged
        // rather than having their bytes taken for custom data.
        m_good = m_good && (word & 0x7FFF) == 0;
        const uint32_t custom = U8();
        // The length is read only when the byte is 1, and it is not printed: Shelf's 9 bytes
        // appear as bare hexadecimal.
        Line("custom " + std::to_string(custom) + (custom == 1 ? " " + Hex(U32()) : std::string()));
        --m_depth;
        Expect(classEnd, "fields");
        const uint32_t children = U16();
        Line("children " + std::to_string(children));
        for (uint32_t i = 0; i < children && m_good; ++i)
            Record(level + 1);
        --m_depth;
        Expect(end, "object");
    }
    std::vector<std::string> Table()
    {
        std::vector<std::string> entries;
        // The order is that of the tables in the block. Classes must come first, because entries
        // of the other three kinds name their owner by class id.
        const char* kinds[4] = {"class", "trigger", "field", "function"};
        for (int kind = 0; kind < 4 && m_good; ++kind)
        {
            const uint32_t count = U32();
            ranges.push_back(U32()); // the ids the program gave out
            for (uint32_t i = 0; i < count && m_good; ++i)
            {
                const uint32_t id = U32();
                // The numeric id is left out of the text, since it differs with what the program
                // has registered; it serves only as the key for Named.
                std::string entry = std::string(kinds[kind]) + " ";
                if (kind == 0)
                {
                    m_classes[id] = Text();
                    entry += m_classes[id];
                }
                else
                {
                    const std::string owner = Named(m_classes, U32());
                    const std::string name = Text();
                    entry += owner + " " + name;
                    if (kind == 2)
                    {
                        // Field entries alone carry a 16-bit type number after the name; skipping
                        // it would shift every entry that follows.
                        entry += " type " + std::to_string(U16());
                        m_fields[id] = owner + "." + name;
                    }
                }
                entries.push_back(entry);
            }
        }
        // The table must run to the last byte. Here it takes 461 bytes from 1410, which gives the
        // total of 1871 in the block's first line.
        Expect(uint32_t(m_bytes.size()), "table");
        return entries;
    }

    // Held by reference, so the vector must outlive the listing and stay unchanged while Make
    // runs.
    const std::vector<uint8_t>& m_bytes;
    uint32_t m_at = 0;
    bool m_good = true;
    int m_depth = 0;
    std::string m_text;
    std::map<uint32_t, std::string> m_classes;
    std::map<uint32_t, std::string> m_fields;

public:
    // The id ranges of the four tables (classes, triggers, fields, functions).
    std::vector<uint32_t> ranges;
};

// Takes whatever it is given, as a stream of no known kind does.
class CAppendingWriter final : public IStreamWriter
{
public:
    int Write(const void* data, uint32_t count) override
    {
        const auto* from = static_cast<const uint8_t*>(data);
        written.insert(written.end(), from, from + count);
        return int(count);
    }
    // Writes always append, so the position is simply the number of bytes held.
    uint32_t GetPosition() override { return uint32_t(written.size()); }
    int WriteAt(const void* data, uint32_t count, uint32_t position) override
    {
        // Overwrites bytes already written and never grows the data; a range reaching past the end
        // changes nothing and returns 0. The sum is taken in 64 bits so that it cannot wrap.
        if (uint64_t(position) + count > written.size())
            return 0;
        std::memcpy(written.data() + position, data, count);
        return int(count);
    }
    bool Close() override { return true; }
    std::vector<uint8_t> written;
};

// The scene below as its bytes were first written.
constexpr const char* kSavedStore = R"(block 78563412 table at 1410 total 1871
hierarchy 7.1 size 1398
guids 8
01000051341201a00111213141516171
02000051341202a00212223242526272
03000051341203a00313233343536373
04000051341204a00414243444546474
05000051341205a00515253545556575
06000051341206a00616263646566676
07000051341207a00717273747576777
08000051341208a00818283848586878
records 1
object 2.1 size 1256
  class CTestRoot
  name Store
  guid 01000051341201a00111213141516171 flags 0
  fields 3.2 size 15
    0 fields, triggers 0
    object flags 01000000
    custom 0
  children 4
  object 2.1 size 588
    class CTestStoreItem
    name Shelf
    guid 02000051341202a00212223242526272 flags 0
    fields 3.2 size 222
      10 fields, triggers 0
      object flags 40000000
      field 1.2 size 14
        CTestStoreItem.Count = f9ffffff
      field 1.2 size 14
        CTestStoreItem.Mask = 01000080
      field 1.2 size 14
        CTestStoreItem.Weight = 00001040
      field 1.2 size 11
        CTestStoreItem.Open = 01
      field 1.2 size 23
        CTestStoreItem.Text.Note = 09000000746f70207368656c66
      field 1.2 size 18
        CTestStoreItem.Spot = 00004040000090c0
      field 1.2 size 22
        CTestStoreItem.Axis = 000000000000803f0000803e
      field 1.2 size 26
        CTestStoreItem.Tint = 0000003f0000803e0000803f0000403f
      field 1.2 size 26
        CTestStoreItem.Turn = 00*11 3f0000003f
      field 1.2 size 26
        CTestStoreItem.Steps = 03000000040000000500000006000000
      custom 1 6b6570740064617461
    children 2
    object 2.1 size 46
      class CTestStoreItem
      name Box
      guid 03000051341203a00313233343536373 flags 1
      fields 3.2 size 11
        0 fields, triggers 0
        custom 0
      children 0
    object 2.1 size 283
      class CTestNode
      name n*240
      guid 04000051341204a00414243444546474 flags 0
      fields 3.2 size 11
        0 fields, triggers 0
        custom 0
      children 0
  object 2.1 size 47
    class CVisibleObject
    name Lamp
    guid 05000051341205a00515253545556575 flags 0
    fields 3.2 size 11
      0 fields, triggers 0
      custom 0
    children 0
  object 2.1 size 231
    class CTestLabel
    name Label
    guid 06000051341206a00616263646566676 flags 0
    fields 3.2 size 194
      2 fields, triggers 0
      field 1.2 size 19
        CTestLabel.Font Name = 050000007365726966
      field 1.2 size 164
        CTestLabel.Caption = 9600000063*150
      custom 0
    children 0
  object 2.1 size 338
    class CTestLink
    name Link
    guid 07000051341207a00717273747576777 flags 0
    fields 3.2 size 85
      3 fields, triggers 0
      object flags 01000000
      field 1.2 size 14
        CTestLink.Count = 0c000000
      field 1.2 size 26
        CTestLink.Text.Label = 0c000000746f20746865207368656c66
      field 1.2 size 30
        CTestLink.Target = 02000051341202a0021222324252627200000000
      custom 0
    children 1
    object 2.1 size 217
      class CTestStoreItem
      name Crate
      guid 08000051341208a00818283848586878 flags 0
      fields 3.2 size 180
        2 fields, triggers 0
        field 1.2 size 134
          CTestStoreItem.Text.Note = 7800000074*120
        field 1.2 size 30
          CTestStoreItem.Target = 07000051341207a0071727374757677700000000
        custom 1 6b
      children 0
class CTestLabel
class CTestLink
class CTestNode
class CTestRoot
class CTestStoreItem
class CVisibleObject
field CTestLabel Caption type 11
field CTestLabel Font Name type 11
field CTestLink Count type 7
field CTestLink Target type 13
field CTestLink Text.Label type 11
field CTestStoreItem Axis type 15
field CTestStoreItem Count type 7
field CTestStoreItem Mask type 8
field CTestStoreItem Open type 2
field CTestStoreItem Spot type 14
field CTestStoreItem Steps type 7
field CTestStoreItem Target type 13
field CTestStoreItem Text.Note type 11
field CTestStoreItem Tint type 16
field CTestStoreItem Turn type 17
field CTestStoreItem Weight type 9
)";

class SceneBinaryBytes : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The static makes registration run once per program although SetUp runs before each test.
        // The result is kept, so a failed registration fails every test of this fixture before its
        // body starts.
        static const bool registered = []
        {
            CTestStoreItem::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }

    // The object of the class with the GUID of the number.
    std::shared_ptr<CHierarchyObject> Add(const std::shared_ptr<CHierarchy>& scene, int number,
                                          const std::string& name, const std::string& className,
                                          const std::shared_ptr<CHierarchyObject>& parent)
    {
        KELM_GUID guid;
        // Fixed GUIDs make the saved bytes repeatable, and the number can be read back from them.
        // Number 2 gives 02000051 3412 02a0 0212223242526272: the first three parts are stored low
        // byte first, the last eight bytes as they stand. Use each number once per scene.
        guid.data1 = 0x51000000u + uint32_t(number);
        guid.data2 = 0x1234;
        guid.data3 = uint16_t(0xA000 + number);
        for (int i = 0; i < 8; ++i)
            guid.data4[i] = uint8_t(0x10 * i + number);
        return scene->DoCreateObject(guid, name, className, parent, true);
    }
};

TEST_F(SceneBinaryBytes, TheSavedBytesStayTheSame)
{
    const auto scene = MakeHierarchy("Store", 0);
    const auto root = Add(scene, 1, "Store", "CTestRoot", nullptr);
    ASSERT_NE(root, nullptr);
    const auto shelf =
        std::dynamic_pointer_cast<CTestStoreItem>(Add(scene, 2, "Shelf", "CTestStoreItem", root));
    ASSERT_NE(shelf, nullptr);
    // Negative, to pin the sign: stored as f9ffffff. The mask after it sets the top bit of an
    // unsigned value and is stored as 01000080.
    shelf->count = -7;
    shelf->mask = 0x80000001u;
    shelf->weight = 2.25f;
    shelf->open = true;
    shelf->note = "top shelf";
    shelf->spot = vec2(3.0f, -4.5f);
    shelf->axis = vec3(0.0f, 1.0f, 0.25f);
    shelf->tint = color(0.5f, 0.25f, 1.0f, 0.75f);
    shelf->turn = quaternion(0.0f, 0.0f, 0.5f, 0.5f);
    shelf->steps = {4, 5, 6};
    // The explicit length keeps the zero byte in the middle; built from the literal alone, the
    // string would end after "kept". The listing shows all nine bytes, 6b6570740064617461.
    shelf->kept = std::string("kept\0data", 9);
    shelf->SetObjectFlags(0x40);
    // Defaults only: no field records; marked.
    const auto box = Add(scene, 3, "Box", "CTestStoreItem", shelf);
    box->SetMarked(true);
    // A name too long to join the rest of its record's head.
    Add(scene, 4, std::string(240, 'n'), "CTestNode", shelf);
    const auto lamp =
        std::dynamic_pointer_cast<CVisibleObject>(Add(scene, 5, "Lamp", "CVisibleObject", root));
    ASSERT_NE(lamp, nullptr);
    // The hidden Lamp has no object flags line in kSavedStore, while Store and Link, which are not
    // hidden here, carry 01000000.
    lamp->Hide();
    const auto label = std::dynamic_pointer_cast<CTestLabel>(Add(scene, 6, "Label", "CTestLabel", root));
    ASSERT_NE(label, nullptr);
    label->font = "serif";
    label->caption = std::string(150, 'c');
    const auto link = std::dynamic_pointer_cast<CTestLink>(Add(scene, 7, "Link", "CTestLink", root));
    ASSERT_NE(link, nullptr);
    link->count = 12;
    link->label = "to the shelf";
    // A reference is saved as 20 bytes: the 16 GUID bytes that object records also use, then one
    // more word, zero here. With 6 for the head and 4 for the id, the field takes 30.
    link->target = reference_ptr<CRttiClass>(shelf->GetGUID());
    const auto crate =
        std::dynamic_pointer_cast<CTestStoreItem>(Add(scene, 8, "Crate", "CTestStoreItem", link));
    ASSERT_NE(crate, nullptr);
    crate->note = std::string(120, 't'); // longer than a text joining its record head
    // Refers to its own parent, while Link refers to an object in another branch, so the saved
    // tree contains both sorts of reference.
    crate->target = reference_ptr<CRttiClass>(link->GetGUID());
    crate->kept = "k";

    // Into memory (twice: the second save finds what the first worked out)
    // and into a stream of another kind, which takes the general writes.
    std::vector<uint8_t> first;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(first)));
    std::vector<uint8_t> second;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(second)));
    const auto other = std::make_shared<CAppendingWriter>();
    ASSERT_TRUE(scene->SaveBinary(other));
    EXPECT_EQ(CListing(first).Make(), kSavedStore);
    EXPECT_TRUE(second == first);
    EXPECT_TRUE(other->written == first);
    // Every table's id range covers the ids the program gave out.
    CListing listing(first);
    // Called only to fill `ranges`; the ranges depend on what the program registered and are
    // therefore kept out of the compared text.
    listing.Make();
    // Each range is one more than the last id given out, in the order of the tables: classes,
    // triggers, fields, functions.
    EXPECT_EQ(listing.ranges, (std::vector<uint32_t>{uint32_t(CurrentTypeRunningId()) + 1,
                                                     uint32_t(CurrentTriggerRunningId()) + 1,
                                                     uint32_t(CurrentFieldRunningId()) + 1,
                                                     uint32_t(CurrentFunctionRunningId()) + 1}));
}

// An object that closes the stream of its custom data (or writes into it)
// leaves the next objects' custom data as it is.
TEST_F(SceneBinaryBytes, CustomDataOfAnObjectDoesNotReachTheNext)
{
    const auto scene = MakeHierarchy("Store", 0);
    const auto root = Add(scene, 1, "Store", "CTestRoot", nullptr);
    ASSERT_NE(root, nullptr);
    const auto first =
        std::dynamic_pointer_cast<CTestStoreItem>(Add(scene, 2, "First", "CTestStoreItem", root));
    const auto second =
        std::dynamic_pointer_cast<CTestStoreItem>(Add(scene, 3, "Second", "CTestStoreItem", root));
    const auto third =
        std::dynamic_pointer_cast<CTestStoreItem>(Add(scene, 4, "Third", "CTestStoreItem", root));
    ASSERT_TRUE(first && second && third);
    // First is saved before Second, so its closed stream would show as lost bytes in Second; Third
    // comes after and keeps nothing, so it would show bytes left over from Second.
    first->closesStream = true;
    second->kept = "ab";
    // The second round saves the same objects again, to catch anything the first save left behind.
    // The bytes start empty each time, because a memory writer adds to what its vector already
    // holds.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        const std::string listing = CListing(bytes).Make();
        // Root, First and Third keep nothing; Second keeps its two bytes.
        EXPECT_NE(listing.find("name Second\n"), std::string::npos);
        const std::string keptTwo = "custom 1 6162\n";
        const std::string keptNone = "custom 0\n";
        size_t kept = 0;
        size_t none = 0;
        for (size_t at = listing.find("custom "); at != std::string::npos;
             at = listing.find("custom ", at + 1))
        {
            // The line break is part of both patterns, so a longer run such as "custom 1 616263"
            // does not count as Second's two bytes.
            kept += listing.compare(at, keptTwo.size(), keptTwo) == 0 ? 1 : 0;
            none += listing.compare(at, keptNone.size(), keptNone) == 0 ? 1 : 0;
        }
        EXPECT_EQ(kept, 1u) << listing;
        // Four objects give four custom lines: one with data and three without. A line of any
        // other form would leave one of the two counts short.
        EXPECT_EQ(none, 3u) << listing;
    }
}
} // namespace
} // namespace Tarvo::Test
