// Visible objects and the hierarchy root: effective visibility, show and hide
// events, the "Visible" field, and the location events of the root.
#include "SceneTestClasses.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

namespace Tarvo::Test
{
namespace
{
using Visible = SceneTest;
using Names = std::vector<std::string>;

// The cast is not checked at run time: the object must have been made with the class
// "CTestVisible" or a class derived from it. The result shares ownership with the pointer passed
// in.
std::shared_ptr<CTestVisible> AsVisible(const std::shared_ptr<CHierarchyObject>& object)
{
    return std::static_pointer_cast<CTestVisible>(object);
}

TEST_F(Visible, ShowAndHideFireOnlyOnChange)
{
    const auto scene = MakeHierarchy("Scene");
    const auto v = AsVisible(Make(scene, "V", nullptr, "CTestVisible"));
    EXPECT_TRUE(v->IsVisible());
    v->Show();
    EXPECT_TRUE(v->fired.empty());
    // Of the three calls only two change anything: the first Hide fires OnHide, the second finds
    // the object hidden already, and Show fires OnShow. The Show above came to an object still
    // visible and left no event.
    v->Hide();
    v->Hide();
    v->Show();
    EXPECT_EQ(v->fired, (Names{"OnHide", "OnShow"}));
    EXPECT_TRUE(v->GetVisibleFlag());
}

TEST_F(Visible, AncestorsDecideEffectiveVisibility)
{
    // Two branches: Top holds Plain with Leaf below it, and also Sibling; Loose holds UnderPlain
    // and has no visible-class object above it. Plain and Loose have no flag of their own to ask.
    const auto scene = MakeHierarchy("Scene");
    const auto top = AsVisible(Make(scene, "Top", nullptr, "CTestVisible"));
    const auto plain = Make(scene, "Plain", top, "CTestNode");
    const auto leaf = AsVisible(Make(scene, "Leaf", plain, "CTestVisible"));
    const auto sibling = AsVisible(Make(scene, "Sibling", top, "CTestVisible"));
    const auto loose = Make(scene, "Loose", nullptr, "CTestNode");
    const auto underPlain = AsVisible(Make(scene, "UnderPlain", loose, "CTestVisible"));

    top->Hide();
    EXPECT_FALSE(leaf->IsVisible()) << "a plain object between them does not shield it";
    EXPECT_FALSE(sibling->IsVisible());
    // The object's own flag is kept apart from the answer of IsVisible. Hiding Top leaves Leaf's
    // flag set, so showing Top again brings Leaf back without a call on Leaf itself.
    EXPECT_TRUE(leaf->GetVisibleFlag());
    EXPECT_TRUE(underPlain->IsVisible()) << "only plain ancestors";
    top->Show();
    EXPECT_TRUE(leaf->IsVisible());
    leaf->Hide();
    EXPECT_FALSE(leaf->IsVisible());
    EXPECT_TRUE(sibling->IsVisible());
}

TEST_F(Visible, WritingTheFieldRefreshesTheSubtree)
{
    const auto scene = MakeHierarchy("Scene");
    const auto top = AsVisible(Make(scene, "Top", nullptr, "CTestVisible"));
    const auto plain = Make(scene, "Plain", top, "CTestNode");
    const auto leaf = AsVisible(Make(scene, "Leaf", plain, "CTestVisible"));
    const auto outside = AsVisible(Make(scene, "Outside", nullptr, "CTestVisible"));
    // Creating the objects has already refreshed each of them, so the counts are compared with
    // these starting values and not with zero.
    const int topBefore = top->visibilityUpdates;
    const int leafBefore = leaf->visibilityUpdates;
    const int outsideBefore = outside->visibilityUpdates;

    const auto property = top->FindProperty("Visible", "");
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(property->SetFromString("0"));
    EXPECT_FALSE(top->GetVisibleFlag());
    EXPECT_EQ(top->visibilityUpdates, topBefore + 2) << "the object itself, then once more in the subtree pass";
    EXPECT_EQ(leaf->visibilityUpdates, leafBefore + 1);
    EXPECT_EQ(outside->visibilityUpdates, outsideBefore);

    // Any other change reaches OnPropertyChange without refreshing anything.
    top->OnPropertyChange(nullptr);
    EXPECT_EQ(top->visibilityUpdates, topBefore + 2);
}

// The pass over the subtree answers each object's IsVisible from above: a
// hidden object in the middle (below a plain one) hides what lies under it,
// not its sibling's subtree. When an UpdateVisibility of the pass shows an
// object or moves one, the later objects answer from the tree as it is then.
TEST_F(Visible, TheSubtreePassAnswersFromTheTreeAsItIs)
{
    const auto scene = MakeHierarchy("Scene");
    const auto top = AsVisible(Make(scene, "Top", nullptr, "CTestVisible"));
    const auto plain = Make(scene, "Plain", top, "CTestNode");
    const auto middle = AsVisible(Make(scene, "Middle", plain, "CTestVisible"));
    const auto leaf = AsVisible(Make(scene, "Leaf", middle, "CTestVisible"));
    const auto side = AsVisible(Make(scene, "Side", top, "CTestVisible"));
    const auto sideLeaf = AsVisible(Make(scene, "SideLeaf", side, "CTestVisible"));
    const std::vector<std::shared_ptr<CTestVisible>> all{top, middle, leaf, side, sideLeaf};
    const auto property = top->FindProperty("Visible", "");
    ASSERT_NE(property, nullptr);
    // Middle's own flag is off before any case runs, and the first case, which arranges nothing,
    // depends on that. Top is hidden as well, so that writing "1" later is a real change.
    middle->Hide();
    ASSERT_TRUE(property->SetFromString("0"));
    // Calling back() on an empty vector is undefined, so the loop below first asserts that each
    // object was asked at least once.
    const auto last = [](const std::shared_ptr<CTestVisible>& v) { return v->seenVisible.back(); };

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<bool> seen; // the last answer of each of all, in order
    };
    // The cases share one tree and run in this order. The second leaves Middle shown with its hook
    // still set, and the third hides Middle and replaces the hook. A new case has to arrange
    // whatever it needs from the state before it.
    const std::vector<Case> cases = {
        {"a hidden object in the middle", [] {}, {true, false, false, true, true}},
        {"the middle shows itself in the pass",
         [&] { middle->onUpdate = [](CTestVisible& self) { self.Show(); }; },
         {true, true, true, true, true}},
        {"the side leaf moves under the hidden middle",
         [&]
         {
             // Middle comes before SideLeaf in the pass, so the move happens while SideLeaf's
             // answer is still to come. SideLeaf must then answer false from its new parent, while
             // Side stays visible. The hook captures by reference, so Middle does not own itself
             // through it.
             middle->Hide();
             middle->onUpdate = [&](CTestVisible&) { ASSERT_TRUE(sideLeaf->MoveTo(middle, false)); };
         },
         {true, false, false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case measures the same step, Top going from hidden to shown. The answers gathered
        // during the hiding and the arranging are cleared further down, so the last one seen comes
        // from the pass under test.
        ASSERT_TRUE(property->SetFromString("0"));
        c.arrange();
        for (const auto& v : all)
            v->seenVisible.clear();
        ASSERT_TRUE(property->SetFromString("1"));
        std::vector<bool> seen;
        for (const auto& v : all)
        {
            ASSERT_FALSE(v->seenVisible.empty()) << v->GetName();
            seen.push_back(last(v));
        }
        EXPECT_EQ(seen, c.seen);
        // The table says what is expected; this second check compares the pass with a fresh
        // IsVisible on the finished tree, so an answer that went out of date during the pass would
        // show.
        for (const auto& v : all)
            EXPECT_EQ(last(v), v->IsVisible()) << v->GetName() << " answers as a walk up would";
    }
}

TEST_F(Visible, AttachingRefreshesVisibility)
{
    const auto scene = MakeHierarchy("Scene");
    const auto v = AsVisible(Make(scene, "V", nullptr, "CTestVisible"));
    EXPECT_EQ(v->visibilityUpdates, 1) << "SetParent while attaching";
    const auto other = Make(scene, "Other");
    ASSERT_TRUE(v->MoveTo(other, false));
    EXPECT_EQ(v->visibilityUpdates, 2) << "SetParent again when the move attaches it";
}

using Root = SceneTest;

TEST_F(Root, LocationEventsFollowTheEntryState)
{
    const auto scene = MakeHierarchy("Scene");
    // A failed creation or a failed dynamic cast both end as a null pointer here, since casting
    // null gives null. The one assertion below covers both.
    const auto root = std::static_pointer_cast<CTestRoot>(
        std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("R", "CTestRoot", nullptr)));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsFirstEnter());
    EXPECT_FALSE(root->IsFirstEnterPassed());

