/*
 * Lets the player trace a route over a map by dragging along connected path points. The map's drag
 * triggers call the OnMap handlers: the start decides whether the drag counts, updates move
 * m_current from point to point, and the end drops what was not secured. New segments wait in
 * m_dragSegments until a checkpoint moves them to m_committed and makes itself the anchor for the
 * next drag. FillPathMeshes redraws both meshes from these lists and has to follow a change to
 * them. KeepRoute copies the secured part to the saved fields, from which EnterLocation can
 * restore it.
 */
#include "minigames/find_path/FindPath.h"

#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "values/IntRange.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFindPathMinigame, 0)

namespace
{
// Each handler name is used twice, to register the function and to connect the map's trigger to
// it, and the two have to agree.
constexpr const char* kFindPathDragStart = "OnMapDragStart";
constexpr const char* kFindPathDragEnd = "OnMapDragEnd";
constexpr const char* kFindPathDragUpdate = "OnMapDragUpdate";
constexpr const char* kFindPathGestures = "OnMapGetExpectedGestures";
constexpr const char* kFindPathSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

float FindPathDistance(const vec2& a, const vec2& b)
{
    return std::sqrt((a - b).LengthSquared());
}

// A panel usable as an image template: a picture and a size.
std::shared_ptr<CPanel> FindPathTemplate(reference_ptr<CPanel>& reference, bool needSize)
{
    const std::shared_ptr<CPanel> panel = reference.lock();
    if (!panel || panel->GetTextureName().empty())
        return nullptr;
    // The set-up of the meshes needs only the picture's name and passes false. Filling them passes
    // true, because a width of 0 would make the step between images 0.
    if (needSize && (panel->GetWidth() <= 0.0f || panel->GetHeight() <= 0.0f))
        return nullptr;
    return panel;
}

// Two triangles of an image quad with its top-left corner at (x, y).
void FindPathQuad(IGfxCustom2D& mesh, float x, float y, float w, float h, uint32_t first)
{
    mesh.AddVertex(x, y);
    mesh.AddTexCoord(0.0f, 0.0f);
    mesh.AddVertex(x + w, y);
    mesh.AddTexCoord(1.0f, 0.0f);
    mesh.AddVertex(x, y + h);
    mesh.AddTexCoord(0.0f, 1.0f);
    mesh.AddVertex(x + w, y + h);
    mesh.AddTexCoord(1.0f, 1.0f);
    // The corners are added left to right, top to bottom, so the last two indices are swapped to
    // go round the outline. The caller keeps first + 3 within 16 bits.
    mesh.AddQuad(uint16_t(first), uint16_t(first + 1), uint16_t(first + 3), uint16_t(first + 2));
}

// Images along a segment: ceil(length / step), none for a point.
size_t FindPathQuadCount(const SPathSegment& segment, float step)
{
    const std::shared_ptr<CPathpoint> from = segment.from.lock();
    const std::shared_ptr<CPathpoint> to = segment.to.lock();
    // A lost point counts as no images, and AddSegmentQuads relies on that.
    if (!from || !to || step <= 0.0f)
        return 0;
    // No more than the mesh's 16-bit indices reach, none for a length of no
    // number: the count was converted to a size it did not fit.
    constexpr int kMostQuads = 0x10000 / 4;
    // Points 100 apart with a step of 30 give 3.33, rounded up to 4 images.
    return size_t(
        FloatToIntWithin(std::ceil(FindPathDistance(to->GetPosition(), from->GetPosition()) / step), 0, kMostQuads, 0));
}

} // namespace

bool CFindPathMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CFindPathMinigame;
    type->AddField(CreateClassField("", "Map panel", &C::m_mapPanel));
    type->AddField(CreateClassField("", "Path texture", &C::m_pathTexture));
    type->AddField(CreateClassField("", "Path density", &C::m_pathDensity));
    type->AddField(CreateClassField("", "Checkpoint texture", &C::m_checkpointTexture));
    type->AddField(CreateClassField("", "Maximum distance from path", &C::m_maxDistance));
    type->AddField(CreateClassField("", "Out of map borders scenario", &C::m_outOfBordersScenario));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Move Sound", &C::m_moveSound)),
                                       kFieldFileName),
                       kFindPathSoundFilter);
    // The route is a flat list in which two neighbouring entries, the first at an even index, form
    // one segment.
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Walked route", &C::m_savedRoute)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Reached checkpoints", &C::m_savedReached)),
                    kFieldReadOnly);
    type->AddFunction(CreateFunctionDef(kFindPathDragStart, &C::OnMapDragStart, 0));
    type->AddFunction(CreateFunctionDef(kFindPathDragEnd, &C::OnMapDragEnd, 0));
    type->AddFunction(CreateFunctionDef(kFindPathDragUpdate, &C::OnMapDragUpdate, 0));
    type->AddFunction(CreateFunctionDef(kFindPathGestures, &C::OnMapGetExpectedGestures, 0));
    return true;
}

