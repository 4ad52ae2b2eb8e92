/*
 * Fills the tiles of a match-many board with copies of design objects, and runs the hidden-object
 * pick items and the bar that generates them. A tile holds references to its designs and, apart
 * from these, to the live copies that stand on it; the copies are its children and carry a link
 * back to their design. Empty tiles ask the minigame for a new gem, and removals come back through
 * the tile so that its references are cleared. Destroying a pick item asks the hidden-object
 * service for an item and plays the flight to it. Time and destroyed objects fill the generator,
 * which then has the minigame spawn another pick item.
 */
#include "effects/ParticleEffect2D.h"
#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "minigames/match_many/MatchMany.h"
#include "minigames/core/MinigameLookup.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "objects/TweenAction.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "values/ValueText.h"
#include "widgets/WidgetHelpers.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMTile, 0)
TARVO_IMPLEMENT_CLASS(CMMHOPickItem, 0)
TARVO_IMPLEMENT_CLASS(CMMHOItemGenerator, 0)

namespace
{
// Points the scenario's tracks at the object.
void MMAimTracks(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<IHierarchyObject>& target)
{
    // Tracks are found among the scenario's direct children. A null scenario is accepted and does
    // nothing.
    if (!scenario)
        return;
    for (const std::shared_ptr<CHierarchyObject>& child : scenario->GetChildren())
        if (const auto track = std::dynamic_pointer_cast<CTrack>(child))
            track->SetTargetObject(target);
}
} // namespace

bool CMMTile::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMTile;
    // OnPropertyChange compares this name to refresh the preview, so the two texts must change
    // together.
    type->AddField(CreateClassField("", "Gem", &C::m_gem));
    type->AddField(CreateClassField("", "Shield", &C::m_shield));
    ApplyFieldFlags(type->AddField(CreateClassField("", "current gem", &C::m_currentGem)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "current shield", &C::m_currentShield)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Is HO generation point", &C::m_hoGenerationPoint));
    type->AddField(CreateClassField("", "HOPickItem generate at start", &C::m_hoAtStart));
    type->AddField(CreateClassField("", "Is Gem Drop Target", &C::m_dropTarget))
        ->SetDescription("When selected, new gems can be generated above and dropped on this tile.");
    return true;
}

CMMTile::CMMTile() = default;
CMMTile::~CMMTile() = default;

void CMMTile::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    SetAlphaBlendMode(1);
}

// Finds the copy's own scenarios by the names they have in the source, since the clone brings its
// children along, and aims their tracks at the copy. PrepareCopy must have run before, because the
// destroy scenario is bound by the copy's destruction type, which is set there.
void CMMTile::BindScenarios(CMMObject& copy, CMMObject& source)
{
    if (const std::shared_ptr<CScenario> destroy = source.m_destroyScenario.lock())
    {
        const auto own = std::dynamic_pointer_cast<CScenario>(copy.FindChildByName(destroy->GetName()));
        if (own && copy.m_destructionType == CMMObject::kCustomScenario)
        {
            copy.m_destroyScenario.SetGuid(own->GetGUID());
            MMAimTracks(own, std::dynamic_pointer_cast<IHierarchyObject>(copy.GetSelf()));
        }
    }
    if (const std::shared_ptr<CScenario> idle = source.m_idleScenario.lock())
        if (const auto own = std::dynamic_pointer_cast<CScenario>(copy.FindChildByName(idle->GetName())))
        {
            copy.m_idleScenario.SetGuid(own->GetGUID());
            MMAimTracks(own, std::dynamic_pointer_cast<IHierarchyObject>(copy.GetSelf()));
        }
}

std::shared_ptr<CMMObject> CMMTile::CloneOnto(const std::shared_ptr<CMMObject>& source)
{
    // The clone is made in the source's hierarchy with this tile as its parent. A null source, or
    // one outside a hierarchy, gives null.
    const std::shared_ptr<IHierarchy> hierarchy = source ? source->GetHierarchy() : nullptr;
    if (!hierarchy)
        return nullptr;
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
    return std::dynamic_pointer_cast<CMMObject>(hierarchy->CloneObject(source, self));
}

