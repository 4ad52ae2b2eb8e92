#pragma once
// Which textures share atlases when packages are prepared. An atlas instance
// stands for the textures that can be packed together: one target DPI per
// scene type, the output formats of the four atlas categories, the resources
// sets served and whether they are localized. An atlas group is the set of an
// instance's textures that go into one atlas of one category.
//
// The build computes its instances from its resources sets
// (CBuildSettings_Build::BuildAtlasInstances); AssignTexturesToAtlasInstances
// distributes the textures and merges instances that serve several sets; each
// instance lists its groups and writes its package description. Package
// preparation runs these; nothing in the running game does.
#include "resources/buildsettings/BuildSettingsFormats.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IXMLNode;
struct SAtlasInstanceInfo;

// The membership of a texture in an instance, at the DPI the texture gets there.
struct SAtlasMembership
{
    std::weak_ptr<SAtlasInstanceInfo> instance;
    float dpi = 0.0f;
};

// What the atlas layout reads of a texture record, and the memberships it keeps.
struct SAtlasTextureInfo
{
    std::string name;
    int32_t sceneType = 8;
    bool localized = false;
    bool excludedFromAtlas = false;
    float dpi = 0.0f;
    int32_t atlasCategory = 0;
    std::string atlasGroupName;
    std::vector<SAtlasMembership> memberships;

    void AddAtlasMembership(const std::shared_ptr<SAtlasInstanceInfo>& instance, float membershipDpi);
    // Removes the first membership of that instance (an expired one never
    // matches); the others keep their order.
    void RemoveAtlasMembership(const std::shared_ptr<SAtlasInstanceInfo>& instance);
};

struct SAtlasGroupInfo
{
    std::string name;
    int32_t category = 0;
    std::vector<std::shared_ptr<SAtlasTextureInfo>> textures;
};

struct SAtlasInstanceInfo : std::enable_shared_from_this<SAtlasInstanceInfo>
{
    std::map<int32_t, float> dpi;
    std::set<std::string> resourcesSets;
    bool localized = false;
    SAtlasFormatInfo formats[kAtlasCategoryCount];
    // Put with "_" before the group names of a localized instance.
    std::string prefix;
    std::string packageName;
    std::vector<std::shared_ptr<SAtlasTextureInfo>> textures;
    // Made by merging for a texture, from the source instances.
    bool merged = false;
    std::set<std::shared_ptr<SAtlasInstanceInfo>> sourceInstances;

    // A new instance with this one's DPIs, sets, localized flag and formats.
    std::shared_ptr<SAtlasInstanceInfo> Clone() const;
    // The scene type's DPI; -1 when the instance does not cover it.
    float GetDPI(int32_t sceneType) const;
    bool HasDPI(int32_t sceneType) const;
    void CopyFormats(const SAtlasInstanceInfo& other);
    bool AreFormatsCompatible(const SAtlasInstanceInfo& other) const;
    // Each category becomes a's format combined with b's.
    void CombineFormats(const SAtlasInstanceInfo& a, const SAtlasInstanceInfo& b);
    bool HasSameResourcesSets(const SAtlasInstanceInfo& other) const;
    // Takes the texture unless it is excluded from atlases, of a scene type the
    // instance does not cover or of the other localization; records the
    // membership at the smaller of the two DPIs.
    bool AddTexture(const std::shared_ptr<SAtlasTextureInfo>& texture);
    // Drops the texture (its first occurrence) and its membership here.
    void RemoveTexture(const std::shared_ptr<SAtlasTextureInfo>& texture);
    // The localized prefix and "_", the package name, the texture's atlas group name.
    std::string GetGroupName(const SAtlasTextureInfo& texture) const;
    // The textures by (group name, category), in that order.
    std::vector<std::shared_ptr<SAtlasGroupInfo>> GetGroups() const;
    // Appends the "package" element: its "group" elements, each with a
    // "texture" element per texture whose "info" reads "[<scene>, <dpi> DPI ] <name>".
    void WriteXml(const std::shared_ptr<IXMLNode>& parent) const;
};

using AtlasInstances = std::vector<std::shared_ptr<SAtlasInstanceInfo>>;

struct SAtlasLayoutInfo
{
    AtlasInstances instances;
    std::vector<std::string> resourcesSets;
    // Scene types by their largest DPI, larger first; then those without one.
    std::vector<int32_t> sceneTypeOrder;
};

// Offers every texture to every instance, merges instances that share a
// texture at nearly the same DPI, folds merged instances into their equals and
// drops instances left without textures.
void AssignTexturesToAtlasInstances(AtlasInstances& instances,
                                    const std::vector<std::shared_ptr<SAtlasTextureInfo>>& textures);
// One merge for the texture's first pair of memberships that qualifies; false when none does.
bool MergeAtlasInstancesForTexture(AtlasInstances& instances, const std::shared_ptr<SAtlasTextureInfo>& texture);
// Folds the first merged instance that has an unmerged equal; false when none was folded.
bool FoldMergedAtlasInstances(AtlasInstances& instances);
} // namespace Tarvo
