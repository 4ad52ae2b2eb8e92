#pragma once
// The grog puzzle: the player retraces symbols, symbol after symbol, with the
// pointer or with a ladle.
//
// CGrogFocusObject: one area of a symbol, a panel. "Type" 0 (a mask) outlines
// the symbol; 1 (a piece) is one numbered segment of its path ("Order number"
// 0, 1, ... along it; masks keep -1). It raises the triggers "OnFocusEnter"
// and "OnFocusLeave" when the minigame or the ladle says the pointer entered
// or left it. A lit piece has alpha 1, a dark one alpha 0 (both visible);
// "active" (lit) is saved. A drag pressed on a focus object belongs to its
// minigame's pointer tracing: the object hands the drag to the minigame and
// never moves itself.
//
// CGrogMinigame: every direct child of "Symbols parent" is one symbol, its
// focus objects sorted by "Order number" (the list is rebuilt on each load).
// The symbol in play has its pieces' enters wired to "OnPieceEnter" and its
// masks' leaves to "OnMaskLeave". Entering piece 0 lights it ("OnFirstSymbolSet");
// entering piece n lights it only while piece n - 1 is lit and piece n is
// dark; anything else (a piece out of order, a step back, a missing
// predecessor, leaving a mask, leaving every focus object, the end of a
// drag) darkens every piece of the symbol, and the "Highlight scenario" is
// pointed at the next piece to enter (piece 0 after a reset). Lighting the
// last piece starts the phases, timed from that moment: after more than
// "Switch delay" the symbol fades out over "Fade time"; after more than
// "Fade time" + "Switch delay" the symbol counts as completed and either the
// game finishes (at "Symbols to generate" completed) or "OnSymbolComplete"
// fires and another symbol, drawn at random, fades its masks in; after more
// than 2 x "Fade time" + "Switch delay" tracing resumes. "Symbols to
// generate" below 1 counts as 1 (an error at the start names the minigame).
// Without a "Ladle" the minigame traces the pointer of a drag itself; with
// one it takes no drag and the ladle traces.
//
// CGrogLadleObject: a piece placed directly under its minigame. A click or
// tap takes it up (a second one, the right button's release or "PutDown"
// puts it down, which resets the attempt); taken, it shows as the pointer
// ("Cursor texture" at "Cursor hotspot"), and it is dragged (or, without
// "Use drag", grabbed) over the pieces, the pointer hidden while it
// follows, and traces them with the object under it; the gesture's end
// shows the pointer again and flies it back to where it started over
// "Flight animation time" and, with "Cancel when out of bounds", resets the
// attempt, as leaving every focus object does. "Override OnClick behavior"
// makes it ignore clicks and take the gesture at once.
//
// A dialog opening over the game (the in-game menu) puts a taken ladle aside:
// the pointer is itself again and "Take Up Again" is set (saved with the
// game, as "Taken" is); once the game goes on (after closing the menu, and
// after a save and a Continue alike) the player holds the ladle again, as
// before the menu, the lit pieces of the attempt kept. A game saved with the
// ladle taken and no dialog (a window's close) is taken up again likewise.
//
// A skip (or a finish) disconnects and hides the symbol in play and puts the
// ladle down; a fast forward of the automatic play-through finishes an
// active minigame without reporting a solved game to the achievements. The
// run state ("active_symbol", "completed", "state", each piece's "active")
// is saved; a game restored in a phase counts the phase's time from 0.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CGrogLadleObject;
class CGrogMinigame;
class CScenario;

enum EGrogFocusType : int
{
    GrogFocusMask = 0,
    GrogFocusSymbolPiece = 1,
};

enum class EGrogState : int
{
    Tracing = 0,
    SymbolCompleted = 1,
    FadingOut = 2,
    FadingIn = 3,
};

class CGrogFocusObject : public CPanel
{
    TARVO_DECLARE_CLASS(CGrogFocusObject, CPanel)

public:
    static constexpr const char* kOnFocusEnter = "OnFocusEnter";
    static constexpr const char* kOnFocusLeave = "OnFocusLeave";

    CGrogFocusObject();
    ~CGrogFocusObject() override;

    // Fire "OnFocusEnter" / "OnFocusLeave" with the object as sender.
    virtual void FocusEnter();
    virtual void FocusLeave();
    // The guarded form: enter or leave only when the value changes.
    virtual void SetFocused(bool focused);

    // Visible, alpha 1 (lit) or 0 (dark), "active" set to the value.
    void SetPieceActive(bool active);
    bool IsPieceActive() const { return m_active; }
    int GetOrderNumber() const { return m_orderNumber; }
    int GetFocusType() const { return m_type; }
    bool IsFocused() const { return m_focused; }

    // ---- The pointer tracing of the owning minigame
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;

private:
    // The owning minigame while it traces the pointer itself (no ladle).
    std::shared_ptr<CGrogMinigame> PointerTracer() const;

    bool m_focused = false;
    int m_orderNumber = -1;
    bool m_active = false;
    int m_type = GrogFocusMask;
    mutable std::weak_ptr<CGrogMinigame> m_owner;
};

class CGrogMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CGrogMinigame, CBaseMinigame)

