#pragma once
// CHierarchyObject: the base of every object that lives in a scene. It adds to
// the reflectable base a name, the owning hierarchy, a parent and an ordered
// list of children (child order is draw and save order).
//
// Ownership runs down the tree only: a parent holds its children strongly; the
// links to the parent and to the hierarchy are weak. The hierarchy creates,
// attaches, moves and destroys objects (scene/Hierarchy.h); AddChild and
// SetParent each change one side of a link only.
//
// One process-wide recursive lock guards every children vector and every name
// assignment by Rename; readers take no lock (scene objects belong to the main
// thread).
#include "reflection/ClassField.h"
#include "reflection/RttiClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class IHierarchyObjectCollection;
class IHierarchyProject;
class ISoundInstance;
class CActionLogic;
class CCondition;
class CHierarchyObject;
class CVisibleObject;
class CHierarchyObject2D;
class IGfxObject;
class IGfxScene2D;
class IHelper2D;
struct SGestureInfo;
struct vec2;

// The deepest a scene tree may be: the root is at depth 0, its children at 1.
constexpr int kMaxHierarchyDepth = 256;

class CHierarchyObject : public CRttiClass
{
    TARVO_DECLARE_CLASS(CHierarchyObject, CRttiClass)

public:
    CHierarchyObject();
    ~CHierarchyObject() override;

    // The number of scene objects alive in the process.
    static int GetLiveObjectCount();

    // ---- Names and paths
    const std::string& GetName() const override { return m_name; }
    // Sets the name (no uniqueness check); the parent's index of child names follows.
    void SetName(const std::string& name) override;
    // False when a sibling (for a top-level object: an object of the
    // hierarchy's path lookup) already has the name, or when the object has
    // neither parent nor hierarchy.
    bool Rename(const std::string& name) override;
    // The dotted path from the root.
    std::string GetFullName() const override;

    // ---- Links
    std::shared_ptr<IHierarchy> GetHierarchy() const override { return m_hierarchy.lock(); }
    // The object itself.
    std::shared_ptr<IHierarchyObject> GetOwnerObject() const override;
    // False when the other object has no owner object; otherwise whether this
    // object's class is the owner's class or derives from it.
    bool IsKindOfObject(const std::shared_ptr<ISchema>& other) const override;
    std::shared_ptr<IHierarchyObject> GetSharedSelf() override;
    std::shared_ptr<IHierarchyObject> GetParent() const override { return m_parent.lock(); }
    std::shared_ptr<CHierarchyObject> GetParentObject() const { return m_parent.lock(); }
    // The parent while it lives, without taking a count: for the object's own
    // update, which the parent's walk outlives.
    CHierarchyObject* LiveParentObject() const { return m_parent.expired() ? nullptr : m_parentObject; }

    // ---- Children
    int GetChildCount() const override { return static_cast<int>(m_children.size()); }
    // The first child in child order with the name. A name no child has is
    // answered from the index of child names without a walk.
    std::shared_ptr<IHierarchyObject> FindChildByName(const std::string& name) const override;
    // The smallest number above after for which no child is named base, "_"
    // and the number as decimal text (no leading zeros, "-" for negatives),
    // from the index of child names. after must lie within +-10^18.
    int64_t NextFreeChildNumber(const std::string& base, int64_t after) const;
    // Empty for an index out of range.
    std::shared_ptr<IHierarchyObject> GetChild(int index) const override;
    std::shared_ptr<CHierarchyObject> GetChildObject(int index) const;
    // The children in child order, for walks that call nothing out (callers
    // that may change the tree hold strong pointers instead).
    const std::vector<std::shared_ptr<CHierarchyObject>>& GetChildren() const { return m_children; }
    // The object as a 2D object (2D objects answer themselves); null here. A
    // cheap form of the run-time type test of the 2D walks.
    virtual CHierarchyObject2D* AsObject2D() { return nullptr; }
    virtual const CHierarchyObject2D* AsObject2D() const { return nullptr; }
    int GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const override;
    bool IsChildOf(const std::shared_ptr<IHierarchyObject>& parent) const override;
    bool IsDescendantOf(const std::shared_ptr<IHierarchyObject>& ancestor) const override;
    // Null when the descriptor is empty; otherwise this object and its
    // descendants of that class, in pre-order.
    std::shared_ptr<IHierarchyObjectCollection> FindObjectsOfType(const std::shared_ptr<CClassTypeInfo>& type);
    bool MoveUp() override;
    bool MoveDown() override;
    // Levels below the root (0 for an object without parent).
    int GetDepth() const;
    // Levels of the subtree below this object (0 without children).
    int GetSubtreeHeight() const;

