/*
 * Checks how a list of argument strings turns into options, a start-up record, warnings and log
 * lines. Most tests run the strings through ParseCommandLine, hand the options to
 * MakeStartupParameters and compare the record as one line of text from Describe, with kDefaults
 * as the line of an empty command line. The integer rule behind the numeric options has a table of
 * its own, as have the warnings. The record borrows its texts from the options, so each test keeps
 * the options alive while it reads the record.
 */
#include "app/CommandLine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
// A std::string must not be built from a null pointer, so an unset text is spelled "(null)". That
// also keeps it apart from an empty text, which would print as nothing: "language=(null)" against
// "language=".
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string("(null)");
}

// What the start-up record says, field by field, in one comparable line.
std::string Describe(const SStartupParameters& p)
{
    // The sizes are floats and are cut to int first, so the unset -1.0f prints as "-1" and not as
    // "-1.000000". The names and their order must match kDefaults and the expected lines in both
    // tables. The host, configurationPath and extraText are not in the line;
    // RecordTextsPointIntoTheOptions checks those.
    return "device=" + Text(p.deviceName) + " build=" + Text(p.buildName) +
           " lowres=" + std::to_string(p.lowResourceMode) + " language=" + Text(p.language) +
           " size=" + std::to_string(int(p.screenWidth)) + "x" + std::to_string(int(p.screenHeight)) +
           " save=" + std::to_string(p.useSave) + " music=" + std::to_string(p.noMusic) +
           " sound=" + std::to_string(p.noSound) + " de=" + std::to_string(p.fakeDe) +
           " atlas=" + std::to_string(p.useAtlas) + " forced=" + std::to_string(p.deviceForced) +
           " renderer=" + Text(p.rendererName) + " roots=" + Text(p.rootPaths);
}

// For the overrides and the size -1 means that the command line said nothing, which differs from
// an explicit 0: "-use_save 0" gives save=0. The low-resource mode and the forced flag rest at 0,
// and the device already has a name.
const std::string kDefaults =
    "device=windows build=(null) lowres=0 language=(null) size=-1x-1 save=-1 music=-1 "
    "sound=-1 de=-1 atlas=-1 forced=0 renderer=(null) roots=(null)";
} // namespace

