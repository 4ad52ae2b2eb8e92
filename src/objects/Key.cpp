#include "objects/Key.h"

#include "objects/Track.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CKey, 0)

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

void CKey::SetTimeOffset(float time)
{
    m_timeOffset = time;
    if (std::shared_ptr<CTrack> track = std::dynamic_pointer_cast<CTrack>(GetParentObject()))
        track->SortItems();
}

bool CKey::HasSameValue(const std::shared_ptr<CKey>& /*other*/) const
{
    return false;
}
} // namespace Tarvo
