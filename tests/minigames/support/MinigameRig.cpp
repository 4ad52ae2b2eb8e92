/*
 * Boots a small project around one puzzle fixture, plays it with synthetic input and checks what
 * comes of it. Boot writes the fixture files, starts the project on a manual clock and wires a
 * probe object to the scene's minigames. The input verbs queue window messages, and StepFrame
 * turns them into frames. Triggers, recorded tags and achievement events all end in one journal
 * stamped with the frame, which Count and the checks read by exact text. RunContinueChecks and
 * RunStandardChecks play a table row through several such boots, each ended by Shutdown before the
 * next Boot.
 */
#include "minigames/support/MinigameRig.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxObject.h"
#include "game/hidden_object/HOInstance.h"
#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "platform/Clock.h"
#include "project/Achievements.h"
#include "project/ProjectNodes.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace Tarvo
{
// Both classes reach the journal through g_rig, so whatever they receive while no rig is booted is
// dropped. The scene makes them by class name, which is why Boot touches their type info before
// the project starts.
TARVO_IMPLEMENT_CLASS(CRigProbe, 0)
TARVO_IMPLEMENT_CLASS(CRigRecordAction, 0)

namespace
{
// The rig whose test runs (one at a time per process).
Test::MinigameRig* g_rig = nullptr;

// Writes the entry as the trigger's label, a space and the sender's bare name, for example
// "Minigame started Gears". The checks compare this text exactly, so a changed label has to change
// in them too. A sender that is no CHierarchyObject is written as "?".
void NoteTrigger(const char* trigger, const SEventCallInfo& info)
{
    if (!g_rig)
        return;
    const auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    g_rig->Note("trigger", std::string(trigger) + " " + (sender ? sender->GetName() : std::string("?")));
}
} // namespace

// The names given here are the ones ConnectProbe binds to: the second column of kTriggers, and
// "InstanceWon" for a hidden object instance. A renamed function must be renamed there as well, as
// the two meet only as strings.
bool CRigProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Started", &CRigProbe::Started, 0));
    type->AddFunction(CreateFunctionDef("Stopped", &CRigProbe::Stopped, 0));
    type->AddFunction(CreateFunctionDef("Finished", &CRigProbe::Finished, 0));
    type->AddFunction(CreateFunctionDef("Skipped", &CRigProbe::Skipped, 0));
    type->AddFunction(CreateFunctionDef("InstanceWon", &CRigProbe::InstanceWon, 0));
    return true;
}

void CRigProbe::Started(const SEventCallInfo& info)
{
    NoteTrigger("Minigame started", info);
}
void CRigProbe::Stopped(const SEventCallInfo& info)
{
    NoteTrigger("Minigame stopped", info);
}
void CRigProbe::Finished(const SEventCallInfo& info)
{
    NoteTrigger("Minigame finished", info);
}
void CRigProbe::Skipped(const SEventCallInfo& info)
{
    NoteTrigger("Minigame skipped", info);
}
void CRigProbe::InstanceWon(const SEventCallInfo& info)
{
    NoteTrigger("HO instance won", info);
}

bool CRigRecordAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Tag", &CRigRecordAction::m_tag));
    return true;
}

