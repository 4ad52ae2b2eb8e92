#include "platform/win32/MessageBox.h"

#include "kernel/Log.h"
#include "platform/HostWindow.h"

namespace Tarvo::Os
{
bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon)
{
    if (caption == nullptr)
        caption = "";
    if (text == nullptr)
        text = "";
    // The host window's error box decides whether a box can be shown and
    // writes to standard error when not; it always shows the error sign.
    if (ShowErrorBox(caption, text))
        return true;
    if (icon == MessageBoxIcon::Error)
        LogError(__FILE__, __LINE__, "Tarvo::Os::ShowMessageBox", 0, "%s: %s", caption, text);
    else
        LogInfo(__FILE__, __LINE__, "Tarvo::Os::ShowMessageBox", 0, "%s: %s", caption, text);
    return false;
}
} // namespace Tarvo::Os
