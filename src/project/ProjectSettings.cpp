/*
 * Exposes the project tree's settings nodes to the editor and passes their values on to the parts
 * that use them. Loading or editing the porting settings, or editing one of their bindings, ends
 * in ApplyPlatformGroups, which matches bindings to devices by name and gives the groups to the
 * porting manager. Tap settings travel the other way: on load the node hands itself to its
 * project, which keeps one live node at a time. The field registration has to run before bindings
 * can be collected, because it fills the static field reference that names their group.
 */
#include "project/ProjectSettings.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "io/ILoadInfo.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "resources/buildsettings/BuildSettings.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
// Platform groups come from the load information when a packaged game has one.
bool HasLoadInfo()
{
    // Without a core the answer is false, the same as for a core that has no load information or
    // has not loaded it yet.
    IKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<ILoadInfo> info = core ? core->GetLoadInfo() : nullptr;
    return info && info->IsLoaded();
}

std::shared_ptr<IPortingManager> GetPortingManager()
{
    IKelm* const core = CKelm::GetCurrent();
    return core ? core->GetPortingManager() : nullptr;
}

// The device descriptions' names, which a binding's "Platform" names.
std::shared_ptr<CDropDownList> ListDeviceNames()
{
    std::shared_ptr<CDropDownList> list;
    MakeSupportedDevicesDropDown(list);
    return list;
}

// The classes that "Platform Groups Map" offers for new members.
std::shared_ptr<CDropDownList> ListBindingClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    // If the list could not be created, null goes back to the caller.
    if (list)
        FillClassDropDownList(list, "CPlatformGroupBinding");
    return list;
}
} // namespace

// ---- CPlatformGroupBinding

TARVO_IMPLEMENT_CLASS(CPlatformGroupBinding, 0)

bool CPlatformGroupBinding::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Read from the inside out: the field is added, flagged as enumerated, then given the function
    // that lists its choices. The chosen text is later compared with the device names in
    // ApplyPlatformGroups.
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Platform", &CPlatformGroupBinding::m_platform)),
                        kFieldEnumerated),
        &ListDeviceNames);
    type->AddField(CreateClassField("", "Groups", &CPlatformGroupBinding::m_groups));
    return true;
}

CPlatformGroupBinding::~CPlatformGroupBinding() = default;

void CPlatformGroupBinding::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/)
{
    const std::shared_ptr<CClassTypeInfo>& settingsType = CProject_PortingSettings::GetStaticTypeInfo();
    // The climb starts at the parent and passes over nodes of other kinds, so a binding may sit
    // several levels below its settings. With no porting settings above, the edit changes only the
    // binding.
    for (std::shared_ptr<IHierarchyObject> current = GetParent(); current; current = current->GetParent())
    {
        if (current->IsKindOf(settingsType))
        {
            if (const auto settings = std::dynamic_pointer_cast<CProject_PortingSettings>(current))
                settings->ApplyPlatformGroups();
            // The nearest settings node ends the search, so settings nested further out are not
            // re-applied.
            return;
        }
    }
}

// ---- CProject_PortingSettings

CStaticFieldRef CProject_PortingSettings::s_groupsField;

TARVO_IMPLEMENT_CLASS(CProject_PortingSettings, 0)

bool CProject_PortingSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The field is kept in a static reference because ApplyPlatformGroups needs it to tell which
    // children belong to this group.
    SetStaticFieldRef(s_groupsField,
                      SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "Platform Groups Map")),
                                                           kFieldDropDown),
                                           &ListBindingClasses));
    return true;
}

CProject_PortingSettings::~CProject_PortingSettings() = default;

void CProject_PortingSettings::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject::Initialize(hierarchy);
    const std::shared_ptr<IPortingManager> porting = GetPortingManager();
    if (!porting)
        return;
    const std::vector<std::shared_ptr<IDeviceTypeInfo>> devices = porting->GetDeviceTypeInfos();
    // Both limits matter: 45 devices fill the 40 slots and the last five are dropped, while 3
    // devices fill slots 0 to 2.
    for (size_t i = 0; i < devices.size() && i < size_t(kDeviceNameCount); ++i)
    {
        // A missing device or name still uses up its slot, which keeps the index equal to the
        // device's position in the manager's list. A null pointer must not reach the string
        // assignment.
        const char* const name = devices[i] ? devices[i]->GetDisplayName() : nullptr;
        m_deviceNames[i] = name ? name : "";
    }
}

const std::string& CProject_PortingSettings::GetDeviceDisplayName(int index) const
{
    // Static, because the function returns a reference that has to outlive the call. Indexes -1
    // and 40 both give this empty string.
    static const std::string kNone;
    return index >= 0 && index < kDeviceNameCount ? m_deviceNames[index] : kNone;
}

void CProject_PortingSettings::OnLoad()
{
    ApplyPlatformGroups();
}

// The edited field is not looked at: any change applies all the bindings again.
void CProject_PortingSettings::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/)
{
    ApplyPlatformGroups();
}

