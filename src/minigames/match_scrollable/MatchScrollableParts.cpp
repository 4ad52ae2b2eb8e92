/*
 * Turns pointer drags into wrapped picture offsets and decides when a set of linked strips is
 * lined up. A drag report scrolls one strip, which then has its minigame pass the movement on to
 * the linked strips; the end of the drag makes the minigame test how close they all are. If they
 * are close enough, the strips glide, each advanced by its own Update, and every arrival calls
 * back into the minigame to test for the finish. While a strip glides, its drag reports move
 * nothing.
 */
#include "minigames/match_scrollable/MatchScrollableParts.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/OverlayImage.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "values/ValueText.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CScrollablePart, 0)
TARVO_IMPLEMENT_CLASS(CMatchScrollablePartsMinigame, 0)

namespace
{
constexpr const char* kStripSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr int kStripDragGesture = 1;
constexpr int32_t kStripDrawPriority = 7;

// The offset wrapped into [0, period) (period > 0), in 64 bits so that no
// stored offset overflows.
int WrapStripOffset(int64_t offset, int period)
{
    // The first remainder keeps the offset's sign, so a period is added and the remainder taken
    // again: -30 with a period of 100 gives -30, then 70.
    const int64_t t = period;
    return int(((offset % t) + t) % t);
}
} // namespace

// ---- CScrollablePart

bool CScrollablePart::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CScrollablePart;
    SetFieldDescription(type->AddField(CreateClassField("", "Visible part height", &C::m_visibleHeight)),
                        "Height of visible part in pixels");
    SetFieldDescription(type->AddField(CreateClassField("", "Total height", &C::m_totalHeight)),
                        "Total image height in pixels");
    SetFieldDescription(type->AddField(CreateClassField("", "Start offset", &C::m_startOffset)),
                        "Start offset in pixels");
    SetFieldDescription(type->AddField(CreateClassField("", "End offset", &C::m_endOffset)), "End offset in pixels");
    // The glide's flag, time and origin are registered like the offsets. Together with them and
    // the height they are what AdvanceGlide works from, so a glide whose fields are restored can
    // carry on.
    ApplyFieldFlags(type->AddField(CreateClassField("", "h ScrollToCorrectOffset", &C::m_gliding)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "h TimeOfScrollToCorrectOffset", &C::m_glideTime)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "h OffsetAtScrollToCorrectOffsetStart", &C::m_glideFrom)),
                    kFieldReadOnly);
    return true;
}

CScrollablePart::CScrollablePart() = default;
CScrollablePart::~CScrollablePart() = default;

std::shared_ptr<CMatchScrollablePartsMinigame> CScrollablePart::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

void CScrollablePart::ScrollBy(float delta)
{
    if (m_totalHeight <= 0 || !std::isfinite(delta))
        return;
    // With height 100 and the offset at 90, a delta of 15.2 becomes 16 and wraps to 6, while -0.3
    // becomes -1 and gives 89.
    const double rounded = delta >= 0.0f ? std::ceil(double(delta)) : std::floor(double(delta));
    // Whole turns change nothing; only the remainder is added.
    const int64_t step = int64_t(std::fmod(rounded, double(m_totalHeight)));
    m_startOffset = WrapStripOffset(int64_t(m_startOffset) + step, m_totalHeight);
    UpdateStripImages();
}

void CScrollablePart::SnapToEndOffset()
{
    // A glide under way would carry the strip off its place again.
    m_gliding = false;
    // The exact copy matters: IsAtEndOffset compares for equality, so a strip that is merely close
    // does not count as solved.
    m_startOffset = m_endOffset;
    UpdateStripImages();
}

int CScrollablePart::GetDistanceToEndOffset() const
{
    if (m_totalHeight <= 0)
        return 0;
    const int64_t t = m_totalHeight;
    const int64_t e = m_endOffset % t;
    const int64_t s = m_startOffset % t;
    const int64_t d = e - s;
    // The candidates are the direct way and the ways across the seam. With height 100, end 95 and
    // start 5 they are 90, 10 and 190, so the distance is 10.
    return int(std::min({std::llabs(d), std::llabs(d - t), std::llabs(d + t)}));
}

