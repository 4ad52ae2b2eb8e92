// Every puzzle of the demo is seen while it runs: over every place of the
// demo, each minigame that an action starts is looked at as the screen holds
// it while it runs (the place as its file lays it out, with what the
// puzzle's own start shows or hides), and each picture of its pieces lies on
// the screen with nothing drawn over it but its own pieces: no other board,
// no stand, no button of the room and none of the HUD's buttons that stand
// over a running puzzle (the skip, the rules, the menu, the map, the hint,
// the diary). The place's stands are seen too: nothing but their own parts
// is drawn over the stand whose click starts a puzzle.
//
// What is drawn is read from the scene files: an object with a picture and a
// size, shown (it and those above it), at its position from its parent's
// pivot less its own pivot (turns and scales are not followed), drawn in the
// order of its file (a parent before its children, a close-up over its
// room); a picture covers
// another where both are opaque (the pictures' own coverage, stretched over
// their objects' sizes).
#include "DemoWalk.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "io/Config.h"
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#if defined(TARVO_HAVE_LIBPNG)
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Walk;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A picture's coverage: one byte a pixel, rows top down.
struct SCoverage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    bool Opaque(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)] >= 128; }
};

const SCoverage* CoverageOf(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<SCoverage>> cache;
    auto& slot = cache[name];
    if (!slot)
    {
        slot = std::make_unique<SCoverage>();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = (GameDir() / name).string();
        if (png_image_begin_read_from_file(&image, path.c_str()))
        {
            image.format = PNG_FORMAT_GA;
            std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
            if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            {
                slot->width = int(image.width);
                slot->height = int(image.height);
                slot->alpha.resize(size_t(slot->width) * size_t(slot->height));
                for (size_t i = 0; i < slot->alpha.size(); ++i)
                    slot->alpha[i] = pixels[i * 2 + 1];
            }
        }
    }
    return slot->width > 0 ? slot.get() : nullptr;
}

// An object drawn on the screen: its picture over its rectangle.
struct SDrawn
{
    const SNode* node = nullptr;
    std::string path; // names from the file's root
    const SCoverage* picture = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Opaque(int x, int y) const
    {
        if (x < left || y < top || x >= left + width || y >= top + height)
            return false;
        return picture->Opaque((x - left) * picture->width / width, (y - top) * picture->height / height);
    }
};

std::string PathOf(const SNode& node)
{
    std::string path = node.name;
    for (const SNode* up = node.parent; up != nullptr && up->parent != nullptr && up->parent->parent != nullptr;
         up = up->parent)
        path = up->name + "." + path;
    return path;
}

std::string PictureOf(const SNode& node)
{
    for (const char* key : {"Texture Name", "Texture Name (up)"})
    {
        const std::string name = node.Field(key);
        if (!name.empty())
            return name;
    }
    return {};
}

bool Below(const SNode* node, const SNode* top)
{
    for (; node != nullptr; node = node->parent)
        if (node == top)
            return true;
    return false;
}

bool BelowAny(const SNode* node, const std::set<const SNode*>& tops)
{
    for (; node != nullptr; node = node->parent)
        if (tops.count(node))
            return true;
    return false;
}

std::pair<float, float> Pair(const SNode& node, const char* key)
{
    const std::string text = node.Field(key);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {0.0f, 0.0f};
    return {std::strtof(text.c_str(), nullptr), std::strtof(text.c_str() + colon + 1, nullptr)};
}

// Where an object's picture begins on the screen: an object stands at its
// position from its parent's pivot, its own pivot there.
std::pair<float, float> TopLeft(const SNode& node)
{
    if (node.parent == nullptr)
        return {0.0f, 0.0f};
    const auto [left, top] = TopLeft(*node.parent);
    const auto [parentX, parentY] = Pair(*node.parent, "Transformation.Pivot");
    const auto [x, y] = Pair(node, "Transformation.Position");
    const auto [pivotX, pivotY] = Pair(node, "Transformation.Pivot");
    return {left + parentX + x - pivotX, top + parentY + y - pivotY};
}

// The objects drawn below `root`, in drawing order, with the objects named in
// `shown` and `hidden` shown or hidden (the state a puzzle's start makes).
struct SScreen
{
    const std::set<std::string>* shown = nullptr;
    const std::set<std::string>* hidden = nullptr;
    std::vector<SDrawn> drawn;

    bool Visible(const SNode& node) const
    {
        if (hidden != nullptr && hidden->count(node.guid))
            return false;
        if (shown != nullptr && shown->count(node.guid))
            return true;
        return node.Field("Visible", "1") != "0" && node.Field("Alpha", "1") != "0";
    }
    void Gather(const SNode& node, bool isRoot)
    {
        if (!isRoot && !Visible(node))
            return;
        const std::string picture = PictureOf(node);
        const int width = std::atoi(node.Field("Width", "0").c_str());
        const int height = std::atoi(node.Field("Height", "0").c_str());
        if (!picture.empty() && width > 0 && height > 0)
            if (const SCoverage* coverage = CoverageOf(picture))
            {
                const auto [left, top] = TopLeft(node);
                drawn.push_back({&node, PathOf(node), coverage, int(std::lround(left)), int(std::lround(top)), width,
                                 height});
            }
        for (const auto& child : node.children)
            Gather(*child, false);
    }
};

// How many opaque pixels of `under` the opaque pixels of `over` cover.
long Covered(const SDrawn& under, const SDrawn& over)
{
    const int left = std::max(under.left, over.left);
    const int top = std::max(under.top, over.top);
    const int right = std::min(under.left + under.width, over.left + over.width);
    const int bottom = std::min(under.top + under.height, over.top + over.height);
    long count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (under.Opaque(x, y) && over.Opaque(x, y))
                ++count;
    return count;
}

long OpaqueCount(const SDrawn& piece, bool onScreenOnly)
{
    long count = 0;
    for (int y = piece.top; y < piece.top + piece.height; ++y)
        for (int x = piece.left; x < piece.left + piece.width; ++x)
            if ((!onScreenOnly || (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)) && piece.Opaque(x, y))
                ++count;
    return count;
}

// A cover worth a player's notice: more than a few pixels at the picture's edge.
bool Notable(long covered, long opaque)
{
    return covered > 24 && covered * 50 > opaque;
}

