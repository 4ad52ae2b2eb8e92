/*
 * Implements the nodes of the build-settings tree: the fields they show to the property system,
 * the defaults they take for a target platform, and the lookups that package preparation reads. A
 * resources set gets its platform from the group above it, so it must hang in the tree before its
 * defaults are applied. The defaults run along a chain from devices through textures, fonts, texts
 * and sounds to videos, each step calling the one before it first. Audio settings are tied to
 * presets in both directions, and one file-wide flag keeps the two directions from undoing each
 * other.
 */
#include "resources/buildsettings/BuildSettings.h"

#include "core/ArgumentList.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PortingManager.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "scene/EditorModeListener.h"

#include <cstring>

namespace Tarvo
{
namespace
{
constexpr uint32_t kFieldSetting = kFieldExtended;      // every build-settings field
constexpr uint32_t kFieldChoice = kFieldEnumerated;     // a value chosen from a list

// Reaches the member inner of element index of an array member of C.
template <class C, class R, size_t N, class T> class CArrayElementAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    // The index is stored as given, so it must be below N; the registration loops below run up to
    // the array's own size constant.
    CArrayElementAccess(R (C::*array)[N], size_t index, T R::*inner) : m_array(array), m_index(index), m_inner(inner)
    {
    }
    T* Value(CRttiClass* object) const override
    {
        // Two member pointers are followed in turn, first to the array inside the object and then
        // to the member inside the element. The cast is static, so the object must really be a C.
        return &((static_cast<C*>(object)->*m_array)[m_index].*m_inner);
    }
    void* Data(CRttiClass* object) const override { return Value(object); }

private:
    R (C::*m_array)[N];
    size_t m_index;
    T R::*m_inner;
};

template <class C, class R, size_t N, class T>
std::shared_ptr<CClassField> CreateArrayElementField(const std::string& prefix, const std::string& name,
                                                     R (C::*array)[N], size_t index, T R::*inner)
{
    // The index lives in the accessor, so each array element becomes a field of its own. The
    // elements share their field names, and the prefix tells them apart.
    return std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<CArrayElementAccess<C, R, N, T>>(array, index, inner));
}

// Reaches element index of a plain array member of C.
template <class C, size_t N, class T> class CPlainArrayAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    CPlainArrayAccess(T (C::*array)[N], size_t index) : m_array(array), m_index(index) {}
    // Here the element itself is the value, as with the preset numbers, so there is no second
    // member pointer to follow.
    T* Value(CRttiClass* object) const override { return &(static_cast<C*>(object)->*m_array)[m_index]; }
    void* Data(CRttiClass* object) const override { return Value(object); }

private:
    T (C::*m_array)[N];
    size_t m_index;
};

template <class C, size_t N, class T>
std::shared_ptr<CClassField> CreatePlainArrayField(const std::string& prefix, const std::string& name,
                                                   T (C::*array)[N], size_t index)
{
    // Class, array size and value type are deduced from the member pointer, so a call names just
    // the member and the index.
    return std::make_shared<cClassSimpleFieldImpl<T>>(prefix, name,
                                                      std::make_unique<CPlainArrayAccess<C, N, T>>(array, index));
}

// Reaches the member inner of a record member of C.
template <class C, class R, class T> class CRecordMemberAccess final : public FieldAccess::IMemberAccess<T>
{
public:
    CRecordMemberAccess(R C::*record, T R::*inner) : m_record(record), m_inner(inner) {}
    // The same two steps as for arrays, for a record that exists once per object.
    T* Value(CRttiClass* object) const override { return &((static_cast<C*>(object)->*m_record).*m_inner); }
    void* Data(CRttiClass* object) const override { return Value(object); }

private:
    R C::*m_record;
    T R::*m_inner;
};

template <class C, class R, class T>
std::shared_ptr<CClassField> CreateRecordField(const std::string& prefix, const std::string& name, R C::*record,
                                               T R::*inner)
{
    // Each member of the record becomes a separate field, so it can be edited and described on its
    // own while the settings class keeps one struct.
    return std::make_shared<cClassSimpleFieldImpl<T>>(prefix, name,
                                                      std::make_unique<CRecordMemberAccess<C, R, T>>(record, inner));
}

// Adds the field with its flags and description the way every settings field is made.
void AddSetting(const std::shared_ptr<CClassTypeInfo>& type, const std::shared_ptr<CClassField>& field,
                const char* description, bool choice = false, DropDownListProvider choices = nullptr)
{
    ApplyFieldFlags(field, 0);
    type->AddField(field);
    // A provider is looked at only together with choice; passed without it, it is ignored. It is
    // handed over as a function rather than as a finished list.
    if (choice)
    {
        SetFieldIntOption(field, 0);
        ApplyFieldFlags(field, kFieldChoice);
        if (choices)
            SetFieldListProvider(field, choices);
    }
    // Null and empty descriptions are both skipped, so callers may pass nullptr for a field
    // without a text.
    if (description != nullptr && *description != '\0')
        SetFieldDescription(field, description);
    ApplyFieldFlags(field, kFieldSetting);
}

