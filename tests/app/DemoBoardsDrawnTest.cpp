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

#include <gtest/gtest.h>

#if defined(TARVO_HAVE_LIBPNG)
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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
