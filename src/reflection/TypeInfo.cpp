/*
 * Builds type descriptors, puts them on a static list to await registration, and answers
 * inheritance questions by comparing index intervals. The constructor takes a running id and links
 * the descriptor at the list head under one lock. Value-type descriptors come from a fixed table
 * and are all made together the first time one slot is asked for. The inheritance tests read the
 * index, depth and descendant counts, so they mean something only once those are assigned.
 */
#include "reflection/TypeInfo.h"

#include "values/MathTypes.h"
#include "values/ValueText.h"
#include "kernel/Utilities.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Tarvo
{
namespace
{
// The running-id counter of type descriptors and the static list. Both are
// touched only while descriptors are made, which happens under the list lock.
std::mutex& StaticListLock()
{
    // Never freed, so a descriptor made during static initialization or shutdown still finds a
    // live mutex.
    static std::mutex* const lock = new std::mutex;
    return *lock;
}
// Constant-initialized, so a descriptor made by another file's static initializer is not lost from
// the list when this file initializes later.
constinit CTypeInfo* g_staticListHead = nullptr;
constinit std::atomic<int> g_typeRunningId{0};

} // namespace

const char* ValueTypeIdName(int id)
{
    return BasicTypeName(static_cast<uint32_t>(id));
}

int ValueTypeIdFromName(const std::string& name)
{
    // Hashed once, on the first call. Only hashes are compared, so the name must be hashed with
    // the same flag as this table.
    static const std::array<uint32_t, kTypeIdCount> hashes = []
    {
        std::array<uint32_t, kTypeIdCount> h{};
        for (int i = 0; i < kTypeIdCount; ++i)
            h[size_t(i)] = Util::HashString(BasicTypeName(uint32_t(i)), true);
        return h;
    }();
    const uint32_t hash = Util::HashString(name.c_str(), true);
    for (int i = 0; i < kTypeIdCount; ++i)
    {
        if (hashes[size_t(i)] == hash)
            return i;
    }
    return 0;
}

CTypeInfo::CTypeInfo(std::string name, size_t size, int kind, int valueTypeId)
    : m_name(std::move(name)), m_kind(kind), m_valueTypeId(valueTypeId), m_size(size)
{
    // The id and the list place are taken under one lock, so descriptors are linked in id order.
    // Ids start at 1.
    std::lock_guard<std::mutex> guard(StaticListLock());
    m_runningId = ++g_typeRunningId;
    AddToStaticList();
}

CTypeInfo::~CTypeInfo() = default;

// The caller must hold the list lock; it is not recursive, so taking it again here would deadlock
// the constructor.
void CTypeInfo::AddToStaticList()
{
    if (m_registered)
        return;
    m_nextListed = g_staticListHead;
    g_staticListHead = this;
    m_listed = true;
}

CTypeInfo* CTypeInfo::GetStaticListHead()
{
    std::lock_guard<std::mutex> guard(StaticListLock());
    return g_staticListHead;
}

bool CTypeInfo::IsKindOf(const CTypeInfo& type) const
{
    // A type with index 5 and 3 descendants covers indices 2 to 5, itself included. While both
    // numbers are still -1 the interval is 0 to -1, so the type matches nothing, not even itself.
    return type.m_index - type.m_descendantCount <= m_index && m_index <= type.m_index;
}

bool CTypeInfo::IsSameType(const CTypeInfo& type) const
{
    return &type == this;
}

int CTypeInfo::GetInheritanceDistance(const CTypeInfo& base) const
{
    const int d = base.m_index - m_index;
    // The interval of IsKindOf again. With base at index 5, depth 1 and 3 descendants, a type at
    // index 3 and depth 3 has d = 2 and distance 2.
    if (d < 0 || d > base.m_descendantCount)
        return -1;
    return m_depth - base.m_depth;
}

void CTypeInfo::MarkInitialized()
{
    m_initialized = true;
}

bool CTypeInfo::LinkBaseType()
{
    return true;
}

bool CTypeInfo::Initialize(void*, size_t)
{
    MarkInitialized();
    return true;
}

void CTypeInfo::AddDescendant(bool direct)
{
    // direct is cleared after the first step, so ancestors gain a descendant but no child.
    for (CTypeInfo* type = this; type; direct = false)
    {
        ++type->m_descendantCount;
        if (direct)
            ++type->m_childCount;
        std::shared_ptr<CTypeInfo> base = type->m_base.lock();
        type = base.get();
    }
}

void CTypeInfo::RemoveDescendant(bool direct)
{
    for (CTypeInfo* type = this; type; direct = false)
    {
        --type->m_descendantCount;
        if (direct)
            --type->m_childCount;
        std::shared_ptr<CTypeInfo> base = type->m_base.lock();
        type = base.get();
    }
}

std::shared_ptr<CTypeInfo> MakeSimpleType(const char* name, size_t size, int editorKind, int valueTypeId)
{
    auto type = std::make_shared<CTypeInfo>(name, size, kTypeKindValue, valueTypeId);
    type->SetEditorKind(editorKind);
    return type;
}

namespace
{
// Rows follow the order of ValueTypeSlot, because the slot is the index. A missing row would be
// zero-filled and pass a null name on.
struct ValueTypeRow
{
    const char* name;
    int id;
    size_t size;
    int editorKind;
};

// Gesture records belong to the input layer, which sets their sizes (SetGestureRecordSizes).
const ValueTypeRow kValueTypeRows[size_t(ValueTypeSlot::Count)] = {
    {"void", kTypeIdVoid, 0, kEditorNone},
    {"bool", kTypeIdBool, 1, kEditorBool},
    {"byte", kTypeIdByte, 1, kEditorNone},
    {"char", kTypeIdChar, 1, kEditorNone},
    {"int16", kTypeIdInt16, 2, kEditorNone},
    {"uint16", kTypeIdUInt16, 2, kEditorNone},
    {"int32", kTypeIdInt32, 4, kEditorInteger},
    {"uint32", kTypeIdUInt32, 4, kEditorInteger},
    {"float", kTypeIdFloat, 4, kEditorFloat},
    {"double", kTypeIdDouble, 8, kEditorDouble},
    {"TNone", kTypeIdNone, 0, kEditorNone},
    {"string", kTypeIdString, sizeof(std::string), kEditorString},
    {"vec2", kTypeIdVec2, sizeof(vec2), kEditorVec2},
    {"vec3", kTypeIdVec3, sizeof(vec3), kEditorVec3},
    {"color", kTypeIdColor, sizeof(color), kEditorColor},
    {"quaternion", kTypeIdQuaternion, sizeof(quaternion), kEditorQuaternion},
    {"SDragGestureEventInfo", kTypeIdNone, 0, kEditorCustom},
    {"SGrabGestureEventInfo", kTypeIdNone, 0, kEditorCustom},
};
} // namespace

void SetGestureRecordSizes(size_t dragSize, size_t grabSize)
{
    GetValueTypeInfo(ValueTypeSlot::DragGesture)->m_size = dragSize;
    GetValueTypeInfo(ValueTypeSlot::GrabGesture)->m_size = grabSize;
}

const std::shared_ptr<CTypeInfo>& GetValueTypeInfo(ValueTypeSlot slot)
{
    // Made on first use and never destroyed: descriptors outlive every object.
    static const auto* const types = []
    {
        auto* table = new std::array<std::shared_ptr<CTypeInfo>, size_t(ValueTypeSlot::Count)>;
        for (size_t i = 0; i < table->size(); ++i)
        {
            const ValueTypeRow& row = kValueTypeRows[i];
            (*table)[i] = MakeSimpleType(row.name, row.size, row.editorKind, row.id);
        }
        return table;
    }();
    return (*types)[size_t(slot)];
}

void MakeValueTypes()
{
    // Asking for one slot makes the whole table.
    GetValueTypeInfo(ValueTypeSlot::Void);
}
int CurrentTypeRunningId()
{
    return g_typeRunningId.load();
}
} // namespace Tarvo
