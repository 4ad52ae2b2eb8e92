#pragma once
// Field registration helpers of the scene kinds whose zoom area (SZoomArea)
// is edited through reflected fields: the "Max zoom" drop-down and the
// corner fields that show two coordinates of the area's rectangle as one vec2.
#include "reflection/ClassFieldImpl.h"
#include "scene2d/ZoomArea.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace Tarvo
{
class CDropDownList;

// "Default for scene type", "Manual with factor".
std::shared_ptr<CDropDownList> MaxZoomModeList();

// A vec2 field over (Area.left, Area.top) or (Area.right, Area.bottom) of the
// zoom area that the object's link member points to.
template <class C> class CZoomAreaCornerAccess final : public FieldAccess::IMemberAccess<vec2>
{
    static_assert(std::is_standard_layout_v<rect> && std::is_standard_layout_v<vec2>);
    static_assert(sizeof(vec2) == 2 * sizeof(float));
    static_assert(offsetof(rect, top) == offsetof(rect, left) + sizeof(float));
    static_assert(offsetof(rect, bottom) == offsetof(rect, right) + sizeof(float));

public:
    CZoomAreaCornerAccess(SZoomArea* C::*link, bool bottomRight) : m_link(link), m_bottomRight(bottomRight) {}
    vec2* Value(CRttiClass* object) const override
    {
        SZoomArea* const area = static_cast<C*>(object)->*m_link;
        if (area == nullptr)
            return nullptr;
        return reinterpret_cast<vec2*>(m_bottomRight ? &area->Area.right : &area->Area.left);
    }
    void* Data(CRttiClass* object) const override { return &(static_cast<C*>(object)->*m_link); }

private:
    SZoomArea* C::*m_link;
    bool m_bottomRight;
};

template <class C>
std::shared_ptr<CClassField> CreateZoomAreaCornerField(const std::string& name, SZoomArea* C::*link,
                                                       bool bottomRight)
{
    return std::make_shared<cClassSimpleFieldImpl<vec2>>(
        "", name, std::make_unique<CZoomAreaCornerAccess<C>>(link, bottomRight));
}
} // namespace Tarvo
