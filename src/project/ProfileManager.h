#pragma once
// The player profiles: the list, the current profile, the profile files and
// the global file "GlobalProfile.prf" (full screen, aspect correction, first
// run, the current profile's index, the number of profiles).
//
// The manager is a process-wide singleton: the engine core makes it at
// start-up (CProfileManager::CreateInstance) and releases it at shutdown;
// everyone else fetches it with CProfileManager::GetInstance (also
// IKelm::GetProfileManager). The project sets the company and game folders and
// loads the profiles while it loads, and saves them whenever it saves.
//
// Folder: "profile/" beside the program when the setting "PROFILES_IN_GAME_DIR"
// is on or no project is registered, else "program_data:" + company folder +
// "/" + game folder + "/profile/" (below the user's data folder).
//
// Files: profile n (from 1) is "Profile_NN.prf" (NN with a leading 0 below
// 10) and holds the profile at list index n - 1; index 0 is the profile created
// last. Saving keeps every player whatever fails or wherever the process dies:
// - every file is written through the durable writer (temporary file, sync,
//   parsed back, renamed into place); a failed write stops the save, keeps the
//   older files and makes SaveProfiles return false;
// - when the list's order changed, a file is overwritten only after the
//   profile it held has been written to its new number, so an interrupted save
//   leaves a profile in two files at worst, never in none; the loader keeps one
//   copy of such a profile (the lower number);
// - "GlobalProfile.prf" is written after the profiles, and files of numbers no
//   longer used are deleted last, and only files this run has read or written;
// - a file that exists but was not read in this run is moved aside
//   ("<file>.unloaded") before its number is written;
// - a profile file that is not a whole XML document, or that fails its
//   hash, is moved aside ("<file>.corrupt") and its player is listed as a
//   corrupted profile;
// - a missing or unreadable global file is recovered by reading every profile
//   file from Profile_01.prf to Profile_100.prf; a global file there that
//   this run did not read (no load, it cannot be opened, or it is damaged and
//   could not be moved aside at the load) is moved aside ("<file>.unloaded",
//   "<file>.corrupt") before it is written, and never written over.
// - "GlobalProfile.prf" records the file number and save slot of every
//   player ("Profile_slots", "n:slot|" each); a player whose file is away at
//   a start (missing, or there but unreadable) stays recorded, with their
//   number and slot kept for them, at every start until the file is back
//   (under any name: the player's slot tells them).
// Save slots: a new profile takes the smallest slot that no profile uses,
// that no away player holds, that no profile file in the folder names (set
// aside ones too) and whose save files do not exist, unless their profile
// was deleted in this run. While an away player's slot is not known (a global
// file from before the record), new slots lie above every known one and 100.
// At most 100 profiles are kept ("max_profiles_count" in game.json is capped).
//
// Main thread only.
#include "project/Profile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CProject;
class IConfig;
class IDurableFileOps;
class IJSONManager;
class IXMLNode;

// Observers of profile events (the achievements, the profile dialogs).
class IProfileMonitor
{
public:
    virtual ~IProfileMonitor() = default;
    virtual void OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content) = 0;
    virtual void OnGameFinished(const std::shared_ptr<IProfile>& profile, int32_t content) = 0;
    virtual void OnProfilesSaved() = 0;
    virtual void OnProfileDeleted(const std::shared_ptr<IProfile>& profile) = 0;
    virtual void OnSaveFileDeleted(const std::shared_ptr<IProfile>& profile, int32_t content) = 0;
    virtual void OnCurrentProfileChanged(const std::shared_ptr<IProfile>& profile) = 0;
    virtual void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty) = 0;
};

// A monitor whose notifications do nothing; monitors override what they need.
class CProfileMonitorBase : public IProfileMonitor
{
public:
    void OnGameStarted(const std::shared_ptr<IProfile>&, int32_t) override {}
    void OnGameFinished(const std::shared_ptr<IProfile>&, int32_t) override {}
    void OnProfilesSaved() override {}
    void OnProfileDeleted(const std::shared_ptr<IProfile>&) override {}
    void OnSaveFileDeleted(const std::shared_ptr<IProfile>&, int32_t) override {}
    void OnCurrentProfileChanged(const std::shared_ptr<IProfile>&) override {}
    void OnDifficultyChanged(const std::shared_ptr<IProfile>&, int32_t) override {}
};

// True while a cheat profile is current: one whose name is one of the
// setting "Cheats.ProfileNames" (ASCII letters in any case).
bool IsCheatProfileActive();
// The global voice-over switch the current profile sets (on at start).
void SetVoiceoverSwitch(bool enabled);
bool IsVoiceoverSwitchOn();

class IProfileManager
{
public:
    virtual ~IProfileManager() = default;

