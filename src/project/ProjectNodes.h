#pragma once
// The nodes of the project tree. A game project is a tree of reflected objects
// under the CProject root: plain folders (CProject_Group) and one node per
// scene file of the game (CProject_Hierarchy and its kinds). A node names its
// scene file and carries the per-scene switches that the project, the zoom
// system, the cheat console and the resource tools read; it never loads its
// scene itself: the project does, and calls OnEnter when it switches to it.
//
// The class names are part of the content format: several parts of the engine
// and the resource tools tell the kinds apart by name ("CProject_Location",
// "CProject_HUD", "CProject_CutScene", ...).
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CProject;
class CProject_GameContent;
class IHierarchy;

// A folder of the project tree.
class CProject_Group : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Group, CHierarchyObject)

public:
    CProject_Group() = default;
    ~CProject_Group() override;
};

// One scene of the project: a node of the project tree naming its file.
class CProject_Hierarchy : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Hierarchy, CHierarchyObject)

public:
    CProject_Hierarchy() = default;
    ~CProject_Hierarchy() override;

    // Called by the switch sequence on the node it switches to, before the
    // location of its scene is entered. The base does nothing.
    virtual void OnEnter(const std::shared_ptr<CProject_GameContent>& content);
    // Only the strategy guide answers true.
    virtual bool IsStrategyGuide() const { return false; }
    // Only a zoom node can answer true ("Use Own Res Group").
    virtual bool UsesOwnResGroup() const { return false; }
    // "No Res Group": the resource tools skip the node.
    virtual bool IsNoResGroup() const { return m_noResGroup; }
    // "Is Main Menu".
    virtual bool IsMainMenu() const { return m_mainMenu; }
    // "Filename".
    virtual const std::string& GetFileName() const { return m_fileName; }
    // A location with "Disable InGameMenu" set answers false; every other node true.
    virtual bool IsInGameMenuAllowed() const { return true; }

    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    const std::string& GetCheat() const { return m_cheat; }
    bool IsForceNoBack() const { return m_forceNoBack; }
    // "Target" (unused by the engine) and "Custom ZoomScene", the zoom scene
    // this node uses instead of the project's common one.
    std::shared_ptr<IHierarchyObject> GetTarget() { return m_target.lock(); }
    std::shared_ptr<CHierarchyObject> GetCustomZoomScene() { return m_customZoomScene.lock(); }
    bool HasCustomZoomScene() const { return !m_customZoomScene.IsNull(); }

    // The root of the hierarchy that holds the node when that root's class is
    // exactly "CProject"; empty otherwise.
    std::shared_ptr<IHierarchyProject> GetProject() const override;
    std::shared_ptr<CProject> GetProjectRoot() const;
    // The names from below the project down to this node, joined by '.'.
    std::string GetFullName() const override;

private:
    std::string m_fileName;
    std::string m_cheat;
    bool m_forceNoBack = false;
    reference_ptr<IHierarchyObject> m_target;
    // A zoom scene ("CZoomScene" in content); typed by its base here because
    // the zoom classes live in a higher layer.
    reference_ptr<CHierarchyObject> m_customZoomScene;
    bool m_noResGroup = false;
    bool m_mainMenu = false;
};

// A hidden-object scene: the project's IsInHOGame asks for this kind.
class CProject_HOGame : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_HOGame, CProject_Hierarchy)
public:
    ~CProject_HOGame() override;
};

class CProject_Location : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Location, CProject_Hierarchy)

public:
    // The object-flags bit of "Disable InGameMenu".
    static constexpr uint32_t kDisableInGameMenuFlag = 0x10000u;

    ~CProject_Location() override;
    bool IsInGameMenuAllowed() const override { return (GetObjectFlags() & kDisableInGameMenuFlag) == 0; }
    // "Zoom Root": the object of the location's scene under which the game
    // content puts the zoom groups of the zooms linked to it.
    std::shared_ptr<IHierarchyObject> GetZoomRoot() { return m_zoomRoot.lock(); }

private:
    reference_ptr<IHierarchyObject> m_zoomRoot;
};

class CProject_Items : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Items, CProject_Hierarchy)
public:
    ~CProject_Items() override;
};

class CProject_MiniGame : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_MiniGame, CProject_Hierarchy)
public:
    ~CProject_MiniGame() override;
};

class CProject_Diary : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Diary, CProject_Hierarchy)
public:
    ~CProject_Diary() override;
};

class CProject_Zoom : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Zoom, CProject_Hierarchy)

public:
    ~CProject_Zoom() override;
    bool UsesOwnResGroup() const override { return m_useOwnResGroup; }

private:
    bool m_useOwnResGroup = false;
};

class CProject_InGameMenu : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_InGameMenu, CProject_Hierarchy)
public:
    ~CProject_InGameMenu() override;
};

class CProject_HUD : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_HUD, CProject_Hierarchy)
public:
    ~CProject_HUD() override;
};

// The dialogs of one game content ("Content Type": 0 Standard, 1 CE, 2 Extras).
class CProject_Dialogs : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Dialogs, CProject_Hierarchy)

