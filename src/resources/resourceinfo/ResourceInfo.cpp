/*
 * Turns a resource name and its first use into a record of the fitting kind, gathers later uses in
 * it and answers the build's questions about it. CreateResourceInfo picks the class, and AddUsage
 * collects users, content types and groups. SynchronizeWithSettingsObject reads the authors'
 * options, while PlaceSettingsObject puts the tree in order and has InitializeSettingsObject write
 * options back. Atlas group, scene type and font characters are worked out from the gathered uses,
 * so they must be asked for after the uses are in. The installed readers and the lipsync converter
 * are shared by the whole process, each behind its own mutex.
 */
#include "resources/resourceinfo/ResourceInfo.h"

#include "core/FontRegistry.h"
#include "core/ImageData.h"
#include "core/Kelm.h"
#include "io/FileStream.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "resources/ImageDecoders.h"
#include "resources/buildsettings/AtlasInstances.h"
#include "resources/buildsettings/BuildSettingsFormats.h"
#include "resources/resourceinfo/ResourceInfoInternal.h"
#include "resources/resourceinfo/ResourceReports.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "values/IntRange.h"
#include "values/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace Tarvo
{
namespace
{
using ResourceInfoInternal::AddUnique;

// The CanHandle tests compare against lower-case text, so "Door.PNG" has to become "png" before it
// reaches them.
std::string LowerExtension(const std::string& name)
{
    return Util::GetFileExtension(Util::ToLower(name));
}

using namespace ResourceOption;
} // namespace

// Stands in where no data is at hand. The object is a function static, so the returned reference
// stays valid after the call.
const IResourceFileView& GetEmptyFileView()
{
    struct SNoFiles final : IResourceFileView
    {
        bool FileExists(const std::string&) const override { return false; }
        std::string GetFullPath(const std::string&) const override { return {}; }
        bool IsLanguageFile(const std::string&) const override { return false; }
    };
    static const SNoFiles noFiles;
    return noFiles;
}

// These texts are also the names of the state folders that PlaceSettingsObject looks up, so
// changing one makes it look for, and create, a different folder in the settings tree.
const char* GetResourceStateName(int state)
{
    switch (state)
    {
    case kResourceUsed:
        return "used";
    case kResourceUnused:
        return "unused";
    case kResourceMissing:
        return "missing";
    }
    return "Unknown";
}

bool SameResourceName(const std::string& a, const std::string& b)
{
    // Names of equal length get the direct comparison first; whatever that does not match is
    // settled by the lower-cased copies.
    if (a.size() == b.size() && Util::EqualsNoCase(a, b))
        return true;
    return Util::ToLower(a) == Util::ToLower(b);
}

// ---- CResourceInfo

bool CResourceInfo::Validate(IResourceBuildContext&)
{
    return true;
}

// A missing record stays missing here, as only the unused state is changed. Content types and
// names are kept once each, while user names are appended as they come, so an object that refers
// to the resource through two properties is listed twice.
void CResourceInfo::AddUsage(const SResourceUsage& usage)
{
    if (m_state == kResourceUnused)
        m_state = kResourceUsed;
    // A use without a node, such as one from the project's own properties, says nothing about game
    // content and leaves both lists alone.
    if (usage.hasNode)
    {
        AddUnique(m_contentTypes, int32_t(usage.contentType));
        if (!usage.contentName.empty())
            AddUnique(m_contentNames, usage.contentName);
    }
    if (usage.hasObject)
        m_userNames.push_back(usage.objectFullName);
}

void CResourceInfo::SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    // The record holds its settings object weakly and has to lock it before use; the settings tree
    // is what keeps it alive.
    m_settingsObject = object;
}

void CResourceInfo::InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>&) {}

// The base kind depends on nothing. False tells the caller that no name was added to the list.
bool CResourceInfo::GetDependentResources(const IResourceFileView&, std::vector<std::string>&) const
{
    return false;
}

std::string CResourceInfo::GetReplacementResource(const IResourceFileView&) const
{
    return {};
}

void CResourceInfo::ReportMissing(IResourceBuildContext& context)
{
    context.ReportProblem("Missing " + GetGroupName(), m_name, 0);
}

void CResourceInfo::AddToBuild(IResourceBuildContext&, const std::string&, const std::string&,
                               const IResourceFileView&)
{
}

// Shared by the kinds that go into a build unchanged. A name the file view cannot resolve has an
// empty path and is passed over without a report.
void CResourceInfo::CopyToBuild(IResourceBuildContext& context, const std::string& destination,
                                const std::string& variant, const IResourceFileView& files)
{
    const std::string path = files.GetFullPath(m_name);
    if (!path.empty())
        context.AddFile(destination, variant, path);
}

