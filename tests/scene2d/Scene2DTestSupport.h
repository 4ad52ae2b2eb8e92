#pragma once
// Shared pieces of the 2D scene object tests: a test sprite that adds an image
// when it is made, a test widget with the picking answers of a widget, and a
// fixture with an engine core, a renderer on the null device and the hand-made
// scene "yard" (tests/fixtures/scene2d).
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Adds one image in OnCreate; records the events it fires and its hooks.
class CTestSprite : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CTestSprite, CHierarchyObject2D)

public:
    void OnCreate(bool loading) override;
    using CHierarchyObject2D::FireTrigger;
    int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    void OnFlightFinished() override
    {
        ++flightHooks;
        if (afterFlight)
            afterFlight();
    }
    void RefreshLocalizedTexts() override { ++refreshes; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    using CHierarchyObject2D::IsWorldStale;
    // Busy forever when set.
    using CHierarchyObject2D::IsBusy;
    bool IsBusy() const override { return stuck || CHierarchyObject2D::IsBusy(); }

    std::vector<std::string> fired;
    std::vector<std::string> changed; // names of the fields whose change was told
    int flightHooks = 0;
    // Run by the flight hook after it counted (a flight may start the next one).
    std::function<void()> afterFlight;
    int refreshes = 0;
    bool stuck = false;
};

// A widget as picking sees it: enabled and accepting input unless told
// otherwise; with the "Active Area Offset" field widgets have.
class CTestWidget : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CTestWidget, CHierarchyObject2D)

public:
    bool IsWidget() const override { return true; }
    bool AcceptsInput() const override { return !noInput; }
    bool IsEnabled() const override { return enabled; }

    bool enabled = true;
    bool noInput = false;
    vec2 activeArea;
};

// Puts the scene's view at the position with the scale (screen / view size).
void SetStageView(CBaseScene2D& scene, const vec2& position, const vec2& scale);

class Scene2DTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game (non-editor) hierarchy, finalized by TearDown.
    std::shared_ptr<CHierarchy> NewHierarchy(bool editor = false);
    // The yard scene loaded into a new hierarchy, its stage given a graphics scene.
    std::shared_ptr<CHierarchy> LoadYard();
    // An object of the hierarchy by its path below the root ("Stage.Layer.Door").
    template <class T = CHierarchyObject2D>
    std::shared_ptr<T> Find(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& path)
    {
        const std::string full = hierarchy->GetRoot()->GetName() + "." + path;
        return std::dynamic_pointer_cast<T>(hierarchy->FindObjectByPath(full));
    }
    template <class T>
    std::shared_ptr<T> Create(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& name,
                              const std::shared_ptr<IHierarchyObject>& parent)
    {
        return std::dynamic_pointer_cast<T>(hierarchy->CreateObject(name, T::GetStaticTypeInfo(), parent));
    }
    // One frame as the hierarchy's pass runs it: update, then the draw-order
    // pass from a counter reset to 1.
    void Frame(const std::shared_ptr<CHierarchy>& hierarchy, float dt = 1.0f / 60.0f);
    // The drawables of the graphics scene in the renderer's drawing order.
    std::vector<std::shared_ptr<CGfxObject>> DrawnInOrder() const;

    IKelm* core = nullptr;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<IGfxScene2D> gfxScene;
    std::vector<std::shared_ptr<CHierarchy>> hierarchies;
    int liveObjectsBefore = 0;
    size_t liveDrawablesBefore = 0;
};

// Everything cached about the object (global transform, position, rotation,
// colour and its drawables' colours) against a fresh computation from the
// members up the tree, within tolerance; each mismatch fails with the name.
void ExpectFresh(const CHierarchyObject2D& object, float tolerance = 1e-4f);
// The same for the object and every 2D object below it.
void ExpectFreshTree(const std::shared_ptr<CHierarchyObject>& top, float tolerance = 1e-4f);
} // namespace Tarvo::Test
