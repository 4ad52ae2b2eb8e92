#pragma once
// CMinigameObject: the interactive piece of a minigame, a panel the player
// taps, drags, grabs, turns or points at. It asks the input system only for
// the gestures its switches allow ("Allow Tap", "Allow Drag", "Allow Grab",
// rotation, first touch; "OnGetExpectedGestures" fires first so that a
// minigame may change them), follows the pointer while dragged ("Move with
// drag": at the drop point at the end; "Drag with offset": at the device's
// drag offset; "Drag default rendergroup": drawn at priority 7 instead of 13
// while dragged; "Auto MOve On Top": the last child after the drop) and
// remembers the object it was dropped on. A grab may hide the minigame's
// cursor layer 8 ("Hide cursor on grab"). While the pointer is over it the
// piece shows its "Over cursor" kind on cursor layer 6, and a highlight
// pulses an additive copy of its texture (alpha 0.5, 1, 0.5 times the
// settings' intensity over each second). It keeps the last texture it had
// ("Texture copy"), so that a minigame can make its image the cursor and give
// it back, and scratch data minigames store with it ("Position saved",
// "Index saved X/Y", "State 0/1"). With "Render after children" it takes a
// draw-order number after its descendants, so it is drawn above them.
//
// A piece that follows the pointer (dragged or grabbed with "Move with
// drag" / "Move with grab") is saved at the place it was taken from: a game
// saved while the player carries it comes back with the piece at home.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "values/MathTypes.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
class CBaseMinigame;
class CClassField;
class CDropDownList;
class ICursor;
class IGfxImage2D;

// The engine core's cursor (its layers carry the minigames' cursors); empty
// without a core.
std::shared_ptr<ICursor> MinigameCursor();
// The cursor kinds by number: the editor's drop-down of a cursor-kind field.
std::shared_ptr<CDropDownList> ListMinigameCursorKinds();
// The editor's drop-down of an enumeration's names: the first is 0, the next
// 1 and so on.
std::shared_ptr<CDropDownList> ListNamesInOrder(std::initializer_list<const char*> names);
// Makes a field a cursor kind: an enumeration (flag 0x40, integer option 0)
// that the editor offers as the drop-down of the cursor kinds. Returns it.
const std::shared_ptr<CClassField>& MarkCursorKindField(const std::shared_ptr<CClassField>& field);

class CMinigameObject : public CLogicObject
{
    TARVO_DECLARE_CLASS(CMinigameObject, CLogicObject)

public:
    static constexpr int kOverCursorLayer = 6;
    static constexpr int kMinigameCursorLayer = 8;
    static constexpr int kHandCursor = 2;
    static constexpr int kUseCursor = 9;
    static constexpr int kDefaultDrawPriority = 7;

    CMinigameObject();
    ~CMinigameObject() override;

    virtual void SetRotationEnabled(bool enabled) { m_rotationAllowed = enabled; }
    // Refused without a texture or while the highlight settings switch the
    // pieces' highlight off.
    virtual void SetHighlight(bool on);
    virtual void EnableInput() { SetNoInput(false); }
    virtual void DisableInput() { SetNoInput(true); }
    virtual bool HasVisibleTexture() const { return IsVisible() && !CPanel::GetTextureName().empty(); }
    virtual bool IsSolved() { return false; }
    virtual void Solve() {}

