// The project's frame (UpdateProject) on a whole engine core: a project file
// and a location file in a temporary game folder, the start-up location
// entered, objects of a recording class in the location and in the project's
// own tree, the core's real input, sound and music managers, and the audio
// device in manual-pump mode so that what would be heard is captured exactly.
// Time is driven by the step given to UpdateProject only; nothing sleeps.
#include "audio/SoundComponents.h"
#include "audio/SoundPlayback.h"

#include "audio/Playlist.h"
#include "audio/Song.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/AsyncTask.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "objects/Timer.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr float kProjectUpdateStep = 1.0f / 64.0f;

// Wall-clock seconds, for a busy loop that stands for a scene's work.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes down every update step it is given, clicks and timer expiries it is
// connected to, and runs a test's hook in its update and its destruction.
class CUpdateRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CUpdateRecorder, CHierarchyObject)

public:
    void Update(float dt) override
    {
        CHierarchyObject::Update(dt);
        steps.push_back(dt);
        if (onUpdate)
            onUpdate();
    }
    void Destroy() override
    {
        if (onDestroy)
            onDestroy();
        CHierarchyObject::Destroy();
    }
    void NoteClick(vec2 /*position*/) { ++clicks; }
    void NoteTimer() { ++timers; }
    void NoteSwitch() { ++switches; }

    std::vector<float> steps;
    int clicks = 0;
    int timers = 0;
    int switches = 0;
    std::function<void()> onUpdate;
    std::function<void()> onDestroy;
};

TARVO_IMPLEMENT_CLASS(CUpdateRecorder, 0)

bool CUpdateRecorder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteClick", &CUpdateRecorder::NoteClick, 0));
    type->AddFunction(CreateFunctionDef("NoteTimer", &CUpdateRecorder::NoteTimer, 0));
    type->AddFunction(CreateFunctionDef("NoteSwitch", &CUpdateRecorder::NoteSwitch, 0));
    return true;
}

// A project whose "SwitchMap" hook cannot be removed (while keep is set):
// what a connection that outlives the frame looks like to the update.
class CStuckSwitchMapProject : public CProject
{
    TARVO_DECLARE_CLASS(CStuckSwitchMapProject, CProject)

public:
    using CProject::RemoveTrigger;
    bool RemoveTrigger(const std::string& name) override
    {
        return keep && name == "SwitchMap" ? false : CProject::RemoveTrigger(name);
    }
    bool keep = true;
};

TARVO_IMPLEMENT_CLASS(CStuckSwitchMapProject, 0)

bool CStuckSwitchMapProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// Receives the frame statistics of each update.
class RecordingStatistics final : public CProject::IFrameStatistics
{
public:
    void SetValue(int index, uint64_t milliseconds) override { values.emplace_back(index, milliseconds); }
    void Commit(int value) override { commits.push_back(value); }
    std::vector<std::pair<int, uint64_t>> values;
    std::vector<int> commits;
};

// A one-way event: Set once, Wait until set (bounded).
class OneShotEvent
{
public:
    void Set()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
        m_changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_set; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;
};

// A task whose work sets an event when it has run.
class WorkWatchedTask final : public IAsyncTask
{
public:
    WorkWatchedTask(std::shared_ptr<IAsyncTask> task, OneShotEvent& worked) : m_task(std::move(task)), m_worked(worked)
    {
    }
    void SetTask(AsyncTaskFunction function, bool cancellable) override
    {
        m_task->SetTask(
            [function = std::move(function), &worked = m_worked](const std::shared_ptr<IAsyncTask>& task)
            {
                if (function)
                    function(task);
                worked.Set();
            },
            cancellable);
    }
    void SetOnFinished(AsyncTaskFunction function) override { m_task->SetOnFinished(std::move(function)); }
    bool RunAsync(int32_t result) override { return m_task->RunAsync(result); }
    void Cancel() override { m_task->Cancel(); }
    bool IsExecuting() override { return m_task->IsExecuting(); }
    void Wait() override { m_task->Wait(); }
    bool IsCancellable() override { return m_task->IsCancellable(); }
    bool IsCancelRequested() override { return m_task->IsCancelRequested(); }
    int32_t GetResult() override { return m_task->GetResult(); }

private:
    std::shared_ptr<IAsyncTask> m_task;
    OneShotEvent& m_worked;
};

