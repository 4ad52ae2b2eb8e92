// Texture stages of board objects and the ghosts of destroyed objects, with
// the board's pool of ghosts.
#include "minigames/match_many/MatchMany.h"

#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameLookup.h"
#include "project/Project.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

#include <algorithm>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMTexture, 0)
TARVO_IMPLEMENT_CLASS(CMMGhost, 0)

// ---- Texture stages

bool CMMTexture::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Texture", &CMMTexture::m_texture)),
                                       kFieldFileName),
                       kImageFileFilter);
    return true;
}

CMMTexture::CMMTexture() = default;
CMMTexture::~CMMTexture() = default;

// Looks at the grandparent before the parent: if both are CMMObject, the grandparent wins. A
// parent that has no parent of its own ends the search with null, whatever its type.
std::shared_ptr<CMMObject> CMMTexture::FindOwnerObject() const
{
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (!parent)
        return nullptr;
    const std::shared_ptr<IHierarchyObject> grandparent = parent->GetParent();
    if (!grandparent)
        return nullptr;
    if (const auto owner = std::dynamic_pointer_cast<CMMObject>(grandparent))
        return owner;
    return std::dynamic_pointer_cast<CMMObject>(parent);
}

// Putting the node under a parent is what registers it as a stage. The base call comes first
// because FindOwnerObject walks up from the parent just set.
void CMMTexture::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CHierarchyObject::SetParent(parent);
    if (const std::shared_ptr<CMMObject> owner = FindOwnerObject())
        owner->AddTextureStage(std::dynamic_pointer_cast<CMMTexture>(GetSelf()));
}

void CMMTexture::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    if (!field || field->GetName() != "Texture")
        return;
    if (const std::shared_ptr<CMMObject> owner = FindOwnerObject())
        owner->OnTextureStageChanged(std::dynamic_pointer_cast<CMMTexture>(GetSelf()));
}

// Stages are told apart by GUID, so a node set under the same object again adds no second entry.
// The list holds weak references; one whose stage is gone matches nothing and keeps its place.
// Order matters, since OnTextureStageChanged reads the front entry.
void CMMObject::AddTextureStage(const std::shared_ptr<CMMTexture>& texture)
{
    if (!texture)
        return;
    const KELM_GUID guid = texture->GetGUID();
    const bool known = std::any_of(m_textureStages.begin(), m_textureStages.end(),
                                   [&guid](const std::weak_ptr<CMMTexture>& entry)
                                   {
                                       const std::shared_ptr<CMMTexture> stage = entry.lock();
                                       return stage && stage->GetGUID() == guid;
                                   });
    if (!known)
        m_textureStages.push_back(texture);
}

// The argument says that some stage changed, not which texture to show: the object takes the
// texture of its first stage. With stages A and B, a change to B just sets A's texture name again.
// If the first stage is gone, the name stays as it is.
void CMMObject::OnTextureStageChanged(const std::shared_ptr<CMMTexture>& texture)
{
    if (!texture || m_textureStages.empty())
        return;
    if (const std::shared_ptr<CMMTexture> first = m_textureStages.front().lock())
        SetTextureName(first->GetTexture());
}

// ---- Ghosts

bool CMMGhost::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CMMGhost::CMMGhost() = default;
CMMGhost::~CMMGhost() = default;

void CMMGhost::OnLoad()
{
    CPanel::OnLoad();
    SetAlpha(0.0f);
}

// Only stores the path; the flight begins with SetFlying(1). The elapsed time is not touched here,
// as Update sets it back to 0 on landing. The duration has to be above 0, since Update divides by
// it.
void CMMGhost::SetFlightPath(const vec2& start, const vec2& target, float duration)
{
    m_start = start;
    m_target = target;
    m_duration = duration;
}

std::shared_ptr<CMatchManyMinigame> CMMGhost::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

// Moves a flying ghost along a straight line and hands it back to the pool on landing. From x 100
// to x 300 with a duration of 2, an elapsed time of 0.5 gives a share of 0.25 and an x of 150.
void CMMGhost::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_flying == 0)
        return;
    m_elapsed += timeStep;
    if (m_elapsed > m_duration)
    {
        // Cleared for the next launch of this pooled ghost; left over, it would end a flight of
        // the same duration on its first update.
        m_elapsed = 0.0f;
        m_flying = 0;
        SetVisible(false);
        // A ghost whose target lies outside every match-many board stays
        // hidden where it landed.
        if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
            minigame->ReturnGhost(std::dynamic_pointer_cast<CMMGhost>(GetSelf()));
        return;
    }
    const float share = m_elapsed * (1.0f / m_duration);
    SetGlobalPosition(vec2(m_start.x + (m_target.x - m_start.x) * share, m_start.y + (m_target.y - m_start.y) * share));
    // The fade runs on elapsed time, not on the share of the path: at half of kFadeIn the alpha is
    // 0.5, and from kFadeIn on it is held at 1.
    SetAlpha(std::clamp(m_elapsed / kFadeIn, 0.0f, 1.0f));
}

