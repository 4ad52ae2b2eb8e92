// The resource services that start-up creates: the texture information
// manager's life and progress reporting, the resource states, image
// descriptors, the atlas index and the build system.
#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/XmlNode.h"
#include "resources/KelmAtlasManager.h"
#include "resources/KelmImageParser.h"
#include "resources/ResourceInformationManager.h"
#include "resources/ResourceProgress.h"
#include "resources/TextureInformationManager.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Records every call as text ("start", "finish", "message <text>") and the
// progress values separately, also in the event list as "progress".
class RecordingProgress : public IResourceProgressListener
{
public:
    void OnProgress(float percent) override
    {
        events.push_back("progress");
        values.push_back(percent);
    }
    void OnFinish() override { events.push_back("finish"); }
    void OnStart() override { events.push_back("start"); }
    void OnMessage(const std::string& text) override { events.push_back("message " + text); }

    std::vector<std::string> events;
    // The n-th value belongs to the n-th "progress" event as long as neither list is cleared on
    // its own. A test that clears one of them must not match the two up afterwards.
    std::vector<float> values;
};

// A core with an empty settings store; the file system when a test asks for one.
class CoreTest : public testing::Test
{
protected:
    // A fatal assertion in here makes gtest skip the test body, but TearDown still runs. The
    // fixture keeps its own pointer to the config, so settings can still be added after the slot
    // has been filled.
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        CKelm::GetServiceSlots().config = m_config;
    }
    // The order mirrors SetUp: the slots are emptied while the core still exists, then the core
    // goes. Both steps are needed so that the next test's CreateCore does not meet services left
    // by this one. The config itself lives on in m_config until the fixture object is destroyed.
    void TearDown() override
    {
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
    // Expects SetUp to have run, because it writes into m_config. The root path and the language
    // are stored before the file system is created, so they are in place when Initialize runs; for
    // the folder "kelmimage" the root is the fixture directory followed by /kelmimage/Game.
    void MountFixtures(const std::string& folder)
    {
        m_config->SetString("FileSystem.RootPaths",
                            std::string(TARVO_TEST_FIXTURES) + "/" + folder + "/Game");
        m_config->SetString("CURRENT_LANGUAGE", "en");
        auto fileSystem = std::make_shared<CFileSystem>();
        fileSystem->SetServices({m_config, nullptr, nullptr});
        // The file system is published in the slot after it has initialized. If this assertion
        // fails it leaves just this helper, with the slot still unfilled; the recorded fatal
        // failure then keeps gtest from running the body when the call came from SetUp.
        ASSERT_TRUE(fileSystem->Initialize(false, false));
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }

    std::shared_ptr<CConfig> m_config;
};
} // namespace

// ---- Texture information manager

TEST(TextureInformationManager, OneManagerWhileHeldAndANewOneAfterwards)
{
    // The pointer held here is what makes the second GetInstance return the same object. A caller
    // that drops its pointer between two calls may get a different manager, without the listeners
    // it registered.
    std::shared_ptr<ITextureInformationManager> first = CTextureInformationManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CTextureInformationManager::GetInstance(), first);

    // The class itself does not keep the manager alive.
    auto listener = std::make_shared<RecordingProgress>();
    first->AddListener(listener);
    // A weak pointer watches the manager without prolonging its life, so it expires as soon as the
    // one strong pointer in this test is reset.
    std::weak_ptr<ITextureInformationManager> gone = first;
    first.reset();
    EXPECT_TRUE(gone.expired());

    // The next request makes a new manager: it knows nothing of the old listener.
    std::shared_ptr<ITextureInformationManager> second = CTextureInformationManager::GetInstance();
    ASSERT_NE(second, nullptr);
    // GetInstance hands out the interface type, so the pointer is cast back to the class to start
    // a run. The listener object is still alive at this point: an empty event list therefore means
    // it is not registered, not that it was skipped as gone.
    std::static_pointer_cast<CTextureInformationManager>(second)->BeginProgress();
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(CTextureInformationManager::GetInstance(), second);
}

