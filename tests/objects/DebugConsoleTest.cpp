// The debug console on a small hand-written scene: a root with two children,
// a grandchild and a great-grandchild, some of them 2D objects and widgets.
// The commands' output lines are written out by hand; the input line, the
// history, scrolling and the output limit; the overlay's drawables on the
// null renderer after Refresh; the language switch's steps.
#include "objects/DebugConsole.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "input/InputDebugOverlay.h"
#include "io/LocaleSystem.h"
#include "objects/ObjectsClasses.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

namespace Tarvo::Test
{
namespace
{
using testing::ElementsAre;
using testing::ElementsAreArray;

// A plain scene object with two reflected fields, so that "print" has a
// short, known list of properties.
class CConsoleProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CConsoleProbe, CHierarchyObject)

public:
    int count = 3;
    std::string label = "brass key";

    // What the language switch did, in order.
    static std::vector<std::string> journal;
    // The file system whose language the journal notes.
    static std::shared_ptr<IFileSystem> files;
    static std::string Language() { return files ? files->GetLanguage() : std::string("-"); }
    void LoadResources() override { journal.push_back("load " + GetName() + " " + Language()); }
    void UnloadResources() override { journal.push_back("unload " + GetName()); }
};
std::vector<std::string> CConsoleProbe::journal;
std::shared_ptr<IFileSystem> CConsoleProbe::files;
TARVO_IMPLEMENT_CLASS(CConsoleProbe, 0)
bool CConsoleProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Count", &CConsoleProbe::count));
    type->AddField(CreateClassField("", "Label", &CConsoleProbe::label));
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Notes each reload of the dictionaries with the file system's language then.
class CJournalDictionaries final : public ILocaleSystem
{
public:
    void Reload(const std::vector<std::string>&) override {}
    void LoadDictionaries(const std::string& names) override
    {
        CConsoleProbe::journal.push_back("dictionaries '" + names + "' " + CConsoleProbe::Language());
    }
    bool TryGetText(const char*, std::string&) override { return false; }
    std::string GetText(const char* key) override { return key; }
    std::string ExpandString(const std::string& text) override { return text; }
    bool ContainsKey(const std::string&) override { return false; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetLocaleEditor() override { return nullptr; }
    void SetFlag(bool) override {}
    bool GetFlag() override { return false; }
};

constexpr color kConsoleWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr color kLineGrey{0.8f, 0.8f, 0.8f, 1.0f};

class DebugConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            RegisterReflectionClasses();
            RegisterSceneClasses();
            RegisterScene2DClasses();
            RegisterWidgetBaseClasses();
            RegisterObjectsClasses();
            CConsoleProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
        BuildTree();
        m_console = std::make_shared<CConsole>();
        m_console->SetHierarchy(m_scene);
        m_console->SetActive(true);
    }

    void TearDown() override
    {
        CConsoleProbe::files.reset();
        CConsoleProbe::journal.clear();
        m_console.reset();
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    //   <root>
    //     Hall      CHierarchyObject2D at (10, 20)
    //       Door    CWidget at (5, 6), disabled
    //         Knob  CConsoleProbe
    //       Lamp    CHierarchyObject2D, hidden
    //     Notes     CConsoleProbe
    void BuildTree()
    {
        m_hall = Make<CHierarchyObject2D>("Hall", "CHierarchyObject2D");
        ASSERT_NE(m_hall, nullptr);
        m_hall->SetPosition(vec2(10.0f, 20.0f));
        m_door = Make<CWidget>("Door", "CWidget", m_hall);
        ASSERT_NE(m_door, nullptr);
        m_door->SetPosition(vec2(5.0f, 6.0f));
        m_door->SetEnabled(false);
        m_knob = Make<CConsoleProbe>("Knob", "CConsoleProbe", m_door);
        m_lamp = Make<CHierarchyObject2D>("Lamp", "CHierarchyObject2D", m_hall);
        ASSERT_NE(m_lamp, nullptr);
        m_lamp->Hide();
        m_notes = Make<CConsoleProbe>("Notes", "CConsoleProbe");
        ASSERT_NE(m_notes, nullptr);
        m_notes->count = 7;
        m_rootName = m_scene->GetRoot()->GetName();
    }

    // The texts of the output lines from the first one after the echo of the
    // last command on.
    std::vector<std::string> Run(const std::string& line)
    {
        const size_t before = m_console->GetLines().size();
        m_console->ExecuteCommand(line);
        std::vector<std::string> out;
        const auto& lines = m_console->GetLines();
        for (size_t i = std::min(before + 1, lines.size()); i < lines.size(); ++i)
            out.push_back(lines[i].text);
        return out;
    }

    std::string Current() const { return m_console->GetCurrentPath(); }

    void StartNullRenderer()
    {
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CConsole> m_console;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CHierarchyObject2D> m_hall;
    std::shared_ptr<CWidget> m_door;
    std::shared_ptr<CConsoleProbe> m_knob;
    std::shared_ptr<CHierarchyObject2D> m_lamp;
    std::shared_ptr<CConsoleProbe> m_notes;
    std::string m_rootName;
};

// ---- Words

// The core's regular-expression service and the plain scan split lines into
// the same words: maximal runs of ".", letters, digits, "_" and "-" ("cd.."
// and ".." stay whole, trailing dots and hyphens included).
TEST_F(DebugConsoleTest, TheCoreAndThePlainScanSplitLinesIntoTheSameWords)
{
    const struct
    {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"cd..", {"cd.."}},
        {"CD ..", {"CD", ".."}},
        {"cd  Door", {"cd", "Door"}},
        {"  dir\t", {"dir"}},
        {"cd Hall.Door.Knob", {"cd", "Hall.Door.Knob"}},
        {"a-b c- .x. x_y", {"a-b", "c-", ".x.", "x_y"}},
        {"dump objects true", {"dump", "objects", "true"}},
        {"print;roots/exit", {"print", "roots", "exit"}},
        {"\xC3\xA9t\xC3\xA9 k", {"t", "k"}},
        {"", {}},
        {"!?*", {}},
    };
    ASSERT_NE(CKelm::GetCurrent(), nullptr);
    for (const auto& c : cases)
    {
        EXPECT_EQ(SplitConsoleWords(c.line), c.words) << "core: " << c.line;
        EXPECT_EQ(ScanConsoleWords(c.line), c.words) << "scan: " << c.line;
    }
}

