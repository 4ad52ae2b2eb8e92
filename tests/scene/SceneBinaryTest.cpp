// The binary twin of scenes: a hand-made binary scene, the round trip from a
// built tree, and damaged data that must leave the scene as it was.
#include "SceneTestClasses.h"

#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Tarvo
{
// An object whose class answers that it is marked, whatever its flag says.
class CSceneSaveAlwaysMarked : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSceneSaveAlwaysMarked, CHierarchyObject)

public:
    bool IsMarked() const override { return true; }
};
TARVO_IMPLEMENT_CLASS(CSceneSaveAlwaysMarked, 0)
bool CSceneSaveAlwaysMarked::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
using SceneBinary = SceneTest;
using Names = std::vector<std::string>;

std::vector<uint8_t> ReadHexFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVO_TEST_FIXTURES) + "/scenes/" + name);
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word)
            bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

bool LoadBytes(CHierarchy& scene, std::vector<uint8_t>& bytes, bool clear = true)
{
    return scene.LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), clear);
}

TEST(SceneBinaryName, TwinNames)
{
    EXPECT_EQ(CHierarchy::GetBinaryFileName("levels/forest.kelmmap"), "levels/forest.kelmbin");
    EXPECT_EQ(CHierarchy::GetBinaryFileName("forest.kelmmap.old"), "forest.kelmmap.bin");
    EXPECT_EQ(CHierarchy::GetBinaryFileName("forest.KELMMAP"), "");
    EXPECT_EQ(CHierarchy::GetBinaryFileName("forest.xml"), "");
}

