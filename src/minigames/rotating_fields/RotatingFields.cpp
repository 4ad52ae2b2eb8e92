/*
 * Rolls picture fields from one picture to the next and decides when every one of them is right. A
 * roll is a countdown in m_rollProgress: StartRotation sets it to 1, Update takes it down to 0 by
 * frame time and lays out two images, and only then does m_current move on. The button bound to
 * the field stays locked for that span. The minigame reaches its fields and lock buttons through
 * weak lists, so InitializeGame has to fill them before the other methods have anything to work
 * on. The end of a roll does not check the solution; that happens when CheckSolution is called.
 */
#include "minigames/rotating_fields/RotatingFields.h"

#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/OverlayImage.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLockButton, 0)
TARVO_IMPLEMENT_CLASS(CRotatingField, 0)
TARVO_IMPLEMENT_CLASS(CRotatingFieldsMinigame, 0)

namespace
{
constexpr const char* kStartTextureNumber = "Start texture number";
// A roll at a speed that is not above 0 lasts 100 seconds.
constexpr float kSlowestSpeed = 0.01f;
} // namespace

// ---- CLockButton

bool CLockButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CLockButton::CLockButton() = default;
CLockButton::~CLockButton() = default;

// Swaps the up and over textures rather than keeping a locked state, so only Unlock brings the
// normal look back.
void CLockButton::Lock()
{
    SetNoInput(true);
    SetStateImage(kUpImage, m_textureDown);
    SetStateImage(kOverImage, m_textureDown);
}

void CLockButton::Unlock()
{
    SetStateImage(kUpImage, m_textureUp);
    SetStateImage(kOverImage, m_textureOver);
    SetNoInput(false);
}

// ---- CRotatingField

bool CRotatingField::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRotatingField;
    SetFieldListProvider(
        SetFieldIntOption(
            SetFieldDescription(type->AddField(CreateClassField("", "Alpha Blend Mode", &C::m_alphaBlendMode)),
                                "The texture will blend with the background using the selected method."),
            WidgetFields::kBlendModeEditorOption),
        &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(type->AddField(CreateClassField("", "Image Color", &C::m_imageColor)),
                        "The color value which the texture pixels will be multiplied by. White skips multiplication.");
    type->AddField(CreateClassField("", kStartTextureNumber, &C::m_current));
    type->AddField(CreateClassField("", "Correct texture number", &C::m_correct));
    type->AddField(CreateClassField("", "Button to lock", &C::m_button));
    AddImageFileField(type, CreateClassVectorField("", "Textures", &C::m_textures),
                      "Name of the image files to be used as textures.");
    type->AddFunction(CreateFunctionDef("StartRotation", &C::StartRotation, 0));
    return true;
}

CRotatingField::CRotatingField() = default;
CRotatingField::~CRotatingField() = default;

std::shared_ptr<CRotatingFieldsMinigame> CRotatingField::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// The first test also covers an empty list. With 3 pictures, index 2 has picture 0 as its
// successor; with a single picture the successor is the picture itself, and the roll is allowed.
bool CRotatingField::CanAnimate() const
{
    const size_t count = m_textures.size();
    if (m_current >= count)
        return false;
    const size_t next = m_current + 1 >= count ? 0 : m_current + 1;
    return !m_textures[m_current].empty() && !m_textures[next].empty();
}

void CRotatingField::StartRotation()
{
    const std::shared_ptr<CRotatingFieldsMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive() || IsRolling())
        return;
    // A roll that could never end would keep the field wrong and its button
    // locked for good.
    if (!CanAnimate())
    {
        TARVO_LOG_ERROR(1, "Rotating field '%s' cannot roll: picture %u of its %zu \"Textures\" or the next one has no name",
                        GetFullName().c_str(), m_current, m_textures.size());
        return;
    }
    // From here on IsRolling holds and IsCorrect fails, before any Update has drawn the roll. A
    // field without a button rolls all the same.
    m_rollProgress = 1.0f;
    if (const std::shared_ptr<CLockButton> button = m_button.lock())
        button->Lock();
}

