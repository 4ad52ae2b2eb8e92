// The in-memory record of a subtree: saved and read back as a copy under
// another parent (fresh GUIDs, equal fields, inner references and connections
// following the copies), the one-record form that drops the record itself,
// and damaged records (cut at every offset, counts and lengths beyond the
// bytes left, nesting past the depth limit), which load nothing.
#include "SceneTestClasses.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "io/MemoryStream.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Tarvo::Test
{
namespace
{
std::shared_ptr<CMemoryStreamReader> Over(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "record");
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The target of the first connection of the object's trigger (null GUID when none).
KELM_GUID ConnectionTarget(CHierarchyObject& object, const std::string& trigger)
{
    const std::shared_ptr<CTrigger> found = object.FindTrigger(trigger);
    if (!found || found->GetConnectionCount() == 0)
        return KELM_GUID();
    return found->GetConnection(0)->GetTargetGuid();
}

class SceneMemory : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = MakeHierarchy("Scene", 1);
        outside = Make(scene, "Outside");
        source = Link("Source", nullptr);
        source->count = 5;
        source->label = "top";
        first = Link("First", source);
        first->count = 7;
        second = Link("Second", source);
        second->SetMarked(true);
        leaf = Link("Leaf", second);
        leaf->label = "deep";
        first->target.SetGuid(leaf->GetGUID());
        leaf->target.SetGuid(outside->GetGUID());
        ASSERT_TRUE(first->ConnectTriggerTo("OnShow", second, "Hide"));
        destination = Make(scene, "Destination");
    }

    std::shared_ptr<CTestLink> Link(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent)
    {
        return std::dynamic_pointer_cast<CTestLink>(scene->CreateObject(name, "CTestLink", parent));
    }

    std::vector<uint8_t> SaveSource()
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(scene->SaveGuidTable(std::make_shared<CMemoryStreamWriter>(bytes), source));
        return bytes;
    }

    size_t ObjectCount()
    {
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        return objects.size();
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CHierarchyObject> outside;
    std::shared_ptr<CHierarchyObject> destination;
    std::shared_ptr<CTestLink> source;
    std::shared_ptr<CTestLink> first;
    std::shared_ptr<CTestLink> second;
    std::shared_ptr<CTestLink> leaf;
};

