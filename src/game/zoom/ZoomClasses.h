#pragma once

namespace Tarvo
{
// Registers the classes of this folder with the reflection system.
void RegisterZoomClasses();
} // namespace Tarvo