// ---- Commands

TEST_F(DebugConsoleTest, DirListsTheChildrenAndSubtreeIndentsEveryLevel)
{
    EXPECT_EQ(Current(), m_rootName);
    EXPECT_THAT(Run("dir"), ElementsAre("Hall", "Notes"));
    EXPECT_THAT(Run("subtree"),
                ElementsAre(m_rootName, "  Hall", "    Door", "      Knob", "    Lamp", "  Notes"));
    EXPECT_THAT(Run("chcount"), ElementsAre("5"));
    Run("cd Hall");
    EXPECT_THAT(Run("dir"), ElementsAre("Door", "Lamp"));
    EXPECT_THAT(Run("subtree"), ElementsAre("Hall", "  Door", "    Knob", "  Lamp"));
    EXPECT_THAT(Run("chcount"), ElementsAre("3"));
    Run("cd Lamp");
    EXPECT_THAT(Run("dir"), ElementsAre());
    EXPECT_THAT(Run("chcount"), ElementsAre("0"));
    // Output is white, the echoed command green.
    const auto& lines = m_console->GetLines();
    EXPECT_EQ(lines.back().colour, kConsoleWhite);
    EXPECT_EQ(lines[lines.size() - 2].text, "chcount");
    EXPECT_EQ(lines[lines.size() - 2].colour, kGreen);
}

