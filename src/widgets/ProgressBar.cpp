/*
 * Turns a number between 0 and 1 into either three layered images or a moment of a scenario. A
 * reported change of the value passes through CBaseProgressBar::OnPropertyChange, which corrects
 * it, calls the virtual OnValueChanged and then fires the done actions. CProgressBar answers that
 * hook by marking its layout stale, and Update later rebuilds sizes, texture coordinates and the
 * bar's place in one go, while texture and visibility changes reach the images at once.
 * CProgressScenario answers the same hook by seeking its target immediately.
 */
#include "widgets/ProgressBar.h"

#include "gfx/GfxImage2D.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ScenarioTimeline.h"
#include "widgets/WidgetGeometry.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr float kDefaultWidth = 212.0f;
constexpr float kDefaultHeight = 33.0f;

} // namespace

// Filled in by RegisterFields, so SetValue relies on the class having been registered before.
CStaticFieldRef CBaseProgressBar::s_valueField;

TARVO_IMPLEMENT_CLASS(CBaseProgressBar, 0)

bool CBaseProgressBar::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> value = type->AddField(CreateClassField("", "Value", &CBaseProgressBar::m_value));
    SetFieldDescription(value, "Current progress value.");
    SetStaticFieldRef(s_valueField, value);
    // The name is the only link to FireDone, which looks the list up by the same text.
    AddActionListField(type, "OnDone");
    return true;
}

// The raw number is stored first, so the member may lie outside its range until the report reaches
// OnPropertyChange.
void CBaseProgressBar::SetValue(float value)
{
    m_value = value;
    PropertyChanged(s_valueField.Get());
}

void CBaseProgressBar::FireDone()
{
    FireActionsOfProperty("OnDone");
}

void CBaseProgressBar::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!IsStaticFieldRef(s_valueField, field))
        return;
    const float clamped = ClampToUnit(m_value);
    // An input of 1.7 is stored again as 1 and the correction is announced before OnValueChanged
    // runs; 0.4 passes untouched. NaN compares unequal even to itself, so it enters this branch
    // and never reaches the layout or a scenario.
    if (clamped != m_value || m_value != m_value)
    {
        m_value = clamped;
        NotifyPropertyChange(field, false);
    }
    // The hook runs before the done actions, so a subclass has already taken in the new value when
    // they fire.
    OnValueChanged();
    // The exact comparison works because clamping turns anything above 1 into exactly 1; 0.999
    // fires nothing. The previous value is not consulted, so another report at 1 fires the actions
    // again.
    if (m_value == 1.0f)
        FireDone();
}

// ---- CProgressBar

TARVO_IMPLEMENT_CLASS(CProgressBar, 0)

bool CProgressBar::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnPropertyChange compares the names of the layout fields as text. A name altered here must
    // be altered in its list too, or edits to that field stop refreshing the layout.
    SetFieldDescription(type->AddField(CreateClassField("", "Horizontal Mode", &CProgressBar::m_horizontal)),
                        "When selected, the progress bar will expand horizontally.");
    SetFieldDescription(type->AddField(CreateClassField("", "Wrap Bar UV", &CProgressBar::m_wrapUV)),
                        "Wrap bar UV so graphics \"don't move\" while progress changes.");
    SetFieldDescription(type->AddField(CreateClassField("", "Top Margin", &CProgressBar::m_topMargin)),
                        "The top margin.");
    SetFieldDescription(type->AddField(CreateClassField("", "Bottom Margin", &CProgressBar::m_bottomMargin)),
                        "The bottom margin.");
    SetFieldDescription(type->AddField(CreateClassField("", "Left Margin", &CProgressBar::m_leftMargin)),
                        "The left margin.");
    SetFieldDescription(type->AddField(CreateClassField("", "Right Margin", &CProgressBar::m_rightMargin)),
                        "The right margin.");
    struct SSource
    {
        const char* name;
        std::string CProgressBar::*member;
        const char* part;
    };
    for (const SSource& source : {SSource{"Background Source", &CProgressBar::m_backgroundSource, "background"},
                                  SSource{"Bar Source", &CProgressBar::m_barSource, "bar"},
                                  SSource{"Foreground Source", &CProgressBar::m_foregroundSource, "foreground"}})
    {
        const std::string description =
            std::string("Name of the image file to be used as a texture for the ") + source.part + " of the progress bar.";
        AddImageFileField(type, CreateClassField("", source.name, source.member), description.c_str());
    }
    return true;
}

