// Panels: the animation's start, loop and end as events and action lists,
// busy and fast forward, autostart, the animation state kept through a save
// and load of the scene, the image's life with "Texture Name", and the visibility
// of the panel's root.
#include "widgets/Panel.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxWideImage2D.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "reflection/Property.h"
#include "scene/HierarchyRoot.h"
#include "widgets/WidgetSupport.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
class PanelTest : public RecordingFixture
{
protected:
    // The recorder listens before anything is played, so the first start is already in the log.
    // The animation has 400 frames, 0 to 399, and the numbers in the tests below rest on that.
    std::shared_ptr<CAnimatedTestPanel> MakePanel(const std::string& name)
    {
        auto panel = Make<CAnimatedTestPanel>("CAnimatedTestPanel", name);
        EXPECT_NE(panel, nullptr);
        m_recorder->Listen(panel);
        panel->SetTextureName("walk.kelmimage");
        EXPECT_NE(panel->GetAnimation(), nullptr);
        return panel;
    }
    // Steps of the image's animation, each followed by the panel's update.
    static void Run(CAnimatedTestPanel& panel, int steps)
    {
        // The animation moves first and the panel's update then notices the change and fires the
        // events. One step is one frame, whatever time is passed to the update, so Run with 3
        // steps from rest ends on frame 3.
        for (int i = 0; i < steps; ++i)
        {
            panel.GetAnimation()->Advance();
            panel.Update(0.04f);
        }
    }
};

TEST_F(PanelTest, AnAnimationStartsLoopsAndEndsWithItsEvents)
{
    auto panel = MakePanel("walk");
    panel->SetLooped(true);
    panel->Play();
    panel->Play();
    EXPECT_THAT(TakeLog(), ElementsAre("walk OnStart", "walk actions OnPlay")) << "a second Play does nothing";
    EXPECT_FALSE(panel->IsBusy()) << "a looped animation never makes the panel busy";
    // From frame 0, 399 steps reach the last frame, 399, without an event. The next step wraps
    // round and fires the loop event once, and after that a full round takes 400 steps.
    Run(*panel, 399);
    EXPECT_TRUE(TakeLog().empty());
    Run(*panel, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("walk OnLoop", "walk actions OnLoop"));
    Run(*panel, 400);
    EXPECT_THAT(TakeLog(), ElementsAre("walk OnLoop", "walk actions OnLoop"));

    panel->Stop();
    EXPECT_TRUE(TakeLog().empty()) << "Stop fires nothing";
    // With looping off the same 400 steps end the animation instead. The end is reported as OnEnd,
    // then OnStop, then the action list, and playing and busy are both over afterwards.
    panel->SetLooped(false);
    panel->Play();
    EXPECT_TRUE(panel->IsBusy());
    Run(*panel, 400);
    EXPECT_THAT(TakeLog(), ElementsAre("walk OnStart", "walk actions OnPlay", "walk OnEnd", "walk OnStop",
                                       "walk actions OnEnd"));
    EXPECT_FALSE(panel->IsPlaying());
    EXPECT_FALSE(panel->IsBusy());
}

TEST_F(PanelTest, FastForwardFinishesOnlyABusyAnimation)
{
    auto panel = MakePanel("door");
    // Nothing is playing yet, so the panel is not busy and the fast forward must not produce an
    // end event.
    panel->FastForward();
    EXPECT_TRUE(TakeLog().empty());
    panel->Play();
    Run(*panel, 3);
    // Taking the log empties it, so the start lines do not get mixed up with those of the fast
    // forward.
    TakeLog();
    panel->FastForward();
    // The fast forward goes to the last frame, 399, and fires the same three end lines as an
    // animation that ran out by itself.
    EXPECT_EQ(panel->GetAnimation()->GetFrame(), 399);
    EXPECT_THAT(TakeLog(), ElementsAre("door OnEnd", "door OnStop", "door actions OnEnd"));
    EXPECT_FALSE(panel->IsPlaying());

    auto loop = MakePanel("torch");
    loop->SetLooped(true);
    loop->Play();
    Run(*loop, 3);
    TakeLog();
    // A looped animation never counts as busy and has no end to jump to, so the frame reached by
    // the three steps stays.
    loop->FastForward();
    EXPECT_TRUE(loop->IsPlaying()) << "a looped animation plays on through a fast forward";
    EXPECT_EQ(loop->GetAnimation()->GetFrame(), 3);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PanelTest, AutostartOncePlaysOnTheFirstEntryOnly)
{
    auto panel = MakePanel("sign");
    ASSERT_TRUE(SetPropertyValue(*panel, "Autostart", true));
    panel->EnterLocation();
    EXPECT_TRUE(panel->IsPlaying());
    // The panel is stopped by hand so that the second entry would show a restart; without this it
    // would simply still be playing.
    panel->Stop();
    panel->EnterLocation();
    EXPECT_FALSE(panel->IsPlaying());
}

