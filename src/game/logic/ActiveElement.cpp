#include "game/logic/ActiveElement.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "kernel/Log.h"
#include "objects/GameServices.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "widgets/HUDLink.h"

namespace Tarvo
{
namespace
{
constexpr const char* kCloseUp = "Close Up";
constexpr const char* kSpeech = "Speech";
constexpr const char* kUse = "Use";
const color kContextTextColour{1.0f, 1.0f, 1.0f, 1.0f};

void AddEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, name)), kFieldDropDown),
                         &ListActionClasses);
}

void SetCursorLayer(const std::string& name)
{
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(CActiveElement::kCursorLayer, name);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CActiveElement, 0)

bool CActiveElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CActiveElement;
    SetDefaultFieldGroup("Logic");
    for (const char* event : {"OnUse", "OnUseItem", "OnClickWithNoItem", "OnUseStaticItem", "OnCloseUp", "OnSpeech"})
        AddEvent(type, event);
    // The states are child objects grouped under "States"; their class comes
    // with the state switch.
    ApplyFieldFlags(type->AddField(CreateTriggerField("", "States")), kFieldDropDown);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Texture", &C::m_defaultTexture)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Def Tex Width", &C::m_defaultWidth)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Def Tex Height", &C::m_defaultHeight)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_CurState", &C::m_currentState)), kFieldReadOnly);
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "GPAction Hint", &C::m_gpActionHint)), kFieldDisplayText),
        "Hint text for GPA action on this ActiveElement object.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text on switcher", &C::m_hintTextOnSwitcher)),
                    kFieldDisplayText);
    ApplyFieldFlags(SetFieldIntOption(type->AddField(CreateClassField("", "Cursor type", &C::m_cursorType)), 0),
                    kFieldEnumerated);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Custom Use Cursor", &C::m_customUseCursor)),
                    kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cursor Context", &C::m_cursorContext)), kFieldDisplayText);
    SetDefaultFieldGroup("");
    return true;
}

CActiveElement::CActiveElement() = default;
CActiveElement::~CActiveElement() = default;

void CActiveElement::Click(int kind, const vec2& position)
{
    if (kind == ClickLeft || kind == ClickTouch)
    {
        GetGameObjectServices().HideAllComments();
        UseObject(false);
    }
    CGameObject::Click(kind, position);
}

void CActiveElement::UseObject(bool /*fromScript*/)
{
    GetGameObjectServices().HideAllComments();
    DoUseObject(false);
}

void CActiveElement::DryRunUseObject()
{
    DoUseObject(true);
}

void CActiveElement::DoUseObject(bool dryRun)
{
    if (m_cursorType == kCloseUp)
    {
        FireActionsOfProperty("OnCloseUp");
        if (dryRun)
            return;
        PlayGameSound(std::string("Close_up"));
    }
    else
    {
        FireActionsOfProperty(m_cursorType == kSpeech ? "OnSpeech" : "OnUse");
        if (dryRun)
            return;
    }
    FireActionsOfProperty("OnClickWithNoItem");
}

bool CActiveElement::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                     const std::string& text)
{
    if (property == "GPAction Hint" || property == "Hint text on switcher")
        fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    else if (property == "Cursor Context")
        fonts.push_back("CursorContext" + GetContentSuffix(contentType));
    else
        return CGameObject::GetTextFontName(property, contentType, fonts, text);
    return true;
}

void CActiveElement::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    GatherCursorContextFontText(pairs, m_cursorContext);
}

void CActiveElement::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    m_mouseOver = true;
    UpdateCursor();
}

void CActiveElement::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    m_mouseOver = false;
    UpdateCursor();
}

void CActiveElement::SetCursorType(const std::string& type)
{
    m_cursorType = type;
    if (IsActive())
        UpdateCursor();
}

std::string CActiveElement::GetCursorName() const
{
    if (m_cursorType == kUse && !m_customUseCursor.empty())
        return m_customUseCursor;
    return m_cursorType;
}

void CActiveElement::UpdateCursor()
{
    const std::shared_ptr<IHUDLink> hud = m_cursorContext.empty() ? nullptr : GetHUDLink();
    if (m_mouseOver)
    {
        const std::string name = GetCursorName();
        if (!name.empty())
            SetCursorLayer(name);
        if (hud)
            hud->ShowCursorContextText(m_cursorContext, kContextTextColour, std::string());
    }
    else
    {
        SetCursorLayer(std::string());
        if (hud)
            hud->HideCursorContextText();
    }
}
} // namespace Tarvo
