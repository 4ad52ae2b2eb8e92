// Dumps of scene objects into the log, the cheat commands that ask for them,
// and the class-name check.
#include "SceneTestClasses.h"

#include "scene/ObjectDebug.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
// First and last line of a dump block, in the form Messages leaves it. The tests compare whole
// lines, so its length and its kind prefix both matter.
constexpr const char* kFrame = "I:1: ---------------------------------------------------";

class ObjectDebugTest : public SceneTest
{
protected:
    // Scene
    //   Room (no properties)
    //     Door (label: font Serif, caption DOOR, note "left open", no tooltip)
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = MakeHierarchy("Scene");
        room = Make(scene, "Room");
        // The static cast is unchecked and the assertion sees only null, so the class name given
        // to Make must stay the one that is cast to.
        door = std::static_pointer_cast<CTestLabel>(Make(scene, "Door", room, "CTestLabel"));
        ASSERT_NE(door, nullptr);
        door->font = "Serif";
        door->caption = "DOOR";
        door->note = "left open";
    }

    // The captured lines from the kind letter on ("I:1: text").
    static std::vector<std::string> Messages(const LogCapture& log)
    {
        std::vector<std::string> messages;
        for (const std::string& line : log.Lines())
        {
            // The first "]:" ends the prefix and its two characters are skipped too. The title's
            // "[CTestLabel] properties:" has a space after the bracket, so it cannot match. A line
            // without the mark is kept whole.
            const size_t at = line.find("]:");
            messages.push_back(at == std::string::npos ? line : line.substr(at + 2));
        }
        return messages;
    }
    static std::vector<std::string> DoorDump()
    {
        // Ten lines, a number the printex test counts on. The empty tooltip still gets its line,
        // which ends in a space.
        return {kFrame,
                "I:1: Object 'Scene.Room.Door' [CTestLabel] properties:",
                "I:1: --Globals:--",
                "I:1: Visible: 1",
                "I:1: --Locals:--",
                "I:1: Font Name : Serif",
                "I:1: Caption : DOOR",
                "I:1: Note : left open",
                "I:1: Tooltip : ",
                kFrame};
    }
    static std::vector<std::string> RoomDump()
    {
        // Six lines: with no properties of its own, the node's closing frame follows straight
        // after the locals heading.
        return {kFrame, "I:1: Object 'Scene.Room' [CTestNode] properties:", "I:1: --Globals:--", "I:1: Visible: 1",
                "I:1: --Locals:--", kFrame};
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CHierarchyObject> room;
    std::shared_ptr<CTestLabel> door;
};
} // namespace

TEST_F(ObjectDebugTest, PrintNamesTheObjectAndListsItsProperties)
{
    for (const char* command : {"print Door", "PRINT DOOR", "Print door"})
    {
        SCOPED_TRACE(command);
        LogCapture log;
        door->OnCheat(command);
        // Room gets the same command and must stay silent, because the log may hold one dump only.
        room->OnCheat(command);
        EXPECT_EQ(Messages(log), DoorDump());
    }
}

TEST_F(ObjectDebugTest, PrintexDumpsTheRootFirstAndTheObjectLast)
{
    LogCapture log;
    door->OnCheat("printex Door");
    const std::vector<std::string> messages = Messages(log);
    // The root's block (its own properties whatever they are), then Room, then Door.
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot());
    // Room and Door take sixteen lines, and the root's block has at least the six of a node
    // without properties. Stopping here keeps the indexes and iterator ranges below inside the
    // vector.
    ASSERT_GE(messages.size(), 6u + 6u + 10u);
    const size_t rootLines = messages.size() - 16;
    EXPECT_EQ(messages[0], kFrame);
    EXPECT_EQ(messages[1], "I:1: Object '" + root->GetFullName() + "' [" + root->GetClassName() + "] properties:");
    EXPECT_EQ(messages[rootLines - 1], kFrame);
    EXPECT_THAT(std::vector<std::string>(messages.begin() + long(rootLines), messages.begin() + long(rootLines) + 6),
                ElementsAreArray(RoomDump()));
    EXPECT_THAT(std::vector<std::string>(messages.end() - 10, messages.end()), ElementsAreArray(DoorDump()));

    // The root alone is one block.
    log.Clear();
    root->OnCheat("printex " + root->GetName());
    EXPECT_EQ(Messages(log), std::vector<std::string>(messages.begin(), messages.begin() + long(rootLines)));
}

TEST_F(ObjectDebugTest, OtherCommandsPrintNothing)
{
    const auto shortName = Make(scene, "D");
    LogCapture log;
    // The near misses are a doubled space, a name cut short or run on, no space, a path in place
    // of the name, and no name at all.
    for (const char* command : {"print  Door", "print Doo", "print Doors", "printDoor", "print Room.Door", "printex  Door",
                                "printex", "print "})
        door->OnCheat(command);
    // Too short for the length tests, though the name matches.
    shortName->OnCheat("print D");
    shortName->OnCheat("printex D");
    EXPECT_THAT(Messages(log), IsEmpty());
}

TEST_F(ObjectDebugTest, AnObjectWithoutSharedSelfPrintsNothing)
{
    // Lives on the stack, so no shared_ptr owns it. The aliased pointer further down is not null
    // either, yet its use count is zero.
    CTestNode stray;
    stray.SetName("Stray");
    LogCapture log;
    stray.PrintDebugData();
    stray.OnCheat("print Stray");
    // A pointer that does not own the object does not make it alive.
    CHierarchyObject::PrintDebugDataFor(std::shared_ptr<IHierarchyObject>(std::shared_ptr<void>(), &stray));
    CHierarchyObject::PrintDebugDataFor(nullptr);
    EXPECT_THAT(Messages(log), IsEmpty());
}

TEST_F(ObjectDebugTest, AHiddenObjectSaysSo)
{
    const auto hidden = std::static_pointer_cast<CTestPassNode>(Make(scene, "Hidden", nullptr, "CTestPassNode"));
    hidden->visible = false;
    LogCapture log;
    hidden->PrintDebugData();
    EXPECT_THAT(Messages(log), ElementsAre(kFrame, "I:1: Object 'Scene.Hidden' [CTestPassNode] properties:",
                                           "I:1: --Globals:--", "I:1: Visible: 0", "I:1: --Locals:--", kFrame));
}

TEST_F(ObjectDebugTest, AssertClassNameFramesADifferenceAsAnError)
{
    LogCapture log;
    // Equal names log nothing, so the log is still empty for the second call and needs no Clear.
    AssertClassName("CDoor", "CDoor");
    EXPECT_THAT(Messages(log), IsEmpty());
    AssertClassName("CDoor", "CDoorV2");
    EXPECT_THAT(Messages(log), ElementsAre("E:0: !!!!!!!!!!!!!!!!!!!!!!!", "E:0:  CLASS CDoor implemented as CDoorV2",
                                           "E:0: !!!!!!!!!!!!!!!!!!!!!!!"));
}
