/*
 * Moves a tile between board places, puts copies of a particle effect on tiles and switches them
 * by name, and works out the lines and texts the editor draws over a tile. A glide is split
 * between Start, which only notes the goal, and Advance, which must then run each frame until it
 * reports the arrival. Until that moment the tile still counts as standing on its old rest, which
 * the solution test and the drop lookup read. CTileEffectCopies finds earlier copies by the same
 * name search that RestartTileEffects and StopTileEffects use, so all three must be given the same
 * name.
 */
#include "minigames/swap_tiles/SwapTiles.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "io/XmlNode.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

#include <utility>

namespace Tarvo
{
// Without a project the answer is false, and TSwapTile::DragCancel then treats a cancelled drag as
// an ordinary drop.
bool SwapTilesHandingBack()
{
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    return project && project->IsPuttingHeldAside();
}

// Speed, the dragged mark and the draw priority stay as they are.
void SSwapTileMotion::Place(CHierarchyObject2D& tile, const vec2& at)
{
    tile.SetPosition(at);
    rest = at;
    target = at;
    moving = false;
}

// Leaves rest alone, so the tile keeps its old place until Advance lands it. The glide sets out
// from wherever the tile is drawn, since Advance reads its position afresh at each step.
void SSwapTileMotion::Start(const vec2& to, float pixelsPerSecond)
{
    target = to;
    speed = pixelsPerSecond;
    moving = true;
}

bool SSwapTileMotion::Advance(CHierarchyObject2D& tile, float timeStep)
{
    // A tile at rest reports false, so an arrival is reported once and the callers test for a
    // solved board just then.
    if (!moving)
        return false;
    const vec2 p = tile.GetPosition();
    const vec2 d = target - p;
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = timeStep * speed;
    // Landing on the target when the step would reach or pass it prevents overshoot: at speed 200
    // and a time step of 0.016 the step is 3.2, so a tile 3 away lands. It also catches a distance
    // of 0, which the division below could not take.
    if (speed <= 0.0f || remaining <= step)
    {
        tile.SetPosition(target);
        rest = target;
        tile.SetDrawPriority(kSwapTileRestPriority);
        moving = false;
        dragged = false;
        return true;
    }
    // Moves the fraction step / remaining of the way: with 10 to go and a step of 3.2, the tile
    // covers 0.32 of d.
    tile.SetPosition(p + (step / remaining) * d);
    return false;
}

namespace
{
void SwapTileEffectsNamed(CHierarchyObject& root, const char* name, std::vector<std::shared_ptr<CParticleEffect2D>>& out)
{
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root.CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(object))
            if (effect->GetName() == name)
                out.push_back(effect);
}
} // namespace

void RestartTileEffects(CHierarchyObject& root, const char* name, int priority)
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    SwapTileEffectsNamed(root, name, effects);
    // A start gives an effect its own priority ("On Top" or not); the
    // board's comes after it, so that the effect draws where the board says.
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
    {
        effect->Stop();
        effect->Play();
        effect->SetDrawPriority(priority);
    }
}

void StopTileEffects(CHierarchyObject& root, const char* name)
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    SwapTileEffectsNamed(root, name, effects);
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
        effect->StopEmitters();
}

CTileEffectCopies::CTileEffectCopies(std::shared_ptr<CParticleEffect2D> effect) : m_effect(std::move(effect)) {}

CTileEffectCopies::~CTileEffectCopies() = default;

void CTileEffectCopies::CopyOnto(CHierarchyObject2D& tile, const char* name)
{
    if (!m_effect)
        return;
    std::vector<std::shared_ptr<CParticleEffect2D>> existing;
    SwapTileEffectsNamed(tile, name, existing);
    if (!existing.empty())
        return;
    const std::shared_ptr<IHierarchy> hierarchy = tile.GetHierarchy();
    if (!hierarchy)
        return;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(MakeCopy(tile, hierarchy));
    if (!copy)
        return;
    copy->SetPosition(vec2(0.0f, 0.0f));
    // From here on the name check above finds this copy, so a second call for the tile adds
    // nothing.
    copy->Rename(name);
}

// Asked anew for each tile, because the parent test depends on it. The exact class name also rules
// out derived effects, which a cast would let through. m_effect must be set; CopyOnto returns
// early when it is not.
bool CTileEffectCopies::RecordStaysValid(const CHierarchyObject2D& tile) const
{
    // A copy under the effect's own parent is written under another name;
    // a copy that starts (or has children that act) as it enters may change
    // the effect before the next tile's copy.
    return m_effect->GetClassName() == "CParticleEffect2D" && m_effect->GetChildCount() == 0 &&
           (m_effect->GetObjectFlags() & CParticleEffect2D::kAutostartFlag) == 0 &&
           m_effect->GetParentObject().get() != static_cast<const CHierarchyObject*>(&tile);
}

