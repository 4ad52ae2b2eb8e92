// The game-state and save conditions against the player's data: a profile
// folder of the test's own (the user's data folder redirected), the profile
// manager made as the game makes it, profiles and saves written by the
// project's own code and damaged by the test, and a game.json written by the
// test and read by the core's JSON manager.
#include "../../project/ProfileTestSupport.h"
#include "../actions/ActionTestSupport.h"

#include "core/Kelm.h"
#include "game/conditions/GameStateConditions.h"
#include "io/Json.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Checks the conditions that depend on the player's profile, on game.json and on save files, by
// asking each one plain and reversed and comparing the two letters with an expected pair. The
// fixture builds the profile folder first and the profile manager on top of it; a test then
// creates a condition by class name, sets its fields as text, changes the profile or the files
// beneath it and asks again. The manager singleton and the service slots are shared by the whole
// process, so what a test puts there has to be taken out again. SaveExistsConditionTest extends
// the fixture with a file system in its slot.
class GameStateConditionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The home has to exist before StartManager, which takes the project from it.
        m_home = std::make_unique<ProfileHome>();
        StartManager();
    }
    void TearDown() override
    {
        // Runs opposite to SetUp: the singleton goes before the folder it was loaded from, and the
        // base fixture goes last.
        CProfileManager::ReleaseInstance();
        m_home.reset();
        ActionFixture::TearDown();
    }
    // The profile manager singleton as the game makes it at start-up, with
    // the profiles loaded.
    void StartManager()
    {
        CProfileManager::CreateInstance();
        m_manager = CProfileManager::GetManager();
        // A failed ASSERT leaves only this method, not the test that called it.
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetCompanyFolder("Co");
        m_manager->SetGameFolder("Game");
        m_manager->SetProject(m_home->Project());
        // Loading comes last, once both folder names and the project are set. It is also the step
        // that brings saved profiles back after Restart.
        m_manager->LoadProfiles();
    }
    // A new start of the game.
    void Restart()
    {
        // The fixture's own reference goes first, so that it does not keep the old manager alive
        // past the release. Whatever was not saved with SaveProfiles before this point is gone for
        // the new manager.
        m_manager.reset();
        CProfileManager::ReleaseInstance();
        StartManager();
    }
    // A new current player.
    std::shared_ptr<IProfile> Player(const std::string& name = "Ann")
    {
        const std::shared_ptr<IProfile> profile = m_manager->CreateNewProfile(name);
        // EXPECT rather than ASSERT, because the fatal macros return without a value and this
        // method has to return the profile. Callers that dereference the result check it
        // themselves or rely on this report.
        EXPECT_NE(profile, nullptr);
        m_manager->SetCurrentProfile(profile);
        EXPECT_EQ(m_manager->GetCurrentProfile(), profile);
        return profile;
    }
    // The condition's answer plain and reversed, as "TF" and the like.
    static std::string Answers(CCondition& condition)
    {
        // The flag is remembered and put back, so asking leaves the condition as it was found.
        // "TF" means the condition holds and "FT" that it does not; "FF" means that it refuses to
        // answer, so reversing does not turn the no into a yes.
        const bool reverse = condition.IsReversed();
        condition.SetReversed(false);
        const bool plain = condition.Evaluate();
        condition.SetReversed(true);
        const bool reversed = condition.Evaluate();
        condition.SetReversed(reverse);
        return std::string(plain ? "T" : "F") + (reversed ? "T" : "F");
    }

    // Held by pointer so that it can be created after the base set-up and destroyed before the
    // base tear-down.
    std::unique_ptr<ProfileHome> m_home;
    std::shared_ptr<CProfileManager> m_manager;
};

// ---- Difficulty

struct DifficultyRow
{
    const char* className;
    const char* level;        // "" for a class without "Difficulty Level"
    const char* byDifficulty; // plain answers for difficulties 0, 1, 2, 3
    const char* noProfile;    // plain and reversed answers without a current profile
};

