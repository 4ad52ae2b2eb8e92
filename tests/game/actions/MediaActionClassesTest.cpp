// The media actions as content sees them: each class's registered name, base
// and class flags, its own fields in declaration order with their type, kinds
// and default; every class through the file forms with values other than the
// defaults; a dry run of each (nothing changes, nothing sounds); and each
// with its targets unresolved.
#include "ActionTestSupport.h"
#include "game/ClassTables.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "game/highlights/SuddenZoom.h"
#include "game/highlights/Waver.h"
#include "io/MemoryStream.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene2d/BaseScene2D.h"

#include "support/QuietSoundManager.h"

#include <gmock/gmock.h>

#include <map>

namespace MediaActionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Rows may stop after the default value. The columns left out, for key prefix, editor group and
// file filter, are then value-initialised by aggregate initialisation, so a field that has one of
// them must spell it out, as the "Affect" fields of CWaver do.
const std::vector<RegisteredClass>& Family()
{
    // A row lists only what its class adds to its direct base. CPlayUniqueSoundAction derives from
    // CPlaySoundAction and so names just "Group ID", not "Sound", "Pan" and the others. CWaver has
    // both a plain field called "Affect" and a set of fields under the "Affect" prefix, which the
    // prefix keeps apart.
    static const std::vector<RegisteredClass> rows = {
        // Sound and music
        {"CPlaySoundAction",
         "CActionLogic",
         0,
         {{"Sound", "string", 4, ""},
          {"Pan", "float", 0, "0"},
          {"Pitch", "float", 0, "1"},
          {"Volume", "float", 0, "1"}}},
        {"CPlayUniqueSoundAction", "CPlaySoundAction", 0, {{"Group ID", "int32", 0, "0"}}},
        {"CStopSoundAction", "CActionLogic", 0, {{"Sound", "string", 4, ""}, {"Use Fade", "bool", 0, "0"}}},
        {"CStopSongAction", "CActionLogic", 0, {}},
        {"CStopSongForTimeAction", "CActionLogic", 0, {{"Silence time", "float", 0, "1"}}},
        {"CSetAmbientVolumeAction", "CActionLogic", 0, {{"Volume", "float", 0, "1"}, {"Fade Time", "float", 0, "0"}}},
        {"CSetMusicVolumeMultiplerAction", "CActionLogic", 0, {{"Volume", "float", 0, "1"}}},
        {"CForcePlaylistAction",
         "CActionLogic",
         0,
         {{"Playlist", "-> CProject_MusicPlaylist", 0, ""}, {"Stop On Location Leave", "bool", 0, "0"}}},
        {"CSwapLocationPlaylistAction",
         "CActionLogic",
         0,
         {{"Playlist", "-> CProject_MusicPlaylist", 0, ""},
          {"Location", "-> CLocation", 0, ""},
          {"Force New Track", "bool", 0, "0"},
          {"Replace Immediately", "bool", 0, "0"}}},
        {"CStartLocationAmbientsAction", "CActionLogic", 0, {{"Target", "-> CLocation", 0, ""}}},
        {"CStopLocationAmbientsAction",
         "CActionLogic",
         0,
         {{"Target", "-> CLocation", 0, ""}, {"Destroy Sounds", "bool", 0, "0"}}},
        // Effects, scenarios, panels, wavers and faders
        {"CPlayFXAction", "CActionLogic", 0, {{"Particle", "-> CParticleEffect2D", 0, ""}}},
        {"CStopFXAction",
         "CActionLogic",
         0,
         {{"Particle", "-> CParticleEffect2D", 0, ""}, {"Stop only emitters", "bool", 0, "0"}}},
        {"CPlayAnimationAction",
         "CActionLogic",
         0,
         {{"Target", "-> CRttiClass", 0, ""},
          {"Set direction", "bool", 0, "0"},
          {"Backward", "bool", 0, "0"},
          {"Set time", "bool", 0, "0"},
          {"Time", "float", 0, "0"}}},
        {"CStopAnimAction", "CActionLogic", 0, {{"Scenario", "-> CRttiClass", 0, ""}, {"Jump To End", "bool", 0, "0"}}},
        {"CJumpToAnimationTimeAction",
         "CActionLogic",
         0,
         {{"Target", "-> CPanel", 0, ""}, {"Time to set", "float", 0, "0"}}},
        {"CSetScenarioTimeAction", "CActionLogic", 0, {{"Target", "-> CScenario", 0, ""}, {"Time", "float", 0, "0"}}},
        {"CTriggerWaverAction",
         "CActionLogic",
         0,
         {{"Waver", "-> CWaver", 0, ""},
          {"Activate", "bool", 0, "1"},
          {"Change Amplitude", "bool", 0, "0"},
          {"Change Frequency", "bool", 0, "0"},
          {"Clear waver changes", "bool", 0, "0"},
          {"Amplitude", "float", 0, "0"},
          {"Frequency", "float", 0, "0"},
          {"Change Time", "float", 0, "0"},
          {"Change Delay", "float", 0, "0"}}},
        {"CTriggerFaderAction",
         "CActionLogic",
         0,
         {{"Activate", "bool", 0, "1"},
          {"Fader", "-> CFader", 0, ""},
          {"Set Damping", "bool", 0, "0"},
          {"Damping Time", "float", 0, "0"},
          {"Set Fade", "bool", 0, "0"},
          {"Minimum Fade", "float", 0, "0"},
          {"Maximum Fade", "float", 0, "0"}}},
        // Cursor animation, physics, cloth, zooms, render to texture, cutscenes
        {"CPlayCursorAnimationAction",
         "CActionLogic",
         0,
         {{"Target", "-> CScenario", 0, ""},
          {"Cursor Following widget", "-> CWidget", 0, ""},
          {"Follow the cursor", "bool", 0, "0"},
          {"Block Item Drop", "bool", 0, "0"},
          {"Block screen", "bool", 0, "1"},
          {"Reverse Animation", "bool", 0, "0"},
          {"Affected Objects", "[-> CHierarchyObject2D]", 0x20, ""},
          {"Playing", "bool", 1, "0"}}},
        {"CForceImpulseAction",
         "CActionLogic",
         0,
         {{"Target", "-> CPhysicsObject2D", 0, ""},
          {"Randomize value", "bool", 0, "0"},
          {"Min value", "float", 0, "10000"},
          {"Max value", "float", 0, "100000"},
          {"Value", "float", 0, "100000"},
          {"Randomize direction", "bool", 0, "0"},
          {"Direction", "vec2", 0, "0:0"}}},
        {"CChangeClothParams",
         "CActionLogic",
         0,
         {{"Target", "-> CCloth2D", 0, ""}, {"Points Description Relative", "string", 0, ""}}},
        {"CSuddenZoomAction",
         "CActionLogic",
         0,
         {{"Zoom target", "-> CHierarchyObject2D", 0, ""},
          {"Start scale", "vec2", 0, "1:1"},
          {"End scale", "vec2", 0, "2:2"},
          {"Zoom time", "float", 0, "0.3"}}},
        {"CStartSuddenZoomAction", "CActionLogic", 0, {{"Target", "-> CSuddenZoom", 0, ""}}},
        {"CRenderToTextureAction",
         "CActionLogic",
         0,
         {{"Render Texture Downscale", "int32", 0x40, "1"}, {"Texture Name", "string", 0, ""}}},
        {"CInvokeCutsceneAction",
         "CActionLogic",
         0,
         {{"Target", "-> CRttiClass", 0, ""},
          {"Movie", "-> CPanel", 0, ""},
          {"Treat as full screen element", "bool", 0, "0"}}},
        {"CWaver",
         "CHierarchyObject",
         0,
         {{"Objects", "", 0xA0, ""},
          {"Amplitude", "float", 0, "0"},
          {"Randomize", "float", 0, "0"},
          {"Frequency", "float", 0, "0"},
          {"Phase shift", "float", 0, "0"},
          {"Active", "bool", 0, "1"},
          {"Ampl Multipler", "float", 1, "0"},
          {"Auto Change Time", "float", 0, "0"},
          {"New Frequency", "float", 0, "0"},
          {"New Amplitude", "float", 0, "0"},
          {"Amplitude Offset", "float", 0, "0"},
          {"X", "bool", 0, "0", "Affect"},
          {"Y", "bool", 0, "0", "Affect"},
          {"Rotation", "bool", 0, "0", "Affect"},
          {"Width", "bool", 0, "0", "Affect"},
          {"Height", "bool", 0, "0", "Affect"},
          {"Scale X", "bool", 0, "0", "Affect"},
          {"Scale Y", "bool", 0, "0", "Affect"},
          {"Alpha", "bool", 0, "0", "Affect"},
          {"Affect", "uint32", 1, "0"},
          {"Rotation Fixed", "bool", 1, "0"}}},
        {"CSuddenZoom",
         "CHierarchyObject",
         0,
         {{"Zooming Point", "vec2", 0, "0:0"},
          {"Magnification", "float", 0, "1"},
          {"Sudden Zoom Scenario", "-> CScenario", 0, ""},
          {"OnEnd", "", 0xA0, ""}}},
    };
    return rows;
}

