#pragma once
// Resource information records: one record per resource name of a project (a
// file of the data, or a name the content refers to), in ten kinds chosen by
// the name's extension. A record knows its kind, its state (used, unused,
// missing), its path, the game contents and objects that use it, and it is
// tied to a settings object in the resources settings tree
// (resourceinfo/ResourcesSettings.h): the group folder of its kind, the state
// folder of its state, an object named by the record.
//
// Records are made by CreateResourceInfo (the kind tests in their fixed
// order) and held by shared pointers; the resources settings manager
// (resourceinfo/NewResourceInformationManager.h) keeps the map of them.
//
// Settings objects are matched to records without regard to letter case
// (SameResourceName): an author's object is never lost because the content
// spells a name with capitals.
#include "resources/resourceinfo/ResourceState.h"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CResourceSettingsObject;
class CResourcesSettings;
struct SAtlasTextureInfo;
struct SVideoFormatInfo;

// The kinds of resource records (the numbers that stored files and reports use).
enum EResourceRecordKind : int
{
    kResourceKindTexture = 0,
    kResourceKindSound = 1,
    kResourceKindVideo = 2,
    kResourceKindLocalizedText = 3,
    kResourceKindFont = 4,
    kResourceKindHitmap = 5,
    kResourceKindImageContainer = 6,
    kResourceKindLipCharacter = 7,
    kResourceKindLipText = 8,
    kResourceKindExtras = 9,
    kResourceKindPlain = 11,
};

// The property field flag of text-key properties (localized texts, voice-overs).
constexpr uint32_t kTextKeyFieldFlag = 0x8;
// The property field flag that marks a texture use apart from ordinary ones.
constexpr uint32_t kFlaggedTextureFieldFlag = 0x20000;

// "used", "unused", "missing"; "Unknown" for any other number.
const char* GetResourceStateName(int state);
// Names compare equal when they differ only in letter case (UTF-8 aware).
bool SameResourceName(const std::string& a, const std::string& b);

// One use of a resource, as the scan of the project found it. Every part may
// be absent; a usage with none of them is empty (a file found in the data).
struct SResourceUsage
{
    bool hasProject = false;

    // The project node (scene) that holds the user.
    bool hasNode = false;
    std::string nodeFullName;
    std::string nodeClass;
    // The node lies under another project node (a zoom under its location).
    bool nodeParentIsHierarchy = false;
    // The full name of the node's parent, whatever its class (empty without one).
    std::string nodeParentFullName;
    // A zoom node whose "Use Own Res Group" is set.
    bool nodeUsesOwnResGroup = false;
    // The game content that owns the node: its content type (0 standard game,
    // 1 bonus content, 2 extras, 4 no game content) and name (empty for none).
    int contentType = 4;
    std::string contentName;

    // The object that refers to the resource.
    bool hasObject = false;
    std::string objectFullName;
    std::string objectClass;
    bool objectIsCursorPreset = false;
    // The object is an inventory item (CItem or derived).
    bool objectIsItem = false;
    // The object's "Lipsync" refers to a lip-sync widget: its "Character File".
    bool hasLipCharacter = false;
    std::string lipCharacter;
    // The "Scene Type" of the scene that holds the object; -1 outside scenes.
    int sceneType = -1;
    // The atlas downscale factor of that scene (1 outside scenes).
    float sceneAtlasDownscale = 1.0f;

    // The property through which the object refers to it.
    bool hasProperty = false;
    uint32_t propertyFieldFlags = 0;
    std::string propertyName;

    bool IsEmpty() const { return !hasProject && !hasNode && !hasObject && !hasProperty; }
};

// What the records ask of the data: whether a name is mapped, where it lies
// and whether it lies in a language folder.
class IResourceFileView
{
public:
    virtual ~IResourceFileView() = default;
    virtual bool FileExists(const std::string& name) const = 0;
    // The full path of a mapped name; empty when the name is not mapped.
    virtual std::string GetFullPath(const std::string& name) const = 0;
    virtual bool IsLanguageFile(const std::string& name) const = 0;
};

