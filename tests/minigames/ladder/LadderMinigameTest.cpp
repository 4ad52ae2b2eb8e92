// The ladder: the minigame "Puzzle.Lock" and its five panels N1 ... N5 are
// the scene's six panels, so the nails are Lock (0) and N1 ... N5 (1 ... 5).
#include "../PuzzleSceneXml.h"

#include "game/hud/HUD.h"
#include "minigames/ladder/LadderMinigame.h"
#include "reflection/Trigger.h"
#include "widgets/Panel.h"

namespace LadderMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

std::string LadderScene()
{
    std::string nails;
    for (int n = 1; n <= 5; ++n)
        nails += PuzzleObject("N" + std::to_string(n), "CPanel", 300 + n,
                              {{"Width", "20"}, {"Height", "20"}, {"No Input", "0"}});
    return PuzzleScene("CLadderMinigame", {}, nails);
}

// Nails with a picture for each while in ("in.png") and one while out (its
// "Tag", "out.png").
std::string TaggedNails()
{
    std::string nails;
    for (int n = 1; n <= 5; ++n)
        nails += PuzzleObject(
            "N" + std::to_string(n), "CPanel", 300 + n,
            {{"Width", "20"}, {"Height", "20"}, {"No Input", "0"}, {"Texture Name", "in.png"}, {"Tag", "out.png"}});
    return nails;
}

// The ladder of tagged nails; the lock itself takes no press.
std::string TaggedLadderScene()
{
    return PuzzleScene("CLadderMinigame", {{"No Input", "1"}}, TaggedNails());
}

class LadderMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CLadderMinigame> Ladder() const { return Find<CLadderMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CPanel> Nail(int n) const { return Find<CPanel>("Puzzle.Lock.N" + std::to_string(n)); }
    // The on flags of the nails, '1' on.
    std::string Flags() const
    {
        std::string flags;
        for (const std::shared_ptr<NailHolder>& nail : Ladder()->GetNails())
            flags += nail->on ? '1' : '0';
        return flags;
    }
};

TEST_F(LadderMinigameTest, EveryPanelOfTheSceneIsANailInTreeOrder)
{
    Load(LadderScene());
    m_base->LaunchGame();
    const auto& nails = Ladder()->GetNails();
    ASSERT_EQ(nails.size(), 6u);
    EXPECT_EQ(nails[0]->GetPanel(), std::static_pointer_cast<CPanel>(Ladder())) << "the minigame itself";
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(nails[size_t(n)]->GetPanel(), Nail(n));
    EXPECT_EQ(Flags(), "111111");
}

