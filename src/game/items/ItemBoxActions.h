#pragma once
// CInsertItemToBox: the scripted action that puts "Item" into the item box
// "ItemBox" (CItemBox::InsertItemToBox, with its refusals: an unfit item, a
// Stack item, an item another box holds). It reports whether the box took
// the item; false when either reference does not resolve.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CItem;
class CItemBox;

class CInsertItemToBox : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInsertItemToBox, CActionLogic)

public:
    CInsertItemToBox();
    ~CInsertItemToBox() override;

    bool DoFireAction() override;

private:
    reference_ptr<CItem> m_item;
    reference_ptr<CItemBox> m_itemBox;
};

void RegisterItemBoxActionClasses();
} // namespace Tarvo