// "cd" walks down by child name (letter case ignored, however many blanks
// stand between the words), else by a path the scene resolves from its root
// (with or without the root's name, the root's name in any letter case, the
// names below it exactly); "cd.." walks up; names that match nothing, "cd .."
// and "cd.." at the root change nothing.
TEST_F(DebugConsoleTest, CdFollowsNamesPathsAndParents)
{
    const struct
    {
        std::string line;
        std::string expected;
    } steps[] = {
        {"cd hall", m_rootName + ".Hall"},
        {"cd  DOOR", m_rootName + ".Hall.Door"},
        {"cd knob", m_rootName + ".Hall.Door.Knob"},
        {"CD..", m_rootName + ".Hall.Door"},
        {"Cd..", m_rootName + ".Hall"},
        {"cd nowhere", m_rootName + ".Hall"},
        {"cd ..", m_rootName + ".Hall"},
        {"cd Notes", m_rootName + ".Notes"},
        {"cd..", m_rootName},
        {"cd..", m_rootName},
        {"cd Hall.Lamp", m_rootName + ".Hall.Lamp"},
        {"cd hall.door", m_rootName + ".Hall.Lamp"},
        {"cd Hall.Door.Knob", m_rootName + ".Hall.Door.Knob"},
        {"cd Knob.Door", m_rootName + ".Hall.Door.Knob"},
        {"cd " + m_rootName + ".Hall", m_rootName + ".Hall"},
        {"cd door", m_rootName + ".Hall.Door"},
        {"cd " + Upper(m_rootName) + ".Hall.Lamp", m_rootName + ".Hall.Lamp"},
        {"cd " + Upper(m_rootName) + ".hall", m_rootName + ".Hall.Lamp"},
        {"cd Notes", m_rootName + ".Notes"},
    };
    ASSERT_NE(Upper(m_rootName), m_rootName);
    for (const auto& step : steps)
    {
        EXPECT_THAT(Run(step.line), ElementsAre()) << step.line;
        EXPECT_EQ(Current(), step.expected) << step.line;
    }
    // Every line was echoed, and only echoed.
    EXPECT_EQ(m_console->GetLines().size(), std::size(steps));
    EXPECT_EQ(m_console->GetPromptLine(), m_rootName + ".Notes > ");
}

TEST_F(DebugConsoleTest, PrintDescribesTheObjectsGlobalsAndProperties)
{
    Run("cd Notes");
    EXPECT_THAT(Run("print"),
                ElementsAre("Object " + m_rootName + ".Notes [CConsoleProbe] properties:", "Globals:",
                            "  Visible: 1", "Locals:", "  Count: 7", "  Label: brass key"));

    Run("cd..");
    Run("cd hall");
    Run("cd door");
    const std::vector<std::string> door = Run("PRINT");
    const std::vector<std::string> doorHead(door.begin(), door.begin() + std::min<size_t>(door.size(), 7));
    EXPECT_THAT(doorHead, ElementsAre("Object " + m_rootName + ".Hall.Door [CWidget] properties:", "Globals:",
                                      "  Visible: 1", "  Enabled: 0", "  No input: 0",
                                      "  Absolute position: 15, 26", "Locals:"));
    EXPECT_THAT(door, testing::Contains("  Position: 5:6"));
    EXPECT_EQ(door.size(), 7 + size_t(m_door->GetPropertyCount()));

    Run("cd..");
    Run("cd Lamp");
    m_lamp->SetPosition(vec2(0.25f, -3.5f));
    const std::vector<std::string> lamp = Run("print");
    const std::vector<std::string> lampHead(lamp.begin(), lamp.begin() + std::min<size_t>(lamp.size(), 5));
    EXPECT_THAT(lampHead,
                ElementsAre("Object " + m_rootName + ".Hall.Lamp [CHierarchyObject2D] properties:",
                            "Globals:", "  Visible: 0", "  Absolute position: 10.25, 16.5", "Locals:"));
    EXPECT_THAT(lamp, testing::Contains("  Position: 0.25:-3.5"));
}

