#include "platform/win32/MessageBox.h"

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
    (void)icon;
    return ShowErrorBox(caption, text);
}
} // namespace Tarvo::Os
