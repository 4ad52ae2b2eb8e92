// The resources settings classes as scene objects: their options keep
// themselves consistent, texture objects know their folder, and the settings
// file is a scene document that the scene loader reads and writes.
#include "ResourcesCoreFixture.h"

#include "io/MemoryStream.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "scene/Hierarchy.h"

#include "support/Files.h"
#include "values/TextUtils.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace Tarvo::Test
{
namespace
{
class ResourceSettingsClasses : public ResourcesCoreFixture
{
protected:
    // Builds an empty scene with a resources root on top of the base fixture. The null parent
    // makes that object the scene's root, and objects created by the tests hang below it.
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        m_scene = CreateHierarchy(true);
        ASSERT_NE(m_scene, nullptr);
        m_root = m_scene->CreateObject("resources", "CProject_ResourcesRoot", nullptr);
        ASSERT_NE(m_root, nullptr);
    }
    // The scene is finalized before the base fixture takes its own part down, the reverse of
    // SetUp.
    void TearDown() override
    {
        m_scene->Finalize();
        ResourcesCoreFixture::TearDown();
    }

    // A null parent stands for the resources root. The result is null when the object could not be
    // created or is not a T, so the tests assert on it before use.
    template <class T> std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                                               const std::shared_ptr<IHierarchyObject>& parent)
    {
        return std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent ? parent : m_root));
    }
    // Writes an option through its property in text form, so the object's own reactions to a
    // change run too. The assertions leave just this function, not the calling test, but the
    // failure is still recorded.
    static void Set(const std::shared_ptr<IHierarchyObject>& object, const char* name, const std::string& text)
    {
        const auto property = object->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->SetFromString(text)) << name;
    }
    // The scene's XML text, as the scene writer gives it.
    std::string SceneText()
    {
        auto writer = std::make_shared<CMemoryStreamWriter>();
        // Not an ASSERT, because gtest's fatal assertions need a function that returns void, and
        // this one returns the text.
        EXPECT_TRUE(m_scene->SaveToStream(writer));
        return std::string(writer->GetBytes().begin(), writer->GetBytes().end());
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<IHierarchyObject> m_root;
};

// Turns document text into a new scene, or null when the text is no XML or the scene refuses it.
// On success the caller owns the scene and must finalize it; on failure that has been done here.
std::shared_ptr<CHierarchy> LoadScene(const std::string& text)
{
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "settings");
    bool ok = false;
    const auto document = LoadXML(reader, 0, &ok);
    auto scene = CreateHierarchy(true);
    // The order of the three checks matters: the scene is given the document after the reader
    // reported success and the document is not null.
    if (!ok || !document || !scene->LoadFromNodeCleared(document, true))
    {
        scene->Finalize();
        return nullptr;
    }
    return scene;
}
} // namespace

