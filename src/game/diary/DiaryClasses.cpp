/*
 * Makes the diary's classes available to the reflection system and ties the diary to the scenes
 * and the back keys. RegisterDiaryClasses first asks for the classes' type information, then puts
 * a CDiaryGameState in front of the scene state installed so far and adds a back-key step. The
 * wrapper shares ownership of that earlier state and passes the scenes' questions down to it,
 * adding an answer of its own only to the one about caught input.
 */
#include "game/diary/DiaryClasses.h"

#include "game/diary/Book.h"
#include "game/diary/Diary.h"
#include "game/diary/DiaryActions.h"
#include "game/diary/DiaryButton.h"
#include "game/diary/DiaryMapButton.h"
#include "game/diary/DiaryMapObjective.h"
#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryObjectiveActions.h"
#include "game/diary/DiaryPageGenerator.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryPageNumber.h"
#include "game/diary/DiaryTab.h"
#include "game/diary/StrategyGuide.h"
#include "project/BackKeyChain.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
// Wraps the answers installed before: a shown diary catches the input, so a
// scene refuses drag and pinch meanwhile.
class CDiaryGameState final : public IScene2DGameState
{
public:
    // The state below may be null, as when none was installed: the forwarded questions then answer
    // false, and only a shown diary can still answer true.
    explicit CDiaryGameState(std::shared_ptr<IScene2DGameState> below) : m_below(std::move(below)) {}
    bool IsZoomShown() override { return m_below && m_below->IsZoomShown(); }
    bool IsHiddenObjectHoldingInput() override { return m_below && m_below->IsHiddenObjectHoldingInput(); }
    bool IsDiaryCatchingInput() override
    {
        // The diary is fetched at each call and not held, so the wrapper can be installed while no
        // diary exists.
        const std::shared_ptr<CDiary> diary = CDiary::GetInstance();
        return (diary && diary->IsShown()) || (m_below && m_below->IsDiaryCatchingInput());
    }
    bool DoesGrabPanScene() override { return m_below && m_below->DoesGrabPanScene(); }

private:
    std::shared_ptr<IScene2DGameState> m_below;
};
} // namespace

void RegisterDiaryClasses()
{
    CDiary::GetStaticTypeInfo();
    CDiaryButton::GetStaticTypeInfo();
    CDiaryTab::GetStaticTypeInfo();
    CDiaryPage::GetStaticTypeInfo();
    CDiaryPageContent::GetStaticTypeInfo();
    CDiaryPageNumber::GetStaticTypeInfo();
    CUnlockDiaryEntryAction::GetStaticTypeInfo();
    COpenCloseDiaryAction::GetStaticTypeInfo();
    CShowDiaryTabAction::GetStaticTypeInfo();
    CSwitchDiaryPageAction::GetStaticTypeInfo();
    CChangeDiaryPageAction::GetStaticTypeInfo();
    CActivateDiaryButtonAction::GetStaticTypeInfo();
    CDiaryObjective::GetStaticTypeInfo();
    CDiaryObjectiveStyle::GetStaticTypeInfo();
    CDiaryPageGenerationArea::GetStaticTypeInfo();
    CDiaryPageGenerator::GetStaticTypeInfo();
    CUnlockDiaryObjectiveAction::GetStaticTypeInfo();
    CCompleteDiaryObjectiveAction::GetStaticTypeInfo();
    CObjectiveStateCondition::GetStaticTypeInfo();
    CDiaryMapObjective::GetStaticTypeInfo();
    CQuorvaneMapButton::GetStaticTypeInfo();
    RegisterBookClasses();
    RegisterStrategyGuideClasses();
    std::shared_ptr<IScene2DGameState> below = GetInstalledScene2DGameState();
    // A repeated call finds the wrapper already outermost and adds no second layer. A null state
    // fails the cast too and is wrapped like any other.
    if (!std::dynamic_pointer_cast<CDiaryGameState>(below))
        SetScene2DGameState(std::make_shared<CDiaryGameState>(std::move(below)));
    // Escape and Device Back close a shown diary.
    InstallBackKeyStep("diary", kBackKeyStepDiary, [](bool deviceBack) { return CloseShownDiary(deviceBack); });
}
} // namespace Tarvo
