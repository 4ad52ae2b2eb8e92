/*
 * Runs a word puzzle in which each letter of a hidden answer is a label that clicks turn through
 * four candidates. The first start picks a riddle at random, deals its translated answer over the
 * labels below the letters root, and locks some of them as hints. A click turns the label first
 * and then reaches OnLabelClicked through the "OnClick" trigger, which checks all letters and
 * finishes the game when they are right. Candidate 0 holds the right letter throughout, and
 * locking, solving and checking all depend on that. Index, candidates and lock live in the labels,
 * while the minigame keeps only references to them.
 */
#include "minigames/riddle/RiddleMinigame.h"

#include "core/Kelm.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "values/TextUtils.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRiddleLetter, 0)
TARVO_IMPLEMENT_CLASS(CWordRiddle, 8)
TARVO_IMPLEMENT_CLASS(CRiddleMinigame, 0)

namespace
{
// Used both to register the field and to look it up in StartGame, so the two cannot drift apart.
constexpr const char* kRiddlesGroup = "Riddles";
// The trigger connection finds the handler by this name, so registration and ConnectLetter share
// the constant.
constexpr const char* kRiddleClickFunction = "OnLabelClicked";
constexpr const char* kRiddleSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// 0.01 as single precision (0.0099999998): the product, formed in double
// precision, comes out below a whole number that 0.01 would reach.
constexpr float kRiddlePercentFactor = 0.01f;

int NextCandidate(int index)
{
    return (index + 1) % CRiddleLetter::kCandidateCount;
}

// The first byte of a candidate (0 for an empty one).
char LeadByte(const std::string& letter)
{
    return letter.empty() ? '\0' : letter.front();
}
} // namespace

// ---- CRiddleLetter

const std::array<std::string CRiddleLetter::*, CRiddleLetter::kCandidateCount> CRiddleLetter::kCandidates = {
    &CRiddleLetter::m_letter0, &CRiddleLetter::m_letter1, &CRiddleLetter::m_letter2, &CRiddleLetter::m_letter3};

bool CRiddleLetter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRiddleLetter;
    type->AddField(CreateClassField("", "Letter0", &C::m_letter0));
    type->AddField(CreateClassField("", "Letter1", &C::m_letter1));
    type->AddField(CreateClassField("", "Letter2", &C::m_letter2));
    type->AddField(CreateClassField("", "Letter3", &C::m_letter3));
    type->AddField(CreateClassField("", "Index", &C::m_index));
    type->AddField(CreateClassField("", "Locked", &C::m_locked));
    return true;
}

CRiddleLetter::CRiddleLetter() = default;
CRiddleLetter::~CRiddleLetter() = default;

int CRiddleLetter::GetIndex() const
{
    // The second modulo is for negative values, whose remainder is negative in C++: -1 % 4 is -1,
    // then -1 + 4 = 3. An index of 5 gives 1.
    return ((m_index % kCandidateCount) + kCandidateCount) % kCandidateCount;
}

const std::string& CRiddleLetter::GetCandidate(int index) const
{
    // Takes any integer and wraps it as GetIndex does, so callers may pass m_index as it is. The
    // table of member pointers lets the four separately registered fields be used like an array.
    return this->*kCandidates[size_t(((index % kCandidateCount) + kCandidateCount) % kCandidateCount)];
}

std::string& CRiddleLetter::Candidate(int index)
{
    return this->*kCandidates[size_t(((index % kCandidateCount) + kCandidateCount) % kCandidateCount)];
}

void CRiddleLetter::ShowCandidate()
{
    SetText(GetCandidate(m_index));
}

void CRiddleLetter::OnLoad()
{
    CLabel::OnLoad();
    // Brings a stored index into 0 to 3 before play uses it.
    m_index = GetIndex();
}

void CRiddleLetter::Click(int kind, const vec2& position)
{
    // Only the left button and a touch turn a letter: a right click puts
    // back what the player carries.
    if (m_locked || (kind != ClickLeft && kind != ClickTouch))
        return;
    const int before = GetIndex();
    const int chosen = NextCandidate(before);
    m_index = chosen;
    // If the next candidate starts with the same byte as the current one, the click would seem to
    // do nothing, so the search goes on to the first that differs. With A, A, B, A at index 0,
    // candidate 1 is another A and the letter turns to B at index 2. The loop ends after one full
    // round, so four equal letters simply advance by one.
    if (LeadByte(GetCandidate(chosen)) == LeadByte(GetCandidate(before)))
        for (int next = NextCandidate(chosen); next != chosen; next = NextCandidate(next))
            if (LeadByte(GetCandidate(next)) != LeadByte(GetCandidate(chosen)))
            {
                m_index = next;
                break;
            }
    // The new letter is in place before the base handles the click, so a handler of "OnClick"
    // checks the letter the player now sees.
    ShowCandidate();
    CLabel::Click(kind, position);
}

