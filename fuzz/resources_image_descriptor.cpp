// Fuzzes the image descriptor reader: arbitrary text read as a descriptor. A
// refused descriptor keeps at most the frames before a frame without a source,
// which name known sources and have no duration; an accepted one has frames
// that name known sources and a finite duration.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "resources/KelmImageParser.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    CKelmImageParser parser;
    const bool read =
        parser.Parse(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.kelmimage"), "fuzz.kelmimage");
    const auto& frames = parser.GetFrames();
    if (!read)
    {
        Check(frames.size() < kMaxImageFrames && parser.GetSources().size() <= frames.size());
        for (const SImageFrame& frame : frames)
        {
            Check(frame.source >= 0 && size_t(frame.source) < parser.GetSources().size());
            Check(!parser.GetSources()[size_t(frame.source)].empty());
            Check(frame.duration == 0.0f);
        }
        return 0;
    }
    Check(!frames.empty() && frames.size() <= kMaxImageFrames);
    Check(parser.GetFps() > 0.0f);
    Check(parser.GetSources().size() <= frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        Check(frames[i].source >= 0 && size_t(frames[i].source) < parser.GetSources().size());
        Check(!parser.GetSources()[size_t(frames[i].source)].empty());
        Check(std::isfinite(frames[i].duration) && frames[i].duration > 0.0f);
    }
    return 0;
}
