/*
 * Builds the world the switcher tests run in and implements the test classes declared in the
 * header. SetUp joins three hierarchies: a project tree with two nodes, the room1 scene, and the
 * fixture's own scene with the stage. The project's loaded map leads from a node to its scene,
 * while service slots, the HUD link and the scoped services point at recording objects the tests
 * can read. The small helpers then inject pointer input as complete input frames or query the
 * manager and the cursor. TearDown has to undo the links before the objects behind them go.
 */
#include "SwitcherTestSupport.h"

#include "input/ActiveWidgetsFilter.h"
#include "input/InputPositionsTransformer.h"
#include "input/RecordingCursorDevice.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

namespace Tarvo::Test
{
TARVO_IMPLEMENT_CLASS(CSwitchTestCondition, 0)
TARVO_IMPLEMENT_CLASS(CSwitchTestNode, 0)
TARVO_IMPLEMENT_CLASS(CSwitchTestProject, 0)
TARVO_IMPLEMENT_CLASS(CSwitchTestScene, 0)

bool CSwitchTestCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CSwitchTestNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CSwitchTestProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CSwitchTestScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

const std::string& CSwitchTestProject::GetClassName() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::string name = "CProject";
    return name;
}

// Each question is noted before it is answered. Only the pair (1, 0) gets fadeOutDuration, 0.75 by
// default; another pair such as (0, 0) gets 9, so a caller asking for the wrong fade shows up in
// the timing.
float CSwitchTestProject::GetFaderDuration(int direction, int type)
{
    faderQuestions.emplace_back(direction, type);
    return direction == 1 && type == 0 ? fadeOutDuration : 9.0f;
}

// Nodes are matched by address. The result is null for a node that is not in the map and also for
// one whose hierarchy has been destroyed, since the map holds weak pointers.
std::shared_ptr<IHierarchy>
CSwitchTestProject::GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node)
{
    const auto found = loaded.find(node.get());
    return found == loaded.end() ? nullptr : found->second.lock();
}

void StartSwitcherClasses()
{
    StartScenarioClasses();
    // The static makes the registration run once per process, however many fixtures call this. Its
    // result is kept, so after a failure the assertion fails in every later test too, not just in
    // the first.
    static const bool started = []
    {
        CSwitchTestCondition::GetStaticTypeInfo();
        CSwitchTestNode::GetStaticTypeInfo();
        CSwitchTestProject::GetStaticTypeInfo();
        CSwitchTestScene::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

void SwitcherFixture::SetUp()
{
    StartSwitcherClasses();
    ScenarioFixture::SetUp();
    // The clock reads the fixture's now at each call, so a test moves input time by changing that
    // member. The lambda holds this, so the input must not be used after the fixture is gone.
    input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return now; }));
    manager = std::static_pointer_cast<CWidgetsInputManager>(InstallWidgetsInputManager(input));
    CKelm::GetServiceSlots().input = input;
    // The pointer is inside the window (scenes pick nothing outside it).
    if (IInputPositionsTransformer* const transformer = input->GetPositionsTransformer())
        transformer->Transform(vec2(1.0f, 1.0f));
    cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
    CKelm::GetServiceSlots().cursor = cursor;
    sounds = std::make_shared<RecordingSoundManager>();
    CKelm::GetServiceSlots().soundManager = sounds;
    services = std::make_shared<RecordingGameServices>();
    installed.emplace(services);
    hud = std::make_shared<RecordingHUD>();
    SetHUDLink(hud);

    tree = CreateHierarchy(false);
    tree->SetName("Project");
    project = std::dynamic_pointer_cast<CSwitchTestProject>(
        tree->CreateObject("Project", "CSwitchTestProject", nullptr));
    ASSERT_NE(project, nullptr);
    room1Node =
        std::dynamic_pointer_cast<CHierarchyObject>(tree->CreateObject("room1", "CSwitchTestNode", project));
    hereNode =
        std::dynamic_pointer_cast<CHierarchyObject>(tree->CreateObject("here", "CSwitchTestNode", project));
    ASSERT_TRUE(room1Node && hereNode);
    room1 = CreateHierarchy(false);
    room1->SetName("room1");
    // The raw addresses stay valid as keys because the fixture holds both nodes. room1Node leads
    // to another scene, hereNode to the very scene the switchers stand in.
    project->loaded[room1Node.get()] = room1;
    project->loaded[hereNode.get()] = scene;
    scene->SetProject(project);

    stage = Make<CSwitchTestScene>("CSwitchTestScene", "Stage");
    ASSERT_NE(stage, nullptr);
    stage->ZoomToAnchor(0.0f);
    manager->SetRoot(scene);
}