TEST_F(LadderMinigameTest, APressFlipsTheNailTheNailsTwoAwayAndItsRowPartner)
{
    const struct
    {
        int nail;
        const char* flags;
    } cases[] = {
        {2, "010001"}, // 2, 4, 0 and its partner 3
        {5, "111000"}, // 5, 3 (7 is past the end) and its partner 4
        {1, "001011"}, // 1, 3 (-1 is before the start) and its partner 0
    };
    for (const auto& c : cases)
    {
        Load(LadderScene());
        m_base->LaunchGame();
        Nail(c.nail)->MouseButtonDown(1, vec2(5.0f, 5.0f));
        EXPECT_EQ(Flags(), c.flags) << "nail " << c.nail;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

TEST_F(LadderMinigameTest, ThePatternOfATopNailFlipsThreeAndASecondStartKeepsOneSetOfNails)
{
    Load(LadderScene());
    m_base->LaunchGame();
    Ladder()->ToggleNailPattern(0);
    EXPECT_EQ(Flags(), "000111") << "0, 2 (-2 is before the start) and its partner 1";
    Ladder()->ToggleNail(6);
    Ladder()->ToggleNail(-1);
    EXPECT_EQ(Flags(), "000111") << "an index outside the list is ignored";
    Ladder()->StartGame();
    EXPECT_EQ(Ladder()->GetNails().size(), 6u) << "each panel is one nail, whatever the starts";
}

TEST_F(LadderMinigameTest, APanelOutsideTheListChangesNothing)
{
    Load(LadderScene());
    m_base->LaunchGame();
    const auto stranger = std::dynamic_pointer_cast<CPanel>(
        m_scene->CreateObject("Stranger", "CPanel", m_scene->FindObjectByPath("Puzzle")));
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(Ladder()->FindNailIndex(stranger), -1);
    Ladder()->NailPushed(SEventCallInfo{stranger});
    Ladder()->NailPushed(SEventCallInfo{});
    Nail(3)->MouseButtonDown(2, vec2(5.0f, 5.0f));
    EXPECT_EQ(Flags(), "111111") << "a right button is no press";
    Ladder()->NailPushed(SEventCallInfo{Ladder()});
    EXPECT_EQ(Flags(), "111111") << "the ladder itself is numbered but no nail a player presses";
}

TEST_F(LadderMinigameTest, TheLadderFinishesWhenEveryPressableNailIsOut)
{
    // N1 flips 1, 3 and its partner 0; N4 flips 4, 2 and its partner 5: every
    // nail out, the lock too.
    Load(LadderScene());
    m_base->LaunchGame();
    Nail(1)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    Step(1);
    EXPECT_EQ(Flags(), "001011");
    EXPECT_FALSE(m_base->IsFinished()) << "nails still in";
    Nail(4)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    Step(1);
    EXPECT_EQ(Flags(), "000000");
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(LadderMinigameTest, ANailWithATagShowsItsPictureWhileOutAndASkipPullsAllOut)
{
    Load(TaggedLadderScene());
    m_base->LaunchGame();
    Nail(2)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    Step(1);
    EXPECT_EQ(Flags(), "010001");
    EXPECT_EQ(Nail(2)->GetTextureName(), "out.png");
    EXPECT_EQ(Nail(5)->GetTextureName(), "in.png");
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Flags().substr(1), "00000") << "the lock takes no press and keeps its flag";
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Nail(n)->GetTextureName(), "out.png") << "nail " << n;
}
// A save in the middle of play keeps which nails are out and each nail's in
// picture: after the load the ladder counts and shows the nails as before the
// save, and the player's next press goes on from there.
TEST_F(LadderMinigameTest, ASaveKeepsWhichNailsAreOutAndTheirPictures)
{
    const struct
    {
        const char* road;
        int after;         // the press after the load
        const char* flags; // the flags after it
        bool finished;
    } cases[] = {
        {"the solving press", 4, "000000", true},     // N4 flips 4, 2 and its partner 5
        {"the same press again", 1, "111111", false}, // N1 puts 1, 3 and 0 back in
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.road);
        Load(TaggedLadderScene());
        m_base->LaunchGame();
        Nail(1)->MouseButtonDown(1, vec2(5.0f, 5.0f));
        Step(1);
        ASSERT_EQ(Flags(), "001011");
        ASSERT_NO_FATAL_FAILURE(SaveAndReload());
        m_scene->EnterLocation();
        Step(1);
        EXPECT_EQ(Flags(), "001011") << "the nails as saved";
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(Nail(n)->GetTextureName(), std::string("001011")[size_t(n)] == '1' ? "in.png" : "out.png")
                << "nail " << n;
        Nail(c.after)->MouseButtonDown(1, vec2(5.0f, 5.0f));
        Step(1);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(m_base->IsFinished(), c.finished);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(Nail(n)->GetTextureName(), c.flags[n] == '1' ? "in.png" : "out.png") << "nail " << n;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// An effect that deletes itself once played (the hint system's glimmer, which
// it places beside the object it marks) holding a panel, as XML.
std::string SelfDeletingEffect(int guid)
{
    return PuzzleObject("Glimmer", "CScenario", guid, {{"Auto delete", "1"}},
                        PuzzleObject("Spark", "CPanel", guid + 1, {{"Width", "8"}, {"Height", "8"}}));
}

// Such an effect's panel comes and goes with the play: it is no nail, so
// that neither the numbering nor the kept nails hang on whether it is there.
// Listed before the nails it would shift them, and N2's press would flip
// another pattern.
TEST_F(LadderMinigameTest, APanelOfASelfDeletingEffectIsNoNail)
{
    std::string nails = SelfDeletingEffect(320);
    for (int n = 1; n <= 5; ++n)
        nails += PuzzleObject("N" + std::to_string(n), "CPanel", 300 + n,
                              {{"Width", "20"}, {"Height", "20"}, {"No Input", "0"}});
    Load(PuzzleScene("CLadderMinigame", {}, nails));
    m_base->LaunchGame();
    ASSERT_EQ(Ladder()->GetNails().size(), 6u);
    Nail(2)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    EXPECT_EQ(Flags(), "010001") << "2, 4, 0 and its partner 3";
}

// The glimmer beside a stand when the ladder starts is gone by the save:
// after the load the nails are the same, as kept, and the press that pulls
// the rest out finishes the ladder.
TEST_F(LadderMinigameTest, ANailsKeptStateComesBackWhenAnEffectOfTheStartIsGone)
{
    Load(PuzzleScene("CLadderMinigame", {{"No Input", "1"}}, TaggedNails(), SelfDeletingEffect(320)));
    m_base->LaunchGame();
    Nail(1)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    Step(1);
    ASSERT_EQ(Flags(), "001011");
    m_scene->DestroyObject(m_scene->FindObjectByPath("Glimmer"));
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    m_scene->EnterLocation();
    Step(1);
    EXPECT_EQ(Flags(), "001011") << "the nails as saved";
    EXPECT_EQ(Nail(4)->GetTextureName(), "in.png") << "its in picture kept";
    Nail(4)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    Step(1);
    EXPECT_EQ(Flags(), "000000");
    EXPECT_TRUE(m_base->IsFinished());
}

// The HUD the game moves into every place stands beside the ladder's scene:
// its panels (an item's picture in the inventory, the hints') come and go
// with the play and are no nails.
TEST_F(LadderMinigameTest, TheHudsPanelsAreNoNails)
{
    const std::string hud = PuzzleObject(
        "HUDScene", "CWidget", 330,
        {}, PuzzleObject("HUD", "CHUD", 331) + PuzzleObject("Item Picture", "CPanel", 332, {{"Width", "8"}}));
    Load(PuzzleScene("CLadderMinigame", {}, TaggedNails(), hud));
    ASSERT_EQ(CHUD::GetInstance(), Find<CHUD>("HUDScene.HUD")) << "the place's HUD is the game's";
    m_base->LaunchGame();
    ASSERT_EQ(Ladder()->GetNails().size(), 6u) << "the lock and its five nails";
    Nail(2)->MouseButtonDown(1, vec2(5.0f, 5.0f));
    EXPECT_EQ(Flags(), "010001");
}
} // namespace LadderMinigameTests

