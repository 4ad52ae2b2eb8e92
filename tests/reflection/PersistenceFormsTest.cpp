// Details of the XML form, the custom-data pieces and the stored triggers.
#include "PersistenceClasses.h"
#include "PersistenceTestUtil.h"
#include "SampleClasses.h"

#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/CustomData.h"
#include "reflection/Function.h"
#include "reflection/GameSerialize.h"
#include "reflection/PropertyGroups.h"
#include "reflection/RttiSystem.h"
#include "reflection/StoredTriggers.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
std::shared_ptr<IXMLNode> Property(const std::shared_ptr<IXMLNode>& parent, const std::string& key,
                                   const std::string& value)
{
    const std::shared_ptr<IXMLNode> node = parent->AddChild();
    node->SetName("PROPERTY");
    node->SetAttribute("NAME", key);
    node->SetValue(value);
    return node;
}

// A stored connection's "FUNCTION" element to the object 1:2:...:11; its
// function is named by the attribute given ("FunID", or "ID" with "Scope").
std::shared_ptr<IXMLNode> ConnectionElement(const std::shared_ptr<IXMLNode>& trigger, const std::string& key,
                                            const std::string& function)
{
    const std::shared_ptr<IXMLNode> node = trigger->AddChild();
    node->SetName("FUNCTION");
    node->SetAttribute("empty", "0");
    node->SetAttribute(key, function);
    node->SetAttribute("GUID", "1:2:3:4:5:6:7:8:9:10:11");
    return node;
}

// A stored trigger's "TRIGGER" element for "OnFire" that says it holds count connections.
std::shared_ptr<IXMLNode> TriggerElement(const char* count)
{
    const std::shared_ptr<IXMLNode> element = CreateXMLNode();
    element->SetName("TRIGGER");
    element->SetAttribute("name", "OnFire");
    element->SetAttribute("connections", count);
    return element;
}
// A class that answers for properties it has no field for: "Entry" adds one
// element to its list, "All" sets the whole list, "Foreign" names a field of
// another class; what it does not take is recorded as missing.
class CXmlDynamic : public CRttiClass
{
    TARVO_DECLARE_CLASS(CXmlDynamic, CRttiClass)

public:
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override
    {
        asked.push_back(prefix + "|" + name);
        if (name == "Entry")
            return GetStaticTypeInfo()->FindFieldByKey("List");
        if (name == "All")
        {
            wholeValue = true;
            return GetStaticTypeInfo()->FindFieldByKey("List");
        }
        if (name == "Foreign")
            return CPersistObject::GetStaticTypeInfo()->FindFieldByKey("Count");
        return nullptr;
    }
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override
    {
        missing.push_back(prefix + "|" + name + "=" + value);
        return true;
    }

    int m_always = 0;
    int m_deep = 0;
    std::vector<int> m_list;
    std::vector<std::string> asked;
    std::vector<std::string> missing;
};
TARVO_IMPLEMENT_CLASS(CXmlDynamic, 0)
bool CXmlDynamic::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Always", &CXmlDynamic::m_always)), kFieldAlwaysSaved);
    type->AddField(CreateClassField("a.b", "c", &CXmlDynamic::m_deep));
    type->AddField(CreateClassVectorField("", "List", &CXmlDynamic::m_list));
    return true;
}

// Registers the class while it lives; objects made after it go first.
struct XmlDynamicRegistration
{
    XmlDynamicRegistration() { registered = CRTTISystem::Get().RegisterTypeNow(CXmlDynamic::GetStaticTypeInfo()); }
    ~XmlDynamicRegistration() { CRTTISystem::Get().UnregisterType(CXmlDynamic::GetStaticTypeInfo()); }
    std::shared_ptr<CXmlDynamic> Make() const
    {
        return std::dynamic_pointer_cast<CXmlDynamic>(CXmlDynamic::GetStaticTypeInfo()->CreateInstance({}, ""));
    }
    bool registered = false;
};
} // namespace

class PersistenceForms : public ::testing::Test
{
protected:
    void SetUp() override { StartPersistence(); }
    void TearDown() override { SetPropertyGroupSelector(nullptr); }
    LogCapture capture;
};

