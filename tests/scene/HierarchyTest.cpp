// The scene document: creation, names, the root, destruction, lookups and the
// end of its life.
#include "SceneTestClasses.h"

#include "reflection/ObjectRegistry.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <random>

namespace Tarvo::Test
{
namespace
{
using Hierarchy = SceneTest;
using Names = std::vector<std::string>;

TEST_F(Hierarchy, RootIsMadeOnFirstNeedWithTheScope)
{
    const auto scene = MakeHierarchy("Town", 1);
    // Asking whether there is a root must not make one; GetRoot does that.
    EXPECT_FALSE(scene->HasRoot());
    const auto root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(scene->HasRoot());
    // The new root takes the document's name and its scope, given as 1 above, and can be found in
    // the registry straight away. A second GetRoot returns the same object, so it is made once.
    EXPECT_EQ(root->GetName(), "Town");
    EXPECT_EQ(root->GetGUID().scope, 1u);
    EXPECT_EQ(ObjectRegistry::Find(root->GetGUID()), root);
    EXPECT_EQ(scene->GetRoot(), root);
}

TEST_F(Hierarchy, CreationOrderOfSteps)
{
    const auto scene = MakeHierarchy("Scene");
    scene->LoadResources();
    // Emptied after the scene's own resource loading, so that the journal holds the steps of Door
    // and nothing else.
    CTestNode::journal.clear();
    const auto door = std::static_pointer_cast<CTestNode>(Make(scene, "Door"));
    EXPECT_EQ(CTestNode::journal, (Names{"create Door", "load Door", "onload Door"}));
    EXPECT_FALSE(door->hadParentAtResources) << "resources load before the object is attached";
    // When the creation returns, all steps are over: the object is attached, knows its document,
    // is initialized and has been announced to the listener.
    EXPECT_EQ(scene->GetRoot()->GetChild(0), door);
    EXPECT_EQ(door->GetHierarchy(), scene);
    EXPECT_TRUE(door->IsInitialized());
    EXPECT_EQ(listener->Of("created").back(), "Door");
}

TEST_F(Hierarchy, UniqueSiblingNames)
{
    const auto scene = MakeHierarchy("Scene");
    const auto p = Make(scene, "P");
    const auto q = Make(scene, "Q");
    // A clash is settled by counting up from the number after the last underscore. The second
    // "Door_7" becomes "Door_8"; the second "a_b_c" has no number there, so the "c" is replaced
    // and gives "a_b_1"; the second "7" is a number as a whole and gives "7_8".
    for (const char* name : {"Door", "Door", "Door", "Door_7", "Door_7", "Door_A", "a_b_c", "a_b_c", "7", "7"})
        Make(scene, name, p);
    // Names have to be unique among siblings only, so "Door" stays as it is under Q.
    Make(scene, "Door", q);
    EXPECT_EQ(ChildNames(*p), (Names{"Door", "Door_1", "Door_2", "Door_7", "Door_8", "Door_A", "a_b_c",
                                     "a_b_1", "7", "7_8"}));
    EXPECT_EQ(ChildNames(*q), Names{"Door"});

    // An object made without a parent joins the root's children with the name
    // it was given, even when a child of the root has that name.
    const auto second = Make(scene, "P");
    EXPECT_EQ(ChildNames(*scene->GetRoot()), (Names{"P", "Q", "P"}));
    EXPECT_EQ(second->GetParent(), scene->GetRoot());
    // Given the root as the parent, the name is made unique as under any parent.
    Make(scene, "Q", scene->GetRoot());
    EXPECT_EQ(ChildNames(*scene->GetRoot()), (Names{"P", "Q", "P", "Q_1"}));
}

TEST_F(Hierarchy, UniqueNameTable)
{
    const auto scene = MakeHierarchy("Scene");
    const auto p = Make(scene, "P");
    Make(scene, "", p);
    Make(scene, "Door_A", p);
    // Taken names that test the search for a free number: a run to be skipped, numbers written in
    // another way, and negative ones leading up to zero.
    for (const char* taken : {"Gate_1", "Gate_2", "Gate_03", "Gate_4x", "Neg_-2", "Neg_-1"})
        Make(scene, taken, p);
    // The name is split at its last underscore. If the piece behind it reads as a number, counting
    // starts one above it, otherwise the piece is dropped and counting starts at 1. "x__2" keeps
    // "x_" and gives "x__3", "x_" has an empty piece and gives "x_1", and "Neg_-3" passes the
    // taken -2 and -1 and ends at "Neg_0". A number too large to count from is limited, so the
    // result stops at 10000000000000.
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {{"Door", "Door_1"}, {"Door_3", "Door_4"}, {"Door_A", "Door_1"}, {"a_b_c", "a_b_1"},
                 {"7", "7_8"},       {"", "_1"},           {"x_", "x_1"},        {"x__2", "x__3"},
                 {"n_99999999999999999999", "n_10000000000000"},
                 {"Gate", "Gate_3"}, // Gate_03 and Gate_4x are not numbered the same way
                 {"Gate_2", "Gate_3"},
                 {"Neg_-3", "Neg_0"},
                 // The number may follow blanks, as a decimal reading of the piece allows.
                 {"Sp_ 4", "Sp_5"},
                 {"Tab_\t+6", "Tab_7"}};
    // The function always numbers the name, even if it is free as it stands: P has no "Door", yet
    // the answer is "Door_1". Whether there is a clash has to be settled before the call. No
    // object is made, so the cases don't influence each other.
    for (const Case& c : cases)
        EXPECT_EQ(CHierarchy::MakeUniqueChildName(p, c.name), c.expected) << c.name;
    // The same rule through a real creation: P already has a child with an empty name, so the
    // second one is added at the end as "_1".
    Make(scene, "", p);
    EXPECT_EQ(p->GetChild(p->GetChildCount() - 1)->GetName(), "_1");
}

// The sibling names are indexed per parent; the index must follow every way a
// child's name or parent changes. After each random step the unique name is
// checked against a plain scan of the current child names.
TEST_F(Hierarchy, UniqueNamesFollowRenamesMovesAndDestruction)
{
    const auto scene = MakeHierarchy("Scene");
    const std::vector<std::shared_ptr<CHierarchyObject>> parents = {Make(scene, "P"), Make(scene, "Q")};
    // Most names share the base "Door", so the steps collide often. "Door_01" must not count as 1,
    // while "Door_0" and "Door_-1" lie in the way of a search that starts below zero.
    const std::vector<std::string> names = {"Door", "Door_1", "Door_2", "Door_3", "Door_0",
                                            "Door_-1", "Door_01", "Win", "Win_1"};
    // The first free number above the one a query name ends in, by scanning.
    auto expected = [](const IHierarchyObject& parent, const std::string& base, int64_t after)
    {
        const std::vector<std::string> taken = ChildNames(parent);
        int64_t n = after + 1;
        // The number is compared as it is written, which leaves "Door_01" out. With "Door_1" and
        // "Door_2" taken and after = 0, the loop passes 1 and 2 and returns "Door_3". It ends
        // because the children are finite in number.
        while (std::find(taken.begin(), taken.end(), base + "_" + std::to_string(n)) != taken.end())
            ++n;
        return base + "_" + std::to_string(n);
    };
    // The fixed seed makes each run take the same steps, so a step number in a failure can be
    // reached again. The remainders below are used because the standard fixes the engine's numbers
    // but not those of its distributions.
    std::mt19937 random(2024);
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    for (int step = 0; step < 600; ++step)
    {
        const auto& parent = parents[random() % parents.size()];
        const std::string& name = names[random() % names.size()];
        // Without objects the only possible step is a creation. The empty list is tested before
        // each use of its size, since a remainder by zero is undefined.
        const int action = objects.empty() ? 0 : int(random() % 5);
        std::shared_ptr<CHierarchyObject> object =
            objects.empty() ? nullptr : objects[random() % objects.size()];
        switch (action)
        {
        case 0:
            objects.push_back(Make(scene, name, parent));
            break;
        case 1:
            // The result is ignored on purpose: a refused rename must leave the index as correct
            // as one that went through.
            object->Rename(name);
            break;
        case 2:
            object->SetName(name); // no uniqueness check: same-named siblings are possible
            break;
        case 3:
            ASSERT_TRUE(scene->MoveObject(object, parent)); // makes a clashing name unique
            break;
        default:
            scene->DestroyObject(object);
            // The destroyed object leaves the list, so no later step picks it. The local pointer
            // is a copy and stays valid while its entry is erased.
            objects.erase(std::find(objects.begin(), objects.end(), object));
            break;
        }
        // Both parents are checked after each step, because a move changes the names under two of
        // them at once.
        for (const auto& p : parents)
        {
            ASSERT_EQ(CHierarchy::MakeUniqueChildName(p, "Door"), expected(*p, "Door", 0)) << "step " << step;
            ASSERT_EQ(CHierarchy::MakeUniqueChildName(p, "Door_1"), expected(*p, "Door", 1)) << "step " << step;
            // Counting starts at -1 here, so the search runs through "Door_-1" and "Door_0" before
            // it reaches the positive numbers.
            ASSERT_EQ(CHierarchy::MakeUniqueChildName(p, "Door_-2"), expected(*p, "Door", -2)) << "step " << step;
            ASSERT_EQ(CHierarchy::MakeUniqueChildName(p, "Win"), expected(*p, "Win", 0)) << "step " << step;
            for (const std::string& probe : names)
            {
                const std::vector<std::string> taken = ChildNames(*p);
                const bool present = std::find(taken.begin(), taken.end(), probe) != taken.end();
                // Only presence is compared, not which object is found, since SetName can leave
                // several siblings with one name.
                ASSERT_EQ(p->FindChildByName(probe) != nullptr, present) << probe << " at step " << step;
            }
        }
    }
}

TEST_F(Hierarchy, UnknownClassIsReported)
{
    const auto scene = MakeHierarchy("Scene");
    LogCapture log;
    // An unknown class fails in three visible ways: a null result, one log line, and a message to
    // the listener that names both the class and the object.
    EXPECT_EQ(scene->CreateObject("Thing", "CNoSuchClass", nullptr), nullptr);
    EXPECT_EQ(log.Count("Failed to find class: CNoSuchClass"), 1u);
    // Taking the last element of an empty list is undefined, so the test stops here if nothing was
    // reported. The message must be the last event.
    ASSERT_FALSE(listener->events.empty());
    EXPECT_EQ(listener->events.back(),
              "message 1 Missing class|Class: CNoSuchClassdoesn't exist.Object: Thing would be deleted from "
              "map.\nProbably you have old program build.");
}

TEST_F(Hierarchy, DestroyTakesTheSubtreeParentFirstToldChildrenFirstGone)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    // C is watched through a weak pointer alone, so the tree is its only owner and its death can
    // be seen.
    const std::weak_ptr<CHierarchyObject> watch = Make(scene, "C", b);
    const auto d = Make(scene, "D", a);
    // The ids are copied beforehand because C can't be asked for its own once it is gone.
    const KELM_GUID ids[] = {a->GetGUID(), b->GetGUID(), watch.lock()->GetGUID(), d->GetGUID()};
    const int live = CHierarchyObject::GetLiveObjectCount();
    listener->events.clear();