// Notes every call a sound action could make.
class CJournalSoundManager final : public QuietSoundManager
{
public:
    // Hands back an empty weak_ptr, so the caller gets no instance to adjust and has to accept
    // that.
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        // The name is appended even when it is empty, which leaves "Play " with its trailing
        // space; the test for unresolved targets expects exactly that text.
        calls.push_back("Play " + name);
        return {};
    }
    // Records the name but not the fade flag, so the journal tells which sound was stopped and not
    // how.
    void StopSound(const std::string& name, bool) override { calls.push_back("StopSound " + name); }
    // Records only that the call happened. Neither the volume nor the fade time can be checked
    // through this journal.
    void SetAmbientMasterVolume(float, float) override { calls.push_back("SetAmbientMasterVolume"); }
    std::vector<std::string> calls;
};

class MediaActionClassesTest : public ActionFixture
{
protected:
    // The base fixture goes first, then the sound manager takes its service slot, and the music
    // manager is created last.
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_sounds = std::make_shared<CJournalSoundManager>();
        CKelm::GetServiceSlots().soundManager = m_sounds;
        CMusicManager::CreateInstance();
    }
    // Runs in the opposite order to SetUp: the base fixture is taken down while the music manager
    // still exists, and the manager is released afterwards.
    void TearDown() override
    {
        ActionFixture::TearDown();
        CMusicManager::ReleaseInstance();
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }

    // The fixture keeps its own typed pointer next to the one in the service slot, so tests can
    // read the recorded calls.
    std::shared_ptr<CJournalSoundManager> m_sounds;
};