// The core's I/O manager with the tasks it makes watched.
class WorkWatchingIOManager final : public IIOManager
{
public:
    WorkWatchingIOManager(std::shared_ptr<IIOManager> io, OneShotEvent& worked) : m_io(std::move(io)), m_worked(worked)
    {
    }
    bool StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_io->StartLoad3(target, node, object);
    }
    bool StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_io->StartLoad2(target, fileName, object);
    }
    bool StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    bool clear) override
    {
        return m_io->StartLoad1(target, node, clear);
    }
    bool StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName, bool flag) override
    {
        return m_io->StartLoad0(target, fileName, flag);
    }
    bool StartLoad4(const std::shared_ptr<IHierarchy>& target) override { return m_io->StartLoad4(target); }
    bool StartSave(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& stream) override
    {
        return m_io->StartSave(hierarchy, stream);
    }
    bool IsBusy() override { return m_io->IsBusy(); }
    void WaitForJob() override { m_io->WaitForJob(); }
    void AddListener(const std::shared_ptr<IIOManagerListener>& listener) override { m_io->AddListener(listener); }
    void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) override
    {
        m_io->RemoveListener(listener);
    }
    void ClearListeners() override { m_io->ClearListeners(); }
    std::shared_ptr<IAsyncTask> CreateAsyncTask() override
    {
        const std::shared_ptr<IAsyncTask> task = m_io->CreateAsyncTask();
        return task ? std::make_shared<WorkWatchedTask>(task, m_worked) : nullptr;
    }

private:
    std::shared_ptr<IIOManager> m_io;
    OneShotEvent& m_worked;
};

class ProjectUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUpdateRecorder::GetStaticTypeInfo();
        CStuckSwitchMapProject::GetStaticTypeInfo();
        DSound::MixerSettings settings;
        settings.sampleRate = kOutputRate;
        settings.periodFrames = kStepFrames;
        settings.format = DSound::SampleFormat::F32;
        DSound::SetManualPump(true, settings);
        std::filesystem::create_directories(m_dir.Path() / "Game");
    }

    void TearDown() override
    {
        if (m_project)
        {
            m_project->Close(0);
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
        }
        m_treeRecorder.reset();
        m_sceneRecorder.reset();
        m_project.reset();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
        CKelm::SetHost(nullptr);
        DSound::SetManualPump(false);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Project updates of kFrameSeconds for the duration, each followed by
    // four mix steps of the output appended to capture (stereo).
    void PumpFrames(cAudioSystem& system, float duration, std::vector<float>& capture)
    {
        for (int i = 0; i < int(duration / kFrameSeconds); ++i)
        {
            m_project->UpdateProject(kFrameSeconds);
            std::vector<float> step(kStepFrames * 2);
            for (int j = 0; j < 4; ++j)
            {
                system.Pump();
                EXPECT_EQ(DSound::PumpManualMix(step.data(), kStepFrames), DSound::DS_OK);
                capture.insert(capture.end(), step.begin(), step.end());
            }
        }
    }

    // Refreshes the file map (for files written after the start) and puts the
    // output device, pumped by hand, in the place of the silent one the
    // start-up made; its audio system, or empty.
    std::shared_ptr<cAudioSystem> UseOutputDevice()
    {
        IKelm* const kelm = CKelm::Kelm();
        const std::shared_ptr<IFileSystem> files = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
        if (!files)
            return nullptr;
        files->RefreshFileMap(nullptr);
        CKelm::SetHost(&m_host);
        ReleaseAudioDevice();
        if (!CreateAudioDevice(files, kelm, AudioDeviceKind::Output))
            return nullptr;
        CKelm::GetServiceSlots().audioDevice = GetGlobalAudioDevice();
        const auto device = std::dynamic_pointer_cast<CAudio2Device>(GetGlobalAudioDevice());
        return device ? device->GetAudioSystem() : nullptr;
    }

    // Writes the game folder, starts the core, loads the project and enters
    // its start-up location; then adds the recorders (location and project tree).
    // With m_inContent the location "Room" lies in a game content and the
    // plain dialog "Menu" of a dialogs scene is the in-game menu.
    void Start(const std::string& projectClass = "CProject", const std::string& extraSettings = "",
               const std::function<void()>& beforeLoad = {})
    {
        const std::string room = R"(
    <OBJECT NAME="Room" CLASSNAME="CProject_Hierarchy" GUID="4300:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>)";
        const std::string inContent = R"(
    <OBJECT NAME="Dialogs" CLASSNAME="CProject_Dialogs" GUID="4300:0:0:0:0:0:0:0:0:5:0">
      <SCHEMA><PROPERTY NAME="Filename">dialogs.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4300:0:0:0:0:0:0:0:0:6:0">
      <OBJECT NAME="Room" CLASSNAME="CProject_Location" GUID="4300:0:0:0:0:0:0:0:0:2:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>)";
        Write("Game/dialogs.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="DialogsScene" CLASSNAME="CHierarchyRoot" GUID="4300:4:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Menu" CLASSNAME="CDialog" GUID="4300:4:0:0:0:0:0:0:0:2:0"/>
  </OBJECT>
</HIERARCHY>
)");
        Write("settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">update.kelmproject</OPTION>
)" + extraSettings + "</Config>\n");
        Write("Game/update.kelmproject", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="updateTest" CLASSNAME=")" + projectClass + R"(" GUID="4300:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4300:0:0:0:0:0:0:0:0:2:0</PROPERTY>
      <PROPERTY NAME="In Game Menu Class Name">CDialog</PROPERTY>
    </SCHEMA>)" + (m_inContent ? inContent : room) + R"(
    <OBJECT NAME="Hall" CLASSNAME="CProject_Hierarchy" GUID="4300:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA><PROPERTY NAME="Filename">hall.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        Write("Game/room.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4300:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Layer" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4300:1:0:0:0:0:0:0:0:3:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        Write("Game/hall.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Hall" CLASSNAME="CHierarchyRoot" GUID="4300:2:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Thing" CLASSNAME="CHierarchyObject" GUID="4300:2:0:0:0:0:0:0:0:2:0"/>
  </OBJECT>
</HIERARCHY>
)");
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        CRTTISystem::Get()._RegisterStaticTypes();
        m_project = core->LoadProject("update.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
        if (beforeLoad)
            beforeLoad();
        m_project->LoadProject();
        m_scene = m_project->LoadStartUpHierarchy();
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(m_project->GetActiveSceneHierarchy(), m_scene);

        m_treeRecorder = std::dynamic_pointer_cast<CUpdateRecorder>(
            m_project->GetHierarchy()->CreateObject("TreeRecorder", "CUpdateRecorder", m_project));
        ASSERT_NE(m_treeRecorder, nullptr);
        m_sceneRecorder = Make<CUpdateRecorder>("SceneRecorder", "CUpdateRecorder");
        ASSERT_NE(m_sceneRecorder, nullptr);
    }

    template <class T> std::shared_ptr<T> Make(const std::string& name, const std::string& className)
    {
        return std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, m_scene->GetRoot()));
    }

    std::shared_ptr<CNewInput> Input()
    {
        return std::dynamic_pointer_cast<CNewInput>(CKelm::Kelm()->GetInput());
    }

    void Frames(int count, float step = kProjectUpdateStep)
    {
        for (int i = 0; i < count; ++i)
            m_project->UpdateProject(step);
    }

    CSoundTestHost m_host;
    TempDir m_dir;
    std::string m_settings;
    bool m_inContent = false;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<IHierarchy> m_scene;
    std::shared_ptr<CUpdateRecorder> m_treeRecorder;
    std::shared_ptr<CUpdateRecorder> m_sceneRecorder;
};
} // namespace

