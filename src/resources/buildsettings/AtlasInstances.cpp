/*
 * Works out which textures can share atlases. The build starts with one instance per resources set
 * it finds, splits off what two instances have in common until no pair agrees, and doubles the
 * result for localized textures. The free functions then fill these instances with textures and
 * merge them; grouping and XML output read the filled lists, so they come last. An instance with
 * an empty DPI map counts as dead, but stays in its vector until the running loop has finished,
 * which keeps the indices valid. Instances own their textures, while textures refer back weakly.
 */
#include "resources/buildsettings/AtlasInstances.h"

#include "io/XmlNode.h"
#include "resources/buildsettings/BuildSettings.h"
#include "values/ValueText.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
const char* SceneTypeText(int32_t sceneType)
{
    static const char* const kNames[] = {"Location", "HO",       "Cutscene", "Minigame",   "Diary",
                                         "Zoom",     "Mainmenu", "Dialog",   "Unspecified"};
    // The names are indexed by the scene type number, so their order must follow it; a number
    // outside the table reads as "Unspecified".
    return sceneType >= 0 && sceneType < kBuildSceneTypeCount ? kNames[sceneType] : "Unspecified";
}

void RemoveEmptyInstances(AtlasInstances& instances)
{
    std::erase_if(instances, [](const std::shared_ptr<SAtlasInstanceInfo>& instance) { return instance->dpi.empty(); });
}
} // namespace

void SAtlasTextureInfo::AddAtlasMembership(const std::shared_ptr<SAtlasInstanceInfo>& instance, float membershipDpi)
{
    // The membership stores the instance as a weak pointer. The instance already holds the texture
    // strongly, and a second strong pointer would keep both alive for good.
    memberships.push_back({instance, membershipDpi});
}

void SAtlasTextureInfo::RemoveAtlasMembership(const std::shared_ptr<SAtlasInstanceInfo>& instance)
{
    const auto found = std::find_if(memberships.begin(), memberships.end(),
                                    [&instance](const SAtlasMembership& membership)
                                    {
                                        const auto member = membership.instance.lock();
                                        // An expired membership locks to null; without the first
                                        // test it would match a null instance argument.
                                        return member && member == instance;
                                    });
    if (found != memberships.end())
        memberships.erase(found);
}

std::shared_ptr<SAtlasInstanceInfo> SAtlasInstanceInfo::Clone() const
{
    // Prefix, package name, textures and merge state are not taken over, so the copy starts
    // unfilled and unnamed.
    auto copy = std::make_shared<SAtlasInstanceInfo>();
    copy->dpi = dpi;
    copy->resourcesSets = resourcesSets;
    copy->localized = localized;
    copy->CopyFormats(*this);
    return copy;
}

float SAtlasInstanceInfo::GetDPI(int32_t sceneType) const
{
    const auto found = dpi.find(sceneType);
    return found != dpi.end() ? found->second : -1.0f;
}

bool SAtlasInstanceInfo::HasDPI(int32_t sceneType) const
{
    return dpi.count(sceneType) != 0;
}

void SAtlasInstanceInfo::CopyFormats(const SAtlasInstanceInfo& other)
{
    std::copy(std::begin(other.formats), std::end(other.formats), std::begin(formats));
}

bool SAtlasInstanceInfo::AreFormatsCompatible(const SAtlasInstanceInfo& other) const
{
    // All categories must agree, even those that no texture of the two instances uses.
    for (int c = 0; c < kAtlasCategoryCount; ++c)
    {
        if (!formats[c].IsCompatible(other.formats[c]))
            return false;
    }
    return true;
}

void SAtlasInstanceInfo::CombineFormats(const SAtlasInstanceInfo& a, const SAtlasInstanceInfo& b)
{
    for (int c = 0; c < kAtlasCategoryCount; ++c)
    {
        // The result is overwritten with a's format before b's is read, so this instance may be a
        // but must not be b.
        formats[c] = a.formats[c];
        formats[c].CombineWith(b.formats[c]);
    }
}

bool SAtlasInstanceInfo::HasSameResourcesSets(const SAtlasInstanceInfo& other) const
{
    return resourcesSets == other.resourcesSets;
}

