/*
 * Moves an animated character over a graph of nodes as a small state machine stepped by Update.
 * MoveToNode hands an order to WalkTo, which plans a path and then keeps, reverses or starts a
 * segment. Update holds still while a clip plays, then advances the segment, and FinishSegment
 * either arrives or calls WalkTo again for the next one. m_currentNode is the node behind the
 * character and m_segment.target the node ahead; both name the same node while it stands. Starting
 * a segment only sets pending flags, so its images and leave event wait for a later Update.
 */
#include "game/characters/GraphCharacter.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/characters/Graph.h"
#include "gfx/GfxObject.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGraphCharacter, 0)

namespace
{
// A weak pointer, so being the default does not keep a character alive.
std::weak_ptr<CGraphCharacter>& DefaultGraphCharacter()
{
    static std::weak_ptr<CGraphCharacter> character;
    return character;
}

// Cuts at the last dot only: "walk.left.png" gives "walk.left" here and ".png" from ClipExtension.
// A name without a dot comes back whole, and its extension is empty.
std::string ClipNamePart(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ClipExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}
} // namespace

using Direction = std::string CGraphCharacter::*;

bool CGraphCharacter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Graph", &CGraphCharacter::m_graph));
    type->AddField(CreateClassField("", "Movement Speed", &CGraphCharacter::m_movementSpeed));
    // Entry i is registered under the name ToString(i), so this order has to match the numbering
    // of EGraphCharacterAnimation; otherwise a field would fill the image of another direction.
    const Direction directions[8] = {
        &CGraphCharacter::m_forwardAnimation,      &CGraphCharacter::m_backwardAnimation,
        &CGraphCharacter::m_leftAnimation,         &CGraphCharacter::m_rightAnimation,
        &CGraphCharacter::m_forwardLeftAnimation,  &CGraphCharacter::m_forwardRightAnimation,
        &CGraphCharacter::m_backwardLeftAnimation, &CGraphCharacter::m_backwardRightAnimation};
    for (int i = 0; i < 8; ++i)
        SetFieldFileFilter(
            ApplyFieldFlags(type->AddField(CreateClassField(
                                "", EGraphCharacterAnimation::ToString(i) + " Animation", directions[i])),
                            kFieldFileName),
            kImageFileFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Idle Animation", &CGraphCharacter::m_idleAnimation)),
                        kFieldFileName),
        kImageFileFilter);
    // FireMoveEnded uses this name and passes one bool, so name and signature have to change
    // together with it.
    type->AddTrigger(CreateTriggerDef<void(bool)>("OnMoveEnded"));
    return true;
}

CGraphCharacter::CGraphCharacter() = default;
CGraphCharacter::~CGraphCharacter() = default;

std::shared_ptr<CGraphCharacter> CGraphCharacter::GetDefaultCharacter()
{
    // A default that has died or is not initialized counts as none, which lets OnLoad put another
    // character in its place.
    std::shared_ptr<CGraphCharacter> character = DefaultGraphCharacter().lock();
    return character && character->IsInitialized() ? character : nullptr;
}

// The default role is claimed only on loading. When the default dies, characters loaded earlier
// are not promoted; the next one to load takes over.
void CGraphCharacter::OnLoad()
{
    CPanel::OnLoad();
    if (!GetDefaultCharacter())
        DefaultGraphCharacter() = std::static_pointer_cast<CGraphCharacter>(GetSelf());
}

std::shared_ptr<CGraph> CGraphCharacter::GetGraph()
{
    return m_graph.IsNull() ? nullptr : m_graph.lock();
}

bool CGraphCharacter::PlayAnimation(const std::string&, const std::shared_ptr<CGraphNode>&)
{
    return false;
}

bool CGraphCharacter::IsStandingAt(const std::shared_ptr<CGraphNode>& node) const
{
    return node && !m_moving && !m_transitionPlaying && m_currentNode.lock() == node;
}

vec2 CGraphCharacter::PlaceOf(const CGraphNode& node) const
{
    // The position (in the parent's frame, measured from its pivot; through a
    // scene's zoom and scroll when no 2D object stands above) that puts the
    // pivot on the node.
    vec2 local;
    return ParentToLocal(local, node.GetGlobalPosition(), false);
}

void CGraphCharacter::ShowImage(const std::string& name, bool looped)
{
    // StartSegment and OnArrived read this name back as the "from" image when they look for a
    // clip.
    SetTextureName(name);
    SetLooped(looped);
    Play();
}