TEST_F(MediaActionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    // The two classes with a reflected function of their own.
    const std::map<std::string, std::string> ownFunctions = {{"CPlayCursorAnimationAction", "ShowCursor"},
                                                             {"CSuddenZoom", "OnScenarioEnd"}};
    for (const RegisteredClass& row : Family())
    {
        SCOPED_TRACE(row.name);
        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        ExpectRegistered(row, *object);
        const std::shared_ptr<CClassTypeInfo> type = object->GetClassTypeInfo();
        const auto function = ownFunctions.find(row.name);
        const bool hasFunction = function != ownFunctions.end();
        // Compares with the direct base and not with a fixed number, so functions added to a base
        // do not disturb the rows of its derived classes. For CSuddenZoom the expected count is
        // that of CHierarchyObject plus one.
        EXPECT_EQ(type->GetFunctionCount(), type->GetBaseClass()->GetFunctionCount() + (hasFunction ? 1u : 0u));
        if (hasFunction)
        {
            // The count alone would also accept a function registered under another name.
            EXPECT_NE(type->FindFunction(function->second), nullptr);
        }
    }
    // The sound fields offer the sound files.
    const auto sound = CRTTISystem::Get().FindType("CStopSoundAction")->FindField("Sound", "");
    EXPECT_EQ(sound->GetFileFilter(), "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)");
}

// The targets every class can point at, and values other than the defaults.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    // Read by the test that fires each action with nothing set. False means that the action
    // refuses without its target; true means that it has no target to miss or answers true all the
    // same, as CSwapLocationPlaylistAction does.
    bool unresolved;                                              // the answer with every reference empty
};

