/*
 * Builds a small game project on disk out of generated XML and runs its profile, options and
 * difficulty dialogs for tests. An SDialogsSetup is turned into object trees, DialogsDocument
 * serialises them, and Start writes all documents, launches the project and fills m_byName with
 * the dialogs it finds. After that a test opens dialogs and feeds input frame by frame, then reads
 * back logged events, open dialogs and profile names. Object names, file names and GUIDs are
 * repeated as plain strings across the documents, so a rename has to be made in each place that
 * refers to it. Start has to succeed before the input and query methods are used.
 */
#include "ProfileDialogsTestSupport.h"

#include "core/Kelm.h"
#include "io/LocaleSystem.h"
#include "reflection/RttiSystem.h"

#include <cstdint>

namespace Tarvo::Test
{
namespace
{
using Props = std::vector<std::pair<std::string, std::string>>;

// Joins the references with "|" and puts the separator before each item except the first. For
// "ProfileBox", "Slot" and 2 the result is "@ProfileBox/Slot0|@ProfileBox/Slot1". A count of zero
// gives an empty string. The numbering has to match the names the callers give their label
// children, which also start at 0.
std::string References(const std::string& dialog, const std::string& prefix, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "|@" : "@") + dialog + "/" + prefix + std::to_string(i);
    return list;
}

SObj ProfileBox(const SDialogsSetup& setup)
{
    // Children are collected first because the properties below refer to them by path, as
    // "@ProfileBox/" plus the child name. Renaming a child means changing its reference too.
    std::vector<SObj> children;
    // Rows are 60 apart and 40 high, so Slot0 covers y 20 to 60 and Slot5 covers 320 to 360. A
    // seventh label would cover 380 to 420 and run into the New button, which starts at y 400.
    for (int i = 0; i < setup.profileLabels; ++i)
        children.push_back(Widget("Slot" + std::to_string(i), "CLabel", 20, 20 + 60 * i, 200, 40));
    children.push_back(Widget("Selected", "CPanel", 0, 0, 200, 40, {{"Visible", "0"}, {"No Input", "1"}}));
    children.push_back(Widget("Active", "CLabel", 300, 20, 200, 40, {{"No Input", "1"}}));
    children.push_back(Widget("New", "CWidget", 20, 400));
    children.push_back(Widget("Delete", "CWidget", 160, 400));
    children.push_back(Widget("Select", "CWidget", 300, 400));
    // Stays empty unless the effect is wanted, so the reference to Sparkle is written only when
    // the Sparkle child exists as well.
    Props extra;
    if (setup.overEffect)
    {
        children.push_back(SObj{"Sparkle", "CParticleEffect2D", {{"Transformation.Position", "5:5"}}, {}});
        extra = {{"Over Effect", "@ProfileBox/Sparkle"},
                 {"Profile Over Sound", "over.snd"},
                 {"Profile Click Sound", "pick.snd"}};
    }
    SObj box = DialogObj("ProfileBox", "CProfileDialog",
                     {{"Label with active profile name", "@ProfileBox/Active"},
                      {"Profile Labels", References("ProfileBox", "Slot", setup.profileLabels)},
                      {"New Profile Button", "@ProfileBox/New"},
                      {"Delete Profile Button", "@ProfileBox/Delete"},
                      {"Select Profile Button", "@ProfileBox/Select"},
                      {"Selected Panel", "@ProfileBox/Selected"},
                      {"Widget Click Sound", "click.snd"}},
                     children);
    // Appended after the fixed properties; with no effect the range is empty and this changes
    // nothing.
    box.properties.insert(box.properties.end(), extra.begin(), extra.end());
    return box;
}

SObj NewProfile()
{
    // The value of "Default Player Name" is also a key in DictionaryDocument, where its text is
    // "Player". Changing the string here without the row there breaks that link.
    return DialogObj("NewProfile", "CCreateNewProfileDialog",
                     {{"Default Player Name", "Default Player Name"},
                      {"Edit Box", "@NewProfile/Edit"},
                      {"OK Widget", "@NewProfile/OK"},
                      {"Cancel Widget", "@NewProfile/Cancel"},
                      {"Inactive Cancel Color", "0.5:0.5:0.5:1"}},
                     {Widget("Edit", "CEditBox", 20, 20, 300, 40, {{"Active", "1"}, {"Max Width", "16"}}),
                      Widget("OK", "CWidget", 20, 400), Widget("Cancel", "CWidget", 160, 400)});
}

SObj Options(const SDialogsSetup& setup)
{
    // The rows at y 20, 60 and 140 leave a gap at y 100, which the optional Voice scroll bar
    // fills. The class of the Level widget comes from the setup, so a test can run the dialog with
    // a different kind of label.
    std::vector<SObj> children = {
        Widget("Music", "CScrollBar", 20, 20, 300, 20),
        Widget("Sound", "CScrollBar", 20, 60, 300, 20),
        Widget("Cursor", "CCheckbox", 20, 140, 40, 40),
        Widget("Fullscreen", "CCheckbox", 80, 140, 40, 40),
        Widget("Aspect", "CCheckbox", 140, 140, 40, 40),
        Widget("Expert", "CCheckbox", 200, 140, 40, 40),
        Widget("Voiceovers", "CToggleButton", 260, 140, 40, 40),
        Widget("Tutorial", "CToggleButton", 320, 140, 40, 40),
        Widget("LeftHanded", "CToggleButton", 380, 140, 40, 40),
        Widget("Level", setup.levelLabelClass, 160, 200, 200, 40, {{"No Input", "1"}}),
        Widget("OK", "CWidget", 20, 400),
        Widget("Cancel", "CWidget", 160, 400),
    };
    Props props = {{"Music volume scrollbar", "@Options/Music"},
                   {"Sound volume scrollbar", "@Options/Sound"},
                   {"Fullscreen checkbox", "@Options/Fullscreen"},
                   {"Aspect correction checkbox", "@Options/Aspect"},
                   {"Cursor checkbox", "@Options/Cursor"},
                   {"Expert mode checkbox", "@Options/Expert"},
                   {"Current difficulty label", "@Options/Level"},
                   {"Voiceovers checkbox", "@Options/Voiceovers"},
                   {"Tutorial enabled checkbox", "@Options/Tutorial"},
                   {"Left handed mode checkbox", "@Options/LeftHanded"},
                   {"OK Widget", "@Options/OK"},
                   {"Cancel Widget", "@Options/Cancel"}};
    // Child and property are added as a pair, here and for the Change button, so a variant without
    // the widget has no dangling reference to it.
    if (setup.voiceoverBar)
    {
        children.push_back(Widget("Voice", "CScrollBar", 20, 100, 300, 20));
        props.push_back({"Voiceovers volume scrollbar", "@Options/Voice"});
    }
    if (setup.changeDifficultyButton)
    {
        children.push_back(Widget("Change", "CWidget", 20, 200));
        props.push_back({"Change difficulty button", "@Options/Change"});
    }
    return DialogObj("Options", "COptionsDialog", props, children);
}

SObj Difficulty(const SDialogsSetup& setup)
{
    std::vector<SObj> children = {
        Widget("CasualBox", "CToggleButton", 20, 20, 100, 40),
        Widget("AdvancedBox", "CToggleButton", 20, 80, 100, 40),
        Widget("ExpertBox", "CToggleButton", 20, 140, 100, 40),
        Widget("CasualText", "CPanel", 200, 20, 100, 40, {{"No Input", "1"}}),
        Widget("AdvancedText", "CPanel", 200, 80, 100, 40, {{"No Input", "1"}}),
        Widget("ExpertText", "CPanel", 200, 140, 100, 40, {{"No Input", "1"}}),
        Widget("OK", "CWidget", 20, 400),
        Widget("Cancel", "CWidget", 160, 400),
        LogAction("OnAcceptInGame", "Difficulty OnAcceptInGame"),
        LogAction("OnAcceptBeforeGameStart", "Difficulty OnAcceptBeforeGameStart"),
    };
    // The blanks and dots inside these names are part of the strings and differ between siblings,
    // such as the leading blank in " Casual Checkbox" and the trailing one in "Description
    // Labels.Expert ". Tidying them would write a different property name.
    Props props = {{"OK Widget", "@Difficulty/OK"},
                   {"Cancel Widget", "@Difficulty/Cancel"},
                   {" Casual Checkbox", "@Difficulty/CasualBox"},
                   {"Advanced Checkbox", "@Difficulty/AdvancedBox"},
                   {"Expert Checkbox", "@Difficulty/ExpertBox"},
                   {"Description Labels. Casual ", "@Difficulty/CasualText"},
                   {"Description Labels.Advanced ", "@Difficulty/AdvancedText"},
                   {"Description Labels.Expert ", "@Difficulty/ExpertText"},
                   {"Widget Click Sound", "click.snd"}};
    if (setup.customExpertInput)
    {
        children.push_back(Widget("ExpertInput", "CWidget", 340, 140, 100, 40));
        props.push_back({"Custom Input Widgets.Expert ", "@Difficulty/ExpertInput"});
    }
    return DialogObj("Difficulty", "CDifficultyLevelDialog", props, children);
}
} // namespace

