// Particle effect streams (XML size, hierarchy XML, curve tail) from arbitrary
// bytes: a load ends, what loaded saves and loads again with the same objects,
// and finalizing leaves no scene object alive.
#include "SceneFuzzSupport.h"

#include "core/Kelm.h"
#include "effects/ParticleEffectFiles.h"
#include "effects/Curve.h"
#include "effects/EffectsClasses.h"
#include "io/MemoryStream.h"

#include <cstdint>
#include <vector>

using namespace Tarvo;

namespace
{
// The effect classes and one engine core with a curve manager, once per process.
void StartEffects()
{
    static const bool started = [] {
        Fuzz::StartSceneClasses();
        RegisterEffectsClasses();
        if (!CRTTISystem::Get()._RegisterStaticTypes() || CKelm::CreateCore() == nullptr)
            return false;
        CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
        return true;
    }();
    Fuzz::Check(started);
}

size_t CountObjects(IHierarchy& hierarchy)
{
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    hierarchy.GetAllObjects(all);
    return all.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    StartEffects();
    {
        std::vector<uint8_t> bytes(data, data + size);
        const std::shared_ptr<IHierarchy> effect =
            ParticleEffectFiles::LoadFromStream(std::make_shared<CMemoryStreamReader>(&bytes, "fuzz"), false, false);
        if (effect && effect->HasRoot())
        {
            const size_t count = CountObjects(*effect);
            std::vector<uint8_t> saved;
            Fuzz::Check(ParticleEffectFiles::SaveToStream(effect, std::make_shared<CMemoryStreamWriter>(saved)));
            const std::shared_ptr<IHierarchy> again = ParticleEffectFiles::LoadFromStream(
                std::make_shared<CMemoryStreamReader>(&saved, "again"), false, false);
            Fuzz::Check(again != nullptr && CountObjects(*again) == count);
            again->Finalize();
        }
        if (effect)
            effect->Finalize();
    }
    Fuzz::Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
