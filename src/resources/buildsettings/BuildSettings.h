#pragma once
// The build settings: reflected objects in a hierarchy of their own (the
// project's ".tarvobuilds" file, resources/BuildSystem.h) that say which builds
// a project has, which platform each runs on and how the resources of each
// resources set are prepared.
//
//   root "BuildSystemConfiguration"
//     CBuildSettings_ResSetDefinitions "ResourcesSetsDefinitons"
//       CBuildSettings_ResSetGroup <name>        "Target platform"
//         CBuildSettings_ResourcesSet <name>     devices, textures, fonts, texts, sounds, videos
//     CBuildSettings_BuildDefinitions "BuildsDefinitons"   "Multivalue Groups"
//       CBuildSettings_Build <name>              parameters, "Platform", "Multivalue Groups",
//                                                "Resources Sets Group" (a reference, not the parent)
//
// A resources set is one inheritance chain, each link owning one kind of
// setting: ResourcesSetBase (supported devices, multivalue groups) < Textures
// < Fonts < Texts < Sounds < Videos < ResourcesSet. Platform numbers are the
// device types: 0 Windows, 1 Mac OS X, 2 iOS, 3 Android, 4 Metro, 5 Phone8.
// A set takes its platform from the group that is its parent (Windows
// without one); ApplyPlatformDefaults fills every link for that platform.
//
// The game reads these objects only when it simulates a build (DescribeBuild);
// the other operations serve build tools. Main thread only.
#include "reflection/Reference.h"
#include "resources/buildsettings/BuildSettingsFormats.h"
#include "scene/HierarchyObject.h"
#include "scene/HierarchyRoot.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CCommandLineArgs;
class CBuildSettings_Build;
class CBuildSettings_ResourcesSet;
struct SBuildDescription;
struct SAtlasLayoutInfo;
struct SFontAtlasInstanceInfo;

// Platform numbers of builds and groups.
namespace BuildPlatform
{
enum Value : int32_t
{
    Windows = 0,
    MacOSX = 1,
    iOS = 2,
    Android = 3,
    Metro = 4,
    Phone8 = 5,
};
} // namespace BuildPlatform

// (class name, display name) pairs of the classes a user may create below an object.
using CreatableChildTypes = std::vector<std::pair<std::string, std::string>>;

class CBuildSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CBuildSettings, CHierarchyObject)

public:
    // Appends the classes that may be created as children of this object.
    virtual void GetCreatableChildTypes(CreatableChildTypes& types);
    // Constants of the class for the tools that present the tree: A and B hold
    // for what a user creates in the definitions (groups, sets, builds), C for
    // groups only.
    virtual bool GetTraitA() const { return false; }
    virtual bool GetTraitB() const { return false; }
    virtual bool GetTraitC() const { return false; }
    // Writes the default settings of the object's target platform.
    virtual void ApplyPlatformDefaults() {}
};

// A hierarchy root class for build-settings documents.
class CBuildSettings_Root : public CHierarchyRoot
{
    TARVO_DECLARE_CLASS(CBuildSettings_Root, CHierarchyRoot)
};

class CBuildSettings_ResSetDefinitions : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_ResSetDefinitions, CBuildSettings)

public:
    void GetCreatableChildTypes(CreatableChildTypes& types) override;
};

class CBuildSettings_ResSetGroup : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_ResSetGroup, CBuildSettings)

public:
    void GetCreatableChildTypes(CreatableChildTypes& types) override;
    bool GetTraitA() const override { return true; }
    bool GetTraitB() const override { return true; }
    bool GetTraitC() const override { return true; }
    int32_t GetTargetPlatform() const { return m_targetPlatform; }
    void SetTargetPlatform(int32_t platform) { m_targetPlatform = platform; }

private:
    int32_t m_targetPlatform = 0;
};

class CBuildSettings_BuildDefinitions : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_BuildDefinitions, CBuildSettings)

public:
    CBuildSettings_BuildDefinitions();
    void GetCreatableChildTypes(CreatableChildTypes& types) override;
    // Every multivalue group name of the project ("Tablet", "Smallscreen" by default).
    std::vector<std::string>& GetMultivalueGroups() { return m_multivalueGroups; }

private:
    std::vector<std::string> m_multivalueGroups;
};

