#pragma once
// CCipherSlideField2: the symbol wheel of a cipher. Its symbols ("Symbol
// Textures", any number) form a cyclic strip shown as a column (or a row with
// "Is Horizontal"): the current symbol in the middle, "Visible Symbols
// Before" and "After" around it (below 0 taken as 0). The strip has an offset
// along its axis and a velocity: a left click before or after the centre
// spins it one symbol back or on; a press holds it; a drag moves it with the
// pointer and a release flings it on with the pointer's speed. Each symbol
// boundary passed takes 30% of the speed ("Symbol change sound" plays); below
// two symbols a second it snaps onto the nearest symbol. Resting on one of
// its "Valid Positions" it fires the trigger "OnSolved" once; "Solve" spins
// it the short way round to the first valid position. Its time is the
// scene's. The cursors are cursor names on layer 8.
//
// Main thread only.
#include "objects/LogicObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;

class CCipherSlideField2 : public CGameObject
{
    TARVO_DECLARE_CLASS(CCipherSlideField2, CGameObject)

public:
    CCipherSlideField2();
    ~CCipherSlideField2() override;

    virtual void Solve();
    virtual bool IsSolved() const;
    virtual void SlideOneDown() { SpinForward(1); }
    virtual void SlideOneUp() { SpinBackward(1); }
    virtual void SpinBackward(uint32_t steps);
    virtual void SpinForward(uint32_t steps);

    // ---- Geometry
    int32_t GetSymbolCount() const { return int32_t(m_textures.size()); }
    int32_t GetVisibleBefore() const { return m_before > 0 ? m_before : 0; }
    int32_t GetVisibleAfter() const { return m_after > 0 ? m_after : 0; }
    int32_t GetVisibleImageCount() const { return GetVisibleBefore() + GetVisibleAfter() + 1; }
    vec2 GetAxis() const { return m_horizontal ? vec2(1.0f, 0.0f) : vec2(0.0f, 1.0f); }
    vec2 GetCellSize() const;
    float GetSymbolExtent() const;
    float GetStripLength() const { return GetSymbolExtent() * float(GetSymbolCount()); }
    float GetSymbolOffset(int32_t index) const;
    int32_t GetIndexAtOffset(float offset) const;
    int32_t GetNearestIndex(float offset) const { return GetIndexAtOffset(offset + GetSymbolExtent() / 2.0f); }

    // ---- Drags (axis coordinates of the pointer). A drag holds the wheel from
    // its begin to its end.
    void BeginDrag(float coordinate);
    void DragTo(float coordinate);
    void EndDrag(float coordinate);
    // The axis coordinate of a global pointer position.
    float GetAxisCoordinate(const vec2& global) const;
    // 0 centre, 1 after the centre, 2 before it.
    int GetZone(const vec2& global) const;

    int32_t GetCurrentPosition() const { return m_current; }
    float GetStripOffset() const { return m_offset; }
    float GetVelocity() const { return m_velocity; }
    bool IsPressed() const { return m_pressed; }
    bool IsAutomaticSpin() const { return m_autoSpin; }
    // How often "Symbol change sound" was asked for.
    int GetChangeSoundCount() const { return m_changeSounds; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetImages() const { return m_images; }

    // The play-through's rewind pass (fast-forward reason bit 3) is under way
    // and the wheel, which has valid positions, is not solved: the pass must
    // not go past it.
    bool IsFastForwardPending() const;
    // A spin under way (not held, still turning).
    bool IsSpinning() const;

    // ---- Overrides
    // Busy while IsFastForwardPending or spinning, else as the base answers.
    bool IsBusy() const override;
    using CGameObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void MouseMoveOver(const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void RebuildImages();
    // The field's blend mode, global colour, draw order + 1 and visibility.
    void ApplyImageAppearance(IGfxImage2D& image);
    void RefreshImagesAppearance();
    void UpdateImageListTextures(int32_t symbol);
    void LayoutImages(float fraction);
    void PlaceOn(int32_t symbol);
    void PlayChangeSound();
    bool InRewindPass() const;
    float SceneTime() const;
    void SetCursorZone(int zone);

    std::vector<std::shared_ptr<IGfxImage2D>> m_images;
    std::vector<std::string> m_textures = std::vector<std::string>(10);
    int32_t m_initial = 0;
    int32_t m_current = 0;
    std::vector<int32_t> m_valid = {0};
    int32_t m_before = 1;
    int32_t m_after = 1;
    bool m_horizontal = false;
    bool m_stretch = false;
    bool m_pressed = false;
    bool m_dragging = false;
    float m_lastSample = 0.0f;
    float m_dragStartCoordinate = 0.0f;
    float m_dragDelta = 0.0f;
    float m_velocity = 0.0f;
    float m_dragStartOffset = 0.0f;
    float m_offset = 0.0f;
    std::string m_cursorDown;
    std::string m_cursorUp;
    int m_cursorZone = 0;
    std::string m_changeSound;
    bool m_announced = false;
    bool m_autoSpin = false;
    // The wheel has been placed on "Initial Position" once (kept with a save,
    // so a restored game keeps its symbol).
    bool m_placed = false;
    int m_changeSounds = 0;
};
} // namespace Tarvo