    scene->DestroyObject(a->GetGUID());
    // One call on A reports the whole subtree, each parent before its children and B's branch
    // before D. Afterwards neither the registry nor the document may still know an id, even for
    // the objects the test keeps alive.
    EXPECT_EQ(listener->Of("destroyed"), (Names{"A", "B", "C", "D"}));
    for (const KELM_GUID& id : ids)
    {
        EXPECT_FALSE(ObjectRegistry::IsRegistered(id));
        EXPECT_EQ(scene->FindObjectById(id), nullptr);
    }
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), live - 1) << "C goes; the test keeps A, B and D";
    EXPECT_TRUE(watch.expired());
}

TEST_F(Hierarchy, DestroyingTheRootMakesANewOneOnNeed)
{
    const auto scene = MakeHierarchy("Scene");
    const auto root = scene->GetRoot();
    Make(scene, "A");
    scene->DestroyObject(root);
    EXPECT_FALSE(scene->HasRoot());
    const auto again = scene->GetRoot();
    // The test still holds the old root, so the new one can't have its address and the comparison
    // is a real one. The new root starts empty: A went with the old tree.
    EXPECT_NE(again, root);
    EXPECT_EQ(again->GetChildCount(), 0);
}

TEST_F(Hierarchy, ReplacedRootTreeIsDestroyed)
{
    const auto scene = MakeHierarchy("Scene");
    const auto old = scene->GetRoot();
    const auto child = Make(scene, "A");
    const KELM_GUID childId = child->GetGUID();
    LogCapture log;
    // An object of CTestRoot made without a parent doesn't join the root's children but takes the
    // root's place. The old root goes with its whole subtree, and one log line tells of the
    // change.
    const auto replacement = scene->CreateObject("New", "CTestRoot", nullptr);
    EXPECT_EQ(log.Count("Changing root in hierarchy"), 1u);
    EXPECT_EQ(scene->GetRoot(), replacement);
    EXPECT_FALSE(ObjectRegistry::IsRegistered(childId));
    EXPECT_EQ(scene->FindObjectById(old->GetGUID()), nullptr);
    // The test keeps the child alive, but the document has let go of it.
    EXPECT_EQ(child->GetHierarchy(), nullptr);
}