    root->EnterLocation();
    EXPECT_EQ(root->fired, (Names{"OnEnterLocation", "OnFirstEnterLocation"}));
    // IsFirstEnter still answers true after the first entry, while IsFirstEnterPassed has already
    // changed. The two flags are therefore not opposites of each other, and code must not derive
    // one from the other.
    EXPECT_TRUE(root->IsFirstEnter());
    EXPECT_TRUE(root->IsFirstEnterPassed());
    root->LeaveLocation();
    root->EnterLocation();
    // Entering again without leaving is not filtered out: it fires OnEnterLocation once more.
    // OnFirstEnterLocation stays at its single firing.
    root->EnterLocation();
    EXPECT_EQ(root->fired, (Names{"OnEnterLocation", "OnFirstEnterLocation", "OnLeaveLocation", "OnEnterLocation",
                                  "OnEnterLocation"}));
    EXPECT_FALSE(root->IsFirstEnter());
}

TEST_F(Root, LoadedFlagsSkipTheFirstEntry)
{
    const auto scene = MakeHierarchy("Scene");
    const auto root = std::static_pointer_cast<CTestRoot>(
        std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("R", "CTestRoot", nullptr)));
    // The two flags are written through their properties, as text, to put the root in the state of
    // one entered before. Entering then fires the plain event alone.
    ASSERT_TRUE(root->FindProperty("FirstEnter", "")->SetFromString("0"));
    ASSERT_TRUE(root->FindProperty("FirstEnterPassed", "")->SetFromString("1"));
    root->EnterLocation();
    EXPECT_EQ(root->fired, Names{"OnEnterLocation"});
}

