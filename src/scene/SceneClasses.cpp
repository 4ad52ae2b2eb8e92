/*
 * Calls GetStaticTypeInfo on five scene classes purely for its side effect; whatever the calls
 * return is dropped here.
 */
#include "scene/SceneClasses.h"

#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/HierarchyRoot.h"
#include "scene/VisibleObject.h"

namespace Tarvo
{
void RegisterSceneClasses()
{
    CHierarchyObject::GetStaticTypeInfo();
    CVisibleObject::GetStaticTypeInfo();
    CHierarchyRoot::GetStaticTypeInfo();
    CActionLogic::GetStaticTypeInfo();
    CCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
