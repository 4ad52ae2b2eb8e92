// The profile manager: first start, the list and its files, deletion, save
// slots, names, the current profile and the monitors, the folder and the
// settings, recovery of lost files, and saving through every fault a disk or
// a crash can give (after each, a restart finds every player, none corrupted).
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "io/Config.h"
#include "io/Json.h"
#include "project/ProfileManager.h"
#include "support/LogCapture.h"
#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class RecordingMonitor final : public CProfileMonitorBase
{
public:
    explicit RecordingMonitor(std::vector<std::string>& events, std::string tag = "")
        : m_events(events), m_tag(std::move(tag))
    {
    }
    void OnProfilesSaved() override { m_events.push_back(m_tag + "saved"); }
    void OnProfileDeleted(const std::shared_ptr<IProfile>& profile) override
    {
        m_events.push_back(m_tag + "deleted " + profile->GetName());
    }
    void OnSaveFileDeleted(const std::shared_ptr<IProfile>& profile, int32_t content) override
    {
        m_events.push_back(m_tag + "save deleted " + profile->GetName() + " " + std::to_string(content));
    }
    void OnCurrentProfileChanged(const std::shared_ptr<IProfile>& profile) override
    {
        m_events.push_back(m_tag + "current " + profile->GetName());
    }

private:
    std::vector<std::string>& m_events;
    std::string m_tag;
};

std::shared_ptr<CProfile> AsProfile(const std::shared_ptr<IProfile>& profile)
{
    return std::dynamic_pointer_cast<CProfile>(profile);
}
} // namespace

TEST(ProfileManager, FirstStartThenSaved)
{
    ProfileHome home;
    {
        bool loaded = true;
        std::shared_ptr<CProfileManager> manager = home.Restart(&loaded);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(manager->IsFirstRun());
        EXPECT_TRUE(manager->IsFullscreen());
        EXPECT_EQ(manager->GetProfileCount(), 0);
        EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
        ASSERT_NE(manager->CreateNewProfile("A"), nullptr);
    }
    // The first profile was saved before it became current: the global file
    // names no current profile, and the restart still selects it.
    EXPECT_NE(home.Read("GlobalProfile.prf").find("<Active_profile_index>-1<"), std::string::npos);
    bool loaded = false;
    std::shared_ptr<CProfileManager> manager = home.Restart(&loaded);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(manager->IsFirstRun());
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->GetName(), "A");
}

TEST(ProfileManager, NewProfilesGoFirstAndFilesFollowTheList)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    for (const char* name : {"A", "B", "C"})
        ASSERT_NE(manager->CreateNewProfile(name), nullptr);
    EXPECT_EQ(ProfileNames(*manager), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(manager->GetCurrentProfile()->GetName(), "A");
    EXPECT_EQ(manager->GetCurrentProfileIndex(), 2);
    EXPECT_EQ(AsProfile(manager->FindProfile("A"))->GetSaveDataIndex(), 1);
    EXPECT_EQ(AsProfile(manager->FindProfile("C"))->GetSaveDataIndex(), 3);
    ASSERT_TRUE(manager->SaveProfiles());
    EXPECT_NE(home.Read("Profile_01.prf").find(">C<"), std::string::npos);
    EXPECT_NE(home.Read("Profile_02.prf").find(">B<"), std::string::npos);
    EXPECT_NE(home.Read("Profile_03.prf").find(">A<"), std::string::npos);
    EXPECT_NE(home.Read("GlobalProfile.prf").find("<Active_profile_index>2<"), std::string::npos);
    EXPECT_NE(home.Read("GlobalProfile.prf").find("<Profiles_count>3<"), std::string::npos);

    std::shared_ptr<CProfileManager> restarted = home.Restart();
    EXPECT_EQ(ProfileNames(*restarted), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(restarted->GetCurrentProfile()->GetName(), "A");
}

TEST(ProfileManager, DeletingRenumbersAndMovesTheCurrentProfile)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    for (const char* name : {"C", "B", "A"})
        ASSERT_NE(manager->CreateNewProfile(name), nullptr);
    manager->SetCurrentProfile(manager->FindProfile("A"));
    home.WriteSave("Save_02"); // B's
    home.WriteSave("SaveCE_02_bak");

    ASSERT_TRUE(manager->DeleteProfile(manager->FindProfile("B")));
    EXPECT_FALSE(home.Exists("Save_02.kls"));
    EXPECT_FALSE(home.Exists("SaveCE_02_bak.kls"));
    EXPECT_EQ(ProfileNames(*manager), (std::vector<std::string>{"A", "C"}));
    EXPECT_NE(home.Read("Profile_01.prf").find(">A<"), std::string::npos);
    EXPECT_NE(home.Read("Profile_02.prf").find(">C<"), std::string::npos);
    EXPECT_FALSE(home.Exists("Profile_03.prf"));

    // Deleting the current profile leaves the last usable one current,
    // without applying its settings or telling anyone.
    ASSERT_NE(manager->CreateNewProfile("D"), nullptr); // D, A, C
    std::vector<std::string> events;
    auto monitor = std::make_shared<RecordingMonitor>(events);
    manager->AddProfileMonitor(monitor);
    ASSERT_TRUE(manager->DeleteProfile(manager->FindProfile("A")));
    EXPECT_EQ(manager->GetCurrentProfile()->GetName(), "C");
    EXPECT_EQ(events, (std::vector<std::string>{"deleted A", "save deleted A 0", "save deleted A 1",
                                                "save deleted A 2", "saved"}));
}

// A profile that is no longer listed deletes nothing, not even the save
// files of the player who took over its slot.
TEST(ProfileManager, DeletingAStaleProfileDeletesNothing)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    std::shared_ptr<IProfile> stale = manager->CreateNewProfile("gone");
    ASSERT_TRUE(manager->DeleteProfile(stale));
    std::shared_ptr<IProfile> heir = manager->CreateNewProfile("heir");
    ASSERT_EQ(AsProfile(heir)->GetSaveDataIndex(), 1); // the slot freed by the deletion
    home.WriteSave("Save_01");

    EXPECT_FALSE(manager->DeleteProfile(stale));
    EXPECT_FALSE(manager->DeleteSaveFile(stale, 0));
    EXPECT_FALSE(manager->DeleteProfile(nullptr));
    EXPECT_FALSE(manager->DeleteSaveFile(nullptr, 0));
    EXPECT_TRUE(home.Exists("Save_01.kls"));
    EXPECT_EQ(ProfileNames(*manager), (std::vector<std::string>{"heir"}));

    EXPECT_TRUE(manager->DeleteSaveFile(heir, 0));
    EXPECT_FALSE(home.Exists("Save_01.kls"));
    EXPECT_FALSE(manager->DeleteSaveFile(heir, 0)); // nothing left to delete
}

