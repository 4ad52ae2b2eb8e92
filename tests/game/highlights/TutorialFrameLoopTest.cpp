// Tutorials in a running game: a small project written to a temporary folder
// (one location with a HUD and its menu button, nine target panels P1..P9,
// a button X that is no target, a lamp whose activity is the tutorial's
// activation condition, the tutorial T with its skip button S, and a holder
// of show and close actions) on a whole engine core with the null renderer.
// Clicks are SDL events pushed into a window and go through the real input
// source, the widgets input manager and the input filter; one update of
// 1/64 s per frame. Events log through log actions, so the log tells what
// fired.
#include "game/highlights/TutorialObject.h"
#include "game/services/TutorialLabels.h"
#include "io/MemoryStream.h"
#include "project/BackKeyChain.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/ActionLogic.h"
#include "support/SceneXml.h"
#include "support/WindowedProject.h"
#include "widgets/Button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
constexpr const char* kEventMarker = "event ";
constexpr int kHead = 4800;

std::string Guid(int n)
{
    return std::to_string(kHead) + ":1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// A log action child that writes "event <text>".
std::string LogAction(int& n, const std::string& text)
{
    const int id = n++;
    return "<OBJECT NAME=\"Log" + std::to_string(id) + "\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + Guid(id) +
           "\"><SCHEMA><PROPERTY NAME=\"Log text\">event " + text + "</PROPERTY></SCHEMA></OBJECT>\n";
}

// An event group that logs "<who> <event>".
std::string LoggedEvent(int& n, const std::string& who, const std::string& event)
{
    const int id = n++;
    return "<OBJECT NAME=\"" + event + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + Guid(id) + "\">\n" +
           LogAction(n, who + " " + event) + "</OBJECT>\n";
}

std::string Panel(const std::string& name, int id, int x, int y, int w, int h, bool logged, int& n,
                  const std::string& className = "CPanel")
{
    std::string text = "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + Guid(id) +
                       "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + std::to_string(x) + ":" +
                       std::to_string(y) + "</PROPERTY><PROPERTY NAME=\"Width\">" + std::to_string(w) +
                       "</PROPERTY><PROPERTY NAME=\"Height\">" + std::to_string(h) +
                       "</PROPERTY><PROPERTY NAME=\"No Input\">0</PROPERTY></SCHEMA>\n";
    if (logged)
        text += LoggedEvent(n, name, "OnClick");
    return text + "</OBJECT>\n";
}

// The guids: 2 screen, 3 HUD, 10..18 P1..P9, 20 X, 21 Menu, 22 Lamp, 30 T,
// 31 S, 32 T2, 40 the action holder, 41 close finished, 42 close
// unfinished; 100 on: event groups and actions.
struct SRoom
{
    std::string tutorialClass = "CTutorialObject";
    std::string skipClass = "CPanel";
    bool compulsory = false;
    int targets = 2;
    bool legacyTargets = false;
    bool secondTutorial = false;
    bool hoLabels = false;
};

std::string Tutorial(const std::string& name, int id, const SRoom& room, int& n, bool withSkip)
{
    std::string targets;
    for (int i = 0; i < room.targets; ++i)
        targets += (i ? "|" : "") + Guid(10 + i);
    std::string text = "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + room.tutorialClass + "\" GUID=\"" + Guid(id) +
                       "\"><SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY>"
                       "<PROPERTY NAME=\"Color\">1:1:1:0</PROPERTY>"
                       "<PROPERTY NAME=\"Width\">1024</PROPERTY><PROPERTY NAME=\"Height\">768</PROPERTY>"
                       "<PROPERTY NAME=\"Fade Time\">0.25</PROPERTY>";
    if (room.legacyTargets)
        for (int i = 0; i < room.targets; ++i)
            text += "<PROPERTY NAME=\"Target" + std::to_string(i + 1) + "\">" + Guid(10 + i) + "</PROPERTY>";
    else
        text += "<PROPERTY NAME=\"Targets\">" + targets + "</PROPERTY>";
    if (withSkip)
        text += "<PROPERTY NAME=\"Skip button\">" + Guid(31) + "</PROPERTY>";
    if (room.compulsory)
        text += "<PROPERTY NAME=\"Compulsory\">1</PROPERTY>";
    if (room.hoLabels)
        text += "<PROPERTY NAME=\"HO labels are targets\">1</PROPERTY>";
    text += "</SCHEMA>\n";
    if (withSkip)
        text += Panel("S", 31, 100, 600, 120, 40, false, n, room.skipClass);
    for (int i = 1; i <= 9; ++i)
        text += LoggedEvent(n, name, "OnClickTarget" + std::to_string(i));
    for (const char* event : {"OnShow", "OnHide", "OnCommit", "OnRollBack", "On Miss Tap", "OnGestureRecognized"})
        text += LoggedEvent(n, name, event);
    const int group = n++;
    const int condition = n++;
    text += "<OBJECT NAME=\"Activate Conditions\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + Guid(group) +
            "\"><OBJECT NAME=\"LampOn\" CLASSNAME=\"CIsActiveCondition\" GUID=\"" + Guid(condition) +
            "\"><SCHEMA><PROPERTY NAME=\"Target\">" + Guid(22) + "</PROPERTY></SCHEMA></OBJECT></OBJECT>\n";
    return text + "</OBJECT>\n";
}

std::string Closer(const std::string& name, int id, int tutorial, bool finish)
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"CHideTutorialAction\" GUID=\"" + Guid(id) +
           "\"><SCHEMA><PROPERTY NAME=\"Tutorial\">" + Guid(tutorial) + "</PROPERTY><PROPERTY NAME=\"Finish\">" +
           (finish ? "1" : "0") + "</PROPERTY><PROPERTY NAME=\"Show\">0</PROPERTY></SCHEMA></OBJECT>\n";
}

