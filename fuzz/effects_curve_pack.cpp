// Curve packages on arbitrary bytes: the package reader, then the records read
// one by one and every curve sampled inside and outside its range.
#include "FuzzSupport.h"
#include "effects/Curve.h"
#include "io/MemoryStream.h"

#include <cstdint>
#include <limits>

using namespace Tarvo;
using Fuzz::Check;

// Goes over the same bytes twice with separate managers: once as a whole package, then record by
// record, so single curves are reached whatever the package reader made of the input. Sample
// results are discarded; those calls only have to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    // The stream reader gets a 32-bit size, and the casts below would cut a larger one.
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    {
        CCurveManager manager;
        manager.LoadPack("Fuzz.curves", std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.curves"));
        Check(manager.GetPackageCount() <= 1);
        // The package is loaded as "Fuzz.curves" but must be listed in lower case.
        Check(manager.GetPackageCount() == 0 || manager.GetPackageName(0) == "fuzz.curves");
        // Every record takes at least its kind, size and a kind-1 body head.
        Check(uint64_t(manager.GetCurveCount()) * 36 <= size);
    }

    CCurveManager manager;
    auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.curves");
    reader->Skip(4);
    // The limit of 64 records bounds the time spent on one input.
    for (int record = 0; record < 64 && !reader->IsEOF(); ++record)
    {
        const uint32_t before = reader->GetPosition();
        const std::shared_ptr<ICurve> curve = manager.CreateCurveFromObject(reader, "fuzz");
        if (!curve)
        {
            // A failed record that consumed bytes is passed over. One that consumed none would
            // fail the same way again, so the loop stops.
            if (reader->GetPosition() == before)
                break;
            continue;
        }
        Check(reader->GetPosition() > before);
        // Each knot must be backed by at least 8 consumed bytes, so 10 knots need 80; a count
        // merely claimed by the data fails here.
        Check(uint64_t(curve->GetKnotCount()) * 8 <= reader->GetPosition() - before);
        Check(curve->GetSampleCount() <= uint32_t(CCurve::kMaxStoredSampleCount));
        const float minX = curve->GetMinX();
        const float maxX = curve->GetMaxX();
        for (float x : {minX, maxX, (minX + maxX) * 0.5f, minX - 1.0f, maxX + 1.0f, 0.0f, 0.5f,
                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()})
        {
            (void)curve->Sample(x);
            (void)curve->SampleFast(x);
        }
        const uint32_t knots = curve->GetKnotCount();
        // The stride keeps this to at most 8 knots: 100 knots give a step of 13 and visit 0, 13,
        // up to 91.
        for (uint32_t k = 0; k < knots; k += 1 + knots / 8)
            (void)curve->Sample(curve->GetKnot(k).x);
    }
    return 0;
}
