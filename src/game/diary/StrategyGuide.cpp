/*
 * Turns chapter objects and their localization keys into a list of page records, then shows one
 * record at a time in reused page widgets. Entering the location runs the whole path: BuildPages
 * flattens chapters into steps and packs them into m_pages, PreparePageInstances readies the
 * template and its copy, and ShowPage fills and reveals a page. Records name their pictures as
 * index ranges into m_pictures, so both vectors must come from the same build. Flick listening
 * runs beside this as a wanted flag and a registered flag, which Update brings together.
 */
#include "game/diary/StrategyGuide.h"

#include "core/Kelm.h"
#include "core/LocalizeText.h"
#include "game/zoom/ZoomContent.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "resources/KelmAtlasManager.h"
#include "values/TextUtils.h"
#include "widgets/Label.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStrategyGuideChapter, 0)
TARVO_IMPLEMENT_CLASS(CStrategyGuidePopupSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CStrategyGuidePage, 0)
TARVO_IMPLEMENT_CLASS(CStrategyGuide, 0)
TARVO_IMPLEMENT_CLASS(CShowStrategyGuideChapterAction, 0)

namespace
{
// Two characters, a backslash and the letter n, not a newline character. Text is joined with this
// marker before it is measured and before it is shown, so both see the same string.
constexpr const char* kGuideStepBreak = "\\n";

// Gives null when the kelm, its input or the widgets input manager is absent; callers must check.
std::shared_ptr<IWidgetsInputManager> GuideInputManager()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

// A step of the layout: its text and its picture (-1 for none).
struct SGuideStep
{
    std::string text;
    // Index into m_pictures, valid for the current build only.
    int picture = -1;
};

// A chapter of the layout: its steps [first, end) and its localized title.
struct SGuideChapterSpan
{
    bool titleOnEveryPage = true;
    // Both bounds index the step list shared by all chapters. Equal bounds mean a chapter with no
    // step to show.
    int firstStep = 0;
    int endStep = 0;
    std::string title;
};

// The result starts empty and stays so if the look-up writes nothing; BuildPages drops a step
// whose text comes back empty.
std::string LocalizedGuideText(const std::string& key)
{
    std::string text;
    LocalizeText(key, text);
    return text;
}
} // namespace

// ---------------------------------------------------------------- CStrategyGuideChapter

bool CStrategyGuideChapter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStrategyGuideChapter;
    // The title and the steps hold localization keys, not final text. The chapter index is left
    // out of the registered fields because BuildPages assigns it on each layout.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Chapter Title", &C::m_title)), kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Chapter Steps", &C::m_steps)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Show Title On Every Page", &C::m_titleOnEveryPage));
    return true;
}

CStrategyGuideChapter::CStrategyGuideChapter() = default;
CStrategyGuideChapter::~CStrategyGuideChapter() = default;

// ---------------------------------------------------------------- CStrategyGuidePopupSwitcher

bool CStrategyGuidePopupSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CStrategyGuidePopupSwitcher::CStrategyGuidePopupSwitcher() = default;
CStrategyGuidePopupSwitcher::~CStrategyGuidePopupSwitcher() = default;

// Only the slot's own texture changes here. The full picture is just remembered, since the pop-up
// may be shared and another slot may be using it.
void CStrategyGuidePopupSwitcher::SetImages(const std::string& thumbnail, const std::string& picture)
{
    m_popupTexture = picture;
    SetTextureName(thumbnail);
}

void CStrategyGuidePopupSwitcher::OpenZoom()
{
    // The texture has to be set before the base class opens the pop-up, which may still hold the
    // picture of another slot. Without a zoom target the base call still runs.
    if (const std::shared_ptr<CZoomContent> target = GetZoomContent())
        target->SetTextureName(m_popupTexture);
    CPopupSwitcher::OpenZoom();
}

// ---------------------------------------------------------------- CStrategyGuidePage

