// The game-flow and player-file actions as content sees them: each class's
// registered name, base and class flags, its own fields in declaration order
// with their key prefix, editor group, type, kinds, file filter and default;
// every class written to XML and to the binary form with values other than
// the defaults and read back; the hint search's dry run, which fires each of
// them without changing a profile, a file or the opener; and targets that do
// not resolve.
#include "ActionTestSupport.h"
#include "game/ClassTables.h"

#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "kernel/Platform.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/FileSystem.h"
#include "support/RecordingOpener.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace GameFlowActionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds
constexpr const char* kNoFilter = "";
// The adjacent literals join into one string, "...(*.kelmimage);;All image formats (...)", so the
// last separator has no space after it while the earlier ones do. Keep that difference when the
// line is rewrapped, since the text is an expected value.
constexpr const char* kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
    "All image formats (*.dds *.jpg *.jpeg *.png)";

// Each row holds the class name, its base, its class flags and the fields the class adds itself.
// The table is a function-local static, built on the first call and handed out by reference, so
// callers share one copy that outlives every test.
const std::vector<RegisteredClass>& Family()
{
    // The order of the fields inside a row is part of the expectation. CPushGameProgressAction has
    // an empty list because it adds nothing to CActionLogic; inherited fields such as "Conditions"
    // do not belong in any row here. The four logo fields repeat "Logo file" in two columns,
    // because key prefix and editor group are separate values that happen to agree.
    static const std::vector<RegisteredClass> rows = {
        {"CPushGameProgressAction", "CActionLogic", 0, {}},
        {"CSetDifficultyAction", "CActionLogic", 0, {{"Difficulty", "int32", 0x40, "0", "", "", kNoFilter}}},
        {"CFastForwardAction",
         "CActionLogic",
         0,
         {{"With Resources", "bool", 0, "0", "", "", kNoFilter},
          {"Stop Conditions", "", kList, "", "", "", kNoFilter}}},
        {"COpenURLAction",
         "CActionLogic",
         0,
         {{"URL", "string", 0, "", "", "", kNoFilter}, {"Internal Browser", "bool", 0, "0", "", "", kNoFilter}}},
        {"CSaveWallpaperAction",
         "CActionLogic",
         0,
         {{"Wallpaper file", "string", 4, "", "", "", kImageFilter},
          {"Top Left", "string", 4, "", "Logo file", "Logo file", kImageFilter},
          {"Top Right", "string", 4, "", "Logo file", "Logo file", kImageFilter},
          {"Bottom Left", "string", 4, "", "Logo file", "Logo file", kImageFilter},
          {"Bottom Right", "string", 4, "", "Logo file", "Logo file", kImageFilter},
          {"Resolution", "int32", 0x40, "0", "", "", kNoFilter},
          {"Save to desktop", "bool", 0, "0", "", "", kNoFilter},
          {"On Saved Actions", "", kList, "", "Events", "Events", kNoFilter},
          {"On Failed Actions", "", kList, "", "Events", "Events", kNoFilter}}},
        {"CSaveSoundtrackAction",
         "CActionLogic",
         0,
         {{"Soundtrack file", "string", 4, "", "", "", kImageFilter},
          {"Save to desktop", "bool", 0, "0", "", "", kNoFilter},
          {"Custom file name", "string", 0, "", "", "", kNoFilter}}},
        {"CEnableMapElementsAction",
         "CActionLogic",
         0,
         {{"Map Objects Reference", "-> CHierarchyObject", 0, "", "", "", kNoFilter},
          {"Map Reference", "-> CHierarchyObject", 0, "", "", "", kNoFilter},
          {"Enable", "bool", 0, "1", "", "", kNoFilter},
          {"Mark As Visited", "bool", 0, "0", "", "", kNoFilter}}},
    };
    return rows;
}

class GameFlowActionClassesTest : public ActionFixture
{
};

TEST_F(GameFlowActionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const RegisteredClass& row : Family())
    {
        // Adds the class name to any failure below, which would otherwise point at the same source
        // line for every row.
        SCOPED_TRACE(row.name);
        // Nothing is set on the object after it is made, so what it holds is what a new instance
        // starts with. The "Fresh" prefix gives each object a name of its own, for example
        // "FreshCOpenURLAction".
        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        ExpectRegistered(row, *object);
        // The lookup goes through the derived class's type information, so it succeeds only if the
        // chain to CActionLogic is linked, which the own-field rows cannot show.
        EXPECT_NE(object->GetClassTypeInfo()->FindField("Conditions", ""), nullptr)
            << "the base's fields are inherited";
    }
    // The logos are keyed under their group.
    const auto wallpaper = CRTTISystem::Get().FindType("CSaveWallpaperAction");
    // The empty second argument asks for a field without a prefix. The bare name "Top Left" must
    // find nothing; the key joins prefix and name with a dot, as the next check spells out.
    EXPECT_EQ(wallpaper->FindField("Top Left", ""), nullptr);
    EXPECT_EQ(MakeFieldKey("Logo file", "Top Left"), "Logo file.Top Left");
}

