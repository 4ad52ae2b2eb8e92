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
// frame handles it as it would a player's. Drags and held keys
// ("-drag_frames", "-hold_keys", command line only) press a mouse button or a
// key after one frame and let it go after a later one, the pointer moving
// through the drag's points one step a frame in between. A value that cannot be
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

// The most clicks one run posts (a walk through every puzzle of the demo takes some 500, the play
// benchmark's walk about 80).
constexpr size_t kMaxFrameClicks = 1024;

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

// A mouse button held from one frame to a later one while the pointer moves
// through the points (window pixels): pressed at the first point after frame
// "from", moved a step along the way after each frame between, let go at the
// last point after frame "to".
struct SFrameDrag
{
    struct SPoint
    {
        int x = 0;
        int y = 0;
        bool operator==(const SPoint&) const = default;
    };
    uint64_t from = 0;
    uint64_t to = 0;
    int button = 0; // 0 left, 1 right
    std::vector<SPoint> points;
    bool held = false; // the button stays down after the last frame, up to the run's end

    bool operator==(const SFrameDrag&) const = default;
};

// The most drags one run holds, the most points of one drag and the most
// frames one drag lasts.
constexpr size_t kMaxFrameDrags = 64;
constexpr size_t kMaxDragPoints = 32;
constexpr uint64_t kMaxDragFrames = 3600;

// A key (with the modifier keys held with it) pressed after frame "from" and
// let go after frame "to"; the key as it was written, for the log.
struct SFrameHold
{
    uint64_t from = 0;
    uint64_t to = 0;
    int scanCode = 0;
    uint32_t modifiers = 0;
    std::string name;

    bool operator==(const SFrameHold&) const = default;
};

// The most held keys one run posts.
constexpr size_t kMaxFrameHolds = 64;

// One step of the drags and held keys, posted after its frame: the pointer
// moved to x,y, a button pressed or let go there, or a key pressed or let go
// (with its modifiers).
struct SFrameInput
{
    enum class Kind
    {
        Move,
        Press,
        Release,
        KeyDown,
        KeyUp,
    };
    uint64_t frame = 0;
    Kind kind = Kind::Move;
    int button = 0;
    int x = 0;
    int y = 0;
    int scanCode = 0;
    uint32_t modifiers = 0;
    std::string name; // a key's as it was written, for the log

    bool operator==(const SFrameInput&) const = default;
};

struct SDeveloperSettings
{
    float fixedFrameStep = 0.0f;            // seconds; 0: off
    uint64_t frameLimit = 0;                // 0: none
    std::vector<uint64_t> screenshotFrames; // ascending, without repeats
    std::vector<SFrameClick> clicks;        // by frame, in the given order within one frame
    std::vector<SFrameKey> keys;            // by frame, in the given order within one frame
    std::vector<SFrameDrag> drags;          // by first frame, in the given order within one frame
    std::vector<SFrameHold> holds;          // by first frame, in the given order within one frame

    // Whether any of the developer runs that script or step the game is set
    // (a fixed step, clicks, keys, drags or held keys).
    bool IsScripted() const
    {
        return fixedFrameStep > 0.0f || !clicks.empty() || !keys.empty() || !drags.empty() || !holds.empty();
    }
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

// Drags separated by ";", each "[R]from@x,y>x,y>...@to": "R" for the right
// button (the left one without it), the first frame as ParseFrameCount reads
// it, 1 to kMaxDragPoints points joined by ">" (x and y as in a click), the
// last frame after the first and at most kMaxDragFrames after it, with a "+"
// after it for a drag whose button stays down once the last point is reached
// (let go only by the run's end); at most kMaxFrameDrags of them, ordered by
// first frame (drags of one frame keep their order). False for anything else.
bool ParseDragList(std::string_view text, std::vector<SFrameDrag>& drags);

// Held keys separated by ";", each "from@key@to": the key as ParseKeyList
// reads it (with "Shift", "Ctrl" and "Alt" also the modifier keys on their
// own), the frames as ParseFrameCount reads them, the last after the first;
// at most kMaxFrameHolds of them, ordered by first frame. False for anything
// else.
bool ParseHoldList(std::string_view text, std::vector<SFrameHold>& holds);

// The steps of the drags and held keys, ordered by frame; within one frame
// the keys that go down first, then the drags' steps (in the drags' order),
// then the keys that go up, so that a key held over a drag's frames is held
// for its press and its release. A drag moves to its
// first point and presses there after its first frame; after each frame up
// to its last the pointer stands where the time since the press has brought
// it along the way at an even speed, having passed each point it went by on
// the way there (no step repeats the place before it); after its last frame
// it reaches the last point and lets go there (a held drag does not let
// go). A held key goes down after
// its first frame and up after its last.
std::vector<SFrameInput> ScheduleFrameInput(const std::vector<SFrameDrag>& drags,
                                            const std::vector<SFrameHold>& holds);

// The settings file's values, then the command line's over them. Every value
// that is given but cannot be used is logged and added to problems (when given).
SDeveloperSettings ReadDeveloperSettings(IConfig* config, const CommandLineOptions& options,
                                         std::vector<std::string>* problems = nullptr);
} // namespace Tarvo