TEST_F(SceneBinary, LoadsTheHandMadeScene)
{
    std::vector<uint8_t> bytes = ReadHexFixture("lamp.kelmbin.hex");
    ASSERT_EQ(bytes.size(), 160u + 8 + 22 + 22 + 24);
    const auto scene = MakeHierarchy("", 1);
    ASSERT_TRUE(LoadBytes(*scene, bytes));
    const auto root = scene->GetRootObject();
    EXPECT_EQ(root->GetName(), "Town");
    EXPECT_TRUE(root->IsFirstEnterPassed());
    EXPECT_EQ(root->GetGUID().data4[7], 1);
    EXPECT_EQ(root->GetGUID().scope, 1u);
    const auto lamp = std::dynamic_pointer_cast<CVisibleObject>(scene->FindObjectByPath("Town.Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->IsMarked());
    EXPECT_FALSE(lamp->IsVisible());
    EXPECT_EQ(lamp->GetGUID().data1, 100u);
    EXPECT_EQ(scene->FindObjectById(lamp->GetGUID()), lamp);
}

TEST_F(SceneBinary, RepeatedRecordGuidGetsAFreshOne)
{
    std::vector<uint8_t> bytes = ReadHexFixture("lamp.kelmbin.hex");
    // The Lamp record carries the Town GUID (bytes 125-140 take 74-89).
    std::copy(bytes.begin() + 74, bytes.begin() + 90, bytes.begin() + 125);
    const auto scene = MakeHierarchy("", 0);
    LogCapture log;
    ASSERT_TRUE(LoadBytes(*scene, bytes));
    const auto root = scene->GetRootObject();
    const auto lamp = scene->FindObjectByPath("Town.Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(root->GetGUID().data1, 1u) << "the first holder keeps it";
    EXPECT_NE(lamp->GetGUID(), root->GetGUID());
    EXPECT_EQ(scene->FindObjectById(lamp->GetGUID()), lamp);
    EXPECT_EQ(log.Count("repeated GUID"), 1u);
}

// The records need not come in the order of the GUID list: each still gets
// its own GUID. A list entry no record claims is not left reserved, and a
// record whose GUID the list lacks gets a fresh one.
TEST_F(SceneBinary, RecordsFindTheirGuidsWhateverTheListOrder)
{
    std::vector<uint8_t> bytes = ReadHexFixture("lamp.kelmbin.hex");
    // The list holds Town (22-37), then Lamp (38-53): swapped.
    std::swap_ranges(bytes.begin() + 22, bytes.begin() + 38, bytes.begin() + 38);
    {
        const auto scene = MakeHierarchy("", 0);
        LogCapture log;
        ASSERT_TRUE(LoadBytes(*scene, bytes));
        const auto lamp = scene->FindObjectByPath("Town.Lamp");
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(scene->GetRootObject()->GetGUID().data1, 1u);
        EXPECT_EQ(lamp->GetGUID().data1, 100u);
        EXPECT_EQ(log.Count("GUID"), 0u);
        scene->Finalize();
    }
    // Now the list names an object that has no record in place of Lamp.
    bytes[22] = 0x77;
    KELM_GUID unclaimed;
    unclaimed.data1 = 0x77;
    unclaimed.data4[7] = 3;
    const auto scene = MakeHierarchy("", 0);
    ASSERT_TRUE(LoadBytes(*scene, bytes));
    const auto lamp = scene->FindObjectByPath("Town.Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(lamp->GetGUID().data1, 100u);
    EXPECT_EQ(scene->FindObjectById(lamp->GetGUID()), lamp);
    EXPECT_EQ(scene->GetRootObject()->GetGUID().data1, 1u);
    EXPECT_FALSE(ObjectRegistry::IsRegistered(unclaimed)) << "no reservation is left behind";
}

// The scene may start anywhere in the stream (its offsets count from its
// first byte), and a load consumes it: the stream is left at its end.
TEST_F(SceneBinary, SceneBehindOtherBytesLoadsAndTheStreamIsConsumed)
{
    const std::vector<uint8_t> scene = ReadHexFixture("lamp.kelmbin.hex");
    for (const size_t before : {size_t(0), size_t(7)})
    {
        std::vector<uint8_t> bytes(before, 0xAB);
        bytes.insert(bytes.end(), scene.begin(), scene.end());
        auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "stream");
        reader->Seek(uint32_t(before));
        const auto hierarchy = MakeHierarchy("", 0);
        ASSERT_TRUE(hierarchy->LoadBinary(reader, true)) << "behind " << before << " bytes";
        EXPECT_NE(hierarchy->FindObjectByPath("Town.Lamp"), nullptr) << "behind " << before << " bytes";
        EXPECT_EQ(reader->GetPosition(), bytes.size()) << "behind " << before << " bytes";
        hierarchy->Finalize();
    }
}

TEST_F(SceneBinary, NullGuidInAScopedDocumentGetsAFreshOne)
{
    std::vector<uint8_t> bytes = ReadHexFixture("lamp.kelmbin.hex");
    // The Lamp's GUID, in the list (38-53) and in its record (125-140), is null.
    std::fill(bytes.begin() + 38, bytes.begin() + 54, 0);
    std::fill(bytes.begin() + 125, bytes.begin() + 141, 0);
    // The scope must not make a null GUID look like a real one.
    const auto scene = MakeHierarchy("", 1);
    LogCapture log;
    ASSERT_TRUE(LoadBytes(*scene, bytes));
    const auto lamp = scene->FindObjectByPath("Town.Lamp");
    ASSERT_NE(lamp, nullptr);
    KELM_GUID bare = lamp->GetGUID();
    bare.scope = 0;
    EXPECT_FALSE(bare.IsNull());
    EXPECT_EQ(lamp->GetGUID().scope, 1u);
    EXPECT_EQ(log.Count("missing GUID"), 1u);
    KELM_GUID scopedNull;
    scopedNull.scope = 1;
    EXPECT_EQ(scene->FindObjectById(scopedNull), nullptr);
}

TEST_F(SceneBinary, RoundTripKeepsTheTree)
{
    const auto scene = MakeHierarchy("Town", 0);
    const auto house = std::static_pointer_cast<CVisibleObject>(Make(scene, "House", nullptr, "CVisibleObject"));
    const auto door = Make(scene, "Door", house);
    Make(scene, "Well");
    house->Hide();
    door->SetMarked(true);
    scene->SetModified(true);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    EXPECT_FALSE(scene->IsModified());

    const auto copy = MakeHierarchy("Town", 0);
    ASSERT_TRUE(LoadBytes(*copy, bytes));
    EXPECT_EQ(ChildNames(*copy->GetRoot()), (Names{"House", "Well"}));
    const auto houseCopy = std::dynamic_pointer_cast<CVisibleObject>(copy->FindObjectByPath("Town.House"));
    const auto doorCopy = copy->FindObjectByPath("Town.House.Door");
    ASSERT_TRUE(houseCopy && doorCopy);
    EXPECT_FALSE(houseCopy->GetVisibleFlag());
    EXPECT_TRUE(doorCopy->IsMarked());
    EXPECT_NE(doorCopy->GetGUID(), door->GetGUID()) << "the same scope: the GUIDs are taken, fresh ones follow";
    EXPECT_EQ(copy->FindObjectById(doorCopy->GetGUID()), doorCopy);
}

// The hierarchy chunk lists the first 16 bytes of every object's GUID (not
// its fifth word) in tree order, the root first, counted; one top record follows; a marked object's
// record carries the marked value 1, an unmarked one 0.
TEST_F(SceneBinary, TheSavedSceneListsEveryObjectsGuidInTreeOrder)
{
    const auto scene = MakeHierarchy("Town", 1);
    const auto house = Make(scene, "House");
    const auto door = Make(scene, "Door", house);
    const auto well = Make(scene, "Well");
    house->SetMarked(true);
    ASSERT_EQ(door->GetGUID().scope, 1u) << "a fifth word that is not stored";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const auto u32At = [&](size_t at)
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    ASSERT_GT(bytes.size(), 130u);
    EXPECT_EQ(bytes[12], 7);
    EXPECT_EQ(bytes[13], 1);
    ASSERT_EQ(u32At(18), 4u) << "Town, House, Door, Well";
    const std::shared_ptr<IHierarchyObject> order[] = {scene->GetRoot(), house, door, well};
    for (size_t i = 0; i < 4; ++i)
    {
        uint8_t guid[KELM_GUID::kBinarySize];
        order[i]->GetGUID().ToBytes(guid);
        EXPECT_TRUE(std::equal(guid, guid + 16, bytes.begin() + 22 + 16 * i)) << i;
    }
    EXPECT_EQ(u32At(86), 1u) << "one top record";
    EXPECT_EQ(bytes[90], 2) << "the root's record";
    const auto markOf = [&](const std::string& name)
    {
        const std::string head = std::string(1, char(name.size())) + std::string(3, '\0') + name;
        const auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
        EXPECT_NE(at, bytes.end()) << name;
        const size_t mark = size_t(at - bytes.begin()) + head.size() + 16;
        return mark + 1 < bytes.size() ? int(bytes[mark]) | int(bytes[mark + 1]) << 8 : -1;
    };
    EXPECT_EQ(markOf("Town"), 0);
    EXPECT_EQ(markOf("House"), 1);
    EXPECT_EQ(markOf("Door"), 0);
}

// Each form stores the object's mark as the object answers it: a class that
// always answers marked is saved marked though its flag was never set.
TEST_F(SceneBinary, EveryFormStoresTheMarkTheObjectAnswers)
{
    static const bool registered = []
    {
        CSceneSaveAlwaysMarked::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    const auto scene = MakeHierarchy("Town", 0);
    const auto always = Make(scene, "Always", nullptr, "CSceneSaveAlwaysMarked");
    const auto plain = Make(scene, "Plain");
    ASSERT_NE(always, nullptr);
    ASSERT_TRUE(always->IsMarked());
    ASSERT_FALSE(plain->IsMarked());
    // The byte (or the first byte of the two) that follows the name and the
    // GUID of the object's record, skipping gap bytes between them.
    const auto markAfter = [](const std::vector<uint8_t>& bytes, const std::string& name, size_t gap)
    {
        const std::string head = std::string(1, char(name.size())) + std::string(3, '\0') + name;
        const auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
        const size_t mark = size_t(at - bytes.begin()) + head.size() + gap;
        return at != bytes.end() && mark < bytes.size() ? int(bytes[mark]) : -1;
    };

    const auto document = CreateXMLNode();
    ASSERT_TRUE(scene->SaveToNode(document));
    const std::shared_ptr<IXMLNode> root = document->GetChild(0);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> hidden;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
        if (root->GetChild(i)->IsName("OBJECT"))
            hidden.push_back(std::string(root->GetChild(i)->GetAttribute("NAME")) + "=" +
                             root->GetChild(i)->GetAttribute("HIDDEN"));
    EXPECT_EQ(hidden, (Names{"Always=1", "Plain="}));

    std::vector<uint8_t> binary;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(binary)));
    EXPECT_EQ(markAfter(binary, "Always", 16), 1) << "binary";
    EXPECT_EQ(markAfter(binary, "Plain", 16), 0) << "binary";

    for (const auto& object : {always, plain})
    {
        std::vector<uint8_t> record;
        ASSERT_TRUE(scene->SaveGuidTable(std::make_shared<CMemoryStreamWriter>(record), object));
        const size_t gap = 4 + object->GetClassName().size() + KELM_GUID::kBinarySize;
        EXPECT_EQ(markAfter(record, object->GetName(), gap), object == always ? 1 : 0) << "record";
    }
}

// The scene's bytes are the same whatever stream takes them: an empty memory
// stream (which takes them over whole), one that holds bytes already (they
// follow those), or a stream of another kind; an object's name too long to
// join the rest of its record's head reads back like a short one.
TEST_F(SceneBinary, EveryStreamTakesTheSameBytes)
{
    class CForwardingWriter final : public IStreamWriter
    {
    public:
        int Write(const void* data, uint32_t count) override
        {
            const auto* from = static_cast<const uint8_t*>(data);
            written.insert(written.end(), from, from + count);
            return int(count);
        }
        uint32_t GetPosition() override { return uint32_t(written.size()); }
        int WriteAt(const void*, uint32_t, uint32_t) override { return 0; }
        bool Close() override { return true; }
        std::vector<uint8_t> written;
    };

    const auto scene = MakeHierarchy("Town", 0);
    const std::string longName(300, 'n');
    const auto house = Make(scene, "House");
    Make(scene, longName, house);
    Make(scene, "Well");

    std::vector<uint8_t> alone;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(alone)));
    std::vector<uint8_t> after = {1, 2, 3};
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(after)));
    const auto forwarding = std::make_shared<CForwardingWriter>();
    ASSERT_TRUE(scene->SaveBinary(forwarding));
    ASSERT_GT(alone.size(), 300u);
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(std::vector<uint8_t>(after.begin() + 3, after.end()) == alone);
    EXPECT_TRUE(forwarding->written == alone);
    // And again into the same kind of stream: the same bytes.
    std::vector<uint8_t> again;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(again)));
    EXPECT_TRUE(again == alone);

    const auto copy = MakeHierarchy("Town", 0);
    ASSERT_TRUE(LoadBytes(*copy, alone));
    EXPECT_NE(copy->FindObjectByPath("Town.House." + longName), nullptr);
    EXPECT_NE(copy->FindObjectByPath("Town.Well"), nullptr);
}

