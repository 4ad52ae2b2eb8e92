#pragma once
// A walk through the demo planned from its own files, for the tests that play
// it by clicks in one headless run (null renderer, fixed 1/64 s frames): from
// a start place, each door (a visible location switcher, or a button that
// goes through a hidden one) leads into a place not visited yet; there the
// place's puzzles are played, then its own doors are walked the same way,
// then its back arrow is clicked.
//
// A puzzle is a minigame that an action of the files starts: at a stand (an
// object whose click starts it, or a close-up switcher whose close-up starts
// it when it opens), on entering the place, or when the puzzle before it
// finishes. Played, a puzzle is skipped (H fills the HUD's skip bar, then
// the skip button) and a close-up that stays open after it is closed by its
// Close button; with the rules asked for, the HUD's rules button is pressed
// around a click on the rules themselves first.
//
// Each step is a click or a key and what the run's log must say after it
// and before the next step; the doors and back arrows also name the switch
// they cause, in the plan's order.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo::Test::Walk
{
inline std::filesystem::path GameDir()
{
    return std::filesystem::path(TARVO_DEMO_DIR) / "Game";
}

// hud.kelmmap: the minigame skip button at 884:16 (120 x 48), the rules
// button "MG Rules" at 756:16 (120 x 44).
constexpr int kSkipX = 944;
constexpr int kSkipY = 40;
constexpr int kRulesX = 816;
constexpr int kRulesY = 38;

// An object of a scene file: its class, GUID, own fields and children.
struct SNode
{
    std::string name;
    std::string className;
    std::string guid;
    std::map<std::string, std::string> fields;
    std::vector<std::unique_ptr<SNode>> children;
    const SNode* parent = nullptr;
    float x = 0.0f; // global place: the sum of the positions down to it
    float y = 0.0f;
    std::string Field(const std::string& key, const std::string& otherwise = "") const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? otherwise : it->second;
    }
    const SNode* Child(const std::string& childName) const
    {
        for (const auto& child : children)
            if (child->name == childName)
                return child.get();
        return nullptr;
    }
};

// The value of the attribute name="..." in an element's text (from its '<'
// to its '>'); empty when it has none.
inline std::string AttributeOf(std::string_view element, std::string_view name)
{
    for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1))
    {
        const size_t quote = at + name.size();
        if ((at == 0 || element[at - 1] == ' ' || element[at - 1] == '\t' || element[at - 1] == '\n' ||
             element[at - 1] == '\r') &&
            element.substr(quote, 2) == "=\"")
        {
            const size_t end = element.find('"', quote + 2);
            if (end == std::string_view::npos)
                return {};
            return std::string(element.substr(quote + 2, end - quote - 2));
        }
    }
    return {};
}

// The object tree of a scene file or of the game's dump of a running scene:
// its objects (with NAME, CLASSNAME and GUID in any order), their children
// and their properties (a value holding no markup); comments are skipped.
inline std::unique_ptr<SNode> ReadTree(std::string_view text)
{
    auto root = std::make_unique<SNode>();
    std::vector<SNode*> open{root.get()};
    constexpr std::string_view kObject = "<OBJECT";
    constexpr std::string_view kObjectEnd = "</OBJECT>";
    constexpr std::string_view kProperty = "<PROPERTY NAME=\"";
    constexpr std::string_view kPropertyEnd = "</PROPERTY>";
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at))
    {
        const std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<!--")
        {
            const size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
        }
        else if (rest.substr(0, kObject.size()) == kObject && rest.size() > kObject.size() &&
                 space(rest[kObject.size()]))
        {
            // The element's end: the first '>' outside a quoted value.
            size_t end = kObject.size();
            for (bool quoted = false; end < rest.size() && (quoted || rest[end] != '>'); ++end)
                quoted = rest[end] == '"' ? !quoted : quoted;
            if (end == rest.size())
                break;
            const std::string_view element = rest.substr(0, end);
            auto node = std::make_unique<SNode>();
            node->name = AttributeOf(element, "NAME");
            node->className = AttributeOf(element, "CLASSNAME");
            node->guid = AttributeOf(element, "GUID");
            node->parent = open.back();
            SNode* raw = node.get();
            open.back()->children.push_back(std::move(node));
            if (element.back() != '/')
                open.push_back(raw);
            at += end + 1;
        }
        else if (rest.substr(0, kObjectEnd.size()) == kObjectEnd)
        {
            if (open.size() > 1)
                open.pop_back();
            at += kObjectEnd.size();
        }
        else if (rest.substr(0, kProperty.size()) == kProperty)
        {
            const size_t nameEnd = rest.find('"', kProperty.size());
            if (nameEnd == std::string_view::npos || rest.substr(nameEnd, 2) != "\">")
            {
                ++at;
                continue;
            }
            const size_t value = nameEnd + 2;
            const size_t next = rest.find('<', value);
            if (next != std::string_view::npos && rest.substr(next, kPropertyEnd.size()) == kPropertyEnd)
            {
                open.back()->fields[std::string(rest.substr(kProperty.size(), nameEnd - kProperty.size()))] =
                    std::string(rest.substr(value, next - value));
                at += next + kPropertyEnd.size();
            }
            else
                at += value;
        }
        else
            ++at;
    }
    return root;
}