bool CStrategyGuidePage::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStrategyGuidePage;
    type->AddField(CreateClassField("", "Title Label", &C::m_titleLabel));
    type->AddField(CreateClassField("", "Content Label", &C::m_contentLabel));
    type->AddField(CreateClassVectorField("", "Image Popup Switchers", &C::m_popups));
    return true;
}

CStrategyGuidePage::CStrategyGuidePage() = default;
CStrategyGuidePage::~CStrategyGuidePage() = default;

// Returns false, changing nothing, when the label reference is not set or its object is gone. The
// other label accessors of this class follow the same rule, and the getters then leave their
// output untouched.
bool CStrategyGuidePage::SetTitle(const std::string& text)
{
    const std::shared_ptr<CDynamicLabel> label = m_titleLabel.lock();
    if (!label)
        return false;
    label->SetText(text);
    return true;
}

bool CStrategyGuidePage::SetContent(const std::string& text)
{
    const std::shared_ptr<CDynamicLabel> label = m_contentLabel.lock();
    if (!label)
        return false;
    label->SetText(text);
    return true;
}

bool CStrategyGuidePage::GetTitleFontName(std::string& out) const
{
    const std::shared_ptr<CDynamicLabel> label = m_titleLabel.lock();
    if (!label)
        return false;
    out = label->GetFontName();
    return true;
}

bool CStrategyGuidePage::GetContentFontName(std::string& out) const
{
    const std::shared_ptr<CDynamicLabel> label = m_contentLabel.lock();
    if (!label)
        return false;
    out = label->GetFontName();
    return true;
}

bool CStrategyGuidePage::SetImagePopup(unsigned index, const std::string& thumbnail, const std::string& picture)
{
    // The index check covers the list of references; the lock below covers an entry whose switcher
    // is unset or gone. Both give false.
    if (index >= m_popups.size())
        return false;
    const std::shared_ptr<CStrategyGuidePopupSwitcher> slot = m_popups[index].lock();
    if (!slot)
        return false;
    if (thumbnail.empty())
    {
        // Hiding counts as success. The images given earlier stay stored in the slot, so it must
        // be given new ones before it is shown for another page.
        slot->SetVisible(false);
        return true;
    }
    slot->SetVisible(true);
    slot->SetImages(thumbnail, picture);
    return true;
}

// Measures by really setting the text in the content label and reading the line positions back, so
// whatever the label showed before is lost. BuildPages calls this on the template, whose text
// FillPage writes again later. A missing label or unsupported alignment gives false, which makes
// BuildPages put every step on a page of its own.
bool CStrategyGuidePage::CheckIfTextFits(const std::string& text)
{
    if (text.empty())
        return true;
    const std::shared_ptr<CDynamicLabel> label = m_contentLabel.lock();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "Content Label in StrategyGuidePage not set! %s", GetFullName().c_str());
        return false;
    }
    if (label->GetVerticalAlign() == 0)
    {
        TARVO_LOG_ERROR(1, "Content Label in StrategyGuidePage have unsupported Vertical Align! %s",
                        GetFullName().c_str());
        return false;
    }
    label->SetText(text);
    // A text that produces no lines counts as fitting.
    bool fits = true;
    if (const unsigned lines = label->GetLineCount(); lines > 0)
    {
        // Both ends are checked because text may run out at the top as well as at the bottom. With
        // a label height of 300, lines from 0 to 290 fit, while lines from 0 to 310 or from -5 to
        // 290 do not.
        const float top = label->GetLineY(0);
        const float bottom = label->GetLineBottom(lines - 1);
        // A value that does not compare counts as not fitting.
        fits = top >= 0.0f && label->GetHeight() >= bottom;
    }
    label->Clear();
    return fits;
}

// ---------------------------------------------------------------- CStrategyGuide

