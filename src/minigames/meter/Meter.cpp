/*
 * Lets sliders scroll a textured scale in whole steps until it has come to rest on a list of
 * proper values in their order. A slider first asks its connected meter for a scroll and moves
 * only when the meter accepts, so the two stay in step. The meter's update shifts the texture
 * coordinates bit by bit; at the end of a scroll it compares the step reached with the next
 * awaited value and marks itself solved after the last one. The minigame looks up one meter when
 * it is initialized and polls that mark in its own update to finish the game.
 */
#include "minigames/meter/Meter.h"

#include "gfx/GfxImage2D.h"
#include "kernel/Log.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameLookup.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMeter, 0)
TARVO_IMPLEMENT_CLASS(CMeterSlider, 0)
TARVO_IMPLEMENT_CLASS(CMeterMinigame, 0)

namespace
{
// Every slide of a slider takes one second.
constexpr float kMeterSlideSeconds = 1.0f;

// The proper value after the step, counted in size_t: a stored step of the
// largest int has no int after it.
size_t MeterStepAfter(int step)
{
    // A step of -1 becomes the largest size_t and the addition wraps it to 0, so -1 means that the
    // first proper value is awaited.
    return size_t(step) + 1;
}
} // namespace

// ---- CMeter

bool CMeter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMeter;
    // OnPropertyChange compares field names as text, so a name changed here must be changed there
    // too.
    SetFieldDescription(type->AddField(CreateClassField("", "Scroll Position", &C::m_scrollPosition)),
                        "Use this field to check proper Start and End Scroll Position");
    SetFieldDescription(type->AddField(CreateClassField("", "Start Scroll Position", &C::m_startScrollPosition)),
                        "Position of the first element on your texture. Note: you can use Scroll Position field to "
                        "easily determine proper start value.");
    SetFieldDescription(type->AddField(CreateClassField("", "End Scroll Position", &C::m_endScrollPosition)),
                        "Position of the last element on your texture. Note: you can use Scroll Position field to "
                        "easily determine proper end value.");
    SetFieldDescription(type->AddField(CreateClassField("", "Number of Steps", &C::m_numberOfSteps)),
                        "Number of steps between start and end positions.");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Proper Steps Values", &C::m_properValues)),
                        "Proper steps that player must set on the meter to finish the game.");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Proper Steps Scenarios", &C::m_properScenarios)),
                        "Optional scenarios that should be played when the player sets a proper step value.");
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Proper Step Sound", &C::m_properStepSound)),
                        kFieldFileName),
        "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Step", &C::m_currentStep)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "To Scroll", &C::m_toScroll)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "To Scroll Total", &C::m_toScrollTotal)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "To Scroll Left", &C::m_toScrollLeft)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "To Last Proper Step", &C::m_lastProperStep)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Next Step", &C::m_nextStep)), kFieldReadOnly);
    return true;
}

CMeter::CMeter() = default;
CMeter::~CMeter() = default;

// Scroll positions are percent of the texture's width: 25 shifts both horizontal coordinates by
// 0.25, which keeps the visible width, and the vertical ones stay. The result lives in a member
// that the next call overwrites, so a caller that needs it longer must copy it.
const std::array<float, 4>& CMeter::GetTextureCoords() const
{
    const std::array<float, 4>& coords = CUVPanel::GetTextureCoords();
    const float shift = m_scrollPosition / 100.0f;
    m_scrolledCoords = {coords[0] + shift, coords[1], coords[2] + shift, coords[3]};
    return m_scrolledCoords;
}

// A step size of 0 is the mark of an unusable scale: Scroll refuses every request of one or more
// steps while it stands.
void CMeter::ComputeStepSize()
{
    if (m_numberOfSteps == 0)
    {
        TARVO_LOG_ERROR(1, "Meter '%s' has \"Number of Steps\" 0; its scrolls do not move", GetFullName().c_str());
        m_stepSize = 0.0f;
        return;
    }
    // Written as a negated comparison so that a NaN in either position is refused as well.
    if (!(m_endScrollPosition > m_startScrollPosition))
    {
        TARVO_LOG_ERROR(1,
                        "Meter '%s' has \"End Scroll Position\" %g not above its \"Start Scroll Position\" %g; its "
                        "scrolls do not move",
                        GetFullName().c_str(), double(m_endScrollPosition), double(m_startScrollPosition));
        m_stepSize = 0.0f;
        return;
    }
    // With start 0, end 50 and 10 steps, one step is 5 percent of the texture. Only later scrolls
    // use a new size; a running one keeps the distance it was given.
    m_stepSize = (m_endScrollPosition - m_startScrollPosition) / float(m_numberOfSteps);
}

