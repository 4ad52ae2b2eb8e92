#include "minigames/tableware/TableWare.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/logic/ActiveElement.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Random.h"
#include "minigames/core/ArrayFields.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTableWareMinigame, 0)

namespace
{
// Without an inventory no item counts as held.
bool TableWareHoldsInventoryItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    return inventory && inventory->GetPickedItem();
}

IActiveWidgetsFilter* TableWareInputFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

// A piece shows its image: its own visible flag is set and it has a texture.
// The table's state is its pieces' own: a table inside a close-up that is
// not open keeps its state. Asked for their visibility on screen instead,
// the pieces of a table put out of sight while it plays would break every
// laid setting, and showing the table again would fire each setting's event
// a second time.
bool TableWareShows(const std::shared_ptr<CMinigameObject>& piece)
{
    return piece && piece->GetVisibleFlag() && !piece->HasNoImage();
}

template <class T> std::shared_ptr<T> TableWareLock(reference_ptr<T>& reference)
{
    return reference.IsNull() ? nullptr : reference.lock();
}

// The entry of other at the index of piece in list; empty when piece is not
// listed or other is shorter.
std::shared_ptr<CMinigameObject> TableWarePartner(const std::vector<std::shared_ptr<CMinigameObject>>& list,
                                                  const std::vector<std::shared_ptr<CMinigameObject>>& other,
                                                  const std::shared_ptr<CMinigameObject>& piece)
{
    for (size_t index = 0; index < list.size(); ++index)
        if (list[index] == piece)
            return index < other.size() ? other[index] : nullptr;
    return nullptr;
}
} // namespace

bool CTableWareMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTableWareMinigame;
    type->AddField(CreateClassField("", "Wrong cutlery", &C::m_wrongCutlery));
    type->AddField(CreateClassField("", "Good cutlery", &C::m_goodCutlery));
    type->AddField(CreateClassField("", "Plates", &C::m_plates));
    type->AddField(CreateClassField("", "Plates pile", &C::m_platesPile));
    type->AddField(CreateClassField("", "Plates pile button", &C::m_platesPileButton));
    type->AddField(CreateClassField("", "Bowls", &C::m_bowls));
    type->AddField(CreateClassField("", "Bowls pile", &C::m_bowlsPile));
    type->AddField(CreateClassField("", "Bowls pile button", &C::m_bowlsPileButton));
    AddImageFileField(type, CreateClassField("", "Plate Cursor tex", &C::m_plateCursorTex));
    AddImageFileField(type, CreateClassField("", "Bowl Cursor tex", &C::m_bowlCursorTex));
    for (size_t index = 0; index < kSwitchedCutlery; ++index)
    {
        const std::string number = std::to_string(index + 1);
        type->AddField(CreateClassArrayElementField("", "Cutlery AE" + number, &C::m_cutleryActiveElements, index));
        type->AddField(CreateClassArrayElementField("", "Cutlery to turn on" + number, &C::m_cutleryToTurnOn, index));
    }
    // A plate or bowl put aside for a dialog ("Take Up Again") is in hand
    // again after the load, once the game goes on; any other piece in hand at
    // a save goes back onto its pile at the load. The editor lists these after
    // the fields content sets.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Plate held", &C::m_plateHeld)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Bowl held", &C::m_bowlHeld)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again", &C::m_takeUpAgain)), kFieldReadOnly);
    for (int set = 0; set < kSetCount; ++set)
        AddActionListField(type, MakeSolvedSetEventName(set).c_str());
    AddActionListField(type, "OnPlateInserted");
    type->AddFunction(CreateFunctionDef("CutleryPressed", &C::CutleryPressed, 0));
    type->AddFunction(CreateFunctionDef("PlatePressed", &C::PlatePressed, 0));
    type->AddFunction(CreateFunctionDef("PlatePilePressed", &C::PlatePilePressed, 0));
    type->AddFunction(CreateFunctionDef("BowlPilePressed", &C::BowlPilePressed, 0));
    type->AddFunction(CreateFunctionDef("BowlPressed", &C::BowlPressed, 0));
    return true;
}

CTableWareMinigame::CTableWareMinigame() = default;
CTableWareMinigame::~CTableWareMinigame() = default;

// ---- Queries

std::string CTableWareMinigame::MakeSolvedSetEventName(int setIndex)
{
    return "OnSolvedSet_" + std::to_string(setIndex + 1);
}

std::string CTableWareMinigame::GetCutleryKey(const CMinigameObject& piece)
{
    std::string key = piece.GetTextureName();
    for (const std::string word : {"wrong", "good"})
        if (const size_t at = key.find(word); at != std::string::npos)
            return key.erase(at, word.size());
    return key;
}

