// The player character's comments on the real sound manager: the minor
// comment action shows its text on the first live comment of its type in the
// preset's look, fires the trigger and then the event, starts the voice-over
// (not restarted while it plays, never with voice-overs off) and fades at the
// update where its time runs out; the expert text by difficulty; ignored
// languages; the next comment of the type once the first is destroyed; a click
// on an element hides every comment; edit scenes never time out. The registry
// on its own (dead entries, twice-loaded comments, exact types, fonts), the
// presets, and the major comments' looks.
#include "CommentTestSupport.h"

#include "audio/SoundComponents.h"
#include "game/logic/ActiveElement.h"
#include "game/logic/CommentActions.h"
#include "minigames/core/BaseMinigame.h"
#include "objects/Voiceover.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"
#include "widgets/Lipsync.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Gives the text as the player reads it: a translated label holds a key such as "K1", which
// becomes "Hello", while the text of another label is returned as it stands.
std::string Shown(const CLabel& label)
{
    return label.IsTranslated() ? TranslateText(label.GetText()) : label.GetText();
}

// A null sound or one of another class answers false, so a wrong voice fails the expectation
// instead of crashing the test.
bool IsVoiceoverSound(const std::shared_ptr<ISoundInstance>& sound)
{
    const auto instance = std::dynamic_pointer_cast<CSoundInstance>(sound);
    return instance && instance->IsVoiceover();
}

// Adds a maker of comment actions to the scene of the fixture, whose comments A and B are both of
// the type "Minor".
class CommentTest : public CommentFixture
{
protected:
    // Makes the action without firing it, so a test can still change its fields. The type
    // "DEFAULT" is turned into "Minor" by the action itself, and the delay of 3 s lasts 192
    // updates.
    std::shared_ptr<CActionLogic> Say(const std::string& key, const std::string& type = "DEFAULT",
                                      const std::string& className = "CInvokeCommentAction")
    {
        // The counter gives the actions of one test different names: "Say0", "Say1" and so on.
        auto action = Make<CActionLogic>("Say" + std::to_string(m_actions++), className);
        SetText(*action, "Comment", key);
        SetText(*action, "type", type);
        SetText(*action, "Fade out delay", "3");
        return action;
    }
    int m_actions = 0;
};

TEST_F(CommentTest, TheMinorCommentShowsItsTextInThePresetLookAndSpeaksIt)
{
    Watch(m_a);
    Watch(m_b);
    const auto say = Say("K1");
    EXPECT_FALSE(say->IsGamePlayAction());
    ASSERT_TRUE(say->FireAction());

    const auto label = LabelOf("A");
    EXPECT_EQ(Shown(*label), "Hello");
    EXPECT_EQ(label->GetFontName(), "F1");
    EXPECT_EQ(label->GetColor(), kRed);
    // Firing rewrites the field itself: "DEFAULT" was set, "Minor" is read back.
    EXPECT_EQ(Text(*say, "type"), "Minor");
    EXPECT_TRUE(m_a->IsShowing());
    EXPECT_TRUE(m_a->GetVisibleFlag());
    EXPECT_FALSE(m_b->IsShowing());
    // B has the same type and is watched as well, yet its label keeps its font: one firing reaches
    // one comment.
    EXPECT_EQ(LabelOf("B")->GetFontName(), "F0");
    // The order matters: the trigger is recorded before the event. Taking the journal empties it,
    // so later checks see new entries only.
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger show A", "event OnShowComment A"));

    const std::shared_ptr<ISoundInstance> voice = GetCurrentVoiceover();
    ASSERT_NE(voice, nullptr) << "K1.snd plays";
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(IsVoiceoverSound(voice));
    EXPECT_EQ(GetCurrentVoiceoverKey(), "K1");
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);

    // Invoked again while it shows: hidden at once, shown again; the line that
    // plays is not restarted.
    Step(10);
    ASSERT_TRUE(say->FireAction());
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger hide A", "event OnHideComment A", "trigger show A",
                                           "event OnShowComment A"));
    // The same instance and an unchanged count together show that the line was neither restarted
    // nor started a second time beside itself.
    EXPECT_EQ(GetCurrentVoiceover(), voice);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);

    // Three seconds of 1/64 s frames: the 192nd update hides it with a fade.
    Step(191);
    // The ten updates before the second firing do not count, so firing again restarted the three
    // seconds. 1/64 is exact in binary floating point, which is why the last update can be named
    // exactly: 3 * 64 = 192.
    EXPECT_TRUE(m_a->IsShowing());
    EXPECT_THAT(TakeJournal(), IsEmpty());
    Step(1);
    EXPECT_FALSE(m_a->IsShowing());
    // The two states differ during the fade: the comment no longer counts as showing but stays
    // busy until the fade ends, here within the next 64 updates, which are one second.
    EXPECT_TRUE(m_a->IsBusy()) << "fading out";
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger hide A", "event OnHideComment A"));
    Step(64);
    EXPECT_FALSE(m_a->IsBusy());
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

