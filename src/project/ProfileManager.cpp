#include "project/ProfileManager.h"

#include "objects/Voiceover.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "input/Cursor.h"
#include "io/Config.h"
#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/Json.h"
#include "io/MemoryStream.h"
#include "io/SettingsKeys.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "objects/Voiceover.h"
#include "project/Project.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int32_t kMinTriedFiles = 10;
constexpr int32_t kMaxContent = 2;
constexpr const char* kProfileSaveExtension = ".kls";

// A name for the log: a name too long to be a player's is cut (at a
// character's start) and marked.
std::string ShortName(const std::string& name)
{
    constexpr size_t kShown = 64;
    if (name.size() <= kShown)
        return name;
    size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end) + "... (" + std::to_string(name.size()) + " bytes)";
}

bool g_cheatProfileActive = false;

std::shared_ptr<CProfileManager>& Instance()
{
    static std::shared_ptr<CProfileManager> instance;
    return instance;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C atoi reading (blanks, a sign, the digits up to the first other
// character; no digit gives 0), saturating at the 32-bit range.
int32_t ParseInt(const char* text)
{
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// The C atof reading of the leading number (0 when there is none), whatever
// the C locale.
float ParseFloat(const char* text)
{
    while (IsSpace(*text))
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text;
    while (*end != '\0')
        ++end;
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(text, end, value);
    return result.ec == std::errc() ? value : 0.0f;
}

// "%g" of the value, whatever the C locale.
std::string FormatFloat(float value)
{
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), double(value), std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

std::string ProfileFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads the XML document at an engine path. Missing: no file. Unreadable: a
// file that is too large or no whole document.
enum class EDocumentRead
{
    Missing,
    Unreadable,
    Read,
};

EDocumentRead ReadDocument(const std::string& path, std::shared_ptr<IXMLNode>& document)
{
    document.reset();
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty())
        return EDocumentRead::Missing;
    auto reader = std::make_shared<CStreamReader>(resolved);
    if (!reader->Initialize(false))
        return EDocumentRead::Missing;
    if (reader->GetSize() > CProfile::kMaxFileSize)
        return EDocumentRead::Unreadable;
    bool ok = false;
    document = LoadXML(reader, 0, &ok);
    if (!ok)
    {
        document.reset();
        return EDocumentRead::Unreadable;
    }
    return EDocumentRead::Read;
}
} // namespace

bool IsCheatProfileActive()
{
    return g_cheatProfileActive;
}

void SetVoiceoverSwitch(bool enabled)
{
    SetVoiceoversSwitchedOn(enabled);
}

bool IsVoiceoverSwitchOn()
{
    return AreVoiceoversSwitchedOn();
}

// ---- Settings

SProfileManagerSettings SProfileManagerSettings::Read(IConfig* config, IJSONManager* json)
{
    SProfileManagerSettings settings;
    settings.profilesInGameDir = ReadSettingBool(config, ESettingKey::ProfilesInGameDir);
    settings.cheatProfileNames.clear();
    const std::string cheats = ReadSettingText(config, ESettingKey::CheatProfileNames);
    for (size_t start = 0; start <= cheats.size();)
    {
        size_t end = cheats.find(';', start);
        if (end == std::string::npos)
            end = cheats.size();
        if (end > start)
            settings.cheatProfileNames.push_back(cheats.substr(start, end - start));
        start = end + 1;
    }
    if (json == nullptr)
        return settings;
    std::string text;
    if (json->GetValue("max_profiles_count", text) && !text.empty())
    {
        const int32_t count = ParseInt(text.c_str());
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
    if (json->GetValue("disable_profile_backups", text) && !text.empty() &&
        (text == "1" || EqualsIgnoringAsciiCase(text, "true")))
        settings.backupsEnabled = false;
    return settings;
}

// ---- Singleton

void CProfileManager::CreateInstance()
{
    Instance() = std::make_shared<CProfileManager>();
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
    const std::shared_ptr<IConfig> config = core->GetConfig();
    const std::shared_ptr<IJSONManager> json = core->GetJSONManager();
    return SProfileManagerSettings::Read(config.get(), json.get());
}
} // namespace

CProfileManager::CProfileManager() : CProfileManager(SettingsOfCurrentCore()) {}

CProfileManager::CProfileManager(const SProfileManagerSettings& settings) : m_settings(settings)
{
    m_settings.maxProfiles = std::clamp(m_settings.maxProfiles, 1, kMaxProfileFiles);
}

CProfileManager::~CProfileManager() = default;

// ---- Files

IDurableFileOps& CProfileManager::GetFileOps() const
{
    return m_ops != nullptr ? *m_ops : GetDefaultDurableFileOps();
}

std::string CProfileManager::GetProfilesPath()
{
    if (m_settings.profilesInGameDir || !GetProject())
        return "profile/";
    return "program_data:" + m_companyFolder + "/" + m_gameFolder + "/profile/";
}

std::string CProfileManager::GetProfileFileName(int32_t number)
{
    return std::string("Profile_") + (number < 10 ? "0" : "") + std::to_string(number) + ".prf";
}

std::string CProfileManager::ProfileFilePath(int32_t number)
{
    return GetProfilesPath() + GetProfileFileName(number);
}

bool CProfileManager::WriteDocument(const std::shared_ptr<IXMLNode>& document, const std::string& path,
                                    uint64_t maxSize, const char* rootName) const
{
    std::vector<uint8_t> bytes;
    {
        auto writer = std::make_shared<CMemoryStreamWriter>(bytes);
        if (!document || !document->SaveToStream(writer) || !writer->Close())
        {
            TARVO_LOG_ERROR(1, "Could not write %s: the document could not be written as XML", path.c_str());
            return false;
        }
    }
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty())
    {
        TARVO_LOG_ERROR(1, "Could not write %s: the path cannot be resolved", path.c_str());
        return false;
    }
    const std::string folder = ProfileFolderOf(resolved);
    if (!folder.empty() && !Platform::CreateDirectory(folder))
    {
        TARVO_LOG_ERROR(1, "Could not create the folder %s for %s", folder.c_str(), path.c_str());
        return false;
    }
    SDurableWriteOptions options;
    options.ops = m_ops;
    options.verify = true;
    options.verifier = [maxSize, rootName](const DurableReadAt& readAt, uint64_t size)
    {
        if (size == 0 || size > maxSize)
            return false;
        std::vector<uint8_t> data(size_t(size), 0);
        if (readAt(data.data(), int64_t(size), 0) != int64_t(size))
            return false;
        bool ok = false;
        const std::shared_ptr<IXMLNode> parsed =
            LoadXML(std::make_shared<CMemoryStreamReader>(data.data(), uint32_t(size), "profile check"), 0, &ok);
        return ok && parsed && (rootName == nullptr || parsed->IsName(rootName));
    };
    return DurableWriteFile(resolved, bytes.data(), bytes.size(), options);
}