    // Reads the global file and the profile files; false when there is no
    // global file and no profile file could be recovered.
    virtual bool LoadProfiles() = 0;
    // Writes every profile file and the global file; false (logged) when no
    // project is registered or any write failed.
    virtual bool SaveProfiles() = 0;
    // A new profile at the front of the list (saved at once); empty when the
    // name is refused or the list is full.
    virtual std::shared_ptr<IProfile> CreateNewProfile(const std::string& name) = 0;
    // Applies the profile's settings and makes it current; an empty or
    // corrupted profile is ignored.
    virtual void SetCurrentProfile(const std::shared_ptr<IProfile>& profile) = 0;
    virtual int32_t GetProfileCount() = 0;
    virtual int32_t GetMaxProfiles() = 0;
    virtual std::shared_ptr<IProfile> FindProfile(const std::string& name) = 0;
    virtual std::shared_ptr<IProfile> GetProfile(int32_t index) = 0;
    // The current player's profile; empty when no player is selected.
    virtual std::shared_ptr<IProfile> GetCurrentProfile() = 0;
    // A name a new player may take: not blank, at most
    // CProfileManager::kMaxProfileNameBytes bytes, no control character
    // other than tab and line feed, and no listed player's.
    virtual bool IsProfileNameValid(const std::string& name) = 0;
    // Deletes a listed profile with its save files; false for any other.
    virtual bool DeleteProfile(const std::shared_ptr<IProfile>& profile) = 0;
    // Takes a listed profile off the list without deleting anything: its
    // profile file is moved aside ("<file>.corrupt") and its save files and
    // save slot stay as they are, so a player found damaged can be recovered
    // by hand. False for a profile that is not listed. The profiles file is not
    // written here: the caller saves once it has set aside every damaged one.
    virtual bool SetAsideProfile(const std::shared_ptr<IProfile>& profile) = 0;
    // Deletes the save and backup file of one content of a listed profile.
    virtual bool DeleteSaveFile(const std::shared_ptr<IProfile>& profile, int32_t content) = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool IsAspectCorrection() = 0;
    // The folder of the profile and save files, ending with "/".
    virtual std::string GetProfilesPath() = 0;
    virtual void SetProject(const std::shared_ptr<CProject>& project) = 0;
    virtual std::shared_ptr<CProject> GetProject() = 0;
    virtual bool IsFirstRun() = 0;
    // Starts the player authentication of the installed platform services.
    virtual void HandleCredentials() = 0;
    virtual void AddProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor) = 0;
    // Removes every entry of that monitor object (one added twice has two).
    virtual void RemoveProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor) = 0;
    virtual bool AreProfileBackupsEnabled() = 0;
    // The folder names below the user's data folder (set before LoadProfiles).
    virtual void SetGameFolder(const std::string& folder) = 0;
    virtual void SetCompanyFolder(const std::string& folder) = 0;
};

// The manager's settings, read once at construction.
struct SProfileManagerSettings
{
    // "PROFILES_IN_GAME_DIR" (settings store).
    bool profilesInGameDir = false;
    // "max_profiles_count" (game.json): at least 1, at most 100.
    int32_t maxProfiles = 100;
    // "disable_profile_backups" (game.json) is not true.
    bool backupsEnabled = true;
    // "Cheats.ProfileNames" (settings store): players who see cheat-only content.
    std::vector<std::string> cheatProfileNames = {"k7wulp", "mxnoqsa"};

    // The settings of the store and game.json (either may be null).
    static SProfileManagerSettings Read(IConfig* config, IJSONManager* json);
};

class CProfileManager final : public IProfileManager, public std::enable_shared_from_this<CProfileManager>
{
public:
    static constexpr int32_t kMaxProfileFiles = 100;
    // The longest player name, in bytes: its hexadecimal achievements file
    // name stays well inside a file name's 255 bytes.
    static constexpr size_t kMaxProfileNameBytes = 100;
    // Why a name cannot be a player's (over kMaxProfileNameBytes, a control
    // character other than tab and line feed, or blank), or null.
    static const char* GetNameFault(const std::string& name);
    static constexpr const char* kGlobalFileName = "GlobalProfile.prf";

    // Makes a new manager the singleton, replacing (and releasing) any earlier one.
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<IProfileManager> GetInstance();
    static std::shared_ptr<CProfileManager> GetManager();
    // Releases the singleton (holders of a pointer keep their manager).
    static void ReleaseInstance();

    // Settings from the running engine core (defaults without one).
    CProfileManager();
    explicit CProfileManager(const SProfileManagerSettings& settings);
    ~CProfileManager() override;