std::shared_ptr<CDropDownList> AudioPresetChoices()
{
    // Turns the out-parameter form of the Make function into the return value a field's list
    // provider needs. The result is null when there is no core.
    std::shared_ptr<CDropDownList> list;
    MakeAudioPresetsDropDown(list);
    return list;
}

std::shared_ptr<CDropDownList> SupportedDeviceChoices()
{
    // Without a porting manager no items are added, but a created list is still handed on.
    std::shared_ptr<CDropDownList> list;
    MakeSupportedDevicesDropDown(list);
    return list;
}

std::shared_ptr<CDropDownList> MultivalueGroupChoices()
{
    std::shared_ptr<CDropDownList> list;
    MakeMultivalueGroupsDropDown(list);
    return list;
}

// The position is the scene type number: the textures class uses each name as the prefix of the
// zoom settings at the same index.
const char* const kSceneTypeNames[kBuildSceneTypeCount] = {"Location", "HO",       "Cutscene", "Minigame",   "Diary",
                                                           "Zoom",     "Mainmenu", "Dialog",   "Unspecified"};
// These names serve as field prefixes and are compared again in SoundGroupFromPrefix, so
// registration and lookup stay in step when they come from this one table.
const char* const kSoundGroupNames[kSoundGroupCount] = {"Sound", "VoiceOver", "Music"};

int32_t SoundGroupFromPrefix(const std::string& prefix)
{
    // The match is exact, including case. Any other prefix gives kConsumedSoundGroup, and callers
    // compare the result with kSoundGroupCount before they index an array with it.
    for (int32_t group = 0; group < kSoundGroupCount; ++group)
    {
        if (prefix == kSoundGroupNames[group])
            return group;
    }
    return kConsumedSoundGroup;
}

// Set while a preset is being written, so that the writes do not turn it off.
bool g_applyingPreset = false;

IKelm* Core()
{
    // Can be null, so the callers below test it before asking for a manager.
    return CKelm::Kelm();
}
} // namespace

// ---- CBuildSettings and the structural classes

TARVO_IMPLEMENT_CLASS(CBuildSettings, 0)

bool CBuildSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void CBuildSettings::GetCreatableChildTypes(CreatableChildTypes&) {}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Root, 0)

bool CBuildSettings_Root::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_ResSetDefinitions, 0)

bool CBuildSettings_ResSetDefinitions::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void CBuildSettings_ResSetDefinitions::GetCreatableChildTypes(CreatableChildTypes& types)
{
    // The first text is the class name, the second the label. The tree nests definitions, then
    // groups, then resources sets, and GetTargetPlatform relies on that middle level.
    types.emplace_back("CBuildSettings_ResSetGroup", "Resources Sets Group");
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_ResSetGroup, 0)

bool CBuildSettings_ResSetGroup::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The sets below this group read the platform through their parent and keep no copy, so a
    // change here reaches them at once. Defaults they have already applied stay as they are.
    AddSetting(type, CreateClassField("", "Target platform", &CBuildSettings_ResSetGroup::m_targetPlatform),
               "Platform on which this resources settings should be applied", true,
               &EnumListProvider<EEnumList::DeviceType>);
    return true;
}

void CBuildSettings_ResSetGroup::GetCreatableChildTypes(CreatableChildTypes& types)
{
    types.emplace_back("CBuildSettings_ResourcesSet", "Resources Set");
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_BuildDefinitions, 0)

CBuildSettings_BuildDefinitions::CBuildSettings_BuildDefinitions() : m_multivalueGroups{"Tablet", "Smallscreen"} {}

bool CBuildSettings_BuildDefinitions::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddSetting(type,
               CreateClassVectorField("", "Multivalue Groups", &CBuildSettings_BuildDefinitions::m_multivalueGroups),
               "Definition of all possible multivalue groups in this project");
    return true;
}

void CBuildSettings_BuildDefinitions::GetCreatableChildTypes(CreatableChildTypes& types)
{
    types.emplace_back("CBuildSettings_Build", "Build");
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_ResourcesLocation, 0)

bool CBuildSettings_ResourcesLocation::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    auto field = CreateClassField("", "Path", &CBuildSettings_ResourcesLocation::m_path);
    ApplyFieldFlags(field, 0);
    type->AddField(field);
    return true;
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Deployment, 0)

bool CBuildSettings_Deployment::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddSetting(type, CreateClassVectorField("", "Files to copy", &CBuildSettings_Deployment::m_filesToCopy), nullptr);
    AddSetting(type, CreateClassField("", "Nant file", &CBuildSettings_Deployment::m_buildScriptFile), nullptr);
    AddSetting(type, CreateClassVectorField("", "Nant targets", &CBuildSettings_Deployment::m_buildScriptTargets),
               nullptr);
    return true;
}

// ---- Parameters

TARVO_IMPLEMENT_CLASS(CBuildSettings_Parameters, 0)

