#include "minigames/cipher/CipherSymbolWheel.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/cipher/CipherSymbols.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "values/IntRange.h"
#include "values/MathTypes.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCipherSlideField2, 0)

namespace
{
constexpr const char* kWheelOnSolved = "OnSolved";
// The fast-forward reason bit of the automatic play-through's rewind pass.
constexpr int kRewindPass = 8;
// Below two symbols a second the wheel snaps.
constexpr float kWheelSnapSymbols = 2.0f;
// Each symbol boundary passed keeps this part of the speed.
constexpr float kWheelKeptSpeed = 0.7f;
// A held wheel without a drag sample for longer than this stops.
constexpr float kWheelHoldStop = 0.15f;
// The part of a symbol by which an offset may fall short of its start and
// still count as on it (float rounding of the strip's geometry).
constexpr float kWheelIndexSlack = 1e-3f;
// The prefix of "Current Position": its key is "Current position..Current Position".
constexpr const char* kCurrentPositionPrefix = "Current position.";
// Drag samples closer than this are ignored.
constexpr float kWheelMinSampleGap = 0.01f;

// Past this a speed only says "many times round in a frame". A spin of some
// hundreds of symbols asked for more than a float holds: at infinity the
// strip stood at no place and never came to rest.
constexpr float kWheelMaxSpeed = 1e30f;

float BoundedSpeed(float speed)
{
    if (std::isnan(speed))
        return 0.0f;
    return std::clamp(speed, -kWheelMaxSpeed, kWheelMaxSpeed);
}

int32_t CycleDistance(int32_t a, int32_t b, int32_t count)
{
    int32_t d = a > b ? a - b : b - a;
    if (count - d < d)
        d = count - d;
    return d;
}
} // namespace

bool CCipherSlideField2::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCipherSlideField2;
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor up", &C::m_cursorUp)));
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor down", &C::m_cursorDown)));
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Symbol Textures", &C::m_textures)), kFieldFileName),
        "Symbol texture list.");
    SetFieldDescription(type->AddField(CreateClassField("", "Initial Position", &C::m_initial)), "Initial position.");
    ApplyFieldFlags(type->AddField(CreateClassField(kCurrentPositionPrefix, "Current Position", &C::m_current)),
                    kFieldReadOnly);
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Valid Positions", &C::m_valid)),
                        "List of valid positions.");
    SetFieldDescription(type->AddField(CreateClassField("", "Visible Symbols Before", &C::m_before)),
                        "Number of visible symbols before current one.");
    SetFieldDescription(type->AddField(CreateClassField("", "Visible Symbols After", &C::m_after)),
                        "Number of visible symbols after current one.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Horizontal", &C::m_horizontal)),
                        "Check for horizontal mode.");
    SetFieldDescription(type->AddField(CreateClassField("", "Stretch Images", &C::m_stretch)),
                        "Check to stretch images to object bounds.");
    type->AddField(CreateClassField("", "Symbol change sound", &C::m_changeSound));
    ApplyFieldFlags(type->AddField(CreateClassField("", "position_placed", &C::m_placed)), kFieldReadOnly);
    AddActionListField(type, "OnSlideUp");
    AddActionListField(type, "OnSlideDown");
    type->AddFunction(CreateFunctionDef("SlideOneUp", &C::SlideOneUp, 0));
    type->AddFunction(CreateFunctionDef("SlideOneDown", &C::SlideOneDown, 0));
    type->AddFunction(CreateFunctionDef("Solve", &C::Solve, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kWheelOnSolved));
    return true;
}

CCipherSlideField2::CCipherSlideField2() = default;
CCipherSlideField2::~CCipherSlideField2() = default;

// ---- Geometry

vec2 CCipherSlideField2::GetCellSize() const
{
    const vec2 axis = GetAxis();
    const float w = GetWidth();
    const float h = GetHeight();
    if (m_stretch)
    {
        // The images share the length along the axis and fill the breadth;
        // without images there is no length to share.
        const float n = float(m_images.size());
        const auto share = [n](float length) { return n == 0.0f ? 0.0f : length / n; };
        return vec2(axis.x != 0.0f ? share(w) : w, axis.y != 0.0f ? share(h) : h);
    }
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return vec2(0.0f, 0.0f);
    for (const std::string& name : m_textures)
        if (const std::shared_ptr<IGfxImage> image = name.empty() ? nullptr : renderer->FindImage(name))
            return vec2(float(image->GetWidth()), float(image->GetHeight()));
    return vec2(0.0f, 0.0f);
}

