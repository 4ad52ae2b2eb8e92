/*
 * Decides whether grouping objects let the objects below them show. Four of the filters work out
 * the answer on demand in IsVisible, in a common order: the base class's answer, then true when
 * there is no project, then the filter's own condition. CGameContentFilter instead stores its
 * answer through SetVisible when a location is entered. The cheat filter also registers a monitor
 * with the profile manager, whose callback makes the subtree update its visibility. RegisterFields
 * ties the settings behind each condition to named fields.
 */
#include "game/logic/ContentFilters.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/Json.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "values/ValueText.h"

#include <vector>

namespace Tarvo
{
namespace
{
std::shared_ptr<CProject> ContentFiltersProjectOf(const CHierarchyObject& object)
{
    // Null both when the object has no project and when its project is not a CProject, so the
    // caller must test the result.
    return std::dynamic_pointer_cast<CProject>(object.GetProject());
}

// A game.json value as a truth value: "1" or "true" in any case; a missing
// value (or no settings file reader) counts as false.
bool GameJsonValue(const std::string& name)
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IJSONManager> json = core ? core->GetJSONManager() : nullptr;
    return json && StringToBool(json->GetString(name));
}

std::shared_ptr<IProfileManager> ContentFiltersProfiles()
{
    // The core's manager is preferred; without a core, or when the core has none, the shared
    // instance serves instead. Registering and removing a monitor both look the manager up here.
    CKelm* const core = CKelm::GetCurrent(); // none before the core starts (class prototypes)
    std::shared_ptr<IProfileManager> manager = core ? core->GetProfileManager() : nullptr;
    return manager ? manager : CProfileManager::GetInstance();
}
} // namespace

// ---- CExternalLinksFilter

TARVO_IMPLEMENT_CLASS(CExternalLinksFilter, 0)

bool CExternalLinksFilter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Show children if external links allowed",
                                    &CExternalLinksFilter::m_showIfAllowed));
    return true;
}

CExternalLinksFilter::CExternalLinksFilter() = default;
CExternalLinksFilter::~CExternalLinksFilter() = default;

bool CExternalLinksFilter::IsVisible() const
{
    if (!CHierarchyObject2D::IsVisible())
        return false;
    if (!GetProject())
        return true;
    // Comparing the two truth values lets the flag choose the direction. With the setting at "1"
    // and m_showIfAllowed clear, true == false hides the children; with the setting missing and
    // the flag clear, false == false shows them.
    return GameJsonValue("allow_external_links") == m_showIfAllowed;
}

// ---- CVarFilter

TARVO_IMPLEMENT_CLASS(CVarFilter, 0)

bool CVarFilter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Var name", &CVarFilter::m_varName)),
                        "Provide a name for the var in game.json to be checked.");
    SetFieldDescription(type->AddField(CreateClassField("", "Show children if var is true", &CVarFilter::m_showIfTrue)),
                        "When selected, contents are filtered out if the var is false or does not exist.");
    return true;
}

CVarFilter::CVarFilter() = default;
CVarFilter::~CVarFilter() = default;

bool CVarFilter::IsVisible() const
{
    if (!CHierarchyObject2D::IsVisible())
        return false;
    if (!GetProject())
        return true;
    // A name that game.json lacks reads as false, so the children then show only if m_showIfTrue
    // is clear.
    return GameJsonValue(m_varName) == m_showIfTrue;
}

// ---- CDebugFilter

TARVO_IMPLEMENT_CLASS(CDebugFilter, 0)

bool CDebugFilter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "Show children if debug is enabled", &CDebugFilter::m_showIfDebug)),
        "When selected, contents are filtered out if the game is built in Debug or RD mode.");
    return true;
}

CDebugFilter::CDebugFilter() = default;
CDebugFilter::~CDebugFilter() = default;

bool CDebugFilter::IsVisible() const
{
    if (!CHierarchyObject2D::IsVisible())
        return false;
    // Tested before the field, so a filter without a project answers true even with m_showIfDebug
    // clear.
    if (!GetProject())
        return true;
    // Not the developer switch: the field alone decides.
    return m_showIfDebug;
}

// ---- CCheatProfileFilter

void CCheatProfileFilter::ProfileMonitor::OnCurrentProfileChanged(const std::shared_ptr<IProfile>& /*profile*/)
{
    // The new profile is not needed here: updating the subtree makes IsVisible ask again which
    // profile is active.
    m_filter->RefreshVisibilityBelow();
}

TARVO_IMPLEMENT_CLASS(CCheatProfileFilter, 0)