inline void Place(SNode& node, float x, float y)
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

inline void Collect(const SNode& node, std::vector<const SNode*>& room, std::map<std::string, const SNode*>& all,
                    bool inCloseUp)
{
    // Close-ups and puzzles hold no doors of the room.
    inCloseUp = inCloseUp || node.className == "CZoomScene";
    if (!inCloseUp)
        room.push_back(&node);
    if (!node.guid.empty())
        all[node.guid] = &node;
    for (const auto& child : node.children)
        Collect(*child, room, all, inCloseUp);
}

struct SPlace
{
    std::unique_ptr<SNode> tree;
    std::vector<const SNode*> objects; // outside the close-ups
    std::map<std::string, const SNode*> all;
    const SNode* Find(const std::string& guid) const
    {
        const auto it = all.find(guid);
        return it == all.end() ? nullptr : it->second;
    }
};

struct SDoor
{
    std::string name;
    int x = 0;
    int y = 0;
    std::string target; // the project node's GUID
};

inline bool Shown(const SNode& node)
{
    return node.Field("Visible", "1") != "0" && node.Field("No Input", "0") != "1";
}

// The back arrow: a back switcher (to the place visited last) or a location
// switcher to the one place whose door leads here, showing the arrow.
inline bool IsBackArrow(const SNode& node)
{
    return node.className == "CBackSwitcher" ||
           (node.className == "CLocationSwitcher" && node.Field("Texture Name") == "back.png");
}

inline std::pair<int, int> Centre(const SNode& node)
{
    return {static_cast<int>(node.x + std::stof(node.Field("Width", "0")) / 2.0f),
            static_cast<int>(node.y + std::stof(node.Field("Height", "0")) / 2.0f)};
}

// The minigame the named action group of an object starts, if any.
inline std::string StartedBy(const SNode* node, const std::string& group)
{
    if (node == nullptr)
        return {};
    if (const SNode* actions = node->Child(group))
        for (const auto& action : actions->children)
            if (action->className == "CStartMGAction")
                return action->Field("Minigame");
    return {};
}

