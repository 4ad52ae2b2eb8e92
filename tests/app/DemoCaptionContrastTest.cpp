// The captions of the demo as a player reads them in the window. Each scene
// of the table below is played twice, on X servers of the test's own, frame
// by frame the same: once as the demo is, and once from a copy whose
// captions, dictionary words and find lists are blanked, so that the second
// screenshot shows what lies under the text. Where the two shots differ a
// caption was drawn; each line of text (the changed pixels, grown by two) is
// read from the pixels:
//  - its ink is the colour of the pixels the text changed most;
//  - every pixel of the line in that ink (the glyphs, and any background of
//    the same colour touching them) stands out from what lies under it by a
//    luminance contrast, the ratio (L1 + 0.05) / (L2 + 0.05) of the two
//    relative luminances, of at least 4.5, as small text on screens asks,
//    or 3 for a line 24 pixels high or more (large text);
//  - no mark of the text's height in or beside the line is drawn as a box (a
//    filled or hollow rectangle: a picture's box that reads as a glyph);
//  - no glyph is drawn as the font's box for a letter it lacks: the changed
//    pixels are all the ink laid over what lies under (partly, at a glyph's
//    edge), never a block of other colours.
// A copy of the rotation wing whose "Check" is spelt with a letter the
// demo's fonts lack shows that the last check finds such a glyph.
// The screenshots go to the folder TARVO_KEEP_PICTURES names, to look at.
#include "DemoPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using namespace Tarvo::Test::Demo;
namespace fs = std::filesystem;

constexpr double kSmallTextContrast = 4.5;
constexpr double kLargeTextContrast = 3.0;
constexpr int kLargeText = 24; // pixels from the highest glyph top to the lowest glyph bottom

double Channel(uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const uint8_t* p)
{
    return 0.2126 * Channel(p[0]) + 0.7152 * Channel(p[1]) + 0.0722 * Channel(p[2]);
}

