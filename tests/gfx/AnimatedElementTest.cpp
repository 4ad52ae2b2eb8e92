// The animated elements' shared play state, the rule that picks an element
// for a texture name, the movie element's clock, end and loop handling over a
// scripted decoder, and the two drawables that host elements (the image
// drawable and the animated custom mesh) on the null device.
#include "AnimatedTestSupport.h"
#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxMoviePanel.h"
#include "gfx/GfxStopMotionPanel.h"
#include "render/MovieFrameRecognition.h"
#include "render/MovieTestSupport.h"
#include "render/movie/AVSyncTimer.h"
#include "render/movie/MovieDecoder.h"
#include "render/movie/OggDecoder.h"
#include "render/movie/WebmDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A decoder over a made-up movie of `frames` frames, `step` seconds apart:
// Update moves to the first frame at or after the time (rewinding for an
// earlier time) and answers false past the last frame, which stays current.
class ScriptedDecoder final : public CMovieDecoder
{
public:
    ScriptedDecoder(int frames, float step) : m_frames(frames), m_step(step) {}

    // An empty path is the one refusal here, and the movie element's Load("") is expected to pass
    // that refusal on to its caller.
    bool DoCreate(const std::string& path) override { return !path.empty(); }
    bool DoLoad() override { return loadable; }
    bool Unload() override
    {
        ++unloads;
        return true;
    }
    bool GetSize(int& width, int& height) override
    {
        width = 64;
        height = 48;
        return true;
    }
    // One pixel larger than GetSize each way, so an element that took its width or height from the
    // texture would report 65 or 49 where the tests expect 64 and 48.
    bool GetTextureSize(int& width, int& height) override
    {
        width = 65;
        height = 49;
        return true;
    }
    // Succeeds with a count of -1, which no movie of real frames would give. A test that reads -1
    // from the element therefore knows that the decoder's answer came through untouched.
    bool GetFrameCount(int& count) override
    {
        count = -1;
        return true;
    }
    bool Update(float time, bool absolute) override
    {
        // The call is logged with the raw arguments before anything is worked out, so a test can
        // tell an absolute request from a relative step even when the update then fails.
        updates.push_back({time, absolute});
        const float target = absolute ? time : m_time + time;
        if (target < m_time)
            Rewind();
        // Rounds up to a whole frame: with a step of 0.1, a target of 0.25 gives 2.5 and so frame
        // 3. The small subtraction keeps a target that lies on a frame from being pushed to the
        // next one by float error.
        const int frame = int(std::ceil(target / m_step - 1e-4f));
        if (frame >= m_frames)
        {
            // The max keeps the time at 0 for a movie of no frames, where m_frames - 1 would be
            // -1. Such a movie takes this branch even for a target of 0.
            m_time = float(std::max(m_frames - 1, 0)) * m_step;
            return false;
        }
        m_time = float(frame) * m_step;
        return true;
    }
    bool Render(const std::shared_ptr<ITexture>& texture) override
    {
        ++renders;
        return texture != nullptr;
    }
    bool Rewind() override
    {
        // Update comes through here too when it seeks backwards, so the counter holds those
        // rewinds as well as the ones the element asks for.
        ++rewinds;
        m_time = 0.0f;
        return true;
    }
    float GetTime() override { return m_time; }

    struct SCall
    {
        float time;
        bool absolute;
    };
    std::vector<SCall> updates;
    int renders = 0;
    int rewinds = 0;
    int unloads = 0;
    bool loadable = true;

private:
    int m_frames;
    float m_step;
    float m_time = 0.0f;
};

// A sync clock that stands still until the test moves it. Clearing `valid` plays the part of a
// clock with no real audio behind it.
class FixedClock final : public IAVSyncTimer
{
public:
    float GetTime() override { return time; }
    bool IsValid() override { return valid; }
    float time = 0.0f;
    bool valid = true;
};