// Switches of how a build's resources are prepared.
class CBuildSettings_Parameters : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_Parameters, CBuildSettings)

public:
    bool GetFinalQuality() const { return m_finalQuality; }
    bool GetEnableBuildCache() const { return m_buildCache; }
    const std::string& GetLanguagesText() const { return m_languages; }
    const std::string& GetPackagesSavePath() const { return m_packagesSavePath; }
    const std::string& GetPublisher() const { return m_publisher; }
    // The languages to prepare: "Languages" cut at ",; " (replacing the list),
    // or for "all" or an empty text the file system's languages appended;
    // "en" when the list is empty afterwards.
    void GetLanguages(std::vector<std::string>& languages);
    // Overrides, in this order, from the switches FINAL_PACKAGE, FINAL_QUALITY,
    // BUILD_CACHE, LANGUAGES, PACKAGES_SAVE_PATH and PUBLISHER (bare or with a
    // leading '-') that are present, logging each value set.
    void ApplCmdLn(const CCommandLineArgs* arguments);

private:
    bool m_finalQuality = true;
    bool m_buildCache = false;
    std::string m_languages = "all";
    std::string m_packagesSavePath = "tarvobuild/packs/";
    std::string m_publisher = "TV";
};

// The resources sets of one multivalue-group list.
struct SMultivalueGroupsInfo
{
    std::set<std::string> names;
    std::vector<std::string> groups;
};

// The resources sets that share one format of one sound group.
struct SSoundsGroupInfo
{
    int32_t group = 0;
    std::set<std::string> names;
    SAudioFormatInfo format;
};

// The resources sets that share one video format.
struct SVideosGroupInfo
{
    std::set<std::string> names;
    SVideoFormatInfo format;
};

// Reports what makes a build unfit for preparation.
class IBuildErrorReporter
{
public:
    virtual ~IBuildErrorReporter() = default;
    virtual void ReportError(const std::string& title, const std::string& message, int kind) = 0;
};

class CBuildSettings_ResSetGroup;

class CBuildSettings_Build : public CBuildSettings_Parameters
{
    TARVO_DECLARE_CLASS(CBuildSettings_Build, CBuildSettings_Parameters)

public:
    // The field name shared by the registration and the platform warning.
    static const char* const kResourcesSetsGroupField;

    bool GetTraitA() const override { return true; }
    bool GetTraitB() const override { return true; }
    // A "Resources Sets Group" of another platform is reported to the editor.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    int32_t GetPlatform() const { return m_platform; }
    void SetPlatform(int32_t platform) { m_platform = platform; }
    std::vector<std::string>& GetMultivalueGroups() { return m_multivalueGroups; }
    void SetMultivalueGroups(const std::vector<std::string>& groups) { m_multivalueGroups = groups; }
    void SetResourcesSetsGroup(const std::shared_ptr<CBuildSettings_ResSetGroup>& group);
    // The group the reference names, resolved anew; empty when it resolves to nothing.
    std::shared_ptr<CBuildSettings_ResSetGroup> GetResourcesSetsGroup();

    // The group's set of that name; "default" is made (with its platform's
    // defaults) when missing; any other missing name logs "Resources Set not found".
    std::shared_ptr<CBuildSettings_ResourcesSet> GetResourcesSet(const std::string& name);
    // The group's child at index as a set; empty out of range or for another class.
    std::shared_ptr<CBuildSettings_ResourcesSet> GetResourcesSetAt(uint32_t index);
    // The sets in the group's subtree; 0 without a group.
    uint32_t GetResourcesSetCount();
    // Appends the names of the group's sets (depth-first pre-order); "default"
    // when the output is still empty. Nothing without a group.
    void GetResourcesSetNames(std::vector<std::string>& names);
    // Groups the sets by their effective multivalue-group list; true for two or more lists.
    bool GetMultivalueGroupsInfos(std::vector<SMultivalueGroupsInfo>& infos);
    // The distinct (sound group, format) pairs and video formats of the sets.
    std::vector<std::shared_ptr<SSoundsGroupInfo>> GetSoundsGroupInfos();
    std::vector<std::shared_ptr<SVideosGroupInfo>> GetVideosGroupInfos();
    // The atlas instances of the sets (resources/buildsettings/AtlasInstances.h):
    // one per set, scene types of equal DPI and compatible formats split off
    // into shared instances, instances of the same sets joined, and a
    // localized twin of each.
    SAtlasLayoutInfo BuildAtlasInstances();
    // Groups the sets by their font settings (script, factor, texture format,
    // text files) into the instances of the output (not emptied first); each
    // instance's package is the root folder name of its sets.
    void GetFontAtlasInstanceInfos(std::vector<std::shared_ptr<SFontAtlasInstanceInfo>>& infos);

