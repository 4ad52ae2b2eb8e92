/*
 * Keeps a group text for each device and splits it into the list of platform groups that decides
 * which variant of a property applies. The split list is a cache for one device at a time: the
 * core's device and the current device may differ, so a reader compares its device with the loaded
 * one and reloads on a mismatch. Build items, when set, take the place of that list in the choice
 * of a variant. The drag offset and the dictionary list are read from the core's device on each
 * call.
 */
#include "core/PortingManager.h"

#include "core/CoreInternal.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "values/ValueText.h"
#include "kernel/Utilities.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
// One query shared by every manager, made on first use, so it can be installed before a manager
// exists.
CPortingManager::LeftHandedQuery& LeftHandedSource()
{
    static CPortingManager::LeftHandedQuery query;
    return query;
}

using CoreInternal::CoreDevice;

// The group names of a group text: split at ",", trimmed, empty pieces dropped.
void SplitGroups(const std::string& text, std::vector<std::string>& out)
{
    Util::Split(text, out, ",", true);
    // Runs after the trimming, so a piece of blanks goes too: "HD, ,Touch" gives HD and Touch.
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
}
} // namespace

IPortingManager::~IPortingManager() = default;

CPortingManager::CPortingManager() = default;
CPortingManager::~CPortingManager() = default;

void CPortingManager::SetLeftHandedQuery(LeftHandedQuery query)
{
    LeftHandedSource() = std::move(query);
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::GetDeviceTypeInfoById(int id)
{
    for (const auto& info : GetBuiltInDeviceTypeInfos())
    {
        if (info->GetId() == id)
            return info;
    }
    return nullptr;
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::FindDeviceTypeInfo(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const auto& info : GetBuiltInDeviceTypeInfos())
    {
        if (std::strcmp(info->GetName(), name) == 0)
            return info;
    }
    return nullptr;
}

void CPortingManager::SetDevicePlatformGroups(const std::shared_ptr<IDeviceTypeInfo>& device,
                                              const std::string& groups)
{
    std::string& stored = m_groupTexts[device];
    // A device seen for the first time has an empty entry by now, so an empty text for it also
    // ends here.
    if (stored == groups)
        return;
    stored = groups;
    // The new text must be stored first, because the reload reads it back from the map.
    if (device == m_loadedDevice)
        LoadPlatformGroups(device);
}

void CPortingManager::LoadPlatformGroups(const std::shared_ptr<IDeviceTypeInfo>& device)
{
    m_loadedGroups.clear();
    if (device)
    {
        const auto found = m_groupTexts.find(device);
        if (found != m_groupTexts.end())
            SplitGroups(found->second, m_loadedGroups);
    }
    m_loadedDevice = device;
}

int CPortingManager::SelectPlatformGroupVariant(const std::vector<const char*>& candidates)
{
    const std::vector<std::string>* priority = &m_buildItems;
    if (m_buildItems.empty())
    {
        const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
        if (device != m_loadedDevice)
            LoadPlatformGroups(device);
        priority = &m_loadedGroups;
    }
    if (candidates.empty())
        return -1;
    // The outer loop runs over the groups, so their order wins over the order of the candidates:
    // with groups HD, Touch and candidates Touch, HD the answer is 1.
    for (const std::string& group : *priority)
    {
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            if (candidates[i] != nullptr && group == candidates[i])
                return int(i);
        }
    }
    return -1;
}

std::vector<std::shared_ptr<IDeviceTypeInfo>> CPortingManager::GetDeviceTypeInfos()
{
    return GetBuiltInDeviceTypeInfos();
}

void CPortingManager::SetCurrentDevice(const std::shared_ptr<IDeviceTypeInfo>& device)
{
    m_currentDevice = device;
    LoadPlatformGroups(device);
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::GetCurrentDevice()
{
    return m_currentDevice;
}

void CPortingManager::SetEditedPlatformGroup(const std::string& group)
{
    m_editedGroup = group;
}

const std::string& CPortingManager::GetEditedPlatformGroup()
{
    return m_editedGroup;
}

const std::vector<std::string>& CPortingManager::GetCurrentPlatformGroups()
{
    if (m_currentDevice != m_loadedDevice)
        LoadPlatformGroups(m_currentDevice);
    // The reference points at the shared cache, so its contents change when another device is
    // loaded; copy it to keep it.
    return m_loadedGroups;
}

vec2 CPortingManager::GetDragOffset()
{
    const LeftHandedQuery& query = LeftHandedSource();
    const bool leftHanded = query ? query() : false;
    vec2 offset;
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    if (device)
    {
        const char* text = device->GetProperty("DragOffset");
        if (text != nullptr)
            offset = ParseVec2(text);
    }
    // Mirrored after parsing, so (12, 5) becomes (-12, 5) for a left-handed player.
    if (leftHanded)
        offset.x = -offset.x;
    return offset;
}

bool CPortingManager::IsSupported()
{
    return true;
}

void CPortingManager::GetAllPlatformGroups(std::vector<std::string>& out)
{
    out.clear();
    std::vector<std::string> pieces;
    for (const auto& entry : m_groupTexts)
    {
        SplitGroups(entry.second, pieces);
        for (std::string& piece : pieces)
        {
            if (std::find(out.begin(), out.end(), piece) == out.end())
                out.push_back(std::move(piece));
        }
    }
    // The map is ordered by pointer, which can differ from run to run; sorting makes the result
    // stable.
    std::sort(out.begin(), out.end());
}

std::string CPortingManager::GetDictionaries()
{
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    if (!device)
        return std::string();
    const char* text = device->GetProperty("Dictionaries");
    if (text == nullptr)
        return std::string();
    // Works on a copy, so the device's own property text keeps its commas.
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', ';');
    return result;
}

void CPortingManager::SetBuildItems(const std::vector<std::string>& items)
{
    m_buildItems = items;
}

void CPortingManager::ClearFlag()
{
    m_flag = false;
}

bool CPortingManager::GetFlag()
{
    return m_flag;
}
} // namespace Tarvo
