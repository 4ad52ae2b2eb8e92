// The start-up profile check, the new-profile dialog, the profile box, the
// delete question and the corrupted-profiles report in a running game (see
// ProfileDialogsTestSupport.h for the project).
#include "ProfileDialogsTestSupport.h"

#include "game/dialogs/CreateNewProfileDialog.h"
#include "game/dialogs/InfoCorruptedProfilesDialog.h"
#include "game/dialogs/ProfileDialog.h"
#include "project/Profile.h"
#include "scene/ActionLogic.h"
#include "widgets/EditBox.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProfileDialogs : public ProfileDialogsTest
{
protected:
    std::shared_ptr<CCreateNewProfileDialog> NewProfile() { return Named<CCreateNewProfileDialog>("NewProfile"); }
    std::shared_ptr<CProfileDialog> Box() { return Named<CProfileDialog>("ProfileBox"); }
    std::shared_ptr<CEditBox> Edit() { return NewProfile()->GetEditBox(); }
    std::string SlotText(int i)
    {
        const auto label = Below<CLabel>("ProfileBox", "Slot" + std::to_string(i));
        return label ? label->GetText() : "(none)";
    }
    // Fires the menu's check action and lets what it opened fade in.
    void RunCheck()
    {
        const auto check = FindNamedBelow<CActionLogic>(
            std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), "Check");
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->FireAction());
        Frames(kFadeFrames);
        // The null core has no audio device: its information comes first.
        ASSERT_EQ(Stack(), Strings{"NoSound"});
        Key(SDLK_RETURN);
        Frames(kFadeFrames);
    }
    // The new-profile dialog is open: the name typed, then Enter.
    void TypeName(const char* name)
    {
        for (const char* c = name; *c != '\0'; ++c)
        {
            const char one[2] = {*c, '\0'};
            Text(one);
        }
        Key(SDLK_RETURN);
    }
    // Makes the profiles through the new-profile dialog, first to last.
    void MakeProfiles(const Strings& names)
    {
        for (const std::string& name : names)
        {
            Open("NewProfile");
            Edit()->Clear();
            TypeName(name.c_str());
            Frames(kFadeFrames);
            ASSERT_TRUE(Stack().empty()) << name;
        }
    }
};

// A dialogs document without the no-sound-device information: the check
// reports the class it looked for, shows nothing for it and goes on to the
// profiles.
TEST_F(ProfileDialogs, WithoutTheNoSoundInformationTheCheckReportsItAndGoesOn)
{
    SDialogsSetup setup;
    setup.noSoundDialog = false;
    Start(setup);
    const auto check =
        FindNamedBelow<CActionLogic>(std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), "Check");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->FireAction());
    Frames(kFadeFrames);
    EXPECT_EQ(m_log->Count("Failed to find dialog: CInfoNoSoundCardDialog!"), 1u);
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
}