TEST_F(PersistenceForms, XmlWritesTriggersFromTheFirstConnectedOneOnLastFirst)
{
    const auto object = MakePersistObject(KELM_GUID());
    const auto target = MakePersistObject(KELM_GUID::Create());
    // The list holds the newest first: OnFire, OnMove, OnIdle.
    object->GetOrCreateTrigger("OnIdle");
    ASSERT_TRUE(object->ConnectTriggerTo("OnMove", target, "MoveTo"));
    object->GetOrCreateTrigger("OnFire");
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    node->SetName("OBJECT");
    object->SaveToNode(node);
    const std::shared_ptr<IXMLNode> triggers = node->FindChild("TRIGGERS");
    ASSERT_TRUE(triggers);
    ASSERT_EQ(triggers->GetChildCount(), 2u);
    EXPECT_STREQ(triggers->GetChild(0)->GetAttribute("name"), "OnIdle");
    EXPECT_STREQ(triggers->GetChild(0)->GetAttribute("connections"), "0");
    EXPECT_STREQ(triggers->GetChild(1)->GetAttribute("name"), "OnMove");

    // An object at its defaults without connections writes no children.
    const std::shared_ptr<IXMLNode> plain = CreateXMLNode();
    MakePersistObject(KELM_GUID())->SaveToNode(plain);
    EXPECT_EQ(plain->GetChildCount(), 0u);
}

TEST_F(PersistenceForms, XmlPropertiesAreFoundByPrefixAndNameAndFlagsAreRespected)
{
    const auto object = MakePersistObject(KELM_GUID());
    object->SetObjectFlags(0x10);
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    Property(node, "Text.Title", "by key");
    Property(node, "Unsaved", "5");
    Property(node, "Locked", "1");
    Property(node, "Nothing.Here", "1");
    // An empty prefix before the dot names the field without a prefix; a
    // prefix without a name is a property without a name.
    Property(node, ".Count", "7");
    Property(node, "Text.", "no name");
    const std::shared_ptr<IXMLNode> unnamed = node->AddChild();
    unnamed->SetName("PROPERTY");
    EXPECT_TRUE(object->Load(node, nullptr));
    EXPECT_EQ(object->m_title, "by key");
    EXPECT_EQ(object->m_count, 7);
    EXPECT_EQ(object->m_unsaved, 0);
    // The word keeps bits without a property; the flag field sets its own.
    EXPECT_EQ(object->GetObjectFlags(), 0x12u);
    EXPECT_EQ(capture.Count("Read of property without name"), 2u);
    EXPECT_FALSE(object->Load(std::shared_ptr<IXMLNode>(), nullptr));
    EXPECT_EQ(capture.Count("Empty node in loading!"), 1u);
}

TEST_F(PersistenceForms, MultiValuedPropertyTakesTheSelectedGroupOrTheDefault)
{
    auto load = [](bool withDefault)
    {
        const std::shared_ptr<IXMLNode> node = CreateXMLNode();
        const std::shared_ptr<IXMLNode> property = Property(node, "Count", "");
        property->SetAttribute("MULTIVALUED", "1");
        auto value = [&](const char* group, const char* text)
        {
            const std::shared_ptr<IXMLNode> child = property->AddChild();
            child->SetName("VALUE");
            if (group)
                child->SetAttribute("GROUP", group);
            child->SetValue(text);
        };
        value("phone", "10");
        if (withDefault)
            value(nullptr, "30");
        value("tablet", "20");
        const auto object = MakePersistObject(KELM_GUID());
        object->Load(node, nullptr);
        return object->m_count;
    };
    EXPECT_EQ(load(true), 30);
    EXPECT_EQ(load(false), 0);
    std::vector<std::string> offered;
    SetPropertyGroupSelector(
        [&](const std::vector<std::string>& groups)
        {
            offered = groups;
            return 1;
        });
    EXPECT_EQ(load(true), 20);
    EXPECT_EQ(offered, (std::vector<std::string>{"phone", "tablet"}));
    SetPropertyGroupSelector([](const std::vector<std::string>&) { return -1; });
    EXPECT_EQ(load(true), 30);
}

