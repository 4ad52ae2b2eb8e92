/*
 * Turns pointer input on a location object into events, cursor changes and texture switches.
 * Clicks and item use end in DoUseObject or DoUseOnObject, which fire the action groups registered
 * in RegisterFields; the dry-run entry points share those bodies but neither hide comments nor
 * play sounds. MouseEnter and MouseLeave set m_mouseOver, which UpdateCursor reads, and start or
 * stop the highlight that Update, ApplyColorToGfx and ApplyDrawOrder maintain. SetState and
 * MeasureTexture both write the "Texture Name" property, so OnPropertyChange consults
 * m_currentState and m_measuring before it takes an edit as the new default look.
 */
#include "game/logic/ActiveElement.h"

#include "core/Kelm.h"
#include "game/items/Item.h"
#include "game/logic/ActiveElementState.h"
#include "game/logic/Comment.h"
#include "game/services/CustomAction.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "gfx/GfxImage2D.h"
#include "io/IHierarchy.h"
#include "input/Cursor.h"
#include "kernel/Log.h"
#include "objects/GameServices.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/HUDLink.h"

namespace Tarvo
{
namespace
{
constexpr const char* kCloseUp = "Close Up";
constexpr const char* kSpeech = "Speech";
constexpr const char* kUse = "Use";
constexpr const char* kActiveDefaultState = "Default";
const color kContextTextColour{1.0f, 1.0f, 1.0f, 1.0f};

// Registers under kEventsPrefix, the prefix CollectEventActions searches with; an event field
// registered under another prefix would not be found there.
void AddEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, name)), kFieldDropDown),
                         &ListActionClasses);
}

void SetCursorLayer(const std::string& name)
{
    // Either the current kelm or its cursor may be absent; the request is then dropped silently.
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(CActiveElement::kCursorLayer, name);
}
std::shared_ptr<CDropDownList> ListStateClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CActiveElementState");
    return list;
}

// A null field matches no name, so the tests in OnPropertyChange need no null check of their own.
bool IsNamed(const std::shared_ptr<CClassField>& field, const char* name)
{
    return field && field->GetName() == name;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CActiveElement, 0)

bool CActiveElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CActiveElement;
    SetDefaultFieldGroup("Logic");
    for (const char* event : {"OnUse", "OnUseItem", "OnClickWithNoItem", "OnUseStaticItem", "OnCloseUp", "OnSpeech"})
        AddEvent(type, event);
    // FindState and GetStateNames look this field up by the exact string "States", so a rename
    // here has to be made there too.
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "States")), kFieldDropDown),
                         &ListStateClasses);
    // The default look and the current state are read-only in the editor because code maintains
    // them: OnPropertyChange records the look, SetState the name.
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
    // Undoes the "Logic" group set above, so that it does not stay the default for fields added
    // later.
    SetDefaultFieldGroup("");
    type->AddFunction(CreateFunctionDef("UseOnObject", &C::UseOnObject, 0));
    return true;
}

CActiveElement::CActiveElement() = default;
CActiveElement::~CActiveElement() = default;

void CActiveElement::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // These names match those passed to PlayGameSound in DoUseObject and DoUseOnObject; a sound
    // added there needs an entry here as well.
    for (const char* sound : {"Item_Wrong_Use", "Close_up"})
        RegisterGameSound(sound);
}

void CActiveElement::Click(int kind, const vec2& position)
{
    if (kind == ClickLeft || kind == ClickTouch)
    {
        GetGameObjectServices().HideAllComments();
        UseObject(false);
    }
    CGameObject::Click(kind, position);
}

// The flag is not consulted: a use from a script and one from a click take the same path.
void CActiveElement::UseObject(bool /*fromScript*/)
{
    GetGameObjectServices().HideAllComments();
    DoUseObject(false);
}

void CActiveElement::DryRunUseObject()
{
    DoUseObject(true);
}

void CActiveElement::UseOnObject(const std::shared_ptr<CItem>& /*item*/)
{
    GetGameObjectServices().HideAllComments();
    DoUseOnObject(false);
}

void CActiveElement::DryRunUseOnObject()
{
    DoUseOnObject(true);
}

