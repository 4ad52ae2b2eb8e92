// The options dialog and the difficulty dialog in a running game with the
// real music, sound and profile managers (see ProfileDialogsTestSupport.h).
#include "ProfileDialogsTestSupport.h"

#include "audio/Audio2Device.h"
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "audio/SoundPlayback.h"
#include "audio/Song.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "game/dialogs/DifficultyLevelDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/ProfileDialog.h"
#include "effects/ParticleEffect2D.h"
#include "input/Cursor.h"
#include "reflection/ClassTypeInfo.h"
#include "../../widgets/RecordingSoundManager.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/ScrollBar.h"

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

class OptionsDialogs : public ProfileDialogsTest
{
protected:
    // Starts with the current player "Ann" at the difficulty.
    void StartWithPlayer(const SDialogsSetup& setup = {}, bool inRoom = false, int difficulty = 0)
    {
        Start(setup, inRoom);
        if (HasFatalFailure())
            return;
        const std::shared_ptr<IProfile> profile = Profiles()->CreateNewProfile("Ann");
        ASSERT_NE(profile, nullptr);
        Profiles()->SetCurrentProfile(profile);
        profile->SetDifficulty(difficulty);
        m_log->Clear();
    }
    std::shared_ptr<IProfile> Player() { return Profiles()->GetCurrentProfile(); }
    std::shared_ptr<CScrollBar> Bar(const char* name) { return Below<CScrollBar>("Options", name); }
    static float Music() { return CMusicManager::GetInstance()->GetVolume(); }
    static float Master() { return CSoundManager::GetInstance()->GetMasterVolume(); }
    static float Voice() { return CSoundManager::GetInstance()->GetVoiceoverMasterVolume(); }
    std::shared_ptr<CDifficultyLevelDialog> Difficulty() { return Named<CDifficultyLevelDialog>("Difficulty"); }
    std::shared_ptr<COptionsDialog> Options() { return Named<COptionsDialog>("Options"); }
    bool Toggled(const char* name) { return Below<CToggleButton>("Difficulty", name)->IsToggled(); }
    bool Shown(const char* name) { return Below<CWidget>("Difficulty", name)->IsVisible(); }
    // The sounds played while the recorder stands in for the sound manager.
    std::vector<std::string> Played() { return m_sounds ? m_sounds->played : std::vector<std::string>{}; }
    void RecordSounds()
    {
        m_sounds = std::make_shared<RecordingSoundManager>();
        m_realSounds = CKelm::GetServiceSlots().soundManager;
        CKelm::GetServiceSlots().soundManager = m_sounds;
    }
    void TearDown() override
    {
        if (m_sounds)
            CKelm::GetServiceSlots().soundManager = m_realSounds;
        ProfileDialogsTest::TearDown();
    }
    std::shared_ptr<RecordingSoundManager> m_sounds;
    std::shared_ptr<ISoundManager> m_realSounds;
};

// The bars write the managers and the profile at once; the Cancel widget
// puts both back and closes the dialog cancelled.
TEST_F(OptionsDialogs, TheBarsActAtOnceAndCancelRestoresManagersAndProfile)
{
    StartWithPlayer();
    Open("Options");
    ASSERT_EQ(Stack(), Strings{"Options"});
    EXPECT_FLOAT_EQ(Bar("Music")->GetMinValue(), 0.0f);
    EXPECT_FLOAT_EQ(Bar("Music")->GetMaxValue(), 1.0f);
    EXPECT_FLOAT_EQ(Bar("Music")->GetStep(), 0.1f);
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.7f) << "the bars show the settings";
    Bar("Music")->SetValue(0.3f);
    Bar("Sound")->SetValue(0.4f);
    Bar("Voice")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Master(), 0.4f);
    EXPECT_FLOAT_EQ(Player()->GetSoundVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Voice(), 0.5f);
    EXPECT_FLOAT_EQ(Player()->GetVoiceoversVolume(), 0.5f);
    Events();

    ClickAt(160, 400);
    EXPECT_EQ(Events(), Strings{"Options OnCancel"});
    for (const float value : {Music(), Player()->GetMusicVolume(), Master(), Player()->GetSoundVolume(), Voice(),
                              Player()->GetVoiceoversVolume()})
        EXPECT_FLOAT_EQ(value, 0.7f);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
}

// Loading wires the widgets but takes no snapshot: the bars keep their
// values and nothing is logged until the dialog is shown, which shows the
// settings then in force.
TEST_F(OptionsDialogs, TheDialogTakesItsSnapshotWhenShownNotWhenLoaded)
{
    StartWithPlayer();
    CMusicManager::GetInstance()->SetVolume(0.3f);
    CSoundManager::GetInstance()->SetMasterVolume(0.4f);
    const float music = Bar("Music")->GetValue();
    const float sound = Bar("Sound")->GetValue();
    ASSERT_NE(music, 0.3f);
    ASSERT_NE(sound, 0.4f);
    Options()->OnLoad();
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), music);
    EXPECT_FLOAT_EQ(Bar("Sound")->GetValue(), sound);
    EXPECT_FALSE(m_log->Contains("custom cursor: "));

    Open("Options");
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(Bar("Sound")->GetValue(), 0.4f);
    EXPECT_EQ(m_log->Count("custom cursor: 1"), 1u);
}

