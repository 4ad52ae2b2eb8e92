#include "project/ProjectSettings.h"

#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlatformGroupBinding, 0)

bool CPlatformGroupBinding::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Platform", &CPlatformGroupBinding::m_platform)),
                    kFieldEnumerated);
    type->AddField(CreateClassField("", "Groups", &CPlatformGroupBinding::m_groups));
    return true;
}

CPlatformGroupBinding::~CPlatformGroupBinding() = default;

void CPlatformGroupBinding::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/) {}

TARVO_IMPLEMENT_CLASS(CProject_PortingSettings, 0)

bool CProject_PortingSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CProject_PortingSettings::~CProject_PortingSettings() = default;

void CProject_PortingSettings::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject::Initialize(hierarchy);
}

void CProject_PortingSettings::OnLoad()
{
    ApplyPlatformGroups();
}

void CProject_PortingSettings::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/)
{
    ApplyPlatformGroups();
}

void CProject_PortingSettings::ApplyPlatformGroups() {}

TARVO_IMPLEMENT_CLASS(CProject_TapSettings, 0)

bool CProject_TapSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CProject_TapSettings::~CProject_TapSettings() = default;

void CProject_TapSettings::OnLoad() {}

TARVO_IMPLEMENT_CLASS(CProject_Settings, 0)

bool CProject_Settings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CProject_Settings::~CProject_Settings() = default;

void CProject_Settings::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
}

void CProject_Settings::OnLoad()
{
    CHierarchyObject::OnLoad();
}

void CProject_Settings::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/) {}

std::shared_ptr<CDropDownList> MakeDeviceDropDown()
{
    return nullptr;
}

// ---- The project's settings nodes

std::shared_ptr<CProject_Settings> CProject::GetSettings()
{
    return nullptr;
}

void CProject::RegisterTapSettings(const std::shared_ptr<CProject_TapSettings>& settings)
{
    if (!m_tapSettings.lock())
        m_tapSettings = settings;
}

void RegisterProjectSettingsClasses()
{
    CPlatformGroupBinding::GetStaticTypeInfo();
    CProject_PortingSettings::GetStaticTypeInfo();
    CProject_TapSettings::GetStaticTypeInfo();
    CProject_Settings::GetStaticTypeInfo();
}
} // namespace Tarvo