// "roots" prints the root's name and puts it in the history, so that the
// first recall gives the name, the next one the command.
TEST_F(DebugConsoleTest, RootsPrintsTheRootNameIntoTheHistory)
{
    Run("cd hall");
    Run("cd door");
    EXPECT_THAT(Run("roots"), ElementsAre(m_rootName));
    EXPECT_EQ(m_console->GetLines().back().colour, kConsoleWhite);
    EXPECT_EQ(Current(), m_rootName + ".Hall.Door") << "roots does not move";
    m_console->HistoryPrevious();
    EXPECT_EQ(m_console->GetInputLine(), m_rootName);
    m_console->HistoryPrevious();
    EXPECT_EQ(m_console->GetInputLine(), "roots");
    m_console->HistoryPrevious();
    EXPECT_EQ(m_console->GetInputLine(), "cd door");
}

TEST_F(DebugConsoleTest, ClsEmptiesTheOutputAndExitClosesTheConsole)
{
    Run("dir");
    Run("subtree");
    ASSERT_GT(m_console->GetLines().size(), 3u);
    Run("CLS");
    EXPECT_TRUE(m_console->GetLines().empty());
    EXPECT_THAT(m_console->GetHistory(), ElementsAre("dir", "subtree", "CLS"));
    Run("Exit");
    EXPECT_FALSE(m_console->IsActive());
    ASSERT_EQ(m_console->GetLines().size(), 1u);
    EXPECT_EQ(m_console->GetLines().front().text, "Exit");
}

// While closed, or without a live object to work in, no command runs and
// nothing is echoed; the input line and the history stay editable.
TEST_F(DebugConsoleTest, NothingRunsWhileClosedOrWithoutAnObject)
{
    m_console->SetActive(false);
    for (const char* line : {"dir", "cd Hall", "roots", "exit", "cls", "print"})
        m_console->ExecuteCommand(line);
    EXPECT_TRUE(m_console->GetLines().empty());
    EXPECT_TRUE(m_console->GetHistory().empty());
    EXPECT_EQ(Current(), m_rootName);
    m_console->SetInputLine("di");
    m_console->AppendToInputLine('r');
    EXPECT_EQ(m_console->GetInputLine(), "dir");

    auto orphan = std::make_shared<CConsole>();
    orphan->SetActive(true);
    orphan->ExecuteCommand("dir");
    EXPECT_TRUE(orphan->GetLines().empty());
    EXPECT_TRUE(orphan->GetHistory().empty());
}

// A line typed while the current object is destroyed is ignored (no echo);
// the fall-back to the root comes with the next drawing (EnsureCurrentObject).
TEST_F(DebugConsoleTest, ADestroyedCurrentObjectFallsBackToTheRoot)
{
    Run("cd Hall");
    Run("cd Door");
    m_scene->DestroyObject(m_hall);
    m_hall.reset();
    m_door.reset();
    m_knob.reset();
    m_lamp.reset();
    EXPECT_EQ(Current(), "");
    const size_t lines = m_console->GetLines().size();
    const size_t entries = m_console->GetHistory().size();
    m_console->ExecuteCommand("dir");
    EXPECT_EQ(m_console->GetLines().size(), lines);
    EXPECT_EQ(m_console->GetHistory().size(), entries);
    EXPECT_EQ(Current(), "");
    m_console->EnsureCurrentObject();
    EXPECT_EQ(Current(), m_rootName);
    EXPECT_THAT(Run("dir"), ElementsAre("Notes"));
}

// Other lines are echoed and do nothing else.
TEST_F(DebugConsoleTest, UnknownLinesAreOnlyEchoed)
{
    for (const char* line : {"dump", "dump CWidget true more", "cd", "dir Hall", "cd Hall Door", "hello", "   ",
                             "language"})
    {
        EXPECT_THAT(Run(line), ElementsAre()) << line;
        EXPECT_EQ(Current(), m_rootName) << line;
        EXPECT_TRUE(m_console->IsActive()) << line;
    }
}

