/*
 * Runs a cipher machine puzzle: the player arranges letter and digit keys, and a lever prints one
 * shifted letter per label. InitializeGame gathers the keys and connects their gestures by name,
 * and the gesture handlers pass keys to DispatchKey, which picks up, drops or swaps symbols. A
 * symbol is a key's texture name, so moving one exchanges names between two keys and then clears
 * or restores their images. m_heldLetter or m_heldNumber tracks the carried symbol while the
 * cursor panel draws it. LeverPushed starts a run that Update advances, and the game finishes when
 * the printed word matches the expected one.
 */
#include "minigames/symbols/Symbols.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <strings.h>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSymbolsMinigame, 0)

namespace
{
// The machine uses the last keys of each row.
constexpr size_t kSymbolPositions = 8;
// Loose keys beyond this many are hidden at the first set-up.
constexpr size_t kSymbolLooseSpots = 6;
// Both reaches are compared with a strict "less than" in GestureTarget. A pointer offset of (18,
// 24) is 30 units away, so it is out of reach for a drag but within reach for a grab.
constexpr float kSymbolDragReach = 30.0f;
constexpr float kSymbolGrabReach = 60.0f;
constexpr const char* kSymbolsCursorPanel = "_SMG_CURSOR_PANEL_";
// A key that content lets move with a drag rides up and left of the pointer.
const vec2 kSymbolKeyDragOffset{-30.0f, -30.0f};

std::shared_ptr<CMinigameObject> SymbolKeyOf(const SEventCallInfo& info)
{
    // Yields null when the sender is absent or is some other class; the handlers test for that
    // before they use the key.
    return std::dynamic_pointer_cast<CMinigameObject>(info.sender);
}

bool SymbolShown(const std::shared_ptr<CMinigameObject>& key)
{
    return key && key->HasVisibleTexture();
}

// A visible key without an image: a free spot.
bool SymbolSpotFree(const std::shared_ptr<CMinigameObject>& key)
{
    // Stricter than "not shown": a hidden key fails here even without an image, so
    // PutKeyIntoMachine cannot restore a symbol onto a key the player does not see.
    return key && key->IsVisible() && key->HasNoImage();
}

} // namespace

bool CSymbolsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSymbolsMinigame;
    // The field names are the keys by which the reflection system knows these members, so a rename
    // here has to be matched wherever the name is used as a string.
    type->AddField(CreateClassField("", "Letters", &C::m_letters));
    type->AddField(CreateClassField("", "Numbers", &C::m_numbers));
    type->AddField(CreateClassField("", "Labels", &C::m_labelsRoot));
    type->AddField(CreateClassField("", "Loosen Letters", &C::m_looseLetters));
    type->AddField(CreateClassField("", "Loosen Numbers", &C::m_looseNumbers));
    type->AddField(CreateClassField("", "Letter Print Time", &C::m_letterPrintTime));
    type->AddField(CreateClassField("", "Expected word", &C::m_expectedWord));
    type->AddField(CreateClassField("", "Lever", &C::m_lever));
    type->AddField(CreateClassField("", "Symbols Drag Offset", &C::m_dragOffset));
    // The same four strings are passed to FireActionsOfProperty further down; the spelling and
    // case must agree in both places.
    for (const char* event : {"On Letters inserted", "On Insert key", "On Grab key", "On lever pushed"})
        AddActionListField(type, event);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cursor Panel", &C::m_cursorPanel)), 1);
    type->AddFunction(CreateFunctionDef("ButtonLetterPressed", &C::ButtonLetterPressed, 0));
    type->AddFunction(CreateFunctionDef("ButtonNumberPressed", &C::ButtonNumberPressed, 0));
    type->AddFunction(CreateFunctionDef("LooseKeyPressed", &C::LooseKeyPressed, 0));
    type->AddFunction(CreateFunctionDef("Letter3Inserted", &C::Letter3Inserted, 0));
    type->AddFunction(CreateFunctionDef("Letter7Inserted", &C::Letter7Inserted, 0));
    type->AddFunction(CreateFunctionDef("LeverPushed", &C::LeverPushed, 0));
    // InitializeGame connects key triggers to these handlers by string, so the names registered
    // here must stay equal to the names used there.
    type->AddFunction(CreateFunctionDef("OnMGOGrabStart", &C::OnMGOGrabStart, 0));
    type->AddFunction(CreateFunctionDef("OnMGOGrabEnd", &C::OnMGOGrabEnd, 0));
    type->AddFunction(CreateFunctionDef("OnMGOGrabCancel", &C::OnMGOGrabCancel, 0));
    type->AddFunction(CreateFunctionDef("OnMGOGrabUpdate", &C::OnMGOGrabUpdate, 0));
    type->AddFunction(CreateFunctionDef("OnMGODragStart", &C::OnMGODragStart, 0));
    type->AddFunction(CreateFunctionDef("OnMGODragEnd", &C::OnMGODragEnd, 0));
    type->AddFunction(CreateFunctionDef("OnMGODragUpdate", &C::OnMGODragUpdate, 0));
    type->AddFunction(CreateFunctionDef("OnMGGetExpectedGestures", &C::OnMGGetExpectedGestures, 0));
    return true;
}

