#pragma once
// The symbols minigame: a cipher typewriter.
//
// The machine has a row of letter keys ("Letters"), a row of number keys
// ("Numbers") and a row of labels ("Labels"); it uses the last eight keys of
// each row, position 0 being the last key. A key is a minigame piece whose
// texture name carries its symbol: the character just before the last ".".
// An empty key shows no image but keeps its last symbol in "Texture copy".
// Keys before the last eight are stores of symbols outside the machine:
// they are hidden at the first initialisation and their symbols lie as loose
// keys ("Loosen Letters", "Loosen Numbers").
//
// The player picks a symbol up (click, drag or grab), puts it on an empty key
// or exchanges it with another key's symbol; a released symbol goes back into
// the machine. The lever ("Lever") prints position after position, "Letter
// Print Time" apart: the letter shifted forward by the digit (wrapping after
// "z"), in upper case. The printed word equal to "Expected word" (ignoring
// case) finishes the minigame, also when a start finds it on the paper.
// Before launch the content may insert missing keys from the inventory
// ("Letter3Inserted", "Letter7Inserted": the item's last name character is
// the symbol).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMinigameObject;
class CLabel;
class CPanel;
class CWidget;
struct SEventCallInfo;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

using SymbolKeys = std::vector<std::shared_ptr<CMinigameObject>>;

class CSymbolsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSymbolsMinigame, CBaseMinigame)