// Fits the copy to the tile: a 64 by 64 tile gives that size and a pivot of (32, 32), and position
// (0, 0) then centres it on the tile's place.
void CMMTile::PrepareCopy(CMMObject& copy, CMMObject& source) const
{
    copy.SetTextureName(source.GetTextureStageName(0));
    copy.SetWidth(GetWidth());
    copy.SetHeight(GetHeight());
    copy.SetPivot(vec2(GetWidth() * 0.5f, GetHeight() * 0.5f));
    copy.SetPosition(vec2(0.0f, 0.0f));
    // Marks the object as a copy of this design. Power bars compare this link to decide what
    // charges them, and a pick item without it places no barricades on its own.
    copy.SetTemplateObject(std::dynamic_pointer_cast<CMMObject>(source.GetSelf()));
    copy.m_destructionType = source.m_destructionType;
    // Starts from a random value, so objects made together don't all share one idle timer.
    copy.m_idleTimer = RandomFloat01();
    copy.SetVisible(true);
}

// Counterpart of BindScenarios for pick items and obstacles: the scenarios are cloned for the copy
// instead of being looked up by name among its children. A failed clone leaves the copy's
// reference as it was.
void CMMTile::CloneScenarios(CMMObject& copy, CMMObject& source)
{
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(copy.GetSelf());
    if (source.m_destructionType == CMMObject::kCustomScenario)
        if (const std::shared_ptr<CScenario> scenario = source.m_destroyScenario.lock())
            if (const std::shared_ptr<CScenario> own = scenario->CloneForTarget(self, self))
                copy.m_destroyScenario.SetGuid(own->GetGUID());
    if (const std::shared_ptr<CScenario> scenario = source.m_idleScenario.lock())
        if (const std::shared_ptr<CScenario> own = scenario->CloneForTarget(self, self))
            copy.m_idleScenario.SetGuid(own->GetGUID());
}

std::shared_ptr<CMMObject> CMMTile::CopyDesign(const std::shared_ptr<CMMObject>& design, bool shield)
{
    std::shared_ptr<CMMObject> copy = CloneOnto(design);
    if (shield && !std::dynamic_pointer_cast<CMMShield>(copy))
        copy.reset();
    if (!copy)
    {
        // A copy of the wrong class is not kept on the board.
        return nullptr;
    }
    // The order matters: BindScenarios reads the destruction type that PrepareCopy has just
    // written.
    PrepareCopy(*copy, *design);
    BindScenarios(*copy, *design);
    return copy;
}

void CMMTile::SetUpContents()
{
    if (m_setUpDone)
        return;
    // Raised before the work, so the contents are built once, whatever the copying below results
    // in.
    m_setUpDone = true;
    // Removes the picture that ShowPreview may have put on the tile; during play the copies are
    // what is seen.
    SetTextureName(std::string());
    // The tile's rectangle (its pointer area) is centred on its place, where
    // its gems sit; the place itself stays where it was put.
    const vec2 place = GetPosition();
    SetPivot(vec2(GetWidth() * 0.5f, GetHeight() * 0.5f));
    SetPosition(place);
    // A gem that is already alive is kept; the design is copied when there is none.
    if (!m_currentGem.lock())
        if (const std::shared_ptr<CMMObject> design = m_gem.lock())
        {
            const std::shared_ptr<CMMObject> copy = CopyDesign(design, false);
            m_currentGem.SetGuid(copy ? copy->GetGUID() : KELM_GUID());
        }
    if (!m_currentShield.lock())
        if (const std::shared_ptr<CMMShield> design = m_shield.lock())
        {
            const auto copy = std::dynamic_pointer_cast<CMMShield>(CopyDesign(design, true));
            m_currentShield.SetGuid(copy ? copy->GetGUID() : KELM_GUID());
        }
}

