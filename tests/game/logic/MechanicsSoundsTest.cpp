// The project's table of mechanics sounds: declaring a name makes its entry
// once, plays go by exact name and copy the instance of the first play, one
// table at a time serves the scene objects, a fast-forward plays nothing, and
// a button that plays mechanics sounds plays "Button_Click" when clicked.
#include "audio/SoundPlayback.h"

#include "audio/SoundComponents.h"
#include "game/logic/MechanicsSounds.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "values/MathTypes.h"
#include "widgets/Button.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
using testing::ElementsAre;

class CFastForwardingProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool IsFastForwarding() const override { return fastForwarding; }
    bool fastForwarding = false;
};

class MechanicsSoundsTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The project's tree as the editor holds it, and a location scene.
        m_tree = CreateHierarchy(true);
        m_tree->SetName("Project");
        m_scene = CreateHierarchy(false);
        m_scene->SetName("Hall");
        m_table = std::dynamic_pointer_cast<CProject_MechanicsSounds>(
            m_tree->CreateObject("Mechanics", "CProject_MechanicsSounds", nullptr));
        ASSERT_NE(m_table, nullptr);
        ASSERT_EQ(CProject_MechanicsSounds::GetInstance(), m_table);
        m_object = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->CreateObject("Door", "CGroup", nullptr));
        ASSERT_NE(m_object, nullptr);
    }
    void TearDown() override
    {
        m_table.reset();
        m_object.reset();
        for (const std::shared_ptr<CHierarchy>& hierarchy : {m_scene, m_tree})
            if (hierarchy && hierarchy->IsAlive())
                hierarchy->Finalize();
        m_scene.reset();
        m_tree.reset();
        EXPECT_EQ(CProject_MechanicsSounds::GetInstance(), nullptr) << "the table outlived its tree";
        SoundPlayback::TearDown();
    }

    std::shared_ptr<IHierarchyObject> Group() const { return m_table->FindChildByName("Mechanics Sounds"); }
    std::shared_ptr<CMechanicsSound> Entry(const std::string& name) const
    {
        const std::shared_ptr<IHierarchyObject> group = Group();
        return group ? std::dynamic_pointer_cast<CMechanicsSound>(group->FindChildByName(name)) : nullptr;
    }
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> names;
        if (const auto group = std::dynamic_pointer_cast<CHierarchyObject>(Group()))
            for (const auto& child : group->GetChildren())
                names.push_back(child->GetName() + ":" + child->GetClassName());
        return names;
    }
    // A short tone of the frequency and its script.
    void WriteBeep(const std::string& script, double frequency)
    {
        WriteTone(script + ".wav", frequency, 0.5);
        WriteFile(script, "<Sound><CSample><CSampleFile FileName=\"" + script + ".wav\"/></CSample></Sound>");
    }
    double LastLevel(double frequency) const
    {
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return ToneAmplitude(m_capture, frequency, last * kFrameFrames, (last + 1) * kFrameFrames);
    }

    std::shared_ptr<CHierarchy> m_tree;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CProject_MechanicsSounds> m_table;
    std::shared_ptr<CHierarchyObject> m_object;
};

// A name declared many times (every button declares its two) makes the
// marked group "Mechanics Sounds" and one empty entry per name.
TEST_F(MechanicsSoundsTest, DeclaringANameMakesItsEntryOnce)
{
    EXPECT_EQ(Group(), nullptr);
    m_object->RegisterGameSound("Button_Click");
    const std::shared_ptr<IHierarchyObject> group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CHierarchyObject>(group)->GetClassName(), "CGroup");
    EXPECT_TRUE(group->IsMarked());
    EXPECT_THAT(EntryNames(), ElementsAre("Button_Click:CMechanicsSound"));
    EXPECT_EQ(Entry("Button_Click")->GetSoundFile(), "");

    m_object->RegisterGameSound("Button_Click");
    for (const char* name : {"Ok", "Cancel"})
        ASSERT_NE(m_scene->CreateObject(name, "CButton", nullptr), nullptr);
    EXPECT_EQ(Group(), group);
    EXPECT_THAT(EntryNames(), ElementsAre("Button_Click:CMechanicsSound", "Button_Over:CMechanicsSound"));
    EXPECT_EQ(m_table->GetChildCount(), 1);
}

