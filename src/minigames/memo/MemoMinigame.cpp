/*
 * Runs a find-the-pairs game: it deals picture pieces over placeholder widgets, lets the player
 * turn up two at a time and finishes when no pair is left. Deal gives both pieces of a pair the
 * same tag, and a click reaches ObjectSelected, which fills two selection slots. When the second
 * card has finished turning, CheckSelected compares the tags and either turns both back or
 * collects them, and the end of a collected piece's "End" scenario starts a flying effect copy.
 * Update ages those copies, held in two parallel vectors that must keep the same length and order.
 */
#include "minigames/memo/MemoMinigame.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Object2DFlight.h"
#include "values/IntRange.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cstdio>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMemoMinigame, 0)

namespace
{
// Pieces are searched for direct child scenarios with exactly these names. A piece without
// "Select" is compared at once, and one without "End" is collected with no effect.
constexpr const char* kSelect = "Select";
constexpr const char* kEnd = "End";
constexpr const char* kOnEnd = "OnEnd";
// One name serves both the action list and the trigger, and CheckSelected fires the two together.
constexpr const char* kOnPairCollected = "OnPairCollected";
constexpr const char* kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kEffectFilter = "Particle effects (*.pe2d)";

std::shared_ptr<CScenario> FirstChildScenario(const std::shared_ptr<CHierarchyObject>& owner, const std::string& name)
{
    // Only direct children count, and an object of another type with the same name is passed over.
    if (!owner)
        return nullptr;
    for (const std::shared_ptr<CHierarchyObject>& child : owner->GetChildren())
        if (const auto scenario = std::dynamic_pointer_cast<CScenario>(child); scenario && child->GetName() == name)
            return scenario;
    return nullptr;
}
} // namespace

bool CMemoMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMemoMinigame;
    type->AddField(CreateClassField("", "Objects Root", &C::m_objectsRoot));
    type->AddField(CreateClassField("", "Piece Template", &C::m_pieceTemplate));
    AddImageFileField(type, CreateClassVectorField("", "Textures", &C::m_textures));
    for (auto [name, member] :
         {std::pair{"Select Sound", &C::m_selectSound}, std::pair{"Proper Select Sound", &C::m_properSelectSound},
          std::pair{"Wrong Select Sound", &C::m_wrongSelectSound}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kSoundFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Collect Effect", &C::m_collectEffect)), kFieldFileName),
        kEffectFilter);
    type->AddField(CreateClassField("", "Flight Destination Object", &C::m_flightDestination));
    // From here on the fields hold the state of play rather than content settings, hence
    // read-only.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Pairs", &C::m_pairs)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected 1", &C::m_selected1)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected 2", &C::m_selected2)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Collect Effect Copies", &C::m_effectCopies)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Collect Effect Seconds", &C::m_effectSeconds)),
                    kFieldReadOnly);
    // These three names must match the strings given to ConnectTriggerTo and
    // ConnectUniqueTriggerTo below, which find the handlers by name.
    type->AddFunction(CreateFunctionDef("ObjectSelected", &C::ObjectSelected, 0));
    type->AddFunction(CreateFunctionDef("CheckSelected", &C::CheckSelected, 0));
    type->AddFunction(CreateFunctionDef("DoCollectEffect", &C::DoCollectEffect, 0));
    AddActionListField(type, kOnPairCollected);
    // Made as an event list, then shown with the minigame's logic.
    SetFieldGroup(type->FindField(kOnPairCollected, kEventsPrefix), "Logic");
    type->AddTrigger(CreateTriggerDef<void()>(kOnPairCollected));
    return true;
}

CMemoMinigame::CMemoMinigame() = default;
CMemoMinigame::~CMemoMinigame() = default;

// ---- Scenarios of a piece

std::shared_ptr<CScenario> CMemoMinigame::PlaySelectScenario(const std::shared_ptr<CHierarchyObject>& owner,
                                                             const std::string& name, bool backward)
{
    const std::shared_ptr<CScenario> scenario = FirstChildScenario(owner, name);
    if (!scenario)
        return nullptr;
    // The scenario may still be running, as when LeaveLocation turns back a card that was just
    // clicked, so it is stopped before it gets its new direction.
    scenario->Stop();
    if (backward)
        scenario->PlayBackward();
    else
        scenario->PlayForward();
    // Handed back so that callers can rewire its end trigger; null means that the piece has no
    // such scenario.
    return scenario;
}

