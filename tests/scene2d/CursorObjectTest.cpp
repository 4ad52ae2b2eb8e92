// The cursor object: drawn cursors with the hot spot under the pointer, the
// image cache, the renderer's cursor drawable, and its place as the cursor
// manager's owner.
#include "Scene2DTestSupport.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/RecordingCursorDevice.h"
#include "input/InputPositionsTransformer.h"
#include "io/FileSystemImpl.h"
#include "scene2d/CursorObject.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/NullInput.h"
#include "support/TempDir.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>

namespace Tarvo::Test
{
namespace
{
// An input whose pointer and positions transformer the test sets.
class PointerInput : public Tarvo::Test::NullInput
{
public:
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    vec2 GetPointerPosition() override { return pointer; }

    CInputPositionsTransformer transformer;
    vec2 pointer;
};

class CursorObjectTest : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "Game");
        m_files = MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(m_files, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_files;
        m_input = std::make_shared<PointerInput>();
        CKelm::GetServiceSlots().input = m_input;
        m_cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
        CKelm::GetServiceSlots().cursor = m_cursor;
        WritePng("big.png", 40, 20);
        WritePng("other.png", 8, 8);
        m_hierarchy = NewHierarchy();
        m_object = Create<CCursorObject>(m_hierarchy, "CCursorObject", nullptr);
        ASSERT_NE(m_object, nullptr);
    }

    void WritePng(const std::string& name, int width, int height)
    {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
        ASSERT_NE(stbi_write_png((m_dir.Path() / "Game" / name).string().c_str(), width, height, 4, rgba.data(),
                                 width * 4),
                  0);
        m_files->RefreshFileMap(nullptr);
    }

    // A point of the image (pixels from its top-left corner) on the screen.
    vec2 Corner(const vec2& pixel) const
    {
        vec2 out;
        return m_object->LocalToGlobal(out, pixel, true);
    }

    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_files;
    std::shared_ptr<PointerInput> m_input;
    std::shared_ptr<CCursor> m_cursor;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CCursorObject> m_object;
};
} // namespace

TEST_F(CursorObjectTest, TheHotSpotLiesUnderThePointerScaledAndRotatedAroundIt)
{
    m_input->pointer = vec2(100, 50);
    m_input->transformer.SetScale(vec2(2, 2));
    m_input->transformer.SetOffset(vec2(10, 20));
    m_object->SetCursorVisible(true);
    // Hot spot 5 right of and 5 above the centre of a 40 x 20 image: pixel (25, 5).
    ASSERT_TRUE(m_object->SetCursorImage("big.png", vec2(5, -5), vec2(2, 2), 0.0f, color(1, 0.5f, 1, 1)));
    EXPECT_EQ(m_object->GetImageWidth(), 40.0f);
    EXPECT_EQ(m_object->GetImageHeight(), 20.0f);
    EXPECT_EQ(m_object->GetPivot(), vec2(25, 5));
    const std::shared_ptr<IGfxImage2D> image = m_object->GetCurrentImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetWidth(), 40.0f);

    Frame(m_hierarchy);
    // The pointer's scene point, whatever the positions transformer.
    EXPECT_EQ(m_object->GetGlobalPosition(), vec2(100, 50));
    // The image's corner at the hot spot is where the pointer is; a pixel right
    // of it is two pixels right (scale 2 around the hot spot).
    EXPECT_EQ(Corner(vec2(25, 5)), vec2(100, 50));
    EXPECT_EQ(Corner(vec2(26, 5)), vec2(102, 50));

    // Rotated a quarter turn: the pixel right of the hot spot goes below it.
    ASSERT_TRUE(m_object->SetCursorImage("big.png", vec2(5, -5), vec2(1, 1), 1.5707964f, color(1, 1, 1, 1)));
    Frame(m_hierarchy);
    const vec2 turned = Corner(vec2(26, 5));
    EXPECT_NEAR(turned.x, 100.0f, 1e-3f);
    EXPECT_NEAR(std::abs(turned.y - 50.0f), 1.0f, 1e-3f);
}

