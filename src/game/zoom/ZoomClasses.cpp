#include "game/zoom/ZoomClasses.h"

namespace Tarvo
{
void RegisterZoomClasses() {}
} // namespace Tarvo