// A view of no data: nothing exists, nothing has a path.
const IResourceFileView& GetEmptyFileView();

// Where the build operations write their results (implemented by build tools).
class IResourceBuildContext
{
public:
    virtual ~IResourceBuildContext() = default;
    virtual std::string GetOutputFolder() = 0;
    virtual void AddFile(std::string destination, const std::string& variant, const std::string& file) = 0;
    virtual void ReportProblem(const std::string& heading, const std::string& item, int32_t level) = 0;
    virtual void ReportInfo(const std::string& heading, const std::string& item) = 0;
};

class CResourceInfo
{
public:
    CResourceInfo() = default;
    virtual ~CResourceInfo() = default;
    CResourceInfo(const CResourceInfo&) = delete;
    CResourceInfo& operator=(const CResourceInfo&) = delete;

    virtual bool Validate(IResourceBuildContext& context);
    // Base: unused becomes used; adds the content type and name of the node
    // (each once) and the object's full name (repeats kept).
    virtual void AddUsage(const SResourceUsage& usage);
    // Stores the settings object; kinds read their options from it.
    virtual void SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object);
    // Kinds write their options into it.
    virtual void InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object);
    virtual std::string GetSettingsClassName() const { return "CProject_Resource"; }
    virtual std::string GetGroupName() const { return "others"; }
    virtual std::string GetGroupClassName() const { return "CProject_Resources"; }
    // Appends further resources this one pulls in; true when it appended any.
    virtual bool GetDependentResources(const IResourceFileView& files, std::vector<std::string>& out) const;
    // A name to record instead of this one; empty for none.
    virtual std::string GetReplacementResource(const IResourceFileView& files) const;
    // "Missing " + group name, the record's name, level 0.
    virtual void ReportMissing(IResourceBuildContext& context);
    virtual void AddToBuild(IResourceBuildContext& context, const std::string& destination,
                            const std::string& variant, const IResourceFileView& files);

    // Creates or corrects the group folder, the state folder and the settings
    // object (class, place, name) in the tree, then writes the options into it.
    void PlaceSettingsObject(CResourcesSettings& settings);

    int GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    bool IsLocalized() const { return m_localized; }
    void SetLocalized(bool localized) { m_localized = localized; }
    const std::vector<std::string>& GetContentNames() const { return m_contentNames; }
    const std::vector<int32_t>& GetContentTypes() const { return m_contentTypes; }
    const std::vector<std::string>& GetUserNames() const { return m_userNames; }
    std::shared_ptr<CResourceSettingsObject> GetSettingsObject() const { return m_settingsObject.lock(); }

protected:
    explicit CResourceInfo(int kind) : m_kind(kind) {}
    void CopyToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                     const IResourceFileView& files);

    int m_kind = kResourceKindPlain;
    int m_state = kResourceUnused;
    std::string m_name;
    std::string m_path;
    bool m_localized = false;
    std::vector<std::string> m_contentNames;
    std::vector<int32_t> m_contentTypes;
    std::vector<std::string> m_userNames;
    std::weak_ptr<CResourceSettingsObject> m_settingsObject;
};

class CTextureResourceInfo final : public CResourceInfo
{
public:
    CTextureResourceInfo() : CResourceInfo(kResourceKindTexture) {}
    static bool CanHandle(const std::string& extension) ;

