/*
 * Defines the scene objects that hold the options of resources, publishes those options as
 * reflected fields and turns stored values into usable ones. RegisterFields ties each option name
 * to a member and, for enumerated options, to a function that builds the drop-down list. Options
 * that contradict one another are reconciled in OnPropertyChange, for textures also in OnLoad, by
 * setting the other option through its reflected property. The getters allow for odd stored
 * values: scales are clamped, and an unknown downscale code counts as factor 1.
 */
#include "resources/resourceinfo/ResourceSettingsClasses.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// One downscale choice. intFactor is the whole-number form of factor and stays 1 where factor is a
// fraction: code 4 has 0.5 and 1.
struct SDownscaleCode
{
    float factor;
    int32_t intFactor;
    const char* label;
};

// The index is the code a texture stores, so reordering or inserting entries would change what
// existing settings mean.
constexpr SDownscaleCode kDownscaleCodes[] = {
    {1.0f, 1, "1"}, {2.0f, 2, "2"}, {4.0f, 4, "4"}, {8.0f, 8, "8"}, {0.5f, 1, "1/2"}, {0.25f, 1, "1/4"}, {0.125f, 1, "1/8"},
};
constexpr int32_t kDownscaleCodeCount = int32_t(sizeof(kDownscaleCodes) / sizeof(kDownscaleCodes[0]));

const SDownscaleCode* FindDownscaleCode(int32_t code)
{
    // A stored code can be out of range: -1 or 7 gives null here, and the three lookups below
    // replace that with their own defaults.
    return code >= 0 && code < kDownscaleCodeCount ? &kDownscaleCodes[code] : nullptr;
}

// A stored scale that is no number would pass the clamp unchanged and reach
// the sizes computed from it: it reads as 1, no scaling.
float ClampScale(float value)
{
    if (std::isnan(value))
        return 1.0f;
    // 0 becomes 0.05, and 10 or infinity becomes 3. The drop-down's own choices, 0.125 to 2.5,
    // pass unchanged.
    return std::min(std::max(value, 0.05f), 3.0f);
}

// Changes a field of the object through its reflected property, as an edit does.
template <typename T> void SetOwnProperty(CHierarchyObject& object, const char* name, T value)
{
    // The name has to match the one given in RegisterFields; when no such property is found, the
    // object stays as it is.
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, ""))
        property->SetValue(value);
}

using namespace ResourceOption;
} // namespace

float GetAtlasDownscaleFactor(int32_t code)
{
    const SDownscaleCode* entry = FindDownscaleCode(code);
    return entry ? entry->factor : 1.0f;
}

int32_t GetAtlasDownscaleIntFactor(int32_t code)
{
    const SDownscaleCode* entry = FindDownscaleCode(code);
    return entry ? entry->intFactor : 1;
}

const char* GetAtlasDownscaleLabel(int32_t code)
{
    const SDownscaleCode* entry = FindDownscaleCode(code);
    return entry ? entry->label : "Unknown";
}

std::shared_ptr<CDropDownList> MakeAtlasDownscaleDropDown()
{
    IKelm* core = CKelm::Kelm();
    std::shared_ptr<CDropDownList> list = core ? core->CreateDropDownList(7) : nullptr;
    if (!list)
        return nullptr;
    // The item value is the table index, so a picked item is directly the code that
    // GetAtlasDownscaleFactor looks up.
    for (int32_t code = 0; code < kDownscaleCodeCount; ++code)
        list->AddItem(int(code), kDownscaleCodes[code].label);
    return list;
}

std::shared_ptr<CDropDownList> MakeScaleFactorDropDown()
{
    IKelm* core = CKelm::Kelm();
    std::shared_ptr<CDropDownList> list = core ? core->CreateDropDownList(9) : nullptr;
    if (!list)
        return nullptr;
    // These values are exact in float as well as in double, so picking "1" stores exactly 1 and
    // passes the comparisons with 1.0f in OnPropertyChange.
    const std::pair<const char*, double> items[] = {{"1", 1.0},  {"1/2", 0.5}, {"1/4", 0.25}, {"1/8", 0.125},
                                                    {"1.5", 1.5}, {"2", 2.0},   {"2.5", 2.5}};
    for (const auto& [label, value] : items)
        list->AddItem(value, label);
    return list;
}

// ---- Root and folders (no fields)

TARVO_IMPLEMENT_CLASS(CProject_ResourcesRoot, 0)
bool CProject_ResourcesRoot::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CProject_Resources, 0)
bool CProject_Resources::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CProject_TextureResources, 0)
bool CProject_TextureResources::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Derives from CProject_Resources and not from CProject_TextureResources, so GetGroupName walks
// past such a folder instead of taking its name. The same holds for the unused folder class.
TARVO_IMPLEMENT_CLASS(CProject_TextureResourcesUsed, 0)
bool CProject_TextureResourcesUsed::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CProject_TextureResourcesUnused, 0)
bool CProject_TextureResourcesUnused::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CProject_Resource, 0)
bool CProject_Resource::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CProject_FontResource, 0)
bool CProject_FontResource::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// ---- Sounds

TARVO_IMPLEMENT_CLASS(CProject_SoundResource, 0)

bool CProject_SoundResource::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", kSoundCategory, &CProject_SoundResource::m_soundCategory)),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::SoundKind>);
    return true;
}

// ---- Videos

TARVO_IMPLEMENT_CLASS(CProject_VideoResource, 0)

