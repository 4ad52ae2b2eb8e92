/*
 * Runs a puzzle in which the player draws a symbol by passing the pointer over its numbered pieces
 * in rising order. The pointer's path comes from drags on the minigame or, when a ladle is set,
 * from the grab or drag that carries the ladle. Both routes turn the object under the pointer into
 * focus triggers, connected to the minigame's handlers for the active symbol. The handlers light
 * pieces, reset the attempt or mark the symbol complete, and the frame update then times the fades
 * and picks the next symbol. The symbol lists are built on load and must exist before a symbol is
 * chosen.
 */
#include "minigames/grog/Grog.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGrogFocusObject, 0)
TARVO_IMPLEMENT_CLASS(CGrogMinigame, 0)
TARVO_IMPLEMENT_CLASS(CGrogLadleObject, 0)

namespace
{
// The first two names are used twice, to register the handler functions and to connect the focus
// triggers to them in SetActiveSymbol. Both uses must keep the same string, because the connection
// is made by name.
constexpr const char* kGrogOnPieceEnter = "OnPieceEnter";
constexpr const char* kGrogOnMaskLeave = "OnMaskLeave";
constexpr const char* kGrogOnSymbolComplete = "OnSymbolComplete";
constexpr const char* kGrogOnFirstSymbolSet = "OnFirstSymbolSet";
constexpr const char* kLadleOnTaken = "OnLadleTaken";
constexpr const char* kLadleOnPutDown = "OnLadlePutDown";
constexpr const char* kLadleOnGrabStart = "OnGrabStart";
constexpr const char* kLadleOnGrabEnd = "OnGrabEnd";
constexpr const char* kLadleOnDragStart = "OnDragStart";
constexpr const char* kLadleOnDragEnd = "OnDragEnd";
constexpr const char* kLadleDefaultCursor = "Default";
// The cursor layer of the ladle's hover cursor.
constexpr int kLadleHoverLayer = 3;
// The fast-forward reason of the automatic play-through's steps.
constexpr int kGrogPlayThroughReason = 8;

// Null when there is no CKelm instance, so callers test the result before they use it. GrogInput
// follows the same rule.
std::shared_ptr<ICursor> GrogCursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}

std::shared_ptr<IInput> GrogInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetInput() : nullptr;
}

// The pointer-over rule the minigame and the ladle share: a focus object
// other than the remembered one is entered, then the old one left; anything
// else leaves the old one. False when the object is no focus object.
bool MoveGrogPointerOver(std::shared_ptr<CGrogFocusObject>& pointerOver,
                         const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CGrogFocusObject> focus = std::dynamic_pointer_cast<CGrogFocusObject>(object);
    // The second half of the test matters when the pointer goes from empty space to empty space.
    // Both pointers are null and compare equal then, and without it the function would return true
    // and the callers would not reset the attempt.
    if (focus == pointerOver && focus)
        return true;
    if (focus)
        focus->FocusEnter();
    // The new object is stored before the old one's leave trigger is fired, so code run by that
    // trigger already finds the new object in pointerOver. A null focus clears the memory in the
    // same step.
    if (const std::shared_ptr<CGrogFocusObject> previous = std::exchange(pointerOver, focus))
        previous->FocusLeave();
    return focus != nullptr;
}

// The widget that holds a focus object (its symbol's container).
std::shared_ptr<CWidget> GrogContainerOf(const CGrogFocusObject& object)
{
    return std::dynamic_pointer_cast<CWidget>(object.GetParentObject());
}
// The focus object's kinds by value.
std::shared_ptr<CDropDownList> ListGrogFocusTypes()
{
    return ListNamesInOrder({"MASK", "SYMBOL_PIECE"});
}
} // namespace

// ---- CGrogFocusObject

bool CGrogFocusObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGrogFocusObject;
    type->AddField(CreateClassField("", "Order number", &C::m_orderNumber));
    ApplyFieldFlags(type->AddField(CreateClassField("", "active", &C::m_active)), kFieldReadOnly);
    SetFieldListProvider(
        SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Type", &C::m_type)), kFieldEnumerated),
                          0),
        &ListGrogFocusTypes);
    type->AddTrigger(CreateTriggerDef<void()>(kOnFocusEnter));
    type->AddTrigger(CreateTriggerDef<void()>(kOnFocusLeave));
    return true;
}

CGrogFocusObject::CGrogFocusObject() = default;
CGrogFocusObject::~CGrogFocusObject() = default;

void CGrogFocusObject::FocusEnter()
{
    FireTrigger(kOnFocusEnter);
}

