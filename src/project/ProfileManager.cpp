/*
 * Keeps the list of player profiles in memory, one of them current, and ties each player to a save
 * slot whose number names their save files. Creating, deleting or setting aside a profile changes
 * the list, the freed slots and the per-file records together, and the next free slot is worked
 * out from all three plus the folder. Choosing a player pushes their volumes, cursor and
 * voice-over choice into the engine. Monitors hear of most changes through Notify and can call
 * back into the manager from there, so the order of event, file work and list change matters in
 * each method.
 */
#include "project/ProfileManager.h"
#include "project/ProfileTexts.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "core/PortingManager.h"
#include "input/Cursor.h"
#include "io/Config.h"
#include "io/DurableWrite.h"
#include "io/Json.h"
#include "io/SettingsKeys.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "objects/Voiceover.h"
#include "project/Project.h"

#include <algorithm>

namespace Tarvo
{
using namespace ProfileTexts;

namespace
{
// The highest content number, itself included: the loops run with <=, so contents 0, 1 and 2 are
// covered.
constexpr int32_t kMaxContent = 2;
constexpr const char* kProfileSaveExtension = ".kls";

// Worked out again by ApplyProfileSettings at each call; it lives outside the class so that
// IsCheatProfileActive can answer without a manager.
bool g_cheatProfileActive = false;

std::shared_ptr<CProfileManager>& Instance()
{
    // Built on the first call, so it does not depend on the order in which other files' globals
    // start. The reference returned lets CreateInstance and ReleaseInstance replace the pointer
    // itself.
    static std::shared_ptr<CProfileManager> instance;
    return instance;
}

} // namespace

bool IsCheatProfileActive()
{
    return g_cheatProfileActive;
}

void SetVoiceoverSwitch(bool enabled)
{
    SetVoiceoversEnabled(enabled);
}

bool IsVoiceoverSwitchOn()
{
    return AreVoiceoversEnabled();
}

// ---- Settings

SProfileManagerSettings SProfileManagerSettings::Read(IConfig* config, IJSONManager* json)
{
    SProfileManagerSettings settings;
    settings.profilesInGameDir = ReadSettingBool(config, ESettingKey::ProfilesInGameDir);
    // Drops the names the struct starts with, so after a Read only names taken from the setting
    // count as cheat names.
    settings.cheatProfileNames.clear();
    const std::string cheats = ReadSettingText(config, ESettingKey::CheatProfileNames);
    // Splits at ";" and skips empty pieces. "a;;b" gives "a" (0 to 1), nothing at 2, then "b" (3
    // to 4); start becomes 5, past the size of 4, and the loop ends. The <= is harmless for a text
    // ending in ";", as its last piece is empty.
    for (size_t start = 0; start <= cheats.size();)
    {
        size_t end = cheats.find(';', start);
        if (end == std::string::npos)
            end = cheats.size();
        if (end > start)
            settings.cheatProfileNames.push_back(cheats.substr(start, end - start));
        start = end + 1;
    }
    // Without game.json the profile limit and the backup switch keep the struct's defaults; the
    // values from the store are still returned.
    if (json == nullptr)
        return settings;
    std::string text;
    if (json->GetValue("max_profiles_count", text) && !text.empty())
    {
        const int32_t count = ParseInt(text.c_str());
        // 250 is cut to 100 with a warning, 12 is taken as it is, and 0 or a negative number
        // matches neither branch, so the default of 100 stays.
        if (count > CProfileManager::kMaxProfileFiles)
        {
            TARVO_LOG_WARNING(1, "max_profiles_count %d is more than the %d profiles kept; %d is used", count,
                              CProfileManager::kMaxProfileFiles, CProfileManager::kMaxProfileFiles);
            settings.maxProfiles = CProfileManager::kMaxProfileFiles;
        }
        else if (count >= 1)
        {
            settings.maxProfiles = count;
        }
    }
    text.clear();
    // Backups are on unless the value is exactly "1" or "true" in any letter case; another text,
    // such as "yes", leaves them on.
    if (json->GetValue("disable_profile_backups", text) && !text.empty() &&
        (text == "1" || EqualsIgnoringAsciiCase(text, "true")))
        settings.backupsEnabled = false;
    return settings;
}

// ---- Singleton

void CProfileManager::CreateInstance()
{
    // The manager must be owned by a shared_ptr: HandleCredentials uses weak_from_this, which
    // gives an empty pointer for an object that is not, and the outcome would then be dropped.
    Instance() = std::make_shared<CProfileManager>();
    // The drag offset of touch-dragged objects mirrors for a left-handed player:
    // the porting manager asks the singleton's current profile at each query.
    CPortingManager::SetLeftHandedQuery(
        []
        {
            // Looks the singleton up at each query instead of capturing it, so the query follows a
            // replaced manager and answers false after a release or while nobody is current.
            const std::shared_ptr<CProfileManager>& manager = Instance();
            const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
            return profile != nullptr && profile->IsLeftHandedMode();
        });
}

std::shared_ptr<IProfileManager> CProfileManager::GetInstance()
{
    return Instance();
}

std::shared_ptr<CProfileManager> CProfileManager::GetManager()
{
    return Instance();
}

void CProfileManager::ReleaseInstance()
{
    Instance().reset();
}

namespace
{
SProfileManagerSettings SettingsOfCurrentCore()
{
    CKelm* core = CKelm::GetCurrent();
    if (core == nullptr)
        return SProfileManagerSettings();
    // Read takes raw pointers; these two locals keep the objects alive until it returns.
    const std::shared_ptr<IConfig> config = core->GetConfig();
    const std::shared_ptr<IJSONManager> json = core->GetJSONManager();
    return SProfileManagerSettings::Read(config.get(), json.get());
}
} // namespace

CProfileManager::CProfileManager() : CProfileManager(SettingsOfCurrentCore()) {}

CProfileManager::CProfileManager(const SProfileManagerSettings& settings) : m_settings(settings)
{
    // Settings can also be handed in without passing through Read, so the range is enforced again
    // here: 0 becomes 1 and 500 becomes 100.
    m_settings.maxProfiles = std::clamp(m_settings.maxProfiles, 1, kMaxProfileFiles);
}

CProfileManager::~CProfileManager() = default;

// ---- The list

std::shared_ptr<CProfile> CProfileManager::FindListed(const std::shared_ptr<IProfile>& profile) const
{
    // Compares objects, not names: an old profile object is not taken for a listed one that has
    // the same name or slot. The list's own pointer is returned, which gives callers the CProfile
    // type without a cast.
    for (const std::shared_ptr<CProfile>& listed : m_profiles)
        if (listed.get() == profile.get())
            return listed;
    return nullptr;
}

std::shared_ptr<IProfile> CProfileManager::FindProfile(const std::string& name)
{
    // The comparison is byte for byte, so "Anna" and "anna" are two players, although cheat names
    // are matched in any letter case.
    for (const std::shared_ptr<CProfile>& profile : m_profiles)
        if (profile->GetName() == name)
            return profile;
    return nullptr;
}

std::shared_ptr<IProfile> CProfileManager::GetProfile(int32_t index)
{
    if (index < 0 || size_t(index) >= m_profiles.size())
        return nullptr;
    return m_profiles[size_t(index)];
}

int32_t CProfileManager::GetCurrentProfileIndex() const
{
    // Searched afresh at each call because a new profile goes in at the front and shifts the
    // others: a current profile at 0 is at 1 afterwards.
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i] == m_current)
            return int32_t(i);
    return -1;
}