bool CBuildSettings_Parameters::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The default group is not tied to a field or type, so it outlives this function unless it is
    // reset. The empty group at the end keeps "Parameters" from sticking to what is registered
    // next.
    SetDefaultFieldGroup("Parameters");
    // Unlike AddSetting, this helper sets the description even when it is empty, and it has no
    // support for choices.
    auto add = [&type](const std::shared_ptr<CClassField>& field, const char* description)
    {
        type->AddField(field);
        SetFieldDescription(field, description);
        ApplyFieldFlags(field, kFieldSetting);
    };
    add(CreateClassField("", "Final quality", &CBuildSettings_Parameters::m_finalQuality),
        "Use best quality for compressed resources. If disabled preparing packages will be faster. Command line "
        "param: -FINAL_QUALITY 1 (-FINAL_PACKAGE 1)");
    add(CreateClassField("", "Languages", &CBuildSettings_Parameters::m_languages),
        "Languages prepared in this build. Set 'all' to prepare all avaliable languages");
    add(CreateClassField("", "Publisher", &CBuildSettings_Parameters::m_publisher), "");
    add(CreateClassField("", "Packages save path", &CBuildSettings_Parameters::m_packagesSavePath),
        "Location where prapared packages should be stored");
    add(CreateClassField("", "Enable build cache", &CBuildSettings_Parameters::m_buildCache), "");
    SetDefaultFieldGroup("");
    return true;
}

void CBuildSettings_Parameters::GetLanguages(std::vector<std::string>& languages)
{
    // Only the exact text "all" asks for every language; "all;en" or "ALL" would be split and
    // taken as language names.
    if (!m_languages.empty() && m_languages != "all")
    {
        // Comma, semicolon and space all separate, so "en;de" and "en,de" name the same two
        // languages.
        Util::Split(m_languages, languages, ",; ", true);
    }
    else if (IKelm* core = Core())
    {
        if (const std::shared_ptr<IFileSystem> fileSystem = core->GetFileSystem())
        {
            for (unsigned i = 0; i < fileSystem->GetLanguageCount(); ++i)
                languages.push_back(fileSystem->GetLanguageAt(i));
        }
    }
    // Reached with an empty vector when the text holds no names, or when there is no core, no file
    // system or no language in it. The fallback gives the build at least one language to prepare.
    if (languages.empty())
        languages.push_back("en");
}

void CBuildSettings_Parameters::ApplCmdLn(const CCommandLineArgs* arguments)
{
    if (arguments == nullptr)
        return;
    // An option that is not on the command line leaves the member alone, so stored settings hold
    // until they are overridden. The log line comes after the read and shows the value in effect.
    auto flag = [arguments](const char* name, bool& member)
    {
        if (!arguments->HasOption(name))
            return;
        arguments->GetOptionBool(name, member);
        TARVO_LOG_INFO(1, "Build parameter set from cmd line: %s = %s", name, member ? "1" : "0");
    };
    auto text = [arguments](const char* name, std::string& member)
    {
        if (!arguments->HasOption(name))
            return;
        arguments->GetOption(name, member);
        TARVO_LOG_INFO(1, "Build parameter set from cmd line: %s = %s", name, member.c_str());
    };
    flag("FINAL_PACKAGE", m_finalQuality);
    // Both options write the same member, and this one is read last. With FINAL_PACKAGE 1 and
    // FINAL_QUALITY 0 the final quality ends up off.
    flag("FINAL_QUALITY", m_finalQuality);
    flag("BUILD_CACHE", m_buildCache);
    text("LANGUAGES", m_languages);
    text("PACKAGES_SAVE_PATH", m_packagesSavePath);
    text("PUBLISHER", m_publisher);
}

// ---- The resources-set chain

TARVO_IMPLEMENT_CLASS(CBuildSettings_ResourcesSetBase, 0)

bool CBuildSettings_ResourcesSetBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddSetting(type,
               CreateClassVectorField("", "Supported devices", &CBuildSettings_ResourcesSetBase::m_supportedDevices),
               "Devices on which this resources set will be loaded", true, &SupportedDeviceChoices);
    SetDefaultFieldGroup("Maps");
    AddSetting(type,
               CreateClassField("", "Use custom multivalue groups",
                                &CBuildSettings_ResourcesSetBase::m_useCustomMultivalueGroups),
               "If checked, resources set uses own maps with properties values set for specified groups");
    AddSetting(type,
               CreateClassVectorField("", "Multivalue Groups", &CBuildSettings_ResourcesSetBase::m_multivalueGroups),
               "Multivalue properties groups used, in order of priority", true, &MultivalueGroupChoices);
    SetDefaultFieldGroup("");
    return true;
}

int32_t CBuildSettings_ResourcesSetBase::GetTargetPlatform() const
{
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    // The kind is checked first, which makes the static cast valid. A set without a parent, or
    // under another kind of node, counts as a Windows set.
    if (parent && parent->IsKindOf(CBuildSettings_ResSetGroup::GetStaticTypeInfo()))
        return static_cast<const CBuildSettings_ResSetGroup&>(*parent).GetTargetPlatform();
    return BuildPlatform::Windows;
}

