#pragma once
// The chapel puzzle: heads on statues, picked up and put down until every
// head stands on its own statue.
//
// Every minigame piece below CChapelMinigame is a head; the place where it
// stands as authored is its right place, recorded at the first set-up in its
// "Position saved", after which the heads exchange places at random. In click
// play (the desktop) a press on a head picks it up: its image leaves the
// statue and becomes the cursor, "OnHeadPick" fires and only minigame pieces
// take input. A press on another head exchanges the two: the held head walks
// from the pointer to the other's place in 0.3 s and the player now holds
// the other head (no pick effect, no "OnHeadInsert"). A press on an empty
// place (the held head's own, or a missing head's) puts the held head there:
// its image comes back, the cursor is withdrawn and "OnHeadInsert" fires.
// Every put-down fires "Insert head action". A dialog opening over the game
// (the in-game menu) puts a click-held head aside: its statue stays empty,
// "Take Up Again" names it (saved with the game), and once the game goes on
// (after closing the menu, and after a save and a Continue alike) the player
// holds it again, as before the menu. With "Idiot mode" a head put on
// its right place takes no more input. On a touch device the heads are
// dragged onto each other instead (drop target: the head to exchange with).
//
// A head whose piece holds an active game object starts missing (no image)
// and is never in place; content calls "HeadInserted" once the game object
// has been used up: the head shows its image again, the game object takes no
// more input and "Missing Head Inserted Particle Effect" plays at it.
//
// Solved: every head shows its image, stands within 5 units of its right
// place and none is moving. A chapel without heads logs an error at set-up
// and never finishes by itself (its skip still does). With "Can Shuffle Key
// Element" clear the shuffle exchanges only present, visible heads, and none
// when fewer than two are.
//
// Older content that stores "head inserted Particle Effect" loads into
// "Missing Head Inserted Particle Effect".
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameElement.h"
#include "reflection/RttiClass.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CCustomAction;
class CGameObject;
class CMinigameObject;
class CParticleEffect2D;
class CPathWalker;
struct SDragGestureEventInfo;
struct SEventCallInfo;

// One head of the chapel, standing for its piece. Reflected under its own
// class name, but no scene object: content cannot make one, and it is never
// loaded or saved (the chapel makes its heads from the pieces).
class CHeadElement : public CBaseMinigameElement, public CRttiClass
{
    TARVO_DECLARE_CLASS(CHeadElement, CRttiClass)

public:
    static constexpr float kInPlaceDistance = 5.0f;

    // With record (the first set-up) the piece's place becomes its "Position saved".
    CHeadElement(const std::shared_ptr<CMinigameObject>& piece, bool record);
    ~CHeadElement() override;

    // The piece's place relative to its parent; while it walks, where the walk ends.
    vec2 GetPosition() const override;
    void SetPosition(vec2 position) override;
    // No piece, or the piece shows no image (missing or held).
    bool IsObjectGone() const override;
    bool IsInPlace() const;
    // The position lies within the in-place distance (strictly) of the saved one.
    static bool IsCloseTo(const vec2& position, const vec2& savedPosition);
    bool IsSolved() const override { return IsInPlace(); }
    int GetKind() const { return 2; }

    void HideImage();
    void ShowImage();
    vec2 GetSavedPosition() const;
    void SetMoveTask(const std::shared_ptr<CPathWalker>& task) { m_moveTask = task; }
    std::shared_ptr<CPathWalker> GetMoveTask() const;
    bool IsMoving() const { return GetMoveTask() != nullptr; }
    // Kept (and the image hidden) only while the game object is active.
    void SetGameObject(const std::shared_ptr<CGameObject>& gameObject);
    std::shared_ptr<CGameObject> GetGameObject() const { return m_gameObject.lock(); }
    // A kept game object that is no longer active is let go: the image comes
    // back and the game object takes no more input. True when that happened.
    bool ConsumeGameObject();

private:
    std::weak_ptr<CPathWalker> m_moveTask;
    std::weak_ptr<CGameObject> m_gameObject;
};

class CChapelMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CChapelMinigame, CBaseMinigame)

public:
    static constexpr int kShuffleSwaps = 100;
    static constexpr float kWalkSeconds = 0.3f;
    static constexpr float kDragSwapSeconds = 0.4f;
    static constexpr float kSkipSeconds = 1.0f;

    CChapelMinigame();
    ~CChapelMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CChapelMinigame> GetSelf();

    // ---- Registered functions
    virtual void HeadInserted();
    void HeadPressed(const SEventCallInfo& info);
    void HeadGameObjectPressed(const SEventCallInfo& info);
    void OnMGGetExpectedGestures(const SEventCallInfo& info);
    void HeadDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void HeadDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void HeadDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void HeadDragCancel(const SEventCallInfo& info, SDragGestureEventInfo* drag);

    // ---- Play
    void OnHeadClicked(const std::shared_ptr<CHeadElement>& head);
    // Puts the click-held head aside for a dialog, and takes it up again.
    void PutHeldHeadAside();
    void TakeUpAgain();
    void PickHead(const std::shared_ptr<CHeadElement>& head);
    void PlaceHead(const std::shared_ptr<CHeadElement>& target);
    void MoveHead(const std::shared_ptr<CHeadElement>& head, const vec2& position, float seconds);
    std::shared_ptr<CHeadElement> FindHead(const std::shared_ptr<CMinigameObject>& piece) const;
    // The head's game object exists and is active (the head is missing).
    static bool HasActiveGameObject(const CHeadElement& head);
    // A self-deleting copy of the effect played at the head's piece.
    void PlayHeadPickedEffect(const std::shared_ptr<CHeadElement>& head);
    void PlayHeadInsertedEffect(const std::shared_ptr<CHeadElement>& head);
    void PlayMissingHeadInsertedEffect(const std::shared_ptr<CHeadElement>& head);
    void Shuffle();
    void SetHeadsInput(bool on);
    bool IsSolved() const;
    bool AnyHeadInPlace() const;

    const std::vector<std::shared_ptr<CHeadElement>>& GetHeads() const { return m_heads; }
    std::shared_ptr<CHeadElement> GetHeldHead() const { return m_held; }
    bool IsClickHeld() const { return m_pickedByClick; }

    // ---- Overrides
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;
    void Update(float timeStep) override;
    void Destroy() override;
    void ResetCursor() override;
    void OnOpenDialog() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void PlayEffectAt(reference_ptr<CParticleEffect2D>& effect, const std::shared_ptr<CHeadElement>& head);
    void FireInsertAction();
    void LockIfInPlace(const std::shared_ptr<CHeadElement>& head);
    bool IsShuffleEligible(const CHeadElement& head) const;
    void ConnectPiece(const std::shared_ptr<CMinigameObject>& piece, bool touch);

    // ---- Reflected
    reference_ptr<CParticleEffect2D> m_missingInsertedEffect;
    reference_ptr<CParticleEffect2D> m_insertedEffect;
    reference_ptr<CParticleEffect2D> m_pickedEffect;
    bool m_canShuffleKeyElement = true;
    reference_ptr<CCustomAction> m_insertAction;
    bool m_idiotMode = false;
    reference_ptr<CMinigameObject> m_takeUpAgain;

    // ---- Run-time
    std::shared_ptr<CHeadElement> m_held;
    vec2 m_pickUpPosition;
    bool m_pickedByClick = false;
    std::vector<std::shared_ptr<CHeadElement>> m_heads;
    bool m_playPickEffect = true;
    bool m_touch = false;
};

void RegisterChapelClasses();
} // namespace Tarvo
