#pragma once
// What the graph puzzles share, whose pieces move between linked places (the
// tokens' slots, the ships' harbours):
//
// - links kept two-way and free of duplicates while content edits them:
//   RemoveInvalidLinks drops a link to the place itself and every repeat of
//   a target (links that do not resolve count as one target, so only the
//   first of them stays), keeping the order of what stays; LinkBack then
//   gives every linked place a link back;
// - a drag along the segment between two places (ProjectOnSegment), and the
//   half-way rule at its release (CompletesMove: the move goes on when at
//   most half of the way remains, or when both places stand on one spot);
// - the travel at a constant speed (Travel): a step of speed x dt toward the
//   target, arriving once the step reaches it; a frame of no time moves
//   nothing, and a speed of 0 or less arrives at once (a move that could
//   never end would hold the piece forever);
// - the report of such a speed, once per minigame object.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;

namespace GraphMoves
{
template <class T> using LinkList = std::vector<reference_ptr<T>>;

// Drops the links to self and every later link to a target already listed.
template <class T> void RemoveInvalidLinks(const T* self, LinkList<T>& links)
{
    for (size_t i = 0; i < links.size();)
    {
        const std::shared_ptr<T> target = links[i].lock();
        if (target && target.get() == self)
        {
            links.erase(links.begin() + std::ptrdiff_t(i));
            continue;
        }
        for (size_t j = i + 1; j < links.size();)
        {
            if (links[j].lock() == target)
                links.erase(links.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
        ++i;
    }
}

// Cleans self's links, then gives every place it links a link back (a link
// back that was there already stays single). Links elsewhere stay as they are.
template <class T> void LinkBack(T& self, LinkList<T> T::*links)
{
    RemoveInvalidLinks(&self, self.*links);
    const LinkList<T> own = self.*links;
    for (reference_ptr<T> link : own)
        if (const std::shared_ptr<T> other = link.lock())
        {
            (other.get()->*links).push_back(reference_ptr<T>(self.GetGUID()));
            RemoveInvalidLinks(other.get(), other.get()->*links);
        }
}

float Length(const vec2& v);
// The point of the segment from..to nearest the pointer's projection on it.
vec2 ProjectOnSegment(const vec2& from, const vec2& to, const vec2& pointer);
// A piece released at "at" on its way from..to goes on to "to".
bool CompletesMove(const vec2& from, const vec2& to, const vec2& at);

struct STravelStep
{
    vec2 position;
    bool arrived = false;
};
STravelStep Travel(const vec2& at, const vec2& target, float speed, float timeStep);

// Logs, once per flag, that the minigame's speed field is 0 or less.
void ReportSpeed(const CHierarchyObject& minigame, const char* field, float speed, bool& reported);
} // namespace GraphMoves
} // namespace Tarvo