bool CStrategyGuide::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStrategyGuide;
    type->AddField(CreateClassField("", "Page Number Label", &C::m_pageNumberLabel));
    type->AddField(CreateClassField("", "Prev Page Widget", &C::m_prevWidget));
    type->AddField(CreateClassField("", "Next Page Widget", &C::m_nextWidget));
    type->AddField(CreateClassField("", "Back To Table Of Content Widget", &C::m_backWidget));
    type->AddField(CreateClassField("", "Table Of Contents Page", &C::m_tableOfContents));
    type->AddField(CreateClassField("", "Template Page", &C::m_templatePage));
    type->AddField(CreateClassField("", "Page Fade Time", &C::m_pageFadeTime));
    type->AddField(CreateClassField("", "Button Fade Time", &C::m_buttonFadeTime));
    type->AddField(CreateClassField("", "Use Flick Gesture", &C::m_useFlick));
    SetFieldDescription(type->AddField(CreateClassField("", "Display Total Page Count", &C::m_displayTotal)),
                        "If set to true, label will add page count to displayed information. \nFormat: "
                        "PageNumber<Page Count Divider>PageCount");
    SetFieldDescription(type->AddField(CreateClassField("", "Page Count Divider", &C::m_divider)),
                        "Custom divider string used when displaying PageCount.\n Default: ' / ' ");
    // OnLoad connects the navigation widgets by these exact names, so a rename must be made in
    // both places.
    type->AddFunction(CreateFunctionDef("OnNextWidgetClick", &C::OnNextWidgetClick, 0));
    type->AddFunction(CreateFunctionDef("OnPrevWidgetClick", &C::OnPrevWidgetClick, 0));
    type->AddFunction(CreateFunctionDef("OnBackToTableWidgetClick", &C::OnBackToTableWidgetClick, 0));
    return true;
}

CStrategyGuide::CStrategyGuide() = default;
CStrategyGuide::~CStrategyGuide() = default;

// Walks depth first and adds an object before its children, so chapters come out in hierarchy
// order. That order decides both the page order and the chapter indices. Chapters may sit at any
// depth, even inside another chapter.
void CStrategyGuide::CollectChapters(const std::shared_ptr<CHierarchyObject>& object,
                                     std::vector<std::shared_ptr<CStrategyGuideChapter>>& chapters)
{
    if (!object)
        return;
    if (std::shared_ptr<CStrategyGuideChapter> chapter = std::dynamic_pointer_cast<CStrategyGuideChapter>(object))
        chapters.push_back(std::move(chapter));
    for (const std::shared_ptr<CHierarchyObject>& child : object->GetChildren())
        CollectChapters(child, chapters);
}

// A step has no picture field; its localization key doubles as the picture's base name. Key
// "step_a" is looked up as "step_a.png", first as a file and then in the atlases. On failure the
// output is left empty.
bool CStrategyGuide::ResolveStepImage(const std::string& key, std::string& picture)
{
    picture.clear();
    if (key.empty())
        return false;
    const std::string name = key + ".png";
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> files = kelm ? kelm->GetFileSystem() : nullptr;
    const std::shared_ptr<IKelmAtlasManager> atlases = kelm ? kelm->GetAtlasManager() : nullptr;
    if ((files && files->FileExists(name)) || (atlases && atlases->HasImage(name)))
    {
        picture = name;
        return true;
    }
    return false;
}

// Only derives the name, for example "step_a.png" to "step_a_thumb.png"; it does not check that
// such an image exists.
bool CStrategyGuide::GetThumbnailName(const std::string& picture, std::string& out)
{
    if (picture.empty())
        return false;
    out = Util::AddSuffixBeforeExtension(picture, "_thumb");
    return true;
}

// The break goes in front of the step, so the text must already hold the page's first step; on an
// empty text the page would open with a break.
bool CStrategyGuide::AppendStepText(const std::string& step, std::string& text)
{
    text += kGuideStepBreak;
    text += step;
    return true;
}