bool CProfileManager::MoveAside(const std::string& path, const std::string& suffix) const
{
    IDurableFileOps& ops = GetFileOps();
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty())
        return false;
    std::string aside = resolved + suffix;
    for (int number = 1; ops.Exists(aside) && number < 1000; ++number)
        aside = resolved + suffix + "-" + std::to_string(number);
    if (ops.Exists(aside) || !ops.Rename(resolved, aside))
    {
        TARVO_LOG_ERROR(1, "Could not move %s aside to %s: %s", resolved.c_str(), aside.c_str(),
                        ops.LastError().c_str());
        return false;
    }
    ops.SyncFolder(ProfileFolderOf(resolved));
    TARVO_LOG_WARNING(1, "Moved %s aside to %s", resolved.c_str(), aside.c_str());
    return true;
}

// ---- File values

bool CProfileManager::GetSubnodeValue(const std::shared_ptr<IXMLNode>& node, const std::string& key, std::string& out)
{
    if (!node)
        return false;
    const std::shared_ptr<IXMLNode> child = node->FindChild(key.c_str());
    if (!child)
    {
        TARVO_LOG_WARNING(1, "Node %s doesn't have subnode %s", node->GetName(), key.c_str());
        return false;
    }
    out = child->GetValue();
    return true;
}

