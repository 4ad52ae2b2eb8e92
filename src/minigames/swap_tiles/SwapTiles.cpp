#include "minigames/swap_tiles/SwapTiles.h"

#include "effects/ParticleEffect2D.h"
#include "io/IHierarchy.h"

namespace Tarvo
{
void SSwapTileMotion::Place(CHierarchyObject2D& tile, const vec2& at)
{
    tile.SetPosition(at);
    rest = at;
    target = at;
    moving = false;
}

void SSwapTileMotion::Start(const vec2& to, float pixelsPerSecond)
{
    target = to;
    speed = pixelsPerSecond;
    moving = true;
}

bool SSwapTileMotion::Advance(CHierarchyObject2D& tile, float timeStep)
{
    if (!moving)
        return false;
    const vec2 p = tile.GetPosition();
    const vec2 d = target - p;
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = timeStep * speed;
    if (speed <= 0.0f || remaining <= step)
    {
        tile.SetPosition(target);
        rest = target;
        tile.SetDrawPriority(kSwapTileRestPriority);
        moving = false;
        dragged = false;
        return true;
    }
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
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
    {
        effect->SetDrawPriority(priority);
        effect->Stop();
        effect->Play();
    }
}

void StopTileEffects(CHierarchyObject& root, const char* name)
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    SwapTileEffectsNamed(root, name, effects);
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
        effect->StopEmitters();
}

void CopyTileEffect(CHierarchyObject2D& tile, const std::shared_ptr<CParticleEffect2D>& effect, const char* name)
{
    if (!effect)
        return;
    std::vector<std::shared_ptr<CParticleEffect2D>> existing;
    SwapTileEffectsNamed(tile, name, existing);
    if (!existing.empty())
        return;
    const std::shared_ptr<IHierarchy> hierarchy = tile.GetHierarchy();
    if (!hierarchy)
        return;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(
        hierarchy->CloneObject(effect, tile.GetSharedSelf()));
    if (!copy)
        return;
    copy->SetPosition(vec2(0.0f, 0.0f));
    copy->Rename(name);
}

float CheckedTileSpeed(const CHierarchyObject& board, float speed)
{
    if (speed <= 0.0f)
        TARVO_LOG_ERROR(1, "Tile board '%s' has \"Move Speed\" %g; the swap lands at once", board.GetFullName().c_str(),
                        double(speed));
    return speed;
}
} // namespace Tarvo
