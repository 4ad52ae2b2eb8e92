#pragma once
// The strategy guide: the game's walkthrough as a book of pages.
//
// Content writes the walkthrough as chapters (CStrategyGuideChapter below the
// guide: a title key, step keys, whether the title repeats on every page)
// and designs one page (CStrategyGuidePage: a title label, a content label
// and a row of picture slots). Each entry into the guide's location while
// the guide's root is shown lays every step out again, in the current
// language: consecutive steps of a chapter share a page while their joined
// text fits the template's content label and a picture slot is free. A step
// whose key names a picture (the key with ".png" is a file or an atlas
// image) shows its thumbnail ("_thumb" before the extension) in a slot; a
// click opens the full picture in the slot's pop-up. The guide shows one page
// at a time, alternating between the template and one copy of it so that the
// old page fades out while the new one fades in; an optional table of
// contents is page 0. Pages turn through the navigation widgets, horizontal
// flicks and CShowStrategyGuideChapterAction.
//
// Main thread only.
#include "game/zoom/ZoomSwitcher.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDynamicLabel;
class CStrategyGuide;

class CStrategyGuideChapter : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CStrategyGuideChapter, CHierarchyObject)

public:
    CStrategyGuideChapter();
    ~CStrategyGuideChapter() override;

    const std::string& GetChapterTitle() const { return m_title; }
    const std::vector<std::string>& GetChapterSteps() const { return m_steps; }
    bool GetShowTitleOnEveryPage() const { return m_titleOnEveryPage; }
    int GetChapterIndex() const { return m_index; }
    void SetChapterIndex(int index) { m_index = index; }

private:
    std::string m_title;
    std::vector<std::string> m_steps;
    bool m_titleOnEveryPage = true;
    int m_index = 0;
};

// A picture slot of a guide page: shows the thumbnail the guide gives it and
// puts the full picture into its pop-up just before the pop-up opens, so
// that several slots can share one pop-up.
class CStrategyGuidePopupSwitcher : public CPopupSwitcher
{
    TARVO_DECLARE_CLASS(CStrategyGuidePopupSwitcher, CPopupSwitcher)

public:
    CStrategyGuidePopupSwitcher();
    ~CStrategyGuidePopupSwitcher() override;

    void SetImages(const std::string& thumbnail, const std::string& picture);
    const std::string& GetPopupTextureName() const { return m_popupTexture; }
    void OpenZoom() override;

private:
    std::string m_popupTexture;
};

class CStrategyGuidePage : public CPanel
{
    TARVO_DECLARE_CLASS(CStrategyGuidePage, CPanel)

public:
    CStrategyGuidePage();
    ~CStrategyGuidePage() override;

    // The texts are shown literally (no dictionary look-up).
    bool SetTitle(const std::string& text);
    bool SetContent(const std::string& text);
    bool GetTitleFontName(std::string& out) const;
    bool GetContentFontName(std::string& out) const;
    unsigned GetImagePopupCount() const { return static_cast<unsigned>(m_popups.size()); }
    // Fills slot index with the pictures and shows it; hides it when the
    // thumbnail is empty. False for a slot that does not exist.
    bool SetImagePopup(unsigned index, const std::string& thumbnail, const std::string& picture);
    // Whether the text, laid out in the content label, lies wholly inside it.
    // The label is empty again afterwards.
    bool CheckIfTextFits(const std::string& text);

private:
    mutable reference_ptr<CDynamicLabel> m_titleLabel;
    mutable reference_ptr<CDynamicLabel> m_contentLabel;
    mutable std::vector<reference_ptr<CStrategyGuidePopupSwitcher>> m_popups;
};

// One laid-out page of the guide.
struct SStrategyGuidePage
{
    std::string title;
    std::string text;
    int firstPicture = 0;
    int endPicture = 0;
    bool contentPage = true;
};

class CStrategyGuide : public CPanel
{
    TARVO_DECLARE_CLASS(CStrategyGuide, CPanel)

public:
    CStrategyGuide();
    ~CStrategyGuide() override;

