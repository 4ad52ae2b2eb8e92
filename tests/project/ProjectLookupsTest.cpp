// The project's lookups and location entry services over the smallest game
// that starts (tests/fixtures/startup): templates by edition suffix, dialogs
// with fallback to lower contents, file names of loaded scenes, the game
// content of a node, the cursor object, the debug overlay and the reload of a
// stale loading-screen scene.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::LookupsTest
{
// A widget that notes the states its helpers of kind 1 are given.
class CRecordingWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CRecordingWidget, CWidget)

public:
    // Notes the value first and then hands the call to the base class, so the widget behaves as a
    // plain CWidget. Calls add up until the test clears the string: being told on and then off
    // reads "10".
    void SetHelpersState(int helperKind, int value) override
    {
        if (helperKind == 1)
            states += std::to_string(value);
        CWidget::SetHelpersState(helperKind, value);
    }
    // One piece of text per call of kind 1, in call order. Empty means no such call since the last
    // clearing, which is different from "0", a call that switched the helpers off.
    std::string states;
};
// The registered name differs from the C++ name. CreateObject() in the overlay test has to use
// "CLookupsRecordingWidget".
TARVO_IMPLEMENT_CLASS_NAMED(CRecordingWidget, "CLookupsRecordingWidget", 0)
bool CRecordingWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo::LookupsTest

using namespace Tarvo;

namespace
{
const std::string kProjectLookupsFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";

// Each test runs on a core of its own. The project is not loaded by SetUp(): a test calls Start()
// with the node it wants, or loads the project itself when it needs a step in between.
class ProjectLookupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record takes raw character pointers into m_settings and m_root. Both are const
        // members of the fixture, so the pointers hold until the test object is gone.
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        // Create() answers through the reference. The pointer starts as null, so a core that was
        // not made is caught here and m_core stays null.
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        m_core = core;
    }

    void TearDown() override
    {
        // The project goes first, while the core still exists. The check below covers a SetUp()
        // that got no core.
        Drop();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    // Can be called at any time and more than once: without a project it does nothing. Start()
    // uses it to replace a project, TearDown() to end the last one.
    void Drop()
    {
        if (!m_project)
            return;
        m_project->Close(0);
        // The hierarchy is reached through the project, so it has to be finalized before the
        // pointer to the project is given up.
        if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
            hierarchy->Finalize();
        m_project.reset();
    }

    // Loads the project, starts in the named node and finishes the loading.
    std::shared_ptr<CProject> Start(const std::string& startNode)
    {
        // A test may start several times, for example in "start" and then in "bonus1". The earlier
        // project is closed and finalized before the next one is loaded.
        Drop();
        m_project = m_core->LoadProject("startup.kelmproject", false, false);
        // The start node is chosen before the loading begins. Null is returned when a stage fails,
        // but m_project stays set then, so that Drop() can still clean up.
        if (!m_project || !m_project->SetStartUpHierarchy(startNode))
            return nullptr;
        m_project->LoadProject();
        // The start-up scene is entered after the wait, when the loading begun above has ended.
        m_project->WaitForLoading();
        if (!m_project->LoadStartUpHierarchy())
            return nullptr;
        return m_project;
    }

    // Searches the project of the latest Start(). A node fetched before another Start() belongs to
    // the old project and must be fetched again.
    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // Looks at the direct children of the project, not deeper. A child of another class with the
    // same name is passed over; null means no such content.
    std::shared_ptr<CProject_GameContent> Content(const std::string& name)
    {
        for (int i = 0; i < m_project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(m_project->GetChildObject(i)))
                if (content->GetName() == name)
                    return content;
        return nullptr;
    }

    const std::string m_settings = kProjectLookupsFixture + "/tarvo_game";
    const std::string m_root = kProjectLookupsFixture + "/Game";
    SKelmStartupParams m_record;
    // Not deleted by the fixture: CKelm::Finalize() in TearDown() ends the core.
    IKelm* m_core = nullptr;
    std::shared_ptr<CProject> m_project;
};

// Turns a missing object into "(none)", so that the tables below can hold a miss as text and a
// failed check prints names instead of pointers.
std::string NameOf(const std::shared_ptr<IHierarchyObject>& object)
{
    return object ? object->GetName() : std::string("(none)");
}
} // namespace

