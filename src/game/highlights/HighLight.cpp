/*
 * Draws a screen-sized mesh with a square spot around a focus point, either a target or a
 * flashlight that follows the pointer, and types a label's text beside it. A run goes from Invoke
 * through DelayedInvoke, the fade-in, the typing and a countdown to BeginHide, the fade-out and
 * DoHideHighlight. UpdateHighlight advances one of these stages per step, chosen by m_waiting,
 * m_fadingIn and m_fadingOut, while m_active spans the whole run. In flashlight mode there is no
 * countdown, and the gesture and mouse handlers mostly store a target and flags that
 * UpdateHighlight turns into movement. DoHideHighlight gives back the parent, the inventory lock
 * and the input listener.
 */
#include "game/highlights/HighLight.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "game/highlights/HighlightSupport.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "gfx/GfxCustomMesh2D.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Voiceover.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "render/RenderTypes.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "values/TextUtils.h"
#include "values/ValueText.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// The point the hint system named for the flashlights, and whether one waits.
struct SHintTarget
{
    vec2 point{0.0f, 0.0f};
    bool pending = false;
};
// One target is shared by all highlights: the first active flashlight to update takes it, and a
// point set before that replaces the one waiting.
SHintTarget& HintTarget()
{
    static SHintTarget target;
    return target;
}

std::shared_ptr<IInput> CurrentInput()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

vec2 PointerPosition()
{
    const std::shared_ptr<IInput> input = CurrentInput();
    return input ? input->GetPointerPosition() : vec2(0.0f, 0.0f);
}

// A game position in the window's client pixels (the input's mapping
// undone); unchanged without a mapping.
vec2 HighlightWindowPoint(const vec2& position)
{
    const std::shared_ptr<IInput> input = CurrentInput();
    const IInputPositionsTransformer* const transformer = input ? input->GetPositionsTransformer() : nullptr;
    // A scale of 0 on either axis counts as no mapping, because it would be divided by. With a
    // scale of 0.5 and an offset of 100, a position of 200 becomes 200 / 0.5 + 100 = 500.
    if (!transformer || transformer->GetScale().x == 0.0f || transformer->GetScale().y == 0.0f)
        return position;
    return vec2(position.x / transformer->GetScale().x + transformer->GetOffset().x,
                position.y / transformer->GetScale().y + transformer->GetOffset().y);
}

// The flashlight stands off a finger by the device's drag offset.
vec2 FlashlightDragOffset()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm != nullptr ? kelm->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2(0.0f, 0.0f);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHighLight, 0)

bool CHighLight::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHighLight;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Offset", &C::m_offset));
    type->AddField(CreateClassField("", "Radius", &C::m_radius));
    type->AddField(CreateClassField("", "Show Speed", &C::m_showSpeed));
    type->AddField(CreateClassField("", "Text enter delay", &C::m_textEnterDelay));
    type->AddField(CreateClassField("", "Show time", &C::m_showTime));
    type->AddField(CreateClassField("", "Max alpha", &C::m_maxAlpha));
    type->AddField(CreateClassField("", "Delay time", &C::m_delayTime));
    type->AddField(CreateClassField("", "Label", &C::m_label));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Background texture", &C::m_backgroundTexture)),
                        kFieldFileName),
        kImageFileFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Spot texture", &C::m_spotTexture)), kFieldFileName),
        kImageFileFilter);
    type->AddField(CreateClassField("", "Fade time", &C::m_fadeTime));
    type->AddField(CreateClassField("", "Follow the cursor", &C::m_followCursor));
    type->AddField(CreateClassField("", "Move HL to HUD", &C::m_moveToHUD));
    type->AddField(CreateClassField("", "Flashlight Spot", &C::m_flashlightSpot));
    type->AddField(CreateClassField("", "Catch input", &C::m_catchInput));
    type->AddField(CreateClassField("", "Flashlight follow Speed", &C::m_followSpeed));
    // These two hold the state of a run: EnterLocation invokes again when it finds the first one
    // set, and DoHideHighlight moves the highlight back under the second.
    ApplyFieldFlags(type->AddField(CreateClassField("", "HL Active", &C::m_active)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "ParentObject", &C::m_parentObject)), kFieldReadOnly);
    // The same strings are passed to FireActionsOfProperty below, so a name has to change in both
    // places.
    for (const char* event : {"DoFlashlightDrop", "OnShow", "OnHLFinished", "OnDropFlashlight",
                              "OnFlashlightReachTarget"})
        AddActionGroupField(type, kEventsPrefix, event);
    // EnterLocation connects the inventory's trigger to this function by its name.
    type->AddFunction(CreateFunctionDef("OnAnyItemSelected", &C::OnAnyItemSelected, 0));
    return true;
}

CHighLight::CHighLight() = default;
CHighLight::~CHighLight() = default;

