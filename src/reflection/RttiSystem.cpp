/*
 * Keeps registered type descriptors in a name map and in a list in registration order, and links
 * them into inheritance trees through raw child and sibling pointers. At start-up one pass
 * registers the listed types, numbers the trees and then initializes the new types; a single type
 * can also be added at once or withdrawn later, with the numbering adjusted in place. In that
 * numbering a type's descendants take the indexes directly below its own. Lookups go by name, with
 * aliases for replaced class names, or by position. Function signatures are interned here too, so
 * equal signatures share one object.
 */
#include "reflection/RttiSystem.h"

#include "kernel/Log.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/RttiClass.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Tarvo
{
namespace
{
class cRTTISystemImpl final : public CRTTISystem
{
public:
    bool IsAlive() const override { return true; }
};

// Old class names that content may still use, and the classes that replaced them.
const char* const kStaticAliases[][2] = {
    {"CShowHideTutorialAction", "CHideTutorialAction"},
    {"CNewSafeLock", "CNewSafeLockMinigame"},
    {"CScene2D", "CNonWideScene2D"},
};
} // namespace

CRTTISystem::CRTTISystem() = default;

CRTTISystem::~CRTTISystem()
{
    // Descriptors can outlive the system through other shared pointers, so their links and
    // registered state are reset as well as the tables.
    Clear();
}

CRTTISystem& CRTTISystem::Get()
{
    // Never destroyed: descriptors and objects may still use it while the process exits.
    static cRTTISystemImpl* const instance = new cRTTISystemImpl;
    return *instance;
}

bool CRTTISystem::_RegisterStaticTypes()
{
    // One block serves every Initialize call of this pass and is freed on return. Allocating it as
    // max_align_t units gives it the alignment of any ordinary type.
    std::unique_ptr<std::max_align_t[]> buffer(
        new std::max_align_t[kPrototypeBufferSize / sizeof(std::max_align_t)]);

    // Types registered before this pass are remembered so that they are not initialized a second
    // time below.
    std::set<const CTypeInfo*> before;
    for (CTypeInfo* type = CTypeInfo::GetStaticListHead(); type; type = type->GetNextListed())
    {
        if (type->IsRegistered())
            before.insert(type);
    }
    // Linking a class may make its base's descriptor; those join in the next round.
    std::set<const CTypeInfo*> attempted;
    for (;;)
    {
        std::vector<std::shared_ptr<CTypeInfo>> round;
        for (CTypeInfo* type = CTypeInfo::GetStaticListHead(); type; type = type->GetNextListed())
        {
            // The insert comes last in the condition, so only a listed, unregistered type is
            // marked as attempted. Each type is tried once, which lets the loop end even when a
            // registration fails. The round is gathered before anything is registered because
            // registering can extend the list being walked.
            if (type->m_listed && !type->IsRegistered() && attempted.insert(type).second)
                round.push_back(type->GetSelf());
        }
        if (round.empty())
            break;
        for (const std::shared_ptr<CTypeInfo>& type : round)
        {
            if (type && !RegisterType(type, false))
                TARVO_LOG_WARNING(0, "Registering of %s failed !", type->GetName().c_str());
        }
    }
    std::vector<std::shared_ptr<CTypeInfo>> collected;
    for (CTypeInfo* type = CTypeInfo::GetStaticListHead(); type; type = type->GetNextListed())
    {
        // The second test also takes in a base that was registered through one of its derived
        // types and so was never attempted itself.
        if (!before.count(type) && (attempted.count(type) || type->IsRegistered()))
        {
            if (std::shared_ptr<CTypeInfo> self = type->GetSelf())
                collected.push_back(std::move(self));
        }
    }

    // Numbering starts again from 0 over all trees, replacing the provisional indexes that
    // RegisterType gave without the immediate flag. It must come before the sort, which needs the
    // descendant counts computed here.
    int counter = 0;
    for (const std::shared_ptr<CTypeInfo>& type : m_types)
    {
        if (!type->GetBaseType())
            NumberTypeTree(*type, counter);
    }

    // A base has more descendants than any type derived from it, so derived types are initialized
    // before their bases. For a chain A, B, C with A as the root the counts are 2, 1, 0 and the
    // order is C, B, A.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const std::shared_ptr<CTypeInfo>& a, const std::shared_ptr<CTypeInfo>& b)
                     { return a->GetDescendantCount() < b->GetDescendantCount(); });
    for (const std::shared_ptr<CTypeInfo>& type : collected)
    {
        if (type->IsRegistered())
            type->Initialize(buffer.get(), kPrototypeBufferSize);
    }
    TARVO_LOG_WARNING(0, "%d types registered in RTTI system", int(collected.size()));
    return true;
}

