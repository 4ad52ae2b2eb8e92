// Wallpapers and soundtracks saved for the player: the user's folders (HOME,
// XDG_CONFIG_HOME) point into a temporary folder, the game's files lie in a
// game folder of the test's own. Fixture images are encoded here with
// stb_image_write; the wallpapers written are read back with stb_image, and
// the expected picture is composed by the test from the stated rules: a flat
// background (200, 40, 40) scaled and cropped stays flat, a 64 x 64 logo goes
// unscaled into the bottom-right corner, its opaque blue left half replaces
// the background and its white right half at alpha 128 mixes as
// background + (255 - background) x 128 / 255.
#include "ActionTestSupport.h"

#include "core/Kelm.h"
#include "reflection/Property.h"
#include "support/FileSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
using Rgb = std::array<double, 3>;
using Bytes = std::vector<uint8_t>;

constexpr Rgb kBackground = {200, 40, 40};
constexpr Rgb kBlue = {0, 0, 255};
// The logo fixture splits at kLogo / 2, so columns 0 to 31 are opaque blue and columns 32 to 63
// are half-transparent white.
constexpr int kLogo = 64;

// The write callback for stb_image_write, which may hand over one file in several pieces; each
// piece is appended, so the string behind context must start empty and outlive the encoding call.
void Append(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), size_t(size));
}

// An RGBA PNG, each pixel from the fill.
template <class Fill> std::string EncodePng(int width, int height, Fill fill)
{
    // Pixels are packed row by row from the top, four bytes each and without padding. The fill
    // answers ints, which are narrowed to bytes here, so its values must stay within 0 to 255.
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::array<int, 4> p = fill(x, y);
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    std::string out;
    // The last argument is the row stride in bytes, equal to width * 4 because the rows are
    // packed. The writer answers 0 on failure.
    EXPECT_NE(stbi_write_png_to_func(&Append, &out, width, height, 4, pixels.data(), width * 4), 0);
    return out;
}

// A decoded picture: rgb holds width * height * 3 bytes, red, green and blue side by side, top row
// first. The default 0 x 0 picture stands for a failed decode.
struct SDecoded
{
    int width = 0;
    int height = 0;
    Bytes rgb;
};

SDecoded DecodeJpeg(const std::string& bytes)
{
    SDecoded image;
    int channels = 0;
    // The final 3 asks for three channels whatever the file holds, so the buffer size used below
    // does not depend on the count stored in channels.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                              &image.width, &image.height, &channels, 3);
    // A failed decode gives a fresh 0 x 0 picture, so a test that checks the size reports it.
    if (pixels == nullptr)
        return SDecoded();
    // The pixels are copied before the buffer is freed, because stb_image owns that memory until
    // stbi_image_free is called.
    image.rgb.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 3);
    stbi_image_free(pixels);
    return image;
}

// The mean colour of the rectangle [x0, x1) x [y0, y1).
Rgb Mean(const SDecoded& image, int x0, int y0, int x1, int y1)
{
    // The rectangle must be non-empty and lie inside the picture, since neither is checked here. A
    // pixel starts at (y * width + x) * 3: in a picture 1366 wide, pixel (2, 1) starts at byte
    // 4104.
    Rgb sum = {0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3 + size_t(c)];
    const double count = double(x1 - x0) * double(y1 - y0);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

// Each channel may be off by 3 of 255 levels, which leaves room for the loss of JPEG coding and
// the rounding of the blend. The channels are checked separately, so a failure names the one that
// is off.
void ExpectNear(const Rgb& actual, const Rgb& expected, const char* area)
{
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 3.0) << area << " channel " << c;
}

