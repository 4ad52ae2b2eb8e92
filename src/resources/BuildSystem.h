#pragma once
// The build system: finds the project's build settings (resources/buildsettings),
// loads them or creates a minimal file, hands out builds by name (making a
// default build on demand) and saves the file back.
//
// The file is named after the start-up project ("STARTUP_PROJECT"): its
// 11-character extension ("kelmproject" or "kelmbinproj") is replaced by
// "tarvobuilds", so "quorvane.kelmproject" has "quorvane.tarvobuilds". A file
// that does not exist yet is created at once in the search folder that holds
// the project, with the root "BuildSystemConfiguration" and its two children
// "ResourcesSetsDefinitons" and "BuildsDefinitons" (spelled so).
//
// In the running game its one client is the build simulation ("-build NAME"):
// the core makes a fresh build system (IKelm::CreateBuildSystem), looks the
// build up and lets the load information derive the device's packages, texts
// and factors from it. The instance lives only for that; its destruction
// finalizes the settings hierarchy. Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class IHierarchy;
class IHierarchyObject;
class CBuildSettings_Build;

class IBuildSystem
{
public:
    virtual ~IBuildSystem() = default;
    // The build-settings hierarchy; empty when the start-up project is not set.
    virtual std::shared_ptr<IHierarchy> GetBuildSettings() = 0;
    // Saves the hierarchy under the file name; nothing without one.
    virtual void SaveBuildSettings() = 0;
    // The build of that name under "BuildsDefinitons". A missing name that
    // begins with "default" gets a default build: platform Mac OS X for
    // "default_mac", Windows otherwise, with a group of the same name holding
    // one resources set "all" with that platform's defaults (not saved).
    // Empty for any other missing name, or without definitions.
    virtual std::shared_ptr<CBuildSettings_Build> FindBuild(const std::string& name) = 0;
};

class CBuildSystem final : public IBuildSystem
{
public:
    // Reads "STARTUP_PROJECT": missing or of 7 characters or fewer is logged as
    // "STARTUP_PROJECT not set"; a value without a name before an 11-character
    // extension, or one that names a place outside the data folders, is logged
    // as an error too. Either way the build system stays empty.
    CBuildSystem();
    ~CBuildSystem() override;
    CBuildSystem(const CBuildSystem&) = delete;
    CBuildSystem& operator=(const CBuildSystem&) = delete;

    std::shared_ptr<IHierarchy> GetBuildSettings() override { return m_hierarchy; }
    void SaveBuildSettings() override;
    std::shared_ptr<CBuildSettings_Build> FindBuild(const std::string& name) override;

    // The build-settings file name; empty when the start-up project is not set.
    const std::string& GetFileName() const { return m_fileName; }

private:
    std::shared_ptr<CBuildSettings_Build> CreateDefaultBuild(const std::string& name);

    std::shared_ptr<IHierarchy> m_hierarchy;
    std::weak_ptr<IHierarchyObject> m_resourcesSetsDefinitions;
    std::weak_ptr<IHierarchyObject> m_buildDefinitions;
    std::string m_fileName;
};
} // namespace Tarvo