// Plays go by the exact name, are logged when an entry matches (whatever the
// entry's own play gave) and answer false silently otherwise.
TEST_F(MechanicsSoundsTest, PlaysGoByExactName)
{
    WriteBeep("click.snd", 1000.0);
    m_object->RegisterGameSound("Button_Click");
    m_object->RegisterGameSound("Button_Over");
    ASSERT_TRUE(SetPropertyValue(*Entry("Button_Click"), "Sound File", std::string("click.snd")));
    struct Case
    {
        const char* name;
        bool answer;
        bool logged;
        size_t playing; // copies playing afterwards
    } const cases[] = {
        {"Button_Click", true, true, 1},
        {"button_click", false, false, 1},
        {"Button_Click ", false, false, 1},
        {"Button_Over", true, true, 1}, // an empty "Sound File" plays nothing
        {"Zoom_in", false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(m_object->PlayGameSound(std::string(c.name)), c.answer);
        EXPECT_EQ(log.Count("Playing mechanics sound "), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(std::string("Playing mechanics sound ") + c.name));
        }
        EXPECT_EQ(m_sounds->GetPlayingCount(), c.playing);
    }
    EXPECT_EQ(Entry("Button_Over")->GetInstance(), nullptr);
    Frames(2);
    EXPECT_NEAR(LastLevel(1000.0), 0.5 * HeardGain(0.7f), 0.01);
}

// The first play resolves the file and keeps the instance; later plays copy
// it, so a changed file is not heard until the entry loads again. An entry
// whose first play gave nothing tries its file again.
TEST_F(MechanicsSoundsTest, LaterPlaysCopyTheFirstInstance)
{
    WriteBeep("click.snd", 1000.0);
    WriteBeep("clack.snd", 1500.0);
    m_object->RegisterGameSound("Button_Click");
    m_object->RegisterGameSound("Item_Wrong_Use");
    const auto click = Entry("Button_Click");
    const auto wrong = Entry("Item_Wrong_Use");
    ASSERT_TRUE(click && wrong);
    ASSERT_TRUE(SetPropertyValue(*click, "Sound File", std::string("click.snd")));
    ASSERT_TRUE(SetPropertyValue(*wrong, "Sound File", std::string("buzz.snd")));

    ASSERT_TRUE(click->Play());
    const std::shared_ptr<ISoundInstance> first = click->GetInstance();
    Frames(40);
    ASSERT_EQ(m_sounds->GetPlayingCount(), 0u) << "the beep has ended";
    ASSERT_TRUE(SetPropertyValue(*click, "Sound File", std::string("clack.snd")));
    ASSERT_TRUE(click->Play());
    EXPECT_NE(click->GetInstance(), first);
    Frames(2);
    EXPECT_NEAR(LastLevel(1000.0), 0.5 * HeardGain(0.7f), 0.01);
    EXPECT_LT(LastLevel(1500.0), 0.001);

    EXPECT_FALSE(wrong->Play());
    WriteBeep("buzz.snd", 1500.0);
    EXPECT_TRUE(wrong->Play());
    Frames(2);
    EXPECT_NEAR(LastLevel(1500.0), 0.5 * HeardGain(0.7f), 0.01);
}

// Members go in group order and only entries count: a member of another
// class under the name is passed over, and of two entries of one name only
// the first ever plays.
TEST_F(MechanicsSoundsTest, OnlyTheFirstEntryOfANamePlays)
{
    WriteBeep("click.snd", 1000.0);
    WriteBeep("clack.snd", 1500.0);
    const std::shared_ptr<IHierarchyObject> group = m_tree->CreateObject("Mechanics Sounds", "CGroup", m_table);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(m_tree->CreateObject("Button_Click", "CGroup", group), nullptr);
    // (Content may hold two children of one name; creation would number them.)
    std::shared_ptr<CMechanicsSound> entries[2];
    const char* const files[2] = {"click.snd", "clack.snd"};
    for (int i = 0; i < 2; ++i)
    {
        entries[i] =
            std::dynamic_pointer_cast<CMechanicsSound>(m_tree->CreateObject("Button_Click", "CMechanicsSound", group));
        ASSERT_NE(entries[i], nullptr);
        entries[i]->SetName("Button_Click");
        ASSERT_TRUE(SetPropertyValue(*entries[i], "Sound File", std::string(files[i])));
    }
    ASSERT_THAT(EntryNames(), ElementsAre("Button_Click:CGroup", "Button_Click:CMechanicsSound",
                                          "Button_Click:CMechanicsSound"));

    for (int play = 0; play < 3; ++play)
    {
        SCOPED_TRACE(play);
        EXPECT_TRUE(m_object->PlayGameSound(std::string("Button_Click")));
        Frames(2);
        EXPECT_NEAR(LastLevel(1000.0), 0.5 * HeardGain(0.7f), 0.01);
        EXPECT_LT(LastLevel(1500.0), 0.001);
        Frames(40);
    }
    EXPECT_NE(entries[0]->GetInstance(), nullptr);
    EXPECT_EQ(entries[1]->GetInstance(), nullptr) << "the second entry never played";
}

