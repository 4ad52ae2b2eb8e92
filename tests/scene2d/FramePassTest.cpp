// The scene document's whole frame over 2D objects, through the engine's own
// host on the null device: resources, update, the draw-order pass and frame
// with their figures, picking, fast-forwarding flights, and nothing left after
// the document is finalized.
#include "Scene2DTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "scene/HierarchyHost.h"
#include "scene/HierarchyRoot.h"
#include "support/LogCapture.h"

#include <cmath>

namespace Tarvo::Test
{
namespace
{
// Steps a document one frame at a time and keeps the figures of the last frame for the test to
// check.
class FramePass : public Scene2DTest
{
protected:
    // One game frame: the document updates and renders with its figures (the
    // stage queues its own pass in the draw-order pass).
    void RunFrame(const std::shared_ptr<CHierarchy>& hierarchy, float dt = 1.0f / 60.0f)
    {
        hierarchy->Update(dt);
        // Values no frame should report: a figure left unwritten then fails the checks for less
        // than 60000, or for the number of drawn images.
        preRender = render = UINT64_MAX;
        drawCount = -1;
        hierarchy->RenderWithStats(&preRender, &render, &drawCount);
    }

    uint64_t preRender = 0;
    uint64_t render = 0;
    int64_t drawCount = 0;
};

// The draw keys the pre-order numbering gives: counting from 1, each 2D object
// takes a number, then each of its drawables one, then its children follow.
std::vector<uint32_t> PreOrderKeys(const std::shared_ptr<CHierarchyObject>& top)
{
    std::vector<uint32_t> keys;
    // An object with two drawables and a child with one: the object takes 1, its drawables 2 and
    // 3, the child 4 and its drawable 5. The keys carry 2, 3 and 5.
    uint32_t next = 1;
    for (CHierarchyIterator walk(top); walk.Current(); walk.Advance())
    {
        // An object that is not 2D takes no number, but the walk still goes on past it.
        const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(walk.Current());
        if (!object)
            continue;
        // The object's own number appears in no key, yet skipping it would shift every key after
        // it.
        ++next;
        for (size_t i = 0; i < object->GetGfxCount(); ++i)
            keys.push_back(MakeDrawKey(uint32_t(object->GetDrawPriority()), next++));
    }
    // Left in walk order, not sorted by key, so comparing it with the drawn list also checks that
    // drawing follows the walk.
    return keys;
}

// Keeps the order of the list given, so a comparison covers the sequence as well as the numbers.
std::vector<uint32_t> Keys(const std::vector<std::shared_ptr<CGfxObject>>& drawn)
{
    std::vector<uint32_t> keys;
    for (const std::shared_ptr<CGfxObject>& gfx : drawn)
        keys.push_back(gfx->GetDrawKey());
    return keys;
}

TEST_F(FramePass, EngineHostIsInstalled)
{
    // Stops the test here on null, since the next line calls through the pointer.
    ASSERT_NE(HierarchyHost::Get(), nullptr);
    EXPECT_TRUE(HierarchyHost::Get()->HasRenderer());
}

TEST_F(FramePass, AFrameNumbersInPreOrderAndDrawsEveryDrawable)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    RunFrame(yard);
    const std::vector<uint32_t> expected = PreOrderKeys(yard->GetRootObject());
    // Fixes the number of drawables first, so that two empty lists cannot pass as equal.
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(Keys(DrawnInOrder()), expected);
    EXPECT_EQ(drawCount, 5) << "the renderer's frame drew each image once";
    EXPECT_LT(preRender, 60000u) << "written";
    EXPECT_LT(render, 60000u) << "written";
    ExpectFreshTree(yard->GetRootObject());

    // The next frame numbers from 1 again, whatever the counter reached.
    renderer->SetNextId(500);
    RunFrame(yard);
    EXPECT_EQ(Keys(DrawnInOrder()), expected);
}

TEST_F(FramePass, AnObjectMadeBetweenFramesTakesItsPlaceInTheNumbering)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    RunFrame(yard);
    const auto door = Find(yard, "Stage.Layer.Door");
    const auto latch = Create<CTestSprite>(yard, "Latch", door);
    ASSERT_NE(latch, nullptr);
    ASSERT_TRUE(latch->GetGfx(0)->IsLoaded()) << "made after the load: loaded at once";
    RunFrame(yard);
    // Worked out anew, because the latch takes two numbers, one for itself and one for its
    // drawable, and whatever follows it in the walk moves up by two.
    const std::vector<uint32_t> expected = PreOrderKeys(yard->GetRootObject());
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(Keys(DrawnInOrder()), expected);
    EXPECT_EQ(drawCount, 6);
}

