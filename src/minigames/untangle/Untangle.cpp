/*
 * Knots are dragged or glided into place while the threads between them are tested pair by pair
 * for crossings. The minigame gathers both kinds from its subtree, wires the knots' drag events to
 * itself, and calls UpdateCrossings after it moves knots. Solving is decided from the stored
 * crossing flags, not from fresh geometry, so they must be current before IsSolved is asked.
 * Threads restretch themselves and swap their texture in their own Update. A skip runs over
 * several frames through m_solving, which also shuts out drags until CompleteSolve.
 */
#include "minigames/untangle/Untangle.h"

#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "input/GestureEvents.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CUntangledKnot, 0)
TARVO_IMPLEMENT_CLASS(CUntangledThread, 0)
TARVO_IMPLEMENT_CLASS(CUntangleMinigame, 0)

namespace
{
// Used both to register the handlers and to connect the knots' triggers to them, so the two sides
// can't drift apart.
constexpr const char* kKnotDragStart = "KnotDragStart";
constexpr const char* kKnotDragUpdate = "KnotDragUpdate";
constexpr const char* kKnotDragEnd = "KnotDragEnd";
} // namespace

// ---- CUntangledKnot

bool CUntangledKnot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CUntangledKnot;
    type->AddField(CreateClassField("", kSolutionField, &C::m_solution));
    type->AddField(CreateClassField("", kSetSolutionField, &C::m_setSolution));
    return true;
}

CUntangledKnot::CUntangledKnot() = default;
CUntangledKnot::~CUntangledKnot() = default;

// Linear blend from the place stored by SaveSolveStart, which must have run first. From (100, 50)
// to a solution of (300, 150), t = 0.25 gives (150, 75).
void CUntangledKnot::MoveTowardsSolution(float t)
{
    const float dx = m_solution.x - m_solveStart.x;
    const float dy = m_solution.y - m_solveStart.y;
    SetPosition(vec2(dx * t + m_solveStart.x, dy * t + m_solveStart.y));
}

void CUntangledKnot::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CMinigameObject::OnPropertyChange(field);
    // Also stops the recursion: the writes below report changes of their own, one for another
    // field and one with the switch already off.
    if (!IsFieldNamed(field, kSetSolutionField) || !m_setSolution)
        return;
    // Through the properties, so that both writes are reported as edits; the
    // second comes back here with the switch off.
    if (const std::shared_ptr<IProperty> solution = FindProperty(kSolutionField, ""))
        solution->SetValue(GetPosition());
    if (const std::shared_ptr<IProperty> setter = FindProperty(kSetSolutionField, ""))
        setter->SetValue(false);
    // Turns the switch off even when its property was not found.
    m_setSolution = false;
}

// ---- CUntangledThread

bool CUntangledThread::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CUntangledThread;
    type->AddField(CreateClassField("", "Knot A", &C::m_knotA));
    type->AddField(CreateClassField("", "Knot B", &C::m_knotB));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Collision texture", &C::m_collisionTexture)),
                        kFieldFileName),
        kImageFileFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "No collision texture", &C::m_noCollisionTexture)),
                        kFieldFileName),
        kImageFileFilter);
    return true;
}

CUntangledThread::CUntangledThread() = default;

CUntangledThread::~CUntangledThread()
{
    m_knotA.Reset();
    m_knotB.Reset();
}

// Only marks the texture; Update applies it. UpdateCrossings clears and sets flags in one pass, so
// a thread may end in its old state yet dirty, and then the same texture is simply set again.
void CUntangledThread::SetCrossed(bool crossed)
{
    if (crossed == m_crossed)
        return;
    m_crossed = crossed;
    m_textureDirty = true;
}

