/*
 * Animates a vertical strip of symbols by moving the whole widget a quarter of its height per
 * step, then giving the images new symbols so that the jump back is not seen. Four images show the
 * symbols around m_current, which sits in slot 1. Click and SlideToSolution lead to SlideUpBy or
 * SlideDownBy, which set m_target and prepare the first step; Update carries the run on until
 * current and target agree, and EndRunEvents reports the result. A new slide is refused unless
 * m_slide is kIdle and the target equals the current symbol.
 */
#include "minigames/cipher/CipherSlideField.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/cipher/CipherSymbols.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/TwinCompilation.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCipherSlideField, 0)

namespace
{
constexpr const char* kSlideOnSolved = "OnSolved";
constexpr const char* kSlideOnSlideEnd = "OnSlideEnd";
constexpr const char* kSlideCorrect = "OnCorrectSymbolSet";
constexpr const char* kSlideWrong = "OnWrongSymbolSet";
constexpr const char* kSlideUpEvent = "OnSlideUp";
constexpr const char* kSlideDownEvent = "OnSlideDown";
constexpr const char* kSlideTextureDescription = "Name of the image file to be used as a texture for this object.";
constexpr uint32_t kSlidePlayState = kFieldReadOnly;

// Gives null when there is no IKelm to ask, so callers must test the result.
std::shared_ptr<ICursor> SlideFieldCursor()
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    return kelm ? kelm->GetCursor() : nullptr;
}
} // namespace

std::string CCipherSlideField::*CCipherSlideField::TextureMember(int symbol)
{
    using C = CCipherSlideField;
    static std::string C::*const members[kMaxSymbols] = {
        &C::m_texture1, &C::m_texture2, &C::m_texture3,  &C::m_texture4,  &C::m_texture5,  &C::m_texture6,
        &C::m_texture7, &C::m_texture8, &C::m_texture9, &C::m_texture10, &C::m_texture11, &C::m_texture12};
    return members[std::clamp(symbol, 0, kMaxSymbols - 1)];
}

bool CCipherSlideField::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCipherSlideField;
    // Field names count from 1 but symbol indices from 0: a "Solution position" of 2 means the
    // picture in "Texture 3".
    for (int i = 0; i < kMaxSymbols; ++i)
        AddImageFileField(type, CreateClassField("", "Texture " + std::to_string(i + 1), TextureMember(i)),
                          kSlideTextureDescription);
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor up", &C::m_cursorUp)));
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor down", &C::m_cursorDown)));
    type->AddField(CreateClassField("", "Initial position", &C::m_initial));
    type->AddField(CreateClassField("", "Solution position", &C::m_solution));
    type->AddField(CreateClassField("", "Solution position 2", &C::m_solution2));
    type->AddField(CreateClassField("", "Symbol count", &C::m_count));
    ApplyFieldFlags(type->AddField(CreateClassField("", "current", &C::m_current)), kSlidePlayState);
    ApplyFieldFlags(type->AddField(CreateClassField("", "target", &C::m_target)), kSlidePlayState);
    ApplyFieldFlags(type->AddField(CreateClassField("", "loaded_from_save", &C::m_loadedFromSave)),
                    kSlidePlayState);
    type->AddField(CreateClassField("", "Switch time", &C::m_switchTime));
    // The widget's own position is shifted during a step, so OnLoad needs the slide state and the
    // rest position to put an interrupted run back in its place.
    ApplyFieldFlags(type->AddField(CreateClassField("", "slide_state", &C::m_slide)), kSlidePlayState);
    ApplyFieldFlags(type->AddField(CreateClassField("", "rest_position", &C::m_restPosition)), kSlidePlayState);
    AddActionListField(type, kSlideCorrect);
    AddActionListField(type, kSlideWrong);
    AddActionListField(type, kSlideUpEvent);
    AddActionListField(type, kSlideDownEvent);
    type->AddFunction(CreateFunctionDef("SlideUp", &C::SlideUp, 0));
    type->AddFunction(CreateFunctionDef("SlideDown", &C::SlideDown, 0));
    type->AddFunction(CreateFunctionDef("Solve", &C::Solve, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kSlideOnSlideEnd));
    type->AddTrigger(CreateTriggerDef<void()>(kSlideOnSolved));
    return true;
}