// The first tile that qualifies writes the record and later ones only read it. Every other case
// falls back to CloneObject.
std::shared_ptr<IHierarchyObject> CTileEffectCopies::MakeCopy(CHierarchyObject2D& tile,
                                                              const std::shared_ptr<IHierarchy>& hierarchy)
{
    const std::shared_ptr<IHierarchyObject> parent = tile.GetSharedSelf();
    const auto target = std::dynamic_pointer_cast<CHierarchy>(hierarchy);
    if (!target || m_recordFailed || !RecordStaysValid(tile))
        return hierarchy->CloneObject(m_effect, parent);
    if (!m_record)
    {
        const auto source = std::dynamic_pointer_cast<CHierarchy>(m_effect->GetHierarchy());
        std::shared_ptr<IXMLNode> record = CreateXMLNode();
        if (!source || !record || !source->SaveToNode(record, m_effect, true))
        {
            m_recordFailed = true;
            return hierarchy->CloneObject(m_effect, parent);
        }
        // Kept only once the save has succeeded, so a half-written record is never read for a
        // later tile.
        m_record = std::move(record);
    }
    std::vector<std::shared_ptr<CHierarchyObject>> made;
    SLoadOptions load;
    load.made = &made;
    const bool loaded = target->LoadFromNode(m_record, parent, &load);
    // The effect has no children, so a good read makes exactly one object, and it must belong to
    // the tile's own hierarchy.
    if (loaded && made.size() == 1 && made[0] && made[0]->GetHierarchy() == hierarchy)
    {
        if (target->IsInLocation())
        {
            std::vector<std::shared_ptr<CHierarchyObject>> subtree;
            made[0]->CollectSubtree(subtree);
            for (const std::shared_ptr<CHierarchyObject>& object : subtree)
                object->EnterLocation();
        }
        return made[0];
    }
    // Whatever else the record made goes; the copy through the hierarchy
    // then reports the failure as it would.
    for (const std::shared_ptr<CHierarchyObject>& object : made)
        if (object && object->GetHierarchy() == hierarchy)
            target->DestroyObject(std::static_pointer_cast<IHierarchyObject>(object));
    // One bad read turns the record off for the remaining tiles too; they are cloned directly.
    m_recordFailed = true;
    return hierarchy->CloneObject(m_effect, parent);
}

// The speed is returned unchanged even after the error; it is SSwapTileMotion::Advance that lands
// such a glide on its first step.
float CheckedTileSpeed(const CHierarchyObject& board, float speed)
{
    if (speed <= 0.0f)
        TARVO_LOG_ERROR(1, "Tile board '%s' has \"Move Speed\" %g; the swap lands at once", board.GetFullName().c_str(),
                        double(speed));
    return speed;
}
CTileSetupEditorMode::CTileSetupEditorMode()
{
    if (IKelm* const kelm = CKelm::Kelm())
        m_before = kelm->GetEditorMode();
}

void CTileSetupEditorMode::Begin() const
{
    if (IKelm* const kelm = CKelm::Kelm())
        kelm->SetEditorMode(true);
}

// Restores the value read by the constructor, not by Begin, so Begin and End can be repeated for
// tile after tile, and a mode that was already on stays on.
void CTileSetupEditorMode::End() const
{
    if (IKelm* const kelm = CKelm::Kelm())
        kelm->SetEditorMode(m_before);
}

std::vector<STileLabel> TileFeatureLabels(const CHierarchyObject2D& tile, const std::vector<int>& features)
{
    const float w = tile.GetWidth();
    const float h = tile.GetHeight();
    const vec2 corners[] = {vec2(5.0f, 5.0f), vec2(w - 5.0f, 5.0f), vec2(5.0f, h - 5.0f), vec2(w - 5.0f, h - 5.0f)};
    std::vector<STileLabel> labels;
    // Ends at the shorter of the two lists. On a 100 x 80 tile the second value goes to (95, 5)
    // and the third to (5, 75), before the change to global points.
    for (size_t i = 0; i < features.size() && i < std::size(corners); ++i)
    {
        vec2 at;
        tile.LocalToGlobal(at, corners[i], true);
        labels.push_back({at, std::to_string(features[i])});
    }
    return labels;
}

std::vector<STileLine> TileDistanceEllipse(const CHierarchyObject2D& tile)
{
    constexpr int kSegments = 20;
    constexpr float kTurn = 6.28318530717958647692f;
    const auto point = [&](int i)
    {
        const float a = float(i) * kTurn / float(kSegments);
        vec2 out;
        return tile.LocalToGlobal(out, vec2(std::cos(a) * tile.GetWidth(), std::sin(a) * tile.GetHeight()), false);
    };
    std::vector<STileLine> lines;
    // Each line starts where the previous one ended, 18 degrees further round, and point 20 closes
    // the turn. The full width and height serve as half-axes, so on a 50 x 50 tile the curve
    // passes 50 from the pivot, one tile side away.
    for (int i = 1; i <= kSegments; ++i)
        lines.push_back({point(i - 1), point(i)});
    return lines;
}

std::vector<STileLine> TileNeighbourhoodOutline(const CHierarchyObject2D& tile, const vec2& size)
{
    const vec2 half = 0.5f * size;
    // The corners run in order round the rectangle, so that joining each to the next gives the
    // sides and no diagonal. A size of 150 x 100 puts them at 75 and 50 either side of the pivot.
    const vec2 local[] = {vec2(-half.x, -half.y), vec2(half.x, -half.y), vec2(half.x, half.y), vec2(-half.x, half.y)};
    vec2 global[4];
    for (size_t i = 0; i < 4; ++i)
        tile.LocalToGlobal(global[i], local[i], false);
    return {{global[0], global[1]}, {global[1], global[2]}, {global[2], global[3]}, {global[3], global[0]}};
}

bool TileInEditor(const CHierarchyObject2D& tile)
{
    const std::shared_ptr<IHierarchy> hierarchy = tile.GetHierarchy();
    // A tile that is in no hierarchy counts as outside the editor.
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void QueueTileOverlay(const CHierarchyObject2D& tile, const std::vector<STileLabel>& labels,
                      const std::vector<STileLine>& lines)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    // The labels and lines hold global points already; the tile serves only for this test.
    if (!renderer || !TileInEditor(tile))
        return;
    for (const STileLabel& label : labels)
        renderer->AddDebugTextCentered(label.at, label.text, color(1.0f, 0.0f, 0.0f, 1.0f));
    for (const STileLine& line : lines)
        renderer->AddDebugLine(line.from, line.to, color(0.0f, 1.0f, 0.0f, 1.0f));
}
} // namespace Tarvo