CFindPathMinigame::CFindPathMinigame() = default;
CFindPathMinigame::~CFindPathMinigame() = default;

unsigned CFindPathMinigame::GetDistanceToSegment(const vec2& point, const vec2& a, const vec2& b)
{
    const vec2 ab = b - a;
    const float lengthSquared = ab.LengthSquared();
    float distance = 0.0f;
    // The place of the point's projection along the segment, 0 at a and 1 at b. From (0, 0) to
    // (10, 0), the point (3, 4) gives 0.3 and a distance of 4; the point (13, 4) gives 1.3 and is
    // measured to b, which makes 5.
    const float t = lengthSquared > 0.0f
                        ? ((point.x - a.x) * ab.x + (point.y - a.y) * ab.y) / lengthSquared
                        : 0.0f;
    // A segment of no length has no direction to project on and is treated as the point a.
    if (lengthSquared <= 0.0f || t < 0.0f)
        distance = FindPathDistance(point, a);
    else if (t > 1.0f)
        distance = FindPathDistance(point, b);
    else
        distance = FindPathDistance(point, a + t * ab);
    // Rounded to whole units before the caller compares it: against a limit of 20, 19.4 is still
    // inside and 19.5 is not.
    return unsigned(std::lround(distance));
}

void CFindPathMinigame::CollectPathpoints()
{
    m_pathpoints.clear();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CPathpoint::GetStaticTypeInfo()) : nullptr;
    if (!found)
        return;
    for (int i = 0; i < found->GetCount(); ++i)
    {
        const auto point = std::dynamic_pointer_cast<CPathpoint>(found->GetObject(i));
        if (!point)
            continue;
        m_pathpoints.push_back(point);
        // If several points carry the mark, the last one found is used; the same goes for the end
        // below.
        if (point->IsStart())
        {
            m_start = point;
            TARVO_LOG_INFO(0, "Start pathpoint");
        }
        if (point->IsEnd())
        {
            m_end = point;
            TARVO_LOG_INFO(0, "End pathpoint");
        }
    }
}

void CFindPathMinigame::SetUpRoute()
{
    // Must come first, as it finds the start point that the three links below copy.
    CollectPathpoints();
    m_current = m_start;
    m_previous = m_start;
    m_anchor = m_start;
    const std::shared_ptr<CPanel> map = m_mapPanel.lock();
    // Without a map the route is still set up, but no drag is connected to reach it.
    if (!map)
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    // EnterLocation can run this set-up again, hence the unique form of connecting.
    map->ConnectUniqueTriggerTo("OnDragStart", self, kFindPathDragStart);
    map->ConnectUniqueTriggerTo("OnDragEnd", self, kFindPathDragEnd);
    // A cancelled drag shares the end handler, so it loses its unsecured segments in the same way.
    map->ConnectUniqueTriggerTo("OnDragCancel", self, kFindPathDragEnd);
    map->ConnectUniqueTriggerTo("OnDragUpdate", self, kFindPathDragUpdate);
    // Connected only for the type that the handler can use: it casts the sender to
    // CMinigameObject.
    if (std::dynamic_pointer_cast<CMinigameObject>(map))
        map->ConnectUniqueTriggerTo("OnGetExpectedGestures", self, kFindPathGestures);
}

void CFindPathMinigame::InitializeGame()
{
    SetUpRoute();
}

void CFindPathMinigame::OnMapGetExpectedGestures(const SEventCallInfo& info)
{
    if (const auto map = std::dynamic_pointer_cast<CMinigameObject>(info.sender))
    {
        // The map has to report drags but stay where it is, or the path points would no longer
        // match the picture under the pointer.
        map->SetDragEnabled(true);
        map->SetMoveWithDrag(false);
    }
}