TEST_F(PersistenceForms, XmlTriggerLoadsAsManyConnectionsAsItSays)
{
    const auto object = MakePersistObject(KELM_GUID());
    const std::shared_ptr<CTrigger> trigger = object->GetOrCreateTrigger("OnFire");
    const std::shared_ptr<IXMLNode> element = TriggerElement("2");
    for (int i = 0; i < 3; ++i)
        ConnectionElement(element, "FunID", "void CPersistObject::Receive()");
    EXPECT_TRUE(trigger->LoadFromNode(*element, 1));
    ASSERT_EQ(trigger->GetConnectionCount(), 2u);
    EXPECT_EQ(trigger->GetTypedConnection(0)->GetTargetGuid().scope, 1u);
    EXPECT_EQ(trigger->GetTypedConnection(1)->GetTargetGuid().data1, 1u);
    // Loading again replaces rather than adds.
    EXPECT_TRUE(trigger->LoadFromNode(*element, 1));
    EXPECT_EQ(trigger->GetConnectionCount(), 2u);
    element->SetAttribute("connections", "0");
    EXPECT_TRUE(trigger->LoadFromNode(*element, 1));
    EXPECT_EQ(trigger->GetConnectionCount(), 0u);
    element->SetAttribute("name", "OnMove");
    EXPECT_FALSE(trigger->LoadFromNode(*element, 1));
}

// A field saved always is written at its default; a key splits at its last
// dot; properties that are no field go to the class's own answers.
TEST_F(PersistenceForms, XmlAlwaysSavedFieldsDottedKeysAndDynamicProperties)
{
    const XmlDynamicRegistration registration;
    ASSERT_TRUE(registration.registered);
    const auto plain = registration.Make();
    ASSERT_TRUE(plain);
    const std::shared_ptr<IXMLNode> saved = CreateXMLNode();
    plain->SaveToNode(saved);
    ASSERT_EQ(saved->GetChildCount(), 1u);
    EXPECT_STREQ(saved->GetChild(0)->GetAttribute("NAME"), "Always");
    EXPECT_STREQ(saved->GetChild(0)->GetValue(), "0");

    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    Property(node, "a.b.c", "5");
    Property(node, "All", "1|2");
    Property(node, "Entry", "7");
    Property(node, "x.y.Entry", "8");
    Property(node, "x.Foreign", "9");
    Property(node, "q.r.s", "t");
    const auto object = registration.Make();
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->Load(node, nullptr));
    EXPECT_EQ(object->m_deep, 5);
    EXPECT_EQ(object->m_list, (std::vector<int>{1, 2, 7, 8}));
    EXPECT_EQ(object->asked, (std::vector<std::string>{"|All", "|Entry", "x.y|Entry", "x|Foreign", "q.r|s"}));
    // A field of another class is not taken: the property is missing.
    EXPECT_EQ(object->missing, (std::vector<std::string>{"x|Foreign=9", "q.r|s=t"}));
}

// Every "TRIGGERS" child of the object's element is read; elements of another
// name and names the class has no event for are passed over without a word.
TEST_F(PersistenceForms, XmlReadsEveryTriggersElementAndPassesOverUnknownOnes)
{
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    const auto block = [&](std::initializer_list<std::pair<const char*, const char*>> elements)
    {
        const std::shared_ptr<IXMLNode> triggers = node->AddChild();
        triggers->SetName("TRIGGERS");
        for (const auto& [element, name] : elements)
        {
            const std::shared_ptr<IXMLNode> trigger = triggers->AddChild();
            trigger->SetName(element);
            trigger->SetAttribute("name", name);
            trigger->SetAttribute("connections", "1");
            ConnectionElement(trigger, "FunID", "void CPersistObject::Receive()");
        }
    };
    block({{"TRIGGER", "OnFire"}, {"TRIGGER", "OnNothing"}});
    Property(node, "Count", "4");
    block({{"EVENT", "OnMove"}, {"TRIGGER", "OnIdle"}});
    const auto object = MakePersistObject(KELM_GUID());
    EXPECT_TRUE(object->Load(node, nullptr));
    EXPECT_EQ(object->m_count, 4);
    EXPECT_EQ(object->GetTriggerCount(), 2);
    for (const char* name : {"OnFire", "OnIdle"})
    {
        const std::shared_ptr<CTrigger> trigger = object->FindTrigger(name);
        ASSERT_TRUE(trigger) << name;
        EXPECT_EQ(trigger->GetConnectionCount(), 1u) << name;
    }
    EXPECT_FALSE(object->FindTrigger("OnMove"));
    EXPECT_TRUE(capture.Lines().empty());
}

