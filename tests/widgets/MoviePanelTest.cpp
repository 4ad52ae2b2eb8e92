// Movie panels: their drawables hold resources only while the panel is
// visible inside a scene whose resources are loaded, and a synchronised start
// follows the music clock only when one runs.
#include "widgets/MoviePanel.h"

#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxMoviePanel.h"
#include "render/MovieFrameRecognition.h"
#include "render/MovieTestSupport.h"
#include "widgets/WidgetSupport.h"

#include "WidgetsTestSupport.h"

#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class MoviePanelWidgetTest : public FontFixture
{
protected:
    void SetUp() override
    {
        // Written before the fixture mounts the game folder.
        std::filesystem::create_directories(m_dir.Path() / "Game");
        const std::vector<uint8_t> clip = ReadMovieFixture("withalpha.webm");
        std::ofstream out(m_dir.Path() / "Game" / "clip.webm", std::ios::binary);
        out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
        out.close();
        FontFixture::SetUp();
    }
    // The panel is hidden before it gets its movie, so the drawable is created under a panel that
    // is already hidden. A function that returns a value cannot use the ASSERT macros, so failures
    // are recorded with EXPECT and callers check for null.
    std::shared_ptr<CMoviePanel> MakeMovie(const std::string& name, bool visible)
    {
        auto panel = Make<CMoviePanel>("CMoviePanel", name);
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        if (!visible)
            panel->Hide();
        panel->SetTextureName("clip.webm");
        EXPECT_NE(Movie(*panel), nullptr);
        return panel;
    }
    // The movie is the animation inside the panel's image. The result is null when there is no
    // image, the image is of another class or its animation is no movie; the raw pointer stays
    // owned by the image.
    static CGfxMoviePanel* Movie(const CMoviePanel& panel)
    {
        auto image = std::dynamic_pointer_cast<CGfxImage2D>(panel.GetImage());
        return image ? dynamic_cast<CGfxMoviePanel*>(image->GetAnimation().get()) : nullptr;
    }
    // False means either no movie or a movie without resources. MakeMovie has already checked that
    // the movie exists, so in these tests it means the latter.
    static bool Loaded(const CMoviePanel& panel)
    {
        CGfxMoviePanel* movie = Movie(panel);
        return movie && movie->AreResourcesLoaded();
    }
};
} // namespace

TEST_F(MoviePanelWidgetTest, ResourcesFollowVisibilityWhileTheSceneIsLoaded)
{
    auto hidden = MakeMovie("hidden", false);
    auto shown = MakeMovie("shown", true);
    ASSERT_TRUE(hidden && shown);
    m_scene->LoadResources();
    EXPECT_FALSE(Loaded(*hidden)) << "a hidden movie opens nothing at scene load";
    EXPECT_TRUE(Loaded(*shown));

    hidden->Show();
    EXPECT_TRUE(Loaded(*hidden));
    hidden->Hide();
    EXPECT_FALSE(Loaded(*hidden));

    // Once the scene's resources are gone, visibility changes load nothing.
    m_scene->UnloadResources();
    // Unloading the scene takes the resources from a panel that is still visible, so being visible
    // is not enough to keep them.
    EXPECT_FALSE(Loaded(*shown));
    hidden->Show();
    EXPECT_FALSE(Loaded(*hidden));
}

TEST_F(MoviePanelWidgetTest, OutsideALoadedSceneVisibilityLoadsNothing)
{
    auto panel = MakeMovie("panel", false);
    ASSERT_NE(panel, nullptr);
    panel->Show();
    EXPECT_FALSE(Loaded(*panel));
    panel->Hide();
    // The panel is loaded directly here, not through its scene. A hidden panel ignores that, and
    // the call does not count as a loaded scene either, so the later Show still opens nothing.
    panel->LoadResources();
    EXPECT_FALSE(Loaded(*panel)) << "hidden";
    panel->Show();
    EXPECT_FALSE(Loaded(*panel)) << "the scene's resources are not loaded";
}

TEST_F(MoviePanelWidgetTest, LoadingAVisiblePanelLoadsEveryDrawable)
{
    auto panel = MakeMovie("panel", true);
    ASSERT_NE(panel, nullptr);
    // A second drawable is added beside the one made from the texture name, to show that loading
    // does not stop at the panel's own image. The direct call works without a loaded scene because
    // the panel is visible.
    auto extra = panel->AddImage2D();
    ASSERT_NE(extra, nullptr);
    extra->SetTextureName("clip.webm");
    panel->LoadResources();
    EXPECT_TRUE(Loaded(*panel));
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(extra);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->GetAnimation()->AreResourcesLoaded());
}

TEST_F(MoviePanelWidgetTest, WithoutAMusicClockASynchronisedStartKeepsTheMoviesOwnClock)
{
    auto panel = MakeMovie("panel", true);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsAVSync());
    panel->Play();
    EXPECT_TRUE(panel->IsPlaying());
    // No real audio device in the tests: no timer is made, none is kept.
    EXPECT_EQ(panel->GetSyncTimer(), nullptr);
    // The movie inside is checked as well as the panel, since a timer left on either would tie
    // playback to a clock that does not run.
    EXPECT_EQ(Movie(*panel)->GetSyncTimer(), nullptr);

    auto plain = MakeMovie("plain", true);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(SetPropertyValue(*plain, "AV Sync", false));
    plain->Play();
    EXPECT_EQ(plain->GetSyncTimer(), nullptr);
}
