/*
 * Runs a puzzle in which a dome's faces trade pictures until each one shows the picture meant for
 * its kind of face. A face's only record of its picture is its texture name, which is looked up in
 * the texture sets whenever a swap or a solution test needs the set behind it. Adjacency comes
 * from pathpoints lying near the faces, not from links between the faces. Clicks on a face go to
 * the minigame, which keeps one selection, tints its neighbours and swaps on a click on one of
 * those. CollectObjects must have filled the weak lists before any lookup, shuffle or test can
 * find anything.
 */
#include "minigames/snow_dome/Snowdome.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "io/IHierarchy.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSnowdomeMinigame, 0)
TARVO_IMPLEMENT_CLASS(CSnowdomeElement, 0)
TARVO_IMPLEMENT_CLASS(CSnowdomeTextureSet, 0)

namespace
{
const color kSnowdomeSelected{1.0f, 0.5f, 0.5f, 1.0f};
const color kSnowdomeNeighbour{0.5f, 1.0f, 0.5f, 1.0f};
const color kSnowdomeHover{0.7f, 0.7f, 0.7f, 1.0f};
const color kSnowdomePlain{1.0f, 1.0f, 1.0f, 1.0f};

// An index below count from one draw of the generator.
size_t SnowdomeDraw(size_t count)
{
    // The fraction runs from 0 to 0.9999, so with a count of 3 a remainder of 3333 gives index 0
    // and 3334 gives 1. The count must be above zero, because count - 1 would wrap around; Shuffle
    // tests both of its lists for that.
    const double r = double(NextRandom() % 10000u) / 10000.0;
    return std::min(size_t(r * double(count)), count - 1);
}

float SnowdomeSquaredDistance(const vec2& a, const vec2& b)
{
    // The root is left out because squared distances sort in the same order as distances, and the
    // result serves only for comparison.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The living entry whose global position lies nearest to the point (the
// earlier on a tie).
template <class T> std::shared_ptr<T> NearestSnowdomeEntry(const std::vector<std::weak_ptr<T>>& list, const vec2& point)
{
    std::shared_ptr<T> best;
    float bestDistance = 0.0f;
    for (const std::weak_ptr<T>& entry : list)
    {
        const std::shared_ptr<T> candidate = entry.lock();
        if (!candidate)
            continue;
        const float distance = SnowdomeSquaredDistance(candidate->GetGlobalPosition(), point);
        // The strict comparison is what keeps the earlier entry on a tie. The test of best lets
        // the first living entry in whatever its distance, and with no living entry the result
        // stays null.
        if (!best || distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// The face kinds by value, as "Part type" and "Solution for" take them.
std::shared_ptr<CDropDownList> ListSnowdomeFaceKinds()
{
    return ListNamesInOrder({"TOP", "RIGHT", "LEFT"});
}
} // namespace

// ---- CSnowdomeTextureSet

bool CSnowdomeTextureSet::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSnowdomeTextureSet;
    AddImageFileField(type, CreateClassField("", "Top texture", &C::m_top));
    AddImageFileField(type, CreateClassField("", "Left texture", &C::m_left));
    AddImageFileField(type, CreateClassField("", "Right texture", &C::m_right));
    // Names the one kind of face on which this set counts as solved. The set still needs a texture
    // for each kind, since swaps can carry it to any face.
    SetFieldListProvider(type->AddField(CreateClassField("", "Solution for", &C::m_solutionFor)),
                         &ListSnowdomeFaceKinds);
    return true;
}

CSnowdomeTextureSet::CSnowdomeTextureSet() = default;
CSnowdomeTextureSet::~CSnowdomeTextureSet() = default;

const std::string& CSnowdomeTextureSet::GetTexture(int partType) const
{
    if (partType == CSnowdomeElement::kRight)
        return m_right;
    if (partType == CSnowdomeElement::kLeft)
        return m_left;
    // Any part type other than right or left ends here, so an unexpected value reads as the top
    // face.
    return m_top;
}

// ---- CSnowdomeElement

bool CSnowdomeElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(type->AddField(CreateClassField("", "Part type", &CSnowdomeElement::m_partType)),
                         &ListSnowdomeFaceKinds);
    // The selection survives a save; the dome marks it and its neighbours
    // again when it starts after the load.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected", &CSnowdomeElement::m_isSelected)), kFieldReadOnly);
    return true;
}

CSnowdomeElement::CSnowdomeElement() = default;
CSnowdomeElement::~CSnowdomeElement() = default;

std::shared_ptr<CSnowdomeMinigame> CSnowdomeElement::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

// Gates hovering and clicking alike: a face without a minigame, or one whose minigame is inactive
// or busy, does not react.
bool CSnowdomeElement::MinigamePlays()
{
    const std::shared_ptr<CSnowdomeMinigame> minigame = GetMinigame();
    return minigame && minigame->IsMinigameActive() && !minigame->IsBusy(nullptr);
}

bool CSnowdomeElement::IsSolved()
{
    const std::shared_ptr<CSnowdomeMinigame> minigame = GetMinigame();
    if (!minigame)
        return false;
    // The shown texture is traced back to its set through this face's own kind. A left face is
    // solved when it shows the left texture of a set whose "Solution for" is LEFT; a texture found
    // in no set leaves the face unsolved.
    const std::shared_ptr<CSnowdomeTextureSet> set = minigame->FindTextureSet(GetTextureName(), m_partType);
    return set && set->GetSolutionFor() == m_partType;
}

void CSnowdomeElement::ShowSolution()
{
    if (const std::shared_ptr<CSnowdomeMinigame> minigame = GetMinigame())
        SetTextureName(minigame->GetSolutionTexture(m_partType));
}

void CSnowdomeElement::HoverOn()
{
    // A highlighted face keeps its tint under the cursor, but the hover is recorded either way so
    // that ResetMark can bring the hover tint back later.
    if (!IsHighlighted())
        SetColor(kSnowdomeHover);
    m_hovered = true;
}

// MouseLeave calls this without asking MinigamePlays, so a hover that began during play is still
// cleared once the minigame is busy or over.
void CSnowdomeElement::HoverOff()
{
    if (!IsHighlighted())
        SetColor(kSnowdomePlain);
    m_hovered = false;
}

void CSnowdomeElement::MarkSelected()
{
    SetColor(kSnowdomeSelected);
    m_isSelected = true;
    m_isNeighbour = false;
}

void CSnowdomeElement::MarkNeighbour()
{
    SetColor(kSnowdomeNeighbour);
    m_isSelected = false;
    m_isNeighbour = true;
}

void CSnowdomeElement::ResetMark()
{
    // Both flags are cleared before HoverOn runs its IsHighlighted test, and the plain colour is
    // set first so that a face not under the cursor ends plain.
    m_isSelected = false;
    m_isNeighbour = false;
    SetColor(kSnowdomePlain);
    if (m_hovered)
        HoverOn();
}

// Unlike ResetMark this forgets the hover too, so a face under the cursor does not stay tinted
// when the game finishes.
void CSnowdomeElement::ShowPlain()
{
    m_isSelected = false;
    m_isNeighbour = false;
    m_hovered = false;
    SetColor(kSnowdomePlain);
}

void CSnowdomeElement::OnLoad()
{
    CPanel::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
    {
        // ResetMark clears the selection flag that the load has just restored. It is put back
        // because InitializeGame searches for it to rebuild the selection.
        const bool selected = m_isSelected;
        ResetMark();
        m_isSelected = selected;
    }
}

void CSnowdomeElement::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (MinigamePlays())
        HoverOn();
}

void CSnowdomeElement::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    HoverOff();
}

