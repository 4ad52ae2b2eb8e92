/*
 * Keeps a switcher's input and its particle in step with the runs behind it. Update (on a positive
 * time step) and IsActive both lead to RefreshState, which first calls GatherInstances, then asks
 * the runs and interactive searches whether one is active, and switches input and particle on a
 * change. The runs are held weakly, so entries are locked before use and may have expired; the
 * searches are owned here. Gathering completes once, so runs that appear in the target later are
 * not picked up by it.
 */
#include "game/hidden_object/HOSwitcher.h"

#include "effects/ParticleEffect2D.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInstanceWrapper.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/services/HUDService.h"
#include "game/services/ZoomService.h"
#include "kernel/Log.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/ObjectCollection.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
constexpr const char* kSwitcherCursor = "Close Up";
// Compared for equality, so difficulty 2 keeps the particle, as does -1 (no current player).
constexpr int kExpertNoParticle = 3;
} // namespace

TARVO_IMPLEMENT_CLASS(CHOSwitcher, 0)

bool CHOSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Logic");
    SetFieldDescription(type->AddField(CreateClassField("", "Particle", &CHOSwitcher::m_particle)),
                        "The particle effect to be played on the HO Switcher when a HO instance is active.");
    SetFieldDescription(type->AddField(CreateClassField("", "Mini Ho Zoom", &CHOSwitcher::m_miniHoZoom)),
                        "A reference to ZoomContent containing a mini HO.");
    SetDefaultFieldGroup("");
    return true;
}

CHOSwitcher::CHOSwitcher()
{
    m_showContextText = false;
}

CHOSwitcher::~CHOSwitcher() = default;

void CHOSwitcher::OnCreate(bool loading)
{
    CHierarchySwitcher::OnCreate(loading);
    if (!loading)
        m_cursor = kSwitcherCursor;
}

void CHOSwitcher::OnLoad()
{
    CHierarchySwitcher::OnLoad();
    // Sets the cursor once: an object whose flags already carry the bit keeps whatever cursor it
    // was loaded with.
    if ((m_objectFlags & kFixedSwitcherFlag) == 0)
    {
        m_cursor = kSwitcherCursor;
        m_objectFlags |= kFixedSwitcherFlag;
    }
}

// Appends without a duplicate check and without sorting. A run added before the gathering is
// sorted in with the others and not collected a second time; one added afterwards stays at the
// end.
void CHOSwitcher::AddHoInstance(const std::shared_ptr<CHOInstance>& instance)
{
    m_instances.push_back(instance);
}

void CHOSwitcher::GatherInstances()
{
    if (m_gathered)
        return;
    const std::shared_ptr<IHierarchy> target = GetTargetHierarchy();
    // The target not loaded yet: gathered again on the next refresh.
    if (!target && GetTarget())
        return;
    // Reached with a loaded target or with no target at all. In the second case only the close-up
    // can add runs, and waiting longer would bring nothing, so the gathering counts as done.
    m_gathered = true;
    if (target)
        if (const auto root = std::dynamic_pointer_cast<CHierarchyObject>(target->GetRoot()))
            CollectInstances(root->FindObjectsOfType(CHOInstance::GetStaticTypeInfo()));
    if (const std::shared_ptr<CHierarchyObject> zoom = m_miniHoZoom.lock())
    {
        if (IsZoomContent(*zoom))
            CollectInstances(zoom->FindObjectsOfType(CHOInstance::GetStaticTypeInfo()));
        else
            WarnMiniHoZoomKind(*zoom);
    }
    // Locking first drops expired entries and keeps the rest alive through the sort. The sort is
    // stable, so runs with equal order numbers stay as collected: those added by hand, then the
    // target's, then the close-up's.
    std::vector<std::shared_ptr<CHOInstance>> gathered;
    for (const std::weak_ptr<CHOInstance>& entry : m_instances)
        if (std::shared_ptr<CHOInstance> instance = entry.lock())
            gathered.push_back(std::move(instance));
    std::stable_sort(gathered.begin(), gathered.end(), &CHOInstance::CompareByOrderNumber);
    m_instances.assign(gathered.begin(), gathered.end());
    if (target)
        AddInteractiveSearchWrappers(target, m_searches);
}

