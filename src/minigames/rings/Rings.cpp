/*
 * Runs a puzzle of concentric rings that are dragged round to target angles. InitializeGame
 * gathers the pieces, sorts them, links partners and, on the first set-up, scrambles them; ring
 * numbers, targets and highlights go by that sorted order. A drag start fills m_held through
 * OnRingClick, and Update then turns that ring by the pointer's steps until DropHoldObject lets it
 * go. With nothing held, Update waits out the scramble, tests the pattern, starts AlignRings and
 * in the end calls FinishGame.
 */
#include "minigames/rings/Rings.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRingsMinigame, 0)

namespace
{
constexpr float kRingsPi = 3.1415927f;
constexpr float kRingsTwoPi = kRingsPi + kRingsPi;
// In degrees, like m_tolerance. This one ends the game, while m_tolerance starts the alignment.
constexpr float kRingsFinishTolerance = 0.5f;
constexpr const char* kRingsSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr float kRingsAlignSeconds = 1.0f;
// RegisterFields registers the handlers under these names and InitializeGame connects the drag
// events to them by name, so both places have to use the same constants.
constexpr const char* kOnRingClick = "OnRingClick";
constexpr const char* kDropHoldObject = "DropHoldObject";
constexpr int kRingsLeftButton = 1;

// The left button was let go in this frame.
bool RingsButtonReleased()
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input && input->WasKeyReleased(kRingsLeftButton);
}

float NormalisedRingAngle(float value)
{
    // The inner fmod keeps the sign of its input, so a full turn is added and the remainder taken
    // again: -90 degrees gives 270, and 90 gives 450 and then 90. The result lies from 0 up to,
    // but not including, a full turn.
    return std::fmod(std::fmod(value, kRingsTwoPi) + kRingsTwoPi, kRingsTwoPi);
}

// The unit vector of v (zero stays zero).
vec2 RingUnit(const vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // The zero case avoids a division by zero when the pointer stands exactly on a ring's centre;
    // TurnHeldRing then gets an angle of 0 from atan2 rather than a NaN.
    return length > 0.0f ? vec2(v.x / length, v.y / length) : vec2();
}

// Plain comparisons do not depend on the locale and are defined for negative char values, unlike
// the standard isspace and isdigit.
bool IsRingsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsRingsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A ring number at the position, followed by ";": read as a decimal integer
// after blanks (a sign is read too), then the position moves past every
// digit and blank from where it started, which must reach the ";" (so a
// sign never passes). False for no digits, a number beyond an int or no ";".
bool ReadRingNumber(const char*& at, const char* end, int& number)
{
    const char* p = at;
    while (p < end && IsRingsSpace(*p))
        ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* const digits = p;
    // Wider than int, so that the step past INT_MAX can still be computed and refused before it
    // overflows.
    long long value = 0;
    for (; p < end && IsRingsDigit(*p); ++p)
        if ((value = value * 10 + (*p - '0')) > INT_MAX)
            return false;
    if (p == digits)
        return false;
    // The second scan starts again from the entry's position, not from the number's end, and knows
    // no sign, line break or letter. "12 ;" passes and leaves the position after the semicolon;
    // "+12;" and "12x;" fail here.
    const char* next = at;
    while (next < end && (IsRingsDigit(*next) || *next == ' ' || *next == '\t'))
        ++next;
    if (next == end || *next != ';')
        return false;
    // The outputs are written after the last check, so a refused number leaves both the position
    // and the caller's value as they were.
    number = negative ? -int(value) : int(value);
    at = next + 1;
    return true;
}