// The tag is noted under the kind "tag", where TagsFrom and Count find it. The action reports
// success even with no rig, so whatever fires it gets the same answer either way.
bool CRigRecordAction::DoFireAction()
{
    if (g_rig)
        g_rig->Note("tag", m_tag);
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
std::ostream& operator<<(std::ostream& out, const SRigEntry& entry)
{
    return out << "[" << entry.frame << " " << entry.kind << ": " << entry.text << "]";
}

// The container of the project's achievements: notes every event it is handed.
class RigAchievementRecorder : public IAchievementContainer
{
public:
    // The text is event, attribute, category and object name with single spaces between them, "-"
    // standing for no object. AchievementEvents reads the first two words and FinishEvents matches
    // the whole text, so the order and the spacing are a contract with both.
    bool NotifyAchievements(const SAchievementEvent& event) override
    {
        if (g_rig)
            g_rig->Note("achievement", std::to_string(event.event) + " " + std::to_string(event.attribute) + " " +
                                           std::to_string(event.category) + " " +
                                           (event.object ? event.object->GetName() : std::string("-")));
        return false;
    }
    void PushAllProgress() override {}
    void ResetUncompletedProgress() override {}
    void CompleteAll() override {}
};

namespace
{
// Pairs of a minigame's trigger and the probe's function that receives it. ConnectProbe walks this
// table for every minigame in the scene.
const char* const kTriggers[][2] = {{"Minigame started", "Started"},
                                    {"Minigame stopped", "Stopped"},
                                    {"Minigame finished", "Finished"},
                                    {"Minigame skipped", "Skipped"}};

// A file that can't be opened gives an empty string, not an error; Boot asserts on that for the
// puzzle. Binary mode keeps the bytes, line ends included, as they are in the fixture.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Finite(const vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

vec2 Scaled(const vec2& v, float factor)
{
    return vec2(v.x * factor, v.y * factor);
}

// Walks depth first, each child before what lies below it; the top object itself is not visited. A
// null top is an empty walk. The child count is read anew on each turn, so the loop's bound
// follows children added or removed by a visit.
template <class Visit> void ForEachBelow(const std::shared_ptr<IHierarchyObject>& object, const Visit& visit)
{
    const auto top = std::dynamic_pointer_cast<CHierarchyObject>(object);
    for (int i = 0; top && i < top->GetChildCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> child = top->GetChildObject(i);
        if (!child)
            continue;
        visit(child);
        ForEachBelow(child, visit);
    }
}
} // namespace

void StartMinigameClasses()
{
    // The static's initialiser runs once per process, so the classes are registered a single time
    // however many tests call this.
    static const bool started = []
    {
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        return true;
    }();
    (void)started;
}

// Edits the fixture as plain text and returns how many objects of the class were given the value.
// An object with no SCHEMA gets one, one with a SCHEMA but not the property gets the property
// added at its front, and an existing value is replaced. The value goes in as it stands, so it has
// to be escaped for the markup already.
int SetFixtureProperty(std::string& text, const std::string& className, const std::string& property,
                       const std::string& value)
{
    const std::string tag = "CLASSNAME=\"" + className + "\"";
    const std::string entry = "<PROPERTY NAME=\"" + property + "\">";
    int given = 0;
    // The search resumes just behind the tag it found. The edits are made further on, past the end
    // of the object's opening tag, so the position stays valid while the text grows or shrinks.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
    {
        const size_t open = text.find('>', at);
        if (open == std::string::npos)
            break;
        // The object's own SCHEMA comes before its first child or its end.
        const size_t next = std::min(text.find("<OBJECT", open), text.find("</OBJECT>", open));
        // A SCHEMA found beyond the first child or the object's end belongs to another object. For
        // a parent without one, whose child has one, this is what makes the value go to the parent
        // and not to the child.
        const size_t schema = text.find("<SCHEMA>", open);
        if (schema == std::string::npos || schema > next)
        {
            text.insert(open + 1, "<SCHEMA>" + entry + value + "</PROPERTY></SCHEMA>");
            ++given;
            continue;
        }
        const size_t schemaEnd = text.find("</SCHEMA>", schema);
        // The entry is looked for from this SCHEMA on and counts only before its end tag.
        // Otherwise an object lacking the property would change the same property of a later
        // object.
        const size_t old = text.find(entry, schema);
        if (old != std::string::npos && old < schemaEnd)
        {
            const size_t from = old + entry.size();
            text.replace(from, text.find("</PROPERTY>", from) - from, value);
        }
        else
            text.insert(schema + 8, entry + value + "</PROPERTY>");
        ++given;
    }
    return given;
}

void MinigameRig::BeforeProjectLoads(IKelm* core)
{
    // As the application loads it: the library before the project's scenes.
    core->LoadExternalObjectsStaticLibrary(CreateMinigamesObjectsLibrary(core));
}

// Starts the project on the given fixture and leaves it two frames in, with the probe connected.
// Its assertions only return from this method, so a caller has to look at HasFatalFailure before
// it goes on. Several boots in one test are allowed with a Shutdown between them.
void MinigameRig::Boot(const std::string& scene, uint32_t seed)
{
    ASSERT_FALSE(m_booted) << "Boot twice without Shutdown";
    std::string puzzle = ReadFixture(scene);
    ASSERT_FALSE(puzzle.empty()) << "no fixture tests/fixtures/minigames/" << scene;
    // The edit serves one boot. It is cleared here, so a later boot of the same test reads the
    // plain fixture unless the edit is set again.
    if (m_fixtureEdit)
    {
        m_fixtureEdit(puzzle);
        m_fixtureEdit = nullptr;
    }
    Write("Game/rig.kelmproject", ReadFixture("rig.kelmproject"));
    Write("Game/hud.kelmmap", ReadFixture("hud.kelmmap"));
    Write("Game/ach.kelmmap", ReadFixture("ach.kelmmap"));
    Write("Game/menu.kelmmap", ReadFixture("menu.kelmmap"));
    Write("Game/puzzle.kelmmap", puzzle);
    // The journal is emptied here and not in Shutdown, so a test can still read it after the
    // project is closed. Counts therefore cover one boot, across all saves and loads made in it.
    m_journal.clear();
    m_faults.clear();
    m_frame = 0;
    // Set before the project starts, so tags recorded while the location loads already reach the
    // journal, with frame 0.
    g_rig = this;
    // Set before anything can fail in the start: Shutdown does nothing while this is false, and a
    // boot that stops half way still has to be torn down.
    m_booted = true;
    // The wish for a new game is taken and cleared at once, so it holds for this boot alone even
    // when the start below fails.
    const bool newGame = m_newGame;
    m_newGame = false;
    // The rig's own classes are known to the core's start (a test's own
    // classes are declared the same way before its Boot).
    CRigProbe::GetStaticTypeInfo();
    CRigRecordAction::GetStaticTypeInfo();
    // The rig's player and saves live in the test's own folder (the user's
    // data folder is moved there); saves are on, as the shipped settings
    // have them. A new game starts with no save of an earlier boot.
    const std::filesystem::path home = m_dir.Path() / "home";
    // Only a new game clears the folder. Any other boot finds what an earlier boot of the same
    // test left in it.
    if (newGame)
        std::filesystem::remove_all(home);
    m_home = std::make_unique<ScopedEnv>("XDG_DATA_HOME", home.string());
    m_extraSettings = "  <OPTION NAME=\"USE_SAVE\">1</OPTION>\n";
    // From here time is what StepFrame adds to this clock, so a slow machine plays the same frames
    // as a fast one. It is set before the start so that the project's first reading is already the
    // manual one.
    Os::SetManualClock(true, 1000000000ull);
    // A new game starts at the main menu and enters the puzzle further down; any other boot leaves
    // the start node empty.
    StartWindowedProject("rig.kelmproject", newGame ? "MainMenu" : "", 0);
    if (HasFatalFailure())
        return;
    m_project->SetCheatsEnabled(true);
    // A player, so that the achievement events are handed on.
    const std::shared_ptr<CProfileManager> profiles = CProfileManager::GetManager();
    ASSERT_NE(profiles, nullptr);
    std::shared_ptr<IProfile> player = profiles->FindProfile("rig");
    if (!player)
        player = profiles->CreateNewProfile("rig");
    ASSERT_NE(player, nullptr);
    profiles->SetCurrentProfile(player);
    const std::shared_ptr<CProject_Achievements> achievements = m_project->GetAchievements();
    ASSERT_NE(achievements, nullptr) << "the rig's project has an achievements node";
    m_achievements = std::make_shared<RigAchievementRecorder>();
    // Installed before the new game's switch below, so events sent while the puzzle is entered
    // from the menu are noted too.
    achievements->SetContainer(m_achievements);
    if (newGame)
    {
        // The main menu's New game: the game content entered with no save.
        ASSERT_TRUE(m_project->SetStartUpHierarchy("puzzle"));
        const std::shared_ptr<CProject_Hierarchy> puzzle = m_project->GetStartUpNode();
        ASSERT_NE(puzzle, nullptr);
        // The rig lets go of the scene it holds before the switch, so its own reference does not
        // keep the old scene's objects alive behind the new one.
        m_scene.reset();
        m_project->SwitchNow(puzzle);
        m_scene = std::dynamic_pointer_cast<CHierarchy>(m_project->GetActiveSceneHierarchy());
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(m_project->GetCurrentNode(), puzzle) << "the new game starts at the puzzle";
    }
    ConnectProbe();
    // Seeded after the load and before the first frames, so random draws made from the first frame
    // on start from the same state for the same seed, whatever the load itself drew.
    SeedRandom(seed);
    Frames(2);
}

// The first step of a row's solve list is by convention the launch. The method plays that one step
// and lets it settle, leaving the moves to the caller.
void MinigameRig::BootAndLaunchRow(const SMinigameRow& row)
{
    ASSERT_FALSE(row.solve.empty()) << row.name << ": the row has no launch step";
    Boot(row.scene, row.seed);
    if (HasFatalFailure())
        return;
    row.solve[0](*this);
    Seconds(kSettleSeconds);
}

// Ends a boot and may be called at any time, as it does nothing when none is running. The order
// matters: the probe is released before its scene goes, the home folder and the manual clock stay
// in force while the project closes, and g_rig is cleared last so that events of the closing are
// still noted.
void MinigameRig::Shutdown()
{
    if (!m_booted)
        return;
    m_probe.reset();
    // The base method is named in full. A plain TearDown call would reach this class's own
    // override, which calls Shutdown again while m_booted is still true, and so on without end.
    WindowedProjectTest::TearDown();
    m_achievements.reset();
    m_home.reset();
    Os::SetManualClock(false);
    g_rig = nullptr;
    m_booted = false;
}

void MinigameRig::TearDown()
{
    Shutdown();
}

// Has to run after every load, since the probe and its connections belong to the loaded scene. It
// wires the objects present at the moment of the call; a minigame added later stays unheard until
// the next one.
void MinigameRig::ConnectProbe()
{
    const std::shared_ptr<IHierarchyObject> root = m_scene->GetRoot();
    ASSERT_NE(root, nullptr);
    // Looked up before it is made, because a scene saved with the probe in it may bring it back on
    // loading.
    m_probe = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->FindObjectByPath("RigProbe"));
    if (!m_probe)
        m_probe = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->CreateObject("RigProbe", "CRigProbe", root));
    ASSERT_NE(m_probe, nullptr) << (m_log ? testing::PrintToString(m_log->Lines()) : std::string());
    ForEachBelow(root,
                 [&](const std::shared_ptr<IHierarchyObject>& object)
                 {
                     if (std::dynamic_pointer_cast<CHOInstance>(object))
                         object->ConnectUniqueTriggerTo("OnWin", m_probe, "InstanceWon");
                     if (!std::dynamic_pointer_cast<CBaseMinigame>(object))
                         return;
                     for (const auto& trigger : kTriggers)
                         object->ConnectUniqueTriggerTo(trigger[0], m_probe, trigger[1]);
                 });
}

void MinigameRig::Note(const std::string& kind, const std::string& text)
{
    m_journal.push_back({m_frame, kind, text});
}

// Both kind and text must match in full, so "Minigame started Gears" does not count an entry for
// "Gears2". The count runs over everything since Boot, which is how the checks show that a finish
// came once across a save and load.
int MinigameRig::Count(const std::string& kind, const std::string& text) const
{
    int count = 0;
    for (const SRigEntry& entry : m_journal)
        if (entry.kind == kind && entry.text == text)
            ++count;
    return count;
}

std::string MinigameRig::FinishedTrigger(const SMinigameRow& row)
{
    // The trigger entry carries only the object's own name, so the path is cut to what follows its
    // last dot: "Screen.Board.Gears" gives "Minigame finished Gears". With no dot rfind gives
    // npos, npos + 1 wraps to 0, and the whole name is used.
    return "Minigame finished " + row.minigame.substr(row.minigame.rfind('.') + 1);
}

// The argument is an index into the journal, usually its size noted earlier, so that just the tags
// recorded since then come back. An index at or past the end gives an empty list.
std::vector<std::string> MinigameRig::TagsFrom(size_t first) const
{
    std::vector<std::string> tags;
    for (size_t i = first; i < m_journal.size(); ++i)
        if (m_journal[i].kind == "tag")
            tags.push_back(m_journal[i].text);
    return tags;
}

