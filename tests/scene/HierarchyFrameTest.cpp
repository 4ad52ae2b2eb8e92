// The scene document's frame: resources, update, the draw-order pass and frame
// with their figures, picking from the top dialog down, fast-forward, the
// dialog stack and the project link, over a recording host.
#include "SceneTestClasses.h"

#include "scene/HierarchyHost.h"
#include "support/LogCapture.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <limits>

namespace Tarvo::Test
{
namespace
{
using Names = std::vector<std::string>;

// Records the frame calls into the shared journal; answers as set.
class RecordingHost final : public IHierarchyHost
{
public:
    bool HasRenderer() override { return renderer; }
    void SetNextDrawId(int id) override { CTestNode::journal.push_back("next id " + std::to_string(id)); }
    void RenderFrame() override { CTestNode::journal.push_back("frame"); }
    // Leaves a "take" entry, so a test can tell whether the count was fetched at all and that this
    // happened after the frame.
    int32_t TakeDrawCount() override
    {
        CTestNode::journal.push_back("take");
        return drawCount;
    }
    bool WasPointerLastInside() override { return pointerInside; }
    bool IsSystemCursorDrawn() override { return systemCursor; }
    void ResetInput(bool keepModifiers) override
    {
        CTestNode::journal.push_back(keepModifiers ? "reset keeping modifiers" : "reset");
    }

    // The defaults describe the ordinary case, a renderer present and the pointer inside, so a
    // test changes just the answer it is about.
    bool renderer = true;
    int32_t drawCount = 0;
    bool pointerInside = true;
    bool systemCursor = true;
};

class HierarchyFrameRecordingProject final : public IHierarchyProject
{
public:
    // Stores a weak pointer although it receives a shared one: the record must not keep an object
    // alive and so hide that the scene let it go.
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object) override
    {
        queued.push_back(object);
    }
    // One entry per closed dialog. The flag is true when the stack is empty afterwards: closing
    // one of two gives false, closing the sole one gives true.
    void OnDialogStackClosed(bool last) override { hidden.push_back(last); }

    std::vector<std::weak_ptr<IHierarchyObject>> queued;
    std::vector<bool> hidden;
};

// Puts the recording host in place for the length of one test, so what the scene asks of its host
// lands in the same journal as what its objects do, and their order can be compared.
class HierarchyFrame : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Kept so that TearDown can put it back. The host set next is a member of this fixture and
        // dies with it, so leaving it in place would give the following test a dangling pointer.
        m_previousHost = HierarchyHost::Get();
        HierarchyHost::Set(&host);
    }
    void TearDown() override
    {
        HierarchyHost::Set(m_previousHost);
        SceneTest::TearDown();
    }

    // The cast is unchecked, so the class name in the string and the cast type must stay the same.
    std::shared_ptr<CTestPassNode> Node(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                        const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return std::static_pointer_cast<CTestPassNode>(Make(scene, name, parent, "CTestPassNode"));
    }
    // Returns a copy, which stays as it was when the journal is cleared or written to later.
    static Names Journal() { return CTestNode::journal; }
    static void ClearJournal() { CTestNode::journal.clear(); }

    RecordingHost host;

private:
    IHierarchyHost* m_previousHost = nullptr;
};

// ---- Resources

TEST_F(HierarchyFrame, EveryObjectLoadsBeforeTheFirstHookRunsAndOnlyOnce)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    Make(scene, "A1", a);
    Make(scene, "B");
    // Creating the objects wrote entries of its own; these must go before an exact comparison.
    ClearJournal();
    LogCapture log;
    scene->LoadResources();
    // Two full passes in tree order: first each object loads, then each hook runs. A hook may
    // therefore rely on the resources of objects that come later in the tree, such as A on B.
    EXPECT_EQ(Journal(), (Names{"load A", "load A1", "load B", "onload A", "onload A1", "onload B"}));
    EXPECT_TRUE(scene->AreResourcesLoaded());

    ClearJournal();
    scene->LoadResources();
    EXPECT_EQ(Journal(), Names{}) << "a repeated load reaches no object";
    EXPECT_EQ(log.Count("Repeated try to load resources"), 1u);
}