void CScrollablePart::StartScrollToCorrectOffset()
{
    // A strip already on its end offset glides too, because CheckSolved is reached through the end
    // of a glide. Starting again during a glide restarts it from the present offset.
    m_glideFrom = m_startOffset;
    m_glideTime = 0.0f;
    m_gliding = true;
}

void CScrollablePart::SetupStripImage(std::shared_ptr<IGfxImage2D>& image, const std::string& name)
{
    SetOverlayImage(*this, image, name, GetAlphaBlendMode(), GetGlobalColor());
}

void CScrollablePart::UpdateStripImages()
{
    if (m_totalHeight <= 0)
        return;
    // Hidden before the test for the two cut images, so the panel's own picture stays out of sight
    // even while they are missing.
    if (const std::shared_ptr<IGfxImage2D>& own = GetImage())
        own->SetVisible(false);
    if (!m_upper || !m_lower)
        return;
    // f is the share of the picture above the cut. At offset 30 of 100 the upper image fills 70%
    // of the panel and shows the texture from 0.3 to 1; the lower one starts there and shows 0 to
    // 0.3.
    const float f = float(m_startOffset) / float(m_totalHeight);
    const float w = GetWidth();
    const float h = GetHeight();
    m_upper->SetSize(w, h * (1.0f - f));
    m_upper->SetTextureCoords(vec2(0.0f, f), vec2(1.0f, f), vec2(0.0f, 1.0f), vec2(1.0f, 1.0f));
    m_lower->SetTransform(TranslationMatrix(0.0f, h * (1.0f - f)));
    m_lower->SetSize(w, h * f);
    m_lower->SetTextureCoords(vec2(0.0f, 0.0f), vec2(1.0f, 0.0f), vec2(0.0f, f), vec2(1.0f, f));
}

void CScrollablePart::AdvanceGlide(float timeStep)
{
    // A stored time before the glide's start glides from its start: far before
    // it, the glide's share was converted to an int it did not fit.
    m_glideTime = std::max(m_glideTime, 0.0f) + timeStep;
    // The negated comparison also ends a glide whose time is NaN. The snap comes before
    // CheckSolved, which would otherwise find this strip short of its place.
    if (!(m_glideTime < kGlideSeconds))
    {
        SnapToEndOffset();
        if (const std::shared_ptr<CMatchScrollablePartsMinigame> owner = GetMinigame())
            owner->CheckSolved();
        return;
    }
    const int64_t from = m_glideFrom;
    const int64_t t = m_totalHeight;
    int64_t target = m_endOffset;
    // The end offset is also tried one turn further on and one turn back. From 90 to 10 with
    // height 100 the direct way is 80, but 110 is 20 away, so the strip runs over the seam. On a
    // tie the direct way stays.
    if (std::llabs(m_endOffset - from + t) < std::llabs(target - from))
        target = m_endOffset + t;
    if (std::llabs(m_endOffset - from - t) < std::llabs(target - from))
        target = m_endOffset - t;
    const double k = double(m_glideTime) / double(kGlideSeconds);
    // Worked out from the glide's origin and the elapsed time, so truncation does not add up over
    // the frames. From 90 towards 110, a third of the time gives 96.
    const int64_t next = from + int64_t(std::trunc(double(target - from) * k));
    // The stored offset is wrapped while next may lie past the seam: for next 108 and offset 3 the
    // difference is 105, of which ScrollBy adds 5.
    ScrollBy(float(next - m_startOffset));
}

void CScrollablePart::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    if (m_gliding)
        AdvanceGlide(timeStep);
}

void CScrollablePart::OnLoad()
{
    CMinigameObject::OnLoad();
    // Offsets are kept within one turn of the picture, so that neither image
    // of the strip gets a negative height.
    if (m_totalHeight > 0)
    {
        // Both offsets need the same range, or the equality test would miss a strip that shows the
        // right picture: 130 at height 100 becomes 30.
        m_startOffset = WrapStripOffset(m_startOffset, m_totalHeight);
        m_endOffset = WrapStripOffset(m_endOffset, m_totalHeight);
    }
    SetupStripImage(m_upper, CPanel::GetTextureName());
    SetupStripImage(m_lower, CPanel::GetTextureName());
    UpdateStripImages();
}

