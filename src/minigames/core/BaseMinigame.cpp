/*
 * Runs a minigame from set-up through start, play and skip to its finish or stop, and shares the
 * HUD, cursor and input filter with the rest of the game. Entering the location initialises the
 * board, LaunchGame starts it, and FinishGame ends it, at once or later when a launch or fast
 * forward is under way. Update drives the rest frame by frame: due finishes, animation tasks, the
 * held piece and the skip keys. The flags m_active, m_finished, m_skipped and m_launching steer
 * nearly every method, so the order in which they change relative to HUD calls and fired events
 * matters.
 */
#include "minigames/core/BaseMinigame.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PlatformServices.h"
#include "game/hud/HUD.h"
#include "game/items/Inventory.h"
#include "game/logic/Comment.h"
#include "game/services/HUDService.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/Tasks.h"
#include "objects/DebugConsole.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene/VisibleObject.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBaseMinigame, 0)

namespace
{
constexpr const char* kStarted = "Minigame started";
constexpr const char* kStopped = "Minigame stopped";
constexpr const char* kFinished = "Minigame finished";
constexpr const char* kSkipped = "Minigame skipped";
constexpr const char* kFinishingSound = "Minigame_Finishing";
constexpr const char* kSkippingSound = "Minigame_Skipping";
constexpr const char* kOpenDialog = "OnOpenDialog";
constexpr const char* kHelpText = "Help Text";

constexpr uint32_t kStateFlags = kFieldReadOnly;

// Null while there is no engine or no input; callers have to check.
IActiveWidgetsFilter* WidgetsFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}

std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetInput() : nullptr;
}

// The player may open the in-game menu with a piece in hand: blocked with the
// other buttons, its click did nothing (no menu, no save, no quit) and the
// menu's own clicks fell through to the board.
void AllowMenuButton(IActiveWidgetsFilter& filter, int level)
{
    if (const std::shared_ptr<CWidget> menu = GetHUDService().GetMenuButton())
        filter.AddAllowedObject(menu, level);
}
} // namespace

bool CBaseMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBaseMinigame;
    SetDefaultFieldGroup("Logic");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active", &C::m_active)), kStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "FirstTimeInitialized", &C::m_firstTimeInitialized)),
                    kStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "FirstTimeStarted", &C::m_firstTimeStarted)), kStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Finished", &C::m_finished)), kStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dont touch HUD", &C::m_dontTouchHud)), kStateFlags);
    type->AddField(CreateClassField("", "Minigame Time", &C::m_minigameTime));
    type->AddField(CreateClassField("", "Minigame Advanced Time", &C::m_advancedTime));
    type->AddField(CreateClassField("", "Minigame Expert Time", &C::m_expertTime));
    ApplyFieldFlags(type->AddField(CreateClassField("", kHelpText, &C::m_helpText)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Guidelines popup", &C::m_guidelinesPopup));
    type->AddField(CreateClassField("", "ZoomingRectangle for game", &C::m_zoomingRectangle));
    type->AddField(CreateClassField("", "Plays mechanics sounds", &C::m_playsMechanicsSounds));
    // The run state a save keeps besides, after the fields content sets.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Finish due", &C::m_finishDue)), kStateFlags);
    // These two lists belong together by index: entry i of the second is where piece i of the
    // first comes to rest. RecordFlights fills them and LandCutFlights uses them up.
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Flying pieces", &C::m_flyingPieces)), kStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Flight ends", &C::m_flightEnds)), kStateFlags);
    SetDefaultFieldGroup("");
    for (const char* name : {"OnStart", "OnPaused", "OnSkipped", "OnFinished", "OnShowHint"})
        AddActionListField(type, name);
    // The same string names this function and the project's trigger that EnterMinigame connects to
    // it.
    type->AddFunction(CreateFunctionDef(kOpenDialog, &C::OnOpenDialog, 0));
    type->AddFunction(CreateFunctionDef("ToggleGuidelines", &C::ToggleGuidelines, 0));
    for (const char* name : {kStarted, kStopped, kFinished, kSkipped})
        type->AddTrigger(CreateTriggerDef<void()>(name));
    return true;
}

CBaseMinigame::CBaseMinigame() = default;
CBaseMinigame::~CBaseMinigame() = default;

// ---- Small helpers

bool CBaseMinigame::IsHudOfOwnScene(const CHUD& hud) const
{
    // The game moves its HUD into the hierarchy of every location it enters,
    // so sharing a hierarchy says nothing; a minigame that is part of the HUD
    // lies below it.
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(hud.GetSelf());
    return self && IsDescendantOf(self);
}

// Listeners connected to the trigger are told before the content's action list runs.
void CBaseMinigame::FireEvent(const char* trigger, const char* event)
{
    FireTrigger(trigger);
    FireActionsOfProperty(event);
}

void CBaseMinigame::PlayMechanicsSound(const char* name)
{
    if (m_playsMechanicsSounds)
        PlayGameSound(std::string(name));
}