// Shows the design's first texture on the tile itself. A design without textures leaves it blank,
// and a tile without a design gets the template picture.
void CMMTile::ShowPreview()
{
    if (const std::shared_ptr<CMMObject> design = m_gem.lock())
        SetTextureName(design->GetTextureStageCount() != 0 ? design->GetTextureStageName(0) : std::string());
    else
        SetTextureName("tile_template.png");
}

void CMMTile::OnLoad()
{
    CPanel::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The preview is limited to the editor's hierarchy; elsewhere the tile's texture is not
    // touched on load.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        ShowPreview();
}

void CMMTile::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (field && field->GetName() == "Gem")
        ShowPreview();
}

void CMMTile::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsBoardRunning() || minigame->IsMinigameBusy())
        return;
    // The gem design decides whether a tile refills: without one it stays empty after its gem is
    // gone. The tests also require that the design still exists and that no live gem is here.
    if (!m_gem.IsNull() && !m_currentGem.lock() && m_gem.lock())
    {
        const std::shared_ptr<CMMGem> gem = minigame->FillTile(std::dynamic_pointer_cast<CMMTile>(GetSelf()));
        // When the minigame has nothing to give, the reference stays null and the tile asks again
        // on the next update.
        m_currentGem.SetGuid(gem ? gem->GetGUID() : KELM_GUID());
    }
}

std::shared_ptr<CMMObject> CMMTile::GetCurrentGem() const
{
    return m_currentGem.lock();
}

std::shared_ptr<CMMShield> CMMTile::GetCurrentShield() const
{
    return m_currentShield.lock();
}

std::shared_ptr<CMMObject> CMMTile::GetDesignGem() const
{
    return m_gem.lock();
}

void CMMTile::SetCurrentGem(const std::shared_ptr<CMMObject>& object)
{
    m_currentGem.SetGuid(object ? object->GetGUID() : KELM_GUID());
}

bool CMMTile::HasClickDelegate() const
{
    return m_currentGem.lock() != nullptr;
}

// The gem on the tile receives the tile's clicks; HasClickDelegate makes the same lookup, so the
// two agree.
std::shared_ptr<IHierarchyObject> CMMTile::GetClickDelegate() const
{
    return m_currentGem.lock();
}

// Moves a settled gem to the receiver and returns it, or returns null and changes nothing. Pick
// items and obstacles are refused unless they are gems by class. The receiver's own reference is
// not written here, so the caller has to record the result.
std::shared_ptr<CMMGem> CMMTile::GiveGemTo(const std::shared_ptr<CMMTile>& receiver)
{
    if (!receiver)
        return nullptr;
    const std::shared_ptr<CMMObject> object = m_currentGem.lock();
    if (!object || !object->IsSettled())
        return nullptr;
    const auto gem = std::dynamic_pointer_cast<CMMGem>(object);
    if (!gem)
        return nullptr;
    m_currentGem.Reset();
    m_currentGem.SetGuid(KELM_GUID());
    // The global position is read before the move and restored after it, so the gem stays where it
    // was seen although its parent has changed.
    const vec2 at = gem->GetGlobalPosition();
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->MoveObject(gem, receiver);
    gem->SetGlobalPosition(at);
    // Raises the gem one place at a time until MoveUp reports that it can go no further.
    while (gem->MoveUp())
    {
    }
    if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
        minigame->RefreshAllHighlights();
    return gem;
}

void CMMTile::OnObjectRemoved(const std::shared_ptr<CMMObject>& object)
{
    // The minigame is told first, while this tile's references still name the removed object.
    if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
        minigame->HandleObjectRemoved(object);
    if (!object)
        return;
    if (const std::shared_ptr<CMMObject> gem = m_currentGem.lock(); gem && gem->GetGUID() == object->GetGUID())
        m_currentGem.SetGuid(KELM_GUID());
    else if (const std::shared_ptr<CMMShield> shield = m_currentShield.lock();
             shield && shield->GetGUID() == object->GetGUID())
    {
        // The design is dropped together with the live shield, as SetUpContents would make a new
        // shield from it.
        m_currentShield.SetGuid(KELM_GUID());
        m_shield.SetGuid(KELM_GUID());
    }
}