std::string CProfileManager::ReadSubnodeString(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                               const std::string& defaultValue)
{
    std::string value;
    return GetSubnodeValue(node, key, value) ? value : defaultValue;
}

float CProfileManager::ReadSubnodeFloat(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                        float defaultValue)
{
    std::string value;
    return GetSubnodeValue(node, key, value) ? ParseFloat(value.c_str()) : defaultValue;
}

int32_t CProfileManager::ReadSubnodeInt(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                        int32_t defaultValue)
{
    std::string value;
    return GetSubnodeValue(node, key, value) ? ParseInt(value.c_str()) : defaultValue;
}

bool CProfileManager::ReadSubnodeBool(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                      bool defaultValue)
{
    std::string value;
    return GetSubnodeValue(node, key, value) ? ParseInt(value.c_str()) != 0 : defaultValue;
}

void CProfileManager::AddSubnodeString(const std::shared_ptr<IXMLNode>& node, const std::string& key,
                                       const std::string& value)
{
    const std::shared_ptr<IXMLNode> child = node->AddChild();
    child->SetName(key);
    child->SetValue(value);
}

void CProfileManager::AddSubnodeFloat(const std::shared_ptr<IXMLNode>& node, const std::string& key, float value)
{
    AddSubnodeString(node, key, FormatFloat(value));
}

void CProfileManager::AddSubnodeInt(const std::shared_ptr<IXMLNode>& node, const std::string& key, int32_t value)
{
    AddSubnodeString(node, key, std::to_string(value));
}

void CProfileManager::AddSubnodeBool(const std::shared_ptr<IXMLNode>& node, const std::string& key, bool value)
{
    AddSubnodeString(node, key, value ? "1" : "0");
}

// ---- Loading

std::shared_ptr<CProfile> CProfileManager::MakeProfile()
{
    auto profile = std::make_shared<CProfile>();
    profile->SetManager(shared_from_this());
    return profile;
}

bool CProfileManager::LoadProfileFile(int32_t number, int32_t activeIndex)
{
    SFileState& state = m_files[size_t(number)];
    state = SFileState();
    state.known = true;
    if (m_profiles.size() >= size_t(kMaxProfileFiles))
    {
        state.known = false; // not read: never overwritten or deleted unseen
        TARVO_LOG_ERROR(1, "%s is not read: %d profiles are listed already", GetProfileFileName(number).c_str(),
                        kMaxProfileFiles);
        return false;
    }
    const std::string path = ProfileFilePath(number);
    std::shared_ptr<CProfile> profile = MakeProfile();
    bool unreadable = false;
    if (!profile->LoadProfile(path, &unreadable))
    {
        // A file that is there but cannot be opened is not this run's to
        // write over: its number is moved aside before it is written.
        const std::string resolved = Platform::ResolvePath(path);
        state.known = resolved.empty() || !GetFileOps().Exists(resolved);
        return false;
    }
    // A damaged file is kept aside, never written over; its player is listed
    // as a corrupted profile.
    state.present = unreadable ? !MoveAside(path, ".corrupt") : true;
    if (!profile->IsCorrupted())
    {
        for (const std::shared_ptr<CProfile>& listed : m_profiles)
        {
            if (!listed->IsCorrupted() && listed->GetName() == profile->GetName() &&
                listed->GetSaveDataIndex() == profile->GetSaveDataIndex())
            {
                // Left by a save that renumbered the files and was cut: the
                // copy the later save wrote is kept, in the place of the first.
                const bool newer = profile->GetSaveCount() > listed->GetSaveCount();
                TARVO_LOG_WARNING(1, "%s holds the player %s a second time; the %s copy is kept", path.c_str(),
                                  profile->GetName().c_str(), newer ? "newer (this)" : "first");
                if (newer)
                    ReplaceListed(listed, profile);
                state.occupant = newer ? profile : listed;
                return true;
            }
        }
    }
    state.occupant = profile;
    m_saveCount = std::max(m_saveCount, profile->GetSaveCount());
    m_profiles.push_back(profile);
    if (number - 1 == activeIndex)
    {
        if (profile->IsCorrupted())
            TARVO_LOG_ERROR(1, "Last saved active profile is damaged! %s", profile->GetName().c_str());
        else
            SetCurrentProfile(profile);
    }
    return true;
}

