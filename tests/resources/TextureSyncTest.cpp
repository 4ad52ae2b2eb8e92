// The texture information manager keeping the "textures" folder of a
// resources settings tree in step with its lists: objects of textures that are
// gone go, objects of textures whose state changed move with the folders they
// lie in, new textures get objects, clashing names get "_1", and the options
// authors set survive every run, also through the settings file and whatever
// the letter case of the names.
#include "resources/ResourcesCoreFixture.h"

#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceState.h"
#include "resources/resourceinfo/ResourcesSettings.h"

#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// Make and Describe share these class names. Describe writes textures and groups in short form and
// spells out other classes, so a changed class shows up in a comparison.
constexpr const char* kTexture = "CProject_TextureResource";
constexpr const char* kGroup = "CProject_Group";
constexpr const char* kTextureFolder = "CProject_TextureResources";

// A scan of data that maps the files, and of content that refers to the
// referenced names.
SResourceScan MakeScan(const std::vector<std::string>& files, const std::vector<std::string>& referenced)
{
    // Only the names are filled in here. The scan's files member stays unset, which is enough for
    // the cases that work on lists alone; GameFolder::Scan adds a view of a real folder.
    SResourceScan scan;
    scan.mappedNames = files;
    for (const auto& name : referenced)
    {
        SResourceUsage usage;
        usage.hasObject = true;
        // The user name ends in the name as the content spells it, so a test can tell which
        // spelling led to a record: a reference to "LAMP.png" gives the user
        // "Demo.Room1.LAMP.png".
        usage.objectFullName = "Demo.Room1." + name;
        scan.references.push_back({name, usage});
    }
    return scan;
}

// The lists of most cases: door.png and lamp.png used (the file spelled
// "Lamp.PNG"), old.png unused, window.png missing.
void ScanStandardLists(CTextureInformationManager& textures)
{
    // The reference "lamp.png" meets the file "Lamp.PNG" and counts as used, listed in lower case.
    // window.png has a reference but no file, old.png a file but no reference. The expected trees
    // of the cases below rest on these three lists, so they are asserted first.
    textures.Scan(MakeScan({"door.png", "Lamp.PNG", "old.png"}, {"door.png", "lamp.png", "window.png"}));
    ASSERT_EQ(TextureKeys(textures.GetUsedTextures()), (std::vector<std::string>{"door.png", "lamp.png"}));
    ASSERT_EQ(TextureKeys(textures.GetUnusedTextures()), std::vector<std::string>{"old.png"});
    ASSERT_EQ(TextureKeys(textures.GetMissingTextures()), std::vector<std::string>{"window.png"});
}

// Gives null both for a tree without a root and for a root without the folder. Describe handles
// the null; Make goes straight on, so its callers build the default tree first.
std::shared_ptr<CResourceSettingsObject> TexturesFolder(const CResourcesSettings& settings)
{
    return settings.GetRoot() ? settings.GetRoot()->FindChildByName("textures") : nullptr;
}

// Makes the object at the path below "textures" ("used/a/b/door.png"):
// folders missing on the way become groups.
std::shared_ptr<CResourceSettingsObject> Make(const CResourcesSettings& settings, const std::string& path,
                                              const std::string& className)
{
    auto parent = TexturesFolder(settings);
    // For "used/a/door.png" the first slash, at 4, gives "used" and moves begin to 5. The slash at
    // 6 gives "a" and moves begin to 7, and "door.png" is left for the object itself.
    size_t begin = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', begin))
    {
        const std::string name = path.substr(begin, slash - begin);
        auto next = parent->FindChildByName(name);
        // A child already there is used whatever its class, so a texture object or a texture
        // folder can serve as the parent of the next part. Only a part that is not found becomes a
        // group.
        parent = next ? next : parent->CreateChild(name, kGroup);
        begin = slash + 1;
    }
    // The last part is created without a lookup. A path with no slash, such as "door.png", skips
    // the loop and puts the object directly in "textures".
    return parent->CreateChild(path.substr(begin), className);
}