bool CTableWareMinigame::BelongsToSet(int setIndex, const CMinigameObject& piece)
{
    const std::string& name = piece.GetTextureName();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    return name[dot - 1] == char('1' + setIndex);
}

bool CTableWareMinigame::IsSetComplete(int setIndex) const
{
    for (const auto* list : {&m_goodPieces, &m_platePlaces, &m_bowlPlaces})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            if (BelongsToSet(setIndex, *piece) && !TableWareShows(piece))
                return false;
    return true;
}

bool CTableWareMinigame::IsSolved() const
{
    for (const auto* list : {&m_platePlaces, &m_bowlPlaces})
        for (const std::shared_ptr<CMinigameObject>& place : *list)
            if (place->HasNoImage())
                return false;
    for (const std::shared_ptr<CMinigameObject>& piece : m_goodPieces)
        if (!TableWareShows(piece))
            return false;
    return true;
}

std::shared_ptr<CMinigameObject>
CTableWareMinigame::GetBowlForPlate(const std::shared_ptr<CMinigameObject>& plate) const
{
    return TableWarePartner(m_platePlaces, m_bowlPlaces, plate);
}

std::shared_ptr<CMinigameObject> CTableWareMinigame::GetPlateForBowl(const std::shared_ptr<CMinigameObject>& bowl) const
{
    return TableWarePartner(m_bowlPlaces, m_platePlaces, bowl);
}

std::shared_ptr<CMinigameObject> CTableWareMinigame::FindCounterpart(const std::shared_ptr<CMinigameObject>& piece) const
{
    if (!piece)
        return nullptr;
    const std::string key = GetCutleryKey(*piece);
    for (const auto* list : {&m_wrongPieces, &m_goodPieces})
        for (const std::shared_ptr<CMinigameObject>& other : *list)
            if (other != piece && GetCutleryKey(*other) == key)
                return other;
    return nullptr;
}

// ---- Set-up

void CTableWareMinigame::InitializeGame()
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const struct
    {
        reference_ptr<IHierarchyObject>* node;
        std::vector<std::shared_ptr<CMinigameObject>>* list;
        const char* function;
    } gathers[] = {
        {&m_wrongCutlery, &m_wrongPieces, "CutleryPressed"}, {&m_goodCutlery, &m_goodPieces, "CutleryPressed"},
        {&m_plates, &m_platePlaces, "PlatePressed"},         {&m_platesPile, &m_platePile, nullptr},
        {&m_bowls, &m_bowlPlaces, "BowlPressed"},            {&m_bowlsPile, &m_bowlPile, nullptr},
    };
    for (const auto& gather : gathers)
    {
        gather.list->clear();
        if (const std::shared_ptr<IHierarchyObject> node = TableWareLock(*gather.node))
            DoGatherMinigameObjects(*gather.list, node, gather.function ? self : nullptr, gather.function);
    }
    // The pile buttons are connected at every initialisation (each connection
    // once), so that a table whose first initialisation lies behind it (a
    // start state given by content) has working piles too.
    const std::shared_ptr<CMinigameObject> platesButton = TableWareLock(m_platesPileButton);
    const std::shared_ptr<CMinigameObject> bowlsButton = TableWareLock(m_bowlsPileButton);
    if (platesButton && bowlsButton)
    {
        platesButton->ConnectUniqueTriggerTo("OnMouseLeftButtonDown", self, "PlatePilePressed");
        bowlsButton->ConnectUniqueTriggerTo("OnMouseLeftButtonDown", self, "BowlPilePressed");
    }
    // A piece put aside for a dialog when the game was saved is in hand
    // again once the game goes on, its pile or place still without it; any
    // other piece in hand goes back onto its pile.
    if (!m_takeUpAgain && m_plateHeld)
        ReturnToPile(true);
    if (!m_takeUpAgain && m_bowlHeld)
        ReturnToPile(false);
    if (IsFirstTimeInitialized())
    {
        for (const auto* list : {&m_platePlaces, &m_bowlPlaces})
            for (const std::shared_ptr<CMinigameObject>& place : *list)
                place->ClearTexture();
        ShuffleCutlery();
    }
    for (const auto* list : {&m_platePile, &m_bowlPile, &m_platePlaces, &m_bowlPlaces, &m_goodPieces, &m_wrongPieces})
        SetOverCursorForAll(*list, true);
}

void CTableWareMinigame::ShuffleCutlery()
{
    for (const std::shared_ptr<CMinigameObject>& piece : m_wrongPieces)
        SwapCutlery(piece);
    for (const std::shared_ptr<CMinigameObject>& piece : m_goodPieces)
        if (NextRandom() % 10 > 4)
            SwapCutlery(piece);
    for (reference_ptr<CMinigameObject>& reference : m_cutleryToTurnOn)
    {
        std::shared_ptr<CMinigameObject> piece = TableWareLock(reference);
        if (piece && !piece->GetVisibleFlag())
            piece = FindCounterpart(piece);
        if (piece)
            piece->ClearTexture();
    }
}