void CGrogFocusObject::FocusLeave()
{
    FireTrigger(kOnFocusLeave);
}

// Fires a trigger on a change of state alone, and stores the new state after the trigger.
// MoveGrogPointerOver calls FocusEnter and FocusLeave directly, so pointer movement does not pass
// through here and leaves m_focused as it was.
void CGrogFocusObject::SetFocused(bool focused)
{
    if (focused == m_focused)
        return;
    if (focused)
        FocusEnter();
    else
        FocusLeave();
    m_focused = focused;
}

// A dark piece is made fully transparent, not hidden: both states set the object visible and
// differ in alpha alone. The m_active flag, not the alpha, is what OnPieceEnter tests, so a fade
// does not change whether a piece counts as lit.
void CGrogFocusObject::SetPieceActive(bool active)
{
    SetVisible(true);
    SetAlpha(active ? 1.0f : 0.0f);
    m_active = active;
}

// Gives the minigame that should receive this object's drags, or null when there is none or when
// it has a ladle. On null the drag methods below fall back to plain CPanel behaviour. They ask
// again at each event, so the answer follows the ladle setting.
std::shared_ptr<CGrogMinigame> CGrogFocusObject::PointerTracer() const
{
    const std::shared_ptr<CGrogMinigame> owner = FindOwningMinigame<CGrogMinigame>(*this, m_owner);
    return owner && !owner->GetLadle() ? owner : nullptr;
}

void CGrogFocusObject::GetExpectedGestures(std::set<int>& kinds)
{
    CPanel::GetExpectedGestures(kinds);
    if (PointerTracer())
        kinds.insert(EGestureType::Drag);
}

void CGrogFocusObject::DragStart(SDragGestureEventInfo* info)
{
    const std::shared_ptr<CGrogMinigame> tracer = PointerTracer();
    if (!tracer)
        return CPanel::DragStart(info);
    // The drag belongs to the minigame: the object keeps its place and layer,
    // and stays one the pointer can be over (a carried widget is not).
    if (info)
        info->drawPriority = GetDrawPriority();
    if (const std::shared_ptr<IInput> input = GrogInput())
        if (IActiveWidgetsFilter* const filter = input->GetActiveWidgetsFilter())
            filter->RemoveActiveWidget(GetSharedSelf());
    tracer->DragStart(info);
}

void CGrogFocusObject::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CGrogMinigame> tracer = PointerTracer())
        return tracer->DragUpdate(info);
    CPanel::DragUpdate(info);
}

void CGrogFocusObject::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CGrogMinigame> tracer = PointerTracer())
        return tracer->DragEnd(info);
    CPanel::DragEnd(info);
}

void CGrogFocusObject::DragCancel(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CGrogMinigame> tracer = PointerTracer())
        return tracer->DragCancel(info);
    CPanel::DragCancel(info);
}

// ---- CGrogMinigame

bool CGrogMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGrogMinigame;
    type->AddField(CreateClassField("", "Symbols parent", &C::m_symbolsParent));
    type->AddField(CreateClassField("", "Symbols to generate", &C::m_symbolsToGenerate));
    ApplyFieldFlags(type->AddField(CreateClassField("", "active_symbol", &C::m_activeSymbol)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "completed", &C::m_completed)), kFieldReadOnly);
    SetFieldDescription(type->AddField(CreateClassField("", "Ladle", &C::m_ladle)),
                        "Select a GrogLadleObject, which will be used as a pointer to repeat the shape. If no "
                        "object is selected, the minigame will use the cursor/finger on touch devices.");
    type->AddField(CreateClassField("", "Fade time", &C::m_fadeTime));
    ApplyFieldFlags(type->AddField(CreateClassField("", "state", &C::m_state)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Switch delay", &C::m_switchDelay));
    type->AddField(CreateClassField("", "Highlight scenario", &C::m_highlightScenario));
    type->AddFunction(CreateFunctionDef(kGrogOnPieceEnter, &C::OnPieceEnter, 0));
    type->AddFunction(CreateFunctionDef(kGrogOnMaskLeave, &C::OnMaskLeave, 0));
    AddActionListField(type, kGrogOnSymbolComplete);
    AddActionListField(type, kGrogOnFirstSymbolSet);
    return true;
}

CGrogMinigame::CGrogMinigame() = default;
CGrogMinigame::~CGrogMinigame() = default;

// The m_pointerOver reference is a shared one and would keep the last touched object alive after
// the minigame is destroyed. The symbol lists hold weak references and own nothing.
void CGrogMinigame::Destroy()
{
    m_symbols.clear();
    m_pointerOver.reset();
    CBaseMinigame::Destroy();
}

void CGrogMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    BuildSymbols();
}

