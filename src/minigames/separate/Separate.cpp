/*
 * Runs a puzzle in which overlapping round pieces must be pulled apart, with each piece driven by
 * its own per-frame Update. A piece moves, is pushed back into the area and only then is tested
 * for overlap, so the test uses the corrected position. Passing the test merely starts a
 * cross-fade; the end event of that fade marks the piece and reports to the minigame, which checks
 * the marks of all pieces before it plays the ending. BindFloatingObjects gives the pieces their
 * minigame, drag speed and faders, and until it has run a piece neither moves nor asks for drags.
 */
#include "minigames/separate/Separate.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Random.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <numbers>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSeparateMGGroupingObject, 0)
TARVO_IMPLEMENT_CLASS(CSeparateMGGameArea, 0)
TARVO_IMPLEMENT_CLASS(CSeparateMGFloatingObject, 0)
TARVO_IMPLEMENT_CLASS(CSeparateMinigame, 0)

namespace
{
constexpr int kSeparateDragGesture = 1;
constexpr int kSeparateTransparentBlend = 1;
constexpr const char* kSeparatedFaderName = "SeparatedFader";
constexpr const char* kGroupedFaderName = "GroupedFader";
// This name and the next are used twice: RegisterFields publishes a method under the text, and a
// trigger connection names its receiver by the same text. If the two uses differed, the end event
// would not reach the method.
constexpr const char* kSeparatedFunction = "Separated";
constexpr const char* kScenarioFinishedFunction = "ScenarioFinished";

float SeparateLength(const vec2& v)
{
    return std::sqrt(v.LengthSquared());
}

// Unit length; a zero vector stays zero.
vec2 SeparateNormalised(const vec2& v)
{
    const float length = SeparateLength(v);
    // The check keeps a zero vector from dividing 0 by 0, whose NaN would spread into an object's
    // position. A vector (3, 4) has length 5 and gives (0.6, 0.8).
    return length > 0.0f ? vec2(v.x / length, v.y / length) : vec2(0.0f, 0.0f);
}

constexpr int kSeparateCircleSegments = 20;

// The editor's circle of the object: 20 segments of radius r round its
// local origin, drawn only in an editing hierarchy.
void SeparateDebugCircle(const CHierarchyObject2D& object, float radius, const color& tint)
{
    // An object without a hierarchy counts as not being edited, and a missing kelm or renderer
    // just means nothing is drawn, so callers need no checks of their own.
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    vec2 previous;
    // Starts at angle 0. Each point is converted to global coordinates by itself, so the lines
    // follow the object's own transform.
    object.LocalToGlobal(previous, vec2(radius, 0.0f), true);
    for (int i = 1; i <= kSeparateCircleSegments; ++i)
    {
        // Steps of 18 degrees. The last one, i = 20, is a full turn and lands on the starting
        // point again, which closes the circle.
        const float angle = float(i) * 2.0f * std::numbers::pi_v<float> / float(kSeparateCircleSegments);
        vec2 next;
        object.LocalToGlobal(next, vec2(radius * std::cos(angle), radius * std::sin(angle)), true);
        renderer->AddDebugLine(previous, next, tint);
        previous = next;
    }
}

const color kSeparateGreen{0.0f, 1.0f, 0.0f, 1.0f};
const color kSeparateRed{1.0f, 0.0f, 0.0f, 1.0f};
} // namespace

// ---- CSeparateMGGroupingObject

bool CSeparateMGGroupingObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Attraction Strength", &CSeparateMGGroupingObject::m_attractionStrength));
    return true;
}

CSeparateMGGroupingObject::CSeparateMGGroupingObject() = default;
CSeparateMGGroupingObject::~CSeparateMGGroupingObject() = default;

// The centred pivot is set on a new object only; when loading, the pivot is left alone so that a
// loaded value is not overwritten. The area and the floating objects follow the same rule.
void CSeparateMGGroupingObject::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

void CSeparateMGGroupingObject::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    // The default strength 1 gives radius 10, strength 2.5 gives 25. The circle is a picture of
    // the strength, not a limit: GetAttractionDirection has no range beyond which the pull stops.
    SeparateDebugCircle(*this, 10.0f * m_attractionStrength, kSeparateRed);
}

