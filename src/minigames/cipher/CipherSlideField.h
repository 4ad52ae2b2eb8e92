#pragma once
// CCipherSlideField: one symbol field of a cipher, a vertical strip of up to
// twelve symbol pictures ("Texture 1" .. "Texture 12") of which three show:
// the current symbol in the middle, its neighbours above and below. A left
// click (or touch) below the divider (the centre of the current symbol)
// slides the strip up by one symbol, on or above it down by one; the order
// is cyclic. Each run lasts "Switch time" whatever its number of steps. The
// field is correct on "Solution position" or "Solution position 2" (-1:
// none); a run that ends on a correct symbol fires "OnCorrectSymbolSet" and
// the trigger "OnSolved", a click that leaves one fires "OnWrongSymbolSet".
//
// "Symbol count" is kept in 1 .. 12 and the symbol indices are reduced into
// it, so the wrap always ends and never reads past the pictures. A game saved
// mid-run loads at rest on its target. "Solve" ends a running run on the
// solution at once.
//
// The basement safe uses the field as a letter dial (SlideUpBy, SlideDownBy,
// SlideToSolution, SlideToInitialPosition, IsSlideRunning).
//
// Main thread only.
#include "objects/LogicObject.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CCipherSlideField : public CGameObject
{
    TARVO_DECLARE_CLASS(CCipherSlideField, CGameObject)

public:
    static constexpr int kMaxSymbols = 12;
    enum ESlide : int32_t
    {
        kIdle = 0,
        kSlidingDown = 1,
        kSlidingUp = 2,
    };

    CCipherSlideField();
    ~CCipherSlideField() override;

    virtual void Solve();

    void SlideUpBy(int32_t steps);
    void SlideDownBy(int32_t steps);
    void SlideUp() { SlideUpBy(1); }
    void SlideDown() { SlideDownBy(1); }
    // The direct way (never round the cycle), in one "Switch time".
    void SlideToSolution();
    void SlideToInitialPosition();
    bool IsCorrect() const;
    bool IsSliding() const { return m_slide == kSlidingDown || m_slide == kSlidingUp; }
    bool IsSlideRunning() const { return m_slide != kIdle; }
    void SetCurrentSymbol(int32_t index);
    void RefreshSymbolImages();
    // Global y of the line between the two click zones, at the rest position
    // of a running step.
    float GetDividerY() const;

    int32_t GetCurrent() const { return m_current; }
    int32_t GetTarget() const { return m_target; }
    int32_t GetSymbolCount() const { return m_count; }
    int32_t GetSolution() const { return m_solution; }
    float GetStepDuration() const { return m_stepDuration; }
    const std::shared_ptr<IGfxImage2D>& GetSymbolImage(int slot) const { return m_images[size_t(slot)]; }

    // ---- Overrides
    bool IsBusy() const override;
    using CGameObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* /*info*/) override {}
    void DragEnd(SDragGestureEventInfo* /*info*/) override {}
    void DragCancel(SDragGestureEventInfo* /*info*/) override {}
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void MouseMoveOver(const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void SetSymbolImage(size_t slot, const std::string& name);
    int32_t Wrap(int32_t index) const;
    void ClampCount();
    float PointerY() const;
    void ShowOuterSlots(bool firstVisible);
    void EndRunEvents(bool correctFirst);

    std::array<std::shared_ptr<IGfxImage2D>, 4> m_images;
    // The picture of symbol k is "Texture k+1".
    static std::string CCipherSlideField::*TextureMember(int symbol);
    const std::string& TextureOf(int32_t symbol) const { return this->*TextureMember(symbol); }
    std::string m_texture1;
    std::string m_texture2;
    std::string m_texture3;
    std::string m_texture4;
    std::string m_texture5;
    std::string m_texture6;
    std::string m_texture7;
    std::string m_texture8;
    std::string m_texture9;
    std::string m_texture10;
    std::string m_texture11;
    std::string m_texture12;
    int32_t m_initial = 0;
    int32_t m_solution = 0;
    int32_t m_solution2 = -1;
    int32_t m_count = 10;
    int32_t m_current = 0;
    int32_t m_target = 0;
    bool m_loadedFromSave = false;
    float m_switchTime = 1.0f;
    float m_stepElapsed = 0.0f;
    vec2 m_stepStart;
    vec2 m_stepEnd;
    int32_t m_slide = kIdle;
    int32_t m_cursorDown = 0;
    int32_t m_cursorUp = 0;
    int32_t m_cursorZone = 0;
    float m_stepDuration = 1.0f;
    // Where the object rests while a run moves it (kept with a save so that a
    // game saved mid-run loads at rest).
    vec2 m_restPosition;
};
} // namespace Tarvo