bool SAtlasInstanceInfo::AddTexture(const std::shared_ptr<SAtlasTextureInfo>& texture)
{
    if (!texture || texture->excludedFromAtlas || !HasDPI(texture->sceneType) || texture->localized != localized)
        return false;
    textures.push_back(texture);
    // A texture of 150 DPI in an instance of 100 DPI is recorded at 100. The coverage test above
    // keeps the -1 of GetDPI out of this minimum. shared_from_this needs the instance to be owned
    // by a shared pointer. A texture offered twice is listed twice.
    texture->AddAtlasMembership(shared_from_this(), std::min(texture->dpi, GetDPI(texture->sceneType)));
    return true;
}

void SAtlasInstanceInfo::RemoveTexture(const std::shared_ptr<SAtlasTextureInfo>& texture)
{
    const auto found = std::find(textures.begin(), textures.end(), texture);
    if (found == textures.end())
        return;
    // The membership goes first: the argument may refer to the very list element that erase
    // destroys.
    texture->RemoveAtlasMembership(shared_from_this());
    textures.erase(found);
}

std::string SAtlasInstanceInfo::GetGroupName(const SAtlasTextureInfo& texture) const
{
    // With prefix "en", package "Game" and group "Ui", a localized instance gives "en_GameUi", any
    // other "GameUi".
    return (localized ? prefix + "_" : std::string()) + packageName + texture.atlasGroupName;
}

std::vector<std::shared_ptr<SAtlasGroupInfo>> SAtlasInstanceInfo::GetGroups() const
{
    std::map<std::pair<std::string, int32_t>, std::shared_ptr<SAtlasGroupInfo>> groups;
    for (const auto& texture : textures)
    {
        const std::pair<std::string, int32_t> key(GetGroupName(*texture), texture->atlasCategory);
        // Looking up a new key inserts a null pointer, which the next test takes as the sign to
        // create the group. Within a group the textures keep the order of the instance's list.
        std::shared_ptr<SAtlasGroupInfo>& group = groups[key];
        if (!group)
        {
            group = std::make_shared<SAtlasGroupInfo>();
            group->name = key.first;
            group->category = key.second;
        }
        group->textures.push_back(texture);
    }
    std::vector<std::shared_ptr<SAtlasGroupInfo>> ordered;
    for (auto& entry : groups)
        ordered.push_back(entry.second);
    return ordered;
}

void SAtlasInstanceInfo::WriteXml(const std::shared_ptr<IXMLNode>& parent) const
{
    if (!parent)
        return;
    const std::shared_ptr<IXMLNode> package = parent->AddChild();
    package->SetName("package");
    package->SetAttribute("name", packageName);
    if (localized)
        package->SetAttribute("localized", "true");
    for (const auto& group : GetGroups())
    {
        const std::shared_ptr<IXMLNode> groupNode = package->AddChild();
        groupNode->SetName("group");
        groupNode->SetAttribute("name", group->name);
        groupNode->SetAttribute("category", AtlasCategoryToString(group->category));
        for (const auto& texture : group->textures)
        {
            const std::shared_ptr<IXMLNode> textureNode = groupNode->AddChild();
            textureNode->SetName("texture");
            // The DPI written is the instance's target for the scene type, not the smaller value a
            // low-resolution texture may have in its membership.
            textureNode->SetAttribute("info", std::string("[") + SceneTypeText(texture->sceneType) + ", " +
                                                  FloatToString(GetDPI(texture->sceneType)) + " DPI ] " +
                                                  texture->name);
        }
    }
}