TEST_F(Hierarchy, ForeignAndRepeatedDestructionsAreIgnored)
{
    const auto one = MakeHierarchy("One");
    const auto two = MakeHierarchy("Two");
    const auto a = Make(one, "A");
    // A document destroys its own objects only. An object of another document is passed over,
    // whether given by pointer or by id, and so is a null pointer.
    two->DestroyObject(a);
    two->DestroyObject(a->GetGUID());
    two->DestroyObject(std::shared_ptr<IHierarchyObject>());
    EXPECT_EQ(one->FindObjectByPath("A"), a);
    one->DestroyObject(a);
    // The capture starts here, so the silence is checked for the repeated destruction and not for
    // the foreign ones above.
    LogCapture log;
    one->DestroyObject(a); // no longer of this hierarchy
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Hierarchy, PathLookups)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    const auto blank = Make(scene, "", a);
    const auto root = scene->GetRoot();
    // The root's name may be left out at the start, so "A.B" and "Scene.A.B" mean the same object.
    // Each piece must name a direct child, so "B" alone finds nothing. An empty last piece is a
    // real name, and "A." finds the blank child, while "A..B" fails because the blank child has no
    // B. An empty path finds nothing. The flag loosens the case of the root's name alone:
    // "scene.A" is found with it, "Scene.a" never.
    struct Case
    {
        const char* path;
        std::shared_ptr<IHierarchyObject> exact;
        std::shared_ptr<IHierarchyObject> ignoringRootCase;
    } cases[] = {
        {"Scene.A.B", b, b},        {"A.B", b, b},           {"Scene", root, root},      {"A", a, a},
        {"B", nullptr, nullptr},    {"Scene.X.B", nullptr, nullptr},                    {"scene.A", nullptr, a},
        {"Scene.a", nullptr, nullptr}, {"", nullptr, nullptr}, {"A.", blank, blank},    {"A..B", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(scene->FindObjectByPath(c.path), c.exact) << c.path;
        EXPECT_EQ(scene->FindObjectByPath(c.path, true), c.ignoringRootCase) << c.path;
    }
}

