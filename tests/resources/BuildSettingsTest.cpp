// The build settings tree and the build system: defaults per platform, the
// records' operations, the build's views of its resources sets, the settings
// file, and the road the game takes through a simulated build.
#include "core/ArgumentList.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/LoadInfo.h"
#include "core/PortingManager.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/IHierarchy.h"
#include "io/XmlNode.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "resources/BuildSystem.h"
#include "resources/buildsettings/BuildSettings.h"
#include "scene/EditorModeListener.h"
#include "scene/SceneClasses.h"

#include "ResourcesCoreFixture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
// A core with the settings classes, and the hierarchies a test makes.
class BuildSettingsTest : public ResourcesCoreFixture
{
protected:
    // Finalizes the hierarchies that NewHierarchy collected and lets them go before the base class
    // tears down, so the fixture holds none of them during its own clean-up.
    void TearDown() override
    {
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Finalize();
        m_hierarchies.clear();
        ResourcesCoreFixture::TearDown();
    }
    std::shared_ptr<IHierarchy> NewHierarchy()
    {
        // The hierarchy is remembered here, so a test can make several and leave early through a
        // failed ASSERT; TearDown still finalizes them.
        auto hierarchy = CKelm::GetCurrent()->CreateHierarchy(false);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }
    // A group of the platform holding resources sets of the given names (no defaults applied).
    std::shared_ptr<CBuildSettings_ResSetGroup> Group(const std::shared_ptr<IHierarchy>& hierarchy, int32_t platform,
                                                      const Strings& sets)
    {
        auto group = std::dynamic_pointer_cast<CBuildSettings_ResSetGroup>(
            hierarchy->CreateObject("group", "CBuildSettings_ResSetGroup", nullptr));
        // The check is an EXPECT followed by a return of null, because gtest's ASSERT macros
        // cannot be used in a function that returns a value. The caller has to cope with null.
        EXPECT_NE(group, nullptr);
        if (!group)
            return nullptr;
        // The platform goes onto the group before the sets exist; a set under it then answers
        // GetTargetPlatform with the group's value, which ApplyPlatformDefaults later works from.
        group->SetTargetPlatform(platform);
        for (const std::string& name : sets)
            EXPECT_NE(group->CreateChild(name, "CBuildSettings_ResourcesSet"), nullptr);
        return group;
    }
    // With a group, the build first takes over the group's platform, so the two agree when the
    // group is set. With null it keeps its starting values, platform Windows and no group, which
    // several tests rely on.
    std::shared_ptr<CBuildSettings_Build> Build(const std::shared_ptr<IHierarchy>& hierarchy,
                                                const std::shared_ptr<CBuildSettings_ResSetGroup>& group)
    {
        auto build = std::dynamic_pointer_cast<CBuildSettings_Build>(
            hierarchy->CreateObject("build", "CBuildSettings_Build", nullptr));
        EXPECT_NE(build, nullptr);
        if (build && group)
        {
            build->SetPlatform(group->GetTargetPlatform());
            build->SetResourcesSetsGroup(group);
        }
        return build;
    }
    // Null when the group has no child of that name, and also when the child is of another class,
    // since the cast then fails.
    static std::shared_ptr<CBuildSettings_ResourcesSet> Set(const std::shared_ptr<CBuildSettings_ResSetGroup>& group,
                                                            const std::string& name)
    {
        return std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(group->FindChildByName(name));
    }

    std::vector<std::shared_ptr<IHierarchy>> m_hierarchies;
};

// Names of every device description of the platform, in catalogue order.
Strings DevicesOf(int32_t platform)
{
    Strings names;
    // The expected devices are read from the built-in catalogue and not listed by hand, so a new
    // device changes expectation and result together. The order matters: the tests compare the
    // lists item by item.
    for (const auto& device : GetBuiltInDeviceTypeInfos())
        if (device->GetDeviceType() == platform)
            names.push_back(device->GetName());
    return names;
}
} // namespace

// ---- Platform defaults

TEST_F(BuildSettingsTest, AndroidDefaultsOfAResourcesSet)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Android, {"phones"});
    auto set = Set(group, "phones");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTargetPlatform(), 3);
    set->ApplyPlatformDefaults();

    // Categories 0 to 2 share one format, while category 3 has a container and a texture format of
    // its own.
    for (uint32_t c = 0; c < 3; ++c)
    {
        const SAtlasFormatInfo& format = set->GetAtlasFormat(c);
        EXPECT_EQ(format.containerFormat, 2) << c; // PKM
        EXPECT_EQ(format.textureFormat, 5) << c;   // ETC1
        EXPECT_EQ(format.frameSize, 4) << c;
        EXPECT_EQ(format.maxSize, 1024) << c;
    }
    EXPECT_EQ(set->GetAtlasFormat(3).containerFormat, 1); // PVR
    EXPECT_EQ(set->GetAtlasFormat(3).textureFormat, 4);   // OGL8888
    EXPECT_EQ(set->GetAtlasFormat(3).frameSize, 1);

    // Index 0 is sound, 1 voice-over and 2 music, the same numbering for presets and group
    // formats. On Android sound takes preset 7 and music preset 8, and a preset fills the five
    // numbers of its group format.
    EXPECT_EQ(set->GetPreset(2), 8);
    EXPECT_EQ(set->GetGroupFormat(2).ToIntList(), (std::vector<int32_t>{1, 1, 5, 1, 3})); // OGG Vorbis 44100 mono 96k
    EXPECT_EQ(set->GetPreset(0), 7);
    EXPECT_EQ(set->GetGroupFormat(1).ToIntList(), (std::vector<int32_t>{2, 3, 5, 1, 0}));
    EXPECT_EQ(set->GetSupportedDevices(), DevicesOf(3));
    EXPECT_EQ(set->GetTextFiles(), Strings{"text.xml"});
    EXPECT_EQ(set->GetFontsDefinitionsFile(), "fonts.kelmfont");
    EXPECT_EQ(set->GetVideoFormat().container, 1);
    EXPECT_EQ(set->GetVideoFormat().codec, 1);
    EXPECT_FLOAT_EQ(set->GetVideoFormat().scale, 0.375f);

    // A second run appends the devices again.
    set->ApplyPlatformDefaults();
    EXPECT_EQ(set->GetSupportedDevices().size(), 2 * DevicesOf(3).size());
}

TEST_F(BuildSettingsTest, PlatformDefaultsPerPlatform)
{
    // Android is left out because its own test above covers it. soundPreset is expected for sound
    // and for voice-over alike.
    struct Case
    {
        int32_t platform;
        Strings texts;
        float hoZoom;
        float videoScale;
        int32_t soundPreset;
        int32_t musicPreset;
    };
    const Case cases[] = {
        {0, {"text.xml"}, 1.0f, 0.67f, 0, 1},
        {1, {"text.xml"}, 1.0f, 0.67f, 0, 1},
        {2, {"text.xml", "text_ios.xml"}, 2.0f, 0.375f, 2, 3},
        {4, {"text.xml"}, 1.0f, 0.375f, 4, 6},
        {5, {"text.xml"}, 1.0f, 0.5f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.platform);
        auto group = Group(NewHierarchy(), c.platform, {"s"});
        auto set = Set(group, "s");
        set->ApplyPlatformDefaults();
        EXPECT_EQ(set->GetTextFiles(), c.texts);
        // Index 1 is the value behind the field "Max Zoom Factor" with the prefix "HO"; of the
        // platforms listed here iOS alone starts it at 2.
        EXPECT_FLOAT_EQ(set->GetMaxZoomFactor(1), c.hoZoom);
        EXPECT_FLOAT_EQ(set->GetVideoFormat().scale, c.videoScale);
        EXPECT_EQ(set->GetPreset(0), c.soundPreset);
        EXPECT_EQ(set->GetPreset(1), c.soundPreset);
        EXPECT_EQ(set->GetPreset(2), c.musicPreset);
        EXPECT_EQ(set->GetSupportedDevices(), DevicesOf(c.platform));
    }
    // A set outside any group is prepared as for Windows.
    auto hierarchy = NewHierarchy();
    // Made with no group above it, so there is no platform to take over and 0 is reported.
    auto loose = std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(
        hierarchy->CreateObject("loose", "CBuildSettings_ResourcesSet", nullptr));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetTargetPlatform(), 0);
    loose->ApplyPlatformDefaults();
    EXPECT_EQ(loose->GetSupportedDevices(), DevicesOf(0));
}