// Pages are laid out first because measuring writes into the template's label; the template is
// then hidden until ShowPage fills an instance. The result is true even when either step reports
// failure.
bool CStrategyGuide::BuildStrategyGuide()
{
    TARVO_LOG_INFO(1, "Building Strategy Guide structure...");
    BuildPages();
    PreparePageInstances();
    TARVO_LOG_INFO(1, "SG generated %d pages", static_cast<int>(m_pages.size()));
    return true;
}

bool CStrategyGuide::BuildPages()
{
    // Cleared before anything can fail, so without a template the page list stays empty and
    // ShowPage refuses every index. m_currentPage is kept on purpose of re-entry: EnterLocation
    // asks for that same index again.
    m_pages.clear();
    m_pictures.clear();
    m_chapterFirstPages.clear();
    std::vector<std::shared_ptr<CStrategyGuideChapter>> chapters;
    CollectChapters(std::dynamic_pointer_cast<CHierarchyObject>(GetSharedSelf()), chapters);
    std::vector<SGuideChapterSpan> spans;
    // Steps of all chapters in one list; each span marks its chapter's part of it.
    std::vector<SGuideStep> steps;
    spans.reserve(chapters.size());
    for (size_t i = 0; i < chapters.size(); ++i)
    {
        const CStrategyGuideChapter& chapter = *chapters[i];
        // CShowStrategyGuideChapterAction later reads this index back to find the chapter's first
        // page.
        chapters[i]->SetChapterIndex(static_cast<int>(i));
        SGuideChapterSpan span;
        span.title = LocalizedGuideText(chapter.GetChapterTitle());
        span.titleOnEveryPage = chapter.GetShowTitleOnEveryPage();
        span.firstStep = static_cast<int>(steps.size());
        for (const std::string& key : chapter.GetChapterSteps())
        {
            SGuideStep step;
            step.text = LocalizedGuideText(key);
            // Skipped before its picture is resolved, so m_pictures holds only pictures of steps
            // that are laid out. This keeps the pictures of neighbouring steps at consecutive
            // indices, which the page ranges rely on.
            if (step.text.empty())
                continue;
            std::string picture;
            if (ResolveStepImage(key, picture))
            {
                step.picture = static_cast<int>(m_pictures.size());
                m_pictures.push_back(picture);
            }
            steps.push_back(std::move(step));
        }
        span.endStep = static_cast<int>(steps.size());
        spans.push_back(std::move(span));
    }
    const std::shared_ptr<CStrategyGuidePage> layoutPage = m_templatePage.lock();
    if (!layoutPage)
        return false;
    const int capacity = static_cast<int>(layoutPage->GetImagePopupCount());
    // Has to come before the chapters, so that the first-page numbers recorded below already count
    // the table of contents as page 0.
    if (HasTableOfContents())
    {
        SStrategyGuidePage contents;
        contents.contentPage = false;
        m_pages.push_back(contents);
    }
    for (const SGuideChapterSpan& span : spans)
    {
        // Recorded even for a chapter without steps, to keep one entry per chapter index. With a
        // table of contents and chapters of 3, 0 and 2 pages, the entries are 1, 4 and 4, so the
        // empty chapter leads to the page of the next one.
        m_chapterFirstPages.push_back(static_cast<int>(m_pages.size()));
        int j = span.firstStep;
        while (j < span.endStep)
        {
            SStrategyGuidePage page;
            // When the title is not repeated, only the page that starts with the chapter's first
            // step carries it.
            page.title = span.titleOnEveryPage || j == span.firstStep ? span.title : std::string();
            // The first step is taken without a fit test. A step too long for the label still gets
            // its own page, and the loop always moves forward.
            page.text = steps[static_cast<size_t>(j)].text;
            if (const int picture = steps[static_cast<size_t>(j)].picture; picture >= 0)
            {
                page.firstPicture = picture;
                page.endPicture = picture + 1;
            }
            int i = j + 1;
            for (; i < span.endStep; ++i)
            {
                const SGuideStep& step = steps[static_cast<size_t>(i)];
                // Built on a copy, so a step that does not fit leaves the page's text as it was.
                std::string candidate = page.text;
                AppendStepText(step.text, candidate);
                if (!layoutPage->CheckIfTextFits(candidate))
                    break;
                // With no slots in the template, pictures never limit a page, and FillPage has no
                // slot to put them in.
                if (capacity != 0 && step.picture >= 0)
                {
                    // With 2 slots and the range [4, 6) taken, a step with picture 6 starts a new
                    // page, while a step without a picture may still join this one.
                    if (page.endPicture - page.firstPicture >= capacity)
                        break;
                    // An empty range starts at the first picture met. A page opening with a step
                    // without a picture goes from [0, 0) to [4, 5), then to [4, 6) with the next
                    // picture.
                    if (page.endPicture == page.firstPicture)
                        page.firstPicture = step.picture;
                    page.endPicture = step.picture + 1;
                }
                page.text = std::move(candidate);
            }
            m_pages.push_back(std::move(page));
            // The step that ended the loop opens the next page.
            j = i;
        }
    }
    return true;
}