// Makes one symbol from each child of the symbols parent, holding the focus objects found in that
// child. A child without focus objects still gets an empty list, so it takes up an index that
// ChooseNextSymbol can pick. Without a parent the list stays empty.
void CGrogMinigame::BuildSymbols()
{
    // Rebuilt, not appended to: an object loaded again keeps one list.
    m_symbols.clear();
    const std::shared_ptr<IHierarchyObject> parent = m_symbolsParent.lock();
    if (!parent)
        return;
    for (int i = 0; i < parent->GetChildCount(); ++i)
    {
        const auto child = std::dynamic_pointer_cast<CHierarchyObject>(parent->GetChild(i));
        if (!child)
            continue;
        std::vector<std::shared_ptr<CGrogFocusObject>> found;
        CollectOfClass<CGrogFocusObject>(*child, found);
        // Sorted by order number, masks and pieces together, so that numbers 2, 0, 1 become 0, 1,
        // 2. OnPieceEnter relies on this when it takes the last entry as the symbol's highest
        // number. Equal numbers keep the order in which they were found.
        std::stable_sort(found.begin(), found.end(),
                         [](const std::shared_ptr<CGrogFocusObject>& a, const std::shared_ptr<CGrogFocusObject>& b)
                         { return a->GetOrderNumber() < b->GetOrderNumber(); });
        m_symbols.emplace_back(found.begin(), found.end());
    }
}

// Accepts any index: -1 or one past the end gives an empty list, which lets callers loop without a
// check of their own. Objects that no longer exist are skipped, and the returned references keep
// the others alive while the caller works on them.
std::vector<std::shared_ptr<CGrogFocusObject>> CGrogMinigame::SymbolObjects(int index) const
{
    std::vector<std::shared_ptr<CGrogFocusObject>> objects;
    if (index < 0 || index >= int(m_symbols.size()))
        return objects;
    for (const std::weak_ptr<CGrogFocusObject>& entry : m_symbols[size_t(index)])
        if (std::shared_ptr<CGrogFocusObject> object = entry.lock())
            objects.push_back(std::move(object));
    return objects;
}

// Switches the active symbol. The old symbol's triggers are dropped and its container hidden
// before the new one is connected and shown, so a symbol out of play does not reach the handlers.
// Choosing the same index again runs the same steps and ends with the symbol connected and shown.
void CGrogMinigame::SetActiveSymbol(int index)
{
    // An index past the end is ignored and the current symbol stays, while a negative one goes on
    // and means no symbol. The size is cast to int because an unsigned comparison would turn -1
    // into a huge number and reject it here.
    if (index >= int(m_symbols.size()))
        return;
    const std::vector<std::shared_ptr<CGrogFocusObject>> previous = SymbolObjects(m_activeSymbol);
    for (const std::shared_ptr<CGrogFocusObject>& object : previous)
    {
        object->RemoveTrigger(CGrogFocusObject::kOnFocusLeave);
        object->RemoveTrigger(CGrogFocusObject::kOnFocusEnter);
    }
    if (!previous.empty())
        if (const std::shared_ptr<CWidget> container = GrogContainerOf(*previous.front()))
            container->SetVisible(false);
    m_activeSymbol = index < 0 ? -1 : index;
    const std::vector<std::shared_ptr<CGrogFocusObject>> next = SymbolObjects(m_activeSymbol);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CGrogFocusObject>& object : next)
    {
        // Masks report when the pointer leaves them and all other kinds report when it enters
        // them. These two triggers are the link from pointer movement to the state of the attempt.
        if (object->GetFocusType() == GrogFocusMask)
            object->ConnectUniqueTriggerTo(CGrogFocusObject::kOnFocusLeave, self, kGrogOnMaskLeave);
        else
            object->ConnectUniqueTriggerTo(CGrogFocusObject::kOnFocusEnter, self, kGrogOnPieceEnter);
    }
    // The first object's container is shown; each object's container is
    // set to alpha 0 (its own picture, if any, stays out of sight: it tints
    // the pieces only when it forces its colour on them). The masks fade in
    // on their own when a symbol follows another.
    if (!next.empty())
        if (const std::shared_ptr<CWidget> shown = GrogContainerOf(*next.front()))
            shown->SetVisible(true);
    for (const std::shared_ptr<CGrogFocusObject>& object : next)
        if (const std::shared_ptr<CWidget> container = GrogContainerOf(*object))
            container->SetAlpha(0.0f);
}

