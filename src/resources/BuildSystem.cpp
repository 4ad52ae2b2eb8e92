#include "resources/BuildSystem.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
// The length of the project extensions "kelmproject" and "kelmbinproj".
constexpr size_t kProjectExtensionLength = 11;
// A start-up project value this short counts as not set.
constexpr size_t kShortestProjectValue = 8;
} // namespace

CBuildSystem::CBuildSystem()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    std::string project;
    if (!config || !config->GetString("STARTUP_PROJECT", project) || project.size() < kShortestProjectValue)
    {
        TARVO_LOG_ERROR(1, "%s", "STARTUP_PROJECT not set");
        return;
    }
    if (project.size() <= kProjectExtensionLength)
    {
        TARVO_LOG_ERROR(1, "STARTUP_PROJECT \"%s\" names no project file", project.c_str());
        return;
    }
    m_fileName = project.substr(0, project.size() - kProjectExtensionLength) + "tarvobuilds";
}

std::shared_ptr<SBuildDescription>
CBuildSystem::FindBuild(const std::string& build, const std::string& device, const std::string& language)
{
    TARVO_LOG_INFO(1,
                   "Build \"%s\" (device \"%s\", language \"%s\") not found: build definitions are not read",
                   build.c_str(), device.c_str(), language.c_str());
    return nullptr;
}
} // namespace Tarvo
