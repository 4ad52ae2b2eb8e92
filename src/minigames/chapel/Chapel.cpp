#include "minigames/chapel/Chapel.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/Inventory.h"
#include "game/services/CustomAction.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CChapelMinigame, 0)

namespace
{
constexpr const char* kOnHeadPick = "OnHeadPick";
constexpr const char* kOnHeadInsert = "OnHeadInsert";
constexpr const char* kMissingHeadEffectField = "Missing Head Inserted Particle Effect";
constexpr const char* kOlderMissingHeadEffectField = "head inserted Particle Effect";

std::shared_ptr<IInput> ChapelInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetInput() : nullptr;
}

bool PlayerHoldsItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    return inventory && inventory->GetPickedItem();
}
} // namespace

// ---- CHeadElement

TARVO_IMPLEMENT_CLASS(CHeadElement, kClassAbstract | kClassHiddenInLists)

bool CHeadElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CHeadElement::CHeadElement(const std::shared_ptr<CMinigameObject>& piece, bool record) : CBaseMinigameElement(piece)
{
    if (record && piece)
        piece->SetSavedPosition(piece->GetPosition());
}

CHeadElement::~CHeadElement() = default;

vec2 CHeadElement::GetPosition() const
{
    const std::shared_ptr<CMinigameObject> piece = GetOwner();
    if (!piece)
        return vec2();
    if (const std::shared_ptr<CPathWalker> walk = GetMoveTask())
        return walk->GetLocalDestination();
    return piece->GetPosition();
}

void CHeadElement::SetPosition(vec2 position)
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->SetPosition(position);
}

bool CHeadElement::IsObjectGone() const
{
    const std::shared_ptr<CMinigameObject> piece = GetOwner();
    return !piece || piece->HasNoImage();
}

bool CHeadElement::IsInPlace() const
{
    if (!GetOwner())
        return true;
    if (IsObjectGone())
        return false;
    return IsCloseTo(GetPosition(), GetSavedPosition());
}

bool CHeadElement::IsCloseTo(const vec2& position, const vec2& savedPosition)
{
    const vec2 d = position - savedPosition;
    return std::sqrt(d.x * d.x + d.y * d.y) < kInPlaceDistance;
}

void CHeadElement::HideImage()
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->ClearTexture();
}

void CHeadElement::ShowImage()
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->RestoreTexture();
}

vec2 CHeadElement::GetSavedPosition() const
{
    const std::shared_ptr<CMinigameObject> piece = GetOwner();
    return piece ? piece->GetSavedPosition() : vec2();
}

std::shared_ptr<CPathWalker> CHeadElement::GetMoveTask() const
{
    std::shared_ptr<CPathWalker> walk = m_moveTask.lock();
    return walk && !walk->IsFinished() ? walk : nullptr;
}

void CHeadElement::SetGameObject(const std::shared_ptr<CGameObject>& gameObject)
{
    if (!gameObject || !gameObject->IsActive())
        return;
    m_gameObject = gameObject;
    HideImage();
}

bool CChapelMinigame::HasActiveGameObject(const CHeadElement& head)
{
    const std::shared_ptr<CGameObject> gameObject = head.GetGameObject();
    return gameObject && gameObject->IsActive();
}

bool CHeadElement::ConsumeGameObject()
{
    const std::shared_ptr<CGameObject> gameObject = m_gameObject.lock();
    if (!gameObject || gameObject->IsActive())
        return false;
    m_gameObject.reset();
    ShowImage();
    gameObject->SetNoInput(true);
    return true;
}

// ---- CChapelMinigame

bool CChapelMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CChapelMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", kMissingHeadEffectField, &C::m_missingInsertedEffect)),
                        "Select a Particle Effect to be played when a head is placed correctly.");
    type->AddField(CreateClassField("", "Head Inserted Particle Effect", &C::m_insertedEffect));
    type->AddField(CreateClassField("", "Head Picked Particle Effect", &C::m_pickedEffect));
    SetFieldDescription(type->AddField(CreateClassField("", "Can Shuffle Key Element", &C::m_canShuffleKeyElement)),
                        "When this flag is set, the inital layout can be randomized.");
    SetFieldDescription(type->AddField(CreateClassField("", "Insert head action", &C::m_insertAction)),
                        "Select a custom action to be fired when a head is inserted.");
    type->AddField(CreateClassField("", "Idiot mode", &C::m_idiotMode));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again", &C::m_takeUpAgain)), kFieldReadOnly);
    AddActionListField(type, kOnHeadPick);
    AddActionListField(type, kOnHeadInsert);
    type->AddFunction(CreateFunctionDef("HeadInserted", &C::HeadInserted, 0));
    type->AddFunction(CreateFunctionDef("HeadPressed", &C::HeadPressed, 0));
    type->AddFunction(CreateFunctionDef("HeadGameObjectPressed", &C::HeadGameObjectPressed, 0));
    type->AddFunction(CreateFunctionDef("OnMGGetExpectedGestures", &C::OnMGGetExpectedGestures, 0));
    type->AddFunction(CreateFunctionDef("HeadDragStart", &C::HeadDragStart, 0));
    type->AddFunction(CreateFunctionDef("HeadDragUpdate", &C::HeadDragUpdate, 0));
    type->AddFunction(CreateFunctionDef("HeadDragEnd", &C::HeadDragEnd, 0));
    type->AddFunction(CreateFunctionDef("HeadDragCancel", &C::HeadDragCancel, 0));
    return true;
}