// Picks a random symbol other than the active one. With no symbols the index stays -1, and a
// single symbol is simply played again; that case is kept out of the loop, which could not end if
// the one index were already active.
void CGrogMinigame::ChooseNextSymbol()
{
    int index = -1;
    const int count = int(m_symbols.size());
    if (count == 1)
        index = 0;
    else if (count > 1)
        do
        {
            // The value lies from 0 to 0.9999, so the product stays below the count. With three
            // symbols, a remainder of 7345 gives 0.7345 * 3 = 2.2035 and index 2, and the largest,
            // 9999, gives 2.9997 and also index 2.
            const float r = float(double(NextRandom() % 10000u) / 10000.0);
            index = int(double(r) * double(count));
        } while (index == m_activeSymbol);
    SetActiveSymbol(index);
    OnMaskLeave();
}

// Compares the number alone and not the focus type, and returns the first match in sorted order.
// Null means that the active symbol has no such number, which callers use as the sign that there
// is no next piece.
std::shared_ptr<CGrogFocusObject> CGrogMinigame::FindPieceByOrder(int order) const
{
    for (const std::shared_ptr<CGrogFocusObject>& object : SymbolObjects(m_activeSymbol))
        if (object->GetOrderNumber() == order)
            return object;
    return nullptr;
}

// Moves the highlight to the given piece by stopping the scenario, pointing all its tracks at the
// piece and playing it again. A null piece just stops it, as happens after the last piece, whose
// successor does not exist.
void CGrogMinigame::SetHighlightTarget(const std::shared_ptr<CGrogFocusObject>& piece)
{
    const std::shared_ptr<CScenario> scenario = m_highlightScenario.lock();
    if (!scenario)
        return;
    if (scenario->IsPlaying())
        scenario->Stop();
    if (!piece)
        return;
    for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = scenario->GetTrack(i))
            track->SetTargetObject(piece);
    scenario->Play();
}

// The one place where the phase timer is set to zero. Update compares it with running totals
// through all later phases, so it must not be reset between them.
void CGrogMinigame::MarkSymbolComplete()
{
    m_state = int(EGrogState::SymbolCompleted);
    m_phaseTimer = 0.0f;
}

// Resets the attempt: all pieces go dark and the highlight returns to piece 0. It does nothing
// once the symbol is complete or fading out, so a pointer that wanders off or a drag that ends
// then does not undo the finished symbol.
void CGrogMinigame::OnMaskLeave()
{
    const EGrogState state = GetState();
    if (m_activeSymbol < 0 || state == EGrogState::SymbolCompleted || state == EGrogState::FadingOut)
        return;
    for (const std::shared_ptr<CGrogFocusObject>& object : SymbolObjects(m_activeSymbol))
        if (object->GetFocusType() == GrogFocusSymbolPiece)
            object->SetPieceActive(false);
    SetHighlightTarget(FindPieceByOrder(0));
}

// Advances the attempt when a piece is entered in order. With pieces 0 to 3, the path 0, 1, 2, 3
// completes the symbol, while 0, 1, 3 finds piece 2 dark and resets everything. Going back from 2
// to 1 resets too, because piece 1 is already lit.
void CGrogMinigame::OnPieceEnter(const SEventCallInfo& info)
{
    if (m_activeSymbol < 0 || GetState() != EGrogState::Tracing)
        return;
    const std::shared_ptr<CGrogFocusObject> piece = std::dynamic_pointer_cast<CGrogFocusObject>(info.sender);
    if (!piece)
        return;
    const int order = piece->GetOrderNumber();
    // Piece 0 has no predecessor and starts an attempt from any position. If it is already lit,
    // the other pieces are cleared first, so the trace begins again with piece 0 alone. The
    // first-symbol actions fire at each such start, not once per symbol.
    if (order == 0)
    {
        if (piece->IsPieceActive())
            OnMaskLeave();
        piece->SetPieceActive(true);
        FireActionsOfProperty(kGrogOnFirstSymbolSet);
        SetHighlightTarget(FindPieceByOrder(1));
        return;
    }
    // A predecessor number without a piece counts as a dark predecessor.
    const std::shared_ptr<CGrogFocusObject> predecessor = FindPieceByOrder(order - 1);
    if (!predecessor || !predecessor->IsPieceActive() || piece->IsPieceActive())
    {
        OnMaskLeave();
        return;
    }
    piece->SetPieceActive(true);
    SetHighlightTarget(FindPieceByOrder(order + 1));
    const std::vector<std::shared_ptr<CGrogFocusObject>> objects = SymbolObjects(m_activeSymbol);
    // The list is sorted, so its last entry carries the highest number. As each piece above 0
    // needs a lit predecessor, reaching that number means that all the lower ones were lit in
    // turn, which requires numbers without gaps.
    if (!objects.empty() && order == objects.back()->GetOrderNumber())
        MarkSymbolComplete();
}