bool CUntangledThread::IntersectsThread(const std::shared_ptr<CUntangledThread>& other) const
{
    if (!other)
        return false;
    const std::shared_ptr<CHierarchyObject2D> a = GetKnotA();
    const std::shared_ptr<CHierarchyObject2D> b = GetKnotB();
    const std::shared_ptr<CHierarchyObject2D> c = other->GetKnotA();
    const std::shared_ptr<CHierarchyObject2D> d = other->GetKnotB();
    if (!a || !b || !c || !d)
        return false;
    // Threads on a common knot always meet there, so counting that would make such a board
    // unsolvable. Objects are compared, not places.
    if (a == c || a == d || b == c || b == d)
        return false;
    const vec2 p1 = a->GetGlobalPosition();
    const vec2 p2 = b->GetGlobalPosition();
    const vec2 p3 = c->GetGlobalPosition();
    const vec2 p4 = d->GetGlobalPosition();
    // Solves p1 + t(p2 - p1) = p3 + u(p4 - p3) with cross products. For (0,0)-(10,10) and
    // (0,10)-(10,0), den is -200 and both numerators are -100, so t = u = 0.5: they cross in the
    // middle.
    const float den = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    const float nt = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
    const float nu = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
    // Zero for parallel segments or when a thread's two knots share a place, where the division
    // below would be invalid. Both numerators are zero when everything lies on one line, so
    // (0,0)-(10,0) and (20,0)-(30,0) count as crossing.
    if (den == 0.0f)
        return nt == 0.0f && nu == 0.0f;
    const float t = nt / den;
    const float u = nu / den;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

void CUntangledThread::UpdateThreadGeometry()
{
    const std::shared_ptr<CHierarchyObject2D> a = GetKnotA();
    const std::shared_ptr<CHierarchyObject2D> b = GetKnotB();
    if (!a || !b)
        return;
    // Parent-relative places, unlike the global ones in IntersectsThread; this is why the thread
    // and its knots need the same parent.
    const vec2 from = a->GetPosition();
    const vec2 d = b->GetPosition() - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    SetHeight(length);
    SetPosition(from);
    float angle = 0.0f;
    if (length > 0.0f)
    {
        // acos yields only 0 to pi, so the sign comes from d.x. For d = (3, 4) the length is 5 and
        // acos(0.8) is about 0.64, turned to -0.64 because d.x is positive. The clamp keeps a
        // rounding error from pushing the ratio out of range and giving NaN.
        angle = std::acos(std::fmin(1.0f, std::fmax(-1.0f, d.y / length)));
        if (d.x > 0.0f)
            angle = -angle;
    }
    SetRotation(angle);
}

// The geometry is redone each update, so a thread follows its knots without being told that they
// moved.
void CUntangledThread::Update(float timeStep)
{
    CPanel::Update(timeStep);
    UpdateThreadGeometry();
    if (!m_textureDirty)
        return;
    SetTextureName(m_crossed ? m_collisionTexture : m_noCollisionTexture);
    m_textureDirty = false;
}

// ---- CUntangleMinigame

bool CUntangleMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CUntangleMinigame;
    type->AddFunction(CreateFunctionDef(kKnotDragStart, &C::KnotDragStart, 0));
    type->AddFunction(CreateFunctionDef(kKnotDragUpdate, &C::KnotDragUpdate, 0));
    type->AddFunction(CreateFunctionDef(kKnotDragEnd, &C::KnotDragEnd, 0));
    return true;
}

CUntangleMinigame::CUntangleMinigame() = default;
CUntangleMinigame::~CUntangleMinigame() = default;

// The lists hold strong references, so they are dropped here to stop the minigame keeping its
// threads and knots alive.
void CUntangleMinigame::Destroy()
{
    m_threads.clear();
    m_knots.clear();
    CBaseMinigame::Destroy();
}

void CUntangleMinigame::InitializeGame()
{
    m_threads.clear();
    m_knots.clear();
    CollectOfClass<CUntangledThread>(*this, m_threads);
    CollectOfClass<CUntangledKnot>(*this, m_knots);
    UpdateCrossings();
}

void CUntangleMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    InitializeGame();
}

void CUntangleMinigame::StartGame()
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
    {
        // Reverses what DisableKnots does.
        knot->SetNoInput(false);
        knot->SetDragEnabled(true);
        // KnotDragUpdate places the knot itself, so that it can refuse points outside the
        // minigame.
        knot->SetMoveWithDrag(false);
        knot->ConnectUniqueTriggerTo("OnDragStart", self, kKnotDragStart);
        knot->ConnectUniqueTriggerTo("OnDragUpdate", self, kKnotDragUpdate);
        knot->ConnectUniqueTriggerTo("OnDragEnd", self, kKnotDragEnd);
    }
    UpdateCrossings();
}

std::shared_ptr<CUntangledKnot> CUntangleMinigame::KnotOf(const SEventCallInfo& info) const
{
    return std::dynamic_pointer_cast<CUntangledKnot>(info.sender);
}

