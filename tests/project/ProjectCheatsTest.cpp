// The developer's cheats on a whole engine core (null renderer): a project
// with scenes of its own (two sharing a cheat word), a main menu and two game
// contents whose maps carry cheat words, objects that write down the lines
// offered to them, and stand-ins for the audio device, the sound manager, the
// platform services and the achievement container where the effect of a
// command is a call into them. Lines go in as the console's input line with
// the console command request raised (what Enter does); keys go in through
// the core's input as key events and are seen by the next update.
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "core/StartupParams.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "gfx/GfxChart2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "input/Cursor.h"
#include "input/CursorImpl.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "objects/DebugConsole.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "render/IRenderer.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/QuietSoundManager.h"
#include "support/TempDir.h"
#include "widgets/Dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr double kStep = 1.0 / 64.0;

// Engine key codes.
constexpr int kAlt = 12;
constexpr int kControl = 13;
constexpr int kKeyB = 37;
constexpr int kKeyI = 44;
constexpr int kKeyM = 48;
constexpr int kF4 = 85;
constexpr int kF6 = 87;
constexpr int kDeviceHome = 131;

// Writes down the lines offered to it and the dialogs' cancels it hears of.
class CCheatRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCheatRecorder, CHierarchyObject)

public:
    void OnCheat(const std::string& line) override
    {
        lines.push_back(line);
        CHierarchyObject::OnCheat(line);
    }
    void NoteCancel() { ++cancels; }

    std::vector<std::string> lines;
    int cancels = 0;
};

TARVO_IMPLEMENT_CLASS(CCheatRecorder, 0)

bool CCheatRecorder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteCancel", &CCheatRecorder::NoteCancel, 0));
    return true;
}

// Items as the cheats see them: the item class, whose "OnCollected" a note
// action records, and a kind of item derived from it that records the cheat
// lines it is given.
std::vector<std::string> s_collected;

class CCollectNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCollectNoteAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        s_collected.push_back(GetParentObject() ? GetParentObject()->GetName() : std::string());
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CCollectNoteAction, 0)

bool CCollectNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

class CTestItemKind : public CItem
{
    TARVO_DECLARE_CLASS(CTestItemKind, CItem)

public:
    void OnCheat(const std::string& line) override
    {
        lines.push_back(line);
        CItem::OnCheat(line);
    }
    std::vector<std::string> lines;
};

TARVO_IMPLEMENT_CLASS(CTestItemKind, 0)

bool CTestItemKind::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The master fades asked of the audio device.
class FadeRecordingDevice final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>&) override { return true; }
    bool Finalize() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override { return nullptr; }
    std::shared_ptr<IMusicLow> CreateMusic() override { return nullptr; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void FadeOut(float seconds) override { fades.push_back("out " + std::to_string(seconds)); }
    void FadeIn(float seconds) override { fades.push_back("in " + std::to_string(seconds)); }
    std::vector<std::string> fades;
};

class ReloadCountingSounds final : public QuietSoundManager
{
public:
    void LoadAllSounds() override { ++reloads; }
    int reloads = 0;
};

class AchievementResetRecorder final : public IPlatformServices
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
    bool ResetAchievements(int32_t service) override
    {
        services.push_back(service);
        return true;
    }
    std::vector<int32_t> services;
};

class CompletionCounter final : public IAchievementContainer
{
public:
    bool NotifyAchievements(const SAchievementEvent&) override { return false; }
    void PushAllProgress() override {}
    void ResetUncompletedProgress() override {}
    void CompleteAll() override { ++completions; }
    int completions = 0;
};