    // ---- Layout
    bool BuildStrategyGuide();
    bool BuildPages();
    bool PreparePageInstances();
    static void CollectChapters(const std::shared_ptr<CHierarchyObject>& object,
                                std::vector<std::shared_ptr<CStrategyGuideChapter>>& chapters);
    static bool ResolveStepImage(const std::string& key, std::string& picture);
    static bool GetThumbnailName(const std::string& picture, std::string& out);
    static bool AppendStepText(const std::string& step, std::string& text);
    const std::vector<SStrategyGuidePage>& GetPages() const { return m_pages; }
    const std::vector<std::string>& GetPictures() const { return m_pictures; }
    const std::vector<int>& GetChapterFirstPages() const { return m_chapterFirstPages; }

    // ---- Pages
    bool ShowPage(unsigned index, bool instant);
    bool ShowNextPage() { return ShowPage(static_cast<unsigned>(m_currentPage + 1), false); }
    bool ShowPrevPage() { return ShowPage(static_cast<unsigned>(m_currentPage - 1), false); }
    bool ShowTableOfContents(bool instant);
    bool ShowChapter(unsigned chapter, bool instant);
    bool HasTableOfContents() const;
    int GetCurrentPage() const { return m_currentPage; }
    std::shared_ptr<CStrategyGuidePage> GetCurrentPageInstance() const { return m_currentInstance.lock(); }
    // Page instance 0 (the template) or 1 (its copy); null for any other.
    std::shared_ptr<CStrategyGuidePage> GetInstance(int which) const;
    bool IsFlickListenerRegistered() const { return m_flickRegistered; }

    // ---- Overrides
    void Update(float timeStep) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // The pictures the guide shows: each thumbnail, then its picture.
    void CollectStrings(std::vector<std::string>& strings) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void OnLoad() override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void UpdateVisibility() override;
    using CPanel::Show;
    void Show() override;
    void Hide() override;

private:
    std::shared_ptr<CStrategyGuidePage> GetPageInstance(unsigned index);
    void FillPage(unsigned index, CStrategyGuidePage& page);
    bool UpdateNavigationWidgets(unsigned index, bool instant);
    bool UpdatePageNumberLabel(unsigned index);
    void RequestFlickListening(bool deferred);
    void StopFlickListening();
    void OnNextWidgetClick() { ShowNextPage(); }
    void OnPrevWidgetClick() { ShowPrevPage(); }
    void OnBackToTableWidgetClick() { ShowTableOfContents(false); }

    reference_ptr<CDynamicLabel> m_pageNumberLabel;
    reference_ptr<CWidget> m_prevWidget;
    reference_ptr<CWidget> m_nextWidget;
    reference_ptr<CWidget> m_backWidget;
    mutable reference_ptr<CStrategyGuidePage> m_tableOfContents;
    mutable reference_ptr<CStrategyGuidePage> m_templatePage;
    std::weak_ptr<CStrategyGuidePage> m_instances[2];
    std::weak_ptr<CStrategyGuidePage> m_currentInstance;
    bool m_displayTotal = true;
    bool m_useFlick = true;
    std::string m_divider = " / ";
    float m_pageFadeTime = 0.125f;
    float m_buttonFadeTime = 0.125f;
    std::vector<SStrategyGuidePage> m_pages;
    std::vector<std::string> m_pictures;
    std::vector<int> m_chapterFirstPages;
    int m_currentPage = 0;
    int m_lastInstance = 0;
    bool m_flickRegistered = false;
    bool m_flickWanted = false;
};

class CShowStrategyGuideChapterAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowStrategyGuideChapterAction, CActionLogic)

public:
    CShowStrategyGuideChapterAction();
    ~CShowStrategyGuideChapterAction() override;
    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;

private:
    reference_ptr<CStrategyGuide> m_target;
    reference_ptr<CStrategyGuideChapter> m_chapter;
};

void RegisterStrategyGuideClasses();
} // namespace Tarvo
