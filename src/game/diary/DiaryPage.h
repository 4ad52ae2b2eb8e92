#pragma once
// The pages of a diary tab and the parts of a page that the story reveals.
// Both are locked by default and, in a played game, visible exactly when
// unlocked. Unlocking a content unlocks its page; unlocking a page tells its
// tab, which appends it to its reading order and tells the diary.
//
// Main thread only.
#include "widgets/Widget.h"

#include <memory>

namespace Tarvo
{
class CDiaryTab;
class CDiaryPageContent;

class CDiaryPage : public CWidget
{
    TARVO_DECLARE_CLASS(CDiaryPage, CWidget)

public:
    CDiaryPage();
    ~CDiaryPage() override;

    void OnLoad() override;

    // Shows the page (when hidden), marks it unlocked and tells its tab.
    // The content that caused it may be empty.
    virtual void Unlock(const std::shared_ptr<CDiaryPageContent>& content);
    virtual bool IsUnlocked() const { return m_unlocked; }
    // Writes "page_number" through the property interface.
    virtual void SetPageNumber(int number);
    virtual int GetPageNumber() const { return m_pageNumber; }

    // The nearest diary tab above, empty without one.
    std::shared_ptr<CDiaryTab> GetTab() const;
    // Makes this page the shown one of its tab.
    void ShowInTab();

private:
    bool m_unlocked = false;
    int m_pageNumber = -1;
};

class CDiaryPageContent : public CWidget
{
    TARVO_DECLARE_CLASS(CDiaryPageContent, CWidget)

public:
    CDiaryPageContent();
    ~CDiaryPageContent() override;

    void OnLoad() override;

    // Marks the content unlocked, shows it and hands it to its page; every
    // call runs all steps (the page and the diary hear of it again).
    virtual void Unlock();
    virtual bool IsUnlocked() const { return m_unlocked; }

    // The nearest diary page above, empty without one.
    std::shared_ptr<CDiaryPage> GetPage() const;

private:
    void SetVisibleProperty(bool visible);

    bool m_unlocked = false;
};

// Whether the object belongs to a hierarchy loaded only to read or edit its
// data (the diary then leaves visibility and numbering as loaded).
bool InDataOnlyHierarchy(const CHierarchyObject& object);
} // namespace Tarvo