// Feeds one reporter a fixed sequence, so each expected result depends on the steps before it. The
// order of the table must be kept when rows are added.
TEST(TextureInformationManager, PassOnRule)
{
    struct Step
    {
        float percent;
        bool passed;
    };
    // Values at or below 1 and at or above 99 always go through; in between
    // only a rise of at least 1 over the last value passed on.
    const Step steps[] = {
        {0.0f, true},   {0.5f, true},    {1.0f, true},   {1.5f, false},  {2.0f, true}, {40.0f, true},
        {40.5f, false}, {40.99f, false}, {41.0f, true},  {30.0f, false}, {0.2f, true}, {99.2f, true},
        {99.7f, true},  {98.8f, false},  {105.0f, true}, {105.0f, true},
    };
    CResourceProgressReporter reporter;
    auto listener = std::make_shared<RecordingProgress>();
    reporter.AddListener(listener);
    std::vector<float> expected;
    for (const Step& step : steps)
    {
        EXPECT_EQ(reporter.Report(step.percent), step.passed) << step.percent;
        if (step.passed)
            expected.push_back(step.percent);
    }
    // The exact comparison also shows that a refused value never reached the listener and that
    // both reports of 105 did.
    EXPECT_EQ(listener->values, expected);
    EXPECT_EQ(reporter.GetLastReported(), 105.0f);
}

// Drives the stages in their working order on a manager of its own, not the shared one from
// GetInstance, so no other test's listeners or progress can mix in.
TEST(TextureInformationManager, FullRunReportsWholePercentStepsAndEndsAt105)
{
    CTextureInformationManager manager;
    auto listener = std::make_shared<RecordingProgress>();
    manager.AddListener(listener);

    manager.BeginProgress();
    manager.BeginStage(ETextureRunStage::FileSystem,
                       CTextureInformationManager::GetStageStatusText(ETextureRunStage::FileSystem));
    // This stage is worth 10 percent in all, so the fractions give 3, 5, 8 and 10. Each rises by
    // at least 1 over the one before and is passed on.
    for (float fraction : {0.3f, 0.5f, 0.8f, 1.0f})
        manager.AdvanceStage(ETextureRunStage::FileSystem, fraction);
    manager.BeginStage(ETextureRunStage::Hierarchy, "Gathering data from hierarchies...");
    // A full stage is worth 80 percent, so one node adds 0.8. Starting from 10, the value 10.8 is
    // held back and 11.6 goes out, then 12.4 is held back and 13.2 goes out: about every second
    // step is heard.
    for (int node = 1; node <= 100; ++node)
        manager.AdvanceStage(ETextureRunStage::Hierarchy, float(node) / 100.0f);
    manager.BeginStage(ETextureRunStage::Finalize, "Finalizing texture informations...");
    for (int entry = 1; entry <= 10; ++entry)
        manager.AdvanceStage(ETextureRunStage::Finalize, float(entry) / 10.0f);
    manager.BeginStage(ETextureRunStage::Synchronize, "Synchronizing texture resource hierarchies...");
    manager.AdvanceStage(ETextureRunStage::Synchronize, 1.0f);
    manager.EndProgress();

    const std::vector<std::string>& events = listener->events;
    // The size is checked first with a fatal assertion, because front() and the index size() - 2
    // below need enough entries; on an empty list the subtraction would wrap around.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "start");
    EXPECT_EQ(events[events.size() - 2], "finish");
    EXPECT_EQ(events.back(), "progress"); // the end value once more after "finish"
    std::vector<std::string> messages;
    // rfind with start position 0 can match at the very beginning and nowhere else, so it works as
    // a prefix test.
    for (const std::string& event : events)
        if (event.rfind("message ", 0) == 0)
            messages.push_back(event);
    EXPECT_EQ(messages, (std::vector<std::string>{"message Gathering data from filesystem...",
                                                  "message Gathering data from hierarchies...",
                                                  "message Finalizing texture informations...",
                                                  "message Synchronizing texture resource hierarchies..."}));

    const std::vector<float>& values = listener->values;
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 0.0f);
    for (size_t i = 1; i < values.size(); ++i)
    {
        // Values at the two ends are left out, since they pass on whatever the distance to the
        // last one; the closing 105 even comes twice.
        if (values[i] > 1.0f && values[i] < 99.0f)
        {
            EXPECT_GE(values[i] - values[i - 1], 1.0f) << "value " << i << ": " << values[i];
        }
    }
    // The spare stage is never advanced: a finished run reports 105.
    EXPECT_FLOAT_EQ(values.back(), 105.0f);
    EXPECT_FLOAT_EQ(values[values.size() - 2], 105.0f);
    EXPECT_FLOAT_EQ(manager.GetLastReportedPercent(), 105.0f);
    EXPECT_EQ(manager.GetProgress().spareStage, 0.0f);
    // 100 hierarchy steps of 0.8 % each reach the listeners in whole-percent
    // steps: far fewer than 100 values in all.
    EXPECT_LT(values.size(), 100u);
    // The lower bound follows from the hierarchy stage alone: it sends roughly 50 values, and the
    // start value, the file system steps and the end values come on top. A change of the stage
    // shares or of the pass-on distance moves this count.
    EXPECT_GT(values.size(), 50u);
}