void SwitcherFixture::TearDown()
{
    ClearHUDLink(hud.get());
    installed.reset();
    stage.reset();
    // The null checks let this run after a SetUp that stopped at a failed assertion, when room1
    // may not exist yet.
    for (const std::shared_ptr<CHierarchy>& other : {room1, tree})
        if (other && other->IsAlive())
            other->Finalize();
    room1.reset();
    room1Node.reset();
    hereNode.reset();
    project.reset();
    tree.reset();
    if (scene && scene->IsAlive())
        scene->Finalize();
    manager.reset();
    input.reset();
    cursor.reset();
    sounds.reset();
    // The slots are released only after the hierarchies have been finalized, and before the base
    // fixture's own teardown.
    CKelm::ReleaseServiceSlots();
    ScenarioFixture::TearDown();
}

// The child count keeps the names apart: a switcher without children gets "Conditions_0", and with
// that one added the next is "Conditions_1".
std::shared_ptr<CSwitchTestCondition>
SwitcherFixture::AddCondition(const std::shared_ptr<CHierarchySwitcher>& switcher, bool answer)
{
    auto condition = Make<CSwitchTestCondition>(
        "CSwitchTestCondition", "Conditions_" + std::to_string(switcher->GetChildCount()), switcher);
    EXPECT_NE(condition, nullptr);
    if (condition)
        condition->answer = answer;
    return condition;
}

void SwitcherFixture::Refer(CRttiClass& object, const std::string& property,
                            const std::shared_ptr<CHierarchyObject>& target)
{
    const std::shared_ptr<IProperty> found = object.FindProperty(property, "");
    // A misspelt property name ends the helper here, before the null pointer is used, and the
    // message gives the name. The assertion leaves only this function; the calling test runs on.
    ASSERT_NE(found, nullptr) << property;
    found->SetValue(target->GetGUID());
}

void SwitcherFixture::PointerTo(const vec2& point)
{
    manager->BeginInputFrame();
    manager->OnPointerMove(point, 0);
    manager->EndInputFrame();
}

// The move comes first so that the press already finds the pointer at the point. Press and release
// share one input frame, so no frame is seen with the button held.
void SwitcherFixture::LeftClickAt(const vec2& point)
{
    manager->BeginInputFrame();
    manager->OnPointerMove(point, 0);
    manager->OnPointerDown(point, 0, 0);
    manager->OnPointerUp(point, 0, 0);
    manager->EndInputFrame();
}

std::shared_ptr<CPanel> SwitcherFixture::MakeOtherWidget()
{
    auto other = Make<CPanel>("CPanel", "Other", stage);
    EXPECT_NE(other, nullptr);
    if (!other)
        return nullptr;
    // Covers (600, 400) to (700, 500), which holds kOnOther at (650, 450) and stays clear of a
    // door at (100, 100) to (300, 200).
    other->SetPosition(vec2(600.0f, 400.0f));
    other->SetWidth(100.0f);
    other->SetHeight(100.0f);
    return other;
}

bool SwitcherFixture::InputAllows(const std::shared_ptr<CHierarchyObject>& widget)
{
    return manager->GetActiveWidgetsFilter().IsWidgetAllowed(
        std::static_pointer_cast<IHierarchyObject>(widget));
}

std::string SwitcherFixture::CursorLayer3()
{
    return cursor->GetLayerCursor(3).name;
}
} // namespace Tarvo::Test