void CHighLight::SetFlashlightHintTarget(const vec2& point)
{
    HintTarget().point = point;
    HintTarget().pending = true;
}

bool CHighLight::HasPendingFlashlightHintTarget()
{
    return HintTarget().pending;
}

void CHighLight::DropFlashlightHintTarget()
{
    // Clearing the flag is enough, as the point is read only while the flag is set.
    HintTarget().pending = false;
}

float CHighLight::GetMaxAlpha() const
{
    // A background texture makes the highlight fade to full opacity and leaves "Max alpha" without
    // effect. Otherwise 0 to 255 becomes 0 to 1: 51 gives 0.2, and 300 is held to 1.
    if (!m_backgroundTexture.empty())
        return 1.0f;
    return float(std::clamp(m_maxAlpha, 0, 255)) / 255.0f;
}

bool CHighLight::InCreationHierarchy() const
{
    return Highlights::InEditorHierarchy(*this);
}

bool CHighLight::IsHomeInLocation() const
{
    // A home that is gone counts as not in the location, so BeginHide then ends the run at once.
    const std::shared_ptr<IHierarchy> home = m_home.lock();
    return home && home->IsInLocation();
}

// ---- Invocation

void CHighLight::Invoke()
{
    // Only a fade-in under way is left alone. A call during the delay, the showing or the fade-out
    // starts again from the delay.
    if (m_fadingIn)
        return;
    TARVO_LOG_INFO(1, "%s: Invoke HL", GetFullName().c_str());
    // A highlight invoked again while it shows already sits under the HUD: its
    // home stays the location it was first invoked in.
    if (!m_active || m_home.expired())
        m_home = GetHierarchy();
    // The home has to be taken before this call, which may move the object into another hierarchy.
    ShowHighlight();
    if (const std::shared_ptr<CLabel> label = m_label.lock())
        label->Hide();
    m_delay = m_delayTime;
    m_waiting = true;
    m_fadingIn = false;
    m_fadingOut = false;
    // Set before the branch below, because MoveFlashlight does nothing while it is false.
    m_active = true;
    m_targetReached = false;
    if (m_followCursor)
    {
        // A flashlight takes no input as a widget and hears the pointer through the global
        // listener instead.
        SetNoInput(true);
        StartListening();
        SetCursorTarget(PointerPosition());
        m_flashlightPos = GetCursorTargetGlobal();
        MoveFlashlight(m_flashlightPos);
    }
    else
    {
        SetNoInput(!m_catchInput);
        // Taken only without a flashlight; DoHideHighlight and Destroy release it in both modes.
        m_inventoryLock.Take(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    }
    // Only no delay starts it here; any other value (also a negative one)
    // waits for the update.
    if (m_delayTime == 0.0f)
        DelayedInvoke();
}

void CHighLight::PlaceAtScreenOrigin()
{
    const vec2 size = GetBaseResolution();
    SetWidth(size.x);
    SetHeight(size.y);
    // The pivot goes to the corner before the widget is placed, so that the position set below is
    // that of the top-left corner.
    SetPivot(vec2(0.0f, 0.0f));
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    SetGlobalPosition(scene ? scene->SceneToScreen(vec2(0.0f, 0.0f)) : vec2(0.0f, 0.0f));
}

// Spreads the highlight over the whole screen without moving what belongs to it: the global places
// of the label and the pivot are noted first and restored after the move and the resize. The
// texture rectangle is recomputed so that the background keeps the place the widget had before.
void CHighLight::ShowHighlight()
{
    vec2 labelPos(0.0f, 0.0f);
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (label)
        labelPos = label->GetGlobalPosition();
    const vec2 oldPos = GetGlobalPosition();
    const float oldW = GetWidth();
    const float oldH = GetHeight();
    vec2 pivotGlobal;
    LocalToGlobal(pivotGlobal, GetPivot(), true);

    if (m_moveToHUD)
    {
        const std::shared_ptr<CHierarchyObject> hudParent = GetHUDService().GetHighlightParent();
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        const std::shared_ptr<IHierarchyObject> parent = GetParent();
        if (hudParent && hierarchy && parent.get() != static_cast<IHierarchyObject*>(hudParent.get()))
        {
            // Noted before the move, while GetParent still gives the old parent. The test above
            // keeps a repeated Invoke from noting the HUD itself as the place to return to.
            m_parentObject = reference_ptr<IHierarchyObject>(parent->GetGUID());
            if (!hierarchy->MoveObject(GetSharedSelf(), hudParent))
                TARVO_LOG_ERROR(1, "%s", "Couldn't move Highlight to hud!");
        }
    }

    PlaceAtScreenOrigin();
    const vec2 newPos = GetGlobalPosition();
    const float newW = GetWidth();
    const float newH = GetHeight();
    if (oldW > 0.0f && oldH > 0.0f)
    {
        // An old rectangle at x 100, 200 wide, under a new one at 0, 1000 wide, gives -0.5 and
        // 4.5. Texture 0 then falls on x 100 and texture 1 on x 300, the old edges.
        m_texRect[0] = (newPos.x - oldPos.x) / oldW;
        m_texRect[1] = (newPos.y - oldPos.y) / oldH;
        m_texRect[2] = m_texRect[0] + newW / oldW;
        m_texRect[3] = m_texRect[1] + newH / oldH;
    }
    else
        m_texRect = {0.0f, 0.0f, 1.0f, 1.0f};

    vec2 pivotLocal;
    GlobalToLocal(pivotLocal, pivotGlobal, true);
    SetPivot(pivotLocal);
    if (label)
        label->SetGlobalPosition(labelPos);
    Show();
}

void CHighLight::DelayedInvoke()
{
    // Cleared first: while it is set, UpdateHighlight goes on counting the delay and would call
    // this again.
    m_waiting = false;
    TARVO_LOG_INFO(1, "%s: HL Call On Show actions", GetFullName().c_str());
    FireActionsOfProperty("OnShow");
    if (m_followCursor)
    {
        // The pointer may have moved during the delay, so the flashlight is placed under it once
        // more.
        SetCursorTarget(PointerPosition());
        m_flashlightPos = GetCursorTargetGlobal();
        MoveFlashlight(m_flashlightPos);
    }
    // m_alpha is not reset, so a run started again while partly visible brightens from the value
    // it had.
    m_fadingIn = true;
    m_fadingOut = false;
    m_textKey.clear();
    if (const std::shared_ptr<CLabel> label = m_label.lock())
    {
        label->SetNoInput(true);
        m_typingClock = 0.0f;
        m_typingDelay = m_textEnterDelay;
        m_textKey = label->GetText();
        // A show speed of 0 puts up the whole text at once; with any other the label starts empty
        // and TypeText fills it.
        label->SetTranslatedText(m_showSpeed == 0.0f ? m_textKey : std::string());
        label->Show();
    }
    // Without a usable fade time the full alpha is reached in this call, and no frame is spent on
    // a fade.
    if (!Highlights::IsUsableFadeTime(m_fadeTime))
        FadeInStep(0.0f);
    // The key is the label's text, so a highlight without a label has no voiceover.
    if (!m_textKey.empty())
        PlayVoiceover(m_textKey);
}

void CHighLight::FadeInStep(float dt)
{
    const float maxAlpha = GetMaxAlpha();
    // The step is scaled by the maximum, so the fade takes the fade time whatever the maximum is:
    // with 0.5 and 2 s, a step of 0.5 s adds 0.125.
    if (Highlights::IsUsableFadeTime(m_fadeTime))
        m_alpha += maxAlpha * dt / m_fadeTime;
    else
        m_alpha = maxAlpha;
    if (maxAlpha <= m_alpha)
    {
        m_alpha = maxAlpha;
        m_fadingIn = false;
        // The countdown is set here, but UpdateHighlight runs it down only once the text is
        // complete.
        m_showCountdown = m_showTime;
    }
    ApplyAlpha();
}

void CHighLight::FadeOut(float dt)
{
    // Idle, it fades as any widget does: there is no run to end.
    if (!m_active)
    {
        CLogicObject::FadeOut(dt);
        return;
    }
    if (Highlights::IsUsableFadeTime(m_fadeTime))
        m_alpha -= GetMaxAlpha() * dt / m_fadeTime;
    else
        m_alpha = 0.0f;
    // DoHideHighlight sets m_alpha to 0, so a value that fell below 0 does not reach ApplyAlpha.
    if (m_alpha <= 0.0f)
        DoHideHighlight();
    ApplyAlpha();
}

void CHighLight::BeginHide()
{
    if (!m_active || m_fadingOut)
        return;
    // Both flags must go, because UpdateHighlight tests them before m_fadingOut and would not get
    // to the fade-out.
    m_fadingIn = false;
    m_waiting = false;
    m_fadingOut = true;
    // With the home gone or not in the location, the fade-out is run to its end here instead of
    // over the coming frames. The loop stops as soon as DoHideHighlight clears m_active, and the
    // count bounds it.
    if (!IsHomeInLocation())
        for (int i = 0; i < 100 && m_active; ++i)
            FadeOut(1000.0f);
}

void CHighLight::ReleaseInventory()
{
    m_inventoryLock.Release(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

void CHighLight::DoHideHighlight()
{
    m_alpha = 0.0f;
    m_waiting = m_fadingIn = m_fadingOut = m_active = false;
    m_glide = m_following = m_pointerMoved = false;
    const std::shared_ptr<IHierarchyObject> parent = m_parentObject.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Goes back only when a parent was noted, still exists and is not the present one; a highlight
    // that never moved stays where it is.
    if (parent && hierarchy && parent != GetParent())
        hierarchy->MoveObject(GetSharedSelf(), parent);
    // Comes after the move, since the placing depends on the parent scene, which the move may
    // change.
    PlaceAtScreenOrigin();
    m_texRect = {0.0f, 0.0f, 1.0f, 1.0f};
    Hide();
    if (const std::shared_ptr<CLabel> label = m_label.lock())
        label->Hide();
    ReleaseInventory();
    TARVO_LOG_INFO(1, "%s: HL Call On Finished actions", GetFullName().c_str());
    StopListening();
    // Fired last, with the run's flags cleared and the lock and listener given back, so an action
    // that invokes this highlight again starts a new run.
    FireActionsOfProperty("OnHLFinished");
}

void CHighLight::SkipOrClose()
{
    if (!m_active)
        return;
    // A click while letters are still missing passes 1000 s of typing time, which normally
    // completes the text; a click on a complete text begins the fade-out.
    if (!TypeText(1000.0f))
        BeginHide();
}

// ---- Typing

bool CHighLight::TypeText(float dt)
{
    // Returns true while the text is delayed or still growing, and false when it is complete or
    // there is no label. The callers start the countdown or the closing on false.
    if (m_typingDelay > 0.0f)
    {
        m_typingDelay -= dt;
        if (m_typingDelay > 0.0f)
            return true;
        // The part of the step beyond the delay counts as typing time: with 0.3 s left, a step of
        // 0.5 s leaves 0.2 s.
        dt = -m_typingDelay;
        m_typingDelay = 0.0f;
    }
    const std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    const std::string full = TranslateText(m_textKey);
    const std::string current = label->IsTranslated() ? TranslateText(label->GetText()) : label->GetText();
    // Lengths are counted in letters and not in bytes, so a letter of several bytes is never cut
    // in two.
    const size_t fullLength = Util::Utf8Length(full);
    const size_t currentLength = Util::Utf8Length(current);
    // Progress is read from the label itself, so a text that was put up whole ends the typing at
    // once.
    if (currentLength >= fullLength)
        return false;
    m_typingClock += dt;
    const double typed = double(m_typingClock) * double(m_showSpeed);
    // At 20 letters a second, 0.5 s on the clock gives n = 10. A product that is not finite or
    // reaches the length gives the whole text, and a negative one gives no letters.
    size_t n = fullLength;
    if (std::isfinite(typed) && typed < double(fullLength))
        n = typed > 0.0 ? size_t(typed) : 0;
    // The n-th letter a backslash: it is shown with the letter it escapes.
    if (n > currentLength && Util::Utf8Substr(full, n - 1, 1) != "\\")
        label->SetText(Util::Utf8Substr(full, 0, n));
    // Also true in the step that writes the last letter, so the countdown starts one step later.
    return true;
}

void CHighLight::RefreshLocalizedTexts()
{
    CLogicObject::RefreshLocalizedTexts();
    // A step of 0 adds no typing time but translates the key again, and lengthens the label if the
    // clock allows more letters than it shows.
    if (m_active)
        TypeText(0.0f);
}

// ---- The frame

void CHighLight::UpdateHighlight(float dt)
{
    if (!m_active)
        return;
    if (m_waiting)
    {
        m_delay -= dt;
        if (m_delay <= 0.0f)
        {
            // What the step has left over after the delay is dropped; the fade-in starts with the
            // next step.
            m_delay = 0.0f;
            DelayedInvoke();
        }
    }
    else if (m_fadingIn)
        FadeInStep(dt);
    else if (m_fadingOut)
        FadeOut(dt);
    else if (!TypeText(dt) && !m_followCursor)
    {
        // Reached only after the text is complete. A flashlight does not count down and stays
        // until BeginHide is called.
        m_showCountdown -= dt;
        if (m_showCountdown <= 0.0f)
            BeginHide();
    }
    // Tested again because the stage above may just have ended the run.
    if (!m_active || !m_followCursor)
        return;

    if (m_pointerMoved)
    {
        m_following = true;
        m_pointerMoved = false;
        m_glide = false;
    }
    // Comes after the pointer test, so a hint set in the same frame as a mouse move wins. The
    // finger's offset is cleared so that the flashlight goes to the point itself.
    if (HintTarget().pending)
    {
        m_glide = true;
        m_following = false;
        m_pointerOffset = vec2(0.0f, 0.0f);
        SetCursorTarget(HintTarget().point);
        HintTarget().pending = false;
    }
    bool glided = false;
    if (m_glide)
    {
        vec2 unit;
        GlobalToLocal(unit, vec2(100.0f, 1.0f), false);
        // The local x of a fixed screen point is compared with the one EnterLocation recorded. The
        // ratio is 1 while the two agree and otherwise adapts the speed to the changed transform.
        const float q = unit.x / (m_speedReference != 0.0f ? m_speedReference : 100.0f);
        // The speed is a length: turned into screen units as a vector, not
        // as a point (which would add the highlight's own position).
        vec2 r;
        LocalToGlobalVector(r, vec2(m_followSpeed * q, 0.0f));
        const float s = r.x * dt;
        const vec2 goal = GetCursorTargetGlobal();
        const vec2 d(goal.x - m_flashlightPos.x, goal.y - m_flashlightPos.y);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        // Written so that a step that covers the rest of the way lands exactly on the goal, as
        // does a NaN. With 50 left and a step of 10, the flashlight moves a fifth of the way.
        if (!(s < distance))
            m_flashlightPos = goal;
        else
        {
            m_flashlightPos.x += d.x / distance * s;
            m_flashlightPos.y += d.y / distance * s;
        }
        // The exact comparison works because arriving copies the goal instead of computing it.
        m_glide = m_flashlightPos.x != goal.x || m_flashlightPos.y != goal.y;
        glided = true;
    }
    else if (m_following)
        m_flashlightPos = GetCursorTargetGlobal();
    // The glided flag is needed for the step of arrival, when m_glide is already false but the
    // spot still has to be placed.
    if (m_following || glided)
        MoveFlashlight(m_flashlightPos);
    // A flashlight the player moves towards a window edge scrolls the scene
    // beneath it. It follows the pointer, not its place in the scrolling
    // scene: a pointer held at the edge keeps the scroll going.
    if (m_following)
        if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        {
            SetCursorTarget(PointerPosition());
            // The offset is taken off again, so that the finger's place and not the flashlight's
            // decides about the scrolling.
            scene->SetEdgeScrollFromPoint(HighlightWindowPoint(
                vec2(m_flashlightPos.x - m_pointerOffset.x, m_flashlightPos.y - m_pointerOffset.y)));
        }
}

void CHighLight::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    if (timeStep == 0.0f)
        return;
    UpdateHighlight(timeStep);
    // The focus may move from frame to frame, so the vertices are rewritten each time while the
    // quads stay.
    if (m_active || InCreationHierarchy())
        RebuildSpotMesh(false);
    // MoveFlashlight tests the target only when it places the spot. This test also catches a
    // target that comes under a resting one.
    if (!m_targetReached && m_active && m_followCursor && m_flashlightSpot.lock() && m_target.lock())
        TestTargetAt(GetFocusPoint());
}

bool CHighLight::IsBusy(float* time) const
{
    // A flashlight is busy only while it fades out, since otherwise no passing of time ends it.
    // The time is written only in this case; when just the base class is busy, the caller's value
    // is left untouched.
    if (m_active && (!m_followCursor || m_fadingOut))
    {
        if (time)
            *time = 1000.0f;
        return true;
    }
    return CLogicObject::IsBusy();
}

bool CHighLight::IsBusy() const
{
    return (m_active && (!m_followCursor || m_fadingOut)) || CLogicObject::IsBusy();
}

void CHighLight::FastForward()
{
    CLogicObject::FastForward();
    if (!IsBusy(nullptr))
        return;
    // One second more than the show time ends the countdown in a single step, and the repeated
    // steps take the run through its stages. A show time that is not finite falls back to 1000.
    const float step = std::max(1000.0f, m_showTime + 1.0f);
    for (int i = 0; i < 10 && m_active; ++i)
        UpdateHighlight(std::isfinite(step) ? step : 1000.0f);
    // A flashlight or a highlight that cannot end by time alone is closed.
    if (m_active && !m_followCursor)
    {
        TypeText(1000.0f);
        BeginHide();
        for (int i = 0; i < 10 && m_active; ++i)
            UpdateHighlight(1000.0f);
    }
}

// ---- Flashlight

void CHighLight::SetCursorTarget(const vec2& global)
{
    // Kept in the highlight's own coordinates. GetCursorTargetGlobal converts it back with the
    // same flag and adds the pointer offset, which is never part of the stored value.
    GlobalToLocal(m_cursorTarget, global, false);
}

vec2 CHighLight::GetCursorTargetGlobal() const
{
    vec2 global;
    LocalToGlobal(global, m_cursorTarget, false);
    return vec2(global.x + m_pointerOffset.x, global.y + m_pointerOffset.y);
}

// The focus is the spot object or else the pointer for a flashlight, and the target's position
// otherwise. A fixed point serves when there is no target. The mesh is built around it, and Update
// tests the target there.
vec2 CHighLight::GetFocusPoint()
{
    if (m_followCursor)
    {
        if (const std::shared_ptr<CHierarchyObject2D> spot = m_flashlightSpot.lock())
            return spot->GetGlobalPosition();
        const vec2 pointer = PointerPosition();
        return vec2(pointer.x - m_offset.x, pointer.y - m_offset.y);
    }
    if (const std::shared_ptr<CWidget> target = m_target.lock())
    {
        const vec2& position = target->GetGlobalPosition();
        return vec2(position.x - m_offset.x, position.y - m_offset.y);
    }
    return vec2(512.0f, 384.0f);
}

void CHighLight::TestTargetAt(const vec2& point)
{
    const std::shared_ptr<CWidget> target = m_target.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (m_targetReached || !target || !hierarchy)
        return;
    // The pick has to return the target itself; when another object is picked at the point, the
    // test is repeated later.
    if (hierarchy->PickObjectAtPoint(point, false) == std::static_pointer_cast<IHierarchyObject>(target))
    {
        // Set before the actions run, so the event fires once per Invoke even if an action moves
        // the flashlight.
        m_targetReached = true;
        FireActionsOfProperty("OnFlashlightReachTarget");
    }
}

void CHighLight::MoveFlashlight(const vec2& position)
{
    if (!m_active || !m_followCursor)
        return;
    const std::shared_ptr<CHierarchyObject2D> spot = m_flashlightSpot.lock();
    if (!spot)
        return;
    // The offset goes only into the spot's place. m_flashlightPos stays without it, so it does not
    // add up from frame to frame.
    const vec2 placed(position.x + m_offset.x, position.y + m_offset.y);
    spot->SetGlobalPosition(placed);
    TestTargetAt(placed);
}

void CHighLight::StartListening()
{
    if (m_listening)
        return;
    const std::shared_ptr<IInput> input = CurrentInput();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    manager->AddGlobalInputListener(self, {int(EGestureType::FirstTouch), int(EGestureType::Drag)});
    // Set only after the listener was added, so an attempt without a manager is made again at the
    // next Invoke.
    m_listening = true;
}

void CHighLight::StopListening()
{
    if (!m_listening)
        return;
    // Cleared even when the input is already gone, so that a later call does nothing.
    m_listening = false;
    const std::shared_ptr<IInput> input = CurrentInput();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (manager && self)
        manager->RemoveGlobalInputListener(self);
}

void CHighLight::GlobalInputOnMouseMove(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& position,
                                        int /*modifiers*/)
{
    m_pointerOffset = vec2(0.0f, 0.0f);
    SetCursorTarget(position);
    // The handler moves nothing itself; UpdateHighlight sees the flag, stops a glide and follows
    // the pointer.
    m_pointerMoved = true;
}

void CHighLight::GlobalInputOnMouseDown(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                        const vec2& /*position*/, int button, int /*modifiers*/)
{
    // Key 2: the right mouse button.
    if (button == 2)
        KeyboardKeyDown(2);
}

void CHighLight::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                            const SGestureInfo& gesture)
{
    // A pinch stops the following, but its position is still stored as the target.
    m_following = gesture.kind != int(EGestureType::Pinch);
    m_pointerOffset = FlashlightDragOffset();
    SetCursorTarget(gesture.position);
}

void CHighLight::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                         const SGestureInfo& gesture)
{
    m_following = false;
    m_pointerOffset = FlashlightDragOffset();
    SetCursorTarget(gesture.position);
}