// The sampling factors of the JPEG's components (from its start-of-frame
// segment), as "h x v" per component.
std::vector<std::string> SamplingFactors(const std::string& jpeg)
{
    // The walk starts at 2, past the two-byte start-of-image marker, and goes from segment to
    // segment until a frame header turns up or fewer than four bytes are left.
    for (size_t at = 2; at + 4 <= jpeg.size();)
    {
        const auto marker = uint8_t(jpeg[at + 1]);
        // The length is big-endian and counts its own two bytes but not the marker before it.
        // Bytes 00 10 mean 16, so the next segment begins 2 + 16 = 18 bytes further on.
        const size_t length = (size_t(uint8_t(jpeg[at + 2])) << 8) | uint8_t(jpeg[at + 3]);
        // These three markers open a baseline, an extended sequential or a progressive frame;
        // their headers share one layout.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
        {
            std::vector<std::string> factors;
            // Counted from the marker, the header holds the length at 2, the precision at 4, the
            // height at 5, the width at 7 and the component count at 9. Three bytes per component
            // follow from 10: its id, its sampling factors and its quantisation table.
            const size_t components = uint8_t(jpeg[at + 9]);
            for (size_t i = 0; i < components && at + 12 + i * 3 < jpeg.size(); ++i)
            {
                // The horizontal factor sits in the high four bits and the vertical one in the low
                // four, so a byte of 0x22 becomes "2x2" and 0x11 becomes "1x1".
                const auto factor = uint8_t(jpeg[at + 11 + i * 3]);
                factors.push_back(std::to_string(factor >> 4) + "x" + std::to_string(factor & 15));
            }
            return factors;
        }
        at += 2 + length;
    }
    return {};
}

// Builds the game folder and an empty home folder for each test. The helpers make and fire the
// save actions, and PlayerFiles then shows what really arrived on disk.
class PlayerFileActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The home folder is made here because PlayerFiles walks it and would throw if it were
        // missing. Documents and Desktop are left out, so a successful save has to make its own
        // folder.
        for (const char* folder : {"Game/walls", "Game/logos", "Game/music", "home", "config"})
            fs::create_directories(m_dir.Path() / folder);
        // The background is 16:9 and smaller than the sizes asked for, so composing has to enlarge
        // it, and for 1024 x 768 also crop it.
        WriteFile(Game() / "walls" / "flat.png", EncodePng(320, 180,
                                                           [](int, int) {
                                                               return std::array<int, 4>{200, 40, 40, 255};
                                                           }));
        WriteFile(Game() / "logos" / "half.png",
                  EncodePng(kLogo, kLogo,
                            [](int x, int) {
                                return x < kLogo / 2 ? std::array<int, 4>{0, 0, 255, 255}
                                                     : std::array<int, 4>{255, 255, 255, 128};
                            }));
        // Five characters and 300 counted bytes make 305 in total. Since 7 is odd, the first 256
        // steps of i * 7, wrapped to a byte, give each byte value once, zero and line feed
        // included, so a copy that stops at a zero or converts line ends would differ.
        m_dds = "DDS |";
        for (int i = 0; i < 300; ++i)
            m_dds += char(i * 7);
        WriteFile(Game() / "walls" / "stone.dds", m_dds);
        WriteFile(Game() / "music" / "theme.ogg", "OggS the theme");
        WriteFile(Game() / "music" / "bare", "no extension");
        // The file system is rooted at the game folder, which is why the tests name files as
        // "walls/flat.png". It goes into the service slots before a test makes its first action.
        const auto fileSystem = MakeFileSystem(Game().string());
        ASSERT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }

    fs::path Game() const { return m_dir.Path() / "Game"; }
    fs::path Documents() const { return m_dir.Path() / "home" / "Documents"; }
    fs::path Desktop() const { return m_dir.Path() / "home" / "Desktop"; }
    // Every file and folder below the home folder, sorted.
    std::vector<std::string> PlayerFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path() / "home"))
            names.push_back(fs::relative(entry.path(), m_dir.Path() / "home").string());
        // Directory iteration has no fixed order, so the names are sorted for comparing. The order
        // is by byte: a space comes before a dot, which puts "stone (2).dds" ahead of "stone.dds",
        // and capitals come before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<CHierarchyObject> Wallpaper(const std::string& background, const std::string& bottomRight,
                                                const std::string& resolution)
    {
        // The running number gives each action of a test a name of its own, even when two are made
        // with the same settings.
        const auto action = Make("Wallpaper" + std::to_string(++m_made), "CSaveWallpaperAction");
        SetText(*action, "Wallpaper file", background);
        // The logo file lies one level down, under "Bottom Right", so it is looked up by both
        // names. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in
        // a function that returns a value.
        const auto logo = action->FindProperty("Bottom Right", "Logo file");
        EXPECT_NE(logo, nullptr);
        if (logo)
        {
            EXPECT_TRUE(logo->SetFromString(bottomRight));
        }
        // The resolution is a table index given as text: these tests see "2" give 1366 x 768, "3"
        // give 1024 x 768 and an index outside the table give 1920 x 1080.
        SetText(*action, "Resolution", resolution);
        return action;
    }
    // An empty custom name keeps the base name of the soundtrack file; a given one replaces it,
    // and the extension of the file is added.
    std::shared_ptr<CHierarchyObject> Soundtrack(const std::string& file, const std::string& custom,
                                                 bool desktop)
    {
        const auto action = Make("Soundtrack" + std::to_string(++m_made), "CSaveSoundtrackAction");
        SetText(*action, "Soundtrack file", file);
        SetText(*action, "Custom file name", custom);
        SetText(*action, "Save to desktop", desktop ? "1" : "0");
        return action;
    }
    static bool Fire(const std::shared_ptr<CHierarchyObject>& action)
    {
        return action->AsActionLogic()->FireAction();
    }

    // Must stay declared before the two environment members, whose initialisers call m_dir.Path().
    // Being first, it is also destroyed after them.
    TempDir m_dir;
    ScopedEnv m_home{"HOME", (m_dir.Path() / "home").string()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.Path() / "config").string()};
    std::string m_dds;
    int m_made = 0;
};