public:
    using Symbol = std::vector<std::weak_ptr<CGrogFocusObject>>;

    CGrogMinigame();
    ~CGrogMinigame() override;

    // ---- Content-wired (SetActiveSymbol connects them)
    void OnPieceEnter(const SEventCallInfo& info);
    // Resets the attempt: every piece of the symbol in play dark, the
    // highlight on piece 0. Ignored while a completed symbol waits or fades out.
    void OnMaskLeave();

    // ---- The symbols
    void BuildSymbols();
    // Disconnects and hides the symbol in play, then wires and shows the
    // symbol of the index (-1: none). An index past the list does nothing.
    void SetActiveSymbol(int index);
    // A random symbol other than the one in play (with two or more), then a reset.
    void ChooseNextSymbol();
    // The first focus object of the symbol in play with that number.
    std::shared_ptr<CGrogFocusObject> FindPieceByOrder(int order) const;
    void SetHighlightTarget(const std::shared_ptr<CGrogFocusObject>& piece);
    void MarkSymbolComplete();
    // The pointer (or nothing) is over the object: enters and leaves of the
    // focus objects, and a reset when it is over no focus object.
    void TrackPointerOver(const std::shared_ptr<IHierarchyObject>& object);

    // ---- State
    const std::vector<Symbol>& GetSymbols() const { return m_symbols; }
    int GetActiveSymbol() const { return m_activeSymbol; }
    int GetCompleted() const { return m_completed; }
    EGrogState GetState() const { return EGrogState(m_state); }
    float GetPhaseTimer() const { return m_phaseTimer; }
    // "Symbols to generate", at least 1.
    int GetSymbolsToGenerate() const { return m_symbolsToGenerate < 1 ? 1 : m_symbolsToGenerate; }
    std::shared_ptr<CGrogLadleObject> GetLadle() const { return m_ladle.lock(); }
    std::shared_ptr<CGrogFocusObject> GetPointerOver() const { return m_pointerOver; }

    // ---- Overrides
    void OnLoad() override;
    void Update(float timeStep) override;
    void StartGame() override;
    void FinishGame() override;
    void FastForward() override;
    void OnOpenDialog() override;
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    void Destroy() override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;

private:
    std::vector<std::shared_ptr<CGrogFocusObject>> SymbolObjects(int index) const;
    void FadeActiveSymbol(bool fadeIn);

    // Resolving a reference caches its target, which the const queries do too.
    mutable reference_ptr<IHierarchyObject> m_symbolsParent;
    mutable std::vector<Symbol> m_symbols;
    mutable reference_ptr<CGrogLadleObject> m_ladle;
    int m_activeSymbol = -1;
    int m_symbolsToGenerate = 1;
    int m_completed = 0;
    float m_phaseTimer = 0.0f;
    int m_state = int(EGrogState::Tracing);
    float m_fadeTime = 1.0f;
    float m_switchDelay = 1.0f;
    mutable reference_ptr<CScenario> m_highlightScenario;
    std::shared_ptr<CGrogFocusObject> m_pointerOver;
};

class CGrogLadleObject : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CGrogLadleObject, CMinigameObject)

public:
    static constexpr float kDefaultFlightTime = 0.33f;

    CGrogLadleObject();
    ~CGrogLadleObject() override;

    // Takes the ladle up (a second call puts it down).
    void TakeUp();
    // Refused while not taken or during a grab.
    void PutDown();
    // For a dialog: a taken ladle (not in a grab) lets go of the pointer and
    // waits to be taken up again; without firing "OnLadleTaken" or
    // "OnLadlePutDown" and keeping the attempt.
    void PutAside();
    // Once the game goes on around the minigame: the ladle put aside is in
    // hand again (on an active minigame only).
    void TakeUpAgain();
    bool IsPutAside() const { return m_takeUpAgain; }
    virtual bool IsTaken() const { return m_taken; }
    // With true, the owning minigame's attempt is reset.
    virtual void CancelAttempt(bool cancel);
    virtual void TrackPointerOver(const std::shared_ptr<IHierarchyObject>& object);
    // The parent, when it is a grog minigame.
    std::shared_ptr<CGrogMinigame> GetMinigame() const;

    bool IsGrabInProgress() const { return m_grabInProgress; }
    const vec2& GetHomePosition() const { return m_homePosition; }
    float GetFlightTime() const { return m_flightTime; }

    // ---- Overrides
    void OnLoad() override;
    void Update(float timeStep) override;
    void Click(int kind, const vec2& position) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void LeaveLocation() override;

private:
    void ApplyGestures(bool taken);
    void ChangeGestures(bool taken);
    // The pointer while the ladle is taken: its "Cursor texture" at its
    // "Cursor hotspot" (shown), or hidden while the ladle itself follows
    // the pointer (a carry).
    void ShowInHand(bool shown);
    void FlyHome();
    // The end of a grab or drag: home, the attempt cancelled, the event.
    void EndCarry(const char* event);

    // Shows the ladle in hand: the pointer, its gestures.
    void ShowTaken();

    std::string m_cursorTexture;
    vec2 m_cursorHotspot;
    bool m_taken = false;
    bool m_takeUpAgain = false;
    std::string m_cursor = "Default";
    mutable std::weak_ptr<CGrogMinigame> m_owner;
    std::shared_ptr<CGrogFocusObject> m_pointerOver;
    vec2 m_homePosition;
    float m_flightTime = kDefaultFlightTime;
    bool m_cancelWhenOutOfBounds = true;
    bool m_grabInProgress = false;
    bool m_useDrag = true;
    bool m_overrideClick = false;
};

void RegisterGrogClasses();
} // namespace Tarvo
