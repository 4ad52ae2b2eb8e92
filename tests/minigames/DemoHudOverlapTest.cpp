// Every clickable target of every demo location (switchers, zoom areas,
// items, logic objects, buttons; also those inside close-ups and hidden ones
// that show later) against the HUD's always-present parts: the menu, map,
// hint and diary buttons and the zone where the item bar slides up when the
// pointer arrives. A click on a spot both take goes to the HUD (it lies
// above), so no target may share a spot with them. The spots are sampled on
// a 2-pixel grid and asked of both widgets' own hit tests.
#include "core/Kelm.h"
#include "game/hidden_object/HOInstance.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace
{
using namespace Tarvo;

std::filesystem::path GameDir()
{
    return std::filesystem::path(TARVO_DEMO_DIR) / "Game";
}

// The scene files of the project's locations and hidden-object scenes.
std::vector<std::string> LocationFiles()
{
    const std::string project = Tarvo::Test::ReadFile(GameDir() / "demo.kelmproject");
    static const std::regex node(
        R"re(CLASSNAME="(CProject_Location|CProject_HOGame)"[^>]*>\s*<SCHEMA>[\s\S]*?<PROPERTY NAME="Filename">([^<]+)<)re");
    std::vector<std::string> files;
    for (std::sregex_iterator it(project.begin(), project.end(), node), end; it != end; ++it)
        files.push_back((*it)[2]);
    return files;
}

// Classes a player clicks: every switcher (doors, zoom areas, back arrows),
// every button, the items, item boxes and active elements that take a click,
// and the logic objects that start puzzles.
bool IsClickTarget(const std::string& className)
{
    static const std::regex target(
        R"(.*(Switcher|Button)|CItem|CItemObject|CItemV2Pickup|CItemBox|CActiveElement|CLogicObject|CHOItem)");
    return std::regex_match(className, target);
}

bool IsStoredItem(const std::string& className)
{
    return className == "CItem" || className == "CItemObject" || className == "CItemV2Pickup";
}

std::string PathOf(const std::shared_ptr<IHierarchyObject>& object)
{
    std::string path = object->GetName();
    for (std::shared_ptr<IHierarchyObject> up = object->GetParent(); up && up->GetParent(); up = up->GetParent())
        path = up->GetName() + "." + path;
    return path;
}

class DemoHudOverlap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
    }
    void TearDown() override
    {
        for (std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene && scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    std::shared_ptr<CHierarchy> Load(const std::string& file)
    {
        const std::string text = Tarvo::Test::ReadFile(GameDir() / file);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        if (bytes.empty() || !scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, file.c_str()), true))
            return nullptr;
        m_scenes.push_back(scene);
        return scene;
    }
    // Each location scene of the demo with its objects; a scene that does
    // not load is a failure.
    template <typename Visit> void ForEachPlace(const Visit& visit)
    {
        const std::vector<std::string> files = LocationFiles();
        EXPECT_GE(files.size(), 30u) << "the demo's locations were not found in its project";
        for (const std::string& file : files)
        {
            const std::shared_ptr<CHierarchy> scene = Load(file);
            if (!scene)
            {
                ADD_FAILURE() << file << " does not load";
                continue;
            }
            std::vector<std::shared_ptr<IHierarchyObject>> objects;
            scene->GetAllObjects(objects);
            visit(file, objects);
        }
    }
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
};

struct SHudPart
{
    std::string name;
    std::shared_ptr<CWidget> widget;
};

// The first spot (on a 2-pixel grid) that the HUD part and the target both
// take, or a negative x when they share none.
std::pair<int, int> SharedSpot(const SHudPart& part, CWidget& target)
{
    const vec2 at = part.widget->GetGlobalPosition();
    const int left = static_cast<int>(std::floor(at.x));
    const int top = static_cast<int>(std::floor(at.y));
    const int right = static_cast<int>(std::ceil(at.x + part.widget->GetWidth()));
    const int bottom = static_cast<int>(std::ceil(at.y + part.widget->GetHeight()));
    for (int y = top + 1; y < bottom; y += 2)
        for (int x = left + 1; x < right; x += 2)
            if (part.widget->HitTest(static_cast<float>(x), static_cast<float>(y)) &&
                target.HitTest(static_cast<float>(x), static_cast<float>(y)))
                return {x, y};
    return {-1, -1};
}