bool CProfileManager::LoadProfiles()
{
    TARVO_LOG_INFO(1, "Loading profiles");
    const std::string folder = GetProfilesPath();
    std::shared_ptr<IXMLNode> global;
    const EDocumentRead read = ReadDocument(folder + kGlobalFileName, global);
    int32_t activeIndex = -1;
    int32_t tried = kMaxProfileFiles;
    if (read == EDocumentRead::Read)
    {
        m_fullscreen = ReadSubnodeBool(global, "Fullscreen", true);
        m_aspectCorrection = ReadSubnodeBool(global, "Aspect_correction", false);
        m_firstRun = ReadSubnodeBool(global, "First_Run", true);
        if (m_firstRun)
            TARVO_LOG_INFO(3, "First run");
        activeIndex = ReadSubnodeInt(global, "Active_profile_index", 0);
        const int32_t count = ReadSubnodeInt(global, "Profiles_count", 0);
        tried = std::clamp(count, kMinTriedFiles, kMaxProfileFiles);
        TARVO_LOG_INFO(1, "Try to load 10 profiles from disc");
    }
    else
    {
        if (read == EDocumentRead::Unreadable)
        {
            TARVO_LOG_ERROR(1, "%s%s is damaged", folder.c_str(), kGlobalFileName);
            MoveAside(folder + kGlobalFileName, ".corrupt");
        }
        TARVO_LOG_WARNING(1, "No readable %s; looking for every profile file in %s", kGlobalFileName,
                          folder.c_str());
    }

    size_t loaded = 0;
    for (int32_t number = 1; number <= tried; ++number)
        loaded += LoadProfileFile(number, activeIndex) ? 1 : 0;
    // Files beyond the saved count are read too, so that none is ever
    // written over or deleted without having been seen.
    for (int32_t number = tried + 1; number <= kMaxProfileFiles; ++number)
    {
        const std::string resolved = Platform::ResolvePath(ProfileFilePath(number));
        if (resolved.empty() || !GetFileOps().Exists(resolved))
        {
            m_files[size_t(number)] = SFileState{true, false, {}};
            continue;
        }
        TARVO_LOG_WARNING(1, "%s lies beyond the saved number of profiles; it is read as well",
                          resolved.c_str());
        loaded += LoadProfileFile(number, activeIndex) ? 1 : 0;
    }

    if (read != EDocumentRead::Read)
    {
        if (loaded == 0)
            return false;
        m_firstRun = false;
        TARVO_LOG_WARNING(1, "Recovered %d profile files without %s", int(loaded), kGlobalFileName);
    }
    if (!m_current)
    {
        for (const std::shared_ptr<CProfile>& profile : m_profiles)
        {
            if (!profile->IsCorrupted())
            {
                SetCurrentProfile(profile);
                break;
            }
        }
    }
    TARVO_LOG_INFO(2, "Loaded %i profiles. Active profile: %s", int(m_profiles.size()),
                   m_current ? m_current->GetName().c_str() : "No active profile");
    return true;
}

void CProfileManager::ReplaceListed(std::shared_ptr<CProfile> listed, const std::shared_ptr<CProfile>& copy)
{
    std::replace(m_profiles.begin(), m_profiles.end(), listed, copy);
    for (SFileState& file : m_files)
        if (file.occupant.lock() == listed)
            file.occupant = copy;
    m_saveCount = std::max(m_saveCount, copy->GetSaveCount());
    if (m_current == listed)
        SetCurrentProfile(copy);
}