std::string Room(const SRoom& room)
{
    int n = 100;
    std::string screen;
    for (int i = 0; i < 9; ++i)
        screen += Panel("P" + std::to_string(i + 1), 10 + i, 20 + 110 * i, 100, 100, 80, false, n);
    screen += Panel("X", 20, 400, 300, 100, 80, true, n);
    screen += Panel("Menu", 21, 900, 700, 100, 50, true, n);
    screen += "<OBJECT NAME=\"Lamp\" CLASSNAME=\"CPanel\" GUID=\"" + Guid(22) +
              "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">700:500</PROPERTY>"
              "<PROPERTY NAME=\"Width\">10</PROPERTY><PROPERTY NAME=\"Height\">10</PROPERTY>"
              "<PROPERTY NAME=\"No Input\">1</PROPERTY></SCHEMA></OBJECT>\n";
    screen += Tutorial("T", 30, room, n, true);
    if (room.secondTutorial)
    {
        SRoom second = room;
        second.targets = 1;
        second.legacyTargets = false;
        second.tutorialClass = "CTutorialObject";
        screen += Tutorial("T2", 32, second, n, false);
    }
    screen += "<OBJECT NAME=\"Scripts\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + Guid(40) + "\">\n" +
              Closer("Finish", 41, 30, true) + Closer("Abandon", 42, 30, false) + "</OBJECT>\n";
    screen += "<OBJECT NAME=\"HUD\" CLASSNAME=\"CHUD\" GUID=\"" + Guid(3) +
              "\"><SCHEMA><PROPERTY NAME=\"Width\">0</PROPERTY><PROPERTY NAME=\"Height\">0</PROPERTY>"
              "<PROPERTY NAME=\"Menu button\">" +
              Guid(21) + "</PROPERTY></SCHEMA></OBJECT>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n<OBJECT NAME=\"Room\" "
           "CLASSNAME=\"CHierarchyRoot\" GUID=\"" +
           Guid(1) + "\">\n<OBJECT NAME=\"Screen\" CLASSNAME=\"CBaseScene2D\" GUID=\"" + Guid(2) + "\">\n" + screen +
           "</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
}