void CTableWareMinigame::SwapCutlery(const std::shared_ptr<CMinigameObject>& piece)
{
    const std::shared_ptr<CMinigameObject> counterpart = FindCounterpart(piece);
    if (!counterpart)
        return;
    piece->Hide();
    counterpart->Show();
}

// ---- Clicks

bool CTableWareMinigame::TakesClicks() const
{
    return const_cast<CTableWareMinigame*>(this)->IsActive() && !m_takeUpAgain && !TableWareHoldsInventoryItem();
}

void CTableWareMinigame::CutleryPressed(const SEventCallInfo& info)
{
    if (!TakesClicks())
        return;
    SwapCutlery(std::dynamic_pointer_cast<CMinigameObject>(info.sender));
}

void CTableWareMinigame::PlatePressed(const SEventCallInfo& info)
{
    if (!TakesClicks())
        return;
    const auto plate = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (plate)
        TakeOrPlace(plate, GetBowlForPlate(plate));
}

void CTableWareMinigame::BowlPressed(const SEventCallInfo& info)
{
    if (!TakesClicks())
        return;
    const auto bowl = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (bowl)
        TakeOrPlace(GetPlateForBowl(bowl), bowl);
}

void CTableWareMinigame::TakeOrPlace(const std::shared_ptr<CMinigameObject>& plate,
                                     const std::shared_ptr<CMinigameObject>& bowl)
{
    if (!bowl)
        return;
    if (!m_plateHeld && !m_bowlHeld)
    {
        if (TableWareShows(bowl))
        {
            bowl->ClearTexture();
            m_bowlHeld = true;
            SetCursor(m_bowlCursorTex);
            FireActionsOfProperty("OnPlateInserted");
        }
        else if (TableWareShows(plate))
        {
            plate->ClearTexture();
            m_plateHeld = true;
            SetCursor(m_plateCursorTex);
            FireActionsOfProperty("OnPlateInserted");
        }
    }
    else if (m_plateHeld)
    {
        if (plate && !TableWareShows(plate) && !TableWareShows(bowl))
        {
            plate->RestoreTexture();
            m_plateHeld = false;
            SetCursor(std::string());
            // Clicks on the empty bowl place reach the plate below.
            bowl->SetNoInput(true);
            FireActionsOfProperty("OnPlateInserted");
        }
    }
    else if (!TableWareShows(bowl))
    {
        bowl->RestoreTexture();
        m_bowlHeld = false;
        SetCursor(std::string());
        bowl->SetNoInput(false);
        // A bowl on its plate is final.
        if (!plate || TableWareShows(plate))
        {
            bowl->SetNoInput(true);
            if (plate)
                plate->SetNoInput(true);
        }
        FireActionsOfProperty("OnPlateInserted");
    }
    SetHoldingInputFilter(m_plateHeld || m_bowlHeld);
    UpdatePileButtons();
}

void CTableWareMinigame::PlatePilePressed()
{
    PilePressed(true);
}

void CTableWareMinigame::BowlPilePressed()
{
    PilePressed(false);
}

void CTableWareMinigame::PilePressed(bool plates)
{
    bool& held = plates ? m_plateHeld : m_bowlHeld;
    const bool otherHeld = plates ? m_bowlHeld : m_plateHeld;
    if (!IsActive() || m_takeUpAgain || otherHeld || TableWareHoldsInventoryItem())
        return;
    const std::vector<std::shared_ptr<CMinigameObject>>& pile = plates ? m_platePile : m_bowlPile;
    if (!held)
    {
        for (auto it = pile.rbegin(); it != pile.rend(); ++it)
            if ((*it)->GetVisibleFlag())
            {
                (*it)->Hide();
                held = true;
                ShowHeld();
                return;
            }
    }
    else
        ReturnToPile(plates);
}

void CTableWareMinigame::ReturnToPile(bool plates)
{
    bool& held = plates ? m_plateHeld : m_bowlHeld;
    // Back onto the pile; with every image shown it stays in hand.
    for (const std::shared_ptr<CMinigameObject>& image : plates ? m_platePile : m_bowlPile)
        if (!image->GetVisibleFlag())
        {
            image->Show();
            held = false;
            SetCursor(std::string());
            break;
        }
    SetHoldingInputFilter(m_plateHeld || m_bowlHeld);
}

void CTableWareMinigame::ShowHeld()
{
    SetCursor(m_plateHeld ? m_plateCursorTex : m_bowlCursorTex);
    SetHoldingInputFilter(true);
}