// Cuts each achievement entry to its event and attribute, so an entry "3 1 2 Gears" becomes "3 1".
// The category and the object are lost here; FinishEvents keeps them.
std::vector<std::string> MinigameRig::AchievementEvents() const
{
    std::vector<std::string> events;
    for (const SRigEntry& entry : m_journal)
    {
        if (entry.kind != "achievement")
            continue;
        std::istringstream in(entry.text);
        std::string event, attribute;
        in >> event >> attribute;
        events.push_back(event + " " + attribute);
    }
    return events;
}

// ---- Frames

void MinigameRig::StepFrame()
{
    // The clock moves first, then the queued input is handled, then the project updates. The frame
    // number goes up between the last two, so an entry noted while input is handled carries the
    // previous number and one noted in the update carries the new one.
    Os::AdvanceManualClock(kFrameNanoseconds);
    Os::Message message;
    while (m_window.PeekMessage(message))
        m_source->HandleMessage(message);
    ++m_frame;
    m_project->UpdateProject(kFrameStep);
    CheckFrame();
    // The counter is raised only once a release has set it to 0. The release's own frame makes it
    // 1 and the next makes it 2, so the board has had time to begin its move; from then on each
    // frame asks whether something moves, and the first that finds it so makes the cut.
    if (m_cutArmed && m_framesSinceRelease >= 0 && ++m_framesSinceRelease >= 2 && MoveUnderWay())
    {
        // Disarmed before the save, because CloseAndContinue runs a frame of its own through this
        // very method and would otherwise start a second cut inside the first.
        m_cutArmed = false;
        // A move that has already brought the finish is not cut, as there would be nothing left
        // for the load to complete. The arming is used up all the same.
        if (Count(m_cutKind, m_cutFinished) == 0)
        {
            Note("cut", kCutNote);
            CloseAndContinue();
        }
    }
}

// Asks the board itself and everything below it, and is true if one of them is busy. A board that
// can't be found counts as still, so no cut is made then.
bool MinigameRig::MoveUnderWay() const
{
    const std::shared_ptr<IHierarchyObject> top = Object(m_cutMinigame);
    if (!top)
        return false;
    // A piece's move, not a particle effect's sparkle (a selection's glow).
    bool busy = false;
    const auto check = [&busy](const std::shared_ptr<IHierarchyObject>& object)
    {
        const auto each = std::dynamic_pointer_cast<CHierarchyObject>(object);
        if (each && !busy && !std::dynamic_pointer_cast<CParticleEffect2D>(object))
            busy = each->IsBusy(nullptr);
    };
    check(top);
    ForEachBelow(top, check);
    return busy;
}

// The counter at -1 means that no release has come yet. The kind and text are those of the row's
// finish, which StepFrame looks up to see whether the cut comes too late.
void MinigameRig::ArmCut(const std::string& kind, const std::string& finished)
{
    m_cutArmed = true;
    m_framesSinceRelease = -1;
    m_cutKind = kind;
    m_cutFinished = finished;
}

// Only the first release after the arming starts the count. In a step with several clicks the
// later ones don't set it back, so the cut may fall in a move begun by the first.
void MinigameRig::NoteRelease()
{
    if (m_cutArmed && m_framesSinceRelease < 0)
        m_framesSinceRelease = 0;
}

void MinigameRig::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        StepFrame();
}

void MinigameRig::Seconds(float seconds)
{
    // Counts 64 frames to the second, rounded to the nearest: 0.5 seconds are 32 frames, 0.01
    // seconds come to 0.64 and run one, and 0.005 seconds come to 0.32 and run none.
    Frames(int(std::lround(seconds * 64.0f)));
}

// Drags round a circle in several grips. Each grip starts at angle 0, turns by its own number of
// degrees over the given frames and lets go; the pointer then jumps back to angle 0 and presses
// again. A turn of 90 in 3 frames passes 30, 60 and 90 degrees.
void MinigameRig::TurnAtAPace(const vec2& centre, float radius, const std::vector<float>& turns, int frames,
                              int between)
{
    const auto push = [&](float degrees)
    {
        const float r = degrees * 3.14159265f / 180.0f;
        const int x = int(std::lround(centre.x + std::cos(r) * radius));
        const int y = int(std::lround(centre.y + std::sin(r) * radius));
        PushMove(x, y);
        return std::pair<int, int>(x, y);
    };
    auto [x, y] = push(0.0f);
    Frames(1);
    PushButton(true, SDL_BUTTON_LEFT, x, y);
    Frames(1);
    for (size_t turn = 0; turn < turns.size(); ++turn)
    {
        for (int frame = 1; frame <= frames; ++frame)
        {
            // Each angle is worked out from the whole turn and not added up, so rounding to pixels
            // does not build up. No frame runs after the last motion: it and the release are
            // queued together and handled in the same frame, as when a hand lets go while still
            // moving.
            std::tie(x, y) = push(turns[turn] * float(frame) / float(frames));
            if (frame < frames)
                Frames(1);
        }
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        if (turn + 1 == turns.size())
            break;
        if (between > 0)
            Frames(between);
        std::tie(x, y) = push(0.0f);
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        Frames(1);
    }
    Frames(2);
}

// Runs in every frame, since a NaN in a transform may show for one frame only. Every 2D object
// below a minigame is checked, and a fault is kept in m_faults with its frame and full name. It
// also fails the test at once, unless the test has asked to collect the faults itself.
void MinigameRig::CheckFrame()
{
    const std::shared_ptr<IHierarchy> scene = m_project ? m_project->GetActiveSceneHierarchy() : nullptr;
    if (!scene || !scene->GetRoot())
        return;
    ForEachBelow(scene->GetRoot(),
                 [&](const std::shared_ptr<IHierarchyObject>& object)
                 {
                     if (!std::dynamic_pointer_cast<CBaseMinigame>(object))
                         return;
                     ForEachBelow(object,
                                  [&](const std::shared_ptr<IHierarchyObject>& below)
                                  {
                                      const auto piece = std::dynamic_pointer_cast<CHierarchyObject2D>(below);
                                      if (!piece || (Finite(piece->GetPosition()) &&
                                                     std::isfinite(piece->GetRotation()) &&
                                                     Finite(piece->GetScale())))
                                          return;
                                      const std::string fault = "frame " + std::to_string(m_frame) + ": " +
                                                                piece->GetFullName() +
                                                                " has a non-finite position, rotation or scale";
                                      m_faults.push_back(fault);
                                      if (!m_collectFaults)
                                          ADD_FAILURE() << fault;
                                  });
                 });
}

// ---- What the player sees

std::ostream& operator<<(std::ostream& out, const SPieceLook& look)
{
    return out << look.path << " at (" << look.position.x << ", " << look.position.y << ") turn " << look.rotation
               << " scale (" << look.scale.x << ", " << look.scale.y << ") " << (look.visible ? "visible" : "hidden")
               << " alpha " << look.alpha << " picture '" << look.picture << "'";
}