    // Checks, reporting the first failure under "Build errors": a group, of the
    // build's platform, holding at least one child.
    bool Validate(const std::shared_ptr<IBuildErrorReporter>& reporter);
    // "Game_default" for no names, "Game" for all sets of the group, else
    // "Game_" and the names joined with "_".
    std::string GetRootFolderName(const std::set<std::string>& names);
    std::string GetRootFolderName(const std::string& name);
    std::string GetRootFolderNameWithSuffix(const std::set<std::string>& names, const std::string& suffix);

private:
    int32_t m_platform = 0;
    std::vector<std::string> m_multivalueGroups;
    reference_ptr<CBuildSettings_ResSetGroup> m_resourcesSetsGroup;
};

class CBuildSettings_ResourcesLocation : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_ResourcesLocation, CBuildSettings)

public:
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

class CBuildSettings_Deployment : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_Deployment, CBuildSettings)

public:
    const std::vector<std::string>& GetFilesToCopy() const { return m_filesToCopy; }
    const std::string& GetBuildScriptFile() const { return m_buildScriptFile; }
    const std::vector<std::string>& GetBuildScriptTargets() const { return m_buildScriptTargets; }

private:
    std::vector<std::string> m_filesToCopy;
    std::string m_buildScriptFile;
    std::vector<std::string> m_buildScriptTargets;
};

// ---- The resources-set chain

class CBuildSettings_ResourcesSetBase : public CBuildSettings
{
    TARVO_DECLARE_CLASS(CBuildSettings_ResourcesSetBase, CBuildSettings)

public:
    // Appends the name of every device description of the target platform
    // (the list is not emptied first).
    void ApplyPlatformDefaults() override;
    // The target platform of the group that is this object's parent; 0 without one.
    int32_t GetTargetPlatform() const;
    std::vector<std::string>& GetSupportedDevices() { return m_supportedDevices; }
    // Copies the set's own multivalue groups; true when they are to be used.
    bool GetCustomMultivalueGroups(std::vector<std::string>& groups) const;
    void SetCustomMultivalueGroups(bool use, const std::vector<std::string>& groups);

private:
    std::vector<std::string> m_supportedDevices;
    bool m_useCustomMultivalueGroups = false;
    std::vector<std::string> m_multivalueGroups;
};

// Texture DPI, the atlas formats per category and the zoom per scene type.
class CBuildSettings_Textures : public CBuildSettings_ResourcesSetBase
{
    TARVO_DECLARE_CLASS(CBuildSettings_Textures, CBuildSettings_ResourcesSetBase)

public:
    // Android: PKM/ETC1 frame 4 for categories 0-2, PVR/OGL8888 frame 1 for 3;
    // other platforms: the "Atlas.Category.<c+1>.Configuration.*" properties of
    // the set's first supported device ("windows" without one). iOS lets "HO"
    // scenes zoom twice. Every field is then reported as changed.
    void ApplyPlatformDefaults() override;
    float GetDefaultDPI() const { return m_defaultDpi; }
    // The category's record with the current "Use Tarvo Texture Format"; a
    // number above 3 selects category 0.
    const SAtlasFormatInfo& GetAtlasFormat(uint32_t category);
    // "Default DPI" times the scene type's factor; "Default DPI" above 8.
    float GetTargetDPI(uint32_t sceneType) const;
    // The scene type's "Max Zoom Factor"; 1 above 8.
    float GetMaxZoomFactor(uint32_t sceneType) const;

protected:
    struct SSceneZoom
    {
        float dpiFactor = 1.0f;
        float maxZoomFactor = 1.0f;
    };
    float m_defaultDpi = 100.0f;
    bool m_useTarvoTextureFormat = false;
    SAtlasFormatInfo m_atlasFormats[kAtlasCategoryCount];
    SSceneZoom m_sceneZoom[kBuildSceneTypeCount];
};