// A minigame whose puzzle cannot be reset tells the player so in the minor
// comment for two seconds; the minigame itself is left as it is.
TEST_F(CommentTest, AResetOfAMinigameThatCannotBeResetIsSaidInTheMinorCommentForTwoSeconds)
{
    // Make looks a class up by its name, so the minigame classes have to be registered before the
    // puzzle can be made.
    RegisterMinigameFrameworkClasses();
    ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
    const auto puzzle = Make<CBaseMinigame>("Puzzle", "CBaseMinigame");
    ASSERT_NE(puzzle, nullptr);
    puzzle->Reset();
    EXPECT_TRUE(m_a->IsShowing());
    EXPECT_EQ(Shown(*LabelOf("A")), "Reset function not implemented in this minigame");
    // The failed reset neither starts the puzzle nor counts it as finished.
    EXPECT_FALSE(puzzle->IsActive());
    EXPECT_FALSE(puzzle->IsFinished());
    // 127 updates are 1.984375 s, one step short of the two seconds.
    Step(127);
    EXPECT_TRUE(m_a->IsShowing());
    Step(1);
    EXPECT_FALSE(m_a->IsShowing()) << "the 128th update of 1/64 s ends its two seconds";
}

TEST_F(CommentTest, VoiceoversFollowTheSwitches)
{
    // Leaves "K2" as the current key with nothing left to hear, so the check of the key further
    // down can tell whether "K1" replaced it.
    PlayVoiceover("K2");
    StopVoiceover(true);
    SetVoiceoversEnabled(false);
    // Taken as the base for the comparison below, so the test does not rely on when a stopped line
    // leaves the count.
    const size_t playing = m_sounds->GetPlayingCount();
    ASSERT_TRUE(Say("K1")->FireAction()) << "shown without its voice-over";
    EXPECT_TRUE(m_a->IsShowing());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    EXPECT_EQ(m_sounds->GetPlayingCount(), playing);
    EXPECT_EQ(GetCurrentVoiceoverKey(), "K2") << "the key of the last line that passed";

    SetVoiceoversEnabled(true);
    ASSERT_TRUE(Say("K1")->FireAction());
    const std::shared_ptr<ISoundInstance> first = GetCurrentVoiceover();
    ASSERT_NE(first, nullptr);
    // A line that cannot be started leaves the playing one alone.
    ASSERT_TRUE(Say("Missing")->FireAction());
    // The comment itself is shown, since the action answers true; the playing line is kept because
    // no new sound takes its place.
    EXPECT_EQ(GetCurrentVoiceover(), first);
    EXPECT_TRUE(first->IsPlaying());
    // Another line replaces it.
    ASSERT_TRUE(Say("K2")->FireAction());
    const std::shared_ptr<ISoundInstance> second = GetCurrentVoiceover();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // There is one current line at a time: starting the second has stopped the first.
    EXPECT_FALSE(first->IsPlaying());

    // Switching voice-overs off stops the playing one; stopped lines play again.
    SetVoiceoversEnabled(false);
    // Switching off acts on the line at once, without an update, and also empties the current
    // voice-over.
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    SetVoiceoversEnabled(true);
    // Switching on again brings nothing back, so the line is asked for anew.
    PlayVoiceover("K2");
    ASSERT_NE(GetCurrentVoiceover(), nullptr);
    StopVoiceover(true);
    // One update passes between the stop and the next start of the same line.
    Step(1);
    PlayVoiceover("K2");
    EXPECT_TRUE(GetCurrentVoiceover() && GetCurrentVoiceover()->IsPlaying());

    // While a cutscene skips nothing starts; opening the gate restarts nothing.
    SetVoiceoverCutsceneGate(false);
    PlayVoiceover("K1");
    // K2 was playing when the gate closed, so null says two things: that line is no longer current
    // and K1 was not started.
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    SetVoiceoverCutsceneGate(true);
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
}

// Most lines have no spoken voice: a text key without its sound script shows
// its comment, becomes the current key and logs nothing.
TEST_F(CommentTest, ALineWithoutItsVoiceoverIsShownSilently)
{
    // The capture is opened before the firing so that a message about the absent sound would be
    // caught.
    LogCapture log;
    ASSERT_TRUE(Say("Unvoiced")->FireAction());
    EXPECT_TRUE(m_a->IsShowing());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    // The key moves on although no sound starts, unlike with voice-overs switched off, where the
    // old key stays.
    EXPECT_EQ(GetCurrentVoiceoverKey(), "Unvoiced");
    EXPECT_THAT(log.With("Unvoiced"), IsEmpty());
}

// One difficulty with the key of the expert text and the text expected on the label; the plain
// comment is K1, "Hello", in each case.
struct SDifficultyCase
{
    int difficulty;
    const char* expert;
    const char* shown;
};

class CommentDifficulty : public CommentTest, public testing::WithParamInterface<SDifficultyCase>
{
};

TEST_P(CommentDifficulty, TheHarderLevelsShowTheExpertComment)
{
    const SDifficultyCase& c = GetParam();
    // The manager is created for this test and released at its end, because other tests here count
    // on there being no profile.
    CProfileManager::CreateInstance();
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);
    const std::shared_ptr<IProfile> profile = profiles->CreateNewProfile("Tester");
    ASSERT_NE(profile, nullptr);
    profile->SetDifficulty(c.difficulty);
    // The profile has to be the current one before the action fires, since the choice of the text
    // depends on it.
    profiles->SetCurrentProfile(profile);
    SetVoiceoversEnabled(true);

    const auto say = Say("K1");
    SetText(*say, "Expert Comment", c.expert);
    ASSERT_TRUE(say->FireAction());
    EXPECT_EQ(Shown(*LabelOf("A")), c.shown);
    CProfileManager::ReleaseInstance();
}