double Contrast(const uint8_t* a, const uint8_t* b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Difference(const uint8_t* a, const uint8_t* b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The demo's texts blanked: every caption and every word of the dictionary a
// space, the find lists' names drawn clear. By file name below the game
// folder, the files that change; made once for all the shots.
const std::map<std::string, std::string>& BlankedTexts(const fs::path& game)
{
    static const std::map<std::string, std::string> blanked = [&]
    {
        std::map<std::string, std::string> texts;
        const std::regex caption(R"re((<PROPERTY NAME="Caption">)[^<]+(</PROPERTY>))re");
        const std::regex listColour(R"re(<PROPERTY NAME="(Not found|Found) items color">[^<]*</PROPERTY>)re");
        const std::regex list(R"re((CLASSNAME="CHOInventory"[^>]*>\s*<SCHEMA>))re");
        for (const fs::directory_entry& entry : fs::directory_iterator(game / "Game"))
        {
            if (entry.path().extension() != ".kelmmap")
                continue;
            const std::string original = ReadText(entry.path());
            std::string text = std::regex_replace(original, caption, "$1 $2");
            text = std::regex_replace(text, listColour, "");
            text = std::regex_replace(text, list,
                                      "$1<PROPERTY NAME=\"Not found items color\">0:0:0:0</PROPERTY>"
                                      "<PROPERTY NAME=\"Found items color\">0:0:0:0</PROPERTY>");
            if (text != original)
                texts["Game/" + entry.path().filename().string()] = text;
        }
        const std::regex word(
            R"re((<Row>\s*<Cell><Data ss:Type="String">[^<]*</Data></Cell>\s*<Cell><Data ss:Type="String">)[^<]*(</Data>))re");
        texts["Game_en/text.xml"] = std::regex_replace(ReadText(game / "Game_en" / "text.xml"), word, "$1 $2");
        return texts;
    }();
    return blanked;
}

// The copy's texts blanked (BlankedTexts).
void BlankTheTexts(GameFolder& folder)
{
    for (const auto& [file, text] : BlankedTexts(folder.Path()))
    {
        // A changed scene plays from its XML (its twin, of the captions, goes).
        if (file.rfind("Game/", 0) == 0)
            folder.WriteScene(file.substr(5), text);
        else
            WriteText(folder.Path() / file, text);
    }
}

struct SScene
{
    const char* name;
    std::vector<std::string> arguments;
    // The dictionary's word to spell with a letter the fonts lack (U+706F),
    // for the scene that shows the check finds it; else none.
    const char* misspelt = nullptr;
    // The frame after which the shot is taken.
    int frame = 64;
};

// The scenes, each shot after its frame. Between them they show the main
// menu, the new game's story (New game clicked after frame 30 at 512,248,
// menu.kelmmap: the night comes up in a second, then its words in the next;
// the lamp dark), the end, the tea room's find list and the rotation wing's
// captioned buttons.
const SScene kScenes[] = {
    {"menu", {"-location", "menu"}},
    {"story", {"-location", "menu", "-click_frames", "30@512,248"}, nullptr, 240},
    {"ending", {"-location", "ending"}},
    {"tearoom", {"-location", "mahjong"}},
    {"rotation", {"-location", "wing"}},
    {"rotation_missing_letter", {"-location", "wing"}, "Check"},
};

// One run of a scene on a server of its own, its screenshot taken.
struct SShot
{
    // The shot after the scene's frame unless other frames (and the frame
    // limit after them) are named.
    explicit SShot(const SScene& scene, bool blanked, std::string frames = {}, int limit = 0)
        : folder(GameFolder::Setup::DemoWithPlayer), pictures(folder.Path() / "pictures")
    {
        fs::create_directories(pictures);
        if (blanked)
            BlankTheTexts(folder);
        else if (scene.misspelt)
        {
            const fs::path dictionary = folder.Path() / "Game_en" / "text.xml";
            const std::string word = std::string(">") + scene.misspelt + "<";
            std::string text = ReadText(dictionary);
            const size_t at = text.find(word);
            EXPECT_NE(at, std::string::npos) << scene.misspelt;
            if (at != std::string::npos)
                text.insert(at + 3, "\xe7\x81\xaf");
            WriteText(dictionary, text);
        }
        if (frames.empty())
        {
            frames = std::to_string(scene.frame);
            limit = scene.frame + 6;
        }
        std::vector<std::string> arguments = {"-resolution", "1024", "768", "-fixed_step", "1/64",
                                              "-frame_limit", std::to_string(limit), "-screenshot_frames", frames};
        arguments.insert(arguments.end(), scene.arguments.begin(), scene.arguments.end());
        run = std::make_unique<GameProcess>(folder, arguments,
                                            std::vector<std::string>{"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(),
                                                                     "LIBGL_ALWAYS_SOFTWARE=1",
                                                                     "XDG_PICTURES_DIR=" + pictures.string()});
    }

    Tarvo::Test::VirtualDisplay server{"1024x768x24"};
    GameFolder folder;
    fs::path pictures;
    std::unique_ptr<GameProcess> run;
};

// A line of text: the pixels (indices) of a grown group of changed pixels,
// and the bounds of its changed pixels.
struct SLine
{
    std::vector<int> pixels;
    std::vector<int> changed;
    int left = kWidth;
    int top = kHeight;
    int right = -1;
    int bottom = -1;
};

std::vector<SLine> LinesOfText(const SPicture& shown, const SPicture& under)
{
    const int count = kWidth * kHeight;
    std::vector<uint8_t> changed(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        changed[size_t(i)] = Difference(&shown.rgb[size_t(i) * 3], &under.rgb[size_t(i) * 3]) > 0 ? 1 : 0;
    std::vector<uint8_t> grown(size_t(count), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (changed[size_t(y * kWidth + x)])
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && x + dx < kWidth && y + dy >= 0 && y + dy < kHeight)
                            grown[size_t((y + dy) * kWidth + x + dx)] = 1;
    std::vector<SLine> lines;
    std::vector<int> stack;
    for (int start = 0; start < count; ++start)
    {
        if (grown[size_t(start)] != 1)
            continue;
        SLine line;
        grown[size_t(start)] = 2;
        stack.push_back(start);
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            line.pixels.push_back(at);
            const int x = at % kWidth;
            const int y = at / kWidth;
            if (changed[size_t(at)])
            {
                line.changed.push_back(at);
                line.left = std::min(line.left, x);
                line.right = std::max(line.right, x);
                line.top = std::min(line.top, y);
                line.bottom = std::max(line.bottom, y);
            }
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next)
                if (nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight && grown[size_t(ny * kWidth + nx)] == 1)
                {
                    grown[size_t(ny * kWidth + nx)] = 2;
                    stack.push_back(ny * kWidth + nx);
                }
        }
        // A few stray pixels are no text.
        if (line.changed.size() >= 20)
            lines.push_back(std::move(line));
    }
    return lines;
}

// The ink of a line: per channel the median of the shown pixels among the
// quarter of its changed pixels that changed most.
std::vector<uint8_t> Ink(const SLine& line, const SPicture& shown, const SPicture& under)
{
    std::vector<std::pair<int, int>> byChange;
    for (int at : line.changed)
    {
        const uint8_t* a = &shown.rgb[size_t(at) * 3];
        const uint8_t* b = &under.rgb[size_t(at) * 3];
        byChange.emplace_back(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), at);
    }
    std::sort(byChange.begin(), byChange.end(), std::greater<>());
    byChange.resize(std::max<size_t>(1, byChange.size() / 4));
    std::vector<uint8_t> ink(3);
    for (int c = 0; c < 3; ++c)
    {
        std::vector<uint8_t> values;
        for (const auto& [change, at] : byChange)
            values.push_back(shown.rgb[size_t(at) * 3 + size_t(c)]);
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        ink[size_t(c)] = values[values.size() / 2];
    }
    return ink;
}