void CHighLight::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                            const SGestureInfo& gesture)
{
    GlobalInputOnGestureEnd(widget, gesture);
}

void CHighLight::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                      const SGestureInfo& gesture)
{
    if (gesture.kind != int(EGestureType::FirstTouch))
        return;
    m_pointerOffset = vec2(0.0f, 0.0f);
    m_following = false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObject> picked =
        hierarchy ? hierarchy->PickObjectAtPoint(gesture.position, false) : nullptr;
    // A touch on the HUD leaves the flashlight where it is.
    const auto hud = std::dynamic_pointer_cast<CHierarchyObject2D>(GetHUDService().GetHUD());
    const auto picked2D = std::dynamic_pointer_cast<CHierarchyObject2D>(picked);
    // The HUD is recognised by its scene, so a touch on any widget in that scene counts. Two
    // objects that both have no scene are not taken for a match.
    if (picked2D && hud && picked2D->GetParentScene() && picked2D->GetParentScene() == hud->GetParentScene())
        return;
    SetCursorTarget(gesture.position);
    // With following off and this on, the flashlight travels to the touch at its own speed instead
    // of jumping there.
    m_glide = true;
}

void CHighLight::KeyboardKeyDown(int key)
{
    CLogicObject::KeyboardKeyDown(key);
    // The right mouse button comes through here as well, as GlobalInputOnMouseDown passes it on as
    // this key.
    if (m_active && m_followCursor && key == 2)
    {
        TARVO_LOG_INFO(1, "%s: HL Call On Show Drop Flashlight", GetFullName().c_str());
        FireActionsOfProperty("OnDropFlashlight");
    }
}