// Level 0 shows the plain text and levels 1 to 3 the expert one. The last case has level 2 but an
// empty expert text, which falls back to "Hello".
INSTANTIATE_TEST_SUITE_P(Levels, CommentDifficulty,
                         testing::Values(SDifficultyCase{0, "EK", "Hello"}, SDifficultyCase{1, "EK", "Expert"},
                                         SDifficultyCase{2, "EK", "Expert"}, SDifficultyCase{3, "EK", "Expert"},
                                         SDifficultyCase{2, "", "Hello"}));

TEST_F(CommentTest, WithoutAProfileTheCommentIsShown)
{
    const auto say = Say("K1");
    // The expert text is filled in, so "Hello" comes from there being no profile and not from an
    // empty field.
    SetText(*say, "Expert Comment", "EK");
    ASSERT_TRUE(say->FireAction());
    EXPECT_EQ(Shown(*LabelOf("A")), "Hello");
}

TEST_F(CommentTest, ASubtitleCommentIsSkippedInAnIgnoredLanguage)
{
    const std::string language = CKelm::GetCurrent()->GetLanguage();
    // The lists below prove something only while the language is "en", so this is checked first.
    ASSERT_EQ(language, "en");
    const auto ignored = Say("K1", "Minor", "CInvokeSubtitleCommentAction");
    SetText(*ignored, "Ignored Languages", "de|en");
    // A skipped comment answers false, and the checks that follow show that it leaves neither a
    // text nor a voice behind.
    EXPECT_FALSE(ignored->FireAction());
    EXPECT_FALSE(m_a->IsShowing());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);

    // Languages compare exactly.
    const auto shown = Say("K1", "Minor", "CInvokeSubtitleCommentAction");
    // "EN" differs from "en" in case and "de" is another language, so neither entry matches and
    // the comment is shown.
    SetText(*shown, "Ignored Languages", "EN|de");
    EXPECT_TRUE(shown->FireAction());
    EXPECT_TRUE(m_a->IsShowing());
}

TEST_F(CommentTest, TheNextCommentOfTheTypeSpeaksOnceTheFirstIsGoneAndAClickHidesIt)
{
    Watch(m_b);
    // Both steps are needed: the scene gives the comment up, and the test's own shared pointer
    // must go too, or the object would live on.
    m_scene->DestroyObject(m_a->GetGUID());
    m_a.reset();
    ASSERT_TRUE(Say("K1")->FireAction());
    EXPECT_EQ(Shown(*LabelOf("B")), "Hello");
    EXPECT_TRUE(m_b->IsShowing());
    // Drops the entries of the showing, so the check after the click sees the hiding alone.
    TakeJournal();

    // A click on an element of the location hides every comment, once.
    const auto chest = Make<CActiveElement>("Chest", "CActiveElement");
    ASSERT_NE(chest, nullptr);
    // The click is given to the element directly, with no pointer or window involved; the element
    // has no connection to the comment.
    chest->Click(ClickLeft, vec2(5.0f, 5.0f));
    EXPECT_FALSE(m_b->IsShowing());
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger hide B", "event OnHideComment B"));
}

TEST_F(CommentTest, NoCommentOfTheTypeAnswersFalseAndSpeaksNothing)
{
    EXPECT_FALSE(Say("K1", "minor")->FireAction()) << "types compare exactly";
    // The scene holds no comment of this type, and no comment of another type steps in for it.
    EXPECT_FALSE(Say("K1", "Major")->FireAction());
    EXPECT_FALSE(m_a->IsShowing());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    // An empty minor comment is done without looking.
    EXPECT_TRUE(CComment::ShowMinorComment("", 3.0f, nullptr));
    EXPECT_FALSE(m_a->IsShowing());
    // The same call with a real key does show a text, so the answer for the empty line above was
    // not that of a shown comment.
    EXPECT_TRUE(CComment::ShowMinorComment("K2", 3.0f, nullptr));
    EXPECT_EQ(Shown(*LabelOf("A")), "Bye");
}