std::string DialogsDocument(const SDialogsSetup& setup)
{
    // Labels are added after InfoObj has built the common part. The children loop and References
    // both use corruptedLabels, so each reference has its Line child; with zero labels the
    // property is still written, with an empty value.
    SObj corrupted = InfoObj("Corrupted", "CInfoCorruptedProfilesDialog");
    for (int i = 0; i < setup.corruptedLabels; ++i)
        corrupted.children.push_back(Widget("Line" + std::to_string(i), "CLabel", 20, 20 + 50 * i, 300, 40));
    corrupted.properties.push_back({"Profile Labels", References("Corrupted", "Line", setup.corruptedLabels)});
    SObj question = DialogObj("DeleteQuestion", "CQuestionDeleteProfileDialog",
                              {{"OK Widget", "@DeleteQuestion/OK"}, {"Cancel Widget", "@DeleteQuestion/Cancel"}},
                              {Widget("OK", "CWidget", 20, 400), Widget("Cancel", "CWidget", 160, 400)});
    std::vector<SObj> dialogs = {ProfileBox(setup), NewProfile(), InfoObj("BadName", "CInfoBadProfileNameDialog"),
                                 InfoObj("ListFull", "CInfoListFullDialog"),
                                 InfoObj("NoSelection", "CInfoNoProfileSelectedDialog")};
    if (setup.noSoundDialog)
        dialogs.push_back(InfoObj("NoSound", "CInfoNoSoundCardDialog"));
    // The braces copy each object into a temporary vector that lives until the loop ends, so
    // moving its elements into dialogs is valid and leaves corrupted and question untouched.
    for (SObj& dialog : std::vector<SObj>{InfoObj("BadScreen", "CInfoBadScreenSizeDialog"), corrupted, question,
                                          Options(setup), Difficulty(setup)})
        dialogs.push_back(std::move(dialog));
    CDocumentWriter writer(2);
    return writer.Write("Dialogs", dialogs);
}

