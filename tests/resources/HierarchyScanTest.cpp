// What a scene hierarchy refers to becomes resource references and font
// texts, which a refresh turns into records and texture lists.
#include "ResourcesCoreFixture.h"
#include "ScanPicture.h"

#include "audio/Song.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/HierarchyScan.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <set>

namespace Tarvo::Test
{
// These tests build small scenes, let CollectHierarchyReferences walk them, and compare what comes
// out with names worked out by hand. The walk fills one SResourceScan, and that same scan is then
// given to the record manager's Refresh and, in the first test, to the texture manager's Scan. The
// field flags set at registration decide which of the scan's lists a property's value goes to.
// Objects are created by class name, so the fixture registers the classes before a test body runs.
// Most expectations depend on the order in which objects were created, since the walk follows it.
TARVO_IMPLEMENT_CLASS(CScanPicture, 0)

bool CScanPicture::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The file name flag sends a value to scan.references, as "door.png" and "creak.ogg" show
    // below. An object whose image or sound is left empty adds no reference for it.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Image", &CScanPicture::image)), kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sound", &CScanPicture::sound)), kFieldFileName);
    // A display text takes two routes: a filled one becomes a reference of its own, and filled or
    // not it is paired with the object's font name in scan.fontTexts.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Caption", &CScanPicture::caption)), kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Font Name", &CScanPicture::font)), kFieldFontName);
    // Deliberately registered without a flag: its value must still reach scan.namedStrings, where
    // the record manager may recognise it as a resource name.
    type->AddField(CreateClassField("", "Note", &CScanPicture::note));
    return true;
}

namespace
{
class HierarchyScan : public ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp(); // the base classes first
        // A local static is initialised once per process, so the registration runs for the first
        // test only and later tests reuse its result.
        static const bool registered = []
        {
            CScanPicture::GetStaticTypeInfo();
            CProject_Song::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // create objects of unregistered classes.
        ASSERT_TRUE(registered);
    }
};

// Gives null when the scene creates nothing or an object of another class; the image is set only
// on success, so callers must check the result before they use it.
std::shared_ptr<CScanPicture> Picture(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                      const std::string& image)
{
    auto object = std::dynamic_pointer_cast<CScanPicture>(scene->CreateObject(name, "CScanPicture", nullptr));
    if (object)
        object->image = image;
    return object;
}
} // namespace

