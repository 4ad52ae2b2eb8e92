/*
 * The item box base class does the moving of letters; the code here adds the identity test, the
 * events and the two stages. Nothing reports a solved stage: Update polls the boxes and letters
 * each time it runs. m_firstPartCompleted is both the stage and the value compared with a box's
 * special flag, so setting it changes which boxes are active and which are judged. Boxes and
 * letters are held weakly and locked at each use, and InitializeGame must have listed them before
 * StartGame can switch the boxes.
 */
#include "minigames/letters/Letters.h"

#include "game/items/Inventory.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLetterItem, 0)
TARVO_IMPLEMENT_CLASS(CLetterItemBox, 0)
TARVO_IMPLEMENT_CLASS(CLettersMinigame, 0)

namespace
{
// Every object of the class in the hierarchy, in the order found.
template <class T> void CollectLettersOfType(CHierarchyObject& owner, std::vector<std::weak_ptr<T>>& out)
{
    // Cleared ahead of the early returns, so a failed search leaves an empty list rather than an
    // old one.
    out.clear();
    const std::shared_ptr<IHierarchy> hierarchy = owner.GetHierarchy();
    if (!hierarchy)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = hierarchy->FindObjectsOfType(T::GetStaticTypeInfo());
    if (!found)
        return;
    for (int index = 0; index < found->GetCount(); ++index)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(index)))
            out.push_back(object);
}
} // namespace

// ---- The letter

bool CLetterItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddImageFileField(type, CreateClassField("", "Second Texture Name", &CLetterItem::m_secondTextureName),
                      "Name of the image file to be used as a second texture for this object.");
    type->AddField(CreateClassField("", "Special Name", &CLetterItem::m_specialName));
    return true;
}

CLetterItem::CLetterItem() = default;
CLetterItem::~CLetterItem() = default;

void CLetterItem::SelectIconImage(bool special)
{
    SetIconImage(special ? m_secondTextureName : GetTextureName());
}

// ---- The letter box

bool CLetterItemBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Special Box", &CLetterItemBox::m_specialBox));
    type->AddField(CreateClassField("", "Display Panel", &CLetterItemBox::m_letterPanel));
    // These names must stay equal to the strings FireInsertionEvents and its callers fire.
    for (const char* event :
         {"OnGoodItemInsertedAndFlightFinished", "OnItemInsertedToEmptyBox", "OnItemInsertedToBoxWithOtherObject"})
        AddActionListField(type, event);
    return true;
}

CLetterItemBox::CLetterItemBox() = default;
CLetterItemBox::~CLetterItemBox() = default;

bool CLetterItemBox::WantsLetter() const
{
    return !GetGoodItemPatternName().empty();
}

std::shared_ptr<CLetterItem> CLetterItemBox::GetLetter() const
{
    return std::dynamic_pointer_cast<CLetterItem>(GetItem());
}

// Compares names only, so an unnamed letter also equals an empty pattern. AcceptsPickedItem and
// StageSolved therefore ask WantsLetter first.
bool CLetterItemBox::HoldsGoodLetter() const
{
    const std::shared_ptr<CLetterItem> letter = GetLetter();
    return letter && letter->GetSpecialName() == GetGoodItemPatternName();
}

bool CLetterItemBox::AcceptsPickedItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory || !WantsLetter() || HoldsGoodLetter())
        return false;
    // With no item in hand, or one that is not a letter, the cast gives null and the box declines.
    const auto letter = std::dynamic_pointer_cast<CLetterItem>(inventory->GetPickedItem());
    return letter && letter->GetSpecialName() == GetGoodItemPatternName();
}

bool CLetterItemBox::HoldsFlyingItem() const
{
    const std::shared_ptr<CItem> item = GetItem();
    return item && item->HasStartedFlight();
}

// While the held item is in flight the click is dropped and the base class does not see it.
void CLetterItemBox::Click(int kind, const vec2& position)
{
    if (!HoldsFlyingItem())
        CItemBox::Click(kind, position);
}

// Uses the same condition as Click, so during a flight the box adds no gestures to the set that it
// would then ignore.
void CLetterItemBox::GetExpectedGestures(std::set<int>& kinds)
{
    if (!HoldsFlyingItem())
        CItemBox::GetExpectedGestures(kinds);
}

void CLetterItemBox::FireInsertionEvents(const char* event)
{
    const std::shared_ptr<CLetterItem> letter = GetLetter();
    if (!letter)
        return;
    // The test for an empty name keeps an unnamed letter in a box without a pattern from counting
    // as a good one.
    if (!letter->GetSpecialName().empty() && letter->GetSpecialName() == GetGoodItemPatternName())
        FireActionsOfProperty("OnGoodItemInsertedAndFlightFinished");
    FireActionsOfProperty(event);
}

void CLetterItemBox::UseOnObject(const std::shared_ptr<CItem>& item)
{
    // The base class runs first, because the events judge the letter the box holds after the
    // insertion, not the argument.
    CItemBox::UseOnObject(item);
    FireInsertionEvents("OnItemInsertedToBoxWithOtherObject");
}

void CLetterItemBox::ItemReturnedToMap()
{
    CItemBox::ItemReturnedToMap();
    FireInsertionEvents("OnItemInsertedToEmptyBox");
}