void CMeter::ApplyScrolledRect()
{
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    if (!image)
        return;
    const std::array<float, 4>& coords = GetTextureCoords();
    image->SetTextureRect(coords[0], coords[1], coords[2], coords[3]);
}

void CMeter::OnLoad()
{
    CUVPanel::OnLoad();
    // Needs the loaded field values, so it runs after the base class has loaded.
    ComputeStepSize();
    ApplyScrolledRect();
}

void CMeter::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CUVPanel::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    // The scale is drawn clamped while it is edited, whatever the field says.
    if (name == "No Texture Clamp")
    {
        if (const std::shared_ptr<IGfxImage2D>& image = GetImage())
            image->SetNoTextureClamp(false);
    }
    if (name == "Scroll Position" || name.rfind("Coords (", 0) == 0)
        ApplyScrolledRect();
    else if (name == "Number of Steps" || name == "Start Scroll Position" || name == "End Scroll Position")
        ComputeStepSize();
}

// Only books the scroll; Update carries it out and m_currentStep keeps the old step until the end.
// False means that nothing was changed. Zero steps are accepted but start no motion, so
// OnScrollEnded is not called for them.
bool CMeter::Scroll(unsigned steps, bool left)
{
    if (m_toScroll > 0.0f)
        return false;
    // A scale without a way from start to end never ends a scroll: refused,
    // so that no slider moves away from what the meter shows.
    if (steps > 0 && !(m_stepSize > 0.0f))
        return false;
    if (left)
    {
        // The steps are unsigned: without this test, going 3 left from step 2 would wrap to a huge
        // number.
        if (m_currentStep < steps)
            return false;
        m_nextStep = m_currentStep - steps;
    }
    else
    {
        // Compared without the sum, which a huge step count would wrap.
        if (m_currentStep > m_numberOfSteps || steps > m_numberOfSteps - m_currentStep)
            return false;
        m_nextStep = m_currentStep + steps;
    }
    m_toScrollLeft = left;
    // The total stays fixed while m_toScroll counts down, because Update takes its speed from the
    // total.
    m_toScroll = m_toScrollTotal = float(steps) * m_stepSize;
    return true;
}

void CMeter::Update(float timeStep)
{
    CUVPanel::Update(timeStep);
    if (!GetImage() || m_toScroll <= 0.0f)
        return;
    // The speed is the total per second, so a scroll of any length lasts one second, as long as a
    // slider's flight. With a total of 15, a time step of 0.1 moves 1.5; the minimum keeps the
    // last move from passing the target.
    const float distance = std::min(timeStep * m_toScrollTotal, m_toScroll);
    m_toScroll -= distance;
    m_scrollPosition += m_toScrollLeft ? -distance : distance;
    ApplyScrolledRect();
    if (m_toScroll <= 0.0f)
    {
        m_toScroll = 0.0f;
        OnScrollEnded();
    }
}

// Only the step where a scroll stops counts, not those it passes. With proper values 3 and 5,
// stopping on 5 first does nothing; 3 and later 5 solve the meter. A wrong stop in between loses
// no progress. An empty list leaves the meter unsolved.
void CMeter::OnScrollEnded()
{
    m_currentStep = m_nextStep;
    const size_t next = MeterStepAfter(m_lastProperStep);
    if (next >= m_properValues.size() || m_properValues[next] != int(m_currentStep))
        return;
    ++m_lastProperStep;
    if (!m_properStepSound.empty())
        PlaySound(m_properStepSound);
    // The scenario list may be shorter than the value list; a value without a living scenario
    // still counts.
    if (size_t(m_lastProperStep) < m_properScenarios.size())
        if (const std::shared_ptr<CScenario> scenario = m_properScenarios[size_t(m_lastProperStep)].lock())
            scenario->Play();
    if (MeterStepAfter(m_lastProperStep) >= m_properValues.size())
        m_solved = true;
}