// The pathpoints' positions are taken as points from the minigame's corner,
// where the meshes draw the route: the pointer comes into the same frame.
vec2 CFindPathMinigame::PointerOf(const SDragGestureEventInfo& drag) const
{
    vec2 local;
    GlobalToLocal(local, drag.position, true);
    return local;
}

void CFindPathMinigame::OnMapDragStart(const SEventCallInfo& /*info*/, SDragGestureEventInfo* drag)
{
    TARVO_LOG_INFO(0, "DragStart");
    if (drag)
        drag->drawPriority = 7;
    const std::shared_ptr<CPathpoint> anchor = m_anchor.lock();
    if (!drag || !IsMinigameActive() || !anchor)
        return;
    m_pointer = PointerOf(*drag);
    // A drag counts only if it begins near the anchor, which is the start point or the checkpoint
    // reached last, not the place where the previous drag stopped.
    m_tracing = FindPathDistance(m_pointer, anchor->GetPosition()) < float(m_maxDistance);
    if (m_tracing)
    {
        // The walk goes back to the anchor, because the points passed after it were never secured.
        m_current = anchor;
        m_dragSegments.clear();
    }
    FillPathMeshes();
}

void CFindPathMinigame::OnMapDragUpdate(const SEventCallInfo& /*info*/, SDragGestureEventInfo* drag)
{
    // Updates of a drag that began too far away, or has already left the path, stop here.
    if (!drag || !IsMinigameActive() || !m_tracing || m_end.expired() || m_previous.expired())
        return;
    std::shared_ptr<CPathpoint> current = m_current.lock();
    if (!current)
        return;
    m_pointer = PointerOf(*drag);
    bool inside = false;
    // current can move on inside this loop. The index is not reset then: the loop goes on with the
    // next index on the new point, and that point's earlier connections are looked at in the next
    // update.
    for (int i = 0; current && i < current->GetConnectedPathpointsCount(); ++i)
    {
        const std::shared_ptr<CPathpoint> next = current->GetConnectedPathpoint(i);
        if (!next)
            continue;
        // Read in each pass, since an earlier pass may have changed current.
        const vec2 p = current->GetPosition();
        const vec2 q = next->GetPosition();
        if (GetDistanceToSegment(m_pointer, p, q) >= m_maxDistance)
            continue;
        // Being near one connection is enough to stay on the path, even if no step follows.
        inside = true;
        // A step is taken once the pointer is nearer to the next point than to the current one.
        // Between (0, 0) and (100, 0), a pointer at x = 60 moves on, and one at x = 50 stays.
        if (!(FindPathDistance(m_pointer, p) > FindPathDistance(m_pointer, q)))
            continue;
        m_previous = current;
        m_current = next;
        const std::shared_ptr<CPathpoint> previous = current;
        current = next;
        // The search ignores direction, so walking back over a segment does not add it a second
        // time.
        if (!FindSegment(previous, current))
            m_dragSegments.push_back(std::make_shared<SPathSegment>(SPathSegment{previous, current}));
        const bool reachedBefore = std::any_of(m_reached.begin(), m_reached.end(),
                                               [&](const std::weak_ptr<CPathpoint>& p) { return p.lock() == current; });
        // A checkpoint secures the route only on the first visit. Coming back to one leaves the
        // anchor where it is and the new segments unsecured.
        if (current->IsCheckpoint() && !reachedBefore)
        {
            m_anchor = current;
            m_reached.push_back(current);
            m_committed.insert(m_committed.end(), m_dragSegments.begin(), m_dragSegments.end());
            m_dragSegments.clear();
            // Called after the segments and the checkpoint are in their lists, because it copies
            // both.
            KeepRoute();
            if (!m_moveSound.empty())
                PlaySound(m_moveSound);
        }
        FillPathMeshes();
        if (current == m_end.lock())
        {
            TARVO_LOG_INFO(0, "Finish minigame");
            // Switched off before the finish, so later updates of the same drag are ignored. The
            // last leg stays in m_dragSegments and remains drawn.
            m_tracing = false;
            FinishGame();
            return;
        }
    }
    if (inside)
        return;
    // The pointer is near none of the connections, or the point has none. The secured part stays,
    // and tracing resumes only with a new drag from the anchor.
    m_dragSegments.clear();
    m_tracing = false;
    FillPathMeshes();
    if (const std::shared_ptr<CScenario> scenario = m_outOfBordersScenario.lock())
        scenario->Play();
}