TEST_F(CommentTest, AHiddenCommentHidesQuietlyAndFastForwardEndsAShowingOneAtOnce)
{
    Watch(m_a);
    // Three ways to end a comment are tried on one that is not showing; each must return without
    // firing the trigger or the event.
    m_a->HideComment();
    m_a->DoHideComment(false);
    m_a->FastForward();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "a comment that does not show fires nothing";
    EXPECT_FALSE(m_a->GetVisibleFlag());

    m_a->ShowComment(3.0f);
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger show A", "event OnShowComment A"));
    EXPECT_EQ(m_a->GetColor().a, 1.0f);
    Step(64);
    float left = -1.0f;
    // While the comment shows, the time left is written through the pointer: 3 s less 64 updates
    // of 1/64 s are 2 s.
    EXPECT_TRUE(m_a->IsBusy(&left));
    EXPECT_EQ(left, 2.0f) << "the time left";

    m_a->FastForward();
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger hide A", "event OnHideComment A"));
    EXPECT_FALSE(m_a->IsShowing());
    EXPECT_FALSE(m_a->GetVisibleFlag()) << "gone at once, no fade";
    // Ending the comment this way clears the time left, whereas leaving the location keeps it.
    EXPECT_EQ(m_a->GetRemainingTime(), 0.0f);
    // The -1 is a mark: when IsBusy answers false it does not write to the pointer, so a caller
    // must not read a time from it then.
    left = -1.0f;
    EXPECT_FALSE(m_a->IsBusy(&left));
    EXPECT_EQ(left, -1.0f);
    m_a->FastForward();
    // 256 updates are 4 s, longer than the 3 s first asked for, so a countdown that still ran
    // would show up in the journal.
    Step(256);
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(CommentTest, LeavingTheLocationMakesAShowingCommentTransparentAndStopsItsCountdown)
{
    Watch(m_a);
    m_a->ShowComment(3.0f);
    Step(64);
    TakeJournal();
    m_a->LeaveLocation();
    EXPECT_FALSE(m_a->IsShowing());
    // The comment vanishes through its alpha and without a hide event, so code that waits for
    // "OnHideComment" hears nothing when a location is left.
    EXPECT_EQ(m_a->GetColor().a, 0.0f);
    EXPECT_EQ(m_a->GetRemainingTime(), 2.0f) << "the time left stays";
    // Four seconds pass while two were left, so an unchanged time proves that the countdown stands
    // still.
    Step(256);
    EXPECT_EQ(m_a->GetRemainingTime(), 2.0f);
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "no event at leaving nor later";
}

TEST_F(CommentTest, TheLookAndTheBackgroundMarginAreCapturedAtTheFirstText)
{
    const auto label = LabelOf("A");
    // The label is 20 high and the background 50, so the margin captured with the first text is 50
    // - 20 = 30. Both heights must be set before that text.
    label->SetHeight(20.0f);
    const auto background = Make<CWidget>("ABack", "CPanel");
    background->SetHeight(50.0f);
    Refer(*m_a, "Comment Background", background);

    m_a->ShowText("K1", "Default");
    // The field marks whether the look has been captured; its "0" keeps the later texts from
    // capturing again.
    EXPECT_EQ(Text(*m_a, "First Load"), "0");
    EXPECT_EQ(Text(*m_a, "Default Font"), "F0");
    EXPECT_EQ(Text(*m_a, "Background Size Add"), "30");
    EXPECT_EQ(label->GetFontName(), "F1");
    // The margin is added to the height the label has after the text was set, which need not be
    // the 20 from above.
    EXPECT_EQ(background->GetHeight(), label->GetHeight() + 30.0f);
    EXPECT_FALSE(m_a->GetVisibleFlag()) << "the text alone does not show the comment";

    // Later texts start from the captured look and margin.
    label->SetHeight(40.0f);
    // The heights now differ by 100 - 40 = 60. Measured again, the margin would be 60; the check
    // below still expects the 30 of the first text.
    background->SetHeight(100.0f);
    m_a->ShowText("K2", "Blue");
    EXPECT_EQ(label->GetFontName(), "F0") << "the first preset's font does not stay";
    EXPECT_EQ(label->GetColor(), kBlue);
    EXPECT_EQ(background->GetHeight(), label->GetHeight() + 30.0f);
    // SetText names no preset and takes the look of "Default": the font F1 and red.
    m_a->SetText("K1");
    EXPECT_EQ(label->GetFontName(), "F1");
    EXPECT_EQ(label->GetColor(), kRed);
    EXPECT_EQ(Shown(*label), "Hello");
}

TEST_F(CommentTest, TheTextLabelFollowsALabelMovedInAndIsDroppedWithItsOwn)
{
    const auto own = LabelOf("A");
    const auto other = Make<CLabel>("Other", "CLabel");
    const auto panel = Make<CWidget>("Panel", "CPanel");
    // A panel is moved in first, to show that the class of the child matters and not the mere fact
    // that one was added.
    ASSERT_TRUE(panel->MoveTo(m_a, false));
    m_a->ShowText("K1", "");
    EXPECT_EQ(Shown(*own), "Hello") << "a child that is no label changes nothing";

    ASSERT_TRUE(other->MoveTo(m_a, false));
    m_a->ShowText("K2", "");
    EXPECT_EQ(Shown(*other), "Bye") << "a label moved in becomes the text label";
    // The former label stays in the comment but is no longer written to, so it keeps its old text.
    EXPECT_EQ(Shown(*own), "Hello");

    ASSERT_TRUE(own->MoveTo(m_scene->GetRoot(), false));
    m_a->ShowText("K1", "");
    EXPECT_EQ(Shown(*other), "Hello") << "moving out another child keeps the label";

    ASSERT_TRUE(other->MoveTo(m_scene->GetRoot(), false));
    // The mark shows that a failed query leaves the caller's string as it was.
    std::string font = "unchanged";
    EXPECT_FALSE(m_a->GetPresetFontName("Default", font)) << "the label moved out is dropped";
    EXPECT_EQ(font, "unchanged");
    ASSERT_TRUE(own->MoveTo(m_a, false));
    EXPECT_FALSE(m_a->GetPresetFontName("Default", font)) << "without a label none is adopted";
    m_a->ShowText("K2", "");
    // This is still the text from the start of the test. K2 would read "Bye", so the comment
    // without a label wrote nothing, although its former label is a child again.
    EXPECT_EQ(Shown(*own), "Hello");
}

// Uses no fixture: the test creates its own core and a scene made for editing, and has to take
// both down itself.
TEST(CommentEditScene, AShownCommentNeverTimesOutWhileEditing)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::RegisterEngineClasses();
    const std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
    auto comment = std::dynamic_pointer_cast<CComment>(scene->CreateObject("C", "CComment", nullptr));
    ASSERT_NE(comment, nullptr);
    comment->ShowComment(1.0f);
    // 640 updates are 10 s, ten times the second the comment was given.
    for (int i = 0; i < 640; ++i)
        scene->Update(1.0f / 64.0f);
    EXPECT_TRUE(comment->IsShowing());
    // The test's pointer goes first, then the scene is finalized, and the core that both depend on
    // is destroyed last.
    comment.reset();
    scene->Finalize();
    CKelm::DestroyCore();
}