// Each showing of the options tells the platform's screen service, when the
// host installed platform services that offer one.
TEST_F(OptionsDialogs, ShowingTheOptionsTellsThePlatformsScreenService)
{
    struct Screens : IScreenNotifications
    {
        int shown = 0;
        void NotifyOptionsShown() override { ++shown; }
    };
    struct Platform : IPlatformServices
    {
        std::shared_ptr<Screens> screens;
        std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
        std::shared_ptr<IScreenNotifications> GetScreenNotifications() override { return screens; }
    };
    StartWithPlayer();
    const auto platform = std::make_shared<Platform>();
    CKelm::Kelm()->SetPlatformServices(platform);
    struct Uninstall
    {
        ~Uninstall()
        {
            if (IKelm* const core = CKelm::Kelm())
                core->SetPlatformServices(nullptr);
        }
    } uninstall;
    Open("Options");
    Key(SDLK_ESCAPE);
    Frames(kFadeFrames);
    platform->screens = std::make_shared<Screens>();
    for (int shown = 1; shown <= 2; ++shown)
    {
        Open("Options");
        EXPECT_EQ(platform->screens->shown, shown);
        Key(SDLK_ESCAPE);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), Strings{});
    }
}

// The room's location scales the music by its "Music Volume" while it is
// entered; the player's own music volume is never the location's to change:
// the options show the player's level, and a level of 0.2 holds through the
// options' Back and a restart in the same room.
TEST_F(OptionsDialogs, APlayersMusicVolumeHoldsInALocationThroughBackAndARestart)
{
    SDialogsSetup setup;
    setup.roomMusicVolume = 0.6f;
    StartWithPlayer(setup, true);
    EXPECT_FLOAT_EQ(CMusicManager::GetInstance()->GetVolumeMultiplier(), 0.6f) << "the room is entered";
    EXPECT_FLOAT_EQ(Music(), 0.7f);
    Open("Options");
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.7f) << "the player's level, not the location's";
    Bar("Music")->SetValue(0.2f);
    ClickAt(20, 400);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), Strings{});

    Open("Options");
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.2f);
    ClickAt(160, 400);
    Frames(kFadeFrames);
    EXPECT_FLOAT_EQ(Music(), 0.2f);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(CMusicManager::GetInstance()->GetVolumeMultiplier(), 0.6f);

    Restart(setup, true);
    ASSERT_NE(Player(), nullptr);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(Music(), 0.2f);
    EXPECT_FLOAT_EQ(CMusicManager::GetInstance()->GetVolumeMultiplier(), 0.6f);
}

// What the player hears of the music in the room, through the software
// mixer on a manual pump (each frame: the project's update, the song's, then
// four mix steps): a song that is one steady tone, measured over the last
// frame.
class HeardMusicOptions : public OptionsDialogs
{
protected:
    static constexpr double kTone = 2000.0;
    void SetUp() override
    {
        TurnOnManualMix();
        std::filesystem::create_directories(m_dir.Path() / "Game");
        WriteWave((m_dir.Path() / "Game" / "tune.wav").string(), 1, kOutputRate,
                  Sine(kTone, kOutputRate, 8 * kOutputRate, 0.5));
        // The sound device opens on the host's window.
        m_record.host = &m_host;
    }
    void TearDown() override
    {
        m_song.reset();
        m_system.reset();
        OptionsDialogs::TearDown();
        DSound::SetManualPump(false);
    }
    // The room's song, played by the music manager from the start of its fade in.
    void PlayTheSong()
    {
        const std::shared_ptr<IAudioDevice> device = GetGlobalAudioDevice();
        ASSERT_NE(device, nullptr);
        m_system = static_cast<CAudio2Device&>(*device).GetAudioSystem();
        ASSERT_NE(m_system, nullptr);
        m_song = std::make_shared<CProject_Song>();
        m_song->SetName("TuneSong");
        m_song->SetFilename("tune.wav");
        CMusicManager::RegisterSong(m_song);
        auto playlist = std::dynamic_pointer_cast<CProject_MusicPlaylist>(
            m_project->GetHierarchy()->CreateObject("Tune", "CProject_MusicPlaylist", m_project));
        ASSERT_NE(playlist, nullptr);
        playlist->SetTimes(0.2f, 0.2f, 0.0f);
        playlist->AppendEntry(m_song, 1.0f);
        CMusicManager::GetInstance()->SetPlaylist(playlist, true, true);
        CMusicManager::GetInstance()->Play();
        Heard(32);
    }
    // Runs the frames, hearing them; the tone's level in the last one.
    double Heard(int frames)
    {
        if (!m_system)
        {
            ADD_FAILURE() << "no sound device to hear";
            return 0.0;
        }
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            if (m_song)
                m_song->Update(kFrameStep);
            for (int step = 0; step < 4; ++step)
                MixStepInto(*m_system, m_capture);
        }
        const size_t last = m_capture.size() / 2 / kFrameFrames - 1;
        return ToneAmplitude(m_capture, kTone, last * kFrameFrames, (last + 1) * kFrameFrames);
    }
    CSoundTestHost m_host;
    std::shared_ptr<cAudioSystem> m_system;
    std::shared_ptr<CProject_Song> m_song;
    std::vector<float> m_capture;
};