// Writes the line of the object itself and then recurses into its children, extending the path by
// each name. A texture object is followed by its children too, which is how
// "used/shelf.png/door.png" gets a line below "used/shelf.png".
void Describe(const std::shared_ptr<CResourceSettingsObject>& object, const std::string& path,
              std::vector<std::string>& lines)
{
    if (object->GetClassName() == kTexture)
        lines.push_back(path);
    else if (object->GetClassName() == kGroup)
        lines.push_back(path + "/");
    else
        lines.push_back(path + "/ [" + object->GetClassName() + "]");
    // Children come in tree order and are not sorted, so the expected lists also pin the position
    // of each object among its siblings.
    for (const auto& child : object->GetChildren())
        Describe(child, path + "/" + child->GetName(), lines);
}

// Everything below "textures", each parent before its children, as paths
// below "textures": texture objects plain, groups with a "/", other objects
// with a "/" and their class. The three state folders themselves are left
// out when they are what they should be.
std::vector<std::string> Describe(const CResourcesSettings& settings)
{
    std::vector<std::string> lines;
    const auto textures = TexturesFolder(settings);
    // A marker line rather than an empty list, because an empty list is the valid result for a
    // tree whose state folders hold nothing.
    if (!textures)
        return {"<no textures folder>"};
    for (const auto& child : textures->GetChildren())
    {
        const std::string& name = child->GetName();
        // Both name and class must fit. A "used" folder of class CProject_Resources falls through
        // to the general form and appears as "used/ [CProject_Resources]", which breaks the
        // comparison instead of passing unseen.
        const bool stateFolder = child->GetClassName() == kTextureFolder &&
                                 (name == "used" || name == "unused" || name == "missing");
        if (!stateFolder)
        {
            Describe(child, name, lines);
            continue;
        }
        // The contents of a state folder are listed under its name, but an empty one leaves no
        // line. A test that needs to know the folder exists has to look for it directly.
        for (const auto& grandchild : child->GetChildren())
            Describe(grandchild, name + "/" + grandchild->GetName(), lines);
    }
    return lines;
}

// A data folder "Game" with the files, a project file beside it, and scans
// of it as the data maps it.
struct GameFolder
{
    TempDir dir;

    explicit GameFolder(const std::vector<std::string>& files)
    {
        // The folder has to exist before the files are written into it. The project file below
        // goes one level up, outside the folder that Scan views, so it does not turn up among the
        // data's names.
        std::filesystem::create_directories(dir.Path() / "Game");
        for (const auto& name : files)
            WriteFile(dir.Path() / "Game" / name, "bytes");
        WriteFile(dir.Path() / "demo.kelmproject", "<project/>");
    }
    SResourceScan Scan(const std::vector<std::string>& referenced) const
    {
        // One view supplies both the mapped names and the file lookups, so the two agree on which
        // files exist and on how they are spelled.
        auto view = std::make_shared<CDataFolderView>((dir.Path() / "Game").string());
        SResourceScan scan = MakeScan(view->GetNames(), referenced);
        scan.files = view;
        return scan;
    }
    std::string ProjectFile() const { return (dir.Path() / "demo.kelmproject").string(); }
    // The settings manager is told only the project file. The tests read its settings back from
    // here, so this name has to match the one the manager derives: the same folder and base name
    // with the extension "kelmresources".
    std::string SettingsFile() const { return (dir.Path() / "demo.kelmresources").string(); }
};

// Creates no core, settings store or mounted file system, unlike ResourcesCoreFixture. These tests
// hand over scans and trees directly and need just the reflection classes, since tree objects are
// created by class name.
class TextureSync : public testing::Test
{
protected:
    void SetUp() override { RegisterBuildSettingsClassesOnce(); }
};
} // namespace