CChapelMinigame::CChapelMinigame() = default;
CChapelMinigame::~CChapelMinigame() = default;

std::shared_ptr<CClassField> CChapelMinigame::FindDynamicField(const std::string& name, const std::string& prefix,
                                                               bool& wholeValue)
{
    if (prefix.empty() && name == kOlderMissingHeadEffectField)
        if (std::shared_ptr<CClassField> field = GetStaticTypeInfo()->FindField(kMissingHeadEffectField, ""))
            return field;
    return CBaseMinigame::FindDynamicField(name, prefix, wholeValue);
}

void CChapelMinigame::Destroy()
{
    m_heads.clear();
    m_held.reset();
    CBaseMinigame::Destroy();
}

// ---- Set-up

void CChapelMinigame::ConnectPiece(const std::shared_ptr<CMinigameObject>& piece, bool touch)
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    piece->RemoveTrigger("OnMouseLeftButtonDown");
    piece->ConnectTriggerTo("OnMouseLeftButtonDown", self, "HeadPressed");
    if (!touch)
        return;
    piece->SetMoveWithDrag(false);
    piece->SetDragWithOffset(false);
    for (const auto& [event, function] : {std::pair{"OnDragStart", "HeadDragStart"},
                                          std::pair{"OnDragUpdate", "HeadDragUpdate"},
                                          std::pair{"OnDragEnd", "HeadDragEnd"},
                                          std::pair{"OnDragCancel", "HeadDragCancel"},
                                          std::pair{"OnGetExpectedGestures", "OnMGGetExpectedGestures"}})
    {
        piece->RemoveTrigger(event);
        piece->ConnectTriggerTo(event, self, function);
    }
}

void CChapelMinigame::InitializeGame()
{
    const std::shared_ptr<IInput> input = ChapelInput();
    m_touch = input && input->HasTouch();
    const bool first = IsFirstTimeInitialized();
    m_heads.clear();
    m_held.reset();
    m_pickedByClick = false;
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    CollectOfClass<CMinigameObject>(*this, pieces);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
    {
        auto head = std::make_shared<CHeadElement>(piece, first);
        std::vector<std::shared_ptr<CGameObject>> gameObjects;
        CollectOfClass<CGameObject>(*piece, gameObjects);
        if (!gameObjects.empty())
        {
            const std::shared_ptr<CGameObject>& gameObject = gameObjects.front();
            head->SetGameObject(gameObject);
            gameObject->RemoveTrigger("OnMouseLeftButtonDown");
            gameObject->ConnectTriggerTo("OnMouseLeftButtonDown", self, "HeadGameObjectPressed");
        }
        // A head held when the game was saved had its image on the cursor:
        // one put aside for a dialog is taken up again once the game goes
        // on, any other comes back to its statue.
        if (!first && head->IsObjectGone() && !HasActiveGameObject(*head) && m_takeUpAgain.lock() != piece)
            head->ShowImage();
        m_heads.push_back(head);
        ConnectPiece(piece, m_touch);
    }
    if (m_heads.empty())
        TARVO_LOG_ERROR(0, "Chapel minigame '%s' has no heads: it cannot be solved, only skipped",
                        GetFullName().c_str());
    if (first)
    {
        Shuffle();
        SetHeadsInput(false);
    }
}

bool CChapelMinigame::IsShuffleEligible(const CHeadElement& head) const
{
    if (m_canShuffleKeyElement)
        return true;
    const std::shared_ptr<CMinigameObject> piece = head.GetOwner();
    return piece && !head.IsObjectGone() && !HasActiveGameObject(head) && piece->IsVisible();
}