// Each update advances the location and the project's own tree exactly once,
// by the step times the time scale.
TEST_F(ProjectUpdateTest, EachUpdateAdvancesTheLocationAndTheProjectTreeOnceByTheScaledStep)
{
    Start();
    Frames(3);
    EXPECT_EQ(m_sceneRecorder->steps, (std::vector<float>{kProjectUpdateStep, kProjectUpdateStep, kProjectUpdateStep}));
    EXPECT_EQ(m_treeRecorder->steps, (std::vector<float>{kProjectUpdateStep, kProjectUpdateStep, kProjectUpdateStep}));

    m_project->SetTimeScale(0.5f);
    m_project->UpdateProject(0.1);
    ASSERT_EQ(m_sceneRecorder->steps.size(), 4u);
    ASSERT_EQ(m_treeRecorder->steps.size(), 4u);
    EXPECT_FLOAT_EQ(m_sceneRecorder->steps.back(), 0.05f);
    EXPECT_FLOAT_EQ(m_treeRecorder->steps.back(), 0.05f);
}

// The project's background load is finished by the update: once its task
// has read the files, the scene it waits for is still empty until the next
// update builds it on this thread.
TEST_F(ProjectUpdateTest, TheUpdateFinishesTheBackgroundLoadOnceItsTaskHasReadTheFiles)
{
    OneShotEvent worked;
    std::shared_ptr<IIOManager> io;
    Start("CProject", "",
          [&]
          {
              std::shared_ptr<IIOManager>& slot = CKelm::GetServiceSlots().ioManager;
              io = slot;
              slot = std::make_shared<WorkWatchingIOManager>(io, worked);
          });
    CKelm::GetServiceSlots().ioManager = io;
    std::shared_ptr<CProject_Hierarchy> hall;
    for (int i = 0; i < m_project->GetChildCount(); ++i)
        if (auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->GetChildObject(i)))
            if (node->GetName() == "Hall")
                hall = node;
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(worked.Wait());
    ASSERT_TRUE(m_project->IsLoading());
    const std::shared_ptr<IHierarchy> scene = m_project->GetLoadedHierarchy(hall);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->HasRoot());

    m_project->UpdateProject(kProjectUpdateStep);
    EXPECT_FALSE(m_project->IsLoading());
    ASSERT_TRUE(scene->HasRoot());
    EXPECT_NE(scene->GetRoot()->FindChildByName("Thing"), nullptr);
    EXPECT_EQ(m_sceneRecorder->steps.size(), 1u);
}