// Opens the achievement record once. LaunchGame and EnterMinigame may both call this for one
// visit; m_startReported makes the second call do nothing until ReportEnd closes the record.
void CBaseMinigame::ReportStart()
{
    if (m_startReported)
        return;
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    NotifyAchievementEvent(EAchievementEvent::Enter, EAchievementCategory::Minigame, self, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Start, EAchievementCategory::Minigame, self, -1.0f);
    m_startReported = true;
}

// Closes only a record that ReportStart opened, so a stop or finish after leaving reports nothing
// twice. FinishWaits also reads the flag this clears, to tell that the board was left.
void CBaseMinigame::ReportEnd(int attribute)
{
    if (!m_startReported)
        return;
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    NotifyAchievementEvent(EAchievementEvent::Finish, attribute, EAchievementCategory::Minigame, self, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Leave, EAchievementCategory::Minigame, self, -1.0f);
    m_startReported = false;
}

// Progress is reported for content types 0 and 1 only; otherwise, or without a project, the caller
// gets null and skips the report.
std::shared_ptr<IProgressReporter> CBaseMinigame::ProgressReporter() const
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (!project)
        return nullptr;
    const int content = project->GetCurrentContentType();
    return content == 0 || content == 1 ? CurrentProgressReporter() : nullptr;
}

// Hierarchy "Attic" and minigame "Puzzle" give "Attic.Puzzle"; without a hierarchy the text is
// ".Puzzle".
std::string CBaseMinigame::ProgressText() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return (hierarchy ? hierarchy->GetName() : std::string()) + "." + GetName();
}

// ---- The life cycle

void CBaseMinigame::EnsureInitialized()
{
    // Comes before the finished check, so that a board loaded as finished still has its pieces put
    // where their flights were heading, and before InitializeGame, so that the set-up sees them at
    // rest.
    if (!m_initialized)
        LandCutFlights();
    if (m_finished || m_initialized)
        return;
    InitializeGame();
    m_firstTimeInitialized = false;
    m_initialized = true;
}

// Tells whether this minigame competes for the player's attention in its room. Those that leave
// the HUD alone, or are part of it, do not: they neither put others aside nor are put aside.
bool CBaseMinigame::PlaysInFront() const
{
    if (m_dontTouchHud || IsHoMinigame() || IsInEditorHierarchy())
        return false;
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    return !hud || !IsHudOfOwnScene(*hud);
}

std::shared_ptr<CHierarchyObject> CBaseMinigame::PickObjectAtPoint(const vec2& point, bool all, bool& found)
{
    // A front minigame that has not started lets the pointer through to what lies around it. A
    // finished one can still be picked, and a query for all objects skips this rule.
    if (!all && !m_active && !m_finished && PlaysInFront())
    {
        found = false;
        return nullptr;
    }
    return CGameObject::PickObjectAtPoint(point, all, found);
}

// Collects the other front minigames that share this one's zoom, or that also lie outside any
// zoom. Running or not makes no difference here; callers test that themselves.
std::vector<std::shared_ptr<CBaseMinigame>> CBaseMinigame::RoomMates()
{
    std::vector<std::shared_ptr<CBaseMinigame>> mates;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy ? hierarchy->GetRoot() : nullptr);
    if (!root)
        return mates;
    std::vector<std::shared_ptr<CBaseMinigame>> all;
    CollectOfClass<CBaseMinigame>(*root, all);
    const std::shared_ptr<CHierarchyObject> zoom = GetZoomContent();
    for (std::shared_ptr<CBaseMinigame>& other : all)
        if (other.get() != this && other->PlaysInFront() && other->GetZoomContent() == zoom)
            mates.push_back(std::move(other));
    return mates;
}

void CBaseMinigame::PutAside(const CBaseMinigame& front)
{
    TARVO_LOG_INFO(1, "Minigame %s is put aside: %s is in front of the player", GetName().c_str(),
                   front.GetName().c_str());
    // Stopped first, so OnPutAside runs on a board that is already inactive and has given up the
    // HUD.
    StopGame();
    OnPutAside();
}