// The first start: the check opens the new-profile dialog with the proposal;
// nothing closes it until a name is made; the first typed key replaces the
// proposal, a character outside the charset is refused, Enter creates the
// profile, current, in slot 1, and a restart finds it.
TEST_F(ProfileDialogs, TheFirstStartAsksForANameThatCannotBeSkipped)
{
    Start();
    RunCheck();
    EXPECT_EQ(Events(), Strings{"NoSound OnAccept"});
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
    EXPECT_EQ(Edit()->GetText(), "Player");
    const auto cancel = Below<CWidget>("NewProfile", "Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FLOAT_EQ(cancel->GetColor().r, 0.5f) << "the inactive colour";
    EXPECT_FLOAT_EQ(cancel->GetColor().g, 0.5f);
    EXPECT_FALSE(cancel->IsEnabled());

    ClickAt(160, 400);
    Key(SDLK_ESCAPE);
    NewProfile()->HideDialog(true, 0.125f);
    NewProfile()->HideDialog(false, 0.125f);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
    EXPECT_EQ(Events(), Strings{});

    Text("A");
    Text("#");
    Text("n");
    Text("n");
    EXPECT_EQ(Edit()->GetText(), "Ann");
    Key(SDLK_RETURN);
    EXPECT_EQ(Events(), Strings{"NewProfile OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_EQ(ProfileNames(), Strings{"Ann"});
    ASSERT_NE(Profiles()->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Ann");
    EXPECT_NE(ReadFile(ProfileFolder() / "Profile_01.prf").find("<Player_name>Ann</Player_name>"), std::string::npos);

    Restart();
    EXPECT_EQ(ProfileNames(), Strings{"Ann"});
    RunCheck();
    EXPECT_EQ(Stack(), Strings{}) << "a returning player is asked nothing";
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Ann");

    // With a player, the next opening proposes the name again and Cancel wears
    // its own colour and takes the click that brings the profile box back.
    Open("NewProfile");
    EXPECT_EQ(Edit()->GetText(), "Player");
    const auto ownCancel = Below<CWidget>("NewProfile", "Cancel");
    ASSERT_NE(ownCancel, nullptr);
    EXPECT_FLOAT_EQ(ownCancel->GetColor().r, 1.0f) << "its own colour";
    EXPECT_FLOAT_EQ(ownCancel->GetColor().g, 1.0f);
    EXPECT_TRUE(ownCancel->IsEnabled());
    ClickAt(160, 400);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"ProfileBox"});
}

// Names: refused ones open the bad-name information and keep the text; a
// name differing in case is accepted; the proposal skips taken names.
TEST_F(ProfileDialogs, NamesAreRefusedOrAcceptedAsTheTableSays)
{
    SDialogsSetup setup;
    setup.profileLabels = 5;
    Start(setup);
    ASSERT_TRUE(SetPropertyValue(*Box(), "Valid charset for profile name", std::string("ANanPlayer0123456789 ")));
    MakeProfiles({"Ann"});
    const struct
    {
        const char* typed;
        bool accepted;
    } cases[] = {{"", false}, {"   ", false}, {"Ann", false}, {"ann", true}, {"Ann ", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        Open("NewProfile");
        Edit()->Clear();
        Events();
        TypeName(c.typed);
        if (c.accepted)
        {
            EXPECT_EQ(Events(), Strings{"NewProfile OnAccept"});
            Frames(kFadeFrames);
            EXPECT_EQ(Stack(), Strings{});
            continue;
        }
        EXPECT_EQ(Stack(), (Strings{"NewProfile", "BadName"}));
        EXPECT_EQ(Edit()->GetText(), c.typed) << "the text stays";
        ClickAt(20, 400);
        Frames(kFadeFrames);
        NewProfile()->HideDialog(true, 0.0f);
        Frames(kFadeFrames);
        // Cancelled with a player: the profile box comes back.
        ASSERT_EQ(Stack(), Strings{"ProfileBox"});
        Box()->HideDialog(true, 0.0f);
        Frames(2);
    }
    EXPECT_EQ(ProfileNames(), (Strings{"Ann ", "ann", "Ann"}));

    MakeProfiles({"Player", "Player1"});
    Open("NewProfile");
    EXPECT_EQ(Edit()->GetText(), "Player2");
}

// The bad-name information is modal for keys as for clicks: characters,
// editing keys and the Enter that dismisses it reach nothing beneath, so the
// name stays and no player is made; once it is gone the box takes keys again.
TEST_F(ProfileDialogs, KeysUnderTheBadNameInformationReachNothingBeneathIt)
{
    Start();
    MakeProfiles({"Ann"});
    Open("NewProfile");
    Edit()->Clear();
    TypeName("Ann");
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), (Strings{"NewProfile", "BadName"}));
    Events();

    Text("B");
    Key(SDLK_BACKSPACE);
    Key(SDLK_LEFT);
    Key(SDLK_DELETE);
    EXPECT_EQ(Edit()->GetText(), "Ann");
    Key(SDLK_RETURN);
    EXPECT_EQ(Events(), Strings{"BadName OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
    EXPECT_EQ(ProfileNames(), Strings{"Ann"});
    EXPECT_EQ(Edit()->GetText(), "Ann");

    Text("e");
    EXPECT_EQ(Edit()->GetText(), "Anne");
    Key(SDLK_RETURN);
    EXPECT_EQ(Events(), Strings{"NewProfile OnAccept"});
    ASSERT_NE(Profiles()->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Anne");
}

// The profile box with three labels: New opens the list-full information
// with three profiles; a click selects (the panel moves onto the label), a
// second click makes it current and closes; Enter on the delete question
// deletes the selected profile; a name that is a dictionary key shows as it is.
TEST_F(ProfileDialogs, TheProfileBoxSelectsChoosesAndDeletes)
{
    Start();
    MakeProfiles({"OK", "Bea", "Cid"});
    EXPECT_EQ(ProfileNames(), (Strings{"Cid", "Bea", "OK"}));
    Open("ProfileBox");
    EXPECT_EQ(SlotText(2), "OK") << "a name is no dictionary key";
    const auto active = Below<CLabel>("ProfileBox", "Active");
    EXPECT_EQ(active->GetText(), "Cid");

    ClickAt(20, 400);
    EXPECT_EQ(Stack(), (Strings{"ProfileBox", "ListFull"}));
    Frames(kFadeFrames);
    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), Strings{"ProfileBox"});

    ClickAt(20, 140, 200, 40);
    EXPECT_EQ(Box()->GetSelectedIndex(), 2);
    const auto panel = Below<CWidget>("ProfileBox", "Selected");
    const auto slot2 = Below<CLabel>("ProfileBox", "Slot2");
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetGlobalPosition().x, slot2->GetGlobalPosition().x);
    EXPECT_FLOAT_EQ(panel->GetGlobalPosition().y, slot2->GetGlobalPosition().y);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Cid") << "one click only selects";
    Events();
    ClickAt(20, 140, 200, 40);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "OK");
    EXPECT_EQ(active->GetText(), "OK");
    EXPECT_EQ(Events(), Strings{"ProfileBox OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});

    Open("ProfileBox");
    ClickAt(20, 80, 200, 40);
    ClickAt(160, 400);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), (Strings{"ProfileBox", "DeleteQuestion"}));
    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    EXPECT_EQ(ProfileNames(), (Strings{"Cid", "OK"}));
    EXPECT_EQ(SlotText(0), "Cid");
    EXPECT_EQ(SlotText(1), "OK");
    EXPECT_EQ(SlotText(2), "");
    EXPECT_EQ(Stack(), Strings{"ProfileBox"});
}