// Numbers the subtree children first and recounts it from the links. With the counter at 0, a base
// with two leaf children gives them 0 and 1 and takes 2 itself. A type's descendants therefore
// fill the range from index - descendantCount to index - 1, which RegisterType and UnregisterType
// preserve when they shift indexes.
void CRTTISystem::NumberTypeTree(CTypeInfo& type, int& counter)
{
    type.m_childCount = 0;
    type.m_descendantCount = 0;
    for (CTypeInfo* child = type.m_firstChild; child; child = child->m_nextSibling)
    {
        NumberTypeTree(*child, counter);
        type.m_childCount += 1;
        type.m_descendantCount += child->m_descendantCount + 1;
    }
    type.m_index = counter++;
}

// Registers the base first, so a base always stands before its derived types in m_types. A type
// that is already registered answers true; a null type, an oversized class, a base that cannot be
// linked or registered, or a name already taken answers false. With immediate set, counts and
// indexes are brought up to date here and the type is initialized; without it, the caller must run
// the numbering and initialization afterwards.
bool CRTTISystem::RegisterType(const std::shared_ptr<CTypeInfo>& type, bool immediate)
{
    if (!type)
        return false;
    if (type->m_registered)
        return true;
    if (type->IsClass() && type->GetSize() > kPrototypeBufferSize)
    {
        TARVO_LOG_ERROR(0, "Class %s is too large (%zu bytes) for the prototype buffer",
                        type->GetName().c_str(), type->GetSize());
        return false;
    }
    if (!type->LinkBaseType())
        return false;
    const std::shared_ptr<CTypeInfo> base = type->GetBaseType();
    if (base && !base->m_registered && !RegisterType(base, immediate))
        return false;
    // The name is checked before the type is linked into the tree, so a refused duplicate leaves
    // the sibling chain untouched. A base registered just above stays registered.
    if (m_names.count(type->GetName()))
        return false;

    type->m_childCount = 0;
    type->m_descendantCount = 0;
    if (!base)
    {
        type->m_registered = true;
        type->m_index = int(m_types.size());
        type->m_depth = 0;
    }
    else
    {
        // The new type becomes the head of the base's child list, so siblings run from newest to
        // oldest.
        type->m_nextSibling = base->m_firstChild;
        type->m_prevSibling = nullptr;
        if (base->m_firstChild)
            base->m_firstChild->m_prevSibling = type.get();
        base->m_firstChild = type.get();
        const int oldBaseIndex = base->m_index;
        // The new type takes the base's index, the top of the base's range, and the base and
        // everything above it move up by one. If the base has index 4 and descendants 2 and 3, the
        // new type gets 4 and the base 5. The new type is not in m_types yet, so the loop does not
        // shift it.
        type->m_index = oldBaseIndex;
        type->m_depth = base->m_depth + 1;
        type->m_registered = true;
        if (immediate)
        {
            base->AddDescendant(true);
            for (const std::shared_ptr<CTypeInfo>& other : m_types)
            {
                if (other->m_index >= oldBaseIndex)
                    other->m_index += 1;
            }
        }
    }
    m_names[type->GetName()] = type;
    m_types.push_back(type);
    if (immediate && !type->Initialize(nullptr, 0))
        return false;
    return true;
}

