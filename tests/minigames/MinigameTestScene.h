#pragma once
// Two scenes for the minigame tests: a HUD scene with its minigame parts (the skip
// group "SkipParent" holding the button "Skip", the progress bar "Bar", the
// help scenario "Help" and its label "HelpLine", the guidelines button
// "Guide") and the inventory, and a location whose panel "Puzzle" holds the toggle
// puzzle "Lock": B1 lists B2, B2 lists B3, all off; its "OnStart" and
// "OnFinished" note themselves in the log (the finish's note only when the
// minigame already reads as passed), and its guidelines pop-up "Guidelines"
// is hidden. The hierarchies' project is a recording one: it keeps the
// achievement events and the game sounds it is asked for.
//
// Frames are 1/64 s.
#include "core/AchievementEvents.h"
#include "core/Kelm.h"
#include "game/hud/HUD.h"
#include "game/items/Inventory.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/toggle_buttons/ToggleLinkedButtons.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ScenarioXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
struct SRecordedEvent
{
    int event;
    int attribute;
    int category;
    bool operator==(const SRecordedEvent& other) const
    {
        return event == other.event && attribute == other.attribute && category == other.category;
    }
};

inline std::ostream& operator<<(std::ostream& out, const SRecordedEvent& e)
{
    return out << "{" << e.event << ", " << e.attribute << ", " << e.category << "}";
}

class CRecordingProject : public CProject
{
public:
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float /*time*/) override
    {
        events.push_back({event, attribute, category});
        records.emplace_back(event, attribute, category, std::dynamic_pointer_cast<CHierarchyObject>(object));
    }
    using CHierarchyObject::PlayGameSound;
    using IHierarchyProject::PlayGameSound;
    bool PlayGameSound(const std::string& name) override
    {
        sounds.push_back(name);
        return true;
    }
    int GetCurrentContentType() const override
    {
        return contentType ? *contentType : CProject::GetCurrentContentType();
    }
    // When set, the type of the game content being played.
    std::optional<int> contentType;
    std::vector<SRecordedEvent> events;
    // The same events as full records, with the objects they concern.
    std::vector<SAchievementEvent> records;
    std::vector<std::string> sounds;
};

// The object's number goes into two of the GUID's bytes (a byte part of the
// text keeps only its low eight bits), so numbers up to 65535 stay apart; a
// number below 256 gives the text it always gave.
inline std::string MinigameGuid(int n)
{
    return "4800:91:0:0:0:0:0:0:" + std::to_string(n / 256) + ":" + std::to_string(n % 256) + ":0";
}

// A scenario moving the skip group from x 0 to x 10 over the seconds.
inline std::string MinigameScenario(const std::string& name, int guid, float seconds)
{
    return SlidingScenarioXml(name, MinigameGuid, guid, 3, seconds);
}

inline std::string Note(const std::string& name, int guid, const std::string& text, const std::string& inner = "")
{
    return "          <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + MinigameGuid(guid) +
           "\">\n            <SCHEMA><PROPERTY NAME=\"Log level\">0</PROPERTY><PROPERTY NAME=\"Log text\">" + text +
           "</PROPERTY></SCHEMA>\n" + inner + "          </OBJECT>\n";
}

inline std::string Button(const std::string& name, int guid, const std::string& links)
{
    return "        <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CLinkedToggleButton\" GUID=\"" + MinigameGuid(guid) +
           "\">\n          <SCHEMA><PROPERTY NAME=\"Width\">40</PROPERTY><PROPERTY NAME=\"Height\">40</PROPERTY>"
           "<PROPERTY NAME=\"Connected buttons\">" + links + "</PROPERTY></SCHEMA>\n        </OBJECT>\n";
}

