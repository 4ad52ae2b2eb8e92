#include "minigames/visit_once/VisitOnce.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Utilities.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CVisitOnceMGSlot, 0)
TARVO_IMPLEMENT_CLASS(CVisitOnceMGToken, 0)
TARVO_IMPLEMENT_CLASS(CVisitOnceMinigame, 0)

namespace
{
constexpr const char* kVisitTokenPlaced = "OnTokenPlaced";
constexpr const char* kVisitTokenMoved = "OnTokenMoved";
constexpr const char* kVisitFinalActivated = "OnFinalSlotActivated";
constexpr const char* kVisitFinalDeactivated = "OnFinalSlotDeactivated";
constexpr const char* kVisitMovedToVisited = "OnTokenMovedToVisitedSlot";
constexpr const char* kVisitMovedToInactive = "OnTokenMovedToInactiveSlot";
constexpr const char* kVisitSpeedField = "Token Speed";
constexpr const char* kVisitSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kVisitTextureFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image "
                                            "(*.kelmimage);;All image formats (*.dds *.jpg *.jpeg *.png)";

CStaticFieldRef s_visitGraphField;
CStaticFieldRef s_visitRootField;
CStaticFieldRef s_visitRefreshField;

std::shared_ptr<IGfxRenderer> VisitRenderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetRenderer() : nullptr;
}

bool InEditorHierarchy(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Lines of a text, each trimmed; empty and ";" lines left out.
std::vector<std::string> VisitTextLines(const std::string& text)
{
    std::vector<std::string> pieces;
    Util::Split(Util::Trim(text), pieces, "\n", true);
    std::vector<std::string> lines;
    for (const std::string& piece : pieces)
    {
        const std::string line = Util::Trim(piece);
        if (!line.empty() && line.front() != ';')
            lines.push_back(line);
    }
    return lines;
}

// The element as a number when it is written exactly as "%d" prints it.
std::optional<int> VisitSlotNumber(const std::string& element)
{
    const long value = std::strtol(element.c_str(), nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    if (Util::IntToString(int32_t(value)) != element)
        return std::nullopt;
    return int(value);
}

// The elements of a connection line: cut at every comma, empty ones kept.
std::vector<std::string> VisitLineElements(const std::string& line)
{
    std::vector<std::string> elements;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = line.find(',', start);
        elements.push_back(Util::Trim(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                                    : comma - start)));
        if (comma == std::string::npos)
            return elements;
        start = comma + 1;
    }
}

vec2 VisitTowards(const vec2& from, const vec2& to)
{
    const float length = GraphMoves::Length(to - from);
    return length > 0.0f ? (1.0f / length) * (to - from) : vec2(0.0f, 0.0f);
}
} // namespace

SVisitOnceGraph ParseVisitOnceGraph(const std::string& text, size_t slotCount)
{
    SVisitOnceGraph graph;
    std::string unescaped = text;
    Util::Unescape(unescaped);
    int lineNumber = 1;
    for (const std::string& line : VisitTextLines(unescaped))
    {
        const std::vector<std::string> elements = VisitLineElements(line);
        const std::string in = " in line " + std::to_string(lineNumber) + "\n";
        if (elements.size() < 2)
        {
            graph.report += "Line " + std::to_string(lineNumber) + " incorrect number of elements \n";
            ++lineNumber;
            continue;
        }
        std::optional<int> hub;
        for (size_t j = 0; j < elements.size(); ++j)
        {
            const std::optional<int> number = VisitSlotNumber(elements[j]);
            if (!number)
            {
                graph.report += "Incorrect symbol " + elements[j] + in;
                continue;
            }
            if (*number < 0 || size_t(*number) >= slotCount)
            {
                graph.report += "Incorrect node id: " + std::to_string(*number) + in;
                continue;
            }
            if (j == 0)
                hub = *number;
            else if (hub)
                graph.links.emplace_back(*hub, *number);
        }
        ++lineNumber;
    }
    return graph;
}

// ---- CVisitOnceMGSlot

bool CVisitOnceMGSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVisitOnceMGSlot;
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Links", &C::m_links)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slot has been visited", &C::m_visited)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slot is inactive", &C::m_inactive)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Texture", &C::m_visitedTexture)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Texture Mode", &C::m_visitedTextureMode)),
                    kFieldReadOnly);
    for (const char* name : {kVisitTokenPlaced, kVisitTokenMoved})
        AddActionListField(type, name);
    return true;
}