bool CProject_VideoResource::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", kForceSourceFormat, &CProject_VideoResource::m_forceSourceFormat));
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", kSizeScale, &CProject_VideoResource::m_sizeScale)),
                        kFieldEnumerated),
        &MakeScaleFactorDropDown);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", kBitrateScale, &CProject_VideoResource::m_bitrateScale)),
                        kFieldEnumerated),
        &MakeScaleFactorDropDown);
    return true;
}

float CProject_VideoResource::GetSizeScale() const
{
    // Only the returned value is clamped; the member keeps what was stored, and OnPropertyChange
    // compares that raw value.
    return ClampScale(m_sizeScale);
}

float CProject_VideoResource::GetBitrateScale() const
{
    return ClampScale(m_bitrateScale);
}

// Keeps the forced source format and the scales from contradicting each other; the option changed
// last wins. The rules cannot chase each other: a scale set back to 1 matches neither branch, and
// clearing the force leaves the scales alone.
void CProject_VideoResource::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == kForceSourceFormat)
    {
        // Only switching the force on resets the scales; switching it off restores no earlier
        // values.
        if (m_forceSourceFormat)
        {
            SetOwnProperty(*this, kSizeScale, 1.0f);
            SetOwnProperty(*this, kBitrateScale, 1.0f);
        }
    }
    else if ((name == kSizeScale && m_sizeScale != 1.0f) || (name == kBitrateScale && m_bitrateScale != 1.0f))
    {
        // For example, a size scale of 0.5 chosen on a forced video clears the force and keeps
        // 0.5.
        if (m_forceSourceFormat)
            SetOwnProperty(*this, kForceSourceFormat, false);
    }
}

// ---- Textures

TARVO_IMPLEMENT_CLASS(CProject_TextureResource, 0)

bool CProject_TextureResource::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", kExcludeFromAtlas, &CProject_TextureResource::m_excludeFromAtlas)),
        "When this flag is set, the texture will not be stored in atlases, but added to packs as-is.");
    SetFieldDescription(
        type->AddField(CreateClassField("", kForceCommonGroup, &CProject_TextureResource::m_forceCommonGroup)),
        "When this flag is set, the texture will be stored in common group (i.e. HUD), instead of automatic "
        "assignment to per-location atlas.");
    // The field holds the code, not the factor: choosing "4" stores 2.
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateClassField("", kAtlasDownscale,
                                                                         &CProject_TextureResource::m_atlasDownscale)),
                                         kFieldEnumerated),
                         &MakeAtlasDownscaleDropDown);
    SetFieldDescription(
        type->AddField(CreateClassField("", kSharpenIfScaled, &CProject_TextureResource::m_sharpenIfScaled)),
        "For now sharpen is always disabled when downsaling texture");
    // The atlas categories are the compression presets: "Compressed" ... "Best Quality".
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateClassField("", kAtlasCategory,
                                                                         &CProject_TextureResource::m_atlasCategory)),
                                         kFieldEnumerated),
                         &EnumListProvider<EEnumList::CompressionPreset>);
    return true;
}

float CProject_TextureResource::GetAtlasDownscaleFactor() const
{
    // The qualifier is needed because this method hides the free function of the same name.
    return Tarvo::GetAtlasDownscaleFactor(m_atlasDownscale);
}

const std::string& CProject_TextureResource::GetGroupName()
{
    const std::shared_ptr<CClassTypeInfo>& folderType = CProject_TextureResources::GetStaticTypeInfo();
    std::shared_ptr<IHierarchyObject> current = GetParent();
    // Starts at the parent and stops at the nearest texture folder or, failing that, at the object
    // without a parent. Only the first match counts, so with nested texture folders the inner one
    // names the group.
    while (current && current->GetParent() && !current->IsKindOf(folderType))
        current = current->GetParent();
    // The result is a reference to this member, so a later call on the same object changes the
    // text a caller still refers to; copy it to keep it.
    m_groupName = current ? current->GetName() : std::string();
    return m_groupName;
}

void CProject_TextureResource::ClearSharpenWhenDownscaled()
{
    // Only codes 1 to 3 have a factor above 1. Code 4, with 0.5, leaves sharpening as set, and so
    // does an unknown code, which counts as 1.
    if (GetAtlasDownscaleFactor() > 1.0f && m_sharpenIfScaled)
        SetOwnProperty(*this, kSharpenIfScaled, false);
}

void CProject_TextureResource::OnLoad()
{
    // Sharpening starts out true, so a texture loaded with code 2 and no sharpen value of its own
    // would otherwise keep both.
    ClearSharpenWhenDownscaled();
}

void CProject_TextureResource::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // The sharpen option is watched too: switching it on while the factor is 2 turns it straight
    // off again.
    if (field && (field->GetName() == kAtlasDownscale || field->GetName() == kSharpenIfScaled))
        ClearSharpenWhenDownscaled();
}

// Asks each class for its type information just to have it created, and ignores the results. A
// class added to this hierarchy needs its own line here; base classes stand before those derived
// from them.
void RegisterResourceSettingsClasses()
{
    CProject_ResourcesRoot::GetStaticTypeInfo();
    CProject_Resources::GetStaticTypeInfo();
    CProject_TextureResources::GetStaticTypeInfo();
    CProject_TextureResourcesUsed::GetStaticTypeInfo();
    CProject_TextureResourcesUnused::GetStaticTypeInfo();
    CProject_Resource::GetStaticTypeInfo();
    CProject_FontResource::GetStaticTypeInfo();
    CProject_SoundResource::GetStaticTypeInfo();
    CProject_VideoResource::GetStaticTypeInfo();
    CProject_TextureResource::GetStaticTypeInfo();
}
} // namespace Tarvo