std::string Map(const std::string& name, int id)
{
    const std::string prefix = "4510:" + std::to_string(id) + ":0:0:0:0:0:0:0:";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" + name + R"(" CLASSNAME="CHierarchyRoot" GUID=")" + prefix + R"(1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID=")" + prefix + R"(2:0">
      <OBJECT NAME=")" + name + R"(Marker" CLASSNAME="CHierarchyObject" GUID=")" + prefix + R"(3:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

// A node of the project tree: name, class, file, cheat word and extra fields.
std::string Node(const std::string& name, const std::string& className, int id, const std::string& file,
                 const std::string& cheat, const std::string& extra = "")
{
    std::string schema = "<PROPERTY NAME=\"Filename\">" + file + "</PROPERTY>";
    if (!cheat.empty())
        schema += "<PROPERTY NAME=\"Cheat\">" + cheat + "</PROPERTY>";
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"4510:0:0:0:0:0:0:0:0:" +
           std::to_string(id) + ":0\"><SCHEMA>" + schema + extra + "</SCHEMA></OBJECT>\n";
}

class ProjectCheatsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CProject::SetHODebugDisplay(false);
        if (CKelm::GetCurrent())
            CKelm::GetCurrent()->SetPlatformServices(nullptr);
        m_recorder.reset();
        m_treeRecorder.reset();
        CloseProjectAndCore(m_project);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // The game folder, the core, the project loaded whole and (with enter)
    // its start-up scene entered, with a recorder in the scene and one in the
    // project's own tree; the console is open.
    void Start(bool cheats, bool enter = true)
    {
        std::filesystem::create_directories(m_dir.Path() / "Game");
        Write("settings.kelm", std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">cheats.kelmproject</OPTION>
  <OPTION NAME="USE_SAVE">0</OPTION>
  <OPTION NAME="UseAtlas">0</OPTION>
  <OPTION NAME="DISABLE_FULLSCREEN">1</OPTION>
  <OPTION NAME="Cheats"><OPTION NAME="Enabled">)") +
                                    (cheats ? "1" : "0") + R"(</OPTION></OPTION>
</Config>
)");
        Write("Game/cheats.kelmproject",
              R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="cheats" CLASSNAME="CProject" GUID="4510:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4510:0:0:0:0:0:0:0:0:2:0</PROPERTY></SCHEMA>
)" + Node("start", "CProject_Hierarchy", 2, "start.kelmmap", "home") +
                  Node("MainMenu", "CProject_Hierarchy", 3, "menu.kelmmap", "",
                       "<PROPERTY NAME=\"Is Main Menu\">1</PROPERTY>") +
                  Node("Gallery", "CProject_Hierarchy", 4, "gallery.kelmmap", "twin") +
                  Node("Guide", "CProject_Hierarchy", 5, "guide.kelmmap", "twin") +
                  Node("Credits", "CProject_Hierarchy", 6, "credits.kelmmap", "clash") + R"(
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4510:0:0:0:0:0:0:0:0:10:0">
      <SCHEMA><PROPERTY NAME="Content Type">0</PROPERTY></SCHEMA>
)" + Node("HUD", "CProject_HUD", 11, "hud.kelmmap", "") +
                  Node("room1", "CProject_Location", 12, "room1.kelmmap", "r1") +
                  Node("room2", "CProject_Location", 13, "room2.kelmmap", "clash") +
                  Node("room3", "CProject_Location", 14, "room3.kelmmap", "pair") + R"(
    </OBJECT>
    <OBJECT NAME="CE" CLASSNAME="CProject_GameContent" GUID="4510:0:0:0:0:0:0:0:0:20:0">
      <SCHEMA><PROPERTY NAME="Content Type">1</PROPERTY></SCHEMA>
)" + Node("HUD", "CProject_HUD", 21, "cehud.kelmmap", "") +
                  Node("bonus1", "CProject_Location", 22, "bonus1.kelmmap", "bonus") +
                  Node("bonus2", "CProject_Location", 23, "bonus2.kelmmap", "pair") + R"(
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        int id = 1;
        for (const char* map : {"start", "menu", "gallery", "guide", "credits", "room1", "room2", "room3", "bonus1",
                                "bonus2"})
            Write(std::string("Game/") + map + ".kelmmap", Map(map, id++));
        for (const char* hud : {"hud", "cehud"})
        {
            const std::string prefix = "4510:" + std::to_string(id++) + ":0:0:0:0:0:0:0:";
            Write(std::string("Game/") + hud + ".kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="HUD" CLASSNAME="CHierarchyRoot" GUID=")" + prefix + R"(1:0">
    <OBJECT NAME="HUDScene" CLASSNAME="CNonWideScene2D" GUID=")" + prefix + R"(2:0"/>
  </OBJECT>
</HIERARCHY>
)");
        }

        CCheatRecorder::GetStaticTypeInfo();
        CCollectNoteAction::GetStaticTypeInfo();
        CTestItemKind::GetStaticTypeInfo();
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_project = StartNullCoreWithProject(m_record, m_settings, m_root, "cheats.kelmproject");
        ASSERT_NE(m_project, nullptr);
        CRTTISystem::Get()._RegisterStaticTypes();
        ASSERT_EQ(m_project->AreCheatsEnabled(), cheats);
        m_treeRecorder = std::dynamic_pointer_cast<CCheatRecorder>(
            m_project->GetHierarchy()->CreateObject("TreeRecorder", "CCheatRecorder", m_project));
        ASSERT_NE(m_treeRecorder, nullptr);
        CConsole::GetInstance()->SetActive(true);
        if (!enter)
            return;
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
        m_recorder = AddRecorder("Recorder");
        ASSERT_NE(m_recorder, nullptr);
    }

    std::shared_ptr<CCheatRecorder> AddRecorder(const std::string& name)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        return std::dynamic_pointer_cast<CCheatRecorder>(
            scene->CreateObject(name, "CCheatRecorder", scene->GetRoot()));
    }

    std::shared_ptr<CProject_Hierarchy> FindNode(const std::string& name)
    {
        return FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // The line typed into the console and Enter: the next update runs it.
    void Type(const std::string& line)
    {
        CConsole::GetInstance()->SetInputLine(line);
        m_project->RequestConsoleCommand();
        m_project->UpdateProject(kStep);
    }

    std::shared_ptr<CNewInput> Input() { return std::dynamic_pointer_cast<CNewInput>(CKelm::Kelm()->GetInput()); }

    // The keys held down, the key pressed and released, then the held keys
    // released; the update runs after the key and again after the release.
    // The console is closed meanwhile: while it is open the keys are typed
    // into it, as into an edit box, and no cheat key sees them.
    void Chord(std::initializer_list<int> held, int key)
    {
        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        const bool open = console->IsActive();
        console->SetActive(false);
        const std::shared_ptr<CLowLevelInput> low = Input()->GetLowLevelInput();
        int modifiers = 0;
        for (const int modifier : held)
        {
            modifiers |= modifier == kAlt ? 1 : modifier == kControl ? 4 : 0;
            low->OnKeyDown(modifier, modifiers);
        }
        low->OnKeyDown(key, modifiers);
        low->OnKeyUp(key, modifiers);
        m_project->UpdateProject(kStep);
        for (const int modifier : held)
            low->OnKeyUp(modifier, 0);
        m_project->UpdateProject(kStep);
        console->SetActive(open);
    }

    // Updates until the log holds more than before lines "Switch done!"
    // (false after the bound); a switch may end in the update that asked for it.
    bool RunSwitch(const LogCapture& log, size_t before, int bound = 64)
    {
        for (int i = 0; i < bound; ++i)
        {
            if (log.Count("Switch done!") > before)
                return true;
            m_project->UpdateProject(kStep);
        }
        return log.Count("Switch done!") > before;
    }

    TempDir m_dir;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CCheatRecorder> m_recorder;
    std::shared_ptr<CCheatRecorder> m_treeRecorder;
};
} // namespace