// The order of the rows matters to the tests. The dry run expects the animation row before the
// cursor row in its journal and the cutscene last, and the unresolved test expects the sound calls
// in table order.
const std::vector<Settings>& NonDefaults()
{
    // CWaver and CSuddenZoom have no rows because they are not actions; they appear as targets
    // that Populate creates. In the cloth row "\\n" is a backslash followed by the letter n, not a
    // line break. CPlayCursorAnimationAction's list of affected objects does not fit the field and
    // text pairs, so Populate fills it separately.
    static const std::vector<Settings> settings = {
        {"CPlaySoundAction", {{"Sound", "bell.snd"}, {"Pan", "-0.5"}, {"Pitch", "1.5"}, {"Volume", "0.25"}}, {}, true},
        {"CPlayUniqueSoundAction", {{"Sound", "gong.snd"}, {"Group ID", "-3"}}, {}, true},
        {"CStopSoundAction", {{"Sound", "bell.snd"}, {"Use Fade", "1"}}, {}, true},
        {"CStopSongAction", {{"All conditions must be true", "0"}}, {}, true},
        {"CStopSongForTimeAction", {{"Silence time", "2.5"}}, {}, true},
        {"CSetAmbientVolumeAction", {{"Volume", "0.5"}, {"Fade Time", "2"}}, {}, true},
        {"CSetMusicVolumeMultiplerAction", {{"Volume", "0.75"}}, {}, true},
        {"CForcePlaylistAction", {{"Stop On Location Leave", "1"}}, {{"Playlist", "Tune"}}, false},
        {"CSwapLocationPlaylistAction",
         {{"Force New Track", "1"}, {"Replace Immediately", "1"}},
         {{"Playlist", "Tune"}, {"Location", "Hall"}},
         true},
        {"CStartLocationAmbientsAction", {}, {{"Target", "Hall"}}, false},
        {"CStopLocationAmbientsAction", {{"Destroy Sounds", "1"}}, {{"Target", "Hall"}}, false},
        {"CPlayFXAction", {}, {{"Particle", "Sparkles"}}, false},
        {"CStopFXAction", {{"Stop only emitters", "1"}}, {{"Particle", "Sparkles"}}, false},
        {"CPlayAnimationAction",
         {{"Set direction", "1"}, {"Backward", "1"}, {"Set time", "1"}, {"Time", "2.5"}},
         {{"Target", "Move"}},
         false},
        {"CStopAnimAction", {{"Jump To End", "1"}}, {{"Scenario", "Move"}}, false},
        {"CJumpToAnimationTimeAction", {{"Time to set", "0.5"}}, {{"Target", "Bell"}}, false},
        {"CSetScenarioTimeAction", {{"Time", "0.75"}}, {{"Target", "Move"}}, false},
        {"CTriggerWaverAction",
         {{"Activate", "0"},
          {"Change Amplitude", "1"},
          {"Change Frequency", "1"},
          {"Clear waver changes", "1"},
          {"Amplitude", "3"},
          {"Frequency", "4"},
          {"Change Time", "0.5"},
          {"Change Delay", "0.25"}},
         {{"Waver", "Waver"}},
         false},
        {"CTriggerFaderAction",
         {{"Activate", "0"},
          {"Set Damping", "1"},
          {"Damping Time", "2"},
          {"Set Fade", "1"},
          {"Minimum Fade", "0.25"},
          {"Maximum Fade", "0.75"}},
         {{"Fader", "Fader"}},
         false},
        {"CPlayCursorAnimationAction",
         {{"Follow the cursor", "1"}, {"Block Item Drop", "1"}, {"Block screen", "0"}, {"Reverse Animation", "1"}},
         {{"Target", "Move"}, {"Cursor Following widget", "Bell"}},
         false},
        {"CForceImpulseAction",
         {{"Randomize value", "1"},
          {"Min value", "5"},
          {"Max value", "6"},
          {"Value", "7"},
          {"Randomize direction", "1"},
          {"Direction", "3:4"}},
         {{"Target", "Sign"}},
         false},
        {"CChangeClothParams", {{"Points Description Relative", "0,0; 1\\n1,1; 2"}}, {{"Target", "Flag"}}, false},
        {"CSuddenZoomAction",
         {{"Start scale", "0.5:0.5"}, {"End scale", "3:3"}, {"Zoom time", "1.5"}},
         {{"Zoom target", "Bell"}},
         false},
        {"CStartSuddenZoomAction", {}, {{"Target", "Zoom"}}, false},
        {"CRenderToTextureAction", {{"Render Texture Downscale", "4"}, {"Texture Name", "Snap"}}, {}, true},
        // Last: with its target it is a game-play action, which a dry run counts as a hit.
        {"CInvokeCutsceneAction",
         {{"Treat as full screen element", "1"}},
         {{"Target", "Move"}, {"Movie", "Bell"}},
         false},
    };
    return settings;
}

