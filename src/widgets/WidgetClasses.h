#pragma once
// The registration function of the widgets' folder: makes the class
// descriptors of the panels, labels, buttons and the other controls so that
// the reflection system's next registration pass takes them in.
namespace Tarvo
{
void RegisterWidgetClasses();
} // namespace Tarvo