void CChapelMinigame::Shuffle()
{
    std::vector<size_t> eligible;
    for (size_t i = 0; i < m_heads.size(); ++i)
        if (IsShuffleEligible(*m_heads[i]))
            eligible.push_back(i);
    // Drawing among fewer than two would never end.
    if (eligible.size() < 2)
        return;
    for (int swap = 0; swap < kShuffleSwaps; ++swap)
    {
        // A draw among the eligible heads stands for the redraws until an
        // eligible one comes up.
        const size_t i = eligible[NextRandom() % eligible.size()];
        size_t j = i;
        while (j == i)
            j = eligible[NextRandom() % eligible.size()];
        const vec2 pi = m_heads[i]->GetPosition();
        const vec2 pj = m_heads[j]->GetPosition();
        m_heads[i]->SetPosition(pj);
        m_heads[j]->SetPosition(pi);
        if (m_canShuffleKeyElement && !AnyHeadInPlace())
            return;
    }
    // Whatever the draws gave (an even number of swaps among three heads
    // often brings them all home), the board does not start solved: two
    // heads trade places.
    const bool allHome = std::all_of(eligible.begin(), eligible.end(),
                                     [&](size_t i) { return m_heads[i]->IsInPlace(); });
    if (allHome)
    {
        const vec2 first = m_heads[eligible[0]]->GetPosition();
        m_heads[eligible[0]]->SetPosition(m_heads[eligible[1]]->GetPosition());
        m_heads[eligible[1]]->SetPosition(first);
    }
}

bool CChapelMinigame::AnyHeadInPlace() const
{
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
    {
        const bool missing = HasActiveGameObject(*head);
        if (missing)
            head->ShowImage();
        const bool inPlace = head->IsInPlace();
        if (missing)
            head->HideImage();
        if (inPlace)
            return true;
    }
    return false;
}

void CChapelMinigame::SetHeadsInput(bool on)
{
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
    {
        if (on)
        {
            if (const std::shared_ptr<CMinigameObject> piece = head->GetOwner())
                piece->Show();
            head->EnableInput();
        }
        else
            head->DisableInput();
    }
}

void CChapelMinigame::StartGame()
{
    SetHeadsInput(true);
}

bool CChapelMinigame::IsSolved() const
{
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
        if (head->IsMoving() || !head->IsInPlace())
            return false;
    return true;
}

void CChapelMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Not in the zero-length frames of a fast forward: only while the game
    // runs on.
    if (timeStep > 0.0f && !m_takeUpAgain.IsNull() && IsGameGoingOn())
        TakeUpAgain();
    // A chapel without heads is refused at set-up: only its skip ends it.
    if (IsActive() && !IsFinished() && !m_heads.empty() && IsSolved())
    {
        SetHeadsInput(false);
        FinishGame();
    }
}

// ---- Moves and effects

std::shared_ptr<CHeadElement> CChapelMinigame::FindHead(const std::shared_ptr<CMinigameObject>& piece) const
{
    if (!piece)
        return nullptr;
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
        if (head->GetOwner() == piece)
            return head;
    return nullptr;
}

void CChapelMinigame::MoveHead(const std::shared_ptr<CHeadElement>& head, const vec2& position, float seconds)
{
    if (!head)
        return;
    head->SetMoveTask(MoveObjectLocal(head->GetOwner(), position, seconds));
}

void CChapelMinigame::PlayHeadPickedEffect(const std::shared_ptr<CHeadElement>& head)
{
    PlayEffectAt(m_pickedEffect, head);
}

void CChapelMinigame::PlayHeadInsertedEffect(const std::shared_ptr<CHeadElement>& head)
{
    PlayEffectAt(m_insertedEffect, head);
}

void CChapelMinigame::PlayMissingHeadInsertedEffect(const std::shared_ptr<CHeadElement>& head)
{
    PlayEffectAt(m_missingInsertedEffect, head);
}

void CChapelMinigame::PlayEffectAt(reference_ptr<CParticleEffect2D>& effect, const std::shared_ptr<CHeadElement>& head)
{
    const std::shared_ptr<CParticleEffect2D> source = effect.lock();
    const std::shared_ptr<CMinigameObject> piece = head ? head->GetOwner() : nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = source ? source->GetHierarchy() : nullptr;
    if (!source || !piece || !hierarchy)
        return;
    const std::shared_ptr<IHierarchyObject> parent = source->GetParent();
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(source, parent));
    if (!copy)
        return;
    // Played once: a looping copy would never stop, so never go, and every
    // pick would leave one more behind.
    copy->SetLooped(false);
    copy->SetAutoDelete(true);
    copy->SetGlobalPosition(piece->GetGlobalPosition());
    copy->Play();
}