// Removes the type together with everything derived from it. A null or unregistered type counts as
// success.
bool CRTTISystem::UnregisterType(const std::shared_ptr<CTypeInfo>& type)
{
    if (!type)
        return true;
    // Withdrawn: a later registration pass does not take the type in again.
    type->m_listed = false;
    if (!type->m_registered)
        return true;
    m_names.erase(type->GetName());
    // The children are copied first because each recursive call unlinks its child from the very
    // chain being walked. The shared pointers also keep them alive meanwhile.
    std::vector<std::shared_ptr<CTypeInfo>> children;
    for (CTypeInfo* child = type->m_firstChild; child; child = child->m_nextSibling)
        children.push_back(child->GetSelf());
    for (const std::shared_ptr<CTypeInfo>& child : children)
        UnregisterType(child);

    if (type->m_prevSibling)
        type->m_prevSibling->m_nextSibling = type->m_nextSibling;
    if (type->m_nextSibling)
        type->m_nextSibling->m_prevSibling = type->m_prevSibling;
    if (const std::shared_ptr<CTypeInfo> base = type->GetBaseType())
    {
        base->RemoveDescendant(true);
        if (base->m_firstChild == type.get())
            base->m_firstChild = type->m_nextSibling;
    }
    type->m_nextSibling = nullptr;
    type->m_prevSibling = nullptr;
    const auto it = std::find(m_types.begin(), m_types.end(), type);
    if (it != m_types.end())
        m_types.erase(it);
    // Closes the gap in the numbering. The descendants are already gone and have lowered this
    // type's index in turn, so just one number is left to remove: with this type at 4, a base at 5
    // becomes 4.
    for (const std::shared_ptr<CTypeInfo>& other : m_types)
    {
        if (other->m_index > type->m_index)
            other->m_index -= 1;
    }
    type->m_index = -1;
    type->m_registered = false;
    return true;
}

// Every type goes, so links are simply reset without repairing neighbours or indexes. Clearing
// m_listed keeps a later registration pass from taking these types in again. Aliases and interned
// signatures stay.
void CRTTISystem::Clear()
{
    m_names.clear();
    while (!m_types.empty())
    {
        const std::shared_ptr<CTypeInfo> type = m_types.back();
        m_types.pop_back();
        type->m_index = -1;
        type->m_nextSibling = nullptr;
        type->m_prevSibling = nullptr;
        type->m_firstChild = nullptr;
        type->m_childCount = 0;
        type->m_descendantCount = 0;
        type->m_registered = false;
        type->m_listed = false;
    }
}

std::shared_ptr<CClassTypeInfo> CRTTISystem::FindClass(const std::string& name) const
{
    const auto it = m_names.find(name);
    // The map also holds types that are not classes, so the kind must be checked before the static
    // cast.
    if (it == m_names.end() || !it->second->IsClass())
        return nullptr;
    return std::static_pointer_cast<CClassTypeInfo>(it->second);
}

// A registered class wins over an alias of the same name, and a built-in alias wins over an added
// one, even if its target is not registered. Aliases are followed one step: "CScene2D" gives the
// class "CNonWideScene2D" or null, and a target that is itself an alias is not resolved.
std::shared_ptr<CClassTypeInfo> CRTTISystem::FindType(const std::string& name) const
{
    if (std::shared_ptr<CClassTypeInfo> type = FindClass(name))
        return type;
    for (const auto& alias : kStaticAliases)
    {
        if (name == alias[0])
            return FindClass(alias[1]);
    }
    const auto alias = m_aliases.find(name);
    if (alias != m_aliases.end())
        return FindClass(alias->second);
    return nullptr;
}

