#pragma once
// CQuorvaneMapButton: a button of the diary's map whose hover shows as a
// fade instead of a switch of pictures: its over image fades in while the
// pointer is over it (at a rate of 1 per "Fade time" seconds) and out
// afterwards, above the up image, and the button grows to "Scale (over)" at
// the same pace. A "Fade time" of 0 or less jumps to the end at once.
//
// Main thread only.
#include "widgets/Button.h"

namespace Tarvo
{
class CQuorvaneMapButton : public CButton
{
    TARVO_DECLARE_CLASS(CQuorvaneMapButton, CButton)

public:
    CQuorvaneMapButton();
    ~CQuorvaneMapButton() override;

    float GetHoverFade() const { return m_fade; }

    void Update(float timeStep) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void UpdateTexture() override;

private:
    void ApplyOverAlpha();

    float m_fadeTime = 0.3f;
    float m_overScale = 1.0f;
    float m_fade = 0.0f;
};
} // namespace Tarvo
