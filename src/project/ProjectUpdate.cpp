#include "project/Project.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IOManager.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "io/IHierarchy.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "scene2d/CursorObject.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The memory fault of the crash-report switch: a volatile store through a
// null pointer that the compiler cannot see through, so no optimiser may
// remove it. The sanitizers' own checks are off here, so that the fault is
// the signal in every build.
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

using ProfilerSection = Profiler::Scope;
} // namespace

void CProject::DestroyQueuedObjects()
{
    for (;;)
    {
        std::shared_ptr<IHierarchyObject> object;
        {
            std::lock_guard<std::mutex> guard(m_destroyLock);
            if (m_destroyQueue.empty())
                return;
            object = m_destroyQueue.front().lock();
            m_destroyQueue.pop_front();
        }
        if (!object)
            continue;
        if (const std::shared_ptr<IHierarchy> hierarchy = object->GetHierarchy())
            hierarchy->DestroyObject(object);
    }
}

void CProject::UpdateProject(double delta)
{
    ++m_updates;
    m_longestStep = std::max(m_longestStep, delta);
    if (m_crashOnUpdate > 0 && m_updates == m_crashOnUpdate)
    {
        WriteThroughNull();
        // Not reached; it also keeps this frame on the stack that the crash report shows.
        TARVO_LOG_ERROR(0, "The crash switch's fault did not happen on update %d", m_updates);
    }
    DestroyQueuedObjects();
}

namespace
{
bool g_inputResetRequested = false;
} // namespace

void CProject::RequestInputReset()
{
    g_inputResetRequested = true;
}

bool CProject::IsInputResetRequested()
{
    return g_inputResetRequested;
}

bool CProject::UpdateInGameMenu(float /*dt*/)
{
    return m_inGameMenuRequested;
}

} // namespace Tarvo
