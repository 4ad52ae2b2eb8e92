// A pop-up holds its pictures only while it is shown: a hidden pop-up loads
// nothing with its scene, showing it loads them, hiding it (or the node it
// sits under) releases them; before the scene has loaded, nothing loads.
#include "game/zoom/ZoomContent.h"
#include "gfx/GfxImage2D.h"
#include "reflection/Property.h"
#include "widgets/Widget.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "game/PictureSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
namespace
{
// Visibility is changed through the reflected "Visible" property, and the result is read back from
// the pop-up's image, so the tests check the effect of a property write rather than of a direct
// call.
class PopUpPicturesTest : public PictureSceneFixture
{
protected:
    void SetUp() override
    {
        WritePng("letter.png", 8, 4);
        PictureSceneFixture::SetUp();
    }
    // The texture is named before visibility is set, so the image object already exists when the
    // flag is written. A non-null image says nothing about loading; that is what Loaded checks.
    // Returns null if Make fails, so callers assert on the result before using it.
    std::shared_ptr<CPopUpContent> PopUp(const std::string& name, bool visible,
                                         const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto popUp = Make<CPopUpContent>(name, "CPopUpContent", parent);
        if (!popUp)
            return nullptr;
        popUp->SetTextureName("letter.png");
        EXPECT_NE(popUp->GetImage(), nullptr) << name;
        SetVisible(*popUp, visible);
        return popUp;
    }
    // Returns void because ASSERT_TRUE needs it. A failed write ends only this helper, and the
    // calling test carries on.
    static void SetVisible(CHierarchyObject& object, bool visible)
    {
        ASSERT_TRUE(object.FindProperty("Visible", "")->SetValue(visible)) << object.GetName();
    }
    // A missing image counts as not loaded, so the EXPECT_FALSE checks rely on PopUp having
    // already expected a non-null image.
    static bool Loaded(const CPopUpContent& popUp)
    {
        const std::shared_ptr<IGfxImage2D>& image = popUp.GetImage();
        return image && image->IsLoaded();
    }
};

TEST_F(PopUpPicturesTest, APopUpsPicturesAreLoadedExactlyWhileItIsShown)
{
    const auto hidden = PopUp("Hidden", false);
    const auto shown = PopUp("Shown", true);
    ASSERT_TRUE(hidden && shown);
    m_scene->LoadResources();
    EXPECT_FALSE(Loaded(*hidden)) << "a hidden pop-up loads nothing with its scene";
    EXPECT_TRUE(Loaded(*shown));

    SetVisible(*hidden, true);
    EXPECT_TRUE(Loaded(*hidden)) << "shown";
    SetVisible(*hidden, false);
    EXPECT_FALSE(Loaded(*hidden)) << "hidden again";
    SetVisible(*shown, false);
    EXPECT_FALSE(Loaded(*shown));
}

// The pop-up's own flag stays true throughout; only the parent's changes, so release and reload
// must come from the node above.
TEST_F(PopUpPicturesTest, HidingTheNodeAPopUpSitsUnderReleasesItsPictures)
{
    const auto node = Make<CWidget>("PopUpNode", "CWidget");
    ASSERT_NE(node, nullptr);
    const auto popUp = PopUp("Letter", true, node);
    ASSERT_NE(popUp, nullptr);
    m_scene->LoadResources();
    ASSERT_TRUE(Loaded(*popUp));
    SetVisible(*node, false);
    EXPECT_FALSE(Loaded(*popUp));
    SetVisible(*node, true);
    EXPECT_TRUE(Loaded(*popUp));
}

TEST_F(PopUpPicturesTest, ShowingAPopUpOutsideALoadedSceneLoadsNothing)
{
    const auto popUp = PopUp("Letter", false);
    ASSERT_NE(popUp, nullptr);
    SetVisible(*popUp, true);
    EXPECT_FALSE(Loaded(*popUp)) << "the scene has not loaded its resources";
    m_scene->LoadResources();
    EXPECT_TRUE(Loaded(*popUp));
    m_scene->UnloadResources();
    EXPECT_FALSE(Loaded(*popUp));
    // The pop-up is still flagged visible after the unload, so it is hidden first to make the next
    // write a real change from hidden to shown.
    SetVisible(*popUp, false);
    SetVisible(*popUp, true);
    EXPECT_FALSE(Loaded(*popUp)) << "the scene's resources are gone";
}
} // namespace
} // namespace Tarvo::Test
