/*
 * Steers a claw across a leaning grid and runs its grab-and-drop cycle. The joystick's Update
 * turns the knob's place into four flags; the minigame's Update, while nothing moves or animates,
 * turns those into a move of one crossing, and text commands enter through the same RequestMove.
 * The stored column and row jump to the destination at once, while the widget travels there over
 * later updates. m_moving and m_animating together hold back new moves and releases. StartGame has
 * to run before the first release, because it connects the scenario ends that carry the cycle
 * forward.
 */
#include "minigames/claw_machine/ClawMachine.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Matrix4.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CAutomatJoystick, 0)
TARVO_IMPLEMENT_CLASS(CAutomatMinigame, 0)

namespace
{
constexpr const char* kClawSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr int kClawDragGesture = 1;
// Height at which EnsureImages makes the stick picture. PlaceImages divides by the same value to
// stretch it, so a knob 20 away from the centre gives a scale of 20 / 64 = 0.3125; both uses have
// to keep the same number.
constexpr float kClawStickLength = 64.0f;
constexpr float kClawHalfPi = 1.5707964f;
constexpr float kClawPi = 3.1415927f;

float ClawLength(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// An object in no hierarchy counts as being in play: it gets no guides, and the claw's travel is
// not held back.
bool ClawInEditor(const IHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The renderer for the editor guides of the object; empty in play.
std::shared_ptr<IGfxRenderer> ClawGuideRenderer(const IHierarchyObject& object)
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm && ClawInEditor(object) ? kelm->GetRenderer() : nullptr;
}

void ClawCross(IGfxRenderer& renderer, const vec2& at, const color& tint)
{
    renderer.AddDebugLine(at + vec2(-20.0f, -20.0f), at + vec2(20.0f, 20.0f), tint);
    renderer.AddDebugLine(at + vec2(-20.0f, 20.0f), at + vec2(20.0f, -20.0f), tint);
}

// A stored crossing (any float) as a whole number for the guides: one far off
// the lattice is drawn at a bound past any lattice, one at no number at 0.
int ClawCrossing(float value)
{
    return FloatToIntWithin(value, -(1 << 20), 1 << 20, 0);
}
} // namespace

// ---- CAutomatJoystick

bool CAutomatJoystick::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAutomatJoystick;
    AddImageFileField(type, CreateClassField("", "Stick Texture", &C::m_stickTexture));
    AddImageFileField(type, CreateClassField("", "Knob Texture", &C::m_knobTexture));
    type->AddField(CreateClassField("", "Stick Width", &C::m_stickWidth));
    type->AddField(CreateClassField("", "Knob Radius", &C::m_knobRadius));
    return true;
}

CAutomatJoystick::CAutomatJoystick() = default;
CAutomatJoystick::~CAutomatJoystick() = default;

vec2 CAutomatJoystick::Centre() const
{
    return vec2(GetWidth() / 2.0f, GetHeight() / 2.0f);
}

// The inner std::max keeps the upper bound of std::clamp from dropping below the lower one, which
// would be undefined behaviour. A joystick of 100 by 80 with a knob radius of 20 gives 40 - 20 =
// 20. The result is negative when the knob is larger than the smaller half-size, so callers have
// to cope with that.
float CAutomatJoystick::GetReach() const
{
    const vec2 c = Centre();
    return std::clamp(c.x, 0.0f, std::max(c.y, 0.0f)) - m_knobRadius;
}

// The result is measured from the widget's corner, the origin that Centre() and m_knob also use,
// so the three can be subtracted from one another directly.
vec2 CAutomatJoystick::ToCorner(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

// Reads the flags set by the last Update, not the knob itself, so a drag shows here only after the
// next Update.
vec2 CAutomatJoystick::GetDirection() const
{
    return vec2(m_left ? -1.0f : (m_right ? 1.0f : 0.0f), m_up ? -1.0f : (m_down ? 1.0f : 0.0f));
}

// Assigns the outcome either way, so a press that misses the knob also ends a drag still marked as
// running. A point exactly one radius away misses.
bool CAutomatJoystick::StartKnobDrag(const vec2& point)
{
    m_dragging = ClawLength(ToCorner(point) - m_knob) < m_knobRadius;
    return m_dragging;
}

void CAutomatJoystick::MoveKnobTo(const vec2& point)
{
    if (!m_dragging)
        return;
    m_knob = ToCorner(point);
    const vec2 c = Centre();
    const float reach = GetReach();
    const vec2 away = m_knob - c;
    const float distance = ClawLength(away);
    // A pointer outside the circle is pulled back along its own direction. With the centre at (50,
    // 40), a reach of 20 and the pointer at (90, 70), the offset (40, 30) has length 50 and is
    // scaled by 20 / 50, which puts the knob at (66, 52). A negative reach counts as 0 and pins
    // the knob to the centre; the inner test avoids a division by zero.
    if (distance >= reach)
        m_knob = distance > 0.0f ? c + (std::max(reach, 0.0f) / distance) * away : c;
}

void CAutomatJoystick::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        StartKnobDrag(info->position);
}

