#pragma once
// What both highlights share: the image filter of their texture fields, the
// fade time test, the editor test and the inventory lock they hold while
// they show (taken once, given back once, also when the highlight goes away).
//
// Main thread only.
#include <cmath>
#include <memory>

namespace Tarvo
{
class CHierarchyObject;

namespace Highlights
{
// A fade over this many seconds divides by it: not positive or not finite
// completes the fade in its step.
inline bool IsUsableFadeTime(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f;
}

// The object's hierarchy is an editor hierarchy.
bool InEditorHierarchy(const CHierarchyObject& object);

class CInventoryLock
{
public:
    // Shuts the inventory for the holder, once, when an inventory exists.
    void Take(const std::shared_ptr<CHierarchyObject>& holder);
    // Opens it again when it was taken.
    void Release(const std::shared_ptr<CHierarchyObject>& holder);
    bool IsHeld() const { return m_held; }

private:
    bool m_held = false;
};
} // namespace Highlights
} // namespace Tarvo
