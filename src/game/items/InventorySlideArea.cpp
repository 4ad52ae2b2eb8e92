/*
 * Polls the pointer once per update for widgets that input passes through and turns the readings
 * into enter, move and leave reports. Each update combines three answers: whether the widget and
 * its ancestors are active, whether the point lies in its region, and whether the pointer was last
 * inside the window. ReportPointer compares the result with the stored state, so a handler runs on
 * the edges and not on each poll. The slide area adds a second path, a global touch listener whose
 * taps and flicks go straight to the inventory; m_listening pairs its registration with its
 * removal.
 */
#include "game/items/InventorySlideArea.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CNoInputButton, 0)
TARVO_IMPLEMENT_CLASS(CInventorySlideArea, 0)

namespace InventorySlideAreaFile
{
// Empty when there is no current kelm, so callers test the result before use.
std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

struct SPointer
{
    vec2 point;
    bool inWindow = false;
};

SPointer ReadPointer()
{
    SPointer pointer;
    if (const std::shared_ptr<IInput> input = Input())
    {
        pointer.point = input->GetPointerPosition();
        // Without a transformer inWindow stays false, and then only the slide area's band can
        // still count as a hit.
        if (const IInputPositionsTransformer* transformer = input->GetPositionsTransformer())
            pointer.inWindow = transformer->WasLastInside();
    }
    return pointer;
}
} // namespace InventorySlideAreaFile

// ---- CNoInputButton

bool CNoInputButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CNoInputButton::CNoInputButton() = default;
CNoInputButton::~CNoInputButton() = default;

bool CNoInputButton::IsActiveInHierarchy() const
{
    if (!IsVisible() || !IsEnabled())
        return false;
    // Every ancestor, not only the widgets: a disabled panel above a plain
    // 2D group still turns the button off.
    for (std::shared_ptr<CHierarchyObject> ancestor = GetParentObject(); ancestor;
         ancestor = ancestor->GetParentObject())
        if (!ancestor->IsVisible() || !ancestor->IsEnabled())
            return false;
    return true;
}

// Returns true on a change only. Polls of false, true, true, false on a fresh widget give nothing,
// MouseEnter, MouseMoveOver, MouseLeave, and return false, true, false, true.
bool CNoInputButton::ReportPointer(bool over, const vec2& point)
{
    if (over == m_pointerOver)
    {
        if (over)
            MouseMoveOver(point);
        return false;
    }
    // Stored before the handlers run, so IsPointerOver already gives the new state inside them.
    m_pointerOver = over;
    if (over)
        MouseEnter(nullptr, point);
    else
        MouseLeave(nullptr, point);
    return true;
}

void CNoInputButton::Update(float timeStep)
{
    CWidget::Update(timeStep);
    const InventorySlideAreaFile::SPointer pointer = InventorySlideAreaFile::ReadPointer();
    bool over = false;
    // An inactive widget skips the test but still reports false below, which is what produces the
    // leave when it is hidden under the pointer.
    if (IsActiveInHierarchy())
        over = TestWithInput([&] { return IsPointInside(pointer.point) && pointer.inWindow; });
    ReportPointer(over, pointer.point);
}

// ---- CInventorySlideArea

bool CInventorySlideArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, "OnMouseEnter");
    AddActionGroupField(type, kEventsPrefix, "OnMouseLeave");
    return true;
}

CInventorySlideArea::CInventorySlideArea() = default;
CInventorySlideArea::~CInventorySlideArea() = default;

// Unlike Update, this asks nothing about the window: a point inside the area's own shape is
// enough.
bool CInventorySlideArea::Covers(const vec2& point)
{
    return IsActiveInHierarchy() && TestWithInput([&] { return InBand(point) || IsPointInside(point); });
}

bool CInventorySlideArea::InBand(const vec2& point)
{
    vec2 local;
    GlobalToLocal(local, point, true);
    // No lower limit: any point below the top edge within the width counts.
    return local.x >= 0.0f && local.x <= GetWidth() && local.y >= 0.0f;
}

void CInventorySlideArea::Update(float timeStep)
{
    // Calls CWidget directly and skips CNoInputButton::Update. That one polls with the narrower
    // test, so a pointer in the band below the window would get a leave and then an enter on every
    // update.
    CWidget::Update(timeStep);
    const InventorySlideAreaFile::SPointer pointer = InventorySlideAreaFile::ReadPointer();
    const bool band = InBand(pointer.point);
    bool over = false;
    if (IsActiveInHierarchy())
        over = TestWithInput([&] { return band || (IsPointInside(pointer.point) && pointer.inWindow); });
    if (ReportPointer(over, pointer.point))
        FireActionsOfProperty(over ? "OnMouseEnter" : "OnMouseLeave");
}

void CInventorySlideArea::EnterLocation()
{
    CNoInputButton::EnterLocation();
    // m_listening keeps a repeated entry from registering twice.
    if (m_listening || IsInEditorHierarchy())
        return;
    const std::shared_ptr<IInput> input = InventorySlideAreaFile::Input();
    if (!input || !input->HasTouch())
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = input->GetWidgetsInputManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    // The flag is set only after registration, so an entry that returned early can be tried again
    // later.
    manager->AddGlobalInputListener(self, {EGestureType::Tap, EGestureType::Flick});
    m_listening = true;
}

void CInventorySlideArea::StopListening()
{
    if (!m_listening)
        return;
    // Cleared before the lookups, so the Destroy that follows a LeaveLocation does nothing here.
    m_listening = false;
    const std::shared_ptr<IInput> input = InventorySlideAreaFile::Input();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (manager && self)
        manager->RemoveGlobalInputListener(self);
}

void CInventorySlideArea::LeaveLocation()
{
    CNoInputButton::LeaveLocation();
    StopListening();
}

void CInventorySlideArea::Destroy()
{
    // Runs before the base's Destroy, while the widget has not yet been torn down.
    StopListening();
    CNoInputButton::Destroy();
}

void CInventorySlideArea::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>&, const vec2& position)
{
    // The listener is global, so taps elsewhere arrive too and are dropped here.
    if (!HitTest(position.x, position.y))
        return;
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->TimedOpen();
}

void CInventorySlideArea::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>&,
                                               const SGestureInfo& gesture)
{
    if (gesture.kind != EGestureType::Flick || !HitTest(gesture.position.x, gesture.position.y))
        return;
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return;
    // Negative y is upward. A flick of (3, -10) opens, (3, 10) closes, and (10, -3) or (5, 5) does
    // nothing because the comparisons are strict.
    const vec2& v = gesture.flick;
    if (v.y < 0.0f && -v.y > std::fabs(v.x))
        inventory->TimedOpen();
    else if (v.y > 0.0f && v.y > std::fabs(v.x))
        inventory->Close();
}

void RegisterInventorySlideAreaClasses()
{
    CNoInputButton::GetStaticTypeInfo();
    CInventorySlideArea::GetStaticTypeInfo();
}
} // namespace Tarvo
