#pragma once
// What the scenario tests share: an engine core with the scene, widget and
// scene-object classes, one scene document, frames of 1/64 s counted from 1,
// an action that notes each firing with its frame, an object whose functions
// note the triggers connected to them, and a track that plays nothing but
// notes what its scenario asks of it and has the length the test gives it.
#include "core/Kelm.h"
#include "objects/ObjectsClasses.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// One frame of the checks: exact in binary floats.
constexpr float kFrame = 1.0f / 64.0f;

// What the test objects noted, in order ("<name>@<frame>" for actions,
// "trigger <name>" for connected triggers).
std::vector<std::string>& ScenarioJournal();
// The number of the frame being stepped (0 before the first).
int& ScenarioFrame();

// Notes "<name>@<frame>" when fired.
class CNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CNoteAction, CActionLogic)

public:
    bool DoFireAction() override;
    int firings = 0;
    int lastFrame = -1;
};

// Its functions "NoteEnd" and "NoteLoop" note "trigger OnEnd" and "trigger OnLoop".
class CTriggerNotes : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTriggerNotes, CHierarchyObject)

public:
    void NoteEnd();
    void NoteLoop();
};

// A track that notes the scenario's calls instead of playing.
class CProbeTrack : public CTrack
{
    TARVO_DECLARE_CLASS(CProbeTrack, CTrack)

public:
    void Start(float time, bool forward) override;
    void SetForward(bool forward) override;
    void Pause(bool paused) override;
    void SkipTo(float time, int mode) override;
    void SkipToEdge(float position) override;
    void SetTime(float time) override;
    float GetLength() override { return length; }

    float length = 0.0f;
    std::vector<std::string> calls;
};

// Registers the engine's and the tests' classes once per process.
void StartScenarioClasses();

class ScenarioFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, parent));
    }
    std::shared_ptr<CScenario> MakeScenario(const std::string& name = "Scenario",
                                            const std::string& className = "CScenario");
    std::shared_ptr<CProbeTrack> AddProbe(const std::shared_ptr<CScenario>& scenario, float length,
                                          const std::string& name = "Track");
    std::shared_ptr<CNoteAction> AddAction(const std::shared_ptr<IHierarchyObject>& parent,
                                           const std::string& name);
    // An object whose "NoteEnd" and "NoteLoop" hear the scenario's "OnEnd" and "OnLoop".
    std::shared_ptr<CTriggerNotes> ListenTo(const std::shared_ptr<CScenario>& scenario);
    // Steps the whole scene one frame at a time.
    void Step(int frames, float dt = kFrame);
    static std::vector<std::string> TakeJournal();

    CKelm* core = nullptr;
    std::shared_ptr<CHierarchy> scene;
};
} // namespace Tarvo::Test
