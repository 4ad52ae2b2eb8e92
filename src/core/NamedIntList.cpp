/*
 * Builds a drop-down list of 32-bit integers, from the current core if there is one, and fills it
 * with pairs of value and name.
 */
#include "core/NamedIntList.h"

#include "core/Kelm.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"

#include <string>

namespace Tarvo
{
std::shared_ptr<CDropDownList> CreateNamedIntList(std::initializer_list<std::pair<int, const char*>> entries)
{
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    // A value given twice reaches AddItem twice, in the order given.
    for (const auto& [value, name] : entries)
        list->AddItem(value, std::string(name));
    return list;
}
} // namespace Tarvo