void CMMTile::DestroyShield(float delay)
{
    const std::shared_ptr<CMMShield> shield = m_currentShield.lock();
    if (!shield)
        return;
    shield->Destroy(delay);
    // The live reference is kept while the shield is being destroyed; OnObjectRemoved clears it
    // when the shield is gone.
    m_shield.SetGuid(KELM_GUID());
}

void CMMTile::ClearTile()
{
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        // Works on its own copy of the list, since destroying a child changes the tile's children.
        // It goes from last to first.
        const std::vector<std::shared_ptr<CHierarchyObject>> children = GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            hierarchy->DestroyObject((*it)->GetGUID());
    }
    m_currentGem.SetGuid(KELM_GUID());
    m_currentShield.SetGuid(KELM_GUID());
    m_shield.SetGuid(KELM_GUID());
}

// Forgets the objects without destroying them and keeps the shield design; ClearTile is the one
// that also removes the children.
void CMMTile::ClearObjects()
{
    m_currentGem.SetGuid(KELM_GUID());
    m_currentShield.SetGuid(KELM_GUID());
}

std::shared_ptr<CMatchManyMinigame> CMMTile::GetMinigame() const
{
    return FindOwningMinigame(*this, m_minigame);
}

void CMMTile::CreateObject(const std::shared_ptr<CMMHOPickItem>& source, bool atStart)
{
    // An occupied tile is left alone, so a spawn never replaces what stands there.
    if (m_currentGem.lock() || !source)
        return;
    const auto copy = std::dynamic_pointer_cast<CMMHOPickItem>(CloneOnto(source));
    m_currentGem.SetGuid(copy ? copy->GetGUID() : KELM_GUID());
    if (copy)
    {
        PrepareCopy(*copy, *source);
        // An item present from the start places its barricades now; one that appears later gets
        // its own scenarios and particle effect instead.
        if (atStart)
            copy->PlaceBarricadesNow();
        else
        {
            CloneScenarios(*copy, *source);
            if (const std::shared_ptr<CParticleEffect2D> effect = source->m_barricadeEffect.lock())
                if (const auto own = std::dynamic_pointer_cast<CParticleEffect2D>(copy->FindChildByName(effect->GetName())))
                {
                    copy->m_barricadeEffect.SetGuid(own->GetGUID());
                    // The GUID makes the name unique among the effects gathered under the garbage
                    // object. The effect is found by its old name and referenced by GUID, so
                    // renaming it afterwards breaks neither.
                    own->Rename(own->GetName() + GuidToString(own->GetGUID()));
                    if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
                        if (const std::shared_ptr<IHierarchyObject> garbage = minigame->GetGarbage())
                            if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
                                hierarchy->MoveObject(own, garbage);
                }
        }
    }
    m_shield.SetGuid(KELM_GUID());
}

void CMMTile::CreateObstacle(const std::shared_ptr<CMMObstacle>& source)
{
    if (m_currentGem.lock() || !source)
        return;
    const auto copy = std::dynamic_pointer_cast<CMMObstacle>(CloneOnto(source));
    // The result is recorded even when it is null, so a failed clone leaves the tile marked empty.
    m_currentGem.SetGuid(copy ? copy->GetGUID() : KELM_GUID());
    if (!copy)
        return;
    PrepareCopy(*copy, *source);
    CloneScenarios(*copy, *source);
}

// ---- Pick item

bool CMMHOPickItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMHOPickItem;
    type->AddField(CreateClassField("", "Time between barricades", &C::m_barricadeTime));
    type->AddField(CreateClassField("", "Barricade particle effect", &C::m_barricadeEffect));
    type->AddField(CreateClassField("", "PickUp scenario", &C::m_pickUpScenario));
    return true;
}