// Save files nobody in the list owns may belong to a player whose profile
// file could not be read: their slot is skipped, not emptied.
TEST(ProfileManager, SlotsWithForeignSaveFilesAreSkipped)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    ASSERT_NE(manager->CreateNewProfile("one"), nullptr);   // slot 1
    ASSERT_NE(manager->CreateNewProfile("two"), nullptr);   // slot 2
    ASSERT_NE(manager->CreateNewProfile("three"), nullptr); // slot 3
    ASSERT_TRUE(manager->DeleteProfile(manager->FindProfile("two")));
    home.WriteSave("SaveExtras_04_bak"); // left by someone else

    std::shared_ptr<IProfile> four = manager->CreateNewProfile("four");
    EXPECT_EQ(AsProfile(four)->GetSaveDataIndex(), 2);
    std::shared_ptr<IProfile> five = manager->CreateNewProfile("five");
    EXPECT_EQ(AsProfile(five)->GetSaveDataIndex(), 5);
    EXPECT_TRUE(home.Exists("SaveExtras_04_bak.kls"));

    // A save kept aside as damaged, and the save of a run started at a
    // chosen scene, are a player's as well.
    home.Write("Save_06.kls.corrupt", "kls, torn");
    home.WriteSave("SaveCE_07_fresh");
    std::shared_ptr<IProfile> six = manager->CreateNewProfile("six");
    EXPECT_EQ(AsProfile(six)->GetSaveDataIndex(), 8);
    EXPECT_EQ(home.Read("Save_06.kls.corrupt"), "kls, torn");
    EXPECT_TRUE(home.Exists("SaveCE_07_fresh.kls"));
}

TEST(ProfileManager, NameCheck)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    ASSERT_NE(manager->CreateNewProfile("Ann"), nullptr);
    struct Case
    {
        std::string name;
        bool valid;
    };
    const std::string longest(CProfileManager::kMaxProfileNameBytes, 'x');
    std::string accented; // two bytes a character
    while (accented.size() < CProfileManager::kMaxProfileNameBytes)
        accented += "\xC3\xA9";
    const Case cases[] = {
        {"", false},    {" ", false},      {"\t\n", false}, {"  \t ", false}, {"Ann", false},
        {"ann", true},  {"Ann ", true},    {" Ann", true},  {"a<b&\"c", true}, {"a\tb", true},
        // Control characters would reach the profile's XML raw.
        {"\r", false}, {"Ann\r", false}, {std::string("a\0b", 3), false}, {"a\x01", false}, {"a\x1F", false},
        {"a\x7F", false},
        // The length is counted in bytes.
        {longest, true}, {longest + "x", false}, {accented, true}, {accented + "\xC3\xA9", false},
        {std::string(200, 'n'), false}, {std::string(2u << 20, 'n'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsProfileNameValid(c.name), c.valid) << "'" << c.name.substr(0, 40) << "' ("
                                                               << c.name.size() << " bytes)";
    EXPECT_EQ(manager->CreateNewProfile(" "), nullptr);
    EXPECT_EQ(manager->CreateNewProfile("Ann"), nullptr);
    {
        LogCapture log;
        EXPECT_EQ(manager->CreateNewProfile(std::string(2u << 20, 'n')), nullptr);
        EXPECT_TRUE(log.Contains("No new profile for a name of 2097152 bytes"));
    }
    EXPECT_EQ(manager->CreateNewProfile("Bob\x07"), nullptr);
    EXPECT_EQ(manager->GetProfileCount(), 1);
    EXPECT_EQ(home.Names().size(), 2u) << "nothing was written for the refused names";
}

TEST(ProfileManager, CurrentProfileAndMonitors)
{
    ProfileHome home;
    home.CopyFixture("wrong_hash.prf", "Profile_02.prf");
    std::shared_ptr<CProfileManager> manager = home.Start();
    manager->LoadProfiles();
    ASSERT_EQ(manager->GetProfileCount(), 1);
    std::shared_ptr<IProfile> damaged = manager->GetProfile(0);
    ASSERT_TRUE(damaged->IsCorrupted());
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr); // never a corrupted one

    std::vector<std::string> events;
    auto first = std::make_shared<RecordingMonitor>(events, "1:");
    auto second = std::make_shared<RecordingMonitor>(events, "2:");
    auto released = std::make_shared<RecordingMonitor>(events, "x:");
    manager->AddProfileMonitor(first);
    manager->AddProfileMonitor(second);
    manager->AddProfileMonitor(released);
    manager->AddProfileMonitor(first);
    released.reset(); // skipped from now on

    manager->SetCurrentProfile(damaged);
    manager->SetCurrentProfile(nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);

    manager->RemoveProfileMonitor(first);
    std::shared_ptr<IProfile> cheat = manager->CreateNewProfile("K7WULP");
    EXPECT_EQ(events, (std::vector<std::string>{"2:saved", "2:current K7WULP"}));
    EXPECT_TRUE(IsCheatProfileActive());
    std::shared_ptr<IProfile> plain = manager->CreateNewProfile("mxnoqsa2");
    manager->SetCurrentProfile(plain);
    EXPECT_FALSE(IsCheatProfileActive());
    manager->SetCurrentProfile(manager->FindProfile("K7WULP"));
    manager->SetCurrentProfile(manager->FindProfile("K7WULP")); // applied again, but no change
    EXPECT_EQ(std::count(events.begin(), events.end(), "2:current K7WULP"), 2);
    EXPECT_TRUE(IsCheatProfileActive());

    // The profile's voice-over choice is the game's switch.
    cheat->SetVoiceoversEnabled(false);
    manager->SetCurrentProfile(cheat);
    EXPECT_FALSE(IsVoiceoverSwitchOn());
    manager->SetCurrentProfile(plain);
    EXPECT_TRUE(IsVoiceoverSwitchOn());
    EXPECT_FALSE(IsCheatProfileActive());
}

// Removing a monitor removes that monitor's entries only, also when another
// monitor lives in the same object (both handed out from one owner).
TEST(ProfileManager, RemovingAMonitorKeepsAnotherOfTheSameOwner)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    std::vector<std::string> events;
    struct SPair
    {
        explicit SPair(std::vector<std::string>& events) : first(events, "1:"), second(events, "2:") {}
        RecordingMonitor first;
        RecordingMonitor second;
    };
    auto owner = std::make_shared<SPair>(events);
    const std::shared_ptr<IProfileMonitor> first(owner, &owner->first);
    const std::shared_ptr<IProfileMonitor> second(owner, &owner->second);
    manager->AddProfileMonitor(first);
    manager->AddProfileMonitor(second);
    manager->AddProfileMonitor(first);
    manager->RemoveProfileMonitor(first);
    ASSERT_NE(manager->CreateNewProfile("A"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"2:saved", "2:current A"}));
}

TEST(ProfileManager, Folder)
{
    ProfileHome home;
    SProfileManagerSettings inGameDir;
    inGameDir.profilesInGameDir = true;
    EXPECT_EQ(home.Start(nullptr, inGameDir)->GetProfilesPath(), "profile/");
    EXPECT_EQ(home.Start()->GetProfilesPath(), "program_data:Co/Game/profile/");
    std::shared_ptr<CProfileManager> noProject = home.Start();
    noProject->SetProject(nullptr);
    EXPECT_EQ(noProject->GetProfilesPath(), "profile/");

    // Without a project nothing is written.
    LogCapture log;
    EXPECT_FALSE(noProject->SaveProfiles());
    EXPECT_TRUE(log.Contains("Try to create save without project"));
    EXPECT_FALSE(home.Exists("GlobalProfile.prf"));
}