class CBuildSettings_Fonts : public CBuildSettings_Textures
{
    TARVO_DECLARE_CLASS(CBuildSettings_Fonts, CBuildSettings_Textures)

public:
    // The textures' defaults, then the font script "fonts.kelmfont".
    void ApplyPlatformDefaults() override;
    const std::string& GetFontsDefinitionsFile() const { return m_fontsDefinitionsFile; }
    float GetGenSizeFactor() const { return m_genSizeFactor; }
    bool GetUseTarvoTextureFormat() const { return m_useTarvoFontFormat; }

private:
    std::string m_fontsDefinitionsFile;
    float m_genSizeFactor = 1.0f;
    bool m_useTarvoFontFormat = true;
};

class CBuildSettings_Texts : public CBuildSettings_Fonts
{
    TARVO_DECLARE_CLASS(CBuildSettings_Texts, CBuildSettings_Fonts)

public:
    // The fonts' defaults, then the text files "text.xml" (and on iOS "text_ios.xml").
    void ApplyPlatformDefaults() override;
    std::vector<std::string>& GetTextFiles() { return m_textFiles; }

private:
    std::vector<std::string> m_textFiles;
};

class CBuildSettings_Sounds : public CBuildSettings_Texts
{
    TARVO_DECLARE_CLASS(CBuildSettings_Sounds, CBuildSettings_Texts)

public:
    // The texts' defaults, then the platform's sound preset for "Sound" and
    // "VoiceOver" and its music preset for "Music".
    void ApplyPlatformDefaults() override;
    // A chosen "Preset" applies its format; a format field set by hand turns
    // its group's preset off (-1).
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // The index of the preset of that name; -1 when none.
    static int32_t FindPreset(const std::string& name);
    // The preset's format; the default record outside the table.
    static SAudioFormatInfo GetPresetFormat(int32_t index);
    // Chooses the preset for the group and writes its format through the properties.
    void ApplyPreset(int32_t group, int32_t preset);
    void ApplyPresetByName(int32_t group, const std::string& name);
    int32_t GetPreset(int32_t group) const;
    // The group's format, the chosen preset re-applied first; group 0's record above 2.
    const SAudioFormatInfo& GetGroupFormat(int32_t group);

private:
    int32_t m_presets[kSoundGroupCount] = {0, 0, 0};
    SAudioFormatInfo m_formats[kSoundGroupCount];
};

class CBuildSettings_Videos : public CBuildSettings_Sounds
{
    TARVO_DECLARE_CLASS(CBuildSettings_Videos, CBuildSettings_Sounds)

public:
    // The sounds' defaults, then WEBM/VP8, 4000 and 1000, and the platform's scale.
    void ApplyPlatformDefaults() override;
    SVideoFormatInfo& GetVideoFormat() { return m_videoFormat; }

private:
    SVideoFormatInfo m_videoFormat;
};

class CBuildSettings_ResourcesSet : public CBuildSettings_Videos
{
    TARVO_DECLARE_CLASS(CBuildSettings_ResourcesSet, CBuildSettings_Videos)

public:
    bool GetTraitA() const override { return true; }
    bool GetTraitB() const override { return true; }
};

// Appends the object when it is a resources set, then walks its children (pre-order).
void CollectResourcesSets(const std::shared_ptr<IHierarchyObject>& object,
                          std::vector<std::shared_ptr<CBuildSettings_ResourcesSet>>& sets);

// Editor choices: every device name of the porting manager (values and labels
// alike, string list); every multivalue group name the porting manager knows;
// the audio presets ("Custom" = -1, then each preset's index and name).
class CDropDownList;
void MakeSupportedDevicesDropDown(std::shared_ptr<CDropDownList>& list);
void MakeMultivalueGroupsDropDown(std::shared_ptr<CDropDownList>& list);
void MakeAudioPresetsDropDown(std::shared_ptr<CDropDownList>& list);

// The build flattened for the load information: its group's sets in order
// (devices, text files, multivalue groups, font script, video container, zoom
// factors) and its own multivalue groups. Empty for an empty build.
std::shared_ptr<SBuildDescription> DescribeBuild(const std::shared_ptr<CBuildSettings_Build>& build);

// Makes the descriptors of every build-settings class.
void RegisterBuildSettingsClasses();
} // namespace Tarvo
