#pragma once
// CVisibleObject: a scene object that can be shown and hidden. Its own flag is
// bit value 1 of the object-flags word ("Visible", set at construction); it is
// effectively visible only while its flag and the flags of all its visible
// ancestors are set (plain scene objects in between are passed over).
//
// A change of "Visible" refreshes the subtree in one pass that carries each
// object's visibility down to its children: while an object's
// UpdateVisibility runs in that pass, its IsVisible answers from what the
// pass found above it instead of walking up again. A change of any visible
// flag, parent link or children list meanwhile (NoteVisibilityChange, the
// tree-shape count) ends those answers; the rest of the pass walks up as usual.
#include "reflection/ClassField.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
struct SEventCallInfo;

class CVisibleObject : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CVisibleObject, CHierarchyObject)

public:
    static constexpr uint32_t kVisibleFlag = 1;

    CVisibleObject();

    // Effective visibility.
    bool IsVisible() const override;
    // The effective visibility of the nearest ancestor of this kind (true without one).
    bool AreAncestorsVisible() const;
    CVisibleObject* AsVisibleObject() final { return this; }
    // The own flag alone.
    bool GetVisibleFlag() const { return (m_objectFlags & kVisibleFlag) != 0; }

    // Set the own flag, announce the "Visible" field and fire "OnShow"; nothing
    // when the flag is set already. The event form (what a connection calls)
    // calls Show(); a class whose own Show does more than a connection should
    // (a subtitle's sound) overrides the event form too.
    virtual void Show(const SEventCallInfo& info);
    virtual void Show();
    // The mirror image, firing "OnHide".
    virtual void Hide();
    // Called whenever the effective visibility may have changed; empty here.
    virtual void UpdateVisibility() {}

    void OnParentMoved() override;
    void OnLoad() override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    // A change of "Visible" refreshes the object, then the object again and
    // every visible object of its subtree in pre-order.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // Notes that the effective visibility of objects may have changed: a
    // visible flag was written or a parent link set (any thread).
    static void NoteVisibilityChange();

    static CStaticFieldRef s_visibleField;
    static std::weak_ptr<CTriggerDef> s_onShow;
    static std::weak_ptr<CTriggerDef> s_onHide;

private:
    // The refresh of the subtree after a change of "Visible".
    void RefreshSubtreeVisibility();
};
} // namespace Tarvo