CSymbolsMinigame::CSymbolsMinigame() = default;
CSymbolsMinigame::~CSymbolsMinigame() = default;

// ---- Keys and symbols

char CSymbolsMinigame::GetKeyChar(const std::shared_ptr<CMinigameObject>& key)
{
    // The symbol is the character just before the last dot of the texture name: "key_a.png" gives
    // 'a'. A missing key, a name without a dot or a name that starts with its only dot gives 0,
    // which FindKeyWithChar treats as "no symbol".
    if (!key)
        return 0;
    const std::string& name = key->GetTextureName();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    return name[dot - 1];
}

char CSymbolsMinigame::ShiftLetter(char letter, char digit)
{
    // Moves the letter forward by the digit and wraps past 'z', returning upper case: 'c' with '2'
    // gives 'E', and 'y' with '3' reaches 124, wraps to 98 and gives 'B'. It expects an ASCII
    // letter and a decimal digit.
    signed char a = static_cast<signed char>(letter);
    if (a < 'a')
        a = static_cast<signed char>(a + 32);
    // The sum needs an unsigned type: 'z' plus 9 is 131, which does not fit a signed char and
    // would miss the wrap test below.
    auto c = static_cast<unsigned char>(a + (digit - '0'));
    if (c > 'z')
        c = static_cast<unsigned char>(c - 26);
    return static_cast<char>(c - 32);
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindKeyWithChar(const SymbolKeys& keys, char symbol, bool onlyEmpty)
{
    // Keys with an unreadable texture name also report 0, so searching for 0 would match one of
    // them by accident.
    if (symbol == 0)
        return nullptr;
    // The first match in list order wins when several keys carry the same symbol. With onlyEmpty
    // set, keys that currently show their image are passed over.
    for (const std::shared_ptr<CMinigameObject>& key : keys)
        if (!(onlyEmpty && SymbolShown(key)) && GetKeyChar(key) == symbol)
            return key;
    return nullptr;
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindHiddenKeyLike(const SymbolKeys& keys,
                                                               const std::shared_ptr<CMinigameObject>& key)
{
    // Works on keys whose image is cleared, because the texture name is expected to outlast
    // ClearTexture. That is how a picked up key still says which symbol it stands for.
    if (!key || key->GetTextureName().empty())
        return nullptr;
    return FindKeyWithChar(keys, GetKeyChar(key), true);
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindFreeLooseKey(const std::shared_ptr<CMinigameObject>& key) const
{
    return FindHiddenKeyLike(m_looseKeys, key);
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindFreeLetterKey(const std::shared_ptr<CMinigameObject>& key) const
{
    return FindHiddenKeyLike(m_letterKeys, key);
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindFreeNumberKey(const std::shared_ptr<CMinigameObject>& key) const
{
    return FindHiddenKeyLike(m_numberKeys, key);
}

void CSymbolsMinigame::DisableMoveWithPointer(const SymbolKeys& keys)
{
    // The keys stay where they are during a gesture; the cursor panel is what follows the pointer.
    for (const std::shared_ptr<CMinigameObject>& key : keys)
    {
        key->SetMoveWithGrab(false);
        key->SetMoveWithDrag(false);
    }
}

void CSymbolsMinigame::SetGrabForAll(const SymbolKeys& keys, bool enabled)
{
    for (const std::shared_ptr<CMinigameObject>& key : keys)
    {
        key->SetGrabEnabled(enabled);
        key->SetChangeCursorOnGrab(true);
    }
}

void CSymbolsMinigame::SetDragForAll(const SymbolKeys& keys, bool enabled)
{
    for (const std::shared_ptr<CMinigameObject>& key : keys)
        key->SetDragEnabled(enabled);
}

void CSymbolsMinigame::SetDragOffsetForAll(const SymbolKeys& keys, const vec2& offset)
{
    for (const std::shared_ptr<CMinigameObject>& key : keys)
        key->SetDragOffset(offset);
}

void CSymbolsMinigame::SwapKeyTextures(const std::shared_ptr<CMinigameObject>& a,
                                       const std::shared_ptr<CMinigameObject>& b)
{
    if (!a || !b)
        return;
    // Exchanges the names alone. The callers decide afterwards which of the two keys shows its
    // image, through ClearTexture and RestoreTexture. Passing the same key twice leaves its name
    // as it was.
    const std::string first = a->GetTextureName();
    const std::string second = b->GetTextureName();
    a->SetTextureName(second);
    b->SetTextureName(first);
}

bool CSymbolsMinigame::IsPieceInList(const SymbolKeys& keys, const std::shared_ptr<CMinigameObject>& key)
{
    for (const std::shared_ptr<CMinigameObject>& each : keys)
        if (each == key)
            return true;
    return false;
}

SymbolKeys CSymbolsMinigame::AllKeys() const
{
    // Returns a new list in the order letters, digits, loose keys. GestureTarget returns the first
    // hit in that order if keys overlap.
    SymbolKeys all = m_letterKeys;
    all.insert(all.end(), m_numberKeys.begin(), m_numberKeys.end());
    all.insert(all.end(), m_looseKeys.begin(), m_looseKeys.end());
    return all;
}

bool CSymbolsMinigame::ItemOnCursor() const
{
    // While an inventory item is on the cursor, key presses are ignored, so the pointer does not
    // carry an item and a symbol together.
    const std::shared_ptr<CInventory> inventory = GetInventory();
    return inventory && inventory->GetPickedItem();
}

void CSymbolsMinigame::ShowCursorPanel(const std::string& textureName)
{
    const std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    if (!panel)
        return;
    // An empty name hides the panel, which is how callers signal that nothing is carried any more.
    panel->SetVisible(!textureName.empty());
    panel->SetTextureName(textureName);
    // The panel takes the size of the held key, so the held member must be set before this call on
    // a pick. With nothing held the previous size stays.
    const std::shared_ptr<CMinigameObject> held = m_heldLetter ? m_heldLetter : m_heldNumber;
    if (held)
    {
        panel->SetWidth(held->GetWidth());
        panel->SetHeight(held->GetHeight());
    }
    panel->SetCenterPivot(true);
}

// ---- Set-up and life cycle

void CSymbolsMinigame::InitializeGame()
{
    // The lists are rebuilt from scratch, so a second initialization does not leave duplicate keys
    // behind.
    m_letterKeys.clear();
    m_numberKeys.clear();
    m_looseKeys.clear();
    GatherMinigameObjects(m_letterKeys, m_letters.lock());
    GatherMinigameObjects(m_numberKeys, m_numbers.lock());
    // Loose letters and loose digits share one list, letters first. The kSymbolLooseSpots limit
    // below counts along this combined order.
    GatherMinigameObjects(m_looseKeys, m_looseLetters.lock());
    GatherMinigameObjects(m_looseKeys, m_looseNumbers.lock());
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const SymbolKeys all = AllKeys();
    DisableMoveWithPointer(all);
    SetDragOffsetForAll(all, kSymbolKeyDragOffset);
    for (const std::shared_ptr<CMinigameObject>& key : all)
    {
        key->ConnectUniqueTriggerTo("OnGrabStart", self, "OnMGOGrabStart");
        key->ConnectUniqueTriggerTo("OnGrabEnd", self, "OnMGOGrabEnd");
        key->ConnectUniqueTriggerTo("OnGrabCancel", self, "OnMGOGrabCancel");
        key->ConnectUniqueTriggerTo("OnGrabUpdate", self, "OnMGOGrabUpdate");
        key->ConnectUniqueTriggerTo("OnDragStart", self, "OnMGODragStart");
        key->ConnectUniqueTriggerTo("OnDragEnd", self, "OnMGODragEnd");
        // A cancelled drag runs the same handler as a finished one, so a symbol still held
        // afterwards is put back by ResetCursor.
        key->ConnectUniqueTriggerTo("OnDragCancel", self, "OnMGODragEnd");
        key->ConnectUniqueTriggerTo("OnDragUpdate", self, "OnMGODragUpdate");
        key->ConnectUniqueTriggerTo("OnGetExpectedGestures", self, "OnMGGetExpectedGestures");
    }
    // The gesture switches are no part of a save: a machine that plays when
    // the game is loaded takes its drags and grabs again, as after its start.
    SetGrabForAll(all, IsActive() && !IsFinished());
    SetDragForAll(all, IsActive() && !IsFinished());
    m_labels.clear();
    if (const std::shared_ptr<CHierarchyObject> root = m_labelsRoot.lock())
    {
        std::vector<std::shared_ptr<CHierarchyObject>> subtree;
        // The order in which the subtree yields labels matters: PrintLetter pairs labels with keys
        // by position counted from the end, and PrintedWord reads them in that same direction.
        root->CollectSubtree(subtree);
        for (const std::shared_ptr<CHierarchyObject>& each : subtree)
            if (auto label = std::dynamic_pointer_cast<CLabel>(each))
                m_labels.push_back(std::move(label));
    }
    if (const std::shared_ptr<CWidget> lever = m_lever.lock())
        lever->ConnectUniqueTriggerTo("OnClick", self, "LeverPushed");
    // Has to follow the gathering above, since it searches the key lists for the carried symbol,
    // and it must run before the early return so that a loaded game reaches it.
    PutBackCarriedKey();
    if (!IsFirstTimeInitialized())
        return;
    // Loose keys are emptied or hidden before the letter row is handled, because FindFreeLooseKey
    // below skips keys that show an image. The first six become free spots that stay visible.
    for (size_t k = 0; k < m_looseKeys.size(); ++k)
        if (k < kSymbolLooseSpots)
            m_looseKeys[k]->ClearTexture();
        else
            m_looseKeys[k]->Hide();
    for (size_t i = m_letterKeys.size(); i-- > 0;)
    {
        // Written as an addition so that a row shorter than eight does not underflow. With 10
        // letter keys, index 2 gives 10 and is kept, while index 1 gives 9, so keys 0 and 1 are
        // hidden.
        if (i + kSymbolPositions >= m_letterKeys.size())
            continue;
        m_letterKeys[i]->Hide();
        // A letter taken out of the machine turns up among the loose keys instead: the loose key
        // with the same symbol is shown with its image back.
        if (const std::shared_ptr<CMinigameObject> loose = FindFreeLooseKey(m_letterKeys[i]))
        {
            loose->Show();
            loose->RestoreTexture();
        }
    }
    // Surplus digit keys are hidden in the same way, but no loose key is revealed for them here.
    for (size_t i = m_numberKeys.size(); i-- > 0;)
        if (i + kSymbolPositions < m_numberKeys.size())
            m_numberKeys[i]->Hide();
}

void CSymbolsMinigame::PutBackCarriedKey()
{
    // A game saved while a symbol rode on the pointer comes back with the
    // cursor panel showing it and its key cleared: the symbol goes back into
    // the machine, as a symbol let go nowhere does.
    const std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    // With a symbol already held in memory, the normal gesture flow will return it, so nothing is
    // rebuilt from the panel.
    if (!panel || !panel->GetVisibleFlag() || m_heldLetter || m_heldNumber)
        return;
    const std::string carried = panel->GetTextureName();
    // The carried symbol is found by comparing the panel's texture name with the keys that have no
    // image. The first match per row is taken as held, so that ResetCursor can treat it like an
    // ordinary dropped symbol.
    for (auto [row, held] : {std::pair{&m_letterKeys, &m_heldLetter}, std::pair{&m_numberKeys, &m_heldNumber}})
        for (const std::shared_ptr<CMinigameObject>& key : *row)
            if (!*held && key->HasNoImage() && !carried.empty() && key->GetTextureName() == carried)
                *held = key;
    ResetCursor();
}

void CSymbolsMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    const SymbolKeys all = AllKeys();
    SetOverCursorForAll(all, true);
    SetGrabForAll(all, true);
    SetDragForAll(all, true);
    // A panel from an earlier start is reused if its reference still resolves; otherwise one is
    // created as a child of this object and its GUID is stored for later.
    std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    if (!panel)
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            panel = std::dynamic_pointer_cast<CPanel>(
                hierarchy->CreateObject(kSymbolsCursorPanel, "CPanel", GetSharedSelf()));
    if (panel)
    {
        panel->SetDrawPriority(13);
        panel->SetVisible(false);
        // The panel rides at the pointer above the keys, so it takes no input itself; gestures are
        // meant for the keys beneath it.
        panel->SetNoInput(true);
        panel->SetCenterPivot(true);
        panel->SetAlphaBlendMode(1);
        m_cursorPanel.SetGuid(panel->GetGUID());
    }
    else
        m_cursorPanel.Reset();
}

void CSymbolsMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    const SymbolKeys all = AllKeys();
    SetOverCursorForAll(all, false);
    SetGrabForAll(all, false);
    SetDragForAll(all, false);
}

void CSymbolsMinigame::Destroy()
{
    // The shared pointers to keys and labels are released before the base class tears down, so
    // this object does not keep them alive any longer.
    m_letterKeys.clear();
    m_numberKeys.clear();
    m_looseKeys.clear();
    m_labels.clear();
    m_heldLetter.reset();
    m_heldNumber.reset();
    CBaseMinigame::Destroy();
}

bool CSymbolsMinigame::IsMinigameBusy() const
{
    return CBaseMinigame::IsMinigameBusy() || IsSkipped();
}

bool CSymbolsMinigame::IsBusy(float* time) const
{
    // Printing counts as busy until the game finishes, and so does a skip that is still playing
    // out. The reported time is 0 in both cases.
    if ((m_printing || IsSkipped()) && !IsFinished())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CSymbolsMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // Completes a run that the player started: the labels not yet reached are printed at once, and
    // the word is checked as it would be at the end of a normal run.
    if (m_printing && !IsSkipped() && !IsFinished())
    {
        for (; m_printIndex < int(m_labels.size()); ++m_printIndex)
            PrintLetter();
        m_printing = false;
        if (CheckWord())
            FinishGame();
        return;
    }
    if (!IsSkipped() || IsFinished())
        return;
    // After a skip the whole word is printed again from the first label, and the game finishes
    // without comparing the word.
    m_printing = false;
    PrintAllLetters();
    FinishGame();
}

void CSymbolsMinigame::CheckLettersInserted()
{
    // Serves the phase before the game starts, when keys are still being inserted. Nothing here
    // remembers that the action has fired, so it repeats with each Update while both rows are full
    // and the game is neither active nor finished.
    if (IsActive() || IsFinished())
        return;
    for (const SymbolKeys* row : {&m_letterKeys, &m_numberKeys})
    {
        // The last eight keys of a row must show a symbol. A row of 12 is checked from index 4,
        // and a row of eight or fewer is checked from index 0.
        const size_t first = row->size() > kSymbolPositions ? row->size() - kSymbolPositions : 0;
        for (size_t i = first; i < row->size(); ++i)
            if (!SymbolShown((*row)[i]))
                return;
    }
    FireActionsOfProperty("On Letters inserted");
}

void CSymbolsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || IsFinished())
        return;
    CheckLettersInserted();
    if (!m_printing)
        return;
    m_printTimer -= timeStep;
    // At most one letter is printed per Update, and time beyond the interval is dropped. With a
    // print time of 0.5 and steps of 0.25, the first step prints, the second waits and the third
    // prints.
    if (m_printTimer <= 0.0f)
    {
        PrintLetter();
        ++m_printIndex;
        m_printTimer = m_letterPrintTime;
    }
    // The index has already moved on, so the word is checked in the same Update that printed the
    // last label.
    if (m_printIndex < int(m_labels.size()))
        return;
    m_printing = false;
    if (CheckWord())
        FinishGame();
}

// ---- Printing

void CSymbolsMinigame::LeverPushed()
{
    // A carried symbol leaves its key empty, so the lever does nothing until the symbol has been
    // put down.
    if (m_heldLetter || m_heldNumber)
        return;
    // A zero timer makes the next Update print the first letter without a delay. Pushing again
    // during a run starts over at the first label.
    m_printTimer = 0.0f;
    m_printing = true;
    m_printIndex = 0;
    FireActionsOfProperty("On lever pushed");
}

void CSymbolsMinigame::PrintLetter()
{
    const size_t i = size_t(m_printIndex);
    // Labels without a matching letter or digit key are left untouched; the caller still advances
    // the index, so a run ends even when a row is short.
    if (m_printIndex < 0 || i >= m_labels.size() || i >= m_letterKeys.size() || i >= m_numberKeys.size())
        return;
    // Positions count from the end of each list. With 8 labels and 12 keys per row, step 0 joins
    // label 7 with letter 11 and digit 11, and step 7 joins label 0 with keys 4.
    const std::shared_ptr<CLabel>& label = m_labels[m_labels.size() - 1 - i];
    const std::shared_ptr<CMinigameObject>& letter = m_letterKeys[m_letterKeys.size() - 1 - i];
    const std::shared_ptr<CMinigameObject>& number = m_numberKeys[m_numberKeys.size() - 1 - i];
    if (!SymbolShown(letter))
    {
        // A gap in either row blanks the label, which also removes text left from an earlier run.
        label->SetTranslatedText(std::string());
        return;
    }
    const char a = GetKeyChar(letter);
    // The lower-case form serves the log line; ShiftLetter does its own case folding on the
    // original character.
    const std::string lower(1, static_cast<signed char>(a) < 'a' ? char(a + 32) : a);
    TARVO_LOG_INFO(1, "letter is %s", lower.c_str());
    if (!SymbolShown(number))
    {
        label->SetTranslatedText(std::string());
        return;
    }
    const char d = GetKeyChar(number);
    TARVO_LOG_INFO(1, "digit is %s", std::string(1, d).c_str());
    const std::string printed(1, ShiftLetter(a, d));
    TARVO_LOG_INFO(1, "set label caption to %s", printed.c_str());
    label->SetTranslatedText(printed);
    label->Show();
}

void CSymbolsMinigame::PrintAllLetters()
{
    for (m_printIndex = 0; m_printIndex < int(m_labels.size()); ++m_printIndex)
        PrintLetter();
}

std::string CSymbolsMinigame::PrintedWord() const
{
    std::string word;
    // Reads from the last label to the first, the order in which PrintLetter fills them, so the
    // word comes out in printing order.
    for (size_t i = m_labels.size(); i-- > 0;)
        word += m_labels[i]->GetText();
    return word;
}

bool CSymbolsMinigame::IsExpectedWord(const std::string& word) const
{
    // Case is ignored because ShiftLetter yields upper case while the expected word may be written
    // either way.
    return word.size() == m_expectedWord.size() && strcasecmp(word.c_str(), m_expectedWord.c_str()) == 0;
}

bool CSymbolsMinigame::CheckWord()
{
    const std::string word = PrintedWord();
    TARVO_LOG_INFO(1, "words: %s - %s", m_expectedWord.c_str(), word.c_str());
    return IsExpectedWord(word);
}

bool CSymbolsMinigame::StandsSolved() const
{
    // The test for an empty expected word matters: blank labels would otherwise match it and an
    // untouched machine would count as solved.
    return !m_printing && !m_expectedWord.empty() && IsExpectedWord(PrintedWord());
}

// ---- Keys from the inventory

void CSymbolsMinigame::InsertLetterKey(int n)
{
    // Keys can be inserted this way until the game starts. Position n counts from the end of the
    // row beginning at 1, so n = 3 in a row of 12 means index 9.
    if (IsActive() || IsFinished() || n <= 0 || size_t(n) > m_letterKeys.size())
        return;
    const std::shared_ptr<CMinigameObject> target = m_letterKeys[m_letterKeys.size() - size_t(n)];
    if (!target || SymbolShown(target))
        return;
    const std::shared_ptr<CInventory> inventory = GetInventory();
    const std::shared_ptr<CItem> item = inventory ? inventory->GetPickedItem() : nullptr;
    if (!item || item->GetName().empty())
        return;
    // The last character of the item's name selects the symbol, and the key carrying it must not
    // be showing an image. The item is removed from the inventory only after such a key is found.
    const std::shared_ptr<CMinigameObject> source = FindKeyWithChar(m_letterKeys, item->GetName().back(), true);
    if (!source)
        return;
    inventory->RemoveItem(item);
    SwapKeyTextures(source, target);
    // Source and target may be the same key. Clearing before restoring makes that case work: the
    // swap changes nothing and the key ends up with its image shown.
    source->ClearTexture();
    target->Show();
    target->RestoreTexture();
    target->SetNoInput(false);
    FireActionsOfProperty("On Insert key");
}

// ---- Picking, dropping and swapping

void CSymbolsMinigame::RowKeyPressed(const SEventCallInfo& info, std::shared_ptr<CMinigameObject>& held,
                                     const std::shared_ptr<CMinigameObject>& otherHeld, const char* logName)
{
    const std::shared_ptr<CMinigameObject> key = SymbolKeyOf(info);
    // A letter cannot be placed in the digit row or the reverse: while the other row's symbol is
    // held, presses on this row are ignored.
    if (!key || !IsActive() || otherHeld || ItemOnCursor())
        return;
    if (!held && SymbolShown(key))
    {
        if (logName)
            TARVO_LOG_WARNING(0, "%s - pick", logName);
        // The picked key keeps its texture name, so held remembers both the symbol and the place
        // it came from.
        key->ClearTexture();
        held = key;
        FireActionsOfProperty("On Grab key");
    }
    else if (held)
    {
        // Must be read before the textures change, because RestoreTexture below makes the key show
        // a symbol in both cases.
        const bool drop = !SymbolShown(key);
        // Suppose the held key carries 'a' and the pressed key shows 'b'. After the swap the
        // pressed key shows 'a' and the held key carries 'b' without an image. On a swap, held
        // stays set, so the pointer now carries 'b'.
        SwapKeyTextures(key, held);
        held->ClearTexture();
        key->RestoreTexture();
        if (drop)
        {
            held.reset();
            FireActionsOfProperty("On Insert key");
            if (logName)
                TARVO_LOG_WARNING(0, "%s - drop", logName);
        }
        else
        {
            FireActionsOfProperty("On Grab key");
            if (logName)
                TARVO_LOG_WARNING(0, "%s - swap", logName);
        }
    }
    // Covers pick, drop and swap alike: held still names the carried symbol, or is empty after a
    // drop and hides the panel.
    ShowCursorPanel(held ? held->GetTextureName() : std::string());
}

void CSymbolsMinigame::ButtonLetterPressed(const SEventCallInfo& info)
{
    TARVO_LOG_WARNING(0, "ButtonLetterPressed");
    RowKeyPressed(info, m_heldLetter, m_heldNumber, "ButtonLetterPressed");
}

void CSymbolsMinigame::ButtonNumberPressed(const SEventCallInfo& info)
{
    // The held members are passed in reverse order compared with letters; the null log name turns
    // off the pick, drop and swap messages.
    RowKeyPressed(info, m_heldNumber, m_heldLetter, nullptr);
}

void CSymbolsMinigame::LooseKeyPressed(const SEventCallInfo& info)
{
    const std::shared_ptr<CMinigameObject> key = SymbolKeyOf(info);
    if (!key || !IsActive() || ItemOnCursor())
        return;
    if (SymbolShown(key))
    {
        // The place for the symbol already carried is looked up before the held members are
        // reassigned below; afterwards the old symbol would be lost.
        const std::shared_ptr<CMinigameObject> held = m_heldLetter ? m_heldLetter : m_heldNumber;
        const std::shared_ptr<CMinigameObject> spot = held ? FindFreeLooseKey(held) : nullptr;
        bool taken = false;
        // A symbol picked from the loose keys is held as the row key that carries the same
        // character and shows no image, not as the loose key. A carried digit blocks taking a
        // letter, and the digit branch mirrors this.
        if (const std::shared_ptr<CMinigameObject> letter = FindFreeLetterKey(key);
            letter && (m_heldLetter || !m_heldNumber))
        {
            m_heldLetter = letter;
            m_heldNumber.reset();
            ShowCursorPanel(letter->GetTextureName());
            taken = true;
        }
        else if (const std::shared_ptr<CMinigameObject> number = FindFreeNumberKey(key);
                 number && (m_heldNumber || !m_heldLetter))
        {
            m_heldNumber = number;
            m_heldLetter.reset();
            ShowCursorPanel(number->GetTextureName());
            taken = true;
        }
        if (taken)
        {
            if (!spot)
                key->ClearTexture();
            else
            {
                // Exchanges the carried symbol for the pressed one. Holding 'a' and pressing loose
                // 'b' leaves 'a' shown on the pressed key, while the loose key that carried 'a'
                // now carries 'b' without an image.
                SwapKeyTextures(spot, key);
                spot->ClearTexture();
                key->RestoreTexture();
            }
        }
        FireActionsOfProperty("On Grab key");
        return;
    }
    // A reference, unlike the copy above, so that the reset below clears the member itself.
    std::shared_ptr<CMinigameObject>& held = m_heldLetter ? m_heldLetter : m_heldNumber;
    if (!held)
        return;
    // The pressed spot may carry another symbol's name. The loose key that matches the held symbol
    // trades names with it, which keeps one name on each loose key and loses none.
    const std::shared_ptr<CMinigameObject> spot = FindFreeLooseKey(held);
    if (!spot)
    {
        TARVO_LOG_ERROR(1, "%s: %s", GetName().c_str(),
                        m_heldLetter ? "Free letter not found!" : "Free digit not found!");
        return;
    }
    SwapKeyTextures(spot, key);
    spot->ClearTexture();
    key->RestoreTexture();
    held->ClearTexture();
    held.reset();
    ShowCursorPanel(std::string());
    FireActionsOfProperty("On Insert key");
}

void CSymbolsMinigame::PutKeyIntoMachine(const std::shared_ptr<CMinigameObject>& key)
{
    if (!key)
        return;
    // Looks for a key without an image that carries the same symbol, letters before digits. For a
    // symbol picked from a row, the held key itself qualifies.
    const std::shared_ptr<CMinigameObject> letter = FindFreeLetterKey(key);
    const std::shared_ptr<CMinigameObject> number = FindFreeNumberKey(key);
    const std::shared_ptr<CMinigameObject> home = letter ? letter : number;
    if (!home)
        return;
    // The simplest return: the symbol's own row key is visible and empty, so restoring its image
    // is enough.
    if (SymbolSpotFree(home))
    {
        home->RestoreTexture();
        return;
    }
    // Applies to a symbol taken from the loose keys, for instance: its row key is hidden, but its
    // loose key is still visible and empty, so the symbol goes back there.
    const std::shared_ptr<CMinigameObject> loose = FindFreeLooseKey(home);
    if (SymbolSpotFree(loose))
    {
        loose->RestoreTexture();
        return;
    }
    // Without a direct return, the first free spot in the symbol's own row is used, and a free
    // loose spot after that.
    std::shared_ptr<CMinigameObject> spot;
    for (const std::shared_ptr<CMinigameObject>& each : letter ? m_letterKeys : m_numberKeys)
        if (!spot && SymbolSpotFree(each))
            spot = each;
    const bool looseSpot = !spot;
    for (const std::shared_ptr<CMinigameObject>& each : m_looseKeys)
        if (!spot && SymbolSpotFree(each))
            spot = each;
    if (!spot || (looseSpot && !loose))
    {
        // Without a loose key carrying the symbol a loose spot cannot take it.
        TARVO_LOG_ERROR(1, "%s: Con't put object to machine!", GetName().c_str());
        return;
    }
    // The name travels from the key of the same kind as the spot: the loose key for a loose spot,
    // the row key for a row spot. The sets of names in the row and the loose list therefore stay
    // unchanged.
    SwapKeyTextures(looseSpot ? loose : home, spot);
    spot->RestoreTexture();
}

void CSymbolsMinigame::ResetCursor()
{
    // Both symbols go back before the held members are reset, since those pointers are the record
    // of what was carried. The panel is hidden last, when nothing is held.
    PutKeyIntoMachine(m_heldLetter);
    PutKeyIntoMachine(m_heldNumber);
    m_heldLetter.reset();
    m_heldNumber.reset();
    ShowCursorPanel(std::string());
    CBaseMinigame::ResetCursor();
}

// ---- Gestures

void CSymbolsMinigame::DispatchKey(const std::shared_ptr<CMinigameObject>& key)
{
    if (!key)
        return;
    // Gestures reuse the press handlers through a made-up call whose sender is the target key.
    // Start and end of a gesture thus follow the same pick, drop and swap rules as a plain press.
    SEventCallInfo call;
    call.sender = key;
    if (IsPieceInList(m_letterKeys, key))
        ButtonLetterPressed(call);
    else if (IsPieceInList(m_numberKeys, key))
        ButtonNumberPressed(call);
    else if (IsPieceInList(m_looseKeys, key))
        LooseKeyPressed(call);
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::GestureTarget(const SEventCallInfo& info,
                                                                 const std::shared_ptr<IHierarchyObject>& dropTarget,
                                                                 const vec2& pointer, float distance) const
{
    const std::shared_ptr<CMinigameObject> sender = SymbolKeyOf(info);
    // A release close to the starting key counts as that key even if the drop target is a
    // neighbour. Without a drop target this shortcut is skipped and the hit test below decides.
    if (sender && dropTarget && std::sqrt((pointer - sender->GetGlobalPosition()).LengthSquared()) < distance)
        return sender;
    auto target = std::dynamic_pointer_cast<CMinigameObject>(dropTarget);
    if (target &&
        (IsPieceInList(m_letterKeys, target) || IsPieceInList(m_numberKeys, target) || IsPieceInList(m_looseKeys, target)))
        return target;
    // The gesture's drop point is where the carried widget's corner would be;
    // the symbol rides at the pointer, so the key under the pointer takes it.
    for (const std::shared_ptr<CMinigameObject>& key : AllKeys())
        if (key->IsVisible() && key->HitTest(pointer.x, pointer.y))
            return key;
    // May be null or an object that belongs to none of the lists; DispatchKey ignores both.
    return target;
}

void CSymbolsMinigame::PlaceCursorPanelAtSender(const SEventCallInfo& info)
{
    const std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    // Runs after DispatchKey at the start of a gesture, so a panel that has just been shown starts
    // at the key until the first update moves it.
    if (const auto sender = std::dynamic_pointer_cast<CHierarchyObject2D>(info.sender); panel && sender)
        panel->SetGlobalPosition(sender->GetGlobalPosition());
}

void CSymbolsMinigame::OnMGODragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    // Touch drags take their offset from the porting manager; it is written into the event, and
    // other devices keep the offset they came with.
    if (drag && drag->device == GestureDeviceTouch)
        if (IKelm* const kelm = CKelm::Kelm())
            if (const std::shared_ptr<IPortingManager> porting = kelm->GetPortingManager())
                drag->offset = porting->GetDragOffset();
    TARVO_LOG_WARNING(0, "OnMGODragStart");
    DispatchKey(SymbolKeyOf(info));
    PlaceCursorPanelAtSender(info);
}

void CSymbolsMinigame::OnMGOGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* /*grab*/)
{
    TARVO_LOG_WARNING(0, "OnMGOGrabStart");
    DispatchKey(SymbolKeyOf(info));
    PlaceCursorPanelAtSender(info);
}

