/*
 * Gives each scenario test a new core and scene and records what the scenario does as text. Notes
 * end up in two places: actions and trigger listeners append to one process-wide journal, while a
 * probe track appends to its own call list. Step raises the shared frame number and then updates
 * the scene, so a firing is stamped with the frame that caused it. Journal and frame outlive a
 * test, which is why SetUp resets both.
 */
#include "ScenarioTestSupport.h"

#include "game/items/ItemClasses.h"
#include "game/logic/LogicClasses.h"

#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"

#include <cstdio>

namespace Tarvo::Test
{
namespace
{
std::string Number(float value)
{
    // "%g" keeps six significant digits and drops trailing zeros: 2.0f gives "2", 0.5f gives "0.5"
    // and 1/64 gives "0.015625". Expected strings must be written the same way.
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}
} // namespace

std::vector<std::string>& ScenarioJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

int& ScenarioFrame()
{
    static int frame = 0;
    return frame;
}

TARVO_IMPLEMENT_CLASS(CNoteAction, 0)
TARVO_IMPLEMENT_CLASS(CTriggerNotes, 0)
TARVO_IMPLEMENT_CLASS(CProbeTrack, 0)

bool CNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CNoteAction::DoFireAction()
{
    ++firings;
    // Still -1 until the first firing; a firing before any Step notes frame 0.
    lastFrame = ScenarioFrame();
    ScenarioJournal().push_back(GetName() + "@" + std::to_string(lastFrame));
    return true;
}

bool CTriggerNotes::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // ListenTo connects by these two names, so a rename has to be made there as well.
    type->AddFunction(CreateFunctionDef("NoteEnd", &CTriggerNotes::NoteEnd, 0));
    type->AddFunction(CreateFunctionDef("NoteLoop", &CTriggerNotes::NoteLoop, 0));
    return true;
}

void CTriggerNotes::NoteEnd()
{
    ScenarioJournal().push_back("trigger OnEnd");
}

void CTriggerNotes::NoteLoop()
{
    ScenarioJournal().push_back("trigger OnLoop");
}

bool CProbeTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void CProbeTrack::Start(float time, bool forward)
{
    // Like the other overrides here, only records: CTrack's own version is not called, so the call
    // leaves no trace but this text.
    calls.push_back("Start " + Number(time) + (forward ? " forward" : " backward"));
}

void CProbeTrack::SetForward(bool forward)
{
    calls.push_back(forward ? "SetForward forward" : "SetForward backward");
}

void CProbeTrack::Pause(bool paused)
{
    calls.push_back(paused ? "Pause on" : "Pause off");
}

void CProbeTrack::SkipTo(float time, int mode)
{
    calls.push_back("SkipTo " + Number(time) + " mode " + std::to_string(mode));
}

void CProbeTrack::SkipToEdge(float position)
{
    calls.push_back("SkipToEdge " + Number(position));
}

void CProbeTrack::SetTime(float time)
{
    calls.push_back("SetTime " + Number(time));
}

void StartScenarioClasses()
{
    // The static's initialiser runs once per process and keeps its result, so a failed
    // registration fails each later test too.
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterWidgetClasses();
        RegisterObjectsClasses();
        RegisterItemClasses();
        RegisterLogicClasses();
        CNoteAction::GetStaticTypeInfo();
        CTriggerNotes::GetStaticTypeInfo();
        CProbeTrack::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

void ScenarioFixture::SetUp()
{
    StartScenarioClasses();
    core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    scene = CreateHierarchy(false);
    scene->SetName("Scene");
    // Cleared after the scene is made, so notes from its creation would be dropped as well.
    ScenarioJournal().clear();
    ScenarioFrame() = 0;
}

void ScenarioFixture::TearDown()
{
    // TearDown also runs when an assertion stopped SetUp, so the scene may be null; a test may
    // also have finalized it already. It has to go before the core does.
    if (scene && scene->IsAlive())
        scene->Finalize();
    scene.reset();
    CKelm::DestroyCore();
    // The slots are reached without a core object, so they are put back to defaults for the next
    // test.
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

std::shared_ptr<CScenario> ScenarioFixture::MakeScenario(const std::string& name,
                                                         const std::string& className)
{
    auto scenario = Make<CScenario>(className, name);
    EXPECT_NE(scenario, nullptr);
    return scenario;
}

std::shared_ptr<CProbeTrack> ScenarioFixture::AddProbe(const std::shared_ptr<CScenario>& scenario,
                                                       float length, const std::string& name)
{
    auto track = Make<CProbeTrack>("CProbeTrack", name, scenario);
    EXPECT_NE(track, nullptr);
    // EXPECT_NE does not leave the function, so a failed creation still reaches this line.
    if (track)
        track->length = length;
    return track;
}

std::shared_ptr<CNoteAction> ScenarioFixture::AddAction(const std::shared_ptr<IHierarchyObject>& parent,
                                                        const std::string& name)
{
    auto action = Make<CNoteAction>("CNoteAction", name, parent);
    EXPECT_NE(action, nullptr);
    return action;
}

std::shared_ptr<CTriggerNotes> ScenarioFixture::ListenTo(const std::shared_ptr<CScenario>& scenario)
{
    auto notes = Make<CTriggerNotes>("CTriggerNotes", "Notes_" + scenario->GetName());
    EXPECT_NE(notes, nullptr);
    EXPECT_TRUE(scenario->ConnectTriggerTo("OnEnd", notes, "NoteEnd"));
    EXPECT_TRUE(scenario->ConnectTriggerTo("OnLoop", notes, "NoteLoop"));
    return notes;
}

void ScenarioFixture::Step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
    {
        // Raised before the update: Step(3) after SetUp updates the scene as frames 1, 2 and 3.
        ++ScenarioFrame();
        scene->Update(dt);
    }
}

std::vector<std::string> ScenarioFixture::TakeJournal()
{
    std::vector<std::string> taken;
    // The swap empties the journal, so each call returns only what was noted since the last one.
    taken.swap(ScenarioJournal());
    return taken;
}
} // namespace Tarvo::Test
