#pragma once
// CCipherRotateField: a cipher field that rolls on to the next of up to five
// symbols ("Texture 0" .. "Texture 4") on each left click or touch. During
// "Switch time" the shown symbol shrinks to nothing from below while the next
// one grows in under it; "Switch sound" plays at the start, and clicks during
// a switch are ignored. A switch that ends on "Solution position" fires
// "OnCorrectSymbolSet" and the trigger "OnSolved"; a click away from the
// solution fires "OnWrongSymbolSet". "Symbol count" is kept in 1 .. 5 and
// the indices are reduced into it. "Solve" during a switch ends the switch on
// the solution, firing its events once.
//
// Main thread only.
#include "widgets/Widget.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CCipherRotateField : public CWidget
{
    TARVO_DECLARE_CLASS(CCipherRotateField, CWidget)

public:
    static constexpr int kMaxSymbols = 5;

    CCipherRotateField();
    ~CCipherRotateField() override;

    virtual void Solve();
    virtual bool IsCorrect() const { return m_current == m_solution; }
    void SetSymbol(int32_t index);
    void RefreshSymbolImages();

    bool IsSwitching() const { return m_switching; }
    int32_t GetCurrent() const { return m_current; }
    int32_t GetTarget() const { return m_target; }
    int32_t GetSymbolCount() const { return m_count; }
    const std::shared_ptr<IGfxImage2D>& GetSymbolImage(int i) const { return m_images[size_t(i)]; }

    // ---- Overrides
    void Update(float timeStep) override;
    void OnLoad() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    void SetSymbolImage(size_t i, const std::string& name);
    int32_t Wrap(int32_t index) const;
    void ClampCount();
    color ImageColor() const;
    void EndSwitch();

    int32_t m_blendMode = 0;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::shared_ptr<IGfxImage2D>, 2> m_images;
    static std::string CCipherRotateField::*TextureMember(int symbol);
    const std::string& TextureOf(int32_t symbol) const { return this->*TextureMember(symbol); }
    std::string m_texture0;
    std::string m_texture1;
    std::string m_texture2;
    std::string m_texture3;
    std::string m_texture4;
    int32_t m_initial = 0;
    int32_t m_solution = 0;
    int32_t m_count = 4;
    int32_t m_current = 0;
    int32_t m_target = 0;
    bool m_loadedFromSave = false;
    float m_switchTime = 1.0f;
    float m_elapsed = 0.0f;
    bool m_switching = false;
    int32_t m_cursor = 0;
    std::string m_switchSound;
};
} // namespace Tarvo
