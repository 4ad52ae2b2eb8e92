/*
 * Turns mouse and touch input into the look, state and events of push buttons, toggle buttons,
 * check boxes and the groups that make them exclusive. Input handlers record hover and pressed
 * state, and an update step then picks which of the existing images are visible; images are made
 * from texture names only at set-up or when a texture field changes. Caption placement after input
 * is deferred: handlers raise m_layoutPending and the next Update places the text. Toggle buttons
 * and check boxes keep a plain state change apart from one that also fires triggers and content
 * actions. Members hold their group weakly and go through it on user input, so that it can release
 * the others.
 */
#include "widgets/Button.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "values/IntRange.h"
#include "widgets/HUDLink.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
namespace
{
// Entering and leaving write the same layer: entering gives it the button's cursor name, leaving
// gives it an empty name.
constexpr int kCursorLayer = 3;

// Component-wise product, alpha included: two alphas of 0.5 give 0.25, and a colour of all ones
// leaves the other unchanged.
color Multiply(const color& a, const color& b)
{
    return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Does nothing while there is no current engine object or it has no cursor.
void SetCursorLayer(const std::string& name)
{
    IKelm* kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(kCursorLayer, name);
}

// Makes a state image agree with its texture name: none for an empty name, a
// new texture for an existing image, else a new image with the owner's
// settings. True when an image was made.
bool ApplyStateImage(CHierarchyObject2D& owner, std::shared_ptr<IGfxImage2D>& image, const std::string& texture,
                     int blendMode, const color& tint)
{
    if (texture.empty())
    {
        // The owner is told first, while the pointer still names the image; resetting the slot
        // before that would leave nothing to remove.
        if (image)
            owner.RemoveImage2D(image);
        image.reset();
        return false;
    }
    if (image)
    {
        // An image that exists keeps its blend mode, tint, size and visibility; only its texture
        // changes, so the caller has no new image to show or hide.
        image->SetTextureName(texture);
        return false;
    }
    image = owner.AddImage2D();
    if (!image)
        return false;
    image->SetTextureName(texture);
    image->SetBlendMode(blendMode);
    image->SetColor(tint);
    // Size is copied once here. Later changes of Width and Height reach the image through the
    // owner's OnPropertyChange.
    image->SetSize(owner.GetWidth(), owner.GetHeight());
    image->SetDrawOrder(uint32_t(owner.GetDrawOrder()));
    return true;
}
} // namespace

// ---- CButton

CStaticFieldRef CButton::s_pressedField;
// Set by RegisterFields and handed to PropertyChanged, so that a state change can name its field
// without a search by name.
CStaticFieldRef CToggleButton::s_toggledField;
CStaticFieldRef CCheckbox::s_checkedField;

TARVO_IMPLEMENT_CLASS(CButton, 0)

namespace
{
// The editor option of the buttons' list fields.
constexpr uint32_t kListEditorOption = WidgetFields::kBlendModeEditorOption;
} // namespace

// The field names are also matched as literals in OnPropertyChange, and SetCaption and the action
// calls use them too. A name changed here must be changed there as well, or the field is stored
// but nothing on screen follows it.
bool CButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Graphics");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Font Name", &CButton::m_fontName)), kFieldFontName),
        "Specifies font name to use for rendering, as defined in the font script.");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Caption", &CButton::m_caption)), kFieldDisplayText),
        "Select a key from the dictionary to allow this object to display localized text.");
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(CreateClassField("", "Horizontal Align", &CButton::m_horizontalAlign)),
                              kListEditorOption),
            &EnumListProvider<EEnumList::HorizontalAlignment>),
        "Select desired horizontal alignment from the drop-down list.");
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(CreateClassField("", "Vertical Align", &CButton::m_verticalAlign)),
                              kListEditorOption),
            &EnumListProvider<EEnumList::VerticalAlignment>),
        "Select desired vertical alignment from the drop-down list.");
    SetFieldDescription(type->AddField(CreateClassField("", "Text Color", &CButton::m_textColor)),
                        "Select the color value for the text on the button from the pallete or edit the primaries "
                        "directly.");
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(CreateClassField("", "Alpha Blend Mode", &CButton::m_alphaBlendMode)),
                              kListEditorOption),
            &EnumListProvider<EEnumList::BlendMode>),
        "The texture will blend with the background using the selected method.");
    SetFieldDescription(type->AddField(CreateClassField("", "Image Color", &CButton::m_imageColor)),
                        "The color value which the texture pixels will be multiplied by. White skips multiplication.");
    AddImageFileField(type, CreateClassField("", "Texture Name (up)", &CButton::m_textureUp),
                  "Name of the image file to be used as a texture for this button when not receiving input.");
    AddImageFileField(type, CreateClassField("", "Texture Name (down)", &CButton::m_textureDown),
                  "Name of the image file to be used as a texture for this button when pressed. If omitted, the "
                  "texture (over) will be used.");
    AddImageFileField(type, CreateClassField("", "Texture Name (over)", &CButton::m_textureOver),
                  "Name of the image file to be used as a texture for this button when a pointer is over it.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cursor Context Text", &CButton::m_cursorContextText)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Cursor Context Color", &CButton::m_cursorContextColor));
    AddImageFileField(type,
                  CreateClassField("", "Cursor Context Background Texture", &CButton::m_cursorContextBackground),
                  nullptr);
    SetFieldListProvider(
        SetFieldIntOption(type->AddField(CreateClassField("", "Cursor", &CButton::m_cursor)), kListEditorOption),
        &ListCursorNames);
    type->AddField(CreateClassField("", "Caption offset", &CButton::m_captionOffset));
    SetDefaultFieldGroup("Logic");
    // This field and "Pressed" are single bits of the same m_objectFlags word, so code that writes
    // one must mask and keep the other.
    type->AddField(CreateClassFlagField("", "Plays mechanics sounds", &CButton::m_objectFlags, kPlaysSoundsFlag));
    const std::shared_ptr<CClassField> pressed =
        type->AddField(CreateClassFlagField("", "Pressed", &CButton::m_objectFlags, kPressedFlag));
    SetFieldDescription(pressed, "This flag specifies whether the button is pressed.");
    // SetPressedBit announces its changes through this reference.
    SetStaticFieldRef(s_pressedField, pressed);
    SetDefaultFieldGroup("");
    AddActionListField(type, "OnMouseEnter");
    AddActionListField(type, "OnMouseLeave");
    return true;
}

