#pragma once
// A gesture sequence: the recognizers of one group of touches. The input
// state makes one when a touch begins that belongs to no sequence; the
// sequence asks the widgets input manager which gesture kinds the widgets
// concerned expect (GetSequenceGestures) and makes one recognizer per kind, in
// ascending kind (kinds the factory cannot make are skipped).
//
// Every touch record (OnTouch) and every time tick (OnTime) goes to every
// recognizer in list order; then the sequence resolves its Waiting
// recognizers by the fixed relations between kinds:
//  - a recognizer may not begin while a kind it requires to fail is there and
//    neither Failed nor Cancelled; it fails when that one was Recognized or Ended;
//  - it fails while another recognizer that excludes its kind is Waiting,
//    running or Ended (and when one of its excluding kinds is);
//  - otherwise it begins, and first cancels every running continuous
//    recognizer that is not simultaneous with it (in either direction).
// Recognizers that may wait stay Waiting and are asked again at the next
// resolution.
//
// The sequence is finished when every recognizer is in a final state (at once
// when it has none). Its destructor releases the recognizers and then tells the
// engine's widgets input manager (IKelm::GetInput()->GetWidgetsInputManager(),
// or, without one, the manager the sequence was made with) ReleaseSequence.
// Main thread only.
#include "input/GestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class IWidgetsInputManager;
struct SInputDebugLine;

class CGestureSequence
{
public:
    // Asks the manager for the expected kinds and makes the recognizers; an
    // empty manager expects nothing (the sequence has no recognizers).
    CGestureSequence(int32_t sequenceId, const std::shared_ptr<IWidgetsInputManager>& manager);
    ~CGestureSequence();
    CGestureSequence(const CGestureSequence&) = delete;
    CGestureSequence& operator=(const CGestureSequence&) = delete;

    // Every recognizer consumes the record, then the sequence resolves.
    void OnTouch(const STouchInfo& touch);
    // Every recognizer gets the tick, then the sequence resolves.
    void OnTime(uint32_t now);
    // Every recognizer is in a final state (true without recognizers).
    bool IsFinished() const;
    // The first recognizer of that kind; empty when none.
    std::shared_ptr<IGestureRecognizer> FindRecognizer(int kind) const;
    // Appends "Gesture sequence: <id>", then per recognizer in list order
    // "Gesture recognizer:  <kind name> state: <state name>", all in (0.6, 0.6, 0.1, 1).
    void PrintDebugInfo(std::vector<SInputDebugLine>& lines) const;

    int32_t GetId() const { return m_id; }
    // In ascending kind.
    const std::vector<std::shared_ptr<IGestureRecognizer>>& GetRecognizers() const { return m_recognizers; }

private:
    void ResolveRecognizers();
    // Whether c may begin now; mustFail tells whether it must fail instead of waiting.
    bool CanBegin(const IGestureRecognizer& c, bool& mustFail) const;
    void CancelConflicting(const IGestureRecognizer& c);

    int32_t m_id = 0;
    std::shared_ptr<IWidgetsInputManager> m_manager;
    std::vector<std::shared_ptr<IGestureRecognizer>> m_recognizers;
    // Scratch lists of the resolution, kept to avoid allocating per record.
    std::vector<IGestureRecognizer*> m_waiting;
    std::vector<IGestureRecognizer*> m_beginning;
};
} // namespace Tarvo