// A player's music volume of 0.2 is heard as the same song played at 0.2 in
// that room: set in the options (OK), after the options' Back, and after a
// restart, whatever the room's own "Music Volume" (0.6) makes of both.
TEST_F(HeardMusicOptions, APlayersMusicVolumeIsHeardAtItsLevelThroughBackAndARestart)
{
    SDialogsSetup setup;
    setup.roomMusicVolume = 0.6f;
    StartWithPlayer(setup, true);
    ASSERT_NO_FATAL_FAILURE(PlayTheSong());
    const double atPlayersFirstLevel = Heard(8); // 0.7
    CMusicManager::GetInstance()->SetVolume(0.2f);
    const double reference = Heard(8);
    ASSERT_GT(reference, 0.01) << "the song at 0.2 is heard";
    const double ratio = HeardGain(0.7f * 0.6f) / HeardGain(0.2f * 0.6f);
    EXPECT_NEAR(atPlayersFirstLevel / reference, ratio, 0.02 * ratio) << "the level follows the volume";
    CMusicManager::GetInstance()->SetVolume(Player()->GetMusicVolume());
    EXPECT_NEAR(Heard(8), atPlayersFirstLevel, 0.02 * atPlayersFirstLevel);

    Open("Options");
    Bar("Music")->SetValue(0.2f);
    ClickAt(20, 400); // OK
    EXPECT_NEAR(Heard(kFadeFrames), reference, 0.02 * reference) << "after OK";
    Open("Options");
    ClickAt(160, 400); // Back
    EXPECT_NEAR(Heard(kFadeFrames), reference, 0.02 * reference) << "after Back";

    m_song.reset();
    m_system.reset();
    Restart(setup, true);
    ASSERT_NE(Player(), nullptr);
    ASSERT_NO_FATAL_FAILURE(PlayTheSong());
    EXPECT_NEAR(Heard(8), reference, 0.02 * reference) << "after a restart";
}

// Without a voice-over bar the sound bar drives both volumes.
TEST_F(OptionsDialogs, WithoutAVoiceoverBarTheSoundBarSetsBoth)
{
    SDialogsSetup setup;
    setup.voiceoverBar = false;
    StartWithPlayer(setup);
    Open("Options");
    Bar("Sound")->SetValue(0.2f);
    EXPECT_FLOAT_EQ(Master(), 0.2f);
    EXPECT_FLOAT_EQ(Voice(), 0.2f);
    EXPECT_FLOAT_EQ(Player()->GetSoundVolume(), 0.2f);
    EXPECT_FLOAT_EQ(Player()->GetVoiceoversVolume(), 0.2f);
}

// Escape closes cancelled and Enter accepted, both keeping the changes.
TEST_F(OptionsDialogs, EscapeAndEnterCloseKeepingTheChanges)
{
    StartWithPlayer();
    const struct
    {
        SDL_Keycode key;
        float music;
        const char* event;
    } cases[] = {{SDLK_ESCAPE, 0.2f, "Options OnCancel"}, {SDLK_RETURN, 0.1f, "Options OnAccept"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        Open("Options");
        Bar("Music")->SetValue(c.music);
        Events();
        Key(c.key);
        EXPECT_EQ(Events(), Strings{c.event});
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
        EXPECT_FLOAT_EQ(Music(), c.music);
        EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), c.music);
    }
}

// A level picked in the difficulty dialog shows on the label at once; Enter
// closes the options without writing it, the OK widget writes it.
TEST_F(OptionsDialogs, OnlyTheOkWidgetCommitsTheLevelChosenInTheDifficultyDialog)
{
    StartWithPlayer();
    const auto label = Below<CLabel>("Options", "Level");
    for (const bool ok : {false, true})
    {
        SCOPED_TRACE(ok ? "OK" : "Enter");
        Open("Options");
        EXPECT_EQ(label->GetText(), "Casual");
        ClickAt(20, 200);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), (Strings{"Options", "Difficulty"}));
        EXPECT_TRUE(Difficulty()->IsInGameMode());
        ClickAt(20, 140);
        EXPECT_EQ(Difficulty()->GetSelectedLevel(), 3);
        ClickAt(20, 400);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), Strings{"Options"});
        EXPECT_EQ(label->GetText(), "Expert");
        EXPECT_EQ(Options()->GetChosenDifficulty(), 3);
        EXPECT_EQ(Player()->GetDifficulty(), 0) << "nothing is written before the options close";
        if (ok)
            ClickAt(20, 400);
        else
            Key(SDLK_RETURN);
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
        EXPECT_EQ(Player()->GetDifficulty(), ok ? 3 : 0);
    }
}

