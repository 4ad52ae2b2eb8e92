// The application in this process: start-up over the test game (its main
// package built here from tests/fixtures/game), scripted window records through
// the real message loop, shutdown, a failed start, and the executable's
// objects library. One application lives at a time (the instance lock, the
// engine core).
#include "app/Application.h"
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Threads.h"
#include "platform/win32/Messages.h"
#include "project/Project.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "support/PlayerData.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
const fs::path kFixtureGame = fs::path(TARVO_TEST_FIXTURES) / "game" / "Game";

using Tarvo::Test::ReadFile;

// A game folder: an empty "Game" root and the main package "Game" beside it
// holding the chosen files of the test game (without "FileSystem.NoPacks" the
// file system reads the main packages).
class PackedGameFolder
{
public:
    explicit PackedGameFolder(const std::vector<std::string>& files)
    {
        fs::create_directories(m_dir.Path() / "Game");
        CPackageCreator package("Game", m_dir.Path().string() + "/");
        for (const std::string& name : files)
        {
            const std::string text = ReadFile(kFixtureGame / name);
            EXPECT_FALSE(text.empty()) << name;
            EXPECT_TRUE(package.AddStream(std::make_shared<CMemoryStreamReader>(
                reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), name.c_str())))
                << name;
        }
        EXPECT_TRUE(package.SavePackage());
        // The package of the language (English, as none is chosen) is obligatory too.
        CPackageCreator english("Game_en", m_dir.Path().string() + "/");
        const std::string text = "<greeting>Hello</greeting>";
        EXPECT_TRUE(english.AddStream(std::make_shared<CMemoryStreamReader>(
            reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), "greeting_en.xml")));
        EXPECT_TRUE(english.SavePackage());
    }
    std::string Root() const { return (m_dir.Path() / "Game").string(); }

private:
    Tarvo::Test::TempDir m_dir;
};

const std::vector<std::string> kGameFiles = {"fixture.kelmproject", "intro.kelmmap", "menu.kelmmap",
                                             "hall.kelmmap",        "cellar.kelmmap", "tower.kelmmap"};

class ApplicationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Headless unless the caller chose a video driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterExternalObjectsClasses();
        // The players' data in a folder of the suite's own, choosing the window.
        static const Tarvo::Test::TempDir dataHome;
        Tarvo::Test::WriteWindowedGlobalProfile(dataHome.Path(), "Tarvo Fixture");
        setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // A test that failed half-way must not leave a core to the next one.
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    std::vector<std::string> Arguments(const std::string& root) const
    {
        return {"-resolution", "800", "600", "-location", "hall", "-root_paths", root, "-renderer", "Null"};
    }
};

// The window's records, with a signal whenever the loop starts to wait for one.
class WaitSignallingSource : public Os::IMessageSource
{
public:
    explicit WaitSignallingSource(Os::IMessageSource& window) : m_window(window)
    {
        waiting.Create(true, false);
    }
    bool PeekMessage(Os::Message& out) override { return m_window.PeekMessage(out); }
    bool WaitMessage(Os::Message& out) override
    {
        waiting.Set();
        return m_window.WaitMessage(out);
    }

    Event waiting; // manual reset

private:
    Os::IMessageSource& m_window;
};

// Drives the running loop from inside: the slow-machine wait after every
// frame is replaced by this script, which posts the next records.
struct FocusScript
{
    enum class Phase
    {
        Running,
        Unfocused,
        Closing,
    };

    Application* application = nullptr;
    CProject* project = nullptr;
    WaitSignallingSource* source = nullptr;
    Phase phase = Phase::Running;
    int frames = 0;
    int framesWhileUnfocused = 0;
    int updatesAtLoss = -1;
    bool menuAtLoss = false;
    int updatesAtReturn = -1;
    bool menuAtReturn = false;

    std::thread waker;
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;