// While the table lives a second one logs the error and is never asked; once
// the table is gone, declarations make nothing and plays answer false, and
// the next table initialised takes over.
TEST_F(MechanicsSoundsTest, OneTableServesTheSceneObjects)
{
    std::shared_ptr<CProject_MechanicsSounds> second;
    {
        LogCapture log;
        second = std::dynamic_pointer_cast<CProject_MechanicsSounds>(
            m_scene->CreateObject("More", "CProject_MechanicsSounds", nullptr));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(log.Count("Second instance of singleton MechanicsSounds"), 1u);
        m_table->Initialize(m_tree);
        EXPECT_EQ(log.Count("Second instance of singleton MechanicsSounds"), 2u);
    }
    EXPECT_EQ(CProject_MechanicsSounds::GetInstance(), m_table);
    m_object->RegisterGameSound("Hint_Invoking");
    EXPECT_NE(Entry("Hint_Invoking"), nullptr);
    EXPECT_EQ(second->GetChildCount(), 0);

    m_tree->DestroyObject(std::static_pointer_cast<IHierarchyObject>(m_table));
    m_table.reset();
    EXPECT_EQ(CProject_MechanicsSounds::GetInstance(), nullptr);
    EXPECT_FALSE(m_object->PlayGameSound(std::string("Hint_Invoking")));
    m_object->RegisterGameSound("Zoom_in");
    EXPECT_EQ(second->GetChildCount(), 0);

    {
        LogCapture log;
        m_table = std::dynamic_pointer_cast<CProject_MechanicsSounds>(
            m_tree->CreateObject("Mechanics", "CProject_MechanicsSounds", nullptr));
        ASSERT_NE(m_table, nullptr);
        EXPECT_EQ(log.Count("Second instance of singleton MechanicsSounds"), 0u);
    }
    EXPECT_EQ(CProject_MechanicsSounds::GetInstance(), m_table);
    m_object->RegisterGameSound("Zoom_in");
    EXPECT_NE(Entry("Zoom_in"), nullptr);
}

// While the object's project fast-forwards a game sound answers true and
// nothing plays; an object without a project plays through the table.
TEST_F(MechanicsSoundsTest, AFastForwardPlaysNothing)
{
    WriteBeep("click.snd", 1000.0);
    m_object->RegisterGameSound("Button_Click");
    ASSERT_TRUE(SetPropertyValue(*Entry("Button_Click"), "Sound File", std::string("click.snd")));
    const auto project = std::make_shared<CFastForwardingProject>();
    project->fastForwarding = true;
    m_scene->SetProject(project);
    {
        LogCapture log;
        EXPECT_TRUE(m_object->PlayGameSound(std::string("Button_Click")));
        EXPECT_TRUE(m_object->PlayGameSound(std::string("no such sound")));
        EXPECT_EQ(log.Count("Playing mechanics sound"), 0u);
        EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    }
    m_scene->SetProject(nullptr);
    LogCapture log;
    EXPECT_TRUE(m_object->PlayGameSound(std::string("Button_Click")));
    EXPECT_EQ(log.Count("Playing mechanics sound Button_Click"), 1u);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
}

// A button with "Plays mechanics sounds" plays "Button_Click" on a left
// click and not on a right click; a button without it never does.
TEST_F(MechanicsSoundsTest, AButtonThatPlaysMechanicsSoundsPlaysTheClick)
{
    const auto loud = std::dynamic_pointer_cast<CButton>(m_scene->CreateObject("Loud", "CButton", nullptr));
    const auto quiet = std::dynamic_pointer_cast<CButton>(m_scene->CreateObject("Quiet", "CButton", nullptr));
    ASSERT_TRUE(loud && quiet);
    ASSERT_TRUE(SetPropertyValue(*loud, "Plays mechanics sounds", true));
    struct Case
    {
        std::shared_ptr<CButton> button;
        int kind;
        size_t logged;
    } const cases[] = {{loud, 0, 1}, {loud, 1, 0}, {quiet, 0, 0}, {quiet, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button->GetName() + " kind " + std::to_string(c.kind));
        LogCapture log;
        c.button->Click(c.kind, vec2{5.0f, 5.0f});
        EXPECT_EQ(log.Count("Playing mechanics sound Button_Click"), c.logged);
    }
}
// Elements made in an editing document declare the sounds they play; in a
// playing document they declare nothing.
TEST_F(MechanicsSoundsTest, ElementsMadeInTheEditorDeclareTheirSounds)
{
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    editor->SetName("Cellar");
    ASSERT_NE(m_scene->CreateObject("Chest", "CActiveElement", nullptr), nullptr);
    ASSERT_NE(m_scene->CreateObject("Window", "CPassiveElement", nullptr), nullptr);
    EXPECT_EQ(Group(), nullptr);

    ASSERT_NE(editor->CreateObject("Window", "CPassiveElement", nullptr), nullptr);
    EXPECT_THAT(EntryNames(), ElementsAre("Close_up:CMechanicsSound"));
    ASSERT_NE(editor->CreateObject("Chest", "CActiveElement", nullptr), nullptr);
    EXPECT_THAT(EntryNames(), ElementsAre("Close_up:CMechanicsSound", "Item_Wrong_Use:CMechanicsSound"));
    editor->Finalize();
}

} // namespace
} // namespace Tarvo::Test
