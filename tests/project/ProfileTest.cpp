// One player's record: the profile file as hand-written fixtures hold it, the
// integrity hash and the damaged files it catches, the layout the writer
// gives, names that need escaping, save file names and the save-file check,
// the content operations and the last objectives.
#include "io/XmlNode.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "support/LogCapture.h"
#include "ProfileTestSupport.h"
#include "RecordingProfileMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ProfileTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class Objective final : public ILiveTileObjective
{
public:
    Objective(std::string description, bool live, std::string graphic)
        : m_description(std::move(description)), m_live(live), m_graphic(std::move(graphic))
    {
    }
    std::string GetDescription() const override { return m_description; }
    bool GetUseInLiveTile() const override { return m_live; }
    std::string GetLiveTileGraphic() const override { return m_graphic; }

private:
    std::string m_description;
    bool m_live;
    std::string m_graphic;
};
} // namespace

// The hand-written fixture (the global file and one profile, the hash copied
// from a value printed once) loads with every value as written.
TEST(Profile, HandWrittenFixtureLoadsAsWritten)
{
    ProfileHome home;
    home.CopyFixture("alice/GlobalProfile.prf", "GlobalProfile.prf");
    home.CopyFixture("alice/Profile_01.prf", "Profile_01.prf");
    bool loaded = false;
    std::shared_ptr<CProfileManager> manager = home.Restart(&loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(manager->IsFullscreen());
    EXPECT_FALSE(manager->IsAspectCorrection());
    EXPECT_FALSE(manager->IsFirstRun());
    ASSERT_EQ(manager->GetProfileCount(), 1);
    auto alice = std::dynamic_pointer_cast<CProfile>(manager->GetCurrentProfile());
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetName(), "alice");
    EXPECT_FALSE(alice->IsCorrupted());
    EXPECT_FLOAT_EQ(alice->GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(alice->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(alice->GetVoiceoversVolume(), 0.7f);
    EXPECT_FALSE(alice->IsCustomCursorEnabled());
    EXPECT_EQ(alice->GetDifficulty(), 2);
    EXPECT_EQ(alice->GetSaveDataIndex(), 1);
    EXPECT_EQ(alice->GetProgress(0), 4);
    EXPECT_EQ(alice->GetProgress(1), 0);
    EXPECT_TRUE(alice->IsGameStarted(0));
    EXPECT_FALSE(alice->IsGameStarted(1));
    EXPECT_EQ(alice->GetPlayedTime(0), 123456);
    EXPECT_EQ(alice->GetPlayedTime(1), 0);
    EXPECT_TRUE(alice->IsTutorialEnabled());
    EXPECT_TRUE(alice->IsLeftHandedMode());
    EXPECT_FALSE(alice->IsExtrasEnabled());
    EXPECT_TRUE(alice->IsCEContentEnabled());
    EXPECT_TRUE(alice->AreVoiceoversEnabled());
    EXPECT_EQ(alice->GetLastObjectives(), (std::vector<std::string>{"a:x", "b:y"}));
}

// Damage the hash catches, and edits it lets through: the fields outside the
// hash may be edited by hand, the others make the profile corrupted.
TEST(Profile, DamagedFilesLoadAsCorrupted)
{
    const std::string alice = ReadText(kProfileFixtures + "/alice/Profile_01.prf");
    struct Case
    {
        const char* label;
        std::string text;
        bool corrupted;
    };
    const Case cases[] = {
        {"as written", alice, false},
        {"wrong hash", ReadText(kProfileFixtures + "/wrong_hash.prf"), true},
        {"no Corrupted key", ReadText(kProfileFixtures + "/no_corrupted_key.prf"), true},
        {"Corrupted 1 kept", Replace(alice, "<Corrupted>0", "<Corrupted>1"), true},
        {"empty root", ReadText(kProfileFixtures + "/empty_root.prf"), true},
        {"progress edited", Replace(alice, "<Progress_SE>4", "<Progress_SE>5"), true},
        {"name edited", Replace(alice, ">alice<", ">alicf<"), true},
        {"played time edited", Replace(alice, "123456", "123457"), true},
        {"bonus unlocked by hand", Replace(alice, "<Extras_Enabled>0", "<Extras_Enabled>1"), true},
        {"sound volume edited", Replace(alice, "<Sound_volume>0.5", "<Sound_volume>0.9"), false},
        {"difficulty edited", Replace(alice, "<Difficulty>2", "<Difficulty>1"), false},
        {"objectives edited", Replace(alice, "a:x|b:y|", "c:z|"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProfileHome home;
        home.Write("Profile_01.prf", c.text);
        LogCapture log;
        auto profile = std::make_shared<CProfile>();
        ASSERT_TRUE(profile->LoadProfile(home.File("Profile_01.prf")));
        EXPECT_EQ(profile->IsCorrupted(), c.corrupted);
        EXPECT_EQ(log.Contains("Corrupted profile! fileName:" + home.File("Profile_01.prf")), c.corrupted);
    }
}

// Values outside the hash that the game cannot use are mended when the file
// loads, each with a line naming the file, and the profile writes the mended
// value back, never the one read; the profile is not corrupted by them.
TEST(Profile, UnusableValuesOutsideTheHashAreMendedWithALine)
{
    const std::string alice = ReadText(kProfileFixtures + "/alice/Profile_01.prf");
    struct Case
    {
        const char* from;
        const char* to;
        const char* key;    // the child whose value is mended
        const char* mended; // its value as written back
        const char* line;   // the line, after the file's name
    };
    const Case cases[] = {
        {"<Sound_volume>0.5", "<Sound_volume>nan", "Sound_volume", "0.7",
         ": Sound_volume nan is not a volume from 0 to 1; it becomes 0.7"},
        {"<Music_volume>0.25", "<Music_volume>-inf", "Music_volume", "0",
         ": Music_volume -inf is not a volume from 0 to 1; it becomes 0"},
        {"<Voiceovers_volume>0.7", "<Voiceovers_volume>4.5", "Voiceovers_volume", "1",
         ": Voiceovers_volume 4.5 is not a volume from 0 to 1; it becomes 1"},
        {"<Difficulty>2", "<Difficulty>-99", "Difficulty", "0",
         ": Difficulty -99 is not a level from 0 to 3; it becomes 0"},
        {"<Difficulty>2", "<Difficulty>4", "Difficulty", "0", ": Difficulty 4 is not a level from 0 to 3; it becomes 0"},
        {"</Hash>", "</Hash><Save_count>-3</Save_count>", "Save_count", "0", ": Save_count -3 is negative; it becomes 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        ProfileHome home;
        home.Write("Profile_01.prf", Replace(alice, c.from, c.to));
        LogCapture log;
        auto profile = std::make_shared<CProfile>();
        ASSERT_TRUE(profile->LoadProfile(home.File("Profile_01.prf")));
        EXPECT_FALSE(profile->IsCorrupted());
        EXPECT_TRUE(log.Contains("Profile file " + home.File("Profile_01.prf") + c.line))
            << (log.Lines().empty() ? "nothing logged" : log.Lines().back());
        EXPECT_EQ(log.Count("is not a volume") + log.Count("is not a level") + log.Count("is negative"), 1u);
        EXPECT_STREQ(profile->BuildDocument()->FindChild(c.key)->GetValue(), c.mended);
        ASSERT_TRUE(profile->SaveProfile("Profile_01.prf", home.Folder()));
        const std::string written = home.Read("Profile_01.prf");
        EXPECT_NE(written.find(std::string("<") + c.key + ">" + c.mended + "</" + c.key + ">"), std::string::npos)
            << written;
    }
    // The values the game can use are kept as written, ends included.
    ProfileHome home;
    home.Write("Profile_01.prf", Replace(Replace(alice, "<Sound_volume>0.5", "<Sound_volume>0"), "<Difficulty>2",
                                         "<Difficulty>3"));
    LogCapture log;
    auto profile = std::make_shared<CProfile>();
    ASSERT_TRUE(profile->LoadProfile(home.File("Profile_01.prf")));
    EXPECT_FLOAT_EQ(profile->GetSoundVolume(), 0.0f);
    EXPECT_EQ(profile->GetDifficulty(), 3);
    EXPECT_FALSE(log.Contains("it becomes"));
}

// A file holding only the root element: every default, and the name of a
// damaged profile (the localized "CORRUPTED_DATA", empty without texts).
TEST(Profile, EmptyRootLoadsWithDefaults)
{
    auto profile = std::make_shared<CProfile>("old name");
    ASSERT_TRUE(profile->LoadProfile(kProfileFixtures + "/empty_root.prf"));
    EXPECT_TRUE(profile->IsCorrupted());
    EXPECT_EQ(profile->GetName(), "");
    EXPECT_FLOAT_EQ(profile->GetSoundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(profile->GetVoiceoversVolume(), 0.7f);
    EXPECT_TRUE(profile->IsCustomCursorEnabled());
    EXPECT_EQ(profile->GetDifficulty(), 0);
    EXPECT_EQ(profile->GetSaveDataIndex(), -1);
    EXPECT_TRUE(profile->GetLastObjectives().empty());

    // A missing file leaves the profile as it was.
    auto untouched = std::make_shared<CProfile>("kept");
    EXPECT_FALSE(untouched->LoadProfile(kProfileFixtures + "/no_such_file.prf"));
    EXPECT_EQ(untouched->GetName(), "kept");
    EXPECT_FALSE(untouched->IsCorrupted());
}

// The writer's layout: no declaration, one key per line in the fixed order,
// floats as "%g", the hash as a signed decimal; the file reads back equal.
TEST(Profile, WrittenFileHasTheFixedLayout)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    std::shared_ptr<IProfile> created = manager->CreateNewProfile("bob");
    ASSERT_NE(created, nullptr);
    auto bob = std::dynamic_pointer_cast<CProfile>(created);
    bob->SetSoundVolume(0.125f);
    bob->SetPlayedTime(1, -5);
    bob->GameStarted(1);
    bob->EnableExtras();
    ASSERT_TRUE(manager->SaveProfiles());

    const std::string expected = "<root>\n"
                                 "\t<Player_name>bob</Player_name>\n"
                                 "\t<Sound_volume>0.125</Sound_volume>\n"
                                 "\t<Music_volume>0.7</Music_volume>\n"
                                 "\t<Voiceovers_volume>0.7</Voiceovers_volume>\n"
                                 "\t<Custom_cursor>1</Custom_cursor>\n"
                                 "\t<Difficulty>0</Difficulty>\n"
                                 "\t<Save_data_index>1</Save_data_index>\n"
                                 "\t<Corrupted>0</Corrupted>\n"
                                 "\t<Progress_SE>0</Progress_SE>\n"
                                 "\t<Progress_CE>0</Progress_CE>\n"
                                 "\t<GameStarted_SE>0</GameStarted_SE>\n"
                                 "\t<GameStarted_CE>1</GameStarted_CE>\n"
                                 "\t<PlayedTime_SE>0</PlayedTime_SE>\n"
                                 "\t<PlayedTime_CE>-5</PlayedTime_CE>\n"
                                 "\t<Tutorial_enabled>1</Tutorial_enabled>\n"
                                 "\t<Left_handed_mode>0</Left_handed_mode>\n"
                                 "\t<Extras_Enabled>1</Extras_Enabled>\n"
                                 "\t<CE_Contetnt_Enabled>0</CE_Contetnt_Enabled>\n"
                                 "\t<Voiceovers_Enabled>1</Voiceovers_Enabled>\n"
                                 "\t<LastObjectives/>\n"
                                 "\t<Hash>" +
                                 std::to_string(int32_t(bob->ComputeHash())) +
                                 "</Hash>\n"
                                 // The profiles' second save wrote it (the creation saved first).
                                 "\t<Save_count>2</Save_count>\n"
                                 "</root>\n";
    EXPECT_EQ(home.Read("Profile_01.prf"), expected);

    auto reread = std::make_shared<CProfile>();
    ASSERT_TRUE(reread->LoadProfile(home.File("Profile_01.prf")));
    EXPECT_FALSE(reread->IsCorrupted());
    EXPECT_EQ(reread->ComputeHash(), bob->ComputeHash());
    EXPECT_FLOAT_EQ(reread->GetSoundVolume(), 0.125f);
    EXPECT_EQ(reread->GetPlayedTime(1), -5);
    EXPECT_TRUE(reread->IsExtrasEnabled());

    EXPECT_EQ(home.Read("GlobalProfile.prf"), "<root>\n"
                                              "\t<Fullscreen>0</Fullscreen>\n"
                                              "\t<Aspect_correction>0</Aspect_correction>\n"
                                              "\t<First_Run>0</First_Run>\n"
                                              "\t<Active_profile_index>0</Active_profile_index>\n"
                                              "\t<Profiles_count>1</Profiles_count>\n"
                                              // Each player's file number and save slot.
                                              "\t<Profile_slots>1:1|</Profile_slots>\n"
                                              "</root>\n");
}

// Names with the characters XML reserves, blanks around them and a tab
// survive the file and a restart unchanged (other control characters are no
// name's: see the name check).
TEST(Profile, AnyNameSurvivesARestart)
{
    const std::string names[] = {"a<b&\"c", "x>y'z", "  two spaces", "trailing ", "tab\tbetween", "&amp;"};
    ProfileHome home;
    {
        std::shared_ptr<CProfileManager> manager = home.Start();
        for (const std::string& name : names)
            ASSERT_NE(manager->CreateNewProfile(name), nullptr) << name;
    }
    EXPECT_EQ(home.Read("Profile_06.prf").find("a<b"), std::string::npos); // escaped in the file
    std::shared_ptr<CProfileManager> manager = home.Restart();
    ASSERT_EQ(manager->GetProfileCount(), int32_t(std::size(names)));
    for (const std::string& name : names)
    {
        std::shared_ptr<IProfile> profile = manager->FindProfile(name);
        ASSERT_NE(profile, nullptr) << name;
        EXPECT_FALSE(profile->IsCorrupted()) << name;
    }
}

TEST(Profile, SaveFileNames)
{
    struct Case
    {
        int32_t slot;
        int32_t content;
        const char* name;
    };
    const Case cases[] = {
        {3, 0, "Save_03"},   {3, 1, "SaveCE_03"}, {3, 2, "SaveExtras_03"}, {9, 1, "SaveCE_09"},
        {12, 0, "Save_12"},  {100, 0, "Save_100"}, {3, 7, "Save_03"},      {3, -1, "Save_03"},
        {0, 0, "Save_00"},   {-1, 0, ""},          {-1, 2, ""},
    };
    for (const Case& c : cases)
    {
        CProfile profile;
        profile.SetSaveDataIndex(c.slot);
        EXPECT_EQ(profile.GetSaveFileName(c.content), c.name) << c.slot << " " << c.content;
        EXPECT_EQ(profile.GetBackupSaveFileName(c.content), std::string(c.name) + "_bak") << c.slot;
    }
}

// A profile is corrupted when, for some content, a save or its backup exists
// and neither is intact.
TEST(Profile, SaveFileCheck)
{
    struct Case
    {
        const char* label;
        bool main;        // Save_03 exists
        bool mainIntact;  //   and is a whole package
        bool backup;      // Save_03_bak exists
        bool backupIntact;
        bool corrupted;
    };
    const Case cases[] = {
        {"no files", false, false, false, false, false},
        {"intact main", true, true, false, false, false},
        {"intact backup only", false, false, true, true, false},
        {"damaged main, intact backup", true, false, true, true, false},
        {"damaged main only", true, false, false, false, true},
        {"damaged backup only", false, false, true, false, true},
        {"both damaged", true, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProfileHome home;
        std::shared_ptr<CProfileManager> manager = home.Start();
        for (const char* prefix : {"SaveCE_03", "SaveExtras_03"})
            home.WriteSave(prefix); // the other contents are sound
        if (c.main)
            c.mainIntact ? home.WriteSave("Save_03") : home.WriteDamagedSave("Save_03");
        if (c.backup)
            c.backupIntact ? home.WriteSave("Save_03_bak") : home.WriteDamagedSave("Save_03_bak");
        auto profile = std::make_shared<CProfile>("carol");
        profile->SetManager(manager);
        profile->SetSaveDataIndex(3);
        EXPECT_EQ(profile->CheckSaveFiles(), c.corrupted);

        // The same damage leaves the profile usable when its file is read: only
        // that content's game starts anew (the game load sets the files aside).
        ASSERT_TRUE(profile->SaveProfile("Profile_01.prf", manager->GetProfilesPath()));
        auto reread = std::make_shared<CProfile>();
        reread->SetManager(manager);
        ASSERT_TRUE(reread->LoadProfile(manager->GetProfilesPath() + "Profile_01.prf"));
        EXPECT_FALSE(reread->IsCorrupted());
    }
}

TEST(Profile, ContentOperations)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    auto monitor = std::make_shared<Tarvo::Test::RecordingMonitor>();
    manager->AddProfileMonitor(monitor);
    std::shared_ptr<IProfile> dana = manager->CreateNewProfile("dana");
    ASSERT_NE(dana, nullptr);
    LogCapture log;

    EXPECT_EQ(dana->PushProgress(1), 1);
    EXPECT_EQ(dana->PushProgress(1), 2);
    EXPECT_EQ(dana->PushProgress(5), 0);
    EXPECT_EQ(dana->GetProgress(1), 2);
    EXPECT_EQ(dana->GetProgress(0), 0);
    EXPECT_EQ(dana->GetProgress(5), 0);
    EXPECT_TRUE(log.Contains("CProfile::PushProgress CE: 2"));

    dana->GameStarted(0);
    dana->GameStarted(0);
    EXPECT_EQ(log.Count("Game Content (Standard): Game is already started!"), 1u);
    dana->GameFinished(1);
    EXPECT_EQ(log.Count("Game Content (CE): Game is already finished!"), 1u);
    dana->GameStarted(2); // extras have no started flag: nothing at all
    EXPECT_FALSE(dana->IsGameStarted(2));
    dana->GameFinished(0);
    EXPECT_FALSE(dana->IsGameStarted(0));

    dana->SetDifficulty(0); // unchanged: not sent
    dana->SetDifficulty(3);
    EXPECT_EQ(monitor->events, (std::vector<std::string>{"started dana 0", "finished dana 0", "difficulty dana 3"}));

    dana->SetPlayedTime(1, 77);
    dana->SetPlayedTime(2, 99);
    EXPECT_EQ(dana->GetPlayedTime(1), 77);
    EXPECT_EQ(dana->GetPlayedTime(2), 0);
    EXPECT_EQ(dana->GetPlayedTime(-1), 0);
}

TEST(Profile, LastObjectives)
{
    CProfile profile;
    profile.AddLastObjective(std::make_shared<Objective>("Find Key", true, "tile.png"));
    profile.AddLastObjective(std::make_shared<Objective>("Hidden", false, "no.png")); // not in live tiles
    profile.AddLastObjective(nullptr);
    profile.AddLastObjective(std::make_shared<Objective>("Key", true, "key.png"));
    profile.AddLastObjective(std::make_shared<Objective>("Key", true, "key.png"));
    EXPECT_EQ(profile.GetLastObjectives(), (std::vector<std::string>{"Find Key:tile.png", "Key:key.png", "Key:key.png"}));

    // The first entry that contains the description goes, and only that one.
    profile.RemoveLastObjective(std::make_shared<Objective>("Key", true, "other.png"));
    EXPECT_EQ(profile.GetLastObjectives(), (std::vector<std::string>{"Key:key.png", "Key:key.png"}));
    profile.RemoveLastObjective(std::make_shared<Objective>("Key", false, "key.png"));
    EXPECT_EQ(profile.GetLastObjectives().size(), 2u);

    // Empty pieces of the stored text are dropped.
    ProfileHome home;
    const std::string alice = ReadText(kProfileFixtures + "/alice/Profile_01.prf");
    home.Write("Profile_01.prf", Replace(alice, "a:x|b:y|", "a:1||b:2|"));
    CProfile loaded;
    ASSERT_TRUE(loaded.LoadProfile(home.File("Profile_01.prf")));
    EXPECT_EQ(loaded.GetLastObjectives(), (std::vector<std::string>{"a:1", "b:2"}));
}

// A key names the first child of exactly its name: letter case counts, and a
// later child of the same name is not looked at.
TEST(Profile, FindSubnodeTakesTheFirstChildOfExactlyTheKey)
{
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    CProfileManager::AddSubnodeString(root, "hash", "lower");
    CProfileManager::AddSubnodeString(root, "Hash", "first");
    CProfileManager::AddSubnodeString(root, "Hash", "second");
    const std::shared_ptr<IXMLNode> found = CProfileManager::FindSubnode(root, "Hash");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetValue(), "first");
    EXPECT_STREQ(CProfileManager::FindSubnode(root, "hash")->GetValue(), "lower");
    EXPECT_EQ(CProfileManager::FindSubnode(root, "HASH"), nullptr);
    EXPECT_EQ(CProfileManager::FindSubnode(root, ""), nullptr);
    EXPECT_EQ(CProfileManager::FindSubnode(nullptr, "Hash"), nullptr);
}

// The values of profile files read as the C conversions read them (whatever
// the C locale), and a missing key is logged and gives the default.
TEST(Profile, FileValues)
{
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    struct Case
    {
        const char* text;
        int32_t asInt;
        bool asBool;
        float asFloat;
    };
    const Case cases[] = {
        {"1", 1, true, 1.0f},           {"0", 0, false, 0.0f},        {"true", 0, false, 0.0f},
        {"", 0, false, 0.0f},           {" -12x", -12, true, -12.0f}, {"+7", 7, true, 7.0f},
        {"0.75", 0, false, 0.75f},      {"2.5e1", 2, true, 25.0f},    {"99999999999", 2147483647, true, 1e11f},
        {"-99999999999", -2147483647 - 1, true, -1e11f},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<IXMLNode> holder = CreateXMLNode();
        holder->SetName("root");
        CProfileManager::AddSubnodeString(holder, "Key", c.text);
        EXPECT_EQ(CProfileManager::ReadSubnodeInt(holder, "Key", 42), c.asInt) << c.text;
        EXPECT_EQ(CProfileManager::ReadSubnodeBool(holder, "Key", true), c.asBool) << c.text;
        EXPECT_FLOAT_EQ(CProfileManager::ReadSubnodeFloat(holder, "Key", 4.5f), c.asFloat) << c.text;
        EXPECT_EQ(CProfileManager::ReadSubnodeString(holder, "Key", "default"), c.text);
    }
    CProfileManager::AddSubnodeFloat(root, "Float", 0.1f);
    CProfileManager::AddSubnodeFloat(root, "Big", 1234567.0f);
    CProfileManager::AddSubnodeBool(root, "Bool", true);
    CProfileManager::AddSubnodeInt(root, "Int", -3);
    EXPECT_STREQ(root->FindChild("Float")->GetValue(), "0.1");
    EXPECT_STREQ(root->FindChild("Big")->GetValue(), "1.23457e+06");
    EXPECT_STREQ(root->FindChild("Bool")->GetValue(), "1");
    EXPECT_STREQ(root->FindChild("Int")->GetValue(), "-3");

    LogCapture log;
    EXPECT_EQ(CProfileManager::ReadSubnodeInt(root, "Missing", 42), 42);
    EXPECT_TRUE(CProfileManager::ReadSubnodeBool(root, "Missing", true));
    EXPECT_FLOAT_EQ(CProfileManager::ReadSubnodeFloat(root, "Missing", 0.7f), 0.7f);
    EXPECT_EQ(CProfileManager::ReadSubnodeString(root, "missing", "x"), "x");
    EXPECT_EQ(log.Count("Node root doesn't have subnode Missing"), 3u);
    EXPECT_EQ(log.Count("Node root doesn't have subnode missing"), 1u);
}
} // namespace ProfileTests
