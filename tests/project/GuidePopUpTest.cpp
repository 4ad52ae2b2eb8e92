// The strategy guide's picture pop-up, in a guide that lies inside the game
// content: the HUD follows the player into the guide, yet the picture opens in
// the guide's own zoom scene, named by the guide's "Custom ZoomScene", whose
// scenario flies it from its thumbnail to the middle of the screen, on the
// first entry and on every later one.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace GuidePopUpTests
{
using namespace Tarvo;
namespace fs = std::filesystem;

// The tests reach scene objects by GUID, not by path, so these four texts must match objects in
// the guide_popup fixture; otherwise the ASSERT_TRUE on the locked references stops the test.
const char* const kPicture = "4377:4:0:0:0:0:0:0:0:20:0";
const char* const kThumbnail = "4377:4:0:0:0:0:0:0:0:10:0";
const char* const kGuideZoomScene = "4377:4:0:0:0:0:0:0:0:3:0";
const char* const kCommonZoomScene = "4377:2:0:0:0:0:0:0:0:3:0";

class GuidePopUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project runs from a copy in the test's own folder, so nothing written beside it
        // lands in the shared fixture.
        fs::copy(std::string(TARVO_TEST_FIXTURES) + "/guide_popup", m_dir.Path() / "fixture",
                 fs::copy_options::recursive);
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, (m_dir.Path() / "fixture" / "tarvo_game").string(),
                                                          (m_dir.Path() / "fixture" / "Game").string(),
                                                          "guidepopup.kelmproject");
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // then passes a null project on.
        ASSERT_NE(m_project, nullptr);
        ASSERT_TRUE(m_project->SetStartUpHierarchy("room"));
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    }
    void TearDown() override { Tarvo::Test::CloseProjectAndCore(m_project); }

    // Steps at most 64 frames of 1/64 s, one second of game time, until the switch is logged. The
    // result comes from the current node, so a switch that never finishes ends the loop and is
    // judged by where the project stands.
    bool SwitchTo(const std::string& name)
    {
        const auto node = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
        // Capturing starts before the request, so a message logged during the request itself
        // counts too.
        Tarvo::Test::LogCapture log;
        if (!node || !m_project->RequestSwitchTo(node))
            return false;
        for (int i = 0; i < 64 && !log.Contains("Switch done!"); ++i)
            m_project->UpdateProject(1.0f / 64.0f);
        return m_project->GetCurrentNode() == node;
    }
    // 1/64 is exact in binary floating point, so 8 frames are exactly 0.125 s and 16 are 0.25 s.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_project->UpdateProject(1.0f / 64.0f);
    }

    Tarvo::Test::TempDir m_dir;
    // Must stay below m_dir: members are initialised in declaration order, and this one reads
    // m_dir's path.
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
};

TEST_F(GuidePopUpTest, ThePictureOpensInTheGuidesZoomSceneCentredOnEveryEntry)
{
    // Each pass ends back in "room", so the second is a real new entry and would show state left
    // over from the first pop-up.
    for (int entry = 1; entry <= 2; ++entry)
    {
        SCOPED_TRACE("entry " + std::to_string(entry));
        ASSERT_TRUE(SwitchTo("Guide"));
        const auto picture = MakeReferenceFromGuid<CZoomContent>(kPicture).lock();
        const auto thumbnail = MakeReferenceFromGuid<CPopupSwitcher>(kThumbnail).lock();
        const auto guideScene = MakeReferenceFromGuid<CZoomScene>(kGuideZoomScene).lock();
        ASSERT_TRUE(picture && thumbnail && guideScene);
        EXPECT_EQ(m_project->GetZoomScene(m_project->GetCurrentNode()).get(), guideScene.get());

        thumbnail->OpenZoom();
        EXPECT_EQ(guideScene->GetCurrentContent().get(), picture.get()) << "the guide's own zoom scene shows the picture";
        EXPECT_TRUE(guideScene->IsInTransition());
        Frames(8); // half-way: between the thumbnail and the middle
        const vec2 halfWay = picture->GetGlobalPosition();
        // The resting place is (412, 334); strict bounds on both axes fail if the picture jumps
        // straight there.
        EXPECT_GT(halfWay.x, 412.0f);
        EXPECT_LT(halfWay.y, 334.0f);
        Frames(16);
        EXPECT_FALSE(guideScene->IsInTransition()) << "the opening scenario ended the transition";
        // On screen: 200 x 100 at full scale, centred on the 1024 x 768 screen.
        const vec2 at = picture->GetGlobalPosition();
        const vec2 scale = picture->GetScale();
        // The position is the top left corner: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
        EXPECT_NEAR(at.x, 412.0f, 0.01f);
        EXPECT_NEAR(at.y, 334.0f, 0.01f);
        EXPECT_NEAR(scale.x, 1.0f, 1e-4f);
        EXPECT_NEAR(scale.y, 1.0f, 1e-4f);
        // Adding half the scaled size, 412 + 200 * 1 * 0.5 = 512, also catches a wrong width or
        // height, which the corner alone would not.
        EXPECT_NEAR(at.x + picture->GetWidth() * scale.x * 0.5f, 512.0f, 0.01f);
        EXPECT_NEAR(at.y + picture->GetHeight() * scale.y * 0.5f, 384.0f, 0.01f);

        picture->Hide();
        Frames(16);
        EXPECT_EQ(guideScene->GetCurrentContent(), nullptr) << "the closing scenario ended the pop-up";
        EXPECT_FALSE(picture->IsVisible());
        ASSERT_TRUE(SwitchTo("room"));
    }
}
TEST_F(GuidePopUpTest, AGuideWithoutACustomZoomSceneIsServedByTheCommonOneLikeAnyLocation)
{
    const auto guide = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, "Guide");
    ASSERT_NE(guide, nullptr);
    const std::shared_ptr<IProperty> custom = guide->FindProperty("Custom ZoomScene", "");
    ASSERT_NE(custom, nullptr);
    // Replaced before the switch, so the guide is already without its own scene when it is
    // entered.
    ASSERT_TRUE(custom->SetValue(KELM_GUID()));
    ASSERT_TRUE(SwitchTo("Guide"));
    const auto common = MakeReferenceFromGuid<CZoomScene>(kCommonZoomScene).lock();
    const auto guideScene = MakeReferenceFromGuid<CZoomScene>(kGuideZoomScene).lock();
    // The guide's scene must still exist here, which shows that the property decides the choice
    // and not the scene's mere presence.
    ASSERT_TRUE(common && guideScene);
    EXPECT_EQ(m_project->GetZoomScene(m_project->GetCurrentNode()).get(), common.get())
        << "a strategy guide is looked up as every other node";
}
} // namespace GuidePopUpTests
