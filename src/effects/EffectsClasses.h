#pragma once
// The registration function of the effects folder: makes the class
// descriptors of the particle effect, cloth and physics classes so that the
// reflection system's next registration pass takes them in.
namespace Tarvo
{
void RegisterEffectsClasses();
} // namespace Tarvo