void CMeter::PlayRemainingScenarios()
{
    // Starts behind the last value reached: with m_lastProperStep 1 and four scenarios, those at
    // index 2 and 3 are started, all within this call. The progress itself is not advanced.
    for (size_t i = MeterStepAfter(m_lastProperStep); i < m_properScenarios.size(); ++i)
        if (const std::shared_ptr<CScenario> scenario = m_properScenarios[i].lock())
            scenario->Play();
}

// ---- CMeterSlider

bool CMeterSlider::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMeterSlider;
    SetFieldDescription(type->AddField(CreateClassField("", "Number of Steps", &C::m_numberOfSteps)),
                        "Number of slider steps.");
    SetFieldDescription(type->AddField(CreateClassField("", "Distance Between Steps", &C::m_distanceBetweenSteps)),
                        "Distance between steps in pixels.");
    type->AddField(CreateClassField("", "Connected Meter", &C::m_connectedMeter));
    SetFieldDescription(type->AddField(CreateClassField("", "Connected Meter Steps", &C::m_connectedMeterSteps)),
                        "Number of steps to scroll on connected meter.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Step", &C::m_currentStep)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("SlideLeft", &C::SlideLeft, 0));
    type->AddFunction(CreateFunctionDef("SlideRight", &C::SlideRight, 0));
    return true;
}

CMeterSlider::CMeterSlider() = default;
CMeterSlider::~CMeterSlider() = default;

void CMeterSlider::Slide(bool left)
{
    const std::shared_ptr<CMeter> meter = m_connectedMeter.lock();
    if (IsFlying() || !meter)
        return;
    // The sliders of a finished puzzle stay where they are.
    std::weak_ptr<CBaseMinigame> cache;
    if (const std::shared_ptr<CBaseMinigame> owner = FindOwningMinigame(*this, cache); owner && owner->IsFinished())
        return;
    // Also keeps the unsigned decrement below from wrapping at step 0.
    if (left ? m_currentStep == 0 : m_currentStep >= m_numberOfSteps)
        return;
    // The last test, since an accepted scroll is already under way in the meter. The slider's step
    // and position may change only after it; otherwise a refusal, as during another slider's
    // scroll, would leave the slider ahead of the scale.
    if (!meter->Scroll(m_connectedMeterSteps, left))
        return;
    m_currentStep = left ? m_currentStep - 1 : m_currentStep + 1;
    const float distance = float(m_distanceBetweenSteps);
    const vec2 start = GetPosition();
    StartFlight(start, start + vec2(left ? -distance : distance, 0.0f), kMeterSlideSeconds, false, 0);
}

// ---- CMeterMinigame

bool CMeterMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CMeterMinigame::CMeterMinigame() = default;
CMeterMinigame::~CMeterMinigame() = default;

void CMeterMinigame::InitializeGame()
{
    // Dropped first, so that a repeated initialization searches again instead of keeping the
    // former meter.
    m_meter.reset();
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        const std::shared_ptr<IHierarchyObjectCollection> found =
            hierarchy->FindObjectsOfType(CMeter::GetStaticTypeInfo());
        // The search stops at the first living meter; further meters in the scene have no say in
        // finishing this game.
        for (int i = 0; found && i < found->GetCount() && !m_meter.lock(); ++i)
            m_meter = std::dynamic_pointer_cast<CMeter>(found->GetObject(i));
    }
    if (!m_meter.lock())
        TARVO_LOG_ERROR(1, "Meter minigame '%s' finds no meter in its scene; only a skip finishes it",
                        GetFullName().c_str());
}

void CMeterMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive())
        return;
    if (const std::shared_ptr<CMeter> meter = m_meter.lock(); meter && meter->IsSolved())
        FinishGame();
}

void CMeterMinigame::AutoSolve()
{
    // The meter is neither scrolled nor marked solved here; its outstanding scenarios are started
    // and the game is finished directly, which also works without a meter.
    if (const std::shared_ptr<CMeter> meter = m_meter.lock())
        meter->PlayRemainingScenarios();
    FinishGame();
}

void RegisterMeterClasses()
{
    CMeter::GetStaticTypeInfo();
    CMeterSlider::GetStaticTypeInfo();
    CMeterMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
