#include "effects/EffectsClasses.h"

#include "effects/ParticleClasses.h"

namespace Tarvo
{
void RegisterEffectsClasses()
{
    CParticleSystem::GetStaticTypeInfo();
    CEmitter2D::GetStaticTypeInfo();
    CParticle2D::GetStaticTypeInfo();
}
} // namespace Tarvo
