#include "project/Project.h"

#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/HierarchySwitcher.h"
#include "objects/LogicObject.h"
#include "objects/TapIndicator.h"
#include "project/BackKeyChain.h"
#include "project/ProjectSettings.h"
#include "scene2d/BaseScene2D.h"

#include <limits>

// Taps: the tap and miss-tap indicators, the miss count and the switcher
// highlights that show a stuck player the ways out.
namespace Tarvo
{
namespace
{
// The gesture kind of a four-finger tap.
constexpr int32_t kFourFingerTap = 10;

// Visible, accepting input and enabled.
bool IsActiveSwitcher(const std::shared_ptr<CHierarchySwitcher>& switcher)
{
    return switcher && switcher->IsActive();
}
} // namespace

void CProject::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position)
{
    const std::shared_ptr<CProject_TapSettings> settings = GetTapSettings();
    if (!settings)
        return;
    const bool inGame = m_currentContent.lock() != nullptr;
    const bool showTap = inGame ? settings->IsTapInGame() : settings->IsTapInMenu();
    const bool showMiss = inGame ? settings->IsMissTapInGame() : settings->IsMissTapInMenu();

    // A hidden-object scene has its own answer to taps: nothing plays, nothing counts.
    if (IsInHOGame())
    {
        ClearSwitcherHighlights(widget);
        return;
    }

    if (widget)
    {
        m_missTapCount = 0;
        if (showTap)
            ShowTapIndicator("OnTap", position);
    }
    else
    {
        if (m_missTapCount < std::numeric_limits<int>::max())
            ++m_missTapCount;
        if (showMiss)
            ShowTapIndicator("OnMissTap", position);
    }

    // The switchers light up once, on the miss that reaches the count; taps
    // below it take the highlights away again.
    const int threshold = settings->GetMissTapCountInGame();
    if (m_missTapCount < threshold)
        ClearSwitcherHighlights(widget);
    else if (m_missTapCount == threshold)
        HighlightSwitchers();
}

void CProject::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                         const SGestureInfo& /*gesture*/)
{
    ClearSwitcherHighlights(widget);
}

void CProject::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture)
{
    // A four-finger tap pauses and resumes the game; a time scale set to any
    // other value (slow motion, fast play) is left alone.
    if (gesture.kind == kFourFingerTap)
    {
        if (m_timeScale == 0.0f)
            m_timeScale = 1.0f;
        else if (m_timeScale == 1.0f)
            m_timeScale = 0.0f;
    }
    ClearSwitcherHighlights(widget);
}

void CProject::HighlightSwitchers()
{
    if (IsInHOGame() || !m_currentContent.lock() || IsTutorialCurrent())
        return;
    TARVO_LOG_INFO(1, "Highlight switchers");
    const std::shared_ptr<CClassTypeInfo>& locationType = CLocationSwitcher::GetStaticTypeInfo();
    // A copy: a highlight may change the scene the list was collected from.
    const std::vector<std::weak_ptr<CHierarchySwitcher>> switchers = m_sceneSwitchers;
    for (const std::weak_ptr<CHierarchySwitcher>& entry : switchers)
    {
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (!IsActiveSwitcher(switcher) || !switcher->IsExactlyOfType(locationType))
            continue;
        switcher->ShowTouchHighlight();
    }
}

void CProject::ClearSwitcherHighlights(const std::shared_ptr<CHierarchyObject>& keep)
{
    const std::vector<std::weak_ptr<CHierarchySwitcher>> switchers = m_sceneSwitchers;
    for (const std::weak_ptr<CHierarchySwitcher>& entry : switchers)
    {
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (!IsActiveSwitcher(switcher) || switcher.get() == keep.get())
            continue;
        switcher->HideTouchHighlight();
    }
}

bool CProject::ShowTapIndicator(const std::string& templateName, const vec2& position)
{
    const std::shared_ptr<IHierarchy> scene = m_activeScene;
    if (m_inGameMenuActive || !scene || !scene->HasRoot())
        return false;

    // The top scene: the last child of the root that is a 2D scene.
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot());
    std::shared_ptr<CBaseScene2D> top;
    for (int i = root ? root->GetChildCount() - 1 : -1; i >= 0 && !top; --i)
        top = std::dynamic_pointer_cast<CBaseScene2D>(root->GetChildObject(i));
    if (!top)
        return false;

    const std::shared_ptr<IHierarchyObject> made =
        scene->CreateFromTemplate("TapIndicator", templateName, std::static_pointer_cast<IHierarchyObject>(top));
    if (!made)
        return false;
    const auto indicator = std::dynamic_pointer_cast<CTapIndicator>(made);
    if (!indicator)
    {
        // Nothing would ever remove it: one object left behind per tap.
        TARVO_LOG_WARNING(1, "Tap template %s is not a tap indicator", templateName.c_str());
        scene->DestroyObject(made);
        return false;
    }
    indicator->SetGlobalPosition(position);
    indicator->Play();
    return true;
}
} // namespace Tarvo