namespace
{
// A 2D object's place, turn, scale, visibility, alpha and picture, under its path.
SPieceLook LookOf(const std::shared_ptr<CHierarchyObject2D>& piece, const std::string& path)
{
    // Position and turn are global, so a piece carried along by its parent shows as moved; the
    // scale is the piece's own. The picture is filled in for panels alone and stays empty for
    // other objects.
    SPieceLook look;
    look.path = path;
    look.object = piece;
    look.position = piece->GetGlobalPosition();
    look.rotation = piece->GetGlobalRotation();
    look.scale = piece->GetScale();
    look.visible = piece->IsVisible();
    look.alpha = piece->GetColor().a;
    if (const auto panel = std::dynamic_pointer_cast<CPanel>(piece))
        look.picture = panel->GetTextureName();
    return look;
}

void GatherLooks(const std::shared_ptr<CHierarchyObject>& parent, const std::string& prefix,
                 std::vector<SPieceLook>& out)
{
    // Siblings of one name are told apart by a running number: two children called Gear become
    // "Gear#0" and "Gear#1". The path is the key by which looks before and after a load are
    // matched, so it relies on the order among siblings of the same name staying as it was.
    std::map<std::string, int> seen;
    for (int i = 0; i < parent->GetChildCount(); ++i)
    {
        const auto child = std::dynamic_pointer_cast<CHierarchyObject>(parent->GetChildObject(i));
        if (!child)
            continue;
        const std::string path =
            prefix + child->GetName() + "#" + std::to_string(seen[child->GetName()]++);
        if (const auto piece = std::dynamic_pointer_cast<CHierarchyObject2D>(child))
        {
            out.push_back(LookOf(piece, path));
        }
        GatherLooks(child, path + ".", out);
    }
}

// The image drawables of the object that show, then those of the 2D
// objects below it, named by the object's path as GatherLooks names it.
void GatherDrawn(const std::shared_ptr<CHierarchyObject>& object, const std::string& path,
                 std::vector<std::string>& out)
{
    if (const auto owner = std::dynamic_pointer_cast<CHierarchyObject2D>(object))
        for (size_t i = 0; i < owner->GetGfxCount(); ++i)
        {
            // A drawable must be both an image and a CGfxObject, for its size and its transform.
            // The tests on width, height and alpha below are written as "not greater than zero",
            // which turns away a NaN as well.
            const auto image = std::dynamic_pointer_cast<IGfxImage2D>(owner->GetGfx(i));
            const auto drawable = std::dynamic_pointer_cast<CGfxObject>(owner->GetGfx(i));
            // A picture of no area or no alpha draws nothing.
            if (!image || !drawable || !image->IsVisible() || !(image->GetWidth() > 0.0f) ||
                !(image->GetHeight() > 0.0f) || !(image->GetColor().a > 0.0f))
                continue;
            const matrix4* global = drawable->GetGlobalTransform();
            const vec3 at = global ? global->GetTranslation() : vec3(0.0f, 0.0f, 0.0f);
            char text[160];
            // This text is what gets compared, so rounding to two decimals is the tolerance:
            // places that print alike are the same place. The leading path, a colon and the quoted
            // picture name are taken apart again in RunContinueChecks.
            std::snprintf(text, sizeof(text), " at (%.2f, %.2f) %.2f x %.2f alpha %.2f", double(at.x), double(at.y),
                          double(image->GetWidth()), double(image->GetHeight()), double(image->GetColor().a));
            out.push_back(path + ": '" + image->GetTextureName() + "'" + text);
        }
    // Numbered as in GatherLooks, over all children and not just the 2D ones, so a path found by
    // comparing looks can be used to pick out the lines of the same object here.
    std::map<std::string, int> seen;
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (const auto child = std::dynamic_pointer_cast<CHierarchyObject>(object->GetChildObject(i)))
            GatherDrawn(child,
                        (path.empty() ? "" : path + ".") + child->GetName() + "#" +
                            std::to_string(seen[child->GetName()]++),
                        out);
}

bool Near(float a, float b, float within)
{
    return std::abs(a - b) <= within;
}

// Turns compared as directions (a whole turn more is the same turn).
bool SameTurn(float a, float b)
{
    // Turns are in radians. For 6.2830 and 0 the plain difference is 6.2830, but the way round the
    // other side is about 0.0002, and the smaller of the two is under the limit, so they count as
    // the same turn.
    const float twoPi = 6.28318531f;
    float d = std::fmod(std::abs(a - b), twoPi);
    d = std::min(d, twoPi - d);
    return d <= 1e-3f;
}
} // namespace

std::vector<SPieceLook> MinigameRig::Looks(const std::string& path) const
{
    std::vector<SPieceLook> looks;
    if (const auto root = Find<CHierarchyObject>(path))
        GatherLooks(root, "", looks);
    return looks;
}

// Joins the looks below the board, with paths relative to it, and the pieces the row names beside
// it, which keep their full path and are listed themselves along with what lies below them. A
// missing beside piece fails the test but does not stop it.
std::vector<SPieceLook> MinigameRig::BoardLooks(const SMinigameRow& row) const
{
    std::vector<SPieceLook> looks = Looks(row.minigame);
    for (const std::string& path : row.besides)
    {
        const auto piece = Find<CHierarchyObject2D>(path);
        if (!piece)
        {
            ADD_FAILURE() << row.name << ": no piece " << path << " beside the board";
            continue;
        }
        looks.push_back(LookOf(piece, path));
        GatherLooks(piece, path + ".", looks);
    }
    return looks;
}

std::vector<std::string> MinigameRig::BoardDrawn(const SMinigameRow& row) const
{
    std::vector<std::string> drawn = Drawn(row.minigame);
    for (const std::string& path : row.besides)
        if (const auto piece = Find<CHierarchyObject>(path))
            GatherDrawn(piece, path, drawn);
    // Sorted and freed of repeats once more after the beside pieces have been added, since the
    // comparison in RunContinueChecks needs sorted lists.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    return drawn;
}

std::vector<std::string> MinigameRig::Drawn(const std::string& path) const
{
    std::vector<std::string> drawn;
    if (const auto root = Find<CHierarchyObject>(path))
        GatherDrawn(root, "", drawn);
    // The same picture twice in one place looks as it does once.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    return drawn;
}

// Compares two sets of looks by path and returns one line for each difference, in path order. A
// piece present on one side only is printed as "(none)" on the other. The part before the first
// colon is the path, and RunContinueChecks cuts it off there to build its ignore list.
std::vector<std::string> LookDifferences(const std::vector<SPieceLook>& before, const std::vector<SPieceLook>& after,
                                         const std::vector<std::string>& ignore)
{
    std::map<std::string, const SPieceLook*> was, is;
    for (const SPieceLook& look : before)
        was[look.path] = &look;
    for (const SPieceLook& look : after)
        is[look.path] = &look;
    // An ignored name is matched as a prefix, so "Gear#1" also covers "Gear#1.Tooth#0" below it,
    // along with any other path that begins with the same characters.
    const auto ignored = [&](const std::string& path)
    {
        return std::any_of(ignore.begin(), ignore.end(),
                           [&](const std::string& name) { return path.rfind(name, 0) == 0; });
    };
    std::vector<std::string> lines;
    const auto print = [](const SPieceLook* look)
    {
        std::ostringstream text;
        if (look)
            text << *look;
        else
            text << "(none)";
        return text.str();
    };
    std::map<std::string, bool> paths;
    for (const auto& [path, look] : was)
        paths[path] = true;
    for (const auto& [path, look] : is)
        paths[path] = true;
    for (const auto& [path, unused] : paths)
    {
        const SPieceLook* a = was.count(path) ? was[path] : nullptr;
        const SPieceLook* b = is.count(path) ? is[path] : nullptr;
        // A piece that shows on neither side is passed over, so a hidden piece may be moved or
        // dropped freely. One that shows on just one side is compared, and the change of
        // visibility is reported.
        if (ignored(path) || !((a && a->Shown()) || (b && b->Shown())))
            continue;
        // The tolerances take up what a save rounds away. A piece moved from x 100.0 to 100.4 is
        // the same, one moved to 100.6 is not; visibility and picture must match exactly.
        const bool same = a && b && a->visible == b->visible && Near(a->alpha, b->alpha, 0.02f) &&
                          a->picture == b->picture && Near(a->position.x, b->position.x, 0.5f) &&
                          Near(a->position.y, b->position.y, 0.5f) && SameTurn(a->rotation, b->rotation) &&
                          Near(a->scale.x, b->scale.x, 1e-3f) && Near(a->scale.y, b->scale.y, 1e-3f);
        if (!same)
            lines.push_back(path + ": " + print(a) + "  ->  " + print(b));
    }
    return lines;
}

// ---- Where things are

std::shared_ptr<IHierarchyObject> MinigameRig::Object(const std::string& path) const
{
    const std::shared_ptr<IHierarchy> scene = m_project ? m_project->GetActiveSceneHierarchy() : nullptr;
    return scene ? scene->FindObjectByPath(path) : nullptr;
}

std::shared_ptr<IHierarchyObject> MinigameRig::AddObject(const std::string& parent, const std::string& name,
                                                     const std::string& className)
{
    const std::shared_ptr<IHierarchyObject> owner = Object(parent);
    const std::shared_ptr<IHierarchy> hierarchy = owner ? owner->GetHierarchy() : nullptr;
    return hierarchy ? hierarchy->CreateObject(name, className, owner) : nullptr;
}

// A missing object fails the test without stopping it, and the point (-1, -1) comes back, so the
// verb that asked still runs its frames with the pointer there.
vec2 MinigameRig::ScreenCentre(const std::string& path) const
{
    const auto piece = Find<CHierarchyObject2D>(path);
    EXPECT_NE(piece, nullptr) << "no 2D object " << path;
    return ScreenCentreOf(piece);
}

