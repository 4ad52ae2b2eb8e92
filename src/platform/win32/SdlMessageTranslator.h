#pragma once
// Turns SDL events into window message records (Messages.h).
#include "platform/win32/Messages.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace Tarvo::Os
{
class SdlMessageTranslator
{
public:
    // window: the SDL_Window* whose geometry places touch points on the screen
    // and whose state tells a maximised size change; may be null (touch events
    // are then dropped).
    explicit SdlMessageTranslator(void* window = nullptr);
    void SetWindow(void* window) { m_window = window; }

    // Appends the records for one event to out (none for events the window
    // procedure has no message for):
    // - quit and window close: MsgClose; minimised, restored, maximised and
    //   size changes: MsgSize; focus gained or lost: MsgActivateApp 1 or 0;
    //   exposed: MsgPaint;
    // - keys: MsgKeyDown/MsgKeyUp with the virtual key, or the Sys forms while
    //   Alt is held (and for Alt itself); Backspace, Tab, Enter and Escape also
    //   type their control character (MsgChar 8, 9, 13, 27) as desktop text
    //   input does; keys without a virtual key give nothing;
    // - text input: one MsgChar per code point of its UTF-8 text (invalid
    //   bytes are skipped);
    // - mouse motion, buttons and wheel: the mouse messages, except those SDL
    //   made up from touches (touch arrives as touch records instead);
    // - finger down, up and motion: one MsgTouch each, the first finger down
    //   while no other is down being the primary one until it lifts.
    void Translate(const SDL_Event& event, std::vector<Message>& out);

    // The virtual key of an SDL key code (SDL_Keycode); 0 when there is none.
    static uint32_t VirtualKeyFromSdl(int32_t sdlKey);

private:
    void TranslateTouch(const SDL_Event& event, std::vector<Message>& out);

    void* m_window;
    std::vector<int64_t> m_fingersDown;
    int64_t m_primaryFinger = 0;
    bool m_hasPrimary = false;
};
} // namespace Tarvo::Os