TEST_F(ResourceSettingsClasses, DownscaleCodesFactorsAndLabels)
{
    struct Row
    {
        int32_t code;
        float factor;
        int32_t intFactor;
        const char* label;
    };
    // Codes 1 to 3 are the whole factors 2, 4 and 8; codes 4 to 6 are the fractions, whose
    // whole-number factor stays 1. Codes outside 0 to 6, tried here with 7 and -1, count as factor
    // 1 and are labelled "Unknown". The seven valid codes must stay first and in order, since the
    // drop-down check below indexes this table.
    const Row rows[] = {{0, 1.0f, 1, "1"},     {1, 2.0f, 2, "2"},       {2, 4.0f, 4, "4"},
                        {3, 8.0f, 8, "8"},     {4, 0.5f, 1, "1/2"},     {5, 0.25f, 1, "1/4"},
                        {6, 0.125f, 1, "1/8"}, {7, 1.0f, 1, "Unknown"}, {-1, 1.0f, 1, "Unknown"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        // Comparing floats for equality is fine here: the factors are powers of two, which a float
        // holds exactly.
        EXPECT_EQ(GetAtlasDownscaleFactor(row.code), row.factor);
        EXPECT_EQ(GetAtlasDownscaleIntFactor(row.code), row.intFactor);
        EXPECT_STREQ(GetAtlasDownscaleLabel(row.code), row.label);
    }
    const auto codes = MakeAtlasDownscaleDropDown();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->GetType(), 7);
    // Seven items, not nine: the two "Unknown" rows are answers to bad codes and are not offered
    // for choice.
    ASSERT_EQ(codes->GetItemCount(), 7);
    // The codes in order, each with its label.
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(codes->GetItemIntValue(i), rows[i].code);
        EXPECT_EQ(codes->GetItemName(i), rows[i].label);
    }
    const auto factors = MakeScaleFactorDropDown();
    ASSERT_NE(factors, nullptr);
    EXPECT_EQ(factors->GetType(), 9);
    const std::pair<const char*, double> scales[] = {{"1", 1.0},   {"1/2", 0.5}, {"1/4", 0.25}, {"1/8", 0.125},
                                                     {"1.5", 1.5}, {"2", 2.0},   {"2.5", 2.5}};
    // Unlike the atlas list, whose items hold codes, these items hold the scale itself, so the
    // label "1/4" carries 0.25.
    ASSERT_EQ(factors->GetItemCount(), 7);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(factors->GetItemName(i), scales[i].first);
        EXPECT_EQ(factors->GetItemDoubleValue(i), scales[i].second);
    }
}

TEST_F(ResourceSettingsClasses, ATextureDownscaledByAWholeFactorIsNeverSharpened)
{
    auto texture = Make<CProject_TextureResource>("a.png", "CProject_TextureResource", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetAtlasCategory(), 1); // the option plus 1
    EXPECT_TRUE(texture->GetSharpenIfScaled());

    // Edits through the properties: codes 1..3 clear the flag, fractions keep it.
    Set(texture, "Atlas downscale factor", "4");
    EXPECT_EQ(texture->GetAtlasDownscaleFactor(), 0.5f);
    EXPECT_TRUE(texture->GetSharpenIfScaled());
    // Code 1 is factor 2, a whole factor, so the flag drops without being touched itself. Setting
    // it back by hand does not hold while that code stays.
    Set(texture, "Atlas downscale factor", "1");
    EXPECT_FALSE(texture->GetSharpenIfScaled());
    Set(texture, "Sharpen if scaled", "true");
    EXPECT_FALSE(texture->GetSharpenIfScaled()); // undone at once
    // An unlisted code is stored without complaint and reads as factor 1. As it is not one of the
    // codes 1 to 3, sharpening can be switched on again.
    Set(texture, "Atlas downscale factor", "9");
    EXPECT_EQ(texture->GetAtlasDownscaleFactor(), 1.0f);
    Set(texture, "Sharpen if scaled", "true");
    EXPECT_TRUE(texture->GetSharpenIfScaled());

    // After loading: a stored code 2 with sharpening on loads with it off.
    // (The file is the writer's with code 4, which keeps sharpening, turned into 2.)
    Set(texture, "Atlas downscale factor", "4");
    ASSERT_TRUE(texture->GetSharpenIfScaled());
    // The stored text has to be altered by hand, because setting code 2 on the live object would
    // clear the flag before it could be saved.
    std::string text = SceneText();
    const std::string stored = "\"Atlas downscale factor\">4<";
    const size_t at = text.find(stored);
    // Fatal, since replace at npos would throw. It also fails when the writer's text form changes,
    // and then prints the text.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, stored.size(), "\"Atlas downscale factor\">2<");
    auto loaded = LoadScene(text);
    ASSERT_NE(loaded, nullptr) << text;
    auto again = std::dynamic_pointer_cast<CProject_TextureResource>(loaded->GetRootObject()->FindChildByName("a.png"));
    ASSERT_NE(again, nullptr);
    // Code 2 reads as factor 4, which shows that the altered text was loaded; the flag was
    // therefore cleared on the way in.
    EXPECT_EQ(again->GetAtlasDownscaleFactor(), 4.0f);
    EXPECT_FALSE(again->GetSharpenIfScaled());
    loaded->Finalize();
}