    // ---- IProfileManager
    bool LoadProfiles() override;
    bool SaveProfiles() override;
    std::shared_ptr<IProfile> CreateNewProfile(const std::string& name) override;
    void SetCurrentProfile(const std::shared_ptr<IProfile>& profile) override;
    int32_t GetProfileCount() override { return int32_t(m_profiles.size()); }
    int32_t GetMaxProfiles() override { return m_settings.maxProfiles; }
    std::shared_ptr<IProfile> FindProfile(const std::string& name) override;
    std::shared_ptr<IProfile> GetProfile(int32_t index) override;
    std::shared_ptr<IProfile> GetCurrentProfile() override { return m_current; }
    bool IsProfileNameValid(const std::string& name) override;
    bool DeleteProfile(const std::shared_ptr<IProfile>& profile) override;
    bool SetAsideProfile(const std::shared_ptr<IProfile>& profile) override;
    bool DeleteSaveFile(const std::shared_ptr<IProfile>& profile, int32_t content) override;
    bool IsFullscreen() override { return m_fullscreen; }
    bool IsAspectCorrection() override { return m_aspectCorrection; }
    std::string GetProfilesPath() override;
    void SetProject(const std::shared_ptr<CProject>& project) override { m_project = project; }
    std::shared_ptr<CProject> GetProject() override { return m_project.lock(); }
    bool IsFirstRun() override { return m_firstRun; }
    void HandleCredentials() override;
    void AddProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor) override;
    void RemoveProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor) override;
    bool AreProfileBackupsEnabled() override { return m_settings.backupsEnabled; }
    void SetGameFolder(const std::string& folder) override { m_gameFolder = folder; }
    void SetCompanyFolder(const std::string& folder) override { m_companyFolder = folder; }
    const std::string& GetGameFolder() const { return m_gameFolder; }
    const std::string& GetCompanyFolder() const { return m_companyFolder; }

    // The players the load counted but could not read (a counted file away,
    // a file there that cannot be read): the folder holds them besides the
    // listed ones for the rest of the run.
    int32_t GetUnreadProfileCount() const { return int32_t(m_awayPlayers.size()); }
    // The away players by file number: their save slot, -1 when not known.
    const std::map<int32_t, int32_t>& GetAwayPlayers() const { return m_awayPlayers; }
    // The list index of the current profile (by identity), -1 without one.
    int32_t GetCurrentProfileIndex() const;
    // Logs the outcome of an authentication.
    void HandleCredentialsCallback(bool success, const std::string& error);
    // The file name of profile n: "Profile_" + n (a leading 0 below 10) + ".prf".
    static std::string GetProfileFileName(int32_t number);
    // The aspect-correction flag the next save writes.
    void SetAspectCorrection(bool value) { m_aspectCorrection = value; }

    // ---- Monitors (each call goes to a copy of the list, in registration order)
    void NotifyGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content);
    void NotifyGameFinished(const std::shared_ptr<IProfile>& profile, int32_t content);
    void NotifyDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty);

    // ---- Files
    // The system calls of every profile write, rename and deletion (null: the
    // operating system's). Tests make steps fail through it.
    void SetFileOps(IDurableFileOps* ops) { m_ops = ops; }
    IDurableFileOps& GetFileOps() const;
    // Writes the document to path (an engine path) in the players' folder
    // durably, through GetFileOps, verified by parsing the file back (at most
    // maxSize bytes; its root named rootName unless that is null). False
    // (logged) when any step failed.
    bool WriteDocument(const std::shared_ptr<IXMLNode>& document, const std::string& path,
                       uint64_t maxSize = CProfile::kMaxFileSize, const char* rootName = "root") const;
    // Moves the file at path (an engine path) aside to path + suffix (or a
    // numbered variant when that exists). False when it could not be moved.
    bool MoveAside(const std::string& path, const std::string& suffix) const;
    // Whether a file stands at path (an engine path).
    bool IsFileThere(const std::string& path) const;
    // Makes way for a write over a file this run did not read: moves it aside
    // as MoveAside does when it is there. False only when it is there and
    // could not be moved.
    bool MoveAsideIfThere(const std::string& path, const std::string& suffix) const;

    // ---- Values of the profile and global files (children of node named key)
    // The first child of node whose name is key, letter case counting; empty
    // when there is none (or no node).
    static std::shared_ptr<IXMLNode> FindSubnode(const std::shared_ptr<IXMLNode>& node, const std::string& key);
    static bool GetSubnodeValue(const std::shared_ptr<IXMLNode>& node, const std::string& key, std::string& out);
    static std::string ReadSubnodeString(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                         const std::string& defaultValue);
    static float ReadSubnodeFloat(const std::shared_ptr<IXMLNode>& node, const std::string& key, float defaultValue);
    static int32_t ReadSubnodeInt(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                  int32_t defaultValue);
    static bool ReadSubnodeBool(const std::shared_ptr<IXMLNode>& node, const std::string& key, bool defaultValue);
    static void AddSubnodeString(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                 const std::string& value);
    static void AddSubnodeFloat(const std::shared_ptr<IXMLNode>& node, const std::string& key, float value);
    static void AddSubnodeInt(const std::shared_ptr<IXMLNode>& node, const std::string& key, int32_t value);
    static void AddSubnodeBool(const std::shared_ptr<IXMLNode>& node, const std::string& key, bool value);