// The templates hold Door, Door_SE, Door_CE, Window_CE, Lamp and Lamp_Extras.
TEST_F(ProjectLookupsTest, ATemplateIsFoundWithTheSuffixOfItsContentBeforeTheLowerOnes)
{
    ASSERT_NE(Start("start"), nullptr);
    const struct
    {
        // Each row shows how far the search goes down. "Door" in content 2 has no Door_Extras and
        // takes Door_CE; "Lamp" in content 1 has neither _CE nor _SE and ends at the plain name.
        // It does not go up: "Window" in content 0 finds nothing although Window_CE exists.
        const char* name;
        int contentType;
        const char* found; // "(none)" for no template
    } cases[] = {
        {"Door", 1, "Door_CE"},   {"Door", 0, "Door_SE"},   {"Door", 2, "Door_CE"},
        {"Door", 3, "Door"},      {"Door", 4, "Door"},      {"Window", 0, "(none)"},
        {"Window", 1, "Window_CE"}, {"Window", 2, "Window_CE"}, {"Window", 4, "(none)"},
        {"Lamp", 2, "Lamp_Extras"}, {"Lamp", 1, "Lamp"},    {"Chair", 2, "(none)"},
    };
    Tarvo::Test::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(NameOf(m_project->FindTemplate(c.name, c.contentType)), c.found)
            << c.name << " in content " << c.contentType;
    EXPECT_TRUE(log.Lines().empty()) << "a miss logs nothing";

    // Outside every content the plain name only.
    EXPECT_EQ(NameOf(m_project->FindTemplate("Door")), "Door");
    // The node bonus1 lies in a content of type 1, so the one-argument form now gives the same
    // answers as type 1 in the table.
    ASSERT_NE(Start("bonus1"), nullptr);
    EXPECT_EQ(NameOf(m_project->FindTemplate("Door")), "Door_CE");
    EXPECT_EQ(NameOf(m_project->FindTemplate("Window")), "Window_CE");
    // 5 stands for the current content only to the scene's copy below, which
    // asks the one-argument form; given here it is a kind of no content.
    EXPECT_EQ(NameOf(m_project->FindTemplate("Door", CProject::kCurrentContentType)), "Door");
    EXPECT_EQ(NameOf(m_project->FindTemplate("Window", CProject::kCurrentContentType)), "(none)");

    // A scene's copy of a template for the current content goes through the project.
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    // The copy gets the new name "MyDoor", so its name cannot tell which of the three doors was
    // taken. The class checked below does.
    const std::shared_ptr<IHierarchyObject> copy =
        scene->CreateFromTemplate("MyDoor", "Door", scene->GetRoot()->FindChildByName("Scene"), 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassName(), "CVisibleObject") << "copied from Door_CE";
}

// Covers both ends of the rule: a project without a templates hierarchy answers null and logs it,
// and a project that has one keeps it when another is offered.
TEST_F(ProjectLookupsTest, OneTemplatesHierarchyIsKeptAndTheSecondIsRefused)
{
    // Loaded by the core, but the project's own LoadProject() is not called, so its scenes are not
    // read and no templates hierarchy is registered yet.
    const std::shared_ptr<CProject> bare = m_core->LoadProject("startup.kelmproject", false, false);
    ASSERT_NE(bare, nullptr);
    {
        // The inner block ends this capture before Start() runs, so the count holds the message of
        // this one lookup.
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(bare->FindTemplate("Door", 0), nullptr);
        EXPECT_EQ(log.Count("No templates hierarchy registered!"), 1u);
    }
    // This project is a local one that Drop() does not know, so its hierarchy is finalized by
    // hand.
    bare->GetHierarchy()->Finalize();

    ASSERT_NE(Start("start"), nullptr);
    const std::shared_ptr<IHierarchy> first = m_project->GetTemplatesHierarchy();
    // The hierarchy kept is the very one loaded for the node "Templates", not a copy.
    ASSERT_EQ(first, m_project->GetLoadedHierarchy(Node("Templates")));
    const std::shared_ptr<IHierarchy> second = m_core->CreateHierarchy(false);
    ASSERT_NE(second, nullptr);
    Tarvo::Test::LogCapture log;
    m_project->AddTemplatesHierarchy(second);
    EXPECT_EQ(log.Count("Trying to add another instance of templates hierarchy! Skipping!"), 1u);
    EXPECT_EQ(m_project->GetTemplatesHierarchy(), first);
    EXPECT_EQ(NameOf(m_project->FindTemplate("Door", 0)), "Door_SE");
    // The refused hierarchy was not taken over, so the test still has to finalize it.
    second->Finalize();
}

