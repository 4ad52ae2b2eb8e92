// Resource information: records, the resources settings tree and manager, the
// texture lists, the used-texture list and the reports, over a small data
// folder made in the test's own temporary folder.
#include "core/FontRegistry.h"
#include "io/DurableWrite.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/buildsettings/AtlasInstances.h"
#include "resources/buildsettings/BuildSettingsFormats.h"
#include "resources/buildsettings/FontAtlasInstances.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourcesSettings.h"

#include "resources/PngFiles.h"
#include "resources/ResourcesCoreFixture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sys/wait.h>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
// The settings file is a scene document: its classes must be registered.
class SettingsClassesEnvironment : public testing::Environment
{
public:
    // GoogleTest runs this before the first test, so the tests below can build, save and load
    // settings trees without registering the classes themselves.
    void SetUp() override { RegisterBuildSettingsClassesOnce(); }
};
// The call runs during static initialisation, before the tests start. GoogleTest takes ownership
// of the environment, so it is made with new and not deleted here; the variable only gives the
// call a place at namespace scope.
[[maybe_unused]] testing::Environment* const g_settingsClasses =
    testing::AddGlobalTestEnvironment(new SettingsClassesEnvironment);

// A use by an object of a location of the standard game.
SResourceUsage LocationUse(const std::string& location, const std::string& object, uint32_t flags = 0)
{
    SResourceUsage usage;
    usage.hasProject = true;
    usage.hasNode = true;
    usage.nodeFullName = location;
    usage.nodeClass = "CProject_Location";
    usage.contentType = 0;
    usage.contentName = "Main";
    usage.hasObject = true;
    // "Demo.Room1" and "Door" join to "Demo.Room1.Door", the form in which the refresh test reads
    // the user back from GetUserNames.
    usage.objectFullName = location + "." + object;
    usage.objectClass = "CPanel";
    usage.sceneType = 0;
    usage.hasProperty = true;
    // Stays 0 for plain uses. Tests that pass kTextKeyFieldFlag make the referenced name count as
    // a text key.
    usage.propertyFieldFlags = flags;
    return usage;
}

// The fixture data: two used textures (one spelled with capitals), one unused
// texture, one sound, a scene file; the content also names a texture that
// does not exist.
struct DataFixture
{
    // Must stay declared before game: members are initialised in declaration order, and game's
    // initialiser reads dir.Path().
    TempDir dir;
    fs::path game = dir.Path() / "Game";

    DataFixture()
    {
        // Makes Game on the way to rooms, so the scene file can be written straight into Game
        // further down.
        fs::create_directories(game / "rooms");
        fs::create_directories(game / "sfx");
        WriteFile(game / "rooms" / "door.png", "door-pixels");
        // Capitals in both the stem and the extension: the record manager keeps this spelling in
        // its names, while the texture manager lists the same file as "lamp.png".
        WriteFile(game / "rooms" / "Lamp.PNG", "lamp-pixels");
        WriteFile(game / "rooms" / "old.png", "old-pixels");
        WriteFile(game / "sfx" / "click.ogg", "click-samples");
        WriteFile(game / "room1.kelmbin", "scene");
        // Lies beside Game, not inside it, so it is not part of the data folder that Scan looks
        // at. The settings file is named after it.
        WriteFile(dir.Path() / "demo.kelmproject", "<project/>");
    }

    SResourceScan Scan() const
    {
        SResourceScan scan;
        // One view serves twice: its names fill mappedNames, and the view itself goes into the
        // scan, which then shares ownership and can outlive this function.
        auto view = std::make_shared<CDataFolderView>(game.string());
        scan.mappedNames = view->GetNames();
        scan.files = view;
        // References use bare file names, without "rooms/" or "sfx/". window.png has no file and
        // old.png has no reference, which gives the missing and the unused case; the other three
        // names have both.
        scan.references = {
            {"door.png", LocationUse("Demo.Room1", "Door")},
            {"Lamp.PNG", LocationUse("Demo.Room1", "Lamp")},
            {"window.png", LocationUse("Demo.Room1", "Window")},
            {"click.ogg", LocationUse("Demo.Room1", "Button")},
        };
        return scan;
    }

    std::string ProjectFile() const { return (dir.Path() / "demo.kelmproject").string(); }
    // Same folder and stem as the project file, with the extension exchanged. The managers derive
    // this name themselves from SetProjectFileName, so both must agree or the tests would look at
    // the wrong file.
    std::string SettingsFile() const { return (dir.Path() / "demo.kelmresources").string(); }
};

std::string StatePath(const CResourceInfo& record)
{
    const auto object = record.GetSettingsObject();
    return object ? object->GetPath() : "<none>";
}
} // namespace

// ---- A refresh over the fixture: groups, missing-texture lines, sounds report

TEST(ResourceRefresh, GroupsMissingLinesAndUsedSoundsReportOfAFixtureFolder)
{
    DataFixture data;
    // One scan feeds the record manager and the texture manager alike, so their results can be
    // compared over the same data.
    const SResourceScan scan = data.Scan();

    CNewResourceInformationManager records;
    // Set before Refresh: the settings tree belongs to the project file, and Refresh hangs the
    // records' objects into that tree.
    records.SetProjectFileName(data.ProjectFile());
    records.Refresh(scan);

    struct Expected
    {
        const char* name;
        int kind;
        int state;
        // The full path in the settings tree: root, folder of the kind, folder of the state, then
        // the name as the record spells it.
        const char* settingsPath;
    };
    const Expected expected[] = {
        {"door.png", kResourceKindTexture, kResourceUsed, "resources/textures/used/door.png"},
        {"Lamp.PNG", kResourceKindTexture, kResourceUsed, "resources/textures/used/Lamp.PNG"},
        {"old.png", kResourceKindTexture, kResourceUnused, "resources/textures/unused/old.png"},
        {"window.png", kResourceKindTexture, kResourceMissing, "resources/textures/missing/window.png"},
        {"click.ogg", kResourceKindSound, kResourceUsed, "resources/sounds/used/click.ogg"},
    };
    for (const auto& row : expected)
    {
        SCOPED_TRACE(row.name);
        const auto record = records.FindResourceInfo(row.name);
        // ASSERT and not EXPECT, because the next lines follow the pointer.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetKind(), row.kind);
        EXPECT_EQ(record->GetState(), row.state);
        EXPECT_EQ(StatePath(*record), row.settingsPath);
    }
    // The scene file is no resource of any kind.
    EXPECT_EQ(records.FindResourceInfo("room1.kelmbin"), nullptr);
    // Four referenced names plus the unreferenced old.png make five; the scene file adds nothing.
    EXPECT_EQ(records.GetResourceMap().size(), 5u);
    EXPECT_EQ(records.FindResourceInfo("door.png")->GetUserNames(), std::vector<std::string>{"Demo.Room1.Door"});
    // The reference said only "door.png", yet the path leads into rooms: the data view maps the
    // bare name to the file's place.
    EXPECT_EQ(records.FindResourceInfo("door.png")->GetPath(), (data.game / "rooms" / "door.png").string());

    CTextureInformationManager textures;
    // False is the expected answer here and does not mean that the scan broke off: the three lists
    // checked next are filled all the same.
    EXPECT_FALSE(textures.Scan(scan)); // a texture is missing
    // The keys are lower case, unlike the records' names above: Lamp.PNG stands under "lamp.png".
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()), (std::vector<std::string>{"door.png", "lamp.png"}));
    EXPECT_EQ(TextureKeys(textures.GetUnusedTextures()), (std::vector<std::string>{"old.png"}));
    EXPECT_EQ(TextureKeys(textures.GetMissingTextures()), (std::vector<std::string>{"window.png"}));
    EXPECT_EQ(textures.GetReportLines(), (std::vector<std::string>{"Missing texture: \"window.png\"!"}));
    // The query's letter case does not matter: "LAMP.png" finds the key "lamp.png".
    EXPECT_EQ(textures.GetTextureState("LAMP.png"), kResourceUsed);
    EXPECT_EQ(textures.GetTextureState("old.png"), kResourceUnused);
    EXPECT_EQ(textures.GetTextureState("window.png"), kResourceMissing);
    // A name in none of the lists reads as missing too, so this state alone does not tell a
    // referenced texture without a file from a name nobody uses.
    EXPECT_EQ(textures.GetTextureState("never.png"), kResourceMissing);

    // Not created here. That the reports can be read back from it shows that SaveUsedTextures
    // makes the folder itself.
    const fs::path dumps = data.dir.Path() / "dumps";
    // Receives the used-texture list, which this test does not look at; the HTML report checked
    // next is written to the folder by the same call.
    auto list = std::make_shared<CMemoryStreamWriter>();
    textures.SaveUsedTextures(list, dumps.string());
    // The sections come in the order missing, unused, used, and the names appear in their
    // lower-case key form.
    EXPECT_EQ(ReadText(dumps / "texturesDump.html"),
              "<h3>Texture raport</h3></br><br><h4>Missing textures</h4><ul><li>window.png</li>"
              "</ul><h4 color=\"darkorange\">Unused textures</h4><ul><li>old.png</li>"
              "</ul><h4 color=\"green\">Used textures</h4><ul><li>door.png</li><li>lamp.png</li></ul>");

    CResourceInformationManager listed;
    // Works from the records gathered above, so Refresh has to come first. Besides writing the
    // report it leaves click.ogg as used in its own state table, which the last check reads.
    ASSERT_TRUE(listed.GatherSoundsAndVoices(records, dumps.string()));
    EXPECT_EQ(ReadText(dumps / "usedSoundsAndMusic.html"), "<h3>Used sounds and music</h3>click.ogg</br>");
    EXPECT_EQ(listed.GetResourceState("click.ogg"), kResourceUsed);
}

// ---- The settings file: authors' options survive refreshes

