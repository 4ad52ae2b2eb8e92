#pragma once
// Optional services a host can install in the engine core
// (IKelm::SetPlatformServices): nothing in the engine implements them, and
// every user does nothing when none is installed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo
{
// Authenticates the player with the platform.
class IPlayerAuthenticator
{
public:
    virtual ~IPlayerAuthenticator() = default;
    // Starts an authentication and returns at once; the callback is called
    // once, on any thread, with the outcome and an error text.
    virtual void Authenticate(std::function<void(bool success, const std::string& error)> callback) = 0;
};

// The platform's dashboard (its overlay menu): it calls the installed
// callback when the player asks it to leave the game for its main menu.
class IDashboardService
{
public:
    virtual ~IDashboardService() = default;
    // Installs the callback; an empty one removes it.
    virtual void SetDashboardCallback(std::function<void()> callback) = 0;
};

// Told of the game's screens. Nothing in the engine implements it.
class IScreenNotifications
{
public:
    virtual ~IScreenNotifications() = default;
    // The options screen was shown.
    virtual void NotifyOptionsShown() {}
};

class IAchievementService;

// One achievement as a platform keeps it. Nothing in the engine implements it.
class IAchievement
{
public:
    virtual ~IAchievement() = default;
    // The service that made the achievement (it takes it back), or empty.
    virtual std::shared_ptr<IAchievementService> GetService() { return nullptr; }
    // The platform's identifier of the achievement.
    virtual std::string GetPlatformIdentifier() { return std::string(); }
    // The platform hides the achievement until it is completed.
    virtual bool IsPlatformHidden() { return false; }
    virtual bool IsCompleted() { return false; }
    // Forgets the player's progress on the platform.
    virtual void ResetPlatformProgress() {}
    // Progress 0 to 1.
    virtual void SetProgress(float /*progress*/) {}
    virtual float GetProgress() { return 0.0f; }
};

// A handle on one platform of the services (the achievements' platform types:
// 0 none, 1 game centre, 2 social network).
class IPlatform
{
public:
    virtual ~IPlatform() = default;
};

// A platform's achievements.
class IAchievementService
{
public:
    virtual ~IAchievementService() = default;
    // The achievement of the identifier; empty when the platform does not know it.
    virtual std::shared_ptr<IAchievement> GetAchievement(const std::string& /*identifier*/) { return nullptr; }
    // Takes back an achievement that GetAchievement gave.
    virtual void ReleaseAchievement(const std::shared_ptr<IAchievement>& /*achievement*/) {}
};

// Told of every completed achievement.
class ICompletionReporter
{
public:
    virtual ~ICompletionReporter() = default;
    virtual void ReportCompleted(const std::string& /*identifier*/) {}
};

// Told of the player's progress through the game's scenes. Every text is
// the name of the scene's hierarchy, a full stop and the object's name
// ("Cellar.Lock").
class IProgressReporter
{
public:
    virtual ~IProgressReporter() = default;
    // A hidden-object game started for the first time.
    virtual void OnHoStarted(const std::string& /*text*/) {}
    // A hidden-object game finished (its finished events fired).
    virtual void OnHoFinished(const std::string& /*text*/) {}
    // A minigame was launched.
    virtual void ReportMinigameStarted(const std::string& /*text*/) {}
    // A minigame finished by a skip.
    virtual void ReportMinigameSkipped(const std::string& /*text*/) {}
    // A minigame finished by the player solving it.
    virtual void ReportMinigameFinished(const std::string& /*text*/) {}
};

class IPlatformServices
{
public:
    virtual ~IPlatformServices() = default;
    // The authenticator for a kind of credentials (the project's "Default
    // Credentials"); empty when the kind is not supported.
    virtual std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t credentialsKind) = 0;
    // The dashboard service; empty when the platform has none.
    virtual std::shared_ptr<IDashboardService> GetDashboardService() { return nullptr; }
    // Resets the player's achievements kept by one of the platform's
    // services (0 the platform's own, 1 its game centre, 2 its social
    // network); false when that service keeps none.
    virtual bool ResetAchievements(int32_t /*service*/) { return false; }
    // The platform of a platform type; empty when there is none.
    virtual std::shared_ptr<IPlatform> GetPlatform(int32_t /*type*/) { return nullptr; }
    // The achievements of a platform; empty when it keeps none.
    virtual std::shared_ptr<IAchievementService> GetAchievementService(const std::shared_ptr<IPlatform>& /*platform*/)
    {
        return nullptr;
    }
    // The reporter of completed achievements; empty when there is none.
    virtual std::shared_ptr<ICompletionReporter> GetCompletionReporter() { return nullptr; }
    // The reporter of the player's progress; empty when there is none.
    virtual std::shared_ptr<IProgressReporter> GetProgressReporter() { return nullptr; }
    // The service told of the game's screens; empty when there is none.
    virtual std::shared_ptr<IScreenNotifications> GetScreenNotifications() { return nullptr; }
    // The game goes to its main menu (the location switch towards the
    // main-menu node). Default: nothing.
    virtual void NotifyMainMenu() {}
    // Escape or the device's Back key (the engine key code) pressed outside a
    // game, before the game's own answer (the quit question in the main
    // menu); true when the platform took the key. Default: never.
    virtual bool HandleBackKey(int32_t /*key*/) { return false; }
};

// The progress reporter of the platform services installed in the current
// engine core; empty without a core, services or reporter.
std::shared_ptr<IProgressReporter> CurrentProgressReporter();
} // namespace Tarvo
