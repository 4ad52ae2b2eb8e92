#pragma once
// CPathpoint: one node of a path network that minigames lay out in a scene
// (blocks slide between points, a drag follows a route, a rotator stops at
// points). A small panel with role flags ("Start pathpoint", "End
// pathpoint", "Special pathpoint", "Checkpoint pathpoint"), a "Blocked" flag
// that scripts switch with "Block" and "Unblock", a "Progress" value along
// the route, and links to its successors ("Next pathpoints").
//
// At load every resolvable link becomes a connection in both directions: a
// point appends its own links to its run-time connection list (no duplicate
// test) and asks each target to add it back (which tests for duplicates), so
// two points that list each other hold the peer once in the point loaded
// first and twice in the other. Editing "Next pathpoints" refills the list
// from the point's own resolvable links only; the back-links that others
// added are gone until the scene loads again. Links to objects that are
// missing or gone are skipped.
//
// In play a point is hidden. In an editor hierarchy it shows as a 10 x 10
// white square centred on its position and draws one white debug line per
// resolvable link every frame. The point fires none of its three events
// ("OnPathpointPassed", "OnPathpointPassedForward",
// "OnPathpointPassedBackward") itself: the minigame that walks the network
// does. "Block" and "Unblock" write the flag directly: no event, no property
// change.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
namespace PathLinks
{
template <class C> void RegisterPathpointFields(const std::shared_ptr<CClassTypeInfo>& type);
} // namespace PathLinks

class CPathpoint : public CPanel
{
    TARVO_DECLARE_CLASS(CPathpoint, CPanel)
    template <class C> friend void PathLinks::RegisterPathpointFields(const std::shared_ptr<CClassTypeInfo>& type);

public:
    CPathpoint();
    ~CPathpoint() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CPathpoint> GetSelf();

    bool IsStart() const { return m_start; }
    bool IsEnd() const { return m_end; }
    bool IsSpecial() const { return m_special; }
    bool IsCheckpoint() const { return m_checkpoint; }
    bool IsBlocked() const { return m_blocked; }
    float GetProgress() const { return m_progress; }
    // The links as edited ("Next pathpoints").
    const std::vector<reference_ptr<CPathpoint>>& GetNextPathpoints() const { return m_next; }
    void Block() { m_blocked = true; }
    void Unblock() { m_blocked = false; }

    // Entries of the run-time connection list (not of "Next pathpoints").
    int GetConnectedPathpointsCount() const { return int(m_connections.size()); }
    // The index-th connection; empty outside 0 .. count - 1 or when the entry
    // no longer resolves.
    std::shared_ptr<CPathpoint> GetConnectedPathpoint(int index);
    // Appends the point unless an entry already resolves to that very object.
    void AddConnection(const std::shared_ptr<CPathpoint>& point);

    // ---- Overrides
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::vector<reference_ptr<CPathpoint>> m_next;
    bool m_start = false;
    bool m_end = false;
    bool m_special = false;
    bool m_checkpoint = false;
    bool m_blocked = false;
    float m_progress = 0.0f;
    std::vector<reference_ptr<CPathpoint>> m_connections;
};

void RegisterPathpointClasses();
} // namespace Tarvo