void CGrogMinigame::TrackPointerOver(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!MoveGrogPointerOver(m_pointerOver, object))
        OnMaskLeave();
}

// Fading out covers all objects of the symbol, but fading in covers the masks alone, since the
// pieces must stay dark until the pointer enters them. Alpha is set to 0 first so that the fade in
// starts from nothing.
void CGrogMinigame::FadeActiveSymbol(bool fadeIn)
{
    for (const std::shared_ptr<CGrogFocusObject>& object : SymbolObjects(m_activeSymbol))
    {
        if (!fadeIn)
        {
            object->FadeOut(m_fadeTime);
        }
        else if (object->GetFocusType() == GrogFocusMask)
        {
            object->SetAlpha(0.0f);
            object->FadeIn(m_fadeTime);
        }
    }
}

// Steps a completed symbol through its phases by one running timer. With a switch delay of 1 and a
// fade time of 0.5, the symbol starts to fade out once the timer passes 1, the next one is chosen
// past 1.5, and tracing is open again past 2. One frame moves at most one phase on.
void CGrogMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const EGrogState state = GetState();
    if (state == EGrogState::Tracing)
        return;
    m_phaseTimer += timeStep;
    switch (state)
    {
    case EGrogState::SymbolCompleted:
        if (m_phaseTimer > m_switchDelay)
        {
            m_state = int(EGrogState::FadingOut);
            FadeActiveSymbol(false);
        }
        break;
    case EGrogState::FadingOut:
        if (m_phaseTimer > m_fadeTime + m_switchDelay)
        {
            // Held at the largest int, whose increment overflowed.
            m_completed = AddWithinInt(m_completed, 1);
            // Set before ChooseNextSymbol, which ends in OnMaskLeave. That method returns early
            // while the state is FadingOut, so with the old state the new symbol's pieces would
            // not be cleared and the highlight would not move to its piece 0.
            m_state = int(EGrogState::FadingIn);
            // With three symbols to generate, the first and second completions lead on to another
            // symbol and the third finishes the game. The symbol-complete actions come after this
            // test, so they are not fired for the last symbol.
            if (m_completed >= GetSymbolsToGenerate())
            {
                FinishGame();
                break;
            }
            FireActionsOfProperty(kGrogOnSymbolComplete);
            ChooseNextSymbol();
            FadeActiveSymbol(true);
        }
        break;
    case EGrogState::FadingIn:
        if (m_phaseTimer > 2.0f * m_fadeTime + m_switchDelay)
            m_state = int(EGrogState::Tracing);
        break;
    default:
        break;
    }
}

void CGrogMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    if (m_symbolsToGenerate < 1)
        TARVO_LOG_ERROR(0, "%s: \"Symbols to generate\" is %d; one symbol is played instead", GetFullName().c_str(),
                        m_symbolsToGenerate);
    ChooseNextSymbol();
    OnMaskLeave();
}

// Does nothing when the game is not active, so a repeated call is harmless.
void CGrogMinigame::FinishGame()
{
    if (!IsActive())
        return;
    // Comes before the ladle is put down, because PutDown calls OnMaskLeave. With no active symbol
    // that call returns at once; otherwise it would darken the pieces and start the highlight on
    // piece 0 just as the game ends.
    SetActiveSymbol(-1);
    if (const std::shared_ptr<CGrogLadleObject> ladle = GetLadle())
        ladle->PutDown();
    CBaseMinigame::FinishGame();
}

void CGrogMinigame::OnOpenDialog()
{
    if (const std::shared_ptr<CGrogLadleObject> ladle = GetLadle())
        ladle->PutAside();
    CBaseMinigame::OnOpenDialog();
}

void CGrogMinigame::FastForward()
{
    // The automatic play-through finishes the puzzle without a solved game
    // for the achievements; any other fast forward (a save, a leave) only
    // settles what moves.
    if (!IsPlayThroughFastForward())
    {
        CBaseMinigame::FastForward();
        return;
    }
    // The flag is lowered for the length of FinishGame and then put back to its earlier value, not
    // simply to true, so a game whose start was not reported stays that way.
    const bool reported = IsStartReported();
    SetStartReported(false);
    FinishGame();
    SetStartReported(reported);
    CBaseMinigame::FastForward();
}

