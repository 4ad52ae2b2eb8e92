// A compiled scene is the same game as its XML: every scene of the demo, as
// the play command lays the game out (the demo copied, its scenes compiled by
// tarvo_scene_compiler), is loaded from its XML and from its compiled twin,
// and the two trees are compared object by object: name, class, GUID and
// every stored field's text, and every track's keys (count, times, blend
// modes, values) read through the track's key accessors, as the game's own
// callers read them. Key objects of a track whose twin holds track data are
// compared as those keys, not as objects. Every reference of an object finds
// its object in the twin when it does in the XML (a zoom scene names the keys
// its opening writes into). The twin stores no board's "loaded from save"
// mark that its XML lacks: the compiler's load is no first load of a run.
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "objects/Track.h"
#include "objects/TrackData.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/MathTypes.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"

#include "EngineClassesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(TARVO_DEMO_LAYOUT)
namespace
{
namespace DemoTwin
{
using namespace Tarvo;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One key as "time blend value", read the way the game reads keys: through
// the track, whichever form it holds them in.
std::string DescribeKey(CTrack& track, unsigned index)
{
    std::ostringstream text;
    float time = -1.0f;
    int blend = -1;
    text << (track.GetKeyTimeOffset(index, time) ? std::to_string(time) : "no time") << " "
         << (track.GetKeyBlendMode(index, blend) ? std::to_string(blend) : "no blend") << " ";
    float number = 0.0f;
    vec2 pair;
    vec3 triple;
    color colour;
    bool flag = false;
    std::string word;
    if (track.GetKeyValue(index, number))
        text << "float " << number;
    else if (track.GetKeyValue(index, pair))
        text << "vec2 " << pair.x << ":" << pair.y;
    else if (track.GetKeyValue(index, triple))
        text << "vec3 " << triple.x << ":" << triple.y << ":" << triple.z;
    else if (track.GetKeyValue(index, colour))
        text << "color " << colour.r << ":" << colour.g << ":" << colour.b << ":" << colour.a;
    else if (track.GetKeyValue(index, flag))
        text << "bool " << flag;
    else if (track.GetKeyValue(index, word))
        text << "string " << word;
    else
        text << "no value";
    return text.str();
}

struct STree
{
    // One line per object in walk order: full name, class, GUID, fields.
    std::vector<std::string> objects;
    // Per track: its full name, then one line per key.
    std::vector<std::string> keys;
    // The tracks that hold track data (their key objects are not objects).
    std::set<std::string> compactTracks;
    // Per reference of an object to an object: whether the scene holds it
    // (a zoom scene names the keys its opening writes into).
    std::vector<std::string> references;
};

STree Describe(CHierarchy& scene)
{
    STree tree;
    std::set<std::string> guids;
    std::vector<std::pair<std::string, std::string>> named; // "object field", GUID text
    for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        guids.insert(GuidToString(object->GetGUID()));
        if (const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo())
            for (const std::shared_ptr<CClassField>& field : type->GetFields())
            {
                std::string text;
                if (!field || !field->IsReference() || !field->ToString(object.get(), text))
                    continue;
                for (size_t at = 0; at <= text.size();)
                {
                    const size_t end = std::min(text.find('|', at), text.size());
                    if (end > at)
                        named.emplace_back(object->GetFullName() + " " + field->GetKey(), text.substr(at, end - at));
                    at = end + 1;
                }
            }
        std::ostringstream line;
        line << object->GetFullName() << " [" << object->GetClassName() << "] ";
        const KELM_GUID& guid = object->GetGUID();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
        for (size_t i = 0; i < sizeof(KELM_GUID); ++i)
            line << int(bytes[i]) << (i + 1 < sizeof(KELM_GUID) ? ":" : "");
        for (int i = 0; i < object->GetPropertyCount(); ++i)
            if (const std::shared_ptr<IProperty> property = object->GetProperty(i))
                line << " | " << property->GetFullName() << "=" << property->GetValueAsString();
        tree.objects.push_back(line.str());
        if (const auto track = std::dynamic_pointer_cast<CTrack>(object))
        {
            if (track->HasTrackData())
                tree.compactTracks.insert(track->GetFullName());
            tree.keys.push_back(track->GetFullName() + ": " + std::to_string(track->GetKeyCount()) + " keys");
            for (unsigned i = 0; i < track->GetKeyCount(); ++i)
                tree.keys.push_back("  " + DescribeKey(*track, i));
        }
    }
    for (const auto& [where, guid] : named)
        tree.references.push_back(where + " -> " + guid + (guids.count(guid) ? " found" : " not in the scene"));
    return tree;
}

// The lines without the objects below the named tracks (their key objects).
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::set<std::string>& tracks)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (std::none_of(tracks.begin(), tracks.end(),
                         [&](const std::string& track) { return line.rfind(track + ".", 0) == 0; }))
            kept.push_back(line);
    return kept;
}

// The first line where the two differ, for a readable failure.
std::string FirstDifference(const std::vector<std::string>& xml, const std::vector<std::string>& twin)
{
    for (size_t i = 0; i < std::max(xml.size(), twin.size()); ++i)
    {
        const std::string a = i < xml.size() ? xml[i] : "<none>";
        const std::string b = i < twin.size() ? twin[i] : "<none>";
        if (a != b)
            return "line " + std::to_string(i) + "\n  XML:  " + a + "\n  twin: " + b;
    }
    return {};
}

