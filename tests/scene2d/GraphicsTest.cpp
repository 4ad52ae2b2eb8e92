// The 2D object's drawables: creation and removal, the graphics scene, draw
// order and priority, visibility, resources and the locale refresh.
#include "Scene2DTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
// The tests here build small object trees under a stage, add drawables to them and check which of
// those the graphics scene still draws. SetUp hands the base fixture's gfxScene to the stage, so
// objects created below it join that scene without a call of their own. Results are read in two
// places: the object's own list, through GetGfxCount and GetGfx, and the scene, through Drawn. The
// two are checked apart because a drawable the test still holds can have left both. Loading is up
// to each test, and whether it comes before or after the drawables are added matters.
class Graphics : public Scene2DTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below use the hierarchy helper and
        // gfxScene it provides.
        Scene2DTest::SetUp();
        hierarchy = NewHierarchy();
        stage = Create<CBaseScene2D>(hierarchy, "Stage", nullptr);
        stage->SetGfxScene(gfxScene);
    }
    std::shared_ptr<CHierarchyObject2D> Object(const std::string& name,
                                               const std::shared_ptr<IHierarchyObject>& parent)
    {
        return Create<CHierarchyObject2D>(hierarchy, name, parent);
    }
    // Counts how often the drawable occurs in the drawn list, not just whether it does: 0 means it
    // is not drawn, 1 is the normal case, and 2 would reveal a double entry. The cast is needed
    // because the list is compared as CGfxObject pointers.
    size_t Drawn(const std::shared_ptr<IGfxObject>& gfx) const
    {
        const auto drawn = DrawnInOrder();
        return size_t(std::count(drawn.begin(), drawn.end(), std::dynamic_pointer_cast<CGfxObject>(gfx)));
    }

    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CBaseScene2D> stage;
};

TEST_F(Graphics, AddAndRemoveDrawables)
{
    // Loading comes before the object exists, so the IsLoaded check shows what AddGfx itself does
    // in a loaded hierarchy. DrawablesLoadWithTheObject takes the opposite order.
    hierarchy->LoadResources();
    const auto object = Object("Object", stage);
    const auto first = object->AddGfx(0);
    const auto second = object->AddGfx(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLoaded()); // the hierarchy has loaded its resources
    EXPECT_EQ(first->GetParent(), object);
    EXPECT_EQ(Drawn(first), 1u);
    object->RemoveGfx(first);
    ASSERT_EQ(object->GetGfxCount(), 1u);
    EXPECT_EQ(object->GetGfx(0), std::dynamic_pointer_cast<IGfxObject2D>(second));
    EXPECT_EQ(Drawn(first), 0u); // still held here, but no longer drawn
    // A second removal of the same drawable must change nothing; in particular it must not take
    // out the one that remains.
    object->RemoveGfx(first);
    EXPECT_EQ(object->GetGfxCount(), 1u);
    // One drawable is left from above, types 1 to 3 add three, and the wide and animated ones two
    // more, which gives the 6 expected below.
    for (unsigned type = 1; type <= 3; ++type)
        EXPECT_NE(object->AddGfx(type), nullptr) << type;
    EXPECT_NE(object->AddWideImage2D(), nullptr);
    EXPECT_NE(object->AddAnimatedCustom2D(), nullptr);
    EXPECT_EQ(object->GetGfxCount(), 6u);

    LogCapture log;
    // A type the class does not know gives null and a log line, and files nothing: the count stays
    // 6.
    EXPECT_EQ(object->AddGfx(7), nullptr);
    EXPECT_TRUE(log.Contains("Can't add gfx to this class (CHierarchyObject2D)"));
    EXPECT_EQ(object->GetGfxCount(), 6u);
}

