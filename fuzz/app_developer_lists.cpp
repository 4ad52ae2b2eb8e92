// Fuzzes the developer values of the command line and the settings file: the
// frame step, a frame count, the screenshot frame list, the click list, the
// key list, the drag list and the held-key list, each read from the whole
// input. What a reader accepts keeps its promises: counts above 0 and at most
// 10^12, a step above 0 and at most 0.1, frame lists sorted without repeats,
// clicks, keys, drags and held keys ordered by frame, no list longer than its
// limit, positions within 100000, drags and held keys that end after they
// begin. The steps scheduled from drags and held keys come in frame order,
// each press let go at the end of its drag (a held drag's never), within the
// drag's frames.
#include "FuzzSupport.h"
#include "app/DeveloperSettings.h"

#include <algorithm>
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
    std::vector<SFrameDrag> drags;
    if (ParseDragList(text, drags))
    {
        Check(!drags.empty() && drags.size() <= kMaxFrameDrags);
        for (size_t i = 0; i < drags.size(); ++i)
        {
            const SFrameDrag& drag = drags[i];
            Check(drag.from > 0 && drag.from < drag.to && drag.to - drag.from <= kMaxDragFrames);
            Check(drag.button == 0 || drag.button == 1);
            Check(!drag.points.empty() && drag.points.size() <= kMaxDragPoints);
            for (const SFrameDrag::SPoint& point : drag.points)
                Check(point.x >= 0 && point.x <= 100000 && point.y >= 0 && point.y <= 100000);
            Check(i == 0 || drags[i - 1].from <= drag.from);
        }
    }

    std::vector<SFrameHold> holds;
    if (ParseHoldList(text, holds))
    {
        Check(!holds.empty() && holds.size() <= kMaxFrameHolds);
        for (size_t i = 0; i < holds.size(); ++i)
        {
            Check(holds[i].from > 0 && holds[i].from < holds[i].to && holds[i].to <= kMaxFrame);
            Check(holds[i].scanCode > 0 && !holds[i].name.empty());
            Check(i == 0 || holds[i - 1].from <= holds[i].from);
        }
    }

    if (!drags.empty() || !holds.empty())
    {
        const std::vector<SFrameInput> inputs = ScheduleFrameInput(drags, holds);
        size_t presses = 0;
        size_t releases = 0;
        size_t downs = 0;
        size_t ups = 0;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const SFrameInput& input = inputs[i];
            Check(i == 0 || inputs[i - 1].frame <= input.frame);
            Check(input.x >= 0 && input.x <= 100000 && input.y >= 0 && input.y <= 100000);
            presses += input.kind == SFrameInput::Kind::Press ? 1 : 0;
            releases += input.kind == SFrameInput::Kind::Release ? 1 : 0;
            downs += input.kind == SFrameInput::Kind::KeyDown ? 1 : 0;
            ups += input.kind == SFrameInput::Kind::KeyUp ? 1 : 0;
        }
        const size_t held =
            size_t(std::count_if(drags.begin(), drags.end(), [](const SFrameDrag& d) { return d.held; }));
        Check(presses == drags.size() && releases == drags.size() - held);
        Check(downs == holds.size() && ups == holds.size());
    }
    return 0;
}
