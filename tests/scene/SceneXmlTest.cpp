// The XML form of scenes: a hand-written scene file, fresh GUIDs, malformed
// input and the save round trip.
#include "SceneTestClasses.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "scene/GuidText.h"
#include "scene/LoadReport.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Tarvo::Test
{
namespace
{
using SceneXml = SceneTest;
using Names = std::vector<std::string>;

// A file that can't be opened gives an empty vector, not an error; a test that needs the content
// has to check for that or fail in the load. Binary mode keeps the bytes as they are stored.
std::vector<uint8_t> SceneXmlReadFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVO_TEST_FIXTURES) + "/scenes/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string bytes = text.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The reader is given the address of the vector, so the bytes must stay alive and unchanged during
// the load. By default the load is asked to clear the scene first.
bool LoadText(CHierarchy& scene, std::vector<uint8_t>& bytes, bool clear = true)
{
    return scene.LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), clear);
}

// Builds an expected GUID from the parts the fixtures vary; the parts not named here keep the
// defaults of KELM_GUID.
KELM_GUID Guid(uint32_t data1, uint8_t last, uint32_t scope)
{
    KELM_GUID guid;
    guid.data1 = data1;
    guid.data4[7] = last;
    guid.scope = scope;
    return guid;
}

TEST(GuidText, FormatAndParse)
{
    KELM_GUID guid;
    // The text form shows data1 as a signed number: 0x80000001 is 2147483649 unsigned, and less
    // 4294967296 that is -2147483647.
    guid.data1 = 0x80000001u;
    guid.data2 = 65535;
    guid.data3 = 7;
    // The remainder keeps the values within a byte: 250 to 255 for the first six, then 250 and 251
    // again.
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<uint8_t>(250 + i % 6);
    guid.scope = 1;
    const std::string text = FormatGuidText(guid);
    EXPECT_EQ(text, "-2147483647:65535:7:250:251:252:253:254:255:250:251");
    KELM_GUID back = ParseGuidText(text);
    // The scope is not part of the text, so parsing yields 0 and the scope has to be put back
    // before the whole GUIDs can be equal.
    EXPECT_EQ(back.scope, 0u);
    back.scope = 1;
    EXPECT_EQ(back, guid);

    // Parsing keeps the low bits of a number too large for its part: 4294967297 is 2^32 + 1 and
    // reads as 1, and 257 is 256 + 1 and also reads as 1. Too few parts give a null GUID, whereas
    // one unreadable part only zeroes itself, so "x:...:3" still has its last byte.
    struct Case
    {
        const char* text;
        uint32_t data1;
        uint8_t last;
        bool null;
    } cases[] = {
        {"1:2:3", 0, 0, true},                          // too few parts
        {"", 0, 0, true},                               // missing
        {"5:0:0:0:0:0:0:0:0:0:9 and more", 5, 9, false}, // text after the last number
        {"4294967297:0:0:0:0:0:0:0:0:0:257", 1, 1, false}, // low bits kept
        {"x:0:0:0:0:0:0:0:0:0:3", 0, 3, false},          // a part without a number reads 0
        {" -1:0:0:0:0:0:0:0:0:0:0", 0xFFFFFFFFu, 0, false},
    };
    for (const Case& c : cases)
    {
        const KELM_GUID parsed = ParseGuidText(c.text);
        EXPECT_EQ(parsed.IsNull(), c.null) << c.text;
        EXPECT_EQ(parsed.data1, c.data1) << c.text;
        EXPECT_EQ(parsed.data4[7], c.last) << c.text;
    }
}

