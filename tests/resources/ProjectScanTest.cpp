// The walk of a project's scenes for the resource tools, the refresh of the
// resource records over a loaded project and the engine's file system, and
// the scenes of the textures' users.
#include "ResourcesCoreFixture.h"
#include "ScanPicture.h"

#include "io/Json.h"
#include "core/DeviceTypes.h"
#include "core/KelmEnums.h"
#include "io/MemoryStream.h"
#include "project/Project.h"
#include "project/ProjectClasses.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/HierarchyScan.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Scene2DClasses.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Tarvo::Test
{
// A scene node that can be kept out of the texture groups.
class CTestResNode : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CTestResNode, CProject_Hierarchy)

public:
    // Defaults to false, so a node of this class joins the groups until the property "No Res
    // Group" is set, as MakeProject does for Attic.
    bool noResGroup = false;
};

TARVO_IMPLEMENT_CLASS(CTestResNode, 0)

bool CTestResNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // MakeProject looks the field up by this exact name and sets it from the text "true", so a
    // renamed property would break that lookup.
    type->AddField(CreateClassField("", "No Res Group", &CTestResNode::noResGroup));
    return true;
}

// A mouth with its lip-sync character, and a speaker that says a lip text
// with a mouth.
class CTestMouth : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestMouth, CHierarchyObject)

public:
    // Expected to end up as the lip character of the texts whose speaker refers to this mouth.
    std::string characterFile;
};

TARVO_IMPLEMENT_CLASS(CTestMouth, 0)

bool CTestMouth::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Character File", &CTestMouth::characterFile));
    return true;
}

class CTestSpeaker : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestSpeaker, CHierarchyObject)

public:
    // Holds the mouth by GUID. The tests fill it with SetGuid, or leave it unset for a speaker
    // without a mouth.
    reference_ptr<CHierarchyObject> lipsync;
    std::string line;
};

TARVO_IMPLEMENT_CLASS(CTestSpeaker, 0)

bool CTestSpeaker::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Lipsync", &CTestSpeaker::lipsync));
    // The file-name flag marks the text as the name of a resource file, not as plain text. The
    // mouth's "Character File" is registered without it.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Line", &CTestSpeaker::line)), kFieldFileName);
    return true;
}

// Notes, at each load, whether its hierarchy was made for a resource scan.
class CScanFlagProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CScanFlagProbe, CHierarchyObject)

public:
    // One list shared by the probes of the whole process, since a scan makes its own probe objects
    // that a test cannot reach. A test has to clear it before the loads it wants to count.
    static std::vector<bool>& Loads()
    {
        static std::vector<bool> loads;
        return loads;
    }
    void OnLoad() override
    {
        CHierarchyObject::OnLoad();
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        // Each load adds exactly one entry, so the length counts the loads. A probe without a
        // hierarchy is noted as false, the same as one in an ordinary hierarchy.
        Loads().push_back(hierarchy && hierarchy->IsEditorHierarchy());
    }
};

TARVO_IMPLEMENT_CLASS(CScanFlagProbe, 0)

bool CScanFlagProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
// Start, finish and message texts go into one list, so their order to each other can be checked.
// The progress values are kept apart, so their place between the messages is not recorded.
class RecordingListener final : public IResourceProgressListener
{
public:
    void OnProgress(float value) override { progress.push_back(value); }
    void OnFinish() override { events.push_back("finish"); }
    void OnStart() override { events.push_back("start"); }
    void OnMessage(const std::string& text) override { events.push_back(text); }

    std::vector<float> progress;
    std::vector<std::string> events;
};

