// Every way into the gallery's wings and out again, walked by clicks in one
// headless run of the game (null renderer, fixed 1/64 s frames). The walk is
// planned from the demo's own files: from the gallery, each door (a visible
// location switcher, or a button that goes through a hidden one) leads into
// a place not visited yet; from there its own doors are walked the same way;
// then its back arrow is clicked. The run's log must name every switch of
// the plan, in the plan's order: the door opened the place it names, the
// back arrow returned to the place the player came from. A click that the
// HUD takes (a door under the item bar's zone or under a HUD button) leaves
// the player where they were, and the walk's order breaks there.
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

std::filesystem::path GameDir()
{
    return std::filesystem::path(TARVO_DEMO_DIR) / "Game";
}

// An object of a scene file: its class, GUID, own fields and children.
struct SNode
{
    std::string name;
    std::string className;
    std::string guid;
    std::map<std::string, std::string> fields;
    std::vector<std::unique_ptr<SNode>> children;
    float x = 0.0f; // global place: the sum of the positions down to it
    float y = 0.0f;
    std::string Field(const std::string& key, const std::string& otherwise = "") const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? otherwise : it->second;
    }
};

// The object tree of a scene file (its files are written one element a
// line or a few on one line; attributes in the order NAME, CLASSNAME, GUID).
std::unique_ptr<SNode> ReadTree(const std::string& text)
{
    static const std::regex token(
        R"re(<OBJECT NAME="([^"]*)" CLASSNAME="([^"]*)" GUID="([^"]*)"\s*(/?)>|</OBJECT>|<PROPERTY NAME="([^"]*)">([^<]*)</PROPERTY>)re");
    auto root = std::make_unique<SNode>();
    std::vector<SNode*> open{root.get()};
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it)
    {
        const std::smatch& m = *it;
        if (m[1].matched)
        {
            auto node = std::make_unique<SNode>();
            node->name = m[1];
            node->className = m[2];
            node->guid = m[3];
            SNode* raw = node.get();
            open.back()->children.push_back(std::move(node));
            if (m[4].length() == 0)
                open.push_back(raw);
        }
        else if (m[5].matched)
            open.back()->fields[m[5]] = m[6];
        else if (open.size() > 1)
            open.pop_back();
    }
    return root;
}

void Place(SNode& node, float x, float y)
{
    const std::string at = node.Field("Transformation.Position");
    const size_t colon = at.find(':');
    if (colon != std::string::npos)
    {
        x += std::stof(at.substr(0, colon));
        y += std::stof(at.substr(colon + 1));
    }
    node.x = x;
    node.y = y;
    for (auto& child : node.children)
        Place(*child, x, y);
}

void Collect(SNode& node, std::vector<SNode*>& out, bool inCloseUp)
{
    // Close-ups and puzzles hold no doors of the room.
    inCloseUp = inCloseUp || node.className == "CZoomScene";
    if (!inCloseUp)
        out.push_back(&node);
    for (auto& child : node.children)
        Collect(*child, out, inCloseUp);
}

struct SPlace
{
    std::unique_ptr<SNode> tree;
    std::vector<SNode*> objects;
    const SNode* Find(const std::string& guid) const
    {
        for (const SNode* object : objects)
            if (object->guid == guid)
                return object;
        return nullptr;
    }
};

struct SDoor
{
    std::string name;
    int x = 0;
    int y = 0;
    std::string target; // the project node's GUID
};

bool Shown(const SNode& node)
{
    return node.Field("Visible", "1") != "0" && node.Field("No Input", "0") != "1";
}

// The back arrow: a back switcher (to the place visited last) or a location
// switcher to the one place whose door leads here, showing the arrow.
bool IsBackArrow(const SNode& node)
{
    return node.className == "CBackSwitcher" ||
           (node.className == "CLocationSwitcher" && node.Field("Texture Name") == "back.png");
}

std::pair<int, int> Centre(const SNode& node)
{
    return {static_cast<int>(node.x + std::stof(node.Field("Width", "0")) / 2.0f),
            static_cast<int>(node.y + std::stof(node.Field("Height", "0")) / 2.0f)};
}

