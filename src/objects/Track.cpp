#include "objects/Track.h"

#include "io/IHierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CKey, 0)
TARVO_IMPLEMENT_CLASS(CTrack, 0)

bool CKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        SetFieldStep(
            SetFieldPrecision(type->AddField(CreateClassField("", "Time Offset", &CKey::m_timeOffset)), 2),
            0.5f),
        "Delay of the key in relation to the start of the scenario.");
    SetFieldDescription(type->AddField(CreateClassField("", "Blend Mode", &CKey::m_blendMode)),
                        "The texture will blend with the background using the selected method.");
    return true;
}

CKey::CKey() = default;
CKey::~CKey() = default;

bool CKey::HasSameValue(const std::shared_ptr<CKey>& /*other*/) const
{
    return false;
}

bool CTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Object", &CTrack::m_target)),
                        "Select an object which will have one of its properties animated by this Track.");
    SetFieldDescription(type->AddField(CreateClassField("", "Property", &CTrack::m_property)),
                        "The property which will have its value animated by this Track.");
    return true;
}

CTrack::CTrack() = default;
CTrack::~CTrack() = default;

std::vector<std::shared_ptr<CKey>> CTrack::GetSortedKeys() const
{
    std::vector<std::shared_ptr<CKey>> keys;
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (std::shared_ptr<CKey> key = std::dynamic_pointer_cast<CKey>(child))
            keys.push_back(std::move(key));
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::shared_ptr<CKey>& a, const std::shared_ptr<CKey>& b)
                     { return a->GetTimeOffset() < b->GetTimeOffset(); });
    return keys;
}

bool CTrack::KeysEqual(unsigned i, unsigned j) const
{
    const std::vector<std::shared_ptr<CKey>> keys = GetSortedKeys();
    if (i >= keys.size() || j >= keys.size())
        return false;
    return keys[i]->HasSameValue(keys[j]);
}

bool CTrack::Compact()
{
    if (GetChildCount() == 0)
        return true;
    std::vector<std::shared_ptr<CKey>> keys = GetSortedKeys();
    if (keys.size() <= 2)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    size_t i = 1;
    while (i + 1 < keys.size())
    {
        if (keys[i - 1]->HasSameValue(keys[i]) && keys[i]->HasSameValue(keys[i + 1]))
        {
            hierarchy->DestroyObject(keys[i]->GetGUID());
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    return false;
}
} // namespace Tarvo