const char* CProfileManager::GetNameFault(const std::string& name)
{
    // Counts bytes, not letters: 60 letters of two bytes each make 120 bytes and are refused.
    if (name.size() > kMaxProfileNameBytes)
        return "it is longer than a name may be";
    // Tab and line feed pass (a blank of them alone is refused below); every
    // other control character would reach the profile's XML raw.
    const auto control = [](char c)
    { return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F; };
    // The cast in the test matters where char is signed: bytes from 0x80 up would be negative,
    // fall below 0x20 and make every non-ASCII name fail.
    if (std::any_of(name.begin(), name.end(), control))
        return "it holds a control character";
    // all_of is true for an empty range, so an empty name is refused here as blank.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }))
        return "it is blank";
    return nullptr;
}

bool CProfileManager::IsProfileNameValid(const std::string& name)
{
    return GetNameFault(name) == nullptr && !FindProfile(name);
}

bool CProfileManager::SaveFilesExist(int32_t slot)
{
    // A throwaway profile carrying the slot number supplies the file names, so the search uses the
    // same naming as real profiles.
    CProfile probe;
    probe.SetSaveDataIndex(slot);
    const std::string folder = GetProfilesPath();
    // The save and backup, those of a run started at a chosen scene, and any
    // of them kept aside as damaged: each is a player's.
    for (int32_t content = 0; content <= kMaxContent; ++content)
    {
        const std::string main = probe.GetSaveFileName(content);
        for (const std::string& name : {main, main + "_bak", FreshRunSaveName(main), FreshRunSaveName(main) + "_bak"})
        {
            for (const char* aside : {"", ".corrupt"})
            {
                // "_bak" stands before the extension and ".corrupt" after it, as in
                // "_bak.kls.corrupt". With 3 contents, 4 names and 2 endings, a free slot costs up
                // to 24 lookups.
                const std::string resolved = Platform::ResolvePath(folder + name + kProfileSaveExtension + aside);
                if (!resolved.empty() && GetFileOps().Exists(resolved))
                    return true;
            }
        }
    }
    return false;
}