// The HUD's own scene.
inline std::string HudScene()
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"HudRoot\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" << MinigameGuid(1) << "\">\n"
        << "    <OBJECT NAME=\"HUD\" CLASSNAME=\"CHUD\" GUID=\"" << MinigameGuid(2) << "\">\n"
        << "      <SCHEMA>\n"
        << "        <PROPERTY NAME=\"MG Skip parent\">" << MinigameGuid(3) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"MG Skip button\">" << MinigameGuid(4) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"MG Progress Bar Scenario\">" << MinigameGuid(10) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Restore Skip Time\">1</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Show Help Scenario\">" << MinigameGuid(20) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"Help Label\">" << MinigameGuid(5) << "</PROPERTY>\n"
        << "        <PROPERTY NAME=\"MG guidelines button\">" << MinigameGuid(6) << "</PROPERTY>\n"
        << "      </SCHEMA>\n"
        << "      <OBJECT NAME=\"SkipParent\" CLASSNAME=\"CWidget\" GUID=\"" << MinigameGuid(3) << "\">\n"
        << "        <SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>\n"
        << "        <OBJECT NAME=\"Skip\" CLASSNAME=\"CWidget\" GUID=\"" << MinigameGuid(4) << "\"/>\n"
        << "      </OBJECT>\n"
        << "      <OBJECT NAME=\"HelpLine\" CLASSNAME=\"CLabel\" GUID=\"" << MinigameGuid(5) << "\"/>\n"
        << "      <OBJECT NAME=\"Guide\" CLASSNAME=\"CWidget\" GUID=\"" << MinigameGuid(6) << "\"/>\n"
        << MinigameScenario("Bar", 10, 1.0f) << MinigameScenario("Help", 20, 0.5f)
        << "    </OBJECT>\n"
        << "    <OBJECT NAME=\"Inventory\" CLASSNAME=\"CInventory\" GUID=\"" << MinigameGuid(50) << "\"/>\n"
        << "  </OBJECT>\n</HIERARCHY>\n";
    return xml.str();
}

// The location holding the puzzle.
inline std::string MinigameScene(const std::string& puzzleClass = "CToggleLinkedButtonsMinigame",
                                 bool withButtons = true)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" << MinigameGuid(51) << "\">\n"
        << "    <OBJECT NAME=\"Puzzle\" CLASSNAME=\"CWidget\" GUID=\"" << MinigameGuid(60) << "\">\n"
        << "      <OBJECT NAME=\"Lock\" CLASSNAME=\"" << puzzleClass << "\" GUID=\"" << MinigameGuid(70) << "\">\n"
        << "        <SCHEMA>\n"
        << "          <PROPERTY NAME=\"Help Text\">MG_LOCK_HELP</PROPERTY>\n"
        << "          <PROPERTY NAME=\"Guidelines popup\">" << MinigameGuid(90) << "</PROPERTY>\n"
        << "        </SCHEMA>\n"
        << "        <OBJECT NAME=\"OnStart\" CLASSNAME=\"CHierarchyObject\" GUID=\"" << MinigameGuid(71) << "\">\n"
        << Note("Started", 72, "note: OnStart") << "        </OBJECT>\n"
        << "        <OBJECT NAME=\"OnPaused\" CLASSNAME=\"CHierarchyObject\" GUID=\"" << MinigameGuid(73) << "\">\n"
        << Note("Paused", 74, "note: OnPaused") << "        </OBJECT>\n"
        << "        <OBJECT NAME=\"OnSkipped\" CLASSNAME=\"CHierarchyObject\" GUID=\"" << MinigameGuid(75) << "\">\n"
        << Note("Skipped", 76, "note: OnSkipped") << "        </OBJECT>\n"
        << "        <OBJECT NAME=\"OnFinished\" CLASSNAME=\"CHierarchyObject\" GUID=\"" << MinigameGuid(77) << "\">\n"
        << Note("Finished", 78, "note: OnFinished sees the minigame passed",
                "            <OBJECT NAME=\"Conditions\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + MinigameGuid(79) +
                    "\">\n              <OBJECT NAME=\"Passed\" CLASSNAME=\"CMinigamePassedCondition\" GUID=\"" +
                    MinigameGuid(80) + "\">\n                <SCHEMA><PROPERTY NAME=\"Minigame\">" + MinigameGuid(70) +
                    "</PROPERTY></SCHEMA>\n              </OBJECT>\n            </OBJECT>\n")
        << "        </OBJECT>\n";
    if (withButtons)
        xml << Button("B1", 81, MinigameGuid(82)) << Button("B2", 82, MinigameGuid(83)) << Button("B3", 83, "");
    xml << "      </OBJECT>\n"
        << "    </OBJECT>\n"
        << "    <OBJECT NAME=\"Guidelines\" CLASSNAME=\"CWidget\" GUID=\"" << MinigameGuid(90) << "\">\n"
        << "      <SCHEMA><PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA>\n"
        << "    </OBJECT>\n"
        << "  </OBJECT>\n</HIERARCHY>\n";
    return xml.str();
}

