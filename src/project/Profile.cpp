/*
 * Holds one player's settings, progress, unlocks and save slot and carries them to and from a
 * small XML file. Saving builds the document, hash included, from the current members and hands it
 * to a manager's writer. Loading reads each key with a default, checks the hash, mends the values
 * the hash leaves out and then moves damaged save packages aside, in that order. Changes that
 * monitors follow are reported through a weakly held manager, so a profile without one works but
 * tells nobody. The reports use shared_from_this, so a profile with a manager must be owned by a
 * shared_ptr.
 */
#include "project/Profile.h"

#include "core/LocalizeText.h"
#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/PackageFormat.h"
#include "io/PackageLoader.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "project/ProfileManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tarvo
{
namespace
{
// These numbers index two-element arrays and bound the loops from kContentStandard to
// kContentExtras, so they must stay consecutive and start at 0.
constexpr int32_t kContentStandard = 0;
constexpr int32_t kContentBonus = 1;
constexpr int32_t kContentExtras = 2;
// Added after every other suffix, so the backup of slot 3 is "Save_03_bak.kls".
constexpr const char* kSaveExtension = ".kls";

// Guards m_progress, m_gameStarted and m_playedTime, which have two elements and are indexed by
// the content itself: 0 and 1 pass, while 2 or -1 must never reach them.
bool HasProgress(int32_t content)
{
    return content == kContentStandard || content == kContentBonus;
}

// The localized text of "CORRUPTED_DATA", empty when the key is missing.
std::string CorruptedDataText()
{
    std::string text;
    if (!LocalizeText("CORRUPTED_DATA", text))
        text.clear();
    return text;
}

// Whether the save package at path (engine path, without ".kls") exists and
// whether its trailer is intact.
bool VerifySaveFile(const std::string& path, bool& exists)
{
    const std::shared_ptr<CPackageFile> file = CPackageFile::Open(path + kSaveExtension, false);
    // The result alone cannot tell a missing file from a damaged one. False with exists set is the
    // damaged case the callers look for.
    exists = file != nullptr;
    return exists && CheckPackageIntegrity(std::make_shared<CPackageFileStream>(file));
}
} // namespace

const char* GameContentTypeName(int32_t content)
{
    switch (content)
    {
    case kContentStandard:
        return "Standard";
    case kContentBonus:
        return "CE";
    case kContentExtras:
        return "Extras";
    default:
        return "Unknown";
    }
}

// Locks the weak link for the length of a call. The result is null for a free profile and also
// once the manager is gone, so each caller tests it.
std::shared_ptr<CProfileManager> CProfile::GetManager() const
{
    return m_manager.lock();
}

std::string CProfile::GetProfilesFolder() const
{
    if (const std::shared_ptr<CProfileManager> manager = GetManager())
        return manager->GetProfilesPath();
    // This is the manager class's static accessor, not the member function above: a profile with
    // no manager of its own still finds the folder of the shared one.
    if (const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager())
        return manager->GetProfilesPath();
    return "profile/";
}

void CProfile::SetDifficulty(int32_t level)
{
    // Returning here keeps monitors from hearing about a level that did not change. The level is
    // otherwise stored as given; the range is applied when a file is read.
    if (level == m_difficulty)
        return;
    m_difficulty = level;
    if (const std::shared_ptr<CProfileManager> manager = GetManager())
        manager->NotifyDifficultyChanged(shared_from_this(), level);
}

std::string CProfile::GetSaveFileName(int32_t content) const
{
    if (m_saveDataIndex < 0)
        return std::string();
    // Content 1 in slot 7 gives "SaveCE_07", in slot 12 "SaveCE_12". Any content other than 1 and
    // 2 takes the standard prefix.
    std::string name = content == kContentBonus ? "SaveCE_" : content == kContentExtras ? "SaveExtras_" : "Save_";
    if (m_saveDataIndex < 10)
        name += '0';
    name += std::to_string(m_saveDataIndex);
    return name;
}

std::string CProfile::GetBackupSaveFileName(int32_t content) const
{
    // Without a slot this gives "_bak" rather than an empty string, so the methods below test the
    // slot before they ask for names.
    return GetSaveFileName(content) + "_bak";
}

std::string FreshRunSaveName(const std::string& save)
{
    // The suffix goes on the whole save name and before "_bak": "Save_03" becomes "Save_03_fresh",
    // with "Save_03_fresh_bak" as its backup.
    return save + "_fresh";
}

int32_t CProfile::GetProgress(int32_t content) const
{
    return HasProgress(content) ? m_progress[content] : 0;
}

int32_t CProfile::PushProgress(int32_t content)
{
    if (!HasProgress(content))
        return 0;
    // Incremented first, so the number logged and returned is the new one: a progress of 4 returns
    // 5. Progress is hashed, but the hash is only computed when the document is built, so nothing
    // needs updating here.
    const int32_t value = ++m_progress[content];
    if (content == kContentStandard)
        TARVO_LOG_INFO(3, "CProfile::PushProgress SE: %d", value);
    else
        TARVO_LOG_INFO(3, "CProfile::PushProgress CE: %d", value);
    return value;
}

void CProfile::GameStarted(int32_t content)
{
    if (!HasProgress(content))
        return;
    if (m_gameStarted[content])
    {
        TARVO_LOG_WARNING(0, "Game Content (%s): Game is already started!", GameContentTypeName(content));
        return;
    }
    // Set before the monitors are told, so one that calls IsGameStarted during the notice sees the
    // new state.
    m_gameStarted[content] = true;
    if (const std::shared_ptr<CProfileManager> manager = GetManager())
        manager->NotifyGameStarted(shared_from_this(), content);
}

void CProfile::GameFinished(int32_t content)
{
    if (!HasProgress(content))
        return;
    if (!m_gameStarted[content])
    {
        TARVO_LOG_WARNING(0, "Game Content (%s): Game is already finished!", GameContentTypeName(content));
        return;
    }
    // Cleared before the notice for the same reason. Since the flag must have been set, monitors
    // get one finish for each start.
    m_gameStarted[content] = false;
    if (const std::shared_ptr<CProfileManager> manager = GetManager())
        manager->NotifyGameFinished(shared_from_this(), content);
}

bool CProfile::IsGameStarted(int32_t content) const
{
    return HasProgress(content) && m_gameStarted[content];
}

int32_t CProfile::GetPlayedTime(int32_t content) const
{
    return HasProgress(content) ? m_playedTime[content] : 0;
}

void CProfile::SetPlayedTime(int32_t content, int32_t value)
{
    if (HasProgress(content))
        m_playedTime[content] = value;
}

void CProfile::AddLastObjective(const std::shared_ptr<ILiveTileObjective>& objective)
{
    if (!objective || !objective->GetUseInLiveTile())
        return;
    // Duplicates are kept: an objective added twice makes two entries, and each call of
    // RemoveLastObjective takes away one.
    m_lastObjectives.push_back(objective->GetDescription() + ":" + objective->GetLiveTileGraphic());
}

void CProfile::RemoveLastObjective(const std::shared_ptr<ILiveTileObjective>& objective)
{
    if (!objective || !objective->GetUseInLiveTile())
        return;
    const std::string description = objective->GetDescription();
    for (auto entry = m_lastObjectives.begin(); entry != m_lastObjectives.end(); ++entry)
    {
        if (entry->find(description) != std::string::npos)
        {
            // Erasing invalidates the loop's iterator, so the method must leave the loop at once.
            m_lastObjectives.erase(entry);
            return;
        }
    }
}

// The choice, order and width of the hashed fields belong to the file format. Changing any of them
// makes profiles already on disk fail the check in LoadProfile and load as corrupted. Volumes,
// difficulty, the save count, the objectives and the remaining switches are left out, so a change
// to those in the file does not corrupt the profile.
uint32_t CProfile::ComputeHash() const
{
    SPackageDigest digest;
    digest.Init(0);
    digest.UpdateString(m_name);
    const int32_t fields[] = {m_saveDataIndex,      m_corrupted ? 1 : 0,      m_progress[0],   m_progress[1],
                              m_gameStarted[0] ? 1 : 0, m_gameStarted[1] ? 1 : 0, m_playedTime[0], m_playedTime[1],
                              m_ceEnabled ? 1 : 0,  m_extrasEnabled ? 1 : 0};
    // The cast keeps the bits of negative values, so a missing slot (-1) enters the digest as
    // 4294967295.
    for (const int32_t field : fields)
        digest.UpdateU32(uint32_t(field));
    return digest.GetValue();
}

std::shared_ptr<IXMLNode> CProfile::BuildDocument() const
{
    std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("root");
    CProfileManager::AddSubnodeString(root, "Player_name", m_name);
    CProfileManager::AddSubnodeFloat(root, "Sound_volume", m_soundVolume);
    CProfileManager::AddSubnodeFloat(root, "Music_volume", m_musicVolume);
    CProfileManager::AddSubnodeFloat(root, "Voiceovers_volume", m_voiceoversVolume);
    CProfileManager::AddSubnodeBool(root, "Custom_cursor", m_customCursor);
    CProfileManager::AddSubnodeInt(root, "Difficulty", m_difficulty);
    CProfileManager::AddSubnodeInt(root, "Save_data_index", m_saveDataIndex);
    CProfileManager::AddSubnodeBool(root, "Corrupted", m_corrupted);
    CProfileManager::AddSubnodeInt(root, "Progress_SE", m_progress[0]);
    CProfileManager::AddSubnodeInt(root, "Progress_CE", m_progress[1]);
    CProfileManager::AddSubnodeInt(root, "GameStarted_SE", m_gameStarted[0] ? 1 : 0);
    CProfileManager::AddSubnodeInt(root, "GameStarted_CE", m_gameStarted[1] ? 1 : 0);
    CProfileManager::AddSubnodeInt(root, "PlayedTime_SE", m_playedTime[0]);
    CProfileManager::AddSubnodeInt(root, "PlayedTime_CE", m_playedTime[1]);
    CProfileManager::AddSubnodeBool(root, "Tutorial_enabled", m_tutorialEnabled);
    CProfileManager::AddSubnodeBool(root, "Left_handed_mode", m_leftHanded);
    CProfileManager::AddSubnodeBool(root, "Extras_Enabled", m_extrasEnabled);
    // LoadProfile uses the same spelling, and the two must stay equal. Under another key a stored
    // unlock would read as false and, because the flag is hashed, the profile would fail its hash
    // too.
    CProfileManager::AddSubnodeBool(root, "CE_Contetnt_Enabled", m_ceEnabled);
    CProfileManager::AddSubnodeBool(root, "Voiceovers_Enabled", m_voiceoversEnabled);
    // Each entry is followed by a bar, the last one included: "a:x" and "b:y" become "a:x|b:y|".
    // LoadProfile splits the text at the bars again.
    std::string objectives;
    for (const std::string& entry : m_lastObjectives)
        objectives += entry + "|";
    CProfileManager::AddSubnodeString(root, "LastObjectives", objectives);
    // Stored as a signed number and cast back on reading, so a hash with its top bit set survives
    // as a negative value: 4294967294 is written as -2.
    CProfileManager::AddSubnodeInt(root, "Hash", int32_t(ComputeHash()));
    CProfileManager::AddSubnodeInt(root, "Save_count", m_saveCount);
    return root;
}

bool CProfile::SaveProfile(const std::string& fileName, const std::string& folder)
{
    const std::shared_ptr<IXMLNode> document = BuildDocument();
    // The folder and the file name are joined as they are, so the folder must end with its
    // separator, as "profile/" does.
    if (const std::shared_ptr<CProfileManager> manager = GetManager())
        return manager->WriteDocument(document, folder + fileName);
    // A free profile borrows a temporary manager with default settings, used only as a writer.
    CProfileManager writer{SProfileManagerSettings()};
    return writer.WriteDocument(document, folder + fileName);
}

bool CProfile::LoadProfile(const std::string& path, bool* unreadable)
{
    if (unreadable != nullptr)
        *unreadable = false;
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty())
        return false;
    auto reader = std::make_shared<CStreamReader>(resolved);
    if (!reader->Initialize(false))
    {
        TARVO_LOG_WARNING(1, "Profile file %s does not exist", path.c_str());
        return false;
    }
    std::shared_ptr<IXMLNode> root;
    // The size is tested before parsing, so an oversized file is never parsed. It leaves root null
    // and takes the same path as a torn one.
    if (reader->GetSize() <= kMaxFileSize)
    {
        bool ok = false;
        root = LoadXML(reader, 0, &ok);
        // Dropped unless the parse reports success, so values are never taken from a half-read
        // tree.
        if (!ok)
            root.reset();
    }
    else
    {
        TARVO_LOG_ERROR(1, "Profile file %s is %u bytes long, more than a profile holds", path.c_str(),
                        reader->GetSize());
    }
    if (!root)
    {
        // A torn or foreign file: every value takes its default (so the
        // profile is corrupted); the caller keeps the file aside.
        TARVO_LOG_ERROR(1, "Profile file %s is not a whole XML document", path.c_str());
        if (unreadable != nullptr)
            *unreadable = true;
        // An empty root lets the reads below run unchanged: each key is missing and yields its
        // default.
        root = CreateXMLNode();
        root->SetName("root");
    }

    const std::string corruptedName = CorruptedDataText();
    m_name = CProfileManager::ReadSubnodeString(root, "Player_name", corruptedName);
    // A name that is present but empty is replaced as well. This happens before the hash check, so
    // the replacement is what gets hashed.
    if (m_name.empty())
        m_name = corruptedName;
    m_soundVolume = CProfileManager::ReadSubnodeFloat(root, "Sound_volume", kDefaultVolume);
    m_musicVolume = CProfileManager::ReadSubnodeFloat(root, "Music_volume", kDefaultVolume);
    m_voiceoversVolume = CProfileManager::ReadSubnodeFloat(root, "Voiceovers_volume", kDefaultVolume);
    m_customCursor = CProfileManager::ReadSubnodeBool(root, "Custom_cursor", true);
    m_difficulty = CProfileManager::ReadSubnodeInt(root, "Difficulty", 0);
    m_saveDataIndex = CProfileManager::ReadSubnodeInt(root, "Save_data_index", kNoSaveSlot);
    // Missing means corrupted, although a new profile starts with false. The stored value has to
    // be in place before the hash is computed, because the flag is one of the hashed fields.
    m_corrupted = CProfileManager::ReadSubnodeBool(root, "Corrupted", true);
    const int32_t storedHash = CProfileManager::ReadSubnodeInt(root, "Hash", 0);
    m_progress[0] = CProfileManager::ReadSubnodeInt(root, "Progress_SE", 0);
    m_progress[1] = CProfileManager::ReadSubnodeInt(root, "Progress_CE", 0);
    m_gameStarted[0] = CProfileManager::ReadSubnodeBool(root, "GameStarted_SE", false);
    m_gameStarted[1] = CProfileManager::ReadSubnodeBool(root, "GameStarted_CE", false);
    m_playedTime[0] = CProfileManager::ReadSubnodeInt(root, "PlayedTime_SE", 0);
    m_playedTime[1] = CProfileManager::ReadSubnodeInt(root, "PlayedTime_CE", 0);
    m_tutorialEnabled = CProfileManager::ReadSubnodeBool(root, "Tutorial_enabled", true);
    m_leftHanded = CProfileManager::ReadSubnodeBool(root, "Left_handed_mode", false);
    TARVO_LOG_INFO(2, "Player %s SE: %d CE %d", m_name.c_str(), m_progress[0], m_progress[1]);
    m_extrasEnabled = CProfileManager::ReadSubnodeBool(root, "Extras_Enabled", false);
    m_ceEnabled = CProfileManager::ReadSubnodeBool(root, "CE_Contetnt_Enabled", false);
    m_voiceoversEnabled = CProfileManager::ReadSubnodeBool(root, "Voiceovers_Enabled", true);
    const std::string objectives = CProfileManager::ReadSubnodeString(root, "LastObjectives", "");
    // Files written before the count was kept have none (0).
    m_saveCount = root->FindChild("Save_count") ? CProfileManager::ReadSubnodeInt(root, "Save_count", 0) : 0;

    m_lastObjectives.clear();
    // For "a:x|b:y|" the bars are at 3 and 7: the passes take "a:x" from 0 and "b:y" from 4, then
    // start is 8, equal to the size, and the last pass adds nothing. Empty pieces are skipped, and
    // a last piece without a bar is still taken.
    for (size_t start = 0; start <= objectives.size();)
    {
        size_t bar = objectives.find('|', start);
        if (bar == std::string::npos)
            bar = objectives.size();
        if (bar > start)
            m_lastObjectives.push_back(objectives.substr(start, bar - start));
        start = bar + 1;
    }

    // Computed while m_corrupted still holds the file's value; raising the flag first would make
    // an intact file fail. Once raised, the flag goes into the next hash written, so the saved
    // file matches again and only IsCorrupted remembers the damage.
    m_failedItsHash = ComputeHash() != uint32_t(storedHash);
    if (m_failedItsHash)
        m_corrupted = true;
    // None of the mended values is hashed, so mending cannot disturb the check above.
    MendUncoveredValues(path);
    // A damaged save file (with durable writes only outside damage makes
    // one) costs at most that content's game, not the player: it is kept
    // aside now, before this run can write over it or rotate it over its
    // good twin (a new game's first save, a start at a chosen scene, the
    // backups switched off). With its backup damaged too that content starts
    // anew; else the game goes on from the whole one.
    SetAsideDamagedSaves();
    if (m_corrupted)
        TARVO_LOG_WARNING(1, "Corrupted profile! fileName:%s name:%s", path.c_str(), m_name.c_str());
    // True means that a file was opened, not that it was whole; IsCorrupted and FailedItsHash tell
    // the rest.
    return true;
}

