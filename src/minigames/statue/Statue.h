#pragma once
// The statue puzzle: loose parts carried into the sockets that take them.
//
// CStatueObjectSlot: an invisible widget marking a socket. It takes a part
// when it is empty and the part's "Object Mask" shares a bit with its
// "Allowed Mask", holds at most one part ("Cur Object") and names the part
// that solves it ("Required Object"; none: always solved). At its first
// update in play it puts its "Start Object" in ("First Load", saved, keeps
// that from happening twice), which makes it that part's home. Its events
// tell content what came and went: "OnInserted" then "OnGoodInserted" or
// "OnBadInserted"; "OnPulledOut" then "OnGoodPulledOut" or "OnBadPulledOut".
//
// CStatueObject: a part, dragged (or grabbed) while its minigame plays. It
// shows "Default Texture" at its "Default Size" while carried and "Inserted
// Texture" in any slot but its home. Let go over another part, it takes that
// part's slot when the other part can go home; let go over a slot that takes
// it (sending the occupant home first), it goes in; otherwise it goes back to
// the slot it came from. The target is the part under the drop point, else
// the slot under it: slots take no input of their own, so they are found by
// their rectangles. On a touch device a grab shows a copy of the part's
// "Particle Effect" (made beside the template) that follows the part until
// the part is let go, when it stops and goes away.
//
// CStatueMinigame: finishes the first time every slot is solved; a reset
// sends every part home where its home is free; a skip resets and then puts
// every required part into its slot where the slot is empty.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CParticleEffect2D;
class CStatueMinigame;
class CStatueObject;

class CStatueObjectSlot : public CWidget
{
    TARVO_DECLARE_CLASS(CStatueObjectSlot, CWidget)

public:
    CStatueObjectSlot();
    ~CStatueObjectSlot() override;

    int GetAllowedMask() const { return m_allowedMask; }
    bool IsFirstLoad() const { return m_firstLoad; }
    // Empty, a part given, and the masks share a bit.
    bool CanInsertObject(const std::shared_ptr<CStatueObject>& object);
    // The part goes in: it takes the slot's size, learns its slot (which may
    // finish the minigame), moves onto the slot, shows its inserted texture
    // unless this is its start slot, and the slot fires its events.
    bool InsertObject(const std::shared_ptr<CStatueObject>& object);
    // Events first, then the part forgets its slot and shows its default
    // texture; the slot is empty after.
    std::shared_ptr<CStatueObject> PullOutObject();
    // Empty, or the occupant went home.
    bool MakeRoom();
    // The required part into an empty slot (not pulled out of where it lies).
    bool InsertRequiredObject();
    bool IsSolved();
    std::shared_ptr<CStatueObject> GetRequiredObject();
    std::shared_ptr<CStatueObject> GetCurObject();
    std::shared_ptr<CStatueObject> GetStartObject();
    // Once, at the first update outside an editor hierarchy.
    void PlaceStartObject();
    std::shared_ptr<CStatueObjectSlot> GetSelf();

    void Update(float timeStep) override;
    void OnCreate(bool loading) override;

private:
    void FireInsertEvents(bool good);

    int m_allowedMask = 1;
    bool m_allowedOnlyStartObject = false;
    reference_ptr<CStatueObject> m_startObject;
    reference_ptr<CStatueObject> m_requiredObject;
    reference_ptr<CStatueObject> m_curObject;
    bool m_firstLoad = true;
};

class CStatueObject : public CPanel
{
    TARVO_DECLARE_CLASS(CStatueObject, CPanel)

public:
    CStatueObject();
    ~CStatueObject() override;

    int GetObjectMask() const { return m_objectMask; }
    bool IsCorrectPos() const { return m_correctPos; }
    bool IsCarried() const { return m_carried; }
    const std::string& GetDefaultTexture() const { return m_defaultTexture; }
    const std::string& GetInsertedTexture() const { return m_insertedTexture; }
    std::shared_ptr<CStatueObject> GetSelf();
    std::shared_ptr<CStatueObjectSlot> GetCurrentSlot();
    std::shared_ptr<CStatueObjectSlot> GetStartSlot();
    void ApplyDefaultTexture();
    void ApplyInsertedTexture();
    void SetStartSlot(const std::shared_ptr<CStatueObjectSlot>& slot);
    // The one place a part learns where it lies; runs the solution check.
    void SetCurrentSlot(const std::shared_ptr<CStatueObjectSlot>& slot);
    void SetMinigame(const std::shared_ptr<CStatueMinigame>& minigame) { m_minigame = minigame; }
    std::shared_ptr<CStatueMinigame> GetMinigame() const { return m_minigame.lock(); }
    // Into its start slot when that slot takes it (pulled out of where it lies).
    bool ReturnToStartSlot();
    // The other part, dropped on this one, takes this one's slot when it fits
    // there and this one can go home.
    bool GiveSlotTo(const std::shared_ptr<CStatueObject>& other);
    // The drop at a global point with the object under it (or none).
    void Drop(const std::shared_ptr<IHierarchyObject>& target, const vec2& point);
    // A part carried when the game was saved goes back into the slot it was
    // taken from (or its start slot), as a part let go nowhere does.
    void PutBackIfCarried();

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    // The copy of "Particle Effect" running during a grab on a touch device.
    std::shared_ptr<CParticleEffect2D> GetCarryEffect() const { return m_carryEffect; }
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    bool Playing() const;
    void PickUp();
    void StartCarryEffect();
    void StopCarryEffect();
    // A cancel of the hand-back of an exit's save or a dialog puts the
    // carried part back where it was taken from; false for any other cancel.
    bool PutBackForHandBack();

    reference_ptr<CStatueObjectSlot> m_startSlot;
    reference_ptr<CStatueObjectSlot> m_currentSlot;
    // "Taken From" (saved): the slot of the part the pointer carries.
    reference_ptr<CStatueObjectSlot> m_previousSlot;
    std::weak_ptr<CStatueMinigame> m_minigame;
    int m_objectMask = 1;
    bool m_correctPos = false;
    bool m_postLoadInit = false;
    vec2 m_defaultSize;
    std::string m_defaultTexture;
    std::string m_insertedTexture;
    reference_ptr<CParticleEffect2D> m_particleEffect;
    std::shared_ptr<CParticleEffect2D> m_carryEffect;
    bool m_carried = false;
};

class CStatueMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CStatueMinigame, CBaseMinigame)

public:
    CStatueMinigame();
    ~CStatueMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CStatueMinigame> GetSelf();

    // While active: finishes when every slot of the subtree is solved.
    void CheckSolved();
    size_t GetObjectCount() const { return m_objects.size(); }
    // The slot of the subtree under a global point (the last in scene order).
    std::shared_ptr<CStatueObjectSlot> SlotAt(const vec2& point);

    void Destroy() override;
    void OnLoad() override;
    void FinishGame() override;
    // A statue brought in front with every part in its socket finishes at once.
    void StartGame() override;
    void InitializeGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    std::vector<std::weak_ptr<CStatueObject>> m_objects;
};

void RegisterStatueClasses();
} // namespace Tarvo