// An element that counts its hooks.
class CountingElement final : public CGfxAnimatedElement
{
public:
    bool Load(const std::string&) override { return true; }
    // The comma operator counts the call and then answers true, so an accepted transition is never
    // turned down by its hook. The hooks below work the same way.
    bool OnPlay() override { return ++plays, true; }
    bool OnStop() override { return ++stops, true; }
    bool OnPause() override { return ++pauses, true; }
    bool OnResume() override { return ++resumes, true; }
    bool SetFrame(int frame) override
    {
        ++frameSets;
        // Forwards to the base after counting, so the element's own frame handling still takes
        // place.
        return CGfxAnimatedElement::SetFrame(frame);
    }
    bool DoLoadResources() override { return ++loads, true; }
    bool DoUnloadResources() override { return ++unloads, true; }
    bool DoUpdate(float) override
    {
        // Written on each update, false included, so the test decides through endNext what
        // HasEnded answers after the next Update.
        m_HasEnded = endNext;
        return true;
    }
    int plays = 0, stops = 0, pauses = 0, resumes = 0, frameSets = 0, loads = 0, unloads = 0;
    bool endNext = false;
};
} // namespace

// Walks one element through stopped, playing and paused. A refused call must answer false and
// leave the state alone: the second Play asks for no loop, yet the element stays looped and its
// frame is not set again.
TEST(AnimatedElement, PlayStateMachineRefusesWhatItsStateForbids)
{
    CountingElement e;
    EXPECT_FALSE(e.Stop());
    EXPECT_FALSE(e.Pause());
    EXPECT_FALSE(e.Resume());
    EXPECT_TRUE(e.Play(true));
    EXPECT_TRUE(e.IsLooped());
    EXPECT_EQ(e.frameSets, 1);
    EXPECT_FALSE(e.Play(false)) << "a playing element does not restart";
    EXPECT_EQ(e.frameSets, 1);
    EXPECT_TRUE(e.IsLooped());
    EXPECT_FALSE(e.Resume());
    EXPECT_TRUE(e.Pause());
    EXPECT_FALSE(e.Pause());
    EXPECT_TRUE(e.IsPaused());
    EXPECT_TRUE(e.Resume());
    EXPECT_TRUE(e.Pause());
    EXPECT_TRUE(e.Stop()) << "a paused element stops";
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(e.IsPaused());
    // Only accepted calls reach the hooks. Pause was called four times, but the one before Play
    // and the one on an already paused element were refused, which leaves 2.
    EXPECT_EQ((std::array{e.plays, e.stops, e.pauses, e.resumes}), (std::array{1, 1, 2, 1}));
}

TEST(AnimatedElement, ResourcesLoadOnceAndUpdateFlagsLastOneUpdate)
{
    CountingElement e;
    EXPECT_FALSE(e.UnloadResources());
    EXPECT_TRUE(e.LoadResources());
    EXPECT_FALSE(e.LoadResources());
    EXPECT_EQ(e.loads, 1);
    EXPECT_TRUE(e.UnloadResources());
    EXPECT_FALSE(e.UnloadResources());
    EXPECT_EQ(e.unloads, 1);

    // The element was never played, so this also shows that Update reaches DoUpdate on an element
    // that is standing still.
    e.endNext = true;
    e.Update(0.1f);
    EXPECT_TRUE(e.HasEnded());
    e.endNext = false;
    e.Update(0.1f);
    EXPECT_FALSE(e.HasEnded());
}

TEST(MovieElement, ClockFollowingTable)
{
    const struct
    {
        float clock, previous, step, expected;
    } cases[] = {
        {0.05f, 3.0f, 0.02f, 0.0f},  // the clock has hardly started
        {0.10f, 3.0f, 0.02f, 0.0f},  // inclusive
        {2.0f, 1.85f, 0.02f, 1.87f}, // 0.03 s behind the target: own pace
        {2.0f, 1.95f, 0.02f, 1.97f}, // 0.07 s ahead: own pace
        {2.0f, 2.2f, 0.02f, 2.2f},   // 0.32 s ahead: the frame holds
        {2.0f, 1.5f, 0.02f, 1.9f},   // 0.38 s behind: jump to the target
        {2.0f, 2.5f, 0.02f, 1.9f},   // 0.62 s ahead: jump back to the target
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clock << " " << c.previous << " " << c.step);
        EXPECT_NEAR(CGfxMoviePanel::FollowClock(c.clock, c.previous, c.step), c.expected, 1e-5f);
    }
}

