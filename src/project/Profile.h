#pragma once
// One player's record: name, personal settings, the state of the standard game
// (content 0) and of the bonus content (content 1), the unlock flags, the save
// slot and the last objectives shown in live tiles.
//
// On disk a profile is one small XML file written by SaveProfile and read by
// LoadProfile (the profile manager names and places it). The file carries an
// integrity hash over the name, the save slot, the corrupted flag and the
// progress fields (ComputeHash); a file whose hash does not match or that
// lacks the "Corrupted" key loads as a corrupted profile. Damaged save files
// do not corrupt the profile (that would lock the player out of every unlock
// and all progress for one torn save): reading the profile keeps them aside,
// and only that content's game starts anew. The corrupted flag is never
// cleared: a corrupted profile is written back with "Corrupted" 1 and a
// matching hash.
//
// Values are escaped by the XML writer, so any name (for example a<b&"c)
// reads back unchanged. Profiles are written through the durable writer
// (crash-safe, verified by parsing the file back) and SaveProfile reports a
// failed write.
//
// Content types: 0 standard game, 1 bonus content, 2 extras. Progress, the
// started flag and the played time exist for 0 and 1 only; other values are
// ignored by the setters and read as 0 or false.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CProfileManager;
class IXMLNode;

// What a profile reads of an objective shown in live tiles (a diary objective).
class ILiveTileObjective
{
public:
    virtual ~ILiveTileObjective() = default;
    virtual std::string GetDescription() const = 0;
    // "Use in live tile".
    virtual bool GetUseInLiveTile() const = 0;
    // "Associated live tile graphic".
    virtual std::string GetLiveTileGraphic() const = 0;
};

// The display name of a content type: "Standard", "CE", "Extras", else "Unknown".
const char* GameContentTypeName(int32_t content);

class IProfile
{
public:
    virtual ~IProfile() = default;

    virtual std::string GetName() const = 0;
    virtual float GetSoundVolume() const = 0;
    virtual float GetMusicVolume() const = 0;
    virtual float GetVoiceoversVolume() const = 0;
    virtual bool IsCustomCursorEnabled() const = 0;
    virtual int32_t GetDifficulty() const = 0;
    // Volumes are stored as given (the audio managers clamp).
    virtual void SetSoundVolume(float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetVoiceoversVolume(float volume) = 0;
    virtual void SetCustomCursorEnabled(bool enabled) = 0;
    // A changed level is stored and sent to the profile monitors.
    virtual void SetDifficulty(int32_t level) = 0;
    // "Save_NN", "SaveCE_NN" (content 1), "SaveExtras_NN" (content 2), NN the
    // save slot with a leading 0 below 10; empty without a slot. No folder,
    // no extension.
    virtual std::string GetSaveFileName(int32_t content) const = 0;
    // The save file name + "_bak".
    virtual std::string GetBackupSaveFileName(int32_t content) const = 0;
    virtual bool IsCorrupted() const = 0;
    virtual int32_t GetProgress(int32_t content) const = 0;
    // Adds one to the progress of content 0 or 1 and returns it; 0 otherwise.
    virtual int32_t PushProgress(int32_t content) = 0;
    // Sets (GameStarted) or clears (GameFinished) the started flag of content
    // 0 or 1 and tells the monitors; a call that changes nothing is logged.
    virtual void GameStarted(int32_t content) = 0;
    virtual void GameFinished(int32_t content) = 0;
    virtual bool IsGameStarted(int32_t content) const = 0;
    virtual bool IsCEContentEnabled() const = 0;
    virtual bool IsExtrasEnabled() const = 0;
    virtual void EnableCEContent() = 0;
    virtual void EnableExtras() = 0;
    virtual void SetVoiceoversEnabled(bool enabled) = 0;
    virtual bool AreVoiceoversEnabled() const = 0;
    virtual void SetTutorialEnabled(bool enabled) = 0;
    virtual bool IsTutorialEnabled() const = 0;
    virtual void SetLeftHandedMode(bool leftHanded) = 0;
    virtual bool IsLeftHandedMode() const = 0;
    virtual int32_t GetPlayedTime(int32_t content) const = 0;
    virtual void SetPlayedTime(int32_t content, int32_t value) = 0;
    // Appends description + ":" + graphic (objectives used in live tiles only).
    virtual void AddLastObjective(const std::shared_ptr<ILiveTileObjective>& objective) = 0;
    // Erases the first entry that contains the objective's description.
    virtual void RemoveLastObjective(const std::shared_ptr<ILiveTileObjective>& objective) = 0;
};

class CProfile final : public IProfile, public std::enable_shared_from_this<CProfile>
{
public:
    static constexpr int32_t kNoSaveSlot = -1;
    static constexpr float kDefaultVolume = 0.7f;
    // The difficulty levels a profile may hold (Casual to Expert).
    static constexpr int32_t kLowestDifficulty = 0;
    static constexpr int32_t kHighestDifficulty = 3;
    // A profile file larger than this is not read (it is damaged).
    static constexpr uint32_t kMaxFileSize = 1024 * 1024;

    CProfile() = default;
    explicit CProfile(std::string name) : m_name(std::move(name)) {}

    // The manager whose monitors hear of this profile's events and whose
    // folder and file operations it uses (weak; none for a free profile).
    void SetManager(const std::shared_ptr<CProfileManager>& manager) { m_manager = manager; }

