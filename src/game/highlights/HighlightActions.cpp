/*
 * Both actions take one path: lock the stored reference, try the target as CHighLight, then as
 * CHighLightEx, and forward to that class's own entry point. They keep no state besides the
 * reference, so what a repeated firing does is left to the highlight. The result tells whether the
 * reference resolved, not whether anything was shown or closed.
 */
#include "game/highlights/HighlightActions.h"

#include "game/highlights/HighLight.h"
#include "game/highlights/HighLightEx.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvokeHLAction, 0)
TARVO_IMPLEMENT_CLASS(CCloseHLAction, 0)

bool CInvokeHLAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Highlight", &CInvokeHLAction::m_highlight)),
                        "Target Highlight object to be shown by this action.");
    return true;
}

CInvokeHLAction::CInvokeHLAction() = default;
CInvokeHLAction::~CInvokeHLAction() = default;

bool CInvokeHLAction::DoFireAction()
{
    // The local shared_ptr keeps the target alive until the call below returns, even if the last
    // other owner lets go of it meanwhile.
    const std::shared_ptr<IHierarchyObject> target = m_highlight.lock();
    if (const auto highlight = std::dynamic_pointer_cast<CHighLight>(target))
    {
        TARVO_LOG_INFO(1, "Invoking HL %s", highlight->GetFullName().c_str());
        highlight->Invoke();
        return true;
    }
    if (const auto extended = std::dynamic_pointer_cast<CHighLightEx>(target))
    {
        TARVO_LOG_INFO(1, "Invoking HL: %s", extended->GetFullName().c_str());
        extended->InvokeHighlight();
        return true;
    }
    // A resolved object of neither kind changes nothing, and the list goes on.
    return target != nullptr;
}

bool CCloseHLAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Highlight", &CCloseHLAction::m_highlight)),
                        "Target Highlight object to be closed by this action.");
    return true;
}

CCloseHLAction::CCloseHLAction() = default;
CCloseHLAction::~CCloseHLAction() = default;

bool CCloseHLAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = m_highlight.lock();
    if (const auto highlight = std::dynamic_pointer_cast<CHighLight>(target))
    {
        // One firing may only complete the text still being typed, leaving the highlight open; the
        // answer is true either way.
        highlight->SkipOrClose();
        return true;
    }
    if (const auto extended = std::dynamic_pointer_cast<CHighLightEx>(target))
    {
        extended->CloseHighlight();
        return true;
    }
    return target != nullptr;
}
} // namespace Tarvo
