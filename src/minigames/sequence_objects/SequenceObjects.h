#pragma once
// Scene objects that watch a row of clickable symbol widgets and judge their
// presses against a fixed order, as a door that opens when its carved symbols
// are touched in the right order. They fire "OnCorrectSymbolPressed" for a
// good press, "OnSequenceSolved" when the whole order has been entered and
// "OnSequenceReset" when the attempt starts over. Towards the hint system an
// object offers its "Hint text" from "SetCanShowHint" on until it is solved,
// and stands on the symbol to press next (or on "Hint target" when set); its
// fast-forward action presses that symbol.
//
// CSequenceObject has ten fixed slots and may let a mistake pass unnoticed
// until the last symbol ("Reset After Mistake" false); a press while the
// player holds an inventory item is ignored. CSequenceObject2 keeps its
// symbols in a list of any length and resets at the first mistake.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CWidget;
class CHierarchyObject2D;
struct SEventCallInfo;

// What both sequence objects share: the hint fields, the events and the
// placement on the next symbol. Not a class of its own towards reflection:
// each sequence object registers these fields itself.
class CSequenceObjectCommon : public CGameObject
{
public:
    CSequenceObjectCommon();
    ~CSequenceObjectCommon() override;

    void SetCanShowHint() { m_canShowHint = true; }
    bool IsResolved() const { return m_resolved; }
    virtual void OnSymbolPressed(const SEventCallInfo& info) = 0;
    // Every symbol that resolves calls "OnSymbolPressed" when clicked (one
    // connection each, however often this runs).
    void ConnectSymbols();

    // ---- Overrides
    void OnLoad() override;
    bool OffersUseHint() override { return m_canShowHint && !m_resolved; }
    const std::string& GetGPActionHint() override { return m_hintText; }
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override;
    // "Hint text" is drawn in the black bar's font of the content kind; the
    // hint text is gathered with the hint comments' font.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

protected:
    // How the font gathering names the object's hint when the font is missing.
    virtual const char* HintKind() const = 0;
    // The symbol at the index, when the index lies inside the sequence and
    // the symbol resolves; null otherwise.
    virtual std::shared_ptr<CWidget> SymbolAt(size_t index) = 0;
    virtual size_t SequenceLength() const = 0;
    // The symbol a press places the object on; the one at the next index.
    virtual std::shared_ptr<CWidget> SymbolAfterPress() { return SymbolAt(NextIndex()); }
    virtual size_t NextIndex() const = 0;
    // Every symbol that resolves, for the load's connections.
    virtual std::vector<std::shared_ptr<CWidget>> LiveSymbols() = 0;
    // Registers the hint fields, the functions and the events on the type.
    template <class C> static void RegisterCommonFields(const std::shared_ptr<CClassTypeInfo>& type);
    // The press was made on the symbol the order expects next.
    bool IsExpected(size_t index, const SEventCallInfo& info);
    // Cancels a hint being shown and stands on the next symbol.
    void AfterPress();
    // Fires the event's trigger and its action list.
    void Fire(const char* name);
    // On the hint target, else on the symbol (when there is one).
    void Place(const std::shared_ptr<CWidget>& symbol);

    std::string m_hintText;
    reference_ptr<CHierarchyObject2D> m_hintTarget;
    bool m_resolved = false;
    bool m_canShowHint = false;
};

class CSequenceObject : public CSequenceObjectCommon
{
    TARVO_DECLARE_CLASS(CSequenceObject, CGameObject)

public:
    static constexpr size_t kSlotCount = 10;

    CSequenceObject();
    ~CSequenceObject() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSequenceObject> GetSelf();

    void OnSymbolPressed(const SEventCallInfo& info) override;
    void ResetSequence();
    int GetCurrentSymbol() const { return m_currentSymbol; }
    bool HasFailed() const { return m_failed; }

protected:
    std::shared_ptr<CWidget> SymbolAt(size_t index) override;
    size_t SequenceLength() const override;
    size_t NextIndex() const override { return m_currentSymbol < 0 ? kSlotCount : size_t(m_currentSymbol); }
    std::vector<std::shared_ptr<CWidget>> LiveSymbols() override;
    // Any of the ten slots at the index, whatever "Symbol count" says.
    std::shared_ptr<CWidget> SymbolAfterPress() override;
    const char* HintKind() const override { return "SequenceObjectHint"; }

private:
    void StartOver();

    // The slots, each a reflected field of its own ("Symbol 0" ...).
    reference_ptr<CWidget> m_symbol0, m_symbol1, m_symbol2, m_symbol3, m_symbol4;
    reference_ptr<CWidget> m_symbol5, m_symbol6, m_symbol7, m_symbol8, m_symbol9;
    static const std::array<reference_ptr<CWidget> CSequenceObject::*, kSlotCount> kSlots;
    int m_symbolCount = 10;
    bool m_resetAfterMistake = true;
    int m_currentSymbol = 0;
    bool m_failed = false;
};

class CSequenceObject2 : public CSequenceObjectCommon
{
    TARVO_DECLARE_CLASS(CSequenceObject2, CGameObject)

public:
    CSequenceObject2();
    ~CSequenceObject2() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSequenceObject2> GetSelf();

    void OnSymbolPressed(const SEventCallInfo& info) override;
    unsigned GetCurrentSymbol() const { return m_currentSymbol; }

protected:
    std::shared_ptr<CWidget> SymbolAt(size_t index) override;
    size_t SequenceLength() const override { return m_symbols.size(); }
    size_t NextIndex() const override { return m_currentSymbol; }
    std::vector<std::shared_ptr<CWidget>> LiveSymbols() override;
    const char* HintKind() const override { return "SequenceObject2Hint"; }

private:
    std::vector<reference_ptr<CWidget>> m_symbols;
    unsigned m_currentSymbol = 0;
};

void RegisterSequenceObjectClasses();
} // namespace Tarvo