// The values the integrity hash leaves out may be edited by hand; one the
// game cannot use is mended here, with a line, so that it is neither used nor
// written back: a volume that is no number takes the default, one outside 0
// to 1 the nearest end; a difficulty that is no level, or a negative save
// count, starts again from 0.
void CProfile::MendUncoveredValues(const std::string& path)
{
    const auto mendVolume = [&](const char* key, float& volume)
    {
        // Written as a test for good values because a NaN fails both comparisons and so goes on to
        // be mended. A test for values below 0 or above 1 would let it through.
        if (volume >= 0.0f && volume <= 1.0f)
            return;
        // Clamping does not turn a NaN into a number, so that case is picked out first. 1.5
        // becomes 1, -0.2 becomes 0 and a NaN becomes 0.7.
        const float mended = std::isnan(volume) ? kDefaultVolume : std::clamp(volume, 0.0f, 1.0f);
        TARVO_LOG_WARNING(1, "Profile file %s: %s %g is not a volume from 0 to 1; it becomes %g", path.c_str(), key,
                          double(volume), double(mended));
        volume = mended;
    };
    mendVolume("Sound_volume", m_soundVolume);
    mendVolume("Music_volume", m_musicVolume);
    mendVolume("Voiceovers_volume", m_voiceoversVolume);
    // Unlike a volume, a bad level does not go to the nearest end: 7 becomes 0, not 3.
    if (m_difficulty < kLowestDifficulty || m_difficulty > kHighestDifficulty)
    {
        TARVO_LOG_WARNING(1, "Profile file %s: Difficulty %d is not a level from %d to %d; it becomes %d",
                          path.c_str(), m_difficulty, kLowestDifficulty, kHighestDifficulty, kLowestDifficulty);
        m_difficulty = kLowestDifficulty;
    }
    if (m_saveCount < 0)
    {
        TARVO_LOG_WARNING(1, "Profile file %s: Save_count %d is negative; it becomes 0", path.c_str(), m_saveCount);
        m_saveCount = 0;
    }
}