// Hides the pages and makes sure both instances exist. It can run on every entry: a copy that is
// still alive is used again, so only one is made.
bool CStrategyGuide::PreparePageInstances()
{
    if (const std::shared_ptr<CStrategyGuidePage> contents = m_tableOfContents.lock())
        contents->Hide();
    const std::shared_ptr<CStrategyGuidePage> layoutPage = m_templatePage.lock();
    if (!layoutPage)
        return false;
    layoutPage->Hide();
    // Set before cloning, so instance 0 is available even if the copy cannot be made.
    m_instances[0] = layoutPage;
    if (m_instances[1].lock())
        return true;
    const std::shared_ptr<IHierarchyObject> parent = layoutPage->GetParent();
    const std::shared_ptr<IHierarchy> hierarchy = layoutPage->GetHierarchy();
    if (!parent || !hierarchy)
        return false;
    const std::shared_ptr<CStrategyGuidePage> copy =
        std::dynamic_pointer_cast<CStrategyGuidePage>(hierarchy->CloneObject(layoutPage, parent));
    if (!copy)
        return false;
    // The copy is made last of its parent's children; it moves up to stand
    // right after the template, so that what the author put after the pages
    // (the navigation buttons) stays above both pages for clicks as well.
    if (const std::shared_ptr<CHierarchyObject> owner = std::dynamic_pointer_cast<CHierarchyObject>(parent))
        while (copy->GetIndexInParent(copy) > layoutPage->GetIndexInParent(layoutPage) + 1 && owner->MoveChildUp(copy))
        {
        }
    m_instances[1] = copy;
    return true;
}

std::shared_ptr<CStrategyGuidePage> CStrategyGuide::GetInstance(int which) const
{
    return which == 0 || which == 1 ? m_instances[which].lock() : nullptr;
}

bool CStrategyGuide::HasTableOfContents() const
{
    return m_tableOfContents.lock() != nullptr;
}

// Picks the widget for a page and fills it. Content pages flip between the two instances, so the
// one now fading out keeps its text while the other is filled. m_lastInstance starts at 0, so the
// first content page shown uses the copy, the second the template. The table of contents neither
// flips nor gets filled.
std::shared_ptr<CStrategyGuidePage> CStrategyGuide::GetPageInstance(unsigned index)
{
    if (index >= m_pages.size())
        return nullptr;
    if (!m_pages[index].contentPage)
        return m_tableOfContents.lock();
    m_lastInstance = m_lastInstance == 0 ? 1 : 0;
    const std::shared_ptr<CStrategyGuidePage> page = m_instances[m_lastInstance].lock();
    if (page)
        FillPage(index, *page);
    return page;
}

