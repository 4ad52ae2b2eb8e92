/*
 * Holds a time-ordered list of keys or of actions and drives one property of a target object, or
 * the actions, from it. Children are filed as they are added and sorted later on demand, because
 * their times may not be known yet. Two or more keys make the playback calls work on key values;
 * otherwise they go to the actions. The target and its property are looked up by reference and
 * name and then cached, so whatever changes either must drop the cache. Changes to the key list
 * must likewise invalidate the flat copies.
 */
#include "objects/Track.h"
#include "objects/TrackInline.h"

#include "core/Kelm.h"
#include "io/IHierarchy.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "objects/TrackData.h"
#include "objects/TweenAction.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/CustomData.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/TypeInfo.h"
#include "values/MathTypes.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTrack, 0)

namespace
{
// The track-data code of a property's value type; 0 for the types that keys
// do not animate.
int CodeOfValueType(int typeId)
{
    switch (typeId)
    {
    case kTypeIdFloat:
        return kTrackDataFloat;
    case kTypeIdBool:
        return kTrackDataBool;
    case kTypeIdString:
        return kTrackDataString;
    case kTypeIdVec2:
        return kTrackDataVec2;
    case kTypeIdVec3:
        return kTrackDataVec3;
    case kTypeIdColor:
        return kTrackDataColor;
    default:
        return 0;
    }
}

// The cast also matches classes derived from each key class, and the first match wins. A null
// pointer or a key of another kind gives 0.
int CodeOfKey(const CKey* key)
{
    if (dynamic_cast<const CKeyBaseFloat*>(key))
        return kTrackDataFloat;
    if (dynamic_cast<const CKeyBool*>(key))
        return kTrackDataBool;
    if (dynamic_cast<const CKeyColor*>(key))
        return kTrackDataColor;
    if (dynamic_cast<const CKeyQuaternion*>(key))
        return kTrackDataQuaternion;
    if (dynamic_cast<const CKeyString*>(key))
        return kTrackDataString;
    if (dynamic_cast<const CKeyVec2*>(key))
        return kTrackDataVec2;
    if (dynamic_cast<const CKeyVec3*>(key))
        return kTrackDataVec3;
    return 0;
}

bool ByTime(const std::shared_ptr<CKey>& a, const std::shared_ptr<CKey>& b)
{
    return a->GetTimeOffset() < b->GetTimeOffset();
}
// Ordering by end puts the action that finishes last at the back, where GetLength looks. An action
// at 1 lasting 5 ends at 6 and sorts behind one at 3 lasting 1, which ends at 4.
bool ByEnd(const std::shared_ptr<CAction>& a, const std::shared_ptr<CAction>& b)
{
    return a->GetTimeOffset() + a->GetDuration() < b->GetTimeOffset() + b->GetDuration();
}

// Inserts the item in front of the first one whose time offset is later;
// true when it went to the end.
template <class Item> bool FileByTime(std::vector<std::shared_ptr<Item>>& list, const std::shared_ptr<Item>& item)
{
    const float time = item->GetTimeOffset();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        // The strict comparison keeps items of equal time in the order they were added: a new item
        // at 2 joining 1, 2, 3 goes between 2 and 3.
        if ((*it)->GetTimeOffset() > time)
        {
            list.insert(it, item);
            return false;
        }
    }
    list.push_back(item);
    return true;
}

template <class Item> bool Unfile(std::vector<std::shared_ptr<Item>>& list, const CHierarchyObject* child)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == child)
        {
            list.erase(it);
            return true;
        }
    }
    return false;
}
} // namespace

bool CTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Object", &CTrack::m_target)),
                        "Select an object which will have one of its properties animated by this Track.");
    SetFieldIntOption(SetFieldDescription(type->AddField(CreateClassField("", "Property", &CTrack::m_property)),
                                          "The property which will have its value animated by this Track."),
                      64);
    return true;
}

CTrack::CTrack() = default;
CTrack::~CTrack() = default;

// ---- Items

