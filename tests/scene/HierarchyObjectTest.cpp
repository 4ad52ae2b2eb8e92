// The scene object tree: names and paths, child order, lookups and the
// per-frame forwarding, each through a real hierarchy.
#include "SceneTestClasses.h"

#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <map>

namespace Tarvo::Test
{
namespace
{
using ObjectTree = SceneTest;

// Root and object names are joined with dots from the top down, so an object two levels below the
// root has a path of three pieces.
TEST_F(ObjectTree, FullNamesStartWithTheHierarchyName)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    EXPECT_EQ(b->GetFullName(), "Scene.A.B");
    EXPECT_EQ(scene->GetRoot()->GetFullName(), "Scene");
    // The root already exists here, so emptying the document's name no longer reaches it. An empty
    // name matters only when the root is still to be made: the last check shows such a root
    // falling back to "root".
    scene->SetName("");
    EXPECT_EQ(b->GetFullName(), "Scene.A.B") << "the root keeps the name it was made with";
    EXPECT_EQ(MakeHierarchy("")->GetRoot()->GetName(), "root");
}

// A rename is refused when a sibling has the wanted name, and a refused rename leaves the old name
// in place. X and Y share the parent A, while B sits under the root, so X may become "B" but not
// "Y".
TEST_F(ObjectTree, RenameChecksSiblingsOnly)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B");
    const auto x = Make(scene, "X", a);
    const auto y = Make(scene, "Y", a);
    // Creating the objects has already filled the listener's record; emptying it leaves just what
    // the renames report.
    listener->events.clear();

    EXPECT_TRUE(x->Rename("X"));
    EXPECT_TRUE(listener->Of("renamed").empty()) << "renaming to the current name notifies nobody";
    EXPECT_FALSE(x->Rename("Y"));
    EXPECT_EQ(x->GetName(), "X");
    EXPECT_TRUE(x->Rename("B")) << "B lives in another branch";
    // A single entry after three calls: the rename to the current name and the refused one
    // reported nothing. The entry carries the new name, so the listener is told once the name has
    // changed.
    EXPECT_EQ(listener->Of("renamed"), std::vector<std::string>{"B"});
    EXPECT_FALSE(b->Rename("A")) << "top-level objects are checked among the root's children";
    EXPECT_TRUE(b->Rename("C"));
    // The path lookup has to follow the rename at once, without the object being attached again.
    EXPECT_EQ(scene->FindObjectByPath("Scene.C"), b);
}

// Setting a parent tells the editor the object, its new parent and that
// parent's scene; a cleared parent has neither.
TEST_F(ObjectTree, SetParentTellsTheEditorTheNewParentsHierarchy)
{
    const auto scene = MakeHierarchy("Scene");
    const auto other = MakeHierarchy("Other");
    const auto a = Make(scene, "A");
    const auto b = Make(other, "B");
    listener->parentsSet.clear();

    // Each call adds one entry of the form "object > parent @ scene", with a dash for what is
    // missing. The first call carries A straight from Scene into Other, and the last one brings it
    // back under the root of Scene.
    a->SetParent(b);
    a->SetParent(nullptr);
    a->SetParent(scene->GetRootObject());
    EXPECT_EQ(listener->parentsSet, (std::vector<std::string>{"A > B @ Other", "A > - @ -", "A > Scene @ Scene"}));
    EXPECT_EQ(a->GetParent(), scene->GetRootObject());
}