TEST_F(PlayerFileActionsTest, AWallpaperWithALogoIsComposedAtTheChosenSizeIntoTheDocuments)
{
    ASSERT_TRUE(Fire(Wallpaper("walls/flat.png", "logos/half.png", "2")));
    // Folders are listed too, so this proves that the save made Documents and left one file in it,
    // with no temporary file beside it.
    EXPECT_EQ(PlayerFiles(), (std::vector<std::string>{"Documents", "Documents/TV_flat_1366x768.jpg"}));
    const std::string jpeg = ReadFile(Documents() / "TV_flat_1366x768.jpg");
    EXPECT_EQ(SamplingFactors(jpeg), (std::vector<std::string>{"2x2", "1x1", "1x1"}))
        << "three channels, the colour sampled once per 2 x 2 luma block";
    const SDecoded image = DecodeJpeg(jpeg);
    ASSERT_EQ(image.width, 1366);
    ASSERT_EQ(image.height, 768);

    // The areas, each kept 8 pixels clear of the edges between them.
    const int left = 1366 - kLogo;
    // The logo's corner lies at (1302, 704). The picture stores colour at half resolution, so
    // colours blur across an edge and the measured areas keep away from it.
    const int top = 768 - kLogo;
    // Worked out for the background, red is 200 + 55 x 128 / 255 = 227.6, and green and blue are
    // 40 + 215 x 128 / 255 = 147.9.
    Rgb mixed;
    for (size_t c = 0; c < 3; ++c)
        mixed[c] = kBackground[c] + (255.0 - kBackground[c]) * 128.0 / 255.0;
    ExpectNear(Mean(image, 8, 8, 1366 - 8, top - 8), kBackground, "background above the logo");
    ExpectNear(Mean(image, 8, top + 8, left - 8, 768 - 8), kBackground, "background left of the logo");
    // Columns 1310 to 1325 are measured, the middle of the opaque half that spans 1302 to 1333.
    ExpectNear(Mean(image, left + 8, top + 8, left + kLogo / 2 - 8, 768 - 8), kBlue, "opaque half");
    ExpectNear(Mean(image, left + kLogo / 2 + 8, top + 8, 1366 - 8, 768 - 8), mixed, "half-transparent half");
    // Checks the test's own formula against numbers worked out by hand, so a slip in it cannot
    // quietly agree with the picture.
    ExpectNear(mixed, {228, 148, 148}, "the mixed colour itself");
}

TEST_F(PlayerFileActionsTest, AResolutionOutsideTheTableGivesFullHD)
{
    for (const char* resolution : {"7", "-1", "0"})
    {
        SCOPED_TRACE(resolution);
        // Clears the save of the round before. Otherwise the name would be taken, the new picture
        // would get a number, and the check below would read the old file.
        fs::remove_all(Documents());
        ASSERT_TRUE(Fire(Wallpaper("walls/flat.png", "logos/half.png", resolution)));
        const SDecoded image = DecodeJpeg(ReadFile(Documents() / "TV_flat_1920x1080.jpg"));
        EXPECT_EQ(image.width, 1920);
        EXPECT_EQ(image.height, 1080);
    }
}

