/*
 * Runs a clickable picture widget that is either at rest or in one timed switch. Click moves
 * m_target one symbol on and starts the clock, Update resizes the two images until the time is up,
 * and EndSwitch makes the target the current symbol, after which the events fire. Image 0 holds
 * the current symbol and image 1 the one after it, so a switch needs no new texture until it ends.
 * OnLoad has to come before play, because it brings the count and the indices into range and fills
 * the images.
 */
#include "minigames/cipher/CipherRotateField.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "io/IHierarchy.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/cipher/CipherSymbols.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/TwinCompilation.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCipherRotateField, 0)

namespace
{
// RegisterFields and the firing code share these constants, so a renamed event stays matched on
// both sides.
constexpr const char* kRotateOnSolved = "OnSolved";
constexpr const char* kRotateCorrect = "OnCorrectSymbolSet";
constexpr const char* kRotateWrong = "OnWrongSymbolSet";
} // namespace

// The index is clamped, so -1 gives the first member and 9 the last instead of reading outside the
// table.
std::string CCipherRotateField::*CCipherRotateField::TextureMember(int symbol)
{
    using C = CCipherRotateField;
    static std::string C::*const members[kMaxSymbols] = {&C::m_texture0, &C::m_texture1, &C::m_texture2,
                                                         &C::m_texture3, &C::m_texture4};
    return members[std::clamp(symbol, 0, kMaxSymbols - 1)];
}

bool CCipherRotateField::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCipherRotateField;
    SetFieldListProvider(
        ApplyFieldFlags(SetFieldIntOption(SetFieldDescription(
                                              type->AddField(CreateClassField("", "Alpha Blend Mode", &C::m_blendMode)),
                                              "The texture will blend with the background using the selected method."),
                                          0),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(type->AddField(CreateClassField("", "Image Color", &C::m_imageColor)),
                        "The color value which the texture pixels will be multiplied by. White skips multiplication.");
    // OnPropertyChange recognises these fields by the prefix "Texture " and several others by
    // their full names, so a name changed here must change there too.
    for (int i = 0; i < kMaxSymbols; ++i)
    {
        const std::string description =
            "Name of the image file to be used as a texture for slot " + std::to_string(i) + ".";
        AddImageFileField(type, CreateClassField("", "Texture " + std::to_string(i), TextureMember(i)),
                          description.c_str());
    }
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor", &C::m_cursor)));
    type->AddField(CreateClassField("", "Initial position", &C::m_initial));
    type->AddField(CreateClassField("", "Solution position", &C::m_solution));
    type->AddField(CreateClassField("", "Symbol count", &C::m_count));
    // This field and the next two carry play state rather than settings: OnLoad uses them to
    // choose between the initial symbol and the one the field was left on.
    ApplyFieldFlags(type->AddField(CreateClassField("", "current", &C::m_current)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "target", &C::m_target)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Loaded From Save", &C::m_loadedFromSave)),
                    kFieldReadOnly);
    type->AddField(CreateClassField("", "Switch time", &C::m_switchTime));
    type->AddField(CreateClassField("", "Switch sound", &C::m_switchSound));
    AddActionListField(type, kRotateCorrect);
    AddActionListField(type, kRotateWrong);
    type->AddFunction(CreateFunctionDef("Solve", &C::Solve, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kRotateOnSolved));
    return true;
}

CCipherRotateField::CCipherRotateField() = default;
CCipherRotateField::~CCipherRotateField() = default;

int32_t CCipherRotateField::Wrap(int32_t index) const
{
    return WrapCipherSymbol(index, m_count);
}

void CCipherRotateField::ClampCount()
{
    // The count has to be settled first, since Wrap reduces the indices by it. A count of 9
    // becomes 5, and an initial position of 7 then becomes 2.
    m_count = std::clamp(m_count, 1, kMaxSymbols);
    m_initial = Wrap(m_initial);
    m_solution = Wrap(m_solution);
    m_current = Wrap(m_current);
    m_target = Wrap(m_target);
}

color CCipherRotateField::ImageColor() const
{
    const color& global = GetGlobalColor();
    // Multiplied per channel: an image alpha of 0.5 under a global alpha of 0.5 draws at 0.25.
    return color(m_imageColor.r * global.r, m_imageColor.g * global.g, m_imageColor.b * global.b,
                 m_imageColor.a * global.a);
}

// Jumps without animation or events. The target has to move along, because Click counts on from
// m_target and not from m_current.
void CCipherRotateField::SetSymbol(int32_t index)
{
    m_current = Wrap(index);
    m_target = m_current;
    RefreshSymbolImages();
}

void CCipherRotateField::RefreshSymbolImages()
{
    // With four symbols and symbol 3 current, image 0 gets texture 3 and image 1 wraps round to
    // texture 0.
    for (size_t i = 0; i < m_images.size(); ++i)
        SetSymbolImage(i, TextureOf(Wrap(m_current + int32_t(i))));
}

void CCipherRotateField::SetSymbolImage(size_t i, const std::string& name)
{
    std::shared_ptr<IGfxImage2D>& image = m_images[i];
    if (!PlaceCipherPicture(*this, image, name))
        return;
    image->SetBlendMode(AlphaBlendMode(m_blendMode));
    image->SetColor(ImageColor());
    // Image 1 rests with no height, so it shows nothing although it shares the widget's
    // visibility; Update gives it height during a switch.
    image->SetSize(GetWidth(), i == 0 ? GetHeight() : 0.0f);
    image->SetDrawOrder(uint32_t(GetDrawOrder() + 1 + int(i)));
    image->SetVisible(IsVisible());
    image->SetTransform(TranslationMatrix(0.0f, 0.0f));
}

void CCipherRotateField::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if ((kind != 0 && kind != 3) || m_switching || IsOutOfPlay(*this))
        return;
    // Tested while m_current still holds the symbol being left. It keeps that value until
    // EndSwitch, so IsCorrect goes on answering for the old symbol during the switch.
    if (m_current == m_solution)
        FireActionsOfProperty(kRotateWrong);
    m_target = Wrap(m_target + 1);
    PlaySound(m_switchSound);
    m_switching = true;
    m_elapsed = 0.0f;
}