// Starts the board unless it is running, finished or in the editor. The start can also be refused
// because of a room mate, so a caller cannot take it that the game is active afterwards.
void CBaseMinigame::LaunchGame()
{
    if (IsInEditorHierarchy() || m_active || m_finished)
        return;
    if (PlaysInFront())
    {
        const std::vector<std::shared_ptr<CBaseMinigame>> mates = RoomMates();
        // All mates are checked before any is put aside; a refused start therefore leaves the
        // others running as they were.
        for (const std::shared_ptr<CBaseMinigame>& mate : mates)
            if (mate->m_active && !mate->m_finished && (mate->m_skipped || mate->m_launching))
            {
                // A skip that still puts its board right, or a start under
                // way, ends first: the board would be left half done.
                TARVO_LOG_INFO(1, "Minigame %s does not start: %s is still being %s", GetName().c_str(),
                               mate->GetName().c_str(), mate->m_skipped ? "skipped" : "started");
                return;
            }
        // The state is read again at each mate's turn, because stopping one fires its "OnPaused"
        // actions and those may change the others.
        for (const std::shared_ptr<CBaseMinigame>& mate : mates)
            if (mate->m_active && !mate->m_finished)
                mate->PutAside(*this);
    }
    EnsureInitialized();
    m_active = true;
    // A board that is solved as it starts (authored so, or finished by its
    // own "OnStart") finishes once its start is complete: after "OnStart",
    // with the HUD set up, so that the finish hands the HUD back.
    m_launching = true;
    // Cleared before StartGame, so that only a finish asked for during this launch counts.
    m_finishDuringLaunch = false;
    // A skip key released in this frame has done its work already (it may
    // have skipped the minigame whose finish starts this one): one press
    // skips one minigame.
    if (const std::shared_ptr<IInput> input = Input())
        m_skipKeysSpent = input->WasKeyReleased(kKeyF1) || input->WasKeyReleased(kKeyS) || input->WasKeyReleased(kKeyH);
    StartGame();
    // With m_launching set, the base FinishGame only sets m_finishDuringLaunch here; the real
    // finish comes at the end of this method. A finish already noted by StartGame needs no second
    // check.
    if (!m_finishDuringLaunch && StandsSolved())
        FinishGame();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    TARVO_LOG_INFO(0, "Starting '%s' minigame on hierarchy '%s'", GetClassName().c_str(),
                   hierarchy ? hierarchy->GetName().c_str() : "");
    FireEvent(kStarted, "OnStart");
    ApplyZoomingRectangle(true);
    SetupHud();
    m_firstTimeStarted = false;
    ReportStart();
    if (const std::shared_ptr<IProgressReporter> reporter = ProgressReporter())
        reporter->ReportMinigameStarted(ProgressText());
    // Must be cleared before the finish below, or FinishGame would put it off once more and the
    // board would never end.
    m_launching = false;
    if (m_finishDuringLaunch)
    {
        m_finishDuringLaunch = false;
        FinishGame();
    }
}

bool CBaseMinigame::IsPlayThroughFastForward() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The reason is a set of bits, so this tests for one of them and other reasons may be present
    // as well.
    return hierarchy && hierarchy->IsFastForwarding() &&
           (hierarchy->GetFastForwardReason() & kPlayThroughFastForward) != 0;
}

bool CBaseMinigame::IsSaveFastForward() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsFastForwarding() && (hierarchy->GetFastForwardReason() & kSaveFastForward) != 0;
}

// Says whether a finish has to be kept for later. Outside a fast forward it never waits. Inside
// one, a play-through finishes at once, while a save or a board already left waits.
bool CBaseMinigame::FinishWaits() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsFastForwarding() || IsPlayThroughFastForward())
        return false;
    // While a save plays the location out, or a leave's fast forward runs
    // after the board was left: the finish, its actions and its game events
    // come at the first frame the board runs again (after the load).
    return IsSaveFastForward() || !m_startReported;
}

// Update calls this each frame, so a finish noted by FinishGame is retried until the fast forward
// is over.
void CBaseMinigame::RunDueFinish()
{
    if (!m_finishDue)
        return;
    // A board stopped or finished in the meantime drops its note, so that a later start is not
    // ended by it.
    if (!m_active || m_finished)
    {
        m_finishDue = false;
        return;
    }
    if (FinishWaits() || IsInEditorHierarchy())
        return;
    m_finishDue = false;
    TARVO_LOG_INFO(1, "Minigame %s finishes now: its finish came while the game was saved or loaded",
                   GetName().c_str());
    FinishGame();
}

// Ends a running board once; further calls do nothing. During a launch or a waiting fast forward
// it only leaves a note, for LaunchGame or RunDueFinish to act on, so overrides must check whether
// the board really is finished after calling it.
void CBaseMinigame::FinishGame()
{
    if (!m_active || m_finished)
        return;
    if (m_launching)
    {
        m_finishDuringLaunch = true;
        return;
    }
    if (FinishWaits())
    {
        m_finishDue = true;
        return;
    }
    m_finishDue = false;
    // Has to come while m_active is still set, since ReleaseHud does nothing for an inactive
    // minigame and the HUD would stay attached.
    ReleaseHud(false);
    // Kept aside because the member is cleared before the events fire, while the reports further
    // down still need to know.
    const bool skipped = m_skipped;
    m_active = false;
    m_finished = true;
    m_skipped = false;
    ResetCursor();
    if (!skipped)
        TARVO_LOG_INFO(1, "Minigame %s is solved", GetName().c_str());
    // The flags are final by now, so an "OnFinished" action that starts another minigame of the
    // room finds this one out of the way and does not put it aside.
    FireEvent(kFinished, "OnFinished");
    ApplyZoomingRectangle(false);
    PlayMechanicsSound(kFinishingSound);
    ReportEnd(skipped ? EAchievementEventAttribute::Skip : EAchievementEventAttribute::None);
    if (const std::shared_ptr<IProgressReporter> reporter = ProgressReporter())
    {
        if (skipped)
            reporter->ReportMinigameSkipped(ProgressText());
        else
            reporter->ReportMinigameFinished(ProgressText());
    }
    // Asked for after the finish actions have been fired and the end has been reported.
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->RequestAutoSave();
}