// ---- CSeparateMGGameArea

bool CSeparateMGGameArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Radius", &CSeparateMGGameArea::m_radius));
    return true;
}

CSeparateMGGameArea::CSeparateMGGameArea() = default;
CSeparateMGGameArea::~CSeparateMGGameArea() = default;

// The whole circle is inside when its centre is no farther from the area's centre than the
// difference of the radii. With area radius 100 and r = 50 the centre may be up to 50 away; an r
// larger than the area's radius makes the limit negative, so nothing fits.
bool CSeparateMGGameArea::Contains(float x, float y, float r) const
{
    return SeparateLength(vec2(x, y) - GetGlobalPosition()) <= m_radius - r;
}

void CSeparateMGGameArea::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

void CSeparateMGGameArea::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    SeparateDebugCircle(*this, m_radius, kSeparateGreen);
}

// ---- CSeparateMGFloatingObject

bool CSeparateMGFloatingObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSeparateMGFloatingObject;
    type->AddField(CreateClassField("", "Radius", &C::m_radius));
    AddImageFileField(type, CreateClassField("", "Separated Texture", &C::m_separatedTexture));
    AddImageFileField(type, CreateClassField("", "Grouped Texture", &C::m_groupedTexture));
    type->AddFunction(CreateFunctionDef(kSeparatedFunction, &C::Separated, 0));
    return true;
}

CSeparateMGFloatingObject::CSeparateMGFloatingObject() = default;
CSeparateMGFloatingObject::~CSeparateMGFloatingObject() = default;

std::shared_ptr<CSeparateMGFloatingObject> CSeparateMGFloatingObject::GetSelf()
{
    return std::dynamic_pointer_cast<CSeparateMGFloatingObject>(GetSharedSelf());
}

// Called by the end of the separated fader's fade-in, which CrossFade connects. The mark is set
// before the minigame is told, because OnObjectSeparated reads the marks of all objects at once,
// this one included.
void CSeparateMGFloatingObject::Separated()
{
    m_separated = true;
    if (const std::shared_ptr<CSeparateMinigame> owner = GetMinigame())
        owner->OnObjectSeparated();
}

// Moves the object one frame further, by drift or by drag, without regard to the area; Update
// calls KeepInsideArea straight afterwards.
void CSeparateMGFloatingObject::Move(CSeparateMinigame& owner, float timeStep)
{
    const vec2 position = GetGlobalPosition();
    if (!m_dragging)
    {
        SetGlobalPosition(owner.GetFloatPosition(position, timeStep));
        return;
    }
    // The direction was stored by the last drag report as a full vector, so it is cut to unit
    // length here. Doing it again on later frames without a new report changes nothing, and a zero
    // direction stays zero.
    m_dragDirection = SeparateNormalised(m_dragDirection);
    const vec2 step = (timeStep * m_dragSpeed) * m_dragDirection;
    // When less than one step is left the object lands on the target instead of passing it. At
    // speed 10 and a frame of 0.1 seconds the step is 1 unit: with 0.6 left it is put on the
    // target, with 3 left it moves 1.
    if (SeparateLength(m_dragTarget - position) < SeparateLength(step))
        SetGlobalPosition(m_dragTarget);
    else
        SetGlobalPosition(position + step);
}