TEST_F(SceneBinary, DamagedDataLeavesTheSceneAsItWas)
{
    std::vector<uint8_t> good = ReadHexFixture("lamp.kelmbin.hex");
    const auto scene = MakeHierarchy("Scene");
    const auto keep = Make(scene, "Keep");
    std::vector<std::vector<uint8_t>> cases;
    for (size_t cut : {size_t(0), size_t(11), size_t(40), size_t(100), size_t(159), good.size() - 1})
        cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    auto patched = [&](size_t at, uint8_t value)
    {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        cases.push_back(bytes);
    };
    patched(0, 0x79);  // magic
    patched(14, 0xFF); // hierarchy chunk size beyond the data
    patched(18, 0xFF);  // more GUIDs than the chunk holds
    patched(60, 0x05);  // root record size below its own header
    patched(158, 0x01); // the child claims a child that is not there
    patched(94, 0x08);  // class record too small for what it holds
    patched(66, 0xF0);  // name length beyond the record
    for (size_t i = 0; i < cases.size(); ++i)
    {
        LogCapture log;
        EXPECT_FALSE(LoadBytes(*scene, cases[i])) << i;
        EXPECT_GE(log.Count("E:"), 1u) << i;
        EXPECT_EQ(scene->FindObjectByPath("Scene.Keep"), keep) << i;
    }
}