TEST_F(TextureSync, ObjectsFollowTheirTexturesStateKeepingTheirFoldersAndNames)
{
    struct Case
    {
        const char* what;
        // Built in the order given. A row that sets the class of a folder must precede the rows
        // that pass through it, or Make would already have put a group there.
        std::vector<std::pair<std::string, std::string>> before; // path below "textures", class
        std::vector<std::string> after;
    };
    // The expected lists follow the order of the state folders: missing, used, unused. Within a
    // folder, what was there before comes first and objects made or moved by the run are appended.
    // In the second case "used/a/" therefore stands before the new "used/door.png".
    const Case cases[] = {
        {"an empty tree gets one object per texture in the folder of its state",
         {},
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/old.png"}},
        {"an object moved out of used/a/b keeps a/b under missing; the old folders stay",
         {{"used/a/b/window.png", kTexture}},
         {"missing/a/", "missing/a/b/", "missing/a/b/window.png", "used/a/", "used/a/b/", "used/door.png",
          "used/lamp.png", "unused/old.png"}},
        {"objects moving out of one folder share the one folder made for them",
         {{"unused/a/door.png", kTexture}, {"unused/a/lamp.png", kTexture}},
         {"missing/window.png", "used/a/", "used/a/door.png", "used/a/lamp.png", "unused/a/", "unused/old.png"}},
        {"a group of the chain's name in the target folder is reused",
         {{"missing/a", kGroup}, {"used/a/window.png", kTexture}},
         {"missing/a/", "missing/a/window.png", "used/a/", "used/door.png", "used/lamp.png",
          "unused/old.png"}},
        {"so is a plain resources folder (how a group saves where its class is unknown)",
         {{"missing/a", "CProject_Resources"}, {"used/a/window.png", kTexture}},
         {"missing/a/ [CProject_Resources]", "missing/a/window.png", "used/a/", "used/door.png",
          "used/lamp.png", "unused/old.png"}},
        {"a texture folder of the chain's name is not reused: it would change the state",
         {{"missing/a", kTextureFolder}, {"used/a/window.png", kTexture}},
         {"missing/a/ [CProject_TextureResources]", "missing/a/", "missing/a/window.png", "used/a/",
          "used/door.png", "used/lamp.png", "unused/old.png"}},
        {"a folder named like a new texture gets \"_1\"; the texture object gets the plain name",
         {{"used/Door.PNG", kGroup}, {"used/Door.PNG/lamp.png", kTexture}},
         {"missing/window.png", "used/Door.PNG_1/", "used/Door.PNG_1/lamp.png", "used/door.png",
          "unused/old.png"}},
        {"a child bearing a moved object's name gets \"_1\"",
         {{"used/old.png", kTexture}, {"unused/Old.png", kGroup}},
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/Old.png_1/", "unused/old.png"}},
        {"objects of textures that are gone go; folders, other objects and objects holding objects stay",
         {{"used/gone.png", kTexture},
          {"used/a/GONE.PNG", kTexture},
          {"used/shelf.png", kTexture},
          {"used/shelf.png/door.png", kTexture},
          {"unused/notes", "CProject_Resource"}},
         {"missing/window.png", "used/a/", "used/shelf.png", "used/shelf.png/door.png", "used/lamp.png",
          "unused/notes/ [CProject_Resource]", "unused/old.png"}},
        {"names match whatever their letter case: no second object, and the object moves",
         {{"used/Door.PNG", kTexture}, {"unused/LAMP.png", kTexture}},
         {"missing/window.png", "used/Door.PNG", "used/LAMP.png", "unused/old.png"}},
        {"an object lying directly in \"textures\" moves to its state's folder",
         {{"door.png", kTexture}},
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/old.png"}},
        {"so does one of a missing texture, although its place reads as missing: no second object",
         {{"window.png", kTexture}},
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/old.png"}},
        {"an object in a texture folder of another name moves out of it",
         {{"unused/sub", kTextureFolder}, {"unused/sub/window.png", kTexture}},
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/sub/ [CProject_TextureResources]",
          "unused/old.png"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Each row has its own manager and tree, so neither options nor objects carry over from
        // the row before. The scan has to come before the synchronizing, which compares the tree
        // with the lists.
        CTextureInformationManager textures;
        ScanStandardLists(textures);
        CResourcesSettings settings;
        settings.BuildDefault();
        for (const auto& [path, className] : row.before)
            ASSERT_NE(Make(settings, path, className), nullptr) << path;
        textures.SynchronizeTextureHierarchies(settings);
        EXPECT_EQ(Describe(settings), row.after);
        // A second run over its own result changes nothing.
        textures.SynchronizeTextureHierarchies(settings);
        // The clash cases depend on this most: a folder renamed to "Door.PNG_1" must keep that
        // name and not gain another suffix, and no texture may get a second object.
        EXPECT_EQ(Describe(settings), row.after) << "second run";
    }
}

TEST_F(TextureSync, AStateFolderOfAnotherClassBecomesATextureFolder)
{
    CTextureInformationManager textures;
    ScanStandardLists(textures);
    CResourcesSettings settings;
    settings.BuildDefault();
    const auto used = TexturesFolder(settings)->FindChildByName("used");
    // Spoils the class in place. The handle is kept so that the check in the loop shows this very
    // folder is converted, with door.png still inside, and not replaced by a new one.
    used->SetClassName("CProject_Resources");
    Make(settings, "used/door.png", kTexture);
    // The capture spans both runs. Run 0 finds the wrong class, logs the change and mends it; run
    // 1 finds the right class and logs nothing, which makes one line in total.
    LogCapture log;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        textures.SynchronizeTextureHierarchies(settings);
        EXPECT_EQ(used->GetClassName(), kTextureFolder);
        EXPECT_EQ(Describe(settings), (std::vector<std::string>{"missing/window.png", "used/door.png",
                                                                "used/lamp.png", "unused/old.png"}));
    }
    EXPECT_EQ(log.Count("it becomes a CProject_TextureResources"), 1u);
}

// The first run over a tree without a "textures" folder (an empty tree, or
// a top object alone) makes the folder, its three state folders and one
// object per listed texture, its options at their defaults; with empty
// lists the three folders stay empty.
TEST_F(TextureSync, AFirstRunMakesTheTexturesFolderWithItsThreeStateFolders)
{
    struct Case
    {
        const char* what;
        bool scanned;
        // Whether a root without children is there beforehand. Without it the run has to make the
        // root too, with the same name and class.
        bool withTop;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"an empty tree and empty lists", false, false, {}},
        {"a top object alone and empty lists", false, true, {}},
        {"an empty tree and the lists",
         true,
         false,
         {"missing/window.png", "used/door.png", "used/lamp.png", "unused/old.png"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        CTextureInformationManager textures;
        if (row.scanned)
            ScanStandardLists(textures);
        CResourcesSettings settings;
        if (row.withTop)
            settings.CreateRoot("resources", "CProject_ResourcesRoot");
        textures.SynchronizeTextureHierarchies(settings);
        ASSERT_NE(settings.GetRoot(), nullptr);
        EXPECT_EQ(settings.GetRoot()->GetName(), "resources");
        EXPECT_EQ(settings.GetRoot()->GetClassName(), "CProject_ResourcesRoot");
        const auto folder = TexturesFolder(settings);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->GetClassName(), kTextureFolder);
        // Describe leaves no line for an empty state folder, so names and classes are gathered
        // here. This is what gives the two cases with empty lists something to check.
        std::vector<std::string> stateFolders;
        for (const auto& child : folder->GetChildren())
            stateFolders.push_back(child->GetName() + ":" + child->GetClassName());
        EXPECT_EQ(stateFolders, (std::vector<std::string>{"missing:CProject_TextureResources",
                                                          "used:CProject_TextureResources",
                                                          "unused:CProject_TextureResources"}));
        EXPECT_EQ(Describe(settings), row.after);
        for (const auto& object : settings.GetAllObjects())
        {
            if (object->GetClassName() != kTexture)
                continue;
            // The fallbacks passed here (-1 and true) differ from the expected defaults (0 and
            // false), so a getter that merely handed its fallback back would fail the check.
            EXPECT_EQ(object->GetInt("Atlas category", -1), 0) << object->GetPath();
            EXPECT_FALSE(object->GetBool("Force common group", true)) << object->GetPath();
            EXPECT_FALSE(object->GetBool("Exclude from atlas", true)) << object->GetPath();
        }
    }
}

// A resources file is taken only when it holds exactly one resources root;
// a refused one is logged naming the file.
TEST_F(TextureSync, AResourcesFileLoadsOnlyWithExactlyOneResourcesRoot)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool loads;
    };
    const Case cases[] = {
        {"one root",
         "<ResourcesSettings><OBJECT NAME=\"resources\" CLASSNAME=\"CProject_ResourcesRoot\"/></ResourcesSettings>",
         true},
        {"two roots",
         "<ResourcesSettings><OBJECT NAME=\"a\" CLASSNAME=\"CProject_ResourcesRoot\"/>"
         "<OBJECT NAME=\"b\" CLASSNAME=\"CProject_ResourcesRoot\"/></ResourcesSettings>",
         false},
        {"no root", "<ResourcesSettings><OBJECT NAME=\"a\" CLASSNAME=\"CProject_Group\"/></ResourcesSettings>",
         false},
    };
    TempDir dir;
    const std::string file = (dir.Path() / "demo.kelmresources").string();
    // Loading needs no scan and works on a const manager: it hands back a tree of its own and
    // leaves the manager's lists alone.
    const CTextureInformationManager textures;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Every row overwrites the same file, so the outcome depends on the text alone. In the
        // last row there is a top object, but its class is a group and it does not count as a
        // resources root.
        WriteFile(file, row.text);
        LogCapture log;
        const auto settings = textures.LoadResourcesHierarchy(file);
        EXPECT_EQ(settings != nullptr, row.loads);
        // The full path is looked for in the log. A refused file is named once, and an accepted
        // one is not mentioned at all.
        EXPECT_EQ(log.Count(file), row.loads ? 0u : 1u);
    }
}

TEST_F(TextureSync, AnObjectCannotMoveToAGroupThatDoesNotExist)
{
    struct Case
    {
        int group;
        const char* removedFolder; // nullptr: the three folders are there
    };
    // The groups -1 and 3 stand for no state folder even in a complete tree. The other two rows
    // name real states whose folder is taken out of the tree first.
    const Case cases[] = {
        {-1, nullptr}, {3, nullptr}, {kResourceUnused, "unused"}, {kResourceMissing, "missing"}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.group);
        CResourcesSettings settings;
        settings.BuildDefault();
        const auto textures = TexturesFolder(settings);
        if (row.removedFolder != nullptr)
            settings.DestroyObject(textures->FindChildByName(row.removedFolder));
        // The object lies inside group "a" because a successful move would rebuild that group in
        // the target folder. A group "a" outside "used" afterwards would mean that building began
        // before the target was checked.
        const auto node = Make(settings, "used/a/door.png", kTexture);
        LogCapture log;
        // A static call: the move works on the tree and the group number alone, with no manager
        // and no scanned lists.
        EXPECT_FALSE(CTextureInformationManager::MoveObjectToGroup(settings, textures, row.group, node));
        EXPECT_EQ(log.Count("Failed to move resource to given group. Group isn't exist!"), 1u);
        EXPECT_EQ(node->GetPath(), "resources/textures/used/a/door.png");
        // Nothing was built on the way.
        for (const auto& child : textures->GetChildren())
            EXPECT_EQ(child->FindChildByName("a") != nullptr, child->GetName() == "used") << child->GetName();
    }
}

