#pragma once
// Content filters: invisible grouping objects that show their children only
// under a condition. Each answers IsVisible itself, so everything below it
// follows (an object is visible only while its parent chain is). Without a
// project every filter answers true; a filter whose own "Visible" flag is
// clear hides its children whatever its condition.
//
// - CExternalLinksFilter: game.json "allow_external_links" ("1" or "true" in
//   any case; missing counts as false) against "Show children if external
//   links allowed".
// - CVarFilter: the game.json value named in "Var name" against "Show
//   children if var is true".
// - CDebugFilter: shows its children exactly when "Show children if debug is
//   enabled" is set (the developer switch is not asked).
// - CCheatProfileFilter: with "Only Cheat Profile" set, whether the current
//   player is one of the cheat profiles (setting "Cheats.ProfileNames"); with
//   it clear, the developer switch. It watches the profile manager, so a
//   change of the current player refreshes the drawables below it at once.
// - CGameContentFilter: on location entry sets its own "Visible" flag from
//   whether the running game content is "Content Type" ("Invert function"
//   turns the answer round). No project counts as no match.
//
// Main thread only.
#include "project/ProfileManager.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CExternalLinksFilter : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CExternalLinksFilter, CHierarchyObject2D)

public:
    CExternalLinksFilter();
    ~CExternalLinksFilter() override;
    bool IsVisible() const override;

private:
    bool m_showIfAllowed = true;
};

class CVarFilter : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CVarFilter, CHierarchyObject2D)

public:
    CVarFilter();
    ~CVarFilter() override;
    bool IsVisible() const override;

private:
    std::string m_varName;
    bool m_showIfTrue = true;
};

class CDebugFilter : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CDebugFilter, CHierarchyObject2D)

public:
    CDebugFilter();
    ~CDebugFilter() override;
    bool IsVisible() const override;

private:
    bool m_showIfDebug = true;
};

class CCheatProfileFilter : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CCheatProfileFilter, CVisibleObject)

public:
    class ProfileMonitor : public CProfileMonitorBase
    {
    public:
        explicit ProfileMonitor(CCheatProfileFilter* filter) : m_filter(filter) {}
        void OnCurrentProfileChanged(const std::shared_ptr<IProfile>& profile) override;

    private:
        // Not owned: the filter owns the monitor and removes it before it goes.
        CCheatProfileFilter* m_filter;
    };

    CCheatProfileFilter();
    ~CCheatProfileFilter() override;

    bool IsVisible() const override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Destroy() override;

    // The filter and every visible object below it refresh their drawables.
    void RefreshVisibilityBelow();
    bool HasProfileMonitor() const { return m_monitor != nullptr; }

private:
    void RegisterProfileMonitor();
    void RemoveProfileMonitor();

    bool m_onlyCheatProfile = true;
    std::shared_ptr<ProfileMonitor> m_monitor;
};

class CGameContentFilter : public CWidget
{
    TARVO_DECLARE_CLASS(CGameContentFilter, CWidget)

public:
    CGameContentFilter();
    ~CGameContentFilter() override;
    void EnterLocation() override;

private:
    int m_contentType = 0;
    bool m_invert = false;
};

void RegisterContentFilterClasses();
} // namespace Tarvo
