// Screenshot files are written whole or not at all: every failing step of the
// write (no file made, a write error, a full disk, a failed sync, close or
// rename) leaves the folder as it was, an explicit path keeps its earlier
// picture, and the failure is logged and returned. Numbered shots pass over
// every name in use, also names that cannot be read, and a write killed
// midway leaves nothing that the next shot trips over.
#include "gfx/GfxScreenshot.h"
#include "support/FailingFileOps.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <unistd.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The bytes of a 300x200 picture of varied pixels.
std::vector<uint8_t> PictureBytes()
{
    std::vector<uint8_t> bgra(size_t(300) * 200 * 4);
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint8_t(i * 7 + i / 1024);
    return EncodeScreenshotBmp(bgra.data(), 300, 300, 200);
}

std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Makes the folder the working folder while it lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};
} // namespace

TEST(ScreenshotFile, AFailedStepKeepsThePreviousPictureLeavesNothingAndIsLogged)
{
    const std::vector<uint8_t> picture = PictureBytes();
    for (const EFileFault fault : kEveryFileFault)
    {
        SCOPED_TRACE(FileFaultName(fault));
        FailingFileOps ops(fault);

        // An explicit path over an earlier picture.
        TempDir dir;
        const std::string path = dir / "shot.bmp";
        std::ofstream(path, std::ios::binary) << "earlier picture";
        {
            const LogCapture log;
            EXPECT_FALSE(WriteScreenshotFile(path, picture, &ops));
            EXPECT_EQ(log.Count("Screenshot '" + path + "' could not be written"), 1u);
            // Before it, the durable write's own line names the file, the step and the reason.
            EXPECT_EQ(log.Count(path), 2u) << testing::PrintToString(log.Lines());
            EXPECT_EQ(log.Count("injected fault") + log.Count("the device is full"), 1u);
            EXPECT_EQ(log.Count("Screenshot saved"), 0u);
        }
        EXPECT_EQ(Tarvo::Test::ReadFile(path), "earlier picture");
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"shot.bmp"});

        // A numbered shot in an empty folder: no picture, whole or truncated.
        TempDir empty;
        {
            const LogCapture log;
            EXPECT_FALSE(WriteNumberedScreenshot(empty.Path().string(), picture, &ops));
            EXPECT_EQ(log.Count("Screenshot '" + (empty / "Screenshot000.bmp") + "' could not be written"), 1u)
                << testing::PrintToString(log.Lines());
        }
        EXPECT_TRUE(Names(empty.Path()).empty());
    }
}

TEST(ScreenshotFile, AWholePictureReplacesAnExplicitPathAndIsLogged)
{
    const std::vector<uint8_t> picture = PictureBytes();
    TempDir dir;
    const std::string path = dir / "shot.bmp";
    std::ofstream(path, std::ios::binary) << "earlier picture";
    const LogCapture log;
    EXPECT_TRUE(WriteScreenshotFile(path, picture));
    EXPECT_EQ(FileBytes(path), picture);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"shot.bmp"});
    EXPECT_EQ(log.Count("Screenshot saved to '" + path + "'"), 1u);
}

// Names in use, readable or not, are passed over; the leftover of a write
// killed midway (a truncated temporary beside the name it was meant for)
// neither blocks that name nor survives the next shot.
TEST(ScreenshotFile, NumberedShotsPassOverEveryNameInUse)
{
    const std::vector<uint8_t> picture = PictureBytes();
    TempDir dir;
    std::filesystem::create_symlink(dir / "gone.bmp", dir / "Screenshot000.bmp"); // cannot be opened
    std::filesystem::create_directory(dir / "Screenshot001.bmp");
    std::ofstream(dir / "Screenshot002.bmp", std::ios::binary) << "kept";
    std::ofstream(dir / "Screenshot003.bmp.tmp-4711", std::ios::binary) << "BM truncated";

    const LogCapture log;
    ASSERT_TRUE(WriteNumberedScreenshot(dir.Path().string(), picture));
    EXPECT_EQ(FileBytes(dir / "Screenshot003.bmp"), picture);
    EXPECT_EQ(log.Count("Screenshot saved to '" + (dir / "Screenshot003.bmp") + "'"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.bmp")) << "written through a dangling link";
    EXPECT_EQ(Tarvo::Test::ReadFile(dir / "Screenshot002.bmp"), "kept");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Screenshot000.bmp", "Screenshot001.bmp",
                                                        "Screenshot002.bmp", "Screenshot003.bmp"}));

    // The next one takes the next name.
    ASSERT_TRUE(WriteNumberedScreenshot(dir.Path().string(), picture));
    EXPECT_EQ(FileBytes(dir / "Screenshot004.bmp"), picture);
}

TEST(ScreenshotFile, EveryNameTakenGivesNoPictureAndALogLine)
{
    TempDir dir;
    for (int n = 0; n < 999; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Screenshot%03d.bmp", n);
        std::ofstream(dir / name) << n;
    }
    const LogCapture log;
    EXPECT_FALSE(WriteNumberedScreenshot(dir.Path().string(), PictureBytes()));
    EXPECT_EQ(log.Count("Screenshot000.bmp to Screenshot998.bmp all exist in '" + dir.Path().string() + "'"), 1u);
    EXPECT_EQ(Names(dir.Path()).size(), 999u);
    EXPECT_EQ(Tarvo::Test::ReadFile(dir / "Screenshot000.bmp"), "0");
}

// Relative paths and the empty folder mean the working folder (not the
// executable's folder, where engine paths would put them).
TEST(ScreenshotFile, RelativePathsAreTakenFromTheWorkingFolder)
{
    const std::vector<uint8_t> picture = PictureBytes();
    TempDir dir;
    std::filesystem::create_directory(dir / "shots");
    {
        const WorkingFolder working(dir.Path());
        ASSERT_TRUE(WriteScreenshotFile("shots/explicit.bmp", picture));
        ASSERT_TRUE(WriteNumberedScreenshot("", picture));
        ASSERT_TRUE(WriteNumberedScreenshot("shots", picture));
    }
    EXPECT_EQ(FileBytes(dir / "shots/explicit.bmp"), picture);
    EXPECT_EQ(FileBytes(dir / "Screenshot000.bmp"), picture);
    EXPECT_EQ(FileBytes(dir / "shots/Screenshot000.bmp"), picture);
}
