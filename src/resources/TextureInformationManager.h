#pragma once
// The texture information manager: the engine's bookkeeper of which texture
// and movie files the project uses. One manager lives per process; the engine
// core holds it in its service slot from start-up to shutdown and hands it out
// through IKelm::GetTextureInformationManager. The running game never calls it:
// its work serves the editor and the build tools.
//
// What exists so far is the manager's life and the progress reporting of a
// collection run. A run has four stages, reported in this order:
//   1. gathering data from the file system,
//   2. gathering data from the project's hierarchies,
//   3. finalising the texture information,
//   4. synchronising the texture resource hierarchies.
// Each stage's fraction (0 to 1) is kept in one SLoadProgress record, whose
// spare stage no run advances; the overall percentage is
// SLoadProgress::GetPercent, so a completed run ends at 105. Percentages reach
// the listeners by the pass-on rule of resources/ResourceProgress.h.
//
// A run drives the reporting through BeginProgress, BeginStage, AdvanceStage,
// ReportMessage and EndProgress, in that order of use:
//   BeginProgress OnStart to every listener; the record and the last passed-on
//                 percentage become 0; the percentage (0) is passed on.
//   BeginStage    the stage's fraction becomes 0, the percentage is passed on
//                 by the rule, then the stage's status text goes to every
//                 listener (OnMessage).
//   AdvanceStage  the stage's fraction becomes the given value (clamped to
//                 0..1; not a number counts as 0), then the percentage is
//                 passed on by the rule.
//   EndProgress   OnFinish to every listener, then the percentage is passed on
//                 once more by the rule.
// Main thread only; listeners are called synchronously.
//
// The texture lists. A scan (Scan) fills four lists keyed by the texture name
// with A-Z folded to lower case, in byte order of the keys: all textures met
// (texture and movie files of the data and names the content refers to),
// used (in the data and used), unused (in the data, not used) and missing
// (used, not in the data); the last three share their descriptors with the
// first. A referenced value stands for the files it uses: an image descriptor
// (".kelmimage") for its frames' images, a particle effect for its textures
// (each owned by a group named like the file without its extension; a ".dds"
// one is refused with the logged error "Effect texture shoud not be in dds
// format <file>"), a movie (".ogv", ".webm") for its description
// ("<name>.tarvomovie") when the data maps one, a lip character (".lipchar")
// for its mouth pictures; any other value for itself. Only bare file names of
// texture and movie files are recorded: a name with a folder, a drive or a
// data-folder prefix, or with one of * ? " < > |, is passed over (the data
// maps files by bare name) with the warning "Texture scan: "<name>" used by
// <object> is not a bare file name; it is not listed". Each missing texture
// adds the report line
//   Missing texture: "<name>"!
// The used list can be saved as a used-texture list (see
// ResourceInformationManager.h) with the HTML report "texturesDump.html", and
// mirrored into the "textures" folder of a resources settings tree.
#include "io/LoadProgress.h"
#include "resources/ResourceProgress.h"
#include "resources/resourceinfo/ResourceState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamWriter;
class IHierarchy;
class IHierarchyObject;
class IResourceFileView;
class CResourcesSettings;
class CResourceSettingsObject;
struct SResourceScan;
struct SResourceUsage;

// The texture information manager's record of one texture.
struct TextureDescriptor
{
    TextureDescriptor() = default;
    // Both names receive the name; flagged: used through a property whose
    // field flag 0x20000 is set.
    TextureDescriptor(const std::string& textureName, bool flagged);
    // The defaults below.
    void Reset();

    int32_t atlasCategory = 1;  // the settings' "Atlas category" plus 1
    bool excludeFromAtlas = false;
    bool forceCommonGroup = false;
    std::vector<std::string> groups; // owner groups of the uses, each once
    std::string rootFolder;          // the search folder that holds the file
    std::vector<std::string> users;  // full names of the using objects, each once
    uint32_t fileTag = 0;            // the tag the file system keeps for the file (its size)
    std::string name;
    std::string originalName;
    bool usedByFlaggedProperty = false;
    bool foundOnDisk = false;
    bool hitmap = false;             // used through a "Hitmap file" property
    float atlasDownscale = 1.0f;
    float sceneAtlasDownscale = 1.0f; // of the scene in which it was last met
};

