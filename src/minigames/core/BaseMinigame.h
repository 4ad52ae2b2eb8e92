#pragma once
// CBaseMinigame: the base of every puzzle minigame. A minigame is a game
// object placed in a location or a close-up, its pieces below it. The base
// owns the life cycle every minigame shares:
//
//   waiting  --LaunchGame-->  playing  --FinishGame (also a skip's end)-->  finished
//   playing  --StopGame (Deactivate)-->  waiting
//
// with an event for content at each step ("OnStart", "OnPaused", "OnSkipped",
// "OnFinished"; triggers "Minigame started", "Minigame stopped", "Minigame
// finished", "Minigame skipped"), the achievement events (category Minigame:
// Enter and Start at a launch or at an entry into a playing minigame; Finish,
// with Skip or Cancel, and Leave at a finish, a stop or an exit), the auto
// save a finish asks for, the hand-over of the HUD to the playing minigame
// (skip timer by difficulty, help line, guidelines pop-up), the per-frame
// driving of its animation tasks (minigames/core/Tasks.h), the HUD keys (H
// fills the skip bar; F1 and S skip with the developer setting) and the
// cursor of its own a minigame may show.
//
// A derived minigame supplies the puzzle through InitializeGame (once per
// loaded object), StartGame (each launch), AutoSolve (a skip: put the puzzle
// into its solved state and end in FinishGame) and ResetGame, and calls
// FinishGame when the player has solved it.
//
// "Active" and "Finished" are stored with the object; the initialized flag,
// the saved skip progress and the running tasks are not: a minigame loaded
// from a save is initialized again, and its skip timer starts over. What a
// running move would still do is stored, though: each moving piece with the
// place its move ends at ("Flying pieces", "Flight ends", kept current as
// moves start and advance). A move cut by a save lands at the load: before
// the loaded minigame sets itself up again, each such piece is put at its
// move's end.
//
// A minigame that is part of the HUD itself never takes the HUD over.
//
// A room of puzzles: of the minigames of one place (a location, or one
// close-up) only one is in front of the player: it alone plays, takes the
// pointer, holds the HUD's skip and rules and fills its own skip bar.
// Launching another puts the one in front aside: it is stopped ("Minigame
// stopped", "OnPaused"), keeps its board and its skip-bar progress, and its
// own start (its plaque) takes it up again. So a save holds one started
// puzzle per room, and the Continue resumes the one last in front. Where an
// entry still meets several started (content started them together), the
// first in the scene's order stays in front and the others are put aside.
// A launch waits (is refused) while another puzzle of the room is being
// started or skipped. A puzzle not in front (never started, or put aside)
// takes no click, drag or grab: the pointer passes through its board, and
// its own start takes it up again. The children of stage and multi
// minigames, the boards of hidden-object runs and the HUD's own minigames
// keep out of this. A board whose start finds it solved (StandsSolved)
// finishes at once.
//
// The HUD at a stop: a stop releases the HUD before it clears "Active", as a
// finish does, so the HUD goes back to its normal mode.
//
// Main thread only.
#include "game/hud/HUDMinigame.h"
#include "game/services/MinigameService.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CForwarder;
class CHUD;
class CHierarchyObject2D;
class CInventory;
class CLinePath;
class CMinigameObject;
class CPathWalker;
class CRotator;
class CSimpleFader;
class CVisibleObject;
class CZoomingRectangle;
class IProgressReporter;

class CBaseMinigame : public CGameObject, public IMinigame, public IHUDMinigame
{
    TARVO_DECLARE_CLASS(CBaseMinigame, CGameObject)

public:
    // The cursor layer every cursor request of a minigame goes to, and the
    // key of the active-widgets filter its rules are filed under.
    static constexpr int kCursorLayer = 8;
    static constexpr int kFilterKey = 1;
    // Keys and buttons the update reads (input key codes).
    static constexpr int kRightButton = 2;
    static constexpr int kKeyF1 = 82;
    static constexpr int kKeyS = 54;
    static constexpr int kKeyH = 43;

    CBaseMinigame();
    ~CBaseMinigame() override;