    // ---- Scene operations
    bool IsBusy() const override { return false; }
    // The form the hierarchy's fast-forward asks: objects that know when their
    // animation ends write its remaining seconds to time (left alone otherwise).
    // Base: IsBusy().
    virtual bool IsBusy(float* time) const;
    void FastForward() override {}
    // The hierarchy's CreateObject under this object; empty without hierarchy.
    std::shared_ptr<IHierarchyObject> CreateChild(const std::string& name, const std::string& className) override;
    // True at once when newParent is the parent; otherwise the hierarchy's
    // MoveObject with keepGlobalPosition: into this hierarchy or another one;
    // refused (false) for an empty parent or a name clash.
    bool MoveTo(const std::shared_ptr<IHierarchyObject>& newParent, bool keepGlobalPosition) override;
    // Under the lock, erases the entry at index; nothing for an index out of range.
    virtual void RemChild(int index);
    bool RemoveChild(const std::shared_ptr<IHierarchyObject>& child) override;
    // The point in global coordinates lies on the object: true here (2D
    // objects test their rectangle). The vec2 form calls the (x, y) form.
    virtual bool IsPointInside(float /*x*/, float /*y*/) const { return true; }
    virtual bool IsPointInside(const vec2& point) const;
    // Calls Update on every child in child order, re-reading the count each
    // step. A child removed or destroyed meanwhile (by its own update or
    // another one) lives on until its update has returned.
    void Update(float timeStep) override;
    virtual void UpdateDrawOrder();
    virtual void InvalidateTransform();
    virtual void OnParentMoved() {}
    virtual void LoadResources() {}
    virtual void OnLoadResources() {}
    virtual void UnloadResources() {}
    virtual void RefreshVisibility() {}
    virtual void EnterLocation() {}
    virtual void LeaveLocation() {}
    // Appends a (font name, text) pair for each displayable text of this
    // object: the value of its "Font Name" property with the value of each
    // string property of the text kind, in property order. Nothing without a
    // "Font Name" property.
    virtual void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs);
    // Appends the resource names this object uses by name outside its
    // properties (for the resource lists and text tables). Nothing here.
    virtual void CollectStrings(std::vector<std::string>& strings) { (void)strings; }

    // ---- Groups of actions and conditions (scene/PropertyGroups.h)
    // Fires, in group order, every action of the event group of the anchor
    // declared under "Events" with the name; true when at least one fired.
    // An undeclared name fires nothing.
    virtual bool FireActionsOfProperty(const std::string& name);
    // Evaluates the conditions of the condition group (anchor without prefix):
    // with all set, false at the first that fails; otherwise true at the first
    // that holds. An empty group holds; a group without conditions gives all.
    bool CheckConditionsOfProperty(const std::string& name, bool all);

    // ---- Services, debug printing and cheats (scene/ObjectServices.cpp,
    // scene/ObjectDebug.cpp). Game objects reach global services through
    // their own hierarchy and its project, never through a global project.
    // The project of the owning hierarchy; empty without hierarchy or project.
    virtual std::shared_ptr<IHierarchyProject> GetProject() const;
    // The project's achievements node; empty without hierarchy or project, or
    // when the project keeps none.
    std::shared_ptr<IHierarchyObject> GetProjectAchievements() const;
    // The project's game sound of the id; nothing without a project.
    virtual void PlayGameSound(unsigned id);
    // The game sound of the name (scene/GameSoundTable.h): true without
    // playing anything while the object's project fast-forwards; otherwise
    // the answer of the installed game-sound table, or without one the
    // project's answer (false without a project).
    virtual bool PlayGameSound(const std::string& name);
    // Declares a game sound the object plays: the installed game-sound table
    // gets an entry of the name; nothing without a table.
    virtual void RegisterGameSound(const std::string& name);
    // Plays the named sound through the engine's sound manager: the playing
    // instance, empty without an engine or a sound manager, or when the
    // sound has already ended.
    static std::shared_ptr<ISoundInstance> PlaySound(const std::string& sound);
    // Hands a game event to the project's achievements (nothing without a
    // project): event (EAchievementEvent), attribute (0 in the forms without
    // it), category, the object it concerns, and time: the event's time in
    // seconds when 0 or more, none when negative.
    void NotifyAchievementEvent(int event, int category, float time);
    void NotifyAchievementEvent(int event, int attribute, int category, float time);
    void NotifyAchievementEvent(int event, int category, const std::shared_ptr<CHierarchyObject>& object, float time);
    // The fonts a text property of the object is drawn in, for font
    // generation: appends the value of the object's first property named
    // "Font Name" to fonts and answers true; false without one. Subclasses
    // that draw texts in fonts of their own answer by the property and the
    // content type, and those that can draw characters the property's text
    // does not hold append them to characters.
    virtual bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                 std::string& characters);
    // "_SE", "_CE" and "_Extras" for the content types 0, 1 and 2; empty for any other.
    static const std::string& GetContentSuffix(int contentType);
    // Logs the object's reflected properties (info, level 1): a frame line,
    // "Object '<full name>' [<class>] properties:", "--Globals:--", "Visible:
    // 0|1" and the lines of AppendDebugGlobals, "--Locals:--", one "<name> :
    // <value>" per property in index order, and the frame line again.
    // Nothing for an empty or destroyed object.
    static void PrintDebugDataFor(const std::shared_ptr<IHierarchyObject>& object);
    virtual void PrintDebugData();
    // The root's dump first, then each object down to this one.
    virtual void PrintDebugDataWithParents();
    // A cheat command: "print <name>" dumps the object, "printex <name>" the
    // object with its parents (letter case ignored). Subclasses add commands
    // of their own and call this for the rest.
    virtual void OnCheat(const std::string& command);
    // Further "--Globals:--" lines of the dump (widgets add theirs); none here.
    virtual void AppendDebugGlobals(std::vector<std::string>& /*lines*/) {}
    // The object as an action or a condition (those classes answer
    // themselves); null here. Cheap forms of the run-time type tests of the
    // group walks.
    virtual CActionLogic* AsActionLogic() { return nullptr; }
    virtual CCondition* AsCondition() { return nullptr; }
    // The object as a visible object (CVisibleObject answers itself); null here.
    virtual CVisibleObject* AsVisibleObject() { return nullptr; }
    virtual bool IsVisible() const { return true; }
    // Whether the object holds the player's input for itself now (a followed
    // highlight, an open diary ...); scenes stop panning while one does.
    virtual bool IsCatchingInput() const { return false; }
    virtual bool IsEnabled() const { return true; }

    // Helpers and graphics: this class has none; each logs a warning naming the class.
    virtual std::shared_ptr<CHierarchyObject> GetHelper(int index);
    virtual int GetHelperCount();
    virtual void RemoveAllGfx();
    // Editor helpers by kind (2D objects file them): here "Can't add helper to
    // this class: %s" and an empty result.
    virtual std::shared_ptr<IHelper2D> AddHelper(int kind, unsigned type);
    // Here "This class can't have helpers: %s" and 0 / empty.
    virtual unsigned GetHelperCount(int kind);
    virtual std::shared_ptr<IHelper2D> GetHelper(int kind, unsigned index);
    // Drawables (2D objects own them): here "Can't add gfx to this class (%s)"
    // and an empty result.
    virtual std::shared_ptr<IGfxObject> AddGfx(unsigned type);
    // Here "This class can't have gfx (%s)".
    virtual void RemoveGfx(const std::shared_ptr<IGfxObject>& gfx);
    // Registers the object's drawables and helpers with the graphics scene (2D
    // objects); here only, when recursive, AttachGfxTo(scene, true) on every child.
    virtual void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive);

    // ---- Picking and tree queries
    // The object a pointer at the global point reaches in this subtree: the
    // children from the last (topmost) to the first; with all clear, hidden
    // children are skipped and a visible but disabled child that contains the
    // point blocks it (found set, empty result) when it is not a widget, or is
    // a widget that accepts input and the active-widgets filter allows.
    // Otherwise this object itself when the point is inside and it is a widget
    // that accepts input and the filter allows (found set); plain objects are
    // never picked (found cleared). found tells the caller to stop searching.
    virtual std::shared_ptr<CHierarchyObject> PickObjectAtPoint(const vec2& point, bool all, bool& found);
    // Widgets answer true (CWidget overrides); picking returns widgets only.
    virtual bool IsWidget() const { return false; }
    // Widgets answer true unless their "No Input" flag is set (CWidget overrides).
    virtual bool AcceptsInput() const { return false; }
    // The input service's active-widgets filter for this object (widgets ask
    // it; here true).
    virtual bool IsAllowedByWidgetsFilter() { return true; }
    // The object itself or its nearest ancestor of class "CZoomContent" (or a
    // class derived from it); empty when none or the class is not registered.
    std::shared_ptr<CHierarchyObject> GetZoomContent();
    // Append the object and every object below it in pre-order (all objects,
    // or only the visible-object kinds); the walk passes through the others.
    void CollectSubtree(std::vector<std::shared_ptr<CHierarchyObject>>& out);
    void CollectVisibleSubtree(std::vector<std::shared_ptr<CVisibleObject>>& out);

    // ---- Global input: the input service forwards these events to the
    // objects registered for them; all do nothing here. widget is the widget
    // the event concerns (may be empty); positions are global; modifiers are
    // the modifier-key bits.
    virtual void GlobalInputOnKeyDown(int /*key*/, int /*modifiers*/) {}
    virtual void GlobalInputOnKeyUp(int /*key*/, int /*modifiers*/) {}
    virtual void GlobalInputOnChar(uint32_t /*character*/) {}
    virtual void GlobalInputOnMouseDown(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& /*position*/,
                                        int /*button*/, int /*modifiers*/)
    {
    }
    virtual void GlobalInputOnMouseUp(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& /*position*/,
                                      int /*button*/, int /*modifiers*/)
    {
    }
    virtual void GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                          const vec2& /*position*/, int /*button*/, int /*modifiers*/)
    {
    }
    virtual void GlobalInputOnMouseMove(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& /*position*/,
                                        int /*modifiers*/)
    {
    }
    virtual void GlobalInputOnMouseWheel(const std::shared_ptr<CHierarchyObject>& /*widget*/, float /*amount*/,
                                         int /*modifiers*/)
    {
    }
    virtual void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& /*widget*/, const vec2& /*position*/) {}
    virtual void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                           const SGestureInfo& /*gesture*/)
    {
    }
    virtual void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                            const SGestureInfo& /*gesture*/)
    {
    }
    virtual void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                         const SGestureInfo& /*gesture*/)
    {
    }
    virtual void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                            const SGestureInfo& /*gesture*/)
    {
    }
    virtual void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                      const SGestureInfo& /*gesture*/)
    {
    }

    // ---- Lifecycle (called by the hierarchy)
    // Stores the hierarchy; the object is initialized when a core exists and
    // the hierarchy is given.
    virtual void Initialize(const std::shared_ptr<IHierarchy>& hierarchy);
    // Drops the hierarchy and parent links and every child entry; clears the
    // initialized flag.
    virtual void Destroy();
    virtual void OnCreate(bool /*loading*/) {}
    virtual void OnLoad() {}
    // Sets this object's parent link only (the parent's children are untouched).
    virtual void SetParent(const std::shared_ptr<CHierarchyObject>& parent);
    // Under the lock, appends the child; the child's parent link is untouched.
    virtual void AddChild(const std::shared_ptr<CHierarchyObject>& child);
    int GetIndexInParent(const std::shared_ptr<IHierarchyObject>& object) const;
    virtual bool MoveChildUp(const std::shared_ptr<IHierarchyObject>& child);
    virtual bool MoveChildDown(const std::shared_ptr<IHierarchyObject>& child);

    // ---- Property changes
    void OnPropertyChange(const std::shared_ptr<CClassField>&) override {}
    void PropertyChanged(const std::shared_ptr<CClassField>& field) { NotifyPropertyChange(field, true); }
    // Calls OnPropertyChange when the field has a value kind and react is set.
    void NotifyPropertyChange(const std::shared_ptr<CClassField>& field, bool react)
    {
        if (field && field->GetValueTypeId() > 1 && react)
            OnPropertyChange(field);
    }

    // The shared lock of every children vector and name assignment.
    static class Mutex& GetChildLock();

    // ---- Moves between hierarchies (HierarchyEditing.cpp)
    // Replaces the owning hierarchy (the move of a subtree into another one).
    void SetHierarchy(const std::shared_ptr<IHierarchy>& hierarchy);
    // The place a move that keeps the global position restores: objects with
    // a place on the screen (2D objects) write it and answer true; false here.
    virtual bool QueryGlobalPosition(vec2& /*out*/) const { return false; }
    // Puts the object back at that global place; nothing here.
    virtual void PlaceAtGlobalPosition(const vec2& /*position*/) {}

