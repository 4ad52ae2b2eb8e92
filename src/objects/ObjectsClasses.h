#pragma once
// The registration function of the scene objects folder: makes the class
// descriptors of its classes so that the reflection system's next
// registration pass takes them in.
namespace Tarvo
{
void RegisterObjectsClasses();
} // namespace Tarvo