TEST_F(Hierarchy, TypeQueriesAndAllObjects)
{
    const auto scene = MakeHierarchy("Scene");
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    scene->GetAllObjects(all);
    ASSERT_EQ(all.size(), 1u) << "a document without root makes one";

    const auto a = Make(scene, "A", nullptr, "CTestVisible");
    const auto b = Make(scene, "B", a);
    const auto c = Make(scene, "C", nullptr, "CTestVisible");
    // A null type gives an empty collection that can be used without a check, unlike the search
    // that starts from an object.
    const auto none = scene->FindObjectsOfType(std::shared_ptr<CClassTypeInfo>());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);

    const auto every = scene->FindObjectsOfType(CHierarchyObject::GetStaticTypeInfo());
    ASSERT_EQ(every->GetCount(), 4);
    // Results come in tree order, each object followed by its own children: the root, A, B, C.
    EXPECT_EQ(every->GetObject(0), scene->GetRoot());
    EXPECT_EQ(every->GetObject(2), b);
    // This overload takes an object as a sample and searches for its class. The sample itself is
    // among the results.
    const auto visible = scene->FindObjectsOfType(std::static_pointer_cast<CRttiClass>(c));
    ASSERT_EQ(visible->GetCount(), 2);
    EXPECT_EQ(visible->GetObject(0), a);
    EXPECT_EQ(visible->GetObject(1), c);
    EXPECT_EQ(scene->FindObjectsOfType(std::shared_ptr<CRttiClass>())->GetCount(), 0);

    // The vector still holds the root from the first call. A size of 4 and not 5 shows that the
    // call replaces the contents.
    scene->GetAllObjects(all);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[3], c);
}

