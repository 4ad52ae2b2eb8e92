/*
 * Opens close-ups and pop-ups from clicks and used items, and fades a highlight over the switcher
 * under the pointer. Click, UseOnObject and UseItem meet in TryOpen, which makes the checks and
 * then calls the virtual OpenZoom; OpenZoom itself tests neither conditions nor activity. The
 * pop-up classes override OpenZoom to add their own steps around the shared ShowTarget. For the
 * highlight, MouseEnter and MouseLeave choose the fade direction in m_highlightState, Update moves
 * m_highlightLevel, and ColourHighlight turns the level into the image's alpha.
 */
#include "game/zoom/ZoomSwitcher.h"

#include "core/Kelm.h"
#include "game/services/InventoryService.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomShowParams.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
const std::string kZoomSwitcherConditions = "Conditions";
constexpr const char* kThumbSuffix = "_thumb";

// Empty when there is no current kelm, so callers test the result before using it.
std::shared_ptr<ICursor> CoreCursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

float ZoomSwitcherFadeTime(float seconds)
{
    // The floor keeps the division in Update finite: a fade time of 0 with a step of 0.016 adds
    // 160 to the level, which is then clamped, so the fade ends in one update.
    return std::max(seconds, 0.0001f);
}
} // namespace


TARVO_IMPLEMENT_CLASS(CZoomSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CPopupSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CSGPopupSwitcher, 0)

bool CZoomSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CZoomSwitcher;
    // CheckConditions looks this field up by the same constant, so the name must stay the same in
    // both places.
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kZoomSwitcherConditions)), kFieldDropDown),
                         &ListConditionClasses);
    AddActionListField(type, "OnCloseUp");
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)),
                        "Select the ZoomContent object which this switcher should open.");
    type->AddField(
        CreateClassFlagField("", "Turn off glimmering after visit", &C::m_objectFlags, kGlimmerOffAfterVisitFlag));
    AddItemUseFunction(*type);
    return true;
}

bool CPopupSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPopupSwitcher;
    // This default covers the calls up to the next SetDefaultFieldGroup; the flight fields name
    // their own group instead.
    SetDefaultFieldGroup("Logic");
    SetFieldGroup(type->AddField(CreateClassField("", "Hide Target", &C::m_hideTarget)), "Zoom Params");
    SetFieldStep(SetFieldPrecision(SetFieldGroup(type->AddField(CreateClassField("", "Start Rotation",
                                                                                 &C::m_startRotation)),
                                                 "Zoom Params"),
                                   2),
                 0.01f);
    SetFieldGroup(type->AddField(CreateClassField("", "Start Width", &C::m_startWidth)), "Zoom Params");
    SetFieldGroup(type->AddField(CreateClassField("", "Start Height", &C::m_startHeight)), "Zoom Params");
    SetFieldGroup(type->AddField(CreateClassField("", "Use Custom Size", &C::m_useCustomSize)), "Zoom Params");
    type->AddField(CreateClassField("", "Fade On Pick", &C::m_fadeOnPick));
    type->AddField(CreateClassField("", "Cursor", &C::m_cursorType));
    SetDefaultFieldGroup("");
    return true;
}

bool CSGPopupSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> field =
        type->AddField(CreateClassField("", "Popup Texture Name", &CSGPopupSwitcher::m_popupTexture));
    SetFieldDescription(field, "Name of the image file to be used as a texture for this popUp.");
    ApplyFieldFlags(field, kFieldFileName);
    SetFieldFileFilter(field, kImageFileFilter);
    return true;
}

CZoomSwitcher::CZoomSwitcher()
{
    // Plain switchers start with the bit clear; CPopupSwitcher::OnCreate sets it again for newly
    // created pop-up switchers.
    m_objectFlags &= ~kGlimmerOffAfterVisitFlag;
}

CZoomSwitcher::~CZoomSwitcher() = default;
CPopupSwitcher::CPopupSwitcher() = default;
CPopupSwitcher::~CPopupSwitcher() = default;
CSGPopupSwitcher::CSGPopupSwitcher() = default;
CSGPopupSwitcher::~CSGPopupSwitcher() = default;

// ---- The target and its checks

std::shared_ptr<CZoomContent> CZoomSwitcher::GetZoomContent()
{
    return m_target.lock();
}

bool CZoomSwitcher::CheckConditions()
{
    // The group is found through the class's anchor field: a class without
    // it has no group to gather, and its switchers never count as satisfied.
    if (!GetClassTypeInfo()->FindField(kZoomSwitcherConditions, ""))
    {
        TARVO_LOG_ERROR(2, "Failed to get Conditions list: %s", GetFullName().c_str());
        return false;
    }
    return CheckConditionGroup(*this, kZoomSwitcherConditions, true);
}

bool CZoomSwitcher::IsActive()
{
    // Conditions are evaluated only when the base class already counts the object as active.
    if (!CGameObject::IsActive() || !CheckConditions())
        return false;
    const std::shared_ptr<CZoomContent> target = m_target.lock();
    return target && !target->IsExpired();
}