// The reason is tested as a bit, so a reason of 8 or 12 matches and 4 does not. When the
// play-through case applies, the method returns true without writing to time, so callers cannot
// count on a value there.
bool CGrogMinigame::IsBusy(float* time) const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding() &&
        (hierarchy->GetFastForwardReason() & kGrogPlayThroughReason) != 0 && IsMinigameActive())
        return true;
    return CBaseMinigame::IsBusy(time);
}

void CGrogMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    if (!GetLadle())
        kinds.insert(EGestureType::Drag);
}

// The start is traced too: a drag's first update comes only once the pointer
// has moved past the drag threshold, so a press on piece 0 followed by a
// quick move would otherwise never enter it.
void CGrogMinigame::DragStart(SDragGestureEventInfo* info)
{
    DragUpdate(info);
}

void CGrogMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || GetLadle() || !IsMinigameActive())
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // A missing hierarchy gives a null object, which is treated like empty space: the pointer is
    // off the path and the attempt is reset.
    TrackPointerOver(hierarchy ? hierarchy->PickObjectAtPoint(info->position, false) : nullptr);
}

void CGrogMinigame::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (!GetLadle())
        OnMaskLeave();
}

void CGrogMinigame::DragCancel(SDragGestureEventInfo* /*info*/)
{
    if (!GetLadle())
        OnMaskLeave();
}

// ---- CGrogLadleObject

bool CGrogLadleObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGrogLadleObject;
    type->AddField(CreateClassField("", "Cursor texture", &C::m_cursorTexture));
    type->AddField(CreateClassField("", "Cursor hotspot", &C::m_cursorHotspot));
    type->AddField(CreateClassField("", "Flight animation time", &C::m_flightTime));
    SetFieldDescription(type->AddField(CreateClassField("", "Cancel when out of bounds", &C::m_cancelWhenOutOfBounds)),
                        "When selected, the pattern will reset if the pointer moves out of the designated path.");
    SetFieldDescription(type->AddField(CreateClassField("", "Use drag", &C::m_useDrag)),
                        "When selected, the ladle will be controlled by the drag gesture instead of grab.");
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor", &C::m_cursor)));
    SetFieldDescription(type->AddField(CreateClassField("", "Override OnClick behavior", &C::m_overrideClick)),
                        "When selected, the ladle will not respond to click or tap.");
    for (const char* event :
         {kLadleOnTaken, kLadleOnPutDown, kLadleOnGrabStart, kLadleOnGrabEnd, kLadleOnDragStart, kLadleOnDragEnd})
        AddActionListField(type, event);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Taken", &C::m_taken)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again", &C::m_takeUpAgain)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("PutDown", &C::PutDown, 0));
    type->AddFunction(CreateFunctionDef("TakeUp", &C::TakeUp, 0));
    return true;
}

CGrogLadleObject::CGrogLadleObject() = default;
CGrogLadleObject::~CGrogLadleObject() = default;

// Takes the minigame from the direct parent and remembers it weakly, so the ladle does not keep
// its owner alive. If the parent is no CGrogMinigame the result is null, and the parent is looked
// at again on the next call.
std::shared_ptr<CGrogMinigame> CGrogLadleObject::GetMinigame() const
{
    if (std::shared_ptr<CGrogMinigame> owner = m_owner.lock())
        return owner;
    std::shared_ptr<CGrogMinigame> owner = std::dynamic_pointer_cast<CGrogMinigame>(GetParentObject());
    m_owner = owner;
    return owner;
}

// Enables at most one of grab and drag, with m_useDrag choosing which. An untaken ladle gets
// neither, except when clicks are overridden: clicks do not take the ladle then, so it must be
// movable without being taken.
void CGrogLadleObject::ApplyGestures(bool taken)
{
    const bool gestures = taken || m_overrideClick;
    SetGrabEnabled(gestures && !m_useDrag);
    SetDragEnabled(gestures && m_useDrag);
}

void CGrogLadleObject::ChangeGestures(bool taken)
{
    ApplyGestures(taken);
    // The pointer's widget keeps the gestures it was entered with: it is
    // made anew (at the end of the input frame), so that the ladle under the
    // pointer can be dragged at once after the click that took it.
    if (const std::shared_ptr<IInput> input = GrogInput())
        if (const std::shared_ptr<IWidgetsInputManager> widgets = input->GetWidgetsInputManager())
            widgets->RequestReset();
}

