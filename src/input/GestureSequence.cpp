/*
 * Runs the gesture recognizers of one touch sequence and settles which of them may begin. Each
 * touch record or time tick goes to all recognizers first; they change their own states, and those
 * that want to begin stop at Waiting. The sequence then compares the waiting ones with the states
 * of the others: a candidate begins, keeps waiting or fails. Before one begins, running gestures
 * that cannot go on beside it are cancelled. The manager supplies the gesture kinds at
 * construction and is told of the release at destruction.
 */
#include "input/GestureSequence.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"

#include <set>

namespace Tarvo
{
namespace
{
const color kSequenceColour{0.6f, 0.6f, 0.1f, 1.0f};

// Waiting to Ended: the states in which a recognizer's exclusions apply.
bool IsActiveState(int state)
{
    // Depends on the numeric order of the EGestureState values.
    return state >= EGestureState::Waiting && state <= EGestureState::Ended;
}
} // namespace

// Without a manager the sequence has no recognizers and counts as finished at once. The set yields
// the kinds in ascending order without duplicates, and that order later decides which candidate is
// examined and begun first.
CGestureSequence::CGestureSequence(int32_t sequenceId, const std::shared_ptr<IWidgetsInputManager>& manager)
    : m_id(sequenceId), m_manager(manager)
{
    if (!manager)
        return;
    std::set<int> kinds;
    manager->GetSequenceGestures(sequenceId, kinds);
    for (const int kind : kinds)
        if (std::shared_ptr<IGestureRecognizer> recognizer = CreateGestureRecognizer(kind, sequenceId, manager))
            m_recognizers.push_back(std::move(recognizer));
    m_waiting.reserve(m_recognizers.size());
    m_beginning.reserve(m_recognizers.size());
}

CGestureSequence::~CGestureSequence()
{
    // The sequence lets go of its recognizers before the manager hears of the release.
    m_recognizers.clear();
    std::shared_ptr<IWidgetsInputManager> manager;
    if (CKelm* const core = CKelm::GetCurrent())
        if (const std::shared_ptr<IInput> input = core->GetInput())
            manager = input->GetWidgetsInputManager();
    // The manager held since construction serves only when the current core gives none.
    if (!manager)
        manager = m_manager;
    if (manager)
        manager->ReleaseSequence(m_id);
}

void CGestureSequence::OnTouch(const STouchInfo& touch)
{
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        recognizer->OnTouch(touch);
    // Resolving waits until every recognizer has seen the record, so decisions do not mix old and
    // new states.
    ResolveRecognizers();
}

void CGestureSequence::OnTime(uint32_t now)
{
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        recognizer->OnTime(now);
    // A recognizer that fails by time in this tick can free one that waits for its failure in the
    // same call.
    ResolveRecognizers();
}

bool CGestureSequence::IsFinished() const
{
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        if (!recognizer->IsFinished())
            return false;
    return true;
}

std::shared_ptr<IGestureRecognizer> CGestureSequence::FindRecognizer(int kind) const
{
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        if (recognizer->GetKind() == kind)
            return recognizer;
    return nullptr;
}

void CGestureSequence::PrintDebugInfo(std::vector<SInputDebugLine>& lines) const
{
    lines.push_back({"Gesture sequence: " + std::to_string(m_id), kSequenceColour});
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        lines.push_back({"Gesture recognizer:  " + GestureTypeToString(unsigned(recognizer->GetKind())) +
                             " state: " + GestureStateToString(unsigned(recognizer->GetState())),
                         kSequenceColour});
}

// All candidates are judged before any begins. A candidate that fails here no longer blocks those
// after it, but one judged earlier stays Waiting until the next record or tick.
void CGestureSequence::ResolveRecognizers()
{
    m_waiting.clear();
    for (const std::shared_ptr<IGestureRecognizer>& recognizer : m_recognizers)
        if (recognizer->GetState() == EGestureState::Waiting)
            m_waiting.push_back(recognizer.get());
    if (m_waiting.empty())
        return;
    m_beginning.clear();
    for (IGestureRecognizer* const candidate : m_waiting)
    {
        bool mustFail = false;
        if (CanBegin(*candidate, mustFail))
            m_beginning.push_back(candidate);
        else if (mustFail)
            candidate->Fail();
    }
    for (IGestureRecognizer* const candidate : m_beginning)
    {
        // A report made by an earlier beginner cannot change the others' states,
        // but only a recognizer still waiting may begin.
        if (candidate->GetState() != EGestureState::Waiting)
            continue;
        // Cancelling first means the cancelled reports go out before the new gesture's began
        // report.
        CancelConflicting(*candidate);
        candidate->Begin();
    }
}

// False with mustFail unset means wait; false with it set means the candidate has lost. A required
// kind that is still Possible makes the candidate wait, one that is Recognized or Ended makes it
// fail, and one without a recognizer here does not matter.
bool CGestureSequence::CanBegin(const IGestureRecognizer& c, bool& mustFail) const
{
    mustFail = false;
    bool blocked = false;
    const GestureKindSet required = c.GetRequiredFailures();
    for (const std::shared_ptr<IGestureRecognizer>& r : m_recognizers)
    {
        if (!HasGestureKind(required, r->GetKind()) || FindRecognizer(r->GetKind()) != r)
            continue;
        const int state = r->GetState();
        if (state == EGestureState::Cancelled || state == EGestureState::Failed)
            continue;
        // The loop goes on after a block, because a later recognizer may still turn waiting into
        // failure.
        blocked = true;
        if (state == EGestureState::Recognized || state == EGestureState::Ended)
            mustFail = true;
    }
    if (blocked)
        return false;
    const GestureKindSet excluding = c.GetExcludingGestures();
    for (const std::shared_ptr<IGestureRecognizer>& o : m_recognizers)
    {
        if (o.get() == &c || !IsActiveState(o->GetState()))
            continue;
        // An exclusion may be declared by either side, and a rival that is merely Waiting already
        // counts.
        if ((HasGestureKind(excluding, o->GetKind()) && FindRecognizer(o->GetKind()) == o) ||
            HasGestureKind(o->GetExcludedGestures(), c.GetKind()))
        {
            mustFail = true;
            return false;
        }
    }
    return true;
}

// One side's consent is enough to run together: a running Pinch survives the beginning of a
// Rotation. Discrete recognizers are left alone.
void CGestureSequence::CancelConflicting(const IGestureRecognizer& c)
{
    const GestureKindSet simultaneous = c.GetSimultaneousGestures();
    for (const std::shared_ptr<IGestureRecognizer>& o : m_recognizers)
    {
        if (o.get() == &c || o->IsDiscrete() || !o->IsRunning())
            continue;
        if (HasGestureKind(simultaneous, o->GetKind()) || HasGestureKind(o->GetSimultaneousGestures(), c.GetKind()))
            continue;
        o->Cancel();
    }
}
} // namespace Tarvo