// A damaged save with an intact backup does not count, nor does a content with no files; a damaged
// save with no backup does. Files that SetAsideDamagedSaves has moved are no longer found under
// these names, and the saves of runs started at a chosen scene are not looked at.
bool CProfile::CheckSaveFiles() const
{
    if (m_saveDataIndex < 0)
        return false;
    const std::string folder = GetProfilesFolder();
    for (int32_t content = kContentStandard; content <= kContentExtras; ++content)
    {
        bool mainExists = false;
        // An intact save settles this content, so its backup is not even opened.
        if (VerifySaveFile(folder + GetSaveFileName(content), mainExists))
            continue;
        bool backupExists = false;
        if (VerifySaveFile(folder + GetBackupSaveFileName(content), backupExists))
            continue;
        if (mainExists || backupExists)
            return true;
    }
    return false;
}

int32_t CProfile::SetAsideDamagedSaves() const
{
    if (m_saveDataIndex < 0)
        return 0;
    const std::string folder = GetProfilesFolder();
    const std::shared_ptr<CProfileManager> manager = GetManager();
    const CProfileManager standIn{SProfileManagerSettings()};
    // Bound to the profile's own manager or, for a free profile, to the local one with default
    // settings. Both live until the method returns, so the reference stays valid through the
    // loops.
    const CProfileManager& mover = manager ? *manager : standIn;
    int32_t movedAside = 0;
    for (int32_t content = kContentStandard; content <= kContentExtras; ++content)
    {
        // The player's save and its backup, and the save of a run started at
        // a chosen scene with its own backup: each pair rotates on a save.
        const std::string main = GetSaveFileName(content);
        // For slot 3 and content 1 the pairs are "SaveCE_03" with "SaveCE_03_bak", and
        // "SaveCE_03_fresh" with "SaveCE_03_fresh_bak".
        const std::string fresh = FreshRunSaveName(main);
        for (const auto& [save, backup] : {std::pair{main, GetBackupSaveFileName(content)},
                                           std::pair{fresh, fresh + "_bak"}})
        {
            bool saveExists = false;
            bool backupExists = false;
            // The order of the operands matters: the call fills in saveExists, which starts as
            // false. With the two swapped no file would ever count as damaged.
            const bool saveDamaged = !VerifySaveFile(folder + save, saveExists) && saveExists;
            const bool backupDamaged = !VerifySaveFile(folder + backup, backupExists) && backupExists;
            if (saveDamaged && backupDamaged)
                TARVO_LOG_WARNING(1, "Profile %s: the save %s%s and its backup are damaged; they are kept aside and "
                                     "that content will start anew",
                                  m_name.c_str(), folder.c_str(), save.c_str());
            else if (saveDamaged)
                TARVO_LOG_WARNING(1, "Profile %s: the save %s%s is damaged; it is kept aside and its backup %s is "
                                     "what the game goes on from",
                                  m_name.c_str(), folder.c_str(), save.c_str(), backup.c_str());
            else if (backupDamaged)
                TARVO_LOG_WARNING(1, "Profile %s: the backup %s%s is damaged; it is kept aside, the save %s is whole",
                                  m_name.c_str(), folder.c_str(), backup.c_str(), save.c_str());
            // Aside before this run writes either: a save rotates its main
            // file into the backup, so a damaged main left in place would
            // take the good backup's place at the next save.
            for (const auto& [name, damaged] : {std::pair{save, saveDamaged}, std::pair{backup, backupDamaged}})
                if (damaged && mover.MoveAside(folder + name + kSaveExtension, ".corrupt"))
                    ++movedAside;
        }
    }
    // Counts successful moves only, so it can be lower than the number of damaged files reported
    // in the log.
    return movedAside;
}

