/*
 * Judges clicks on symbol widgets one at a time against a stored index into a fixed order. Loading
 * connects each symbol's click to the press function by name and puts the object on the symbol at
 * the current index. From then on a click reaches OnSymbolPressed, which moves the index, fires
 * the matching events and lastly repositions the object. The two concrete classes differ in how
 * they store symbols and treat mistakes, while the shared base reaches their order only through
 * SymbolAt, NextIndex and LiveSymbols. The fast-forward action clicks the expected symbol instead
 * of moving the index itself.
 */
#include "minigames/sequence_objects/SequenceObjects.h"

#include "game/items/Inventory.h"
#include "game/services/CommentService.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cstdio>
#include <limits>
#include <type_traits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSequenceObject, 0)
TARVO_IMPLEMENT_CLASS(CSequenceObject2, 0)

namespace
{
constexpr const char* kSequenceSolved = "OnSequenceSolved";
constexpr const char* kSequenceCorrect = "OnCorrectSymbolPressed";
constexpr const char* kSequenceReset = "OnSequenceReset";
// ConnectSymbols looks the handler up by this name and RegisterCommonFields registers it under the
// same one, so the two must stay equal.
constexpr const char* kSequencePressFunction = "OnSymbolPressed";
} // namespace

// ---- CSequenceObjectCommon

CSequenceObjectCommon::CSequenceObjectCommon() = default;
CSequenceObjectCommon::~CSequenceObjectCommon() = default;

template <class C> void CSequenceObjectCommon::RegisterCommonFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The cast is needed because the member is declared in the common base: &C::m_canShowHint has
    // the type of a pointer to a member of that base, not of C. The other inherited fields are
    // cast for the same reason.
    type->AddField(CreateClassField("", "Can show hint", static_cast<bool C::*>(&C::m_canShowHint)));
    // The first kind edits its hint as a display text; the list kind keeps a
    // plain string.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text", static_cast<std::string C::*>(&C::m_hintText))),
                    std::is_same_v<C, CSequenceObject> ? uint32_t(kFieldDisplayText) : 0u);
    type->AddField(CreateClassField("", "Hint target",
                                    static_cast<reference_ptr<CHierarchyObject2D> C::*>(&C::m_hintTarget)));
    type->AddFunction(CreateFunctionDef(kSequencePressFunction, &C::OnSymbolPressed, 0));
    type->AddFunction(CreateFunctionDef("SetCanShowHint", &C::SetCanShowHint, 0));
}

namespace
{
void AddSequenceEvents(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Each event is registered twice under one name, as an action list and as a trigger, because
    // Fire runs both. A new event has to be added to this list as well as fired.
    for (const char* name : {kSequenceSolved, kSequenceCorrect, kSequenceReset})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
}
} // namespace

void CSequenceObjectCommon::Fire(const char* name)
{
    FireTrigger(name);
    FireActionsOfProperty(name);
}

void CSequenceObjectCommon::OnLoad()
{
    CGameObject::OnLoad();
    ConnectSymbols();
    // An index outside the sequence gives a null symbol, and the object then keeps its position
    // unless a hint target is set.
    Place(SymbolAt(NextIndex()));
}

void CSequenceObjectCommon::ConnectSymbols()
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CWidget>& symbol : LiveSymbols())
        symbol->ConnectUniqueTriggerTo("OnClick", self, kSequencePressFunction);
}

bool CSequenceObjectCommon::IsExpected(size_t index, const SEventCallInfo& info)
{
    // The comparison is by widget identity at this one index, so the same widget may stand at
    // several places in the order. A symbol that does not resolve matches no press, and neither
    // does a sender that is not a widget, since the cast then gives null.
    const std::shared_ptr<CWidget> symbol = SymbolAt(index);
    return symbol && info.sender && symbol.get() == dynamic_cast<CWidget*>(info.sender.get());
}

void CSequenceObjectCommon::AfterPress()
{
    // Runs after the press has been judged, so NextIndex already tells the new place: one further
    // after a good press, 0 after a restart.
    CancelHint();
    Place(SymbolAfterPress());
}

void CSequenceObjectCommon::Place(const std::shared_ptr<CWidget>& symbol)
{
    // The hint target wins over the symbol on every call, so with one set the object does not
    // follow the sequence.
    if (const std::shared_ptr<CHierarchyObject2D> target = m_hintTarget.lock())
    {
        SetGlobalPosition(target->GetGlobalPosition());
        return;
    }
    if (symbol)
        SetGlobalPosition(symbol->GetGlobalPosition());
}