// ParseGuidText accepts numbers that are too large, so this separate check is what can tell they
// were cut. The first part may be written signed or unsigned, from -2147483648 to 4294967295; the
// next two take 0 to 65535 and the bytes 0 to 255. The cases stand on these limits and one step
// outside them, and the very long number must be refused and not wrap into range.
TEST(GuidText, FitsWhenEachNumberFitsItsPart)
{
    const std::pair<const char*, bool> cases[] = {
        {"-2147483648:65535:65535:255:255:255:255:255:255:255:255", true},
        {"4294967295:0:0:0:0:0:0:0:0:0:0", true},
        {"5:0:0:0:0:0:0:0:0:0:9 and more", true},
        {"4096:320:0:0:0:0:0:0:997:2:0", false}, // a byte of 997 reads as 229
        {"4294967296:0:0:0:0:0:0:0:0:0:0", false},
        {"-2147483649:0:0:0:0:0:0:0:0:0:0", false},
        {"1:65536:0:0:0:0:0:0:0:0:0", false},
        {"1:0:-1:0:0:0:0:0:0:0:0", false},
        {"1:0:0:0:0:0:0:0:0:0:256", false},
        {"1:0:0:0:0:0:0:0:0:0:99999999999999999999999", false},
    };
    for (const auto& [text, fits] : cases)
        EXPECT_EQ(GuidTextFits(text), fits) << text;
}

TEST_F(SceneXml, AGuidNumberTooLargeForItsPartIsReportedWithItsObject)
{
    const auto scene = MakeHierarchy("Yard", 1);
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Yard" CLASSNAME="CHierarchyRoot" GUID="7:0:0:0:0:0:0:0:0:0:1">
    <OBJECT NAME="Tick" CLASSNAME="CVisibleObject" GUID="7:0:0:0:0:0:0:0:997:1:0"/>
    <OBJECT NAME="Stone" CLASSNAME="CVisibleObject" GUID="7:0:0:0:0:0:0:0:5:1:0"/>
  </OBJECT>
</HIERARCHY>)";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Opened before the report's scope and read after it has closed, so lines written during the
    // load and at its end are both captured.
    LogCapture log;
    {
        // The file's report, as a scene file's load opens it.
        const CLoadReport::Scope report("yard.kelmmap");
        ASSERT_TRUE(LoadText(*scene, bytes));
    }
    // 997 is the ninth number, and the first three fill data1 to data3, so it lands in data4[5].
    // 997 - 3 * 256 = 229. Stone has 5 in the same place, which fits, so only one report line is
    // expected.
    const auto tick = scene->FindObjectByPath("Yard.Tick");
    ASSERT_NE(tick, nullptr);
    // It still reads as it always did, by the byte's low bits.
    EXPECT_EQ(tick->GetGUID().data4[5], 229);
    EXPECT_EQ(log.Count("has a GUID with a number too large for its part"), 1u);
    EXPECT_EQ(log.Count("Object Tick in yard.kelmmap has a GUID"), 1u) << "the line names the object and its file";
}

