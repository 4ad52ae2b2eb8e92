/*
 * Sets up a core and a playing scene for each test and turns what happens in that scene into text
 * entries that tests can query. The watcher's functions and the record action both go through
 * Note, which stamps the entry with the frame counter that Step advances; FramesOf reads the
 * stamps back. Journal and counter are static because the scene objects hold no pointer to the
 * fixture, so SetUp has to reset them for each test.
 */
#include "FrameSceneSupport.h"

#include "objects/ObjectsClasses.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidText.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo::Test
{
std::vector<std::string> FrameSceneFixture::journal;
int FrameSceneFixture::frame = 0;

TARVO_IMPLEMENT_CLASS(CFrameWatcher, 0)

bool CFrameWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteStart", &CFrameWatcher::NoteStart, 0));
    type->AddFunction(CreateFunctionDef("NoteStop", &CFrameWatcher::NoteStop, 0));
    type->AddFunction(CreateFunctionDef("NoteTimer", &CFrameWatcher::NoteTimer, 0));
    type->AddFunction(CreateFunctionDef("NoteFlightFinished", &CFrameWatcher::NoteFlightFinished, 0));
    return true;
}

void CFrameWatcher::NoteStart()
{
    FrameSceneFixture::Note("OnStart");
}
void CFrameWatcher::NoteStop()
{
    FrameSceneFixture::Note("OnStop");
}
void CFrameWatcher::NoteTimer()
{
    FrameSceneFixture::Note("OnTimer");
}
void CFrameWatcher::NoteFlightFinished()
{
    FrameSceneFixture::Note("OnFlightFinished");
}

TARVO_IMPLEMENT_CLASS(CFrameRecordAction, 0)

bool CFrameRecordAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CFrameRecordAction::DoFireAction()
{
    FrameSceneFixture::Note("action " + GetName());
    return true;
}

namespace
{
void RegisterFrameSceneClasses()
{
    // SetUp runs for each test, but the static initializer registers the classes only once per
    // process and keeps the result.
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterObjectsClasses();
        CFrameWatcher::GetStaticTypeInfo();
        CFrameRecordAction::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}
} // namespace

void FrameSceneFixture::Note(const std::string& what)
{
    // A timer event in frame 64 becomes "OnTimer@64".
    journal.push_back(what + "@" + std::to_string(frame));
}

void FrameSceneFixture::SetUp()
{
    RegisterFrameSceneClasses();
    m_core = CKelm::CreateCore();
    ASSERT_NE(m_core, nullptr);
    m_scene = CreateHierarchy(false);
    m_scenes.push_back(m_scene);
    journal.clear();
    frame = 0;
}

void FrameSceneFixture::TearDown()
{
    // Scenes are finalized while the core still exists; one that a test has already finalized is
    // skipped.
    for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
        if (scene->IsAlive())
            scene->Finalize();
    m_scenes.clear();
    m_scene.reset();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

std::shared_ptr<CHierarchy> FrameSceneFixture::MakeEditorScene()
{
    std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
    // Listed for TearDown only: Step updates m_scene and leaves this scene alone.
    m_scenes.push_back(scene);
    return scene;
}

void FrameSceneFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // Counting first makes the first update after SetUp frame 1, so an event in the 320th
        // update is noted as 320.
        ++frame;
        m_scene->Update(kStep);
    }
}

void FrameSceneFixture::Refer(CRttiClass& object, const std::string& property, const IHierarchyObject& target)
{
    ASSERT_TRUE(SetPropertyValue(object, property, FormatGuidText(target.GetGUID()))) << property;
}

std::vector<int> FrameSceneFixture::FramesOf(const std::string& what)
{
    std::vector<int> frames;
    for (const std::string& entry : journal)
    {
        // The last '@' is the separator, so a name may contain one itself. The whole name must
        // match: "OnSt" does not find "OnStart@3".
        const size_t at = entry.rfind('@');
        if (entry.compare(0, at, what) == 0 && at == what.size())
            frames.push_back(std::stoi(entry.substr(at + 1)));
    }
    return frames;
}
} // namespace Tarvo::Test