TEST_F(TextureSync, TheAuthorsOptionsReachTheDescriptorsWhateverTheSpelling)
{
    CTextureInformationManager textures;
    ScanStandardLists(textures);
    CResourcesSettings settings;
    settings.BuildDefault();
    // lamp.png's object was spelled otherwise, lies in the wrong state folder
    // inside a group; door.png's object holds no options at all.
    const auto lamp = Make(settings, "unused/hall/LAMP.Png", kTexture);
    // The descriptor holds the category plus one, so 2 here is expected as 3 below.
    lamp->SetInt("Atlas category", 2);
    lamp->SetBool("Exclude from atlas", true);
    lamp->SetBool("Force common group", true);
    // This is a code, not the factor itself. In these tests code 0 gives 1.0, code 1 gives 2.0 and
    // code 2 gives 4.0, doubling with each step.
    lamp->SetInt("Atlas downscale factor", 2);
    Make(settings, "used/door.png", kTexture);
    // One call does both jobs: it moves the objects to the folders of their states and carries
    // their options over to the descriptors. The descriptors are read only after it.
    textures.SynchronizeTextureHierarchies(settings);

    // The handle taken before the run still refers to the object, so it was moved and not made
    // anew. It keeps its author's spelling, and its group "hall" now exists under "used".
    EXPECT_EQ(lamp->GetPath(), "resources/textures/used/hall/LAMP.Png");
    EXPECT_EQ(lamp->GetInt("Atlas category", -1), 2);
    struct Expected
    {
        const char* name;
        int32_t atlasCategory;
        bool excluded;
        bool common;
        float downscale;
    };
    // door.png's options are the defaults: category 0 (plus 1), factor code 0.
    for (const Expected& row :
         {Expected{"lamp.png", 3, true, true, 4.0f}, Expected{"door.png", 1, false, false, 1.0f}})
    {
        SCOPED_TRACE(row.name);
        const auto descriptor = textures.GetTextureDescriptor(row.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->atlasCategory, row.atlasCategory);
        EXPECT_EQ(descriptor->excludeFromAtlas, row.excluded);
        EXPECT_EQ(descriptor->forceCommonGroup, row.common);
        // Exact comparison is fine here, as 1.0 and 4.0 have exact float representations.
        EXPECT_EQ(descriptor->atlasDownscale, row.downscale);
    }
}

