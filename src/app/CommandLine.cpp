/*
 * Turns the program's arguments into a CommandLineOptions and then into the SStartupParameters for
 * the engine. ParseCommandLine walks the arguments once and writes each recognised option into the
 * options. Its numbers go through a lenient reader that gives a value and a strict check that
 * decides whether to warn. Bad input never stops the walk: it is logged, added to the caller's
 * warning list if there is one, and passed over or replaced by a fallback. MakeStartupParameters
 * runs on the filled options and lends out pointers into their strings, so the options must
 * outlive the use of the result.
 */
#include "app/CommandLine.h"

#include "io/SettingsKeys.h"
#include "kernel/Log.h"

#include <cstddef>

namespace Tarvo
{
namespace
{
constexpr const char* kLogFile = "GameApp";
constexpr const char* kLogFunction = "Application::ParseCommandLine";
// The renderer type of a name no renderer has.
constexpr int kUnknownRenderer = 3;

// Gives -1 for a character that is no hex digit. IsHexText relies on that to reject a text, and
// ReadHex relies on IsHexText having done so.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True only for "0x" or "0X" followed by one or more hex digits up to the end. Neither a sign nor
// a leading blank is allowed, so "-0x10" and a bare "0x" go to ReadDecimal, which stops at the "x"
// and gives 0.
bool IsHexText(std::string_view text)
{
    if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    for (size_t i = 2; i < text.size(); ++i)
    {
        if (HexDigit(text[i]) < 0)
            return false;
    }
    return true;
}

// The same six characters as isspace in the C locale, but independent of the current locale and
// well defined for negative char values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A 32-bit pattern; more significant bits than 32 fail.
bool ReadHex(std::string_view text, int32_t& out)
{
    // Starts behind the "0x", so the text must have passed IsHexText. Leading zeros are skipped
    // before the length check: "0x000000001F" has two significant digits and is accepted, while
    // "0x100000000" has nine and fails.
    size_t i = 2;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (text.size() - i > 8)
        return false;
    // At most eight digits are left, so the unsigned value cannot overflow. "0x10" gives 16, and
    // an all-zero number leaves the loop unentered and gives 0.
    uint32_t value = 0;
    for (; i < text.size(); ++i)
        value = value * 16u + uint32_t(HexDigit(text[i]));
    // The bits are kept as they are, so "0xFFFFFFFF" becomes -1 and "0x80000000" becomes
    // INT32_MIN.
    out = int32_t(value);
    return true;
}

// Reads a prefix in the manner of atoi: blanks, one optional sign, then digits up to the first
// other character. "12abc" gives 12, and "abc" gives 0 and still succeeds. Only a number outside
// the int32_t range fails, and out is then left alone.
bool ReadDecimal(std::string_view text, int32_t& out)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // The limit is one above INT32_MAX because the sign is applied later and "-2147483648"
        // must get through. Checking after each digit also keeps the int64_t from overflowing on a
        // very long number.
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    // Catches the one value the loop lets through too generously: 2147483648 without a minus sign.
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = int32_t(value);
    return true;
}
} // namespace

// Fails only on an empty argument and then leaves out unchanged.
bool ParseTextArgument(std::string_view argument, std::string& out)
{
    if (argument.empty())
        return false;
    out.assign(argument);
    return true;
}

std::string ParseTextArgumentOr(std::string_view argument, const std::string& fallback)
{
    std::string text;
    return ParseTextArgument(argument, text) ? text : fallback;
}

// The prefix decides the base. On failure, which means empty or out of range, out keeps its old
// value.
bool ParseIntArgument(std::string_view argument, int32_t& out)
{
    if (argument.empty())
        return false;
    int32_t value = 0;
    const bool ok = IsHexText(argument) ? ReadHex(argument, value) : ReadDecimal(argument, value);
    if (ok)
        out = value;
    return ok;
}

