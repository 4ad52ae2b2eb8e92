/*
 * Implements the piece that minigames put on the screen: it can be tapped, dragged, grabbed and
 * rotated, changes the cursor while the pointer is over it, and can glow. Gestures arrive in the
 * order start, update, then end or cancel, and the allow flags decide which kinds the piece asks
 * for. While a pointer carries the piece, its home position is kept aside so that a save writes
 * the home and not the place in mid-air. The texture name is kept in a second copy, so a piece can
 * be hidden by clearing its texture and shown again later. The glow is an extra image laid over
 * the piece, which must follow its size and draw order.
 */
#include "minigames/core/MinigameObject.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PortingManager.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/GestureEvents.h"
#include "minigames/core/BaseMinigame.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMinigameObject, 0)

namespace
{
// These numbers go into the set filled by GetExpectedGestures, and kFirstTouchGesture is compared
// with the kind of a recognised gesture, so they must agree with the gesture system's own
// numbering.
constexpr int kTapGesture = 0;
constexpr int kDragGesture = 1;
constexpr int kGrabGesture = 2;
constexpr int kRotationGesture = 4;
constexpr int kFirstTouchGesture = 5;
constexpr int kAdditiveBlend = 2;
constexpr const char* kRotationEnd = "OnRotationEnd";
constexpr const char* kExpectedGestures = "OnGetExpectedGestures";
} // namespace

std::shared_ptr<ICursor> MinigameCursor()
{
    // Null when there is no engine instance, so callers test the result before using it.
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}

std::shared_ptr<CDropDownList> ListMinigameCursorKinds()
{
    std::shared_ptr<CDropDownList> list;
    FillCursorTypeList(list);
    return list;
}

std::shared_ptr<CDropDownList> ListNamesInOrder(std::initializer_list<const char*> names)
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kIntegerListType);
    if (list)
    {
        // Values follow the order of the names from 0: {"A", "B"} gives A = 0 and B = 1. Inserting
        // a name in the middle therefore shifts the values of those after it.
        int value = 0;
        for (const char* name : names)
            list->AddItem(value++, name);
    }
    return list;
}

const std::shared_ptr<CClassField>& MarkCursorKindField(const std::shared_ptr<CClassField>& field)
{
    return SetFieldListProvider(SetFieldIntOption(ApplyFieldFlags(field, kFieldEnumerated), 0),
                                &ListMinigameCursorKinds);
}

bool CMinigameObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMinigameObject;
    // Marks the fields that hold the piece's running state, as opposed to the settings registered
    // without it.
    constexpr uint32_t kScratch = kFieldReadOnly;
    type->AddField(CreateClassField("", "Render after children", &C::m_renderAfterChildren));
    MarkCursorKindField(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)));
    type->AddField(CreateClassField("", "Hide over cursor with empty texture", &C::m_hideOverCursorWithEmptyTexture));
    type->AddField(CreateClassField("", "Auto MOve On Top", &C::m_autoMoveOnTop));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Position saved", &C::m_savedPosition)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Index saved X", &C::m_savedIndexX)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Index saved Y", &C::m_savedIndexY)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "State 0", &C::m_state0)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "State 1", &C::m_state1)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Texture copy", &C::m_textureCopy)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Tap", &C::m_allowTap)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Drag", &C::m_allowDrag)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Grab", &C::m_allowGrab)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hide cursor on grab", &C::m_hideCursorOnGrab)), kScratch);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Move with drag", &C::m_moveWithDrag)), kScratch);
    type->AddField(CreateClassField("", "Drag with offset", &C::m_dragWithOffset));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Drag default rendergroup", &C::m_dragDefaultRenderGroup)),
                    kScratch);
    type->AddTrigger(CreateTriggerDef<void()>(kRotationEnd));
    AddActionListField(type, "OnFirstTouch");
    type->AddTrigger(CreateTriggerDef<void()>(kExpectedGestures));
    return true;
}

CMinigameObject::CMinigameObject() = default;
CMinigameObject::~CMinigameObject() = default;

void CMinigameObject::SetState(unsigned index, bool on)
{
    if (index == 0)
        m_state0 = on;
    else if (index == 1)
        m_state1 = on;
}