TEST_F(PanelTest, APanelTellsWhetherItsSceneIsEnteredForTheFirstTime)
{
    auto panel = MakePanel("sign");
    const auto root = std::dynamic_pointer_cast<CHierarchyRoot>(m_scene->GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(panel->IsFirstEnter()) << "never entered";
    // The location is entered through the root object, since the panel's answer depends on the
    // scene's entries and not on calls made to the panel itself.
    root->EnterLocation();
    EXPECT_TRUE(panel->IsFirstEnter()) << "during the first entry";
    root->LeaveLocation();
    root->EnterLocation();
    EXPECT_FALSE(panel->IsFirstEnter()) << "the second entry";
    const auto loose = std::make_shared<CPanel>();
    EXPECT_FALSE(loose->IsFirstEnter()) << "outside a scene";
}

TEST_F(PanelTest, RootVisibilityIsTheTopmostShownObjectsOwnFlag)
{
    // A chain of three: the leaf hangs below the middle panel, which hangs below the root. The
    // question put to the leaf is answered from the top of that chain, while IsVisible also takes
    // account of hidden parents in between.
    auto root = Make<CPanel>("CPanel", "root");
    auto middle = Make<CPanel>("CPanel", "middle", root);
    auto leaf = Make<CPanel>("CPanel", "leaf", middle);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->IsRootVisible());

    middle->Hide();
    EXPECT_TRUE(leaf->IsRootVisible()) << "a hidden object between the panel and the root does not count";
    EXPECT_FALSE(leaf->IsVisible());

    root->Hide();
    // The middle panel is shown again so that the root's flag is the only cleared one when the
    // leaf is asked.
    middle->Show();
    EXPECT_FALSE(leaf->IsRootVisible()) << "the root's own flag is clear";
    EXPECT_FALSE(root->IsRootVisible()) << "without a parent the panel is its own root";

    auto alone = Make<CPanel>("CPanel", "alone");
    EXPECT_TRUE(alone->IsRootVisible());
    alone->Hide();
    EXPECT_FALSE(alone->IsRootVisible());
}

TEST_F(PanelTest, TheAnimationStateSurvivesASaveAndLoadOfTheScene)
{
    auto playing = MakePanel("playing");
    playing->SetLooped(true);
    playing->Play();
    // 300 steps stay below the 400 frames, so the animation has not wrapped and the saved frame is
    // exactly 300.
    Run(*playing, 300);
    auto paused = MakePanel("paused");
    paused->Play();
    Run(*paused, 7);
    paused->GetAnimation()->Pause();
    auto idle = MakePanel("idle");
    EXPECT_EQ(idle->GetAnimationStateWord(), 0u) << "a panel at rest on frame 0 writes no state";
    // The state is one word: the frame number with flag bits combined into it. Frame 300 together
    // with the playing and looped flags therefore has to read back as three separate facts after
    // the load.
    EXPECT_EQ(playing->GetAnimationStateWord(), 300u | CPanel::kStatePlaying | CPanel::kStateLooped);

    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(m_scene->SaveBinary(writer));
    // The bytes are kept in a local because the reader gets a pointer to them. The copy is loaded
    // into a second hierarchy, so nothing can be left over from the panels that were saved.
    std::vector<uint8_t> bytes = writer->GetBytes();
    std::shared_ptr<CHierarchy> copy = MakeHierarchy();
    ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));

    // The result is null both when the path finds nothing and when the object has another class,
    // so the null checks below cover the restored type too.
    const auto find = [&](const std::string& name)
    { return std::dynamic_pointer_cast<CAnimatedTestPanel>(copy->FindObjectByPath(name)); };
    const auto restored = find("playing");
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->GetAnimation(), nullptr);
    EXPECT_TRUE(restored->GetAnimation()->IsPlaying());
    EXPECT_TRUE(restored->GetAnimation()->IsLooped());
    EXPECT_EQ(restored->GetAnimation()->GetFrame(), 300);
    EXPECT_EQ(restored->GetPreviewFrame(), 300u);
    const auto restoredPaused = find("paused");
    ASSERT_NE(restoredPaused, nullptr);
    // A paused animation must come back paused on its frame, not stopped and not playing on.
    EXPECT_TRUE(restoredPaused->GetAnimation()->IsPaused());
    EXPECT_EQ(restoredPaused->GetAnimation()->GetFrame(), 7);
    const auto restoredIdle = find("idle");
    ASSERT_NE(restoredIdle, nullptr);
    EXPECT_FALSE(restoredIdle->GetAnimation()->IsPlaying());
    EXPECT_EQ(restoredIdle->GetAnimation()->GetFrame(), 0);
}

// The custom data of a panel as a derived class reads it after the panel's
// part: the animation state chunk (tag 1) is taken when it holds the state,
// and the reader goes on after the whole chunk whatever its size, so that the
// next chunk (here one of tag 2) is read from its start.
class CStateReadingPanel : public CPanel
{
public:
    // A derived class can read the member directly, so the test sees the loaded word itself
    // without needing an image to apply it to.
    uint32_t GetLoadedState() const { return m_animationState; }
};