// An author edits a texture's options and files its object in a folder of
// their own; the texture then falls out of use and comes back (named with
// other capitals by the content). Each run is a new session: a new manager
// that loads the settings file, refreshes and saves it.
TEST_F(TextureSync, EditedOptionsSurviveRunsThroughTheFileWhileTheTextureChangesState)
{
    TempDir dir;
    const std::string file = (dir.Path() / "demo.kelmresources").string();
    // The files stay the same in every session. Only the references change, so the lamp's state
    // depends on whether the content names it.
    const std::vector<std::string> files{"door.png", "Lamp.PNG", "old.png"};
    {
        CTextureInformationManager textures;
        textures.Scan(MakeScan(files, {"door.png", "Lamp.PNG"}));
        CResourcesSettings created;
        textures.SynchronizeTextureHierarchies(created);
        ASSERT_TRUE(created.Save(file));
    }
    {
        // This block plays the author: it edits the saved tree directly, with no manager involved.
        CResourcesSettings settings;
        ASSERT_TRUE(settings.Load(file));
        ASSERT_EQ(Describe(settings),
                  (std::vector<std::string>{"used/door.png", "used/lamp.png", "unused/old.png"}));
        const auto used = TexturesFolder(settings)->FindChildByName("used");
        const auto lamp = used->FindChildByName("lamp.png");
        lamp->SetInt("Atlas category", 2);
        lamp->SetBool("Exclude from atlas", true);
        lamp->SetInt("Atlas downscale factor", 1);
        // The group is created at the end of "used", after door.png, and the lamp moves into it
        // with the options just set. The rounds below expect that order.
        ASSERT_TRUE(settings.MoveObject(lamp, used->CreateChild("hall", kGroup)));
        ASSERT_TRUE(settings.Save(file));
    }

    struct Round
    {
        std::vector<std::string> referenced;
        int lampState;
        std::vector<std::string> after; // the saved tree
    };
    // Round 0 drops the lamp: it moves to a new "unused/hall" behind old.png, and the empty
    // "used/hall" stays. Round 1 brings it back into that same "used/hall", leaving "unused/hall"
    // empty. Round 2 repeats the references of round 1 and must change nothing.
    const Round rounds[] = {
        {{"door.png"},
         kResourceUnused,
         {"used/door.png", "used/hall/", "unused/old.png",
          "unused/hall/", "unused/hall/lamp.png"}},
        {{"door.png", "LAMP.png"},
         kResourceUsed,
         {"used/door.png", "used/hall/", "used/hall/lamp.png", "unused/old.png",
          "unused/hall/"}},
        {{"door.png", "LAMP.png"},
         kResourceUsed,
         {"used/door.png", "used/hall/", "used/hall/lamp.png", "unused/old.png",
          "unused/hall/"}},
    };
    int index = 0;
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(index++);
        {
            // The manager and the loaded tree end with this block, so the settings file is the
            // only thing that carries the options from one round to the next.
            CTextureInformationManager textures;
            textures.Scan(MakeScan(files, round.referenced));
            ASSERT_EQ(textures.GetTextureState("lamp.png"), round.lampState);
            const auto settings = textures.LoadResourcesHierarchy(file);
            ASSERT_NE(settings, nullptr);
            textures.SynchronizeTextureHierarchies(*settings);
            // The lists hold "lamp.png", yet the descriptor is found under the file's spelling
            // too.
            const auto lamp = textures.GetTextureDescriptor("Lamp.PNG");
            ASSERT_NE(lamp, nullptr);
            // The author's 2 plus one. The downscale code 1 likewise arrives as the factor 2.0
            // below. The saved tree, checked after this block, must still hold the raw values 2
            // and 1, so that repeated runs do not shift them.
            EXPECT_EQ(lamp->atlasCategory, 3);
            EXPECT_TRUE(lamp->excludeFromAtlas);
            EXPECT_EQ(lamp->atlasDownscale, 2.0f);
            ASSERT_TRUE(settings->Save(file));
        }
        CResourcesSettings saved;
        ASSERT_TRUE(saved.Load(file));
        EXPECT_EQ(Describe(saved), round.after);
        const auto state =
            TexturesFolder(saved)->FindChildByName(round.lampState == kResourceUsed ? "used" : "unused");
        const auto lamp = state->FindChildByName("hall")->FindChildByName("lamp.png");
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->GetInt("Atlas category", -1), 2);
        EXPECT_TRUE(lamp->GetBool("Exclude from atlas", false));
        EXPECT_EQ(lamp->GetInt("Atlas downscale factor", -1), 1);
    }
}