// The fallback stands in for an empty or out-of-range argument only. A text without digits counts
// as 0: with fallback -1, "abc" gives 0 but "99999999999" gives -1.
int32_t ParseIntArgumentOr(std::string_view argument, int32_t fallback)
{
    int32_t value = 0;
    return ParseIntArgument(argument, value) ? value : fallback;
}

// The strict counterpart of ParseIntArgument: the whole text must be the number. Leading blanks
// and a sign are allowed, trailing characters are not, so " +12" passes while "12 " and "12px" do
// not. ParseCommandLine uses it only to decide on a warning, not to choose the value.
bool IsWholeNumberArgument(std::string_view argument)
{
    int32_t value = 0;
    if (!ParseIntArgument(argument, value))
        return false;
    // A hex text was checked to its last digit by IsHexText, and the parse above has ruled out too
    // many digits.
    if (IsHexText(argument))
        return true;
    size_t i = 0;
    while (i < argument.size() && IsBlank(argument[i]))
        ++i;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-'))
        ++i;
    // Nothing but blanks or a sign, such as "+", which ParseIntArgument accepts as 0.
    if (i == argument.size())
        return false;
    for (; i < argument.size(); ++i)
    {
        if (argument[i] < '0' || argument[i] > '9')
            return false;
    }
    return true;
}