// Where an object record is expected, a chunk of another tag or a record of
// another version is skipped whole: the scene loads without it, and what
// follows the chunk is read from its end.
TEST_F(SceneBinary, AChildChunkOfAnotherTagOrVersionIsSkippedWhole)
{
    // The Lamp record's chunk head: tag at byte 109, version at 110.
    const std::pair<const char*, std::pair<size_t, uint8_t>> cases[] = {
        {"another tag", {109, 0x09}},
        {"the class record's tag", {109, 0x03}},
        {"another version", {110, 0x02}},
    };
    for (const auto& [what, patch] : cases)
    {
        SCOPED_TRACE(what);
        std::vector<uint8_t> bytes = ReadHexFixture("lamp.kelmbin.hex");
        bytes[patch.first] = patch.second;
        const auto scene = MakeHierarchy("", 0);
        LogCapture log;
        ASSERT_TRUE(LoadBytes(*scene, bytes));
        EXPECT_EQ(log.Count("E:"), 0u) << testing::PrintToString(log.Lines());
        const auto root = scene->GetRootObject();
        EXPECT_EQ(root->GetName(), "Town");
        EXPECT_TRUE(root->IsFirstEnterPassed());
        EXPECT_EQ(root->GetChildCount(), 0);
        KELM_GUID lamp;
        lamp.data1 = 100;
        lamp.data4[7] = 3;
        EXPECT_FALSE(ObjectRegistry::IsRegistered(lamp)) << "the skipped record's GUID is not kept";
    }
}

