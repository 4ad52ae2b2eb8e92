#pragma once
// Modal message boxes without an owner window. Where no box can be shown (no
// display, a headless video driver, SDL video not running) the caption and the
// text go to standard error instead, and the caller logs them.

namespace Tarvo::Os
{
enum class MessageBoxIcon
{
    Error,
    Information,
};

// Shows the box and returns once the player has closed it. True when a box
// was shown, false when the text went to standard error (the caller logs it,
// as an error or as information after the icon).
bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);
} // namespace Tarvo::Os
