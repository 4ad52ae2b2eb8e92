#pragma once
// The input filter: decides which scene objects the pointer may hit and which
// gesture kinds a pointer or touch sequence may produce.
//
// It keeps the active widgets (those being dragged or grabbed right now: never
// hit, so a hit test finds what lies under them) and a stack of filter levels.
// Game modes (an item held on the cursor, a tutorial, a dialog, a cutscene ...)
// each install a level that restricts input to certain classes, objects and
// gesture kinds; only the level with the highest number is in force. Within
// that level the most derived class match wins: blocking "CWidget" and
// allowing "CItem" lets exactly the items (and their subclasses) through.
//
// Scene picking asks IsWidgetAllowed for every candidate; the widgets input
// manager asks FilterGestures when it collects a sequence's gesture kinds.
// Nothing is logged and no operation fails. Main thread only, no locks.
#include "values/Guid.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchyObject;

// Filter levels; a higher number overrides a lower one. Other numbers are
// accepted and described as "UNKNOWN".
enum EInputFilterLevel : int
{
    EVIDENCE = 0,
    MINIGAME = 1,
    HO_PUNISH = 2,
    INV_ITEM = 3,
    MATCHMANY = 5,
    CUTSCENE = 6,
    CURSOR_ANIMATION = 7,
    SUDDEN_ZOOM = 8,
    MAPSWITCH = 9,
    TUTORIAL = 10,
    INGAMEDIALOG = 11,
};

// "EVIDENCE" ... "INGAMEDIALOG"; "UNKNOWN" for a number without a name.
const char* InputFilterLevelName(int level);

class IActiveWidgetsFilter
{
public:
    virtual ~IActiveWidgetsFilter() = default;

    // The adding operations and SetAllowedGestures create the level's record
    // when it does not exist; the clearing operations ignore a missing level.

    // Empties the level's allowed objects.
    virtual void ClearAllowedObjects(int level) = 0;
    // Lets the object (by its GUID) through at the level whatever its class; empty is ignored.
    virtual void AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int level) = 0;
    // Empties the level's blocked classes.
    virtual void ClearBlockedClasses(int level) = 0;
    // Refuses objects of the class (and subclasses, unless a nearer class is allowed).
    virtual void AddBlockedClass(const std::string& className, int level) = 0;
    // Empties the level's allowed classes.
    virtual void ClearAllowedClasses(int level) = 0;
    // Blocked classes, allowed classes, allowed objects, allowed gestures and
    // gesture-exempt objects of the level are emptied, in that order (the record stays).
    virtual void ClearLevel(int level) = 0;
    // Lets objects of the class (and subclasses, unless a nearer class is blocked) through.
    virtual void AddAllowedClass(const std::string& className, int level) = 0;
    // Empties the level's allowed gestures (no gesture restriction).
    virtual void ClearAllowedGestures(int level) = 0;
    // Replaces the level's allowed gesture kinds; an empty set restricts nothing.
    virtual void SetAllowedGestures(const std::set<int>& kinds, int level) = 0;
    // Empties the level's gesture-exempt objects.
    virtual void ClearGestureExemptObjects(int level) = 0;
    // The object's gestures are never restricted at the level; empty is ignored.
    virtual void AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int level) = 0;
    // False for an empty object and an active widget; true while disabled;
    // otherwise the top level's answer (true without levels). Drops top levels
    // whose class and object lists are all empty first.
    virtual bool IsWidgetAllowed(const std::shared_ptr<IHierarchyObject>& widget) = 0;
    // Removes every level.
    virtual void ClearAll() = 0;
    // The top level's name, or "NO FILTER" without levels.
    virtual std::string GetDescription() const = 0;
    // While disabled, only active widgets and empty objects are refused.
    virtual void SetDisabled(bool disabled) = 0;
    // Adds a widget being dragged or grabbed (weakly; duplicates are kept).
    virtual void AddActiveWidget(const std::shared_ptr<IHierarchyObject>& widget) = 0;
    // Removes every entry referring to the widget.
    virtual void RemoveActiveWidget(const std::shared_ptr<IHierarchyObject>& widget) = 0;
};

class CActiveWidgetsFilter final : public IActiveWidgetsFilter
{
public:
    CActiveWidgetsFilter();
    ~CActiveWidgetsFilter() override;

    void ClearAllowedObjects(int level) override;
    void AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int level) override;
    void ClearBlockedClasses(int level) override;
    void AddBlockedClass(const std::string& className, int level) override;
    void ClearAllowedClasses(int level) override;
    void ClearLevel(int level) override;
    void AddAllowedClass(const std::string& className, int level) override;
    void ClearAllowedGestures(int level) override;
    void SetAllowedGestures(const std::set<int>& kinds, int level) override;
    void ClearGestureExemptObjects(int level) override;
    void AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int level) override;
    bool IsWidgetAllowed(const std::shared_ptr<IHierarchyObject>& widget) override;
    void ClearAll() override;
    std::string GetDescription() const override;
    void SetDisabled(bool disabled) override { m_disabled = disabled; }
    void AddActiveWidget(const std::shared_ptr<IHierarchyObject>& widget) override;
    void RemoveActiveWidget(const std::shared_ptr<IHierarchyObject>& widget) override;

    // Narrows the gesture kinds to the top level's allowed gestures, unless the
    // set is empty or the widget is exempt. No level: kinds unchanged. Only the
    // widgets input manager that owns the filter asks this.
    void FilterGestures(const std::shared_ptr<IHierarchyObject>& widget, std::set<int>& kinds);

    // The debug lines: the description, then one line per active widget entry
    // (its name, or "empty ptr" when it is gone).
    std::vector<std::string> GetDebugLines() const;

private:
    struct SLevel
    {
        int level = 0;
        std::vector<std::string> blockedClasses;
        std::vector<KELM_GUID> allowedObjects;
        std::vector<std::string> allowedClasses;
        std::set<int> allowedGestures;
        std::vector<KELM_GUID> gestureExemptObjects;
    };
    SLevel* FindLevel(int level);
    SLevel& GetOrCreateLevel(int level);

    // Ascending by level number; the last record is the top level.
    std::vector<SLevel> m_levels;
    bool m_disabled = false;
    std::vector<std::weak_ptr<IHierarchyObject>> m_activeWidgets;
};
} // namespace Tarvo