    // Once the loop waits unfocused, focus comes back as a real SDL event from
    // another thread; should the loop never get there, a quit ends the run.
    // (Started on the loop's thread, before the loop can wait again.)
    void StartWaker(uint32_t windowId)
    {
        source->waiting.Reset();
        waker = std::thread(
            [this, windowId]
            {
                if (source->waiting.Wait(20000) != Event::Signalled)
                {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    return;
                }
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = windowId;
                event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                SDL_PushEvent(&event);
                std::unique_lock<std::mutex> guard(lock);
                if (!changed.wait_for(guard, std::chrono::seconds(20), [this] { return finished; }))
                {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            });
    }
    void Finish()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
        }
        changed.notify_all();
        if (waker.joinable())
            waker.join();
    }

    static void AfterFrame(uint64_t /*nanoseconds*/, void* context)
    {
        static_cast<FocusScript*>(context)->OnFrame();
    }

    void OnFrame()
    {
        ++frames;
        if (!project->HasFocus())
            ++framesWhileUnfocused;
        switch (phase)
        {
        case Phase::Running:
            if (frames == 5)
            {
                updatesAtLoss = project->GetUpdateCount();
                Os::Message lost;
                lost.id = Os::MsgActivateApp;
                lost.wParam = 0;
                application->GetWindow().PostMessage(lost);
                phase = Phase::Unfocused;
                StartWaker(SDL_GetWindowID(static_cast<SDL_Window*>(application->GetWindow().GetHandle())));
            }
            break;
        case Phase::Unfocused:
            // The first frame after the loss: the focus must be back by now.
            updatesAtReturn = project->GetUpdateCount();
            menuAtReturn = project->IsInGameMenuActive();
            {
                Os::Message close;
                close.id = Os::MsgClose;
                application->GetWindow().PostMessage(close);
            }
            phase = Phase::Closing;
            break;
        case Phase::Closing:
            break;
        }
    }
};
} // namespace