bool CCheatProfileFilter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Only Cheat Profile", &CCheatProfileFilter::m_onlyCheatProfile));
    return true;
}

CCheatProfileFilter::CCheatProfileFilter() = default;

CCheatProfileFilter::~CCheatProfileFilter()
{
    // Harmless after Destroy, which has already cleared m_monitor; it covers a filter that goes
    // away without Destroy having been called.
    RemoveProfileMonitor();
}

bool CCheatProfileFilter::IsVisible() const
{
    if (!CVisibleObject::IsVisible())
        return false;
    if (!GetProject())
        return true;
    // The two modes exclude each other: with the flag set, the project's cheat switch is not
    // consulted, and with it clear the current profile plays no part.
    if (m_onlyCheatProfile)
        return IsCheatProfileActive();
    const std::shared_ptr<CProject> project = ContentFiltersProjectOf(*this);
    return project && project->AreCheatsEnabled();
}

void CCheatProfileFilter::OnCreate(bool loading)
{
    CVisibleObject::OnCreate(loading);
    // While loading, registration is left to OnLoad, so a loaded filter is not registered twice.
    if (!loading)
        RegisterProfileMonitor();
}

void CCheatProfileFilter::OnLoad()
{
    CVisibleObject::OnLoad();
    RegisterProfileMonitor();
}

void CCheatProfileFilter::Destroy()
{
    CVisibleObject::Destroy();
    RemoveProfileMonitor();
}

void CCheatProfileFilter::RegisterProfileMonitor()
{
    // Keeps at most one monitor per filter. Without this, overwriting m_monitor would lose the
    // pointer needed to take the earlier monitor out of the manager.
    RemoveProfileMonitor();
    m_monitor = std::make_shared<ProfileMonitor>(this);
    if (const std::shared_ptr<IProfileManager> profiles = ContentFiltersProfiles())
        profiles->AddProfileMonitor(m_monitor);
}

void CCheatProfileFilter::RemoveProfileMonitor()
{
    if (!m_monitor)
        return;
    if (const std::shared_ptr<IProfileManager> profiles = ContentFiltersProfiles())
        profiles->RemoveProfileMonitor(m_monitor);
    // Cleared even if no manager was found, so HasProfileMonitor answers false afterwards and a
    // second call returns at once.
    m_monitor.reset();
}

void CCheatProfileFilter::RefreshVisibilityBelow()
{
    // Every visible object of the subtree (this one first), not only the
    // direct children: the drawables of deeper objects follow the answer too.
    std::vector<std::shared_ptr<CVisibleObject>> below;
    // The list holds shared pointers, so the collected objects stay alive through the loop even if
    // an update changes the hierarchy.
    CollectVisibleSubtree(below);
    for (const std::shared_ptr<CVisibleObject>& object : below)
        object->UpdateVisibility();
}

// ---- CGameContentFilter

TARVO_IMPLEMENT_CLASS(CGameContentFilter, 0)

bool CGameContentFilter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Read from the inside out: each helper passes on the field it was given, so the flag, option,
    // list provider and description all apply to "Content Type".
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type",
                                                                              &CGameContentFilter::m_contentType)),
                                              kFieldEnumerated),
                              0),
            &EnumListProvider<EEnumList::GameContent>),
        "Select Game Content Type in which the contents should be visible. See also the description of Invert "
        "function property.");
    SetFieldDescription(type->AddField(CreateClassField("", "Invert function", &CGameContentFilter::m_invert)),
                        "If selected, the children will be hidden in selected Game Content, and visible in others.");
    return true;
}

CGameContentFilter::CGameContentFilter() = default;
CGameContentFilter::~CGameContentFilter() = default;

void CGameContentFilter::EnterLocation()
{
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    const bool match = project && project->GetCurrentContentType() == m_contentType;
    // Inequality of two truth values acts as an exclusive or. A match with m_invert clear gives
    // true != false, shown; a match with it set gives true != true, hidden; no project with it set
    // gives false != true, shown. The answer is stored, and nothing in this class works it out
    // again before the next entry.
    SetVisible(match != m_invert);
}

// The calls are made for their effect alone and the returned type information is dropped. A filter
// class added here needs its own line.
void RegisterContentFilterClasses()
{
    CExternalLinksFilter::GetStaticTypeInfo();
    CVarFilter::GetStaticTypeInfo();
    CDebugFilter::GetStaticTypeInfo();
    CCheatProfileFilter::GetStaticTypeInfo();
    CGameContentFilter::GetStaticTypeInfo();
}
} // namespace Tarvo
