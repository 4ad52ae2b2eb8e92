#pragma once

namespace Tarvo
{
// Registers the classes of this folder with the reflection system and
// installs the zoom answers (InstallZoomServices).
void RegisterZoomClasses();
// Installs the answers the layers below ask about the shown close-up: the
// objects' GetShownZoomContent and the 2D scenes' IsZoomShown.
void InstallZoomServices();
} // namespace Tarvo
