/*
 * Supplies the geometry, travel step, debug arrow and cursor switch that the piece and place
 * templates build on. A drag places its piece with ProjectOnSegment, its release asks
 * CompletesMove whether to go on or back, and Travel then moves the piece frame by frame until it
 * reports arrival. Nothing is remembered here: target and speed live in the piece's motion, and
 * ReportSpeed's flag belongs to its caller.
 */
#include "minigames/graph_moves/GraphMoves.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "scene/HierarchyObject.h"

#include <algorithm>
#include <cmath>

namespace Tarvo::GraphMoves
{
float Length(const vec2& v)
{
    return std::sqrt(v.LengthSquared());
}

vec2 ProjectOnSegment(const vec2& from, const vec2& to, const vec2& pointer)
{
    const vec2 way = to - from;
    const float length = Length(way);
    if (!(length > 0.0f))
        return from;
    const vec2 along = (1.0f / length) * way;
    const vec2 offset = pointer - from;
    // The clamp keeps the piece between the places: on a way from (0, 0) to (10, 0), a pointer at
    // (14, 3) gives s = 14, cut to 10, the far end.
    const float s = std::clamp(offset.x * along.x + offset.y * along.y, 0.0f, length);
    return from + s * along;
}

bool CompletesMove(const vec2& from, const vec2& to, const vec2& at)
{
    const float whole = Length(to - from);
    if (!(whole > 0.0f))
        return true;
    return Length(to - at) / whole <= 0.5f;
}

STravelStep Travel(const vec2& at, const vec2& target, float speed, float timeStep)
{
    if (!(speed > 0.0f))
        return {target, true};
    const float step = speed * timeStep;
    if (!(step > 0.0f))
        return {at, false};
    const vec2 rest = target - at;
    const float distance = Length(rest);
    // Arrival is the update whose step is longer than the way left: a step
    // that ends exactly on the target only brings the piece there.
    if (distance < step)
        return {target, true};
    // Here distance is at least step and step is above 0, so the division is sound and the ratio
    // at most 1.
    return {at + (step / distance) * rest, false};
}

void ReportSpeed(const CHierarchyObject& minigame, const char* field, float speed, bool& reported)
{
    if (speed > 0.0f || reported)
        return;
    reported = true;
    TARVO_LOG_ERROR(0, "Minigame %s: \"%s\" is %g, not above 0; every move arrives at once.",
                    minigame.GetFullName().c_str(), field, double(speed));
}
void DrawLinkArrow(const vec2& from, const vec2& to)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    const float length = Length(to - from);
    if (!renderer || !(length > 0.0f))
        return;
    const vec2 along = (1.0f / length) * (to - from);
    // For a link from (0, 0) to (100, 0) side is (0, 5) and back (85, 0); the head runs from (85,
    // 0) and (85, 10) to (100, 5).
    const vec2 side(-5.0f * along.y, 5.0f * along.x);
    const vec2 back = to - 15.0f * along;
    renderer->AddDebugLine(from + side, to + side, color{0.0f, 1.0f, 0.0f, 1.0f});
    renderer->AddDebugLine(back, to + side, color{1.0f, 0.0f, 0.0f, 1.0f});
    renderer->AddDebugLine(back + 2.0f * side, to + side, color{1.0f, 0.0f, 0.0f, 1.0f});
}

bool GraphMovesHandingBack()
{
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    return project && project->IsPuttingHeldAside();
}

void ShowOverCursor(int32_t cursorKind, bool over)
{
    constexpr int32_t kOverCursorLayer = 6;
    // Kind 0 also skips the clearing, as such a piece set nothing on the layer.
    IKelm* const kelm = cursorKind != 0 ? CKelm::Kelm() : nullptr;
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    if (!cursor)
        return;
    if (over)
        cursor->SetLayerCursorById(kOverCursorLayer, cursorKind);
    else
        cursor->SetLayerCursor(kOverCursorLayer, std::string());
}
} // namespace Tarvo::GraphMoves