TEST_F(Root, NameFollowsTheHierarchyAndParentsAreReported)
{
    const auto scene = MakeHierarchy("Town");
    const auto root = scene->GetRootObject();
    // The root keeps the name it is given but answers with the hierarchy's name, "Town". Once the
    // hierarchy's name is replaced below, "Own" comes through, which shows that it was stored.
    root->SetName("Own");
    EXPECT_EQ(root->GetName(), "Town");
    scene->SetName("");
    EXPECT_EQ(root->GetName(), "Own");

    LogCapture log;
    root->SetParent(nullptr);
    EXPECT_TRUE(log.Lines().empty());
    const auto other = Make(scene, "Other");
    root->SetParent(other);
    EXPECT_EQ(log.Count("Root can't have parent!"), 1u);
    root->SetParent(nullptr);
}

TEST_F(Root, DescriptorsCreateDetachedObjects)
{
    StartScene();
    const auto type = CVisibleObject::GetStaticTypeInfo();
    // The count is for the whole class, so it is compared with its value at this point and not
    // with zero.
    const uint32_t live = type->GetLiveCount();
    KELM_GUID guid = KELM_GUID::Create();
    guid.scope = 1;
    {
        // The block holds the only reference the test has. When it ends the live count must fall
        // back, which it would not do if the descriptor or a hierarchy kept the object.
        const auto object = std::dynamic_pointer_cast<CVisibleObject>(type->CreateInstance(guid, "Lamp"));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetGUID(), guid);
        EXPECT_EQ(object->GetName(), "Lamp");
        EXPECT_EQ(object->GetParent(), nullptr);
        EXPECT_EQ(object->GetHierarchy(), nullptr);
        EXPECT_EQ(object->GetChildCount(), 0);
        EXPECT_EQ(type->GetLiveCount(), live + 1);
    }
    EXPECT_EQ(type->GetLiveCount(), live);
    EXPECT_EQ(CHierarchyObject::GetStaticTypeInfo()->GetName(), "CHierarchyObject");
}
} // namespace
} // namespace Tarvo::Test