CButton::CButton() = default;
CButton::~CButton() = default;

// Every slot other than up and down reads as the over texture.
const std::string& CButton::TextureOf(int slot) const
{
    return slot == kUpImage ? m_textureUp : slot == kDownImage ? m_textureDown : m_textureOver;
}

color CButton::TintedImageColor() const
{
    return Multiply(GetGlobalColor(), m_imageColor);
}

color CButton::TintedTextColor() const
{
    return Multiply(GetGlobalColor(), m_textColor);
}

// Goes through the field rather than writing m_caption: a bare write would leave the text object
// with the old caption until something else refreshed it.
void CButton::SetCaption(const std::string& key)
{
    SetPropertyValue(*this, "Caption", key);
}

// Changes the one bit and announces it only on a real change, so leaving a button that was not
// pressed stays quiet. Callers still run UpdateTexture themselves, because hover may have changed
// while this bit did not.
void CButton::SetPressedBit(bool on)
{
    if (on == IsPressed())
        return;
    if (on)
        m_objectFlags |= kPressedFlag;
    else
        m_objectFlags &= ~kPressedFlag;
    PropertyChanged(s_pressedField.Get());
}

// Only a newly made image needs the choice of the shown image to be made again; a retextured one
// keeps the visibility it had.
void CButton::SetStateImage(int slot, const std::string& texture)
{
    if (ApplyStateImage(*this, m_images[slot], texture, m_alphaBlendMode, TintedImageColor()))
        UpdateTexture();
}

// Brings images and caption in line with all fields at once. The last call is made even when no
// image was new, since it also sets the caption's visibility.
void CButton::SetupGraphics()
{
    SetStateImage(kUpImage, m_textureUp);
    SetStateImage(kDownImage, m_textureDown);
    SetStateImage(kOverImage, m_textureOver);
    if (m_captionText)
    {
        m_captionText->SetFontName(m_fontName);
        m_captionText->SetColor(TintedTextColor());
        // One above the number the images get: with a draw order of 10 the images have 10 and the
        // caption 11.
        m_captionText->SetDrawOrder(uint32_t(GetDrawOrder() + 1));
        m_captionText->SetText(TranslateText(m_caption));
    }
    UpdateTexture();
}

// Fills the gaps between the states: a missing over image becomes the up image, and a missing down
// image becomes the over image. Over must be settled first, so that with only an up texture all
// three give the up image. If up is missing too, the results may be null, which ShowStateImage
// handles.
void CButton::ResolveImages(std::shared_ptr<IGfxImage2D>& up, std::shared_ptr<IGfxImage2D>& over,
                            std::shared_ptr<IGfxImage2D>& down) const
{
    up = m_images[kUpImage];
    over = m_images[kOverImage];
    // A down texture of exactly this name counts as none, so such a button shows its over image
    // when pressed, even though the down image exists.
    down = m_textureDown == "button_down.png" ? nullptr : m_images[kDownImage];
    if (!over)
        over = up;
    if (!down)
        down = over;
}