// ---- The registry

TEST_F(CommentTest, DeadEntriesAreDroppedWhenACommentJoinsAndTheLiveOrderStays)
{
    EXPECT_EQ(CComment::GetRegistrySize(), 2u) << "A and B; what earlier scenes left is dropped";
    m_scene->DestroyObject(m_a->GetGUID());
    m_a.reset();
    EXPECT_EQ(CComment::GetRegistrySize(), 2u) << "dropped only when a comment joins";
    const auto c = MakeComment("C");
    // Loading is what enters a comment in the registry. Here A's dead entry leaves and C enters,
    // so the size stays 2.
    c->OnLoad();
    EXPECT_EQ(CComment::GetRegistrySize(), 2u) << "B and C";
    // A comment loaded twice stands twice.
    c->OnLoad();
    EXPECT_EQ(CComment::GetRegistrySize(), 3u);
    // B was loaded before C.
    EXPECT_TRUE(CComment::ShowMinorComment("K1", 3.0f, nullptr));
    // Both are minor comments, and the order of loading decides which one speaks.
    EXPECT_TRUE(m_b->IsShowing());
    EXPECT_FALSE(c->IsShowing());

    Watch(c);
    // C is shown directly, because the search by type would stop at B again.
    c->ShowComment(3.0f);
    TakeJournal();
    // The walk meets B once and C twice. B is not watched, so the journal holds C's entries alone.
    CComment::HideAllComments();
    EXPECT_FALSE(m_b->IsShowing());
    EXPECT_FALSE(c->IsShowing());
    EXPECT_THAT(TakeJournal(), ElementsAre("trigger hide C", "event OnHideComment C"))
        << "the second entry finds C hidden";
}

// Once every comment is destroyed only dead entries are left: the walks pass
// over them, nothing is shown or spoken, and an empty minor line still counts
// as done.
TEST_F(CommentTest, ARegistryOfDeadEntriesFindsNothing)
{
    // The list holds pointers to the members, so the reset empties m_a and m_b themselves; copies
    // of the shared pointers would keep the comments alive.
    for (std::shared_ptr<CComment>* comment : {&m_a, &m_b})
    {
        m_scene->DestroyObject((*comment)->GetGUID());
        comment->reset();
    }
    // The premise of the test: both entries are dead but still stand in the registry, as no
    // comment has joined since.
    ASSERT_EQ(CComment::GetRegistrySize(), 2u);
    LogCapture log;
    CComment::HideAllComments();
    EXPECT_FALSE(CComment::InvokeComment("Minor", "Default", "K1", 3.0f, nullptr));
    EXPECT_FALSE(CComment::ShowMinorComment("K1", 3.0f, nullptr));
    EXPECT_TRUE(CComment::ShowMinorComment("", 3.0f, nullptr));
    std::string font = "unchanged";
    EXPECT_FALSE(CComment::FindFontOfType("Minor", "Default", font));
    EXPECT_FALSE(CComment::GetHintFontName(font));
    // Neither of the two failed queries has touched the string.
    EXPECT_EQ(font, "unchanged");
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    // A search that finds no comment is no error and logs nothing.
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(CommentTest, TheFontOfATypeComesFromItsFirstComment)
{
    std::string font = "unchanged";
    EXPECT_FALSE(CComment::FindFontOfType("Major", "Default", font));
    EXPECT_EQ(font, "unchanged");
    // The hint font is that of the minor comment in the "Default" preset, hence F1.
    EXPECT_TRUE(CComment::GetHintFontName(font));
    EXPECT_EQ(font, "F1");
    EXPECT_TRUE(CComment::FindFontOfType("Minor", "Blue", font));
    EXPECT_EQ(font, "F0") << "a preset without a font gives the label's";

    // A first comment of the type without a label answers false.
    const auto bare = Make<CComment>("Bare", "CComment");
    SetText(*bare, "Comment Type", "Hint");
    // Loaded before the labelled one, so this comment is the first of the type "Hint".
    bare->OnLoad();
    const auto labelled = MakeComment("Labelled", "Hint");
    labelled->OnLoad();
    font = "unchanged";
    // The second comment could give a font, but the search ends at the first comment of the type,
    // whether or not it has a label.
    EXPECT_FALSE(CComment::FindFontOfType("Hint", "Default", font));
}

// An active element's two hint texts are preloaded in the minor comment's
// font; while no comment names one, that is an error of the content naming
// the element, and only the hints are left out.
TEST_F(CommentTest, AnActiveElementsHintTextsAreGatheredInTheMinorCommentsFont)
{
    const auto element = Make<CActiveElement>("Chest", "CActiveElement");
    ASSERT_NE(element, nullptr);
    SetText(*element, "GPAction Hint", "HINT_CHEST");
    SetText(*element, "Hint text on switcher", "HINT_HALL");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs pairs;
    // The pairs are appended to the caller's list, font first and text key second.
    element->GatherFontTexts(pairs);
    EXPECT_EQ(pairs, (Pairs{{"F1", "HINT_CHEST"}, {"F1", "HINT_HALL"}})) << "the Default preset's font";

    // Both of the scene's comments are minor ones.
    for (std::shared_ptr<CComment>* comment : {&m_a, &m_b})
    {
        // If a comment were of another type, destroying it would not help to take the hint font
        // away, so the type is checked first.
        ASSERT_EQ(Text(**comment, "Comment Type"), "Minor");
        m_scene->DestroyObject((*comment)->GetGUID());
        comment->reset();
    }
    std::string font;
    ASSERT_FALSE(CComment::GetHintFontName(font)) << "no minor comment is left";
    // Emptied, so that anything found below comes from the second gathering.
    pairs.clear();
    LogCapture log;
    element->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    // One message is expected although two hint texts are left out: the error is logged per
    // element, not per text.
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for ActiveElementHint from CComment in " +
                        element->GetFullName() + "!"),
              1u);
}