using TextureList = std::map<std::string, std::shared_ptr<TextureDescriptor>>;

class ITextureInformationManager
{
public:
    virtual ~ITextureInformationManager() = default;

    // ---- Texture lists (see the top of this file)
    // 2 missing, else 0 used, else 1 unused, else 2; the name is folded first.
    virtual int GetTextureState(const std::string& name) const = 0;
    virtual std::shared_ptr<TextureDescriptor> GetTextureDescriptor(const std::string& name) const = 0;
    // Appends the used descriptors in key order (the list is not cleared).
    virtual void GetUsedTextureDescriptors(std::vector<std::shared_ptr<TextureDescriptor>>& out) const = 0;
    virtual const std::vector<std::string>& GetReportLines() const = 0;
    // Writes the used-texture list to the stream and "texturesDump.html"
    // into dumpsFolder.
    virtual void SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream, const std::string& dumpsFolder) = 0;
    // Reads a used-texture list into the used list (entries replace those of
    // the same name; the list is not emptied first).
    virtual void LoadUsedTextures(const std::string& dumpPath) = 0;
    // Empties the lists, the report lines and the listeners.
    virtual void Clear() = 0;

    // ---- Resources settings trees (see CTextureInformationManager)
    virtual std::unique_ptr<CResourcesSettings> LoadResourcesHierarchy(const std::string& fileName) const = 0;
    virtual std::unique_ptr<CResourcesSettings> CreateResourcesHierarchy(const std::string& fileName,
                                                                         IHierarchy& project) = 0;
    virtual CResourcesSettings& AttachResourcesHierarchy(CResourcesSettings& settings, IHierarchy& project) = 0;

    // Progress listeners (held weakly, each at most once, called in order of
    // registration).
    virtual void AddListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void ClearListeners() = 0;
};

// The stages of a collection run, in run order.
enum class ETextureRunStage : int
{
    FileSystem = 0,
    Hierarchy = 1,
    Finalize = 2,
    Synchronize = 3,
};

class CTextureInformationManager final : public ITextureInformationManager
{
public:
    // The process-wide manager. The class keeps only a weak pointer: while any
    // holder (normally the engine core's slot) keeps the manager alive, every
    // call returns that manager; once the last holder let it go, the next call
    // makes a new one. Callable from any thread.
    static std::shared_ptr<ITextureInformationManager> GetInstance();

    // Prefer GetInstance; a manager made directly is independent of it.
    CTextureInformationManager() = default;

    void AddListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void ClearListeners() override;

