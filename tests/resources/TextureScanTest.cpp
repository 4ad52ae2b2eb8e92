// What the texture scan lists for the values the content refers to: the frames
// of an image descriptor, a movie through its description, a lip character's
// mouth pictures, plain pictures; and the sound file a song plays per device.
#include "resources/ResourcesCoreFixture.h"

#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEffectFiles.h"
#include "io/DurableWrite.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceState.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "values/TextUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// Mouth pictures by character file, for the scan's lip characters.
class FakeLipsync final : public ILipsyncConverter
{
public:
    bool ConvertToBinary(const std::string&, bool, const std::string&) override { return false; }
    bool ListCharacterFiles(const std::string& name, std::vector<std::string>& files) override
    {
        if (name != "Keeper.lipchar")
            return false;
        files.insert(files.end(), {"mouth_a.png", "mouth_b.png"});
        return true;
    }
};

class TextureScan : public ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        SetLipsyncConverter(std::make_shared<FakeLipsync>());
    }
    void TearDown() override
    {
        SetLipsyncConverter(nullptr);
        ResourcesCoreFixture::TearDown();
    }

    // Scans the mounted data with the references, each used by its own object.
    void ScanReferences(CTextureInformationManager& textures, const std::vector<std::string>& referenced)
    {
        SResourceScan scan;
        CollectFileSystemNames(CKelm::GetServiceSlots().fileSystem, scan);
        ASSERT_TRUE(scan.files);
        for (const auto& name : referenced)
        {
            SResourceUsage usage;
            usage.hasObject = true;
            usage.objectFullName = "Intro.Screen." + name;
            scan.references.push_back({name, usage});
        }
        textures.Scan(scan);
    }
};
} // namespace

TEST_F(TextureScan, ContainersStandForTheFilesTheyUse)
{
    Write("walk.png", "frames");
    Write("idle.png", "frames");
    Write("lamp.kelmimage",
          "<animatedimage fps=\"2\"><frame source=\"Walk.png\"/><frame source=\"idle.png\"/>"
          "<frame source=\"walk.png\" left=\"0.5\"/></animatedimage>");
    Write("intro.webm", "clip");
    Write("intro.tarvomovie", "<movie source=\"intro.webm\"/>");
    Write("outro.webm", "clip");
    Write("Keeper.lipchar", "#bitmaps\n");
    Write("mouth_a.png", "mouth");
    Write("poster.jpg", "picture");
    Mount();

    CTextureInformationManager textures;
    ScanReferences(textures, {"Lamp.KELMIMAGE", "intro.webm", "outro.webm", "Keeper.lipchar",
                              "credits.tarvomovie", "poster.jpg", "broken.kelmimage"});

    // The descriptor's frames once each (not the descriptor); the movie
    // through its description; a movie without one as itself; the mouth
    // pictures (one lacks its file); a description named directly.
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()),
              (std::vector<std::string>{"idle.png", "intro.tarvomovie", "mouth_a.png", "outro.webm",
                                        "poster.jpg", "walk.png"}));
    EXPECT_EQ(TextureKeys(textures.GetMissingTextures()),
              (std::vector<std::string>{"credits.tarvomovie", "mouth_b.png"}));
    // The movie file itself is in the data but used only through its description.
    EXPECT_EQ(TextureKeys(textures.GetUnusedTextures()), std::vector<std::string>{"intro.webm"});
    const auto walk = textures.GetTextureDescriptor("walk.png");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->users, std::vector<std::string>{"Intro.Screen.Lamp.KELMIMAGE"});
    const auto mouth = textures.GetTextureDescriptor("mouth_a.png");
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->users, std::vector<std::string>{"Intro.Screen.Keeper.lipchar"});
}