// A null collection adds nothing. The duplicate test keeps a run reachable from both the target
// and the close-up from being listed twice; an expired entry locks to null and so never matches.
void CHOSwitcher::CollectInstances(const std::shared_ptr<IHierarchyObjectCollection>& found)
{
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto instance = std::dynamic_pointer_cast<CHOInstance>(found->GetObject(i)))
            if (instance->IsInCurrentContent() &&
                std::none_of(m_instances.begin(), m_instances.end(),
                             [&](const std::weak_ptr<CHOInstance>& entry) { return entry.lock() == instance; }))
                m_instances.push_back(instance);
}

void CHOSwitcher::ShowMiniHoZoom()
{
    const std::shared_ptr<CHierarchyObject> zoom = m_miniHoZoom.lock();
    if (!zoom)
        return;
    if (!ShowZoomContent(*zoom, std::dynamic_pointer_cast<IHierarchyObject>(GetSelf())))
        WarnMiniHoZoomKind(*zoom);
}

void CHOSwitcher::WarnMiniHoZoomKind(const CHierarchyObject& zoom) const
{
    TARVO_LOG_WARNING(1, "%s: \"Mini Ho Zoom\" is no close-up: %s", GetFullName().c_str(),
                      zoom.GetFullName().c_str());
}

void CHOSwitcher::Click(int kind, const vec2& position)
{
    CHierarchySwitcher::Click(kind, position);
    ShowMiniHoZoom();
}

// Stopping only ends the emitters, so IsPlaying can remain true for a while afterwards. Starting
// therefore needs both calls: Play for the effect and StartEmitters for emitters stopped earlier.
void CHOSwitcher::SetParticleActive(bool active)
{
    const std::shared_ptr<CParticleEffect2D> particle = m_particle.lock();
    if (!particle)
        return;
    if (active)
    {
        particle->Play();
        particle->StartEmitters();
    }
    else
        particle->StopEmitters();
}

void CHOSwitcher::RefreshState()
{
    GatherInstances();
    bool anyActive = false;
    for (const std::weak_ptr<CHOInstance>& entry : m_instances)
        if (const std::shared_ptr<CHOInstance> instance = entry.lock(); instance && instance->IsActiveOrAutoLaunched())
        {
            anyActive = true;
            break;
        }
    for (const std::shared_ptr<cHoInstanceWrapper>& search : m_searches)
        anyActive = anyActive || search->IsActive();
    bool particleAllowed = true;
    // Repeated on every refresh, so a particle started before the difficulty became 3 is stopped
    // too. Input is not affected and still follows the runs.
    if (CurrentProfileDifficulty() == kExpertNoParticle)
    {
        particleAllowed = false;
        SetParticleActive(false);
    }
    // AcceptsInput serves as the remembered state, so Activate and Deactivate are called only on a
    // change, not on every frame.
    if (anyActive != AcceptsInput())
    {
        if (particleAllowed)
            SetParticleActive(anyActive);
        if (anyActive)
            Activate();
        else
            Deactivate();
        // The particle has just been set for the new state, so the catch-up below is left to the
        // next refresh.
        return;
    }
    const std::shared_ptr<CParticleEffect2D> particle = m_particle.lock();
    // A run that is fading out (its emitters stopped) still plays: it is
    // left to end before a new one starts.
    if (particle && particleAllowed && particle->IsPlaying() != anyActive)
        SetParticleActive(anyActive);
}

// Refreshes before answering, so the result is current even between updates. Asking can therefore
// gather runs and switch input and particle.
bool CHOSwitcher::IsActive()
{
    RefreshState();
    return CHierarchySwitcher::IsActive();
}

void CHOSwitcher::Update(float timeStep)
{
    CHierarchySwitcher::Update(timeStep);
    if (timeStep > 0.0f)
        RefreshState();
}

void CHOSwitcher::OnCheat(const std::string& command)
{
    if (command == "ho")
    {
        const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD();
        // IsActive comes last in the test and also gathers the runs through its refresh, so the
        // loop below has a filled list even if no update has run yet.
        if (hud && hud->GetHierarchy() == GetHierarchy() && !IsActive())
            for (const std::weak_ptr<CHOInstance>& entry : m_instances)
                if (const std::shared_ptr<CHOInstance> instance = entry.lock(); instance && !instance->IsFinished(false))
                    instance->StartHoGame();
    }
    CHierarchySwitcher::OnCheat(command);
}

void RegisterHOSwitcherClasses()
{
    CHOSwitcher::GetStaticTypeInfo();
}
} // namespace Tarvo