// Brings the record's place in the tree to root, group folder, state folder, object. A record that
// went from unused to used thus has its object moved from the "unused" folder to the "used" one of
// the same group. If a folder cannot be had, the rest is left undone.
void CResourceInfo::PlaceSettingsObject(CResourcesSettings& settings)
{
    const auto root = settings.GetRoot();
    if (!root)
        return;
    auto folder = [](const std::shared_ptr<CResourceSettingsObject>& parent, const std::string& name,
                     const std::string& className)
    {
        auto found = parent->FindChildByName(name);
        if (!found)
            return parent->CreateChild(name, className);
        // A folder with the right name but another class is corrected in place instead of being
        // replaced, which spares the objects below it.
        if (found->GetClassName() != className)
            found->SetClassName(className);
        return found;
    };
    const auto group = folder(root, GetGroupName(), GetGroupClassName());
    if (!group)
        return;
    const auto state = folder(group, GetResourceStateName(m_state), GetGroupClassName());
    if (!state)
        return;
    // Empty when the record was not tied to an object or that object is gone; a new one is then
    // created further down.
    auto object = m_settingsObject.lock();
    if (object && object->GetParent() != state)
    {
        // When the move fails the method stops here, so the object keeps its old name and options
        // as well as its old place.
        if (!settings.MoveObject(object, state))
            return;
    }
    if (object)
    {
        if (object->GetClassName() != GetSettingsClassName())
            object->SetClassName(GetSettingsClassName());
    }
    else
    {
        object = state->CreateChild(m_name, GetSettingsClassName());
        if (!object)
            return;
        m_settingsObject = object;
    }
    // Objects are tied ignoring letter case, so an object "door.png" takes on the record's
    // spelling "Door.png" here.
    object->Rename(m_name);
    // Has to come last: the overrides check the object's class name, which is set or corrected
    // just above.
    InitializeSettingsObject(object);
}

// ---- Textures

bool CTextureResourceInfo::CanHandle(const std::string& extension)
{
    return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "dds";
}

// Besides checking, this fills in width, height and dpi from the PNG header, so code that needs
// those values must call it first. Other formats are not opened here. False means that a problem
// has been reported to the context.
bool CTextureResourceInfo::Validate(IResourceBuildContext& context)
{
    const std::string extension = Util::GetFileExtension(m_name);
    if (extension == "png")
    {
        auto stream = std::make_shared<CStreamReader>(m_path);
        // A null header stands for an empty path, a stream that does not open or a header that
        // does not load; the three end in the same report.
        const auto header = !m_path.empty() && stream->Initialize(false) ? PNG::LoadHeader(stream) : nullptr;
        if (!header || header->width <= 0 || header->height <= 0)
        {
            context.ReportProblem("Textures with unsupported format - Probably 64bit PNG", m_name, 0);
            return false;
        }
        m_width = header->width;
        m_height = header->height;
        // A dpi of 1 or less is taken as no usable value and becomes 100, while a stored 72 stays
        // 72.
        m_dpi = header->dpi > 1.0f ? header->dpi : 100.0f;
        if (m_cursorTexture && !m_excludedFromAtlas)
        {
            context.ReportProblem("Cursor texture not excluded from atlas", m_name, 0);
            return false;
        }
        return true;
    }
    if ((extension == "jpg" || extension == "jpeg") && !m_excludedFromAtlas)
    {
        context.ReportProblem("JPG not excluded from atlas", m_name, 0);
        return false;
    }
    return true;
}

// Names the atlas group of the use and keeps each group once. A cutscene node "Intro" gives
// "cutscene.Intro", a HUD or in-game menu node gives "hud", and a use with no node gives "common".
// The group list is the input for PrepareAtlasGroupName.
void CTextureResourceInfo::AddUsage(const SResourceUsage& usage)
{
    CResourceInfo::AddUsage(usage);
    std::string group;
    if (!usage.hasNode)
        group = "common";
    else if (usage.nodeParentIsHierarchy)
    {
        // A zoom shares the group of its parent unless it asks for its own, so by default the
        // pictures of both are named for the same atlas group.
        if (usage.nodeClass == "CProject_Zoom" && !usage.nodeUsesOwnResGroup)
            group = usage.nodeParentFullName;
        else
            group = usage.nodeFullName;
    }
    else if (usage.nodeClass == "CProject_HUD" || usage.nodeClass == "CProject_InGameMenu")
        group = "hud";
    else if (usage.nodeClass == "CProject_CutScene")
        group = "cutscene." + usage.nodeFullName;
    else
        group = usage.nodeFullName;
    AddUnique(m_groups, group);
    if (usage.hasObject)
    {
        // A negative scene type means that none is known and is not recorded, which lets
        // ChooseSceneType see an empty list.
        if (usage.sceneType >= 0)
            AddUnique(m_sceneTypes, int32_t(usage.sceneType));
        if (usage.objectIsCursorPreset)
            m_cursorTexture = true;
    }
    // The two marks do not exclude each other: after one use of each sort both are set. The field
    // flags count only when the use came from a property.
    if (usage.hasProperty && (usage.propertyFieldFlags & kFlaggedTextureFieldFlag) != 0)
        m_usedByFlaggedProperty = true;
    else
        m_usedOtherwise = true;
}

