#pragma once
// Player profiles and their manager.
//
// CProfile is one player's record. So far it carries the player's name and the
// left-handed mode (set by the options dialog; the engine core reads it at
// start-up to mirror the touch layout).
//
// The profile manager is a process-wide singleton of its own class: the engine
// core makes it at start-up (CProfileManager::CreateInstance) and releases it at
// shutdown (CProfileManager::ReleaseInstance); everyone else fetches it with
// CProfileManager::GetInstance (also IKelm::GetProfileManager). So far it keeps
// the current profile, the folder names the project gives it and the display
// choices of the global profile; reading and writing the profile files comes
// with the profiles themselves. Until then LoadProfiles finds no global
// profile, and the display choices are those of a first start: full screen,
// no aspect correction.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class CProfile
{
public:
    CProfile() = default;
    explicit CProfile(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsLeftHandedMode() const { return m_leftHanded; }
    void SetLeftHandedMode(bool leftHanded) { m_leftHanded = leftHanded; }

private:
    std::string m_name;
    bool m_leftHanded = false;
};

class IProfileManager
{
public:
    virtual ~IProfileManager() = default;
    // Makes the profile the current one (empty: no player is selected).
    virtual void SetCurrentProfile(const std::shared_ptr<CProfile>& profile) = 0;
    // The current player's profile; empty when no player is selected.
    virtual std::shared_ptr<CProfile> GetCurrentProfile() = 0;
    // Reads the global profile and the players' profiles; false when there is
    // no global profile (the display choices then keep their defaults).
    virtual bool LoadProfiles() = 0;
    // The global profile's display choices (true and false without one).
    virtual bool IsFullscreen() = 0;
    virtual bool IsAspectCorrection() = 0;
};

class CProfileManager final : public IProfileManager
{
public:
    // Makes a new manager the singleton, replacing (and releasing) any earlier one.
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<IProfileManager> GetInstance();
    // Releases the singleton (holders of a pointer keep their manager).
    static void ReleaseInstance();

    CProfileManager() = default;

    void SetCurrentProfile(const std::shared_ptr<CProfile>& profile) override;
    std::shared_ptr<CProfile> GetCurrentProfile() override;
    // Logs "Loading profiles"; no profile files are read yet, so there is no
    // global profile: false, and the display choices keep their defaults.
    bool LoadProfiles() override;
    bool IsFullscreen() override { return m_fullscreen; }
    bool IsAspectCorrection() override { return m_aspectCorrection; }

    // The folders of the profiles: the game's folder (the project's game name
    // with its edition suffix) under the company's folder.
    void SetGameFolder(const std::string& folder) { m_gameFolder = folder; }
    void SetCompanyFolder(const std::string& folder) { m_companyFolder = folder; }
    const std::string& GetGameFolder() const { return m_gameFolder; }
    const std::string& GetCompanyFolder() const { return m_companyFolder; }

private:
    std::shared_ptr<CProfile> m_current;
    bool m_fullscreen = true;
    bool m_aspectCorrection = false;
    std::string m_gameFolder;
    std::string m_companyFolder;
};
} // namespace Tarvo