void CAutomatJoystick::DragUpdate(SDragGestureEventInfo* info)
{
    // The joystick itself never moves with the drag.
    if (info)
        MoveKnobTo(info->position);
}

// Only the hold is dropped here. Update then springs the knob back, and a direction lasts until
// the knob has left that direction's threshold circle.
void CAutomatJoystick::DragEnd(SDragGestureEventInfo* /*info*/)
{
    m_dragging = false;
}

// A drag called off (a dialog opening over the game) lets the knob go as an
// ended one does: held on, the knob would never spring back and the claw
// would keep moving, with no button down, once the game goes on.
void CAutomatJoystick::DragCancel(SDragGestureEventInfo* /*info*/)
{
    m_dragging = false;
}

void CAutomatJoystick::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kClawDragGesture);
}

void CAutomatJoystick::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A loaded joystick makes its pictures once it is in its scene (OnLoad).
    if (loading)
        return;
    SetCenterPivot(true);
    EnsureImages();
}

void CAutomatJoystick::OnLoad()
{
    CWidget::OnLoad();
    // The knob's place is not a registered field, so a loaded joystick starts at rest in the
    // middle.
    m_knob = Centre();
    EnsureImages();
}

// May be called repeatedly: an existing image is left alone, and one that AddImage2D did not
// deliver is tried again on the next call. Texture and size are therefore read from the fields
// only when an image is made.
void CAutomatJoystick::EnsureImages()
{
    const auto make = [this](std::shared_ptr<IGfxImage2D>& image, const std::string& texture, float width,
                             float height)
    {
        if (image)
            return;
        image = AddImage2D();
        if (!image)
            return;
        image->SetTextureName(texture);
        image->SetBlendMode(AlphaBlendMode(1));
        image->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
        image->SetSize(width, height);
        image->SetVisible(IsVisible());
        image->SetFrame(0);
        image->SetTransform(matrix4());
    };
    make(m_stickImage, m_stickTexture, m_stickWidth, kClawStickLength);
    make(m_knobImage, m_knobTexture, 2.0f * m_knobRadius, 2.0f * m_knobRadius);
}

void CAutomatJoystick::PlaceImages()
{
    if (m_knobImage)
    {
        matrix4 place;
        m_knobImage->SetTransform(place.SetTranslation(vec3(m_knob.x - m_knobRadius, m_knob.y - m_knobRadius, 0.0f)));
    }
    if (m_stickImage)
    {
        // Moved, stretched to the knob, turned and placed at the centre.
        const vec2 c = Centre();
        const vec2 d = m_knob - c;
        matrix4 shift, stretch, turn, place;
        shift.SetTranslation(vec3(-8.0f, 0.0f, 0.0f));
        stretch.SetScale(vec3(1.0f, ClawLength(d) / kClawStickLength, 1.0f));
        // The unturned stick runs from its origin towards growing y, which is down. For a knob
        // straight up, d = (0, -20), atan2 gives 0 and the added half turn points the stick up;
        // for one straight down it gives pi, and the sum is a full turn.
        turn.SetRotationZ(std::atan2(d.x, -d.y) + kClawPi);
        place.SetTranslation(vec3(c.x, c.y, 0.0f));
        // The factors apply from left to right. Stretching before turning lengthens the stick
        // along its own axis only, and placing last makes it turn about the joystick's centre.
        m_stickImage->SetTransform(shift * stretch * turn * place);
    }
}