// Half of the hierarchy stage is 40 percent, and ending the run there repeats 40 instead of
// jumping to a full value. The second run on the same manager must forget that share.
TEST(TextureInformationManager, ANewRunStartsFromZero)
{
    CTextureInformationManager manager;
    auto listener = std::make_shared<RecordingProgress>();
    manager.AddListener(listener);
    manager.BeginProgress();
    manager.AdvanceStage(ETextureRunStage::Hierarchy, 0.5f);
    manager.EndProgress();
    ASSERT_EQ(listener->values.back(), 40.0f);

    // After a run that ended at 40, the new run's small values pass on again.
    listener->values.clear();
    manager.BeginProgress();
    EXPECT_EQ(manager.GetProgress().hierarchyStage, 0.0f);
    manager.AdvanceStage(ETextureRunStage::FileSystem, 0.2f);
    // One value comes from BeginProgress and one from the advance, where 0.2 of the 10 percent
    // file system stage gives 2. Had the old 40 percent stayed in the sum, the second value would
    // be 42.
    ASSERT_EQ(listener->values.size(), 2u);
    EXPECT_EQ(listener->values[0], 0.0f);
    EXPECT_FLOAT_EQ(listener->values[1], 2.0f);
}

TEST(TextureInformationManager, StageFractionsAreKeptBetweenZeroAndOne)
{
    CTextureInformationManager manager;
    manager.BeginProgress();
    manager.AdvanceStage(ETextureRunStage::Hierarchy, 7.0f);
    EXPECT_EQ(manager.GetProgress().hierarchyStage, 1.0f);
    manager.AdvanceStage(ETextureRunStage::Finalize, -3.0f);
    EXPECT_EQ(manager.GetProgress().finalizeStage, 0.0f);
    // NaN fails every ordered comparison, so a plain check against 0 and 1 would let it through.
    // Stored in one stage it would turn the whole sum into NaN, which is why the reported
    // percentage is checked as well.
    manager.AdvanceStage(ETextureRunStage::Synchronize, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(manager.GetProgress().synchronizeStage, 0.0f);
    EXPECT_FALSE(std::isnan(manager.GetLastReportedPercent()));
}

// One listener for each case: registered twice, removed, destroyed, null, and never registered.
// Just the first may hear the run.
TEST(TextureInformationManager, ListenersOnceEachRemovedAndGoneOnesSkipped)
{
    CTextureInformationManager manager;
    auto kept = std::make_shared<RecordingProgress>();
    auto removed = std::make_shared<RecordingProgress>();
    auto dropped = std::make_shared<RecordingProgress>();
    manager.AddListener(kept);
    manager.AddListener(kept);
    manager.AddListener(removed);
    manager.AddListener(dropped);
    manager.AddListener(nullptr);
    manager.RemoveListener(removed);
    manager.RemoveListener(std::make_shared<RecordingProgress>()); // not registered: no change
    std::weak_ptr<RecordingProgress> droppedWatch = dropped;
    dropped.reset(); // the manager does not keep it alive
    EXPECT_TRUE(droppedWatch.expired());

    manager.BeginProgress();
    // One "start" and one "progress" although the listener was added twice. Notifying the others
    // must also get past the entry whose object is gone.
    EXPECT_EQ(kept->events, (std::vector<std::string>{"start", "progress"}));
    EXPECT_TRUE(removed->events.empty());

    manager.ClearListeners();
    manager.EndProgress();
    // The count stays at the two events of BeginProgress, so EndProgress found nobody to tell.
    EXPECT_EQ(kept->events.size(), 2u);
}

// ---- Resource information managers

TEST(ResourceInformationManager, StatesOfListedAndUnlistedNames)
{
    std::shared_ptr<IResourceInformationManager> manager = CResourceInformationManager::Create();
    ASSERT_NE(manager, nullptr);
    // The plain number pins the value an unlisted name gives; the checks below use the constant
    // for the same answer.
    EXPECT_EQ(manager->GetResourceState("theme.ogg"), 2);

    EXPECT_TRUE(manager->AddResource("Music/Theme.ogg"));
    // A name already listed and an empty name are both refused with false, and the refusal leaves
    // the first entry as it was.
    EXPECT_FALSE(manager->AddResource("Music/Theme.ogg"));
    EXPECT_FALSE(manager->AddResource(""));
    EXPECT_EQ(manager->GetResourceState("Music/Theme.ogg"), kResourceUsed);
    // Names are compared exactly: another spelling is not listed.
    EXPECT_EQ(manager->GetResourceState("MUSIC/THEME.OGG"), kResourceMissing);
    EXPECT_EQ(manager->GetResourceState("Music/Theme.ogv"), kResourceMissing);
    EXPECT_EQ(manager->GetResourceState(""), kResourceMissing);

    // Every Create makes a manager of its own.
    EXPECT_EQ(CResourceInformationManager::Create()->GetResourceState("Music/Theme.ogg"), kResourceMissing);
}

TEST(ResourceInformationManager, NewManagerKeepsItsListenersWeakly)
{
    CNewResourceInformationManager manager;
    auto listener = std::make_shared<RecordingProgress>();
    manager.AddProgressListener(listener);
    manager.AddProgressListener(listener);
    std::weak_ptr<RecordingProgress> watch = listener;
    listener.reset();
    // The manager is still in scope here, so the expiry proves that neither of the two
    // AddProgressListener calls kept a strong pointer.
    EXPECT_TRUE(watch.expired());
}

// ---- Image descriptors

class KelmImageParserTest : public CoreTest
{
protected:
    void SetUp() override
    {
        // The base class has to go first: it creates the core and m_config, which MountFixtures
        // then uses.
        CoreTest::SetUp();
        MountFixtures("kelmimage");
    }
};

TEST_F(KelmImageParserTest, FramesSourcesAndPlacement)
{
    CKelmImageParser parser;
    ASSERT_TRUE(parser.Parse("walk.kelmimage")); // root written "AnimatedImage"

    EXPECT_EQ(parser.GetSources(), (std::vector<std::string>{"walk_a.png", "walk_b.png"}));
    EXPECT_TRUE(parser.IsBlendFrames());
    EXPECT_FALSE(parser.IsRandomStart()); // "true" is not a flag: 0 or 1 only
    EXPECT_EQ(parser.GetWidth(), 200);
    EXPECT_EQ(parser.GetHeight(), 100);
    EXPECT_EQ(parser.GetFps(), 25.0f);

    const std::vector<SImageFrame>& frames = parser.GetFrames();
    // Fatal, because the loop below indexes three frames. Three frames but two sources: the first
    // and the third share index 0, so a repeated source is listed once.
    ASSERT_EQ(frames.size(), 3u);
    struct Expected
    {
        int source;
        float left, top, right, bottom, width, height, dx, dy;
    };
    // Placement is stored as a fraction of the animation's size: 50 of 200 and 25 of 100 both give
    // 0.25, and 20 of 200 gives 0.1.
    const Expected expected[] = {
        // dx 50 and dy 25 of a 200 x 100 animation; size defaults to the animation's.
        {0, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.25f, 0.25f},
        {1, 0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.5f, 0.0f, 0.0f},
        // "+20px" reads 20; an unreadable width takes the animation's.
        {0, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.1f, 0.0f},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const SImageFrame& f = frames[i];
        const Expected& e = expected[i];
        EXPECT_EQ(f.source, e.source) << i;
        // 25 frames per second give 1 / 25 = 0.04 seconds for each frame.
        EXPECT_FLOAT_EQ(f.duration, 0.04f) << i;
        EXPECT_FLOAT_EQ(f.left, e.left) << i;
        EXPECT_FLOAT_EQ(f.top, e.top) << i;
        EXPECT_FLOAT_EQ(f.right, e.right) << i;
        EXPECT_FLOAT_EQ(f.bottom, e.bottom) << i;
        EXPECT_FLOAT_EQ(f.width, e.width) << i;
        EXPECT_FLOAT_EQ(f.height, e.height) << i;
        EXPECT_FLOAT_EQ(f.dx, e.dx) << i;
        EXPECT_FLOAT_EQ(f.dy, e.dy) << i;
    }
}

// Without a size there is nothing to divide by, so the frame falls back to full size and no
// offset.
TEST_F(KelmImageParserTest, AnimationWithoutSizeOrFps)
{
    CKelmImageParser parser;
    ASSERT_TRUE(parser.Parse("nosize.kelmimage"));
    ASSERT_EQ(parser.GetFrames().size(), 1u);
    const SImageFrame& frame = parser.GetFrames()[0];
    EXPECT_EQ(frame.width, 1.0f);
    EXPECT_EQ(frame.height, 1.0f);
    EXPECT_EQ(frame.dx, 0.0f);
    EXPECT_EQ(frame.dy, 0.0f);
    EXPECT_EQ(frame.duration, 1.0f); // no fps: 1 frame per second
}

TEST_F(KelmImageParserTest, FpsOfZeroIsReadAsOne)
{
    // The capture must exist before Parse runs, or the warning about the fps would be missed.
    Tarvo::Test::LogCapture log;
    CKelmImageParser parser;
    ASSERT_TRUE(parser.Parse("zerofps.kelmimage"));
    EXPECT_EQ(parser.GetFps(), 1.0f);
    ASSERT_EQ(parser.GetFrames().size(), 1u);
    // The duration is 1 divided by the fps; reading 0 as 1 avoids a division by zero and gives one
    // second.
    EXPECT_EQ(parser.GetFrames()[0].duration, 1.0f);
    EXPECT_TRUE(log.Contains("fps 0 gives no frame duration"));
}

TEST_F(KelmImageParserTest, MalformedDescriptorsAreRefusedAndLeaveTheParserEmpty)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"noframes.kelmimage", "it has no frame"},
        {"wrongroot.kelmimage", "the root element is not"},
        {"truncated.kelmimage", "it is not an XML document"},
        {"missing.kelmimage", "the file can't be opened"},
    };
    for (const Case& c : cases)
    {
        CKelmImageParser parser;
        // The good descriptor is parsed first so that the parser has something to lose; on a fresh
        // parser the emptiness checks below would prove nothing.
        ASSERT_TRUE(parser.Parse("walk.kelmimage"));
        // Created after the good parse, so what it holds comes from the refused file.
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(parser.Parse(c.file)) << c.file;
        EXPECT_TRUE(log.Contains(std::string("Image descriptor '") + c.file + "' refused: " + c.reason))
            << c.file;
        EXPECT_TRUE(parser.GetSources().empty()) << c.file;
        EXPECT_TRUE(parser.GetFrames().empty()) << c.file;
        EXPECT_FALSE(parser.IsBlendFrames()) << c.file;
        EXPECT_EQ(parser.GetWidth(), 0) << c.file;
    }
}