TEST(ResourceRefresh, AnEditedAtlasCategorySurvivesTheNextRefreshWhateverTheLetterCase)
{
    DataFixture data;
    {
        // The scope ends this manager before the file is edited, so nothing kept in memory can
        // carry the edits on; later rounds have to get them from the disk.
        CNewResourceInformationManager records;
        records.SetProjectFileName(data.ProjectFile());
        records.Refresh(data.Scan());
        records.SaveResourcesSettingsHierarchy();
    }
    ASSERT_TRUE(fs::exists(data.SettingsFile()));

    // An author edits two textures' atlas category (one spelled with capitals).
    {
        CResourcesSettings settings;
        ASSERT_TRUE(settings.Load(data.SettingsFile()));
        const auto used = settings.GetRoot()->FindChildByName("textures")->FindChildByName("used");
        ASSERT_NE(used, nullptr);
        // Looked up in the record's spelling, not in lower case. On failure the whole tree is
        // printed, since a missing child alone would not show where the object went.
        ASSERT_NE(used->FindChildByName("Lamp.PNG"), nullptr) << settings.ToXml();
        // -1 is the answer for an absent option, so reading 0 shows that the option was really
        // written with its default.
        EXPECT_EQ(used->FindChildByName("Lamp.PNG")->GetInt("Atlas category", -1), 0);
        // The two textures get different values, 2 and 3, so options handed to the wrong texture
        // would show.
        used->FindChildByName("Lamp.PNG")->SetInt("Atlas category", 2);
        used->FindChildByName("door.png")->SetInt("Atlas category", 3);
        ASSERT_TRUE(settings.Save(data.SettingsFile()));
    }

    // A new manager (a new session) refreshes and saves again, twice.
    for (int round = 0; round < 2; ++round)
    {
        // Round 0 shows that the edits are read from the file; round 1 shows that round 0's own
        // save wrote them back unchanged.
        SCOPED_TRACE(round);
        CNewResourceInformationManager records;
        records.SetProjectFileName(data.ProjectFile());
        records.Refresh(data.Scan());
        // The cast gives null both for an absent record and for one of another kind, so the
        // ASSERTs below cover both cases.
        const auto lamp = std::dynamic_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo("Lamp.PNG"));
        const auto door = std::dynamic_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo("door.png"));
        ASSERT_NE(lamp, nullptr);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(lamp->GetAtlasCategory(), 2);
        EXPECT_EQ(door->GetAtlasCategory(), 3);
        records.SaveResourcesSettingsHierarchy();

        // A separate tree loads the file again, so the checks below see what reached the disk and
        // not what the manager holds in memory.
        CResourcesSettings saved;
        ASSERT_TRUE(saved.Load(data.SettingsFile()));
        const auto used = saved.GetRoot()->FindChildByName("textures")->FindChildByName("used");
        ASSERT_NE(used, nullptr);
        ASSERT_NE(used->FindChildByName("Lamp.PNG"), nullptr) << saved.ToXml();
        EXPECT_EQ(used->FindChildByName("Lamp.PNG")->GetInt("Atlas category", -1), 2);
        EXPECT_EQ(used->FindChildByName("door.png")->GetInt("Atlas category", -1), 3);
    }
}

TEST(ResourceRefresh, SettingsObjectsMatchIgnoringCaseAndOnlyUnmatchedLeavesGo)
{
    DataFixture data;
    // A stored tree: the textures folder of the wrong class, a texture object
    // spelled otherwise than the record, an orphan leaf and an orphan folder.
    CResourcesSettings stored;
    // This tree stands for a file left by an earlier session. It must be saved before the manager
    // is made ready, because the manager reads it from disk.
    auto root = stored.CreateRoot("resources", "CProject_ResourcesRoot");
    // The plain folder class where CProject_TextureResources is expected. Refresh has to correct
    // the class without losing the children below.
    auto textures = root->CreateChild("textures", "CProject_Resources");
    auto unused = textures->CreateChild("unused", "CProject_TextureResources");
    // Wrong in two ways for the fixture: door.png is used, not unused, and is spelled in lower
    // case. The object has to be moved and renamed, not replaced by a new one.
    auto door = unused->CreateChild("DOOR.png", "CProject_TextureResource");
    // Marks the object: the record can read true later only if the options of this very object
    // were carried over.
    door->SetBool("Exclude from atlas", true);
    // No file and no reference has this name, so no record can claim the object and it has to go.
    unused->CreateChild("gone.png", "CProject_TextureResource");
    auto keep = root->CreateChild("notes", "CProject_Resources");
    // A chain of notes, sub and x, in which only x is a leaf when the refresh starts.
    keep->CreateChild("sub", "CProject_Resources")->CreateChild("x", "CProject_Resources");
    ASSERT_TRUE(stored.Save(data.SettingsFile()));

    CNewResourceInformationManager records;
    records.SetProjectFileName(data.ProjectFile());
    records.Refresh(data.Scan());
    const auto record = std::dynamic_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo("door.png"));
    ASSERT_NE(record, nullptr);
    // The stored "DOOR.png" was matched to the record "door.png", and its option reached the
    // record.
    EXPECT_TRUE(record->IsExcludedFromAtlas());
    // Moved to the folder of its state and renamed as the record is named.
    EXPECT_EQ(StatePath(*record), "resources/textures/used/door.png");
    EXPECT_EQ(record->GetSettingsObject()->GetName(), "door.png");

    auto settings = records.GetResourcesSettings();
    ASSERT_NE(settings, nullptr);
    // The folder was found by its name and given the right class in spite of the stored one.
    EXPECT_EQ(settings->GetRoot()->FindChildByName("textures")->GetClassName(), "CProject_TextureResources");
    const auto stillUnused = settings->GetRoot()->FindChildByName("textures")->FindChildByName("unused");
    // The folder itself stays although its last two objects have left it: one moved to "used", one
    // removed.
    ASSERT_NE(stillUnused, nullptr);
    EXPECT_EQ(stillUnused->FindChildByName("gone.png"), nullptr);
    // The folder's leaf "x" had no record and went; "sub" became a leaf only then.
    const auto notes = settings->GetRoot()->FindChildByName("notes");
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(notes->FindChildByName("sub"), nullptr);
    EXPECT_FALSE(notes->FindChildByName("sub")->HasChildren());
}

TEST(ResourceRefresh, SettingsFileNameComesFromTheProjectAndShortNamesAreRefused)
{
    TempDir dir;
    {
        LogCapture log;
        CNewResourceInformationManager records;
        // A name that is refused: no settings tree exists afterwards, and the log says why.
        records.SetProjectFileName("a.kelm");
        EXPECT_EQ(records.GetResourcesSettings(), nullptr);
        // LineIndex gives the position of a matching log line, so a result of 0 or more means that
        // the line is there.
        EXPECT_GE(LineIndex(log, "STARTUP_PROJECT not set"), 0);
    }
    CNewResourceInformationManager records;
    records.SetProjectFileName((dir.Path() / "x.kelmproject").string());
    // Asking for the tree is enough to create the default one and write it: the file is loaded
    // below although nothing here called a save.
    ASSERT_NE(records.GetResourcesSettings(), nullptr);
    EXPECT_EQ(records.GetSettingsName(), (dir.Path() / "x.kelmresources").string());
    CResourcesSettings written;
    ASSERT_TRUE(written.Load(records.GetSettingsName()));
    std::vector<std::string> paths;
    for (const auto& object : written.GetAllObjects())
        paths.push_back(object->GetPath() + ":" + object->GetClassName());
    // The default tree has folders for textures only. The "sounds" folder that the first refresh
    // test sees comes from the refresh. A parent is listed before its children.
    EXPECT_EQ(paths, (std::vector<std::string>{"resources:CProject_ResourcesRoot",
                                               "resources/textures:CProject_TextureResources",
                                               "resources/textures/missing:CProject_TextureResources",
                                               "resources/textures/used:CProject_TextureResources",
                                               "resources/textures/unused:CProject_TextureResources"}));
}

TEST(ResourceRefresh, AnUnreadableSettingsFileIsNeitherReplacedNorOverwritten)
{
    DataFixture data;
    // Two roots side by side: well-formed markup, but no valid settings tree, which must have a
    // single root.
    WriteFile(data.SettingsFile(), "<ResourcesSettings><OBJECT NAME=\"a\" CLASSNAME=\"CProject_ResourcesRoot\"/>"
                                   "<OBJECT NAME=\"b\" CLASSNAME=\"CProject_ResourcesRoot\"/></ResourcesSettings>");
    // Taken before the manager touches the file, to compare byte for byte at the end.
    const std::string before = ReadFile(data.SettingsFile());
    LogCapture log;
    CNewResourceInformationManager records;
    records.SetProjectFileName(data.ProjectFile());
    records.Refresh(data.Scan());
    // An explicit save after the failed load must write nothing, or the author's file would be
    // replaced by a default tree.
    records.SaveResourcesSettingsHierarchy();
    EXPECT_EQ(ReadFile(data.SettingsFile()), before);
    EXPECT_GE(LineIndex(log, "2 resources roots"), 0);
    // The record itself exists, so the refresh still works without settings; only the link to a
    // settings object is absent.
    EXPECT_EQ(records.FindResourceInfo("door.png")->GetSettingsObject(), nullptr);
}

// ---- The used-texture list, the resource state and the package tool