// The old expert check box stores 2 or 0 and logs it; a profile at 2 shows
// the expert text with the legacy warning; without a change-difficulty
// button the Cancel widget restores the level.
TEST_F(OptionsDialogs, TheExpertCheckBoxStoresTwoOrZero)
{
    SDialogsSetup setup;
    setup.changeDifficultyButton = false;
    StartWithPlayer(setup);
    Open("Options");
    ClickAt(200, 140, 40, 40);
    EXPECT_EQ(Player()->GetDifficulty(), 2);
    EXPECT_TRUE(m_log->Contains("Difficulty changed to: 2"));
    ClickAt(200, 140, 40, 40);
    EXPECT_EQ(Player()->GetDifficulty(), 0);
    EXPECT_TRUE(m_log->Contains("Difficulty changed to: 0"));
    ClickAt(200, 140, 40, 40);
    ClickAt(160, 400);
    Frames(kFadeFrames);
    EXPECT_EQ(Player()->GetDifficulty(), 0) << "Cancel restores the level without a change button";

    Player()->SetDifficulty(2);
    m_log->Clear();
    Open("Options");
    EXPECT_EQ(Below<CLabel>("Options", "Level")->GetText(), "Expert");
    EXPECT_TRUE(Below<CCheckbox>("Options", "Expert")->IsChecked());
    EXPECT_EQ(m_log->Count("You are using legacy expert mode"), 1u);
}

// "Cancel" alone puts the settings back and leaves the dialog open with its
// widgets as they are; leaving the location hides the dialog at once,
// keeping the changes and firing neither "OnAccept" nor "OnCancel".
TEST_F(OptionsDialogs, CancelAloneRestoresAndLeavingTheLocationClosesKeepingTheChanges)
{
    StartWithPlayer();
    Open("Options");
    Bar("Music")->SetValue(0.3f);
    ASSERT_FLOAT_EQ(Music(), 0.3f);
    Events();
    Options()->Cancel();
    EXPECT_FLOAT_EQ(Music(), 0.7f);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.3f) << "the widgets stay as they are";
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"Options"});
    EXPECT_EQ(Events(), Strings{});

    Bar("Music")->SetValue(0.2f);
    Options()->LeaveLocation();
    EXPECT_FALSE(Options()->IsVisible()) << "hidden at once";
    Frames(kFadeFrames);
    EXPECT_EQ(Events(), Strings{});
    EXPECT_FLOAT_EQ(Music(), 0.2f);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.2f);
}

// The current-difficulty label, a label of any kind, shows the text of the
// profile's level (the level text's name while the text is empty); only the
// legacy level 2 warns, and a level outside 0 to 3 leaves the label empty.
// The label's font gets the three level texts and their names.
TEST_F(OptionsDialogs, TheLevelLabelOfAnyLabelClassShowsTheProfilesLevel)
{
    const struct
    {
        int level;
        const char* text;
        bool warns;
    } levels[] = {{0, "Casual", false}, {1, "Advanced", false}, {2, "Expert", true},
                  {3, "Expert", false}, {4, "", false},         {-1, "", false}};
    bool started = false;
    for (const char* labelClass : {"CLabel", "CContextLabel"})
    {
        SCOPED_TRACE(labelClass);
        SDialogsSetup setup;
        setup.levelLabelClass = labelClass;
        if (started)
            Restart(setup);
        else
            StartWithPlayer(setup);
        started = true;
        ASSERT_NE(Player(), nullptr);
        const auto label = Below<CBaseLabel>("Options", "Level");
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->GetClassTypeInfo()->GetName(), labelClass);
        for (const auto& c : levels)
        {
            SCOPED_TRACE(c.level);
            Player()->SetDifficulty(c.level);
            label->SetText("stale");
            m_log->Clear();
            Open("Options");
            EXPECT_EQ(label->GetText(), c.text);
            EXPECT_EQ(m_log->Count("You are using legacy expert mode"), c.warns ? 1u : 0u);
            Key(SDLK_ESCAPE);
            Frames(kFadeFrames);
            ASSERT_EQ(Stack(), Strings{});
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        m_log->Clear();
        Options()->GatherFontTexts(pairs);
        EXPECT_EQ(pairs.size(), 6u);
        EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::make_pair(label->GetFontName(), std::string())), 3);
        for (const char* name : {"Casual", "Advanced", "Expert"})
            EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::make_pair(label->GetFontName(), std::string(name))),
                      1)
                << name;
        EXPECT_FALSE(m_log->Contains("Unable to get font name"));
    }
}