// Take sets A and B, both 100 DPI for Location, but 150 and 200 for HO. The result is A with HO, B
// with HO and a shared instance of both with Location, provided their formats are compatible; with
// the localized twins that makes six.
SAtlasLayoutInfo CBuildSettings_Build::BuildAtlasInstances()
{
    SAtlasLayoutInfo layout;
    GetResourcesSetNames(layout.resourcesSets);
    std::map<int32_t, float> largest;
    for (const std::string& name : layout.resourcesSets)
    {
        const std::shared_ptr<CBuildSettings_ResourcesSet> set = GetResourcesSet(name);
        if (!set)
            continue;
        auto instance = std::make_shared<SAtlasInstanceInfo>();
        instance->resourcesSets.insert(name);
        for (int32_t scene = 0; scene < kBuildSceneTypeCount; ++scene)
        {
            const float value = set->GetTargetDPI(uint32_t(scene));
            instance->dpi[scene] = value;
            const auto known = largest.find(scene);
            // The maximum starts from 0. If no set is found, the map stays empty and the scene
            // types are later listed in numeric order.
            largest[scene] = std::max(known != largest.end() ? known->second : 0.0f, value);
        }
        for (int c = 0; c < kAtlasCategoryCount; ++c)
            instance->formats[c] = set->GetAtlasFormat(uint32_t(c));
        layout.instances.push_back(instance);
    }

    AtlasInstances& instances = layout.instances;
    // Each split turns two scene entries into one, and each fold below empties an instance without
    // adding entries, so the loop comes to an end.
    bool changed = true;
    while (changed)
    {
        changed = false;
        // New instances are collected apart, so that the pair scan runs over a list of fixed size.
        AtlasInstances shared;
        for (size_t a = 0; a < instances.size(); ++a)
        {
            for (int32_t scene = 0; scene < kBuildSceneTypeCount; ++scene)
            {
                for (size_t b = a + 1; b < instances.size(); ++b)
                {
                    SAtlasInstanceInfo& first = *instances[a];
                    SAtlasInstanceInfo& second = *instances[b];
                    // Without the HasDPI tests, two instances lacking the scene type would both
                    // report -1 and count as equal. With three equal sets, A and B pair up in this
                    // pass and C joins their shared instance in the next.
                    if (!first.HasDPI(scene) || !second.HasDPI(scene) ||
                        first.GetDPI(scene) != second.GetDPI(scene) || !first.AreFormatsCompatible(second))
                        continue;
                    auto both = std::make_shared<SAtlasInstanceInfo>();
                    both->resourcesSets = first.resourcesSets;
                    both->resourcesSets.insert(second.resourcesSets.begin(), second.resourcesSets.end());
                    both->dpi[scene] = first.GetDPI(scene);
                    both->CombineFormats(first, second);
                    first.dpi.erase(scene);
                    second.dpi.erase(scene);
                    shared.push_back(both);
                }
            }
        }
        RemoveEmptyInstances(instances);
        changed = !shared.empty();
        instances.insert(instances.end(), shared.begin(), shared.end());
        for (size_t a = 0; a < instances.size(); ++a)
        {
            if (instances[a]->dpi.empty())
                continue;
            for (size_t b = a + 1; b < instances.size(); ++b)
            {
                SAtlasInstanceInfo& second = *instances[b];
                // Splits are made per scene type, so two sets agreeing on Location and HO yield
                // two shared instances; here they become one again.
                if (second.dpi.empty() || !instances[a]->HasSameResourcesSets(second))
                    continue;
                // insert keeps an entry that is already there, so the earlier instance's DPI wins
                // for a scene type both cover.
                instances[a]->dpi.insert(second.dpi.begin(), second.dpi.end());
                second.dpi.clear();
                second.resourcesSets.clear();
                changed = true;
            }
        }
        RemoveEmptyInstances(instances);
    }

    // The count is taken before the loop because the twins are appended to the same vector.
    // AddTexture compares the localized flag, so a texture fits either the original or its twin,
    // not both.
    const size_t count = instances.size();
    for (size_t i = 0; i < count; ++i)
    {
        auto twin = instances[i]->Clone();
        twin->localized = true;
        instances.push_back(twin);
    }

    std::vector<int32_t> ranked;
    for (const auto& entry : largest)
        ranked.push_back(entry.first);
    // The map yields scene types in ascending order and the sort is stable, so ties stay
    // ascending: Location 100, HO 150 and Cutscene 100 give HO, Location, Cutscene.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&largest](int32_t a, int32_t b) { return largest.at(a) > largest.at(b); });
    layout.sceneTypeOrder = ranked;
    for (int32_t scene = 0; scene < kBuildSceneTypeCount; ++scene)
    {
        if (largest.count(scene) == 0)
            layout.sceneTypeOrder.push_back(scene);
    }
    return layout;
}

