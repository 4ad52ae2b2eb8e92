#include "game/diary/DiaryMapButton.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxText2D.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CQuorvaneMapButton, 0)

bool CQuorvaneMapButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Fade time", &CQuorvaneMapButton::m_fadeTime));
    type->AddField(CreateClassField("", "Scale (over)", &CQuorvaneMapButton::m_overScale));
    return true;
}

CQuorvaneMapButton::CQuorvaneMapButton() = default;
CQuorvaneMapButton::~CQuorvaneMapButton() = default;

void CQuorvaneMapButton::Update(float timeStep)
{
    CButton::Update(timeStep);
    if (m_fadeTime > 0.0f)
    {
        const float step = timeStep / m_fadeTime;
        m_fade = m_hover ? std::min(1.0f, m_fade + step) : std::max(0.0f, m_fade - step);
    }
    else
        m_fade = m_hover ? 1.0f : 0.0f;
    ApplyOverAlpha();
    const float scale = (m_overScale - 1.0f) * m_fade + 1.0f;
    SetScale(vec2(scale, scale));
}

void CQuorvaneMapButton::ApplyOverAlpha()
{
    const std::shared_ptr<IGfxImage2D>& over = m_images[kOverImage];
    if (!over)
        return;
    color tint = over->GetColor();
    tint.a = GetGlobalColor().a * m_fade;
    over->SetColor(tint);
}

void CQuorvaneMapButton::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CButton::OnPropertyChange(field);
    ApplyOverAlpha();
}

void CQuorvaneMapButton::ApplyDrawOrder(bool changed)
{
    CButton::ApplyDrawOrder(changed);
    // The over image above the up and down images, the caption above all.
    if (m_images[kOverImage])
        m_images[kOverImage]->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
    if (m_captionText)
        m_captionText->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
}

void CQuorvaneMapButton::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    ApplyOverAlpha();
    for (const int slot : {kUpImage, kDownImage})
        if (m_images[slot])
            m_images[slot]->SetColor(TintedImageColor());
    if (m_captionText)
        m_captionText->SetColor(TintedTextColor());
}

void CQuorvaneMapButton::UpdateTexture()
{
    // No switch of pictures: the up image and the fading over image stand
    // with the button; a shown down image follows its visibility. Were only
    // the shown pictures to follow, a button hidden once would come back
    // without its up and over pictures.
    const bool visible = IsVisible();
    ShowCaptionByVisibility();
    for (const int slot : {kUpImage, kOverImage})
        if (m_images[slot])
            m_images[slot]->SetVisible(visible);
    if (m_images[kDownImage] && m_images[kDownImage]->IsVisible())
        m_images[kDownImage]->SetVisible(visible);
}
} // namespace Tarvo
