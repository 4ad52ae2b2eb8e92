#pragma once
// The collect-money puzzle: a pile of junk cleared by hand to find what lies
// beneath.
//
// The pieces are the minigame pieces (CMinigameObject) below "Junk pile
// parent". A piece with an empty "Tag" is junk: dragged or grabbed, it
// follows the pointer and stays where it is let go, except inside the
// "Grab Closed Area" widgets: a piece dropped in one is set back along its
// drag, in twentieths, to the first free point (the point on the way back,
// else that point shifted back by a fifth of the drag's vertical part, else
// by a fifth of its horizontal part), and to where the drag began when none
// is free. Only the piece's position counts, not its picture. A tagged piece
// does not move; it asks for the first touch instead. A click on any piece
// brings it above its siblings; "GrabSound" plays at every pick-up and
// "DropSound" at every drop.
//
// The minigame never finishes itself: content finishes it (a tagged coin's
// "OnClick" holding CFinishMinigameAction, say), or the player skips it.
//
// Older scenes store the closed areas as "Grab Closed Area 1", "Grab Closed
// Area 2" ...; they load into the list in the stored order.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMinigameObject;
class CWidget;
struct SGrabGestureEventInfo;

class CCollectMoneyMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCollectMoneyMinigame, CBaseMinigame)

public:
    CCollectMoneyMinigame();
    ~CCollectMoneyMinigame() override;

    // ---- Wired by InitializeGame to every piece
    void JunkClicked(const SEventCallInfo& info);
    void JunkDragStart(const SEventCallInfo& info);
    void JunkDragEnd(const SEventCallInfo& info);
    void JunkGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* grab);
    void JunkGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* grab);

    // The global point lies in the widget's rectangle (its edges included;
    // a rectangle of no width or height holds nothing).
    static bool IsPointInWidget(const vec2& point, const std::shared_ptr<CWidget>& widget);
    // Where a piece whose drag began at start and ended at end comes to rest.
    vec2 FindDropPoint(const vec2& start, const vec2& end);
    size_t GetClosedAreaCount() const { return m_closedAreas.size(); }
    // Empty out of range or when the area does not resolve.
    std::shared_ptr<CWidget> GetClosedArea(size_t index);
    std::shared_ptr<CCollectMoneyMinigame> GetSelf();

    void InitializeGame() override;
    // The pile is left as it lies: no piece is dragged or grabbed any more.
    void FinishGame() override;
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;

private:
    bool IsFreePoint(const vec2& point);
    static void Raise(const std::shared_ptr<CMinigameObject>& piece);

    reference_ptr<IHierarchyObject> m_junkPileParent;
    std::vector<reference_ptr<CWidget>> m_closedAreas;
    vec2 m_dragStart;
    std::string m_grabSound;
    std::string m_dropSound;
};

void RegisterCollectMoneyClasses();
} // namespace Tarvo