vec2 MinigameRig::ScreenCentreOf(const std::shared_ptr<CHierarchyObject2D>& piece) const
{
    if (!piece)
        return vec2(-1.0f, -1.0f);
    vec2 centre;
    // Half the size is taken in the piece's own space and then carried through its transform, so
    // the point is the middle of a turned or scaled piece too.
    piece->LocalToGlobal(centre, vec2(piece->GetWidth() * 0.5f, piece->GetHeight() * 0.5f), true);
    const std::shared_ptr<CBaseScene2D> scene = piece->GetParentScene();
    return scene ? scene->SceneToScreen(centre) : centre;
}

// ---- Verbs

void MinigameRig::MoveTo(vec2 at)
{
    // The unrounded point is kept, as LetGo releases at it and RunContinueChecks presses where the
    // pointer rests. The message itself carries whole pixels.
    m_pointer = at;
    PushMove(int(std::lround(at.x)), int(std::lround(at.y)));
    Frames(1);
}

// Each press and each release gets a frame of its own, so the game sees the button down before it
// sees it up. The release is reported before that frame runs, which makes it the first one counted
// for an armed cut.
void MinigameRig::Button(bool down, Uint8 button, vec2 at)
{
    PushButton(down, button, int(std::lround(at.x)), int(std::lround(at.y)));
    if (!down)
        NoteRelease();
    Frames(1);
}

void MinigameRig::ClickAt(float x, float y, Uint8 button)
{
    const vec2 at(x, y);
    MoveTo(at);
    Button(true, button, at);
    Button(false, button, at);
    Frames(1);
}

void MinigameRig::Hover(vec2 at, int frames)
{
    MoveTo(at);
    Frames(frames);
}

void MinigameRig::UseTouch(bool touch)
{
    const std::shared_ptr<CNewInput> input = Input();
    ASSERT_NE(input, nullptr);
    input->SetEmulationMode(touch ? uint8_t(EmulationMode::Mobile) : uint8_t(0));
    ASSERT_EQ(input->HasTouch(), touch);
}

void MinigameRig::Click(const std::string& path)
{
    const vec2 at = ScreenCentre(path);
    ClickAt(at.x, at.y);
}

void MinigameRig::RightClick(const std::string& path)
{
    const vec2 at = ScreenCentre(path);
    ClickAt(at.x, at.y, SDL_BUTTON_RIGHT);
}

// The hold is the given time plus the frame of the press itself: half a second means 33 frames
// between press and release.
void MinigameRig::Press(const std::string& path, float seconds)
{
    const vec2 at = ScreenCentre(path);
    MoveTo(at);
    Button(true, SDL_BUTTON_LEFT, at);
    Seconds(seconds);
    Button(false, SDL_BUTTON_LEFT, at);
    Frames(1);
}

void MinigameRig::Drag(const std::string& path, vec2 by, int steps)
{
    DragAt(ScreenCentre(path), by, steps);
}

// Presses, moves in equal steps and releases at the end point. By (40, 30) in 3 steps the pointer
// passes about (13.3, 10), (26.7, 20) and (40, 30) from the start. Fewer than one step is taken as
// one, which also keeps the division valid.
void MinigameRig::DragAt(vec2 from, vec2 by, int steps)
{
    MoveTo(from);
    Button(true, SDL_BUTTON_LEFT, from);
    const int count = std::max(steps, 1);
    for (int step = 1; step <= count; ++step)
        MoveTo(from + Scaled(by, float(step) / float(count)));
    Button(false, SDL_BUTTON_LEFT, from + by);
    Frames(1);
}

// Leaves the button down on return so that a test can look at the board while a piece is held.
// LetGo ends the hold at the last point moved to.
void MinigameRig::HoldAt(vec2 from, vec2 by, int steps)
{
    MoveTo(from);
    Button(true, SDL_BUTTON_LEFT, from);
    const int count = std::max(steps, 1);
    for (int step = 1; step <= count; ++step)
        MoveTo(from + Scaled(by, float(step) / float(count)));
}

void MinigameRig::LetGo()
{
    Button(false, SDL_BUTTON_LEFT, m_pointer);
    Frames(1);
}

// For pieces that are taken by one click and put down by another: between the two clicks the
// pointer travels in eight steps with the button up.
void MinigameRig::Grab(const std::string& path, vec2 to)
{
    const vec2 from = ScreenCentre(path);
    ClickAt(from.x, from.y);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
        MoveTo(from + Scaled(to - from, float(step) / float(kSteps)));
    ClickAt(to.x, to.y);
}

void MinigameRig::Circle(const std::string& path, vec2 pivot, float degrees, int steps)
{
    CircleAt(ScreenCentre(path), pivot, degrees, steps);
}

// Drags along an arc around the pivot, both points in screen coordinates. With the pivot at (0,
// 0), a start of (100, 0), 90 degrees and 2 steps, the pointer passes about (70.7, 70.7) and ends
// at (0, 100). A negative angle goes the other way round.
void MinigameRig::CircleAt(vec2 from, vec2 pivot, float degrees, int steps)
{
    const vec2 arm = from - pivot;
    const float radius = std::sqrt(arm.x * arm.x + arm.y * arm.y);
    const float start = std::atan2(arm.y, arm.x);
    const float turn = degrees * 3.14159265358979f / 180.0f;
    MoveTo(from);
    Button(true, SDL_BUTTON_LEFT, from);
    const int count = std::max(steps, 1);
    vec2 at = from;
    for (int step = 1; step <= count; ++step)
    {
        const float angle = start + turn * float(step) / float(count);
        at = pivot + vec2(std::cos(angle) * radius, std::sin(angle) * radius);
        MoveTo(at);
    }
    Button(false, SDL_BUTTON_LEFT, at);
    Frames(1);
}

void MinigameRig::Key(SDL_Scancode code)
{
    for (const bool down : {true, false})
    {
        PushKey(down, code);
        if (!down)
            NoteRelease();
        Frames(1);
    }
    Frames(1);
}

namespace
{
// Matches the object's own name and not a path. With several items of one name the first in the
// depth-first walk wins, though the walk still goes on to its end.
std::shared_ptr<CItem> RigFindItem(const std::shared_ptr<IHierarchyObject>& root, const std::string& name)
{
    std::shared_ptr<CItem> found;
    ForEachBelow(root,
                 [&](const std::shared_ptr<IHierarchyObject>& object)
                 {
                     const auto item = std::dynamic_pointer_cast<CItem>(object);
                     if (!found && item && item->GetName() == name)
                         found = item;
                 });
    return found;
}

std::shared_ptr<CInventorySlot> RigSlotHolding(const std::shared_ptr<CItem>& item)
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // A null item is turned away first; compared further down it would be equal to the item of a
    // slot that holds none.
    if (!inventory || !item)
        return nullptr;
    for (const std::shared_ptr<CSlotBase>& base : inventory->GetSlots())
        if (const auto slot = std::dynamic_pointer_cast<CInventorySlot>(base); slot && slot->GetItem() == item)
            return slot;
    return nullptr;
}
} // namespace

// Collects the item through its own Collect, at once and without a flight to the inventory, then
// gives it two frames and insists that a slot holds it. The item has to be somewhere in the active
// location.
void MinigameRig::GiveItem(const std::string& name)
{
    const std::shared_ptr<IHierarchy> scene = m_project ? m_project->GetActiveSceneHierarchy() : nullptr;
    const std::shared_ptr<CItem> item = scene ? RigFindItem(scene->GetRoot(), name) : nullptr;
    ASSERT_NE(item, nullptr) << "no item " << name << " in the location";
    ASSERT_NE(CInventory::GetInstance(), nullptr) << "the location has no inventory for " << name;
    SItemCollectRequest request;
    request.flags = SItemCollectRequest::kInstant;
    ASSERT_TRUE(item->Collect(request)) << name << " is not collected";
    Frames(2);
    ASSERT_NE(RigSlotHolding(item), nullptr) << name << " is in no slot after its collection";
}