// Deleting the last profile closes the box and opens the new-profile dialog,
// which cannot be cancelled; a manager with more profiles than labels shows
// the first ones, and one of them can be deleted.
TEST_F(ProfileDialogs, DeletingTheLastOpensTheNewProfileDialogAndALongListShowsWhatFits)
{
    Start();
    MakeProfiles({"Ann"});
    Open("ProfileBox");
    ASSERT_EQ(Box()->GetSelectedIndex(), 0) << "the current profile is selected";
    ClickAt(160, 400);
    Frames(kFadeFrames);
    ASSERT_EQ(Stack(), (Strings{"ProfileBox", "DeleteQuestion"}));
    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    EXPECT_EQ(ProfileNames(), Strings{});
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
    Key(SDLK_ESCAPE);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
    TypeName("Bo");
    Frames(kFadeFrames);
    EXPECT_EQ(ProfileNames(), Strings{"Bo"});

    // More players than the box's three lines (the manager makes them): the
    // box lists the first three, keeps Bo current without a line, and a
    // line's player can be deleted, which brings Bo into view.
    for (const char* name : {"P1", "P2", "P3"})
        ASSERT_NE(Profiles()->CreateNewProfile(name), nullptr);
    m_log->Clear();
    Box()->UpdateProfilesFromManager();
    EXPECT_EQ(m_log->Count("To many profiles! Skipping!"), 0u);
    EXPECT_EQ(m_log->Count("The profile box lists 3 of the 4 players: it has 3 lines"), 1u);
    EXPECT_EQ((Strings{SlotText(0), SlotText(1), SlotText(2)}), (Strings{"P3", "P2", "P1"}));
    EXPECT_EQ(Box()->GetProfileCount(), 3);
    EXPECT_EQ(Box()->GetSelectedIndex(), -1);
    ASSERT_NE(Profiles()->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Bo") << "a player without a line stays current";
    Box()->SelectLabel(0);
    EXPECT_TRUE(Box()->DeleteProfile(nullptr));
    EXPECT_EQ(ProfileNames(), (Strings{"P2", "P1", "Bo"}));
    EXPECT_EQ((Strings{SlotText(0), SlotText(1), SlotText(2)}), (Strings{"P2", "P1", "Bo"}));
    EXPECT_EQ(Box()->GetSelectedIndex(), 2) << "Bo's line is selected";
}

// A start that read fewer players than the folder counts (one player's file
// away): New counts the player not read against the box's lines, and with
// the three taken tells that there is no room; the file back, the box lists
// every player.
TEST_F(ProfileDialogs, NewCountsAPlayerTheLoadCountedButCouldNotRead)
{
    Start();
    MakeProfiles({"Ann", "Bea", "Cid"});
    ASSERT_EQ(ProfileNames(), (Strings{"Cid", "Bea", "Ann"}));
    Stop();
    const std::filesystem::path file = ProfileFolder() / "Profile_02.prf";
    const std::filesystem::path away = ProfileFolder() / "Profile_02.away";
    std::filesystem::rename(file, away);
    Start();
    RunCheck();
    ASSERT_EQ(ProfileNames(), (Strings{"Cid", "Ann"}));
    Open("ProfileBox");
    ClickAt(20, 400);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), (Strings{"ProfileBox", "ListFull"})) << "two listed and one counted fill the three lines";
    EXPECT_FALSE(Box()->AddProfile(nullptr, "Dan"));
    EXPECT_EQ(ProfileNames(), (Strings{"Cid", "Ann"}));
    Stop();

    std::filesystem::rename(away, file);
    Start();
    m_log->Clear();
    RunCheck();
    EXPECT_EQ(ProfileNames(), (Strings{"Cid", "Bea", "Ann"}));
    EXPECT_EQ(m_log->Count("To many profiles! Skipping!"), 0u);
    Open("ProfileBox");
    EXPECT_EQ(SlotText(1), "Bea");
}