// Turns the running fade round or starts one. The direction is noted even when a fader is missing,
// so Update does not ask again on each frame; in that case no fade runs and no end event is
// connected.
void CSeparateMGFloatingObject::CrossFade(bool toSeparated)
{
    m_fadingToSeparated = toSeparated;
    if (!m_groupedFader || !m_separatedFader)
        return;
    // Both fade from the grouped fader's opacity; a fade still running is
    // dropped, not finished: its end events would count a picture as shown
    // that never was.
    const float alpha = m_groupedFader->GetColor().a;
    // Both fades are dropped before new ones start, so a fade-in that was nearly complete cannot
    // still report the object as separated after it has been turned back.
    m_groupedFader->DropFade();
    m_separatedFader->DropFade();
    if (toSeparated)
    {
        m_groupedFader->FadeOut(m_fadeTime);
        m_separatedFader->FadeIn(m_fadeTime);
    }
    else
    {
        m_groupedFader->FadeIn(m_fadeTime);
        m_separatedFader->FadeOut(m_fadeTime);
    }
    // The opacities are set after the fades are started, so that the new fades go on from what is
    // on screen. The two add up to 1: a grouped picture caught at 0.7 puts the separated one at
    // 0.3.
    m_groupedFader->SetAlpha(alpha);
    m_separatedFader->SetAlpha(1.0f - alpha);
    // Only the way to the separated picture needs an end event. The unique connection keeps
    // repeated fades from calling Separated several times for one end.
    if (toSeparated)
        m_separatedFader->ConnectUniqueTriggerTo("OnFadeInFinished", GetSharedSelf(), kSeparatedFunction);
}

// One frame of a piece, and the place where overlap is turned into fades and marks. Outside an
// active game only the panel's own update runs, so the piece neither drifts nor changes its
// picture.
void CSeparateMGFloatingObject::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CSeparateMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive())
        return;
    Move(*owner, timeStep);
    const std::shared_ptr<CSeparateMGFloatingObject> self = GetSelf();
    owner->KeepInsideArea(self);
    // While the object stays apart the fade is asked for once, on the first such frame;
    // m_fadingToSeparated then holds until an overlap clears it.
    if (owner->IsApartFromOthers(self))
    {
        if (!m_fadingToSeparated)
            CrossFade(true);
        return;
    }
    // An overlap during the fade-in finds m_separated still false: only the fade is turned back
    // and the scenario is left alone. The scenario is reversed only for an object that had already
    // counted. The mark is cleared first, so that ScenarioFinished finds the set incomplete when
    // the backward run ends.
    if (m_separated)
    {
        m_separated = false;
        owner->ReverseSeparatedScenario();
    }
    if (m_fadingToSeparated)
        CrossFade(false);
}

void CSeparateMGFloatingObject::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

void CSeparateMGFloatingObject::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    SeparateDebugCircle(*this, m_radius, kSeparateGreen);
}

// A change of this property puts the separated picture on the object itself. BindFloatingObjects
// later empties that texture, since from then on the two faders show the pictures.
void CSeparateMGFloatingObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (field && field->GetName() == "Separated Texture")
        SetTextureName(m_separatedTexture);
}

void CSeparateMGFloatingObject::DragStart(SDragGestureEventInfo* info)
{
    CPanel::DragStart(info);
    m_dragging = true;
    // Until the first report the object holds its place.
    m_dragTarget = GetGlobalPosition();
    // With a zero direction the step in Move has no length, so the object neither drifts nor
    // travels while the drag waits for its first report.
    m_dragDirection = vec2(0.0f, 0.0f);
}

void CSeparateMGFloatingObject::DragUpdate(SDragGestureEventInfo* info)
{
    // The object is not put on the pointer: Update carries it there.
    if (!info)
        return;
    // The vector keeps its full length here; Move normalises it. It is measured from where the
    // object is now, not from where the drag began, because the object lags behind the pointer.
    m_dragDirection = info->position - GetGlobalPosition();
    m_dragTarget = info->position;
}

// Clears the flag only, so the next Update lets the object drift from wherever the drag left it.
// The argument is not used, which lets DragCancel pass on whatever it was given.
void CSeparateMGFloatingObject::DragEnd(SDragGestureEventInfo* /*info*/)
{
    m_dragging = false;
}

void CSeparateMGFloatingObject::DragCancel(SDragGestureEventInfo* info)
{
    CPanel::DragCancel(info);
    DragEnd(info);
}

// Adds to the set without clearing it. Before the objects are bound, or while the game is not
// active, no drag is asked for.
void CSeparateMGFloatingObject::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CSeparateMinigame> owner = GetMinigame();
    if (owner && owner->IsActive())
        kinds.insert(kSeparateDragGesture);
}

// ---- CSeparateMinigame

