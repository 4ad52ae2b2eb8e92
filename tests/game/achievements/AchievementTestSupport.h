#pragma once
// A running game for the achievement tests: a real core loads a small project
// (a title scene, a standard content with the room "room", a bonus and an
// extras content, and an achievements node) and enters the room. The room
// holds a HUD widget "Hud", fixture objects "Box", "Key", "Gem" and "Map", and
// the presentation templates: the scenario "Banner" (1 s) with the label
// "Title" and the panel "Icon". The achievements scene holds the container
// "Achievements" pointed at them. Frames are 1/64 s; the played time of the
// content follows the frame count.
#include "core/AchievementEvents.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PlatformServices.h"
#include "core/StartupParams.h"
#include "game/achievements/Achievement.h"
#include "game/achievements/AchievementContainer.h"
#include "game/achievements/BasicAchievement.h"
#include "io/IHierarchy.h"
#include "project/Achievements.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
using Event = EAchievementEvent;
using Category = EAchievementCategory;
using Attribute = EAchievementEventAttribute;
using State = EAchievementState;

class AchievementGame : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Loads the project and enters the room (with the player, when named:
    // the achievements of that player are taken up in a first frame).
    void Start(const std::string& player = "alice", const std::string& scene = "room");
    // One frame of 1/64 s (the content's clock moves on with it).
    void Frame();
    void Frames(int count);
    static void SetFrameCount(uint32_t frames);
    // A console line, run in one frame.
    void Type(const std::string& line);
    // The content's played time in milliseconds.
    uint32_t PlayedTime() const;

    static std::shared_ptr<CProfileManager> Profiles() { return CProfileManager::GetManager(); }
    void Become(const std::string& name);

    // An object of the room by name.
    std::shared_ptr<CHierarchyObject> Room(const std::string& name) const;
    // An object made in the achievements scene (under the container by default).
    template <class T = CAchievement>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            std::shared_ptr<IHierarchyObject> parent = nullptr)
    {
        if (!parent)
            parent = Container();
        auto object = std::dynamic_pointer_cast<T>(AchievementsScene()->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name << " (" << className << ")";
        return object;
    }
    std::shared_ptr<IHierarchy> AchievementsScene() const;
    std::shared_ptr<CAchievementContainer> Container() const;
    // True when the container's only open scope is the one the content's load
    // opened (its Enter of category Game): every scope a test opened is closed.
    bool OnlyTheContentsScopeIsOpen() const;
    // Points a reference field at the target (empty: the null GUID).
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target,
                      const std::string& prefix = "");
    // Adds the target to a list field of references.
    static void Append(CRttiClass& object, const std::string& prefix, const std::string& field,
                       const std::shared_ptr<IHierarchyObject>& target);
    // Sets a field from its text form through the property interface (the
    // object hears of the change, as from the editor).
    static void SetText(CRttiClass& object, const std::string& field, const std::string& text);
    static std::string Text(const CRttiClass& object, const std::string& field);

    // Posts a game event about a room object (or none) as the game does.
    void Post(int event, int attribute, int category, const std::string& object = "");
    // An event record at a time (seconds), about a room object (or none).
    SAchievementEvent At(float time, int event, int attribute, int category, const std::string& object = "") const;

    // The banners played under the HUD: the names of the clones' titles.
    std::vector<std::string> BannerTitles() const;
    // The achievements file of the player, as text (empty when none).
    std::string AchievementsFile(const std::string& player) const;

    LogCapture m_log;
    TempDir m_dir;
    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<IHierarchy> m_scene;
    std::shared_ptr<CProject_Achievements> m_achievements;
};

// Platform services that record what they are asked: each platform type
// knows the identifiers listed for it.
class RecordingPlatform : public IPlatformServices
{
public:
    struct Platform : IPlatform
    {
        explicit Platform(int type) : type(type) {}
        int type;
    };
    struct Achievement : IAchievement
    {
        std::shared_ptr<IAchievementService> GetService() override { return service.lock(); }
        bool IsCompleted() override { return progress >= 1.0f; }
        void SetProgress(float value) override { progress = value; }
        float GetProgress() override { return progress; }
        std::weak_ptr<IAchievementService> service;
        float progress = 0.0f;
    };
    struct Service : IAchievementService
    {
        std::shared_ptr<IAchievement> GetAchievement(const std::string& identifier) override;
        void ReleaseAchievement(const std::shared_ptr<IAchievement>&) override { ++released; }
        RecordingPlatform* owner = nullptr;
        int type = 0;
        std::vector<std::string> known;
        std::weak_ptr<Service> self;
        int released = 0;
    };
    struct Reporter : ICompletionReporter
    {
        void ReportCompleted(const std::string& identifier) override { reported.push_back(identifier); }
        std::vector<std::string> reported;
    };

    RecordingPlatform();
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
    std::shared_ptr<IPlatform> GetPlatform(int32_t type) override;
    std::shared_ptr<IAchievementService> GetAchievementService(const std::shared_ptr<IPlatform>& platform) override;
    std::shared_ptr<ICompletionReporter> GetCompletionReporter() override { return reporter; }

    std::shared_ptr<Service> services[3];
    std::shared_ptr<Reporter> reporter = std::make_shared<Reporter>();
    // "<type> <identifier>" for every achievement asked for, in order.
    std::vector<std::string> asked;
};
} // namespace Tarvo::Test