void CChapelMinigame::FireInsertAction()
{
    if (const std::shared_ptr<CCustomAction> action = m_insertAction.lock())
        action->Execute(false);
}

void CChapelMinigame::LockIfInPlace(const std::shared_ptr<CHeadElement>& head)
{
    if (!m_idiotMode || !head->IsInPlace())
        return;
    if (const std::shared_ptr<CMinigameObject> piece = head->GetOwner())
        piece->SetNoInput(true);
}

// ---- Click play

void CChapelMinigame::HeadPressed(const SEventCallInfo& info)
{
    if (!IsActive() || PlayerHoldsItem())
        return;
    if (const std::shared_ptr<CHeadElement> head = FindHead(std::dynamic_pointer_cast<CMinigameObject>(info.sender)))
        OnHeadClicked(head);
}

void CChapelMinigame::HeadGameObjectPressed(const SEventCallInfo& info)
{
    if (!IsActive())
        return;
    const auto gameObject = std::dynamic_pointer_cast<CGameObject>(info.sender);
    if (!gameObject)
        return;
    if (const std::shared_ptr<CHeadElement> head =
            FindHead(std::dynamic_pointer_cast<CMinigameObject>(gameObject->GetParentObject())))
        OnHeadClicked(head);
}

void CChapelMinigame::OnHeadClicked(const std::shared_ptr<CHeadElement>& head)
{
    m_pickedByClick = true;
    if (!head || head->IsMoving())
        return;
    if (m_held)
        PlaceHead(head);
    else
        PickHead(head);
}

void CChapelMinigame::PickHead(const std::shared_ptr<CHeadElement>& head)
{
    if (!head || head->IsObjectGone())
        return;
    SetCursor(head->GetOwner()->GetTextureName());
    m_held = head;
    head->HideImage();
    FireActionsOfProperty(kOnHeadPick);
    SetInputFilter(true);
    if (m_playPickEffect)
        PlayHeadPickedEffect(head);
}

void CChapelMinigame::PlaceHead(const std::shared_ptr<CHeadElement>& target)
{
    const std::shared_ptr<CHeadElement> placed = m_held;
    if (!placed || !target)
        return;
    const vec2 targetPlace = target->GetPosition();
    PlayHeadInsertedEffect(target);
    MoveHead(target, placed->GetPosition(), 0.0f);
    if (target->IsObjectGone())
    {
        MoveHead(placed, targetPlace, 0.0f);
        placed->ShowImage();
        if (const std::shared_ptr<CMinigameObject> piece = placed->GetOwner())
            piece->MouseEnter(nullptr, vec2());
        m_held.reset();
        SetCursor(std::string());
        FireActionsOfProperty(kOnHeadInsert);
        SetInputFilter(false);
        m_pickedByClick = false;
    }
    else
    {
        const std::shared_ptr<CMinigameObject> piece = placed->GetOwner();
        const std::shared_ptr<IInput> input = ChapelInput();
        if (piece && input)
            piece->SetGlobalPosition(input->GetPointerPosition());
        MoveHead(placed, targetPlace, kWalkSeconds);
        placed->ShowImage();
        m_held.reset();
        m_playPickEffect = false;
        PickHead(target);
        m_playPickEffect = true;
    }
    FireInsertAction();
    LockIfInPlace(placed);
}

void CChapelMinigame::ResetCursor()
{
    CBaseMinigame::ResetCursor();
    if (!m_held)
        return;
    const std::shared_ptr<CHeadElement> held = m_held;
    const std::shared_ptr<CMinigameObject> piece = held->GetOwner();
    if (piece && piece->IsDragEnabled() && !m_pickedByClick)
    {
        MoveHead(held, m_pickUpPosition, kWalkSeconds);
        m_held.reset();
    }
    else
    {
        PlayHeadInsertedEffect(held);
        held->ShowImage();
        m_held.reset();
        SetCursor(std::string());
    }
    FireActionsOfProperty(kOnHeadInsert);
    SetInputFilter(false);
    m_pickedByClick = false;
}

void CChapelMinigame::OnOpenDialog()
{
    PutHeldHeadAside();
    CBaseMinigame::OnOpenDialog();
}

