/*
 * Keeps scenes as lists of weak references to objects and child scenes, and gathers what is alive
 * into a queue for drawing. CollectRecursive walks the scene tree and passes locked objects to the
 * queue, which filters them by draw key. The queue holds shared pointers, so an object collected
 * stays alive until the queue lets it go. Viewports store fractions of a target and turn them into
 * pixels on request.
 */
#include "gfx/GfxScene.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
IGfxScene::~IGfxScene() = default;
IGfxScene2D::~IGfxScene2D() = default;
IGfxViewport::~IGfxViewport() = default;
CGfxScene::~CGfxScene() = default;
CGfxScene2D::~CGfxScene2D() = default;

bool CGfxScene::DoAddObject(const std::shared_ptr<CGfxObject>& object)
{
    m_objects.emplace_back(object);
    // Dead entries are swept when the list outgrows the threshold, which rises by 1024 each time,
    // so the cost is spread over many additions.
    if (m_objects.size() > m_purgeThreshold)
    {
        m_purgeThreshold += 1024;
        PurgeDeadObjects();
    }
    return true;
}

bool CGfxScene::DoRemoveObject(const std::shared_ptr<CGfxObject>& object)
{
    // Equal when neither owner orders before the other, which compares ownership without locking.
    // An object added twice loses one entry per call.
    const auto found = std::find_if(m_objects.begin(), m_objects.end(), [&](const std::weak_ptr<CGfxObject>& entry) {
        return !entry.owner_before(object) && !object.owner_before(entry);
    });
    if (found == m_objects.end())
        return false;
    m_objects.erase(found);
    return true;
}

bool CGfxScene::DoClearObjects()
{
    m_objects.clear();
    return true;
}

bool CGfxScene::AddScene(const std::shared_ptr<IGfxScene>& scene)
{
    const std::shared_ptr<CGfxScene> child = std::dynamic_pointer_cast<CGfxScene>(scene);
    if (!child)
        return false;
    // An expired entry locks to null and cannot match, since child is not null here.
    for (const auto& entry : m_scenes)
        if (entry.lock() == child)
            return false;
    m_scenes.emplace_back(child);
    return true;
}

bool CGfxScene::RemoveScene(const std::shared_ptr<IGfxScene>& scene)
{
    const std::shared_ptr<CGfxScene> child = std::dynamic_pointer_cast<CGfxScene>(scene);
    if (!child)
        return false;
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(),
                                    [&](const std::weak_ptr<CGfxScene>& entry) { return entry.lock() == child; });
    if (found == m_scenes.end())
        return false;
    m_scenes.erase(found);
    return true;
}

bool CGfxScene::ClearScenes()
{
    m_scenes.clear();
    return true;
}

bool CGfxScene::GetScenes(std::vector<std::shared_ptr<IGfxScene>>& out)
{
    // Appends the living scenes; what out already holds stays.
    for (const auto& entry : m_scenes)
        if (std::shared_ptr<CGfxScene> scene = entry.lock())
            out.push_back(std::static_pointer_cast<IGfxScene>(scene));
    return true;
}

bool CGfxScene::PurgeDeadObjects()
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::weak_ptr<CGfxObject>& entry) { return entry.expired(); }),
                    m_objects.end());
    return true;
}

void CGfxScene2D::Collect(CGfxRenderQueue& queue)
{
    for (const auto& entry : m_objects)
        if (std::shared_ptr<CGfxObject> object = entry.lock())
            queue.Collect(object);
}

void CGfxScene2D::CollectRecursive(CGfxRenderQueue& queue)
{
    std::vector<const CGfxScene2D*> path;
    CollectAlong(queue, path);
}

// The path lists the scenes from the root down to this one. A child already on it is skipped,
// which ends a cycle such as A, B, A and keeps a nested call from erasing in a list still being
// walked. A scene reached through two separate branches is collected twice.
void CGfxScene2D::CollectAlong(CGfxRenderQueue& queue, std::vector<const CGfxScene2D*>& path)
{
    Collect(queue);
    path.push_back(this);
    for (auto it = m_scenes.begin(); it != m_scenes.end();)
    {
        const std::shared_ptr<CGfxScene> child = it->lock();
        if (!child)
        {
            it = m_scenes.erase(it);
            continue;
        }
        auto* const child2D = dynamic_cast<CGfxScene2D*>(child.get());
        if (child2D && std::find(path.begin(), path.end(), child2D) == path.end())
            child2D->CollectAlong(queue, path);
        ++it;
    }
    path.pop_back();
}

// ---- Viewport

bool CGfxViewport::SetRect(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return true;
}

bool CGfxViewport::SetClear(bool clear)
{
    m_clear = clear;
    return true;
}

bool CGfxViewport::SetClearColor(const color& value)
{
    m_clearColor = value;
    return true;
}

namespace
{
// round(fraction * size): add 0.5, truncate toward zero; a fraction that is not
// finite counts as 0 and the result stays within 0..65535.
int ScaleEdge(float fraction, uint32_t size)
{
    if (!std::isfinite(fraction))
        return 0;
    // The limits are applied before the cast, as converting an out-of-range double to int is
    // undefined. A quarter of 1366 is 341.5, which gives 342.
    const double value = double(fraction) * double(size) + 0.5;
    if (value <= 0.0)
        return 0;
    if (value >= 65535.0)
        return 65535;
    return int(value);
}
} // namespace

void CGfxViewport::ToPixels(uint32_t targetWidth, uint32_t targetHeight, int& x, int& y, int& width,
                            int& height) const
{
    x = ScaleEdge(m_left, targetWidth);
    y = ScaleEdge(m_top, targetHeight);
    width = ScaleEdge(m_width, targetWidth);
    height = ScaleEdge(m_height, targetHeight);
}

// ---- Render queue

void CGfxRenderQueue::Collect(const std::shared_ptr<CGfxObject>& object)
{
    // A key equal to the cut-off is kept.
    if (object && object->IsRenderable() && object->GetDrawKey() >= m_cutOff)
        m_objects.push_back(object);
}

void CGfxRenderQueue::Sort()
{
    // The sort is not stable: objects whose keys compare equal may come out in either order.
    std::sort(m_objects.begin(), m_objects.end(),
              [](const std::shared_ptr<CGfxObject>& a, const std::shared_ptr<CGfxObject>& b) {
                  return CompareDrawKey(a.get(), b.get());
              });
}

// A pass of its own over the queue, so that all objects can be prepared before the first is drawn.
void CGfxRenderQueue::PreRenderAll(const std::shared_ptr<IRenderer>& device)
{
    for (const auto& object : m_objects)
        object->PreRender(device);
}

void CGfxRenderQueue::RenderAll(const std::shared_ptr<IRenderer>& device)
{
    for (const auto& object : m_objects)
        object->Render(device);
}
} // namespace Tarvo