TEST_F(CommentTest, PresetsAreFoundByTheirExactNameWhileThePresetsObjectLives)
{
    ASSERT_NE(CProject_CommentPresets::FindPreset("Default"), nullptr);
    EXPECT_EQ(CProject_CommentPresets::FindPreset("Default")->GetFontName(), "F1");
    EXPECT_EQ(CProject_CommentPresets::FindPreset("default"), nullptr);
    EXPECT_EQ(CProject_CommentPresets::FindPreset("Nope"), nullptr);

    // A preset that sets nothing leaves the captured look; presets never add up.
    AddPreset("Plain", "", color(0.0f, 0.0f, 0.0f, 0.0f));
    // "Default" sets F1 and red. After "Plain", whose font is empty and whose colour is all zeros,
    // the label is back at F0 and white, so nothing of the earlier preset stays.
    m_a->ShowText("K1", "Default");
    m_a->ShowText("K2", "Plain");
    EXPECT_EQ(LabelOf("A")->GetFontName(), "F0");
    EXPECT_EQ(LabelOf("A")->GetColor(), kWhite);
    m_a->ShowText("K2", "Blue");
    EXPECT_EQ(LabelOf("A")->GetFontName(), "F0");
    EXPECT_EQ(LabelOf("A")->GetColor(), kBlue);
    EXPECT_FALSE(m_a->IsShowing()) << "the text alone does not show the comment";

    // The lookup works without a pointer to the presets object, so the test removes the object
    // from the scene and drops its own pointer to see the lookup fail.
    m_scene->DestroyObject(m_presets->GetGUID());
    m_presets.reset();
    EXPECT_EQ(CProject_CommentPresets::FindPreset("Default"), nullptr);
}

// ---- Major comments

struct SMajorCase
{
    const char* name;
    const char* labelClass;
    const char* preset;
    const char* font;
    color colour;
};

class MajorCommentLook : public CommentTest, public testing::WithParamInterface<SMajorCase>
{
};

TEST_P(MajorCommentLook, TheLabelTakesThePresetOrItsDefaults)
{
    const SMajorCase& c = GetParam();
    const auto label = Make<CLabel>("Speech", c.labelClass);
    label->SetFontName("F0");
    label->SetColor(kWhite);
    // Hidden first, so that the visible flag checked below is the work of the action.
    label->Hide();
    // A comment label carries defaults of its own. DF and green differ from the F0 and white set
    // above, which shows where the look was taken from.
    if (std::string(c.labelClass) == "CCommentLabel")
    {
        SetText(*label, "Default Font", "DF");
        ASSERT_TRUE(label->FindProperty("Default Color", "")->SetValue(color(0.0f, 1.0f, 0.0f, 1.0f)));
    }
    const auto say = Make<CActionLogic>("Major", "CInvokeMajorCommentAction");
    Refer(*say, "Label", label);
    SetText(*say, "Comment", "K1");
    SetText(*say, "Major Comment Type", c.preset);
    EXPECT_FALSE(say->IsGamePlayAction());
    ASSERT_TRUE(say->FireAction());
    EXPECT_EQ(label->GetFontName(), c.font);
    EXPECT_EQ(label->GetColor(), c.colour);
    EXPECT_TRUE(label->GetVisibleFlag());
    EXPECT_TRUE(label->HasEffect()) << "typing";
    EXPECT_EQ(GetCurrentVoiceoverKey(), "K1");
    EXPECT_NE(GetCurrentVoiceover(), nullptr);

    std::vector<std::pair<std::string, std::string>> pairs;
    // The reported font must be the one the label was given, or the glyphs would be prepared in
    // another font than the one shown.
    say->GatherFontTexts(pairs);
    EXPECT_THAT(pairs, testing::Contains(std::make_pair(std::string(c.font), std::string("K1"))));
}

// What a preset leaves open is filled from the label. "Blue" has no font, so the comment label
// takes its default DF and the plain label keeps F0. With no preset found, both font and colour
// come from there: DF and green, or F0 and white.
INSTANTIATE_TEST_SUITE_P(
    Looks, MajorCommentLook,
    testing::Values(SMajorCase{"CommentLabelDefault", "CCommentLabel", "Default", "F1", {1, 0, 0, 1}},
                    SMajorCase{"CommentLabelColourOnly", "CCommentLabel", "Blue", "DF", {0, 0, 1, 1}},
                    SMajorCase{"CommentLabelNoPreset", "CCommentLabel", "Nope", "DF", {0, 1, 0, 1}},
                    SMajorCase{"PlainLabelDefault", "CLabel", "Default", "F1", {1, 0, 0, 1}},
                    SMajorCase{"PlainLabelColourOnly", "CLabel", "Blue", "F0", {0, 0, 1, 1}},
                    SMajorCase{"PlainLabelNoPreset", "CLabel", "", "F0", {1, 1, 1, 1}}),
    [](const testing::TestParamInfo<SMajorCase>& info) { return std::string(info.param.name); });