// A quiet end: the board becomes finished and closes its achievement record, but fires no trigger
// or "OnFinished", plays no sound, reports no progress and asks for no save.
void CBaseMinigame::EndWithHoRun()
{
    if (m_finished)
        return;
    ReportEnd(EAchievementEventAttribute::None);
    ShowGuidelines(false);
    SetPaused(true);
    ResetCursor();
    // Here too the HUD is released before m_active goes, for the same reason as in FinishGame.
    ReleaseHud(false);
    m_active = false;
    m_finished = true;
}

void CBaseMinigame::InvokeSkip()
{
    // Set before anything else: it keeps the guidelines from being shown, makes LaunchGame of a
    // room mate wait, and tells FinishGame to report a skip and not a solution.
    m_skipped = true;
    // Hidden while the skip plays: the guidelines would show a puzzle being
    // put right by itself (and cannot be shown again until it ends).
    ShowGuidelines(false);
    TARVO_LOG_INFO(1, "Skipping MG %s", GetName().c_str());
    FireEvent(kSkipped, "OnSkipped");
    PlayMechanicsSound(kSkippingSound);
    if (const std::shared_ptr<CHUD> hud = GetHud())
        hud->DisableSkipMinigameButton();
    // The default finishes at once. An override may take several frames to put the board right,
    // and m_skipped stays set until FinishGame clears it.
    AutoSolve();
}

// Pauses the board without finishing it: m_finished stays false, so LaunchGame can start it again
// later, and the achievement record closes as cancelled.
void CBaseMinigame::StopGame()
{
    if (!m_active || m_finished)
        return;
    // Released while still active, as a finish does: the HUD goes back to
    // its normal mode instead of serving a stopped minigame.
    ReleaseHud(false);
    m_active = false;
    ResetCursor();
    FireEvent(kStopped, "OnPaused");
    ReportEnd(EAchievementEventAttribute::Cancel);
}

void CBaseMinigame::RetryGame()
{
    // A retry is reported only inside an open achievement record; the reset itself happens either
    // way.
    if (m_startReported)
        NotifyAchievementEvent(EAchievementEvent::Retry, EAchievementCategory::Minigame,
                               std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), -1.0f);
    ResetGame();
}

void CBaseMinigame::AutoSolve()
{
    FinishGame();
}

// The fallback only shows a comment on screen; a minigame that can be reset has to override it.
void CBaseMinigame::ResetGame()
{
    CComment::ShowMinorComment("Reset function not implemented in this minigame", 2.0f,
                               std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()));
}

bool CBaseMinigame::IsPlayable()
{
    if (!IsActive() || IsFinished() || m_dontTouchHud)
        return false;
    const std::shared_ptr<CHierarchyObject> zoom = GetZoomContent();
    if (!zoom)
        return true;
    // Inside a zoom the board is playable only while the zoom is an active logic object; a zoom of
    // another kind makes it unplayable.
    const auto logic = std::dynamic_pointer_cast<CLogicObject>(zoom);
    return logic && logic->IsActive();
}

void CBaseMinigame::OnOpenDialog()
{
    TARVO_LOG_INFO(4, "OnOpenDialog");
    ResetCursor();
}

// Puts down whatever piece is in hand and undoes what PickObject did in the same mode. With
// nothing held it does nothing, so it can be called freely.
void CBaseMinigame::ResetCursor()
{
    if (!m_heldObject)
        return;
    // The piece was shown as the cursor itself, so the cursor is emptied and the piece gets its
    // own picture back. In the other mode the piece kept its picture and only the cursor layer has
    // to go.
    if (!m_followPointer)
    {
        SetCursor(std::string());
        m_heldObject->RestoreTexture();
    }
    else if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->RemoveLayer(kCursorLayer);
    m_heldObject.reset();
    SetInputFilter(false);
}

void CBaseMinigame::PickObject(const std::shared_ptr<CMinigameObject>& piece, bool asCursor)
{
    if (!piece)
        return;
    // Only one piece can be held. The earlier one is put down before m_followPointer changes,
    // because ResetCursor reads it to know how that piece was being held.
    ResetCursor();
    if (asCursor)
    {
        // The texture name is taken before the texture is cleared from the piece.
        SetCursor(piece->GetTextureName());
        piece->ClearTexture();
    }
    else if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    m_followPointer = !asCursor;
    m_heldObject = piece;
    // Comes last: it clears the filter level first, including the rules a custom cursor has just
    // set there, and leaves only the stricter ones for a held piece.
    SetInputFilter(true);
}

// ---- Pieces

void CBaseMinigame::GatherMinigameObjects(std::vector<std::shared_ptr<CMinigameObject>>& out,
                                          const std::shared_ptr<IHierarchyObject>& node)
{
    // With no target and no function the pieces are collected but nothing is connected to them.
    DoGatherMinigameObjects(out, node, nullptr, nullptr);
}

