#pragma once
// The player's data folder of a game run by a test: a folder of the test's own
// (so no run reads or writes the user's real profiles), seeded with a global
// profile that chooses the window, as a player who left full screen would
// have. Without such a file a first start goes full screen.
#include <filesystem>
#include <fstream>
#include <string>

namespace Tarvo::Test
{
// Writes "<dataHome>/<company>/<game>/CE/profile/GlobalProfile.prf" choosing
// windowed mode, the letterbox in full screen, and no first run.
inline void WriteWindowedGlobalProfile(const std::filesystem::path& dataHome, const std::string& game,
                                       const std::string& company = "Halcyon Forge")
{
    const std::filesystem::path folder = dataHome / company / game / "CE" / "profile";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "GlobalProfile.prf", std::ios::binary | std::ios::trunc)
        << "<root>\n\t<Fullscreen>0</Fullscreen>\n\t<Aspect_correction>1</Aspect_correction>\n"
           "\t<First_Run>0</First_Run>\n\t<Active_profile_index>0</Active_profile_index>\n"
           "\t<Profiles_count>0</Profiles_count>\n</root>\n";
}

// Makes the players' folder one that has never run the game: only a global
// profile saying "first run", with no player, windowed (a first start would
// go full screen). Whatever the folder held goes.
inline void WriteFirstRunGlobalProfile(const std::filesystem::path& dataHome, const std::string& game,
                                       const std::string& company = "Halcyon Forge")
{
    const std::filesystem::path folder = dataHome / company / game / "CE" / "profile";
    std::filesystem::remove_all(dataHome);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "GlobalProfile.prf", std::ios::binary | std::ios::trunc)
        << "<root>\n\t<Fullscreen>0</Fullscreen>\n\t<Aspect_correction>1</Aspect_correction>\n"
           "\t<First_Run>1</First_Run>\n\t<Active_profile_index>0</Active_profile_index>\n"
           "\t<Profiles_count>0</Profiles_count>\n</root>\n";
}

// Writes the players' folder of a returning player "Player" (standard
// settings, save slot 1, no progress): the global profile of
// WriteWindowedGlobalProfile listing one profile, and Profile_01.prf. Its
// "Hash" is the engine's profile checksum of that name, slot and progress.
inline void WriteReturningPlayer(const std::filesystem::path& dataHome, const std::string& game,
                                 const std::string& company = "Halcyon Forge")
{
    const std::filesystem::path folder = dataHome / company / game / "CE" / "profile";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "GlobalProfile.prf", std::ios::binary | std::ios::trunc)
        << "<root>\n\t<Fullscreen>0</Fullscreen>\n\t<Aspect_correction>1</Aspect_correction>\n"
           "\t<First_Run>0</First_Run>\n\t<Active_profile_index>0</Active_profile_index>\n"
           "\t<Profiles_count>1</Profiles_count>\n</root>\n";
    std::ofstream(folder / "Profile_01.prf", std::ios::binary | std::ios::trunc)
        << "<root>\n\t<Player_name>Player</Player_name>\n\t<Sound_volume>0.7</Sound_volume>\n"
           "\t<Music_volume>0.7</Music_volume>\n\t<Voiceovers_volume>0.7</Voiceovers_volume>\n"
           "\t<Custom_cursor>1</Custom_cursor>\n\t<Difficulty>0</Difficulty>\n"
           "\t<Save_data_index>1</Save_data_index>\n\t<Corrupted>0</Corrupted>\n"
           "\t<Progress_SE>0</Progress_SE>\n\t<Progress_CE>0</Progress_CE>\n"
           "\t<GameStarted_SE>0</GameStarted_SE>\n\t<GameStarted_CE>0</GameStarted_CE>\n"
           "\t<PlayedTime_SE>0</PlayedTime_SE>\n\t<PlayedTime_CE>0</PlayedTime_CE>\n"
           "\t<Tutorial_enabled>1</Tutorial_enabled>\n\t<Left_handed_mode>0</Left_handed_mode>\n"
           "\t<Extras_Enabled>0</Extras_Enabled>\n\t<CE_Contetnt_Enabled>0</CE_Contetnt_Enabled>\n"
           "\t<Voiceovers_Enabled>1</Voiceovers_Enabled>\n\t<LastObjectives/>\n\t<Hash>92652490</Hash>\n</root>\n";
}
} // namespace Tarvo::Test