// At time scale 0 a running timer stands still (a second of frames changes
// nothing) while a click queued on the input still reaches the location's
// widget; back at 1 the timer runs out after its interval.
TEST_F(ProjectUpdateTest, AtTimeScaleZeroTimersStandStillWhileInputReachesWidgets)
{
    Start();
    const auto timer = Make<CTimer>("Timer", "CTimer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->ConnectTriggerTo("OnTimer", m_sceneRecorder, "NoteTimer"));
    timer->SetInterval(0.5f);
    ASSERT_TRUE(timer->StartTimer());
    const auto button = Make<CWidget>("Button", "CWidget");
    ASSERT_NE(button, nullptr);
    button->SetPosition(vec2(40.0f, 40.0f));
    button->SetWidth(200.0f);
    button->SetHeight(120.0f);
    ASSERT_TRUE(button->ConnectTriggerTo("OnClick", m_sceneRecorder, "NoteClick"));

    m_project->SetTimeScale(0.0f);
    const std::shared_ptr<CNewInput> input = Input();
    ASSERT_NE(input, nullptr);
    input->GetLowLevelInput()->OnMouseDown(vec2(100.0f, 90.0f), 0, 0);
    input->GetLowLevelInput()->OnMouseUp(vec2(100.0f, 90.0f), 0, 0);
    Frames(64);
    EXPECT_EQ(m_sceneRecorder->clicks, 1);
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.5f);
    EXPECT_TRUE(timer->IsActive());
    EXPECT_EQ(m_sceneRecorder->timers, 0);
    // The objects were updated every frame, with a zero step.
    ASSERT_EQ(m_sceneRecorder->steps.size(), 64u);
    EXPECT_EQ(m_sceneRecorder->steps.back(), 0.0f);

    m_project->SetTimeScale(1.0f);
    Frames(31);
    EXPECT_EQ(m_sceneRecorder->timers, 0);
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.5f - 31 * kProjectUpdateStep);
    Frames(1);
    EXPECT_EQ(m_sceneRecorder->timers, 1);
}