CCipherSlideField::CCipherSlideField() = default;
CCipherSlideField::~CCipherSlideField() = default;

int32_t CCipherSlideField::Wrap(int32_t index) const
{
    return WrapCipherSymbol(index, m_count);
}

void CCipherSlideField::ClampCount()
{
    // At most twelve, compared as unsigned numbers (a negative count is a
    // large one); 0 would make the wrap never end and counts as 1.
    m_count = uint32_t(m_count) > uint32_t(kMaxSymbols) ? kMaxSymbols : std::max(m_count, 1);
    // Wrapped after the count is settled: with a count of 4, a position of 6 becomes 2.
    m_initial = Wrap(m_initial);
    m_solution = Wrap(m_solution);
    // A negative second solution stays negative, which turns it off: the wrapped current symbol is
    // not negative, so IsCorrect cannot match it.
    if (m_solution2 >= 0)
        m_solution2 = Wrap(m_solution2);
    m_current = Wrap(m_current);
    m_target = Wrap(m_target);
}

bool CCipherSlideField::IsCorrect() const
{
    return m_current == m_solution || m_current == m_solution2;
}

// Leaves m_target alone. A caller must bring the two together in the end, or the slide methods
// refuse to start again.
void CCipherSlideField::SetCurrentSymbol(int32_t index)
{
    m_current = Wrap(index);
    RefreshSymbolImages();
}

void CCipherSlideField::RefreshSymbolImages()
{
    // Slot 1 gets the current symbol, with its predecessor above and two successors below. With
    // five symbols and symbol 0 current, the slots show 4, 0, 1 and 2.
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        SetSymbolImage(slot, TextureOf(Wrap(m_current - 1 + int32_t(slot))));
}

void CCipherSlideField::SetSymbolImage(size_t slot, const std::string& name)
{
    std::shared_ptr<IGfxImage2D>& image = m_images[slot];
    if (!PlaceCipherPicture(*this, image, name))
        return;
    const float quarter = GetHeight() / 4.0f;
    image->SetBlendMode(AlphaBlendMode(GetAlphaBlendMode()));
    image->SetColor(GetGlobalColor());
    image->SetSize(GetWidth(), quarter);
    image->SetDrawOrder(uint32_t(GetDrawOrder() + int(slot) + 1));
    // Slot 3 is needed while a slide is running; at rest it would stand below the others as a
    // fourth symbol.
    image->SetVisible(slot < 3 ? IsVisible() : (IsSliding() && IsVisible()));
    // A height of 80 gives rows of 20 that start at 0, 20, 40 and 60.
    image->SetTransform(TranslationMatrix(0.0f, float(slot) * quarter));
}

// Shows one outer slot and hides the other, so that with the two middle ones three rows are seen
// while the widget is visible.
void CCipherSlideField::ShowOuterSlots(bool firstVisible)
{
    if (m_images[0])
        m_images[0]->SetVisible(firstVisible && IsVisible());
    if (m_images[3])
        m_images[3]->SetVisible(!firstVisible && IsVisible());
}

void CCipherSlideField::SlideUpBy(int32_t steps)
{
    if (m_target != m_current || m_slide != kIdle || steps <= 0)
        return;
    // The switch time covers the whole run, not one step: 1.5 over three steps gives 0.5 each. The
    // test of steps above also keeps a zero out of this division.
    m_stepDuration = m_switchTime / float(steps);
    FireActionsOfProperty(kSlideUpEvent);
    m_target = Wrap(m_target + steps);
    m_stepStart = GetPosition();
    m_restPosition = m_stepStart;
    // The widget climbs one row with its symbols unchanged; Update moves m_current on when the
    // step ends.
    m_stepEnd = vec2(m_stepStart.x, m_stepStart.y - GetHeight() / 4.0f);
    m_slide = kSlidingUp;
    m_stepElapsed = 0.0f;
}