int32_t CProfileManager::FindFreeSaveDataIndex()
{
    // The slots of the listed players, of the players away and of every
    // profile file in the folder (one set aside may be mended and come back).
    std::set<int32_t> held = SlotsNamedInFolder();
    bool unknown = false;
    for (const std::shared_ptr<CProfile>& profile : m_profiles)
        held.insert(profile->GetSaveDataIndex());
    for (const auto& [number, slot] : m_awayPlayers)
    {
        // An unknown slot is stored as -1 too. It blocks nothing, since the search starts at 1 or
        // higher, and it ensures the set is not empty when its last element is read below.
        unknown = unknown || slot < 0;
        held.insert(slot);
    }
    // Every player took the lowest slot free at their making: a player away
    // whose slot is not known may hold any slot up to the highest known one,
    // or up to kMaxProfileFiles, so a new player's slot lies above them.
    int32_t first = 1;
    // With 7 as the highest known slot the search starts at 101; with 130 it starts at 131.
    if (unknown)
        first = std::max(kMaxProfileFiles, *held.rbegin()) + 1;
    // Needs no upper limit, as the held slots and the save files are finite. With 1, 2 and 4 held,
    // 3 is taken unless save files stand there that no deletion in this run accounts for.
    for (int32_t slot = first;; ++slot)
    {
        if (held.count(slot) != 0)
            continue;
        // Save files whose profile was not deleted in this run may belong to
        // a player whose profile file could not be read: they stay.
        if (m_freedSlots.count(slot) == 0 && SaveFilesExist(slot))
            continue;
        return slot;
    }
}

std::shared_ptr<IProfile> CProfileManager::CreateNewProfile(const std::string& name)
{
    // Tested before the name is logged, so a name with control characters or of excessive length
    // never reaches the log; only its byte count does.
    if (const char* fault = GetNameFault(name))
    {
        TARVO_LOG_WARNING(1, "No new profile for a name of %u bytes: %s (at most %u bytes, no control characters)",
                          unsigned(name.size()), fault, unsigned(kMaxProfileNameBytes));
        return nullptr;
    }
    TARVO_LOG_INFO(1, "Creating new profile %s", name.c_str());
    // Repeats the fault test and adds the one for a name already in the list.
    if (!IsProfileNameValid(name))
        return nullptr;
    if (m_profiles.size() >= size_t(kMaxProfileFiles))
    {
        TARVO_LOG_ERROR(1, "No new profile: %d profiles exist, the most that are kept", kMaxProfileFiles);
        return nullptr;
    }
    std::shared_ptr<CProfile> profile = MakeProfile();
    profile->SetName(name);
    // Found before the new profile joins the list, so that its own initial index does not count as
    // held.
    const int32_t slot = FindFreeSaveDataIndex();
    profile->SetSaveDataIndex(slot);
    // A freed slot may still have files that could not be removed at the deletion; without this
    // the new player would inherit them.
    profile->DeleteAllSaveFiles(GetProfilesPath());
    // From here on the slot's files belong to the new player. Left in the freed set, the slot
    // could be given away again once this profile is set aside, despite its kept saves.
    m_freedSlots.erase(slot);
    // Must come before the save, which writes the list as it stands.
    m_profiles.insert(m_profiles.begin(), profile);
    SaveProfiles();
    if (!m_current)
        SetCurrentProfile(profile);
    return profile;
}

void CProfileManager::ApplyProfileSettings(const std::shared_ptr<CProfile>& profile)
{
    // Each service may be absent, for example without a running core; its setting is then skipped
    // and the others still apply.
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->SetVolume(profile->GetMusicVolume());
    if (const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance())
    {
        sound->SetMasterVolume(profile->GetSoundVolume());
        sound->SetVoiceoverMasterVolume(profile->GetVoiceoversVolume());
    }
    if (CKelm* core = CKelm::GetCurrent())
    {
        if (const std::shared_ptr<ICursor> cursor = core->GetCursor())
            cursor->UseCustomPreset(profile->IsCustomCursorEnabled());
    }
    SetVoiceoverSwitch(profile->AreVoiceoversEnabled());
    const std::string name = profile->GetName();
    g_cheatProfileActive =
        std::any_of(m_settings.cheatProfileNames.begin(), m_settings.cheatProfileNames.end(),
                    [&name](const std::string& cheat) { return EqualsIgnoringAsciiCase(name, cheat.c_str()); });
}

