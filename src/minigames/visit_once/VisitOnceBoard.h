#pragma once
// The visit-once puzzle's board: its graph text, its slots and its token (the
// minigame: VisitOnce.h).
//
// CVisitOnceMGSlot: a node of the board. "Links" name the slots the token
// may step to from here (stored one way; content tools write both ways from
// the minigame's graph text). A visited slot shows "Visited Texture" over
// itself; an inactive one refuses the token. The token leaving fires
// "OnTokenMoved", the token arriving (also one that comes back) fires
// "OnTokenPlaced", each then on the minigame. An arrival that leaves the
// token no free linked slot starts the attempt over. A left click or a touch
// on a slot linked to the token's slot moves the token there. In an editor
// hierarchy the slot draws a blue cross on its centre and a green line to
// every linked slot.
//
// CVisitOnceMGToken: the piece. While at rest under a minigame that is not
// finished it takes drags and taps. A drag heads for the linked slot whose
// direction best matches the pointer's (the first listed on a tie) and
// slides along the segment to it; within 15 units of the slot centre
// nothing moves. Released half way or more, or dragged past 95 % of the
// way, the step is taken; else the token goes back. A step onto a visited or
// inactive slot is refused with "OnTokenMovedToVisitedSlot" or
// "OnTokenMovedToInactiveSlot" on the minigame and a bump toward the slot
// that turns back once the token is more than 10 units from its own slot
// (while dragging at most one per 0.5 s; a refused slot is never reached).
// The token moves at 400 units per second until a drag's direction search
// takes the minigame's "Token Speed", which then holds for every move. The
// direction search finds nothing when the first of the slot's "Links" is
// gone; a later link that is gone is passed over.
//
// Main thread only.
#include "minigames/graph_moves/GraphMoves.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CVisitOnceMGToken;
class CVisitOnceMinigame;
class IGfxImage2D;

// The graph text of a visit-once board: lines separated by line breaks (or
// the two characters backslash and n; a doubled backslash is one
// backslash); blank lines and lines starting with ";" are comments. Every
// other line is "hub,node,node...": each valid node is linked with the hub
// both ways. Elements are slot numbers written as plain decimal integers.
// The report holds one line per problem, lines counted over connection
// lines only.
struct SVisitOnceGraph
{
    // (hub, node) pairs in the order met.
    std::vector<std::pair<int, int>> links;
    std::string report;
};
SVisitOnceGraph ParseVisitOnceGraph(const std::string& text, size_t slotCount);

class CVisitOnceMGSlot : public CPanel
{
    TARVO_DECLARE_CLASS(CVisitOnceMGSlot, CPanel)

public:
    CVisitOnceMGSlot();
    ~CVisitOnceMGSlot() override;

    bool IsVisited() const { return m_visited; }
    bool IsInactive() const { return m_inactive; }
    void SetVisited(bool visited);
    void SetInactive(bool inactive) { m_inactive = inactive; }
    void SetVisitedTexture(const std::string& texture, int mode);
    std::vector<reference_ptr<CVisitOnceMGSlot>> GetLinks() const { return m_links; }
    void AddLink(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    void ClearLinks() { m_links.clear(); }
    bool HasLink(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    std::shared_ptr<CVisitOnceMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetMinigame(const std::shared_ptr<CVisitOnceMinigame>& minigame) { m_minigame = minigame; }
    std::shared_ptr<CVisitOnceMGSlot> GetSelf();
    void HandleTokenLeft();
    void HandleTokenPlaced();
    bool IsOverlayShown() const;

    // ---- Overrides
    void UpdateDrawOrder() override;
    void EnterLocation() override;
    void OnCreate(bool loading) override;
    void Click(int kind, const vec2& position) override;

private:
    void RefreshOverlay();

    std::shared_ptr<IGfxImage2D> m_overlay;
    std::vector<reference_ptr<CVisitOnceMGSlot>> m_links;
    std::weak_ptr<CVisitOnceMinigame> m_minigame;
    std::string m_visitedTexture;
    int32_t m_visitedTextureMode = 0;
    bool m_visited = false;
    bool m_inactive = false;
};

class CVisitOnceMGToken : public CPanel
{
    TARVO_DECLARE_CLASS(CVisitOnceMGToken, CPanel)

public:
    static constexpr int kTapGesture = 0;
    static constexpr int kDragGesture = 1;
    static constexpr float kDeadZone = 15.0f;
    static constexpr float kBumpDistance = 10.0f;
    static constexpr float kBumpCooldown = 0.5f;

    CVisitOnceMGToken();
    ~CVisitOnceMGToken() override;

    std::shared_ptr<CVisitOnceMGSlot> GetCurrentSlot() { return m_currentSlot.lock(); }
    // Stores the slot (visiting it) without moving the token.
    void SetCurrentSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    bool CanMove();
    bool IsMoving() const { return m_moving; }
    bool IsBumping() const { return m_bump; }
    // The click move: true when a step toward the slot started.
    bool MoveToSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    std::shared_ptr<CVisitOnceMGSlot> FindSlotInDirection(const vec2& point);
    void StopDragging() { m_dragging = false; }
    // The point the token glides to while a drag holds it (along its step).
    void SetDragPosition(const vec2& point) { m_dragPosition = point; }
    float GetMoveSpeed() const { return m_speed; }
    // Units per second until the next direction search of a drag, which
    // takes the minigame's "Token Speed".
    void SetSpeed(float speed) { m_speed = speed; }
    // At rest on the slot at once, without events: its position, "Current Slot".
    void PlaceOn(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    // Ends a move, bump or drag under way where the token stands, without an arrival.
    void Halt();

    // ---- Overrides
    // A step, a bump or a glide under way is busy; a fast forward (a save's)
    // ends it as its last frame would: a step arrives (a last one solves the
    // board), a bump comes back, a glide stands at its point.
    bool IsBusy(float* time) const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CVisitOnceMinigame> Minigame();
    void TakeSpeed();
    // A refused step toward the slot: the event, then 10 units there and back.
    void Refuse(const std::shared_ptr<CVisitOnceMGSlot>& slot, bool visitedEvent, bool inactiveEvent);
    void Arrive(const std::shared_ptr<CVisitOnceMGSlot>& target);

    reference_ptr<CVisitOnceMGSlot> m_currentSlot;
    float m_speed = 400.0f;
    bool m_moving = false;
    bool m_bump = false;
    bool m_dragging = false;
    // Empty when none is set: a point at the scene's origin is a point like
    // any other (a slot standing there would otherwise never be glided back to).
    std::optional<vec2> m_dragPosition;
    std::weak_ptr<CVisitOnceMGSlot> m_target;
    int32_t m_overCursor = 0;
    float m_bumpCooldown = 0.0f;
};
} // namespace Tarvo