void CRotatingField::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // Asked again in each frame: if the list no longer fits the index, the roll is held with its
    // progress unchanged.
    if (!IsRolling() || !CanAnimate())
        return;
    const size_t count = m_textures.size();
    const uint32_t next = m_current + 1 >= count ? 0 : m_current + 1;
    float speed = 1.0f;
    if (const std::shared_ptr<CRotatingFieldsMinigame> owner = GetMinigame())
        speed = owner->GetSpeedMultiplier() > 0.0f ? owner->GetSpeedMultiplier() : kSlowestSpeed;
    // Speed is progress per second: at 2, a frame of 0.1 s takes off 0.2 and the whole roll lasts
    // half a second. It is read anew each frame, so a change acts in mid-roll.
    float step = speed * timeStep;
    // The last step is cut to what is left, so the progress lands on exactly 0 and LayOutRoll gets
    // no negative height.
    if (step > m_rollProgress)
        step = m_rollProgress;
    m_rollProgress -= step;
    SetImageTexture(m_upper, m_textures[m_current]);
    SetImageTexture(m_lower, m_textures[next]);
    LayOutRoll(m_rollProgress);
    if (m_rollProgress > 0.0f)
        return;
    // The index moves only now because each frame of the roll picks both of its pictures from it.
    m_rollProgress = 0.0f;
    m_current = next;
    if (const std::shared_ptr<CLockButton> button = m_button.lock())
        button->Unlock();
}

// Splits the field at height * progress. With height 200 and progress 0.25, the upper image is 50
// high and shows the bottom quarter of its picture (0.75 to 1), while the lower one starts at 50,
// is 150 high and shows the top three quarters of its own (0 to 0.75). Texture ranges shrink
// together with the heights, so the pictures slide without being squeezed.
void CRotatingField::LayOutRoll(float progress)
{
    const float width = GetWidth();
    const float height = GetHeight();
    if (m_upper)
    {
        m_upper->SetSize(width, height * progress);
        m_upper->SetTextureCoords(vec2(0.0f, 1.0f - progress), vec2(1.0f, 1.0f - progress), vec2(0.0f, 1.0f),
                                  vec2(1.0f, 1.0f));
    }
    if (m_lower)
    {
        m_lower->SetTransform(TranslationMatrix(0.0f, height * progress));
        m_lower->SetSize(width, height * (1.0f - progress));
        m_lower->SetTextureCoords(vec2(0.0f, 0.0f), vec2(1.0f, 0.0f), vec2(0.0f, 1.0f - progress),
                                  vec2(1.0f, 1.0f - progress));
    }
}

void CRotatingField::SetImageTexture(std::shared_ptr<IGfxImage2D>& image, const std::string& name)
{
    const color& global = GetGlobalColor();
    SetOverlayImage(*this, image, name, m_alphaBlendMode,
                    color(m_imageColor.r * global.r, m_imageColor.g * global.g, m_imageColor.b * global.b,
                          m_imageColor.a * global.a));
}

// Sets the textures only and leaves the layout alone. An index outside the list changes nothing.
void CRotatingField::ShowCurrentPicture()
{
    if (m_current >= m_textures.size())
        return;
    SetImageTexture(m_upper, m_textures[m_current]);
    SetImageTexture(m_lower, m_textures[m_current]);
}

// Clears the progress as well as setting the index, since IsCorrect asks for both.
void CRotatingField::Solve()
{
    // A roll in progress stops where it is; its button stays locked.
    m_rollProgress = 0.0f;
    m_current = m_correct;
    ShowCurrentPicture();
}

void CRotatingField::OnLoad()
{
    CWidget::OnLoad();
    ShowCurrentPicture();
}

// The start number and the live index are the same member, so a new value is shown at once.
void CRotatingField::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, kStartTextureNumber))
        ShowCurrentPicture();
}

void CRotatingField::Destroy()
{
    SetImageTexture(m_upper, std::string());
    SetImageTexture(m_lower, std::string());
    CWidget::Destroy();
}

// ---- CRotatingFieldsMinigame