// ---- The board's pool

void CMatchManyMinigame::FillGhostPool()
{
    const std::shared_ptr<IHierarchyObject> garbage = m_garbage.lock();
    if (!garbage)
        return;
    m_ghostPool.clear();
    // One ghost is made for each tile that holds an object at this moment, so SetupBoard calls
    // this after SetUpTiles.
    int count = 0;
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->GetCurrentGem())
                ++count;
    for (int i = 0; i < count; ++i)
    {
        const auto ghost =
            std::dynamic_pointer_cast<CMMGhost>(garbage->CreateChild("ghost_" + std::to_string(i), "CMMGhost"));
        if (!ghost)
            continue;
        ghost->SetAlphaBlendMode(2);
        ghost->SetVisible(false);
        m_ghostPool.emplace_back(ghost);
    }
}

// The counterpart of FillGhostPool for a restored save: it creates nothing and fills the pool with
// the ghosts already at or under the garbage node.
void CMatchManyMinigame::CollectGhosts()
{
    const auto garbage = std::dynamic_pointer_cast<CHierarchyObject>(m_garbage.lock());
    if (!garbage)
        return;
    m_ghostPool.clear();
    const std::shared_ptr<IHierarchyObjectCollection> found = garbage->FindObjectsOfType(CMMGhost::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto ghost = std::dynamic_pointer_cast<CMMGhost>(found->GetObject(i)))
            m_ghostPool.emplace_back(ghost);
}

// Null means that no ghost flew: no object, an empty pool, or an entry whose ghost is gone. An
// empty pool is not refilled, so its size limits how many ghosts fly at once.
std::shared_ptr<CMMGhost> CMatchManyMinigame::LaunchGhost(const std::shared_ptr<CMMObject>& object)
{
    if (!object || m_ghostPool.empty())
        return nullptr;
    const std::shared_ptr<CMMGhost> ghost = m_ghostPool.back().lock();
    // Popped before the null test, so that a dead entry leaves the pool instead of blocking later
    // launches.
    m_ghostPool.pop_back();
    if (!ghost)
        return nullptr;
    const std::shared_ptr<CHierarchyObject2D> target = object->m_ghostTarget.lock();
    ghost->SetVisible(true);
    ghost->SetTextureName(object->m_ghostTexture);
    ghost->FitSizeToTexture();
    // Without a live target the object's own place serves as both ends, and the ghost fades in on
    // the spot until the flight time is over.
    ghost->SetFlightPath(object->GetGlobalPosition(), target ? target->GetGlobalPosition() : object->GetGlobalPosition(),
                         kGhostFlight);
    ghost->Play();
    ghost->SetFlying(1);
    if (target)
        ghost->MoveTo(target, false);
    return ghost;
}

// The ghost goes to the back of the pool and so is the next one launched. Moving it under the
// garbage node puts it where CollectGhosts looks and ClearBoard cleans up; without that node it
// still returns to the pool.
void CMatchManyMinigame::ReturnGhost(const std::shared_ptr<CMMGhost>& ghost)
{
    if (!ghost)
        return;
    m_ghostPool.emplace_back(ghost);
    if (const std::shared_ptr<IHierarchyObject> garbage = GetGarbage())
        ghost->MoveTo(garbage, false);
}
} // namespace Tarvo

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMIsTileInGroupCondition, 0)

bool CMMIsTileInGroupCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target tile", &CMMIsTileInGroupCondition::m_targetTile));
    return true;
}

bool CMMIsTileInGroupCondition::CheckCondition()
{
    // No tile (or a tile outside a board) is a plain "no": reversed, it holds.
    const std::shared_ptr<CMMTile> tile = m_targetTile.lock();
    const std::shared_ptr<CMatchManyMinigame> minigame = tile ? tile->GetMinigame() : nullptr;
    if (!minigame)
        return false;
    const auto gem = std::dynamic_pointer_cast<CMMGem>(tile->GetCurrentGem());
    if (!gem)
        return false;
    CMatchManyMinigame::Group group;
    minigame->FindGroup(gem, group);
    // A group also takes in obstacles and other special items on its edge, which must not count:
    // two gems and an obstacle make a group of 3 but a count of 2, so the condition fails.
    const auto gems = std::count_if(group.begin(), group.end(), [](const std::shared_ptr<CMMObject>& object)
                                    { return object && object->GetClassName() == "CMMGem"; });
    return gems > 2;
}
} // namespace Tarvo

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMShuffleButton, 0)

