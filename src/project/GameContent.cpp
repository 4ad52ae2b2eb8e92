#include "project/GameContent.h"

#include "io/IHierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProject_GameContent, 0)

bool CProject_GameContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type", &CProject_GameContent::m_contentType)),
                    kFieldEnumerated);
    return true;
}

CProject_GameContent::~CProject_GameContent() = default;

const char* CProject_GameContent::GetContentTypeName(int contentType)
{
    switch (contentType)
    {
    case 0: return "Standard";
    case 1: return "CE";
    case 2: return "Extras";
    default: return "UNKNOWN";
    }
}

void CProject_GameContent::CacheMaps() {}

bool CProject_GameContent::LoadGame(bool /*fromSave*/)
{
    return false;
}

std::shared_ptr<IHierarchy> CProject_GameContent::GetLoadedHierarchy(
    const std::shared_ptr<CProject_Hierarchy>& node) const
{
    const auto it = m_maps.find(node.get());
    return it == m_maps.end() ? nullptr : it->second.hierarchy;
}

void CProject_GameContent::UnloadGame() {}

void RegisterGameContentClasses()
{
    CProject_GameContent::GetStaticTypeInfo();
}
} // namespace Tarvo