TEST(ProfileManager, SettingsFromGameJsonAndTheStore)
{
    struct Case
    {
        const char* json;
        int32_t maxProfiles;
        bool backups;
    };
    const Case cases[] = {
        {R"({})", 100, true},
        {R"({"max_profiles_count": "5"})", 5, true},
        {R"({"max_profiles_count": "0"})", 100, true},
        {R"({"max_profiles_count": "-3"})", 100, true},
        {R"({"max_profiles_count": "250"})", 100, true},
        {R"({"max_profiles_count": "12abc"})", 12, true},
        {R"({"disable_profile_backups": "TRUE"})", 100, false},
        {R"({"disable_profile_backups": "1"})", 100, false},
        {R"({"disable_profile_backups": "0"})", 100, true},
        {R"({"disable_profile_backups": "yes"})", 100, true},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        WriteText(dir / "game.json", c.json);
        CJSONManager json(dir / "game.json");
        const SProfileManagerSettings settings = SProfileManagerSettings::Read(nullptr, &json);
        EXPECT_EQ(settings.maxProfiles, c.maxProfiles) << c.json;
        EXPECT_EQ(settings.backupsEnabled, c.backups) << c.json;
        EXPECT_FALSE(settings.profilesInGameDir);
        EXPECT_EQ(CProfileManager(settings).GetMaxProfiles(), c.maxProfiles);
    }
    CConfig config(std::shared_ptr<IXMLNode>{});
    EXPECT_EQ(SProfileManagerSettings::Read(&config, nullptr).cheatProfileNames,
              (std::vector<std::string>{"k7wulp", "mxnoqsa"}));
    config.SetBool("PROFILES_IN_GAME_DIR", true);
    config.SetString("Cheats.ProfileNames", "boss;;Tester");
    const SProfileManagerSettings settings = SProfileManagerSettings::Read(&config, nullptr);
    EXPECT_TRUE(settings.profilesInGameDir);
    EXPECT_EQ(settings.cheatProfileNames, (std::vector<std::string>{"boss", "Tester"}));

    // The names of the setting are the cheat profiles, in any letter case.
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start(nullptr, settings);
    manager->SetCurrentProfile(manager->CreateNewProfile("k7wulp"));
    EXPECT_FALSE(IsCheatProfileActive());
    manager->SetCurrentProfile(manager->CreateNewProfile("TESTER"));
    EXPECT_TRUE(IsCheatProfileActive());
    manager->SetCurrentProfile(manager->CreateNewProfile("Tester2"));
    EXPECT_FALSE(IsCheatProfileActive());
}

// The loader tries at least 10 files and at most 100, and reads any file
// beyond the saved count as well: none is written over unseen.
TEST(ProfileManager, FilesBeyondTheSavedCountAreRead)
{
    ProfileHome home;
    {
        std::shared_ptr<CProfileManager> manager = home.Start();
        for (int i = 1; i <= 12; ++i)
            ASSERT_NE(manager->CreateNewProfile("p" + std::to_string(i)), nullptr);
    }
    std::string global = home.Read("GlobalProfile.prf");
    global.replace(global.find("<Profiles_count>12<"), 19, "<Profiles_count>3<");
    home.Write("GlobalProfile.prf", global);
    std::shared_ptr<CProfileManager> manager = home.Restart();
    EXPECT_EQ(manager->GetProfileCount(), 12);

    ASSERT_NE(manager->CreateNewProfile("p13"), nullptr);
    std::shared_ptr<CProfileManager> restarted = home.Restart();
    EXPECT_EQ(restarted->GetProfileCount(), 13);
    for (int i = 1; i <= 13; ++i)
        EXPECT_NE(restarted->FindProfile("p" + std::to_string(i)), nullptr) << i;
}

// A free profile number is no fault: a first start and a scan log nothing per
// number; a file the global file lists and that is gone is named, once.
TEST(ProfileManager, MissingProfileFilesAreLoggedOnlyWhereListed)
{
    ProfileHome home;
    {
        LogCapture log;
        home.Restart();
        EXPECT_EQ(log.Count("does not exist"), 0u);
        EXPECT_EQ(log.Count("files are missing"), 0u);
    }
    {
        std::shared_ptr<CProfileManager> manager = home.Start();
        for (const char* name : {"A", "B", "C"})
            ASSERT_NE(manager->CreateNewProfile(name), nullptr);
    }
    std::filesystem::remove(home.File("Profile_02.prf"));
    LogCapture log;
    std::shared_ptr<CProfileManager> manager = home.Restart();
    EXPECT_EQ(manager->GetProfileCount(), 2);
    EXPECT_EQ(log.Count("does not exist"), 0u);
    EXPECT_EQ(log.Count("GlobalProfile.prf lists 3 profiles, but these files are missing: Profile_02.prf"), 1u);
    EXPECT_EQ(log.Count("Try to load 10 profiles from disc"), 1u) << "the text names no count";
}

// A lost or damaged global file: the profile files are found by scanning,
// and a new profile takes none of their files or save slots.
TEST(ProfileManager, LostGlobalFileIsRecovered)
{
    for (const bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        ProfileHome home;
        {
            std::shared_ptr<CProfileManager> manager = home.Start();
            for (const char* name : {"A", "B", "C"})
                ASSERT_NE(manager->CreateNewProfile(name), nullptr);
        }
        home.WriteSave("Save_01");
        const std::string lost = home.Read("GlobalProfile.prf");
        if (damaged)
            home.Write("GlobalProfile.prf", lost.substr(0, lost.size() / 2));
        else
            std::filesystem::remove(home.File("GlobalProfile.prf"));

        bool loaded = false;
        std::shared_ptr<CProfileManager> manager = home.Restart(&loaded);
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(manager->IsFirstRun());
        EXPECT_EQ(ProfileNames(*manager), (std::vector<std::string>{"C", "B", "A"}));
        ASSERT_NE(manager->GetCurrentProfile(), nullptr);
        EXPECT_EQ(home.Exists("GlobalProfile.prf.corrupt"), damaged);

        std::shared_ptr<IProfile> d = manager->CreateNewProfile("D");
        EXPECT_EQ(AsProfile(d)->GetSaveDataIndex(), 4);
        EXPECT_TRUE(home.Exists("Save_01.kls"));
        std::shared_ptr<CProfileManager> restarted = home.Restart();
        EXPECT_EQ(ProfileNames(*restarted), (std::vector<std::string>{"D", "C", "B", "A"}));
    }
}

// A manager that never read the folder writes over no file: one that is in
// the way is moved aside, and no file is deleted as unused.
TEST(ProfileManager, FilesThisRunHasNotReadAreNeverLost)
{
    ProfileHome home;
    home.CopyFixture("alice/Profile_01.prf", "Profile_01.prf");
    home.CopyFixture("wrong_hash.prf", "Profile_02.prf");
    const std::string alice = home.Read("Profile_01.prf");
    std::shared_ptr<CProfileManager> manager = home.Start(); // profiles not loaded
    ASSERT_NE(manager->CreateNewProfile("new"), nullptr);
    EXPECT_EQ(home.Read("Profile_01.prf.unloaded"), alice);
    EXPECT_NE(home.Read("Profile_01.prf").find(">new<"), std::string::npos);
    EXPECT_TRUE(home.Exists("Profile_02.prf"));
    EXPECT_EQ(AsProfile(manager->FindProfile("new"))->GetSaveDataIndex(), 2) << "both files name save slot 1";
}

