#pragma once
// Pin gears: gear-train puzzles in two variants. The player picks loose gears
// up, carries them and lets them go over pins; gears on pins whose rims
// overlap mesh. Motors (locked gears with a "Rotation Speed", radians per
// second) drive their train every frame: each meshed gear turns the other way
// at the radius ratio, and a train whose drives disagree by 0.01 or more
// jams and stands still for that frame. The puzzle is solved in the first
// frame in which every gear of "Finish Gears" belongs to a train that does
// not jam;
// the finish locks every gear. A gear let go beside the pins lands in the
// nearest put-down area, clamped so that its circle stays inside.
//
// Variant 2 (CGears2Minigame, CGear2Object, CGear2Pin, CGear2PutDownArea):
// a gear is hit inside its circle; with the mouse a click picks it up and a
// click puts it down (a grab): over a pin it is seated, over an area it lies
// there, elsewhere it stays in hand ("OnAttachFailed" for each refusal) until a right
// click puts it into the nearest area. A gear let go on an occupied pin
// takes it and the player carries the gear it pushed off. A touch drag that
// ends nowhere returns the gear to where it was picked up, and so does one
// that a dialog or a save calls off (no drop where the finger is). With a gear in
// hand the HUD's menu button still opens the menu: the dialog calls the grab
// off, the gear goes back where it was taken from (onto its pin, with
// "OnGearAttached"), and once the game goes on (after the menu, or after a
// save and the main menu's Continue: "Take Up Again" is kept with the game)
// the player has it in hand again.
// Variant 3 (CGears3Minigame, CGears3Object, CGears3Pin, CGears3PutDownArea):
// a drop that fails returns the gear to where it was picked up, else into an
// area; pins below an area are its parking pins, taken before its rectangle;
// a pin holding a locked gear is never chosen; two board pins closer than the
// gear's radius take no gear.
//
// Placement refuses a pin whose gear would overlap a seated neighbour by
// more than a quarter of the smaller radius; variants 2 and 3 also refuse a pin
// whose gear would cover another pin. A gear whose "Radius" is not
// above 0 meshes with nothing. A motor unlocked by an action after the load
// turns nothing, yet still heads its train: the gears meshed with it count
// as driven. Entries of "Finish Gears" that do not resolve are not counted:
// a list of which none resolves is solved in the first running frame, and an
// empty list never (only the skip ends it); both say so in the log when the
// board loads.
//
// The skip seats every gear on its "Skip Attach Pin" and finishes. Main
// thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CBaseScene2D;
class CClassField;
class CGears2Minigame;
class CGears3Minigame;
class CGears3Object;
class CParticleEffect2D;
class CPinGearsMinigame;
class CWidget;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

// What both variants' pins share: "Allowed Gears Mask" (a gear sits on the
// pin only when it shares a bit with the gear's "Gear Bit Mask") and the
// events "OnGearAttached" and "OnGearDetached".
class CPinGearPin : public CPanel
{
public:
    static constexpr const char* kOnGearAttached = "OnGearAttached";
    static constexpr const char* kOnGearDetached = "OnGearDetached";

    int32_t GetAllowedGearsMask() const { return m_allowedMask; }
    void SetAllowedGearsMask(int32_t mask) { m_allowedMask = mask; }
    // Variant 3: the gear on the pin (base: none).
    virtual std::shared_ptr<CGears3Object> GetAttachedGear() const { return nullptr; }
    virtual bool IsInPutDownArea() const { return false; }

    void OnCreate(bool loading) override;

protected:
    static void RegisterPinFields(const std::shared_ptr<CClassTypeInfo>& type);

    int32_t m_allowedMask = 1;
};

class CGear2Pin : public CPinGearPin
{
    TARVO_DECLARE_CLASS(CGear2Pin, CPanel)

public:
    CGear2Pin();
    ~CGear2Pin() override;
};

class CGears3Pin : public CPinGearPin
{
    TARVO_DECLARE_CLASS(CGears3Pin, CPanel)

public:
    CGears3Pin();
    ~CGears3Pin() override;