// The Standard dialogs hold a CDialog "Options"; the CE dialogs only a CPanel.
TEST_F(ProjectLookupsTest, ADialogMissingFromTheCurrentContentIsFoundInALowerContents)
{
    ASSERT_NE(Start("bonus1"), nullptr);
    ASSERT_EQ(m_project->GetCurrentContentType(), 1);
    // The current content is of type 1, whose dialogs hold no CDialog. The search goes on to type
    // 0 and finds "Options" there; the hierarchy compared below proves where it came from.
    const std::shared_ptr<CDialog> options = m_project->FindDialog("CDialog");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetName(), "Options");
    EXPECT_EQ(options->GetHierarchy(), m_project->GetLoadedHierarchy(Node("Dialogs")));
    // A panel is no dialog; an unknown class finds nothing.
    EXPECT_EQ(m_project->FindDialog("CPanel"), options);
    EXPECT_EQ(m_project->FindDialog("CNoSuchDialog"), nullptr);
    EXPECT_EQ(m_project->GetInGameMenuDialog(), nullptr) << "no CInGameMenuDialog anywhere";

    // Without a current content only the Standard dialogs are searched.
    ASSERT_NE(Start("start"), nullptr);
    EXPECT_EQ(NameOf(m_project->FindDialog("CDialog")), "Options");

    // A second dialogs hierarchy for a content is refused; the first stays.
    const std::shared_ptr<IHierarchy> other = m_core->CreateHierarchy(false);
    Tarvo::Test::LogCapture log;
    m_project->AddDialogHierarchy(0, other);
    // A null hierarchy for the same content does not add to the message: two calls, but the count
    // below is 1.
    m_project->AddDialogHierarchy(0, nullptr);
    EXPECT_EQ(log.Count("Dialogs hierarchy for this game content(0) already exists!"), 1u);
    EXPECT_EQ(NameOf(m_project->FindDialog("CDialog")), "Options");
    other->Finalize();
}

TEST_F(ProjectLookupsTest, ALoadedScenesFileNameComesFromTheProjectOrItsContents)
{
    ASSERT_NE(Start("room1"), nullptr);
    const std::shared_ptr<CProject_GameContent> standard = Content("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(m_project->GetHierarchyFileName(m_project->GetLoadedHierarchy(Node("MainMenu"))), "menu.kelmmap");
    // room2 is loaded by the content "Standard" and not by the project itself, so its file name is
    // found only when the contents are searched too.
    EXPECT_EQ(m_project->GetHierarchyFileName(standard->GetLoadedHierarchy(Node("room2"))), "room2.kelmmap");
    const std::shared_ptr<IHierarchy> stranger = m_core->CreateHierarchy(false);
    // A living hierarchy that the project did not load and a null pointer get the same answer. The
    // capture is made anew in each round, so each round counts its own single message.
    for (const std::shared_ptr<IHierarchy>& unknown : {stranger, std::shared_ptr<IHierarchy>()})
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(m_project->GetHierarchyFileName(unknown), "Unknown HO");
        EXPECT_EQ(log.Count("Instance not found!"), 1u);
    }
    stranger->Finalize();
}

TEST_F(ProjectLookupsTest, ANodesGameContentTypeAndLoadedScene)
{
    ASSERT_NE(Start("room1"), nullptr);
    const struct
    {
        const char* node;
        const char* content; // "(none)" outside the contents
        int type;
        // False for room2zoom and HUD, which have no scene loaded at this point, and for bonus1,
        // whose content is not the one started in.
        bool hasScene;
    } cases[] = {
        {"start", "(none)", 4, true},     {"MainMenu", "(none)", 4, true}, {"Guide", "(none)", 4, true},
        {"room1", "Standard", 0, true},   {"room2", "Standard", 0, true},  {"room2zoom", "Standard", 0, false},
        {"HUD", "Standard", 0, false},    {"bonus1", "Bonus", 1, false},
    };
    for (const auto& c : cases)
    {
        const std::shared_ptr<CProject_Hierarchy> node = Node(c.node);
        ASSERT_NE(node, nullptr) << c.node;
        EXPECT_EQ(NameOf(CProject::FindGameContentOf(node)), c.content) << c.node;
        EXPECT_EQ(CProject::IsInGameContent(node), std::string(c.content) != "(none)") << c.node;
        EXPECT_EQ(CProject::GetContentTypeOf(node), c.type) << c.node;
        EXPECT_EQ(m_project->GetHierarchy(node) != nullptr, c.hasScene) << c.node;
    }
    // The type is that of the content around a node. The content itself and the project are in
    // none, so they get 4, the same as "start" in the table.
    EXPECT_EQ(CProject::GetContentTypeOf(Content("Bonus")), 4) << "a content is no scene node";
    EXPECT_EQ(CProject::GetContentTypeOf(m_project), 4);
    EXPECT_EQ(CProject::FindGameContentOf(nullptr), nullptr);
    EXPECT_EQ(m_project->GetHierarchy(nullptr), nullptr);
    EXPECT_FALSE(m_project->IsInHOGame());
}