TEST_F(ObjectTree, ChildLookupIsExactAndFirstWins)
{
    const auto scene = MakeHierarchy("Scene");
    const auto parent = Make(scene, "P");
    const auto first = Make(scene, "A", parent);
    const auto second = Make(scene, "Other", parent);
    second->SetName("A"); // names set directly are not checked
    // Both children are now called "A", and the one with the lower index is returned. The
    // comparison minds the case, so "a" finds nothing.
    EXPECT_EQ(parent->FindChildByName("A"), first);
    EXPECT_EQ(parent->FindChildByName("a"), nullptr);
    // The index goes by identity, not by name: the second "A" is at 1 although the child at 0 has
    // the same name. An object that is not among the children gives -1, and an index outside 0 to
    // 1 gives null instead of failing.
    EXPECT_EQ(parent->GetChildIndex(second), 1);
    EXPECT_EQ(parent->GetChildIndex(parent), -1);
    EXPECT_EQ(parent->GetChild(2), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
}

TEST_F(ObjectTree, ChildOrderMoves)
{
    const auto scene = MakeHierarchy("Scene");
    const auto p = Make(scene, "P");
    const auto a = Make(scene, "A", p);
    const auto b = Make(scene, "B", p);
    const auto c = Make(scene, "C", p);
    using Names = std::vector<std::string>;

    // The first child can't go up and the last can't go down: the call returns false and the order
    // stays as it was, with no wrapping round to the other end.
    EXPECT_FALSE(p->MoveChildUp(a));
    EXPECT_FALSE(p->MoveChildDown(c));
    EXPECT_EQ(ChildNames(*p), (Names{"A", "B", "C"}));
    // A move swaps the child with its direct neighbour. From A, B, C moving C up gives A, C, B,
    // and moving B up from there swaps it with C again and restores A, B, C.
    EXPECT_TRUE(p->MoveChildUp(c));
    EXPECT_EQ(ChildNames(*p), (Names{"A", "C", "B"}));
    EXPECT_TRUE(p->MoveChildUp(b));
    EXPECT_EQ(ChildNames(*p), (Names{"A", "B", "C"}));

    listener->events.clear();
    // Asked of the object itself, the move changes the order in its parent's list and is reported
    // to the listener under "down" or "up" with the name of the moved object.
    EXPECT_TRUE(b->MoveDown());
    EXPECT_EQ(ChildNames(*p), (Names{"A", "C", "B"}));
    EXPECT_EQ(listener->Of("down"), Names{"B"});
    EXPECT_TRUE(b->MoveUp());
    EXPECT_EQ(listener->Of("up"), Names{"B"});

    // Lists too short to reorder refuse the move. B is not a child of A, which has none at this
    // point; after that A has a single child without a neighbour to swap with; the root has no
    // parent whose list could change.
    EXPECT_FALSE(a->MoveChildUp(b)) << "no children";
    const auto only = Make(scene, "Only", a);
    EXPECT_FALSE(a->MoveChildDown(only)) << "one child";
    EXPECT_FALSE(scene->GetRootObject()->MoveUp()) << "no parent";
}

TEST_F(ObjectTree, AncestryQueries)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    const auto root = scene->GetRoot();
    // Descent is strict, so an object doesn't descend from itself, and it covers more than one
    // level: B descends from the root through A. IsChildOf looks at the direct parent alone, which
    // is why the same root gives false there.
    EXPECT_FALSE(b->IsDescendantOf(b));
    EXPECT_TRUE(b->IsDescendantOf(root));
    EXPECT_TRUE(b->IsChildOf(a));
    EXPECT_FALSE(b->IsChildOf(root));
    EXPECT_FALSE(b->IsChildOf(nullptr));
    EXPECT_TRUE(scene->GetRootObject()->IsChildOf(nullptr)) << "the root's parent is empty";
    EXPECT_FALSE(b->IsDescendantOf(nullptr));
    // The argument is searched among the children of the receiver's parent. A's siblings are the
    // root's children, B is not one of them, and so the answer is -1. A root has no parent to
    // search: it counts as 0 for itself and -1 for another object.
    EXPECT_EQ(b->GetIndexInParent(b), 0) << "the index among the object's own siblings";
    EXPECT_EQ(a->GetIndexInParent(b), -1);
    EXPECT_EQ(scene->GetRootObject()->GetIndexInParent(root), 0);
    EXPECT_EQ(scene->GetRootObject()->GetIndexInParent(a), -1);
}