// Three players in save slots 1 to 3, the second one's file away for two
// starts, each of which saves, and New at the second: with a fourth line a new
// player is made, in a slot and a file of their own; with three lines the away
// player's line is kept for them. The file back under a free name, every
// player is listed, each can be chosen, the one who came back can be deleted,
// and no two players share a save slot, then and after another start.
TEST_F(ProfileDialogs, APlayerAwayForTwoStartsKeepsTheirSlotAndEveryPlayerCanBeChosenAndDeleted)
{
    for (const int lines : {4, 3})
    {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        SDialogsSetup setup;
        setup.profileLabels = lines;
        Start(setup);
        MakeProfiles({"Ann", "Bea", "Cid"});
        ASSERT_EQ(ProfileNames(), (Strings{"Cid", "Bea", "Ann"}));
        Stop();
        const std::filesystem::path folder = ProfileFolder();
        const std::filesystem::path away = m_dir.Path() / "Profile_02.away";
        std::filesystem::rename(folder / "Profile_02.prf", away);

        Start(setup);
        RunCheck();
        ASSERT_EQ(ProfileNames(), (Strings{"Cid", "Ann"}));
        Stop();
        Start(setup);
        RunCheck();
        ASSERT_EQ(ProfileNames(), (Strings{"Cid", "Ann"}));
        Open("ProfileBox");
        ClickAt(20, 400);
        Frames(kFadeFrames);
        Strings expected{"Ann", "Bea", "Cid"};
        if (lines == 4)
        {
            ASSERT_EQ(Stack(), Strings{"NewProfile"}) << "New closes the box and asks for a name";
            Edit()->Clear();
            TypeName("Dan");
            Frames(kFadeFrames);
            ASSERT_EQ(ProfileNames(), (Strings{"Dan", "Cid", "Ann"}));
            const auto dan = std::dynamic_pointer_cast<CProfile>(Profiles()->FindProfile("Dan"));
            EXPECT_EQ(dan->GetSaveDataIndex(), 4) << "the lowest slot no player holds";
            expected.push_back("Dan");
        }
        else
        {
            EXPECT_EQ(Stack(), (Strings{"ProfileBox", "ListFull"})) << "the away player's line is theirs";
        }
        Stop();
        EXPECT_FALSE(std::filesystem::exists(folder / "Profile_02.prf"))
            << "a player was written under the away player's file name";

        std::filesystem::rename(away, folder / "Profile_07.prf");
        for (int start = 0; start < 2; ++start)
        {
            SCOPED_TRACE(start == 0 ? "the file back" : "the start after");
            Start(setup);
            m_log->Clear();
            RunCheck();
            Strings names = ProfileNames();
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, expected);
            EXPECT_EQ(m_log->Count("To many profiles! Skipping!"), 0u);
            std::map<int32_t, std::string> slots;
            for (int32_t i = 0; i < Profiles()->GetProfileCount(); ++i)
            {
                const auto player = std::dynamic_pointer_cast<CProfile>(Profiles()->GetProfile(i));
                const auto [held, fresh] = slots.emplace(player->GetSaveDataIndex(), player->GetName());
                EXPECT_TRUE(fresh) << player->GetName() << " shares the save slot " << held->first << " with "
                                   << held->second;
            }
            EXPECT_EQ(slots[2], "Bea");
            // Every line's player is chosen by two clicks on the line.
            for (int i = 0; i < Profiles()->GetProfileCount(); ++i)
            {
                Open("ProfileBox");
                const std::string name = Profiles()->GetProfile(i)->GetName();
                EXPECT_EQ(SlotText(i), name);
                ClickAt(20, 20 + 60 * i, 200, 40);
                ClickAt(20, 20 + 60 * i, 200, 40);
                Frames(kFadeFrames);
                EXPECT_EQ(Stack(), Strings{}) << name;
                ASSERT_NE(Profiles()->GetCurrentProfile(), nullptr);
                EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), name);
            }
            Stop();
        }

        // The player who came back is deleted from the box, and only they.
        Start(setup);
        RunCheck();
        const Strings before = ProfileNames();
        const int bea = int(std::find(before.begin(), before.end(), "Bea") - before.begin());
        ASSERT_LT(bea, int(before.size()));
        Open("ProfileBox");
        // A click on the selected line would choose its player.
        if (Box()->GetSelectedIndex() != bea)
            ClickAt(20, 20 + 60 * bea, 200, 40);
        ASSERT_EQ(Box()->GetSelectedIndex(), bea);
        ClickAt(160, 400);
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), (Strings{"ProfileBox", "DeleteQuestion"}));
        Key(SDLK_RETURN);
        Frames(kFadeFrames);
        Strings after = before;
        after.erase(after.begin() + bea);
        EXPECT_EQ(ProfileNames(), after);
        Stop();
        Start(setup);
        RunCheck();
        EXPECT_EQ(ProfileNames(), after);
        Stop();
        std::filesystem::remove_all(folder);
    }
}

