#include "game/items/Item.h"

#include "game/items/Inventory.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItem, 0)

namespace
{
// ASCII letters compare without regard to case; other bytes as they are.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

bool CItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Collectable", &CItem::m_collectable));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Object state", &CItem::m_objectState)),
                    kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "OnCollected");
    return true;
}

CItem::CItem() = default;
CItem::~CItem() = default;

void CItem::OnCheat(const std::string& command)
{
    if (!EqualsIgnoringCase(command, GetName()))
    {
        CPanel::OnCheat(command);
        return;
    }
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->CollectItem(std::static_pointer_cast<CItem>(GetSelf()));
}

} // namespace Tarvo
