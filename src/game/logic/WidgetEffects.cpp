/*
 * Moves 2D objects towards an end state over time, with the running effects kept in a singly
 * linked list in which each effect owns the next. The list advances an effect, then asks whether
 * it still runs, and unlinks it once its progress has reached 1. Adding and removing work on the
 * owning link itself, so no back pointers are needed.
 */
#include "game/logic/WidgetEffects.h"

#include "kernel/Log.h"
#include "scene2d/HierarchyObject2D.h"

#include <algorithm>

namespace Tarvo
{
CWidgetEffect::CWidgetEffect(const std::shared_ptr<CHierarchyObject2D>& target, float speed)
    : m_target(target), m_speed(speed)
{
}

CWidgetEffect::~CWidgetEffect()
{
    // The successors go one by one, not by a chain of nested destructors.
    std::unique_ptr<CWidgetEffect> next = std::move(m_next);
    // The assignment empties next->m_next before the old effect is deleted, so each destructor
    // finds no successor of its own.
    while (next)
        next = std::move(next->m_next);
}

CWidgetScaleEffect::CWidgetScaleEffect(const std::shared_ptr<CHierarchyObject2D>& target, const vec2& endScale,
                                       float speed)
    : CWidgetEffect(target, speed), m_endScale(endScale)
{
    if (!target)
    {
        TARVO_LOG_ERROR(1, "%s", "A scale effect needs a target object");
        m_progress = 1.0f;
        return;
    }
    m_startScale = target->GetScale();
}

void CWidgetScaleEffect::Update(float timeStep)
{
    // The exact comparison works because the clamp and the early exits store exactly 1.
    if (m_progress == 1.0f)
        return;
    const std::shared_ptr<CHierarchyObject2D> target = m_target.lock();
    if (!target)
    {
        m_progress = 1.0f;
        return;
    }
    // A negative speed holds the effect at its start rather than running it backwards past it.
    m_progress = std::clamp(m_progress + m_speed * timeStep, 0.0f, 1.0f);
    // Start 1.0, end 1.2, speed 2 and a 0.25 s frame give progress 0.5 and scale 1.1.
    target->SetScale(vec2(m_startScale.x + (m_endScale.x - m_startScale.x) * m_progress,
                          m_startScale.y + (m_endScale.y - m_startScale.y) * m_progress));
}

void CWidgetScaleEffect::Finish()
{
    if (const std::shared_ptr<CHierarchyObject2D> target = m_target.lock())
        target->SetScale(m_endScale);
    m_progress = 1.0f;
}

CWidgetEffects::CWidgetEffects() = default;
CWidgetEffects::~CWidgetEffects() = default;

void CWidgetEffects::Update(float timeStep)
{
    // Points at the pointer that owns the current effect: m_head first, later a predecessor's
    // m_next.
    std::unique_ptr<CWidgetEffect>* link = &m_head;
    while (*link)
    {
        CWidgetEffect& effect = **link;
        effect.Update(timeStep);
        if (effect.IsRunning())
        {
            link = &effect.m_next;
            continue;
        }
        // Unlinked: the predecessor (or the head) takes the successor.
        std::unique_ptr<CWidgetEffect> done = std::move(*link);
        *link = std::move(done->m_next);
    }
}

void CWidgetEffects::FinishAll()
{
    while (m_head)
    {
        m_head->Finish();
        std::unique_ptr<CWidgetEffect> done = std::move(m_head);
        // Detaching the successor first keeps the finished effect's destructor from dropping the
        // rest of the list.
        m_head = std::move(done->m_next);
    }
}

void CWidgetEffects::AddEffect(std::unique_ptr<CWidgetEffect> effect)
{
    if (!effect)
        return;
    for (std::unique_ptr<CWidgetEffect>* link = &m_head; *link; link = &(*link)->m_next)
    {
        if ((*link)->GetType() != effect->GetType())
            continue;
        // The new effect takes the old one's place; the old one goes unfinished.
        std::unique_ptr<CWidgetEffect> old = std::move(*link);
        // The successors must move over before the old effect is destroyed, or they would go with
        // it.
        effect->m_next = std::move(old->m_next);
        *link = std::move(effect);
        return;
    }
    effect->m_next = std::move(m_head);
    m_head = std::move(effect);
}

size_t CWidgetEffects::GetCount() const
{
    size_t count = 0;
    for (const CWidgetEffect* effect = m_head.get(); effect; effect = effect->m_next.get())
        ++count;
    return count;
}
} // namespace Tarvo