TEST(MovieElement, SynchronisedUpdatesAskTheDecoderForAbsoluteTimes)
{
    // One decoder frame lasts a hundredth of a second, the unit in which the movie element counts,
    // so rounding up to a decoder frame does not blur the numbers below.
    auto decoder = std::make_shared<ScriptedDecoder>(100, 0.01f);
    CGfxMoviePanel movie(decoder);
    auto clock = std::make_shared<FixedClock>();
    EXPECT_TRUE(movie.SetSyncTimer(clock));
    movie.Play(false);
    // Starting playback may already have reached the decoder. Clearing the log lets the size
    // checks below count just the calls made by Update.
    decoder->updates.clear();

    clock->time = 0.5f;
    movie.Update(0.02f);
    ASSERT_EQ(decoder->updates.size(), 1u);
    EXPECT_TRUE(decoder->updates[0].absolute);
    // The clock at 0.5 gives a target of 0.4, while the movie's own estimate is 0.02. That is 0.38
    // behind, so the movie jumps straight to the target.
    EXPECT_NEAR(decoder->updates[0].time, 0.4f, 1e-5f);
    movie.Update(0.02f); // estimate 0.42, target 0.4: own pace
    EXPECT_NEAR(movie.GetSyncTime(), 0.42f, 1e-5f);
    movie.Update(0.3f); // estimate 0.72 leads by 0.32: hold
    EXPECT_NEAR(movie.GetSyncTime(), 0.42f, 1e-5f);
    EXPECT_EQ(movie.GetCurrentFrame(), 42);

    // A clock without real audio is dropped for good, even while not playing.
    movie.Pause();
    clock->valid = false;
    movie.Update(0.02f);
    EXPECT_EQ(movie.GetSyncTimer(), nullptr);
    // The clock is good again, but the element has let go of it, so the next update must hand the
    // decoder the elapsed time as a relative step.
    clock->valid = true;
    movie.Resume();
    decoder->updates.clear();
    movie.Update(0.05f);
    ASSERT_EQ(decoder->updates.size(), 1u);
    EXPECT_FALSE(decoder->updates[0].absolute);
    EXPECT_NEAR(decoder->updates[0].time, 0.05f, 1e-6f);
}

TEST(MovieElement, EndStopsOrRewindsForOneUpdate)
{
    for (const bool looped : {false, true})
    {
        SCOPED_TRACE(looped);
        // The frames lie at 0, 0.1, 0.2, 0.3 and 0.4 s. The first update lands on 0.3 and the
        // second aims at 1.3, past the end, so the decoder stays on 0.4 and answers false.
        auto decoder = std::make_shared<ScriptedDecoder>(5, 0.1f);
        CGfxMoviePanel movie(decoder);
        EXPECT_TRUE(movie.Play(looped));
        movie.Update(0.25f);
        EXPECT_EQ(movie.GetCurrentFrame(), 30) << "the first frame at or after the time, in hundredths";
        EXPECT_FALSE(movie.HasEnded() || movie.HasLooped());
        movie.Update(1.0f);
        EXPECT_EQ(movie.HasEnded(), !looped);
        EXPECT_EQ(movie.HasLooped(), looped);
        EXPECT_EQ(movie.IsPlaying(), looped);
        EXPECT_EQ(movie.GetCurrentFrame(), looped ? 0 : 40) << "the frames passed on the way are not lost";
        // Reaching the end without looping does not rewind the decoder, unlike an explicit Stop.
        // That is why the last picture remains.
        EXPECT_EQ(decoder->rewinds, looped ? 1 : 0);
        // HasEnded and HasLooped last for one update, so this further one must clear them. The
        // looped movie goes on from 0, and 0.01 s rounds up to the frame at 0.1 s, which is 10
        // hundredths.
        movie.Update(0.01f);
        EXPECT_FALSE(movie.HasEnded() || movie.HasLooped());
        EXPECT_EQ(movie.GetCurrentFrame(), looped ? 10 : 40) << "an ended movie stays at its end";
    }
}