void CTextureResourceInfo::SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    CResourceInfo::SynchronizeWithSettingsObject(object);
    if (!object || object->GetClassName() != GetSettingsClassName())
        return;
    // The current value is passed as the default, so an option the object does not hold leaves the
    // record as it was.
    m_atlasCategory = object->GetInt(kAtlasCategory, m_atlasCategory);
    m_forceCommonGroup = object->GetBool(kForceCommonGroup, m_forceCommonGroup);
    m_excludedFromAtlas = object->GetBool(kExcludeFromAtlas, m_excludedFromAtlas);
    // The option holds a factor code (ResourceSettingsClasses.h).
    const float downscale = GetAtlasDownscaleFactor(object->GetInt(kAtlasDownscale, 0));
    // The scale is the inverse of the factor: a downscale of 2 gives 0.5. Results strictly between
    // 0.99 and 1.01 become exactly 1, so a rounding remainder does not count as scaling.
    float scale = 1.0f / downscale;
    if (scale > 0.99f && scale < 1.01f)
        scale = 1.0f;
    m_scale = scale;
    // Unlike the options above, the default here is true and not the record's present value.
    m_sharpenIfScaled = object->GetBool(kSharpenIfScaled, true);
}

// Writes back the three options that the record may hold without an object. Scale and sharpening
// are left out, as they flow only from the settings to the record. For an object that already
// exists, SynchronizeWithSettingsObject must run first, or the record's defaults would replace
// what the author set.
void CTextureResourceInfo::InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    if (!object || object->GetClassName() != GetSettingsClassName())
    {
        TARVO_LOG_ERROR(1, "CTextureResourceInfo: resource settings object is of different type than "
                           "CProject_TextureResource");
        return;
    }
    object->SetInt(kAtlasCategory, m_atlasCategory);
    object->SetBool(kForceCommonGroup, m_forceCommonGroup);
    object->SetBool(kExcludeFromAtlas, m_excludedFromAtlas);
}

void CTextureResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                      const std::string& variant, const IResourceFileView& files)
{
    // Textures meant for an atlas add no file here; only those kept out of it are copied one by
    // one.
    if (m_excludedFromAtlas)
        CopyToBuild(context, destination, variant, files);
}

void CTextureResourceInfo::ReportExcludedFromAtlas(IResourceBuildContext& context)
{
    if (m_excludedFromAtlas)
        context.ReportInfo("Textures excluded from atlas", m_name);
}

// Looks for the dotted prefix that the groups have in common. For "Game.Room1.ZoomA" and
// "Game.Room1.ZoomB" the candidate "Game.Room1" matches and the result is "shared_Game.Room1"; a
// third group "Game.Room2" shortens that to "shared_Game". A single group is returned as it is,
// and no group gives the fallback.
std::string CTextureResourceInfo::GetSharedGroupName(const std::string& fallback) const
{
    if (m_groups.empty())
        return fallback;
    if (m_groups.size() == 1)
        return m_groups[0];
    std::string prefix = m_groups[0];
    for (size_t i = 1; i < m_groups.size(); ++i)
    {
        const std::string& group = m_groups[i];
        size_t dot = group.rfind('.');
        // A later group without a dot has no parent to share, so "hud" after "Game.Room1" ends the
        // search with the fallback.
        if (dot == std::string::npos)
            return fallback;
        std::string candidate = group.substr(0, dot);
        for (;;)
        {
            if (prefix.compare(0, candidate.size(), candidate) == 0)
            {
                prefix = candidate;
                break;
            }
            dot = candidate.rfind('.');
            if (dot == std::string::npos)
                break;
            // Drops the last dotted part and tries again, as from "Game.Room1" to "Game".
            candidate.resize(dot);
        }
    }
    if (prefix == m_groups[0])
        return m_groups[0];
    return "shared_" + prefix;
}