// The ratio at the position: a decimal number after blanks (sign, point and
// exponent allowed), 0 where none stands. False for a number beyond a float.
bool ReadRingRatio(const char* at, const char* end, float& ratio)
{
    while (at < end && IsRingsSpace(*at))
        ++at;
    // std::from_chars takes neither leading blanks nor a plus sign, so both are stepped over by
    // hand. In "+-2" the plus stays, no digits are found behind it and the ratio reads as 0.
    if (at < end && *at == '+' && at + 1 < end && *(at + 1) != '-')
        ++at;
    const char* p = at;
    if (p < end && *p == '-')
        ++p;
    const char* const mantissa = p;
    while (p < end && IsRingsDigit(*p))
        ++p;
    bool any = p != mantissa;
    if (p < end && *p == '.')
        for (++p; p < end && IsRingsDigit(*p); ++p)
            any = true;
    if (!any)
    {
        ratio = 0.0f;
        return true;
    }
    // An exponent counts if at least one digit follows it: "2e3" reads as 2000, while "2e" and
    // "2e+" read as 2.
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && IsRingsDigit(*q))
            for (p = q; p < end && IsRingsDigit(*p);)
                ++p;
    }
    // The range ends at the last character accepted above, so words such as "inf" never reach the
    // conversion. A value too large for a float, such as 1e50, comes back with an error code.
    const std::from_chars_result read = std::from_chars(at, p, ratio);
    return read.ec == std::errc() && std::isfinite(ratio);
}
} // namespace

// With three rings, "1;2;0.5\n2;3;-1" gives two links: ring 1 turns ring 2 by half as much, and
// ring 2 turns ring 3 as far the other way. Links are appended to what the vector already holds,
// and an empty text succeeds with none.
bool CRingsMinigame::ParsePartnerLinks(const std::string& text, size_t ringCount, std::vector<SRingLink>& links)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end)
    {
        SRingLink link;
        if (!ReadRingNumber(at, end, link.ring) || !ReadRingNumber(at, end, link.partner) ||
            !ReadRingRatio(at, end, link.ratio))
            return false;
        // The test for at least 1 comes first, so a negative number is never converted to an
        // unsigned one.
        const auto inRange = [ringCount](int number) { return number >= 1 && size_t(number) <= ringCount; };
        if (!inRange(link.ring) || !inRange(link.partner) || link.ring == link.partner)
            return false;
        links.push_back(link);
        // The entry ends at the next backslash and the character after it.
        const char* const mark = std::find(at, end, '\\');
        at = mark == end ? end : std::min(mark + 2, end);
    }
    return true;
}

bool CRingsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRingsMinigame;
    type->AddField(CreateClassField("", "Rings Parent", &C::m_ringsParent));
    type->AddField(CreateClassField("", "Partners description", &C::m_partners));
    type->AddField(CreateClassField("", "Ring Angle Tolerance", &C::m_tolerance));
    SetFieldStep(SetFieldPrecision(type->AddField(CreateClassVectorField("", "Desired Degrees", &C::m_desired)), 1),
                 0.1f);
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Highlight widgets", &C::m_highlights)),
                        "Each highlight widget must be child of corresponding ring in order to rotate with it");
    type->AddField(CreateClassField("", "Highlight fade time", &C::m_highlightFadeTime));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Sound on rotate", &C::m_rotateSound)), kFieldFileName),
        kRingsSoundFilter);
    type->AddField(CreateClassField("", "Time to fire sound", &C::m_soundInterval));
    // This field and the next are running state as well as fields: RandomizeRings and AutoSolve
    // write them, and Update counts the one down and clears the other.
    type->AddField(CreateClassField("", "Randomization Timeout", &C::m_randomizationTimeout));
    type->AddField(CreateClassField("", "Perform Skip", &C::m_performSkip));
    type->AddFunction(CreateFunctionDef(kOnRingClick, &C::OnRingClick, 0));
    type->AddFunction(CreateFunctionDef(kDropHoldObject, &C::DropHoldObject, 0));
    return true;
}

CRingsMinigame::CRingsMinigame() = default;
CRingsMinigame::~CRingsMinigame() = default;

float CRingsMinigame::TargetOf(size_t index) const
{
    // A list shorter than the rings is allowed. Values go through the same normalisation as the
    // rotations, so the two can be subtracted directly.
    return NormalisedRingAngle(index < m_desired.size() ? m_desired[index] : 0.0f);
}

void CRingsMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    // A repeated set-up starts from an empty list, or each ring would be listed twice and the
    // numbers in the partners text would shift.
    m_rings.clear();
    std::vector<std::shared_ptr<CMinigameObject>> rings;
    std::shared_ptr<CHierarchyObject> parent = m_ringsParent.lock();
    GatherMinigameObjects(rings, parent ? std::static_pointer_cast<IHierarchyObject>(parent) : GetSharedSelf());
    const std::shared_ptr<CRingsMinigame> self = SharedFromThis();
    for (size_t i = 0; i < rings.size(); ++i)
    {
        // Each ring turns in place under a drag, drawn where it stands.
        const std::shared_ptr<CMinigameObject>& ring = rings[i];
        ring->SetDragEnabled(true);
        ring->SetMoveWithDrag(false);
        ring->SetDragDefaultRenderGroup(true);
        ring->ConnectUniqueTriggerTo("OnDragStart", self, kOnRingClick);
        ring->ConnectUniqueTriggerTo("OnDragEnd", self, kDropHoldObject);
        if (i < m_highlights.size())
            if (const std::shared_ptr<CWidget> highlight = m_highlights[i].lock())
                highlight->FadeOut(0.0f);
    }
    // Sorting has to come before ParsePartners, whose numbers are positions in this order. The
    // stable sort leaves rings of equal width in the order they were gathered.
    std::stable_sort(rings.begin(), rings.end(), SCompareByWidth());
    for (const std::shared_ptr<CMinigameObject>& ring : rings)
        m_rings.push_back(SRing{ring, {}});
    if (!ParsePartners())
        TARVO_LOG_ERROR(1, "%s: Partners description parse error", GetFullName().c_str());
    // Later set-ups keep the rings' present rotations. The scramble runs after the partners are
    // linked, because it turns partners too.
    if (IsFirstTimeInitialized())
        RandomizeRings(0.0f);
}

bool CRingsMinigame::ParsePartners()
{
    if (!CheckDescriptionLength(*this, "Partners description", m_partners))
        return false;
    std::vector<SRingLink> links;
    const bool read = ParsePartnerLinks(m_partners, m_rings.size(), links);
    // The parser has checked the numbers against the same ring count, so taking 1 off gives a
    // valid index. Links read before a bad entry are stored as well. Partners are weak pointers,
    // so two rings linked to each other do not keep each other alive.
    for (const SRingLink& link : links)
        m_rings[size_t(link.ring - 1)].partners.push_back(SPartner{m_rings[size_t(link.partner - 1)].ring, link.ratio});
    return read;
}

// Compares the shorter way round: 350 degrees against a target of 10 differ by 340, which becomes
// 20. An expired ring is passed over and its index still counts, so the targets of the rings after
// it do not shift. An empty list is within any tolerance.
bool CRingsMinigame::IsPatternWithinTolerance(float toleranceDegrees)
{
    for (size_t i = 0; i < m_rings.size(); ++i)
    {
        const std::shared_ptr<CMinigameObject> ring = m_rings[i].ring.lock();
        if (!ring)
            continue;
        float diff = std::fabs(NormalisedRingAngle(ring->GetRotation()) - TargetOf(i));
        if (diff > kRingsPi)
            diff = kRingsTwoPi - diff;
        if (diff > toleranceDegrees * kRingsPi / 180.0f)
            return false;
    }
    return true;
}

void CRingsMinigame::AlignRings()
{
    // Makes OnRingClick refuse grabs and keeps Update from starting the alignment again in each
    // frame.
    m_aligning = true;
    for (size_t i = 0; i < m_rings.size(); ++i)
    {
        const std::shared_ptr<CMinigameObject> ring = m_rings[i].ring.lock();
        if (!ring)
            continue;
        // The same local rotation the pattern test reads: turned by the
        // global rotation, rings below a turned parent would stop off their
        // targets, and the game would never finish (aligning refuses grabs).
        const float diff = std::fmod(NormalisedRingAngle(ring->GetRotation()) - TargetOf(i) + kRingsTwoPi, kRingsTwoPi);
        // Takes the shorter way to the target. At 350 degrees with a target of 10, the difference
        // is 340 and the ring turns 20 forward; at 30 it is 20 and the ring turns 20 back.
        const float turn = diff > kRingsPi ? kRingsTwoPi - diff : -diff;
        RotateObject(ring, turn, kRingsAlignSeconds, 0.0f);
    }
}

