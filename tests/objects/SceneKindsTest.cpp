// The two kinds of 2D scene: conversions of a non-wide and a wide scene by a
// hand-computed table, the wide scene's area choice and narrow area, its
// background, and the non-wide scene's visible rectangle and deformation.
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxWideImage2D.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "io/MemoryStream.h"
#include "objects/NonWideScene2D.h"
#include "objects/ObjectsClasses.h"
#include "objects/WideScene2D.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/Scene2DClasses.h"
#include "support/ClientSizeSource.h"
#include "support/FakeScreenProject.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{

::testing::AssertionResult Near(const vec2& actual, const vec2& expected, float tolerance = 1e-3f)
{
    // The tolerance applies to each component separately and includes its limit. A NaN component
    // fails, because its comparison is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

::testing::AssertionResult SameRect(const rect& actual, const rect& expected)
{
    // Compares without tolerance: the areas expected in these tests have whole-number edges, which
    // a float holds exactly.
    if (actual.left == expected.left && actual.top == expected.top && actual.right == expected.right &&
        actual.bottom == expected.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ") is not (" << expected.left << ", " << expected.top
                                         << ", " << expected.right << ", " << expected.bottom << ")";
}

constexpr int kWindows = 0;
constexpr int kIos = 2;

// Builds a core, a renderer, a fake project and one game hierarchy for each test. Tests that need
// another project, device or editor mode change those first and then take a further hierarchy from
// NewHierarchy.
class SceneKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Type registration is process-wide, so it runs for the first test only and its result is
        // checked again by each later one.
        static const bool registered = []
        {
            RegisterReflectionClasses();
            RegisterSceneClasses();
            RegisterScene2DClasses();
            RegisterWidgetBaseClasses();
            RegisterObjectsClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        core = CKelm::CreateCore();
        ASSERT_NE(core, nullptr);
        renderer = CreateGfxRenderer(nullptr, core, RendererType::Null);
        ASSERT_NE(renderer, nullptr);
        // The slot is filled before any hierarchy exists, so the renderer is in place when a test
        // creates its scenes.
        CKelm::GetServiceSlots().renderer = renderer;
        // Needs the core made above, since the device info is stored on the current core.
        SetDevice(kWindows);
        project = std::make_shared<FakeScreenProject>();
        hierarchy = NewHierarchy(false);
    }
    void TearDown() override
    {
        // Scenes are finalized while renderer, project and core still exist; the steps below then
        // take these down in the reverse of the order in which SetUp made them. A hierarchy the
        // test has already finalized is skipped.
        for (const std::shared_ptr<CHierarchy>& scene : hierarchies)
            if (scene->IsAlive())
                scene->Finalize();
        hierarchies.clear();
        hierarchy.reset();
        // Must come before DestroyCore, as it goes through the current core.
        CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
        if (renderer)
            renderer->Finalize();
        renderer.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    // Each hierarchy is also kept in the list, so a test may hold just the scene object it created
    // in it, and TearDown still finds the hierarchy to finalize.
    std::shared_ptr<CHierarchy> NewHierarchy(bool editor)
    {
        std::shared_ptr<CHierarchy> made = CreateHierarchy(editor);
        // All hierarchies share the fixture's project by default, so changing a project field
        // affects each of them.
        made->SetProject(project);
        hierarchies.push_back(made);
        return made;
    }
    static void SetDevice(int deviceType)
    {
        CKelm::GetCurrent()->SetDeviceTypeInfo(
            CreateDeviceTypeInfo(1, deviceType == kIos ? "iphone" : "windows", "device", {}, deviceType));
    }
    // Without a second argument the object goes into the fixture's own hierarchy. A class name
    // that does not yield a T fails the test and returns null.
    template <class T> std::shared_ptr<T> Make(const char* className, const std::shared_ptr<CHierarchy>& in = nullptr)
    {
        const std::shared_ptr<CHierarchy>& target = in ? in : hierarchy;
        auto scene = std::dynamic_pointer_cast<T>(target->CreateObject("Scene", className, nullptr));
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    static std::shared_ptr<IProperty> Property(CRttiClass& object, const char* name)
    {
        std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        EXPECT_NE(property, nullptr) << name;
        return property;
    }
    static size_t Entries(const CBaseScene2D& scene)
    {
        // The entry count belongs to the concrete CGfxScene, hence the cast from what the scene
        // returns.
        return std::dynamic_pointer_cast<CGfxScene>(scene.GetGfxScene())->GetEntryCount();
    }

    IKelm* core = nullptr;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<FakeScreenProject> project;
    std::shared_ptr<CHierarchy> hierarchy;
    // Owns the hierarchies until TearDown, including the one that the member above points to.
    std::vector<std::shared_ptr<CHierarchy>> hierarchies;
};

// ---- Conversions and the animated view, by hand

TEST_F(SceneKinds, ConversionTableOfANonWideAndAWideScene)
{
    // Each row is read both ways: in converts to out with ScreenToScene, and out back to in with
    // SceneToScreen.
    struct Row
    {
        const char* what;
        vec2 in;
        vec2 out;
    };
    // Non-wide: screen 800x600, view at (100, 50) of 512x384 (scale 1.5625).
    project->screen = vec2(800, 600);
    // Expected values are view position + screen point * view size / screen size. One screen unit
    // is 512 / 800 = 0.64 scene units, so the centre gives 100 + 400 * 0.64 = 356 and 50 + 300 *
    // 0.64 = 242.
    const auto nonWide = Make<CNonWideScene2D>("CNonWideScene2D");
    nonWide->SetViewPosition(vec2(100, 50));
    nonWide->SetViewSize(vec2(512, 384));
    const Row nonWideRows[] = {
        {"screen centre", vec2(400, 300), vec2(356, 242)},
        {"screen origin", vec2(0, 0), vec2(100, 50)},
        {"screen corner", vec2(800, 600), vec2(612, 434)},
        {"a quarter across", vec2(200, 450), vec2(228, 338)},
    };
    for (const Row& row : nonWideRows)
    {
        EXPECT_TRUE(Near(nonWide->ScreenToScene(row.in), row.out)) << row.what;
        EXPECT_TRUE(Near(nonWide->SceneToScreen(row.out), row.in)) << row.what;
    }
    // The scale conversions leave out the view position: 80 * 0.64 = 51.2 and 60 * 0.64 = 38.4 one
    // way, 256 * 1.5625 = 400 the other.
    EXPECT_TRUE(Near(nonWide->ScreenToSceneScale(vec2(80, 60)), vec2(51.2f, 38.4f)));
    EXPECT_TRUE(Near(nonWide->SceneToScreenScale(vec2(256, 192)), vec2(400, 300)));

    // Wide: a 1366x768 project screen, view on the centred 4:3 part (171, 0) of 1024x768.
    const auto wideProject = std::make_shared<FakeScreenProject>();
    wideProject->screen = vec2(1366, 768);
    wideProject->mode = 2;
    const std::shared_ptr<CHierarchy> wideHierarchy = NewHierarchy(false);
    // Replaces the shared project for this hierarchy alone; the non-wide scene above keeps its
    // 800x600 screen and is used again below.
    wideHierarchy->SetProject(wideProject);
    const auto wide = Make<CWideScene2D>("CWideScene2D", wideHierarchy);
    wide->SetViewPosition(vec2(171, 0));
    wide->SetViewSize(vec2(1024, 768));
    // Only the width is scaled here, by 1024 / 1366, as both heights are 768. The left third gives
    // 171 + 455.3333 * 1024 / 1366 = 512.3333, and the right edge 171 + 1024 = 1195.
    const Row wideRows[] = {
        {"screen centre", vec2(683, 384), vec2(683, 384)},
        {"screen origin", vec2(0, 0), vec2(171, 0)},
        {"screen corner", vec2(1366, 768), vec2(1195, 768)},
        {"left third", vec2(455.3333f, 192), vec2(512.3333f, 192)},
    };
    for (const Row& row : wideRows)
    {
        // The tolerance is wider than for the non-wide rows, because 1024 / 1366 has no exact
        // binary value and the third is rounded to four decimals.
        EXPECT_TRUE(Near(wide->ScreenToScene(row.in), row.out, 2e-3f)) << row.what;
        EXPECT_TRUE(Near(wide->SceneToScreen(row.out), row.in, 2e-3f)) << row.what;
    }
    EXPECT_TRUE(Near(wide->SceneToScreenScale(vec2(1024, 768)), vec2(1366, 768)));

    // The animated view: 0.5 s in steps of 0.25 s; at half time the smooth step is one half.
    const struct
    {
        CBaseScene2D* scene;
        // The middle values are the averages of start and target: non-wide x is (100 + 300) / 2 =
        // 200 and width (512 + 256) / 2 = 384; wide x is (171 + 0) / 2 = 85.5. Screen point (0, 0)
        // maps to the view's position, so the last column repeats the middle position.
        vec2 targetPosition, targetSize, midPosition, midSize, midScreenOrigin;
    } moves[] = {
        {nonWide.get(), vec2(300, 250), vec2(256, 192), vec2(200, 150), vec2(384, 288), vec2(200, 150)},
        {wide.get(), vec2(0, 0), vec2(1366, 768), vec2(85.5f, 0), vec2(1195, 768), vec2(85.5f, 0)},
    };
    for (const auto& move : moves)
    {
        move.scene->AnimateView(move.targetPosition, move.targetSize, 0.5f);
        move.scene->Update(0.25f);
        EXPECT_TRUE(Near(move.scene->GetViewPosition(), move.midPosition));
        EXPECT_TRUE(Near(move.scene->GetViewSize(), move.midSize));
        EXPECT_TRUE(Near(move.scene->ScreenToScene(vec2(0, 0)), move.midScreenOrigin));
        move.scene->Update(0.25f);
        // Compared exactly: at the end of the time the view has to hold the target itself, not an
        // interpolated value close to it. The same update also ends the animation.
        EXPECT_EQ(move.scene->GetViewPosition(), move.targetPosition);
        EXPECT_EQ(move.scene->GetViewSize(), move.targetSize);
        EXPECT_FALSE(move.scene->IsViewAnimating());
    }
    // The conversions follow the moved view: 300 + 400 * 256 / 800 = 428 and 250 + 300 * 192 / 600
    // = 346. The wide view now equals its screen, so there a point maps to itself.
    EXPECT_TRUE(Near(nonWide->ScreenToScene(vec2(400, 300)), vec2(428, 346)));
    EXPECT_TRUE(Near(wide->ScreenToScene(vec2(683, 384)), vec2(683, 384)));
}

// ---- The wide scene's area

TEST_F(SceneKinds, WideSceneChoosesTheWholeWidthOnlyInAWidescreenProjectOnADesktop)
{
    // In this mode the logical screen is 1366x768, as checked for each case below.
    project->mode = 2;
    const struct
    {
        const char* what;
        bool widescreen;
        int device;
        vec2 client;
        // The narrow result is the centred 4:3 part: 768 * 4 / 3 = 1024 wide, starting at (1366 -
        // 1024) / 2 = 171 and ending at 1195. On the mobile device the client's shape decides:
        // 2048 / 1536 is 1.33 and gives the narrow part, 1136 / 640 is 1.775 and gives the full
        // width.
        rect area;
        // False leaves the input slot empty. That differs from a source that reports no size yet,
        // although both give the narrow area on the mobile device.
        bool source = true;
    } cases[] = {
        {"widescreen on a desktop", true, kWindows, vec2(), rect(0, 0, 1366, 768), false},
        {"not widescreen", false, kWindows, vec2(), rect(171, 0, 1195, 768), false},
        {"mobile 4:3 client", true, kIos, vec2(2048, 1536), rect(171, 0, 1195, 768)},
        {"mobile wide client", true, kIos, vec2(1136, 640), rect(0, 0, 1366, 768)},
        {"mobile without input source", true, kIos, vec2(), rect(171, 0, 1195, 768), false},
        {"mobile window without a size yet", true, kIos, vec2(), rect(171, 0, 1195, 768)},
    };
    for (const auto& c : cases)
    {
        // Project flag, device and input are all set before the scene is created, and each case
        // takes a new hierarchy, so no case sees a scene made under earlier settings.
        project->widescreen = c.widescreen;
        SetDevice(c.device);
        std::shared_ptr<IInput> input;
        // The input holds its source weakly.
        const auto source = std::make_shared<ClientSizeSource>(c.client);
        if (c.source)
        {
            input = CNewInput::Create();
            input->SetLowLevelInputSource(source);
        }
        CKelm::GetServiceSlots().input = input;
        const auto scene = Make<CWideScene2D>("CWideScene2D", NewHierarchy(false));
        EXPECT_TRUE(SameRect(scene->GetZoomArea().Area, c.area)) << c.what;
        // The wide area and the logical size stay the same in each case; only the zoom area chosen
        // from them changes.
        EXPECT_TRUE(SameRect(scene->GetWideArea().Area, rect(0, 0, 1366, 768))) << c.what;
        EXPECT_EQ(scene->GetLogicalScreenSize(), vec2(1366, 768)) << c.what;
        // Empties the slot while the source is still alive, and leaves the checks after the loop
        // without an input.
        CKelm::GetServiceSlots().input.reset();
    }

    // The editor always shows the wide area.
    project->widescreen = false;
    SetDevice(kWindows);
    const auto edited = Make<CWideScene2D>("CWideScene2D", NewHierarchy(true));
    EXPECT_TRUE(edited->IsUsingWideArea());
    // The edited scene also has a frame for the narrow area, as wide as the 4:3 part: 1195 - 171 =
    // 1024.
    ASSERT_NE(edited->GetNarrowFrame(), nullptr);
    EXPECT_EQ(edited->GetNarrowFrame()->GetWidth(), 1024.0f);

    // Other logical sizes: the centred 4:3 part.
    project->mode = 1;
    // The part is 1024 wide and starts at 128, which centres it in a width of 1280. In the mode
    // after this one it starts at 0 and so fills a width of 1024.
    EXPECT_TRUE(SameRect(Make<CWideScene2D>("CWideScene2D", NewHierarchy(false))->GetNarrowArea().Area,
                         rect(128, 0, 1152, 768)));
    project->mode = 0;
    EXPECT_TRUE(SameRect(Make<CWideScene2D>("CWideScene2D", NewHierarchy(false))->GetNarrowArea().Area,
                         rect(0, 0, 1024, 768)));
}

TEST_F(SceneKinds, EditedMaxZoomModeDecidesWhetherTheFactorIsEditable)
{
    const auto edited = Make<CWideScene2D>("CWideScene2D", NewHierarchy(true));
    EXPECT_TRUE(edited->IsPropertyReadOnly("Max zoom factor")) << "the device's factor by default";
    EXPECT_FALSE(edited->IsPropertyReadOnly("Max zoom"));
    // The enum is passed as an int, the type this property is set with.
    Property(*edited, "Max zoom")->SetValue(int(kMaxZoomManual));
    EXPECT_FALSE(edited->IsPropertyReadOnly("Max zoom factor"));
    // The property writes through to the zoom area, so the mode is seen there at once.
    EXPECT_EQ(edited->GetZoomArea().MaxZoom, kMaxZoomManual);
    Property(*edited, "Max zoom")->SetValue(int(kMaxZoomDefaultForSceneType));
    // The lock follows the current mode in both directions rather than being lifted for good by
    // the first change.
    EXPECT_TRUE(edited->IsPropertyReadOnly("Max zoom factor"));

    const auto nonWide = Make<CNonWideScene2D>("CNonWideScene2D", NewHierarchy(true));
    // While deformation is allowed, which is the default, the alignment cannot be edited;
    // switching deformation off opens it.
    EXPECT_TRUE(nonWide->IsPropertyReadOnly("Start position align")) << "deformation allowed";
    EXPECT_TRUE(nonWide->IsPropertyReadOnly("Max zoom factor"));
    Property(*nonWide, "Allow deformation")->SetValue(false);
    EXPECT_FALSE(nonWide->IsPropertyReadOnly("Start position align"));

    // The game marks nothing.
    const auto game = Make<CNonWideScene2D>("CNonWideScene2D", NewHierarchy(false));
    // The same property with the same default mode is read-only in the editor hierarchy above.
    EXPECT_FALSE(game->IsPropertyReadOnly("Max zoom factor"));
}

// ---- The wide scene's background

TEST_F(SceneKinds, CurrentBackgroundIsClampedAndSelectsTheImage)
{
    const auto scene = Make<CWideScene2D>("CWideScene2D");
    EXPECT_EQ(scene->GetBackgroundImage(), nullptr) << "no texture named";
    Property(*scene, "Background Texture")->SetValue(std::string("day.png"));
    Property(*scene, "Alternative Background")->SetValue(std::string("night.png"));
    ASSERT_NE(scene->GetBackgroundImage(), nullptr);
    EXPECT_EQ(scene->GetBackgroundImage()->GetTextureName(), "day.png");
    EXPECT_EQ(scene->GetBackgroundImage()->GetWidth(), 1024.0f);
    EXPECT_EQ(scene->GetBackgroundImage()->GetHeight(), 768.0f);
    EXPECT_EQ(Entries(*scene), 1u) << "drawn in the scene's graphics scene";

    // Values outside 0 and 1 go to the nearer end: 5 is stored as 1 and -2 as 0. The rows
    // alternate between the two textures, so each call has to change the image shown.
    const struct
    {
        int set;
        int stored;
        const char* shown;
    } cases[] = {{5, 1, "night.png"}, {-2, 0, "day.png"}, {1, 1, "night.png"}, {0, 0, "day.png"}};
    for (const auto& c : cases)
    {
        scene->SetCurrentBackground(c.set);
        EXPECT_EQ(scene->GetCurrentBackground(), c.stored) << c.set;
        EXPECT_EQ(scene->GetBackgroundImage()->GetTextureName(), c.shown) << c.set;
    }
    // The last row left 0 stored, so the first swap gives 1 and the second returns to 0.
    scene->SwapBackground();
    EXPECT_EQ(scene->GetCurrentBackground(), 1);
    scene->SwapBackground();
    EXPECT_EQ(scene->GetCurrentBackground(), 0);
    // Four sets and two swaps have changed the texture on the existing image; a new image for each
    // change would have raised the count.
    EXPECT_EQ(Entries(*scene), 1u) << "one image, reused";

    // Background 0 is current here, so its own name decides. The alternative is still named, yet
    // the image goes and its entry leaves the graphics scene.
    Property(*scene, "Background Texture")->SetValue(std::string());
    EXPECT_EQ(scene->GetBackgroundImage(), nullptr) << "an empty name removes the image";
    EXPECT_EQ(Entries(*scene), 0u);
}

TEST_F(SceneKinds, LoadedWideSceneShowsItsBackgroundUnderItsObjects)
{
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Root" CLASSNAME="CHierarchyRoot" GUID="4096:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Wide" CLASSNAME="CWideScene2D" GUID="4096:1:0:0:0:0:0:0:0:2:0">
      <SCHEMA>
        <PROPERTY NAME="Background Texture">day.png</PROPERTY>
        <PROPERTY NAME="Alternative Background">night.png</PROPERTY>
        <PROPERTY NAME="Current Background">7</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)";
    // The reader is given a pointer to this vector, so the bytes have to stay in place until
    // loading is done.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_TRUE(hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "wide"), true));
    const auto scene = std::dynamic_pointer_cast<CWideScene2D>(hierarchy->FindObjectByPath("Root.Wide"));
    ASSERT_NE(scene, nullptr);
    // Loading does not clamp as SetCurrentBackground does, where 5 became 1. The 7 is kept and
    // still selects the alternative texture.
    EXPECT_EQ(scene->GetCurrentBackground(), 7) << "a loaded value is used as it is";
    ASSERT_NE(scene->GetBackgroundImage(), nullptr);
    EXPECT_EQ(scene->GetBackgroundImage()->GetTextureName(), "night.png");
    EXPECT_EQ(scene->GetBackgroundImage()->GetDrawOrder(), 0u);
    // Parsing the document creates the image and names its texture, but loads nothing; that waits
    // for the hierarchy's LoadResources, and UnloadResources undoes it while the image itself
    // stays.
    EXPECT_FALSE(scene->GetBackgroundImage()->IsLoaded());
    hierarchy->LoadResources();
    EXPECT_TRUE(scene->GetBackgroundImage()->IsLoaded()) << "loaded with the scene's resources";
    hierarchy->UnloadResources();
    EXPECT_FALSE(scene->GetBackgroundImage()->IsLoaded());

    // The draw-order pass keeps four numbers free below the scene's objects.
    renderer->SetNextId(1);
    scene->UpdateDrawOrder();
    // Numbering starts at 1 and this scene has no child objects, so the four reserved numbers are
    // 1 to 4 and the next one is 5.
    EXPECT_EQ(renderer->NextId(), 5);
}

// ---- The non-wide scene

TEST_F(SceneKinds, NonWideSceneKeepsItsSizeAndNormalisesItsCorners)
{
    // Mode and screen are given wide values on purpose: the logical size must ignore them, while
    // GetScreenSize still reports the project's screen.
    project->mode = 2;
    project->screen = vec2(1366, 768);
    const auto scene = Make<CNonWideScene2D>("CNonWideScene2D");
    EXPECT_EQ(scene->GetLogicalScreenSize(), vec2(1024, 768)) << "whatever the project's mode";
    EXPECT_EQ(scene->GetScreenSize(), vec2(1366, 768));
    EXPECT_TRUE(SameRect(scene->GetZoomArea().Area, rect(0, 0, 1024, 768)));

    Property(*scene, "Top left")->SetValue(vec2(300, 200));
    // This corner now lies above and to the left of the first one. The area takes the smaller
    // value of each axis as left and top: min(300, 100) = 100 and min(200, 50) = 50.
    Property(*scene, "Bottom right")->SetValue(vec2(100, 50));
    EXPECT_TRUE(SameRect(scene->GetZoomArea().Area, rect(100, 50, 300, 200)));
    // The corner property reads back the sorted value too, not the (300, 200) written to it.
    EXPECT_EQ(Property(*scene, "Top left")->GetValueAsVec2(), vec2(100, 50));
    Property(*scene, "Start position align")->SetValue(vec2(0, 1));
    EXPECT_EQ(scene->GetZoomAnchor(), vec2(0, 1));
    Property(*scene, "Allow user dragging")->SetValue(false);
    EXPECT_FALSE(scene->IsUserDraggingAllowed());
}

TEST_F(SceneKinds, ProjectOverrideAllowsDeformationOfNonWideScenes)
{
    const auto scene = Make<CNonWideScene2D>("CNonWideScene2D");
    EXPECT_TRUE(scene->IsDeformationAllowed()) << "the default area allows it";
    Property(*scene, "Allow deformation")->SetValue(false);
    EXPECT_FALSE(scene->IsDeformationAllowed());
    // Set after the scene was created and still effective, so the flag is looked up when asked. It
    // outweighs the scene's own setting, which is still false.
    project->overrideDeformation = true;
    EXPECT_TRUE(scene->IsDeformationAllowed());

    // The wide kind does not take the override.
    const auto wide = Make<CWideScene2D>("CWideScene2D", NewHierarchy(false));
    EXPECT_TRUE(wide->IsDeformationAllowed());
}
} // namespace
} // namespace Tarvo::Test
