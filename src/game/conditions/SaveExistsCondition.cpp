/*
 * Decides whether the current profile's save for one content type can be used. CheckCondition goes
 * from profile manager to profile, save name and file system, and gives false at the first of them
 * that is missing. Only then does IsIntactSave test the main save and, if that fails, the backup.
 */
#include "game/conditions/SaveExistsCondition.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSaveExistsCondition, 0)

namespace
{
// The save package of the name (without extension) in the folder opens and
// passes its check; an empty name names no save and opens nothing.
bool IsIntactSave(IFileSystem& fileSystem, const std::string& folder, const std::string& name)
{
    if (name.empty())
        return false;
    bool opened = false;
    const bool intact = fileSystem.CheckPackage(folder + name, opened);
    return opened && intact;
}
} // namespace

bool CSaveExistsCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type",
                                                                      &CSaveExistsCondition::m_contentType)),
                                      kFieldEnumerated),
                      0);
    return true;
}

CSaveExistsCondition::CSaveExistsCondition() = default;
CSaveExistsCondition::~CSaveExistsCondition() = default;

bool CSaveExistsCondition::CheckCondition()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    if (!profile)
        return false;
    const std::string save = profile->GetSaveFileName(m_contentType);
    // An empty main name ends the check here, before the backup's name is asked for.
    if (save.empty())
        return false;
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = core ? core->GetFileSystem() : nullptr;
    if (!fileSystem)
        return false;
    // The manager cannot be null here, since a profile came from it. IsIntactSave joins folder and
    // name without a separator, so the folder must bring its own.
    const std::string folder = manager->GetProfilesPath();
    // When the main save passes, the backup is neither looked up nor opened.
    return IsIntactSave(*fileSystem, folder, save) ||
           IsIntactSave(*fileSystem, folder, profile->GetBackupSaveFileName(m_contentType));
}
} // namespace Tarvo
