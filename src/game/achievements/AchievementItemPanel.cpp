/*
 * Refreshes a panel from the achievement it refers to, pulling the state anew each time instead of
 * listening for changes. Creation, loading and visibility changes all lead to GenerateList, which
 * reads the achievement's hidden flag, progress, completion and posted value and pushes them into
 * the referenced widgets. StorePost goes the other way: it writes the posted mark into the
 * achievement and shows the icon itself, without a full refresh. The panel keeps no copy of the
 * achievement's state, so a change made elsewhere shows only after the next GenerateList.
 */
#include "game/achievements/AchievementItemPanel.h"

#include "game/achievements/Achievement.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/IntRange.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <algorithm>
#include <cstdio>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CAchievementItemPanel, 0)

bool CAchievementItemPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAchievementItemPanel;
    // No method of this class assigns the references registered here, so each may be unset and is
    // locked and tested before use.
    SetFieldDescription(type->AddField(CreateClassField("", "Achievement", &C::m_achievement)),
                        "Select an achievement object to be presented by this object.");
    SetFieldDescription(type->AddField(CreateClassField("", "Locked Content", &C::m_lockedContent)),
                        "The container used to display the Achievement when it is not unlocked.");
    SetFieldDescription(type->AddField(CreateClassField("", "Unlocked Content", &C::m_unlockedContent)),
                        "The container used to display the Achievement when it is unlocked.");
    SetFieldDescription(type->AddField(CreateClassField("", "Progress Bar", &C::m_progressBar)),
                        "Progress bar to indicate Achievement progress.");
    SetFieldDescription(type->AddField(CreateClassField("", "Progress Max Value", &C::m_progressMaxValue)),
                        "Maximum value to calculate numerical progress.");
    SetFieldDescription(type->AddField(CreateClassField("", "Progress Label", &C::m_progressLabel)),
                        "A label to indicate achievement progress as a numerical progress.");
    SetFieldDescription(type->AddField(CreateClassField("", "Was Posted Icon", &C::m_wasPostedIcon)),
                        "A reference to an image that indicates that the achievement has been posted.");
    type->AddFunction(CreateFunctionDef("GenerateList", &C::GenerateList, 0));
    return true;
}

CAchievementItemPanel::CAchievementItemPanel() = default;
CAchievementItemPanel::~CAchievementItemPanel() = default;

void CAchievementItemPanel::GenerateList()
{
    // A panel opened for editing presents nothing.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return;
    const std::shared_ptr<CAchievement> achievement = m_achievement.lock();
    if (!achievement)
    {
        TARVO_LOG_ERROR(0, "No target achievement selected for presentation: %s", GetFullName().c_str());
        return;
    }
    // This return comes before the bar, label and contents are touched, so they keep their earlier
    // state until a refresh finds the achievement no longer hidden.
    if (achievement->IsHidden())
    {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    const float progress = achievement->GetProgress();
    if (const std::shared_ptr<CProgressBar> bar = m_progressBar.lock())
        bar->SetValue(progress);
    // Adding 0.5 rounds to the nearest count: progress 0.25 of 10 gives 2.5 + 0.5 = 3, shown as
    // "3/10". The min and max keep the bounds in order even for a negative maximum: -5 gives the
    // range -5 to 0. With the default maximum of 0 the label reads "0/0".
    if (const std::shared_ptr<CLabel> label = m_progressLabel.lock())
    {
        // A stored progress may be any float: the count is held within 0 and
        // the most.
        const int done = FloatToIntWithin(double(progress) * double(m_progressMaxValue) + 0.5,
                                          std::min(0, m_progressMaxValue), std::max(0, m_progressMaxValue), 0);
        // Two 32-bit integers take at most 11 characters each, so with the slash and the
        // terminator 24 are enough.
        char text[32];
        std::snprintf(text, sizeof(text), "%d/%d", done, m_progressMaxValue);
        label->SetTranslatedText(text);
    }
    const std::shared_ptr<CHierarchyObject2D> locked = m_lockedContent.lock();
    const std::shared_ptr<CHierarchyObject2D> unlocked = m_unlockedContent.lock();
    const bool completed = achievement->IsCompleted();
    // Either content may be unset; the other is still switched. Both follow the completed state
    // alone, so progress of 1 does not by itself show the unlocked content.
    if (unlocked)
        completed ? unlocked->Show() : unlocked->Hide();
    if (locked)
        completed ? locked->Hide() : locked->Show();
    if (const std::shared_ptr<CHierarchyObject2D> icon = m_wasPostedIcon.lock())
        achievement->GetWasPosted() > 0 ? icon->Show() : icon->Hide();
}

bool CAchievementItemPanel::StorePost()
{
    const std::shared_ptr<CAchievement> achievement = m_achievement.lock();
    if (!achievement)
    {
        TARVO_LOG_ERROR(0, "Error storing post information to Achievement in panel");
        return false;
    }
    // The OR keeps bits that are already set: 1 becomes 3, and a repeated post leaves 3 unchanged.
    // The result is above 0 for a non-negative value, which is what GenerateList tests to show the
    // icon.
    achievement->MarkPosted(achievement->GetWasPosted() | 2);
    if (const std::shared_ptr<CHierarchyObject2D> icon = m_wasPostedIcon.lock())
        icon->Show();
    return true;
}

void CAchievementItemPanel::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHierarchyObject::GatherFontTexts(pairs);
    // These are the characters GenerateList prints for a non-negative maximum. A change to its
    // format string needs the same change here.
    if (const std::shared_ptr<CLabel> label = m_progressLabel.lock())
        pairs.emplace_back(label->GetFontName(), "0123456789/");
}

void CAchievementItemPanel::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // While loading, the refresh is left to OnLoad, which first checks that the achievement can be
    // reached.
    if (!loading)
        GenerateList();
}

void CAchievementItemPanel::OnLoad()
{
    CWidget::OnLoad();
    // A scene loaded before the project's achievements cannot reach its
    // achievement yet; the panel shows it when it is shown, and a reference
    // that still does not resolve is reported then.
    if (m_achievement.lock())
        GenerateList();
}

void CAchievementItemPanel::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    // As on loading: an achievement not reachable yet is reported by an
    // explicit GenerateList, not by a visibility change.
    if (IsVisible() && m_achievement.lock())
        GenerateList();
}
} // namespace Tarvo
