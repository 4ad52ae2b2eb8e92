#pragma once
// The profile, options and difficulty dialogs in a running game: a small
// project written to the test's folder (a menu scene outside any game
// content, a location inside the game content "Standard", and a dialogs
// document with the profile box, the new-profile dialog, the information
// dialogs, the delete question, the corrupted-profiles report, the options
// dialog and the difficulty dialog), on a whole engine core with the null
// renderer and the real profile, sound and music managers. The players'
// folder is the test's own. Keys, text and clicks are SDL events through the
// real input source; one UpdateProject of 1/64 s per frame.
//
// The dictionary holds "Default Player Name" -> "Player", "OK" -> "Fine" and
// "CORRUPTED_PROFILE_NAME" -> "Damaged player".
#include "project/ProfileManager.h"
#include "support/ScopedEnv.h"
#include "support/WindowedProject.h"
#include "widgets/Dialog.h"

#include <map>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Screen places: every dialog sits at (100, 100); its widgets at their own
// place inside it, so a widget's window point is (100 + x, 100 + y).
constexpr int kDialogX = 100;
constexpr int kDialogY = 100;
// A fade of 0.125 s has ended after this many frames.
constexpr int kFadeFrames = 10;

// One object of a document: name, class, properties (name, value) and
// children; references are written as "@key" and resolved to the GUID given
// to the object of that key (its path of names from the dialog down).
struct SObj
{
    std::string name;
    std::string className;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<SObj> children;
};

class CDocumentWriter
{
public:
    explicit CDocumentWriter(int document) : m_document(document) {}

