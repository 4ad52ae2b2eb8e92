// The effect, animation, scenario, waver and fader actions on real targets,
// stepped in frames of 1/64 s: a scenario turned, stretched and played, ended
// by a jump, moved in time; a panel's animation jumped to its end; a particle
// effect whose emitters stop and start again; faders set.
#include "ActionTestSupport.h"

#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Fader.h"
#include "widgets/WidgetSupport.h"

#include "support/EffectBytes.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A power of two, so the frame time is exact in binary floating point and 64 steps add up to one
// second without drift; the waits below are worked out from it, 32 frames being half a second.
constexpr float kFrame = 1.0f / 64.0f;

// Adds to the base scene what scenarios and effects need: a file system over a temporary
// directory, a curve manager and the effect manager. The tests build their targets with MakeMove
// or Make, fire an action from Action, and move time on only through Step.
class AnimationActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The directory has to exist before a file system is built over it.
        std::filesystem::create_directories(m_dir.Path() / "Game");
        m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
        CEffectManager::CreateInstance();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture tears down while the effect manager instance
        // still exists, and only then is that released.
        ActionFixture::TearDown();
        CEffectManager::ReleaseInstance();
    }

    // Runs whole frames one after another instead of a single long update, so anything that
    // happens per frame gets its turn. Nothing else here moves time, so without a Step a check
    // sees what the firing itself did.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kFrame);
    }
    // The sprite and its scenario "Move": one second, "Position" x 0 -> 100.
    std::shared_ptr<CScenario> MakeMove()
    {
        // Kept in the fixture because the tests read the position from it. A null result from
        // MakeMove means some object could not be made, so callers assert on it before using the
        // sprite.
        m_sprite = Make<CHierarchyObject2D>("Sprite", "CHierarchyObject2D");
        auto scenario = Make<CScenario>("Move", "CScenario");
        auto track = Make<CTrack>("Track", "CTrack", scenario);
        if (!m_sprite || !scenario || !track)
            return nullptr;
        track->SetTargetObject(m_sprite);
        track->SetPropertyName("Transformation.Position");
        // Gives the keys "K0" at x 0 and "K1" at x 100. With linear blending x is 100 times the
        // elapsed share of the run, so a position reads directly as progress: a quarter of the way
        // is x 25. The later key also sets the length of one second.
        for (const auto& [time, x] : {std::pair{0.0f, 0.0f}, {1.0f, 100.0f}})
        {
            auto key = Make<CKeyVec2>("K" + std::to_string(int(time)), "CKeyVec2", track);
            if (!key)
                return nullptr;
            key->SetTimeOffset(time);
            key->SetBlendMode(kBlendLinear);
            key->SetPosition(vec2(x, 0.0f));
        }
        return scenario;
    }
    std::shared_ptr<CActionLogic> Action(const std::string& className)
    {
        // The counter goes up before it is used, giving "Action1", "Action2" and so on, so several
        // actions can share the scene's root without their names clashing.
        return Make<CActionLogic>("Action" + std::to_string(++m_count), className);
    }
    void WriteFile(const std::string& name, const Bytes& bytes)
    {
        // Binary mode keeps the bytes as given on platforms that translate line ends in text
        // files.
        std::ofstream file(m_dir.Path() / "Game" / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the refresh, so that the buffered bytes have been written out when the
        // file map is rebuilt. Call WriteFile before handing the name to an object that loads it.
        file.close();
        m_fileSystem->RefreshFileMap(nullptr);
    }

    // Declared before m_fileSystem and so destroyed after this fixture's pointer to it.
    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CHierarchyObject2D> m_sprite;
    int m_count = 0;
};

