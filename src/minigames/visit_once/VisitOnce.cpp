/*
 * Runs a token puzzle on a graph of slots: it gathers the slots, places the token, judges the
 * progress and lays path pieces behind the moves. Slots are held in a weak list whose order
 * matters, as the first is the start, the last is the final slot, and the positions are the
 * numbers used by the graph text. In the editor that text is turned into links between the slots;
 * in play a click is checked against those links and passed on to the token. Starting and
 * resetting both clear the visits, close the final slot if asked to, and put the token on the
 * start slot last.
 */
#include "minigames/visit_once/VisitOnce.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/visit_once/VisitOnceInternal.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CVisitOnceMinigame, 0)

namespace
{
// These names serve both to register a field and to find it again when firing its actions or
// reporting a bad speed, so they are kept in one place.
constexpr const char* kVisitFinalActivated = "OnFinalSlotActivated";
constexpr const char* kVisitFinalDeactivated = "OnFinalSlotDeactivated";
constexpr const char* kVisitSpeedField = "Token Speed";
constexpr const char* kVisitSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kVisitTextureFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image "
                                            "(*.kelmimage);;All image formats (*.dds *.jpg *.jpeg *.png)";

// Filled in by RegisterFields and compared in OnPropertyChange, which has to know the three fields
// that call for a rebuild of the links.
CStaticFieldRef s_visitGraphField;
CStaticFieldRef s_visitRootField;
CStaticFieldRef s_visitRefreshField;
} // namespace

bool CVisitOnceMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVisitOnceMinigame;
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Token Start Move Sound", &C::m_startSound)),
                        kFieldFileName),
        kVisitSoundFilter);
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Token End Move Sound", &C::m_endSound)),
                                       kFieldFileName),
                       kVisitSoundFilter);
    SetStaticFieldRef(s_visitGraphField,
                      SetFieldDescription(type->AddField(CreateClassField("", "Graph Connections", &C::m_graphConnections)), ""));
    SetStaticFieldRef(s_visitRootField, type->AddField(CreateClassField("", "Slots Root", &C::m_slotsRoot)));
    type->AddField(CreateClassField("", "Token", &C::m_token));
    type->AddField(CreateClassField("", kVisitSpeedField, &C::m_tokenSpeed));
    SetFieldDescription(type->AddField(CreateClassField("", "Final slot starts inactive", &C::m_finalSlotStartsInactive)),
                        "Final slot will be inactive at game start. It will be activated when all other slots are "
                        "visited. \n 'OnFinalFlotActivated' event will be invoked during activation");
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Slot Texture", &C::m_visitedSlotTexture)),
                        kFieldFileName),
        kVisitTextureFilter);
    SetFieldListProvider(
        ApplyFieldFlags(SetFieldIntOption(
                            type->AddField(CreateClassField("", "Visited Texture Mode", &C::m_visitedTextureMode)), 0),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::BlendMode>);
    type->AddField(CreateClassField("", "Visited Path Template", &C::m_visitedPathTemplate));
    type->AddField(CreateClassField("", "Blocked Path Template", &C::m_blockedPathTemplate));
    SetStaticFieldRef(s_visitRefreshField, type->AddField(CreateClassField("", "Refresh", &C::m_refresh)));
    // The list is shown but not editable, since LayPathPiece and ClearPaths maintain it.
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Paths", &C::m_paths)), kFieldReadOnly);
    for (const char* name : {kVisitFinalActivated, kVisitFinalDeactivated, VisitOnceParts::kTokenPlaced,
                             VisitOnceParts::kTokenMoved, VisitOnceParts::kMovedToVisited,
                             VisitOnceParts::kMovedToInactive})
        AddActionListField(type, name);
    // The action list fields exist only after the loop above, so their descriptions have to be
    // attached here.
    SetFieldDescription(type->FindField(VisitOnceParts::kMovedToVisited, kEventsPrefix),
                        "This event will be invoked when player tries to move token to already visited slot. ");
    SetFieldDescription(
        type->FindField(VisitOnceParts::kMovedToInactive, kEventsPrefix),
        "This event will be invoked when player tries to move token final slot begore it is activated. ");
    return true;
}

CVisitOnceMinigame::CVisitOnceMinigame() = default;
CVisitOnceMinigame::~CVisitOnceMinigame() = default;

std::shared_ptr<CVisitOnceMinigame> CVisitOnceMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CVisitOnceMinigame>(GetSharedSelf());
}