void CBuildSettings_ResourcesSetBase::ApplyPlatformDefaults()
{
    IKelm* core = Core();
    const std::shared_ptr<IPortingManager> porting = core ? core->GetPortingManager() : nullptr;
    if (!porting)
        return;
    const int32_t platform = GetTargetPlatform();
    // Names are appended in the order of the porting manager. That order matters: the texture
    // defaults take the first supported device as the source of their atlas settings.
    for (const std::shared_ptr<IDeviceTypeInfo>& device : porting->GetDeviceTypeInfos())
    {
        if (device && device->GetDeviceType() == platform)
            m_supportedDevices.push_back(device->GetName());
    }
}

bool CBuildSettings_ResourcesSetBase::GetCustomMultivalueGroups(std::vector<std::string>& groups) const
{
    // The groups are filled in even when the result is false, so a caller must look at the result
    // before using them.
    groups = m_multivalueGroups;
    return m_useCustomMultivalueGroups;
}

void CBuildSettings_ResourcesSetBase::SetCustomMultivalueGroups(bool use, const std::vector<std::string>& groups)
{
    // The list is stored even when use is false, so switching custom groups off does not lose
    // them.
    m_useCustomMultivalueGroups = use;
    m_multivalueGroups = groups;
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Textures, 0)

bool CBuildSettings_Textures::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBuildSettings_Textures;
    SetDefaultFieldGroup("Textures");
    AddSetting(type, CreateClassField("", "Default DPI", &C::m_defaultDpi), nullptr);
    SetDefaultFieldGroup("");
    SetDefaultFieldGroup("Atlas Format");
    // The same six names are registered for each category; only the prefix, the category's name,
    // makes the fields distinct.
    for (size_t c = 0; c < kAtlasCategoryCount; ++c)
    {
        const std::string prefix = AtlasCategoryToString(int(c));
        AddSetting(type,
                   CreateArrayElementField(prefix, "Container Format", &C::m_atlasFormats, c,
                                           &SAtlasFormatInfo::containerFormat),
                   "Atlas texture container", true, &EnumListProvider<EEnumList::ImageContainerFormat>);
        AddSetting(
            type,
            CreateArrayElementField(prefix, "Texture Format", &C::m_atlasFormats, c, &SAtlasFormatInfo::textureFormat),
            "Atlas texture format", true, &EnumListProvider<EEnumList::TextureFormat>);
        AddSetting(type,
                   CreateArrayElementField(prefix, "Max Size", &C::m_atlasFormats, c, &SAtlasFormatInfo::maxSize),
                   "Maximum size of altas texture");
        AddSetting(type,
                   CreateArrayElementField(prefix, "Frame Size", &C::m_atlasFormats, c, &SAtlasFormatInfo::frameSize),
                   "Determines the spacing between textures in the atlas texture");
        AddSetting(type,
                   CreateArrayElementField(prefix, "Dithering", &C::m_atlasFormats, c, &SAtlasFormatInfo::dithering),
                   "Add dithering to atlas texture");
        AddSetting(type,
                   CreateArrayElementField(prefix, "Square Only", &C::m_atlasFormats, c,
                                           &SAtlasFormatInfo::squareOnly),
                   "Allow only square size of atlas texture");
    }
    AddSetting(type, CreateClassField("", "Use Tarvo Texture Format", &C::m_useTarvoTextureFormat),
               "Use Tarvo Texture Format for atlas textures");
    SetDefaultFieldGroup("");
    SetDefaultFieldGroup("Scene Zooming");
    for (size_t s = 0; s < kBuildSceneTypeCount; ++s)
    {
        const std::string prefix = kSceneTypeNames[s];
        // The joined text is a temporary that lives until the end of this statement, so the
        // pointer must not be kept beyond the call.
        AddSetting(type,
                   CreateArrayElementField(prefix, "Textures DPI factor", &C::m_sceneZoom, s, &SSceneZoom::dpiFactor),
                   ("Factor used to determine target DPI of textures used on scene of type " + prefix).c_str());
        AddSetting(type,
                   CreateArrayElementField(prefix, "Max Zoom Factor", &C::m_sceneZoom, s, &SSceneZoom::maxZoomFactor),
                   "Specifies how much the scene can be zoomed by the user");
    }
    SetDefaultFieldGroup("");
    return true;
}

const SAtlasFormatInfo& CBuildSettings_Textures::GetAtlasFormat(uint32_t category)
{
    // A category out of range falls back to the first one, so the reference is valid in any case.
    // It points into this object; copy the record to keep it past the object's life.
    SAtlasFormatInfo& record = m_atlasFormats[category < kAtlasCategoryCount ? category : 0];
    // The switch exists once for all categories and is copied into the record on each request.
    // That is why this getter is not const, and why the record should be read through it.
    record.useOwnTextureFormat = m_useTarvoTextureFormat;
    return record;
}

float CBuildSettings_Textures::GetTargetDPI(uint32_t sceneType) const
{
    // The parameter is unsigned, so a negative scene type cast to it becomes a huge number and
    // lands here as well, giving the unscaled DPI.
    if (sceneType >= kBuildSceneTypeCount)
        return m_defaultDpi;
    // With a default of 100 DPI and a factor of 1.5, the textures of that scene type are prepared
    // for 150 DPI.
    return m_defaultDpi * m_sceneZoom[sceneType].dpiFactor;
}