void CStrategyGuide::FillPage(unsigned index, CStrategyGuidePage& page)
{
    if (index >= m_pages.size())
        return;
    const SStrategyGuidePage& record = m_pages[index];
    page.SetContent(record.text);
    page.SetTitle(record.title);
    int picture = record.firstPicture;
    // Every slot is visited, not just those with a picture, because the instance still carries the
    // slots of the page it showed before. A range [4, 6) in three slots shows pictures 4 and 5 and
    // hides the third.
    for (unsigned slot = 0; slot < page.GetImagePopupCount(); ++slot)
    {
        if (picture >= record.endPicture || picture < 0 || picture >= static_cast<int>(m_pictures.size()))
        {
            page.SetImagePopup(slot, std::string(), std::string());
            continue;
        }
        const std::string& name = m_pictures[static_cast<size_t>(picture)];
        std::string thumbnail;
        GetThumbnailName(name, thumbnail);
        page.SetImagePopup(slot, thumbnail, name);
        ++picture;
    }
}

// The single way to change pages. An index out of range returns false before anything changes, and
// ShowNextPage and ShowPrevPage lean on this at the ends of the book: from page 0, the previous
// index -1 becomes the largest unsigned value and is refused.
bool CStrategyGuide::ShowPage(unsigned index, bool instant)
{
    if (index >= m_pages.size())
        return false;
    // The old page goes first. When the table of contents is shown again from itself, old and new
    // are the same widget, and the reverse order would leave it hidden.
    if (const std::shared_ptr<CStrategyGuidePage> current = m_currentInstance.lock())
    {
        if (instant)
            current->Hide();
        else
            current->FadeOut(m_pageFadeTime);
    }
    const std::shared_ptr<CStrategyGuidePage> page = GetPageInstance(index);
    if (page)
    {
        if (instant)
            page->Show();
        else
            page->FadeIn(m_pageFadeTime);
    }
    m_currentPage = static_cast<int>(index);
    m_currentInstance = page;
    UpdateNavigationWidgets(index, instant);
    UpdatePageNumberLabel(index);
    return true;
}

bool CStrategyGuide::ShowTableOfContents(bool instant)
{
    // Without the check, page 0 would be the first page of a chapter.
    return HasTableOfContents() && ShowPage(0, instant);
}

// The index is the one BuildPages gave the chapter. Before the first build the list is empty, so
// any chapter is refused.
bool CStrategyGuide::ShowChapter(unsigned chapter, bool instant)
{
    if (chapter >= m_chapterFirstPages.size())
        return false;
    return ShowPage(static_cast<unsigned>(m_chapterFirstPages[chapter]), instant);
}

bool CStrategyGuide::UpdateNavigationWidgets(unsigned index, bool instant)
{
    if (index >= m_pages.size())
        return false;
    // In the order previous, next, back. On page 0 of 5 only the next widget is wanted; on the
    // last page, the previous one, plus the back widget if there is a table of contents.
    const bool wanted[3] = {index != 0, index + 1 < m_pages.size(),
                            HasTableOfContents() && m_pages[index].contentPage};
    reference_ptr<CWidget>* const widgets[3] = {&m_prevWidget, &m_nextWidget, &m_backWidget};
    for (int i = 0; i < 3; ++i)
    {
        const std::shared_ptr<CWidget> widget = widgets[i]->lock();
        // A widget already in the wanted state is left alone, so turning pages in the middle of
        // the book does not start its fade again.
        if (!widget || widget->IsVisible() == wanted[i])
            continue;
        if (instant)
            widget->SetVisible(wanted[i]);
        else if (wanted[i])
            widget->FadeIn(m_buttonFadeTime);
        else
            widget->FadeOut(m_buttonFadeTime);
    }
    return true;
}

bool CStrategyGuide::UpdatePageNumberLabel(unsigned index)
{
    const std::shared_ptr<CDynamicLabel> label = m_pageNumberLabel.lock();
    if (!label)
        return false;
    // Page numbers shown count from 1 and include the table of contents: index 3 of 12 pages reads
    // "4 / 12" with the default divider.
    std::string text = std::to_string(index + 1);
    if (m_displayTotal)
        text += m_divider + std::to_string(m_pages.size());
    label->SetText(text);
    return true;
}

