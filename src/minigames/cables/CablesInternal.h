/*
 * Gives the board, plugs, links and cords short ways to the engine's services that tolerate null.
 * The service lookups go step by step from the current kelm and yield an empty pointer as soon as
 * a step is missing, so a caller tests one result. The coordinate helpers hand back their input
 * unchanged for an object without a scene.
 */
#pragma once
// What the cables board and its objects share: the engine's input and cursor,
// references by GUID, editor and scene-coordinate tests.
#include "core/Kelm.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "reflection/Reference.h"
#include "scene2d/BaseScene2D.h"

#include <memory>

namespace Tarvo
{
inline IKelm* CablesKelm()
{
    return CKelm::GetCurrent();
}

inline std::shared_ptr<ICursor> CablesCursor()
{
    IKelm* const kelm = CablesKelm();
    return kelm ? kelm->GetCursor() : nullptr;
}

inline std::shared_ptr<IWidgetsInputManager> CablesWidgetsInput()
{
    IKelm* const kelm = CablesKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

// An empty pointer gives an empty reference, so a setter built on this clears its field when
// passed null.
template <class T> inline reference_ptr<T> CableRef(const std::shared_ptr<T>& object)
{
    return object ? reference_ptr<T>(object->GetGUID()) : reference_ptr<T>();
}

inline bool CablesInEditor(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

inline vec2 CablesToScene(const CHierarchyObject2D& object, const vec2& global)
{
    const std::shared_ptr<CBaseScene2D> scene = object.GetParentScene();
    return scene ? scene->ScreenToScene(global) : global;
}

inline vec2 CablesToScreen(const CHierarchyObject2D& object, const vec2& scenePoint)
{
    const std::shared_ptr<CBaseScene2D> scene = object.GetParentScene();
    return scene ? scene->SceneToScreen(scenePoint) : scenePoint;
}
} // namespace Tarvo