// Many drawables taken out at once: those named leave the list and the scene
// (one still held elsewhere no longer drawn, the others' entries purged),
// the rest stay in their order, and the given list is emptied.
TEST_F(Graphics, ManyDrawablesAreTakenOutTogether)
{
    hierarchy->LoadResources();
    const auto object = Object("Object", stage);
    std::vector<std::shared_ptr<IGfxImage2D>> all;
    for (int i = 0; i < 6; ++i)
        all.push_back(object->AddImage2D());
    const std::shared_ptr<IGfxImage2D> held = all[1];
    const std::weak_ptr<IGfxImage2D> dropped = all[4];
    // The same drawable is named twice on purpose. The duplicate must do no harm, so three
    // pointers stand for two removals.
    std::vector<std::shared_ptr<IGfxImage2D>> leaving = {all[1], all[4], all[4]};
    std::vector<std::shared_ptr<IGfxImage2D>> staying = {all[0], all[2], all[3], all[5]};
    // These pointers would keep every image alive. Once they are gone, all[4] is owned only by the
    // object and the leaving list, so it can expire when both let go.
    all.clear();
    const auto scene = std::dynamic_pointer_cast<CGfxScene>(gfxScene);
    ASSERT_NE(scene, nullptr);
    // Taken as a baseline, so the check at the end does not depend on what else the scene
    // contains.
    const size_t entries = scene->GetEntryCount();
    object->RemoveImages2D(leaving);
    EXPECT_TRUE(leaving.empty());
    ASSERT_EQ(object->GetGfxCount(), staying.size());
    for (size_t i = 0; i < staying.size(); ++i)
    {
        EXPECT_EQ(object->GetGfx(i), std::dynamic_pointer_cast<IGfxObject2D>(staying[i])) << i;
        EXPECT_EQ(Drawn(staying[i]), 1u) << i;
    }
    EXPECT_EQ(Drawn(held), 0u) << "still held here, but no longer drawn";
    // Expiry also proves that the scene's entry does not own its drawable.
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(scene->GetEntryCount(), entries - 2) << "the held one removed, the expired entry purged";
}

TEST_F(Graphics, ObjectOutsideAnyHierarchy)
{
    // Made by its class alone: no hierarchy to ask whether it is finalizing.
    const auto lone = std::dynamic_pointer_cast<CHierarchyObject2D>(
        CHierarchyObject2D::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "Lone"));
    ASSERT_NE(lone, nullptr);
    const auto image = lone->AddImage2D();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsLoaded());
    lone->AddImage2D();
    lone->RemoveImage2D(image);
    EXPECT_EQ(lone->GetGfxCount(), 1u);
    // The helper is there so that Destroy has both drawables and a helper to deal with while no
    // hierarchy can be asked.
    lone->AddHelper(1, CHierarchyObject2D::kCross);
    lone->Destroy();
    EXPECT_EQ(lone->GetGfxCount(), 0u);
    EXPECT_EQ(lone->GetParentScene(), nullptr);
    EXPECT_EQ(lone->GetParent2D(), nullptr);
}

TEST_F(Graphics, DrawablesLoadWithTheObject)
{
    const auto object = Object("Object", stage);
    const auto image = object->AddImage2D();
    EXPECT_FALSE(image->IsLoaded());
    hierarchy->LoadResources();
    EXPECT_TRUE(image->IsLoaded());
    // Called on the object alone, this must reach its drawables too.
    object->UnloadResources();
    EXPECT_FALSE(image->IsLoaded());
}

TEST_F(Graphics, WithoutRendererNothingIsMadeAndTheFrameStillRuns)
{
    const auto object = Object("Object", stage);
    const auto child = Create<CTestSprite>(hierarchy, "Child", object);
    // Both objects exist before the slot is emptied, so only the later additions and the update
    // run without a renderer.
    CKelm::GetServiceSlots().renderer.reset();
    EXPECT_EQ(object->AddImage2D(), nullptr);
    EXPECT_EQ(object->AddGfx(1), nullptr);
    EXPECT_EQ(object->GetGfxCount(), 0u);
    object->SetPosition(vec2(3, 4));
    // Without a renderer there is no number to hand out and the order stays 0, but the child's
    // world data must still be fresh after the move.
    object->UpdateDrawOrder();
    EXPECT_EQ(object->GetDrawOrder(), 0);
    EXPECT_FALSE(child->IsWorldStale());
}