void CCipherSlideField::SlideDownBy(int32_t steps)
{
    if (m_target != m_current || m_slide != kIdle || steps <= 0)
        return;
    m_stepDuration = m_switchTime / float(steps);
    FireActionsOfProperty(kSlideDownEvent);
    m_target = Wrap(m_target - steps);
    // A down step begins with the symbol change and then lifts the widget one row. The two cancel
    // out on screen, and the step slides back down to the rest position. So m_current is already
    // one lower while the step runs.
    SetCurrentSymbol(m_current - 1);
    m_stepEnd = GetPosition();
    m_restPosition = m_stepEnd;
    m_stepStart = vec2(m_stepEnd.x, m_stepEnd.y - GetHeight() / 4.0f);
    SetPosition(m_stepStart);
    m_stepElapsed = 0.0f;
    m_slide = kSlidingDown;
}

void CCipherSlideField::SlideToSolution()
{
    // The run stays inside the index range and does not look for a shorter way round: from 11 to 0
    // it takes eleven steps down. A distance of 0 goes to SlideDownBy, which refuses it, so no
    // event fires. The second solution plays no part.
    const int32_t distance = m_current - m_solution;
    if (distance < 0)
        SlideUpBy(-distance);
    else
        SlideDownBy(distance);
}

void CCipherSlideField::SlideToInitialPosition()
{
    const int32_t distance = m_current - m_initial;
    if (distance < 0)
        SlideUpBy(-distance);
    else
        SlideDownBy(distance);
}

float CCipherSlideField::GetDividerY() const
{
    // The middle of slot 1, which spans 0.25 to 0.5 of the height.
    const float centre = 0.375f * GetHeight();
    const float globalY = GetGlobalPosition().y;
    // Takes out the shift of the running step, so the divider stays put while the widget moves. If
    // the field rests at local 100 and global 300, a slide that has reached local 90 and global
    // 290 still gives 290 - 90 + 100 = 300. The rest position is the end of a down step but the
    // start of an up step.
    if (m_slide == kSlidingDown)
        return globalY - GetPosition().y + m_stepEnd.y + centre;
    if (m_slide == kSlidingUp)
        return globalY - GetPosition().y + m_stepStart.y + centre;
    return globalY + centre;
}

// Without input the answer is 0, which the callers compare with the divider like a real position.
float CCipherSlideField::PointerY() const
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetPointerPosition().y : 0.0f;
}

void CCipherSlideField::EndRunEvents(bool correctFirst)
{
    // Fires for a wrong symbol too, and before the test: if a handler changes the symbol,
    // IsCorrect judges the new one.
    FireTrigger(kSlideOnSlideEnd);
    if (!IsCorrect())
        return;
    // Up runs and FastForward fire the action list before the trigger, down runs that end in
    // Update the other way round.
    if (correctFirst)
    {
        FireActionsOfProperty(kSlideCorrect);
        FireTrigger(kSlideOnSolved);
    }
    else
    {
        FireTrigger(kSlideOnSolved);
        FireActionsOfProperty(kSlideCorrect);
    }
}

