#pragma once
// A scene hierarchy: one scene document, the tree of scene objects under its
// root. The reflection layer uses only the scope value (the byte written into
// the fifth word of the GUIDs that the hierarchy reads from stored data). The
// scene operations below have neutral answers here so that small stand-ins
// (a hierarchy that only carries a scope) need implement the scope alone; the
// scene document (scene/Hierarchy.h) implements them all.
#include "values/Guid.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CClassTypeInfo;
class IHierarchyObject;
class IStreamWriter;
class IXMLNode;
class IHierarchyObjectCollection;
class IHierarchy;
struct vec2;

// What a scene document asks of the project it belongs to (the project
// implements it; the document holds it weakly).
class IHierarchyProject
{
public:
    virtual ~IHierarchyProject() = default;
    // Queues an object of the document (weakly); the project destroys the
    // queued objects that still exist in its next update.
    virtual void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object) = 0;
    // A dialog left the document's dialog stack; last: the stack is now empty.
    virtual void OnDialogStackClosed(bool /*last*/) {}
    // The game's version text (the project's "Version"), which version labels show.
    virtual std::string GetVersion() const { return std::string(); }
    // A dialog was shown over the document; first: the stack was empty before.
    virtual void OnDialogStackOpened(bool /*first*/) {}
    // The first dialog of the class in the project's dialog scenes; empty when none.
    virtual std::shared_ptr<IHierarchyObject> FindDialogObject(const std::string& /*className*/) { return nullptr; }
    // The template object of the name for the content kind (0 standard game,
    // 1 bonus content, 2 extras); empty when there is none.
    virtual std::shared_ptr<IHierarchyObject> FindTemplate(const std::string& /*name*/, int /*contentKind*/)
    {
        return nullptr;
    }
    // The kind of the game content being played (as for FindTemplate).
    virtual int GetCurrentContentType() const { return 0; }
    // True while the project fast-forwards the game.
    virtual bool IsFastForwarding() const { return false; }
    // The project's game sounds: by id (nothing when the project has none), by
    // name (false when it has none).
    virtual void PlayGameSound(unsigned /*id*/) {}
    virtual bool PlayGameSound(const std::string& /*name*/) { return false; }

    // ---- Faders: a fader scenario offers itself as the fader of its
    // direction and type when it loads (and, for a type other than the
    // location's, when its location is entered), and withdraws when it is
    // destroyed. The project files them; nothing here.
    virtual void RegisterFader(const std::shared_ptr<IHierarchyObject>& /*fader*/) {}
    virtual void UnregisterFader(const std::shared_ptr<IHierarchyObject>& /*fader*/) {}
    // The length in seconds of the fader of that direction (0 fade-in, 1
    // fade-out) and type (0 location, 1 cut scene, 2 main menu); 0.5 when
    // none is registered.
    virtual float GetFaderDuration(int /*direction*/, int /*type*/) { return 0.5f; }

    // ---- Switching
    // The loaded scene of one of the project's tree nodes, or empty.
    virtual std::shared_ptr<IHierarchy> GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& /*node*/)
    {
        return nullptr;
    }
    // The tap settings' "Enable Touch Effects On Switchers" (true without them).
    virtual bool AreSwitcherTouchEffectsEnabled() { return true; }

    // ---- Locations
    // Ends the voice-over of a comment that is still playing (at once when
    // immediately is set); the document calls it when its location is left.
    virtual void StopCurrentVoiceover(bool /*immediately*/) {}

    // ---- Achievements: the project's achievements node, a scene object of
    // the project's tree (empty when the project keeps none).
    virtual std::shared_ptr<IHierarchyObject> GetAchievementsNode() const { return nullptr; }
    // A game event of a scene object for the project's
    // achievements (nothing when the project keeps none). event and
    // attribute are EAchievementEvent and EAchievementEventAttribute values;
    // object is the object the event concerns (may be empty); time is the
    // event's time in seconds when 0 or more, none given when negative.
    virtual void NotifyAchievementEvent(int /*event*/, int /*attribute*/, int /*category*/,
                                        const std::shared_ptr<IHierarchyObject>& /*object*/, float /*time*/)
    {
    }

    // ---- Screen, for the 2D scenes of the project
    // The game window's size in pixels; (0, 0) when not known (scenes then use
    // their logical size).
    virtual bool GetScreenSize(float& /*width*/, float& /*height*/) const { return false; }
    // 0: 4:3 (1024x768), 1: 1280x768, 2: 1366x768.
    virtual int GetWidescreenMode() const { return 0; }
    virtual bool IsWidescreen() const { return GetWidescreenMode() != 0; }
    // The in-game menu is open (the player may not move scenes meanwhile).
    virtual bool IsInGameMenuActive() const { return false; }
    // Non-wide scenes and zooming rectangles may take any aspect ratio.
    virtual bool GetOverrideSceneDeformation() const { return false; }
};

class IHierarchy
{
public:
    virtual ~IHierarchy() = default;
    virtual unsigned char GetScope() const = 0;
    virtual void SetScope(unsigned char scope) = 0;