// The force and the two scales exclude each other, and the later edit wins: forcing resets both
// scales to 1, and a scale other than 1 lifts the force.
TEST_F(ResourceSettingsClasses, AVideoForcedToItsSourceFormatHasUnitScales)
{
    auto video = Make<CProject_VideoResource>("intro.ogv", "CProject_VideoResource", nullptr);
    ASSERT_NE(video, nullptr);
    Set(video, "Size scale", "0.5");
    Set(video, "Bitrate scale", "2");
    Set(video, "Force source format", "true");
    EXPECT_TRUE(video->IsSourceFormatForced());
    EXPECT_EQ(video->GetSizeScale(), 1.0f);
    EXPECT_EQ(video->GetBitrateScale(), 1.0f);
    // Either scale set to 1 keeps the force; either set to anything else clears it.
    for (const char* scale : {"Size scale", "Bitrate scale"})
    {
        SCOPED_TRACE(scale);
        // Forced anew for each scale, because the previous round ended with the force lifted. This
        // also brings the other scale back to 1.
        Set(video, "Force source format", "true");
        Set(video, scale, "1");
        EXPECT_TRUE(video->IsSourceFormatForced());
        Set(video, scale, "0.9");
        EXPECT_FALSE(video->IsSourceFormatForced());
        // The name is wrapped in a std::string so that the characters are compared; two plain char
        // pointers would be compared by address.
        EXPECT_EQ(scale == std::string("Size scale") ? video->GetSizeScale() : video->GetBitrateScale(), 0.9f);
    }

    // Stored scales are clamped when read.
    for (const auto& [stored, read] : std::vector<std::pair<const char*, float>>{{"0.01", 0.05f}, {"5", 3.0f}})
    {
        Set(video, "Size scale", stored);
        EXPECT_EQ(video->GetSizeScale(), read) << stored;
    }
}

// Stored options may hold any value: the category read back never passes the
// int range, and a scale that is no number still reads within its range.
TEST_F(ResourceSettingsClasses, StoredExtremesReadBackWithinTheirRanges)
{
    auto texture = Make<CProject_TextureResource>("a.png", "CProject_TextureResource", nullptr);
    ASSERT_NE(texture, nullptr);
    // The category read is the option plus 1, which would overflow at the largest int, so it stays
    // at 2147483647. Negative options are not clamped: -5 reads as -4.
    Set(texture, "Atlas category", "2147483647");
    EXPECT_EQ(texture->GetAtlasCategory(), 2147483647);
    Set(texture, "Atlas category", "-5");
    EXPECT_EQ(texture->GetAtlasCategory(), -4);

    auto video = Make<CProject_VideoResource>("intro.ogv", "CProject_VideoResource", nullptr);
    ASSERT_NE(video, nullptr);
    for (const float stored : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(stored);
        for (const char* scale : {"Size scale", "Bitrate scale"})
        {
            const auto property = video->FindProperty(scale, "");
            ASSERT_NE(property, nullptr);
            // The float is handed over directly, not as text, so that NaN and the infinities reach
            // the option unchanged.
            ASSERT_TRUE(property->SetValue(stored));
        }
        for (const float read : {video->GetSizeScale(), video->GetBitrateScale()})
        {
            // Both comparisons are false for NaN, so these checks also catch a NaN that came
            // through the clamp.
            EXPECT_GE(read, 0.05f);
            EXPECT_LE(read, 3.0f);
        }
    }
}