class ProjectScan : public ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        // The static initialiser runs once per process: the type infos are asked for first and
        // then registered together. A failed registration is remembered, so the later tests of
        // this fixture stop at the assertion below as well.
        static const bool registered = []
        {
            RegisterProjectClasses();
            CScanPicture::GetStaticTypeInfo();
            CTestResNode::GetStaticTypeInfo();
            CTestMouth::GetStaticTypeInfo();
            CTestSpeaker::GetStaticTypeInfo();
            CScanFlagProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        // Stays null in tests that do not call MakeProject. The project is finalized before the
        // base fixture takes its own set-up down.
        if (m_project)
            m_project->Finalize();
        ResourcesCoreFixture::TearDown();
    }

    // A scene file of pictures (name, image), written by the scene writer.
    void WriteScene(const std::string& file, const std::vector<std::pair<std::string, std::string>>& pictures)
    {
        // The scene lives just long enough to be saved: its bytes go into the memory writer, which
        // outlives the finalized scene, and from there into the file.
        auto scene = CreateHierarchy(false);
        scene->EnsureRoot();
        for (const auto& [name, image] : pictures)
        {
            auto picture = std::dynamic_pointer_cast<CScanPicture>(scene->CreateObject(name, "CScanPicture", nullptr));
            // A fatal assertion leaves this helper but not the calling test, which then goes on
            // without the scene file.
            ASSERT_NE(picture, nullptr);
            picture->image = image;
        }
        auto writer = std::make_shared<CMemoryStreamWriter>();
        ASSERT_TRUE(scene->SaveToStream(writer));
        scene->Finalize();
        Write(file, std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    }

    // Demo / Room1 (room1.kelmmap) with its zoom Closet (closet.kelmmap),
    // Room2 (a file that does not exist) and Attic, kept out of the groups
    // (attic.kelmmap).
    void MakeProject()
    {
        // These scenes name four pictures, but files are written below for door.png and lamp.png
        // alone. That makes window.png a missing picture, and chest.png too wherever the attic is
        // scanned.
        WriteScene("room1.kelmmap", {{"Door", "door.png"}, {"Window", "window.png"}});
        WriteScene("closet.kelmmap", {{"Lamp", "lamp.png"}});
        WriteScene("attic.kelmmap", {{"Chest", "chest.png"}});
        Write("door.png", "door");
        Write("lamp.png", "lamp");
        // Call this once per test, because TearDown finalizes just the project held here at the
        // end.
        m_project = CreateHierarchy(false);
        auto root = m_project->CreateObject("Demo", "CProject", nullptr);
        ASSERT_NE(root, nullptr);
        const auto node = [&](const char* name, const char* className, const char* file,
                              const std::shared_ptr<IHierarchyObject>& parent)
        {
            auto created = m_project->CreateObject(name, className, parent);
            // A fatal assertion cannot be used in a lambda that returns a value, so a failed
            // creation is reported here and null is handed back.
            EXPECT_NE(created, nullptr);
            if (created)
                created->FindProperty("Filename", "")->SetFromString(file);
            return created;
        };
        auto room1 = node("Room1", "CProject_Hierarchy", "room1.kelmmap", root);
        // Room1 as the parent is what makes Closet a zoom: it is scanned together with Room1 and
        // its references carry Room1 as their parent node.
        node("Closet", "CProject_Hierarchy", "closet.kelmmap", room1);
        node("Room2", "CProject_Hierarchy", "room2.kelmmap", root);
        auto attic = node("Attic", "CTestResNode", "attic.kelmmap", root);
        attic->FindProperty("No Res Group", "")->SetFromString("true");
    }

    // Turns each reference into one line, such as "lamp.png in Room1.Closet under Room1"; the
    // "under" part is added when the parent node is a hierarchy itself. Sorting makes the result
    // independent of the walk's order, while duplicates stay, so a scene scanned twice would show
    // up as repeated lines.
    static std::vector<std::string> References(const SResourceScan& scan)
    {
        std::vector<std::string> names;
        for (const auto& reference : scan.references)
            names.push_back(reference.name + " in " + reference.usage.nodeFullName +
                            (reference.usage.nodeParentIsHierarchy ? " under " + reference.usage.nodeParentFullName
                                                                   : std::string()));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<CHierarchy> m_project;
};

// Scene queries that see every object named "Scene*" as a scene.
class NamedSceneQuery final : public IResourceSceneQuery
{
public:
    // Climbs from the object itself to its parents and returns the nearest match, so a scene
    // encloses itself. A null object skips the loop and gives null.
    std::shared_ptr<IHierarchyObject> FindEnclosingScene(const std::shared_ptr<IHierarchyObject>& object) override
    {
        for (auto current = object; current; current = current->GetParent())
        {
            // With the start position 0, rfind can match at the beginning alone, so this is a
            // prefix test: "Scene1" passes, "MyScene" does not.
            if (current->GetName().rfind("Scene", 0) == 0)
                return current;
        }
        return nullptr;
    }
    int GetSceneType(IHierarchyObject&) override { return 3; }
    // Differs from the 1.0 that a descriptor starts with, so a factor taken from a scene can be
    // told from an untouched one.
    float GetAtlasDownscaleFactor(IHierarchyObject&) override { return 0.5f; }
};
} // namespace

TEST_F(ProjectScan, EveryListedSceneOnceWithItsNodeAndNoResGroupNodesLeftOut)
{
    MakeProject();
    Mount();
    LogCapture log;
    // The captions and steps below are expected to be the same in both passes: a skipped attic
    // still takes its turn in the count.
    for (const bool skip : {true, false})
    {
        SCOPED_TRACE(skip);
        // Scan, captions, steps and listener are new in each pass, so nothing of the first run
        // leaks into the second comparison.
        SResourceScan scan;
        std::vector<std::string> captions;
        std::vector<std::pair<size_t, size_t>> steps;
        SProjectWalkListener listener;
        listener.caption = [&](const std::string& caption) { captions.push_back(caption); };
        listener.progress = [&](size_t done, size_t total) { steps.emplace_back(done, total); };
        CollectProjectReferences(*m_project, scan, skip, listener);

        std::vector<std::string> expected{"door.png in Room1", "lamp.png in Room1.Closet under Room1",
                                          "window.png in Room1"};
        // "chest.png" sorts before "door.png", so putting it in front keeps the list in the sorted
        // order that References returns.
        if (!skip)
            expected.insert(expected.begin(), "chest.png in Attic");
        EXPECT_EQ(References(scan), expected);
        // Four nodes of kind CProject_Hierarchy; the zoom is scanned with its
        // location, so its own turn only counts.
        EXPECT_EQ(captions, (std::vector<std::string>{"Gathering data from hierarchies... [0/4]",
                                                      "Gathering data from hierarchies... [2/4]",
                                                      "Gathering data from hierarchies... [3/4]"}));
        // Room1 gives {1, 4}. Closet's turn raises the count to 2 without a step of its own, so
        // {2, 4} is absent and the next caption reads [2/4]. Room2 then gives {3, 4} although its
        // file does not exist, and Attic gives {4, 4}.
        EXPECT_EQ(steps, (std::vector<std::pair<size_t, size_t>>{{1, 4}, {3, 4}, {4, 4}}));
    }
    // The scene file that cannot be found is expected to be named in the log. It does not end the
    // walk, as Attic's turn after it shows.
    EXPECT_GE(LineIndex(log, "room2.kelmmap"), 0);
}