TEST_F(SceneXml, LoadsTheHandWrittenScene)
{
    // Stored GUIDs carry no scope; the loaded objects take the 1 given here, which is why each
    // expected GUID below has scope 1.
    const auto scene = MakeHierarchy("Town", 1);
    std::vector<uint8_t> bytes = SceneXmlReadFixture("town.kelmmap");
    ASSERT_FALSE(bytes.empty());
    LogCapture log;
    ASSERT_TRUE(LoadText(*scene, bytes));

    const auto root = scene->GetRootObject();
    // The root's GUID is put together by hand, not with ParseGuidText, so a parser error can't
    // hide in the expected value. In text form it is 1:2:3:4:5:6:7:8:9:10:1.
    KELM_GUID rootId;
    rootId.data1 = 1;
    rootId.data2 = 2;
    rootId.data3 = 3;
    const uint8_t tail[8] = {4, 5, 6, 7, 8, 9, 10, 1};
    std::copy(tail, tail + 8, rootId.data4);
    rootId.scope = 1;
    EXPECT_EQ(root->GetGUID(), rootId);
    EXPECT_TRUE(root->IsFirstEnterPassed());
    EXPECT_EQ(ChildNames(*root), (Names{"House", "Well", "Garden"}));

    const auto house = std::dynamic_pointer_cast<CVisibleObject>(scene->FindObjectByPath("Town.House"));
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->IsMarked());
    EXPECT_FALSE(house->GetVisibleFlag());
    // The largest values that data1 and data2 can hold must come through the load uncut.
    EXPECT_EQ(house->GetGUID().data1, 0xFFFFFFFFu);
    EXPECT_EQ(house->GetGUID().data2, 65535);

    const auto door = scene->FindObjectByPath("Town.House.Door");
    const auto lamp = scene->FindObjectByPath("Town.House.Lamp");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(door->GetGUID(), Guid(100, 3, 1)) << "the first holder keeps the stored GUID";
    EXPECT_NE(lamp->GetGUID(), door->GetGUID()) << "a repeated GUID gets one of its own";
    EXPECT_EQ(lamp->GetGUID().scope, 1u);
    // Door and Lamp are stored with the same GUID. Looking both up shows that the fresh GUID was
    // also entered in the scene's index and that Door's entry was not overwritten.
    EXPECT_EQ(scene->FindObjectById(door->GetGUID()), door);
    EXPECT_EQ(scene->FindObjectById(lamp->GetGUID()), lamp);

    const auto well = scene->FindObjectByPath("Town.Well");
    const auto garden = scene->FindObjectByPath("Town.Garden");
    ASSERT_NE(well, nullptr);
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(well->GetGUID().IsNull());
    EXPECT_FALSE(garden->GetGUID().IsNull());
    EXPECT_NE(well->GetGUID(), garden->GetGUID()) << "each missing GUID gets its own";
    EXPECT_EQ(scene->FindObjectByPath("Town.Garden.Tree")->GetGUID(), Guid(400, 8, 1));
    // One line each for Lamp, whose GUID is a repeat, and for Well and Garden, which have none.
    EXPECT_EQ(log.Count("gets a new one"), 3u);

    // Editor-only and unknown-class records are skipped with their subtrees,
    // and their reservations do not linger.
    EXPECT_EQ(scene->FindObjectByPath("Town.Notes"), nullptr);
    EXPECT_EQ(log.Count("Failed to find class: CNoSuchClass"), 1u);
    // This text contains the one counted above, so one hit for both means that a single line names
    // the class and the object.
    EXPECT_EQ(log.Count("Failed to find class: CNoSuchClass; the object Ghost is left out"), 1u);
    EXPECT_EQ(log.Count("Failed to load object"), 0u) << "one line for the object";
    for (const KELM_GUID& id : {Guid(200, 4, 1), Guid(200, 5, 1), Guid(300, 6, 1), Guid(300, 7, 1)})
        EXPECT_FALSE(ObjectRegistry::IsRegistered(id));
}

TEST_F(SceneXml, EditorHierarchyKeepsEditorOnlyRecords)
{
    // MakeHierarchy creates non-editor hierarchies only, so this one is created directly and has
    // to be added to the list by hand for TearDown to finalize it.
    const auto scene = CreateHierarchy(true);
    hierarchies.push_back(scene);
    scene->SetName("Town");
    std::vector<uint8_t> bytes = SceneXmlReadFixture("town.kelmmap");
    ASSERT_TRUE(LoadText(*scene, bytes));
    EXPECT_NE(scene->FindObjectByPath("Town.Notes.Note"), nullptr);
}