    // ---- Scratch data and switches
    void SetRenderAfterChildren(bool on) { m_renderAfterChildren = on; }
    void SetSavedPosition(const vec2& position) { m_savedPosition = position; }
    const vec2& GetSavedPosition() const { return m_savedPosition; }
    void SetSavedIndex(int x, int y) { m_savedIndexX = x, m_savedIndexY = y; }
    void GetSavedIndex(int& x, int& y) const { x = m_savedIndexX, y = m_savedIndexY; }
    // Index 0 or 1; any other is ignored.
    void SetState(unsigned index, bool on);
    void GetState(unsigned index, bool& out) const;
    void SetTapEnabled(bool on) { m_allowTap = on; }
    bool IsTapEnabled() const { return m_allowTap; }
    void SetDragEnabled(bool on) { m_allowDrag = on; }
    bool IsDragEnabled() const { return m_allowDrag; }
    void SetGrabEnabled(bool on) { m_allowGrab = on; }
    bool IsGrabEnabled() const { return m_allowGrab; }
    void SetChangeCursorOnGrab(bool on) { m_hideCursorOnGrab = on; }
    bool IsChangeCursorOnGrab() const { return m_hideCursorOnGrab; }
    void SetMoveWithDrag(bool on) { m_moveWithDrag = on; }
    void SetMoveWithGrab(bool on) { m_moveWithGrab = on; }
    void SetDragWithOffset(bool on) { m_dragWithOffset = on; }
    void SetDragDefaultRenderGroup(bool on) { m_dragDefaultRenderGroup = on; }
    void SetHideOverCursorWithEmptyTexture(bool on) { m_hideOverCursorWithEmptyTexture = on; }
    void SetFirstTouchEnabled(bool on) { m_firstTouchAllowed = on; }
    void SetDragOffset(const vec2& offset) { m_dragOffset = offset; }
    const vec2& GetLastPointerPosition() const { return m_lastPointer; }
    bool IsHighlighted() const { return m_highlightOn; }
    const std::shared_ptr<IGfxImage2D>& GetHighlightOverlay() const { return m_overlay; }

    // The object under the drop point of the last drag; empty after a cancel.
    std::shared_ptr<IHierarchyObject> GetDropTarget() const { return m_dropTarget.lock(); }

    // ---- Over-cursor (layer 6)
    void SetOverCursorState(int cursorKind);
    void ShowOverCursor() { SetOverCursorState(kHandCursor); }
    void ShowUseOverCursor() { SetOverCursorState(kUseCursor); }
    void HideOverCursor() { SetOverCursorState(0); }
    int GetOverCursor() const { return m_overCursor; }

    // ---- Texture
    void SetTextureName(const std::string& name) override;
    // The panel's texture, or the copy while it is cleared.
    const std::string& GetTextureName() const;
    bool HasNoImage() const { return CPanel::GetTextureName().empty(); }
    void ClearTexture() { SetTextureName(std::string()); }
    void RestoreTexture();

    // The nearest ancestor that is a minigame.
    std::shared_ptr<CBaseMinigame> GetParentMinigame() const;

    // ---- Overrides
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void ApplyDrawOrder(bool changed) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void RotateUpdate(const SRotationGestureEventInfo& gesture) override;
    void RotateEnd(const SRotationGestureEventInfo& gesture) override;
    void RotateCancel(const SRotationGestureEventInfo& gesture) override;
    void GestureRecognized(const SGestureEventInfo& gesture) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    bool IsActive() override;
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes) override;
    bool SaveToChunks(CGameSaver& saver) override;

private:
    void RefreshOverCursor();
    // Taken by the pointer: where it was, until the drag or grab ends.
    void TakenByPointer();
    template <class F> bool SaveAtHome(F save);

    // ---- Reflected
    bool m_renderAfterChildren = false;
    int m_overCursor = 0;
    bool m_hideOverCursorWithEmptyTexture = true;
    bool m_autoMoveOnTop = false;
    vec2 m_savedPosition;
    int m_savedIndexX = -1;
    int m_savedIndexY = -1;
    bool m_state0 = false;
    bool m_state1 = false;
    std::string m_textureCopy;
    bool m_allowTap = true;
    bool m_allowDrag = false;
    bool m_allowGrab = false;
    bool m_hideCursorOnGrab = false;
    bool m_moveWithDrag = true;
    bool m_dragWithOffset = false;
    bool m_dragDefaultRenderGroup = false;

    // ---- Run-time
    bool m_moveWithGrab = true;
    bool m_rotationAllowed = false;
    bool m_firstTouchAllowed = false;
    bool m_pointerOver = false;
    bool m_highlightOn = false;
    float m_highlightPhase = 0.0f;
    vec2 m_lastPointer;
    vec2 m_dragOffset;
    bool m_carried = false;
    vec2 m_carriedFrom;
    std::weak_ptr<IHierarchyObject> m_dropTarget;
    std::shared_ptr<IGfxImage2D> m_overlay;
};

void RegisterMinigameObjectClasses();
} // namespace Tarvo