// The splash screen's pictures come from game.json, not from a scene: the
// project uses them, so the release lists and packages keep them.
TEST_F(ProjectScan, TheSplashPicturesOfGameJsonAreTheProjectsOwn)
{
    MakeProject();
    Mount();
    // The middle entry has no image and must add no reference; the other two carry further keys or
    // none beside the image.
    const std::string text = R"({"splashscreen": [{"image": "studio.png", "hold": "2"}, {"in": "1"},
                                                  {"image": "notice.png"}]})";
    auto json = CJSONManager::CreateEmpty();
    CJSONParser parser;
    json->AddDocument(parser.ParseDocument(text.data(), text.size()));
    // The walk gets the project and the scan but no JSON, so it has to find game.json's content
    // through this service slot.
    CKelm::GetServiceSlots().jsonManager = json;
    SResourceScan scan;
    CollectProjectReferences(*m_project, scan, true);
    // The splash pictures end in "in " with nothing after it, because no node uses them and the
    // node name stays empty.
    EXPECT_EQ(References(scan),
              (std::vector<std::string>{"door.png in Room1", "lamp.png in Room1.Closet under Room1",
                                        "notice.png in ", "studio.png in ", "window.png in Room1"}));
    for (const auto& reference : scan.references)
    {
        if (reference.name == "studio.png" || reference.name == "notice.png")
        {
            // The project counts as the user while there is no node, which tells these references
            // from those found in a scene.
            EXPECT_TRUE(reference.usage.hasProject) << reference.name;
            EXPECT_FALSE(reference.usage.hasNode) << reference.name;
        }
    }

    // The texture run lists them as used.
    Write("studio.png", "studio");
    CTextureInformationManager textures;
    // Makes its own walk over the project instead of taking the scan from above, so the JSON slot
    // must still be filled here.
    textures.ScanProject(*m_project);
    EXPECT_EQ(textures.GetTextureState("studio.png"), 0) << "used";
    EXPECT_EQ(textures.GetTextureState("notice.png"), 2) << "missing: no such file";
    // Emptied so that the splash pictures do not stay behind in the shared slot.
    CKelm::GetServiceSlots().jsonManager.reset();
}

// The file-system stage records where each picture lies: the search folder
// that holds it and the tag the file system keeps for it (its size); the
// picture's path resolves through the file system.
TEST_F(ProjectScan, TheFileSystemStageRecordsEachFilesFolderAndTag)
{
    MakeProject();
    Write("studio.png", "studio");
    Mount();
    const std::shared_ptr<IFileSystem> files = CKelm::GetServiceSlots().fileSystem;
    CTextureInformationManager textures;
    textures.ScanProject(*m_project);
    // No scene names studio.png and no game.json is set here, so its descriptor comes from the
    // file-system stage alone. A missing entry would make at() throw and fail the test.
    const std::shared_ptr<TextureDescriptor> studio = textures.GetAllTextures().at("studio.png");
    EXPECT_EQ(studio->rootFolder, files->GetRootOfFile("studio.png"));
    EXPECT_FALSE(studio->rootFolder.empty());
    // The content "studio" written above is six bytes long, hence the tag 6.
    EXPECT_EQ(studio->fileTag, 6u);
    EXPECT_EQ(textures.ResolveTexturePath("studio.png"), files->GetFullPath("studio.png"));
    // The folder and the path are different things: the folder is where the search found the file,
    // the path leads to the file itself.
    EXPECT_NE(textures.ResolveTexturePath("studio.png"), studio->rootFolder);
    // Room1 shows window.png, so the name is known from the scan, yet without a file there is no
    // path to give.
    EXPECT_EQ(textures.ResolveTexturePath("window.png"), "") << "no such file";
}

