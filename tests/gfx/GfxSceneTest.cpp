// Scenes hold drawables weakly and purge them in steps; viewports turn their
// fractions into pixels without ever producing NaN; the render queue cuts off
// by draw key.
#include "GfxTestSupport.h"
#include "gfx/GfxScene.h"

#include <cmath>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Adds nothing to its base, so the scenes and the queue meet CGfxObject2D's own behaviour.
class Plain final : public CGfxObject2D
{
};

// The returned pointer is the one strong reference these tests have to the drawable: a caller that
// drops it leaves an expired entry in any scene that lists it.
std::shared_ptr<Plain> Loaded(uint32_t priority = 7, uint32_t order = 0)
{
    auto object = std::make_shared<Plain>();
    object->LoadResources();
    object->SetDrawPriority(priority);
    object->SetDrawOrder(order);
    return object;
}
} // namespace

TEST(GfxSceneTest, DrawablesAreHeldWeaklyAndMayBeListedTwice)
{
    CGfxScene2D scene;
    auto a = Loaded();
    auto b = Loaded();
    scene.AddObject(a);
    scene.AddObject(a);
    scene.AddObject(b);
    CGfxRenderQueue queue;
    scene.Collect(queue);
    EXPECT_EQ(queue.GetObjects().size(), 3u);
    queue.Clear();

    // Removing takes out one listing, not every listing of the drawable: the three entries a, a, b
    // become a, b.
    EXPECT_TRUE(scene.RemoveObject(a));
    EXPECT_EQ(scene.GetEntryCount(), 2u);
    // The scene does not keep b alive. Its entry expires here, and Collect passes over it, which
    // leaves the remaining listing of a.
    b.reset();
    CGfxRenderQueue again;
    scene.Collect(again);
    ASSERT_EQ(again.GetObjects().size(), 1u);
    EXPECT_EQ(again.GetObjects()[0], a);
    EXPECT_FALSE(scene.RemoveObject(Loaded()));
    EXPECT_TRUE(scene.ClearObjects());
    EXPECT_EQ(scene.GetEntryCount(), 0u);
}

TEST(GfxSceneTest, ExpiredEntriesArePurgedInSteps)
{
    CGfxScene2D scene;
    auto live = Loaded();
    scene.AddObject(live);
    for (int i = 0; i < 2047; ++i)
        scene.AddObject(Loaded()); // dies at once
    // The count includes expired entries: one living drawable and 2047 dead ones.
    EXPECT_EQ(scene.GetEntryCount(), 2048u);
    scene.AddObject(Loaded()); // the 2049th entry purges (it is alive while added)
    // What is left is the entry of live and that of the drawable just added, which died at the end
    // of its statement, after the purge had run.
    EXPECT_EQ(scene.GetEntryCount(), 2u);
    EXPECT_EQ(scene.GetPurgeThreshold(), 3072u);
    // The two entries left and 3000 new ones make 3002. All but one are expired, yet the number of
    // entries decides when to purge, not how many of them are dead.
    for (int i = 0; i < 3000; ++i)
        scene.AddObject(Loaded());
    EXPECT_EQ(scene.GetEntryCount(), 3002u); // waits for more than 3072
}

TEST(GfxSceneTest, ChildScenesAreListedOnceAndCollectedRecursively)
{
    auto parent = std::make_shared<CGfxScene2D>();
    auto child = std::make_shared<CGfxScene2D>();
    EXPECT_TRUE(parent->AddScene(child));
    // Unlike a drawable, a child scene is refused when it is already listed.
    EXPECT_FALSE(parent->AddScene(child));
    auto object = Loaded();
    child->AddObject(object);
    CGfxRenderQueue own, all;
    // Collect takes the scene's own drawables and leaves child scenes alone, so the object listed
    // in the child shows up in the recursive queue alone.
    parent->Collect(own);
    parent->CollectRecursive(all);
    EXPECT_TRUE(own.IsEmpty());
    EXPECT_EQ(all.GetObjects().size(), 1u);
    std::vector<std::shared_ptr<IGfxScene>> scenes;
    parent->GetScenes(scenes);
    EXPECT_EQ(scenes.size(), 1u);
    EXPECT_TRUE(parent->RemoveScene(child));
    EXPECT_FALSE(parent->RemoveScene(child));
}