// "dump" lists the current scene's objects of a class or a class derived from
// it, from wherever in the scene it is typed: counted per class, or each by
// its full name with "true"; the words for the common bases stand for their
// classes, and an unknown class is said to be one.
TEST_F(DebugConsoleTest, DumpListsTheScenesObjectsOfAClass)
{
    Run("cd Hall");
    const std::string hall = m_rootName + ".Hall";
    const struct
    {
        const char* line;
        std::vector<std::string> shown;
    } cases[] = {
        {"dump CHierarchyObject2D", {"CHierarchyObject2D: 2", "CWidget: 1", "3 objects of kind CHierarchyObject2D"}},
        {"DUMP CConsoleProbe TRUE",
         {hall + ".Door.Knob [CConsoleProbe]", m_rootName + ".Notes [CConsoleProbe]",
          "2 objects of kind CConsoleProbe"}},
        {"dump CWidget true", {hall + ".Door [CWidget]", "1 objects of kind CWidget"}},
        {"dump actions", {"0 objects of kind CActionLogic"}},
        {"dump conditions false", {"0 objects of kind CCondition"}},
        {"dump NoSuchClass", {"No class named NoSuchClass"}},
        {"dump hierarchies", {"Hierarchy " + m_rootName + ": 6 objects"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
        EXPECT_EQ(Current(), hall) << "dump does not move: " << c.line;
    }
    // "objects" counts every object, the root among them.
    const std::vector<std::string> all = Run("dump objects");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "6 objects of kind CHierarchyObject");
}

// "language" sets the file system's language, reloads the dictionaries, then
// unloads and loads the scene's resources, in that order; a code that no
// language can have is refused before anything is touched.
TEST_F(DebugConsoleTest, LanguageSwitchesTheFilesThenReloadsTheDictionariesAndTheScene)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Game");
    const std::shared_ptr<CFileSystem> files = MakeFileSystem((dir.Path() / "Game").string());
    ASSERT_NE(files, nullptr);
    CKelm::GetServiceSlots().fileSystem = files;
    CKelm::GetServiceSlots().localeSystem = std::make_shared<CJournalDictionaries>();
    CConsoleProbe::files = files;
    m_scene->LoadResources();
    CConsoleProbe::journal.clear();

    Run("cd hall");
    Run("language de");
    EXPECT_EQ(files->GetLanguage(), "de");
    EXPECT_THAT(CConsoleProbe::journal, ElementsAre("dictionaries '' de", "unload Knob", "unload Notes",
                                                    "load Knob de", "load Notes de"));

    CConsoleProbe::journal.clear();
    LogCapture log;
    for (const char* line : {"language a.b", "language ..", "LANGUAGE abcdefghijklmnopq"})
    {
        EXPECT_THAT(Run(line), ElementsAre()) << line;
        EXPECT_EQ(files->GetLanguage(), "de") << line;
    }
    EXPECT_TRUE(CConsoleProbe::journal.empty());
    EXPECT_EQ(log.Count("The console cannot switch to the language"), 3u);

    // Without any service only the scene is reloaded.
    CKelm::GetServiceSlots().fileSystem.reset();
    CKelm::GetServiceSlots().localeSystem.reset();
    Run("Language fr");
    EXPECT_THAT(CConsoleProbe::journal,
                ElementsAre("unload Knob", "unload Notes", "load Knob de", "load Notes de"));
}

// ---- Output, history and scrolling

