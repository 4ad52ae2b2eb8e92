// Cutscene invokers in a scene loaded from content: a stage with the invoker
// and the actors its step scenarios move, the HUD with its black bars (show
// and hide scenarios of 0.5 s), the cutscene layer, a widget above that layer
// and the skip button. Time runs through the scene's update in frames of
// 1/64 s; clicks go through the widgets input manager, which picks the
// widget under the point as the game does. The scene belongs to a project,
// which records the auto-save request.
#include "game/cutscene/CutsceneInvoker.h"
#include "audio/SoundComponents.h"
#include "core/Kelm.h"
#include "game/ClassTables.h"
#include "game/hud/HUD.h"
#include "game/services/HintService.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "io/MemoryStream.h"
#include "objects/CutscenePlayer.h"
#include "objects/Scenario.h"
#include "objects/Voiceover.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyHost.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "support/LogCapture.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetsInputManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Counts its firings per name ("OnFinished_Note" counts under "OnFinished").
class CCutsceneNote : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCutsceneNote, CActionLogic)

public:
    bool DoFireAction() override
    {
        const std::string& name = GetName();
        ++Counts()[name.substr(0, name.find('_'))];
        return true;
    }
    static std::map<std::string, int>& Counts()
    {
        static std::map<std::string, int> counts;
        return counts;
    }
};

TARVO_IMPLEMENT_CLASS(CCutsceneNote, 0)

bool CCutsceneNote::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
constexpr float kFrame = 1.0f / 64.0f;
constexpr int kFramesPerSecond = 64;

// A voice-over line that plays until stopped.
class VoiceLine final : public ISoundInstance
{
public:
    int GetChildCount() const override { return 0; }
    std::shared_ptr<ISoundComponent> GetChild(int) const override { return nullptr; }
    const char* GetClassName() const override { return "VoiceLine"; }
    void Play() override {}
    void Stop() override { playing = false; }
    void ForceEnd() override { playing = false; }
    bool IsPlaying() override { return playing; }
    void SetVolume(float) override {}
    void SetPitch(float) override {}
    void SetPan(float) override {}
    void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>&) override {}
    void GetFileNames(std::vector<std::string>&) override {}
    bool playing = true;
};

// The engine's host with the pointer inside the window: the clicks are given
// to the widgets input manager directly, without an input source.
class PointerInsideHost : public IHierarchyHost
{
public:
    explicit PointerInsideHost(IHierarchyHost* inner) : m_inner(inner) {}
    bool HasRenderer() override { return m_inner != nullptr && m_inner->HasRenderer(); }
    void SetNextDrawId(int id) override
    {
        if (m_inner != nullptr)
            m_inner->SetNextDrawId(id);
    }
    void RenderFrame() override
    {
        if (m_inner != nullptr)
            m_inner->RenderFrame();
    }
    int32_t TakeDrawCount() override { return m_inner != nullptr ? m_inner->TakeDrawCount() : 0; }
    bool WasPointerLastInside() override { return true; }
    bool IsSystemCursorDrawn() override { return m_inner != nullptr && m_inner->IsSystemCursorDrawn(); }
    void ResetInput(bool keepModifiers) override
    {
        if (m_inner != nullptr)
            m_inner->ResetInput(keepModifiers);
    }

private:
    IHierarchyHost* m_inner;
};

// What a test changes in the content.
struct SContent
{
    std::string invokerClass = "CCutsceneInvoker";
    // The step scenarios' lengths in seconds; each moves its actor from
    // (0, 0) to (100 (i + 1), 10 (i + 1)).
    std::vector<float> steps = {1.0f, 2.0f};
    long long stepsCount = 1;
    bool showSkip = true;
    bool stepOnClick = true;
    bool stepOnEnd = true;
    bool skipAutoSave = false;
    bool showBlackbars = true;
    bool barsHideScenario = true;
    bool loopFirstStep = false;
    // A first step that shows the panel "Stage.Movie" ("Treat as full screen
    // element" as given).
    bool movieStep = false;
    bool movieFullScreen = false;
    // "OnFinished" starts the cutscene again (content that chains cutscenes).
    bool restartOnFinished = false;
    // The stage is a scene holding a zoom rectangle ("Stage.Frame"), the
    // invoker's "Cutscene zoom rectangle"; "Perform Unzoom" as given.
    bool stageScene = false;
    bool performUnzoom = true;
};

