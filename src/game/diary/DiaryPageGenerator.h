#pragma once
// CDiaryPageGenerator: the panel of a diary tab that turns objectives into
// pages. Each objective it is given becomes an entry of two labels (title and
// description, optionally a state icon left of the title), poured top to
// bottom into the CDiaryPageGenerationArea widgets placed inside it, area
// after area; when the areas of a page are used up a new generated page
// reuses them. One generated page shows at a time; the owning tab pages
// through them. A completed objective's entry takes the inactive styles and
// keeps its place. The entries are kept in the generator's custom save data;
// the pages are rebuilt from them at every load.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBaseLabel;
class CGuidReplacer;
class CDiaryObjective;
class CDiaryObjectiveStyle;
class CDiaryPageGenerator;
class CDiaryTab;
class CLabel;
class CWidget;
struct SEventCallInfo;

// Marks a rectangle of the generator that entries are placed in.
class CDiaryPageGenerationArea : public CWidget
{
    TARVO_DECLARE_CLASS(CDiaryPageGenerationArea, CWidget)
};

// One objective on the generated pages: its labels, the objective and the
// generator, by identity. Operations that need both labels do nothing (or
// give 0) when either is gone.
class CObjective
{
public:
    // Makes the labels "title_<name>" and "desc_<name>" in the generator, and
    // "state_<name>" in the title label when an icon is wanted.
    CObjective(const std::shared_ptr<CDiaryObjective>& objective, const std::shared_ptr<CDiaryPageGenerator>& generator,
               bool withStateIcon);
    // The saved form: five 16-byte identities (title, description, objective,
    // generator, icon); each GUID gets the scope word given.
    static constexpr uint32_t kSavedSize = 80;
    static std::shared_ptr<CObjective> Load(const uint8_t (&bytes)[kSavedSize], uint32_t scope,
                                            const CGuidReplacer* replacer);
    // Writes the saved form; the bytes the writer took.
    int Save(IStreamWriter& writer);

    void ApplyTitleStyle(const std::shared_ptr<CDiaryObjectiveStyle>& style);
    void ApplyDescriptionStyle(const std::shared_ptr<CDiaryObjectiveStyle>& style);
    void SetWidth(float width);
    float GetHeight();
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // The title at p, the description right below it.
    void SetPosition(const vec2& p);
    void MoveToArea(const std::shared_ptr<CDiaryPageGenerationArea>& area);
    std::string GetTitleText();

    std::shared_ptr<CLabel> GetTitleLabel() { return m_title.lock(); }
    std::shared_ptr<CLabel> GetDescriptionLabel() { return m_description.lock(); }
    std::shared_ptr<CPanel> GetStatePanel() { return m_stateIcon.lock(); }
    std::shared_ptr<CDiaryObjective> GetObjective() { return m_objective.lock(); }
    bool Represents(const std::shared_ptr<CDiaryObjective>& objective);
    // The sender is this entry's title or description label.
    bool IsLabel(const KELM_GUID& guid) const;

private:
    CObjective() = default;
    void SetVisible(bool visible);
    void ApplyStyle(CBaseLabel& label, const std::shared_ptr<CDiaryObjectiveStyle>& style, bool title);

    reference_ptr<CLabel> m_title;
    reference_ptr<CLabel> m_description;
    reference_ptr<CDiaryObjective> m_objective;
    reference_ptr<CDiaryPageGenerator> m_generator;
    reference_ptr<CPanel> m_stateIcon;
};

class CDiaryPageGenerator : public CPanel
{
    TARVO_DECLARE_CLASS(CDiaryPageGenerator, CPanel)

public:
    // The most entries a saved chunk may hold.
    static constexpr uint32_t kMaxSavedEntries = 4096;