TEST_F(BuildSettingsTest, AtlasFormatsFromTheFirstSupportedDevice)
{
    // The lookup gives the porting manager's description of the device, and the properties set on
    // it are what ApplyPlatformDefaults reads. Categories count from 1 in the property names and
    // from 0 in GetAtlasFormat: Category.1 ends up in GetAtlasFormat(0).
    const std::shared_ptr<IDeviceTypeInfo> device = CKelm::GetCurrent()->GetPortingManager()->FindDeviceTypeInfo("macosx");
    ASSERT_NE(device, nullptr);
    device->SetProperty("Atlas.Category.1.Configuration.Type", "PVR");
    device->SetProperty("Atlas.Category.1.Configuration.Format", "OGL4444");
    device->SetProperty("Atlas.Category.1.Configuration.Dithering", "");     // empty: true
    device->SetProperty("Atlas.Category.1.Configuration.SquareOnly", "TRUE");
    device->SetProperty("Atlas.Category.1.Configuration.MaxSize", "big");   // no number: 0, no page at all
    device->SetProperty("Atlas.Category.1.Configuration.FrameSize", "none"); // no number: 0
    // The second category mixes good and bad texts: 0x800 is read as 2048, "2 px" as 2 and "1" as
    // true, while the unknown format name becomes 7 and "yes" leaves the flag false.
    device->SetProperty("Atlas.Category.2.Configuration.Type", "DDS");
    device->SetProperty("Atlas.Category.2.Configuration.Format", "Nonsense");
    device->SetProperty("Atlas.Category.2.Configuration.MaxSize", "0x800");
    device->SetProperty("Atlas.Category.2.Configuration.FrameSize", "2 px"); // the leading digits
    device->SetProperty("Atlas.Category.2.Configuration.Dithering", "1");
    device->SetProperty("Atlas.Category.2.Configuration.SquareOnly", "yes"); // not a flag
    device->SetProperty("Atlas.Category.3.Configuration.FrameSize", "-3");   // no negative frame

    auto group = Group(NewHierarchy(), BuildPlatform::Windows, {"desktop"});
    auto set = Set(group, "desktop");
    // The list has to be filled before the defaults run, because the atlas formats come from its
    // first device. The set's platform is Windows, yet "macosx" decides.
    set->GetSupportedDevices() = {"macosx"};
    set->ApplyPlatformDefaults();
    const SAtlasFormatInfo& first = set->GetAtlasFormat(0);
    EXPECT_EQ(first.containerFormat, 1);
    EXPECT_EQ(first.textureFormat, 3);
    // The text "big" reads as 0, and a page size of 0 is replaced by 1024. A frame size of 0 is a
    // real value and stays.
    EXPECT_EQ(first.maxSize, 1024);
    EXPECT_EQ(first.frameSize, 0);
    EXPECT_TRUE(first.dithering);
    EXPECT_TRUE(first.squareOnly);
    const SAtlasFormatInfo& second = set->GetAtlasFormat(1);
    EXPECT_EQ(second.containerFormat, 0);
    EXPECT_EQ(second.textureFormat, 7);
    EXPECT_EQ(second.maxSize, 2048);
    EXPECT_EQ(second.frameSize, 2);
    EXPECT_TRUE(second.dithering);
    EXPECT_FALSE(second.squareOnly);
    // The -3 of category 3 gives 1 and not 0: a negative frame falls back to the default.
    EXPECT_EQ(set->GetAtlasFormat(2).frameSize, 1);
    // A category the device does not describe: DDS/DXT5, 1024, frame 1.
    EXPECT_EQ(set->GetAtlasFormat(3).ToIntList(), SAtlasFormatInfo().ToIntList());
    // Above 3 reads category 0, with the current "Use Tarvo Texture Format".
    set->FindProperty("Use Tarvo Texture Format", "")->SetValue(true);
    // Index 7 answers with category 0: container 1 is the PVR given to it above, and the texture
    // switch just turned on shows too.
    EXPECT_TRUE(set->GetAtlasFormat(7).useOwnTextureFormat);
    EXPECT_EQ(set->GetAtlasFormat(7).containerFormat, 1);
}

TEST_F(BuildSettingsTest, TargetDpiAndZoomPerSceneType)
{
    auto group = Group(NewHierarchy(), BuildPlatform::Windows, {"desktop"});
    auto set = Set(group, "desktop");
    ASSERT_NE(set, nullptr);
    // The factor multiplies the default DPI: 100 x 1.5 = 150 for scene type 3, while type 0 keeps
    // the factor 1 and gives 100.
    set->FindProperty("Textures DPI factor", "Minigame")->SetValue(1.5f);
    set->FindProperty("Max Zoom Factor", "Unspecified")->SetValue(3.0f);
    EXPECT_FLOAT_EQ(set->GetDefaultDPI(), 100.0f);
    EXPECT_FLOAT_EQ(set->GetTargetDPI(3), 150.0f);
    EXPECT_FLOAT_EQ(set->GetTargetDPI(0), 100.0f);
    EXPECT_FLOAT_EQ(set->GetTargetDPI(9), 100.0f) << "past the scene types: the default DPI alone";
    // Type 8 is reached by the prefix "Unspecified" and is the last one; 9 is already past the
    // end, where both getters leave the fields aside.
    EXPECT_FLOAT_EQ(set->GetMaxZoomFactor(8), 3.0f);
    EXPECT_FLOAT_EQ(set->GetMaxZoomFactor(9), 1.0f) << "past the scene types: 1 whatever the fields hold";
}

// The kernel's conversions: an empty text is true, a text without digits is 0,
// a decimal number is read up to its first other character; only an absent text
// and a number beyond 32 bits fail.
TEST(BuildSettingsReaders, TheKernelConversionsOfTheWholeText)
{
    // boolValue and intValue count just where the conversion succeeds. The two conversions are
    // independent: "TRUE" is a good flag and also the number 0, while "12px" is no flag but the
    // number 12.
    struct Case
    {
        const char* text;
        bool readsBool;
        bool boolValue;
        bool readsInt;
        int32_t intValue;
    };
    const Case cases[] = {
        {"", true, true, true, 0},         {"1", true, true, true, 1},        {"TRUE", true, true, true, 0},
        {"false", true, false, true, 0},   {"0", true, false, true, 0},       {"0x800", false, false, true, 2048},
        {"12px", false, false, true, 12},  {"-4", false, false, true, -4},    {"yes", false, false, true, 0},
        {"0x", false, false, true, 0},     {"99999999999", false, false, false, 0}, {"t", true, true, true, 0},
    };
    for (const Case& c : cases)
    {
        bool flag = false;
        int32_t number = 0;
        EXPECT_EQ(TryParseBool(c.text, flag), c.readsBool) << c.text;
        if (c.readsBool)
        {
            EXPECT_EQ(flag, c.boolValue) << c.text;
        }
        EXPECT_EQ(TryParseInt(c.text, number), c.readsInt) << c.text;
        if (c.readsInt)
        {
            EXPECT_EQ(number, c.intValue) << c.text;
        }
    }
    bool flag = true;
    int32_t number = 5;
    EXPECT_FALSE(TryParseBool(nullptr, flag));
    EXPECT_FALSE(TryParseInt(nullptr, number));
    // The default steps in when the conversion fails, not when the text looks useless: an empty
    // text gives true although false is offered, and "px" gives 0 although 1 is offered. Null and
    // a number too large for 32 bits do take the default.
    EXPECT_TRUE(ParseBoolOr("", false));
    EXPECT_FALSE(ParseBoolOr(nullptr, false));
    EXPECT_TRUE(ParseBoolOr("yes", true)); // the default when the text is no flag
    EXPECT_EQ(ParseIntOr(nullptr, 1024), 1024);
    EXPECT_EQ(ParseIntOr("99999999999", 1), 1);
    EXPECT_EQ(ParseIntOr("px", 1), 0);
}

// ---- Records

TEST(AtlasFormatInfo, CombineAndFit)
{
    // Combining keeps what suits both sides: the smaller page, 1024 of 2048 and 1024, the larger
    // frame, 2 of 1 and 2, and the dithering that b asks for.
    SAtlasFormatInfo a;
    a.maxSize = 2048;
    SAtlasFormatInfo b;
    b.maxSize = 1024;
    b.frameSize = 2;
    b.dithering = true;
    a.CombineWith(b);
    EXPECT_EQ(a.maxSize, 1024);
    EXPECT_EQ(a.frameSize, 2);
    EXPECT_TRUE(a.dithering);
    SAtlasFormatInfo pvr;
    pvr.containerFormat = 1;
    LogCapture log;
    // Container 1 does not combine with container 0. The values from before are kept to show that
    // a refused combination changes nothing in a and just logs.
    const std::vector<int32_t> before = a.ToIntList();
    a.CombineWith(pvr);
    EXPECT_EQ(a.ToIntList(), before);
    EXPECT_TRUE(log.Contains("Can't combine SAtlasFormatInfo with incompatible SAtlasFormatInfo"));

    // A frame of 4 on both sides and the default page of 1024. 101 + 8 = 109 goes up to the next
    // multiple of 4, 112; 60 + 8 is 68 already. 1020 + 8 would pass 1024, so that axis reports the
    // frame offset 0 and still fits in 1024.
    SAtlasFormatInfo fit;
    fit.frameSize = 4;
    struct Case
    {
        int32_t w, h;
        bool fits;
        int32_t outW, outH, frameX, frameY;
    };
    const Case cases[] = {
        {101, 60, true, 112, 68, 4, 4},
        {1020, 10, true, 1024, 20, 0, 4},
        // A texture larger than the pages fails; the outputs hold its framed size.
        {1030, 10, false, 1040, 20, 4, 4},
        {10, 1030, false, 20, 1040, 4, 4},
        {1020, 1030, false, 1024, 1040, 0, 4},
    };
    for (const Case& c : cases)
    {
        // The frame offsets start at -1, a value no case expects, so an output left unwritten
        // would show.
        int32_t w = 0, h = 0, fx = -1, fy = -1;
        EXPECT_EQ(fit.FitWithFrame(c.w, c.h, w, h, fx, fy), c.fits) << c.w;
        EXPECT_EQ((std::vector<int32_t>{w, h, fx, fy}), (std::vector<int32_t>{c.outW, c.outH, c.frameX, c.frameY}))
            << c.w << " x " << c.h;
    }
    EXPECT_EQ(SVideoFormatInfo().ToIntList(), (std::vector<int32_t>{0, 0, 0, 4000, 1000, 1065353216, -1, -1, -1, 1}));
}

