// Interface placeholder: the bodies below are the minimum that links; the
// timeline work replaces them.
#include "objects/Track.h"

#include "io/IHierarchy.h"
#include "objects/TweenAction.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "values/MathTypes.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTrack, 0)
TARVO_IMPLEMENT_CLASS(CFireActionsTrack, 0)

bool CTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Object", &CTrack::m_target)),
                        "Select an object which will have one of its properties animated by this Track.");
    SetFieldDescription(type->AddField(CreateClassField("", "Property", &CTrack::m_property)),
                        "The property which will have its value animated by this Track.");
    return true;
}

bool CFireActionsTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CTrack::CTrack() = default;
CTrack::~CTrack() = default;
CFireActionsTrack::CFireActionsTrack() = default;
CFireActionsTrack::~CFireActionsTrack() = default;

unsigned CTrack::GetActionCount() const { return static_cast<unsigned>(m_actions.size()); }
std::shared_ptr<CAction> CTrack::GetAction(unsigned index) const
{
    return index < m_actions.size() ? m_actions[index] : nullptr;
}
std::shared_ptr<CAction> CTrack::GetLastAction() const { return m_actions.empty() ? nullptr : m_actions.back(); }
unsigned CTrack::GetKeyCount() const { return static_cast<unsigned>(m_keys.size()); }
std::shared_ptr<CKey> CTrack::GetKey(unsigned index)
{
    SortItems();
    return index < m_keys.size() ? m_keys[index] : nullptr;
}
bool CTrack::HasTrackData() const { return m_trackData != nullptr; }
std::shared_ptr<IHierarchyObject> CTrack::GetTarget() { return m_target.lock(); }
void CTrack::SetTargetObject(const std::shared_ptr<IHierarchyObject>& /*target*/) {}
void CTrack::SetPropertyName(const std::string& name) { m_property = name; }
std::shared_ptr<IProperty> CTrack::GetTargetProperty() { return nullptr; }
void CTrack::Start(float /*time*/, bool /*forward*/) {}
void CTrack::SetForward(bool forward) { m_forward = forward; }
void CTrack::SetPaused(bool /*paused*/) {}
void CTrack::SkipTo(float /*time*/, int /*mode*/) {}
void CTrack::SkipToEdge(float /*position*/) {}
void CTrack::SetTime(float time) { m_currentTime = time; }
float CTrack::GetLength() { return 0.0f; }
void CTrack::ApplyTime(float /*time*/) {}
int CTrack::FindKeyIndex(float /*time*/) { return -1; }
int CTrack::FindActionIndex(float /*time*/) { return -1; }
std::shared_ptr<CKey> CTrack::GetNearestKey(float /*time*/) { return nullptr; }
void CTrack::SortItems()
{
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const std::shared_ptr<CKey>& a, const std::shared_ptr<CKey>& b)
                     { return a->GetTimeOffset() < b->GetTimeOffset(); });
    m_needsSort = false;
}
void CTrack::DisableAutoSort() { m_autoSort = false; }
void CTrack::EnableAutoSort()
{
    m_autoSort = true;
    SortItems();
}
void CTrack::ResetActions() {}
bool CTrack::GetKeyValue(unsigned, std::string&) { return false; }
bool CTrack::GetKeyValue(unsigned, vec3&) { return false; }
bool CTrack::GetKeyValue(unsigned, vec2&) { return false; }
bool CTrack::GetKeyValue(unsigned, color&) { return false; }
bool CTrack::GetKeyValue(unsigned, bool&) { return false; }
bool CTrack::GetKeyValue(unsigned, float&) { return false; }
bool CTrack::SetKeyValue(unsigned, const std::string&) { return false; }
bool CTrack::SetKeyValue(unsigned, const vec3&) { return false; }
bool CTrack::SetKeyValue(unsigned, const vec2&) { return false; }
bool CTrack::SetKeyValue(unsigned, const color&) { return false; }
bool CTrack::SetKeyValue(unsigned, bool) { return false; }
bool CTrack::SetKeyValue(unsigned, float) { return false; }
bool CTrack::GetKeyBlendMode(unsigned, int&) { return false; }
bool CTrack::GetKeyTimeOffset(unsigned, float&) { return false; }
bool CTrack::SetKeyTimeOffset(unsigned, float) { return false; }
bool CTrack::KeysHaveSameValue(unsigned first, unsigned second)
{
    SortItems();
    if (first >= m_keys.size() || second >= m_keys.size())
        return false;
    return m_keys[first]->HasSameValue(m_keys[second]);
}
bool CTrack::UsesTrackData() const { return false; }

bool CTrack::Compact()
{
    if (m_keys.empty() && m_actions.empty())
        return true;
    SortItems();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (m_keys.size() <= 2 || !hierarchy)
        return false;
    size_t i = 1;
    while (i + 1 < m_keys.size())
    {
        const size_t before = m_keys.size();
        if (KeysHaveSameValue(static_cast<unsigned>(i - 1), static_cast<unsigned>(i)) &&
            KeysHaveSameValue(static_cast<unsigned>(i), static_cast<unsigned>(i + 1)))
            hierarchy->DestroyObject(m_keys[i]->GetGUID());
        if (m_keys.size() == before)
            ++i;
    }
    return false;
}

void CTrack::Update(float timeStep)
{
    if (!m_actions.empty())
        CHierarchyObject::Update(timeStep);
}

void CTrack::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    if (std::shared_ptr<CKey> key = std::dynamic_pointer_cast<CKey>(child))
    {
        m_keys.push_back(key);
        m_needsSort = true;
    }
    else if (std::shared_ptr<CAction> action = std::dynamic_pointer_cast<CAction>(child))
        m_actions.push_back(action);
    CHierarchyObject::AddChild(child);
}

void CTrack::RemChild(int index)
{
    if (std::shared_ptr<CHierarchyObject> child = GetChildObject(index))
    {
        auto it = std::find(m_keys.begin(), m_keys.end(), child);
        if (it != m_keys.end())
            m_keys.erase(it);
    }
    CHierarchyObject::RemChild(index);
}

void CTrack::Destroy()
{
    m_trackData.reset();
    m_keys.clear();
    m_actions.clear();
    CHierarchyObject::Destroy();
}

bool CTrack::SaveCustomData(const std::shared_ptr<IStreamWriter>& writer)
{
    return CHierarchyObject::SaveCustomData(writer);
}

bool CTrack::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    return CHierarchyObject::LoadCustomData(reader, replacer);
}

void CFireActionsTrack::Start(float time, bool forward)
{
    m_currentTime = time;
    m_forward = forward;
}
void CFireActionsTrack::SetPaused(bool /*paused*/) {}
void CFireActionsTrack::SkipTo(float /*time*/, int /*mode*/) {}
void CFireActionsTrack::SkipToEdge(float /*position*/) {}
void CFireActionsTrack::SetTime(float time) { m_currentTime = time; }
float CFireActionsTrack::GetLength() { return 0.0f; }
void CFireActionsTrack::SortItems() { CTrack::SortItems(); }
void CFireActionsTrack::Update(float timeStep) { CHierarchyObject::Update(timeStep); }
} // namespace Tarvo