bool CZoomSwitcher::TryOpen()
{
    if (!CheckConditions() || !IsActive())
        return false;
    // Behind an open close-up only the switchers inside it open anything.
    if (CZoomScene::IsZoomShown() && !IsInActiveZoom())
        return false;
    // OpenZoom returns nothing, so true reports that the checks passed and the call was made.
    OpenZoom();
    return true;
}

void CZoomSwitcher::ShowTarget(const std::shared_ptr<CZoomContent>& target)
{
    // The glimmer ends before the show, and the actions fire after it, so they run when the target
    // has already been told to open.
    if ((m_objectFlags & kGlimmerOffAfterVisitFlag) != 0)
        SetGlimmering(false);
    target->Show(std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()));
    FireActionsOfProperty("OnCloseUp");
}

void CZoomSwitcher::OpenZoom()
{
    const std::shared_ptr<CZoomContent> target = m_target.lock();
    // A target that is already visible is left alone, so "OnCloseUp" does not fire a second time
    // for it.
    if (!target || target->IsVisible())
        return;
    ShowTarget(target);
}

void CZoomSwitcher::Click(int kind, const vec2& position)
{
    // The base class sees every click first, including the kinds that open nothing here.
    CGameObject::Click(kind, position);
    if (kind == ClickLeft || kind == 3)
        TryOpen();
}

void CZoomSwitcher::UseOnObject(const std::shared_ptr<CItem>& item)
{
    // The item is only tested for being present; which item it is makes no difference.
    if (item)
        TryOpen();
}

bool CZoomSwitcher::UseItem(const std::shared_ptr<CItemV2Instance>& item)
{
    return item && TryOpen();
}

// ---- Per frame, cursor and highlight

void CZoomSwitcher::Update(float timeStep)
{
    // The expiry test below asks the base class's IsActive on purpose: this class's own answer is
    // false once the target has expired, so Deactivate would never be reached.
    CGameObject::Update(timeStep);
    // A switcher whose close-up has expired stops taking input for good.
    if (CGameObject::IsActive() && CheckConditions())
        if (const std::shared_ptr<CZoomContent> target = m_target.lock(); target && target->IsExpired())
            Deactivate();
    SZoomSwitcherHighlight settings;
    // Without settings the level and state stay frozen where they are.
    if (!GetZoomSwitcherHighlight(settings))
        return;
    if (m_highlightState == 0)
    {
        // With a fade-in time of 0.5 and steps of 0.125 the level gains 0.25 per update and
        // reaches 1 after four.
        m_highlightLevel += timeStep / ZoomSwitcherFadeTime(settings.fadeInTime);
        if (m_highlightLevel >= 1.0f)
        {
            m_highlightLevel = 1.0f;
            m_highlightState = 2;
        }
    }
    else if (m_highlightState == 1)
    {
        m_highlightLevel -= timeStep / ZoomSwitcherFadeTime(settings.fadeOutTime);
        if (m_highlightLevel <= 0.0f)
        {
            m_highlightLevel = 0.0f;
            m_highlightState = 2;
        }
    }
    // Runs in the steady state too, so a changed global colour or intensity reaches the image at
    // the next update.
    ColourHighlight(settings);
}

void CZoomSwitcher::ColourHighlight(const SZoomSwitcherHighlight& settings)
{
    if (!m_highlightImage)
        return;
    color value = GetGlobalColor();
    // Only alpha is scaled: a global alpha of 0.8, level 0.5 and intensity 0.5 give 0.2.
    value.a *= m_highlightLevel * settings.intensity;
    m_highlightImage->SetColor(value);
}

void CZoomSwitcher::ApplyColorToGfx()
{
    // The highlight is recoloured along with the switcher, without waiting for the next Update.
    CGameObject::ApplyColorToGfx();
    SZoomSwitcherHighlight settings;
    if (m_highlightImage && GetZoomSwitcherHighlight(settings))
        ColourHighlight(settings);
}

void CZoomSwitcher::ApplyDrawOrder(bool changed)
{
    CGameObject::ApplyDrawOrder(changed);
    if (m_highlightImage)
        m_highlightImage->SetDrawOrder(static_cast<uint32_t>(NextDrawOrderNumber()));
}

