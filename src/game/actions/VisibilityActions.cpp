/*
 * Hides or shows widgets, at once or with a fade. Both actions first gather strong references to
 * their resolved targets, falling back to the owner if it is a widget, and then work through that
 * list. They differ in when the fallback applies, and showing also has to deal with a fade that is
 * still running.
 */
#include "game/actions/VisibilityActions.h"

#include "game/actions/ActivationActions.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHideAction, 0)
TARVO_IMPLEMENT_CLASS(CShowAction, 0)

bool CHideAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHideAction;
    type->AddField(CreateClassVectorField("", "Target", &C::m_targets));
    // "Do fade" has no member of its own: it is one bit of the object flags, read back through
    // GetDoFade when firing.
    type->AddField(CreateClassFlagField("", "Do fade", &C::m_objectFlags, kDoFadeFlag));
    type->AddField(CreateClassField("", "Fade time", &C::m_fadeTime));
    return true;
}

CHideAction::CHideAction() = default;
CHideAction::~CHideAction() = default;

void CHideAction::OnCreate(bool loading)
{
    CActionLogic::OnCreate(loading);
    GiveToolsOneEmptyTarget(*this, loading);
}

// Works on its own list of strong references, so the widgets stay alive and the loop stays valid
// whatever hiding one of them sets off. Empty and unresolved targets are dropped, and when none is
// left the owner is hidden.
bool CHideAction::DoFireAction()
{
    std::vector<std::shared_ptr<CWidget>> widgets;
    widgets.reserve(m_targets.size());
    for (reference_ptr<CWidget>& target : m_targets)
        if (std::shared_ptr<CWidget> widget = target.lock())
            widgets.push_back(std::move(widget));
    if (widgets.empty())
    {
        std::shared_ptr<CWidget> owner =
            std::dynamic_pointer_cast<CWidget>(GetTargetOrOwner(reference_ptr<CWidget>()));
        if (!owner)
            return false;
        widgets.push_back(std::move(owner));
    }
    const bool fade = GetDoFade();
    for (const std::shared_ptr<CWidget>& widget : widgets)
    {
        if (fade)
            widget->FadeOut(m_fadeTime);
        else
            widget->Hide();
    }
    return true;
}

bool CShowAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CShowAction;
    type->AddField(CreateClassVectorField("", "Target", &C::m_targets));
    type->AddField(CreateClassFlagField("", "Do fade", &C::m_objectFlags, kDoFadeFlag));
    type->AddField(CreateClassField("", "Fade time", &C::m_fadeTime));
    return true;
}

CShowAction::CShowAction() = default;
CShowAction::~CShowAction() = default;

void CShowAction::OnCreate(bool loading)
{
    CActionLogic::OnCreate(loading);
    GiveToolsOneEmptyTarget(*this, loading);
}

// An empty entry counts as not named, so a list of only empty entries still means the owner. One
// named target is enough to rule the owner out, even if it no longer resolves: the list then stays
// empty and firing answers false.
void CShowAction::CollectTargets(std::vector<std::shared_ptr<CWidget>>& widgets)
{
    widgets.reserve(m_targets.size());
    bool named = false;
    for (reference_ptr<CWidget>& target : m_targets)
    {
        if (target.IsNull())
            continue;
        named = true;
        if (std::shared_ptr<CWidget> widget = target.lock())
            widgets.push_back(std::move(widget));
    }
    if (named)
        return;
    if (std::shared_ptr<CWidget> owner =
            std::dynamic_pointer_cast<CWidget>(GetTargetOrOwner(reference_ptr<CWidget>())))
        widgets.push_back(std::move(owner));
}

// Gathers the targets just as firing does, so it answers true exactly when firing would find a
// widget to show.
bool CShowAction::IsGamePlayAction()
{
    std::vector<std::shared_ptr<CWidget>> widgets;
    CollectTargets(widgets);
    return !widgets.empty();
}

bool CShowAction::DoFireAction()
{
    std::vector<std::shared_ptr<CWidget>> widgets;
    CollectTargets(widgets);
    if (widgets.empty())
        return false;
    const bool fade = GetDoFade();
    for (const std::shared_ptr<CWidget>& widget : widgets)
    {
        if (!fade)
        {
            widget->Show();
            continue;
        }
        // A hidden widget may still carry full alpha, so it is set to 0 to make the fade-in start
        // from nothing; the other colour parts are kept. A widget at alpha 0.4 in a fade-out skips
        // this and rises from 0.4. The test has to come before DropFade, since it asks about the
        // running fade.
        if (!widget->IsVisible() && !widget->IsFading())
        {
            color transparent = widget->GetColor();
            transparent.a = 0.0f;
            widget->SetColor(transparent);
        }
        // A running fade (a fade-out half way) is dropped where it stands:
        // the fade-in starts from the alpha the player sees, and the
        // fade-out's end (hiding, its events) never comes.
        widget->DropFade();
        widget->FadeIn(m_fadeTime);
    }
    return true;
}
} // namespace Tarvo