void CAutomatJoystick::Update(float timeStep)
{
    CWidget::Update(timeStep);
    EnsureImages();
    PlaceImages();
    const vec2 c = Centre();
    // An exact comparison is enough because the spring's last step assigns the centre itself. It
    // also keeps the division below away from a knob already at rest.
    if (!m_dragging && (m_knob.x != c.x || m_knob.y != c.y))
    {
        const float step = timeStep * kSpringSpeed;
        const vec2 back = c - m_knob;
        const float distance = ClawLength(back);
        m_knob = step > distance ? c : m_knob + (step / distance) * back;
    }
    // The four points lie on the edge of the knob's travel. Neighbouring ones are about 1.41
    // reaches apart and each circle is only 0.43 of the reach wide in radius, so two directions
    // cannot hold together; a knob pushed out at 45 degrees gives none. With a reach of 0 or less
    // the strict test fails for all four.
    const float reach = GetReach();
    const float threshold = reach * kDirectionShare;
    const auto near = [this, threshold](const vec2& point) { return ClawLength(m_knob - point) < threshold; };
    m_up = near(vec2(c.x, c.y - reach));
    m_down = near(vec2(c.x, c.y + reach));
    m_left = near(vec2(c.x - reach, c.y));
    m_right = near(vec2(c.x + reach, c.y));
}

// The pictures take the widget's own draw numbers in its pass, the stick
// before the knob: two numbers taken after the pass would reach them only
// in the next one, and the first frame would draw them under the scene.
void CAutomatJoystick::UpdateDrawOrder()
{
    CWidget::UpdateDrawOrder();
    // Editor guides only: in play they would stand over the game's picture.
    const std::shared_ptr<IGfxRenderer> renderer = ClawGuideRenderer(*this);
    if (!renderer)
        return;
    const vec2 g = GetGlobalPosition();
    const float hw = GetWidth() / 2.0f;
    const float hh = GetHeight() / 2.0f;
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    renderer->AddDebugLine(vec2(g.x, g.y - hh), vec2(g.x, g.y + hh), green);
    renderer->AddDebugLine(vec2(g.x - hw, g.y), vec2(g.x + hw, g.y), green);
    renderer->AddDebugLine(vec2(g.x - 10.0f, g.y - hh), vec2(g.x + 10.0f, g.y - hh), m_up ? green : red);
    renderer->AddDebugLine(vec2(g.x - 10.0f, g.y + hh), vec2(g.x + 10.0f, g.y + hh), m_down ? green : red);
    renderer->AddDebugLine(vec2(g.x - hw, g.y - 10.0f), vec2(g.x - hw, g.y + 10.0f), m_left ? green : red);
    renderer->AddDebugLine(vec2(g.x + hw, g.y - 10.0f), vec2(g.x + hw, g.y + 10.0f), m_right ? green : red);
}

// ---- CAutomatMinigame

bool CAutomatMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAutomatMinigame;
    type->AddField(CreateClassField("", "Claw Reference", &C::m_claw));
    type->AddField(CreateClassField("", "Joystick Reference", &C::m_joystick));
    type->AddField(CreateClassField("", "Horizontal Lines", &C::m_horizontalLines));
    type->AddField(CreateClassField("", "Vertical Lines", &C::m_verticalLines));
    type->AddField(CreateClassField("", "Drop Pos", &C::m_dropPos));
    type->AddField(CreateClassField("", "Target Pos", &C::m_targetPos));
    type->AddField(CreateClassField("", "Far Scale", &C::m_farScale));
    // Radians, shown in degrees to one place.
    for (const auto& [name, member] : {std::pair{"Skew Angle 1", &C::m_skew1}, std::pair{"Skew Angle 2", &C::m_skew2}})
        SetFieldStep(
            SetFieldPrecision(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldAngle), 1),
            1.0f);
    type->AddField(CreateClassField("", "Claw Release Scenario", &C::m_releaseScenario));
    type->AddField(CreateClassField("", "Claw Grab Scenario", &C::m_grabScenario));
    type->AddField(CreateClassField("", "Claw Drop Scenario", &C::m_dropScenario));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Claw Move Sound", &C::m_moveSound)),
                                       kFieldFileName),
                       kClawSoundFilter);
    // The running state is registered as well, closed to editing. m_moveTarget is not among the
    // fields, so OnLoad and StartGame rebuild it from the stored column and row.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Moving", &C::m_moving)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Animating", &C::m_animating)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Picked", &C::m_picked)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Claw Pos X", &C::m_clawX)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Claw Pos Y", &C::m_clawY)), kFieldReadOnly);
    // StartGame connects scenario ends to OnClawDown and OnClawAnimEnd by these texts, so a rename
    // has to be made in both places.
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &C::ReceiveCustomValue, 0));
    type->AddFunction(CreateFunctionDef("OnClawDown", &C::OnClawDown, 0));
    type->AddFunction(CreateFunctionDef("OnClawAnimEnd", &C::OnClawAnimEnd, 0));
    SetDefaultFieldGroup("Events");
    // ReleaseClaw and OnClawDown fire these lists by name; the spelling has to match there.
    for (const char* name : {"OnGrab", "OnDrop", "OnOverTarget"})
        AddActionListField(type, name);
    SetDefaultFieldGroup("");
    return true;
}