// With the in-game menu open the location, its timer and the sounds get a
// zero step while the project tree and the music run on: a two-step sound
// sequence does not reach its second tone while the menu is open, the
// playlist's first song plays and gives way to the second; after the menu
// closes the sound's second tone follows.
TEST_F(ProjectUpdateTest, WithTheInGameMenuOpenSoundsStandStillWhileTheMusicMovesOn)
{
    m_inContent = true;
    Start();
    const std::string game = m_root + "/";
    WriteWave(game + "a.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate / 10, 0.5));
    WriteWave(game + "b.wav", 1, kOutputRate, Sine(880.0, kOutputRate, kOutputRate / 10, 0.5));
    WriteWave(game + "song1.wav", 1, kOutputRate, Sine(660.0, kOutputRate, kOutputRate, 0.5));
    WriteWave(game + "song2.wav", 1, kOutputRate, Sine(1320.0, kOutputRate, 2 * kOutputRate, 0.5));
    Write("Game/seq.snd", R"(<Sound><CSequenceContainer WaitAfter="0.2">
        <CSample><CSampleFile FileName="a.wav"/></CSample>
        <CSample><CSampleFile FileName="b.wav"/></CSample>
      </CSequenceContainer></Sound>)");
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<cAudioSystem> system = UseOutputDevice();
    ASSERT_NE(system, nullptr);

    // The songs are nodes of the project's tree, the playlist the location's.
    std::vector<std::shared_ptr<CProject_Song>> songs;
    for (const char* file : {"song1.wav", "song2.wav"})
    {
        auto song = std::dynamic_pointer_cast<CProject_Song>(
            m_project->GetHierarchy()->CreateObject(file, "CProject_Song", m_project));
        ASSERT_NE(song, nullptr);
        song->SetFilename(file);
        CMusicManager::RegisterSong(song);
        songs.push_back(song);
    }
    auto playlist = std::make_shared<CProject_MusicPlaylist>();
    playlist->SetName("Main");
    playlist->SetTimes(0.1f, 0.1f, 0.0f);
    for (const auto& song : songs)
        playlist->AppendEntry(song, 1.0f);
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    ASSERT_NE(music, nullptr);

    std::vector<float> capture;
    const auto frame = [&] { PumpFrames(*system, kFrameSeconds, capture); };
    const auto level = [&](double frequency, double from, double to)
    {
        return ToneAmplitude(capture, frequency, size_t(from * kOutputRate), size_t(to * kOutputRate));
    };

    m_project->ShowInGameMenuDialog(true);
    ASSERT_TRUE(m_project->IsInGameMenuActive());
    ASSERT_FALSE(kelm->GetSoundManager()->Play("seq.snd").expired());
    music->SetPlaylist(playlist, false, false);
    music->Play();
    const int menuFrames = int(2.0f / kFrameSeconds);
    for (int i = 0; i < menuFrames; ++i)
        frame();
    EXPECT_TRUE(m_project->IsInGameMenuActive());
    EXPECT_EQ(m_sceneRecorder->steps.back(), 0.0f);
    EXPECT_FLOAT_EQ(m_treeRecorder->steps.back(), kFrameSeconds);
    // The first tone was started; the second waits for time that does not pass.
    EXPECT_GT(level(440.0, 0.0, 0.1), 0.1);
    EXPECT_LT(level(880.0, 0.1, 2.0), 0.001);
    // The first song, then the second after it.
    EXPECT_GT(level(660.0, 0.2, 0.6), 0.05);
    EXPECT_GT(level(1320.0, 1.3, 1.9), 0.05);
    EXPECT_EQ(music->GetCurrentSong(), songs[1]);

    m_project->HideInGameMenuDialog();
    const size_t closedAt = capture.size() / 2;
    for (int i = 0; i < int(0.6f / kFrameSeconds); ++i)
        frame();
    EXPECT_FALSE(m_project->IsInGameMenuActive());
    EXPECT_GT(ToneAmplitude(capture, 880.0, closedAt, capture.size() / 2), 0.05);
    EXPECT_FLOAT_EQ(m_sceneRecorder->steps.back(), kFrameSeconds);
    music->Stop(false);
}

// A sound that plays when a dialog opens in the game holds still under it
// and goes on when the last dialog has closed: a long tone is heard before
// the menu, not under it, and again after it.
TEST_F(ProjectUpdateTest, ASoundPlayingWhenADialogOpensHoldsUntilTheDialogsClose)
{
    m_inContent = true;
    Start();
    WriteWave(m_root + "/hum.wav", 1, kOutputRate, Sine(550.0, kOutputRate, 4 * kOutputRate, 0.5));
    Write("Game/hum.snd", R"(<Sound><CSample><CSampleFile FileName="hum.wav"/></CSample></Sound>)");
    const std::shared_ptr<cAudioSystem> system = UseOutputDevice();
    ASSERT_NE(system, nullptr);
    std::vector<float> capture;
    const auto frames = [&](float duration) { PumpFrames(*system, duration, capture); };
    const auto heard = [&](size_t from)
    { return ToneAmplitude(capture, 550.0, from + size_t(0.1 * kOutputRate), capture.size() / 2); };
    const std::shared_ptr<ISoundInstance> hum = CKelm::Kelm()->GetSoundManager()->Play("hum.snd").lock();
    ASSERT_NE(hum, nullptr);
    frames(0.4f);
    EXPECT_GT(heard(0), 0.1);

    m_project->ShowInGameMenuDialog(true);
    ASSERT_TRUE(m_project->IsInGameMenuActive());
    size_t from = capture.size() / 2;
    frames(0.4f);
    EXPECT_LT(heard(from), 0.001) << "held under the dialog";
    EXPECT_TRUE(hum->IsPlaying()) << "held, not ended";

    m_project->HideInGameMenuDialog();
    from = capture.size() / 2;
    frames(0.4f);
    EXPECT_GT(heard(from), 0.1) << "going on after the dialog";
}

// A "Sync with Cutscene" playlist's song pauses while the in-game menu is
// open and goes on from where it stopped when the menu closes; the song of an
// ordinary playlist plays on under the menu.
TEST_F(ProjectUpdateTest, ASyncWithCutsceneSongPausesUnderTheMenuAndResumesInPlace)
{
    m_inContent = true;
    Start();
    const std::string game = m_root + "/";
    WriteWave(game + "long.wav", 1, kOutputRate, Sine(660.0, kOutputRate, 4 * kOutputRate, 0.5));
    const std::shared_ptr<cAudioSystem> system = UseOutputDevice();
    ASSERT_NE(system, nullptr);
    auto song = std::dynamic_pointer_cast<CProject_Song>(
        m_project->GetHierarchy()->CreateObject("long.wav", "CProject_Song", m_project));
    ASSERT_NE(song, nullptr);
    song->SetFilename("long.wav");
    CMusicManager::RegisterSong(song);
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    ASSERT_NE(music, nullptr);

    std::vector<float> capture;
    const auto frames = [&](float duration) { PumpFrames(*system, duration, capture); };
    const auto seconds = [&] { return double(capture.size() / 2) / kOutputRate; };
    for (const bool sync : {true, false})
    {
        SCOPED_TRACE(sync ? "Sync with Cutscene" : "ordinary playlist");
        auto playlist = std::make_shared<CProject_MusicPlaylist>();
        playlist->SetName(sync ? "Synced" : "Ordinary");
        playlist->SetTimes(0.0f, 0.0f, 0.0f);
        playlist->SetSyncWithCutscene(sync);
        playlist->AppendEntry(song, 1.0f);
        music->SetPlaylist(playlist, false, false);
        music->Play();
        frames(0.5f);
        ASSERT_TRUE(song->IsPlaying());
        const float atMenu = song->GetPosition();
        EXPECT_GT(atMenu, 0.3f);

        m_project->ShowInGameMenuDialog(true);
        ASSERT_TRUE(m_project->IsInGameMenuActive());
        const double menuFrom = seconds();
        frames(0.5f);
        const double menuTo = seconds();
        EXPECT_EQ(song->IsPlaying(), !sync);
        const double underMenu =
            ToneAmplitude(capture, 660.0, size_t((menuFrom + 0.1) * kOutputRate), size_t(menuTo * kOutputRate));
        if (sync)
        {
            EXPECT_LT(underMenu, 0.001);
        }
        else
        {
            EXPECT_GT(underMenu, 0.05);
            EXPECT_GT(song->GetPosition(), atMenu + 0.4f);
        }

        const float beforeClose = sync ? atMenu : song->GetPosition();
        m_project->HideInGameMenuDialog();
        frames(0.25f);
        EXPECT_TRUE(song->IsPlaying());
        // In place: the paused song goes on from where it stopped.
        EXPECT_NEAR(song->GetPosition(), beforeClose + 0.25f, 0.05f);
        music->Stop(false);
        frames(0.1f);
    }
}

// The sound manager's own clock (its ambient level ramp) follows the step,
// stands at 0 while the menu is open, and is not run at all by a project
// loaded for editing.
TEST_F(ProjectUpdateTest, TheSoundClockStopsForTheMenuAndIsNotRunForAnEditedProject)
{
    m_inContent = true;
    Start();
    const auto sounds = std::dynamic_pointer_cast<CSoundManager>(CKelm::Kelm()->GetSoundManager());
    ASSERT_NE(sounds, nullptr);
    sounds->SetAmbientMasterVolume(0.0f, 1.0f); // from 1 to 0 over a second
    m_project->UpdateProject(0.25);
    EXPECT_FLOAT_EQ(sounds->GetCurrentAmbientLevel(), 0.75f);
    m_project->ShowInGameMenuDialog(true);
    m_project->UpdateProject(0.25);
    ASSERT_TRUE(m_project->IsInGameMenuActive());
    EXPECT_FLOAT_EQ(sounds->GetCurrentAmbientLevel(), 0.75f);
    m_project->HideInGameMenuDialog();
    m_project->UpdateProject(0.25);
    EXPECT_FLOAT_EQ(sounds->GetCurrentAmbientLevel(), 0.5f);

    const std::shared_ptr<IHierarchy> edited = CKelm::Kelm()->CreateHierarchy(true);
    ASSERT_NE(edited, nullptr);
    const auto editedProject =
        std::dynamic_pointer_cast<CProject>(edited->CreateObject("edited", "CProject", nullptr));
    ASSERT_NE(editedProject, nullptr);
    editedProject->UpdateProject(0.25);
    EXPECT_FLOAT_EQ(sounds->GetCurrentAmbientLevel(), 0.5f);
    edited->Finalize();
}

// Two seconds of game time after the location was entered, at a fixed step
// of 1/64 s, the 128th update asks the renderer for a render to bitmap, once.
TEST_F(ProjectUpdateTest, RenderToBitmapIsRequestedAtTheHundredAndTwentyEighthFrameAfterAnEntry)
{
    Start();
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::Kelm()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(m_project->GetRenderToBitmapCountdown(), 2.0f);
    Frames(127);
    EXPECT_GT(m_project->GetRenderToBitmapCountdown(), 0.0f);
    EXPECT_FALSE(renderer->IsRenderToBitmapRequested());
    Frames(1);
    EXPECT_LE(m_project->GetRenderToBitmapCountdown(), 0.0f);
    EXPECT_TRUE(renderer->IsRenderToBitmapRequested());
    // The countdown stays spent: later frames ask no more.
    Frames(64);
    EXPECT_LE(m_project->GetRenderToBitmapCountdown(), 0.0f);
    EXPECT_GT(m_project->GetRenderToBitmapCountdown(), -kProjectUpdateStep);
    // It counts scaled time: at time scale 0 it stands still.
    m_project->ResetRenderToBitmapCountdown();
    m_project->SetTimeScale(0.0f);
    Frames(200);
    EXPECT_EQ(m_project->GetRenderToBitmapCountdown(), 2.0f);
}

// Objects queued for destruction go at the end of the update: an object
// queued before the frame is still updated in it, one queued during the
// location's update goes in the same frame, and one queued while another is
// destroyed goes in the same loop. An object already gone is skipped.
TEST_F(ProjectUpdateTest, DeferredDestructionRunsAtTheEndOfTheSameUpdate)
{
    Start();
    const auto early = Make<CUpdateRecorder>("Early", "CUpdateRecorder");
    const auto late = Make<CUpdateRecorder>("Late", "CUpdateRecorder");
    const auto chained = Make<CUpdateRecorder>("Chained", "CUpdateRecorder");
    const auto removed = Make<CUpdateRecorder>("Removed", "CUpdateRecorder");
    ASSERT_TRUE(early && late && chained && removed);
    std::vector<std::string> destroyed;
    for (const auto& object : {early, late, chained, removed})
        object->onDestroy = [&destroyed, name = object->GetName()] { destroyed.push_back(name); };
    late->onDestroy = [&]
    {
        destroyed.push_back("Late");
        m_project->AddObjectToDestroy(chained);
    };
    bool queued = false;
    m_sceneRecorder->onUpdate = [&]
    {
        if (!queued)
            m_project->AddObjectToDestroy(late);
        queued = true;
    };
    m_project->AddObjectToDestroy(early);
    m_project->AddObjectToDestroy(removed);
    m_scene->DestroyObject(removed);
    destroyed.clear();

    m_project->UpdateProject(kProjectUpdateStep);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Early", "Late", "Chained"}));
    EXPECT_EQ(early->steps.size(), 1u); // updated in the frame, then destroyed
    EXPECT_EQ(m_project->GetDestroyQueueSize(), 0u);
    for (const auto& object : {early, late, chained, removed})
        EXPECT_EQ(object->GetHierarchy(), nullptr) << object->GetName();
    EXPECT_EQ(m_scene->GetRoot()->FindChildByName("Late"), nullptr);
    EXPECT_NE(m_scene->GetRoot()->FindChildByName("SceneRecorder"), nullptr);
}

// A function connected to "SwitchMap" runs once, in the update, and the hook
// is gone afterwards; a connection that survives the removal is reported.
TEST_F(ProjectUpdateTest, SwitchMapFiresOnceAndAConnectionThatStaysIsReported)
{
    Start();
    ASSERT_TRUE(m_project->ConnectTriggerTo("SwitchMap", m_sceneRecorder, "NoteSwitch"));
    {
        LogCapture log;
        Frames(3);
        EXPECT_FALSE(log.Contains("Something is connected to SwitchMap"));
    }
    EXPECT_EQ(m_sceneRecorder->switches, 1);
    EXPECT_EQ(m_project->FindTrigger("SwitchMap"), nullptr);
}

TEST_F(ProjectUpdateTest, AStuckSwitchMapConnectionIsReportedEveryFrame)
{
    Start("CStuckSwitchMapProject");
    auto project = std::dynamic_pointer_cast<CStuckSwitchMapProject>(m_project);
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->ConnectTriggerTo("SwitchMap", m_sceneRecorder, "NoteSwitch"));
    {
        LogCapture log;
        Frames(2);
        EXPECT_EQ(log.Count("Something is connected to SwitchMap"), 2u);
        // A warning of level 2, as the other lines of the switch handshake.
        EXPECT_EQ(log.Count("]:W:2: Something is connected to SwitchMap"), 2u);
    }
    EXPECT_EQ(m_sceneRecorder->switches, 2);
    project->keep = false;
    {
        LogCapture log;
        Frames(2);
        EXPECT_EQ(log.Count("Something is connected to SwitchMap"), 0u);
    }
    EXPECT_EQ(m_sceneRecorder->switches, 3);
}