void CRiddleLetter::ClearLetters()
{
    // Unlocking is part of clearing, because AddLetter ignores a locked letter. Index 0 makes the
    // next added letter the right answer.
    m_locked = false;
    m_index = 0;
    for (const auto member : kCandidates)
        (this->*member).clear();
}

void CRiddleLetter::AddLetter(const std::string& letter)
{
    if (m_locked)
        return;
    // Writes to the current slot and steps on. After ClearLetters, four calls fill slots 0 to 3
    // and bring the index back to 0; a fifth would overwrite the right letter.
    m_index = GetIndex();
    Candidate(m_index) = letter;
    m_index = NextCandidate(m_index);
}

void CRiddleLetter::Lock()
{
    m_locked = true;
    // A locked letter shows the right answer, and from now on Click, AddLetter and Randomize leave
    // it alone.
    m_index = 0;
    ShowCandidate();
}

void CRiddleLetter::Randomize()
{
    if (m_locked)
        return;
    // Slot 0 is among the results, so a letter may come up right by chance. StartGame checks the
    // whole board for that afterwards.
    m_index = int(NextRandom() % unsigned(kCandidateCount));
    ShowCandidate();
}

void CRiddleLetter::ShowAnswer()
{
    m_index = 0;
    ShowCandidate();
}

bool CRiddleLetter::IsCorrect() const
{
    const int index = GetIndex();
    // The text is compared as well as the index, because the fillers come from the answer and may
    // repeat the right letter. With A, T, A, S, index 2 is as correct as index 0.
    return m_locked || index == 0 || GetCandidate(index) == m_letter0;
}

// ---- CWordRiddle

bool CWordRiddle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWordRiddle;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Riddle Description", &C::m_description)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Riddle Description Font", &C::m_descriptionFont));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Riddle Answer", &C::m_answer)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Riddle Answer Font", &C::m_answerFont));
    type->AddField(CreateClassField("", "Percent", &C::m_percent));
    type->AddField(CreateClassField("", "Start From First", &C::m_startFromFirst));
    return true;
}

CWordRiddle::CWordRiddle() = default;
CWordRiddle::~CWordRiddle() = default;

bool CWordRiddle::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                  std::string& characters)
{
    // For its own two texts the riddle names the font and does not ask the base; the characters
    // argument is left untouched.
    if (property == "Riddle Description")
        fonts.push_back(m_descriptionFont);
    else if (property == "Riddle Answer")
        fonts.push_back(m_answerFont);
    else
        return CHierarchyObject::GetTextFontName(property, contentType, fonts, characters);
    return true;
}

void CWordRiddle::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHierarchyObject::GatherFontTexts(pairs);
    // Each text is paired with the font StartGame later gives to the label that shows it: the
    // description label for one, the letters for the other.
    pairs.emplace_back(m_descriptionFont, m_description);
    pairs.emplace_back(m_answerFont, m_answer);
}

// ---- CRiddleMinigame

bool CRiddleMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRiddleMinigame;
    type->AddField(CreateClassField("", "Letters Root", &C::m_lettersRoot));
    type->AddField(CreateClassField("", "Description Label", &C::m_descriptionLabel));
    type->AddField(CreateClassField("", "Lock Color", &C::m_lockColor));
    type->AddField(CreateClassField("", "Normal Color", &C::m_normalColor));
    type->AddField(CreateClassField("", "Disable Letters On Finish", &C::m_disableLettersOnFinish));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Letter Click Sound", &C::m_clickSound)),
                                       kFieldFileName),
                       kRiddleSoundFilter);
    type->AddField(CreateClassVectorField("", "Letters", &C::m_letters));
    // The same "Riddles" field is the group whose children StartGame collects, and its drop-down
    // offers the riddle classes listed by FillRiddleClassList.
    SetFieldListProvider(
        SetFieldGroup(ApplyFieldFlags(type->AddField(CreateTriggerField("", kRiddlesGroup)), kFieldDropDown),
                      kRiddlesGroup),
        &C::FillRiddleClassList);
    type->AddFunction(CreateFunctionDef(kRiddleClickFunction, &C::OnLabelClicked, 0));
    return true;
}

