#pragma once
// CHierarchy: one scene document, the tree of scene objects under a single
// CHierarchyRoot, with the document's identity, name and state flags. Every
// object of a scene is created, attached, moved and destroyed here.
//
// Ownership runs down the tree: the document holds its root, parents hold
// their children; the core's GUID registry, the links up the tree and the walk
// are weak. The document holds itself from activation (CreateHierarchy) until
// Finalize, which destroys the tree; afterwards it goes with the last outside
// pointer. Whole-tree passes that call out hold strong pointers meanwhile.
//
// One maximum tree depth (kMaxHierarchyDepth) holds for every attach and move.
#include "scene/HierarchyObject.h"
#include "scene/WalkAhead.h"
#include "io/IHierarchy.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDetachedPackage;
class CGuidReplacer;
class CHierarchyRoot;
class IStreamReader;
class IStreamWriter;
class ILocaleSystem;
class IXMLNode;
class Mutex;

// Options of a load: when wanted, the load hands out its GUID replacer (stored
// GUID to the GUID the loaded object got). When made is set, the load appends
// to it the objects it made at the top (those placed directly under the
// parent, or at the top level), each with its subtree.
struct SLoadOptions
{
    bool wanted = false;
    std::shared_ptr<CGuidReplacer> replacer;
    std::vector<std::shared_ptr<CHierarchyObject>>* made = nullptr;
};

// The pre-order walk over a subtree: the start object first, then each child's
// subtree in child order. Objects are held weakly; an object's children are
// taken when the walk reaches it, and objects that die meanwhile are skipped.
class CHierarchyIterator
{
public:
    explicit CHierarchyIterator(const std::shared_ptr<CHierarchyObject>& start);
    // Empty when the walk has ended or the current object died.
    std::shared_ptr<CHierarchyObject> Current() const { return m_current.lock(); }
    void Advance();

private:
    void PushChildren(const CHierarchyObject& object);

    std::weak_ptr<CHierarchyObject> m_current;
    std::vector<std::weak_ptr<CHierarchyObject>> m_stack;
};

class IHierarchyEx : public IHierarchy
{
};

class CHierarchy final : public IHierarchyEx
{
public:
    // A new, activated document (it holds itself until Finalize). editor: made
    // for editing (keeps editor-only objects, never reads the binary twin).
    static std::shared_ptr<CHierarchy> Create(bool editor);

    explicit CHierarchy(bool editor);
    ~CHierarchy() override;
    CHierarchy(const CHierarchy&) = delete;
    CHierarchy& operator=(const CHierarchy&) = delete;

    // The process-wide recursive lock of creation, destruction, moves, type
    // queries and whole loads.
    static Mutex& GetGlobalLock();

    // ---- IHierarchy: scope
    unsigned char GetScope() const override { return m_guidScope; }
    void SetScope(unsigned char scope) override { m_guidScope = scope; }
    unsigned char GetGuidScope() const override { return m_guidScope; }
    void SetGuidScope(unsigned char scope) override { m_guidScope = scope; }