void AssignTexturesToAtlasInstances(AtlasInstances& instances,
                                    const std::vector<std::shared_ptr<SAtlasTextureInfo>>& textures)
{
    // Every texture is offered before the first merge, since merging works from the memberships
    // recorded here.
    for (const auto& instance : instances)
        for (const auto& texture : textures)
            instance->AddTexture(texture);
    for (const auto& texture : textures)
    {
        // A successful merge lowers the number of memberships, which ends this loop.
        while (MergeAtlasInstancesForTexture(instances, texture))
        {
        }
    }
    // Folding must wait until all merges are done: it clears the merged flag by which merging
    // finds an instance it can use again.
    while (FoldMergedAtlasInstances(instances))
    {
    }
    std::erase_if(instances,
                  [](const std::shared_ptr<SAtlasInstanceInfo>& instance) { return instance->textures.empty(); });
}

bool MergeAtlasInstancesForTexture(AtlasInstances& instances, const std::shared_ptr<SAtlasTextureInfo>& texture)
{
    if (!texture)
        return false;
    const std::vector<SAtlasMembership> memberships = texture->memberships;
    for (size_t p = 0; p < memberships.size(); ++p)
    {
        for (size_t q = 0; q < memberships.size(); ++q)
        {
            const auto first = memberships[p].instance.lock();
            const auto second = memberships[q].instance.lock();
            // Two memberships in one instance cannot be merged with each other.
            if (p == q || !first || !second || first == second)
                continue;
            // The DPIs must differ by less than 1: 99.5 and 100 qualify, 99 and 100 do not. The
            // negated comparison also turns away NaN.
            if (!(std::fabs(memberships[p].dpi - memberships[q].dpi) < 1.0f) || first->localized != second->localized ||
                first->prefix != second->prefix || !first->AreFormatsCompatible(*second))
                continue;
            std::shared_ptr<SAtlasInstanceInfo> merged;
            for (const auto& instance : instances)
            {
                // Textures sharing the same two source instances land in one merged instance,
                // whichever of the two comes first.
                if (instance->merged && instance->sourceInstances.count(first) != 0 &&
                    instance->sourceInstances.count(second) != 0)
                {
                    merged = instance;
                    break;
                }
            }
            if (!merged)
            {
                merged = std::make_shared<SAtlasInstanceInfo>();
                merged->merged = true;
                merged->sourceInstances = {first, second};
                merged->resourcesSets = first->resourcesSets;
                merged->resourcesSets.insert(second->resourcesSets.begin(), second->resourcesSets.end());
                merged->localized = first->localized;
                merged->prefix = first->prefix;
                merged->CombineFormats(*first, *second);
                instances.push_back(merged);
            }
            // The scene type must be covered before AddTexture below, which would refuse the
            // texture otherwise. A DPI set by an earlier texture stays.
            if (!merged->HasDPI(texture->sceneType))
                merged->dpi[texture->sceneType] =
                    std::min(first->GetDPI(texture->sceneType), second->GetDPI(texture->sceneType));
            const size_t before = texture->memberships.size();
            first->RemoveTexture(texture);
            second->RemoveTexture(texture);
            merged->AddTexture(texture);
            // Every merge takes two memberships for one; a texture whose
            // memberships no longer match the instances' lists stops here.
            return texture->memberships.size() < before;
        }
    }
    return false;
}

bool FoldMergedAtlasInstances(AtlasInstances& instances)
{
    for (size_t m = 0; m < instances.size(); ++m)
    {
        const std::shared_ptr<SAtlasInstanceInfo> merged = instances[m];
        if (!merged->merged)
            continue;
        for (const auto& other : instances)
        {
            if (other == merged || other->merged || !other->HasSameResourcesSets(*merged) ||
                other->prefix != merged->prefix)
                continue;
            // Assignment, unlike insert, lets the merged instance's DPI replace the one the other
            // had for that scene type.
            for (const auto& entry : merged->dpi)
                other->dpi[entry.first] = entry.second;
            other->textures.insert(other->textures.end(), merged->textures.begin(), merged->textures.end());
            // The erase invalidates the iterators of the surrounding loop, so the function returns
            // at once and the caller starts it again.
            instances.erase(instances.begin() + long(m));
            return true;
        }
        // Without an equal it becomes an ordinary instance: later calls pass over it, and a later
        // merged instance with the same sets can be folded into it.
        merged->merged = false;
    }
    return false;
}
} // namespace Tarvo
