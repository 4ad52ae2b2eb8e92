// The frame loop's developer settings: what the parsers take, the settings
// file's values with the command line's over them, and wrong values, which are
// logged and ignored.
#include "app/DeveloperSettings.h"
#include "app/CommandLine.h"
#include "io/Config.h"
#include "platform/win32/PlatformInput.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Tarvo
{
namespace
{
TEST(DeveloperSettings, TheParsersTakeOnlyUsableValues)
{
    const struct
    {
        const char* text;
        bool ok;
        float seconds;
    } steps[] = {
        {"1/64", true, 0.015625f}, {"0.015625", true, 0.015625f},
        {"0.1", true, 0.1f},       {".05", true, 0.05f},
        {"1/10", true, 0.1f},      {"0", false, 0},
        {"0/64", false, 0},        {"1/0", false, 0},
        {"0.2", false, 0},         {"-0.01", false, 0},
        {"1e-2", false, 0},        {"nan", false, 0},
        {"inf", false, 0},         {"1/64s", false, 0},
        {" 0.01", false, 0},       {"", false, 0},
        {"/64", false, 0},         {"1/-64", false, 0},
        {"0..1", false, 0},        {"99999999999999/1", false, 0},
    };
    for (const auto& c : steps)
    {
        float seconds = -1.0f;
        EXPECT_EQ(ParseFrameStep(c.text, seconds), c.ok) << c.text;
        EXPECT_EQ(seconds, c.ok ? c.seconds : -1.0f) << c.text;
    }

    const struct
    {
        const char* text;
        bool ok;
        uint64_t frames;
    } counts[] = {
        {"1", true, 1},     {"600", true, 600},
        {"0", false, 0},    {"-3", false, 0},
        {"+3", false, 0},   {"3.0", false, 0},
        {"3x", false, 0},   {"", false, 0},
        {"0x10", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : counts)
    {
        uint64_t frames = 77;
        EXPECT_EQ(ParseFrameCount(c.text, frames), c.ok) << c.text;
        EXPECT_EQ(frames, c.ok ? c.frames : 77u) << c.text;
    }

    std::vector<uint64_t> list{5};
    EXPECT_TRUE(ParseFrameList("128;64,64", list));
    EXPECT_EQ(list, (std::vector<uint64_t>{64, 128}));
    for (const char* wrong : {"", ";", "64;", "64;;128", "64;0", "64 128", "a"})
    {
        EXPECT_FALSE(ParseFrameList(wrong, list)) << wrong;
        EXPECT_EQ(list, (std::vector<uint64_t>{64, 128})) << wrong;
    }
    std::string many;
    for (size_t i = 1; i <= kMaxScreenshotFrames + 1; ++i)
        many += std::to_string(i) + ";";
    many.pop_back();
    EXPECT_FALSE(ParseFrameList(many, list)) << "more frames than a run takes";
}

TEST(DeveloperSettings, AreOffByDefaultAndTheCommandLineOverridesTheSettingsFile)
{
    CConfig config(std::shared_ptr<IXMLNode>{});
    CommandLineOptions options;
    SDeveloperSettings settings = ReadDeveloperSettings(&config, options);
    EXPECT_EQ(settings.fixedFrameStep, 0.0f);
    EXPECT_EQ(settings.frameLimit, 0u);
    EXPECT_TRUE(settings.screenshotFrames.empty());

    config.SetString("Debug.FixedFrameStep", "1/64");
    config.SetString("Debug.FrameLimit", "600");
    config.SetString("Debug.ScreenshotFrames", "128;64");
    settings = ReadDeveloperSettings(&config, options);
    EXPECT_EQ(settings.fixedFrameStep, 0.015625f);
    EXPECT_EQ(settings.frameLimit, 600u);
    EXPECT_EQ(settings.screenshotFrames, (std::vector<uint64_t>{64, 128}));

    std::vector<std::string> warnings;
    ParseCommandLine({"-fixed_step", "0.05", "-frame_limit", "30", "-screenshot_frames", "10"}, options,
                     &warnings);
    EXPECT_TRUE(warnings.empty());
    settings = ReadDeveloperSettings(&config, options);
    EXPECT_EQ(settings.fixedFrameStep, 0.05f);
    EXPECT_EQ(settings.frameLimit, 30u);
    EXPECT_EQ(settings.screenshotFrames, (std::vector<uint64_t>{10}));
}

// A wrong value is logged as an error naming the setting or option and
// ignored: the file's good value stays when the command line's is wrong.
TEST(DeveloperSettings, WrongValuesAreLoggedAndIgnored)
{
    CConfig config(std::shared_ptr<IXMLNode>{});
    config.SetString("Debug.FixedFrameStep", "fast");
    config.SetString("Debug.FrameLimit", "100");
    config.SetString("Debug.ScreenshotFrames", "1;x");
    CommandLineOptions options;
    ParseCommandLine({"-frame_limit", "-5"}, options);
    Tarvo::Test::LogCapture log;
    std::vector<std::string> problems;
    const SDeveloperSettings settings = ReadDeveloperSettings(&config, options, &problems);
    EXPECT_EQ(settings.fixedFrameStep, 0.0f);
    EXPECT_EQ(settings.frameLimit, 100u);
    EXPECT_TRUE(settings.screenshotFrames.empty());
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0],
              "Setting Debug.FixedFrameStep: \"fast\" is not a frame step in seconds above 0 and at "
              "most 0.1 (such as 0.015625 or 1/64); it is ignored.");
    EXPECT_EQ(problems[1],
              "Option -frame_limit: \"-5\" is not a whole number of frames above 0; it is ignored.");
    EXPECT_NE(problems[2].find("Setting Debug.ScreenshotFrames: \"1;x\""), std::string::npos) << problems[2];
    for (const std::string& problem : problems)
        EXPECT_TRUE(log.Contains(problem)) << problem;
}

// Clicks at frames: "frame@x,y" entries separated by ";", ordered by frame
// (the given order kept within a frame); anything else is refused whole.
TEST(DeveloperSettings, ClickListsAreReadOrRefusedWhole)
{
    using Clicks = std::vector<SFrameClick>;
    const struct
    {
        const char* text;
        bool ok;
        Clicks clicks;
    } cases[] = {
        {"40@512,384", true, {{40, 512, 384}}},
        {"90@1,2;40@3,4;90@5,6", true, {{40, 3, 4}, {90, 1, 2}, {90, 5, 6}}},
        {"1@0,0;1@100000,100000", true, {{1, 0, 0}, {1, 100000, 100000}}},
        {"", false, {}},
        {"0@1,1", false, {}},       // frames count from 1
        {"5@1", false, {}},         // no y
        {"5,1@2", false, {}},       // comma before the frame's end
        {"5@-1,2", false, {}},      // no sign
        {"5@1,100001", false, {}},  // beyond the bound
        {"5@1,2;", false, {}},      // an empty entry
        {"5@1,2;x@1,2", false, {}}, // one bad entry refuses the list
        {"5@1.5,2", false, {}},     // whole numbers only
    };
    for (const auto& c : cases)
    {
        Clicks clicks{{7, 7, 7}};
        EXPECT_EQ(ParseClickList(c.text, clicks), c.ok) << c.text;
        const Clicks expected = c.ok ? c.clicks : Clicks{{7, 7, 7}};
        EXPECT_EQ(clicks, expected) << c.text << ": a refused list changes nothing";
    }
    std::string many;
    for (size_t i = 0; i <= kMaxFrameClicks; ++i)
        many += (many.empty() ? "" : ";") + std::to_string(i + 1) + "@1,1";
    Clicks clicks;
    EXPECT_FALSE(ParseClickList(many, clicks)) << "more clicks than a run posts";

    // From the command line only; a wrong list is reported and ignored.
    CConfig config(std::shared_ptr<IXMLNode>{});
    CommandLineOptions options;
    std::vector<std::string> warnings;
    ParseCommandLine({"-click_frames", "12@30,40"}, options, &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(ReadDeveloperSettings(&config, options).clicks, (Clicks{{12, 30, 40}}));
    ParseCommandLine({"-click_frames", "12@30"}, options);
    Tarvo::Test::LogCapture log;
    std::vector<std::string> problems;
    EXPECT_TRUE(ReadDeveloperSettings(&config, options, &problems).clicks.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Option -click_frames: \"12@30\" is not a list of clicks"), std::string::npos)
        << problems[0];
    EXPECT_TRUE(log.Contains(problems[0]));
}

// Keys at frames: "frame@key" entries separated by ";", the key a name of the
// keyboard after any of the modifiers "Shift+", "Ctrl+", "Alt+" (case
// ignored), ordered by frame; anything else is refused whole.
TEST(DeveloperSettings, KeyListsAreReadOrRefusedWhole)
{
    using Keys = std::vector<SFrameKey>;
    // The scan codes of the keyboard's names (SDL's USB usage numbers).
    constexpr int kA = 4, kGrave = 53, kTab = 43, kReturn = 40, kF12 = 69, kKeypadPlus = 87;
    constexpr uint32_t kShift = Os::ModifierShift, kCtrl = Os::ModifierControl, kAlt = Os::ModifierAlt;
    const struct
    {
        const char* text;
        bool ok;
        Keys keys;
    } cases[] = {
        {"40@Tab", true, {{40, kTab, 0, "Tab"}}},
        {"9@`;3@a;9@Return", true, {{3, kA, 0, "a"}, {9, kGrave, 0, "`"}, {9, kReturn, 0, "Return"}}},
        {"5@Shift+F12", true, {{5, kF12, kShift, "Shift+F12"}}},
        {"5@ctrl+ALT+a", true, {{5, kA, kCtrl | kAlt, "ctrl+ALT+a"}}},
        {"5@Alt+Ctrl+Shift+A", true, {{5, kA, kShift | kCtrl | kAlt, "Alt+Ctrl+Shift+A"}}},
        {"5@Keypad +", true, {{5, kKeypadPlus, 0, "Keypad +"}}},
        {"", false, {}},
        {"0@Tab", false, {}},            // frames count from 1
        {"5Tab", false, {}},             // no "@"
        {"5@", false, {}},               // no key
        {"5@Shift+", false, {}},         // a modifier alone
        {"5@Tabulator", false, {}},      // no such key
        {"5@Super+Tab", false, {}},      // no such modifier
        {"5@Shift+Shift+Tab", false, {}}, // a modifier twice
        {"5@Tab;", false, {}},           // an empty entry
        {"5@Tab;x@Tab", false, {}},      // one bad entry refuses the list
    };
    for (const auto& c : cases)
    {
        Keys keys{{7, kA, 0, "a"}};
        EXPECT_EQ(ParseKeyList(c.text, keys), c.ok) << c.text;
        const Keys expected = c.ok ? c.keys : Keys{{7, kA, 0, "a"}};
        EXPECT_EQ(keys, expected) << c.text << ": a refused list changes nothing";
    }
    std::string many;
    for (size_t i = 0; i <= kMaxFrameKeys; ++i)
        many += (many.empty() ? "" : ";") + std::to_string(i + 1) + "@a";
    Keys keys;
    EXPECT_FALSE(ParseKeyList(many, keys)) << "more keys than a run posts";

    // From the command line only; a wrong list is reported and ignored.
    CConfig config(std::shared_ptr<IXMLNode>{});
    CommandLineOptions options;
    std::vector<std::string> warnings;
    ParseCommandLine({"-key_frames", "12@Tab"}, options, &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(ReadDeveloperSettings(&config, options).keys, (Keys{{12, kTab, 0, "Tab"}}));
    ParseCommandLine({"-key_frames", "12@Tabs"}, options);
    Tarvo::Test::LogCapture log;
    std::vector<std::string> problems;
    EXPECT_TRUE(ReadDeveloperSettings(&config, options, &problems).keys.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Option -key_frames: \"12@Tabs\" is not a list of keys"), std::string::npos)
        << problems[0];
    EXPECT_TRUE(log.Contains(problems[0]));
}
} // namespace
} // namespace Tarvo