    // PNG files: the header must read (its size and DPI are taken: the file's
    // DPI above 1, else 100), and a cursor texture must be excluded from
    // atlases; JPEG files must be excluded from atlases. Reads the file at
    // the record's path.
    bool Validate(IResourceBuildContext& context) override;
    void AddUsage(const SResourceUsage& usage) override;
    void SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object) override;
    void InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object) override;
    std::string GetSettingsClassName() const override { return "CProject_TextureResource"; }
    std::string GetGroupName() const override { return "textures"; }
    std::string GetGroupClassName() const override { return "CProject_TextureResources"; }
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;

    void ReportExcludedFromAtlas(IResourceBuildContext& context);
    void PrepareAtlasGroupName();
    // The shared name of several groups (see the .cpp), or the fallback.
    std::string GetSharedGroupName(const std::string& fallback) const;
    void ChooseSceneType(const std::vector<int32_t>& priority);
    // The record the atlas builder works on (buildsettings/AtlasInstances.h):
    // name, chosen scene type, localized flag, exclusion, DPI, atlas category
    // and atlas group name as they stand now.
    std::shared_ptr<SAtlasTextureInfo> MakeAtlasTextureInfo() const;

    int32_t GetAtlasCategory() const { return m_atlasCategory; }
    void SetAtlasCategory(int32_t category) { m_atlasCategory = category; }
    bool IsExcludedFromAtlas() const { return m_excludedFromAtlas; }
    void SetExcludedFromAtlas(bool excluded) { m_excludedFromAtlas = excluded; }
    bool IsForceCommonGroup() const { return m_forceCommonGroup; }
    void SetForceCommonGroup(bool force) { m_forceCommonGroup = force; }
    float GetScale() const { return m_scale; }
    bool GetSharpenIfScaled() const { return m_sharpenIfScaled; }
    float GetDPI() const { return m_dpi; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const std::vector<std::string>& GetGroups() const { return m_groups; }
    const std::string& GetAtlasGroupName() const { return m_atlasGroupName; }
    const std::vector<int32_t>& GetSceneTypes() const { return m_sceneTypes; }
    int32_t GetSceneType() const { return m_sceneType; }
    bool IsUsedByFlaggedProperty() const { return m_usedByFlaggedProperty; }
    bool IsUsedOtherwise() const { return m_usedOtherwise; }
    bool IsCursorTexture() const { return m_cursorTexture; }

private:
    int32_t m_atlasCategory = 0;
    bool m_excludedFromAtlas = false;
    bool m_forceCommonGroup = false;
    float m_scale = 1.0f;
    bool m_sharpenIfScaled = true;
    int32_t m_width = 100;
    int32_t m_height = 100;
    float m_dpi = 100.0f;
    std::vector<std::string> m_groups;
    std::string m_atlasGroupName;
    std::vector<int32_t> m_sceneTypes;
    int32_t m_sceneType = 8;
    bool m_usedByFlaggedProperty = false;
    bool m_usedOtherwise = false;
    bool m_cursorTexture = false;
};

class CSoundResourceInfo final : public CResourceInfo
{
public:
    // Reads a sound script and appends the sound files it plays; false when
    // the script cannot be read. Unset: sound scripts pull nothing in.
    using ScriptReader = std::function<bool(const std::string& script, std::vector<std::string>& files)>;

    CSoundResourceInfo() : CResourceInfo(kResourceKindSound) {}
    static bool CanHandle(const std::string& extension);
    static void SetScriptReader(ScriptReader reader);

    void AddUsage(const SResourceUsage& usage) override;
    void InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object) override;
    std::string GetSettingsClassName() const override { return "CProject_SoundResource"; }
    std::string GetGroupName() const override { return "sounds"; }
    bool GetDependentResources(const IResourceFileView& files, std::vector<std::string>& out) const override;

    // 0 "Sound", 1 "VoiceOver", 2 "Music".
    int32_t GetSoundGroup() const { return m_soundGroup; }

private:
    int32_t m_soundGroup = 0;
};

class CLocalizedTextResourceInfo final : public CResourceInfo
{
public:
    CLocalizedTextResourceInfo() : CResourceInfo(kResourceKindLocalizedText) {}
    static bool CanHandle(const std::string& name, const SResourceUsage& usage);
    std::string GetGroupName() const override { return "texts"; }
    bool GetDependentResources(const IResourceFileView& files, std::vector<std::string>& out) const override;
    std::string GetReplacementResource(const IResourceFileView& files) const override;
    // The file-name form of a key that cannot serve as a file name; empty otherwise.
    static std::string MakeFileNameForm(const std::string& key);
};