public:
    ~CProject_Dialogs() override;
    int GetContentType() const { return m_contentType; }

private:
    int m_contentType = 0;
};

// The objects that scenes instantiate by name.
class CProject_Templates : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Templates, CProject_Hierarchy)
public:
    ~CProject_Templates() override;
};

// A start-up scene outside the game contents (title, studio logos).
class CProject_StartupMap : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_StartupMap, CProject_Hierarchy)
public:
    ~CProject_StartupMap() override;
};

class CProject_CutScene : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_CutScene, CProject_Hierarchy)
public:
    ~CProject_CutScene() override;
};

// A map that loads its scene ("Filename") on request into an object of a
// running scene (a hidden-object instance brings its scene in this way): the
// objects at the top of the loaded scene move, in their order, under the
// target object, and the node fires "OnLoad" (ProjectMapNodes.cpp).
//
// LoadInto records the request; the node's per-frame Update carries it out
// while the I/O manager is idle: a background task only reads the file (the
// parsed XML or the binary twin's bytes), and the scene objects are made and
// moved on the main thread in a later frame. A new request replaces the
// pending one (a read still running is left to finish unused).
// LoadIntoNow does the same at once on the calling thread.
//
// Without a live target object the content goes under the root of the
// target scene; when the scene is gone too the warning "Terget object was
// removed, map won't be loaded" is logged and nothing fires.
class CProject_CustomMap : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_CustomMap, CProject_Hierarchy)
public:
    // The load states.
    static constexpr int kIdle = 0;
    static constexpr int kRequested = 1;
    static constexpr int kLoading = 2;

    CProject_CustomMap();
    ~CProject_CustomMap() override;

    // Records a load into the object (its own scene when no scene is given)
    // or into the scene's root; false, nothing changed, when both are empty.
    bool LoadInto(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchy>& scene);
    // Loads and moves at once (the object, else the scene's root, receives
    // the content), fires "OnLoad" and returns true. False when both are
    // empty (nothing changed) or a move is refused: the loaded scene is then
    // kept and the next Update finishes it as a background load.
    bool LoadIntoNow(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchy>& scene);
    // A request waits or a load runs.
    bool IsLoading() const { return m_state != kIdle; }
    int GetLoadState() const { return m_state; }
    void Update(float timeStep) override;
    void Destroy() override;
    // When set, a requested load is read and built within the frame that
    // carries it out (after the I/O manager's running job ends) instead of
    // over later frames: a developer run with a fixed frame step then plays
    // the same, frame for frame, however fast the machine reads.
    static void SetLoadsWithinFrame(bool within);

private:
    struct SRead;
    // Moves the top objects of the loaded scene under the parent, in order;
    // false at the first refused move.
    bool MoveContent(const std::shared_ptr<IHierarchyObject>& parent);
    // Ends the loaded scene, goes idle and fires "OnLoad".
    void Finish();

    std::shared_ptr<IHierarchy> m_loadedScene;
    std::weak_ptr<IHierarchy> m_targetScene;
    std::weak_ptr<IHierarchyObject> m_targetObject;
    int m_state = kIdle;
    // The file being read by the background task (empty when the loaded
    // scene is already built).
    std::shared_ptr<SRead> m_read;
};

// Connects the game to the platform's dashboard service: while the node
// lives, the service's callback takes the player back to the main menu (the
// dialog on top of the location closes, then the main-menu request). Without
// platform services or a dashboard service nothing is registered.
class CProject_Dashboard : public CProject_Hierarchy
{
    TARVO_DECLARE_CLASS(CProject_Dashboard, CProject_Hierarchy)
public:
    ~CProject_Dashboard() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Destroy() override;
    // What the callback runs: nothing without a project or outside a game content.
    void OnDashboard();

private:
    void RegisterCallback();
};

// The strategy guide: a cutscene whose children are zoom nodes, one per set
// of guide pages. Its first entry builds the guide in its scene: a
// "CZoomGroup" per zoom child (in child order, up to the first child that is
// not a zoom node) loaded from that child's file, the pop-up on each group's
// chain of first children hidden, then the scene's zoom scene takes the
// contents. Later entries build nothing; a missing project or scene leaves
// the guide unbuilt, so the next entry tries again.
class CProject_StrategyGuide : public CProject_CutScene
{
    TARVO_DECLARE_CLASS(CProject_StrategyGuide, CProject_CutScene)
public:
    ~CProject_StrategyGuide() override;
    bool IsStrategyGuide() const override { return true; }
    void OnEnter(const std::shared_ptr<CProject_GameContent>& content) override;
    void LoadStrategyGuide(const std::shared_ptr<IHierarchy>& scene);
    bool IsBuilt() const { return m_built; }

private:
    bool m_built = false;
};

// The nearest ancestor of the object that is a project, or empty.
std::shared_ptr<CProject> FindProjectAbove(const CHierarchyObject& object);

// Registers the node classes of this file.
void RegisterProjectNodeClasses();
} // namespace Tarvo
