/*
 * Binds the editable fields of the project tree's nodes to their members, finds a node's project
 * and dotted name, and builds the strategy guide's scene. The kinds that add no fields get their
 * definitions from one macro, while the others list their fields in RegisterFields. A node reaches
 * its project through the root of its hierarchy, and the guide asks that project for the scene to
 * fill. The guide's OnEnter drives the build and remembers it in m_built.
 * RegisterProjectNodeClasses touches the type info of the node classes, including those
 * implemented elsewhere.
 */
#include "project/ProjectNodes.h"

#include "core/KelmEnums.h"
#include "io/IHierarchy.h"
#include "kernel/Profiler.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "widgets/Widget.h"

#include <vector>

namespace Tarvo
{
namespace
{
// Shared by the macro below and by the strategy guide, which writes out its own RegisterFields.
bool NoFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}
} // namespace

// Also defines the destructor, so a class listed here must declare one and define neither it nor
// RegisterFields anywhere else.
#define TARVO_PROJECT_NODE_WITHOUT_FIELDS(ClassName)                                                         \
    TARVO_IMPLEMENT_CLASS(ClassName, 0)                                                                      \
    bool ClassName::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)                              \
    {                                                                                                        \
        return NoFields(type);                                                                               \
    }                                                                                                        \
    ClassName::~ClassName() = default;

TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_Group)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_HOGame)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_Items)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_MiniGame)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_Diary)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_InGameMenu)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_HUD)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_Templates)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_StartupMap)
TARVO_PROJECT_NODE_WITHOUT_FIELDS(CProject_CutScene)

#undef TARVO_PROJECT_NODE_WITHOUT_FIELDS

// ---- CProject_Hierarchy

TARVO_IMPLEMENT_CLASS(CProject_Hierarchy, 0)

bool CProject_Hierarchy::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CProject_Hierarchy;
    // The calls work from the inside out: the field is added, flagged as a file name, described,
    // then given its filter. Each helper hands the field on to the next.
    SetFieldFileFilter(
        SetFieldDescription(
            ApplyFieldFlags(type->AddField(CreateClassField("", "Filename", &C::m_fileName)), kFieldFileName),
            "Hierarchy filename."),
        "KELM map (*.kelmmap)");
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)), "Unused.");
    SetFieldDescription(type->AddField(CreateClassField("", "Custom ZoomScene", &C::m_customZoomScene)),
                        "Select a ZoomScene object to use as a custom Zoom template.");
    SetFieldDescription(type->AddField(CreateClassField("", "Cheat", &C::m_cheat)),
                        "Provide an optional Cheat to forcefully switch to this location during the game.");
    SetFieldDescription(type->AddField(CreateClassField("", "Force No Back", &C::m_forceNoBack)),
                        "Select this flag if the player can switch back to this location using the BackSwitcher.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Main Menu", &C::m_mainMenu)),
                        "Select this flag if this location should be identified as the Main Menu. Only one Main "
                        "Menu location in the project is currently supported.");
    SetFieldDescription(type->AddField(CreateClassField("", "No Res Group", &C::m_noResGroup)),
                        "Select this flag to skip resurce generation for this location. This is recommended for "
                        "copies of locations, e.g. HO Scenes or Minigames in Extras.");
    return true;
}

CProject_Hierarchy::~CProject_Hierarchy() = default;

void CProject_Hierarchy::OnEnter(const std::shared_ptr<CProject_GameContent>& /*content*/) {}

std::shared_ptr<IHierarchyProject> CProject_Hierarchy::GetProject() const
{
    return GetProjectRoot();
}

std::shared_ptr<CProject> CProject_Hierarchy::GetProjectRoot() const
{
    // A node outside a hierarchy, or in one without a root, has no project; both cases end in the
    // null root tested below.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    // The name test is stricter than the cast: a root of a class derived from CProject is turned
    // down here, while FindProjectAbove would accept it.
    if (!root || root->GetClassName() != "CProject")
        return nullptr;
    return std::dynamic_pointer_cast<CProject>(root);
}