TEST_F(DebugConsoleTest, TheOutputKeepsTheNewest300Lines)
{
    for (int i = 1; i <= 301; ++i)
        m_console->PrintLine("line " + std::to_string(i), kConsoleWhite, false);
    ASSERT_EQ(m_console->GetLines().size(), 300u);
    EXPECT_EQ(m_console->GetLines().front().text, "line 2");
    EXPECT_EQ(m_console->GetLines().back().text, "line 301");

    // A subtree longer than the limit leaves its last 300 lines.
    m_console->SetActive(true);
    for (int i = 0; i < 320; ++i)
        Make<CHierarchyObject>("Item" + std::to_string(i), "CHierarchyObject", m_notes);
    Run("cd Notes");
    m_console->ExecuteCommand("subtree");
    ASSERT_EQ(m_console->GetLines().size(), 300u);
    EXPECT_EQ(m_console->GetLines().front().text, "  Item20");
    EXPECT_EQ(m_console->GetLines().back().text, "  Item319");
}

TEST_F(DebugConsoleTest, ScrollingStaysWithinTheLines)
{
    m_console->ScrollBack(10);
    EXPECT_EQ(m_console->GetScroll(), 0) << "no lines";
    for (int i = 0; i < 5; ++i)
        m_console->PrintLine("l" + std::to_string(i), kConsoleWhite, false);
    const struct
    {
        const char* what;
        std::function<void()> step;
        int expected;
    } steps[] = {
        {"back 10", [&] { m_console->ScrollBack(10); }, 4},
        {"forward 1", [&] { m_console->ScrollForward(1); }, 3},
        {"forward 10", [&] { m_console->ScrollForward(10); }, 0},
        {"set 2", [&] { m_console->SetScroll(2); }, 2},
        {"set -4", [&] { m_console->SetScroll(-4); }, 0},
        {"set 99", [&] { m_console->SetScroll(99); }, 4},
        {"a command", [&] { m_console->ExecuteCommand("dir"); }, 0},
    };
    for (const auto& step : steps)
    {
        step.step();
        EXPECT_EQ(m_console->GetScroll(), step.expected) << step.what;
    }
}

TEST_F(DebugConsoleTest, HistoryKeysWalkTheExecutedLines)
{
    m_console->HistoryPrevious();
    EXPECT_EQ(m_console->GetInputLine(), "") << "empty history";
    for (const char* line : {"cd Hall", "dir", "cd.."})
        m_console->ExecuteCommand(line);
    const std::vector<std::pair<bool, const char*>> keys = {
        {false, "cd.."}, {false, "dir"}, {false, "cd Hall"}, {false, "cd Hall"},
        {true, "dir"},   {true, "cd.."}, {true, "cd.."},
    };
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i].first)
            m_console->HistoryNext();
        else
            m_console->HistoryPrevious();
        EXPECT_EQ(m_console->GetInputLine(), keys[i].second) << "key " << i;
    }
    m_console->SetInputLine("cd");
    m_console->RemoveLastInputCharacter();
    m_console->RemoveLastInputCharacter();
    m_console->RemoveLastInputCharacter();
    EXPECT_EQ(m_console->GetInputLine(), "");
}

// ---- Drawing

// With 10 lines the rows 0..9 show them newest first; the overlay's 36 line
// texts show 26 blank black lines, then the 10 lines oldest first.
TEST_F(DebugConsoleTest, TenLinesFillTheBottomOfTheOverlay)
{
    StartNullRenderer();
    m_console->Initialize(m_renderer);
    ASSERT_TRUE(m_console->IsInitialized());
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 10; ++i)
        m_console->PrintLine("out " + std::to_string(i), i == 3 ? red : kConsoleWhite, false);
    for (int row = 0; row < 12; ++row)
    {
        const int index = 9 - row;
        EXPECT_EQ(m_console->GetVisibleLineText(row), index >= 0 ? "out " + std::to_string(index) : "")
            << row;
        EXPECT_EQ(m_console->GetVisibleLineColor(row), index < 0 ? kBlack : index == 3 ? red : kConsoleWhite) << row;
    }

    m_console->Refresh();
    for (int i = 0; i < CConsole::kVisibleLines; ++i)
    {
        const std::shared_ptr<IGfxText2D> text = m_console->GetLineDrawable(i);
        ASSERT_NE(text, nullptr);
        const int entry = i - 26;
        EXPECT_EQ(text->GetText(), entry >= 0 ? "out " + std::to_string(entry) : "") << i;
        EXPECT_EQ(text->GetColor(), entry < 0 ? kBlack : entry == 3 ? red : kConsoleWhite) << i;
        EXPECT_TRUE(text->IsVisible()) << i;
    }

    // Scrolled back by 4 the newest four leave the view at the bottom.
    m_console->ScrollBack(4);
    m_console->Refresh();
    EXPECT_EQ(m_console->GetLineDrawable(35)->GetText(), "out 5");
    EXPECT_EQ(m_console->GetLineDrawable(30)->GetText(), "out 0");
    EXPECT_EQ(m_console->GetLineDrawable(29)->GetText(), "");
    EXPECT_EQ(m_console->GetLineDrawable(29)->GetColor(), kBlack);
}

