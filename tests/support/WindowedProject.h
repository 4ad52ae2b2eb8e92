#pragma once
// A test project running on the null core with a real window (SDL's dummy
// video driver) whose events reach the core's input as the game's own window
// delivers them, and a frame loop of fixed 1/64 s steps: each frame hands the
// window's pending messages to the input source, then updates the project.
// The test writes its project files into its own folder (Write) and starts
// it with StartWindowedProject.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "platform/win32/Window.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Tarvo::Test
{
class WindowedProjectTest : public ::testing::Test
{
protected:
    static constexpr float kFrameStep = 1.0f / 64.0f;

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // Writes settings naming the project file (files without packages, and
    // m_extraSettings),
    // starts the core with the project, loads its start-up document (the one
    // named startUp when not empty), captures the log from then on, opens the
    // window, routes its input to the core and runs the frames.
    void StartWindowedProject(const std::string& projectFile, const std::string& startUp, int frames)
    {
        Write("settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">)" + projectFile + R"(</OPTION>
)" + m_extraSettings + R"(</Config>
)");
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_project = StartNullCoreWithProject(m_record, m_settings, m_root, projectFile,
                                             [this](IKelm* core) { BeforeProjectLoads(core); });
        ASSERT_NE(m_project, nullptr);
        if (!startUp.empty())
        {
            ASSERT_TRUE(m_project->SetStartUpHierarchy(startUp));
        }
        m_scene = std::dynamic_pointer_cast<CHierarchy>(m_project->LoadStartUpHierarchy());
        ASSERT_NE(m_scene, nullptr);
        // After the core's start, which sets up the log's outputs.
        m_log = std::make_unique<LogCapture>();

        std::string error;
        ASSERT_TRUE(m_window.Create(projectFile.c_str(), 1024, 768, &error)) << error;
        Os::Message message;
        while (m_window.PeekMessage(message))
        {
        } // whatever the driver announced about the new window
        m_source = CreateWin32LowLevelInputSource(&m_window);
        ASSERT_NE(m_source, nullptr);
        ASSERT_NE(Input(), nullptr);
        Input()->SetLowLevelInputSource(m_source);
        Frames(frames);
    }

    // Runs on the started core before the project loads.
    virtual void BeforeProjectLoads(IKelm* /*core*/) {}

    void TearDown() override
    {
        if (const std::shared_ptr<CNewInput> input = Input())
            input->SetLowLevelInputSource(nullptr);
        m_source.reset();
        m_window.Destroy();
        m_scene.reset();
        m_log.reset();
        CloseProjectAndCore(m_project);
    }

    // A file of the test's folder ("Game/..." for the project's files).
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = m_dir.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::shared_ptr<CNewInput> Input()
    {
        IKelm* const kelm = CKelm::Kelm();
        return kelm != nullptr ? std::dynamic_pointer_cast<CNewInput>(kelm->GetInput()) : nullptr;
    }

    // ---- Input as the window system delivers it
    uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetHandle())); }
    void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    void PushMove(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    void PushButton(bool down, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    // A key as the keyboard reports it: its scan code and the key it gives.
    void PushKey(bool down, SDL_Scancode code)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        Push(event);
    }
    // The pointer moves there, a frame later the button goes down, a frame
    // later up, and a frame runs after that.
    void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        PushMove(x, y);
        Frames(1);
        PushButton(true, button, x, y);
        Frames(1);
        PushButton(false, button, x, y);
        Frames(2);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Os::Message message;
            while (m_window.PeekMessage(message))
                m_source->HandleMessage(message);
            m_project->UpdateProject(kFrameStep);
        }
    }

    TempDir m_dir;
    // Further options of the settings file (whole OPTION elements), set before the start.
    std::string m_extraSettings;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CHierarchy> m_scene;
    Os::Window m_window;
    std::shared_ptr<Win32LowLevelInputSource> m_source;
    std::unique_ptr<LogCapture> m_log;
};
} // namespace Tarvo::Test
