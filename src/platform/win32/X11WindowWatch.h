#pragma once
// Notices when another program destroys the game window under X11. Without
// this, the next request SDL makes on the vanished window draws an X error
// whose default handler prints it and ends the process at once, skipping the
// game's shutdown. Watching the window turns the loss into a close request:
// the window's destruction event becomes MsgClose, and the X errors that name
// the vanished window are ignored while the game shuts down normally.
//
// Does nothing under other video drivers. Main thread only (SDL video is).
namespace Tarvo::Os::X11WindowWatch
{
// Starts watching the SDL window (SDL_Window*): asks SDL for the X events and
// installs the error handler (once per process, in front of the previous one).
void Watch(void* sdlWindow);
// Stops watching the window and destroys it (SDL_DestroyWindow). When another
// program had destroyed it, the X errors of the requests made on it so far are
// received and ignored here, while the handler is still in place.
void DestroyWindow(void* sdlWindow);
// True when the SDL event (SDL_Event*) says the watched window was destroyed.
bool IsDestroyedEvent(const void* sdlEvent);
// True once after an X error named the watched window (it has gone).
bool TakeLoss();
} // namespace Tarvo::Os::X11WindowWatch
