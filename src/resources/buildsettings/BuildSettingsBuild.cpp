// The build: its fields, the lookups of its group's resources sets, the views a
// build tool takes of them, its validation, and the flattened description the
// load information reads.
#include "resources/buildsettings/BuildSettings.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/ILoadInfo.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/EditorModeListener.h"

#include <algorithm>

namespace Tarvo
{
// Registration and OnPropertyChange both use this constant, so a renamed label still matches the
// check there.
const char* const CBuildSettings_Build::kResourcesSetsGroupField = "Resources Sets Group";

TARVO_IMPLEMENT_CLASS(CBuildSettings_Build, 0)

bool CBuildSettings_Build::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBuildSettings_Build;
    // Runs the registration steps shared by the three fields and hands the field back, so that the
    // two choice fields can be passed straight on to SetFieldListProvider. With choice true the
    // field is also marked as enumerated.
    auto add = [&type](const std::shared_ptr<CClassField>& field, const char* description, bool choice)
    {
        ApplyFieldFlags(field, 0);
        type->AddField(field);
        if (choice)
        {
            SetFieldIntOption(field, 0);
            ApplyFieldFlags(field, kFieldEnumerated);
        }
        SetFieldDescription(field, description);
        ApplyFieldFlags(field, kFieldExtended);
        return field;
    };
    SetFieldListProvider(
        add(CreateClassField("", "Platform", &C::m_platform), "Platform on which build will be launched", true),
        &EnumListProvider<EEnumList::DeviceType>);
    SetFieldListProvider(add(CreateClassVectorField("", "Multivalue Groups", &C::m_multivalueGroups),
                             "Multivalue properties groups used, in order of priority", true),
                         []
                         {
                             std::shared_ptr<CDropDownList> list;
                             MakeMultivalueGroupsDropDown(list);
                             return list;
                         });
    add(CreateClassField("", kResourcesSetsGroupField, &C::m_resourcesSetsGroup),
        "Reference to resources sets group object. That object must have same target platform as this build", false);
    return true;
}

// Warns only: the mismatched group stays assigned, and it is Validate that later refuses the
// build. Changes to other fields leave at once, since only a newly chosen group is checked here.
void CBuildSettings_Build::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (!field || field->GetName() != kResourcesSetsGroupField)
        return;
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group || group->GetTargetPlatform() == m_platform)
        return;
    IKelm* core = CKelm::Kelm();
    // Without a core or a listener there is nobody to tell, so the mismatch passes silently at
    // this point.
    IEditorModeListner* listener = core ? core->GetEditorModeListener() : nullptr;
    if (listener == nullptr)
        return;
    listener->OnEditorEvent8(1, "Wrong Resources Sets Group",
                             std::string("Resources Sets Group added to build defines different platform (") +
                                 DeviceTypeToString(group->GetTargetPlatform()) + ") than build (" +
                                 DeviceTypeToString(m_platform) + ")");
}

void CBuildSettings_Build::SetResourcesSetsGroup(const std::shared_ptr<CBuildSettings_ResSetGroup>& group)
{
    // The reference is built from the group's GUID rather than its pointer; a null group stores a
    // default GUID in place of the previous one.
    m_resourcesSetsGroup = reference_ptr<CBuildSettings_ResSetGroup>(group ? group->GetGUID() : KELM_GUID());
}

// Returns null both when no GUID is stored and when lock() yields nothing, so each caller tests
// the result before using it.
std::shared_ptr<CBuildSettings_ResSetGroup> CBuildSettings_Build::GetResourcesSetsGroup()
{
    if (m_resourcesSetsGroup.GetGuid().IsNull())
        return nullptr;
    return m_resourcesSetsGroup.lock();
}

