#include "resources/KelmAtlasManager.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "kernel/Log.h"

namespace Tarvo
{
void CKelmAtlasManager::Initialize()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    if (!config)
    {
        TARVO_LOG_ERROR(1, "%s", "No settings: texture atlases are not used");
        return;
    }
    bool useAtlas = false;
    if (!config->GetBool("UseAtlas", useAtlas))
    {
        config->SetBool("UseAtlas", false);
        return;
    }
    if (useAtlas)
        LoadAtlases();
}

void CKelmAtlasManager::LoadAtlases()
{
    m_images.clear();
    TARVO_LOG_INFO(1, "%s",
                   "Texture atlases are switched on, but no atlas description is read: "
                   "images load from their own files");
}

void CKelmAtlasManager::Clear()
{
    m_images.clear();
}

bool CKelmAtlasManager::HasImage(const std::string& name)
{
    return m_images.count(name) != 0;
}

int CKelmAtlasManager::IsWideTexture(const std::string& name)
{
    if (HasImage(name))
        return 1;
    if (HasImage(Util::AddSuffixBeforeExtension(name, "_center")))
        return 3;
    return 0;
}

bool CKelmAtlasManager::AddImage(const std::string& name)
{
    if (name.empty())
        return false;
    return m_images.insert(name).second;
}
} // namespace Tarvo