float CCipherSlideField2::GetSymbolExtent() const
{
    const vec2 axis = GetAxis();
    const vec2 cell = GetCellSize();
    return axis.x * cell.x + axis.y * cell.y;
}

float CCipherSlideField2::GetSymbolOffset(int32_t index) const
{
    const int32_t count = GetSymbolCount();
    const float length = GetStripLength();
    if (count == 0 || length == 0.0f)
        return 0.0f;
    return std::fmod(float(index) * length / float(count), length);
}

int32_t CCipherSlideField2::GetIndexAtOffset(float offset) const
{
    const int32_t count = GetSymbolCount();
    const float length = GetStripLength();
    // A strip of endless length (or none that is a number), and an offset
    // that is no finite number, read the first symbol: the index was
    // converted to an int it did not fit.
    if (count == 0 || length == 0.0f || !std::isfinite(length))
        return 0;
    const float y = std::fmod(length + std::fmod(offset, length), length);
    // An offset on a symbol's start (within rounding) is that symbol.
    return (count + FloatToIntWithin(y * float(count) / length + kWheelIndexSlack, 0, count, 0)) % count;
}

// ---- Images

void CCipherSlideField2::RefreshImagesAppearance()
{
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        ApplyImageAppearance(*image);
}

void CCipherSlideField2::ApplyImageAppearance(IGfxImage2D& image)
{
    image.SetBlendMode(AlphaBlendMode(GetAlphaBlendMode()));
    image.SetColor(GetGlobalColor());
    image.SetDrawOrder(uint32_t(GetDrawOrder() + 1));
    image.SetVisible(IsVisible());
}

void CCipherSlideField2::RebuildImages()
{
    // Each visible symbol is an image: past the count limit a side shows none.
    if (!CheckContentCount(*this, "Visible Symbols Before", double(m_before)))
        m_before = 0;
    if (!CheckContentCount(*this, "Visible Symbols After", double(m_after)))
        m_after = 0;
    const size_t n = size_t(GetVisibleImageCount());
    while (m_images.size() > n)
    {
        RemoveImage2D(m_images.back());
        m_images.pop_back();
    }
    while (m_images.size() < n)
    {
        std::shared_ptr<IGfxImage2D> image = AddImage2D();
        if (!image)
            break;
        m_images.push_back(std::move(image));
    }
    RefreshImagesAppearance();
    UpdateImageListTextures(m_current);
    LayoutImages(0.0f);
}

void CCipherSlideField2::UpdateImageListTextures(int32_t symbol)
{
    const int32_t count = GetSymbolCount();
    if (count == 0)
    {
        TARVO_LOG_ERROR(0, "No textures set in Cipher! (%s)", GetFullName().c_str());
        return;
    }
    for (size_t i = 0; i < m_images.size(); ++i)
    {
        // The symbol is taken round the cycle first: one kept below 0 as
        // written overflowed at the bottom of the int range.
        const int32_t k = WrapCipherSymbol(WrapCipherSymbol(symbol, count) - GetVisibleBefore() + int32_t(i), count);
        m_images[i]->SetTextureName(m_textures[size_t(k)]);
    }
}

void CCipherSlideField2::LayoutImages(float fraction)
{
    const vec2 axis = GetAxis();
    const vec2 cell = GetCellSize();
    vec2 origin(0.0f, 0.0f);
    if (!m_stretch)
    {
        const float back = float(GetVisibleBefore()) + fraction;
        origin = vec2((GetWidth() - cell.x) / 2.0f - back * cell.x * axis.x,
                      (GetHeight() - cell.y) / 2.0f - back * cell.y * axis.y);
    }
    for (size_t i = 0; i < m_images.size(); ++i)
    {
        m_images[i]->SetSize(cell.x, cell.y);
        m_images[i]->SetTransform(TranslationMatrix(origin.x + float(i) * cell.x * axis.x,
                                                    origin.y + float(i) * cell.y * axis.y));
    }
}

void CCipherSlideField2::PlaceOn(int32_t symbol)
{
    m_offset = GetSymbolOffset(symbol);
    UpdateImageListTextures(symbol);
    LayoutImages(0.0f);
}