TEST_F(CommentTest, AMajorCommentWithoutLabelDoesNothing)
{
    const auto say = Make<CActionLogic>("Major", "CInvokeMajorCommentAction");
    SetText(*say, "Comment", "K1");
    // The label is needed before anything starts: the action answers false, and no voice is heard
    // without a text.
    EXPECT_FALSE(say->FireAction());
    EXPECT_EQ(GetCurrentVoiceover(), nullptr);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
}

TEST_F(CommentTest, LipsyncCommentsStartTheirMouthWithTheCommentAndTheVoiceover)
{
    const auto mouth = Make<CLipsync>("Mouth", "CLipsync");
    const auto say = Say("K1", "Minor", "CInvokeLipsyncCommentAction");
    SetText(*say, "Expert Comment", "EK");
    Refer(*say, "Lipsync", mouth);
    ASSERT_TRUE(say->FireAction());
    EXPECT_TRUE(mouth->IsActive());
    ASSERT_NE(mouth->GetVoice(), nullptr);
    // The mouth follows the very sound instance that is playing, not a second one of the same key.
    EXPECT_EQ(mouth->GetVoice(), GetCurrentVoiceover());

    // A comment that found no comment object starts no mouth.
    const auto other = Make<CLipsync>("Other", "CLipsync");
    const auto lost = Say("K1", "Nobody", "CInvokeLipsyncCommentAction");
    Refer(*lost, "Lipsync", other);
    EXPECT_FALSE(lost->FireAction());
    // The mouth is still idle here, so its activity after the major comment below can come from
    // that comment alone.
    EXPECT_FALSE(other->IsActive());

    // The major one too.
    const auto label = Make<CLabel>("Speech", "CLabel");
    const auto major = Make<CActionLogic>("MajorLips", "CInvokeLipsyncMajorCommentAction");
    Refer(*major, "Label", label);
    Refer(*major, "Lipsync", other);
    SetText(*major, "Comment", "K2");
    ASSERT_TRUE(major->FireAction());
    EXPECT_TRUE(other->IsActive());
    EXPECT_EQ(other->GetVoice(), GetCurrentVoiceover());
    EXPECT_EQ(GetCurrentVoiceoverKey(), "K2");
}

// Built, the scene's lip-sync actions preload their comment's track into
// their mouth: the firing plays the track read at the build, though the file
// changed since; a mouth without a character file preloads nothing and reads
// the track when the comment starts.
TEST_F(CommentTest, TheBuildPreloadsTheTrackTheLipsyncCommentPlays)
{
    // The two tracks end at 100 and 300, so the last key of a timeline tells which version of the
    // file was read.
    const std::string shortLine = "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn></lipsync>";
    const std::string longLine = "<lipsync><phn msStart=\"0\" msSEnd=\"300\">B</phn></lipsync>";
    WriteFile("K1.liptext", shortLine);
    WriteFile("K2.liptext", shortLine);
    const auto mouth = Make<CLipsync>("Mouth", "CLipsync");
    // This field makes the difference between the two mouths: the other one gets no character file
    // and is therefore not preloaded.
    SetText(*mouth, "Character File", "hero.lipchar");
    const auto say = Say("K1", "Minor", "CInvokeLipsyncCommentAction");
    Refer(*say, "Lipsync", mouth);
    const auto bare = Make<CLipsync>("Bare", "CLipsync");
    const auto label = Make<CLabel>("Speech", "CLabel");
    const auto major = Make<CActionLogic>("MajorLips", "CInvokeLipsyncMajorCommentAction");
    Refer(*major, "Label", label);
    Refer(*major, "Lipsync", bare);
    SetText(*major, "Comment", "K2");
    // The build must come after the references and keys are set, since it uses them to choose the
    // track and the mouth.
    m_scene->BuildHierarchy(nullptr);
    EXPECT_TRUE(mouth->IsPreloaded("K1"));
    EXPECT_FALSE(bare->IsPreloaded("K2")) << "no character file";

    // Both files are overwritten after the build and before the firing, so a preloaded track and
    // one read late now differ.
    WriteFile("K1.liptext", longLine);
    WriteFile("K2.liptext", longLine);
    ASSERT_TRUE(say->FireAction());
    ASSERT_FALSE(mouth->GetTimeline().empty());
    EXPECT_EQ(mouth->GetTimeline().rbegin()->first, 100) << "the track of the build";
    ASSERT_TRUE(major->FireAction());
    ASSERT_FALSE(bare->GetTimeline().empty());
    EXPECT_EQ(bare->GetTimeline().rbegin()->first, 300) << "read at the start";
}

TEST_F(CommentTest, TheGlimmerActionSetsAndClearsNoGlimmering)
{
    const auto target = Make<CGameObject>("Lamp", "CGameObject");
    const auto forbid = Make<CActionLogic>("Forbid", "CToggleGlimmeringAction");
    Refer(*forbid, "Target Object", target);
    // The sense is reversed between the two: the action says whether to enable, the object stores
    // a prohibition. "0" therefore sets the flag and "1" clears it.
    SetText(*forbid, "Enable Glimmering", "0");
    ASSERT_TRUE(forbid->FireAction());
    EXPECT_TRUE(target->IsNoGlimmering());
    const auto allow = Make<CActionLogic>("Allow", "CToggleGlimmeringAction");
    Refer(*allow, "Target Object", target);
    SetText(*allow, "Enable Glimmering", "1");
    ASSERT_TRUE(allow->FireAction());
    EXPECT_FALSE(target->IsNoGlimmering());
}