TEST_F(DemoHudOverlap, NoClickTargetOfALocationLiesUnderTheHudsButtonsOrItsItemBarZone)
{
    const Tarvo::Test::LogCapture quiet;
    const std::shared_ptr<CHierarchy> hud = Load("hud.kelmmap");
    ASSERT_NE(hud, nullptr);
    std::vector<SHudPart> parts;
    for (const char* name : {"Menu Button", "Map Button", "Hint Button", "Diary Button", "Inventory Slide Area"})
    {
        const auto widget = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath(std::string("HUDScene.") + name));
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_GT(widget->GetWidth() * widget->GetHeight(), 0.0f) << name;
        parts.push_back({name, widget});
    }
    // The bar's zone reaches the screen's bottom edge: the bar slides up as
    // soon as the pointer is there.
    EXPECT_GE(parts.back().widget->GetGlobalPosition().y + parts.back().widget->GetHeight(), 768.0f);

    size_t targets = 0;
    ForEachPlace(
        [&](const std::string& file, const std::vector<std::shared_ptr<IHierarchyObject>>& objects)
        {
            for (const std::shared_ptr<IHierarchyObject>& object : objects)
            {
                const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                if (!widget || widget->GetNoInput() || !IsClickTarget(widget->GetClassName()))
                    continue;
                if (widget->GetWidth() <= 0.0f || widget->GetHeight() <= 0.0f)
                    continue;
                // A hidden item is a store a puzzle copies its pieces from (placed
                // where the puzzle puts them), not a thing in the room; a hidden
                // switcher or button is one that shows later, and counts.
                if (!widget->GetVisibleFlag() && IsStoredItem(widget->GetClassName()))
                    continue;
                ++targets;
                for (const SHudPart& part : parts)
                {
                    const auto [x, y] = SharedSpot(part, *widget);
                    EXPECT_LT(x, 0) << file << ": " << PathOf(object) << " (" << widget->GetClassName()
                                    << ") lies under the HUD's " << part.name << " at " << x << "," << y;
                }
            }
        });
    // The walk found the demo's doors, stands and buttons.
    EXPECT_GE(targets, 200u);
}

// While a puzzle plays, the HUD shows its rules and skip buttons at the top
// right, and a click there is the HUD's (a full skip bar skips the puzzle in
// front). No click target of any place (its doors, stands and pictures, the
// pieces of its puzzles, hidden ones that show later) may take a spot of that
// band, nor one within kBandClearance pixels of it: the band's spots (a
// 2-pixel grid over the two buttons' rectangles, grown by the clearance)
// against the target's own hit test.
constexpr float kBandClearance = 6.0f;

// The pieces of a puzzle the player clicks, drags or drops on (its tiles,
// tokens and boxes), whatever their class.
bool IsPuzzlePiece(const CWidget& widget)
{
    const std::shared_ptr<CClassTypeInfo> piece = CRTTISystem::Get().FindType("CMinigameObject");
    const std::shared_ptr<CClassTypeInfo> box = CRTTISystem::Get().FindType("CItemBox");
    return (piece && widget.IsKindOf(piece)) || (box && widget.IsKindOf(box));
}

TEST_F(DemoHudOverlap, NoClickTargetOfAPlaceLiesUnderTheMinigameButtonsBand)
{
    const Tarvo::Test::LogCapture quiet;
    const std::shared_ptr<CHierarchy> hud = Load("hud.kelmmap");
    ASSERT_NE(hud, nullptr);
    std::vector<SHudPart> parts;
    for (const char* name : {"MG Rules", "MG Skip.Skip"})
    {
        const auto widget = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath(std::string("HUDScene.") + name));
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_GT(widget->GetWidth() * widget->GetHeight(), 0.0f) << name;
        parts.push_back({name, widget});
    }
    size_t targets = 0;
    ForEachPlace(
        [&](const std::string& file, const std::vector<std::shared_ptr<IHierarchyObject>>& objects)
        {
            for (const std::shared_ptr<IHierarchyObject>& object : objects)
            {
                const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                if (!widget || widget->GetNoInput() || widget->GetWidth() <= 0.0f || widget->GetHeight() <= 0.0f)
                    continue;
                if (!IsClickTarget(widget->GetClassName()) && !IsPuzzlePiece(*widget))
                    continue;
                if (!widget->GetVisibleFlag() && IsStoredItem(widget->GetClassName()))
                    continue;
                ++targets;
                for (const SHudPart& part : parts)
                {
                    const vec2 from = part.widget->GetGlobalPosition() - vec2(kBandClearance, kBandClearance);
                    const vec2 to = part.widget->GetGlobalPosition() + vec2(part.widget->GetWidth() + kBandClearance,
                                                                            part.widget->GetHeight() + kBandClearance);
                    bool taken = false;
                    for (float y = std::floor(from.y) + 1.0f; y < to.y && !taken; y += 2.0f)
                        for (float x = std::floor(from.x) + 1.0f; x < to.x && !taken; x += 2.0f)
                            if (widget->HitTest(x, y))
                            {
                                taken = true;
                                ADD_FAILURE() << file << ": " << PathOf(object) << " (" << widget->GetClassName()
                                              << ") takes " << x << "," << y << ", under the HUD's " << part.name
                                              << " or within " << kBandClearance << " pixels of it";
                            }
                }
            }
        });
    // The walk found the demo's doors, stands, buttons and puzzle pieces.
    EXPECT_GE(targets, 300u) << targets;
}