void CSnowdomeElement::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (!MinigamePlays() || (kind != ClickLeft && kind != ClickTouch))
        return;
    // A click made while the cursor is hidden (a cutscene, a dialog) does nothing.
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        if (!cursor->GetCurrentCursor().visible)
            return;
    // MinigamePlays has just found the minigame, so it is used here without another test.
    const std::shared_ptr<CSnowdomeMinigame> minigame = GetMinigame();
    const auto self = GetSelf();
    // The marks decide what a click means: the selected face is deselected, a neighbour trades
    // with it, and any other face becomes the new selection.
    if (m_isSelected)
        minigame->ClearSelection();
    else if (m_isNeighbour)
        minigame->SwapWithSelected(self);
    else
        minigame->SelectElement(self);
}

// ---- CSnowdomeMinigame

bool CSnowdomeMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Switch elements sound", &CSnowdomeMinigame::m_switchSound));
    return true;
}

CSnowdomeMinigame::CSnowdomeMinigame() = default;
CSnowdomeMinigame::~CSnowdomeMinigame() = default;

void CSnowdomeMinigame::Destroy()
{
    m_elements.clear();
    m_textureSets.clear();
    m_pathpoints.clear();
    m_selected.reset();
    CBaseMinigame::Destroy();
}

void CSnowdomeMinigame::CollectObjects()
{
    // The lists are emptied first so that a repeated call starts afresh. Their order matters
    // later, since lookups settle ties and duplicate textures in favour of the earlier entry.
    m_elements.clear();
    m_textureSets.clear();
    m_pathpoints.clear();
    CHierarchyObject& root = PieceSearchRoot<CSnowdomeElement, CSnowdomeTextureSet, CPathpoint>(*this);
    CollectOfClass<CSnowdomeElement>(root, m_elements);
    CollectOfClass<CSnowdomeTextureSet>(root, m_textureSets);
    CollectOfClass<CPathpoint>(root, m_pathpoints);
    const auto self = std::dynamic_pointer_cast<CSnowdomeMinigame>(GetSharedSelf());
    for (const std::weak_ptr<CSnowdomeElement>& entry : m_elements)
        if (const std::shared_ptr<CSnowdomeElement> element = entry.lock())
            element->SetMinigame(self);
}

void CSnowdomeMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // CheckSolved finds no unsolved face in an empty list and would finish the game at once, hence
    // the guard. The test is needed here because a shuffle can happen to end in the solved
    // arrangement.
    if (!m_elements.empty())
        CheckSolved();
}

void CSnowdomeMinigame::InitializeGame()
{
    CollectObjects();
    // Only a first start shuffles; doing so after a load would destroy the arrangement the player
    // had reached.
    if (IsFirstTimeInitialized())
    {
        Shuffle();
        return;
    }
    // A load keeps the selected face: it and its neighbours are tinted again.
    for (const std::weak_ptr<CSnowdomeElement>& entry : m_elements)
        if (const std::shared_ptr<CSnowdomeElement> element = entry.lock(); element && element->IsSelectedFace())
        {
            // SelectElement clears old marks through m_selected, which the saved flag does not
            // set, so the face drops its restored flag itself before being selected anew. The
            // search stops at the first such face because there is one selection at a time.
            element->ResetMark();
            SelectElement(element);
            return;
        }
}

// Scrambles with the same neighbour swaps the player makes, so as long as each texture belongs to
// one set, repeating the swaps in reverse order restores the starting arrangement. A step that
// draws a dead face or one without neighbours is spent without a swap. The solution test is
// switched off so that passing through a solved arrangement does not end the game.
void CSnowdomeMinigame::Shuffle()
{
    if (m_elements.empty())
        return;
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    for (int step = 0; step < kShuffleSteps; ++step)
    {
        const std::shared_ptr<CSnowdomeElement> element = m_elements[SnowdomeDraw(m_elements.size())].lock();
        if (!element)
            continue;
        GetNeighbours(element, neighbours);
        if (neighbours.empty())
            continue;
        SwapTextures(element, neighbours[SnowdomeDraw(neighbours.size())], false);
    }
}

std::shared_ptr<CPathpoint> CSnowdomeMinigame::FindNearestPathpoint(const CHierarchyObject2D& object)
{
    return NearestSnowdomeEntry(m_pathpoints, object.GetGlobalPosition());
}

std::shared_ptr<CSnowdomeElement> CSnowdomeMinigame::FindNearestElement(const CHierarchyObject2D& object)
{
    return NearestSnowdomeEntry(m_elements, object.GetGlobalPosition());
}

// Goes from the face to its nearest pathpoint, along that point's connections, and from each
// connected point to the face nearest to it. Two connected points nearest to the same face yield
// it once, and a point that leads back to the starting face is dropped. The result depends on
// current global positions, so moving faces or points changes who is adjacent.
void CSnowdomeMinigame::GetNeighbours(const std::shared_ptr<CSnowdomeElement>& element,
                                      std::vector<std::shared_ptr<CSnowdomeElement>>& out)
{
    out.clear();
    if (!element)
        return;
    const std::shared_ptr<CPathpoint> point = FindNearestPathpoint(*element);
    if (!point)
        return;
    for (int i = 0; i < point->GetConnectedPathpointsCount(); ++i)
        if (const std::shared_ptr<CPathpoint> next = point->GetConnectedPathpoint(i))
            if (const std::shared_ptr<CSnowdomeElement> neighbour = FindNearestElement(*next))
                if (neighbour != element && std::find(out.begin(), out.end(), neighbour) == out.end())
                    out.push_back(neighbour);
}

std::shared_ptr<CSnowdomeTextureSet> CSnowdomeMinigame::FindTextureSet(const std::string& texture, int partType)
{
    // The first match wins, so two sets sharing a texture for the same kind of face cannot be told
    // apart there.
    for (const std::weak_ptr<CSnowdomeTextureSet>& entry : m_textureSets)
        if (const std::shared_ptr<CSnowdomeTextureSet> set = entry.lock())
            if (set->GetTexture(partType) == texture)
                return set;
    return nullptr;
}

std::string CSnowdomeMinigame::GetSolutionTexture(int partType)
{
    for (const std::weak_ptr<CSnowdomeTextureSet>& entry : m_textureSets)
        if (const std::shared_ptr<CSnowdomeTextureSet> set = entry.lock())
            if (set->GetSolutionFor() == partType)
                return set->GetTexture(partType);
    return std::string();
}

