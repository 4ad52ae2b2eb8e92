/*
 * Runs minigames made of other minigames, either one stage after another or all at once.
 * InitializeGame connects each child's finish trigger to a handler on the parent, and has to come
 * before the launch for a finish to be heard. From then on the handlers drive progress: each fires
 * a numbered event, then finishes the parent once its condition is met or, for stages, may launch
 * the next. AutoSolve ends the children and relies on those same handlers to finish the parent,
 * doing so itself only when it found no child to end or the nesting limit is reached. Both classes
 * share one nesting counter.
 */
#include "minigames/core/CompoundMinigames.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "widgets/WidgetSupport.h"

#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStageMinigame, 0)
TARVO_IMPLEMENT_CLASS(CMultiMinigame, 0)

namespace
{
constexpr const char* kFinishedTrigger = "Minigame finished";
constexpr const char* kStageFinished = "MinigameHasFinished";
constexpr const char* kChildFinished = "MinigameFinished";
// Stored stage fields of old content: "Minigame 1" ... "Minigame 8".
constexpr int kStoredStageFields = 8;

// Filled by RegisterFields and read by FindDynamicField, which hands out the list field under the
// old numbered names.
CStaticFieldRef s_stagesField;

std::string Numbered(const char* name, int number)
{
    return name + std::to_string(number);
}

// Declares one action list per number, counted from 1: "OnStageStarted_" with a count of 5 gives
// "OnStageStarted_1" to "OnStageStarted_5". The handlers therefore add 1 to a zero-based index
// before they fire an event.
void AddNumberedEvents(const std::shared_ptr<CClassTypeInfo>& type, const char* name, int count)
{
    for (int n = 1; n <= count; ++n)
    {
        const std::string event = Numbered(name, n);
        AddActionListField(type, event.c_str());
    }
}

// A compound minigame starts and skips its children from within its own
// start or skip, so a chain of compound minigames, each a child of the one
// before, would run as deep on the stack as it is long. Starts and skips
// nested more than kMaxCompoundNesting compound minigames deep are refused.
constexpr int kMaxCompoundNesting = 64;
// A plain int is enough because these classes run on the main thread only.
int s_compoundNesting = 0;

// Holds one nesting level for the length of a scope, so that every way out of a start or skip
// gives the level back. Copying is deleted because a copy would lower the counter on destruction
// without ever having raised it.
class CCompoundNesting
{
public:
    CCompoundNesting() { ++s_compoundNesting; }
    ~CCompoundNesting() { --s_compoundNesting; }
    CCompoundNesting(const CCompoundNesting&) = delete;
    CCompoundNesting& operator=(const CCompoundNesting&) = delete;
};

// True (logged, naming the minigame and the property of its children) at
// the limit; what says what the minigame does instead.
bool CompoundNestingReached(const CBaseMinigame& minigame, const char* property, const char* what)
{
    // Callers test this before they take a level of their own: at 63 open levels one more is let
    // in, at 64 it is refused.
    if (s_compoundNesting < kMaxCompoundNesting)
        return false;
    TARVO_LOG_ERROR(1, "%s: its \"%s\" nest more than %d compound minigames deep; it %s",
                    minigame.GetFullName().c_str(), property, kMaxCompoundNesting, what);
    return true;
}

constexpr const char* kStagesProperty = "Minigames";
// The inner quotes complete the pair the log format puts around the property, so the message reads
// "Minigame 1" ... "Minigame 5".
constexpr const char* kChildrenProperty = "Minigame 1\" ... \"Minigame 5";
constexpr const char* kStartsNone = "starts none of them";
constexpr const char* kFinishesAlone = "finishes without them";

// Takes the HUD from the child and has its finish reach the parent.
void Adopt(CBaseMinigame& parent, CBaseMinigame& child, const char* function)
{
    child.SetDontTouchHUD(true);
    // The handler is found by name, so the function passed in must match the name that the
    // parent's RegisterFields gives to CreateFunctionDef.
    child.ConnectUniqueTriggerTo(kFinishedTrigger, parent.GetSharedSelf(), function);
}
} // namespace

// ---- CStageMinigame

bool CStageMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStageMinigame;
    SetStaticFieldRef(s_stagesField, type->AddField(CreateClassVectorField("", "Minigames", &C::m_stages)));
    type->AddField(CreateClassField("", "Autostart next stage", &C::m_autostart));
    type->AddField(CreateClassField("", "Start and Finish all MG on Skip", &C::m_skipAll));
    SetFieldDescription(
        type->AddField(CreateClassField("", "No Skip in Active Stage", &C::m_noSkipInActive)),
        "If set to true SkipGame method will not be called for active stage when Stage Minigame is skipped.");
    AddNumberedEvents(type, "OnStageStarted_", kStageEvents);
    AddNumberedEvents(type, "OnStageFinished_", kStageEvents);
    AddActionListField(type, "OnShowHintWhenMGIsntActive");
    type->AddFunction(CreateFunctionDef(kStageFinished, &C::MinigameHasFinished, 0));
    return true;
}

CStageMinigame::CStageMinigame() = default;
CStageMinigame::~CStageMinigame() = default;