// Adds up to a fifth of the set time at random. With 10 seconds and a draw of 0.5 the wait is 10 +
// 0.5 * 0.2 * 10 = 11 seconds.
float CMMHOPickItem::NextBarricadeTime() const
{
    return m_barricadeTime + RandomFloat01() * 0.2f * m_barricadeTime;
}

void CMMHOPickItem::PlaceBarricadesNow()
{
    if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
        minigame->PlaceBarricades(GetTile());
    // Restarts the wait, so the next barricades don't follow directly on these.
    m_barricadeTimer = NextBarricadeTime();
}

void CMMHOPickItem::Update(float timeStep)
{
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    // The link to a design is required, so the design item itself never places barricades. The
    // timer stands still while the board is stopped or busy.
    if (minigame && minigame->IsBoardRunning() && !minigame->IsMinigameBusy() && GetTemplateObject())
    {
        m_barricadeTimer -= timeStep;
        if (m_barricadeTimer < 0.0f)
        {
            m_barricadeTimer = NextBarricadeTime();
            minigame->PlaceBarricades(GetTile());
            if (const std::shared_ptr<CParticleEffect2D> effect = m_barricadeEffect.lock())
            {
                effect->SetGlobalPosition(GetGlobalPosition());
                effect->Play();
            }
        }
    }
    CMMObject::Update(timeStep);
}

// Makes the first track run from start to end by rewriting its outermost vec2 tweens and keys;
// those between keep their values. Without a scenario or a track nothing changes.
void CMMHOPickItem::RetargetPickUp(const vec2& start, const vec2& end)
{
    const std::shared_ptr<CScenario> scenario = m_pickUpScenario.lock();
    const std::shared_ptr<CTrack> track = scenario && scenario->GetTrackCount() > 0 ? scenario->GetTrack(0) : nullptr;
    if (!track)
        return;
    const unsigned actions = track->GetActionCount();
    for (unsigned i = 0; i < actions; ++i)
        if (const auto tween = std::dynamic_pointer_cast<CActionVec2>(track->GetAction(i)))
        {
            tween->SetTargetValue(start);
            tween->ResetInitState();
            // Stops at the first match. With actions fade, move, move, the first move gets the
            // start and the search from the back gives the end to the second. If there is a single
            // move, the end is what remains.
            break;
        }
    const unsigned keys = track->GetKeyCount();
    for (unsigned i = 0; i < keys; ++i)
        if (track->SetKeyValue(i, start))
            break;
    // Counts down with an unsigned index: the test comes before the decrement, so zero actions
    // means no pass and no wrap-around.
    for (unsigned i = actions; i-- > 0;)
        if (const auto tween = std::dynamic_pointer_cast<CActionVec2>(track->GetAction(i)))
        {
            tween->SetTargetValue(end);
            tween->ResetInitState();
            break;
        }
    for (unsigned i = keys; i-- > 0;)
        if (track->SetKeyValue(i, end))
            break;
}

void CMMHOPickItem::Destroy(float delay)
{
    // Every request wins an item, the board's destroy step taken or not: a
    // pick item hit twice (a group, then a blast) wins two.
    AcceptDestroy(delay);
    IHiddenObjectService& ho = GetHiddenObjectService();
    if (!ho.HasActiveHoInventory())
        return;
    // The find may complete at once and end the run's items before the
    // call returns: the minigame knows of the won item first, so that its
    // win plays the win scenario.
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    // Remembered so that a failed pick restores the earlier state; an item won before must not be
    // forgotten.
    const bool pickedBefore = minigame && minigame->HasPickedHoItem();
    if (minigame)
        minigame->SetPickedHoItem(true);
    vec2 end;
    if (!ho.PickRandomItemToFind(end))
    {
        if (minigame)
            minigame->SetPickedHoItem(pickedBefore);
        return;
    }
    if (const std::shared_ptr<CScenario> scenario = m_pickUpScenario.lock())
    {
        // The track is aimed before it plays, from where this item stands to the place the service
        // returned.
        RetargetPickUp(GetGlobalPosition(), end);
        scenario->Play();
    }
    if (minigame)
        minigame->SetLastPickedHoTile(GetTile());
}