std::string CProject_Hierarchy::GetFullName() const
{
    // Collected from the node upwards, so the list is in reverse order until it is joined.
    std::vector<std::string> names{GetName()};
    // The project's own name is left out. With no project above, the walk runs to the topmost
    // ancestor and includes its name.
    for (std::shared_ptr<CHierarchyObject> parent = GetParentObject();
         parent && !std::dynamic_pointer_cast<CProject>(parent); parent = parent->GetParentObject())
        names.push_back(parent->GetName());
    std::string full;
    // Joined from the top down: a node "Kitchen" in a group "Chapter1" under the project is stored
    // as Kitchen, Chapter1 and gives "Chapter1.Kitchen". The dot is added only once some text
    // exists, so an empty topmost name leaves no leading dot.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        full += (full.empty() ? "" : ".") + *it;
    return full;
}

// ---- The kinds with fields of their own

TARVO_IMPLEMENT_CLASS(CProject_Location, 0)

bool CProject_Location::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Zoom Root", &CProject_Location::m_zoomRoot)),
                        "Select a node to attach zooms to.");
    // This switch has no bool of its own: it is one bit of the object flags, the same bit that
    // IsInGameMenuAllowed tests.
    SetFieldDescription(SetFieldGroup(type->AddField(CreateClassFlagField("", "Disable InGameMenu",
                                                                          &CProject_Location::m_objectFlags,
                                                                          kDisableInGameMenuFlag)),
                                      "Customize"),
                        "Select this flag to disable opening In Game Menu in this location.");
    return true;
}

CProject_Location::~CProject_Location() = default;

TARVO_IMPLEMENT_CLASS(CProject_Zoom, 0)

bool CProject_Zoom::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Use Own Res Group", &CProject_Zoom::m_useOwnResGroup));
    return true;
}

CProject_Zoom::~CProject_Zoom() = default;

TARVO_IMPLEMENT_CLASS(CProject_Dialogs, 0)

bool CProject_Dialogs::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The member is a plain int; the enumerated flag and the list provider supply the named
    // choices for it.
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type", &CProject_Dialogs::m_contentType)),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::GameContent>);
    return true;
}

CProject_Dialogs::~CProject_Dialogs() = default;

std::shared_ptr<CProject> FindProjectAbove(const CHierarchyObject& object)
{
    // The search starts at the parent, so an object that is itself a project does not find itself.
    for (std::shared_ptr<CHierarchyObject> parent = object.GetParentObject(); parent;
         parent = parent->GetParentObject())
        if (auto project = std::dynamic_pointer_cast<CProject>(parent))
            return project;
    return nullptr;
}

// ---- CProject_StrategyGuide

TARVO_IMPLEMENT_CLASS(CProject_StrategyGuide, 0)

bool CProject_StrategyGuide::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    return NoFields(type);
}

CProject_StrategyGuide::~CProject_StrategyGuide() = default;

void CProject_StrategyGuide::OnEnter(const std::shared_ptr<CProject_GameContent>& /*content*/)
{
    if (m_built)
        return;
    const std::shared_ptr<CProject> project = GetProjectRoot();
    const auto self = std::dynamic_pointer_cast<CProject_Hierarchy>(GetSelf());
    // The project looks the scene up by node, so both the project and the node's own shared
    // pointer are needed.
    const std::shared_ptr<IHierarchy> scene = project && self ? project->GetHierarchy(self) : nullptr;
    if (!scene)
        return;
    // The groups must be in the scene before AddZooms is called on its zoom scene.
    LoadStrategyGuide(scene);
    if (const std::shared_ptr<CClassTypeInfo> sceneType = FindType("CZoomScene"))
    {
        // Only the first zoom scene found is used. Without one the step is skipped and the guide
        // still counts as built.
        const std::shared_ptr<IHierarchyObjectCollection> found = scene->FindObjectsOfType(sceneType);
        if (found && found->GetCount() > 0)
            if (const auto zoomScene = std::dynamic_pointer_cast<IZoomScene>(found->GetObject(0)))
                zoomScene->AddZooms();
    }
    m_built = true;
}