// Does nothing unless the inventory holds a picked item. The wrong-item reaction needs three
// things: a real run, an event that fired nothing, and at least one action grouped under that
// event.
void CActiveElement::DoUseOnObject(bool dryRun)
{
    IInventoryService& inventory = GetInventoryService();
    if (!inventory.GetPickedItem())
        return;
    const std::string event = inventory.IsPickedItemCollectable() ? "OnUseItem" : "OnUseStaticItem";
    // The event is fired before dryRun is tested, so a dry run still asks the actions; swapping
    // the operands would make DryRunUseOnObject do nothing.
    if (FireActionsOfProperty(event) || dryRun)
        return;
    std::vector<std::shared_ptr<CActionLogic>> actions;
    if (!CollectEventActions(event, actions) || actions.empty())
        return;
    // Handlers exist but none took the item: it was the wrong one.
    const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD();
    const std::shared_ptr<IProperty> property = hud ? hud->FindProperty("Bad Use Item Action", "") : nullptr;
    if (!property)
        return;
    // The HUD property holds a GUID, which is resolved to the action at the moment of use. If the
    // HUD, the property or the action is missing, the method returns before the sound, so
    // "Item_Wrong_Use" is heard only together with the action.
    reference_ptr<CCustomAction> reference(property->GetValueAsGUID());
    const std::shared_ptr<CCustomAction> badUse = reference.lock();
    if (!badUse)
        return;
    badUse->Execute(false);
    PlayGameSound(std::string("Item_Wrong_Use"));
}

// True with an empty list means that the class has the event but no actions are grouped under it,
// which is why DoUseOnObject tests both the result and the list. Entries the caller left in the
// vector are dropped.
bool CActiveElement::CollectEventActions(const std::string& event, std::vector<std::shared_ptr<CActionLogic>>& actions)
{
    actions.clear();
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(event, kEventsPrefix);
    if (!field)
        return false;
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildren(std::static_pointer_cast<IHierarchyObject>(GetSelf()), field);
    for (int i = 0; members && i < members->GetCount(); ++i)
        if (auto action = std::dynamic_pointer_cast<CActionLogic>(members->GetObject(i)))
            actions.push_back(action);
    return true;
}

// The branch follows m_cursorType, not GetCursorName, so a custom cursor on a "Use" element
// changes the picture but still fires "OnUse".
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
    // Reached only in a real run, and regardless of whether the first event fired: its result is
    // not looked at.
    FireActionsOfProperty("OnClickWithNoItem");
}

// Font names are appended, so entries already in the vector stay. For the three texts handled here
// the characters argument is left as it came; other properties go to the base class.
bool CActiveElement::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                     std::string& characters)
{
    if (property == "GPAction Hint" || property == "Hint text on switcher")
        fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    else if (property == "Cursor Context")
        fonts.push_back("CursorContext" + GetContentSuffix(contentType));
    else
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    return true;
}

void CActiveElement::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    // The hint texts show in the minor comment's font.
    std::string font;
    if (CComment::GetHintFontName(font))
    {
        pairs.emplace_back(font, m_gpActionHint);
        pairs.emplace_back(font, m_hintTextOnSwitcher);
    }
    else
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for ActiveElementHint from CComment in %s!",
                        GetFullName().c_str());
    GatherCursorContextFontText(pairs, m_cursorContext);
}

// The base class is told first, then the flag is set before UpdateCursor, which chooses between
// showing and clearing by that flag alone.
void CActiveElement::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    m_mouseOver = true;
    UpdateCursor();
    SObjectHighlightParams params;
    if (GetHighlightParams(params))
        m_highlight.Start(*this, GetTextureName(), params);
}

void CActiveElement::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    m_mouseOver = false;
    UpdateCursor();
    // Stops without asking for the settings, so a highlight already started is ended even if the
    // settings have gone since.
    m_highlight.Stop();
}

bool CActiveElement::GetHighlightParams(SObjectHighlightParams& params)
{
    const std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    if (!settings)
        return false;
    params = settings->GetActiveElementParams();
    return true;
}

void CActiveElement::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    SObjectHighlightParams params;
    if (GetHighlightParams(params))
        m_highlight.Update(*this, timeStep, params);
}

void CActiveElement::ApplyColorToGfx()
{
    CGameObject::ApplyColorToGfx();
    SObjectHighlightParams params;
    // The image is tested first, so the settings are looked up only while there is a highlight to
    // colour.
    if (m_highlight.image && GetHighlightParams(params))
        m_highlight.ApplyColor(*this, params);
}

void CActiveElement::ApplyDrawOrder(bool changed)
{
    CGameObject::ApplyDrawOrder(changed);
    m_highlight.ApplyDrawOrder();
}