class DemoWalk
{
public:
    DemoWalk()
    {
        const std::string project = Tarvo::Test::ReadFile(GameDir() / "demo.kelmproject");
        static const std::regex node(
            R"re(CLASSNAME="CProject_Location" GUID="([^"]+)">\s*<SCHEMA>[\s\S]*?<PROPERTY NAME="Filename">([^<]+)<)re");
        for (std::sregex_iterator it(project.begin(), project.end(), node), end; it != end; ++it)
            m_files[(*it)[1]] = (*it)[2];
    }
    const SPlace& Load(const std::string& file)
    {
        auto& place = m_places[file];
        if (!place.tree)
        {
            place.tree = ReadTree(Tarvo::Test::ReadFile(GameDir() / file));
            Place(*place.tree, 0.0f, 0.0f);
            Collect(*place.tree, place.objects, false);
        }
        return place;
    }
    std::string FileOf(const std::string& guid) const
    {
        const auto it = m_files.find(guid);
        return it == m_files.end() ? std::string() : it->second;
    }
    // The doors of a place in the order of its file.
    std::vector<SDoor> Doors(const std::string& file)
    {
        const SPlace& place = Load(file);
        std::vector<SDoor> doors;
        for (const SNode* object : place.objects)
        {
            if (!Shown(*object) || IsBackArrow(*object))
                continue;
            std::string target;
            if (object->className == "CLocationSwitcher")
                target = object->Field("Target");
            else if (object->className == "CButton")
                for (const auto& child : object->children)
                    if (child->className == "CSwitchAction")
                        if (const SNode* switcher = place.Find(child->Field("Target")))
                            if (switcher->className == "CLocationSwitcher")
                                target = switcher->Field("Target");
            if (target.empty() || FileOf(target).empty())
                continue;
            const auto [x, y] = Centre(*object);
            doors.push_back({object->name, x, y, target});
        }
        return doors;
    }
    const SNode* Back(const std::string& file)
    {
        for (const SNode* object : Load(file).objects)
            if (IsBackArrow(*object) && Shown(*object))
                return object;
        return nullptr;
    }

private:
    std::map<std::string, std::string> m_files;
    std::map<std::string, SPlace> m_places;
};

// One click of the plan and the switch it must cause.
struct SStep
{
    uint64_t frame = 0;
    int x = 0;
    int y = 0;
    std::string what;
    std::string to;   // the file switched to
    std::string from; // the file switched from
};

// Frames from a click to the next: the fade out, the switch, the fade in
// (half a second each way) and a little more.
constexpr uint64_t kLeg = 100;

void Walk(DemoWalk& walk, const std::string& file, std::set<std::string>& seen, std::vector<SStep>& plan,
          uint64_t& frame)
{
    for (const SDoor& door : walk.Doors(file))
    {
        const std::string into = walk.FileOf(door.target);
        if (!seen.insert(into).second)
            continue;
        const SNode* back = walk.Back(into);
        if (back == nullptr)
        {
            ADD_FAILURE() << into << " (behind " << file << ": " << door.name << ") has no back arrow";
            continue;
        }
        plan.push_back({frame, door.x, door.y, file + ": " + door.name, into, file});
        frame += kLeg;
        Walk(walk, into, seen, plan, frame);
        const auto [x, y] = Centre(*back);
        plan.push_back({frame, x, y, into + ": " + back->name, file, into});
        frame += kLeg;
    }
}

TEST(DemoWaysInAndOut, EveryDoorBehindTheGalleryOpensItsPlaceAndItsBackArrowReturns)
{
    DemoWalk walk;
    std::set<std::string> seen{"gallery.kelmmap", "hall.kelmmap"};
    std::vector<SStep> plan;
    uint64_t frame = 40;
    Walk(walk, "gallery.kelmmap", seen, plan, frame);
    // The gallery's five alcoves, the playground's and the workshop's doors,
    // and the wings behind the wings.
    ASSERT_GE(plan.size(), 2u * 12u) << "the walk found too few doors";

    std::string clicks;
    for (const SStep& step : plan)
        clicks += (clicks.empty() ? "" : ";") + std::to_string(step.frame) + "@" + std::to_string(step.x) + "," +
                  std::to_string(step.y);
    GameFolder folder;
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", "gallery", "-fixed_step",
                             "1/64", "-frame_limit", std::to_string(frame + 10), "-click_frames", clicks});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();

    // The switches of the run.
    static const std::regex switched(R"(Switch to .+? \(([^)]+)\) from )");
    std::vector<std::string> seenSwitches;
    for (std::sregex_iterator it(log.begin(), log.end(), switched), end; it != end; ++it)
        seenSwitches.push_back((*it)[1]);
    // A run started with -location enters its place without a switch.
    for (size_t i = 0; i < plan.size(); ++i)
    {
        SCOPED_TRACE(plan[i].what);
        ASSERT_LT(i, seenSwitches.size()) << "no switch after the click at frame " << plan[i].frame << " ("
                                          << plan[i].x << "," << plan[i].y << ") in " << plan[i].from;
        ASSERT_EQ(seenSwitches[i], plan[i].to)
            << "the click at frame " << plan[i].frame << " (" << plan[i].x << "," << plan[i].y << ") in "
            << plan[i].from << "; the switches so far: " << testing::PrintToString(seenSwitches);
    }
    EXPECT_EQ(seenSwitches.size(), plan.size());
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}
} // namespace