// The minigame parts of the HUD, shown with the skip bar full, take a click
// on their rules and skip buttons only: a group that holds them (the skip
// button with its bar) passes every other spot on to the place beneath. The
// game's own pick is asked on a 4-pixel grid over the screen.
TEST_F(DemoHudOverlap, TheMinigamePartsOfTheHudTakeAClickOnTheirButtonsOnly)
{
    const Tarvo::Test::LogCapture quiet;
    const std::shared_ptr<CHierarchy> hud = Load("hud.kelmmap");
    ASSERT_NE(hud, nullptr);
    std::vector<std::shared_ptr<CHierarchyObject>> shown;
    for (const char* name : {"MG Skip", "MG Rules", "MG Help"})
    {
        const auto part = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath(std::string("HUDScene.") + name));
        ASSERT_NE(part, nullptr) << name;
        part->SetVisible(true);
        shown.push_back(part);
    }
    const auto skip = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath("HUDScene.MG Skip.Skip"));
    const auto rules = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath("HUDScene.MG Rules"));
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(rules, nullptr);
    // A full bar lets the skip button take input.
    skip->SetNoInput(false);
    const auto inside = [](const CWidget& button, float x, float y)
    {
        const vec2 at = button.GetGlobalPosition();
        return at.x <= x && x <= at.x + button.GetWidth() && at.y <= y && y <= at.y + button.GetHeight();
    };
    size_t buttonSpots = 0;
    for (const std::shared_ptr<CHierarchyObject>& part : shown)
    {
        size_t faults = 0;
        for (int y = 1; y < 768 && faults < 3; y += 4)
            for (int x = 1; x < 1024 && faults < 3; x += 4)
            {
                bool found = false;
                const std::shared_ptr<CHierarchyObject> picked =
                    part->PickObjectAtPoint(vec2(float(x), float(y)), false, found);
                if (!found || !picked)
                    continue;
                const bool button = (picked == skip && inside(*skip, float(x), float(y))) ||
                                    (picked == rules && inside(*rules, float(x), float(y)));
                if (button)
                {
                    ++buttonSpots;
                    continue;
                }
                ++faults;
                ADD_FAILURE() << "the HUD's " << PathOf(picked) << " (" << picked->GetClassName() << ") takes " << x
                              << "," << y;
            }
    }
    // Both buttons were found by the pick over most of their rectangles.
    EXPECT_GT(buttonSpots, size_t((120 * 44 + 120 * 48) / 16 * 9 / 10));
}

// A plain widget (class CWidget) of the demo groups other objects, marks a
// point (a flight's target, a store a board copies from) or spans an area a
// board lays its pieces in. Taking a click of its own it swallows the click
// meant for what lies beneath (a door, a piece, a miss the hint help counts)
// and does nothing with it, as the skip button's group did over the hand
// wing's table. In every scene file of the demo, each plain widget with a
// size takes no input, unless an action is wired to one of its events or it
// is a hidden-object search's scene root (a tap there is the search's wrong
// click).
bool WiredToAnEvent(const CHierarchyObject& widget)
{
    for (const std::shared_ptr<CHierarchyObject>& child : widget.GetChildren())
        if (child->GetName().rfind("On", 0) == 0 && !child->GetChildren().empty())
            return true;
    for (int i = 0; i < widget.GetTriggerCount(); ++i)
        if (const std::shared_ptr<CTrigger> trigger = widget.GetTrigger(i); trigger && trigger->GetConnectionCount() > 0)
            return true;
    return false;
}