void CStageMinigame::InitializeGame()
{
    for (reference_ptr<CBaseMinigame>& stage : m_stages)
        if (const std::shared_ptr<CBaseMinigame> minigame = stage.lock())
            Adopt(*this, *minigame, kStageFinished);
}

void CStageMinigame::StartGame()
{
    if (CompoundNestingReached(*this, kStagesProperty, kStartsNone))
        return;
    // Lives until StartNextStage returns, so a compound stage launched in there counts one level
    // deeper.
    const CCompoundNesting nesting;
    StartNextStage();
}

std::shared_ptr<CBaseMinigame> CStageMinigame::FindActiveStage()
{
    for (reference_ptr<CBaseMinigame>& stage : m_stages)
        if (const std::shared_ptr<CBaseMinigame> minigame = stage.lock(); minigame && minigame->IsActive())
            return minigame;
    return nullptr;
}

// Takes the first stage in list order that is neither active nor finished, and writes the index
// only when it finds one. An active stage does not end the search: with stage 1 finished, 2 active
// and 3 waiting, it returns stage 3 with index 2. Keeping a second stage from starting is left to
// StartNextStage.
std::shared_ptr<CBaseMinigame> CStageMinigame::FindNextStage(int& index)
{
    for (size_t i = 0; i < m_stages.size(); ++i)
        if (const std::shared_ptr<CBaseMinigame> minigame = m_stages[i].lock();
            minigame && !minigame->IsActive() && !minigame->IsFinished())
        {
            index = int(i);
            return minigame;
        }
    return nullptr;
}

bool CStageMinigame::HasNextStage()
{
    int index = 0;
    return FindNextStage(index) != nullptr;
}

bool CStageMinigame::StartNextStage()
{
    int index = 0;
    const std::shared_ptr<CBaseMinigame> next = FindNextStage(index);
    if (!next || FindActiveStage())
        return false;
    // Fired before the launch so that the started event still comes first if a stage finishes
    // during its own launch.
    FireActionsOfProperty(Numbered("OnStageStarted_", index + 1));
    next->LaunchGame();
    return true;
}

void CStageMinigame::MinigameHasFinished(const SEventCallInfo& info)
{
    const auto sender = std::dynamic_pointer_cast<CBaseMinigame>(info.sender);
    if (!sender)
        return;
    size_t index = 0;
    // Entries whose reference does not resolve lock to null and can't match, as the sender is
    // known to be set. They still keep their place, so the event number follows the position in
    // the list.
    while (index < m_stages.size() && m_stages[index].lock() != sender)
        ++index;
    if (index == m_stages.size())
        return;
    // Every stage is followed, not only the first five: were a later stage's
    // finish ignored, the stage after it would never start and the parent
    // never finish. The events exist for the first five (firing an
    // undeclared one does nothing).
    FireActionsOfProperty(Numbered("OnStageFinished_", int(index) + 1));
    // A skip without m_skipAll finishes the parent on the first stage that finishes, even with
    // others waiting. With m_skipAll the parent waits for the last one, and nothing is launched
    // here because the loop in AutoSolve does that. Say stage 1 is finished, 2 active and 3
    // waiting: the finish of 2 changes nothing yet, the loop then launches and skips 3, and the
    // finish of 3 finds no next stage and finishes the parent. Outside a skip, without
    // m_autostart, the next stage waits for another call of StartNextStage.
    const bool skipping = IsSkipped();
    if (skipping && !m_skipAll)
        FinishGame();
    else if (!HasNextStage())
        FinishGame();
    else if (!skipping && m_autostart)
        StartNextStage();
}

void CStageMinigame::AutoSolve()
{
    // The parent still finishes at the limit, so that a compound minigame above it gets the finish
    // it waits for.
    if (CompoundNestingReached(*this, kStagesProperty, kFinishesAlone))
        return FinishGame();
    const CCompoundNesting nesting;
    bool any = false;
    // Every stage is looked at, also after a stage's finish has finished the
    // parent: no stage is left playing behind a skipped stage minigame.
    for (size_t i = 0; i < m_stages.size(); ++i)
    {
        const std::shared_ptr<CBaseMinigame> stage = m_stages[i].lock();
        if (!stage || stage->IsFinished())
            continue;
        if (!stage->IsActive() && m_skipAll)
            stage->LaunchGame();
        // Passes over waiting stages when m_skipAll is off, and a stage that did not become active
        // from the launch above.
        if (!stage->IsActive())
            continue;
        // From here the parent's finish is left to MinigameHasFinished, which the stage's own
        // finish calls.
        any = true;
        if (m_noSkipInActive)
            stage->FinishGame();
        else
            stage->InvokeSkip();
    }
    // No stage was ended, so no finish will arrive to close the parent.
    if (!any)
        FinishGame();
}

void CStageMinigame::OnPutAside()
{
    if (const std::shared_ptr<CBaseMinigame> stage = FindActiveStage())
        stage->StopGame();
}

void CStageMinigame::ShowHint()
{
    if (FindActiveStage())
        CBaseMinigame::ShowHint();
    else
        FireActionsOfProperty("OnShowHintWhenMGIsntActive");
}