private:
    // The names of the children (a count per name) and, per numbered form
    // base_N, the runs of taken numbers; kept by AddChild, RemChild, Destroy
    // and the children's name changes.
    struct SChildNames;
    // Marks a child for the length of its update in a parent's walk.
    class CWalkHold;
    void AssignName(const std::string& name);
    // An entry of a children vector is let go of: a child whose update is
    // under way keeps the reference until that update returns.
    static void KeepWhileWalked(std::shared_ptr<CHierarchyObject>& entry);

    std::string m_name;
    std::unique_ptr<SChildNames> m_childNames;
    // The parent whose index holds this object's name (it holds this object).
    CHierarchyObject* m_indexedIn = nullptr;
    std::weak_ptr<IHierarchy> m_hierarchy;
    std::weak_ptr<CHierarchyObject> m_parent;
    // The object m_parent names, set with it: read while m_parent has not
    // expired.
    CHierarchyObject* m_parentObject = nullptr;
    std::vector<std::shared_ptr<CHierarchyObject>> m_children;
    // The parents' walks inside this object's Update now, and the reference
    // that keeps the object alive to the end of them once its parent has let
    // go of it meanwhile. Plain counting: the walks run on one thread.
    uint32_t m_walksInside = 0;
    std::shared_ptr<CHierarchyObject> m_heldForWalk;
};
} // namespace Tarvo