// A torn profile file, or one whose bytes were changed (it fails its hash),
// is kept aside as it is; its player is listed as a corrupted profile and the
// other players load as before. The saves after it, and the next start (which
// reads the corrupted player the game wrote back), leave the file aside as it
// was, and set no second copy aside.
TEST(ProfileManager, TornProfileFileIsKeptAside)
{
    for (const char* fixture : {"torn.prf", "wrong_hash.prf"})
    {
        SCOPED_TRACE(fixture);
        ProfileHome home;
        home.CopyFixture("alice/GlobalProfile.prf", "GlobalProfile.prf");
        home.CopyFixture("alice/Profile_01.prf", "Profile_01.prf");
        home.CopyFixture(fixture, "Profile_02.prf");
        const std::string torn = home.Read("Profile_02.prf");
        std::shared_ptr<CProfileManager> manager = home.Restart();
        ASSERT_EQ(manager->GetProfileCount(), 2);
        EXPECT_FALSE(manager->GetProfile(0)->IsCorrupted());
        EXPECT_TRUE(manager->GetProfile(1)->IsCorrupted());
        EXPECT_EQ(manager->GetCurrentProfile()->GetName(), "alice");
        EXPECT_EQ(home.Read("Profile_02.prf.corrupt"), torn);

        ASSERT_TRUE(manager->SaveProfiles());
        EXPECT_EQ(home.Read("Profile_02.prf.corrupt"), torn);
        std::shared_ptr<CProfileManager> restarted = home.Restart();
        EXPECT_EQ(restarted->GetProfileCount(), 2);
        EXPECT_TRUE(restarted->GetProfile(1)->IsCorrupted());
        ASSERT_TRUE(restarted->SaveProfiles());
        EXPECT_EQ(home.Read("Profile_02.prf.corrupt"), torn);
        EXPECT_FALSE(home.Exists("Profile_02.prf.corrupt-1"));
        // alice's saves belong to slot 1: a new player does not take it.
        EXPECT_EQ(AsProfile(restarted->CreateNewProfile("new"))->GetSaveDataIndex(), 2);
    }
}

TEST(ProfileManager, AtMostOneHundredProfiles)
{
    ProfileHome home;
    std::shared_ptr<CProfileManager> writer = home.Start();
    for (int i = 1; i <= 100; ++i)
    {
        auto profile = std::make_shared<CProfile>("p" + std::to_string(i));
        profile->SetSaveDataIndex(i);
        ASSERT_TRUE(profile->SaveProfile(CProfileManager::GetProfileFileName(i), writer->GetProfilesPath()));
    }
    home.Write("GlobalProfile.prf", "<root><Profiles_count>250</Profiles_count></root>");
    std::shared_ptr<CProfileManager> manager = home.Restart();
    ASSERT_EQ(manager->GetProfileCount(), 100);
    EXPECT_EQ(manager->GetProfile(99)->GetName(), "p100");
    EXPECT_EQ(manager->CreateNewProfile("one too many"), nullptr);
    ASSERT_TRUE(manager->DeleteProfile(manager->FindProfile("p50")));
    ASSERT_NE(manager->CreateNewProfile("p101"), nullptr);
    EXPECT_EQ(AsProfile(manager->FindProfile("p101"))->GetSaveDataIndex(), 50);
    EXPECT_EQ(home.Restart()->GetProfileCount(), 100);
}

// Making a profile current applies its volumes to the audio managers.
TEST(ProfileManager, CurrentProfileSettingsReachTheAudio)
{
    CMusicManager::CreateInstance();
    CSoundManager::CreateInstance();
    ProfileHome home;
    std::shared_ptr<CProfileManager> manager = home.Start();
    std::shared_ptr<IProfile> quiet = manager->CreateNewProfile("quiet");
    quiet->SetMusicVolume(0.25f);
    quiet->SetSoundVolume(0.5f);
    quiet->SetVoiceoversVolume(0.125f);
    manager->SetCurrentProfile(quiet);
    EXPECT_FLOAT_EQ(CMusicManager::GetInstance()->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance()->GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance()->GetVoiceoverMasterVolume(), 0.125f);
    CSoundManager::ReleaseInstance();
    CMusicManager::ReleaseInstance();
}

namespace
{
class FakeAuthenticator final : public IPlayerAuthenticator
{
public:
    void Authenticate(std::function<void(bool, const std::string&)> callback) override
    {
        pending = std::move(callback);
        ++calls;
    }
    std::function<void(bool, const std::string&)> pending;
    int calls = 0;
};

class FakeServices final : public IPlatformServices
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t kind) override
    {
        asked.push_back(kind);
        return authenticator;
    }
    std::shared_ptr<FakeAuthenticator> authenticator;
    std::vector<int32_t> asked;
};
} // namespace

// Authentication is handed to the platform services a host installed; the
// outcome is only logged, and one that comes after the manager is gone is
// dropped.
TEST(ProfileManager, PlayerAuthenticationIsHandedToThePlatform)
{
    ProfileHome home;
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    std::shared_ptr<CProfileManager> manager = home.Start();
    LogCapture log;
    manager->HandleCredentials(); // no services
    EXPECT_EQ(log.Count("uthenticat"), 0u);

    auto services = std::make_shared<FakeServices>();
    CKelm::GetCurrent()->SetPlatformServices(services);
    manager->HandleCredentials(); // no authenticator for the project's kind
    EXPECT_EQ(services->asked, (std::vector<int32_t>{home.Project()->GetDefaultCredentials()}));
    EXPECT_EQ(log.Count("uthenticat"), 0u);

    services->authenticator = std::make_shared<FakeAuthenticator>();
    manager->HandleCredentials();
    EXPECT_EQ(log.Count("Authenticating player..."), 1u);
    ASSERT_TRUE(services->authenticator->pending);
    services->authenticator->pending(false, "no network");
    EXPECT_EQ(log.Count("Failed to authenticate player with error: no network"), 1u);
    manager->HandleCredentials();
    services->authenticator->pending(true, "");
    EXPECT_EQ(log.Count("Player was authenticated."), 1u);

    std::shared_ptr<CProfileManager> noProject = home.Start();
    noProject->SetProject(nullptr);
    noProject->HandleCredentials();
    EXPECT_EQ(services->authenticator->calls, 2);

    manager->HandleCredentials();
    const auto late = services->authenticator->pending;
    manager.reset();
    late(true, "");
    EXPECT_EQ(log.Count("Player was authenticated."), 1u);

    CKelm::GetCurrent()->SetPlatformServices(nullptr);
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}

// ---- Faults

namespace
{
// The operating system's file calls with one fault at the n-th call that
// changes or reads a file (creating, writing, syncing, closing, reading back,
// linking, renaming, removing, syncing the folder).
enum class EFault
{
    Fail,        // that call fails (a full disk, an I/O error)
    ShortWrite,  // that call, a write, takes half the bytes
    CorruptRead, // that call, a read, returns a changed byte
    Crash,       // the process dies: that call and every later one has no effect
};

const char* FaultName(EFault fault)
{
    switch (fault)
    {
    case EFault::Fail: return "fail";
    case EFault::ShortWrite: return "short write";
    case EFault::CorruptRead: return "corrupt read";
    case EFault::Crash: return "crash";
    }
    return "?";
}

// The real file calls without their flushes to the disk: the faults below cut
// the disk off by refusing calls, never by a power loss, so a flush would only
// make each case wait for the disk.
class UnflushedOps : public CDurableFileOps
{
public:
    bool Sync(int /*fd*/) override { return true; }
    bool SyncFolder(const std::string& /*folder*/) override { return true; }
};

class FaultOps final : public UnflushedOps
{
public:
    FaultOps(EFault fault, int at) : m_fault(fault), m_at(at) {}

    int Calls() const { return m_calls; }
    // The kind of every call so far, in order.
    const std::vector<std::string>& Kinds() const { return m_kinds; }
    // The call the fault hit, or "" when it was not reached.
    const std::string& HitCall() const { return m_hit; }

