/*
 * Registers the project's editable fields, callable functions and triggers with the reflection
 * system, and handles the start and end of the project object's life. Initialize publishes the
 * object as the process-wide instance, reads whether saves are on, and ties the project to its
 * hierarchy and, for a running game, to the profile manager. Destroy takes it off global input
 * before the base tears down. The remaining methods answer small queries and collect objects for
 * later destruction; the instance pointer and the destroy queue each have their own mutex.
 */
#include "project/Project.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "project/ProfileManager.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Function.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "widgets/WidgetsInputManager.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The dialog classes the editor offers for the in-game menu.
std::shared_ptr<CDropDownList> InGameMenuClassChoices()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    if (!list)
        return list;
    // The first argument has the form the field stores: m_inGameMenuClassName starts as
    // "CInGameMenuDialog", so a new entry needs the full class name there.
    list->AddItem(std::string("CInGameMenuDialog"), "InGameMenuDialog");
    list->AddItem(std::string("COptionsDialog"), "OptionsDialog");
    return list;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CProject, 0)

bool CProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CProject;
    SetFieldDescription(type->AddField(CreateClassField("", "StartUp Hierarchy", &C::m_startUp)),
                        "Select a hierarchy to load as the first one when the game is launched.");
    SetFieldDescription(type->AddField(CreateClassField("", "Common ZoomScene", &C::m_commonZoomScene)),
                        "Default zoom scene to be used if a custom one is not set for a location.");
    type->AddField(CreateClassField("", "Survey", &C::m_survey));
    type->AddField(CreateClassField("", "Widescreen Project", &C::m_widescreenProject));
    // The calls nest from the inside out: the field is added, then flagged as enumerated, then
    // given the provider of its choices.
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Native Resolution", &C::m_nativeResolution)),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::DesktopResolution>);
    type->AddField(CreateClassField("", "Game name", &C::m_gameName));
    type->AddField(CreateClassField("", "Company name", &C::m_companyName));
    type->AddField(CreateClassField("", "Version", &C::m_version));
    type->AddField(CreateClassField("", "Override Scene Deformation", &C::m_overrideSceneDeformation));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Credentials", &C::m_defaultCredentials)),
                    kFieldEnumerated);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "In Game Menu Class Name", &C::m_inGameMenuClassName)),
                        kFieldEnumerated),
        &InGameMenuClassChoices);

    // Functions are registered under strings, and triggers are connected by them: the fade-out's
    // end arms "SwitchMap" for "DoSwitchMap". Renaming a method leaves its string as it is;
    // changing a string means changing its users too.
    type->AddFunction(CreateFunctionDef("QueryRenderToBitmap", &C::QueryRenderToBitmap, 0));
    type->AddFunction(CreateFunctionDef("DoSwitchMap", &C::DoSwitchMap, 0));
    type->AddFunction(CreateFunctionDef("NotifyOnFadeOutEnd", &C::NotifyOnFadeOutEnd, 0));
    type->AddFunction(CreateFunctionDef("OnInGameMenuDialogHide", &C::OnInGameMenuDialogHide, 0));
    // These triggers all share the signature void(), so another event without arguments needs just
    // its name in this list.
    for (const char* event : {"OnFocusLost", "OnShowInGameMenu", "OnLoadingThreadDone", "OnSavingThreadDone",
                              "OnOpenDialog", "SwitchMap", "OnShowDialog", "OnHideDialog", "UpdateWorkingThread"})
        type->AddTrigger(CreateTriggerDef<void()>(event));
    return true;
}

CProject::CProject() = default;

// Leaving the widgets input manager is Destroy's work and is not repeated here.
CProject::~CProject() = default;

namespace
{
// The live project of the process, set by Initialize. Weak: it expires with
// the project.
std::mutex g_instanceLock;
std::weak_ptr<CProject> g_instance;
} // namespace

std::shared_ptr<CProject> CProject::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    // The caller gets a share in the ownership, so the project stays alive while the result is
    // held. The result is empty before Initialize and once the project is gone, so test it.
    return g_instance.lock();
}

void CProject::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyRoot::Initialize(hierarchy);
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        // This runs for editor hierarchies too, unlike the profile manager's registration below. A
        // later project's Initialize replaces the earlier entry.
        g_instance = std::dynamic_pointer_cast<CProject>(std::const_pointer_cast<CRttiClass>(GetSelf()));
    }
    // Without a kelm, m_savesDisabled keeps its value, false after construction. With a kelm but
    // no config, useSave stays 0 and saves are disabled.
    if (IKelm* const kelm = CKelm::Kelm())
    {
        // Saving is off unless the settings say "USE_SAVE" is not 0.
        int useSave = 0;
        if (const std::shared_ptr<IConfig> config = kelm->GetConfig())
            if (!config->GetInt("USE_SAVE", useSave))
                useSave = 0;
        // A setting of 1 gives false, and so does -1; 0 or a missing key gives true.
        m_savesDisabled = useSave == 0;
    }
    if (hierarchy)
        hierarchy->SetProject(GetSelfProject());
    // The profile manager reads the player's credentials kind from the
    // project of the running game; a project opened for editing or by the
    // content tools is not registered.
    if (hierarchy && !hierarchy->IsEditorHierarchy())
        if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
            profiles->SetProject(std::dynamic_pointer_cast<CProject>(std::const_pointer_cast<CRttiClass>(GetSelf())));
}

std::shared_ptr<CHierarchyObject> CProject::PickObjectAtPoint(const vec2& /*point*/, bool /*all*/, bool& found)
{
    // Written on every call, so a true left over from an earlier pick cannot survive.
    found = false;
    return nullptr;
}

void CProject::Destroy()
{
    // The project stops listening to global input before it goes.
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IInput> input = kelm->GetInput())
            if (const std::shared_ptr<IWidgetsInputManager> manager = input->GetWidgetsInputManager())
            {
                manager->RemoveGlobalInputListener(
                    std::dynamic_pointer_cast<IHierarchyObject>(std::const_pointer_cast<CRttiClass>(GetSelf())));
                // The keyboard holder is cleared whoever it is, without a check that it was this
                // project.
                manager->SetKeyboardHolder(nullptr);
            }
    CHierarchyRoot::Destroy();
}

std::shared_ptr<IHierarchyProject> CProject::GetSelfProject() const
{
    return std::dynamic_pointer_cast<CProject>(std::const_pointer_cast<CRttiClass>(GetSelf()));
}

void CProject::AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object)
        return;
    std::lock_guard<std::mutex> guard(m_destroyLock);
    // The queue holds weak pointers, so waiting here does not keep an object alive. Duplicates are
    // not filtered.
    m_destroyQueue.push_back(object);
}

size_t CProject::GetDestroyQueueSize() const
{
    std::lock_guard<std::mutex> guard(m_destroyLock);
    // Entries whose object has already died still count until the queue is worked off.
    return m_destroyQueue.size();
}

bool CProject::GetScreenSize(float& width, float& height) const
{
    // Both sides must be above 0: the initial 0 x 0 and a 1024 x 0 size return false and leave
    // width and height untouched. The negated form also rejects NaN.
    if (!(m_screenSize.x > 0.0f) || !(m_screenSize.y > 0.0f))
        return false;
    width = m_screenSize.x;
    height = m_screenSize.y;
    return true;
}

std::shared_ptr<CProject_Hierarchy> CProject::GetStartUpNode()
{
    return m_startUp.lock();
}

} // namespace Tarvo
