#pragma once
// The build system: hands out the description of a shippable build by name.
// A project is built into several builds (one per platform or device family);
// what goes into each is kept in the project's build-settings file, named after
// the start-up project with its 11-character extension ("kelmproject" or
// "kelmbinproj") replaced by "tarvobuilds" ("quorvane.kelmproject" has
// "quorvane.tarvobuilds").
//
// In the running game its one client is the engine core's build simulation
// (the command line's "-build"): it makes a build system (IKelm::CreateBuildSystem
// makes a new one on every call), asks it for the build, and lets the load
// information derive the device's packs, texts and factors from the result
// (ILoadInfo::Apply).
//
// So far the build system knows the file name but reads no build definitions:
// they are reflected build-settings objects in a scene hierarchy, and those
// classes do not exist yet. FindBuild therefore answers empty for every name,
// with an info line in the log, and the core reports the simulation as failed.
#include <memory>
#include <string>

namespace Tarvo
{
struct SBuildDescription;

class IBuildSystem
{
public:
    virtual ~IBuildSystem() = default;
    // The description of the build of that name for the device and language;
    // empty when there is no such build. (A name beginning with "default"
    // stands for a default build made on demand once definitions are read.)
    virtual std::shared_ptr<SBuildDescription> FindBuild(const std::string& build, const std::string& device,
                                                         const std::string& language) = 0;
};

class CBuildSystem final : public IBuildSystem
{
public:
    // Reads "STARTUP_PROJECT" from the engine core's settings. A missing value,
    // or one of 7 characters or fewer, is logged as "STARTUP_PROJECT not set";
    // a value of 8 to 11 characters, which has no name before an 11-character
    // extension, is logged as an error too. Either way the build system stays
    // empty (no file name).
    CBuildSystem();

    std::shared_ptr<SBuildDescription> FindBuild(const std::string& build, const std::string& device,
                                                 const std::string& language) override;

    // The build-settings file name; empty when the start-up project is not set.
    const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};
} // namespace Tarvo