std::string Guid(int n)
{
    return "4400:7:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// Step i uses the GUIDs 100 + 10 i .. 100 + 10 i + 5.
std::string StepObjects(size_t i, float seconds, bool loop)
{
    const int base = 100 + 10 * int(i);
    const std::string n = std::to_string(i);
    std::ostringstream xml;
    xml << "    <OBJECT NAME=\"Actor" << n << "\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(base) << "\"/>\n"
        << "    <OBJECT NAME=\"Scenario" << n << "\" CLASSNAME=\"CScenario\" GUID=\"" << Guid(base + 1)
        << "\">\n";
    if (loop)
        xml << "      <SCHEMA><PROPERTY NAME=\"Auto loop\">1</PROPERTY></SCHEMA>\n";
    xml << "      <OBJECT NAME=\"Move\" CLASSNAME=\"CTrack\" GUID=\"" << Guid(base + 2) << "\">\n"
        << "        <SCHEMA>\n"
        << "          <PROPERTY NAME=\"Object\">" << Guid(base) << "</PROPERTY>\n"
        << "          <PROPERTY NAME=\"Property\">Transformation.Position</PROPERTY>\n"
        << "        </SCHEMA>\n"
        << "        <OBJECT NAME=\"From\" CLASSNAME=\"CKeyVec2\" GUID=\"" << Guid(base + 3) << "\">\n"
        << "          <SCHEMA><PROPERTY NAME=\"Time Offset\">0</PROPERTY><PROPERTY NAME=\"Blend "
           "Mode\">1</PROPERTY>"
        << "<PROPERTY NAME=\"Position\">0:0</PROPERTY></SCHEMA>\n"
        << "        </OBJECT>\n"
        << "        <OBJECT NAME=\"To\" CLASSNAME=\"CKeyVec2\" GUID=\"" << Guid(base + 4) << "\">\n"
        << "          <SCHEMA><PROPERTY NAME=\"Time Offset\">" << seconds
        << "</PROPERTY><PROPERTY NAME=\"Blend Mode\">1</PROPERTY><PROPERTY NAME=\"Position\">"
        << 100 * (i + 1) << ":" << 10 * (i + 1) << "</PROPERTY></SCHEMA>\n"
        << "        </OBJECT>\n"
        << "      </OBJECT>\n"
        << "    </OBJECT>\n";
    return xml.str();
}

// A bars scenario: the bars' position from one height to another in 0.5 s.
std::string BarsScenario(const std::string& name, int guid, float from, float to)
{
    std::ostringstream xml;
    xml << "        <OBJECT NAME=\"" << name << "\" CLASSNAME=\"CScenario\" GUID=\"" << Guid(guid) << "\">\n"
        << "          <OBJECT NAME=\"Slide\" CLASSNAME=\"CTrack\" GUID=\"" << Guid(guid + 1) << "\">\n"
        << "            <SCHEMA><PROPERTY NAME=\"Object\">" << Guid(20)
        << "</PROPERTY><PROPERTY NAME=\"Property\">Transformation.Position</PROPERTY></SCHEMA>\n"
        << "            <OBJECT NAME=\"From\" CLASSNAME=\"CKeyVec2\" GUID=\"" << Guid(guid + 2) << "\">\n"
        << "              <SCHEMA><PROPERTY NAME=\"Time Offset\">0</PROPERTY><PROPERTY NAME=\"Blend "
           "Mode\">1</PROPERTY><PROPERTY NAME=\"Position\">0:"
        << from << "</PROPERTY></SCHEMA>\n"
        << "            </OBJECT>\n"
        << "            <OBJECT NAME=\"To\" CLASSNAME=\"CKeyVec2\" GUID=\"" << Guid(guid + 3) << "\">\n"
        << "              <SCHEMA><PROPERTY NAME=\"Time Offset\">0.5</PROPERTY><PROPERTY NAME=\"Blend "
           "Mode\">1</PROPERTY><PROPERTY NAME=\"Position\">0:"
        << to << "</PROPERTY></SCHEMA>\n"
        << "            </OBJECT>\n"
        << "          </OBJECT>\n"
        << "        </OBJECT>\n";
    return xml.str();
}

std::string SceneXml(const SContent& content)
{
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" << Guid(1) << "\">\n"
        << "  <OBJECT NAME=\"Stage\" CLASSNAME=\"" << (content.stageScene ? "CBaseScene2D" : "CWidget")
        << "\" GUID=\"" << Guid(2) << "\">\n";
    if (content.stageScene)
        xml << "    <OBJECT NAME=\"Frame\" CLASSNAME=\"CZoomingRectangle\" GUID=\"" << Guid(97) << "\">\n"
            << "      <SCHEMA><PROPERTY NAME=\"Transformation.Position\">100:50</PROPERTY><PROPERTY "
               "NAME=\"Width\">400</PROPERTY><PROPERTY NAME=\"Height\">300</PROPERTY></SCHEMA>\n"
            << "    </OBJECT>\n";
    else
        xml << "    <SCHEMA><PROPERTY NAME=\"No Input\">1</PROPERTY></SCHEMA>\n";
    xml
        // The action content fires to start the cutscene.
        << "    <OBJECT NAME=\"Starter\" CLASSNAME=\"CInvokeCutsceneAction\" GUID=\"" << Guid(3) << "\">\n"
        << "      <SCHEMA><PROPERTY NAME=\"Target\">" << Guid(4) << "</PROPERTY></SCHEMA>\n"
        << "    </OBJECT>\n"
        << "    <OBJECT NAME=\"Invoker\" CLASSNAME=\"" << content.invokerClass << "\" GUID=\"" << Guid(4)
        << "\">\n"
        << "      <SCHEMA>\n"
        << "        <PROPERTY NAME=\"Visible\">0</PROPERTY>\n"
        << "        <PROPERTY NAME=\"No Input\">1</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Steps count\">" << content.stepsCount << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Show skip\">" << flag(content.showSkip) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Step Forward On Click\">" << flag(content.stepOnClick) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Step Forward On Scenario End\">" << flag(content.stepOnEnd)
        << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Skip Auto Save\">" << flag(content.skipAutoSave) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Show blackbars\">" << flag(content.showBlackbars) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Perform Unzoom\">" << flag(content.performUnzoom) << "</PROPERTY>\n"
        << (content.stageScene ? "        <PROPERTY NAME=\"Cutscene zoom rectangle\">" + Guid(97) + "</PROPERTY>\n"
                               : std::string())
        << "      </SCHEMA>\n";
    if (content.movieStep)
        xml << "      <OBJECT NAME=\"Scenarios_Movie\" CLASSNAME=\"CInvokeCutsceneAction\" GUID=\""
            << Guid(96) << "\">\n"
            << "        <SCHEMA><PROPERTY NAME=\"Movie\">" << Guid(95)
            << "</PROPERTY><PROPERTY NAME=\"Treat as full screen element\">" << flag(content.movieFullScreen)
            << "</PROPERTY></SCHEMA>\n"
            << "      </OBJECT>\n";
    for (size_t i = 0; i < content.steps.size(); ++i)
        xml << "      <OBJECT NAME=\"Scenarios_" << i << "\" CLASSNAME=\"CInvokeCutsceneAction\" GUID=\""
            << Guid(50 + int(i)) << "\">\n"
            << "        <SCHEMA><PROPERTY NAME=\"Target\">" << Guid(100 + 10 * int(i) + 1)
            << "</PROPERTY></SCHEMA>\n"
            << "      </OBJECT>\n";
    int note = 60;
    for (const char* event :
         {"OnStepForward", "OnSkip", "OnFinished", "OnScenarioPlay", "OnScenarioEnd", "OnCutscenePlay"})
        xml << "      <OBJECT NAME=\"" << event << "_Note\" CLASSNAME=\"CCutsceneNote\" GUID=\""
            << Guid(note++) << "\"/>\n";
    if (content.restartOnFinished)
        xml << "      <OBJECT NAME=\"OnFinished_Again\" CLASSNAME=\"CInvokeCutsceneAction\" GUID=\"" << Guid(70)
            << "\">\n"
            << "        <SCHEMA><PROPERTY NAME=\"Target\">" << Guid(4) << "</PROPERTY></SCHEMA>\n"
            << "      </OBJECT>\n";
    xml << "    </OBJECT>\n";
    if (content.movieStep)
        xml << "    <OBJECT NAME=\"Movie\" CLASSNAME=\"CPanel\" GUID=\"" << Guid(95) << "\"/>\n";
    for (size_t i = 0; i < content.steps.size(); ++i)
        xml << StepObjects(i, content.steps[i], content.loopFirstStep && i == 0);
    xml << "  </OBJECT>\n"
        << "  <OBJECT NAME=\"HUD\" CLASSNAME=\"CHUD\" GUID=\"" << Guid(10) << "\">\n"
        << "    <SCHEMA>\n"
        << "      <PROPERTY NAME=\"Blackbars widget\">" << Guid(20) << "</PROPERTY>\n"
        << "      <PROPERTY NAME=\"Cutscene parent\">" << Guid(11) << "</PROPERTY>\n"
        << "      <PROPERTY NAME=\"Cutscene Skip button\">" << Guid(13) << "</PROPERTY>\n"
        << "    </SCHEMA>\n"
        << "      <OBJECT NAME=\"Bars\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(20) << "\">\n"
        << "        <SCHEMA><PROPERTY NAME=\"No Input\">1</PROPERTY><PROPERTY "
           "NAME=\"Transformation.Position\">0:-100</PROPERTY>"
        << "</SCHEMA>\n"
        << BarsScenario("ShowScenario", 30, -100.0f, 0.0f);
    if (content.barsHideScenario)
        xml << BarsScenario("HideScenario", 40, 0.0f, -100.0f);
    xml << "        <OBJECT NAME=\"Caption\" CLASSNAME=\"CLabel\" GUID=\"" << Guid(21) << "\">\n"
        << "          <SCHEMA><PROPERTY NAME=\"Caption\">Chapter One</PROPERTY></SCHEMA>\n"
        << "        </OBJECT>\n"
        << "      </OBJECT>\n"
        << "  </OBJECT>\n"
        << "  <OBJECT NAME=\"CutsceneLayer\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(11) << "\">\n"
        << "    <SCHEMA><PROPERTY NAME=\"No Input\">1</PROPERTY></SCHEMA>\n"
        << "  </OBJECT>\n"
        // A widget drawn above the cutscene layer (a menu button, say).
        << "  <OBJECT NAME=\"Other\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(12) << "\">\n"
        << "    <SCHEMA><PROPERTY NAME=\"Transformation.Position\">600:400</PROPERTY><PROPERTY "
           "NAME=\"Width\">100</PROPERTY>"
        << "<PROPERTY NAME=\"Height\">100</PROPERTY></SCHEMA>\n"
        << "    <OBJECT NAME=\"OnClick_Note\" CLASSNAME=\"CCutsceneNote\" GUID=\"" << Guid(90) << "\"/>\n"
        << "  </OBJECT>\n"
        << "  <OBJECT NAME=\"SkipButton\" CLASSNAME=\"CWidget\" GUID=\"" << Guid(13) << "\">\n"
        << "    <SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY><PROPERTY "
           "NAME=\"Transformation.Position\">900:700</PROPERTY>"
        << "<PROPERTY NAME=\"Width\">100</PROPERTY><PROPERTY NAME=\"Height\">50</PROPERTY></SCHEMA>\n"
        << "  </OBJECT>\n"
        << "  </OBJECT>\n</HIERARCHY>\n";
    return xml.str();
}

const vec2 kOnOther(650.0f, 450.0f);
const vec2 kOnSkipButton(950.0f, 725.0f);
const vec2 kOnStageOnly(200.0f, 300.0f);

class CutsceneInvokerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CCutsceneNote::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_input = CNewInput::Create([this] { return m_now; });
        m_manager = InstallWidgetsInputManager(m_input);
        CKelm::GetServiceSlots().input = m_input;
        m_previousHost = HierarchyHost::Get();
        m_host = std::make_unique<PointerInsideHost>(m_previousHost);
        HierarchyHost::Set(m_host.get());
        SetVoiceoverCutsceneGate(true);
    }
    void TearDown() override
    {
        SetCurrentVoiceover(nullptr);
        SetVoiceoverCutsceneGate(true);
        Unload();
        m_manager.reset();
        m_input.reset();
        HierarchyHost::Set(m_previousHost);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    // The scene of the previous case goes, with its project.
    void Unload()
    {
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        if (m_projectScene && m_projectScene->IsAlive())
            m_projectScene->Finalize();
        m_project.reset();
        m_projectScene.reset();
        actors.clear();
        scenarios.clear();
    }

    // A fresh project and the content's scene in it.
    void Load(const SContent& content = SContent())
    {
        Unload();
        CCutsceneNote::Counts().clear();
        // A bare project: what the cutscene asks of it is the base size and the auto save.
        m_projectScene = CHierarchy::Create(false);
        m_project =
            std::dynamic_pointer_cast<CProject>(m_projectScene->CreateObject("Game", "CProject", nullptr));
        ASSERT_NE(m_project, nullptr);
        m_scene = CHierarchy::Create(false);
        m_scene->SetProject(m_project);
        const std::string xml = SceneXml(content);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "cutscene"), true));
        m_manager->SetRoot(m_scene);
        invoker = std::dynamic_pointer_cast<CCutsceneInvoker>(m_scene->FindObjectByPath("Stage.Invoker"));
        ASSERT_NE(invoker, nullptr);
        hud = std::dynamic_pointer_cast<CHUD>(m_scene->FindObjectByPath("HUD"));
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(CHUD::GetInstance(), hud);
        stage = content.stageScene ? nullptr : Find<CWidget>("Stage");
        layer = Find<CWidget>("CutsceneLayer");
        skip = Find<CWidget>("SkipButton");
        bars = Find<CWidget>("HUD.Bars");
        showBars = Find<CScenario>("HUD.Bars.ShowScenario");
        hideBars = content.barsHideScenario ? Find<CScenario>("HUD.Bars.HideScenario") : nullptr;
        for (size_t i = 0; i < content.steps.size(); ++i)
        {
            actors.push_back(Find<CWidget>("Stage.Actor" + std::to_string(i)));
            scenarios.push_back(Find<CScenario>("Stage.Scenario" + std::to_string(i)));
        }
    }

    template <class T> std::shared_ptr<T> Find(const std::string& path)
    {
        auto found = std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    // Content starts the cutscene by firing the invoke action (which answers
    // false: the cutscene is under way, not done).
    void Start()
    {
        const auto starter = Find<CInvokeCutsceneAction>("Stage.Starter");
        ASSERT_NE(starter, nullptr);
        EXPECT_FALSE(starter->FireAction());
        EXPECT_TRUE(invoker->IsRunning());
    }

    // Steps until done holds, at most limit frames; the frames stepped.
    int StepUntil(const std::function<bool()>& done, int limit)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Step(1);
            ++frames;
        }
        return frames;
    }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_now += 16;
            m_scene->Update(kFrame);
        }
    }

    // A left click at the point, as the widgets input delivers one.
    void ClickAt(const vec2& point)
    {
        m_manager->BeginInputFrame();
        m_manager->OnPointerMove(point, 0);
        m_manager->OnPointerDown(point, 0, 0);
        m_manager->OnPointerUp(point, 0, 0);
        m_manager->EndInputFrame();
    }

    static int Count(const std::string& event) { return CCutsceneNote::Counts()[event]; }

    // The actor of step i at the end of its scenario.
    static vec2 EndOf(size_t i) { return vec2(100.0f * float(i + 1), 10.0f * float(i + 1)); }

    IActiveWidgetsFilter& Filter() { return m_manager->GetActiveWidgetsFilter(); }

    std::shared_ptr<CCutsceneInvoker> invoker;
    std::shared_ptr<CHUD> hud;
    std::shared_ptr<CWidget> stage, layer, skip, bars;
    std::shared_ptr<CScenario> showBars, hideBars;
    std::vector<std::shared_ptr<CWidget>> actors;
    std::vector<std::shared_ptr<CScenario>> scenarios;

    uint32_t m_now = 1000;
    std::shared_ptr<IInput> m_input;
    std::shared_ptr<IWidgetsInputManager> m_manager;
    IHierarchyHost* m_previousHost = nullptr;
    std::unique_ptr<PointerInsideHost> m_host;
    std::shared_ptr<CHierarchy> m_projectScene;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CHierarchy> m_scene;
};