private:
    // What this run knows of profile file n.
    struct SFileState
    {
        bool known = false;               // read, written, moved aside or found missing in this run
        bool present = false;             // a file this run read or wrote is there
        std::weak_ptr<CProfile> occupant; // the profile the file holds
    };

    std::shared_ptr<CProfile> MakeProfile();
    std::shared_ptr<CProfile> FindListed(const std::shared_ptr<IProfile>& profile) const;
    // Loads file n into the list; the result tells whether a file was there.
    bool LoadProfileFile(int32_t number, int32_t activeIndex);
    // Puts copy (a newer file of the same player) in the place of listed.
    // (listed by value: it may name the list's own entry, which is replaced.)
    void ReplaceListed(std::shared_ptr<CProfile> listed, const std::shared_ptr<CProfile>& copy);
    // The number of the file each listed profile is written to, by list
    // index: the list's order (1, 2, ...), or, while the files keep their
    // numbers, the file each profile came from and free numbers for new ones.
    std::vector<int32_t> FileNumbers() const;
    // Files that are there but were not read in this run.
    int32_t UnreadFileCount() const;
    bool WriteProfileFiles();
    bool WriteGlobalFile();
    void DeleteSurplusProfileFiles();
    int32_t FindFreeSaveDataIndex();
    // The save slots the profile files in the folder name, whatever their
    // name's ending (".corrupt", ".unloaded"), torn or damaged ones too.
    std::set<int32_t> SlotsNamedInFolder();
    // Which players of the record ("Profile_slots") are away after the load.
    void FindAwayPlayers(const std::shared_ptr<IXMLNode>& global, int32_t listed,
                         const std::vector<bool>& numbersRead);
    bool SaveFilesExist(int32_t slot);
    bool DeleteSaveFiles(const std::shared_ptr<CProfile>& profile, int32_t content);
    void ApplyProfileSettings(const std::shared_ptr<CProfile>& profile);
    std::string ProfileFilePath(int32_t number);
    template <typename Call>
    void Notify(const Call& call);

    SProfileManagerSettings m_settings;
    std::vector<std::shared_ptr<CProfile>> m_profiles;
    std::shared_ptr<CProfile> m_current;
    bool m_fullscreen = true;
    bool m_aspectCorrection = false;
    bool m_firstRun = true;
    std::vector<std::weak_ptr<IProfileMonitor>> m_monitors;
    std::weak_ptr<CProject> m_project;
    std::string m_gameFolder;
    std::string m_companyFolder;
    IDurableFileOps* m_ops = nullptr;
    std::array<SFileState, kMaxProfileFiles + 1> m_files{};
    // Save slots whose profile was deleted in this run (their files may go).
    std::set<int32_t> m_freedSlots;
    // The number of the latest save of the profile files (see CProfile::GetSaveCount).
    int32_t m_saveCount = 0;
    // Set by a load that found fewer players than the files hold (a file that
    // could not be read, fewer players than the global file counts): for the
    // rest of the run no player file is renumbered, and none is deleted but
    // the file of a player deleted in this run.
    bool m_keepFileNumbers = false;
    // The number of player files the global file counted at the load; while
    // the files keep their numbers, new players take numbers above it (a
    // counted file that was not there may come back).
    int32_t m_countedFiles = 0;
    // See GetAwayPlayers: file number to save slot (-1 not known). Their
    // numbers are never written and their slots never given while they are
    // away; the load finds them again in the global file's record.
    std::map<int32_t, int32_t> m_awayPlayers;
    // Whether "GlobalProfile.prf" may be written over: this run read it, found
    // none, moved it aside or wrote it. Otherwise (no load yet, a file there
    // that cannot be opened, a damaged one that could not be moved aside)
    // its write first moves it aside with m_globalAside, and is refused when
    // that fails.
    bool m_globalKnown = false;
    std::string m_globalAside = ".unloaded";
};

// Tells every monitor still alive, in the order they were added; a monitor
// added or removed by a call is seen from the next notification on.
template <typename Call>
void CProfileManager::Notify(const Call& call)
{
    const std::vector<std::weak_ptr<IProfileMonitor>> monitors = m_monitors;
    for (const std::weak_ptr<IProfileMonitor>& entry : monitors)
        if (const std::shared_ptr<IProfileMonitor> monitor = entry.lock())
            call(*monitor);
}
} // namespace Tarvo
