// Compiled effect files (".tarvoeffect") from arbitrary bytes: a load either
// fills the instance or leaves it without emitters; what loaded saves and
// loads again to the same bytes, and a few simulation steps on it stay within
// the particle cap.
#include "FuzzSupport.h"
#include "effects/Curve.h"
#include "effects/EffectInstance.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"

#include <cstdint>
#include <limits>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    CEffectInstance2D instance("fuzz");
    const bool loaded = instance.LoadFromStream(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz"));
    if (!loaded)
    {
        Check(instance.GetEmitterCount() == 0);
        return 0;
    }
    Check(uint64_t(instance.GetEmitterCount()) * CEffectInstance2D::kMinEmitterRecordBytes <= size);

    std::vector<uint8_t> saved;
    Check(instance.SaveToStream(std::make_shared<CMemoryStreamWriter>(saved)));
    CEffectInstance2D again("again");
    Check(again.LoadFromStream(std::make_shared<CMemoryStreamReader>(&saved, "again")));
    std::vector<uint8_t> resaved;
    Check(again.SaveToStream(std::make_shared<CMemoryStreamWriter>(resaved)));
    Check(resaved == saved);

    // A short run over a few emitters (the cap bounds every emitter's particles).
    if (instance.GetEmitterCount() <= 4)
    {
        SeedRandom(1);
        SEffectRunState run;
        instance.StartRunState(run, matrix4());
        for (int step = 0; step < 4; ++step)
            instance.Advance(run, matrix4(), 0.03f);
        for (const SEmitterRunState& emitter : run.emitters)
        {
            Check(emitter.states.size() == emitter.vertices.size());
            Check(emitter.states.size() <= size_t(CEffectInstance2D::kMaxLiveParticles));
        }
    }
    return 0;
}