// Appends to the list without emptying it, so calls for several parents add up. A node that is
// null or no hierarchy object adds nothing. The mouse button trigger is connected only when both a
// target and a function name are given.
void CBaseMinigame::DoGatherMinigameObjects(std::vector<std::shared_ptr<CMinigameObject>>& out,
                                            const std::shared_ptr<IHierarchyObject>& node,
                                            const std::shared_ptr<IHierarchyObject>& target, const char* functionName)
{
    const auto object = std::dynamic_pointer_cast<CHierarchyObject>(node);
    if (!object)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        object->FindObjectsOfType(CMinigameObject::GetStaticTypeInfo());
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        auto piece = std::dynamic_pointer_cast<CMinigameObject>(found->GetObject(i));
        if (!piece)
            continue;
        out.push_back(piece);
        if (target && functionName)
            piece->ConnectUniqueTriggerTo("OnMouseLeftButtonDown", target, functionName);
    }
}

// Expects no null entries; GatherMinigameObjects never adds one.
void CBaseMinigame::SetInputOnAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on)
{
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
        if (on)
            piece->EnableInput();
        else
            piece->DisableInput();
}

void CBaseMinigame::SetOverCursorForAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on)
{
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
        if (on)
            piece->ShowOverCursor();
        else
            piece->HideOverCursor();
}

// Switching off is the same call as in SetOverCursorForAll; the two differ only in the cursor they
// switch on.
void CBaseMinigame::SetUseOverCursorForAll(const std::vector<std::shared_ptr<CMinigameObject>>& pieces, bool on)
{
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
        if (on)
            piece->ShowUseOverCursor();
        else
            piece->HideOverCursor();
}

// ---- Location and zoom

void CBaseMinigame::EnterLocation()
{
    CGameObject::EnterLocation();
    EnsureInitialized();
    // A minigame inside a zoom is only initialised here; entering the location does not yet count
    // as entering it.
    if (!GetZoomContent())
        EnterMinigame();
}

void CBaseMinigame::LeaveLocation()
{
    CGameObject::LeaveLocation();
    LeaveMinigame();
}

// Takes up the player's visit: settles which of several running boards stays in front, then
// attaches the HUD and opens the achievement record if this one is still running.
void CBaseMinigame::EnterMinigame()
{
    m_entered = true;
    // Several puzzles of the room were left started (the content started
    // them together, or a game saved so): the first one met stays in front.
    if (m_active && !m_finished && PlaysInFront())
        for (const std::shared_ptr<CBaseMinigame>& mate : RoomMates())
            if (mate->m_entered && mate->m_active && !mate->m_finished)
            {
                // One mate that was entered earlier and is still running is enough. After this the
                // board is inactive, so the HUD set-up and the report below are passed over.
                PutAside(*mate);
                break;
            }
    if (IsActive())
        SetupHud();
    if (m_active && !m_finished)
        ReportStart();
    // LeaveMinigame disconnects this again, so a dialog puts the held piece down only during a
    // visit.
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->ConnectUniqueTriggerTo(kOpenDialog, GetSharedSelf(), kOpenDialog);
}

// Undoes EnterMinigame but leaves m_active alone, so a running board goes on at the next visit.
// Closing the record with m_active still set is what makes FinishWaits hold back a finish that a
// fast forward brings after the player has left.
void CBaseMinigame::LeaveMinigame()
{
    m_entered = false;
    ReleaseHud(true);
    ResetCursor();
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->DisconnectTriggerFrom(kOpenDialog, GetSharedSelf(), kOpenDialog);
    if (m_active && !m_finished)
        ReportEnd(EAchievementEventAttribute::Cancel);
}

void CBaseMinigame::ApplyZoomingRectangle(bool apply)
{
    const std::shared_ptr<CZoomingRectangle> rectangle = m_zoomingRectangle.lock();
    if (!rectangle)
        return;
    // A null rectangle takes the minigame's zoom off the scene.
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        scene->SetZoomingRectangle(apply ? rectangle : nullptr, 1.0f);
}

// ---- The HUD and the skip

std::shared_ptr<CHUD> CBaseMinigame::GetHud() const
{
    // Null for a minigame that must not touch the HUD, which lets callers treat that case like a
    // missing HUD.
    return m_dontTouchHud ? nullptr : CHUD::GetInstance();
}

std::shared_ptr<CInventory> CBaseMinigame::GetInventory() const
{
    return m_dontTouchHud ? nullptr : CInventory::GetInstance();
}

// False during a fast forward, under a dialog, or while the project is about to switch or fade
// out. A missing project does not count against it, a missing scene does.
bool CBaseMinigame::IsGameGoingOn() const
{
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!scene || scene->IsFastForwarding() || scene->GetTopDialog())
        return false;
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    return !project || (!project->IsSwitchPending() && !project->IsFadeOutPending());
}

bool CBaseMinigame::IsHudOwner() const
{
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    return hud && hud->GetAttachedMinigame().get() == this;
}

float CBaseMinigame::GetSkipTime() const
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (!profile)
        return m_minigameTime;
    // Difficulty 1 takes the advanced time and 2 and 3 the expert time. Any other value uses the
    // plain minigame time, as does a missing profile.
    switch (profile->GetDifficulty())
    {
    case 1:
        return m_advancedTime;
    case 2:
    case 3:
        return m_expertTime;
    default:
        return m_minigameTime;
    }
}

