#pragma once
// The registration function of the project folder: makes the class
// descriptors of the project classes so that the reflection system's next
// registration pass takes them in.
namespace Tarvo
{
void RegisterProjectClasses();
} // namespace Tarvo