CAutomatMinigame::CAutomatMinigame() = default;
CAutomatMinigame::~CAutomatMinigame() = default;

std::shared_ptr<CAutomatMinigame> CAutomatMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CAutomatMinigame>(GetSharedSelf());
}

// Nothing is clamped here: a crossing outside the lattice is extrapolated, which the editor
// crosses for stray positions rely on.
vec2 CAutomatMinigame::GetGridPoint(int column, int row) const
{
    if (m_horizontalLines == 0 || m_verticalLines == 0)
        return vec2();
    const float h = GetHeight();
    const float w = GetWidth();
    const float y = float(row) * h / float(m_horizontalLines);
    // Dividing by the tangent of the complement equals multiplying by the tangent of the skew, and
    // both leans shrink to 0 at the near row. With height 200, width 300, two lines each way and
    // both skews at 30 degrees, row 1 has y = 100 and a lean of 100 / 1.732 = 57.7, so column 1
    // stands at x = 150 + 57.7 = 207.7.
    const float left = (h - y) / std::tan(kClawHalfPi - m_skew1);
    const float right = (h - y) / std::tan(kClawHalfPi - m_skew2);
    // A column leans by its share of the columns, not of the rows plus one:
    // with unequal skews the last column would else miss the right edge and
    // the claw stand beside the drawn column lines.
    const float x = float(column) * w / float(m_verticalLines) + left +
                    (float(column) / float(m_verticalLines)) * (right - left);
    return vec2(x, y);
}

// A count of at least 1 keeps GetGridPoint from its (0, 0) answer and gives RequestMove ordered
// bounds for std::clamp.
void CAutomatMinigame::ClampLines()
{
    m_horizontalLines = std::clamp(m_horizontalLines, 1, kMaxLines);
    m_verticalLines = std::clamp(m_verticalLines, 1, kMaxLines);
}

void CAutomatMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Horizontal Lines") || IsFieldNamed(field, "Vertical Lines"))
        ClampLines();
}

void CAutomatMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // The counts are corrected in place through the pointers, and before GetGridPoint below
    // divides by them.
    for (const auto& [name, count] : {std::pair<const char*, int*>{"Horizontal Lines", &m_horizontalLines},
                                      std::pair<const char*, int*>{"Vertical Lines", &m_verticalLines}})
        if (*count < 1 || *count > kMaxLines)
        {
            TARVO_LOG_ERROR(1, "Claw machine '%s': \"%s\" %d is kept within 1 ... %d", GetFullName().c_str(), name,
                            *count, kMaxLines);
            *count = std::clamp(*count, 1, kMaxLines);
        }
    // A claw saved between two crossings goes on to the one it was heading
    // for: the crossing of the stored column and row.
    m_moveTarget = GetGridPoint(m_clawX, m_clawY);
}

void CAutomatMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    const std::shared_ptr<IGfxRenderer> renderer = ClawGuideRenderer(*this);
    if (!renderer || m_horizontalLines == 0 || m_verticalLines == 0)
        return;
    const vec2 g = GetGlobalPosition();
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    // The guides join the lattice's own crossings: row lines from the left
    // to the right edge, column lines from the near to the far row.
    for (int j = 0; j <= m_horizontalLines; ++j)
        renderer->AddDebugLine(g + GetGridPoint(0, j), g + GetGridPoint(m_verticalLines, j), red);
    for (int c = 0; c <= m_verticalLines; ++c)
        renderer->AddDebugLine(g + GetGridPoint(c, m_horizontalLines), g + GetGridPoint(c, 0), red);
    ClawCross(*renderer, g + GetGridPoint(ClawCrossing(m_targetPos.x), ClawCrossing(m_targetPos.y)),
              color(0.0f, 1.0f, 0.0f, 1.0f));
    ClawCross(*renderer, g + GetGridPoint(ClawCrossing(m_dropPos.x), ClawCrossing(m_dropPos.y)),
              color(1.0f, 1.0f, 1.0f, 1.0f));
    if (const std::shared_ptr<CWidget> claw = m_claw.lock())
        ClawCross(*renderer, claw->GetGlobalPosition(), color(0.0f, 1.0f, 1.0f, 1.0f));
}