// The same condition objects are asked first without a profile and then under each difficulty, so
// an answer cached at creation or at the first question would fail here.
TEST_F(GameStateConditionsTest, TheDifficultyConditionsFollowTheCurrentProfilesDifficulty)
{
    // Both comparisons are strict: level 1 gives "FFTT" for above, since 2 and 3 exceed it, and
    // "TFFF" for below, since only 0 is under it. Without a profile the level conditions give an
    // ordinary no that reverses to yes, while the expert condition gives no both ways.
    const DifficultyRow rows[] = {
        {"CIsExpertModeOn", "", "FFTT", "FF"},
        {"CIsDifficultyAboveCondition", "-1", "TTTT", "FT"},
        {"CIsDifficultyAboveCondition", "0", "FTTT", "FT"},
        {"CIsDifficultyAboveCondition", "1", "FFTT", "FT"},
        {"CIsDifficultyAboveCondition", "2", "FFFT", "FT"},
        {"CIsDifficultyAboveCondition", "3", "FFFF", "FT"},
        {"CIsDifficultyBelowCondition", "0", "FFFF", "FT"},
        {"CIsDifficultyBelowCondition", "1", "TFFF", "FT"},
        {"CIsDifficultyBelowCondition", "2", "TTFF", "FT"},
        {"CIsDifficultyBelowCondition", "3", "TTTF", "FT"},
        {"CIsDifficultyBelowCondition", "4", "TTTT", "FT"},
    };
    // Filled in step with rows, as the second loop pairs conditions[i] with rows[i]. The ASSERT
    // before each push keeps a failed creation from shifting the indices.
    std::vector<std::shared_ptr<CCondition>> conditions;
    for (const DifficultyRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.className) + " level " + row.level);
        const auto condition =
            Make<CCondition>("Difficulty" + std::to_string(conditions.size()), row.className);
        ASSERT_NE(condition, nullptr);
        // The expert condition has no "Difficulty Level" field to set.
        if (*row.level)
            SetText(*condition, "Difficulty Level", row.level);
        EXPECT_EQ(Answers(*condition), row.noProfile) << "no current profile";
        conditions.push_back(condition);
    }
    const std::shared_ptr<IProfile> player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetDifficulty(), 0) << "a new profile plays casual";
    for (int difficulty = 0; difficulty < 4; ++difficulty)
    {
        player->SetDifficulty(difficulty);
        for (size_t i = 0; i < conditions.size(); ++i)
        {
            SCOPED_TRACE(std::string(rows[i].className) + " level " + rows[i].level + ", difficulty " +
                         std::to_string(difficulty));
            // The difficulty is the index into the string: "FTTT" at difficulty 0 gives 'F', so
            // the pair expected is "FT".
            const bool expected = rows[i].byDifficulty[difficulty] == 'T';
            EXPECT_EQ(Answers(*conditions[i]), expected ? "TF" : "FT");
        }
    }
}

TEST_F(GameStateConditionsTest, WithoutAProfileManagerTheProfileConditionsAnswerTheirFixedResults)
{
    // TearDown releases the instance a second time after this test, so ReleaseInstance has to bear
    // a call with no manager left.
    CProfileManager::ReleaseInstance();
    m_manager.reset();
    // The first-run condition is the only one here that holds without a manager. The expert
    // condition again refuses both ways, and the rest give a no that can be reversed.
    const std::pair<const char*, const char*> rows[] = {
        {"CIsExpertModeOn", "FF"},
        {"CIsDifficultyAboveCondition", "FT"},
        {"CIsDifficultyBelowCondition", "FT"},
        {"CGameProgressCondition", "FT"},
        {"CExtrasEnabledCondition", "FT"},
        {"CFirstRunCondition", "TF"},
        {"CSaveExistsCondition", "FT"},
    };
    for (const auto& [className, answers] : rows)
    {
        SCOPED_TRACE(className);
        const auto condition = Make<CCondition>(std::string("No manager ") + className, className);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(Answers(*condition), answers);
    }
}

// ---- Progress