// Values other than the defaults for every field that holds one.
struct Settings
{
    const char* className;
    std::vector<std::tuple<const char*, const char*, const char*>> texts; // prefix, field, value
    std::vector<std::pair<const char*, const char*>> references;          // field, object name
};

// Each row is applied by Populate and read back by Snapshot. A class without value fields of its
// own still needs something to lose in a round trip, so CPushGameProgressAction changes the
// inherited "All conditions must be true" instead.
const std::vector<Settings>& NonDefaults()
{
    // A value equal to its default would prove nothing, as a reader that dropped it would still
    // end up with it; hence "Enable" is "0" here, its default being "1". The URL's & and < and the
    // quotes in "Custom file name" are characters that XML markup gives a meaning to, so they test
    // the escaping on both write and read.
    static const std::vector<Settings> settings = {
        {"CPushGameProgressAction", {{"", "All conditions must be true", "0"}}, {}},
        {"CSetDifficultyAction", {{"", "Difficulty", "2"}}, {}},
        {"CFastForwardAction", {{"", "With Resources", "1"}}, {}},
        {"COpenURLAction",
         {{"", "URL", "https://example.invalid/a?b=1&c=<d>"}, {"", "Internal Browser", "1"}},
         {}},
        {"CSaveWallpaperAction",
         {{"", "Wallpaper file", "walls/sunset.png"},
          {"Logo file", "Top Left", "logos/tl.png"},
          {"Logo file", "Top Right", "logos/tr.png"},
          {"Logo file", "Bottom Left", "logos/bl.png"},
          {"Logo file", "Bottom Right", "logos/br.png"},
          {"", "Resolution", "3"},
          {"", "Save to desktop", "1"}},
         {}},
        {"CSaveSoundtrackAction",
         {{"", "Soundtrack file", "music/theme.ogg"},
          {"", "Save to desktop", "1"},
          {"", "Custom file name", "Theme & \"Co\""}},
         {}},
        {"CEnableMapElementsAction",
         {{"", "Enable", "0"}, {"", "Mark As Visited", "1"}},
         {{"Map Objects Reference", "Element"}, {"Map Reference", "Map"}}},
    };
    return settings;
}

class GameFlowActionRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    // Returns void because gtest's ASSERT macros leave a function with a plain return. Such a
    // failure ends this method and not the calling test, which carries on with its own checks.
    void Populate()
    {
        // The two reference targets come before the actions, since the loop below looks them up in
        // the scene by name.
        Make("Element", "CHierarchyObject");
        Make("Map", "CHierarchyObject");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [prefix, field, text] : s.texts)
            {
                // The table lists prefix first and field second, while FindProperty takes them the
                // other way round. For the logos both are needed: "Top Left" is reached with the
                // prefix "Logo file".
                const std::shared_ptr<IProperty> property = object->FindProperty(field, prefix);
                ASSERT_NE(property, nullptr) << field;
                // SetFromString reports text that the property's type does not accept, so a
                // mistyped table value stops here and not later as a puzzling difference between
                // snapshots.
                ASSERT_TRUE(property->SetFromString(text)) << field;
            }
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
        }
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults(), true); }
};

TEST_P(GameFlowActionRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    // The parameter is a const char*, so it is turned into a std::string first; comparing the
    // pointer with a literal would compare addresses.
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // These checks make sure that the values really arrived before anything is written. Without
    // them, a Populate that set nothing would give two equal snapshots of defaults and the final
    // comparison would pass.
    EXPECT_THAT(before, testing::Contains("CSaveWallpaperAction.Logo file.Bottom Right = logos/br.png"));
    EXPECT_THAT(before, testing::Contains("CSaveSoundtrackAction.Custom file name = Theme & \"Co\""));
    EXPECT_THAT(before, testing::Contains("CEnableMapElementsAction.Map Reference = -> Map"));
    EXPECT_THAT(before, testing::Contains("CEnableMapElementsAction.Enable = 0"));
    EXPECT_THAT(before, testing::Contains("COpenURLAction.URL = https://example.invalid/a?b=1&c=<d>"));

    ReloadScene(binary);
    // The snapshot is taken again from the reloaded scene. References appear in it by the target's
    // name, as in "-> Map", so a reference that was not linked again after loading shows up as a
    // difference.
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, GameFlowActionRoundTripTest, testing::Values("xml", "binary"));