// Attaches the HUD to this minigame, but not while its zoom is hidden and not when it is itself
// part of the HUD. The saved skip progress goes along, so that the progress ReleaseHud stored is
// handed back.
void CBaseMinigame::SetupHud()
{
    const std::shared_ptr<CHUD> hud = GetHud();
    if (!hud || IsHudOfOwnScene(*hud))
        return;
    const std::shared_ptr<CHierarchyObject> zoom = GetZoomContent();
    if (zoom && !zoom->IsVisible())
        return;
    hud->AttachMinigame(GetSkipTime(), std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), m_savedSkipProgress);
    hud->SetMinigameHelp(true, m_helpText);
}

void CBaseMinigame::ReleaseHud(bool leaving)
{
    const std::shared_ptr<CHUD> hud = GetHud();
    // A minigame never takes the HUD back from another one that holds it now.
    if (!IsActive() || !hud || IsHudOfOwnScene(*hud) || !IsHudOwner())
        return;
    // Read before the HUD changes mode, while it still serves this minigame.
    m_savedSkipProgress = hud->GetSkipProgress();
    hud->SetInventoryMode(leaving);
    ShowGuidelines(false);
}

// The common way in for the player's skip and the cheat keys. It refuses while the board is not
// running, is part of the HUD, or SkipHeldBack says no; InvokeSkip itself checks none of this.
void CBaseMinigame::RequestSkip()
{
    if (!IsActive() || m_finished)
        return;
    const std::shared_ptr<CHUD> hud = GetHud();
    if (hud && IsHudOfOwnScene(*hud))
        return;
    if (SkipHeldBack())
        return;
    InvokeSkip();
}

// A skip is held back while a custom cursor is set or an inventory item is picked up. Update shows
// the same answer on the skip button, so the picture and the behaviour agree.
bool CBaseMinigame::SkipHeldBack() const
{
    if (m_customCursor)
        return true;
    const std::shared_ptr<CInventory> inventory = GetInventory();
    return inventory && inventory->GetPickedItem();
}

void CBaseMinigame::DebugSkip()
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (project && project->AreCheatsEnabled() && !m_dontTouchHud)
        RequestSkip();
}

// Hiding works at any time, showing is refused during a skip. Without a popup nothing happens.
void CBaseMinigame::ShowGuidelines(bool show)
{
    const std::shared_ptr<CVisibleObject> popup = m_guidelinesPopup.lock();
    if (!popup)
        return;
    const bool wasShown = popup->IsVisible();
    if (!show)
        popup->Hide();
    else if (!m_skipped)
        popup->Show();
    // The player's own presses and the hide at the release, told when they change what shows.
    if (popup->IsVisible() != wasShown)
        TARVO_LOG_INFO(1, "The rules of minigame %s are %s", GetName().c_str(), wasShown ? "hidden" : "shown");
}

void CBaseMinigame::ToggleGuidelines()
{
    const std::shared_ptr<CVisibleObject> popup = m_guidelinesPopup.lock();
    // With no popup this passes false, and ShowGuidelines returns at once.
    ShowGuidelines(popup && !popup->IsVisible());
}

void CBaseMinigame::ExecuteFastForwardAction(const std::shared_ptr<CItem>& /*item*/)
{
    // Goes through RequestSkip and not straight to InvokeSkip, so an action is held back under the
    // same conditions as the button.
    RequestSkip();
}

void CBaseMinigame::ShowHint()
{
    FireActionsOfProperty("OnShowHint");
}

// ---- Cursor and input filter

void CBaseMinigame::SetCursorWithHotSpot(const std::string& cursorName, const vec2& hotSpot)
{
    const bool previous = m_customCursor;
    // An empty name means no custom cursor. The widget rules are touched only when this changes,
    // so going from one custom cursor to another leaves the filter as it is.
    m_customCursor = !cursorName.empty();
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetCursorFull(kCursorLayer, cursorName, vec2(1.0f, 1.0f), hotSpot, 0.0f);
    if (m_customCursor != previous)
        UpdateCustomCursorRules(m_customCursor);
}

void CBaseMinigame::SetCursorById(int cursorKind)
{
    const bool previous = m_customCursor;
    // An id always counts as a custom cursor; it takes an empty name in SetCursorWithHotSpot to
    // end it.
    m_customCursor = true;
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerCursorById(kCursorLayer, cursorKind);
    if (!previous)
        UpdateCustomCursorRules(true);
}

// Keeps switchers and buttons from being clicked while a custom cursor is set, apart from the menu
// button. The rules lie on the same filter level as those of SetInputFilter, so clearing it here
// removes both sets.
void CBaseMinigame::UpdateCustomCursorRules(bool customCursor)
{
    IActiveWidgetsFilter* const filter = WidgetsFilter();
    if (!filter)
        return;
    if (!customCursor)
    {
        filter->ClearLevel(kFilterKey);
        return;
    }
    for (const char* name : {"CHierarchySwitcher", "CButton", "CImageButton"})
        filter->AddBlockedClass(name, kFilterKey);
    AllowMenuButton(*filter, kFilterKey);
}