// ---- Saving

bool CProfileManager::WriteProfileFiles()
{
    const std::string folder = GetProfilesPath();
    const size_t count = m_profiles.size();
    std::vector<bool> written(count + 1, false);
    std::vector<int32_t> pending;
    for (size_t number = 1; number <= count; ++number)
        pending.push_back(int32_t(number));

    // File n may be written when the profile it holds is gone, is the one
    // that goes there, or has been written to its own number already.
    const auto mayWrite = [&](int32_t number)
    {
        const SFileState& state = m_files[size_t(number)];
        const std::shared_ptr<CProfile> occupant = state.present ? state.occupant.lock() : nullptr;
        if (!occupant || occupant == m_profiles[size_t(number - 1)])
            return true;
        const auto listed = std::find(m_profiles.begin(), m_profiles.end(), occupant);
        return listed == m_profiles.end() || written[size_t(listed - m_profiles.begin()) + 1];
    };

    // Every file that can be written is, whatever fails before it: one
    // player's file that cannot be written keeps no other player's change
    // from the disk. A file whose player failed to reach its new number is
    // not written over (it holds that player's only copy).
    ++m_saveCount;
    bool whole = true;
    while (!pending.empty())
    {
        auto next = std::find_if(pending.rbegin(), pending.rend(), mayWrite);
        if (next == pending.rend())
        {
            if (whole)
                next = pending.rbegin(); // cannot happen with inserts and removals
            else
            {
                for (const int32_t number : pending)
                    TARVO_LOG_ERROR(1, "Saving profiles: %s%s is not written; it holds a player whose new file "
                                       "could not be written",
                                    folder.c_str(), GetProfileFileName(number).c_str());
                break;
            }
        }
        const int32_t number = *next;
        pending.erase(std::next(next).base());

        SFileState& state = m_files[size_t(number)];
        const std::string path = folder + GetProfileFileName(number);
        if (!state.known)
        {
            const std::string resolved = Platform::ResolvePath(path);
            if (!resolved.empty() && GetFileOps().Exists(resolved) && !MoveAside(path, ".unloaded"))
            {
                whole = false;
                continue;
            }
            state.known = true;
        }
        const std::shared_ptr<CProfile>& profile = m_profiles[size_t(number - 1)];
        const int32_t previousCount = profile->GetSaveCount();
        profile->SetSaveCount(m_saveCount);
        if (!profile->SaveProfile(GetProfileFileName(number), folder))
        {
            profile->SetSaveCount(previousCount);
            TARVO_LOG_ERROR(1, "Saving profiles failed: %s (player %s) could not be written", path.c_str(),
                            ShortName(profile->GetName()).c_str());
            whole = false;
            continue;
        }
        state.present = true;
        state.occupant = profile;
        written[size_t(number)] = true;
    }
    return whole;
}