void ExpectAt(const std::shared_ptr<CWidget>& widget, const vec2& expected)
{
    ASSERT_NE(widget, nullptr);
    EXPECT_NEAR(widget->GetPosition().x, expected.x, 1e-3f) << widget->GetName();
    EXPECT_NEAR(widget->GetPosition().y, expected.y, 1e-3f) << widget->GetName();
}
} // namespace

// The whole run of a two-step cutscene left to itself: set-up, start, the
// steps advancing on their scenarios' ends, the bars going and the stop that
// waits for them.
TEST_F(CutsceneInvokerTest, ATwoStepCutsceneRunsItsStepsAndStopsWhenTheBarsHaveGone)
{
    Load();
    // Set-up: the full base screen of the project, the steps from the group.
    EXPECT_EQ(invoker->GetWidth(), 1024.0f);
    EXPECT_EQ(invoker->GetHeight(), 768.0f);
    EXPECT_EQ(invoker->GetElementCount(), 2u);
    EXPECT_FALSE(invoker->IsAlreadyPlayed());

    Start();
    EXPECT_TRUE(invoker->IsRunning());
    EXPECT_TRUE(invoker->IsBusy());
    EXPECT_TRUE(invoker->IsAlreadyPlayed());
    EXPECT_EQ(invoker->GetStepsCount(), 2u) << "raised to the number of steps";
    EXPECT_EQ(invoker->GetParent(), layer) << "moved under the HUD's cutscene parent";
    EXPECT_TRUE(invoker->GetVisibleFlag());
    EXPECT_TRUE(invoker->AcceptsInput());
    EXPECT_TRUE(showBars->IsPlaying());
    EXPECT_FALSE(hud->IsActive()) << "the HUD rests while the bars show";
    EXPECT_TRUE(skip->GetVisibleFlag());
    EXPECT_TRUE(scenarios[0]->IsPlaying());
    EXPECT_FALSE(scenarios[1]->IsPlaying());
    EXPECT_EQ(Count("OnCutscenePlay"), 1);
    EXPECT_EQ(Count("OnScenarioPlay"), 1);

    Step(kFramesPerSecond / 2);
    ExpectAt(bars, vec2(0.0f, 0.0f));
    Step(kFramesPerSecond / 2);
    // A scenario ends in the frame its time passes its length: one more frame.
    EXPECT_EQ(invoker->GetCurrentStep(), 0u);
    Step(1);
    // Step 0 (1 s) ended: step 1 plays.
    EXPECT_EQ(invoker->GetCurrentStep(), 1u);
    ExpectAt(actors[0], EndOf(0));
    EXPECT_TRUE(scenarios[1]->IsPlaying());
    EXPECT_EQ(Count("OnStepForward"), 1);
    EXPECT_EQ(Count("OnScenarioEnd"), 1);

    // Step 1's scenario comes after step 0's in the scene, so it took its
    // first frame in the frame it was started: 2 s end 128 frames later.
    Step(2 * kFramesPerSecond - 1);
    EXPECT_TRUE(invoker->IsRunning());
    Step(1);
    // Step 1 (2 s) ended: the cutscene finished, the bars go.
    ExpectAt(actors[1], EndOf(1));
    EXPECT_FALSE(invoker->IsRunning());
    EXPECT_TRUE(hideBars->IsPlaying());
    EXPECT_TRUE(hud->IsActive());
    EXPECT_FALSE(skip->GetVisibleFlag());
    EXPECT_EQ(Find<CBaseLabel>("HUD.Bars.Caption")->GetText(), "") << "the bars' texts are emptied";
    // The stop waits for the bars' hide scenario (0.5 s).
    int frames = 0;
    while (hideBars->IsPlaying() && frames < kFramesPerSecond)
    {
        EXPECT_EQ(Count("OnFinished"), 0) << "frame " << frames;
        EXPECT_EQ(invoker->GetParent(), layer);
        EXPECT_FALSE(m_project->IsAutoSaveRequested());
        Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, kFramesPerSecond / 2);
    EXPECT_EQ(Count("OnFinished"), 1);
    EXPECT_EQ(invoker->GetParent(), stage) << "back under its own parent";
    EXPECT_FALSE(invoker->GetVisibleFlag());
    EXPECT_FALSE(invoker->AcceptsInput());
    EXPECT_TRUE(m_project->IsAutoSaveRequested());
    EXPECT_TRUE(Filter().IsWidgetAllowed(Find<CWidget>("Other"))) << "the input filter is gone";
    ExpectAt(bars, vec2(0.0f, -100.0f));

    // Nothing more happens later: "OnFinished" came once.
    Step(kFramesPerSecond);
    EXPECT_EQ(Count("OnFinished"), 1);
    EXPECT_EQ(Count("OnSkip"), 0);
    EXPECT_FALSE(invoker->IsBusy());
}

