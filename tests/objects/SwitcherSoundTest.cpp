// The switch sound, heard on a manual-pump sound device: a click that does
// not switch is silent; a click that switches is heard from the frame of the
// click on. Each game frame handles the frame's input first, then updates the
// sound manager and the scene, then mixes four steps.
#include "SwitcherTestSupport.h"

#include "audio/SoundPlayback.h"
#include "input/InputPositionsTransformer.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
namespace
{
// The fixture turns a flag into input: a test sets m_clickThisFrame, and the m_perFrame hook
// spends it as one whole click in the next frame that runs. Real time plays no part, so the place
// of a sound in m_capture depends only on how many frames have been run.
class SwitcherSoundTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        StartSwitcherClasses();
        CKelm::GetServiceSlots().soundManager = m_sounds;
        // The clock is fixed at 1000, so the input's time stands still however many frames the
        // test runs.
        m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([] { return 1000u; }));
        m_manager = std::static_pointer_cast<CWidgetsInputManager>(InstallWidgetsInputManager(m_input));
        CKelm::GetServiceSlots().input = m_input;
        if (IInputPositionsTransformer* const transformer = m_input->GetPositionsTransformer())
            transformer->Transform(vec2(1.0f, 1.0f));
        m_scene = CreateHierarchy(false);
        m_scene->SetName("Scene");
        auto stage = m_scene->CreateObject("Stage", "CSwitchTestScene", nullptr);
        m_door = std::dynamic_pointer_cast<CHierarchySwitcher>(
            m_scene->CreateObject("Door", "CLocationSwitcher", stage));
        ASSERT_TRUE(stage && m_door);
        m_door->SetPosition(vec2(100.0f, 100.0f));
        m_door->SetWidth(200.0f);
        m_door->SetHeight(100.0f);
        ASSERT_TRUE(SetPropertyValue(*m_door, "Switch sound", std::string("knock.snd")));
        m_condition = std::dynamic_pointer_cast<CSwitchTestCondition>(
            m_scene->CreateObject("Conditions_door", "CSwitchTestCondition", m_door));
        ASSERT_NE(m_condition, nullptr);
        m_manager->SetRoot(m_scene);
        // Both files are needed: knock.snd, which the door names, has knock.wav as its sample. 440
        // Hz is the frequency the test later measures, and the tone has to last through that whole
        // stretch.
        WriteTone("knock.wav", 440.0, 0.2);
        WriteFile("knock.snd", "<Sound><CSample><CSampleFile FileName=\"knock.wav\"/></CSample></Sound>");
        m_perFrame = [this](float seconds)
        {
            // The flag is cleared after the click, so Frames(3) gives one click in its first frame
            // and none in the other two.
            if (m_clickThisFrame)
            {
                m_manager->BeginInputFrame();
                m_manager->OnPointerMove(vec2(150.0f, 150.0f), 0);
                m_manager->OnPointerDown(vec2(150.0f, 150.0f), 0, 0);
                m_manager->OnPointerUp(vec2(150.0f, 150.0f), 0, 0);
                m_manager->EndInputFrame();
                m_clickThisFrame = false;
            }
            m_sounds->Update(seconds);
            m_scene->Update(seconds);
        };
    }
    void TearDown() override
    {
        // The hook goes first because it uses the manager, the sounds and the scene, which are
        // released below.
        m_perFrame = nullptr;
        m_door.reset();
        m_condition.reset();
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        m_manager.reset();
        m_input.reset();
        SoundPlayback::TearDown();
    }

    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<CWidgetsInputManager> m_manager;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHierarchySwitcher> m_door;
    std::shared_ptr<CSwitchTestCondition> m_condition;
    bool m_clickThisFrame = false;
};

TEST_F(SwitcherSoundTest, SwitchSoundIsHeardFromTheClicksFrame)
{
    Frames(2);
    m_condition->answer = false;
    m_clickThisFrame = true;
    // The first frame carries the click; the second would catch a sound that came a frame late.
    Frames(2);
    EXPECT_EQ(FirstLoudFrame(m_capture, 0), std::string::npos) << "a click that does not switch is silent";
    EXPECT_FALSE(m_door->IsActiveRequest());

    m_condition->answer = true;
    m_clickThisFrame = true;
    // Taken before the click's frame is mixed, so that frame fills the capture from clickFrame up
    // to clickFrame + kFrameFrames. The amplitude is measured over the two frames after it, which
    // leaves the onset out.
    const size_t clickFrame = CapturedFrames();
    Frames(3);
    EXPECT_TRUE(m_door->IsActiveRequest());
    // The search starts at 0, not at clickFrame, so a sound from the refused click or from before
    // this one gives too small an onset and fails the lower bound.
    const size_t onset = FirstLoudFrame(m_capture, 0);
    ASSERT_NE(onset, std::string::npos);
    EXPECT_GE(onset, clickFrame);
    EXPECT_LT(onset, clickFrame + kFrameFrames);
    // The tone (amplitude 0.5) at the manager's master volume.
    EXPECT_NEAR(ToneAmplitude(m_capture, 440.0, clickFrame + kFrameFrames, clickFrame + 3 * kFrameFrames),
                0.5 * HeardGain(m_sounds->GetMasterVolume()), 0.01);
}
} // namespace
} // namespace Tarvo::Test