TEST_F(SceneXml, SecondLoadInTheSameScopeGetsFreshGuids)
{
    std::vector<uint8_t> bytes = SceneXmlReadFixture("town.kelmmap");
    // The first two share scope 0 and the third has a scope of its own. All stay alive to the end
    // of the test, so the first still holds the stored GUIDs when the second loads.
    const auto first = MakeHierarchy("Town", 0);
    const auto second = MakeHierarchy("Town", 0);
    const auto other = MakeHierarchy("Town", 1);
    ASSERT_TRUE(LoadText(*first, bytes));
    ASSERT_TRUE(LoadText(*second, bytes));
    ASSERT_TRUE(LoadText(*other, bytes));
    const auto door1 = first->FindObjectByPath("Town.House.Door");
    const auto door2 = second->FindObjectByPath("Town.House.Door");
    const auto door3 = other->FindObjectByPath("Town.House.Door");
    ASSERT_TRUE(door1 && door2 && door3);
    EXPECT_EQ(door1->GetGUID(), Guid(100, 3, 0));
    // The value of a fresh GUID is not fixed, so the test only asks that it differs from the
    // stored 100 and keeps the scope.
    EXPECT_NE(door2->GetGUID().data1, 100u);
    EXPECT_EQ(door2->GetGUID().scope, 0u);
    EXPECT_EQ(door3->GetGUID(), Guid(100, 3, 1)) << "another scope keeps the stored GUID";
    // Lookup by GUID is per hierarchy: the first does not find an object of the second although
    // both use the same scope.
    EXPECT_EQ(first->FindObjectById(door2->GetGUID()), nullptr);
    EXPECT_EQ(second->FindObjectById(door2->GetGUID()), door2);
}

TEST_F(SceneXml, BadDocumentsLeaveTheSceneAsItWas)
{
    // 300 nested records, each one closed again, so this text is well-formed XML and has to be
    // refused for something other than a syntax error.
    std::string deep = "<HIERARCHY>";
    for (int i = 0; i < 300; ++i)
        deep += "<OBJECT NAME=\"N\" CLASSNAME=\"CHierarchyObject\">";
    for (int i = 0; i < 300; ++i)
        deep += "</OBJECT>";
    deep += "</HIERARCHY>";
    // From broken to merely unusable: no text, a tag cut off, no record, an element that is not a
    // record, and the deep nesting.
    const std::string cases[] = {
        "",
        "<HIERARCHY><OBJECT NAME=\"A\"",
        "<HIERARCHY/>",
        "<HIERARCHY><NOTE/></HIERARCHY>",
        deep,
    };
    const auto scene = MakeHierarchy("Scene");
    const auto keep = Make(scene, "Keep");
    for (const std::string& text : cases)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // A new capture for each text, so a message from an earlier case can't satisfy the count.
        LogCapture log;
        EXPECT_FALSE(LoadText(*scene, bytes)) << text.substr(0, 40);
        EXPECT_GE(log.Count("Failed to load hierarchy"), 1u) << text.substr(0, 40);
        // LoadText asks for the scene to be cleared, so finding the same Keep object shows that
        // nothing is removed before the document is accepted. The scene is reused, so each refusal
        // must also leave it fit for the next case.
        EXPECT_EQ(scene->FindObjectByPath("Scene.Keep"), keep) << text.substr(0, 40);
    }
}

TEST_F(SceneXml, SaveAndLoadAgain)
{
    const auto scene = MakeHierarchy("Town", 0);
    const auto house = std::static_pointer_cast<CVisibleObject>(Make(scene, "House", nullptr, "CVisibleObject"));
    const auto door = Make(scene, "Door", house);
    Make(scene, "Well");
    // The states are spread over different objects: House is hidden, Door is marked and the root
    // has been entered. A state saved to or read into the wrong record would show up in the checks
    // on the copy.
    house->Hide();
    door->SetMarked(true);
    scene->GetRootObject()->EnterLocation();
    // Set explicitly so that the check after the save proves that saving resets it.
    scene->SetModified(true);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    EXPECT_FALSE(scene->IsModified());
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("<HIERARCHY"), std::string::npos);
    EXPECT_NE(text.find("GUID=\"" + FormatGuidText(door->GetGUID()) + "\""), std::string::npos);
    EXPECT_NE(text.find("HIDDEN=\"1\""), std::string::npos);

    // The source is still alive and holds its GUIDs in scope 0. Loading into scope 1 leaves the
    // stored ones free, so Door keeps its GUID and differs in scope alone.
    const auto copy = MakeHierarchy("Town", 1);
    ASSERT_TRUE(LoadText(*copy, bytes));
    EXPECT_EQ(ChildNames(*copy->GetRoot()), (Names{"House", "Well"}));
    const auto houseCopy = std::dynamic_pointer_cast<CVisibleObject>(copy->FindObjectByPath("Town.House"));
    const auto doorCopy = copy->FindObjectByPath("Town.House.Door");
    ASSERT_TRUE(houseCopy && doorCopy);
    EXPECT_FALSE(houseCopy->GetVisibleFlag());
    EXPECT_TRUE(doorCopy->IsMarked());
    EXPECT_FALSE(houseCopy->IsMarked());
    EXPECT_TRUE(copy->GetRootObject()->IsFirstEnterPassed());
    KELM_GUID expected = door->GetGUID();
    expected.scope = 1;
    EXPECT_EQ(doorCopy->GetGUID(), expected);
}