void CProject_PortingSettings::ApplyPlatformGroups()
{
    if (HasLoadInfo())
        return;
    const std::shared_ptr<IPortingManager> porting = GetPortingManager();
    if (!porting)
        return;
    const std::vector<std::shared_ptr<IDeviceTypeInfo>> devices = porting->GetDeviceTypeInfos();
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildren(GetSharedSelf(), s_groupsField.Get());
    // Two bindings for one platform both reach the same device, the later one in group order last.
    // A device that no binding names gets no call, so removing a binding does not by itself reset
    // its groups.
    for (int i = 0; i < members->GetCount(); ++i)
    {
        const auto binding = std::dynamic_pointer_cast<CPlatformGroupBinding>(members->GetObject(i));
        if (!binding)
            continue;
        for (const std::shared_ptr<IDeviceTypeInfo>& device : devices)
        {
            // The name is tested for null before the comparison, which needs a valid C string. The
            // match is exact, including upper and lower case.
            if (device && device->GetName() && binding->GetPlatform() == device->GetName())
            {
                porting->SetDevicePlatformGroups(device, binding->GetGroups());
                break;
            }
        }
    }
}

// ---- CProject_TapSettings

TARVO_IMPLEMENT_CLASS(CProject_TapSettings, 0)

bool CProject_TapSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CProject_TapSettings;
    // Fields that are never set keep the initialisers of the class: for example no tap in the
    // menu, 10 for the miss tap count and 1.0 for the item size.
    type->AddField(CreateClassField("", "Tap In Menu", &C::m_tapInMenu));
    type->AddField(CreateClassField("", "Tap In Game", &C::m_tapInGame));
    type->AddField(CreateClassField("", "Miss Tap In Menu", &C::m_missTapInMenu));
    type->AddField(CreateClassField("", "Miss Tap In Game", &C::m_missTapInGame));
    type->AddField(CreateClassField("", "Miss Tap In HO", &C::m_missTapInHO));
    type->AddField(CreateClassField("", "Enable Touch Effects On Switchers", &C::m_touchEffectsOnSwitchers));
    type->AddField(CreateClassField("", "Miss Tap Count In Game", &C::m_missTapCountInGame));
    type->AddField(CreateClassField("", "Minimal HOItem size in cm", &C::m_minimalHOItemSize));
    return true;
}

CProject_TapSettings::~CProject_TapSettings() = default;

void CProject_TapSettings::OnLoad()
{
    CHierarchyObject::OnLoad();
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const auto self = std::dynamic_pointer_cast<CProject_TapSettings>(GetSharedSelf());
    // Under a project of another kind the cast gives null and the node stays unregistered.
    if (project && self)
        project->RegisterTapSettings(self);
}

// ---- CProject_Settings

TARVO_IMPLEMENT_CLASS(CProject_Settings, 0)

bool CProject_Settings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CProject_Settings::~CProject_Settings() = default;

void CProject_Settings::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // Set after the base call and whatever the loading flag says, so the base's own work cannot
    // undo it.
    SetMarked(true);
}

void CProject_Settings::OnLoad()
{
    CHierarchyObject::OnLoad();
    SetMarked(true);
}

void CProject_Settings::OnPropertyChange(const std::shared_ptr<CClassField>& /*field*/) {}

std::shared_ptr<CDropDownList> MakeDeviceDropDown()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    const std::shared_ptr<IPortingManager> porting = GetPortingManager();
    // Without a porting manager the caller gets an empty list, not null; null means the list
    // itself could not be created.
    if (!list || !porting)
        return list;
    for (const std::shared_ptr<IDeviceTypeInfo>& device : porting->GetDeviceTypeInfos())
    {
        // Skipped devices leave no gap: for devices A, unnamed, B, the entry B is at position 1
        // here but at index 2 in the manager's list.
        if (!device || !device->GetName())
            continue;
        const std::string name = device->GetName();
        list->AddItem(name, name);
    }
    return list;
}

// ---- The project's settings nodes

std::shared_ptr<CProject_Settings> CProject::GetSettings()
{
    const std::shared_ptr<CClassTypeInfo>& type = CProject_Settings::GetStaticTypeInfo();
    std::shared_ptr<IHierarchyObject> found;
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        const std::shared_ptr<IHierarchyObjectCollection> all = hierarchy->FindObjectsOfType(type);
        if (all && all->GetCount() > 0)
            found = all->GetObject(0);
    }
    // This getter can change the tree: when no settings node is found, one is created as a child
    // of the project.
    if (!found)
        found = CreateChild("Settings", "CProject_Settings");
    // A failed creation, or a node of another type, ends as null, so callers have to test the
    // result.
    if (!found || !found->IsKindOf(type))
        return nullptr;
    return std::dynamic_pointer_cast<CProject_Settings>(found);
}

void CProject::RegisterTapSettings(const std::shared_ptr<CProject_TapSettings>& settings)
{
    if (!settings)
        return;
    // Only a weak reference is held. Once the registered node is destroyed the lock fails and the
    // next node can take its place; until then the first one stays, and registering it again does
    // nothing.
    if (const std::shared_ptr<CProject_TapSettings> registered = m_tapSettings.lock())
    {
        if (registered != settings)
            TARVO_LOG_ERROR(1, "TapSettings already registered! Skipping!");
        return;
    }
    m_tapSettings = settings;
}

void RegisterProjectSettingsClasses()
{
    // The returned type information is not used; the calls are made for their effect alone.
    CPlatformGroupBinding::GetStaticTypeInfo();
    CProject_PortingSettings::GetStaticTypeInfo();
    CProject_TapSettings::GetStaticTypeInfo();
    CProject_Settings::GetStaticTypeInfo();
}
} // namespace Tarvo