void CRingsMinigame::RotateRing(const std::shared_ptr<CHierarchyObject2D>& ring, float angle, float time)
{
    if (!ring)
        return;
    // A positive time hands the turn to RotateObject to be played over that many seconds; zero or
    // less turns the ring at once, as dragging and the first scramble need.
    if (time > 0.0f)
        RotateObject(ring, angle, time, 0.0f);
    else
        ring->RotateBy(angle);
}

void CRingsMinigame::RotateRingWithPartners(const std::shared_ptr<CHierarchyObject2D>& ring, float angle, float time)
{
    RotateRing(ring, angle, time);
    const SRing* found = nullptr;
    for (const SRing& entry : m_rings)
        if (entry.ring.lock() == ring)
            found = &entry;
    if (!found)
        return;
    // Partners go through RotateRing and not through this method again, so two rings that name
    // each other cannot recurse. A turn of 0.2 with a factor of -0.5 turns the partner by -0.1.
    for (const SPartner& partner : found->partners)
        if (const std::shared_ptr<CMinigameObject> other = partner.ring.lock())
            RotateRing(other, angle * partner.factor, time);
}

void CRingsMinigame::RandomizeRings(float time)
{
    // Update tests nothing until this has run out; the extra tenth of a second lets a timed
    // scramble end before the pattern is read.
    m_randomizationTimeout = time + 0.1f;
    for (const SRing& entry : m_rings)
        if (const std::shared_ptr<CMinigameObject> ring = entry.ring.lock())
        {
            // Gives 0 to 0.9999, which becomes up to ten full turns. A draw of 2500 makes 2.5
            // turns, so the ring ends half a turn away, while a partner with a factor of 0.5 makes
            // 1.25 and ends a quarter turn away.
            const float fraction = float(NextRandom() % 10000) / 10000.0f;
            RotateRingWithPartners(ring, fraction * 10.0f * kRingsTwoPi, time);
        }
}

void CRingsMinigame::OnRingClick(const SEventCallInfo& info)
{
    if (!IsMinigameActive() || m_aligning)
        return;
    const auto ring = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!ring)
        return;
    m_held = ring;
    // Sets the starting point for TurnHeldRing; without it the first step would be measured from
    // where an earlier drag ended.
    m_lastPointer = ring->GetLastPointerPosition();
    if (const std::shared_ptr<CWidget> highlight = HighlightOf(*ring))
        highlight->FadeIn(m_highlightFadeTime);
}

void CRingsMinigame::DropHoldObject()
{
    // The ring goes on to where the drag ended: with a quick hand the
    // pointer's last step, in the frame of the release, is a large part of
    // the turn.
    if (m_held)
        TurnHeldRing();
    if (m_held)
        if (const std::shared_ptr<CWidget> highlight = HighlightOf(*m_held))
            highlight->FadeOut(m_highlightFadeTime);
    // Released last, since the final turn and the fade-out both need the ring. A second call finds
    // nothing held and does nothing, so the drag's end and ResetCursor may both arrive.
    m_held.reset();
}

std::shared_ptr<CWidget> CRingsMinigame::HighlightOf(const CMinigameObject& ring)
{
    for (size_t i = 0; i < m_rings.size() && i < m_highlights.size(); ++i)
        if (m_rings[i].ring.lock().get() == &ring)
            return m_highlights[i].lock();
    return nullptr;
}

// The clock restarts from 0 and drops any excess: with an interval of 0.5 and steps of 0.2 the
// sound is due at 0.6, and counting begins afresh. The clock restarts even when no sound is set.
void CRingsMinigame::TurnSoundStep(float timeStep)
{
    m_soundClock += timeStep;
    if (m_soundClock < m_soundInterval)
        return;
    m_soundClock = 0.0f;
    if (m_rotateSound.empty())
        return;
    PlaySound(m_rotateSound);
    ++m_rotateSoundCount;
}

void CRingsMinigame::ResetCursor()
{
    CBaseMinigame::ResetCursor();
    DropHoldObject();
}

void CRingsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsMinigameActive() || IsInEditorHierarchy())
        return;
    if (!m_held)
    {
        // While a scramble plays, neither the skip nor the pattern tests run; a skip asked for
        // meanwhile waits in m_performSkip.
        if (m_randomizationTimeout > 0.0f)
        {
            m_randomizationTimeout -= timeStep;
            return;
        }
        if (m_performSkip)
        {
            m_performSkip = false;
            AlignRings();
        }
        m_soundClock = 0.0f;
        // Tested before the m_aligning check, because this is how an alignment under way ends the
        // game.
        if (IsPatternWithinTolerance(kRingsFinishTolerance))
        {
            FinishGame();
            return;
        }
        if (m_aligning)
            return;
        if (IsPatternWithinTolerance(m_tolerance))
        {
            TARVO_LOG_DEBUG(1, "Ring pattern within tolerance treshhold: Adjusting rings.");
            AlignRings();
        }
        return;
    }
    // Only turning counts towards the sound's interval; the sound is due
    // whenever that count has reached it (every frame with an interval of 0).
    TurnSoundStep(TurnHeldRing() != 0.0f ? timeStep : 0.0f);
    // Catches a release in a frame where the ring is still held; if the drag's end has already
    // come, m_held is empty and nothing more happens.
    if (m_held && RingsButtonReleased())
        ResetCursor();
}

// Needs a held ring; both callers check for one. Each call consumes the pointer's step, so a
// second call with the pointer unmoved turns nothing.
float CRingsMinigame::TurnHeldRing()
{
    const vec2 pointer = m_held->GetLastPointerPosition();
    const vec2& centre = m_held->GetGlobalPosition();
    const vec2 before = RingUnit(m_lastPointer - centre);
    const vec2 now = RingUnit(pointer - centre);
    m_lastPointer = pointer;
    // With x and y swapped, the angle runs from the y axis, which is why the new one is subtracted
    // from the old. A step from (1, 0) to (0, 1) gives half pi minus 0, a quarter turn.
    float delta = std::atan2(before.x, before.y) - std::atan2(now.x, now.y);
    // Brings a step across the seam of atan2 back to the short way: from 3.1 to -3.1 gives 6.2,
    // which becomes about -0.08. Without this the ring, and its partners by their factors, would
    // turn nearly a full circle.
    if (std::fabs(delta) > kRingsPi)
        delta += delta > 0.0f ? -kRingsTwoPi : kRingsTwoPi;
    RotateRingWithPartners(m_held, delta, 0.0f);
    return delta;
}

void CRingsMinigame::StartGame()
{
    for (const SRing& entry : m_rings)
        if (const std::shared_ptr<CMinigameObject> ring = entry.ring.lock())
            ring->ShowOverCursor();
}

void CRingsMinigame::FinishGame()
{
    for (const SRing& entry : m_rings)
        if (const std::shared_ptr<CMinigameObject> ring = entry.ring.lock())
            ring->HideOverCursor();
    // A ring still held would go on turning under the pointer on a finished
    // board.
    DropHoldObject();
    CBaseMinigame::FinishGame();
    TARVO_LOG_DEBUG(1, "MG Finished");
}

void CRingsMinigame::AutoSolve()
{
    // A ring the player holds is let go: held, it would be turned by the
    // pointer against the alignment, and the pattern test that finishes
    // the skip never runs while a ring is held.
    DropHoldObject();
    // AlignRings works out each turn from the rotation at the moment of the call, so started in
    // the middle of a scramble it would miss the targets. Update finishes the game once the rings
    // have arrived.
    if (m_randomizationTimeout > 0.0f)
        m_performSkip = true;
    else
        AlignRings();
}

void CRingsMinigame::ResetGame()
{
    // Refused during an alignment, whose turns would otherwise mix with the new scramble. The
    // scramble takes 1 s and holds the tests back for 1.1 s.
    if (IsMinigameActive() && !m_aligning)
        RandomizeRings(1.0f);
}

void CRingsMinigame::Destroy()
{
    m_held.reset();
    m_rings.clear();
    CBaseMinigame::Destroy();
}

std::shared_ptr<CRingsMinigame> CRingsMinigame::SharedFromThis()
{
    return std::static_pointer_cast<CRingsMinigame>(GetSharedSelf());
}

void CRingsMinigame::TouchTypeInfo()
{
    GetStaticTypeInfo();
}

void RegisterRingsClasses()
{
    CRingsMinigame::TouchTypeInfo();
}
} // namespace Tarvo