void CButton::UpdateTexture()
{
    std::shared_ptr<IGfxImage2D> up, over, down;
    ResolveImages(up, over, down);
    std::shared_ptr<IGfxImage2D> chosen;
    // A running flash wins over pressed and hover. A touch may begin and end between two updates,
    // and without this its down image would never be seen.
    if (m_pressFlash != 0)
        chosen = down;
    else if (IsPressed())
        chosen = m_hover ? down : up;
    else
        chosen = m_hover ? over : up;
    ShowStateImage(chosen, false);
    ShowCaptionByVisibility();
}

void CButton::ShowCaptionByVisibility()
{
    if (m_captionText)
        m_captionText->SetVisible(IsVisible());
}

// Leaves at most one state image visible. With nothing chosen, the first existing image in the
// order up, over, down stands in, unless noFallback is set, in which case all are hidden. The
// chosen image follows the widget's own visibility, so a hidden button shows none.
void CButton::ShowStateImage(std::shared_ptr<IGfxImage2D> image, bool noFallback)
{
    if (!image && !noFallback)
        for (int slot : {kUpImage, kOverImage, kDownImage})
            if (m_images[slot])
            {
                image = m_images[slot];
                break;
            }
    if (image)
        image->SetVisible(IsVisible());
    for (const auto& other : m_images)
        if (other && other != image)
            other->SetVisible(false);
}

// Null for a hidden button as well, since ShowStateImage then hides even the chosen image.
std::shared_ptr<IGfxImage2D> CButton::GetShownImage() const
{
    for (const auto& image : m_images)
        if (image && image->IsVisible())
            return image;
    return nullptr;
}

// Places the caption inside the button from the measured text size, the two alignments and the
// offset. The pending flag is lowered first, even without a text object, so that Update does not
// come back each frame for nothing.
void CButton::LayoutCaption()
{
    m_layoutPending = false;
    if (!m_captionText)
        return;
    const float W = GetWidth();
    const float H = GetHeight();
    const float w = m_captionText->GetTextWidth();
    const float h = m_captionText->GetTextHeight();
    // The factor is the share of the free space put before the text: 0 for none, 1 for all, 0.5
    // for half. Horizontal code 0 gives none and 1 gives all, while vertically 1 gives none and 3
    // gives all; other codes centre.
    const float fx = m_horizontalAlign == 0 ? 0.0f : m_horizontalAlign == 1 ? 1.0f : 0.5f;
    const float fy = m_verticalAlign == 1 ? 0.0f : m_verticalAlign == 3 ? 1.0f : 0.5f;
    // A size or offset set by content may be any float: held within the int range.
    const auto whole = [](float value) {
        return float(
            FloatToIntWithin(double(value), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0));
    };
    // Whole positions keep the text on the pixel grid. Centring a text 50 wide in a button 200
    // wide gives 0.5 * 150 + 0.5 = 75.5 before conversion. A text wider than the button gets a
    // negative share and sticks out equally on both sides when centred.
    const float x = whole(fx * (W - w) + m_captionOffset.x + 0.5f);
    const float y = whole(fy * (H - h) + m_captionOffset.y + 0.5f);
    m_captionText->SetTransform(TranslationMatrix(x, y));
}

// The text object is made here but gets its font, colour and words in SetupGraphics. Since it does
// not exist before this call, the other methods test m_captionText before use.
void CButton::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CWidget::Initialize(hierarchy);
    m_captionText = AddText2D();
    RegisterGameSound("Button_Click");
    RegisterGameSound("Button_Over");
}

void CButton::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // Counts the touch flash down once per update. Set to 2, it is 1 after the first update and 0
    // after the second, where the image for the real state returns. The first test keeps the
    // counter from going below zero.
    if (m_pressFlash != 0 && --m_pressFlash == 0)
        UpdateTexture();
    // However many events raised the flag since the last update, the caption is placed once.
    if (m_layoutPending)
        LayoutCaption();
}

// The old name is only reported; its value goes on to the base like that of any other unknown
// field.
bool CButton::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    if (name == "Cursor Context Background")
        TARVO_LOG_WARNING(1,
                          "\"Cursor Context Background\" in Button is deprecated! Use \"Cursor Context Background "
                          "Texture\" instead! Object %s",
                          GetFullName().c_str());
    return CWidget::LoadMissingField(name, prefix, value);
}

void CButton::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // While loading, the graphics wait for OnLoad, which sets them up from the loaded fields.
    if (!loading)
        SetupGraphics();
}

void CButton::OnLoad()
{
    CWidget::OnLoad();
    SetupGraphics();
}