    int CreateExclusive(const std::string& path) override
    {
        return Hit("create") ? -1 : CDurableFileOps::CreateExclusive(path);
    }
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        if (Hit("write"))
            return m_fault == EFault::ShortWrite ? CDurableFileOps::Write(fd, data, count / 2, offset) : -1;
        return CDurableFileOps::Write(fd, data, count, offset);
    }
    bool Sync(int fd) override { return !Hit("sync") && UnflushedOps::Sync(fd); }
    bool Close(int fd) override
    {
        const bool failed = Hit("close");
        return CDurableFileOps::Close(fd) && !failed; // the descriptor goes either way
    }
    int64_t Read(int fd, void* data, int64_t count, int64_t offset) override
    {
        if (!Hit("read"))
            return CDurableFileOps::Read(fd, data, count, offset);
        if (m_fault != EFault::CorruptRead)
            return -1;
        const int64_t read = CDurableFileOps::Read(fd, data, count, offset);
        if (read > 0)
            static_cast<uint8_t*>(data)[read / 2] ^= 0x20;
        return read;
    }
    bool Link(const std::string& from, const std::string& to) override
    {
        return !Hit("link") && CDurableFileOps::Link(from, to);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        return !Hit("rename") && CDurableFileOps::Rename(from, to);
    }
    bool Remove(const std::string& path) override { return !Hit("remove") && CDurableFileOps::Remove(path); }
    bool SyncFolder(const std::string& folder) override
    {
        return !Hit("sync folder") && UnflushedOps::SyncFolder(folder);
    }
    std::string LastError() override { return "injected fault"; }

private:
    // True when this call is hit by the fault.
    bool Hit(const char* call)
    {
        const int index = m_calls++;
        m_kinds.push_back(call);
        if (m_fault == EFault::Crash && index >= m_at)
        {
            if (index == m_at)
                m_hit = call;
            return true;
        }
        if (index != m_at)
            return false;
        const bool applies = (m_fault != EFault::ShortWrite || std::string(call) == "write") &&
                             (m_fault != EFault::CorruptRead || std::string(call) == "read");
        if (applies)
            m_hit = call;
        return applies;
    }

    EFault m_fault;
    int m_at;
    int m_calls = 0;
    std::vector<std::string> m_kinds;
    std::string m_hit;
};

// One change of the profiles that writes their files.
struct SOperation
{
    const char* label;
    // Names that must survive whatever happens.
    std::vector<std::string> kept;
    // Names that may or may not be there after a fault (a creation or a
    // deletion that was interrupted).
    std::vector<std::string> either;
    // Runs the change; the result of the save it makes, when it reports one.
    std::function<bool(CProfileManager&)> run;
};

// Three players, each with a played time, and alice of the fixture: made
// once, then their files are copied into each new home.
void SetUpPlayers(const ProfileHome& home)
{
    static const std::map<std::string, std::string> files = []
    {
        std::map<std::string, std::string> made;
        ProfileHome source;
        source.CopyFixture("alice/GlobalProfile.prf", "GlobalProfile.prf");
        source.CopyFixture("alice/Profile_01.prf", "Profile_01.prf");
        std::shared_ptr<CProfileManager> manager = source.Restart();
        for (const char* name : {"B", "C"})
        {
            std::shared_ptr<IProfile> profile = manager->CreateNewProfile(name);
            EXPECT_NE(profile, nullptr);
            if (profile)
                profile->SetPlayedTime(0, 10);
        }
        EXPECT_TRUE(manager->SaveProfiles());
        for (const std::string& name : source.Names())
            made[name] = source.Read(name);
        return made;
    }();
    ASSERT_EQ(files.size(), 4u);
    for (const auto& [name, text] : files)
        home.Write(name, text);
}

const std::vector<SOperation>& Operations()
{
    static const std::vector<SOperation> operations = {
        {"save changed players", {"alice", "B", "C"}, {}, [](CProfileManager& manager)
         {
             manager.FindProfile("B")->SetPlayedTime(0, 20);
             manager.FindProfile("alice")->SetSoundVolume(0.125f);
             return manager.SaveProfiles();
         }},
        {"create (every file moves up)", {"alice", "B", "C"}, {"D"}, [](CProfileManager& manager)
         {
             manager.CreateNewProfile("D");
             return true;
         }},
        {"delete (the files after it move down)", {"alice", "B"}, {"C"}, [](CProfileManager& manager)
         { return manager.DeleteProfile(manager.FindProfile("C")) && manager.FindProfile("C") == nullptr; }},
    };
    return operations;
}

// After a restart every kept player is there, once, and none is corrupted;
// at most one temporary file is left per target.
void CheckRestart(const ProfileHome& home, const SOperation& operation)
{
    bool loaded = false;
    std::shared_ptr<CProfileManager> manager = home.Restart(&loaded);
    ASSERT_TRUE(loaded);
    std::vector<std::string> names = ProfileNames(*manager);
    for (const std::string& name : operation.kept)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    for (const std::string& name : operation.either)
        EXPECT_LE(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_EQ(names.size(), operation.kept.size() + size_t(std::count_if(operation.either.begin(),
                                                                        operation.either.end(),
                                                                        [&](const std::string& name)
                                                                        { return manager->FindProfile(name) != nullptr; })));
    for (int32_t i = 0; i < manager->GetProfileCount(); ++i)
        EXPECT_FALSE(manager->GetProfile(i)->IsCorrupted()) << manager->GetProfile(i)->GetName();
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    if (std::shared_ptr<IProfile> b = manager->FindProfile("B"))
    {
        EXPECT_TRUE(b->GetPlayedTime(0) == 10 || b->GetPlayedTime(0) == 20) << b->GetPlayedTime(0);
    }
    std::map<std::string, int> temporaries;
    for (const std::string& name : home.Names())
    {
        const size_t mark = name.find(".tmp-");
        if (mark != std::string::npos)
            ++temporaries[name.substr(0, mark)];
    }
    for (const auto& [target, count] : temporaries)
        EXPECT_LE(count, 1) << target;
}

// The kinds of the calls the change makes, in order.
std::vector<std::string> CallKinds(const SOperation& operation)
{
    ProfileHome home;
    SetUpPlayers(home);
    FaultOps counter(EFault::Fail, -1);
    std::shared_ptr<CProfileManager> manager = home.Start(&counter);
    manager->LoadProfiles();
    EXPECT_TRUE(operation.run(*manager)) << operation.label;
    return counter.Kinds();
}
} // namespace

