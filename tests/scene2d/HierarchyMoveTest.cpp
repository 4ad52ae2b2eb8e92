// Moving 2D objects from one scene document into another: the place on the
// screen kept when asked, the drawables following the new document's
// resources, and refused moves that leave both documents as they were.
#include "Scene2DTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "io/MemoryStream.h"
#include "support/LogCapture.h"

namespace Tarvo::Test
{
namespace
{
constexpr float kQuarter = 1.5707964f;

class HierarchyMove : public Scene2DTest
{
protected:
    std::shared_ptr<CHierarchy> Document(const std::string& name)
    {
        const auto document = NewHierarchy();
        document->SetName(name);
        return document;
    }
    std::shared_ptr<CTestSprite> Sprite(const std::shared_ptr<CHierarchy>& document, const std::string& name,
                                        const std::shared_ptr<IHierarchyObject>& parent, const vec2& position,
                                        float rotation, const vec2& scale)
    {
        const auto sprite = Create<CTestSprite>(document, name, parent);
        sprite->SetPosition(position);
        sprite->SetRotation(rotation);
        sprite->SetScale(scale);
        return sprite;
    }
    static std::string SavedForm(CHierarchy& document)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(document.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        return std::string(bytes.begin(), bytes.end());
    }
    static void ExpectCorners(const CHierarchyObject2D& object, const std::vector<vec2>& expected,
                              const char* when)
    {
        vec2 corners[4];
        object.GetGlobalCorners(corners);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(corners[i].Equals(expected[i], 1e-4f))
                << when << " corner " << i << ": " << corners[i].x << ", " << corners[i].y;
    }
};

TEST_F(HierarchyMove, IntoAnotherDocumentKeepingThePlaceOnTheScreen)
{
    const auto source = Document("Source");
    const auto destination = Document("Destination");
    destination->LoadResources();
    // Parent: at (100, 50), turned a quarter, doubled. Child: 10 x 20 at (5, 0)
    // in the parent's frame, turned a quarter, stretched 3 x 1.
    const auto parent = Sprite(source, "Parent", nullptr, vec2(100, 50), kQuarter, vec2(2, 2));
    const auto child = Sprite(source, "Child", parent, vec2(5, 0), kQuarter, vec2(3, 1));
    child->SetWidth(10);
    child->SetHeight(20);
    const auto grandChild = Sprite(source, "Grand", child, vec2(1, 1), 0.0f, vec2(1, 1));
    // The new parent: at (300, 200), turned back a quarter, halved.
    const auto holder = Sprite(destination, "Holder", nullptr, vec2(300, 200), -kQuarter, vec2(0.5f, 0.5f));

    // Half a turn and (6, 2) overall: the width runs left, the height up.
    ExpectCorners(*child, {vec2(100, 60), vec2(40, 60), vec2(100, 20), vec2(40, 20)}, "before");
    ASSERT_EQ(child->GetGfxCount(), 1u);
    ASSERT_FALSE(child->GetGfx(0)->IsLoaded());
    const KELM_GUID guid = child->GetGUID();

    ASSERT_TRUE(source->MoveObject(child, holder, true));
    EXPECT_EQ(child->GetParent(), holder);
    EXPECT_EQ(child->GetHierarchy(), destination);
    EXPECT_EQ(grandChild->GetHierarchy(), destination);
    EXPECT_EQ(destination->FindObjectById(guid), child);
    EXPECT_EQ(source->FindObjectById(guid), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 0);
    // The pivot stays at (100, 60): in the holder's frame that is (280, -400).
    // The turns cancel and the scales give (1.5, 0.5): 15 wide, 10 high.
    EXPECT_TRUE(child->GetPosition().Equals(vec2(280, -400), 1e-3f))
        << child->GetPosition().x << ", " << child->GetPosition().y;
    ExpectCorners(*child, {vec2(100, 60), vec2(115, 60), vec2(100, 70), vec2(115, 70)}, "after");
    ExpectFreshTree(holder);
    EXPECT_TRUE(child->GetGfx(0)->IsLoaded()) << "the new document has its resources loaded";
    EXPECT_TRUE(grandChild->GetGfx(0)->IsLoaded());

    // Without the flag the local place stays; back in a document without
    // loaded resources the drawables are unloaded.
    ASSERT_TRUE(destination->MoveObject(child, parent, false));
    EXPECT_EQ(child->GetHierarchy(), source);
    EXPECT_TRUE(child->GetPosition().Equals(vec2(280, -400), 1e-3f));
    EXPECT_FALSE(child->GetGfx(0)->IsLoaded());
    EXPECT_FALSE(grandChild->GetGfx(0)->IsLoaded());
    ExpectFreshTree(parent);
}

// An object's own MoveTo: with the flag the place on the screen stays and the
// position is worked out in the new parent's frame; without it the position
// in the parent's frame stays and the object moves on the screen with it.
TEST_F(HierarchyMove, MoveToKeepsTheScreenPlaceOnlyWhenAsked)
{
    struct Case
    {
        bool keepGlobalPosition;
        vec2 position;
        vec2 corner;
    };
    // From under a parent at (100, 50), doubled, to one at (20, 10) at scale 1:
    // the child at (5, 0) sits at (110, 50) on the screen.
    const Case cases[] = {{true, vec2(90, 40), vec2(110, 50)}, {false, vec2(5, 0), vec2(25, 10)}};
    for (const Case& c : cases)
    {
        const auto document = Document("Scene");
        const auto from = Sprite(document, "From", nullptr, vec2(100, 50), 0.0f, vec2(2, 2));
        const auto to = Sprite(document, "To", nullptr, vec2(20, 10), 0.0f, vec2(1, 1));
        const auto child = Sprite(document, "Child", from, vec2(5, 0), 0.0f, vec2(1, 1));
        child->SetWidth(4);
        child->SetHeight(2);
        ASSERT_TRUE(child->MoveTo(to, c.keepGlobalPosition)) << c.keepGlobalPosition;
        EXPECT_EQ(child->GetParent(), to);
        EXPECT_TRUE(child->GetPosition().Equals(c.position, 1e-3f))
            << c.keepGlobalPosition << ": " << child->GetPosition().x << ", " << child->GetPosition().y;
        vec2 corners[4];
        child->GetGlobalCorners(corners);
        EXPECT_TRUE(corners[0].Equals(c.corner, 1e-3f))
            << c.keepGlobalPosition << ": " << corners[0].x << ", " << corners[0].y;
    }
}

TEST_F(HierarchyMove, RefusedMovesLeaveBothDocumentsAsTheyWere)
{
    const auto source = Document("Source");
    const auto destination = Document("Destination");
    const auto parent = Sprite(source, "Parent", nullptr, vec2(10, 20), 0.5f, vec2(2, 1));
    const auto lamp = Sprite(source, "Lamp", parent, vec2(3, 4), 0.25f, vec2(1, 2));
    const auto holder = Sprite(destination, "Holder", nullptr, vec2(300, 200), -1.0f, vec2(0.5f, 0.5f));
    Sprite(destination, "Lamp", holder, vec2(0, 0), 0.0f, vec2(1, 1));
    const auto gone = Document("Gone");
    const auto goneHolder = Sprite(gone, "Holder", nullptr, vec2(0, 0), 0.0f, vec2(1, 1));
    gone->Finalize();
    const std::string sourceBefore = SavedForm(*source);
    const std::string destinationBefore = SavedForm(*destination);

    struct Case
    {
        const char* what;
        std::shared_ptr<IHierarchyObject> object;
        std::shared_ptr<IHierarchyObject> newParent;
        const char* line;
    } cases[] = {
        {"a name taken there", lamp, holder, "Object 'Holder' already have child named 'Lamp'"},
        {"the root", source->GetRoot(), holder, "Can't move the root object Source"},
        {"under a finalized document's object", parent, goneHolder, "is not an object of a live hierarchy"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(source->MoveObject(c.object, c.newParent, true)) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what;
    }
    {
        LogCapture log;
        EXPECT_FALSE(source->MoveObjectToHierarchy(nullptr, holder));
        EXPECT_EQ(log.Count("Failed to move object! Object or new parent is empty!"), 1u);
    }
    EXPECT_EQ(SavedForm(*source), sourceBefore);
    EXPECT_EQ(SavedForm(*destination), destinationBefore);
    EXPECT_EQ(lamp->GetHierarchy(), source);
    EXPECT_EQ(parent->GetHierarchy(), source);

    // Past the depth limit (a tree that deep has no XML form to compare).
    std::shared_ptr<IHierarchyObject> deepest = destination->GetRoot();
    for (int depth = 1; depth < kMaxHierarchyDepth; ++depth)
        deepest = destination->CreateObject("Level", "CHierarchyObject", deepest);
    ASSERT_NE(deepest, nullptr);
    LogCapture log;
    EXPECT_FALSE(source->MoveObject(parent, deepest, true));
    EXPECT_EQ(log.Count("deeper than 256 levels"), 1u);
    EXPECT_EQ(parent->GetParent(), source->GetRoot());
    EXPECT_EQ(parent->GetHierarchy(), source);
    EXPECT_EQ(lamp->GetHierarchy(), source);
    EXPECT_EQ(deepest->GetChildCount(), 0);
    EXPECT_EQ(parent->GetPosition(), vec2(10, 20));
}
} // namespace
} // namespace Tarvo::Test
