// The pairs table of the demo's memory wing after a Continue, as a player
// meets it, in two starts of the real executable on one player folder. The
// first start: the title, New game, the story skipped, and at the gate the
// console's cheat word "gallery"; the game ends in the gallery through its
// normal shutdown, which saves it: the memory wing was never entered. The
// second start: the title, the main menu's Continue, which resumes in the
// gallery; the door of its second alcove leads into the wing, whose entry
// starts the pairs game, and a click on the first card turns it face up:
// where the card's back was drawn, one of the four faces is drawn (both
// composed from the demo's picture files). Neither run logs a track it could
// not write.
#include "DemoWalk.h"
// Last: it brings the X11 headers, whose macros clash with much.
#include "DemoPictures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// The first start: the title's menu button, New game, the story's skip
// button; at the gate the console key, "gallery" and Enter.
const std::string kNewGame = "170@636,704;240@512,248;300@940,48";
const std::string kToTheGallery = "420@`;422@g;423@a;424@l;425@l;426@e;427@r;428@y;431@Return";
constexpr int kFirstFrames = 520;

// The second start: the title's menu button, Continue (menu.kelmmap: 392:292,
// 240 x 48); the gallery's memory wing door (gallery.kelmmap: 120 x 200 at
// 262:330); the first card (memory_wing.kelmmap: 96 x 96 at 284:292).
const std::string kContinue = "170@636,704;250@512,316";
constexpr int kDoorFrame = 400;
constexpr int kCardFrame = 520;
constexpr SRect kCard{284, 292, 96, 96};
constexpr int kSecondFrames = 600;

constexpr const char* kTrackFault = "Failed to create Track binary data";

fs::path ProfileFolder(const GameFolder& folder)
{
    return folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
}

// The picture at the card's place with the card file drawn over it.
SPicture WithCard(const SPicture& shot, const GameFolder& folder, const std::string& card)
{
    SPicture picture = shot;
    EXPECT_TRUE(Place(picture, (folder.Path() / "Game" / card).string(), kCard.left, kCard.top)) << card;
    return picture;
}

TEST(DemoMemoryWingContinue, ACardClickedAfterTheContinueTurnsFaceUp)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    // The console's cheat word needs the developer switch.
    folder.AddDeveloperSwitch();
    {
        GameProcess first(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                   "-frame_limit", std::to_string(kFirstFrames), "-click_frames", kNewGame,
                                   "-key_frames", kToTheGallery});
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(first));
        const std::string log = first.LogText();
        ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
        EXPECT_EQ(log.find(kTrackFault), std::string::npos) << log;
        ASSERT_TRUE(fs::exists(ProfileFolder(folder) / "Save_01.kls")) << log;
    }

    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    const fs::path pictures = folder.Path() / "pictures";
    fs::create_directories(pictures);
    const std::vector<uint64_t> frames = {kCardFrame - 4, kCardFrame + 60};
    const std::string clicks = kContinue + ";" + std::to_string(kDoorFrame) + "@322,430;" +
                               std::to_string(kCardFrame) + "@332,340";
    GameProcess second(folder,
                       {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit",
                        std::to_string(kSecondFrames), "-screenshot_frames",
                        std::to_string(frames[0]) + ";" + std::to_string(frames[1]), "-click_frames", clicks},
                       {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                        "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(second));
    const std::string log = second.LogText();
    ASSERT_NE(log.find("Load saves"), std::string::npos) << log;
    ASSERT_NE(log.find("Loading map: Save_01_memory_wing.kelmmap"), std::string::npos) << "the wing comes from the save\n"
                                                                                      << log;
    ASSERT_NE(log.find("Switch to Standard.Memory Wing (memory_wing.kelmmap) from Standard.Gallery"), std::string::npos)
        << "the wing entered from the gallery\n"
        << log;
    EXPECT_EQ(log.find(kTrackFault), std::string::npos) << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "memory_wing", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    EXPECT_EQ(DifferingIn(taken[0], WithCard(taken[0], folder, "memory_card_back.png"), kCard, kTolerance), 0)
        << "before the click the card shows its back";
    long best = kCard.width * kCard.height;
    for (const char* face : {"memory_card_sun.png", "memory_card_moon.png", "memory_card_star.png",
                             "memory_card_leaf.png"})
        best = std::min(best, DifferingIn(taken[1], WithCard(taken[1], folder, face), kCard, kTolerance));
    EXPECT_EQ(best, 0) << "after the click the card shows a face";
    EXPECT_GT(DifferingIn(taken[1], WithCard(taken[1], folder, "memory_card_back.png"), kCard, kTolerance),
              kCard.width * kCard.height / 4)
        << "the card no longer shows its back";
}
} // namespace
#endif