// Relies on SetState storing the new name, and MeasureTexture raising its flag, before they write
// the texture.
bool CActiveElement::EditsDefaultState() const
{
    return !m_measuring && m_currentState == kActiveDefaultState;
}

void CActiveElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (IsNamed(field, "Texture Name"))
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (hierarchy && hierarchy->IsEditorHierarchy() && EditsDefaultState())
            m_defaultTexture = GetTextureName();
    }
    else if (IsNamed(field, "Width") || IsNamed(field, "Height"))
    {
        // With a 10 x 10 default look and another state showing, setting Width to 50 leaves
        // m_defaultWidth at 10; with "Default" showing it becomes 50.
        if (EditsDefaultState())
        {
            if (IsNamed(field, "Width"))
                m_defaultWidth = GetWidth();
            else
                m_defaultHeight = GetHeight();
        }
        // Done in any state, since the highlight has to cover the element at its present size.
        m_highlight.Resize(GetWidth(), GetHeight());
    }
}

std::shared_ptr<CActiveElementState> CActiveElement::FindState(const std::string& name)
{
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("States", "");
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildren(std::static_pointer_cast<IHierarchyObject>(GetSelf()), field);
    for (int i = 0; members && i < members->GetCount(); ++i)
    {
        auto state = std::dynamic_pointer_cast<CActiveElementState>(members->GetObject(i));
        if (state && state->GetStateName() == name)
            return state;
    }
    return nullptr;
}

// Appends without clearing the vector. Names are not checked for duplicates, while FindState
// returns the first match.
void CActiveElement::GetStateNames(std::vector<std::string>& names)
{
    names.push_back(kActiveDefaultState);
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("States", "");
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildren(std::static_pointer_cast<IHierarchyObject>(GetSelf()), field);
    for (int i = 0; members && i < members->GetCount(); ++i)
        if (auto state = std::dynamic_pointer_cast<CActiveElementState>(members->GetObject(i)))
            names.push_back(state->GetStateName());
}

// "Default" is tested before the group is searched, so a grouped state with that name cannot be
// reached from here. Example: with a 10 x 10 default, a state measured at 64 x 32 gives 64 x 32,
// and one without a valid size gives 10 x 10.
bool CActiveElement::SetState(const std::string& name, bool resize)
{
    float width = m_defaultWidth;
    float height = m_defaultHeight;
    std::string texture;
    if (name == kActiveDefaultState)
        texture = m_defaultTexture;
    else
    {
        const std::shared_ptr<CActiveElementState> state = FindState(name);
        if (!state)
            return false;
        texture = state->GetStateImage();
        if (state->IsSizeOk())
        {
            width = state->GetWidth();
            height = state->GetHeight();
        }
    }
    // Must come before the texture is written: OnPropertyChange would otherwise still see
    // "Default" and could record the state's image as the default texture.
    m_currentState = name;
    const std::shared_ptr<IProperty> property = FindProperty("Texture Name", "");
    if (!property)
        return false;
    property->SetValue(texture);
    // Only a size with both sides zero is skipped; 0 x 20 is applied as it is.
    if (resize && (width != 0.0f || height != 0.0f))
    {
        SetWidth(width);
        SetHeight(height);
    }
    return true;
}

bool CActiveElement::MeasureTexture(const std::string& texture, float& width, float& height)
{
    const std::string previous = GetTextureName();
    const std::shared_ptr<IProperty> property = FindProperty("Texture Name", "");
    if (!property)
        return false;
    // Raised before the first write and lowered after the previous texture is back, so neither
    // write counts as an edit of the default look.
    m_measuring = true;
    property->SetValue(texture);
    // A name that reads no image still gets an image of 0 x 0: not a texture.
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    // Both sizes are copied out here because restoring the previous texture below may change the
    // image they are read from.
    const float measuredWidth = image && image->GetImage() ? image->GetTextureWidth() : 0.0f;
    const float measuredHeight = image && image->GetImage() ? image->GetTextureHeight() : 0.0f;
    const bool measured = measuredWidth > 0.0f && measuredHeight > 0.0f;
    if (measured)
    {
        width = measuredWidth;
        height = measuredHeight;
    }
    property->SetValue(previous);
    m_measuring = false;
    return measured;
}

// An inactive element just stores the type; UpdateCursor reads it when the pointer next enters.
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

// The HUD is fetched only when there is a context text, so an element without one leaves the HUD's
// text alone. An empty cursor name on entry leaves the layer as it was.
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