// Works on the groups and content types gathered by AddUsage and on the category and force option
// read from the settings, so it belongs after both. Uses recorded later do not change a name
// already made.
void CTextureResourceInfo::PrepareAtlasGroupName()
{
    bool usesHud = false;
    for (const auto& group : m_groups)
        usesHud = usesHud || group.find("HUD") != std::string::npos;
    const auto has = [this](int32_t type)
    { return std::find(m_contentTypes.begin(), m_contentTypes.end(), type) != m_contentTypes.end(); };
    // At most one of the three is true. When neither type 0 nor type 1 was recorded none of them
    // is, and the groups alone decide the name.
    const bool standardOnly = has(0) && !has(1);
    const bool bonusOnly = has(1) && !has(0);
    const bool both = has(0) && has(1);
    const size_t count = m_groups.size();
    const auto singleOrShared = [&]() -> std::string
    {
        if (count > 1)
            return GetSharedGroupName("common");
        if (count == 1)
            return m_groups[0];
        // Reached when no use was recorded, since each use adds a group.
        TARVO_LOG_ERROR(1, "What group?");
        return "unknowngroup";
    };
    std::string name;
    // The author's option comes before everything else, whatever groups and content types the uses
    // brought.
    if (m_forceCommonGroup)
        name = "common";
    else if (!usesHud)
    {
        if (standardOnly && count > 1)
            name = GetSharedGroupName("game_se");
        else if (bonusOnly && count > 1)
            name = GetSharedGroupName("game_ce");
        else if (both && count > 1)
            name = GetSharedGroupName("game");
        else
            name = singleOrShared();
    }
    else if (standardOnly)
        name = "hud_se";
    else if (bonusOnly)
        name = "hud_ce";
    else if (both)
        name = "hud";
    else
        name = singleOrShared();
    // The category number in front keeps equal names of different categories apart: category 2
    // with the common group forced gives "2_common", category 3 gives "3_common".
    m_atlasGroupName = Util::IntToString(m_atlasCategory) + "_" + name;
}

// Settles on one scene type for a texture used in several. With types 2 and 5 recorded and the
// priority 5, 2 the result is 5. If the priority names none of the recorded types, the first one
// recorded is taken; with no type at all the result is 8.
void CTextureResourceInfo::ChooseSceneType(const std::vector<int32_t>& priority)
{
    if (m_sceneTypes.empty())
    {
        m_sceneType = 8;
        return;
    }
    if (m_sceneTypes.size() > 1)
    {
        for (int32_t type : priority)
        {
            if (std::find(m_sceneTypes.begin(), m_sceneTypes.end(), type) != m_sceneTypes.end())
            {
                m_sceneType = type;
                return;
            }
        }
    }
    m_sceneType = m_sceneTypes[0];
}

// Copies what earlier steps left in the record: Validate sets the dpi for a PNG, ChooseSceneType
// the scene type and PrepareAtlasGroupName the group name. Call them first, or the info carries
// the values from before.
std::shared_ptr<SAtlasTextureInfo> CTextureResourceInfo::MakeAtlasTextureInfo() const
{
    auto info = std::make_shared<SAtlasTextureInfo>();
    info->name = m_name;
    info->sceneType = m_sceneType;
    info->localized = m_localized;
    info->excludedFromAtlas = m_excludedFromAtlas;
    info->dpi = m_dpi;
    info->atlasCategory = m_atlasCategory;
    info->atlasGroupName = m_atlasGroupName;
    return info;
}

// ---- Sounds

namespace
{
std::mutex g_scriptReaderMutex;
CSoundResourceInfo::ScriptReader g_scriptReader;
} // namespace

bool CSoundResourceInfo::CanHandle(const std::string& extension)
{
    return extension == "snd" || extension == "wav" || extension == "ogg" || extension == "caf";
}

void CSoundResourceInfo::SetScriptReader(ScriptReader reader)
{
    std::lock_guard<std::mutex> lock(g_scriptReaderMutex);
    g_scriptReader = std::move(reader);
}

void CSoundResourceInfo::AddUsage(const SResourceUsage& usage)
{
    CResourceInfo::AddUsage(usage);
    // Assigned anew with each use, not collected. The text-key flag is tested first, so a text key
    // held by a song object gives 1 and not 2.
    if (usage.hasProperty && (usage.propertyFieldFlags & kTextKeyFieldFlag) != 0)
        m_soundGroup = 1;
    else if (usage.hasObject && usage.objectClass == "CProject_Song")
        m_soundGroup = 2;
    else
        m_soundGroup = 0;
}

void CSoundResourceInfo::InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    // An object that is empty or of another class is passed over without a log entry.
    if (object && object->GetClassName() == GetSettingsClassName())
        object->SetInt(kSoundCategory, m_soundGroup);
}

bool CSoundResourceInfo::GetDependentResources(const IResourceFileView&, std::vector<std::string>& out) const
{
    // Only sound scripts name further files; a plain wav, ogg or caf depends on nothing.
    if (Util::GetFileExtension(m_name) != "snd")
        return false;
    ScriptReader reader;
    {
        // The reader is copied under the lock and called after it is released, so a slow script
        // does not hold up SetScriptReader, and a reader that itself installs another does not
        // deadlock.
        std::lock_guard<std::mutex> lock(g_scriptReaderMutex);
        reader = g_scriptReader;
    }
    return reader && reader(m_name, out);
}

// ---- Localized texts

bool CLocalizedTextResourceInfo::CanHandle(const std::string& name, const SResourceUsage& usage)
{
    // The property's flag makes a name a text key, not its spelling. CreateResourceInfo tries
    // textures and sounds before this test, so a key that ends in ".png" becomes a texture.
    return usage.hasProperty && (usage.propertyFieldFlags & kTextKeyFieldFlag) != 0 && !name.empty();
}