// Carries a changed field over to the objects on screen. Size, font, caption and alignment changes
// place the text at once, while a change of "Pressed" leaves that to the next Update. A null field
// goes to the base only.
void CButton::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Pressed")
    {
        m_layoutPending = true;
        UpdateTexture();
    }
    else if (name == "Width" || name == "Height")
    {
        m_layoutPending = true;
        for (const auto& image : m_images)
            if (image)
                image->SetSize(GetWidth(), GetHeight());
        LayoutCaption();
    }
    else if (name == "Font Name")
    {
        m_layoutPending = true;
        if (m_captionText)
            m_captionText->SetFontName(m_fontName);
        LayoutCaption();
    }
    else if (name == "Caption")
    {
        m_layoutPending = true;
        if (m_captionText)
            m_captionText->SetText(TranslateText(m_caption));
        LayoutCaption();
    }
    else if (name == "Horizontal Align" || name == "Vertical Align" || name == "Caption offset")
        LayoutCaption();
    else if (name == "Alpha Blend Mode")
    {
        for (const auto& image : m_images)
            if (image)
                image->SetBlendMode(m_alphaBlendMode);
    }
    else if (name == "Text Color")
    {
        if (m_captionText)
            m_captionText->SetColor(TintedTextColor());
    }
    else if (name == "Image Color")
    {
        for (const auto& image : m_images)
            if (image)
                image->SetColor(TintedImageColor());
    }
    else if (name == "Texture Name (up)")
        SetStateImage(kUpImage, m_textureUp);
    else if (name == "Texture Name (down)")
        SetStateImage(kDownImage, m_textureDown);
    else if (name == "Texture Name (over)")
        SetStateImage(kOverImage, m_textureOver);
}

// Runs after the base so that the choice of one shown image has the last word over visibility.
void CButton::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    UpdateTexture();
}

void CButton::ApplyDrawOrder(bool changed)
{
    CWidget::ApplyDrawOrder(changed);
    // Taken after the base's numbers, so that the caption comes later in the order than whatever
    // the base numbered.
    if (m_captionText)
        m_captionText->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
}

// The button's own tints go on last, so that the image and text colours stay multiplied in rather
// than the bare global colour.
void CButton::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    for (const auto& image : m_images)
        if (image)
            image->SetColor(TintedImageColor());
    if (m_captionText)
        m_captionText->SetColor(TintedTextColor());
}

// m_caption holds the dictionary key, not the translation, so the text can be looked up again
// whenever the language changes.
void CButton::RefreshLocalizedTexts()
{
    if (m_captionText)
        m_captionText->SetText(TranslateText(m_caption));
}

void CButton::ShowCursorContext()
{
    if (m_cursorContextText.empty())
        return;
    if (const std::shared_ptr<IHUDLink> hud = GetHUDLink())
        hud->ShowCursorContextText(m_cursorContextText, m_cursorContextColor, m_cursorContextBackground);
}

// Makes the same test as ShowCursorContext, so a button without context text does not take away a
// text that something else shows.
void CButton::HideCursorContext()
{
    if (m_cursorContextText.empty())
        return;
    if (const std::shared_ptr<IHUDLink> hud = GetHUDLink())
        hud->HideCursorContextText();
}

void CButton::MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position)
{
    CWidget::MouseEnter(from, position);
    m_hover = true;
    m_layoutPending = true;
    UpdateTexture();
    ShowCursorContext();
    // "Default" means that the button leaves the cursor layer alone, both here and in MouseLeave.
    if (m_cursor != "Default")
        SetCursorLayer(m_cursor);
    if ((m_objectFlags & kPlaysSoundsFlag) != 0)
        PlayGameSound(std::string("Button_Over"));
    // Content actions run last, when the hover state, image and cursor are already settled, since
    // they may change anything, this button included.
    FireActionsOfProperty("OnMouseEnter");
}

void CButton::MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position)
{
    CWidget::MouseLeave(to, position);
    // Leaving drops the press. A pointer that comes back with the key still held finds the over
    // image, not the down image.
    SetPressedBit(false);
    m_hover = false;
    m_layoutPending = true;
    UpdateTexture();
    HideCursorContext();
    if (m_cursor != "Default")
        SetCursorLayer(std::string());
    FireActionsOfProperty("OnMouseLeave");
}

// Only key 1 presses, and only while the pointer is over the button. This handler changes state
// and look; the click itself arrives through Click.
void CButton::MouseButtonDown(int key, const vec2& position)
{
    CWidget::MouseButtonDown(key, position);
    if (key != 1 || !m_hover)
        return;
    SetPressedBit(true);
    m_layoutPending = true;
    UpdateTexture();
}

// Releases whether or not the pointer is still over the button; SetPressedBit ignores a release
// without a press.
void CButton::MouseButtonUp(int key, const vec2& position)
{
    CWidget::MouseButtonUp(key, position);
    if (key != 1)
        return;
    SetPressedBit(false);
    m_layoutPending = true;
    UpdateTexture();
}

// Adds the context text under the font the HUD uses for it, not the button's own font. Without a
// HUD or a font name nothing is added.
void CButton::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CWidget::GatherFontTexts(pairs);
    const std::shared_ptr<IHUDLink> hud = GetHUDLink();
    std::string font;
    if (hud && hud->GetCursorContextFontName(font))
        pairs.emplace_back(font, m_cursorContextText);
}