TEST_F(SceneBinary, AClearingLoadWhoseRootClassIsUnknownLeavesTheScene)
{
    const auto saved = MakeHierarchy("Town", 0);
    Make(saved, "House");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    // The class table names the root's class (a counted string); a name no
    // build knows, of the same length, takes its place.
    const std::string name = saved->GetRoot()->GetClassName();
    std::string counted(4, '\0');
    counted[0] = char(name.size());
    counted += name;
    const auto at = std::search(bytes.begin(), bytes.end(), counted.begin(), counted.end());
    ASSERT_NE(at, bytes.end());
    *(at + std::ptrdiff_t(counted.size()) - 1) = '~';

    const auto scene = MakeHierarchy("Scene");
    const auto keep = Make(scene, "Keep");
    LogCapture log;
    EXPECT_FALSE(LoadBytes(*scene, bytes));
    EXPECT_EQ(log.Count("root record names no known class"), 1u);
    EXPECT_EQ(scene->FindObjectByPath("Scene.Keep"), keep);
}

// A record whose class this build does not know is left out with its
// children, and the log names its class as the file's type table gives it
// and the object; the records after it still load.
TEST_F(SceneBinary, ARecordOfAnUnknownClassIsNamedAndLeftOut)
{
    const auto saved = MakeHierarchy("Town", 0);
    const auto house = Make(saved, "House", nullptr, "CVisibleObject");
    Make(saved, "Door", house);
    Make(saved, "Well");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::string name = "CVisibleObject";
    std::string counted(4, '\0');
    counted[0] = char(name.size());
    counted += name;
    const auto at = std::search(bytes.begin(), bytes.end(), counted.begin(), counted.end());
    ASSERT_NE(at, bytes.end());
    *(at + std::ptrdiff_t(counted.size()) - 1) = 'X';

    const auto scene = MakeHierarchy("Town", 0);
    LogCapture log;
    ASSERT_TRUE(LoadBytes(*scene, bytes));
    EXPECT_EQ(log.Count("Failed to find class: CVisibleObjecX; the object House"), 1u)
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(ChildNames(*scene->GetRoot()), (Names{"Well"}));
    EXPECT_EQ(scene->FindObjectByPath("Town.House.Door"), nullptr);
}