// A focus gain asks for an input reset: the next update lets go of held keys
// and consumes the request. While fast forward runs the request waits and
// the in-game menu stays closed (the location runs with the real step).
TEST_F(ProjectUpdateTest, AFocusGainResetsTheInputOnceExceptDuringFastForward)
{
    m_inContent = true;
    Start();
    const std::shared_ptr<CNewInput> input = Input();
    ASSERT_NE(input, nullptr);
    constexpr int kKey = 40;
    input->GetLowLevelInput()->OnKeyDown(kKey, 0);
    Frames(1);
    ASSERT_TRUE(input->IsKeyDown(kKey));
    Frames(1);
    EXPECT_TRUE(input->IsKeyDown(kKey)); // held until something lets it go

    m_project->OnApplicationFocus(true);
    EXPECT_TRUE(CProject::IsInputResetRequested());
    Frames(1);
    EXPECT_FALSE(input->IsKeyDown(kKey));
    EXPECT_FALSE(CProject::IsInputResetRequested());

    input->GetLowLevelInput()->OnKeyDown(kKey, 0);
    Frames(1);
    ASSERT_TRUE(input->IsKeyDown(kKey));
    {
        LogCapture log;
        m_project->InvokeNextFastForwardStep();
        EXPECT_EQ(log.Count("Next fast forward step"), 1u);
    }
    EXPECT_TRUE(m_project->IsForcedRunning());
    m_project->ShowInGameMenuDialog(true);
    CProject::RequestInputReset();
    Frames(2);
    EXPECT_TRUE(CProject::IsInputResetRequested());
    EXPECT_TRUE(input->IsKeyDown(kKey));
    EXPECT_FALSE(m_project->IsInGameMenuActive());
    EXPECT_EQ(m_sceneRecorder->steps.back(), kProjectUpdateStep);
}