void CBaseMinigame::SetInputFilter(bool on)
{
    IActiveWidgetsFilter* const filter = WidgetsFilter();
    if (!filter)
        return;
    // Cleared in both cases, so switching on twice does not pile up rules, and switching off needs
    // nothing more.
    filter->ClearLevel(kFilterKey);
    if (!on)
        return;
    // Blocks widgets as a whole and then lets through the pieces, the minigame and the menu
    // button.
    filter->AddBlockedClass("CWidget", kFilterKey);
    filter->AddAllowedClass("CMinigameObject", kFilterKey);
    filter->AddAllowedClass("CBaseMinigame", kFilterKey);
    AllowMenuButton(*filter, kFilterKey);
}

// ---- Animation tasks

template <class Task> std::shared_ptr<Task> CBaseMinigame::AddTask(std::shared_ptr<Task> task, float delay)
{
    task->SetDelay(delay);
    // The list and the caller share the task. Update drops the list's share when the task is
    // finished, so a caller may keep its own to ask about it afterwards.
    m_tasks.push_back(task);
    return task;
}

// Null comes back when there is no object, and also when the time is zero or less and the piece
// has already jumped to its target. Callers must not take null for a failed move.
std::shared_ptr<CPathWalker> CBaseMinigame::MoveObject(const std::shared_ptr<CHierarchyObject2D>& object,
                                                       const vec2& globalTarget, float time)
{
    if (!object)
        return nullptr;
    if (time <= 0.0f)
    {
        object->SetGlobalPosition(globalTarget);
        return nullptr;
    }
    vec2 offset;
    // A path is an offset from where the piece stands, not a point, so the global distance is
    // first turned into this minigame's own axes.
    GlobalToLocalVector(offset, globalTarget - object->GetGlobalPosition());
    return MoveObjectOnPath(object, CLinePath(time, offset), 0.0f);
}

std::shared_ptr<CPathWalker> CBaseMinigame::MoveObjectLocal(const std::shared_ptr<CHierarchyObject2D>& object,
                                                            const vec2& parentTarget, float time)
{
    if (!object)
        return nullptr;
    if (time <= 0.0f)
    {
        object->SetPosition(parentTarget);
        return nullptr;
    }
    // Both positions are in the parent's space already, so no conversion is needed: a piece at
    // (10, 0) sent to (30, 5) gets the offset (20, 5).
    return MoveObjectOnPath(object, CLinePath(time, parentTarget - object->GetPosition()), 0.0f);
}

std::shared_ptr<CPathWalker> CBaseMinigame::MoveObjectOnPath(const std::shared_ptr<CHierarchyObject2D>& object,
                                                             const CLinePath& path, float delay)
{
    auto walker = std::make_shared<CPathWalker>(object);
    walker->AddPath(path);
    std::shared_ptr<CPathWalker> task = AddTask(std::move(walker), delay);
    // Recorded now and not only at the next Update, so that a save made in between already knows
    // of the flight.
    RecordFlights();
    return task;
}

// Rebuilds both lists from the tasks, so they hold just the unfinished walkers whose piece still
// exists. Turns and fades are not recorded. Both pushes stay together, or the lists would no
// longer match by index.
void CBaseMinigame::RecordFlights()
{
    m_flyingPieces.clear();
    m_flightEnds.clear();
    for (const std::shared_ptr<CForwarder>& task : m_tasks)
    {
        const auto walker = std::dynamic_pointer_cast<CPathWalker>(task);
        const std::shared_ptr<CHierarchyObject2D> piece = walker ? walker->GetTarget() : nullptr;
        if (!piece || walker->IsFinished())
            continue;
        m_flyingPieces.emplace_back(piece->GetGUID());
        m_flightEnds.push_back(walker->GetLocalDestination());
    }
}

// Finishes moves that a save had cut off: the walkers are gone after a load, but the lists still
// say where the pieces were going. With tasks present the flights are live and are left to run.
void CBaseMinigame::LandCutFlights()
{
    if (!m_tasks.empty() || IsInEditorHierarchy())
        return;
    // Should the lists differ in length, the entries without a partner are ignored.
    const size_t count = std::min(m_flyingPieces.size(), m_flightEnds.size());
    for (size_t i = 0; i < count; ++i)
        if (const std::shared_ptr<CHierarchyObject2D> piece = m_flyingPieces[i].lock())
            piece->SetPosition(m_flightEnds[i]);
    // Emptied so that a later call does not pull back pieces that have been moved since.
    m_flyingPieces.clear();
    m_flightEnds.clear();
}

// Unlike the moves, a turn or fade is handed over as a task even when its object is null or its
// time is zero.
std::shared_ptr<CRotator> CBaseMinigame::RotateObject(const std::shared_ptr<CHierarchyObject2D>& object, float angle,
                                                      float time, float delay)
{
    return AddTask(std::make_shared<CRotator>(object, angle, time), delay);
}

std::shared_ptr<CSimpleFader> CBaseMinigame::FadeObject(const std::shared_ptr<CHierarchyObject2D>& object, bool fadeIn,
                                                        float time, float delay)
{
    return AddTask(std::make_shared<CSimpleFader>(object, fadeIn, time), delay);
}