// The HUD's buttons over a running puzzle: the skip (with its bar), the rules
// and the buttons that stay (hud.kelmmap), as far as they are drawn from a
// picture of the demo.
std::vector<SDrawn> HudOverPuzzles(DemoWalk& walk)
{
    const SPlace& hud = walk.Load("hud.kelmmap");
    std::set<std::string> shown;
    for (const auto& [guid, node] : hud.all)
        if (node->name == "MG Skip" || node->name == "MG Rules")
            shown.insert(guid);
    SScreen screen;
    screen.shown = &shown;
    const SNode* scene = hud.tree->children.empty() ? nullptr : hud.tree->children.front().get();
    if (scene != nullptr)
        screen.Gather(*scene, true);
    std::vector<SDrawn> parts;
    for (const SDrawn& drawn : screen.drawn)
        for (const char* name :
             {"Skip", "Skip Bar Fill", "MG Rules", "Menu Button", "Map Button", "Hint Button", "Diary Button"})
            if (drawn.node->name == name)
                parts.push_back(drawn);
    return parts;
}

// The targets of a puzzle's start actions that show or hide an object.
void StartState(const SNode& puzzle, std::set<std::string>& shown, std::set<std::string>& hidden)
{
    const SNode* start = puzzle.Child("OnStart");
    if (start == nullptr)
        return;
    std::vector<const SNode*> open{start};
    while (!open.empty())
    {
        const SNode* action = open.back();
        open.pop_back();
        if (action->className == "CShowAction")
            shown.insert(action->Field("Target"));
        else if (action->className == "CHideAction")
            hidden.insert(action->Field("Target"));
        for (const auto& child : action->children)
            open.push_back(child.get());
    }
}

// The objects a puzzle works on outside its own tree: those its fields (and
// its parts' fields) name, and, through the actions they name, what those
// show or hide (such as the lamps a line of a board lights). Its rules, its
// back switcher and the puzzles it starts next are not among them, nor what
// its finish and its skip change.
void Referenced(const SPlace& place, const SNode& node, const SNode& puzzle, std::set<const SNode*>& found, int depth)
{
    if (depth > 4 || node.name == "OnFinished" || node.name == "OnSkipped" || node.className == "CStartMGAction")
        return;
    for (const auto& [key, value] : node.fields)
    {
        if (key == "Guidelines popup" || key == "Back switcher")
            continue;
        std::stringstream list(value);
        for (std::string guid; std::getline(list, guid, '|');)
        {
            const SNode* target = place.Find(guid);
            if (target == nullptr || Below(target, &puzzle) || Below(&puzzle, target) || !found.insert(target).second)
                continue;
            Referenced(place, *target, puzzle, found, depth + 1);
        }
    }
    for (const auto& child : node.children)
        Referenced(place, *child, puzzle, found, depth);
}

// The close-up a node stands in (drawn over the room), or the file's root.
const SNode* ScreenOf(const SNode& node, const SNode& root)
{
    for (const SNode* up = node.parent; up != nullptr; up = up->parent)
        if (up->className == "CZoomScene")
            return up;
    return &root;
}

struct SFindings
{
    std::vector<std::string> faults;
    size_t puzzles = 0;
    size_t pieces = 0;
    size_t stands = 0;
};

// Whether any field below the node names an object below one of `tops`.
bool NamesAny(const SPlace& place, const SNode& node, const std::set<const SNode*>& tops)
{
    for (const auto& [key, value] : node.fields)
    {
        std::stringstream list(value);
        for (std::string guid; std::getline(list, guid, '|');)
            if (const SNode* target = place.Find(guid))
                if (BelowAny(target, tops))
                    return true;
    }
    for (const auto& child : node.children)
        if (NamesAny(place, *child, tops))
            return true;
    return false;
}

// A puzzle's parts: its own tree, the objects it works on and the objects
// outside every puzzle that work on it (the buttons that turn its gear, the
// stand that starts it).
std::set<const SNode*> PartsOf(const SPlace& place, const SNode& puzzle, const std::set<const SNode*>& puzzles)
{
    std::set<const SNode*> referenced;
    Referenced(place, puzzle, puzzle, referenced, 0);
    std::set<const SNode*> parts{&puzzle};
    for (const SNode* part : referenced)
        if (!puzzles.count(part))
            parts.insert(part);
    const std::set<const SNode*> self{&puzzle};
    std::vector<const SNode*> open{place.tree.get()};
    while (!open.empty())
    {
        const SNode* node = open.back();
        open.pop_back();
        if (puzzles.count(node) || node->className == "CZoomScene")
            continue;
        // An object with a picture that names the puzzle or its pieces.
        if (!PictureOf(*node).empty() && NamesAny(place, *node, self))
        {
            parts.insert(node);
            continue;
        }
        for (const auto& child : node->children)
            open.push_back(child.get());
    }
    return parts;
}

// Whether the piece stands inside an object larger than the screen (a
// panorama that scrolls under a window): it is meant to lie off the screen
// in part.
bool InsideScrolledContent(const SNode& piece)
{
    for (const SNode* up = &piece; up != nullptr; up = up->parent)
        if (std::atoi(up->Field("Width", "0").c_str()) > kScreenWidth ||
            std::atoi(up->Field("Height", "0").c_str()) > kScreenHeight)
            return true;
    return false;
}