// Five profiles, 2 and 5 damaged: the report lists them by number, their
// files are set aside (not deleted), three remain once it closes; with two
// report labels a third damaged profile is logged once.
TEST_F(ProfileDialogs, DamagedProfilesAreReportedAndSetAside)
{
    SDialogsSetup setup;
    setup.profileLabels = 5;
    Start(setup);
    MakeProfiles({"E", "D", "C", "B", "A"});
    ASSERT_EQ(ProfileNames(), (Strings{"A", "B", "C", "D", "E"}));
    const std::string damaged = ReadFile(std::filesystem::path(TARVO_TEST_FIXTURES) / "profiles" / "wrong_hash.prf");
    ASSERT_FALSE(damaged.empty());
    Stop();
    for (const char* file : {"Profile_02.prf", "Profile_05.prf"})
        std::ofstream(ProfileFolder() / file, std::ios::binary | std::ios::trunc) << damaged;
    Start(setup);
    ASSERT_EQ(Profiles()->GetProfileCount(), 5);
    // The null core has no audio device: that information comes first, and
    // the profile check runs when it closes.
    const auto check =
        FindNamedBelow<CActionLogic>(std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), "Check");
    ASSERT_TRUE(check->FireAction());
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"NoSound"});
    EXPECT_EQ(Profiles()->GetProfileCount(), 5) << "the profile check waits";
    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"Corrupted"});
    Frames(kFadeFrames);
    EXPECT_EQ(Below<CLabel>("Corrupted", "Line0")->GetText(), "Damaged player 2");
    EXPECT_EQ(Below<CLabel>("Corrupted", "Line1")->GetText(), "Damaged player 5");
    EXPECT_EQ(ReadFile(ProfileFolder() / "Profile_02.prf.corrupt"), damaged);
    EXPECT_EQ(ReadFile(ProfileFolder() / "Profile_05.prf.corrupt"), damaged);
    EXPECT_EQ(ProfileNames(), (Strings{"A", "C", "D"}));

    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_EQ(SlotText(0), "A");
    EXPECT_EQ(SlotText(1), "C");
    EXPECT_EQ(SlotText(2), "D");
    EXPECT_EQ(Below<CLabel>("Corrupted", "Line0")->GetText(), "") << "the report is emptied";

    // Three damaged for two labels.
    Stop();
    for (const char* file : {"Profile_01.prf", "Profile_02.prf", "Profile_03.prf"})
        std::ofstream(ProfileFolder() / file, std::ios::binary | std::ios::trunc) << damaged;
    Start(setup);
    m_log->Clear();
    RunCheck();
    EXPECT_EQ(m_log->Count("Too many labels in CorruptedProfilesDialog!"), 1u);
    EXPECT_EQ(ProfileNames(), Strings{});
    // All gone: once the report closes the player must make a new one.
    Frames(kFadeFrames);
    Key(SDLK_RETURN);
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{"NewProfile"});
}