// The group name is found by walking up from the texture, so the same texture name gives a
// different group in each folder.
TEST_F(ResourceSettingsClasses, ATextureNodeIsNamedAfterItsNearestTextureFolder)
{
    auto textures = m_scene->CreateObject("textures", "CProject_TextureResources", m_root);
    auto unused = m_scene->CreateObject("unused", "CProject_TextureResources", textures);
    auto sub = m_scene->CreateObject("x", "CProject_Resources", unused);
    auto oddFolder = m_scene->CreateObject("odd", "CProject_TextureResourcesUsed", m_root);
    ASSERT_TRUE(textures && unused && sub && oddFolder);

    struct Row
    {
        std::shared_ptr<IHierarchyObject> parent;
        const char* group;
    };
    // The plain folder "x" is passed over and its parent "unused" gives the name. The folder "odd"
    // is of another class, which does not count as a texture folder either, so the answer there is
    // the root's name.
    const Row rows[] = {{textures, "textures"}, {unused, "unused"}, {sub, "unused"}, {oddFolder, "resources"}};
    for (const Row& row : rows)
    {
        auto texture = Make<CProject_TextureResource>("t.png", "CProject_TextureResource", row.parent);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetGroupName(), row.group) << row.parent->GetName();
    }
    // Built without a scene, this object has no parent to ask, so the group is empty.
    CProject_TextureResource alone;
    EXPECT_EQ(alone.GetGroupName(), "");
}