// Reads the chapters directly instead of m_pictures, so it does not depend on a layout having been
// built. Steps whose localized text is empty are included here, though BuildPages skips them.
void CStrategyGuide::CollectStrings(std::vector<std::string>& strings)
{
    if (!m_templatePage.lock())
        return;
    std::vector<std::shared_ptr<CStrategyGuideChapter>> chapters;
    CollectChapters(std::dynamic_pointer_cast<CHierarchyObject>(GetSharedSelf()), chapters);
    for (const std::shared_ptr<CStrategyGuideChapter>& chapter : chapters)
        for (const std::string& key : chapter->GetChapterSteps())
        {
            std::string picture;
            std::string thumbnail;
            if (ResolveStepImage(key, picture) && GetThumbnailName(picture, thumbnail))
            {
                strings.push_back(thumbnail);
                strings.push_back(picture);
            }
        }
}

void CStrategyGuide::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CPanel::GatherFontTexts(pairs);
    if (const std::shared_ptr<CDynamicLabel> label = m_pageNumberLabel.lock())
    {
        // The number label is composed at run time, so its digits and divider are reported here
        // instead of a finished text.
        pairs.emplace_back(label->GetFontName(), "0123456789");
        pairs.emplace_back(label->GetFontName(), m_divider);
    }
    const std::shared_ptr<CStrategyGuidePage> layoutPage = m_templatePage.lock();
    if (!layoutPage)
        return;
    std::string titleFont;
    std::string contentFont;
    // If the page lacks a label, the font name stays empty and the pairs below are still added
    // with it.
    layoutPage->GetTitleFontName(titleFont);
    layoutPage->GetContentFontName(contentFont);
    std::vector<std::shared_ptr<CStrategyGuideChapter>> chapters;
    CollectChapters(std::dynamic_pointer_cast<CHierarchyObject>(GetSharedSelf()), chapters);
    for (const std::shared_ptr<CStrategyGuideChapter>& chapter : chapters)
    {
        pairs.emplace_back(titleFont, chapter->GetChapterTitle());
        // Titles and steps are passed on as localization keys, not as localized text.
        for (const std::string& key : chapter->GetChapterSteps())
            pairs.emplace_back(contentFont, key);
    }
}

void CStrategyGuide::OnLoad()
{
    CPanel::OnLoad();
    // In the editor the navigation widgets stay unconnected.
    if (IsInEditorHierarchy())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const std::pair<reference_ptr<CWidget>*, const char*> connections[] = {
        {&m_prevWidget, "OnPrevWidgetClick"},
        {&m_nextWidget, "OnNextWidgetClick"},
        {&m_backWidget, "OnBackToTableWidgetClick"}};
    for (const auto& [reference, function] : connections)
        if (const std::shared_ptr<CWidget> widget = reference->lock())
            widget->ConnectUniqueTriggerTo("OnClick", self, function);
}

void CStrategyGuide::EnterLocation()
{
    CPanel::EnterLocation();
    // The layout is redone on each such entry, which picks up the current language. The page is
    // shown instantly, with nothing fading in.
    if (IsRootVisible())
    {
        BuildStrategyGuide();
        ShowPage(static_cast<unsigned>(m_currentPage), true);
    }
    // Deferred: this only marks listening as wanted, and a later Update registers the listener.
    if (IsVisible())
        RequestFlickListening(true);
}

void CStrategyGuide::Update(float timeStep)
{
    CPanel::Update(timeStep);
    // Tries again on each update while listening is wanted but not registered, which also covers
    // an input manager that was not available earlier.
    if (m_flickWanted && !m_flickRegistered && !IsInEditorHierarchy())
        RequestFlickListening(false);
}

