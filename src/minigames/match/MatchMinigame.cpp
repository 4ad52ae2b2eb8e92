/*
 * Runs a find-the-pair board as a two-click state machine held in one reference, the current
 * selection. Wiring comes first: when the game starts, or when an active game is loaded, the
 * widgets below the root get their click trigger tied to the selection handler by its reflected
 * name. The first click fills the selection, and the second empties it and is then judged. A right
 * pair ends the game directly or through the end trigger of a scenario, while a wrong one only
 * plays feedback and leaves the board open for another try.
 */
#include "minigames/match/MatchMinigame.h"

#include "io/IHierarchy.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMatchMinigame, 0)

namespace
{
constexpr const char* kMatchSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// Used both to register the function and to connect the click triggers, so the two names cannot
// drift apart.
constexpr const char* kMatchSelectFunction = "ObjectSelected";

void PlayMatchSound(const std::string& sound)
{
    if (!sound.empty())
        CHierarchyObject::PlaySound(sound);
}
} // namespace

bool CMatchMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMatchMinigame;
    type->AddField(CreateClassField("", "Objects Root", &C::m_objectsRoot));
    type->AddField(CreateClassField("", "Select Panel", &C::m_selectPanel));
    type->AddField(CreateClassField("", "Select Effect Panel", &C::m_selectEffect));
    type->AddField(CreateClassField("", "Proper Match Scenario", &C::m_properScenario));
    type->AddField(CreateClassField("", "Wrong Match Scenario", &C::m_wrongScenario));
    for (const auto& [name, member] : {std::pair{"Select Sound", &C::m_selectSound},
                                       std::pair{"Proper Select Sound", &C::m_properSound},
                                       std::pair{"Wrong Select Sound", &C::m_wrongSound}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kMatchSoundFilter);
    type->AddField(CreateClassField("", "Pair Element 1", &C::m_pair1));
    type->AddField(CreateClassField("", "Pair Element 2", &C::m_pair2));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected", &C::m_selected)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef(kMatchSelectFunction, &C::ObjectSelected, 0));
    type->AddFunction(CreateFunctionDef("DelayedFinish", &C::DelayedFinish, 0));
    return true;
}

CMatchMinigame::CMatchMinigame() = default;
CMatchMinigame::~CMatchMinigame() = default;

void CMatchMinigame::StartGame()
{
    ConnectObjects();
}

void CMatchMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // A game that is not active yet is left unwired here; StartGame connects it later.
    if (IsActive())
        ConnectObjects();
}

// Objects that are not widgets are skipped. Without a root nothing is connected, so no click
// reaches ObjectSelected from here.
void CMatchMinigame::ConnectObjects()
{
    const std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    if (!root)
        return;
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root->CollectSubtree(subtree);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (const auto widget = std::dynamic_pointer_cast<CWidget>(object))
            widget->ConnectUniqueTriggerTo("OnClick", self, kMatchSelectFunction);
}

void CMatchMinigame::HideSelectPanel()
{
    if (const std::shared_ptr<CPanel> panel = m_selectPanel.lock())
        panel->SetGlobalPosition(vec2(-1000.0f, -1000.0f));
}