// A reader of a very large stream that holds a given head and zeros after
// it, and counts the bytes handed out.
class CLargeReader : public IStreamReader
{
public:
    CLargeReader(std::vector<uint8_t> head, uint32_t size) : m_head(std::move(head)), m_size(size) {}
    int Read(void* buffer, uint32_t count) override
    {
        count = std::min(count, m_size - m_position);
        auto* out = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = m_position + i < m_head.size() ? m_head[m_position + i] : 0;
        m_position += count;
        handedOut += count;
        return int(count);
    }
    void Skip(int32_t count) override { Seek(uint32_t(int64_t(m_position) + count)); }
    void Seek(uint32_t position) override { m_position = std::min(position, m_size); }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position >= m_size; }
    uint32_t GetSize() override { return m_size; }
    const std::string& GetName() override { return m_name; }

    uint64_t handedOut = 0;

private:
    std::vector<uint8_t> m_head;
    uint32_t m_size;
    uint32_t m_position = 0;
    std::string m_name = "large.kelmbin";
};

TEST_F(SceneBinary, LargeDataIsRefusedByItsHeadBeforeItIsRead)
{
    const std::vector<uint8_t> good = ReadHexFixture("lamp.kelmbin.hex");
    const std::vector<uint8_t> goodHead(good.begin(), good.begin() + 16);
    std::vector<uint8_t> farTable = goodHead;
    std::fill(farTable.begin() + 4, farTable.begin() + 8, uint8_t(0xFF));
    // As large as a scene may be: refused by its head alone.
    const uint32_t huge = CHierarchy::kMaxBinarySceneSize;
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> head;
        uint32_t size;
        const char* message;
    };
    const SCase cases[] = {
        {"no binary scene", {'<', 'H', 'I', 'E', 'R'}, huge, "is no binary scene"},
        {"type table beyond the data", farTable, huge, "lies outside its"},
        {"too large", goodHead, CHierarchy::kMaxBinarySceneSize + 1, "a scene may have"},
        {"largest stream", goodHead, 0xFFFFFFFFu, "a scene may have"},
    };
    const auto scene = MakeHierarchy("Scene");
    const auto keep = Make(scene, "Keep");
    for (const SCase& c : cases)
    {
        auto reader = std::make_shared<CLargeReader>(c.head, c.size);
        LogCapture log;
        EXPECT_FALSE(scene->LoadBinary(reader, true)) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        EXPECT_LE(reader->handedOut, 16u) << c.what;
        EXPECT_EQ(reader->GetPosition(), 0u) << c.what;
        EXPECT_EQ(scene->FindObjectByPath("Scene.Keep"), keep) << c.what;
    }
}