TEST(VideoFormatInfo, EqualityIgnoresTargetsAndSourceFormatWins)
{
    SVideoFormatInfo a;
    SVideoFormatInfo b;
    b.targetWidth = 640;
    b.lastFlag = false;
    // targetWidth and lastFlag differ and the two still count as equal; scale is the first
    // difference that matters.
    EXPECT_TRUE(a == b);
    b.scale = 0.5f;
    EXPECT_FALSE(a == b);
    // With the source format on both sides, scale and container still differ but no longer count.
    // When just one side has it the two are unequal, whichever side is asked.
    a.sourceFormat = true;
    b.sourceFormat = true;
    b.container = 1;
    EXPECT_TRUE(a == b);
    b.sourceFormat = false;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
}

// ---- Sounds

TEST_F(BuildSettingsTest, PresetsAndHandChosenAudioFields)
{
    auto group = Group(NewHierarchy(), BuildPlatform::Windows, {"s"});
    auto set = Set(group, "s");
    // Setting the preset field also fills the group's format: preset 3 puts 2, 2, 5, 0, 5 into the
    // music group.
    ASSERT_TRUE(set->FindProperty("Preset", "Music")->SetValue(3));
    EXPECT_EQ(set->GetPreset(2), 3);
    EXPECT_EQ(set->GetGroupFormat(2).ToIntList(), (std::vector<int32_t>{2, 2, 5, 0, 5})); // CAF AAC 160k

    // A hand-made change to one audio field turns that group's preset to -1, the list's "Custom",
    // and leaves sound at 0 and music at 3.
    ASSERT_TRUE(set->FindProperty("Codec", "VoiceOver")->SetValue(1));
    EXPECT_EQ(set->GetPreset(1), -1);
    EXPECT_EQ(set->GetPreset(0), 0);
    EXPECT_EQ(set->GetPreset(2), 3);
    // With preset 0 chosen again, writing the codec it already holds is no change, so the preset
    // stays. Reacting to the write alone, without comparing values, would lose it here.
    ASSERT_TRUE(set->FindProperty("Preset", "VoiceOver")->SetValue(0));
    ASSERT_TRUE(set->FindProperty("Codec", "VoiceOver")->SetValue(0)); // the preset's own value: no change
    EXPECT_EQ(set->GetPreset(1), 0);
    // Fields of other links never touch a preset.
    ASSERT_TRUE(set->FindProperty("Default DPI", "")->SetValue(150.0f));
    EXPECT_EQ(set->GetPreset(1), 0);

    // An unknown name does not keep the old state: the group goes to -1 and its format back to the
    // defaults of SAudioFormatInfo.
    set->ApplyPresetByName(0, "No such preset");
    EXPECT_EQ(set->GetPreset(0), -1);
    EXPECT_EQ(set->GetGroupFormat(0).ToIntList(), SAudioFormatInfo().ToIntList());
}

TEST_F(BuildSettingsTest, SoundAndVideoGroupsMergeSetsOfOneFormat)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"a", "b", "c"});
    for (const char* name : {"a", "b", "c"})
        Set(group, name)->ApplyPlatformDefaults();
    // Set b differs from a and c in the three audio groups and in the video scale, so each view
    // has two formats to tell apart.
    for (const char* prefix : {"Sound", "VoiceOver", "Music"})
        Set(group, "b")->FindProperty("Preset", prefix)->SetValue(2);
    Set(group, "b")->GetVideoFormat().scale = 0.25f;
    auto build = Build(hierarchy, group);

    const auto sounds = build->GetSoundsGroupInfos();
    // 3 audio groups x 2 formats = 6 entries. Entries 0 to 2 belong to b and 3 to 5 to a and c,
    // though a is the first child, so the order does not follow the children.
    ASSERT_EQ(sounds.size(), 6u);
    for (int32_t g = 0; g < 3; ++g)
    {
        EXPECT_EQ(sounds[size_t(g)]->group, g);
        EXPECT_EQ(sounds[size_t(g)]->names, (std::set<std::string>{"b"}));
        EXPECT_EQ(sounds[size_t(g) + 3]->group, g);
        EXPECT_EQ(sounds[size_t(g) + 3]->names, (std::set<std::string>{"a", "c"}));
    }
    const auto videos = build->GetVideosGroupInfos();
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]->names, (std::set<std::string>{"b"}));
    EXPECT_EQ(videos[1]->names, (std::set<std::string>{"a", "c"}));
}

// ---- The structural classes