bool CMemoMinigame::IsPieceScenarioPlaying(const std::shared_ptr<CHierarchyObject>& owner, const std::string& name)
{
    const std::shared_ptr<CScenario> scenario = FirstChildScenario(owner, name);
    return scenario && scenario->IsPlaying();
}

// ---- The deal

void CMemoMinigame::StartGame()
{
    // The deal replaces the placeholders once and for all: a launch after a
    // stop (or after a load) would destroy the dealt copies and deal the
    // collected ones again.
    if (IsFirstTimeStarted())
        Deal();
}

void CMemoMinigame::Deal()
{
    const std::shared_ptr<CWidget> pieceTemplate = m_pieceTemplate.lock();
    const std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // With any of these missing nothing is dealt, and the placeholders and the pair count stay as
    // they were.
    if (!pieceTemplate || !root || m_textures.empty() || !hierarchy)
        return;

    // Widgets at every depth below the root are placeholders. The list is taken before any cloning
    // because the copies go under the same root.
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root->CollectSubtree(subtree);
    std::vector<std::shared_ptr<CWidget>> remaining;
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (object != root)
            if (auto widget = std::dynamic_pointer_cast<CWidget>(object))
                remaining.push_back(widget);

    std::vector<std::shared_ptr<CWidget>> order;
    order.reserve(remaining.size());
    while (!remaining.empty())
    {
        // Drawing without replacement puts each widget in the order once. Neighbours in that order
        // become pairs, so partners land in random places.
        const size_t index = NextRandom() % remaining.size();
        order.push_back(remaining[index]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Clearing the lowest bit rounds down to an even count: 7 widgets give 6 pieces and 3 pairs,
    // and the last widget in the shuffled order stays untouched.
    const size_t count = order.size() & ~size_t{1};
    m_pairs = static_cast<int>(count / 2);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    std::shared_ptr<CWidget> lonePiece;
    for (size_t k = 0; k < count; ++k)
    {
        // Two consecutive pieces share a type, and the types start over when textures run out.
        // With 3 textures, k = 0 to 7 gives 0, 0, 1, 1, 2, 2, 0, 0, so four pieces carry type 0
        // and any two of them match.
        const size_t type = (k / 2) % m_textures.size();
        const std::shared_ptr<CWidget>& placeholder = order[k];
        const vec2 position = placeholder->GetPosition();
        const float rotation = placeholder->GetRotation();
        const std::string name = placeholder->GetName();
        // The copy is made first, so that a copy that cannot be made leaves
        // the placeholder where it was.
        const auto copy = std::dynamic_pointer_cast<CWidget>(hierarchy->CloneObject(pieceTemplate, root));
        if (!copy)
        {
            // Counts only complete pairs: a failure at k = 5 leaves 2 pairs and piece 4 alone,
            // while one at k = 4 leaves 2 pairs and no lone piece. Placeholders from k on remain.
            m_pairs = static_cast<int>(k / 2);
            TARVO_LOG_ERROR(1, "Memo minigame '%s': the piece template '%s' cannot be copied; %d pairs dealt",
                            GetFullName().c_str(), pieceTemplate->GetName().c_str(), m_pairs);
            // The first piece of a pair whose second one is missing can never
            // be matched: it is made inert like a collected one.
            if (lonePiece)
            {
                lonePiece->SetTag("");
                lonePiece->SetNoInput(true);
            }
            return;
        }
        hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(placeholder));
        copy->Rename(name);
        copy->SetRotation(rotation);
        copy->SetPosition(position);
        copy->ConnectTriggerTo("OnClick", self, "ObjectSelected");
        copy->SetNoInput(false);
        // A copy without a panel of this name is still dealt and playable, but keeps the
        // template's picture.
        if (auto gfx = std::dynamic_pointer_cast<CPanel>(copy->FindChildByName("GFX")))
            gfx->SetTextureName(m_textures[type]);
        // The tag alone decides a match, and a non-empty one marks a piece as still in play. The
        // longest int fits the buffer with room to spare.
        char tag[32];
        std::snprintf(tag, sizeof(tag), "Type %d", static_cast<int>(type));
        copy->SetTag(tag);
        // An even piece waits here for its partner; the odd one completes the pair and clears it.
        lonePiece = k % 2 == 0 ? copy : nullptr;
    }
}

// ---- Play

void CMemoMinigame::PlaySoundNamed(const std::string& sound) const
{
    if (!sound.empty())
        PlaySound(sound);
}

void CMemoMinigame::ObjectSelected(const SEventCallInfo& info)
{
    // Two filled slots mean that the second card is still turning up, so further clicks are
    // dropped until CheckSelected empties them.
    if (!IsActive() || (m_selected1.lock() && m_selected2.lock()))
        return;
    const auto widget = std::dynamic_pointer_cast<CWidget>(info.sender);
    // Refuses collected or inert pieces (empty tag), a second click on the same card, and a card
    // still turning, for instance back after a mismatch.
    if (!widget || widget->GetTag().empty() || widget == m_selected1.lock() || IsPieceScenarioPlaying(widget, kSelect))
        return;
    PlaySoundNamed(m_selectSound);
    if (!m_selected1.lock())
    {
        m_selected1.SetGuid(widget->GetGUID());
        // The first card's end must not call CheckSelected: if the second were already chosen, the
        // two would be compared before it had finished turning up.
        if (const std::shared_ptr<CScenario> scenario = PlaySelectScenario(widget, kSelect, false))
            scenario->RemoveTrigger(kOnEnd);
        TARVO_LOG_INFO(1, "Selected first : %s", widget->GetName().c_str());
        return;
    }
    // Stored before the scenario starts because CheckSelected reads both slots, and without a
    // "Select" scenario it runs within this very call.
    m_selected2.SetGuid(widget->GetGUID());
    TARVO_LOG_INFO(1, "Selected second : %s", widget->GetName().c_str());
    if (const std::shared_ptr<CScenario> scenario = PlaySelectScenario(widget, kSelect, false))
    {
        scenario->RemoveTrigger(kOnEnd);
        scenario->ConnectTriggerTo(kOnEnd, GetSharedSelf(), "CheckSelected");
    }
    else
        CheckSelected();
}

void CMemoMinigame::CheckSelected()
{
    const std::shared_ptr<CWidget> first = m_selected1.lock();
    const std::shared_ptr<CWidget> second = m_selected2.lock();
    if (!first || !second)
        return;
    if (first->GetTag() != second->GetTag())
    {
        // The second card's scenario still has CheckSelected on its end. Unless that is removed,
        // the end of the backward turn would call it again, perhaps in the middle of the next
        // selection.
        for (const std::shared_ptr<CWidget>& piece : {first, second})
            if (const std::shared_ptr<CScenario> scenario = PlaySelectScenario(piece, kSelect, true))
                scenario->RemoveTrigger(kOnEnd);
        TARVO_LOG_INFO(1, "FAIL");
        PlaySoundNamed(m_wrongSelectSound);
    }
    else
    {
        // Done only after the comparison; from now on ObjectSelected refuses both pieces.
        first->SetTag("");
        second->SetTag("");
        for (const std::shared_ptr<CWidget>& piece : {first, second})
            if (const std::shared_ptr<CScenario> scenario = PlaySelectScenario(piece, kEnd, false))
            {
                scenario->RemoveTrigger(kOnEnd);
                scenario->ConnectUniqueTriggerTo(kOnEnd, GetSharedSelf(), "DoCollectEffect");
            }
        // Held at the smallest int, whose decrement overflowed.
        m_pairs = AddWithinInt(m_pairs, -1);
        TARVO_LOG_INFO(1, "PAIR");
        PlaySoundNamed(m_properSelectSound);
        // Listeners see the lowered pair count, and both slots are still filled, so a click sent
        // from a handler is ignored.
        FireTrigger(kOnPairCollected);
        FireActionsOfProperty(kOnPairCollected);
        // With 3 pairs the count goes 2, 1, 0 and the third match finishes the game.
        if (m_pairs < 1)
            FinishGame();
    }
    // Either outcome frees the slots for the next two cards.
    m_selected1.Reset();
    m_selected2.Reset();
}

void CMemoMinigame::DoCollectEffect(const SEventCallInfo& info)
{
    const auto scenario = std::dynamic_pointer_cast<CScenario>(info.sender);
    if (!scenario)
        return;
    // The sender is the "End" scenario, so its parent is the collected piece. Each piece of a pair
    // launches its own copy.
    const auto piece = std::dynamic_pointer_cast<CHierarchyObject2D>(scenario->GetParent());
    const std::shared_ptr<CHierarchyObject2D> effect = m_collectEffect.lock();
    const std::shared_ptr<CHierarchyObject2D> destination = m_flightDestination.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The effect is decoration: the pair was already counted in CheckSelected, so returning here
    // costs no progress.
    if (!piece || !effect || !destination || !hierarchy)
        return;
    const auto copy = std::dynamic_pointer_cast<CHierarchyObject2D>(hierarchy->CloneObject(effect, GetSharedSelf()));
    if (!copy)
        return;
    // Global positions are used because the piece, the destination and the copy need not share a
    // parent.
    copy->StartFlight(piece->GetGlobalPosition(), destination->GetGlobalPosition(), kFlightTime, true, 0,
                      std::make_shared<CObject2DSinFlight>(kFlightAmplitude, 1));
    reference_ptr<CHierarchyObject2D> kept;
    kept.SetGuid(copy->GetGUID());
    // The reference and its remaining time are always added as a couple, since Update pairs them
    // by index.
    m_effectCopies.push_back(kept);
    m_effectSeconds.push_back(kEffectLifetime);
}

// ---- Frames, leaving, skip

void CMemoMinigame::EndCollectEffects()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Copies that are already gone are skipped, and both lists are emptied in any case.
    for (reference_ptr<CHierarchyObject2D>& entry : m_effectCopies)
        if (const std::shared_ptr<CHierarchyObject2D> copy = entry.lock(); copy && hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(copy));
    m_effectCopies.clear();
    m_effectSeconds.clear();
}