// One damaged or intact chunk together with what must hold after it was read. The state starts at
// 0, so an expected 0 means that nothing was taken.
struct SPanelStateChunkCase
{
    const char* name;
    Bytes data;
    uint32_t state;    // m_AnimationState afterwards (it starts at 0)
    uint32_t position; // where the reader stands afterwards
    size_t errors;     // lines naming the damaged state
    // GoogleTest finds this function through the type and prints the case's name instead of
    // dumping the bytes of the structure.
    friend void PrintTo(const SPanelStateChunkCase& c, std::ostream* out) { *out << c.name; }
};

// A chunk header: size, then tag.
Bytes PanelStateChunk(int32_t size, int32_t tag, std::vector<int32_t> words = {})
{
    // The size is written as given and not worked out from the words, so a case can announce more
    // or fewer bytes than follow. With no words the result is the bare header of eight bytes.
    Bytes out;
    PutS32(out, size);
    PutS32(out, tag);
    for (int32_t word : words)
        PutS32(out, word);
    return out;
}

// The first part is taken by value, so the caller's bytes stay as they are and the copy is
// extended and returned.
Bytes PanelStateJoined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class PanelStateChunkTest : public testing::TestWithParam<SPanelStateChunkCase>
{
};

TEST_P(PanelStateChunkTest, TheStateIsTakenWhereItIsAndTheReaderGoesOnAfterTheChunk)
{
    const SPanelStateChunkCase& c = GetParam();
    auto panel = std::make_shared<CStateReadingPanel>();
    // The reader takes the address of this copy, which lives until the end of the test.
    Bytes data = c.data;
    auto reader = std::make_shared<CMemoryStreamReader>(&data, "custom data");
    LogCapture log;
    // Loading succeeds for damaged chunks too: the damage shows in the untouched state and in the
    // log, not in the return value, so the rest of the data can still be read.
    EXPECT_TRUE(panel->LoadCustomData(reader, nullptr));
    EXPECT_EQ(panel->GetLoadedState(), c.state);
    EXPECT_EQ(reader->GetPosition(), c.position);
    EXPECT_EQ(log.Count("saved animation state"), c.errors) << testing::PrintToString(log.Lines());
}

// Twelve bytes: size 4, tag 2 and one value. It stands after a state chunk to show where the
// following reader would begin.
const Bytes kPanelNextChunk = PanelStateChunk(4, 2, {77});

// The header takes 8 bytes. Size 4 ends at 12; a foreign tag leaves the reader at 0, before the
// header. Size 2 cannot hold the state, so one line is logged and the reader goes on at 10. Size 8
// gives the state from its first word and skips 99, ending at 16. Size 4 with only two bytes left
// stops at the end, 10, with one line. Size 100 with a whole word present still gives the state,
// and the reader stops at the end, 12, without a line.
INSTANTIATE_TEST_SUITE_P(
    Chunks, PanelStateChunkTest,
    testing::Values(
        SPanelStateChunkCase{"AsWritten", PanelStateJoined(PanelStateChunk(4, 1, {0x8005}), kPanelNextChunk), 0x8005u,
                             12, 0},
        SPanelStateChunkCase{"AnotherTagIsLeftForTheNextReader", kPanelNextChunk, 0u, 0, 0},
        SPanelStateChunkCase{"TooShortForTheState",
                             PanelStateJoined(PanelStateJoined(PanelStateChunk(2, 1), {1, 2}), kPanelNextChunk), 0u, 10,
                             1},
        SPanelStateChunkCase{"LongerThanTheState",
                             PanelStateJoined(PanelStateChunk(8, 1, {0x4007, 99}), kPanelNextChunk), 0x4007u, 16, 0},
        SPanelStateChunkCase{"CutShort", PanelStateJoined(PanelStateChunk(4, 1), {5, 0}), 0u, 10, 1},
        SPanelStateChunkCase{"SizePastTheEnd", PanelStateChunk(100, 1, {0x2003}), 0x2003u, 12, 0}),
    [](const testing::TestParamInfo<SPanelStateChunkCase>& info) { return std::string(info.param.name); });

TEST_F(PanelTest, TheImageLivesWhileTheTextureNameIsSet)
{
    auto panel = Make<CPanel>("CPanel", "plain");
    EXPECT_EQ(panel->GetImage(), nullptr);
    EXPECT_EQ(panel->GetFrameCount(), 0u);
    EXPECT_FALSE(panel->JumpToAnimationTime(1.0f));
    // The width is set before there is an image and the height after, so the test covers both ways
    // a size reaches the image: taken when it is made and passed on while it lives.
    panel->SetWidth(64.0f);
    panel->SetTextureName("picture.png");
    ASSERT_NE(panel->GetImage(), nullptr);
    EXPECT_EQ(panel->GetImage()->GetTextureName(), "picture.png");
    EXPECT_EQ(panel->GetImage()->GetWidth(), 64.0f);
    panel->SetHeight(32.0f);
    EXPECT_EQ(panel->GetImage()->GetHeight(), 32.0f);
    panel->SetTextureName("");
    EXPECT_EQ(panel->GetImage(), nullptr);
    // The drawable must leave the panel's list as well; GetImage returning null alone would not
    // show that it is no longer drawn.
    EXPECT_EQ(panel->GetGfxCount(), 0u);

    // The defaults apply to a plain panel, which gets its input turned off. For a derived class
    // the call returns false and leaves the input setting alone.
    EXPECT_TRUE(panel->ApplyCreationDefaults());
    EXPECT_TRUE(panel->GetNoInput());
    auto derived = MakePanel("derived");
    EXPECT_FALSE(derived->ApplyCreationDefaults());
    EXPECT_FALSE(derived->GetNoInput());
}