CProgressBar::CProgressBar() = default;
CProgressBar::~CProgressBar() = default;

void CProgressBar::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CBaseProgressBar::Initialize(hierarchy);
    m_background = AddImage2D();
    m_foreground = AddImage2D();
    m_bar = AddImage2D();
    // The pairs hold addresses of the members, so the loop tests and configures the member images
    // themselves. An image that AddImage2D did not supply is skipped, as in the other methods.
    for (auto [image, source] : {std::pair{&m_background, &m_backgroundSource},
                                 std::pair{&m_foreground, &m_foregroundSource}, std::pair{&m_bar, &m_barSource}})
        if (*image)
        {
            (*image)->SetTextureName(*source);
            (*image)->SetBlendMode(1);
        }
    SetWidth(kDefaultWidth);
    SetHeight(kDefaultHeight);
}

// Pushes all three sources again, because Initialize used the names the members held at that time
// and loading may have replaced them since.
void CProgressBar::ApplyTextures()
{
    if (m_background)
        m_background->SetTextureName(m_backgroundSource);
    if (m_bar)
        m_bar->SetTextureName(m_barSource);
    if (m_foreground)
        m_foreground->SetTextureName(m_foregroundSource);
    RefreshImageVisibility();
}

// An image shows only while the widget is visible and its source is not empty. Clearing
// "Foreground Source" therefore hides that layer, and a change of source has to be followed by
// this call.
void CProgressBar::RefreshImageVisibility()
{
    const bool visible = IsVisible();
    if (m_background)
        m_background->SetVisible(visible && !m_backgroundSource.empty());
    if (m_bar)
        m_bar->SetVisible(visible && !m_barSource.empty());
    if (m_foreground)
        m_foreground->SetVisible(visible && !m_foregroundSource.empty());
}

// Copies the fields into a settings object, lets LayoutProgressBar do the arithmetic and hands out
// the result. Background and foreground cover the whole widget; the margins affect the bar alone.
void CProgressBar::Rebuild()
{
    SProgressBarSettings settings;
    settings.size = vec2(GetWidth(), GetHeight());
    settings.topMargin = m_topMargin;
    settings.bottomMargin = m_bottomMargin;
    settings.leftMargin = m_leftMargin;
    settings.rightMargin = m_rightMargin;
    settings.horizontal = m_horizontal;
    settings.wrapUV = m_wrapUV;
    const SProgressBarLayout layout = LayoutProgressBar(settings, m_value);
    if (m_background)
        m_background->SetSize(settings.size.x, settings.size.y);
    if (m_foreground)
        m_foreground->SetSize(settings.size.x, settings.size.y);
    if (m_bar)
    {
        m_bar->SetSize(layout.barSize.x, layout.barSize.y);
        m_bar->SetTextureRect(layout.barTexCoords[0], layout.barTexCoords[1], layout.barTexCoords[2],
                              layout.barTexCoords[3]);
        // The translation sits in row 3 of the matrix, x in column 0 and y in column 1.
        matrix4 transform;
        transform.m[3][0] = layout.barPosition.x;
        transform.m[3][1] = layout.barPosition.y;
        m_bar->SetTransform(transform);
    }
    // Cleared even when no image exists, so a bar without images does not rebuild in every update.
    m_needsRebuild = false;
}

void CProgressBar::OnCreate(bool loading)
{
    CBaseProgressBar::OnCreate(loading);
    // During a load the textures are left to OnLoad, which applies them after the base class has
    // finished its own loading step.
    if (!loading)
        ApplyTextures();
}

void CProgressBar::OnLoad()
{
    CBaseProgressBar::OnLoad();
    ApplyTextures();
}