CVisitOnceMGSlot::CVisitOnceMGSlot() = default;
CVisitOnceMGSlot::~CVisitOnceMGSlot() = default;

std::shared_ptr<CVisitOnceMGSlot> CVisitOnceMGSlot::GetSelf()
{
    return std::dynamic_pointer_cast<CVisitOnceMGSlot>(GetSharedSelf());
}

void CVisitOnceMGSlot::SetVisitedTexture(const std::string& texture, int mode)
{
    m_visitedTexture = texture;
    m_visitedTextureMode = mode;
}

bool CVisitOnceMGSlot::HasLink(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    if (!slot)
        return false;
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (link.lock() == slot)
            return true;
    return false;
}

void CVisitOnceMGSlot::AddLink(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    if (slot && !HasLink(slot))
        m_links.emplace_back(slot->GetGUID());
}

void CVisitOnceMGSlot::RefreshOverlay()
{
    if (!m_overlay)
        m_overlay = AddImage2D();
    if (!m_overlay)
        return;
    m_overlay->SetSize(GetWidth(), GetHeight());
    m_overlay->SetTextureName(m_visitedTexture);
    m_overlay->SetBlendMode(AlphaBlendMode(m_visitedTextureMode));
    m_overlay->SetColor(GetGlobalColor());
    m_overlay->SetVisible(true);
    m_overlay->SetTransform(matrix4());
}

bool CVisitOnceMGSlot::IsOverlayShown() const
{
    return m_overlay && m_overlay->IsVisible();
}

void CVisitOnceMGSlot::SetVisited(bool visited)
{
    if (visited && m_visited)
        return;
    m_visited = visited;
    if (!visited)
    {
        if (m_overlay)
            m_overlay->SetVisible(false);
        return;
    }
    RefreshOverlay();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
    {
        minigame->CheckFinalSlotActivation();
        minigame->CheckSolved();
    }
}

void CVisitOnceMGSlot::HandleTokenLeft()
{
    FireActionsOfProperty(kVisitTokenMoved);
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
    {
        minigame->FireActionsOfProperty(kVisitTokenMoved);
        minigame->PlayTokenStartMoveSound();
    }
}

void CVisitOnceMGSlot::HandleTokenPlaced()
{
    FireActionsOfProperty(kVisitTokenPlaced);
    const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    minigame->FireActionsOfProperty(kVisitTokenPlaced);
    minigame->PlayTokenEndMoveSound();
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (const std::shared_ptr<CVisitOnceMGSlot> next = link.lock(); next && !next->IsInactive() && !next->IsVisited())
            return;
    minigame->ResetGame();
}

void CVisitOnceMGSlot::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!InEditorHierarchy(*this))
        return;
    const std::shared_ptr<IGfxRenderer> renderer = VisitRenderer();
    if (!renderer)
        return;
    const vec2 at = GetGlobalPosition();
    const color blue{0.0f, 0.0f, 1.0f, 1.0f};
    renderer->AddDebugLine(at + vec2(-5.0f, 5.0f), at + vec2(5.0f, -5.0f), blue);
    renderer->AddDebugLine(at + vec2(-5.0f, -5.0f), at + vec2(5.0f, 5.0f), blue);
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (const std::shared_ptr<CVisitOnceMGSlot> other = link.lock())
            renderer->AddDebugLine(at, other->GetGlobalPosition(), color{0.0f, 1.0f, 0.0f, 1.0f});
}

void CVisitOnceMGSlot::EnterLocation()
{
    CPanel::EnterLocation();
    // A board whose visits were saved shows them again, finished or not.
    if (m_visited)
        RefreshOverlay();
}

void CVisitOnceMGSlot::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

void CVisitOnceMGSlot::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
        minigame->OnSlotClicked(GetSelf());
}

// ---- CVisitOnceMGToken

bool CVisitOnceMGToken::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVisitOnceMGToken;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Slot", &C::m_currentSlot)), kFieldReadOnly);
    SetFieldIntOption(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)), kFieldEnumerated), 0);
    return true;
}

CVisitOnceMGToken::CVisitOnceMGToken() = default;
CVisitOnceMGToken::~CVisitOnceMGToken() = default;