    // The pin refers to its gear weakly; the scene owns the gear.
    void SetAttachedGear(const std::shared_ptr<CGears3Object>& gear) { m_attached = gear; }
    std::shared_ptr<CGears3Object> GetAttachedGear() const override { return m_attached.lock(); }
    // True when an ancestor is exactly a CGears3PutDownArea (a parking pin).
    bool IsInPutDownArea() const override;

private:
    std::weak_ptr<CGears3Object> m_attached;
};

// What both variants' gears share: the reflected state, the train solver's
// per-gear steps, the selection effect, the hand cursor and the outline.
class CPinGear : public CPanel
{
public:
    static constexpr const char* kOnAttachFailed = "OnAttachFailed";
    static constexpr const char* kSelectedFxName = "SelectedGearFx";
    static constexpr float kJamTolerance = 0.01f;

    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    bool IsGrabbed() const { return m_grabbed; }
    void SetGrabbed(bool grabbed) { m_grabbed = grabbed; }
    int32_t GetGearBitMask() const { return m_bitMask; }
    void SetGearBitMask(int32_t mask) { m_bitMask = mask; }
    bool IsGearLocked() const { return m_locked; }
    void LockGear() { m_locked = true; }
    void UnlockGear() { m_locked = false; }
    float GetRotationSpeed() const { return m_speed; }
    void SetRotationSpeed(float speed) { m_speed = speed; }
    bool IsMotor() const { return m_speed != 0.0f && m_locked; }

    // ---- Train state (lives only inside the minigame's rotation pass)
    int32_t GetTrainId() const { return m_trainId; }
    bool IsInTrain() const { return m_trainId != 0; }
    void ClearTrainState();
    // Marks the gear and, through the links, its whole meshed group.
    void SetTrainId(int32_t id);
    // A motor's pass: false when its train jams. A gear that is no motor: true.
    bool DriveTrain(float dt);
    // A neighbour turned by the angle, and the gears meshed with it: false on
    // a conflict. Each gear takes its angle once per pass.
    bool TurnBy(float driverAngle, float driverRadius);
    void ApplyPendingRotation();

    // ---- Links and owner (set by the minigame)
    void ClearNeighbours() { m_neighbours.clear(); }
    void AddNeighbour(const std::shared_ptr<CPinGear>& gear) { m_neighbours.push_back(gear); }
    size_t GetNeighbourCount() const { return m_neighbours.size(); }
    void SetOwner(const std::shared_ptr<CPinGearsMinigame>& minigame) { m_owner = minigame; }
    std::shared_ptr<CPinGearsMinigame> GetOwner() const { return m_owner.lock(); }
    // A child added later takes the gear's draw priority at the next update.
    void ForgetAppliedDrawPriority() { m_appliedDrawPriority = kNoDrawPriority; }

    // Parent-relative (variant 2) or minigame-local (variant 3) pick-up point.
    const vec2& GetGrabStartPosition() const { return m_home; }
    // A gear loaded as carried (saved while the player held it) is put back
    // where it was picked up, as a drop that goes nowhere would.
    bool IsCarried() const { return m_grabbed; }
    virtual void GoHomeAfterLoad() = 0;

    // ---- Pins (of the gear's own variant)
    virtual std::shared_ptr<CPinGearPin> GetAttachedPin() const = 0;
    virtual std::shared_ptr<CPinGearPin> GetSkipPin() const = 0;
    // A pin of the wrong variant counts as none.
    virtual void AttachToPin(const std::shared_ptr<CPinGearPin>& pin, bool fireEvent) = 0;
    void AttachToSkipPin();
    // Off its pin without an event; moved to the point when an area is given.
    virtual void PlaceInArea(const std::shared_ptr<CHierarchyObject2D>& area, const vec2& globalPosition) = 0;

    void StartSelectionFx();
    void StopSelectionFx();
    // The gear as a shared pointer.
    std::shared_ptr<CPinGear> SelfGear();