std::string Describe(const uint8_t* p)
{
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ")";
}

std::string Where(const SLine& line)
{
    return std::to_string(line.left) + ":" + std::to_string(line.top) + " to " + std::to_string(line.right) + ":" +
           std::to_string(line.bottom);
}

// The pixels of the line in its ink that stand out from what lies under them
// by less than the minimum; empty when every one reads.
std::string LowContrast(const SLine& line, const SPicture& shown, const SPicture& under)
{
    const std::vector<uint8_t> ink = Ink(line, shown, under);
    const double minimum = line.bottom - line.top + 1 >= kLargeText ? kLargeTextContrast : kSmallTextContrast;
    int inked = 0;
    int low = 0;
    double lowest = 21.0;
    int worst = -1;
    for (int at : line.pixels)
    {
        if (Difference(&shown.rgb[size_t(at) * 3], ink.data()) > 24)
            continue;
        ++inked;
        const double ratio = Contrast(ink.data(), &under.rgb[size_t(at) * 3]);
        if (ratio < minimum)
            ++low;
        if (ratio < lowest)
        {
            lowest = ratio;
            worst = at;
        }
    }
    // A stray pixel or two of the ink colour in the background is no fault.
    if (worst < 0 || low <= std::max(2, inked / 100))
        return {};
    return "the text at " + Where(line) + " in " + Describe(ink.data()) + ": " + std::to_string(low) + " of its " +
           std::to_string(inked) + " ink pixels stand out by less than " + std::to_string(minimum) +
           ", down to " + std::to_string(lowest) + " over " + Describe(&under.rgb[size_t(worst) * 3]) + " at " +
           std::to_string(worst % kWidth) + ":" + std::to_string(worst / kWidth);
}