// A scene object is its own owner object; the kind test against another
// object asks that object's owner, so an object outside any scene (which has
// none) matches nothing even though every class derives from its class.
TEST_F(ObjectTree, KindOfAnotherObjectGoesThroughItsOwnerObject)
{
    const auto scene = MakeHierarchy("Scene");
    const auto plainNode = Make(scene, "Plain", nullptr, "CHierarchyObject");
    const auto node = Make(scene, "Node", nullptr, "CTestNode");
    const auto visible = Make(scene, "Visible", nullptr, "CTestVisible");
    const auto otherVisible = Make(scene, "OtherVisible", nullptr, "CTestVisible");
    // The instance comes straight from the class's type info and not from a document. The two
    // asserts make sure that it exists and has no owner, since the false expected for it further
    // down rests on that.
    const std::shared_ptr<ISchema> loose = CRttiClass::GetStaticTypeInfo()->CreateInstance(KELM_GUID::Create(), "x");
    ASSERT_TRUE(loose);
    ASSERT_FALSE(loose->GetOwnerObject());

    for (const auto& object : {plainNode, node, visible})
    {
        const ISchema& schema = *object;
        EXPECT_EQ(schema.GetOwnerObject(), object) << object->GetName();
    }
    struct Case
    {
        std::shared_ptr<CHierarchyObject> object;
        std::shared_ptr<ISchema> other;
        bool kind;
    };
    // The object matches when its class is the other's class or derives from it. Visible matches
    // Plain, whose class is the base, but Plain doesn't match Visible. CTestNode and CTestVisible
    // don't derive from each other, so neither matches the other, and a null object matches
    // nothing.
    const Case cases[] = {
        {visible, otherVisible, true},  {visible, visible, true},  {visible, plainNode, true},
        {node, plainNode, true},        {plainNode, visible, false}, {visible, node, false},
        {node, visible, false},         {visible, loose, false},     {visible, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsKindOfObject(c.other), c.kind)
            << c.object->GetName() << " of " << (c.other ? c.other->GetClassName() : std::string("nothing"));
}

TEST_F(ObjectTree, FindObjectsOfTypeOnAnObject)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A", nullptr, "CTestVisible");
    const auto a1 = Make(scene, "A1", a, "CTestNode");
    const auto a2 = Make(scene, "A2", a1, "CTestVisible");
    const auto a3 = Make(scene, "A3", a, "CTestVisible");
    // A missing type gives a null collection here, while the document's own FindObjectsOfType
    // answers with an empty one. Callers of this one have to check the pointer.
    EXPECT_EQ(a->FindObjectsOfType(nullptr), nullptr);
    // The search starts with the object itself and goes down each branch before the next sibling.
    // A1 has another class and is left out, but its child A2 is still reached, so the order is A,
    // A2, A3. Reading past the last entry gives null.
    const auto found = a->FindObjectsOfType(CVisibleObject::GetStaticTypeInfo());
    ASSERT_EQ(found->GetCount(), 3);
    EXPECT_EQ(found->GetObject(0), a);
    EXPECT_EQ(found->GetObject(1), a2);
    EXPECT_EQ(found->GetObject(2), a3);
    EXPECT_EQ(found->GetObject(3), nullptr);
}

TEST_F(ObjectTree, MoveToCurrentParentAsksNothing)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    LogCapture log;
    // B is already under A, so the move counts as done: it returns true, leaves the parent alone
    // and logs nothing.
    EXPECT_TRUE(b->MoveTo(a, false));
    EXPECT_TRUE(b->IsChildOf(a));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectTree, UpdateReachesChildrenAddedAndSkipsTheOneTakingARemovedPlace)
{
    const auto scene = MakeHierarchy("Scene");
    const auto p = Make(scene, "P");
    const auto a = std::static_pointer_cast<CTestNode>(Make(scene, "A", p));
    const auto b = std::static_pointer_cast<CTestNode>(Make(scene, "B", p));
    const auto c = std::static_pointer_cast<CTestNode>(Make(scene, "C", p));
    const auto d = std::static_pointer_cast<CTestNode>(Make(scene, "D", p));
    // B removes itself while it updates: C takes its place and is skipped this pass.
    b->onUpdate = [&](CTestNode& self)
    {
        self.onUpdate = nullptr;
        scene->DestroyObject(self.GetSharedSelf());
    };
    // The walk goes by position. B at 1 removes itself, C slides from 2 to 1, and the walk goes on
    // at 2, where D now is. So C misses this one pass but stays in the tree.
    p->Update(0.1f);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(d->updates, 1);
    EXPECT_EQ(ChildNames(*p), (std::vector<std::string>{"A", "C", "D"}));
}

// The tree alone owns the objects here: a child that goes during the walk
// dies as soon as nothing keeps it, so a walk that touched it afterwards
// would read freed memory (the sanitizers report it).
struct SWalkChange
{
    const char* what;
    // Done by B in its update (children of P: A, B with its child B1, C, D);
    // record is the hook that notes a node's updates.
    std::function<void(CHierarchy&, CTestNode& b, const std::function<void(CTestNode&)>& record)> change;
    // Names in the order in which the nodes were updated, B's own entry included.
    std::vector<std::string> updated;
    std::vector<std::string> left; // P's children after the walk
    std::vector<std::string> gone; // destroyed once the walk is over
};

