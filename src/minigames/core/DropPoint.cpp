/*
 * Finds a resting place for a piece the player lets go, and holds a few helpers that minigames use
 * while a piece is held. The search in FindDropPoint knows nothing of widgets: it asks a predicate
 * whether a point is closed. FindDropPointOutside supplies that predicate by testing the point
 * against widget rectangles through IsPointInWidgetArea. The functions keep no state between
 * calls, so callers pass the display size and pick-up point each time.
 */
#include "minigames/core/DropPoint.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/Project.h"
#include "widgets/Widget.h"

#include <algorithm>

namespace Tarvo
{
vec2 FindDropPoint(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                   const std::function<bool(const vec2&)>& closed)
{
    const vec2 d = drop - pickUp;
    // With pickUp (100, 100) and drop (200, 300), d is (100, 200) and e is (20, 40): the first
    // step tries (200, 300), (200, 260) and (180, 300), the next starts from (195, 290).
    const vec2 e(0.2f * d.x, 0.2f * d.y);
    // A display 768 high with a bottomBorder of 128 gives 768 - 768 * 0.125 = 672.
    const float lowest = display.y - display.y * (float(bottomBorder) / 1024.0f);
    // An empty predicate closes nothing, so the first step's drop point is taken, clamped.
    const auto free = [&closed](const vec2& p) { return !closed || !closed(p); };
    for (int i = 0; i <= 20; ++i)
    {
        const float u = float(20 - i) / 20.0f;
        const vec2 p(pickUp.x + d.x * u, pickUp.y + d.y * u);
        for (const vec2& candidate : {p, vec2(p.x, p.y - e.y), vec2(p.x - e.x, p.y)})
            if (free(candidate))
            {
                // Compared one after the other, not std::clamp, which is
                // undefined when a "Bottom border" above 1024 puts the band's
                // top edge above the display's.
                vec2 at = candidate;
                if (at.x < 0.0f)
                    at.x = 0.0f;
                else if (at.x >= display.x)
                    at.x = display.x;
                if (at.y < 0.0f)
                    at.y = 0.0f;
                else if (at.y >= lowest)
                    at.y = lowest;
                return at;
            }
    }
    return pickUp;
}

bool IsPointInWidgetArea(const vec2& global, const std::shared_ptr<CWidget>& area)
{
    if (!area)
        return false;
    vec2 local;
    area->GlobalToLocal(local, global, true);
    const float width = area->GetWidth();
    const float height = area->GetHeight();
    // The bounds are inclusive, so without the size tests a widget of zero size would still
    // contain its own origin.
    return width > 0.0f && height > 0.0f && local.x >= 0.0f && local.y >= 0.0f && local.x <= width &&
           local.y <= height;
}

vec2 FindDropPointOutside(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                          const std::vector<std::shared_ptr<CWidget>>& closedAreas)
{
    const auto closed = [&closedAreas](const vec2& point)
    {
        for (const std::shared_ptr<CWidget>& area : closedAreas)
            if (IsPointInWidgetArea(point, area))
                return true;
        return false;
    };
    return FindDropPoint(pickUp, drop, display, bottomBorder, closed);
}

vec2 MinigameDisplaySize(const CHierarchyObject& object)
{
    if (const auto project = std::dynamic_pointer_cast<CProject>(object.GetProject()))
        return project->GetDisplaySize();
    // Outside a project: the settings' default screen (1280 wide when they
    // say widescreen).
    if (CKelm* const core = CKelm::GetCurrent())
        if (const std::shared_ptr<IConfig> config = core->GetConfig())
            return vec2(float(config->GetDefaultWidth()), float(config->GetDefaultHeight()));
    return vec2(1024.0f, 768.0f);
}

void PlayHoldScenarioOn(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CHierarchyObject>& piece,
                        bool play)
{
    if (!scenario)
        return;
    if (play && piece)
    {
        for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
            if (const std::shared_ptr<CTrack> track = scenario->GetTrack(i))
                track->SetTargetObject(piece);
        scenario->Play();
        return;
    }
    // Reached when play is false, and also when play is true but there is no piece to aim at.
    scenario->SetTime(0.0f);
    scenario->ApplyTime(0.0f);
    scenario->Stop();
}
} // namespace Tarvo