    std::string Write(const std::string& rootName, const std::vector<SObj>& objects)
    {
        for (const SObj& object : objects)
            Assign(object, "");
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n  <OBJECT NAME=\"" + rootName +
                          "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + Number(1) + "\">";
        for (const SObj& object : objects)
            xml += Emit(object, "", 2);
        return xml + "\n  </OBJECT>\n</HIERARCHY>\n";
    }

private:
    std::string Number(int n) const
    {
        return "4800:" + std::to_string(m_document) + ":0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
    }
    void Assign(const SObj& object, const std::string& path)
    {
        const std::string key = path.empty() ? object.name : path + "/" + object.name;
        m_guids[key] = Number(m_next++);
        for (const SObj& child : object.children)
            Assign(child, key);
    }
    std::string Resolve(const std::string& value) const
    {
        // "@a|@b": a list of references.
        std::string out;
        size_t start = 0;
        while (start <= value.size())
        {
            size_t end = value.find('|', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string part = value.substr(start, end - start);
            if (!out.empty() || start > 0)
                out += '|';
            if (!part.empty() && part[0] == '@')
            {
                const auto it = m_guids.find(part.substr(1));
                out += it != m_guids.end() ? it->second : "4800:99:0:0:0:0:0:0:0:1:0";
            }
            else
            {
                out += part;
            }
            start = end + 1;
        }
        return out;
    }
    std::string Emit(const SObj& object, const std::string& path, int depth) const
    {
        const std::string key = path.empty() ? object.name : path + "/" + object.name;
        const std::string indent(size_t(depth) * 2, ' ');
        std::string xml = "\n" + indent + "<OBJECT NAME=\"" + object.name + "\" CLASSNAME=\"" + object.className +
                          "\" GUID=\"" + m_guids.at(key) + "\">";
        if (!object.properties.empty())
        {
            xml += "\n" + indent + "  <SCHEMA>";
            for (const auto& [name, value] : object.properties)
                xml += "\n" + indent + "    <PROPERTY NAME=\"" + name + "\">" + Resolve(value) + "</PROPERTY>";
            xml += "\n" + indent + "  </SCHEMA>";
        }
        for (const SObj& child : object.children)
            xml += Emit(child, key, depth + 1);
        return xml + "\n" + indent + "</OBJECT>";
    }

    int m_document;
    int m_next = 2;
    std::map<std::string, std::string> m_guids;
};

// A widget of the class at (x, y) inside its parent, w x h, taking input.
inline SObj Widget(const std::string& name, const std::string& className, int x, int y, int w = 100, int h = 40,
                   std::vector<std::pair<std::string, std::string>> more = {})
{
    SObj object{name, className,
                {{"Transformation.Position", std::to_string(x) + ":" + std::to_string(y)},
                 {"Width", std::to_string(w)},
                 {"Height", std::to_string(h)},
                 {"No Input", "0"}},
                {}};
    for (auto& property : more)
        object.properties.push_back(std::move(property));
    return object;
}

// A log action under the anchor noting "event <text>".
inline SObj LogAction(const std::string& anchor, const std::string& text)
{
    return SObj{anchor + "_log", "CLogDebugInfoAction", {{"Log text", "event " + text}}, {}};
}

// A hidden dialog at (100, 100), 600 x 500, logging its "OnAccept" and "OnCancel".
inline SObj DialogObj(const std::string& name, const std::string& className,
                      std::vector<std::pair<std::string, std::string>> properties, std::vector<SObj> children)
{
    SObj dialog{name, className,
                {{"Transformation.Position", std::to_string(kDialogX) + ":" + std::to_string(kDialogY)},
                 {"Width", "600"},
                 {"Height", "500"},
                 {"Visible", "0"}},
                std::move(children)};
    for (auto& property : properties)
        dialog.properties.push_back(std::move(property));
    dialog.children.push_back(LogAction("OnAccept", name + " OnAccept"));
    dialog.children.push_back(LogAction("OnCancel", name + " OnCancel"));
    return dialog;
}

// An information dialog with an OK widget at (20, 400).
inline SObj InfoObj(const std::string& name, const std::string& className)
{
    return DialogObj(name, className, {{"OK Widget", "@" + name + "/OK"}}, {Widget("OK", "CWidget", 20, 400)});
}

// What the dialogs document holds; tests change it before the start.
struct SDialogsSetup
{
    int profileLabels = 3;
    int corruptedLabels = 2;
    bool voiceoverBar = true;
    bool changeDifficultyButton = true;
    bool customExpertInput = false;
    // The class of the options' current-difficulty label "Level".
    const char* levelLabelClass = "CLabel";
    // The profile box gets an over effect ("Sparkle") and its two sounds.
    bool overEffect = false;
    // When not 0, the room's scene holds a location of this "Music Volume".
    float roomMusicVolume = 0.0f;
    // The document holds the no-sound-device information ("NoSound").
    bool noSoundDialog = true;
};

std::string DialogsDocument(const SDialogsSetup& setup);
std::string ProjectDocument();
std::string MenuDocument();
std::string RoomDocument(const SDialogsSetup& setup);
std::string DictionaryDocument();

// The fixture: writes the project and starts it on the menu scene (outside
// any game content), with the players' folder below the test's folder.
class ProfileDialogsTest : public WindowedProjectTest
{
protected:
    void SetUp() override {}
    // Starts the game on the menu scene (or the location "room").
    void Start(const SDialogsSetup& setup = {}, bool inRoom = false);
    void TearDown() override;

    // The players' folder of the run.
    std::filesystem::path ProfileFolder() const;
    // Ends the game (saving the profiles as a quitting game does) and starts
    // it again on the same folders.
    void Restart(const SDialogsSetup& setup = {}, bool inRoom = false);
    void Stop();

    // ---- Input
    void Key(SDL_Keycode key);
    void Text(const char* utf8);
    // A click on the widget's middle, its place given inside the dialog.
    void ClickAt(int x, int y, int w = 100, int h = 40) { Click(kDialogX + x + w / 2, kDialogY + y + h / 2); }

    // ---- Looking
    std::vector<std::string> Events();
    std::vector<std::string> Stack();
    template <class T = CDialog> std::shared_ptr<T> Named(const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(m_byName[name]);
    }
    template <class T> std::shared_ptr<T> Below(const std::string& dialog, const std::string& name)
    {
        return FindNamedBelow<T>(m_byName[dialog], name);
    }
    std::shared_ptr<IProfileManager> Profiles() const { return CProfileManager::GetInstance(); }
    std::vector<std::string> ProfileNames() const;
    // Opens the named dialog over the scene and lets it fade in.
    void Open(const std::string& name);

    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::map<std::string, std::shared_ptr<CDialog>> m_byName;
};
} // namespace Tarvo::Test