bool CVisitOnceMinigame::InEditor() const
{
    return VisitOnceParts::InEditorHierarchy(*this);
}

// Reports through GraphMoves, with m_speedReported remembering that it was done. The speed is
// returned unchanged, even when it is 0 or less.
float CVisitOnceMinigame::GetTokenSpeed()
{
    GraphMoves::ReportSpeed(*this, kVisitSpeedField, m_tokenSpeed, m_speedReported);
    return m_tokenSpeed;
}

// A root that is empty or no CHierarchyObject leaves the list as it was.
void CVisitOnceMinigame::CollectSlots(const std::shared_ptr<IHierarchyObject>& root,
                                      std::vector<std::weak_ptr<CVisitOnceMGSlot>>& slots)
{
    if (const auto object = std::dynamic_pointer_cast<CHierarchyObject>(root))
        CollectOfClass<CVisitOnceMGSlot>(*object, slots);
}

// Expired entries are closed up, so a position here can differ from one in m_slots: if the second
// of three slots is gone, the third is at index 1 here but still at 2 there. Graph numbers
// therefore go with m_slots. The shared pointers returned also keep the slots alive while a caller
// loops over them.
std::vector<std::shared_ptr<CVisitOnceMGSlot>> CVisitOnceMinigame::GetSlots() const
{
    return GraphMoves::Living(m_slots);
}

std::vector<std::shared_ptr<CPanel>> CVisitOnceMinigame::GetPaths()
{
    std::vector<std::shared_ptr<CPanel>> paths;
    for (reference_ptr<CPanel>& path : m_paths)
        if (std::shared_ptr<CPanel> piece = path.lock())
            paths.push_back(std::move(piece));
    return paths;
}

void CVisitOnceMinigame::GatherSlots()
{
    // Emptied first, because the slots are gathered at load and again at the start of the game.
    m_slots.clear();
    const std::shared_ptr<CWidget> root = m_slotsRoot.lock();
    CollectSlots(root ? std::static_pointer_cast<IHierarchyObject>(root) : GetSharedSelf(), m_slots);
}

void CVisitOnceMinigame::HandSlotsOver()
{
    const std::shared_ptr<CVisitOnceMinigame> self = GetSelf();
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : GetSlots())
    {
        slot->SetVisitedTexture(m_visitedSlotTexture, m_visitedTextureMode);
        slot->SetMinigame(self);
    }
}

void CVisitOnceMinigame::PutTokenOnStart()
{
    const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock();
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    if (!token || slots.empty())
        return;
    // The token is on no slot while it is being moved, and gets the start slot only once it stands
    // there.
    token->SetCurrentSlot(nullptr);
    token->SetGlobalPosition(slots.front()->GetGlobalPosition());
    token->SetCurrentSlot(slots.front());
}

// The slots must be gathered and handed over before anything else, as every later step works on
// the list. The token comes last, when the visits are cleared and the final slot has its starting
// state.
void CVisitOnceMinigame::StartGame()
{
    GatherSlots();
    HandSlotsOver();
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : slots)
        slot->SetVisited(false);
    if (m_finalSlotStartsInactive && !slots.empty())
        slots.back()->SetInactive(true);
    PutTokenOnStart();
}

void CVisitOnceMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (InEditor())
    {
        ParseGraphConnections();
    }
    else
    {
        // A game not yet started gathers its slots in StartGame, and a finished one needs none.
        if (IsActive() && !IsFinished())
        {
            GatherSlots();
            HandSlotsOver();
        }
        // The templates are only patterns to copy from, so they are hidden in play but stay
        // visible in the editor. LayPathPiece makes each copy visible again.
        for (reference_ptr<CPanel>* pattern : {&m_visitedPathTemplate, &m_blockedPathTemplate})
            if (const std::shared_ptr<CPanel> panel = pattern->lock())
                panel->SetVisible(false);
    }
    const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock();
    const std::shared_ptr<CVisitOnceMGSlot> current = token ? token->GetCurrentSlot() : nullptr;
    // Only a board that gathered its slots (one in play, or in the editor)
    // puts its token back on its slot; another keeps the token where it was saved.
    if (current && !GetSlots().empty())
        token->PlaceOn(current);
}