namespace
{
// One own field of a settings class as the editor shows it.
struct SOwnField
{
    const char* prefix;
    const char* name;
    const char* group;
    uint32_t flags;
    const char* fileFilter;
    const char* description;
};

// The class's own fields in order, each with its prefix, group, descriptor
// flags (0x20 every settings field, 0x40 a value chosen from a list, which
// also gets the editor option 0 and a list of choices), file filter and
// description.
void ExpectOwnFields(const char* className, const std::vector<SOwnField>& fields)
{
    SCOPED_TRACE(className);
    const auto type = CRTTISystem::Get().FindType(className);
    // A failed ASSERT leaves this helper alone; the calling loop goes on with the next class.
    ASSERT_NE(type, nullptr);
    // Fields inherited from a base class are not in this list, so a class that adds nothing has an
    // empty one. The size is compared first, because the loop indexes the expected fields by the
    // same i.
    const auto& own = type->GetOwnFields();
    ASSERT_EQ(own.size(), fields.size());
    for (size_t i = 0; i < own.size(); ++i)
    {
        const SOwnField& expected = fields[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(own[i]->GetPrefix(), expected.prefix);
        EXPECT_EQ(own[i]->GetName(), expected.name);
        EXPECT_EQ(own[i]->GetGroup(), expected.group);
        EXPECT_EQ(own[i]->GetFlags(), expected.flags);
        EXPECT_EQ(own[i]->GetFileFilter(), expected.fileFilter);
        EXPECT_EQ(own[i]->GetDescription(), expected.description);
        // 0x60 is 0x20 with 0x40 added, so those fields are checked for choices here, while fields
        // with 0x20 or 0x24 get no check of a list.
        if ((expected.flags & 0x40u) != 0)
        {
            EXPECT_EQ(own[i]->GetIntOption(), 0u);
            EXPECT_TRUE(own[i]->GetListProvider()) << "a list field offers its choices";
        }
    }
}
} // namespace

// The own fields of the groups, builds and resources sets, as the editor
// shows them.
TEST_F(BuildSettingsTest, FieldsOfTheGroupsBuildsAndResourcesSets)
{
    // The table is exact: a field added, moved or renamed in one of these classes has to be
    // changed here as well, and an empty list says that the class adds none itself.
    const std::pair<const char*, std::vector<SOwnField>> cases[] = {
        {"CBuildSettings_ResSetDefinitions", {}},
        {"CBuildSettings_ResSetGroup",
         {{"", "Target platform", "", 0x60, "", "Platform on which this resources settings should be applied"}}},
        {"CBuildSettings_BuildDefinitions",
         {{"", "Multivalue Groups", "", 0x20, "", "Definition of all possible multivalue groups in this project"}}},
        {"CBuildSettings_Build",
         {{"", "Platform", "", 0x60, "", "Platform on which build will be launched"},
          {"", "Multivalue Groups", "", 0x60, "", "Multivalue properties groups used, in order of priority"},
          {"", "Resources Sets Group", "", 0x20, "",
           "Reference to resources sets group object. That object must have same target platform as this build"}}},
        {"CBuildSettings_ResourcesSetBase",
         {{"", "Supported devices", "", 0x60, "", "Devices on which this resources set will be loaded"},
          {"", "Use custom multivalue groups", "Maps", 0x20, "",
           "If checked, resources set uses own maps with properties values set for specified groups"},
          {"", "Multivalue Groups", "Maps", 0x60, "", "Multivalue properties groups used, in order of priority"}}},
        {"CBuildSettings_ResourcesSet", {}},
        {"CBuildSettings_Root", {}},
    };
    for (const auto& [className, fields] : cases)
        ExpectOwnFields(className, fields);
    // Other tests find the field by this constant, so it has to match the name in the table above.
    EXPECT_STREQ(CBuildSettings_Build::kResourcesSetsGroupField, "Resources Sets Group");
}

// The font and text settings of a resources set: their fields as the editor
// shows them (the font atlas switch is told from the textures' one by its
// prefix), and the values a new set starts with before platform defaults.
TEST_F(BuildSettingsTest, FontAndTextSettingsFieldsAndANewSetsValues)
{
    const std::pair<const char*, std::vector<SOwnField>> cases[] = {
        {"CBuildSettings_Fonts",
         {{"", "Fonts Definitions File", "Fonts", 0x24, "Fonts definitions file (*.kelmfont)",
           "Font definitions filename (*.kelmfont). File should contain font definition for all languages"},
          {"", "Dafault GenSize Factor", "Fonts", 0x20, "",
           "Default scale of fonts for this resources set. This can be overwritten by gensize setting for specific "
           "font"},
          {"Font Atlas Format", "Use Tarvo Texture Format", "Fonts", 0x20, "",
           "Use Tarvo Texture Format instead of pvr or dds"}}},
        {"CBuildSettings_Texts",
         {{"", "Text Files", "Texts", 0x24, "Localization texts file (*.xml)",
           "List of localized texts dictionaries used in this resources set"}}},
    };
    for (const auto& [className, fields] : cases)
        ExpectOwnFields(className, fields);

    auto hierarchy = NewHierarchy();
    // Two sets in one iOS group: fresh is read as constructed and ios after its defaults, so a
    // starting value can be told from one the platform put there.
    auto group = Group(hierarchy, BuildPlatform::iOS, {"fresh", "ios"});
    auto fresh = Set(group, "fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetFontsDefinitionsFile(), "");
    EXPECT_EQ(fresh->GetGenSizeFactor(), 1.0f);
    EXPECT_TRUE(fresh->GetUseTarvoTextureFormat());
    EXPECT_TRUE(fresh->GetTextFiles().empty());
    // The two "Use Tarvo Texture Format" fields are separate settings.
    ASSERT_TRUE(fresh->FindProperty("Use Tarvo Texture Format", "Font Atlas Format")->SetValue(false));
    // The prefix keeps the two apart: the font switch goes off and the textures' switch on, and
    // each getter returns its own.
    ASSERT_TRUE(fresh->FindProperty("Use Tarvo Texture Format", "")->SetValue(true));
    EXPECT_FALSE(fresh->GetUseTarvoTextureFormat());
    EXPECT_TRUE(fresh->GetAtlasFormat(0).useOwnTextureFormat);

    auto ios = Set(group, "ios");
    ASSERT_NE(ios, nullptr);
    ios->ApplyPlatformDefaults();
    EXPECT_EQ(ios->GetFontsDefinitionsFile(), "fonts.kelmfont");
    EXPECT_EQ(ios->GetTextFiles(), (Strings{"text.xml", "text_ios.xml"}));
}

// A new object holds the defaults of its fields, and they are what the
// fields read.
TEST_F(BuildSettingsTest, NewGroupsBuildsAndResourcesSetsHoldTheirDefaults)
{
    auto hierarchy = NewHierarchy();
    auto definitions = std::dynamic_pointer_cast<CBuildSettings_BuildDefinitions>(
        hierarchy->CreateObject("definitions", "CBuildSettings_BuildDefinitions", nullptr));
    ASSERT_NE(definitions, nullptr);
    EXPECT_EQ(definitions->GetMultivalueGroups(), (Strings{"Tablet", "Smallscreen"}));

    // Null in place of a group makes Build skip its setters, so the object is read as constructed.
    auto build = Build(hierarchy, nullptr);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetPlatform(), BuildPlatform::Windows);
    EXPECT_TRUE(build->GetMultivalueGroups().empty());
    EXPECT_EQ(build->GetResourcesSetsGroup(), nullptr);
    const auto reference = build->FindProperty(CBuildSettings_Build::kResourcesSetsGroupField, "");
    ASSERT_NE(reference, nullptr);
    // The text of an empty reference is taken from a newly made one and not written out here,
    // which ties the check to the type and not to a spelling.
    EXPECT_EQ(reference->GetValueAsString(), reference_ptr<CBuildSettings_ResSetGroup>().GetGuidText())
        << "the null reference";

    auto group = Group(hierarchy, BuildPlatform::Windows, {"set"});
    ASSERT_NE(group, nullptr);
    // Made by hand, because Group sets the platform itself and would hide the starting value.
    auto fresh = std::dynamic_pointer_cast<CBuildSettings_ResSetGroup>(
        hierarchy->CreateObject("fresh", "CBuildSettings_ResSetGroup", nullptr));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetTargetPlatform(), BuildPlatform::Windows);
    auto set = Set(group, "set");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->GetSupportedDevices().empty());
    // The return value says whether the set uses its own list; the list is handed out in both
    // cases. A caller that passes a filled vector loses its content even on false.
    Strings groups = {"kept?"};
    EXPECT_FALSE(set->GetCustomMultivalueGroups(groups));
    EXPECT_TRUE(groups.empty()) << "the set's own (empty) list replaces the vector";
    set->SetCustomMultivalueGroups(true, {"Tablet"});
    EXPECT_TRUE(set->GetCustomMultivalueGroups(groups));
    EXPECT_EQ(groups, Strings{"Tablet"});
}

// ---- Builds

TEST_F(BuildSettingsTest, ResourcesSetLookupsAndNames)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"hd", "sd"});
    auto build = Build(hierarchy, group);
    EXPECT_EQ(build->GetResourcesSetCount(), 2u);
    EXPECT_EQ(build->GetResourcesSetAt(1)->GetName(), "sd");
    EXPECT_EQ(build->GetResourcesSetAt(2), nullptr);
    Strings names;
    build->GetResourcesSetNames(names);
    EXPECT_EQ(names, (Strings{"hd", "sd"}));
    // Naming the group's sets in full gives the bare name, a part of them is appended, and an
    // empty choice gives default. The set type is spelled out because two literals in bare braces
    // can also build one std::string from two pointers.
    EXPECT_EQ(build->GetRootFolderName(std::set<std::string>{"hd", "sd"}), "Game");
    EXPECT_EQ(build->GetRootFolderName("sd"), "Game_sd");
    EXPECT_EQ(build->GetRootFolderNameWithSuffix({"hd"}, "en"), "Game_hd_en");
    EXPECT_EQ(build->GetRootFolderName(std::set<std::string>{}), "Game_default");

    LogCapture log;
    // Names are case-sensitive: "Default" is unknown and logged, while "default" is made on
    // demand, with the platform defaults already applied. The second call finds the same object
    // instead of making another.
    EXPECT_EQ(build->GetResourcesSet("Default"), nullptr);
    EXPECT_TRUE(log.Contains("Resources Set not found"));
    auto made = build->GetResourcesSet("default");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(build->GetResourcesSet("default"), made);
    EXPECT_EQ(made->GetTextFiles(), Strings{"text.xml"}); // made with its defaults

    // Without a group: no sets, no names at all.
    auto lone = Build(hierarchy, nullptr);
    EXPECT_EQ(lone->GetResourcesSetCount(), 0u);
    Strings none;
    lone->GetResourcesSetNames(none);
    EXPECT_TRUE(none.empty());
    // With no group there is no full list of sets to match, so the names given are joined with
    // underscores.
    EXPECT_EQ(lone->GetRootFolderName(std::set<std::string>{"x", "y"}), "Game_x_y");
}

// The names of the sets anywhere below the group, in depth-first pre-order;
// "default" only when the output is still empty afterwards.
TEST_F(BuildSettingsTest, ResourcesSetNamesWalkTheGroupDepthFirst)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"a", "b"});
    // The walk goes below resources sets and also through a child of another class: nested sits
    // under a, deep under the deployment folder.
    ASSERT_NE(Set(group, "a")->CreateChild("nested", "CBuildSettings_ResourcesSet"), nullptr);
    auto folder = group->CreateChild("folder", "CBuildSettings_Deployment");
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(folder->CreateChild("deep", "CBuildSettings_ResourcesSet"), nullptr);
    auto build = Build(hierarchy, group);
    Strings names;
    build->GetResourcesSetNames(names);
    EXPECT_EQ(names, (Strings{"a", "nested", "b", "deep"}));
    // The count follows the walk, 4, but the index goes over the group's 3 direct children a, b
    // and folder. A loop up to the count meets null at 2 and 3 and misses nested and deep.
    EXPECT_EQ(build->GetResourcesSetCount(), 4u);
    // Index lookups stay with the group's own children.
    EXPECT_EQ(build->GetResourcesSetAt(1)->GetName(), "b");
    EXPECT_EQ(build->GetResourcesSetAt(2), nullptr) << "a child that is no resources set";
    EXPECT_EQ(build->GetResourcesSetAt(3), nullptr) << "past the children";

    auto other = NewHierarchy();
    // An empty group yields the name default, whereas a build without a group yields nothing. The
    // name is added to an empty output alone, so a list that holds "given" stays as it is.
    auto empty = Build(other, Group(other, BuildPlatform::Windows, {}));
    Strings none;
    empty->GetResourcesSetNames(none);
    EXPECT_EQ(none, Strings{"default"});
    EXPECT_EQ(empty->GetResourcesSetCount(), 0u) << "naming makes no set";
    Strings given = {"given"};
    empty->GetResourcesSetNames(given);
    EXPECT_EQ(given, Strings{"given"});
}