TEST_F(PlayerFileActionsTest, WithoutALogoTheBackgroundFileItselfIsCopiedByteForByte)
{
    // The resolution is set but has no effect without a logo: the copy keeps its plain name, with
    // no prefix and no size.
    const auto action = Wallpaper("walls/stone.dds", "", "2");
    ASSERT_TRUE(Fire(action));
    EXPECT_EQ(PlayerFiles(), (std::vector<std::string>{"Documents", "Documents/stone.dds"}));
    EXPECT_EQ(ReadFile(Documents() / "stone.dds"), m_dds);

    // To the desktop when asked.
    SetText(*action, "Save to desktop", "1");
    // The same action is fired again, which shows that the target folder is read at each firing.
    // The name is still free on the desktop, so no number is added.
    ASSERT_TRUE(Fire(action));
    EXPECT_EQ(ReadFile(Desktop() / "stone.dds"), m_dds);
}

TEST_F(PlayerFileActionsTest, ADdsBackgroundWithALogoWritesNothing)
{
    LogCapture log;
    EXPECT_FALSE(Fire(Wallpaper("walls/stone.dds", "logos/half.png", "2")));
    EXPECT_TRUE(log.Contains("Only png and jpg files are supported"));
    // Not even the Documents folder may appear. The message after << is evaluated only when the
    // check fails, so front() is never called on an empty list.
    EXPECT_TRUE(PlayerFiles().empty()) << PlayerFiles().front();
}

TEST_F(PlayerFileActionsTest, ASecondSaveKeepsTheFirstAndTakesTheNextFreeName)
{
    // A wallpaper saved twice, and a copy twice more.
    const auto composed = Wallpaper("walls/flat.png", "logos/half.png", "3");
    ASSERT_TRUE(Fire(composed));
    const std::string first = ReadFile(Documents() / "TV_flat_1024x768.jpg");
    ASSERT_FALSE(first.empty());
    // Replaces the first save with other text, so that an overwrite by the second save would be
    // noticed. The picture read before serves as the expected content of the numbered file.
    WriteFile(Documents() / "TV_flat_1024x768.jpg", "the player's own file");
    LogCapture log;
    ASSERT_TRUE(Fire(composed));
    EXPECT_EQ(ReadFile(Documents() / "TV_flat_1024x768.jpg"), "the player's own file");
    EXPECT_EQ(ReadFile(Documents() / "TV_flat_1024x768 (2).jpg"), first);
    EXPECT_TRUE(log.Contains("the new file is TV_flat_1024x768 (2).jpg"));

    // Three firings give stone.dds, stone (2).dds and stone (3).dds: numbering starts at 2 and
    // goes on past the numbers already taken.
    const auto copy = Wallpaper("walls/stone.dds", "", "0");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Fire(copy));
    EXPECT_EQ(PlayerFiles(),
              (std::vector<std::string>{"Documents", "Documents/TV_flat_1024x768 (2).jpg",
                                        "Documents/TV_flat_1024x768.jpg", "Documents/stone (2).dds",
                                        "Documents/stone (3).dds", "Documents/stone.dds"}));
    EXPECT_EQ(ReadFile(Documents() / "stone (3).dds"), m_dds);

    // A soundtrack without extension is numbered at its end.
    const auto bare = Soundtrack("music/bare", "Bare", false);
    ASSERT_TRUE(Fire(bare));
    ASSERT_TRUE(Fire(bare));
    EXPECT_EQ(ReadFile(Documents() / "Bare (2)"), "no extension");
}