TEST_F(FramePass, ChangesAboveAreSeenEverywhereInTheNextFrame)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    RunFrame(yard);
    const auto door = Find(yard, "Stage.Layer.Door");
    const auto plate = Find(yard, "Stage.Layer.Door.Plate");
    // The changes are made on the door, the plate and the stage, with no call on the knob: the
    // next frame has to carry them down to it.
    door->SetPosition(vec2(140, 90));
    door->SetRotation(0.3f);
    door->SetScale(vec2(1.5f, 0.5f));
    door->SetColor(color(0.2f, 0.6f, 1.0f, 0.8f));
    plate->SetEnforceColor(true);
    SetStageView(*Find<CBaseScene2D>(yard, "Stage"), vec2(10, 5), vec2(2, 2));
    RunFrame(yard);
    ExpectFreshTree(yard->GetRootObject());
    const auto knob = Find(yard, "Stage.Layer.Door.Knob");
    // Colours multiply down the tree: blue stays at the door's 1.0, while alpha is the door's 0.8
    // times a further 0.5, which makes 0.4.
    EXPECT_NEAR(knob->GetGfx(0)->GetColor().b, 1.0f, 1e-6f);
    EXPECT_NEAR(knob->GetGfx(0)->GetColor().a, 0.8f * 0.5f, 1e-6f);
}

// ---- Picking through the document

class FramePassPicking : public FramePass
{
protected:
    void SetUp() override
    {
        FramePass::SetUp();
        scene = NewHierarchy();
        stage = Create<CBaseScene2D>(scene, "Stage", nullptr);
        // Back fills the stage and Front, made after it, lies over it from 100 to 200 on both
        // axes.
        back = Widget("Back", 0, 0, 800, 600);
        front = Widget("Front", 100, 100, 100, 100);
        scene->LoadResources();
        RunFrame(scene);
    }
    // The position is relative to the parent, or to the stage when none is given. A widget at (10,
    // 10) in a dialog at (300, 300) therefore starts at (310, 310).
    std::shared_ptr<CTestWidget> Widget(const std::string& name, float x, float y, float w, float h,
                                        const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        const auto widget = Create<CTestWidget>(scene, name, parent ? parent : stage);
        widget->SetPosition(vec2(x, y));
        widget->SetWidth(w);
        widget->SetHeight(h);
        return widget;
    }
    std::shared_ptr<IHierarchyObject> Pick(float x, float y, bool all = false)
    {
        return scene->PickObjectAtPoint(vec2(x, y), all);
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CBaseScene2D> stage;
    std::shared_ptr<CTestWidget> back;
    std::shared_ptr<CTestWidget> front;
};

TEST_F(FramePassPicking, TopmostHiddenDisabledAndNoInput)
{
    // This point is inside both widgets and the later one wins; (50, 50) is inside Back alone.
    EXPECT_EQ(Pick(150, 150), front);
    EXPECT_EQ(Pick(50, 50), back);
    EXPECT_EQ(Pick(900, 50), nullptr) << "outside every object";
    // Back starts at x = 0, so the point is within its rectangle and is still refused.
    EXPECT_EQ(Pick(0.5f, 50), nullptr) << "the first column never picks";

    // No frame is run after this, so picking has to find the widget, and each change to its state
    // below, without one.
    const auto cover = Widget("Cover", 120, 120, 50, 50);
    cover->Hide();
    EXPECT_EQ(Pick(130, 130), front) << "hidden: passed over";
    EXPECT_EQ(Pick(130, 130, true), cover) << "all reaches hidden objects";

    cover->Show();
    cover->enabled = false;
    EXPECT_EQ(Pick(130, 130), nullptr) << "disabled and accepting input: swallows the point";

    // Set while the widget is still disabled, so the two picks that follow cover both states of
    // enabled.
    cover->noInput = true;
    EXPECT_EQ(Pick(130, 130), front) << "disabled with \"No Input\": lets it through";
    cover->enabled = true;
    EXPECT_EQ(Pick(130, 130), front) << "\"No Input\" is never picked";
}

TEST_F(FramePassPicking, APointerOutsideTheInputRectangleReachesNothing)
{
    // Picking looks at the input in the service slot, so a real one is put there for this test.
    CKelm::GetServiceSlots().input = CNewInput::Create();
    IInputPositionsTransformer* const transformer = CKelm::GetServiceSlots().input->GetPositionsTransformer();
    ASSERT_NE(transformer, nullptr);
    transformer->SetValidRect(vec2(0, 0), vec2(800, 600));
    transformer->SetClampRect(vec2(0, 0), vec2(800, 600));
    // The result is dropped: the call is made because the transformer remembers whether its last
    // point was inside. Both picks below ask for the same point and differ only in this.
    transformer->Transform(vec2(900, 150));
    EXPECT_EQ(Pick(150, 150), nullptr) << "outside, and the system draws the cursor";
    transformer->Transform(vec2(150, 150));
    EXPECT_EQ(Pick(150, 150), front);
    // The slots are reached through a static call and outlast the fixture, so the input is taken
    // out again. The raw transformer pointer must not be used after this.
    CKelm::GetServiceSlots().input.reset();
}

TEST_F(FramePassPicking, TheTopDialogConfinesPickingAndAnExpiredOneNeverBlocks)
{
    const auto dialog = Widget("Dialog", 300, 300, 200, 200);
    // Covers 310 to 360 across and 310 to 330 down on the stage, so (320, 320) hits it and (400,
    // 400) only the dialog.
    const auto ok = Widget("Ok", 10, 10, 50, 20, dialog);
    ASSERT_TRUE(scene->PushDialog(dialog));
    RunFrame(scene);
    EXPECT_EQ(Pick(320, 320), ok);
    EXPECT_EQ(Pick(400, 400), dialog);
    EXPECT_EQ(Pick(150, 150), nullptr) << "below the dialog";

    // The dialog goes without hiding: its entry stays behind, expired.
    {
        // This pointer is the ghost's only owner, so it dies at the closing brace. It was pushed
        // last and lies above the real dialog: picking must pass over its entry and still be
        // confined to the dialog beneath.
        const auto ghost = std::make_shared<CTestWidget>();
        scene->PushDialog(ghost);
    }
    EXPECT_EQ(Pick(320, 320), ok);
    scene->DestroyObject(dialog);
    // Zero means the ghost's expired entry went too, not just the destroyed dialog's.
    EXPECT_EQ(scene->GetDialogCount(), 0u);
    EXPECT_EQ(Pick(150, 150), front);
}

// ---- Fast-forward

TEST_F(FramePass, AFlightFinishedByFastForwardLandsOnItsEndAndAnnouncesItOnce)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    RunFrame(yard);
    const auto lamp = Find<CTestSprite>(yard, "Stage.Layer.Lamp");
    const auto knob = Find<CTestSprite>(yard, "Stage.Layer.Door.Knob");
    // The two flights differ in kind: the lamp's is local and timed, the knob's global and given
    // by speed. After half a second the lamp still has 4.5 s to go.
    lamp->StartFlight(vec2(300, 200), vec2(417.25f, -33.5f), 5.0f, false, 0);
    knob->StartFlight(knob->GetGlobalPosition(), vec2(-3.75f, 250.5f), 40.0f, true, 1);
    RunFrame(yard, 0.5f);
    ASSERT_TRUE(lamp->IsBusy());
    ASSERT_TRUE(knob->IsBusy());

