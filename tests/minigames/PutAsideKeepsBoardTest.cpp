// The boards that deal or draw their puzzle as they start (a riddle drawn and
// its letters scrambled, random start and solution positions, scattered
// floating objects, scrambled rings): a board put aside (stopped) and taken up
// again keeps the board the player left, in the same session and across a
// save and load. Only the very first start deals.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "core/Kelm.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/positions/Positions.h"
#include "minigames/riddle/RiddleMinigame.h"

#include <cmath>
#include <sstream>

namespace PutAsideKeepsBoardTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SDealtBoard
{
    const char* name;
    std::string scene;
    // The minigame's name; its path is "Screen.<name>".
    std::string minigame;
    // Run on the fixture's text before the boot (turns the random deal on).
    std::function<void(std::string&)> edit;
    // Run after every boot and load (the texts a board reads).
    RigStep prepare;
    // What the player sees of the board, one line a piece.
    std::function<std::vector<std::string>(const MinigameRig&)> board;
    // Places of pieces that drift a little while the board plays (floating
    // objects pushed apart), compared within `slack` pixels.
    std::function<std::vector<vec2>(const MinigameRig&)> places;
    float slack = 0.0f;
    // Checks that the board taken up again still takes the player's moves.
    RigStep playsOn;
};

void PrintTo(const SDealtBoard& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<std::string> LooksOf(const MinigameRig& rig, const std::string& minigame)
{
    std::vector<std::string> lines;
    for (const SPieceLook& look : rig.Looks("Screen." + minigame))
    {
        std::ostringstream line;
        line << look;
        lines.push_back(line.str());
    }
    return lines;
}

void GiveRiddleTexts(MinigameRig&)
{
    IKelm* const core = CKelm::Kelm();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<ILocaleEditor> editor = core->GetLocaleSystem()->GetLocaleEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetText("RIDDLE_MOON", "MOON");
    editor->SetText("RIDDLE_MOON_TEXT", "What lights the night?");
}

// The riddle's letters: shown, locked, the candidates and the one shown.
std::vector<std::string> RiddleLetters(const MinigameRig& rig)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i)
    {
        const auto letter = rig.Find<CRiddleLetter>("Screen.Riddle.Row.L" + std::to_string(i));
        if (!letter)
        {
            lines.push_back("no letter " + std::to_string(i));
            continue;
        }
        std::string line = std::to_string(i) + (letter->IsVisible() ? " shown" : " hidden") +
                           (letter->IsLocked() ? " locked " : " free ");
        for (int k = 0; k < CRiddleLetter::kCandidateCount; ++k)
            line += letter->GetCandidate(k);
        line += " shows " + letter->GetText();
        lines.push_back(line);
    }
    return lines;
}

// A click on a free letter shows another letter.
void ClickAFreeLetter(MinigameRig& rig)
{
    for (int i = 0; i < 7; ++i)
    {
        const std::string path = "Screen.Riddle.Row.L" + std::to_string(i);
        const auto letter = rig.Find<CRiddleLetter>(path);
        ASSERT_NE(letter, nullptr);
        if (!letter->IsVisible() || letter->IsLocked())
            continue;
        const std::string before = letter->GetText();
        rig.Click(path);
        EXPECT_NE(letter->GetText(), before) << "the letter " << i << " takes no click";
        return;
    }
    ADD_FAILURE() << "no free letter";
}

// Sets every "<name>">0< of the fixture to 1.
std::function<void(std::string&)> TurnOn(const std::string& name)
{
    return [name](std::string& text)
    {
        const std::string off = "<PROPERTY NAME=\"" + name + "\">0</PROPERTY>";
        const std::string on = "<PROPERTY NAME=\"" + name + "\">1</PROPERTY>";
        size_t at = text.find(off);
        ASSERT_NE(at, std::string::npos) << name;
        for (; at != std::string::npos; at = text.find(off, at))
            text.replace(at, off.size(), on);
    };
}

class PutAsideKeepsBoardTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SDealtBoard>
{
protected:
    std::shared_ptr<CBaseMinigame> Minigame() const { return Find<CBaseMinigame>("Screen." + GetParam().minigame); }
    std::vector<std::string> Board() const
    {
        return GetParam().board ? GetParam().board(*this) : LooksOf(*this, GetParam().minigame);
    }
    // The drifting pieces stand where they stood.
    void ExpectPlaces(const std::vector<vec2>& before) const
    {
        if (!GetParam().places)
            return;
        const std::vector<vec2> after = GetParam().places(*this);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
        {
            EXPECT_NEAR(after[i].x, before[i].x, GetParam().slack) << "piece " << i;
            EXPECT_NEAR(after[i].y, before[i].y, GetParam().slack) << "piece " << i;
        }
    }
    std::vector<vec2> Places() const { return GetParam().places ? GetParam().places(*this) : std::vector<vec2>{}; }
    void Prepare()
    {
        if (GetParam().prepare)
            GetParam().prepare(*this);
    }
    void Launch()
    {
        const int before = Count("trigger", "Minigame started " + GetParam().minigame);
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started " + GetParam().minigame), before + 1)
            << testing::PrintToString(Journal());
    }
    void BootAndDeal()
    {
        if (GetParam().edit)
            EditFixture(GetParam().edit);
        Boot(GetParam().scene, 1);
        ASSERT_FALSE(HasFatalFailure());
        Prepare();
        ASSERT_NE(Minigame(), nullptr);
        Launch();
    }
    // Stopped, the board stands still: the frames after change nothing.
    void PutAside()
    {
        Minigame()->StopGame();
        ASSERT_FALSE(Minigame()->IsActive());
        Frames(2);
    }
};