// The key and character passes walk from the root as every whole-tree pass
// does: a document without one makes it first.
TEST_F(Hierarchy, KeyPassesMakeTheMissingRootLikeTheOtherPasses)
{
    const std::function<void(CHierarchy&)> passes[] = {
        [](CHierarchy& scene) { scene.SendKeyToWidgets(36, true); },
        [](CHierarchy& scene) { scene.SendKeyToWidgets(36, false); },
        [](CHierarchy& scene) { scene.SendCharToWidgets(97); },
    };
    for (const auto& pass : passes)
    {
        // Each pass gets a new document, since a root made by one pass would hide that the next
        // one doesn't make it.
        const auto scene = MakeHierarchy("Scene");
        ASSERT_FALSE(scene->HasRoot());
        pass(*scene);
        ASSERT_TRUE(scene->HasRoot());
        EXPECT_EQ(scene->GetRoot()->GetName(), "Scene");
    }
}

TEST_F(Hierarchy, WalkSkipsObjectsDestroyedOnTheWay)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    const auto a1 = Make(scene, "A1", a);
    // B is held weakly, so destroying it on the way really ends it and the walk has to cope with
    // an object that is gone.
    const std::weak_ptr<CHierarchyObject> weakB = Make(scene, "B");
    Names seen;
    // The walk notes the children of an object on reaching it. From Scene it knows A and B, and
    // from A it adds A1 ahead of B. The body then destroys B and adds Late, so A1 is visited and
    // the dead B is passed over.
    for (CHierarchyIterator walk(scene->GetRootObject()); walk.Current(); walk.Advance())
    {
        const auto object = walk.Current();
        seen.push_back(object->GetName());
        if (object->GetName() == "A")
        {
            // A's children were taken already: A1 is still visited while alive.
            Make(scene, "Late", object);
            scene->DestroyObject(weakB.lock());
        }
    }
    EXPECT_EQ(seen, (Names{"Scene", "A", "A1"})) << "B died before the walk reached it; Late came too late";
}

