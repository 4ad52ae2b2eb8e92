#include "project/ProfileManager.h"

#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<CProfileManager>& Instance()
{
    static std::shared_ptr<CProfileManager> instance;
    return instance;
}
} // namespace

void CProfileManager::CreateInstance()
{
    Instance() = std::make_shared<CProfileManager>();
}

std::shared_ptr<IProfileManager> CProfileManager::GetInstance()
{
    return Instance();
}

void CProfileManager::ReleaseInstance()
{
    Instance().reset();
}

void CProfileManager::SetCurrentProfile(const std::shared_ptr<CProfile>& profile)
{
    m_current = profile;
}

std::shared_ptr<CProfile> CProfileManager::GetCurrentProfile()
{
    return m_current;
}

bool CProfileManager::LoadProfiles()
{
    TARVO_LOG_INFO(1, "Loading profiles");
    return false;
}
} // namespace Tarvo