class TutorialFrameLoop : public Tarvo::Test::WindowedProjectTest
{
protected:
    void Start(const SRoom& room, bool tutorialsOn = true)
    {
        Write("Game/teaching.kelmproject", Tarvo::Test::OneRoomProject("teaching", kHead + 1));
        Write("Game/room.kelmmap", Room(room));
        Begin(tutorialsOn);
    }
    void Begin(bool tutorialsOn)
    {
        StartWindowedProject("teaching.kelmproject", "", 2);
        if (HasFatalFailure())
            return;
        const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
        ASSERT_NE(profiles, nullptr);
        m_profile = profiles->FindProfile("Learner");
        if (!m_profile)
            m_profile = profiles->CreateNewProfile("Learner");
        ASSERT_NE(m_profile, nullptr);
        profiles->SetCurrentProfile(m_profile);
        m_profile->SetTutorialEnabled(tutorialsOn);
        m_tutorial = Find<CTutorialObject>("T");
        ASSERT_NE(m_tutorial, nullptr);
        Frames(2);
        m_log->Clear();
    }
    // Saves the running scene as the room and starts the project again on it.
    void Reload()
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        m_tutorial.reset();
        TearDown();
        Write("Game/room.kelmmap", std::string(bytes.begin(), bytes.end()));
        Begin(true);
    }
    template <class T = CHierarchyObject> std::shared_ptr<T> Find(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<T>(std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), name);
    }
    std::string TargetsText()
    {
        std::string text;
        const std::shared_ptr<CClassField> field = m_tutorial->GetClassTypeInfo()->FindField("Targets", "");
        EXPECT_TRUE(field && field->ToString(m_tutorial.get(), text));
        return text;
    }
    void LightLamp() { Find<CWidget>("Lamp")->SetNoInput(false); }
    void Fire(const std::string& action) { Find<CActionLogic>(action)->FireAction(); }
    Strings Events()
    {
        Strings events;
        for (const std::string& line : m_log->Lines())
            if (const size_t at = line.find(kEventMarker); at != std::string::npos)
                events.push_back(line.substr(at + std::string(kEventMarker).size()));
        m_log->Clear();
        return events;
    }
    // The centre of P<n>.
    void ClickTarget(int n) { Click(70 + 110 * (n - 1), 140); }
    void ClickX() { Click(450, 340); }
    void ClickMenu() { Click(950, 725); }
    void ClickSkip() { Click(160, 620); }

    std::shared_ptr<IProfile> m_profile;
    std::shared_ptr<CTutorialObject> m_tutorial;
};

