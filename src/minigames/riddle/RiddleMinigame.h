#pragma once
// The word riddle: a label shows a riddle's description and a row of letter
// labels spells its answer. Each letter label (CRiddleLetter) holds four
// candidate letters, "Letter0" being the right one, and shows the candidate
// at "Index"; a click steps on to the next candidate whose first byte differs
// from the one shown. The riddles are CWordRiddle records grouped under the
// minigame's "Riddles" entry; each start draws one (the kernel's NextRandom),
// looks its answer up in the dictionaries, centres the answer in the row of
// letter labels found under "Letters Root" (the others are hidden), gives
// every used label its letter and three letters of the answer drawn at
// random, and reveals and locks "Percent" per cent of the positions (never
// all; the first one first with "Start From First"). The riddle is solved
// when every label shows its right letter.
//
// The board never starts solved: the free letters are drawn again while the
// row spells the answer, for at most 100 rounds; an answer whose free letters
// can show nothing wrong (one repeated letter) starts as drawn and finishes at
// its first click. An "Index" outside 0 to 3 is taken modulo 4. Content
// without riddles, an answer without text, a missing letters root or too few
// letter labels log an error naming the minigame and leave it unsolvable by
// play; a skip still finishes it. The game keeps its state in the reflected
// fields of the minigame and its letters, so an attempt survives a save.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"
#include "widgets/Label.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CDropDownList;
struct SEventCallInfo;

class CRiddleLetter : public CLabel
{
    TARVO_DECLARE_CLASS(CRiddleLetter, CLabel)

public:
    static constexpr int kCandidateCount = 4;

    CRiddleLetter();
    ~CRiddleLetter() override;

    // Unlocks, stands on candidate 0 and empties the four candidates.
    void ClearLetters();
    // Writes the candidate at the index and steps the index on (a locked
    // letter ignores it): four calls after ClearLetters fill 0 to 3.
    void AddLetter(const std::string& letter);
    // Locked on candidate 0, shown.
    void Lock();
    // A free letter shows a candidate drawn at random.
    void Randomize();
    // Candidate 0 shown, the lock untouched.
    void ShowAnswer();
    // Locked, on candidate 0, or showing a candidate whose text is candidate 0's.
    bool IsCorrect() const;

    bool IsLocked() const { return m_locked; }
    // Always within 0 to 3.
    int GetIndex() const;
    const std::string& GetCandidate(int index) const;

    // ---- Overrides
    // A locked letter ignores every click (no events either).
    void Click(int kind, const vec2& position) override;
    void OnLoad() override;

private:
    void ShowCandidate();
    std::string& Candidate(int index);

    std::string m_letter0, m_letter1, m_letter2, m_letter3;
    static const std::array<std::string CRiddleLetter::*, kCandidateCount> kCandidates;
    int m_index = 0;
    bool m_locked = false;
};

class CWordRiddle : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CWordRiddle, CHierarchyObject)

public:
    CWordRiddle();
    ~CWordRiddle() override;

    const std::string& GetDescription() const { return m_description; }
    const std::string& GetDescriptionFont() const { return m_descriptionFont; }
    const std::string& GetAnswer() const { return m_answer; }
    const std::string& GetAnswerFont() const { return m_answerFont; }
    int GetPercent() const { return m_percent; }
    bool StartsFromFirst() const { return m_startFromFirst; }

    // ---- Overrides: the fonts of the description and the answer
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    std::string m_description;
    std::string m_descriptionFont = "DEFAULT";
    std::string m_answer;
    std::string m_answerFont = "DEFAULT";
    int m_percent = 0;
    bool m_startFromFirst = true;
};

class CRiddleMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRiddleMinigame, CBaseMinigame)

public:
    // The most rounds the start draws the free letters again.
    static constexpr int kMaxRedraws = 100;

    CRiddleMinigame();
    ~CRiddleMinigame() override;

    // Connected to each used letter's "OnClick".
    virtual void OnLabelClicked(const SEventCallInfo& info);
    // Every letter of "Letters" is correct (an empty list is).
    bool CheckSolution();
    // How many of an answer's letters are revealed: the per cent clamped to
    // 0..100, times the single-precision 0.01, times the length, truncated,
    // and at most length - 1.
    static int RevealedCount(int percent, int length);
    // The editor's list of the "Riddles" entry: "CWordRiddle" and its subclasses.
    static std::shared_ptr<CDropDownList> FillRiddleClassList();

    std::vector<std::shared_ptr<CRiddleLetter>> GetLetters();

    // ---- Overrides
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    // A game loaded in play wires its used letters again.
    void OnLoad() override;

private:
    void ConnectLetter(const std::shared_ptr<CRiddleLetter>& letter);

    reference_ptr<CHierarchyObject> m_lettersRoot;
    reference_ptr<CLabel> m_descriptionLabel;
    color m_lockColor{0.0f, 0.0f, 0.0f, 0.0f};
    color m_normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_disableLettersOnFinish = true;
    std::string m_clickSound;
    std::vector<reference_ptr<CRiddleLetter>> m_letters;
};

void RegisterRiddleClasses();
} // namespace Tarvo