void CVisitOnceMGToken::SetCurrentSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    if (m_currentSlot.lock() == slot)
        return;
    if (!slot)
    {
        m_currentSlot.Reset();
        return;
    }
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(slot->GetGUID());
    slot->SetVisited(true);
}

void CVisitOnceMGToken::PlaceOn(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    Halt();
    if (!slot)
        return;
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(slot->GetGUID());
    SetGlobalPosition(slot->GetGlobalPosition());
}

void CVisitOnceMGToken::Halt()
{
    m_moving = false;
    m_bump = false;
    m_dragging = false;
    m_dragPosition.reset();
    m_target.reset();
}

std::shared_ptr<CVisitOnceMinigame> CVisitOnceMGToken::Minigame()
{
    const std::shared_ptr<CVisitOnceMGSlot> slot = GetCurrentSlot();
    return slot ? slot->GetMinigame() : nullptr;
}

void CVisitOnceMGToken::TakeSpeed()
{
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
        m_speed = minigame->GetTokenSpeed();
}

bool CVisitOnceMGToken::CanMove()
{
    if (m_moving)
        return false;
    const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame();
    return minigame && !minigame->IsFinished();
}

void CVisitOnceMGToken::GetExpectedGestures(std::set<int>& kinds)
{
    if (!CanMove())
        return;
    kinds.insert(kDragGesture);
    kinds.insert(kTapGesture);
}

void CVisitOnceMGToken::Refuse(const std::shared_ptr<CVisitOnceMGSlot>& slot, bool visitedEvent, bool inactiveEvent)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
    {
        if (visitedEvent)
            minigame->FireActionsOfProperty(kVisitMovedToVisited);
        if (inactiveEvent)
            minigame->FireActionsOfProperty(kVisitMovedToInactive);
    }
    if (!current)
        return;
    const vec2 from = current->GetGlobalPosition();
    const vec2 to = slot->GetGlobalPosition();
    const float reach = std::min(kBumpDistance, GraphMoves::Length(to - from));
    m_bumpPoint = from + reach * VisitTowards(from, to);
    m_target = slot;
    m_moving = true;
    m_bump = true;
}

bool CVisitOnceMGToken::MoveToSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (!current || !slot || !CanMove() || !current->HasLink(slot))
        return false;
    TakeSpeed();
    if (slot->IsVisited())
    {
        Refuse(slot, true, false);
        return false;
    }
    if (slot->IsInactive())
    {
        Refuse(slot, false, true);
        return false;
    }
    current->HandleTokenLeft();
    m_target = slot;
    m_moving = true;
    return true;
}

std::shared_ptr<CVisitOnceMGSlot> CVisitOnceMGToken::FindSlotInDirection(const vec2& point)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (!current)
        return nullptr;
    const vec2 from = current->GetGlobalPosition();
    const vec2 direction = VisitTowards(from, point);
    std::shared_ptr<CVisitOnceMGSlot> best;
    float bestScore = 0.0f;
    for (reference_ptr<CVisitOnceMGSlot>& link : current->GetLinks())
    {
        const std::shared_ptr<CVisitOnceMGSlot> slot = link.lock();
        if (!slot)
            continue;
        const vec2 way = VisitTowards(from, slot->GetGlobalPosition());
        const float score = way.x * direction.x + way.y * direction.y;
        if (!best || score > bestScore)
        {
            best = slot;
            bestScore = score;
        }
    }
    return best;
}

void CVisitOnceMGToken::DragStart(SDragGestureEventInfo* info)
{
    if (!CanMove())
        return;
    if (info)
        info->offset = vec2(0.0f, 0.0f);
    m_dragging = true;
    m_target.reset();
    TakeSpeed();
    if (const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot())
        current->HandleTokenLeft();
}