TEST_F(ProjectCheatsTest, TheProjectsCommandsActAndEveryLineButTheSoundReloadIsThenOfferedToTheObjects)
{
    Start(true);
    IKelm* const kelm = CKelm::Kelm();
    const auto device = std::make_shared<FadeRecordingDevice>();
    const std::shared_ptr<IAudioDevice> realDevice = kelm->GetAudioDevice();
    CKelm::GetServiceSlots().audioDevice = device;
    const auto sounds = std::make_shared<ReloadCountingSounds>();
    const std::shared_ptr<ISoundManager> realSounds = kelm->GetSoundManager();
    CKelm::GetServiceSlots().soundManager = sounds;

    struct Case
    {
        std::string line;
        // The log line the command writes ("" for none); offered: the line
        // then reaches the objects.
        std::string logged;
        bool offered;
        std::vector<std::string> fades;
        int reloads;
    };
    const std::vector<Case> cases = {
        {"lol", "total instances of 'CCheatRecorder' created", true, {}, 0},
        {"instances", "total instances created , mem usage", true, {}, 0},
        {"mem", "Kelm objects: ", true, {}, 0},
        {"mute", "", true, {"out 2.000000"}, 0},
        {"unmute", "", true, {"in 2.000000"}, 0},
        {"Mute", "", true, {}, 0},
        {"mute ", "", true, {}, 0},
        {"reload_sounds", "", false, {}, 1},
        {"rs", "", false, {}, 1},
        {"rs ", "", true, {}, 0},
        {"audio bogus", "Unknown sound command 'bogus'", true, {}, 0},
        {"music bogus", "Unknown music command 'bogus'", true, {}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        LogCapture log;
        device->fades.clear();
        sounds->reloads = 0;
        m_recorder->lines.clear();
        m_treeRecorder->lines.clear();
        Type(test.line);
        if (!test.logged.empty())
        {
            EXPECT_TRUE(log.Contains(test.logged));
        }
        EXPECT_EQ(device->fades, test.fades);
        EXPECT_EQ(sounds->reloads, test.reloads);
        const std::vector<std::string> offered =
            test.offered ? std::vector<std::string>{test.line} : std::vector<std::string>{};
        EXPECT_EQ(m_recorder->lines, offered);
        EXPECT_EQ(m_treeRecorder->lines, offered);
        EXPECT_FALSE(m_project->IsConsoleCommandRequested());
        EXPECT_EQ(CConsole::GetInstance()->GetInputLine(), "");
    }
    CKelm::GetServiceSlots().audioDevice = realDevice;
    CKelm::GetServiceSlots().soundManager = realSounds;
}

// "mem" tells the number of scene objects alive, which follows objects made
// and destroyed.
TEST_F(ProjectCheatsTest, MemTellsTheLiveSceneObjectCount)
{
    Start(true);
    LogCapture log;
    Type("mem");
    const int live = CHierarchyObject::GetLiveObjectCount();
    EXPECT_EQ(log.Count("Kelm objects: " + std::to_string(live)), 1u);
    const auto extra = AddRecorder("Extra");
    ASSERT_NE(extra, nullptr);
    Type("mem");
    EXPECT_EQ(log.Count("Kelm objects: " + std::to_string(live + 1)), 1u);
}

// Prefixes: the sound and music managers get the rest after "audio " and
// "music " (without the blank, nothing); "renderer" hands the renderer the
// rest as it stands, blank included.
TEST_F(ProjectCheatsTest, PrefixCommandsPassTheRestOfTheLine)
{
    Start(true);
    const std::shared_ptr<IGfxRenderer> renderer = CKelm::Kelm()->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetRendererType(), RendererType::Null);
    const struct
    {
        const char* line;
        int type;
    } switches[] = {
        {"renderer switch gl", RendererType::OpenGL},
        {"renderer", RendererType::OpenGL},
        {"Renderer switch null", RendererType::OpenGL},
        {"rendererswitch null", RendererType::Null},
        {"renderer switch gl", RendererType::OpenGL},
        {"renderer switch null", RendererType::Null},
    };
    for (const auto& test : switches)
    {
        Type(test.line);
        EXPECT_EQ(renderer->GetRendererType(), test.type) << test.line;
    }
    const auto device = std::dynamic_pointer_cast<CGfxRenderer>(renderer)->GetDeviceRenderer();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRendererType(), RendererType::Null);

    LogCapture log;
    for (const char* line : {"audio", "audiobogus", "music", "musicbogus", "Audio bogus"})
        Type(line);
    EXPECT_EQ(log.Count("Unknown sound command"), 0u);
    EXPECT_EQ(log.Count("Unknown music command"), 0u);
    Type("audio logwork 1");
    EXPECT_EQ(log.Count("Sound Manager - Log Sound Work 1"), 1u);
    Type("audio logwork 0");
    Type("music bogus");
    EXPECT_EQ(log.Count("Unknown music command 'bogus'"), 1u);
}