TEST(MovieElement, UndecodableMovieEndsAtOnceOrRewindsEveryUpdate)
{
    auto decoder = std::make_shared<ScriptedDecoder>(0, 0.1f);
    CGfxMoviePanel movie(decoder);
    movie.Play(false);
    movie.Update(0.01f);
    EXPECT_TRUE(movie.HasEnded());
    EXPECT_FALSE(movie.IsPlaying());
    // Play is accepted again because reaching the end has already stopped the movie; a playing
    // element would refuse it.
    movie.Play(true);
    for (int i = 0; i < 3; ++i)
    {
        movie.Update(0.01f);
        EXPECT_TRUE(movie.HasLooped());
    }
    // The decoder's time never leaves 0 here, so none of its own backward seeks add to the count:
    // the three rewinds are the element's, one for each update.
    EXPECT_EQ(decoder->rewinds, 3);
}

TEST(MovieElement, TimesCountHundredthsAndStopRewinds)
{
    auto decoder = std::make_shared<ScriptedDecoder>(50, 0.04f);
    CGfxMoviePanel movie(decoder);
    // The time is cut down to whole hundredths and not rounded: 2.99 gives 2.
    EXPECT_EQ(movie.GetFrameAtTime(0.0299f), 2);
    EXPECT_FLOAT_EQ(movie.GetFrameTime(250), 2.5f);
    EXPECT_FALSE(movie.Load(""));
    EXPECT_FALSE(CGfxMoviePanel(nullptr).Load("a.webm"));

    EXPECT_TRUE(movie.SetFrame(50)); // 0.5 s
    // 0.5 s divided by the 0.04 s step is 12.5, so the decoder goes to frame 13 at 0.52 s. The
    // element reports where the decoder landed, not the frame asked for.
    EXPECT_EQ(movie.GetCurrentFrame(), 52) << "the decoder's frame at or after 0.5 s";
    movie.Play(false);
    movie.Update(0.2f);
    // Taken right before Stop, because seeking back from an earlier position also counts as a
    // rewind.
    const int rewinds = decoder->rewinds;
    EXPECT_TRUE(movie.Stop());
    EXPECT_EQ(decoder->rewinds, rewinds + 1);
    EXPECT_EQ(movie.GetCurrentFrame(), 0);
}

TEST(MovieElement, FrameCountIsTheDecodersOnceItsResourcesLoad)
{
    auto decoder = std::make_shared<ScriptedDecoder>(5, 0.1f);
    CGfxMoviePanel movie(decoder);
    EXPECT_EQ(movie.GetFrameCount(), 0) << "nothing is known of the movie before its resources load";
    ASSERT_TRUE(movie.LoadResources());
    EXPECT_EQ(movie.GetFrameCount(), -1);
    EXPECT_EQ(movie.GetWidth(), 64);
    // Resources must be unloaded first, since LoadResources refuses an element that is already
    // loaded. The second load then succeeds although the decoder's DoLoad answers false.
    ASSERT_TRUE(movie.UnloadResources());
    decoder->loadable = false;
    ASSERT_TRUE(movie.LoadResources());
    EXPECT_EQ(movie.GetFrameCount(), -1) << "the decoder is asked whether or not it could open the movie";
    EXPECT_EQ(movie.GetWidth(), 64);
    EXPECT_EQ(movie.GetHeight(), 48);
}

class AnimatedSelectionTest : public FrontEndTest
{
protected:
    // Describes two frames cut from one 40 by 20 picture, its left half and then its right half.
    // Each frame is 20 by 20 and, at 10 frames a second, lasts 0.1 s, so the whole animation runs
    // 0.2 s.
    void WriteWalk()
    {
        Write("walk.png", SolidPng(40, 20));
        Write("walk.kelmimage",
              Descriptor("fps=\"10\"", {{"walk.png", "right=\"0.5\""}, {"walk.png", "left=\"0.5\""}}));
    }
};

