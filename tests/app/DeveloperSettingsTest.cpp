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

// Drags: "[R]from@x,y>x,y>...@to[+]" entries separated by ";", ordered by
// their first frame; anything else is refused whole.
TEST(DeveloperSettings, DragListsAreReadOrRefusedWhole)
{
    using Drags = std::vector<SFrameDrag>;
    const struct
    {
        const char* text;
        bool ok;
        Drags drags;
    } cases[] = {
        {"100@400,300>460,300>460,420@130", true, {{100, 130, 0, {{400, 300}, {460, 300}, {460, 420}}}}},
        {"R5@1,2@6", true, {{5, 6, 1, {{1, 2}}}}},
        {"9@1,1@10;R3@2,2>3,3@4;9@5,5@12",
         true,
         {{3, 4, 1, {{2, 2}, {3, 3}}}, {9, 10, 0, {{1, 1}}}, {9, 12, 0, {{5, 5}}}}},
        {"1@0,0@3601", true, {{1, 3601, 0, {{0, 0}}}}},
        {"R5@1,2>3,4@6+", true, {{5, 6, 1, {{1, 2}, {3, 4}}, true}}}, // kept down after frame 6
        {"5@1,2@6++", false, {}},            // one "+" only
        {"5@1,2@+", false, {}},              // a "+" is no last frame
        {"5@1,2+@6", false, {}},             // the "+" follows the last frame
        {"", false, {}},
        {"100@400,300", false, {}},          // no last frame
        {"100@400,300@100", false, {}},      // let go in the frame it was pressed
        {"100@400,300@90", false, {}},       // let go before it was pressed
        {"1@0,0@3602", false, {}},           // longer than a drag may last
        {"L5@1,2@6", false, {}},             // no such button
        {"r5@1,2@6", false, {}},             // the right button is a capital R
        {"5@@6", false, {}},                 // no point
        {"5@1,2>@6", false, {}},             // an empty point
        {"5@1,2>>3,4@6", false, {}},         // an empty point between two
        {"5@1,2>3@6", false, {}},            // a point without y
        {"5@1,100001@6", false, {}},         // beyond the bound
        {"5@1,2@x", false, {}},              // no last frame
        {"5@1,2@6;", false, {}},             // an empty entry
        {"5@1,2@6;5@1,2", false, {}},        // one bad entry refuses the list
        {"5@1,2@6@7", false, {}},            // "@6" is no point
    };
    for (const auto& c : cases)
    {
        const Drags before{{7, 8, 0, {{7, 7}}}};
        Drags drags = before;
        EXPECT_EQ(ParseDragList(c.text, drags), c.ok) << c.text;
        EXPECT_EQ(drags, c.ok ? c.drags : before) << c.text << ": a refused list changes nothing";
    }
    std::string many;
    for (size_t i = 0; i <= kMaxFrameDrags; ++i)
        many += (many.empty() ? "" : ";") + std::to_string(i + 1) + "@1,1@" + std::to_string(i + 2);
    Drags drags;
    EXPECT_FALSE(ParseDragList(many, drags)) << "more drags than a run holds";
    std::string way = "1@0,0";
    for (size_t i = 1; i <= kMaxDragPoints; ++i)
        way += ">" + std::to_string(i) + ",0";
    EXPECT_FALSE(ParseDragList(way + "@9", drags)) << "more points than a drag holds";
    way.resize(way.rfind('>'));
    EXPECT_TRUE(ParseDragList(way + "@9", drags));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].points.size(), kMaxDragPoints);
}