// "clear achievements": without platform services the error only; with
// them, the services selected by the argument from the 20th character on,
// whatever the 19th is.
TEST_F(ProjectCheatsTest, ClearAchievementsSelectsThePlatformServicesByItsArgument)
{
    Start(true);
    {
        LogCapture log;
        Type("clear achievements");
        EXPECT_EQ(log.Count("Cannot clear achievements. Feature Pack does not exists."), 1u);
    }
    const auto platform = std::make_shared<AchievementResetRecorder>();
    CKelm::GetCurrent()->SetPlatformServices(platform);
    const struct
    {
        const char* line;
        std::vector<int32_t> services;
    } cases[] = {
        {"clear achievements", {0, 2, 1}},
        {"clear achievements ", {0, 2, 1}},
        {"clear achievementsX", {0, 2, 1}},
        {"clear achievements all", {0, 2, 1}},
        {"clear achievements none", {0}},
        {"clear achievements_none", {0}},
        {"clear achievements facebook", {2}},
        {"clear achievements gamecenter", {1}},
        {"clear achievements xbox", {}},
        {"clear achievements  none", {}},
        {"clear achievements None", {}},
        {"clear achievement", {}},
    };
    for (const auto& test : cases)
    {
        LogCapture log;
        platform->services.clear();
        Type(test.line);
        EXPECT_EQ(platform->services, test.services) << test.line;
        EXPECT_EQ(log.Count("Cannot clear achievements"), 0u) << test.line;
    }
}

// "gain achievements" and "gach" are prefixes: the achievements node's
// container completes all, and the line is logged also without a node.
TEST_F(ProjectCheatsTest, GainAchievementsCompletesAllByPrefix)
{
    Start(true);
    {
        LogCapture log;
        Type("gach");
        EXPECT_EQ(log.Count("Cheat: All achievements collected."), 1u);
    }
    const auto node = std::dynamic_pointer_cast<CProject_Achievements>(
        m_project->GetHierarchy()->CreateObject("Achievements", "CProject_Achievements", m_project));
    ASSERT_NE(node, nullptr);
    const auto container = std::make_shared<CompletionCounter>();
    node->SetContainer(container);
    m_project->SetAchievements(node);
    const struct
    {
        const char* line;
        int completions;
    } cases[] = {{"gach", 1},         {"gachXYZ", 1},          {"gain achievements", 1}, {"gain achievements!", 1},
                 {"Gach", 0},         {"gain achievement", 0}, {"ga ch", 0},             {" gach", 0}};
    for (const auto& test : cases)
    {
        LogCapture log;
        container->completions = 0;
        Type(test.line);
        EXPECT_EQ(container->completions, test.completions) << test.line;
        EXPECT_EQ(log.Count("Cheat: All achievements collected."), size_t(test.completions)) << test.line;
    }
    node->SetContainer(nullptr);
    m_project->SetAchievements(nullptr);
}