// A jump to a time shows that time's frame and leaves the playing state
// alone; a time past the last frame changes nothing; a still picture has no
// frames to jump to. "Preview Frame" reads back the frame the image shows.
TEST_F(PanelTest, AJumpShowsTheFrameOfThatTimeAndThePreviewFrameReadsBackWhatIsShown)
{
    auto panel = MakePanel("clock");
    // The animation runs at ten frames a second, so 1.2 s is frame 12 and 30 s is frame 300. At 40
    // s the frame would be 400, one past the last, and the jump is refused with the shown frame
    // kept.
    EXPECT_TRUE(panel->JumpToAnimationTime(1.2f));
    EXPECT_EQ(panel->GetAnimation()->GetFrame(), 12);
    EXPECT_FALSE(panel->IsPlaying());
    panel->Play();
    Run(*panel, 3);
    EXPECT_TRUE(panel->JumpToAnimationTime(30.0f));
    EXPECT_EQ(panel->GetAnimation()->GetFrame(), 300);
    EXPECT_TRUE(panel->IsPlaying()) << "a jump does not stop the animation";
    EXPECT_FALSE(panel->JumpToAnimationTime(40.0f)) << "frame 400 of 400 frames";
    EXPECT_EQ(panel->GetAnimation()->GetFrame(), 300);

    ASSERT_TRUE(SetPropertyValue(*panel, "Preview Frame", 7));
    EXPECT_EQ(panel->GetAnimation()->GetFrame(), 7);
    EXPECT_EQ(panel->GetPreviewFrame(), 7u);
    // The test does not say which frame an excessive number leads to; it requires that the
    // property reports the frame really shown and not the 500 that was written.
    ASSERT_TRUE(SetPropertyValue(*panel, "Preview Frame", 500));
    EXPECT_EQ(panel->GetPreviewFrame(), unsigned(panel->GetAnimation()->GetFrame()))
        << "a frame past the end reads back as the frame shown";

    auto still = Make<CPanel>("CPanel", "still");
    still->SetTextureName("picture.png");
    ASSERT_NE(still->GetImage(), nullptr);
    // Even time 0 is refused for a still picture, so a caller cannot take a successful jump for
    // granted when a panel has an image.
    EXPECT_FALSE(still->JumpToAnimationTime(0.0f));
    EXPECT_EQ(still->GetFrameCount(), 0u);
}

// A name emptied removes the image; the next name makes a new one that takes
// the panel's settings as they are then.
TEST_F(PanelTest, ANewImageAfterAnEmptiedNameTakesTheCurrentSettings)
{
    auto panel = Make<CPanel>("CPanel", "sign");
    panel->SetTextureName("old.png");
    // Holding the old image keeps it alive, so a new one cannot be created at the same address and
    // the inequality below is a real test of a new object.
    const std::shared_ptr<IGfxImage2D> old = panel->GetImage();
    ASSERT_NE(old, nullptr);
    panel->SetTextureName("");
    ASSERT_EQ(panel->GetImage(), nullptr);
    // These changes are made while there is no image to pass them on to, so the panel has to
    // remember them and apply them to the next one.
    panel->SetAlphaBlendMode(AlphaBlend::Additive);
    panel->SetWidth(80.0f);
    panel->SetHeight(30.0f);
    panel->Hide();
    panel->SetTextureName("new.png");
    const std::shared_ptr<IGfxImage2D> image = panel->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, old);
    EXPECT_EQ(panel->GetGfxCount(), 1u);
    EXPECT_EQ(image->GetTextureName(), "new.png");
    EXPECT_EQ(image->GetBlendMode(), AlphaBlend::Additive);
    EXPECT_EQ(image->GetWidth(), 80.0f);
    EXPECT_EQ(image->GetHeight(), 30.0f);
    EXPECT_FALSE(image->IsVisible());
}
} // namespace