TEST_F(Hierarchy, MovesAreRefusedWhenTheyWouldBreakTheTree)
{
    const auto scene = MakeHierarchy("Scene");
    const auto other = MakeHierarchy("Other");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    const auto c = Make(scene, "C", b);
    const auto foreign = Make(other, "F");
    LogCapture log;
    // Five refusals, one error line each: into itself, into its own descendant, the root itself,
    // under a parent of another document, and an object the document doesn't own. The path checked
    // after them shows that the tree is unchanged.
    EXPECT_FALSE(a->MoveTo(a, false));
    EXPECT_FALSE(a->MoveTo(c, false));
    EXPECT_FALSE(scene->MoveObject(scene->GetRoot(), a));
    EXPECT_FALSE(scene->MoveObject(a, foreign));
    EXPECT_FALSE(other->MoveObject(a, nullptr));
    EXPECT_EQ(log.Count("E:"), 5u);
    EXPECT_EQ(c->GetFullName(), "Scene.A.B.C");

    // The document's own move makes a clashing name unique; an object's MoveTo
    // refuses the clash and an empty parent.
    const auto clash = Make(scene, "C");
    EXPECT_FALSE(c->MoveTo(nullptr, false));
    EXPECT_FALSE(c->MoveTo(scene->GetRoot(), false));
    EXPECT_EQ(c->GetFullName(), "Scene.A.B.C");
    // For the document's move a null parent means the root. The root already has a child C, so the
    // moved one becomes "C_1", and its path works at once.
    EXPECT_TRUE(scene->MoveObject(c, nullptr));
    EXPECT_EQ(c->GetName(), "C_1") << "a moved object never shares a name with a new sibling";
    EXPECT_EQ(scene->FindObjectByPath("Scene.C_1"), c);
    EXPECT_EQ(b->GetChildCount(), 0);
    // The object called C at the top is the one made for the clash, so B now lies under that one
    // and its path is "Scene.C.B".
    EXPECT_TRUE(b->MoveTo(clash, false));
    EXPECT_EQ(b->GetFullName(), "Scene.C.B");
    EXPECT_TRUE(b->MoveTo(foreign, false)) << "an object's MoveTo also moves it into another document";
    EXPECT_EQ(b->GetFullName(), "Other.F.B");
}

TEST_F(Hierarchy, DepthIsLimitedOnCreationAndMove)
{
    const auto scene = MakeHierarchy("Scene");
    std::shared_ptr<CHierarchyObject> deepest = scene->GetRootObject();
    // The root is level 0 and the loop fills the levels from 1 up to the limit, so the last object
    // made is the deepest one allowed and can't have a child.
    for (int depth = 1; depth <= kMaxHierarchyDepth; ++depth)
    {
        deepest = Make(scene, "N", deepest);
        ASSERT_NE(deepest, nullptr) << depth;
    }
    LogCapture log;
    EXPECT_EQ(Make(scene, "TooDeep", deepest), nullptr);
    const auto top = Make(scene, "Top");
    Make(scene, "Kid", top);
    // The move counts the whole subtree, not just its top. The deepest object is at 256 and its
    // parent at 255, so Top would fit at 256 but Kid would land at 257, and the move is refused.
    // Two levels higher, Top comes to 254 and Kid to 255, which is allowed.
    EXPECT_FALSE(top->MoveTo(deepest->GetParent(), false));
    EXPECT_EQ(log.Count("deeper than 256"), 2u);
    EXPECT_TRUE(top->MoveTo(deepest->GetParent()->GetParent()->GetParent(), false));
}