class CVideoResourceInfo final : public CResourceInfo
{
public:
    CVideoResourceInfo() : CResourceInfo(kResourceKindVideo) {}
    static bool CanHandle(const std::string& name, const std::string& extension);
    void SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object) override;
    std::string GetSettingsClassName() const override { return "CProject_VideoResource"; }
    std::string GetGroupName() const override { return "videos"; }
    std::string GetReplacementResource(const IResourceFileView& files) const override;

    // Reads a movie's frame size; false when no decoder opens the file.
    // Unset: no movie can be read.
    using FrameSizeReader = std::function<bool(const std::string& path, uint32_t& width, uint32_t& height)>;
    static void SetFrameSizeReader(FrameSizeReader reader);
    static bool ReadFrameSize(const std::string& path, uint32_t& width, uint32_t& height);

    // The target format of this movie for a resources set: the set's format
    // with this movie's source-format choice; when the frame size reads, the
    // target size (frame size times this movie's scale times the set's scale,
    // clamped to 0.05..3, rounded) and the bitrate (from the minimal bitrate
    // towards the reference one as the square of the megapixels grows; 1024 x
    // 960 gets the reference). An unreadable movie logs "Can't decode video
    // frame size in: <path>" and keeps the set's sizes and bitrate.
    SVideoFormatInfo GetTargetFormat(const SVideoFormatInfo& setFormat, const std::string& path) const;

    bool IsSourceFormat() const { return m_sourceFormat; }
    void SetSourceFormat(bool sourceFormat) { m_sourceFormat = sourceFormat; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = std::min(std::max(scale, 0.05f), 3.0f); }

private:
    bool m_sourceFormat = false;
    float m_scale = 1.0f;
    float m_secondScale = 1.0f;
};

class CHitmapResourceInfo final : public CResourceInfo
{
public:
    CHitmapResourceInfo() : CResourceInfo(kResourceKindHitmap) {}
    static bool CanHandle(const std::string& extension) { return extension == "bmp"; }
    std::string GetGroupName() const override { return "hitmaps"; }
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;
};

class CImageContainerResourceInfo final : public CResourceInfo
{
public:
    CImageContainerResourceInfo() : CResourceInfo(kResourceKindImageContainer) {}
    static bool CanHandle(const std::string& extension);
    std::string GetGroupName() const override { return "containers"; }
    // The files that make up the image descriptor or effect (the engine
    // core's list of its resource files).
    bool GetDependentResources(const IResourceFileView& files, std::vector<std::string>& out) const override;
    std::string GetReplacementResource(const IResourceFileView& files) const override;
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;
};

// What the lip-sync records ask of the lip-sync module (installed by the core
// set-up; without one no lip-sync file converts and a character definition
// names no files).
class ILipsyncConverter
{
public:
    virtual ~ILipsyncConverter() = default;
    // Writes the binary form of the lip text (character false) or character
    // definition (character true) named by name as the file output (an engine
    // path); false when it could not.
    virtual bool ConvertToBinary(const std::string& name, bool character, const std::string& output) = 0;
    // Appends the file names the character definition uses; false when it
    // cannot be read.
    virtual bool ListCharacterFiles(const std::string& name, std::vector<std::string>& files) = 0;
};
void SetLipsyncConverter(std::shared_ptr<ILipsyncConverter> converter);
// The installed converter, or empty.
std::shared_ptr<ILipsyncConverter> GetLipsyncConverter();

// A lip text or character definition for a build: converted into the folder
// output folder + destination (+ "_" + variant when there is one), named like
// the source up to its last '.' with ".lipbtex" or ".lipbcha", then added to
// the package; a conversion that fails is reported under "Lipsync resources
// errors" and nothing is added. A lip text without a lip character is
// reported as well ("Character definition not found for <name>") and still
// converted.
class CLipTextResourceInfo final : public CResourceInfo
{
public:
    CLipTextResourceInfo() : CResourceInfo(kResourceKindLipText) {}
    static bool CanHandle(const std::string& extension) { return extension == "liptext"; }
    std::string GetGroupName() const override { return "lipsync texts"; }
    // Base bookkeeping, then the lip character of the use's lip-sync widget.
    void AddUsage(const SResourceUsage& usage) override;
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;
    const std::string& GetLipCharacter() const { return m_lipCharacter; }
    // Records the lip character a use speaks with; a different earlier one is
    // logged and replaced.
    void SetLipCharacter(const std::string& character);

private:
    std::string m_lipCharacter;
};