void CChapelMinigame::PutHeldHeadAside()
{
    if (!m_held || !m_pickedByClick || !IsActive())
        return;
    // The head stays off its statue (its image hidden, its place kept): set
    // down there, it could finish the chapel under the dialog.
    if (const std::shared_ptr<CMinigameObject> piece = m_held->GetOwner())
        m_takeUpAgain = reference_ptr<CMinigameObject>(piece->GetGUID());
    m_held.reset();
    SetCursor(std::string());
    SetInputFilter(false);
    m_pickedByClick = false;
}

void CChapelMinigame::TakeUpAgain()
{
    const std::shared_ptr<CHeadElement> head = FindHead(m_takeUpAgain.lock());
    m_takeUpAgain.Reset();
    if (!head || !IsActive() || IsFinished() || m_held)
    {
        if (head && head != m_held && head->IsObjectGone() && !HasActiveGameObject(*head))
            head->ShowImage();
        return;
    }
    // The same hold as before the dialog: no pick effect, no "OnHeadPick".
    const std::shared_ptr<CMinigameObject> piece = head->GetOwner();
    head->HideImage();
    SetCursor(piece->GetTextureName());
    m_held = head;
    m_pickedByClick = true;
    SetInputFilter(true);
}

void CChapelMinigame::HeadInserted()
{
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
        if (head != m_held && head->ConsumeGameObject())
            PlayMissingHeadInsertedEffect(head);
}

// ---- Touch play

void CChapelMinigame::OnMGGetExpectedGestures(const SEventCallInfo& info)
{
    const auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!m_touch || m_pickedByClick || !piece)
        return;
    bool moving = false;
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
        moving = moving || head->IsMoving();
    piece->SetDragEnabled(!moving);
}

void CChapelMinigame::HeadDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    if (!IsActive() || PlayerHoldsItem() || m_pickedByClick)
        return;
    const auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    const std::shared_ptr<CHeadElement> head = FindHead(piece);
    if (!head)
        return;
    m_held = head;
    m_pickUpPosition = head->GetPosition();
    while (piece->MoveDown())
    {
    }
    FireActionsOfProperty(kOnHeadPick);
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm ? kelm->GetPortingManager() : nullptr;
    if (drag && porting)
        drag->offset = porting->GetDragOffset();
}

void CChapelMinigame::HeadDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    const auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!m_held || m_pickedByClick || !piece || !drag)
        return;
    piece->SetGlobalPosition(drag->position + drag->offset);
}

void CChapelMinigame::HeadDragEnd(const SEventCallInfo& /*info*/, SDragGestureEventInfo* /*drag*/)
{
    if (!m_held || m_pickedByClick)
        return;
    const std::shared_ptr<CHeadElement> held = m_held;
    const std::shared_ptr<CMinigameObject> piece = held->GetOwner();
    const std::shared_ptr<CHeadElement> target =
        piece ? FindHead(std::dynamic_pointer_cast<CMinigameObject>(piece->GetDropTarget())) : nullptr;
    m_held.reset();
    if (!target || target == held)
    {
        MoveHead(held, m_pickUpPosition, kWalkSeconds);
        return;
    }
    MoveHead(held, target->GetPosition(), 0.0f);
    if (const std::shared_ptr<CMinigameObject> other = target->GetOwner())
        while (other->MoveDown())
        {
        }
    MoveHead(target, m_pickUpPosition, kDragSwapSeconds);
    FireActionsOfProperty(kOnHeadInsert);
    FireInsertAction();
    LockIfInPlace(held);
}

void CChapelMinigame::HeadDragCancel(const SEventCallInfo& /*info*/, SDragGestureEventInfo* /*drag*/)
{
    if (!m_held)
        return;
    MoveHead(m_held, m_pickUpPosition, kWalkSeconds);
    m_held.reset();
}

// ---- Skip

void CChapelMinigame::AutoSolve()
{
    // The head in hand is set down and the skip finishes the game itself: a
    // head held by click, or one still missing, is never in place, and a
    // skip left to the update's solved test would never end.
    ResetCursor();
    for (const std::shared_ptr<CHeadElement>& head : m_heads)
    {
        if (const std::shared_ptr<CPathWalker> walk = head->GetMoveTask())
            walk->Finish();
        if (!head->IsInPlace())
            MoveHead(head, head->GetSavedPosition(), kSkipSeconds);
        if (const std::shared_ptr<CMinigameObject> piece = head->GetOwner())
            piece->SetEnabled(false);
    }
    CBaseMinigame::AutoSolve();
}

void RegisterChapelClasses()
{
    CChapelMinigame::GetStaticTypeInfo();
    CHeadElement::GetStaticTypeInfo();
}

std::shared_ptr<CChapelMinigame> CChapelMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CChapelMinigame>(GetSharedSelf());
}
} // namespace Tarvo