public:
    // Solution used by a skip; printing it gives the default "Expected word".
    static constexpr const char* kSolutionLetters = "pnhsmcoi";
    static constexpr const char* kSolutionDigits = "31427605";
    static constexpr const char* kDefaultWord = "SOLUTION";

    CSymbolsMinigame();
    ~CSymbolsMinigame() override;

    // The character before the last "." of the key's texture name; 0 when
    // the key is empty or its name has no such character.
    static char GetKeyChar(const std::shared_ptr<CMinigameObject>& key);
    // The printed character of a letter and a digit symbol (upper case).
    static char ShiftLetter(char letter, char digit);
    // The first key of the list with the symbol; with onlyEmpty, keys that
    // show an image are skipped. A symbol of 0 never matches.
    static std::shared_ptr<CMinigameObject> FindKeyWithChar(const SymbolKeys& keys, char symbol, bool onlyEmpty);
    // The first empty key of the list with the given key's symbol.
    static std::shared_ptr<CMinigameObject> FindHiddenKeyLike(const SymbolKeys& keys,
                                                        const std::shared_ptr<CMinigameObject>& key);
    // FindHiddenKeyLike on the loose keys, the letter keys and the number keys.
    std::shared_ptr<CMinigameObject> FindFreeLooseKey(const std::shared_ptr<CMinigameObject>& key) const;
    std::shared_ptr<CMinigameObject> FindFreeLetterKey(const std::shared_ptr<CMinigameObject>& key) const;
    std::shared_ptr<CMinigameObject> FindFreeNumberKey(const std::shared_ptr<CMinigameObject>& key) const;
    static void SwapKeyTextures(const std::shared_ptr<CMinigameObject>& a, const std::shared_ptr<CMinigameObject>& b);
    // Every key stays in place while grabbed or dragged (the cursor panel carries its image).
    static void DisableMoveWithPointer(const SymbolKeys& keys);
    // Grab on or off for every key, with the cursor change while grabbed.
    static void SetGrabForAll(const SymbolKeys& keys, bool enabled);
    static void SetDragForAll(const SymbolKeys& keys, bool enabled);
    // The offset every key adds to the pointer while it moves with a drag.
    static void SetDragOffsetForAll(const SymbolKeys& keys, const vec2& offset);

    void ButtonLetterPressed(const SEventCallInfo& info);
    void ButtonNumberPressed(const SEventCallInfo& info);
    void LooseKeyPressed(const SEventCallInfo& info);
    void Letter3Inserted() { InsertLetterKey(3); }
    void Letter7Inserted() { InsertLetterKey(7); }
    void InsertLetterKey(int n);
    void LeverPushed();
    void PutKeyIntoMachine(const std::shared_ptr<CMinigameObject>& key);
    void PrintLetter();
    void PrintAllLetters();
    bool CheckWord();

    void OnMGOGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* grab);
    void OnMGOGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* grab);
    void OnMGOGrabCancel(const SEventCallInfo& info, SGrabGestureEventInfo* grab);
    void OnMGOGrabUpdate(const SEventCallInfo& info, SGrabGestureEventInfo* grab);
    void OnMGODragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void OnMGODragEnd(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void OnMGODragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    virtual void OnMGGetExpectedGestures(const SEventCallInfo& info);

    const SymbolKeys& GetLetterKeys() const { return m_letterKeys; }
    const SymbolKeys& GetNumberKeys() const { return m_numberKeys; }
    const SymbolKeys& GetLooseKeys() const { return m_looseKeys; }
    std::shared_ptr<CMinigameObject> GetHeldLetterKey() const { return m_heldLetter; }
    std::shared_ptr<CMinigameObject> GetHeldNumberKey() const { return m_heldNumber; }
    std::shared_ptr<CPanel> GetCursorPanel() { return m_cursorPanel.lock(); }
    bool IsPrinting() const { return m_printing; }
    const std::string& GetExpectedWord() const { return m_expectedWord; }

    bool IsMinigameBusy() const override;
    // A print under way is busy, and so is a skip until it has finished the
    // board; a fast forward (a save's) prints the rest of the word at once
    // and checks it, as the print's last frame would: a last pull of the
    // lever cut by the save finishes the board, and a skip ends as solved.
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void ResetCursor() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    // The paper shows the expected word and no print is under way (a save
    // kept the print of a last pull whose finish it did not): the machine
    // finishes as it is brought in front, as at the end of that print.
    bool StandsSolved() const override;
    void AutoSolve() override;

private:
    // The labels' texts, from the first printed position on.
    std::string PrintedWord() const;
    bool IsExpectedWord(const std::string& word) const;
    void PutBackCarriedKey();
    static bool IsPieceInList(const SymbolKeys& keys, const std::shared_ptr<CMinigameObject>& key);
    SymbolKeys AllKeys() const;
    void ShowCursorPanel(const std::string& textureName);
    void CheckLettersInserted();
    // Pick, drop or swap on a machine row (letters or numbers).
    void RowKeyPressed(const SEventCallInfo& info, std::shared_ptr<CMinigameObject>& held,
                       const std::shared_ptr<CMinigameObject>& otherHeld, const char* logName);
    bool ItemOnCursor() const;
    void DispatchKey(const std::shared_ptr<CMinigameObject>& key);
    // The piece a gesture ends on: the sender itself when the pointer is
    // within the distance of it, else the drop target.
    std::shared_ptr<CMinigameObject> GestureTarget(const SEventCallInfo& info,
                                                   const std::shared_ptr<IHierarchyObject>& dropTarget,
                                                   const vec2& pointer, float distance) const;
    void PlaceCursorPanelAtSender(const SEventCallInfo& info);

    reference_ptr<IHierarchyObject> m_letters;
    reference_ptr<IHierarchyObject> m_numbers;
    reference_ptr<CHierarchyObject> m_labelsRoot;
    reference_ptr<IHierarchyObject> m_looseLetters;
    reference_ptr<IHierarchyObject> m_looseNumbers;
    float m_letterPrintTime = 0.3f;
    std::string m_expectedWord = kDefaultWord;
    reference_ptr<CWidget> m_lever;
    vec2 m_dragOffset;
    reference_ptr<CPanel> m_cursorPanel;

    SymbolKeys m_letterKeys;
    SymbolKeys m_numberKeys;
    SymbolKeys m_looseKeys;
    std::vector<std::shared_ptr<CLabel>> m_labels;
    std::shared_ptr<CMinigameObject> m_heldLetter;
    std::shared_ptr<CMinigameObject> m_heldNumber;
    bool m_printing = false;
    int m_printIndex = 0;
    float m_printTimer = 0.0f;
};

void RegisterSymbolsClasses();
} // namespace Tarvo