namespace
{
TEST_F(PanelTest, ATextureCoordinatePanelHandsItsRectangleToTheImage)
{
    auto panel = Make<CUVPanel>("CUVPanel", "tiles");
    ASSERT_NE(panel, nullptr);
    // The right edge is set before the image exists and the bottom edge after. Corner 1 is right
    // and top, hence (3, 0); corner 3 is right and bottom, hence (3, 2) once the bottom is 2.
    ASSERT_TRUE(SetPropertyValue(*panel, "Coords (Right)", 3.0f));
    panel->SetTextureName("tile.png");
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(panel->GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTextureCoords()[1], vec2(3, 0)) << "the new image takes the current rectangle";
    ASSERT_TRUE(SetPropertyValue(*panel, "Coords (Bottom)", 2.0f));
    EXPECT_EQ(image->GetTextureCoords()[3], vec2(3, 2));
    ASSERT_TRUE(SetPropertyValue(*panel, "No Texture Clamp", true));
    EXPECT_TRUE(image->GetNoTextureClamp());

    auto wide = Make<CWidePanel>("CWidePanel", "wide");
    ASSERT_NE(wide, nullptr);
    wide->SetTextureName("panorama.tarvomovie");
    ASSERT_NE(wide->GetImage(), nullptr);
    // The wide panel passes the name on unchanged, even with a movie's extension.
    EXPECT_EQ(wide->GetImage()->GetTextureName(), "panorama.tarvomovie") << "a wide panel resolves no movie names";
    wide->SetHeight(50.0f);
    EXPECT_EQ(wide->GetImage()->GetHeight(), 50.0f);
    wide->SetTextureName("");
    EXPECT_EQ(wide->GetImage(), nullptr);
}
// A class derived from the wide panel, for its creation defaults.
class CWidePanelKindForPanelTest : public CWidePanel
{
    // The class adds no fields or behaviour. It exists so that an object can have a type other
    // than CWidePanel itself while still being one.
    TARVO_DECLARE_CLASS(CWidePanelKindForPanelTest, CWidePanel)
};
TARVO_IMPLEMENT_CLASS(CWidePanelKindForPanelTest, 0)
bool CWidePanelKindForPanelTest::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // There are no own fields to register, and true reports success.
    return true;
}