void CMemoMinigame::Update(float timeStep)
{
    // The last pair's finish came while the game was saved and comes now, at
    // the first frame after the load: the sparkles the save kept went out
    // with the finish, and the table shows solved.
    if (IsFinishDue())
        EndCollectEffects();
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // A save from before the times were kept has copies without a time:
    // they get a whole lifetime.
    m_effectSeconds.resize(m_effectCopies.size(), kEffectLifetime);
    // The index advances only past entries that stay, since erasing moves the next one into place.
    // With times 0.3, 0.01 and 0.5 and a step of 0.02, the second is erased and the third is
    // handled at index 1.
    for (size_t i = 0; i < m_effectCopies.size();)
    {
        m_effectSeconds[i] -= timeStep;
        if (m_effectSeconds[i] > 0.0f)
        {
            ++i;
            continue;
        }
        // Locked before the erase, which drops the reference needed to destroy the copy.
        const std::shared_ptr<CHierarchyObject2D> copy = m_effectCopies[i].lock();
        m_effectCopies.erase(m_effectCopies.begin() + static_cast<std::ptrdiff_t>(i));
        m_effectSeconds.erase(m_effectSeconds.begin() + static_cast<std::ptrdiff_t>(i));
        if (hierarchy && copy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(copy));
    }
}