// A box-shaped mark in or beside the line: in the shown picture, within the
// text's height around its rows and two heights to its left and right, the
// groups of pixels that stand out (by 2) from the most common colour under
// the band; a group of about the text's height, not far wider than high,
// whose bounding rectangle's four edges it covers (nine tenths of each) is a
// box. Empty when there is none.
std::string BoxBeside(const SLine& line, const SPicture& shown, const SPicture& under)
{
    const int height = line.bottom - line.top + 1;
    const int left = std::max(0, line.left - 2 * height);
    const int right = std::min(kWidth - 1, line.right + 2 * height);
    const int top = std::max(0, line.top - height);
    const int bottom = std::min(kHeight - 1, line.bottom + height);
    std::map<uint32_t, int> colours;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const uint8_t* p = under.At(x, y);
            ++colours[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
        }
    const uint32_t common =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const uint8_t ground[3] = {uint8_t(common >> 16), uint8_t(common >> 8), uint8_t(common)};
    const int width = right - left + 1;
    const int rows = bottom - top + 1;
    std::vector<uint8_t> mark(size_t(width * rows), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            mark[size_t((y - top) * width + x - left)] = Contrast(shown.At(x, y), ground) >= 2.0 ? 1 : 0;
    std::vector<int> stack;
    for (int start = 0; start < width * rows; ++start)
    {
        if (mark[size_t(start)] != 1)
            continue;
        std::vector<int> group;
        mark[size_t(start)] = 2;
        stack.push_back(start);
        int gl = width, gt = rows, gr = -1, gb = -1;
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            group.push_back(at);
            const int x = at % width;
            const int y = at / width;
            gl = std::min(gl, x);
            gr = std::max(gr, x);
            gt = std::min(gt, y);
            gb = std::max(gb, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next)
                if (nx >= 0 && nx < width && ny >= 0 && ny < rows && mark[size_t(ny * width + nx)] == 1)
                {
                    mark[size_t(ny * width + nx)] = 2;
                    stack.push_back(ny * width + nx);
                }
        }
        const int gw = gr - gl + 1;
        const int gh = gb - gt + 1;
        // Clipped by the band: part of something larger.
        if (gl == 0 || gt == 0 || gr == width - 1 || gb == rows - 1)
            continue;
        if (gw < 6 || gh < 6 || gh * 10 < height * 6 || gh > 2 * height || gw * 10 < gh * 4 || gw * 10 > gh * 14)
            continue;
        // Beside the text's rows, not above or below them.
        if (std::min(gb + top, line.bottom) - std::max(gt + top, line.top) + 1 < gh / 3)
            continue;
        std::vector<int> topEdge(size_t(gw), 0), bottomEdge(size_t(gw), 0), leftEdge(size_t(gh), 0),
            rightEdge(size_t(gh), 0);
        for (int at : group)
        {
            const int x = at % width - gl;
            const int y = at / width - gt;
            if (y == 0)
                topEdge[size_t(x)] = 1;
            if (y == gh - 1)
                bottomEdge[size_t(x)] = 1;
            if (x == 0)
                leftEdge[size_t(y)] = 1;
            if (x == gw - 1)
                rightEdge[size_t(y)] = 1;
        }
        const auto covered = [](const std::vector<int>& edge)
        { return std::count(edge.begin(), edge.end(), 1) * 10 >= long(edge.size()) * 9; };
        if (covered(topEdge) && covered(bottomEdge) && covered(leftEdge) && covered(rightEdge))
            return "a box of " + std::to_string(gw) + " x " + std::to_string(gh) + " at " +
                   std::to_string(gl + left) + ":" + std::to_string(gt + top) + " in the line of the text at " +
                   Where(line);
    }
    return {};
}

// Pixels of the line in colours its ink does not make over what lies under
// them: farther (in a channel) than a rounding from every mix of the two. A
// block of them is a glyph drawn as the font's box for a missing letter.
std::string ForeignColours(const SLine& line, const SPicture& shown, const SPicture& under)
{
    const std::vector<uint8_t> ink = Ink(line, shown, under);
    int foreign = 0;
    int fl = kWidth, ft = kHeight, fr = -1, fb = -1;
    for (int at : line.changed)
    {
        const uint8_t* a = &shown.rgb[size_t(at) * 3];
        const uint8_t* b = &under.rgb[size_t(at) * 3];
        // The mix b + t (ink - b) nearest to a.
        double along = 0.0;
        double length = 0.0;
        for (int c = 0; c < 3; ++c)
        {
            along += double(a[c] - b[c]) * double(ink[size_t(c)] - b[c]);
            length += double(ink[size_t(c)] - b[c]) * double(ink[size_t(c)] - b[c]);
        }
        const double t = length > 0.0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
        double farthest = 0.0;
        for (int c = 0; c < 3; ++c)
            farthest = std::max(farthest, std::abs(a[c] - (b[c] + t * (ink[size_t(c)] - b[c]))));
        if (farthest <= 40.0)
            continue;
        ++foreign;
        fl = std::min(fl, at % kWidth);
        fr = std::max(fr, at % kWidth);
        ft = std::min(ft, at / kWidth);
        fb = std::max(fb, at / kWidth);
    }
    if (foreign < 12)
        return {};
    return "a missing letter's box: " + std::to_string(foreign) + " pixels from " + std::to_string(fl) + ":" +
           std::to_string(ft) + " to " + std::to_string(fr) + ":" + std::to_string(fb) +
           " in colours the ink " + Describe(ink.data()) + " does not make, in the text at " + Where(line);
}

