#pragma once
// Where a piece dropped by the player comes to rest: out of the closed areas
// and inside the screen above its bottom band.
//
// From the drop point back towards the pick-up point in 21 steps (the whole
// displacement D, then 19/20 of it, ..., none), each step tries the point
// itself, then the point with y pulled back by a fifth of D, then with x
// pulled back by a fifth of D; the first point outside every closed area is
// taken, clamped to x in [0, display width] and y in [0, display height less
// bottomBorder/1024 of it]. When every tried point is closed the piece goes
// back to the pick-up point, unclamped.
#include "values/MathTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class CScenario;
class CWidget;

// closed(p): the global point p lies in a closed area.
vec2 FindDropPoint(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                   const std::function<bool(const vec2&)>& closed);

// The same with the rectangles of the widgets as the closed areas (an area
// that is empty, or of zero width or height, closes nothing).
vec2 FindDropPointOutside(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                          const std::vector<std::shared_ptr<CWidget>>& closedAreas);

// The global point lies in the widget's rectangle, its bounds included.
bool IsPointInWidgetArea(const vec2& global, const std::shared_ptr<CWidget>& area);

// The display size of the object's project; without one the settings'
// default size (1024 or 1280 by 768), 1024 x 768 without settings.
vec2 MinigameDisplaySize(const CHierarchyObject& object);

// A hold scenario: with play and a piece, every track aims at the piece and
// the scenario plays; otherwise it goes back to its start and stops. Nothing
// without a scenario.
void PlayHoldScenarioOn(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CHierarchyObject>& piece,
                        bool play);
} // namespace Tarvo
