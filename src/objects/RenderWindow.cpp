#include "objects/RenderWindow.h"

#include "kernel/Log.h"

namespace Tarvo
{
bool CRenderWindow::Initialize(void* argument)
{
    if (argument == nullptr)
    {
        TARVO_LOG_ERROR(1, "%s", "A render window needs a window to render into");
        return false;
    }
    m_argument = argument;
    return true;
}
} // namespace Tarvo
