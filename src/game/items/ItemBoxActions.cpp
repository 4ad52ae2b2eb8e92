#include "game/items/ItemBoxActions.h"

#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInsertItemToBox, 0)

bool CInsertItemToBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Item", &CInsertItemToBox::m_item));
    type->AddField(CreateClassField("", "ItemBox", &CInsertItemToBox::m_itemBox));
    return true;
}

CInsertItemToBox::CInsertItemToBox() = default;
CInsertItemToBox::~CInsertItemToBox() = default;

bool CInsertItemToBox::DoFireAction()
{
    const std::shared_ptr<CItemBox> box = m_itemBox.lock();
    const std::shared_ptr<CItem> item = m_item.lock();
    return box && item && box->InsertItemToBox(item);
}

void RegisterItemBoxActionClasses()
{
    CInsertItemToBox::GetStaticTypeInfo();
}
} // namespace Tarvo
