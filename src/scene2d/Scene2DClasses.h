#pragma once
// The registration function of the 2D scene objects' folder: makes the class
// descriptors of CHierarchyObject2D and CBaseScene2D so that the reflection
// system's next registration pass takes them in.
namespace Tarvo
{
void RegisterScene2DClasses();
} // namespace Tarvo