unsigned CTrack::GetActionCount() const
{
    return static_cast<unsigned>(m_actions.size());
}
std::shared_ptr<CAction> CTrack::GetAction(unsigned index) const
{
    return index < m_actions.size() ? m_actions[index] : nullptr;
}
std::shared_ptr<CAction> CTrack::GetLastAction() const
{
    return m_actions.empty() ? nullptr : m_actions.back();
}
unsigned CTrack::GetKeyCount() const
{
    // Track data takes precedence over key objects. The count can then exceed m_keys, so GetKey
    // may answer null for an index below this count.
    return m_trackData ? m_trackData->GetCount() : static_cast<unsigned>(m_keys.size());
}
std::shared_ptr<CKey> CTrack::GetKey(unsigned index)
{
    // Sorting first makes the index count in time order, even just after loading.
    if (m_needsSort)
        SortItems();
    return index < m_keys.size() ? m_keys[index] : nullptr;
}
bool CTrack::HasTrackData() const
{
    return m_trackData != nullptr;
}

// ---- Target

std::shared_ptr<IHierarchyObject> CTrack::GetTarget()
{
    return m_target.lock();
}

void CTrack::SetTargetObject(const std::shared_ptr<IHierarchyObject>& target)
{
    // Writing through the property instead of m_target lets the change handling run; a null target
    // writes an empty GUID.
    if (const std::shared_ptr<IProperty> property = FindProperty("Object", ""))
        property->SetValue(target ? target->GetGUID() : KELM_GUID());
    // The change of "Object" has refilled the property choices (OnPropertyChange).
    ForgetTargetProperty();
}

void CTrack::RefreshPropertyChoices()
{
    CKelm* const core = CKelm::GetCurrent();
    if (!core || !core->HasEditor())
        return;
    // The old choices go first, so a reference that no longer resolves leaves an empty list rather
    // than the former target's names.
    m_propertyChoices.clear();
    if (const std::shared_ptr<CRttiClass> target = m_target.lock())
        for (int i = 0; i < target->GetPropertyCount(); ++i)
            if (const std::shared_ptr<IProperty> property = target->GetProperty(i))
                m_propertyChoices.push_back(property->GetFullName());
    // The listener interface carries no property object: the notification
    // names the track, whose only field with choices is "Property".
    if (IEditorModeListner* const listener = core->GetEditorModeListener())
        listener->OnEditorEvent3(GetSelf(), nullptr);
}

std::shared_ptr<CDropDownList> CTrack::GetTargetPropertyList(const std::shared_ptr<CRttiClass>& object)
{
    // The kind check has to precede the static_cast, which verifies nothing itself. Null means the
    // object is not a track, while a track without a target gets an empty list.
    if (!object || !object->IsKindOf(GetStaticTypeInfo()))
        return nullptr;
    auto& track = static_cast<CTrack&>(*object);
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdString) : CDropDownList::CreateShared(kTypeIdString);
    const std::shared_ptr<CRttiClass> target = track.m_target.lock();
    if (!list || !target)
        return list;
    for (int i = 0; i < target->GetPropertyCount(); ++i)
        if (const std::shared_ptr<IProperty> property = target->GetProperty(i))
            list->AddItem(property->GetFullName(), property->GetFullName());
    return list;
}

void CTrack::SetPropertyName(const std::string& name)
{
    if (const std::shared_ptr<IProperty> property = FindProperty("Property", ""))
        property->SetValue(name);
    else
        m_property = name;
    ForgetTargetProperty();
}

std::shared_ptr<IProperty> CTrack::GetTargetProperty()
{
    // The shared pointer returned keeps the property view alive after the cache is dropped. The
    // raw pointer that ResolveTargetProperty answers is good only until ForgetTargetProperty runs.
    ResolveTargetProperty();
    return m_resolvedProperty;
}

void CTrack::ForgetTargetProperty()
{
    // These go together because m_resolvedObject and m_resolvedView are raw pointers; left behind,
    // they could point at objects whose owner has been released.
    m_resolvedProperty.reset();
    m_resolvedTarget.reset();
    m_resolvedObject = nullptr;
    m_resolvedView = nullptr;
    m_resolvedGuid = KELM_GUID();
    m_resolvedName.clear();
    m_resolvedCode = 0;
}