void CMinigameObject::GetState(unsigned index, bool& out) const
{
    // For an index other than 0 or 1 the output is left untouched, so the caller should initialise
    // it.
    if (index == 0)
        out = m_state0;
    else if (index == 1)
        out = m_state1;
}

// ---- Texture

void CMinigameObject::SetTextureName(const std::string& name)
{
    CLogicObject::SetTextureName(name);
    // Clearing the texture keeps the last real name. After "a" and then an empty name the panel
    // has no texture, yet GetTextureName still answers "a" and RestoreTexture can put it back.
    if (!name.empty())
        m_textureCopy = name;
}

const std::string& CMinigameObject::GetTextureName() const
{
    const std::string& own = CPanel::GetTextureName();
    return own.empty() ? m_textureCopy : own;
}

void CMinigameObject::RestoreTexture()
{
    // The panel is asked directly: this class's own GetTextureName falls back to the copy and
    // would hide the fact that the texture is cleared.
    if (CPanel::GetTextureName().empty())
        SetTextureName(m_textureCopy);
}

void CMinigameObject::OnLoad()
{
    CLogicObject::OnLoad();
    // A piece loaded with its texture cleared leaves the copy as it is, so RestoreTexture still
    // has whatever name the copy holds.
    if (!CPanel::GetTextureName().empty())
        m_textureCopy = CPanel::GetTextureName();
}

std::shared_ptr<CBaseMinigame> CMinigameObject::GetParentMinigame() const
{
    // The walk starts at the parent and stops at the nearest minigame, so a piece in a nested
    // minigame belongs to the inner one. Nothing is cached, so moving the piece to another parent
    // needs no update here.
    for (std::shared_ptr<CHierarchyObject> node = GetParentObject(); node; node = node->GetParentObject())
        if (auto minigame = std::dynamic_pointer_cast<CBaseMinigame>(node))
            return minigame;
    return nullptr;
}

bool CMinigameObject::IsActive()
{
    // A piece whose texture has been cleared is not active, even if it still accepts input.
    return HasVisibleTexture() && AcceptsInput() && IsEnabled();
}

// ---- Gestures

void CMinigameObject::GetExpectedGestures(std::set<int>& kinds)
{
    // Fired before the flags are read, so a handler that changes them is heeded in this same call.
    // Kinds are only added; what the set already holds stays.
    FireTrigger(kExpectedGestures);
    if (m_allowTap)
        kinds.insert(kTapGesture);
    if (m_allowDrag)
        kinds.insert(kDragGesture);
    if (m_allowGrab)
        kinds.insert(kGrabGesture);
    if (m_rotationAllowed)
        kinds.insert(kRotationGesture);
    if (m_firstTouchAllowed)
        kinds.insert(kFirstTouchGesture);
}

void CMinigameObject::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // The offset and the draw priority are written back into the event info, so they reach the
    // gesture's sender as well as this piece.
    if (m_dragWithOffset)
        if (IKelm* const kelm = CKelm::Kelm())
            if (const std::shared_ptr<IPortingManager> porting = kelm->GetPortingManager())
                info->offset = porting->GetDragOffset();
    if (m_dragDefaultRenderGroup)
        info->drawPriority = kDefaultDrawPriority;
    // The raw pointer position, without any offset.
    m_lastPointer = info->position;
    if (m_moveWithDrag)
        TakenByPointer();
}

void CMinigameObject::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    m_lastPointer = info->position;
    if (m_moveWithDrag)
        SetGlobalPosition(info->position + info->offset + m_dragOffset);
}

void CMinigameObject::DragEnd(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    m_lastPointer = info->position;
    m_dropTarget = info->dropTarget;
    m_carried = false;
    if (m_moveWithDrag)
        SetGlobalPosition(info->position + info->offset);
    // MoveDown is repeated until it answers false, which takes the piece as far as it will go in
    // its order; the loop ends only through that answer.
    if (m_autoMoveOnTop)
        while (MoveDown())
        {
        }
}

void CMinigameObject::DragCancel(SDragGestureEventInfo* /*info*/)
{
    // A cancelled drag has no drop target, so one left from an earlier drag is cleared. The
    // position is not changed here: whoever wants the piece back at its start must move it.
    m_dropTarget.reset();
    m_carried = false;
}