// Every fault at every step of each change: a failed step makes the save
// report false and keeps the older files, and a later save succeeds; a crash
// (nothing reaches the disk from that step on, backups of profile files or
// not) loses no player.
TEST(ProfileManager, EveryFaultAtEveryStepKeepsEveryPlayer)
{
    for (const SOperation& operation : Operations())
    {
        const std::vector<std::string> kinds = CallKinds(operation);
        const int calls = int(kinds.size());
        ASSERT_GT(calls, 20) << operation.label; // every file goes through the durable writer
        for (const EFault fault : {EFault::Fail, EFault::ShortWrite, EFault::CorruptRead, EFault::Crash})
        {
            for (int at = 0; at < calls; ++at)
            {
                if ((fault == EFault::ShortWrite && kinds[size_t(at)] != "write") ||
                    (fault == EFault::CorruptRead && kinds[size_t(at)] != "read"))
                    continue;
                SCOPED_TRACE(std::string(operation.label) + ", " + FaultName(fault) + " at call " +
                             std::to_string(at));
                ProfileHome home;
                SetUpPlayers(home);
                FaultOps ops(fault, at);
                UnflushedOps unflushed;
                bool result = false;
                {
                    std::shared_ptr<CProfileManager> manager = home.Start(&ops);
                    manager->LoadProfiles();
                    result = operation.run(*manager);
                    if (ops.HitCall().empty())
                        continue; // the fault does not apply to this call
                    const bool isSave = std::string(operation.label) == "save changed players";
                    const std::set<std::string> damaging = {"create", "write", "sync", "rename", "sync folder"};
                    if (fault != EFault::Crash && isSave && damaging.count(ops.HitCall()) != 0)
                    {
                        EXPECT_FALSE(result) << ops.HitCall();
                    }
                    if (isSave && result)
                    {
                        // Success is reported only when the files hold the change.
                        std::shared_ptr<CProfileManager> reader = home.Restart();
                        ASSERT_NE(reader->FindProfile("B"), nullptr);
                        EXPECT_EQ(reader->FindProfile("B")->GetPlayedTime(0), 20);
                        EXPECT_FLOAT_EQ(reader->FindProfile("alice")->GetSoundVolume(), 0.125f);
                    }
                    if (fault != EFault::Crash)
                    {
                        // The same process saves again once the disk is well.
                        manager->SetFileOps(&unflushed);
                        ASSERT_TRUE(manager->SaveProfiles());
                    }
                }
                CheckRestart(home, operation);
                if (fault != EFault::Crash)
                {
                    std::shared_ptr<CProfileManager> restarted = home.Restart();
                    if (std::string(operation.label) == "save changed players")
                    {
                        EXPECT_EQ(restarted->FindProfile("B")->GetPlayedTime(0), 20);
                    }
                }
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// A crash during one save and another during the next: every player stays.
TEST(ProfileManager, TwoCrashesInARowKeepEveryPlayer)
{
    const SOperation& create = Operations()[1];
    const int calls = int(CallKinds(create).size());
    for (int at = 0; at < calls; at += 3)
    {
        SCOPED_TRACE("crashes at calls " + std::to_string(at) + " and " + std::to_string((at * 7) % calls));
        ProfileHome home;
        SetUpPlayers(home);
        {
            FaultOps first(EFault::Crash, at);
            std::shared_ptr<CProfileManager> manager = home.Start(&first);
            manager->LoadProfiles();
            manager->CreateNewProfile("D");
        }
        {
            FaultOps second(EFault::Crash, (at * 7) % calls);
            std::shared_ptr<CProfileManager> manager = home.Start(&second);
            manager->LoadProfiles();
            if (!manager->FindProfile("D"))
                manager->CreateNewProfile("D");
            else
                manager->DeleteProfile(manager->FindProfile("D"));
        }
        CheckRestart(home, create);
    }
}

namespace
{
// Fails every file whose name holds one of the given texts; with cutAfter
// set, every call after the first file that replaced its target fails too
// (the game was stopped there).
class ChosenFailOps final : public CDurableFileOps
{
public:
    std::vector<std::string> failing;
    std::string cutAfter;

    int CreateExclusive(const std::string& path) override
    {
        if (m_cut)
            return -1;
        for (const std::string& text : failing)
            if (path.find(text) != std::string::npos)
                return -1;
        return CDurableFileOps::CreateExclusive(path);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (m_cut)
            return false;
        const bool renamed = CDurableFileOps::Rename(from, to);
        if (renamed && !cutAfter.empty() && to.find(cutAfter) != std::string::npos)
            m_cut = true;
        return renamed;
    }
    bool Remove(const std::string& path) override { return !m_cut && CDurableFileOps::Remove(path); }
    std::string LastError() override { return "injected fault"; }

private:
    bool m_cut = false;
};

// A start on the players of SetUpPlayers, loaded, whose files go through ops;
// null when they are not loaded in their order.
std::shared_ptr<CProfileManager> StartWithThePlayers(const ProfileHome& home, ChosenFailOps& ops)
{
    std::shared_ptr<CProfileManager> manager = home.Start(&ops);
    if (!manager->LoadProfiles() || ProfileNames(*manager) != std::vector<std::string>{"C", "B", "alice"})
        return nullptr;
    return manager;
}
} // namespace

// One player's file that cannot be written: the save says so, and every other
// player's change and the global file reach the disk all the same.
TEST(ProfileManager, APlayerWhoseFileFailsKeepsNoOtherChangeFromTheDisk)
{
    ProfileHome home;
    SetUpPlayers(home);
    ChosenFailOps ops;
    {
        const std::shared_ptr<CProfileManager> manager = StartWithThePlayers(home, ops);
        ASSERT_NE(manager, nullptr);
        for (const char* name : {"C", "B", "alice"})
            manager->FindProfile(name)->SetPlayedTime(0, 77);
        manager->SetCurrentProfile(manager->FindProfile("C"));
        ops.failing = {"Profile_02.prf"};
        LogCapture log;
        EXPECT_FALSE(manager->SaveProfiles());
        EXPECT_TRUE(log.Contains("Profile_02.prf (player B) could not be written"));
    }
    std::shared_ptr<CProfileManager> restarted = home.Restart();
    ASSERT_EQ(ProfileNames(*restarted), (std::vector<std::string>{"C", "B", "alice"}));
    EXPECT_EQ(restarted->FindProfile("C")->GetPlayedTime(0), 77);
    EXPECT_EQ(restarted->FindProfile("alice")->GetPlayedTime(0), 77);
    EXPECT_EQ(restarted->FindProfile("B")->GetPlayedTime(0), 10) << "B keeps its last good file";
    EXPECT_EQ(restarted->GetCurrentProfile()->GetName(), "C") << "the global file was written";
}

// A new player moves every file up one number, written from the last file
// down; a save cut after its first file leaves the last player in two files.
// The copy that save wrote, with the player's latest change, is the one kept.
TEST(ProfileManager, ASaveCutWhileItRenumbersKeepsTheNewerCopyOfAPlayer)
{
    ProfileHome home;
    SetUpPlayers(home);
    ChosenFailOps ops;
    {
        const std::shared_ptr<CProfileManager> manager = StartWithThePlayers(home, ops);
        ASSERT_NE(manager, nullptr);
        manager->FindProfile("alice")->SetPlayedTime(0, 4242);
        ops.cutAfter = "Profile_04.prf";
        manager->CreateNewProfile("D");
    }
    ASSERT_NE(home.Read("Profile_04.prf").find(">alice<"), std::string::npos) << "the cut came after one file";
    ASSERT_NE(home.Read("Profile_03.prf").find(">alice<"), std::string::npos);
    LogCapture log;
    std::shared_ptr<CProfileManager> restarted = home.Restart();
    EXPECT_TRUE(log.Contains("holds the player alice a second time; the newer (this) copy is kept"));
    ASSERT_EQ(ProfileNames(*restarted), (std::vector<std::string>{"C", "B", "alice"}));
    EXPECT_EQ(restarted->FindProfile("alice")->GetPlayedTime(0), 4242);
    ASSERT_NE(restarted->GetCurrentProfile(), nullptr);
    EXPECT_FALSE(restarted->GetCurrentProfile()->IsCorrupted());

    // The next save writes each player once, with that change.
    ASSERT_TRUE(restarted->SaveProfiles());
    std::shared_ptr<CProfileManager> again = home.Restart();
    EXPECT_EQ(ProfileNames(*again), (std::vector<std::string>{"C", "B", "alice"}));
    EXPECT_EQ(again->FindProfile("alice")->GetPlayedTime(0), 4242);
    EXPECT_FALSE(home.Exists("Profile_04.prf"));
}

namespace
{
// Puts a Unix socket at path: a file that is there but that no one can open
// for reading (the open fails whoever runs the test). False when it cannot.
bool PlaceSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}
} // namespace

// A start that reads fewer players than the files hold: a player file that is
// there but cannot be read, or one the global file counts that is not there
// at that moment. That run's saves and deletions renumber no file and delete
// none but the file of the player it deletes; the file that was not read
// stays as it is (no player is written over its number), and once it can be
// read again every player is back.
TEST(ProfileManager, ALoadThatReadsFewerPlayersThanTheFilesHoldRenumbersAndDeletesNoFile)
{
    struct SRow
    {
        const char* label;
        bool socket; // a socket stands in for the file; else it is away
        const char* line;
    };
    const SRow rows[] = {
        {"a file there that cannot be read", true,
         "2 players were read of the 3 GlobalProfile.prf lists (1 files could not be read)"},
        {"a counted file away at the load", false,
         "2 players were read of the 3 GlobalProfile.prf lists (0 files could not be read)"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.label);
        ProfileHome home;
        SetUpPlayers(home); // C, B, alice in Profile_01..03
        const std::string b = home.Read("Profile_02.prf");
        ASSERT_NE(b.find(">B<"), std::string::npos);
        std::filesystem::remove(home.File("Profile_02.prf"));
        if (row.socket && !PlaceSocket(home.File("Profile_02.prf")))
            GTEST_SKIP() << "no socket can stand in for an unreadable file here";
        {
            LogCapture log;
            std::shared_ptr<CProfileManager> manager = home.Restart();
            ASSERT_EQ(ProfileNames(*manager), (std::vector<std::string>{"C", "alice"}));
            EXPECT_TRUE(log.Contains(row.line));
            EXPECT_EQ(manager->GetUnreadProfileCount(), 1) << "B is counted, not read";
            manager->FindProfile("alice")->SetPlayedTime(0, 55);
            manager->SetCurrentProfile(manager->FindProfile("alice"));
            EXPECT_TRUE(manager->SaveProfiles());
            EXPECT_NE(manager->CreateNewProfile("D"), nullptr);
            EXPECT_TRUE(manager->DeleteProfile(manager->FindProfile("C")));
        }
        if (row.socket)
            EXPECT_TRUE(std::filesystem::is_socket(home.File("Profile_02.prf"))) << "the unread file was replaced";
        else
            EXPECT_FALSE(home.Exists("Profile_02.prf")) << "a player was written over the counted number";
        for (const std::string& name : home.Names())
            EXPECT_EQ(name.find(".unloaded"), std::string::npos) << name;
        EXPECT_NE(home.Read("Profile_03.prf").find(">alice<"), std::string::npos) << "alice was renumbered";
        EXPECT_NE(home.Read("Profile_04.prf").find(">D<"), std::string::npos)
            << "the new player takes a number above the counted ones";
        EXPECT_FALSE(home.Exists("Profile_01.prf")) << "the deleted player's file goes";

        // B's file back: every player is back, C stays deleted, alice is
        // current and the next save numbers the files from 1 again.
        std::filesystem::remove(home.File("Profile_02.prf"));
        home.Write("Profile_02.prf", b);
        std::shared_ptr<CProfileManager> restarted = home.Restart();
        EXPECT_EQ(ProfileNames(*restarted), (std::vector<std::string>{"B", "alice", "D"}));
        EXPECT_EQ(restarted->GetUnreadProfileCount(), 0);
        // Each player keeps a save slot of their own: the new player's lies
        // above every slot the player not read may hold.
        std::map<int32_t, std::string> slots;
        for (int32_t i = 0; i < restarted->GetProfileCount(); ++i)
        {
            const std::shared_ptr<CProfile> player = AsProfile(restarted->GetProfile(i));
            ASSERT_NE(player, nullptr);
            const auto [held, fresh] = slots.emplace(player->GetSaveDataIndex(), player->GetName());
            EXPECT_TRUE(fresh) << player->GetName() << " shares the save slot " << player->GetSaveDataIndex()
                               << " with " << held->second;
        }
        ASSERT_NE(restarted->GetCurrentProfile(), nullptr);
        EXPECT_EQ(restarted->GetCurrentProfile()->GetName(), "alice");
        if (const std::shared_ptr<IProfile> alice = restarted->FindProfile("alice"))
            EXPECT_EQ(alice->GetPlayedTime(0), 55);
        else
            ADD_FAILURE() << "alice is lost";
        ASSERT_TRUE(restarted->SaveProfiles());
        EXPECT_EQ(ProfileNames(*home.Restart()), (std::vector<std::string>{"B", "alice", "D"}));
        EXPECT_FALSE(home.Exists("Profile_04.prf"));
    }
}

// Fails moving the global file aside while failAside is set.
class GlobalAsideOps final : public CDurableFileOps
{
public:
    bool failAside = false;
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (failAside && to.find("GlobalProfile.prf.") != std::string::npos)
            return false;
        return CDurableFileOps::Rename(from, to);
    }
};

// A global file there that this run has not read is never written over: the
// save moves it aside first, and while that fails it writes no global file
// and says so; the players' own files are written all the same.
TEST(ProfileManager, AGlobalFileThisRunDidNotReadIsMovedAsideBeforeItIsWritten)
{
    struct SRow
    {
        const char* label;
        // Puts the global file in place.
        std::function<void(const ProfileHome&)> plant;
        bool load;
        const char* aside;
    };
    const SRow rows[] = {
        {"a manager that has not loaded", [](const ProfileHome&) {}, false, ".unloaded"},
        // Larger than any stream the engine opens (a sparse file: no room taken).
        {"a file there too large to be opened",
         [](const ProfileHome& home)
         {
             std::filesystem::resize_file(home.File("GlobalProfile.prf"), (uintmax_t(1) << 32) + 1);
         },
         true, ".unloaded"},
        {"a damaged file that could not be moved aside at the load",
         [](const ProfileHome& home)
         {
             const std::string whole = home.Read("GlobalProfile.prf");
             home.Write("GlobalProfile.prf", whole.substr(0, whole.size() / 2));
         },
         true, ".corrupt"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.label);
        ProfileHome home;
        SetUpPlayers(home); // C, B, alice in Profile_01..03
        row.plant(home);
        const uintmax_t size = std::filesystem::file_size(home.File("GlobalProfile.prf"));
        const std::string planted = size < 4096 ? home.Read("GlobalProfile.prf") : std::string();
        const auto stillThere = [&](const std::string& name)
        {
            return home.Exists(name) && std::filesystem::file_size(home.File(name)) == size &&
                   (size >= 4096 || home.Read(name) == planted);
        };
        GlobalAsideOps ops;
        ops.failAside = true;
        std::shared_ptr<CProfileManager> manager = home.Start(&ops);
        if (row.load)
        {
            ASSERT_TRUE(manager->LoadProfiles());
        }
        ASSERT_NE(manager->CreateNewProfile("D"), nullptr);
        {
            LogCapture log;
            EXPECT_FALSE(manager->SaveProfiles());
            EXPECT_TRUE(log.Contains("was not read in this run and cannot be moved aside"));
        }
        EXPECT_TRUE(stillThere("GlobalProfile.prf")) << "the global file was written over";
        EXPECT_NE(home.Read("Profile_01.prf").find(">D<"), std::string::npos) << "the players' files are written";

        ops.failAside = false;
        ASSERT_TRUE(manager->SaveProfiles());
        EXPECT_TRUE(stillThere(std::string("GlobalProfile.prf") + row.aside)) << "moved aside whole";
        EXPECT_NE(home.Read("GlobalProfile.prf").find("<Profiles_count>"), std::string::npos);
        const std::vector<std::string> restarted = ProfileNames(*home.Restart());
        for (const std::string& name : ProfileNames(*manager))
            EXPECT_NE(std::find(restarted.begin(), restarted.end(), name), restarted.end()) << name;
    }
}

// Three players in save slots 1 to 3 (C, B, A in Profile_01..03) and one
// player's file away for one to three starts, each of which saves: at the last
// a new player takes neither the away player's slot nor their file number, and
// the others keep their files; the file back, under its own name or a free
// one, every player is listed once with a slot of their own, and the next save
// numbers the files from 1 again. A global file from before the slot record
// does not say whose file is away: new slots then lie above every slot a
// player may hold, start after start.
TEST(ProfileManager, AnAwayPlayerKeepsTheirSlotAndFileNumberAcrossStarts)
{
    struct SRow
    {
        const char* away;
        int starts;
        const char* backAs;
        bool withoutRecord; // the global file is one written before the slot record
    };
    const SRow rows[] = {
        {"Profile_02.prf", 2, "Profile_07.prf", false}, {"Profile_02.prf", 3, "Profile_02.prf", false},
        {"Profile_01.prf", 2, "Profile_09.prf", false}, {"Profile_03.prf", 1, "Profile_05.prf", false},
        {"Profile_02.prf", 2, "Profile_07.prf", true},
    };
    const std::map<std::string, std::pair<std::string, int32_t>> players = {
        {"Profile_01.prf", {"C", 3}}, {"Profile_02.prf", {"B", 2}}, {"Profile_03.prf", {"A", 1}}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.away) + " away for " + std::to_string(row.starts) + " starts, back as " +
                     row.backAs + (row.withoutRecord ? ", no slot record" : ""));
        ProfileHome home;
        {
            std::shared_ptr<CProfileManager> manager = home.Start();
            for (const char* name : {"A", "B", "C"})
                ASSERT_NE(manager->CreateNewProfile(name), nullptr);
        }
        if (row.withoutRecord)
        {
            std::string global = home.Read("GlobalProfile.prf");
            const size_t from = global.find("<Profile_slots>");
            const size_t to = global.find("</Profile_slots>");
            ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
            home.Write("GlobalProfile.prf", global.erase(from, to + 16 - from));
        }
        const auto& [awayName, awaySlot] = players.at(row.away);
        const std::string awayBytes = home.Read(row.away);
        ASSERT_NE(awayBytes.find(">" + awayName + "<"), std::string::npos);
        std::filesystem::remove(home.File(row.away));

        for (int start = 1; start <= row.starts; ++start)
        {
            LogCapture log;
            std::shared_ptr<CProfileManager> manager = home.Restart();
            EXPECT_EQ(manager->GetProfileCount(), 2) << "start " << start;
            EXPECT_EQ(manager->GetUnreadProfileCount(), 1) << "start " << start;
            EXPECT_TRUE(log.Contains("Players away: " + std::string(row.away))) << "start " << start;
            if (start < row.starts)
            {
                EXPECT_TRUE(manager->SaveProfiles());
                continue;
            }
            const std::shared_ptr<IProfile> d = manager->CreateNewProfile("D");
            ASSERT_NE(d, nullptr);
            if (row.withoutRecord)
            {
                EXPECT_GT(AsProfile(d)->GetSaveDataIndex(), CProfileManager::kMaxProfileFiles);
            }
            else
            {
                EXPECT_EQ(AsProfile(d)->GetSaveDataIndex(), 4) << "the lowest slot no player holds";
            }
        }
        EXPECT_FALSE(home.Exists(row.away)) << "a player was written under the away player's file name";
        for (const auto& [file, player] : players)
        {
            if (file != row.away)
            {
                EXPECT_NE(home.Read(file).find(">" + player.first + "<"), std::string::npos) << file;
            }
        }

        home.Write(row.backAs, awayBytes);
        std::shared_ptr<CProfileManager> back = home.Restart();
        ASSERT_EQ(back->GetProfileCount(), 4);
        EXPECT_EQ(back->GetUnreadProfileCount(), 0);
        std::map<int32_t, std::string> slots;
        for (int32_t i = 0; i < back->GetProfileCount(); ++i)
        {
            const std::shared_ptr<CProfile> player = AsProfile(back->GetProfile(i));
            const auto [held, fresh] = slots.emplace(player->GetSaveDataIndex(), player->GetName());
            EXPECT_TRUE(fresh) << player->GetName() << " shares the save slot " << player->GetSaveDataIndex()
                               << " with " << held->second;
        }
        EXPECT_EQ(slots[awaySlot], awayName);
        ASSERT_TRUE(back->SaveProfiles());
        EXPECT_EQ(home.Restart()->GetProfileCount(), 4);
        for (const char* file : {"Profile_01.prf", "Profile_02.prf", "Profile_03.prf", "Profile_04.prf"})
            EXPECT_TRUE(home.Exists(file)) << file;
        for (const char* file : {"Profile_05.prf", "Profile_07.prf", "Profile_09.prf"})
            EXPECT_FALSE(home.Exists(file)) << file;
    }
}

