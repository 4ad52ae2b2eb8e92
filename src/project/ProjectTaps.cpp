#include "project/Project.h"

#include "input/GestureEvents.h"
#include "kernel/Log.h"

// Taps: the tap and miss-tap indicators, the miss count and the switcher
// highlights that show a stuck player the ways out.
namespace Tarvo
{
namespace
{
// The gesture kind of a four-finger tap.
constexpr int32_t kFourFingerTap = 10;
} // namespace

void CProject::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& /*position*/)
{
}

void CProject::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                         const SGestureInfo& /*gesture*/)
{
}

void CProject::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                    const SGestureInfo& gesture)
{
    // A four-finger tap pauses and resumes the game; a time scale set to any
    // other value (slow motion, fast play) is left alone.
    if (gesture.kind != kFourFingerTap)
        return;
    if (m_timeScale == 0.0f)
        m_timeScale = 1.0f;
    else if (m_timeScale == 1.0f)
        m_timeScale = 0.0f;
}

void CProject::HighlightSwitchers()
{
}

void CProject::ClearSwitcherHighlights(const std::shared_ptr<CHierarchyObject>& /*keep*/)
{
}

bool CProject::ShowTapIndicator(const std::string& /*templateName*/, const vec2& /*position*/)
{
    return false;
}
} // namespace Tarvo