// "save" requests the auto save and is then still a line for the objects;
// "all_items" gives the player the location's items (exactly of the item
// class, each told its own name) and reaches no other object.
TEST_F(ProjectCheatsTest, SaveIsOfferedToObjectsAndAllItemsIsNot)
{
    Start(true);
    ASSERT_FALSE(m_project->IsAutoSaveRequested());
    Type("save");
    EXPECT_TRUE(m_project->IsAutoSaveRequested());
    EXPECT_EQ(m_recorder->lines, std::vector<std::string>{"save"});
    EXPECT_EQ(m_treeRecorder->lines, std::vector<std::string>{"save"});

    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    const std::shared_ptr<IHierarchyObject> inventory = scene->CreateObject("Inventory", "CInventory", scene->GetRoot());
    ASSERT_NE(inventory, nullptr);
    for (const char* slot : {"Slot1", "Slot2", "Slot3"})
        ASSERT_NE(scene->CreateObject(slot, "CInventorySlot", inventory), nullptr);
    const auto key = std::dynamic_pointer_cast<CItem>(scene->CreateObject("Key", "CItem", scene->GetRoot()));
    const auto coin = std::dynamic_pointer_cast<CItem>(scene->CreateObject("Coin", "CItem", scene->GetRoot()));
    const auto gem = std::dynamic_pointer_cast<CTestItemKind>(scene->CreateObject("Gem", "CTestItemKind", scene->GetRoot()));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(gem, nullptr);
    for (const std::shared_ptr<CItem>& item : {key, coin, std::shared_ptr<CItem>(gem)})
        ASSERT_NE(scene->CreateObject("OnFlightEnd_note", "CCollectNoteAction", item), nullptr);
    s_collected.clear();
    m_recorder->lines.clear();
    m_treeRecorder->lines.clear();
    Type("all_items");
    EXPECT_EQ(s_collected, (std::vector<std::string>{"Key", "Coin"}));
    EXPECT_TRUE(gem->lines.empty());
    EXPECT_TRUE(m_recorder->lines.empty());
    EXPECT_TRUE(m_treeRecorder->lines.empty());

    // Any other line reaches the items as it is; collected items stay collected once.
    Type("all_items ");
    EXPECT_EQ(gem->lines, std::vector<std::string>{"all_items "});
    Type("all_items");
    EXPECT_EQ(s_collected, (std::vector<std::string>{"Key", "Coin"}));
}

// An empty line (Enter on an empty console line) does nothing but clear the request.
TEST_F(ProjectCheatsTest, AnEmptyLineReachesNoObject)
{
    Start(true);
    LogCapture log;
    Type("");
    EXPECT_FALSE(m_project->IsConsoleCommandRequested());
    EXPECT_TRUE(m_recorder->lines.empty());
    EXPECT_TRUE(m_treeRecorder->lines.empty());
    EXPECT_EQ(log.Count("Cheat"), 0u);
}

// Cheat words: the project's own scenes first (the first of two nodes with
// one word wins, and over every content), then the contents in the order
// standard, bonus: a word names a node whole, letter case included; a word
// does not reach the objects.
TEST_F(ProjectCheatsTest, CheatWordsNameTheNodeTheNextSwitchGoesTo)
{
    Start(true);
    const struct
    {
        const char* line;
        const char* node; // empty: no node, the line goes to the objects
        const char* logged;
    } cases[] = {
        {"twin", "Gallery", "Cheat!!!"},
        {"clash", "Credits", "Cheat!!!"},
        {"r1", "room1", "Cheat in game content!!!"},
        {"pair", "room3", "Cheat in game content!!!"},
        {"bonus", "bonus1", "Cheat in game content!!!"},
        {"R1", "", ""},
        {"r1 ", "", ""},
        {"twi", "", ""},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.line);
        m_recorder->lines.clear();
        LogCapture log;
        Type(test.line);
        const std::string node = test.node;
        if (node.empty())
        {
            EXPECT_EQ(log.Count("Cheat"), 0u);
            EXPECT_EQ(m_recorder->lines, std::vector<std::string>{test.line});
            EXPECT_EQ(m_project->GetCurrentNode(), FindNode("start"));
            continue;
        }
        EXPECT_EQ(log.Count(test.logged), 1u);
        EXPECT_EQ(log.Count("Cheat"), 1u);
        EXPECT_TRUE(m_recorder->lines.empty());
        ASSERT_TRUE(RunSwitch(log, 0));
        EXPECT_EQ(m_project->GetCurrentNode(), FindNode(node));
        // Back to the start for the next word.
        const std::string back = std::string(test.node);
        LogCapture again;
        Type("home");
        ASSERT_TRUE(RunSwitch(again, 0));
        ASSERT_EQ(m_project->GetCurrentNode(), FindNode("start"));
        m_recorder = AddRecorder("Recorder" + back);
        ASSERT_NE(m_recorder, nullptr);
    }
}