// Rejected input is compared with the whole of kDefaults, so a row also fails when a bad option
// touches some other field.
TEST(CommandLine, TableOfCommandLines)
{
    // Some rows worked out: 0x320 is 3*256 + 2*16 = 800 and 0X1E0 is 256 + 14*16 = 480, so
    // hexadecimal sizes work with either case of the prefix. "-lowres" sets 1 and a later
    // "-highres" replaces it with 2. "-fake_de 7" stays 7, as the overrides are carried as numbers
    // and not reduced to 0 or 1. 99999999999 does not fit in 32 bits, so the sound override stays
    // -1.
    const struct
    {
        // The arguments alone, without the program's name: the element at index 0 is already read
        // as an option.
        std::vector<std::string> arguments;
        std::string record;
    } cases[] = {
        {{}, kDefaults},
        {{"-resolution", "800", "600"},
         "device=windows build=(null) lowres=0 language=(null) size=800x600 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        // Both sides must be above 0.
        {{"-resolution", "800", "0"}, kDefaults},
        {{"-resolution", "-800", "600"}, kDefaults},
        // Needs two values: ignored as the second-to-last argument.
        {{"-resolution", "800"}, kDefaults},
        {{"-resolution", "0x320", "0X1E0"},
         "device=windows build=(null) lowres=0 language=(null) size=800x480 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        {{"-lowres"},
         "device=windows build=(null) lowres=1 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        {{"-lowres", "-highres"},
         "device=windows build=(null) lowres=2 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        {{"-language", "de", "-renderer", "null", "-root_paths", "Game;Extra"},
         "device=windows build=(null) lowres=0 language=de size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 "
         "forced=0 renderer=null roots=Game;Extra"},
        {{"-language", ""}, kDefaults},
        {{"-use_save", "0", "-no_music", "1", "-no_sound", "0x1", "-fake_de", "7", "-use_atlas", "0"},
         "device=windows build=(null) lowres=0 language=(null) size=-1x-1 save=0 music=1 sound=1 de=7 "
         "atlas=0 "
         "forced=0 renderer=(null) roots=(null)"},
        // A value that does not parse leaves the override unset.
        {{"-use_save", "", "-no_sound", "99999999999"}, kDefaults},
        {{"-device", "ipad"},
         "device=ipad build=(null) lowres=0 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 "
         "forced=1 renderer=(null) roots=(null)"},
        // A build alone forces without naming a device.
        {{"-build", "gold"},
         "device=windows build=gold lowres=0 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=1 renderer=(null) roots=(null)"},
        {{"-device", ""}, kDefaults},
        {{"-build"}, kDefaults},
        // Options are matched exactly.
        {{"-Lowres", "-LOWRES", "lowres", "-lowres2"}, kDefaults},
        {{"unknown", "-device"}, kDefaults},
    };
    for (const auto& c : cases)
    {
        // New for each row, so that nothing set by one command line shows up in the next. It also
        // has to outlive the record made below, whose texts point into it.
        CommandLineOptions options;
        ParseCommandLine(c.arguments, options);
        // EXPECT lets the remaining rows run after a mismatch; the printed arguments tell which
        // row it was.
        EXPECT_EQ(Describe(MakeStartupParameters(options, nullptr)), c.record)
            << ::testing::PrintToString(c.arguments);
    }
}

// These options have no field in the line from Describe, so they are read straight from the
// options.
TEST(CommandLine, OptionsKeptOutOfTheRecord)
{
    CommandLineOptions options;
    // Looked at before parsing, so that the true further down is known to come from
    // "-write_used_lists".
    EXPECT_FALSE(options.writeUsedLists);
    ParseCommandLine({"-location", "Chapter 2/Hall", "-focustest", "-ffseed", "0x10", "-ffstep", "5",
                      "-write_used_lists"},
                     options);
    // The value is one element of the list, so its space and slash arrive unchanged; the parser
    // does no splitting of its own here.
    EXPECT_EQ(options.forcedLocation, "Chapter 2/Hall");
    EXPECT_TRUE(options.focusTest);
    EXPECT_TRUE(options.writeUsedLists);
    // The seed follows the same integer rule as the other numbers: 0x10 is 16.
    EXPECT_EQ(options.fastForwardSeed, 16);
    EXPECT_EQ(options.fastForwardStep, 5);

    // The later option wins.
    CommandLineOptions automatic;
    // Both options write the same field, so their order decides: the 5 is stored first and
    // "-ffauto" then replaces it with -1.
    ParseCommandLine({"-ffstep", "5", "-ffauto"}, automatic);
    EXPECT_EQ(automatic.fastForwardStep, -1);
    // The same options are used again on purpose. They still hold -1, so the 0 shows that the
    // unreadable step was stored and not skipped.
    ParseCommandLine({"-ffstep", "junk"}, automatic);
    EXPECT_EQ(automatic.fastForwardStep, 0) << "a step that does not parse is 0";

    CommandLineOptions empty;
    ParseCommandLine({"-location", ""}, empty);
    EXPECT_EQ(empty.forcedLocation, "");
}

// "-location" takes "-build" as its value; the build option is then still
// seen at that position and takes the argument after it.
TEST(CommandLine, BuildIsCheckedAtTheLastValueTaken)
{
    CommandLineOptions options;
    // The walk over the three arguments: "-location" takes index 1 as its value, the build check
    // looks at index 1 again, finds "-build" there and takes "gold" from index 2.
    ParseCommandLine({"-location", "-build", "gold"}, options);
    EXPECT_EQ(options.forcedLocation, "-build");
    EXPECT_EQ(options.buildName, "gold");
    // No device was named here, so the flag comes from the build alone.
    EXPECT_TRUE(options.deviceOrBuildForced);

    CommandLineOptions device;
    // The same overlap with "-device" in front. "silver" is used up as the build, and the walk
    // goes on behind it, which the low-resource mode set by "-lowres" proves.
    ParseCommandLine({"-device", "-build", "silver", "-lowres"}, device);
    EXPECT_EQ(device.deviceName, "-build");
    EXPECT_EQ(device.buildName, "silver");
    EXPECT_EQ(device.lowResourceMode, 1);
}

TEST(CommandLine, DeviceAndBuildAreLogged)
{
    Tarvo::Test::LogCapture log;
    CommandLineOptions options;
    ParseCommandLine({"-device", "android", "-build", "b1"}, options);
    // The letter is the kind of the line and the number its level, in the same layout as the lines
    // of the console.
    EXPECT_TRUE(log.Contains(":I:0: Device \"android\" forced by command line."));
    EXPECT_TRUE(log.Contains(":I:0: Build \"b1\" forced by command line."));

    log.Clear();
    CommandLineOptions empty;
    ParseCommandLine({"-device", "", "-build", ""}, empty);
    EXPECT_TRUE(log.Contains(":E:0: Failed to override device. \"\" is not valid device name."));
    EXPECT_TRUE(log.Contains(":E:0: Wrong build id passed to command line."));
    // An empty name or build id is reported but forces nothing, which is why such a command line
    // gives the default record with forced=0.
    EXPECT_FALSE(empty.deviceOrBuildForced);
}

// Decimal text is read as atoi does: leading blanks, a sign, then digits up to the first other
// character, and no digits at all still count as a valid 0. Only empty text and values outside 32
// bits fail. The hexadecimal reading applies only if the text starts with the prefix and nothing
// but hexadecimal digits follow.
TEST(CommandLine, IntegerArguments)
{
    // Examples of the fallback to decimal: "0x1G" has a wrong digit, so the decimal reading takes
    // the "0" and stops at the "x". "-0x10" does not start with the prefix, so it reads as -0,
    // which is 0. Leading zeros do not count towards the width: "0x00000000000010" has fourteen
    // digits and is still 16.
    const struct
    {
        const char* text;
        // When false, the value in the row is not used; the checks then expect the untouched
        // output or the fallback.
        bool ok;
        int32_t value;
    } cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+8", true, 8},
        {"12abc", true, 12},
        {"abc", true, 0},
        {" ", true, 0},
        {"", false, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"0x7FFFFFFF", true, INT_MAX},
        // Hexadecimal is a 32-bit pattern...
        {"0xFFFFFFFF", true, -1},
        {"0x80000000", true, INT_MIN},
        {"0x00000000000010", true, 16},
        // ...and wider values are out of range rather than wrapped.
        {"0x100000000", false, 0},
        {"0x1FFFFFFFF", false, 0},
        // Not all hexadecimal digits, or only the prefix: read as a decimal.
        {"0x", true, 0},
        {"0x1G", true, 0},
        {"-0x10", true, 0},
    };
    for (const auto& c : cases)
    {
        // No row has this number as its result, so finding it afterwards shows that a failed parse
        // did not write to the output.
        int32_t value = 12345;
        EXPECT_EQ(ParseIntArgument(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
        // The fallback -1 is also the proper value of "0xFFFFFFFF", so this call alone cannot tell
        // success from failure; the returned flag above does.
        EXPECT_EQ(ParseIntArgumentOr(c.text, -1), c.ok ? c.value : -1) << '"' << c.text << '"';
    }
}

// The record holds borrowed pointers and no copies. Whoever uses it must keep the options alive
// and leave their texts unchanged for as long.
TEST(CommandLine, RecordTextsPointIntoTheOptions)
{
    CommandLineOptions options;
    ParseCommandLine({"-device", "ios", "-language", "cs"}, options);
    int host = 0;
    // The address of a local int stands in for a host. It is fit only for comparing, as there is
    // no host object behind it; the pointer just has to come through unchanged.
    const SStartupParameters record = MakeStartupParameters(options, reinterpret_cast<IHost*>(&host));
    EXPECT_EQ(record.host, reinterpret_cast<IHost*>(&host));
    // On two char pointers EXPECT_EQ compares the addresses and not the characters, which is the
    // point here: an equal copy of the text would fail.
    EXPECT_EQ(record.deviceName, options.deviceName.c_str());
    EXPECT_EQ(record.language, options.language.c_str());
    EXPECT_EQ(record.configurationPath, nullptr);
    EXPECT_EQ(record.extraText, nullptr);

    // A record made without the options has no device name at all. The "windows" in kDefaults
    // therefore comes in by way of the options and MakeStartupParameters.
    const SStartupParameters coreDefaults;
    EXPECT_EQ(coreDefaults.deviceName, nullptr);
    EXPECT_EQ(coreDefaults.screenWidth, -1.0f);
    EXPECT_EQ(coreDefaults.useAtlas, -1);
    EXPECT_EQ(coreDefaults.deviceForced, 0);
}

// Every argument that is not taken as meant gives exactly one warning, which
// the log has too; command lines that are fine give none. The values still
// land as without the warnings.
TEST(CommandLine, TableOfWarnings)
{
    // A warning does not mean that the value is dropped. "800px" is used as 800, "Foo" still
    // reaches the record as the renderer's name, and "yes" counts as 0, while 99999999999 is out
    // of range and leaves the override at -1. A leading blank as in " -5" is fine and gives no
    // warning. In the row "-resolution", "-lowres" the second argument is not swallowed, so it
    // still sets lowres=1.
    const struct
    {
        std::vector<std::string> arguments;
        // The full list in the order given, so a surplus or misplaced warning fails as well.
        std::vector<std::string> warnings;
        // A plain pointer, so that a row can leave the check out. Pointing into kDefaults works
        // because that string is constant and lives as long as the program.
        const char* record; // null: not checked
    } cases[] = {
        {{"-resolution", "800", "600", "-location", "hall", "-renderer", "Null", "-use_save", "0x1"}, {}, nullptr},
        {{"-renderer", "direct3d9", "-ffstep", " -5", "-language", "de", "-device", "ipad", "-build", "b"},
         {},
         nullptr},
        {{"-zzz"}, {"Unknown command-line argument \"-zzz\" is ignored."}, kDefaults.c_str()},
        {{"hall"}, {"Unknown command-line argument \"hall\" is ignored."}, kDefaults.c_str()},
        // Options are case-sensitive.
        {{"-Location", "hall"},
         {"Unknown command-line argument \"-Location\" is ignored.",
          "Unknown command-line argument \"hall\" is ignored."},
         kDefaults.c_str()},
        {{"-resolution", "abc", "def"},
         {"Option -resolution \"abc\" \"def\": the width and height must be whole numbers above 0; the window "
          "size comes from the display modes."},
         kDefaults.c_str()},
        {{"-resolution", "800", "0"},
         {"Option -resolution \"800\" \"0\": the width and height must be whole numbers above 0; the window "
          "size comes from the display modes."},
         kDefaults.c_str()},
        // Read by the atoi rule, the size is still used, and said so.
        {{"-resolution", "800px", "600"},
         {"Option -resolution \"800px\" \"600\": the width and height must be whole numbers above 0; read as "
          "800x600."},
         "device=windows build=(null) lowres=0 language=(null) size=800x600 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        // The value left over is walked as an argument of its own.
        {{"-resolution", "800"},
         {"Option -resolution needs two values; it is ignored.", "Unknown command-line argument \"800\" is ignored."},
         kDefaults.c_str()},
        {{"-resolution", "-lowres"},
         {"Option -resolution needs two values; it is ignored."},
         "device=windows build=(null) lowres=1 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        {{"-location"}, {"Option -location needs a value; it is ignored."}, kDefaults.c_str()},
        {{"-location", ""}, {"Option -location has an empty value; it is ignored."}, kDefaults.c_str()},
        {{"-build"}, {"Option -build needs a value; it is ignored."}, kDefaults.c_str()},
        {{"-renderer", "Foo"},
         {"Option -renderer: unknown renderer \"Foo\" (known: Direct3D9, Direct3D10, Direct3D11, Direct3D8, "
          "OpenGL, OpenGLSL, Null); the default renderer is used."},
         "device=windows build=(null) lowres=0 language=(null) size=-1x-1 save=-1 music=-1 sound=-1 de=-1 "
         "atlas=-1 forced=0 renderer=Foo roots=(null)"},
        {{"-renderer", ""}, {"Option -renderer has an empty value; it is ignored."}, kDefaults.c_str()},
        {{"-language", ""}, {"Option -language has an empty value; it is ignored."}, kDefaults.c_str()},
        // An override that reads as a number by the atoi rule counts as that number.
        {{"-no_sound", "yes"},
         {"Option -no_sound: \"yes\" is not a whole number; it counts as 0."},
         "device=windows build=(null) lowres=0 language=(null) size=-1x-1 save=-1 music=-1 sound=0 de=-1 "
         "atlas=-1 forced=0 renderer=(null) roots=(null)"},
        {{"-use_save", "99999999999"},
         {"Option -use_save: \"99999999999\" is not a whole number; the setting is left as it is."},
         kDefaults.c_str()},
        {{"-ffstep", "junk"}, {"Option -ffstep: \"junk\" is not a whole number; it counts as 0."}, nullptr},
        {{"-device", "", "-build", ""},
         {"Failed to override device. \"\" is not valid device name.", "Wrong build id passed to command line."},
         kDefaults.c_str()},
    };
    for (const auto& c : cases)
    {
        std::string line;
        // The brackets make empty arguments visible in the trace: "-location" with an empty value
        // shows as "[-location][]".
        for (const std::string& a : c.arguments)
            line += "[" + a + "]";
        SCOPED_TRACE(line);
        // Made anew for each row and before parsing, so the counts below cover this command line
        // only.
        Tarvo::Test::LogCapture log;
        CommandLineOptions options;
        std::vector<std::string> warnings;
        ParseCommandLine(c.arguments, options, &warnings);
        EXPECT_EQ(warnings, c.warnings);
        for (const std::string& warning : c.warnings)
            EXPECT_EQ(log.Count(warning), 1u) << "not in the log once: " << warning;
        // Without the list the same lines are logged.
        log.Clear();
        // Fresh options again, so the second parse starts from the same state as the first. The
        // log was emptied before it; otherwise each warning would be counted twice.
        CommandLineOptions again;
        ParseCommandLine(c.arguments, again);
        for (const std::string& warning : c.warnings)
            EXPECT_EQ(log.Count(warning), 1u) << "not logged without the list: " << warning;
        if (c.record != nullptr)
        {
            // Uses the options of the first parse, the one that collected the warnings.
            EXPECT_EQ(Describe(MakeStartupParameters(options, nullptr)), c.record);
        }
    }
}

// The request is found at any position, but only as a whole argument: "-help" with one dash and
// "--helper" do not count.
TEST(CommandLine, HelpIsAskedByEitherSpelling)
{
    EXPECT_TRUE(IsHelpRequested({"--help"}));
    EXPECT_TRUE(IsHelpRequested({"-location", "hall", "-h"}));
    EXPECT_FALSE(IsHelpRequested({"-help"}));
    EXPECT_FALSE(IsHelpRequested({"-location", "--helper"}));
    // The search below is for a bare substring, so it proves that each spelling occurs in the text
    // and says nothing about its description. A new option has to be added to the list by hand.
    const std::string help = CommandLineHelp("game");
    // Every option the parser knows is listed.
    for (const char* option : {"-location", "-language", "-resolution", "-renderer", "-root_paths", "-device",
                               "-build", "-lowres", "-highres", "-focustest", "-ffauto", "-ffstep", "-ffseed",
                               "-use_save", "-no_sound", "-no_music", "-fake_de", "-use_atlas", "-fixed_step",
                               "-frame_limit", "-screenshot_frames", "-click_frames", "-key_frames", "-drag_frames",
                               "-hold_keys", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // "--help" itself is no unknown argument.
    std::vector<std::string> warnings;
    CommandLineOptions options;
    // IsHelpRequested answers the request, but the parser walks over the same arguments and must
    // know the option too, or it would warn about it.
    ParseCommandLine({"--help"}, options, &warnings);
    EXPECT_TRUE(warnings.empty());
}
} // namespace Tarvo
