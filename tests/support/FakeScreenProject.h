#pragma once
// A project that answers only what 2D scenes ask of it: the screen size (or
// none), the widescreen mode and flag, the in-game menu and the scene
// deformation override, each a field the test sets.
#include "io/IHierarchy.h"
#include "values/MathTypes.h"

namespace Tarvo::Test
{
class FakeScreenProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool GetScreenSize(float& width, float& height) const override
    {
        if (!screenKnown)
            return false;
        width = screen.x;
        height = screen.y;
        return true;
    }
    int GetWidescreenMode() const override { return mode; }
    bool IsWidescreen() const override { return widescreen; }
    bool IsInGameMenuActive() const override { return menuActive; }
    bool GetOverrideSceneDeformation() const override { return overrideDeformation; }

    vec2 screen{1024.0f, 768.0f};
    bool screenKnown = true;
    int mode = 0;
    bool widescreen = false;
    bool menuActive = false;
    bool overrideDeformation = false;
};
} // namespace Tarvo::Test