// The wide panel's one drawable takes the panel's blend mode, colour, size,
// picture and visibility when it is made (by a name set in code or loaded with
// the scene), follows width, height and blend mode while it lives, goes with
// an emptied name and comes back new with the next one; fitting takes the
// picture's size; only a plain "CWidePanel" turns its input off on creation.
TEST_F(PanelTest, AWidePanelKeepsOneConfiguredDrawableWhileItNamesAPicture)
{
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(TARVO_TEST_FIXTURES) / "gfx" / "arrow.png", m_dir.Path() / "Game" / "arrow.png");
    // The picture was copied in after the fixture had set up its file system, so the map has to be
    // refreshed before the name can be found.
    m_fileSystem->RefreshFileMap(nullptr);
    // A static local runs this once per process, even when the test is repeated. The type must be
    // registered before an object of the class can be made by its name further down.
    static const bool registered = []
    {
        CWidePanelKindForPanelTest::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);

    auto wide = Make<CWidePanel>("CWidePanel", "wide");
    ASSERT_NE(wide, nullptr);
    wide->SetWidth(30.0f);
    wide->SetHeight(20.0f);
    wide->SetAlphaBlendMode(2);
    wide->SetVisible(false);
    // Without a drawable there is no picture size to take, so the call must leave the width at 30
    // and not set it to zero.
    wide->FitSizeToTexture();
    EXPECT_EQ(wide->GetWidth(), 30.0f) << "nothing to fit without a drawable";
    EXPECT_EQ(wide->GetGfxCount(), 0u) << "no drawable without a picture";

    wide->SetTextureName("arrow.png");
    std::shared_ptr<IGfxWideImage2D> first = wide->GetImage();
    ASSERT_NE(first, nullptr);
    // Colour and visibility are compared with the panel's values at the time of the call, since
    // the panel is captured by reference; size and blend mode are passed in because they differ
    // between the two calls.
    const auto expectConfigured = [&](IGfxWideImage2D& image, float width, float height, int blend)
    {
        EXPECT_EQ(image.GetTextureName(), "arrow.png");
        EXPECT_EQ(image.GetWidth(), width);
        EXPECT_EQ(image.GetHeight(), height);
        EXPECT_EQ(int(image.GetBlendMode()), blend);
        EXPECT_EQ(image.GetColor(), wide->GetGlobalColor());
        EXPECT_EQ(image.IsVisible(), wide->IsVisible());
    };
    {
        // The checks sit in a shared lambda, so a failure would name the same line for both uses;
        // the trace tells which drawable was meant.
        SCOPED_TRACE("made by the name");
        expectConfigured(*first, 30.0f, 20.0f, 2);
        EXPECT_FALSE(first->IsVisible());
    }
    wide->SetVisible(true);
    ASSERT_TRUE(SetPropertyValue(*wide, "Width", 50.0f));
    EXPECT_EQ(first->GetWidth(), 50.0f);
    ASSERT_TRUE(SetPropertyValue(*wide, "Height", 10.0f));
    EXPECT_EQ(first->GetWidth(), 50.0f) << "a new height keeps the current width";
    EXPECT_EQ(first->GetHeight(), 10.0f);
    ASSERT_TRUE(SetPropertyValue(*wide, "Alpha Blend Mode", 1));
    EXPECT_EQ(int(first->GetBlendMode()), 1);
    EXPECT_EQ(wide->GetImage(), first) << "edits keep the one drawable";

    // The first drawable is still held by the test, so the one made next has a different address
    // and the comparison with it is meaningful.
    wide->SetTextureName("");
    EXPECT_EQ(wide->GetImage(), nullptr);
    EXPECT_EQ(wide->GetGfxCount(), 0u);
    wide->SetTextureName("arrow.png");
    ASSERT_NE(wide->GetImage(), nullptr);
    EXPECT_NE(wide->GetImage(), first) << "a name set again makes a new drawable";
    EXPECT_EQ(wide->GetGfxCount(), 1u);
    {
        SCOPED_TRACE("made again");
        // The values are the edited ones, 50 by 10 with mode 1, not the 30 by 20 with mode 2 the
        // first drawable started with.
        expectConfigured(*wide->GetImage(), 50.0f, 10.0f, 1);
    }

    // The picture's size is known once it is loaded, so loading comes before fitting. The picture
    // is 24 by 12, and fitting changes both the panel and its drawable.
    wide->LoadResources();
    ASSERT_EQ(wide->GetImage()->GetTextureWidth(), 24.0f);
    wide->FitSizeToTexture();
    EXPECT_EQ(wide->GetWidth(), 24.0f);
    EXPECT_EQ(wide->GetHeight(), 12.0f);
    EXPECT_EQ(wide->GetImage()->GetWidth(), 24.0f);
    EXPECT_EQ(wide->GetImage()->GetHeight(), 12.0f);

    // The scene's copy makes its drawable when it loads.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // The scene is saved after the fitting, so the copy must show 24 by 12 and mode 1. Nobody sets
    // a texture name on the copy: its drawable has to come from the load alone.
    ASSERT_TRUE(m_scene->SaveBinary(writer));
    std::vector<uint8_t> bytes = writer->GetBytes();
    std::shared_ptr<CHierarchy> copy = MakeHierarchy();
    ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));
    auto loaded = std::dynamic_pointer_cast<CWidePanel>(copy->FindObjectByPath("wide"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetImage(), nullptr);
    {
        SCOPED_TRACE("made by the load");
        EXPECT_EQ(loaded->GetImage()->GetTextureName(), "arrow.png");
        EXPECT_EQ(loaded->GetImage()->GetWidth(), 24.0f);
        EXPECT_EQ(loaded->GetImage()->GetHeight(), 12.0f);
        EXPECT_EQ(int(loaded->GetImage()->GetBlendMode()), 1);
        EXPECT_TRUE(loaded->GetImage()->IsVisible());
    }

    // Creating the panel does not turn its input off; that happens in the separate call. The
    // derived class declines the call, although it inherits everything from the wide panel.
    EXPECT_FALSE(wide->GetNoInput());
    EXPECT_TRUE(wide->ApplyCreationDefaults());
    EXPECT_TRUE(wide->GetNoInput());
    auto kind = Make<CWidePanel>("CWidePanelKindForPanelTest", "kind");
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->ApplyCreationDefaults());
    EXPECT_FALSE(kind->GetNoInput());
}
// The texture-coordinate panel's vocabulary: four coordinates in this order
// (left, top, right and bottom of a rectangle, the whole texture by default)
// and the tiling switch, with their descriptions and editor steps; with its
// defaults the panel's image is set up exactly as a plain panel's.
TEST_F(PanelTest, ATextureCoordinatePanelNamesItsFieldsAndStartsWithTheWholeTexture)
{
    const std::shared_ptr<CClassTypeInfo> type = CUVPanel::GetStaticTypeInfo();
    std::vector<std::string> names;
    // Only the class's own fields are listed, without the inherited ones, and their order is
    // checked as well as their names.
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        names.push_back(field->GetName());
    EXPECT_THAT(names, ElementsAre("Coords (Top)", "Coords (Bottom)", "Coords (Left)", "Coords (Right)",
                                   "No Texture Clamp"));
    const std::pair<const char*, const char*> sides[] = {
        {"Coords (Top)", "top"}, {"Coords (Bottom)", "bottom"}, {"Coords (Left)", "left"}, {"Coords (Right)", "right"}};
    for (const auto& [name, side] : sides)
    {
        SCOPED_TRACE(name);
        const std::shared_ptr<CClassField> field = type->FindField(name, "");
        ASSERT_NE(field, nullptr);
        // The four descriptions differ in a single word, so the expected text is put together from
        // the side's name.
        EXPECT_EQ(field->GetDescription(), std::string("The coordinates of the texture on the ") + side +
                                               " of the frame.");
        EXPECT_EQ(int(field->GetPrecision()), 4);
        EXPECT_EQ(field->GetStep(), 0.05f);
        EXPECT_EQ(field->GetGroup(), "");
    }
    const std::shared_ptr<CClassField> clamp = type->FindField("No Texture Clamp", "");
    ASSERT_NE(clamp, nullptr);
    EXPECT_EQ(clamp->GetDescription(), "When this flag is set, the texture will be tiled if the coordinates "
                                       "difference in a pair is greater than 1.");

    auto uv = Make<CUVPanel>("CUVPanel", "uv");
    auto plain = Make<CPanel>("CPanel", "plain");
    ASSERT_NE(uv, nullptr);
    ASSERT_NE(plain, nullptr);
    // The array runs left, top, right, bottom, which is not the order of the fields listed above.
    // The default 0, 0, 1, 1 covers the whole texture.
    EXPECT_EQ(uv->GetTextureCoords(), (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(uv->GetNoTextureClamp());
    // Both panels are set up through the base class in one loop, so a difference between their
    // images can only come from the classes.
    for (CPanel* panel : {static_cast<CPanel*>(uv.get()), static_cast<CPanel*>(plain.get())})
    {
        panel->SetWidth(40.0f);
        panel->SetHeight(20.0f);
        panel->SetTextureName("tile.png");
    }
    auto uvImage = std::dynamic_pointer_cast<CGfxImage2D>(uv->GetImage());
    auto plainImage = std::dynamic_pointer_cast<CGfxImage2D>(plain->GetImage());
    ASSERT_NE(uvImage, nullptr);
    ASSERT_NE(plainImage, nullptr);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(uvImage->GetTextureCoords()[corner], plainImage->GetTextureCoords()[corner]) << corner;
    EXPECT_EQ(uvImage->GetNoTextureClamp(), plainImage->GetNoTextureClamp());
    EXPECT_EQ(uvImage->GetWidth(), plainImage->GetWidth());
    EXPECT_EQ(uvImage->GetHeight(), plainImage->GetHeight());
}
// Each field the panel reacts to reaches its image when written by name,
// after moves (whose field the panel's reactions pass over) as before them;
// a move leaves the image as it was and takes the panel's matrix with it.
TEST_F(PanelTest, FieldsWrittenByNameReachTheImageAndAMoveLeavesItAlone)
{
    auto panel = Make<CPanel>("CPanel", "fields");
    ASSERT_NE(panel, nullptr);
    panel->SetTextureName("picture.png");
    ASSERT_NE(panel->GetImage(), nullptr);
    // Each case pairs a write by name with a check on the image. The check gets the image as an
    // argument because the drawable is looked up again after the write.
    struct SCase
    {
        const char* field;
        std::function<bool()> write;
        std::function<bool(IGfxImage2D&)> reached;
    };
    const std::vector<SCase> cases = {
        {"Width", [&] { return SetPropertyValue(*panel, "Width", 48.0f); },
         [](IGfxImage2D& image) { return image.GetWidth() == 48.0f; }},
        {"Height", [&] { return SetPropertyValue(*panel, "Height", 24.0f); },
         [](IGfxImage2D& image) { return image.GetHeight() == 24.0f; }},
        {"Texture Name", [&] { return SetPropertyValue(*panel, "Texture Name", std::string("other.png")); },
         [](IGfxImage2D& image) { return image.GetTextureName() == "other.png"; }},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.field);
        const std::shared_ptr<IGfxImage2D> image = panel->GetImage();
        ASSERT_NE(image, nullptr);
        const float width = image->GetWidth();
        const std::string texture = image->GetTextureName();
        // The place differs from pass to pass, (10, 5), (20, 5), (30, 5), so that the panel really
        // moves each time.
        const vec2 place(10.0f * float(i + 1), 5.0f);
        // The panel is moved twice, once by its setter and once through the property found by
        // name. The second move goes one unit further right, so the position checked below shows
        // that the property write arrived.
        panel->SetPosition(place);
        const std::shared_ptr<IProperty> position = panel->FindProperty("Position", "Transformation");
        ASSERT_NE(position, nullptr);
        ASSERT_TRUE(position->SetValue(place + vec2(1.0f, 0.0f)));
        EXPECT_EQ(panel->GetImage(), image) << "a move keeps the image";
        EXPECT_EQ(image->GetWidth(), width);
        EXPECT_EQ(image->GetTextureName(), texture);
        EXPECT_EQ(panel->GetGlobalPosition(), place + vec2(1.0f, 0.0f));
        // The translation in the matrix is the position less the pivot, so this fails if the field
        // changed but the matrix was not updated.
        EXPECT_EQ(panel->GetGlobalTransform().m[3][0], panel->GetGlobalPosition().x - panel->GetPivot().x);
        // The image must not hold the value yet; otherwise the check after the write would pass
        // even if nothing had been passed on.
        ASSERT_FALSE(c.reached(*image)) << "the case changes something";
        ASSERT_TRUE(c.write());
        ASSERT_NE(panel->GetImage(), nullptr);
        EXPECT_TRUE(c.reached(*panel->GetImage()));
    }
}

// A value written by name, of each kind a setter writes: it reaches the
// member and the panel's reaction; the value it already holds is taken
// without a change; a name the class lacks and a panel no one holds take
// nothing.
TEST_F(PanelTest, AValueWrittenByNameReachesTheMemberOfEachKind)
{
    auto panel = Make<CPanel>("CPanel", "kinds");
    ASSERT_NE(panel, nullptr);
    struct SCase
    {
        const char* field;
        std::function<bool(CPanel&)> write;
        std::function<bool(const CPanel&)> reached;
    };
    // The order matters: the texture name comes first because the width case looks at the image as
    // well, and without a picture there is none.
    const std::vector<SCase> cases = {
        {"Texture Name", [](CPanel& p) { return SetPropertyValue(p, "Texture Name", std::string("picture.png")); },
         [](const CPanel& p) { return p.GetTextureName() == "picture.png" && p.GetImage() != nullptr; }},
        {"Alpha Blend Mode", [](CPanel& p) { return SetPropertyValue(p, "Alpha Blend Mode", 2); },
         [](const CPanel& p) { return p.GetAlphaBlendMode() == 2; }},
        {"Looped", [](CPanel& p) { return SetPropertyValue(p, "Looped", true); },
         [](const CPanel& p) { return p.IsLooped(); }},
        {"Width", [](CPanel& p) { return SetPropertyValue(p, "Width", 48.0f); },
         [](const CPanel& p) { return p.GetWidth() == 48.0f && p.GetImage() && p.GetImage()->GetWidth() == 48.0f; }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.field);
        ASSERT_FALSE(c.reached(*panel)) << "the case changes something";
        EXPECT_TRUE(c.write(*panel));
        EXPECT_TRUE(c.reached(*panel));
        const std::shared_ptr<IGfxImage2D> image = panel->GetImage();
        // Writing the same value again still counts as success, but it must not rebuild the image,
        // which is why the pointer is compared and not just the values.
        EXPECT_TRUE(c.write(*panel)) << "the value it holds";
        EXPECT_EQ(panel->GetImage(), image);
        EXPECT_TRUE(c.reached(*panel));
    }
    EXPECT_FALSE(SetPropertyValue(*panel, "No Such Field", 1));

    // This panel lives on the stack and no shared pointer owns it. A write by name returns false
    // for it and leaves the member as it was, so such writes need an object held by a shared
    // pointer.
    CPanel unheld;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string("unheld ") + c.field);
        EXPECT_FALSE(c.write(unheld));
        EXPECT_FALSE(c.reached(unheld));
    }
}

