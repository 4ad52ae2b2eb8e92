#pragma once
// The two-way link rule that path-point classes share. A point appends its
// own resolvable links to its connection list (no duplicate test) and asks
// each target to add it back (with a duplicate test), so two points that list
// each other hold the peer once in the point loaded first and twice in the
// other. An edit of the links refills the list from the point's own
// resolvable links only. Links to objects that are missing or gone are
// skipped.
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <vector>

namespace Tarvo::PathLinks
{
template <class T> void AddOnce(std::vector<reference_ptr<T>>& connections, const std::shared_ptr<T>& point)
{
    if (!point)
        return;
    for (reference_ptr<T>& entry : connections)
        if (entry.lock() == point)
            return;
    connections.emplace_back(point->GetGUID());
}

// At load: the own links, then the back-link in each target (the class's
// adding operation, which skips a point the target already holds).
template <class T>
void LinkBothWays(const std::shared_ptr<T>& self, std::vector<reference_ptr<T>>& next,
                  std::vector<reference_ptr<T>>& connections, void (T::*addBack)(const std::shared_ptr<T>&))
{
    for (reference_ptr<T>& link : next)
    {
        const std::shared_ptr<T> target = link.lock();
        if (!target)
            continue;
        connections.push_back(link);
        if (self)
            (target.get()->*addBack)(self);
    }
}

// After an edit of the links: the own resolvable links only.
template <class T> void Refill(std::vector<reference_ptr<T>>& next, std::vector<reference_ptr<T>>& connections)
{
    connections.clear();
    for (reference_ptr<T>& link : next)
        if (link.lock())
            connections.push_back(link);
}

template <class T>
std::shared_ptr<T> Connection(std::vector<reference_ptr<T>>& connections, int index)
{
    if (index < 0 || index >= int(connections.size()))
        return nullptr;
    return connections[size_t(index)].lock();
}

// The look of a path point in an editor hierarchy: a 10 x 10 white square
// centred on its position.
constexpr float kMarkerSize = 10.0f;
constexpr const char* kMarkerTexture = "_whitetex.png";

template <class T> void ShowAsMarker(T& point)
{
    point.SetTextureName(kMarkerTexture);
    point.SetWidth(kMarkerSize);
    point.SetHeight(kMarkerSize);
    point.SetCenterPivot(true);
}

template <class T> bool InEditor(const T& point)
{
    const std::shared_ptr<IHierarchy> hierarchy = point.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// At load, after the links: the marker in an editor hierarchy, hidden in play.
template <class T> void ShowOrHide(T& point)
{
    if (InEditor(point))
        ShowAsMarker(point);
    else
        point.SetVisible(false);
}

// One white debug line from the point to each resolvable link.
template <class T> void DrawLinks(const vec2& from, std::vector<reference_ptr<T>>& next)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (reference_ptr<T>& link : next)
        if (const std::shared_ptr<T> target = link.lock())
            renderer->AddDebugLine(from, target->GetGlobalPosition(), white);
}
} // namespace Tarvo::PathLinks