// Plays the whole use: the item is collected if no slot holds it yet, taken by a click on its
// slot, and then clicked on the target. The check in the middle separates an item that could not
// be picked up from a target that did not accept it.
void MinigameRig::UseItem(const std::string& name, const std::string& path)
{
    const std::shared_ptr<IHierarchy> scene = m_project ? m_project->GetActiveSceneHierarchy() : nullptr;
    const std::shared_ptr<CItem> item = scene ? RigFindItem(scene->GetRoot(), name) : nullptr;
    ASSERT_NE(item, nullptr) << "no item " << name << " in the location";
    if (!RigSlotHolding(item))
        GiveItem(name);
    // A failed assertion in GiveItem returns from that method only, so the failure is looked up
    // here before the slot is used.
    if (HasFatalFailure())
        return;
    const vec2 slot = ScreenCentreOf(RigSlotHolding(item));
    ClickAt(slot.x, slot.y);
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    ASSERT_EQ(inventory ? inventory->GetPickedItem() : nullptr, item)
        << name << " is not taken out of its slot" << (inventory && inventory->AreItemsEnabled() ? " shown" : " hidden")
        << (inventory && inventory->IsLocked() ? " locked" : " open");
    Click(path);
}

void MinigameRig::Skip()
{
    Key(SDL_SCANCODE_H);
    Frames(2);
    Click("HUDScene.MG Skip.Skip");
}

// Calls the object's ReceiveCustomValue directly, with the probe handed over in the call info, and
// runs one frame. It returns false without running a frame when the object is missing or the
// function can't be bound.
bool MinigameRig::Send(const std::string& path, const std::string& text)
{
    const auto target = Find<CHierarchyObject>(path);
    Function<void(const std::string&)> receive;
    if (!target || !target->BindFunction("ReceiveCustomValue", &receive))
        return false;
    const CallerPtr<void> bound = receive.GetSharedCaller();
    if (!bound || !bound->HasFunction())
        return false;
    SEventCallInfo info{m_probe};
    // The call takes untyped pointers, so their order and number must fit the bound signature: the
    // call info first, then the text. Both are locals that outlive the call.
    const void* arguments[2] = {&info, &text};
    const bool called = bound->CallIfFound(2, arguments);
    Frames(1);
    return called;
}

bool MinigameRig::Call(const std::string& path, const std::string& function)
{
    const auto target = Find<CHierarchyObject>(path);
    Function<void()> call;
    if (!target || !target->BindFunction(function, &call))
        return false;
    const CallerPtr<void> bound = call.GetSharedCaller();
    if (!bound || !bound->HasFunction())
        return false;
    SEventCallInfo info{m_probe};
    const void* arguments[1] = {&info};
    const bool called = bound->CallIfFound(1, arguments);
    Frames(1);
    return called;
}

// ---- Save and load

void MinigameRig::SaveAndReload(bool xml)
{
    // Saves the scene to memory and reads it back into the same scene object, as XML or binary on
    // both sides. This tests the scene's own format; QuitAndContinue and CloseAndContinue go
    // through the project's saved game instead.
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_project->GetActiveSceneHierarchy());
    ASSERT_NE(scene, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(xml ? scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes))
                    : scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    // The rig's reference goes before the scene's objects are ended. ConnectProbe finds or makes
    // the probe again after the load.
    m_probe.reset();
    // The location is left as a load leaves it (so that the entry below is
    // a new one, which sets up the minigames again), read back in full into
    // the same scene (its objects ended first), then entered again.
    scene->LeaveLocation();
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, xml ? "puzzle.kelmmap" : "puzzle.kelmbin");
    ASSERT_TRUE(xml ? scene->LoadFromXml(reader, true) : scene->LoadBinary(reader, true));
    scene->EnterLocation();
    m_scene = scene;
    ConnectProbe();
    Frames(1);
}

void MinigameRig::QuitAndContinue()
{
    // The node is remembered first, because after the switch the current node is the menu and no
    // longer the puzzle to come back to.
    const std::shared_ptr<CProject_Hierarchy> location = m_project->GetCurrentNode();
    ASSERT_NE(location, nullptr);
    const std::shared_ptr<CProject_Hierarchy> menu = m_project->GetMainMenuNode();
    ASSERT_NE(menu, nullptr) << "the rig's project has a main menu";
    m_probe.reset();
    // The Quit's question is answered by a switcher to the main menu: the
    // switch out of the game content saves the game and unloads it.
    m_project->SwitchNow(menu);
    ASSERT_TRUE(m_project->IsInMainMenu()) << "the Quit reaches the main menu";
    Continue(location);
}

// The other way out of a game, with no visit to the menu. StepFrame also calls it in the middle of
// a move to make the cut. The save has to come before the unload, which takes away what is to be
// saved.
void MinigameRig::CloseAndContinue()
{
    const std::shared_ptr<CProject_Hierarchy> location = m_project->GetCurrentNode();
    ASSERT_NE(location, nullptr);
    m_probe.reset();
    // What the final save of a closing project does: the game's own save,
    // then the game unloaded.
    ASSERT_TRUE(m_project->SaveGame(false, false));
    m_project->UnloadCurrentGame();
    Continue(location);
}

// Common end of both ways back. The scene reference is cleared first, so the assertion after the
// switch speaks of the scene just entered and not of the old one.
void MinigameRig::Continue(const std::shared_ptr<CProject_Hierarchy>& location)
{
    m_scene.reset();
    m_project->SwitchNow(location);
    m_scene = std::dynamic_pointer_cast<CHierarchy>(m_project->GetActiveSceneHierarchy());
    ASSERT_NE(m_scene, nullptr) << "the Continue enters the saved location";
    ASSERT_EQ(m_project->GetCurrentNode(), location) << "the Continue returns to the puzzle";
    ConnectProbe();
    Frames(1);
}

// Hangs a recording action below the minigame's OnFinished object, which is made if the fixture
// has none. It must be called after Boot and before the finish; the tag it leaves then shows how
// often the finish's actions ran.
void MinigameRig::AddFinishNote(const std::string& minigame)
{
    if (!Object(minigame + ".OnFinished"))
    {
        ASSERT_NE(AddObject(minigame, "OnFinished", "CHierarchyObject"), nullptr) << minigame;
    }
    const std::shared_ptr<IHierarchyObject> note = AddObject(minigame + ".OnFinished", "Rig Note", "CRigRecordAction");
    ASSERT_NE(note, nullptr) << minigame;
    const auto tag = note->FindProperty("Tag", "");
    ASSERT_NE(tag, nullptr);
    tag->SetValue(std::string(kFinishNote));
}

// Builds the recorder's full text for the Minigame category and this object, once with no
// attribute and once with Skip, and adds up the two counts. A Finish event with another attribute
// is left out.
int MinigameRig::FinishEvents(const std::string& name) const
{
    // The finish of a played or skipped game; a leave reports a cancelled one.
    const std::string tail = " " + std::to_string(EAchievementCategory::Minigame) + " " + name;
    int count = 0;
    for (const std::string& attribute :
         {std::to_string(EAchievementEventAttribute::None), std::to_string(EAchievementEventAttribute::Skip)})
        count += Count("achievement", std::to_string(EAchievementEvent::Finish) + " " + attribute + tail);
    return count;
}

// ---- The standard table