    // ---- Creation and destruction
    std::shared_ptr<IHierarchyObject> CreateObject(const std::string& name, const std::string& className,
                                                   const std::shared_ptr<IHierarchyObject>& parent) override;
    std::shared_ptr<IHierarchyObject> CreateObject(const std::string& name,
                                                   const std::shared_ptr<CClassTypeInfo>& type,
                                                   const std::shared_ptr<IHierarchyObject>& parent) override;
    std::shared_ptr<CHierarchyObject> DoCreateObject(const KELM_GUID& guid, const std::string& name,
                                                     const std::string& className,
                                                     const std::shared_ptr<CHierarchyObject>& parent,
                                                     bool loading);
    // Refuses (empty result, logged) a null GUID and a parent at the depth limit.
    std::shared_ptr<CHierarchyObject> CreateObjectOfClass(const KELM_GUID& guid, const std::string& name,
                                                          const std::shared_ptr<CClassTypeInfo>& type,
                                                          const std::shared_ptr<CHierarchyObject>& parent,
                                                          bool loading);
    // The name with its last "_" piece replaced by the first free number above
    // it: Door gives Door_1, Door_3 gives Door_4, an empty name gives _1.
    static std::string MakeUniqueChildName(const std::shared_ptr<CHierarchyObject>& parent,
                                           const std::string& name);
    // Attaches the child under the parent, or under the root when there is no
    // parent; a root without parent becomes the root (destroying a previous
    // root's tree).
    void DoAddChild(const std::shared_ptr<CHierarchyObject>& parent, const std::shared_ptr<CHierarchyObject>& child);
    void DetachObject(const std::shared_ptr<CHierarchyObject>& parent, const std::shared_ptr<CHierarchyObject>& object);
    void DestroyObject(const KELM_GUID& guid) override;
    void DestroyObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void DoDestroyObject(const std::shared_ptr<CHierarchyObject>& object, bool unregister);
    // Refuses (false, logged) an object or parent of another document, the
    // root, a new parent that is the object or one of its descendants, and a
    // move past the depth limit. An empty new parent means the root. A name
    // that clashes under the new parent is made unique. The moved object and
    // each of its descendants get OnParentMoved.
    bool MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                    const std::shared_ptr<IHierarchyObject>& newParent) override;
    void Clear() override;
    void Finalize() override;
    bool IsFinalizing() const override { return m_finalizing; }
    bool IsAlive() const override { return m_alive; }

    // ---- Root
    std::shared_ptr<IHierarchyObject> GetRoot() override;
    std::shared_ptr<CHierarchyRoot> GetRootObject();
    bool HasRoot() const override { return m_root != nullptr; }
    bool HasNoRoot() const override { return m_root == nullptr; }
    void EnsureRoot();

    // ---- Lookup and whole-tree passes
    // Only objects of this document, never those of another one.
    std::shared_ptr<IHierarchyObject> FindObjectById(const KELM_GUID& id) override;
    std::shared_ptr<IHierarchyObject> FindObjectByPath(const std::string& path) override;
    // ignoreRootCase: the first piece matches the root's name ignoring ASCII case.
    std::shared_ptr<IHierarchyObject> FindObjectByPath(const std::string& path, bool ignoreRootCase);
    std::shared_ptr<IHierarchyObjectCollection> FindObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>& type) override;
    std::shared_ptr<IHierarchyObjectCollection> FindObjectsOfType(const std::shared_ptr<CRttiClass>& sample);
    void GetAllObjects(std::vector<std::shared_ptr<IHierarchyObject>>& out) override;
    // Lists the whole tree first, then asks each listed object for its font
    // texts: objects added or removed meanwhile do not change who is asked.
    bool CollectObjects(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // Asks the engine core's locale system. Without one no key can be checked:
    // no line is reported, only the closing "\n\n".
    void ListMissingTextKeys(std::string& report) override;
    void ListMissingTextKeys(std::string& report, const std::shared_ptr<ILocaleSystem>& locale);
    // ---- Resources and the frame (HierarchyFrame.cpp). The frame pass reaches
    // the renderer and the input through the installed IHierarchyHost
    // (scene/HierarchyHost.h); without one it is skipped as documented. On a
    // document that is not alive (finalized) they reach no object, make no
    // root and draw nothing.

    // Every object's LoadResources, then (in a fresh walk) every object's
    // OnLoadResources. The loaded flag is set first, so objects created
    // meanwhile load their own at creation. A repeated call only warns.
    void LoadResources() override;
    // Every object's UnloadResources; nothing when nothing was loaded.
    void UnloadResources() override;
    // Key passes (HierarchyKeys.cpp): every object of the tree from the root
    // (made when missing) that takes keyboard input (IKeyboardReceiver),
    // visible or not, in pre-order, gets the key down (down set) or up, or the
    // character. The tree is listed first, so an object a handler adds is not
    // told (a widget opened by a key would otherwise handle that same key
    // again); the listed ones are held weakly, so one a handler destroys on
    // the way is passed over.
    void SendKeyToWidgets(int key, bool down);
    void SendCharToWidgets(int character);
    bool AreResourcesLoaded() const { return m_resourcesLoaded; }
    // Adds dt to the time (no clamp) and updates the root's tree, under the
    // process-wide update lock.
    void Update(float dt) override;
    float GetTime() const override { return m_time; }
    float GetLastDeltaTime() const override { return m_lastDeltaTime; }
    // Without a renderer nothing at all. Otherwise, under the process-wide
    // render lock: the draw-order counter restarts at 1, the root numbers its
    // tree (UpdateDrawOrder), then the renderer draws the frame.
    void Render() override;
    // Render, timing both passes in milliseconds (truncated) and taking the
    // renderer's draw count. preRender is written only when there is a root;
    // nothing is written without a renderer. Each pointer may be null.
    void RenderWithStats(uint64_t* preRender, uint64_t* render, int64_t* drawCount);
    // The object a pointer at the global point would reach, searched from the
    // top dialog (or the root when no dialog is open) down: empty while the
    // pointer is outside the input's rectangle with the system cursor shown,
    // for x or y below 1 unless all is set, and when nothing there takes it.
    std::shared_ptr<IHierarchyObject> PickObjectAtPoint(const vec2& point, bool all) override;
    // Finishes the busy objects in steps, those reporting the smallest time
    // first, each step followed by a zero-length Update, until none is busy.
    // After kMaxFastForwardSteps steps it logs an error naming a busy object
    // and its class and returns.
    void FastForward(int reason) override;
    bool IsFastForwarding() const override { return m_fastForwarding; }
    int GetFastForwardReason() const override { return m_fastForwardReason; }
    static constexpr int kMaxFastForwardSteps = 10000;

    // ---- Locations and the dialog stack (HierarchyDialogs.cpp)
    // Every object of the tree, the root first, is told that the player
    // arrived; a second call without LeaveLocation only warns.
    void EnterLocation() override;
    // Closes every open dialog (accepted, at once), tells every object, the
    // root first, and has the project stop the current voice-over. Nothing
    // outside a location.
    void LeaveLocation() override;
    bool IsInLocation() const override { return m_inLocation; }

    // The dialog stack: the open dialogs, bottom first, held weakly; the last
    // is the top, where picking starts. Dialogs are scene objects that
    // implement ISceneDialog (scene/SceneDialog.h). Entries of dialogs that no
    // longer exist are dropped whenever the stack is shown on, closed or its
    // top is read, and the project is told as for a removal.
    //
    // Puts the dialog on top: at full opacity and shown at once for a fade
    // time of 0, else fading in over the time; then its "OnOpen" actions run
    // and the project hears OnDialogStackOpened (whether the stack was empty). An
    // empty pointer does nothing; a dialog already open, or an object that is
    // no dialog, only warns.
    void ShowDialog(const std::shared_ptr<CHierarchyObject>& dialog, float fadeTime);
    // Closes the dialogs from the top down to the target: each one that is
    // not fading fades out (over the time only when the target is the top
    // dialog, else at once) and fires "OnCancel" or "OnAccept" (trigger, its
    // own handler, then its actions). An empty target closes them all, and so
    // does a target that is not open (it is never met on the walk). Warns when no dialog is open. A dialog leaves the
    // stack when it hides; an entry that is no dialog leaves it after its events.
    void HideDialog(const std::shared_ptr<CHierarchyObject>& target, bool cancel, float fadeTime);
    // Puts any object on top without showing it, firing or telling the project
    // (picking starts there); false for an empty pointer or an object already on it.
    bool PushDialog(const std::shared_ptr<CHierarchyObject>& dialog);
    // Takes the topmost entry of the dialog off the stack and tells the
    // project (whether the stack is now empty); nothing when it is not there.
    void RemoveDialog(const std::shared_ptr<CHierarchyObject>& dialog);
    // The top dialog; empty when none is open.
    std::shared_ptr<CHierarchyObject> GetTopDialog();
    // Appends, bottom first, the first open dialog of the named class (exactly
    // that class, or that class or one derived from it) and every open dialog
    // above it; nothing when none is of the class or the class is unknown.
    void GetDialogsFrom(const std::string& className, bool exact,
                        std::vector<std::shared_ptr<CHierarchyObject>>& out) const;
    size_t GetDialogCount() const { return m_dialogs.size(); }
    // The dialog at the index, bottom first; empty out of range or when gone.
    std::shared_ptr<CHierarchyObject> GetDialog(size_t index) const
    {
        return index < m_dialogs.size() ? m_dialogs[index].lock() : nullptr;
    }

    // ---- The project link
    void SetProject(const std::shared_ptr<IHierarchyProject>& project) override { m_project = project; }
    std::shared_ptr<IHierarchyProject> GetProject() const override { return m_project.lock(); }
    void SetProjectFlag(bool flag) override { m_projectFlag = flag; }
    bool GetProjectFlag() const override { return m_projectFlag; }
    void AddObjectToProject(const std::shared_ptr<IHierarchyObject>& object) override;

    // ---- Identity and state
    const KELM_GUID& GetGUID() const override { return m_guid; }
    const std::string& GetName() const override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) override { m_modified = modified; }
    bool IsEditorHierarchy() const override { return m_editor; }
    bool IsVisited() const override { return m_visited; }
    void SetVisited() override { m_visited = true; }
    void NotifyRoot() override;
    // Stores the document's own shared pointer and makes it alive.
    void SetSelf(const std::shared_ptr<IHierarchy>& self);

    // ---- XML form (SceneXml.cpp). A scene document's root element holds
    // "OBJECT" records: attributes "NAME", "CLASSNAME", "GUID" (eleven numbers),
    // "HIDDEN" (the marked flag) and "EDITORONLY" (read only), a "SCHEMA" child
    // with the field data and the child records. Every GUID read takes the
    // scope; a GUID that is missing, null or repeated within one load, or that
    // names a registered object, gets a fresh GUID of its own.

    // Loads the "OBJECT" records of the node under the parent (top level
    // without one). False, with nothing loaded, for a missing node or a tree
    // deeper than the depth limit allows.
    bool LoadFromNode(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& parent,
                      SLoadOptions* options);
    bool LoadFromNode(const std::shared_ptr<IXMLNode>& node,
                      const std::shared_ptr<IHierarchyObject>& parent) override;
    // Checks the node first; only a loadable node (one with at least one
    // record, within the depth limit) empties the document when clear is set.
    bool LoadFromNodeCleared(const std::shared_ptr<IXMLNode>& node, bool clear) override;
    // Parses XML text from the reader, then LoadFromNodeCleared; XML that does
    // not parse leaves the document untouched.
    bool LoadFromXml(const std::shared_ptr<IStreamReader>& reader, bool clear);
    // Writes the whole document (one record, the root) into the node, named "HIERARCHY".
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node);
    // The same as SaveToNode: the root and everything below it.
    bool SaveRootToNode(const std::shared_ptr<IXMLNode>& node) override { return SaveToNode(node); }
    // Writes one object as a record into the node, with its subtree when recursive.
    bool SaveObjectToNode(const std::shared_ptr<CHierarchyObject>& object,
                          const std::shared_ptr<IXMLNode>& node, bool recursive = true);
    // Names the node "HIERARCHY" and writes the object (an object of this
    // document) as its one record, with its subtree when recursive.
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& object,
                    bool recursive);
    // Writes the document as XML text; the unsaved-changes flag is cleared
    // only when the whole text was written.
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer);

    // ---- Binary form (SceneBinary.cpp): the compiled twin of a scene file. A
    // block header, one hierarchy chunk (tag 7: the GUID list, a root flag and
    // the root's object record, tag 2, with its children nested) and the type
    // table. Trees deeper than the chunk nesting allows are refused on save.

    // The twin of a scene file name: a name containing ".kelmmap" with its last
    // three characters replaced by "bin"; empty for any other name.
    static std::string GetBinaryFileName(const std::string& fileName);
    // Writes the whole document; false (nothing written) for a tree too deep
    // or too wide for the format, and for a failed write. The unsaved-changes
    // flag is cleared only on success.
    bool SaveBinary(const std::shared_ptr<IStreamWriter>& writer) override;
    // Reads a whole binary scene. Its head is checked before anything more is
    // read (the block's mark, its table offset, the hierarchy chunk, a size of
    // at most kMaxBinarySceneSize), the rest in full before the document is
    // emptied (when clear is set); bad data logs an error, leaves the document
    // as it was and gives false.
    bool LoadBinary(const std::shared_ptr<IStreamReader>& reader, bool clear);
    // The largest binary scene a load takes.
    static constexpr uint32_t kMaxBinarySceneSize = 1u << 30;
    // The same under the parent: the stored root stands for it and is not
    // made; its children are made under the parent (without a parent, or with
    // clear set, the stored root is the top object).
    bool LoadBinary(const std::shared_ptr<IStreamReader>& reader, bool clear,
                    const std::shared_ptr<IHierarchyObject>& parent);

    // ---- In-memory record (SceneBinary.cpp): copies of subtrees inside the
    // running program. One hierarchy chunk (tag 7) holding the full 20-byte
    // GUIDs of the subtree in pre-order, a record count and the object records
    // (tag 2): name, class name, 20-byte GUID, marked byte, the object's class
    // record, a 32-bit child count and the children's records nested inside.
    // No header and no type table; nothing is patched into a file.

    // Writes the object's subtree (an object of this document). Leaves the
    // unsaved-changes flag alone; false, with nothing written (logged), when
    // the object is not ours, there is no stream or a write fails.
    bool SaveGuidTable(const std::shared_ptr<IStreamWriter>& writer,
                       const std::shared_ptr<IHierarchyObject>& object);
    // Writes one object record (with its subtree when recursive) at the
    // writer's end and patches its size; the record's byte count, 0 on failure.
    static uint32_t SaveObjectToStream(const std::shared_ptr<IStreamWriter>& writer, CHierarchyObject& object,
                                       bool recursive);
    // Reads a stream holding one record. With a parent the record's children
    // go under the parent and the record itself is dropped; without one the
    // record is loaded at the top level. False, with nothing loaded, for
    // another record count and for damaged data.
    bool LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                               const std::shared_ptr<IHierarchyObject>& parent);
    // Reads every record of the stream, each directly under the parent (top
    // level when empty). The whole structure is checked before anything is
    // made: damaged data (a truncation, a count or length beyond the bytes
    // left, nesting past the depth limit) logs an error, loads nothing and
    // gives false. Every GUID takes the scope; the copies of objects whose
    // GUIDs are taken get fresh ones, and references and connections inside
    // the loaded records follow them.
    bool LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                               const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options);

    // ---- Saving XML files through the file system (SceneFiles.cpp). Failures
    // to open log "Failed to save hierarchy: %s, in path: %s". The
    // unsaved-changes flag is cleared only when the whole file was written.

    // The whole document, as name in the folder path (a folder of the file
    // system's root folders).
    bool Save(const std::string& fileName, const std::string& path) override;
    // One object (with its subtree when recursive) as the one record of the
    // file; a path outside the root folders is written there directly.
    bool Save(const std::string& fileName, const std::string& path,
              const std::shared_ptr<IHierarchyObject>& object, bool recursive) override;

    // ---- Scene files through the file system (SceneFiles.cpp). Failures are
    // logged ("Failed to load hierarchy: %s,") and give false.
    // A whole scene file: the binary twin when the document is not an editor
    // document and the file system has the twin ("Force loading from bin: %s"),
    // else the XML file. Names the document after the file's base name.
    bool Load(const std::string& fileName, bool clear) override;
    // A scene file's objects under the parent (the top level when empty); the
    // document keeps its name.
    bool Load(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) override;
    // The named binary scene file as the whole document.
    bool LoadFromStream(const std::string& fileName, bool clear) override;

    // Loading in two halves, for loads that read on a worker thread: reading
    // touches no scene object and may run on any thread; the objects are made
    // on the main thread from what was read.
    struct SSceneFileData
    {
        // The file asked for (the document takes its base name).
        std::string fileName;
        // The parsed XML file, or the bytes of the binary twin (in memory).
        std::shared_ptr<IXMLNode> document;
        std::shared_ptr<IStreamReader> binary;
        // Where it was read from, for messages: the file, or package and entry.
        std::string source;
        bool IsRead() const { return document != nullptr || binary != nullptr; }
    };
    // Reads a scene file as Load(fileName, clear) would: the binary twin when
    // not for an editor document and the file system has it (at most
    // kMaxBinarySceneSize bytes), else the XML file, parsed. Failures are
    // logged as Load logs them; the result then holds nothing read.
    static SSceneFileData ReadSceneFile(const std::string& fileName, bool editor);
    // Makes the document from what ReadSceneFile read, as Load(fileName,
    // clear) does (the document is named after the file on success). False,
    // with the document as it was, when nothing was read or the data is bad.
    bool LoadSceneFile(const SSceneFileData& data, bool clear);
    // The named binary scene file under the parent.
    bool LoadFromStream(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent);
    struct SSceneMeasure;
    static void MeasureXmlScene(const std::shared_ptr<IXMLNode>& document, SSceneMeasure& measure);
    static bool MeasureBinaryScene(const std::shared_ptr<IStreamReader>& reader, SSceneMeasure& measure);
    // Reads a scene file from the entries of a package read on its own (a
    // player's save): the binary twin's entry when the package has it, else
    // the XML entry. Nothing is asked of the file system.
    static SSceneFileData ReadSceneEntry(const std::string& fileName, const CDetachedPackage& package);

    // What the objects of a read scene file would be, found without making
    // any of them.
    struct SSceneMeasure
    {
        uint64_t objects = 0;
        uint64_t mostChildren = 0; // the most child objects of one object
        int levels = 0;            // the deepest nesting (1: the root alone)
        // An estimate of the memory the objects take: their classes' sizes
        // and kObjectMemoryEstimate for each.
        uint64_t memory = 0;
    };
    // The bytes an object is reckoned to take beyond its class's size (its
    // name, its place among its parent's children, its registration).
    static constexpr uint64_t kObjectMemoryEstimate = 256;
    // The most children of one object the binary form (and so a save) holds.
    static constexpr uint32_t kMaxSavedChildren = 0xFFFF;
    // Measures what ReadSceneFile or ReadSceneEntry read; false when nothing
    // was read or the binary data is damaged.
    static bool MeasureSceneFile(const SSceneFileData& data, SSceneMeasure& measure);
    // A scene a save may hold: the binary form can write it back (at most
    // 65535 children of one object, nesting within the binary form's levels)
    // and its objects take at most three times the file's size plus 64 MiB.
    // False with the reason otherwise.
    // A scene a save holds in its XML form (the HUD) is held to the memory
    // bound alone (binaryForm false).
    static bool CheckSavedScene(const SSceneMeasure& measure, uint64_t fileSize, bool binaryForm,
                                std::string& reason);

    // ---- Registered names and objects
    void RegisterName(const std::string& name) override;
    size_t GetRegisteredNameCount() const override { return m_registeredNames.size(); }
    std::vector<std::string> GetRegisteredNames() const override;
    void RegisterObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void UnregisterObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void PurgeObjects() override;
    std::shared_ptr<IHierarchyObject> GetRegisteredObject(size_t index) const override;

    // ---- Build pass and gathering (HierarchyBuild.cpp, HierarchyGather.cpp)

    // The build pass over the whole tree, in steps that each walk the list of
    // objects gathered first: marked "CGroup" nodes without children or that
    // no property of kind 1 of their parent names are destroyed; childless
    // "CDelayAction" and "CGroupAction" objects are destroyed; the remaining
    // marked groups are flattened (each member renamed "<group>_<member>" and
    // moved under the group's parent, then the group destroyed); tracks are
    // compacted and destroyed when they hold nothing; lip-sync comment actions
    // prepare their data. Logs " Removed objects: ..." with running totals
    // over every call in the process and, with a report stream, writes the
    // HTML counts of panels, actions, conditions and keys. A member that
    // cannot move (its parent already has a child of its name) stops the
    // flattening of its group: the error names both, and the group stays with
    // the members it still holds.
    void BuildHierarchy(const std::shared_ptr<IStreamWriter>& report) override;
    // The running totals of the build pass in this process.
    static void GetBuildTotals(int& removed, int& gathered);
    // Appends, in walk and property order, every text key of the tree (the
    // empty one too) to textKeys, a line "<b>key</b> (Full.Name)</br>" for
    // each non-empty key the dictionaries lack to htmlLines, and each sound
    // script that exists (a text key's "<key>.snd", a file-name property
    // holding ".snd") to sounds, after handing it to the core's sound-script
    // loader. Nothing at all without a root, an engine core or its locale
    // system.
    void GatherSoundsAndTexts(std::vector<std::string>& sounds, std::vector<std::string>& textKeys,
                              std::vector<std::string>& htmlLines);
    // For every object of class "CHOItem" (or derived), in tree order, whose
    // "HO Item name" and "Texture Name" are both non-empty, appends the two
    // texts to the two lists (which stay parallel). Nothing without a root,
    // an engine core or a registered "CHOItem".
    void GatherHOItems(std::vector<std::string>& itemNames, std::vector<std::string>& textureNames);

    // ---- Templates, copies, moves and class changes (HierarchyEditing.cpp)

    // Through the project's FindTemplate, then CloneObject under the parent and
    // Rename to name (a copy whose new name a sibling has keeps the name the
    // load gave it). Errors: "No parent in CreateFromTemplate!", "No Project
    // in CreateFromTemplate!", "Unable to find template %s!", "Failed to clone
    // template %s!".
    std::shared_ptr<IHierarchyObject> CreateFromTemplate(const std::string& name, const std::string& templateName,
                                                         const std::shared_ptr<IHierarchyObject>& parent,
                                                         int contentKind) override;
    std::shared_ptr<IHierarchyObject> CreateFromTemplate(const std::string& name, const std::string& templateName,
                                                         const std::shared_ptr<IHierarchyObject>& parent) override;
    // The object's hierarchy saves its subtree as XML; the parent's hierarchy
    // loads it under the parent (fresh GUIDs for taken ones, inner references
    // following the copies). A copy under the object's own parent is saved
    // under the object's name with "_cloned" (when no sibling has that name).
    // The copy is the one top object the load made; a load that made none or
    // several has what it made destroyed and gives empty. A copy made while
    // its hierarchy is in a location enters it, in pre-order. options: the
    // load's replacer is handed out when wanted (made is not read).
    std::shared_ptr<IHierarchyObject> CloneObject(const std::shared_ptr<IHierarchyObject>& object,
                                                  const std::shared_ptr<IHierarchyObject>& parent) override;
    std::shared_ptr<IHierarchyObject> CloneObject(const std::shared_ptr<IHierarchyObject>& object,
                                                  const std::shared_ptr<IHierarchyObject>& parent,
                                                  SLoadOptions& options);
    // The same through the in-memory record (SaveGuidTable and
    // LoadObjectsFromMemory of this hierarchy: object and parent are ours).
    std::shared_ptr<IHierarchyObject> CloneObjectDeep(const std::shared_ptr<IHierarchyObject>& object,
                                                      const std::shared_ptr<IHierarchyObject>& parent) override;
    std::shared_ptr<IHierarchyObject> CloneObjectDeep(const std::shared_ptr<IHierarchyObject>& object,
                                                      const std::shared_ptr<IHierarchyObject>& parent,
                                                      SLoadOptions& options);
    // MoveObjectToHierarchy when the new parent belongs to another hierarchy,
    // else MoveObjectInHierarchy; with keepGlobalPosition a 2D object is put
    // back where it was on the screen. False for an empty object or parent.
    bool MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                    const std::shared_ptr<IHierarchyObject>& newParent, bool keepGlobalPosition) override;
    // Both moves refuse (false, logged, nothing changed) an object that is not
    // ours, the root, a new parent that is the object or one of its
    // descendants or that is not alive, a move past the depth limit, and a new
    // parent that has a child of the object's name ("Object '%s' already have
    // child named '%s'"). Moving to the current parent changes nothing. A
    // move tells the object's descendants (OnParentMoved, parents first) and
    // makes the gathered fast-forward list stale.
    bool MoveObjectInHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                               const std::shared_ptr<IHierarchyObject>& newParent);
    // Into the new parent's hierarchy: the subtree keeps its GUIDs and fields
    // and belongs to that hierarchy afterwards; when only one of the two has
    // its resources loaded, the moved objects load theirs (then
    // OnLoadResources) or unload them.
    bool MoveObjectToHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                               const std::shared_ptr<IHierarchyObject>& newParent);
    // OnParentMoved on every descendant of the moved object, in pre-order.
    void DoCallOnParentMoved(const std::shared_ptr<CHierarchyObject>& moved);
    // Steps: same class name, the object itself; else a new object of the
    // class (under the same parent, with the same GUID), the values of the
    // properties both classes have with the same kind (two passes), the
    // connections of every event, the children (unmarked ones, and marked ones
    // named after a field prefix or an "Events" anchor of the new class; the
    // others are destroyed), then the old object is destroyed and the new one
    // takes its name and index. A class that cannot be made, or a root class
    // change to a class that is no root, leaves the object as it was and
    // returns it (logged).
    std::shared_ptr<IHierarchyObject> ChangeObjectClass(const std::shared_ptr<IHierarchyObject>& object,
                                                        const std::string& className) override;

