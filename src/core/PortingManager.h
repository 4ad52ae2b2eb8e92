#pragma once
// The porting manager: access to the built-in device catalogue, the platform
// groups of each device (names under which content gives a property variant
// values) and the choice of the variant that applies on the current device,
// plus two device-dependent answers several subsystems share: the pointer drag
// offset and the list of dictionary files.
//
// Used from the main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/DictionaryListSource.h"
#include "values/MathTypes.h"

namespace Tarvo
{
class IDeviceTypeInfo;

class IPortingManager : public IDictionaryListSource
{
public:
    virtual ~IPortingManager();

    // The first catalogue description of that id; empty when none.
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceTypeInfoById(int id) = 0;
    // The first catalogue description whose name equals name exactly
    // (case-sensitive); empty for null or no match.
    virtual std::shared_ptr<IDeviceTypeInfo> FindDeviceTypeInfo(const char* name) = 0;
    // Stores the device's platform groups as one text of names separated by
    // ","; reloads the loaded groups when the text changed and the device is
    // the loaded device.
    virtual void SetDevicePlatformGroups(const std::shared_ptr<IDeviceTypeInfo>& device,
                                         const std::string& groups) = 0;
    // The index of the candidate (a platform-group name under which a variant
    // exists) that applies, or -1. The priority list is the build items when
    // set, else the groups of the engine core's device; its order decides.
    virtual int SelectPlatformGroupVariant(const std::vector<const char*>& candidates) = 0;
    // A copy of the catalogue, in catalogue order.
    virtual std::vector<std::shared_ptr<IDeviceTypeInfo>> GetDeviceTypeInfos() = 0;
    // Stores the device and loads its platform groups.
    virtual void SetCurrentDevice(const std::shared_ptr<IDeviceTypeInfo>& device) = 0;
    virtual std::shared_ptr<IDeviceTypeInfo> GetCurrentDevice() = 0;
    // The platform group whose variants the editor shows and edits; the empty
    // text means the default values.
    virtual void SetEditedPlatformGroup(const std::string& group) = 0;
    virtual const std::string& GetEditedPlatformGroup() = 0;
    // The platform groups of the current device (SetCurrentDevice).
    virtual const std::vector<std::string>& GetCurrentPlatformGroups() = 0;
    // The "DragOffset" property of the engine core's device ((0, 0) without
    // one), with x negated for a left-handed player.
    virtual vec2 GetDragOffset() = 0;
    // Always true.
    virtual bool IsSupported() = 0;
    // Empties out, then fills it with every distinct group name of all stored
    // group texts, sorted in byte-wise order.
    virtual void GetAllPlatformGroups(std::vector<std::string>& out) = 0;
    // The "Dictionaries" property of the engine core's device with every ","
    // replaced by ";"; empty without a device or property.
    std::string GetDictionaries() override = 0;
    // Replaces the build items (the platform groups of a simulated build).
    virtual void SetBuildItems(const std::vector<std::string>& items) = 0;
    virtual void ClearFlag() = 0;
    virtual bool GetFlag() = 0;
};

class CPortingManager : public IPortingManager
{
public:
    // Answers whether the current player plays left-handed.
    using LeftHandedQuery = std::function<bool()>;

    CPortingManager();
    ~CPortingManager() override;
    CPortingManager(const CPortingManager&) = delete;
    CPortingManager& operator=(const CPortingManager&) = delete;

    std::shared_ptr<IDeviceTypeInfo> GetDeviceTypeInfoById(int id) override;
    std::shared_ptr<IDeviceTypeInfo> FindDeviceTypeInfo(const char* name) override;
    void SetDevicePlatformGroups(const std::shared_ptr<IDeviceTypeInfo>& device,
                                 const std::string& groups) override;
    int SelectPlatformGroupVariant(const std::vector<const char*>& candidates) override;
    std::vector<std::shared_ptr<IDeviceTypeInfo>> GetDeviceTypeInfos() override;
    void SetCurrentDevice(const std::shared_ptr<IDeviceTypeInfo>& device) override;
    std::shared_ptr<IDeviceTypeInfo> GetCurrentDevice() override;
    void SetEditedPlatformGroup(const std::string& group) override;
    const std::string& GetEditedPlatformGroup() override;
    const std::vector<std::string>& GetCurrentPlatformGroups() override;
    vec2 GetDragOffset() override;
    bool IsSupported() override;
    void GetAllPlatformGroups(std::vector<std::string>& out) override;
    std::string GetDictionaries() override;
    void SetBuildItems(const std::vector<std::string>& items) override;
    void ClearFlag() override;
    bool GetFlag() override;

    // Splits the device's group text at "," (pieces trimmed, empty pieces
    // dropped) into the loaded groups and makes the device the loaded device
    // (an empty device gives no groups).
    virtual void LoadPlatformGroups(const std::shared_ptr<IDeviceTypeInfo>& device);

    // The source of the player's handedness for GetDragOffset (the profile
    // manager sets it); without one the player counts as right-handed.
    static void SetLeftHandedQuery(LeftHandedQuery query);

private:
    std::map<std::shared_ptr<IDeviceTypeInfo>, std::string> m_groupTexts;
    std::shared_ptr<IDeviceTypeInfo> m_loadedDevice;
    std::vector<std::string> m_loadedGroups;
    std::vector<std::string> m_buildItems;
    std::shared_ptr<IDeviceTypeInfo> m_currentDevice;
    std::string m_editedGroup;
    bool m_flag = false;
};
} // namespace Tarvo