    // ---- Overrides
    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateDrawOrder() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;

protected:
    enum class ETurnStep
    {
        Done,
        Jammed,
        PassOn
    };
    // One gear reached by a driver: agrees or jams when it has its angle
    // already, else takes it and is to pass it on.
    ETurnStep MeetDriver(float driverAngle, float driverRadius);

    // Registers the shared fields in their order with the pin class given.
    template <class Gear, class Pin> static void RegisterGearFields(const std::shared_ptr<CClassTypeInfo>& type);
    virtual const CStaticFieldRef& RadiusField() const = 0;
    // The radius of the design-mode outline.
    virtual float OutlineRadius() const { return m_radius; }
    // True while the owning minigame exists and is active and the gear is not locked.
    bool TakesGestures() const;
    void FirePinEvent(const char* event);

    bool m_grabbed = false;
    bool m_locked = false;
    int32_t m_bitMask = 1;
    float m_speed = 0.0f;
    float m_radius = 50.0f;
    vec2 m_home;
    float m_pendingAngle = 0.0f;
    // The gear took its angle in this pass (which may have come out as 0).
    bool m_turnReached = false;
    int32_t m_trainId = 0;
    // The priority last given to the gear and its children; none at first.
    static constexpr int kNoDrawPriority = -1;
    int m_appliedDrawPriority = kNoDrawPriority;
    std::vector<std::weak_ptr<CPinGear>> m_neighbours;
    std::weak_ptr<CPinGearsMinigame> m_owner;
};

class CGear2Object : public CPinGear
{
    TARVO_DECLARE_CLASS(CGear2Object, CPanel)

public:
    CGear2Object();
    ~CGear2Object() override;

    std::shared_ptr<CPinGearPin> GetAttachedPin() const override { return m_attachedPin.lock(); }
    std::shared_ptr<CPinGearPin> GetSkipPin() const override { return m_skipPin.lock(); }
    void AttachToPin(const std::shared_ptr<CPinGearPin>& pin, bool fireEvent) override;
    void PlaceInArea(const std::shared_ptr<CHierarchyObject2D>& area, const vec2& globalPosition) override;
    // A gear pushed off its pin by a drop: the next grab keeps this home and pin.
    void TakeOverHome(const vec2& position, const std::shared_ptr<CPinGearPin>& pin);

    // ---- Overrides
    void Update(float timeStep) override;
    bool HitTest(float x, float y) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void MouseButtonDown(int key, const vec2& position) override;

protected:
    const CStaticFieldRef& RadiusField() const override;

private:
    friend class CPinGear;
    std::shared_ptr<CGears2Minigame> Minigame() const;
    // Back at the remembered position, relinked, "OnGearAttached" on its pin.
    void ReturnHome();
    void GoHomeAfterLoad() override;

    bool m_pendingAttach = false;
    bool m_grabCancelled = false;
    mutable reference_ptr<CGear2Pin> m_attachedPin;
    mutable reference_ptr<CGear2Pin> m_skipPin;
};

class CGears3Object : public CPinGear
{
    TARVO_DECLARE_CLASS(CGears3Object, CPanel)

public:
    CGears3Object();
    ~CGears3Object() override;

    std::shared_ptr<CPinGearPin> GetAttachedPin() const override { return m_attachedPin.lock(); }
    std::shared_ptr<CPinGearPin> GetSkipPin() const override { return m_skipPin.lock(); }
    void AttachToPin(const std::shared_ptr<CPinGearPin>& pin, bool fireEvent) override;
    void PlaceInArea(const std::shared_ptr<CHierarchyObject2D>& area, const vec2& globalPosition) override;
    void Detach(bool fireEvent);
    // Put down: on the pin at the point (when tryAt), else back on the pin at
    // the pick-up point, else into an area near the fallback point by force;
    // the pick-up point is forgotten only then, as a gear pushed off on the
    // way is sent to it.
    void PutDown(const vec2& at, const vec2& fallback, bool handOver = false, bool tryAt = true);