class MediaActionSceneTest : public MediaActionClassesTest
{
protected:
    // The targets, then the actions named after their classes, set to the values above.
    void Populate()
    {
        // The three recorders are children of the scenario and sit in its event groups through the
        // prefixes of their names. The one under OnPlay is there to stay silent: both animation
        // rows play backward, so an entry from it would reveal the wrong direction.
        auto scenario = Make<CScenario>("Move", "CScenario");
        Recorder("OnPlay_1", scenario);
        Recorder("OnPlayBackward_1", scenario);
        Recorder("OnEnd_1", scenario);
        // Every name used in the references column must exist before the loop below, which looks
        // the targets up by name. Each target has a class that fits the type its field declares,
        // for example "Hall" as a CLocation.
        Make("Tune", "CProject_MusicPlaylist");
        Make("Hall", "CLocation");
        Make("Sparkles", "CParticleEffect2D");
        Make("Waver", "CWaver");
        Make("Fader", "CFader");
        Make("Sign", "CPhysicsObject2D");
        Make("Flag", "CCloth2D");
        Make("Zoom", "CSuddenZoom");
        // One panel serves several fields of different declared types: a CPanel for the jump and
        // the movie, a CWidget for the cursor animation and a CHierarchyObject2D for the zoom.
        auto panel = Make<CFlowTestPanel>("Bell", "CFlowTestPanel");
        SetText(*panel, "Texture Name", "bell.kelmimage");
        Make("Chest", "CHierarchyObject2D");
        // Its texture name matches the "Snap" in the CRenderToTextureAction row, so that action
        // has a scene to find. Without the match, the dry run's check that no rendering was
        // requested would pass for the wrong reason.
        SetText(*Make("Snapshot", "CBaseScene2D"), "Render Texture Name", "Snap");
        for (const Settings& s : NonDefaults())
        {
            // The name is "Set" plus the class name, for example "SetCPlayFXAction"; the tests
            // find the actions again by that name.
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
            // SetText works on the field name alone, which is enough here because no row of this
            // table uses a field with a prefix.
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
        }
        // The cursor animation's affected objects: the chest and the bell.
        const auto affected = Find("SetCPlayCursorAnimationAction")->FindProperty("Affected Objects", "");
        ASSERT_NE(affected, nullptr);
        // The elements are inserted by GUID at index 0 and then 1, so the chest comes first and
        // the bell second.
        ASSERT_TRUE(affected->InsertElementFromReference(0, Find("Chest")->GetGUID()));
        ASSERT_TRUE(affected->InsertElementFromReference(1, Find("Bell")->GetGUID()));
    }
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

class MediaActionFormsTest : public MediaActionSceneTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(MediaActionFormsTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // Samples one value of each sort, such as a negative float, a negative integer, a vector and a
    // reference. They show that Populate worked, since two snapshots of untouched defaults would
    // also be equal.
    EXPECT_THAT(before, testing::Contains("CPlaySoundAction.Pan = -0.5"));
    EXPECT_THAT(before, testing::Contains("CPlayUniqueSoundAction.Group ID = -3"));
    EXPECT_THAT(before, testing::Contains("CSwapLocationPlaylistAction.Location = -> Hall"));
    EXPECT_THAT(before, testing::Contains("CPlayAnimationAction.Backward = 1"));
    EXPECT_THAT(before, testing::Contains("CTriggerWaverAction.Change Delay = 0.25"));
    EXPECT_THAT(before, testing::Contains("CForceImpulseAction.Direction = 3:4"));
    EXPECT_THAT(before, testing::Contains("CInvokeCutsceneAction.Movie = -> Bell"));
    // Only the start of the line is checked, enough to show that the list takes part in the
    // snapshot. Its content is covered by the comparison after loading.
    EXPECT_THAT(before, testing::Contains(testing::StartsWith("CPlayCursorAnimationAction.Affected Objects = ")));

    // Receives what the writer produces and is then read through a pointer to it, so it must stay
    // alive and unchanged until loading is done.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(binary ? m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes))
                       : m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    // The old scene is finalized before the pointer is replaced, so the snapshot after loading
    // cannot draw on objects left from it.
    m_scene->Finalize();
    m_scene = CreateHierarchy(false);
    ASSERT_NE(m_scene, nullptr);
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "media");
    // The form has to match the one written above: both conditionals test the same flag, so binary
    // goes with LoadBinary and XML with LoadFromXml.
    ASSERT_TRUE(binary ? m_scene->LoadBinary(reader, true) : m_scene->LoadFromXml(reader, true));
    // The references are compared by target name, as in "-> Hall", so equality also means that
    // they were linked again to objects of the new scene.
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, MediaActionFormsTest, testing::Values("xml", "binary"));