std::shared_ptr<CTypeInfo> CRTTISystem::FindAnyType(const std::string& name) const
{
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

std::shared_ptr<CTypeInfo> CRTTISystem::GetTypeByIndex(size_t index) const
{
    // The index is the position in registration order, not the tree number in m_index.
    return index < m_types.size() ? m_types[index] : nullptr;
}

bool CRTTISystem::AddClassAlias(const std::string& name, const std::string& target)
{
    // The first alias for a name stays; a second one is refused with false. The target is not
    // checked here, so it may be registered later.
    return m_aliases.emplace(name, target).second;
}

void CRTTISystem::GetClassNames(std::vector<std::string>& names) const
{
    for (const std::shared_ptr<CTypeInfo>& type : m_types)
    {
        // Names are appended; what the vector already holds is kept.
        if (type->IsClass())
            names.push_back(type->GetName());
    }
}

// Equal signatures return the same object. Null means a count out of range or a return or argument
// type that does not resolve; these checks come before the map is touched, so a failed call leaves
// no empty slot.
std::shared_ptr<CFunctionType> CRTTISystem::GetFunctionType(const STypeRef& returnType,
                                                            const STypeRef* arguments, int count)
{
    if (count < 0 || count > CFunctionType::kMaxArguments)
        return nullptr;
    const std::shared_ptr<CTypeInfo> result = returnType.Get();
    if (!result)
        return nullptr;
    CFunctionType::Argument entries[CFunctionType::kMaxArguments];
    std::vector<int32_t> key;
    key.reserve(3 + 2 * CFunctionType::kMaxArguments);
    key.push_back(count);
    key.push_back(int32_t(returnType.kind));
    key.push_back(result->GetRunningId());
    // Unused argument slots go into the key too, so every key has 3 + 2 * kMaxArguments entries:
    // the count, the return kind and id, then a kind and id per slot.
    for (int i = 0; i < CFunctionType::kMaxArguments; ++i)
    {
        if (i < count)
        {
            const std::shared_ptr<CTypeInfo> type = arguments[i].Get();
            if (!type)
                return nullptr;
            entries[i] = {arguments[i].kind, type->GetRunningId()};
        }
        key.push_back(int32_t(entries[i].kind));
        key.push_back(entries[i].typeId);
    }
    // The lock covers both the lookup and the creation, so two threads asking for a new signature
    // get one object.
    std::lock_guard<std::mutex> guard(m_signatureLock);
    std::shared_ptr<CFunctionType>& slot = m_signatures[key];
    if (!slot)
        slot = std::make_shared<CFunctionType>(count, returnType.kind, result->GetRunningId(), entries);
    return slot;
}

namespace
{
// Picks the classes whose given counter is above zero, highest first; equal counts keep
// registration order.
std::vector<std::shared_ptr<CClassTypeInfo>> ClassesWith(const std::vector<std::shared_ptr<CTypeInfo>>& types,
                                                         uint32_t (CClassTypeInfo::*count)() const)
{
    std::vector<std::shared_ptr<CClassTypeInfo>> classes;
    for (const std::shared_ptr<CTypeInfo>& type : types)
    {
        if (!type->IsClass())
            continue;
        auto cls = std::static_pointer_cast<CClassTypeInfo>(type);
        if (((*cls).*count)() > 0)
            classes.push_back(std::move(cls));
    }
    std::stable_sort(
        classes.begin(), classes.end(),
        [count](const std::shared_ptr<CClassTypeInfo>& a, const std::shared_ptr<CClassTypeInfo>& b)
        { return ((*a).*count)() > ((*b).*count)(); });
    return classes;
}
} // namespace

void CRTTISystem::LogCreatedInfo() const
{
    const auto classes = ClassesWith(m_types, &CClassTypeInfo::GetCreatedCount);
    for (size_t i = 0; i < classes.size(); ++i)
    {
        TARVO_LOG_WARNING(0, "  [%03d] %03d total instances of '%s' created", int(i),
                          int(classes[i]->GetCreatedCount()), classes[i]->GetName().c_str());
    }
}

void CRTTISystem::LogInstancesInfo() const
{
    const auto classes = ClassesWith(m_types, &CClassTypeInfo::GetLiveCount);
    uint64_t totalCount = 0;
    uint64_t totalMemory = 0;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        const uint64_t live = classes[i]->GetLiveCount();
        // Widened to 64 bits before multiplying. The figure is class size times live objects, so
        // memory the objects allocate separately is not included.
        const uint64_t memory = uint64_t(classes[i]->GetSize()) * live;
        totalCount += live;
        totalMemory += memory;
        // Up to 4096 bytes are shown exactly, larger amounts in whole kilobytes rounded down: 4096
        // prints as "4096 B", 5000 as "4 KB". The total is summed in bytes and shifted once, so
        // the rounding of the rows does not add up.
        const bool kilobytes = memory > 4096;
        TARVO_LOG_WARNING(0, "  [%03d] %03d active instances of '%s' ( %llu %s )", int(i), int(live),
                          classes[i]->GetName().c_str(),
                          static_cast<unsigned long long>(kilobytes ? memory >> 10 : memory),
                          kilobytes ? "KB" : "B");
    }
    TARVO_LOG_WARNING(0, "There are %llu total instances created , mem usage %llu KB",
                      static_cast<unsigned long long>(totalCount),
                      static_cast<unsigned long long>(totalMemory >> 10));
}

std::shared_ptr<CClassTypeInfo> FindType(const std::string& name)
{
    return CRTTISystem::Get().FindType(name);
}

std::shared_ptr<CFunctionType> GetFunctionType(const STypeRef& returnType, const STypeRef* arguments,
                                               int count)
{
    return CRTTISystem::Get().GetFunctionType(returnType, arguments, count);
}

void RegisterReflectionClasses()
{
    MakeValueTypes();
    CRttiClass::GetStaticTypeInfo();
}
} // namespace Tarvo