void CGrogLadleObject::OnLoad()
{
    CMinigameObject::OnLoad();
    // Saved taken (no dialog put it aside): in hand again once the game goes on.
    if (m_taken)
        m_takeUpAgain = true;
    // The flag has to be false here, because TakeUpAgain gives up when the ladle counts as taken
    // and would then not set up the cursor and the gestures.
    m_taken = false;
    ApplyGestures(false);
}

void CGrogLadleObject::ShowTaken()
{
    ShowInHand(true);
    SetChangeCursorOnGrab(true);
    ChangeGestures(true);
}

// Works as a switch: called while the ladle is in hand, it puts the ladle down instead. That is
// how a second click on the ladle returns it.
void CGrogLadleObject::TakeUp()
{
    if (m_taken)
        return PutDown();
    m_takeUpAgain = false;
    m_taken = true;
    ShowTaken();
    FireActionsOfProperty(kLadleOnTaken);
}

// The quiet form of PutDown, used when a dialog opens. It neither resets the attempt nor fires the
// put-down actions, and it sets m_takeUpAgain so that Update can bring the ladle back. A ladle in
// the middle of a grab is left alone.
void CGrogLadleObject::PutAside()
{
    if (!m_taken || m_grabInProgress)
        return;
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->RemoveLayer(kMinigameCursorLayer);
    m_taken = false;
    m_takeUpAgain = true;
    if (const std::shared_ptr<CGrogMinigame> owner = GetMinigame())
        owner->SetCursor(std::string());
    ChangeGestures(false);
}

void CGrogLadleObject::TakeUpAgain()
{
    if (!m_takeUpAgain)
        return;
    // Cleared before the checks, so a return that is refused, for example because the game is no
    // longer active, is dropped and not tried again in later frames. Unlike TakeUp, a successful
    // return fires no taken actions.
    m_takeUpAgain = false;
    const std::shared_ptr<CGrogMinigame> owner = GetMinigame();
    if (m_taken || !owner || !owner->IsActive())
        return;
    m_taken = true;
    ShowTaken();
}

void CGrogLadleObject::PutDown()
{
    // Cleared ahead of the early return on purpose: a ladle that was put aside is not in hand, yet
    // a call to PutDown, such as the one from FinishGame, must still cancel its pending return.
    m_takeUpAgain = false;
    if (!m_taken || m_grabInProgress)
        return;
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->RemoveLayer(kMinigameCursorLayer);
    m_taken = false;
    const std::shared_ptr<CGrogMinigame> owner = GetMinigame();
    if (owner)
        owner->SetCursor(std::string());
    ChangeGestures(false);
    if (owner)
        owner->OnMaskLeave();
    // Fired last, when the flag, cursor and gestures are already changed, so an action that calls
    // TakeUp finds the ladle down and can take it again.
    FireActionsOfProperty(kLadleOnPutDown);
}

void CGrogLadleObject::ShowInHand(bool shown)
{
    if (shown)
        if (const std::shared_ptr<CGrogMinigame> owner = GetMinigame())
            owner->SetCursorWithHotSpot(m_cursorTexture, m_cursorHotspot);
    // Without a picture of its own the pointer stays as it is while the
    // ladle waits, and hides only while the ladle follows it.
    if (shown && m_cursorTexture.empty())
        return;
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->SetLayerVisible(kMinigameCursorLayer, shown);
}

// The parameter lets callers pass the out-of-bounds setting straight in. LeaveLocation passes true
// and so resets the attempt whatever the setting says.
void CGrogLadleObject::CancelAttempt(bool cancel)
{
    if (!cancel)
        return;
    if (const std::shared_ptr<CGrogMinigame> owner = GetMinigame())
        return owner->OnMaskLeave();
    TARVO_LOG_ERROR(0, "CGrogLadleObject::CancelAttempt() - Can't find a reference to Minigame Object!");
}

void CGrogLadleObject::TrackPointerOver(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!MoveGrogPointerOver(m_pointerOver, object))
        CancelAttempt(m_cancelWhenOutOfBounds);
}

void CGrogLadleObject::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    // Not in the zero-length frames of a fast forward: only while the game
    // runs on.
    if (m_takeUpAgain && timeStep > 0.0f)
        if (const std::shared_ptr<CGrogMinigame> owner = GetMinigame(); owner && owner->IsGameGoingOn())
            TakeUpAgain();
    // With clicks overridden, neither the right button here nor a click below changes whether the
    // ladle is taken. That is left to the registered TakeUp and PutDown functions and to the
    // minigame.
    if (m_overrideClick || !m_taken)
        return;
    if (const std::shared_ptr<IInput> input = GrogInput(); input && input->WasKeyReleased(CBaseMinigame::kRightButton))
        PutDown();
}