    // ---- Overrides
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;

protected:
    const CStaticFieldRef& RadiusField() const override;
    float OutlineRadius() const override;

private:
    friend class CPinGear;
    std::shared_ptr<CGears3Minigame> Minigame() const;
    // The remembered position in global coordinates.
    vec2 HomeGlobal() const;
    void GoHomeAfterLoad() override;

    mutable reference_ptr<CGears3Pin> m_attachedPin;
    mutable reference_ptr<CGears3Pin> m_skipPin;
};

// A rectangle where a gear may lie off the pins: its global position is the
// centre, its width and height the size. Variant 2 outlines it in green in
// an editor hierarchy.
class CGear2PutDownArea : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CGear2PutDownArea, CHierarchyObject2D)

public:
    CGear2PutDownArea();
    ~CGear2PutDownArea() override;

    void UpdateDrawOrder() override;
    void OnCreate(bool loading) override;
};

class CGears3PutDownArea : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CGears3PutDownArea, CHierarchyObject2D)

public:
    CGears3PutDownArea();
    ~CGears3PutDownArea() override;

    void OnCreate(bool loading) override;
};

// Sets "Gear Locked" of "Target" to "Value"; false when "Target" does not
// resolve. One form per gear class.
template <class Gear> class TPinGearsLockAction : public CActionLogic
{
public:
    bool DoFireAction() override
    {
        CActionLogic::DoFireAction();
        const std::shared_ptr<Gear> gear = m_target.lock();
        if (!gear)
            return false;
        if (m_value)
            gear->LockGear();
        else
            gear->UnlockGear();
        return true;
    }

protected:
    template <class Action> static void RegisterLockFields(const std::shared_ptr<CClassTypeInfo>& type);

    bool m_value = false;
    reference_ptr<Gear> m_target;
};

class CGears2MGChangeGearLockedAction : public TPinGearsLockAction<CGear2Object>
{
    TARVO_DECLARE_CLASS(CGears2MGChangeGearLockedAction, CActionLogic)

public:
    CGears2MGChangeGearLockedAction();
    ~CGears2MGChangeGearLockedAction() override;
};

class CGears3MGChangeGearLockedAction : public TPinGearsLockAction<CGears3Object>
{
    TARVO_DECLARE_CLASS(CGears3MGChangeGearLockedAction, CActionLogic)

public:
    CGears3MGChangeGearLockedAction();
    ~CGears3MGChangeGearLockedAction() override;
};

// What both variants' minigames share: the lists, the rotation pass, the
// finish, the marker, the current gear, the links and the area search.
class CPinGearsMinigame : public CBaseMinigame
{
public:
    const std::vector<std::shared_ptr<CPinGear>>& GetGears() const { return m_gears; }

    void StopTrain(int32_t id);
    void ShowSelection(const std::shared_ptr<CPinGear>& gear);
    void HideSelection();
    std::shared_ptr<CPinGear> GetCurrentGear() const { return m_current; }
    void SetCurrentGear(const std::shared_ptr<CPinGear>& gear) { m_current = gear; }
    void UpdateMeshing();
    // Whether every finish gear is driven now (chain numbers as the pass left
    // them) while the board is active.
    bool AreFinishGearsRunning();
    // The nearest area that takes the gear at the (screen) point, with the
    // clamped global point; empty when none (any area when forced).
    std::shared_ptr<CHierarchyObject2D> FindArea(const CPinGear& gear, const vec2& position, bool forced,
                                                 vec2& placed) const;

