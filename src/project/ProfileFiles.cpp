// The profile manager's files: where they live, reading and writing their
// values, loading every player and saving them back durably.
#include "project/ProfileManager.h"
#include "project/ProfileTexts.h"

#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "project/Project.h"

#include <algorithm>
#include <map>

namespace Tarvo
{
using namespace ProfileTexts;

namespace
{
constexpr int32_t kMinTriedFiles = 10;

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

constexpr const char* kSlotsKey = "Profile_slots";

// The record of "Profile_slots": "n:slot|" for each file number n (1 to
// 100); a slot of -1 is one not known. Entries that are no such pair are
// skipped.
std::map<int32_t, int32_t> ParseSlotRecord(const std::string& text)
{
    std::map<int32_t, int32_t> record;
    for (size_t start = 0; start < text.size();)
    {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos)
            bar = text.size();
        const std::string entry = text.substr(start, bar - start);
        start = bar + 1;
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == entry.size())
            continue;
        const std::string number = entry.substr(0, colon);
        const std::string slot = entry.substr(colon + 1);
        const auto digits = [](const std::string& field, bool sign)
        {
            const size_t first = sign && field[0] == '-' ? 1 : 0;
            return first < field.size() && field.size() - first <= 9 &&
                   std::all_of(field.begin() + std::ptrdiff_t(first), field.end(),
                               [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!digits(number, false) || !digits(slot, true))
            continue;
        const int32_t n = ParseInt(number.c_str());
        if (n < 1 || n > CProfileManager::kMaxProfileFiles)
            continue;
        record[n] = std::max(ParseInt(slot.c_str()), -1);
    }
    return record;
}
} // namespace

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

bool CProfileManager::IsFileThere(const std::string& path) const
{
    const std::string resolved = Platform::ResolvePath(path);
    return !resolved.empty() && GetFileOps().Exists(resolved);
}

bool CProfileManager::MoveAsideIfThere(const std::string& path, const std::string& suffix) const
{
    return !IsFileThere(path) || MoveAside(path, suffix);
}

// ---- File values

std::shared_ptr<IXMLNode> CProfileManager::FindSubnode(const std::shared_ptr<IXMLNode>& node, const std::string& key)
{
    return node ? node->FindChild(key.c_str()) : nullptr;
}

bool CProfileManager::GetSubnodeValue(const std::shared_ptr<IXMLNode>& node, const std::string& key, std::string& out)
{
    if (!node)
        return false;
    const std::shared_ptr<IXMLNode> child = FindSubnode(node, key);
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
    // A damaged file (torn, or changed so that it fails its hash) is kept
    // aside as it is, never written over; its player is listed as a
    // corrupted profile. A corrupted profile this game wrote back stays.
    const bool damaged = unreadable || profile->FailedItsHash();
    state.present = damaged ? !MoveAside(path, ".corrupt") : true;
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
    int32_t listed = 0; // the files the global file says are there
    m_globalKnown = true;
    m_globalAside = ".unloaded";
    if (read == EDocumentRead::Read)
    {
        m_fullscreen = ReadSubnodeBool(global, "Fullscreen", true);
        m_aspectCorrection = ReadSubnodeBool(global, "Aspect_correction", false);
        m_firstRun = ReadSubnodeBool(global, "First_Run", true);
        if (m_firstRun)
            TARVO_LOG_INFO(3, "First run");
        activeIndex = ReadSubnodeInt(global, "Active_profile_index", 0);
        const int32_t count = ReadSubnodeInt(global, "Profiles_count", 0);
        listed = std::clamp(count, 0, kMaxProfileFiles);
        tried = std::clamp(count, kMinTriedFiles, kMaxProfileFiles);
        TARVO_LOG_INFO(1, "Try to load 10 profiles from disc");
    }
    else
    {
        if (read == EDocumentRead::Unreadable)
        {
            TARVO_LOG_ERROR(1, "%s%s is damaged", folder.c_str(), kGlobalFileName);
            m_globalAside = ".corrupt";
            m_globalKnown = MoveAside(folder + kGlobalFileName, m_globalAside);
        }
        else
        {
            // Not read, and yet there: kept as it is until its write moves it aside.
            m_globalKnown = !IsFileThere(folder + kGlobalFileName);
            if (!m_globalKnown)
                TARVO_LOG_ERROR(1, "%s%s cannot be read; it is kept", folder.c_str(), kGlobalFileName);
        }
        TARVO_LOG_WARNING(1, "No readable %s; looking for every profile file in %s", kGlobalFileName,
                          folder.c_str());
    }

    // A number without a file is a free slot; only the files the global file
    // lists are missed, in one line (a first start or a scan has none to miss).
    size_t loaded = 0;
    std::string missing;
    std::vector<bool> numbersRead(size_t(kMaxProfileFiles) + 1, false);
    for (int32_t number = 1; number <= kMaxProfileFiles; ++number)
    {
        const std::string resolved = Platform::ResolvePath(ProfileFilePath(number));
        if (resolved.empty() || !GetFileOps().Exists(resolved))
        {
            m_files[size_t(number)] = SFileState{true, false, {}};
            if (number <= listed)
                missing += (missing.empty() ? "" : ", ") + GetProfileFileName(number);
            continue;
        }
        // Files beyond the saved count are read too, so that none is ever
        // written over or deleted without having been seen.
        if (number > tried)
            TARVO_LOG_WARNING(1, "%s lies beyond the saved number of profiles; it is read as well",
                              resolved.c_str());
        numbersRead[size_t(number)] = LoadProfileFile(number, activeIndex);
        loaded += numbersRead[size_t(number)] ? 1 : 0;
    }
    if (!missing.empty())
        TARVO_LOG_WARNING(1, "%s lists %d profiles, but these files are missing: %s", kGlobalFileName, int(listed),
                          missing.c_str());
    // Fewer players than the files hold: renumbering the files now would
    // write over, or delete, the files of the players not seen.
    const int32_t unread = UnreadFileCount();
    FindAwayPlayers(read == EDocumentRead::Read ? global : nullptr, listed, numbersRead);
    if (!m_awayPlayers.empty())
    {
        std::string away;
        for (const auto& [number, slot] : m_awayPlayers)
            away += (away.empty() ? "" : ", ") + GetProfileFileName(number) + " (save slot " +
                    (slot >= 0 ? std::to_string(slot) : std::string("not known")) + ")";
        TARVO_LOG_WARNING(1, "Players away: %s; their file numbers and save slots are kept for them",
                          away.c_str());
    }
    if (unread > 0 || int32_t(m_profiles.size()) < listed || !m_awayPlayers.empty())
    {
        m_keepFileNumbers = true;
        m_countedFiles = listed;
        TARVO_LOG_WARNING(1,
                          "%d players were read of the %d %s lists (%d files could not be read): in this run "
                          "every player file keeps its number and none is deleted",
                          int(m_profiles.size()), int(listed), kGlobalFileName, int(unread));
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

void CProfileManager::FindAwayPlayers(const std::shared_ptr<IXMLNode>& global, int32_t listed,
                                      const std::vector<bool>& numbersRead)
{
    m_awayPlayers.clear();
    const std::shared_ptr<IXMLNode> node = global ? global->FindChild(kSlotsKey) : nullptr;
    const std::map<int32_t, int32_t> record =
        node ? ParseSlotRecord(node->GetValue()) : std::map<int32_t, int32_t>();
    std::set<int32_t> listedSlots;
    for (const std::shared_ptr<CProfile>& profile : m_profiles)
        if (profile->GetSaveDataIndex() >= 0)
            listedSlots.insert(profile->GetSaveDataIndex());
    for (int32_t number = 1; number <= kMaxProfileFiles; ++number)
    {
        if (numbersRead[size_t(number)])
            continue;
        const auto entry = record.find(number);
        const int32_t slot = entry != record.end() ? entry->second : -1;
        // A file there that was not read is away whatever it holds.
        if (!m_files[size_t(number)].known)
        {
            m_awayPlayers[number] = slot;
            continue;
        }
        if (node)
        {
            // A recorded player is back when a file read holds their slot
            // (the file may have come back under another number).
            if (entry != record.end() && (slot < 0 || listedSlots.count(slot) == 0))
                m_awayPlayers[number] = slot;
        }
        else if (number <= listed)
        {
            // A global file without the record: the counted number's player
            // and slot are not known.
            m_awayPlayers[number] = -1;
        }
    }
    if (!node)
        return;
    // A player the record has never seen (a file read at a number it does
    // not name, holding a slot it does not name) may be one of those whose
    // slot is not known, back under another number: one for one, they are.
    std::set<int32_t> recordedSlots;
    for (const auto& [number, slot] : record)
        if (slot >= 0)
            recordedSlots.insert(slot);
    int32_t newcomers = 0;
    for (int32_t number = 1; number <= kMaxProfileFiles; ++number)
    {
        const std::shared_ptr<CProfile> occupant = m_files[size_t(number)].occupant.lock();
        if (numbersRead[size_t(number)] && record.count(number) == 0 && occupant &&
            recordedSlots.count(occupant->GetSaveDataIndex()) == 0)
            ++newcomers;
    }
    for (auto away = m_awayPlayers.begin(); newcomers > 0 && away != m_awayPlayers.end();)
    {
        if (away->second < 0 && m_files[size_t(away->first)].known)
        {
            away = m_awayPlayers.erase(away);
            --newcomers;
        }
        else
        {
            ++away;
        }
    }
}

std::set<int32_t> CProfileManager::SlotsNamedInFolder()
{
    std::set<int32_t> slots;
    const std::string folder = GetProfilesPath();
    const std::string resolved = Platform::ResolvePath(folder);
    std::vector<std::string> names;
    if (resolved.empty() || !GetFileOps().ListFolder(resolved, names))
        return slots;
    // The text is searched, not parsed: a file torn after its slot, or with
    // a byte flipped elsewhere, still names it (a name cannot hold the tag:
    // the writer escapes its "<"). Of a file grown past the largest profile
    // file its first part is searched, where the player's values are.
    static const std::string kTag = "<Save_data_index>";
    for (const std::string& name : names)
    {
        if (name.rfind("Profile_", 0) != 0 || name.find(".prf") == std::string::npos)
            continue;
        CStreamReader reader(Platform::ResolvePath(folder + name));
        if (!reader.Initialize(false))
            continue;
        std::string text(std::min<uint32_t>(reader.GetSize(), CProfile::kMaxFileSize), '\0');
        if (text.empty() || reader.Read(text.data(), uint32_t(text.size())) != int(text.size()))
            continue;
        for (size_t at = text.find(kTag); at != std::string::npos; at = text.find(kTag, at + 1))
        {
            size_t end = at + kTag.size();
            while (end < text.size() && end - at - kTag.size() < 9 && text[end] >= '0' && text[end] <= '9')
                ++end;
            if (end > at + kTag.size())
                slots.insert(ParseInt(text.substr(at + kTag.size(), end - at - kTag.size()).c_str()));
        }
    }
    return slots;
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

int32_t CProfileManager::UnreadFileCount() const
{
    int32_t unread = 0;
    for (size_t number = 1; number <= size_t(kMaxProfileFiles); ++number)
        unread += m_files[number].known ? 0 : 1;
    return unread;
}

std::vector<int32_t> CProfileManager::FileNumbers() const
{
    std::vector<int32_t> numbers(m_profiles.size(), 0);
    if (!m_keepFileNumbers)
    {
        for (size_t index = 0; index < numbers.size(); ++index)
            numbers[index] = int32_t(index) + 1;
        return numbers;
    }
    // Each player stays in the (first) file that holds them; a number is
    // free when no file this run has not read, and no file of a player, is
    // there, and the global file did not count it. New players take the free
    // numbers from the lowest.
    std::vector<bool> taken(size_t(kMaxProfileFiles) + 1, false);
    for (size_t number = 1; number <= size_t(kMaxProfileFiles); ++number)
    {
        const SFileState& state = m_files[number];
        taken[number] = number <= size_t(m_countedFiles);
        if (state.known && !state.present)
            continue;
        taken[number] = true;
        const std::shared_ptr<CProfile> occupant = state.known ? state.occupant.lock() : nullptr;
        const auto listed = std::find(m_profiles.begin(), m_profiles.end(), occupant);
        if (occupant && listed != m_profiles.end() && numbers[size_t(listed - m_profiles.begin())] == 0)
            numbers[size_t(listed - m_profiles.begin())] = int32_t(number);
    }
    // The number of a player who may come back is theirs.
    for (const auto& [number, slot] : m_awayPlayers)
        taken[size_t(number)] = true;
    size_t next = 1;
    for (int32_t& number : numbers)
    {
        if (number != 0)
            continue;
        while (next <= size_t(kMaxProfileFiles) && taken[next])
            ++next;
        if (next > size_t(kMaxProfileFiles))
            break;
        number = int32_t(next);
        taken[next] = true;
    }
    return numbers;
}

bool CProfileManager::WriteProfileFiles()
{
    const std::string folder = GetProfilesPath();
    const std::vector<int32_t> numbers = FileNumbers();
    std::vector<bool> written(m_profiles.size(), false);
    // Pending writes by list index; a profile goes to file numbers[index].
    std::vector<size_t> pending;
    bool whole = true;
    for (size_t index = 0; index < m_profiles.size(); ++index)
    {
        if (numbers[index] != 0)
        {
            pending.push_back(index);
            continue;
        }
        TARVO_LOG_ERROR(1, "Saving profiles: the player %s is not written; every profile file number is taken",
                        ShortName(m_profiles[index]->GetName()).c_str());
        whole = false;
    }

    // A file may be written when the profile it holds is gone, is the one
    // that goes there, or has been written to its own number already.
    const auto mayWrite = [&](size_t index)
    {
        const SFileState& state = m_files[size_t(numbers[index])];
        const std::shared_ptr<CProfile> occupant = state.present ? state.occupant.lock() : nullptr;
        if (!occupant || occupant == m_profiles[index])
            return true;
        const auto listed = std::find(m_profiles.begin(), m_profiles.end(), occupant);
        return listed == m_profiles.end() || written[size_t(listed - m_profiles.begin())];
    };

    // Every file that can be written is, whatever fails before it: one
    // player's file that cannot be written keeps no other player's change
    // from the disk. A file whose player failed to reach its new number is
    // not written over (it holds that player's only copy).
    ++m_saveCount;
    while (!pending.empty())
    {
        auto next = std::find_if(pending.rbegin(), pending.rend(), mayWrite);
        if (next == pending.rend())
        {
            if (whole)
                next = pending.rbegin(); // cannot happen with inserts and removals
            else
            {
                for (const size_t index : pending)
                    TARVO_LOG_ERROR(1, "Saving profiles: %s%s is not written; it holds a player whose new file "
                                       "could not be written",
                                    folder.c_str(), GetProfileFileName(numbers[index]).c_str());
                break;
            }
        }
        const size_t index = *next;
        pending.erase(std::next(next).base());

        const int32_t number = numbers[index];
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
        const std::shared_ptr<CProfile>& profile = m_profiles[index];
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
        written[index] = true;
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
    // The active index names the file of the current player (its number
    // less one), which is its list index unless the files keep their numbers;
    // the count holds the files not read too, so that a later load that
    // still cannot read them keeps the numbers as well.
    const int32_t current = GetCurrentProfileIndex();
    const std::vector<int32_t> numbers = FileNumbers();
    const int32_t active = current >= 0 && numbers[size_t(current)] > 0 ? numbers[size_t(current)] - 1 : current;
    AddSubnodeInt(root, "Active_profile_index", active);
    AddSubnodeInt(root, "Profiles_count",
                  int32_t(m_profiles.size()) + (m_keepFileNumbers ? UnreadFileCount() : 0));
    // Each player's file number and save slot, the away players' too: a
    // later start that misses a file knows whose number and slot it was.
    std::map<int32_t, int32_t> record;
    for (size_t index = 0; index < m_profiles.size(); ++index)
        if (numbers[index] > 0 && m_profiles[index]->GetSaveDataIndex() >= 0)
            record.emplace(numbers[index], m_profiles[index]->GetSaveDataIndex());
    for (const auto& [number, slot] : m_awayPlayers)
        record.emplace(number, slot);
    std::string slots;
    for (const auto& [number, slot] : record)
        slots += std::to_string(number) + ":" + std::to_string(slot) + "|";
    AddSubnodeString(root, kSlotsKey, slots);
    const std::string path = GetProfilesPath() + kGlobalFileName;
    if (!m_globalKnown)
    {
        if (!MoveAsideIfThere(path, m_globalAside))
        {
            TARVO_LOG_ERROR(1, "Saving profiles failed: %s was not read in this run and cannot be moved aside; it "
                               "is kept as it is",
                            path.c_str());
            return false;
        }
        m_globalKnown = true;
    }
    if (!WriteDocument(root, path))
    {
        TARVO_LOG_ERROR(1, "Saving profiles failed: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

void CProfileManager::DeleteSurplusProfileFiles()
{
    // While the files keep their numbers only the file of a player deleted
    // in this run goes (none beyond the list's size is surplus then).
    const size_t first = m_keepFileNumbers ? 1 : m_profiles.size() + 1;
    for (size_t number = first; number <= size_t(kMaxProfileFiles); ++number)
    {
        SFileState& state = m_files[number];
        if (!state.known || !state.present)
            continue; // never a file this run has not seen
        if (m_keepFileNumbers &&
            std::find(m_profiles.begin(), m_profiles.end(), state.occupant.lock()) != m_profiles.end())
            continue;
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
} // namespace Tarvo