TEST_F(CutsceneInvokerTest, WhileItRunsOnlyTheInvokerAndTheSkipButtonTakeClicks)
{
    Load();
    const auto other = Find<CWidget>("Other");
    // Before the cutscene the widget above the cutscene layer takes its click.
    ClickAt(kOnOther);
    ASSERT_EQ(Count("OnClick"), 1);

    Start();
    EXPECT_FALSE(Filter().IsWidgetAllowed(other));
    EXPECT_FALSE(Filter().IsWidgetAllowed(hud));
    EXPECT_TRUE(Filter().IsWidgetAllowed(invoker));
    EXPECT_TRUE(Filter().IsWidgetAllowed(skip));

    // The click on the other widget does not reach it; the invoker under it
    // takes it and moves on.
    ClickAt(kOnOther);
    EXPECT_EQ(Count("OnClick"), 1);
    EXPECT_EQ(invoker->GetCurrentStep(), 1u);
    ExpectAt(actors[0], EndOf(0));
    EXPECT_TRUE(scenarios[1]->IsPlaying());

    // The skip button ends the cutscene at once.
    ClickAt(kOnSkipButton);
    EXPECT_FALSE(invoker->IsRunning());
    ExpectAt(actors[1], EndOf(1));
    EXPECT_EQ(Count("OnSkip"), 1);
    EXPECT_EQ(Count("OnClick"), 1);
}