    // ---- Creation and destruction. An empty parent puts the object under the root.
    virtual std::shared_ptr<IHierarchyObject> CreateObject(const std::string& /*name*/,
                                                           const std::string& /*className*/,
                                                           const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return nullptr;
    }
    virtual std::shared_ptr<IHierarchyObject> CreateObject(const std::string& /*name*/,
                                                           const std::shared_ptr<CClassTypeInfo>& /*type*/,
                                                           const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return nullptr;
    }
    virtual void DestroyObject(const KELM_GUID& /*guid*/) {}
    virtual void DestroyObject(const std::shared_ptr<IHierarchyObject>& /*object*/) {}
    // Moves the object under a new parent of the same hierarchy; false when refused.
    virtual bool MoveObject(const std::shared_ptr<IHierarchyObject>& /*object*/,
                            const std::shared_ptr<IHierarchyObject>& /*newParent*/)
    {
        return false;
    }
    // Destroys the whole tree.
    virtual void Clear() {}
    // The end of the document's life.
    virtual void Finalize() {}
    virtual bool IsFinalizing() const { return false; }
    virtual bool IsAlive() const { return false; }

    // ---- Whole documents through the file system (the scene document
    // implements them; the stand-ins answer false and do nothing).
    // Loads a whole scene file, emptying the document first when clear is set:
    // its binary twin when the file system has one (and the document is not an
    // editor document), else the XML file. Names the document after the file.
    virtual bool Load(const std::string& /*fileName*/, bool /*clear*/) { return false; }
    // Loads a scene file's objects under the parent (the top level when empty).
    virtual bool Load(const std::string& /*fileName*/, const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return false;
    }
    // Saves the whole document as XML, as the file name in the folder path.
    // False (logged) when the file cannot be written.
    virtual bool Save(const std::string& /*fileName*/, const std::string& /*path*/) { return false; }
    // Saves one object (with its subtree when recursive) as XML.
    virtual bool Save(const std::string& /*fileName*/, const std::string& /*path*/,
                      const std::shared_ptr<IHierarchyObject>& /*object*/, bool /*recursive*/)
    {
        return false;
    }
    // Loads the named binary scene file as the whole document.
    virtual bool LoadFromStream(const std::string& /*fileName*/, bool /*clear*/) { return false; }
    // Loads the "OBJECT" records of an XML node under the parent (top level when empty).
    virtual bool LoadFromNode(const std::shared_ptr<IXMLNode>& /*node*/,
                              const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return false;
    }
    // Empties the document first when clear is set, then loads the node's records.
    virtual bool LoadFromNodeCleared(const std::shared_ptr<IXMLNode>& /*node*/, bool /*clear*/) { return false; }
    // Writes the root and everything below it into the node.
    virtual bool SaveRootToNode(const std::shared_ptr<IXMLNode>& /*node*/) { return false; }
    // Loads the resources of every object.
    virtual void LoadResources() {}
    // Unloads them again.
    virtual void UnloadResources() {}
    // Writes the document in its binary form.
    virtual bool SaveBinary(const std::shared_ptr<IStreamWriter>& /*writer*/) { return false; }

    // ---- The root (made on first need by GetRoot).
    virtual std::shared_ptr<IHierarchyObject> GetRoot() { return nullptr; }
    virtual bool HasRoot() const { return false; }
    virtual bool HasNoRoot() const { return !HasRoot(); }