// An element that names its function by signature text ("ID", with "Scope"
// for a target that is not there) carries no scope word: its target keeps 0,
// while a "FunID" element takes the loading hierarchy's scope.
TEST_F(PersistenceForms, XmlConnectionBySignatureKeepsScopeWordZero)
{
    const std::shared_ptr<CFunctionDef> receive = CPersistObject::GetStaticTypeInfo()->FindFunction("Receive");
    ASSERT_TRUE(receive);
    const auto object = MakePersistObject(KELM_GUID());
    const std::shared_ptr<CTrigger> trigger = object->GetOrCreateTrigger("OnFire");
    const std::shared_ptr<IXMLNode> element = TriggerElement("2");
    ConnectionElement(element, "ID", receive->GetSignature())->SetAttribute("Scope", "CPersistObject");
    ConnectionElement(element, "FunID", "void CPersistObject::Receive()");
    EXPECT_TRUE(trigger->LoadFromNode(*element, 1));
    ASSERT_EQ(trigger->GetConnectionCount(), 2u);
    ASSERT_TRUE(trigger->GetTypedConnection(0)->GetCaller(false));
    EXPECT_EQ(trigger->GetTypedConnection(0)->GetTargetGuid().data1, 1u);
    EXPECT_EQ(trigger->GetTypedConnection(0)->GetTargetGuid().scope, 0u);
    ASSERT_TRUE(trigger->GetTypedConnection(1)->GetCaller(false));
    EXPECT_EQ(trigger->GetTypedConnection(1)->GetTargetGuid().scope, 1u);
}

TEST_F(PersistenceForms, StoredConnectionSizesAndUnknownFunctions)
{
    const auto object = MakePersistObject(KELM_GUID());
    const auto target = MakePersistObject(KELM_GUID::Create());
    ASSERT_TRUE(object->ConnectTriggerTo("OnFire", target, "Receive"));
    const std::shared_ptr<CTrigger> trigger = object->FindTrigger("OnFire");
    trigger->AddEmptyConnection();
    auto writer = std::make_shared<CMemoryStreamWriter>();
    int bytes = 0;
    trigger->SaveToStream(*writer, bytes);
    const std::vector<uint8_t>& record = writer->GetBytes();
    const std::string signature = CPersistObject::GetStaticTypeInfo()->FindFunction("Receive")->GetSignature();
    const size_t bound = 6 + 1 + 4 + signature.size() + 4 + std::string("CPersistObject").size() + 20;
    ASSERT_EQ(record.size(), 10 + bound + 7);
    EXPECT_EQ(record[2], 10 + bound + 7);
    EXPECT_EQ(record[10 + 2], bound);
    EXPECT_EQ(record[10 + bound + 2], 7);

    // A record naming a function that no longer exists loads as an empty connection.
    std::vector<uint8_t> renamed = record;
    const size_t at = size_t(std::search(renamed.begin(), renamed.end(), signature.begin(), signature.end()) -
                             renamed.begin());
    renamed[at + signature.size() - 3] = 'X';
    const auto reader = ReaderOf(renamed);
    EXPECT_TRUE(trigger->Load(*reader, 0, reader->GetSize(), bytes));
    ASSERT_EQ(trigger->GetConnectionCount(), 2u);
    EXPECT_EQ(trigger->GetTypedConnection(0)->GetCaller(false), nullptr);

    // A trigger record of another tag is logged, skipped whole and reported.
    std::vector<uint8_t> wrong = record;
    wrong[0] = 7;
    const auto wrongReader = ReaderOf(wrong);
    EXPECT_FALSE(trigger->Load(*wrongReader, 0, wrongReader->GetSize(), bytes));
    EXPECT_EQ(bytes, int(record.size()));
    EXPECT_TRUE(wrongReader->IsEOF());
    EXPECT_EQ(capture.Count("Wrong trigger chunk 7,1"), 1u);
}

TEST_F(PersistenceForms, CustomDataPiecesFindTheirTag)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    const uint32_t start = WriteChunkBegin(0x41424344, writer);
    writer->WriteU32(123);
    EXPECT_TRUE(WriteChunkEnd(start, 4, writer));
    const std::vector<uint8_t> bytes = writer->GetBytes();
    ASSERT_EQ(bytes.size(), 12u);
    const auto reader = ReaderOf(bytes);
    EXPECT_EQ(ReadChunkBegin(7, reader), 0u);
    EXPECT_EQ(reader->GetPosition(), 0u);
    EXPECT_EQ(ReadChunkBegin(0x41424344, reader), 4u);
    EXPECT_EQ(reader->GetPosition(), 8u);
}