void CGraphCharacter::ShowIdle()
{
    ShowImage(m_idleAnimation, true);
}

bool CGraphCharacter::MoveToNode(const std::shared_ptr<CGraphNode>& node)
{
    bool moved = true;
    return MoveToNode(node, moved);
}

bool CGraphCharacter::MoveToNode(const std::shared_ptr<CGraphNode>& node, bool& moved)
{
    moved = true;
    if (!node)
        return false;
    // The lock also fails when the current node has been destroyed, so such a character is placed
    // anew like one that had no order yet.
    if (m_currentNode.lock())
    {
        if (IsStandingAt(node))
        {
            moved = false;
            return true;
        }
        return WalkTo(node);
    }
    // The first order places the character without walking.
    m_currentNode = node;
    m_segment = SSegment();
    // With the target equal to the current node the character counts as standing, and WalkTo
    // starts a fresh segment for the next node ordered.
    m_segment.target = node;
    SetPosition(PlaceOf(*node));
    const float scale = node->GetCharacterScale();
    SetScale(vec2(scale, scale));
    ShowIdle();
    moved = false;
    return true;
}

// A given node is a new order; null means carry on to m_destination from a node reached on the
// way.
bool CGraphCharacter::WalkTo(const std::shared_ptr<CGraphNode>& given)
{
    const bool explicitOrder = given != nullptr;
    const std::shared_ptr<CGraphNode> target = explicitOrder ? given : m_destination.lock();
    if (!target)
        return false;
    const std::shared_ptr<CGraph> graph = GetGraph();
    if (!graph)
        return false;
    const std::shared_ptr<CGraphNode> current = m_currentNode.lock();
    const std::shared_ptr<CGraphNode> next = m_segment.target.lock();

    // What the order asks, decided before anything changes: a failed order
    // leaves the running walk and its listeners alone.
    enum class EStep
    {
        TurnBack,
        GoOn,
        Start
    } step = EStep::GoOn;
    std::vector<SGraphPathStep> path;
    // Ordered back to the node it is walking away from: a reversal is enough, without a path
    // search.
    if (target == current && target != next)
    {
        if (!m_moving)
            return false;
        step = EStep::TurnBack;
    }
    else if (target != next)
    {
        // The search starts at the node behind the character. Walking from A to B with an order
        // for C, a route A-B-C already begins with the running segment, so it goes on; a route
        // A-D-C makes it turn back to A first.
        if (!graph->FindPath(current, target, path) || path.empty())
        {
            if (!explicitOrder)
                StopWithoutRoute();
            return false;
        }
        if (path.front().to != next)
            step = m_moving ? EStep::TurnBack : EStep::Start;
    }

    if (explicitOrder)
    {
        // Not repeated when replanning on the way, since the same order is still running. A
        // listener meant for the new order has to be connected after MoveToNode returns, or it
        // takes this interruption for its own.
        FireMoveEnded(true);
        m_destination = target;
    }
    switch (step)
    {
    // The way back ends at the node left before, where FinishSegment arrives or plans the rest of
    // the route to m_destination.
    case EStep::TurnBack: return TurnBack();
    case EStep::Start: return StartSegment(MakeSegment(path.front()));
    case EStep::GoOn: break;
    }
    return true;
}

// Positions, scales and image names are fixed when the segment is built, so a node that moves
// during the walk does not bend it.
CGraphCharacter::SSegment CGraphCharacter::MakeSegment(const SGraphPathStep& step) const
{
    SSegment segment;
    // At speed 120 a cost of 240 takes 2 seconds. A zero or negative speed uses the factor 0.001
    // instead of dividing by it, so the same cost takes 0.24 seconds.
    const float factor = m_movementSpeed > 0.0f ? 1.0f / m_movementSpeed : 0.001f;
    segment.duration = float(step.cost) * factor;
    segment.linear = step.linear;
    if (step.linear)
    {
        // A connection whose scales cannot be blended counts as the dearest
        // in the search; walked, it takes its plain length.
        const vec2 d = step.to->GetGlobalPosition() - step.from->GetGlobalPosition();
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // A length that is not finite gives duration 0, which Update completes in one step.
        segment.duration = std::isfinite(length) ? length * factor : 0.0f;
    }
    segment.startScale = step.from->GetCharacterScale();
    segment.endScale = step.to->GetCharacterScale();
    segment.startPosition = PlaceOf(*step.from);
    segment.endPosition = PlaceOf(*step.to);
    // The result needs no check: an unknown value leaves the name of this fresh segment empty, and
    // Update then keeps the image already shown.
    ResolveAnimationName(step.animation, step.customAnimation, segment.walkAnimation);
    ResolveAnimationName(step.reverseAnimation, step.reverseCustomAnimation, segment.reverseWalkAnimation);
    segment.target = step.to;
    return segment;
}

