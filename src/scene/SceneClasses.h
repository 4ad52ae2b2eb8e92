#pragma once
// The registration function of the scene folder: makes the class descriptors
// of the scene base classes so that the reflection system's next registration
// pass takes them in.
namespace Tarvo
{
void RegisterSceneClasses();
} // namespace Tarvo