// In a dry run no class changes the scene or reaches the sound and music
// managers; the play-animation and cursor-animation actions alone pass the
// run on, to the actions of their scenario's play and end events (in the
// direction each would play), without animating, turning or stretching it.
TEST_F(MediaActionSceneTest, ADryRunChangesNothingAndSoundsNothing)
{
    Populate();
    const auto scenario = std::dynamic_pointer_cast<CScenario>(Find("Move"));
    const auto waver = std::dynamic_pointer_cast<CWaver>(Find("Waver"));
    const auto music = CMusicManager::GetInstance();
    // The three objects are used without further checks below, so the test stops here if one of
    // them is missing.
    ASSERT_TRUE(scenario && waver && music);
    // Taken after Populate and before the first firing. The text covers the whole scene, so a
    // change to a target is noticed as well as one to the action itself.
    const std::string before = SceneXml();
    // The result is thrown away on purpose: reading the journal empties it, and the exact list
    // further down must contain only what the dry run adds.
    TakeFlowJournal();

    CActionLogic::SetDryRunMode(true);
    for (const Settings& s : NonDefaults())
    {
        SCOPED_TRACE(s.className);
        const auto action = std::dynamic_pointer_cast<CActionLogic>(Find(std::string("Set") + s.className));
        ASSERT_NE(action, nullptr);
        // Only the cutscene action, with its target found, counts as progress.
        const bool cutscene = std::string(s.className) == "CInvokeCutsceneAction";
        EXPECT_EQ(action->IsGamePlayAction(), cutscene);
        // The hit flag is not reset between the rows, so this also shows that none of the earlier
        // actions set it. It is the reason why the cutscene row has to be last: any row after it
        // would fail here.
        EXPECT_FALSE(CActionLogic::WasDryRunHit());
        EXPECT_TRUE(action->FireAction());
        EXPECT_EQ(CActionLogic::WasDryRunHit(), cutscene);
    }
    CActionLogic::SetDryRunMode(false);

    EXPECT_EQ(SceneXml(), before);
    EXPECT_TRUE(m_sounds->calls.empty()) << testing::PrintToString(m_sounds->calls);
    EXPECT_EQ(music->GetPlaylist(), nullptr);
    // The multiplier row asks for 0.75 and the playlist row refers to "Tune", so a music manager
    // still at 1 and without a playlist shows that neither call went through.
    EXPECT_FLOAT_EQ(music->GetVolumeMultiplier(), 1.0f);
    // The waver row asks for new amplitude and frequency after a delay, which would leave entries
    // here if it had been carried out.
    EXPECT_TRUE(waver->GetPendingChanges().empty());
    EXPECT_FALSE(scenario->IsPlaying());
    // The play-animation action and then the cursor animation ("Reverse
    // Animation"): each backward, as its firing would play, though the
    // scenario was not turned.
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fake OnPlayBackward_1", "fake OnEnd_1",
                                                        "fake OnPlayBackward_1", "fake OnEnd_1"));
    EXPECT_TRUE(scenario->IsForwardDirection());
    // The zoom row refers to this object and the render row to the scene by its texture name, so
    // both actions did have something to start.
    EXPECT_FALSE(std::dynamic_pointer_cast<CSuddenZoom>(Find("Zoom"))->IsRunning());
    EXPECT_FALSE(std::dynamic_pointer_cast<CBaseScene2D>(Find("Snapshot"))->IsRenderToTextureRequested());
}

// With every reference empty (and nothing to play), each class answers as
// its table row says and changes nothing.
TEST_F(MediaActionSceneTest, UnresolvedTargets)
{
    // Populate is not used here. The actions are made bare, with no texts and no references, under
    // the same names as before so that Find works the same way.
    for (const Settings& s : NonDefaults())
    {
        const auto object = Make<CActionLogic>(std::string("Set") + s.className, s.className);
        ASSERT_NE(object, nullptr);
    }
    // A location is present, though no action refers to it. The answers below therefore come from
    // the empty references and not from a scene without any location.
    Make("Hall", "CLocation");
    // Taken once everything has been created, so the comparison at the end covers the firings
    // only.
    const std::string before = SceneXml();
    for (const Settings& s : NonDefaults())
    {
        SCOPED_TRACE(s.className);
        // These are real firings, not a dry run, so an action that did more than answer would
        // leave its mark in the scene or in the sound journal.
        EXPECT_EQ(std::dynamic_pointer_cast<CActionLogic>(Find(std::string("Set") + s.className))->FireAction(),
                  s.unresolved);
    }
    EXPECT_EQ(SceneXml(), before);
    // The sound actions hand on the empty name; nothing played.
    EXPECT_THAT(m_sounds->calls, testing::ElementsAre("Play ", "Play ", "StopSound ", "SetAmbientMasterVolume"));
}
} // namespace
} // namespace MediaActionClassesTests
