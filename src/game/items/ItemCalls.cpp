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
template <class Signature, class R = void>
CFunctionDefImplBase<R>* FindCallable(CHierarchyObject& object, const std::string& name, int arguments,
                                      std::shared_ptr<CFunctionDef>& keep)
{
    const std::shared_ptr<CClassTypeInfo>& type = object.GetClassTypeInfo();
    if (!type)
        return nullptr;
    keep = type->FindFunction(name, GetSignatureFunctionType<Signature>());
    auto* const callable = dynamic_cast<CFunctionDefImplBase<R>*>(keep.get());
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

bool HasItemFunction(CHierarchyObject& object, const std::string& name)
{
    std::shared_ptr<CFunctionDef> keep;
    return FindCallable<void(std::shared_ptr<CItem>)>(object, name, 1, keep) != nullptr;
}

bool CallFlagFunction(CHierarchyObject& object, const std::string& name, bool flag,
                      const std::shared_ptr<CRttiClass>& sender)
{
    std::shared_ptr<CFunctionDef> keep;
    CFunctionDefImplBase<void>* const callable = FindCallable<void(bool)>(object, name, 1, keep);
    if (!callable)
        return false;
    SEventCallInfo info{sender};
    const void* arguments[2] = {&info, &flag};
    callable->Invoke(1, arguments, &object);
    return true;
}

bool CallItemQuery(CHierarchyObject& object, const std::string& name, const std::shared_ptr<CItem>& item,
                   bool& answer, const std::shared_ptr<CRttiClass>& sender)
{
    // The argument must be an item: compared with the published item form.
    const std::shared_ptr<CFunctionType> itemForm = GetSignatureFunctionType<void(std::shared_ptr<CItem>)>();
    const std::shared_ptr<CClassTypeInfo>& type = object.GetClassTypeInfo();
    CFunctionDefImplBase<bool>* callable = nullptr;
    std::shared_ptr<CFunctionDef> keep = type ? type->FindFunction(name, nullptr) : nullptr;
    for (; keep && !callable; keep = keep->GetPrevious())
    {
        auto* const candidate = dynamic_cast<CFunctionDefImplBase<bool>*>(keep.get());
        const std::shared_ptr<CFunctionType> form = keep->GetFunctionType();
        if (candidate && form && itemForm && form->GetArgumentCount() == 1 &&
            form->GetArgument(0) == itemForm->GetArgument(0))
            callable = candidate;
        if (callable)
            break;
    }
    if (!callable)
        return false;
    SEventCallInfo info{sender};
    const void* arguments[2] = {&info, &item};
    answer = callable->Invoke(1, arguments, &object);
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