// Initialize makes the panel, the strip, the prompt and 36 line texts once,
// hidden, in the renderer's debug scene; opening shows them and Refresh
// keeps them in line with the state; they leave the scene with the console.
TEST_F(DebugConsoleTest, TheOverlayDrawablesFollowTheConsole)
{
    StartNullRenderer();
    auto debugScene = std::dynamic_pointer_cast<CGfxScene2D>(m_renderer->GetDebugScene());
    ASSERT_NE(debugScene, nullptr);
    const size_t entriesBefore = debugScene->GetEntryCount();

    auto console = std::make_shared<CConsole>();
    console->SetHierarchy(m_scene);
    EXPECT_EQ(console->GetPanelDrawable(), nullptr);
    console->Initialize(m_renderer);
    ASSERT_TRUE(console->IsInitialized());
    EXPECT_EQ(debugScene->GetEntryCount(), entriesBefore + 3 + CConsole::kVisibleLines);
    const std::shared_ptr<IGfxImage2D> panel = console->GetPanelDrawable();
    const std::shared_ptr<IGfxImage2D> strip = console->GetInputStripDrawable();
    const std::shared_ptr<IGfxText2D> prompt = console->GetPromptDrawable();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(console->GetLineDrawable(CConsole::kVisibleLines), nullptr);

    EXPECT_EQ(panel->GetTextureName(), "D_blacktex.png");
    EXPECT_EQ(panel->GetColor(), (color{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(panel->GetWidth(), 1920.0f);
    EXPECT_EQ(panel->GetHeight(), 384.0f);
    EXPECT_EQ(panel->GetDrawOrder(), 65000u);
    EXPECT_EQ(strip->GetTextureName(), "A_whitetex.png");
    EXPECT_EQ(strip->GetColor(), (color{1.0f, 1.0f, 1.0f, 0.2f}));
    EXPECT_EQ(strip->GetWidth(), 1920.0f);
    EXPECT_EQ(strip->GetHeight(), 14.0f);
    EXPECT_EQ(strip->GetDrawOrder(), 65001u);
    EXPECT_EQ(strip->GetTransform().GetTranslation().y, 370.0f);
    EXPECT_EQ(prompt->GetText(), "root > ");
    EXPECT_EQ(prompt->GetDrawOrder(), 65002u);
    EXPECT_EQ(prompt->GetTransform().GetTranslation().y, 370.0f);
    std::vector<std::shared_ptr<IGfxObject2D>> all{panel, strip, prompt};
    for (int i = 0; i < CConsole::kVisibleLines; ++i)
    {
        const std::shared_ptr<IGfxText2D> line = console->GetLineDrawable(i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetText(), "");
        EXPECT_EQ(line->GetColor(), kLineGrey);
        EXPECT_EQ(line->GetDrawOrder(), 65002u);
        all.push_back(line);
    }
    const auto shown = [&all]
    {
        std::vector<bool> states;
        for (const auto& drawable : all)
            states.push_back(drawable->IsVisible());
        return states;
    };
    const std::vector<bool> allHidden(all.size(), false), allShown(all.size(), true);
    EXPECT_EQ(shown(), allHidden);

    // A second Initialize makes nothing new.
    console->Initialize(m_renderer);
    EXPECT_EQ(console->GetPanelDrawable(), panel);
    EXPECT_EQ(debugScene->GetEntryCount(), entriesBefore + 3 + CConsole::kVisibleLines);

    console->SetActive(true);
    EXPECT_EQ(shown(), allShown);
    // Without a font the lines are placed a 36th of the space above the
    // input line apart, the newest right above it.
    const float pitch = 370.0f / 36.0f;
    for (int i = 0; i < CConsole::kVisibleLines; ++i)
        EXPECT_NEAR(console->GetLineDrawable(i)->GetTransform().GetTranslation().y, float(i) * pitch, 1e-3)
            << i;

    console->SetInputLine("cd do");
    console->Refresh();
    EXPECT_EQ(prompt->GetText(), m_rootName + " > cd do");
    console->ExecuteCommand("cd Hall");
    console->ExecuteCommand("dir");
    console->Refresh();
    EXPECT_EQ(prompt->GetText(), m_rootName + ".Hall > cd do");
    EXPECT_EQ(console->GetLineDrawable(32)->GetText(), "cd Hall");
    EXPECT_EQ(console->GetLineDrawable(33)->GetText(), "dir");
    EXPECT_EQ(console->GetLineDrawable(33)->GetColor(), kGreen);
    EXPECT_EQ(console->GetLineDrawable(34)->GetText(), "Door");
    EXPECT_EQ(console->GetLineDrawable(35)->GetText(), "Lamp");
    EXPECT_EQ(console->GetLineDrawable(35)->GetColor(), kConsoleWhite);

    // "exit" closes; the drawables are hidden at the latest by the next Refresh.
    console->ExecuteCommand("exit");
    console->Refresh();
    EXPECT_EQ(shown(), allHidden);
    EXPECT_EQ(prompt->GetText(), m_rootName + ".Hall > cd do") << "a closed console leaves its texts alone";

    console.reset();
    EXPECT_EQ(debugScene->GetEntryCount(), entriesBefore);
}

// On data without the console's pictures and fonts, opening it logs no
// error or warning: the panel and the strip get plain pictures of their own.
TEST_F(DebugConsoleTest, OpeningOnBareDataLogsNothingAndGivesThePanelAPicture)
{
    StartNullRenderer();
    LogCapture log;
    auto console = std::make_shared<CConsole>();
    console->SetHierarchy(m_scene);
    console->Initialize(m_renderer);
    console->SetActive(true);
    console->Refresh();
    for (const std::string& line : log.Lines())
    {
        EXPECT_EQ(line.find(":E:"), std::string::npos) << line;
        EXPECT_EQ(line.find(":W:"), std::string::npos) << line;
    }
    EXPECT_TRUE(m_renderer->IsImageValid("D_blacktex.png"));
    EXPECT_TRUE(m_renderer->IsImageValid("A_whitetex.png"));
}

// The singleton's input line shows in the input debug overlay's "Cheat: "
// line until the console is released.
TEST_F(DebugConsoleTest, TheInputOverlayShowsTheConsolesInputLine)
{
    StartNullRenderer();
    const auto cheatLine = []
    {
        std::vector<SInputDebugLine> lines;
        CollectInputDebugLines(SInputDebugFrame(), lines);
        return lines.empty() ? std::string() : lines.front().text;
    };
    CConsole::ReleaseInstance();
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    console->Initialize(m_renderer);
    console->SetInputLine("song.next");
    EXPECT_EQ(cheatLine(), "Cheat: song.next");
    console->AppendToInputLine('!');
    EXPECT_EQ(cheatLine(), "Cheat: song.next!");
    CConsole::ReleaseInstance();
    EXPECT_EQ(cheatLine(), "Cheat: ");
}
} // namespace
} // namespace Tarvo::Test