// A panel drawn without alpha blending blends as Transparent while it fades,
// so that its alpha shows, and is back to None when the end event fires;
// a panel with another mode keeps it throughout. Frames of 1/64 s.
TEST_F(PanelTest, APanelWithoutBlendingBlendsWhileItFadesAndGetsItsModeBackAtTheEnd)
{
    // The mode during the fade differs from the panel's own only for None; Additive already shows
    // the alpha and stays.
    const struct
    {
        int mode;
        bool fadeIn;
        int during;
    } cases[] = {
        {AlphaBlend::None, true, AlphaBlend::Transparent},
        {AlphaBlend::None, false, AlphaBlend::Transparent},
        {AlphaBlend::Additive, true, AlphaBlend::Additive},
        {AlphaBlend::Additive, false, AlphaBlend::Additive},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string name = "p" + std::to_string(index++);
        SCOPED_TRACE(name);
        auto panel = MakePanel(name);
        panel->SetAlphaBlendMode(c.mode);
        color colour = panel->GetColor();
        // The fade starts from the opposite end, alpha 0 for fading in and 1 for fading out, so it
        // has the full way to go.
        colour.a = c.fadeIn ? 0.0f : 1.0f;
        panel->SetColor(colour);
        const char* endEvent = c.fadeIn ? "OnFadeInFinished" : "OnFadeOutFinished";
        // The recorder notes the panel's blend mode at the moment the end event fires. Checking
        // after the loop alone could not tell whether the mode came back before or after the
        // event.
        ASSERT_TRUE(panel->ConnectTriggerToSilent(endEvent, m_recorder, "NoteBlend"));
        TakeLog();

        if (c.fadeIn)
            panel->FadeIn(0.5f);
        else
            panel->FadeOut(0.5f);
        int frames = 0;
        // The limit of 100 frames ends the loop if the fade never finishes; the exact count is
        // then checked below.
        while (panel->IsFading() && frames < 100)
        {
            EXPECT_EQ(panel->GetAlphaBlendMode(), c.during);
            EXPECT_EQ(panel->GetImage()->GetBlendMode(), c.during) << "the image draws with the fading mode";
            panel->Update(1.0f / 64.0f);
            ++frames;
        }
        // 0.5 s in steps of 1/64 s makes 32 frames. A step of 1/64 is exact in binary floating
        // point, so no rounding can add or remove a frame.
        EXPECT_EQ(frames, 32) << "half a second of frames";
        EXPECT_EQ(panel->GetColor().a, c.fadeIn ? 1.0f : 0.0f);
        // The log may hold other lines of the fade, so the test asks for this one among them, made
        // of the panel's name and its own mode.
        EXPECT_THAT(TakeLog(), testing::Contains(name + " blend " + std::to_string(c.mode)))
            << "the own mode is back when the end event fires";
        EXPECT_EQ(panel->GetAlphaBlendMode(), c.mode);
        EXPECT_EQ(panel->GetImage()->GetBlendMode(), c.mode);
    }
}
} // namespace
