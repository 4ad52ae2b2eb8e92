/*
 * Ties the minigame's life cycle to the sliding-block board in its subtree. A start goes through
 * BeginGame, which may show the game and resets the board; skip and finish both lock the board
 * before the base class goes on. Without a board those board steps are left out.
 */
#include "minigames/slider/Slider.h"

#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSliderMinigame, 0)

bool CSliderMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSliderMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Create hidden", &C::m_createHidden)),
                        "Set if game by default should be hidden.");
    SetFieldDescription(type->AddField(CreateClassField("", "Show while starting", &C::m_showWhileStarting)),
                        "Set to show game while staring.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hide while finishing", &C::m_hideWhileFinishing)),
                        "Set to hide gama after finishing.");
    return true;
}

CSliderMinigame::CSliderMinigame() = default;
CSliderMinigame::~CSliderMinigame() = default;

void CSliderMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    m_board = FindFirstBoard<CSliderBoard>(*this);
    if (!m_board)
        return;
    // Hidden only at the first set-up, so a later one does not hide a game already on show.
    if (IsFirstTimeInitialized() && m_createHidden)
        Hide();
    // A minigame loaded from a save while it was played keeps its board: a
    // reset there threw the player's moves away.
    if (IsActive() && IsFirstTimeInitialized())
        BeginGame();
}

void CSliderMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    BeginGame();
}

void CSliderMinigame::BeginGame()
{
    if (m_showWhileStarting)
        Show();
    if (m_board)
        m_board->Reset();
}

void CSliderMinigame::AutoSolve()
{
    if (m_board)
        m_board->Skip();
    CBaseMinigame::AutoSolve();
}

void CSliderMinigame::FinishGame()
{
    // Skip also tests for the solution. A board that has already reported it stays quiet, so a
    // finish wired to "OnSolved" is not started again from here.
    if (m_board)
        m_board->Skip();
    if (m_hideWhileFinishing)
        Hide();
    CBaseMinigame::FinishGame();
}

void CSliderMinigame::ResetGame()
{
    if (m_board)
        m_board->Reset();
}

void CSliderMinigame::Destroy()
{
    m_board.reset();
    CBaseMinigame::Destroy();
}

void RegisterSliderMinigameClasses()
{
    CSliderBlock::GetStaticTypeInfo();
    CSliderBoard::GetStaticTypeInfo();
    CSliderMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