// Being outside the contents counts as a place of its own: "start" to "MainMenu" stays outside and
// needs no switch, while "start" to "room1" and back each need one.
TEST_F(ProjectLookupsTest, OnlyAnotherContentNeedsAContentSwitchAndTheStrategyGuideNever)
{
    const struct
    {
        const char* start;
        const char* target;
        bool needed;
    } cases[] = {
        {"room1", "room2", false}, {"room1", "room1", false}, {"room1", "bonus1", true},
        {"room1", "start", true},  {"room1", "Guide", false}, {"start", "MainMenu", false},
        {"start", "room1", true},  {"start", "Guide", false}, {"bonus1", "room2", true},
    };
    for (const auto& c : cases)
    {
        // The answer depends on where the project is now, so every row starts again. Node() is
        // called after that, for a node of the new project.
        ASSERT_NE(Start(c.start), nullptr) << c.start;
        EXPECT_EQ(m_project->IsGameContentChange(Node(c.target)), c.needed) << c.start << " -> " << c.target;
    }
}

TEST_F(ProjectLookupsTest, TheCursorObjectJoinsTheTopSceneAndLeavesWithTheLocation)
{
    ASSERT_NE(Start("start"), nullptr);
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    const std::shared_ptr<IHierarchyObject> top = scene->GetRoot()->FindChildByName("Scene");
    ASSERT_NE(top, nullptr);
    // The start has attached the cursor object already. It sits directly below "Scene" and carries
    // its class name as its name.
    const std::shared_ptr<IHierarchyObject> cursor = top->FindChildByName("CCursorObject");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetClassName(), "CCursorObject");

    m_project->DetachCursorObject();
    EXPECT_EQ(top->FindChildByName("CCursorObject"), nullptr);
    // The detached object lives on through the pointer held here, but belongs to no hierarchy any
    // more.
    EXPECT_EQ(cursor->GetHierarchy(), nullptr);

    // A scene without a 2D scene (the templates) gets none.
    const std::shared_ptr<IHierarchy> templates = m_project->GetTemplatesHierarchy();
    std::vector<std::shared_ptr<IHierarchyObject>> before;
    // Compares the number of objects before and after, so an object added anywhere in the
    // templates would show, not just one below the root.
    templates->GetAllObjects(before);
    m_project->AttachCursorObject(templates);
    std::vector<std::shared_ptr<IHierarchyObject>> after;
    templates->GetAllObjects(after);
    EXPECT_EQ(after.size(), before.size());
}

// The overlay sets helper state 1 of every widget of the location: on for a
// visible widget that takes input, off for the others, off for all when it
// goes off. Recording widgets note what they are told.
TEST_F(ProjectLookupsTest, TheDebugOverlayShowsWidgetHelpersOnlyWhileWantedAndSwitchedOn)
{
    const std::shared_ptr<CClassTypeInfo> kind = LookupsTest::CRecordingWidget::GetStaticTypeInfo();
    // CreateObject() finds classes by name, so the type has to be registered before the widgets
    // are made. The pointer is kept to unregister the same type at the end.
    ASSERT_TRUE(CRTTISystem::Get().RegisterTypeNow(kind));
    // The switch is shared by the whole process. It is set off here so that no earlier test
    // decides the result, and off again at the end for later ones.
    CProject::SetDebugOverlay(false);
    ASSERT_NE(Start("start"), nullptr);
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    const std::shared_ptr<IHierarchyObject> top = scene->GetRoot()->FindChildByName("Scene");
    std::vector<std::shared_ptr<LookupsTest::CRecordingWidget>> widgets;
    for (const char* name : {"Shown", "Hidden", "Deaf"})
    {
        widgets.push_back(std::dynamic_pointer_cast<LookupsTest::CRecordingWidget>(
            scene->CreateObject(name, "CLookupsRecordingWidget", top)));
        ASSERT_NE(widgets.back(), nullptr) << name;
        // All three start out shown. After that one is hidden and one made deaf to input, so each
        // differs from "Shown" in one point.
        widgets.back()->Show();
    }
    widgets[1]->Hide();
    widgets[2]->SetNoInput(true);
    // Joins the notes in the order Shown, Hidden, Deaf, with "-" for a widget that was told
    // nothing, and clears them. Each reading thus covers the calls since the one before.
    const auto states = [&]
    {
        std::string text;
        for (const auto& widget : widgets)
        {
            text += widget->states.empty() ? "-" : widget->states;
            widget->states.clear();
        }
        return text;
    };

    m_project->UpdateDebugDisplay(true);
    EXPECT_EQ(states(), "---") << "the process-wide switch is off";
    CProject::SetDebugOverlay(true);
    m_project->UpdateDebugDisplay(true);
    // One call per widget: 1 for "Shown", 0 for "Hidden" and 0 for "Deaf".
    EXPECT_EQ(states(), "100");
    m_project->UpdateDebugDisplay(true);
    EXPECT_EQ(states(), "---") << "applied already";
    m_project->UpdateDebugDisplay(false);
    EXPECT_EQ(states(), "000") << "off during a switch";
    CProject::SetDebugOverlay(false);
    // The overlay went off with the call before, so there is nothing left to switch off and no
    // widget is told again.
    m_project->UpdateDebugDisplay(true);
    EXPECT_EQ(states(), "---");

    // Without a location nothing is shown until one exists.
    m_project->Close(0);
    CProject::SetDebugOverlay(true);
    m_project->UpdateDebugDisplay(true);
    EXPECT_EQ(states(), "---");
    CProject::SetDebugOverlay(false);
    // The widgets are let go and the project is dropped first, so that no object of the class is
    // left when its type is unregistered.
    widgets.clear();
    Drop();
    CRTTISystem::Get().UnregisterType(kind);
}

