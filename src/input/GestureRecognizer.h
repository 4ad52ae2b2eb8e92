#pragma once
// The gesture recognizer interface, the recognizer factory with its creator
// registry, and the screen's pixels per centimetre.
//
// A recognizer reads the touch records of its gesture sequence (OnTouch) and
// time ticks (OnTime), moves through the recognizer states (EGestureState) and,
// once its sequence lets it begin (Begin), reports its gesture to the widgets
// input manager with the sequence id and a payload record it owns
// (input/GestureEvents.h). A recognizer that has seen enough becomes Waiting;
// the sequence (input/GestureSequence.h) decides by the four relation sets
// below which waiting recognizers begin, wait or fail.
//
// States: Possible -> Waiting -> Recognized for the discrete kinds (Tap,
// FourTap, FirstTouch, Flick); Possible -> Waiting -> Began -> Updated ... ->
// Ended or Cancelled for the others; any of them may go to Failed before
// beginning. Recognized, Ended, Cancelled and Failed are final: a recognizer
// leaves them only through Reset (a Grab whose ended report asks to keep the
// grab returns to Updated inside that one call).
//
// Reports are made only when the recognizer has a manager. Main thread only.
#include "core/Gestures.h"
#include "input/InputEvent.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tarvo
{
class IWidgetsInputManager;

// A set of gesture kinds 0..31 as bits (bit k = kind k). Kinds outside 0..31
// are never members.
using GestureKindSet = uint32_t;

constexpr GestureKindSet GestureKindBit(int kind)
{
    return kind >= 0 && kind < 32 ? GestureKindSet(1u) << kind : 0u;
}
constexpr bool HasGestureKind(GestureKindSet set, int kind)
{
    return (set & GestureKindBit(kind)) != 0;
}

// True for Recognized, Ended, Cancelled and Failed.
constexpr bool IsFinalGestureState(int state)
{
    return state == EGestureState::Recognized || state == EGestureState::Ended ||
           state == EGestureState::Cancelled || state == EGestureState::Failed;
}

class IGestureRecognizer
{
public:
    // sequenceId is passed to every report; manager receives them (empty: no reports).
    IGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager);
    virtual ~IGestureRecognizer();
    IGestureRecognizer(const IGestureRecognizer&) = delete;
    IGestureRecognizer& operator=(const IGestureRecognizer&) = delete;

    // ---- Relations with the other recognizers of the sequence (empty in the base)
    // Kinds that must fail (or be cancelled) before this recognizer may begin.
    virtual GestureKindSet GetRequiredFailures() const { return 0; }
    // Kinds whose recognition makes this recognizer fail.
    virtual GestureKindSet GetExcludingGestures() const { return 0; }
    // Kinds that fail while this recognizer is Waiting, running or Ended.
    virtual GestureKindSet GetExcludedGestures() const { return 0; }
    // Kinds that may keep running when this recognizer begins, and that may
    // begin while it runs.
    virtual GestureKindSet GetSimultaneousGestures() const { return 0; }

    // ---- Input
    // One touch record of the sequence's touches (screen coordinates; the
    // mouse's pseudo-touch has id -2).
    virtual void OnTouch(const STouchInfo& touch) = 0;
    // A time tick in a frame without input (milliseconds of the input clock).
    virtual void OnTime(uint32_t now) = 0;

    // ---- Driven by the sequence
    // Back to Possible with nothing tracked; sets the kind and the discrete flag.
    virtual void Reset() = 0;
    // A Waiting recognizer may begin: it reports its gesture.
    virtual void Begin() = 0;
    // Possible or Waiting -> Failed; other states stay. Returns the previous state.
    virtual int Fail();
    // A running (Began or Updated) gesture -> Cancelled and reported; the
    // discrete kinds go straight to Failed.
    virtual void Cancel() = 0;

    int GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    bool IsDiscrete() const { return m_discrete; }
    bool IsFinished() const { return IsFinalGestureState(m_state); }
    bool IsRunning() const { return m_state == EGestureState::Began || m_state == EGestureState::Updated; }
    int32_t GetSequenceId() const { return m_sequenceId; }
    const std::shared_ptr<IWidgetsInputManager>& GetManager() const { return m_manager; }

protected:
    // -1 until the concrete recognizer's Reset sets it.
    int m_kind = -1;
    int m_state = EGestureState::Possible;
    bool m_discrete = false;
    int32_t m_sequenceId = 0;
    std::shared_ptr<IWidgetsInputManager> m_manager;
};

// Makes a recognizer of a kind 11..20 for the sequence.
using GestureRecognizerCreator = std::function<std::shared_ptr<IGestureRecognizer>(
    int32_t sequenceId, const std::shared_ptr<IWidgetsInputManager>& manager)>;

// Kinds 0..10 make the built-in recognizer; kinds 11..20 call the creator
// registered for them; anything else (or a kind without a creator, or a
// creator that makes nothing) gives an empty pointer.
std::shared_ptr<IGestureRecognizer> CreateGestureRecognizer(int kind, int32_t sequenceId,
                                                            const std::shared_ptr<IWidgetsInputManager>& manager);
// Registers (or replaces) the creator of a game-defined kind. Refuses (false)
// kinds outside 11..20; an empty creator removes the kind's entry.
bool RegisterGestureRecognizerCreator(int kind, GestureRecognizerCreator creator);

// The screen's pixels per centimetre: the input source's DPI / 2.54 (96 DPI
// gives 37.795). Read from the engine core's input source on first use and
// kept for the process; while there is no core or no source (or the source
// answers a DPI that is not positive) the answer is that of 96 DPI and it is
// asked again next time. Recognizers multiply it into their pixel thresholds
// when they are constructed.
float GetPixelsPerCentimeter();
} // namespace Tarvo