void CVisitOnceMGToken::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !m_dragging || !CanMove())
        return;
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    const vec2 from = current->GetGlobalPosition();
    const vec2 pointer = info->position;
    if (GraphMoves::Length(pointer - from) < kDeadZone)
        return;
    const std::shared_ptr<CVisitOnceMGSlot> slot = FindSlotInDirection(pointer);
    if (m_target.lock() != slot)
    {
        // A new direction: back to the centre of the slot first.
        if (GraphMoves::Length(GetGlobalPosition() - from) > 1.0f)
        {
            m_dragPosition = from;
            return;
        }
        m_target = slot;
    }
    if (!slot || slot == current)
        return;
    const vec2 to = slot->GetGlobalPosition();
    const float whole = GraphMoves::Length(to - from);
    if (slot->IsInactive() || slot->IsVisited())
    {
        if (m_bumpCooldown > 0.0f)
            return;
        Refuse(slot, slot->IsVisited(), slot->IsInactive());
        m_bumpCooldown = kBumpCooldown;
        return;
    }
    const vec2 foot = GraphMoves::ProjectOnSegment(from, to, pointer);
    info->position = foot;
    m_dragPosition = foot;
    if (whole > 0.0f && GraphMoves::Length(foot - from) / whole > 0.95f)
        m_moving = true;
}

void CVisitOnceMGToken::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragPosition.reset();
    // A step, a return or a bump under way ends by itself.
    if (m_moving)
        return;
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    std::shared_ptr<CVisitOnceMGSlot> target = m_target.lock();
    if (!current)
    {
        Halt();
        return;
    }
    if (!target || target->IsVisited() || target->IsInactive() ||
        !GraphMoves::CompletesMove(current->GetGlobalPosition(), target->GetGlobalPosition(), GetGlobalPosition()))
        target = current;
    m_target = target;
    m_moving = true;
}

void CVisitOnceMGToken::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

void CVisitOnceMGToken::Arrive(const std::shared_ptr<CVisitOnceMGSlot>& target)
{
    const std::shared_ptr<CVisitOnceMGSlot> previous = GetCurrentSlot();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
        minigame->AddPathPieces(previous, target);
    SetGlobalPosition(target->GetGlobalPosition());
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(target->GetGUID());
    m_target.reset();
    m_dragPosition.reset();
    m_moving = false;
    target->SetVisited(true);
    target->HandleTokenPlaced();
}

void CVisitOnceMGToken::Update(float timeStep)
{
    CPanel::Update(timeStep);
    m_bumpCooldown = std::max(0.0f, m_bumpCooldown - timeStep);
    if (m_dragPosition && !m_moving)
    {
        const GraphMoves::STravelStep glide = GraphMoves::Travel(GetGlobalPosition(), *m_dragPosition, m_speed, timeStep);
        SetGlobalPosition(glide.position);
        if (glide.arrived)
            m_dragPosition.reset();
    }
    if (!m_moving)
        return;
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (m_bump)
    {
        const GraphMoves::STravelStep out = GraphMoves::Travel(GetGlobalPosition(), m_bumpPoint, m_speed, timeStep);
        SetGlobalPosition(out.position);
        if (out.arrived)
        {
            m_bump = false;
            m_target = current;
        }
        return;
    }
    const std::shared_ptr<CVisitOnceMGSlot> target = m_target.lock();
    if (!target)
        return;
    const GraphMoves::STravelStep step =
        GraphMoves::Travel(GetGlobalPosition(), target->GetGlobalPosition(), m_speed, timeStep);
    SetGlobalPosition(step.position);
    if (step.arrived)
        Arrive(target);
}

void CVisitOnceMGToken::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    GraphMoves::ShowOverCursor(m_overCursor, true);
}

void CVisitOnceMGToken::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    GraphMoves::ShowOverCursor(m_overCursor, false);
}

void CVisitOnceMGToken::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

// ---- CVisitOnceMinigame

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
                        "visited. \n 'OnFinalSlotActivated' event will be invoked during activation");
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Slot Texture", &C::m_visitedSlotTexture)),
                        kFieldFileName),
        kVisitTextureFilter);
    ApplyFieldFlags(
        SetFieldIntOption(type->AddField(CreateClassField("", "Visited Texture Mode", &C::m_visitedTextureMode)), 0),
        kFieldEnumerated);
    type->AddField(CreateClassField("", "Visited Path Template", &C::m_visitedPathTemplate));
    type->AddField(CreateClassField("", "Blocked Path Template", &C::m_blockedPathTemplate));
    SetStaticFieldRef(s_visitRefreshField, type->AddField(CreateClassField("", "Refresh", &C::m_refresh)));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Paths", &C::m_paths)), kFieldReadOnly);
    for (const char* name : {kVisitFinalActivated, kVisitFinalDeactivated, kVisitTokenPlaced, kVisitTokenMoved,
                             kVisitMovedToVisited, kVisitMovedToInactive})
        AddActionListField(type, name);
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
    return InEditorHierarchy(*this);
}