TEST_F(Hierarchy, ClearFinalizeAndNames)
{
    const auto scene = MakeHierarchy("Scene");
    // A clear must also work on a document that has nothing in it yet.
    scene->Clear();
    scene->RegisterName("b");
    scene->RegisterName("a");
    scene->RegisterName("b");
    scene->RegisterName("");
    // The repeated "b" counts once, the empty name is not taken, and the names come back sorted
    // whatever the order they were registered in.
    EXPECT_EQ(scene->GetRegisteredNameCount(), 2u);
    EXPECT_EQ(scene->GetRegisteredNames(), (Names{"a", "b"}));
    const auto a = Make(scene, "A");
    Make(scene, "B", a);
    const KELM_GUID id = a->GetGUID();
    listener->events.clear();
    scene->Clear();
    EXPECT_EQ(listener->Of("destroyed"), Names{}) << "a clear tells the editor's listener nothing";
    EXPECT_EQ(a->GetHierarchy(), nullptr) << "destroyed all the same";
    EXPECT_FALSE(scene->HasRoot());
    EXPECT_EQ(scene->GetRegisteredNameCount(), 0u);
    EXPECT_FALSE(ObjectRegistry::IsRegistered(id));
    // Clearing empties the document but doesn't end it; that takes Finalize.
    EXPECT_TRUE(scene->IsAlive());
    // Without a root a clear only empties the names; it makes no root.
    scene->RegisterName("c");
    scene->Clear();
    EXPECT_EQ(scene->GetRegisteredNameCount(), 0u);
    EXPECT_FALSE(scene->HasRoot());

    // Finalizing is the end of the document: a second call does nothing but log one line, and no
    // object can be made in it any more.
    scene->Finalize();
    EXPECT_FALSE(scene->IsAlive());
    LogCapture log;
    scene->Finalize();
    EXPECT_EQ(log.Count("Attempt to finalize already finalized hierarchy!"), 1u);
    EXPECT_EQ(scene->CreateObject("Late", "CTestNode", nullptr), nullptr);
}

TEST_F(Hierarchy, FinalizedDocumentGoesWithTheLastOutsidePointer)
{
    std::weak_ptr<CHierarchy> watch;
    {
        const auto scene = CreateHierarchy(true);
        EXPECT_TRUE(scene->IsEditorHierarchy());
        // The only outside shared pointer goes at the end of this block, and just the weak one is
        // left.
        watch = scene;
    }
    EXPECT_FALSE(watch.expired()) << "a live document holds itself";
    // The locked pointer is a temporary and the last one from outside. Finalize gives up the
    // document's hold on itself, and the document dies when the temporary goes at the end of the
    // statement, so not in the middle of its own method.
    watch.lock()->Finalize();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Hierarchy, RegisteredObjects)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    auto b = Make(scene, "B");
    scene->RegisterObject(a);
    scene->RegisterObject(b);
    // Registering an object again doesn't add a second entry but puts it last, so the order is B,
    // A. An index past the end gives null.
    scene->RegisterObject(a);
    EXPECT_EQ(scene->GetRegisteredObject(0), b);
    EXPECT_EQ(scene->GetRegisteredObject(1), a);
    EXPECT_EQ(scene->GetRegisteredObject(2), nullptr);
    // The registration doesn't keep an object alive. Once B is gone its place stays and reads as
    // null, so A keeps its index 1 until PurgeObjects closes the gap and A moves to 0.
    scene->DestroyObject(b);
    b.reset();
    EXPECT_EQ(scene->GetRegisteredObject(0), nullptr);
    scene->PurgeObjects();
    EXPECT_EQ(scene->GetRegisteredObject(0), a);
    scene->UnregisterObject(a);
    EXPECT_EQ(scene->GetRegisteredObject(0), nullptr);
}