// Without a current profile the voice-over check box still switches the
// voice-overs and logs; without a project the aspect-correction and
// full-screen check boxes do nothing and log nothing.
TEST_F(OptionsDialogs, TheSwitchesWithoutAProfileOrAProject)
{
    Start();
    ASSERT_EQ(Player(), nullptr);
    SetVoiceoverSwitch(true);
    Options()->OnVoiceoversChecked(false);
    EXPECT_FALSE(IsVoiceoverSwitchOn());
    EXPECT_EQ(m_log->Count("Voiceovers changed to: 0"), 1u);
    Options()->OnVoiceoversChecked(true);
    EXPECT_TRUE(IsVoiceoverSwitchOn());
    EXPECT_EQ(m_log->Count("Voiceovers changed to: 1"), 1u);

    const auto loose =
        std::dynamic_pointer_cast<COptionsDialog>(COptionsDialog::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "Loose"));
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->GetProject(), nullptr);
    const bool aspect = m_project->IsAspectCorrectionRequested();
    const bool fullscreen = m_project->IsFullscreen();
    m_log->Clear();
    loose->OnSetAspectCorrectionChecked(!aspect);
    loose->OnFullscreenChecked(!fullscreen);
    EXPECT_EQ(m_project->IsAspectCorrectionRequested(), aspect);
    EXPECT_EQ(m_project->IsFullscreen(), fullscreen);
    EXPECT_FALSE(m_log->Contains("aspect correction"));
    EXPECT_FALSE(m_log->Contains("Fullscreen mode"));

    // The dialog of the project does act, and says so.
    Options()->OnSetAspectCorrectionChecked(!aspect);
    EXPECT_EQ(m_project->IsAspectCorrectionRequested(), !aspect);
    EXPECT_EQ(m_log->Count(std::string("Fullscreen aspect correction enabled: ") + (aspect ? "0" : "1")), 1u);
}

// The switches reach the cursor, the voice-over switch and the profile, and
// what the player set survives a restart.
TEST_F(OptionsDialogs, SwitchesActAtOnceAndSurviveARestart)
{
    StartWithPlayer();
    Open("Options");
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(Below<CCheckbox>("Options", "Cursor")->IsChecked());
    ClickAt(20, 140, 40, 40);
    EXPECT_FALSE(cursor->IsCustomPresetUsed());
    EXPECT_FALSE(Player()->IsCustomCursorEnabled());
    ClickAt(260, 140, 40, 40);
    EXPECT_FALSE(Player()->AreVoiceoversEnabled());
    EXPECT_FALSE(IsVoiceoverSwitchOn());
    ClickAt(320, 140, 40, 40);
    EXPECT_FALSE(Player()->IsTutorialEnabled());
    ClickAt(380, 140, 40, 40);
    EXPECT_TRUE(Player()->IsLeftHandedMode());
    Bar("Music")->SetValue(0.3f);
    ClickAt(20, 400);
    Frames(kFadeFrames);

    Restart();
    ASSERT_NE(Player(), nullptr);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    EXPECT_FALSE(Player()->IsCustomCursorEnabled());
    EXPECT_FALSE(Player()->AreVoiceoversEnabled());
    EXPECT_FALSE(Player()->IsTutorialEnabled());
    EXPECT_TRUE(Player()->IsLeftHandedMode());
    Open("Options");
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.3f);
    EXPECT_FALSE(Below<CCheckbox>("Options", "Cursor")->IsChecked());
    EXPECT_FALSE(Below<CToggleButton>("Options", "Voiceovers")->IsToggled());
    EXPECT_TRUE(Below<CToggleButton>("Options", "LeftHanded")->IsToggled());
}

// Shown on its own the dialog takes the profile's level: its toggle pressed,
// its description alone shown, one click sound; level 2 selects nothing.
TEST_F(OptionsDialogs, TheDifficultyDialogShowsTheProfilesLevel)
{
    const struct
    {
        int level;
        const char* toggle;
        const char* description;
    } cases[] = {{0, "CasualBox", "CasualText"}, {1, "AdvancedBox", "AdvancedText"}, {3, "ExpertBox", "ExpertText"},
                 {2, nullptr, nullptr}};
    StartWithPlayer();
    RecordSounds();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        Player()->SetDifficulty(c.level);
        m_sounds->played.clear();
        Open("Difficulty");
        for (const char* toggle : {"CasualBox", "AdvancedBox", "ExpertBox"})
            EXPECT_EQ(Toggled(toggle), c.toggle != nullptr && std::string(toggle) == c.toggle) << toggle;
        for (const char* text : {"CasualText", "AdvancedText", "ExpertText"})
            EXPECT_EQ(Shown(text), c.description != nullptr && std::string(text) == c.description) << text;
        EXPECT_EQ(Played(), c.toggle != nullptr ? Strings{"click.snd"} : Strings{});
        Key(SDLK_RETURN);
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{"Difficulty"}) << "Enter leaves it open";
        Key(SDLK_ESCAPE);
        Frames(kFadeFrames);
        EXPECT_EQ(Stack(), Strings{});
    }
}