// Skipping runs each remaining step to its end: both scenarios at their end
// values, whether the skip comes in the first or in the second step.
TEST_F(CutsceneInvokerTest, SkippingLeavesEveryStepAtItsEnd)
{
    for (const int framesBefore : {0, 80})
    {
        SCOPED_TRACE(framesBefore);
        Load();
        Start();
        Step(framesBefore);
        invoker->SkipCutscene();
        EXPECT_FALSE(invoker->IsRunning());
        ExpectAt(actors[0], EndOf(0));
        ExpectAt(actors[1], EndOf(1));
        EXPECT_FALSE(scenarios[0]->IsPlaying());
        EXPECT_FALSE(scenarios[1]->IsPlaying());
        EXPECT_EQ(Count("OnSkip"), 1);
        Step(kFramesPerSecond);
        EXPECT_EQ(Count("OnFinished"), 1);
        EXPECT_EQ(Count("OnScenarioPlay"), 2);
    }
}

// The starting action fired again while the cutscene runs: the invoker already
// sits under the cutscene parent, and still goes back under its own at the end.
TEST_F(CutsceneInvokerTest, AStartWhileRunningStillEndsUnderTheOwnParent)
{
    Load();
    Start();
    ASSERT_EQ(invoker->GetParent(), layer);
    Start();
    EXPECT_EQ(invoker->GetParent(), layer);
    invoker->SkipCutscene();
    EXPECT_FALSE(invoker->IsRunning());
    Step(kFramesPerSecond);
    EXPECT_EQ(Count("OnFinished"), 1);
    EXPECT_EQ(invoker->GetParent(), stage);
}

// "CCutscenePlayedCondition": undecided without its cutscene, false until the
// cutscene starts, true from the start on (its own "OnCutscenePlay" already
// sees it played), and still true after a skip.
TEST_F(CutsceneInvokerTest, ThePlayedConditionHoldsFromTheStartOn)
{
    Load();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CCutscenePlayedCondition");
    ASSERT_NE(type, nullptr) << "the class is registered by its name";
    const auto condition =
        std::dynamic_pointer_cast<CCondition>(type->CreateInstance(KELM_GUID::Create(), "Played"));
    ASSERT_NE(condition, nullptr);
    const auto answers = [&condition]
    {
        condition->SetReversed(false);
        const bool plain = condition->Evaluate();
        condition->SetReversed(true);
        const bool reversed = condition->Evaluate();
        condition->SetReversed(false);
        return std::make_pair(plain, reversed);
    };
    EXPECT_EQ(answers(), std::make_pair(false, false)) << "no cutscene: neither plain nor reversed";

    const std::shared_ptr<IProperty> field = condition->FindProperty("Cutscene", "");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->SetValue(invoker->GetGUID()));
    EXPECT_EQ(answers(), std::make_pair(false, true)) << "not played yet";
    Start();
    EXPECT_EQ(answers(), std::make_pair(true, false)) << "played from its start";
    invoker->SkipCutscene();
    Step(kFramesPerSecond);
    EXPECT_FALSE(invoker->IsRunning());
    EXPECT_EQ(answers(), std::make_pair(true, false)) << "still played after the skip";
}

TEST_F(CutsceneInvokerTest, OnlyLeftAndTouchClicksAdvance)
{
    const struct
    {
        int kind;
        bool advances;
    } cases[] = {{ClickLeft, true}, {ClickRight, false}, {ClickMiddle, false}, {ClickTouch, true}};
    Load();
    Start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const uint32_t before = invoker->GetCurrentStep();
        invoker->Click(c.kind, kOnStageOnly);
        EXPECT_EQ(invoker->GetCurrentStep() != before || !invoker->IsRunning(), c.advances);
    }
    EXPECT_FALSE(invoker->IsRunning()) << "two advancing clicks end a two-step cutscene";
}

// "Steps count" below the number of steps plays them all; above it, the
// steps without action wait for clicks.
TEST_F(CutsceneInvokerTest, StepsWithoutActionWaitForClicks)
{
    const struct
    {
        int stepsCount;
        int clicksToEnd;
    } cases[] = {{1, 0}, {5, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stepsCount);
        SContent content;
        content.steps = {0.25f, 0.25f, 0.25f};
        content.stepsCount = c.stepsCount;
        Load(content);
        Start();
        StepUntil([&] { return invoker->GetCurrentStep() >= 3 || !invoker->IsRunning(); },
                  kFramesPerSecond * 2);
        for (size_t i = 0; i < 3; ++i)
            ExpectAt(actors[i], EndOf(i));
        for (int click = 0; click < c.clicksToEnd; ++click)
        {
            EXPECT_TRUE(invoker->IsRunning());
            EXPECT_EQ(invoker->GetCurrentStep(), uint32_t(3 + click));
            Step(2 * kFramesPerSecond);
            EXPECT_EQ(invoker->GetCurrentStep(), uint32_t(3 + click)) << "an empty step never ends by itself";
            ClickAt(kOnStageOnly);
        }
        EXPECT_FALSE(invoker->IsRunning());
    }
}

// A skip takes every remaining step in one frame: a "Steps count" of
// billions held the game; it is bounded with a line naming the invoker and
// the value the field holds (a larger number is read as the largest it holds).
TEST_F(CutsceneInvokerTest, ASkipOfTheLargestStepsCountEndsWithinTheBound)
{
    const struct
    {
        long long written;
        long long held;
    } cases[] = {{4294967295LL, 2147483647LL}, {2147483646LL, 2147483646LL}, {65537LL, 65537LL}};
    for (const auto& c : cases)
    {
        const long long steps = c.held;
        SCOPED_TRACE(c.written);
        SContent content;
        content.stepsCount = c.written;
        LogCapture log;
        Load(content);
        // The name where it stands when played (the start moves it under the cutscene layer).
        const std::string name = invoker->GetFullName();
        Start();
        EXPECT_EQ(invoker->GetStepsCount(), 65536u);
        EXPECT_TRUE(log.Contains(name + ": its \"Steps count\" is " + std::to_string(steps)))
            << testing::PrintToString(log.Lines());
        invoker->SkipCutscene();
        EXPECT_FALSE(invoker->IsRunning());
        EXPECT_EQ(Count("OnSkip"), 1);
        EXPECT_LE(Count("OnStepForward"), 65536);
    }
}