bool CProfileManager::WriteGlobalFile()
{
    const std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    AddSubnodeBool(root, "Fullscreen", project ? project->IsFullscreen() : m_fullscreen);
    AddSubnodeBool(root, "Aspect_correction", m_aspectCorrection);
    AddSubnodeBool(root, "First_Run", false);
    AddSubnodeInt(root, "Active_profile_index", GetCurrentProfileIndex());
    AddSubnodeInt(root, "Profiles_count", int32_t(m_profiles.size()));
    const std::string path = GetProfilesPath() + kGlobalFileName;
    if (!WriteDocument(root, path))
    {
        TARVO_LOG_ERROR(1, "Saving profiles failed: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

void CProfileManager::DeleteSurplusProfileFiles()
{
    for (size_t number = m_profiles.size() + 1; number <= size_t(kMaxProfileFiles); ++number)
    {
        SFileState& state = m_files[number];
        if (!state.known || !state.present)
            continue; // never a file this run has not seen
        const std::string resolved = Platform::ResolvePath(ProfileFilePath(int32_t(number)));
        if (resolved.empty() || !GetFileOps().Remove(resolved))
        {
            TARVO_LOG_WARNING(1, "Could not delete the unused profile file %s", resolved.c_str());
            continue;
        }
        state.present = false;
        state.occupant.reset();
    }
}

bool CProfileManager::SaveProfiles()
{
    if (!GetProject())
    {
        TARVO_LOG_WARNING(2, "Try to create save without project");
        return false;
    }
    TARVO_LOG_INFO(1, "Saving profiles");
    // The global file follows even when a profile file failed (a reader
    // finds each player whichever files hold them); files beyond the count
    // go only when every player reached their new file, as one of them may
    // hold the only copy of a player whose file failed.
    const bool files = WriteProfileFiles();
    const bool global = WriteGlobalFile();
    if (!files || !global)
        return false;
    DeleteSurplusProfileFiles();
    TARVO_LOG_INFO(2, "Saved %i profiles. Active profile: %s", int(m_profiles.size()),
                   m_current ? m_current->GetName().c_str() : "No active profile");
    Notify([](IProfileMonitor& monitor) { monitor.OnProfilesSaved(); });
    return true;
}

// ---- The list

std::shared_ptr<CProfile> CProfileManager::FindListed(const std::shared_ptr<IProfile>& profile) const
{
    for (const std::shared_ptr<CProfile>& listed : m_profiles)
        if (listed.get() == profile.get())
            return listed;
    return nullptr;
}

std::shared_ptr<IProfile> CProfileManager::FindProfile(const std::string& name)
{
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
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i] == m_current)
            return int32_t(i);
    return -1;
}

const char* CProfileManager::GetNameFault(const std::string& name)
{
    if (name.size() > kMaxProfileNameBytes)
        return "it is longer than a name may be";
    // Tab and line feed pass (a blank of them alone is refused below); every
    // other control character would reach the profile's XML raw.
    const auto control = [](char c)
    { return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F; };
    if (std::any_of(name.begin(), name.end(), control))
        return "it holds a control character";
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
    CProfile probe;
    probe.SetSaveDataIndex(slot);
    const std::string folder = GetProfilesPath();
    for (int32_t content = 0; content <= kMaxContent; ++content)
    {
        for (const std::string& name : {probe.GetSaveFileName(content), probe.GetBackupSaveFileName(content)})
        {
            const std::string resolved = Platform::ResolvePath(folder + name + kProfileSaveExtension);
            if (!resolved.empty() && GetFileOps().Exists(resolved))
                return true;
        }
    }
    return false;
}

int32_t CProfileManager::FindFreeSaveDataIndex()
{
    for (int32_t slot = 1;; ++slot)
    {
        const bool used = std::any_of(m_profiles.begin(), m_profiles.end(),
                                      [slot](const std::shared_ptr<CProfile>& p) { return p->GetSaveDataIndex() == slot; });
        if (used)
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
    if (const char* fault = GetNameFault(name))
    {
        TARVO_LOG_WARNING(1, "No new profile for a name of %u bytes: %s (at most %u bytes, no control characters)",
                          unsigned(name.size()), fault, unsigned(kMaxProfileNameBytes));
        return nullptr;
    }
    TARVO_LOG_INFO(1, "Creating new profile %s", name.c_str());
    if (!IsProfileNameValid(name))
        return nullptr;
    if (m_profiles.size() >= size_t(kMaxProfileFiles))
    {
        TARVO_LOG_ERROR(1, "No new profile: %d profiles exist, the most that are kept", kMaxProfileFiles);
        return nullptr;
    }
    std::shared_ptr<CProfile> profile = MakeProfile();
    profile->SetName(name);
    const int32_t slot = FindFreeSaveDataIndex();
    profile->SetSaveDataIndex(slot);
    profile->DeleteAllSaveFiles(GetProfilesPath());
    m_freedSlots.erase(slot);
    m_profiles.insert(m_profiles.begin(), profile);
    SaveProfiles();
    if (!m_current)
        SetCurrentProfile(profile);
    return profile;
}

void CProfileManager::ApplyProfileSettings(const std::shared_ptr<CProfile>& profile)
{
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
    const std::shared_ptr<CProfile> chosen = std::dynamic_pointer_cast<CProfile>(profile);
    if (!chosen || chosen->IsCorrupted())
        return;
    m_current = chosen;
    ApplyProfileSettings(chosen);
    Notify([&chosen](IProfileMonitor& monitor) { monitor.OnCurrentProfileChanged(chosen); });
}

bool CProfileManager::DeleteSaveFiles(const std::shared_ptr<CProfile>& profile, int32_t content)
{
    const std::string name = profile->GetSaveFileName(content);
    if (name.empty())
        return false;
    const std::string folder = GetProfilesPath();
    bool deleted = false;
    // The save of a run that did not load the player's save goes with it.
    for (const std::string& file : {name, profile->GetBackupSaveFileName(content), FreshRunSaveName(name),
                                    FreshRunSaveName(name) + "_bak"})
    {
        const std::string resolved = Platform::ResolvePath(folder + file + kProfileSaveExtension);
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
    Notify([&listed, content](IProfileMonitor& monitor) { monitor.OnSaveFileDeleted(listed, content); });
    return DeleteSaveFiles(listed, content);
}

bool CProfileManager::DeleteProfile(const std::shared_ptr<IProfile>& profile)
{
    const std::shared_ptr<CProfile> listed = FindListed(profile);
    if (!listed)
    {
        TARVO_LOG_WARNING(1, "Delete profile %s: it is not a listed profile; nothing is deleted",
                          profile ? profile->GetName().c_str() : "(none)");
        return false;
    }
    TARVO_LOG_INFO(1, "Delete profile %s with save files", listed->GetName().c_str());
    Notify([&listed](IProfileMonitor& monitor) { monitor.OnProfileDeleted(listed); });
    for (int32_t content = 0; content <= kMaxContent; ++content)
        DeleteSaveFile(listed, content);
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
        if (!state.present || state.occupant.lock() != listed)
            continue;
        // A file that cannot be moved stays where it is and is never
        // written over: this run treats its number as one it has not read.
        if (MoveAside(folder + GetProfileFileName(number), ".corrupt"))
        {
            state.present = false;
            state.occupant.reset();
        }
        else
        {
            state.known = false;
        }
    }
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

template <typename Call>
void CProfileManager::Notify(const Call& call)
{
    const std::vector<std::weak_ptr<IProfileMonitor>> monitors = m_monitors;
    for (const std::weak_ptr<IProfileMonitor>& entry : monitors)
        if (const std::shared_ptr<IProfileMonitor> monitor = entry.lock())
            call(*monitor);
}

void CProfileManager::AddProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor)
{
    if (monitor)
        m_monitors.push_back(monitor);
}

void CProfileManager::RemoveProfileMonitor(const std::shared_ptr<IProfileMonitor>& monitor)
{
    m_monitors.erase(std::remove_if(m_monitors.begin(), m_monitors.end(),
                                    [&monitor](const std::weak_ptr<IProfileMonitor>& entry)
                                    { return !entry.owner_before(monitor) && !monitor.owner_before(entry); }),
                     m_monitors.end());
}

void CProfileManager::NotifyGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content)
{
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
    authenticator->Authenticate(
        [self](bool success, const std::string& error)
        {
            if (const std::shared_ptr<CProfileManager> manager = self.lock())
                manager->HandleCredentialsCallback(success, error);
        });
}

void CProfileManager::HandleCredentialsCallback(bool success, const std::string& error)
{
    if (success)
        TARVO_LOG_INFO(0, "Player was authenticated.");
    else
        TARVO_LOG_ERROR(0, "Failed to authenticate player with error: %s", error.c_str());
}
} // namespace Tarvo