// A record's field data is its "SCHEMA" element: an empty one reads like none,
// of several the last counts, and a record's other elements are not read.
TEST_F(SceneXml, TheFieldDataOfARecordIsItsLastSchemaElement)
{
    struct Case
    {
        const char* what;
        const char* inner; // the elements inside the House record
        // True is what the object has when no field data is read, so it stands for data that was
        // absent or ignored. In "the last of two" an empty last element wins over an earlier one
        // that hides the object; there is no falling back.
        bool visible;
    } cases[] = {
        {"no schema", "", true},
        {"an empty schema", "<SCHEMA/>", true},
        {"an empty schema with text", "<SCHEMA> </SCHEMA>", true},
        {"one schema", "<SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>", false},
        {"the last of two", "<SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA><SCHEMA/>", true},
        {"the last of two, hidden",
         "<SCHEMA/><SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>", false},
        {"another element", "<FIELDS><PROPERTY NAME=\"Visible\">0</PROPERTY></FIELDS>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The Door record follows the inserted elements directly, so each case also checks that
        // reading goes on to the children after them.
        const std::string text = std::string(R"(<HIERARCHY>
  <OBJECT NAME="Town" CLASSNAME="CHierarchyRoot" GUID="1:0:0:0:0:0:0:0:0:0:1">
    <OBJECT NAME="House" CLASSNAME="CVisibleObject" GUID="2:0:0:0:0:0:0:0:0:0:1">)") +
                                 c.inner + R"(<OBJECT NAME="Door" CLASSNAME="CHierarchyObject"/></OBJECT>
  </OBJECT>
</HIERARCHY>)";
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // The hierarchies of earlier cases live until TearDown and hold the same stored GUIDs in
        // scope 1, so later cases get fresh ones. The test therefore finds objects by path and
        // compares no GUIDs.
        const auto scene = MakeHierarchy("Town", 1);
        ASSERT_TRUE(LoadText(*scene, bytes));
        const auto house = std::dynamic_pointer_cast<CVisibleObject>(scene->FindObjectByPath("Town.House"));
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->GetVisibleFlag(), c.visible);
        EXPECT_NE(scene->FindObjectByPath("Town.House.Door"), nullptr) << "the child record after it is read";
    }
}

// A record whose field data writes nothing gets no "SCHEMA" element; child
// records follow the one a record has.
TEST_F(SceneXml, ASavedRecordWithoutFieldDataHasNoSchemaElement)
{
    const auto scene = MakeHierarchy("Town", 0);
    const auto house = std::static_pointer_cast<CVisibleObject>(Make(scene, "House", nullptr, "CVisibleObject"));
    // Door gets Make's default class, CTestNode, whose RegisterFields adds no field; its record is
    // therefore expected to have no child element at all.
    Make(scene, "Door", house);
    house->Hide();
    const auto document = CreateXMLNode();
    ASSERT_TRUE(scene->SaveToNode(document));
    const std::shared_ptr<IXMLNode> root = document->GetChild(0);
    ASSERT_NE(root, nullptr);
    std::shared_ptr<IXMLNode> houseElement;
    // The root's record may hold elements other than objects, so House is searched for by element
    // name and not taken by index. It is the only object directly under the root.
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
        if (root->GetChild(i)->IsName("OBJECT"))
            houseElement = root->GetChild(i);
    ASSERT_NE(houseElement, nullptr);
    // Exactly the field data and Door, in that order.
    ASSERT_EQ(houseElement->GetChildCount(), 2u);
    EXPECT_TRUE(houseElement->GetChild(0)->IsName("SCHEMA"));
    const std::shared_ptr<IXMLNode> door = houseElement->GetChild(1);
    EXPECT_TRUE(door->IsName("OBJECT"));
    EXPECT_EQ(std::string(door->GetAttribute("NAME")), "Door");
    EXPECT_EQ(door->GetChildCount(), 0u) << "the plain object writes no field data";
}