// A puzzle and how it is reached.
struct SStand
{
    std::string name;
    int x = 0;
    int y = 0;
    std::string puzzle; // the minigame's GUID
};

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
            Collect(*place.tree, place.objects, place.all, false);
        }
        return place;
    }
    std::string FileOf(const std::string& guid) const
    {
        const auto it = m_files.find(guid);
        return it == m_files.end() ? std::string() : it->second;
    }
    const std::map<std::string, std::string>& Files() const { return m_files; }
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
    // The stands of a place in the order of its file: shown objects whose
    // click starts a puzzle, and close-up switchers whose close-up starts one.
    std::vector<SStand> Stands(const std::string& file)
    {
        const SPlace& place = Load(file);
        std::vector<SStand> stands;
        for (const SNode* object : place.objects)
        {
            if (object->Field("Visible", "1") == "0")
                continue;
            std::string puzzle = StartedBy(object, "OnClick");
            if (object->className == "CZoomSwitcher" && Shown(*object))
                puzzle = StartedBy(place.Find(object->Field("Target")), "OnShow");
            if (puzzle.empty() || place.Find(puzzle) == nullptr)
                continue;
            const auto [x, y] = Centre(*object);
            stands.push_back({object->name, x, y, puzzle});
        }
        return stands;
    }
    // The puzzle the place starts when the player enters it.
    std::string OnEntry(const std::string& file)
    {
        for (const SNode* object : Load(file).objects)
            if (object->className == "CLocation")
                return StartedBy(object, "OnEnter");
        return {};
    }

private:
    std::map<std::string, std::string> m_files;
    std::map<std::string, SPlace> m_places;
};

// One input of the plan and what must follow it.
struct SStep
{
    uint64_t frame = 0;
    bool key = false; // else a left click
    int x = 0;
    int y = 0;
    std::string keyName;
    std::string what;
    std::string place; // the file the input is made in
    bool stand = false; // a click on a stand
    std::string to;   // a switch: the file switched to
    std::string from; // and the file switched from
    std::vector<std::string> expect; // log texts after it, before the next step
    std::vector<std::string> refuse; // log texts that must not be there
    // log texts after the last `since` before it, before the next step
    std::string since;
    std::vector<std::string> expectSince;
    std::string Logged() const
    {
        return key ? "Developer run: the key " + keyName + " after frame " + std::to_string(frame) + "."
                   : "Developer run: a left click at " + std::to_string(x) + "," + std::to_string(y) +
                         " after frame " + std::to_string(frame) + ".";
    }
};

struct SOptions
{
    bool rules = false;    // press the rules button around a click on the rules
    bool finished = false; // the puzzles were finished before: a stand starts none
    // the skip button's state follows each puzzle's start (not ready), H
    // (ready) and the skip (not ready)
    bool skipState = false;
};

// Frames from a click to the next: the fade out, the switch, the fade in
// (half a second each way) and a little more.
constexpr uint64_t kLeg = 100;
// From a puzzle's start to the first press of a HUD button (the buttons fade
// in over half a second; a close-up opens first).
constexpr uint64_t kSettle = 60;
// The runs' fixed step: 1/64 s a frame.
constexpr double kFramesPerSecond = 64.0;
// Between presses of the HUD's buttons.
constexpr uint64_t kPress = 10;
// After the skip: the skip's own animations, which hold the input (boards
// turn their pieces home; how far depends on the random start, which any
// change to what draws random numbers before shifts: up to about 5 s).
constexpr uint64_t kAfterSkip = 330;

class Planner
{
public:
    Planner(DemoWalk& walk, SOptions options) : m_walk(walk), m_options(options) {}
    std::vector<SStep> plan;
    uint64_t frame = 40;
    std::vector<std::string> played; // "<file>: <puzzle>"

    void Walk(const std::string& file, std::set<std::string>& seen)
    {
        PlayPlace(file);
        for (const SDoor& door : m_walk.Doors(file))
        {
            const std::string into = m_walk.FileOf(door.target);
            if (!seen.insert(into).second)
                continue;
            const SNode* back = m_walk.Back(into);
            if (back == nullptr)
            {
                ADD_FAILURE() << into << " (behind " << file << ": " << door.name << ") has no back arrow";
                continue;
            }
            Click(door.x, door.y, file + ": " + door.name);
            plan.back().to = into;
            plan.back().from = file;
            plan.back().expect.push_back("(" + into + ") from ");
            frame += kLeg;
            Walk(into, seen);
            const auto [x, y] = Centre(*back);
            Click(x, y, into + ": " + back->name);
            plan.back().to = file;
            plan.back().from = into;
            plan.back().expect.push_back("(" + file + ") from ");
            frame += kLeg;
        }
    }