void CZoomSwitcher::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    // The highlight image keeps its own size, so a change of either dimension must be passed on to
    // it.
    if (m_highlightImage && (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height")))
        m_highlightImage->SetSize(GetWidth(), GetHeight());
}

void CZoomSwitcher::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    if (IsActive())
        if (const std::shared_ptr<ICursor> cursor = CoreCursor())
            cursor->SetLayerCursorById(kCursorLayer, GetCursorType());
    SZoomSwitcherHighlight settings;
    // Without a texture name there is no image to copy for the highlight.
    if (!GetZoomSwitcherHighlight(settings) || !settings.enabled || GetTextureName().empty())
        return;
    // Created on the first hover that needs it, then kept and reused by later ones.
    if (!m_highlightImage)
    {
        m_highlightImage = AddImage2D();
        if (!m_highlightImage)
            return;
        m_highlightImage->SetBlendMode(AlphaBlend::Additive);
        m_highlightImage->SetTextureName(GetTextureName());
        m_highlightImage->SetSize(GetWidth(), GetHeight());
        // Black adds nothing in additive blending, so the new image stays unseen until
        // ColourHighlight first colours it.
        m_highlightImage->SetColor(color(0.0f, 0.0f, 0.0f, 1.0f));
        m_highlightImage->SetVisible(true);
    }
    // The level is not reset: coming back during a fade-out at 0.6 climbs on from 0.6 without a
    // jump.
    m_highlightState = 0;
}

void CZoomSwitcher::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    // Cleared without asking IsActive, because the switcher may have become inactive while the
    // pointer was over it.
    if (const std::shared_ptr<ICursor> cursor = CoreCursor())
        cursor->SetLayerCursor(kCursorLayer, "");
    if (m_highlightImage)
        m_highlightState = 1;
}

void CZoomSwitcher::Destroy()
{
    CGameObject::Destroy();
    // With the reference gone, IsActive answers false and OpenZoom finds nothing to show.
    m_target.Reset();
}

// ---- Pop-up switchers

void CPopupSwitcher::OpenZoom()
{
    // Unlike the base version, this does not skip a target that is already visible.
    if (const std::shared_ptr<CZoomContent> target = m_target.lock())
        ShowTarget(target);
    // Stands outside the target test, so a direct call fades the switcher even when there is
    // nothing to show.
    if (m_fadeOnPick)
        StartFadeOut();
}

void CPopupSwitcher::PrepareZoomShow(void* zoomParameters)
{
    // The cast is unchecked: the caller must pass a pointer to an SZoomShowParams, or null to have
    // nothing filled.
    auto* params = static_cast<SZoomShowParams*>(zoomParameters);
    if (!params)
        return;
    // Without a hide target the closing position stays as the record already had it.
    if (const std::shared_ptr<CWidget> hideTarget = m_hideTarget.lock())
    {
        params->hasTargetPosition = true;
        params->targetPosition = hideTarget->GetGlobalPosition();
    }
    params->hideSource = false;
    params->scaleFromSource = true;
    // When the flag is off, the start size is left untouched and the opening scale rests on the
    // source's size.
    if (m_useCustomSize)
    {
        params->hasStartSize = true;
        params->startSize = vec2(m_startWidth, m_startHeight);
    }
    params->hasStartRotation = true;
    params->startRotation = m_startRotation;
    params->showParticles = true;
    params->shrinkToSource = true;
}

void CPopupSwitcher::DryRunUseObject()
{
    // Fires the actions alone: no conditions are checked, nothing is shown and the switcher does
    // not fade.
    if (m_target.lock())
        FireActionsOfProperty("OnCloseUp");
}

void CPopupSwitcher::OnCreate(bool loading)
{
    CZoomSwitcher::OnCreate(loading);
    // Set only for a new object, so that loading does not overwrite the field's value.
    if (!loading)
        m_objectFlags |= kGlimmerOffAfterVisitFlag;
    if (IsDataOnlyObject(*this))
        RegisterGameSound("Piece_of_Evidence_Finding");
}

std::string CSGPopupSwitcher::PopupTextureFromThumbnail(const std::string& textureName)
{
    // Only the last match is cut and what follows it stays: "key_thumb.png" becomes "key.png", and
    // "a_thumb_thumb.png" becomes "a_thumb.png".
    const size_t at = textureName.rfind(kThumbSuffix);
    if (at == std::string::npos)
        return textureName;
    std::string name = textureName;
    name.erase(at, std::char_traits<char>::length(kThumbSuffix));
    return name;
}

void CSGPopupSwitcher::OnLoad()
{
    CPopupSwitcher::OnLoad();
    // A texture name that is already set is kept, except on a data-only object, where it is
    // derived anew at each load.
    if (m_popupTexture.empty() || IsDataOnlyObject(*this))
        m_popupTexture = PopupTextureFromThumbnail(GetTextureName());
}

void CSGPopupSwitcher::OpenZoom()
{
    // The texture must be set before the base call, which shows the target.
    if (const std::shared_ptr<CZoomContent> target = m_target.lock())
        target->SetTextureName(m_popupTexture);
    CPopupSwitcher::OpenZoom();
}

void RegisterZoomSwitcherClasses()
{
    // The returned values are dropped; base classes are asked for before the classes derived from
    // them.
    CZoomSwitcher::GetStaticTypeInfo();
    CPopupSwitcher::GetStaticTypeInfo();
    CSGPopupSwitcher::GetStaticTypeInfo();
}
} // namespace Tarvo