// Loading presses the toggle of the profile's level without its events: a
// dialog that loads hidden plays no click.
TEST_F(OptionsDialogs, TheDifficultyDialogLoadsItsLevelWithoutAClick)
{
    StartWithPlayer({}, false, 1);
    RecordSounds();
    for (const char* toggle : {"CasualBox", "AdvancedBox", "ExpertBox"})
        Below<CToggleButton>("Difficulty", toggle)->SetToggledSilently(false);
    Events();
    Difficulty()->OnLoad();
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 1);
    EXPECT_TRUE(Toggled("AdvancedBox"));
    EXPECT_FALSE(Toggled("CasualBox"));
    EXPECT_EQ(Played(), Strings{});
    EXPECT_EQ(Events(), Strings{});
}

// A profile at the legacy level 2 gets 2 back from OK before a game when no
// level is picked; a click on the pressed toggle keeps it pressed and its
// level chosen; OK in in-game mode with no game running fires no event of
// its own and leaves the profile alone.
TEST_F(OptionsDialogs, TheDifficultyDialogKeepsAnUnpickedLevelAndAPressedToggle)
{
    StartWithPlayer({}, false, 2);
    Open("Difficulty");
    Events();
    ClickAt(20, 400);
    EXPECT_EQ(m_log->Count("Difficulty Level changed to: 2"), 1u);
    EXPECT_EQ(Events(), (Strings{"Difficulty OnAcceptBeforeGameStart", "Difficulty OnAccept"}));
    EXPECT_EQ(Player()->GetDifficulty(), 2);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), Strings{});

    Open("Difficulty");
    ClickAt(20, 80);
    ASSERT_TRUE(Toggled("AdvancedBox"));
    ClickAt(20, 80);
    EXPECT_TRUE(Toggled("AdvancedBox")) << "clicked again, it stays pressed";
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 1);
    EXPECT_TRUE(Shown("AdvancedText"));
    EXPECT_FALSE(Shown("CasualText"));
    Key(SDLK_ESCAPE);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), Strings{});

    ASSERT_EQ(std::dynamic_pointer_cast<CProject>(m_project)->GetCurrentGameContent(), nullptr);
    Difficulty()->SetInGameMode();
    Difficulty()->SetSelectedLevel(3);
    Open("Difficulty");
    ASSERT_TRUE(Toggled("ExpertBox"));
    Events();
    ClickAt(20, 400);
    EXPECT_FALSE(m_log->Contains("Difficulty Level changed to"));
    EXPECT_EQ(Events(), Strings{"Difficulty OnAccept"});
    EXPECT_EQ(Player()->GetDifficulty(), 2);
    EXPECT_FALSE(Difficulty()->IsInGameMode());
}

// Before a game OK fires "OnAcceptBeforeGameStart" and writes the level (3
// for expert); in game, marked so, only "OnAcceptInGame" fires and the profile
// is untouched; Escape cancels and ends in-game mode.
TEST_F(OptionsDialogs, TheDifficultyDialogCommitsBeforeAGameOnly)
{
    StartWithPlayer();
    Open("Difficulty");
    ClickAt(20, 140);
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 3);
    Events();
    ClickAt(20, 400);
    EXPECT_TRUE(m_log->Contains("Difficulty Level changed to: 3"));
    EXPECT_EQ(Events(), (Strings{"Difficulty OnAcceptBeforeGameStart", "Difficulty OnAccept"}));
    EXPECT_EQ(Player()->GetDifficulty(), 3);
    Frames(kFadeFrames);

    Restart({}, true);
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<CProject>(m_project)->GetCurrentGameContent(), nullptr);
    Difficulty()->SetInGameMode();
    Difficulty()->SetSelectedLevel(1);
    Open("Difficulty");
    EXPECT_TRUE(Toggled("AdvancedBox"));
    ClickAt(20, 20);
    Events();
    ClickAt(20, 400);
    EXPECT_EQ(Events(), (Strings{"Difficulty OnAcceptInGame", "Difficulty OnAccept"}));
    EXPECT_EQ(Player()->GetDifficulty(), 3) << "in game the profile is left alone";
    EXPECT_FALSE(Difficulty()->IsInGameMode());
    Frames(kFadeFrames);

    Difficulty()->SetInGameMode();
    Open("Difficulty");
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Events(), Strings{"Difficulty OnCancel"});
    EXPECT_FALSE(Difficulty()->IsInGameMode());
}

// A custom input widget takes its level's input: the toggle ignores clicks.
TEST_F(OptionsDialogs, ACustomInputWidgetTakesTheTogglesInput)
{
    SDialogsSetup setup;
    setup.customExpertInput = true;
    StartWithPlayer(setup);
    Open("Difficulty");
    ClickAt(20, 140);
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 0);
    EXPECT_FALSE(Toggled("ExpertBox"));
    ClickAt(340, 140);
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 3);
    EXPECT_TRUE(Toggled("ExpertBox"));
    EXPECT_FALSE(Toggled("CasualBox"));
}