TEST_F(HierarchyFrame, ObjectsMadeDuringTheLoadLoadTheirOwnAtCreation)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = std::static_pointer_cast<CTestNode>(Make(scene, "A"));
    // The scene is captured by reference. A captured copy of the pointer would let an object owned
    // by the scene keep that scene alive.
    a->onLoadResources = [&](CTestNode&) { Make(scene, "Made"); };
    ClearJournal();
    scene->LoadResources();
    const Names journal = Journal();
    // Guards the range below, which would run past the end of a shorter journal. Just the first
    // five entries are fixed: Made runs through its own load and hook before A's hook gets its
    // turn.
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ((Names{journal.begin(), journal.begin() + 5}),
              (Names{"load A", "create Made", "load Made", "onload Made", "onload A"}));
}

TEST_F(HierarchyFrame, UnloadReachesObjectsOnlyWhenLoaded)
{
    const auto scene = MakeHierarchy("Scene");
    Make(scene, "A");
    LogCapture log;
    scene->UnloadResources();
    EXPECT_FALSE(log.Contains("Resources unloaded")) << "nothing was loaded: no line";

    scene->LoadResources();
    scene->UnloadResources();
    EXPECT_EQ(log.Count("Resources unloaded"), 1u);
    EXPECT_FALSE(scene->AreResourcesLoaded());
    ClearJournal();
    scene->LoadResources();
    // Unloading clears the loaded state, so this call is not taken for a repeated one.
    EXPECT_EQ(Journal(), (Names{"load A", "onload A"})) << "after an unload the next load runs again";
}

// ---- Update

TEST_F(HierarchyFrame, UpdateAddsTheStepsAndUpdatesTheTree)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Node(scene, "A");
    Node(scene, "A1", a);
    ClearJournal();
    scene->Update(0.5f);
    scene->Update(0.25f);
    // 0.5 plus 0.25 gives 0.75, while the last step alone is 0.25. The journal shows each step
    // with six decimals, parent before child.
    EXPECT_FLOAT_EQ(scene->GetTime(), 0.75f);
    EXPECT_FLOAT_EQ(scene->GetLastDeltaTime(), 0.25f);
    EXPECT_EQ(Journal(), (Names{"update A 0.500000", "update A1 0.500000", "update A 0.250000",
                                "update A1 0.250000"}));
    scene->Update(7.0f);
    EXPECT_FLOAT_EQ(scene->GetTime(), 7.75f) << "no clamp";
}

