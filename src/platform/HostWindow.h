#pragma once
// What the kernel may do with the application's main window. The window
// handle is opaque to the engine: it is the SDL_Window* the application made
// (or null when there is none).

namespace Tarvo::Os
{
// Minimises the window; does nothing for null or when SDL video is not running.
void MinimiseWindow(void* window);

// Gives the window the keyboard focus; does nothing for null, when SDL video
// is not running, or where the video driver cannot.
void FocusWindow(void* window);

// True while a Ctrl key and the key of the letter ('A' to 'Z') are both held
// on the keyboard; false without SDL video, or for another character.
bool AreControlAndLetterHeld(char letter);
// Tests: from now on AreControlAndLetterHeld answers as if exactly Ctrl (when
// control is true) and the letter (when not 0) were held, whatever the
// keyboard does; StopSimulatingHeldKeys goes back to the keyboard.
void SimulateHeldKeys(bool control, char letter);
void StopSimulatingHeldKeys();

// Asks the application to close: queues a window-close event for the window
// (a quit event when window is null). Safe from any thread. False when SDL
// events are not running or the queue refused the event.
bool PostCloseRequest(void* window);

struct DesktopMetrics
{
    int screenWidth = 0; // the display's desktop mode
    int screenHeight = 0;
    int usableX = 0; // the display minus panels and docks
    int usableY = 0;
    int usableWidth = 0;
    int usableHeight = 0;
    int borderLeft = 0; // the window's decoration (0 when unknown)
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;
};

// Metrics of the display that shows the window (the first display when window
// is null). False, with all values 0, when SDL video is not running.
bool GetDesktopMetrics(void* window, DesktopMetrics& metrics);

// Shows a modal error box with no owner window. Without SDL video or a display
// (or when the box cannot be shown) the caption and message go to stderr.
// Returns true when a box was shown, false when the text went to stderr.
bool ShowErrorBox(const char* caption, const char* message);
} // namespace Tarvo::Os