void CTableWareMinigame::PutAside()
{
    if ((!m_plateHeld && !m_bowlHeld) || m_takeUpAgain || !IsActive() || IsFinished())
        return;
    m_takeUpAgain = true;
    SetCursor(std::string());
    SetHoldingInputFilter(false);
}

void CTableWareMinigame::TakeUpAgain()
{
    m_takeUpAgain = false;
    if (!m_plateHeld && !m_bowlHeld)
        return;
    if (IsActive() && !IsFinished())
        ShowHeld();
    else
        ResetCursor();
}

void CTableWareMinigame::SetHoldingInputFilter(bool held)
{
    IActiveWidgetsFilter* const filter = TableWareInputFilter();
    if (!filter)
        return;
    if (!held)
    {
        filter->ClearLevel(kFilterKey);
        return;
    }
    // Other game objects take no clicks while a plate or bowl is in hand; the
    // table's pieces (and the minigame) still do.
    filter->AddBlockedClass("CGameObject", kFilterKey);
    filter->AddAllowedClass("CMinigameObject", kFilterKey);
    filter->AddAllowedClass("CBaseMinigame", kFilterKey);
}

void CTableWareMinigame::UpdatePileButtons()
{
    const auto available = [](bool held, const std::vector<std::shared_ptr<CMinigameObject>>& pile)
    {
        if (held)
            return true;
        for (const std::shared_ptr<CMinigameObject>& image : pile)
            if (image->GetVisibleFlag())
                return true;
        return false;
    };
    if (const std::shared_ptr<CMinigameObject> button = TableWareLock(m_platesPileButton))
        button->SetNoInput(!available(m_plateHeld, m_platePile));
    if (const std::shared_ptr<CMinigameObject> button = TableWareLock(m_bowlsPileButton))
        button->SetNoInput(!available(m_bowlHeld, m_bowlPile));
}

// ---- Frames, finish, skip

void CTableWareMinigame::TurnOnActivatedCutlery()
{
    for (size_t index = 0; index < kSwitchedCutlery; ++index)
    {
        const std::shared_ptr<CActiveElement> element = TableWareLock(m_cutleryActiveElements[index]);
        std::shared_ptr<CMinigameObject> piece = TableWareLock(m_cutleryToTurnOn[index]);
        if (!element || !piece || !element->IsActive())
            continue;
        if (!piece->HasNoImage())
            piece = FindCounterpart(piece);
        // A piece with an image and no counterpart: nothing to turn on.
        if (piece && piece->HasNoImage())
            piece->RestoreTexture();
    }
}

void CTableWareMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Not in the zero-length frames of a fast forward: only while the game
    // runs on.
    if (m_takeUpAgain && timeStep > 0.0f && IsGameGoingOn())
        TakeUpAgain();
    if (!IsActive() || IsFinished())
        return;
    TurnOnActivatedCutlery();
    if (IsSolved())
        FinishGame();
    for (int set = 0; set < kSetCount; ++set)
    {
        const bool complete = IsSetComplete(set);
        if (complete && !m_setComplete[size_t(set)])
            FireActionsOfProperty(MakeSolvedSetEventName(set));
        m_setComplete[size_t(set)] = complete;
    }
}

void CTableWareMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    for (const auto* list : {&m_platePile, &m_bowlPile, &m_platePlaces, &m_bowlPlaces})
        SetOverCursorForAll(*list, false);
}

void CTableWareMinigame::AutoSolve()
{
    for (const auto* list : {&m_platePlaces, &m_bowlPlaces, &m_goodPieces})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            if (piece->HasNoImage())
                piece->RestoreTexture();
    for (const std::shared_ptr<CMinigameObject>& piece : m_wrongPieces)
    {
        piece->RestoreTexture();
        SwapCutlery(piece);
    }
}

void CTableWareMinigame::OnOpenDialog()
{
    PutAside();
    CBaseMinigame::OnOpenDialog();
}

void CTableWareMinigame::ResetCursor()
{
    // A piece put aside for a dialog stays aside while the table plays (the
    // leave of a Quit keeps it for the save). Also once the table has stopped
    // or finished, when the clicks no longer count, the piece in hand (put
    // aside or not) goes back to its pile.
    if (m_takeUpAgain && IsActive() && !IsFinished())
        return CBaseMinigame::ResetCursor();
    m_takeUpAgain = false;
    if (m_plateHeld)
        ReturnToPile(true);
    if (m_bowlHeld)
        ReturnToPile(false);
    CBaseMinigame::ResetCursor();
}

void CTableWareMinigame::Destroy()
{
    for (auto* list : {&m_wrongPieces, &m_goodPieces, &m_platePlaces, &m_platePile, &m_bowlPlaces, &m_bowlPile})
        list->clear();
    CBaseMinigame::Destroy();
}

void RegisterTableWareClasses()
{
    CTableWareMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
