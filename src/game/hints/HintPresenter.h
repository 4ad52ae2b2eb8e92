#pragma once
// CHintPresenter: shows a found hint on screen for the hint system (its
// base; the settings below are the hint system's properties). It
// clones the hint-effect template of the hint's kind into the container
// "HintTempObjectsParent" (made once under the HUD's parent, or under a HUD
// that has none) and plays the
// clone, either on the target (the clone's animated object follows it) or,
// with "Floating Hint Effect", as a flight from the start marker to the
// target: the first track's first key starts at the marker, the later keys
// end on the target, and the scenario is stretched to distance / speed
// seconds ("Floating Hint Effect Min Time" at least; a speed not above 0
// takes the minimum). An item hint flies to the item, then, on arrival, a
// second leg to the object it is used on. It also moves a flashlight's spot
// to the target, shows the target's hint text as a comment and zooms the
// target's scene back to its anchor. CancelHint ends all of it: scenarios
// stop, particle effects stop emitting, widgets fade out (glimmer cues,
// played next to their objects, go on).
//
// Main thread only.
#include "objects/HintSearch.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CClassTypeInfo;
class CHierarchyObject;
class CHierarchyObject2D;
class CHierarchySwitcher;
class CScenario;
class CTrack;

class CHintPresenter
{
public:
    CHintPresenter();
    ~CHintPresenter();

    void PresentHint(const HintList& results, const std::shared_ptr<CHierarchyObject2D>& start);
    // A flight of the template to the target from the start object after the
    // delay; the time of its arrival (0 when the effect is placed instead).
    // No target: nothing plays, and the delay is returned.
    float PlayFlyingHint(reference_ptr<CHierarchyObject>& effect, const std::shared_ptr<CHierarchyObject2D>& target,
                         const std::shared_ptr<CHierarchyObject2D>& start, float delay);
    // "AE hint scenario" flights along the objects in order (unset ones are
    // left out): each from the one before (the first from nowhere), each
    // waiting for the sum of the arrivals returned before it.
    void PlayChainedHint(const std::vector<std::shared_ptr<CHierarchyObject2D>>& objects);
    // The template played on the target; the clone, empty when none was made
    // (always without a target).
    std::shared_ptr<CHierarchyObject> PlaceHintEffect(reference_ptr<CHierarchyObject>& effect,
                                                      const std::shared_ptr<CHierarchyObject2D>& target,
                                                      const std::shared_ptr<CHierarchyObject>& parent);
    // The glimmer cue played next to the object.
    bool PlayGlimmer(const std::shared_ptr<CHierarchyObject2D>& object);
    std::shared_ptr<CHierarchyObject> GetTempObjectsParent();
    void Update(float timeStep);
    // Every waiting flight starts now.
    void FastForward()
    {
        UpdateDelayed(3.4e38f);
        UpdateCancelled(3.4e38f);
    }
    bool HasPending() const { return !m_delayed.empty(); }
    void CancelHint();

    // The flight time over the distance: distance / speed, at least the
    // minimum time; a speed not above 0 takes the minimum.
    float FlightTime(float distance) const;

private:
    struct SFollowKey
    {
        // The key index-th of the track (a vec2 key, in either form the
        // track holds its keys).
        std::weak_ptr<CTrack> track;
        unsigned index = 0;
        std::weak_ptr<CHierarchyObject2D> followed;
        // Added to the followed position, taken in the frame of the parent
        // of the object the track moves (the HUD's position, for a start key).
        vec2 offset;
    };
    struct SFollowObject
    {
        std::weak_ptr<CHierarchyObject> clone;
        std::weak_ptr<CHierarchyObject2D> target;
        std::weak_ptr<CHierarchyObject2D> follower;
    };
    struct SDelayedPlay
    {
        std::weak_ptr<CScenario> clone;
        float timeLeft = 0.0f;
    };

    void PlayDelayed(const std::shared_ptr<CScenario>& clone, float delay);
    // A hidden-object switcher: its own effect. Another: the flight to it
    // (with flights), then its effect placed on it, showing its hint image.
    void ShowLocationSwitcherHint(const std::shared_ptr<CHierarchyObject2D>& start,
                                  const std::shared_ptr<CHierarchySwitcher>& switcher);
    void UpdateFollowers();
    void UpdateDelayed(float timeStep);
    void UpdateCancelled(float timeStep);
    void Highlight(const std::shared_ptr<CHierarchyObject2D>& object);
    void Comment(const std::string& textKey);
    std::shared_ptr<CScenario> CloneScenario(reference_ptr<CHierarchyObject>& effect,
                                             const std::shared_ptr<CHierarchyObject>& parent);

public:
    reference_ptr<CHierarchyObject> m_glimmerScenario;
    reference_ptr<CHierarchyObject> m_hoHintScenario;
    reference_ptr<CHierarchyObject> m_itemHintScenario;
    reference_ptr<CHierarchyObject> m_itemInInvHintScenario;
    reference_ptr<CHierarchyObject> m_aeHintScenario;
    reference_ptr<CHierarchyObject> m_hoSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_mgSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_locationSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_flyToLocationSwitcherScenario;
    reference_ptr<CHierarchyObject> m_zoomSwitcherHintScenario;
    bool m_floating = false;
    float m_floatingSpeed = 100.0f;
    float m_floatingMinTime = 1.0f;
    float m_commentShowTime = 8.0f;

private:
    std::vector<SFollowKey> m_followKeys;
    std::vector<SFollowObject> m_followers;
    std::vector<SDelayedPlay> m_delayed;
    // The clones a cancel stopped, removed once their fade-out is over.
    std::vector<SDelayedPlay> m_cancelled;
    std::weak_ptr<CHierarchyObject> m_tempObjectsParent;
};
} // namespace Tarvo
