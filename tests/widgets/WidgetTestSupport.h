#pragma once
// Widget classes for the widget and widgets-input tests, registered as engine
// classes are, and a fixture with an engine core, the input facade with its
// widgets input manager and an injected input clock, and one scene.
#include "core/Kelm.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CNewInput;
class CWidgetsInputManager;
} // namespace Tarvo

namespace Tarvo::Test
{
// Writes every event it fires and every call it receives into the journal as
// "<name>:<what>"; "OnClick" is written with its position by a function the
// widget connects to its own event.
class CTestWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CTestWidget, CWidget)

public:
    using CWidget::FireTrigger;
    int FireTrigger(const std::string& name) override;
    void NoteClick(vec2 position);
    void KeyboardKeyDown(int key) override;
    void KeyboardKeyUp(int key) override;
    void KeyboardChar(int character) override;
    void MouseWheel(float amount, int modifiers) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position, int key,
                                  int modifiers) override;
    void GlobalInputOnMouseUp(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position, int key,
                              int modifiers) override;

    // Extra gesture kinds GetExpectedGestures adds.
    std::set<int> extraGestures;
    // Run after a key down is written, when set.
    std::function<void(int)> onKeyDown;
    // Run after a trigger is written and fired, when set.
    std::function<void(const std::string&)> onTrigger;
    // Run by the fade-end hooks (true: fade-in), when set.
    std::function<void(bool)> onFadeHook;
    static std::vector<std::string> journal;

protected:
    void OnFadeInFinished() override;
    void OnFadeOutFinished() override;

protected:
    bool FireActionsOfProperty(const std::string& property) override;
};

// Stands in for an item class that a filter level lets through.
class CTestItem : public CTestWidget
{
    TARVO_DECLARE_CLASS(CTestItem, CTestWidget)
};

// A hit map given as a function of (u, v).
class FunctionHitmap : public IWidgetHitmap
{
public:
    explicit FunctionHitmap(std::function<bool(float, float)> test) : m_test(std::move(test)) {}
    bool Test(float u, float v) const override { return m_test(u, v); }

private:
    std::function<bool(float, float)> m_test;
};

void StartWidgets();

class WidgetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A widget of the class at (x, y) of size (w, h) under the parent (the root when empty).
    std::shared_ptr<CTestWidget> MakeWidget(const std::string& name, float x, float y, float w, float h,
                                            const std::shared_ptr<CHierarchyObject>& parent = nullptr,
                                            const std::string& className = "CTestWidget");
    // The journal entries of one widget (what follows "<name>:").
    static std::vector<std::string> Of(const std::string& name);

    CKelm* m_core = nullptr;
    uint32_t m_now = 1000;
    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<CWidgetsInputManager> m_manager;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