// Answers the cached view while it holds, else looks target and property up afresh. During a frame
// step the GUID and name comparisons are skipped. A failed lookup is cached as well, so null can
// be answered again without another search.
IProperty* CTrack::ResolveTargetProperty()
{
    // The object resolved before is alive, still in its scene, and the
    // reference and the name are unchanged: the reference would answer the
    // same object, and the view made for it still serves. This check takes
    // no reference count (it runs for every track in every frame).
    if (ResolvedObjectLives() &&
        (m_inFrameStep || (m_resolvedGuid == m_target.GetGuid() && m_resolvedName == m_property)))
        return m_resolvedView;
    // The counter is read before the lookup, so the value stored with the object is not newer than
    // the lookup itself.
    const uint64_t ends = GetObjectLifeEnds();
    const std::shared_ptr<CRttiClass> target = m_target.lock();
    ForgetTargetProperty();
    if (!target)
        return nullptr;
    m_resolvedTarget = target;
    m_resolvedObject = target.get();
    // An object found outside a live scene is looked at again each time.
    m_resolvedLifeEnds = target->CRttiClass::IsInitialized() ? ends : ends - 1;
    m_resolvedGuid = m_target.GetGuid();
    m_resolvedName = m_property;
    if (m_property.empty())
        return nullptr;
    // "prefix.name" names a property declared with a key prefix; a name with
    // no point, or with more than one, is looked up by its first part alone.
    const size_t point = m_property.find('.');
    // "Size.x" looks up "x" with the prefix "Size"; "alpha" is looked up whole, and "a.b.c" as "a"
    // without a prefix.
    if (point != std::string::npos && m_property.find('.', point + 1) == std::string::npos)
        m_resolvedProperty = target->FindProperty(m_property.substr(point + 1), m_property.substr(0, point));
    else
        m_resolvedProperty = target->FindProperty(m_property.substr(0, point), "");
    m_resolvedView = m_resolvedProperty.get();
    m_resolvedCode = m_resolvedProperty ? CodeOfValueType(m_resolvedProperty->GetTypeId()) : 0;
    return m_resolvedView;
}

// ---- Playback

void CTrack::Start(float time, bool forward)
{
    if (GetKeyCount() < 2)
    {
        // The size is read again each turn and GetAction returns a counted copy, so an action that
        // changes the list while starting leaves no dangling iterator here.
        for (size_t i = 0; i < m_actions.size(); ++i)
            if (const std::shared_ptr<CAction> action = GetAction(unsigned(i)))
                action->Start();
        return;
    }
    m_currentTime = time;
    m_forward = forward;
    m_currentKey = -1;
    // The cached target, flat copies and span are dropped before ApplyAtTime, so the first value
    // does not rest on what an earlier run left. The playing flag is set only after that value is
    // applied.
    ForgetTargetProperty();
    m_flatValid = false;
    m_spanKey = -1;
    ApplyAtTime(time);
    m_playing = true;
}

void CTrack::SetForward(bool forward)
{
    m_forward = forward;
}

void CTrack::SetPaused(bool paused)
{
    if (GetKeyCount() > 0)
    {
        m_playing = !paused;
        return;
    }
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (const std::shared_ptr<CAction> action = GetAction(unsigned(i)))
            action->SetPaused(paused);
}

void CTrack::StartAndAdvanceActions(float timeStep)
{
    // Copies: starting or updating an action may change the list.
    const std::vector<std::shared_ptr<CAction>> actions = m_actions;
    for (const std::shared_ptr<CAction>& action : actions)
        action->Start();
    for (const std::shared_ptr<CAction>& action : actions)
        action->Update(timeStep);
}

void CTrack::SkipTo(float time, int mode)
{
    if (GetKeyCount() > 1)
    {
        // Playback stops whatever the mode is: 0 applies the first key, 1 the last and 2 the value
        // at the given time; other modes leave the value alone. For actions, mode 0 does nothing
        // and the rest advance them by the time in one step.
        m_playing = false;
        if (mode == 0)
            ApplyFirstKey();
        else if (mode == 1)
            ApplyLastKey();
        else if (mode == 2)
            ApplyBetweenKeys(time);
        return;
    }
    if (!m_actions.empty() && mode != 0)
        StartAndAdvanceActions(time);
}

void CTrack::SkipToEdge(float position)
{
    if (GetKeyCount() >= 2)
    {
        m_playing = false;
        // The comparison with 0 is exact, so a position of 0.01 already selects the last key.
        if (position == 0.0f)
            ApplyFirstKey();
        else
            ApplyLastKey();
        return;
    }
    if (!m_actions.empty() && position != 0.0f)
        StartAndAdvanceActions(position);
}