TEST_F(ProjectScan, RefreshOverTheProjectAndTheFileSystemKeepsTheAutomaticRefreshSetting)
{
    m_config->SetString("FileSystem.AutoRefreshMap", "1");
    // Mounted before the project is written, the other way round from the tests above, so the file
    // map starts without the scenes and pictures.
    Mount();
    MakeProject();
    Write("old.png", "old"); // after the file map was built: the refresh rebuilds it

    CNewResourceInformationManager records;
    records.SetProjectFileName((m_dir.Path() / "demo.kelmproject").string());
    auto listener = std::make_shared<RecordingListener>();
    records.AddProgressListener(listener);
    records.RefreshProject(*m_project);

    // Unlike the texture run, the refresh does not leave the attic out: chest.png is listed, and
    // as missing because MakeProject writes no file for it. No scene names old.png, so it is found
    // on disk but unused.
    const std::pair<const char*, int> states[] = {{"door.png", kResourceUsed},
                                                  {"lamp.png", kResourceUsed},
                                                  {"old.png", kResourceUnused},
                                                  {"window.png", kResourceMissing},
                                                  {"chest.png", kResourceMissing}};
    for (const auto& [name, state] : states)
    {
        const auto record = records.FindResourceInfo(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->GetState(), state) << name;
    }
    // The user is named by the scene file and the object in it (closet.kelmmap, Lamp), whereas the
    // group below is named by the node's path in the project (Room1.Closet).
    EXPECT_EQ(records.FindResourceInfo("lamp.png")->GetUserNames(), std::vector<std::string>{"closet.Lamp"});
    EXPECT_EQ(std::dynamic_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo("lamp.png"))->GetGroups(),
              std::vector<std::string>{"Room1.Closet"});

    ASSERT_FALSE(listener->events.empty());
    EXPECT_EQ(listener->events.front(), "start");
    EXPECT_EQ(listener->events.back(), "finish");
    EXPECT_NE(std::find(listener->events.begin(), listener->events.end(), "Gathering data from hierarchies... [0/4]"),
              listener->events.end());
    ASSERT_FALSE(listener->progress.empty());
    // This listener gets its progress as a share from 0 to 1, not on the scale up to 105 that the
    // texture run reports.
    EXPECT_EQ(listener->progress.front(), 0.0f);
    EXPECT_EQ(listener->progress.back(), 1.0f);
    // Equal neighbours pass as sorted, so a repeated value is fine and just a step backwards
    // fails.
    EXPECT_TRUE(std::is_sorted(listener->progress.begin(), listener->progress.end()));
    // 0.25 is exact in binary, so searching by equality works. It matches the walk's first step, 1
    // of 4 nodes.
    EXPECT_NE(std::find(listener->progress.begin(), listener->progress.end(), 0.25f), listener->progress.end());

    // The automatic refresh is on again: a new file is found without a rebuild.
    Write("new.png", "new");
    // Asked without another refresh in between, so the answer depends on the refresh having put
    // the setting back.
    EXPECT_TRUE(CKelm::GetServiceSlots().fileSystem->FileExists("new.png"));
}

// The start-up project named as the data folders know it: its settings file
// is made beside the project (not in the working folder), and the next
// manager reads that file.
TEST_F(ProjectScan, TheSettingsFileOfTheStartupProjectLiesBesideTheProject)
{
    Write("demo.kelmproject", "<HIERARCHY/>");
    Mount();
    // The manager below is given no project file name, so it has to work out the place of the
    // settings file from this setting, which is a bare name without a folder.
    m_config->SetString("STARTUP_PROJECT", "demo.kelmproject");
    const std::filesystem::path file = m_dir.Path() / "Game" / "demo.kelmresources";
    {
        // The block ends the first manager before the file is edited, so the second one cannot
        // share any state with it other than the file.
        CNewResourceInformationManager records;
        ASSERT_NE(records.GetResourcesSettings(), nullptr);
        EXPECT_EQ(records.GetSettingsName(), "demo.kelmresources");
        // Checked while the manager is still alive: the file must be there once the settings were
        // asked for, not first at destruction.
        ASSERT_TRUE(std::filesystem::exists(file));
    }
    CResourcesSettings edited;
    ASSERT_TRUE(edited.Load(file.string()));
    // A freshly made settings tree holds five objects, so this also shows that the file was
    // written with its default content.
    EXPECT_EQ(edited.GetAllObjects().size(), 5u);
    // "notes" is not part of a fresh tree. Finding it later proves that the next manager read this
    // file and did not build a new default.
    ASSERT_NE(edited.GetRoot()->CreateChild("notes", "CProject_Resources"), nullptr);
    ASSERT_TRUE(edited.Save(file.string()));

    CNewResourceInformationManager next;
    ASSERT_NE(next.GetResourcesSettings(), nullptr);
    ASSERT_NE(next.GetResourcesSettings()->GetRoot(), nullptr);
    EXPECT_NE(next.GetResourcesSettings()->GetRoot()->FindChildByName("notes"), nullptr)
        << "the next manager reads the file beside the project";
    next.SaveResourcesSettingsHierarchy();
    // Loaded into an object of its own, so the check looks at what lies on the disk and not at the
    // manager's tree.
    CResourcesSettings saved;
    ASSERT_TRUE(saved.Load(file.string()));
    EXPECT_NE(saved.GetRoot()->FindChildByName("notes"), nullptr) << "and saves it there";
}