// A text brings its spoken sound and its lip animation: for the key "hello" these are "hello.snd"
// and "hello.liptext". Each is added only when the data has it, so a text without a voice causes
// no missing records.
bool CLocalizedTextResourceInfo::GetDependentResources(const IResourceFileView& files,
                                                       std::vector<std::string>& out) const
{
    bool added = false;
    for (const char* suffix : {".snd", ".liptext"})
    {
        const std::string name = m_name + suffix;
        if (files.FileExists(name))
        {
            out.push_back(name);
            added = true;
        }
    }
    return added;
}

// Gives the name under which the key can stand as a file name, or an empty string when the key
// needs no change. "door/open" becomes "door_open".
std::string CLocalizedTextResourceInfo::MakeFileNameForm(const std::string& key)
{
    static const std::string reserved = ",:;/\\<>'\"|[]{}~`+=";
    const bool hasReserved = key.find_first_of(reserved) != std::string::npos;
    // A key of up to 150 bytes without reserved characters is left alone even when it holds
    // non-ASCII letters; those are dropped only once another reason forces a new form.
    if (key.size() <= 150 && !hasReserved)
        return {};
    std::string form;
    DecodeUtf8Checked(key,
                      [&form](int32_t codePoint)
                      {
                          // Characters beyond ASCII are left out, and once the form has 150
                          // characters the rest of the key is ignored. One byte per character
                          // keeps the size test exact.
                          if (codePoint >= 1 && codePoint <= 127 && form.size() < 150)
                              form.push_back(char(codePoint));
                      });
    for (char& c : form)
    {
        if (reserved.find(c) != std::string::npos)
            c = '_';
    }
    return form == key ? std::string() : form;
}

std::string CLocalizedTextResourceInfo::GetReplacementResource(const IResourceFileView&) const
{
    return MakeFileNameForm(m_name);
}

// ---- Videos

bool CVideoResourceInfo::CanHandle(const std::string& name, const std::string& extension)
{
    // A webm whose name contains "_alpha." is turned down here, so "fire_alpha.webm" gets no video
    // record, while "fire.webm" does.
    return extension == "ogv" || (extension == "webm" && name.find("_alpha.") == std::string::npos) ||
           extension == "tarvomovie";
}

void CVideoResourceInfo::SynchronizeWithSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    // The object is tied before its class is checked, so PlaceSettingsObject can still find it and
    // correct the class.
    CResourceInfo::SynchronizeWithSettingsObject(object);
    if (!object || object->GetClassName() != GetSettingsClassName())
    {
        TARVO_LOG_ERROR(1, "CVideoResourceInfo: resource settings object is of different type than "
                           "CProject_VideoResource");
        return;
    }
    // Holds stored scales between 0.05 and 3: a stored 0 becomes 0.05 and a stored 10 becomes 3.
    const auto clampScale = [](float value) { return std::min(std::max(value, 0.05f), 3.0f); };
    m_sourceFormat = object->GetBool(kForceSourceFormat, m_sourceFormat);
    m_scale = clampScale(object->GetFloat(kSizeScale, m_scale));
    m_secondScale = clampScale(object->GetFloat(kBitrateScale, m_secondScale));
}

// Prefers webm over the other encodings. "intro.tarvomovie" gives "intro.webm" if the data has it,
// else "intro.ogv"; "intro.ogv" gives way to "intro.webm" alone. An empty result means that the
// name itself stays in use.
std::string CVideoResourceInfo::GetReplacementResource(const IResourceFileView& files) const
{
    // The encodings are named by their bare file names, as the data maps them.
    const std::string extension = Util::GetFileExtension(m_name);
    const std::string base = Util::GetFileBaseName(m_name);
    const auto sibling = [&base](const char* newExtension) { return base + newExtension; };
    if (extension == "tarvomovie")
    {
        if (files.FileExists(sibling(".webm")))
            return sibling(".webm");
        if (files.FileExists(sibling(".ogv")))
            return sibling(".ogv");
    }
    else if (extension == "ogv" && files.FileExists(sibling(".webm")))
        return sibling(".webm");
    return {};
}

namespace
{
std::mutex g_frameSizeMutex;
CVideoResourceInfo::FrameSizeReader g_frameSizeReader;
} // namespace

void CVideoResourceInfo::SetFrameSizeReader(FrameSizeReader reader)
{
    std::lock_guard<std::mutex> lock(g_frameSizeMutex);
    g_frameSizeReader = std::move(reader);
}

// False when no reader is installed as well as when the reader fails, so callers need a single
// check.
bool CVideoResourceInfo::ReadFrameSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    FrameSizeReader reader;
    {
        std::lock_guard<std::mutex> lock(g_frameSizeMutex);
        reader = g_frameSizeReader;
    }
    return reader && reader(path, width, height);
}