void CFindPathMinigame::OnMapDragEnd(const SEventCallInfo& /*info*/, SDragGestureEventInfo* /*drag*/)
{
    TARVO_LOG_INFO(0, "DragEnd");
    // Once the finish has made the minigame inactive, releasing the pointer must not clear the
    // last leg, which was never committed.
    if (!IsMinigameActive())
        return;
    m_tracing = false;
    m_dragSegments.clear();
    FillPathMeshes();
}

std::shared_ptr<SPathSegment> CFindPathMinigame::FindSegment(const std::shared_ptr<CPathpoint>& a,
                                                             const std::shared_ptr<CPathpoint>& b) const
{
    // Callers pass live points, so a segment with a lost end, which locks to null, does not match
    // through that end.
    for (const auto* list : {&m_dragSegments, &m_committed})
        for (const std::shared_ptr<SPathSegment>& segment : *list)
        {
            const std::shared_ptr<CPathpoint> from = segment->from.lock();
            const std::shared_ptr<CPathpoint> to = segment->to.lock();
            if ((from == a && to == b) || (from == b && to == a))
                return segment;
        }
    return nullptr;
}

void CFindPathMinigame::ShowSolvedPath()
{
    for (const std::weak_ptr<CPathpoint>& link : m_pathpoints)
    {
        const std::shared_ptr<CPathpoint> point = link.lock();
        if (!point)
            continue;
        if (point->IsSpecial())
            for (int j = 0; j < point->GetConnectedPathpointsCount(); ++j)
            {
                const std::shared_ptr<CPathpoint> other = point->GetConnectedPathpoint(j);
                // Two linked points may name each other; the search keeps the second one from
                // adding the same segment again.
                if (other && other->IsSpecial() && !FindSegment(point, other))
                    m_dragSegments.push_back(std::make_shared<SPathSegment>(SPathSegment{point, other}));
            }
        const bool reachedBefore = std::any_of(m_reached.begin(), m_reached.end(),
                                               [&](const std::weak_ptr<CPathpoint>& p) { return p.lock() == point; });
        // Checkpoints are marked as reached so that FillPathMeshes draws their pictures too. The
        // saved fields are not touched here.
        if (point->IsCheckpoint() && !reachedBefore)
            m_reached.push_back(point);
    }
    FillPathMeshes();
}

void CFindPathMinigame::AutoSolve()
{
    // A drag still held during the skip must not go on adding segments.
    m_tracing = false;
    ShowSolvedPath();
    FinishGame();
}

void CFindPathMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    if (IsFinished())
    {
        // The solved path is not written to the saved fields, so a finished game collects its
        // points and builds the picture again on entry.
        CollectPathpoints();
        ShowSolvedPath();
        return;
    }
    // Covers a game that counts as initialized but has no live anchor. It has to precede the
    // restoring below, since SetUpRoute puts the anchor back to the start.
    if (IsFirstTimeInitialized() && m_anchor.expired())
        SetUpRoute();
    // A game restored unfinished goes on from its last checkpoint.
    if (m_committed.empty() && m_reached.empty() && RestoreRoute())
        FillPathMeshes();
}

void CFindPathMinigame::KeepRoute()
{
    // Rewritten as a whole at each checkpoint, so nothing is left from an earlier state.
    m_savedRoute.clear();
    m_savedReached.clear();
    for (const std::shared_ptr<SPathSegment>& segment : m_committed)
    {
        const std::shared_ptr<CPathpoint> from = segment->from.lock();
        const std::shared_ptr<CPathpoint> to = segment->to.lock();
        // Both ends are stored or neither: a single one would shift the pairs that follow.
        if (!from || !to)
            continue;
        m_savedRoute.emplace_back(from->GetGUID());
        m_savedRoute.emplace_back(to->GetGUID());
    }
    // The order of reaching is kept, because RestoreRoute takes the last entry as the anchor.
    for (const std::weak_ptr<CPathpoint>& link : m_reached)
        if (const std::shared_ptr<CPathpoint> point = link.lock())
            m_savedReached.emplace_back(point->GetGUID());
}