TEST_P(PutAsideKeepsBoardTest, TakenUpAgainTheBoardIsTheOneLeft)
{
    ASSERT_NO_FATAL_FAILURE(BootAndDeal());
    const std::vector<std::string> dealt = Board();
    const std::vector<vec2> placed = Places();
    ASSERT_FALSE(dealt.empty());
    ASSERT_NO_FATAL_FAILURE(PutAside());
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Board(), dealt) << "taken up again, the board is dealt anew";
    ExpectPlaces(placed);
    if (GetParam().playsOn)
        GetParam().playsOn(*this);
    EXPECT_FALSE(Minigame()->IsFinished());
}

TEST_P(PutAsideKeepsBoardTest, ABoardPutAsideAndSavedIsTheOneLeftAfterTheLoad)
{
    ASSERT_NO_FATAL_FAILURE(BootAndDeal());
    ASSERT_NO_FATAL_FAILURE(PutAside());
    const std::vector<std::string> left = Board();
    const std::vector<vec2> placed = Places();
    SaveAndReload();
    ASSERT_NE(Minigame(), nullptr);
    Prepare();
    EXPECT_FALSE(Minigame()->IsActive());
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Board(), left) << "taken up after a load, the board is dealt anew";
    ExpectPlaces(placed);
    if (GetParam().playsOn)
        GetParam().playsOn(*this);
}

// A board is dealt at its first start: two new games with other seeds differ
// (the deal is random, so keeping the board above is no accident).
TEST_P(PutAsideKeepsBoardTest, TheFirstStartOfANewGameDeals)
{
    ASSERT_NO_FATAL_FAILURE(BootAndDeal());
    const std::vector<std::string> first = Board();
    const std::vector<vec2> placed = Places();
    Shutdown();
    if (GetParam().edit)
        EditFixture(GetParam().edit);
    Boot(GetParam().scene, 7);
    ASSERT_FALSE(HasFatalFailure());
    Prepare();
    ASSERT_NO_FATAL_FAILURE(Launch());
    bool moved = false;
    const std::vector<vec2> now = Places();
    for (size_t i = 0; i < now.size() && i < placed.size(); ++i)
        moved = moved || std::abs(now[i].x - placed[i].x) > GetParam().slack ||
                std::abs(now[i].y - placed[i].y) > GetParam().slack;
    EXPECT_TRUE(Board() != first || moved) << "another seed deals another board";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PutAsideKeepsBoardTest,
    testing::Values(SDealtBoard{"Riddle", "riddle.kelmmap", "Riddle", nullptr, GiveRiddleTexts, RiddleLetters, nullptr,
                                0.0f, ClickAFreeLetter},
                    SDealtBoard{"Positions", "positions.kelmmap", "Dial",
                                [](std::string& text)
                                {
                                    TurnOn("Randomize Starting Positions")(text);
                                    TurnOn("Randomize Solution")(text);
                                },
                                nullptr,
                                [](const MinigameRig& rig)
                                {
                                    std::vector<std::string> lines = LooksOf(rig, "Dial");
                                    for (const char* element : {"E1", "E2"})
                                        if (const auto piece = rig.Find<CPositionsMinigameElement>(
                                                std::string("Screen.Dial.") + element))
                                            lines.push_back(std::string(element) + " solution " +
                                                            std::to_string(piece->GetFinalPosition()));
                                    return lines;
                                },
                                nullptr, 0.0f, nullptr},
                    SDealtBoard{"Separate", "separate.kelmmap", "Bowl", nullptr, nullptr,
                                [](const MinigameRig& rig)
                                {
                                    std::vector<std::string> lines;
                                    for (const SPieceLook& look : rig.Looks("Screen.Bowl"))
                                        lines.push_back(look.path + (look.Shown() ? " shown " : " hidden ") +
                                                        look.picture);
                                    return lines;
                                },
                                [](const MinigameRig& rig)
                                {
                                    std::vector<vec2> places;
                                    for (const char* name : {"Screen.Bowl.F1", "Screen.Bowl.F2"})
                                        if (const auto piece = rig.Find<CHierarchyObject2D>(name))
                                            places.push_back(piece->GetGlobalPosition());
                                    return places;
                                },
                                2.0f, nullptr},
                    SDealtBoard{"FishRings", "fish_rings.kelmmap", "Fish", nullptr, nullptr, nullptr, nullptr, 0.0f,
                                nullptr}),
    [](const testing::TestParamInfo<SDealtBoard>& info) { return std::string(info.param.name); });
} // namespace PutAsideKeepsBoardTests