// A lookup that can change the group: a missing "default" is created on demand, while another
// missing name is logged and gives null. This is what makes the "default" that
// GetResourcesSetNames offers for a group without sets resolvable.
std::shared_ptr<CBuildSettings_ResourcesSet> CBuildSettings_Build::GetResourcesSet(const std::string& name)
{
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group)
        return nullptr;
    // The cast makes a child of another class count as not found, even when its name matches.
    if (auto found = std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(group->FindChildByName(name)))
        return found;
    if (name == "default")
    {
        auto made = std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(
            group->CreateChild("default", "CBuildSettings_ResourcesSet"));
        // Platform defaults are applied to a newly made set only; one found above keeps its
        // settings. If creation or the cast fails, null is returned.
        if (made)
            made->ApplyPlatformDefaults();
        return made;
    }
    TARVO_LOG_ERROR(1, "%s", "Resources Set not found");
    return nullptr;
}

// Null means either an index past the last child or a child that is no resources set, so loops
// over indexes must test each result.
std::shared_ptr<CBuildSettings_ResourcesSet> CBuildSettings_Build::GetResourcesSetAt(uint32_t index)
{
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group || index >= uint32_t(group->GetChildCount()))
        return nullptr;
    return std::dynamic_pointer_cast<CBuildSettings_ResourcesSet>(group->GetChild(int(index)));
}

uint32_t CBuildSettings_Build::GetResourcesSetCount()
{
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group)
        return 0;
    std::vector<std::shared_ptr<CBuildSettings_ResourcesSet>> sets;
    CollectResourcesSets(group, sets);
    return uint32_t(sets.size());
}

// Appends to the caller's vector without clearing it. Without a group nothing is added, not even
// "default".
void CBuildSettings_Build::GetResourcesSetNames(std::vector<std::string>& names)
{
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group)
        return;
    std::vector<std::shared_ptr<CBuildSettings_ResourcesSet>> sets;
    CollectResourcesSets(group, sets);
    for (const auto& set : sets)
        names.push_back(set->GetName());
    // The test looks at the whole vector, so "default" is added only when the caller passed an
    // empty one and no set was found. ForEachNamedSet starts with an empty vector for this reason.
    if (names.empty())
        names.push_back("default");
}

// Gathers the sets under the multivalue groups list each one uses and returns true only when at
// least two different lists occur. If sets a and b use the build's list and c has its own, infos
// gets two entries, {a, b} and {c}. With one shared list the entry is still filled in, but the
// result is false.
bool CBuildSettings_Build::GetMultivalueGroupsInfos(std::vector<SMultivalueGroupsInfo>& infos)
{
    // The group's children, as GetResourcesSetAt indexes them (in the usual
    // tree, where the group holds only resources sets, as many as
    // GetResourcesSetCount counts). Indexing the children up to the subtree's
    // count would pass over the last sets after a child that is no set.
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    // A missing group gives a count of zero, so the loop body may use group without testing it.
    const int count = group ? group->GetChildCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<CBuildSettings_ResourcesSet> set = GetResourcesSetAt(uint32_t(i));
        if (!set)
        {
            // Only resources sets belong in a group; anything else is passed over.
            const std::shared_ptr<IHierarchyObject> child = group->GetChild(i);
            TARVO_LOG_WARNING(1, "Child '%s' (%s) of the resources sets group '%s' of build '%s' is no resources set; "
                                 "it is passed over",
                              child ? child->GetName().c_str() : "", child ? child->GetClassName().c_str() : "",
                              group->GetFullName().c_str(), GetFullName().c_str());
            continue;
        }
        std::vector<std::string> groups;
        // A set without its own list falls back to the build's, and so shares an entry with a set
        // whose custom list happens to be identical. Lists are compared in order: {x, y} and {y,
        // x} make two entries.
        if (!set->GetCustomMultivalueGroups(groups))
            groups = m_multivalueGroups;
        auto entry = std::find_if(infos.begin(), infos.end(),
                                  [&groups](const SMultivalueGroupsInfo& info) { return info.groups == groups; });
        if (entry == infos.end())
        {
            infos.push_back({{}, groups});
            // push_back may move the vector's storage, so the iterator is taken again instead of
            // reusing the old end.
            entry = infos.end() - 1;
        }
        entry->names.insert(set->GetName());
    }
    return infos.size() >= 2;
}