class CLipCharacterResourceInfo final : public CResourceInfo
{
public:
    CLipCharacterResourceInfo() : CResourceInfo(kResourceKindLipCharacter) {}
    static bool CanHandle(const std::string& extension) { return extension == "lipchar"; }
    std::string GetGroupName() const override { return "lipsync characters"; }
    // The files the character definition uses (through the lip-sync module).
    bool GetDependentResources(const IResourceFileView& files, std::vector<std::string>& out) const override;
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;
};

class CExtrasResourceInfo final : public CResourceInfo
{
public:
    CExtrasResourceInfo() : CResourceInfo(kResourceKindExtras) {}
    static bool CanHandle(const std::string& extension) { return extension == "wma"; }
    std::string GetGroupName() const override { return "exrtas"; }
    void AddToBuild(IResourceBuildContext& context, const std::string& destination, const std::string& variant,
                    const IResourceFileView& files) override;
};

// A font description as the font script gives it, for character gathering.
struct SFontCharacterSource
{
    // The text of a dictionary key; false when the key is no key (the text
    // itself is then used).
    std::function<bool(const std::string& key, std::string& text)> lookupText;
    // The font's description: found, dynamic flag and its own character set.
    bool found = false;
    bool dynamic = false;
    std::set<int32_t> charset;
};

class CFontResourceInfo final : public CResourceInfo
{
public:
    CFontResourceInfo();
    std::string GetSettingsClassName() const override { return "CProject_FontResource"; }
    std::string GetGroupName() const override { return "fonts"; }
    bool Validate(IResourceBuildContext& context) override;
    void InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object) override;

    void AddText(const std::string& text) { m_texts.insert(text); }
    const std::set<std::string>& GetTexts() const { return m_texts; }
    // Fills the character set: the description's own set for a dynamic font,
    // else every code point of the texts (dictionary texts for keys). Text is
    // decoded as checked UTF-8: invalid and truncated sequences are skipped
    // (an unchecked decode reads past the end of a text cut mid-sequence).
    void GatherCharacters(const SFontCharacterSource& source);
    // The same with the engine core's description of this font (none: not
    // dynamic) and its locale system's texts.
    void GatherCharacters();
    bool IsDynamic() const { return m_dynamic; }
    const std::set<int32_t>& GetCharacterSet() const { return m_charset; }

    // A registered font description: its source font file and generation size.
    struct SFontDescription
    {
        std::string sourceFile;
        int32_t generationSize = 10;
    };
    using FontDescriptionLookup = std::function<bool(const std::string& name, SFontDescription& description)>;
    // The key of the font instance: the description's source file lower-cased
    // and its generation size; without a description that of "Default"
    // (logged), without that too ("font_not_found", 10) (logged).
    std::pair<std::string, int32_t> GetFontInstance(const FontDescriptionLookup& lookup) const;
    // The same from the font descriptions registered with the engine core.
    std::pair<std::string, int32_t> GetFontInstance() const;

private:
    std::set<std::string> m_texts;
    std::set<int32_t> m_charset;
    bool m_dynamic = false;
};

// The code points of UTF-8 text, in order: well-formed sequences only
// (overlong forms, surrogates and values above U+10FFFF count as invalid);
// each invalid byte is skipped; decoding stops at the first zero byte and
// never reads past the text.
void DecodeUtf8Checked(const std::string& text, const std::function<void(int32_t)>& sink);

// The kind tests in their order (plain record, texture, sound, localized
// text, video, hit map, image container, lip text, lip character, extras) on
// the name's lower-cased extension; empty when no kind takes the name.
std::shared_ptr<CResourceInfo> CreateResourceInfo(const std::string& name, const SResourceUsage& usage);
} // namespace Tarvo