void CProgressBar::Update(float timeStep)
{
    // The base update goes first, so a change made during it is still laid out in the same frame.
    CBaseProgressBar::Update(timeStep);
    if (m_needsRebuild)
        Rebuild();
}

void CProgressBar::UpdateVisibility()
{
    CBaseProgressBar::UpdateVisibility();
    RefreshImageVisibility();
}

// The background takes the widget's own number, then the bar and the foreground take the following
// ones in turn. The order of the two NextDrawOrderNumber calls is what keeps the foreground above
// the bar.
void CProgressBar::ApplyDrawOrder(bool changed)
{
    CBaseProgressBar::ApplyDrawOrder(changed);
    if (m_background)
        m_background->SetDrawOrder(uint32_t(GetDrawOrder()));
    if (m_bar)
        m_bar->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
    if (m_foreground)
        m_foreground->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
}

void CProgressBar::ApplyColorToGfx()
{
    CBaseProgressBar::ApplyColorToGfx();
    for (const auto& image : {m_background, m_foreground, m_bar})
        if (image)
            image->SetColor(GetGlobalColor());
}

void CProgressBar::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // For "Value" the base class corrects the number and marks the layout through OnValueChanged,
    // which is why that field is absent from the list below.
    CBaseProgressBar::OnPropertyChange(field);
    if (!field)
        return;
    static const char* const kLayoutFields[] = {"Height",     "Width",         "Horizontal Mode", "Wrap Bar UV",
                                                "Top Margin", "Bottom Margin", "Left Margin",     "Right Margin"};
    // Only a mark is set, so editing all four margins in one frame costs a single rebuild.
    for (const char* name : kLayoutFields)
        if (field->GetName() == name)
            m_needsRebuild = true;
    // Textures change right away instead of waiting for Update. Visibility is refreshed afterwards
    // because the name may have become empty or stopped being so.
    if (IsFieldNamed(field, "Background Source") && m_background)
        m_background->SetTextureName(m_backgroundSource);
    else if (IsFieldNamed(field, "Bar Source") && m_bar)
        m_bar->SetTextureName(m_barSource);
    else if (IsFieldNamed(field, "Foreground Source") && m_foreground)
        m_foreground->SetTextureName(m_foregroundSource);
    else
        return;
    RefreshImageVisibility();
}

// ---- CProgressScenario

CStaticFieldRef CProgressScenario::s_targetField;

TARVO_IMPLEMENT_CLASS(CProgressScenario, 0)

bool CProgressScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetStaticFieldRef(s_targetField,
                      type->AddField(CreateClassField("", "Target Scenario", &CProgressScenario::m_target)));
    return true;
}

CProgressScenario::CProgressScenario() = default;
CProgressScenario::~CProgressScenario() = default;

void CProgressScenario::ApplyValue()
{
    // The locked pointer keeps the target alive during the calls below, since the scenario is only
    // a raw pointer into it. Casting null gives null, so an empty reference and a target of
    // another class leave by the same return.
    const std::shared_ptr<CHierarchyObject> target = m_target.lock();
    auto* const scenario = dynamic_cast<IScenarioTimeline*>(target.get());
    if (!scenario)
        return;
    // The seek moves the scenario's clock (and fires its end at 1); the key
    // tracks are then shown at that moment.
    const float time = m_value * scenario->CalculateDuration();
    // With a value of 0.25 and a duration of 8, both calls receive 2.
    scenario->SetTime(time);
    scenario->ApplyTime(time);
}

void CProgressScenario::OnLoad()
{
    CBaseProgressBar::OnLoad();
    ApplyValue();
}

// A change of the value has already been applied by the base call through OnValueChanged, so only
// a new target is left to handle. The earlier target is not touched and keeps the moment it last
// showed.
void CProgressScenario::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseProgressBar::OnPropertyChange(field);
    if (IsStaticFieldRef(s_targetField, field))
        ApplyValue();
}

void RegisterProgressBarClasses()
{
    CBaseProgressBar::GetStaticTypeInfo();
    CProgressBar::GetStaticTypeInfo();
    CProgressScenario::GetStaticTypeInfo();
}
} // namespace Tarvo