    // ---- The life cycle
    // Starts the minigame unless it is in an editor hierarchy, active or
    // finished (or another puzzle of its room is being started or skipped):
    // the puzzle in front of its room put aside, initialized once, "Active" set, StartGame, "Starting '<class>'
    // minigame on hierarchy '<hierarchy>'", "Minigame started", "OnStart",
    // the zooming rectangle, the HUD, Enter and Start.
    void LaunchGame() override;
    // Finishes a playing minigame: HUD released, "Active" off, "Finished" on,
    // "Minigame finished", "OnFinished", "Minigame_Finishing", Finish (with
    // Skip after a skip) and Leave, the project's auto save. Otherwise nothing.
    void FinishGame() override;
    // Skips at once, without checks: the guidelines hidden, "Skipping MG
    // <name>", "Minigame skipped", "OnSkipped", "Minigame_Skipping", the skip
    // button disabled, AutoSolve.
    void InvokeSkip();
    // Stops a playing minigame without finishing it: HUD released, "Active"
    // off, "Minigame stopped", "OnPaused", Finish with Cancel and Leave.
    void StopGame();
    // Retry (when the start was reported), then ResetGame.
    void RetryGame();
    // The reset that content asks for (the reset action): ResetGame.
    void Reset() { ResetGame(); }
    // InitializeGame once per object, never for a finished minigame.
    void EnsureInitialized();
    void EnterMinigame();
    void LeaveMinigame();
    void ApplyZoomingRectangle(bool apply);

    // ---- The skip and the HUD
    // Refused while not playing, while the minigame is part of the HUD, while a cursor of the minigame's own is shown,
    // or while the player holds an inventory item; otherwise InvokeSkip.
    void RequestSkip() override;
    // RequestSkip with the developer setting (cheats) only.
    void DebugSkip();
    // Whether a skip asked for now is turned down: a custom cursor (a piece
    // in hand) or an inventory item held. The HUD's skip button is dimmed
    // meanwhile.
    bool SkipHeldBack() const;
    // The rules ("Guidelines popup") shown or hidden: by the HUD's rules
    // button, or, for a board that leaves the HUD to its scene (one a
    // hidden-object run hosts), by a button of the content calling the
    // registered function "ToggleGuidelines". Never shown once skipped.
    void ToggleGuidelines() override;
    void ShowGuidelines(bool show);
    // The HUD (or the inventory) while the minigame may use it: empty with
    // "Dont touch HUD" set.
    std::shared_ptr<CHUD> GetHud() const;
    std::shared_ptr<CInventory> GetInventory() const;
    // A HUD exists and serves this minigame.
    bool IsHudOwner() const;
    // The player's game goes on around the board: its scene is not being
    // fast-forwarded, no dialog (the in-game menu, say) is open over it, and
    // no scene switch or fade-out is on its way. What a board does by the
    // pointer alone, or gives back to the player's hand after a dialog,
    // waits otherwise.
    bool IsGameGoingOn() const;
    // The skip-timer length for the current player's difficulty: 1 Advanced,
    // 2 and 3 Expert, anything else (and no player) Casual.
    float GetSkipTime() const;

    // ---- Hooks for the derived minigames
    virtual void SetupHud();
    virtual void ReleaseHud(bool leaving);
    virtual void SetHiddenInHoScene(bool /*hidden*/) {}
    // False here.
    bool IsMinigameBusy() const override { return false; }
    virtual bool IsPlayable();
    virtual void ResetCursor();
    virtual void OnOpenDialog();
    // Called when the minigame has been put aside (stopped) for another
    // puzzle of its room; a minigame that plays others (the stage and multi
    // minigames) puts those aside too. Base: nothing.
    virtual void OnPutAside() {}
    virtual void InitializeGame() {}
    virtual void StartGame() {}
    // Whether the board stands in its solved arrangement, asked at each
    // start after StartGame: a board brought in front solved (a save or its
    // content left it so, or its pieces went home while it waited) finishes
    // at once, as a finish of its own. Base: false (a board whose content
    // decides its finish).
    virtual bool StandsSolved() const { return false; }
    // Base: FinishGame.
    virtual void AutoSolve();
    // Base: a comment says the minigame cannot be reset.
    virtual void ResetGame();

    // ---- IMinigame (the hidden-object scene's view)
    bool IsMinigameActive() const override { return m_active && !m_finished; }
    void SetPaused(bool /*paused*/) override {}
    bool IsPausedOrWon() const override { return false; }
    // Nothing, nothing, false and true here.
    void OnHoItemsFound() override {}
    void OnHoInstanceStopped() override {}
    bool IsHoMinigame() const override { return false; }
    bool CanFinishHoInstance() const override { return true; }
    // A minigame not finished yet: its play period reported finished (not
    // cancelled), its rules hidden, put away (SetPaused), what it holds let
    // go, the HUD released, "Active" off and "Finished" on (both kept by a
    // save). None of the finish's events fire: the run's win is the player's.
    void EndWithHoRun() override;