// Picking the scenario fills "Time" with its length; turned backward and
// stretched to 2 s it shows x 75 after half a second.
TEST_F(AnimationActionsTest, PlayAnimationTurnsAndStretchesTheScenarioFirst)
{
    const auto scenario = MakeMove();
    const auto play = Action("CPlayAnimationAction");
    ASSERT_TRUE(scenario && play);
    Refer(*play, "Target", scenario);
    EXPECT_EQ(Text(*play, "Time"), "1") << "the scenario's length";
    SetText(*play, "Set direction", "1");
    SetText(*play, "Backward", "1");
    // This value is lost on the next line, since switching "Set time" on puts the length back.
    // That is why "Time" is set again below; the order is switch first, value second.
    SetText(*play, "Time", "2");
    SetText(*play, "Set time", "1");
    EXPECT_EQ(Text(*play, "Time"), "1") << "switching \"Set time\" refills it";
    SetText(*play, "Time", "2");

    EXPECT_TRUE(play->FireAction());
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(scenario->IsForwardDirection());
    EXPECT_FLOAT_EQ(scenario->CalculateDuration(), 2.0f);
    Step(32);
    // Half a second of a backward run lasting 2 s leaves 1.5 s, three quarters of the way, hence x
    // 75.
    EXPECT_NEAR(m_sprite->GetPosition().x, 75.0f, 1e-3f);

    // "Backward" alone changes nothing; a panel ignores the switches; other
    // objects fail.
    SetText(*play, "Set direction", "0");
    SetText(*play, "Backward", "0");
    // Stopped first, so the next firing starts a fresh run. The scenario is still turned backward
    // from the first firing, and with "Set direction" off the new "Backward" value of 0 must not
    // turn it forward.
    scenario->Stop();
    EXPECT_TRUE(play->FireAction());
    EXPECT_FALSE(scenario->IsForwardDirection());
    const auto panel = Make<CFlowTestPanel>("Bell", "CFlowTestPanel");
    SetText(*panel, "Texture Name", "bell.kelmimage");
    Refer(*play, "Target", panel);
    EXPECT_EQ(Text(*play, "Time"), "2") << "a panel leaves it";
    EXPECT_TRUE(play->FireAction());
    EXPECT_TRUE(panel->IsPlaying());
    Refer(*play, "Target", Make("Plain", "CHierarchyObject"));
    EXPECT_FALSE(play->FireAction());
}

// Fired at a scenario that already plays: the scenario warns and plays on,
// but the direction and the length are still set, since they come first.
TEST_F(AnimationActionsTest, PlayAnimationOnAPlayingScenarioStillTurnsAndStretchesIt)
{
    const auto scenario = MakeMove();
    const auto play = Action("CPlayAnimationAction");
    ASSERT_TRUE(scenario && play);
    Refer(*play, "Target", scenario);
    scenario->Play();
    // A quarter of a second in, so the scenario is well inside its run when the action fires.
    Step(16);
    ASSERT_TRUE(scenario->IsPlaying());
    ASSERT_TRUE(scenario->IsForwardDirection());
    SetText(*play, "Set direction", "1");
    SetText(*play, "Backward", "1");
    // Switched on before "Time" is given, because the switch refills that field with the
    // scenario's length of 1.
    SetText(*play, "Set time", "1");
    SetText(*play, "Time", "2");

    // Starts capturing just before the firing, so the one warning counted below comes from it.
    LogCapture log;
    EXPECT_TRUE(play->FireAction());
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(scenario->IsForwardDirection());
    EXPECT_FLOAT_EQ(scenario->CalculateDuration(), 2.0f);
    EXPECT_EQ(log.Count("Scenario is already playing"), 1u);
}

// "Jump To End" on a playing looping scenario: the end values, "OnEnd" once,
// no "OnLoop", "Auto loop" kept. On one that does not play: only a stop.
TEST_F(AnimationActionsTest, StopAnimJumpsALoopingScenarioToItsEnd)
{
    const auto scenario = MakeMove();
    ASSERT_NE(scenario, nullptr);
    Recorder("OnEnd_1", scenario);
    // There to show that the jump is not taken for the end of a loop: if it were, this recorder
    // would add its own line to the journal.
    Recorder("OnLoop_1", scenario);
    scenario->SetAutoLoop(true);
    scenario->Play();
    // An eighth of a second in, at about x 12.5, so x 100 below can only come from the jump.
    Step(8);
    const auto stop = Action("CStopAnimAction");
    ASSERT_NE(stop, nullptr);
    Refer(*stop, "Scenario", scenario);
    SetText(*stop, "Jump To End", "1");
    TakeFlowJournal();

    EXPECT_TRUE(stop->FireAction());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_TRUE(scenario->IsAutoLoop());
    EXPECT_FLOAT_EQ(m_sprite->GetPosition().x, 100.0f);
    // 80 frames are 1.25 s, longer than the whole run. Had the scenario gone on looping, it would
    // have passed its end again and left more lines in the journal.
    Step(80);
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fire OnEnd_1"));

    // A position the scenario would overwrite if the end values were applied again. It stays at
    // 30, and no event is noted, because the scenario is no longer playing.
    m_sprite->SetPosition(vec2(30.0f, 0.0f));
    EXPECT_TRUE(stop->FireAction());
    EXPECT_FLOAT_EQ(m_sprite->GetPosition().x, 30.0f);
    EXPECT_TRUE(TakeFlowJournal().empty());
}