// Follows one file through a settings save, a scene load, an edit and save in the scene, a
// settings load and save, and a second scene load. The options and the GUID must survive each
// change of hands.
TEST_F(ResourceSettingsClasses, TheSettingsFileIsASceneDocumentBothWays)
{
    // A tree saved by the settings is read by the scene loader with its options.
    CResourcesSettings settings;
    settings.BuildDefault();
    auto used = settings.GetRoot()->FindChildByName("textures")->FindChildByName("used");
    auto door = used->CreateChild("Door.PNG", "CProject_TextureResource");
    // The settings hold the raw option, while the scene object's getter adds 1: the 2 stored here
    // is read as 3 below. The sound category has no such shift and stays 2.
    door->SetInt("Atlas category", 2);
    door->SetBool("Exclude from atlas", true);
    auto sounds = settings.GetRoot()->CreateChild("sounds", "CProject_Resources");
    sounds->CreateChild("used", "CProject_Resources")->CreateChild("click.ogg", "CProject_SoundResource")
        ->SetInt("Sound category", 2);
    const std::string file = (m_dir.Path() / "demo.kelmresources").string();
    ASSERT_TRUE(settings.Save(file));

    auto scene = LoadScene(ReadFile(file));
    ASSERT_NE(scene, nullptr) << ReadFile(file);
    auto root = scene->GetRootObject();
    // The root's class is checked, not just its presence, because the settings refuse a document
    // with another class at the top.
    ASSERT_NE(std::dynamic_pointer_cast<CProject_ResourcesRoot>(root), nullptr);
    auto texture = std::dynamic_pointer_cast<CProject_TextureResource>(
        root->FindChildByName("textures")->FindChildByName("used")->FindChildByName("Door.PNG"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetAtlasCategory(), 3);
    EXPECT_TRUE(texture->IsExcludedFromAtlas());
    EXPECT_EQ(texture->GetGroupName(), "used");
    auto sound = std::dynamic_pointer_cast<CProject_SoundResource>(
        root->FindChildByName("sounds")->FindChildByName("used")->FindChildByName("click.ogg"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundCategory(), 2);
    // Copied out now, because the scene is finalized before the GUID is compared.
    const KELM_GUID doorGuid = texture->GetGUID();

    // An edit made in the scene (as an editor makes it) reaches the settings,
    // and the objects keep their GUIDs through a load and a save.
    Set(texture, "Atlas category", "3");
    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(scene->SaveToStream(writer));
    // The writer already holds the bytes, so the scene can be finalized before they go to the
    // file.
    scene->Finalize();
    WriteFile(file, std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    CResourcesSettings reread;
    ASSERT_TRUE(reread.Load(file));
    auto readDoor = reread.GetRoot()->FindChildByName("textures")->FindChildByName("used")->FindChildByName("Door.PNG");
    ASSERT_NE(readDoor, nullptr);
    // The default of -1 differs from the expected value, so a lost option would not pass
    // unnoticed. The next check uses false for the same reason.
    EXPECT_EQ(readDoor->GetInt("Atlas category", -1), 3);
    EXPECT_TRUE(readDoor->GetBool("Exclude from atlas", false));
    EXPECT_EQ(readDoor->GetGuid(), doorGuid);
    ASSERT_TRUE(reread.Save(file));
    auto third = LoadScene(ReadFile(file));
    ASSERT_NE(third, nullptr);
    // The GUID has now also been through a save by the settings, not just one by the scene, so
    // both writers are shown to keep it.
    EXPECT_EQ(third->GetRootObject()->FindChildByName("textures")->FindChildByName("used")->FindChildByName(
                  "Door.PNG")->GetGUID(),
              doorGuid);
    third->Finalize();
}

// Checks that what the records put into the settings has a matching field in the scene classes; an
// option without one would be dropped on saving and logged.
TEST_F(ResourceSettingsClasses, EveryOptionTheRecordsWriteIsAFieldOfTheSavedScene)
{
    // A voice-over sound, a texture with authors' options, a movie and a font.
    SResourceUsage voice;
    voice.hasObject = true;
    voice.objectFullName = "Room.Hint";
    voice.hasProperty = true;
    voice.propertyFieldFlags = kTextKeyFieldFlag;
    // The file extension decides which kind of record is made, even though the sound and the
    // texture are given the same usage. The font has no file name to go by and is created
    // directly.
    const std::shared_ptr<CResourceInfo> records[] = {CreateResourceInfo("hint.ogg", voice),
                                                      CreateResourceInfo("door.png", voice),
                                                      CreateResourceInfo("intro.ogv", {}),
                                                      std::make_shared<CFontResourceInfo>()};
    const char* names[] = {"hint.ogg", "door.png", "intro.ogv", "title"};
    for (size_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(records[i], nullptr);
        records[i]->SetName(names[i]);
    }
    // Adding the text key usage is what makes the sound a voice-over, seen as sound category 1 in
    // the scene below.
    records[0]->AddUsage(voice);
    auto texture = std::dynamic_pointer_cast<CTextureResourceInfo>(records[1]);
    ASSERT_NE(texture, nullptr);
    texture->SetAtlasCategory(2);
    texture->SetExcludedFromAtlas(true);
    CResourcesSettings settings;
    settings.BuildDefault();
    // Every record has to be placed before the save, since this is what gives it the settings
    // object that the path lookup uses later.
    for (const auto& record : records)
        record->PlaceSettingsObject(settings);
    const std::string file = (m_dir.Path() / "x.kelmresources").string();
    LogCapture log;
    ASSERT_TRUE(settings.Save(file));
    // LineIndex is negative when the log has no such text, so both checks ask for silence during
    // the save.
    EXPECT_LT(LineIndex(log, "it is not saved"), 0);
    EXPECT_LT(LineIndex(log, "unknown class"), 0);

    auto scene = LoadScene(ReadFile(file));
    ASSERT_NE(scene, nullptr);
    auto root = scene->GetRootObject();
    // The scene object at the place the record's settings object has.
    const auto at = [&](const CResourceInfo& record)
    {
        // The first path element is the root's own name, so the walk starts at index 1: for
        // "resources/a/b" it looks up a, then b. It stops at the first missing child and returns
        // null, which the casts below pass on as null.
        std::shared_ptr<IHierarchyObject> object = root;
        std::vector<std::string> path;
        Util::SplitByChar(path, '/', record.GetSettingsObject()->GetPath());
        for (size_t i = 1; object && i < path.size(); ++i)
            object = object->FindChildByName(path[i]);
        return object;
    };
    auto sound = std::dynamic_pointer_cast<CProject_SoundResource>(at(*records[0]));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundCategory(), 1); // a voice-over
    auto door = std::dynamic_pointer_cast<CProject_TextureResource>(at(*records[1]));
    ASSERT_NE(door, nullptr);
    // The option 2 set on the record reads as 3, because the scene getter adds 1.
    EXPECT_EQ(door->GetAtlasCategory(), 3);
    EXPECT_TRUE(door->IsExcludedFromAtlas());
    EXPECT_NE(std::dynamic_pointer_cast<CProject_VideoResource>(at(*records[2])), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CProject_FontResource>(at(*records[3])), nullptr);
    scene->Finalize();
}

// Three cases share one file path, each overwriting the last: a document in the earlier form, the
// same tree saved as a scene document, and a scene with an unsuitable root.
TEST_F(ResourceSettingsClasses, UnknownClassesAndOptionsAndTheEarlierFormOfTheFile)
{
    // The earlier document form still loads with its options.
    const std::string file = (m_dir.Path() / "old.kelmresources").string();
    WriteFile(file, "<ResourcesSettings><OBJECT NAME=\"resources\" CLASSNAME=\"CProject_ResourcesRoot\">"
                    "<OBJECT NAME=\"notes\" CLASSNAME=\"CProject_Folder\">"
                    "<OBJECT NAME=\"a.png\" CLASSNAME=\"CProject_TextureResource\">"
                    "<PROPERTY NAME=\"Atlas category\" VALUE=\"3\"/><PROPERTY NAME=\"Colour\" VALUE=\"red\"/>"
                    "</OBJECT></OBJECT></OBJECT></ResourcesSettings>");
    CResourcesSettings settings;
    ASSERT_TRUE(settings.Load(file));
    auto a = settings.GetRoot()->FindChildByName("notes")->FindChildByName("a.png");
    ASSERT_NE(a, nullptr);
    // Loading keeps more than saving: the unknown class and the option "Colour" are dropped or
    // replaced by the save, not by this load.
    EXPECT_EQ(a->GetInt("Atlas category", -1), 3);

    // Saved as a scene document: the unknown folder class becomes a folder,
    // the option no field holds is left out; both are logged.
    LogCapture log;
    ASSERT_TRUE(settings.Save(file));
    EXPECT_GE(LineIndex(log, "unknown class \"CProject_Folder\""), 0);
    EXPECT_GE(LineIndex(log, "no option \"Colour\""), 0);
    // Read into a new settings object, so that nothing kept in memory from the first load can hide
    // what the file lacks.
    CResourcesSettings reread;
    ASSERT_TRUE(reread.Load(file));
    auto notes = reread.GetRoot()->FindChildByName("notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetClassName(), "CProject_Resources");
    auto again = notes->FindChildByName("a.png");
    ASSERT_NE(again, nullptr);
    // Replacing the folder's class must not cost its children: the texture is still below it with
    // its option.
    EXPECT_EQ(again->GetInt("Atlas category", -1), 3);
    EXPECT_FALSE(again->HasProperty("Colour"));

    // A scene document whose top object is no resources root is refused.
    auto other = CreateHierarchy(true);
    // CProject_Resources is an ordinary folder class, not the root class, so the document is well
    // formed but has the wrong top object.
    other->CreateObject("root", "CProject_Resources", nullptr);
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // The result is kept in a variable so that the scene is finalized before the assertion can
    // leave the test.
    const bool saved = other->SaveToStream(writer);
    other->Finalize();
    ASSERT_TRUE(saved);
    WriteFile(file, std::string(writer->GetBytes().begin(), writer->GetBytes().end()));
    CResourcesSettings refused;
    EXPECT_FALSE(refused.Load(file));
    // A refused load leaves no half-built tree behind: the root is null, so a caller must check
    // the result of Load before using it.
    EXPECT_EQ(refused.GetRoot(), nullptr);
}
} // namespace Tarvo::Test