TEST_F(BuildSettingsTest, MultivalueGroupsOfTheSets)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"a", "b", "c", "d"});
    auto build = Build(hierarchy, group);
    build->SetMultivalueGroups({"Tablet", "Smallscreen"});
    // c uses a list of its own and gets an entry of its own. d uses one too, but it equals the
    // build's list, so d lands in the entry of a and b.
    Set(group, "c")->SetCustomMultivalueGroups(true, {"Tablet"});
    Set(group, "d")->SetCustomMultivalueGroups(true, {"Tablet", "Smallscreen"}); // joins the build's list
    std::vector<SMultivalueGroupsInfo> infos;
    // True stands for more than one entry in the output.
    EXPECT_TRUE(build->GetMultivalueGroupsInfos(infos));
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].names, (std::set<std::string>{"a", "b", "d"}));
    EXPECT_EQ(infos[1].groups, Strings{"Tablet"});
    EXPECT_EQ(infos[1].names, (std::set<std::string>{"c"}));
}

// Lists equal name by name, in the same order, share an entry; the same names
// in another order are another list. A child of the group that is no
// resources set is reported and passed over; the sets after it still count.
TEST_F(BuildSettingsTest, MultivalueGroupsEntriesAndAChildThatIsNoSet)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"a"});
    // The stray stands between a and b, so a walk that stopped at it would lose b and c.
    ASSERT_NE(group->CreateChild("stray", "CBuildSettings_Deployment"), nullptr);
    ASSERT_NE(group->CreateChild("b", "CBuildSettings_ResourcesSet"), nullptr);
    ASSERT_NE(group->CreateChild("c", "CBuildSettings_ResourcesSet"), nullptr);
    auto build = Build(hierarchy, group);
    build->SetMultivalueGroups({"Tablet", "Smallscreen"});
    Set(group, "b")->SetCustomMultivalueGroups(true, {"Smallscreen", "Tablet"});
    Set(group, "c")->SetCustomMultivalueGroups(false, {"Smallscreen"}); // not used: the build's list

    // The output is not emptied first: an entry already there takes its sets.
    std::vector<SMultivalueGroupsInfo> infos = {{{"earlier"}, {"Smallscreen", "Tablet"}}};
    LogCapture log;
    EXPECT_TRUE(build->GetMultivalueGroupsInfos(infos));
    ASSERT_EQ(infos.size(), 2u);
    // b matches the entry that was there already and joins "earlier"; a and c share the build's
    // list, which is appended as a second entry.
    EXPECT_EQ(infos[0].groups, (Strings{"Smallscreen", "Tablet"}));
    EXPECT_EQ(infos[0].names, (std::set<std::string>{"b", "earlier"}));
    EXPECT_EQ(infos[1].groups, (Strings{"Tablet", "Smallscreen"}));
    EXPECT_EQ(infos[1].names, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(log.Count("is no resources set"), 1u);
    EXPECT_TRUE(log.Contains("stray")) << "the message names the child";

    // One list only: false; no sets at all: the answer is about the output as it was.
    auto other = NewHierarchy();
    auto one = Build(other, Group(other, BuildPlatform::Windows, {"x", "y"}));
    std::vector<SMultivalueGroupsInfo> alone;
    EXPECT_FALSE(one->GetMultivalueGroupsInfos(alone));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].names, (std::set<std::string>{"x", "y"}));
    EXPECT_TRUE(alone[0].groups.empty());
    auto third = NewHierarchy();
    auto empty = Build(third, Group(third, BuildPlatform::Windows, {}));
    // The group has no sets, so infos keeps its 2 entries from before, and 2 is more than one
    // list: the answer is true.
    EXPECT_TRUE(empty->GetMultivalueGroupsInfos(infos));
    EXPECT_EQ(infos.size(), 2u);
}

namespace
{
// Puts title, message and kind into one line with bars between, so a test can compare the whole
// run of reports at once, in order.
struct RecordingReporter : IBuildErrorReporter
{
    void ReportError(const std::string& title, const std::string& message, int kind) override
    {
        reports.push_back(title + "|" + message + "|" + std::to_string(kind));
    }
    Strings reports;
};
} // namespace

TEST_F(BuildSettingsTest, ValidationReportsTheFirstFailedRule)
{
    auto hierarchy = NewHierarchy();
    auto reporter = std::make_shared<RecordingReporter>();
    auto build = Build(hierarchy, nullptr);
    build->SetName("b1");
    EXPECT_FALSE(build->Validate(reporter));
    // This group breaks two rules, by its platform and by its lack of sets, and the second call
    // reports just the platform. Once the platform agrees, the third call reports the missing
    // sets.
    auto ios = Group(hierarchy, BuildPlatform::iOS, {});
    build->SetResourcesSetsGroup(ios);
    EXPECT_FALSE(build->Validate(reporter));
    build->SetPlatform(BuildPlatform::iOS);
    EXPECT_FALSE(build->Validate(reporter));
    ios->CreateChild("all", "CBuildSettings_ResourcesSet");
    // The passing call adds no report: the three expected lines belong to the three failures, in
    // the order the rules are checked.
    EXPECT_TRUE(build->Validate(reporter));
    EXPECT_EQ(reporter->reports,
              (Strings{"Build errors|Build Settings for build b1 don't have resources sets group|0",
                       "Build errors|Build Settings for build b1 have different platform (Windows) than resources "
                       "sets group (iOS)|0",
                       "Build errors|Resources sets group (" + ios->GetFullName() +
                           ") have no resources sets defined|0"}));
}

TEST_F(BuildSettingsTest, ParametersFromTheCommandLineAndTheLanguages)
{
    auto hierarchy = NewHierarchy();
    auto build = Build(hierarchy, nullptr);
    EXPECT_TRUE(build->GetFinalQuality());
    EXPECT_FALSE(build->GetEnableBuildCache());
    EXPECT_EQ(build->GetPackagesSavePath(), "tarvobuild/packs/");
    EXPECT_EQ(build->GetPublisher(), "TV");

    // FINAL_QUALITY is read after FINAL_PACKAGE, so its 0 wins over the 1. The lower-case switch
    // is ignored; PUBLISHER ends the line without a value and keeps TV, but counts as present and
    // is logged.
    const std::vector<const char*> tokens = {"tool", "FINAL_PACKAGE", "1", "-FINAL_QUALITY", "0",  "-BUILD_CACHE",
                                             "TRUE", "-LANGUAGES",    "en;de", "-final_quality", "1", "-PUBLISHER"};
    CCommandLineArgs arguments(tokens);
    LogCapture log;
    build->ApplCmdLn(&arguments);
    EXPECT_FALSE(build->GetFinalQuality());
    EXPECT_TRUE(build->GetEnableBuildCache());
    EXPECT_EQ(build->GetLanguagesText(), "en;de");
    EXPECT_EQ(build->GetPublisher(), "TV");
    EXPECT_TRUE(log.Contains("Build parameter set from cmd line: FINAL_QUALITY = 0"));
    EXPECT_TRUE(log.Contains("Build parameter set from cmd line: PUBLISHER = TV"));
    EXPECT_FALSE(log.Contains("PACKAGES_SAVE_PATH"));
    Strings languages = {"earlier"};
    build->GetLanguages(languages);
    EXPECT_EQ(languages, (Strings{"en", "de"}));

    // An empty text after the switch is a value: it overwrites the en;de of the first command line
    // and sends GetLanguages to the file system, of which there is none here.
    const std::vector<const char*> empty = {"tool", "-LANGUAGES", ""};
    CCommandLineArgs none(empty);
    build->ApplCmdLn(&none);
    Strings fromFiles;
    build->GetLanguages(fromFiles); // no file system: "en"
    EXPECT_EQ(fromFiles, Strings{"en"});
}

// The parameters' own fields, in order, in the editor group "Parameters"
// with their descriptions and the settings flag; the build's own fields
// after them are in no group.
TEST_F(BuildSettingsTest, ParametersFieldsTheirGroupAndDescriptions)
{
    struct Case
    {
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"Final quality", "Use best quality for compressed resources. If disabled preparing packages will be faster. "
                          "Command line param: -FINAL_QUALITY 1 (-FINAL_PACKAGE 1)"},
        {"Languages", "Languages prepared in this build. Set 'all' to prepare all avaliable languages"},
        {"Publisher", ""},
        {"Packages save path", "Location where prapared packages should be stored"},
        {"Enable build cache", ""},
    };
    const auto type = CBuildSettings_Parameters::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetName(), "CBuildSettings_Parameters");
    // The own fields are collected whole and compared at the end, which pins their order and shows
    // an extra field; the loop in between looks at the fields one by one.
    Strings own;
    for (const auto& field : type->GetOwnFields())
        own.push_back(field->GetName());
    Strings names;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        names.push_back(c.name);
        const auto field = type->FindField(c.name, "");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetPrefix(), "");
        EXPECT_EQ(field->GetGroup(), "Parameters");
        EXPECT_EQ(field->GetDescription(), c.description);
        EXPECT_EQ(field->GetFlags(), 0x20u);
    }
    EXPECT_EQ(own, names);
    const auto& buildFields = CBuildSettings_Build::GetStaticTypeInfo()->GetOwnFields();
    ASSERT_FALSE(buildFields.empty());
    EXPECT_NE(buildFields.front()->GetGroup(), "Parameters") << buildFields.front()->GetName();

    // The values go through the fields: a copy through them carries every one.
    auto hierarchy = NewHierarchy();
    auto made = hierarchy->CreateObject("p", "CBuildSettings_Parameters", nullptr);
    auto parameters = std::dynamic_pointer_cast<CBuildSettings_Parameters>(made);
    ASSERT_NE(parameters, nullptr);
    EXPECT_TRUE(parameters->GetFinalQuality());
    EXPECT_FALSE(parameters->GetEnableBuildCache());
    EXPECT_EQ(parameters->GetLanguagesText(), "all");
    EXPECT_EQ(parameters->GetPackagesSavePath(), "tarvobuild/packs/");
    EXPECT_EQ(parameters->GetPublisher(), "TV");
    ASSERT_NE(parameters->FindProperty("Final quality", ""), nullptr);
    // Writing through the properties and reading through the getters shows that a field and its
    // getter share one value. Each value written differs from the default checked above.
    EXPECT_TRUE(parameters->FindProperty("Final quality", "")->SetValue(false));
    EXPECT_TRUE(parameters->FindProperty("Enable build cache", "")->SetValue(true));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Languages", "en;de"}, {"Publisher", "XY"}, {"Packages save path", "out/"}})
    {
        const auto property = parameters->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        EXPECT_TRUE(property->SetValue(value)) << name;
    }
    EXPECT_FALSE(parameters->GetFinalQuality());
    EXPECT_TRUE(parameters->GetEnableBuildCache());
    EXPECT_EQ(parameters->GetLanguagesText(), "en;de");
    EXPECT_EQ(parameters->GetPublisher(), "XY");
    EXPECT_EQ(parameters->GetPackagesSavePath(), "out/");
}