void CButton::Click(int kind, const vec2& position)
{
    // Touch input clicks the button through the Press gesture instead.
    if (kind == 3)
        return;
    // Kind 3 never gets this far, so one touch does not reach the base as two clicks. The sound
    // below is for kind 0 only.
    CWidget::Click(kind, position);
    if (kind == 0 && (m_objectFlags & kPlaysSoundsFlag) != 0)
        PlayGameSound(std::string("Button_Click"));
}

namespace
{
// Lets only the touch device's Press through, because the mouse handlers already cover the mouse.
bool IsTouchPress(const SGestureEventInfo& gesture)
{
    return gesture.device == GestureDeviceTouch && gesture.kind == EGestureType::Press;
}
} // namespace

void CButton::GestureBegan(const SGestureEventInfo& gesture)
{
    CWidget::GestureBegan(gesture);
    if (!IsTouchPress(gesture))
        return;
    SetPressedBit(true);
    // Touch has no pointer that enters first. Without hover set by hand, UpdateTexture would show
    // the up image for a pressed button once the flash is over.
    m_hover = true;
    m_layoutPending = true;
    m_pressFlash = 2;
    UpdateTexture();
}

// Shared by a finished and a cancelled touch. The flash counter is left running, so after a very
// short touch the down image stays until Update has counted it out.
void CButton::EndTouchPress()
{
    SetPressedBit(false);
    m_hover = false;
    m_layoutPending = true;
    UpdateTexture();
}

void CButton::GestureEnded(const SGestureEventInfo& gesture)
{
    CWidget::GestureEnded(gesture);
    if (!IsTouchPress(gesture))
        return;
    // The press is released before the click, so click handlers meet a button that is no longer
    // pressed.
    EndTouchPress();
    Click(ClickLeft, gesture.position);
}

// Releases the button like GestureEnded but sends no click.
void CButton::GestureCancelled(const SGestureEventInfo& gesture)
{
    CWidget::GestureCancelled(gesture);
    if (IsTouchPress(gesture))
        EndTouchPress();
}

void CButton::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Press);
}

// ---- CToggleButton

TARVO_IMPLEMENT_CLASS(CToggleButton, 0)

bool CToggleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> toggled = type->AddField(CreateClassField("", "Toggled", &CToggleButton::m_toggled));
    SetFieldDescription(toggled, "Flag, wheter the button should be toggled");
    SetStaticFieldRef(s_toggledField, toggled);
    AddActionListField(type, "OnPressedIn");
    AddActionListField(type, "OnPressedOut");
    // Both triggers fire on each change made with events: the first carries nothing, the second
    // the new state.
    type->AddTrigger(CreateTriggerDef<void()>("OnButtonToggled"));
    type->AddTrigger(CreateTriggerDef<void(bool)>("OnCheckboxToggled"));
    return true;
}

// The group owns its buttons through shared pointers, so the way back is weak; otherwise the two
// would keep each other alive.
void CToggleButton::SetRadioGroup(const std::shared_ptr<CRadioGroup>& group)
{
    m_group = group;
}

// The value is stored before the change is announced, so listeners read the new one. Storing the
// same value again announces nothing.
void CToggleButton::StoreToggled(bool on)
{
    if (on == m_toggled)
        return;
    m_toggled = on;
    PropertyChanged(s_toggledField.Get());
}

// Silent means no triggers and no content actions; the changes of "Pressed" and "Toggled" are
// still announced as property changes.
void CToggleButton::PressInSilently()
{
    SetPressedBit(true);
    m_layoutPending = true;
    StoreToggled(true);
    UpdateTexture();
}

void CToggleButton::PressOutSilently()
{
    SetPressedBit(false);
    m_layoutPending = true;
    StoreToggled(false);
    UpdateTexture();
}

// The early return makes events fire once per change, and also ends the recursion when a handler
// presses the button in again. The state is complete before the first trigger, so handlers see the
// button toggled.
void CToggleButton::PressIn()
{
    if (m_toggled)
        return;
    PressInSilently();
    FireTrigger("OnButtonToggled");
    FireTrigger("OnCheckboxToggled", true);
    FireActionsOfProperty("OnPressedIn");
}

void CToggleButton::PressOut()
{
    if (!m_toggled)
        return;
    PressOutSilently();
    FireTrigger("OnButtonToggled");
    FireTrigger("OnCheckboxToggled", false);
    FireActionsOfProperty("OnPressedOut");
}

// Does not ask the radio group: toggling a member on this way does not by itself release the
// others. CRadioGroup::Select does that.
void CToggleButton::SetToggled(bool on)
{
    if (on)
        PressIn();
    else
        PressOut();
}

void CToggleButton::Toggle()
{
    SetToggled(!m_toggled);
}

void CToggleButton::SetToggledSilently(bool on)
{
    if (on)
        PressInSilently();
    else
        PressOutSilently();
}