// Handed the legacy level 2 in in-game mode, the dialog selects nothing and
// plays nothing. Its Cancel widget closes it cancelled, leaves the profile
// alone and ends in-game mode, so the next opening takes the profile's level.
TEST_F(OptionsDialogs, TheDifficultyDialogCancelledEndsInGameModeAndLeavesTheProfile)
{
    StartWithPlayer({}, false, 1);
    RecordSounds();
    Difficulty()->SetInGameMode();
    Difficulty()->SetSelectedLevel(2);
    Open("Difficulty");
    ASSERT_EQ(Stack(), Strings{"Difficulty"});
    for (const char* toggle : {"CasualBox", "AdvancedBox", "ExpertBox"})
        EXPECT_FALSE(Toggled(toggle)) << toggle;
    for (const char* text : {"CasualText", "AdvancedText", "ExpertText"})
        EXPECT_FALSE(Shown(text)) << text;
    EXPECT_EQ(Played(), Strings{});

    ClickAt(20, 140); // expert picked, then cancelled
    Events();
    ClickAt(160, 400);
    EXPECT_EQ(Events(), Strings{"Difficulty OnCancel"});
    EXPECT_FALSE(Difficulty()->IsInGameMode());
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_EQ(Player()->GetDifficulty(), 1);

    Open("Difficulty");
    EXPECT_EQ(Difficulty()->GetSelectedLevel(), 1);
    EXPECT_TRUE(Toggled("AdvancedBox"));
    EXPECT_FALSE(Toggled("ExpertBox"));
}

// OK outside in-game mode while a game runs only closes the dialog accepted:
// no event actions run and the profile is not written. Before a game but
// without a current profile it fires "OnAcceptBeforeGameStart", warns that
// the level was not stored and closes all the same.
TEST_F(OptionsDialogs, TheDifficultyDialogsOkWithAGameRunningOnlyCloses)
{
    StartWithPlayer({}, true, 1);
    ASSERT_NE(std::dynamic_pointer_cast<CProject>(m_project)->GetCurrentGameContent(), nullptr);
    Open("Difficulty");
    ClickAt(20, 140);
    ASSERT_EQ(Difficulty()->GetSelectedLevel(), 3);
    Events();
    ClickAt(20, 400);
    EXPECT_FALSE(m_log->Contains("Difficulty Level changed to"));
    EXPECT_EQ(Events(), Strings{"Difficulty OnAccept"});
    EXPECT_EQ(Player()->GetDifficulty(), 1);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
}

TEST_F(OptionsDialogs, TheDifficultyDialogsOkWithoutAProfileWarnsAndCloses)
{
    Start();
    ASSERT_EQ(Player(), nullptr);
    Open("Difficulty");
    ASSERT_EQ(Stack().back(), "Difficulty");
    ClickAt(20, 80);
    Events();
    ClickAt(20, 400);
    EXPECT_EQ(m_log->Count("Could not change difficulty level"), 1u);
    EXPECT_FALSE(m_log->Contains("Difficulty Level changed to"));
    EXPECT_EQ(Events(), (Strings{"Difficulty OnAcceptBeforeGameStart", "Difficulty OnAccept"}));
    Frames(kFadeFrames);
    const Strings stack = Stack();
    EXPECT_EQ(std::find(stack.begin(), stack.end(), "Difficulty"), stack.end());
}

// With a change-difficulty button, a profile at 3 shows "Expert" without the
// legacy warning and leaves the old expert check box clear; a level picked
// in the difficulty dialog shows on the label, and the Cancel widget closes
// the options without writing it or putting back the level at show.
TEST_F(OptionsDialogs, CancelWithAChangeButtonLeavesTheProfilesLevel)
{
    StartWithPlayer({}, false, 3);
    Open("Options");
    const auto label = Below<CLabel>("Options", "Level");
    EXPECT_EQ(label->GetText(), "Expert");
    EXPECT_FALSE(Below<CCheckbox>("Options", "Expert")->IsChecked());
    EXPECT_FALSE(m_log->Contains("You are using legacy expert mode"));

    ClickAt(20, 200);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), (Strings{"Options", "Difficulty"}));
    EXPECT_TRUE(Toggled("ExpertBox")) << "handed the level the options show";
    ClickAt(20, 20);
    ClickAt(20, 400);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), Strings{"Options"});
    EXPECT_EQ(label->GetText(), "Casual");
    EXPECT_EQ(Options()->GetChosenDifficulty(), 0);

    ClickAt(160, 400);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_EQ(Player()->GetDifficulty(), 3);

    // The old check box writes its level at once; with the button Cancel
    // leaves the profile's level as it is then.
    Open("Options");
    ClickAt(200, 140, 40, 40);
    ASSERT_EQ(Player()->GetDifficulty(), 2);
    ClickAt(160, 400);
    Frames(kFadeFrames);
    EXPECT_EQ(Player()->GetDifficulty(), 2);
}
} // namespace
} // namespace Tarvo::Test