// Works out size and bitrate for one file from the general format and the record's own scale. A
// 1920 x 1080 file at a combined scale of 0.5 gets 960 x 540, which is 0.5184 megapixels, squared
// about 0.2687. With a minimal rate of 1000 and a reference rate of 5000 the extra is 4000 *
// 0.2687 / 0.9663676, cut to 1112, and the target rate 2112.
SVideoFormatInfo CVideoResourceInfo::GetTargetFormat(const SVideoFormatInfo& setFormat, const std::string& path) const
{
    SVideoFormatInfo format = setFormat;
    // The record can switch the source format on but not off: a general format that already asks
    // for it keeps it.
    if (m_sourceFormat)
        format.sourceFormat = true;
    uint32_t width = 0;
    uint32_t height = 0;
    // Without a frame size the general format goes back with its sizes and rate untouched; only
    // the source format mark may have been set.
    if (!ReadFrameSize(path, width, height))
    {
        TARVO_LOG_ERROR(1, "Can't decode video frame size in: %s", path.c_str());
        return format;
    }
    // A scale that is no number (a stored value) scales by 1: it would pass
    // the clamp and its sizes could not be converted to ints.
    const float product = m_scale * setFormat.scale;
    const float scale = std::isnan(product) ? 1.0f : std::min(std::max(product, 0.05f), 3.0f);
    // Adding 0.5 before the cut rounds to the nearest pixel: 853 at a scale of 0.5 is 426.5 and
    // becomes 427.
    format.targetWidth = int32_t(float(width) * scale + 0.5f);
    format.targetHeight = int32_t(scale * float(height) + 0.5f);
    const float megapixels = float(format.targetWidth) * float(format.targetHeight) * 0.000001f;
    const float squared = megapixels * megapixels;
    // Typed rates may be any int: a rate past the int range is held at its end.
    const double extra =
        double(int64_t(setFormat.referenceBitrate) - int64_t(setFormat.minimalBitrate)) * double(squared) / 0.9663676;
    format.targetBitrate =
        FloatToIntWithin(double(setFormat.minimalBitrate) + std::trunc(extra), std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max(), setFormat.minimalBitrate);
    return format;
}

// ---- Copied kinds

void CHitmapResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                     const std::string& variant, const IResourceFileView& files)
{
    CopyToBuild(context, destination, variant, files);
}

bool CImageContainerResourceInfo::CanHandle(const std::string& extension)
{
    return extension == "kelmimage" || extension == "tarvoeffect" || extension == "kelm_effect";
}

// The running engine knows which files a container is made of; with no engine the answer is false
// and the list stays as it was.
bool CImageContainerResourceInfo::GetDependentResources(const IResourceFileView& /*files*/,
                                                        std::vector<std::string>& out) const
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr && kelm->GetResourceFiles(m_name, out);
}

std::string CImageContainerResourceInfo::GetReplacementResource(const IResourceFileView& files) const
{
    // Only an old-style effect that the data lacks is replaced: "fire.kelm_effect" becomes
    // "fire.tarvoeffect". The new name is not looked up here.
    if (files.FileExists(m_name) || Util::GetFileExtension(m_name) != "kelm_effect")
        return {};
    // The bare name, as the data maps its files.
    return Util::GetFileBaseName(m_name) + ".tarvoeffect";
}

void CImageContainerResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                             const std::string& variant, const IResourceFileView& files)
{
    CopyToBuild(context, destination, variant, files);
}

void CExtrasResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                     const std::string& variant, const IResourceFileView& files)
{
    CopyToBuild(context, destination, variant, files);
}

namespace
{
std::mutex g_lipsyncLock;
std::shared_ptr<ILipsyncConverter> g_lipsyncConverter;
} // namespace

std::shared_ptr<ILipsyncConverter> GetLipsyncConverter()
{
    // The caller gets its own shared pointer, so the converter outlives a replacement made during
    // a conversion, and the lock is not held while files are written.
    std::lock_guard<std::mutex> lock(g_lipsyncLock);
    return g_lipsyncConverter;
}

namespace
{

constexpr const char* kLipsyncErrors = "Lipsync resources errors";

// Converts the file into the build's folder and adds it; false when the
// conversion failed (nothing added).
bool ConvertLipsyncFile(IResourceBuildContext& context, const std::string& name, bool character,
                        const std::string& destination, const std::string& variant)
{
    // The variant is part of the folder name: the destination "Sounds" with the variant "hd" gives
    // "Sounds_hd", and without one it stays "Sounds". The output folder is put in front as it
    // stands, with no separator added between them.
    const std::string suffix = variant.empty() ? std::string() : "_" + variant;
    const std::string folder = context.GetOutputFolder() + destination + suffix;
    const std::string output =
        JoinResourcePath(folder, Util::RemoveExtension(Util::GetFileName(name)) + (character ? ".lipbcha" : ".lipbtex"));
    const std::shared_ptr<ILipsyncConverter> converter = GetLipsyncConverter();
    if (!converter || !converter->ConvertToBinary(name, character, output))
        return false;
    // Added only after the conversion succeeded, so the build does not list an output that was not
    // produced.
    context.AddFile(destination, variant, output);
    return true;
}
} // namespace

