#pragma once
// CAchievementItemPanel: shows one achievement in an achievements page: the
// locked or the unlocked content, the progress bar, the progress label
// ("3/10" with "Progress Max Value" 10 at progress 0.25) and the posted icon.
// It draws nothing itself and refreshes (GenerateList) when loaded, created,
// made visible or asked by content. A hidden achievement hides the panel.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

namespace Tarvo
{
class CAchievement;
class CHierarchyObject2D;
class CLabel;
class CProgressBar;

class CAchievementItemPanel : public CWidget
{
    TARVO_DECLARE_CLASS(CAchievementItemPanel, CWidget)

public:
    CAchievementItemPanel();
    ~CAchievementItemPanel() override;

    void GenerateList();
    // Records a post of the achievement ("WasPosted" | 2); false without one.
    virtual bool StorePost();

    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void UpdateVisibility() override;

private:
    int m_progressMaxValue = 0;
    reference_ptr<CAchievement> m_achievement;
    reference_ptr<CHierarchyObject2D> m_lockedContent;
    reference_ptr<CHierarchyObject2D> m_unlockedContent;
    reference_ptr<CProgressBar> m_progressBar;
    reference_ptr<CLabel> m_progressLabel;
    reference_ptr<CHierarchyObject2D> m_wasPostedIcon;
};
} // namespace Tarvo
