#include "audio/MusicManager.h"

#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<CMusicManager>& Instance()
{
    static std::shared_ptr<CMusicManager> instance;
    return instance;
}
} // namespace

IMusicManager::~IMusicManager() = default;

void CMusicManager::CreateInstance()
{
    if (!Instance())
        Instance() = std::make_shared<CMusicManager>();
}

std::shared_ptr<CMusicManager> CMusicManager::GetInstance()
{
    return Instance();
}

void CMusicManager::ReleaseInstance()
{
    if (Instance())
        Instance()->Stop();
    Instance().reset();
}

CMusicManager::CMusicManager() = default;
CMusicManager::~CMusicManager() = default;

void CMusicManager::SetActive(bool active)
{
    // Only a playing song pauses or resumes; songs come with playlists.
    if (!m_playing)
        return;
    m_applicationActive = active;
}

void CMusicManager::Stop()
{
    TARVO_LOG_INFO(1, "Song Stop");
    if (!m_playing)
        return;
    m_playing = false;
}
} // namespace Tarvo
