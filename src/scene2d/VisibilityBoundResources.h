#pragma once
// Drawables that hold their resources only while their object is visible
// (pop-ups, movies): a hidden object loads nothing with its scene, and while
// the scene's resources are loaded, showing the object loads its drawables
// and hiding it releases them. An object uses both calls from its own
// LoadResources and UpdateVisibility.
//
// Main thread only.

namespace Tarvo
{
class CHierarchyObject2D;

// The load of such an object: every drawable loads when the object is
// visible, none when it is hidden; then its editor helpers are sized.
void LoadDrawablesWhileVisible(CHierarchyObject2D& object);
// After the object's visibility reached its drawables: when its hierarchy
// has loaded its resources, a visible object loads every drawable and a
// hidden one releases them. Without a hierarchy, or before the hierarchy
// loaded its resources, nothing happens.
void FollowVisibilityWithDrawables(CHierarchyObject2D& object);
} // namespace Tarvo