void CVisitOnceMinigame::CheckFinalSlotActivation()
{
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    // The test for an inactive slot lets the event fire once for each closing: after it has
    // opened, later calls return here.
    if (!m_finalSlotStartsInactive || slots.empty() || !slots.back()->IsInactive())
        return;
    // Writing i + 1 < size leaves out the final slot, which cannot be visited while it is closed.
    // With 4 slots, 0 to 2 are checked.
    for (size_t i = 0; i + 1 < slots.size(); ++i)
        if (!slots[i]->IsVisited())
            return;
    // Opened before the event is fired, so its actions already meet an open slot.
    slots.back()->SetInactive(false);
    FireActionsOfProperty(kVisitFinalActivated);
}

void CVisitOnceMinigame::CheckSolved()
{
    if (!IsActive() || IsFinished())
        return;
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : GetSlots())
        if (!slot->IsVisited())
            return;
    FinishGame();
}

// Stretches and turns a copy of the pattern so that it runs from one point to the other. Returns
// empty when there is no hierarchy or the copy is no panel.
std::shared_ptr<CPanel> CVisitOnceMinigame::LayPathPiece(const std::shared_ptr<CPanel>& pattern, const vec2& from,
                                                         const vec2& to)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    const auto piece = std::dynamic_pointer_cast<CPanel>(hierarchy->CloneObject(pattern, GetSharedSelf()));
    if (!piece)
        return nullptr;
    piece->SetVisible(true);
    const float thickness = piece->GetHeight();
    // The pivot sits half a thickness in from the left end and in the middle of the height, so the
    // piece turns about the centre of its own end.
    piece->SetPivot(vec2(thickness / 2.0f, thickness / 2.0f));
    // The rotation is cleared before the way is converted, because the local vector must be
    // measured in the unturned frame; a rotation copied from the pattern would be mixed into the
    // angle.
    piece->SetRotation(0.0f);
    piece->SetGlobalPosition(from);
    vec2 way;
    piece->GlobalToLocalVector(way, to - from);
    // The extra thickness gives half of it beyond each point, so pieces meeting at a slot overlap.
    // Without scaling, a way of (300, 400) has length 500; a height of 20 makes the width 520, and
    // the angle is atan2(400, 300), about 53 degrees.
    piece->SetWidth(thickness + GraphMoves::Length(way));
    piece->SetRotation(std::atan2(way.y, way.x));
    // The piece is remembered by its GUID, so the list does not keep it alive; GetPaths leaves out
    // those that are gone.
    m_paths.emplace_back(piece->GetGUID());
    // Repeated until MoveUp reports that there is nowhere further to go, which puts the piece
    // beneath the board.
    while (piece->MoveUp())
    {
    }
    return piece;
}

// Has to run before the next slot is marked as visited, since visited slots are skipped and the
// walked piece would be missing. If a slot links to A, B and C, C is visited and the token goes to
// A, then A gets the walked piece, B the blocked one and C none.
void CVisitOnceMinigame::AddPathPieces(const std::shared_ptr<CVisitOnceMGSlot>& previous,
                                       const std::shared_ptr<CVisitOnceMGSlot>& next)
{
    const std::shared_ptr<CPanel> walked = m_visitedPathTemplate.lock();
    const std::shared_ptr<CPanel> blocked = m_blockedPathTemplate.lock();
    // Both templates are needed: with one of them unset no piece is laid at all.
    if (!previous || !walked || !blocked || previous == next)
        return;
    for (reference_ptr<CVisitOnceMGSlot>& link : previous->GetLinks())
    {
        const std::shared_ptr<CVisitOnceMGSlot> slot = link.lock();
        if (!slot || slot->IsVisited())
            continue;
        LayPathPiece(slot == next ? walked : blocked, previous->GetGlobalPosition(), slot->GetGlobalPosition());
    }
}

void CVisitOnceMinigame::ClearPaths()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // GetPaths returns a separate list, so destroying pieces does not disturb the one being
    // walked.
    for (const std::shared_ptr<CPanel>& piece : GetPaths())
        if (hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(piece));
    m_paths.clear();
}

// Refuses when there is no token, the token is on no slot, or the clicked slot is not linked to
// its current one. Otherwise the answer is the token's own.
bool CVisitOnceMinigame::OnSlotClicked(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock();
    const std::shared_ptr<CVisitOnceMGSlot> current = token ? token->GetCurrentSlot() : nullptr;
    if (!current || !current->HasLink(slot))
        return false;
    return token->MoveToSlot(slot);
}

void CVisitOnceMinigame::PlayTokenStartMoveSound()
{
    if (!m_startSound.empty())
        PlaySound(m_startSound);
}