void CCipherSlideField::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    if (!IsSliding())
        return;
    m_stepElapsed += timeStep;
    if (m_stepElapsed > m_stepDuration)
    {
        const bool wasUp = m_slide == kSlidingUp;
        if (wasUp)
        {
            // The new symbol and the jump back belong together: the rows move on by one symbol as
            // the widget drops by one row, so the picture stays where the climb left it. One
            // without the other would show a jump.
            SetCurrentSymbol(m_current + 1);
            SetPosition(m_stepStart);
            if (m_current == m_target)
            {
                m_slide = kIdle;
                EndRunEvents(true);
            }
        }
        else
        {
            m_slide = kIdle;
            // No change of symbol here, since the step began with it. Two steps down from 5 set
            // the target to 3 and run with 4 and then 3 as the current symbol, so the second step
            // ends the run.
            if (m_current == m_target)
                EndRunEvents(false);
        }
        m_stepElapsed = m_stepDuration;
        ShowOuterSlots(true);
        if (!wasUp)
            SetPosition(m_stepEnd);
        // The run goes on until it reaches its target (the events above may
        // have ended it through Solve or FastForward).
        if (m_current == m_target)
            return;
        // Prepares the next step as SlideDownBy did the first, but keeps the target, step time and
        // rest position, and does not fire "OnSlideDown" again.
        if (!wasUp && m_slide == kIdle)
        {
            SetCurrentSymbol(m_current - 1);
            m_slide = kSlidingDown;
            m_stepEnd = GetPosition();
            m_stepStart = vec2(m_stepEnd.x, m_stepEnd.y - GetHeight() / 4.0f);
            SetPosition(m_stepStart);
            m_stepElapsed = 0.0f;
        }
        else if (wasUp && m_slide == kSlidingUp)
        {
            // The widget is back at the start of the last step, so the next climb covers the same
            // row again with the symbols moved on.
            m_stepStart = GetPosition();
            m_stepEnd = vec2(m_stepStart.x, m_stepStart.y - GetHeight() / 4.0f);
            m_stepElapsed = 0.0f;
        }
        return;
    }
    const float t = m_stepElapsed / m_stepDuration;
    SetPosition(vec2(m_stepStart.x + (m_stepEnd.x - m_stepStart.x) * t,
                     m_stepStart.y + (m_stepEnd.y - m_stepStart.y) * t));
    // The outer rows change over at half a step. Going up, the top row gives way to the one coming
    // in at the bottom; going down, the bottom row gives way to the top one.
    if (m_slide == kSlidingUp)
        ShowOuterSlots(t < 0.5f);
    else
        ShowOuterSlots(t >= 0.5f);
}

// Ends a running run at once, at rest on its target, with its end events.
void CCipherSlideField::FastForward()
{
    CGameObject::FastForward();
    if (!IsSliding())
        return;
    // The rest position serves both directions, whereas the step's own start and end swap their
    // meaning between up and down.
    SetPosition(m_restPosition);
    SetCurrentSymbol(m_target);
    m_stepElapsed = m_stepDuration;
    m_slide = kIdle;
    // The symbols were set while the field still counted as sliding, which leaves slot 3 visible;
    // this hides it again.
    ShowOuterSlots(true);
    EndRunEvents(true);
}

void CCipherSlideField::Solve()
{
    // A run that is still going ends here, at rest on the solution, and the
    // target follows: a field left with a target other than its symbol would
    // refuse every later slide.
    if (IsSliding())
    {
        SetPosition(m_restPosition);
        m_stepElapsed = m_stepDuration;
        m_slide = kIdle;
        ShowOuterSlots(true);
    }
    m_target = m_solution;
    SetCurrentSymbol(m_solution);
    // These fire even if the solution was already showing. "OnSlideEnd" does not fire here, not
    // even for a run that was cut short.
    FireActionsOfProperty(kSlideCorrect);
    FireTrigger(kSlideOnSolved);
}

bool CCipherSlideField::IsBusy() const
{
    return IsSliding() || CGameObject::IsBusy();
}

void CCipherSlideField::OnLoad()
{
    CGameObject::OnLoad();
    ClampCount();
    if (!m_loadedFromSave)
    {
        m_current = m_initial;
        m_target = m_initial;
    }
    else if (m_slide != kIdle || m_current != m_target)
    {
        // Saved in the middle of a run: at rest on where the run was going.
        if (m_slide != kIdle)
            SetPosition(m_restPosition);
        m_current = m_target;
    }
    // Must come before the refresh, which would show slot 3 for a field that still counts as
    // sliding.
    m_slide = kIdle;
    m_stepElapsed = 0.0f;
    RefreshSymbolImages();
    // The scene compiler's load is no run's first load: its twin starts new.
    if (IsInPlayedHierarchy(*this) && !IsCompilingTwin(*this))
        m_loadedFromSave = true;
}

void CCipherSlideField::Destroy()
{
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        SetSymbolImage(slot, std::string());
    CGameObject::Destroy();
}