bool CRotatingFieldsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRotatingFieldsMinigame;
    type->AddFunction(CreateFunctionDef("CheckSolution", &C::CheckSolution, 0));
    type->AddFunction(CreateFunctionDef("DisableAllButtons", &C::DisableAllButtons, 0));
    type->AddFunction(CreateFunctionDef("EnableAllButtons", &C::EnableAllButtons, 0));
    type->AddField(CreateClassField("", "Check Button", &C::m_checkButton));
    type->AddField(CreateClassField("", "Speed multiplier", &C::m_speed));
    ApplyFieldFlags(type->AddField(CreateClassField("", "loadedfromsave", &C::m_loadedFromSave)), kFieldReadOnly);
    AddActionListField(type, "OnWrongSolution");
    return true;
}

CRotatingFieldsMinigame::CRotatingFieldsMinigame() = default;
CRotatingFieldsMinigame::~CRotatingFieldsMinigame() = default;

void CRotatingFieldsMinigame::Destroy()
{
    m_fields.clear();
    m_lockButtons.clear();
    CBaseMinigame::Destroy();
}

void CRotatingFieldsMinigame::CollectFields(std::vector<std::weak_ptr<CRotatingField>>& fields)
{
    CollectOfClass<CRotatingField>(*this, fields);
}

void CRotatingFieldsMinigame::CollectLockButtons(std::vector<std::weak_ptr<CLockButton>>& buttons)
{
    CollectOfClass<CLockButton>(*this, buttons);
}

// The lists are emptied first because the collectors append: a second set-up would otherwise enter
// each object twice.
void CRotatingFieldsMinigame::InitializeGame()
{
    m_fields.clear();
    CollectFields(m_fields);
    m_lockButtons.clear();
    CollectLockButtons(m_lockButtons);
    // Buttons saved while locked or switched off take input again.
    if (m_loadedFromSave)
    {
        for (const std::weak_ptr<CLockButton>& entry : m_lockButtons)
            if (const std::shared_ptr<CLockButton> button = entry.lock())
                button->Unlock();
        if (const std::shared_ptr<CWidget> check = m_checkButton.lock())
            check->SetNoInput(false);
    }
    // Set after the test above, so a first set-up leaves the inputs as they are, and one that
    // finds the flag already true releases them.
    m_loadedFromSave = true;
}

void CRotatingFieldsMinigame::CheckSolution()
{
    if (!IsActive())
        return;
    // Without this test an empty list would pass the loop below and finish the game.
    if (m_fields.empty())
    {
        FireWrongSolution();
        return;
    }
    // The first wrong field ends the check, so the wrong-solution actions fire once however many
    // fields are wrong.
    for (const std::weak_ptr<CRotatingField>& entry : m_fields)
        if (const std::shared_ptr<CRotatingField> field = entry.lock(); field && !field->IsCorrect())
        {
            FireWrongSolution();
            return;
        }
    FinishGame();
}

void CRotatingFieldsMinigame::FireWrongSolution()
{
    FireActionsOfProperty("OnWrongSolution");
}

// Changes input alone, unlike Lock and Unlock, which also swap the images.
void CRotatingFieldsMinigame::SetButtonsInput(bool input)
{
    for (const std::weak_ptr<CLockButton>& entry : m_lockButtons)
        if (const std::shared_ptr<CLockButton> button = entry.lock())
            button->SetNoInput(!input);
    if (const std::shared_ptr<CWidget> check = m_checkButton.lock())
        check->SetNoInput(!input);
}

void CRotatingFieldsMinigame::DisableAllButtons()
{
    SetButtonsInput(false);
}

void CRotatingFieldsMinigame::EnableAllButtons()
{
    SetButtonsInput(true);
}

// Finishes directly instead of going through CheckSolution, so this path fires no wrong-solution
// actions.
void CRotatingFieldsMinigame::AutoSolve()
{
    for (const std::weak_ptr<CRotatingField>& entry : m_fields)
        if (const std::shared_ptr<CRotatingField> field = entry.lock())
            field->Solve();
    FinishGame();
}

void RegisterRotatingFieldsClasses()
{
    CLockButton::GetStaticTypeInfo();
    CRotatingField::GetStaticTypeInfo();
    CRotatingFieldsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