// Setting a playing scenario's time: within the run it shows that time;
// past the end it finishes with "OnEnd".
TEST_F(AnimationActionsTest, SetScenarioTimeSeeksAndPastTheEndFinishes)
{
    const auto scenario = MakeMove();
    const auto seek = Action("CSetScenarioTimeAction");
    ASSERT_TRUE(scenario && seek);
    Recorder("OnEnd_1", scenario);
    Refer(*seek, "Target", scenario);
    scenario->Play();
    Step(2);
    SetText(*seek, "Time", "0.5");
    EXPECT_TRUE(seek->FireAction());
    EXPECT_FLOAT_EQ(scenario->GetTime(), 0.5f);
    Step(1);
    // One frame past 0.5 s is 50 + 100/64, about 51.56. Without the seek, the third frame would be
    // at about 4.7.
    EXPECT_NEAR(m_sprite->GetPosition().x, 50.0f + 100.0f / 64.0f, 1e-3f) << "on from the new time";
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_TRUE(TakeFlowJournal().empty());

    // Past the length of 1 s. No Step follows, so the end position and "OnEnd" have to come from
    // the firing itself.
    SetText(*seek, "Time", "5");
    EXPECT_TRUE(seek->FireAction());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FLOAT_EQ(m_sprite->GetPosition().x, 100.0f);
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fire OnEnd_1"));
}

// A panel's animation jumped to its end: the last frame (frame 0 without
// frames), "OnEnd" and "OnStop" once each, its "OnEnd" actions once.
TEST_F(AnimationActionsTest, StopAnimJumpsAPanelToItsLastFrame)
{
    for (const auto& [frames, last] : {std::pair{12, 11}, {0, 0}})
    {
        SCOPED_TRACE(frames);
        const auto panel = Make<CFlowTestPanel>("Bell" + std::to_string(frames), "CFlowTestPanel");
        ASSERT_NE(panel, nullptr);
        panel->frames = frames;
        SetText(*panel, "Texture Name", "bell.kelmimage");
        ASSERT_NE(panel->GetImage(), nullptr);
        // Separate receivers, so that a doubled "OnEnd" cannot make up for a lost "OnStop" in the
        // counts.
        const auto ends = Make<CFlowValueReceiver>("Ends" + std::to_string(frames), "CFlowValueReceiver");
        const auto stops = Make<CFlowValueReceiver>("Stops" + std::to_string(frames), "CFlowValueReceiver");
        ASSERT_TRUE(panel->ConnectTriggerTo("OnEnd", ends, "Ping"));
        ASSERT_TRUE(panel->ConnectTriggerTo("OnStop", stops, "Ping"));
        Recorder("OnEnd_1", panel);
        panel->Play();
        // Away from both the first and the last frame of the 12-frame case, so that frame 11 shows
        // the jump took place.
        panel->SetFrame(3);
        TakeFlowJournal();

        const auto stop = Action("CStopAnimAction");
        ASSERT_NE(stop, nullptr);
        // The field is called "Scenario" but takes a panel as well.
        Refer(*stop, "Scenario", panel);
        SetText(*stop, "Jump To End", "1");
        EXPECT_TRUE(stop->FireAction());
        EXPECT_FALSE(panel->IsPlaying());
        EXPECT_EQ(panel->GetImage()->GetFrame(), last);
        EXPECT_EQ(ends->pings, 1);
        EXPECT_EQ(stops->pings, 1);
        EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fire OnEnd_1"));
    }
}