// Options are handled from left to right and a later one overwrites an earlier one, so "-lowres
// -highres" ends with mode 2. Fields whose option is absent keep what the caller put in them. The
// warnings pointer may be null; the messages then go to the log only.
void ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options,
                      std::vector<std::string>* warnings)
{
    // A warning the log does not have yet.
    const auto warn = [&](const std::string& text)
    {
        // The text is passed as an argument to "%s" because it can contain what the user typed,
        // and a percent sign in it must not be read as a format.
        LogWarning(kLogFile, __LINE__, kLogFunction, 0, "%s", text.c_str());
        if (warnings != nullptr)
            warnings->push_back(text);
    };
    // A line the log has already (as an error).
    const auto logged = [&](const std::string& text)
    {
        if (warnings != nullptr)
            warnings->push_back(text);
    };
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    // An int option's value: what it counts as, with a warning when it is not a whole number.
    const auto intValue = [&](const std::string& option, const std::string& text, int32_t fallback,
                              const char* ignored)
    {
        const int32_t value = ParseIntArgumentOr(text, fallback);
        // Example with fallback -1: "1x" is stored as 1 and reported as counting as 1, whereas
        // "99999999999" falls back to -1 and is reported with the ignored text. Without an ignored
        // text the message names the number in both cases.
        if (!IsWholeNumberArgument(text))
            warn("Option " + option + ": " + quoted(text) + " is not a whole number; " +
                 (value == fallback && ignored != nullptr ? std::string(ignored)
                                                          : "it counts as " + std::to_string(value)) +
                 ".");
        return value;
    };
    // An empty value gives an empty string, which the caller stores, so it also wipes a value set
    // by an earlier use of the same option.
    const auto textValue = [&](const std::string& option, const std::string& text)
    {
        if (text.empty())
            warn("Option " + option + " has an empty value; it is ignored.");
        return ParseTextArgumentOr(text, std::string());
    };

    const size_t count = arguments.size();
    // Branches that take values move i on themselves, by the number of values taken; the loop then
    // steps past the last of them.
    for (size_t i = 0; i < count; ++i)
    {
        // The reference is bound to this element and still names the option after i has moved on.
        const std::string& option = arguments[i];
        // How many arguments follow this one.
        const size_t left = count - i - 1;
        // Counts from the current i, so every value must be read before the branch advances i.
        // Call needs with the same count first, as there is no range check here.
        const auto value = [&](size_t n) -> const std::string& { return arguments[i + n]; };
        // Options with one value, and what their value needs.
        const auto needs = [&](size_t n)
        {
            // Only the number of arguments left is checked, not their form: "-language -lowres"
            // makes "-lowres" the language. When too few follow, i stays put and they are read as
            // options themselves, so a final "-resolution 800" also gives an unknown-argument
            // warning for "800".
            if (left >= n)
                return true;
            warn("Option " + option + (n == 1 ? " needs a value" : " needs two values") + "; it is ignored.");
            return false;
        };

        if (option == "-location")
        {
            if (needs(1))
            {
                // Stored even when empty, which undoes an earlier -location.
                options.forcedLocation = value(1);
                if (value(1).empty())
                    warn("Option -location has an empty value; it is ignored.");
                i += 1;
            }
        }
        else if (option == "-language")
        {
            if (needs(1))
            {
                options.language = textValue(option, value(1));
                i += 1;
            }
        }
        else if (option == "-resolution")
        {
            if (needs(2))
            {
                options.requestedWidth = ParseIntArgumentOr(value(1), 0);
                options.requestedHeight = ParseIntArgumentOr(value(2), 0);
                // Both sizes must be positive for either to count. "640px 480" is used as 640x480
                // with a warning, while "0 480" is reported as not used, and MakeStartupParameters
                // leaves such a pair out.
                const bool used = options.requestedWidth > 0 && options.requestedHeight > 0;
                if (!used || !IsWholeNumberArgument(value(1)) || !IsWholeNumberArgument(value(2)))
                    warn("Option -resolution " + quoted(value(1)) + " " + quoted(value(2)) +
                         ": the width and height must be whole numbers above 0; " +
                         (used ? "read as " + std::to_string(options.requestedWidth) + "x" +
                                     std::to_string(options.requestedHeight)
                               : std::string("the window size comes from the display modes")) +
                         ".");
                i += 2;
            }
        }
        else if (option == "-lowres")
        {
            options.lowResourceMode = 1;
        }
        else if (option == "-highres")
        {
            options.lowResourceMode = 2;
        }
        else if (option == "-focustest")
        {
            options.focusTest = true;
        }
        else if (option == "-write_used_lists")
        {
            options.writeUsedLists = true;
        }
        else if (option == "-ffauto")
        {
            // Shares its field with -ffstep, so the later of the two wins and "-ffstep -1" has the
            // same effect as this option.
            options.fastForwardStep = -1;
        }
        else if (option == "-ffstep")
        {
            if (needs(1))
            {
                options.fastForwardStep = intValue(option, value(1), 0, nullptr);
                i += 1;
            }
        }
        else if (option == "-ffseed")
        {
            if (needs(1))
            {
                options.fastForwardSeed = intValue(option, value(1), 0, nullptr);
                i += 1;
            }
        }
        else if (option == "-use_save" || option == "-no_sound" || option == "-no_music" || option == "-fake_de" ||
                 option == "-use_atlas" || option == "-cheats")
        {
            if (needs(1))
            {
                // -1 is the fallback here, while 0 is a real value that a text such as "off" also
                // turns into.
                const int32_t parsed = intValue(option, value(1), -1, "the setting is left as it is");
                if (option == "-use_save")
                    options.useSave = parsed;
                else if (option == "-no_sound")
                    options.noSound = parsed;
                else if (option == "-no_music")
                    options.noMusic = parsed;
                else if (option == "-fake_de")
                    options.fakeDe = parsed;
                else if (option == "-cheats")
                    options.cheats = parsed;
                else
                    options.useAtlas = parsed;
                i += 1;
            }
        }
        else if (option == "-fixed_step" || option == "-frame_limit" || option == "-screenshot_frames" ||
                 option == "-click_frames" || option == "-key_frames" || option == "-drag_frames" ||
                 option == "-hold_keys")
        {
            if (needs(1))
            {
                // Picks the member to fill, with -hold_keys as the remaining case; an option added
                // to the condition needs its own line here. The texts are stored without checking
                // their format.
                std::string& target = option == "-fixed_step"          ? options.fixedFrameStep
                                      : option == "-frame_limit"       ? options.frameLimit
                                      : option == "-screenshot_frames" ? options.screenshotFrames
                                      : option == "-click_frames"      ? options.clickFrames
                                      : option == "-key_frames"        ? options.keyFrames
                                      : option == "-drag_frames"       ? options.dragFrames
                                                                       : options.holdKeys;
                target = textValue(option, value(1));
                i += 1;
            }
        }
        else if (option == "-renderer")
        {
            if (needs(1))
            {
                options.rendererName = textValue(option, value(1));
                // An empty name has already been reported by textValue. An unknown name gets a
                // warning but stays in rendererName, and MakeStartupParameters passes it on.
                if (!options.rendererName.empty() && RendererTypeFromName(options.rendererName) == kUnknownRenderer)
                    warn("Option -renderer: unknown renderer " + quoted(options.rendererName) +
                         " (known: Direct3D9, Direct3D10, Direct3D11, Direct3D8, OpenGL, OpenGLSL, Null); the "
                         "default renderer is used.");
                i += 1;
            }
        }
        else if (option == "-root_paths")
        {
            if (needs(1))
            {
                options.rootPaths = textValue(option, value(1));
                i += 1;
            }
        }
        else if (option == "-device")
        {
            if (needs(1))
            {
                const std::string& name = value(1);
                if (!name.empty())
                {
                    LogInfo(kLogFile, __LINE__, kLogFunction, 0, "Device \"%s\" forced by command line.",
                            name.c_str());
                    options.deviceName = name;
                    // Set by -device and -build alike. An empty name changes neither this flag nor
                    // a device name given earlier.
                    options.deviceOrBuildForced = true;
                }
                else
                {
                    LogError(kLogFile, __LINE__, kLogFunction, 0,
                             "Failed to override device. \"%s\" is not valid device name.", name.c_str());
                    logged("Failed to override device. \"\" is not valid device name.");
                }
                i += 1;
            }
        }
        else if (option == "-build")
        {
            // Taken below.
        }
        else if (option == "--help" || option == "-h")
        {
            // Answered before the game starts.
        }
        else
        {
            warn("Unknown command-line argument " + quoted(option) + " is ignored.");
        }

        // The argument now at i (the last value taken above, when there was
        // one) may still be "-build".
        if (arguments[i] == "-build")
        {
            if (i + 1 >= count)
            {
                warn("Option -build needs a value; it is ignored.");
                continue;
            }
            const std::string& id = arguments[i + 1];
            if (!id.empty())
            {
                LogInfo(kLogFile, __LINE__, kLogFunction, 0, "Build \"%s\" forced by command line.",
                        id.c_str());
                options.buildName = id;
                options.deviceOrBuildForced = true;
            }
            else
            {
                LogError(kLogFile, __LINE__, kLogFunction, 0, "Wrong build id passed to command line.");
                logged("Wrong build id passed to command line.");
            }
            i += 1;
        }
    }
}