    // ---- Services for the derived minigames
    // A cursor of the minigame's own on layer 8 (an empty name withdraws it);
    // while one is shown switchers and buttons take no pointer input, but for
    // the HUD's menu button.
    void SetCursor(const std::string& cursorName) { SetCursorWithHotSpot(cursorName, vec2()); }
    void SetCursorWithHotSpot(const std::string& cursorName, const vec2& hotSpot);
    void SetCursorById(int cursorKind);
    // Only minigame pieces, minigames and the HUD's menu button take pointer
    // input (on), or every widget again (off). The menu's dialog calls
    // OnOpenDialog, which lets go of what the player holds.
    void SetInputFilter(bool on);
    // Pieces: every piece of the node's subtree (the node included) appended
    // to out; with a target and a function, each piece's left button down
    // calls that function of the target (connected once).
    void GatherMinigameObjects(std::vector<std::shared_ptr<CMinigameObject>>& out,
                               const std::shared_ptr<IHierarchyObject>& node);
    void DoGatherMinigameObjects(std::vector<std::shared_ptr<CMinigameObject>>& out,
                                 const std::shared_ptr<IHierarchyObject>& node,
                                 const std::shared_ptr<IHierarchyObject>& target, const char* functionName);
    static void SetInputOnAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on);
    static void SetOverCursorForAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on);
    static void SetUseOverCursorForAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on);
    // Takes a piece into the minigame's hand: its image becomes the cursor
    // (asCursor) or it follows the pointer; only pieces and minigames take
    // pointer input meanwhile. ResetCursor (also a right click) gives it back.
    void PickObject(const std::shared_ptr<CMinigameObject>& piece, bool asCursor);
    std::shared_ptr<CMinigameObject> GetHeldObject() const { return m_heldObject; }
    // Animation tasks, advanced from the next update on and also kept in the
    // list of running tasks. A move of time 0 or less is done at once (no task).
    std::shared_ptr<CPathWalker> MoveObject(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& globalTarget,
                                            float time);
    std::shared_ptr<CPathWalker> MoveObjectLocal(const std::shared_ptr<CHierarchyObject2D>& object,
                                                 const vec2& parentTarget, float time);
    std::shared_ptr<CPathWalker> MoveObjectOnPath(const std::shared_ptr<CHierarchyObject2D>& object,
                                                  const CLinePath& path, float delay);
    std::shared_ptr<CRotator> RotateObject(const std::shared_ptr<CHierarchyObject2D>& object, float angle, float time,
                                           float delay);
    std::shared_ptr<CSimpleFader> FadeObject(const std::shared_ptr<CHierarchyObject2D>& object, bool fadeIn, float time,
                                             float delay);
    bool HasNoRunningTasks() const { return m_tasks.empty(); }
    // True with running tasks (time set to 0); false otherwise (time untouched).
    bool HasRunningTasks(float& time) const;
    size_t GetRunningTaskCount() const { return m_tasks.size(); }

    // ---- State
    bool IsFinished() const { return m_finished; }
    bool IsFirstTimeInitialized() const { return m_firstTimeInitialized; }
    bool IsFirstTimeStarted() const { return m_firstTimeStarted; }
    bool IsSkipped() const { return m_skipped; }
    bool HasCustomCursor() const { return m_customCursor; }
    void SetDontTouchHUD(bool dontTouch) { m_dontTouchHud = dontTouch; }
    bool IsDontTouchHUD() const { return m_dontTouchHud; }
    // The minigame is one of a room's puzzles (see above): not "Dont touch
    // HUD", no hidden-object board, not part of the HUD, not in an editor
    // hierarchy.
    bool PlaysInFront() const;
    float GetSavedSkipProgress() const { return m_savedSkipProgress; }
    const std::string& GetHelpText() const { return m_helpText; }

    // ---- Overrides
    using CGameObject::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Besides the base's pairs, "Help Text" with the font of the HUD's help
    // label; a HUD without that label is named in an error, no HUD adds nothing.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnCreate(bool loading) override;
    bool ApplyCreationDefaults() override;
    bool IsActive() override { return m_active; }
    void OnZoomShowed() override { EnterMinigame(); }
    void OnZoomHidden() override { LeaveMinigame(); }
    void Activate() override { LaunchGame(); }
    void Deactivate() override { StopGame(); }
    bool CanGlimmer() override { return false; }
    bool AllowsHintEffect() override { return false; }
    bool IsPlayableMinigame() override { return IsPlayable(); }
    bool ShowsOwnHint() override { return true; }
    void ShowHint() override;
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override;
    // A room's puzzle that is not playing, never started or put aside, takes
    // no pointer input: the pick passes through it and its pieces to what
    // lies beneath. A finished one is picked as before (what its content
    // leaves on the board for the player, a reward, is still taken).
    std::shared_ptr<CHierarchyObject> PickObjectAtPoint(const vec2& point, bool all, bool& found) override;