void CCipherSlideField2::PlayChangeSound()
{
    if (m_changeSound.empty())
        return;
    ++m_changeSounds;
    PlaySound(m_changeSound);
}

float CCipherSlideField2::SceneTime() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? hierarchy->GetTime() : 0.0f;
}

// ---- Motion

void CCipherSlideField2::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    const float gap = SceneTime() - m_lastSample;
    if (m_pressed && gap > kWheelHoldStop)
        m_velocity = 0.0f;
    const float extent = GetSymbolExtent();
    const float length = GetStripLength();
    const int32_t count = GetSymbolCount();
    if (!m_pressed)
    {
        const int32_t before = GetIndexAtOffset(m_offset);
        m_offset += timeStep * m_velocity;
        // The spin has arrived: it stops at the next boundary.
        if (m_autoSpin && !m_valid.empty() && m_current == m_valid.front())
            m_velocity = Sign(m_velocity) * kWheelSnapSymbols * extent;
        m_current = GetNearestIndex(m_offset);
        const int32_t passed = CycleDistance(GetIndexAtOffset(m_offset), before, count);
        if (passed != 0)
        {
            m_velocity *= std::pow(kWheelKeptSpeed, float(passed));
            PlayChangeSound();
        }
        if (kWheelSnapSymbols * extent > std::fabs(m_velocity))
        {
            m_velocity = 0.0f;
            m_offset = GetSymbolOffset(m_current);
            m_autoSpin = false;
        }
    }
    if (count != 0 && length != 0.0f)
    {
        const int32_t shown = GetIndexAtOffset(m_offset);
        // An offset many strips away is brought near first: a float that
        // large did not move by one strip, and the loops never ended.
        if (std::fabs(m_offset) >= 2.0f * length)
            m_offset = std::fmod(m_offset, length);
        while (m_offset < 0.0f)
            m_offset += length;
        while (m_offset >= length)
            m_offset -= length;
        UpdateImageListTextures(shown);
        LayoutImages((m_offset - GetSymbolOffset(shown)) / extent);
    }
    if (IsSolved() && std::fabs(m_velocity) < 0.001f)
    {
        // A spin that a save's (or a leave's) fast forward brings to rest is
        // announced by the next frame that runs (after the load), not inside
        // the save; the play-through's pass announces at once.
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        const bool settling = hierarchy && hierarchy->IsFastForwarding() && !IsFastForwardPending() &&
                              (hierarchy->GetFastForwardReason() & kRewindPass) == 0;
        if (!m_announced && !settling)
        {
            m_announced = true;
            FireTrigger(kWheelOnSolved);
        }
    }
    else
        m_announced = false;
}

// A spin counts as a fresh sample: a click's press, which ends in the same
// frame, does not stop the spin it started.
void CCipherSlideField2::SpinBackward(uint32_t steps)
{
    m_lastSample = SceneTime();
    float c = 0.65f;
    if (steps > 1)
    {
        m_autoSpin = true;
        c = std::pow(0.8f, float(steps));
    }
    m_velocity = BoundedSpeed(-(GetSymbolExtent() * float(steps) * 2.0f) / c);
}

void CCipherSlideField2::SpinForward(uint32_t steps)
{
    m_lastSample = SceneTime();
    if (steps > 1)
        m_autoSpin = true;
    m_velocity = BoundedSpeed((GetSymbolExtent() * float(steps) * 2.0f) / std::pow(0.9f, float(steps)));
}

void CCipherSlideField2::Solve()
{
    if (m_valid.empty())
    {
        TARVO_LOG_ERROR(1, "No Valid Positions in %s!", GetFullName().c_str());
        return;
    }
    if (m_autoSpin)
        return;
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy(); hierarchy && hierarchy->IsFastForwarding())
        return;
    m_autoSpin = true;
    const int32_t count = GetSymbolCount();
    // Taken round the cycle in 64 bits: a symbol kept below 0 as written
    // overflowed the difference at the bottom of the int range. A wheel
    // without symbols has no cycle to take it round (a division by zero).
    int64_t d = int64_t(m_valid.front()) - m_current;
    if (count != 0)
        d %= count;
    if (std::abs(d) > count / 2)
        d = (d > 0 ? 1 : -1) * (std::abs(d) - count);
    if (d > 0)
        SpinForward(uint32_t(d));
    else if (d < 0)
        SpinBackward(uint32_t(-d));
}