// The report's lines: a label that does not resolve keeps its line empty
// (logged with its index) and the next name goes to the next label; a name
// past the last label is logged and dropped; hiding empties every label and
// starts again from the first.
TEST_F(ProfileDialogs, TheReportSkipsAnUnsetLabelAndStartsAgainOnceHidden)
{
    SDialogsSetup setup;
    setup.corruptedLabels = 3;
    Start(setup);
    const auto report = Named<CInfoCorruptedProfilesDialog>("Corrupted");
    ASSERT_NE(report, nullptr);
    const auto line = [&](int i) { return Below<CLabel>("Corrupted", "Line" + std::to_string(i)); };
    const std::shared_ptr<CLabel> second = line(1);
    ASSERT_NE(second, nullptr);
    second->GetHierarchy()->DestroyObject(second);
    ASSERT_EQ(line(1), nullptr);
    m_log->Clear();

    for (const char* name : {"First", "Second", "Third"})
        report->AddProfileName(name);
    EXPECT_EQ(line(0)->GetText(), "First");
    EXPECT_EQ(line(2)->GetText(), "Third");
    EXPECT_EQ(m_log->Count("Label 1 in CorruptedProfilesDialog not set!"), 1u);
    EXPECT_FALSE(m_log->Contains("Too many labels"));
    report->AddProfileName("Fourth");
    EXPECT_EQ(m_log->Count("Too many labels in CorruptedProfilesDialog!"), 1u);
    EXPECT_EQ(line(0)->GetText(), "First");
    EXPECT_EQ(line(2)->GetText(), "Third");
    EXPECT_EQ(report->GetNameCount(), 3);

    report->Hide();
    EXPECT_EQ(report->GetNameCount(), 0);
    EXPECT_EQ(line(0)->GetText(), "");
    EXPECT_EQ(line(2)->GetText(), "");
    report->AddProfileName("Again");
    EXPECT_EQ(line(0)->GetText(), "Again");
}