// The same for the resources settings manager, whose records keep the name
// as the data spells it ("Lamp.PNG").
TEST_F(TextureSync, TheSettingsManagerKeepsAnEditedTextureThroughAChangeOfState)
{
    const GameFolder data({"door.png", "Lamp.PNG"});
    const std::string project = data.ProjectFile();
    const std::string settingsFile = data.SettingsFile();
    {
        CNewResourceInformationManager records;
        // Set before Refresh, because the settings file is found from the project file. In the
        // rounds below the edited category is already in the record right after Refresh, with no
        // separate call to load it.
        records.SetProjectFileName(project);
        records.Refresh(data.Scan({"door.png", "Lamp.PNG"}));
        records.SaveResourcesSettingsHierarchy();
    }
    {
        CResourcesSettings settings;
        ASSERT_TRUE(settings.Load(settingsFile));
        // This manager names the object as the data spells the file, while the texture manager of
        // the previous test names it "lamp.png".
        const auto lamp = TexturesFolder(settings)->FindChildByName("used")->FindChildByName("Lamp.PNG");
        ASSERT_NE(lamp, nullptr) << settings.ToXml();
        lamp->SetInt("Atlas category", 2);
        ASSERT_TRUE(settings.Save(settingsFile));
    }
    // The lamp falls out of use, comes back under other capitals, and is then named in a third
    // spelling while its state stays the same. The file on disk is "Lamp.PNG" throughout.
    const std::pair<std::vector<std::string>, const char*> rounds[] = {
        {{"door.png"}, "unused"}, {{"door.png", "LAMP.png"}, "used"}, {{"door.png", "lamp.png"}, "used"}};
    for (const auto& [referenced, folder] : rounds)
    {
        SCOPED_TRACE(folder);
        {
            CNewResourceInformationManager records;
            records.SetProjectFileName(project);
            records.Refresh(data.Scan(referenced));
            // The lookup returns the general record type. The atlas category belongs to the
            // texture record, so the cast also checks that the lamp was recorded as a texture.
            const auto lamp =
                std::dynamic_pointer_cast<CTextureResourceInfo>(records.FindResourceInfo("Lamp.PNG"));
            ASSERT_NE(lamp, nullptr);
            // The record gives the option as saved, 2, without the one that the texture manager's
            // descriptors add.
            EXPECT_EQ(lamp->GetAtlasCategory(), 2);
            records.SaveResourcesSettingsHierarchy();
        }
        CResourcesSettings saved;
        ASSERT_TRUE(saved.Load(settingsFile));
        const auto textures = TexturesFolder(saved);
        ASSERT_NE(textures, nullptr);
        // Counted over the whole tree, so that an object left behind in the former state folder is
        // noticed as well as a duplicate in the new one.
        int lampObjects = 0;
        for (const auto& object : saved.GetAllObjects())
            lampObjects += object->GetClassName() == kTexture && object->GetName() == "Lamp.PNG" ? 1 : 0;
        EXPECT_EQ(lampObjects, 1) << saved.ToXml();
        const auto lamp = textures->FindChildByName(folder)->FindChildByName("Lamp.PNG");
        ASSERT_NE(lamp, nullptr) << saved.ToXml();
        EXPECT_EQ(lamp->GetInt("Atlas category", -1), 2);
    }
}