TEST_F(SceneBinary, TreesTooDeepForTheFormatAreNotSaved)
{
    const auto scene = MakeHierarchy("Scene");
    std::shared_ptr<CHierarchyObject> deepest = scene->GetRootObject();
    for (int depth = 0; depth < 120; ++depth)
        deepest = Make(scene, "N", deepest);
    scene->SetModified(true);
    std::vector<uint8_t> bytes;
    LogCapture log;
    EXPECT_FALSE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    EXPECT_TRUE(bytes.empty()) << "nothing is written";
    EXPECT_TRUE(scene->IsModified());
    EXPECT_EQ(log.Count("deeper than"), 1u);
}
// The binary form's limits, each at its edge: 65,535 children under one
// object (the count is 16 bits) and 98 levels, the root counting as one (the
// reader's chunk stack holds the hierarchy chunk, one record per level and
// the class chunk). At the limit the tree saves and loads back whole; one
// more is refused and nothing is written.
TEST_F(SceneBinary, TheLimitsOfTheFormatHoldAtTheirEdge)
{
    struct Case
    {
        const char* what;
        int children; // under the root's one child
        int levels;   // of the tree, the root included
        bool saved;
        const char* refusal;
    } cases[] = {
        {"the most children", 65535, 2, true, nullptr},
        {"one child too many", 65536, 2, false, "more than 65535 children"},
        {"the most levels", 0, 98, true, nullptr},
        {"one level too many", 0, 99, false, "deeper than 98 levels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto scene = MakeHierarchy("Scene");
        std::shared_ptr<CHierarchyObject> deepest = scene->GetRootObject();
        for (int level = 1; level < c.levels; ++level)
            deepest = Make(scene, "N", deepest);
        for (int i = 0; i < c.children; ++i)
            scene->CreateObject("C" + std::to_string(i), "CTestNode", deepest);
        ASSERT_EQ(deepest->GetChildCount(), c.children);
        std::vector<uint8_t> bytes;
        LogCapture log;
        EXPECT_EQ(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)), c.saved);
        if (!c.saved)
        {
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(log.Count(c.refusal), 1u) << testing::PrintToString(log.Lines());
            continue;
        }
        const auto copy = MakeHierarchy("Scene", 1);
        ASSERT_TRUE(LoadBytes(*copy, bytes));
        std::shared_ptr<CHierarchyObject> node = copy->GetRootObject();
        int levels = 1;
        while (node->GetChildCount() > 0 && node->GetChildObject(0)->GetName() == "N")
        {
            node = node->GetChildObject(0);
            ++levels;
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(node->GetChildCount(), c.children);
        if (c.children > 0)
        {
            EXPECT_EQ(node->GetChildObject(c.children - 1)->GetName(), "C" + std::to_string(c.children - 1));
        }
    }
}

// A tree whose GUID list spans many of the loader's batches: loaded into a
// document of another scope, every object keeps its GUID (in the new scope)
// and its place.
TEST_F(SceneBinary, EveryObjectOfALongListKeepsItsGuid)
{
    constexpr int kGroups = 7;
    constexpr int kPerGroup = 9;
    const auto scene = MakeHierarchy("Town", 0);
    for (int g = 0; g < kGroups; ++g)
    {
        const auto group = Make(scene, "G" + std::to_string(g));
        for (int i = 0; i < kPerGroup; ++i)
            Make(scene, "N" + std::to_string(i), group);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));

    const auto copy = MakeHierarchy("Town", 1);
    ASSERT_TRUE(LoadBytes(*copy, bytes));
    int checked = 0;
    for (int g = 0; g < kGroups; ++g)
        for (int i = -1; i < kPerGroup; ++i)
        {
            const std::string path =
                "Town.G" + std::to_string(g) + (i < 0 ? std::string() : ".N" + std::to_string(i));
            const auto original = scene->FindObjectByPath(path);
            const auto loaded = copy->FindObjectByPath(path);
            ASSERT_TRUE(original && loaded) << path;
            KELM_GUID expected = original->GetGUID();
            expected.scope = 1;
            EXPECT_EQ(loaded->GetGUID(), expected) << path;
            EXPECT_EQ(copy->FindObjectById(expected), loaded) << path;
            ++checked;
        }
    EXPECT_EQ(checked, kGroups * (kPerGroup + 1));
}
} // namespace
} // namespace Tarvo::Test
