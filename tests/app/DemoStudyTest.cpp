// The demo's study, the hidden-object scene, in the game's window on an X
// server of the test's own, in fixed frames of 1/64 s, by a returning player
// at difficulty 1: the hall's door is due (its search waits for the study),
// a click enters the study and starts the search; three clicks on the room
// within a second each punish, and a click on a listed thing meanwhile finds
// nothing; then the vase, both coins and the mask are found, the last find
// leads back to the hall, and the search's finished actions run on leaving.
// The pictures the game saves show the vase where the map puts it, and the
// room without it once found.
#include "DemoPictures.h"

#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <sstream>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// study.kelmmap: the vase at 610:356 (64 x 64, its body round 32:40), the
// desk's coin at 780:380, the shelf's coin at 300:170, the mask at 470:620
// (its face round 32:30, the eyes at 26 down); hall.kelmmap: the study door at
// 380:410 (100 x 176).
constexpr SRect kVase{610, 356, 64, 64};

void SetDifficulty(const GameFolder& folder, int level)
{
    const std::filesystem::path profile =
        folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile" / "Profile_01.prf";
    std::ifstream in(profile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string body = text.str();
    const std::string from = "<Difficulty>0</Difficulty>";
    const size_t at = body.find(from);
    ASSERT_NE(at, std::string::npos) << body;
    body.replace(at, from.size(), "<Difficulty>" + std::to_string(level) + "</Difficulty>");
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << body;
}

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(DemoStudy, TheSearchIsEnteredPunishedPlayedThroughAndLeadsBack)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    SetDifficulty(folder, 1);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    const std::vector<uint64_t> frames = {300, 370};
    const std::string clicks = "60@430,500;150@500,200;170@500,200;190@500,200;200@812,412;"
                               "340@642,396;360@812,412;380@332,202;400@502,658";
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "hall", "-fixed_step", "1/64", "-frame_limit",
                     "520", "-screenshot_frames", "300;370", "-click_frames", clicks},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();

    const size_t due = log.find("Ho Instance ready to start: study.Find Three");
    const size_t entered = log.find("Start Ho Instance on Enter Location");
    const size_t begun = log.find("Study: the search begins");
    const size_t finished = log.find("Study: everything found");
    ASSERT_NE(due, std::string::npos) << log;
    ASSERT_NE(entered, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_LT(due, entered);
    EXPECT_LT(entered, begun);
    EXPECT_LT(begun, finished);
    // The third miss punishes, and so does the click on the coin meanwhile.
    EXPECT_EQ(Count(log, "Player is punished!"), 2u) << log;
    EXPECT_EQ(Count(log, "Study: the search begins"), 1u) << log;
    EXPECT_EQ(Count(log, "Study: everything found"), 1u) << log;
    EXPECT_EQ(log.find("Stopping HoInstance on Leave Location"), std::string::npos)
        << "the search ended with its last find\n" << log;
    EXPECT_NE(log.find("SetPlaylist to ... Hall Music", finished), std::string::npos) << "back in the hall\n" << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "study", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    SPicture room = taken[0];
    ASSERT_TRUE(Place(room, (game / "study.png").string(), 0, 0));
    SPicture withVase = room;
    ASSERT_TRUE(Place(withVase, (game / "study_vase.png").string(), kVase.left, kVase.top));
    EXPECT_EQ(DifferingIn(taken[0], withVase, kVase, kTolerance), 0) << "frame 300: the vase on the desk, unfound during the punishment";
    EXPECT_EQ(DifferingIn(taken[1], room, kVase, kTolerance), 0) << "frame 370: the vase found";
    EXPECT_GT(DifferingIn(withVase, room, kVase, kTolerance), 100) << "the two references differ";
}
#endif
