#pragma once
// A scene stepped in fixed frames of 1/64 s (exact in binary floats) for the
// timer and flight tests, with a watcher whose functions content connects to
// events, and an action that records when it is fired. Both write
// "<what>@<frame>" into one journal, so that tests can say in which frame an
// event fired and in which order its functions and actions ran.
#include "core/Kelm.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Its functions "OnStart", "OnStop", "OnTimer" and "OnFlightFinished" note
// the event's name.
class CFrameWatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CFrameWatcher, CHierarchyObject)

public:
    void NoteStart();
    void NoteStop();
    void NoteTimer();
    void NoteFlightFinished();
};

// Notes "action <name>" when fired; true.
class CFrameRecordAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFrameRecordAction, CActionLogic)

public:
    bool DoFireAction() override;
};

class FrameSceneFixture : public ::testing::Test
{
public:
    static constexpr float kStep = 1.0f / 64.0f;
    static std::vector<std::string> journal;
    static int frame;
    static void Note(const std::string& what);

protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: the frame number goes up, then the scene updates by kStep.
    void Step(int frames = 1);
    // A new editable scene: created with the editing flag set.
    std::shared_ptr<CHierarchy> MakeEditorScene();
    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                            const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        const std::shared_ptr<CHierarchy>& in = scene ? scene : m_scene;
        auto object = std::dynamic_pointer_cast<T>(in->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // Sets the object's reference property to the target's GUID.
    static void Refer(CRttiClass& object, const std::string& property, const IHierarchyObject& target);
    // The frames in which the journal noted exactly what.
    static std::vector<int> FramesOf(const std::string& what);

    CKelm* m_core = nullptr;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
};
} // namespace Tarvo::Test