// ---- Item generator

bool CMMHOItemGenerator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMHOItemGenerator;
    type->AddField(CreateClassField("", "Number to generate", &C::m_numberToGenerate));
    type->AddField(CreateClassField("", "Autofill scale", &C::m_autofillScale));
    type->AddField(CreateClassField("", "OnFull scenario", &C::m_onFullScenario));
    type->AddField(CreateClassField("", "Progress scenario", &C::m_progressScenario));
    type->AddField(CreateClassField("", "Emptying scenario", &C::m_emptyingScenario));
    return true;
}

void CMMHOItemGenerator::OnLoad()
{
    CProgressBar::OnLoad();
    // The bar divides by the number: below 1 it is taken as 1.
    if (m_numberToGenerate < 1)
        m_numberToGenerate = 1;
}

void CMMHOItemGenerator::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CProgressBar::OnPropertyChange(field);
    if (m_numberToGenerate < 1)
        m_numberToGenerate = 1;
}

std::shared_ptr<CMatchManyMinigame> CMMHOItemGenerator::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

void CMMHOItemGenerator::Empty()
{
    m_fill = 0.0f;
    SetValue(0.0f);
}

// Shows the fill as a share of the number needed. A fill of 3 out of 12 sets the bar to 0.25 and a
// 2 second progress scenario to 0.5.
void CMMHOItemGenerator::ShowProgress()
{
    const float number = float(m_numberToGenerate < 1 ? 1 : m_numberToGenerate);
    SetValue(m_fill / number);
    const std::shared_ptr<CScenario> progress = m_progressScenario.lock();
    const std::shared_ptr<CScenario> emptying = m_emptyingScenario.lock();
    // While the emptying scenario plays, the progress scenario is left alone so that the two don't
    // work against each other.
    if (progress && (!emptying || !emptying->IsPlaying()))
        progress->SetTime(progress->GetDuration() * m_fill / number);
}

// Called with a full bar: either spawns a pick item and empties the bar, or keeps it full. Without
// a minigame both numbers are zero and the bar stays full.
void CMMHOItemGenerator::GenerationStep()
{
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    const int left = minigame ? minigame->GetHoItemsLeftToFind() : 0;
    const int free = minigame ? minigame->CountFreeHoPoints() : 0;
    if (minigame && left > free && minigame->CanAddHoPickItem())
    {
        // Anything above the number is dropped: with 10 needed, a fill of 9.8 plus one object
        // starts again from 0, not from 0.8.
        m_fill = 0.0f;
        minigame->SpawnHoPickItem();
        if (const std::shared_ptr<CScenario> scenario = m_onFullScenario.lock())
            scenario->Play();
        if (const std::shared_ptr<CScenario> scenario = m_emptyingScenario.lock())
            scenario->Play();
        return;
    }
    // Holds the fill at exactly full, so it does not grow while nothing can be spawned and the
    // next update tries again.
    m_fill = float(m_numberToGenerate);
}

void CMMHOItemGenerator::Update(float timeStep)
{
    CProgressBar::Update(timeStep);
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsBoardRunning() || minigame->IsMinigameBusy())
        return;
    // The scale is the fill gained per second. At 0.5 with 10 needed, the bar fills in 20 seconds
    // without a single object destroyed.
    m_fill += timeStep * m_autofillScale;
    if (m_fill >= float(m_numberToGenerate))
        GenerationStep();
    ShowProgress();
}

void CMMHOItemGenerator::CountDestroyedObject(const std::shared_ptr<CMMObject>& /*object*/)
{
    // Any destroyed object adds one, whatever its kind, unlike the power bars, which look at the
    // design.
    m_fill += 1.0f;
    if (m_fill >= float(m_numberToGenerate))
        GenerationStep();
    ShowProgress();
}
} // namespace Tarvo