namespace
{
// Merges entries that share a format until a pass merges nothing: each pass
// pairs every live entry with the first later live entry of the same key, and
// the merged entries follow the untouched ones.
template <class Info, class Same, class Consume, class IsConsumed>
void MergeGroupInfos(std::vector<std::shared_ptr<Info>>& infos, Same same, Consume consume, IsConsumed consumed)
{
    // Each merge turns two entries into one, so the loop must end. Three entries A, B, C of one
    // key become C, AB after the first pass and a single entry after the second; the third merges
    // nothing and stops.
    bool merged = true;
    while (merged)
    {
        merged = false;
        // Merged entries wait here until the pass is over, so infos keeps its size and indexes
        // while a and b walk through it.
        std::vector<std::shared_ptr<Info>> made;
        for (size_t a = 0; a < infos.size(); ++a)
        {
            if (consumed(*infos[a]))
                continue;
            for (size_t b = a + 1; b < infos.size(); ++b)
            {
                if (consumed(*infos[b]) || !same(*infos[a], *infos[b]))
                    continue;
                // The copy must come before the consume calls, which overwrite the group or clear
                // the names of the originals. Apart from the names, the merged entry keeps the
                // values of the earlier one.
                auto both = std::make_shared<Info>(*infos[a]);
                both->names.insert(infos[b]->names.begin(), infos[b]->names.end());
                consume(*infos[a]);
                consume(*infos[b]);
                made.push_back(both);
                merged = true;
                // Entry a is consumed now; further matches are left for later entries or the next
                // pass.
                break;
            }
        }
        std::erase_if(infos, [&consumed](const std::shared_ptr<Info>& info) { return consumed(*info); });
        infos.insert(infos.end(), made.begin(), made.end());
    }
}

// Calls visit(name, set) for every resources set of the build, by name.
template <class Visit> void ForEachNamedSet(CBuildSettings_Build& build, Visit visit)
{
    // The names are collected before any lookup, since GetResourcesSet may add a "default" child
    // to the group.
    std::vector<std::string> names;
    build.GetResourcesSetNames(names);
    for (const std::string& name : names)
    {
        if (const std::shared_ptr<CBuildSettings_ResourcesSet> set = build.GetResourcesSet(name))
            visit(name, *set);
    }
}
} // namespace

// Builds one entry per set and sound group, then merges those equal in both. Two sets give six
// entries; if they differ only in their music format, groups 0 and 1 merge and four remain.
std::vector<std::shared_ptr<SSoundsGroupInfo>> CBuildSettings_Build::GetSoundsGroupInfos()
{
    std::vector<std::shared_ptr<SSoundsGroupInfo>> infos;
    ForEachNamedSet(*this,
                    [&infos](const std::string& name, CBuildSettings_ResourcesSet& set)
                    {
                        for (int32_t group = 0; group < kSoundGroupCount; ++group)
                        {
                            auto info = std::make_shared<SSoundsGroupInfo>();
                            info->group = group;
                            info->names.insert(name);
                            info->format = set.GetGroupFormat(group);
                            infos.push_back(info);
                        }
                    });
    // The consumed mark, 4, lies outside the group numbers 0 to 2 produced above, so a live entry
    // is not mistaken for a merged one.
    MergeGroupInfos(
        infos, [](const SSoundsGroupInfo& a, const SSoundsGroupInfo& b)
        { return a.group == b.group && a.format == b.format; },
        [](SSoundsGroupInfo& info) { info.group = kConsumedSoundGroup; },
        [](const SSoundsGroupInfo& info) { return info.group == kConsumedSoundGroup; });
    return infos;
}

