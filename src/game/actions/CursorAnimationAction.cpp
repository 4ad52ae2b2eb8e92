/*
 * Applies a set of changes around a played scenario and takes them back when it ends. DoFireAction
 * makes the changes and connects the scenario's "OnEnd" to ShowCursor, which reverses them; in
 * between, Update moves the widget while m_playing is set. The two halves share m_savedPriorities
 * and m_raised, which run index for index with m_affectedObjects. Cursor, input and filter are
 * looked up anew at each use, and a step whose service is absent is skipped.
 */
#include "game/actions/CursorAnimationAction.h"

#include "core/Kelm.h"
#include "game/services/InventoryService.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlayCursorAnimationAction, 0)

namespace
{
std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

// Gives a plain pointer that owns nothing, and the local hold on the input ends with the call.
// Callers use the result at once and do not keep it.
IActiveWidgetsFilter* Filter()
{
    const std::shared_ptr<IInput> input = Input();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}
} // namespace

bool CPlayCursorAnimationAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlayCursorAnimationAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Cursor Following widget", &C::m_followingWidget));
    type->AddField(CreateClassField("", "Follow the cursor", &C::m_followCursor));
    type->AddField(CreateClassField("", "Block Item Drop", &C::m_blockItemDrop));
    type->AddField(CreateClassField("", "Block screen", &C::m_blockScreen));
    // Kept as one bit of m_objectFlags instead of a bool of its own, so readers must mask with
    // kReverseAnimationFlag.
    type->AddField(CreateClassFlagField("", "Reverse Animation", &C::m_objectFlags, kReverseAnimationFlag));
    type->AddField(CreateClassVectorField("", "Affected Objects", &C::m_affectedObjects));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Playing", &C::m_playing)), kFieldReadOnly);
    // DoFireAction connects to this function by name, so the text here and the text there must
    // stay the same.
    type->AddFunction(CreateFunctionDef("ShowCursor", &C::ShowCursor, 0));
    return true;
}

CPlayCursorAnimationAction::CPlayCursorAnimationAction() = default;
CPlayCursorAnimationAction::~CPlayCursorAnimationAction() = default;

void CPlayCursorAnimationAction::FollowPointer(CWidget& widget) const
{
    // Asked again on each call, so a widget held in place starts to follow on the first call after
    // the item is gone or is being dragged.
    IInventoryService& inventory = GetInventoryService();
    if (inventory.GetPickedItem() && !inventory.IsPickedItemDragged())
        return;
    if (const std::shared_ptr<IInput> input = Input())
        widget.SetGlobalPosition(input->GetPointerPosition());
}

bool CPlayCursorAnimationAction::DoFireAction()
{
    const std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    scenario->ConnectUniqueTriggerTo("OnEnd", std::static_pointer_cast<CHierarchyObject>(GetSelf()), "ShowCursor");
    if (m_objectFlags & kReverseAnimationFlag)
        scenario->PlayBackward();
    else
        scenario->PlayForward();
    m_playing = true;
    if (const std::shared_ptr<CWidget> widget = m_followingWidget.lock())
    {
        // Placed once here even when m_followCursor is off; later moves come from Update and need
        // it on.
        widget->Show();
        FollowPointer(*widget);
    }
    if (m_blockItemDrop)
        GetInventoryService().SetItemDropEnabled(false);
    // The block is entered under a level of its own, which lets ShowCursor lift it by clearing
    // that level without naming the class.
    if (m_blockScreen)
        if (IActiveWidgetsFilter* filter = Filter())
            filter->AddBlockedClass("CWidget", kFilterLevel);
    // resize fills only new entries. With two objects the first firing makes {7, 7} and {false,
    // false}; a second firing with the same two changes nothing here, so saved values survive.
    m_savedPriorities.resize(m_affectedObjects.size(), kDefaultDrawPriority);
    m_raised.resize(m_affectedObjects.size(), false);
    for (size_t i = 0; i < m_affectedObjects.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject2D> object = m_affectedObjects[i].lock();
        if (!object)
            continue;
        // Raised already by an earlier firing: its priority from before stays
        // saved (saving the 12 would leave the object raised for good).
        if (!m_raised[i])
        {
            // An object at priority 5 saves 5 and goes to 12. A second firing skips this block,
            // and ShowCursor sets 5 again.
            m_savedPriorities[i] = object->GetDrawPriority();
            m_raised[i] = true;
        }
        object->SetDrawPriority(kRaisedDrawPriority);
    }
    return true;
}

bool CPlayCursorAnimationAction::DoFakeFireAction()
{
    const std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    // The play event of the direction the firing would play; the scenario
    // keeps the direction it has.
    const bool forward = scenario->IsForwardDirection();
    // With the flag set the comparison gives false, meaning backward. The old direction was read
    // before this line because the call overwrites it.
    scenario->SetForwardDirection((m_objectFlags & kReverseAnimationFlag) == 0);
    scenario->FireEventActions();
    scenario->SetForwardDirection(forward);
    return true;
}

void CPlayCursorAnimationAction::Update(float timeStep)
{
    CActionLogic::Update(timeStep);
    if (!m_playing || !m_followCursor)
        return;
    if (const std::shared_ptr<CWidget> widget = m_followingWidget.lock())
        FollowPointer(*widget);
}

void CPlayCursorAnimationAction::ShowCursor()
{
    m_playing = false;
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->RemoveLayer(kCursorLayer);
    if (const std::shared_ptr<CWidget> widget = m_followingWidget.lock())
        widget->Hide();
    if (m_blockItemDrop)
        GetInventoryService().SetItemDropEnabled(true);
    if (m_blockScreen)
        if (IActiveWidgetsFilter* filter = Filter())
            filter->ClearLevel(kFilterLevel);
    // Only objects this action raised: an object found only now, or a call
    // before any firing (no priority saved), keeps the priority it has.
    for (size_t i = 0; i < m_affectedObjects.size() && i < m_raised.size(); ++i)
    {
        if (!m_raised[i])
            continue;
        // Cleared before the object is looked up, so an entry whose object is gone also counts as
        // not raised, and the next firing that finds the object saves its priority afresh.
        m_raised[i] = false;
        if (const std::shared_ptr<CHierarchyObject2D> object = m_affectedObjects[i].lock())
            object->SetDrawPriority(m_savedPriorities[i]);
    }
}
} // namespace Tarvo