// A tree far larger than the processor's caches: the walks read ahead in the
// order they visit, which must change nothing of what they visit, also when
// the tree changes under a walk.
TEST_F(HierarchyFrame, ALargeTreeIsWalkedInTreeOrderAlsoWhenItChangesDuringTheWalk)
{
    const auto scene = MakeHierarchy("Scene");
    // 6 top objects, each with 30 children with 30 children each: 5,586 objects.
    // The changer comes first under T2: its update removes the child after it
    // (with 30 below it) and adds one child to T0 (visited already) and one
    // to T5 (visited later).
    std::vector<std::shared_ptr<CTestPassNode>> tops;
    std::shared_ptr<CTestNode> changer;
    for (int t = 0; t < 6; ++t)
    {
        tops.push_back(Node(scene, "T" + std::to_string(t)));
        // Made before the thirty middle nodes, which gives Changer index 0 under T2 and M2_0 index
        // 1. The removal further down depends on that order.
        if (t == 2)
            changer = std::static_pointer_cast<CTestNode>(Make(scene, "Changer", tops.back()));
        // The count works out as 6 tops, 6 × 30 = 180 middle nodes and 180 × 30 = 5400 leaves,
        // 5586 together; Changer comes on top of that.
        for (int m = 0; m < 30; ++m)
        {
            const auto middle = Node(scene, "M" + std::to_string(t) + "_" + std::to_string(m), tops.back());
            for (int l = 0; l < 30; ++l)
                Node(scene, "L" + std::to_string(t) + "_" + std::to_string(m) + "_" + std::to_string(l), middle);
        }
    }
    // Held weakly, because a strong pointer here would keep the removed branch alive and defeat
    // the later expiry check.
    std::weak_ptr<IHierarchyObject> removed = tops[2]->GetChildObject(1);
    ASSERT_EQ(removed.lock()->GetName(), "M2_0");
    bool change = false;
    changer->onUpdate = [&](CTestNode& self)
    {
        // Changer is updated every frame, but the tree may change in one chosen frame only. The
        // flag is cleared before the work, so the change happens once.
        if (!change)
            return;
        change = false;
        const std::shared_ptr<CHierarchyObject> parent = self.GetParentObject();
        // Removes the very object the walk would visit next, with its thirty children. A failed
        // assertion in a lambda leaves the lambda, not the whole test.
        ASSERT_TRUE(parent->RemoveChild(parent->GetChildObject(1)));
        Node(scene, "Late0", tops[0]);
        Node(scene, "Late5", tops[5]);
    };
    // What the journal holds for a walk of the tree as it is now.
    const auto walk = [&](const std::string& prefix, const std::string& suffix, const std::string& skip)
    {
        Names names;
        CHierarchyIterator object(scene->GetRootObject());
        // The first Advance steps off the root, which has no entry in the journal.
        for (object.Advance(); object.Current(); object.Advance())
        {
            const std::string& name = object.Current()->GetName();
            // Changer is a CTestNode and not a pass node, so the comparison leaves it out. The
            // skip name stands for an object that is in the tree but was not reached by the walk.
            if (name != "Changer" && name != skip)
                names.push_back(prefix + name + suffix);
        }
        return names;
    };
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        ClearJournal();
        scene->Update(0.5f);
        EXPECT_EQ(Journal(), walk("update ", " 0.500000", ""));
        ClearJournal();
        scene->Render();
        Names drawn = walk("order ", "", "");
        drawn.insert(drawn.begin(), "next id 1");
        drawn.push_back("frame");
        EXPECT_EQ(Journal(), drawn);
    }

    change = true;
    ClearJournal();
    scene->Update(0.5f);
    EXPECT_TRUE(removed.expired()) << "the removed child and its children went";
    // The tree now lacks M2_0 and holds both new nodes. Late5 hangs under T5, which was still
    // ahead, so it is expected; Late0 hangs under T0, already passed, so it is skipped here and
    // appears in the frames that follow.
    EXPECT_EQ(Journal(), walk("update ", " 0.500000", "Late0"))
        << "the child added behind the walk waits for the next update, the one added ahead is updated";
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        ClearJournal();
        scene->Update(0.5f);
        EXPECT_EQ(Journal(), walk("update ", " 0.500000", ""));
    }
}

// ---- Render

TEST_F(HierarchyFrame, RenderNumbersTheTreeFromOneThenDrawsTheFrame)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Node(scene, "A");
    Node(scene, "A1", a);
    Node(scene, "B");
    host.drawCount = -7;
    // Starts at the largest value, so a figure that was not written fails the comparison with
    // 60000 below.
    uint64_t preRender = std::numeric_limits<uint64_t>::max();
    uint64_t render = std::numeric_limits<uint64_t>::max();
    int64_t draws = 0;
    ClearJournal();
    scene->RenderWithStats(&preRender, &render, &draws);
    EXPECT_EQ(Journal(), (Names{"next id 1", "order A", "order A1", "order B", "frame", "take"}));
    // The host answers in 32 bits and the result has 64. A detour through an unsigned type would
    // turn -7 into 4294967289.
    EXPECT_EQ(draws, -7) << "the count is widened with its sign";
    EXPECT_LT(preRender, 60000u) << "elapsed milliseconds were written";
    EXPECT_LT(render, 60000u);

    ClearJournal();
    scene->Render();
    EXPECT_EQ(Journal(), (Names{"next id 1", "order A", "order A1", "order B", "frame"}))
        << "a plain render leaves the draw count to the next taker";
}

TEST_F(HierarchyFrame, WithoutRendererOrHostNothingRuns)
{
    const auto scene = MakeHierarchy("Scene");
    Node(scene, "A");
    // An arbitrary mark. When nothing is drawn the outputs must keep what the caller put there, so
    // callers have to set them first.
    const uint64_t unset = 12345;
    uint64_t preRender = unset;
    uint64_t render = unset;
    int64_t draws = 99;

    host.renderer = false;
    ClearJournal();
    scene->RenderWithStats(&preRender, &render, &draws);
    EXPECT_EQ(Journal(), Names{});
    EXPECT_EQ(preRender, unset);
    EXPECT_EQ(render, unset);
    EXPECT_EQ(draws, 99);

    // With no host at all there is nobody to ask for a renderer, so this has to be checked before
    // the first call to it.
    HierarchyHost::Set(nullptr);
    scene->Render();
    scene->RenderWithStats(&preRender, &render, &draws);
    EXPECT_EQ(Journal(), Names{});
    EXPECT_EQ(draws, 99);
    HierarchyHost::Set(&host);
}