// A document that never had a root gets one when it is saved, and the root
// is the one top record of each form.
TEST_F(SceneXml, SavingADocumentWithoutARootWritesTheRootItMakes)
{
    const auto xml = MakeHierarchy("Empty", 0);
    // Confirms the starting point: creating and naming a hierarchy makes no root, so the one found
    // after the save was made by the save.
    ASSERT_FALSE(xml->HasRoot());
    const auto document = CreateXMLNode();
    ASSERT_TRUE(xml->SaveToNode(document));
    ASSERT_TRUE(xml->HasRoot());
    EXPECT_TRUE(document->IsName("HIERARCHY"));
    ASSERT_EQ(document->GetChildCount(), 1u);
    EXPECT_EQ(std::string(document->GetChild(0)->GetAttribute("CLASSNAME")), "CHierarchyRoot");
    EXPECT_EQ(std::string(document->GetChild(0)->GetAttribute("NAME")), "Empty");
    // Compared with the root the hierarchy now holds, which shows that the written record is that
    // object and not a temporary one.
    EXPECT_EQ(std::string(document->GetChild(0)->GetAttribute("GUID")), FormatGuidText(xml->GetRoot()->GetGUID()));

    const auto binary = MakeHierarchy("Bare", 0);
    ASSERT_FALSE(binary->HasRoot());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(binary->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    ASSERT_TRUE(binary->HasRoot());
    const auto copy = MakeHierarchy("Copy", 1);
    ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "bare"), true));
    EXPECT_EQ(copy->GetRoot()->GetClassName(), "CHierarchyRoot");
    // Compared as text because the two scopes differ, 0 and 1, and the text form leaves the scope
    // out.
    EXPECT_EQ(FormatGuidText(copy->GetRoot()->GetGUID()), FormatGuidText(binary->GetRoot()->GetGUID()));
    EXPECT_EQ(copy->GetRoot()->GetChildCount(), 0);
}

TEST_F(SceneXml, LoadingUnderAParentTakesTheStoredRootsChildren)
{
    std::vector<uint8_t> bytes = SceneXmlReadFixture("town.kelmmap");
    bool parsed = false;
    // Parsed once and kept, since the same node tree is loaded twice below.
    const auto document = LoadXML(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), 0, &parsed);
    ASSERT_TRUE(parsed);
    const auto scene = MakeHierarchy("Scene", 1);
    const auto holder = Make(scene, "Holder");
    SLoadOptions options;
    // Asks the load to hand back its GUID replacer through the options, where the test reads it
    // afterwards.
    options.wanted = true;
    ASSERT_TRUE(scene->LoadFromNode(document, holder, &options));
    // The stored root is not created as an object of its own; its children go directly under
    // Holder.
    EXPECT_EQ(ChildNames(*holder), (Names{"House", "Well", "Garden"}));
    ASSERT_NE(options.replacer, nullptr);
    // Loading the same records again under the same parent: every stored GUID
    // is taken now, so the replacer maps each to the fresh one.
    ASSERT_TRUE(scene->LoadFromNode(document, holder, &options));
    // Holder already has a House from the first load, so the second one is named House_1.
    const auto doorAgain = scene->FindObjectByPath("Scene.Holder.House_1.Door");
    ASSERT_NE(doorAgain, nullptr);
    EXPECT_EQ(options.replacer->Replace(Guid(100, 3, 1)), doorAgain->GetGUID());
}
} // namespace
} // namespace Tarvo::Test