TEST_F(CutsceneInvokerTest, WithoutStepOnEndOrOnClickOnlyASkipMovesOn)
{
    SContent content;
    content.stepOnEnd = false;
    content.stepOnClick = false;
    Load(content);
    Start();
    Step(3 * kFramesPerSecond);
    ClickAt(kOnStageOnly);
    EXPECT_TRUE(invoker->IsRunning());
    EXPECT_EQ(invoker->GetCurrentStep(), 0u);
    EXPECT_EQ(Count("OnScenarioEnd"), 1) << "the end is still announced";
    invoker->SkipCutscene();
    EXPECT_FALSE(invoker->IsRunning());
    ExpectAt(actors[1], EndOf(1));
}

TEST_F(CutsceneInvokerTest, WithoutShowSkipTheSkipButtonStaysHiddenAndLosesItsConnections)
{
    SContent content;
    content.showSkip = false;
    Load(content);
    // Content had wired the button to something of its own.
    ASSERT_TRUE(skip->ConnectTriggerTo("OnClick", invoker, "DoStop"));
    Start();
    EXPECT_FALSE(skip->GetVisibleFlag());
    EXPECT_EQ(skip->FindTrigger("OnClick"), nullptr);
    EXPECT_TRUE(invoker->IsRunning());
}

TEST_F(CutsceneInvokerTest, TheAutoSaveIsRequestedUnlessSkipAutoSaveIsSet)
{
    for (const bool skipAutoSave : {false, true})
    {
        SCOPED_TRACE(skipAutoSave);
        SContent content;
        content.skipAutoSave = skipAutoSave;
        content.showBlackbars = false; // the stop comes with the finish
        Load(content);
        ASSERT_FALSE(m_project->IsAutoSaveRequested());
        Start();
        invoker->SkipCutscene();
        EXPECT_EQ(Count("OnFinished"), 1);
        EXPECT_EQ(m_project->IsAutoSaveRequested(), !skipAutoSave);
        EXPECT_FALSE(bars->GetVisibleFlag() && showBars->IsPlaying()) << "no bars without \"Show blackbars\"";
    }
}

// A start switches the glimmer cues off; the hint shown ends only when the
// bars cover the scene.
TEST_F(CutsceneInvokerTest, AStartEndsTheHintShownOnlyUnderTheBars)
{
    class CCutsceneHints final : public IHintService
    {
    public:
        void CancelHint() override { ++cancels; }
        void SetGlimmeringEnabled(bool enabled) override { glimmering.push_back(enabled); }
        int cancels = 0;
        std::vector<bool> glimmering;
    };
    for (const bool showBlackbars : {true, false})
    {
        SCOPED_TRACE(showBlackbars);
        const auto hints = std::make_shared<CCutsceneHints>();
        SetHintService(hints);
        SContent content;
        content.showBlackbars = showBlackbars;
        Load(content);
        Start();
        EXPECT_EQ(hints->cancels, showBlackbars ? 1 : 0);
        EXPECT_EQ(hints->glimmering, std::vector<bool>{false});
        SetHintService(nullptr);
    }
}

// Without a hide scenario there is nothing to wait for: the stop comes at once.
TEST_F(CutsceneInvokerTest, BarsWithoutAHideScenarioStopAtOnce)
{
    SContent content;
    content.barsHideScenario = false;
    Load(content);
    Start();
    invoker->SkipCutscene();
    EXPECT_FALSE(bars->GetVisibleFlag());
    EXPECT_EQ(Count("OnFinished"), 1);
    EXPECT_EQ(invoker->GetParent(), stage);
}

// A cutscene started again while the bars of its last run are still going:
// the last run stops at once, and its stop does not come late to end the new run.
TEST_F(CutsceneInvokerTest, AStartWhileTheBarsGoStopsTheLastRunFirst)
{
    Load();
    Start();
    invoker->SkipCutscene();
    ASSERT_TRUE(hideBars->IsPlaying());
    ASSERT_EQ(Count("OnFinished"), 0);

    Start();
    EXPECT_EQ(Count("OnFinished"), 1) << "the last run stopped";
    EXPECT_TRUE(invoker->IsRunning());
    EXPECT_EQ(invoker->GetParent(), layer);
    Step(kFramesPerSecond / 2 + 1); // past the end of the hide scenario
    EXPECT_TRUE(invoker->IsRunning());
    EXPECT_EQ(Count("OnFinished"), 1);
    EXPECT_TRUE(invoker->GetVisibleFlag());
    EXPECT_FALSE(Filter().IsWidgetAllowed(Find<CWidget>("Other")));

    invoker->SkipCutscene();
    Step(kFramesPerSecond);
    EXPECT_EQ(Count("OnFinished"), 2);
    EXPECT_EQ(invoker->GetParent(), stage) << "the original parent survived the restart";
}

// A cutscene that its own "OnFinished" starts again runs again as a cutscene:
// the end of the first run puts nothing back over the second.
TEST_F(CutsceneInvokerTest, ACutsceneStartedFromOnFinishedKeepsTheScreen)
{
    SContent content;
    content.barsHideScenario = false;
    content.restartOnFinished = true;
    Load(content);
    Start();
    invoker->SkipCutscene();
    ASSERT_EQ(Count("OnFinished"), 1);
    EXPECT_TRUE(invoker->IsRunning()) << "the second run";
    EXPECT_TRUE(invoker->GetVisibleFlag());
    EXPECT_TRUE(invoker->AcceptsInput());
    EXPECT_EQ(invoker->GetParent(), layer);
    EXPECT_FALSE(Filter().IsWidgetAllowed(Find<CWidget>("Other"))) << "the cutscene still holds the input";
    EXPECT_TRUE(Filter().IsWidgetAllowed(invoker));
    ClickAt(kOnOther);
    EXPECT_EQ(Count("OnClick"), 0);
}

TEST_F(CutsceneInvokerTest, SkippingStopsTheVoiceoverAndReopensTheGate)
{
    Load();
    Start();
    auto line = std::make_shared<VoiceLine>();
    SetCurrentVoiceover(line);
    invoker->SkipCutscene();
    EXPECT_FALSE(line->playing);
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    EXPECT_TRUE(IsCutsceneVoiceoverGateOpen());

    // A click that cuts a playing step short stops the line as well.
    Load();
    Start();
    auto second = std::make_shared<VoiceLine>();
    SetCurrentVoiceover(second);
    ClickAt(kOnStageOnly);
    EXPECT_FALSE(second->playing);
}