#if defined(TARVO_PACKAGE_TOOL)
namespace
{
// Runs the package tool in the folder; its exit status and output.
int RunPackageTool(const fs::path& folder, const std::string& arguments, std::string& output)
{
    // Each run writes its output over that of the run before, so the text read back belongs to the
    // latest run.
    const fs::path out = folder / "tool.txt";
    // The cd happens in the shell that std::system starts, so the test's own working directory
    // stays as it is. Paths are quoted so that spaces survive, while the arguments are left bare
    // for the shell to split. Both output streams go to the same file.
    const std::string command =
        "cd '" + folder.string() + "' && '" + TARVO_PACKAGE_TOOL + "' " + arguments + " > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // Read whatever the status is, because callers print the output when a run fails.
    output = ReadText(out.string());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A shell that
    // did not exit normally gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The entry names of a package (options: the format's, before the listing).
std::set<std::string> PackageEntries(const fs::path& folder, const std::string& options, const std::string& package)
{
    std::string listing;
    std::set<std::string> names;
    // A listing that fails gives an empty set, which then shows up as a difference from the names
    // a test expects.
    if (RunPackageTool(folder, options + " --list " + package, listing) != 0)
        return names;
    size_t start = 0;
    while (start < listing.size())
    {
        size_t end = listing.find('\n', start);
        // The last line may lack its newline; it then ends with the text.
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(start, end - start);
        // The entry name is what follows the last space of a line, so a line ending in " door.png"
        // gives "door.png". This needs entry names without spaces, as the tests here use. Lines
        // without a space are skipped.
        const size_t last = line.rfind(' ');
        if (last != std::string::npos)
            names.insert(line.substr(last + 1));
        // Steps over the newline. After a last line without one, start is one past the size and
        // the loop ends.
        start = end + 1;
    }
    return names;
}
} // namespace
#endif

TEST(UsedTextureList, ReadBackGivesTheStatesThePackageToolPacksBy)
{
    DataFixture data;
    CTextureInformationManager textures;
    // The result is ignored on purpose: with window.png missing it is false, as the first refresh
    // test checks.
    textures.Scan(data.Scan());
    const fs::path dump = data.dir.Path() / "usedtextures.dump";
    {
        auto writer = std::make_shared<CDurableFileWriter>(dump.string());
        ASSERT_TRUE(writer->Open());
        textures.SaveUsedTextures(writer, (data.dir.Path() / "dumps").string());
        // Closed, with the result checked, before the list is read back below.
        ASSERT_TRUE(writer->Close());
    }

    CResourceInformationManager listed;
    // The first argument is a settings file, the second the dump. The dump exists here and
    // decides; the settings file is the fallback for a dump that does not exist, tested further
    // down.
    listed.LoadUsedTextures(std::string(), dump.string());
    EXPECT_EQ(listed.GetResourceState("door.png"), 0);
    EXPECT_EQ(listed.GetResourceState("lamp.png"), 0);
    // A list can only say listed or not: the unused old.png, the missing window.png and the sound
    // click.ogg all give the same state, 2.
    EXPECT_EQ(listed.GetResourceState("old.png"), 2);
    EXPECT_EQ(listed.GetResourceState("window.png"), 2);
    EXPECT_EQ(listed.GetResourceState("click.ogg"), 2);
    EXPECT_EQ(listed.GetResourceState("Door.png"), 2); // exact names only

    // The texture manager reads the same list back into its used list.
    CTextureInformationManager reread;
    // This manager has made no scan, so its only source is the list. old.png is therefore in none
    // of its lists and reads as missing, not as unused.
    reread.LoadUsedTextures(dump.string());
    EXPECT_EQ(reread.GetTextureState("door.png"), kResourceUsed);
    EXPECT_EQ(reread.GetTextureState("old.png"), kResourceMissing);
    // A name that both the missing and the used list hold reads as missing.
    const fs::path named = data.dir.Path() / "named.dump";
    // A list written by hand, naming a texture that the scan above found to be missing.
    WriteFile(named, "<used_textures><texture name=\"window.png\"/></used_textures>");
    // Loading adds to the lists that Scan filled and does not replace them, so window.png now
    // stands in both.
    textures.LoadUsedTextures(named.string());
    // These two ASSERTs fix the starting point. Unless the name is in both lists, the check after
    // them would say nothing about which list is asked first.
    ASSERT_EQ(textures.GetUsedTextures().count("window.png"), 1u);
    ASSERT_EQ(textures.GetMissingTextures().count("window.png"), 1u);
    EXPECT_EQ(textures.GetTextureState("Window.PNG"), kResourceMissing);

#if defined(TARVO_PACKAGE_TOOL)
    auto packedNames = [&](const std::string& options)
    {
        // The old package goes first, so a run that writes none cannot pass by listing an earlier
        // one.
        fs::remove(data.dir.Path() / "Game.kls");
        std::string output;
        // EXPECT and not ASSERT: a lambda that returns a value cannot hold the bare return of an
        // ASSERT.
        EXPECT_EQ(RunPackageTool(data.dir.Path(), "--quiet " + options + " Game", output), 0) << output;
        return PackageEntries(data.dir.Path(), "", "Game.kls");
    };
    // Without a list every picture counts as listed; with it only the used ones.
    EXPECT_EQ(packedNames(""), (std::set<std::string>{"door.png", "Lamp.PNG", "old.png", "click.ogg", "room1.kelmbin"}));
    // The list drops old.png and also the sound click.ogg, while the scene file is packed without
    // being listed. Lamp.PNG is packed although the list says "lamp.png", so here the letter case
    // of the file does not matter.
    EXPECT_EQ(packedNames("--used-list usedtextures.dump"),
              (std::set<std::string>{"door.png", "Lamp.PNG", "room1.kelmbin"}));
#endif
}

namespace
{
// Adds all four kinds of call into one number, which is enough to tell whether a manager still
// reaches its listener.
struct ProgressCounter : IResourceProgressListener
{
    void OnProgress(float) override { ++calls; }
    void OnFinish() override { ++calls; }
    void OnStart() override { ++calls; }
    void OnMessage(const std::string&) override { ++calls; }
    int calls = 0;
};
} // namespace

// A descriptor is taken from the missing list, else the used, else the unused
// one; the used descriptors are appended in key order; Clear leaves the
// manager as new: no lists, report lines, listeners or progress.
TEST(TextureLists, DescriptorsByListOrderAndClearLeavesNothing)
{
    DataFixture data;
    CTextureInformationManager textures;
    // Held here as well as handed to the manager, so the count can still be read after Clear has
    // dropped the manager's listeners.
    auto listener = std::make_shared<ProgressCounter>();
    textures.AddListener(listener);
    textures.Scan(data.Scan());
    const fs::path named = data.dir.Path() / "named.dump";
    WriteFile(named, "<used_textures><texture name=\"window.png\"/></used_textures>");
    // Puts window.png into the used list too, beside its entry in the missing list, so that the
    // order in which the lists are asked becomes visible.
    textures.LoadUsedTextures(named.string());
    ASSERT_EQ(textures.GetUsedTextures().count("window.png"), 1u);
    ASSERT_EQ(textures.GetMissingTextures().count("window.png"), 1u);

    // Pointers are compared, so this asks for the same descriptor object and not for one with
    // equal content.
    EXPECT_EQ(textures.GetTextureDescriptor("Window.PNG"), textures.GetMissingTextures().at("window.png"));
    // The used list holds a descriptor of its own for window.png; the missing one wins over it.
    EXPECT_NE(textures.GetTextureDescriptor("window.png"), textures.GetUsedTextures().at("window.png"));
    EXPECT_EQ(textures.GetTextureDescriptor("LAMP.png"), textures.GetUsedTextures().at("lamp.png"));
    EXPECT_EQ(textures.GetTextureDescriptor("old.png"), textures.GetUnusedTextures().at("old.png"));
    // An unknown name gives null here, while GetTextureState answers missing for it.
    EXPECT_EQ(textures.GetTextureDescriptor("never.png"), nullptr);

    // Starts with one null entry to show that the call appends and does not clear the caller's
    // vector.
    std::vector<std::shared_ptr<TextureDescriptor>> used = {nullptr};
    textures.GetUsedTextureDescriptors(used);
    // The null entry plus door, lamp and window: four.
    ASSERT_EQ(used.size(), 4u);
    EXPECT_EQ(used[0], nullptr) << "what the list held is kept";
    // Key order puts "door.png" before "lamp.png" and "window.png", although window.png was added
    // last, by the list.
    EXPECT_EQ(used[1], textures.GetUsedTextures().at("door.png"));
    EXPECT_EQ(used[2], textures.GetUsedTextures().at("lamp.png"));
    EXPECT_EQ(used[3], textures.GetUsedTextures().at("window.png"));

    // This and the next ASSERT make sure that there is something to clear; otherwise the checks
    // after Clear would hold for an untouched manager too.
    ASSERT_FALSE(textures.GetReportLines().empty());
    ASSERT_GT(textures.GetLastReportedPercent(), 0.0f);
    textures.Clear();
    EXPECT_TRUE(textures.GetAllTextures().empty());
    EXPECT_TRUE(textures.GetUsedTextures().empty());
    EXPECT_TRUE(textures.GetUnusedTextures().empty());
    EXPECT_TRUE(textures.GetMissingTextures().empty());
    EXPECT_TRUE(textures.GetReportLines().empty());
    EXPECT_EQ(textures.GetLastReportedPercent(), 0.0f);
    EXPECT_EQ(textures.GetProgress().GetPercent(), 0.0f);
    EXPECT_EQ(textures.GetTextureDescriptor("door.png"), nullptr);
    EXPECT_EQ(textures.GetTextureState("door.png"), kResourceMissing);
    // Counted after Clear, so calls made during Clear itself do not matter; only BeginProgress
    // could raise the number now.
    const int heard = listener->calls;
    textures.BeginProgress();
    EXPECT_EQ(listener->calls, heard) << "the listener went with Clear";
}

#if defined(TARVO_PACKAGE_TOOL)

TEST(PackageTool, AListedMovieDescriptionPacksTheMovieItChoosesForTheDevice)
{
    TempDir dir;
    const fs::path game = dir.Path() / "Game";
    fs::create_directories(game / "movies");
    // The description names one clip for general use and another for a single device. The package
    // should hold the description and just the clip that the device gets.
    WriteFile(game / "movies" / "intro.tarvomovie",
              "<movie source=\"intro.webm\"><override device=\"iphone4\" source=\"intro_small.webm\"/></movie>");
    WriteFile(game / "movies" / "intro.webm", "clip");
    WriteFile(game / "movies" / "intro_small.webm", "small clip");
    WriteFile(game / "movies" / "outro.webm", "unused clip");
    // The list names the description alone. The clips are not listed, so they can get into the
    // package only by way of the description.
    WriteFile(dir.Path() / "usedtextures.dump",
              "<used_textures><texture name=\"intro.tarvomovie\"/></used_textures>");
    struct Case
    {
        const char* options;
        std::set<std::string> packed;
    };
    // "windows" has no override, so it gets the same clip as a run without a device. With
    // "iphone4" the small clip takes the place of intro.webm and does not come in addition to it.
    // outro.webm, which nothing names, is in none of the sets.
    const Case cases[] = {
        {"", {"intro.tarvomovie", "intro.webm"}},
        {"--device windows", {"intro.tarvomovie", "intro.webm"}},
        {"--device iphone4", {"intro.tarvomovie", "intro_small.webm"}},
    };
    for (const Case& c : cases)
    {
        // Removed between the cases, so that no entries of the case before can be listed.
        fs::remove(dir.Path() / "Game.kls");
        std::string output;
        ASSERT_EQ(RunPackageTool(dir.Path(), std::string("--quiet ") + c.options + " --used-list usedtextures.dump Game",
                                 output),
                  0)
            << output;
        // The listing gets the same options as the packing run, since PackageEntries expects the
        // format's options before the listing.
        EXPECT_EQ(PackageEntries(dir.Path(), c.options, "Game.kls"), c.packed) << c.options;
    }
}

TEST(PackageTool, ARootThatIsALoopOfLinksIsRefusedWithAMessage)
{
    TempDir dir;
    // This link points to a name that does not exist yet, which a symbolic link may do. The next
    // one closes the ring: Loop1 leads to Loop2 and Loop2 back to Loop1.
    fs::create_directory_symlink(dir.Path() / "Loop2", dir.Path() / "Loop1");
    fs::create_directory_symlink(dir.Path() / "Loop1", dir.Path() / "Loop2");
    fs::create_directories(dir.Path() / "Game");
    WriteFile(dir.Path() / "Game" / "scene.kelmbin", "scene");
    // Both ways of running are tried, with "--all" and without it, and must refuse the loop alike.
    for (const char* options : {"--all", ""})
    {
        std::string output;
        // Loop1 comes first on the command line, so its refusal must not end the run before Game
        // is reached. The exit status is 1 even though Game is packed.
        EXPECT_EQ(RunPackageTool(dir.Path(), std::string(options) + " Loop1 Game", output), 1) << output;
        EXPECT_NE(output.find("Loop1: its links go round in a loop, no package written"), std::string::npos)
            << output;
        // The other folder is still packed.
        EXPECT_TRUE(fs::exists(dir.Path() / "Game.kls")) << output;
        EXPECT_FALSE(fs::exists(dir.Path() / "Loop1.kls"));
        // Removed so that the second round has to write its own package to pass the check above.
        fs::remove(dir.Path() / "Game.kls");
    }
}
#endif

TEST(UsedTextureList, WithoutADumpTheUsedFolderOfTheSettingsFileIsReadInLowerCase)
{
    TempDir dir;
    CResourcesSettings settings;
    // The default tree already has the "textures" folder with its "used" child, which the next
    // line relies on.
    settings.BuildDefault();
    const auto used = settings.GetRoot()->FindChildByName("textures")->FindChildByName("used");
    // Mixed case on purpose: the name must come out as "rooms_door.png".
    used->CreateChild("Rooms_Door.PNG", "CProject_TextureResource");
    used->CreateChild("intro.tarvomovie", "CProject_TextureResource");
    const std::string file = dir / "x.kelmresources";
    ASSERT_TRUE(settings.Save(file));

    CResourceInformationManager listed;
    // Set before the load, because the movie names are resolved while the list is read.
    listed.SetMovieResolver(
        [](const std::string& name, std::string& resolved)
        {
            // 10 is the length of "tarvomovie". "intro.tarvomovie" has 16 characters, so the first
            // 6, "intro.", stay and "webm" follows, giving "intro.webm".
            resolved = name.substr(0, name.size() - 10) + "webm";
            return true;
        });
    // No dump was written to this folder, so the names must come from the settings file.
    listed.LoadUsedTextures(file, dir / "usedtextures.dump");
    // The movie gives two names, the description and the clip that the resolver names for it, so
    // both count as used.
    EXPECT_EQ(listed.GetNames(), (std::set<std::string>{"intro.tarvomovie", "intro.webm", "rooms_door.png"}));
}

// ---- Font characters and the font package report

TEST(FontPackageReport, ListsExactlyTheDictionaryCharactersAndSkipsInvalidBytes)
{
    CFontResourceInfo font;
    font.SetName("title");
    font.AddText("GREETING");        // a dictionary key
    font.AddText("x\xFF" "y\xC3");   // no key: its own text, an invalid byte and a cut sequence
    font.AddText("z\xE6\x97");       // a three-byte sequence cut short at the end
    font.AddText("GREETING");        // once only
    SFontCharacterSource source;
    // Returning false means that the text is no key, and the font then takes the characters of the
    // text itself.
    source.lookupText = [](const std::string& key, std::string& text)
    {
        if (key != "GREETING")
            return false;
        // The literal is split before "e" because a hex escape takes in as many hex digits as
        // follow: without the split, the "e" would become part of the escape.
        text = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x98\x80 \xC0\xAF\xED\xA0\x80!"; // ü ß 日 😀, overlong '/', surrogate
        return true;
    };
    // Gathers from the texts added so far, so it has to come after the AddText calls.
    font.GatherCharacters(source);
    // Bytes that do not decode add nothing, neither a replacement character nor the '/' of the
    // overlong form. The space in the dictionary text counts as a character like the others.
    const std::set<int32_t> expected = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x65E5, 0x1F600, '!', 'x', 'y', 'z'};
    EXPECT_EQ(font.GetCharacterSet(), expected);
    EXPECT_FALSE(font.IsDynamic());

