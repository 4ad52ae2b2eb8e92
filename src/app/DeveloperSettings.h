#pragma once
// The developer settings of the frame loop, off unless set: a fixed frame step
// (every frame advances the game by exactly that many seconds and no frame is
// paced, so that a run is the same frame by frame every time), a frame limit
// (the game ends through its normal shutdown after that many frames) and the
// frames whose picture is saved as a screenshot. Each comes from the settings
// file ("Debug.FixedFrameStep", "Debug.FrameLimit", "Debug.ScreenshotFrames")
// or, over it, from the command line ("-fixed_step", "-frame_limit",
// "-screenshot_frames"). Clicks and keys at frames ("-click_frames",
// "-key_frames", command line only) let a run be driven the same way every
// time: after each listed frame a left click at a window position, or a key
// with its modifiers, is posted to the window's event queue, so the next
// frame handles it as it would a player's. A value that cannot be
// used is logged as an error, handed back as a problem for the player to see,
// and ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
class IConfig;
struct CommandLineOptions;

// The most screenshot frames one run takes.
constexpr size_t kMaxScreenshotFrames = 64;

// A left click posted after a frame, at a position in window pixels.
struct SFrameClick
{
    uint64_t frame = 0;
    int x = 0;
    int y = 0;

    bool operator==(const SFrameClick&) const = default;
};

// The most clicks one run posts.
constexpr size_t kMaxFrameClicks = 64;

// A key typed after a frame: a keyboard scan code (as the window names keys)
// with the modifier keys held (the window's ModifierState bits), and the key
// as it was written, for the log.
struct SFrameKey
{
    uint64_t frame = 0;
    int scanCode = 0;
    uint32_t modifiers = 0;
    std::string name;

    bool operator==(const SFrameKey&) const = default;
};

// The most keys one run posts.
constexpr size_t kMaxFrameKeys = 256;

struct SDeveloperSettings
{
    float fixedFrameStep = 0.0f;            // seconds; 0: off
    uint64_t frameLimit = 0;                // 0: none
    std::vector<uint64_t> screenshotFrames; // ascending, without repeats
    std::vector<SFrameClick> clicks;        // by frame, in the given order within one frame
    std::vector<SFrameKey> keys;            // by frame, in the given order within one frame
};

// A step in seconds above 0 and at most 0.1: a decimal number ("0.015625") or
// a fraction of whole numbers ("1/64"). False for anything else.
bool ParseFrameStep(std::string_view text, float& seconds);
// A whole number of frames above 0 (decimal digits only, at most 10^12).
bool ParseFrameCount(std::string_view text, uint64_t& frames);
// Frame numbers separated by ";" or ",", each as ParseFrameCount reads it, at
// most kMaxScreenshotFrames of them; sorted, repeats dropped.
bool ParseFrameList(std::string_view text, std::vector<uint64_t>& frames);
// Clicks separated by ";", each "frame@x,y": the frame as ParseFrameCount reads
// it, x and y whole numbers of at most 100000; at most kMaxFrameClicks of them,
// ordered by frame (clicks of one frame keep their order). False for anything
// else.
bool ParseClickList(std::string_view text, std::vector<SFrameClick>& clicks);

// Keys separated by ";", each "frame@key": the frame as ParseFrameCount reads
// it, the key a name the window knows ("A", "`", "Tab", "Return", "F12", case
// ignored), after any of the modifiers "Shift+", "Ctrl+" and "Alt+"; at most
// kMaxFrameKeys of them, ordered by frame (keys of one frame keep their
// order). False for anything else.
bool ParseKeyList(std::string_view text, std::vector<SFrameKey>& keys);

// The settings file's values, then the command line's over them. Every value
// that is given but cannot be used is logged and added to problems (when given).
SDeveloperSettings ReadDeveloperSettings(IConfig* config, const CommandLineOptions& options,
                                         std::vector<std::string>* problems = nullptr);
} // namespace Tarvo