void CMatchMinigame::ObjectSelected(const SEventCallInfo& info)
{
    if (!IsActive())
        return;
    const auto clicked = std::dynamic_pointer_cast<CWidget>(info.sender);
    if (!clicked)
        return;
    // If the stored reference no longer resolves, the click counts as a first selection.
    const std::shared_ptr<CWidget> selected = m_selected.lock();
    if (!selected)
    {
        m_selected.SetGuid(clicked->GetGUID());
        if (const std::shared_ptr<CPanel> panel = m_selectPanel.lock())
            panel->SetGlobalPosition(clicked->GetGlobalPosition());
        PlayMatchSound(m_selectSound);
        if (const std::shared_ptr<CPanel> effect = m_selectEffect.lock())
            ShowSelectEffect(effect, clicked);
        return;
    }
    // The selection is cleared before the verdict, so every second click leaves an empty one. The
    // local shared pointer keeps the first widget usable below.
    HideSelectPanel();
    m_selected.Reset();
    if (selected == clicked)
        return;
    const std::shared_ptr<CHierarchyObject2D> first = m_pair1.lock();
    const std::shared_ptr<CHierarchyObject2D> second = m_pair2.lock();
    // An element that does not resolve matches nothing, so with either pair reference empty every
    // two different widgets count as wrong.
    const auto is = [](const std::shared_ptr<CWidget>& widget, const std::shared_ptr<CHierarchyObject2D>& element)
    { return element && static_cast<const void*>(widget.get()) == static_cast<const void*>(element.get()); };
    // Click order does not matter: with elements A and B, clicking B then A fails the first half
    // and passes the second.
    const bool right = (is(selected, first) && is(clicked, second)) || (is(selected, second) && is(clicked, first));
    if (right)
    {
        PlayMatchSound(m_properSound);
        if (const std::shared_ptr<CScenario> scenario = m_properScenario.lock())
        {
            // Found again while it plays, it plays on: the board finishes
            // once, at the end of the run that plays.
            scenario->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), "DelayedFinish");
            if (!scenario->IsPlaying())
                scenario->Play();
        }
        else
            FinishGame();
        return;
    }
    PlayMatchSound(m_wrongSound);
    if (const std::shared_ptr<CScenario> scenario = m_wrongScenario.lock())
    {
        // Each widget gets its own copy, so both can play at the same time and the template itself
        // is never started.
        PlayScenarioOn(scenario, selected);
        PlayScenarioOn(scenario, clicked);
    }
}

void CMatchMinigame::PlayScenarioOn(const std::shared_ptr<CScenario>& scenario,
                                    const std::shared_ptr<IHierarchyObject>& target)
{
    if (!scenario || !target)
        return;
    if (const std::shared_ptr<CScenario> copy = scenario->CloneForTarget(GetSharedSelf(), target))
    {
        copy->SetAutoDelete(true);
        copy->Play();
    }
}

void CMatchMinigame::ShowSelectEffect(const std::shared_ptr<CPanel>& effect, const std::shared_ptr<CWidget>& target)
{
    if (!effect || !target)
        return;
    // The fixed name is how an earlier copy is found again; without the rename below, each
    // selection would add another one.
    std::shared_ptr<IHierarchyObject> copy = target->FindChildByName(kSelectEffectName);
    if (!copy)
    {
        const std::shared_ptr<IHierarchy> hierarchy = target->GetHierarchy();
        copy = hierarchy ? hierarchy->CloneObjectDeep(effect, target) : nullptr;
        if (!copy)
            return;
        copy->Rename(kSelectEffectName);
        // Zeroing the position keeps the template's own offset from shifting the effect on the
        // target.
        if (const auto placed = std::dynamic_pointer_cast<CHierarchyObject2D>(copy))
            placed->SetPosition(vec2(0.0f, 0.0f));
    }
    // Only direct children are looked at; a scenario nested deeper in the effect is not started.
    for (int i = 0; i < copy->GetChildCount(); ++i)
        if (const auto scenario = std::dynamic_pointer_cast<CScenario>(copy->GetChild(i)))
            if (!scenario->IsPlaying())
                scenario->Play();
}

void CMatchMinigame::DelayedFinish()
{
    FinishGame();
}

void CMatchMinigame::AutoSolve()
{
    FinishGame();
}

// Effect copies already placed on widgets and the click connections stay; only the selection and
// its panel are reset.
void CMatchMinigame::ResetGame()
{
    HideSelectPanel();
    m_selected.Reset();
}

void RegisterMatchClasses()
{
    CMatchMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CMatchMinigame> CMatchMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CMatchMinigame>(GetSharedSelf());
}
} // namespace Tarvo