// Looks at every argument without regard to its role, so "-location -h" counts as a request for
// help although ParseCommandLine would take "-h" as the location.
bool IsHelpRequested(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
    {
        if (argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

// The program name is put in as given, both in the usage line and in the file and folder names.
// The option list is plain text of its own, so a change to the branches of ParseCommandLine has to
// be repeated here.
std::string CommandLineHelp(const std::string& programName)
{
    return "Usage: " + programName +
           " [options]\n"
           "Runs the game whose settings file (" + programName +
           ".kelm) lies beside the executable.\n"
           "\n"
           "Options:\n"
           "  -location <name>         start in the scene with this name\n"
           "  -language <code>         use this language\n"
           "  -resolution <w> <h>      window size in pixels (both above 0)\n"
           "  -renderer <name>         Direct3D9 (default), Null (no drawing), Direct3D10, Direct3D11,\n"
           "                           Direct3D8, OpenGL, OpenGLSL\n"
           "  -root_paths <list>       data folders, separated by \";\"\n"
           "  -device <name>           simulate this device\n"
           "  -build <id>              simulate this build\n"
           "  -lowres, -highres        low or full resources (default: chosen by the screen size)\n"
           "  -focustest               switching the screen mode leaves the renderer alone\n"
           "  -ffauto                  automatic play-through\n"
           "  -ffstep <n>, -ffseed <n> play-through step and seed\n"
           "  -use_save <n>            0 or 1: overrides the setting USE_SAVE\n"
           "  -no_sound <n>            0 or 1: overrides the setting NO_SOUND\n"
           "  -no_music <n>            0 or 1: overrides the setting NO_MUSIC\n"
           "  -fake_de <n>             0 or 1: overrides the setting FAKE_DE\n"
           "  -use_atlas <n>           0 or 1: overrides the setting UseAtlas\n"
           "  -cheats <n>              0 or 1: overrides the setting Cheats.Enabled (the developer\n"
           "                           console, cheats and developer keys)\n"
           "  -fixed_step <s>          every frame advances the game by s seconds (such as 1/64), unpaced;\n"
           "                           overrides the setting Debug.FixedFrameStep\n"
           "  -frame_limit <n>         end the game after n frames (setting Debug.FrameLimit)\n"
           "  -screenshot_frames <l>   save these frames as screenshots, such as 64;128\n"
           "                           (setting Debug.ScreenshotFrames)\n"
           "  -click_frames <l>        after these frames a left click at x,y reaches the window,\n"
           "                           such as 40@512,384;90@20,700\n"
           "  -key_frames <l>          after these frames a key (with Shift+, Ctrl+, Alt+) reaches\n"
           "                           the window, such as 40@Tab;50@Shift+F12;60@`\n"
           "  -drag_frames <l>         drags: the left button (R before the frame: the right one)\n"
           "                           pressed at the first point after a frame, moved through the\n"
           "                           points and let go after the last frame (kept down with a \"+\"\n"
           "                           after it), such as\n"
           "                           100@400,300>460,300>460,420@130;R200@50,60@210\n"
           "  -hold_keys <l>           keys held from one frame to another, such as\n"
           "                           100@Shift@130;200@Ctrl+Space@260\n"
           "  --help, -h               print this list and exit\n"
           "\n"
           "Numbers are decimal or hexadecimal (0x10). An unknown argument or a bad value is\n"
           "reported on stderr and in the log, and the game goes on without it.\n"
           "The log is written to \"out/\" below the working folder when that folder exists,\n"
           "else to \"$XDG_DATA_HOME/" + programName +
           "/logs/\" (by default ~/.local/share/" + programName +
           "/logs/).\n"
           "Without a display the game runs headless with the Null renderer.\n";
}

// The name and path pointers come from c_str() on the strings in options, so they hold only while
// options lives and those strings stay unchanged. An empty string is passed as null, except for
// the device, which becomes "windows".
SStartupParameters MakeStartupParameters(const CommandLineOptions& options, IHost* host)
{
    SStartupParameters parameters;
    parameters.host = host;
    parameters.deviceName =
        options.deviceOrBuildForced && !options.deviceName.empty() ? options.deviceName.c_str() : "windows";
    parameters.buildName = options.buildName.empty() ? nullptr : options.buildName.c_str();
    parameters.lowResourceMode = options.lowResourceMode;
    parameters.language = options.language.empty() ? nullptr : options.language.c_str();
    // Without two positive sizes the screen fields keep the values SStartupParameters starts with.
    if (options.requestedWidth > 0 && options.requestedHeight > 0)
    {
        parameters.screenWidth = float(options.requestedWidth);
        parameters.screenHeight = float(options.requestedHeight);
    }
    parameters.useSave = options.useSave;
    parameters.noMusic = options.noMusic;
    parameters.noSound = options.noSound;
    parameters.fakeDe = options.fakeDe;
    parameters.useAtlas = options.useAtlas;
    // Also 1 when only -build was given; the device name is then "windows" and still counts as
    // forced.
    parameters.deviceForced = options.deviceOrBuildForced ? 1 : 0;
    parameters.rendererName = options.rendererName.empty() ? nullptr : options.rendererName.c_str();
    parameters.rootPaths = options.rootPaths.empty() ? nullptr : options.rootPaths.c_str();
    return parameters;
}
} // namespace Tarvo
