/*
 * Turns a gesture kind into a new recognizer, through a fixed switch for the built-in kinds and a
 * process-wide table of creators for the game-defined ones. The table is read at each creation, so
 * a creator registered later serves only the recognizers made after it. The pixel density helper
 * supplies the scale for the recognizers' distance limits and keeps a DPI only once it has read a
 * usable one.
 */
#include "input/GestureRecognizer.h"

#include "core/Kelm.h"
#include "input/GestureRecognizers.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"

#include <array>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr int kFirstUserKind = EGestureType::UserGesture0;
constexpr int kLastUserKind = EGestureType::UserGesture9;
constexpr float kDefaultDpi = 96.0f;
constexpr float kCentimetresPerInch = 2.54f;

// A function-local static is constructed on first use, so a registration made during another
// file's static initialisation still finds a ready table.
std::array<GestureRecognizerCreator, kLastUserKind - kFirstUserKind + 1>& Creators()
{
    static std::array<GestureRecognizerCreator, kLastUserKind - kFirstUserKind + 1> creators;
    return creators;
}

bool IsUserKind(int kind)
{
    return kind >= kFirstUserKind && kind <= kLastUserKind;
}

// The DPI of the engine core's input source; 0 when there is none.
float SourceDpi()
{
    // Each link may be absent: no core, no input or no source. All three come out as 0, which the
    // caller treats as an unusable DPI.
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core != nullptr ? core->GetInput() : nullptr;
    const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr;
    return source ? source->GetDPI() : 0.0f;
}
} // namespace

IGestureRecognizer::IGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager)
    : m_sequenceId(sequenceId), m_manager(std::move(manager))
{
}

IGestureRecognizer::~IGestureRecognizer() = default;

// Running and final states are left untouched, so stopping a gesture that has already begun takes
// Cancel instead.
int IGestureRecognizer::Fail()
{
    const int previous = m_state;
    if (m_state == EGestureState::Possible || m_state == EGestureState::Waiting)
        m_state = EGestureState::Failed;
    return previous;
}

std::shared_ptr<IGestureRecognizer> CreateGestureRecognizer(int kind, int32_t sequenceId,
                                                            const std::shared_ptr<IWidgetsInputManager>& manager)
{
    switch (kind)
    {
    case EGestureType::Tap: return std::make_shared<CTapGestureRecognizer>(sequenceId, manager);
    case EGestureType::Drag: return std::make_shared<CDragGestureRecognizer>(sequenceId, manager);
    case EGestureType::Grab: return std::make_shared<CGrabGestureRecognizer>(sequenceId, manager);
    case EGestureType::Pinch: return std::make_shared<CPinchGestureRecognizer>(sequenceId, manager);
    case EGestureType::Rotation: return std::make_shared<CRotationGestureRecognizer>(sequenceId, manager);
    case EGestureType::FirstTouch: return std::make_shared<CFirstTouchGestureRecognizer>(sequenceId, manager);
    case EGestureType::Flick: return std::make_shared<CFlickGestureRecognizer>(sequenceId, manager);
    case EGestureType::LongPress: return std::make_shared<CLongPressGestureRecognizer>(sequenceId, manager);
    case EGestureType::Press: return std::make_shared<CPressGestureRecognizer>(sequenceId, manager);
    case EGestureType::SimpleTouch: return std::make_shared<CSimpleTouchGestureRecognizer>(sequenceId, manager);
    case EGestureType::FourTap: return std::make_shared<CTapFourGestureRecognizer>(sequenceId, manager);
    default: break;
    }
    if (!IsUserKind(kind))
        return nullptr;
    // The table starts at the first user kind: kind 11 reads entry 0 and kind 20 reads entry 9.
    // Calling an empty std::function would throw, hence the test before the call.
    const GestureRecognizerCreator& creator = Creators()[size_t(kind - kFirstUserKind)];
    return creator ? creator(sequenceId, manager) : nullptr;
}

bool RegisterGestureRecognizerCreator(int kind, GestureRecognizerCreator creator)
{
    if (!IsUserKind(kind))
        return false;
    Creators()[size_t(kind - kFirstUserKind)] = std::move(creator);
    return true;
}

float GetPixelsPerCentimeter()
{
    static float kept = 0.0f;
    if (kept > 0.0f)
        return kept;
    const float dpi = SourceDpi();
    // The negated comparison refuses NaN along with zero and negative values; infinity passes it
    // and needs isfinite.
    if (!(dpi > 0.0f) || !std::isfinite(dpi))
        return kDefaultDpi / kCentimetresPerInch;
    kept = dpi / kCentimetresPerInch;
    return kept;
}
} // namespace Tarvo