// A scene that lists itself, or two scenes that list each other, are gathered
// once along each path: the walk ends instead of recursing for ever. A scene
// reached along two paths is still gathered along both.
TEST(GfxSceneTest, RecursiveCollectionEndsOnScenesThatListThemselves)
{
    auto self = std::make_shared<CGfxScene2D>();
    auto a = std::make_shared<CGfxScene2D>();
    auto b = std::make_shared<CGfxScene2D>();
    auto shared = std::make_shared<CGfxScene2D>();
    // AddScene accepts a scene as its own child, so it is the recursive walk that has to stop at
    // the loop.
    EXPECT_TRUE(self->AddScene(self));
    EXPECT_TRUE(a->AddScene(b));
    EXPECT_TRUE(b->AddScene(a));
    EXPECT_TRUE(a->AddScene(shared));
    EXPECT_TRUE(b->AddScene(shared));
    auto inSelf = Loaded();
    auto inA = Loaded();
    auto inB = Loaded();
    auto inShared = Loaded();
    self->AddObject(inSelf);
    a->AddObject(inA);
    b->AddObject(inB);
    shared->AddObject(inShared);

    CGfxRenderQueue own;
    self->CollectRecursive(own);
    EXPECT_EQ(own.GetObjects(), (std::vector<std::shared_ptr<CGfxObject>>{inSelf}));

    CGfxRenderQueue loop;
    a->CollectRecursive(loop);
    // The walk takes a's drawables, then goes into b, where a is already on the path and is
    // skipped but shared is gathered; back in a, shared is gathered again. Remembering every
    // visited scene instead of the current path would lose the second inShared.
    EXPECT_EQ(loop.GetObjects(), (std::vector<std::shared_ptr<CGfxObject>>{inA, inB, inShared, inShared}));
}

TEST(GfxSceneTest, TheQueueTakesRenderableDrawablesFromTheCutOffAndSortsThem)
{
    CGfxScene2D scene;
    auto under = Loaded(7, 3);
    auto top = Loaded(9, 0);
    auto middle = Loaded(7, 9);
    auto hidden = Loaded(9, 1);
    hidden->SetVisible(false);
    // top is listed before middle, so the expected order has to come from Sort.
    for (const auto& object : {top, under, middle, hidden})
        scene.AddObject(object);

    // Priority outweighs order in the key. Against a cut-off of (7, 5), under at (7, 3) falls
    // below, middle at (7, 9) passes, and top at (9, 0) passes in spite of its lower order. hidden
    // would pass by its key but is not visible.
    CGfxRenderQueue queue(MakeDrawKey(7, 5));
    scene.Collect(queue);
    queue.Sort();
    ASSERT_EQ(queue.GetObjects().size(), 2u);
    EXPECT_EQ(queue.GetObjects()[0], middle);
    EXPECT_EQ(queue.GetObjects()[1], top);
}

TEST(GfxSceneTest, ViewportsCoverTheTargetAndStayDefinedForDegenerateSizes)
{
    CGfxViewport viewport;
    EXPECT_EQ(viewport.GetClearColor(), color(0, 0, 0, 1));
    EXPECT_TRUE(viewport.GetClear());
    int x, y, w, h;
    viewport.ToPixels(1024, 768, x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 1024, 768}));

    viewport.SetRect(0.25f, 0.5f, 0.5f, 0.25f);
    // Each number is rounded to the nearest pixel by itself: 255.75 gives 256, 383.5 gives 384,
    // 511.5 gives 512 and 191.75 gives 192.
    viewport.ToPixels(1023, 767, x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({256, 384, 512, 192}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An empty target, NaN everywhere, negative and infinite values, a rectangle without area, and
    // values far beyond the int range. Converting NaN or an out-of-range float to int is undefined
    // in C++, so such values must be dealt with before the cast.
    const struct
    {
        float left, top, width, height;
        uint32_t targetWidth, targetHeight;
    } degenerate[] = {{0, 0, 1, 1, 0, 0}, {nan, nan, nan, nan, 800, 600}, {-1, -1, inf, -inf, 800, 600},
                      {0.0f / 1.0f, 0, 0, 0, 800, 600}, {1e30f, 1e30f, 1e30f, 1e30f, 65535, 65535}};
    for (const auto& c : degenerate)
    {
        viewport.SetRect(c.left, c.top, c.width, c.height);
        viewport.ToPixels(c.targetWidth, c.targetHeight, x, y, w, h);
        for (int value : {x, y, w, h})
        {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 65535);
        }
    }
}