TEST_F(AnimatedSelectionTest, NamesPickTheirElement)
{
    WriteWalk();
    Write("empty.kelmimage", Descriptor("fps=\"10\"", {}));
    Write("clip.ogv", ReadMovieFixture("withalpha.ogv"));
    Write("clip.webm", ReadMovieFixture("withalpha.webm"));
    // No WebM file of this name is written, so the Ogg decoder has to take it, in contrast to
    // "clip" above.
    Write("intro.ogv", ReadMovieFixture("offset.ogv"));
    Start();

    // Gives null for a missing element or one that is not a movie. The pointer is borrowed from
    // the element, so it is cast within the same expression that holds the temporary element.
    const auto decoderOf = [](const std::shared_ptr<CGfxAnimatedElement>& e) -> CMovieDecoder* {
        auto* movie = dynamic_cast<CGfxMoviePanel*>(e.get());
        return movie ? movie->GetDecoder().get() : nullptr;
    };
    EXPECT_NE(dynamic_cast<CGfxStopMotionPanel*>(CreateAnimatedElement("walk.kelmimage").get()), nullptr);
    EXPECT_EQ(CreateAnimatedElement("empty.kelmimage"), nullptr);
    EXPECT_NE(dynamic_cast<CWebmDecoder*>(decoderOf(CreateAnimatedElement("clip.ogv"))), nullptr)
        << "an Ogg name plays its WebM twin";
    EXPECT_NE(dynamic_cast<COggDecoder*>(decoderOf(CreateAnimatedElement("intro.ogv"))), nullptr);
    EXPECT_NE(dynamic_cast<CWebmDecoder*>(decoderOf(CreateAnimatedElement("clip.webm"))), nullptr);
    EXPECT_EQ(CreateAnimatedElement("missing.webm"), nullptr);
    EXPECT_EQ(CreateAnimatedElement("walk.png"), nullptr);
    EXPECT_EQ(CreateAnimatedElement(""), nullptr);
}

TEST_F(AnimatedSelectionTest, ImageDrawableHandsPlaybackToItsElement)
{
    WriteWalk();
    Start();
    auto image = std::static_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
    EXPECT_FALSE(image->Play(true)) << "no element yet";

    // The answer is false although the name is accepted: the checks below find the element in
    // place.
    EXPECT_FALSE(image->SetTextureName("walk.kelmimage"));
    const std::shared_ptr<CGfxAnimatedElement> element = image->GetAnimation();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(image->HasVisual());
    // The size is that of one frame, half of the 40 pixel picture, not of the whole file.
    EXPECT_EQ(image->GetTextureWidth(), 20.0f);
    EXPECT_EQ(image->GetTextureHeight(), 20.0f);
    EXPECT_EQ(image->GetFrameCount(), 2);

    // The rectangle spanned by swapped corners still runs left to right, top to bottom.
    image->SetTextureCoords(vec2(0.75f, 1.0f), vec2(0.25f, 1.0f), vec2(0.75f, 0.0f), vec2(0.25f, 0.0f));
    const SGfxTexRect& rect = element->GetTextureCoords();
    EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), (std::array{0.25f, 0.0f, 0.75f, 1.0f}));
    image->SetColor(color(1, 0, 0, 0.5f));
    EXPECT_EQ(element->GetColor(), color(1, 0, 0, 0.5f));

    EXPECT_FALSE(element->AreResourcesLoaded());
    image->LoadResources();
    EXPECT_TRUE(element->AreResourcesLoaded());
    EXPECT_FALSE(image->GetVertexRange().IsAllocated()) << "the element draws its own vertices";

    EXPECT_TRUE(image->Play(false));
    EXPECT_TRUE(image->IsPlaying());
    // 0.15 s falls in the second frame, which runs from 0.1 to 0.2 s. The next 0.1 s brings the
    // total to 0.25 s, past the end.
    image->Update(0.15f);
    EXPECT_EQ(image->GetFrame(), 1);
    image->Update(0.1f);
    EXPECT_TRUE(image->HasEnded());
    EXPECT_FALSE(image->IsPlaying());
    EXPECT_FLOAT_EQ(image->GetFrameTime(1), 0.1f);
    EXPECT_EQ(image->GetFrameAtTime(0.15f), 1);

    image->UnloadResources();
    EXPECT_FALSE(element->AreResourcesLoaded());
    // A plain picture replaces the element, so playback is refused again and the width is that of
    // the whole file.
    image->SetTextureName("walk.png");
    EXPECT_EQ(image->GetAnimation(), nullptr);
    EXPECT_FALSE(image->Play(true));
    EXPECT_EQ(image->GetTextureWidth(), 40.0f);
}