// ---- Fast-forward

TEST_F(HierarchyFrame, FastForwardFinishesTheSmallestTimeFirstThenLetsTheSceneReact)
{
    const auto scene = MakeHierarchy("Scene");
    const auto slow = Node(scene, "Slow");
    const auto quick = Node(scene, "Quick");
    // A child of Slow, so tree order is Slow, AlsoQuick, Quick. It shares the time 1.0 with Quick,
    // which shows what happens on a tie.
    const auto alsoQuick = Node(scene, "AlsoQuick", slow);
    slow->busySteps = 1;
    slow->busyTime = 2.0f;
    quick->busySteps = 1;
    quick->busyTime = 1.0f;
    alsoQuick->busySteps = 1;
    alsoQuick->busyTime = 1.0f;
    scene->Update(0.5f);
    ClearJournal();
    scene->FastForward(3);
    // Round one: the smallest time is 1.0, so AlsoQuick and Quick finish in tree order, then a
    // zero-length update runs over the tree. Round two: Slow with 2.0 is left, finishes, and one
    // more update follows.
    EXPECT_EQ(Journal(), (Names{"reset keeping modifiers", "ff AlsoQuick", "ff Quick", "update Slow 0.000000",
                                "update AlsoQuick 0.000000", "update Quick 0.000000", "ff Slow",
                                "update Slow 0.000000", "update AlsoQuick 0.000000", "update Quick 0.000000"}));
    // Recorded by the node during its own step, since the flag and the reason are already reset
    // when the call returns.
    EXPECT_TRUE(quick->sawFastForwarding);
    EXPECT_EQ(quick->sawReason, 3);
    EXPECT_FALSE(scene->IsFastForwarding());
    EXPECT_EQ(scene->GetFastForwardReason(), 0);
    EXPECT_FLOAT_EQ(scene->GetTime(), 0.5f) << "the zero-length frames do not advance the time";
    EXPECT_FLOAT_EQ(scene->GetLastDeltaTime(), 0.0f);
}

TEST_F(HierarchyFrame, FastForwardWithoutBusyObjectsRunsNoUpdate)
{
    const auto scene = MakeHierarchy("Scene");
    Node(scene, "Idle");
    ClearJournal();
    scene->FastForward(1);
    EXPECT_EQ(Journal(), Names{"reset keeping modifiers"});
}

TEST_F(HierarchyFrame, FastForwardFinishesObjectsMadeOnTheWay)
{
    const auto scene = MakeHierarchy("Scene");
    const auto spawner = Node(scene, "Spawner");
    spawner->busySteps = 1;
    spawner->onFastForward = [&](CTestPassNode& self)
    {
        // Made in the middle of a round and busy itself. The search for busy objects must
        // therefore be repeated after each round; a list taken at the start would miss this child.
        const auto child = Node(scene, "Spawned", self.GetSharedSelf());
        child->busySteps = 1;
    };
    ClearJournal();
    scene->FastForward(0);
    const Names journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ff Spawned"), 1);
    // Spawned is last in tree order, so its entry closes the final update, which must come after
    // its own fast-forward step.
    EXPECT_EQ(journal.back(), "update Spawned 0.000000");
}

TEST_F(HierarchyFrame, AnObjectBusyForeverEndsFastForwardWithAnErrorNamingIt)
{
    const auto scene = MakeHierarchy("Scene");
    // Placed below a Layer so that the message has to give the full path, not the bare name.
    const auto stuck = Node(scene, "Stuck", Make(scene, "Layer"));
    stuck->busySteps = CTestPassNode::kForever;
    LogCapture log;
    ClearJournal();
    scene->FastForward(2);
    const Names journal = Journal();
    // The step limit is what ends the loop. The object gets exactly that many steps, and the
    // fast-forward state is reset as after a normal finish.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ff Stuck"), CHierarchy::kMaxFastForwardSteps);
    EXPECT_EQ(log.Count("Scene.Layer.Stuck (CTestPassNode) is still busy"), 1u);
    EXPECT_FALSE(scene->IsFastForwarding());
    EXPECT_EQ(scene->GetFastForwardReason(), 0);
}

