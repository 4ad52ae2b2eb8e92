#pragma once
// CTapIndicator: the short animation shown where the player tapped. Content
// makes it from a template; Play fires the actions listed under "OnPlay"
// (typically a scenario or an animated panel), and the indicator removes
// itself from its hierarchy in the first update after the object named by
// "End event source" reports its end.
//
// On load, outside editor hierarchies, the source's trigger "OnEnd" is
// connected (once) to the indicator's function "OnTargetEnd"; a source without
// a usable "OnEnd" is connected by "OnStop" instead. Without a source, or when
// neither connects, the indicator is finished at once and goes in its first
// update. In an editor hierarchy it never connects and never finishes.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
class CTapIndicator : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CTapIndicator, CHierarchyObject2D)

public:
    CTapIndicator();
    ~CTapIndicator() override;

    // Fires the "OnPlay" actions.
    void Play();
    // Marks the indicator finished (the end source's event calls it).
    void OnTargetEnd();
    bool IsFinished() const { return m_finished; }

    // The 2D update, then a finished indicator asks its hierarchy to destroy it.
    void Update(float timeStep) override;
    // The 2D form; in an editor hierarchy with editor helpers on, a green
    // bounding rectangle.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The 2D form, then the connection to the end source (see above).
    void OnLoad() override;

private:
    bool m_finished = false;
    reference_ptr<IHierarchyObject> m_endEventSource;
};
} // namespace Tarvo