void SetLipsyncConverter(std::shared_ptr<ILipsyncConverter> converter)
{
    std::lock_guard<std::mutex> lock(g_lipsyncLock);
    g_lipsyncConverter = std::move(converter);
}

void CLipTextResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                      const std::string& variant, const IResourceFileView&)
{
    // A missing character is reported but does not stop the conversion, so one file can give both
    // reports.
    if (m_lipCharacter.empty())
        context.ReportProblem(kLipsyncErrors, "Character definition not found for " + m_name, 0);
    if (!ConvertLipsyncFile(context, m_name, false, destination, variant))
        context.ReportProblem(kLipsyncErrors, "Fail to save lipsync animation " + m_name + " to binary format", 0);
}

bool CLipCharacterResourceInfo::GetDependentResources(const IResourceFileView&, std::vector<std::string>& out) const
{
    const std::shared_ptr<ILipsyncConverter> converter = GetLipsyncConverter();
    // False without a converter, just as when the converter cannot list the files.
    return converter && converter->ListCharacterFiles(m_name, out);
}

void CLipCharacterResourceInfo::AddToBuild(IResourceBuildContext& context, const std::string& destination,
                                           const std::string& variant, const IResourceFileView&)
{
    if (!ConvertLipsyncFile(context, m_name, true, destination, variant))
        context.ReportProblem(kLipsyncErrors,
                              "Failed to save lisync character definition " + m_name + " to binary format", 0);
}

void CLipTextResourceInfo::AddUsage(const SResourceUsage& usage)
{
    CResourceInfo::AddUsage(usage);
    // Uses that carry no lip character leave an earlier one in place.
    if (usage.hasObject && usage.hasLipCharacter)
        SetLipCharacter(usage.lipCharacter);
}

void CLipTextResourceInfo::SetLipCharacter(const std::string& character)
{
    // The first character and repeats of the same one pass quietly. A different one is logged and
    // then replaces the old, so the last use wins.
    if (!m_lipCharacter.empty() && m_lipCharacter != character)
        TARVO_LOG_ERROR(1, "Lip text used with different lip characters");
    m_lipCharacter = character;
}

// ---- Fonts

CFontResourceInfo::CFontResourceInfo() : CResourceInfo(kResourceKindFont)
{
    m_localized = true;
}

bool CFontResourceInfo::Validate(IResourceBuildContext& context)
{
    // This is the name under which texts drawn without a font are recorded; any other font passes.
    if (m_name != "empty_font_name")
        return true;
    // Fails with at least one report in either case: one for each recorded user, or a general one
    // when no user is known.
    if (m_userNames.empty())
        context.ReportProblem("Empty font name used", "in unknown object", 0);
    for (const auto& user : m_userNames)
        context.ReportProblem("Empty font name used", Util::Format("in object: %s", user.c_str()), 0);
    return false;
}

// Fonts have no options to write; only the class of the object is checked.
void CFontResourceInfo::InitializeSettingsObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    if (!object || object->GetClassName() != GetSettingsClassName())
        TARVO_LOG_ERROR(1, "CFontResourceInfo: resource settings object is of different type than "
                           "CProject_FontResource");
}

// Resolves the font to its source file and generation size in up to three steps: its own
// description, the one named "Default", and at last the fixed pair "font_not_found" and 10.
// Callers therefore get a pair even when nothing is known about the font.
std::pair<std::string, int32_t> CFontResourceInfo::GetFontInstance(const FontDescriptionLookup& lookup) const
{
    SFontDescription description;
    if (!lookup || !lookup(m_name, description))
    {
        TARVO_LOG_ERROR(1, "Font descriptor %s not found, using Default", m_name.c_str());
        // Cleared so that nothing a failed lookup may have written is mixed into the default's
        // values.
        description = SFontDescription();
        if (!lookup || !lookup("Default", description))
        {
            TARVO_LOG_ERROR(1, "Font descriptor Default not found!");
            return {"font_not_found", 10};
        }
    }
    // Lower-cased so that fonts that spell the same source file differently give equal pairs.
    return {Util::ToLower(description.sourceFile), description.generationSize};
}

std::pair<std::string, int32_t> CFontResourceInfo::GetFontInstance() const
{
    // May be null. The lookup below then fails for both names, and the fixed pair comes back.
    IKelm* core = CKelm::Kelm();
    return GetFontInstance(
        [core](const std::string& name, SFontDescription& description)
        {
            SFontDesc found;
            if (core == nullptr || !core->GetFontDesc(name, found))
                return false;
            description.sourceFile = found.source;
            description.generationSize = found.genSize;
            return true;
        });
}