void CSequenceObjectCommon::ExecuteFastForwardAction(const std::shared_ptr<CItem>& item)
{
    CGameObject::ExecuteFastForwardAction(item);
    // Presses one symbol per call, and does nothing more than the base action when the index is
    // outside the sequence or the symbol does not resolve.
    if (const std::shared_ptr<CWidget> symbol = SymbolAt(NextIndex()))
        symbol->Click(ClickLeft, vec2(0.0f, 0.0f));
}

bool CSequenceObjectCommon::GetTextFontName(const std::string& property, int contentType,
                                            std::vector<std::string>& fonts, std::string& characters)
{
    if (property != "Hint text")
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    return true;
}

void CSequenceObjectCommon::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    std::string font;
    if (!GetCommentService().GetHintFontName(font))
    {
        TARVO_LOG_ERROR(0, "[GatherFontTexts] Unable to get font name for %s from CComment in %s!", HintKind(),
                        GetFullName().c_str());
        // The pairs gathered by the base class stay in the list; only the hint text is left out.
        return;
    }
    pairs.emplace_back(font, m_hintText);
}

// ---- CSequenceObject

bool CSequenceObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSequenceObject;
    for (size_t slot = 0; slot < kSlotCount; ++slot)
    {
        // The longest name here, "Symbol 9", takes 9 bytes with its terminator.
        char name[16];
        std::snprintf(name, sizeof name, "Symbol %zu", slot);
        type->AddField(CreateClassField("", name, kSlots[slot]));
    }
    type->AddField(CreateClassField("", "Symbol count", &C::m_symbolCount));
    type->AddField(CreateClassField("", "Reset After Mistake", &C::m_resetAfterMistake));
    ApplyFieldFlags(type->AddField(CreateClassField("", "current_symbol", &C::m_currentSymbol)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "resolved", static_cast<bool C::*>(&C::m_resolved))),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Failed", &C::m_failed)), kFieldReadOnly);
    RegisterCommonFields<C>(type);
    type->AddFunction(CreateFunctionDef("ResetSequence", &C::ResetSequence, 0));
    AddSequenceEvents(type);
    return true;
}

// The position in this table is both the index in the order and the number in the field name
// "Symbol N", so reordering the entries would tie the names to other slots.
const std::array<reference_ptr<CWidget> CSequenceObject::*, CSequenceObject::kSlotCount> CSequenceObject::kSlots = {
    &CSequenceObject::m_symbol0, &CSequenceObject::m_symbol1, &CSequenceObject::m_symbol2,
    &CSequenceObject::m_symbol3, &CSequenceObject::m_symbol4, &CSequenceObject::m_symbol5,
    &CSequenceObject::m_symbol6, &CSequenceObject::m_symbol7, &CSequenceObject::m_symbol8,
    &CSequenceObject::m_symbol9};

CSequenceObject::CSequenceObject() = default;
CSequenceObject::~CSequenceObject() = default;

std::shared_ptr<CSequenceObject> CSequenceObject::GetSelf()
{
    return std::dynamic_pointer_cast<CSequenceObject>(GetSharedSelf());
}

size_t CSequenceObject::SequenceLength() const
{
    // A negative count must not reach the cast: -1 would become the largest size_t and let every
    // index pass as inside the sequence.
    return m_symbolCount < 0 ? 0 : size_t(m_symbolCount);
}

std::shared_ptr<CWidget> CSequenceObject::SymbolAt(size_t index)
{
    // Only the ten slots exist, whatever "Symbol count" says.
    if (index >= SequenceLength() || index >= kSlotCount)
        return nullptr;
    return (this->*kSlots[index]).lock();
}

std::shared_ptr<CWidget> CSequenceObject::SymbolAfterPress()
{
    // Unlike SymbolAt this ignores the count: with a count of 3 and slot 3 filled, the third press
    // places the object on slot 3. A negative index arrives here as kSlotCount and gives null.
    const size_t index = NextIndex();
    return index < kSlotCount ? (this->*kSlots[index]).lock() : nullptr;
}

std::vector<std::shared_ptr<CWidget>> CSequenceObject::LiveSymbols()
{
    std::vector<std::shared_ptr<CWidget>> live;
    // Slots at or past the count are connected too, so a click on a widget that stands only there
    // is still judged, as a mistake.
    for (reference_ptr<CWidget> CSequenceObject::*slot : kSlots)
        if (std::shared_ptr<CWidget> symbol = (this->*slot).lock())
            live.push_back(std::move(symbol));
    return live;
}

