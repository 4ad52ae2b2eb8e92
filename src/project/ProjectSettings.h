#pragma once
// The settings nodes of the project tree: which platform groups each device
// uses (CProject_PortingSettings with its CPlatformGroupBinding members), how
// the game answers taps (CProject_TapSettings), and a plain settings container
// (CProject_Settings). They draw nothing and do nothing per frame; their work
// happens when they are loaded or edited.
#include "reflection/ClassField.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <string>

namespace Tarvo
{
class CDropDownList;

// One device's platform groups.
class CPlatformGroupBinding : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CPlatformGroupBinding, CHierarchyObject)

public:
    ~CPlatformGroupBinding() override;
    const std::string& GetPlatform() const { return m_platform; }
    const std::string& GetGroups() const { return m_groups; }
    // Re-applies the bindings of the nearest porting settings above.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::string m_platform;
    std::string m_groups;
};

class CProject_PortingSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_PortingSettings, CHierarchyObject)

public:
    ~CProject_PortingSettings() override;
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // Hands every binding of "Platform Groups Map" to the porting manager, in
    // group order, each to the first device description of its "Platform"
    // (nothing when load information is present: a packaged game's groups
    // come from it).
    void ApplyPlatformGroups();
    // The display names of the known devices, copied at initialisation in the
    // porting manager's order (at most kDeviceNameCount; the rest empty).
    static constexpr int kDeviceNameCount = 40;
    const std::string& GetDeviceDisplayName(int index) const;

private:
    static CStaticFieldRef s_groupsField;
    std::string m_deviceNames[kDeviceNameCount];
};

class CProject_TapSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_TapSettings, CHierarchyObject)

public:
    ~CProject_TapSettings() override;
    // Registers itself with its project (CProject::RegisterTapSettings).
    void OnLoad() override;

    bool IsTapInMenu() const { return m_tapInMenu; }
    bool IsTapInGame() const { return m_tapInGame; }
    bool IsMissTapInMenu() const { return m_missTapInMenu; }
    bool IsMissTapInGame() const { return m_missTapInGame; }
    bool IsMissTapInHO() const { return m_missTapInHO; }
    bool AreTouchEffectsOnSwitchersEnabled() const { return m_touchEffectsOnSwitchers; }
    int32_t GetMissTapCountInGame() const { return m_missTapCountInGame; }
    float GetMinimalHOItemSize() const { return m_minimalHOItemSize; }

private:
    bool m_tapInMenu = false;
    bool m_tapInGame = true;
    bool m_missTapInMenu = false;
    bool m_missTapInGame = true;
    bool m_missTapInHO = true;
    bool m_touchEffectsOnSwitchers = true;
    int32_t m_missTapCountInGame = 10;
    float m_minimalHOItemSize = 1.0f;
};

class CProject_Settings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Settings, CHierarchyObject)

public:
    ~CProject_Settings() override;
    // Created or loaded, the node is marked.
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
};

// A drop-down list of the known devices (text and value: the device's name).
std::shared_ptr<CDropDownList> MakeDeviceDropDown();

void RegisterProjectSettingsClasses();
} // namespace Tarvo
