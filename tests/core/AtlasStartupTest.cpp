// A shipped game's road at start-up: the load information inside the main
// package picks the packages, and the atlas description in the package makes
// images known that have no file of their own.
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/FileSystem.h"
#include "io/ILoadInfo.h"
#include "io/PackageCreator.h"
#include "resources/KelmAtlasManager.h"
#include "resources/ResourceInformationManager.h"
#include "GameFolderFixture.h"
#include "support/AtlasBytes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The binary load information, written by hand: one language "de" and one
// device record "windows" mounting the package "Game" (and "Game_<language>").
std::string LoadInfoBytes()
{
    Bytes record;
    auto list = [](Bytes& out, const std::vector<std::string>& items)
    {
        PutS32(out, int32_t(items.size()));
        for (const std::string& item : items)
            PutString(out, item);
    };
    list(record, {"Game"}); // packages
    list(record, {"Game"}); // localized packages
    list(record, {});       // texts
    PutString(record, "");  // font description
    PutString(record, "ogv");
    PutS32(record, 0); // atlas format DXT5
    PutS32(record, 36);
    for (int i = 0; i < 9; ++i)
        PutFloat(record, i == 1 ? 2.0f : 1.0f);
    Bytes file;
    PutS32(file, 1); // version
    PutS32(file, 1); // one language
    PutString(file, "de");
    list(file, {"Game_de"});
    PutS32(file, 1); // one device
    PutString(file, "windows");
    PutS32(file, int32_t(record.size()));
    file.insert(file.end(), record.begin(), record.end());
    return std::string(file.begin(), file.end());
}

std::string AtlasDescription()
{
    const Bytes bytes = AtlasFile({AtlasPack({AtlasTexture(
        "atlas_game_0.dds", 512, 256,
        {AtlasImage("ui/only_in_atlas.png", 10, 74, 20, 52, false),
         AtlasImage("ui/turned.png", 100, 140, 0, 100, true)})})});
    return std::string(bytes.begin(), bytes.end());
}

class AtlasStartupTest : public GameFolderFixture
{
};
} // namespace

TEST_F(AtlasStartupTest, TheMainPackagesLoadInformationAndAtlasServeImagesWithoutFiles)
{
    WriteSettingsFile("<?xml version=\"1.0\"?>\n<Config>\n  <OPTION NAME=\"UseAtlas\">1</OPTION>\n</Config>\n");
    MakeMainPackages({{"project_test.kelmproject", kOneProjectXml},
                      {"loadinfo.binldinfo", LoadInfoBytes()},
                      {"atlas_Game.tarvoatlas", AtlasDescription()}});
    LogCapture log;
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);

    const std::shared_ptr<ILoadInfo> loadInfo = core->GetLoadInfo();
    ASSERT_NE(loadInfo, nullptr);
    ASSERT_TRUE(loadInfo->IsLoaded());
    EXPECT_EQ(loadInfo->GetPackages(), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(loadInfo->GetVideoExtension(), "ogv");
    EXPECT_EQ(loadInfo->GetMaxZoomFactor(1), 2.0f);

    const std::shared_ptr<IKelmAtlasManager> atlases = core->GetAtlasManager();
    ASSERT_NE(atlases, nullptr);
    EXPECT_TRUE(atlases->HasImage("UI/Only_In_Atlas.png"));
    EXPECT_EQ(atlases->GetAtlasFileName("ui/only_in_atlas.png"), "atlas_game_0.dds");
    // No such file exists anywhere; the front end still knows the image's size.
    EXPECT_FALSE(core->GetFileSystem()->FileExists("ui/only_in_atlas.png"));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(core->GetImageSize("ui/only_in_atlas.png", width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    ASSERT_TRUE(core->GetImageSize("ui/turned.png", width, height));
    EXPECT_EQ(width, 100); // stored transposed: 40 wide in the atlas
    EXPECT_EQ(height, 40);
    ASSERT_NE(core->GetRenderer()->FindImage("ui/only_in_atlas.png"), nullptr);
    EXPECT_EQ(log.Count("not found! Trying to load atlas.xml"), 0u);

    // Packages built by the running engine leave out the images the atlases
    // hold, and the pictures and sounds the resource list does not know.
    ASSERT_TRUE(core->GetResourceInformationManager()->AddResource("ui/nowhere.png"));
    ASSERT_TRUE(core->GetResourceInformationManager()->AddResource("ui/only_in_atlas.png"));
    ASSERT_TRUE(core->GetResourceInformationManager()->AddResource("door.wav"));
    const SPackageSelection selection = MakeEnginePackageSelection();
    ASSERT_TRUE(selection.isAtlasImage);
    EXPECT_TRUE(selection.isAtlasImage("ui/only_in_atlas.png"));
    EXPECT_FALSE(CPackageCreator::CanAddToPackage("ui/only_in_atlas.png", selection));
    EXPECT_FALSE(selection.isAtlasImage("ui/nowhere.png"));
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("ui/nowhere.png", selection));
    EXPECT_FALSE(CPackageCreator::CanAddToPackage("ui/unlisted.png", selection));
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("door.wav", selection));
    EXPECT_FALSE(CPackageCreator::CanAddToPackage("window.wav", selection));
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("unlisted.desc", selection));

    // An image that is neither in the atlas nor a file has no size.
    EXPECT_TRUE(core->GetImageSize("ui/nowhere.png", width, height));
    EXPECT_EQ(width, 0);
    // The front end keeps an image record for every name asked; this one is empty.
    const std::shared_ptr<IGfxImage> nowhere = core->GetRenderer()->FindImage("ui/nowhere.png");
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->GetWidth(), 0u);
}

TEST_F(AtlasStartupTest, WithoutUseAtlasTheAtlasIsNotRead)
{
    MakeMainPackages({{"project_test.kelmproject", kOneProjectXml},
                      {"loadinfo.binldinfo", LoadInfoBytes()},
                      {"atlas_Game.tarvoatlas", AtlasDescription()}});
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->GetAtlasManager()->HasImage("ui/only_in_atlas.png"));
    int width = 0;
    int height = 0;
    core->GetImageSize("ui/only_in_atlas.png", width, height);
    EXPECT_EQ(width, 0);
}