TEST_F(KelmImageParserTest, AFrameWithoutSourceIsRefusedAndKeepsWhatWasReadBeforeIt)
{
    CKelmImageParser parser;
    ASSERT_TRUE(parser.Parse("walk.kelmimage"));
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(parser.Parse("nosource.kelmimage"));
    EXPECT_TRUE(log.Contains("Image descriptor 'nosource.kelmimage' refused: frame 3 has no \"source\""));
    // The first two frames and their sources, nothing of the earlier
    // descriptor and nothing after the frame without a source.
    EXPECT_EQ(parser.GetSources(), (std::vector<std::string>{"one.png", "two.png"}));
    const std::vector<SImageFrame>& frames = parser.GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].source, 0);
    EXPECT_FLOAT_EQ(frames[0].dx, 0.25f);
    EXPECT_EQ(frames[1].source, 1);
    // At 10 fps a complete read would have set 0.1 here. The durations still being 0 is how a
    // caller could tell a half-read descriptor apart.
    for (const SImageFrame& frame : frames)
        EXPECT_EQ(frame.duration, 0.0f) << "the durations are set only when every frame was read";
    EXPECT_TRUE(parser.IsBlendFrames());
    EXPECT_FALSE(parser.IsRandomStart());
    EXPECT_EQ(parser.GetWidth(), 200);
    // The earlier descriptor had a height of 100, so 0 shows that the old values were cleared
    // before this file was read.
    EXPECT_EQ(parser.GetHeight(), 0);
    EXPECT_EQ(parser.GetFps(), 10.0f);
}

// Uses no fixture, so the core comes up with unfilled service slots and the test has to clean up
// by hand. The checks after CreateCore are non-fatal so that the two closing calls are reached
// even when one fails.
TEST(KelmImageParser, WithoutFileSystemNothingIsRead)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    Tarvo::Test::LogCapture log;
    CKelmImageParser parser;
    EXPECT_FALSE(parser.Parse("walk.kelmimage"));
    EXPECT_TRUE(log.Contains("there is no file system"));
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}