// Shown when its condition turns true, it fades in over 16 frames, lets only
// its targets and the menu button take clicks, reports the target; the close
// action fades it out over 16 frames, frees the input and commits; after a
// save and a new start it never shows again.
TEST_F(TutorialFrameLoop, ShowsRestrictsInputClosesAndStaysFinishedAfterReload)
{
    Start(SRoom{});
    Frames(4);
    EXPECT_FALSE(m_tutorial->IsVisible());
    ClickX();
    EXPECT_EQ(Events(), Strings{"X OnClick"});

    LightLamp();
    Frames(1);
    EXPECT_TRUE(m_log->Contains("T: Show tutorial"));
    EXPECT_EQ(Events(), Strings{"T OnShow"});
    EXPECT_TRUE(CTutorialObject::HasCurrentTutorial());
    int fadeIn = 0;
    while (m_tutorial->IsFading() && fadeIn < 40)
    {
        Frames(1);
        ++fadeIn;
    }
    EXPECT_EQ(fadeIn, 16);
    EXPECT_FLOAT_EQ(m_tutorial->GetColor().a, 1.0f);
    EXPECT_EQ(Events(), Strings{});

    ClickX();
    EXPECT_EQ(Events(), Strings{});
    ClickTarget(2);
    EXPECT_EQ(Events(), Strings{"T OnClickTarget2"});
    ClickMenu();
    EXPECT_EQ(Events(), Strings{"Menu OnClick"});

    Fire("Finish");
    EXPECT_TRUE(m_log->Contains("T: Closing tutorial"));
    Frames(15);
    EXPECT_FALSE(m_log->Contains("Closed and hidden tutorial"));
    Frames(1);
    EXPECT_TRUE(m_log->Contains("T: Closed and hidden tutorial"));
    EXPECT_EQ(Events(), Strings({"T OnHide", "T OnCommit"}));
    EXPECT_TRUE(m_tutorial->IsTutorialFinished());
    EXPECT_FALSE(CTutorialObject::HasCurrentTutorial());
    ClickX();
    EXPECT_EQ(Events(), Strings{"X OnClick"});

    Reload();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_tutorial->IsTutorialFinished());
    LightLamp();
    Frames(20);
    EXPECT_FALSE(m_tutorial->IsVisible());
    EXPECT_EQ(Events(), Strings{});
    ClickX();
    EXPECT_EQ(Events(), Strings{"X OnClick"});
}

// While the game fast-forwards (the automatic play-through) a tutorial whose
// condition turns true is not shown: it finishes at once, runs nothing,
// blocks no input, and the log says why after its "Show tutorial" line.
TEST_F(TutorialFrameLoop, WhileTheGameFastForwardsItIsNotShownAndTheLogSaysSo)
{
    Start(SRoom{});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_project->FastForward({}, false));
    LightLamp();
    Frames(20);
    EXPECT_FALSE(m_tutorial->IsVisible());
    EXPECT_TRUE(m_tutorial->IsTutorialFinished());
    EXPECT_FALSE(CTutorialObject::HasCurrentTutorial());
    const std::vector<std::string> lines = m_log->Lines();
    const auto shown = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.find("T: Show tutorial") != std::string::npos; });
    ASSERT_NE(shown, lines.end());
    ASSERT_NE(shown + 1, lines.end());
    EXPECT_NE(shown[1].find("T: not shown: the game fast-forwards; the tutorial counts as finished"), std::string::npos)
        << shown[1];
    EXPECT_EQ(Events(), Strings{});
    m_project->StopFastForward();
    ClickX();
    EXPECT_EQ(Events(), Strings{"X OnClick"}) << "no input is blocked";
}