void CheckPlace(DemoWalk& walk, const std::string& file, const std::vector<SDrawn>& hud, SFindings& findings)
{
    const SPlace& place = walk.Load(file);
    const SNode& root = *place.tree;
    std::set<const SNode*> puzzles;
    std::map<const SNode*, std::vector<const SNode*>> stands;
    for (const auto& [guid, node] : place.all)
        if (node->className == "CStartMGAction")
            if (const SNode* puzzle = place.Find(node->Field("Minigame")))
            {
                puzzles.insert(puzzle);
                // A stand: the object whose click starts the puzzle.
                const SNode* group = node->parent;
                if (group != nullptr && group->name == "OnClick" && group->parent != nullptr)
                    stands[puzzle].push_back(group->parent);
            }
    // The stands are looked at in the place at rest (below), not over a
    // running puzzle.
    std::set<const SNode*> standing;
    for (const auto& [puzzle, list] : stands)
        standing.insert(list.begin(), list.end());
    std::map<const SNode*, std::set<const SNode*>> partsOf;
    for (const SNode* puzzle : puzzles)
        partsOf[puzzle] = PartsOf(place, *puzzle, puzzles);
    for (const SNode* puzzle : puzzles)
    {
        ++findings.puzzles;
        const std::string what = file + ": " + puzzle->name;
        std::set<std::string> shown;
        std::set<std::string> hidden;
        StartState(*puzzle, shown, hidden);
        // The puzzle runs: it and what holds it are shown, and so is each
        // object with a picture that it works on (a lamp it lights may be
        // dark at the start).
        for (const SNode* up = puzzle; up != nullptr; up = up->parent)
            shown.insert(up->guid);
        const std::set<const SNode*>& ownParts = partsOf[puzzle];
        for (const SNode* part : ownParts)
            if (!PictureOf(*part).empty())
                shown.insert(part->guid);
        SScreen screen;
        screen.shown = &shown;
        screen.hidden = &hidden;
        screen.Gather(*ScreenOf(*puzzle, root), true);
        std::vector<SDrawn> all = screen.drawn;
        all.insert(all.end(), hud.begin(), hud.end());
        for (size_t i = 0; i < screen.drawn.size(); ++i)
        {
            const SDrawn& piece = screen.drawn[i];
            // A piece without a place of its own is placed by its board as
            // the puzzle starts (its place is not in the file), unless it is
            // a picture outside the board drawn over a parent the file
            // places (the lit picture over a lamp a line of the board lights).
            const bool placedByFile = !piece.node->Field("Transformation.Position").empty() ||
                                      (!Below(piece.node, puzzle) && piece.node->parent != nullptr &&
                                       !piece.node->parent->Field("Transformation.Position").empty());
            if (!BelowAny(piece.node, ownParts) || standing.count(piece.node) || !placedByFile)
                continue;
            const long opaque = OpaqueCount(piece, false);
            if (opaque == 0)
                continue;
            ++findings.pieces;
            // A piece kept wholly out of sight is a store the board copies
            // from; one the screen's edge cuts is a piece the player cannot
            // see whole.
            const long seen = OpaqueCount(piece, true);
            if (seen > 0 && seen * 10 < opaque * 9 && !InsideScrolledContent(*piece.node))
                findings.faults.push_back(what + ": " + piece.path + " runs off the screen (" +
                                          std::to_string(opaque - seen) + " of its " + std::to_string(opaque) +
                                          " pixels)");
            for (size_t j = i + 1; j < all.size(); ++j)
            {
                const SDrawn& over = all[j];
                if (j < screen.drawn.size() && BelowAny(over.node, ownParts))
                    continue;
                const long covered = Covered(piece, over);
                if (Notable(covered, opaque))
                {
                    std::ostringstream text;
                    text << what << ": " << piece.path << " (" << piece.left << ":" << piece.top << ", "
                         << piece.width << " x " << piece.height << ") is covered by "
                         << (j < screen.drawn.size() ? over.path : "the HUD's " + over.path) << " (" << over.left
                         << ":" << over.top << ", " << over.width << " x " << over.height << "): " << covered
                         << " of its " << opaque << " pixels";
                    findings.faults.push_back(text.str());
                }
            }
        }
    }

    // The stands at rest: nothing of another puzzle, and nothing that
    // belongs to none, over them.
    SScreen rest;
    rest.Gather(root, true);
    for (const auto& [puzzle, list] : stands)
        for (const SNode* stand : list)
            for (size_t i = 0; i < rest.drawn.size(); ++i)
            {
                const SDrawn& piece = rest.drawn[i];
                if (piece.node != stand)
                    continue;
                ++findings.stands;
                const long opaque = OpaqueCount(piece, false);
                for (size_t j = i + 1; j < rest.drawn.size(); ++j)
                {
                    const SDrawn& over = rest.drawn[j];
                    if (Below(over.node, stand) || BelowAny(over.node, partsOf[puzzle]))
                        continue;
                    const long covered = Covered(piece, over);
                    if (Notable(covered, opaque))
                    {
                        std::ostringstream text;
                        text << file << ": the stand " << piece.path << " of " << puzzle->name
                             << " is covered by " << over.path << ": " << covered << " of its " << opaque
                             << " pixels";
                        findings.faults.push_back(text.str());
                    }
                }
            }
}

TEST(DemoBoardsDrawn, EveryRunningPuzzleShowsItsPiecesWithNothingOfAnotherDrawnOverThem)
{
    DemoWalk walk;
    const std::vector<SDrawn> hud = HudOverPuzzles(walk);
    // The skip, its bar, the rules and the map, hint and diary buttons (the
    // menu button draws its own picture).
    ASSERT_GE(hud.size(), 6u);
    SFindings findings;
    std::set<std::string> files;
    for (const auto& [guid, file] : walk.Files())
        files.insert(file);
    for (const std::string& file : files)
        CheckPlace(walk, file, hud, findings);
    // The walk saw the demo's puzzles, their pieces and their stands.
    EXPECT_GE(findings.puzzles, 80u);
    EXPECT_GE(findings.pieces, 400u);
    EXPECT_GE(findings.stands, 60u);
    for (const std::string& fault : findings.faults)
        ADD_FAILURE() << fault;
}

// ---- The ways a puzzle's moves run along

// A picture's colours: four bytes a pixel.
struct SColours
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

SColours ColoursOf(const std::string& name)
{
    SColours picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (GameDir() / name).string();
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        return SColours();
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

// How many of the points along the way from a to b (screen pixels) the
// picture, laid over its object's rectangle, draws in another colour than
// its ground (the colour of most of its pixels).
int DrawnAlong(const SDrawn& under, const SColours& picture, std::pair<float, float> a, std::pair<float, float> b,
               int samples)
{
    std::map<uint32_t, int> counts;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* c = picture.At(x, y);
            ++counts[(uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]];
        }
    uint32_t ground = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            ground = colour, most = count;
    int drawn = 0;
    for (int i = 1; i <= samples; ++i)
    {
        const float t = 0.15f + 0.7f * float(i - 1) / float(std::max(1, samples - 1));
        const float x = a.first + t * (b.first - a.first);
        const float y = a.second + t * (b.second - a.second);
        const int px = int((x - float(under.left)) * float(picture.width) / float(under.width));
        const int py = int((y - float(under.top)) * float(picture.height) / float(under.height));
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
            continue;
        const uint8_t* c = picture.At(px, py);
        const int difference = std::abs(int(c[0]) - int(ground >> 16)) + std::abs(int(c[1]) - int((ground >> 8) & 255)) +
                               std::abs(int(c[2]) - int(ground & 255));
        drawn += difference > 40 ? 1 : 0;
    }
    return drawn;
}

// The object drawn last, before `before` in the drawing order, whose
// rectangle holds both points: the picture the way is seen on.
const SDrawn* GroundOf(const std::vector<SDrawn>& drawn, const SNode* before, std::pair<float, float> a,
                       std::pair<float, float> b)
{
    const SDrawn* found = nullptr;
    for (const SDrawn& object : drawn)
    {
        if (object.node == before)
            break;
        const auto holds = [&](std::pair<float, float> p)
        {
            return p.first >= float(object.left) && p.second >= float(object.top) &&
                   p.first < float(object.left + object.width) && p.second < float(object.top + object.height);
        };
        if (holds(a) && holds(b) && Below(object.node, before) == false)
            found = &object;
    }
    return found;
}

