#pragma once
// Type descriptors: one CTypeInfo per type the reflection system knows, value
// types (bool, int32, string, vec2, ...) and reflectable classes alike
// (CClassTypeInfo derives from it). Descriptors are held by shared pointers,
// compared by identity and never copied. The registry links them into an
// inheritance forest numbered in post order, so that "is T a kind of B" is an
// interval test: the descendants of B occupy the indices B.index - B.descendants
// up to B.index - 1.
#include "reflection/ReflectionFwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Tarvo
{
// Value type ids: the numbering of value types shared by fields, values,
// variants, drop-down lists and the saved type table.
enum ValueTypeId : int
{
    kTypeIdNone = 0,
    kTypeIdVoid = 1,
    kTypeIdBool = 2,
    kTypeIdByte = 3,
    kTypeIdChar = 4,
    kTypeIdInt16 = 5,
    kTypeIdUInt16 = 6,
    kTypeIdInt32 = 7,
    kTypeIdUInt32 = 8,
    kTypeIdFloat = 9,
    kTypeIdDouble = 10,
    kTypeIdString = 11,
    kTypeIdGuid = 12,
    kTypeIdReference = 13,
    kTypeIdVec2 = 14,
    kTypeIdVec3 = 15,
    kTypeIdColor = 16,
    kTypeIdQuaternion = 17,
    kTypeIdCount = 18,
};

// Property kinds an editing host shows for a field.
enum EditorKind : int
{
    kEditorNone = 0,
    kEditorCustom = 1,
    kEditorInteger = 2,
    kEditorFloat = 3,
    kEditorDouble = 4,
    kEditorBool = 5,
    kEditorString = 6,
    kEditorReference = 7,
    kEditorVec2 = 8,
    kEditorVec3 = 9,
    kEditorQuaternion = 10,
    kEditorColor = 11,
    kEditorFileName = 12,
    kEditorFontName = 13,
    kEditorText = 14,
    kEditorListBit = 0x80,
};

enum TypeKind : int
{
    kTypeKindValue = 0,
    kTypeKindClass = 3,
};

// Display name of a value type id ("INT32", "VEC2", ...); "NONE" for an id outside 0-17.
const char* ValueTypeIdName(int id);
// The id whose display name is the text (case-sensitive); 0 when none is.
int ValueTypeIdFromName(const std::string& name);

class CTypeInfo : public std::enable_shared_from_this<CTypeInfo>
{
public:
    CTypeInfo(std::string name, size_t size, int kind, int valueTypeId);
    virtual ~CTypeInfo();
    CTypeInfo(const CTypeInfo&) = delete;
    CTypeInfo& operator=(const CTypeInfo&) = delete;

    // True when this type is the given type or derives from it.
    virtual bool IsKindOf(const CTypeInfo& type) const;
    bool IsKindOf(const std::shared_ptr<CTypeInfo>& type) const { return type && IsKindOf(*type); }
    virtual bool IsSameType(const CTypeInfo& type) const;
    // Levels between this type and the base; -1 when the base is not an ancestor.
    virtual int GetInheritanceDistance(const CTypeInfo& base) const;
    virtual void MarkInitialized();
    virtual bool LinkBaseType();
    virtual bool Initialize(void* buffer, size_t bufferSize);

    const std::string& GetName() const { return m_name; }
    int GetKind() const { return m_kind; }
    bool IsClass() const { return m_kind == kTypeKindClass; }
    int GetValueTypeId() const { return m_valueTypeId; }
    size_t GetSize() const { return m_size; }
    int GetEditorKind() const { return m_editorKind; }
    void SetEditorKind(int kind) { m_editorKind = kind; }
    int GetRunningId() const { return m_runningId; }
    int GetDepth() const { return m_depth; }
    int GetIndex() const { return m_index; }
    int GetChildCount() const { return m_childCount; }
    int GetDescendantCount() const { return m_descendantCount; }
    CTypeInfo* GetFirstChild() const { return m_firstChild; }
    CTypeInfo* GetNextSibling() const { return m_nextSibling; }
    bool IsInitialized() const { return m_initialized; }
    bool IsRegistered() const { return m_registered; }

    std::shared_ptr<CTypeInfo> GetBaseType() const { return m_base.lock(); }
    std::shared_ptr<CTypeInfo> GetSelf() const
    {
        return std::const_pointer_cast<CTypeInfo>(weak_from_this().lock());
    }

    // Adjust the counts of this type (direct: also its child count) and of every ancestor.
    void AddDescendant(bool direct);
    void RemoveDescendant(bool direct);

    // The static list of descriptors awaiting registration, newest first.
    static CTypeInfo* GetStaticListHead();
    CTypeInfo* GetNextListed() const { return m_nextListed; }

protected:
    void SetBase(const std::shared_ptr<CTypeInfo>& base) { m_base = base; }

private:
    friend class CRTTISystem;
    friend void SetGestureRecordSizes(size_t dragSize, size_t grabSize);
    void AddToStaticList();

    std::weak_ptr<CTypeInfo> m_base;
    int m_editorKind = 0;
    std::string m_name;
    int m_kind = 0;
    int m_valueTypeId = 0;
    CTypeInfo* m_nextListed = nullptr;
    size_t m_size = 0;
    CTypeInfo* m_nextSibling = nullptr;
    CTypeInfo* m_prevSibling = nullptr;
    CTypeInfo* m_firstChild = nullptr;
    int m_childCount = -1;
    int m_descendantCount = -1;
    int m_index = -1;
    int m_depth = 0;
    int m_runningId = 0;
    bool m_initialized = false;
    bool m_registered = false;
    bool m_listed = false;
};

// A reference to a registered type as fields and function signatures use it:
// a kind word and the type. An empty or expired type means "unresolved".
enum TypeRefKind : uint32_t
{
    kTypeRefConst = 0x1,
    kTypeRefPointer = 0x10,
    kTypeRefObject = 0x80, // the value is a reference to an object of the type
    kTypeRefList = 0x100,  // the member is a list of the type
};

struct STypeRef
{
    uint32_t kind = 0;
    std::weak_ptr<CTypeInfo> type;

    std::shared_ptr<CTypeInfo> Get() const { return type.lock(); }
    bool IsResolved() const { return !type.expired(); }
};

// Makes a value-type descriptor (kind 0) held by a shared pointer.
std::shared_ptr<CTypeInfo> MakeSimpleType(const char* name, size_t size, int editorKind, int valueTypeId);

// The value types the system registers, in the order of their descriptors.
enum class ValueTypeSlot : int
{
    Void,
    Bool,
    Byte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Float,
    Double,
    TNone,
    String,
    Vec2,
    Vec3,
    Color,
    Quaternion,
    DragGesture,
    GrabGesture,
    Count
};

// The descriptor of a value type, made (and listed for registration) on first use.
const std::shared_ptr<CTypeInfo>& GetValueTypeInfo(ValueTypeSlot slot);
// The gesture records are defined by the input layer, which gives their two
// descriptors the records' sizes when it starts.
void SetGestureRecordSizes(size_t dragSize, size_t grabSize);
// Makes every value-type descriptor, so that the next registration pass takes them in.
void MakeValueTypes();

// Marker type standing for "no type" in signatures.
struct TNone
{
};

// Maps a C++ type to its value-type slot.
template <class T> struct ValueTypeSlotOf;
#define TARVO_VALUE_TYPE_SLOT(Type, Slot)                                                                    \
    template <> struct ValueTypeSlotOf<Type>                                                                 \
    {                                                                                                        \
        static constexpr ValueTypeSlot value = ValueTypeSlot::Slot;                                          \
    };
TARVO_VALUE_TYPE_SLOT(void, Void)
TARVO_VALUE_TYPE_SLOT(bool, Bool)
TARVO_VALUE_TYPE_SLOT(unsigned char, Byte)
TARVO_VALUE_TYPE_SLOT(char, Char)
TARVO_VALUE_TYPE_SLOT(int16_t, Int16)
TARVO_VALUE_TYPE_SLOT(uint16_t, UInt16)
TARVO_VALUE_TYPE_SLOT(int32_t, Int32)
TARVO_VALUE_TYPE_SLOT(uint32_t, UInt32)
TARVO_VALUE_TYPE_SLOT(float, Float)
TARVO_VALUE_TYPE_SLOT(double, Double)
TARVO_VALUE_TYPE_SLOT(TNone, TNone)
TARVO_VALUE_TYPE_SLOT(std::string, String)
TARVO_VALUE_TYPE_SLOT(vec2, Vec2)
TARVO_VALUE_TYPE_SLOT(vec3, Vec3)
TARVO_VALUE_TYPE_SLOT(color, Color)
TARVO_VALUE_TYPE_SLOT(quaternion, Quaternion)
TARVO_VALUE_TYPE_SLOT(SDragGestureEventInfo, DragGesture)
TARVO_VALUE_TYPE_SLOT(SGrabGestureEventInfo, GrabGesture)
#undef TARVO_VALUE_TYPE_SLOT

template <class T>
concept HasStaticTypeInfo = requires
{
    T::GetStaticTypeInfo();
};

// The registered descriptor of T: its class descriptor for reflectable classes,
// its value-type descriptor otherwise.
template <class T> std::shared_ptr<CTypeInfo> StaticTypeOf()
{
    if constexpr (HasStaticTypeInfo<T>)
        return T::GetStaticTypeInfo();
    else
        return GetValueTypeInfo(ValueTypeSlotOf<T>::value);
}
} // namespace Tarvo
