#pragma once
// CDiaryObjective: a task the story gives, placed in the diary's scene: the
// text keys of its title and description, its state (0 not yet received,
// 1 active, 2 completed) and the page that tells more. The profile reads its
// live-tile fields through ILiveTileObjective.
//
// CDiaryObjectiveStyle: a label never shown itself; it carries the font and
// colour for the labels of objective titles and descriptions.
#include "project/Profile.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "widgets/Label.h"

#include <string>

namespace Tarvo
{
class CDiaryPage;
class CDropDownList;

enum EDiaryObjectiveState : int
{
    kObjectiveInactive = 0,
    kObjectiveActive = 1,
    kObjectiveCompleted = 2,
};

class CDiaryObjective : public CHierarchyObject, public ILiveTileObjective
{
    TARVO_DECLARE_CLASS(CDiaryObjective, CHierarchyObject)

public:
    CDiaryObjective();
    ~CDiaryObjective() override;
    // The names of "Objective State" in the editor's order: 1 "Active",
    // 2 "Completed", 0 "Inactive".
    static std::shared_ptr<CDropDownList> CreateStateList();

    // The fonts of the active and the completed look of the title or the
    // description, for font preloading.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDescriptionKey() const { return m_description; }
    int GetState() const { return m_state; }
    // A plain store: no property change, no event.
    void SetState(int state) { m_state = state; }
    reference_ptr<CDiaryPage> GetAssociatedPage() const { return m_page; }

    std::string GetDescription() const override { return m_description; }
    bool GetUseInLiveTile() const override { return m_useInLiveTile; }
    std::string GetLiveTileGraphic() const override { return m_liveTileGraphic; }

private:
    std::string m_title;
    std::string m_description;
    int m_state = kObjectiveInactive;
    reference_ptr<CDiaryPage> m_page;
    bool m_useInLiveTile = false;
    std::string m_liveTileGraphic;
};

class CDiaryObjectiveStyle : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CDiaryObjectiveStyle, CBaseLabel)
};
} // namespace Tarvo