void CToggleButton::ToggleSilently()
{
    SetToggledSilently(!m_toggled);
}

void CToggleButton::UpdateTexture()
{
    const bool down = m_toggled || (IsPressed() && m_hover);
    std::shared_ptr<IGfxImage2D> chosen;
    if (down)
        chosen = m_images[kDownImage];
    else
        chosen = m_hover ? m_images[kOverImage] : m_images[kUpImage];
    ShowStateImage(chosen, false);
    ShowCaptionByVisibility();
}

// In a data-only object the field can change without PressIn or PressOut, so the pressed bit and
// hover are derived from it here. In other objects this adds nothing to the base's handling.
void CToggleButton::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CButton::OnPropertyChange(field);
    if (!IsFieldNamed(field, "Toggled") || !IsDataOnlyObject(*this))
        return;
    SetPressedBit(m_toggled);
    m_hover = m_toggled;
    m_layoutPending = true;
    UpdateTexture();
}

// In a living group a press selects the button, and a press on the one already toggled does
// nothing, so the user cannot empty the selection. Without a group, or once it is gone, each press
// flips the state.
void CToggleButton::ApplyUserPress()
{
    if (const std::shared_ptr<CRadioGroup> group = m_group.lock())
    {
        if (!m_toggled)
            group->Select(std::static_pointer_cast<CToggleButton>(GetSelf()));
    }
    else
        Toggle();
}

// Toggles at the press, not at the release. The later release clears the pressed bit only, and
// m_toggled keeps the down image.
void CToggleButton::MouseButtonDown(int key, const vec2& position)
{
    CButton::MouseButtonDown(key, position);
    if (key == 1)
        ApplyUserPress();
}

// The base releases the press and sends the click first, so click handlers still see the old
// toggled state.
void CToggleButton::GestureEnded(const SGestureEventInfo& gesture)
{
    CButton::GestureEnded(gesture);
    if (IsTouchPress(gesture))
        ApplyUserPress();
}

// ---- CCheckbox

TARVO_IMPLEMENT_CLASS(CCheckbox, 0)

bool CCheckbox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(CreateClassField("", "Alpha Blend Mode", &CCheckbox::m_alphaBlendMode)),
                              kListEditorOption),
            &EnumListProvider<EEnumList::BlendMode>),
        "The texture will blend with the background using the selected method.");
    SetStaticFieldRef(s_checkedField, type->AddField(CreateClassField("", "Checked", &CCheckbox::m_checked)));
    // OnPropertyChange recognises these fields by " Texture" in their names; a new image field
    // must contain it too.
    AddImageFileField(type, CreateClassField("", "Bkg Disabled Texture", &CCheckbox::m_bkgDisabled), nullptr);
    AddImageFileField(type, CreateClassField("", "Bkg Enabled Texture", &CCheckbox::m_bkgEnabled), nullptr);
    AddImageFileField(type, CreateClassField("", "Over Or Press Texture", &CCheckbox::m_overOrPress), nullptr);
    AddImageFileField(type, CreateClassField("", "Mark Disabled Texture", &CCheckbox::m_markDisabled), nullptr);
    AddImageFileField(type, CreateClassField("", "Mark Enabled Texture", &CCheckbox::m_markEnabled), nullptr);
    AddActionListField(type, "OnCheck");
    AddActionListField(type, "OnUncheck");
    // Action lists and triggers of the same name are separate: Check and Uncheck fire both, the
    // action list first.
    type->AddTrigger(CreateTriggerDef<void()>("OnCheck"));
    type->AddTrigger(CreateTriggerDef<void()>("OnUncheck"));
    type->AddTrigger(CreateTriggerDef<void(bool)>("OnCheckboxToggled"));
    return true;
}

CCheckbox::CCheckbox() = default;
CCheckbox::~CCheckbox() = default;

// Any slot not named here reads as the enabled mark's texture.
const std::string& CCheckbox::TextureOf(int slot) const
{
    switch (slot)
    {
    case kBkgDisabled:
        return m_bkgDisabled;
    case kBkgEnabled:
        return m_bkgEnabled;
    case kOverOrPress:
        return m_overOrPress;
    case kMarkDisabled:
        return m_markDisabled;
    default:
        return m_markEnabled;
    }
}

void CCheckbox::StoreChecked(bool on)
{
    if (on == m_checked)
        return;
    m_checked = on;
    PropertyChanged(s_checkedField.Get());
}

// Sets value and images without firing events or asking the group, so other members stay checked.
void CCheckbox::SetChecked(bool on)
{
    StoreChecked(on);
    UpdateImages();
}

void CCheckbox::Check()
{
    if (m_checked)
        return;
    // The others are unchecked before this box is checked, so their uncheck events come first and
    // its own check events find the group already cleared. The state is stored only after those
    // events have run.
    if (const std::shared_ptr<CRadioGroup> group = m_group.lock())
        group->UncheckOthers(std::static_pointer_cast<CCheckbox>(GetSelf()));
    StoreChecked(true);
    UpdateImages();
    FireActionsOfProperty("OnCheck");
    FireTrigger("OnCheck");
    FireTrigger("OnCheckboxToggled", true);
}