bool CMMShuffleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

std::shared_ptr<CMatchManyMinigame> CMMShuffleButton::FindBoard() const
{
    return FindOnlyMatchMany(*this);
}

// Answers only when the hierarchy holds exactly one match-many board. With none or several it
// returns null, and a shuffle click then does nothing.
std::shared_ptr<CMatchManyMinigame> FindOnlyMatchMany(const CHierarchyObject& from)
{
    const std::shared_ptr<IHierarchy> hierarchy = from.GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CMatchManyMinigame::GetStaticTypeInfo()) : nullptr;
    if (!found || found->GetCount() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<CMatchManyMinigame>(found->GetObject(0));
}

void CMMShuffleButton::EnterLocation()
{
    CButton::EnterLocation();
    // A hidden-object location, or a hidden-object inventory already active:
    // a search opened in a close-up of a plain location (a mini search) runs
    // while the project's node is that location, and its board's button
    // would otherwise stay hidden for good.
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    m_shuffleEnabled = (project && project->IsInHOGame()) || GetHiddenObjectService().HasActiveHoInventory();
    // References from an earlier visit are dropped first. If no run exists yet, m_run stays empty
    // and Update asks for it again.
    m_run.reset();
    m_runMinigame.reset();
    if (m_shuffleEnabled)
        m_run = GetHiddenObjectService().GetCurrentHoRun();
}

void CMMShuffleButton::LeaveLocation()
{
    CButton::LeaveLocation();
    m_shuffleEnabled = false;
    m_run.reset();
    m_runMinigame.reset();
    if (IsVisible())
        SetVisible(false);
}

void CMMShuffleButton::Update(float timeStep)
{
    CButton::Update(timeStep);
    if (!m_shuffleEnabled)
        return;
    std::shared_ptr<IHoRun> run = m_run.lock();
    if (!run)
    {
        run = GetHiddenObjectService().GetCurrentHoRun();
        m_run = run;
    }
    std::shared_ptr<IMinigame> minigame = m_runMinigame.lock();
    if (run && !minigame)
    {
        minigame = run->GetHostedMinigame();
        m_runMinigame = minigame;
    }
    // Without a minigame the button stays as it is.
    if (!minigame)
        return;
    const bool busy = minigame->IsMinigameBusy();
    // Equal values mean that the visibility is out of step: busy and visible has to hide, idle and
    // hidden has to show. In the other two cases the widget is not touched.
    if (busy == IsVisible())
        SetVisible(!busy);
}

void CMMShuffleButton::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    if (kind != 0 && kind != 3)
        return;
    if (const std::shared_ptr<CMatchManyMinigame> board = FindBoard())
        board->PerformTransformation();
}
} // namespace Tarvo

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMLaunchButton, 0)

bool CMMLaunchButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Events");
    AddActionListField(type, "OnMinigameActivated");
    AddActionListField(type, "OnMinigameDeactivated");
    SetDefaultFieldGroup("");
    return true;
}

void CMMLaunchButton::Update(float timeStep)
{
    CButton::Update(timeStep);
    const std::shared_ptr<IHoRun> run = GetHiddenObjectService().GetCurrentHoRun();
    // A paused linked minigame keeps the button, so that the next click
    // resumes it.
    const bool show = run && (run->HasMinigame() || run->IsLinkedMinigameVisible() || run->IsLinkedMinigameActive());
    if (show != IsVisible())
        SetVisible(show);
}

// A click toggles the run's minigame, and a linked one takes precedence over the run's own. A
// visible linked minigame is paused; otherwise it is resumed if active and started if not. The
// fired event names the new state.
void CMMLaunchButton::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    if (kind != 0)
        return;
    const std::shared_ptr<IHoRun> run = GetHiddenObjectService().GetCurrentHoRun();
    if (!run)
        return;
    if (run->HasLinkedMinigame())
    {
        if (run->IsLinkedMinigameVisible())
        {
            run->PauseLinkedMinigame();
            FireActionsOfProperty("OnMinigameDeactivated");
            return;
        }
        if (run->IsLinkedMinigameActive())
            run->ResumeLinkedMinigame();
        else
            run->StartLinkedMinigame();
        FireActionsOfProperty("OnMinigameActivated");
        return;
    }
    if (!run->HasMinigame())
        return;
    // Read before the switch, because the event depends on the old state; read afterwards, it
    // could choose the opposite one.
    const bool active = run->IsMinigameActive();
    run->SetMinigameRunning(!active);
    FireActionsOfProperty(active ? "OnMinigameDeactivated" : "OnMinigameActivated");
}
} // namespace Tarvo
