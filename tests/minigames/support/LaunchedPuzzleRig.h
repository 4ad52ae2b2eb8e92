#pragma once
// A rig for a puzzle fixture whose plaque "Screen.Plaque" launches it, with
// a log capture that starts before the location loads (a puzzle's first
// entry and set-up run while it loads, before the rig's own capture starts).
#include "minigames/support/MinigameRig.h"

#include "support/LogCapture.h"

#include <memory>
#include <string>

namespace Tarvo::Test
{
class LaunchedPuzzleRig : public MinigameRig
{
protected:
    // Boots the fixture and clicks the plaque; the minigame must start.
    void BootAndLaunch(const std::string& scene, const std::string& minigame, uint32_t seed = 1)
    {
        Boot(scene, seed);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started " + minigame), 1) << testing::PrintToString(Journal());
    }
    void BeforeProjectLoads(IKelm* core) override
    {
        MinigameRig::BeforeProjectLoads(core);
        m_loadLog = std::make_unique<LogCapture>();
    }

    std::unique_ptr<LogCapture> m_loadLog;
};

// The text written the given number of times one after another (a scene's
// long list of cells or pieces).
inline std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace Tarvo::Test