TEST_F(GameStateConditionsTest, TheProgressConditionComparesTheContentsProgressWithTheReference)
{
    const auto condition = Make<CCondition>("Progress", "CGameProgressCondition");
    EXPECT_EQ(Answers(*condition), "FT") << "no current profile";
    const std::shared_ptr<IProfile> player = Player();
    // The defaults are method 0, content 0 and reference 0, so a new profile is asked whether 0 <
    // 0.
    EXPECT_EQ(Answers(*condition), "FT") << "the defaults ask for a negative progress";

    // Main game 2, bonus content 1; the extras keep no progress.
    player->PushProgress(0);
    player->PushProgress(0);
    player->PushProgress(1);
    // The extras stay at 0 even after a push, which supplies the progress below the reference for
    // the third column of the table.
    EXPECT_EQ(player->PushProgress(2), 0);
    // With reference 1 the three contents lie above, on and below it, so the six methods each
    // produce a different pattern and no two can be mixed up unnoticed.
    SetText(*condition, "Reference Value", "1");
    // Plain answers for content types 0, 1, 2 (progress 2, 1, 0) against reference 1.
    const char* const byMethod[] = {"FFT", "FTT", "FTF", "TTF", "TFF", "FFF"};
    // Method 5 lies one past the last listed method and must never hold. As an example, method 3
    // is "at least": 2 >= 1 and 1 >= 1 hold, 0 >= 1 does not, hence "TTF".
    for (int method = 0; method < 6; ++method)
        for (int content = 0; content < 3; ++content)
        {
            SCOPED_TRACE("method " + std::to_string(method) + ", content " + std::to_string(content));
            SetText(*condition, "Compare Method", std::to_string(method));
            SetText(*condition, "Content Type", std::to_string(content));
            const bool expected = byMethod[method][content] == 'T';
            EXPECT_EQ(Answers(*condition), expected ? "TF" : "FT");
        }
    // The other side of the valid range. An unknown method is a plain no, and reversing it still
    // gives yes.
    SetText(*condition, "Compare Method", "-1");
    EXPECT_EQ(Answers(*condition), "FT") << "an unknown method";

    // The list of the compare methods, in order.
    const std::shared_ptr<CDropDownList> list = CGameProgressCondition::CreateCompareMethodList();
    ASSERT_NE(list, nullptr);
    // Collecting value and name pairs lets one matcher check count, order, values and names. The
    // values have to equal the method numbers tried above, since the field stores the number.
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < list->GetItemCount(); ++i)
        items.emplace_back(list->GetItemIntValue(i), list->GetItemName(i));
    EXPECT_THAT(items,
                testing::ElementsAre(testing::Pair(0, "Progress < Ref"), testing::Pair(1, "Progress <= Ref"),
                                     testing::Pair(2, "Progress == Ref"), testing::Pair(3, "Progress >= Ref"),
                                     testing::Pair(4, "Progress > Ref")));
}

// ---- Extras and first run

