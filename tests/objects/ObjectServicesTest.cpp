// The scene-object services that start-up and shutdown use: the debug
// console singleton, render windows and the hit-map cache.
#include "objects/DebugConsole.h"
#include "objects/HitMap.h"
#include "objects/HitmapCache.h"
#include "objects/RenderWindow.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;

namespace
{
// A renderer pointer for the console, which only keeps it and never uses it
// here: it shares the life of a plain token.
std::shared_ptr<IGfxRenderer> TokenRenderer()
{
    auto token = std::make_shared<int>(0);
    return std::shared_ptr<IGfxRenderer>(token, reinterpret_cast<IGfxRenderer*>(token.get()));
}
} // namespace

TEST(DebugConsole, MadeOnFirstUseAndReleased)
{
    CConsole::ReleaseInstance();
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(CConsole::GetInstance(), console);
    EXPECT_FALSE(console->IsInitialized());
    EXPECT_EQ(console->GetPrompt(), "");

    std::shared_ptr<IGfxRenderer> renderer = TokenRenderer();
    console->Initialize(renderer);
    EXPECT_TRUE(console->IsInitialized());
    EXPECT_EQ(console->GetRenderer(), renderer);
    EXPECT_EQ(console->GetBackgroundTexture(), "D_blacktex.png");
    EXPECT_EQ(console->GetInputStripTexture(), "A_whitetex.png");
    EXPECT_EQ(console->GetPrompt(), "root > ");

    // The console does not keep the renderer alive.
    std::weak_ptr<IGfxRenderer> rendererWatch = renderer;
    renderer.reset();
    EXPECT_TRUE(rendererWatch.expired());
    EXPECT_EQ(console->GetRenderer(), nullptr);

    // After release the next use makes a new, unprepared console.
    std::weak_ptr<CConsole> consoleWatch = console;
    console.reset();
    CConsole::ReleaseInstance();
    EXPECT_TRUE(consoleWatch.expired());
    std::shared_ptr<CConsole> next = CConsole::GetInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsInitialized());
    CConsole::ReleaseInstance();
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

TEST(RenderWindow, InitialisesWithAWindowOnly)
{
    int host = 0;
    CRenderWindow window;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(window.Initialize(nullptr));
    EXPECT_FALSE(window.IsInitialized());
    EXPECT_TRUE(log.Contains("A render window needs a window"));
    EXPECT_TRUE(window.Initialize(&host));
    EXPECT_TRUE(window.IsInitialized());
    EXPECT_EQ(window.GetArgument(), &host);
}

TEST(HitmapCache, SharesByExactNameAndReleasesEverything)
{
    CHitmapCache::Release();
    ASSERT_EQ(CHitmapCache::Count(), 0u);
    auto button = std::make_shared<CHitMap>();
    auto other = std::make_shared<CHitMap>();

    EXPECT_EQ(CHitmapCache::Put("button_hitmap.bmp", button), button);
    // The first hit map of a name stays: a second one is handed the cached one.
    EXPECT_EQ(CHitmapCache::Put("button_hitmap.bmp", other), button);
    // Names differing in letter case are separate entries.
    EXPECT_EQ(CHitmapCache::Put("Button_Hitmap.bmp", other), other);
    EXPECT_EQ(CHitmapCache::Put("", other), nullptr);
    EXPECT_EQ(CHitmapCache::Put("empty.bmp", nullptr), nullptr);
    EXPECT_EQ(CHitmapCache::Count(), 2u);
    EXPECT_EQ(CHitmapCache::Get("button_hitmap.bmp"), button);
    EXPECT_EQ(CHitmapCache::Get("Button_Hitmap.bmp"), other);
    EXPECT_EQ(CHitmapCache::Get("BUTTON_HITMAP.BMP"), nullptr);

    // Release drops every cached hit map; holders keep theirs.
    std::weak_ptr<CHitMap> otherWatch = other;
    other.reset();
    CHitmapCache::Release();
    EXPECT_EQ(CHitmapCache::Count(), 0u);
    EXPECT_EQ(CHitmapCache::Get("button_hitmap.bmp"), nullptr);
    EXPECT_TRUE(otherWatch.expired());
    EXPECT_EQ(button.use_count(), 1);
}