namespace
{
// A file system whose data offers the languages given, in that order.
class LanguagesFileSystem final : public CFileSystem
{
public:
    // Replaces the two language queries and inherits the rest. GetLanguageAt uses at(), so an
    // index beyond the count throws and does not read past the list.
    explicit LanguagesFileSystem(Strings languages) : m_languages(std::move(languages)) {}
    unsigned GetLanguageCount() override { return unsigned(m_languages.size()); }
    std::string GetLanguageAt(unsigned index) override { return m_languages.at(index); }

private:
    Strings m_languages;
};
} // namespace

// Each switch present overrides its parameter, read straight into it, and
// logs the value it holds afterwards; switches are case-sensitive, bare or
// dashed; FINAL_QUALITY is read after FINAL_PACKAGE.
TEST_F(BuildSettingsTest, EverySwitchPresentOverridesItsParameterAndLogsTheValue)
{
    struct Case
    {
        // No program name stands first here, so the first token is itself a switch and has to be
        // honoured.
        std::vector<const char*> tokens;
        bool cacheBefore; // "Enable build cache" set before
        bool finalQuality;
        bool buildCache;
        const char* languages;
        const char* path;
        const char* publisher;
        Strings logged;
    };
    // The logged order is that of the code and not of the tokens: BUILD_CACHE comes first in one
    // case and is logged after FINAL_QUALITY. There "yes" is no flag and turns the cache off,
    // although it was on; the bare switch leaves it on. The path keeps its outer spaces.
    const Case cases[] = {
        {{"-FINAL_QUALITY", "0", "-LANGUAGES", "en;de"}, false, false, false, "en;de", "tarvobuild/packs/", "TV",
         {"FINAL_QUALITY = 0", "LANGUAGES = en;de"}},
        {{"FINAL_PACKAGE", "1", "FINAL_QUALITY", "0"}, false, false, false, "all", "tarvobuild/packs/", "TV",
         {"FINAL_PACKAGE = 1", "FINAL_QUALITY = 0"}},
        {{"FINAL_PACKAGE", "0"}, false, false, false, "all", "tarvobuild/packs/", "TV", {"FINAL_PACKAGE = 0"}},
        {{"-BUILD_CACHE", "TRUE"}, false, true, true, "all", "tarvobuild/packs/", "TV", {"BUILD_CACHE = 1"}},
        {{"-BUILD_CACHE", "yes", "-FINAL_QUALITY", "true"}, true, true, false, "all", "tarvobuild/packs/", "TV",
         {"FINAL_QUALITY = 1", "BUILD_CACHE = 0"}},
        {{"-BUILD_CACHE"}, true, true, true, "all", "tarvobuild/packs/", "TV", {"BUILD_CACHE = 1"}},
        {{"-PUBLISHER"}, false, true, false, "all", "tarvobuild/packs/", "TV", {"PUBLISHER = TV"}},
        {{"-PACKAGES_SAVE_PATH", " out/packs ", "PUBLISHER", "AB"}, false, true, false, "all", " out/packs ", "AB",
         {"PACKAGES_SAVE_PATH =  out/packs ", "PUBLISHER = AB"}},
        {{"-final_quality", "0", "languages", "de"}, false, true, false, "all", "tarvobuild/packs/", "TV", {}},
        {{}, false, true, false, "all", "tarvobuild/packs/", "TV", {}},
    };
    auto hierarchy = NewHierarchy();
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tokens.empty() ? std::string("no tokens") : std::string(c.tokens.front()));
        const auto parameters = std::dynamic_pointer_cast<CBuildSettings_Parameters>(
            hierarchy->CreateObject("p" + std::to_string(made++), "CBuildSettings_Parameters", nullptr));
        ASSERT_NE(parameters, nullptr);
        ASSERT_TRUE(parameters->FindProperty("Enable build cache", "")->SetValue(c.cacheBefore));
        CCommandLineArgs arguments(c.tokens);
        // The capture keeps the prefix of a log line, in which the last check looks for the name
        // of the logging method; that is why the texts are compared at the end of the line.
        LogCapture log(LogCapture::WithPrefix{});
        parameters->ApplCmdLn(&arguments);
        EXPECT_EQ(parameters->GetFinalQuality(), c.finalQuality);
        EXPECT_EQ(parameters->GetEnableBuildCache(), c.buildCache);
        EXPECT_EQ(parameters->GetLanguagesText(), c.languages);
        EXPECT_EQ(parameters->GetPackagesSavePath(), c.path);
        EXPECT_EQ(parameters->GetPublisher(), c.publisher);
        const Strings lines = log.With("Build parameter set from cmd line: ");
        // The counts have to agree before the loop uses the same index on both lists; the cases
        // without a matching switch expect no line.
        ASSERT_EQ(lines.size(), c.logged.size()) << testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_TRUE(lines[i].ends_with("Build parameter set from cmd line: " + c.logged[i])) << lines[i];
            EXPECT_NE(lines[i].find("Tarvo::CBuildSettings_Parameters::ApplCmdLn"), std::string::npos) << lines[i];
        }
    }
}

// The languages to prepare: "Languages" cut at ",; " with trimming (what the
// list held is dropped), or for "all" and the empty text the data's languages
// in their order after what the list held; "en" when nothing results.
TEST_F(BuildSettingsTest, TheLanguagesToPrepareAreTheTextsPiecesOrTheDatasLanguages)
{
    struct Case
    {
        const char* text;
        Strings data;   // the file system's languages
        Strings before; // what the list held
        Strings result;
    };
    // A separator makes a piece even when nothing stands beside it: "en,,de" gives three and "en;"
    // two. "All" is not "all" and stays a language name. The fallback "en" comes when the result
    // is empty, so with "xx" already in the list it is not added.
    const Case cases[] = {
        {"en;de", {"fr"}, {"xx"}, {"en", "de"}},
        {"en, de", {}, {}, {"en", "de"}},
        {"en,,de", {}, {}, {"en", "", "de"}},
        {"en;", {}, {}, {"en", ""}},
        {"All", {"fr", "de"}, {}, {"All"}},
        {"all", {"fr", "de"}, {"xx"}, {"xx", "fr", "de"}},
        {"", {"fr", "de"}, {}, {"fr", "de"}},
        {"all", {}, {}, {"en"}},
        {"all", {}, {"xx"}, {"xx"}},
    };
    auto hierarchy = NewHierarchy();
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\" with " + testing::PrintToString(c.data));
        // The service slot is filled anew for each case, before GetLanguages is called. For a text
        // that names languages the slot's own play no part, as the first case shows with "fr".
        CKelm::GetServiceSlots().fileSystem = std::make_shared<LanguagesFileSystem>(c.data);
        const auto parameters = std::dynamic_pointer_cast<CBuildSettings_Parameters>(
            hierarchy->CreateObject("p" + std::to_string(made++), "CBuildSettings_Parameters", nullptr));
        ASSERT_NE(parameters, nullptr);
        ASSERT_TRUE(parameters->FindProperty("Languages", "")->SetValue(std::string(c.text)));
        Strings languages = c.before;
        parameters->GetLanguages(languages);
        EXPECT_EQ(languages, c.result);
    }
    // Empties the slot, so the core does not go into TearDown with this test's file system.
    CKelm::GetServiceSlots().fileSystem.reset();
}

// ---- The build system and the game's road

