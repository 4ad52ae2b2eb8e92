/*
 * Turns clicks and hovering on an element that takes no items into actions, a sound, a cursor, a
 * context text and a highlight. A left click or touch goes through Click to UseObject, while
 * MouseEnter and MouseLeave switch the cursor and the highlight on and off as a pair. Between them
 * Update advances the fade, and the colour, draw order and size hooks keep the highlight image in
 * line with the element. The overrides shown run the base form first, except Click, which does so
 * last, and GetTextFontName, which turns to it only for other properties.
 */
#include "game/logic/PassiveElement.h"

#include "core/Kelm.h"
#include "game/items/Item.h"
#include "io/IHierarchy.h"
#include "input/Cursor.h"
#include "objects/GameServices.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene/PropertyGroups.h"
#include "widgets/HUDLink.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
const color kPassiveContextTextColour{1.0f, 1.0f, 1.0f, 1.0f};

// Empty when there is no current core, so callers test the result before use.
std::shared_ptr<ICursor> CurrentCursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

// The passive-element record of the registered highlight settings; null without settings.
const SObjectHighlightParams* HighlightParams()
{
    // The result points into the settings object and is fetched anew for each use; it must not be
    // stored, as the object may be destroyed or replaced.
    const CObjectHighlightSettings* settings = CObjectHighlightSettings::PeekInstance();
    return settings ? &settings->GetPassiveElementParams() : nullptr;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CPassiveElement, 0)

bool CPassiveElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPassiveElement;
    // The group stays set until it is put back to empty below, so a new property of the "Logic"
    // group belongs between the two calls.
    SetDefaultFieldGroup("Logic");
    // The property is one bit of m_objectFlags, not a member of its own.
    type->AddField(CreateClassFlagField("", "Close up cursor", &C::m_objectFlags, kCloseUpCursorFlag));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cursor Context", &C::m_cursorContext)), kFieldDisplayText);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, "OnCloseUp")), kFieldDropDown),
        &ListActionClasses);
    ApplyFieldFlags(SetFieldIntOption(type->AddField(CreateClassField("", "Cursor type", &C::m_cursorType)), 0),
                    kFieldEnumerated);
    SetDefaultFieldGroup("");
    type->AddFunction(CreateFunctionDef("UseOnObject", &C::UseOnObjectFunction, 0));
    return true;
}

CPassiveElement::CPassiveElement() = default;
CPassiveElement::~CPassiveElement() = default;

void CPassiveElement::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The sound name is declared only in an editor hierarchy, so a running game adds no entries to
    // the sound table.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    for (const char* sound : {"Close_up"})
        RegisterGameSound(sound);
}

void CPassiveElement::Click(int kind, const vec2& position)
{
    // Other kinds of click do not use the element and reach only the base form.
    if (kind == ClickLeft || kind == ClickTouch)
    {
        GetGameObjectServices().HideAllComments();
        UseObject(false);
    }
    CGameObject::Click(kind, position);
}

void CPassiveElement::UseObject(bool /*fromScript*/)
{
    // Comments are hidden before the actions fire. In the reverse order a comment shown by an
    // action of "OnCloseUp" would vanish at once. Click has hidden them already, but UseObject can
    // also be called without it.
    GetGameObjectServices().HideAllComments();
    FireActionsOfProperty("OnCloseUp");
    PlayGameSound(std::string("Close_up"));
}

void CPassiveElement::UseOnObject(const std::shared_ptr<CItem>& /*item*/)
{
    // The item is ignored: using one here fires no actions and plays no sound, it only clears the
    // comments.
    GetGameObjectServices().HideAllComments();
}

// The form registered under the name "UseOnObject"; it takes the pointer by value and passes it
// on.
void CPassiveElement::UseOnObjectFunction(std::shared_ptr<CItem> item)
{
    UseOnObject(item);
}

void CPassiveElement::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    UpdateCursor(true);
    // Without registered settings no highlight begins, though the cursor and the text still
    // change.
    if (const SObjectHighlightParams* params = HighlightParams())
        m_highlight.Start(*this, GetTextureName(), *params);
}

void CPassiveElement::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    UpdateCursor(false);
    // Needs no settings: the fade-out is only noted here, and without an image nothing happens.
    m_highlight.Stop();
}

void CPassiveElement::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    // Without an image the highlight never left its resting state.
    if (!m_highlight.image)
        return;
    // If the settings disappear during a hover, the image keeps its last colour until there are
    // settings again.
    if (const SObjectHighlightParams* params = HighlightParams())
        m_highlight.Update(*this, timeStep, *params);
}

void CPassiveElement::ApplyColorToGfx()
{
    CGameObject::ApplyColorToGfx();
    if (!m_highlight.image)
        return;
    if (const SObjectHighlightParams* params = HighlightParams())
        m_highlight.ApplyColor(*this, *params);
}

void CPassiveElement::ApplyDrawOrder(bool changed)
{
    CGameObject::ApplyDrawOrder(changed);
    // Comes after the base form, so the highlight takes its number after any the base form draws.
    m_highlight.ApplyDrawOrder();
}

void CPassiveElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    // A change of either side passes both, since the image is sized as a whole.
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        m_highlight.Resize(GetWidth(), GetHeight());
}

void CPassiveElement::UpdateCursor(bool hovered)
{
    // The cursor and the context text are independent: an element without the close-up cursor can
    // still show its text, and one without a text can still change the cursor.
    if (HasCloseUpCursor())
    {
        if (const std::shared_ptr<ICursor> cursor = CurrentCursor())
        {
            // Entering and leaving address the same layer, so cursors set on other layers are not
            // touched from here.
            if (hovered)
                cursor->SetLayerCursorById(kCursorLayer, m_cursorType);
            else
                cursor->SetLayerCursor(kCursorLayer, std::string());
        }
    }
    if (m_cursorContext.empty())
        return;
    if (const std::shared_ptr<IHUDLink> hud = GetHUDLink())
    {
        if (hovered)
            hud->ShowCursorContextText(m_cursorContext, kPassiveContextTextColour, std::string());
        else
            hud->HideCursorContextText();
    }
}

bool CPassiveElement::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                      std::string& characters)
{
    if (property != "Cursor Context")
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    // The font name is "CursorContext" plus the suffix for the content type. It is appended to
    // what the caller's list holds, and "characters" is left unchanged.
    fonts.push_back("CursorContext" + GetContentSuffix(contentType));
    return true;
}

void CPassiveElement::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    // Adds the context text to the pairs the base form gathered, so its characters are considered
    // along with the element's other texts.
    GatherCursorContextFontText(pairs, m_cursorContext);
}
} // namespace Tarvo
