#include "effects/EffectsClasses.h"

#include "effects/ParticleClasses.h"
#include "effects/ParticleEffect2D.h"

namespace Tarvo
{
void RegisterEffectsClasses()
{
    CParticleSystem::GetStaticTypeInfo();
    CEmitter2D::GetStaticTypeInfo();
    CParticle2D::GetStaticTypeInfo();
    CParticleEffect2D::GetStaticTypeInfo();
}
} // namespace Tarvo