protected:
    // The achievement flag: Enter and Start have been reported for the
    // running period. ReportStart reports them (when the flag is clear) and
    // sets it; ReportEnd reports Finish with the attribute and Leave (when
    // it is set) and clears it.
    bool IsStartReported() const { return m_startReported; }
    void ReportStart();
    void ReportEnd(int attribute);
    // The platform's progress reporter when the minigame belongs to a
    // project playing the main game or its bonus (content type 0 or 1);
    // empty otherwise.
    std::shared_ptr<IProgressReporter> ProgressReporter() const;
    // "<hierarchy name>.<minigame name>", the text of the progress reports.
    std::string ProgressText() const;
    // A minigame that finishes without a report clears the flag around its
    // FinishGame.
    void SetStartReported(bool reported) { m_startReported = reported; }
    // The minigame is part of the HUD (lies below it): it never takes the HUD.
    bool IsHudOfOwnScene(const CHUD& hud) const;
    // The reasons a scene is fast-forwarded for (bits of
    // IHierarchy::GetFastForwardReason): a save's preparation, and the
    // automatic play-through. A save's fast forward only settles what moves
    // (flights, fades, turns); it never deals, restarts, solves or removes a
    // board's pieces. Only the play-through may put a board right.
    static constexpr int kSaveFastForward = 1;
    static constexpr int kPlayThroughFastForward = 8;
    bool IsPlayThroughFastForward() const;
    bool IsSaveFastForward() const;
    // A finish that comes while a save plays the scene out, or in the fast
    // forward after the board was left, waits ("Finish due", kept by a
    // save): it runs, once, with its actions and game events, at the first
    // frame the board runs again.
    bool IsFinishDue() const { return m_finishDue; }

private:
    void UpdateCustomCursorRules(bool customCursor);
    void FireEvent(const char* trigger, const char* event);
    void PlayMechanicsSound(const char* name);
    template <class Task> std::shared_ptr<Task> AddTask(std::shared_ptr<Task> task, float delay);
    // Notes every running move's piece and end (the fields a save keeps).
    void RecordFlights();
    // Puts the pieces of the moves a save cut at their ends (no move runs).
    void LandCutFlights();
    bool FinishWaits() const;
    // The other puzzles of this one's room: the minigames of the hierarchy
    // in the same close-up (or in none) that play in front, in tree order.
    std::vector<std::shared_ptr<CBaseMinigame>> RoomMates();
    // Stops the minigame (its board kept) for the one now in front.
    void PutAside(const CBaseMinigame& front);
    void RunDueFinish();

    // ---- Reflected
    bool m_active = false;
    bool m_firstTimeInitialized = true;
    bool m_firstTimeStarted = true;
    bool m_finished = false;
    bool m_finishDue = false;
    bool m_dontTouchHud = false;
    float m_minigameTime = 60.0f;
    float m_advancedTime = 90.0f;
    float m_expertTime = 120.0f;
    std::string m_helpText;
    reference_ptr<CVisibleObject> m_guidelinesPopup;
    reference_ptr<CZoomingRectangle> m_zoomingRectangle;
    bool m_playsMechanicsSounds = true;
    // The moving pieces and, entry for entry, where their moves end (parent
    // coordinates).
    std::vector<reference_ptr<CHierarchyObject2D>> m_flyingPieces;
    std::vector<vec2> m_flightEnds;

    // ---- Run-time
    std::vector<std::shared_ptr<CForwarder>> m_tasks;
    float m_savedSkipProgress = 0.0f;
    bool m_initialized = false;
    bool m_startReported = false;
    // Between the entry steps (EnterMinigame) and the exit steps.
    bool m_entered = false;
    bool m_skipped = false;
    // Set while LaunchGame runs; a finish asked for meanwhile waits for its end.
    bool m_launching = false;
    // A skip key was released in the frame of the launch: the next update
    // leaves the keys alone.
    bool m_skipKeysSpent = false;
    bool m_finishDuringLaunch = false;
    bool m_customCursor = false;
    std::shared_ptr<CMinigameObject> m_heldObject;
    bool m_followPointer = false;
};

// Registers the minigame framework's classes (the base, its actions and its
// condition).
void RegisterMinigameFrameworkClasses();
} // namespace Tarvo