    int GetTextureState(const std::string& name) const override;
    std::shared_ptr<TextureDescriptor> GetTextureDescriptor(const std::string& name) const override;
    void GetUsedTextureDescriptors(std::vector<std::shared_ptr<TextureDescriptor>>& out) const override;
    const std::vector<std::string>& GetReportLines() const override { return m_reportLines; }
    void SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream, const std::string& dumpsFolder) override;
    void LoadUsedTextures(const std::string& dumpPath) override;
    // The used list from the data's "usedtextures.dump" when the data maps
    // one (as LoadUsedTextures); otherwise, when the resources tree of the
    // file holds the folder "textures/used", the list becomes the names of
    // that folder's children (lower-cased).
    void LoadUsedGroup(const std::string& resourcesFileName);
    void Clear() override;
    // The full path of a texture file: as the data view of the last Scan maps
    // it, else (after a ScanProject or before any scan) as the engine's file
    // system maps it; empty when the name is not mapped.
    std::string ResolveTexturePath(const std::string& name) const;

    // Scans the data and the content's references (a full run, with
    // progress); true when no texture is missing.
    bool Scan(const SResourceScan& scan);
    // The same over a loaded project and the engine's file system: the file
    // map is rebuilt (file-system stage 0.3 and 0.5), the texture and movie
    // files ("png", "dds", "jpg", "jpeg", "bmp", "ogv", "webm", "tarvomovie")
    // are listed (0.8) and recorded (1); the project's scenes are walked
    // (resourceinfo/ProjectScan.h, "No Res Group" scenes left out), the
    // hierarchy stage following the nodes done; then the lists are sorted.
    bool ScanProject(IHierarchy& project);
    // ScanProject's stages without the start and the finish of the progress
    // (the first step of the whole run): the list of all textures is emptied
    // first. True when no texture is missing.
    bool SetProjectHierarchy(IHierarchy& project);
    // The whole run over the given tree: ScanProject's stages, then
    // SynchronizeTextureHierarchies, between one OnStart and one OnFinish (a
    // completed run reports 105). Gives back the tree it was handed.
    CResourcesSettings& AttachResourcesHierarchy(CResourcesSettings& settings, IHierarchy& project) override;
    const TextureList& GetAllTextures() const { return m_all; }
    const TextureList& GetUsedTextures() const { return m_used; }
    const TextureList& GetUnusedTextures() const { return m_unused; }
    const TextureList& GetMissingTextures() const { return m_missing; }

    // Writes "texturesDump.html" into dumpsFolder (unused textures only when
    // the data maps them outside an "/atlas/" folder).
    bool WriteTextureReport(const std::string& dumpsFolder, const IResourceFileView* files) const;

    // ---- Resources settings trees
    // Loads a tree; empty unless it loads with exactly one resources root.
    std::unique_ptr<CResourcesSettings> LoadResourcesHierarchy(const std::string& fileName) const override;
    // Brings the tree's "textures" folder in step with the lists (the folder,
    // and the top object, made when absent):
    //   1. its folders "missing", "used" and "unused" are made when absent
    //      (and made CProject_TextureResources when of another class, logged);
    //   2. every texture object (CProject_TextureResource) below "textures"
    //      whose texture is listed gives its options to the descriptor (force
    //      common group, atlas category plus 1, exclusion, the factor of the
    //      downscale code; an option the object lacks counts at its default);
    //      one whose texture is not listed is removed, unless objects lie
    //      below it;
    //   3. every object of a listed texture that does not lie in its state's
    //      folder (the nearest CProject_TextureResources ancestor is another)
    //      moves there (MoveObjectToGroup); steps 2 and 3 go object by object,
    //      each parent before its children;
    //   4. for each state folder in the order missing, used, unused and each
    //      texture of that state in key order without an object below the
    //      folder, a new object named by the key (options at their defaults)
    //      is appended to the folder; a child of the folder already bearing
    //      that name is renamed first to the name followed by "_1".
    // Texture names and object names are compared ignoring ASCII letter case
    // throughout, so the objects of listed textures, with the authors'
    // options, survive every run whatever the spelling.
    void SynchronizeTextureHierarchies(CResourcesSettings& settings);
    // Moves a texture object into the textures folder's state folder of the
    // group (0 "used", 1 "unused", 2 "missing"), into the same chain of
    // folders it lies in below its current state folder (the folders between
    // it and its nearest CProject_TextureResources ancestor): each level
    // reuses a child of that name that is a CProject_Group (or the
    // CProject_Resources folder such a group is saved as where that class is
    // not registered) and otherwise gets a new CProject_Group. A child of the
    // innermost folder bearing the object's name (any letter case) is renamed
    // to that name followed by "_1" first. A group index of none of the three
    // or a missing state folder logs the warning "Failed to move resource to
    // given group. Group isn't exist!" and moves nothing; so does (with its
    // own warning) a chain too deep for the tree. True when the object lies
    // in the target chain afterwards.
    static bool MoveObjectToGroup(CResourcesSettings& settings,
                                  const std::shared_ptr<CResourceSettingsObject>& textures, int group,
                                  const std::shared_ptr<CResourceSettingsObject>& node);
    // A new tree that the whole run (as AttachResourcesHierarchy) fills from
    // the project, saved as fileName (an engine path).
    std::unique_ptr<CResourcesSettings> CreateResourcesHierarchy(const std::string& fileName,
                                                                 IHierarchy& project) override;
    // The state a texture object's folder stands for: "used" 0, "unused" 1, else 2.
    static int GetFolderState(const std::shared_ptr<CResourceSettingsObject>& object);

    // ---- Naming rules of the scan
    // "hud" for the HUD and the in-game menu, "cutscene." + full name for a
    // cut scene, else the node's full name (exact class names).
    static std::string GetOwnerGroupName(const std::string& nodeClass, const std::string& nodeFullName);
    // A zoom under another node is owned by that node unless its name holds
    // "poe" in any case.
    static std::string GetZoomOwnerName(const std::string& nodeClass, const std::string& nodeName,
                                        const std::string& nodeFullName, const std::string& parentFullName);

    // ---- Scenes of the textures' users (the scene queries of
    // resourceinfo/ProjectScan.h)
    // The object itself or its nearest ancestor that is a 2D scene; empty when
    // there is none or the object is empty.
    static std::shared_ptr<IHierarchyObject> FindEnclosingScene(const std::shared_ptr<IHierarchyObject>& object);
    // Stores the atlas downscale factor of the object's scene in the
    // descriptor; unchanged when either is empty or the object is in no scene.
    static void ApplySceneDownscale(const std::shared_ptr<IHierarchyObject>& object,
                                    const std::shared_ptr<TextureDescriptor>& descriptor);

    // ---- Progress of a collection run (see the top of this file)
    void BeginProgress();
    void BeginStage(ETextureRunStage stage, const std::string& statusText);
    void AdvanceStage(ETextureRunStage stage, float fraction);
    // A further status text within a stage (OnMessage to every listener).
    void ReportMessage(const std::string& text);
    void EndProgress();

    // The status text with which a run announces the stage.
    static const char* GetStageStatusText(ETextureRunStage stage);

    const SLoadProgress& GetProgress() const { return m_progress; }
    // The percentage passed on last.
    float GetLastReportedPercent() const { return m_reporter.GetLastReported(); }