void MinigameRig::RunContinueChecks(const SMinigameRow& row)
{
    // What counts as the finish depends on the row: the content's own solved tag, the win of the
    // hidden object instance that hosts the board, or the minigame's finished trigger. The same
    // choice is made in RunStandardChecks, and the two must agree.
    const bool hosted = row.finish == ERigFinish::HoInstance;
    const std::string finished =
        row.finish == ERigFinish::SolvedEvent ? row.solvedTag
        : hosted ? "HO instance won " + row.hoInstance.substr(row.hoInstance.rfind('.') + 1)
                 : FinishedTrigger(row);
    const std::string kind = row.finish == ERigFinish::SolvedEvent ? "tag" : "trigger";
    if (row.solve.empty() || row.minigame.empty())
        return;
    // The player's road: a new game from the main menu, so that the saves
    // below are the player's own (a run started at the location by the
    // developer's start-up keeps the player's save apart).
    StartNewGame();
    Boot(row.scene, row.seed);
    if (HasFatalFailure())
        return;
    const bool framework = row.finish == ERigFinish::Framework || row.finish == ERigFinish::ContentWired;
    const std::string name = row.minigame.substr(row.minigame.rfind('.') + 1);
    if (row.finish == ERigFinish::Framework)
        AddFinishNote(row.minigame);
    if (HasFatalFailure())
        return;
    row.solve[0](*this);
    Seconds(kSettleSeconds);
    const std::vector<SPieceLook> atStart = BoardLooks(row);
    // One move, unless the script's second step is its last.
    const size_t played = row.solve.size() > 2 ? 2 : 1;
    for (size_t step = 1; step < played; ++step)
        row.solve[step](*this);
    Seconds(kSettleSeconds);
    // The first save and load is made only while the puzzle is unfinished. If the opening move has
    // already finished it, the checks of the finished board start straight away.
    if (Count(kind, finished) == 0)
    {
        // What moves by itself (a motor's gears) is left out.
        const std::vector<SPieceLook> moments = BoardLooks(row);
        // Two looks three frames apart show which pieces move without any input. They are left out
        // of the comparison across the load, as they would differ there even if the save kept
        // everything.
        Frames(3);
        const std::vector<SPieceLook> before = BoardLooks(row);
        std::vector<std::string> ignore = row.resetAtLoad;
        for (const std::string& line : LookDifferences(moments, before))
            ignore.push_back(line.substr(0, line.find(":")));
        QuitAndContinue();
        if (HasFatalFailure())
            return;
        Frames(2);
        const std::vector<SPieceLook> after = BoardLooks(row);
        // A board that keeps its state is compared with the moment before the quit; one that
        // restarts at a load is compared with how it stood after the launch.
        const std::vector<std::string> changed =
            LookDifferences(row.restartsAtLoad ? atStart : before, after, ignore);
        EXPECT_TRUE(changed.empty()) << row.name << ": the load "
                                     << (row.restartsAtLoad ? "shows the board's start" : "keeps what the player sees")
                                     << "\n" << testing::PrintToString(changed);
        // Finished by the rest of the script (played from its first move
        // again where the board restarts), or else by a skip.
        for (size_t step = row.restartsAtLoad ? 1 : played; step < row.solve.size(); ++step)
        {
            if (step + 1 == row.solve.size() && row.cutFinishingMove)
            {
                m_cutMinigame = row.minigame;
                ArmCut(kind, finished);
            }
            row.solve[step](*this);
            // Disarmed after the step whether or not the cut came, so the waits and the skip
            // further down can't set it off.
            m_cutArmed = false;
            if (HasFatalFailure())
                return;
        }
        Frames(4);
        if (Count(kind, finished) == 0 && !hosted && row.finish != ERigFinish::SolvedEvent)
        {
            // The script's last move was cut by a save: its finish must come
            // by itself, not by a skip (unless a load put pieces back by the
            // board's rules, when the rest of the script solves nothing).
            if (row.resetAtLoad.empty() || row.restartsAtLoad)
            {
                EXPECT_EQ(Count("cut", kCutNote), 0)
                    << row.name << ": the finishing move cut by a save finished nothing\n"
                    << testing::PrintToString(m_journal);
            }
            // Whatever the player holds is let go first (a right click, an
            // item given back), as the skip serves no held piece or item.
            ClickAt(512.0f, 384.0f, SDL_BUTTON_RIGHT);
            if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
                inventory && inventory->GetPickedItem())
                inventory->DropSelected(true);
            Frames(1);
            Skip();
            // Runs frame by frame and stops as soon as the finish is in the journal, with an upper
            // bound so that a skip which finishes nothing ends in the assertion below and not in
            // an endless loop.
            for (int frame = 0; frame < kSkipAnimationFrames && Count(kind, finished) == 0; ++frame)
                Frames(1);
        }
    }
    ASSERT_EQ(Count(kind, finished), 1) << row.name << ": finished after the Continue\n"
                                        << testing::PrintToString(m_journal);
    if (row.finish == ERigFinish::Framework)
    {
        EXPECT_EQ(Count("tag", kFinishNote), 1) << row.name << ": the finish's actions ran once\n"
                                                << testing::PrintToString(m_journal);
    }
    if (framework)
    {
        EXPECT_EQ(FinishEvents(name), 1) << row.name << ": one Finish game event\n"
                                         << testing::PrintToString(m_journal);
    }

    // The finish's own animations end; what still moves then moves by itself.
    Seconds(kSettleSeconds);
    const std::vector<SPieceLook> settled = BoardLooks(row);
    Seconds(1.0f);
    const std::vector<SPieceLook> resting = BoardLooks(row);
    // A piece that only turns by itself (a gear of a running train) is
    // still compared by its place, picture and the rest.
    std::vector<std::string> moving = row.resetAtLoad;
    std::set<std::string> turning;
    {
        std::map<std::string, const SPieceLook*> was;
        for (const SPieceLook& look : settled)
            was[look.path] = &look;
        for (const SPieceLook& look : resting)
        {
            // Each piece is compared on its own, as a list of one, so the same tolerances apply as
            // for the whole board.
            if (was.count(look.path) && LookDifferences({*was[look.path]}, {look}).empty())
                continue;
            // The earlier look is given the later turn and compared again. If nothing differs now,
            // the turn was the only change and the piece is merely turning; if it still differs,
            // the piece is left out of all later comparisons.
            SPieceLook turned = was.count(look.path) ? *was[look.path] : look;
            turned.rotation = look.rotation;
            if (was.count(look.path) && LookDifferences({turned}, {look}).empty())
                turning.insert(look.path);
            else
                moving.push_back(look.path);
        }
    }
    // Sets the turn of the turning pieces to 0 on both sides of a comparison, so their place,
    // scale, alpha and picture are still checked. It works on a copy and leaves the caller's looks
    // as they were.
    const auto steady = [&turning](std::vector<SPieceLook> looks)
    {
        for (SPieceLook& look : looks)
            if (turning.count(look.path))
                look.rotation = 0.0f;
        return looks;
    };
    // Where the journal stands now; a trigger noted from here up to the end of the touching below
    // means that the finished board still reacted.
    const size_t mark = m_journal.size();
    // First where the pointer rests after the last move, with no motion
    // since the finishing release (the piece under it was the last one
    // hovered): a click there, a move away and a click, as a piece is
    // lifted and put down.
    {
        // The press goes out with no motion before it, since a move would make the board choose
        // anew which piece is under the pointer and hide the case meant here.
        const vec2 rest = m_pointer;
        Button(true, SDL_BUTTON_LEFT, rest);
        Button(false, SDL_BUTTON_LEFT, rest);
        Frames(1);
        Hover(rest + vec2(60.0f, 40.0f), 2);
        ClickAt(rest.x + 60.0f, rest.y + 40.0f);
        Seconds(1.0f);
        EXPECT_EQ(LookDifferences(steady(resting), steady(BoardLooks(row)), moving), std::vector<std::string>{})
            << row.name << ": a press where the pointer rests after the finish changes nothing";
    }
    // Every piece that shows is dragged and clicked in turn, at the place where it is now. The
    // looks hold only weak references, so a piece that has gone since is passed over, as is one
    // without an area to hit.
    for (const SPieceLook& look : resting)
    {
        if (!look.Shown())
            continue;
        const std::shared_ptr<CHierarchyObject2D> target = look.object.lock();
        if (!target || target->GetWidth() <= 0.0f || target->GetHeight() <= 0.0f)
            continue;
        const vec2 centre = ScreenCentreOf(target);
        DragAt(centre, vec2(40.0f, 30.0f), 3);
        // A piece that is taken by a click (a gear) is tried that way too:
        // a click, a move away, a click there.
        ClickAt(centre.x, centre.y);
        Hover(centre + vec2(60.0f, 40.0f), 2);
        ClickAt(centre.x + 60.0f, centre.y + 40.0f);
    }
    Seconds(1.0f);
    const std::vector<SPieceLook> touched = BoardLooks(row);
    const std::vector<std::string> drawn = BoardDrawn(row);
    EXPECT_EQ(LookDifferences(steady(resting), steady(touched), moving), std::vector<std::string>{})
        << row.name << ": a finished board takes no more input";
    for (size_t i = mark; i < m_journal.size(); ++i)
        EXPECT_NE(m_journal[i].kind, "trigger") << row.name << ": after the finish " << m_journal[i];
    EXPECT_EQ(Count(kind, finished), 1) << row.name;

    // The second save is made with the board finished, and by the other way out than the first.
    CloseAndContinue();
    if (HasFatalFailure())
        return;
    Seconds(1.0f);
    // A board that sets itself up from its start at a load shows its finish
    // when it is loaded finished.
    {
        EXPECT_EQ(LookDifferences(steady(touched), steady(BoardLooks(row)), moving), std::vector<std::string>{})
            << row.name << ": a finished board looks the same after a save and load";
        // What it draws of itself too (the pictures of a board whose pieces
        // are drawables of its own, such as the relief's): each picture of
        // an object that stands still, at its place, whichever object draws
        // it.
        const auto still = [&](const std::vector<std::string>& lines)
        {
            std::vector<std::string> pictures;
            for (const std::string& line : lines)
            {
                // Splits a line such as "Gear#0: 'gear' at (1.00, 2.00)" into its owner, "Gear#0",
                // and the rest from the quote on. The owner decides whether the line is kept and
                // is then dropped, so a picture drawn by another object at the same place still
                // counts as the same.
                const size_t mark = line.find(": '");
                const std::string owner = line.substr(0, mark);
                if (std::none_of(moving.begin(), moving.end(),
                                 [&](const std::string& name) { return owner.rfind(name, 0) == 0; }) &&
                    turning.count(owner) == 0)
                    pictures.push_back(line.substr(mark + 2));
            }
            std::sort(pictures.begin(), pictures.end());
            pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
            return pictures;
        };
        std::vector<std::string> lost, gained;
        const std::vector<std::string> was = still(drawn), is = still(BoardDrawn(row));
        // The set differences need sorted input, which the lambda above provides. Pictures only in
        // the first list were lost by the load, those only in the second are new.
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(gained));
        EXPECT_TRUE(lost.empty() && gained.empty())
            << row.name << ": a finished board draws the same after a save and load\nno longer drawn: "
            << testing::PrintToString(lost) << "\nnewly drawn: " << testing::PrintToString(gained);
    }
    if (const auto minigame = Find<CBaseMinigame>(row.minigame); minigame && !hosted)
    {
        EXPECT_TRUE(minigame->IsFinished()) << row.name << ": still finished after a save and load";
    }
    EXPECT_EQ(Count(kind, finished), 1) << row.name << ": no second finish after the load";
    if (framework)
    {
        EXPECT_EQ(FinishEvents(name), 1) << row.name << ": no second Finish game event after the load";
    }
    Shutdown();
}