bool CFindPathMinigame::RestoreRoute()
{
    // Segments are secured only together with a checkpoint, so without one there is nothing to
    // restore. An odd number of entries cannot be split into pairs.
    if (m_savedReached.empty() || m_savedRoute.size() % 2 != 0)
        return false;
    // Gathered in local lists and moved over only when everything has resolved; a failure leaves
    // the set-up from the start point untouched.
    std::vector<std::shared_ptr<SPathSegment>> route;
    std::vector<std::weak_ptr<CPathpoint>> reached;
    for (size_t i = 0; i < m_savedRoute.size(); i += 2)
    {
        const std::shared_ptr<CPathpoint> from = m_savedRoute[i].lock();
        const std::shared_ptr<CPathpoint> to = m_savedRoute[i + 1].lock();
        if (!from || !to)
        {
            TARVO_LOG_ERROR(1, "Find path minigame '%s': its saved route names a path point that is gone; it "
                               "starts again from the start point",
                            GetFullName().c_str());
            return false;
        }
        route.push_back(std::make_shared<SPathSegment>(SPathSegment{from, to}));
    }
    for (reference_ptr<CPathpoint>& link : m_savedReached)
    {
        const std::shared_ptr<CPathpoint> point = link.lock();
        if (!point)
        {
            TARVO_LOG_ERROR(1, "Find path minigame '%s': a saved checkpoint is gone; it starts again from the "
                               "start point",
                            GetFullName().c_str());
            return false;
        }
        reached.push_back(point);
    }
    m_committed = std::move(route);
    m_reached = std::move(reached);
    // There is at least one entry, since an empty list was turned away above. A saved route A, B,
    // B, C with the checkpoint C gives two segments and goes on from C.
    m_anchor = m_reached.back();
    m_current = m_anchor;
    m_previous = m_anchor;
    return true;
}

void CFindPathMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    CreatePathMeshes();
}

void CFindPathMinigame::Destroy()
{
    m_pathpoints.clear();
    m_committed.clear();
    m_dragSegments.clear();
    m_reached.clear();
    CBaseMinigame::Destroy();
}

void CFindPathMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    IKelm* const kelm = CKelm::GetCurrent();
    // One id serves both meshes and is taken after the base class has done its part. Without a
    // renderer the earlier id stays.
    if (const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr)
        m_meshDrawOrder = renderer->NextId();
}

void CFindPathMinigame::ApplyDrawOrder(bool changed)
{
    CBaseMinigame::ApplyDrawOrder(changed);
    // Either mesh can still be empty, for instance before OnLoad has created them.
    if (m_pathMesh)
        m_pathMesh->SetDrawOrder(m_meshDrawOrder);
    if (m_checkpointMesh)
        m_checkpointMesh->SetDrawOrder(m_meshDrawOrder);
}

void CFindPathMinigame::CreatePathMeshes()
{
    // An earlier mesh is removed first, so that a repeated load does not leave two on the widget.
    if (m_pathMesh)
        RemoveImage2D(m_pathMesh);
    m_pathMesh = AddCustom2D();
    if (m_checkpointMesh)
        RemoveImage2D(m_checkpointMesh);
    m_checkpointMesh = AddCustom2D();
    SetupPathMeshes();
}

void CFindPathMinigame::SetupPathMeshes()
{
    const std::shared_ptr<CPanel> path = FindPathTemplate(m_pathTexture, false);
    const std::shared_ptr<CPanel> checkpoint = FindPathTemplate(m_checkpointTexture, false);
    // Both templates are needed together: if one has no picture, neither mesh is set up.
    if (!m_pathMesh || !m_checkpointMesh || !path || !checkpoint)
        return;
    float width = 0.0f;
    float height = 0.0f;
    // The minigame takes the project's base size, or the configured default size when there is no
    // project. If neither gives a positive size, it keeps its own.
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
    {
        width = float(project->GetBaseWidth());
        height = float(project->GetBaseHeight());
    }
    else if (IKelm* const kelm = CKelm::GetCurrent())
        if (const std::shared_ptr<IConfig> config = kelm->GetConfig())
        {
            width = float(config->GetDefaultWidth());
            height = float(config->GetDefaultHeight());
        }
    if (width > 0.0f && height > 0.0f)
    {
        SetWidth(width);
        SetHeight(height);
    }
    matrix4 transform;
    // No shift is needed, because the vertices are already given from the minigame's corner.
    transform.SetTranslation(vec3(0.0f, 0.0f, 0.0f));
    for (const auto& [mesh, panel] : {std::pair{m_pathMesh, path}, std::pair{m_checkpointMesh, checkpoint}})
    {
        mesh->SetImage(panel->GetTextureName());
        mesh->SetBlendMode(AlphaBlend::Transparent);
        mesh->SetVisible(true);
        mesh->SetDrawOrder(m_meshDrawOrder);
        mesh->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        mesh->SetTransform(transform);
    }
    FillPathMeshes();
}