void CMinigameObject::GrabStart(SGrabGestureEventInfo* /*info*/)
{
    if (m_moveWithGrab)
        TakenByPointer();
    // The layer is only hidden here; GrabEnd or GrabCancel removes it.
    if (m_hideCursorOnGrab)
        if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
            cursor->SetLayerVisible(kMinigameCursorLayer, false);
}

void CMinigameObject::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (info && m_moveWithGrab)
        SetGlobalPosition(info->position + info->offset);
}

void CMinigameObject::GrabEnd(SGrabGestureEventInfo* info)
{
    // With keepGrabbed set the piece stays in the player's hand after this event: it remains
    // carried, so saves still write its home, and the cursor layer is left in place.
    if (!info || !info->keepGrabbed)
        m_carried = false;
    if (m_hideCursorOnGrab && info && !info->keepGrabbed)
        if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
            cursor->RemoveLayer(kMinigameCursorLayer);
}

void CMinigameObject::GrabCancel(SGrabGestureEventInfo* /*info*/)
{
    // Unlike GrabEnd, a cancel ends the carrying whatever the event says.
    m_carried = false;
    if (m_hideCursorOnGrab)
        if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
            cursor->RemoveLayer(kMinigameCursorLayer);
}

void CMinigameObject::TakenByPointer()
{
    // The first taker sets the home. If a grab and a drag overlap, or a kept grab is followed by a
    // new start, a second call must not replace the home with a position in mid-air.
    if (m_carried)
        return;
    m_carried = true;
    // GetPosition and not the global position, because SaveAtHome puts it back with SetPosition.
    m_carriedFrom = GetPosition();
}

// ---- Saving

template <class F> bool CMinigameObject::SaveAtHome(F save)
{
    // The three save methods below pass through here. A piece at home is saved as it stands; a
    // carried one is moved home for the length of the save and then back. With a home of (100,
    // 200) and the piece held at (340, 90), the save holds (100, 200) and the player still sees it
    // at (340, 90).
    if (!m_carried)
        return save();
    const vec2 carried = GetPosition();
    SetPosition(m_carriedFrom);
    const bool saved = save();
    SetPosition(carried);
    return saved;
}

bool CMinigameObject::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    return SaveAtHome([&] { return CLogicObject::SaveToNode(node); });
}

bool CMinigameObject::SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    return SaveAtHome([&] { return CLogicObject::SaveToStream(writer, bytes); });
}

bool CMinigameObject::SaveToChunks(CGameSaver& saver)
{
    return SaveAtHome([&] { return CLogicObject::SaveToChunks(saver); });
}

void CMinigameObject::RotateUpdate(const SRotationGestureEventInfo& gesture)
{
    // The gesture's rotation is counted from its start, so the angle is set and not accumulated:
    // from a start angle of 30, rotations of 15 and then 20 give 45 and then 50.
    if (m_rotationAllowed)
        SetRotation(gesture.startAngle + gesture.rotation);
}

void CMinigameObject::RotateEnd(const SRotationGestureEventInfo& /*gesture*/)
{
    if (m_rotationAllowed)
        FireTrigger(kRotationEnd);
}

void CMinigameObject::RotateCancel(const SRotationGestureEventInfo& /*gesture*/)
{
    // A cancel fires the same trigger as an end and leaves the angle where the gesture brought it,
    // so a listener checks the piece's angle in both cases.
    if (m_rotationAllowed)
        FireTrigger(kRotationEnd);
}

void CMinigameObject::GestureRecognized(const SGestureEventInfo& gesture)
{
    // The name must match the action list added in RegisterFields.
    if (gesture.kind == kFirstTouchGesture)
        FireActionsOfProperty("OnFirstTouch");
}

// ---- Over-cursor

void CMinigameObject::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CLogicObject::MouseEnter(previous, position);
    // Set before the refresh, which reads it to choose between showing and clearing the cursor.
    m_pointerOver = true;
    RefreshOverCursor();
}

void CMinigameObject::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CLogicObject::MouseLeave(next, position);
    m_pointerOver = false;
    RefreshOverCursor();
}

void CMinigameObject::RefreshOverCursor()
{
    // A piece without a kind of its own leaves the layer alone, as the layer is shared and another
    // piece may have set it.
    if (m_overCursor == 0)
        return;
    const std::shared_ptr<ICursor> cursor = MinigameCursor();
    if (!cursor)
        return;
    if (!m_pointerOver)
        cursor->SetLayerCursor(kOverCursorLayer, std::string());
    else if (!m_hideOverCursorWithEmptyTexture || HasVisibleTexture())
        cursor->SetLayerCursorById(kOverCursorLayer, m_overCursor);
}

