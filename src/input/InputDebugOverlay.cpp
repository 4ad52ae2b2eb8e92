/*
 * Gathers a snapshot of the frame's input into text lines and passes them to the renderer.
 * CollectInputDebugLines can be used without a renderer; DrawInputDebugOverlay calls it only while
 * the switch is on.
 */
#include "input/InputDebugOverlay.h"

#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "input/InputState.h"
#include "io/IHierarchy.h"
#include "values/ValueText.h"

namespace Tarvo
{
bool InputDebugEnabled = false;

namespace
{
constexpr uint32_t kOverlayRenderFlag = 1;

// A function-local static is built on first use, so the console may install its line during
// start-up whatever the order of static initialization.
std::function<std::string()>& ConsoleLine()
{
    static std::function<std::string()> line;
    return line;
}
} // namespace

// The function is kept and called for each collection, so whatever it captures must stay valid
// until it is replaced.
void SetInputDebugConsoleLine(std::function<std::string()> line)
{
    ConsoleLine() = std::move(line);
}

void CollectInputDebugLines(const SInputDebugFrame& frame, std::vector<SInputDebugLine>& lines)
{
    const std::function<std::string()>& console = ConsoleLine();
    lines.push_back({"Cheat: " + (console ? console() : std::string())});
    lines.push_back({"Time from launch: " + IntToString(int32_t(frame.now)) + " ms"});
    if (frame.root)
    {
        lines.push_back({"Time: " + FloatToString(frame.root->GetTime()) + "s"});
        // The test avoids dividing by zero when time stands still: a step of 0.02 gives 50, a step
        // of 0 gives 0.
        const float step = frame.root->GetLastDeltaTime();
        lines.push_back({"FPS: " + FloatToString(step > 0.0f ? 1.0f / step : 0.0f)});
    }
    if (frame.input != nullptr)
    {
        lines.push_back({"Mouse pos: " + Vec2ToString(frame.input->GetPointerPosition())});
        lines.push_back({"Last input pos: " + Vec2ToString(frame.input->GetLastInputPosition())});
        const int mode = frame.input->GetEmulationMode();
        // The policy bits are masked but not shifted, so mode 0x22 shows the values 2 and 32.
        if (mode != 0)
            lines.push_back({"Input emulation mode: " + IntToString(mode & 0xF) + " " + IntToString(mode & 0xF0)});
    }
    if (frame.manager)
        frame.manager->PrintDebugInfo(lines);
    if (frame.state != nullptr)
        frame.state->PrintDebugInfo(lines, frame.input);
}

void DrawInputDebugOverlay(IGfxRenderer* renderer, const SInputDebugFrame& frame)
{
    if (renderer == nullptr)
        return;
    // Has to stay ahead of the return below, or the flag would remain set after switching off.
    renderer->SetRenderFlags(kOverlayRenderFlag, InputDebugEnabled);
    if (!InputDebugEnabled)
        return;
    std::vector<SInputDebugLine> lines;
    CollectInputDebugLines(frame, lines);
    for (const SInputDebugLine& line : lines)
        renderer->AddDebugTextDefault(line.text, line.colour);
}
} // namespace Tarvo