// A damaged profile set aside keeps its save slot while its file lies in the
// folder (a mended copy may come back), at the start that set it aside and at
// the next; without save files the slot would look free. A file torn after
// its slot, one that is no longer a document, or one grown past the largest
// profile file, names it all the same.
TEST(ProfileManager, ASlotThatAProfileFileSetAsideNamesIsNotGiven)
{
    const struct
    {
        const char* name;
        std::string (*damage)(std::string);
    } damages[] = {
        {"a covered value changed",
         [](std::string b)
         {
             const size_t at = b.find("<Progress_SE>0<");
             return at == std::string::npos ? std::string() : b.replace(at, 15, "<Progress_SE>7<");
         }},
        {"torn after the slot",
         [](std::string b)
         {
             const size_t at = b.find("<Corrupted>");
             return at == std::string::npos ? std::string() : b.substr(0, at);
         }},
        {"its first tag broken",
         [](std::string b) { return b.empty() ? b : b.replace(0, 1, "{"); }},
        // Larger than any profile file is read whole.
        {"grown past the largest profile file",
         [](std::string b) { return b.empty() ? b : b + std::string(CProfile::kMaxFileSize, '\0'); }},
    };
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        ProfileHome home;
        {
            std::shared_ptr<CProfileManager> manager = home.Start();
            for (const char* name : {"A", "B", "C"})
                ASSERT_NE(manager->CreateNewProfile(name), nullptr);
        }
        const std::string damaged = damage.damage(home.Read("Profile_02.prf"));
        ASSERT_FALSE(damaged.empty());
        ASSERT_NE(damaged.find("<Save_data_index>2<"), std::string::npos);
        home.Write("Profile_02.prf", damaged);
        std::set<int32_t> given;
        for (const char* name : {"D", "E"})
        {
            SCOPED_TRACE(name);
            std::shared_ptr<CProfileManager> manager = home.Restart();
            // As the game's profile check does: every damaged player aside.
            for (int32_t i = manager->GetProfileCount() - 1; i >= 0; --i)
            {
                if (manager->GetProfile(i)->IsCorrupted())
                {
                    ASSERT_TRUE(manager->SetAsideProfile(manager->GetProfile(i)));
                }
            }
            ASSERT_TRUE(manager->SaveProfiles());
            ASSERT_EQ(home.Read("Profile_02.prf.corrupt"), damaged);
            const std::shared_ptr<IProfile> player = manager->CreateNewProfile(name);
            ASSERT_NE(player, nullptr);
            const int32_t slot = AsProfile(player)->GetSaveDataIndex();
            EXPECT_NE(slot, 2) << "the slot of the profile set aside was given";
            EXPECT_TRUE(given.insert(slot).second);
        }
    }
}