TEST_F(ApplicationTest, StartsAtTheRequestedSizeAndLocationPausesWhileUnfocusedAndClosesWithZero)
{
    PackedGameFolder game(kGameFiles);
    EXPECT_EQ(ExternalObjectsLibrary::GetKelm(), nullptr); // before the library is registered

    Tarvo::Test::LogCapture log;
    std::shared_ptr<Application> application = Application::Create(Arguments(game.Root()));
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(InOrder(log, {"Core was successfully initialized.", "Objects library created: ExternalObjectsLibrary",
                              "Startup hierarchy changed to Hall",
                              "Project file \"fixture.kelmproject\" was loaded successfully.",
                              "Project: loading sync: hall.kelmmap", "Start-up scene: Hall (hall.kelmmap)"}));

    // The window's drawing area has the requested size.
    int width = 0;
    int height = 0;
    ASSERT_TRUE(application->GetWindow().GetClientSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(application->GetWidth(), 800);
    EXPECT_EQ(application->GetHeight(), 600);
    // No "GAME_TITLE" text: the project object's name (not the file's) with a capital.
    EXPECT_EQ(application->GetWindowTitle(), "HarbourTales");
    // A "GAME_TITLE" text is the title as it is, an empty one too.
    {
        const auto locale = std::dynamic_pointer_cast<CLocaleSystem>(CKelm::GetCurrent()->GetLocaleSystem());
        ASSERT_NE(locale, nullptr);
        ASSERT_FALSE(locale->ContainsKey("GAME_TITLE"));
        locale->SetText("GAME_TITLE", "Harbour Tales");
        EXPECT_EQ(application->GetWindowTitle(), "Harbour Tales");
        locale->SetText("GAME_TITLE", "");
        EXPECT_EQ(application->GetWindowTitle(), "");
        locale->ClearDictionary();
    }

    // The start-up scene is the forced location, loaded and active.
    const std::shared_ptr<CProject>& project = application->GetProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->GetStartUpNode(), nullptr);
    EXPECT_EQ(project->GetStartUpNode()->GetName(), "Hall");
    ASSERT_NE(application->GetStartUpHierarchy(), nullptr);
    EXPECT_EQ(application->GetStartUpHierarchy(), project->GetLoadedHierarchy(project->GetStartUpNode()));
    EXPECT_EQ(project->GetActiveSceneHierarchy(), application->GetStartUpHierarchy());

    // The executable's library is registered with this core, only once, and
    // its class can be made by name.
    EXPECT_EQ(ExternalObjectsLibrary::GetKelm(), CKelm::GetCurrent());
    {
        Tarvo::Test::LogCapture second;
        EXPECT_EQ(MakeExternalObjectsLibrary(CKelm::GetCurrent()), nullptr);
        EXPECT_FALSE(second.Contains("Objects library created"));
    }
    const std::shared_ptr<IHierarchyObject> lamp =
        application->GetStartUpHierarchy()->CreateObject("Lamp", "CMyHierarchyObject", nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CMyHierarchyObject>(lamp), nullptr);
    const auto panel = std::dynamic_pointer_cast<CMyPanel>(
        application->GetStartUpHierarchy()->CreateObject("Sample", "CMyPanel", nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTestProperty(), 5);
    const std::shared_ptr<IProperty> property = panel->FindProperty("TestProperty", "Test properties group");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetDescription(), "Test property description");
    EXPECT_TRUE(panel->AcceptsInput());

    // Run: a few frames, focus lost (a record), focus back (an SDL event from
    // another thread while the loop waits), then the window closes.
    WaitSignallingSource source(application->GetWindow());
    FocusScript script;
    script.application = application.get();
    script.project = project.get();
    script.source = &source;
    MainLoop& loop = application->GetProcedure().GetLoop();
    EXPECT_EQ(loop.GetFrameRate(), 60) << "the null renderer's frames are paced";
    loop.SetSlowMachineMode(1);
    loop.SetWaitFunction(&FocusScript::AfterFrame, &script);
    log.Clear();
    // What Application::Run does, with the window's records watched.
    const int exitCode = loop.Run(source);
    script.Finish();
    loop.SetWaitFunction(nullptr, nullptr);

    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(script.phase, FocusScript::Phase::Closing) << "the focus never came back";
    EXPECT_GT(script.updatesAtLoss, 0);
    // The forced location lies in no game content: losing the focus opens no
    // in-game menu there, and nothing stands still when it comes back.
    EXPECT_EQ(log.Count("ShowInGameMenu"), 0u);
    EXPECT_FALSE(script.menuAtReturn);
    // No frame ran while the focus was away; the first one after it updated once.
    EXPECT_EQ(script.framesWhileUnfocused, 0);
    EXPECT_EQ(script.updatesAtReturn, script.updatesAtLoss + 1);
    // Every time step was clamped.
    EXPECT_LE(project->GetLongestStep(), 0.1 + 1e-6);

    // Shutdown in order; nothing of the core is left.
    log.Clear();
    application.reset();
    EXPECT_TRUE(InOrder(log, {"Project closed after", "Tarvo finalization", "Tarvo core destroying finished"}));
    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(ExternalObjectsLibrary::GetKelm(), nullptr);
    // With the old library gone a new one can be made again.
    const std::shared_ptr<IObjectLibrary> again = MakeExternalObjectsLibrary(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "ExternalObjectsLibrary");
}

TEST_F(ApplicationTest, AStartWithoutAProjectFailsAndLeavesNothingBehind)
{
    // A package without any project file: the default project is missing.
    PackedGameFolder empty({"hall.kelmmap"});
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(Application::Create(Arguments(empty.Root())), nullptr);
    EXPECT_TRUE(log.Contains("Core was successfully initialized."));
    EXPECT_TRUE(log.Contains("Failed to load project \"project_test.kelmproject\"."));
    EXPECT_FALSE(log.Contains("was loaded successfully"));
    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(ExternalObjectsLibrary::GetKelm(), nullptr);

    // The failed start let go of the instance lock: the next start succeeds.
    PackedGameFolder game(kGameFiles);
    std::shared_ptr<Application> application = Application::Create(Arguments(game.Root()));
    EXPECT_NE(application, nullptr);
    application.reset();
    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
}