// Does not look at the group, because the group itself calls this to clear its members.
void CCheckbox::Uncheck()
{
    if (!m_checked)
        return;
    StoreChecked(false);
    UpdateImages();
    FireActionsOfProperty("OnUncheck");
    FireTrigger("OnUncheck");
    FireTrigger("OnCheckboxToggled", false);
}

// A checked box in a living group stays checked; it is cleared when another member is checked.
// SetCheckedNotify comes through here, so the same holds for it when asked to uncheck.
void CCheckbox::Toggle()
{
    if (!m_checked)
        Check();
    else if (!m_group.lock())
        Uncheck();
}

void CCheckbox::SetCheckedNotify(bool on)
{
    if (on != m_checked)
        Toggle();
}

void CCheckbox::SetRadioGroup(const std::shared_ptr<CRadioGroup>& group)
{
    m_group = group;
}

void CCheckbox::SetStateImage(int slot, const std::string& texture)
{
    // Check boxes have no tint of their own, so the global colour is used as it is. The result is
    // not needed, since callers run UpdateImages after creating images.
    ApplyStateImage(*this, m_images[slot], texture, m_alphaBlendMode, GetGlobalColor());
}

void CCheckbox::CreateImages()
{
    for (int slot = 0; slot < kImageCount; ++slot)
        SetStateImage(slot, TextureOf(slot));
}

void CCheckbox::UpdateImages()
{
    const bool v = IsVisible();
    const bool e = IsEnabled();
    // Indexed by slot, so the order must match the slot constants. Several images may show at
    // once, unlike a button's: a visible, enabled, checked box without pointer gives false, true,
    // false, false, true, which is the enabled background with the enabled mark.
    const bool shown[kImageCount] = {v && !e, v && e, v && e && (m_hover || m_pressed), v && !e && m_checked,
                                     v && e && m_checked};
    for (int slot = 0; slot < kImageCount; ++slot)
        if (m_images[slot])
            m_images[slot]->SetVisible(shown[slot]);
}

void CCheckbox::Destroy()
{
    // The slots are emptied before the base tears down; UpdateImages skips empty slots, so a late
    // visibility change does no harm to them.
    for (auto& image : m_images)
        image.reset();
    CWidget::Destroy();
}

void CCheckbox::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (loading)
        return;
    CreateImages();
    UpdateImages();
}

void CCheckbox::OnLoad()
{
    CWidget::OnLoad();
    CreateImages();
    UpdateImages();
}

void CCheckbox::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Enabled" || name == "Visible")
    {
        // A disabled or hidden box forgets pointer and press, so that it does not come back
        // highlighted from input it had before.
        if (!IsEnabled() || !IsVisible())
            m_hover = m_pressed = false;
        UpdateImages();
    }
    else if (name == "Checked")
        UpdateImages();
    else if (name == "Width" || name == "Height")
    {
        for (const auto& image : m_images)
            if (image)
                image->SetSize(GetWidth(), GetHeight());
    }
    else if (name == "Alpha Blend Mode")
    {
        for (const auto& image : m_images)
            if (image)
                image->SetBlendMode(m_alphaBlendMode);
    }
    else if (name.find(" Texture") != std::string::npos && IsDataOnlyObject(*this))
    {
        // Only a data-only object follows a texture name changed later. All slots are gone
        // through: unchanged ones get the same name again, and emptied ones lose their image.
        CreateImages();
        UpdateImages();
    }
}

void CCheckbox::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    UpdateImages();
}

void CCheckbox::MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position)
{
    CWidget::MouseEnter(from, position);
    m_hover = true;
    UpdateImages();
}

void CCheckbox::MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position)
{
    CWidget::MouseLeave(to, position);
    m_hover = false;
    UpdateImages();
}

void CCheckbox::MouseButtonDown(int key, const vec2& position)
{
    CWidget::MouseButtonDown(key, position);
    // Any key gives the pressed look; the state itself changes only in Click, and there only for
    // kind 0.
    m_pressed = true;
    UpdateImages();
}

void CCheckbox::MouseButtonUp(int key, const vec2& position)
{
    CWidget::MouseButtonUp(key, position);
    m_pressed = false;
    UpdateImages();
}

void CCheckbox::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if (kind == 0)
        Toggle();
}

void CCheckbox::GestureBegan(const SGestureEventInfo& gesture)
{
    CWidget::GestureBegan(gesture);
    if (!IsTouchPress(gesture))
        return;
    m_pressed = true;
    UpdateImages();
}