bool CCipherSlideField2::IsSolved() const
{
    if (m_pressed || m_autoSpin)
        return false;
    for (int32_t valid : m_valid)
        if (valid == m_current)
            return true;
    return false;
}

bool CCipherSlideField2::InRewindPass() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && (hierarchy->GetFastForwardReason() & kRewindPass) != 0;
}

// A wheel without valid positions can never be solved: it does not hold the
// pass up (its fast forward logs the error once instead of at every round).
bool CCipherSlideField2::IsFastForwardPending() const
{
    return InRewindPass() && !m_valid.empty() && !IsSolved();
}

// A wheel without a strip (no symbols, or no size) has nothing that could come
// to rest: its speed never runs out, and a fast forward waiting for it stalled.
bool CCipherSlideField2::IsSpinning() const
{
    return !m_pressed && m_velocity != 0.0f && GetStripLength() != 0.0f;
}

bool CCipherSlideField2::IsBusy() const
{
    return IsFastForwardPending() || IsSpinning() || CGameObject::IsBusy();
}

void CCipherSlideField2::FastForward()
{
    CGameObject::FastForward();
    // Only the play-through's pass turns the wheel to its solution; any other
    // fast forward (a save, a leave) only lets a spin run to its rest, as the
    // frames would have.
    if (!InRewindPass() || IsSolved())
    {
        constexpr float kStep = 1.0f / 64.0f;
        constexpr int kMaxSteps = 64 * 60;
        for (int step = 0; step < kMaxSteps && IsSpinning(); ++step)
            Update(kStep);
        return;
    }
    if (m_valid.empty())
    {
        TARVO_LOG_ERROR(1, "No Valid Positions in %s!", GetFullName().c_str());
        return;
    }
    if (m_current != m_valid.front())
        PlayChangeSound();
    m_current = m_valid.front();
    // Put at rest: a wheel still turning left its solution in the next frame.
    m_velocity = 0.0f;
    PlaceOn(m_current);
    m_pressed = false;
    m_dragging = false;
    m_autoSpin = false;
    if (!m_announced)
    {
        m_announced = true;
        FireTrigger(kWheelOnSolved);
    }
}

// ---- Life cycle

void CCipherSlideField2::OnLoad()
{
    CGameObject::OnLoad();
    // A stored position outside the symbols stands for its symbol round the
    // cycle: the strip's float arithmetic lost it at the ends of the int range.
    if (GetSymbolCount() > 0)
        m_current = WrapCipherSymbol(m_current, GetSymbolCount());
    RebuildImages();
}

void CCipherSlideField2::EnterLocation()
{
    CGameObject::EnterLocation();
    // The first stay starts on "Initial Position"; a restored game keeps its
    // symbol (putting it back at every entry lost the symbol the player left
    // and the one a save restored).
    if (!m_placed)
    {
        m_current = m_initial;
        if (IsInPlayedHierarchy(*this))
            m_placed = true;
    }
    PlaceOn(m_current);
}

void CCipherSlideField2::Destroy()
{
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        RemoveImage2D(image);
    m_images.clear();
    CGameObject::Destroy();
}

void CCipherSlideField2::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height")
        LayoutImages(0.0f);
    else if (name == "Alpha Blend Mode" || name == "Color" || name == "Visible")
        RefreshImagesAppearance();
    else if (name == "Symbol Textures" || name == "Visible Symbols Before" || name == "Visible Symbols After" ||
             name == "Stretch Images" || name == "Is Horizontal")
        RebuildImages();
    else if (name == "Valid Positions")
        UpdateImageListTextures(m_current);
    else if (name == "Initial Position")
    {
        const int32_t count = GetSymbolCount();
        if (count != 0 && m_initial >= count)
            m_initial %= count;
        if (m_initial != m_current)
        {
            m_current = m_initial;
            PlaceOn(m_current);
        }
    }
}

// ---- Input

float CCipherSlideField2::GetAxisCoordinate(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, vec2(-global.x, -global.y), true);
    const vec2 axis = GetAxis();
    return axis.x * local.x + axis.y * local.y;
}

int CCipherSlideField2::GetZone(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    const vec2 axis = GetAxis();
    const float a = axis.x * local.x + axis.y * local.y;
    const float centre = axis.x * GetWidth() / 2.0f + axis.y * GetHeight() / 2.0f;
    if (std::fabs(a - centre) < GetSymbolExtent() / 2.0f)
        return 0;
    return a < centre ? 2 : 1;
}

