#include "resources/ResourceInformationManager.h"

namespace Tarvo
{
std::shared_ptr<IResourceInformationManager> CResourceInformationManager::Create()
{
    return std::make_shared<CResourceInformationManager>();
}

int CResourceInformationManager::GetResourceState(const std::string& name)
{
    return m_resources.count(name) != 0 ? kResourceUsed : kResourceMissing;
}

bool CResourceInformationManager::AddResource(const std::string& name)
{
    if (name.empty())
        return false;
    return m_resources.insert(name).second;
}

void CNewResourceInformationManager::AddProgressListener(
    const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.AddListener(listener);
}

void CNewResourceInformationManager::RemoveProgressListener(
    const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.RemoveListener(listener);
}

void CNewResourceInformationManager::ClearProgressListeners()
{
    m_reporter.ClearListeners();
}
} // namespace Tarvo