TEST_F(PlayerFileActionsTest, SoundtracksKeepTheirBaseNameOrTakeTheCustomOneWithTheExtension)
{
    // Custom names holding a separator or being ".." are refused, because they could lead out of
    // the target folder. The backslash is refused as well, although it is an ordinary character in
    // POSIX file names. A file without extension gives "Plain" with nothing added.
    const struct
    {
        const char* file;
        const char* custom;
        bool desktop;
        const char* written; // below home; nullptr: nothing
    } cases[] = {
        {"music/theme.ogg", "Theme", false, "Documents/Theme.ogg"},
        {"music/theme.ogg", "", false, "Documents/theme.ogg"},
        {"music/theme.ogg", "", true, "Desktop/theme.ogg"},
        {"music/bare", "Plain", false, "Documents/Plain"},
        {"music/theme.ogg", "../x", false, nullptr},
        {"music/theme.ogg", "a/b", false, nullptr},
        {"music/theme.ogg", "a\\b", false, nullptr},
        {"music/theme.ogg", "..", false, nullptr},
        {"music/missing.ogg", "", false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " as " + c.custom);
        // Each case starts from an empty home; a file left by an earlier case would force a
        // numbered name. The folder is made again at once because PlayerFiles needs it to exist.
        fs::remove_all(m_dir.Path() / "home");
        fs::create_directories(m_dir.Path() / "home");
        LogCapture log;
        EXPECT_EQ(Fire(Soundtrack(c.file, c.custom, c.desktop)), c.written != nullptr);
        if (c.written == nullptr)
        {
            EXPECT_TRUE(PlayerFiles().empty()) << PlayerFiles().front();
            EXPECT_TRUE(log.Contains("Refusing to save")) << "an error line";
            continue;
        }
        const std::string folder = fs::path(c.written).parent_path().string();
        // The folder's name is a prefix of the file's path and so sorts first.
        EXPECT_EQ(PlayerFiles(), (std::vector<std::string>{folder, c.written}));
        EXPECT_EQ(ReadFile(m_dir.Path() / "home" / c.written),
                  ReadFile(Game() / "music" / fs::path(c.file).filename()));
    }
}
} // namespace

namespace
{
// A documents "folder" that is a file of the player's: nothing is written, the file stays.
TEST_F(PlayerFileActionsTest, WhenTheFolderCannotBeMadeNothingIsWritten)
{
    // A plain file takes the place of the folder, so creating the folder must fail. The composed
    // and the copied wallpaper are both tried below, as well as the soundtrack.
    WriteFile(Documents(), "the player's own file");
    LogCapture log;
    EXPECT_FALSE(Fire(Soundtrack("music/theme.ogg", "", false)));
    EXPECT_TRUE(log.Contains("Cannot make the folder"));
    EXPECT_FALSE(Fire(Wallpaper("walls/flat.png", "logos/half.png", "2")));
    EXPECT_FALSE(Fire(Wallpaper("walls/stone.dds", "", "2")));
    EXPECT_EQ(PlayerFiles(), std::vector<std::string>{"Documents"});
    EXPECT_EQ(ReadFile(Documents()), "the player's own file");
}

// A wallpaper tells content whether it was written: its "On Saved Actions"
// fire when the file is there, its "On Failed Actions" when nothing could be
// written (a documents "folder" that is a file), one or the other, once.
TEST_F(PlayerFileActionsTest, AWallpaperFiresItsSavedOrItsFailedActions)
{
    struct SCase
    {
        const char* what;
        bool folderIsAFile;
        const char* background;
        const char* logo;
        bool saved;
    };
    const SCase cases[] = {{"composed", false, "walls/flat.png", "logos/half.png", true},
                           {"copied", false, "walls/stone.dds", "", true},
                           {"an unreadable background", false, "walls/missing.png", "logos/half.png", false},
                           {"composed, no folder", true, "walls/flat.png", "logos/half.png", false},
                           {"copied, no folder", true, "walls/stone.dds", "", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes what the round before left at this path, whether a folder with a wallpaper or
        // the plain file.
        fs::remove_all(Documents());
        if (c.folderIsAFile)
            WriteFile(Documents(), "the player's own file");
        const auto action = Wallpaper(c.background, c.logo, "3");
        // Both recorders are attached in each round, so a wrong firing or a double one shows up in
        // the journal too.
        Recorder("Saved", Make("On Saved Actions", "CHierarchyObject", action));
        Recorder("Failed", Make("On Failed Actions", "CHierarchyObject", action));
        // Empties the journal before firing, so that entries from making the objects do not count.
        TakeFlowJournal();
        EXPECT_EQ(Fire(action), c.saved);
        std::vector<std::string> fired;
        // Keeps the lines that begin with "fire "; rfind with position 0 matches at the start and
        // nowhere else.
        for (const std::string& line : TakeFlowJournal())
            if (line.rfind("fire ", 0) == 0)
                fired.push_back(line);
        EXPECT_EQ(fired, std::vector<std::string>{c.saved ? "fire Saved" : "fire Failed"});
        // The order matters: is_empty throws on a missing path, so is_directory is asked first. A
        // failed save may leave no folder or an empty one.
        EXPECT_EQ(fs::is_directory(Documents()) && !fs::is_empty(Documents()), c.saved);
    }
}
} // namespace