void CProfile::DeleteAllSaveFiles(const std::string& folder) const
{
    if (m_saveDataIndex < 0)
        return; // no slot: no files of its own
    const std::shared_ptr<CProfileManager> manager = GetManager();
    // Collects twelve names for the slot: three saves, three backups, and a save and backup per
    // content for runs started at a chosen scene. Files already moved aside carry another ending
    // and are not among them.
    std::vector<std::string> names;
    for (int32_t content = kContentStandard; content <= kContentExtras; ++content)
        names.push_back(GetSaveFileName(content));
    for (int32_t content = kContentStandard; content <= kContentExtras; ++content)
        names.push_back(GetBackupSaveFileName(content));
    for (int32_t content = kContentStandard; content <= kContentExtras; ++content)
    {
        names.push_back(FreshRunSaveName(GetSaveFileName(content)));
        names.push_back(FreshRunSaveName(GetSaveFileName(content)) + "_bak");
    }
    for (const std::string& name : names)
    {
        // A name that does not resolve is skipped, so it does not keep the others from being
        // deleted.
        const std::string resolved = Platform::ResolvePath(folder + name + kSaveExtension);
        if (resolved.empty())
            continue;
        // Goes through the manager's file operations when there is one, so a manager with its own
        // set of operations also sees these deletions. The outcome of a deletion is not reported
        // to the caller.
        if (manager)
            manager->GetFileOps().Remove(resolved);
        else
            Platform::DeleteFile(resolved);
    }
}
} // namespace Tarvo