// Collects from the running engine what the other overload needs. With no engine the source stays
// empty, and the characters then come from the recorded texts as they are written.
void CFontResourceInfo::GatherCharacters()
{
    IKelm* core = CKelm::Kelm();
    SFontCharacterSource source;
    SFontDesc description;
    if (core != nullptr && core->GetFontDesc(m_name, description))
    {
        source.found = true;
        source.dynamic = description.dynamic;
        // The description may carry no character list; the set is then left empty.
        if (description.characters)
            source.charset.insert(description.characters->begin(), description.characters->end());
    }
    // The locale system is captured by value, so it stays alive for as long as the lookup does.
    if (const std::shared_ptr<ILocaleSystem> locale = core != nullptr ? core->GetLocaleSystem() : nullptr)
        source.lookupText = [locale](const std::string& key, std::string& text)
        { return locale->TryGetText(key.c_str(), text); };
    GatherCharacters(source);
}

// Replaces the set from scratch, so calling it again does not pile up characters. A dynamic font
// takes the characters of its description and ignores the texts; a static one gets just the
// characters its texts need, so those texts must be recorded beforehand.
void CFontResourceInfo::GatherCharacters(const SFontCharacterSource& source)
{
    m_charset.clear();
    m_dynamic = source.found && source.dynamic;
    if (m_dynamic)
    {
        m_charset = source.charset;
        return;
    }
    for (const auto& text : m_texts)
    {
        std::string translated;
        // A text that is no known key is drawn as it stands, so its own characters count: "Hi"
        // without a translation adds 72 and 105.
        if (!source.lookupText || !source.lookupText(text, translated))
            translated = text;
        DecodeUtf8Checked(translated, [this](int32_t codePoint) { m_charset.insert(codePoint); });
    }
}

// Passes the well-formed code points to the sink in order and steps over the rest without an
// error. The bytes C3 A9 give (3 << 6) | 0x29, which is 0xE9. Reading ends at the first zero byte,
// even when the string is longer.
void DecodeUtf8Checked(const std::string& text, const std::function<void(int32_t)>& sink)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const unsigned char lead = bytes[i];
        int length = 0;
        uint32_t codePoint = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            sink(int32_t(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codePoint = lead & 0x1F;
            // The smallest value that needs this length. It turns away longer spellings of small
            // values: C0 80 decodes to 0, which is below 0x80.
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            ++i; // a continuation byte or an invalid lead byte
            continue;
        }
        // A sequence cut off by the end of the text is found here, before its missing bytes would
        // be read.
        bool valid = i + size_t(length) <= size;
        for (int k = 1; valid && k < length; ++k)
        {
            const unsigned char next = bytes[i + size_t(k)];
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Values past the end of Unicode and the surrogate range D800 to DFFF are well formed as
        // bits but are no characters, so they are refused too.
        if (!valid || codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        {
            ++i; // skip the lead byte only; what follows is decoded afresh
            continue;
        }
        sink(int32_t(codePoint));
        i += size_t(length);
    }
}

// The order of the tests is part of the result, as the first kind that accepts the name wins. Most
// go by the extension, while the text test goes by the use: "door.ogg" is a sound even when it
// comes from a text-key property, and "door_title" from the same property is a text. A name that
// no kind takes gives an empty pointer, which callers must check.
std::shared_ptr<CResourceInfo> CreateResourceInfo(const std::string& name, const SResourceUsage& usage)
{
    const std::string extension = LowerExtension(name);
    std::shared_ptr<CResourceInfo> record;
    if (CTextureResourceInfo::CanHandle(extension))
        record = std::make_shared<CTextureResourceInfo>();
    else if (CSoundResourceInfo::CanHandle(extension))
        record = std::make_shared<CSoundResourceInfo>();
    else if (CLocalizedTextResourceInfo::CanHandle(name, usage))
        record = std::make_shared<CLocalizedTextResourceInfo>();
    else if (CVideoResourceInfo::CanHandle(name, extension))
        record = std::make_shared<CVideoResourceInfo>();
    else if (CHitmapResourceInfo::CanHandle(extension))
        record = std::make_shared<CHitmapResourceInfo>();
    else if (CImageContainerResourceInfo::CanHandle(extension))
        record = std::make_shared<CImageContainerResourceInfo>();
    else if (CLipTextResourceInfo::CanHandle(extension))
        record = std::make_shared<CLipTextResourceInfo>();
    else if (CLipCharacterResourceInfo::CanHandle(extension))
        record = std::make_shared<CLipCharacterResourceInfo>();
    else if (CExtrasResourceInfo::CanHandle(extension))
        record = std::make_shared<CExtrasResourceInfo>();
    if (record)
        record->SetName(name);
    return record;
}
} // namespace Tarvo
