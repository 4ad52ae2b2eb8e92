#include "objects/ObjectsClasses.h"

#include "objects/Group.h"
#include "objects/Track.h"

namespace Tarvo
{
void RegisterObjectsClasses()
{
    CGroup::GetStaticTypeInfo();
    CKey::GetStaticTypeInfo();
    CTrack::GetStaticTypeInfo();
}
} // namespace Tarvo