void CSymbolsMinigame::OnMGODragEnd(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    TARVO_LOG_WARNING(0, "OnMGODragEnd");
    if (drag)
        DispatchKey(GestureTarget(info, drag->dropTarget, drag->position, kSymbolDragReach));
    // Dropping on an occupied key of the same row swaps, which leaves the displaced symbol held.
    // This reset returns it, normally to the key the drag began on, so the two symbols trade
    // places.
    if (m_heldLetter || m_heldNumber)
        ResetCursor();
}

void CSymbolsMinigame::OnMGOGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* grab)
{
    TARVO_LOG_WARNING(0, "OnMGOGrabEnd");
    if (!grab)
        return;
    if (const std::shared_ptr<CMinigameObject> sender = SymbolKeyOf(info); sender && grab->dropTarget)
        TARVO_LOG_WARNING(0, "Dist %f",
                          double(std::sqrt((grab->position - sender->GetGlobalPosition()).LengthSquared())));
    DispatchKey(GestureTarget(info, grab->dropTarget, grab->position, kSymbolGrabReach));
    // A mouse grab can go on after a button release, so a swapped or still unplaced symbol stays
    // on the pointer. For other devices the gesture ends here and the symbol returns to the
    // machine.
    if (grab->device == GestureDeviceMouse)
        grab->keepGrabbed = (m_heldLetter || m_heldNumber) && grab->state != 1;
    else
        ResetCursor();
}