float CBuildSettings_Textures::GetMaxZoomFactor(uint32_t sceneType) const
{
    // An unknown scene type gets factor 1, which means no zooming in.
    return sceneType < kBuildSceneTypeCount ? m_sceneZoom[sceneType].maxZoomFactor : 1.0f;
}

void CBuildSettings_Textures::ApplyPlatformDefaults()
{
    // Must come first: it fills the supported devices, whose first entry selects the device
    // description below.
    CBuildSettings_ResourcesSetBase::ApplyPlatformDefaults();
    const int32_t platform = GetTargetPlatform();
    if (platform == BuildPlatform::Android)
    {
        for (int c = 0; c < kAtlasCategoryCount; ++c)
        {
            // A fresh record, so page size, dithering and square-only return to the defaults of
            // the struct. Device descriptions are not consulted for Android.
            SAtlasFormatInfo record;
            // The category with index 3 gets uncompressed 8888 pixels in a PVR container with a
            // frame of 1. The other three get ETC1 in PKM files with a frame of 4, which equals
            // the edge of an ETC1 block.
            const bool bestQuality = c == 3;
            record.containerFormat = bestQuality ? EImageContainerFormat::PVR : EImageContainerFormat::PKM;
            record.textureFormat = bestQuality ? ETextureFormat::OGL8888 : ETextureFormat::ETC1;
            record.frameSize = bestQuality ? 1 : 4;
            m_atlasFormats[c] = record;
        }
    }
    else
    {
        const std::vector<std::string>& devices = GetSupportedDevices();
        // Without any supported device, the description named "windows" is tried.
        const std::string deviceName = devices.empty() ? std::string("windows") : devices.front();
        IKelm* core = Core();
        const std::shared_ptr<IPortingManager> porting = core ? core->GetPortingManager() : nullptr;
        const std::shared_ptr<IDeviceTypeInfo> device =
            porting ? porting->FindDeviceTypeInfo(deviceName.c_str()) : nullptr;
        for (int c = 0; c < kAtlasCategoryCount; ++c)
        {
            SAtlasFormatInfo& record = m_atlasFormats[c];
            // Without a description, the fields are set one by one rather than by a new record.
            // The flag for the own texture format is not touched, and GetAtlasFormat sets it on
            // reading anyway.
            if (!device)
            {
                record.containerFormat = EImageContainerFormat::DDS;
                record.textureFormat = ETextureFormat::DXT5;
                record.maxSize = 1024;
                record.frameSize = 1;
                record.dithering = false;
                record.squareOnly = false;
                continue;
            }
            // The property names count categories from 1, the array from 0: c = 0 reads
            // "Atlas.Category.1.Configuration.Type" and its siblings.
            const std::string prefix = "Atlas.Category." + std::to_string(c + 1) + ".Configuration.";
            auto property = [&device, &prefix](const char* key) { return device->GetProperty((prefix + key).c_str()); };
            // A missing "Type" or "Format" gives DDS and DXT5, as a missing description does.
            const char* container = property("Type");
            record.containerFormat = container ? StringToImageContainerFormat(container) : 0;
            const char* format = property("Format");
            record.textureFormat = format ? StringToTextureFormat(format) : 0;
            // A page size that is not above 0 (a text without digits reads as 0)
            // would fit no texture, and a negative frame would overlap them:
            // both take their defaults.
            const int32_t maxSize = ParseIntOr(property("MaxSize"), 1024);
            record.maxSize = maxSize > 0 ? maxSize : 1024;
            const int32_t frameSize = ParseIntOr(property("FrameSize"), 1);
            record.frameSize = frameSize >= 0 ? frameSize : 1;
            record.dithering = ParseBoolOr(property("Dithering"), false);
            record.squareOnly = ParseBoolOr(property("SquareOnly"), false);
        }
    }
    // Only hidden-object scenes on iOS are changed here; the other zoom factors keep the values
    // they had.
    if (platform == BuildPlatform::iOS)
        m_sceneZoom[ESceneType::HO].maxZoomFactor = 2.0f;
    // The code above writes the members directly, past the property system, so each field is
    // reported as changed afterwards. Later steps of the chain write their own members after this
    // loop has run.
    if (const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo())
    {
        const std::vector<std::shared_ptr<CClassField>> fields = type->GetFields();
        for (const std::shared_ptr<CClassField>& field : fields)
            PropertyChanged(field);
    }
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Fonts, 0)

bool CBuildSettings_Fonts::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBuildSettings_Fonts;
    SetDefaultFieldGroup("Fonts");
    {
        // AddSetting takes no file filter, so the field goes through the same steps by hand, with
        // the file-name flag and the filter added.
        auto field = CreateClassField("", "Fonts Definitions File", &C::m_fontsDefinitionsFile);
        ApplyFieldFlags(field, 0);
        type->AddField(field);
        ApplyFieldFlags(field, kFieldFileName);
        SetFieldFileFilter(field, "Fonts definitions file (*.kelmfont)");
        SetFieldDescription(field,
                            "Font definitions filename (*.kelmfont). File should contain font definition for all "
                            "languages");
        ApplyFieldFlags(field, kFieldSetting);
    }
    AddSetting(type, CreateClassField("", "Dafault GenSize Factor", &C::m_genSizeFactor),
               "Default scale of fonts for this resources set. This can be overwritten by gensize setting for "
               "specific font");
    // The texture settings have a field of the same name with an empty prefix; the prefix given
    // here keeps the two apart.
    AddSetting(type, CreateClassField("Font Atlas Format", "Use Tarvo Texture Format", &C::m_useTarvoFontFormat),
               "Use Tarvo Texture Format instead of pvr or dds");
    SetDefaultFieldGroup("");
    return true;
}