// The statistics receiver gets the previous frame's five timings, index by
// index (update without the scene, scene, render without its first part,
// first part without the second, second part), and one commit per update.
TEST_F(ProjectUpdateTest, TheStatisticsReceiverGetsThePreviousFramesTimings)
{
    Start();
    // A location that takes measurable time to update.
    m_sceneRecorder->onUpdate = []
    {
        const double start = WallSeconds();
        while (WallSeconds() - start < 0.003)
        {
        }
    };
    RecordingStatistics statistics;
    m_project->SetFrameStatistics(&statistics);
    m_project->UpdateProject(kProjectUpdateStep);
    m_project->RenderProject();
    uint64_t before[5];
    std::copy(m_project->GetFrameTimings(), m_project->GetFrameTimings() + 5, before);
    m_project->UpdateProject(kProjectUpdateStep);
    m_project->SetFrameStatistics(nullptr);
    ASSERT_EQ(statistics.values.size(), 10u);
    EXPECT_EQ(statistics.commits, (std::vector<int>{1, 1}));
    for (size_t i = 0; i < statistics.values.size(); ++i)
        EXPECT_EQ(statistics.values[i].first, int(i % 5)) << i;
    EXPECT_GE(before[1], 3u); // the scene's update was timed
    EXPECT_GE(before[0], before[1]);
    const auto minus = [](uint64_t a, uint64_t b) { return a > b ? a - b : uint64_t(0); };
    EXPECT_EQ(statistics.values[5].second, before[0] - before[1]);
    EXPECT_EQ(statistics.values[6].second, before[1]);
    EXPECT_EQ(statistics.values[7].second, minus(before[2], before[3]));
    EXPECT_EQ(statistics.values[8].second, minus(before[3], before[4]));
    EXPECT_EQ(statistics.values[9].second, before[4]);
}