void CSymbolsMinigame::OnMGOGrabCancel(const SEventCallInfo& /*info*/, SGrabGestureEventInfo* /*grab*/)
{
    TARVO_LOG_WARNING(0, "OnMGOGrabCancel");
    ResetCursor();
}

void CSymbolsMinigame::OnMGOGrabUpdate(const SEventCallInfo& /*info*/, SGrabGestureEventInfo* grab)
{
    if (const std::shared_ptr<CPanel> panel = m_cursorPanel.lock(); panel && grab)
        panel->SetGlobalPosition(grab->position);
}

void CSymbolsMinigame::OnMGODragUpdate(const SEventCallInfo& /*info*/, SDragGestureEventInfo* drag)
{
    // Drags add the configurable offset to the pointer position, whereas grabs put the panel at
    // the pointer itself.
    if (const std::shared_ptr<CPanel> panel = m_cursorPanel.lock(); panel && drag)
        panel->SetGlobalPosition(drag->position + m_dragOffset);
}

void CSymbolsMinigame::OnMGGetExpectedGestures(const SEventCallInfo& info)
{
    if (!IsActive() || IsFinished())
        return;
    if (const std::shared_ptr<CMinigameObject> key = SymbolKeyOf(info))
    {
        // A key without an image offers no gesture, so an empty spot cannot be picked up. The
        // qualified call asks CPanel's own name, bypassing any override in CMinigameObject, whose
        // name is still needed after the image is cleared.
        const bool shown = !key->CPanel::GetTextureName().empty();
        key->SetGrabEnabled(shown);
        key->SetDragEnabled(shown);
    }
}