void CSequenceObject::StartOver()
{
    // The state is cleared before the event fires, so its handlers already see index 0 and no
    // failure.
    m_currentSymbol = 0;
    m_failed = false;
    Fire(kSequenceReset);
}

void CSequenceObject::OnSymbolPressed(const SEventCallInfo& info)
{
    if (m_resolved || !AcceptsInput())
        return;
    // Returning here also skips AfterPress: a shown hint stays and the object does not move.
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance(); inventory && inventory->GetPickedItem())
        return;
    // Judged before the index moves on, since the press belongs to the old index.
    const bool good = m_currentSymbol >= 0 && IsExpected(size_t(m_currentSymbol), info);
    // Held at the largest int, past every symbol: its increment overflowed.
    m_currentSymbol = AddWithinInt(m_currentSymbol, 1);
    // At or past the count, not only at it: an index stored past it, or a
    // count of 0 or below, else let hidden mistakes count on without end.
    const bool last = m_currentSymbol >= m_symbolCount;
    // With a count of 3 and "Reset After Mistake" off, the presses wrong, right, right go like
    // this: the first sets m_failed and the index becomes 1, the second makes it 2, the third
    // makes it 3 and is the last. That press is good, but m_failed sends it to StartOver instead
    // of solving.
    if (good)
    {
        Fire(kSequenceCorrect);
        if (last)
        {
            if (m_failed)
                StartOver();
            else
            {
                m_resolved = true;
                Fire(kSequenceSolved);
            }
        }
    }
    else if (m_resetAfterMistake || last)
        StartOver();
    else
    {
        // A passed-over mistake fires the same event as a good press, so only m_failed tells them
        // apart until the last symbol.
        Fire(kSequenceCorrect);
        m_failed = true;
    }
    AfterPress();
}

void CSequenceObject::ResetSequence()
{
    if (m_resolved || !IsActive())
        return;
    m_currentSymbol = 0;
    Fire(kSequenceReset);
}

// ---- CSequenceObject2

bool CSequenceObject2::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSequenceObject2;
    type->AddField(CreateClassVectorField("", "symbols", &C::m_symbols));
    type->AddField(CreateClassField("", "current_symbol", &C::m_currentSymbol));
    type->AddField(CreateClassField("", "resolved", static_cast<bool C::*>(&C::m_resolved)));
    RegisterCommonFields<C>(type);
    AddSequenceEvents(type);
    return true;
}

CSequenceObject2::CSequenceObject2() = default;
CSequenceObject2::~CSequenceObject2() = default;

std::shared_ptr<CSequenceObject2> CSequenceObject2::GetSelf()
{
    return std::dynamic_pointer_cast<CSequenceObject2>(GetSharedSelf());
}

std::shared_ptr<CWidget> CSequenceObject2::SymbolAt(size_t index)
{
    return index < m_symbols.size() ? m_symbols[index].lock() : nullptr;
}

std::vector<std::shared_ptr<CWidget>> CSequenceObject2::LiveSymbols()
{
    std::vector<std::shared_ptr<CWidget>> live;
    for (reference_ptr<CWidget>& entry : m_symbols)
        if (std::shared_ptr<CWidget> symbol = entry.lock())
            live.push_back(std::move(symbol));
    return live;
}

void CSequenceObject2::OnSymbolPressed(const SEventCallInfo& info)
{
    if (m_resolved || !AcceptsInput())
        return;
    if (IsExpected(m_currentSymbol, info))
    {
        ++m_currentSymbol;
        Fire(kSequenceCorrect);
        if (m_currentSymbol >= m_symbols.size())
        {
            // Set before the event fires, so a handler that asks IsResolved gets true and a press
            // made from it is ignored.
            m_resolved = true;
            Fire(kSequenceSolved);
        }
    }
    else
    {
        // The wrong press is not tried as a new first symbol. For the order A, B, C the presses A,
        // A take the index to 1 and back to 0, and A has to be pressed once more to reach 1.
        m_currentSymbol = 0;
        Fire(kSequenceReset);
    }
    AfterPress();
}

void RegisterSequenceObjectClasses()
{
    CSequenceObject::GetStaticTypeInfo();
    CSequenceObject2::GetStaticTypeInfo();
}
} // namespace Tarvo
