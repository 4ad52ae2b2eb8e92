#pragma once
namespace Tarvo
{
// Registers the cutscene classes: the cutscene invokers and the action that
// starts one.
void RegisterCutsceneClasses();
} // namespace Tarvo