// One entry per set, merged by the video format's own equality. Sets that use the source format
// therefore end up together even if their codecs or bitrates differ.
std::vector<std::shared_ptr<SVideosGroupInfo>> CBuildSettings_Build::GetVideosGroupInfos()
{
    std::vector<std::shared_ptr<SVideosGroupInfo>> infos;
    ForEachNamedSet(*this,
                    [&infos](const std::string& name, CBuildSettings_ResourcesSet& set)
                    {
                        auto info = std::make_shared<SVideosGroupInfo>();
                        info->names.insert(name);
                        info->format = set.GetVideoFormat();
                        infos.push_back(info);
                    });
    // Empty names serve as the consumed mark, which works because each entry above starts with one
    // name and merging only adds more.
    MergeGroupInfos(
        infos, [](const SVideosGroupInfo& a, const SVideosGroupInfo& b) { return a.format == b.format; },
        [](SVideosGroupInfo& info) { info.names.clear(); },
        [](const SVideosGroupInfo& info) { return info.names.empty(); });
    return infos;
}

// Stops at the first failure, so at most one error is reported per call. The group must be tested
// first because the later checks read from it.
bool CBuildSettings_Build::Validate(const std::shared_ptr<IBuildErrorReporter>& reporter)
{
    auto fail = [&reporter](const std::string& message)
    {
        // The reporter is optional: without one the message is dropped but validation still fails.
        if (reporter)
            reporter->ReportError("Build errors", message, 0);
        return false;
    };
    const std::shared_ptr<CBuildSettings_ResSetGroup> group = GetResourcesSetsGroup();
    if (!group)
        return fail("Build Settings for build " + GetName() + " don't have resources sets group");
    if (group->GetTargetPlatform() != m_platform)
        return fail("Build Settings for build " + GetName() + " have different platform (" +
                    DeviceTypeToString(m_platform) + ") than resources sets group (" +
                    DeviceTypeToString(group->GetTargetPlatform()) + ")");
    if (group->GetChildCount() == 0)
        return fail("Resources sets group (" + group->GetFullName() + ") have no resources sets defined");
    return true;
}

std::string CBuildSettings_Build::GetRootFolderName(const std::set<std::string>& names)
{
    // Tested before the count comparison: for a build without a group both sizes are zero, and the
    // answer would otherwise be "Game".
    if (names.empty())
        return "Game_default";
    // Only the number of names is compared, not the names themselves. In a build with a single
    // set, that set's name alone already gives "Game".
    if (names.size() == GetResourcesSetCount())
        return "Game";
    // std::set iterates in sorted order, so the folder does not depend on how the names were
    // inserted: "sd" and "hd" out of three sets give "Game_hd_sd".
    std::string folder = "Game";
    for (const std::string& name : names)
        folder += "_" + name;
    return folder;
}

std::string CBuildSettings_Build::GetRootFolderName(const std::string& name)
{
    return GetRootFolderName(std::set<std::string>{name});
}

std::string CBuildSettings_Build::GetRootFolderNameWithSuffix(const std::set<std::string>& names,
                                                              const std::string& suffix)
{
    const std::string folder = GetRootFolderName(names);
    return suffix.empty() ? folder : folder + "_" + suffix;
}

// Copies the settings into a description of its own; a null build gives a null description.
std::shared_ptr<SBuildDescription> DescribeBuild(const std::shared_ptr<CBuildSettings_Build>& build)
{
    if (!build)
        return nullptr;
    auto description = std::make_shared<SBuildDescription>();
    description->buildItems = build->GetMultivalueGroups();
    const uint32_t count = build->GetResourcesSetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::shared_ptr<CBuildSettings_ResourcesSet> set = build->GetResourcesSetAt(i);
        if (!set)
            continue;
        SBuildResourceSet entry;
        entry.platforms = set->GetSupportedDevices();
        entry.texts = set->GetTextFiles();
        // The flag tells the reader whether the set's own list applies. Unlike in
        // GetMultivalueGroupsInfos, the build's list is not substituted here; it stands once in
        // the description's buildItems.
        entry.useCustomBuildItems = set->GetCustomMultivalueGroups(entry.buildItems);
        entry.fontScript = set->GetFontsDefinitionsFile();
        entry.movieContainer = set->GetVideoFormat().container;
        for (unsigned scene = 0; scene < kLoadInfoZoomFactorCount; ++scene)
            entry.zoomFactors[scene] = set->GetMaxZoomFactor(scene);
        description->resourceSets.push_back(std::move(entry));
    }
    return description;
}
} // namespace Tarvo