// The memory gate, finished as a player finishes it when stuck (H fills the
// skip bar, the skip button skips: the pairs table, the nonogram, then the
// gate), in the real game (headless, null renderer, fixed 1/64 s frames):
// its table shows a gem in every socket, as a solved gate, where its start
// shows the sockets empty. Every socket (a widget under the gate's "Objects
// Root") has a gem picture at its place that the gate's finish shows, and the
// scene the game ends in has each shown after the finish, none before it.
TEST(DemoMemoryWing, TheSolvedGateShowsAGemInEverySocket)
{
    using namespace Tarvo::Test::Walk;
    DemoWalk walk;
    const SPlace& wing = walk.Load("memory_wing.kelmmap");
    const SNode* gate = nullptr;
    for (const auto& [guid, node] : wing.all)
        if (node->className == "CMemoGateMinigame")
            gate = node;
    ASSERT_NE(gate, nullptr);
    const SNode* root = wing.Find(gate->Field("Objects Root"));
    ASSERT_NE(root, nullptr);
    std::set<std::string> shownAtTheFinish;
    if (const SNode* finish = gate->Child("OnFinished"))
        for (const auto& action : finish->children)
            if (action->className == "CShowAction")
                shownAtTheFinish.insert(action->Field("Target"));
    std::vector<std::string> gems;
    for (const auto& socket : root->children)
    {
        SCOPED_TRACE(socket->name);
        const SNode* gem = nullptr;
        for (const auto& child : gate->children)
            if (child.get() != root && child->className == "CPanel" && child->x == socket->x && child->y == socket->y &&
                child->Field("Width") == socket->Field("Width") &&
                child->Field("Pivot In Center") == socket->Field("Pivot In Center") &&
                shownAtTheFinish.count(child->guid) != 0)
                gem = child.get();
        ASSERT_NE(gem, nullptr) << "no gem picture at the socket that the finish shows";
        EXPECT_EQ(gem->Field("Visible"), "0") << gem->name << ": hidden until the gate is done";
        gems.push_back(gem->name);
    }
    ASSERT_EQ(gems.size(), 4u);

    // Each puzzle starts as the one before it finishes; the HUD's buttons
    // have faded in a second after it.
    for (const int limit : {180, 320})
    {
        SCOPED_TRACE(limit == 180 ? "while the gate is played" : "after its skip");
        Tarvo::Test::GameFolder folder;
        const std::filesystem::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        const std::string skip = std::to_string(kSkipX) + "," + std::to_string(kSkipY);
        Tarvo::Test::GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                               "-frame_limit", std::to_string(limit), "-location", "Memory Wing",
                                               "-key_frames", "60@h;130@h;200@h", "-click_frames",
                                               "62@" + skip + ";132@" + skip + ";202@" + skip});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitForExit().has_value()) << "the game did not end at its frame limit\n" << game.LogText();
        const std::string log = game.LogText();
        const bool finished = log.find("Every gem of the gate is back in its socket.") != std::string::npos;
        EXPECT_EQ(finished, limit == 320) << log;
        const std::string scene = Tarvo::Test::ReadFile(dump);
        for (const std::string& gem : gems)
        {
            const size_t named = scene.find(" NAME=\"" + gem + "\"");
            ASSERT_NE(named, std::string::npos) << gem;
            const std::string own = scene.substr(named, scene.find("</SCHEMA>", named) - named);
            EXPECT_EQ(own.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>") == std::string::npos, finished) << own;
        }
    }
}