TEST_F(DemoHudOverlap, NoPlainWidgetOfTheDemoTakesAClickItDoesNothingWith)
{
    const Tarvo::Test::LogCapture quiet;
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(GameDir()))
        if (entry.path().extension() == ".kelmmap")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 30u);
    size_t plain = 0;
    for (const std::filesystem::path& file : files)
    {
        const std::shared_ptr<CHierarchy> scene = Load(file.filename().string());
        if (!scene)
        {
            ADD_FAILURE() << file.filename() << " does not load";
            continue;
        }
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        std::vector<std::shared_ptr<CHierarchyObject>> searchRoots;
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
            if (const auto run = std::dynamic_pointer_cast<CHOInstance>(object))
                searchRoots.push_back(run->GetSceneRoot());
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
        {
            const auto widget = std::dynamic_pointer_cast<CWidget>(object);
            if (!widget || widget->GetClassName() != "CWidget" || widget->GetWidth() <= 0.0f ||
                widget->GetHeight() <= 0.0f)
                continue;
            ++plain;
            if (widget->GetNoInput() || WiredToAnEvent(*widget) ||
                std::find(searchRoots.begin(), searchRoots.end(), widget) != searchRoots.end())
                continue;
            ADD_FAILURE() << file.filename().string() << ": " << PathOf(object) << " (" << widget->GetWidth() << " x "
                          << widget->GetHeight() << ") takes a click and does nothing with it: set \"No Input\"";
        }
    }
    // The walk found the demo's groups, stores and markers.
    EXPECT_GE(plain, 60u) << plain;
}

// While a puzzle runs its player clicks its buttons over and over, quickly,
// beside the HUD's buttons: a press a little off one of the puzzle's must
// not open the menu, the map, the hint or the diary. Every spot a puzzle's
// own click target takes keeps kPuzzleClearance pixels from each of these
// buttons' spots (the buttons' rectangles, grown by the clearance, against
// the target's own hit test on a 2-pixel grid).
constexpr float kPuzzleClearance = 8.0f;

bool BelowAPuzzle(std::shared_ptr<IHierarchyObject> object)
{
    static const std::regex puzzle(R"(C.*Minigame)");
    for (object = object->GetParent(); object; object = object->GetParent())
        if (std::regex_match(object->GetClassName(), puzzle))
            return true;
    return false;
}

TEST_F(DemoHudOverlap, EveryButtonOfAPuzzleKeepsClearOfTheHudsButtons)
{
    const Tarvo::Test::LogCapture quiet;
    const std::shared_ptr<CHierarchy> hud = Load("hud.kelmmap");
    ASSERT_NE(hud, nullptr);
    std::vector<SHudPart> parts;
    for (const char* name : {"Menu Button", "Map Button", "Hint Button", "Diary Button"})
    {
        const auto widget = std::dynamic_pointer_cast<CWidget>(hud->FindObjectByPath(std::string("HUDScene.") + name));
        ASSERT_NE(widget, nullptr) << name;
        parts.push_back({name, widget});
    }
    size_t targets = 0;
    ForEachPlace(
        [&](const std::string& file, const std::vector<std::shared_ptr<IHierarchyObject>>& objects)
        {
            for (const std::shared_ptr<IHierarchyObject>& object : objects)
            {
                const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                if (!widget || widget->GetNoInput() || !IsClickTarget(widget->GetClassName()) || !BelowAPuzzle(object))
                    continue;
                if (widget->GetWidth() <= 0.0f || widget->GetHeight() <= 0.0f)
                    continue;
                ++targets;
                const vec2 at = widget->GetGlobalPosition();
                for (const SHudPart& part : parts)
                {
                    const vec2 from = part.widget->GetGlobalPosition() - vec2(kPuzzleClearance, kPuzzleClearance);
                    const vec2 to =
                        part.widget->GetGlobalPosition() +
                        vec2(part.widget->GetWidth() + kPuzzleClearance, part.widget->GetHeight() + kPuzzleClearance);
                    bool near = false;
                    for (float y = std::floor(at.y) + 1.0f; y < at.y + widget->GetHeight() && !near; y += 2.0f)
                        for (float x = std::floor(at.x) + 1.0f; x < at.x + widget->GetWidth() && !near; x += 2.0f)
                            if (from.x < x && x < to.x && from.y < y && y < to.y && widget->HitTest(x, y))
                            {
                                near = true;
                                ADD_FAILURE() << file << ": " << PathOf(object) << " (" << widget->GetClassName()
                                              << ") takes " << x << "," << y << ", within " << kPuzzleClearance
                                              << " pixels of the HUD's " << part.name;
                            }
                }
            }
        });
    // The walk found the buttons of the demo's puzzles.
    EXPECT_GE(targets, 30u);
}