// Custom data costs U32 0 (stream form) or one byte 0 (chunk form) when a
// class writes nothing; ten bytes make a 14-byte block and a 15-byte piece.
TEST_F(PersistenceForms, CustomDataBlockAndPieceSizes)
{
    const std::vector<uint8_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case
    {
        std::vector<uint8_t> custom;
        std::vector<uint8_t> block;
    };
    std::vector<uint8_t> tenBlock{10, 0, 0, 0};
    tenBlock.insert(tenBlock.end(), ten.begin(), ten.end());
    const Case cases[] = {{{}, {0, 0, 0, 0}}, {ten, tenBlock}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.custom.size());
        const auto object = MakePersistObject(KELM_GUID());
        object->custom = c.custom;
        auto writer = std::make_shared<CMemoryStreamWriter>();
        uint32_t written = 99;
        EXPECT_TRUE(object->WriteCustomDataBlock(writer, written));
        EXPECT_EQ(writer->GetBytes(), c.block);
        EXPECT_EQ(written, uint32_t(c.block.size()));

        const auto loaded = MakePersistObject(KELM_GUID());
        const auto reader = ReaderOf(c.block);
        uint32_t read = 99;
        EXPECT_TRUE(loaded->ReadCustomDataBlock(reader, nullptr, uint32_t(c.block.size()), read));
        EXPECT_EQ(read, uint32_t(c.block.size()));
        EXPECT_EQ(loaded->customLoaded, !c.custom.empty());
        EXPECT_EQ(loaded->loadedCustom, c.custom);
    }

    // A length past the record's end is damage, not custom data: nothing of
    // what follows reaches the class.
    {
        const std::vector<uint8_t> cut{20, 0, 0, 0, 1, 2, 3};
        const auto loaded = MakePersistObject(KELM_GUID());
        LogCapture log;
        uint32_t read = 0;
        EXPECT_FALSE(loaded->ReadCustomDataBlock(ReaderOf(cut), nullptr, uint32_t(cut.size()), read));
        EXPECT_FALSE(loaded->customLoaded);
        EXPECT_EQ(log.Count("Custom data of 20 bytes does not fit in the 3 bytes left"), 1u);
    }

    // The chunk form: the same object with ten bytes is 14 bytes longer.
    const auto chunkRecord = [](const std::vector<uint8_t>& custom)
    {
        const auto object = MakePersistObject(KELM_GUID());
        object->custom = custom;
        auto writer = std::make_shared<CMemoryStreamWriter>();
        CGameSaver saver;
        EXPECT_TRUE(saver.Begin(writer));
        EXPECT_TRUE(object->SaveToChunks(saver));
        EXPECT_TRUE(saver.Finish());
        return writer->GetBytes();
    };
    const std::vector<uint8_t> none = chunkRecord({});
    std::vector<uint8_t> some = chunkRecord(ten);
    ASSERT_EQ(some.size(), none.size() + 14);
    const auto at = std::search(some.begin(), some.end(), ten.begin(), ten.end());
    ASSERT_NE(at, some.end());
    const size_t flag = size_t(at - some.begin()) - 5;
    EXPECT_EQ(some[flag], 1);
    EXPECT_EQ(std::vector<uint8_t>(some.begin() + long(flag) + 1, at), std::vector<uint8_t>({10, 0, 0, 0}));
    {
        CGameLoader loader;
        ASSERT_TRUE(loader.InitLoader(ReaderOf(some)));
        const auto loaded = MakePersistObject(KELM_GUID());
        EXPECT_TRUE(loaded->Load(loader, nullptr));
        EXPECT_EQ(loaded->loadedCustom, ten);
    }
    // A flag byte of 2 is no custom data: nothing more is read as such.
    some[flag] = 2;
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(some)));
    const auto loaded = MakePersistObject(KELM_GUID());
    EXPECT_TRUE(loaded->Load(loader, nullptr));
    EXPECT_FALSE(loaded->customLoaded);
}

TEST_F(PersistenceForms, ChunkFormSkipsFieldChunksOfAnotherVersionAndUnknownTriggers)
{
    const auto object = MakePersistObject(KELM_GUID());
    object->m_count = 12;
    object->m_title = "kept";
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(writer));
    object->SaveToChunks(saver);
    ASSERT_TRUE(saver.Finish());
    std::vector<uint8_t> block = writer->GetBytes();
    // The first field chunk (Count) follows the class header and the two words.
    ASSERT_EQ(block[12 + 10], 1);
    ASSERT_EQ(block[12 + 11], 2);
    block[12 + 11] = 1;
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(block)));
    const auto loaded = MakePersistObject(KELM_GUID());
    EXPECT_TRUE(loaded->Load(loader, nullptr));
    EXPECT_EQ(loaded->m_count, 3);
    EXPECT_EQ(loaded->m_title, "kept");
}