TEST_F(BuildSettingsTest, WithoutAStartupProjectNothingIsMade)
{
    Mount();
    LogCapture log;
    // The constructor does the work: it looks for STARTUP_PROJECT, logs when it is missing, and
    // leaves the object usable but empty, so the calls below give null or do nothing.
    CBuildSystem builds;
    EXPECT_TRUE(log.Contains("STARTUP_PROJECT not set"));
    EXPECT_EQ(builds.GetBuildSettings(), nullptr);
    EXPECT_EQ(builds.FindBuild("default_pc"), nullptr);
    builds.SaveBuildSettings();
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path() / "Game"));

    // Three names are refused: one climbs out of the folder, one is absolute and one has no
    // extension. The build system then has neither a file name nor settings.
    for (const char* unsafe : {"../../escape.kelmproject", "/tmp/abs.kelmproject", "kelmproject"})
    {
        m_config->SetString("STARTUP_PROJECT", unsafe);
        CBuildSystem refused;
        EXPECT_EQ(refused.GetFileName(), "") << unsafe;
        EXPECT_EQ(refused.GetBuildSettings(), nullptr) << unsafe;
    }
}

TEST_F(BuildSettingsTest, AnEmptyProjectGetsItsSettingsFileAndDefaultBuilds)
{
    Write("quorvane.kelmproject", "<HIERARCHY/>");
    Mount();
    m_config->SetString("STARTUP_PROJECT", "quorvane.kelmproject");
    const std::filesystem::path file = m_dir.Path() / "Game" / "quorvane.tarvobuilds";
    {
        CBuildSystem builds;
        // Constructing the build system has already written the file: three objects, the two
        // definitions and the configuration, and no build yet.
        ASSERT_TRUE(std::filesystem::exists(file));
        ASSERT_NE(builds.GetBuildSettings(), nullptr);
        EXPECT_TRUE(builds.GetBuildSettings()->IsEditorHierarchy()) << "made to inspect content, not to play";
        const std::string text = ReadText(file);
        static const std::regex object("<OBJECT ");
        EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), object), std::sregex_iterator()), 3)
            << text;
        EXPECT_NE(text.find("NAME=\"ResourcesSetsDefinitons\""), std::string::npos) << text;
        EXPECT_NE(text.find("NAME=\"BuildsDefinitons\""), std::string::npos) << text;
        EXPECT_NE(text.find("NAME=\"BuildSystemConfiguration\""), std::string::npos) << text;

        // A default build is made when it is first asked for, together with a group of the same
        // name and one set "all" prepared with the platform's defaults. The second call returns
        // the same object.
        auto mac = builds.FindBuild("default_mac");
        ASSERT_NE(mac, nullptr);
        EXPECT_EQ(mac->GetPlatform(), 1);
        auto group = mac->GetResourcesSetsGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetName(), "default_mac");
        EXPECT_EQ(group->GetTargetPlatform(), 1);
        EXPECT_EQ(mac->GetResourcesSetCount(), 1u);
        EXPECT_EQ(mac->GetResourcesSetAt(0)->GetName(), "all");
        EXPECT_EQ(mac->GetResourcesSetAt(0)->GetSupportedDevices(), DevicesOf(1));
        EXPECT_EQ(builds.FindBuild("default_mac"), mac);

        auto pc = builds.FindBuild("default_pc");
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->GetPlatform(), 0);
        // The beginning "default" is enough to make a build, and an ending that names no platform
        // gives Windows. "Default_pc" and "release" do not begin that way and give null, not a new
        // build.
        EXPECT_EQ(builds.FindBuild("defaultish")->GetPlatform(), 0);
        EXPECT_EQ(builds.FindBuild("Default_pc"), nullptr);
        EXPECT_EQ(builds.FindBuild("release"), nullptr);
        // Nothing is written until asked.
        EXPECT_EQ(ReadText(file).find("default_pc"), std::string::npos);
        // Builds made on demand live in memory until this call; without it the next build system
        // would not find them in the file.
        builds.SaveBuildSettings();
        EXPECT_NE(ReadText(file).find("NAME=\"default_pc\""), std::string::npos);
    }
    // A new build system reads the saved builds back.
    CBuildSystem again;
    auto pc = again.FindBuild("default_pc");
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->GetResourcesSetCount(), 1u);
    // The list equals one run of the defaults, so reading a saved set does not append the devices
    // a second time.
    EXPECT_EQ(pc->GetResourcesSetAt(0)->GetSupportedDevices(), DevicesOf(0));
    EXPECT_EQ(pc->GetResourcesSetAt(0)->GetTextFiles(), Strings{"text.xml"});
}

TEST_F(BuildSettingsTest, TheLoadInformationTakesTheSetOfTheDeviceOrTheLastSet)
{
    auto hierarchy = NewHierarchy();
    auto group = Group(hierarchy, BuildPlatform::Windows, {"phones", "desktop", "last"});
    // The three sets differ in what the load information reads, so the result tells which one was
    // taken: phones by its texts and own groups, desktop by its zoom, last by its default font
    // file and texts.
    Set(group, "phones")->GetSupportedDevices() = {"iphone4", "android_tablet"};
    Set(group, "phones")->GetTextFiles() = {"text_phone.xml"};
    Set(group, "phones")->SetCustomMultivalueGroups(true, {"Smallscreen"});
    Set(group, "desktop")->GetSupportedDevices() = {"windows"};
    Set(group, "desktop")->FindProperty("Max Zoom Factor", "HO")->SetValue(1.5f);
    Set(group, "desktop")->GetVideoFormat().container = 1;
    Set(group, "last")->ApplyPlatformDefaults();
    // Replaces the devices the defaults appended, so that last names none of the devices asked for
    // and is reached just as the fallback.
    Set(group, "last")->GetSupportedDevices() = {"macosx"};
    auto build = Build(hierarchy, group);
    build->SetMultivalueGroups({"Tablet"});

    struct Case
    {
        const char* device;
        const char* font;
        Strings texts;
        Strings items;
        const char* video;
        float hoZoom;
    };
    // android_tablet is named by phones. A null device counts as "windows", which desktop names;
    // metro is in no list and takes the last set. Where a set uses no groups of its own, the
    // build's "Tablet" is given.
    const Case cases[] = {
        {"android_tablet", "", {"text_phone.xml"}, {"Smallscreen"}, "ogv", 1.0f},
        {nullptr, "", {}, {"Tablet"}, "webm", 1.5f}, // "windows"
        {"metro", "fonts.kelmfont", {"text.xml"}, {"Tablet"}, "webm", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device ? c.device : "(null)");
        CLoadInfo info;
        // The language passed here, "de", is appended to the package name to form the localized
        // package.
        ASSERT_TRUE(info.Apply(DescribeBuild(build), c.device, "de"));
        EXPECT_EQ(info.GetFontScript(), c.font);
        EXPECT_EQ(info.GetTexts(), c.texts);
        EXPECT_EQ(info.GetBuildItems(), c.items);
        EXPECT_EQ(info.GetVideoExtension(), c.video);
        EXPECT_FLOAT_EQ(info.GetMaxZoomFactor(1), c.hoZoom);
        EXPECT_EQ(info.GetPackages(), Strings{"Game"});
        EXPECT_EQ(info.GetLocalizedPackages(), Strings{"Game_de"});
    }
    CLoadInfo empty;
    EXPECT_FALSE(empty.Apply(DescribeBuild(nullptr), nullptr, nullptr));
    // A build whose group holds no set has nothing to fall back on, so Apply fails just as it does
    // without a build.
    EXPECT_FALSE(empty.Apply(DescribeBuild(Build(hierarchy, Group(hierarchy, 0, {}))), nullptr, nullptr));
}

namespace
{
// Keeps the messages the editor would show.
struct MessageListener : IEditorModeListner
{
    void OnEditorEvent1(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&,
                        const std::shared_ptr<IHierarchy>&) override
    {
    }
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>&) override {}
    // The one event kept, as kind, title and text with bars between; the other overrides have
    // empty bodies, so they leave no trace in messages.
    void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) override
    {
        messages.push_back(std::to_string(kind) + "|" + title + "|" + text);
    }
    Strings messages;
};
} // namespace

TEST_F(BuildSettingsTest, AGroupOfAnotherPlatformIsReportedToTheEditor)
{
    auto listener = std::make_shared<MessageListener>();
    CKelm::GetCurrent()->AddEditorModeListener(listener);
    auto hierarchy = NewHierarchy();
    auto ios = Group(hierarchy, BuildPlatform::iOS, {"all"});
    auto windows = Group(hierarchy, BuildPlatform::Windows, {"all"});
    auto build = Build(hierarchy, nullptr);
    const auto reference = build->FindProperty(CBuildSettings_Build::kResourcesSetsGroupField, "");
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(reference->SetValue(windows->GetGUID()));
    // Now the build is iOS and its group Windows, and the editor hears nothing: the platforms are
    // compared when the group is assigned, not when the platform changes.
    ASSERT_TRUE(build->FindProperty("Platform", "")->SetValue(2));
    EXPECT_TRUE(listener->messages.empty());
    ASSERT_TRUE(reference->SetValue(ios->GetGUID()));
    EXPECT_TRUE(listener->messages.empty()); // iOS build, iOS group
    // Back on Windows the build still has the iOS group and there is still no message. Assigning
    // the Windows group agrees, and the iOS group after it brings the one warning.
    ASSERT_TRUE(build->FindProperty("Platform", "")->SetValue(0));
    ASSERT_TRUE(reference->SetValue(windows->GetGUID()));
    ASSERT_TRUE(reference->SetValue(ios->GetGUID()));
    EXPECT_EQ(listener->messages,
              Strings{"1|Wrong Resources Sets Group|Resources Sets Group added to build defines different platform "
                      "(iOS) than build (Windows)"});
    EXPECT_EQ(build->GetResourcesSetsGroup(), ios); // the reference stays as set
    CKelm::GetCurrent()->RemoveEditorModeListener(listener);
}