namespace Tarvo::Test
{
namespace
{
// Leaving full screen while the game window would not fit the desktop is
// refused: the bad-screen-size information opens, the box is checked again
// and the log tells the state that holds.
TEST_F(OptionsDialogs, LeavingFullScreenWithoutRoomForTheWindowIsRefused)
{
    StartWithPlayer();
    Open("Options");
    // A game window larger than any desktop the test runs on.
    m_project->SetSizeOverride(8192, 6144, 0, true);
    m_project->SetupDisplaySizes();
    ASSERT_FALSE(m_project->IsWindowedModeAvailable());
    m_log->Clear();
    Options()->OnFullscreenChecked(false);
    EXPECT_EQ(Stack(), (Strings{"Options", "BadScreen"}));
    EXPECT_TRUE(Below<CCheckbox>("Options", "Fullscreen")->IsChecked());
    EXPECT_EQ(m_log->Count("Fullscreen mode enabled: 1"), 1u);
    EXPECT_EQ(m_log->Count("Fullscreen mode enabled: 0"), 0u);
}
} // namespace
} // namespace Tarvo::Test

namespace Tarvo::Test
{
namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

size_t CountPair(const Pairs& pairs, const std::string& font, const std::string& text)
{
    size_t count = 0;
    for (const auto& pair : pairs)
        count += pair.first == font && pair.second == text ? 1 : 0;
    return count;
}

// The texts whose glyphs the fonts prepare: the level texts and their keys
// under the difficulty label's font, the number part and the key of the
// damaged-profile lines under each report label's font, and the name
// charset under the fonts of the profile labels, the active label and the
// new-profile dialog's edit box.
TEST_F(OptionsDialogs, TheDialogsGiveTheFontsTheirTexts)
{
    StartWithPlayer();
    Pairs options;
    Options()->GatherFontTexts(options);
    for (const char* key : {"Casual", "Advanced", "Expert"})
        EXPECT_EQ(CountPair(options, "Default", key), 1u) << key;
    EXPECT_EQ(CountPair(options, "Default", ""), 3u) << "the three empty level texts";

    Pairs report;
    Named("Corrupted")->GatherFontTexts(report);
    EXPECT_EQ(CountPair(report, "Default", " 0123456789"), 2u);
    EXPECT_EQ(CountPair(report, "Default", "CORRUPTED_PROFILE_NAME"), 2u);

    Pairs box;
    Named("ProfileBox")->GatherFontTexts(box);
    EXPECT_EQ(CountPair(box, "Default", CProfileDialog::kDefaultCharset), 3u + 1u + 1u);
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(Named("ProfileBox")->GetTextFontName("Valid charset for profile name", 0, fonts, characters));
    EXPECT_EQ(fonts.size(), 5u);
}
} // namespace
} // namespace Tarvo::Test

namespace Tarvo::Test
{
namespace
{
// Each label gets its own copy of the over effect, at the label's origin,
// played while the pointer is over a label that shows a name; entering
// such a label plays "Profile Over Sound", clicking it "Profile Click
// Sound"; an empty label does neither.
TEST_F(OptionsDialogs, TheProfileLabelsPlayTheirEffectAndSounds)
{
    SDialogsSetup setup;
    setup.overEffect = true;
    StartWithPlayer(setup);
    const auto box = Named<CProfileDialog>("ProfileBox");
    ASSERT_EQ(box->GetOverEffects().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const std::shared_ptr<CParticleEffect2D> copy = box->GetOverEffects()[size_t(i)];
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->GetParent(), Below<CLabel>("ProfileBox", "Slot" + std::to_string(i)));
        EXPECT_FLOAT_EQ(copy->GetPosition().x, 0.0f);
        EXPECT_TRUE(copy->GetName().ends_with("_cloned")) << copy->GetName();
        EXPECT_FALSE(copy->IsEmitting()) << "still until the pointer comes";
    }
    Open("ProfileBox");
    RecordSounds();
    // Slot 0 shows "Ann", slot 1 is empty.
    PushMove(kDialogX + 120, kDialogY + 100);
    Frames(2);
    EXPECT_EQ(Played(), Strings{});
    EXPECT_FALSE(box->GetOverEffects()[1]->IsEmitting());
    PushMove(kDialogX + 120, kDialogY + 40);
    Frames(2);
    EXPECT_EQ(Played(), Strings{"over.snd"});
    EXPECT_TRUE(box->GetOverEffects()[0]->IsEmitting());
    PushMove(kDialogX + 120, kDialogY + 100);
    Frames(2);
    EXPECT_FALSE(box->GetOverEffects()[0]->IsEmitting());
    ClickAt(20, 80, 200, 40);
    EXPECT_EQ(Played(), Strings{"over.snd"}) << "the empty label plays nothing";
    ClickAt(20, 20, 200, 40);
    EXPECT_EQ(Played(), (Strings{"over.snd", "over.snd", "pick.snd"})) << "entered again, then clicked";
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{}) << "the selected name was chosen";
}
} // namespace
} // namespace Tarvo::Test