// More than a question: the letter's icon and the display panel's picture are set before the base
// class answers, whatever the answer is. The panel gets the letter's own texture, also when the
// box is special.
bool CLetterItemBox::CanInsertItem(const std::shared_ptr<CItem>& item)
{
    if (const auto letter = std::dynamic_pointer_cast<CLetterItem>(item))
    {
        letter->SelectIconImage(m_specialBox);
        if (const std::shared_ptr<CPanel> panel = m_letterPanel.lock())
            panel->SetTextureName(letter->GetTextureName());
    }
    return CItemBox::CanInsertItem(item);
}

// ---- The minigame

bool CLettersMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(
        type->AddField(CreateClassField("", "First part completed", &CLettersMinigame::m_firstPartCompleted)), 1);
    AddActionListField(type, "OnFirstPartCompleted");
    return true;
}

CLettersMinigame::CLettersMinigame() = default;
CLettersMinigame::~CLettersMinigame() = default;

void CLettersMinigame::InitializeGame()
{
    CollectLettersOfType(*this, m_letters);
    CollectLettersOfType(*this, m_boxes);
}

// In stage one the flag is false, so an ordinary box (false == false) goes on and a special one
// (true == false) goes off; once the flag is true the result is reversed.
void CLettersMinigame::SwitchBoxesForStage()
{
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
        if (const std::shared_ptr<CLetterItemBox> box = weak.lock())
            box->SetActive(box->IsSpecialBox() == m_firstPartCompleted);
}

void CLettersMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    SwitchBoxesForStage();
}

bool CLettersMinigame::IsItemInAnyBox(const std::shared_ptr<CLetterItem>& letter) const
{
    // Without this test a null letter would match the first box that holds no letter, whose
    // GetLetter is null too.
    if (!letter)
        return false;
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
    {
        const std::shared_ptr<CLetterItemBox> box = weak.lock();
        // Compares the objects, not their names: two letters sharing a name must each be in a box.
        // Boxes of both stages count, even those switched off.
        if (box && box->GetLetter() == letter)
            return true;
    }
    return false;
}

// Boxes that are gone, belong to the other stage or name no letter are passed over. If none remain
// the stage counts as solved.
bool CLettersMinigame::StageSolved() const
{
    bool solved = true;
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
    {
        const std::shared_ptr<CLetterItemBox> box = weak.lock();
        if (!box || box->IsSpecialBox() != m_firstPartCompleted || !box->WantsLetter())
            continue;
        if (!box->HoldsGoodLetter())
            solved = false;
    }
    return solved;
}

void CLettersMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || IsFinished())
        return;
    // With no box left StageSolved would be true, and without letters the game would finish by
    // itself.
    bool anyBox = false;
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
        anyBox = anyBox || !weak.expired();
    if (!anyBox)
        return;
    // Surplus letters count as well: with 5 letters and 3 boxes that want one, the other 2 must
    // lie in further boxes before the stage can end.
    for (const std::weak_ptr<CLetterItem>& weak : m_letters)
    {
        const std::shared_ptr<CLetterItem> letter = weak.lock();
        if (letter && !IsItemInAnyBox(letter))
            return;
    }
    if (!StageSolved())
        return;
    if (m_firstPartCompleted)
    {
        FinishGame();
        return;
    }
    // Set before the switch, which reads it, and before the actions run, so they already find
    // stage two in place. Its boxes are first judged on the next Update.
    m_firstPartCompleted = true;
    SwitchBoxesForStage();
    FireActionsOfProperty("OnFirstPartCompleted");
}

void CLettersMinigame::FinishGame()
{
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
        if (const std::shared_ptr<CLetterItemBox> box = weak.lock())
            box->SetActive(false);
    CBaseMinigame::FinishGame();
}

void CLettersMinigame::AutoSolve()
{
    std::vector<std::shared_ptr<CLetterItemBox>> boxes;
    for (const std::weak_ptr<CLetterItemBox>& weak : m_boxes)
        if (std::shared_ptr<CLetterItemBox> box = weak.lock())
            boxes.push_back(std::move(box));
    std::vector<std::shared_ptr<CLetterItem>> letters;
    for (const std::weak_ptr<CLetterItem>& weak : m_letters)
        if (std::shared_ptr<CLetterItem> letter = weak.lock())
            letters.push_back(std::move(letter));
    // Every box is emptied before any is filled, so a letter lying in a wrong box is free for the
    // box that names it.
    for (const std::shared_ptr<CLetterItemBox>& box : boxes)
        box->ForgetItem();
    std::vector<bool> used(letters.size(), false);
    // First the letters each box names, then any free letter for the boxes
    // still empty.
    for (const bool byPattern : {true, false})
        for (const std::shared_ptr<CLetterItemBox>& box : boxes)
        {
            if (box->GetItem())
                continue;
            for (size_t index = 0; index < letters.size(); ++index)
            {
                // Take boxes wanting A, B and nothing, and letters B, A, C. The first pass gives A
                // and B to their boxes; C has a name, so it does not match the empty pattern and
                // reaches the third box in the second pass. The used flags keep a letter from
                // going into two boxes.
                if (used[index] || (byPattern && letters[index]->GetSpecialName() != box->GetGoodItemPatternName()))
                    continue;
                used[index] = true;
                box->InsertItemToBox(letters[index]);
                break;
            }
        }
    // Finishes directly from either stage, without waiting for the checks in Update.
    FinishGame();
}

void CLettersMinigame::Destroy()
{
    m_letters.clear();
    m_boxes.clear();
    CBaseMinigame::Destroy();
}

void RegisterLettersClasses()
{
    CLetterItemBox::GetStaticTypeInfo();
    CLetterItem::GetStaticTypeInfo();
    CLettersMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
