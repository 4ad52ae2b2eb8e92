#pragma once
// The game's command-line options: which scene to start in, which language,
// device and build to simulate, the screen size, the low-resource mode,
// automatic fast forward and overrides of configuration switches. Parsing only
// stores values; start-up hands them to the engine core in the start-up record.
#include "app/StartupParameters.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
// What the command line gave, at the defaults where it gave nothing.
struct CommandLineOptions
{
    std::string forcedLocation;
    std::string language;
    int32_t requestedWidth = 0; // both must be above 0 to count
    int32_t requestedHeight = 0;
    int32_t lowResourceMode = 0; // 0 automatic, 1 "-lowres", 2 "-highres"
    bool focusTest = false;      // full-screen switches leave the renderer alone
    int32_t fastForwardStep = 0; // -1 automatic
    int32_t fastForwardSeed = 0;
    int32_t useSave = -1; // -1: not given
    int32_t noSound = -1;
    int32_t noMusic = -1;
    int32_t fakeDe = -1;
    int32_t useAtlas = -1;
    // "-cheats": the developer switch (setting "Cheats.Enabled") for this run.
    int32_t cheats = -1;
    std::string rendererName;
    std::string rootPaths;
    std::string deviceName;
    std::string buildName;
    bool deviceOrBuildForced = false;
    // "-write_used_lists": write the release's resource lists and end.
    bool writeUsedLists = false;
    // Developer runs, as given (checked where they are applied; empty: not given):
    // "-fixed_step", "-frame_limit", "-screenshot_frames", "-click_frames",
    // "-key_frames", "-drag_frames", "-hold_keys".
    std::string fixedFrameStep;
    std::string frameLimit;
    std::string screenshotFrames;
    std::string clickFrames;
    std::string keyFrames;
    std::string dragFrames;
    std::string holdKeys;
};

// Reads the arguments (UTF-8, without the program name) into options, which
// keep their values where no option applies. Options are matched exactly and
// case-sensitively; an option without all its values, and any unknown
// argument, is skipped. Each of those, and each value that is not what its
// option expects (a whole number, a known renderer, a text that is not
// empty), gives one warning: logged, and added to warnings when given, so
// that the caller can show it. The values still land as described above.
void ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options,
                      std::vector<std::string>* warnings = nullptr);

// True when the arguments ask for the list of options ("--help" or "-h").
bool IsHelpRequested(const std::vector<std::string>& arguments);
// The list of options, for "--help".
std::string CommandLineHelp(const std::string& programName);

// The argument as text; false when it is empty.
bool ParseTextArgument(std::string_view argument, std::string& out);
std::string ParseTextArgumentOr(std::string_view argument, const std::string& fallback);
// The argument as a 32-bit int: "0x" or "0X" followed only by hexadecimal
// digits is read as a 32-bit pattern ("0xFFFFFFFF" is -1; more than 32 bits
// fail); anything else as a decimal by the atoi rule (leading blanks and a
// sign allowed, reading stops at the first other character, no digits gives
// 0). False when the argument is empty or the value is out of range.
bool ParseIntArgument(std::string_view argument, int32_t& out);
// True when the whole argument is a number ParseIntArgument reads: optional
// leading blanks and a sign, then only digits; or the hexadecimal form.
bool IsWholeNumberArgument(std::string_view argument);
int32_t ParseIntArgumentOr(std::string_view argument, int32_t fallback);

// The start-up record for the options. Its texts point into options, which
// must outlive the record's use.
SStartupParameters MakeStartupParameters(const CommandLineOptions& options, IHost* host);
} // namespace Tarvo