TEST_F(ObjectTree, UpdateWalkFollowsChangesOfTheChildrenMadeByAChild)
{
    // Finds a sibling through B's parent, so it has to run while B is still attached.
    const auto child = [](CTestNode& b, const char* name)
    { return b.GetParentObject()->FindChildByName(name); };
    // The expected lists follow from a walk by position. When B destroys A, the rest moves down: B
    // goes to 0 and C to 1, so the step to 2 finds D and C waits. When B destroys C, D moves into
    // 2 and is found there, so no living node is missed.
    const std::vector<SWalkChange> cases = {
        {"B destroys itself: C takes its place and waits",
         [](CHierarchy& scene, CTestNode& b, const auto&) { scene.DestroyObject(b.GetSharedSelf()); },
         {"A", "B", "D"},
         {"A", "C", "D"},
         {"B", "B1"}},
        {"B is taken out and kept by nothing: its update goes on to its own child",
         [](CHierarchy&, CTestNode& b, const auto&) { b.GetParentObject()->RemoveChild(b.GetSharedSelf()); },
         {"A", "B", "B1", "D"},
         {"A", "C", "D"},
         {"B", "B1"}},
        {"B destroys A behind it: C moves to B's place and waits",
         [&](CHierarchy& scene, CTestNode& b, const auto&) { scene.DestroyObject(child(b, "A")); },
         {"A", "B", "B1", "D"},
         {"B", "C", "D"},
         {"A"}},
        {"B destroys C ahead of it",
         [&](CHierarchy& scene, CTestNode& b, const auto&) { scene.DestroyObject(child(b, "C")); },
         {"A", "B", "B1", "D"},
         {"A", "B", "D"},
         {"C"}},
        {"B destroys its parent: the walk ends after B",
         [](CHierarchy& scene, CTestNode& b, const auto&) { scene.DestroyObject(b.GetParent()); },
         {"A", "B"},
         {},
         {"A", "B", "B1", "C", "D"}},
        {"B adds a child to its parent: it is updated at the end of the same walk",
         [](CHierarchy& scene, CTestNode& b, const std::function<void(CTestNode&)>& record)
         {
             // The new node gets its hook right away, in time for the same walk, which reaches it
             // after C and D. A failed assert leaves just this lambda, so the walk would still run
             // to its end.
             const auto e = std::dynamic_pointer_cast<CTestNode>(scene.CreateObject("E", "CTestNode", b.GetParent()));
             ASSERT_TRUE(e);
             e->onUpdate = record;
         },
         {"A", "B", "B1", "C", "D", "E"},
         {"A", "B", "C", "D", "E"},
         {}},
    };
    for (const SWalkChange& test : cases)
    {
        SCOPED_TRACE(test.what);
        const auto scene = MakeHierarchy("Scene");
        const auto p = Make(scene, "P");
        // Weak pointers watch the nodes without keeping them alive; a shared one here would hide
        // the very deaths the cases look for.
        std::map<std::string, std::weak_ptr<CHierarchyObject>> nodes;
        std::vector<std::string> updated;
        const std::function<void(CTestNode&)> record = [&updated](CTestNode& self)
        { updated.push_back(self.GetName()); };
        // Makes a node that records its updates and notes it in the map. Where the result is not
        // used, the returned pointer is gone at the end of the call and the tree is left as the
        // owner.
        const auto node = [&](const std::string& name, const std::shared_ptr<CHierarchyObject>& parent)
        {
            const auto made = std::static_pointer_cast<CTestNode>(Make(scene, name, parent));
            made->onUpdate = record;
            nodes[name] = made;
            return made;
        };
        node("A", p);
        std::shared_ptr<CTestNode> b = node("B", p);
        node("B1", b);
        node("C", p);
        node("D", p);
        // B records itself before it makes the change, so its name is in the list whatever becomes
        // of it. The document is captured as a plain pointer: it outlives the walk, and a shared
        // pointer stored in a node would make document and node hold each other.
        b->onUpdate = [&record, &test, hierarchy = scene.get()](CTestNode& self)
        {
            record(self);
            test.change(*hierarchy, self, record);
        };
        b.reset(); // from here on only the tree holds the nodes

        p->Update(0.1f);
        EXPECT_EQ(updated, test.updated);
        // The test holds P itself, so its child list can still be read in the case that destroys
        // it, where the list is empty.
        EXPECT_EQ(ChildNames(*p), test.left);
        // Both directions are checked: a node listed as gone must be dead, and a node not listed
        // must still be alive.
        for (const auto& [name, object] : nodes)
        {
            const bool gone = std::find(test.gone.begin(), test.gone.end(), name) != test.gone.end();
            EXPECT_EQ(object.expired(), gone) << name;
        }
    }
}