    // The door of `file` into `into`, clicked (the walk goes on there).
    void Enter(const std::string& file, const std::string& into)
    {
        for (const SDoor& door : m_walk.Doors(file))
            if (m_walk.FileOf(door.target) == into)
            {
                Click(door.x, door.y, file + ": " + door.name);
                plan.back().to = into;
                plan.back().from = file;
                plan.back().expect.push_back("(" + into + ") from ");
                frame += kLeg;
                return;
            }
        ADD_FAILURE() << file << " has no door into " << into;
    }
    // The back arrow of the place the walk ends in, which leads to `to`.
    void Leave(const std::string& file, const std::string& to)
    {
        const SNode* back = m_walk.Back(file);
        ASSERT_NE(back, nullptr) << file << " has no back arrow";
        const auto [x, y] = Centre(*back);
        Click(x, y, file + ": " + back->name);
        plan.back().to = to;
        plan.back().from = file;
        plan.back().expect.push_back("(" + to + ") from ");
        frame += kLeg;
    }

    // A click or a key at the plan's frame; `what` begins with the file it is made in.
    void Click(int x, int y, const std::string& what)
    {
        SStep step;
        step.frame = frame;
        step.x = x;
        step.y = y;
        step.what = what;
        step.place = what.substr(0, what.find(": "));
        plan.push_back(step);
    }
    void Key(const std::string& name, const std::string& what)
    {
        SStep step;
        step.frame = frame;
        step.key = true;
        step.keyName = name;
        step.what = what;
        step.place = what.substr(0, what.find(": "));
        plan.push_back(step);
    }

private:
    static std::string Stem(const std::string& file) { return file.substr(0, file.find('.')); }
    std::string Started(const SNode& puzzle, const std::string& file) const
    {
        return "Starting '" + puzzle.className + "' minigame on hierarchy '" + Stem(file) + "'";
    }
    void PlayPlace(const std::string& file)
    {
        const SPlace& place = m_walk.Load(file);
        if (const SNode* first = place.Find(m_walk.OnEntry(file)))
        {
            // Entering started it: the door's step (or, at the start place,
            // the first one) comes before its start.
            if (!plan.empty())
            {
                plan.back().expect.push_back("CStartMGAction::DoFireAction - " + first->name);
                (m_options.finished ? plan.back().refuse : plan.back().expect).push_back(Started(*first, file));
            }
            Play(file, *first);
        }
        for (const SStand& stand : m_walk.Stands(file))
        {
            const SNode* puzzle = place.Find(stand.puzzle);
            Click(stand.x, stand.y, file + ": " + stand.name);
            plan.back().stand = true;
            plan.back().expect.push_back("CStartMGAction::DoFireAction - " + puzzle->name);
            (m_options.finished ? plan.back().refuse : plan.back().expect).push_back(Started(*puzzle, file));
            Play(file, *puzzle);
        }
    }
    // The close-up a puzzle stands in, if any: a zoom content, or a panel
    // over the room with a Close of its own.
    static const SNode* CloseUpOf(const SNode& puzzle)
    {
        for (const SNode* up = puzzle.parent; up != nullptr; up = up->parent)
            if (up->className == "CZoomContent" || up->Child("Close") != nullptr)
                return up;
        return nullptr;
    }
    // Whether the puzzle's finish puts its close-up away itself.
    static bool FinishCloses(const SNode& puzzle, const SNode& closeUp)
    {
        if (const SNode* finished = puzzle.Child("OnFinished"))
            for (const auto& action : finished->children)
                if (action->className == "CDelayAction" || action->className == "CGroupAction")
                    for (const auto& inner : action->children)
                        for (const auto& nested : inner->children)
                            if (nested->className == "CHideAction" && nested->Field("Target") == closeUp.guid)
                                return true;
        if (const SNode* finished = puzzle.Child("OnFinished"))
            for (const auto& action : finished->children)
                if ((action->className == "CCallFunctionAction" && action->Field("Object") == closeUp.guid &&
                     action->Field("Function") == "Hide") ||
                    (action->className == "CHideAction" && action->Field("Target") == closeUp.guid))
                    return true;
        return false;
    }
    void Play(const std::string& file, const SNode& puzzle)
    {
        const SPlace& place = m_walk.Load(file);
        const std::string what = file + ": " + puzzle.name;
        const SNode* closeUp = CloseUpOf(puzzle);
        // The earliest frame it can start at: that of the step that starts it.
        const uint64_t earliest = plan.empty() ? 0 : plan.back().frame;
        frame += kSettle;
        if (!m_options.finished)
        {
            played.push_back(what);
            // The step that started it: the skip waits for its bar (and H,
            // below, fills it; the one change before the skip).
            if (m_options.skipState && !plan.empty())
                plan.back().expect.push_back("The skip button is not ready");
            if (m_options.rules)
            {
                const std::string rules = "The rules of minigame " + puzzle.name + " are ";
                const SNode* popup = place.Find(puzzle.Field("Guidelines popup"));
                if (popup == nullptr)
                {
                    ADD_FAILURE() << what << " has no rules";
                    return;
                }
                const auto [px, py] = Centre(*popup);
                Click(kRulesX, kRulesY, what + ": rules");
                plan.back().expect.push_back(rules + "shown");
                frame += kPress;
                Click(kRulesX, kRulesY, what + ": rules again");
                plan.back().expect.push_back(rules + "hidden");
                frame += kPress;
                Click(kRulesX, kRulesY, what + ": rules a third time");
                plan.back().expect.push_back(rules + "shown");
                frame += kPress;
                // A click on the rules closes them; the rules button then shows them again.
                Click(px, py, what + ": a click on the rules");
                plan.back().refuse.push_back(rules);
                frame += kPress;
                Click(kRulesX, kRulesY, what + ": rules after the click on them");
                plan.back().expect.push_back(rules + "shown");
                frame += kPress;
            }
            Key("H", what + ": H");
            if (m_options.skipState)
            {
                // H fills the bar, unless the bar can have filled by itself
                // before it (a puzzle the finish of the one before starts, as
                // soon as that skip has put its board right, waits for the
                // skip's longest animations first): then the button is ready
                // by H, from the puzzle's start on.
                const double skipTime = std::stod(puzzle.Field("Minigame Time", "60"));
                if (static_cast<double>(frame - earliest) < skipTime * kFramesPerSecond)
                    plan.back().expect.push_back("The skip button is ready");
                else
                {
                    plan.back().since = Started(puzzle, file);
                    plan.back().expectSince.push_back("The skip button is ready");
                }
            }
            frame += kPress;
            Click(kSkipX, kSkipY, what + ": skip");
            plan.back().expect.push_back("Skipping MG " + puzzle.name);
            if (m_options.skipState)
                plan.back().expect.push_back("The skip button is not ready");
            if (m_options.rules)
                plan.back().expect.push_back("The rules of minigame " + puzzle.name + " are hidden");
            frame += kAfterSkip;
            if (const SNode* next = place.Find(StartedBy(&puzzle, "OnFinished")))
            {
                plan.back().expect.push_back(Started(*next, file));
                Play(file, *next);
            }
        }
        if (closeUp != nullptr && (m_options.finished || !FinishCloses(puzzle, *closeUp)))
            if (const SNode* close = closeUp->Child("Close"))
            {
                const auto [x, y] = Centre(*close);
                Click(x, y, what + ": close");
                frame += kSettle;
            }
    }

