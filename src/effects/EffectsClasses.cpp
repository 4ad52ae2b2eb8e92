/*
 * Calls GetStaticTypeInfo on the particle, cloth and physics classes and drops the results: the
 * calls matter for the descriptors they make, so a new class needs its own line here.
 */
#include "effects/EffectsClasses.h"

#include "effects/Cloth.h"
#include "effects/ParticleClasses.h"
#include "effects/ParticleEffect2D.h"
#include "effects/Physics2D.h"

namespace Tarvo
{
void RegisterEffectsClasses()
{
    CParticleSystem::GetStaticTypeInfo();
    CEmitter2D::GetStaticTypeInfo();
    CParticle2D::GetStaticTypeInfo();
    CParticleEffect2D::GetStaticTypeInfo();
    CSimpleCloth::GetStaticTypeInfo();
    CCloth2D::GetStaticTypeInfo();
    CPhysicsObject2D::GetStaticTypeInfo();
    CPhysicsBody2D::GetStaticTypeInfo();
    CPhysicsBodyPoint2D::GetStaticTypeInfo();
    CSpringJoint2D::GetStaticTypeInfo();
}
} // namespace Tarvo