class MinigameSceneTest : public ::testing::Test
{
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
    }
    void TearDown() override
    {
        ReleaseScenes();
        m_project.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    // Ends the scenes loaded last (a test that loads again leaves none of the
    // earlier ones alive: their HUD and inventory would stay the registered ones).
    void ReleaseScenes()
    {
        for (std::shared_ptr<CHierarchy>* scene : {&m_scene, &m_hudScene})
        {
            if (*scene && (*scene)->IsAlive())
                (*scene)->Finalize();
            scene->reset();
        }
    }
    std::shared_ptr<CHierarchy> LoadScene(const std::string& xml, const char* name)
    {
        std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        scene->SetProject(m_project);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        EXPECT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, name), true));
        return scene;
    }
#ifdef TARVO_DEMO_DIR
    // The HUD and the demo's location file (Game/<file>) as the game loads
    // them: the location's compiled twin in the folder the play command lays
    // out (the test build lays it out), else, in a build without that folder,
    // its XML; the load logs no error. fromXml: the XML in any build (a test
    // that must read it says why).
    void LoadDemoLocation(const char* file, bool fromXml = false)
    {
        ReleaseScenes();
        m_project = std::make_shared<CRecordingProject>();
        m_hudScene = LoadScene(HudScene(), "hud");
        const LogCapture log;
#ifdef TARVO_DEMO_LAYOUT
        if (fromXml)
            m_scene = LoadScene(ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file), file);
        else
        {
            const std::string twin =
            CHierarchy::GetBinaryFileName((std::filesystem::path(TARVO_DEMO_LAYOUT) / "Game" / file).string());
            m_scene = CHierarchy::Create(false);
            m_scene->SetProject(m_project);
            const std::string bytes = ReadFile(twin);
            std::vector<uint8_t> data(bytes.begin(), bytes.end());
            EXPECT_FALSE(data.empty()) << twin;
            EXPECT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&data, twin.c_str()), true))
                << twin;
        }
#else
        (void)fromXml;
        m_scene = LoadScene(ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file), file);
#endif
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find(":E:"), std::string::npos) << line;
    }
#endif
    void Load(const std::string& xml = MinigameScene())
    {
        ReleaseScenes();
        m_project = std::make_shared<CRecordingProject>();
        const LogCapture log;
        m_hudScene = LoadScene(HudScene(), "hud");
        m_scene = LoadScene(xml, "minigame");
        m_hud = Find<CHUD>("HUD");
        ASSERT_NE(m_hud, nullptr);
        m_lock = Find<CToggleLinkedButtonsMinigame>("Puzzle.Lock");
        m_base = Find<CBaseMinigame>("Puzzle.Lock");
        ASSERT_NE(m_base, nullptr) << testing::PrintToString(log.Lines());
    }
    // An object of the location, else of the HUD's scene.
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        std::shared_ptr<IHierarchyObject> found = m_scene ? m_scene->FindObjectByPath(path) : nullptr;
        if (!found && m_hudScene)
            found = m_hudScene->FindObjectByPath(path);
        return std::dynamic_pointer_cast<T>(found);
    }
    std::shared_ptr<CLinkedToggleButton> Button(int n) const
    {
        return Find<CLinkedToggleButton>("Puzzle.Lock.B" + std::to_string(n));
    }
    void Press(int n) { Button(n)->MouseButtonDown(1, vec2(5.0f, 5.0f)); }
    std::string Toggles() const
    {
        std::string states;
        for (int n = 1; n <= 3; ++n)
            states += Button(n)->IsToggled() ? '1' : '0';
        return states;
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_hudScene->Update(kStep);
            m_scene->Update(kStep);
        }
    }
    float BarTime() const { return Find<CScenario>("HUD.Bar")->GetTime(); }

    std::shared_ptr<CRecordingProject> m_project;
    std::shared_ptr<CHierarchy> m_hudScene;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CToggleLinkedButtonsMinigame> m_lock;
    std::shared_ptr<CBaseMinigame> m_base;
};
} // namespace Tarvo::Test