// All that reads badly in a scene: one line a finding.
std::vector<std::string> Findings(const SPicture& shown, const SPicture& under)
{
    std::vector<std::string> findings;
    for (const SLine& line : LinesOfText(shown, under))
        for (const std::string& finding :
             {LowContrast(line, shown, under), BoxBeside(line, shown, under), ForeignColours(line, shown, under)})
            if (!finding.empty())
                findings.push_back(finding);
    return findings;
}

std::string Joined(const std::vector<std::string>& findings)
{
    std::string text;
    for (const std::string& finding : findings)
        text += finding + "\n";
    return text;
}

TEST(DemoReadability, EveryCaptionStandsOutFromWhatLiesUnderItAndDrawsNoBox)
{
    // All the runs at once: they take their frames side by side. Scenes of
    // one place share the shot of what lies under their texts.
    const auto place = [](const SScene& scene)
    {
        std::string joined;
        for (const std::string& argument : scene.arguments)
            joined += argument + " ";
        return joined;
    };
    std::vector<std::unique_ptr<SShot>> shown;
    std::map<std::string, std::pair<const SScene*, std::unique_ptr<SShot>>> under;
    for (const SScene& scene : kScenes)
    {
        shown.push_back(std::make_unique<SShot>(scene, false));
        if (under.count(place(scene)) == 0)
            under[place(scene)] = {&scene, std::make_unique<SShot>(scene, true)};
    }
    std::map<std::string, SPicture> grounds;
    for (auto& [key, named] : under)
    {
        SCOPED_TRACE(std::string(named.first->name) + " with its texts blanked");
        SShot& run = *named.second;
        ASSERT_FALSE(run.server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        ASSERT_TRUE(run.run->Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(*run.run));
        std::string fault;
        const std::vector<SPicture> b =
            ReadScreenshots(run.pictures, std::vector<int>{named.first->frame},
                            std::string("captions_") + named.first->name + "_under", fault);
        ASSERT_EQ(fault, "") << run.run->LogText();
        grounds[key] = b[0];
    }
    for (size_t i = 0; i < std::size(kScenes); ++i)
    {
        const SScene& scene = kScenes[i];
        SCOPED_TRACE(scene.name);
        SShot& run = *shown[i];
        ASSERT_FALSE(run.server.Name().empty());
        ASSERT_TRUE(run.run->Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(*run.run));
        std::string fault;
        const std::vector<SPicture> a =
            ReadScreenshots(run.pictures, std::vector<int>{scene.frame}, std::string("captions_") + scene.name, fault);
        ASSERT_EQ(fault, "") << run.run->LogText();
        const std::vector<SPicture> b = {grounds[place(scene)]};
        EXPECT_FALSE(LinesOfText(a[0], b[0]).empty()) << "no caption drawn";
        const std::vector<std::string> findings = Findings(a[0], b[0]);
        if (!scene.misspelt)
        {
            EXPECT_EQ(Joined(findings), "");
            continue;
        }
        // Only the misspelt word's box is found.
        ASSERT_EQ(findings.size(), 1u) << Joined(findings);
        EXPECT_EQ(findings[0].rfind("a missing letter's box", 0), 0u) << findings[0];
    }
}

// How much of the rectangle of the shot does not show the picture file
// stretched over it, each channel times the tint: the share of its pixels
// outside, by more than 24 in a channel, the range of the picture's 3 x 3
// pixels round the one under its middle (a stretched picture blends them).
double Unlike(const SPicture& shot, const fs::path& file, const SRect& rect, double tint = 1.0)
{
    const SPicture picture = ReadPng(file.string());
    if (picture.width <= 0)
        return 1.0;
    long unlike = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
        {
            const int px = std::min(picture.width - 1, int((x - rect.left + 0.5) * picture.width / rect.width));
            const int py = std::min(picture.height - 1, int((y - rect.top + 0.5) * picture.height / rect.height));
            const uint8_t* got = shot.At(x, y);
            for (int c = 0; c < 3; ++c)
            {
                double low = 255.0;
                double high = 0.0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int sx = std::clamp(px + dx, 0, picture.width - 1);
                        const int sy = std::clamp(py + dy, 0, picture.height - 1);
                        low = std::min(low, picture.At(sx, sy)[c] * tint);
                        high = std::max(high, picture.At(sx, sy)[c] * tint);
                    }
                if (got[c] < low - 24.0 || got[c] > high + 24.0)
                {
                    ++unlike;
                    break;
                }
            }
        }
    return double(unlike) / double(rect.width * rect.height);
}