// A core with a file system over a game folder holding a background and a
// logo, the player's folders (HOME) in a temporary folder, a profile manager
// with a current profile, and an opener that would record any start.
class GameFlowDryRunTest : public ActionFixture
{
protected:
    // HOME and XDG_CONFIG_HOME already point into the temporary folder at this time, because the
    // members are built before SetUp runs. The folders themselves are made here, and all of this
    // comes before the profile manager is created.
    void SetUp() override
    {
        ActionFixture::SetUp();
        fs::create_directories(m_dir.Path() / "Game");
        fs::create_directories(m_dir.Path() / "home");
        fs::create_directories(m_dir.Path() / "config");
        WriteFile(m_dir.Path() / "Game" / "theme.ogg", "OggS soundtrack");
        WriteFile(m_dir.Path() / "Game" / "wall.dds", "DDS wallpaper");
        // The file system is rooted at "Game", so an action names its source relative to that
        // folder: "wall.dds" stands for Game/wall.dds.
        const auto fileSystem = MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        CProfileManager::CreateInstance();
        const auto profiles = CProfileManager::GetInstance();
        ASSERT_NE(profiles, nullptr);
        m_profile = profiles->CreateNewProfile("alice");
        ASSERT_NE(m_profile, nullptr);
        // The actions act on the current profile, so creating one is not taken as enough and it is
        // made current explicitly.
        profiles->SetCurrentProfile(m_profile);
    }
    void TearDown() override
    {
        // One test has already released the manager when it gets here, so releasing must also work
        // when no instance is left. The manager goes before the base fixture takes down what it
        // set up.
        CProfileManager::ReleaseInstance();
        ActionFixture::TearDown();
    }
    // Lists folders as well as files, relative to the home folder: home/Documents/wall.dds gives
    // both "Documents" and "Documents/wall.dds". An empty result therefore means that not even a
    // folder was made. The home folder must exist, or the iterator throws.
    std::vector<std::string> PlayerFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path() / "home"))
            names.push_back(fs::relative(entry.path(), m_dir.Path() / "home").string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay ahead of the two environment members, whose initialisers read its path. Members
    // are destroyed in reverse order, so the folder also outlives them.
    TempDir m_dir;
    ScopedEnv m_home{"HOME", (m_dir.Path() / "home").string()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.Path() / "config").string()};
    std::shared_ptr<IProfile> m_profile;
    RecordingOpener m_opener;
};

TEST_F(GameFlowDryRunTest, TheHintSearchFiresThemWithoutTouchingProfilesFilesOrTheOpener)
{
    const auto difficulty = Make("Difficulty", "CSetDifficultyAction");
    SetText(*difficulty, "Difficulty", "3");
    const auto progress = Make("Progress", "CPushGameProgressAction");
    const auto fastForward = Make("Fast", "CFastForwardAction");
    const auto url = Make("Url", "COpenURLAction");
    SetText(*url, "URL", "https://example.invalid/");
    // Its source file exists, as does the soundtrack's, so a real firing would write a copy. An
    // empty player folder after the dry run is then due to the mode and not to a missing source.
    const auto wallpaper = Make("Wallpaper", "CSaveWallpaperAction");
    SetText(*wallpaper, "Wallpaper file", "wall.dds");
    const auto soundtrack = Make("Soundtrack", "CSaveSoundtrackAction");
    SetText(*soundtrack, "Soundtrack file", "theme.ogg");
    const auto map = Make("Map", "CEnableMapElementsAction");

    // The mode is a static switch that applies to every action, not to one object. It has to be
    // off again before the real firings further down.
    CActionLogic::SetDryRunMode(true);
    for (const auto& object : {difficulty, progress, fastForward, url, wallpaper, soundtrack, map})
    {
        SCOPED_TRACE(object->GetName());
        auto* action = object->AsActionLogic();
        ASSERT_NE(action, nullptr);
        // Clears the hit flag, so that the answer read after the firing belongs to this action
        // alone.
        CActionLogic::ResetDryRun();
        EXPECT_TRUE(action->FireAction()) << "nothing refuses a dry run";
        EXPECT_FALSE(CActionLogic::WasDryRunHit()) << "none is a game-play action";
    }
    CActionLogic::SetDryRunMode(false);

    // A new profile starts at 0 and the action asks for 3, so a change that slipped through the
    // dry run would be seen.
    EXPECT_EQ(m_profile->GetDifficulty(), 0);
    EXPECT_EQ(m_profile->GetProgress(0), 0);
    EXPECT_TRUE(PlayerFiles().empty());
    EXPECT_TRUE(m_opener.Starts().empty());

    // The same actions fired for real do act (the dry run was not empty by accident).
    EXPECT_TRUE(difficulty->AsActionLogic()->FireAction());
    EXPECT_EQ(m_profile->GetDifficulty(), 3);
    EXPECT_TRUE(wallpaper->AsActionLogic()->FireAction());
    EXPECT_TRUE(soundtrack->AsActionLogic()->FireAction());
    // The list is exact: the folder and one copy per save action, each under its source's name.
    // "Save to desktop" was left at its default of 0, and both files go to Documents.
    EXPECT_EQ(PlayerFiles(),
              (std::vector<std::string>{"Documents", "Documents/theme.ogg", "Documents/wall.dds"}));
    EXPECT_TRUE(url->AsActionLogic()->FireAction());
    // Waits for the start to be recorded instead of reading Starts() at once, then checks that
    // there was exactly one.
    EXPECT_EQ(m_opener.WaitForStarts(1).size(), 1u);
}