TEST_F(SceneMemory, RecordFramesTheSubtreeWithFullGuids)
{
    scene->SetModified(true);
    const std::vector<uint8_t> bytes = SaveSource();
    EXPECT_TRUE(scene->IsModified()) << "the in-memory record is no save of the document";
    ASSERT_GT(bytes.size(), 10u + 4 * 20u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(U32At(bytes, 2), bytes.size());
    ASSERT_EQ(U32At(bytes, 6), 4u) << "Source, First, Second, Leaf";
    // Pre-order, all 20 bytes (the scope word included).
    const std::shared_ptr<CHierarchyObject> order[] = {source, first, second, leaf};
    for (size_t i = 0; i < 4; ++i)
    {
        uint8_t expected[KELM_GUID::kBinarySize];
        order[i]->GetGUID().ToBytes(expected);
        EXPECT_EQ(std::memcmp(bytes.data() + 10 + 20 * i, expected, 20), 0) << i;
    }
    EXPECT_EQ(U32At(bytes, 90), 1u) << "one top record";
    EXPECT_EQ(bytes[94], 2);
    EXPECT_EQ(U32At(bytes, 96), bytes.size() - 94) << "the record runs to the end";

    // Someone else's object is refused and nothing is written.
    const auto other = MakeHierarchy("Other");
    std::vector<uint8_t> refused;
    LogCapture log;
    EXPECT_FALSE(other->SaveGuidTable(std::make_shared<CMemoryStreamWriter>(refused), source));
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(log.Count("Can't save object Source"), 1u);
}

// A save given no stream or no node writes nothing and says which is missing,
// not that the object belongs elsewhere; the document's flag stays set.
TEST_F(SceneMemory, ASaveWithoutAStreamOrANodeNamesWhatIsMissing)
{
    struct Case
    {
        const char* what;
        std::function<bool()> save;
        const char* error;
    };
    const Case cases[] = {
        {"record", [&] { return scene->SaveGuidTable(nullptr, source); },
         "Can't save object Source of hierarchy Scene: there is no stream to write to"},
        {"one object into a node", [&] { return scene->SaveToNode(nullptr, source, true); },
         "Can't save object Source of hierarchy Scene: there is no node to write into"},
        {"document into a node", [&] { return scene->SaveToNode(nullptr); },
         "Can't save hierarchy Scene: there is no node to write into"},
        {"binary", [&] { return scene->SaveBinary(nullptr); },
         "Can't save hierarchy Scene: there is no stream to write to"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene->SetModified(true);
        LogCapture log;
        EXPECT_FALSE(c.save());
        EXPECT_EQ(log.Count(c.error), 1u);
        EXPECT_EQ(log.Lines().size(), 1u) << "the one error";
        EXPECT_TRUE(scene->IsModified());
    }
}

// An object record's head (tag, version, size, name, class, GUID, mark) is the
// same whether it is appended to a memory stream at once or written piece by
// piece: through a writer of another class, or for a head too long to append
// at once.
TEST_F(SceneMemory, RecordHeadIsTheSameThroughEveryWriter)
{
    struct CDerivedWriter : CMemoryStreamWriter
    {
        using CMemoryStreamWriter::CMemoryStreamWriter;
    };
    const std::shared_ptr<CTestLink> longName = Link(std::string(300, 'n'), nullptr);
    ASSERT_NE(longName, nullptr);
    longName->SetMarked(true);
    for (const std::shared_ptr<CTestLink>& object : {source, second, longName})
    {
        const std::string& name = object->GetName();
        std::vector<uint8_t> atOnce;
        std::vector<uint8_t> pieces;
        const uint32_t written =
            CHierarchy::SaveObjectToStream(std::make_shared<CMemoryStreamWriter>(atOnce), *object, true);
        EXPECT_EQ(CHierarchy::SaveObjectToStream(std::make_shared<CDerivedWriter>(pieces), *object, true),
                  written)
            << name.size();
        EXPECT_EQ(atOnce, pieces) << name.size();
        ASSERT_EQ(written, atOnce.size());
        const size_t classAt = 10 + name.size();
        ASSERT_GT(atOnce.size(), classAt + 4 + 9 + 20 + 1);
        EXPECT_EQ(atOnce[0], 2);
        EXPECT_EQ(atOnce[1], 1);
        EXPECT_EQ(U32At(atOnce, 2), atOnce.size());
        EXPECT_EQ(U32At(atOnce, 6), name.size());
        EXPECT_EQ(std::string(atOnce.begin() + 10, atOnce.begin() + long(classAt)), name);
        EXPECT_EQ(U32At(atOnce, classAt), 9u);
        const auto classText = atOnce.begin() + long(classAt) + 4;
        EXPECT_EQ(std::string(classText, classText + 9), "CTestLink");
        uint8_t guid[KELM_GUID::kBinarySize];
        object->GetGUID().ToBytes(guid);
        EXPECT_EQ(std::memcmp(atOnce.data() + classAt + 13, guid, sizeof(guid)), 0) << name.size();
        EXPECT_EQ(atOnce[classAt + 13 + 20], object->IsMarked() ? 1 : 0) << name.size();
    }
}

TEST_F(SceneMemory, CopyUnderAnotherParentGetsFreshGuidsAndFollowsItself)
{
    const std::vector<uint8_t> bytes = SaveSource();
    SLoadOptions options;
    options.wanted = true;
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), destination, &options));
    ASSERT_EQ(ChildNames(*destination), std::vector<std::string>{"Source"});
    const auto copy = std::dynamic_pointer_cast<CTestLink>(destination->GetChildObject(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(ChildNames(*copy), (std::vector<std::string>{"First", "Second"}));
    const auto copyFirst = std::dynamic_pointer_cast<CTestLink>(copy->GetChildObject(0));
    const auto copySecond = std::dynamic_pointer_cast<CTestLink>(copy->GetChildObject(1));
    ASSERT_NE(copyFirst, nullptr);
    ASSERT_NE(copySecond, nullptr);
    ASSERT_EQ(ChildNames(*copySecond), std::vector<std::string>{"Leaf"});
    const auto copyLeaf = std::dynamic_pointer_cast<CTestLink>(copySecond->GetChildObject(0));
    ASSERT_NE(copyLeaf, nullptr);

    // Fresh GUIDs in the document's scope, found by the document.
    const std::pair<std::shared_ptr<CTestLink>, std::shared_ptr<CTestLink>> pairs[] = {
        {source, copy}, {first, copyFirst}, {second, copySecond}, {leaf, copyLeaf}};
    for (const auto& [original, copied] : pairs)
    {
        EXPECT_NE(copied->GetGUID(), original->GetGUID()) << copied->GetName();
        EXPECT_EQ(copied->GetGUID().scope, 1u);
        EXPECT_EQ(scene->FindObjectById(copied->GetGUID()), copied);
        EXPECT_EQ(copied->count, original->count) << copied->GetName();
        EXPECT_EQ(copied->label, original->label) << copied->GetName();
        EXPECT_EQ(copied->IsMarked(), original->IsMarked()) << copied->GetName();
        ASSERT_NE(options.replacer, nullptr);
        EXPECT_EQ(options.replacer->Replace(original->GetGUID()), copied->GetGUID());
    }
    EXPECT_TRUE(copySecond->IsMarked());
    // Inner references and connections follow the copies; outer ones stay.
    EXPECT_EQ(copyFirst->target.GetGuid(), copyLeaf->GetGUID());
    EXPECT_EQ(ConnectionTarget(*copyFirst, "OnShow"), copySecond->GetGUID());
    EXPECT_EQ(copyLeaf->target.GetGuid(), outside->GetGUID());
    // The originals are untouched.
    EXPECT_EQ(first->target.GetGuid(), leaf->GetGUID());
    EXPECT_EQ(ConnectionTarget(*first, "OnShow"), second->GetGUID());
}

TEST_F(SceneMemory, CopyIntoAnEmptySlotKeepsFreeGuidsAndItsLinks)
{
    const std::vector<uint8_t> bytes = SaveSource();
    const KELM_GUID firstGuid = first->GetGUID();
    const KELM_GUID leafGuid = leaf->GetGUID();
    const KELM_GUID secondGuid = second->GetGUID();
    scene->DestroyObject(source);
    ASSERT_FALSE(ObjectRegistry::IsRegistered(firstGuid));

    // Stored GUIDs that are free again are kept.
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), destination, nullptr));
    const auto again = std::dynamic_pointer_cast<CTestLink>(scene->FindObjectById(firstGuid));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFullName(), "Scene.Destination.Source.First");
    EXPECT_EQ(again->target.GetGuid(), leafGuid);
    EXPECT_EQ(ConnectionTarget(*again, "OnShow"), secondGuid);
}

