#pragma once
// The achievements node of the project tree. Its "Filename" names the scene
// of the achievement definitions (the default, untouched progress). The node
//
// - keeps each player's progress: the loaded achievements scene is written to
//   "<HEX(player name)>.ach" in the profile folder and read back when the
//   player changes; a player without such a file starts from the node's own
//   scene. Without a current player (or with an empty name) the key is
//   kDefaultProfileKey and nothing is ever written under it; what was
//   achieved so goes over to the first player without a file of their own;
// - queues the game events that scene objects report (Notify), stamped with
//   the current game content's played time, and hands them, once per frame and
//   in the order reported, to the achievement container (Broadcast, from the
//   project's update); events of the extras are dropped;
// - listens to the profile manager (ProfileMonitor): a game start resets the
//   unfinished progress, a save of the profiles saves the achievements (of
//   the current player, taken up first when that changed), a
//   deleted player's file is deleted, a difficulty change is an event.
//
// The achievement definitions and their container live above the project:
// the container installs itself through SetContainer (IAchievementContainer)
// and clears itself with an empty pointer when it goes.
//
// Achievements files are written through the durable writer, verified by
// parsing them back; a failed write keeps the previous file. A file that does
// not load whole (see LoadAchievements) is moved aside ("<file>.corrupt") and
// the player starts from the defaults; one that cannot be opened, or cannot
// be moved aside then, is moved aside ("<file>.unloaded", "<file>.corrupt")
// by the next save before it writes, and the save writes nothing when that
// fails: a file is never written over unread. Nothing a file held is dropped
// by the next save. Main thread only.
#include "core/AchievementEvents.h"
#include "project/ProfileManager.h"
#include "project/ProjectNodes.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;
class IXMLNode;

// What the achievements node needs of the achievement container.
class IAchievementContainer
{
public:
    virtual ~IAchievementContainer() = default;
    // Takes one game event; true when the state of an achievement changed.
    virtual bool NotifyAchievements(const SAchievementEvent& event) = 0;
    // Pushes every achievement's progress to its platform achievement.
    virtual void PushAllProgress() = 0;
    // Resets the progress of every achievement that is not completed.
    virtual void ResetUncompletedProgress() = 0;
    // Completes every achievement it holds (the developer's cheat).
    virtual void CompleteAll() = 0;
};

class CProject_Achievements;

// The achievements node's listener of profile events.
class ProfileMonitor : public CProfileMonitorBase
{
public:
    explicit ProfileMonitor(CProject_Achievements* achievements) : m_achievements(achievements) {}
    void OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content) override;
    void OnProfilesSaved() override;
    void OnProfileDeleted(const std::shared_ptr<IProfile>& profile) override;
    void OnSaveFileDeleted(const std::shared_ptr<IProfile>& profile, int32_t content) override;
    void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty) override;

private:
    // Not owned: the node owns the monitor and unregisters it before it goes.
    CProject_Achievements* m_achievements;
};

class CProject_Achievements : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Achievements, CProject_Hierarchy)

public:
    // The key of the player-less achievements (never saved).
    static constexpr const char* kDefaultProfileKey = "{D806BBBF-0272-46A4-AC0D-28B70379B9F4}";
    // The file of a key: its bytes as two upper-case hex digits each, then
    // ".ach". A key of more than 125 bytes (whose name would pass a file
    // name's 255 bytes) gives the digits of its first 100 bytes, "-", and
    // the 16 digits of a 64-bit FNV-1a digest of the whole key.
    static std::string GetAchievementsFileName(const std::string& key);

    // A record of a player's file whose class this build does not know: the
    // names of the records above it (the root's first) and the record itself.
    struct SKeptEntry
    {
        std::vector<std::string> parentPath;
        std::shared_ptr<IXMLNode> record;
        std::string className;
    };

    ~CProject_Achievements() override;

    // ---- Object
    // Not while loading: registers the profile monitor.
    void OnCreate(bool loading) override;
    // Registers the profile monitor.
    void OnLoad() override;
    // Unregisters the profile monitor.
    void Destroy() override;
    // "Primary Type": saves under the old type, reloads with the new one.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    int GetPrimaryType() const { return m_primaryType; }
    // The loaded scene of the node, handed over by the project when it loads.
    void SetHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) { m_scene = hierarchy; }
    std::shared_ptr<IHierarchy> GetLoadedHierarchy() const { return m_scene; }
    void SetContainer(const std::shared_ptr<IAchievementContainer>& container) { m_container = container; }
    const std::shared_ptr<IAchievementContainer>& GetContainer() const { return m_container; }

    // ---- Events
    // Queues the event (see the top of the file).
    void Notify(const SAchievementEvent& event);
    // Syncs with the current player, then hands every queued event to the
    // container in order and saves once when any changed an achievement.
    void Broadcast();
    size_t GetQueuedEventCount() const { return m_queue.size(); }

    // ---- Players
    // The player whose achievements are loaded, or empty.
    const std::string& GetLoadedProfileKey() const { return m_profileKey; }
    // Takes up the current player's achievements when the player changed,
    // saving the previous player's first.
    void SyncWithCurrentProfile();
    // Writes the loaded player's file; false when nothing was written (logged
    // when a write failed).
    bool SaveAchievements();
    // Loads the definitions (the node's own scene), then the player's file
    // over them when it loads whole: a file that does not parse, has no
    // container where the definitions have one, or holds a record of a class
    // that is neither an achievement class nor one of the definitions' is
    // moved aside ("<file>.corrupt") with a line naming it and its fault, and
    // nothing of it is made. Records of classes this build does not know are
    // kept as written (with a line) and SaveAchievements writes them back.
    void LoadAchievements();
    void ClearAchievements();

    // ---- Profile events
    void OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content);
    void OnProfilesSaved();
    void OnProfileDeleted(const std::shared_ptr<IProfile>& profile);
    void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty);

    // The line Broadcast logs for an event.
    static std::string FormatEvent(const SAchievementEvent& event);

private:
    // The current player's name, or kDefaultProfileKey without a player (or
    // with an empty name).
    std::string GetProfileKey() const;
    bool HasAchievementsFile(const std::string& key) const;
    void RegisterProfileMonitor();
    void PushProgress();
    // Loads the node's own scene in place of what the scene holds.
    bool LoadDefaults();
    // Notes the classes the scene holds and whether one is a container, the
    // first time it holds the definitions.
    void LearnDefinitions();

    int m_primaryType = 0;
    int m_appliedPrimaryType = 0;
    std::shared_ptr<IHierarchy> m_scene;
    std::shared_ptr<IAchievementContainer> m_container;
    // The records of the current player's file whose class this build lacks.
    std::vector<SKeptEntry> m_keptEntries;
    // The current player's file when it is there but was not read (it cannot
    // be opened, or it is damaged and could not be moved aside), and the
    // suffix it is moved aside with before the next write; empty otherwise.
    std::string m_unreadPath;
    std::string m_unreadSuffix;
    std::set<std::string> m_definedClasses;
    bool m_definesContainer = false;
    bool m_definitionsKnown = false;
    std::deque<SAchievementEvent> m_queue;
    std::string m_profileKey;
    std::shared_ptr<ProfileMonitor> m_profileMonitor;
};

void RegisterAchievementsClasses();
} // namespace Tarvo
