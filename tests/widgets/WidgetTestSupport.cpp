/*
 * Sets up a core, input, input manager and scene for each widget test, with a widget that writes
 * down the calls it gets. Test widgets append "name:what" entries to one static journal, and some
 * of their overrides then go on to CWidget. SetUp registers the classes once per process and
 * starts with an empty journal; MakeWidget adds widgets to the scene, and Of picks out the entries
 * of one of them.
 */
#include "WidgetTestSupport.h"

#include "input/Input.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/WidgetsInputManager.h"

#include <cstdio>

namespace Tarvo::Test
{
std::vector<std::string> CTestWidget::journal;

TARVO_IMPLEMENT_CLASS(CTestWidget, 0)

bool CTestWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteClick", &CTestWidget::NoteClick, 0));
    return true;
}

int CTestWidget::FireTrigger(const std::string& name)
{
    // Written before the base call, so entries caused by connected functions follow it: a click
    // gives "a:OnClick", then "a:OnClick(5,7)" from NoteClick. The hook runs last and cannot
    // change the returned count.
    journal.push_back(GetName() + ":" + name);
    const int fired = CWidget::FireTrigger(name);
    if (onTrigger)
        onTrigger(name);
    return fired;
}

void CTestWidget::NoteClick(vec2 position)
{
    char text[64];
    // %g drops trailing zeros but keeps fractions: 5.0 prints as 5, 2.5 as 2.5.
    std::snprintf(text, sizeof text, "OnClick(%g,%g)", double(position.x), double(position.y));
    journal.push_back(GetName() + ":" + text);
}

bool CTestWidget::FireActionsOfProperty(const std::string& property)
{
    journal.push_back(GetName() + ":actions " + property);
    return CWidget::FireActionsOfProperty(property);
}

// Keys, characters and wheel turns end in the journal; unlike enter and leave, they are not passed
// on to CWidget.
void CTestWidget::KeyboardKeyDown(int key)
{
    journal.push_back(GetName() + ":key down " + std::to_string(key));
    if (onKeyDown)
        onKeyDown(key);
}

void CTestWidget::KeyboardKeyUp(int key)
{
    journal.push_back(GetName() + ":key up " + std::to_string(key));
}

void CTestWidget::KeyboardChar(int character)
{
    journal.push_back(GetName() + ":char " + std::to_string(character));
}

void CTestWidget::MouseWheel(float amount, int modifiers)
{
    // The amount is cut to a whole number, so 0.5 is noted as 0.
    journal.push_back(GetName() + ":wheel " + std::to_string(int(amount)) + " " + std::to_string(modifiers));
}

void CTestWidget::OnFadeInFinished()
{
    // One hook serves both fades: true for in, false for out.
    if (onFadeHook)
        onFadeHook(true);
}

void CTestWidget::OnFadeOutFinished()
{
    if (onFadeHook)
        onFadeHook(false);
}

void CTestWidget::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    journal.push_back(GetName() + ":enter from " + (previous ? previous->GetName() : std::string("none")));
    CWidget::MouseEnter(previous, position);
}

void CTestWidget::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    journal.push_back(GetName() + ":leave to " + (next ? next->GetName() : std::string("none")));
    CWidget::MouseLeave(next, position);
}

void CTestWidget::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    // Added to what CWidget expects rather than replacing it; duplicates collapse in the set.
    kinds.insert(extraGestures.begin(), extraGestures.end());
}

void CTestWidget::GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget, const vec2&, int key,
                                           int)
{
    // The first name is the widget being told, the second the one clicked, as in "a:global click b
    // 0".
    journal.push_back(GetName() + ":global click " + (widget ? widget->GetName() : std::string("none")) + " " +
                      std::to_string(key));
}

void CTestWidget::GlobalInputOnMouseUp(const std::shared_ptr<CHierarchyObject>& widget, const vec2&, int key, int)
{
    journal.push_back(GetName() + ":global up " + (widget ? widget->GetName() : std::string("none")) + " " +
                      std::to_string(key));
}

TARVO_IMPLEMENT_CLASS(CTestItem, 0)

bool CTestItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void StartWidgets()
{
    // The static runs the lambda once per process, and a failed result is kept for later calls
    // too. Type infos of the test classes are requested before _RegisterStaticTypes, so a new
    // class belongs above that call.
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        CTestWidget::GetStaticTypeInfo();
        CTestItem::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

void WidgetFixture::SetUp()
{
    StartWidgets();
    m_core = CKelm::CreateCore();
    ASSERT_NE(m_core, nullptr);
    // Input takes its time from m_now, so a test moves the clock by setting it. The lambda holds
    // this, so the input must not be used after the fixture is gone.
    m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
    m_manager = std::static_pointer_cast<CWidgetsInputManager>(InstallWidgetsInputManager(m_input));
    CKelm::GetServiceSlots().input = m_input;
    m_scene = CreateHierarchy(false);
    CTestWidget::journal.clear();
}

void WidgetFixture::TearDown()
{
    // Keeps a loader set by one test from reaching the next.
    SetWidgetHitmapLoader(nullptr);
    // The scene is finalized while manager, input and core still exist. It may be null if SetUp
    // stopped early, or already finalized by the test.
    if (m_scene && m_scene->IsAlive())
        m_scene->Finalize();
    m_scene.reset();
    m_manager.reset();
    m_input.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}

std::shared_ptr<CTestWidget> WidgetFixture::MakeWidget(const std::string& name, float x, float y, float w, float h,
                                                       const std::shared_ptr<CHierarchyObject>& parent,
                                                       const std::string& className)
{
    auto widget = std::dynamic_pointer_cast<CTestWidget>(m_scene->CreateObject(name, className, parent));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A className not derived from CTestWidget also ends here, as the cast gives null.
    EXPECT_NE(widget, nullptr) << name;
    if (!widget)
        return nullptr;
    widget->SetPosition(vec2(x, y));
    widget->SetWidth(w);
    widget->SetHeight(h);
    widget->ConnectTriggerTo("OnClick", widget, "NoteClick");
    return widget;
}

std::vector<std::string> WidgetFixture::Of(const std::string& name)
{
    std::vector<std::string> entries;
    // The colon keeps "a" from matching entries of "ab". The journal is left as it is, so a second
    // call returns the same entries again.
    const std::string prefix = name + ":";
    for (const std::string& entry : CTestWidget::journal)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            entries.push_back(entry.substr(prefix.size()));
    return entries;
}
} // namespace Tarvo::Test