void CVisitOnceMinigame::PlayTokenEndMoveSound()
{
    if (!m_endSound.empty())
        PlaySound(m_endSound);
}

void CVisitOnceMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock();
    // A move under way ends where the token stands: no arrival after the finish.
    if (token)
        token->Halt();
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    // Works on the slots directly and skips CheckFinalSlotActivation, so this method does not
    // itself fire the activation event.
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : slots)
    {
        slot->SetVisited(true);
        slot->SetInactive(false);
    }
    // The token is put where the final slot is; the slot it stands on stays.
    if (token && !slots.empty())
        token->SetGlobalPosition(slots.back()->GetGlobalPosition());
    if (!IsFinished())
        FinishGame();
}

// Keeps the slot list of the running game, unlike StartGame, which gathers it anew.
void CVisitOnceMinigame::ResetGame()
{
    // A board whose finish came while the game was saved is solved: the dead
    // end its last arrival meets (every slot visited) resets nothing.
    if (!IsActive() || IsFinished() || IsFinishDue())
        return;
    ClearPaths();
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : slots)
        slot->SetVisited(false);
    // A move under way ends too: it would arrive from a slot the token left.
    if (const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock())
        token->Halt();
    if (m_finalSlotStartsInactive && !slots.empty())
    {
        // Only a final slot that had opened reports its closing, so a reset made before that fires
        // nothing. The event comes before the slot is closed.
        if (!slots.back()->IsInactive())
            FireActionsOfProperty(kVisitFinalDeactivated);
        slots.back()->SetInactive(true);
    }
    PutTokenOnStart();
}

void CVisitOnceMinigame::ClearSlotLinks()
{
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : GetSlots())
        slot->ClearLinks();
}

// Rebuilds all links from the text. The old ones go first, so a connection deleted from the text
// does not survive in the slots.
void CVisitOnceMinigame::ParseGraphConnections()
{
    GatherSlots();
    ClearSlotLinks();
    if (!CheckDescriptionLength(*this, "Graph Connections", m_graphConnections))
    {
        // A text refused for its length leaves the slots without links, and the report of an
        // earlier text is dropped because it no longer applies.
        m_graphReport.clear();
        return;
    }
    // The count is that of m_slots, whose positions are the numbers in the text. The loop indexes
    // the list without a test of its own, so both numbers of a link must lie in 0 .. count - 1.
    const SVisitOnceGraph graph = ParseVisitOnceGraph(m_graphConnections, m_slots.size());
    for (const auto& [hub, node] : graph.links)
    {
        const std::shared_ptr<CVisitOnceMGSlot> a = m_slots[size_t(hub)].lock();
        const std::shared_ptr<CVisitOnceMGSlot> b = m_slots[size_t(node)].lock();
        // Each link is entered on both sides, so the token can go either way: for the pair 0 and
        // 2, slot 0 learns of 2 and slot 2 of 0.
        if (a)
            a->AddLink(b);
        if (b)
            b->AddLink(a);
    }
    m_graphReport = graph.report;
}

void CVisitOnceMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (!InEditor())
        return;
    if (IsStaticFieldRef(s_visitGraphField, field) || IsStaticFieldRef(s_visitRootField, field) ||
        IsStaticFieldRef(s_visitRefreshField, field))
    {
        ParseGraphConnections();
        // "Refresh" works as a button: it is cleared after the rebuild so that it can be ticked
        // again.
        m_refresh = false;
    }
}

void CVisitOnceMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    if (!InEditor())
        return;
    const std::shared_ptr<IGfxRenderer> renderer = VisitOnceParts::Renderer();
    if (!renderer)
        return;
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    // Draws the report stored by the last ParseGraphConnections, so the text is not parsed again
    // here.
    for (const std::string& line : VisitOnceParts::TextLines(m_graphReport))
        renderer->AddDebugTextDefault(line, red);
    // Each slot shows its place in the list the links were built on: a slot
    // deleted since leaves its number unused until the next rebuild.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (const std::shared_ptr<CVisitOnceMGSlot> slot = m_slots[i].lock())
            renderer->AddDebugTextCentered(slot->GetGlobalPosition() - vec2(5.0f, 10.0f), std::to_string(i), red);
}

void CVisitOnceMinigame::Destroy()
{
    m_slots.clear();
    CBaseMinigame::Destroy();
}

void RegisterVisitOnceClasses()
{
    CVisitOnceMGSlot::GetStaticTypeInfo();
    CVisitOnceMGToken::GetStaticTypeInfo();
    CVisitOnceMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