    // The flights must be over when the call returns, as no frame is run before the checks.
    yard->FastForward(1);
    EXPECT_FALSE(yard->IsFastForwarding());
    EXPECT_FALSE(lamp->IsBusy());
    EXPECT_FALSE(knob->IsBusy());
    EXPECT_EQ(lamp->GetPosition(), vec2(417.25f, -33.5f)) << "exactly the end point";
    // A global end point goes through the transforms of the objects above and back, which costs
    // some rounding; the lamp's local one is compared exactly.
    EXPECT_NEAR(knob->GetGlobalPosition().x, -3.75f, 1e-3f);
    EXPECT_NEAR(knob->GetGlobalPosition().y, 250.5f, 1e-3f);
    for (const auto& sprite : {lamp, knob})
        EXPECT_EQ(std::count(sprite->fired.begin(), sprite->fired.end(), "OnFlightFinished"), 1)
            << sprite->GetName();
    EXPECT_EQ(lamp->flightHooks, 1);

    RunFrame(yard);
    EXPECT_EQ(std::count(lamp->fired.begin(), lamp->fired.end(), "OnFlightFinished"), 1) << "not again later";
}

TEST_F(FramePass, AnObjectBusyForeverEndsFastForwardWithAnErrorNamingIt)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    const auto plate = Find<CTestSprite>(yard, "Stage.Layer.Door.Plate");
    // This object stays busy however far time is moved on, so fast-forward has to give up by
    // itself.
    plate->stuck = true;
    LogCapture log;
    yard->FastForward(2);
    // Giving up also clears the state: a document left fast-forwarding, or with its reason still
    // 2, would fail here.
    EXPECT_FALSE(yard->IsFastForwarding());
    EXPECT_EQ(yard->GetFastForwardReason(), 0);
    EXPECT_EQ(log.Count("Yard.Stage.Layer.Door.Plate (CTestSprite) is still busy"), 1u);
}

// ---- The end of a document

TEST_F(FramePass, NothingIsLeftAfterTheDocumentIsFinalized)
{
    {
        // The inner scope drops the test's own pointer to the document before anything is counted.
        const auto yard = LoadYard();
        yard->LoadResources();
        RunFrame(yard);
        Find<CTestSprite>(yard, "Stage.Layer.Lamp")->StartFlight(vec2(0, 0), vec2(5, 5), 1.0f, false, 0);
        yard->FastForward(0);
        RunFrame(yard);
        // Shows that the counts did rise; without this, finding them equal at the end would prove
        // nothing.
        EXPECT_GT(CHierarchyObject::GetLiveObjectCount(), liveObjectsBefore);
        EXPECT_GT(CGfxObject::GetRegistrySize(), liveDrawablesBefore);
        yard->Finalize();
    }
    // Empties the fixture's list too, so that no reference held there is counted as something left
    // over.
    hierarchies.clear();
    // One more frame without a document, so that drawables the renderer may still hold from the
    // last one are let go before the count.
    renderer->RenderToTarget(nullptr, nullptr, gfxScene);
    renderer->Render();
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), liveObjectsBefore);
    EXPECT_EQ(CGfxObject::GetRegistrySize(), liveDrawablesBefore);
}
} // namespace
} // namespace Tarvo::Test