// The game's 1024 x 768 picture on screens of other sizes, letter-boxed or
// stretched: the positions transformer maps a screen point to the scene as
// the project sets it up, the renderer fits the picture (and the cursor in
// it) to the screen. The drawn hot spot is the pointer's scene point, and so
// on the screen where the pointer is, within a pixel.
TEST_F(CursorObjectTest, TheDrawnCursorIsUnderThePointerOnEveryScreenSize)
{
    const struct
    {
        int width, height;
        bool letterbox;
    } screens[] = {{1024, 768, true}, {1280, 1024, false}, {1280, 1024, true},
                   {1920, 1080, true}, {1920, 1080, false}, {1366, 768, true}};
    const float game[2] = {1024.0f, 768.0f};
    m_object->SetCursorVisible(true);
    ASSERT_TRUE(m_object->SetCursorImage("big.png", vec2(5, -5), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                     (screen.letterbox ? " letter-boxed" : " stretched"));
        int width = 0, height = 0;
        CGfxRenderer::FitPicture(int(game[0]), int(game[1]), screen.width, screen.height, screen.letterbox, width,
                                 height);
        const vec2 border(float((screen.width - width) / 2), float((screen.height - height) / 2));
        m_input->transformer.SetOffset(border);
        m_input->transformer.SetScale(vec2(game[0] / float(width), game[1] / float(height)));
        m_input->transformer.SetValidRect(vec2(0, 0), vec2(game[0], game[1]));
        m_input->transformer.SetClampRect(vec2(-border.x, -border.y), vec2(game[0], game[1]));
        for (const vec2 onScreen : {vec2(border.x + 500.0f, border.y + 400.0f), vec2(float(screen.width) / 2.0f, 90.0f)})
        {
            m_input->pointer = m_input->transformer.Transform(onScreen);
            Frame(m_hierarchy);
            const vec2 hotSpot = Corner(vec2(25, 5));
            EXPECT_NEAR(hotSpot.x, m_input->pointer.x, 1.0f);
            EXPECT_NEAR(hotSpot.y, m_input->pointer.y, 1.0f);
            // Where the fitted picture shows it on the screen.
            EXPECT_NEAR(border.x + hotSpot.x * float(width) / game[0], onScreen.x, 1.0f);
            EXPECT_NEAR(border.y + hotSpot.y * float(height) / game[1], onScreen.y, 1.0f);
        }
    }
}

TEST_F(CursorObjectTest, ImagesAreCachedAndHandedToTheRenderer)
{
    m_object->SetCursorVisible(true);
    ASSERT_TRUE(m_object->SetCursorImage("big.png", vec2(), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    const std::shared_ptr<IGfxImage2D> big = m_object->GetCurrentImage();
    ASSERT_TRUE(m_object->SetCursorImage("other.png", vec2(), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    EXPECT_FALSE(big->IsVisible()) << "the earlier image is hidden";
    const size_t drawables = CGfxObject::GetRegistrySize();
    ASSERT_TRUE(m_object->SetCursorImage("big.png", vec2(), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    EXPECT_EQ(m_object->GetCurrentImage(), big) << "switching back reuses the cached image";
    EXPECT_EQ(CGfxObject::GetRegistrySize(), drawables);
    EXPECT_TRUE(big->IsVisible());
    const auto gfx = std::dynamic_pointer_cast<CGfxRenderer>(renderer);
    ASSERT_NE(gfx, nullptr);
    EXPECT_EQ(gfx->GetCursorImage(), big) << "the renderer draws the same image as the cursor";
    Frame(m_hierarchy);
    EXPECT_EQ(gfx->GetCursorOffset(), m_object->GetPivot());

    m_object->SetCursorVisible(false);
    EXPECT_FALSE(big->IsVisible());

    LogCapture log;
    EXPECT_FALSE(m_object->SetCursorImage("missing.png", vec2(), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    EXPECT_EQ(log.Count("Failed to load cursor image: missing.png"), 1u);
    EXPECT_EQ(m_object->GetCurrentImage(), nullptr);
    EXPECT_EQ(gfx->GetCursorImage(), nullptr);
    EXPECT_FALSE(m_object->SetCursorImage("", vec2(), vec2(1, 1), 0.0f, color(1, 1, 1, 1)));
    float width = 0, height = 0;
    EXPECT_FALSE(m_object->GetImageSize("missing.png", width, height));
    EXPECT_TRUE(m_object->GetImageSize("other.png", width, height));
    EXPECT_EQ(width, 8.0f);
}

TEST_F(CursorObjectTest, AsTheManagersOwnerItDrawsCursorsTheSystemCannotShow)
{
    // A game hierarchy's cursor object asks for the default cursor under every other request.
    EXPECT_EQ(m_cursor->GetLayerCursor(-1).name, "Default");

    m_cursor->SetCursorOwner(m_object);
    m_input->pointer = vec2(300, 200);
    ASSERT_TRUE(m_cursor->SetCursorFull(3, "big.png", vec2(2, 2), vec2(5, -5), 0.0f));
    EXPECT_FALSE(m_cursor->IsSystemDrawn());
    ASSERT_NE(m_object->GetCurrentImage(), nullptr);
    EXPECT_TRUE(m_object->GetCurrentImage()->IsVisible());
    EXPECT_EQ(m_object->GetPivot(), vec2(25, 5));
    EXPECT_EQ(m_cursor->GetCursorSize(), vec2(40, 20));
    EXPECT_EQ(m_object->GetGlobalPosition(), vec2(300, 200));

    // The pointer leaves the window: the drawn cursor is hidden.
    m_cursor->HideOwnerCursor();
    EXPECT_FALSE(m_object->GetCurrentImage()->IsVisible());

    // A destroyed object is let go.
    m_hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(m_object));
    EXPECT_FALSE(m_object->IsOwnerAlive());
}

TEST_F(CursorObjectTest, AnEditorHierarchysCursorObjectAsksForNoCursor)
{
    m_cursor->SetLayerCursor(-1, "");
    const auto editor = NewHierarchy(true);
    ASSERT_NE(Create<CCursorObject>(editor, "CCursorObject", nullptr), nullptr);
    EXPECT_EQ(m_cursor->GetLayerCursor(-1).name, "");
}
} // namespace Tarvo::Test