// A platform number no device type has is "UNKNOWN" in the editor's warning
// and in the validation; a change of another field tells the editor nothing.
TEST_F(BuildSettingsTest, AnUnknownGroupPlatformIsNamedInTheWarningAndTheValidation)
{
    auto listener = std::make_shared<MessageListener>();
    CKelm::GetCurrent()->AddEditorModeListener(listener);
    auto hierarchy = NewHierarchy();
    auto odd = Group(hierarchy, BuildPlatform::Windows, {"all"});
    // Group can be given a known platform first; 7 then stands for a number outside the known
    // ones, which has no name to print.
    odd->SetTargetPlatform(7);
    auto build = Build(hierarchy, nullptr);
    build->SetName("b7");
    ASSERT_TRUE(build->FindProperty(CBuildSettings_Build::kResourcesSetsGroupField, "")->SetValue(odd->GetGUID()));
    // The platform change is silent but not lost: the one warning, from the assignment before it,
    // speaks of Windows, while the later validation speaks of Android.
    ASSERT_TRUE(build->FindProperty("Platform", "")->SetValue(3));
    EXPECT_EQ(listener->messages,
              Strings{"1|Wrong Resources Sets Group|Resources Sets Group added to build defines different platform "
                      "(UNKNOWN) than build (Windows)"});
    auto reporter = std::make_shared<RecordingReporter>();
    EXPECT_FALSE(build->Validate(reporter));
    EXPECT_EQ(reporter->reports, Strings{"Build errors|Build Settings for build b7 have different platform (Android) "
                                         "than resources sets group (UNKNOWN)|0"});
    CKelm::GetCurrent()->RemoveEditorModeListener(listener);
}

TEST_F(BuildSettingsTest, ResourcesLocationAndDeploymentFieldsAndDefaults)
{
    struct Case
    {
        std::shared_ptr<CClassTypeInfo> type;
        const char* name;
        uint32_t flags;
    };
    const Case cases[] = {
        {CBuildSettings_ResourcesLocation::GetStaticTypeInfo(), "Path", 0u},
        {CBuildSettings_Deployment::GetStaticTypeInfo(), "Files to copy", 0x20u},
        {CBuildSettings_Deployment::GetStaticTypeInfo(), "Nant file", 0x20u},
        {CBuildSettings_Deployment::GetStaticTypeInfo(), "Nant targets", 0x20u},
    };
    // Collects the names per class in table order, to compare them below with the class's full
    // list of own fields. The map orders by pointer, which does not matter, since each class is
    // compared by itself.
    std::map<std::shared_ptr<CClassTypeInfo>, Strings> order;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        order[c.type].push_back(c.name);
        const auto field = c.type->FindField(c.name, "");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetFlags(), c.flags);
        EXPECT_EQ(field->GetGroup(), "");
        EXPECT_EQ(field->GetDescription(), "");
    }
    for (const auto& [type, names] : order)
    {
        Strings own;
        for (const auto& field : type->GetOwnFields())
            own.push_back(field->GetName());
        EXPECT_EQ(own, names);
    }

    auto hierarchy = NewHierarchy();
    auto location = std::dynamic_pointer_cast<CBuildSettings_ResourcesLocation>(
        hierarchy->CreateObject("l", "CBuildSettings_ResourcesLocation", nullptr));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetPath(), "");
    auto deployment = std::dynamic_pointer_cast<CBuildSettings_Deployment>(
        hierarchy->CreateObject("d", "CBuildSettings_Deployment", nullptr));
    ASSERT_NE(deployment, nullptr);
    EXPECT_TRUE(deployment->GetFilesToCopy().empty());
    EXPECT_EQ(deployment->GetBuildScriptFile(), "");
    EXPECT_TRUE(deployment->GetBuildScriptTargets().empty());
}

TEST_F(BuildSettingsTest, CreatableChildrenAndTraits)
{
    auto hierarchy = NewHierarchy();
    struct Case
    {
        const char* className;
        Strings created;
        bool a, b, c;
    };
    const Case cases[] = {
        {"CBuildSettings_ResSetDefinitions", {"CBuildSettings_ResSetGroup|Resources Sets Group"}, false, false, false},
        {"CBuildSettings_ResSetGroup", {"CBuildSettings_ResourcesSet|Resources Set"}, true, true, true},
        {"CBuildSettings_BuildDefinitions", {"CBuildSettings_Build|Build"}, false, false, false},
        {"CBuildSettings_Build", {}, true, true, false},
        {"CBuildSettings_ResourcesSet", {}, true, true, false},
        {"CBuildSettings_Deployment", {}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        // CBuildSettings_Root could not stand in this table: it is not derived from
        // CBuildSettings, as the last check of the test shows, so the cast would give null.
        auto object = std::dynamic_pointer_cast<CBuildSettings>(hierarchy->CreateObject("x", c.className, nullptr));
        ASSERT_NE(object, nullptr);
        // The list starts with an entry of the caller's, which shows that the call appends and
        // does not clear. The new entries are therefore read from index 1.
        CreatableChildTypes types = {{"earlier", "kept"}};
        object->GetCreatableChildTypes(types);
        Strings created;
        for (size_t i = 1; i < types.size(); ++i)
            created.push_back(types[i].first + "|" + types[i].second);
        EXPECT_EQ(types[0].first, "earlier");
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(object->GetTraitA(), c.a);
        EXPECT_EQ(object->GetTraitB(), c.b);
        EXPECT_EQ(object->GetTraitC(), c.c);
    }
    auto definitions = std::dynamic_pointer_cast<CBuildSettings_BuildDefinitions>(
        hierarchy->CreateObject("d", "CBuildSettings_BuildDefinitions", nullptr));
    EXPECT_EQ(definitions->GetMultivalueGroups(), (Strings{"Tablet", "Smallscreen"}));
    // The reflected class tree follows the chain of the resources set.
    const auto set = CBuildSettings_ResourcesSet::GetStaticTypeInfo();
    // Samples of the chain up to CBuildSettings itself; a base missing from the reflected data
    // would fail here even though the C++ class still derives from it.
    for (const auto& base : {CBuildSettings_Videos::GetStaticTypeInfo(), CBuildSettings_Texts::GetStaticTypeInfo(),
                             CBuildSettings_ResourcesSetBase::GetStaticTypeInfo(), CBuildSettings::GetStaticTypeInfo()})
        EXPECT_TRUE(set->IsKindOf(base));
    EXPECT_FALSE(CBuildSettings_Root::GetStaticTypeInfo()->IsKindOf(CBuildSettings::GetStaticTypeInfo()));
}

TEST_F(BuildSettingsTest, EditorChoices)
{
    std::shared_ptr<CDropDownList> presets;
    MakeAudioPresetsDropDown(presets);
    ASSERT_NE(presets, nullptr);
    // Item 0 is "Custom" with -1, the value a preset takes after a hand-made change; the presets 0
    // to 8 follow, so item 9 holds 8.
    ASSERT_EQ(presets->GetItemCount(), 10);
    EXPECT_EQ(presets->GetItemIntValue(0), -1);
    EXPECT_EQ(presets->GetItemName(0), "Custom");
    EXPECT_EQ(presets->GetItemIntValue(9), 8);
    EXPECT_EQ(presets->GetItemName(9), "Android Music - Medium Quality");

    std::shared_ptr<CDropDownList> devices;
    MakeSupportedDevicesDropDown(devices);
    ASSERT_NE(devices, nullptr);
    // The list offers the whole catalogue, not the devices of one platform, and for the first item
    // the same text serves as value and as name.
    ASSERT_EQ(size_t(devices->GetItemCount()), GetBuiltInDeviceTypeInfos().size());
    EXPECT_EQ(devices->GetItemStringValue(0), "windows");
    EXPECT_EQ(devices->GetItemName(0), "windows");

    // The multivalue groups offered are the platform-group names the devices
    // carry, each once, in byte order.
    const auto porting = CKelm::GetCurrent()->GetPortingManager();
    // Two devices share "Tablet", which still has to appear once, and one text has a space after
    // its comma: "Smallscreen" comes out without it.
    porting->SetDevicePlatformGroups(porting->FindDeviceTypeInfo("windows"), "Tablet, Smallscreen");
    porting->SetDevicePlatformGroups(porting->FindDeviceTypeInfo("android_tablet"), "Tv,Tablet");
    std::shared_ptr<CDropDownList> groups;
    MakeMultivalueGroupsDropDown(groups);
    ASSERT_NE(groups, nullptr);
    Strings values;
    for (int i = 0; i < groups->GetItemCount(); ++i)
    {
        EXPECT_EQ(groups->GetItemName(i), groups->GetItemStringValue(i));
        values.push_back(groups->GetItemStringValue(i));
    }
    EXPECT_EQ(values, (Strings{"Smallscreen", "Tablet", "Tv"}));
}