// Stopping only the emitters: no births, the living particles die within
// their life and the run ends; played again before that, it emits on
// without a restart. A full stop clears the run at once.
TEST_F(AnimationActionsTest, EffectEmittersStopAndStartAgain)
{
    SEmitterBytes emitter;
    emitter.texture = "spark.png";
    emitter.frequency = 20.0f;
    // Far longer than the test runs, so an emitter falls silent because of the action and not
    // because its own time is up.
    emitter.duration = 10.0f;
    emitter.life = 0.5f;
    WriteFile("spark.tarvoeffect", CompiledEffect({emitter}));
    const auto effect = Make<CParticleEffect2D>("Sparkles", "CParticleEffect2D");
    const auto play = Action("CPlayFXAction");
    const auto stop = Action("CStopFXAction");
    ASSERT_TRUE(effect && play && stop);
    effect->SetEffectFile("spark.tarvoeffect");
    Refer(*play, "Particle", effect);
    Refer(*stop, "Particle", effect);
    SetText(*stop, "Stop only emitters", "1");

    EXPECT_TRUE(play->FireAction());
    // 20 frames are about 0.31 s, less than the life of 0.5 s, so the particles born so far are
    // still alive.
    Step(20);
    const size_t alive = effect->GetLiveParticleCount();
    ASSERT_GT(alive, 3u);
    EXPECT_TRUE(stop->FireAction());
    EXPECT_FALSE(effect->IsEmitting());
    size_t previous = alive;
    // Eight more frames bring the run to about 0.44 s, still within the first particles' life. The
    // count must not rise, yet some must be left for the check that playing again does not restart
    // the run.
    for (int i = 0; i < 8; ++i)
    {
        Step(1);
        EXPECT_LE(effect->GetLiveParticleCount(), previous) << "no births";
        previous = effect->GetLiveParticleCount();
    }
    ASSERT_GT(previous, 0u);
    const float time = effect->GetRunState().time;
    EXPECT_TRUE(play->FireAction());
    EXPECT_TRUE(effect->IsEmitting());
    EXPECT_EQ(effect->GetLiveParticleCount(), previous) << "not restarted";
    EXPECT_FLOAT_EQ(effect->GetRunState().time, time);
    // 40 frames are 0.625 s, more than one life, so whatever lives now was born after the second
    // play.
    Step(40);
    EXPECT_GT(effect->GetLiveParticleCount(), 0u) << "born again: the earlier ones died";

    EXPECT_TRUE(stop->FireAction());
    // 33 frames are just over 0.5 s, enough for the youngest particle to die; with no emitter and
    // no particles left the run ends by itself.
    Step(33);
    EXPECT_EQ(effect->GetLiveParticleCount(), 0u);
    EXPECT_FALSE(effect->IsPlaying());

    EXPECT_TRUE(play->FireAction());
    Step(10);
    ASSERT_GT(effect->GetLiveParticleCount(), 0u);
    // The same action now makes a full stop, and the checks follow without a Step.
    SetText(*stop, "Stop only emitters", "0");
    EXPECT_TRUE(stop->FireAction());
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->GetLiveParticleCount(), 0u);

    LogCapture log;
    // A null target sets the null GUID, so the action has nothing to play: it fails and logs the
    // message once.
    Refer(*play, "Particle", nullptr);
    EXPECT_FALSE(play->FireAction());
    EXPECT_EQ(log.Count("Particle not set!"), 1u);
}

// What each fader setting changes.
TEST_F(AnimationActionsTest, TriggerFaderSetsWhatItIsAskedTo)
{
    // One row: the fields set on the action, then the fader's expected state, with numbers in text
    // form. A value counts only with its switch on: "damping only" gives a minimum of 0.5 that is
    // not taken over. With "Set Fade" on both limits are written, so the last row, which names no
    // minimum, ends at 0, and its maximum of 1.5 is kept above 1.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool active;
        const char* minFade;
        const char* maxFade;
        const char* damping;
    };
    // The fader starts inactive at 0.1 .. 0.9 with a damping of 4.
    const std::vector<Case> cases = {
        {"defaults: only on", {}, true, "0.1", "0.9", "4"},
        {"fade only",
         {{"Set Fade", "1"}, {"Minimum Fade", "0.25"}, {"Maximum Fade", "0.75"}, {"Damping Time", "2"}},
         true,
         "0.25",
         "0.75",
         "4"},
        {"damping only", {{"Set Damping", "1"}, {"Damping Time", "2"}, {"Minimum Fade", "0.5"}}, true, "0.1", "0.9",
         "2"},
        {"off with everything",
         {{"Activate", "0"}, {"Set Fade", "1"}, {"Set Damping", "1"}, {"Damping Time", "3"}, {"Maximum Fade", "1.5"}},
         false,
         "0",
         "1.5",
         "3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Uses the counter before Action raises it, so the rounds get "Fader0", "Fader1" and so
        // on.
        const auto fader = Make<CFader>("Fader" + std::to_string(m_count), "CFader");
        const auto trigger = Action("CTriggerFaderAction");
        ASSERT_TRUE(fader && trigger);
        // Starts in the opposite of the expected state, so the check on it proves that the action
        // switched the fader; the last row therefore starts active.
        fader->SetActive(!c.active);
        fader->SetMinFade(0.1f);
        fader->SetMaxFade(0.9f);
        fader->SetDampingTime(4.0f);
        Refer(*trigger, "Fader", fader);
        for (const auto& [field, text] : c.settings)
            SetText(*trigger, field, text);
        EXPECT_TRUE(trigger->FireAction());
        EXPECT_EQ(fader->IsActive(), c.active);
        EXPECT_EQ(Text(*fader, "Min Fade"), c.minFade);
        EXPECT_EQ(Text(*fader, "Max Fade"), c.maxFade);
        EXPECT_EQ(Text(*fader, "Damping time"), c.damping);
    }
}
} // namespace