// The project of the process, its save switch, and the pause gesture.
TEST_F(ProjectUpdateTest, TheProjectIsTheProcesssInstanceAndReadsTheSaveSwitch)
{
    Start();
    EXPECT_EQ(CProject::GetInstance(), m_project);
    EXPECT_TRUE(m_project->AreSavesDisabled()); // "USE_SAVE" missing
    // Content may call the render-to-bitmap request by name.
    EXPECT_NE(m_project->FindFunction("QueryRenderToBitmap"), nullptr);

    // The instance is weak: it goes with the project.
    m_project->Close(0);
    m_project->GetHierarchy()->Finalize();
    m_treeRecorder.reset();
    m_sceneRecorder.reset();
    m_scene.reset();
    std::weak_ptr<CProject> watch = m_project;
    m_project.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CProject::GetInstance(), nullptr);
}

TEST_F(ProjectUpdateTest, SavesStayOnWhenTheSettingsAllowThem)
{
    Start("CProject", "  <OPTION NAME=\"USE_SAVE\">1</OPTION>\n");
    EXPECT_FALSE(m_project->AreSavesDisabled());
}

TEST_F(ProjectUpdateTest, AFourFingerTapTogglesTheTimeScaleBetweenOneAndZero)
{
    Start();
    const struct
    {
        float before;
        int kind;
        float after;
    } cases[] = {
        {1.0f, 10, 0.0f}, {0.0f, 10, 1.0f}, {0.5f, 10, 0.5f}, {2.0f, 10, 2.0f}, {1.0f, 9, 1.0f}, {0.0f, 3, 0.0f},
    };
    for (const auto& c : cases)
    {
        m_project->SetTimeScale(c.before);
        SGestureInfo gesture;
        gesture.kind = c.kind;
        m_project->GlobalInputOnGesture(nullptr, gesture);
        EXPECT_EQ(m_project->GetTimeScale(), c.after) << c.before << " kind " << c.kind;
    }
    // Two taps pause and resume the game.
    m_project->SetTimeScale(1.0f);
    SGestureInfo tap;
    tap.kind = 10;
    m_project->GlobalInputOnGesture(nullptr, tap);
    Frames(1);
    EXPECT_EQ(m_sceneRecorder->steps.back(), 0.0f);
    m_project->GlobalInputOnGesture(nullptr, tap);
    Frames(1);
    EXPECT_EQ(m_sceneRecorder->steps.back(), kProjectUpdateStep);
}
} // namespace Tarvo::Test