// A looping step repeats until a click, for both invokers; the looped
// invoker also switches the loop off.
TEST_F(CutsceneInvokerTest, ALoopingStepRepeatsUntilAClick)
{
    for (const char* invokerClass : {"CCutsceneInvoker", "CCutsceneInvokerLooped"})
    {
        SCOPED_TRACE(invokerClass);
        SContent content;
        content.invokerClass = invokerClass;
        content.loopFirstStep = true;
        Load(content);
        Start();
        Step(3 * kFramesPerSecond + 10);
        EXPECT_EQ(invoker->GetCurrentStep(), 0u);
        EXPECT_TRUE(scenarios[0]->IsPlaying());
        ClickAt(kOnStageOnly);
        EXPECT_EQ(invoker->GetCurrentStep(), 1u);
        EXPECT_TRUE(scenarios[1]->IsPlaying());
    }
}

TEST_F(CutsceneInvokerTest, TheLoopedInvokerReleasesLoopsOnClickAndOnSkip)
{
    SContent content;
    content.invokerClass = "CCutsceneInvokerLooped";
    content.loopFirstStep = true;
    Load(content);
    Start();
    Step(kFramesPerSecond + 5);
    ClickAt(kOnStageOnly);
    EXPECT_FALSE(scenarios[0]->IsAutoLoop()) << "the click switched the loop off";

    // Skip: every step stops looping first, so the skip ends them all.
    Load(content);
    Start();
    Step(kFramesPerSecond + 5);
    invoker->SkipCutscene();
    EXPECT_FALSE(scenarios[0]->IsAutoLoop());
    EXPECT_FALSE(invoker->IsRunning());
    ExpectAt(actors[0], EndOf(0));
    ExpectAt(actors[1], EndOf(1));
}

// A click that ends a step which does not loop also releases and passes the
// looping step it leads to.
TEST_F(CutsceneInvokerTest, TheLoopedInvokerPassesALoopingStepReachedByAClick)
{
    SContent content;
    content.invokerClass = "CCutsceneInvokerLooped";
    content.steps = {1.0f, 1.0f, 1.0f};
    Load(content);
    ASSERT_EQ(scenarios[1]->SetAutoLoop(true), false);
    Start();
    ClickAt(kOnStageOnly);
    EXPECT_EQ(invoker->GetCurrentStep(), 2u);
    EXPECT_FALSE(scenarios[1]->IsAutoLoop());
    ExpectAt(actors[1], EndOf(1));
}

TEST_F(CutsceneInvokerTest, AsCutscenePlayerItAnswersForTheBackKey)
{
    const struct
    {
        bool showSkip;
        bool stepOnClick;
        bool allowed;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.showSkip << c.stepOnClick);
        SContent content;
        content.showSkip = c.showSkip;
        content.stepOnClick = c.stepOnClick;
        Load(content);
        ICutscenePlayer& player = *invoker;
        EXPECT_FALSE(player.IsCutsceneRunning());
        Start();
        EXPECT_TRUE(player.IsCutsceneRunning());
        EXPECT_EQ(player.IsCutsceneSkipAllowed(), c.allowed);
        player.SkipRunningCutscene();
        EXPECT_FALSE(player.IsCutsceneRunning());
        ExpectAt(actors[1], EndOf(1));
    }
}

TEST_F(CutsceneInvokerTest, TheScenesFastForwardSkipsTheCutscene)
{
    Load();
    Start();
    invoker->FastForward();
    EXPECT_FALSE(invoker->IsRunning());
    ExpectAt(actors[1], EndOf(1));
    EXPECT_EQ(Count("OnSkip"), 1);
}

// Before it starts the cutscene resets the player's zoom at once (unless
// "Perform Unzoom" is cleared) and puts the scene on its zoom rectangle; when
// it has stopped, back under the scene, the scene leaves the rectangle.
TEST_F(CutsceneInvokerTest, TheSceneUnzoomsAndHoldsTheZoomRectangleWhileTheCutsceneRuns)
{
    for (const bool unzoom : {true, false})
    {
        SContent content;
        content.stageScene = true;
        content.performUnzoom = unzoom;
        Load(content);
        const auto scene = Find<CBaseScene2D>("Stage");
        const auto frame = Find<CZoomingRectangle>("Stage.Frame");
        ASSERT_TRUE(scene && frame);
        ASSERT_EQ(scene->GetZoomingRectangle(), nullptr);
        const rect whole = scene->GetViewRect();
        const rect zoomed(200.0f, 100.0f, 712.0f, 484.0f);
        ASSERT_TRUE(scene->AnimateViewToRect(zoomed, 0.0f));

        Start();
        const rect view = scene->GetViewRect();
        const rect& expected = unzoom ? whole : zoomed;
        EXPECT_NEAR(view.left, expected.left, 1e-3f) << "unzoom " << unzoom;
        EXPECT_NEAR(view.top, expected.top, 1e-3f) << "unzoom " << unzoom;
        EXPECT_NEAR(view.right, expected.right, 1e-3f) << "unzoom " << unzoom;
        EXPECT_NEAR(view.bottom, expected.bottom, 1e-3f) << "unzoom " << unzoom;
        EXPECT_EQ(scene->GetZoomingRectangle(), frame);

        invoker->SkipCutscene();
        StepUntil([&] { return invoker->GetParent() == scene; }, 2 * kFramesPerSecond);
        ASSERT_TRUE(invoker->GetParent() == scene) << "the stop came";
        EXPECT_EQ(scene->GetZoomingRectangle(), nullptr);
    }
}