// While the player is in a game content only that content's words count: a
// word of the other content is offered to the objects instead; the content's
// own word still works. From the main menu the contents are asked in order.
TEST_F(ProjectCheatsTest, InAContentOnlyItsOwnWordsCount)
{
    Start(true);
    LogCapture log;
    Type("r1");
    ASSERT_TRUE(RunSwitch(log, 0));
    ASSERT_EQ(m_project->GetCurrentNode(), FindNode("room1"));
    ASSERT_EQ(m_project->GetCurrentGameContent(), m_project->GetGameContent(0));
    const auto inRoom = AddRecorder("RoomRecorder");
    ASSERT_NE(inRoom, nullptr);

    log.Clear();
    Type("bonus");
    EXPECT_EQ(log.Count("Cheat"), 0u);
    EXPECT_EQ(inRoom->lines, std::vector<std::string>{"bonus"});
    EXPECT_EQ(m_treeRecorder->lines.back(), "bonus");
    for (int i = 0; i < 8; ++i)
        m_project->UpdateProject(kStep);
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("room1"));

    Type("pair");
    EXPECT_EQ(log.Count("Cheat in game content!!!"), 1u);
    ASSERT_TRUE(RunSwitch(log, 0));
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("room3"));

    // The main menu: the bonus content's word works again.
    Type("fmenu");
    ASSERT_TRUE(RunSwitch(log, 1));
    ASSERT_EQ(m_project->GetCurrentNode(), FindNode("MainMenu"));
    Type("bonus");
    ASSERT_TRUE(RunSwitch(log, 2));
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("bonus1"));
}

// "song.next" is answered by the music manager's current playlist only.
TEST_F(ProjectCheatsTest, SongNextIsAnsweredByTheCurrentPlaylist)
{
    Start(true);
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    ASSERT_NE(music, nullptr);
    const std::shared_ptr<IHierarchy> tree = m_project->GetHierarchy();
    const auto current =
        std::dynamic_pointer_cast<CProject_MusicPlaylist>(tree->CreateObject("Main", "CProject_MusicPlaylist", m_project));
    const auto other =
        std::dynamic_pointer_cast<CProject_MusicPlaylist>(tree->CreateObject("Other", "CProject_MusicPlaylist", m_project));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    LogCapture log;
    Type("song.next");
    EXPECT_EQ(log.Count("Cheat ok : song.next"), 0u);
    music->SetPlaylist(current, false, false);
    Type("song.next");
    EXPECT_EQ(log.Count("Cheat ok : song.next"), 1u);
}

// Ctrl+M in a content closes the location's top dialog (cancelled) and the
// next switch goes to the main menu; outside a content it does nothing.
TEST_F(ProjectCheatsTest, ControlMLeavesTheContentForTheMainMenu)
{
    Start(true);
    LogCapture log;
    Chord({kControl}, kKeyM);
    for (int i = 0; i < 8; ++i)
        m_project->UpdateProject(kStep);
    EXPECT_EQ(log.Count("Switch done!"), 0u);
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("start"));

    Type("r1");
    ASSERT_TRUE(RunSwitch(log, 0));
    ASSERT_EQ(m_project->GetCurrentNode(), FindNode("room1"));
    const auto room = std::dynamic_pointer_cast<CHierarchy>(m_project->GetActiveSceneHierarchy());
    ASSERT_NE(room, nullptr);
    const auto dialog = std::dynamic_pointer_cast<CDialog>(room->CreateObject("Question", "CDialog", room->GetRoot()));
    const auto listener = AddRecorder("Listener");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(dialog->ConnectTriggerTo("OnCancel", listener, "NoteCancel"));
    room->ShowDialog(dialog, 0.0f);
    ASSERT_EQ(room->GetTopDialog(), dialog);

    Chord({kControl}, kKeyM);
    EXPECT_EQ(listener->cancels, 1);
    ASSERT_TRUE(RunSwitch(log, 1));
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("MainMenu"));
}

