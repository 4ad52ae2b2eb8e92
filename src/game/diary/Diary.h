#pragma once
// CDiary: the panel that is the diary screen; its direct children are the
// diary tabs. It registers itself as the game's diary, hides itself once at
// the start of a new game, shows the tab and page that just gained content,
// tracks whether content is unread ("unread_content"), and closes itself
// through its button when the player clicks its background. Opening and
// closing are requests to the button; the actions content attaches to the
// button's "OnDiaryShow" and "OnDiaryHide" make the diary (dis)appear.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>

namespace Tarvo
{
class CDiaryButton;
class CDiaryPage;
class CDiaryTab;

class CDiary : public CPanel
{
    TARVO_DECLARE_CLASS(CDiary, CPanel)

public:
    CDiary();
    ~CDiary() override;

    // The diary loaded last (empty when none lives).
    static std::shared_ptr<CDiary> GetInstance();

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Click(int kind, const vec2& position) override;

    // A tab gained content (page empty: a generated page).
    virtual void OnTabContentChanged(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page);
    virtual void MarkContentRead();
    virtual bool HasUnreadContent() const { return m_unreadContent; }
    virtual void SetDiaryButton(const std::shared_ptr<CDiaryButton>& button);
    // Shows the tab (a direct child) and hides the other tab children.
    virtual void ShowTab(const std::shared_ptr<CDiaryTab>& tab);
    // Visible with a global alpha of at least 1.
    virtual bool IsFullyShown() const;
    // Visible with a global alpha above 0.01.
    virtual bool IsShown() const;

    std::shared_ptr<CDiaryButton> GetDiaryButton() const;
    void RefreshPageNumbers();

    // The back key's step: closes a shown diary through its button unless
    // the button's open or close animation plays. True when it took the key.
    bool HandleBackKey();

private:
    mutable reference_ptr<CDiaryButton> m_button;
    bool m_unreadContent = false;
    bool m_gameInitialized = false;
};

// The diary of a scene, for an object that finds it by searching: the
// first one, with the warning "<who> could not find diary!" (level 2) when
// there is none and "<who> found more than one diary! Selecting first
// found..." (level 3) when there are several.
std::shared_ptr<CDiary> FindDiaryInHierarchy(const std::shared_ptr<IHierarchy>& hierarchy, const char* who);

// The back key's diary step for the project's chain: closes the shown
// diary of the game; true when it took the key.
bool CloseShownDiary(bool deviceBack);
} // namespace Tarvo