bool CSeparateMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSeparateMinigame;
    type->AddField(CreateClassVectorField("", "Grouping Objects", &C::m_groupingObjects));
    type->AddField(CreateClassVectorField("", "Floating Objects", &C::m_floatingObjects));
    type->AddField(CreateClassField("", "Area Object", &C::m_areaObject));
    type->AddField(CreateClassField("", "Separated Scenario", &C::m_separatedScenario));
    type->AddField(CreateClassField("", "Separate Time", &C::m_separateTime));
    type->AddField(CreateClassField("", "Float Speed", &C::m_floatSpeed));
    type->AddField(CreateClassField("", "User Drag Speed", &C::m_userDragSpeed));
    type->AddFunction(CreateFunctionDef(kScenarioFinishedFunction, &C::ScenarioFinished, 0));
    return true;
}

CSeparateMinigame::CSeparateMinigame() = default;
CSeparateMinigame::~CSeparateMinigame() = default;

std::shared_ptr<CSeparateMinigame> CSeparateMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CSeparateMinigame>(GetSharedSelf());
}

// Returns the picture child of that name, making it when it is missing. A child found by name is
// returned untouched, so its opacity survives, and a changed texture or size of the object does
// not reach it. The result is empty when there is no hierarchy or the child cannot be made;
// CrossFade copes with that.
std::shared_ptr<CPanel> CSeparateMinigame::MakeFader(CSeparateMGFloatingObject& object, const char* name,
                                                     const std::string& texture)
{
    // A fader the object already has (a loaded game, a second launch) is kept.
    if (auto existing = std::dynamic_pointer_cast<CPanel>(object.FindChildByName(name)))
        return existing;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    const auto fader = std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(name, "CPanel", object.GetSharedSelf()));
    if (!fader)
        return nullptr;
    fader->SetTextureName(texture);
    fader->JumpToAnimationTime(m_separateTime);
    fader->SetAlphaBlendMode(kSeparateTransparentBlend);
    fader->SetCenterPivot(true);
    // The fader takes the object's size and sits at its origin as its child, so it covers the
    // object and moves along with it. It takes no input, which leaves the drags to the object
    // below.
    fader->SetWidth(object.GetWidth());
    fader->SetHeight(object.GetHeight());
    fader->SetPosition(vec2(0.0f, 0.0f));
    fader->SetNoInput(true);
    return fader;
}

// Can run repeatedly, at a launch and after a load: the end of the scenario is connected uniquely
// and existing faders are reused. References that no longer lead to an object are passed over.
void CSeparateMinigame::BindFloatingObjects()
{
    const std::shared_ptr<CSeparateMinigame> self = GetSelf();
    if (const std::shared_ptr<CScenario> scenario = m_separatedScenario.lock())
        scenario->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), kScenarioFinishedFunction);
    for (reference_ptr<CSeparateMGFloatingObject>& entry : m_floatingObjects)
    {
        const std::shared_ptr<CSeparateMGFloatingObject> object = entry.lock();
        if (!object)
            continue;
        object->SetTextureName(std::string());
        object->SetAlphaBlendMode(kSeparateTransparentBlend);
        object->SetMinigame(self);
        object->SetDragSpeed(m_userDragSpeed);
        // Has to be asked before MakeFader, which creates the child. Only a new separated fader is
        // made invisible; one that was kept may be showing and keeps its opacity.
        const bool fresh = !object->FindChildByName(kSeparatedFaderName);
        const std::shared_ptr<CPanel> separated = MakeFader(*object, kSeparatedFaderName, object->GetSeparatedTexture());
        if (separated && fresh)
            separated->SetAlpha(0.0f);
        object->SetSeparatedFader(separated);
        object->SetGroupedFader(MakeFader(*object, kGroupedFaderName, object->GetGroupedTexture()));
    }
}

void CSeparateMinigame::InitializeGame()
{
    // A game loaded while playing gets its objects back; a new one waits for
    // its launch.
    if (IsActive())
        BindFloatingObjects();
}

void CSeparateMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    BindFloatingObjects();
    // The objects are scattered at the board's first start only: a board put
    // aside and taken up again is the one the player left.
    if (IsFirstTimeStarted())
        ScatterFloatingObjects();
}