// Plays the row through up to five boots: the save and load checks, the script as written, the
// script without its last move, the script with a wrong last move, and a skip. Each starts from a
// fresh Boot, so none sees the state of the one before.
void MinigameRig::RunStandardChecks(const SMinigameRow& row)
{
    const bool hosted = row.finish == ERigFinish::HoInstance;
    const std::string finished =
        row.finish == ERigFinish::SolvedEvent ? row.solvedTag
        : hosted ? "HO instance won " + row.hoInstance.substr(row.hoInstance.rfind('.') + 1)
                 : FinishedTrigger(row);
    const std::string hoFinish = std::to_string(EAchievementEvent::Finish) + " " +
                                 std::to_string(row.hoFinishAttribute) + " " +
                                 std::to_string(EAchievementCategory::HiddenObject);
    const std::string kind = row.finish == ERigFinish::SolvedEvent ? "tag" : "trigger";
    const std::string skipped = "Minigame skipped " + row.minigame.substr(row.minigame.rfind('.') + 1);

    RunContinueChecks(row);
    if (HasFatalFailure())
        return;

    // The script solves it, once, with no skip.
    Boot(row.scene, row.seed);
    if (HasFatalFailure())
        return;
    for (size_t step = 0; step < row.solve.size(); ++step)
    {
        // The save index names the step before which the scene is saved and loaded; one equal to
        // the number of steps means after the last. A negative index matches no step, so there is
        // no reload then.
        if (row.saveIndex == int(step))
            SaveAndReload();
        row.solve[step](*this);
    }
    if (row.saveIndex == int(row.solve.size()))
        SaveAndReload();
    Frames(4);
    EXPECT_EQ(Count(kind, finished), 1) << row.name << ": the script solves it once\n"
                                        << testing::PrintToString(m_journal);
    EXPECT_EQ(Count("trigger", skipped), 0) << row.name;
    if (hosted)
    {
        int runFinishes = 0;
        // The prefix is matched together with the space behind it, so that a category number is
        // compared whole and 1 does not match 12.
        for (const SRigEntry& entry : m_journal)
            runFinishes += entry.kind == "achievement" && entry.text.rfind(hoFinish + " ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(runFinishes, 1) << row.name << ": the run finishes once as the board's rules say\n"
                                  << testing::PrintToString(m_journal);
    }
    Shutdown();

    // One move short, and a wrong last move: not solved, the failure noted.
    const auto unsolved = [&](const RigStep& last, const char* what)
    {
        Boot(row.scene, row.seed);
        if (HasFatalFailure())
            return;
        // The bound is written as step + 1 < size, so an empty list plays nothing and does not
        // wrap below zero.
        for (size_t step = 0; step + 1 < row.solve.size(); ++step)
            row.solve[step](*this);
        if (last)
            last(*this);
        Frames(4);
        EXPECT_EQ(Count(kind, finished), 0) << row.name << ": not solved " << what << "\n"
                                            << testing::PrintToString(m_journal);
        // The failure's tag is asked for only when a wrong move was made; leaving out the last
        // move is no mistake for the board to note.
        if (last && !row.failureTag.empty())
        {
            EXPECT_GE(Count("tag", row.failureTag), 1) << row.name << ": the failure is noted";
        }
        Shutdown();
    };
    unsolved(nullptr, "without the last move");
    if (row.wrongMove)
        unsolved(row.wrongMove, "with the wrong last move");

    // A skip puts every piece that answers IsSolved into its solved state.
    if (row.finish == ERigFinish::SolvedEvent)
        return; // no framework minigame: nothing to skip
    Boot(row.scene, row.seed);
    if (HasFatalFailure())
        return;
    if (!row.solve.empty())
        row.solve.front()(*this); // the launch
    if (hosted)
    {
        // The HUD's skip serves the minigames that take the HUD; a hosted
        // board leaves it to the scene, so the framework's skip is called.
        const auto minigame = Find<CBaseMinigame>(row.minigame);
        ASSERT_NE(minigame, nullptr) << row.name << ": no minigame " << row.minigame;
        minigame->InvokeSkip();
    }
    else
        Skip();
    // The row's own waiting time comes first, for a skip that does not begin at once. The loop
    // after it then waits as long as the minigame is busy, up to a fixed number of frames.
    Seconds(row.skipSeconds);
    Frames(row.skipFrames);
    // A skip that animates its pieces into place finishes when they arrive.
    if (const auto minigame = Find<CBaseMinigame>(row.minigame))
        for (int frame = 0; frame < kSkipAnimationFrames && minigame->IsMinigameBusy(); ++frame)
            Frames(1);
    Frames(2);
    EXPECT_EQ(Count("trigger", skipped), 1) << row.name << "\n" << testing::PrintToString(m_journal);
    if (hosted)
    {
        // The board's skip ends nothing: the run goes on until its finds.
        EXPECT_EQ(Count("trigger", finished), 0) << row.name << "\n" << testing::PrintToString(m_journal);
        if (row.afterSkip)
            row.afterSkip(*this);
        Shutdown();
        return;
    }
    EXPECT_EQ(Count("trigger", finished), 1) << row.name;
    const std::vector<std::string> events = AchievementEvents();
    const std::string skippedFinish = std::to_string(EAchievementEvent::Finish) + " " +
                                      std::to_string(EAchievementEventAttribute::Skip);
    // Exactly one Finish event may carry the Skip attribute, whatever its category or object, as
    // AchievementEvents has cut those off.
    EXPECT_EQ(std::count(events.begin(), events.end(), skippedFinish), 1) << row.name << ": Finish with Skip";
    for (const std::string& path : row.solvedPieces)
    {
        const auto piece = Find<CMinigameObject>(path);
        ASSERT_NE(piece, nullptr) << row.name << ": no piece " << path;
        EXPECT_TRUE(piece->IsSolved()) << row.name << ": " << path << " is solved after the skip";
    }
    // Runs before Shutdown, while the scene and the journal of this boot can still be looked at.
    if (row.afterSkip)
        row.afterSkip(*this);
    Shutdown();
}
} // namespace Tarvo::Test