TEST_F(GameFlowDryRunTest, AConditionThatMakesProgressMakesTheActionsHitsButTheURLNever)
{
    for (const char* className : {"CSetDifficultyAction", "CSaveWallpaperAction", "COpenURLAction"})
    {
        SCOPED_TRACE(className);
        const auto action = Make(std::string("Hit") + className, className);
        // The part of the name before the underscore puts the probe into the action's "Conditions"
        // group. With gamePlay set, it is the condition and not the action that can turn the dry
        // run into a hit.
        Condition("Conditions_Probe", action, true)->gamePlay = true;
        CActionLogic::SetDryRunMode(true);
        CActionLogic::ResetDryRun();
        EXPECT_TRUE(action->AsActionLogic()->FireAction());
        // Expects a hit for CSetDifficultyAction and CSaveWallpaperAction and none for
        // COpenURLAction, although all three carry the same kind of condition.
        EXPECT_EQ(CActionLogic::WasDryRunHit(), std::string(className) != "COpenURLAction");
        CActionLogic::SetDryRunMode(false);
    }
    EXPECT_TRUE(PlayerFiles().empty());
}

TEST_F(GameFlowDryRunTest, UnresolvedTargetsAndAMissingMap)
{
    // The map action answers true whatever its references name: no map exists.
    const auto map = Make("Map", "CEnableMapElementsAction");
    EXPECT_TRUE(map->AsActionLogic()->FireAction());
    const auto gone = Make("Gone", "CHierarchyObject");
    Refer(*map, "Map Reference", gone);
    Refer(*map, "Map Objects Reference", gone);
    // Both references were set while the object was alive, so the next firing meets references
    // whose target has gone, a different case from the references left empty above.
    m_scene->DestroyObject(gone);
    EXPECT_TRUE(map->AsActionLogic()->FireAction());
    // A CHierarchyObject fits the declared type of "Map Reference" without being a map, so the
    // reference resolves and the action has to cope with the kind of object it finds.
    const auto notAMap = Make("Plain", "CHierarchyObject");
    Refer(*map, "Map Reference", notAMap);
    EXPECT_TRUE(map->AsActionLogic()->FireAction());

    // Files that are not there: false, nothing written.
    const auto wallpaper = Make("Wallpaper", "CSaveWallpaperAction");
    SetText(*wallpaper, "Wallpaper file", "no_such.png");
    EXPECT_FALSE(wallpaper->AsActionLogic()->FireAction());
    const auto soundtrack = Make("Soundtrack", "CSaveSoundtrackAction");
    SetText(*soundtrack, "Soundtrack file", "music/none.ogg");
    EXPECT_FALSE(soundtrack->AsActionLogic()->FireAction());
    // No file is set at all here, as opposed to a name that leads nowhere in the two cases before.
    EXPECT_FALSE(Make("Empty", "CSaveSoundtrackAction")->AsActionLogic()->FireAction());
    EXPECT_TRUE(PlayerFiles().empty()) << "not even a folder is made";

    // Outside a project: no progress, no play-through.
    EXPECT_FALSE(Make("Progress", "CPushGameProgressAction")->AsActionLogic()->FireAction());
    EXPECT_FALSE(Make("Fast", "CFastForwardAction")->AsActionLogic()->FireAction());
    EXPECT_EQ(m_profile->GetProgress(0), 0);

    // Without a profile manager the difficulty has nowhere to go.
    CProfileManager::ReleaseInstance();
    EXPECT_FALSE(Make("Difficulty", "CSetDifficultyAction")->AsActionLogic()->FireAction());
}
} // namespace
} // namespace GameFlowActionClassesTests
