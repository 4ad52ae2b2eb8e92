#include "game/logic/ImageButton.h"

#include "core/Gestures.h"
#include "input/GestureEvents.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
constexpr int kLeftButton = 1; // the key code of the left mouse button
} // namespace

TARVO_IMPLEMENT_CLASS(CImageButton, 0)

bool CImageButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Plays mechanics sounds", &CImageButton::m_objectFlags, kPlaysSoundsFlag));
    AddActionGroupField(type, kEventsPrefix, "OnEnter");
    AddActionGroupField(type, kEventsPrefix, "OnLeave");
    return true;
}

CImageButton::CImageButton() = default;
CImageButton::~CImageButton() = default;

std::shared_ptr<CWidget> CImageButton::FindStateChild(const std::string& name) const
{
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (child && child->GetName() == name)
            return child->IsWidget() ? std::static_pointer_cast<CWidget>(child) : nullptr;
    return nullptr;
}

void CImageButton::SetState(const std::string& name)
{
    const std::shared_ptr<CWidget> out = FindStateChild("Out");
    std::shared_ptr<CWidget> over = FindStateChild("Over");
    if (!over)
        over = out;
    std::shared_ptr<CWidget> press = FindStateChild("Press");
    if (!press)
        press = over;
    std::shared_ptr<CWidget> shown;
    if (name == "Out")
        shown = out;
    else if (name == "Over")
        shown = over;
    else if (name == "Press")
        shown = press;
    // All three go first (a child that stands for two states is hidden
    // twice, the second time without effect), then the one of the state shows.
    for (const std::shared_ptr<CWidget>& child : {out, over, press})
        if (child)
            child->Hide();
    if (shown)
        shown->Show();
}

void CImageButton::BeginTouchPress()
{
    SetState("Press");
    if (PlaysSounds())
        PlayGameSound(std::string("Button_Over"));
    FireActionsOfProperty("OnEnter");
    m_inside = true;
}

void CImageButton::EndTouchPress()
{
    if (!m_inside)
        return;
    if (m_pressCountdown == 0)
        SetState("Out");
    FireActionsOfProperty("OnLeave");
    m_inside = false;
}

bool CImageButton::IsTouchPress(const SGestureEventInfo& gesture)
{
    return gesture.device == GestureDeviceTouch && gesture.kind == EGestureType::Press;
}

// ---- Overrides

void CImageButton::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (m_pressCountdown > 0 && --m_pressCountdown == 0 && !m_inside)
        SetState("Out");
}

void CImageButton::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (IsInEditorHierarchy())
    {
        RegisterGameSound("Button_Click");
        RegisterGameSound("Button_Over");
    }
}

void CImageButton::OnLoad()
{
    CWidget::OnLoad();
    SetState("Out");
}

void CImageButton::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    CWidget::AddChild(child);
    if (child && child->IsWidget())
        std::static_pointer_cast<CWidget>(child)->SetNoInput(true);
}

void CImageButton::GestureBegan(const SGestureEventInfo& gesture)
{
    CWidget::GestureBegan(gesture);
    if (!IsTouchPress(gesture))
        return;
    m_pressCountdown = kTouchPressUpdates;
    BeginTouchPress();
}

void CImageButton::GestureEnded(const SGestureEventInfo& gesture)
{
    CWidget::GestureEnded(gesture);
    if (!IsTouchPress(gesture))
        return;
    EndTouchPress();
    Click(ClickLeft, gesture.position);
}

void CImageButton::GestureCancelled(const SGestureEventInfo& gesture)
{
    CWidget::GestureCancelled(gesture);
    if (IsTouchPress(gesture))
        EndTouchPress();
}

void CImageButton::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CWidget::MouseEnter(previous, position);
    SetState("Over");
    m_inside = true;
    if (PlaysSounds())
        PlayGameSound(std::string("Button_Over"));
    FireActionsOfProperty("OnEnter");
}

void CImageButton::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    SetState("Out");
    m_inside = false;
    FireActionsOfProperty("OnLeave");
}

void CImageButton::MouseButtonDown(int key, const vec2& position)
{
    CWidget::MouseButtonDown(key, position);
    if (key == kLeftButton)
        SetState("Press");
}

void CImageButton::MouseButtonUp(int key, const vec2& position)
{
    CWidget::MouseButtonUp(key, position);
    if (key == kLeftButton)
        SetState(m_inside ? "Over" : "Out");
}

void CImageButton::Click(int kind, const vec2& position)
{
    // Touch input clicks the button through the Press gesture instead.
    if (kind == ClickTouch)
        return;
    CWidget::Click(kind, position);
    if (kind == ClickLeft && PlaysSounds())
        PlayGameSound(std::string("Button_Click"));
}

void CImageButton::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Press);
}
} // namespace Tarvo