bool CGraphCharacter::StartSegment(const SSegment& segment)
{
    TryPlayTransition(GetTextureName(), segment.walkAnimation);
    m_segment = segment;
    m_progress = 0.0f;
    m_moving = true;
    m_segmentStartPending = true;
    m_leavePending = true;
    return true;
}

bool CGraphCharacter::TurnBack()
{
    if (!m_moving)
        return false;
    // Has to come before the swaps below, while walkAnimation still names the image of the old
    // direction.
    TryPlayTransition(m_segment.walkAnimation, m_segment.reverseWalkAnimation);
    std::shared_ptr<CGraphNode> left = m_currentNode.lock();
    m_currentNode = m_segment.target;
    m_segment.target = left;
    // The share already walked becomes the share still to go: turning at 0.25 leaves the way back
    // at 0.75. Together with the swapped ends and scales, this keeps the character on the same
    // spot.
    m_progress = 1.0f - m_progress;
    m_segmentStartPending = true;
    // The node it turned away from is its current node now, and the walk
    // back leaves it: its "OnLeave" fires when the walk back starts, as at
    // the start of every segment.
    m_leavePending = true;
    std::swap(m_segment.walkAnimation, m_segment.reverseWalkAnimation);
    std::swap(m_segment.startPosition, m_segment.endPosition);
    std::swap(m_segment.startScale, m_segment.endScale);
    return true;
}

void CGraphCharacter::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (timeStep <= 0.0f)
        return;
    if (m_transitionPlaying)
    {
        // The clip is shown here and not when it is chosen, so one that is replaced before this
        // update does not appear.
        if (m_transitionStartPending)
        {
            m_transitionStartPending = false;
            ShowImage(m_transitionName, false);
        }
        // A clip that cannot play (no image to play it in) never ends by itself.
        if (!GetImage())
            OnAnimationEnd();
        return;
    }
    if (!m_moving)
        return;
    // Reached only once no clip is playing, so the walk image and the leave event follow the clip.
    if (m_segmentStartPending)
    {
        m_segmentStartPending = false;
        if (!m_segment.walkAnimation.empty())
            ShowImage(m_segment.walkAnimation, true);
        if (m_leavePending)
        {
            m_leavePending = false;
            if (const std::shared_ptr<CGraphNode> node = m_currentNode.lock())
                node->Leave();
            if (!m_moving)
                return;
        }
    }
    // A duration of 0 completes the segment at once. Time left over beyond the end is dropped, as
    // the next segment starts at progress 0.
    m_progress += m_segment.duration > 0.0f ? timeStep / m_segment.duration : 1.0f;
    const float d = m_segment.startScale;
    const float e = m_segment.endScale;
    if (m_progress < 1.0f)
    {
        const float t = m_progress;
        // Speed grows with scale along the way. From scale 1 to 3 at t = 0.5 this gives (0.25 +
        // 0.5) / 2 = 0.375, so half the time covers 37.5 percent of the path, at scale 1.75; at t
        // = 1 it gives exactly 1.
        const float s = m_segment.linear ? t : (t * (t * (e - d)) * 0.5f + t * d) / (d + (e - d) * 0.5f);
        const vec2& a = m_segment.startPosition;
        const vec2& b = m_segment.endPosition;
        SetPosition(vec2(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s));
        const float k = d + (e - d) * s;
        SetScale(vec2(k, k));
        return;
    }
    SetPosition(m_segment.endPosition);
    SetScale(vec2(e, e));
    FinishSegment();
}

// The walk is ended and the current node set before Enter, so an order given by its handler finds
// the character standing at the reached node and plans from there.
void CGraphCharacter::FinishSegment()
{
    m_moving = false;
    const std::shared_ptr<CGraphNode> reached = m_segment.target.lock();
    m_currentNode = reached;
    if (reached)
        reached->Enter();
    // "OnEnter" may have sent the character elsewhere.
    if (m_moving)
        return;
    // At a node before the goal the route is searched afresh, so changes made to the graph during
    // the walk take effect here.
    if (reached && reached == m_destination.lock())
        OnArrived();
    else
        WalkTo(nullptr);
}