    // ---- Lookup and whole-tree passes.
    virtual std::shared_ptr<IHierarchyObject> FindObjectById(const KELM_GUID& /*id*/) { return nullptr; }
    virtual std::shared_ptr<IHierarchyObject> FindObjectByPath(const std::string& /*path*/) { return nullptr; }
    // Never empty: a collection, possibly without entries.
    virtual std::shared_ptr<IHierarchyObjectCollection> FindObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>& type);
    virtual void GetAllObjects(std::vector<std::shared_ptr<IHierarchyObject>>& out) { out.clear(); }
    // Appends every object's (font name, text) pairs, in walk order; false
    // only when the document cannot have a root.
    virtual bool CollectObjects(std::vector<std::pair<std::string, std::string>>& /*pairs*/) { return false; }
    // Appends one line "<object's full name>;\t<property>;\t<key>\n" per
    // text-key property whose key the dictionaries lack, then "\n\n".
    virtual void ListMissingTextKeys(std::string& /*report*/) {}

    // ---- Identity and state.
    virtual const KELM_GUID& GetGUID() const { return KELM_GUID::GetNull(); }
    virtual const std::string& GetName() const;
    virtual void SetName(const std::string& /*name*/) {}
    virtual bool IsModified() const { return false; }
    virtual void SetModified(bool /*modified*/) {}
    // True for a hierarchy made for editing: it keeps editor-only objects and
    // never reads the binary twin of a scene file.
    virtual bool IsEditorHierarchy() const { return false; }
    virtual unsigned char GetGuidScope() const { return GetScope(); }
    virtual void SetGuidScope(unsigned char scope) { SetScope(scope); }
    virtual bool IsVisited() const { return false; }
    virtual void SetVisited() {}
    virtual std::shared_ptr<IHierarchyObject> GetOwnerObject() const { return nullptr; }
    virtual void NotifyRoot() {}

    // ---- The frame: update, render, picking and fast-forward.
    // Advances the scene by dt seconds.
    virtual void Update(float /*dt*/) {}
    // Numbers the scene's drawables in tree order and draws one frame.
    virtual void Render() {}
    // The object that a pointer at this global point would reach; empty for none.
    virtual std::shared_ptr<IHierarchyObject> PickObjectAtPoint(const vec2& /*point*/, bool /*all*/)
    {
        return nullptr;
    }
    // Finishes every running animation of the scene at once.
    virtual void FastForward(int /*reason*/) {}
    // The sum of the update steps, and the last one, in seconds.
    virtual float GetTime() const { return 0.0f; }
    virtual float GetLastDeltaTime() const { return 0.0f; }
    // True while FastForward runs, with the reason it was given (0 outside).
    virtual bool IsFastForwarding() const { return false; }
    virtual int GetFastForwardReason() const { return 0; }

    // ---- Locations: a document that holds a playable location is entered
    // when the player arrives and left when the player goes elsewhere.
    virtual void EnterLocation() {}
    virtual void LeaveLocation() {}
    virtual bool IsInLocation() const { return false; }

    // ---- The project link (held weakly).
    virtual void SetProject(const std::shared_ptr<IHierarchyProject>& /*project*/) {}
    virtual std::shared_ptr<IHierarchyProject> GetProject() const { return nullptr; }
    // The flag the project hands to every hierarchy it creates (its
    // hierarchy flag); only stored here.
    virtual void SetProjectFlag(bool /*flag*/) {}
    virtual bool GetProjectFlag() const { return false; }
    // Hands the object to the project's destruction queue; nothing without a project.
    virtual void AddObjectToProject(const std::shared_ptr<IHierarchyObject>& /*object*/) {}

    // ---- Registered names and registered objects.
    virtual void RegisterName(const std::string& /*name*/) {}
    virtual size_t GetRegisteredNameCount() const { return 0; }
    virtual std::vector<std::string> GetRegisteredNames() const { return {}; }
    virtual void RegisterObject(const std::shared_ptr<IHierarchyObject>& /*object*/) {}
    virtual void UnregisterObject(const std::shared_ptr<IHierarchyObject>& /*object*/) {}
    virtual void PurgeObjects() {}
    virtual std::shared_ptr<IHierarchyObject> GetRegisteredObject(size_t /*index*/) const { return nullptr; }

    // ---- The build pass: removes, flattens and compacts what a built scene
    // does not need, logs the count of removed objects and, when given a
    // report stream, writes a short HTML summary into it.
    virtual void BuildHierarchy(const std::shared_ptr<IStreamWriter>& /*report*/) {}

    // ---- Templates, copies, moves and class changes.
    // A copy of the project's template (found for the content kind: 0 standard
    // game, 1 bonus content, 2 extras; 5 the kind being played) under the
    // parent, named name when no sibling has that name; empty on failure.
    virtual std::shared_ptr<IHierarchyObject> CreateFromTemplate(const std::string& /*name*/,
                                                                 const std::string& /*templateName*/,
                                                                 const std::shared_ptr<IHierarchyObject>& /*parent*/,
                                                                 int /*contentKind*/)
    {
        return nullptr;
    }
    // The same for the kind being played (content kind 5).
    virtual std::shared_ptr<IHierarchyObject> CreateFromTemplate(const std::string& /*name*/,
                                                                 const std::string& /*templateName*/,
                                                                 const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return nullptr;
    }
    // A copy of the object's subtree under the parent, through the XML form
    // (CloneObject) or the in-memory record (CloneObjectDeep); empty on failure.
    virtual std::shared_ptr<IHierarchyObject> CloneObject(const std::shared_ptr<IHierarchyObject>& /*object*/,
                                                          const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return nullptr;
    }
    virtual std::shared_ptr<IHierarchyObject> CloneObjectDeep(const std::shared_ptr<IHierarchyObject>& /*object*/,
                                                              const std::shared_ptr<IHierarchyObject>& /*parent*/)
    {
        return nullptr;
    }
    // Moves the object under the new parent, of this hierarchy or another one;
    // keepGlobalPosition: a 2D object stays where it is on the screen. False
    // when refused (nothing changed).
    virtual bool MoveObject(const std::shared_ptr<IHierarchyObject>& /*object*/,
                            const std::shared_ptr<IHierarchyObject>& /*newParent*/, bool /*keepGlobalPosition*/)
    {
        return false;
    }
    // Replaces the object by an object of the class with its identity, name,
    // place, shared values, connections and children; the resulting object.
    virtual std::shared_ptr<IHierarchyObject> ChangeObjectClass(const std::shared_ptr<IHierarchyObject>& object,
                                                                const std::string& /*className*/)
    {
        return object;
    }
};
} // namespace Tarvo