void CTrack::SetTime(float time)
{
    // For keys this only records the time and applies no value; the actions are told at once.
    m_currentTime = time;
    const std::vector<std::shared_ptr<CAction>> actions = m_actions;
    for (const std::shared_ptr<CAction>& action : actions)
        action->SetTime(time);
}

float CTrack::GetLength()
{
    // The last item is taken as the end, so the order must be settled first. Keys decide the
    // length when there are any, and actions are looked at only without them.
    SortItems();
    const unsigned keys = GetKeyCount();
    if (keys > 0)
    {
        float time = 0.0f;
        return GetKeyTimeOffset(keys - 1, time) ? time : 0.0f;
    }
    if (const std::shared_ptr<CAction> last = GetLastAction())
        return last->GetTimeOffset() + last->GetDuration();
    return 0.0f;
}

// ---- Order

int CTrack::FindKeyIndex(float time)
{
    if (m_needsSort)
        SortItems();
    const unsigned keys = GetKeyCount();
    // No keys give -1 and a single key gives 0, whatever the time.
    if (keys < 2)
        return int(keys) - 1;
    if (m_trackData)
    {
        // The scan starts at the second key, so a time before the first key also gives 0. With
        // keys at 0, 1 and 3, time 0.5 gives 0, time 1 gives 1 and time 5 gives 2. The two loops
        // further down follow the same rule on other storage.
        for (unsigned i = 1; i < keys; ++i)
        {
            float t = 0.0f;
            if (m_trackData->GetTimeOffset(i, t) && time < t)
                return int(i) - 1;
        }
        return int(keys) - 1;
    }
    // The flat copies are used only while marked valid and equal in number to the keys; otherwise
    // the key objects are read.
    if (m_flatValid && m_flatKeys.size() == keys)
    {
        for (unsigned i = 1; i < keys; ++i)
        {
            if (time < m_flatKeys[i].time)
                return int(i) - 1;
        }
        return int(keys) - 1;
    }
    for (unsigned i = 1; i < keys; ++i)
    {
        // The qualified name makes this a direct call that bypasses any override of GetTimeOffset.
        if (time < m_keys[i]->CKey::GetTimeOffset())
            return int(i) - 1;
    }
    return int(keys) - 1;
}

int CTrack::FindActionIndex(float time)
{
    if (m_needsSort)
        SortItems();
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        if (!(m_actions[i]->GetTimeOffset() < time))
            return int(i) - 1;
    }
    return int(m_actions.size()) - 1;
}

std::shared_ptr<CKey> CTrack::GetNearestKey(float time)
{
    const int i = FindKeyIndex(time);
    // FindKeyIndex may count keys held in track data, which have no key objects here, so the index
    // is checked against m_keys.
    if (i < 0 || unsigned(i) >= m_keys.size())
        return nullptr;
    if (unsigned(i) + 1 < m_keys.size())
    {
        const float before = time - m_keys[unsigned(i)]->GetTimeOffset();
        const float after = m_keys[unsigned(i) + 1]->GetTimeOffset() - time;
        // A tie goes to the earlier key: between keys at 1 and 3, time 2 gives the key at 1 and
        // time 2.5 the one at 3.
        if (before > after)
            return m_keys[unsigned(i) + 1];
    }
    return m_keys[unsigned(i)];
}

void CTrack::SortItems()
{
    // Turning automatic sorting off does not cancel a pending sort: m_needsSort alone still lets
    // one through.
    if (!m_autoSort && !m_needsSort)
        return;
    // Items with equal times keep their order (any order would do).
    // A sorted list keeps its order (and the flat copies stay valid).
    if (!m_keys.empty())
    {
        if (!std::is_sorted(m_keys.begin(), m_keys.end(), ByTime))
        {
            std::stable_sort(m_keys.begin(), m_keys.end(), ByTime);
            m_flatValid = false;
        }
    }
    else if (!m_actions.empty())
        std::stable_sort(m_actions.begin(), m_actions.end(), ByEnd);
    m_needsSort = false;
}