// The hall's doors (hall.kelmmap), each with the sign of what lies behind it:
// in a window, before the lamps are lit, the tower's door shows shut (its
// picture dimmed to 0.4) between the study's and the gallery's; once both
// lamps are lit (clicks on them after frames 60 and 100) it shows bright, and
// every door shows whole, none hidden behind another. The place wing's four
// plaques each show their picture, the wings' play sign (pl_plaque.png).
TEST(DemoReadability, TheHallShowsEveryDoorWholeAndThePlaceWingItsPlaques)
{
    struct SDoorPicture
    {
        const char* picture;
        SRect rect;
    };
    const SDoorPicture doors[] = {{"door_study.png", {380, 410, 100, 176}},
                                  {"door_gallery.png", {596, 440, 90, 140}},
                                  {"door_gate.png", {860, 400, 120, 200}}};
    const SRect tower{486, 410, 100, 176};
    const SRect plaques[] = {{240, 440, 160, 50}, {760, 440, 160, 50}, {470, 611, 160, 50}, {860, 520, 160, 50}};

    const SScene hall{"hall", {"-location", "hall", "-click_frames", "60@232,484;100@732,484"}};
    const SScene place{"place", {"-location", "place"}};
    SShot hallRun(hall, false, "30;220", 230);
    SShot placeRun(place, false, "64", 70);
    for (SShot* run : {&hallRun, &placeRun})
    {
        ASSERT_FALSE(run->server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        ASSERT_TRUE(run->run->Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(*run->run));
    }
    std::string fault;
    const std::vector<SPicture> halls = ReadScreenshots(hallRun.pictures, std::vector<int>{30, 220}, "hall_doors", fault);
    ASSERT_EQ(fault, "") << hallRun.run->LogText();
    const fs::path game = hallRun.folder.Path() / "Game";
    for (size_t shot = 0; shot < halls.size(); ++shot)
    {
        for (const SDoorPicture& door : doors)
            EXPECT_LE(Unlike(halls[shot], game / door.picture, door.rect), 0.01) << door.picture << " in shot " << shot;
        // The study's door shows its own sign, not the tower's.
        EXPECT_GT(Unlike(halls[shot], game / "door_tower.png", doors[0].rect), 0.05) << "shot " << shot;
    }
    EXPECT_LE(Unlike(halls[0], game / "door_tower.png", tower, 0.4), 0.01) << "the tower's door, shut";
    EXPECT_GT(Unlike(halls[0], game / "door_tower.png", tower), 0.5) << "the tower's door, shut";
    EXPECT_LE(Unlike(halls[1], game / "door_tower.png", tower), 0.01) << "the tower's door, open";

    const std::vector<SPicture> places = ReadScreenshots(placeRun.pictures, std::vector<int>{64}, "place_plaques", fault);
    ASSERT_EQ(fault, "") << placeRun.run->LogText();
    SPicture expected = places[0];
    for (const SRect& plaque : plaques)
    {
        ASSERT_TRUE(Place(expected, (game / "pl_plaque.png").string(), plaque.left, plaque.top));
        EXPECT_EQ(DifferingIn(places[0], expected, plaque, kTolerance), 0) << plaque.left << ":" << plaque.top;
    }
}
} // namespace
#endif