// A position of (1.9, -0.5) matches column 1, row 0, since -0.5 truncates to a negative zero that
// equals 0.
bool CAutomatMinigame::AtGridPos(const vec2& position) const
{
    // Compared whole, not converted: a stored place far off the lattice (or at
    // no number) is no crossing, and was converted to an int it did not fit.
    return std::trunc(double(position.x)) == double(m_clawX) && std::trunc(double(position.y)) == double(m_clawY);
}

void CAutomatMinigame::PlaceClaw(const std::shared_ptr<CWidget>& claw)
{
    if (claw)
        claw->SetGlobalPosition(GetGlobalPosition() + m_moveTarget);
}

// On false no scenario end will follow, so the caller has to call the step's end handler itself;
// otherwise m_animating would stay set and block the claw.
bool CAutomatMinigame::PlayScenario(reference_ptr<CScenario>& scenario, const char* field)
{
    if (const std::shared_ptr<CScenario> playing = scenario.lock())
    {
        playing->Play();
        return true;
    }
    TARVO_LOG_ERROR(1, "Claw machine '%s': \"%s\" is not set; its step ends at once", GetFullName().c_str(), field);
    return false;
}

void CAutomatMinigame::RequestMove(int dx, int dy)
{
    // Taken in 64 bits: a stored crossing at the ends of the int range had no
    // int beside it.
    const int column = int(std::clamp<long long>(static_cast<long long>(m_clawX) + dx, 0, m_verticalLines));
    const int row = int(std::clamp<long long>(static_cast<long long>(m_clawY) + dy, 0, m_horizontalLines));
    // At an edge the clamped crossing equals the present one, so there is neither a move nor a
    // sound. A stored column beyond the lattice is brought back even by a (0, 0) request: column 5
    // with 3 vertical lines becomes 3.
    if (column == m_clawX && row == m_clawY)
        return;
    m_clawY = row;
    m_clawX = column;
    m_moving = true;
    m_moveTarget = GetGridPoint(column, row);
    if (!m_moveSound.empty())
        PlaySound(m_moveSound);
}

// Commands that arrive while the claw moves or animates are dropped, not queued. "release" leaves
// that test to ReleaseClaw, and unknown texts do nothing.
void CAutomatMinigame::ReceiveCustomValue(const std::string& value)
{
    if (!IsMinigameActive())
        return;
    if (value == "release")
    {
        ReleaseClaw();
        return;
    }
    if (m_moving || m_animating)
        return;
    if (value == "moveup")
        RequestMove(0, -1);
    else if (value == "movedown")
        RequestMove(0, 1);
    else if (value == "moveleft")
        RequestMove(-1, 0);
    else if (value == "moveright")
        RequestMove(1, 0);
}

void CAutomatMinigame::ReleaseClaw()
{
    if (m_moving || m_animating)
        return;
    // Set before any scenario is started, because with scenarios unset the end handler runs inside
    // this very call and has to be the last to write the flag.
    m_animating = true;
    if (m_picked)
    {
        const bool played = PlayScenario(m_dropScenario, "Claw Drop Scenario");
        if (AtGridPos(m_dropPos))
        {
            if (!played)
                OnClawAnimEnd();
            FinishGame();
            return;
        }
        // Cleared before the event, so actions run by "OnDrop" already find the claw empty.
        m_picked = false;
        FireActionsOfProperty("OnDrop");
        if (!played)
            OnClawAnimEnd();
        return;
    }
    // The result is kept until after the event: "OnOverTarget" thus comes before the "OnGrab" that
    // a direct call of OnClawDown may fire.
    const bool played = PlayScenario(m_releaseScenario, "Claw Release Scenario");
    if (AtGridPos(m_targetPos))
        FireActionsOfProperty("OnOverTarget");
    if (!played)
        OnClawDown();
}

// Reached from the end of the release scenario, or directly when that is not set. Whether the
// prize is caught depends only on the crossing the claw stands on.
void CAutomatMinigame::OnClawDown()
{
    const bool played = PlayScenario(m_grabScenario, "Claw Grab Scenario");
    m_picked = AtGridPos(m_targetPos);
    if (m_picked)
        FireActionsOfProperty("OnGrab");
    if (!played)
        OnClawAnimEnd();
}

