/*
 * Joins the cipher fields found below one root into a single puzzle. At load the root gathers weak
 * references to them and connects their solved triggers, by name, to one reflected function. That
 * function tests the whole cipher again at every report and fires the root's action list when no
 * live field is wrong. The per-frame update clears the reported flag once the cipher is no longer
 * solved, and announces a solved state that no trigger could announce. Solving from outside only
 * passes the request on to the fields, whose own reports then come back the same way.
 */
#include "minigames/cipher/CipherSlideRoot.h"

#include "game/services/CommentService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/cipher/CipherRotateField.h"
#include "minigames/cipher/CipherSlideField.h"
#include "minigames/cipher/CipherSymbols.h"
#include "minigames/cipher/CipherSymbolWheel.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCipherSlideRoot, 0)

namespace
{
constexpr const char* kCipherOnSolve = "OnSolve";
// Used both to register the function and to connect the triggers to it, so the two stay in step.
constexpr const char* kCipherSolvedFunction = "CiphersHasBeenSolved";
// Has to equal the trigger name the field classes register, since the connection is made by name.
constexpr const char* kCipherFieldSolved = "OnSolved";

// The locked pointer keeps a field alive for the length of its call; expired entries are skipped.
// The callback must not change the list it is being run over.
template <class T, class Fn> void ForEachLiveField(const std::vector<std::weak_ptr<T>>& list, Fn&& fn)
{
    for (const std::weak_ptr<T>& entry : list)
        if (const std::shared_ptr<T> field = entry.lock())
            fn(*field);
}
} // namespace

bool CCipherSlideRoot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCipherSlideRoot;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text", &C::m_hintText)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Can show hint", &C::m_canShowHint));
    AddActionListField(type, kCipherOnSolve);
    type->AddFunction(CreateFunctionDef("SetCanShowHint", &C::SetCanShowHint, 0));
    type->AddFunction(CreateFunctionDef(kCipherSolvedFunction, &C::CiphersHasBeenSolved, 0));
    type->AddFunction(CreateFunctionDef("Solve", &C::Solve, 0));
    type->AddFunction(CreateFunctionDef("IsSolved", &C::IsSolved, 0));
    return true;
}

CCipherSlideRoot::CCipherSlideRoot() = default;
CCipherSlideRoot::~CCipherSlideRoot() = default;

// Expired entries are counted too, so this tells what the load found and not what still exists;
// HasLiveField answers the latter.
size_t CCipherSlideRoot::GetFieldCount() const
{
    return m_slideFields.size() + m_rotateFields.size() + m_wheels.size();
}

bool CCipherSlideRoot::GetTextFontName(const std::string& property, int contentType,
                                       std::vector<std::string>& fonts, std::string& characters)
{
    // Must stay the same text as the field name given in RegisterFields, or the hint falls through
    // to the base class.
    if (property != "Hint text")
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    return true;
}

void CCipherSlideRoot::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    std::string font;
    // Without a font the hint pair is left out, but the pairs the base class added remain.
    if (!GetCommentService().GetHintFontName(font) || font.empty())
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for CipherSlideRootHint from CComment in %s!",
                        GetFullName().c_str());
        return;
    }
    pairs.emplace_back(font, m_hintText);
}

void CCipherSlideRoot::OnLoad()
{
    CGameObject::OnLoad();
    if (!IsInPlayedHierarchy(*this))
        return;
    // Emptied before gathering, so that a repeated load keeps no entries from the one before.
    m_slideFields.clear();
    m_rotateFields.clear();
    m_wheels.clear();
    CollectOfClass<CCipherSlideField>(*this, m_slideFields);
    CollectOfClass<CCipherRotateField>(*this, m_rotateFields);
    CollectOfClass<CCipherSlideField2>(*this, m_wheels);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    ForEachLiveField(m_slideFields, [&](CCipherSlideField& field)
                     { field.ConnectUniqueTriggerTo(kCipherFieldSolved, self, kCipherSolvedFunction); });
    ForEachLiveField(m_rotateFields, [&](CCipherRotateField& field)
                     { field.ConnectUniqueTriggerTo(kCipherFieldSolved, self, kCipherSolvedFunction); });
    ForEachLiveField(m_wheels, [&](CCipherSlideField2& field)
                     { field.ConnectUniqueTriggerTo(kCipherFieldSolved, self, kCipherSolvedFunction); });
    if (GetFieldCount() == 0)
        TARVO_LOG_ERROR(1, "Cipher root '%s' holds no cipher fields; it can never be solved", GetFullName().c_str());
}