void CCipherSlideField::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height")
    {
        const float quarter = GetHeight() / 4.0f;
        for (size_t slot = 0; slot < m_images.size(); ++slot)
            if (m_images[slot])
            {
                m_images[slot]->SetSize(GetWidth(), quarter);
                m_images[slot]->SetTransform(TranslationMatrix(0.0f, float(slot) * quarter));
            }
    }
    else if (name == "Alpha Blend Mode" || name == "Color")
    {
        for (const std::shared_ptr<IGfxImage2D>& image : m_images)
            if (image)
            {
                image->SetBlendMode(AlphaBlendMode(GetAlphaBlendMode()));
                image->SetColor(GetGlobalColor());
            }
    }
    else if (name.rfind("Texture ", 0) == 0)
        RefreshSymbolImages();
    else if (name == "Initial position" || name == "Symbol count" || name == "Solution position" ||
             name == "Solution position 2")
    {
        ClampCount();
        // In a played hierarchy the current symbol is kept, and wrapped if the count shrank;
        // elsewhere the picture goes to the initial position.
        if (!IsInPlayedHierarchy(*this))
        {
            m_current = m_initial;
            RefreshSymbolImages();
        }
    }
}

void CCipherSlideField::UpdateVisibility()
{
    CGameObject::UpdateVisibility();
    // In the middle of a slide this may show both outer slots; the next Update sets them by the
    // progress of the step.
    for (size_t slot = 0; slot < 3; ++slot)
        if (m_images[slot])
            m_images[slot]->SetVisible(IsVisible());
    if (m_images[3])
        m_images[3]->SetVisible(IsSliding() && IsVisible());
}

void CCipherSlideField::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(0);
    kinds.insert(1);
}

void CCipherSlideField::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        info->drawPriority = 7;
}

void CCipherSlideField::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if ((kind != 0 && kind != 3) || IsSliding() || IsOutOfPlay(*this))
        return;
    // Divider and pointer are read before the actions below, so an action that moves the widget
    // cannot change the direction of this click.
    const float divider = GetDividerY();
    const float y = PointerY();
    // Either solution counts as being left. A click during a slide has already returned above, so
    // it does not fire this.
    if (IsCorrect())
        FireActionsOfProperty(kSlideWrong);
    // Below the middle of slot 1 the next symbol comes up, above it the previous one comes down.
    if (y > divider)
        SlideUpBy(1);
    else
        SlideDownBy(1);
}

void CCipherSlideField::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    // m_cursorZone records which cursor this field has set: 1 for the lower part, 2 for the upper,
    // 0 for none. It changes only when a cursor is configured for that part.
    if (PointerY() > GetDividerY())
    {
        if (m_cursorUp != 0)
        {
            SetCipherCursor(CursorTypeToString(uint32_t(m_cursorUp)));
            m_cursorZone = 1;
        }
    }
    else if (m_cursorDown != 0)
    {
        SetCipherCursor(CursorTypeToString(uint32_t(m_cursorDown)));
        m_cursorZone = 2;
    }
}

void CCipherSlideField::MouseMoveOver(const vec2& position)
{
    CGameObject::MouseMoveOver(position);
    const std::shared_ptr<ICursor> cursor = SlideFieldCursor();
    const bool below = PointerY() > GetDividerY();
    // The zone test limits the cursor change to the moment the pointer crosses the divider,
    // instead of repeating it on each move.
    if (below && m_cursorZone != 1 && m_cursorUp != 0)
    {
        if (cursor)
            cursor->SetLayerCursorById(kCipherCursorLayer, m_cursorUp);
        m_cursorZone = 1;
    }
    else if (!below && m_cursorZone != 2 && m_cursorDown != 0)
    {
        if (cursor)
            cursor->SetLayerCursorById(kCipherCursorLayer, m_cursorDown);
        m_cursorZone = 2;
    }
}

void CCipherSlideField::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    // Zone 0 means that this field has set no cursor, so there is none of its own to take back.
    if (m_cursorZone == 0)
        return;
    m_cursorZone = 0;
    SetCipherCursor(std::string());
}
} // namespace Tarvo