// Draws an attractor for each object separately, so several may share one. An empty attractor
// reference leaves the object in place, but it is still pulled into the area.
void CSeparateMinigame::ScatterFloatingObjects()
{
    const size_t count = m_groupingObjects.size();
    for (reference_ptr<CSeparateMGFloatingObject>& entry : m_floatingObjects)
    {
        const std::shared_ptr<CSeparateMGFloatingObject> object = entry.lock();
        if (!object)
            continue;
        // Without attractors the object stays where it lies.
        if (count > 0)
        {
            const std::shared_ptr<CSeparateMGGroupingObject> group = m_groupingObjects[NextRandom() % count].lock();
            const float dx = float(NextRandom() % 20);
            const float dy = float(NextRandom() % 20);
            // Gives -1 or 0, and the one value serves both axes. For an attractor at (200, 150)
            // with dx = 7 and dy = 12 the object lands on (193, 138) or exactly on (200, 150). The
            // cast to int comes before the subtraction because an unsigned 0 minus 1 would wrap to
            // a huge number.
            const float sign = float(int(NextRandom() % 2) - 1);
            if (group)
            {
                const vec2 p = group->GetGlobalPosition();
                object->SetGlobalPosition(vec2(p.x + sign * dx, p.y + sign * dy));
            }
        }
        KeepInsideArea(object);
    }
}

// Only moves the objects. Marks and fades are left to each object's next Update, which undoes them
// where it finds an overlap.
void CSeparateMinigame::ResetGame()
{
    ScatterFloatingObjects();
}

// The vector returned has its full length, so callers must normalise it. Strength 3 at distance
// 100 pulls with 0.03 and beats strength 1 at distance 50 with 0.02, although it is farther away.
vec2 CSeparateMinigame::GetAttractionDirection(float x, float y)
{
    vec2 result(0.0f, 0.0f);
    float best = 0.0f;
    for (reference_ptr<CSeparateMGGroupingObject>& entry : m_groupingObjects)
    {
        const std::shared_ptr<CSeparateMGGroupingObject> group = entry.lock();
        if (!group)
            continue;
        const vec2 v = group->GetGlobalPosition() - vec2(x, y);
        // On top of an attractor the distance is 0 and a positive strength gives infinity, which
        // wins with a zero vector: the object rests there.
        const float ratio = group->GetAttractionStrength() / SeparateLength(v);
        // The comparison is strict and starts from 0, so a strength of 0 or below never attracts,
        // and of two equal pulls the earlier entry wins.
        if (ratio > best)
        {
            result = v;
            best = ratio;
        }
    }
    return result;
}

// Strength decides only which attractor is followed, not how fast: the step is dt times the float
// speed. At the default speed 10 a frame of 0.1 seconds moves the object 1 unit.
vec2 CSeparateMinigame::GetFloatPosition(const vec2& position, float dt)
{
    const vec2 direction = SeparateNormalised(GetAttractionDirection(position.x, position.y));
    return position + (dt * m_floatSpeed) * direction;
}

// Does nothing without an area, so such a board has no border. Used both on each frame and after
// scattering.
void CSeparateMinigame::KeepInsideArea(const std::shared_ptr<CSeparateMGFloatingObject>& object)
{
    const std::shared_ptr<CSeparateMGGameArea> area = m_areaObject.lock();
    if (!area || !object)
        return;
    const float r = object->GetRadius();
    const vec2 p = object->GetGlobalPosition();
    if (area->Contains(p.x, p.y, r))
        return;
    const vec2 v = area->GetGlobalPosition() - p;
    const float d = SeparateLength(v);
    // Moves the object by exactly the distance it sticks out. With area radius 100, object radius
    // 50 and centres 80 apart the shift is 80 - 100 + 50 = 30, which leaves 50, the largest
    // distance Contains accepts.
    object->SetGlobalPosition(p + (d - area->GetRadius() + r) * SeparateNormalised(v));
}