void CBuildSettings_Fonts::ApplyPlatformDefaults()
{
    CBuildSettings_Textures::ApplyPlatformDefaults();
    // The file name is the same on every platform and replaces one that was set before.
    m_fontsDefinitionsFile = "fonts.kelmfont";
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Texts, 0)

bool CBuildSettings_Texts::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Texts");
    auto field = CreateClassVectorField("", "Text Files", &CBuildSettings_Texts::m_textFiles);
    ApplyFieldFlags(field, 0);
    type->AddField(field);
    ApplyFieldFlags(field, kFieldFileName);
    SetFieldFileFilter(field, "Localization texts file (*.xml)");
    SetFieldDescription(field, "List of localized texts dictionaries used in this resources set");
    ApplyFieldFlags(field, kFieldSetting);
    SetDefaultFieldGroup("");
    return true;
}

void CBuildSettings_Texts::ApplyPlatformDefaults()
{
    CBuildSettings_Fonts::ApplyPlatformDefaults();
    // Clearing first means that applying the defaults again does not list a file twice. An iOS set
    // ends up with text.xml followed by text_ios.xml, any other with text.xml alone.
    m_textFiles.clear();
    m_textFiles.push_back("text.xml");
    if (GetTargetPlatform() == BuildPlatform::iOS)
        m_textFiles.push_back("text_ios.xml");
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Sounds, 0)

bool CBuildSettings_Sounds::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBuildSettings_Sounds;
    SetDefaultFieldGroup("Audio");
    // ApplyPreset finds these fields by prefix and name, and skips a name it does not find without
    // a message. A field renamed here must be renamed there too, or presets stop setting it.
    for (size_t g = 0; g < kSoundGroupCount; ++g)
    {
        const std::string prefix = kSoundGroupNames[g];
        AddSetting(type, CreatePlainArrayField(prefix, "Preset", &C::m_presets, g), "Predefined audio settings", true,
                   &AudioPresetChoices);
        AddSetting(type,
                   CreateArrayElementField(prefix, "Container Type", &C::m_formats, g, &SAudioFormatInfo::container),
                   "Target audio file container format", true, &EnumListProvider<EEnumList::SoundContainer>);
        AddSetting(type, CreateArrayElementField(prefix, "Codec", &C::m_formats, g, &SAudioFormatInfo::codec),
                   "Audio codec which will be used for encoding a sound", true,
                   &EnumListProvider<EEnumList::SoundCodec>);
        AddSetting(type,
                   CreateArrayElementField(prefix, "Sample rate", &C::m_formats, g, &SAudioFormatInfo::sampleRate),
                   "Sample rate of target audio file in Hz", true, &EnumListProvider<EEnumList::SampleRate>);
        AddSetting(type, CreateArrayElementField(prefix, "Mono", &C::m_formats, g, &SAudioFormatInfo::mono),
                   "If checked multichannel sound will be converted to mono");
        AddSetting(type, CreateArrayElementField(prefix, "Bit rate", &C::m_formats, g, &SAudioFormatInfo::bitRate),
                   "Bitrate of audio file in formats which support bitrate", true,
                   &EnumListProvider<EEnumList::BitRate>);
    }
    SetDefaultFieldGroup("");
    return true;
}

int32_t CBuildSettings_Sounds::FindPreset(const std::string& name)
{
    // An exact match, and the first one if a name occurs twice. The -1 for an unknown name is also
    // the number that stands for "Custom".
    const std::vector<SAudioPreset>& presets = GetAudioPresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].name == name)
            return int32_t(i);
    }
    return -1;
}

SAudioFormatInfo CBuildSettings_Sounds::GetPresetFormat(int32_t index)
{
    const std::vector<SAudioPreset>& presets = GetAudioPresets();
    // The index is tested for being negative before it is cast to size_t. An index outside the
    // table, -1 included, gives a default format.
    return index >= 0 && size_t(index) < presets.size() ? presets[size_t(index)].format : SAudioFormatInfo();
}

int32_t CBuildSettings_Sounds::GetPreset(int32_t group) const
{
    // A group out of range reads as -1, the same as a group with custom settings.
    return group >= 0 && group < kSoundGroupCount ? m_presets[group] : -1;
}