void CGrogLadleObject::Click(int kind, const vec2& position)
{
    CMinigameObject::Click(kind, position);
    if (m_overrideClick || (kind != ClickLeft && kind != ClickTouch))
        return;
    const std::shared_ptr<CGrogMinigame> owner = GetMinigame();
    if (owner && owner->IsActive())
        TakeUp();
}

// Flies from where the ladle is now to the position stored by GrabStart or DragStart, so one of
// them must have run before a carry ends.
void CGrogLadleObject::FlyHome()
{
    StartFlight(GetPosition(), m_homePosition, m_flightTime, false, 0);
}

void CGrogLadleObject::GrabStart(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabStart(info);
    // From here until EndCarry, PutDown and PutAside leave a taken ladle in hand, so a right
    // button release or a dialog does not take it away in mid-grab.
    m_grabInProgress = true;
    m_homePosition = GetPosition();
    FireActionsOfProperty(kLadleOnGrabStart);
}

void CGrogLadleObject::GrabUpdate(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabUpdate(info);
    if (info)
        TrackPointerOver(info->overTarget);
}

// Shared by the normal end and the cancel of both gestures, so a cancelled carry fires the same
// event as a finished one. With the out-of-bounds setting off, the lit pieces stay lit and the
// next carry can go on from them.
void CGrogLadleObject::EndCarry(const char* event)
{
    FlyHome();
    // Must be cleared before the actions at the end are fired, since an action that calls PutDown
    // would otherwise have no effect.
    m_grabInProgress = false;
    if (m_taken)
        ShowInHand(true);
    CancelAttempt(m_cancelWhenOutOfBounds);
    FireActionsOfProperty(event);
}

void CGrogLadleObject::GrabEnd(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabEnd(info);
    EndCarry(kLadleOnGrabEnd);
}

void CGrogLadleObject::GrabCancel(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabCancel(info);
    EndCarry(kLadleOnGrabEnd);
}

void CGrogLadleObject::DragStart(SDragGestureEventInfo* info)
{
    CMinigameObject::DragStart(info);
    m_homePosition = GetPosition();
    // A ladle with overridden clicks can be dragged without being taken, and the cursor layer is
    // then left as it is. EndCarry uses the same test when it shows the layer again.
    if (m_taken)
        ShowInHand(false);
    FireActionsOfProperty(kLadleOnDragStart);
}

void CGrogLadleObject::DragUpdate(SDragGestureEventInfo* info)
{
    CMinigameObject::DragUpdate(info);
    if (info)
        TrackPointerOver(info->overTarget);
}

void CGrogLadleObject::DragEnd(SDragGestureEventInfo* info)
{
    CMinigameObject::DragEnd(info);
    EndCarry(kLadleOnDragEnd);
}

void CGrogLadleObject::DragCancel(SDragGestureEventInfo* info)
{
    CMinigameObject::DragCancel(info);
    EndCarry(kLadleOnDragEnd);
}

void CGrogLadleObject::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CMinigameObject::MouseEnter(previous, position);
    // The name "Default" means that the ladle has no hover cursor of its own. MouseLeave makes the
    // same test, so the hover layer is left untouched on both sides.
    if (m_cursor == kLadleDefaultCursor)
        return;
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->SetLayerCursor(kLadleHoverLayer, m_cursor);
}

void CGrogLadleObject::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CMinigameObject::MouseLeave(next, position);
    if (m_cursor == kLadleDefaultCursor)
        return;
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->SetLayerCursor(kLadleHoverLayer, std::string());
}

// Takes the cursor layer away and resets the attempt before the base class handles the leave.
// Unlike PutDown, it keeps m_taken and fires no put-down actions.
void CGrogLadleObject::LeaveLocation()
{
    if (const std::shared_ptr<ICursor> cursor = GrogCursor())
        cursor->RemoveLayer(kMinigameCursorLayer);
    CancelAttempt(true);
    CMinigameObject::LeaveLocation();
}

// Asks for the type info of the three classes and ignores the results, so the calls are made for
// their effect alone.
void RegisterGrogClasses()
{
    CGrogMinigame::GetStaticTypeInfo();
    CGrogFocusObject::GetStaticTypeInfo();
    CGrogLadleObject::GetStaticTypeInfo();
}
} // namespace Tarvo