// Compares circles by their centres. Two objects of radius 50 overlap at distance 99 and are apart
// at 100. The object itself is skipped, since its distance 0 would count as an overlap.
bool CSeparateMinigame::IsApartFromOthers(const std::shared_ptr<CSeparateMGFloatingObject>& object)
{
    if (!object)
        return true;
    const vec2 p = object->GetGlobalPosition();
    const float r = object->GetRadius();
    for (reference_ptr<CSeparateMGFloatingObject>& entry : m_floatingObjects)
    {
        const std::shared_ptr<CSeparateMGFloatingObject> other = entry.lock();
        if (!other || other == object)
            continue;
        if (other->GetRadius() + r > SeparateLength(p - other->GetGlobalPosition()))
            return false;
    }
    return true;
}

// Goes by the marks, which are set when a fade-in ends, not by the positions. Entries without an
// object are ignored, so a list with none left counts as separated.
bool CSeparateMinigame::AreAllSeparated()
{
    for (reference_ptr<CSeparateMGFloatingObject>& entry : m_floatingObjects)
        if (const std::shared_ptr<CSeparateMGFloatingObject> object = entry.lock(); object && !object->IsSeparated())
            return false;
    return true;
}

void CSeparateMinigame::OnObjectSeparated()
{
    if (!AreAllSeparated())
        return;
    const std::shared_ptr<CScenario> scenario = m_separatedScenario.lock();
    if (!scenario)
    {
        FinishGame();
        return;
    }
    // The time is read before the scenario is started and put back afterwards, so that starting it
    // does not lose its place. One that ran back to 1.2 seconds goes forward again from 1.2.
    const float time = scenario->GetTime();
    scenario->SetForwardDirection(true);
    if (!scenario->IsPlaying())
        scenario->Play();
    scenario->SetTime(time);
}

// The counterpart of OnObjectSeparated, with the time kept in the same way. It may also be called
// when the scenario never ran, because one separated object was lost while others were still in
// the clump; it then plays backward from 0.
void CSeparateMinigame::ReverseSeparatedScenario()
{
    const std::shared_ptr<CScenario> scenario = m_separatedScenario.lock();
    if (!scenario)
        return;
    const float time = scenario->GetTime();
    scenario->SetForwardDirection(false);
    if (!scenario->IsPlaying())
        scenario->Play();
    scenario->SetTime(time);
}

// Connected to the scenario's end, which is reached in either direction. Asking for the marks
// again tells a forward end from a backward one, since a lost object has cleared its mark by then.
void CSeparateMinigame::ScenarioFinished(const SEventCallInfo& /*info*/)
{
    if (AreAllSeparated())
        FinishGame();
}

void CSeparateMinigame::CompleteSeparatedScenario()
{
    const std::shared_ptr<CScenario> scenario = m_separatedScenario.lock();
    if (!scenario)
    {
        FinishGame();
        return;
    }
    // Put at its end and set forward, the scenario shows its final state, whatever point it had
    // reached or whichever way it was running.
    scenario->SetTime(scenario->GetDuration());
    scenario->SetForwardDirection(true);
    if (!scenario->IsPlaying())
        scenario->Play();
}

void CSeparateMinigame::AutoSolve()
{
    CBaseMinigame::AutoSolve();
    CompleteSeparatedScenario();
    // The skip finishes the game directly: ScenarioFinished would wait for all marks, and a
    // skipped board usually has objects that never got theirs.
    FinishGame();
}

void RegisterSeparateClasses()
{
    CSeparateMinigame::GetStaticTypeInfo();
    CSeparateMGFloatingObject::GetStaticTypeInfo();
    CSeparateMGGameArea::GetStaticTypeInfo();
    CSeparateMGGroupingObject::GetStaticTypeInfo();
}

std::shared_ptr<CSeparateMGGameArea> CSeparateMGGameArea::GetSelf()
{
    return std::dynamic_pointer_cast<CSeparateMGGameArea>(GetSharedSelf());
}

std::shared_ptr<CSeparateMGGroupingObject> CSeparateMGGroupingObject::GetSelf()
{
    return std::dynamic_pointer_cast<CSeparateMGGroupingObject>(GetSharedSelf());
}
} // namespace Tarvo