    DemoWalk& m_walk;
    SOptions m_options;
};

// The clicks and the keys of a plan, as -click_frames and -key_frames take them.
inline std::pair<std::string, std::string> Inputs(const std::vector<SStep>& plan)
{
    std::string clicks;
    std::string keys;
    for (const SStep& step : plan)
    {
        std::string& list = step.key ? keys : clicks;
        list += (list.empty() ? "" : ";") + std::to_string(step.frame) + "@" +
                (step.key ? step.keyName : std::to_string(step.x) + "," + std::to_string(step.y));
    }
    return {clicks, keys};
}

// Checks the run's log against the plan from the log's offset `from` on:
// every step's input was handled, what must follow it follows it before the
// next step (and what must not does not), and the switches of the run are
// those of the plan's doors and back arrows, in order.
inline void CheckLog(const std::string& log, const std::vector<SStep>& plan, size_t from = 0)
{
    std::vector<size_t> at;
    for (const SStep& step : plan)
    {
        const size_t found = log.find(step.Logged(), from);
        ASSERT_NE(found, std::string::npos) << step.what << ": \"" << step.Logged() << "\" is not in the log";
        at.push_back(found);
    }
    for (size_t i = 0; i < plan.size(); ++i)
    {
        const size_t end = i + 1 < plan.size() ? at[i + 1] : log.size();
        const std::string after = log.substr(at[i], end - at[i]);
        for (const std::string& text : plan[i].expect)
            EXPECT_NE(after.find(text), std::string::npos)
                << plan[i].what << " (frame " << plan[i].frame << "): \"" << text << "\" does not follow it";
        if (!plan[i].expectSince.empty())
        {
            const size_t since = log.rfind(plan[i].since, at[i]);
            EXPECT_NE(since, std::string::npos) << plan[i].what << ": \"" << plan[i].since << "\" is not before it";
            for (const std::string& text : plan[i].expectSince)
                if (since != std::string::npos)
                {
                    const size_t found = log.find(text, since);
                    EXPECT_LT(found, end) << plan[i].what << " (frame " << plan[i].frame << "): \"" << text
                                          << "\" is not between \"" << plan[i].since << "\" and the next step";
                }
        }
        for (const std::string& text : plan[i].refuse)
            EXPECT_EQ(after.find(text), std::string::npos)
                << plan[i].what << " (frame " << plan[i].frame << "): \"" << text << "\" follows it";
        // The walk breaks at the first step that went wrong: what came after it follows from it.
        if (::testing::Test::HasFailure())
        {
            ADD_FAILURE() << "the log from that step on:\n" << after;
            return;
        }
    }

    static const std::regex switched(R"(Switch to .+? \(([^)]+)\) from )");
    std::vector<std::string> seenSwitches;
    const std::string tail = log.substr(from);
    for (std::sregex_iterator it(tail.begin(), tail.end(), switched), end; it != end; ++it)
        seenSwitches.push_back((*it)[1]);
    std::vector<const SStep*> doors;
    for (const SStep& step : plan)
        if (!step.to.empty())
            doors.push_back(&step);
    for (size_t i = 0; i < doors.size(); ++i)
    {
        SCOPED_TRACE(doors[i]->what);
        ASSERT_LT(i, seenSwitches.size()) << "no switch after the click at frame " << doors[i]->frame << " ("
                                          << doors[i]->x << "," << doors[i]->y << ") in " << doors[i]->from;
        ASSERT_EQ(seenSwitches[i], doors[i]->to)
            << "the click at frame " << doors[i]->frame << " (" << doors[i]->x << "," << doors[i]->y << ") in "
            << doors[i]->from << "; the switches so far: " << testing::PrintToString(seenSwitches);
    }
    EXPECT_EQ(seenSwitches.size(), doors.size()) << testing::PrintToString(seenSwitches);
}

// Every puzzle of the demo: "<file>: <minigame>" for each minigame that an
// action of a scene file starts.
inline std::set<std::string> AllPuzzles(DemoWalk& walk)
{
    std::set<std::string> puzzles;
    for (const auto& [guid, file] : walk.Files())
    {
        const SPlace& place = walk.Load(file);
        for (const auto& [id, node] : place.all)
            if (node->className == "CStartMGAction")
                if (const SNode* puzzle = place.Find(node->Field("Minigame")))
                    puzzles.insert(file + ": " + puzzle->name);
    }
    return puzzles;
}
} // namespace Tarvo::Test::Walk