// What content and saves name: the fields in order with their kinds and
// defaults (the steps group and the events are member lists, the parent kept
// for the stop and the played flag read-only), the unzoom's description and
// the script functions; the looped invoker adds nothing.
TEST_F(CutsceneInvokerTest, TheInvokersRegisterTheirFieldsEventsAndFunctions)
{
    Load();
    constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds
    const RegisteredClass invokerRow = {"CCutsceneInvoker",
                                        "CWidget",
                                        0,
                                        {{"Scenarios", "", kList, ""},
                                         {"Steps count", "uint32", 0, "1"},
                                         {"Step Forward On Scenario End", "bool", 0, "1"},
                                         {"Step Forward On Click", "bool", 0, "1"},
                                         {"Show blackbars", "bool", 0, "1"},
                                         {"Show skip", "bool", 0, "1"},
                                         {"Custom skip button", "-> CWidget", 0, ""},
                                         {"Skip Auto Save", "bool", 0, "0"},
                                         {"Perform Unzoom", "bool", 0, "1"},
                                         {"Cutscene zoom rectangle", "-> CZoomingRectangle", 0, ""},
                                         // A reference to any hierarchy object.
                                         {"Original Parent", "-> CRttiClass", 1, ""},
                                         {"Already played", "bool", 1, "0"},
                                         {"OnStepForward", "", kList, "", "Events", "Events"},
                                         {"OnSkip", "", kList, "", "Events", "Events"},
                                         {"OnFinished", "", kList, "", "Events", "Events"},
                                         {"OnScenarioPlay", "", kList, "", "Events", "Events"},
                                         {"OnScenarioEnd", "", kList, "", "Events", "Events"},
                                         {"OnCutscenePlay", "", kList, "", "Events", "Events"}}};
    const RegisteredClass loopedRow = {"CCutsceneInvokerLooped", "CCutsceneInvoker", 0, {}};
    for (const RegisteredClass* row : {&invokerRow, &loopedRow})
    {
        const auto fresh =
            std::dynamic_pointer_cast<CRttiClass>(m_scene->CreateObject("Fresh", row->name, nullptr));
        ASSERT_NE(fresh, nullptr) << row->name;
        ExpectRegistered(*row, *fresh);
    }

    const std::shared_ptr<CClassTypeInfo> type = CCutsceneInvoker::GetStaticTypeInfo();
    for (const auto& field : type->GetOwnFields())
        if (field->GetName() == "Perform Unzoom")
            EXPECT_EQ(field->GetDescription(), "If set to true, any zoom (e.g. pinch) will be reseted before start of "
                                               "cutscene. This zoom is not restored after end.");
        else
            EXPECT_EQ(field->GetDescription(), "") << field->GetName();
    for (const char* function : {"ScenarioFinished", "SkipCutscene", "DoStop"})
        EXPECT_NE(type->FindFunction(function), nullptr) << function;
}

// The HUD's hide operation calls back only a function the target has; the
// answer tells the caller whether it must stop at once.
TEST_F(CutsceneInvokerTest, HideBlackbarsConnectsOnlyAFunctionTheTargetHas)
{
    const struct
    {
        const char* function;
        bool connected;
    } cases[] = {{"DoStop", true}, {"DoDeactivate", false}, {"", false}};
    Load();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        LogCapture log;
        EXPECT_EQ(hud->HideBlackbars(invoker, c.function), c.connected);
        EXPECT_TRUE(hideBars->IsPlaying());
        hud->OnBlackbarsHidden();
        EXPECT_EQ(hideBars->FindTrigger("OnEnd"), nullptr);
    }
    EXPECT_FALSE(hud->HideBlackbars(nullptr, "DoStop")) << "no target, nothing to connect";
}

TEST_F(CutsceneInvokerTest, AHUDWithoutBarsWidgetShowsAndHidesNothing)
{
    m_scene = CHierarchy::Create(false);
    const auto made = std::dynamic_pointer_cast<CHUD>(m_scene->CreateObject("HUD", "CHUD", nullptr));
    ASSERT_NE(made, nullptr);
    made->Activate();
    made->ShowBlackbars();
    EXPECT_TRUE(made->IsActive()) << "without the widget the HUD stays active";
    EXPECT_FALSE(made->HideBlackbars(made, "Activate"));
}

// Only a visible, opaque panel of a full-screen step hides what lies behind it.
TEST_F(CutsceneInvokerTest, TheOpaqueDrawKeyNeedsAVisibleOpaqueFullScreenPanel)
{
    m_scene = CHierarchy::Create(false);
    const auto panel = std::dynamic_pointer_cast<CPanel>(m_scene->CreateObject("Movie", "CPanel", nullptr));
    const auto scenario =
        std::dynamic_pointer_cast<CScenario>(m_scene->CreateObject("Title", "CScenario", nullptr));
    ASSERT_TRUE(panel && scenario);
    panel->SetDrawPriority(9);
    panel->SetDrawOrder(42);
    const struct
    {
        const char* what;
        bool withPanel;
        bool fullScreen;
        bool visible;
        float alpha;
        bool answers;
    } cases[] = {
        {"opaque full-screen panel", true, true, true, 1.0f, true},
        {"alpha just at the limit", true, true, true, 0.99f, true},
        {"translucent", true, true, true, 0.98f, false},
        {"hidden", true, true, false, 1.0f, false},
        {"not full screen", true, false, true, 1.0f, false},
        {"scenario only", false, true, true, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel->SetVisible(c.visible);
        panel->SetColor(color(1.0f, 1.0f, 1.0f, c.alpha));
        CCutsceneElement element(c.withPanel ? panel : nullptr, scenario, c.fullScreen);
        int priority = -1;
        int order = -1;
        EXPECT_EQ(element.GetOpaqueDrawKey(priority, order), c.answers);
        if (c.answers)
        {
            EXPECT_EQ(priority, 9);
            EXPECT_EQ(order, 42);
        }
    }
}
// While a full-screen opaque step shows, the renderer learns that nothing
// behind its panel need be drawn: the draw pass raises the renderer's cut-off
// to the panel's priority and draw order.
TEST_F(CutsceneInvokerTest, AFullScreenStepRaisesTheRenderersDrawCutOff)
{
    for (const bool fullScreen : {true, false})
    {
        SCOPED_TRACE(fullScreen);
        const std::shared_ptr<IGfxRenderer> made =
            CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(made);
        ASSERT_NE(renderer, nullptr);
        CKelm::GetServiceSlots().renderer = made;
        SContent content;
        content.steps.clear();
        content.movieStep = true;
        content.movieFullScreen = fullScreen;
        Load(content);
        const auto movie = Find<CPanel>("Stage.Movie");
        ASSERT_NE(movie, nullptr);
        Start();
        ASSERT_TRUE(invoker->IsRunning()) << "a step whose panel does not play waits for a click";
        // Two passes: the second sees the draw numbers the first gave.
        for (int pass = 0; pass < 2; ++pass)
        {
            renderer->SetNextId(1);
            m_scene->GetRootObject()->UpdateDrawOrder();
        }
        const uint32_t expected =
            fullScreen ? (uint32_t(movie->GetDrawPriority()) << 28 | uint32_t(movie->GetDrawOrder())) : 0u;
        EXPECT_EQ(renderer->GetDrawCutOff(), expected);
        EXPECT_GT(movie->GetDrawOrder(), 0);
        invoker->SkipCutscene();
        Unload();
        renderer->Finalize();
        CKelm::GetServiceSlots().renderer.reset();
    }
}
} // namespace Tarvo::Test