void CBuildSettings_Sounds::ApplyPreset(int32_t group, int32_t preset)
{
    if (group < 0 || group >= kSoundGroupCount)
        return;
    // The earlier state is kept and restored at the end. Simply setting false there would let a
    // nested call lift the guard while the outer one is still writing.
    const bool wasApplying = g_applyingPreset;
    g_applyingPreset = true;
    const std::string prefix = kSoundGroupNames[group];
    // Values are written through the properties, not straight into the members, so a change takes
    // the same path as an edit. A property that is not found is skipped.
    auto set = [this, &prefix](const char* name, auto value)
    {
        if (const std::shared_ptr<IProperty> property = FindProperty(name, prefix))
            property->SetValue(value);
    };
    set("Preset", int(preset));
    // An unknown preset, or -1, still overwrites the group: it receives the values of a default
    // format.
    const SAudioFormatInfo format = GetPresetFormat(preset);
    set("Container Type", int(format.container));
    set("Codec", int(format.codec));
    set("Sample rate", int(format.sampleRate));
    set("Mono", format.mono);
    set("Bit rate", int(format.bitRate));
    g_applyingPreset = wasApplying;
}

void CBuildSettings_Sounds::ApplyPresetByName(int32_t group, const std::string& name)
{
    // A name missing from the table becomes -1, which leaves the group on "Custom" with a default
    // format.
    ApplyPreset(group, FindPreset(name));
}

const SAudioFormatInfo& CBuildSettings_Sounds::GetGroupFormat(int32_t group)
{
    // An invalid group is answered with the format of the first group, so the reference can be
    // used in any case.
    if (group < 0 || group >= kSoundGroupCount)
        return m_formats[0];
    const int32_t preset = m_presets[group];
    // The preset is written again on each read, so the format follows the preset table even if the
    // members hold older values; this is why the method is not const. A number beyond the table is
    // left out, because ApplyPreset would replace the format with defaults.
    if (preset != -1 && preset >= 0 && size_t(preset) < GetAudioPresets().size())
        ApplyPreset(group, preset);
    return m_formats[group];
}

void CBuildSettings_Sounds::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // While a preset is being written, its own writes arrive here too. Without this test, writing
    // the codec would set the preset back to -1 halfway through.
    if (g_applyingPreset || !field)
        return;
    const int32_t group = SoundGroupFromPrefix(field->GetPrefix());
    if (field->GetName() == "Preset")
    {
        // Choosing preset 2 copies its values into the group's other fields. Choosing -1 copies
        // nothing, so the present values become the starting point for custom settings. The group
        // is tested before it is used as an index.
        if (group < kSoundGroupCount && m_presets[group] != -1)
            ApplyPreset(group, m_presets[group]);
        return;
    }
    // Fields declared by other classes of the chain, and prefixes that name no sound group, have
    // no preset to turn off.
    if (field->GetOwner() != CBuildSettings_Sounds::GetStaticTypeInfo() || group >= kSoundGroupCount)
        return;
    if (const std::shared_ptr<IProperty> preset = FindProperty("Preset", field->GetPrefix()))
        preset->SetValue(-1);
}

void CBuildSettings_Sounds::ApplyPlatformDefaults()
{
    // The texture step in this chain reports fields as changed, so the presets are applied after
    // it and have the last word on the audio fields.
    CBuildSettings_Texts::ApplyPlatformDefaults();
    // The PC presets also serve the platforms the switch does not name, such as Windows and Mac OS
    // X.
    const char* sound = "PC Sound - High Quality";
    const char* music = "PC Music - High Quality";
    switch (GetTargetPlatform())
    {
    case BuildPlatform::iOS:
        sound = "iOS Sound - High Quality";
        music = "iOS Music - High Quality";
        break;
    case BuildPlatform::Android:
        sound = "Android Sound - Medium Quality";
        music = "Android Music - Medium Quality";
        break;
    case BuildPlatform::Metro:
        sound = "Metro Sound - wav";
        music = "Metro Music - High Quality";
        break;
    default:
        break;
    }
    // The names must match the preset table letter for letter; otherwise the group falls back to
    // "Custom" with a default format. Voice-overs take the same preset as sounds.
    ApplyPresetByName(ESoundKind::Sound, sound);
    ApplyPresetByName(ESoundKind::VoiceOver, sound);
    ApplyPresetByName(ESoundKind::Music, music);
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_Videos, 0)

bool CBuildSettings_Videos::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBuildSettings_Videos;
    using V = SVideoFormatInfo;
    // The member pointer is declared auto, so one helper serves the record's members whatever
    // their type, and each field still gets an accessor of the right type.
    auto field = [](const char* prefix, const char* name, auto V::*inner)
    { return CreateRecordField(prefix, name, &C::m_videoFormat, inner); };
    SetDefaultFieldGroup("Videos");
    AddSetting(type, field("", "Source fromat", &V::sourceFormat),
               "If checked no conversion is performed and repository files will be copied to package");
    AddSetting(type, field("Target format", "Container", &V::container), "Target video file format", true,
               &EnumListProvider<EEnumList::MovieContainer>);
    AddSetting(type, field("Target format", "Codec", &V::codec), "Codec which will be used for encoding a movie", true,
               &EnumListProvider<EEnumList::MovieCodec>);
    AddSetting(type, field("Target format", "Reference bitrate", &V::referenceBitrate),
               "Bitrate which would be used for movie with 1 megapixel area");
    AddSetting(type, field("Target format", "Min bitrate", &V::minimalBitrate), "Minimal bitrate for movie");
    AddSetting(type, field("Target format", "Scale from original", &V::scale),
               "Scale of a target movies in reference to its originals");
    SetDefaultFieldGroup("");
    return true;
}