// ---- Picking

class HierarchyPick : public HierarchyFrame
{
protected:
    void SetUp() override
    {
        HierarchyFrame::SetUp();
        scene = MakeHierarchy("Scene");
        back = Node(scene, "Back");
        back->Place(0, 0, 800, 600);
        // Made after Back and lying over part of it. Where both cover a point, the later sibling
        // is the one picked.
        front = Node(scene, "Front");
        front->Place(100, 100, 200, 200);
    }

    std::shared_ptr<IHierarchyObject> Pick(float x, float y, bool all = false)
    {
        return scene->PickObjectAtPoint(vec2(x, y), all);
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CTestPassNode> back;
    std::shared_ptr<CTestPassNode> front;
};

TEST_F(HierarchyPick, TheTopmostWidgetUnderThePointAndNothingOutside)
{
    EXPECT_EQ(Pick(150, 150), front);
    EXPECT_EQ(Pick(300, 300), back);
    EXPECT_EQ(Pick(900, 300), nullptr);
}

TEST_F(HierarchyPick, TheFirstColumnAndRowNeverPickUnlessAll)
{
    // The limit lies at 1: a coordinate of 0.5 in either direction picks nothing, 1.0 in both
    // picks. With the all flag set, 0.5 is accepted too.
    struct Case
    {
        float x, y;
        bool all;
        bool picked;
    } cases[] = {{0.5f, 300, false, false}, {300, 0.5f, false, false}, {0.5f, 300, true, true},
                 {1.0f, 1.0f, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Pick(c.x, c.y, c.all) != nullptr, c.picked) << c.x << "," << c.y << " all " << c.all;
}

TEST_F(HierarchyPick, APointerOutsideTheRectangleWithTheSystemCursorReachesNothing)
{
    host.pointerInside = false;
    host.systemCursor = true;
    EXPECT_EQ(Pick(150, 150), nullptr);
    // The all flag lifts the limit on the first column and row, but not this one. Both conditions
    // are needed to block: pointer outside and system cursor drawn.
    EXPECT_EQ(Pick(150, 150, true), nullptr);
    host.systemCursor = false;
    EXPECT_EQ(Pick(150, 150), front) << "a cursor the scene draws keeps picking";
    host.pointerInside = true;
    host.systemCursor = true;
    EXPECT_EQ(Pick(150, 150), front);
}

TEST_F(HierarchyPick, WithoutHostPickingStillWorks)
{
    HierarchyHost::Set(nullptr);
    EXPECT_EQ(Pick(150, 150), front);
    HierarchyHost::Set(&host);
}

TEST_F(HierarchyPick, TheSearchStartsAtTheTopDialog)
{
    const auto lower = Node(scene, "Lower");
    lower->Place(0, 0, 400, 400);
    const auto upper = Node(scene, "Upper");
    upper->Place(300, 300, 500, 500);
    ASSERT_TRUE(scene->PushDialog(lower));
    ASSERT_TRUE(scene->PushDialog(upper));
    // Refusing the second push keeps each dialog in the stack once, so closing it a single time is
    // enough to remove it.
    EXPECT_FALSE(scene->PushDialog(upper)) << "one entry per dialog";
    EXPECT_EQ(scene->GetTopDialog(), upper);
    EXPECT_EQ(Pick(350, 350), upper);
    EXPECT_EQ(Pick(50, 50), nullptr) << "only the lower dialog lies there";
    // Front, Lower and Back all cover this point, and still the result is empty: the search is
    // limited to the top dialog's branch and does not fall back to what lies below.
    EXPECT_EQ(Pick(150, 150), nullptr) << "objects outside the top dialog cannot be picked";
}

TEST_F(HierarchyPick, ADisabledTopDialogCatchesThePointerWhenItAcceptsInput)
{
    const auto dialog = Node(scene, "Dialog");
    dialog->Place(50, 50, 250, 250);
    dialog->enabled = false;
    scene->PushDialog(dialog);
    // Front lies here as well and is enabled, but a disabled top dialog still takes the hit
    // instead of letting it through.
    EXPECT_EQ(Pick(150, 150), dialog);
    EXPECT_EQ(Pick(300, 300), nullptr);
    dialog->widget = false;
    EXPECT_EQ(Pick(150, 150), nullptr) << "a plain object is never the result";
    // Set back first, so that the next check depends on visibility alone.
    dialog->widget = true;
    dialog->visible = false;
    EXPECT_EQ(Pick(150, 150), nullptr);
}

TEST_F(HierarchyPick, AnExpiredDialogEntryNeverBlocksPicking)
{
    const auto project = std::make_shared<HierarchyFrameRecordingProject>();
    scene->SetProject(project);
    const auto lower = Node(scene, "Lower");
    lower->Place(0, 0, 400, 400);
    scene->PushDialog(lower);
    {
        // A dialog that goes without hiding: its entry stays behind, expired.
        const auto ghost = std::make_shared<CTestPassNode>();
        // Ghost is not part of the scene tree, and the stack holds it weakly. When the block ends
        // its last owner goes, and no destroy call tells the stack.
        scene->PushDialog(ghost);
    }
    EXPECT_EQ(scene->GetDialogCount(), 2u);
    EXPECT_EQ(Pick(150, 150), lower) << "the search starts at the live dialog below";
    // Picking is what clears the dead entry: the count was still 2 just before. The project hears
    // false because Lower remains open.
    EXPECT_EQ(scene->GetDialogCount(), 1u);
    EXPECT_EQ(project->hidden, std::vector<bool>{false}) << "told as for a removal";
}

TEST_F(HierarchyPick, DestroyingAnOpenDialogTakesItOffTheStack)
{
    const auto project = std::make_shared<HierarchyFrameRecordingProject>();
    scene->SetProject(project);
    const auto dialog = Node(scene, "Dialog");
    dialog->Place(0, 0, 400, 400);
    scene->PushDialog(dialog);
    // The local pointer still holds the dialog, so its entry would not expire by itself;
    // DestroyObject has to take it off the stack.
    scene->DestroyObject(dialog);
    EXPECT_EQ(scene->GetDialogCount(), 0u);
    EXPECT_EQ(project->hidden, std::vector<bool>{true});
    EXPECT_EQ(Pick(150, 150), front);
}

TEST_F(HierarchyFrame, AFinalizedDocumentMakesNoRootForTheFrame)
{
    const auto scene = MakeHierarchy("Scene");
    Node(scene, "A");
    scene->Finalize();
    // Taken after Finalize, so a root made on demand by one of the following calls would raise the
    // count by at least one.
    const int live = CHierarchyObject::GetLiveObjectCount();
    ClearJournal();
    scene->LoadResources();
    scene->Update(0.5f);
    scene->Render();
    scene->FastForward(1);
    EXPECT_EQ(scene->PickObjectAtPoint(vec2(10, 10), true), nullptr);
    EXPECT_FALSE(scene->HasRoot());
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), live);
    EXPECT_EQ(Journal(), Names{}) << "not even the host is asked";
}

// ---- Project link

TEST_F(HierarchyFrame, TheProjectLinkIsWeakAndQueuesObjects)
{
    const auto scene = MakeHierarchy("Scene");
    const auto a = Make(scene, "A");
    scene->AddObjectToProject(a); // no project: nothing happens
    EXPECT_EQ(scene->GetProject(), nullptr);

    auto project = std::make_shared<HierarchyFrameRecordingProject>();
    scene->SetProject(project);
    EXPECT_EQ(scene->GetProject(), project);
    scene->AddObjectToProject(a);
    ASSERT_EQ(project->queued.size(), 1u);
    EXPECT_EQ(project->queued[0].lock(), a);

    // The test held the sole strong pointer, so the project dies here. The scene then reports
    // null, and queuing an object does nothing, as before a project was set.
    project.reset();
    EXPECT_EQ(scene->GetProject(), nullptr) << "the document keeps no project alive";
    scene->AddObjectToProject(a);
}
} // namespace
} // namespace Tarvo::Test