TEST_F(Graphics, DrawOrderAndPriority)
{
    const auto object = Object("Object", stage);
    const auto image = object->AddImage2D();
    const auto text = object->AddText2D();
    const auto plain = Create<CHierarchyObject>(hierarchy, "Plain", object);
    const auto grandchild = Object("Grandchild", plain);
    const auto deep = grandchild->AddImage2D();
    // Starting the counter at 1 makes the numbers predictable. They run depth first: object 1, its
    // image 2 and text 3, then grandchild 4 and its image 5. The plain object between them takes
    // no number, yet its children are reached.
    renderer->SetNextId(1);
    stage->UpdateDrawOrder();
    EXPECT_EQ(object->GetDrawOrder(), 1);
    EXPECT_EQ(image->GetDrawOrder(), 2u);
    EXPECT_EQ(text->GetDrawOrder(), 3u);
    EXPECT_EQ(grandchild->GetDrawOrder(), 4);
    EXPECT_EQ(deep->GetDrawOrder(), 5u);

    object->SetDrawOrder(1); // the same: nothing renumbered
    EXPECT_EQ(image->GetDrawOrder(), 2u);
    // The drawables do not get 10 and 11. They draw fresh numbers from the renderer's counter,
    // which stood after 5, hence 6 and 7.
    object->SetDrawOrder(9);
    EXPECT_EQ(image->GetDrawOrder(), 6u);
    EXPECT_EQ(text->GetDrawOrder(), 7u);

    EXPECT_EQ(object->GetDrawPriority(), 7);
    // This changes the object and its own drawables only, so deep keeps 7. The object reports 20
    // as given while its image reports 4; the smaller 3 below arrives unchanged.
    object->SetDrawPriority(20);
    EXPECT_EQ(object->GetDrawPriority(), 20);
    EXPECT_EQ(image->GetDrawPriority(), 4u);
    EXPECT_EQ(deep->GetDrawPriority(), 7u);
    // The recursive form passes through the plain object and reaches the grandchild and its image.
    object->SetDrawPriorityRecursive(3);
    EXPECT_EQ(grandchild->GetDrawPriority(), 3);
    EXPECT_EQ(deep->GetDrawPriority(), 3u);
}

TEST_F(Graphics, AttachingToTheSameSceneDoesNothingAndEmptyDetachesOneObject)
{
    const auto object = Object("Object", stage);
    const auto child = Object("Child", object);
    const auto own = object->AddImage2D();
    const auto childs = child->AddImage2D();
    hierarchy->LoadResources();
    ASSERT_EQ(object->GetGfxScene(), gfxScene);
    ASSERT_EQ(Drawn(childs), 1u);
    // Detached from outside: attaching to the same scene must not re-add it.
    gfxScene->RemoveObject(std::dynamic_pointer_cast<CGfxObject>(childs));
    object->AttachGfxTo(gfxScene, true);
    EXPECT_EQ(Drawn(childs), 0u);
    // Put back, so that the next step starts with both drawables in the scene.
    gfxScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(childs));

    // With false only this object's drawables leave; the child's stay drawn.
    object->AttachGfxTo(nullptr, false);
    EXPECT_EQ(Drawn(own), 0u);
    EXPECT_EQ(Drawn(childs), 1u);
    EXPECT_EQ(object->GetGfxScene(), nullptr);

    // Another graphics scene for the stage takes the whole subtree along.
    const auto other = renderer->CreateScene2D();
    stage->SetGfxScene(other);
    // The object was detached above and had no scene, yet the stage's change attaches it again.
    EXPECT_EQ(object->GetGfxScene(), other);
    EXPECT_EQ(child->GetGfxScene(), other);
    EXPECT_EQ(Drawn(childs), 0u);
}

TEST_F(Graphics, VisibilityReachesTheDrawables)
{
    const auto object = Object("Object", stage);
    const auto child = Object("Child", object);
    const auto image = child->AddImage2D();
    object->Hide();
    EXPECT_FALSE(image->IsVisible());
    object->Show();
    EXPECT_TRUE(image->IsVisible());
}