void CUntangleMinigame::KnotDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    const std::shared_ptr<CUntangledKnot> knot = KnotOf(info);
    if (!knot)
        return;
    // Read before the loop below changes the knot's place among its siblings.
    if (drag)
        drag->drawPriority = knot->GetDrawPriority();
    while (knot->MoveDown())
    {
    }
}

void CUntangleMinigame::KnotDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    const std::shared_ptr<CUntangledKnot> knot = KnotOf(info);
    // A drag that outlasts the start of a skip or the finish moves nothing:
    // it would pull a knot off the skip's glide or change a finished board.
    if (!knot || !drag || m_solving || !IsMinigameActive())
        return;
    const vec2 target = drag->position + drag->offset;
    if (!HitTest(target.x, target.y))
        return;
    knot->SetGlobalPosition(target);
    UpdateCrossings();
}

// Relies on the flags left by the last accepted move. A board without crossings therefore still
// needs a drag to end before it finishes.
void CUntangleMinigame::KnotDragEnd(const SEventCallInfo& /*info*/, SDragGestureEventInfo* /*drag*/)
{
    if (m_solving || !IsMinigameActive())
        return;
    if (!IsSolved())
        return;
    DisableKnots();
    FinishGame();
}

bool CUntangleMinigame::IsSolved() const
{
    for (const std::shared_ptr<CUntangledThread>& thread : m_threads)
        if (thread->IsCrossed())
            return false;
    return true;
}

void CUntangleMinigame::DisableKnots()
{
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->SetNoInput(true);
}

void CUntangleMinigame::UpdateCrossings()
{
    for (const std::shared_ptr<CUntangledThread>& thread : m_threads)
        thread->SetCrossed(false);
    // Each pair is tested once, so four threads give six tests. A pair with both flags already set
    // is skipped, as its result could change nothing.
    for (size_t i = 0; i < m_threads.size(); ++i)
        for (size_t j = i + 1; j < m_threads.size(); ++j)
        {
            CUntangledThread& first = *m_threads[i];
            CUntangledThread& second = *m_threads[j];
            if (first.IsCrossed() && second.IsCrossed())
                continue;
            if (first.IntersectsThread(m_threads[j]))
            {
                first.SetCrossed(true);
                second.SetCrossed(true);
            }
        }
}

// Only starts the glide; Update advances it and CompleteSolve finishes the game. The start places
// are taken here because MoveTowardsSolution measures from them on each frame.
void CUntangleMinigame::AutoSolve()
{
    DisableKnots();
    m_solveProgress = 0.0f;
    m_solving = true;
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->SaveSolveStart();
}

void CUntangleMinigame::CompleteSolve()
{
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->MoveTowardsSolution(1.0f);
    m_solveProgress = 1.0f;
    // Cleared before FinishGame, because IsBusy and IsMinigameBusy report true while it is set.
    m_solving = false;
    FinishGame();
    UpdateCrossings();
}

void CUntangleMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!m_solving)
        return;
    // Steps of 0.25 s give 0.25, 0.5 and 0.75, and the fourth reaches 1 and completes. A single
    // step of a second or more completes at once.
    m_solveProgress += timeStep / kSolveSeconds;
    if (m_solveProgress >= 1.0f)
    {
        // The last frame puts every knot on its solution: left where the
        // frame before put them, a skipped board would finish (and be saved)
        // short of its solution, threads still drawn crossed.
        CompleteSolve();
        return;
    }
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->MoveTowardsSolution(m_solveProgress);
    UpdateCrossings();
}

// During a skip the time written is 0, and a null pointer is allowed.
bool CUntangleMinigame::IsBusy(float* time) const
{
    if (m_solving)
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

// Jumps a running skip to its end, through the same path as its last frame.
void CUntangleMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (m_solving)
        CompleteSolve();
}

void RegisterUntangleClasses()
{
    CUntangleMinigame::GetStaticTypeInfo();
    CUntangledThread::GetStaticTypeInfo();
    CUntangledKnot::GetStaticTypeInfo();
}

std::shared_ptr<CUntangledKnot> CUntangledKnot::GetSelf()
{
    return std::dynamic_pointer_cast<CUntangledKnot>(GetSharedSelf());
}
} // namespace Tarvo