// A new resources file is made by the whole run over the project: it scans
// (between one start and one finish for the listeners), fills a fresh tree's
// state folders from the lists and saves it.
TEST_F(ProjectScan, ANewResourcesFileIsFilledByAWholeRunOverTheProject)
{
    MakeProject();
    Write("old.png", "old");
    Mount();
    // Through the interface that the engine core hands out.
    const std::shared_ptr<ITextureInformationManager> textures = std::make_shared<CTextureInformationManager>();
    auto listener = std::make_shared<RecordingListener>();
    textures->AddListener(listener);
    const std::string file = (m_dir.Path() / "made.kelmresources").string();
    // The caller owns the returned tree. The checks below read the saved file instead, so that the
    // saving is covered too.
    const std::unique_ptr<CResourcesSettings> made = textures->CreateResourcesHierarchy(file, *m_project);
    ASSERT_NE(made, nullptr);
    ASSERT_FALSE(listener->events.empty());
    EXPECT_EQ(listener->events.front(), "start");
    EXPECT_EQ(listener->events.back(), "finish");
    // Making the file includes a scan, and the listener must not see that as a second start within
    // the run.
    EXPECT_EQ(std::count(listener->events.begin(), listener->events.end(), "start"), 1);
    ASSERT_FALSE(listener->progress.empty());
    // The weights of the stages add up to 105, and the last value reported is that sum.
    EXPECT_NEAR(listener->progress.back(), 105.0f, 1e-4);

    CResourcesSettings saved;
    ASSERT_TRUE(saved.Load(file));
    const auto folder = saved.GetRoot()->FindChildByName("textures");
    ASSERT_NE(folder, nullptr);
    // chest.png is not in the list: the attic is left out of the groups in this run.
    const std::pair<const char*, const char*> expected[] = {
        {"used", "door.png"}, {"used", "lamp.png"}, {"unused", "old.png"}, {"missing", "window.png"}};
    for (const auto& [state, name] : expected)
    {
        const auto stateFolder = folder->FindChildByName(state);
        ASSERT_NE(stateFolder, nullptr) << state;
        EXPECT_NE(stateFolder->FindChildByName(name), nullptr) << state << "/" << name << "\n" << saved.ToXml();
    }
}

TEST_F(ProjectScan, TheTextureRunOverTheProjectInItsFiveWeightedStages)
{
    MakeProject();
    Write("old.png", "old");
    // Written to show that a movie is listed among the textures as well; no scene names it, so it
    // comes out as unused.
    Write("intro.ogv", "movie");
    Mount();
    CTextureInformationManager textures;
    auto listener = std::make_shared<RecordingListener>();
    textures.AddListener(listener);
    CResourcesSettings settings;
    settings.BuildDefault();
    // The tree handed in is the one handed back; window.png is missing.
    EXPECT_EQ(&textures.AttachResourcesHierarchy(settings, *m_project), &settings);

    // The attic is kept out of the groups: its chest is not even missing.
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()), (std::vector<std::string>{"door.png", "lamp.png"}));
    EXPECT_EQ(TextureKeys(textures.GetUnusedTextures()), (std::vector<std::string>{"intro.ogv", "old.png"}));
    EXPECT_EQ(TextureKeys(textures.GetMissingTextures()), (std::vector<std::string>{"window.png"}));
    EXPECT_EQ(textures.GetTextureDescriptor("door.png")->groups, std::vector<std::string>{"Room1"});
    EXPECT_NE(settings.GetRoot()->FindChildByName("textures")->FindChildByName("unused")->FindChildByName("old.png"),
              nullptr);

    const std::vector<std::string> expectedEvents{"start",
                                                  "Gathering data from filesystem...",
                                                  "Gathering data from hierarchies...",
                                                  "Gathering data from hierarchies... [0/4]",
                                                  "Gathering data from hierarchies... [2/4]",
                                                  "Gathering data from hierarchies... [3/4]",
                                                  "Finalizing texture informations...",
                                                  "Synchronizing texture resource hierarchies...",
                                                  "finish"};
    EXPECT_EQ(listener->events, expectedEvents);
    // File-system steps weigh 10, the scene nodes 80 in quarters, sorting 5,
    // synchronising 10: 105 at the end. The start and the end values always
    // pass (the run's start and the file stage's, the last stage's end and
    // the run's end); between them a value passes when a whole percent on.
    const std::vector<float> expectedProgress{0.0f,  0.0f,  3.0f,  5.0f,  8.0f,   10.0f,
                                              30.0f, 70.0f, 90.0f, 95.0f, 105.0f, 105.0f};
    // Fatal, because the loop below indexes the recorded values by the expected count.
    ASSERT_EQ(listener->progress.size(), expectedProgress.size()) << ::testing::PrintToString(listener->progress);
    for (size_t i = 0; i < expectedProgress.size(); ++i)
        EXPECT_NEAR(listener->progress[i], expectedProgress[i], 1e-4) << i;
}