// F4 flips the hidden-object debug display; Ctrl+Alt+B simulates leaving
// for the background and coming back; the device's Home key too.
TEST_F(ProjectCheatsTest, CheatKeysActOnTheirRelease)
{
    Start(true);
    LogCapture log;
    ASSERT_FALSE(CProject::GetHODebugDisplay());
    Chord({}, kF4);
    EXPECT_TRUE(CProject::GetHODebugDisplay());
    Chord({}, kF4);
    EXPECT_FALSE(CProject::GetHODebugDisplay());

    Chord({kControl, kAlt}, kKeyB);
    EXPECT_EQ(log.Count("Simulate enter background and resume."), 1u);
    EXPECT_EQ(log.Count("Save game progress."), 1u);
    Chord({}, kDeviceHome);
    EXPECT_EQ(log.Count("Simulate enter background and resume."), 2u);
    EXPECT_EQ(log.Count("Save game progress."), 2u);
    // B without both modifiers is no cheat key.
    Chord({kControl}, kKeyB);
    Chord({kAlt}, kKeyB);
    EXPECT_EQ(log.Count("Simulate enter background and resume."), 2u);

    // Ctrl+Alt+I: touch emulation on and off again; the cursor follows with
    // the touch simulator's cursor and back.
    const std::shared_ptr<IInput> input = CKelm::Kelm()->GetInput();
    const auto cursor = std::dynamic_pointer_cast<CCursor>(CKelm::Kelm()->GetCursor());
    ASSERT_NE(cursor, nullptr);
    const auto simulated = [&] { return dynamic_cast<iPhoneSimulatorCursorImpl*>(cursor->GetPlatformCursor()) != nullptr; };
    ASSERT_EQ(input->GetEmulationMode(), 0);
    ASSERT_FALSE(simulated());
    Chord({kControl, kAlt}, kKeyI);
    EXPECT_EQ(input->GetEmulationMode(), EmulationMode::Mobile);
    EXPECT_TRUE(simulated());
    Chord({kControl, kAlt}, kKeyI);
    EXPECT_EQ(input->GetEmulationMode(), 0);
    EXPECT_FALSE(simulated());
    EXPECT_NE(cursor->GetPlatformCursor(), nullptr);
}

// The first combination that matches takes the frame: Ctrl+Alt+B without a
// location does nothing, and F4 released in the same frame is not handled.
TEST_F(ProjectCheatsTest, ABackgroundKeyWithoutALocationStillTakesTheFrame)
{
    Start(true, false);
    ASSERT_EQ(m_project->GetActiveSceneHierarchy(), nullptr);
    CConsole::GetInstance()->SetActive(false); // the keys are not typed into it
    LogCapture log;
    const std::shared_ptr<CNewInput> input = Input();
    const std::shared_ptr<CLowLevelInput> low = input->GetLowLevelInput();
    low->OnKeyDown(kControl, 4);
    low->OnKeyDown(kAlt, 5);
    low->OnKeyDown(kKeyB, 5);
    low->OnKeyUp(kKeyB, 5);
    low->OnKeyDown(kF4, 5);
    low->OnKeyUp(kF4, 5);
    input->ProcessInput(nullptr);
    m_project->ExecuteCheats();
    EXPECT_EQ(log.Count("Simulate enter background and resume."), 0u);
    EXPECT_FALSE(CProject::GetHODebugDisplay());

    // F4 alone in the next frame is handled.
    low->OnKeyUp(kControl, 0);
    low->OnKeyUp(kAlt, 0);
    low->OnKeyDown(kF4, 0);
    low->OnKeyUp(kF4, 0);
    input->ProcessInput(nullptr);
    m_project->ExecuteCheats();
    EXPECT_TRUE(CProject::GetHODebugDisplay());
}

