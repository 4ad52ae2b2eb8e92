#pragma once
// Progress bars. CBaseProgressBar keeps "Value" within 0..1 (a value that is
// not a number counts as 0) and fires the "OnDone" actions whenever a change
// leaves it at 1. CProgressBar draws it as a background, a bar cut to the
// value inside the margins, and a foreground on top; the layout runs in the
// next update after a change (widgets/WidgetGeometry.h has the arithmetic).
// CProgressScenario draws nothing: it shows its "Target Scenario" at the
// value's share of the scenario's length (0 the first moment, 1 the last),
// so an animation authored in the scenario becomes the progress display; it
// never starts or stops the scenario.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CBaseProgressBar : public CWidget
{
    TARVO_DECLARE_CLASS(CBaseProgressBar, CWidget)

public:
    // Stores "Value" and reports the change (clamping and "OnDone" follow).
    virtual void SetValue(float value);
    virtual void OnValueChanged() {}
    float GetValue() const { return m_value; }
    void FireDone();

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    static CStaticFieldRef s_valueField;

protected:
    float m_value = 0.0f;
};

class CProgressBar : public CBaseProgressBar
{
    TARVO_DECLARE_CLASS(CProgressBar, CBaseProgressBar)

public:
    CProgressBar();
    ~CProgressBar() override;

    void ApplyTextures();
    void RefreshImageVisibility();
    void Rebuild();
    bool NeedsRebuild() const { return m_needsRebuild; }
    const std::shared_ptr<IGfxImage2D>& GetBackgroundImage() const { return m_background; }
    const std::shared_ptr<IGfxImage2D>& GetBarImage() const { return m_bar; }
    const std::shared_ptr<IGfxImage2D>& GetForegroundImage() const { return m_foreground; }

    void OnValueChanged() override { m_needsRebuild = true; }
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Update(float timeStep) override;
    void UpdateVisibility() override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    bool m_horizontal = true;
    bool m_wrapUV = false;
    float m_topMargin = 2.0f;
    float m_bottomMargin = 2.0f;
    float m_leftMargin = 3.0f;
    float m_rightMargin = 3.0f;
    std::string m_backgroundSource = "progress_background.png";
    std::string m_barSource = "progress_bar.png";
    std::string m_foregroundSource = "progress_foreground.png";
    std::shared_ptr<IGfxImage2D> m_background;
    std::shared_ptr<IGfxImage2D> m_foreground;
    std::shared_ptr<IGfxImage2D> m_bar;
    bool m_needsRebuild = true;
};

class CProgressScenario : public CBaseProgressBar
{
    TARVO_DECLARE_CLASS(CProgressScenario, CBaseProgressBar)

public:
    CProgressScenario();
    ~CProgressScenario() override;

    // Every track of the target scenario shows its value at "Value" times the
    // scenario's length (recomputed); nothing when the target does not
    // resolve to a scenario.
    void ApplyValue();

    void OnValueChanged() override { ApplyValue(); }
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    static CStaticFieldRef s_targetField;

private:
    reference_ptr<CHierarchyObject> m_target;
};

// The progress bar classes' registration.
void RegisterProgressBarClasses();
} // namespace Tarvo