TEST_F(ProjectScan, SoundsVoicesAndMissingTextsOfTheProjectsScenes)
{
    MakeProject();
    // Room1's door plays a sound script, its window shows a key the
    // dictionaries lack but whose voice-over exists; the closet's lamp shows
    // a known key.
    auto scene = CreateHierarchy(false);
    scene->EnsureRoot();
    auto door = std::dynamic_pointer_cast<CScanPicture>(scene->CreateObject("Door", "CScanPicture", nullptr));
    auto window = std::dynamic_pointer_cast<CScanPicture>(scene->CreateObject("Window", "CScanPicture", nullptr));
    ASSERT_TRUE(door && window);
    door->sound = "door.snd";
    // KEY_DOOR is the one key that the text lookup below answers and that text.xml contains;
    // KEY_LOST is in neither.
    door->caption = "KEY_DOOR";
    window->caption = "KEY_LOST";
    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(scene->SaveToStream(writer));
    scene->Finalize();
    // Replaces the room1.kelmmap that MakeProject wrote, before mounting, so the project's node
    // now leads to this scene.
    Write("room1.kelmmap", std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    Write("door.snd", "<sound/>");
    // The voice-over of a key is the sound script of the same name. It is listed although the text
    // is missing, while KEY_DOOR has no such file and adds no voice.
    Write("KEY_LOST.snd", "<sound/>");
    Write("text.xml", "<Data ss:Type=\"String\">KEY_DOOR</Data>");
    Mount();

    // The reader is set on the class and not on an object, so it stays in force until it is taken
    // away again.
    CSoundResourceInfo::SetScriptReader(
        [](const std::string& script, std::vector<std::string>& files)
        {
            // Cuts the four characters of the extension: "door.snd" has 8, so "door" remains and
            // becomes "door.ogg". A script name shorter than four characters would not work here.
            files.push_back(script.substr(0, script.size() - 4) + ".ogg");
            return true;
        });
    CResourceInformationManager listed;
    listed.SetTextLookup(
        [](const std::string& key, std::string& text)
        {
            // An unknown key gets an empty text and false, which is what puts KEY_LOST into the
            // missing texts.
            text = key == "KEY_DOOR" ? "Door" : "";
            return key == "KEY_DOOR";
        });
    const std::string dumps = (m_dir.Path() / "dumps").string();
    // The third flag is on here and the text reports are read below; the test of the whole
    // gathering passes false for it and expects no such reports.
    const bool written = listed.GatherProjectSoundsAndVoices(*m_project, false, false, true, dumps);
    // Taken away before the result is asserted: a fatal assertion returns from the test, and the
    // reader would then stay set for the tests after it.
    CSoundResourceInfo::SetScriptReader(nullptr);
    ASSERT_TRUE(written);

    // The upper-case names come first, since std::set compares characters by their code. The
    // sounds report below has the same order.
    EXPECT_EQ(listed.GetSoundNames(),
              (std::set<std::string>{"KEY_LOST.ogg", "KEY_LOST.snd", "door.ogg", "door.snd"}));
    EXPECT_EQ(listed.GetResourceState("door.ogg"), kResourceUsed);
    EXPECT_EQ(ReadFile(m_dir.Path() / "dumps" / "missingTexts.html"),
              "<h3>Missing texts</h3><h4>File: room1.kelmmap</h4><b>KEY_LOST</b> (room1.Window)</br>");
    EXPECT_EQ(ReadFile(m_dir.Path() / "dumps" / "usedSoundsAndMusic.html"),
              "<h3>Used sounds and music</h3>KEY_LOST.ogg</br>KEY_LOST.snd</br>door.ogg</br>door.snd</br>");
    EXPECT_NE(ReadFile(m_dir.Path() / "dumps" / "usedTexts.xml").find("KEY_DOOR"), std::string::npos);
}

// The whole gathering writes every report: beside the sounds, the items
// report and the text reports that the narrower gathering leaves out.
TEST_F(ProjectScan, TheWholeGatheringWritesEveryReport)
{
    MakeProject();
    auto scene = CreateHierarchy(false);
    scene->EnsureRoot();
    auto window = std::dynamic_pointer_cast<CScanPicture>(scene->CreateObject("Window", "CScanPicture", nullptr));
    ASSERT_NE(window, nullptr);
    window->caption = "KEY_LOST";
    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(scene->SaveToStream(writer));
    scene->Finalize();
    Write("room1.kelmmap", std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    Write("text.xml", "<Data ss:Type=\"String\">KEY_DOOR</Data>");
    Mount();

    // Separate folders, because a report of the whole run would otherwise hide that the narrow run
    // did not write it.
    const std::filesystem::path narrow = m_dir.Path() / "narrow";
    const std::filesystem::path whole = m_dir.Path() / "whole";
    CResourceInformationManager sounds;
    ASSERT_TRUE(sounds.GatherProjectSoundsAndVoices(*m_project, false, false, false, narrow.string()));
    // A second manager, so that nothing gathered by the narrow run can reach the reports of the
    // whole one.
    CResourceInformationManager all;
    ASSERT_TRUE(all.GatherAllSoundsAndVoices(*m_project, whole.string()));
    for (const char* report : {"hoItems.html", "missingTexts.html", "usedTexts.xml"})
    {
        EXPECT_FALSE(std::filesystem::exists(narrow / report)) << report;
        EXPECT_TRUE(std::filesystem::exists(whole / report)) << report;
    }
    EXPECT_TRUE(std::filesystem::exists(whole / "usedSoundsAndMusic.html"));
    EXPECT_NE(ReadFile(whole / "missingTexts.html").find("KEY_LOST"), std::string::npos);
}

// The project walk and the sound scan read every scene into a hierarchy made
// for a resource scan, where objects skip their run-time behaviour (and the
// hidden-object inventory registers its mechanics sounds).
TEST_F(ProjectScan, TheScansReadTheScenesIntoResourceScanHierarchies)
{
    MakeProject();
    auto scene = CreateHierarchy(false);
    scene->EnsureRoot();
    ASSERT_NE(scene->CreateObject("Probe", "CScanFlagProbe", nullptr), nullptr);
    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(scene->SaveToStream(writer));
    scene->Finalize();
    Write("room1.kelmmap", std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    Mount();
    // Cleared after the probe was created and its scene saved, so just the loads of the two scans
    // below are counted.
    CScanFlagProbe::Loads().clear();
    SResourceScan scan;
    CollectProjectReferences(*m_project, scan, true, SProjectWalkListener{});
    CResourceInformationManager listed;
    listed.GatherProjectSoundsAndVoices(*m_project, false, false, false, (m_dir.Path() / "dumps").string());
    // One entry from the project walk and one from the sound scan. Comparing the whole list checks
    // the number of loads as well as the flag: a scene read twice or not at all would fail too.
    EXPECT_EQ(CScanFlagProbe::Loads(), (std::vector<bool>{true, true}));
}

TEST_F(ProjectScan, ATextureTakesTheDownscaleOfTheSceneThatShowsIt)
{
    auto scene = CreateHierarchy(false);
    scene->EnsureRoot();
    auto outer = scene->CreateObject("Scene1", "CScanPicture", nullptr);
    auto inner = scene->CreateObject("Door", "CScanPicture", outer);
    auto outside = scene->CreateObject("Loose", "CScanPicture", nullptr);
    ASSERT_TRUE(outer && inner && outside);

    // Without the engine's 2D scenes nothing is a scene: the factor stays.
    auto descriptor = std::make_shared<TextureDescriptor>("door.png", false);
    // Has to run before a query is installed, since it shows what happens without one.
    CTextureInformationManager::ApplySceneDownscale(inner, descriptor);
    EXPECT_EQ(descriptor->sceneAtlasDownscale, 1.0f);

    SetResourceSceneQuery(std::make_shared<NamedSceneQuery>());
    EXPECT_EQ(CTextureInformationManager::FindEnclosingScene(inner), outer);
    EXPECT_EQ(CTextureInformationManager::FindEnclosingScene(outer), outer);
    EXPECT_EQ(CTextureInformationManager::FindEnclosingScene(outside), nullptr);
    EXPECT_EQ(CTextureInformationManager::FindEnclosingScene(nullptr), nullptr);
    // The object outside of a scene goes first, while the descriptor still holds 1.0. After the
    // call for the inner one it would hold 0.5, and an untouched factor could no longer be seen as
    // 1.0.
    CTextureInformationManager::ApplySceneDownscale(outside, descriptor);
    EXPECT_EQ(descriptor->sceneAtlasDownscale, 1.0f);
    CTextureInformationManager::ApplySceneDownscale(inner, descriptor);
    EXPECT_EQ(descriptor->sceneAtlasDownscale, 0.5f);
    CTextureInformationManager::ApplySceneDownscale(inner, nullptr); // nothing to write into

    // A scan of the scene carries the scene into the texture lists.
    std::dynamic_pointer_cast<CScanPicture>(inner)->image = "door.png";
    std::dynamic_pointer_cast<CScanPicture>(outside)->image = "loose.png";
    SResourceScan scan;
    SResourceUsage node;
    CollectHierarchyReferences(*scene, node, scan);
    // The query is removed and the scene finalized before the texture lists are made. The factor
    // can therefore come from the scan's records alone, which must have stored it while
    // collecting.
    SetResourceSceneQuery(nullptr);
    scene->Finalize();
    CTextureInformationManager textures;
    textures.Scan(scan);
    EXPECT_EQ(textures.GetTextureDescriptor("door.png")->sceneAtlasDownscale, 0.5f);
    EXPECT_EQ(textures.GetTextureDescriptor("loose.png")->sceneAtlasDownscale, 1.0f);
}
} // namespace Tarvo::Test

namespace Tarvo::Test
{
TEST_F(ProjectScan, ALipTextTakesTheCharacterOfItsSpeakersMouth)
{
    auto scene = CreateHierarchy(false);
    scene->EnsureRoot();
    // Two mouths with different characters, so that a speaker given just the first or last mouth
    // of the scene would be noticed.
    auto heroMouth = std::dynamic_pointer_cast<CTestMouth>(scene->CreateObject("HeroMouth", "CTestMouth", nullptr));
    auto guardMouth = std::dynamic_pointer_cast<CTestMouth>(scene->CreateObject("GuardMouth", "CTestMouth", nullptr));
    auto hero = std::dynamic_pointer_cast<CTestSpeaker>(scene->CreateObject("Hero", "CTestSpeaker", nullptr));
    auto guard = std::dynamic_pointer_cast<CTestSpeaker>(scene->CreateObject("Guard", "CTestSpeaker", nullptr));
    auto silent = std::dynamic_pointer_cast<CTestSpeaker>(scene->CreateObject("Silent", "CTestSpeaker", nullptr));
    ASSERT_TRUE(heroMouth && guardMouth && hero && guard && silent);
    heroMouth->characterFile = "hero.lipchar";
    guardMouth->characterFile = "guard.lipchar";
    hero->line = "hello.liptext";
    // Links speaker and mouth by identity, not by name or position in the tree; both objects are
    // children of the same level.
    hero->lipsync.SetGuid(heroMouth->GetGUID());
    guard->line = "halt.liptext";
    guard->lipsync.SetGuid(guardMouth->GetGUID());
    silent->line = "mute.liptext"; // its mouth is not set

    SResourceScan scan;
    CollectHierarchyReferences(*scene, SResourceUsage{}, scan);
    // Finalized before the records are refreshed, so the character must already have been resolved
    // and stored in the scan.
    scene->Finalize();
    CNewResourceInformationManager records;
    records.SetProjectFileName((m_dir.Path() / "demo.kelmproject").string());
    records.Refresh(scan);
    // A speaker without a mouth still gets a record for its text, with an empty character and not
    // that of a neighbour.
    const std::pair<const char*, const char*> expected[] = {
        {"hello.liptext", "hero.lipchar"}, {"halt.liptext", "guard.lipchar"}, {"mute.liptext", ""}};
    for (const auto& [name, character] : expected)
    {
        const auto record = std::dynamic_pointer_cast<CLipTextResourceInfo>(records.FindResourceInfo(name));
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->GetLipCharacter(), character) << name;
    }
}
} // namespace Tarvo::Test

namespace Tarvo::Test
{
// The core set-up's scene answers: a hidden-object scene's textures carry its
// scene type and the device's downscale factor for it, a location's its own.
TEST_F(ProjectScan, TexturesTakeSceneTypeAndDownscaleFromTheEnginesScenes)
{
    // The fixture's set-up does not register the 2D scene classes, so this test does it once for
    // itself and then runs the type registration again.
    static const bool registered = []
    {
        RegisterScene2DClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    const std::shared_ptr<IDeviceTypeInfo> device = CreateDeviceTypeInfo(1, "iphone", "iPhone", {}, 2);
    // The factor is looked up by scene type, with the type's name as part of the property name, so
    // the two scenes below should get different values.
    device->SetProperty("AtlasDownscaleFactor.SceneType(HO)", "0.5");
    device->SetProperty("AtlasDownscaleFactor.SceneType(Location)", "1");
    CKelm::GetCurrent()->SetDeviceTypeInfo(device);
    CKelm::InstallSceneQueries();

    SResourceScan scan;
    const struct
    {
        int sceneType;
        const char* image;
    } scenes[] = {{ESceneType::HO, "ho_key.png"}, {ESceneType::Location, "room_door.png"}};
    for (const auto& made : scenes)
    {
        auto hierarchy = CreateHierarchy(false);
        hierarchy->EnsureRoot();
        auto scene = std::dynamic_pointer_cast<CBaseScene2D>(hierarchy->CreateObject("Scene", "CBaseScene2D", nullptr));
        ASSERT_NE(scene, nullptr);
        scene->FindProperty("Scene Type", "")->SetValue(made.sceneType);
        // The picture lies two levels below the scene (Scene, Layer, Item), so the search must
        // climb past a parent that is not a scene.
        auto layer = hierarchy->CreateObject("Layer", "CScanPicture", scene);
        auto picture = std::dynamic_pointer_cast<CScanPicture>(hierarchy->CreateObject("Item", "CScanPicture", layer));
        ASSERT_NE(picture, nullptr);
        picture->image = made.image;
        // Both hierarchies are collected into the same scan, which adds to what it holds. Each is
        // finalized right after, so the scan has to keep the scene's answers itself.
        CollectHierarchyReferences(*hierarchy, SResourceUsage(), scan);
        hierarchy->Finalize();
    }
    // The query and the device type are shared state, so both are put back before the fatal
    // assertions that follow, which could leave the test early.
    SetResourceSceneQuery(nullptr);
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);

    // Returns the usage of the first reference with that name, or null. The pointer leads into
    // scan.references, so it holds as long as that list is not changed.
    const auto usageOf = [&](const std::string& name) -> const SResourceUsage*
    {
        for (const SResourceReference& reference : scan.references)
            if (reference.name == name)
                return &reference.usage;
        return nullptr;
    };
    const SResourceUsage* key = usageOf("ho_key.png");
    const SResourceUsage* door = usageOf("room_door.png");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(key->sceneType, ESceneType::HO);
    EXPECT_EQ(key->sceneAtlasDownscale, 0.5f);
    EXPECT_EQ(door->sceneType, ESceneType::Location);
    // 1.0 is also the factor of a picture without a scene, so it is the scene type above that
    // shows the location was really found.
    EXPECT_EQ(door->sceneAtlasDownscale, 1.0f);

    CTextureInformationManager textures;
    textures.Scan(scan);
    EXPECT_EQ(textures.GetTextureDescriptor("ho_key.png")->sceneAtlasDownscale, 0.5f);
    EXPECT_EQ(textures.GetTextureDescriptor("room_door.png")->sceneAtlasDownscale, 1.0f);
}
} // namespace Tarvo::Test