std::string ProjectDocument()
{
    // "StartUp Hierarchy" holds the GUID of the "menu" object below, so the two have to change
    // together. The Filename values have to equal the names Start writes, and "room" is the
    // location name Start passes when a test begins in the room.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="tests" CLASSNAME="CProject" GUID="4800:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="Game name">Profile Tests</PROPERTY>
      <PROPERTY NAME="StartUp Hierarchy">4800:0:0:0:0:0:0:0:0:2:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="menu" CLASSNAME="CProject_StartupMap" GUID="4800:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">menu.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Dialogs" CLASSNAME="CProject_Dialogs" GUID="4800:0:0:0:0:0:0:0:0:4:0">
      <SCHEMA>
        <PROPERTY NAME="Filename">dialogs.kelmmap</PROPERTY>
        <PROPERTY NAME="Content Type">0</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4800:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4800:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

std::string MenuDocument()
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Menu" CLASSNAME="CHierarchyRoot" GUID="4800:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4800:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Check" CLASSNAME="CCheckProfilesAction" GUID="4800:1:0:0:0:0:0:0:0:3:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

std::string RoomDocument(const SDialogsSetup& setup)
{
    std::string location;
    // Zero means that no Location object is written at all, so a room with an explicit volume of 0
    // can't be produced this way. Other values go through std::to_string with six decimals: 0.5 is
    // written as 0.500000.
    if (setup.roomMusicVolume != 0.0f)
        location = "\n      <OBJECT NAME=\"Location\" CLASSNAME=\"CLocation\" GUID=\"4800:3:0:0:0:0:0:0:0:3:0\">\n"
                   "        <SCHEMA><PROPERTY NAME=\"Music Volume\">" +
                   std::to_string(setup.roomMusicVolume) +
                   "</PROPERTY></SCHEMA>\n      </OBJECT>\n    ";
    // The literal stops right after the opening tag of Screen so that the location text lands
    // inside it. With an empty location the tag is closed at once and Screen has no children.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4800:3:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4800:3:0:0:0:0:0:0:0:2:0">)" +
           location + R"(</OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

std::string DictionaryDocument()
{
    // Each row becomes a key cell followed by a text cell. Each text differs from its key, so a
    // translated string can be told apart from a raw key. The strings are inserted without XML
    // escaping, so new rows must not contain characters such as "&" or "<".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Default Player Name", "Player"}, {"OK", "Fine"}, {"CORRUPTED_PROFILE_NAME", "Damaged player"}};
    std::string xml = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="English">
  <Table>)";
    for (const auto& [key, text] : rows)
        xml += "\n   <Row><Cell><Data ss:Type=\"String\">" + key + "</Data></Cell><Cell><Data ss:Type=\"String\">" +
               text + "</Data></Cell></Row>";
    return xml + "\n  </Table>\n </Worksheet>\n</Workbook>\n";
}

namespace
{
// A short silent WAV: 16-bit mono at 22050 Hz, 64 samples.
std::string SilentWav()
{
    std::string bytes;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host byte order:
    // 44100, which is 0xAC44, is written as 44 AC 00 00.
    const auto u32 = [&bytes](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&bytes](uint16_t v)
    {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    // 64 samples of 2 bytes each.
    const uint32_t data = 128;
    bytes += "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk
    // with its header and 8 for the data header make 36, plus 128 of data gives 164. The whole
    // file is 172 bytes.
    u32(36 + data);
    bytes += "WAVEfmt ";
    u32(16);
    // Format 1 is uncompressed PCM; the next 1 is the channel count.
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second, 22050 frames times 2 bytes. This, the frame size of 2 and the 16 bits per
    // sample depend on each other and have to change together.
    u32(44100);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data);
    bytes.append(data, '\0');
    return bytes;
}
} // namespace

// Leaves through a gtest fatal failure if the project doesn't start or a dialog is missing. Such a
// failure returns from this function only, so a caller that goes on to use the dialogs has to
// check HasFatalFailure itself.
void ProfileDialogsTest::Start(const SDialogsSetup& setup, bool inRoom)
{
    // The files have to be on disk before StartWindowedProject, which is given only the project
    // file; the project document names the maps.
    Write("Game/tests.kelmproject", ProjectDocument());
    Write("Game/dialogs.kelmmap", DialogsDocument(setup));
    Write("Game/menu.kelmmap", MenuDocument());
    Write("Game/room.kelmmap", RoomDocument(setup));
    Write("Game/dict.xml", DictionaryDocument());
    Write("Game/click.snd", R"(<?xml version="1.0" encoding="utf-8"?>
<Sound><CSample><CSampleFile FileName="click.wav"/></CSample></Sound>
)");
    Write("Game/click.wav", SilentWav());
    StartWindowedProject("tests.kelmproject", inRoom ? "room" : "", 2);
    // A fatal assertion inside StartWindowedProject ends only that call, so without this check the
    // code below would run on a project that didn't start.
    if (HasFatalFailure())
        return;
    if (const std::shared_ptr<ILocaleSystem> locale = CKelm::Kelm()->GetLocaleSystem())
        locale->Reload({"dict.xml"});
    for (const char* className :
         {"CProfileDialog", "CCreateNewProfileDialog", "CInfoBadProfileNameDialog", "CInfoListFullDialog",
          "CInfoNoProfileSelectedDialog", "CInfoNoSoundCardDialog", "CInfoBadScreenSizeDialog",
          "CInfoCorruptedProfilesDialog", "CQuestionDeleteProfileDialog", "COptionsDialog", "CDifficultyLevelDialog"})
    {
        // DialogsDocument leaves this dialog out under the same flag, so looking it up would fail
        // the assertion. The std::string makes == compare text rather than pointers.
        if (!setup.noSoundDialog && std::string(className) == "CInfoNoSoundCardDialog")
            continue;
        const std::shared_ptr<CDialog> dialog = m_project->FindDialog(className);
        ASSERT_NE(dialog, nullptr) << className;
        // The key is the object name from the document, not the class: CProfileDialog is stored
        // under "ProfileBox", which is the name to pass to Open.
        m_byName[dialog->GetName()] = dialog;
    }
    // Drops whatever was logged during startup, so the first call to Events reports only what the
    // test itself causes.
    m_log->Clear();
}

// The base teardown is skipped when m_project is empty, which is the state Stop leaves behind. A
// test may therefore end after Stop without the base teardown running twice.
void ProfileDialogsTest::TearDown()
{
    m_byName.clear();
    if (m_project)
        WindowedProjectTest::TearDown();
}

void ProfileDialogsTest::Stop()
{
    m_byName.clear();
    WindowedProjectTest::TearDown();
    // This reset is what tells TearDown that the project is already down.
    m_project.reset();
}

// Runs a second session within one test. Start rewrites the documents, so the new session may use
// a different setup from the first.
void ProfileDialogsTest::Restart(const SDialogsSetup& setup, bool inRoom)
{
    Stop();
    Start(setup, inRoom);
}

std::filesystem::path ProfileDialogsTest::ProfileFolder() const
{
    // The "Profile Tests" component equals the "Game name" in ProjectDocument; changing one
    // without the other makes this path point elsewhere. The path is only computed here, nothing
    // is created.
    return m_dir.Path() / "home" / "Halcyon Forge" / "Profile Tests" / "CE" / "profile";
}

void ProfileDialogsTest::Key(SDL_Keycode key)
{
    // Sends press and release as two events with a frame after each, so the press is handled
    // before the release is queued. One call therefore advances the game by two frames.
    for (const bool down : {true, false})
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        Push(event);
        Frames(1);
    }
}