// ---- Skip

void CSymbolsMinigame::AutoSolve()
{
    for (const auto& [row, solution] :
         {std::pair{&m_letterKeys, kSolutionLetters}, std::pair{&m_numberKeys, kSolutionDigits}})
        for (size_t j = 0; j < kSymbolPositions && j < row->size(); ++j)
        {
            // Solution entry j belongs to the key j places from the end, the same direction as
            // printing. In a row of 12, entry 0 goes to index 11 and entry 7 to index 4.
            const std::shared_ptr<CMinigameObject> key = (*row)[row->size() - 1 - j];
            const char symbol = solution[j];
            // Keys that show an image are searched too, because the needed symbol may already sit
            // elsewhere in the row. The swap moves the displaced name to that key.
            if (const std::shared_ptr<CMinigameObject> source = FindKeyWithChar(*row, symbol, false))
            {
                SwapKeyTextures(source, key);
                key->RestoreTexture();
                key->Show();
            }
            // The loose key with the placed symbol is hidden, so the symbol is not seen both in
            // the machine and beside it.
            if (const std::shared_ptr<CMinigameObject> loose = FindKeyWithChar(m_looseKeys, symbol, false))
                loose->Hide();
        }
    // The word is then printed by the ordinary run in Update, or at once if FastForward is called.
    LeverPushed();
}

void RegisterSymbolsClasses()
{
    // Called for its side effect on the class registration; the returned type info is not used.
    CSymbolsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