TEST_F(HierarchyScan, ReferencesOfASceneBecomeRecordsAndTextureLists)
{
    auto scene = CreateHierarchy(false);
    ASSERT_NE(scene, nullptr);
    scene->SetName("room1");
    scene->EnsureRoot();
    auto door = Picture(scene, "Door", "door.png");
    auto lamp = Picture(scene, "Lamp", "lamp.png");
    auto sign = Picture(scene, "Sign", "");
    // Checked before the fields below are written through these pointers.
    ASSERT_TRUE(door && lamp && sign);
    door->sound = "creak.ogg";
    sign->caption = "SIGN_TEXT";
    sign->font = "Title";
    sign->note = "notice.png";
    // Names the object reports itself. The empty entry checks that the walk drops it, so Lamp adds
    // one named string, "glow.png", and that one carries no property name.
    lamp->collected = {"glow.png", ""};

    // The owner's part of a usage, filled in by the caller; the walk adds the object and property
    // to it. Its nodeFullName comes back at the end as the texture's group.
    SResourceUsage node;
    node.hasProject = true;
    node.hasNode = true;
    node.nodeFullName = "Demo.Room1";
    node.nodeClass = "CProject_Location";
    node.contentType = 0;
    SResourceScan scan;
    CollectHierarchyReferences(*scene, node, scan);
    std::vector<std::string> names;
    for (const auto& reference : scan.references)
        names.push_back(reference.name + " by " + reference.usage.objectFullName);
    // Door gives two (image and sound), Lamp one (image) and Sign one (caption). The list of names
    // is printed on failure, because a bare count would not tell which one is wrong.
    ASSERT_EQ(scan.references.size(), 4u) << ::testing::PrintToString(names);
    // A plain string and a font name are walked too, and so is a name the
    // object collects itself (without a property); an empty one is left out.
    std::vector<std::string> named;
    for (const auto& reference : scan.namedStrings)
        named.push_back(reference.name + " by " + reference.usage.objectFullName +
                        (reference.usage.hasProperty ? " in " + reference.usage.propertyName : std::string()));
    // Sorted so that the comparison does not depend on the walk's order. Capitals sort before
    // small letters, which puts "Title" ahead of "glow.png".
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"Title by " + sign->GetFullName() + " in Font Name",
                                               "glow.png by " + lamp->GetFullName(),
                                               "notice.png by " + sign->GetFullName() + " in Note"}));
    EXPECT_NE(std::find(names.begin(), names.end(), "door.png by " + door->GetFullName()), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "creak.ogg by " + door->GetFullName()), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "lamp.png by " + lamp->GetFullName()), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "SIGN_TEXT by " + sign->GetFullName()), names.end());
    // Every object with a font name property pairs it with each of its texts,
    // empty ones included.
    std::vector<std::string> fontTexts;
    for (const auto& use : scan.fontTexts)
        fontTexts.push_back(use.fontName + "|" + use.text + "|" + use.usage.objectFullName);
    // Not sorted, so this also fixes the walk's order: Door, Lamp, Sign, as they were created.
    // Door has neither font nor text, hence "||" before its name.
    EXPECT_EQ(fontTexts, (std::vector<std::string>{"||" + door->GetFullName(), "||" + lamp->GetFullName(),
                                                   "Title|SIGN_TEXT|" + sign->GetFullName()}));

    CNewResourceInformationManager records;
    // Set before Refresh, which looks for the resources' files. This test puts no door.png beside
    // the project, so its record is expected to be missing.
    records.SetProjectFileName((m_dir.Path() / "demo.kelmproject").string());
    records.Refresh(scan);
    ASSERT_NE(records.FindResourceInfo("SIGN_TEXT"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("SIGN_TEXT")->GetKind(), kResourceKindLocalizedText);
    EXPECT_EQ(records.FindResourceInfo("door.png")->GetState(), kResourceMissing);
    ASSERT_NE(records.FindResourceInfo("notice.png"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("Title"), nullptr) << "a name no resource kind takes is left out";
    ASSERT_NE(records.FindResourceInfo("glow.png"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("glow.png")->GetKind(), kResourceKindTexture);
    EXPECT_EQ(records.FindResourceInfo("creak.ogg")->GetKind(), kResourceKindSound);
    // The font's record comes from scan.fontTexts and is found under the lower-case name: "Title"
    // on Sign becomes "title". The lookup of "Title" above concerns the plain string, which gives
    // no record.
    ASSERT_NE(records.FindResourceInfo("title"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("title")->GetKind(), kResourceKindFont);
    // Objects without a font name share one record under this fixed name. Sign is not among its
    // users, because it names a font.
    ASSERT_NE(records.FindResourceInfo("empty_font_name"), nullptr);
    EXPECT_EQ(records.FindResourceInfo("empty_font_name")->GetUserNames(),
              (std::vector<std::string>{door->GetFullName(), lamp->GetFullName()}));

    CTextureInformationManager textures;
    textures.Scan(scan);
    // The scan holds four .png names, yet two are counted: as many as come from file name
    // properties, door.png and lamp.png.
    EXPECT_EQ(textures.GetMissingTextures().size(), 2u);
    EXPECT_EQ(textures.GetTextureDescriptor("door.png")->groups, std::vector<std::string>{"Demo.Room1"});
    scene->Finalize();
}
// The records take the walk's names object by object, whatever kind of
// property names them: a plain string naming a song's file before the song
// leaves the song's own use, music, as the sound's category; after it, the
// plain use (sound) is the last and decides.
TEST_F(HierarchyScan, TheLastUseOfASoundInTheWalkDecidesItsCategory)
{
    for (const bool noteFirst : {true, false})
    {
        SCOPED_TRACE(noteFirst ? "the note before the song" : "the song before the note");
        auto scene = CreateHierarchy(false);
        ASSERT_NE(scene, nullptr);
        scene->EnsureRoot();
        std::shared_ptr<CScanPicture> sign;
        // Creation order is the only thing that differs between the two passes, as it sets the
        // order of the walk.
        if (noteFirst)
            sign = Picture(scene, "Sign", "");
        const std::shared_ptr<IHierarchyObject> song = scene->CreateObject("Theme", "CProject_Song", nullptr);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->FindProperty("Filename", "")->SetFromString("theme.ogg"));
        if (!noteFirst)
            sign = Picture(scene, "Sign", "");
        ASSERT_NE(sign, nullptr);
        // Assigned after both objects exist in either pass, so the result cannot come from the
        // order of the assignments.
        sign->note = "theme.ogg";

        SResourceUsage node;
        node.hasProject = true;
        node.hasNode = true;
        node.nodeFullName = "Demo.Room1";
        node.nodeClass = "CProject_Location";
        SResourceScan scan;
        CollectHierarchyReferences(*scene, node, scan);
        // A new manager for each pass, so that the category found in the first pass cannot carry
        // over into the second.
        CNewResourceInformationManager records;
        records.SetProjectFileName((m_dir.Path() / "demo.kelmproject").string());
        records.Refresh(scan);
        const auto sound = std::dynamic_pointer_cast<CSoundResourceInfo>(records.FindResourceInfo("theme.ogg"));
        ASSERT_NE(sound, nullptr);
        // With the note first the walk meets Sign (sound, 0) and then Theme (music, 2), so 2
        // stays; the other way round Sign comes last and leaves 0.
        EXPECT_EQ(sound->GetSoundGroup(), noteFirst ? 2 : 0) << "2 music, 0 sound";
        // Only the category is overwritten by the last use; both objects remain users of the file.
        EXPECT_EQ(sound->GetUserNames().size(), 2u);
        scene->Finalize();
    }
}

// A text left empty in the scene (set while the game runs) still needs its
// font: the font gets a record with the object as its user, and the texts
// that other objects draw with it join the same record.
TEST_F(HierarchyScan, AnEmptyTextStillRecordsItsFont)
{
    auto scene = CreateHierarchy(false);
    ASSERT_NE(scene, nullptr);
    scene->EnsureRoot();
    auto score = Picture(scene, "Score", "");
    auto title = Picture(scene, "Title", "");
    auto blank = Picture(scene, "Blank", "");
    ASSERT_TRUE(score && title && blank);
    // Score has a font but no text, Title has both, Blank has neither. The two spellings of the
    // font differ only in case and must lead to one record.
    score->font = "Digits";
    title->font = "DIGITS";
    title->caption = "TITLE_TEXT";

    SResourceScan scan;
    // A default usage, without project or node, is enough here: the users are taken from the
    // objects alone.
    CollectHierarchyReferences(*scene, SResourceUsage(), scan);
    CNewResourceInformationManager records;
    records.SetProjectFileName((m_dir.Path() / "demo.kelmproject").string());
    records.Refresh(scan);

    const auto digits = std::dynamic_pointer_cast<CFontResourceInfo>(records.FindResourceInfo("digits"));
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->GetUserNames(), (std::vector<std::string>{score->GetFullName(), title->GetFullName()}));
    // Score's empty text is kept as a member of the set beside Title's, so the record shows that
    // the font is also needed without a known text.
    EXPECT_EQ(digits->GetTexts(), (std::set<std::string>{"", "TITLE_TEXT"}));
    EXPECT_EQ(digits->GetState(), kResourceUsed);
    const auto none = std::dynamic_pointer_cast<CFontResourceInfo>(records.FindResourceInfo("empty_font_name"));
    ASSERT_NE(none, nullptr) << "an object that draws with no font name";
    EXPECT_EQ(none->GetUserNames(), std::vector<std::string>{blank->GetFullName()});
    scene->Finalize();
}
} // namespace Tarvo::Test
