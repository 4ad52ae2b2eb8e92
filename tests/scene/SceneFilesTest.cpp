// Scenes loaded by file name through a real file system over a temporary
// folder: the hand-written town scene, its binary twin saved next to it, the
// game document that picks the twin up by itself, the editor document that
// never does, and a missing file.
#include "SceneTestClasses.h"

#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"
#include "reflection/Trigger.h"
#include "scene/GuidText.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace Tarvo::Test
{
namespace
{
namespace fs = std::filesystem;

// What is compared of each object, in pre-order.
struct SObjectView
{
    std::string path;
    std::string className;
    std::string guid;
    // Objects that are not a CVisibleObject keep these two defaults, so they print without
    // "marked" or "hidden" and compare equal on both flags.
    bool marked = false;
    bool visible = true;

    // The defaulted comparison takes in every field, so a field added to the view is checked by
    // every test that compares snapshots, without further code.
    bool operator==(const SObjectView&) const = default;
};

// GoogleTest picks this operator up when an EXPECT_EQ on views fails. It adds words only for the
// unusual states, marked and hidden.
std::ostream& operator<<(std::ostream& out, const SObjectView& view)
{
    return out << view.path << " (" << view.className << ", " << view.guid << (view.marked ? ", marked" : "")
               << (view.visible ? "" : ", hidden") << ")";
}

// Flattens the scene into values that hold no pointer to its objects, so a snapshot can still be
// compared after the document is finalized. Comparing two snapshots checks the number and the
// order of objects as well as their fields.
std::vector<SObjectView> Snapshot(CHierarchy& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    scene.GetAllObjects(objects);
    std::vector<SObjectView> views;
    for (const std::shared_ptr<IHierarchyObject>& object : objects)
    {
        SObjectView view;
        view.path = object->GetFullName();
        view.className = object->GetClassName();
        // The scope is written out after a slash, so that a GUID that comes back with the same
        // numbers but in another scope counts as a difference.
        view.guid = FormatGuidText(object->GetGUID()) + "/" + std::to_string(object->GetGUID().scope);
        if (const auto visible = std::dynamic_pointer_cast<CVisibleObject>(object))
        {
            view.marked = visible->IsMarked();
            view.visible = visible->GetVisibleFlag();
        }
        views.push_back(std::move(view));
    }
    return views;
}

// Saves to memory and returns the text, so that two scenes can be compared through their complete
// XML form. A failed save is noted with EXPECT, because ASSERT cannot be used in a function that
// returns a value; the caller then goes on with whatever bytes were written.
std::string SaveXmlText(CHierarchy& scene)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(scene.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    return std::string(bytes.begin(), bytes.end());
}

class SceneFiles : public SceneTest
{
protected:
    // The maps are copied before the file system is made, so tests can load them by bare name with
    // no RefreshFileMap call. The ASSERTs matter: a fatal failure here makes GoogleTest skip the
    // test body, which would otherwise use a null file system.
    void SetUp() override
    {
        SceneTest::SetUp();
        fs::create_directories(m_dir / "Game/maps");
        fs::copy_file(std::string(TARVO_TEST_FIXTURES) + "/scenes/town.kelmmap", XmlPath());
        fs::copy_file(std::string(TARVO_TEST_FIXTURES) + "/scenes/village.kelmmap", XmlPath("village"));
        m_fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game");
        ASSERT_NE(m_fileSystem, nullptr);
        // Documents are given no file system directly. It is put into the shared service slot, and
        // the check below confirms that the core hands out this very instance.
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        ASSERT_EQ(core->GetFileSystem(), m_fileSystem);
    }

    // Takes things down in the reverse order of their use: documents are finalized while the
    // services are still in place, then the file system and the slots are released, and the base
    // class finishes. The IsAlive test is needed because many tests finalize a document themselves
    // halfway through.
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& hierarchy : hierarchies)
            if (hierarchy->IsAlive())
                hierarchy->Finalize();
        hierarchies.clear();
        m_fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        SceneTest::TearDown();
    }

    std::string XmlPath(const std::string& base = "town") const
    {
        return m_dir / ("Game/maps/" + base + ".kelmmap");
    }
    // The twin differs from the XML file in its extension alone. Loading town.kelmmap is what
    // leads a game document to town.kelmbin, so both must share the folder's base name.
    std::string TwinPath(const std::string& base = "town") const
    {
        return m_dir / ("Game/maps/" + base + ".kelmbin");
    }

    // Each document gets the same GUID scope, 1, so a scene loaded into a second document can have
    // GUIDs equal to the first one's, scope included. That is why tests finalize the source before
    // they load its twin. The document is also listed for TearDown, so a test may leave it alive.
    std::shared_ptr<CHierarchy> MakeDocument(bool editor)
    {
        std::shared_ptr<CHierarchy> scene = CreateHierarchy(editor);
        scene->SetGuidScope(1);
        hierarchies.push_back(scene);
        return scene;
    }

    // Saves the document's binary twin next to the XML file and lets the file
    // system see it.
    void SaveTwin(CHierarchy& scene, const std::string& base = "town")
    {
        // The ASSERTs in this helper return from the helper only. The calling test carries on
        // after a failure here and then usually fails at its own load.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(scene.SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        ASSERT_FALSE(bytes.empty());
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the file map is refreshed.
        std::ofstream(TwinPath(base), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The file was written past the file system, which finds names through its map. Without
        // the refresh the following loads could miss the twin and take the XML file.
        m_fileSystem->RefreshFileMap(nullptr);
        ASSERT_TRUE(m_fileSystem->FileExists(base + ".kelmbin"));
    }

    // Declared before the file system and so destroyed after it: the folder outlives the object
    // that works on it.
    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
};

using Tarvo::Test::ReadFile;

// The path of the object a GUID names in the scene, or the GUID's text.
std::string PathOf(CHierarchy& scene, const KELM_GUID& guid)
{
    // A reference that leads nowhere becomes the text "unknown" with its GUID, so it shows up as a
    // readable difference between two descriptions.
    const std::shared_ptr<IHierarchyObject> object = scene.FindObjectById(guid);
    return object ? object->GetFullName() : "unknown " + FormatGuidText(guid);
}

// One line per object in pre-order: place, class, GUID with scope, marked and
// visible flags, the test class's fields and every connection of every event,
// references and targets named by the path of the object they name.
std::vector<std::string> Describe(CHierarchy& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    scene.GetAllObjects(objects);
    std::vector<std::string> lines;
    for (const std::shared_ptr<IHierarchyObject>& each : objects)
    {
        const auto object = std::dynamic_pointer_cast<CHierarchyObject>(each);
        std::string line = object->GetFullName() + " " + object->GetClassName() + " " +
                           FormatGuidText(object->GetGUID()) + "/" + std::to_string(object->GetGUID().scope) +
                           (object->IsMarked() ? " marked" : "");
        // An object that is not a CVisibleObject gets neither word. In the village, Wick's line
        // ends right after its GUID, while Lamp_1 beside it says "invisible".
        if (const auto visible = std::dynamic_pointer_cast<CVisibleObject>(object))
            line += visible->GetVisibleFlag() ? " visible" : " invisible";
        // The label is printed even when it is empty, which gives "label= target=..." for the
        // village's Gate. A null target becomes "-", distinct from a target that is set but cannot
        // be found.
        if (const auto link = std::dynamic_pointer_cast<CTestLink>(object))
            line += " count=" + std::to_string(link->count) + " label=" + link->label +
                    " target=" + (link->target.IsNull() ? "-" : PathOf(scene, link->target.GetGuid()));
        for (int t = 0; t < object->GetTriggerCount(); ++t)
        {
            const std::shared_ptr<CTrigger> trigger = object->GetTrigger(t);
            // A null trigger is passed over by the loop condition. Connections are added in stored
            // order, so a description also fixes the order of events and of the connections inside
            // each one.
            for (unsigned c = 0; trigger && c < trigger->GetConnectionCount(); ++c)
            {
                FunctionBase* connection = trigger->GetConnection(c);
                line += " " + trigger->GetName() + "->" + connection->GetFunctionName() + "@" +
                        PathOf(scene, connection->GetTargetGuid());
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Goes through three documents: XML into the first, its twin into the second, the second's twin
// into the third. Two binary round trips are needed because one of them reverses the order of
// events.
TEST_F(SceneFiles, VillageTwinLoadsIntoAFreshGameDocumentAsTheSameScene)
{
    const auto first = MakeDocument(false);
    {
        // The capture is confined to this block, so the messages of the first load are not counted
        // among those of the twin loads below.
        LogCapture log;
        ASSERT_TRUE(first->Load("village.kelmmap", true));
        EXPECT_EQ(log.Count("Force loading from bin"), 0u);
    }
    // Described before the document is finalized, since the objects are read directly. The plain
    // strings stay usable as the reference for the later documents.
    const std::vector<std::string> expected = Describe(*first);
    // What the hand-written file says, as the game document holds it.
    const std::vector<std::string> wanted = {
        "village CHierarchyRoot 1000:1:1:1:1:1:1:1:1:1:1/1",
        "village.Square CVisibleObject 1001:1:1:1:1:1:1:1:1:1:1/1 visible",
        "village.Square.Bell CTestLink 1002:1:1:1:1:1:1:1:1:1:1/1 visible count=4 label=brass bell "
        "target=village.Square.Lamp OnHide->Hide@village.Gate OnHide->Hide@village.Square.Lamp_1 "
        "OnShow->Hide@village.Square.Lamp",
        "village.Square.Lamp CVisibleObject 1003:1:1:1:1:1:1:1:1:1:1/1 visible",
        "village.Square.Lamp_1 CVisibleObject 1004:1:1:1:1:1:1:1:1:1:1/1 invisible",
        "village.Square.Lamp_1.Wick CHierarchyObject 1005:1:1:1:1:1:1:1:1:1:1/1",
        "village.Gate CTestLink 1006:1:1:1:1:1:1:1:1:1:1/1 marked visible count=-2 label= "
        "target=village.Square.Bell OnShow->Hide@village.Square.Bell",
    };
    EXPECT_EQ(expected, wanted) << "the editor-only sketch is left out of a game document";
    const std::string expectedXml = SaveXmlText(*first);
    SaveTwin(*first, "village");
    // Must come before the next load: the second document uses the same GUID scope and is expected
    // to show the very same GUIDs.
    first->Finalize();

    // Only the twin can give the scene now.
    std::ofstream(XmlPath("village"), std::ios::trunc) << "<HIERARCHY><OBJECT";
    const auto second = MakeDocument(false);
    LogCapture log;
    ASSERT_TRUE(second->Load("village.kelmmap", true));
    EXPECT_EQ(log.Count("Force loading from bin: village.kelmbin"), 1u);
    EXPECT_EQ(log.Count("Failed to load"), 0u);
    // A binary load makes each stored event anew at the front of its object's
    // list: the twin gives the source's lists turned round.
    std::vector<std::string> turned = expected;
    // Only the Bell, at index 2, has more than one event, so only its line changes. OnHide, OnShow
    // becomes OnShow, OnHide, while the two OnHide connections keep their own order: Gate, then
    // Lamp_1. The Gate has a single event, and a list of one reads the same both ways.
    turned[2] = "village.Square.Bell CTestLink 1002:1:1:1:1:1:1:1:1:1:1/1 visible count=4 label=brass bell "
                "target=village.Square.Lamp OnShow->Hide@village.Square.Lamp OnHide->Hide@village.Gate "
                "OnHide->Hide@village.Square.Lamp_1";
    const std::vector<std::string> loaded = Describe(*second);
    // Equal sizes are required first, because the loop below indexes both lists. Comparing object
    // by object then names the one that differs.
    ASSERT_EQ(loaded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(loaded[i], turned[i]) << "object " << i;

    // The twin of that scene turns them back: the source scene again.
    SaveTwin(*second, "village");
    second->Finalize();
    // Reversing twice restores the order: OnHide, OnShow to OnShow, OnHide and back. The third
    // document can therefore be held against the first one's description and XML text unchanged.
    const auto third = MakeDocument(false);
    ASSERT_TRUE(third->Load("village.kelmmap", true));
    // The capture has been open since before the second load, so this zero covers both binary
    // loads.
    EXPECT_EQ(log.Count("Failed to load"), 0u);
    EXPECT_EQ(Describe(*third), expected);
    EXPECT_EQ(SaveXmlText(*third), expectedXml);
}

TEST_F(SceneFiles, SaveWritesTheDocumentAndClearsTheFlagOnlyOnSuccess)
{
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const std::string expected = SaveXmlText(*scene);

    // Set by hand so that both outcomes can be seen: the refused save must leave the flag up, the
    // successful one must lower it.
    scene->SetModified(true);
    // This folder lies outside the file system's root and is never created, so the save has
    // nowhere to write.
    const std::string outside = m_dir / "elsewhere";
    {
        LogCapture log;
        EXPECT_FALSE(scene->Save("copy.kelmmap", outside));
        EXPECT_EQ(log.Count("Failed to save hierarchy: copy.kelmmap, in path: " + outside), 1u);
        EXPECT_TRUE(scene->IsModified()) << "nothing was saved";
        EXPECT_FALSE(fs::exists(outside + "/copy.kelmmap"));
    }
    const std::string maps = m_dir / "Game/maps";
    ASSERT_TRUE(scene->Save("copy.kelmmap", maps));
    EXPECT_FALSE(scene->IsModified());
    // The file must equal, byte for byte, what SaveToStream gave before, so the two ways of saving
    // have to produce the same text.
    EXPECT_EQ(ReadFile(maps + "/copy.kelmmap"), expected);
}

// Each way of loading and saving runs inside its profiler sections; a save to
// no stream is refused with the document's own error.
TEST_F(SceneFiles, LoadsAndSavesRunInsideTheirProfilerSections)
{
    using Path = std::vector<const char*>;
    // Reads how often a nested section was entered on the current thread. FindNode is given a
    // braced list, whose length is fixed in the source, hence one case for each depth from 1 to 3.
    // A section not entered yet has no node and counts as 0. A deeper path would also read 0 both
    // times and so fail the check for one more hit.
    const auto hits = [](const Path& path)
    {
        const ProfilerDetails::ProfilerImpl& profiler = ProfilerDetails::GetProfiler();
        const ProfilerDetails::SampleNode* node = nullptr;
        switch (path.size())
        {
        case 1: node = profiler.FindNode(Thread::GetCurrentId(), {path[0]}); break;
        case 2: node = profiler.FindNode(Thread::GetCurrentId(), {path[0], path[1]}); break;
        case 3: node = profiler.FindNode(Thread::GetCurrentId(), {path[0], path[1], path[2]}); break;
        }
        return node ? node->hits : 0u;
    };
    const auto scene = MakeDocument(false);
    // Filled by the "binary" case and read back by "binary loaded", so it has to live outside
    // both.
    std::vector<uint8_t> binary;
    // The cases share one scene and run in this order, which matters: the first fills the scene,
    // "one object" needs town.House from it, and the last one reads the bytes saved just before
    // it.
    const struct
    {
        const char* what;
        std::function<void()> run;
        std::vector<Path> sections;
    } cases[] = {
        {"XML file", [&] { ASSERT_TRUE(scene->Load("town.kelmmap", true)); },
         {{"Load from file", "load from xml", "DoLoadNode"},
          {"Load from file", "load from xml", "DoCallOnLoad"},
          {"Load from file", "release xml"}}},
        {"XML to a stream",
         [&]
         {
             std::vector<uint8_t> bytes;
             ASSERT_TRUE(scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
         },
         {{"__SAVE__", "Create Node"}, {"__SAVE__", "Save Hierarchy to node"}, {"__SAVE__", "Save to stream"}}},
        {"XML file written", [&] { ASSERT_TRUE(scene->Save("copy.kelmmap", m_dir / "Game/maps")); },
         {{"__SAVE__", "Create Node"}, {"__SAVE__", "Save Hierarchy to node"}, {"__SAVE__", "Save to stream"}}},
        {"one object",
         [&]
         {
             // An ASSERT inside these lambdas leaves only the lambda. The section counts are still
             // checked afterwards for the same case.
             ASSERT_TRUE(scene->SaveToNode(CreateXMLNode(), scene->FindObjectByPath("town.House"), true));
         },
         {{"SAVE"}}},
        {"binary", [&] { ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(binary))); },
         {{"SaveBinary v2"}}},
        {"binary loaded",
         [&] { ASSERT_TRUE(scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&binary, "town"), true)); },
         {{"Load v2"}, {"Load v2", "CreateGuidReplacer from stream"}, {"Load v2", "DoCallOnLoad"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The counts are taken as differences because they add up over the run. "Create Node"
        // under "__SAVE__", for example, is entered by both the stream case and the file case, so
        // a fixed total would depend on what ran earlier. Each section must be entered exactly
        // once per run.
        std::vector<uint32_t> before;
        for (const Path& path : c.sections)
            before.push_back(hits(path));
        c.run();
        for (size_t i = 0; i < c.sections.size(); ++i)
            EXPECT_EQ(hits(c.sections[i]), before[i] + 1) << c.sections[i].back();
    }

    LogCapture log;
    scene->SetModified(true);
    EXPECT_FALSE(scene->SaveToStream(nullptr));
    EXPECT_EQ(log.Count("Empty write stream pointer!"), 1u);
    // The total is checked as well as the message, so a second error logged further up the call
    // would be noticed.
    EXPECT_EQ(log.Lines().size(), 1u) << "the one error";
    EXPECT_TRUE(scene->IsModified()) << "nothing was saved";
}

TEST_F(SceneFiles, SaveOfOneObjectWritesItInsideOrOutsideTheRootFolders)
{
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const auto house = scene->FindObjectByPath("town.House");
    ASSERT_NE(house, nullptr);

    // Outside the root folders the file is written where asked.
    const fs::path exports = m_dir / "exports";
    fs::create_directories(exports);
    scene->SetModified(true);
    // The last argument chooses whether the children go along. Here it is false, so the file must
    // hold House but not its Door.
    ASSERT_TRUE(scene->Save("house.kelmmap", exports.string(), house, false));
    EXPECT_FALSE(scene->IsModified());
    std::string text = ReadFile((exports / "house.kelmmap").string());
    EXPECT_NE(text.find("NAME=\"House\""), std::string::npos) << text;
    EXPECT_NE(text.find("HIDDEN=\"1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("NAME=\"Door\""), std::string::npos) << "not recursive: " << text;
    // The file is a scene of its own: the house alone.
    const auto single = MakeDocument(true);
    // Read from memory, as the file lies outside the folders the file system knows. The text
    // buffer is passed as a raw pointer and size, so it must stay unchanged until the load
    // returns; it is reused for another file only later.
    ASSERT_TRUE(single->LoadFromXml(
        std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                              uint32_t(text.size()), "house"),
        true));
    // The house comes back as the one child of the new document's root, not as the root itself.
    EXPECT_EQ(ChildNames(*single->GetRoot()), std::vector<std::string>{"House"});
    EXPECT_EQ(single->GetRoot()->GetChild(0)->GetChildCount(), 0);

    // Inside them, with the subtree.
    ASSERT_TRUE(scene->Save("house.kelmmap", m_dir / "Game/maps", house, true));
    // The recursive save adds Door and Lamp from below House. Garden is a sibling of House, so its
    // absence shows that the save did not climb to the rest of the scene.
    text = ReadFile(m_dir / "Game/maps/house.kelmmap");
    EXPECT_NE(text.find("NAME=\"Door\""), std::string::npos) << text;
    EXPECT_NE(text.find("NAME=\"Lamp\""), std::string::npos) << text;
    EXPECT_EQ(text.find("NAME=\"Garden\""), std::string::npos) << text;

    // An object of another document is refused.
    const auto other = MakeDocument(false);
    scene->SetModified(true);
    // The house belongs to the first document, so the second must refuse it and must not leave
    // even an empty file behind.
    EXPECT_FALSE(other->Save("stray.kelmmap", exports.string(), house, true));
    EXPECT_FALSE(fs::exists(exports / "stray.kelmmap"));
}

// The file system over the test's folder that notes the flags of each write
// stream asked of it.
class SceneFilesFlagNotes final : public CFileSystem
{
public:
    // Only takes notes: the call is passed on with its arguments unchanged, so the saves in the
    // test really write their files.
    std::shared_ptr<IStreamWriter> WriteStream(const std::string& name, const std::string& folder,
                                               uint32_t flags) override
    {
        flags_.push_back(flags);
        return CFileSystem::WriteStream(name, folder, flags);
    }
    // In the order of the requests, so a test can match each entry to one save.
    std::vector<uint32_t> flags_;
};

// A whole document is written inside the root folders; one object is
// written with the outside flag exactly when its folder lies outside them.
TEST_F(SceneFiles, OnlyAnObjectSavedOutsideTheRootFoldersAsksForTheOutsideFlag)
{
    // The fixture's file system cannot take notes, so a second one is set up by hand over the same
    // root folder: a config built from a null node, the root path set in it, and no other
    // services.
    auto notes = std::make_shared<SceneFilesFlagNotes>();
    const auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    config->SetString("FileSystem.RootPaths", m_dir / "Game");
    notes->SetServices({config, nullptr, nullptr});
    ASSERT_TRUE(notes->Initialize(false, false));
    // Stands in for the fixture's file system from here on; the last line of the test puts that
    // one back. TearDown releases the slots as well, so a test that stops early leaves nothing
    // behind in them.
    CKelm::GetServiceSlots().fileSystem = notes;
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const auto house = scene->FindObjectByPath("town.House");
    ASSERT_NE(house, nullptr);
    const fs::path exports = m_dir / "exports";
    fs::create_directories(exports);

    ASSERT_TRUE(scene->Save("whole.kelmmap", m_dir / "Game/maps"));
    ASSERT_TRUE(scene->Save("house.kelmmap", m_dir / "Game/maps", house, true));
    ASSERT_TRUE(scene->Save("exported.kelmmap", exports.string(), house, true));
    // Three saves give exactly three entries: 0 for the whole document, 0 for the house inside the
    // root and the outside flag for the house in exports. The equal length also shows that the
    // load asked for no write stream and that no save asked for two.
    EXPECT_EQ(notes->flags_, (std::vector<uint32_t>{0u, 0u, uint32_t(WriteStreamFlags::OutsideRootdirs)}));
    CKelm::GetServiceSlots().fileSystem = m_fileSystem;
}

TEST_F(SceneFiles, GameDocumentLoadsTheTwinAndGetsTheSameTree)
{
    // The XML scene, found by its bare name.
    const auto first = MakeDocument(false);
    {
        LogCapture log;
        ASSERT_TRUE(first->Load("town.kelmmap", true));
        EXPECT_EQ(log.Count("Force loading from bin"), 0u) << "there is no twin yet";
    }
    EXPECT_EQ(first->GetName(), "town");
    EXPECT_EQ(ChildNames(*first->GetRoot()), (std::vector<std::string>{"House", "Well", "Garden"}));
    // Snapshot and XML text are both taken before the document is finalized and serve as the
    // reference for the twin.
    const std::vector<SObjectView> expected = Snapshot(*first);
    ASSERT_EQ(expected.size(), 7u); // the root, House, Door, Lamp, Well, Garden, Tree
    EXPECT_EQ(expected.front().path, "town") << "the root carries the document's name";
    const std::string expectedXml = SaveXmlText(*first);
    SaveTwin(*first);
    // The first document goes, so that the twin's GUIDs are free to be taken again.
    first->Finalize();

    // The XML file is spoiled: only a load from the twin can succeed now.
    std::ofstream(XmlPath(), std::ios::trunc) << "<HIERARCHY><OBJECT";
    const auto second = MakeDocument(false);
    LogCapture log;
    ASSERT_TRUE(second->Load("town.kelmmap", true));
    EXPECT_EQ(log.Count("Force loading from bin: town.kelmbin"), 1u);
    EXPECT_EQ(log.Count("Failed to load hierarchy"), 0u);
    EXPECT_EQ(second->GetName(), "town");

    const std::vector<SObjectView> loaded = Snapshot(*second);
    ASSERT_EQ(loaded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(loaded[i], expected[i]) << "object " << i;
    // Checks the lookups as well as the tree: the object found by path must be the same instance
    // its GUID leads to, so a binary load has to register GUIDs too.
    const auto door = second->FindObjectByPath("town.House.Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(second->FindObjectById(door->GetGUID()), door);
    EXPECT_EQ(SaveXmlText(*second), expectedXml);
}

TEST_F(SceneFiles, TwinUnderAParentAndByStreamName)
{
    const auto source = MakeDocument(false);
    ASSERT_TRUE(source->Load("town.kelmmap", true));
    // The names are copied while the source is alive, because it is finalized before the twin is
    // loaded.
    std::vector<std::string> rootChildren;
    const auto sourceRoot = source->GetRoot();
    for (int i = 0; i < sourceRoot->GetChildCount(); ++i)
        rootChildren.push_back(sourceRoot->GetChild(i)->GetName());
    ASSERT_FALSE(rootChildren.empty());
    SaveTwin(*source);
    source->Finalize();

    // Under a parent: the stored root's children join the parent, the
    // document keeps its name.
    const auto holder = MakeDocument(false);
    // A name other than the twin's, so that a load that wrongly renamed the document would show.
    holder->SetName("Holder");
    const auto parent = Make(holder, "Slot");
    LogCapture log;
    // Passing a parent instead of true selects the form that adds to the scene and does not clear
    // it.
    ASSERT_TRUE(holder->Load("town.kelmmap", parent));
    EXPECT_EQ(log.Count("Force loading from bin: town.kelmbin"), 1u);
    EXPECT_EQ(holder->GetName(), "Holder");
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    holder->GetAllObjects(objects);
    // Lamp sits below House, so finding it under the slot shows that whole subtrees arrive and not
    // just the top objects.
    const auto lamp = std::find_if(objects.begin(), objects.end(),
                                   [](const auto& object) { return object->GetName() == "Lamp"; });
    ASSERT_NE(lamp, objects.end());
    EXPECT_TRUE((*lamp)->IsDescendantOf(parent)) << (*lamp)->GetFullName();
    std::vector<std::string> underParent;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        underParent.push_back(parent->GetChild(i)->GetName());
    EXPECT_EQ(underParent, rootChildren) << "the stored root itself is not kept";

    // The same twin again under the same parent: each stored child comes in
    // beside its namesake under a name of its own, as the XML form's do.
    log.Clear();
    ASSERT_TRUE(holder->Load("town.kelmmap", parent));
    std::vector<std::string> twice;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        twice.push_back(parent->GetChild(i)->GetName());
    // With House, Well and Garden in the file, the slot must now hold House, Well, Garden,
    // House_1, Well_1, Garden_1: the first set untouched, the second after it in the same order.
    std::vector<std::string> expectedTwice = rootChildren;
    for (const std::string& name : rootChildren)
        expectedTwice.push_back(name + "_1");
    EXPECT_EQ(twice, expectedTwice);
    EXPECT_EQ(log.Count("already have child"), 0u);

    // The twin by its own name, as the whole document.
    const auto direct = MakeDocument(false);
    // Names the binary file itself, so nothing here depends on the step from the XML name to the
    // twin.
    ASSERT_TRUE(direct->LoadFromStream("town.kelmbin", true));
    EXPECT_NE(direct->FindObjectByPath("town.Garden.Tree"), nullptr);
}

// Under a parent, a twin's stored root is never made: its children are made
// under the parent and meet it as their parent in their on-load hook, as
// those of the XML file do.
TEST_F(SceneFiles, ATwinsTopObjectsAreMadeUnderTheParentItself)
{
    const auto source = MakeDocument(false);
    const auto top = Make(source, "Top");
    Make(source, "Leaf", top);
    Make(source, "Side");
    // No nodes.kelmmap is ever written in this test, so the load by that name below can only be
    // served by the twin.
    SaveTwin(*source, "nodes");
    source->Finalize();

    const auto holder = MakeDocument(false);
    const auto parent = Make(holder, "Slot");
    // Counted after the slot is made, so the difference at the end belongs to the load alone.
    std::vector<std::shared_ptr<IHierarchyObject>> before;
    holder->GetAllObjects(before);
    // The journal is static and already holds the objects made above, so it is emptied right
    // before the load it is meant to record.
    CTestNode::journal.clear();
    ASSERT_TRUE(holder->Load("nodes.kelmmap", parent));
    ASSERT_EQ(ChildNames(*parent), (std::vector<std::string>{"Top", "Side"}));
    // Parents are created before their children and siblings in stored order. An entry for a
    // temporary root would make the list longer.
    EXPECT_EQ(CTestNode::journal, (std::vector<std::string>{"create Top loading", "create Leaf loading",
                                                            "create Side loading"}));
    const auto loadedTop = std::dynamic_pointer_cast<CTestNode>(parent->GetChildObject(0));
    const auto side = std::dynamic_pointer_cast<CTestNode>(parent->GetChildObject(1));
    ASSERT_NE(loadedTop, nullptr);
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(loadedTop->GetChildCount(), 1);
    const auto leaf = std::dynamic_pointer_cast<CTestNode>(loadedTop->GetChildObject(0));
    ASSERT_NE(leaf, nullptr);
    // The parent's name as the object saw it during its on-load hook. Looking at the tree
    // afterwards would not tell whether the objects had first hung under another parent and been
    // moved.
    EXPECT_EQ(loadedTop->parentAtLoad, "Slot");
    EXPECT_EQ(side->parentAtLoad, "Slot");
    EXPECT_EQ(leaf->parentAtLoad, "Top");
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    holder->GetAllObjects(objects);
    EXPECT_EQ(objects.size(), before.size() + 3u) << "the three loaded objects and nothing else";
}

TEST_F(SceneFiles, EditorDocumentIgnoresTheTwin)
{
    const auto game = MakeDocument(false);
    ASSERT_TRUE(game->Load("town.kelmmap", true));
    EXPECT_EQ(game->FindObjectByPath("town.Notes"), nullptr) << "a game document drops editor-only objects";
    SaveTwin(*game);
    game->Finalize();

    // The twin is in place and known to the file system, so the editor flag is what separates this
    // load from the game loads that take the twin.
    const auto editor = MakeDocument(true);
    LogCapture log;
    ASSERT_TRUE(editor->Load("town.kelmmap", true));
    EXPECT_EQ(log.Count("Force loading from bin"), 0u);
    // Only the XML file holds the editor-only objects.
    EXPECT_NE(editor->FindObjectByPath("town.Notes.Note"), nullptr);
}

TEST_F(SceneFiles, MissingFilesAreReportedAndLeaveTheSceneAlone)
{
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const std::vector<SObjectView> before = Snapshot(*scene);

    LogCapture log;
    EXPECT_FALSE(scene->Load("nowhere.kelmmap", true));
    EXPECT_EQ(log.Count("Failed to load hierarchy: nowhere.kelmmap,"), 1u);
    EXPECT_FALSE(scene->LoadFromStream("nowhere.kelmbin", true));
    EXPECT_EQ(log.Count("Failed to load hierarchy: nowhere.kelmbin,"), 1u);
    EXPECT_FALSE(scene->Load("nowhere.kelmmap", scene->GetRoot()));
    // The capture runs on from the first attempt with the same name, so this second failure brings
    // the count to 2.
    EXPECT_EQ(log.Count("Failed to load hierarchy: nowhere.kelmmap,"), 2u);
    EXPECT_EQ(Snapshot(*scene), before);
    EXPECT_EQ(scene->GetName(), "town") << "a failed load keeps the document's name";

    // A twin that does not parse fails the load the same way, without touching the scene.
    std::ofstream(TwinPath(), std::ios::binary) << "not a scene";
    // The file map must learn of the spoiled twin, otherwise the load would simply take the intact
    // XML file and succeed.
    m_fileSystem->RefreshFileMap(nullptr);
    log.Clear();
    EXPECT_FALSE(scene->Load("town.kelmmap", true));
    // The twin is chosen before its content is looked at. Once chosen there is no way back: the
    // load fails although town.kelmmap beside it is still good.
    EXPECT_EQ(log.Count("Force loading from bin: town.kelmbin"), 1u);
    EXPECT_EQ(Snapshot(*scene), before);
    EXPECT_EQ(scene->GetName(), "town");
}
TEST_F(SceneFiles, AClearingLoadWhoseRootRecordNamesNoKnownClassLeavesTheScene)
{
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const std::vector<SObjectView> before = Snapshot(*scene);
    struct Case
    {
        const char* root;
        const char* logged;
    };
    // Three ways for a root record to lack a usable class: no attribute, an empty one, and a name
    // nothing is registered under. The first two must give the same message.
    const Case cases[] = {
        {R"(<OBJECT NAME="Top" GUID="1:2:3:4:5:6:7:8:9:77:1">)", "its root record names no class"},
        {R"(<OBJECT NAME="Top" CLASSNAME="" GUID="1:2:3:4:5:6:7:8:9:77:1">)", "its root record names no class"},
        {R"(<OBJECT NAME="Top" CLASSNAME="CNoSuchRoot" GUID="1:2:3:4:5:6:7:8:9:77:1">)",
         "its root record names an unknown class CNoSuchRoot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.root);
        // The document is well formed and its child has a known class, so the root record is the
        // only reason to refuse it.
        const std::string text = std::string("<HIERARCHY>") + c.root +
                                 R"(<OBJECT NAME="Child" CLASSNAME="CHierarchyObject"/></OBJECT></HIERARCHY>)";
        std::vector<uint8_t> bytes(text.begin(), text.end());
        LogCapture log;
        EXPECT_FALSE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "broken.kelmmap"), true));
        EXPECT_EQ(log.Count(c.logged), 1u);
        // The load was asked to clear the scene, so an unchanged snapshot shows that the root
        // record is checked before the old objects are dropped.
        EXPECT_EQ(Snapshot(*scene), before);
    }
}
TEST_F(SceneFiles, ASaveWhoseDocumentCannotBeWrittenKeepsThePreviousFile)
{
    const auto scene = MakeDocument(false);
    ASSERT_TRUE(scene->Load("town.kelmmap", true));
    const std::string maps = m_dir / "Game/maps";
    const std::string previous = ReadFile(XmlPath());
    // As deep as a scene may be: its records and their schemas nest deeper
    // than an XML document may be written.
    std::shared_ptr<IHierarchyObject> parent = scene->GetRoot();
    // The root is the first level, so the loop adds kMaxHierarchyDepth - 1 objects; with a limit
    // of 4 it would add Level1 to Level3. If a creation fails, parent becomes null, the loop ends
    // and the ASSERT below reports it.
    for (int level = 1; level < kMaxHierarchyDepth && parent; ++level)
        parent = scene->CreateObject("Level" + std::to_string(level), "CVisibleObject", parent);
    ASSERT_NE(parent, nullptr);
    scene->SetModified(true);
    LogCapture log;
    // Saves over the very file the scene was loaded from, so a save that opened or emptied its
    // target before the document was ready would destroy it.
    EXPECT_FALSE(scene->Save("town.kelmmap", maps));
    EXPECT_EQ(ReadFile(XmlPath()), previous);
    EXPECT_TRUE(scene->IsModified());
    // The two entries are the town and village maps copied in SetUp. A temporary file left by the
    // failed save would make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(maps), fs::directory_iterator()), 2) << "no temporary is left";
}
} // namespace
} // namespace Tarvo::Test
