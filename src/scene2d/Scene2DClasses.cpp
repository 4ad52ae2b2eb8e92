#include "scene2d/Scene2DClasses.h"

#include "scene2d/BaseScene2D.h"
#include "scene2d/CursorObject.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/ZoomingRectangle.h"

namespace Tarvo
{
void RegisterScene2DClasses()
{
    CHierarchyObject2D::GetStaticTypeInfo();
    CBaseScene2D::GetStaticTypeInfo();
    CCursorObject::GetStaticTypeInfo();
    CZoomingRectangle::GetStaticTypeInfo();
}
} // namespace Tarvo