// An unprefixed name from "Minigame 1" to "Minigame 8" resolves to the stage list, with wholeValue
// cleared because the stored value is one entry and not the list. Every other name goes to the
// base class.
std::shared_ptr<CClassField> CStageMinigame::FindDynamicField(const std::string& name, const std::string& prefix,
                                                              bool& wholeValue)
{
    if (prefix.empty())
        for (int n = 1; n <= kStoredStageFields; ++n)
            if (name == Numbered("Minigame ", n))
            {
                wholeValue = false;
                return s_stagesField.Get();
            }
    return CBaseMinigame::FindDynamicField(name, prefix, wholeValue);
}

// ---- CMultiMinigame

bool CMultiMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMultiMinigame;
    // The order here, in Children() and in FindChildIndex has to stay the same: it ties the field
    // "Minigame 3" to m_child3 and to the event "OnMGFinished_3".
    reference_ptr<CBaseMinigame> C::*const members[kChildren] = {&C::m_child1, &C::m_child2, &C::m_child3,
                                                                   &C::m_child4, &C::m_child5};
    for (int n = 1; n <= kChildren; ++n)
        type->AddField(CreateClassField("", Numbered("Minigame ", n), members[n - 1]));
    AddNumberedEvents(type, "OnMGFinished_", kChildren);
    type->AddFunction(CreateFunctionDef(kChildFinished, &C::MinigameFinished, 0));
    return true;
}

CMultiMinigame::CMultiMinigame() = default;
CMultiMinigame::~CMultiMinigame() = default;

// The pointers lead to this object's own members, so they must not outlive it.
std::array<reference_ptr<CBaseMinigame>*, CMultiMinigame::kChildren> CMultiMinigame::Children()
{
    return {&m_child1, &m_child2, &m_child3, &m_child4, &m_child5};
}

void CMultiMinigame::InitializeGame()
{
    for (reference_ptr<CBaseMinigame>* child : Children())
        if (const std::shared_ptr<CBaseMinigame> minigame = child->lock())
            Adopt(*this, *minigame, kChildFinished);
}

void CMultiMinigame::StartGame()
{
    if (CompoundNestingReached(*this, kChildrenProperty, kStartsNone))
        return;
    const CCompoundNesting nesting;
    for (reference_ptr<CBaseMinigame>* child : Children())
        if (const std::shared_ptr<CBaseMinigame> minigame = child->lock())
            minigame->LaunchGame();
}

void CMultiMinigame::OnPutAside()
{
    for (reference_ptr<CBaseMinigame>* child : Children())
        if (const std::shared_ptr<CBaseMinigame> minigame = child->lock())
            minigame->StopGame();
}

// Matches by GUID and not by object, skipping unset references. If two slots name the same child,
// the lower one wins; index stays untouched when nothing matches.
bool CMultiMinigame::FindChildIndex(const std::shared_ptr<CRttiClass>& sender, int& index) const
{
    if (!sender)
        return false;
    const reference_ptr<CBaseMinigame>* const children[kChildren] = {&m_child1, &m_child2, &m_child3, &m_child4,
                                                                      &m_child5};
    for (int i = 0; i < kChildren; ++i)
        if (!children[i]->IsNull() && children[i]->GetGuid() == sender->GetGUID())
        {
            index = i;
            return true;
        }
    return false;
}

// References that are unset or do not resolve are passed over, so with only two children present
// those two decide, and with none the answer is true.
bool CMultiMinigame::AreAllChildrenFinished()
{
    for (reference_ptr<CBaseMinigame>* child : Children())
        if (const std::shared_ptr<CBaseMinigame> minigame = child->lock(); minigame && !minigame->IsFinished())
            return false;
    return true;
}

void CMultiMinigame::MinigameFinished(const SEventCallInfo& info)
{
    if (!std::dynamic_pointer_cast<CBaseMinigame>(info.sender))
        return;
    int index = 0;
    if (!FindChildIndex(info.sender, index))
        return;
    // The child's event comes before the parent's finish, also for the last child.
    FireActionsOfProperty(Numbered("OnMGFinished_", index + 1));
    if (AreAllChildrenFinished())
        FinishGame();
}

void CMultiMinigame::AutoSolve()
{
    if (CompoundNestingReached(*this, kChildrenProperty, kFinishesAlone))
        return FinishGame();
    const CCompoundNesting nesting;
    bool any = false;
    for (reference_ptr<CBaseMinigame>* child : Children())
    {
        const std::shared_ptr<CBaseMinigame> minigame = child->lock();
        if (!minigame || minigame->IsFinished())
            continue;
        any = true;
        // Unlike a stage minigame, waiting children are launched without any option, since the
        // parent finishes only when all of them have.
        if (!minigame->IsActive())
            minigame->LaunchGame();
        minigame->InvokeSkip();
    }
    // Nothing left to skip (the children were finished before the parent
    // started, so no child's finish will come): the skip finishes the parent
    // itself, or it would stay open with no way out.
    if (!any)
        FinishGame();
}

void RegisterCompoundMinigameClasses()
{
    CStageMinigame::GetStaticTypeInfo();
    CMultiMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
