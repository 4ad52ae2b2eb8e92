// Interface placeholder: the bodies below are the minimum that links; the
// tween actions replace them.
#include "objects/TweenAction.h"

#include "objects/Track.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CAction, 0)

bool CAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CAction::CAction() = default;
CAction::~CAction() = default;
void CAction::SetDuration(float seconds) { m_duration = seconds; }
void CAction::SetTimeOffset(float seconds) { m_timeOffset = seconds; }
void CAction::ApplyProgress(double /*timeStep*/, double /*progress*/) {}
bool CAction::ResolveTargetProperty() { return false; }
bool CAction::Start() { return false; }
void CAction::SetPaused(bool /*paused*/) {}
std::string CAction::GetTargetPropertyName() { return {}; }
std::shared_ptr<CTrack> CAction::GetTrack() const { return std::dynamic_pointer_cast<CTrack>(GetParentObject()); }
void CAction::ResetInitState() {}
void CAction::SetTime(float /*time*/) {}
bool CAction::IsPlaying() const { return false; }
void CAction::Update(float timeStep) { CHierarchyObject::Update(timeStep); }
void CAction::OnLoad() {}
} // namespace Tarvo