TEST_F(SceneMemory, OneRecordFormPutsTheChildrenUnderTheParent)
{
    const std::vector<uint8_t> bytes = SaveSource();
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), destination));
    EXPECT_EQ(ChildNames(*destination), (std::vector<std::string>{"First", "Second"}));
    const auto copyFirst = std::dynamic_pointer_cast<CTestLink>(destination->GetChildObject(0));
    const auto copySecond = destination->GetChildObject(1);
    ASSERT_NE(copyFirst, nullptr);
    EXPECT_EQ(ConnectionTarget(*copyFirst, "OnShow"), copySecond->GetGUID());
    EXPECT_EQ(copyFirst->target.GetGuid(), copySecond->GetChildObject(0)->GetGUID());

    // Without a parent the record itself is loaded, at the top level, under
    // the name it was saved with, even beside the Source it was saved from.
    const auto root = scene->GetRoot();
    const int atTop = root->GetChildCount();
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), nullptr));
    ASSERT_EQ(root->GetChildCount(), atTop + 1);
    const auto top = root->GetChild(atTop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), "Source");
    EXPECT_NE(top, scene->FindObjectByPath("Scene.Source")) << "the path finds the first Source";
    EXPECT_EQ(ChildNames(*top), (std::vector<std::string>{"First", "Second"}));

    // The one-record form refuses another record count.
    std::vector<uint8_t> two = bytes;
    PutU32(two, 90, 2);
    const size_t before = ObjectCount();
    LogCapture log;
    EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(two), destination));
    EXPECT_EQ(log.Count("2 records where one was expected"), 1u);
    EXPECT_EQ(ObjectCount(), before);

    // A sound stream of two whole records is refused too, with a parent and
    // without one.
    std::vector<uint8_t> pair = bytes;
    pair.insert(pair.end(), bytes.begin() + 94, bytes.end());
    PutU32(pair, 2, uint32_t(pair.size()));
    PutU32(pair, 90, 2);
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(pair), destination, nullptr)) << "the stream itself is sound";
    const size_t loadedPair = ObjectCount();
    ASSERT_EQ(loadedPair, before + 8);
    for (const std::shared_ptr<IHierarchyObject>& parent : {std::shared_ptr<IHierarchyObject>(destination),
                                                            std::shared_ptr<IHierarchyObject>()})
    {
        log.Clear();
        EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(pair), parent)) << (parent ? "with" : "without") << " a parent";
        EXPECT_EQ(log.Count("2 records where one was expected"), 1u);
        EXPECT_EQ(ObjectCount(), loadedPair);
    }
}