// Does not look at m_built: each call creates the groups anew, so the guard against building twice
// lies in OnEnter.
void CProject_StrategyGuide::LoadStrategyGuide(const std::shared_ptr<IHierarchy>& scene)
{
    if (!scene)
        return;
    Profiler::Scope build("LoadStrategyGuide");
    // Looked up by name and may be empty; the search below then finds no pop-up and nothing is
    // hidden.
    const std::shared_ptr<CClassTypeInfo> popUpType = FindType("CPopUpContent");
    const std::shared_ptr<CClassTypeInfo> zoomNodeType = CProject_Zoom::GetStaticTypeInfo();
    // With children zoom, zoom, folder, zoom, only the first two are built. A zoom node without a
    // file name is passed over and does not end the loop.
    for (int i = 0; i < GetChildCount(); ++i)
    {
        // Declared outside the block because the profiler scope ends with it, while both values
        // are used afterwards.
        std::shared_ptr<IHierarchyObject> group;
        std::string name;
        {
            Profiler::Scope add("Add zoom group");
            const auto child = std::dynamic_pointer_cast<CProject_Hierarchy>(GetChildObject(i));
            // The guide's pages end at the first child that is not a zoom node.
            if (!child || !child->IsKindOf(zoomNodeType))
                return;
            name = child->GetFileName();
            if (name.empty())
                continue;
            group = scene->CreateObject(name, "CZoomGroup", nullptr);
        }
        const auto zoomGroup = std::dynamic_pointer_cast<IZoomGroup>(group);
        if (!zoomGroup)
            continue;
        // The file is loaded under the group before the pop-up search, which walks the children
        // this brings in.
        scene->Load(name, group);
        std::shared_ptr<IHierarchyObject> at;
        {
            Profiler::Scope find("FindPopUp");
            zoomGroup->SetZoomFileName(name);
            // Follows first children only. For group, panel, pop-up it steps to the panel, then
            // stops at the pop-up; a pop-up that is a second child is not found, and the walk ends
            // empty.
            at = group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
            while (at && !(popUpType && at->IsKindOf(popUpType)))
                at = at->GetChildCount() > 0 ? at->GetChild(0) : nullptr;
        }
        Profiler::Scope hide("Hide popUp");
        // An empty search result makes the cast empty too, so a group without a pop-up is left as
        // it is.
        if (const auto popUp = std::dynamic_pointer_cast<CWidget>(at))
            popUp->SetVisible(false);
    }
}

// The calls are made for their effect and the returned type infos are dropped. A new node class
// needs its own line here.
void RegisterProjectNodeClasses()
{
    CProject_Group::GetStaticTypeInfo();
    CProject_Hierarchy::GetStaticTypeInfo();
    CProject_HOGame::GetStaticTypeInfo();
    CProject_Location::GetStaticTypeInfo();
    CProject_Items::GetStaticTypeInfo();
    CProject_MiniGame::GetStaticTypeInfo();
    CProject_Diary::GetStaticTypeInfo();
    CProject_Zoom::GetStaticTypeInfo();
    CProject_InGameMenu::GetStaticTypeInfo();
    CProject_HUD::GetStaticTypeInfo();
    CProject_Dialogs::GetStaticTypeInfo();
    CProject_Templates::GetStaticTypeInfo();
    CProject_StartupMap::GetStaticTypeInfo();
    CProject_CutScene::GetStaticTypeInfo();
    CProject_CustomMap::GetStaticTypeInfo();
    CProject_Dashboard::GetStaticTypeInfo();
    CProject_StrategyGuide::GetStaticTypeInfo();
}
} // namespace Tarvo