TEST_F(Graphics, ColourReachesTheDrawablesAtTheNextUpdate)
{
    const auto object = Object("Object", stage);
    const auto image = object->AddImage2D();
    object->SetColor(color(0.2f, 0.4f, 0.6f, 1));
    // Only the alpha is replaced; the other three components stay as SetColor left them.
    object->SetAlpha(0.5f);
    EXPECT_EQ(object->GetColor(), color(0.2f, 0.4f, 0.6f, 0.5f));
    // The object reports its new colour at once, but the image gets it here. A time step of zero
    // is enough.
    object->Update(0.0f);
    EXPECT_EQ(image->GetColor(), color(0.2f, 0.4f, 0.6f, 0.5f));
}

// Destroyed at run time, an object takes its drawables out of the graphics
// scene (one a caller still holds is no longer drawn) and keeps its helpers'
// map; destroyed while its hierarchy is finalizing, it only drops drawables
// and helpers and leaves the graphics scene, which goes with the hierarchy,
// alone.
TEST_F(Graphics, DestroyTellsTheGraphicsSceneOnlyOutsideFinalizing)
{
    hierarchy->LoadResources();
    const auto destroyed = Object("Destroyed", stage);
    const auto early = destroyed->AddImage2D();
    ASSERT_NE(destroyed->AddHelper(1, CHierarchyObject2D::kCross), nullptr);
    ASSERT_EQ(Drawn(early), 1u);
    hierarchy->DestroyObject(destroyed);
    EXPECT_EQ(destroyed->GetGfxCount(), 0u);
    EXPECT_EQ(Drawn(early), 0u);
    EXPECT_EQ(destroyed->GetHelperCount(1), 1u);

    // Outside any 2D scene, in a graphics scene of its own that its own
    // destruction alone could empty.
    const auto finalized = Object("Finalized", nullptr);
    // This pointer keeps the drawable alive, so its scene entry cannot expire by itself and the
    // count could only fall if the scene were told.
    const auto late = finalized->AddImage2D();
    ASSERT_NE(finalized->AddHelper(1, CHierarchyObject2D::kCross), nullptr);
    const auto own = std::dynamic_pointer_cast<CGfxScene>(renderer->CreateScene2D());
    ASSERT_NE(own, nullptr);
    finalized->AttachGfxTo(std::dynamic_pointer_cast<IGfxScene2D>(own), false);
    const size_t entries = own->GetEntryCount();
    // With no entries the comparison after Finalize would hold whatever happened.
    ASSERT_GE(entries, 1u);
    hierarchy->Finalize();
    EXPECT_EQ(finalized->GetGfxCount(), 0u);
    EXPECT_EQ(own->GetEntryCount(), entries) << "the scene is not told while the hierarchy is finalizing";
    EXPECT_EQ(finalized->GetHelperCount(1), 0u);
}

TEST_F(Graphics, LocaleRefreshSkipsAndForgetsDestroyedObjects)
{
    CHierarchyObject2D::RefreshLocalizedObjects(); // forgets what earlier tests left
    // The list is static and outlives a single test, so the counts below are relative to this one.
    const size_t before = CHierarchyObject2D::GetLocaleRefreshCount();
    const auto kept = Create<CTestSprite>(hierarchy, "Kept", stage);
    auto gone = Create<CTestSprite>(hierarchy, "Gone", stage);
    kept->RegisterForLocaleRefresh();
    // Registering twice counts once: three calls add two entries, and kept is refreshed a single
    // time.
    kept->RegisterForLocaleRefresh();
    gone->RegisterForLocaleRefresh();
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 2);
    hierarchy->DestroyObject(gone);
    // Drops the test's own pointer, so the refresh meets an entry whose object is destroyed and no
    // longer held here.
    gone.reset();
    CHierarchyObject2D::RefreshLocalizedObjects();
    EXPECT_EQ(kept->refreshes, 1);
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 1);
}
} // namespace
} // namespace Tarvo::Test
