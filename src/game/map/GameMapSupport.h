/*
 * Gives the map's sources their common inline helpers. Several start from the current CKelm and
 * walk on through the service it hands out; a missing link yields an empty pointer or a fallback,
 * so callers test the result and not the steps. The hint flag is the one piece of mutable state
 * here, and as an inline variable it is a single object across the sources that include this
 * header. It is a plain bool without a lock, so its scopes and readers belong on one thread.
 */
#pragma once
// What the game map's objects share in their sources: the map-hint flag and
// its scope, the drop-down lists of their fields, and small look-ups.
#include "game/map/GameMap.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "game/map/ProgressControllers.h"
#include "game/services/HUDService.h"
#include "game/services/HintService.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/HierarchySwitcher.h"
#include "project/Profile.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TypeInfo.h"
#include "scene/HierarchyRoot.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <deque>

namespace Tarvo::MapSupport
{
inline constexpr int32_t kExpertDifficulty = 3;

// The process-wide map-hint flag; false while a spot searches its scene.
inline bool g_mapHintEnabled = true;

// Clears the map-hint flag for its life and sets it again on every way out.
class CMapHintProbeScope
{
public:
    // Scopes must not be nested: the destructor stores true and does not restore an earlier value,
    // so the end of an inner scope would turn the flag on while the outer one still runs.
    CMapHintProbeScope() { g_mapHintEnabled = false; }
    ~CMapHintProbeScope() { g_mapHintEnabled = true; }
    // A copy would have a destructor of its own and raise the flag while the first scope still
    // lives.
    CMapHintProbeScope(const CMapHintProbeScope&) = delete;
    CMapHintProbeScope& operator=(const CMapHintProbeScope&) = delete;
};

inline std::shared_ptr<CDropDownList> NewIntList()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
}

inline std::shared_ptr<CDropDownList> ListClickActions()
{
    std::shared_ptr<CDropDownList> list = NewIntList();
    if (list)
    {
        // The position in the array is the stored value, so 2 is "Switch". Inserting a name in the
        // middle shifts the values after it, and the loop bound must follow the array's length.
        const char* const names[] = {"Nothing", "Event", "Switch", "Switch Target"};
        for (int value = 0; value < 4; ++value)
            list->AddItem(value, names[value]);
    }
    return list;
}

inline std::shared_ptr<CDropDownList> ListTravelMethods()
{
    std::shared_ptr<CDropDownList> list = NewIntList();
    if (list)
    {
        const char* const names[] = {"Nothing", "Fast Travel", "Teleport"};
        for (int value = 0; value < 3; ++value)
            list->AddItem(value, names[value]);
    }
    return list;
}

// Every object of the class in the subtree, the object first, pre-order.
template <class T> void CollectInTree(const std::shared_ptr<CHierarchyObject>& at, std::vector<std::shared_ptr<T>>& out)
{
    if (!at)
        return;
    // A match does not end the descent. For A(B, C(D)) with A and D of the class, out gains A and
    // then D, behind whatever it held before.
    if (auto match = std::dynamic_pointer_cast<T>(at))
        out.push_back(std::move(match));
    for (const std::shared_ptr<CHierarchyObject>& child : at->GetChildren())
        CollectInTree(child, out);
}

inline bool IsEditorScene(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The loaded scene of a project node, asked of the project the object's scene
// belongs to.
inline std::shared_ptr<IHierarchy> SceneOfNode(const CHierarchyObject& object,
                                               const std::shared_ptr<CProject_Location>& node)
{
    if (!node)
        return nullptr;
    const std::shared_ptr<IHierarchyProject> project = object.GetProject();
    return project ? project->GetNodeHierarchy(node) : nullptr;
}

// Writes size on each path: a 64 by 32 image gives (64, 32), while a missing core, renderer or
// image, or an empty name, gives 20 by 20.
inline void MarkerSize(const std::string& texture, vec2& size)
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    const std::shared_ptr<IGfxImage> image = renderer && !texture.empty() ? renderer->FindImage(texture) : nullptr;
    size = image ? vec2(float(image->GetWidth()), float(image->GetHeight())) : vec2(20.0f, 20.0f);
}

inline std::shared_ptr<IGfxRenderer> CurrentRenderer()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

inline std::shared_ptr<IWidgetsInputManager> MapWidgetsInput()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

// The 0 returned without a profile is only a filler, so test known before using the number.
inline int32_t CurrentDifficulty(bool& known)
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    known = profile != nullptr;
    return profile ? profile->GetDifficulty() : 0;
}
} // namespace Tarvo::MapSupport