bool CCipherSlideRoot::HasLiveField() const
{
    const auto live = [](const auto& entry) { return !entry.expired(); };
    return std::any_of(m_slideFields.begin(), m_slideFields.end(), live) ||
           std::any_of(m_rotateFields.begin(), m_rotateFields.end(), live) ||
           std::any_of(m_wheels.begin(), m_wheels.end(), live);
}

// Stops at the first live field that is wrong. Fields that are gone do not count against the
// cipher: of three with one expired, the two left decide.
bool CCipherSlideRoot::IsSolved() const
{
    // A root without fields (or whose fields are all gone) has nothing solved.
    bool anyLive = false;
    for (const std::weak_ptr<CCipherSlideField>& entry : m_slideFields)
        if (const std::shared_ptr<CCipherSlideField> field = entry.lock())
        {
            anyLive = true;
            if (!field->IsCorrect())
                return false;
        }
    for (const std::weak_ptr<CCipherRotateField>& entry : m_rotateFields)
        if (const std::shared_ptr<CCipherRotateField> field = entry.lock())
        {
            anyLive = true;
            if (!field->IsCorrect())
                return false;
        }
    for (const std::weak_ptr<CCipherSlideField2>& entry : m_wheels)
        if (const std::shared_ptr<CCipherSlideField2> field = entry.lock())
        {
            anyLive = true;
            // A wheel that is held or in an automatic spin reports unsolved even on a valid
            // symbol.
            if (!field->IsSolved())
                return false;
        }
    return anyLive;
}

// Runs at each field's report, so most calls may come too early: with three fields solved one
// after another, the first two return here and the third fires.
void CCipherSlideRoot::CiphersHasBeenSolved()
{
    // Within a minigame that waits for its start, the solved state is
    // announced when the minigame plays (see Update): its content's finish
    // would find it not started.
    if (!IsSolved() || m_reported || IsInWaitingMinigame(*this))
        return;
    // Set before the actions run, so that one leading back here does not fire the list a second
    // time.
    m_reported = true;
    FireActionsOfProperty(kCipherOnSolve);
}

// Polls because only the solved trigger is connected: a field leaving its solution sends the root
// nothing. A field that leaves and returns between two updates therefore causes no second
// announcement.
void CCipherSlideRoot::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    // A field has left its solution: the next solved state is announced again.
    if (m_reported && !IsSolved())
        m_reported = false;
    // Brought in front already solved (so saved, or put right while it
    // waited): announced now, so that it finishes.
    else if (!m_reported && IsInPlayingMinigame(*this) && IsSolved())
        CiphersHasBeenSolved();
}

// Leaves the reported flag alone and fires nothing itself. A wheel only starts its spin here, so
// IsSolved can still be false on return.
void CCipherSlideRoot::Solve()
{
    ForEachLiveField(m_slideFields, [](CCipherSlideField& field) { field.Solve(); });
    ForEachLiveField(m_rotateFields, [](CCipherRotateField& field) { field.Solve(); });
    ForEachLiveField(m_wheels, [](CCipherSlideField2& field) { field.Solve(); });
}

void CCipherSlideRoot::ExecuteFastForwardAction(const std::shared_ptr<CItem>& /*item*/)
{
    Solve();
}

void CCipherSlideRoot::Destroy()
{
    // With the lists empty IsSolved is false, so a report arriving during the base teardown fires
    // nothing.
    m_slideFields.clear();
    m_rotateFields.clear();
    m_wheels.clear();
    CGameObject::Destroy();
}

// The order here is slide field, wheel, rotate field, unlike the order in which OnLoad gathers
// them.
void RegisterCipherFieldClasses()
{
    CCipherSlideField::GetStaticTypeInfo();
    CCipherSlideField2::GetStaticTypeInfo();
    CCipherRotateField::GetStaticTypeInfo();
}

void RegisterCipherRootClasses()
{
    CCipherSlideRoot::GetStaticTypeInfo();
}
} // namespace Tarvo