private:
    struct SXmlLoad;
    struct SMemoryLoad;
    // SaveGuidTable's record built in bytes (emptied first); false, logged,
    // when the object is not ours or a write fails (bytes then hold no record).
    bool SaveGuidTable(std::vector<uint8_t>& bytes, const std::shared_ptr<IHierarchyObject>& object);
    bool LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                               const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options,
                               bool oneRecord);
    std::shared_ptr<CHierarchyObject>
    DoLoadFromMemory(IStreamReader& reader, const std::shared_ptr<CHierarchyObject>& parent,
                     SMemoryLoad& load, std::vector<std::shared_ptr<CHierarchyObject>>* dropInto);
    bool WriteXmlFile(const std::string& fileName, const std::string& path, uint32_t flags,
                      const std::shared_ptr<IXMLNode>& document);
    // LoadFromNode once the node's records are counted and its nesting known.
    bool LoadRecords(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<CHierarchyObject>& parentObject,
                     SLoadOptions* options, size_t records, int nesting);
    std::shared_ptr<CHierarchyObject> DoLoadNode(const std::shared_ptr<IXMLNode>& element,
                                                 const std::shared_ptr<CHierarchyObject>& parent, SXmlLoad& load);
    void DoCallOnLoad(const std::shared_ptr<CHierarchyObject>& object, const CGuidReplacer& replacer);
    static void RemapObjectGuids(CHierarchyObject& object, const CGuidReplacer& replacer);
    bool Owns(const IHierarchyObject& object) const;
    std::shared_ptr<CHierarchyObject> ResolveParent(const std::shared_ptr<IHierarchyObject>& parent);
    KELM_GUID NewObjectGuid() const;
    // Runs the operation on every object of a fresh walk from the root.
    template <typename Operation> void ForEachObject(Operation operation);
    void CollectFastForwardObjects(std::vector<std::weak_ptr<CHierarchyObject>>& objects);
    void SelectNextBusyObjects(const std::vector<std::weak_ptr<CHierarchyObject>>& objects,
                               std::vector<std::weak_ptr<CHierarchyObject>>& selection);
    // Drops the entries of dialogs that no longer exist; true when any went.
    bool PurgeDialogs();

    std::string m_name;
    std::shared_ptr<CHierarchyObject> m_root;
    bool m_editor;
    bool m_resourcesLoaded = false;
    float m_time = 0.0f;
    float m_lastDeltaTime = 0.0f;
    std::weak_ptr<IHierarchyProject> m_project;
    bool m_projectFlag = false;
    bool m_fastForwarding = false;
    int m_fastForwardReason = 0;
    // True while the object list FastForward gathered still matches the tree;
    // creations and moves clear it.
    bool m_fastForwardListCurrent = true;
    std::vector<std::weak_ptr<CHierarchyObject>> m_dialogs;
    bool m_inLocation = false;
    bool m_finalizing = false;
    std::shared_ptr<IHierarchy> m_self;
    bool m_alive = false;
    bool m_modified = false;
    KELM_GUID m_guid;
    std::map<std::string, std::pair<bool, bool>> m_registeredNames;
    bool m_visited = false;
    unsigned char m_guidScope = 0;
    std::vector<std::weak_ptr<IHierarchyObject>> m_registeredObjects;
    // The visiting order of a large tree, for the update and for the
    // draw-order pass (each kept under its own pass's lock).
    CWalkAhead m_updateAhead;
    CWalkAhead m_drawOrderAhead;
};

// A new, activated scene document.
std::shared_ptr<CHierarchy> CreateHierarchy(bool editor);

// Finalizes every scene document that is still alive, with a root or without
// one (a document whose load failed), each logged; the core's shutdown calls
// it so that no document outlives the core. Returns how many were finalized.
size_t FinalizeOpenHierarchies();
} // namespace Tarvo