// F6 puts the frame-time chart into the renderer's debug scene, set up for
// the five frame timings; each update then adds a row; F6 again takes it away.
TEST_F(ProjectCheatsTest, F6TogglesTheFrameTimeChart)
{
    Start(true);
    const auto scene = std::dynamic_pointer_cast<CGfxScene2D>(CKelm::Kelm()->GetRenderer()->GetDebugScene());
    ASSERT_NE(scene, nullptr);
    const size_t entries = scene->GetEntryCount();
    ASSERT_FALSE(m_project->HasFrameTimeChart());
    Chord({}, kF6);
    const std::shared_ptr<IGfxChart2D> chart = m_project->GetFrameTimeChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(scene->GetEntryCount(), entries + 1);
    EXPECT_EQ(chart->GetDrawPriority(), 15u);
    EXPECT_EQ(chart->GetDrawOrder(), 168000u);
    EXPECT_TRUE(chart->IsLoaded());
    EXPECT_TRUE(chart->IsVisible());
    EXPECT_EQ(chart->GetTransform().GetTranslation(), vec3(30.0f, 30.0f, 0.0f));
    EXPECT_EQ(chart->GetWidth(), 300.0f);
    EXPECT_EQ(chart->GetHeight(), 200.0f);
    EXPECT_EQ(chart->GetBandCount(), 10u);
    EXPECT_EQ(chart->GetMinValue(), 0);
    EXPECT_EQ(chart->GetMaxValue(), 100);
    const color expected[] = {color(0.0f, 139.0f / 255.0f, 139.0f / 255.0f, 0.6f),
                              color(107.0f / 255.0f, 142.0f / 255.0f, 35.0f / 255.0f, 0.6f),
                              color(106.0f / 255.0f, 90.0f / 255.0f, 205.0f / 255.0f, 0.6f),
                              color(1.0f, 69.0f / 255.0f, 0.0f, 0.6f), color(0.8f, 0.8f, 0.0f, 0.6f)};
    for (uint32_t series = 0; series < 5; ++series)
        EXPECT_EQ(chart->GetSeriesColor(series), expected[series]) << series;
    // A sixth series does not exist: 5 series of 301 rows.
    EXPECT_FALSE(chart->SetValue(5, 1));
    const auto concrete = std::dynamic_pointer_cast<CGfxChart2D>(chart);
    ASSERT_NE(concrete, nullptr);
    const uint32_t row = concrete->GetCurrentRow();
    for (int i = 0; i < 7; ++i)
        m_project->UpdateProject(kStep);
    EXPECT_EQ(concrete->GetCurrentRow(), (row + 7) % 301);

    Chord({}, kF6);
    EXPECT_FALSE(m_project->HasFrameTimeChart());
    EXPECT_EQ(scene->GetEntryCount(), entries);
}

// With the cheats switch off nothing of the above acts: keys, commands and
// words; a raised console request is dropped and the console's line kept.
TEST_F(ProjectCheatsTest, WithTheSwitchOffNoKeyOrLineActs)
{
    Start(false);
    LogCapture log;
    Type("r1");
    Type("twin");
    Type("save");
    Type("gach");
    Type("fmenu");
    EXPECT_FALSE(m_project->IsConsoleCommandRequested());
    EXPECT_EQ(CConsole::GetInstance()->GetInputLine(), "fmenu");
    EXPECT_FALSE(m_project->IsAutoSaveRequested());
    EXPECT_TRUE(m_recorder->lines.empty());
    EXPECT_TRUE(m_treeRecorder->lines.empty());
    Chord({}, kF4);
    Chord({}, kF6);
    Chord({kControl, kAlt}, kKeyB);
    Chord({kControl, kAlt}, kKeyI);
    Chord({}, kDeviceHome);
    for (int i = 0; i < 16; ++i)
        m_project->UpdateProject(kStep);
    EXPECT_FALSE(CProject::GetHODebugDisplay());
    EXPECT_FALSE(m_project->HasFrameTimeChart());
    EXPECT_EQ(CKelm::Kelm()->GetInput()->GetEmulationMode(), 0);
    EXPECT_EQ(log.Count("Cheat"), 0u);
    EXPECT_EQ(log.Count("Simulate enter background"), 0u);
    EXPECT_EQ(log.Count("Switch done!"), 0u);
    EXPECT_EQ(m_project->GetCurrentNode(), FindNode("start"));
}
// The console's renderer command reaches every device name: GLSL runs on the
// null device under its own type number, and a name the renderer does not
// know keeps the device.
TEST_F(ProjectCheatsTest, TheRendererCommandSwitchesToEachNamedType)
{
    Start(true);
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::Kelm()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    Type("renderer switch gl");
    ASSERT_EQ(renderer->GetRendererType(), RendererType::OpenGL);
    const std::shared_ptr<IRenderer> device = renderer->GetDeviceRenderer();
    ASSERT_NE(device, nullptr);
    Type("renderer switch metal");
    EXPECT_EQ(renderer->GetRendererType(), RendererType::OpenGL);
    EXPECT_EQ(renderer->GetDeviceRenderer(), device);
    LogCapture log;
    Type("renderer switch GLSL");
    EXPECT_EQ(log.Count("Switching low level renderer"), 1u);
    EXPECT_EQ(renderer->GetRendererType(), RendererType::OpenGLSL);
    ASSERT_NE(renderer->GetDeviceRenderer(), nullptr);
    EXPECT_EQ(renderer->GetDeviceRenderer()->GetRendererType(), RendererType::Null);
}

} // namespace Tarvo::Test