// Only a bare file name of a texture or movie is recorded: a value with a
// folder, a drive or a data-folder prefix, or with a character no file name
// holds, is passed over with a warning naming it and its user (no
// missing-texture line); a value of another kind is no texture at all.
TEST_F(TextureScan, OnlyBareFileNamesAreRecorded)
{
    Write("walk.png", "picture");
    Mount();
    const std::vector<std::string> passedOver = {"rooms/walk.png", "rooms\\hall.png", "c:hall.png",
                                                 "program_data:shot.png", "what?.png", "a|b.dds", "<x>.bmp",
                                                 "\"q\".webm", "star*.ogv", ".png"};
    std::vector<std::string> referenced = {"Walk.PNG", "my.poster.jpg", "walk.png.bak"};
    referenced.insert(referenced.end(), passedOver.begin(), passedOver.end());
    CTextureInformationManager textures;
    {
        LogCapture log;
        ScanReferences(textures, referenced);
        EXPECT_EQ(log.Lines().size(), passedOver.size());
        for (const std::string& name : passedOver)
            EXPECT_TRUE(log.Contains("Texture scan: \"" + name + "\" used by Intro.Screen." + name +
                                     " is not a bare file name; it is not listed"))
                << name;
    }
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()), std::vector<std::string>{"walk.png"});
    EXPECT_EQ(TextureKeys(textures.GetMissingTextures()), std::vector<std::string>{"my.poster.jpg"});
    EXPECT_EQ(textures.GetReportLines(), std::vector<std::string>{"Missing texture: \"my.poster.jpg\"!"});
    EXPECT_EQ(TextureKeys(textures.GetAllTextures()), (std::vector<std::string>{"my.poster.jpg", "walk.png"}));
}

// A particle effect named in capitals stands for its emitters' textures, each
// owned by a group named like its file without the extension; a DDS texture
// is refused with its line and stays unused.
TEST_F(TextureScan, AnEffectGroupsItsTexturesByTheirOwnNamesAndRefusesDdsOnes)
{
    Write("smoke.png", "picture");
    Write("glow.dds", "picture");
    Mount();
    const std::shared_ptr<CHierarchy> effect = CreateHierarchy(true);
    ASSERT_NE(effect, nullptr);
    const auto root = effect->CreateObject("fx", "CParticleSystem", nullptr);
    for (const char* texture : {"Smoke.png", "Glow.dds"})
    {
        const auto emitter = effect->CreateObject(Util::RemoveExtension(texture), "CEmitter2D", root);
        ASSERT_NE(emitter, nullptr);
        emitter->FindProperty("Texture", "")->SetValue(std::string(texture));
    }
    ASSERT_TRUE(ParticleEffectFiles::Save(effect, (m_dir.Path() / "Game").string(), "spark.kelm_effect"));
    effect->Finalize();
    CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
    CEffectManager::CreateInstance();

    CTextureInformationManager textures;
    {
        LogCapture log;
        ScanReferences(textures, {"Spark.KELM_EFFECT"});
        EXPECT_TRUE(log.Contains("Effect texture shoud not be in dds format Glow.dds"));
    }
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()), std::vector<std::string>{"smoke.png"});
    EXPECT_EQ(TextureKeys(textures.GetUnusedTextures()), std::vector<std::string>{"glow.dds"});
    EXPECT_TRUE(textures.GetMissingTextures().empty());
    const auto smoke = textures.GetTextureDescriptor("smoke.png");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->groups, std::vector<std::string>{"Smoke"});
    EXPECT_EQ(smoke->users, std::vector<std::string>{"Intro.Screen.Spark.KELM_EFFECT"});
    CEffectManager::ReleaseInstance();
}

// The group a use puts a texture in: the node's own name, a zoom its
// location's unless it keeps its own group or names a pop-up ("poe"), an
// item "items", the project file's own uses "project"; a "Hitmap file"
// marks the picture as a hit map.
TEST_F(TextureScan, EachUseGroupsItsTextureByItsOwner)
{
    Mount();
    struct Case
    {
        const char* name;
        const char* nodeClass; // "": no node (the project's own use)
        const char* nodeFullName;
        const char* parentFullName;
        bool ownResGroup;
        bool item;
        const char* property;
        const char* group;
        bool hitmap;
    };
    const Case cases[] = {
        {"loc.png", "CProject_Location", "Loc", "Demo", false, false, "Texture", "Loc", false},
        {"zoom.png", "CProject_Zoom", "Loc.Shelf", "Loc", false, false, "Texture", "Loc", false},
        {"zoomown.png", "CProject_Zoom", "Loc.Desk", "Loc", true, false, "Texture", "Loc.Desk", false},
        {"zoompoe.png", "CProject_Zoom", "Loc.PoePlate", "Loc", false, false, "Texture", "Loc.PoePlate", false},
        {"grouped.png", "CProject_Zoom", "Folder.Case", "Folder", false, false, "Texture", "Folder", false},
        {"hud.png", "CProject_HUD", "Hud", "Demo", false, false, "Texture", "hud", false},
        {"item.png", "CProject_Location", "Loc", "Demo", false, true, "Texture", "items", false},
        {"proj.png", "", "", "", false, false, "Texture", "project", false},
        {"hit.png", "CProject_Location", "Loc", "Demo", false, false, "Hitmap file", "Loc", true},
    };
    SResourceScan scan;
    CollectFileSystemNames(CKelm::GetServiceSlots().fileSystem, scan);
    for (const Case& c : cases)
    {
        SResourceUsage usage;
        usage.hasProject = true;
        usage.hasNode = *c.nodeClass != '\0';
        usage.nodeClass = c.nodeClass;
        usage.nodeFullName = c.nodeFullName;
        usage.nodeParentFullName = c.parentFullName;
        usage.nodeParentIsHierarchy = std::string(c.parentFullName) == "Loc";
        usage.nodeUsesOwnResGroup = c.ownResGroup;
        usage.hasObject = usage.hasNode;
        usage.objectFullName = std::string(c.nodeFullName) + ".Picture";
        usage.objectIsItem = c.item;
        usage.hasProperty = true;
        usage.propertyName = c.property;
        scan.references.push_back({c.name, usage});
    }
    CTextureInformationManager textures;
    textures.Scan(scan);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto descriptor = textures.GetTextureDescriptor(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->groups, std::vector<std::string>{c.group});
        EXPECT_EQ(descriptor->hitmap, c.hitmap);
    }
}