// Only says that tasks exist: the time is set to 0 whatever they still need, and is left untouched
// when there are none.
bool CBaseMinigame::HasRunningTasks(float& time) const
{
    if (m_tasks.empty())
        return false;
    time = 0.0f;
    return true;
}

// ---- Scene object overrides

bool CBaseMinigame::IsBusy(float* time) const
{
    if (!m_tasks.empty())
    {
        // The time is optional here, so a caller may pass null just to learn whether the board is
        // busy.
        if (time)
            *time = 0.0f;
        return true;
    }
    return CHierarchyObject::IsBusy(time);
}

void CBaseMinigame::FastForward()
{
    CGameObject::FastForward();
    if (m_tasks.empty())
        return;
    // Finished last first; the list is taken first so that a task's finish
    // cannot change it under the walk.
    std::vector<std::shared_ptr<CForwarder>> tasks;
    // m_tasks is empty from here on, so a task that is added by a finish goes into the new list
    // and is not finished in this pass.
    tasks.swap(m_tasks);
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        (*it)->Finish();
}

void CBaseMinigame::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    // Runs before the tasks, so a finish left over from a load comes at the start of the first
    // frame that allows it.
    RunDueFinish();
    if (!m_tasks.empty())
    {
        // Every task present now is advanced once; those that report
        // themselves finished leave the list, the others keep their order.
        const size_t count = m_tasks.size();
        // Counts the tasks that stay and is also the next slot to fill. With three tasks of which
        // the second finishes, the third moves to slot 1 and kept ends at 2.
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i)
        {
            // Refers to the task and not to its slot in the list, so it stays valid if Advance
            // adds a task and the list has to grow.
            CForwarder& task = *m_tasks[i];
            task.Advance(timeStep);
            if (task.IsFinished())
                continue;
            if (kept != i)
                m_tasks[kept] = std::move(m_tasks[i]);
            ++kept;
        }
        // Only the slots between kept and the old count go. Tasks added during the walk lie behind
        // them, survive, and get their first step in the next frame.
        m_tasks.erase(m_tasks.begin() + static_cast<std::ptrdiff_t>(kept),
                      m_tasks.begin() + static_cast<std::ptrdiff_t>(count));
        RecordFlights();
    }
    // Comes after the tasks, so for a held piece the pointer has the last word on its position.
    if (m_heldObject && m_followPointer)
        if (const std::shared_ptr<IInput> input = Input())
            m_heldObject->SetGlobalPosition(input->GetPointerPosition());
    // Read and cleared before the early return, so the block lasts for one update even when this
    // minigame does not get as far as the keys.
    const bool keysSpent = std::exchange(m_skipKeysSpent, false);
    // Only the minigame the HUD is attached to listens to keys, so one press does not reach
    // several running boards.
    if (IsInEditorHierarchy() || !IsActive() || m_finished || !IsHudOwner() || m_dontTouchHud || keysSpent)
        return;
    // The skip button's picture follows whether this minigame takes a skip now.
    if (const std::shared_ptr<CHUD> hud = GetHud())
        hud->SetSkipHeldBack(SkipHeldBack());
    const std::shared_ptr<IInput> input = Input();
    if (!input)
        return;
    if (input->WasKeyReleased(kRightButton))
        ResetCursor();
    if (!GetHud())
        return;
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    // Ignored while the console is open, where these keys belong to the text being typed.
    if (!(console && console->IsActive()) && (input->WasKeyReleased(kKeyF1) || input->WasKeyReleased(kKeyS)))
        DebugSkip();
    // Asked again because the skip above may have finished the board in this very frame.
    if (!IsActive() || m_finished)
        return;
    // Fills the skip timer but does not skip.
    if (input->WasKeyReleased(kKeyH))
        if (const std::shared_ptr<CHUD> hud = GetHud())
            hud->CompleteSkipTimer();
}

bool CBaseMinigame::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                    std::string& characters)
{
    // Only the help text has a font of its own here, named by the content type's suffix; other
    // properties are left to the base.
    if (property != kHelpText)
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("HelpText_MG" + GetContentSuffix(contentType));
    return true;
}

void CBaseMinigame::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    if (!hud)
        return;
    std::string font;
    // The help text is drawn by the HUD, so its font is asked for there. Without a font name the
    // text is left out and an error logged.
    if (!hud->GetHelpFontName(font))
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for MiniGameHelp from HUD in %s!",
                        GetFullName().c_str());
        return;
    }
    pairs.emplace_back(font, m_helpText);
}

void CBaseMinigame::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    // The two sounds are played by name from code and appear in no field, so they are registered
    // in the editor.
    if (IsInEditorHierarchy())
    {
        RegisterGameSound(kFinishingSound);
        RegisterGameSound(kSkippingSound);
    }
}

bool CBaseMinigame::ApplyCreationDefaults()
{
    CGameObject::ApplyCreationDefaults();
    // A newly created minigame starts with its own input off, set after the base defaults so that
    // they cannot override it.
    SetNoInput(true);
    return true;
}

void RegisterMinigameFrameworkClasses()
{
    CBaseMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