// A puzzle whose moves run along ways between its points draws those ways:
// the treasure map's paths between its path points on its chart, the star
// map's links between its stars on the sky beneath them.
TEST(DemoBoardsDrawn, TheWaysAPuzzlesMovesRunAlongAreDrawn)
{
    DemoWalk walk;
    std::set<std::string> files;
    for (const auto& [guid, file] : walk.Files())
        files.insert(file);
    size_t ways = 0;
    for (const std::string& file : files)
    {
        const SPlace& place = walk.Load(file);
        SScreen screen;
        screen.Gather(*place.tree, true);
        for (const auto& [guid, puzzle] : place.all)
        {
            const bool paths = puzzle->className == "CFindPathMinigame";
            const bool stars = puzzle->className == "CVisitOnceMinigame";
            if (!paths && !stars)
                continue;
            std::vector<std::pair<const SNode*, const SNode*>> links;
            std::vector<const SNode*> open{puzzle};
            while (!open.empty())
            {
                const SNode* node = open.back();
                open.pop_back();
                for (const auto& child : node->children)
                    open.push_back(child.get());
                std::stringstream list(node->Field(paths ? "Next pathpoints" : "Links"));
                for (std::string next; std::getline(list, next, '|');)
                    if (const SNode* to = place.Find(next))
                        links.push_back({node, to});
            }
            const auto middle = [](const SNode& node)
            {
                const auto [left, top] = TopLeft(node);
                return std::pair<float, float>{left + std::strtof(node.Field("Width", "0").c_str(), nullptr) / 2.0f,
                                               top + std::strtof(node.Field("Height", "0").c_str(), nullptr) / 2.0f};
            };
            const SNode* chart = paths ? place.Find(puzzle->Field("Map panel")) : nullptr;
            for (const auto& [from, to] : links)
            {
                const auto a = middle(*from);
                const auto b = middle(*to);
                const SDrawn* ground = nullptr;
                for (const SDrawn& object : screen.drawn)
                    if (chart != nullptr && object.node == chart)
                        ground = &object;
                if (!paths)
                    ground = GroundOf(screen.drawn, puzzle, a, b);
                const std::string what = file + ": " + puzzle->name + ": the way from " + from->name + " to " + to->name;
                if (ground == nullptr)
                {
                    ADD_FAILURE() << what << " lies on no picture";
                    continue;
                }
                ++ways;
                const SColours picture = ColoursOf(PictureOf(*ground->node));
                ASSERT_GT(picture.width, 0) << PictureOf(*ground->node);
                EXPECT_GE(DrawnAlong(*ground, picture, a, b, 9), 7)
                    << what << " is not drawn on " << ground->path << " (" << PictureOf(*ground->node) << ")";
            }
        }
    }
    // The treasure map's five paths and the star map's links, both ways.
    EXPECT_GE(ways, 15u);
}

// ---- Nothing drawn over a plaque's words, a door or a board's frame
//
// Over every place of the demo, at rest (each puzzle done, so that every
// plaque shows its done tick) and with each of its puzzles running (its start
// state, the HUD's buttons over a puzzle and the puzzle's help line in the
// HUD's help label, wrapped as the label wraps it), what a player reads or
// clicks is drawn clear: no object drawn after it (but a running puzzle's
// view over the room, half the screen or more) and nothing of the HUD covers
// a plaque (its own tick stands on its corner), a plaque's words (its caption
// as the engine lays it out in its font, or the mark a plaque's picture
// carries; not even its tick) or a door, and nothing of the HUD a running
// board's box (its size where it is smaller than the screen both ways, else
// the frame the room's picture draws for it); a block stays in its board at
// both ends of its track; a plaque and its tick lie on the screen, its words
// in its middle. Pieces stand where the play puts them, where the file alone
// does not say: a block at either end of its track, a turning part at each
// eighth of a turn, a drawer's junk where the puzzle's solution
// (demo/solutions.txt) drops it. What is meant to lie over a guarded box
// stands in kMeantOver with the reason.

constexpr float kLayoutPi = 3.14159265f;

// A picture on the screen, turned about its pivot; without a picture an
// opaque box (a line of text).
struct SSprite
{
    std::string what;
    const SNode* node = nullptr; // null: the HUD's
    const SCoverage* picture = nullptr;
    float pivotX = 0.0f; // the pivot on the screen
    float pivotY = 0.0f;
    float localX = 0.0f; // the pivot in the object
    float localY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    size_t order = 0; // drawing order
    bool Opaque(float x, float y) const
    {
        const float dx = x - pivotX;
        const float dy = y - pivotY;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float u = c * dx + s * dy + localX;
        const float v = -s * dx + c * dy + localY;
        if (u < 0.0f || v < 0.0f || u >= width || v >= height)
            return false;
        if (picture == nullptr)
            return true;
        return picture->Opaque(std::min(picture->width - 1, int(u * float(picture->width) / width)),
                               std::min(picture->height - 1, int(v * float(picture->height) / height)));
    }
    // The screen rectangle that holds it: left, top, right, bottom.
    std::array<int, 4> Bounds() const
    {
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, std::pair{width, 0.0f}, std::pair{0.0f, height},
                                   std::pair{width, height}})
        {
            const float x = pivotX + c * (u - localX) - s * (v - localY);
            const float y = pivotY + s * (u - localX) + c * (v - localY);
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
        return {int(std::floor(box[0])), int(std::floor(box[1])), int(std::ceil(box[2])), int(std::ceil(box[3]))};
    }
};

SSprite SpriteOf(const SDrawn& drawn, size_t order)
{
    SSprite sprite;
    sprite.what = drawn.path;
    sprite.node = drawn.node;
    sprite.picture = drawn.picture;
    sprite.pivotX = float(drawn.left);
    sprite.pivotY = float(drawn.top);
    sprite.width = float(drawn.width);
    sprite.height = float(drawn.height);
    sprite.order = order;
    return sprite;
}

