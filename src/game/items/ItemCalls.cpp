#include "game/items/ItemCalls.h"

#include "game/items/Item.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
namespace
{
template <class Signature>
CFunctionDefImplBase<void>* FindCallable(CHierarchyObject& object, const std::string& name, int arguments,
                                         std::shared_ptr<CFunctionDef>& keep)
{
    const std::shared_ptr<CClassTypeInfo>& type = object.GetClassTypeInfo();
    if (!type)
        return nullptr;
    keep = type->FindFunction(name, GetSignatureFunctionType<Signature>());
    auto* const callable = dynamic_cast<CFunctionDefImplBase<void>*>(keep.get());
    return callable && callable->GetArgumentCount() == arguments ? callable : nullptr;
}
} // namespace

bool CallItemFunction(CHierarchyObject& object, const std::string& name, const std::shared_ptr<CItem>& item,
                      const std::shared_ptr<CRttiClass>& sender)
{
    std::shared_ptr<CFunctionDef> keep;
    CFunctionDefImplBase<void>* const callable = FindCallable<void(std::shared_ptr<CItem>)>(object, name, 1, keep);
    if (!callable)
        return CallPlainFunction(object, name, sender);
    SEventCallInfo info{sender};
    const void* arguments[2] = {&info, &item};
    callable->Invoke(1, arguments, &object);
    return true;
}

bool CallPlainFunction(CHierarchyObject& object, const std::string& name, const std::shared_ptr<CRttiClass>& sender)
{
    std::shared_ptr<CFunctionDef> keep;
    CFunctionDefImplBase<void>* const callable = FindCallable<void()>(object, name, 0, keep);
    if (!callable)
        return false;
    SEventCallInfo info{sender};
    const void* arguments[1] = {&info};
    callable->Invoke(0, arguments, &object);
    return true;
}
} // namespace Tarvo