void CProfileManager::SetCurrentProfile(const std::shared_ptr<IProfile>& profile)
{
    // The cast gives null for an empty pointer and for an IProfile that is not a CProfile; both
    // are ignored like a corrupted profile.
    const std::shared_ptr<CProfile> chosen = std::dynamic_pointer_cast<CProfile>(profile);
    if (!chosen || chosen->IsCorrupted())
        return;
    // The player who is current already stays current: the settings are
    // applied again (the player may have changed them), but it is no player
    // change and sends no event.
    const bool changed = chosen != m_current;
    // Set before the event goes out, so a monitor that asks for the current profile gets the new
    // one, with its settings already applied.
    m_current = chosen;
    ApplyProfileSettings(chosen);
    if (!changed)
        return;
    Notify([&chosen](IProfileMonitor& monitor) { monitor.OnCurrentProfileChanged(chosen); });
}

bool CProfileManager::DeleteSaveFiles(const std::shared_ptr<CProfile>& profile, int32_t content)
{
    const std::string name = profile->GetSaveFileName(content);
    // Without a name the path built below would shrink to the bare extension in the profiles
    // folder.
    if (name.empty())
        return false;
    const std::string folder = GetProfilesPath();
    bool deleted = false;
    // The save of a run that did not load the player's save goes with it.
    for (const std::string& file : {name, profile->GetBackupSaveFileName(content), FreshRunSaveName(name),
                                    FreshRunSaveName(name) + "_bak"})
    {
        const std::string resolved = Platform::ResolvePath(folder + file + kProfileSaveExtension);
        // Every file is tried even after a success or a failure; the result is true when at least
        // one was removed.
        if (!resolved.empty() && GetFileOps().Remove(resolved))
            deleted = true;
    }
    return deleted;
}

bool CProfileManager::DeleteSaveFile(const std::shared_ptr<IProfile>& profile, int32_t content)
{
    if (!profile)
        return false;
    const std::shared_ptr<CProfile> listed = FindListed(profile);
    if (!listed)
    {
        // A profile that is no longer listed may name a slot that another
        // player uses now.
        TARVO_LOG_WARNING(1, "Save files of %s are not deleted: it is not a listed profile",
                          profile->GetName().c_str());
        return false;
    }
    // Sent before the removal, and also when there turns out to be no file to remove.
    Notify([&listed, content](IProfileMonitor& monitor) { monitor.OnSaveFileDeleted(listed, content); });
    return DeleteSaveFiles(listed, content);
}

bool CProfileManager::DeleteProfile(const std::shared_ptr<IProfile>& profile)
{
    // This copy of the pointer keeps the profile alive after its entry is erased from the list.
    const std::shared_ptr<CProfile> listed = FindListed(profile);
    if (!listed)
    {
        TARVO_LOG_WARNING(1, "Delete profile %s: it is not a listed profile; nothing is deleted",
                          profile ? profile->GetName().c_str() : "(none)");
        return false;
    }
    TARVO_LOG_INFO(1, "Delete profile %s with save files", listed->GetName().c_str());
    Notify([&listed](IProfileMonitor& monitor) { monitor.OnProfileDeleted(listed); });
    // Has to run while the profile is still listed, since DeleteSaveFile refuses others. Monitors
    // thus get OnProfileDeleted first, then OnSaveFileDeleted for contents 0, 1 and 2.
    for (int32_t content = 0; content <= kMaxContent; ++content)
        DeleteSaveFile(listed, content);
    // Lets FindFreeSaveDataIndex give the slot out again even if some save file could not be
    // removed.
    if (listed->GetSaveDataIndex() >= 0)
        m_freedSlots.insert(listed->GetSaveDataIndex());
    m_profiles.erase(std::find(m_profiles.begin(), m_profiles.end(), listed));
    if (m_current == listed)
    {
        m_current.reset();
        for (const std::shared_ptr<CProfile>& remaining : m_profiles)
            if (!remaining->IsCorrupted())
                m_current = remaining;
    }
    // Comes after the erase and the choice of a new current profile, so both are in what is
    // written.
    SaveProfiles();
    return true;
}