TEST_F(CommentTest, MinorCommentsReportTheirFonts)
{
    const auto say = Say("K1");
    SetText(*say, "Expert Comment", "EK");
    std::vector<std::pair<std::string, std::string>> pairs;
    // Gathering the texts also turns "DEFAULT" into "Minor", without the action having been fired.
    say->GatherFontTexts(pairs);
    EXPECT_EQ(Text(*say, "type"), "Minor");
    // Both the plain and the expert text are reported, whatever the difficulty, since either may
    // be shown later.
    EXPECT_THAT(pairs, testing::IsSupersetOf({std::make_pair(std::string("F1"), std::string("K1")),
                                              std::make_pair(std::string("F1"), std::string("EK"))}));
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(say->GetTextFontName("Comment", 1, fonts, characters));
    SetText(*say, "Minor Comment Type", "Nope");
    EXPECT_TRUE(say->GetTextFontName("Expert Comment", 1, fonts, characters));
    // The calls append to one list. The first gives the font of "Default"; the second, with a
    // preset name that does not exist, gives "BlackBar_CE" and not the label's F0.
    EXPECT_THAT(fonts, ElementsAre("F1", "BlackBar_CE"));
}
} // namespace

namespace
{
// The font operations of actions that cannot find where their text is shown
// log an error naming the action and report nothing.
TEST_F(CommentTest, FontQueriesWithoutTheirLabelOrCommentLogAndReportNothing)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const auto major = Make<CActionLogic>("Major", "CInvokeMajorCommentAction");
    SetText(*major, "Comment", "K1");
    // No comment of the type "Nobody" exists, so this action has nowhere to take a font from; the
    // major one has no label.
    const auto minor = Say("K1", "Nobody");
    ASSERT_TRUE(major && minor);
    // Opened after both actions were made, so the counts below cover the queries alone.
    LogCapture log;
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_FALSE(major->GetTextFontName("Comment", 1, fonts, characters));
    EXPECT_TRUE(fonts.empty());
    EXPECT_EQ(log.Count("[GetFont] Unable to lock label in " + major->GetFullName() + " to check font name!"), 1u);

    Pairs pairs;
    major->GatherFontTexts(pairs);
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for MajorComment in " + major->GetFullName() + "!"),
              1u);
    minor->GatherFontTexts(pairs);
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for Comment from CComment in " +
                        minor->GetFullName() + "!"),
              1u);
    // Both gatherings wrote into the same list, so one check covers the two actions.
    EXPECT_TRUE(pairs.empty());
}

// Only "DEFAULT" itself stands for the minor type.
TEST_F(CommentTest, OnlyTheUpperCaseDefaultTypeBecomesMinor)
{
    for (const char* type : {"Default", "default"})
    {
        SCOPED_TRACE(type);
        const auto say = Say("K1", type);
        EXPECT_FALSE(say->FireAction());
        // Another spelling is left in the field as it is and then searched for as a type of its
        // own, which no comment has.
        EXPECT_EQ(Text(*say, "type"), type);
        EXPECT_FALSE(m_a->IsShowing());
    }
    const auto say = Say("K1", "DEFAULT");
    EXPECT_TRUE(say->FireAction());
    EXPECT_EQ(Text(*say, "type"), "Minor");
    EXPECT_TRUE(m_a->IsShowing());
}

// On a harder level the comment shows the expert text; the mouth still moves
// to the "Comment" line.
TEST_F(CommentTest, TheLipsyncFollowsTheCommentLineAlsoWhenTheExpertTextShows)
{
    // The tracks of the plain and the expert key end at 100 and 300, which tells them apart in the
    // timeline below.
    WriteFile("K1.liptext", "<lipsync><phn msStart=\"0\" msSEnd=\"100\">A</phn></lipsync>");
    WriteFile("EK.liptext", "<lipsync><phn msStart=\"0\" msSEnd=\"300\">B</phn></lipsync>");
    CProfileManager::CreateInstance();
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);
    const std::shared_ptr<IProfile> profile = profiles->CreateNewProfile("Tester");
    ASSERT_NE(profile, nullptr);
    // Level 1 is the lowest one that shows the expert text.
    profile->SetDifficulty(1);
    profiles->SetCurrentProfile(profile);

    const auto mouth = Make<CLipsync>("Mouth", "CLipsync");
    const auto say = Say("K1", "Minor", "CInvokeLipsyncCommentAction");
    SetText(*say, "Expert Comment", "EK");
    Refer(*say, "Lipsync", mouth);
    ASSERT_TRUE(say->FireAction());
    EXPECT_EQ(Shown(*LabelOf("A")), "Expert");
    EXPECT_TRUE(mouth->IsActive());
    ASSERT_FALSE(mouth->GetTimeline().empty());
    // The text and the mouth part ways here: the label shows EK while the timeline ends at 100,
    // not at the 300 of EK's track.
    EXPECT_EQ(mouth->GetTimeline().rbegin()->first, 100) << "the track of K1";
    CProfileManager::ReleaseInstance();
}
} // namespace