// Back to rest: image 0 fills the widget and image 1 waits collapsed, both
// with their whole textures; "current" and "target" take the symbol.
void CCipherRotateField::EndSwitch()
{
    m_switching = false;
    m_elapsed = m_switchTime;
    if (m_images[0])
        m_images[0]->SetSize(GetWidth(), GetHeight());
    if (m_images[1])
    {
        m_images[1]->SetSize(GetWidth(), 0.0f);
        m_images[1]->SetTransform(TranslationMatrix(0.0f, 0.0f));
    }
    // With four symbols, a switch from 1 to 2 leaves texture 2 on image 0 and texture 3 on image
    // 1, ready for the next click.
    SetSymbol(m_target);
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            image->SetTextureCoords(vec2(0.0f, 0.0f), vec2(1.0f, 0.0f), vec2(0.0f, 1.0f), vec2(1.0f, 1.0f));
}

void CCipherRotateField::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (!m_switching)
        return;
    m_elapsed += timeStep;
    // The comparison is strict: a step that lands exactly on the switch time still draws the final
    // layout, and the switch ends on a later frame.
    if (m_elapsed > m_switchTime)
    {
        // Done before the events, so that an action which reads the symbol or starts another
        // switch finds the field at rest.
        EndSwitch();
        if (m_current == m_solution)
        {
            FireActionsOfProperty(kRotateCorrect);
            FireTrigger(kRotateOnSolved);
        }
        return;
    }
    // With an image missing there is nothing to animate, but the clock above still ends the
    // switch. The test of the time keeps a zero out of the division below.
    if (!m_images[0] || !m_images[1] || m_switchTime <= 0.0f)
        return;
    const float s = m_elapsed / m_switchTime;
    const float height = GetHeight();
    // The two heights add up to the widget's: at s = 0.25 and a height of 80, image 0 is 60 tall
    // and image 1 fills the 20 below it, starting at 60.
    m_images[0]->SetSize(GetWidth(), (1.0f - s) * height);
    m_images[1]->SetSize(GetWidth(), height * s);
    m_images[1]->SetTransform(TranslationMatrix(0.0f, (1.0f - s) * height));
}

void CCipherRotateField::Solve()
{
    // A running switch ends here, so the events below fire once.
    if (m_switching)
        EndSwitch();
    // EndSwitch fires nothing itself and clears m_switching, so Update does not report the same
    // switch again. The events below fire even when the solution was already showing.
    SetSymbol(m_solution);
    FireActionsOfProperty(kRotateCorrect);
    FireTrigger(kRotateOnSolved);
}

void CCipherRotateField::OnLoad()
{
    CWidget::OnLoad();
    // Comes before the copies below, so that the initial position they take is already in range.
    ClampCount();
    if (!m_loadedFromSave)
    {
        m_current = m_initial;
        m_target = m_initial;
    }
    // A switch is not saved: a game saved during one shows where it was going.
    m_current = m_target;
    RefreshSymbolImages();
    // The scene compiler's load is no run's first load: its twin starts new.
    if (IsInPlayedHierarchy(*this) && !IsCompilingTwin(*this))
        m_loadedFromSave = true;
}

void CCipherRotateField::Destroy()
{
    // Done while the widget is still whole, because SetSymbolImage hands the widget itself to the
    // picture helper.
    for (size_t i = 0; i < m_images.size(); ++i)
        SetSymbolImage(i, std::string());
    CWidget::Destroy();
}

void CCipherRotateField::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height")
    {
        for (const std::shared_ptr<IGfxImage2D>& image : m_images)
            if (image)
            {
                image->SetSize(GetWidth(), GetHeight());
                image->SetTransform(TranslationMatrix(0.0f, 0.0f));
            }
    }
    else if (name == "Alpha Blend Mode" || name == "Image Color")
    {
        for (const std::shared_ptr<IGfxImage2D>& image : m_images)
            if (image)
            {
                image->SetBlendMode(AlphaBlendMode(m_blendMode));
                image->SetColor(ImageColor());
            }
    }
    else if (name.rfind("Texture ", 0) == 0)
        RefreshSymbolImages();
    else if (name == "Initial position" || name == "Symbol count" || name == "Solution position")
    {
        ClampCount();
        // In a played hierarchy the player's symbol stays, apart from being wrapped into the new
        // count; elsewhere the picture follows the initial position.
        if (!IsInPlayedHierarchy(*this))
        {
            m_current = m_initial;
            RefreshSymbolImages();
        }
    }
}

void CCipherRotateField::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            image->SetVisible(IsVisible());
}

void CCipherRotateField::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CWidget::MouseEnter(previous, position);
    // Zero means that the field sets no cursor. MouseLeave makes the same test, so it does not
    // clear a cursor that was not set here.
    if (m_cursor != 0)
        SetCipherCursor(CursorTypeToString(uint32_t(m_cursor)));
}

void CCipherRotateField::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    if (m_cursor != 0)
        SetCipherCursor(std::string());
}
} // namespace Tarvo