bool CProfileManager::SetAsideProfile(const std::shared_ptr<IProfile>& profile)
{
    const std::shared_ptr<CProfile> listed = FindListed(profile);
    if (!listed)
    {
        TARVO_LOG_WARNING(1, "Set aside profile %s: it is not a listed profile",
                          profile ? profile->GetName().c_str() : "(none)");
        return false;
    }
    TARVO_LOG_WARNING(1, "Profile %s is set aside; its files are kept", listed->GetName().c_str());
    const std::string folder = GetProfilesPath();
    for (int32_t number = 1; number <= kMaxProfileFiles; ++number)
    {
        SFileState& state = m_files[size_t(number)];
        // Does not stop at the first match, because an interrupted save can leave one profile in
        // two files. An expired occupant locks to null and so matches nobody.
        if (!state.present || state.occupant.lock() != listed)
            continue;
        // A file that cannot be moved stays where it is and is never
        // written over: this run treats its number as one it has not read.
        if (MoveAside(folder + GetProfileFileName(number), ".corrupt"))
        {
            // known is left as it was: the number now counts as empty, not as unread, and a later
            // save can use it.
            state.present = false;
            state.occupant.reset();
        }
        else
        {
            state.known = false;
        }
    }
    // Unlike in DeleteProfile, the slot does not join the freed slots, so its remaining save files
    // keep it from being given to a new player.
    m_profiles.erase(std::find(m_profiles.begin(), m_profiles.end(), listed));
    if (m_current == listed)
    {
        m_current.reset();
        for (const std::shared_ptr<CProfile>& remaining : m_profiles)
            if (!remaining->IsCorrupted())
                m_current = remaining;
    }
    // Not saved here: several damaged profiles are set aside before the
    // list is written again, so no file of one is written over.
    return true;
}

// ---- Monitors

void CProfileManager::AddProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor)
{
    // Only a weak pointer is kept, so the caller must hold the monitor for as long as it wants
    // events. One added twice is told twice.
    if (monitor)
        m_monitors.push_back(monitor);
}

void CProfileManager::RemoveProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor)
{
    // The test for a null argument comes first because an expired entry also yields null and would
    // otherwise match it.
    m_monitors.erase(std::remove_if(m_monitors.begin(), m_monitors.end(),
                                    [&monitor](const std::weak_ptr<IProfileMonitor>& entry)
                                    {
                                        // The same object: another monitor may share its owner.
                                        return monitor && entry.lock().get() == monitor.get();
                                    }),
                     m_monitors.end());
}

void CProfileManager::NotifyGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content)
{
    // Capturing by reference works because Notify makes all its calls before it returns.
    Notify([&](IProfileMonitor& monitor) { monitor.OnGameStarted(profile, content); });
}

void CProfileManager::NotifyGameFinished(const std::shared_ptr<IProfile>& profile, int32_t content)
{
    Notify([&](IProfileMonitor& monitor) { monitor.OnGameFinished(profile, content); });
}

void CProfileManager::NotifyDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty)
{
    Notify([&](IProfileMonitor& monitor) { monitor.OnDifficultyChanged(profile, difficulty); });
}

// ---- Player authentication

void CProfileManager::HandleCredentials()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IPlatformServices> services = core != nullptr ? core->GetPlatformServices() : nullptr;
    if (!services)
        return;
    const std::shared_ptr<CProject> project = GetProject();
    if (!project)
        return;
    const std::shared_ptr<IPlayerAuthenticator> authenticator =
        services->GetAuthenticator(project->GetDefaultCredentials());
    if (!authenticator)
        return;
    TARVO_LOG_INFO(0, "Authenticating player...");
    // The outcome may come after the manager was released: it is then dropped.
    std::weak_ptr<CProfileManager> self = weak_from_this();
    // The callback holds only the weak pointer, so a pending request does not keep a released
    // manager alive.
    authenticator->Authenticate(
        [self](bool success, const std::string& error)
        {
            if (const std::shared_ptr<CProfileManager> manager = self.lock())
                manager->HandleCredentialsCallback(success, error);
        });
}

void CProfileManager::HandleCredentialsCallback(bool success, const std::string& error)
{
    // The outcome is only logged; neither the list nor the current profile depends on it.
    if (success)
        TARVO_LOG_INFO(0, "Player was authenticated.");
    else
        TARVO_LOG_ERROR(0, "Failed to authenticate player with error: %s", error.c_str());
}
} // namespace Tarvo