    // A dynamic description's own characters win over the texts.
    SFontCharacterSource dynamic;
    // found says that a description exists, dynamic that its own character set is to be used. With
    // both set, the text "xyz" added below has no effect.
    dynamic.found = true;
    dynamic.dynamic = true;
    dynamic.charset = {'A'};
    CFontResourceInfo other;
    other.AddText("xyz");
    other.GatherCharacters(dynamic);
    EXPECT_EQ(other.GetCharacterSet(), std::set<int32_t>{'A'});
    EXPECT_TRUE(other.IsDynamic());

    auto entry = std::make_shared<SFontDescriptorInfo>();
    entry->fontDefinitionsFile = "arial.ttf";
    entry->genSize = 24;
    // The gathered set goes into the report unchanged, so the loop at the end can compare the
    // report with the same expected set.
    entry->charset = font.GetCharacterSet();
    // Further font names served by this entry; the report shows them indented beneath its
    // characters.
    entry->virtualFonts = {"title_small"};
    auto instance = std::make_shared<SFontAtlasInstanceInfo>();
    instance->package = "Game_hd";
    instance->language = "de";
    instance->fonts = {entry};
    TempDir dir;
    ASSERT_TRUE(WriteFontPackageReport(dir / "fonts.html", {instance}));
    const std::string report = ReadText(dir.Path() / "fonts.html");
    EXPECT_NE(report.find("<h1>Package: Game_hd LANG: de </h1>\n<H3>Generated font families</H3>\n"
                          "Name: arial.ttf Size: 24 <br/>\nCharset: "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<br/>\n&nbsp&nbsp&nbsp&nbsp&nbsptitle_small<br/>\n<br/>\n"), std::string::npos) << report;

    // The references between "Charset: " and the line end are exactly the set.
    const size_t from = report.find("Charset: ") + 9;
    const size_t to = report.find("<br/>", from);
    std::set<int32_t> listed;
    std::vector<int32_t> order;
    size_t at = from;
    while (at < to)
    {
        // A reference looks like "&#65;". Anything else at this place ends the test at once, since
        // the steps below could not find their way through it.
        ASSERT_EQ(report.compare(at, 2, "&#"), 0) << report.substr(at, 10);
        const size_t semicolon = report.find(';', at);
        // For "&#65;" the semicolon lies 4 characters after at; skipping "&#" leaves 4 - 2 = 2
        // characters, "65", to convert.
        const int32_t codePoint = std::atoi(report.substr(at + 2, semicolon - at - 2).c_str());
        listed.insert(codePoint);
        order.push_back(codePoint);
        at = semicolon + 1;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The set above would hide a character written twice; comparing the number of references shows
    // that there are no duplicates.
    EXPECT_EQ(order.size(), expected.size());
}

TEST(FontPackageReport, AnEntryWithoutCharactersOrFontsAndADynamicEntry)
{
    // One writer takes all three reports in a row, so the final comparison also shows that nothing
    // extra is written between them.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    SFontDescriptorInfo entry;
    entry.fontDefinitionsFile = "arial.ttf";
    entry.genSize = 24;
    // Given out of order; the report lists 65 before 66.
    entry.charset = {66, 65};
    entry.WriteHtmlReport(writer);
    // The same entry again, now dynamic and without characters. The label changes to
    // "Charset(dynamic)", and the line is still written with nothing after it.
    entry.dynamic = true;
    entry.charset.clear();
    entry.WriteHtmlReport(writer);
    // An instance without fonts gives its headings and nothing more.
    SFontAtlasInstanceInfo empty;
    empty.package = "<p>";
    empty.language = "en";
    empty.WriteHtmlReport(writer);
    const auto& bytes = writer->GetBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "Name: arial.ttf Size: 24 <br/>\nCharset: &#65;&#66;<br/>\n<br/>\n"
              "Name: arial.ttf Size: 24 <br/>\nCharset(dynamic): <br/>\n<br/>\n"
              "<h1>Package: <p> LANG: en </h1>\n<H3>Generated font families</H3>\n");
}

TEST(Utf8Decoding, ChecksEverySequenceAndStopsAtTheEndOrAZeroByte)
{
    struct Case
    {
        // A std::string and not a C string, because one row holds a zero byte in its middle and
        // needs its length of 3 stated.
        std::string text;
        std::vector<int32_t> codePoints;
    };
    const Case cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xC3", {}},                         // cut at the end
        {"\xE2\x82", {}},                     // cut at the end
        {"\xE2\x82" "b", {'b'}},              // cut before an ASCII byte
        {"\x80\xBF" "c", {'c'}},              // stray continuation bytes
        {"\xC1\xBF", {}},                     // overlong two-byte form
        {"\xE0\x80\xAF", {}},                 // overlong three-byte form
        {"\xED\xA0\x80", {}},                 // a surrogate
        {"\xF4\x90\x80\x80", {}},             // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", {}},         // five-byte lead
        {std::string("d\0e", 3), {'d'}},      // stops at the first zero byte
        {"\xF0\x9F\x98\x80", {0x1F600}},
    };
    for (const auto& row : cases)
    {
        std::vector<int32_t> got;
        // The callback gets each decoded code point in turn. An empty expected list means that it
        // is not called at all, not even with a replacement character.
        DecodeUtf8Checked(row.text, [&got](int32_t c) { got.push_back(c); });
        // The texts are partly invalid UTF-8, so a failing case is named by its length and not by
        // its bytes.
        EXPECT_EQ(got, row.codePoints) << "case of " << row.text.size() << " bytes";
    }
}

// ---- Records

TEST(ResourceRecords, KindTestsInTheirOrder)
{
    // A use whose property is flagged as holding a text key. Together with the default use below
    // it shows where the use, and not the name alone, decides the kind.
    SResourceUsage textKey;
    textKey.hasProperty = true;
    textKey.propertyFieldFlags = kTextKeyFieldFlag;
    const SResourceUsage none;
    struct Case
    {
        const char* name;
        const SResourceUsage* usage;
        int kind; // -1: no record
    };
    // Rows to note: "HELLO" is a text key only with the flagged use and no resource otherwise, an
    // empty key gives no record, "a_alpha.webm" gives none although other ".webm" names are
    // movies, and the extension counts in capitals too ("a.PNG").
    const Case cases[] = {
        {"a.PNG", &none, kResourceKindTexture},
        {"a.jpeg", &none, kResourceKindTexture},
        {"a.dds", &none, kResourceKindTexture},
        {"a.snd", &textKey, kResourceKindSound}, // sounds are tested before text keys
        {"a.caf", &none, kResourceKindSound},
        {"HELLO", &textKey, kResourceKindLocalizedText},
        {"", &textKey, -1},
        {"a.ogv", &none, kResourceKindVideo},
        {"a.webm", &none, kResourceKindVideo},
        {"a_alpha.webm", &none, -1},
        {"a.tarvomovie", &none, kResourceKindVideo},
        {"a.bmp", &none, kResourceKindHitmap},
        {"a.kelmimage", &none, kResourceKindImageContainer},
        {"a.kelm_effect", &none, kResourceKindImageContainer},
        {"a.liptext", &none, kResourceKindLipText},
        {"a.lipchar", &none, kResourceKindLipCharacter},
        {"a.wma", &none, kResourceKindExtras},
        {"a.txt", &none, -1},
        {"HELLO", &none, -1},
    };
    for (const auto& row : cases)
    {
        const auto record = CreateResourceInfo(row.name, *row.usage);
        if (row.kind < 0)
            EXPECT_EQ(record, nullptr) << row.name;
        else
        {
            ASSERT_NE(record, nullptr) << row.name;
            EXPECT_EQ(record->GetKind(), row.kind) << row.name;
            EXPECT_EQ(record->GetName(), row.name);
        }
    }
    EXPECT_EQ(CreateResourceInfo("a.wma", none)->GetGroupName(), "exrtas");
}

TEST(ResourceRecords, StatesOfRecordsMadeWithAndWithoutAUse)
{
    CNewResourceInformationManager records;
    // A view of a folder that does not exist, so it finds none of the files asked for. The states
    // below therefore depend on the order and kind of the AddResource calls.
    CDataFolderView nothing("/nonexistent-folder-of-the-test");
    // A default use stands for a file that was met without anyone using it: the record starts as
    // unused.
    records.AddResource("a.png", SResourceUsage(), nothing);
    EXPECT_EQ(records.FindResourceInfo("a.png")->GetState(), kResourceUnused);
    // The first real use turns the unused record into a used one, although the view still finds no
    // file: the record from the call before counts as the file.
    records.AddResource("a.png", LocationUse("G.L1", "A"), nothing);
    EXPECT_EQ(records.FindResourceInfo("a.png")->GetState(), kResourceUsed);
    // This name comes with a use straight away, and the view has no such file, so the record is
    // missing.
    records.AddResource("b.png", LocationUse("G.L1", "B"), nothing);
    records.AddResource("b.png", LocationUse("G.L1", "B"), nothing);
    const auto b = records.FindResourceInfo("b.png");
    EXPECT_EQ(b->GetState(), kResourceMissing);
    // Adding the same use twice names the user twice, while the content type and the content name
    // are kept once.
    EXPECT_EQ(b->GetUserNames(), (std::vector<std::string>{"G.L1.B", "G.L1.B"}));
    EXPECT_EQ(b->GetContentTypes(), std::vector<int32_t>{0});
    EXPECT_EQ(b->GetContentNames(), std::vector<std::string>{"Main"});

    // A text key with a voice-over script records both; a key that cannot be
    // a file name is recorded in its file-name form.
    TempDir dir;
    WriteFile(dir.Path() / "HELLO.snd", "<snd/>");
    CDataFolderView files(dir.Path().string());
    SResourceUsage key = LocationUse("G.L1", "Label", kTextKeyFieldFlag);
    // One call, two records: the text key itself and, because the folder holds HELLO.snd, the
    // script.
    records.AddResource("HELLO", key, files);
    records.AddResource("a:b", key, files);
    ASSERT_NE(records.FindResourceInfo("HELLO"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("HELLO")->GetKind(), kResourceKindLocalizedText);
    ASSERT_NE(records.FindResourceInfo("HELLO.snd"), nullptr);
    // The script reached the manager through a text key and not through a sound reference, and is
    // expected in sound group 1.
    EXPECT_EQ(std::static_pointer_cast<CSoundResourceInfo>(records.FindResourceInfo("HELLO.snd"))->GetSoundGroup(), 1);
    EXPECT_EQ(records.FindResourceInfo("a:b"), nullptr);
    // "a:b" can be found only as "a_b"; code that looks up a text key's record has to use the
    // file-name form.
    EXPECT_NE(records.FindResourceInfo("a_b"), nullptr);

    // Fonts: lower-cased names, "empty_font_name" for none, texts once each.
    records.AddFontText("Title", "Hi", key);
    records.AddFontText("TITLE", "Hi", key);
    records.AddFontText("", "x", key);
    const auto title = std::dynamic_pointer_cast<CFontResourceInfo>(records.FindResourceInfo("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTexts(), std::set<std::string>{"Hi"});
    EXPECT_TRUE(title->IsLocalized());
    EXPECT_NE(records.FindResourceInfo("empty_font_name"), nullptr);
}

TEST(ResourceRecords, AtlasGroupNames)
{
    // Builds a fresh record for each check, so uses and flags of one case cannot reach the next.
    auto texture = [](int category, const std::vector<SResourceUsage>& uses, bool forceCommon = false)
    {
        CTextureResourceInfo record;
        record.SetAtlasCategory(category);
        record.SetForceCommonGroup(forceCommon);
        for (const auto& use : uses)
            record.AddUsage(use);
        // Works the name out from the category, the flag and the uses set above, so it has to come
        // last.
        record.PrepareAtlasGroupName();
        return record.GetAtlasGroupName();
    };
    SResourceUsage hud = LocationUse("HUD", "Bar");
    hud.nodeClass = "CProject_HUD";
    SResourceUsage bonus = LocationUse("A.B1", "X");
    bonus.contentType = 1;
    // A zoom beneath the location A.L1. Whether it is grouped by its own name or by its parent's
    // depends on the nodeUsesOwnResGroup flag, set in the copy below.
    SResourceUsage zoom = LocationUse("A.L1.Zoom", "Z");
    zoom.nodeClass = "CProject_Zoom";
    zoom.nodeParentIsHierarchy = true;
    zoom.nodeParentFullName = "A.L1";
    SResourceUsage ownZoom = zoom;
    ownZoom.nodeUsesOwnResGroup = true;
    // The class is that of a location; only the name has "HUD" in it.
    SResourceUsage hudGroup = LocationUse("X.HUD1", "Y");
    SResourceUsage hudGroupBonus = hudGroup;
    hudGroupBonus.contentType = 1;

    // The number in front is the atlas category. The owners A.L1 and A.L2 differ in their last
    // part, so the shared name is "A" and not "A.L".
    EXPECT_EQ(texture(1, {LocationUse("A.L1", "P"), LocationUse("A.L2", "P")}), "1_shared_A");
    // A location and the HUD together have no name part in common and get the group "game_se".
    EXPECT_EQ(texture(0, {LocationUse("A.L1", "P"), hud}), "0_game_se");
    // A single owner gives its own full name as the group, here also for content type 1.
    EXPECT_EQ(texture(0, {bonus}), "0_A.B1");
    // The same owner used in content types 0 and 1 gives "hud"; in the next check the forced
    // common group wins over that.
    EXPECT_EQ(texture(2, {hudGroup, hudGroupBonus}), "2_hud");
    EXPECT_EQ(texture(2, {hudGroup, hudGroupBonus}, true), "2_common");
    // The zoom A.L1.Zoom takes its parent's name. With a group of its own, checked next, it keeps
    // its full name.
    EXPECT_EQ(texture(0, {zoom}), "0_A.L1");
    EXPECT_EQ(texture(0, {ownZoom}), "0_A.L1.Zoom");
    // One use that names no node gives "common", while a record with no use at all gives
    // "unknowngroup" and a line in the log.
    EXPECT_EQ(texture(0, {SResourceUsage()}), "0_common");
    {
        LogCapture log;
        EXPECT_EQ(texture(3, {}), "3_unknowngroup");
        EXPECT_GE(LineIndex(log, "What group?"), 0);
    }
    CTextureResourceInfo record;
    record.AddUsage(LocationUse("L.Zoom12", "A"));
    record.AddUsage(LocationUse("L.Zoom1.x", "A"));
    // "L.Zoom12" begins with "L.Zoom1": characters only, dots not regarded.
    EXPECT_EQ(record.GetSharedGroupName("none"), "shared_L.Zoom1");
}

TEST(ResourceRecords, SceneTypeChoiceAndTextureSettings)
{
    CTextureResourceInfo record;
    SResourceUsage a = LocationUse("A.L1", "P");
    a.sceneType = 1;
    SResourceUsage b = LocationUse("A.L2", "P");
    b.sceneType = 0;
    record.AddUsage(a);
    record.AddUsage(b);
    // Both types occur among the uses, so the order of the list decides: 0 stands first and is
    // taken, although the use with type 1 was added first.
    record.ChooseSceneType({0, 1});
    EXPECT_EQ(record.GetSceneType(), 0);
    // 5 matches no use. The result is 1, the type of the use added first, and not the 0 chosen
    // just before.
    record.ChooseSceneType({5});
    EXPECT_EQ(record.GetSceneType(), 1);

    record.SetName("a.png");
    record.SetAtlasCategory(2);
    // Called after the category is set, because the category becomes the front of the group name:
    // "2_shared_A" from the uses A.L1 and A.L2.
    record.PrepareAtlasGroupName();
    const auto atlas = record.MakeAtlasTextureInfo();
    EXPECT_EQ(atlas->name, "a.png");
    EXPECT_EQ(atlas->sceneType, 1);
    EXPECT_EQ(atlas->atlasCategory, 2);
    EXPECT_EQ(atlas->atlasGroupName, "2_shared_A");

    auto object = std::make_shared<CResourceSettingsObject>("a.png", "CProject_TextureResource");
    // The option holds the downscale code: 1 is the factor 2, 6 the factor 1/8,
    // an unknown code the factor 1.
    for (const auto& [code, scale] : std::vector<std::pair<int, float>>{{1, 0.5f}, {6, 8.0f}, {0, 1.0f}, {9, 1.0f}})
    {
        // The same object is changed and read again each time. The scale is the inverse of the
        // factor: a factor of 2 gives 0.5, a factor of 1/8 gives 8.
        object->SetInt("Atlas downscale factor", code);
        record.SynchronizeWithSettingsObject(object);
        EXPECT_EQ(record.GetScale(), scale) << code;
    }
    LogCapture log;
    // Giving a record an object of the wrong class to fill in is logged. Only reading from such an
    // object, tested below, passes in silence.
    record.InitializeSettingsObject(std::make_shared<CResourceSettingsObject>("a.png", "CProject_Resource"));
    EXPECT_GE(LineIndex(log, "different type than CProject_TextureResource"), 0);
    // An object of another class is kept as the record's object, but nothing
    // is read from it, and nothing is logged.
    LogCapture quiet;
    const auto other = std::make_shared<CResourceSettingsObject>("a.png", "CProject_Resource");
    // Three values that differ from what the record holds, so any of them being read would change
    // one of the checks below.
    other->SetInt("Atlas category", 3);
    other->SetBool("Exclude from atlas", true);
    other->SetInt("Atlas downscale factor", 1);
    record.SynchronizeWithSettingsObject(other);
    EXPECT_EQ(record.GetSettingsObject(), other);
    // Still the 2 set earlier on the record, not the 3 stored in the object.
    EXPECT_EQ(record.GetAtlasCategory(), 2);
    EXPECT_FALSE(record.IsExcludedFromAtlas());
    EXPECT_EQ(record.GetScale(), 1.0f);
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST(ResourceRecords, FileNameFormsOfTextKeys)
{
    // Long keys are cut to 150 characters.
    EXPECT_EQ(CLocalizedTextResourceInfo::MakeFileNameForm(std::string(200, 'k')), std::string(150, 'k'));
    EXPECT_EQ(CLocalizedTextResourceInfo::MakeFileNameForm("a:b"), "a_b");
    EXPECT_EQ(CLocalizedTextResourceInfo::MakeFileNameForm("abcdefghij"), "");
    // The two bytes of the accented letter are dropped and the slash becomes an underscore, which
    // leaves "_x".
    EXPECT_EQ(CLocalizedTextResourceInfo::MakeFileNameForm("\xC3\xA9/x"), "_x");
}

TEST(TextureNaming, OwnerGroupsAndZoomOwners)
{
    // The class decides the form of the group name: the HUD and the in-game menu share "hud"
    // whatever their names are, a cut scene gets a prefix before its full name, and the strategy
    // guide uses its full name as it stands.
    EXPECT_EQ(CTextureInformationManager::GetOwnerGroupName("CProject_HUD", "G.HUD"), "hud");
    EXPECT_EQ(CTextureInformationManager::GetOwnerGroupName("CProject_InGameMenu", "G.Menu"), "hud");
    EXPECT_EQ(CTextureInformationManager::GetOwnerGroupName("CProject_CutScene", "G.Intro"), "cutscene.G.Intro");
    EXPECT_EQ(CTextureInformationManager::GetOwnerGroupName("CProject_StrategyGuide", "G.Guide"), "G.Guide");
    // The arguments are class, name, full name and the parent's full name. A zoom named "ZoomPoE"
    // keeps its own full name, while one named "Zoom" is counted to its parent in the next check.
    EXPECT_EQ(CTextureInformationManager::GetZoomOwnerName("CProject_Zoom", "ZoomPoE", "G.L1.ZoomPoE", "G.L1"),
              "G.L1.ZoomPoE");
    EXPECT_EQ(CTextureInformationManager::GetZoomOwnerName("CProject_Zoom", "Zoom", "G.L1.Zoom", "G.L1"), "G.L1");
    // Without a parent there is nothing to count the zoom to, so its own full name is used.
    EXPECT_EQ(CTextureInformationManager::GetZoomOwnerName("CProject_Zoom", "Zoom", "Zoom", ""), "Zoom");
}

TEST(TextureFolders, FolderStatesAndTheFreshFolderSet)
{
    CTextureInformationManager textures;
    CResourcesSettings settings;
    // The bare root without a "textures" folder, and a manager that has scanned nothing: whatever
    // is found below was made by the synchronisation.
    settings.CreateRoot("resources", "CProject_ResourcesRoot");
    textures.SynchronizeTextureHierarchies(settings);
    const auto folder = settings.GetRoot()->FindChildByName("textures");
    ASSERT_NE(folder, nullptr);
    // The folders for the used, unused and missing states. They are empty, because there are no
    // textures to fill them.
    ASSERT_EQ(folder->GetChildren().size(), 3u);
    for (const auto& child : folder->GetChildren())
        EXPECT_FALSE(child->HasChildren()) << child->GetName();

    auto unused = folder->FindChildByName("unused");
    auto direct = unused->CreateChild("a.png", "CProject_TextureResource");
    // Also below "unused", but with a folder in between.
    auto nested = unused->CreateChild("sub", "CProject_TextureResources")->CreateChild("b.png", "CProject_TextureResource");
    // Only the folder directly above the object is looked at: "unused" gives the unused state,
    // while "sub" names no state, so the nested object reads as missing.
    EXPECT_EQ(CTextureInformationManager::GetFolderState(direct), kResourceUnused);
    EXPECT_EQ(CTextureInformationManager::GetFolderState(nested), kResourceMissing);
}

// A stored category may hold any int: the descriptor's category (the option
// plus 1) holds at the int maximum instead of wrapping.
TEST(TextureFolders, TheLargestStoredAtlasCategoryStaysTheLargest)
{
    DataFixture data;
    CTextureInformationManager textures;
    // The scan has to come first: it makes the descriptors that the synchronisation then fills
    // from the settings objects.
    textures.Scan(data.Scan());
    CResourcesSettings settings;
    settings.BuildDefault();
    auto door = settings.GetRoot()
                    ->FindChildByName("textures")
                    ->FindChildByName("unused")
                    ->CreateChild("Door.png", "CProject_TextureResource");
    // 2147483647, for which adding 1 would overflow a signed 32-bit int.
    door->SetInt("Atlas category", std::numeric_limits<int32_t>::max());
    textures.SynchronizeTextureHierarchies(settings);
    // The object is spelled "Door.png" and the descriptor's key is "door.png"; the two are matched
    // without regard to letter case.
    const auto descriptor = textures.GetTextureDescriptor("door.png");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->atlasCategory, std::numeric_limits<int32_t>::max());
}

TEST(TextureFolders, AuthorsOptionsReachTheDescriptorsAndObjectsFollowTheirState)
{
    DataFixture data;
    CTextureInformationManager textures;
    textures.Scan(data.Scan());
    // door.png's object lies in "unused" with options; lamp.png has none yet.
    CResourcesSettings settings;
    settings.BuildDefault();
    auto door = settings.GetRoot()->FindChildByName("textures")->FindChildByName("unused")->CreateChild(
        "Door.png", "CProject_TextureResource");
    door->SetInt("Atlas category", 2);
    door->SetBool("Exclude from atlas", true);
    door->SetBool("Force common group", true);
    door->SetInt("Atlas downscale factor", 2);
    // Works both ways: options go from the objects to the descriptors, and the objects are moved,
    // or made where absent, in the folder of their texture's state.
    textures.SynchronizeTextureHierarchies(settings);

    const auto descriptor = textures.GetTextureDescriptor("door.png");
    ASSERT_NE(descriptor, nullptr);
    // The descriptor holds the stored option plus 1: 2 gives 3, and for lamp.png below the default
    // 0 gives 1.
    EXPECT_EQ(descriptor->atlasCategory, 3);
    EXPECT_TRUE(descriptor->excludeFromAtlas);
    EXPECT_TRUE(descriptor->forceCommonGroup);
    // The option is a code: 2 stands for a downscale of 4.
    EXPECT_EQ(descriptor->atlasDownscale, 4.0f);
    // Moved from "unused" to "used" but still spelled as stored, unlike in the record manager,
    // which renames the object to the record's name.
    EXPECT_EQ(door->GetPath(), "resources/textures/used/Door.png");
    const auto lamp = textures.GetTextureDescriptor("lamp.png");
    EXPECT_EQ(lamp->atlasCategory, 1);
    EXPECT_EQ(lamp->atlasDownscale, 1.0f);
    // Made by the synchronisation under the lower-case key, not as the file is spelled.
    const auto lampObject =
        settings.GetRoot()->FindChildByName("textures")->FindChildByName("used")->FindChildByName("lamp.png");
    ASSERT_NE(lampObject, nullptr);
    EXPECT_EQ(lampObject->GetInt("Atlas category", -1), 0);
}

namespace
{
// Turns each call to the build into one line of text, in order. Comparing the whole vector then
// shows not only what was reported but also that nothing else was.
struct RecordingBuild final : IResourceBuildContext
{
    std::vector<std::string> entries;
    // A fixed relative prefix, so the output paths in the lip-sync test can be written out in
    // full.
    std::string GetOutputFolder() override { return "out/"; }
    void AddFile(std::string destination, const std::string& variant, const std::string& file) override
    {
        // The fields are joined with "|", so an empty variant shows up as "||".
        entries.push_back("file " + destination + "|" + variant + "|" + file);
    }
    void ReportProblem(const std::string& heading, const std::string& item, int32_t level) override
    {
        entries.push_back("problem " + heading + "|" + item + "|" + std::to_string(level));
    }
    void ReportInfo(const std::string& heading, const std::string& item) override
    {
        entries.push_back("info " + heading + "|" + item);
    }
};
} // namespace

TEST(ResourceRecords, BuildChecksOfTexturesAndFontsAndMissingReports)
{
    TempDir dir;
    // A 2 x 1 RGBA picture of 3780 pixels per metre (96 DPI).
    const PngBytes png = MakeSimplePng(2, 1, 8, 6, PngBytes(1 + 8, 0),
                                       {{"pHYs", {0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}}});
    WriteFile(dir.Path() / "a.png", std::string(png.begin(), png.end()));
    WriteFile(dir.Path() / "bad.png", "not a picture");
    WriteFile(dir.Path() / "c.jpg", "jpeg");
    CDataFolderView files(dir.Path().string());
    CNewResourceInformationManager records;
    // Not a picture either, but its extension is compared as written.
    WriteFile(dir.Path() / "e.PNG", "not a picture");
    // Added without a use, so no user can influence the validation until one is added on purpose.
    // d.dds has no file in the folder.
    for (const char* name : {"a.png", "bad.png", "c.jpg", "d.dds", "e.PNG"})
        records.AddResource(name, SResourceUsage(), files);

    RecordingBuild build;
    auto texture = [&](const char* name)
    { return std::static_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo(name)); };
    // Reads the picture's header, which fills in the size and DPI checked next; before this call
    // the record has no values from the file.
    EXPECT_TRUE(texture("a.png")->Validate(build));
    EXPECT_EQ(texture("a.png")->GetWidth(), 2);
    EXPECT_EQ(texture("a.png")->GetHeight(), 1);
    // 3780 pixels per metre times 0.0254 metres per inch is 96.012, hence the tolerance.
    EXPECT_NEAR(texture("a.png")->GetDPI(), 96.0f, 0.05f);
    EXPECT_FALSE(texture("bad.png")->Validate(build));
    // A header that does not read leaves the size and DPI as they were.
    EXPECT_EQ(texture("bad.png")->GetWidth(), 100);
    EXPECT_EQ(texture("bad.png")->GetHeight(), 100);
    EXPECT_EQ(texture("bad.png")->GetDPI(), 100.0f);
    // The content is as unreadable as that of bad.png, but the capital extension is not taken for
    // a PNG to examine, so it passes.
    EXPECT_TRUE(texture("e.PNG")->Validate(build));
    EXPECT_FALSE(texture("c.jpg")->Validate(build));
    // Excluding the picture from the atlas is what lets a JPG pass; the same file failed one step
    // before.
    texture("c.jpg")->SetExcludedFromAtlas(true);
    EXPECT_TRUE(texture("c.jpg")->Validate(build));
    // A picture kept out of the atlas goes into the build as a file of its own, so this call
    // leaves a "file" line.
    texture("c.jpg")->AddToBuild(build, "pics", "hd", files);
    texture("a.png")->AddToBuild(build, "pics", "hd", files); // packed by the atlas builder instead
    EXPECT_TRUE(texture("d.dds")->Validate(build));
    SResourceUsage cursor = LocationUse("G.HUD", "Cursor");
    // A cursor picture must be kept out of the atlas. a.png passed above and fails now through
    // this one added use.
    cursor.objectIsCursorPreset = true;
    texture("a.png")->AddUsage(cursor);
    EXPECT_FALSE(texture("a.png")->Validate(build));

    CExtrasResourceInfo extras;
    extras.SetName("bonus.wma");
    extras.ReportMissing(build);
    CFontResourceInfo font;
    font.SetName("empty_font_name");
    // No use is known yet, so the problem is reported once for an unknown object. After the two
    // uses added next, it is reported once for each of them.
    EXPECT_FALSE(font.Validate(build));
    font.AddUsage(LocationUse("G.L1", "Label"));
    font.AddUsage(LocationUse("G.L1", "Title"));
    EXPECT_FALSE(font.Validate(build));

    // Compared as a whole: the checks that passed, and the call for a.png that the atlas builder
    // serves, must have left no line.
    EXPECT_EQ(build.entries,
              (std::vector<std::string>{
                  "problem Textures with unsupported format - Probably 64bit PNG|bad.png|0",
                  "problem JPG not excluded from atlas|c.jpg|0",
                  "file pics|hd|" + (dir.Path() / "c.jpg").string(),
                  "problem Cursor texture not excluded from atlas|a.png|0",
                  "problem Missing exrtas|bonus.wma|0",
                  "problem Empty font name used|in unknown object|0",
                  "problem Empty font name used|in object: G.L1.Label|0",
                  "problem Empty font name used|in object: G.L1.Title|0",
              }));
}

TEST(ResourceRecords, MovieTargetFormats)
{
    // The reader is set on the class and not on a record, so it stays in force for later records
    // until it is reset at the end.
    CVideoResourceInfo::SetFrameSizeReader(
        [](const std::string& path, uint32_t& width, uint32_t& height)
        {
            if (path != "intro.webm")
                return false;
            width = 1280;
            height = 720;
            return true;
        });
    SVideoFormatInfo set;
    set.scale = 0.67f;
    CVideoResourceInfo movie;
    const SVideoFormatInfo target = movie.GetTargetFormat(set, "intro.webm");
    // 1280 * 0.67 = 857.6 and 720 * 0.67 = 482.4, which give 858 and 482.
    EXPECT_EQ(target.targetWidth, 858);
    EXPECT_EQ(target.targetHeight, 482);
    EXPECT_EQ(target.targetBitrate, 1530);
    EXPECT_FALSE(target.sourceFormat);

    movie.SetScale(0.01f); // clamped with the set's scale of 1 to 0.05
    set.scale = 1.0f;
    // 0.05 * 1280 = 64; the unclamped 0.01 would have given about 13.
    EXPECT_EQ(movie.GetTargetFormat(set, "intro.webm").targetWidth, 64);

    // A typed reference rate far past the int range of its products gives
    // the largest rate, not a product the target cannot hold.
    SVideoFormatInfo fast = set;
    fast.referenceBitrate = 2000000000;
    fast.minimalBitrate = 1000;
    // Scaling up drives the rate still higher, so that the limit has to take hold.
    movie.SetScale(3.0f);
    EXPECT_EQ(movie.GetTargetFormat(fast, "intro.webm").targetBitrate, std::numeric_limits<int32_t>::max());
    fast.minimalBitrate = -2000000000; // the difference itself past the int range
    EXPECT_EQ(movie.GetTargetFormat(fast, "intro.webm").targetBitrate, std::numeric_limits<int32_t>::max());

    // A scale that is no number (a stored settings value) scales by 1.
    for (const auto& [own, ofSet] : std::vector<std::pair<float, float>>{
             {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {1.0f, std::numeric_limits<float>::quiet_NaN()}})
    {
        // One of the two scales is not a number in each round, first the movie's own, then the
        // set's. Either way the other one is 1, so the full frame size must come out.
        movie.SetScale(own);
        SVideoFormatInfo odd = set;
        odd.scale = ofSet;
        const SVideoFormatInfo unscaled = movie.GetTargetFormat(odd, "intro.webm");
        EXPECT_EQ(unscaled.targetWidth, 1280);
        EXPECT_EQ(unscaled.targetHeight, 720);
    }

    movie.SetSourceFormat(true);
    LogCapture log;
    // The reader returns false for this name. The size and rate become -1, but the movie's
    // source-format flag is still carried over into the result.
    const SVideoFormatInfo unreadable = movie.GetTargetFormat(set, "other.ogv");
    EXPECT_TRUE(unreadable.sourceFormat);
    EXPECT_EQ(unreadable.targetWidth, -1);
    EXPECT_EQ(unreadable.targetBitrate, -1);
    EXPECT_GE(LineIndex(log, "Can't decode video frame size in: other.ogv"), 0);
    // Takes the shared reader away again, so tests that run later do not get this one's answers.
    CVideoResourceInfo::SetFrameSizeReader(nullptr);
}

// A file view that knows the names given.
class CNamesView final : public IResourceFileView
{
public:
    explicit CNamesView(std::set<std::string> names) : m_names(std::move(names)) {}
    // An exact comparison, letter case and folder included: a set holding "intro.webm" does not
    // know "movies/intro.webm".
    bool FileExists(const std::string& name) const override { return m_names.count(name) != 0; }
    // The name itself serves as the path; an unknown name gives an empty one.
    std::string GetFullPath(const std::string& name) const override { return FileExists(name) ? name : ""; }
    bool IsLanguageFile(const std::string&) const override { return false; }

private:
    std::set<std::string> m_names;
};

// One row: the movie's name, the files that exist, and the expected replacement, which is empty
// when the movie keeps its own name.
struct SMovieReplacementCase
{
    std::string name;
    std::set<std::string> files;
    std::string replacement;
};

// Empty, but needed: TEST_P takes a fixture class, and this one brings GetParam.
class MovieReplacementTest : public testing::TestWithParam<SMovieReplacementCase>
{
};

TEST_P(MovieReplacementTest, AMovieIsKnownUnderItsPreferredEncoding)
{
    CVideoResourceInfo movie;
    movie.SetName(GetParam().name);
    EXPECT_EQ(movie.GetReplacementResource(CNamesView(GetParam().files)), GetParam().replacement);
}

// The ".webm" file is preferred to the ".ogv" one. A description without any encoding, and a movie
// that already is the best one there, give no replacement; intro.webm keeps its name even with an
// ".ogv" beside it.
INSTANTIATE_TEST_SUITE_P(
    ResourceRecords, MovieReplacementTest,
    testing::Values(SMovieReplacementCase{"intro.tarvomovie", {"intro.webm", "intro.ogv"}, "intro.webm"},
                    SMovieReplacementCase{"intro.tarvomovie", {"intro.ogv"}, "intro.ogv"},
                    SMovieReplacementCase{"intro.tarvomovie", {}, ""},
                    SMovieReplacementCase{"intro.ogv", {"intro.webm"}, "intro.webm"},
                    SMovieReplacementCase{"intro.ogv", {"intro.ogv"}, ""},
                    SMovieReplacementCase{"intro.webm", {"intro.ogv", "intro.webm"}, ""},
                    // The encodings are looked up by their bare names, as the data maps them.
                    SMovieReplacementCase{"movies/intro.tarvomovie", {"intro.webm"}, "intro.webm"},
                    SMovieReplacementCase{"movies/intro.ogv", {"intro.webm"}, "intro.webm"}));

// An old effect name that the data does not hold is known by its newer
// file, under its bare name as the data maps it; any other name keeps its own.
TEST(ResourceRecords, AnOldEffectNameIsKnownUnderItsNewerFile)
{
    // The first two rows show that the folder is dropped along with the old extension. In the
    // third the data holds the old file under the full name asked for, so nothing changes.
    const struct
    {
        std::string name;
        std::set<std::string> files;
        std::string replacement;
    } cases[] = {
        {"smoke.kelm_effect", {}, "smoke.tarvoeffect"},
        {"fx/smoke.kelm_effect", {}, "smoke.tarvoeffect"},
        {"fx/smoke.kelm_effect", {"fx/smoke.kelm_effect"}, ""},
        {"fx/smoke.tarvoeffect", {}, ""},
        {"fx/frame.kelmimage", {}, ""},
    };
    for (const auto& c : cases)
    {
        CImageContainerResourceInfo container;
        container.SetName(c.name);
        EXPECT_EQ(container.GetReplacementResource(CNamesView(c.files)), c.replacement) << c.name;
    }
}

namespace
{
// A dictionary in memory: a key gives its text, anything else itself.
class CFontTextsDictionary final : public ILocaleSystem
{
public:
    // Open to the test, which fills it directly.
    std::map<std::string, std::string> texts;

    void Reload(const std::vector<std::string>&) override {}
    void LoadDictionaries(const std::string&) override {}
    // Always fills out: with the entry's text, or with the key itself when there is none. The
    // return value tells the two apart, which the font record needs to know.
    bool TryGetText(const char* key, std::string& out) override
    {
        const auto found = texts.find(key);
        out = found != texts.end() ? found->second : std::string(key);
        return found != texts.end();
    }
    std::string GetText(const char* key) override
    {
        std::string text;
        // The result can be ignored, because text is filled in either case.
        TryGetText(key, text);
        return text;
    }
    std::string ExpandString(const std::string& text) override { return text; }
    bool ContainsKey(const std::string& key) override { return texts.count(key) != 0; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetLocaleEditor() override { return nullptr; }
    void SetFlag(bool) override {}
    bool GetFlag() override { return false; }
};

SFontDesc FontDescription(const std::string& source, int genSize, bool dynamic = false)
{
    SFontDesc description;
    description.source = source;
    description.genSize = genSize;
    description.dynamic = dynamic;
    return description;
}
} // namespace

// Without sources of its own a font record asks the engine core: its font
// descriptions for the key and the characters, its locale system for texts.
TEST_F(ResourcesCoreFixture, AFontRecordReadsTheCoresDescriptionsAndTexts)
{
    auto dictionary = std::make_shared<CFontTextsDictionary>();
    dictionary->texts = {{"GREETING", "\xC3\xA9t\xC3\xA9"}};
    // Goes into the slot before the first GatherCharacters call, which takes its texts from there.
    CKelm::GetServiceSlots().localeSystem = dictionary;
    IKelm* core = CKelm::Kelm();
    ASSERT_NE(core, nullptr);
    // A fixed and a dynamic font are registered, while "lost" further down has no description.
    // These are the three cases a font record can meet.
    ASSERT_TRUE(core->AddFont("title", FontDescription("Fonts/Serif.TTF", 24)));
    ASSERT_TRUE(core->AddFont("live", FontDescription("live.ttf", 16, true)));

    CFontResourceInfo title;
    title.SetName("title");
    // The key is the font file's path in lower case together with the size.
    EXPECT_EQ(title.GetFontInstance(), (std::pair<std::string, int32_t>{"fonts/serif.ttf", 24}));
    title.AddText("GREETING"); // a dictionary key: its text
    title.AddText("xy");       // no key: itself
    // Called without a source, unlike in the report tests, so the record turns to the core.
    title.GatherCharacters();
    EXPECT_FALSE(title.IsDynamic());
    // The dictionary text gives the accented letter and "t", the second text gives "x" and "y";
    // none of the key's own letters appear.
    EXPECT_EQ(title.GetCharacterSet(), (std::set<int32_t>{0xE9, 't', 'x', 'y'}));

    CFontResourceInfo live;
    live.SetName("live");
    live.AddText("xy");
    live.GatherCharacters();
    EXPECT_TRUE(live.IsDynamic());
    SFontDesc kept; // the character set the core keeps for the description
    // Asks the core for its copy of the description, so the record's set is compared with the real
    // one and not with a list repeated here.
    ASSERT_TRUE(core->GetFontDesc("live", kept));
    ASSERT_NE(kept.characters, nullptr);
    ASSERT_FALSE(kept.characters->empty());
    EXPECT_EQ(live.GetCharacterSet(), (std::set<int32_t>(kept.characters->begin(), kept.characters->end())));
    EXPECT_EQ(live.GetCharacterSet().count('x'), kept.characters->count('x')) << "the texts are not looked at";

    // No description: gathered from the texts, and the key of "Default" or none.
    CFontResourceInfo lost;
    lost.SetName("lost");
    lost.AddText("GREETING");
    lost.GatherCharacters();
    EXPECT_FALSE(lost.IsDynamic());
    EXPECT_EQ(lost.GetCharacterSet(), (std::set<int32_t>{0xE9, 't'}));
    LogCapture log;
    // Neither "lost" nor "Default" is registered, so a fixed placeholder key comes back, with one
    // log line for each failed step.
    EXPECT_EQ(lost.GetFontInstance(), (std::pair<std::string, int32_t>{"font_not_found", 10}));
    EXPECT_GE(LineIndex(log, "Font descriptor lost not found, using Default"), 0);
    EXPECT_GE(LineIndex(log, "Font descriptor Default not found!"), 0);
    // Once "Default" exists, the same record gets that font's key without being changed itself.
    ASSERT_TRUE(core->AddFont("Default", FontDescription("Base.ttf", 12)));
    EXPECT_EQ(lost.GetFontInstance(), (std::pair<std::string, int32_t>{"base.ttf", 12}));
}

TEST(ResourceRecords, FontInstanceKeys)
{
    CFontResourceInfo font;
    font.SetName("title");
    std::map<std::string, CFontResourceInfo::SFontDescription> registered = {{"title", {"Fonts/Arial.TTF", 24}}};
    // Holds the map by reference, so changing registered below changes what the same lookup finds.
    auto lookup = [&registered](const std::string& name, CFontResourceInfo::SFontDescription& description)
    {
        const auto found = registered.find(name);
        if (found == registered.end())
            return false;
        description = found->second;
        return true;
    };
    EXPECT_EQ(font.GetFontInstance(lookup), (std::pair<std::string, int32_t>{"fonts/arial.ttf", 24}));
    // Replaces the whole map: "title" is gone and only "Default" can answer.
    registered = {{"Default", {"Default.ttf", 12}}};
    LogCapture log;
    EXPECT_EQ(font.GetFontInstance(lookup), (std::pair<std::string, int32_t>{"default.ttf", 12}));
    EXPECT_GE(LineIndex(log, "Font descriptor title not found, using Default"), 0);
    // Now the fallback is gone as well, which leaves the placeholder key.
    registered.clear();
    EXPECT_EQ(font.GetFontInstance(lookup), (std::pair<std::string, int32_t>{"font_not_found", 10}));
    EXPECT_GE(LineIndex(log, "Font descriptor Default not found!"), 0);
}

namespace
{
// A lip-sync module that records what it is asked and fails for names given.
struct RecordingLipsync final : ILipsyncConverter
{
    std::vector<std::string> calls;
    std::set<std::string> failing;
    bool ConvertToBinary(const std::string& name, bool character, const std::string& output) override
    {
        // Noted before the outcome is decided, so conversions that fail are in the list too.
        calls.push_back(name + (character ? " character -> " : " text -> ") + output);
        return failing.count(name) == 0;
    }
    bool ListCharacterFiles(const std::string& name, std::vector<std::string>& files) override
    {
        // A failing name leaves the caller's list untouched.
        if (failing.count(name) != 0)
            return false;
        files.push_back("mouth_a.png");
        files.push_back("mouth_o.png");
        return true;
    }
};
} // namespace

TEST(ResourceRecords, LipsyncFilesAreConvertedIntoTheBuildOrReported)
{
    const IResourceFileView& files = GetEmptyFileView();
    CLipTextResourceInfo line;
    line.SetName("line1.liptext");
    CLipCharacterResourceInfo hero;
    hero.SetName("hero.lipchar");

    // Without the lip-sync module nothing converts.
    {
        RecordingBuild build;
        // Two problems from one call: the line has no character set, and the conversion fails
        // without a module. No file is added to the build.
        line.AddToBuild(build, "lips", "", files);
        EXPECT_EQ(build.entries, (std::vector<std::string>{
                                     "problem Lipsync resources errors|Character definition not found for line1.liptext|0",
                                     "problem Lipsync resources errors|Fail to save lipsync animation line1.liptext to "
                                     "binary format|0"}));
        std::vector<std::string> dependent;
        EXPECT_FALSE(hero.GetDependentResources(files, dependent));
    }

    auto module = std::make_shared<RecordingLipsync>();
    // The converter is shared by all records, so it is taken away again at the end of the test.
    SetLipsyncConverter(module);
    // With a character set, the "definition not found" problem no longer appears in the rows
    // below.
    line.SetLipCharacter("hero.lipchar");
    struct Row
    {
        CResourceInfo* record;
        const char* variant;
        std::vector<std::string> entries;
    };
    // A variant is added to the folder with an underscore, "lips_hd"; without one the folder is
    // plain "lips". The extension becomes ".lipbtex" for texts and ".lipbcha" for characters, and
    // the path starts with the build's output folder.
    const Row rows[] = {
        {&line, "hd", {"file lips|hd|out/lips_hd/line1.lipbtex"}},
        {&line, "", {"file lips||out/lips/line1.lipbtex"}},
        {&hero, "sd", {"file lips|sd|out/lips_sd/hero.lipbcha"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.record->GetName() + "/" + row.variant);
        RecordingBuild build;
        row.record->AddToBuild(build, "lips", row.variant, files);
        EXPECT_EQ(build.entries, row.entries);
    }
    // One conversion for each build call, in the order of the rows. Converting the line does not
    // convert its character as well; that happens only for the character's own record.
    EXPECT_EQ(module->calls, (std::vector<std::string>{"line1.liptext text -> out/lips_hd/line1.lipbtex",
                                                       "line1.liptext text -> out/lips/line1.lipbtex",
                                                       "hero.lipchar character -> out/lips_sd/hero.lipbcha"}));
    std::vector<std::string> dependent;
    EXPECT_TRUE(hero.GetDependentResources(files, dependent));
    EXPECT_EQ(dependent, (std::vector<std::string>{"mouth_a.png", "mouth_o.png"}));

    module->failing.insert("hero.lipchar");
    RecordingBuild build;
    // The conversion fails, so a problem is reported and no "file" line may appear: the build must
    // not list an output that was not made.
    hero.AddToBuild(build, "lips", "", files);
    EXPECT_EQ(build.entries, (std::vector<std::string>{"problem Lipsync resources errors|Failed to save lisync "
                                                       "character definition hero.lipchar to binary format|0"}));
    SetLipsyncConverter(nullptr);
}