    std::string GetName() const override { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    float GetSoundVolume() const override { return m_soundVolume; }
    float GetMusicVolume() const override { return m_musicVolume; }
    float GetVoiceoversVolume() const override { return m_voiceoversVolume; }
    bool IsCustomCursorEnabled() const override { return m_customCursor; }
    int32_t GetDifficulty() const override { return m_difficulty; }
    void SetSoundVolume(float volume) override { m_soundVolume = volume; }
    void SetMusicVolume(float volume) override { m_musicVolume = volume; }
    void SetVoiceoversVolume(float volume) override { m_voiceoversVolume = volume; }
    void SetCustomCursorEnabled(bool enabled) override { m_customCursor = enabled; }
    void SetDifficulty(int32_t level) override;
    std::string GetSaveFileName(int32_t content) const override;
    std::string GetBackupSaveFileName(int32_t content) const override;
    bool IsCorrupted() const override { return m_corrupted; }
    // The file read last did not match its hash: its bytes were changed or
    // torn outside the game (a corrupted profile the game wrote back matches).
    bool FailedItsHash() const { return m_failedItsHash; }
    int32_t GetProgress(int32_t content) const override;
    int32_t PushProgress(int32_t content) override;
    void GameStarted(int32_t content) override;
    void GameFinished(int32_t content) override;
    bool IsGameStarted(int32_t content) const override;
    bool IsCEContentEnabled() const override { return m_ceEnabled; }
    bool IsExtrasEnabled() const override { return m_extrasEnabled; }
    void EnableCEContent() override { m_ceEnabled = true; }
    void EnableExtras() override { m_extrasEnabled = true; }
    void SetVoiceoversEnabled(bool enabled) override { m_voiceoversEnabled = enabled; }
    bool AreVoiceoversEnabled() const override { return m_voiceoversEnabled; }
    void SetTutorialEnabled(bool enabled) override { m_tutorialEnabled = enabled; }
    bool IsTutorialEnabled() const override { return m_tutorialEnabled; }
    void SetLeftHandedMode(bool leftHanded) override { m_leftHanded = leftHanded; }
    bool IsLeftHandedMode() const override { return m_leftHanded; }
    int32_t GetPlayedTime(int32_t content) const override;
    void SetPlayedTime(int32_t content, int32_t value) override;
    void AddLastObjective(const std::shared_ptr<ILiveTileObjective>& objective) override;
    void RemoveLastObjective(const std::shared_ptr<ILiveTileObjective>& objective) override;
    const std::vector<std::string>& GetLastObjectives() const { return m_lastObjectives; }

    int32_t GetSaveDataIndex() const { return m_saveDataIndex; }
    void SetSaveDataIndex(int32_t index) { m_saveDataIndex = index; }
    // The number of the profiles' save that last wrote this profile's file
    // ("Save_count", 0 in files written without it): of two files that hold
    // one player after a save was cut while it renumbered them, the higher
    // number is the newer copy.
    int32_t GetSaveCount() const { return m_saveCount; }
    void SetSaveCount(int32_t count) { m_saveCount = count; }

    // Reads the profile file at path (an engine path). False when the file
    // does not exist or cannot be opened; the profile is then unchanged. A
    // file that is no whole XML document (torn, too large) loads as a
    // corrupted profile with every default, and unreadable (when given) is
    // set so the caller can keep the file aside.
    bool LoadProfile(const std::string& path, bool* unreadable = nullptr);
    // The profile as the XML document of its file ("root" and one child per key).
    std::shared_ptr<IXMLNode> BuildDocument() const;
    // Writes the profile file folder + fileName durably. False (logged) when
    // the file could not be written whole; the previous file is then kept.
    bool SaveProfile(const std::string& fileName, const std::string& folder);
    // The integrity hash over the name, the save slot, the corrupted flag and
    // the progress fields.
    uint32_t ComputeHash() const;
    // True when, for any content, a save or its backup exists in the profiles
    // folder and neither is intact (the profile stays usable).
    bool CheckSaveFiles() const;
    // Moves every save file of the player's slot that exists and fails the
    // check aside ("<file>.kls.corrupt", logged): the save and the backup of
    // each content, and those of a run started at a chosen scene. The number
    // of files moved. Reading the profile file does this.
    int32_t SetAsideDamagedSaves() const;
    // Deletes the save and backup files of the three contents in the folder.
    void DeleteAllSaveFiles(const std::string& folder) const;

private:
    std::shared_ptr<CProfileManager> GetManager() const;
    // Mends, with a line naming the file, the read values outside the hash
    // that the game cannot use (a volume that is no number or outside 0 to 1,
    // a difficulty that is no level, a negative save count).
    void MendUncoveredValues(const std::string& path);
    std::string GetProfilesFolder() const;

    std::weak_ptr<CProfileManager> m_manager;
    std::string m_name;
    float m_soundVolume = kDefaultVolume;
    float m_musicVolume = kDefaultVolume;
    float m_voiceoversVolume = kDefaultVolume;
    bool m_customCursor = true;
    int32_t m_difficulty = 0;
    int32_t m_saveDataIndex = kNoSaveSlot;
    bool m_corrupted = false;
    bool m_failedItsHash = false;
    int32_t m_progress[2] = {0, 0};
    bool m_gameStarted[2] = {false, false};
    bool m_tutorialEnabled = true;
    int32_t m_playedTime[2] = {0, 0};
    int32_t m_saveCount = 0;
    bool m_ceEnabled = false;
    bool m_extrasEnabled = false;
    bool m_voiceoversEnabled = true;
    bool m_leftHanded = false;
    std::vector<std::string> m_lastObjectives;
};

// The save a run that did not load the player's save writes instead of it
// (save + "_fresh"; its backup adds "_bak"), so that such a run never
// replaces the player's progress.
std::string FreshRunSaveName(const std::string& save);
} // namespace Tarvo