void CMemoMinigame::TurnBack(reference_ptr<CWidget>& selected, bool atOnce)
{
    if (const std::shared_ptr<CWidget> piece = selected.lock())
        if (const std::shared_ptr<CScenario> scenario = PlaySelectScenario(piece, kSelect, true))
        {
            // Removed before the fast-forward, so that reaching the end cannot start a comparison.
            // The slot is cleared below even if the piece no longer exists.
            scenario->RemoveTrigger(kOnEnd);
            if (atOnce)
                scenario->FastForward();
        }
    selected.Reset();
}

void CMemoMinigame::LeaveLocation()
{
    // A card turned up alone is what the player was shown: it stays face up
    // and selected (a save keeps it so), waiting for its partner. Two cards
    // still up were never compared: both turn back.
    if (m_selected2.lock())
    {
        TurnBack(m_selected1, true);
        TurnBack(m_selected2, true);
    }
    else if (const std::shared_ptr<CWidget> piece = m_selected1.lock())
    {
        // A card caught while turning up is brought to its end, so it is left fully face up.
        if (const std::shared_ptr<CScenario> scenario = FirstChildScenario(piece, kSelect);
            scenario && scenario->IsPlaying())
            scenario->FastForward();
    }
    CBaseMinigame::LeaveLocation();
}

void CMemoMinigame::AutoSolve()
{
    // The cards, the tags and the pair count are left alone, and no pair events are fired.
    FinishGame();
}

void CMemoMinigame::ResetGame()
{
    TARVO_LOG_ERROR(0, "Not implemented");
}

void CMemoMinigame::Destroy()
{
    // Only the references are dropped here; the copies themselves were cloned with this minigame
    // as their parent.
    m_effectCopies.clear();
    m_effectSeconds.clear();
    CBaseMinigame::Destroy();
}

void RegisterMemoClasses()
{
    CMemoMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