// The used group without a used-texture list in the data: the names of the
// resources tree's "textures/used" folder, the list emptied first; with a
// list, the list's names join what is there.
TEST_F(TextureScan, TheUsedGroupComesFromTheListOrElseFromTheTreesUsedFolder)
{
    CResourcesSettings settings;
    settings.BuildDefault();
    auto folder = settings.GetRoot()->FindChildByName("textures");
    if (!folder)
        folder = settings.GetRoot()->CreateChild("textures", "CProject_TextureResources");
    auto used = folder->FindChildByName("used");
    if (!used)
        used = folder->CreateChild("used", "CProject_TextureResources");
    used->CreateChild("Door.PNG", "CProject_TextureResource");
    used->CreateChild("lamp.png", "CProject_TextureResource");
    const std::string file = (m_dir.Path() / "resources.kelmres").string();
    ASSERT_TRUE(settings.Save(file));
    Mount();

    CTextureInformationManager textures;
    textures.LoadUsedTextures((m_dir.Path() / "absent.dump").string());
    Write("earlier.dump", "<used_textures><texture name=\"earlier.png\"/></used_textures>");
    textures.LoadUsedTextures((m_dir.Path() / "Game" / "earlier.dump").string());
    ASSERT_EQ(TextureKeys(textures.GetUsedTextures()), std::vector<std::string>{"earlier.png"});
    textures.LoadUsedGroup(file);
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()), (std::vector<std::string>{"door.png", "lamp.png"}));

    Write("usedtextures.dump", "<used_textures><texture name=\"window.png\"/></used_textures>");
    Mount();
    textures.LoadUsedGroup(file);
    EXPECT_EQ(TextureKeys(textures.GetUsedTextures()),
              (std::vector<std::string>{"door.png", "lamp.png", "window.png"}));
}

// The listed names of the resource information: the file system's
// "usedtextures.dump" (whatever its root is called) as written, else the
// resources tree's "textures/used" folder in lower case. A list that is there
// but unreadable ends the load; a tree without the folder, or no tree, adds
// nothing. Each is logged with the file's name; what was listed stays.
TEST_F(TextureScan, TheListedNamesComeFromTheFileSystemsListOrElseFromTheTreesUsedFolder)
{
    CResourcesSettings settings;
    settings.BuildDefault();
    const auto textures = settings.GetRoot()->FindChildByName("textures");
    ASSERT_NE(textures, nullptr);
    ASSERT_NE(textures->FindChildByName("used"), nullptr);
    textures->FindChildByName("used")->CreateChild("Door.PNG", "CProject_TextureResource");
    const std::string file = (m_dir.Path() / "resources.kelmres").string();
    ASSERT_TRUE(settings.Save(file));
    settings.DestroyObject(textures->FindChildByName("used"));
    const std::string bare = (m_dir.Path() / "bare.kelmres").string();
    ASSERT_TRUE(settings.Save(bare));

    struct Case
    {
        const char* what;
        const char* list; // "usedtextures.dump" in the data; null: none
        std::string resources;
        std::vector<std::string> listed;
        std::vector<std::string> unlisted;
        const char* logged; // a line that names the file; null: nothing asked
    };
    const std::vector<Case> cases = {
        {"the tree's folder", nullptr, file, {"door.png"}, {"Door.PNG", "window.png"}, nullptr},
        {"the list, root named otherwise",
         "<list><texture name=\"Window.png\"/><texture/></list>",
         file,
         {"Window.png", ""},
         {"window.png", "door.png"},
         nullptr},
        {"an unreadable list", "<list><texture name=", file, {}, {"door.png", ""}, "usedtextures.dump"},
        {"a tree without the folder", nullptr, bare, {}, {"door.png", ""}, "bare.kelmres"},
        {"neither source", nullptr, (m_dir.Path() / "absent.kelmres").string(), {}, {"door.png", ""},
         "absent.kelmres"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_dir.Path() / "Game" / "usedtextures.dump");
        if (c.list != nullptr)
            Write("usedtextures.dump", c.list);
        Mount();
        CResourceInformationManager listed;
        IResourceInformationManager& asked = listed; // as the engine core hands it out
        ASSERT_TRUE(asked.AddResource("earlier.png"));
        LogCapture log;
        asked.LoadUsedTextures(c.resources);
        EXPECT_EQ(asked.GetResourceState("earlier.png"), kResourceUsed) << "names are never removed";
        for (const std::string& name : c.listed)
            EXPECT_EQ(listed.GetResourceState(name), kResourceUsed) << name;
        for (const std::string& name : c.unlisted)
            EXPECT_EQ(listed.GetResourceState(name), kResourceMissing) << name;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Lines());
        }
    }
}