// Held keys: "from@key@to" entries separated by ";", the key as the key list
// names keys, or a modifier key on its own; ordered by their first frame.
TEST(DeveloperSettings, HoldListsAreReadOrRefusedWhole)
{
    using Holds = std::vector<SFrameHold>;
    // The scan codes of the keyboard's names (SDL's USB usage numbers).
    constexpr int kA = 4, kSpace = 44, kLeft = 80, kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226,
                  kRightShift = 229;
    constexpr uint32_t kShift = Os::ModifierShift, kCtrl = Os::ModifierControl;
    const struct
    {
        const char* text;
        bool ok;
        Holds holds;
    } cases[] = {
        {"100@Space@130", true, {{100, 130, kSpace, 0, "Space"}}},
        {"9@shift@12;3@Ctrl+Left@4",
         true,
         {{3, 4, kLeft, kCtrl, "Ctrl+Left"}, {9, 12, kLeftShift, 0, "shift"}}},
        {"1@Ctrl@2;1@ALT@2;1@Right Shift@2",
         true,
         {{1, 2, kLeftCtrl, 0, "Ctrl"}, {1, 2, kLeftAlt, 0, "ALT"}, {1, 2, kRightShift, 0, "Right Shift"}}},
        {"5@Shift+Ctrl+a@6", true, {{5, 6, kA, kShift | kCtrl, "Shift+Ctrl+a"}}},
        {"", false, {}},
        {"5@Space", false, {}},       // no last frame
        {"5@Space@5", false, {}},     // let go in the frame it was pressed
        {"5@Space@4", false, {}},     // let go before it was pressed
        {"0@Space@4", false, {}},     // frames count from 1
        {"5@@6", false, {}},          // no key
        {"5@Spacebar@6", false, {}},  // no such key
        {"5@Shift+@6", false, {}},    // a modifier's prefix alone
        {"5@Space@6;", false, {}},    // an empty entry
        {"5@Space@6@7", false, {}},   // "Space@6" is no key
    };
    for (const auto& c : cases)
    {
        const Holds before{{7, 8, kA, 0, "a"}};
        Holds holds = before;
        EXPECT_EQ(ParseHoldList(c.text, holds), c.ok) << c.text;
        EXPECT_EQ(holds, c.ok ? c.holds : before) << c.text << ": a refused list changes nothing";
    }
    std::string many;
    for (size_t i = 0; i <= kMaxFrameHolds; ++i)
        many += (many.empty() ? "" : ";") + std::to_string(i + 1) + "@a@" + std::to_string(i + 2);
    Holds holds;
    EXPECT_FALSE(ParseHoldList(many, holds)) << "more held keys than a run posts";
    // The key list itself knows no modifier key by the short names.
    std::vector<SFrameKey> keys;
    EXPECT_FALSE(ParseKeyList("5@Shift", keys));
}

// A drag's steps: pressed at its first point after its first frame, then one
// place a frame at an even speed along the way (each corner passed on the way
// reached as a step of its own, no place twice in a row), let go at its last
// point after its last frame; keys held over it go down before and up after.
TEST(DeveloperSettings, DragsMoveAtAnEvenSpeedThroughEveryPoint)
{
    using Kind = SFrameInput::Kind;
    const auto describe = [](const std::vector<SFrameInput>& inputs)
    {
        static const char* const kKinds[] = {"move", "press", "release", "down", "up"};
        std::vector<std::string> lines;
        for (const SFrameInput& input : inputs)
        {
            std::string line = std::to_string(input.frame) + " " + kKinds[int(input.kind)];
            if (input.kind == Kind::KeyDown || input.kind == Kind::KeyUp)
                line += " " + input.name;
            else
                line += " " + std::string(input.button == 1 ? "R" : "L") + " " + std::to_string(input.x) + "," +
                        std::to_string(input.y);
            lines.push_back(line);
        }
        return lines;
    };
    using Lines = std::vector<std::string>;
    // 70 pixels in 5 frames: 14 a frame; the corner at 30 falls inside frame 13's step.
    std::vector<SFrameDrag> drags;
    ASSERT_TRUE(ParseDragList("10@0,0>30,0>30,40@15", drags));
    EXPECT_EQ(describe(ScheduleFrameInput(drags, {})),
              (Lines{"10 move L 0,0", "10 press L 0,0", "11 move L 14,0", "12 move L 28,0", "13 move L 30,0",
                     "13 move L 30,12", "14 move L 30,26", "15 move L 30,40", "15 release L 30,40"}));
    // 2 pixels in 4 frames: half a pixel a frame, each place once.
    ASSERT_TRUE(ParseDragList("R1@0,0>2,0@5", drags));
    EXPECT_EQ(describe(ScheduleFrameInput(drags, {})),
              (Lines{"1 move R 0,0", "1 press R 0,0", "2 move R 1,0", "4 move R 2,0", "5 release R 2,0"}));
    // The same drag kept down: its way, and no release.
    ASSERT_TRUE(ParseDragList("R1@0,0>2,0@5+", drags));
    EXPECT_EQ(describe(ScheduleFrameInput(drags, {})),
              (Lines{"1 move R 0,0", "1 press R 0,0", "2 move R 1,0", "4 move R 2,0"}));
    // A drag that stays where it was pressed, with Shift held over it and a key
    // held from its last frame on; a second drag at the same time keeps its place
    // after the first within each frame.
    ASSERT_TRUE(ParseDragList("3@5,5@5;3@9,9>9,11@4", drags));
    std::vector<SFrameHold> holds;
    ASSERT_TRUE(ParseHoldList("5@Space@6;3@Shift@5", holds));
    EXPECT_EQ(describe(ScheduleFrameInput(drags, holds)),
              (Lines{"3 down Shift", "3 move L 5,5", "3 press L 5,5", "3 move L 9,9", "3 press L 9,9",
                     "4 move L 9,11", "4 release L 9,11", "5 down Space", "5 release L 5,5", "5 up Shift",
                     "6 up Space"}));
}