void CFindPathMinigame::FillPathMeshes()
{
    const std::shared_ptr<CPanel> path = FindPathTemplate(m_pathTexture, true);
    const std::shared_ptr<CPanel> checkpoint = FindPathTemplate(m_checkpointTexture, true);
    if (!m_pathMesh || !m_checkpointMesh || !path || !checkpoint)
        return;
    const float w = path->GetWidth();
    const float h = path->GetHeight();
    // Density is the number of images per image width: 20 wide at density 2 gives a step of 10.
    // The lower bound keeps the divisor away from zero, and the upper one limits how closely
    // images can be packed.
    const float step = w / std::clamp(m_pathDensity, 0.1f, 10.0f);
    size_t total = 0;
    for (const auto* list : {&m_committed, &m_dragSegments})
        for (const std::shared_ptr<SPathSegment>& segment : *list)
            total += FindPathQuadCount(*segment, step);
    // Lost checkpoints are left out before counting, so that the primitive count and the vertex
    // indices below agree.
    std::vector<std::shared_ptr<CPathpoint>> reached;
    for (const std::weak_ptr<CPathpoint>& link : m_reached)
        if (const std::shared_ptr<CPathpoint> point = link.lock())
            reached.push_back(point);
    // Both meshes are built anew: an in-place update needs a device and the
    // same quad count, and the meshes are small.
    m_checkpointMesh->Begin(int(PrimitiveType::TriangleList));
    m_pathMesh->Begin(int(PrimitiveType::TriangleList));
    // The count is set before the quads are added, hence the separate counting pass above; an
    // image takes two triangles.
    m_pathMesh->SetPrimitiveCount(uint32_t(2 * total));
    size_t first = 0;
    for (const auto* list : {&m_committed, &m_dragSegments})
        for (const std::shared_ptr<SPathSegment>& segment : *list)
        {
            // The 16-bit indices reach 65536 vertices; a longer path stops there.
            if (first >= 0x10000)
                break;
            // Computed as in the counting pass, with the same step, so the two agree.
            const size_t n = FindPathQuadCount(*segment, step);
            AddSegmentQuads(*segment, uint32_t(first), w, h, n);
            // Counts vertices, four to an image: after a segment of 4 images the next one starts
            // at 16.
            first += 4 * n;
        }
    const float cw = checkpoint->GetWidth();
    const float ch = checkpoint->GetHeight();
    const vec2 pivot = checkpoint->GetPivot();
    m_checkpointMesh->SetPrimitiveCount(uint32_t(2 * reached.size()));
    for (size_t m = 0; m < reached.size(); ++m)
    {
        // A checkpoint picture is placed by its template's pivot, while path images are centred on
        // the line.
        const vec2 at = reached[m]->GetPosition() - pivot;
        FindPathQuad(*m_checkpointMesh, at.x, at.y, cw, ch, uint32_t(4 * m));
    }
    m_checkpointMesh->End();
    m_pathMesh->End();
}

void CFindPathMinigame::AddSegmentQuads(const SPathSegment& segment, uint32_t first, float w, float h, size_t n)
{
    // More than zero images means that both points resolved when they were counted, so the locks
    // below need no test. It also keeps the division by n valid.
    if (n == 0)
        return;
    const vec2 a = segment.from.lock()->GetPosition();
    // The segment is split evenly. With a length of 100 and 4 images, they stand at 0, 25, 50 and
    // 75; the end itself gets none, as a following segment begins there.
    const vec2 d = (1.0f / float(n)) * (segment.to.lock()->GetPosition() - a);
    // The 16-bit indices reach 65536 vertices; a longer path stops there.
    for (size_t i = 0; i < n && size_t(first) + 4 * i + 4 <= 0x10000; ++i)
    {
        const vec2 c = a + float(i) * d;
        FindPathQuad(*m_pathMesh, c.x - w / 2.0f, c.y - h / 2.0f, w, h, uint32_t(first + 4 * i));
    }
}

void RegisterFindPathClasses()
{
    CFindPathMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CFindPathMinigame> CFindPathMinigame::GetSelf()
{
    // The shared self is held under a base type, so it is cast down; the result is empty if that
    // fails.
    return std::dynamic_pointer_cast<CFindPathMinigame>(GetSharedSelf());
}
} // namespace Tarvo