void CBuildSettings_Videos::ApplyPlatformDefaults()
{
    CBuildSettings_Sounds::ApplyPlatformDefaults();
    // Container, codec and both bitrates are the same everywhere; only the scale below depends on
    // the platform. The source-format switch is not touched and keeps its value.
    m_videoFormat.container = EMovieContainer::WEBM;
    m_videoFormat.codec = EMovieCodec::VP8;
    m_videoFormat.referenceBitrate = 4000;
    m_videoFormat.minimalBitrate = 1000;
    switch (GetTargetPlatform())
    {
    case BuildPlatform::Windows:
    case BuildPlatform::MacOSX:
        // Desktop movies keep about two thirds of the original scale, the mobile platforms and
        // Metro three eighths, and a platform not listed here half.
        m_videoFormat.scale = 0.67f;
        break;
    case BuildPlatform::iOS:
    case BuildPlatform::Android:
    case BuildPlatform::Metro:
        m_videoFormat.scale = 0.375f;
        break;
    default:
        m_videoFormat.scale = 0.5f;
        break;
    }
}

TARVO_IMPLEMENT_CLASS(CBuildSettings_ResourcesSet, 0)

bool CBuildSettings_ResourcesSet::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void CollectResourcesSets(const std::shared_ptr<IHierarchyObject>& object,
                          std::vector<std::shared_ptr<CBuildSettings_ResourcesSet>>& sets)
{
    if (!object)
        return;
    // The object itself is added before its children, so the result follows the order of the tree.
    // The search goes on below a set that was found, and results are appended to what the vector
    // already holds.
    if (auto set = std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(object))
        sets.push_back(set);
    for (int i = 0; i < object->GetChildCount(); ++i)
        CollectResourcesSets(object->GetChild(i), sets);
}

// ---- Editor choices

void MakeSupportedDevicesDropDown(std::shared_ptr<CDropDownList>& list)
{
    // The list is made before the porting manager is looked up, so a missing manager leaves the
    // caller with a list without added items rather than none.
    list = CDropDownList::CreateShared(11);
    IKelm* core = Core();
    const std::shared_ptr<IPortingManager> porting = core ? core->GetPortingManager() : nullptr;
    if (!list || !porting)
        return;
    for (const std::shared_ptr<IDeviceTypeInfo>& device : porting->GetDeviceTypeInfos())
    {
        if (device)
            list->AddItem(std::string(device->GetName()), device->GetName());
    }
}

void MakeMultivalueGroupsDropDown(std::shared_ptr<CDropDownList>& list)
{
    list = CDropDownList::CreateShared(11);
    IKelm* core = Core();
    const std::shared_ptr<IPortingManager> porting = core ? core->GetPortingManager() : nullptr;
    if (!list || !porting)
        return;
    std::vector<std::string> groups;
    // The choices come from the porting manager's platform groups, not from the "Multivalue
    // Groups" field of the build definitions.
    porting->GetAllPlatformGroups(groups);
    for (const std::string& group : groups)
        list->AddItem(group, group);
}

void MakeAudioPresetsDropDown(std::shared_ptr<CDropDownList>& list)
{
    IKelm* core = Core();
    // This list is made by the core itself, so without a core the result is null, unlike the two
    // lists above.
    list = core ? core->CreateDropDownList(7) : nullptr;
    if (!list)
        return;
    // The value -1 is what OnPropertyChange writes after a manual edit, so such a group shows as
    // "Custom".
    list->AddItem(-1, "Custom");
    const std::vector<SAudioPreset>& presets = GetAudioPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        list->AddItem(int(i), presets[i].name);
}

// ---- Registration

void RegisterBuildSettingsClasses()
{
    // The returned type infos are dropped; the calls are made for their effect. The child-type
    // lists above name their classes as text, so a class added to them needs a call here as well.
    CBuildSettings::GetStaticTypeInfo();
    CBuildSettings_Root::GetStaticTypeInfo();
    CBuildSettings_Build::GetStaticTypeInfo();
    CBuildSettings_ResourcesSet::GetStaticTypeInfo();
    CBuildSettings_ResourcesSetBase::GetStaticTypeInfo();
    CBuildSettings_ResSetGroup::GetStaticTypeInfo();
    CBuildSettings_ResSetDefinitions::GetStaticTypeInfo();
    CBuildSettings_BuildDefinitions::GetStaticTypeInfo();
    CBuildSettings_Textures::GetStaticTypeInfo();
    CBuildSettings_Sounds::GetStaticTypeInfo();
    CBuildSettings_Videos::GetStaticTypeInfo();
    CBuildSettings_Texts::GetStaticTypeInfo();
    CBuildSettings_Fonts::GetStaticTypeInfo();
    CBuildSettings_ResourcesLocation::GetStaticTypeInfo();
    CBuildSettings_Deployment::GetStaticTypeInfo();
    CBuildSettings_Parameters::GetStaticTypeInfo();
}
} // namespace Tarvo