void CHighLight::OnAnyItemSelected()
{
    if (m_followCursor && m_active)
    {
        TARVO_LOG_INFO(1, "%s: HL Call DoFlashlightDrop actions", GetFullName().c_str());
        FireActionsOfProperty("DoFlashlightDrop");
    }
}

void CHighLight::Click(int kind, const vec2& position)
{
    CLogicObject::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
        SkipOrClose();
}

// ---- Locations and lifecycle

void CHighLight::EnterLocation()
{
    CLogicObject::EnterLocation();
    // Connected at every entry (once per inventory), so a bar replaced since
    // the last entry is heard too.
    if (!InCreationHierarchy())
        if (const std::shared_ptr<CHierarchyObject> inventory = GetInventoryService().GetInventoryObject())
            inventory->ConnectUniqueTriggerToSilent("OnItemPickFromInv", GetSharedSelf(), "OnAnyItemSelected");
    vec2 unit;
    GlobalToLocal(unit, vec2(100.0f, 1.0f), false);
    // The value UpdateHighlight scales the glide speed by. It is divided by there, so a 0 is
    // replaced.
    m_speedReference = unit.x != 0.0f ? unit.x : 100.0f;
    // Invoke leaves a highlight that is fading in alone: that fade goes on.
    if (m_active)
        Invoke();
    if (m_followCursor)
        if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
            scene->AddDragBlocker(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

void CHighLight::LeaveLocation()
{
    CLogicObject::LeaveLocation();
    // Removed without asking for the flashlight mode, so a change of the field since the entry
    // leaves no blocker behind.
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        scene->RemoveDragBlocker(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

void CHighLight::Destroy()
{
    // An active highlight going away takes its lock and its listener with it.
    ReleaseInventory();
    StopListening();
    m_spot.reset();
    // The base step comes last, because releasing the lock and the listener still needs the
    // object's own pointer.
    CLogicObject::Destroy();
}

bool CHighLight::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    // The values are only stored here. CreateLegacyLabel applies them from OnLoad, so the order in
    // which they are read does not matter.
    if (name == "Text")
        m_legacyText = value;
    else if (name == "HL font")
        m_legacyFont = value;
    else if (name == "Line spacing")
        m_legacyLineSpacing = StringToFloat(value);
    else if (name == "Text position")
        m_legacyPosition = StringToVec2(value);
    else if (name == "Text width")
        m_legacyWidth = StringToFloat(value);
    else
        return CLogicObject::LoadMissingField(name, prefix, value);
    return true;
}

void CHighLight::CreateLegacyLabel()
{
    if (m_legacyText.empty())
        return;
    // A label that is already set is reused and takes the stored values; a new one is created
    // under the highlight and entered in the "Label" field.
    std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        {
            label = std::dynamic_pointer_cast<CLabel>(
                hierarchy->CreateObject("HighlightLabel", "CLabel", GetSharedSelf()));
            if (label)
                m_label = reference_ptr<CLabel>(label->GetGUID());
        }
    if (!label)
        return;
    label->SetGlobalPosition(m_legacyPosition);
    label->SetTranslatedText(m_legacyText);
    if (!m_legacyFont.empty())
        label->SetFontName(m_legacyFont);
    label->SetLineSpacing(m_legacyLineSpacing);
    label->SetWidth(m_legacyWidth);
}

void CHighLight::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    RegisterForLocaleRefresh();
    // A loaded object gets its drawable in OnLoad, when its texture names have been read.
    if (loading)
        return;
    SetEnforceColor(true);
    SetAlphaBlendMode(1);
    CreateSpotDrawable();
}

void CHighLight::OnLoad()
{
    CLogicObject::OnLoad();
    CreateSpotDrawable();
    if (!m_active && !InCreationHierarchy())
        Hide();
    CreateLegacyLabel();
}

void CHighLight::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLogicObject::OnPropertyChange(field);
    if (!field || !InCreationHierarchy())
        return;
    const std::string& name = field->GetName();
    if (name == "Background texture" || name == "Spot texture")
        SetupSpotDrawable();
    else if (name == "Radius" || name == "Offset" || name == "Alpha Blend Mode" || name == "Target")
        RebuildSpotMesh(false);
}

// ---- The drawable

void CHighLight::CreateSpotDrawable()
{
    // An earlier drawable is taken out first, so that the highlight never shows two.
    if (m_spot)
        RemoveGfx(m_spot);
    m_spot = AddCustom2D();
    SetupSpotDrawable();
}

void CHighLight::SetupSpotDrawable()
{
    if (!m_spot)
        return;
    // The size is set before the mesh is built, because RebuildSpotMesh reads the width and
    // height.
    PlaceAtScreenOrigin();
    m_spot->SetImage(m_spotTexture);
    if (!m_backgroundTexture.empty())
    {
        m_spot->EnableImage2(true);
        m_spot->SetImage2(m_backgroundTexture);
        m_spot->SetImage2AlphaOp(0);
        m_spot->SetImage2ColorOp(3);
    }
    else
        m_spot->EnableImage2(false);
    m_spot->SetBlendMode(AlphaBlendMode(GetAlphaBlendMode()));
    m_spot->SetVisible(IsVisible());
    RebuildSpotMesh(true);
    UpdateSpotColor();
}

// Eight vertices, the corners of the screen and those of the spot's square, make four strips and a
// centre. Without newMesh only the vertices are rewritten and the quads stay, so a new drawable
// needs one call with true first, and the number and order of the vertices must not change between
// calls.
void CHighLight::RebuildSpotMesh(bool newMesh)
{
    if (!m_spot)
        return;
    const auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_spot);
    if (newMesh)
        m_spot->Begin(int(PrimitiveType::TriangleList));
    else
        m_spot->BeginUpdate();
    const float w = GetWidth();
    const float h = GetHeight();
    vec2 focus;
    GlobalToLocal(focus, GetFocusPoint(), true);
    const float r = m_radius;
    const auto [l, t, rr, b] = m_texRect;
    const float du = rr - l;
    const float dv = b - t;
    // The square's background coordinates continue the mapping of the corners, so the picture runs
    // on undistorted beneath it. With a width of 1000, the focus at 400, a radius of 100 and the
    // rectangle 0 to 1, they are 0.3 and 0.5.
    const float sl = (w != 0.0f ? (focus.x - r) / w : 0.0f) * du + l;
    const float sr = (w != 0.0f ? (focus.x + r) / w : 0.0f) * du + l;
    const float st = (h != 0.0f ? (focus.y - r) / h : 0.0f) * dv + t;
    const float sb = (h != 0.0f ? (focus.y + r) / h : 0.0f) * dv + t;
    struct SVertex
    {
        vec2 position;
        float u, v, u2, v2;
    };
    // The centre shows 0.1 to 0.9 of the spot texture. The strips have only the narrow bands from
    // 0.05 and up to 0.95, so the rim of that texture is stretched over the rest of the screen.
    const SVertex vertices[8] = {
        {vec2(0.0f, 0.0f), 0.05f, 0.05f, l, t},
        {vec2(w, 0.0f), 0.95f, 0.05f, rr, t},
        {vec2(focus.x - r, focus.y - r), 0.1f, 0.1f, sl, st},
        {vec2(focus.x + r, focus.y - r), 0.9f, 0.1f, sr, st},
        {vec2(focus.x - r, focus.y + r), 0.1f, 0.9f, sl, sb},
        {vec2(focus.x + r, focus.y + r), 0.9f, 0.9f, sr, sb},
        {vec2(0.0f, h), 0.05f, 0.95f, l, b},
        {vec2(w, h), 0.95f, 0.95f, rr, b},
    };
    for (const SVertex& vertex : vertices)
    {
        m_spot->AddVertex(vertex.position);
        m_spot->AddTexCoord(vertex.u, vertex.v);
        if (mesh)
            mesh->AddTexCoord2(vertex.u2, vertex.v2);
    }
    if (newMesh)
    {
        // The top, right, bottom and left strips and then the centre, as indices into the table
        // above.
        m_spot->AddQuad(0, 1, 3, 2);
        m_spot->AddQuad(3, 1, 7, 5);
        m_spot->AddQuad(4, 5, 7, 6);
        m_spot->AddQuad(0, 2, 4, 6);
        m_spot->AddQuad(2, 3, 5, 4);
        m_spot->End();
    }
    else
        m_spot->EndUpdate();
}

void CHighLight::ApplyAlpha()
{
    const float maxAlpha = GetMaxAlpha();
    color colour = GetColor();
    // The widget's own alpha runs from 0 to 1, while the spot takes m_alpha as it is: with a
    // maximum of 0.5 and m_alpha at 0.25, the widget has 0.5 and the spot 0.25.
    colour.a = maxAlpha > 0.0f ? m_alpha / maxAlpha : 0.0f;
    SetColor(colour);
    UpdateSpotColor();
}

void CHighLight::UpdateSpotColor()
{
    // In the editor no run raises m_alpha, so the spot is shown there at its maximum.
    if (m_spot)
        m_spot->SetColor(color(1.0f, 1.0f, 1.0f, InCreationHierarchy() ? GetMaxAlpha() : m_alpha));
}

void CHighLight::ApplyColorToGfx()
{
    CLogicObject::ApplyColorToGfx();
    // Comes after the base step, so that the spot's white and its fade alpha are what remains.
    UpdateSpotColor();
}

void CHighLight::UpdateVisibility()
{
    CLogicObject::UpdateVisibility();
    if (m_spot)
        m_spot->SetVisible(IsVisible());
}
} // namespace Tarvo