CRiddleMinigame::CRiddleMinigame() = default;
CRiddleMinigame::~CRiddleMinigame() = default;

std::shared_ptr<CDropDownList> CRiddleMinigame::FillRiddleClassList()
{
    // The list can also be asked for when there is no current core; it is then created directly.
    IKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list = core ? core->CreateDropDownList(11) : CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CWordRiddle");
    return list;
}

int CRiddleMinigame::RevealedCount(int percent, int length)
{
    if (length < 1)
        return 0;
    const int clamped = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    // The conversion cuts off the fraction. For 50 percent of 6 letters the product is just under
    // 3, so 2 are revealed.
    const int count = int(double(clamped) * double(kRiddlePercentFactor) * double(length));
    // At least one letter stays open, even at 100 percent; a one-letter answer gets no hint at
    // all. The drawing loop in StartGame also needs this limit to come to an end.
    return count < length - 1 ? count : length - 1;
}

std::vector<std::shared_ptr<CRiddleLetter>> CRiddleMinigame::GetLetters()
{
    // References whose object is gone are skipped, so the result can be shorter than m_letters.
    // The order is kept, and the returned pointers keep the letters alive while a caller works
    // through them.
    std::vector<std::shared_ptr<CRiddleLetter>> out;
    for (reference_ptr<CRiddleLetter>& entry : m_letters)
        if (std::shared_ptr<CRiddleLetter> letter = entry.lock())
            out.push_back(std::move(letter));
    return out;
}

bool CRiddleMinigame::CheckSolution()
{
    // One wrong letter is enough to fail. With no letters to check, the answer is true.
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        if (!letter->IsCorrect())
            return false;
    return true;
}

void CRiddleMinigame::ConnectLetter(const std::shared_ptr<CRiddleLetter>& letter)
{
    // Both StartGame and OnLoad connect letters, so the unique form is used to keep one click from
    // being handled twice.
    letter->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), kRiddleClickFunction);
}

void CRiddleMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // The riddle is drawn at the board's first start only: a board put aside
    // and taken up again (in this session or after a load) is the one the
    // player left; its letters keep their "OnClick" connections.
    if (!IsFirstTimeStarted() && !m_letters.empty())
        return;
    m_letters.clear();
    const std::shared_ptr<IHierarchyObjectCollection> riddles = CollectGroupChildrenOfType(
        GetSharedSelf(), GetStaticTypeInfo()->FindField(kRiddlesGroup, ""), CWordRiddle::GetStaticTypeInfo());
    // Besides reporting the empty group, this keeps the modulo below from dividing by zero.
    if (riddles->GetCount() < 1)
    {
        TARVO_LOG_ERROR(0, "%s: There is no riddles defined for that minigame object !", GetFullName().c_str());
        return;
    }
    const auto riddle = std::dynamic_pointer_cast<CWordRiddle>(
        riddles->GetObject(int(NextRandom() % unsigned(riddles->GetCount()))));
    std::string answer;
    IKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<ILocaleSystem> locale = core ? core->GetLocaleSystem() : nullptr;
    if (riddle && locale && !locale->TryGetText(riddle->GetAnswer().c_str(), answer))
        answer.clear();
    // Counted in characters, not bytes, because each label takes one character: "été" needs 3
    // labels although it has 5 bytes in UTF-8. A missing riddle, locale system or translation
    // leaves the answer empty and ends in the error below, so riddle is not null after this check.
    const int length = int(Util::Utf8Length(answer));
    if (length == 0)
    {
        TARVO_LOG_ERROR(0, "%s: There is no text for selected riddle ! (key '%s')", GetFullName().c_str(),
                        riddle ? riddle->GetAnswer().c_str() : "");
        return;
    }
    const std::shared_ptr<CHierarchyObject> root = m_lettersRoot.lock();
    if (!root)
    {
        TARVO_LOG_ERROR(0, "%s: Letters root is null !", GetFullName().c_str());
        return;
    }
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    // The order of the subtree is the order in which the word is spelled, so rearranging the label
    // objects changes where its letters appear.
    root->CollectSubtree(subtree);
    std::vector<std::shared_ptr<CRiddleLetter>> letters;
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (auto letter = std::dynamic_pointer_cast<CRiddleLetter>(object))
        {
            // The GUID is read before the next line moves the pointer away.
            m_letters.emplace_back(letter->GetGUID());
            letters.push_back(std::move(letter));
        }
    const int count = int(letters.size());
    if (count < length)
    {
        TARVO_LOG_ERROR(0, "%s: Too few letter objects for selected riddle (%d,%d)", GetFullName().c_str(), count,
                        length);
        return;
    }
    // The label is optional; without one the riddle is played with no description shown.
    if (const std::shared_ptr<CLabel> description = m_descriptionLabel.lock())
    {
        description->SetFontName(riddle->GetDescriptionFont());
        description->SetTranslatedText(riddle->GetDescription());
    }

    std::vector<bool> revealed(size_t(length), false);
    int toReveal = RevealedCount(riddle->GetPercent(), length);
    if (toReveal > 0 && riddle->StartsFromFirst())
    {
        // The first letter counts towards the total: if 2 letters are to be revealed, it is one of
        // them and a single random one follows.
        revealed[0] = true;
        --toReveal;
    }
    // A position already drawn is drawn again without being counted. Since fewer letters are
    // revealed than the word has, a free position is left for each draw.
    while (toReveal > 0)
    {
        const size_t drawn = NextRandom() % unsigned(length);
        if (!revealed[drawn])
        {
            revealed[drawn] = true;
            --toReveal;
        }
    }

    for (const std::shared_ptr<CRiddleLetter>& letter : letters)
        letter->SetVisible(false);
    // Centres the word in the row of labels. With 10 labels and 5 letters it starts at label 2 and
    // ends at label 6; the odd spare label falls at the end.
    const int first = (count - length) / 2;
    for (int i = 0; i < length; ++i)
    {
        const std::shared_ptr<CRiddleLetter>& letter = letters[size_t(first + i)];
        letter->SetFontName(riddle->GetAnswerFont());
        letter->SetVisible(true);
        letter->ClearLetters();
        // Earlier "OnClick" connections are dropped before the letter is connected to this board.
        letter->RemoveTrigger("OnClick");
        ConnectLetter(letter);
        // The right letter has to be added first, as slot 0 is the one treated as correct.
        letter->AddLetter(Util::Utf8Substr(answer, size_t(i), 1));
        // The fillers are drawn from the answer itself, so they may repeat each other or the right
        // letter.
        for (int k = 1; k < CRiddleLetter::kCandidateCount; ++k)
            letter->AddLetter(Util::Utf8Substr(answer, NextRandom() % unsigned(length), 1));
        if (revealed[size_t(i)])
        {
            // Locked only after the candidates are filled in, because a locked letter takes no
            // more of them.
            letter->Lock();
            letter->SetColor(m_lockColor);
        }
        else
        {
            letter->Randomize();
            letter->SetColor(m_normalColor);
        }
    }
    // A board that spells the answer already is drawn again; one that cannot
    // show anything wrong is taken as it is.
    for (int round = 0; round < kMaxRedraws && CheckSolution(); ++round)
        for (int i = 0; i < length; ++i)
            if (!revealed[size_t(i)])
                letters[size_t(first + i)]->Randomize();
}

void CRiddleMinigame::OnLabelClicked(const SEventCallInfo& /*info*/)
{
    if (!IsActive())
        return;
    // The sound plays for each click on an active board, the winning one included.
    if (!m_clickSound.empty())
        CHierarchyObject::PlaySound(m_clickSound);
    if (!CheckSolution())
        return;
    // The letters stop taking input before the finish is announced; without the option they can
    // still be turned afterwards.
    if (m_disableLettersOnFinish)
        for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
            letter->SetNoInput(true);
    FinishGame();
}

void CRiddleMinigame::AutoSolve()
{
    // Locked letters already show candidate 0, so this changes only the open ones. The finish
    // follows at once, without a check.
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        letter->ShowAnswer();
    FinishGame();
}

void CRiddleMinigame::ResetGame()
{
    // Keeps the riddle, the candidates and the hints; only unlocked letters are turned at random.
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        letter->Randomize();
}

void CRiddleMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (!IsActive())
        return;
    // Visible letters are the ones that spell the word; StartGame hid the spare labels, and they
    // need no click handler.
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        if (letter->IsVisible())
            ConnectLetter(letter);
}

void RegisterRiddleClasses()
{
    CRiddleMinigame::GetStaticTypeInfo();
    CRiddleLetter::GetStaticTypeInfo();
    CWordRiddle::GetStaticTypeInfo();
}
} // namespace Tarvo