void CSnowdomeMinigame::SwapTextures(const std::shared_ptr<CSnowdomeElement>& a,
                                     const std::shared_ptr<CSnowdomeElement>& b, bool check)
{
    if (!a || !b)
        return;
    // Both sets are looked up before either name changes, because the name is the only link to the
    // set. The faces trade sets, not names: if a top face shows set 1 and a right face set 2, they
    // end with the top texture of set 2 and the right texture of set 1. If either set is not
    // found, neither face changes.
    const std::shared_ptr<CSnowdomeTextureSet> setOfB = FindTextureSet(b->GetTextureName(), b->GetPartType());
    const std::shared_ptr<CSnowdomeTextureSet> setOfA = FindTextureSet(a->GetTextureName(), a->GetPartType());
    if (setOfA && setOfB)
    {
        a->SetTextureName(setOfB->GetTexture(a->GetPartType()));
        b->SetTextureName(setOfA->GetTexture(b->GetPartType()));
    }
    if (check)
        CheckSolved();
}

void CSnowdomeMinigame::CheckSolved()
{
    if (!IsMinigameActive())
        return;
    // One living unsolved face is enough to stop; faces that are gone do not count against the
    // solution.
    for (const std::weak_ptr<CSnowdomeElement>& entry : m_elements)
        if (const std::shared_ptr<CSnowdomeElement> element = entry.lock(); element && !element->IsSolved())
            return;
    ShowFacesPlain();
    FinishGame();
}

void CSnowdomeMinigame::ShowFacesPlain()
{
    m_selected.reset();
    for (const std::weak_ptr<CSnowdomeElement>& entry : m_elements)
        if (const std::shared_ptr<CSnowdomeElement> element = entry.lock())
            element->ShowPlain();
}

void CSnowdomeMinigame::ResetMarks(const std::shared_ptr<CSnowdomeElement>& selected)
{
    if (!selected)
        return;
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    // The neighbours are worked out again, not remembered, so this clears the right faces only
    // while the layout is as it was when they were marked. m_selected is left for the caller to
    // change.
    GetNeighbours(selected, neighbours);
    for (const std::shared_ptr<CSnowdomeElement>& neighbour : neighbours)
        neighbour->ResetMark();
    selected->ResetMark();
}

void CSnowdomeMinigame::SelectElement(const std::shared_ptr<CSnowdomeElement>& element)
{
    // Old marks go before new ones are set, because the two neighbourhoods can overlap. In a row
    // A, B, C with the selection moving from A to C, B is reset and then marked again; in the
    // opposite order it would end unmarked.
    ResetMarks(m_selected.lock());
    if (!element)
        return;
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    GetNeighbours(element, neighbours);
    for (const std::shared_ptr<CSnowdomeElement>& neighbour : neighbours)
        neighbour->MarkNeighbour();
    m_selected = element;
    element->MarkSelected();
}

void CSnowdomeMinigame::SwapWithSelected(const std::shared_ptr<CSnowdomeElement>& element)
{
    if (const std::shared_ptr<CSnowdomeElement> selected = m_selected.lock())
    {
        // The marks are cleared while the selection is still known. The local pointer keeps the
        // face alive after m_selected is reset, so the swap can still use it.
        ResetMarks(selected);
        m_selected.reset();
        SwapTextures(selected, element, false);
    }
    if (!m_switchSound.empty())
        PlaySound(m_switchSound);
    // The swap was told not to test, so the test runs once here, after the sound has been started
    // and with the selection already cleared.
    CheckSolved();
}

void CSnowdomeMinigame::ClearSelection()
{
    ResetMarks(m_selected.lock());
    m_selected.reset();
}

// Writes the solution straight onto the faces and finishes without CheckSolved, so the end does
// not depend on the faces passing the test.
void CSnowdomeMinigame::AutoSolve()
{
    ShowFacesPlain();
    for (const std::weak_ptr<CSnowdomeElement>& entry : m_elements)
        if (const std::shared_ptr<CSnowdomeElement> element = entry.lock())
            element->ShowSolution();
    FinishGame();
}

void RegisterSnowdomeClasses()
{
    CSnowdomeMinigame::GetStaticTypeInfo();
    CSnowdomeElement::GetStaticTypeInfo();
    CSnowdomeTextureSet::GetStaticTypeInfo();
}

std::shared_ptr<CSnowdomeElement> CSnowdomeElement::GetSelf()
{
    return std::dynamic_pointer_cast<CSnowdomeElement>(GetSharedSelf());
}
} // namespace Tarvo