void CStrategyGuide::RequestFlickListening(bool deferred)
{
    if (!m_useFlick)
        return;
    // Set before the early returns, so that a deferred or failed request stays pending for Update.
    m_flickWanted = true;
    if (deferred || m_flickRegistered || IsInEditorHierarchy())
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = GuideInputManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    manager->AddGlobalInputListener(self, {EGestureType::Flick});
    m_flickRegistered = true;
}

void CStrategyGuide::StopFlickListening()
{
    // Clearing the wanted flag comes first and happens even when nothing is registered; otherwise
    // Update would register the listener after the guide was hidden. Repeated calls do no harm,
    // which matters because hiding, visibility changes, leaving and destroying all end here.
    m_flickWanted = false;
    if (!m_flickRegistered)
        return;
    // Cleared whether or not the manager can still be reached, so a later request registers
    // afresh.
    m_flickRegistered = false;
    if (const std::shared_ptr<IWidgetsInputManager> manager = GuideInputManager())
        if (const std::shared_ptr<IHierarchyObject> self = GetSharedSelf())
            manager->RemoveGlobalInputListener(self);
}

void CStrategyGuide::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                          const SGestureInfo& gesture)
{
    // A gesture that comes with a widget is ignored, as is one that arrives while the guide is
    // hidden, disabled or closed to input.
    if (GetNoInput() || !IsVisible() || !IsEnabled() || widget || gesture.kind != EGestureType::Flick)
        return;
    // The listener is global, so flicks outside the guide's own area have to be filtered out here.
    if (!HitTest(gesture.position.x, gesture.position.y))
        return;
    // Any direction other than these two turns no page.
    const int direction = GetMainDirection(gesture.flick);
    if (direction == 1)
        ShowPrevPage();
    else if (direction == 0)
        ShowNextPage();
}

void CStrategyGuide::UpdateVisibility()
{
    // The base class runs first, and the visibility is read only after it has been updated.
    CPanel::UpdateVisibility();
    if (IsVisible())
        RequestFlickListening(true);
    else
        StopFlickListening();
}

void CStrategyGuide::Show()
{
    CPanel::Show();
    RequestFlickListening(true);
}

void CStrategyGuide::Hide()
{
    CPanel::Hide();
    StopFlickListening();
}

void CStrategyGuide::LeaveLocation()
{
    CPanel::LeaveLocation();
    StopFlickListening();
}

void CStrategyGuide::Destroy()
{
    CPanel::Destroy();
    StopFlickListening();
}

// ---------------------------------------------------------------- CShowStrategyGuideChapterAction

bool CShowStrategyGuideChapterAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CShowStrategyGuideChapterAction::m_target));
    type->AddField(CreateClassField("", "Chapter", &CShowStrategyGuideChapterAction::m_chapter));
    return true;
}

CShowStrategyGuideChapterAction::CShowStrategyGuideChapterAction() = default;
CShowStrategyGuideChapterAction::~CShowStrategyGuideChapterAction() = default;

// Fails only when the guide or the chapter is missing; a chapter that cannot be shown still counts
// as fired. The chapter must belong to the target guide, because only its index is passed on and
// another guide's numbering would lead to a different chapter.
bool CShowStrategyGuideChapterAction::DoFireAction()
{
    const std::shared_ptr<CStrategyGuide> guide = m_target.lock();
    const std::shared_ptr<CStrategyGuideChapter> chapter = m_chapter.lock();
    if (!guide || !chapter)
        return false;
    guide->ShowChapter(static_cast<unsigned>(chapter->GetChapterIndex()), false);
    return true;
}

// Asks for the type info of each class implemented at the top; a class added there needs its line
// here too.
void RegisterStrategyGuideClasses()
{
    CStrategyGuideChapter::GetStaticTypeInfo();
    CStrategyGuidePopupSwitcher::GetStaticTypeInfo();
    CStrategyGuidePage::GetStaticTypeInfo();
    CStrategyGuide::GetStaticTypeInfo();
    CShowStrategyGuideChapterAction::GetStaticTypeInfo();
}
} // namespace Tarvo