// Toggles directly rather than through Click. The final update is needed because Toggle changes
// nothing for a checked box in a group, which would otherwise keep its pressed look.
void CCheckbox::GestureEnded(const SGestureEventInfo& gesture)
{
    CWidget::GestureEnded(gesture);
    if (!IsTouchPress(gesture))
        return;
    m_pressed = false;
    Toggle();
    UpdateImages();
}

// A cancelled touch drops the pressed look and leaves the checked state alone.
void CCheckbox::GestureCancelled(const SGestureEventInfo& gesture)
{
    CWidget::GestureCancelled(gesture);
    if (!IsTouchPress(gesture))
        return;
    m_pressed = false;
    UpdateImages();
}

void CCheckbox::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(EGestureType::Press);
}

// ---- CRadioGroup

TARVO_IMPLEMENT_CLASS(CRadioGroup, 0)

bool CRadioGroup::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionListField(type, "OnSelectionChanged");
    return true;
}

// Goes through the members in order, pressing the chosen one in and the toggled others out. With
// A, B, C and C toggled, Select(A) fires A's events before C is released, so handlers may briefly
// see two toggled. A null button releases all. OnSelectionChanged fires at the end even if nothing
// changed.
void CRadioGroup::Select(const std::shared_ptr<CToggleButton>& button)
{
    // Copies: the members' events may run content that changes the group.
    const std::vector<std::shared_ptr<CToggleButton>> members = m_buttons;
    for (const auto& member : members)
    {
        if (button && member->GetGUID() == button->GetGUID())
            member->PressIn();
        else if (member->IsToggled())
            member->PressOut();
    }
    FireActionsOfProperty("OnSelectionChanged");
}

// Works on a copy, since uncheck events may change the list. Boxes that are gone are skipped, and
// a null box unchecks every member.
void CRadioGroup::UncheckOthers(const std::shared_ptr<CCheckbox>& box)
{
    const std::vector<std::weak_ptr<CCheckbox>> members = m_checkboxes;
    for (const auto& weak : members)
        if (const std::shared_ptr<CCheckbox> member = weak.lock(); member && member != box)
            member->Uncheck();
}

// Releases each toggled button with its events, but does not fire OnSelectionChanged and leaves
// check boxes alone.
void CRadioGroup::Reset()
{
    const std::vector<std::shared_ptr<CToggleButton>> members = m_buttons;
    for (const auto& member : members)
        member->PressOut();
}

// Rebuilds both member lists from the objects below the group, then makes sure that at most one
// button starts out toggled, keeping the first one found.
void CRadioGroup::CollectMembers()
{
    m_buttons.clear();
    m_checkboxes.clear();
    const std::shared_ptr<CRadioGroup> self = std::static_pointer_cast<CRadioGroup>(GetSelf());
    std::vector<std::shared_ptr<CHierarchyObject2D>> subtree;
    CollectChildren2D(*this, subtree);
    // Every button joins before any is pressed out: the events of one pressed
    // out find the whole group.
    size_t first = m_buttons.max_size();
    for (const auto& object : subtree)
        if (auto button = std::dynamic_pointer_cast<CToggleButton>(object))
        {
            // max_size() stands for none found yet. The index is taken before the push, so it is
            // the button's own place: with states off, on, on, first becomes 1 and the third
            // button is pressed out below.
            if (button->IsToggled() && first == m_buttons.max_size())
                first = m_buttons.size();
            m_buttons.push_back(button);
            button->SetRadioGroup(self);
        }
    // Indexes refer to this copy, because the events of PressOut may change m_buttons during the
    // loop.
    const std::vector<std::shared_ptr<CToggleButton>> members = m_buttons;
    for (size_t i = 0; i < members.size(); ++i)
        if (i != first && members[i]->IsToggled())
            members[i]->PressOut();
    // The first toggled one is pressed in again when those events released it.
    if (first < members.size() && !members[first]->IsToggled())
        members[first]->PressIn();
    // Check boxes join as they are below the group now; none is unchecked.
    subtree.clear();
    // Gathered afresh, since the events above may have added or removed objects.
    CollectChildren2D(*this, subtree);
    for (const auto& object : subtree)
        if (auto box = std::dynamic_pointer_cast<CCheckbox>(object))
        {
            m_checkboxes.push_back(box);
            box->SetRadioGroup(self);
        }
}

void CRadioGroup::Destroy()
{
    CWidget::Destroy();
    // Drops the shared pointers that keep the buttons alive; the check boxes are held weakly and
    // need no release.
    m_buttons.clear();
}

void CRadioGroup::OnLoad()
{
    CWidget::OnLoad();
    CollectMembers();
}

// Asks for each type's information by name, with CButton before CToggleButton, which builds on it.
void RegisterButtonClasses()
{
    CButton::GetStaticTypeInfo();
    CToggleButton::GetStaticTypeInfo();
    CCheckbox::GetStaticTypeInfo();
    CRadioGroup::GetStaticTypeInfo();
}
} // namespace Tarvo