// Records of several classes, one after the other: each copy has the class of
// its record; a record of a class this program does not know is reported and
// left out with its children, and the records after it still load.
TEST_F(SceneMemory, RecordsOfSeveralClassesAndOneOfAnUnknownClass)
{
    ASSERT_NE(scene->CreateObject("Mid", "CHierarchyObject", first), nullptr);
    ASSERT_NE(scene->CreateObject("Below", "CTestLink", scene->FindObjectByPath("Scene.Source.First.Mid")), nullptr);
    ASSERT_NE(scene->CreateObject("Plain", "CHierarchyObject", second), nullptr);
    const std::vector<uint8_t> bytes = SaveSource();

    const auto classesOf = [](const std::shared_ptr<IHierarchyObject>& top)
    {
        std::vector<std::string> found;
        for (CHierarchyIterator walk(std::static_pointer_cast<CHierarchyObject>(top)); walk.Current(); walk.Advance())
            found.push_back(walk.Current()->GetName() + ":" + walk.Current()->GetClassName());
        return found;
    };
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), destination, nullptr));
    ASSERT_EQ(destination->GetChildCount(), 1);
    EXPECT_EQ(classesOf(destination->GetChild(0)), classesOf(source));

    // The first record naming CHierarchyObject (Mid) names an unknown class.
    std::vector<uint8_t> unknown = bytes;
    const std::string known = "CHierarchyObject";
    const auto at = std::search(unknown.begin(), unknown.end(), known.begin(), known.end());
    ASSERT_NE(at, unknown.end());
    *(at + std::ptrdiff_t(known.size()) - 1) = 'X';
    const std::shared_ptr<IHierarchyObject> place = scene->CreateObject("Place", "CHierarchyObject", nullptr);
    ASSERT_NE(place, nullptr);
    LogCapture log;
    EXPECT_TRUE(scene->LoadObjectsFromMemory(Over(unknown), place, nullptr));
    EXPECT_EQ(log.Count("Failed to find class: CHierarchyObjecX"), 1u);
    ASSERT_EQ(place->GetChildCount(), 1);
    EXPECT_EQ(classesOf(place->GetChild(0)),
              (std::vector<std::string>{"Source:CTestLink", "First:CTestLink", "Second:CTestLink",
                                        "Leaf:CTestLink", "Plain:CHierarchyObject"}));
}

TEST_F(SceneMemory, CutAtEveryOffsetLoadsNothing)
{
    const std::vector<uint8_t> bytes = SaveSource();
    const size_t before = ObjectCount();
    const size_t registered = ObjectRegistry::Count();
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        LogCapture log;
        EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(part), destination, nullptr)) << cut;
        EXPECT_EQ(log.Count("Failed to load objects"), 1u) << cut;
        ASSERT_EQ(ObjectCount(), before) << cut;
        ASSERT_EQ(ObjectRegistry::Count(), registered) << "no reservation is left behind, cut " << cut;
    }
    EXPECT_TRUE(scene->LoadObjectsFromMemory(Over(bytes), destination, nullptr));
}

