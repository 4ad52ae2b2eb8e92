#pragma once
// What the game areas hand the project for its back key and its taps.
//
// The back-key chain: after a cutscene and the top dialog had their turn,
// Escape and Device Back go through the installed steps, lowest order
// first (steps of the same order in install order); the first step that
// answers true takes the key, and the project's own steps (the open
// inventory bar, the shown close-up, the in-game menu) come only when none
// did. A step is told whether the key is Device Back, so a step that only
// Device Back may take answers false for Escape. An area installs its step
// once at start-up with one line:
//     InstallBackKeyStep("map", kBackKeyStepMap, [](bool deviceBack) { ... });
// Installing under a name again replaces that step.
//
// The current tutorial: while the query installed by the tutorials answers
// true, the back key opens no menu and miss taps light no switcher (no
// query: no tutorial is ever current).
//
// Main thread only.
#include <functional>
#include <string>

namespace Tarvo
{
// The orders of the steps, in the order the back key tries them.
enum EBackKeyStepOrder : int
{
    kBackKeyStepTutorial = 100,
    kBackKeyStepMap = 200,
    kBackKeyStepDiary = 300,
    kBackKeyStepHiddenObject = 400,
};

using BackKeyStep = std::function<bool(bool deviceBack)>;

void InstallBackKeyStep(const std::string& name, int order, BackKeyStep step);
void RemoveBackKeyStep(const std::string& name);
// Runs the steps; true when one took the key.
bool RunBackKeySteps(bool deviceBack);

using CurrentTutorialQuery = bool (*)();
void SetCurrentTutorialQuery(CurrentTutorialQuery query);
bool IsTutorialCurrent();
} // namespace Tarvo
