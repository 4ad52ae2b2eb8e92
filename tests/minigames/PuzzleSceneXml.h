#pragma once
// Small writers of scene XML for the puzzle tests: an object with its
// properties and children, and the location of MinigameTestScene.h whose
// panel "Puzzle" holds the minigame "Lock" (of any class) with its pieces;
// and the puzzle tests' fixture, which can save the location and load it again.
#include "MinigameTestScene.h"
#include "core/KelmEnums.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Tarvo::Test
{
using PuzzleProperties = std::initializer_list<std::pair<std::string, std::string>>;

inline std::string PuzzleObject(const std::string& name, const std::string& className, int guid,
                                PuzzleProperties properties = {}, const std::string& children = "")
{
    std::string xml = "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + MinigameGuid(guid) +
                      "\">\n  <SCHEMA>";
    for (const auto& [property, value] : properties)
        xml += "<PROPERTY NAME=\"" + property + "\">" + value + "</PROPERTY>";
    return xml + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

// An event group named event holding one note that writes "note: <text>".
inline std::string NoteEvent(const std::string& event, int guid, const std::string& text)
{
    return PuzzleObject(event, "CHierarchyObject", guid, {}, Note("Note", guid + 1, "note: " + text));
}

// "x:y" of a position property.
inline std::string At(float x, float y)
{
    auto text = [](float v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    };
    return text(x) + ":" + text(y);
}

// The location: the minigame "Puzzle.Lock" of the class with its properties
// and pieces; outside lies beside "Puzzle" under the root.
inline std::string PuzzleScene(const std::string& className, PuzzleProperties properties, const std::string& pieces,
                               const std::string& outside = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           PuzzleObject(
               "Root", "CHierarchyRoot", 51, {},
               PuzzleObject("Puzzle", "CWidget", 60, {}, PuzzleObject("Lock", className, 70, properties, pieces)) +
                   outside) +
           "</HIERARCHY>\n";
}

inline std::string GuidList(std::initializer_list<int> guids)
{
    std::string list;
    for (int guid : guids)
        list += (list.empty() ? "" : "|") + MinigameGuid(guid);
    return list;
}

// The finishes the project was told of, with the Skip attribute or without.
inline int FinishReports(const CRecordingProject& project, bool skipped)
{
    int count = 0;
    for (const SRecordedEvent& e : project.events)
        if (e.event == EAchievementEvent::Finish &&
            (e.attribute == EAchievementEventAttribute::Skip) == skipped)
            ++count;
    return count;
}

class PuzzleSceneTest : public MinigameSceneTest
{
protected:
    // A binary save of the location, loaded into a new hierarchy in its place.
    void SaveAndReload()
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        m_scene->Finalize();
        m_scene = CHierarchy::Create(false);
        m_scene->SetProject(m_project);
        ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
        m_base = Find<CBaseMinigame>("Puzzle.Lock");
    }
};
} // namespace Tarvo::Test
