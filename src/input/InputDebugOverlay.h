#pragma once
// The input debug overlay: while the engine-wide switch InputDebugEnabled is
// on, the input facade writes a block of text lines to the renderer's debug
// text list every frame, after the frame's events have been processed:
//   "Cheat: " + the debug console's input line
//   "Time from launch: <ms> ms"
//   "Time: <root time>s" and "FPS: <1 / last step, 0 when not positive>"
//       (left out without a root hierarchy)
//   "Mouse pos: x:y", "Last input pos: x:y"
//   "Input emulation mode: <mode & 0xF> <mode & 0xF0>" (only for a mode other than 0)
//   the widgets input manager's lines, then the input state's lines (active
//   touches, "Mouse in/outside window", keys, gesture sequences).
// Lines are white unless they carry their own colour. Every frame with a
// renderer, render flag 1 is set to the switch's value (so switching the
// overlay off clears it); without a renderer nothing happens. The renderer
// drops lines beyond its per-frame limit. Main thread only.
#include "input/WidgetsInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CInputState;
class IGfxRenderer;
class IHierarchy;
class IInput;

// The engine-wide input debug switch (initially off); the project's global key
// handler flips it and the cursor manager reads it too.
extern bool InputDebugEnabled;

// The text being typed into the debug console, for the "Cheat: " line. The
// console installs it (it lives above the input); empty uninstalls.
void SetInputDebugConsoleLine(std::function<std::string()> line);

struct SInputDebugFrame
{
    IInput* input = nullptr;
    const CInputState* state = nullptr;
    std::shared_ptr<IWidgetsInputManager> manager;
    std::shared_ptr<IHierarchy> root;
    // Milliseconds since the start (the input clock).
    uint32_t now = 0;
};

// The overlay's lines for the frame, in order (whatever the switch says).
void CollectInputDebugLines(const SInputDebugFrame& frame, std::vector<SInputDebugLine>& lines);
// Sets render flag 1 to the switch and, while it is on, adds the frame's lines
// to the renderer's debug text list. Nothing without a renderer.
void DrawInputDebugOverlay(IGfxRenderer* renderer, const SInputDebugFrame& frame);
} // namespace Tarvo