// The resource records of an image descriptor take in the pictures it is
// made of, with the descriptor's use.
TEST_F(TextureScan, AnImageDescriptorsRecordBringsInItsPictures)
{
    Write("walk.png", "frames");
    Write("idle.png", "frames");
    Write("lamp.kelmimage",
          "<animatedimage fps=\"2\"><frame source=\"walk.png\"/><frame source=\"idle.png\"/></animatedimage>");
    Mount();
    SResourceScan scan;
    CollectFileSystemNames(CKelm::GetServiceSlots().fileSystem, scan);
    ASSERT_TRUE(scan.files);
    CNewResourceInformationManager records;
    SResourceUsage usage;
    usage.hasProject = true;
    usage.hasObject = true;
    usage.objectFullName = "Intro.Screen.Lamp";
    records.AddResource("lamp.kelmimage", usage, *scan.files);
    for (const char* picture : {"walk.png", "idle.png"})
    {
        const std::shared_ptr<CResourceInfo> record = records.FindResourceInfo(picture);
        ASSERT_NE(record, nullptr) << picture;
        EXPECT_EQ(record->GetUserNames(), std::vector<std::string>{"Intro.Screen.Lamp"}) << picture;
    }
}

TEST_F(TextureScan, TheUsedListOfAMovieDescriptionListsTheFileTheResolverChooses)
{
    Write("intro.webm", "clip");
    Write("intro.tarvomovie", "<movie source=\"intro.webm\"/>");
    Mount();
    CTextureInformationManager textures;
    ScanReferences(textures, {"intro.webm"});
    const std::string list = (m_dir.Path() / "usedtextures.dump").string();
    {
        auto writer = std::make_shared<CDurableFileWriter>(list);
        ASSERT_TRUE(writer->Open());
        textures.SaveUsedTextures(writer, (m_dir.Path() / "dumps").string());
        ASSERT_TRUE(writer->Close());
    }

    struct Case
    {
        bool resolver;
        int movieState;
    };
    for (const Case c : {Case{false, kResourceMissing}, Case{true, kResourceUsed}})
    {
        CResourceInformationManager listed;
        if (c.resolver)
            listed.SetMovieResolver(
                [](const std::string& name, std::string& resolved)
                {
                    resolved = name.substr(0, name.rfind('.')) + ".webm";
                    return true;
                });
        listed.LoadUsedTextures(std::string(), list);
        EXPECT_EQ(listed.GetResourceState("intro.tarvomovie"), kResourceUsed);
        EXPECT_EQ(listed.GetResourceState("intro.webm"), c.movieState) << "resolver " << c.resolver;
    }
}

TEST(SongFileName, MobileAppleDevicesPlayTheCafTwinOfAnOggSong)
{
    struct Case
    {
        const char* name;
        int deviceType;
        const char* played;
    };
    const Case cases[] = {
        {"music/theme.ogg", 2, "music/theme.caf"}, {"a.ogg.bak", 2, "a.ogg.caf"},
        {"music/theme.wav", 2, "music/theme.wav"}, {"music/theme.ogg", 0, "music/theme.ogg"},
        {"music/theme.ogg", 3, "music/theme.ogg"}, {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSongFileName(c.name, c.deviceType), c.played) << c.name << " on " << c.deviceType;
}
} // namespace Tarvo::Test