void CTrack::DisableAutoSort()
{
    m_autoSort = false;
}

void CTrack::EnableAutoSort()
{
    m_autoSort = true;
    SortItems();
}

void CTrack::ResetActions()
{
    const std::vector<std::shared_ptr<CAction>> actions = m_actions;
    for (const std::shared_ptr<CAction>& action : actions)
        action->ResetInitState();
}

// ---- Key kinds

int CTrack::DetectKeyType() const
{
    int type = 0;
    for (const std::shared_ptr<CKey>& key : m_keys)
    {
        const int code = CodeOfKey(key.get());
        // One unrecognised key or a mix of kinds makes the whole answer 0, as does an empty list;
        // two float keys and a bool key give 0.
        if (code == 0 || (type != 0 && code != type))
            return 0;
        type = code;
    }
    return type;
}

bool CTrack::Compact()
{
    // True means that the track holds neither keys nor actions; it does not report whether keys
    // were removed.
    if (GetKeyCount() == 0 && m_actions.empty())
        return true;
    // Compact keys have no objects to remove.
    if (m_trackData || m_keys.size() <= 2)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    // The neighbour comparison below needs time order, so the keys are sorted here even when
    // automatic sorting is off.
    std::stable_sort(m_keys.begin(), m_keys.end(), ByTime);
    m_needsSort = false;
    m_flatValid = false;
    size_t i = 1;
    while (i + 1 < m_keys.size())
    {
        const size_t before = m_keys.size();
        // A key goes only when both neighbours have its value, so each flat stretch keeps its two
        // ends: 5, 5, 5, 5, 7 becomes 5, 5, 7.
        if (KeysHaveSameValue(unsigned(i - 1), unsigned(i)) && KeysHaveSameValue(unsigned(i), unsigned(i + 1)))
            hierarchy->DestroyObject(m_keys[i]->GetGUID());
        // If the key left the list during the call, the next one has moved into this index and is
        // examined in turn. If the list did not shrink, stepping on keeps the loop from repeating
        // for ever.
        if (m_keys.size() == before)
            ++i;
    }
    return false;
}

// ---- Scene object

void CTrack::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    if (std::shared_ptr<CKey> key = std::dynamic_pointer_cast<CKey>(child))
    {
        if (FileByTime(m_keys, key))
            m_needsSort = true;
        // A changed key list resets the remembered kind and the flat copies, both of which are
        // derived from the keys.
        m_keyKind = -1;
        m_flatValid = false;
    }
    else if (std::shared_ptr<CAction> action = std::dynamic_pointer_cast<CAction>(child))
    {
        if (FileByTime(m_actions, action))
            m_needsSort = true;
        m_hasActions = true;
    }
    CHierarchyObject::AddChild(child);
}

void CTrack::RemChild(int index)
{
    // The typed lists are updated before the base call, while the index still leads to the child.
    if (const std::shared_ptr<CHierarchyObject> child = GetChildObject(index))
    {
        if (Unfile(m_keys, child.get()))
        {
            m_keyKind = -1;
            m_flatValid = false;
        }
        else if (Unfile(m_actions, child.get()))
            m_hasActions = !m_actions.empty();
    }
    CHierarchyObject::RemChild(index);
}

void CTrack::Destroy()
{
    m_trackData.reset();
    m_spanKey = -1;
    // The track gives up its own shared references to keys and actions before the base class tears
    // the object down.
    m_keys.clear();
    m_keyKind = -1;
    m_flatValid = false;
    m_actions.clear();
    m_hasActions = false;
    ForgetTargetProperty();
    CHierarchyObject::Destroy();
}

void CTrack::OnLoad()
{
    CHierarchyObject::OnLoad();
    // Keys are filed while they load, before their times are known.
    m_needsSort = true;
    m_flatValid = false;
    ForgetTargetProperty();
    if (!IsKindOf(CFireActionsTrack::GetStaticTypeInfo()))
        RefreshPropertyChoices();
}

void CTrack::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    // Any field's change drops the cached lookup, whereas the choices are rebuilt only for the
    // unprefixed "Object", which decides whose properties are listed.
    ForgetTargetProperty();
    if (field && field->GetName() == "Object" && field->GetPrefix().empty())
        RefreshPropertyChoices();
}
} // namespace Tarvo