void CAutomatMinigame::StartGame()
{
    const std::shared_ptr<CWidget> claw = m_claw.lock();
    if (!claw)
        return;
    m_moveTarget = GetGridPoint(m_clawX, m_clawY);
    // A claw saved mid-step finishes the step on the spot.
    m_moving = false;
    PlaceClaw(claw);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    // The release scenario leads on to the grab, while the grab and drop scenarios both end the
    // cycle, hence the two different handlers.
    if (const std::shared_ptr<CScenario> scenario = m_releaseScenario.lock())
        scenario->ConnectUniqueTriggerTo("OnEnd", self, "OnClawDown");
    for (reference_ptr<CScenario>* each : {&m_grabScenario, &m_dropScenario})
        if (const std::shared_ptr<CScenario> scenario = each->lock())
            scenario->ConnectUniqueTriggerTo("OnEnd", self, "OnClawAnimEnd");
}

void CAutomatMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    const std::shared_ptr<CWidget> claw = m_claw.lock();
    if (!scene || !IsMinigameActive() || !claw)
        return;
    // The test of m_moving lets a held knob ask for the next crossing as soon as the last is
    // reached. A request accepted here starts its travel in this same update.
    if (const std::shared_ptr<CAutomatJoystick> joystick = m_joystick.lock(); joystick && !m_moving)
    {
        if (m_animating)
            return;
        const vec2 direction = joystick->GetDirection();
        RequestMove(int(direction.x), int(direction.y));
    }
    if (!m_moving || m_animating || ClawInEditor(*this))
        return;
    // Travel is computed in scene units, so its speed does not depend on how the scene is scaled
    // to the screen; the result is converted back when set.
    vec2 p = scene->ScreenToScene(claw->GetGlobalPosition());
    const vec2 base = scene->ScreenToScene(GetGlobalPosition());
    const vec2 target = base + m_moveTarget;
    const float step = timeStep * kClawSpeed;
    const vec2 away = target - p;
    const float distance = ClawLength(away);
    // Catches a distance of 0 before the division below and prevents overshooting. An update of
    // 0.02 s covers 2 units.
    if (distance <= step)
    {
        p = target;
        m_moving = false;
    }
    else
        p = p + (step / distance) * away;
    claw->SetGlobalPosition(scene->SceneToScreen(p));
    const float height = GetHeight();
    // f runs from 0 on the near row to 1 on the far one. Halfway up, a "Far Scale" of 0.5 gives 1
    // + (0.5 - 1) * 0.5 = 0.75. The inner test avoids dividing by a height of 0.
    const float f = (height - (p.y - base.y)) / (height != 0.0f ? height : 1.0f);
    claw->SetScale(vec2(1.0f + (m_farScale.x - 1.0f) * f, 1.0f + (m_farScale.y - 1.0f) * f));
}

void CAutomatMinigame::AutoSolve()
{
    // The skip finishes the machine where it stands; the claw keeps its
    // crossing and what it holds.
    if (IsActive())
        FinishGame();
}

void CAutomatMinigame::ResetGame()
{
    if (!IsActive())
        return;
    m_clawX = 0;
    m_clawY = 0;
    m_moving = false;
    m_animating = false;
    m_picked = false;
    m_moveTarget = GetGridPoint(0, 0);
    PlaceClaw(m_claw.lock());
}

// The guard makes a finish request on an inactive minigame do nothing, whichever caller it comes
// from.
void CAutomatMinigame::FinishGame()
{
    if (IsActive())
        CBaseMinigame::FinishGame();
}

// The column and row already name the destination, so only the widget has to catch up.
void CAutomatMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (!m_moving)
        return;
    if (const std::shared_ptr<CWidget> claw = m_claw.lock())
    {
        PlaceClaw(claw);
        m_moving = false;
    }
}

// Only travel is answered here; while just the scenarios run, the base class decides. The time is
// optional and written only when a pointer is given.
bool CAutomatMinigame::IsBusy(float* time) const
{
    if (m_moving)
    {
        if (time)
            *time = 10000.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void RegisterClawMachineClasses()
{
    CAutomatMinigame::GetStaticTypeInfo();
    CAutomatJoystick::GetStaticTypeInfo();
}
} // namespace Tarvo