    // One used area of a generated page and its entries, top first.
    struct area_fill
    {
        std::weak_ptr<CDiaryPageGenerationArea> area;
        std::vector<std::shared_ptr<CObjective>> objectives;
        bool TryPlace(const std::shared_ptr<CObjective>& objective);
        void SetVisible(bool visible);
    };
    // One generated page: at most one fill per area, in area order.
    struct single_page
    {
        std::vector<area_fill> fills;
        // Tries the last opened area, then opens the next one.
        bool TryPlace(const std::shared_ptr<CObjective>& objective,
                      const std::vector<std::weak_ptr<CDiaryPageGenerationArea>>& areas);
        void SetVisible(bool visible);
    };

    CDiaryPageGenerator();
    ~CDiaryPageGenerator() override;

    // The unlock action's effect: a new entry on the last page (once per objective).
    void OnObjectiveAdded(const std::shared_ptr<CDiaryObjective>& objective);
    // The complete action's effect: the entry takes the inactive look.
    void OnObjectiveCompleted(const std::shared_ptr<CDiaryObjective>& objective);

    bool GetActiveTitleFontName(std::string& font);
    bool GetInactiveTitleFontName(std::string& font);
    bool GetActiveDescFontName(std::string& font);
    bool GetInactiveDescFontName(std::string& font);
    bool GetAddedObjectiveLabelFontName(std::string& font);

    // Paging, for the owning tab.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentPage() const { return m_currentPage; }
    int GetRequestedPage() const { return m_requestedPage; }
    bool HasPreviousPage() const { return m_currentPage != 0; }
    bool HasNextPage() const { return m_currentPage < GetPageCount() - 1; }
    void RequestNextPage() { ++m_requestedPage; }
    void RequestPreviousPage() { --m_requestedPage; }
    void ApplyRequestedPage();
    void ShowPage(int index);

    // Reached through the title labels' triggers.
    void OnObjectiveClicked(const SEventCallInfo& info);
    void OnHintShow();
    void OnHintHide();

    const std::vector<std::shared_ptr<CObjective>>& GetEntries() const { return m_entries; }
    const std::vector<std::shared_ptr<single_page>>& GetPages() const { return m_pages; }

    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer) override;
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void Destroy() override;
    void OnLoad() override;

private:
    void PlaceObjective(const std::shared_ptr<CObjective>& entry);
    void RebuildPages();
    // The last page, else a new one.
    void PlaceEntry(const std::shared_ptr<CObjective>& entry);
    void ConnectObjectiveEvents(const std::shared_ptr<CObjective>& entry);
    std::shared_ptr<CDiaryTab> FindOwnerTab();
    void NotifyTabContentChanged();
    void SetUpStateIcon(CPanel& icon, CLabel& title, const std::string& image);
    void WriteNotice(reference_ptr<CLabel>& label, const std::string& prefixKey, CObjective& entry);
    void FireTabEvent(const char* name);
    std::shared_ptr<CObjective> FindEntry(const std::shared_ptr<CDiaryObjective>& objective);
    bool LabelFont(reference_ptr<CLabel>& label, std::string& font);

    reference_ptr<CDiaryObjectiveStyle> m_activeTitleStyle;
    reference_ptr<CDiaryObjectiveStyle> m_inactiveTitleStyle;
    reference_ptr<CDiaryObjectiveStyle> m_activeDescStyle;
    reference_ptr<CDiaryObjectiveStyle> m_inactiveDescStyle;
    reference_ptr<CLabel> m_completedLabel;
    std::string m_completedPrefix;
    reference_ptr<CLabel> m_addedLabel;
    std::string m_addedPrefix;
    reference_ptr<CWidget> m_notesControl;
    std::string m_accomplishedImage;
    std::string m_notAccomplishedImage;
    std::string m_hint;
    color m_hintColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_hintBackground;
    int m_hintCursor = 0;

    int m_currentPage = -1;
    int m_requestedPage = 0;
    std::vector<std::weak_ptr<CDiaryPageGenerationArea>> m_areas;
    std::vector<std::shared_ptr<CObjective>> m_entries;
    std::vector<std::shared_ptr<single_page>> m_pages;
    // Held weakly: the tab holds the generator as its child, and a strong
    // pointer back would keep both alive after their scene let them go.
    std::weak_ptr<CDiaryTab> m_ownerTab;
};
} // namespace Tarvo
