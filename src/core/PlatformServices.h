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
};
} // namespace Tarvo