// The arrival is reported at once, even when a clip to the idle image has just been chosen;
// IsStandingAt is still false for the listeners then. It is fired last so that the idle image does
// not overwrite what a new order sets up.
void CGraphCharacter::OnArrived()
{
    if (!TryPlayTransition(GetTextureName(), m_idleAnimation))
        ShowIdle();
    FireMoveEnded(false);
}

// Called by WalkTo when replanning fails. All walk and clip state is cleared before the trigger,
// so a listener can give a new order from a clean standstill.
void CGraphCharacter::StopWithoutRoute()
{
    const std::shared_ptr<CGraphNode> here = m_currentNode.lock();
    const std::shared_ptr<CGraphNode> goal = m_destination.lock();
    TARVO_LOG_WARNING(1, "Graph character '%s': no open route from '%s' to '%s' any more; it stops there",
                      GetFullName().c_str(), here ? here->GetFullName().c_str() : "",
                      goal ? goal->GetFullName().c_str() : "");
    m_moving = false;
    m_segmentStartPending = false;
    m_destination.reset();
    m_transitionPlaying = false;
    m_transitionStartPending = false;
    ShowIdle();
    FireMoveEnded(true);
}

// An earlier clip is dropped first, even when no new one is found. From "idle.png" to "walk.png"
// the file looked for is "idle_to_walk.png"; without a file system the answer is no clip.
bool CGraphCharacter::TryPlayTransition(const std::string& from, const std::string& to)
{
    m_transitionPlaying = false;
    m_transitionStartPending = false;
    const std::string clip = ClipNamePart(from) + "_to_" + ClipNamePart(to) + ClipExtension(from);
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> files = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    if (!files || !files->FileExists(clip))
        return false;
    m_transitionName = clip;
    m_transitionPlaying = true;
    m_transitionStartPending = true;
    return true;
}

// An unknown value returns false and leaves name untouched, while None succeeds and empties it.
bool CGraphCharacter::ResolveAnimationName(uint32_t value, const std::string& custom, std::string& name) const
{
    switch (value)
    {
    case EGraphCharacterAnimation::Forward: name = m_forwardAnimation; return true;
    case EGraphCharacterAnimation::Backward: name = m_backwardAnimation; return true;
    case EGraphCharacterAnimation::Left: name = m_leftAnimation; return true;
    case EGraphCharacterAnimation::Right: name = m_rightAnimation; return true;
    case EGraphCharacterAnimation::ForwardLeft: name = m_forwardLeftAnimation; return true;
    case EGraphCharacterAnimation::ForwardRight: name = m_forwardRightAnimation; return true;
    case EGraphCharacterAnimation::BackwardLeft: name = m_backwardLeftAnimation; return true;
    case EGraphCharacterAnimation::BackwardRight: name = m_backwardRightAnimation; return true;
    case EGraphCharacterAnimation::None: name.clear(); return true;
    case EGraphCharacterAnimation::Idle: name = m_idleAnimation; return true;
    case EGraphCharacterAnimation::Custom: name = custom; return true;
    default: return false;
    }
}

void CGraphCharacter::FireMoveEnded(bool interrupted)
{
    FireTrigger("OnMoveEnded", interrupted);
}

// The end of an image other than a clip changes nothing here. After a clip before a walk, the next
// Update shows the walk image; after one on arrival, the idle image is shown here.
void CGraphCharacter::OnAnimationEnd()
{
    CPanel::OnAnimationEnd();
    if (!m_transitionPlaying)
        return;
    m_transitionPlaying = false;
    m_transitionStartPending = false;
    if (!m_moving)
        ShowIdle();
}

// The node's draw order replaces what the base class applied. During a walk this is the node
// behind the character, so the order changes on reaching the next node or on turning back.
void CGraphCharacter::ApplyDrawOrder(bool changed)
{
    CPanel::ApplyDrawOrder(changed);
    const std::shared_ptr<CGraphNode> node = m_currentNode.lock();
    if (!node)
        return;
    for (size_t i = 0; i < GetGfxCount(); ++i)
        if (const std::shared_ptr<IGfxObject2D> gfx = GetGfx(i))
            gfx->SetDrawOrder(static_cast<uint32_t>(node->GetDrawOrder()));
}

void RegisterGraphCharacterClasses()
{
    CGraphCharacter::GetStaticTypeInfo();
}
} // namespace Tarvo