// What the load starts is compared as it stands when the start is over: a
// piece that flies at the load (a wheel's symbol flying in from its store)
// where its flight ends (the compiler writes it there), and a widget that a
// load starts fading (a book's page arrow) with the fade dropped, so that its
// fields hold what the fade would give back at its end (its enabled state).
void EndLoadTransients(CHierarchy& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    scene.GetAllObjects(objects);
    for (const std::shared_ptr<IHierarchyObject>& object : objects)
    {
        if (const auto flying = std::dynamic_pointer_cast<CHierarchyObject2D>(object); flying && flying->IsFlying())
            flying->FastForward();
        if (const auto fading = std::dynamic_pointer_cast<CWidget>(object); fading && fading->IsFading())
            fading->DropFade();
    }
}

// The marks a run's first load sets on a board to tell a later load that it
// restores a player's save ("loaded_from_save" and its spellings), as the
// scene stores them: read into an editor document, whose load sets none.
std::vector<std::string> SaveMarks(CHierarchy& scene)
{
    std::vector<std::string> marks;
    for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        if (const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo())
            for (const std::shared_ptr<CClassField>& field : type->GetFields())
            {
                std::string key;
                for (const char c : field ? field->GetKey() : std::string())
                    if (c != ' ' && c != '_')
                        key += char(std::tolower(static_cast<unsigned char>(c)));
                std::string text;
                if (key == "loadedfromsave" && field->ToString(object.get(), text))
                    marks.push_back(object->GetFullName() + " " + field->GetKey() + "=" + text);
            }
    }
    return marks;
}

class DemoTwinScenes : public Tarvo::Test::EngineClassesTest
{
};

TEST_F(DemoTwinScenes, EveryCompiledSceneHoldsWhatTheGameReadsFromItsXml)
{
    const fs::path game = fs::path(TARVO_DEMO_LAYOUT) / "Game";
    std::vector<fs::path> scenes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
        if (entry.path().extension() == ".kelmmap")
            scenes.push_back(entry.path());
    std::sort(scenes.begin(), scenes.end());
    ASSERT_GE(scenes.size(), 40u) << "the demo's scenes were not laid out in " << game;
    size_t tracks = 0;
    size_t compactTracks = 0;
    size_t references = 0;
    size_t marks = 0;
    for (const fs::path& file : scenes)
    {
        SCOPED_TRACE(file.filename().string());
        const fs::path twinFile = CHierarchy::GetBinaryFileName(file.string());
        ASSERT_TRUE(fs::exists(twinFile)) << "the play command's layout compiles every scene";
        std::vector<uint8_t> xml = ReadBytes(file);
        std::vector<uint8_t> bytes = ReadBytes(twinFile);

        const auto written = CreateHierarchy(false);
        written->SetName(file.stem().string());
        ASSERT_TRUE(written->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, file.c_str()), true));
        EndLoadTransients(*written);
        const STree fromXml = Describe(*written);
        // The GUIDs of a scene are its own: the first document goes before
        // the second one takes them.
        written->Finalize();

        const auto compiled = CreateHierarchy(false);
        compiled->SetName(file.stem().string());
        ASSERT_TRUE(compiled->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, twinFile.c_str()), true));
        EndLoadTransients(*compiled);
        const STree fromTwin = Describe(*compiled);
        compiled->Finalize();

        const std::vector<std::string> xmlObjects = Without(fromXml.objects, fromTwin.compactTracks);
        EXPECT_EQ(xmlObjects, fromTwin.objects) << FirstDifference(xmlObjects, fromTwin.objects);
        EXPECT_EQ(fromXml.keys, fromTwin.keys) << FirstDifference(fromXml.keys, fromTwin.keys);
        EXPECT_EQ(fromXml.references, fromTwin.references)
            << FirstDifference(fromXml.references, fromTwin.references);
        references += std::count_if(fromXml.references.begin(), fromXml.references.end(),
                                    [](const std::string& line) { return line.ends_with(" found"); });
        EXPECT_TRUE(fromXml.compactTracks.empty()) << "the XML holds key objects";
        tracks += std::count_if(fromTwin.keys.begin(), fromTwin.keys.end(),
                                [](const std::string& line) { return line.rfind("  ", 0) != 0; });
        compactTracks += fromTwin.compactTracks.size();

        // A twin stores no mark of a run: the compiler's own load is no first
        // load of a run, so a board loaded from the twin starts as new (it
        // waits for its run and deals its start), as one loaded from the XML.
        const auto storedXml = CreateHierarchy(true);
        storedXml->SetName(file.stem().string());
        ASSERT_TRUE(storedXml->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, file.c_str()), true));
        const std::vector<std::string> xmlMarks = SaveMarks(*storedXml);
        storedXml->Finalize();
        const auto storedTwin = CreateHierarchy(true);
        storedTwin->SetName(file.stem().string());
        ASSERT_TRUE(storedTwin->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, twinFile.c_str()), true));
        const std::vector<std::string> twinMarks = SaveMarks(*storedTwin);
        storedTwin->Finalize();
        EXPECT_EQ(xmlMarks, twinMarks) << FirstDifference(xmlMarks, twinMarks);
        marks += xmlMarks.size();
    }
    // The comparison reached the keys the twins store compactly.
    EXPECT_GT(tracks, 50u);
    EXPECT_GT(compactTracks, 50u);
    // It reached the references that find their object.
    EXPECT_GT(references, 100u);
    // It reached the boards' marks (the gem table's among them).
    EXPECT_GT(marks, 0u);
}
} // namespace DemoTwin
} // namespace
#endif
