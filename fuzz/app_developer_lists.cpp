// Fuzzes the developer values of the command line and the settings file: the
// frame step, a frame count, the screenshot frame list, the click list and the
// key list, each read from the whole input. What a reader accepts keeps its
// promises: counts above 0 and at most 10^12, a step above 0 and at most 0.1,
// frame lists sorted without repeats, clicks and keys ordered by frame, no
// list longer than its limit, click positions within 100000.
#include "FuzzSupport.h"
#include "app/DeveloperSettings.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr uint64_t kMaxFrame = 1000000000000ull;

    float step = -1.0f;
    if (ParseFrameStep(text, step))
        Check(std::isfinite(step) && step > 0.0f && step <= 0.1f);

    uint64_t count = 0;
    if (ParseFrameCount(text, count))
        Check(count > 0 && count <= kMaxFrame);

    std::vector<uint64_t> frames;
    if (ParseFrameList(text, frames))
    {
        Check(frames.size() <= kMaxScreenshotFrames);
        for (size_t i = 0; i < frames.size(); ++i)
        {
            Check(frames[i] > 0 && frames[i] <= kMaxFrame);
            Check(i == 0 || frames[i - 1] < frames[i]);
        }
    }

    std::vector<SFrameClick> clicks;
    if (ParseClickList(text, clicks))
    {
        Check(!clicks.empty() && clicks.size() <= kMaxFrameClicks);
        for (size_t i = 0; i < clicks.size(); ++i)
        {
            Check(clicks[i].frame > 0 && clicks[i].frame <= kMaxFrame);
            Check(std::abs(clicks[i].x) <= 100000 && std::abs(clicks[i].y) <= 100000);
            Check(i == 0 || clicks[i - 1].frame <= clicks[i].frame);
        }
    }

    std::vector<SFrameKey> keys;
    if (ParseKeyList(text, keys))
    {
        Check(!keys.empty() && keys.size() <= kMaxFrameKeys);
        for (size_t i = 0; i < keys.size(); ++i)
        {
            Check(keys[i].frame > 0 && keys[i].frame <= kMaxFrame);
            Check(keys[i].scanCode > 0 && !keys[i].name.empty());
            Check(i == 0 || keys[i - 1].frame <= keys[i].frame);
        }
    }
    return 0;
}