// The drags and held keys come from the command line only, and a wrong list is
// reported and ignored; any run that scripts or steps the game is a scripted one.
TEST(DeveloperSettings, DragsAndHeldKeysComeFromTheCommandLine)
{
    CConfig config(std::shared_ptr<IXMLNode>{});
    CommandLineOptions options;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ReadDeveloperSettings(&config, options).IsScripted());
    ParseCommandLine({"-drag_frames", "R12@30,40>50,40@20", "-hold_keys", "12@Shift@20"}, options, &warnings);
    EXPECT_TRUE(warnings.empty());
    SDeveloperSettings settings = ReadDeveloperSettings(&config, options);
    EXPECT_EQ(settings.drags, (std::vector<SFrameDrag>{{12, 20, 1, {{30, 40}, {50, 40}}}}));
    ASSERT_EQ(settings.holds.size(), 1u);
    EXPECT_EQ(settings.holds[0].name, "Shift");
    EXPECT_TRUE(settings.IsScripted());

    const struct
    {
        std::vector<std::string> arguments;
        bool scripted;
    } runs[] = {
        {{"-fixed_step", "1/64"}, true},   {{"-click_frames", "5@1,1"}, true}, {{"-key_frames", "5@Tab"}, true},
        {{"-drag_frames", "5@1,1@6"}, true}, {{"-hold_keys", "5@Tab@6"}, true}, {{"-frame_limit", "50"}, false},
        {{"-screenshot_frames", "5"}, false}, {{"-location", "hall"}, false},
    };
    for (const auto& run : runs)
    {
        CommandLineOptions one;
        ParseCommandLine(run.arguments, one);
        EXPECT_EQ(ReadDeveloperSettings(&config, one).IsScripted(), run.scripted) << run.arguments[0];
    }

    ParseCommandLine({"-drag_frames", "12@30,40", "-hold_keys", "12@Shift@9"}, options);
    Tarvo::Test::LogCapture log;
    std::vector<std::string> problems;
    settings = ReadDeveloperSettings(&config, options, &problems);
    EXPECT_TRUE(settings.drags.empty());
    EXPECT_TRUE(settings.holds.empty());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Option -drag_frames: \"12@30,40\" is not a list of drags"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("Option -hold_keys: \"12@Shift@9\" is not a list of held keys"), std::string::npos)
        << problems[1];
    for (const std::string& problem : problems)
        EXPECT_TRUE(log.Contains(problem)) << problem;
}
} // namespace
} // namespace Tarvo
