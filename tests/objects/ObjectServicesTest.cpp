// The scene-object services that start-up and shutdown use: the debug
// console singleton, render windows and the hit-map cache.
#include "core/GameFolderFixture.h"
#include "objects/DebugConsole.h"
#include "objects/HitMap.h"
#include "objects/HitmapCache.h"
#include "objects/RenderWindow.h"
#include "gfx/GfxRenderTarget.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;

namespace
{
class ObjectServicesTest : public Tarvo::Test::GameFolderFixture
{
protected:
    CKelm* StartGame()
    {
        MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}});
        return Start();
    }
};
} // namespace

// The engine's start-up prepares the console with its renderer; the shutdown
// releases the console, which never kept the renderer alive.
TEST_F(ObjectServicesTest, TheConsoleIsPreparedWithTheCoresRendererAndReleasedAtShutdown)
{
    CConsole::ReleaseInstance();
    CKelm* core = StartGame();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(CConsole::GetInstance(), console) << "one console while it lives";
    EXPECT_TRUE(console->IsInitialized());
    ASSERT_NE(core->GetRenderer(), nullptr);
    EXPECT_EQ(console->GetRenderer(), core->GetRenderer());
    EXPECT_EQ(console->GetPrompt(), "root > ");

    CKelm::Finalize();
    EXPECT_EQ(console->GetRenderer(), nullptr) << "the renderer went with the core";
    const std::shared_ptr<CConsole> next = CConsole::GetInstance();
    EXPECT_NE(next, console);
    EXPECT_FALSE(next->IsInitialized());
    EXPECT_EQ(next->GetPrompt(), "");
    CConsole::ReleaseInstance();
}

// The shutdown empties the hit-map cache; holders keep their hit maps.
TEST_F(ObjectServicesTest, ShutdownEmptiesTheHitmapCache)
{
    ASSERT_NE(StartGame(), nullptr);
    auto held = std::make_shared<CHitMap>();
    std::weak_ptr<CHitMap> dropped;
    {
        auto other = std::make_shared<CHitMap>();
        dropped = other;
        CHitmapCache::GetInstance().Put("held.bmp", held);
        CHitmapCache::GetInstance().Put("dropped.bmp", other);
    }
    ASSERT_EQ(CHitmapCache::GetInstance().Count(), 2u);
    CKelm::Finalize();
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 0u);
    EXPECT_EQ(CHitmapCache::GetInstance().Get("held.bmp"), nullptr);
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(held.use_count(), 1);
}

TEST(DebugConsole, NullRendererIsRefused)
{
    CConsole console;
    Tarvo::Test::LogCapture log;
    console.Initialize(nullptr);
    EXPECT_FALSE(console.IsInitialized());
    EXPECT_EQ(console.GetBackgroundTexture(), "");
    EXPECT_TRUE(log.Contains("The debug console needs a renderer"));
}

// A render window needs the core's renderer: without a core nothing is bound
// and the failure is the answer alone.
TEST(RenderWindow, WithoutACoreNothingIsBound)
{
    ASSERT_EQ(CKelm::GetCurrent(), nullptr);
    int host = 0;
    CRenderWindow window;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(window.Initialize(&host));
    EXPECT_FALSE(window.Initialize(nullptr));
    EXPECT_EQ(window.GetGfxRenderWindow(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// On the game's renderer a window binds to the host's window, and the null
// handle to the device's own target.
TEST_F(ObjectServicesTest, RenderWindowsBindTheGameRenderersWindows)
{
    ASSERT_NE(StartGame(), nullptr);
    int host = 0;
    CRenderWindow other;
    ASSERT_TRUE(other.Initialize(&host));
    ASSERT_NE(other.GetGfxRenderWindow(), nullptr);
    EXPECT_EQ(other.GetGfxRenderWindow()->GetWindowHandle(), &host);
    CRenderWindow own;
    ASSERT_TRUE(own.Initialize(nullptr));
    EXPECT_EQ(own.GetGfxRenderWindow()->GetWindowHandle(), nullptr);
    EXPECT_NE(other.GetGfxRenderWindow(), own.GetGfxRenderWindow());
    CKelm::Finalize();
}

TEST(HitmapCache, SharesByExactNameAndReleasesEverything)
{
    CHitmapCache::ReleaseInstance();
    ASSERT_EQ(CHitmapCache::GetInstance().Count(), 0u);
    auto button = std::make_shared<CHitMap>();
    auto other = std::make_shared<CHitMap>();

    EXPECT_EQ(CHitmapCache::GetInstance().Put("button_hitmap.bmp", button), button);
    // The first hit map of a name stays: a second one is handed the cached one.
    EXPECT_EQ(CHitmapCache::GetInstance().Put("button_hitmap.bmp", other), button);
    // Names differing in letter case are separate entries.
    EXPECT_EQ(CHitmapCache::GetInstance().Put("Button_Hitmap.bmp", other), other);
    EXPECT_EQ(CHitmapCache::GetInstance().Put("", other), nullptr);
    EXPECT_EQ(CHitmapCache::GetInstance().Put("empty.bmp", nullptr), nullptr);
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 2u);
    EXPECT_EQ(CHitmapCache::GetInstance().Get("button_hitmap.bmp"), button);
    EXPECT_EQ(CHitmapCache::GetInstance().Get("Button_Hitmap.bmp"), other);
    EXPECT_EQ(CHitmapCache::GetInstance().Get("BUTTON_HITMAP.BMP"), nullptr);

    // Release drops every cached hit map; holders keep theirs.
    std::weak_ptr<CHitMap> otherWatch = other;
    other.reset();
    CHitmapCache::ReleaseInstance();
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 0u);
    EXPECT_EQ(CHitmapCache::GetInstance().Get("button_hitmap.bmp"), nullptr);
    EXPECT_TRUE(otherWatch.expired());
    EXPECT_EQ(button.use_count(), 1);
}