private:
    float* StageFraction(ETextureRunStage stage);
    void ReportProgress();

    // The run of AttachResourcesHierarchy and CreateResourcesHierarchy.
    void PrepareResourcesHierarchy(CResourcesSettings& settings, IHierarchy& project);
    // Empties the list of all textures only (the used, unused and missing
    // lists are rebuilt from it at the end of the scan that follows).
    void ClearAllTextures();
    // A texture or movie file of the data (path: where it lies, when known).
    // A file of the data: a new entry takes the search folder and the tag.
    void RecordFoundFile(const std::string& name, const std::string& rootFolder, uint32_t fileTag);
    void RecordReferences(const SResourceScan& scan, bool reportProgress);
    // The finalising stage: the used, unused and missing lists and the lines.
    void Classify();
    void Finalize();
    // The first-time branch of SynchronizeTextureHierarchies (the top object
    // has no "textures" child): makes "textures" and its folders "missing",
    // "used" and "unused", and one object per listed texture, in key order,
    // in its state's folder, its options at their defaults. A folder or an
    // object that cannot be made is passed over.
    void BuildTextureFolders(CResourceSettingsObject& root);
    // The steps of SynchronizeTextureHierarchies on an existing folder.
    void SynchronizeTextureFolder(CResourcesSettings& settings,
                                  const std::shared_ptr<CResourceSettingsObject>& textures);

    CResourceProgressReporter m_reporter;
    SLoadProgress m_progress;
    TextureList m_all;
    // The data view of the last Scan (empty after a ScanProject).
    std::shared_ptr<IResourceFileView> m_scanFiles;
    TextureList m_used;
    TextureList m_unused;
    TextureList m_missing;
    std::vector<std::string> m_reportLines;
};
} // namespace Tarvo