// What the profile switch, the skip button, closing unfinished, a second
// tutorial, the ninth target, old target fields and destroying do.
TEST_F(TutorialFrameLoop, Cases)
{
    enum class EDo
    {
        kNothing,
        kSkip,
        kAbandon,
        kFinishThenWatchSecond,
        kClickNinth,
        kClickThirdLegacy,
        kDestroy,
        kClickLabel,
        kDrop,
    };
    struct Case
    {
        const char* what;
        SRoom room;
        bool tutorialsOn;
        EDo step;
        bool visibleAfter;
        bool finishedAfter;
        Strings events; // after the lamp lights (and the step)
        bool tutorialsOnAfter;
    };
    SRoom compulsory;
    compulsory.compulsory = true;
    SRoom checkbox;
    checkbox.skipClass = "CCheckbox";
    SRoom two;
    two.secondTutorial = true;
    SRoom nine;
    nine.targets = 9;
    SRoom labels;
    labels.hoLabels = true;
    SRoom legacy;
    legacy.targets = 3;
    legacy.legacyTargets = true;
    const std::vector<Case> cases = {
        {"tutorials off: finished silently", SRoom{}, false, EDo::kNothing, false, true, {}, false},
        {"tutorials off, compulsory: shows", compulsory, false, EDo::kNothing, true, false, {"T OnShow"}, false},
        {"skip button: switch off, committed", SRoom{}, true, EDo::kSkip, false, true,
         {"T OnShow", "T OnHide", "T OnCommit"}, false},
        {"skip check box: only the switch", checkbox, true, EDo::kSkip, true, false, {"T OnShow"}, false},
        {"closed unfinished: rolled back, shows again", SRoom{}, true, EDo::kAbandon, true, false,
         {"T OnShow", "T OnHide", "T OnRollBack", "T OnShow"}, true},
        {"a second tutorial waits for the fade-out", two, true, EDo::kFinishThenWatchSecond, false, true,
         {"T OnShow", "T OnHide", "T OnCommit", "T2 OnShow"}, true},
        {"the ninth target: usable, no event", nine, true, EDo::kClickNinth, true, false,
         {"T OnShow", "T OnClickTarget8"}, true},
        {"old target fields", legacy, true, EDo::kClickThirdLegacy, true, false, {"T OnShow", "T OnClickTarget3"},
         true},
        {"destroyed: input free", SRoom{}, true, EDo::kDestroy, false, false, {"T OnShow", "X OnClick"}, true},
        {"gone without leaving: input free", SRoom{}, true, EDo::kDrop, false, false, {"T OnShow", "X OnClick"},
         true},
        {"a hidden-object label takes clicks", labels, true, EDo::kClickLabel, true, false,
         {"T OnShow", "X OnClick"}, true},
        {"without the switch it does not", SRoom{}, true, EDo::kClickLabel, true, false, {"T OnShow"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Start(c.room, c.tutorialsOn);
        ASSERT_FALSE(HasFatalFailure());
        // X stands for a label of the running hidden-object scene.
        static std::weak_ptr<CHierarchyObject> s_label;
        s_label = Find("X");
        const HiddenObjectLabelSource installed = GetHiddenObjectLabelSource();
        SetHiddenObjectLabelSource(
            [](std::vector<std::shared_ptr<CHierarchyObject>>& out)
            {
                if (const std::shared_ptr<CHierarchyObject> label = s_label.lock())
                    out.push_back(label);
            });
        LightLamp();
        Frames(20);
        switch (c.step)
        {
        case EDo::kNothing:
            break;
        case EDo::kSkip:
            ClickSkip();
            Frames(20);
            break;
        case EDo::kAbandon:
            Fire("Abandon");
            Frames(20);
            break;
        case EDo::kFinishThenWatchSecond:
            EXPECT_FALSE(Find<CTutorialObject>("T2")->IsVisible());
            Fire("Finish");
            Frames(10);
            EXPECT_FALSE(Find<CTutorialObject>("T2")->IsVisible());
            Frames(10);
            EXPECT_TRUE(Find<CTutorialObject>("T2")->IsVisible());
            break;
        case EDo::kClickNinth:
            ClickTarget(9);
            ClickTarget(8);
            break;
        case EDo::kClickThirdLegacy:
            EXPECT_EQ(TargetsText(), Guid(10) + "|" + Guid(11) + "|" + Guid(12));
            ClickTarget(3);
            break;
        case EDo::kDrop:
        {
            // Taken out of the tree and let go, without its location being left.
            const std::weak_ptr<CTutorialObject> gone = m_tutorial;
            std::dynamic_pointer_cast<CHierarchyObject>(m_tutorial->GetParent())->RemoveChild(m_tutorial);
            m_tutorial.reset();
            EXPECT_TRUE(gone.expired());
            Frames(1);
            ClickX();
            break;
        }
        case EDo::kClickLabel:
            ClickX();
            break;
        case EDo::kDestroy:
            m_tutorial->GetHierarchy()->DestroyObject(m_tutorial);
            m_tutorial.reset();
            Frames(1);
            ClickX();
            break;
        }
        if (m_tutorial)
        {
            EXPECT_EQ(m_tutorial->IsVisible(), c.visibleAfter);
            EXPECT_EQ(m_tutorial->IsTutorialFinished(), c.finishedAfter);
        }
        EXPECT_EQ(CTutorialObject::HasCurrentTutorial(), c.visibleAfter || c.step == EDo::kFinishThenWatchSecond);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(m_profile->IsTutorialEnabled(), c.tutorialsOnAfter);
        SetHiddenObjectLabelSource(installed);
        TearDown();
    }
}

// While a tutorial is current the back key is taken before any menu and the
// project lights no switcher; once it is gone both are free again.
TEST_F(TutorialFrameLoop, ACurrentTutorialTakesTheBackKeyAndHoldsTheSwitchersBack)
{
    Start(SRoom{});
    EXPECT_FALSE(IsTutorialCurrent());
    EXPECT_FALSE(RunBackKeySteps(false));
    LightLamp();
    Frames(20);
    EXPECT_TRUE(IsTutorialCurrent());
    EXPECT_TRUE(RunBackKeySteps(false));
    EXPECT_TRUE(RunBackKeySteps(true));
    m_log->Clear();
    m_project->HighlightSwitchers();
    EXPECT_FALSE(m_log->Contains("Highlight switchers"));
    constexpr int kEscape = 23;
    m_project->OnSystemKey(kEscape, 0);
    EXPECT_FALSE(m_log->Contains("ShowInGameMenu"));
    Fire("Finish");
    Frames(20);
    EXPECT_FALSE(IsTutorialCurrent());
    EXPECT_FALSE(RunBackKeySteps(true));
    m_project->HighlightSwitchers();
    EXPECT_TRUE(m_log->Contains("Highlight switchers"));
    // Without a tutorial the key goes on to the in-game menu.
    m_project->OnSystemKey(kEscape, 0);
    EXPECT_TRUE(m_log->Contains("ShowInGameMenu"));
}
// The chain runs the steps by their order (install order within one), the
// first that takes the key ends it, a step installed again under its name
// replaces itself (as the latest of its order), and a step may leave Escape alone.
TEST(BackKeyChain, StepsRunByOrderAndTheFirstThatTakesTheKeyEndsTheWalk)
{
    std::vector<std::string> walked;
    static std::vector<std::string>* s_walked = nullptr;
    s_walked = &walked;
    const auto step = [](const std::string& name, bool takes)
    { return [name, takes](bool) { s_walked->push_back(name); return takes; }; };
    InstallBackKeyStep("test diary", kBackKeyStepDiary, step("diary", false));
    InstallBackKeyStep("test map", kBackKeyStepMap, step("map", false));
    InstallBackKeyStep("test map too", kBackKeyStepMap, step("map too", false));
    InstallBackKeyStep("test scene", kBackKeyStepHiddenObject,
                       [](bool deviceBack)
                       {
                           s_walked->push_back("scene");
                           return deviceBack;
                       });
    EXPECT_FALSE(RunBackKeySteps(false));
    EXPECT_EQ(walked, (std::vector<std::string>{"map", "map too", "diary", "scene"}));
    walked.clear();
    // Installed again, the step takes the place of the latest of its order.
    InstallBackKeyStep("test map", kBackKeyStepMap, step("map again", true));
    EXPECT_TRUE(RunBackKeySteps(true));
    EXPECT_EQ(walked, (std::vector<std::string>{"map too", "map again"}));
    walked.clear();
    RemoveBackKeyStep("test map");
    EXPECT_TRUE(RunBackKeySteps(true));
    EXPECT_EQ(walked, (std::vector<std::string>{"map too", "diary", "scene"}));
    for (const char* name : {"test diary", "test map too", "test scene"})
        RemoveBackKeyStep(name);
    walked.clear();
    RunBackKeySteps(true);
    EXPECT_TRUE(walked.empty());
}
} // namespace
} // namespace Tarvo