// Two documents of different scopes side by side: their trees never mix, and
// finalizing them leaves no scene object alive.
TEST_F(Hierarchy, TwoScopesStayApartAndLeaveNothingBehind)
{
    // The last counts are exact, so no scene object may be left from elsewhere when the test
    // starts.
    ASSERT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    // Holds the documents and the ids but no objects, so nothing here can keep an object alive
    // after its document is finalized.
    std::vector<std::pair<std::shared_ptr<CHierarchy>, std::vector<KELM_GUID>>> sides;
    {
        const auto zero = MakeHierarchy("Town", 0);
        const auto one = MakeHierarchy("Town", 1);
        for (const auto& scene : {zero, one})
        {
            const auto house = Make(scene, "House", nullptr, "CTestVisible");
            const auto door = Make(scene, "Door", house);
            const auto window = Make(scene, "Window", house, "CTestVisible");
            const auto garden = Make(scene, "Garden");
            const auto tree = Make(scene, "Tree", garden);
            const auto shed = Make(scene, "Shed", garden);
            // Rename, move and destroy a part of each tree.
            ASSERT_TRUE(door->Rename("FrontDoor"));
            ASSERT_TRUE(window->MoveTo(garden, false));
            ASSERT_TRUE(tree->MoveTo(house, false));
            scene->DestroyObject(shed);
            // House began with Door and Window: Door was renamed, Window left and Tree was added
            // at the end. Garden began with Tree and Shed: Tree left, Shed was destroyed, and
            // Window is what remains.
            EXPECT_EQ(ChildNames(*house), (Names{"FrontDoor", "Tree"}));
            EXPECT_EQ(ChildNames(*garden), Names{"Window"});
            for (const auto& object : {house, door, window, garden, tree})
            {
                // Renamed and moved objects must be found by their present path as well as by id,
                // and a move keeps the id with its scope.
                EXPECT_EQ(scene->FindObjectByPath(object->GetFullName()), object) << object->GetFullName();
                EXPECT_EQ(scene->FindObjectById(object->GetGUID()), object);
                EXPECT_EQ(object->GetGUID().scope, scene->GetGuidScope());
            }
            EXPECT_EQ(window->GetFullName(), "Town.Garden.Window");
            sides.push_back({scene, {house->GetGUID(), door->GetGUID(), window->GetGUID(), garden->GetGUID(),
                                     tree->GetGUID(), scene->GetRoot()->GetGUID()}});
        }
        // The same path names a different object in each; ids never cross.
        EXPECT_NE(zero->FindObjectByPath("Town.House.FrontDoor"), one->FindObjectByPath("Town.House.FrontDoor"));
        for (const KELM_GUID& id : sides[0].second)
            EXPECT_EQ(one->FindObjectById(id), nullptr);
        for (const KELM_GUID& id : sides[1].second)
            EXPECT_EQ(zero->FindObjectById(id), nullptr);
        // The same 16 bytes under each scope name one object in each document.
        KELM_GUID twin = KELM_GUID::Create();
        // The scope is part of the identity. The two ids differ in nothing else, so each document
        // finds its own twin and gets null for the other's id.
        twin.scope = 0;
        const auto twinZero = zero->CreateObjectOfClass(twin, "Twin", CTestNode::GetStaticTypeInfo(), nullptr, true);
        KELM_GUID twinScoped = twin;
        twinScoped.scope = 1;
        const auto twinOne = one->CreateObjectOfClass(twinScoped, "Twin", CTestNode::GetStaticTypeInfo(), nullptr, true);
        EXPECT_EQ(zero->FindObjectById(twin), twinZero);
        EXPECT_EQ(one->FindObjectById(twinScoped), twinOne);
        EXPECT_EQ(zero->FindObjectById(twinScoped), nullptr);
        EXPECT_EQ(one->FindObjectById(twin), nullptr);
        sides[0].second.push_back(twin);
        sides[1].second.push_back(twinScoped);
        // Shows that the counter moves at all, so the zero expected later means something. The
        // block then ends and drops the local pointers to the objects.
        EXPECT_GT(CHierarchyObject::GetLiveObjectCount(), 0);
    }
    // The list still holds the documents while they are finalized, so the objects have to go
    // through Finalize itself and not through the death of their document.
    for (auto& side : sides)
        side.first->Finalize();
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    // The total could hide a class whose own count is off, so each type is asked as well.
    for (const auto& type : {CTestNode::GetStaticTypeInfo(), CTestVisible::GetStaticTypeInfo(),
                             CHierarchyRoot::GetStaticTypeInfo(), CHierarchyObject::GetStaticTypeInfo()})
        EXPECT_EQ(type->GetLiveCount(), 0u) << type->GetName();
    // No id may stay registered, neither of the objects made in the loop nor of the roots and the
    // twins.
    for (auto& side : sides)
        for (const KELM_GUID& id : side.second)
            EXPECT_FALSE(ObjectRegistry::IsRegistered(id));
}
} // namespace
} // namespace Tarvo::Test