// A field record of another version after records that loaded: it is
// skipped, and the records after it still load.
TEST_F(PersistenceForms, ChunkFormSkipsAFieldChunkOfAnotherVersionAmongOthers)
{
    const auto object = MakePersistObject(KELM_GUID());
    object->m_count = 12;
    object->m_mask = 5;
    object->m_title = "kept";
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(writer));
    object->SaveToChunks(saver);
    ASSERT_TRUE(saver.Finish());
    std::vector<uint8_t> block = writer->GetBytes();
    // The second field chunk (Mask) follows the first (Count) by its size.
    const size_t first = 12 + 10;
    const size_t second = first + (block[first + 2] | (block[first + 3] << 8));
    ASSERT_EQ(block[second], 1);
    ASSERT_EQ(block[second + 1], 2);
    block[second + 1] = 1;
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(block)));
    const auto loaded = MakePersistObject(KELM_GUID());
    EXPECT_TRUE(loaded->Load(loader, nullptr));
    EXPECT_EQ(loaded->m_count, 12);
    EXPECT_EQ(loaded->m_mask, 0u);
    EXPECT_EQ(loaded->m_title, "kept");
}

// One loader, objects of two classes in turn: what a field record does is
// decided by the class of the object it loads into. A record of a field of
// the derived class leaves an object of the base class alone, a base
// object's record fills the base fields of a derived object, and the derived
// class's own field still loads after the base class has skipped it.
TEST_F(PersistenceForms, ChunkFormAppliesFieldsByTheClassOfTheLoadingObject)
{
    const auto widget = std::static_pointer_cast<CSampleWidget>(CreateLive("CSampleWidget", "w"));
    const auto base = std::static_pointer_cast<CSampleBase>(CreateLive("CSampleBase", "b"));
    ASSERT_TRUE(widget && base);
    widget->m_tag = 31;
    widget->m_title = "widget";
    widget->m_scale = 2.5f;
    widget->m_position = vec2(3.0f, 4.0f);
    widget->m_tint = color(0.1f, 0.2f, 0.3f, 0.4f);
    widget->m_opacity = 0.25f;
    base->m_tag = 9;
    base->m_title = "base";
    base->m_scale = -1.0f;
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    ASSERT_TRUE(saver.Begin(writer));
    widget->SaveToChunks(saver);
    base->SaveToChunks(saver);
    widget->SaveToChunks(saver);
    ASSERT_TRUE(saver.Finish());
    const std::vector<uint8_t> block = writer->GetBytes();

    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(ReaderOf(block)));
    const auto first = std::static_pointer_cast<CSampleBase>(CreateLive("CSampleBase", "1"));
    const auto second = std::static_pointer_cast<CSampleWidget>(CreateLive("CSampleWidget", "2"));
    const auto third = std::static_pointer_cast<CSampleWidget>(CreateLive("CSampleWidget", "3"));
    ASSERT_TRUE(first->Load(loader, nullptr));
    ASSERT_TRUE(second->Load(loader, nullptr));
    ASSERT_TRUE(third->Load(loader, nullptr));
    EXPECT_TRUE(loader.IsGood());

    EXPECT_EQ(first->m_tag, 31);
    EXPECT_EQ(first->m_title, "widget");
    EXPECT_EQ(first->m_scale, 2.5f);
    EXPECT_EQ(first->m_position, vec2(3.0f, 4.0f));
    EXPECT_EQ(first->m_tint, color(0.1f, 0.2f, 0.3f, 0.4f));

    EXPECT_EQ(second->m_tag, 9);
    EXPECT_EQ(second->m_title, "base");
    EXPECT_EQ(second->m_scale, -1.0f);
    EXPECT_EQ(second->m_opacity, 0.5f) << "the base record holds no opacity";

    EXPECT_EQ(third->m_tag, 31);
    EXPECT_EQ(third->m_title, "widget");
    EXPECT_EQ(third->m_tint, color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(third->m_opacity, 0.25f);
}
} // namespace Tarvo::Test
