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
} // namespace Tarvo::Test