void CMinigameObject::SetOverCursorState(int cursorKind)
{
    if (cursorKind == m_overCursor)
        return;
    // The layer is cleared while the old kind is still known. RefreshOverCursor returns at once
    // for kind 0, so changing from a real kind to 0 would otherwise leave the old cursor showing.
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerCursor(kOverCursorLayer, std::string());
    m_overCursor = cursorKind;
    RefreshOverCursor();
}

// ---- Highlight

void CMinigameObject::SetHighlight(bool on)
{
    if (on == m_highlightOn)
        return;
    // Only switching on can be refused: without a texture there is nothing to light, and the
    // settings may disable the glow. Both returns come before m_highlightOn changes, so a later
    // call can try again. Without a settings object the glow is allowed.
    if (on)
    {
        if (CPanel::GetTextureName().empty())
            return;
        if (const std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
            settings && !settings->GetMinigameObjectParams().enabled)
            return;
    }
    m_highlightOn = on;
    // The overlay is made at the first highlight and kept; later calls only show or hide it.
    if (on && !m_overlay)
    {
        m_overlay = AddImage2D();
        if (m_overlay)
        {
            m_overlay->SetBlendMode(kAdditiveBlend);
            m_overlay->SetTextureName(CPanel::GetTextureName());
            m_overlay->SetSize(GetWidth(), GetHeight());
            // Black adds nothing under additive blending, so the overlay stays unseen until Update
            // gives it its first colour.
            m_overlay->SetColor(color(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }
    if (m_overlay)
        m_overlay->SetVisible(m_highlightOn);
    m_highlightPhase = 0.0f;
}

void CMinigameObject::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    if (!m_highlightOn || !m_overlay)
        return;
    m_highlightPhase += timeStep;
    // Keeps the fraction only, so the phase stays below 1 even after a long frame: 0.9 + 0.3 gives
    // 0.2, and 2.7 gives 0.7.
    m_highlightPhase -= std::trunc(m_highlightPhase);
    float intensity = 1.0f;
    if (const std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance())
        intensity = settings->GetMinigameObjectParams().intensity;
    // Over one cycle the sine goes from 0 to 1 and back, so k swings between half and full
    // intensity and never reaches zero. With an intensity of 0.8 it is 0.4 at phase 0, 0.8 at 0.5,
    // and near 0.4 again at the end, which makes the wrap smooth.
    const float k = (std::sin(3.1415927f * m_highlightPhase) * 0.5f + 0.5f) * intensity;
    color colour = GetColor();
    // Only the alpha pulses; the hue follows the piece's current colour, read anew each frame.
    colour.a *= k;
    m_overlay->SetColor(colour);
}

void CMinigameObject::UpdateDrawOrder()
{
    CLogicObject::UpdateDrawOrder();
    if (!m_renderAfterChildren)
        return;
    // The number is taken after the base class's pass, so it comes after the numbers handed out
    // during that pass.
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IGfxRenderer> renderer = kelm->GetRenderer())
            SetDrawOrder(renderer->NextId());
}

void CMinigameObject::ApplyDrawOrder(bool changed)
{
    CLogicObject::ApplyDrawOrder(changed);
    if (!m_overlay)
        return;
    // The overlay takes its own number after the base class has applied the piece's, so that the
    // glow lies over the piece.
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IGfxRenderer> renderer = kelm->GetRenderer())
            m_overlay->SetDrawOrder(uint32_t(renderer->NextId()));
}

void CMinigameObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLogicObject::OnPropertyChange(field);
    // The overlay has a size of its own and does not follow the piece by itself. Fields are
    // compared by identity, so other property changes cost nothing more.
    if (m_overlay && field &&
        (field == CHierarchyObject2D::s_widthField.Get() || field == CHierarchyObject2D::s_heightField.Get()))
        m_overlay->SetSize(GetWidth(), GetHeight());
}

void RegisterMinigameObjectClasses()
{
    CMinigameObject::GetStaticTypeInfo();
}
} // namespace Tarvo
