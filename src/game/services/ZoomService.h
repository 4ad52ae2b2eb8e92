#pragma once
// What the other areas of the game ask of the close-ups (the zoom area).
// Which close-up is shown, and whether one is, the layers below answer
// already (IGameObjectServices::GetShownZoomContent, IScene2DGameState).
//
//  - IZoomContent: a close-up's force-visible flag. While it is set the
//    objects of a close-up that is not open answer as active, so that a
//    question about them (a condition, the hint search) is answered by their
//    own state. CZoomContent implements it; CForceVisibleScope sets it for a
//    scope and puts it back as it found it.
//  - IsZoomSwitcher: the object is of the class "CZoomSwitcher" or derives
//    from it (false while that class is not registered).
//  - GetZoomSwitcherContent: the close-up a zoom switcher opens, answered by
//    the zoom area (SetZoomSwitcherContentSource; without it: empty).
//  - The zoom switchers' hover highlight comes from the settings of the
//    highlight, which another area installs (SetZoomSwitcherHighlightSource;
//    without it, or without settings, no highlight).
//
//  - ShowZoomContent: opens a close-up from a source object (the zoom area
//    answers, SetZoomContentShower; without it nothing opens). IsZoomContent
//    tells a close-up ("CZoomContent" or a class deriving from it).
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CHierarchyObject;
class IHierarchyObject;

class IZoomContent
{
public:
    virtual ~IZoomContent() = default;
    virtual void SetForceVisible(bool force) = 0;
    virtual bool GetForceVisible() const = 0;
    // The close-up's frame (its close control), where a hint to close it
    // points. Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetHintFrameObject() { return nullptr; }
};

// Sets the force-visible flag of the object's close-up (when the object is
// one) while it lives; the flag ends as it began, whatever path leaves the scope.
class CForceVisibleScope
{
public:
    explicit CForceVisibleScope(const std::shared_ptr<CHierarchyObject>& content);
    ~CForceVisibleScope();
    CForceVisibleScope(const CForceVisibleScope&) = delete;
    CForceVisibleScope& operator=(const CForceVisibleScope&) = delete;

private:
    std::shared_ptr<IZoomContent> m_content;
    bool m_previous = false;
};

bool IsZoomSwitcher(const CHierarchyObject& object);

using ZoomSwitcherContentSource = std::shared_ptr<CHierarchyObject> (*)(CHierarchyObject& switcher);
void SetZoomSwitcherContentSource(ZoomSwitcherContentSource source);
// The close-up the zoom switcher opens; empty for any other object, or
// without an installed source.
std::shared_ptr<CHierarchyObject> GetZoomSwitcherContent(CHierarchyObject& switcher);

struct SZoomSwitcherHighlight
{
    bool enabled = false;
    float intensity = 0.0f;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
};

// The hover-highlight settings of the zoom switchers: false when no settings exist.
using ZoomSwitcherHighlightSource = bool (*)(SZoomSwitcherHighlight& out);
void SetZoomSwitcherHighlightSource(ZoomSwitcherHighlightSource source);
// The installed source's answer; false without one.
bool GetZoomSwitcherHighlight(SZoomSwitcherHighlight& out);
bool IsZoomContent(const CHierarchyObject& object);
using ZoomContentShower = void (*)(CHierarchyObject& content, const std::shared_ptr<IHierarchyObject>& source);
void SetZoomContentShower(ZoomContentShower shower);
// False when the object is no close-up or no shower is installed.
bool ShowZoomContent(CHierarchyObject& content, const std::shared_ptr<IHierarchyObject>& source);
} // namespace Tarvo