TEST_F(GameStateConditionsTest, TheExtrasHoldOnceTheGameIsFinishedWithExtrasAlsoAfterARestart)
{
    const auto condition = Make<CCondition>("Extras", "CExtrasEnabledCondition");
    EXPECT_EQ(Answers(*condition), "FT") << "no current profile";
    Player();
    EXPECT_EQ(Answers(*condition), "FT") << "a new profile";

    // Fired before the action that enables the extras; afterwards the extras would already be on
    // and this check would prove nothing.
    const auto without = Make<CActionLogic>("Finished", "CPlayerFinishedGameAction");
    without->FireAction();
    EXPECT_EQ(Answers(*condition), "FT") << "finished without \"Enable Extras\"";
    const auto with = Make<CActionLogic>("Finished with extras", "CPlayerFinishedGameAction");
    SetText(*with, "Enable Extras", "1");
    with->FireAction();
    EXPECT_EQ(Answers(*condition), "TF");

    // The new manager knows only what was written to disk, so without this save the restart would
    // lose both the player and the extras.
    ASSERT_TRUE(m_manager->SaveProfiles());
    Restart();
    // Player() is not called again: the current profile must come back from the loaded files by
    // itself.
    ASSERT_NE(m_manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(m_manager->GetCurrentProfile()->GetName(), "Ann");
    EXPECT_EQ(Answers(*condition), "TF") << "after a restart";
}

TEST_F(GameStateConditionsTest, TheFirstRunHoldsUntilTheProfilesWereSavedOnce)
{
    const auto condition = Make<CCondition>("First run", "CFirstRunCondition");
    EXPECT_EQ(Answers(*condition), "TF") << "no global profile file yet";
    Player();
    ASSERT_TRUE(m_manager->SaveProfiles());
    // The answer is settled for the run of the manager and does not follow the file that
    // SaveProfiles has just written. Only the manager made by Restart, which finds that file when
    // it loads, answers no.
    EXPECT_EQ(Answers(*condition), "TF") << "the whole first run";
    Restart();
    EXPECT_EQ(Answers(*condition), "FT") << "the next run";
}

// ---- game.json

TEST_F(GameStateConditionsTest, AVariableOfGameJsonReadsAsABoolAndIsComparedWithTheValue)
{
    TempDir dir;
    const std::string file = (dir.Path() / "game.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the file.
    std::ofstream(file, std::ios::binary) << "{\n"
                                             "    \"demo_links\": \"TRUE\",\n"
                                             "    \"one\": \"1\",\n"
                                             "    \"lower\": \"true\",\n"
                                             "    \"yes\": \"yes\",\n"
                                             "    \"zero\": \"0\",\n"
                                             "    \"spaced\": \" 1\",\n"
                                             "    \"empty\": \"\"\n"
                                             "}\n";
    const auto json = CJSONManager::CreateEmpty();
    json->LoadFile(file);
    // Without a loaded document every name would be missing, and the rows expecting "TF" would
    // pass for the wrong reason.
    ASSERT_EQ(json->GetDocumentCount(), 1u);
    // The condition finds the manager through this slot, so a manager held only by the test would
    // not be seen.
    CKelm::GetServiceSlots().jsonManager = json;

    // The answer for "Value" false, then for "Value" true.
    const std::pair<const char*, const char*> rows[] = {
        {"Demo_Links", "FT"}, {"DEMO_LINKS", "FT"}, {"one", "FT"},   {"lower", "FT"},   {"yes", "TF"},
        {"zero", "TF"},       {"spaced", "TF"},     {"empty", "TF"}, {"missing", "TF"}, {"", "TF"},
    };
    const auto condition = Make<CCondition>("Switch", "CVarCondition");
    // Here the letters stand for "Value" 0 and 1, not for plain and reversed, so "FT" means that
    // the variable reads as true. Names match without regard to case, and "1", "true" and "TRUE"
    // read as true. "yes", " 1" with its space, an empty text and a missing name read as false,
    // which equals "Value" 0 and gives "TF".
    for (const auto& [name, answers] : rows)
    {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        // A fresh capture for each row; the text counted is the condition's own name.
        LogCapture log;
        SetText(*condition, "Var name", name);
        std::string got;
        for (const char* value : {"0", "1"})
        {
            SetText(*condition, "Value", value);
            got += condition->Evaluate() ? "T" : "F";
        }
        EXPECT_EQ(got, answers);
        EXPECT_EQ(log.Count("Switch"), 0u) << "a missing name is no error";
    }
    // The table has shown that "one" with "Value" 1 holds plain, so the reversed condition must
    // not.
    SetText(*condition, "Var name", "one");
    SetText(*condition, "Value", "1");
    condition->SetReversed(true);
    EXPECT_FALSE(condition->Evaluate());
    condition->SetReversed(false);

    // The name is still "one", which the file made true. With the slot empty it reads as false and
    // so equals "Value" 0.
    CKelm::GetServiceSlots().jsonManager.reset();
    SetText(*condition, "Value", "0");
    EXPECT_TRUE(condition->Evaluate()) << "without the settings file's manager every name is missing";
}

// ---- Saves

// Cuts the file's last bytes off.
void Truncate(const std::string& path)
{
    const auto size = std::filesystem::file_size(path);
    // The size is unsigned, so subtracting 8 from a smaller file would wrap round to a huge
    // length.
    ASSERT_GT(size, 8u);
    std::filesystem::resize_file(path, size - 8);
}

// Flips one byte in the middle of the file.
void Flip(const std::string& path)
{
    // Opening for both reading and writing keeps the existing bytes and fails if the file is
    // absent.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file.good());
    file.seekg(0, std::ios::end);
    const std::streamoff middle = file.tellg() / 2;
    file.seekg(middle);
    char byte = 0;
    file.read(&byte, 1);
    // Reading moved the position on by one, and a file stream needs a seek between a read and a
    // write. Without it the changed byte would not land where it was read.
    file.seekp(middle);
    // XOR with a non-zero mask always yields a different byte, whatever was there. The length
    // stays the same, so a check of the size alone would not notice.
    byte = char(byte ^ 0x5A);
    file.write(&byte, 1);
}

// The state in which Place leaves one file. Truncated changes the length and Flipped only the
// content, so the two exercise different kinds of damage.
enum class Copy
{
    None,
    Intact,
    Truncated,
    Flipped,
};

struct SaveRow
{
    const char* label;
    Copy save;
    Copy backup;
    int content; // the condition's "Content Type"; the files are the main game's
    const char* answers;
};

// Adds the file system that the save condition needs. It is rooted in a temporary folder of its
// own, while the saves themselves lie in the profile folder of m_home.
class SaveExistsConditionTest : public GameStateConditionsTest
{
protected:
    void SetUp() override
    {
        GameStateConditionsTest::SetUp();
        m_fileSystem = MakeFileSystem(m_root.Path().string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
    }
    void TearDown() override
    {
        // The slot and the member are both cleared, so that neither keeps the file system alive
        // while the base fixture takes the profile folder away.
        CKelm::GetServiceSlots().fileSystem.reset();
        m_fileSystem.reset();
        GameStateConditionsTest::TearDown();
    }
    // Writes the copy of the save (a package of the project's save format) under the name.
    void Place(const std::string& name, Copy copy)
    {
        // Nothing is deleted here: None means an absent file only if RemoveSaves ran before.
        if (copy == Copy::None)
            return;
        m_home->WriteSave(name);
        const std::string path = m_home->File(name + ".kls");
        ASSERT_TRUE(std::filesystem::exists(path));
        // Damage is done to a complete save already on disk, so a broken copy differs from an
        // intact one by that damage alone.
        if (copy == Copy::Truncated)
            Truncate(path);
        else if (copy == Copy::Flipped)
            Flip(path);
    }
    void RemoveSaves()
    {
        // Only the saves go; the profile files in the same folder stay, so the current player is
        // not disturbed between rows.
        for (const std::string& name : m_home->Names())
            if (name.ends_with(".kls"))
                std::filesystem::remove(m_home->File(name));
    }

    // Declared before m_fileSystem, so the folder is destroyed after it.
    TempDir m_root;
    std::shared_ptr<CFileSystem> m_fileSystem;
};

TEST_F(SaveExistsConditionTest, ASaveCountsWhenItOrItsBackupIsIntact)
{
    const auto condition = Make<CCondition>("Saved", "CSaveExistsCondition");
    EXPECT_EQ(Answers(*condition), "FT") << "no current profile";
    const std::shared_ptr<IProfile> player = Player();
    const std::string save = player->GetSaveFileName(0);
    const std::string backup = player->GetBackupSaveFileName(0);
    // The literal names are pinned because the test for a profile without a slot copies from
    // "Save_01.kls" by name.
    ASSERT_EQ(save, "Save_01");
    ASSERT_EQ(backup, "Save_01_bak");

    // One intact file of the pair is enough, whichever it is and whatever state the other is in.
    // In the last two rows both files are intact but belong to content 0, so asking for content 1
    // or 2 looks for other names and finds nothing.
    const SaveRow rows[] = {
        {"no save", Copy::None, Copy::None, 0, "FT"},
        {"intact", Copy::Intact, Copy::None, 0, "TF"},
        {"truncated, intact backup", Copy::Truncated, Copy::Intact, 0, "TF"},
        {"altered, intact backup", Copy::Flipped, Copy::Intact, 0, "TF"},
        {"only the backup", Copy::None, Copy::Intact, 0, "TF"},
        {"both broken", Copy::Truncated, Copy::Flipped, 0, "FT"},
        {"altered, no backup", Copy::Flipped, Copy::None, 0, "FT"},
        {"intact, broken backup", Copy::Intact, Copy::Truncated, 0, "TF"},
        {"the main game's save asked for the extras", Copy::Intact, Copy::Intact, 2, "FT"},
        {"the main game's save asked for the bonus content", Copy::Intact, Copy::Intact, 1, "FT"},
    };
    for (const SaveRow& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Otherwise a file from the row before would remain wherever this row says None: "only the
        // backup" would still find the earlier save.
        RemoveSaves();
        Place(save, row.save);
        Place(backup, row.backup);
        SetText(*condition, "Content Type", std::to_string(row.content));
        // Opened after the files are placed, so that it holds only what the asking logs.
        LogCapture log;
        EXPECT_EQ(Answers(*condition), row.answers);
        // The file system reports a save it cannot open; the condition itself logs nothing.
        EXPECT_EQ(log.Lines().size(), log.Count("Failed to open file: "))
            << testing::PrintToString(log.Lines());
    }
    // A save of the extras is the extras' own.
    RemoveSaves();
    // Only the name differs from the main game's save, so the content type decides through the
    // file name which save is found.
    Place(player->GetSaveFileName(2), Copy::Intact);
    SetText(*condition, "Content Type", "2");
    EXPECT_EQ(Answers(*condition), "TF");
}

TEST_F(SaveExistsConditionTest, AProfileWithoutASaveSlotHasNoSaveAndOpensNothing)
{
    const auto condition = Make<CCondition>("Saved", "CSaveExistsCondition");
    // The save slot is set through the concrete class, hence the cast from the interface.
    const auto player = std::dynamic_pointer_cast<CProfile>(Player());
    ASSERT_NE(player, nullptr);
    // A valid save lies under the name a profile without a slot would make.
    Place(player->GetSaveFileName(0), Copy::Intact);
    // With valid files waiting under the bare extension and the bare backup suffix, a condition
    // that built a path from an empty save name would find a good save and wrongly hold.
    std::filesystem::copy_file(m_home->File("Save_01.kls"), m_home->File(".kls"));
    std::filesystem::copy_file(m_home->File("Save_01.kls"), m_home->File("_bak.kls"));
    // Has to follow the placing, which still needed the slot to name the file.
    player->SetSaveDataIndex(CProfile::kNoSaveSlot);
    ASSERT_EQ(player->GetSaveFileName(0), "");
    EXPECT_EQ(Answers(*condition), "FT");
}
} // namespace

namespace
{
// Every file of the profiles folder with its bytes.
std::vector<std::string> FolderContents(const ProfileHome& home)
{
    std::vector<std::string> files;
    for (const std::string& name : home.Names())
        files.push_back(name + ": " + home.Read(name));
    // Sorted so that two listings compare equal whatever order the folder yields its names in.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(SaveExistsConditionTest, AskingEveryConditionInADryRunChangesNothing)
{
    // Difficulty 3 and one step of progress differ from a new profile's values, so a condition
    // that reset the player would be noticed.
    const std::shared_ptr<IProfile> player = Player();
    player->SetDifficulty(3);
    player->PushProgress(0);
    ASSERT_TRUE(m_manager->SaveProfiles());
    Place(player->GetSaveFileName(0), Copy::Intact);
    const char* const classes[] = {"CIsActiveCondition",
                                   "CIsAEInStateCondition",
                                   "CCompareStatesCondition",
                                   "CIsToggledCondition",
                                   "CIsCheckboxCheckedCondition",
                                   "CSliderPositionCondition",
                                   "CIsExpertModeOn",
                                   "CFirstRunCondition",
                                   "CExtrasEnabledCondition",
                                   "CIsInMainMenuCondition",
                                   "CIsOpenedFromMainMenuCondition",
                                   "CIsDifficultyAboveCondition",
                                   "CIsDifficultyBelowCondition",
                                   "CGameProgressCondition",
                                   "CVarCondition",
                                   "CSaveExistsCondition"};
    std::vector<std::shared_ptr<CCondition>> conditions;
    for (const char* className : classes)
        conditions.push_back(Make<CCondition>(std::string("Ask ") + className, className));
    // Taken once all the conditions exist, so that creating them cannot count as a change.
    const std::string scene = SceneXml();
    const std::vector<std::string> files = FolderContents(*m_home);

    // The mode is static and would carry over into later tests. No check that could leave the test
    // early stands between switching it on and off.
    CActionLogic::SetDryRunMode(true);
    std::vector<bool> answers;
    for (const auto& condition : conditions)
        answers.push_back(condition->Evaluate());
    CActionLogic::SetDryRunMode(false);
    // Asking a condition must not count as something the dry run would have done.
    EXPECT_FALSE(CActionLogic::WasDryRunHit());

    EXPECT_EQ(SceneXml(), scene);
    EXPECT_EQ(FolderContents(*m_home), files);
    EXPECT_EQ(player->GetDifficulty(), 3);
    EXPECT_EQ(player->GetProgress(0), 1);
    EXPECT_EQ(m_manager->GetCurrentProfile(), player);
    // The answers are those of an ordinary evaluation.
    for (size_t i = 0; i < conditions.size(); ++i)
        EXPECT_EQ(conditions[i]->Evaluate(), answers[i]) << classes[i];
}
} // namespace
