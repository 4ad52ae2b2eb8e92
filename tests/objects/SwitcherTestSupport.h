#pragma once
// What the switcher tests share: the scenario tests' engine core and classes,
// plus the input facade with its widgets input manager (input is injected
// into the manager as the frame's processed events), a cursor over a
// recording device, a recording sound manager, stand-ins for the game's
// object services and the HUD, a project-tree stand-in that tells which
// scene each of its nodes has loaded, and a 2D scene (1024 x 768, unzoomed)
// holding the switchers.
#include "ScenarioTestSupport.h"

#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "objects/HierarchySwitcher.h"
#include "scene/ActionLogic.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/HUDLink.h"
#include "widgets/Panel.h"
#include "widgets/RecordingSoundManager.h"
#include "widgets/WidgetsInputManager.h"
#include "support/ScopedGameObjectServices.h"

#include <map>
#include <optional>

namespace Tarvo::Test
{
// A condition whose answer the test sets.
class CSwitchTestCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CSwitchTestCondition, CCondition)

public:
    bool CheckCondition() override { return answer; }
    bool answer = true;
};

// A project-tree node whose class name the test chooses (for the refusal of
// "CProject_HOGame" by back switchers).
class CSwitchTestNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSwitchTestNode, CHierarchyObject)

public:
    const std::string& GetClassName() const override
    {
        return className.empty() ? CHierarchyObject::GetClassName() : className;
    }
    std::string className;
};

// The root of a project tree: answers to the class name "CProject" as the
// project does, and tells the scene loaded for each of its nodes. It is also
// the project of the switchers' scene (fader duration, touch effects).
class CSwitchTestProject : public CHierarchyObject, public IHierarchyProject
{
    TARVO_DECLARE_CLASS(CSwitchTestProject, CHierarchyObject)

public:
    const std::string& GetClassName() const override;
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    float GetFaderDuration(int direction, int type) override;
    std::shared_ptr<IHierarchy> GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node) override;
    bool AreSwitcherTouchEffectsEnabled() override { return touchEffects; }
    bool IsFastForwarding() const override { return fastForwarding; }
    using CHierarchyObject::PlayGameSound;
    using IHierarchyProject::PlayGameSound;
    bool PlayGameSound(const std::string& name) override
    {
        gameSounds.push_back(name);
        return true;
    }
    bool GetScreenSize(float& width, float& height) const override
    {
        width = screen.x;
        height = screen.y;
        return screen.x > 0.0f;
    }

    std::map<const IHierarchyObject*, std::weak_ptr<IHierarchy>> loaded;
    float fadeOutDuration = 0.75f;
    bool touchEffects = true;
    bool fastForwarding = false;
    // The game sounds played by name, in order.
    std::vector<std::string> gameSounds;
    // (0, 0): not known.
    vec2 screen{0.0f, 0.0f};
    // The (direction, type) pairs asked of GetFaderDuration.
    std::vector<std::pair<int, int>> faderQuestions;
};

// The switchers' stage: the base scene with its default area (0, 0)-(1024, 768).
class CSwitchTestScene : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CSwitchTestScene, CBaseScene2D)

public:
    vec2 GetLogicalScreenSize() const override { return vec2(1024.0f, 768.0f); }
};

class RecordingGameServices final : public IGameObjectServices
{
public:
    void HideAllComments() override { ++commentsHidden; }
    bool IsItemPicked() override { return itemPicked; }

    int commentsHidden = 0;
    bool itemPicked = false;
};

// Notes "show <text>" and "hide"; keeps the label's text as the HUD does
// (the previous text comes back on hide).
class RecordingHUD final : public IHUDLink
{
public:
    void ShowCursorContextText(const std::string& textKey, const color&,
                               const std::string& background) override
    {
        calls.push_back("show " + textKey + (background.empty() ? "" : " on " + background));
        previous = label;
        label = textKey;
    }
    void HideCursorContextText() override
    {
        calls.push_back("hide");
        label = previous;
    }
    bool GetCursorContextFontName(std::string& out) override
    {
        out = font;
        return !font.empty();
    }
    std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() override { return touchScenario.lock(); }
    bool IsInteractive() override { return true; }
    std::shared_ptr<CHierarchyObject> GetHUDObject() override { return hudObject.lock(); }

    std::vector<std::string> calls;
    std::string label;
    std::string previous;
    std::string font;
    std::weak_ptr<CHierarchyObject> touchScenario;
    std::weak_ptr<CHierarchyObject> hudObject;
};

void StartSwitcherClasses();

class SwitcherFixture : public ScenarioFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A switcher of the class on the stage at (100, 100), 200 x 100, leading to room1.
    template <class T = CHierarchySwitcher>
    std::shared_ptr<T> MakeSwitcher(const std::string& className = "CLocationSwitcher",
                                    const std::string& name = "Door")
    {
        auto switcher = Make<T>(className, name, stage);
        EXPECT_NE(switcher, nullptr) << className;
        if (!switcher)
            return nullptr;
        switcher->SetPosition(vec2(100.0f, 100.0f));
        switcher->SetWidth(200.0f);
        switcher->SetHeight(100.0f);
        switcher->SetTarget(room1Node);
        return switcher;
    }
    // A condition of the switcher's "Conditions" group.
    std::shared_ptr<CSwitchTestCondition> AddCondition(const std::shared_ptr<CHierarchySwitcher>& switcher,
                                                       bool answer);
    // Sets the switcher's reference property to the object.
    static void Refer(CRttiClass& object, const std::string& property,
                      const std::shared_ptr<CHierarchyObject>& target);

    // The injected pointer: moves there, or a whole left click there.
    void PointerTo(const vec2& point);
    void LeftClickAt(const vec2& point);
    // A widget elsewhere on the stage, at (600, 400), 100 x 100.
    std::shared_ptr<CPanel> MakeOtherWidget();
    // Whether the input filter lets the widget through now.
    bool InputAllows(const std::shared_ptr<CHierarchyObject>& widget);
    std::string CursorLayer3();

    const vec2 kOnDoor{150.0f, 150.0f};
    const vec2 kOnOther{650.0f, 450.0f};

    std::shared_ptr<CNewInput> input;
    std::shared_ptr<CWidgetsInputManager> manager;
    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<RecordingSoundManager> sounds;
    std::shared_ptr<RecordingGameServices> services;
    std::optional<Tarvo::Test::ScopedGameObjectServices> installed;
    std::shared_ptr<RecordingHUD> hud;
    std::shared_ptr<CHierarchy> tree;
    std::shared_ptr<CSwitchTestProject> project;
    std::shared_ptr<CHierarchyObject> room1Node;
    std::shared_ptr<CHierarchyObject> hereNode;
    std::shared_ptr<CHierarchy> room1;
    std::shared_ptr<CSwitchTestScene> stage;
    uint32_t now = 1000;
};
} // namespace Tarvo::Test