// The data's file lookups ignore letter case, so a file named with other
// capitals by the content is the same file and has one record (and one
// settings object); text keys are no file names and keep their spelling.
TEST_F(TextureSync, TheSettingsManagerKeepsOneRecordPerFileWhateverTheSpelling)
{
    const GameFolder data({"Lamp.PNG", "click.ogg"});
    // Two references name existing files in other capitals. The last two differ only in case and
    // have no file behind them, so no spelling in the data can settle the record's name.
    SResourceScan scan = data.Scan({"LAMP.png", "CLICK.OGG", "Door.png", "door.png"});
    for (const char* key : {"Greeting", "GREETING"})
    {
        SResourceUsage usage;
        usage.hasObject = true;
        usage.objectFullName = "Demo.Room1.Sign";
        usage.hasProperty = true;
        // The flag makes the name a text key and exempts it from the matching that ignores letter
        // case, so "Greeting" and "GREETING" must end up as two records.
        usage.propertyFieldFlags = 8; // a text key
        scan.references.push_back({key, usage});
    }
    CNewResourceInformationManager records;
    records.SetProjectFileName(data.ProjectFile());
    records.Refresh(scan);

    // Six references give five records: one for the lamp, one for the click sound, one for both
    // spellings of the door and two for the text keys. The files keep the data's spelling; the
    // door goes by "Door.png", which the scan lists first.
    const std::pair<const char*, int> expected[] = {{"Door.png", kResourceMissing},
                                                    {"GREETING", kResourceMissing},
                                                    {"Greeting", kResourceMissing},
                                                    {"Lamp.PNG", kResourceUsed},
                                                    {"click.ogg", kResourceUsed}};
    std::vector<std::string> names;
    for (const auto& entry : records.GetResourceMap())
        names.push_back(entry.first);
    // The number is checked first because the lookups below would not reveal a record too many,
    // such as a separate one for "door.png".
    ASSERT_EQ(names.size(), std::size(expected)) << ::testing::PrintToString(names);
    for (const auto& [name, state] : expected)
    {
        const auto record = records.FindResourceInfo(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->GetState(), state) << name;
    }
    // The record has the file's spelling while its user keeps the content's, so the reference
    // "LAMP.png" was joined to the file "Lamp.PNG" and not recorded by itself.
    EXPECT_EQ(records.FindResourceInfo("Lamp.PNG")->GetUserNames(),
              std::vector<std::string>{"Demo.Room1.LAMP.png"});
    // Both spellings feed the one record, which therefore lists both users.
    EXPECT_EQ(records.FindResourceInfo("Door.png")->GetUserNames(),
              (std::vector<std::string>{"Demo.Room1.Door.png", "Demo.Room1.door.png"}));
}
} // namespace Tarvo::Test