// A loading-screen scene the project keeps is marked stale after it was
// entered and is then read again from its file; other kinds are never marked.
TEST_F(ProjectLookupsTest, AStaleLoadingScreenSceneIsFinalizedAndReadAgainFromItsFile)
{
    // Start() is not used here: the extra node has to be added after the core has read the project
    // file and before the project loads its scenes.
    m_project = m_core->LoadProject("startup.kelmproject", false, false);
    ASSERT_NE(m_project, nullptr);
    const auto loading = std::dynamic_pointer_cast<CProject_Hierarchy>(
        m_project->GetHierarchy()->CreateObject("Loading", "CProject_CutSceneWorkingThread", m_project));
    ASSERT_NE(loading, nullptr);
    // The node borrows the scene file of room1. Its "Scene" object is what later proves that the
    // file was read again.
    ASSERT_TRUE(loading->FindProperty("Filename", "")->SetValue(std::string("room1.kelmmap")));
    m_project->LoadProject();
    m_project->WaitForLoading();
    ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);

    const std::shared_ptr<IHierarchy> kept = m_project->GetHierarchy(loading);
    ASSERT_NE(kept, nullptr);
    // Something the entry left behind: the fresh copy must not have it.
    ASSERT_NE(kept->CreateObject("Leftover", "CHierarchyObject", nullptr), nullptr);

    // Any other kind, a node without a record and an empty node: nothing.
    const std::shared_ptr<IHierarchy> menu = m_project->GetHierarchy(Node("MainMenu"));
    // Marking and renewing are both called, so a wrongly set mark would show at once as a new
    // scene for the node.
    for (const std::shared_ptr<CProject_Hierarchy>& other : {Node("MainMenu"), Node("room1"), Node("Guide"),
                                                             std::shared_ptr<CProject_Hierarchy>()})
    {
        m_project->MarkWorkingThreadSceneForReload(other);
        m_project->RenewWorkingThreadScene(other);
    }
    EXPECT_EQ(m_project->GetHierarchy(Node("MainMenu")), menu);
    m_project->RenewWorkingThreadScene(loading);
    EXPECT_EQ(m_project->GetHierarchy(loading), kept) << "not marked: re-entered as kept";

    m_project->MarkWorkingThreadSceneForReload(loading);
    EXPECT_EQ(m_project->GetHierarchy(loading), kept) << "marking alone changes nothing";
    m_project->RenewWorkingThreadScene(loading);
    const std::shared_ptr<IHierarchy> fresh = m_project->GetHierarchy(loading);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept);
    // The test's own pointer keeps the old object in memory, so it can still be asked; its content
    // has been finalized.
    EXPECT_FALSE(kept->IsAlive());
    ASSERT_TRUE(fresh->HasRoot());
    EXPECT_NE(fresh->GetRoot()->FindChildByName("Scene"), nullptr) << "read again from its file, not empty";
    EXPECT_EQ(fresh->GetRoot()->FindChildByName("Leftover"), nullptr);
    EXPECT_EQ(fresh->GetProject(), std::static_pointer_cast<IHierarchyProject>(m_project));
    // The mark is used up.
    m_project->RenewWorkingThreadScene(loading);
    // Renewing clears the mark, so a further call without a new mark keeps the same scene.
    EXPECT_EQ(m_project->GetHierarchy(loading), fresh);

    Drop();
}