TEST_F(SceneMemory, CountsAndLengthsBeyondTheBytesLeftLoadNothing)
{
    const std::vector<uint8_t> bytes = SaveSource();
    // Offsets inside the record: 94 the top record, 100 the length of its name.
    const uint32_t nameLength = U32At(bytes, 100);
    ASSERT_EQ(nameLength, 6u);
    const size_t classLengthAt = 104 + nameLength;
    const uint32_t classLength = U32At(bytes, classLengthAt);
    const size_t classChunkAt = classLengthAt + 4 + classLength + 20 + 1;
    const size_t childCountAt = classChunkAt + U32At(bytes, classChunkAt + 2);
    ASSERT_EQ(U32At(bytes, childCountAt), 2u) << "the offsets above are wrong";
    const struct
    {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"hierarchy chunk size", 2, 0xFFFFFFFFu},
        {"hierarchy chunk size below its header", 2, 3},
        {"GUID count", 6, 0xFFFFFFFFu},
        {"GUID count just too large", 6, 5 + uint32_t(bytes.size()) / 20},
        {"record count", 90, 0x7FFFFFFFu},
        {"record size", 96, 0xFFFFFFF0u},
        {"name length", 100, 0xFFFFFFFFu},
        {"class name length", classLengthAt, 0x10000000u},
        {"class chunk size", classChunkAt + 2, 0xFFFFFF00u},
        {"child count", childCountAt, 0xFFFFFFFFu},
        {"child count one too many", childCountAt, 3},
    };
    const size_t before = ObjectCount();
    for (const auto& c : cases)
    {
        std::vector<uint8_t> damaged = bytes;
        PutU32(damaged, c.at, c.value);
        LogCapture log;
        EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(damaged), destination, nullptr)) << c.what;
        EXPECT_EQ(log.Count("Failed to load objects"), 1u) << c.what;
        EXPECT_EQ(ObjectCount(), before) << c.what;
    }
    // Another chunk at the front is no record at all.
    std::vector<uint8_t> other = bytes;
    other[0] = 8;
    LogCapture log;
    EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(other), destination, nullptr));
    EXPECT_EQ(log.Count("holds no object records"), 1u);
}

// A hand-made stream of one chain of records of class CTestNode, each named
// "N" with a null GUID and an empty class record, levels deep.
std::vector<uint8_t> NestedRecord(int levels)
{
    const std::string className = "CTestNode";
    std::vector<uint8_t> bytes = {7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const auto put32 = [&bytes](uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    // Each record's head is followed directly by its one child's record, so
    // every record runs to the end of the stream.
    std::vector<size_t> starts;
    for (int level = 0; level < levels; ++level)
    {
        starts.push_back(bytes.size());
        bytes.insert(bytes.end(), {2, 1, 0, 0, 0, 0});
        put32(1);
        bytes.push_back('N');
        put32(uint32_t(className.size()));
        bytes.insert(bytes.end(), className.begin(), className.end());
        bytes.insert(bytes.end(), 20, 0);
        bytes.push_back(0);
        bytes.insert(bytes.end(), {3, 2, 6, 0, 0, 0});
        put32(level + 1 < levels ? 1 : 0);
    }
    for (size_t start : starts)
        PutU32(bytes, start + 2, uint32_t(bytes.size() - start));
    PutU32(bytes, 2, uint32_t(bytes.size()));
    return bytes;
}

TEST_F(SceneMemory, NestingPastTheDepthLimitLoadsNothing)
{
    const size_t before = ObjectCount();
    LogCapture log;
    EXPECT_FALSE(scene->LoadObjectsFromMemory(Over(NestedRecord(10000)), nullptr, nullptr));
    EXPECT_EQ(log.Count("nested deeper than 256 levels"), 1u);
    EXPECT_EQ(ObjectCount(), before);

    // A hand-made record within the limit loads, null GUIDs replaced.
    log.Clear();
    ASSERT_TRUE(scene->LoadObjectsFromMemory(Over(NestedRecord(3)), destination, nullptr));
    const auto top = destination->GetChildObject(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetClassName(), "CTestNode");
    EXPECT_FALSE(top->GetGUID().IsNull());
    EXPECT_EQ(top->GetChildObject(0)->GetChildObject(0)->GetFullName(), "Scene.Destination.N.N.N");
    EXPECT_EQ(log.Count("has a missing GUID"), 3u);
}
} // namespace
} // namespace Tarvo::Test
