#pragma once
// The walk of a game project for the resource tools: which scenes the project
// lists, what each scene refers to, and the engine's file system as the
// records see it.
//
// The walk (CollectProjectReferences) takes the project's scene nodes by class,
// in this order: "CProject_Location", "CProject_HUD", "CProject_InGameMenu",
// "CProject_Hierarchy", "CProject_CutScene" (each with the classes derived
// from it; a class the registry does not know gives no node). A node met again
// is counted and skipped. For each node, and then for each child of it that
// is a CProject_Hierarchy not met before, the scene file named by the node's
// "Filename" is loaded into a new hierarchy, its references and font texts
// are collected (HierarchyScan.h) with the node as their use, and the
// hierarchy is finalised. With skipNoResGroup, a node whose "No Res Group" is
// set contributes nothing from its file. Then the project's own hierarchy is
// collected with no node (a node's "Filename" is its scene, walked above, not
// a resource of the project), and last the pictures that the engine's game.json
// lists for the splash screen (the "image" of each element of its
// "splashscreen" array, at most 256) as the project's own. A scene file that
// does not load is logged and skipped. Before each listed node the caption
// "Gathering data from hierarchies... [d/n]" goes to the listener, after it
// the progress (nodes done, nodes listed).
//
// A node's use carries its full name and class, whether its parent is a
// CProject_Hierarchy (and the parent's full name), a zoom's "Use Own Res
// Group", and the game content that holds it: the nearest ancestor that is a
// CProject_GameContent gives its "Content Type" and name; without one the
// content type is 4 and there is no content name.
//
// The scene queries (IResourceSceneQuery) answer what only the 2D scene
// classes know: which object is a scene, its scene type and its atlas
// downscale factor. The core set-up installs the engine's answers; the
// default finds scenes by the class name "CBaseScene2D" (and classes derived
// from it), reads their "Scene Type", and gives the downscale factor 1.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IFileSystem;
class IHierarchy;
class IHierarchyObject;
struct SResourceScan;

class IResourceSceneQuery
{
public:
    virtual ~IResourceSceneQuery() = default;
    // The object itself or its nearest ancestor that is a 2D scene; empty when
    // none is (or the object is empty).
    virtual std::shared_ptr<IHierarchyObject> FindEnclosingScene(const std::shared_ptr<IHierarchyObject>& object) = 0;
    // The scene's "Scene Type".
    virtual int GetSceneType(IHierarchyObject& scene) = 0;
    // The atlas downscale factor of the scene on the current device.
    virtual float GetAtlasDownscaleFactor(IHierarchyObject& scene) = 0;
};

// Installs the engine's scene queries (null: the default again).
void SetResourceSceneQuery(std::shared_ptr<IResourceSceneQuery> query);
// The installed scene queries, or the default.
std::shared_ptr<IResourceSceneQuery> GetResourceSceneQuery();

struct SProjectWalkListener
{
    std::function<void(const std::string& caption)> caption;
    std::function<void(size_t done, size_t total)> progress;
};

void CollectProjectReferences(IHierarchy& project, SResourceScan& scan, bool skipNoResGroup,
                              const SProjectWalkListener& listener = {});

// The objects of the hierarchy of the named class or derived from it, in the
// hierarchy's order; none for a class the registry does not know.
std::vector<std::shared_ptr<IHierarchyObject>> FindObjectsOfClass(IHierarchy& hierarchy, const char* className);
// The value of the object's property as text; empty without the property.
std::string GetPropertyText(IHierarchyObject& object, const char* name);

// Fills the scan's file view and mapped names from the engine's file system
// (every mapped file, in the file system's order).
void CollectFileSystemNames(const std::shared_ptr<IFileSystem>& fileSystem, SResourceScan& scan);
} // namespace Tarvo
