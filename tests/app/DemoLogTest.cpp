// The log a user reads after a normal run of the demo in its window, on an X
// server of the test's own: a returning player without a save yet starts the
// game as it starts, then goes through every location of the game by the
// locations' cheat words typed into the console (the developer's way to jump
// to a location, whatever menu comes first), and the game ends at its frame
// limit with its final save. No line of the run is an error: a save not made
// yet, the device window remade for its size, the memory surface a kept frame
// is read through and a scene without close-ups are no faults.
#include "DemoPictures.h"

#include <regex>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The console key, a cheat word, Enter and the console key again, from the frame on.
std::string CheatWord(int frame, const std::string& word)
{
    std::string keys = std::to_string(frame) + "@`";
    int at = frame + 2;
    for (const char letter : word)
        keys += ";" + std::to_string(at++) + "@" + std::string(1, letter);
    keys += ";" + std::to_string(at + 1) + "@Return;" + std::to_string(at + 2) + "@`";
    return keys;
}

TEST(DemoLog, AWindowedRunThroughEveryLocationLogsNoError)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    // The console's cheat words need the developer switch.
    folder.AddDeveloperSwitch();
    const char* const locations[] = {"gate", "hall", "tower"};
    std::string keys;
    int frame = 100;
    for (const char* location : locations)
    {
        keys += (keys.empty() ? "" : ";") + CheatWord(frame, location);
        frame += 300;
    }
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit", std::to_string(frame),
                      "-key_frames", keys},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Frame limit reached: " + std::to_string(frame) + " frames"), std::string::npos) << log;

    // Every location was entered, in turn, each by its switch: the cheat
    // word found its node, the switch was done, and the next word came after.
    size_t from = 0;
    for (const char* location : locations)
    {
        SCOPED_TRACE(location);
        const size_t typed = log.find("Developer run: the key Return after frame", from);
        ASSERT_NE(typed, std::string::npos) << log;
        const size_t cheat = log.find("Cheat in game content!!!", typed);
        ASSERT_NE(cheat, std::string::npos) << log;
        const size_t done = log.find("Switch done!", cheat);
        ASSERT_NE(done, std::string::npos) << log;
        EXPECT_EQ(log.find("Developer run: the key Return after frame", typed + 1) < done, false)
            << "one switch per word\n" << log.substr(typed, done - typed);
        from = done;
    }
    // The hall and the tower play their own music.
    for (const char* music : {"SetPlaylist to ... Hall Music", "SetPlaylist to ... Tower Music"})
        EXPECT_NE(log.find(music), std::string::npos) << music;
    EXPECT_NE(log.find("Load saves"), std::string::npos) << "the game content was entered as a player enters it";

    static const std::regex errorLine(R"(\]:E:[0-9]+: [^\n]*)");
    std::string errors;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), errorLine); it != std::sregex_iterator(); ++it)
        errors += it->str() + "\n";
    EXPECT_EQ(errors, "");
}
} // namespace
#endif