// A box a player reads or clicks: left, top, right, bottom on the screen.
struct SGuarded
{
    std::string what;
    const SNode* node = nullptr;
    size_t order = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The opaque pixels of the sprite inside the box.
long CoveredIn(const SSprite& sprite, int left, int top, int right, int bottom)
{
    const std::array<int, 4> bounds = sprite.Bounds();
    long count = 0;
    for (int y = std::max(top, bounds[1]); y < std::min(bottom, bounds[3]); ++y)
        for (int x = std::max(left, bounds[0]); x < std::min(right, bounds[2]); ++x)
            count += sprite.Opaque(float(x) + 0.5f, float(y) + 0.5f) ? 1 : 0;
    return count;
}

// Boards as large as the screen whose frame the room's picture draws: the
// picture and the frame's colour; the frame's box is where the picture has
// that colour.
struct SPictureFrame
{
    const char* file;
    const char* board;
    const char* picture;
    uint8_t red, green, blue;
    const char* drawnBy;
};
const SPictureFrame kFramesInPictures[] = {
    {"cipher_wing.kelmmap", "Cipher Cabinet", "cipher_wing.png", 150, 110, 40,
     "the cabinet's brass edge of make_cipher_wing.py"},
};

// The box of the pixels of the colour in the picture (drawn over the whole
// screen): left, top, right, bottom; empty when it has none.
std::array<int, 4> ColouredBox(const std::string& picture, uint8_t red, uint8_t green, uint8_t blue)
{
    std::array<int, 4> box{kScreenWidth, kScreenHeight, 0, 0};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (GameDir() / picture).string();
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {0, 0, 0, 0};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {0, 0, 0, 0};
    const int width = int(image.width);
    for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (p[0] == red && p[1] == green && p[2] == blue)
            {
                const int sx = x * kScreenWidth / width;
                const int sy = y * kScreenHeight / int(image.height);
                box = {std::min(box[0], sx), std::min(box[1], sy), std::max(box[2], sx + 1), std::max(box[3], sy + 1)};
            }
        }
    return box[2] > box[0] ? box : std::array<int, 4>{0, 0, 0, 0};
}

// What is meant to lie on a guarded box, by the box and the object over it
// (parts of their paths), with the reason.
struct SMeantOver
{
    const char* file;
    const char* guarded;
    const char* over;
    const char* reason;
};
const SMeantOver kMeantOver[] = {
    {"place_wing.kelmmap", "the board Gauge", "the HUD's HUDScene.MG ",
     "the gauge's box reaches the screen's top edge above its pictures (its slot begins at 84): the skip and the "
     "rules stand over that empty strip"},
    {"rotation_wing.kelmmap", "Screen.Dial Plaque", "Screen.Crossing Rings.",
     "the crossing rings' table is brought over the room's middle while it runs, over the dial's plaque as over "
     "the rest of the room there"},
};
bool Meant(const std::string& file, const std::string& guarded, const std::string& over)
{
    const auto in = [&](const auto& table)
    {
        return std::any_of(std::begin(table), std::end(table),
                           [&](const SMeantOver& meant)
                           {
                               return file == meant.file && guarded.find(meant.guarded) != std::string::npos &&
                                      over.find(meant.over) != std::string::npos;
                           });
    };
    return in(kMeantOver);
}

bool IsPlaqueName(const std::string& name)
{
    return name.size() > 7 && name.compare(name.size() - 7, 7, " Plaque") == 0;
}

// The drags of each puzzle's solution: "<file>: <puzzle>" -> from, to.
std::map<std::string, std::vector<std::pair<std::pair<float, float>, std::pair<float, float>>>> SolutionDrags()
{
    std::map<std::string, std::vector<std::pair<std::pair<float, float>, std::pair<float, float>>>> drags;
    std::istringstream text(Tarvo::Test::ReadFile(fs::path(TARVO_DEMO_DIR) / "solutions.txt"));
    std::string puzzle;
    static const std::regex point(R"((-?[0-9]+),(-?[0-9]+))");
    for (std::string line; std::getline(text, line);)
    {
        line = line.substr(0, line.find('#'));
        if (line.rfind("puzzle ", 0) == 0)
            puzzle = line.substr(7, line.find_last_not_of(' ') - 6);
        else if (line.rfind("drag ", 0) == 0 && !puzzle.empty())
        {
            std::vector<std::pair<float, float>> points;
            for (std::sregex_iterator it(line.begin(), line.end(), point), end; it != end; ++it)
                points.push_back({std::stof((*it)[1]), std::stof((*it)[2])});
            if (points.size() >= 2)
                drags[puzzle].push_back({points.front(), points.back()});
        }
    }
    return drags;
}

class DemoLayoutClearTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NE(Tarvo::CKelm::CreateCore(), nullptr);
        auto config = std::make_shared<Tarvo::CConfig>(std::shared_ptr<Tarvo::IXMLNode>());
        m_fileSystem = Tarvo::Test::MakeFileSystem(GameDir().string(), config);
        ASSERT_NE(m_fileSystem, nullptr);
        Tarvo::CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        ASSERT_TRUE(Tarvo::CKelm::GetCurrent()->GetFontRegistry().LoadFontScript(
            m_fileSystem->ReadStream("kelm.kelmfont"), "", 1.0f));
        m_renderer = std::static_pointer_cast<Tarvo::CGfxRenderer>(
            Tarvo::CreateGfxRenderer(nullptr, Tarvo::CKelm::GetCurrent(), Tarvo::RendererType::Null));
        ASSERT_NE(m_renderer, nullptr);
        const std::string dictionary = Tarvo::Test::ReadFile(fs::path(TARVO_DEMO_DIR) / "Game_en" / "text.xml");
        const std::regex row(
            R"re(<Row>\s*<Cell><Data ss:Type="String">([^<]*)</Data></Cell>\s*<Cell><Data ss:Type="String">([^<]*)</Data></Cell>)re");
        for (std::sregex_iterator it(dictionary.begin(), dictionary.end(), row), end; it != end; ++it)
            m_words[(*it)[1].str()] = (*it)[2].str();
        ASSERT_FALSE(m_words.empty());
    }
    void TearDown() override
    {
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        m_fileSystem.reset();
        Tarvo::CKelm::ReleaseServiceSlots();
        Tarvo::CKelm::DestroyCore();
    }
    std::string Words(const std::string& caption) const
    {
        const auto it = m_words.find(caption);
        return it == m_words.end() ? caption : it->second;
    }
    // The width of the words and the font's line height.
    std::pair<float, float> Measure(const std::string& font, const std::string& words)
    {
        auto text = std::dynamic_pointer_cast<Tarvo::CGfxText2D>(m_renderer->CreateText2D());
        if (!text)
            return {-1.0f, -1.0f};
        text->SetFontName(font.empty() ? "Default" : font);
        text->SetText(words.empty() ? "Ag" : words);
        text->LoadResources();
        return {words.empty() ? 0.0f : text->GetTextWidth(), text->GetLineHeight()};
    }
    // The lines of the words wrapped at blanks in the width, as a label wraps them.
    std::vector<std::string> Wrap(const std::string& font, const std::string& words, float width)
    {
        std::vector<std::string> lines;
        std::string line;
        std::istringstream stream(words);
        for (std::string word; stream >> word;)
        {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Measure(font, longer).first > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

    std::shared_ptr<Tarvo::CFileSystem> m_fileSystem;
    std::shared_ptr<Tarvo::CGfxRenderer> m_renderer;
    std::map<std::string, std::string> m_words;
};

// The words of a plaque: its caption's line as its label lays it out, or,
// without a caption, the mark its picture carries (the pixels in none of
// the field's colours, inside its frame of an eighth of its height).
bool PlaqueWords(DemoLayoutClearTest& test, const SDrawn& plaque, SGuarded& words, bool& captioned)
{
    captioned = false;
    for (const auto& child : plaque.node->children)
    {
        const std::string caption = child->Field("Caption");
        if (child->className != "CLabel" || caption.empty() || child->Field("Visible", "1") == "0")
            continue;
        const auto [left, top] = TopLeft(*child);
        const float boxWidth = std::strtof(child->Field("Width", "0").c_str(), nullptr);
        const float boxHeight = std::strtof(child->Field("Height", "0").c_str(), nullptr);
        const auto [width, lineHeight] = test.Measure(child->Field("Font Name"), test.Words(caption));
        const int align = std::atoi(child->Field("Horizontal Align", "0").c_str());
        const int vertical = std::atoi(child->Field("Vertical Align", "0").c_str());
        const int free = int(std::lround(boxWidth)) - int(std::lround(width));
        const float x = align == 0 ? 0.0f : align == 1 ? float(free) : float(free / 2);
        const int lh = int(std::lround(lineHeight));
        const float y = vertical == 2 ? float((int(std::lround(boxHeight)) - lh) / 2)
                        : vertical == 3 ? float(int(std::lround(boxHeight)) - lh)
                                        : 0.0f;
        words.left = int(std::floor(left + x));
        words.top = int(std::floor(top + y));
        words.right = int(std::ceil(left + x + width));
        words.bottom = words.top + lh;
        captioned = true;
        return true;
    }
    const SCoverage* coverage = plaque.picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    const std::string name = PictureOf(*plaque.node);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (GameDir() / name).string();
    if (coverage == nullptr || !png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return false;
    pictureWidth = int(image.width);
    pictureHeight = int(image.height);
    std::map<uint32_t, int> counts;
    const auto colour = [&](int x, int y)
    {
        const uint8_t* p = &rgba[(size_t(y) * size_t(pictureWidth) + size_t(x)) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            ++counts[colour(x, y)];
    // The field: each colour of a tenth of the picture or more (a plain
    // field, or the squares of a chequered one).
    std::set<uint32_t> field;
    for (const auto& [value, count] : counts)
        if (count * 10 >= pictureWidth * pictureHeight)
            field.insert(value);
    const int band = std::max(1, pictureHeight / 8);
    int box[4] = {pictureWidth, pictureHeight, -1, -1};
    for (int y = band; y < pictureHeight - band; ++y)
        for (int x = band; x < pictureWidth - band; ++x)
            if (!field.count(colour(x, y)))
            {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1);
                box[3] = std::max(box[3], y + 1);
            }
    if (box[2] < 0)
        return false;
    const float sx = float(plaque.width) / float(pictureWidth);
    const float sy = float(plaque.height) / float(pictureHeight);
    words.left = plaque.left + int(std::floor(float(box[0]) * sx));
    words.top = plaque.top + int(std::floor(float(box[1]) * sy));
    words.right = plaque.left + int(std::ceil(float(box[2]) * sx));
    words.bottom = plaque.top + int(std::ceil(float(box[3]) * sy));
    return true;
}

struct SLayoutFindings
{
    std::vector<std::string> faults;
    size_t plaques = 0;
    size_t doors = 0;
    size_t boards = 0;
    size_t states = 0;
};

// One state of a place: what it draws (the place's objects, the HUD's above
// them), what must be seen clear, and the faults.
void CheckLayoutState(DemoLayoutClearTest& test, const std::string& file, const SPlace& place,
                      const SNode* puzzle, const std::vector<SDrawn>& hud,
                      const std::set<std::string>& shown, const std::set<std::string>& hidden,
                      const std::vector<std::pair<std::pair<float, float>, std::pair<float, float>>>& drags,
                      SLayoutFindings& findings)
{
    ++findings.states;
    const std::string state = file + (puzzle == nullptr ? " at rest" : " with " + puzzle->name + " running");
    SScreen screen;
    screen.shown = &shown;
    screen.hidden = &hidden;
    screen.Gather(puzzle == nullptr ? *place.tree : *ScreenOf(*puzzle, *place.tree), true);
    std::vector<SSprite> sprites;
    std::vector<SGuarded> guarded;
    std::vector<std::pair<SGuarded, SDrawn>> plaques;
    for (size_t i = 0; i < screen.drawn.size(); ++i)
    {
        const SDrawn& drawn = screen.drawn[i];
        const SNode& node = *drawn.node;
        const size_t order = i * 16;
        if (node.className == "CRotatingPart")
        {
            // Each eighth of a turn about its pivot.
            const auto [pivotX, pivotY] = Pair(node, "Transformation.Pivot");
            for (int eighth = 0; eighth < 8; ++eighth)
            {
                SSprite sprite = SpriteOf(drawn, order);
                sprite.what += " turned " + std::to_string(eighth * 45) + " degrees";
                sprite.localX = pivotX;
                sprite.localY = pivotY;
                sprite.pivotX = float(drawn.left) + pivotX;
                sprite.pivotY = float(drawn.top) + pivotY;
                sprite.angle = float(eighth) * kLayoutPi / 4.0f;
                sprites.push_back(sprite);
            }
        }
        else if (node.className == "CBlock")
        {
            // At its start and at its home: the two ends of its track.
            const auto [pivotX, pivotY] = Pair(node, "Transformation.Pivot");
            for (const char* end : {"Start pathpoint", "Correct pathpoint"})
                if (const SNode* point = place.Find(node.Field(end)))
                {
                    const auto [x, y] = TopLeft(*point);
                    SSprite sprite = SpriteOf(drawn, order);
                    sprite.what += std::string(" at its ") + (end[0] == 'S' ? "start" : "home");
                    sprite.pivotX = x - pivotX;
                    sprite.pivotY = y - pivotY;
                    sprites.push_back(sprite);
                }
        }
        else
            sprites.push_back(SpriteOf(drawn, order));

        if (IsPlaqueName(node.name))
        {
            SGuarded words;
            bool captioned = false;
            if (PlaqueWords(test, drawn, words, captioned))
            {
                words.what = "the words of " + drawn.path;
                words.node = &node;
                words.order = order;
                plaques.push_back({words, drawn});
                guarded.push_back(words);
                // The plaque as a whole takes the click that starts its puzzle.
                guarded.push_back({"the plaque " + drawn.path, &node, order, drawn.left, drawn.top,
                                   drawn.left + drawn.width, drawn.top + drawn.height});
                ++findings.plaques;
                if (captioned)
                {
                    const int above = words.top - drawn.top;
                    const int below = drawn.top + drawn.height - words.bottom;
                    if (std::abs(above - below) > 4)
                        findings.faults.push_back(state + ": " + words.what + " stand " + std::to_string(above) +
                                                  " pixels below its top and " + std::to_string(below) +
                                                  " above its bottom, not in its middle");
                }
            }
        }
        const bool switches = std::any_of(node.children.begin(), node.children.end(), [](const auto& child)
                                          { return child->className == "CSwitchAction"; });
        if (node.className == "CLocationSwitcher" || (node.className == "CButton" && switches))
        {
            guarded.push_back({"the door " + drawn.path, &node, order, drawn.left, drawn.top,
                               drawn.left + drawn.width, drawn.top + drawn.height});
            ++findings.doors;
        }
    }
    // A drawer's junk where the solution drops it: each drag takes the
    // topmost junk under its start and moves it by the drag.
    if (puzzle != nullptr && puzzle->className == "CCollectMoneyMinigame")
        if (const SNode* pile = place.Find(puzzle->Field("Junk pile parent")))
            for (const auto& [from, to] : drags)
                for (size_t i = sprites.size(); i-- > 0;)
                {
                    SSprite& sprite = sprites[i];
                    if (sprite.node == nullptr || sprite.node->parent != pile ||
                        !sprite.Opaque(from.first, from.second))
                        continue;
                    sprite.pivotX += to.first - from.first;
                    sprite.pivotY += to.second - from.second;
                    if (sprite.what.find(" dropped") == std::string::npos)
                        sprite.what += " dropped by its solution";
                    break;
                }
    // The HUD over everything: its buttons (over a running puzzle the skip
    // and the rules too) and the running puzzle's help line.
    size_t order = screen.drawn.size() * 16 + 16;
    for (const SDrawn& drawn : hud)
    {
        if (puzzle == nullptr &&
            (drawn.node->name == "Skip" || drawn.node->name == "Skip Bar Fill" || drawn.node->name == "MG Rules"))
            continue;
        SSprite sprite = SpriteOf(drawn, order++);
        sprite.what = "the HUD's " + drawn.path;
        sprite.node = nullptr;
        sprites.push_back(sprite);
    }
    if (puzzle != nullptr && !puzzle->Field("Help Text").empty())
    {
        // hud.kelmmap: the help label "MG Help" at 132:20, 600 wide, in Small.
        const std::vector<std::string> lines = test.Wrap("Small", test.Words(puzzle->Field("Help Text")), 600.0f);
        const float lineHeight = test.Measure("Small", "").second;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            SSprite sprite;
            sprite.what = "the HUD's help line " + std::to_string(i + 1) + " \"" + lines[i] + "\"";
            sprite.pivotX = 132.0f;
            sprite.pivotY = 20.0f + float(i) * std::round(lineHeight);
            sprite.width = test.Measure("Small", lines[i]).first;
            sprite.height = std::round(lineHeight);
            sprite.order = order++;
            sprites.push_back(sprite);
        }
    }
    // The running board's box, and its own pieces inside it.
    if (puzzle != nullptr)
    {
        SGuarded box;
        const int width = std::atoi(puzzle->Field("Width", "0").c_str());
        const int height = std::atoi(puzzle->Field("Height", "0").c_str());
        if (width > 0 && height > 0 && width < kScreenWidth && height < kScreenHeight)
        {
            const auto [left, top] = TopLeft(*puzzle);
            box = {"the board " + puzzle->name, puzzle, 0, int(std::lround(left)), int(std::lround(top)),
                   int(std::lround(left)) + width, int(std::lround(top)) + height};
        }
        for (const SPictureFrame& frame : kFramesInPictures)
            if (file == frame.file && puzzle->name == frame.board)
            {
                const std::array<int, 4> drawn = ColouredBox(frame.picture, frame.red, frame.green, frame.blue);
                if (drawn[2] <= drawn[0])
                    findings.faults.push_back(state + ": " + frame.picture + " draws no frame of " + frame.board);
                box = {std::string("the frame of ") + frame.board + " (" + frame.drawnBy + ")", puzzle, 0,
                       drawn[0], drawn[1], drawn[2], drawn[3]};
            }
        if (box.node != nullptr)
        {
            // Its order: that of the first of its pictures drawn.
            box.order = sprites.empty() ? 0 : sprites.back().order;
            for (const SSprite& sprite : sprites)
                if (sprite.node != nullptr && Below(sprite.node, puzzle))
                {
                    box.order = std::min(box.order, sprite.order);
                    // The pieces the play moves along a track (placed by
                    // the file, the others are the author's to place).
                    if (sprite.node->className != "CBlock")
                        continue;
                    const std::array<int, 4> bounds = sprite.Bounds();
                    const bool offScreen = bounds[2] <= 0 || bounds[3] <= 0 || bounds[0] >= kScreenWidth ||
                                           bounds[1] >= kScreenHeight;
                    const long all = CoveredIn(sprite, bounds[0], bounds[1], bounds[2], bounds[3]);
                    const long inside = CoveredIn(sprite, box.left, box.top, box.right, box.bottom);
                    if (!offScreen && all - inside > 24 && !Meant(file, box.what, sprite.what))
                        findings.faults.push_back(state + ": " + sprite.what + " stands outside " + box.what +
                                                  " by " + std::to_string(all - inside) + " of its " +
                                                  std::to_string(all) + " pixels");
                }
            guarded.push_back(box);
            ++findings.boards;
        }
    }
    // Nothing drawn after a guarded box covers it, but its own parts.
    for (const SGuarded& box : guarded)
        for (const SSprite& sprite : sprites)
        {
            if (sprite.order <= box.order && sprite.node != nullptr)
                continue;
            if (sprite.node != nullptr)
            {
                // A running board's box is the HUD's to keep clear (what the
                // room draws over a running board's pieces is looked at above).
                if (box.node == puzzle)
                    continue;
                // A plaque's or a door's own parts lie on it, its done tick
                // on its corner but not on its words.
                const bool words = box.what.rfind("the words ", 0) == 0;
                if (sprite.node == box.node ||
                    (Below(sprite.node, box.node) && (!words || sprite.node->name != "Done Mark")))
                    continue;
                // A running puzzle's view over the room (a shade, a lens,
                // a wall as large as half the screen) covers it on purpose.
                if (puzzle != nullptr && sprite.width * sprite.height * 2.0f >= float(kScreenWidth * kScreenHeight))
                    continue;
            }
            // The skip and the rules stand over a running puzzle, when the
            // room's doors take no click.
            if (sprite.node == nullptr && box.what.rfind("the door ", 0) == 0 &&
                (sprite.what.find(".MG Skip") != std::string::npos || sprite.what.find(".MG Rules") != std::string::npos))
                continue;
            // A letter is a few pixels: words are to be left whole.
            const long covered = CoveredIn(sprite, box.left, box.top, box.right, box.bottom);
            const long notable = box.what.rfind("the words ", 0) == 0 ? 4 : 24;
            if (covered > notable && !Meant(file, box.what, sprite.what))
                findings.faults.push_back(state + ": " + sprite.what + " covers " + box.what + " (" +
                                          std::to_string(box.left) + ":" + std::to_string(box.top) + " to " +
                                          std::to_string(box.right) + ":" + std::to_string(box.bottom) +
                                          ") by " + std::to_string(covered) + " pixels");
        }
    // A plaque and its tick lie on the screen.
    for (const auto& [words, drawn] : plaques)
        for (const SSprite& sprite : sprites)
            if (sprite.node != nullptr && (sprite.node == drawn.node || Below(sprite.node, drawn.node)))
            {
                const std::array<int, 4> bounds = sprite.Bounds();
                if (bounds[0] < 0 || bounds[1] < 0 || bounds[2] > kScreenWidth || bounds[3] > kScreenHeight)
                    findings.faults.push_back(state + ": " + sprite.what + " (" + std::to_string(bounds[0]) + ":" +
                                              std::to_string(bounds[1]) + " to " + std::to_string(bounds[2]) +
                                              ":" + std::to_string(bounds[3]) + ") runs off the screen");
            }
}

TEST_F(DemoLayoutClearTest, NothingIsDrawnOverAPlaquesWordsADoorOrARunningBoardsFrame)
{
    DemoWalk walk;
    const std::vector<SDrawn> hud = HudOverPuzzles(walk);
    ASSERT_GE(hud.size(), 6u);
    const auto drags = SolutionDrags();
    ASSERT_FALSE(drags.empty());
    std::set<std::string> files;
    for (const auto& [guid, file] : walk.Files())
        files.insert(file);
    SLayoutFindings findings;
    for (const std::string& file : files)
    {
        const SPlace& place = walk.Load(file);
        std::set<const SNode*> puzzles;
        for (const auto& [guid, node] : place.all)
            if (node->className == "CStartMGAction")
                if (const SNode* puzzle = place.Find(node->Field("Minigame")))
                    puzzles.insert(puzzle);
        // Every puzzle done: every done tick shown.
        std::set<std::string> done;
        for (const auto& [guid, node] : place.all)
            if (node->name == "Done Mark")
                done.insert(guid);
        CheckLayoutState(*this, file, place, nullptr, hud, done, {}, {}, findings);
        for (const SNode* puzzle : puzzles)
        {
            std::set<std::string> shown = done;
            std::set<std::string> hidden;
            StartState(*puzzle, shown, hidden);
            for (const SNode* up = puzzle; up != nullptr; up = up->parent)
                shown.insert(up->guid);
            const std::set<const SNode*> parts = PartsOf(place, *puzzle, puzzles);
            for (const SNode* part : parts)
                if (!PictureOf(*part).empty())
                    shown.insert(part->guid);
            const auto solution = drags.find(file + ": " + puzzle->name);
            CheckLayoutState(*this, file, place, puzzle, hud, shown, hidden,
                             solution == drags.end() ? decltype(solution->second){} : solution->second, findings);
        }
    }
    // Over 114 states of the places: 283 plaques, 143 doors and 48 boards
    // with a box of their own (counted in every state they are seen in).
    EXPECT_GE(findings.states, 100u);
    EXPECT_GE(findings.plaques, 250u);
    EXPECT_GE(findings.doors, 120u);
    EXPECT_GE(findings.boards, 40u);
    for (const std::string& fault : findings.faults)
        ADD_FAILURE() << fault;
}

// The check itself: a picture turned about its pivot covers where the turn
// takes it, and no longer where it lay unturned.
TEST(DemoBoardsDrawn, ATurnedPictureCoversWhereItsTurnTakesIt)
{
    SCoverage full{1, 1, {255}};
    SSprite hand;
    hand.picture = &full;
    hand.width = 40.0f;
    hand.height = 10.0f;
    hand.localX = 0.0f;
    hand.localY = 5.0f;
    hand.pivotX = 100.0f;
    hand.pivotY = 100.0f;
    EXPECT_EQ(CoveredIn(hand, 100, 95, 140, 105), 400);
    EXPECT_EQ(CoveredIn(hand, 106, 95, 140, 105), 340);
    hand.angle = kLayoutPi / 2.0f; // a quarter turn: pointing down
    EXPECT_EQ(CoveredIn(hand, 106, 95, 140, 105), 0);
    EXPECT_EQ(CoveredIn(hand, 95, 100, 105, 140), 400);
    const std::array<int, 4> bounds = hand.Bounds();
    EXPECT_EQ(bounds[0], 95);
    EXPECT_EQ(bounds[1], 100);
    EXPECT_EQ(bounds[2], 105);
    EXPECT_EQ(bounds[3], 140);
}

// The check itself: a picture drawn after another covers it where both are
// opaque, and only there.
TEST(DemoBoardsDrawn, APictureCoversAnotherOnlyWhereBothAreOpaque)
{
    SCoverage half{2, 1, {255, 0}};
    SCoverage full{1, 1, {255}};
    SNode node;
    const SDrawn under{&node, "under", &half, 0, 0, 40, 20};
    const SDrawn overLeft{&node, "left", &full, 0, 0, 20, 20};
    const SDrawn overRight{&node, "right", &full, 20, 0, 20, 20};
    const SDrawn overEdge{&node, "edge", &full, 10, 10, 20, 20};
    EXPECT_EQ(Covered(under, overLeft), 400);
    EXPECT_EQ(Covered(under, overRight), 0);
    EXPECT_EQ(Covered(under, overEdge), 100);
    EXPECT_EQ(OpaqueCount(under, false), 400);
    const SDrawn offScreen{&node, "off", &full, kScreenWidth - 10, 0, 20, 20};
    EXPECT_EQ(OpaqueCount(offScreen, true), 200);
}
} // namespace
#endif