    // Each refused placement or put-down fires "OnAttachFailed" on the gear
    // at once: a drop the pin search refuses and an area takes fires it
    // once, one that nothing takes once for each refusal.
    void NoteAttachFailed(const std::shared_ptr<CPinGear>& gear);

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override {}

protected:
    // Registers "Finish Gears" with the gear class given, "Selection",
    // "Scale Selection" and "Selected Gear Highlight".
    template <class Gear, class Minigame>
    static void RegisterCommonFields(const std::shared_ptr<CClassTypeInfo>& type, bool described);
    // The finish entries that resolve.
    virtual std::vector<std::shared_ptr<CPinGear>> ResolveFinishGears() const = 0;
    virtual size_t GetFinishEntryCount() const = 0;
    // Outside an editor hierarchy: collects the pieces of the variant and
    // seats the gears on pins (false in an editor hierarchy).
    template <class Gear, class Pin, class Area> bool LoadBoard();
    // The finish entries of the list that resolve.
    template <class Gear>
    static std::vector<std::shared_ptr<CPinGear>> ResolveAll(std::vector<reference_ptr<Gear>>& list);
    std::shared_ptr<CPinGearsMinigame> SelfMinigame();

    std::vector<std::shared_ptr<CPinGear>> m_motors;
    std::vector<std::shared_ptr<CPinGear>> m_gears;
    std::vector<std::shared_ptr<CPinGearPin>> m_pins;
    std::vector<std::weak_ptr<CHierarchyObject2D>> m_areas;
    reference_ptr<CWidget> m_selection;
    bool m_scaleSelection = true;
    reference_ptr<CParticleEffect2D> m_highlight;
    std::shared_ptr<CPinGear> m_current;
};

class CGears2Minigame : public CPinGearsMinigame
{
    TARVO_DECLARE_CLASS(CGears2Minigame, CBaseMinigame)

public:
    CGears2Minigame();
    ~CGears2Minigame() override;

    // The nearest enabled pin within the gear's radius that accepts it; the
    // gear goes on it unless it would overlap a seated gear too much. With a
    // grab given, a gear on that pin is pushed off (see the file comment).
    bool PlaceGear(const std::shared_ptr<CGear2Object>& gear, const vec2& position,
                            SGrabGestureEventInfo* grab);
    bool PutDownGear(const std::shared_ptr<CPinGear>& gear, const vec2& position, bool forced);
    // The target is the HUD's menu button: its click is given to it (the
    // menu opens) and true comes back. False for anything else.
    bool OpenHudMenuAt(const std::shared_ptr<IHierarchyObject>& target);
    // A dialog called the grab of the gear off: it went back where it was
    // taken from and is taken up again once the game goes on.
    void TakeUpAgainLater(const std::shared_ptr<CGear2Object>& gear);
    std::shared_ptr<CGear2Object> GetGearToTakeUpAgain() const { return m_takeUpAgain.lock(); }

    // ---- Overrides
    void OnLoad() override;
    void Update(float timeStep) override;
    void FinishGame() override;

protected:
    std::vector<std::shared_ptr<CPinGear>> ResolveFinishGears() const override;
    size_t GetFinishEntryCount() const override { return m_finishGears.size(); }

private:
    friend class CPinGearsMinigame;
    bool m_usePins = true;
    mutable std::vector<reference_ptr<CGear2Object>> m_finishGears;
    mutable reference_ptr<CGear2Object> m_takeUpAgain;
};

class CGears3Minigame : public CPinGearsMinigame
{
    TARVO_DECLARE_CLASS(CGears3Minigame, CBaseMinigame)

public:
    CGears3Minigame();
    ~CGears3Minigame() override;

    bool PlaceGear(const std::shared_ptr<CGears3Object>& gear, const vec2& position, bool handOver);
    bool PutDownGear(const std::shared_ptr<CGears3Object>& gear, const vec2& position, bool forced);

    // ---- Overrides
    void OnLoad() override;
    void FinishGame() override;
    void Click(int kind, const vec2& position) override;

protected:
    std::vector<std::shared_ptr<CPinGear>> ResolveFinishGears() const override;
    size_t GetFinishEntryCount() const override { return m_finishGears.size(); }

private:
    friend class CPinGearsMinigame;
    mutable std::vector<reference_ptr<CGears3Object>> m_finishGears;
    // Cleared while PlaceGear runs, so a pushed-off gear is offered
    // to one more pin at most.
    bool m_allowDisplacedToHome = true;
};

void RegisterPinGearsClasses();
} // namespace Tarvo