// A dial's rings turn round their pivots and start at random angles, and a
// ring takes a press anywhere on its turned square: at no angle may a ring
// take a spot of a click target of its place that lies outside its board (the
// stand that starts the dial, a door beside it), or that target cannot be
// clicked while the ring stands so. Every degree of a full turn is tried for
// each ring on its own, as the draw and the partner turns can leave each ring
// at any angle.
TEST_F(DemoHudOverlap, NoAngleOfADialsRingCoversAClickTargetOfItsPlace)
{
    const Tarvo::Test::LogCapture quiet;
    size_t rings = 0;
    ForEachPlace(
        [&](const std::string& file, const std::vector<std::shared_ptr<IHierarchyObject>>& objects)
        {
            for (const std::shared_ptr<IHierarchyObject>& board : objects)
            {
                if (board->GetClassName() != "CRingsMinigame")
                    continue;
                const auto below = [&](std::shared_ptr<IHierarchyObject> object)
                {
                    for (; object; object = object->GetParent())
                        if (object == board)
                            return true;
                    return false;
                };
                std::vector<std::shared_ptr<CWidget>> targets;
                std::vector<std::shared_ptr<CWidget>> boardRings;
                for (const std::shared_ptr<IHierarchyObject>& object : objects)
                {
                    const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                    if (!widget || widget->GetNoInput() || widget->GetWidth() <= 0.0f || widget->GetHeight() <= 0.0f)
                        continue;
                    if (below(object) && widget->GetClassName() == "CMinigameObject")
                        boardRings.push_back(widget);
                    else if (!below(object) && IsClickTarget(widget->GetClassName()))
                        targets.push_back(widget);
                }
                EXPECT_FALSE(boardRings.empty()) << file << ": " << PathOf(board) << " has no rings";
                for (const std::shared_ptr<CWidget>& ring : boardRings)
                {
                    ++rings;
                    // The turned square stays within the circle through its
                    // corner farthest from the pivot.
                    const vec2 centre = ring->GetGlobalPosition();
                    const vec2 pivot = ring->GetPivot();
                    const float reachX = std::max(pivot.x, ring->GetWidth() - pivot.x);
                    const float reachY = std::max(pivot.y, ring->GetHeight() - pivot.y);
                    const float reach = std::sqrt(reachX * reachX + reachY * reachY) + 1.0f;
                    const float start = ring->GetRotation();
                    for (const std::shared_ptr<CWidget>& target : targets)
                    {
                        // The target's spots (on a 2-pixel grid) a turn can reach.
                        std::vector<vec2> spots;
                        const vec2 at = target->GetGlobalPosition();
                        for (float y = std::floor(at.y) + 1.0f; y < at.y + target->GetHeight(); y += 2.0f)
                            for (float x = std::floor(at.x) + 1.0f; x < at.x + target->GetWidth(); x += 2.0f)
                                if (std::hypot(x - centre.x, y - centre.y) <= reach && target->HitTest(x, y))
                                    spots.push_back(vec2(x, y));
                        for (int degree = 0; degree < 360 && !spots.empty(); ++degree)
                        {
                            ring->SetRotation(start + float(degree) * 3.1415927f / 180.0f);
                            const auto taken =
                                std::find_if(spots.begin(), spots.end(),
                                             [&](const vec2& spot) { return ring->HitTest(spot.x, spot.y); });
                            if (taken != spots.end())
                            {
                                ADD_FAILURE()
                                    << file << ": " << PathOf(ring) << " turned " << degree << " degrees takes "
                                    << PathOf(target) << " at " << taken->x << "," << taken->y;
                                break;
                            }
                        }
                        ring->SetRotation(start);
                    }
                }
            }
        });
    // The walk found the demo's dial and its three rings.
    EXPECT_GE(rings, 3u);
}
} // namespace
#endif
