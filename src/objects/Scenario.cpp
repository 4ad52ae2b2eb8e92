// Interface placeholder: the bodies below are the minimum that links; the
// scenario playback replaces them.
#include "objects/Scenario.h"

#include "objects/Track.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CScenario, 0)
TARVO_IMPLEMENT_CLASS(CScenarioEx, 0)
TARVO_IMPLEMENT_CLASS(CFaderScenario, 0)

bool CScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/) { return true; }
bool CScenarioEx::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/) { return true; }
bool CFaderScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/) { return true; }

CScenario::CScenario() { SetObjectFlags((GetObjectFlags() & ~kPlaying) | kForwardDirection | kAutostartOnce); }
CScenario::~CScenario() = default;
CScenarioEx::CScenarioEx() = default;
CScenarioEx::~CScenarioEx() = default;
CFaderScenario::CFaderScenario() = default;
CFaderScenario::~CFaderScenario() = default;

unsigned CScenario::GetTrackCount() const { return static_cast<unsigned>(m_tracks.size()); }
std::shared_ptr<CTrack> CScenario::GetTrack(unsigned index) const
{
    return index < m_tracks.size() ? m_tracks[index].lock() : nullptr;
}
void CScenario::Play() {}
void CScenario::PlayBackward() {}
void CScenario::PlayForward() {}
void CScenario::ChangeDirection() {}
void CScenario::SetPlayForward(bool /*forward*/) {}
void CScenario::SetForwardDirection(bool forward)
{
    SetObjectFlags(forward ? GetObjectFlags() | kForwardDirection : GetObjectFlags() & ~kForwardDirection);
}
void CScenario::Pause(bool /*pause*/) {}
void CScenario::Unpause() { Pause(false); }
void CScenario::Stop() {}
void CScenario::Replay() {}
void CScenario::Rewind() { FastForward(); }
void CScenario::FastForward() {}
void CScenario::SetTime(float time) { m_currentTime = time; }
float CScenario::UpdateDuration() { return m_duration; }
void CScenario::ApplyTracksAt(float /*time*/) {}
void CScenario::SetDuration(float /*duration*/) {}
void CScenario::ShiftItems(float /*from*/, float /*amount*/) {}
void CScenario::FakePlay() {}
void CScenario::ResetActions() {}
std::shared_ptr<CScenario> CScenario::CloneForTarget(const std::shared_ptr<IHierarchyObject>& /*parent*/,
                                                     const std::shared_ptr<IHierarchyObject>& /*newTarget*/)
{
    return nullptr;
}
bool CScenario::IsForwardDirection() const { return (GetObjectFlags() & kForwardDirection) != 0; }
bool CScenario::SetAutoLoop(bool on)
{
    const bool before = IsAutoLoop();
    SetObjectFlags(on ? GetObjectFlags() | kAutoLoop : GetObjectFlags() & ~kAutoLoop);
    return before;
}
void CScenario::SetAutoDelete(bool on)
{
    SetObjectFlags(on ? GetObjectFlags() | kAutoDelete : GetObjectFlags() & ~kAutoDelete);
}
bool CScenario::GetRemainingTime(float* /*remaining*/) const { return false; }
bool CScenario::IsBusy(float* time) const { return CHierarchyObject::IsBusy(time); }
bool CScenario::FireActionsOfProperty(const std::string& name) { return CHierarchyObject::FireActionsOfProperty(name); }
void CScenario::Update(float timeStep) { CHierarchyObject::Update(timeStep); }
void CScenario::EnterLocation() { CHierarchyObject::EnterLocation(); }
void CScenario::OnLoad() { CHierarchyObject::OnLoad(); }
void CScenario::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    if (std::shared_ptr<CTrack> track = std::dynamic_pointer_cast<CTrack>(child))
        m_tracks.push_back(track);
    CHierarchyObject::AddChild(child);
}
void CScenario::RemChild(int index) { CHierarchyObject::RemChild(index); }
void CScenario::Destroy()
{
    m_tracks.clear();
    CHierarchyObject::Destroy();
}
void CFaderScenario::OnLoad() { CScenario::OnLoad(); }
void CFaderScenario::EnterLocation() { CScenario::EnterLocation(); }
void CFaderScenario::Destroy() { CScenario::Destroy(); }
} // namespace Tarvo