TEST_F(ObjectTree, CreateChildTakesTheObjectNameThenTheClassName)
{
    const auto scene = MakeHierarchy("Scene");
    const auto parent = Make(scene, "P");
    struct SCase
    {
        std::string name;
        std::string className;
        bool made;
    };
    // Object names that are also class names show which argument is taken for which.
    const SCase cases[] = {
        {"child", "CTestNode", true},
        {"CTestLabel", "CTestNode", true},
        {"CTestNode", "CTestLabel", true},
        {"child", "CNoSuchClass", false},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name + " of " + test.className);
        LogCapture log;
        const std::shared_ptr<IHierarchyObject> child = parent->CreateChild(test.name, test.className);
        if (!test.made)
        {
            EXPECT_EQ(child, nullptr);
            // The log line must name the class argument. Were the two arguments exchanged on the
            // way, it would name "child" instead.
            EXPECT_EQ(log.Count("Failed to find class: " + test.className), 1u);
            continue;
        }
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetName(), test.name);
        EXPECT_EQ(child->GetClassName(), test.className);
        EXPECT_EQ(child->GetParent(), parent);
        EXPECT_EQ(child->GetHierarchy(), scene);
    }
    // The children stand in the order they were made, and the failed attempt left none behind.
    EXPECT_EQ(ChildNames(*parent), (std::vector<std::string>{"child", "CTestLabel", "CTestNode"}));
}

TEST_F(ObjectTree, DestroyClearsLinks)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    Make(scene, "B", a);
    const std::shared_ptr<CHierarchyObject> keep = a;
    // The test still holds A, so the object outlives its removal from the tree and can be
    // questioned. Its parent, document, children and initialized state are all cleared, so a
    // holder can tell from an empty GetHierarchy that the object is out of the tree.
    scene->DestroyObject(a);
    EXPECT_EQ(keep->GetParent(), nullptr);
    EXPECT_EQ(keep->GetHierarchy(), nullptr);
    EXPECT_EQ(keep->GetChildCount(), 0);
    EXPECT_FALSE(keep->IsInitialized());
    EXPECT_EQ(keep->CreateChild("X", "CTestNode"), nullptr) << "no hierarchy to make it in";
}

TEST_F(ObjectTree, UnsupportedOperationsWarnWithTheClassName)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    LogCapture log;
    // An unsupported query warns and returns a neutral value, 0 or null, so a caller can go on.
    // The two helper calls warn once each, which makes the count 2.
    EXPECT_EQ(a->GetHelperCount(), 0);
    EXPECT_EQ(a->GetHelper(0), nullptr);
    a->RemoveAllGfx();
    EXPECT_EQ(log.Count("This class can't have helpers: CTestNode"), 2u);
    EXPECT_EQ(log.Count("This class can't have gfx (CTestNode)"), 1u);
}

TEST_F(ObjectTree, PropertyChangeReachesOnlyValueFields)
{
    const auto scene = MakeHierarchy("Scene");
    const auto v = std::static_pointer_cast<CTestVisible>(Make(scene, "V", nullptr, "CTestVisible"));
    // The count is taken after creation, so updates made while the object was set up don't matter
    // for the comparison.
    const int before = v->visibilityUpdates;
    // Neither a field passed with false nor a null field passed with true may update the
    // visibility. PropertyChanged with the same field does, at least once; the exact number is
    // left open.
    v->NotifyPropertyChange(CVisibleObject::s_visibleField.Get(), false);
    v->NotifyPropertyChange(nullptr, true);
    EXPECT_EQ(v->visibilityUpdates, before);
    v->PropertyChanged(CVisibleObject::s_visibleField.Get());
    EXPECT_GT(v->visibilityUpdates, before);
}
} // namespace
} // namespace Tarvo::Test