void CScrollablePart::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CMinigameObject::OnPropertyChange(field);
    UpdateStripImages();
}

void CScrollablePart::UpdateVisibility()
{
    CMinigameObject::UpdateVisibility();
    // Laid out after the base class, so the panel's own image ends up hidden whatever that call
    // did to it.
    UpdateStripImages();
}

void CScrollablePart::Destroy()
{
    SetupStripImage(m_upper, std::string());
    SetupStripImage(m_lower, std::string());
    CMinigameObject::Destroy();
}

void CScrollablePart::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kStripDragGesture);
}

void CScrollablePart::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // Every report is counted from, also one of a drag that a glide refuses.
    // The drag starts at the touch-down, so the first update carries the way
    // the pointer went before the gesture was recognized.
    m_lastDragY = info->position.y;
    if (m_gliding)
        return;
    info->drawPriority = kStripDrawPriority;
}

void CScrollablePart::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // The movement since the previous report this strip saw: the input may
    // report more often than it updates.
    const float dy = info->position.y - m_lastDragY;
    // Stored before the tests below, so travel during a glide is dropped. Otherwise the next
    // accepted report would move the strip by all of it in one jump.
    m_lastDragY = info->position.y;
    if (m_gliding)
        return;
    const std::shared_ptr<CMatchScrollablePartsMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive())
        return;
    if (dy != 0.0f)
        owner->SetScrolled();
    // The links get the unrounded movement and round their own share: for 0.5 and a factor of 3
    // this strip moves 1 pixel and the target 2.
    ScrollBy(-dy);
    owner->PropagateScroll(std::static_pointer_cast<CScrollablePart>(GetSharedSelf()), -dy);
}

void CScrollablePart::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CMatchScrollablePartsMinigame> owner = GetMinigame();
    if (owner && owner->IsActive())
        owner->TryScrollToCorrectOffsets();
}

void CScrollablePart::DragCancel(SDragGestureEventInfo* info)
{
    // The strips have already moved by now; a cancelled drag is judged like a finished one and
    // nothing is rolled back.
    DragEnd(info);
}

// ---- CMatchScrollablePartsMinigame

bool CMatchScrollablePartsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMatchScrollablePartsMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Game description", &C::m_description)),
                        "Description of connections between scrollable objects.");
    SetFieldDescription(type->AddField(CreateClassField("", "Scroll offset tolerance", &C::m_tolerance)),
                        "Tolerance of scroll offsets in pixels");
    SetFieldDescription(type->AddField(CreateClassField("", "Time to fire sound", &C::m_timeToFireSound)),
                        "Defines how long the player must scroll the part before scroll sound will be played");
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Scroll sound", &C::m_scrollSound)), kFieldFileName),
        kStripSoundFilter);
    SetFieldDescription(type->AddField(CreateClassField("", "Randomize start offset", &C::m_randomizeStart)),
                        "Random moves will be made at start if this option is selected");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Loaded from save", &C::m_loadedFromSave)), kFieldReadOnly);
    return true;
}

CMatchScrollablePartsMinigame::CMatchScrollablePartsMinigame() = default;
CMatchScrollablePartsMinigame::~CMatchScrollablePartsMinigame() = default;

void CMatchScrollablePartsMinigame::ParseDescription()
{
    if (!CheckDescriptionLength(*this, "Game description", m_description))
        return;
    std::string text = m_description;
    Util::Unescape(text);
    std::vector<std::string> lines;
    Util::Split(text, lines, "\n", false);
    std::vector<std::string> pieces;
    for (const std::string& line : lines)
    {
        Util::Split(line, pieces, ";", false);
        if (pieces.size() != 3)
            continue;
        // Negative indices read as huge unsigned ones and fall outside.
        const uint32_t source = uint32_t(StringToInt(pieces[0]));
        const uint32_t target = uint32_t(StringToInt(pieces[1]));
        if (source >= m_parts.size() || target >= m_parts.size())
            continue;
        // A line given twice makes two links, so its target moves twice. With "0;2;-1", scrolling
        // strip 0 by 5 scrolls strip 2 by -5.
        m_connections.push_back({m_parts[source], m_parts[target], StringToInt(pieces[2])});
    }
}

void CMatchScrollablePartsMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    // Set-up can run again, so old entries go first. ParseDescription looks its indices up in
    // m_parts, which must be filled before it.
    m_parts.clear();
    m_connections.clear();
    CollectScrollableParts(*this, m_parts);
    ParseDescription();
    if (!m_loadedFromSave && m_randomizeStart)
        for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
            if (const std::shared_ptr<CScrollablePart> part = entry.lock())
            {
                // A whole number from 1000 to 1999; at height 100, 1234 moves the strip by 34. The
                // shuffle is made of the same moves as drags, so opposite drags can undo it.
                const float r = float(NextRandom() % 1000u + 1000u);
                part->ScrollBy(r);
                PropagateScroll(part, r);
            }
    // Set whether or not a shuffle took place, so a second set-up leaves the strips where they
    // stand.
    m_loadedFromSave = true;
}

void CMatchScrollablePartsMinigame::CollectScrollableParts(CHierarchyObject& node,
                                                           std::vector<std::weak_ptr<CScrollablePart>>& parts)
{
    CollectOfClass<CScrollablePart>(node, parts);
}

void CMatchScrollablePartsMinigame::PropagateScroll(const std::shared_ptr<CScrollablePart>& part, float delta)
{
    // A null part would equal the expired source of a link and scroll that link's target.
    if (!part)
        return;
    for (const SPartConnection& link : m_connections)
    {
        if (link.source.lock() != part)
            continue;
        // Calls ScrollBy and not the target's own links, so links that form a ring cannot recurse.
        if (const std::shared_ptr<CScrollablePart> target = link.target.lock())
            target->ScrollBy(float(link.factor) * delta);
    }
}

void CMatchScrollablePartsMinigame::TryScrollToCorrectOffsets()
{
    // This pass just tests, so one strip out of place leaves the others untouched too. A distance
    // equal to the tolerance passes: with 10, a distance of 10 does and 11 does not.
    for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
        if (const std::shared_ptr<CScrollablePart> part = entry.lock())
            if (uint32_t(part->GetDistanceToEndOffset()) > m_tolerance)
                return;
    for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
        if (const std::shared_ptr<CScrollablePart> part = entry.lock())
            part->StartScrollToCorrectOffset();
}

void CMatchScrollablePartsMinigame::CheckSolved()
{
    for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
        if (const std::shared_ptr<CScrollablePart> part = entry.lock())
            if (!part->IsAtEndOffset())
                return;
    FinishGame();
}

bool CMatchScrollablePartsMinigame::StandsSolved() const
{
    // Stricter than CheckSolved, which skips strips that no longer exist: here a missing strip, or
    // an empty list, means not solved.
    if (m_parts.empty())
        return false;
    for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
    {
        const std::shared_ptr<CScrollablePart> part = entry.lock();
        if (!part || !part->IsAtEndOffset())
            return false;
    }
    return true;
}

void CMatchScrollablePartsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!m_scrolled)
        return;
    // Taking the mark down here makes m_scrollTime grow by frames with drag movement alone; pauses
    // do not reset it. With 1 second set and frames of 0.25, the fourth such frame fires.
    m_scrolled = false;
    m_scrollTime += timeStep;
    if (m_scrollTime < m_timeToFireSound)
        return;
    m_scrollTime = 0.0f;
    if (!m_scrollSound.empty())
        PlaySound(m_scrollSound);
    TARVO_LOG_INFO(0, "Sound");
}

void CMatchScrollablePartsMinigame::AutoSolve()
{
    // Snapping does not call CheckSolved, so the finish is called directly below.
    for (const std::weak_ptr<CScrollablePart>& entry : m_parts)
        if (const std::shared_ptr<CScrollablePart> part = entry.lock())
            part->SnapToEndOffset();
    FinishGame();
}

void CMatchScrollablePartsMinigame::Destroy()
{
    m_parts.clear();
    m_connections.clear();
    CBaseMinigame::Destroy();
}

void RegisterMatchScrollablePartsClasses()
{
    CScrollablePart::GetStaticTypeInfo();
    CMatchScrollablePartsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