TEST_F(AnimatedSelectionTest, AnimatedMeshFollowsTheFrameRectangle)
{
    WriteWalk();
    Start();
    auto mesh = std::static_pointer_cast<CGfxAnimatedCustom2D>(m_renderer->CreateAnimatedCustom2D());
    mesh->SetAnimation("walk.kelmimage");
    mesh->LoadResources();
    ASSERT_NE(mesh->GetAnimation(), nullptr);
    EXPECT_EQ(mesh->GetStillImage(), nullptr);
    EXPECT_EQ(mesh->GetFrameCount(), 2u);
    mesh->Begin(PrimitiveType::TriangleList);
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}})
    {
        mesh->AddVertex(x, y);
        mesh->AddTexCoord(x, y);
    }
    mesh->AddTriangle(0, 1, 2);
    ASSERT_TRUE(mesh->End());

    // PreRender has to come first, as it brings the vertices up to date with the current frame. A
    // vertex takes six floats, with the horizontal texture coordinate at index 4. A failed lock
    // yields -1, which matches none of the expected values.
    const auto u = [&](int vertex) {
        mesh->PreRender(m_renderer->GetDeviceRenderer());
        const auto* v = static_cast<const float*>(mesh->GetVertexRange().Lock(0, 3));
        const float value = v ? v[vertex * 6 + 4] : -1.0f;
        mesh->GetVertexRange().Unlock();
        return value;
    };
    EXPECT_FLOAT_EQ(u(1), 0.5f) << "frame 0 shows the left half of its image";
    EXPECT_TRUE(mesh->Play(true));
    mesh->Update(0.1f);
    EXPECT_EQ(mesh->GetFrame(), 1u);
    // Frame 1 covers 0.5 to 1 of the picture, so the mesh's own coordinates 0 and 1 map to 0.5 and
    // 1.
    EXPECT_FLOAT_EQ(u(0), 0.5f) << "a frame change alone rewrites the coordinates";
    EXPECT_FLOAT_EQ(u(1), 1.0f);
    mesh->Update(0.1f);
    EXPECT_TRUE(mesh->HasLooped());
    EXPECT_EQ(mesh->GetFrame(), 0u);

    // Stopping first lets the mesh start afresh without looping; a playing element keeps its old
    // loop setting and refuses Play.
    EXPECT_TRUE(mesh->Stop());
    EXPECT_TRUE(mesh->Play(false));
    mesh->Update(0.25f);
    EXPECT_TRUE(mesh->HasFinished());
    EXPECT_FALSE(mesh->IsPlaying());
    EXPECT_EQ(mesh->GetFrame(), 1u) << "the last frame stays";

    mesh->SetAnimation("walk.png");
    EXPECT_EQ(mesh->GetAnimation(), nullptr);
    EXPECT_NE(mesh->GetStillImage(), nullptr);
    EXPECT_FALSE(mesh->Play(true));
    EXPECT_EQ(mesh->GetFrameCount(), 0u);
}

// The conversion is a section of the front end's profiling: the device tells
// the graphics renderer, whose profiler hook hears it opened and closed.
TEST_F(AnimatedSelectionTest, MovieColourConversionIsAProfiledSection)
{
    Start();
    SRecordingProfilerHook hook;
    m_renderer->SetProfilerHook(&hook);
    // The chroma planes have half the luma's width and height, hence 8 bytes a row against 16. One
    // buffer serves for both of them.
    const std::vector<uint8_t> luma(16 * 16, 120), chroma(8 * 8, 128);
    CRecordingTexture texture(16, 16);
    ASSERT_TRUE(UploadMovieFrame(texture, {luma.data(), 16}, {chroma.data(), 8}, {chroma.data(), 8}, 16, 16, {}));
    EXPECT_EQ(hook.events, (std::vector<std::string>{"+yuv420_2_rgb8888", "-"}));
    // The upload still reports success when the texture cannot be locked, so the unchanged number
    // of events is what shows that no section was opened.
    texture.lockable = false; // nothing locked: nothing converted
    ASSERT_TRUE(UploadMovieFrame(texture, {luma.data(), 16}, {chroma.data(), 8}, {chroma.data(), 8}, 16, 16, {}));
    EXPECT_EQ(hook.events.size(), 2u);
    // The hook lives on this function's stack while the renderer belongs to the fixture, so it
    // must be detached before the function returns.
    m_renderer->SetProfilerHook(nullptr);
}
