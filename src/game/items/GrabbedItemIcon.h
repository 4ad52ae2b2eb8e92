#pragma once
// CGrabbedItemIcon: on a device with touch input, the widget that shows the
// picture of a grabbed item and follows the grabbed object around. Content
// places one in a scene with a child panel named "Icon" that shows the
// picture; the events "OnShowIcon" and "OnHideIcon" fire on every show and
// every hide. The icon initialised last is the one the inventory drives
// (GetInstance). After load it is invisible and never takes input.
//
// Without touch input ShowIcon and HideIcon do nothing and IsShowing answers
// false; without an instance they do nothing.
//
// Main thread only.
#include "values/MathTypes.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CPanel;

class CGrabbedItemIcon : public CWidget
{
    TARVO_DECLARE_CLASS(CGrabbedItemIcon, CWidget)

public:
    static constexpr const char* kIconPanelName = "Icon";

    CGrabbedItemIcon();
    ~CGrabbedItemIcon() override;

    static std::shared_ptr<CGrabbedItemIcon> GetInstance();
    // Shows the picture at the scale, centred on the followed object.
    static void ShowIcon(const std::string& image, const vec2& scale,
                         const std::shared_ptr<CHierarchyObject2D>& follow);
    static void ShowIcon(const std::string& image, const std::shared_ptr<CHierarchyObject2D>& follow)
    {
        ShowIcon(image, vec2(1.0f, 1.0f), follow);
    }
    static void HideIcon();
    static bool IsShowing();

    // The direct child "Icon" when it is a panel.
    std::shared_ptr<CPanel> GetIconPanel() const;
    std::shared_ptr<CHierarchyObject2D> GetFollowedObject() const { return m_followed.lock(); }

    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnLoad() override;
    void Update(float timeStep) override;

private:
    std::weak_ptr<CHierarchyObject2D> m_followed;
};
} // namespace Tarvo
