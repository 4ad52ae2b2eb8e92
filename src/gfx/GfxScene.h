#pragma once
// Scenes, viewports and the render queue.
//
// A scene is a flat list of drawables drawn together, held weakly (a drawable
// that dies drops out), plus weakly held child scenes. Adding never checks for
// duplicates (a drawable added twice is drawn twice); removal compares by
// identity. Expired entries are skipped when gathering and purged when the
// list passes its purge threshold (2048, then +1024 each purge).
//
// A 2D scene's cut-off flag (true by default) sends its drawables to the
// main queue of a pass, where the frame's draw cut-off key applies; the
// renderer clears it for its own debug scene and its full-screen scene, whose
// drawables then go to the overlay queue, drawn after the main queue and never
// cut off.
//
// A viewport is the rectangle of a render target a pass draws into, as
// fractions of the target's size (0, 0, 1, 1 by default), with its clear
// colour (opaque black) and clear flag (true).
//
// The render queue gathers renderable drawables whose draw key is not below
// its cut-off key, sorts them by key (unstable: equal keys have no defined
// order) and runs their PreRender or Render.
#include "gfx/GfxObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CGfxRenderQueue;

class IGfxScene
{
public:
    virtual ~IGfxScene();
    // Appends a weak pointer (purging when the threshold is passed); true.
    virtual bool AddObject(const std::shared_ptr<CGfxObject>& object) = 0;
    // Removes the first entry referring to it; false when absent.
    virtual bool RemoveObject(const std::shared_ptr<CGfxObject>& object) = 0;
    virtual bool ClearObjects() = 0;
    // Appends a child scene not yet listed; false when listed or not a CGfxScene.
    virtual bool AddScene(const std::shared_ptr<IGfxScene>& scene) = 0;
    virtual bool RemoveScene(const std::shared_ptr<IGfxScene>& scene) = 0;
    virtual bool ClearScenes() = 0;
    // Appends every live child scene; true.
    virtual bool GetScenes(std::vector<std::shared_ptr<IGfxScene>>& out) = 0;
    // Removes every expired drawable entry, keeping the order; true.
    virtual bool PurgeDeadObjects() = 0;
};

class IGfxScene2D : public virtual IGfxScene
{
public:
    ~IGfxScene2D() override;
};

class CGfxScene : public virtual IGfxScene
{
public:
    CGfxScene() = default;
    ~CGfxScene() override;

    bool AddObject(const std::shared_ptr<CGfxObject>& object) final { return DoAddObject(object); }
    bool RemoveObject(const std::shared_ptr<CGfxObject>& object) final { return DoRemoveObject(object); }
    bool ClearObjects() final { return DoClearObjects(); }
    bool AddScene(const std::shared_ptr<IGfxScene>& scene) override;
    bool RemoveScene(const std::shared_ptr<IGfxScene>& scene) override;
    bool ClearScenes() override;
    bool GetScenes(std::vector<std::shared_ptr<IGfxScene>>& out) override;
    bool PurgeDeadObjects() override;

    // Entries in the list, expired ones included; the purge threshold.
    size_t GetEntryCount() const { return m_objects.size(); }
    uint32_t GetPurgeThreshold() const { return m_purgeThreshold; }

protected:
    virtual bool DoAddObject(const std::shared_ptr<CGfxObject>& object);
    virtual bool DoRemoveObject(const std::shared_ptr<CGfxObject>& object);
    virtual bool DoClearObjects();

    std::vector<std::weak_ptr<CGfxObject>> m_objects;
    std::vector<std::weak_ptr<CGfxScene>> m_scenes;
    uint32_t m_purgeThreshold = 2048;
};

class CGfxScene2D : public CGfxScene, public virtual IGfxScene2D
{
public:
    ~CGfxScene2D() override;

    // Own drawables, then those of each live 2D child scene (dropping expired
    // child entries on the way). A child that is already on the path from the
    // scene the walk began at (a scene listing itself, or a loop of scenes) is
    // skipped, so the walk always ends.
    virtual void CollectRecursive(CGfxRenderQueue& queue);
    // Own drawables only (what frame rendering uses).
    virtual void Collect(CGfxRenderQueue& queue);

    bool GetCutOff() const { return m_cutOff; }
    void SetCutOff(bool cutOff) { m_cutOff = cutOff; }

private:
    void CollectAlong(CGfxRenderQueue& queue, std::vector<const CGfxScene2D*>& path);

    bool m_cutOff = true;
};

class IGfxViewport
{
public:
    virtual ~IGfxViewport();
    virtual float GetLeft() = 0;
    virtual float GetTop() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // Fractions of the target's size; true.
    virtual bool SetRect(float left, float top, float width, float height) = 0;
    virtual bool GetClear() = 0;
    virtual bool SetClear(bool clear) = 0;
    virtual const color& GetClearColor() = 0;
    virtual bool SetClearColor(const color& value) = 0;
};

class CGfxViewport final : public IGfxViewport
{
public:
    float GetLeft() override { return m_left; }
    float GetTop() override { return m_top; }
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    bool SetRect(float left, float top, float width, float height) override;
    bool GetClear() override { return m_clear; }
    bool SetClear(bool clear) override;
    const color& GetClearColor() override { return m_clearColor; }
    bool SetClearColor(const color& value) override;

    // The rectangle in pixels of a target of that size: each edge rounded
    // (add 0.5, truncate toward zero). A fraction that is not finite counts as
    // 0 and results are clamped to 0..65535, so a zero-sized target or a
    // degenerate rectangle gives an empty, defined rectangle.
    void ToPixels(uint32_t targetWidth, uint32_t targetHeight, int& x, int& y, int& width, int& height) const;

private:
    color m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_width = 1.0f;
    float m_height = 1.0f;
    bool m_clear = true;
};

class CGfxRenderQueue
{
public:
    explicit CGfxRenderQueue(uint32_t cutOffKey = 0) : m_cutOff(cutOffKey) {}

    // Adds the drawable when it is renderable and its key is not below the
    // cut-off key.
    void Collect(const std::shared_ptr<CGfxObject>& object);
    void Sort();
    void PreRenderAll(const std::shared_ptr<IRenderer>& device);
    void RenderAll(const std::shared_ptr<IRenderer>& device);
    bool IsEmpty() const { return m_objects.empty(); }
    void Clear() { m_objects.clear(); }
    const std::vector<std::shared_ptr<CGfxObject>>& GetObjects() const { return m_objects; }
    uint32_t GetCutOffKey() const { return m_cutOff; }

private:
    std::vector<std::shared_ptr<CGfxObject>> m_objects;
    uint32_t m_cutOff;
};
} // namespace Tarvo