// No to the delete question, by Escape or by its Cancel widget, deletes
// nothing and leaves the profile box open under it; yes while no profile box
// exists closes the question, fires "OnAccept" and deletes nothing.
TEST_F(ProfileDialogs, TheDeleteQuestionDeletesOnlyOnYesWithABox)
{
    Start();
    MakeProfiles({"Ann", "Bea"});
    const Strings players = ProfileNames();
    ASSERT_EQ(players.size(), 2u);
    const struct
    {
        const char* name;
        bool escape;
    } noes[] = {{"Escape", true}, {"Cancel widget", false}};
    Open("ProfileBox");
    for (const auto& no : noes)
    {
        SCOPED_TRACE(no.name);
        ClickAt(160, 400); // the box's delete button
        Frames(kFadeFrames);
        ASSERT_EQ(Stack(), (Strings{"ProfileBox", "DeleteQuestion"}));
        Events();
        if (no.escape)
            Key(SDLK_ESCAPE);
        else
            ClickAt(160, 400); // the question's Cancel widget over it
        EXPECT_EQ(Events(), Strings{"DeleteQuestion OnCancel"});
        Frames(kFadeFrames);
        EXPECT_EQ(ProfileNames(), players);
        EXPECT_EQ(Stack(), Strings{"ProfileBox"});
    }
    const std::shared_ptr<CProfileDialog> box = Box();
    box->HideDialog(true, 0.0f);
    ASSERT_EQ(Stack(), Strings{});
    box->GetHierarchy()->DestroyObject(box);
    ASSERT_EQ(CProfileDialog::GetInstance(), nullptr);

    Open("DeleteQuestion");
    ASSERT_EQ(Stack(), Strings{"DeleteQuestion"});
    Events();
    Key(SDLK_RETURN);
    EXPECT_EQ(Events(), Strings{"DeleteQuestion OnAccept"});
    Frames(kFadeFrames);
    EXPECT_EQ(Stack(), Strings{});
    EXPECT_EQ(ProfileNames(), players);
}

// Destroying an older profile box leaves the newer one as the instance.
// The newest live box answers; destroying it gives the answer back to the
// older one, destroying an older box keeps the newer one answering.
TEST_F(ProfileDialogs, DestroyingEitherBoxLeavesTheNewestLiveOneAnswering)
{
    Start();
    const std::shared_ptr<CProfileDialog> first = Box();
    ASSERT_EQ(CProfileDialog::GetInstance(), first);
    const auto make = [&](const char* name)
    {
        return std::dynamic_pointer_cast<CProfileDialog>(
            first->GetHierarchy()->CreateObject(name, "CProfileDialog", first->GetParent()));
    };
    const auto second = make("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(m_log->Contains("Instance of ProfileBox already exist!"));
    EXPECT_EQ(CProfileDialog::GetInstance(), second);
    second->GetHierarchy()->DestroyObject(second);
    EXPECT_EQ(CProfileDialog::GetInstance(), first) << "the first answers again";

    const auto third = make("Third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(CProfileDialog::GetInstance(), third);
    first->GetHierarchy()->DestroyObject(first);
    EXPECT_EQ(CProfileDialog::GetInstance(), third);
    third->GetHierarchy()->DestroyObject(third);
    EXPECT_EQ(CProfileDialog::GetInstance(), nullptr);
}
} // namespace
} // namespace Tarvo::Test