float CVisitOnceMinigame::GetTokenSpeed()
{
    GraphMoves::ReportSpeed(*this, kVisitSpeedField, m_tokenSpeed, m_speedReported);
    return m_tokenSpeed;
}

void CVisitOnceMinigame::CollectSlots(const std::shared_ptr<IHierarchyObject>& root,
                                      std::vector<std::weak_ptr<CVisitOnceMGSlot>>& slots)
{
    if (const auto object = std::dynamic_pointer_cast<CHierarchyObject>(root))
        CollectOfClass<CVisitOnceMGSlot>(*object, slots);
}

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
    token->SetCurrentSlot(nullptr);
    token->SetGlobalPosition(slots.front()->GetGlobalPosition());
    token->SetCurrentSlot(slots.front());
}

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
        if (IsActive() && !IsFinished())
        {
            GatherSlots();
            HandSlotsOver();
        }
        for (reference_ptr<CPanel>* pattern : {&m_visitedPathTemplate, &m_blockedPathTemplate})
            if (const std::shared_ptr<CPanel> panel = pattern->lock())
                panel->SetVisible(false);
    }
    const std::shared_ptr<CVisitOnceMGToken> token = m_token.lock();
    const std::shared_ptr<CVisitOnceMGSlot> current = token ? token->GetCurrentSlot() : nullptr;
    if (current)
        token->PlaceOn(current);
}

void CVisitOnceMinigame::CheckFinalSlotActivation()
{
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    if (!m_finalSlotStartsInactive || slots.empty() || !slots.back()->IsInactive())
        return;
    for (size_t i = 0; i + 1 < slots.size(); ++i)
        if (!slots[i]->IsVisited())
            return;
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
    piece->SetPivot(vec2(thickness / 2.0f, thickness / 2.0f));
    piece->SetRotation(0.0f);
    piece->SetGlobalPosition(from);
    vec2 way;
    piece->GlobalToLocalVector(way, to - from);
    piece->SetWidth(thickness + GraphMoves::Length(way));
    piece->SetRotation(std::atan2(way.y, way.x));
    m_paths.emplace_back(piece->GetGUID());
    while (piece->MoveUp())
    {
    }
    return piece;
}

void CVisitOnceMinigame::AddPathPieces(const std::shared_ptr<CVisitOnceMGSlot>& previous,
                                       const std::shared_ptr<CVisitOnceMGSlot>& next)
{
    const std::shared_ptr<CPanel> walked = m_visitedPathTemplate.lock();
    const std::shared_ptr<CPanel> blocked = m_blockedPathTemplate.lock();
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
    for (const std::shared_ptr<CPanel>& piece : GetPaths())
        if (hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(piece));
    m_paths.clear();
}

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
    for (const std::shared_ptr<CVisitOnceMGSlot>& slot : slots)
    {
        slot->SetVisited(true);
        slot->SetInactive(false);
    }
    // The token stands on the final slot, also after leaving and entering.
    if (token && !slots.empty())
        token->PlaceOn(slots.back());
    if (!IsFinished())
        FinishGame();
}

void CVisitOnceMinigame::ResetGame()
{
    if (!IsActive() || IsFinished())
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

void CVisitOnceMinigame::ParseGraphConnections()
{
    GatherSlots();
    ClearSlotLinks();
    const SVisitOnceGraph graph = ParseVisitOnceGraph(m_graphConnections, m_slots.size());
    for (const auto& [hub, node] : graph.links)
    {
        const std::shared_ptr<CVisitOnceMGSlot> a = m_slots[size_t(hub)].lock();
        const std::shared_ptr<CVisitOnceMGSlot> b = m_slots[size_t(node)].lock();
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
        m_refresh = false;
    }
}

void CVisitOnceMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    if (!InEditor())
        return;
    const std::shared_ptr<IGfxRenderer> renderer = VisitRenderer();
    if (!renderer)
        return;
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    for (const std::string& line : VisitTextLines(m_graphReport))
        renderer->AddDebugTextDefault(line, red);
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = GetSlots();
    for (size_t i = 0; i < slots.size(); ++i)
        renderer->AddDebugTextCentered(slots[i]->GetGlobalPosition() - vec2(5.0f, 10.0f), std::to_string(i), red);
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