void CCipherSlideField2::BeginDrag(float coordinate)
{
    m_pressed = true;
    m_dragging = true;
    m_lastSample = SceneTime();
    m_velocity = 0.0f;
    m_dragStartCoordinate = coordinate;
    m_dragDelta = 0.0f;
    m_dragStartOffset = m_offset;
}

void CCipherSlideField2::DragTo(float coordinate)
{
    const float now = SceneTime();
    const float gap = now - m_lastSample;
    if (gap < kWheelMinSampleGap)
        return;
    const float delta = coordinate - m_dragStartCoordinate;
    // A sample without movement keeps the speed: the input repeats the last
    // position at a release, and a pointer held still stops the wheel through
    // the hold time of Update.
    if (delta == m_dragDelta)
        return;
    m_lastSample = now;
    m_velocity = (delta - m_dragDelta) / gap;
    m_dragDelta = delta;
    const int32_t before = GetIndexAtOffset(m_offset);
    m_offset = m_dragStartOffset + m_dragDelta;
    if (CycleDistance(GetIndexAtOffset(m_offset), before, GetSymbolCount()) != 0)
        PlayChangeSound();
}

void CCipherSlideField2::EndDrag(float coordinate)
{
    const float now = SceneTime();
    const float gap = now - m_lastSample;
    m_pressed = false;
    m_dragging = false;
    if (gap < kWheelMinSampleGap)
        return;
    const float delta = coordinate - m_dragStartCoordinate;
    if (delta != m_dragDelta)
    {
        m_velocity = (delta - m_dragDelta) / gap;
        m_lastSample = now;
        m_dragDelta = delta;
    }
    m_current = GetNearestIndex(m_offset);
}

void CCipherSlideField2::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Press);
}

void CCipherSlideField2::GestureBegan(const SGestureEventInfo& gesture)
{
    if (gesture.kind == EGestureType::Press)
        m_pressed = true;
}

void CCipherSlideField2::GestureEnded(const SGestureEventInfo& gesture)
{
    if (gesture.kind == EGestureType::Press && !m_dragging)
        m_pressed = false;
}

void CCipherSlideField2::GestureCancelled(const SGestureEventInfo& gesture)
{
    GestureEnded(gesture);
}

// A drag may follow the press of the same touch, which already holds the
// wheel: it begins unless a drag runs. The input reports every drag under
// the drag kind, so the kind is not tested: asking for the press kind left
// the wheel that no drag could turn.
void CCipherSlideField2::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    info->drawPriority = 7;
    if (m_dragging)
        return;
    BeginDrag(GetAxisCoordinate(info->position));
}

void CCipherSlideField2::DragUpdate(SDragGestureEventInfo* info)
{
    if (info && m_dragging)
        DragTo(GetAxisCoordinate(info->position));
}

void CCipherSlideField2::DragEnd(SDragGestureEventInfo* info)
{
    if (!info || !m_dragging)
        return;
    EndDrag(GetAxisCoordinate(info->position));
}

void CCipherSlideField2::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

void CCipherSlideField2::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if (kind != 0 || IsOutOfPlay(*this))
        return;
    switch (GetZone(position))
    {
    case 2:
        TARVO_LOG_WARNING(1, "Top");
        SpinBackward(1);
        break;
    case 1:
        TARVO_LOG_WARNING(1, "Bottom");
        SpinForward(1);
        PlayChangeSound();
        break;
    default:
        TARVO_LOG_WARNING(1, "Center");
        break;
    }
}

void CCipherSlideField2::SetCursorZone(int zone)
{
    if (zone == m_cursorZone)
        return;
    m_cursorZone = zone;
    if (zone == 0)
        SetCipherCursor(std::string());
    else if (zone == 1 && !m_cursorUp.empty())
        SetCipherCursor(m_cursorUp);
    else if (zone == 2 && !m_cursorDown.empty())
        SetCipherCursor(m_cursorDown);
}

void CCipherSlideField2::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    SetCursorZone(GetZone(position));
}

void CCipherSlideField2::MouseMoveOver(const vec2& position)
{
    CGameObject::MouseMoveOver(position);
    SetCursorZone(GetZone(position));
}

void CCipherSlideField2::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    SetCursorZone(0);
}
} // namespace Tarvo