void ProfileDialogsTest::Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId();
    // SDL keeps the text in a fixed 32-byte array inside the event, so at most 31 bytes plus the
    // terminator fit and the rest is cut off. The limit is in bytes: a character that takes two
    // bytes in UTF-8 counts twice. Send longer input in several calls.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    Push(event);
    Frames(1);
}

// Returns the text after the first "event " of each log line that has it, in log order; a line
// ending in "event Difficulty OnCancel" gives "Difficulty OnCancel". The log is cleared
// afterwards, so each call covers only the time since the previous one, and lines without the
// marker are lost as well.
std::vector<std::string> ProfileDialogsTest::Events()
{
    std::vector<std::string> events;
    const std::string marker = "event ";
    for (const std::string& line : m_log->Lines())
        if (const size_t at = line.find(marker); at != std::string::npos)
            events.push_back(line.substr(at + marker.size()));
    m_log->Clear();
    return events;
}

// Lists the names in the order in which GetDialogsFrom returns the dialogs.
std::vector<std::string> ProfileDialogsTest::Stack()
{
    std::vector<std::shared_ptr<CHierarchyObject>> open;
    m_scene->GetDialogsFrom("CDialog", false, open);
    std::vector<std::string> names;
    for (const std::shared_ptr<CHierarchyObject>& dialog : open)
        names.push_back(dialog->GetName());
    return names;
}

std::vector<std::string> ProfileDialogsTest::ProfileNames() const
{
    std::vector<std::string> names;
    // With no profile manager the list is empty, which looks the same as a manager that holds no
    // profiles.
    if (const std::shared_ptr<IProfileManager> manager = Profiles())
        for (int32_t i = 0; i < manager->GetProfileCount(); ++i)
            names.push_back(manager->GetProfile(i)->GetName());
    return names;
}

void ProfileDialogsTest::Open(const std::string& name)
{
    const std::shared_ptr<CDialog> dialog = Named(name);
    // Ends only Open when the name is unknown; the test continues unless it checks for the
    // failure.
    ASSERT_NE(dialog, nullptr) << name;
    dialog->ShowDialog(m_scene, 0.125f);
    // Runs kFadeFrames frames after the request, so the dialog gets time to appear before the test
    // sends input.
    Frames(kFadeFrames);
}
} // namespace Tarvo::Test
